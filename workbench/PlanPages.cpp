/*
 * Builds and drives two result pages of a SQL window: a plan page with a tree and a text report,
 * and a tuning page with a plain-text report. explain() finds the configured plan table, deletes
 * and refills this window's rows, reads them back and fills both plan views. createPlanTable()
 * runs the table's CREATE statement after confirmation, and tune() runs a tuning task and shows
 * its report. Each database step runs through Session::run on a DriverConnection, and the busy_
 * flag held by Busy makes a second action started meanwhile return at once.
 */
#include "workbench/PlanPages.h"

#include "db/DbError.h"
#include "db/Driver.h"
#include "db/Session.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/PlanView.h"
#include "workbench/core/RunContext.h"
#include "workbench/core/StatementExtractor.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

// Sets a bool for the lifetime of a scope and clears it on every exit, returns and exceptions
// included.
struct Busy {
  bool &flag;
  explicit Busy(bool &f) : flag(f) { flag = true; }
  ~Busy() { flag = false; }
};

// Builds a named bind parameter whose value is always passed as text, typed Varchar2 unless
// another type is given.
Param bind(const QString &name, const QString &text, DataType type = DataType::Varchar2) {
  Param p;
  p.name = name;
  p.type = type;
  p.value = Value::text(text);
  return p;
}

// Runs a query on the worker and returns its rows as texts (NULL as "").
std::vector<QStringList> texts(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  std::vector<QStringList> out;
  ExecResult r = c.execute(sql, params);
  // A statement without a cursor yields an empty list.
  if (!r.cursor)
    return out;
  std::vector<Row> rows;
  // fetch is called in batches of 500 until it reports no more rows, collecting every row into
  // rows before any conversion.
  while (r.cursor->fetch(500, rows)) {
  }
  r.cursor->close();
  for (const Row &row : rows) {
    QStringList l;
    for (const Value &v : row)
      l << (v.isNull() ? QString() : v.toString());
    out.push_back(l);
  }
  return out;
}

// Maps the numeric icon codes of plan nodes to standard style icons; any code not listed gets the
// right-arrow icon.
QIcon iconOf(int n) {
  QStyle *s = QApplication::style();
  switch (n) {
  case 117: return s->standardIcon(QStyle::SP_ComputerIcon);
  case 124: return s->standardIcon(QStyle::SP_FileIcon);
  case 123: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
  case 122: return s->standardIcon(QStyle::SP_FileDialogContentsView);
  case 46: return s->standardIcon(QStyle::SP_ArrowDown);
  case 120: return s->standardIcon(QStyle::SP_DirLinkIcon);
  case 21: return s->standardIcon(QStyle::SP_BrowserReload);
  case 70: return s->standardIcon(QStyle::SP_FileDialogListView);
  default: return s->standardIcon(QStyle::SP_ArrowRight);
  }
}

// Tool buttons take no focus, so clicking one leaves focus in the tree or the report.
QToolButton *toolButton(QWidget *parent, QHBoxLayout *bar, const QString &text, const QString &hint = QString()) {
  auto *b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(b);
  return b;
}

} // namespace

PlanPages::PlanPages(SqlWindow *window, Session *session, QTabWidget *pages, QWidget *planPage, QWidget *tuningPage, MessageFn message)
    : QObject(window), window_(window), session_(session), pages_(pages), planPage_(planPage), tuningPage_(tuningPage),
      message_(std::move(message)) {
  // Plans of two windows on one session never overwrite each other's rows.
  static int windows = 0;
  // The counter is shared by all PlanPages objects: the first gets tag W1, the second W2, and the
  // tag becomes part of each statement id.
  windowTag_ = QStringLiteral("W%1").arg(++windows);
  buildPlanPage();
  buildTuningPage();
}

void PlanPages::buildPlanPage() {
  auto *lay = new QVBoxLayout(planPage_);
  lay->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 2);
  createButton_ = toolButton(planPage_, bar, tr("PLAN TABLE 생성"));
  createButton_->setObjectName(QStringLiteral("CreatePlanTable"));
  connect(createButton_, &QToolButton::clicked, this, &PlanPages::createPlanTable);
  QToolButton *print = toolButton(planPage_, bar, tr("출력"), tr("Plan 결과를 출력 합니다"));
  connect(print, &QToolButton::clicked, this, [this] { window_->printEditor(report_); });
  QToolButton *copy = toolButton(planPage_, bar, tr("복사"), tr("선택된 영역을 클립보드로 복사"));
  connect(copy, &QToolButton::clicked, this, &PlanPages::copySelection);
  gridButton_ = toolButton(planPage_, bar, tr("그리드 라인 보기"));
  gridButton_->setCheckable(true);
  bar->addStretch(1);
  lay->addLayout(bar);

  planTabs_ = new QTabWidget(planPage_);
  planTabs_->setTabPosition(QTabWidget::South);
  tree_ = new QTreeWidget(planTabs_);
  tree_->setObjectName(QStringLiteral("PlanTree"));
  tree_->setHeaderLabels(PlanView::columnCaptions());
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setUniformRowHeights(true);
  tree_->setStyleSheet(QStringLiteral("QTreeView::item:focus { background: #EFDD49; }"));
  tree_->header()->setSectionsClickable(true);
  connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int col) {
    // the same column again reverses the order; texts compare as strings
    const bool same = tree_->header()->sortIndicatorSection() == col && tree_->header()->isSortIndicatorShown();
    const Qt::SortOrder order =
        same && tree_->header()->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // A shown sort indicator marks the column sorted last; explain() hides it, so the first click
    // on a new plan sorts ascending.
    tree_->header()->setSortIndicatorShown(true);
    tree_->header()->setSortIndicator(col, order);
    tree_->sortItems(col, order);
  });
  connect(gridButton_, &QToolButton::toggled, this, [this](bool on) {
    // Grid lines come from the stylesheet, and the focus colour is repeated in both sheets so it
    // survives the toggle.
    tree_->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-bottom: 1px solid #C0C0C0; } QTreeView::item:focus { background: #EFDD49; }")
                            : QStringLiteral("QTreeView::item:focus { background: #EFDD49; }"));
  });
  report_ = new QsciScintilla(planTabs_);
  report_->setObjectName(QStringLiteral("PlanReport"));
  report_->setUtf8(true);
  report_->setReadOnly(true);
  report_->setFont(QFont(QStringLiteral("Monospace")));
  planTabs_->addTab(tree_, QStringLiteral(" Plan Tree "));
  planTabs_->addTab(report_, QStringLiteral(" Plan Script "));
  // The grid button applies only to the tree tab at index 0, so it is hidden on the script tab.
  connect(planTabs_, &QTabWidget::currentChanged, this, [this](int i) { gridButton_->setVisible(i == 0); });
  lay->addWidget(planTabs_, 1);
}

void PlanPages::buildTuningPage() {
  auto *lay = new QVBoxLayout(tuningPage_);
  lay->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 2);
  tuning_ = new QPlainTextEdit(tuningPage_);
  tuning_->setObjectName(QStringLiteral("TuningReport"));
  tuning_->setReadOnly(true);
  tuning_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tuning_->setFont(QFont(QStringLiteral("Monospace")));
  QToolButton *wrap = toolButton(tuningPage_, bar, QStringLiteral(" Wordrap"));
  wrap->setCheckable(true);
  connect(wrap, &QToolButton::toggled, this,
          [this](bool on) { tuning_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
  QToolButton *copy = toolButton(tuningPage_, bar, tr("복사"), tr("선택된 영역을 클립보드로 복사"));
  connect(copy, &QToolButton::clicked, tuning_, &QPlainTextEdit::copy);
  QToolButton *clear = toolButton(tuningPage_, bar, tr("지우기"));
  connect(clear, &QToolButton::clicked, tuning_, &QPlainTextEdit::clear);
  bar->addStretch(1);
  lay->addLayout(bar);
  lay->addWidget(tuning_, 1);
}

void PlanPages::copySelection() {
  // On the script tab the whole report text is copied; on the tree tab each selected row becomes
  // one tab-separated line, all columns included.
  if (planTabs_->currentWidget() == report_) {
    QApplication::clipboard()->setText(report_->text());
    return;
  }
  QStringList lines;
  for (QTreeWidgetItemIterator it(tree_, QTreeWidgetItemIterator::Selected); *it; ++it) {
    QStringList cols;
    for (int c = 0; c < tree_->columnCount(); ++c)
      cols << (*it)->text(c);
    lines << cols.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void PlanPages::explain(const QString &statement) {
  // A running action or a missing or disconnected session makes this return silently.
  if (busy_ || !session_ || !session_->isConnected())
    return;
  Busy guard(busy_);
  // user and configured are captured by reference; the callback overwrites them with the
  // connection's own user name, and the messages and report below use those values.
  QString user = session_->userName().toUpper();
  PlanView::PlanTableName configured = PlanView::configuredPlanTable(WorkbenchSettings::instance(), user);
  bool noTable = false;
  std::vector<PlanRow> rows;
  // The plan page comes to the front before the query runs, even when the query then fails.
  pages_->setCurrentWidget(planPage_);
  try {
    session_->run([&](DriverConnection &c) {
      user = c.userName();
      configured = PlanView::configuredPlanTable(WorkbenchSettings::instance(), user);
      const auto table = texts(c, PlanView::findPlanTableSql(),
                               {bind(QStringLiteral("USER_NAME"), user), bind(QStringLiteral("OWNER"), configured.owner),
                                bind(QStringLiteral("TABLE_NAME"), configured.table)});
      // No row, or a row with fewer than two columns, means there is no usable plan table; the
      // flag ends the callback and the message is shown after run() returns.
      if (table.empty() || table[0].size() < 2) {
        noTable = true;
        return;
      }
      const QString owner = table[0][0], name = table[0][1];
      QString sid;
      // If the SID query throws a std::exception, including the out_of_range from at(0) when it
      // returns no row, the terminal name is used instead.
      try {
        sid = texts(c, QStringLiteral("SELECT SYS_CONTEXT('USERENV','SID') SID FROM DUAL")).at(0).value(0);
      } catch (const std::exception &) {
        sid = texts(c, QStringLiteral("SELECT SYS_CONTEXT('USERENV','TERMINAL') SID FROM DUAL")).at(0).value(0);
      }
      const QString id = PlanView::statementId(sid, windowTag_);
      QList<Param> del{bind(QStringLiteral("ID"), id)};
      // Delete, explain and read-back run in this order on one connection, so old rows stored
      // under this id are gone before the new plan is read.
      c.execute(PlanView::deletePlanSql(owner, name), del);
      QList<Param> none;
      c.execute(PlanView::explainSql(owner, name, id, statement), none);
      for (const QStringList &r : texts(c, PlanView::planQuerySql(owner, name), {bind(QStringLiteral("ID"), id)}))
        rows.push_back(PlanView::rowFromTexts(r));
    });
  } catch (const DbException &e) {
    // Database errors and other exceptions both end in a message and leave the tree and the report
    // as they were.
    message_(tr("Plan 에라"), e.message());
    return;
  } catch (const std::exception &e) {
    message_(tr("Plan 에라"), QString::fromUtf8(e.what()));
    return;
  }
  if (noTable) {
    message_(tr("Plan 에라"), configured.owner + QLatin1Char('.') + configured.table + QLatin1Char('\n') +
                                 tr("Plan실행을 의한 TABLE이 없으니\n[환경설정]에서 다른 PLAN Table을 선택하거나\n"
                                    "[PLAN TABLE 생성] 버튼으로 PLAN_TABLE를 생성 하세요"));
    return;
  }

  tree_->clear();
  // Hiding the sort indicator resets the header, so the next click sorts ascending.
  tree_->header()->setSortIndicatorShown(false);
  const std::vector<PlanNode> nodes = PlanView::buildTree(rows);
  std::vector<QTreeWidgetItem *> items;
  for (const PlanNode &n : nodes) {
    // A node's parent index refers to an item built earlier in this loop; a negative index, or one
    // not yet built, makes the node top-level.
    QTreeWidgetItem *parent = n.parent >= 0 && size_t(n.parent) < items.size() ? items[size_t(n.parent)] : nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent, n.texts) : new QTreeWidgetItem(tree_, n.texts);
    item->setIcon(0, iconOf(n.icon));
    // Without grid lines, rows whose column 11 holds an odd number get a light blue background,
    // e.g. 3 is shaded and 4 is not; non-numeric text reads as 0 and stays unshaded.
    if (!gridButton_->isChecked() && n.texts.value(11).toInt() % 2 == 1)
      for (int c = 0; c < tree_->columnCount(); ++c)
        item->setBackground(c, QColor(0xEE, 0xEE, 0xFF));
    items.push_back(item);
  }
  tree_->expandAll();
  for (int c = 0; c < tree_->columnCount(); ++c)
    tree_->resizeColumnToContents(c);
  // The first row becomes current and selected, so copying and keyboard moves work right away.
  if (!items.empty()) {
    tree_->setCurrentItem(items.front());
    items.front()->setSelected(true);
  }
  QString text = PlanView::report(rows, session_->server(), user, statement);
  // Carriage returns become newlines before the text goes into the editor.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The report is kept read-only and is unlocked only for the setText call.
  report_->setReadOnly(false);
  report_->setText(text);
  report_->setReadOnly(true);
  report_->setCursorPosition(0, 0);
  if (planTabs_->currentWidget() == tree_)
    tree_->setFocus();
}

void PlanPages::createPlanTable() {
  if (busy_ || !session_ || !session_->isConnected())
    return;
  const QString sql = PlanView::createPlanTableSql();
  QString shown = sql;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // The statement itself is shown in the question; any answer but Yes cancels before anything
  // runs.
  if (QMessageBox::question(window_, tr("확인"), shown + tr("를 생성하겠습니까 ?")) != QMessageBox::Yes)
    return;
  Busy guard(busy_);
  try {
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  } catch (const DbException &e) {
    // Only DbException is caught here, and a successful creation shows no message.
    message_(tr("Plan 에라"), e.message());
  }
}

void PlanPages::tune(const QString &text) {
  if (busy_ || !session_ || !session_->isConnected())
    return;
  // Trailing semicolons are removed and anything under 7 characters is refused, e.g. "SELECT" (6)
  // is rejected before any database call.
  const QString statement = StatementExtractor::removeTrailingSemicolons(text.trimmed());
  if (statement.size() < 7) {
    message_(tr("SQL입력"), tr("실행 할 SQL문을 선택하세요."));
    return;
  }
  Busy guard(busy_);
  QString user = session_->userName().toUpper();
  QString report;
  pages_->setCurrentWidget(tuningPage_);
  tuning_->clear();
  try {
    session_->run([&](DriverConnection &c) {
      user = c.userName();
      // A task of its own per run: runs of other windows never collide.
      const QString task = PlanView::uniqueTaskName();
      QList<Param> run{bind(QStringLiteral("SQL_TEXT"), statement, DataType::Clob), bind(QStringLiteral("USER_NAME"), user),
                       bind(QStringLiteral("TASK_NAME"), task)};
      c.execute(PlanView::tuningRunBlock(), run);
      // A failed report read is kept in failed so that the task drop below still runs; the
      // original exception is rethrown afterwards and reaches the outer handler.
      std::exception_ptr failed;
      try {
        report = texts(c, PlanView::tuningReportSql(), {bind(QStringLiteral("TASK_NAME"), task)}).at(0).value(0);
      } catch (...) {
        failed = std::current_exception();
      }
      QList<Param> drop{bind(QStringLiteral("TASK_NAME"), task)};
      try {
        c.execute(PlanView::tuningDropBlock(), drop);
      } catch (const DbException &) {
        // the report is what matters; a task left behind is harmless
      }
      if (failed)
        std::rethrow_exception(failed);
    });
  } catch (const std::exception &e) {
    // Any failure, database or not, puts its text in the tuning box and shows a message that names
    // the grant needed for the current user.
    const auto *db = dynamic_cast<const DbException *>(&e);
    tuning_->setPlainText(db ? db->message() : QString::fromUtf8(e.what()));
    message_(QStringLiteral("Oracle Tuning Advisor Error"),
             tr("     Oracle 10g이상이어야 하고\n\n     SYSTEM 유저로 아래 권한을 부여받으세요!\n     GRANT ADVISOR TO ") + user +
                 QStringLiteral(";\n     "));
    return;
  }
  // CR LF line endings in the report become plain LF before display.
  report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  tuning_->setPlainText(report);
  tuning_->setFocus();
}

} // namespace quarn
