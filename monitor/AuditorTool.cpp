/*
 * Runs one of the auditor checks for a chosen schema owner and shows its rows in a grid, with one
 * stacked page per check behind a tree. Choosing a tree item, activating a user, or a pause after
 * typing all end in runCurrent, which hands the check's statement to a RowReader; its callback
 * then refills that check's MemoryTable. A comment edit travels from the grid model's queued
 * dataChanged into applyEdit, which builds a statement, asks for confirmation, runs it on the
 * session and only then writes the new text into the table. dbLink_ is shared by all of this: it
 * is spliced into every query and, while non-empty, blocks editors and comment statements.
 */
#include "monitor/AuditorTool.h"

#include "db/MemoryTable.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "monitor/core/RowReader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

// Item data role holding the check's integer value on each child item; the root item has none,
// which is how the selection handler tells them apart.
constexpr int PageRole = Qt::UserRole + 1;

// Bands the rows by check group and opens editors on the comment columns
// only, and on none while a database link is chosen.
class AuditorDelegate : public QStyledItemDelegate {
public:
  // readOnly is asked on every editor request, so a change of dbLink_ takes effect without
  // replacing the delegates.
  AuditorDelegate(ResultGrid *grid, std::function<bool()> readOnly) : QStyledItemDelegate(grid), grid_(grid), readOnly_(std::move(readOnly)) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // Returning nullptr refuses the editor: none opens while read-only or on any column whose
    // grid-model name is not a comment field.
    if (readOnly_() || !AuditorChecks::isCommentField(grid_->gridModel()->column(index.column()).name)) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    ResultGridModel *m = grid_->gridModel();
    // -1 when there is no data set or no RANK field, and then the default style is kept.
    const int rankCol = m->dataSet() ? m->dataSet()->fieldIndex(QStringLiteral("RANK")) : -1;
    if (rankCol < 0) return;
    const Value rank = m->value(index.row(), rankCol);
    // Rows with a null RANK also keep the default background.
    if (rank.isNull()) return;
    const GridColors colors = shellServices() ? shellServices()->gridColors() : GridColors();
    const quint32 bgr = colors.evenLine;
    // The stored colour is packed with red in the low byte, then green, then blue, so 0x00C0E0F0
    // gives red 0xF0, green 0xE0, blue 0xC0.
    const QColor even(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    // isEvenBand receives the rank as an integer; rows it accepts get the configured colour and
    // all other rows the palette base.
    option->backgroundBrush = AuditorChecks::isEvenBand(rank.toString().toLongLong()) ? QBrush(even) : option->palette.base();
  }

private:
  ResultGrid *grid_;
  std::function<bool()> readOnly_;
};

// Only these three names get integer fields; every other name becomes a string field of the
// check's table.
FieldType fieldTypeOf(const QString &name) {
  return name == QLatin1String("RANK") || name == QLatin1String("ROW_NUMBER") || name == QLatin1String("POSITION") ? FieldType::Integer
                                                                                                                    : FieldType::String;
}

} // namespace

AuditorTool::AuditorTool(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session) {
  setObjectName(sessionName + QStringLiteral("AuditorTool"));
  // Only the text before the first "▼" is kept, so "main▼extra" becomes "main - Auditor Tool".
  setWindowTitle(sessionText.section(QStringLiteral("▼"), 0, 0) + QStringLiteral(" - Auditor Tool"));
  reader_ = new RowReader(this);
  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  // Single-shot debounce: each edit of the user text restarts the 400 ms wait, so the check runs
  // once typing pauses.
  typing_->setInterval(400);
  connect(typing_, &QTimer::timeout, this, [this] {
    if (current_) runCurrent();
  });

  auto *bar = new QToolBar(this);
  userBox_ = new QComboBox(this);
  userBox_->setObjectName(QStringLiteral("ComboBox1"));
  userBox_->setEditable(true);
  userBox_->setMaxVisibleItems(40);
  userBox_->setMinimumContentsLength(20);
  userBox_->setToolTip(tr("User 선택"));
  // The event filter lets a focus-in on the box reload the user list.
  userBox_->installEventFilter(this);
  bar->addWidget(userBox_);
  auto *refresh = bar->addAction(tr("새로고침"));
  connect(refresh, &QAction::triggered, this, &AuditorTool::refresh);
  auto *save = bar->addAction(tr("화일저장"));
  save->setToolTip(tr(" 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기 "));
  connect(save, &QAction::triggered, this, &AuditorTool::saveToFile);
  cancelButton_ = new QToolButton(this);
  cancelButton_->setText(tr("취소"));
  cancelButton_->setEnabled(false);
  connect(cancelButton_, &QToolButton::clicked, reader_, &RowReader::cancel);
  // The cancel button is enabled only while the reader reports itself busy.
  connect(reader_, &RowReader::busyChanged, cancelButton_, &QWidget::setEnabled);
  bar->addWidget(cancelButton_);
  status_ = new QLabel(this);
  bar->addWidget(status_);

  // A chosen entry runs at once; typed text waits until typing pauses.
  connect(userBox_, &QComboBox::activated, this, [this] {
    // Stopped so the pending debounce does not run the check a second time after this immediate
    // run.
    typing_->stop();
    if (current_) runCurrent();
  });
  connect(userBox_, &QComboBox::editTextChanged, this, [this] { typing_->start(); });

  auto *split = new QSplitter(this);
  tree_ = new QTreeWidget(split);
  tree_->setObjectName(QStringLiteral("PLANTree"));
  tree_->setHeaderLabels({QStringLiteral("      Auditing List")});
  split->addWidget(tree_);
  pages_ = new QStackedWidget(split);
  // Index 0 is a blank page, so check pages sit one index later; chooseCheck switches by widget,
  // not by index.
  pages_->addWidget(new QWidget(pages_));   // before any check: nothing
  for (AuditorCheck c : AuditorChecks::all) {
    auto *table = new MemoryTable(this);
    // One table per check, with one field per check field, each of width 4000.
    for (const AuditorField &f : AuditorChecks::fields(c)) table->addField(QString::fromLatin1(f.name), fieldTypeOf(QString::fromLatin1(f.name)), 4000);
    table->open();
    table->setResultTitle(QCoreApplication::translate("AuditorChecks", AuditorChecks::caption(c)));
    auto *grid = new ResultGrid(pages_);
    grid->setObjectName(QStringLiteral("SM") + AuditorChecks::pageName(c));
    grid->setToolTip(tr("칼럼명, 사용테이블명 수정 방법 : 입력하고 [Enter]"));
    grid->setDataSet(table);
    grid->setSortEnabled(false);
    // The model accepts edits, but the delegate limits editors to comment columns.
    grid->gridModel()->setEditable(true);
    QStringList titles;
    for (const AuditorField &f : AuditorChecks::fields(c)) titles << QCoreApplication::translate("AuditorChecks", f.caption);
    grid->gridModel()->setColumnComments(titles);
    grid->gridModel()->setCommentTitles(true);
    // The lambda reads dbLink_ at call time, so a later setDbLink changes every grid at once.
    grid->setItemDelegate(new AuditorDelegate(grid, [this] { return !dbLink_.isEmpty(); }));
    // Queued: applyEdit runs from the event loop after the model's signal returns, and only the
    // top-left cell of the change is handled.
    connect(grid->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this, c](const QModelIndex &tl) { applyEdit(c, tl.row(), tl.column()); }, Qt::QueuedConnection);
    // Both arrays have four slots, indexed directly by the check's value.
    grids_[size_t(c)] = grid;
    tables_[size_t(c)] = table;
    pages_->addWidget(grid);
  }
  split->addWidget(pages_);
  split->setSizes({327, 900});
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (!item) return;
    const QVariant page = item->data(0, PageRole);
    if (!page.isValid()) return;   // the root names no page: nothing changes
    chooseCheck(AuditorCheck(page.toInt()));
  });

  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bar);
  lay->addWidget(split, 1);
  // buildTree blocks tree signals, so building the window starts no check.
  buildTree();
}

// Cancels any read still running before the widgets its result callback touches are destroyed.
AuditorTool::~AuditorTool() { reader_->cancel(); }

// session_ is a QPointer, so a deleted session reads as not connected.
bool AuditorTool::connected() const { return session_ && session_->isConnected(); }

bool AuditorTool::isReading() const { return reader_->isBusy(); }

void AuditorTool::buildTree() {
  // With signals blocked, clearing and reselecting produce no currentItemChanged, so rebuilding
  // never starts a check.
  const QSignalBlocker block(tree_);
  tree_->clear();
  auto *root = new QTreeWidgetItem(tree_, {tr("테이블 검증")});
  for (AuditorCheck c : AuditorChecks::all) {
    auto *item = new QTreeWidgetItem(root, {QCoreApplication::translate("AuditorChecks", AuditorChecks::caption(c))});
    item->setData(0, PageRole, int(c));
  }
  tree_->expandAll();
  // The root stays current, so the first click on any check counts as a change.
  tree_->setCurrentItem(root);
}

void AuditorTool::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Only the first show reads the users and preselects the session's user.
  if (shownOnce_) return;
  shownOnce_ = true;
  readUsers();
  if (session_) {
    // MatchFixedString compares without regard to case.
    const int i = userBox_->findText(session_->connectedUser(), Qt::MatchFixedString);
    // Signals are blocked so filling in the user does not start the typing timer; the stop below
    // cancels any pending one.
    const QSignalBlocker block(userBox_);
    if (i >= 0) userBox_->setCurrentIndex(i);
    else userBox_->setEditText(session_->connectedUser());
  }
  typing_->stop();
}

bool AuditorTool::eventFilter(QObject *o, QEvent *e) {
  // The list is reloaded each time the box gains focus while connected and idle, so it follows the
  // chosen link.
  if (o == userBox_ && e->type() == QEvent::FocusIn && connected() && !reader_->isBusy()) readUsers();
  return QWidget::eventFilter(o, e);
}

void AuditorTool::readUsers() {
  if (!connected()) return;
  // The current text is kept so that repopulating does not lose a typed owner.
  const QString keep = userBox_->currentText();
  std::vector<Row> users;
  try {
    // dbLink_ goes straight into the view name; setDbLink stores only suffixes that
    // isValidLinkSuffix accepts, and an empty string otherwise.
    const QString sql = QStringLiteral("SELECT USERNAME FROM SYS.ALL_USERS%1 ORDER BY USERNAME").arg(dbLink_);
    // Runs synchronously on the session, fetching 500 rows at a time until fetch returns false.
    users = session_->run([&](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(sql, none);
      std::vector<Row> out;
      if (r.cursor)
        while (r.cursor->fetch(500, out)) {}
      return out;
    });
  } catch (const DbException &e) {
    // On error the message goes to the status label and the list stays as it was.
    status_->setText(e.message());
    return;
  }
  const QSignalBlocker block(userBox_);
  userBox_->clear();
  for (const Row &r : users)
    if (!r.empty()) userBox_->addItem(r[0].toString());
  const int i = userBox_->findText(keep);
  // When the kept text is not in the list, index -1 clears the selection and the next line
  // restores the text.
  userBox_->setCurrentIndex(i);
  if (i < 0) userBox_->setEditText(keep);
}

void AuditorTool::chooseRoot() { tree_->setCurrentItem(tree_->topLevelItem(0)); }

void AuditorTool::chooseCheck(AuditorCheck c) {
  // A child's position is taken as the check's value, which holds while AuditorChecks::all lists
  // checks in value order, the order buildTree adds them.
  QTreeWidgetItem *item = tree_->topLevelItem(0)->child(int(c));
  if (tree_->currentItem() != item) {
    tree_->setCurrentItem(item);   // comes back here through the selection change
    return;
  }
  // Reached when the item is already current, either directly or through the selection handler.
  current_ = c;
  pages_->setCurrentWidget(grids_[size_t(c)]);
  runCurrent();
}

void AuditorTool::refresh() {
  // Only refresh warns about a missing connection; runCurrent returns silently.
  if (!connected()) {
    QMessageBox::warning(this, tr("정보 읽기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return;
  }
  if (current_) runCurrent();
}

void AuditorTool::runCurrent() {
  if (!current_ || !connected()) return;
  // Stopped so a pending timeout does not repeat this run.
  typing_->stop();
  const AuditorCheck c = *current_;
  const QString owner = userBox_->currentText();
  QString sql;
  try {
    // statement throws for a link name it rejects; nothing is read in that case.
    sql = AuditorChecks::statement(c, dbLink_);
  } catch (const std::exception &) {
    status_->setText(tr("데이터베이스 링크 이름이 올바르지 않습니다."));
    return;
  }
  status_->setText(tr("조회중..."));
  // The owner is bound as OWNER; c is captured so the result lands on the page of the check that
  // was started, even if the user has moved on.
  reader_->read(session_, sql, RowReader::binds({{QStringLiteral("OWNER"), Value::text(owner)}}), [this, c](const RowReader::Result &r) {
    MemoryTable *table = tables_[size_t(c)];
    // Pending edits and old rows are dropped before the error check, so a failed read leaves the
    // page empty.
    grids_[size_t(c)]->gridModel()->discardChanges();
    table->clear();
    if (!r.error.isEmpty()) {
      // A cancelled read only updates the status; other errors also show a box.
      status_->setText(r.cancelled ? tr("취소되었습니다.") : r.error);
      if (!r.cancelled) QMessageBox::warning(this, tr("SQL Error"), r.error);
      Q_EMIT readFinished(false);
      return;
    }
    const int n = int(r.columns.size());
    for (const Row &row : r.rows) {
      table->append();
      // Copies only as many columns as both the result and the table have.
      for (int k = 0; k < n && k < table->fieldCount(); ++k) table->setFieldValue(k, row[size_t(k)]);
      table->post();
    }
    // first moves the current record back to the top row.
    table->first();
    grids_[size_t(c)]->sizeColumns(ResultGrid::SizeMode::Normal);
    status_->setText(tr("%1 건").arg(r.rows.size()));
    Q_EMIT readFinished(true);
  });
}

bool AuditorTool::editCell(AuditorCheck c, int row, const QString &field, const QString &text) {
  ResultGrid *grid = grids_[size_t(c)];
  const int col = tables_[size_t(c)]->fieldIndex(field);
  // Out-of-range rows and unknown fields change nothing and return false.
  if (col < 0 || row < 0 || row >= grid->gridModel()->rowCount()) return false;
  // The same rule as the delegate: read-only under a link, and comment fields only.
  if (!dbLink_.isEmpty() || !AuditorChecks::isCommentField(field)) return false;
  grid->gridModel()->setCellText(row, col, text);
  // If setCellText also emits dataChanged, the queued call later finds the row no longer edited,
  // because applyEdit discards the changes, and returns.
  applyEdit(c, row, col);
  return true;
}

void AuditorTool::applyEdit(AuditorCheck c, int row, int column) {
  // Guards re-entry: the modal question box runs an event loop in which queued dataChanged calls
  // can arrive.
  if (applying_) return;
  ResultGridModel *m = grids_[size_t(c)]->gridModel();
  MemoryTable *table = tables_[size_t(c)];
  // Cells that were not edited, such as those refilled by a read, are ignored.
  if (!m->isRowEdited(row)) return;
  const int src = m->sourceRow(row);
  // A model row without a matching table row drops the edit.
  if (src < 0 || src >= table->rowCount()) {
    m->discardChanges();
    return;
  }
  const QString field = table->columns().at(column).name;
  // before is the stored table value and after is the model's edited value.
  const Value before = table->valueAt(src, column);
  const Value after = m->value(row, column);
  // Null becomes empty text, and empty text is stored back as null.
  const QString text = after.isNull() ? QString() : after.toString();
  const QString tableName = table->valueAt(src, table->fieldIndex(QStringLiteral("TABLE_NAME"))).toString();
  const QString columnName = table->valueAt(src, table->fieldIndex(QStringLiteral("COLUMN_NAME"))).toString();
  // Under a link no statement is built, so the edit is simply dropped.
  const QString sql = dbLink_.isEmpty() ? AuditorChecks::commentEditStatement(field, userBox_->currentText(), tableName, columnName,
                                                                              before.toString(), before.isNull(), text)
                                        : QString();
  applying_ = true;
  // The edit is discarded before asking, so the grid shows the stored value until a confirmed
  // statement succeeds.
  m->discardChanges();
  if (!sql.isEmpty()) {
    // confirm_, when set, replaces the question box; the box defaults to Yes.
    const bool go = confirm_ ? confirm_(sql)
                             : QMessageBox::question(this, tr("주석 변경"), tr("다음 문장을 실행할까요?\n\n%1").arg(sql),
                                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    if (go) {
      try {
        session_->run([&](DriverConnection &cn) {
          QList<Param> none;
          cn.execute(sql, none);
        });
        // lastStatement_ records only statements that ran without error.
        lastStatement_ = sql;
        // The table is updated in place: go to the row, edit, set the field, post.
        table->setCurrentRow(src);
        table->edit();
        table->setFieldValue(column, text.isEmpty() ? Value() : Value::text(text));
        table->post();
      } catch (const DbException &e) {
        // On failure the table keeps its old value.
        QMessageBox::warning(this, tr("SQL Error"), e.message());
      }
    }
  }
  applying_ = false;
}

// A rejected suffix leaves no link, which reads the local dictionary and allows editing.
void AuditorTool::setDbLink(const QString &suffix) { dbLink_ = AuditorChecks::isValidLinkSuffix(suffix) ? suffix : QString(); }

void AuditorTool::dbLinkChanged(const QString &suffix, const QString &user) {
  // The order matters: the link comes first so readUsers lists the new dictionary's users, and the
  // given user is set afterwards without starting the timer.
  setDbLink(suffix);
  readUsers();
  {
    const QSignalBlocker block(userBox_);
    userBox_->setEditText(user);
  }
  typing_->stop();
  current_.reset();
  // No check is current after a link change; the tree is rebuilt with the root selected, so
  // nothing runs until a check is chosen again.
  buildTree();
}

void AuditorTool::saveToFile() {
  // Only the grid holding keyboard focus is saved; with none focused a warning is shown.
  for (ResultGrid *g : grids_)
    if (g->hasFocus()) {
      g->runGridCommand(QStringLiteral("GridSave"));
      return;
    }
  QMessageBox::warning(this, tr("엑셀 저정 에라"), tr("엑셀 저장 할 데이터를 선택 하세요"));
}

} // namespace quarn
