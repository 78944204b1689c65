#include "dba/SessionManager.h"

#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/Driver.h"
#include "db/Session.h"
#include "dba/ModelExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace quarn {

namespace {

SessionManager::Rowset fetch(DriverConnection &c, const QString &sql, const QList<QPair<QString, Value>> &binds = {}) {
  QList<Param> params;
  for (const auto &[name, value] : binds) {
    Param p;
    p.name = name;
    p.value = value;
    params << p;
  }
  ExecResult r = c.execute(sql, params);
  SessionManager::Rowset rs;
  if (!r.cursor) return rs;
  for (const Column &col : r.cursor->columns()) rs.columns << col.name.toUpper();
  while (r.cursor->fetch(500, rs.rows)) {}
  return rs;
}

QString text(const Value &v) { return v.isNull() ? QString() : v.toString(); }

// Client-side filter of the session list: the status choice and an optional
// column = value condition (numbers compared as numbers, text as text).
class RowFilter : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  QString status;   // "" all, "ACTIVE", "INACTIVE"
  int column = -1;  // -1: no value condition
  QString value;
  void apply() { invalidateFilter(); }

protected:
  bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
    const auto *m = sourceModel();
    if (!status.isEmpty()) {
      int sc = -1;
      for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == QLatin1String("STATUS")) sc = c;
      if (sc >= 0 && m->index(row, sc, parent).data().toString() != status) return false;
    }
    if (column >= 0 && !value.isEmpty()) {
      const QString cellText = m->index(row, column, parent).data().toString();
      bool a = false, b = false;
      const double x = cellText.toDouble(&a), y = value.toDouble(&b);
      if (a && b) return x == y;
      return cellText == value;
    }
    return true;
  }
};

} // namespace

struct SessionManager::Tab {
  QTimer *timer = nullptr;
  QSpinBox *seconds = nullptr;
  QCheckBox *polling = nullptr;
  QLabel *error = nullptr;
  QLabel *count = nullptr;   // what the last read brought, under the grid
  bool reading = false;
};

SessionManager::SessionManager(Session *session, const QString &caption, QWidget *parent) : QWidget(parent), session_(session) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption + QStringLiteral(" - Sessions Manager"));
  const Settings &s = Settings::instance();
  limits_.yellow = s.intValue(Settings::SessionTransaction1);
  limits_.fuchsia = s.intValue(Settings::SessionTransaction2);
  limits_.red = s.intValue(Settings::SessionTransaction3);
  limits_.blinkSeconds = s.value(Settings::SessionTransaction4).toDouble();
  limits_.autoLogLevel = s.intValue(Settings::SessionAutoLogSave);
  if (session_) serverMajor_ = dba::serverMajorVersion(session_->serverVersion());
  logFile_ = ProgramDir::dataFile(QStringLiteral("Lock") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));

  auto *layout = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  bar->addAction(tr("새로고침"), this, &SessionManager::refresh);
  bar->addAction(tr("화일저장"), this, &SessionManager::saveFocusedGrid);
  bar->addAction(tr("세션Kill"), this, &SessionManager::killSelected);
  layout->addWidget(bar);
  auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, &SessionManager::refresh);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  for (int i = 0; i < 4; ++i) tabState_.push_back(std::make_unique<Tab>());
  buildSessionsTab();
  buildLocksTab();
  buildCursorsTab();
  buildMonitorTab();
  blinkTimer_ = new QTimer(this);
  blinkTimer_->setInterval(qMax(100, int(limits_.blinkSeconds * 1000 + 0.5)));
  connect(blinkTimer_, &QTimer::timeout, this, &SessionManager::blink);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    if (i != 1) blinkTimer_->stop();
    readTab(i, false);
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    for (QTableView *v : {sessionsView_, locksView_, txnsView_, cursorsView_, monitorView_})
      if (now && (now == v || v->isAncestorOf(now))) lastGrid_ = v;
  });
  QTimer::singleShot(0, this, [this] { readTab(0, false); });
}

QCheckBox *SessionManager::pollingBox(int tab) const { return tabState_[size_t(tab)]->polling; }
QSpinBox *SessionManager::pollingSeconds(int tab) const { return tabState_[size_t(tab)]->seconds; }
QLabel *SessionManager::errorLine(int tab) const { return tabState_[size_t(tab)]->error; }
bool SessionManager::isReading(int tab) const { return tabState_[size_t(tab)]->reading; }
QString SessionManager::countText(int tab) const { return tabState_[size_t(tab)]->count->text(); }

// The grid of the shown tab that last had the focus; else the tab's main grid.
QTableView *SessionManager::focusedGrid() const {
  const int tab = tabs_->currentIndex();
  QWidget *page = tabs_->currentWidget();
  if (lastGrid_ && page && page->isAncestorOf(lastGrid_)) return lastGrid_;
  switch (tab) {
  case 0: return sessionsView_;
  case 1: return locksView_;
  case 2: return cursorsView_;
  case 3: return monitorView_;
  default: return nullptr;
  }
}

void SessionManager::saveFocusedGrid() {
  QTableView *view = focusedGrid();
  if (!view || !view->model()) return;
  dba::saveModelRows(this, *view->model(), QStringLiteral("Sessions Manager"), tabs_->tabText(tabs_->currentIndex()), Qt::UserRole + 1,
                     dialogFn_);
}

SessionManager::~SessionManager() = default;

QTableView *SessionManager::makeGrid(QStandardItemModel *&model, QSortFilterProxyModel **proxy) {
  model = new QStandardItemModel(this);
  model->setSortRole(Qt::UserRole + 1);
  auto *view = new QTableView(this);
  if (proxy) {
    auto *p = new RowFilter(this);
    p->setSortRole(Qt::UserRole + 1);
    p->setSourceModel(model);
    *proxy = p;
    view->setModel(p);
  } else {
    view->setModel(model);
  }
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(true);
  // rows keep the order they were read in (ORDER BY SID) until a title is clicked
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->verticalHeader()->setDefaultSectionSize(20);
  return view;
}

namespace {
QWidget *newPollingBox(QWidget *parent, QSpinBox *&seconds, QCheckBox *&on, int initial) {
  auto *w = new QWidget(parent);
  auto *h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  on = new QCheckBox(QObject::tr("Polling Time"), w);
  seconds = new QSpinBox(w);
  seconds->setRange(1, 3600);
  seconds->setValue(qMax(1, initial));
  seconds->setSuffix(QObject::tr(" 초"));
  h->addWidget(on);
  h->addWidget(seconds);
  return w;
}
} // namespace

// The red line above a tab's grid that says why its last read failed.
void SessionManager::addErrorLine(Tab &t, QWidget *page, QVBoxLayout *layout) {
  t.count = new QLabel(page);
  t.count->setObjectName(QStringLiteral("rowCount"));
  t.error = new QLabel(page);
  t.error->setStyleSheet(QStringLiteral("color: red"));
  t.error->hide();
  layout->addWidget(t.error);
}

// Under the grid what the last read brought, so that an empty grid reads as "no rows", not as "not read".
void SessionManager::showCount(int index) {
  QLabel *l = tabState_[size_t(index)]->count;
  auto rows = [this](int n) { return n == 0 ? tr("조회된 자료가 없습니다.") : tr("%n 건", nullptr, n); };
  switch (index) {
  case 0: l->setText(rows(sessionsProxy_->rowCount())); break;
  case 1: l->setText(tr("락 %1 건, 트랜잭션 %2 건").arg(locks_->rowCount()).arg(txns_->rowCount())); break;
  case 2: l->setText(rows(cursors_->rowCount())); break;
  case 3: l->setText(rows(monitor_->rowCount())); break;
  default: break;
  }
}

// A tab's polling timer, following its check box and seconds; a tick reads
// the tab only while due() says it is shown.
void SessionManager::pollTab(int index, std::function<bool()> due) {
  Tab &t = *tabState_[size_t(index)];
  t.timer = new QTimer(this);
  connect(t.timer, &QTimer::timeout, this, [this, index, due = std::move(due)] {
    if (due()) readTab(index, false);
  });
  connect(t.polling, &QCheckBox::toggled, this, [this, index] { applyPolling(index); });
  connect(t.seconds, &QSpinBox::valueChanged, this, [this, index] { applyPolling(index); });
}

void SessionManager::applyPolling(int index) {
  Tab &t = *tabState_[size_t(index)];
  t.seconds->setEnabled(t.polling->isChecked());
  if (t.polling->isChecked()) t.timer->start(t.seconds->value() * 1000);
  else t.timer->stop();
}

void SessionManager::buildSessionsTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  auto *top = new QHBoxLayout;
  excludeSystem_ = new QCheckBox(tr("System 제외"), page);
  excludeSystem_->setChecked(true);
  statusFilter_ = new QComboBox(page);
  statusFilter_->addItem(tr("All"), QString());
  statusFilter_->addItem(tr("Active"), QStringLiteral("ACTIVE"));
  statusFilter_->addItem(tr("Inactive"), QStringLiteral("INACTIVE"));
  valueFilter_ = new QLineEdit(page);
  valueFilter_->setPlaceholderText(tr("선택한 칼럼의 값"));
  Tab &t = *tabState_[0];
  top->addWidget(excludeSystem_);
  top->addWidget(statusFilter_);
  top->addWidget(valueFilter_);
  top->addWidget(newPollingBox(page, t.seconds, t.polling, Settings::instance().intValue(Settings::SessionPollingTime)));
  auto *openCursor = new QPushButton(tr("Open Cursor"), page);
  top->addWidget(openCursor);
  v->addLayout(top);
  addErrorLine(t, page, v);
  auto *split = new QSplitter(Qt::Vertical, page);
  sessionsView_ = makeGrid(sessions_, &sessionsProxy_);
  sessionSql_ = new QPlainTextEdit(page);
  sessionSql_->setReadOnly(true);
  split->addWidget(sessionsView_);
  split->addWidget(sessionSql_);
  split->setSizes({400, 120});
  v->addWidget(split);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("세션 모니터링"));
  pollTab(0, [this] { return tabs_->currentIndex() != 1; });
  connect(excludeSystem_, &QCheckBox::toggled, this, [this] { readTab(0, true); });
  auto applyFilter = [this] {
    auto *p = static_cast<RowFilter *>(sessionsProxy_);
    p->status = statusFilter_->currentData().toString();
    p->column = sessionsView_->currentIndex().isValid() ? sessionsView_->currentIndex().column() : -1;
    p->value = valueFilter_->text();
    p->apply();
    showCount(0);
  };
  connect(statusFilter_, &QComboBox::currentIndexChanged, this, applyFilter);
  connect(valueFilter_, &QLineEdit::returnPressed, this, [this, applyFilter] {
    applyFilter();
    sessionsView_->setFocus();
  });
  connect(sessionsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { showLastStatement(sessionsView_, sessionSql_); });
  auto toCursors = [this] { tabs_->setCurrentIndex(2); };
  connect(openCursor, &QPushButton::clicked, this, toCursors);
  connect(sessionsView_, &QTableView::doubleClicked, this, toCursors);
}

void SessionManager::buildLocksTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  auto *top = new QHBoxLayout;
  Tab &t = *tabState_[1];
  top->addWidget(newPollingBox(page, t.seconds, t.polling, Settings::instance().intValue(Settings::SessionPollingTime)));
  logging_ = new QCheckBox(tr("   Log저장"), page);
  logName_ = new QPushButton(QFileInfo(logFile_).fileName(), page);
  top->addWidget(logging_);
  top->addWidget(logName_);
  top->addStretch();
  v->addLayout(top);
  addErrorLine(t, page, v);
  auto *split = new QSplitter(Qt::Vertical, page);
  auto *upper = new QSplitter(Qt::Horizontal, page);
  locksView_ = makeGrid(locks_);
  lockSql_ = new QPlainTextEdit(page);
  lockSql_->setReadOnly(true);
  upper->addWidget(locksView_);
  upper->addWidget(lockSql_);
  upper->setSizes({600, 250});
  txnsView_ = makeGrid(txns_);
  split->addWidget(upper);
  split->addWidget(txnsView_);
  v->addWidget(split);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("락/트랜젝션 모니터링"));
  pollTab(1, [this] { return tabs_->currentIndex() != 0; });
  connect(logName_, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getSaveFileName(this, tr("Lock Logging Save"), logFile_, tr("Logging File (*.log)"));
    if (f.isEmpty()) return;
    logFile_ = f;
    logName_->setText(QFileInfo(f).fileName());
  });
  connect(locksView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLastStatement(locksView_, lockSql_); });
  connect(txnsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLastStatement(txnsView_, lockSql_); });
}

void SessionManager::buildCursorsTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  Tab &t = *tabState_[2];
  cursorSession_ = new QLabel(page);
  v->addWidget(cursorSession_);
  addErrorLine(t, page, v);
  cursorsView_ = makeGrid(cursors_);
  cursorsView_->setWordWrap(true);
  v->addWidget(cursorsView_);
  auto *nav = new QHBoxLayout;
  auto *prev = new QPushButton(tr("이전"), page);
  auto *next = new QPushButton(tr("다음"), page);
  nav->addStretch();
  nav->addWidget(prev);
  nav->addWidget(next);
  v->addLayout(nav);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("세션별 SQL(Open Cursor)"));
  auto move = [this](int step) {
    const QModelIndex cur = sessionsView_->currentIndex();
    const int row = qBound(0, (cur.isValid() ? cur.row() : 0) + step, sessionsProxy_->rowCount() - 1);
    sessionsView_->setCurrentIndex(sessionsProxy_->index(row, 0));
    readTab(2, true);
  };
  connect(prev, &QPushButton::clicked, this, [move] { move(-1); });
  connect(next, &QPushButton::clicked, this, [move] { move(1); });
}

void SessionManager::buildMonitorTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  Tab &t = *tabState_[3];
  auto *top = new QHBoxLayout;
  monitorScope_ = new QComboBox(page);
  monitorScope_->addItem(tr("All"), true);
  monitorScope_->addItem(tr("Session Only"), false);
  top->addWidget(monitorScope_);
  top->addWidget(newPollingBox(page, t.seconds, t.polling, Settings::instance().intValue(Settings::SessionPollingTime)));
  top->addStretch();
  v->addLayout(top);
  addErrorLine(t, page, v);
  auto *split = new QSplitter(Qt::Vertical, page);
  monitorView_ = makeGrid(monitor_);
  monitorSql_ = new QPlainTextEdit(page);
  monitorSql_->setReadOnly(true);
  split->addWidget(monitorView_);
  split->addWidget(monitorSql_);
  v->addWidget(split);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("SQL 모니터링"));
  pollTab(3, [this] { return tabs_->currentIndex() == 3; });
  connect(monitorScope_, &QComboBox::currentIndexChanged, this, [this] { readTab(3, true); });
  connect(monitorView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
    const qint64 hash = cell(monitor_, cur.row(), QStringLiteral("HASH_VALUE"));
    if (!session_) return;
    auto result = std::make_shared<Rowset>();
    const QString sql = dba::SessionQueries(shellServices() ? shellServices()->dbLinkSuffix() : QString()).sqlText(serverMajor_);
    session_->post([result, sql, hash](DriverConnection &c) { *result = fetch(c, sql, {{QStringLiteral("A"), Value::integer(hash)}}); }, this,
                   [this, result](std::exception_ptr e) {
                     if (e) return;
                     QList<dba::TextPiece> pieces;
                     for (const Row &r : result->rows) pieces << dba::TextPiece{r[0].toInt(), text(r[1])};
                     monitorSql_->setPlainText(dba::joinPieces(pieces));
                   });
  });
}

void SessionManager::refresh() {
  if (!session_ || !session_->isConnected()) {
    QMessageBox::warning(this, tr("세션정보 읽기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return;
  }
  readTab(tabs_->currentIndex(), true);
}

void SessionManager::runRead(Tab &tab, std::function<void(DriverConnection &)> work, std::function<void()> done, bool userStarted) {
  if (!session_ || tab.reading) return; // a tick while the previous read still runs is skipped
  tab.reading = true;
  Tab *t = &tab;
  const int index = [&] {
    for (size_t i = 0; i < tabState_.size(); ++i)
      if (tabState_[i].get() == &tab) return int(i);
    return -1;
  }();
  session_->post(std::move(work), this, [this, t, index, done = std::move(done), userStarted](std::exception_ptr e) {
    t->reading = false;
    if (e) {
      QString message;
      int code = 0;
      try {
        std::rethrow_exception(e);
      } catch (const DbException &x) {
        message = x.message();
        code = x.code();
      } catch (const std::exception &x) {
        message = QString::fromLocal8Bit(x.what());
      }
      // the grid keeps its last rows; the error says why they are not new
      t->error->setText(tr("읽기 실패: %1").arg(message));
      t->error->show();
      // the request to the DBA only where a right is missing; any other failure shows the server's message
      const bool rights = code == 942 || code == 1031;
      if (userStarted)
        QMessageBox::warning(this, tr("세션정보 읽기 에라"),
                             rights ? tr("정보 읽기 권한이 없습니다.\r\rDBA에게 \"GRANT  SELECT_CATALOG_ROLE  TO  UserName\"로\r\r      권한부여를 요구하세요!") +
                                          QStringLiteral("\n\n") + message
                                    : message);
      Q_EMIT readFinished(index);
      return;
    }
    t->error->hide();
    done();
    showCount(index);
    Q_EMIT readFinished(index);
  });
}

dba::SessionGrid SessionManager::gridOf(const QStandardItemModel *model) const {
  return model == sessions_ ? dba::SessionGrid::Sessions
         : model == locks_  ? dba::SessionGrid::Locks
         : model == txns_   ? dba::SessionGrid::Transactions
         : model == cursors_ ? dba::SessionGrid::Cursors
                             : dba::SessionGrid::Monitor;
}

void SessionManager::showRowset(QStandardItemModel *model, const Rowset &rs, const QStringList &wanted) {
  const QStringList cols = wanted.isEmpty() ? rs.columns : wanted;
  model->clear();
  model->setColumnCount(int(cols.size()));
  for (int c = 0; c < cols.size(); ++c) {
    model->setHeaderData(c, Qt::Horizontal, dba::columnCaption(gridOf(model), cols[c]));
    model->setHeaderData(c, Qt::Horizontal, cols[c], Qt::UserRole);
  }
  QList<int> src;
  for (const QString &c : cols) src << int(rs.columns.indexOf(c));
  const dba::SessionGrid grid = gridOf(model);
  for (const Row &r : rs.rows) {
    QList<QStandardItem *> items;
    for (int c = 0; c < src.size(); ++c) {
      const int i = src[c];
      const QString shown = i >= 0 && size_t(i) < r.size() ? text(r[size_t(i)]) : QString();
      auto *item = new QStandardItem(shown);
      // the sort key: numbers by value (a title click sorts 9 before 10), texts as they read
      const bool number = i >= 0 && size_t(i) < r.size() && (r[size_t(i)].kind() == Value::Kind::Integer || r[size_t(i)].kind() == Value::Kind::Number);
      item->setData(number ? QVariant(r[size_t(i)].toDouble()) : QVariant(shown), Qt::UserRole + 1);
      if (number && dba::groupsDigits(grid, cols[c])) item->setText(QLocale().toString(qint64(r[size_t(i)].toDouble())));
      items << item;
    }
    model->appendRow(items);
  }
  // fields the window needs for its colours but does not show
  QTableView *view = model == sessions_ ? sessionsView_ : model == locks_ ? locksView_ : model == txns_ ? txnsView_ : model == cursors_ ? cursorsView_ : monitorView_;
  for (int c = 0; c < cols.size(); ++c)
    view->setColumnHidden(c, (model == locks_ && cols[c] == QLatin1String("STATUS")) || (model == txns_ && cols[c] == QLatin1String("EL")));
  // a reload leaves no row chosen (without a signal): the statement shown beside belonged to the old rows
  if (model == locks_ || model == txns_) lockSql_->clear();
  view->resizeColumnsToContents();
  for (int c = 0; c < cols.size(); ++c) view->setColumnWidth(c, qMin(view->columnWidth(c) + 8, 420));
}

qint64 SessionManager::cell(QStandardItemModel *m, int row, const QString &column) const { return cellText(m, row, column).toLongLong(); }

QString SessionManager::cellText(QStandardItemModel *m, int row, const QString &column) const {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == column) return m->index(row, c).data().toString();
  return {};
}

void SessionManager::readTab(int index, bool userStarted) {
  if (!session_ || !session_->isConnected()) return;
  const QString link = shellServices() ? shellServices()->dbLinkSuffix() : QString();
  const dba::SessionQueries q(link);
  Tab &tab = *tabState_[size_t(index)];
  switch (index) {
  case 0: {
    auto result = std::make_shared<Rowset>();
    const QString sql = q.sessions(excludeSystem_->isChecked()), fallback = q.sessionsFallback(excludeSystem_->isChecked());
    runRead(
        tab,
        [result, sql, fallback](DriverConnection &c) {
          try {
            *result = fetch(c, sql);
          } catch (const DbException &) {
            *result = fetch(c, fallback); // servers without the session metrics
          }
        },
        [this, result] {
          const qint64 keep = sessionsView_->currentIndex().isValid()
                                  ? sessionsProxy_->mapToSource(sessionsView_->currentIndex()).siblingAtColumn(0).data().toLongLong()
                                  : -1;
          showRowset(sessions_, *result,
                     {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                      QStringLiteral("OSUSER"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"), QStringLiteral("STATUS"),
                      QStringLiteral("NAME"), QStringLiteral("LOGON_TIME"), QStringLiteral("LOGICAL_READS"), QStringLiteral("PHYSICAL_READS"),
                      QStringLiteral("BLOCK_CHANGES"), QStringLiteral("PGA_MEMORY"), QStringLiteral("SPID"), QStringLiteral("PROCESS"),
                      QStringLiteral("LOCKWAIT"), QStringLiteral("SERVER"), QStringLiteral("TYPE"), QStringLiteral("MODULE")});
          colourSessions();
          for (int r = 0; r < sessionsProxy_->rowCount(); ++r)
            if (sessionsProxy_->index(r, 0).data().toLongLong() == keep) sessionsView_->setCurrentIndex(sessionsProxy_->index(r, 0));
          // the session whose statement was shown is gone: so is its statement
          if (!sessionsView_->currentIndex().isValid()) sessionSql_->clear();
        },
        userStarted);
    break;
  }
  case 1: {
    auto locks = std::make_shared<Rowset>(), txns = std::make_shared<Rowset>(), pairs = std::make_shared<Rowset>();
    auto statements = std::make_shared<QMap<qint64, QString>>();
    const bool log = logging_->isChecked() || limits_.autoLogLevel > 0;
    runRead(
        tab,
        [=](DriverConnection &c) {
          *locks = fetch(c, q.locks());
          *txns = fetch(c, q.transactions());
          *pairs = fetch(c, q.blockingPairs());
          if (log && !locks->rows.empty()) {
            QList<qint64> sids;
            const int sc = int(locks->columns.indexOf(QStringLiteral("SID")));
            for (const Row &r : locks->rows)
              if (!sids.contains(r[size_t(sc)].toInt())) sids << r[size_t(sc)].toInt();
            const dba::BoundStatement b = q.lockLogStatements(sids);
            for (const Row &r : fetch(c, b.sql, b.binds).rows) statements->insert(r[0].toInt(), text(r[1]));
          }
        },
        [=, this] {
          // the chosen lock or transaction stays chosen across the reload
          auto rowKey = [this](QStandardItemModel *m, int r) -> QString {
            return cellText(m, r, QStringLiteral("SID")) + QLatin1Char('/') + cellText(m, r, QStringLiteral("LOCK_TYPE")) + QLatin1Char('/') +
                   cellText(m, r, QStringLiteral("MODE_HELD")) + QLatin1Char('/') + cellText(m, r, QStringLiteral("START_TIME"));
          };
          const bool onTxn = txnsView_->currentIndex().isValid() && !locksView_->hasFocus();
          QTableView *chosenView = onTxn ? txnsView_ : locksView_;
          QStandardItemModel *chosenModel = onTxn ? txns_ : locks_;
          const QString chosen = chosenView->currentIndex().isValid() ? rowKey(chosenModel, chosenView->currentIndex().row()) : QString();
          QList<dba::BlockingPair> ps;
          for (const Row &r : pairs->rows) ps << dba::BlockingPair{r[0].toInt(), r[1].toInt()};
          chains_ = dba::markChains(ps);
          showRowset(locks_, *locks,
                     {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                      QStringLiteral("OSUSER"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"), QStringLiteral("DSID"),
                      QStringLiteral("LOCK_TYPE"), QStringLiteral("MODE_HELD"), QStringLiteral("MODE_REQUESTED"), QStringLiteral("SPID"),
                      QStringLiteral("PROCESS"), QStringLiteral("STATUS")});
          Rowset t = *txns;
          t.columns << QStringLiteral("TOTTIME");
          const int el = int(t.columns.indexOf(QStringLiteral("EL")));
          for (Row &r : t.rows) r.push_back(Value::text(dba::elapsedText(el >= 0 ? qint64(r[size_t(el)].toDouble()) : 0)));
          showRowset(txns_, t,
                     {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                      QStringLiteral("OSUSER"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"), QStringLiteral("START_TIME"),
                      QStringLiteral("TOTTIME"), QStringLiteral("STATUS"), QStringLiteral("TSTATUS"), QStringLiteral("USED_UBLK"),
                      QStringLiteral("USED_UREC"), QStringLiteral("LOG_IO"), QStringLiteral("PHY_IO"), QStringLiteral("SPID"),
                      QStringLiteral("PROCESS"), QStringLiteral("EL")});
          colourLocks();
          if (!chosen.isEmpty())
            for (int r = 0; r < chosenModel->rowCount(); ++r)
              if (rowKey(chosenModel, r) == chosen) {
                chosenView->setCurrentIndex(chosenModel->index(r, 0));
                break;
              }
          if (txns_->rowCount() > 0) blinkTimer_->start();
          else blinkTimer_->stop();
          bool autoOn = false;
          for (int r = 0; r < txns_->rowCount(); ++r) {
            const bool root = chains_.roots.contains(cell(txns_, r, QStringLiteral("SID")));
            const auto level = dba::transactionLevel(cellText(txns_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED"), root,
                                                     cellText(txns_, r, QStringLiteral("EL")).toDouble(), limits_);
            autoOn = autoOn || dba::switchesLoggingOn(level, limits_);
          }
          if (autoOn) logging_->setChecked(true);
          if (logging_->isChecked() && (!locks->rows.empty() || !txns->rows.empty())) writeLockLog(*locks, *txns, *statements);
        },
        userStarted);
    break;
  }
  case 2: {
    const QModelIndex cur = sessionsView_->currentIndex();
    if (!cur.isValid()) {
      cursorSession_->setText(tr("세션 목록에서 세션을 고르세요."));
      return;
    }
    const QModelIndex src = sessionsProxy_->mapToSource(cur);
    const qint64 sid = cell(sessions_, src.row(), QStringLiteral("SID")), serial = cell(sessions_, src.row(), QStringLiteral("SERIAL#"));
    cursorSession_->setText(QStringLiteral("SID %1, SERIAL# %2, ORA User %3, MACHINE %4")
                                .arg(sid)
                                .arg(serial)
                                .arg(cellText(sessions_, src.row(), QStringLiteral("USERNAME")), cellText(sessions_, src.row(), QStringLiteral("MACHINE"))));
    auto result = std::make_shared<Rowset>();
    const QString sql = q.openCursors(serverMajor_);
    runRead(
        tab,
        [=](DriverConnection &c) {
          *result = fetch(c, sql, {{QStringLiteral("SID"), Value::integer(sid)}, {QStringLiteral("SERIAL"), Value::integer(serial)}});
        },
        [=, this] {
          QList<dba::CursorPieceRow> rows;
          for (const Row &r : result->rows)
            rows << dba::CursorPieceRow{text(r[0]), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt(), text(r[5])};
          Rowset out;
          out.columns = {QStringLiteral("NUM"), QStringLiteral("LAST_LOAD_TIME"), QStringLiteral("ELAPSED_TIME"), QStringLiteral("ROWS_PROCESSED"),
                         QStringLiteral("SQL")};
          for (const dba::CursorStatement &s : dba::assembleCursorStatements(rows))
            out.rows.push_back({Value::integer(s.num), Value::text(s.loadTime), Value::integer(s.elapsed), Value::integer(s.rows), Value::text(s.sql)});
          showRowset(cursors_, out, {});
        },
        userStarted);
    break;
  }
  case 3: {
    auto result = std::make_shared<Rowset>();
    const QString sql = q.sqlMonitor(serverMajor_, monitorScope_->currentData().toBool());
    runRead(
        tab, [=](DriverConnection &c) { *result = fetch(c, sql); },
        [=, this] {
          showRowset(monitor_, *result, {});
          for (int r = 0; r < monitor_->rowCount(); ++r) {
            const dba::RowColors rc = dba::elapsedColors(cell(monitor_, r, QStringLiteral("ELAPSED_TIME")));
            for (int c = 0; c < monitor_->columnCount(); ++c) {
              if (rc.bg.isValid()) monitor_->item(r, c)->setBackground(rc.bg);
              if (rc.fg.isValid()) monitor_->item(r, c)->setForeground(rc.fg);
            }
          }
        },
        userStarted);
    break;
  }
  default: break;
  }
}

void SessionManager::colourSessions() {
  for (int r = 0; r < sessions_->rowCount(); ++r) {
    const auto kind = dba::sessionKind(cellText(sessions_, r, QStringLiteral("USERNAME")), cellText(sessions_, r, QStringLiteral("STATUS")),
                                       cellText(sessions_, r, QStringLiteral("PROGRAM")), cellText(sessions_, r, QStringLiteral("TYPE")));
    const dba::RowColors rc = dba::sessionColors(kind);
    for (int c = 0; c < sessions_->columnCount(); ++c) {
      if (rc.bg.isValid()) sessions_->item(r, c)->setBackground(rc.bg);
      if (rc.fg.isValid()) sessions_->item(r, c)->setForeground(rc.fg);
    }
  }
}

void SessionManager::colourLocks() {
  const int dsidCol = [&] {
    for (int c = 0; c < locks_->columnCount(); ++c)
      if (locks_->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == QLatin1String("DSID")) return c;
    return -1;
  }();
  for (int r = 0; r < locks_->rowCount(); ++r) {
    const qint64 sid = cell(locks_, r, QStringLiteral("SID"));
    if (dsidCol >= 0 && chains_.holderOf.contains(sid)) locks_->item(r, dsidCol)->setText(QString::number(chains_.holderOf.value(sid)));
    const bool killed = cellText(locks_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED");
    for (int c = 0; c < locks_->columnCount(); ++c) {
      const dba::RowColors rc =
          dba::lockColors(killed, chains_.roots.contains(sid), locks_->headerData(c, Qt::Horizontal, Qt::UserRole).toString());
      locks_->item(r, c)->setBackground(rc.bg.isValid() ? QBrush(rc.bg) : QBrush());
      locks_->item(r, c)->setForeground(rc.fg.isValid() ? QBrush(rc.fg) : QBrush());
    }
  }
  blink();
}

void SessionManager::blink() {
  blinkOn_ = !blinkOn_;
  QSet<QString> keys;
  for (int r = 0; r < txns_->rowCount(); ++r) {
    const qint64 sid = cell(txns_, r, QStringLiteral("SID"));
    const QString key = QStringLiteral("%1,%2,%3").arg(sid).arg(cell(txns_, r, QStringLiteral("SERIAL#"))).arg(cellText(txns_, r, QStringLiteral("START_TIME")));
    keys.insert(key);
    const bool root = chains_.roots.contains(sid);
    const auto level = dba::transactionLevel(cellText(txns_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED"), root,
                                             cellText(txns_, r, QStringLiteral("EL")).toDouble(), limits_);
    if ((level == dba::TxnLevel::Blocking || level == dba::TxnLevel::Red) && beeps_.shouldBeep(key)) QApplication::beep();
    const dba::RowColors rc = dba::transactionColors(level, blinkOn_);
    for (int c = 0; c < txns_->columnCount(); ++c) {
      txns_->item(r, c)->setBackground(rc.bg.isValid() ? QBrush(rc.bg) : QBrush());
      txns_->item(r, c)->setForeground(rc.fg.isValid() ? QBrush(rc.fg) : QBrush());
    }
  }
  beeps_.keepOnly(keys);
}

void SessionManager::showLastStatement(QTableView *view, QPlainTextEdit *editor) {
  const QModelIndex cur = view->currentIndex();
  if (!cur.isValid()) {
    // no session chosen (the list was read again): the text of one no longer listed goes
    editor->clear();
    editor->setToolTip(QString());
    return;
  }
  if (!session_) return;
  auto *model = view == sessionsView_ ? sessions_ : view == locksView_ ? locks_ : txns_;
  const int row = view == sessionsView_ ? sessionsProxy_->mapToSource(cur).row() : cur.row();
  const qint64 sid = cell(model, row, QStringLiteral("SID")), serial = cell(model, row, QStringLiteral("SERIAL#"));
  editor->setToolTip(tr("SID %1번의 최후 SQL문 입니다.").arg(sid));
  auto result = std::make_shared<Rowset>();
  session_->post(
      [=](DriverConnection &c) {
        *result = fetch(c, dba::SessionQueries::lastStatement(), {{QStringLiteral("SID"), Value::integer(sid)}, {QStringLiteral("SERIAL"), Value::integer(serial)}});
      },
      this,
      [=](std::exception_ptr e) {
        if (e) return;
        editor->setPlainText(result->rows.empty() ? QString() : text(result->rows[0][2]));
      });
}

void SessionManager::writeLockLog(const Rowset &locks, const Rowset &txns, const QMap<qint64, QString> &statements) {
  const bool fresh = !QFileInfo::exists(logFile_);
  QFile f(logFile_);
  if (!f.open(QIODevice::Append | QIODevice::Text)) {
    tabState_[1]->error->setText(tr("로그 파일을 쓸 수 없습니다: %1").arg(f.errorString()));
    tabState_[1]->error->show();
    return;
  }
  QTextStream out(&f);
  if (fresh) out << dba::lockLogHeader() << '\n';
  const QDateTime now = QDateTime::currentDateTime();
  // the columns the grid shows, not the ones it keeps for its colours
  auto lines = [&](QStandardItemModel *m, const QString &sep) {
    const QTableView *view = m == locks_ ? locksView_ : txnsView_;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c)
        if (!view->isColumnHidden(c)) cells << m->item(r, c)->text();
      out << dba::lockLogLine(now, cells, statements.value(cell(m, r, QStringLiteral("SID"))), sep) << '\n';
    }
  };
  Q_UNUSED(locks) Q_UNUSED(txns)
  lines(locks_, QStringLiteral("\t\t"));
  lines(txns_, QStringLiteral("\t"));
}

void SessionManager::killSelected() {
  if (!session_ || !session_->isConnected()) return;
  const QString link = shellServices() ? shellServices()->dbLinkSuffix() : QString();
  if (!link.isEmpty()) {
    QMessageBox::warning(this, tr("세션Kill"), tr("데이터베이스 링크 너머의 세션은 KILL 할 수 없습니다."));
    return;
  }
  QTableView *view = sessionsView_;
  QStandardItemModel *model = sessions_;
  if (tabs_->currentIndex() == 1) {
    view = locksView_->hasFocus() ? locksView_ : txnsView_;
    model = view == locksView_ ? locks_ : txns_;
  }
  const QModelIndex cur = view->currentIndex();
  if (!cur.isValid()) return;
  const int row = view == sessionsView_ ? sessionsProxy_->mapToSource(cur).row() : cur.row();
  const qint64 sid = cell(model, row, QStringLiteral("SID"));
  const dba::SessionQueries q;
  Rowset check;
  try {
    // on the window's own session, never the current one
    check = session_->run([&](DriverConnection &c) { return fetch(c, q.killCheck(), {{QStringLiteral("SID"), Value::integer(sid)}}); });
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("세션Kill"), e.message());
    return;
  }
  if (check.rows.empty()) {
    QMessageBox::information(this, tr("세션Kill"), tr("KILL 할 수 없는 세션 입니다."));
    return;
  }
  const qint64 serial = check.rows[0][1].toInt();
  const auto statement = q.kill(sid, serial);
  if (!statement) return;
  const QString ask = tr("SID             = %1\rSERIAL#      = %2\rUSERNAME = %3을 KILL하시겠습니까 ? ")
                          .arg(sid)
                          .arg(serial)
                          .arg(text(check.rows[0][2])) +
                      QStringLiteral("\n\n") + *statement;
  if (QMessageBox::question(this, tr("세션Kill"), ask, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) return;
  try {
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(*statement, none);
    });
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("세션Kill"), e.message());
    return;
  }
  refresh();
}

} // namespace quarn
