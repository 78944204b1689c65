/*
 * Drives the four-tab session monitor: the session list, locks with transactions, a chosen
 * session's open statements, and SQL monitoring. Every read goes through runRead, which posts a
 * query to the window's own session and applies the rows on return. showRowset then turns a Rowset
 * into a QStandardItemModel whose headers carry the field name (FieldRole) and a numeric flag
 * (NumericRole), and whose items carry a sort key. Later lookups such as cell, cellText, the
 * filter and the colouring find columns by that field name, not by position. Each tab has a Tab
 * record with its polling timer, its busy flag and its error and count labels, and these records
 * must exist before the tabs are built. Colours, the blinking of transactions, lock logging and
 * KILL all work on the models that the last read filled.
 */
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
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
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
#include <QWheelEvent>
#include <tuple>

namespace quarn {

namespace {

// Runs one statement and collects everything it returns: binds become Params, column names are
// upper-cased so lookups by names like "SID" match, and each column is flagged numeric from its
// driver type. A statement with no cursor yields an empty Rowset. An exception from execute
// reaches the caller, and the sessions read relies on this to switch to its fallback query.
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
  for (const Column &col : r.cursor->columns()) {
    rs.columns << col.name.toUpper();
    rs.numeric << (col.type == DataType::Number || col.type == DataType::BinaryFloat || col.type == DataType::BinaryDouble);
  }
  // Each call appends up to 500 rows to rs.rows; the empty loop ends when fetch reports there is
  // nothing more.
  while (r.cursor->fetch(500, rs.rows)) {}
  return rs;
}

// NULL becomes an empty string, so grids, panels and log lines show a blank for it.
QString text(const Value &v) { return v.isNull() ? QString() : v.toString(); }

// Header roles of the grids: the field name, and whether it holds numbers.
constexpr int FieldRole = Qt::UserRole;
// UserRole + 1 is taken by the sort key that makeGrid and showRowset use, so the numeric flag sits
// at UserRole + 2.
constexpr int NumericRole = Qt::UserRole + 2;

// Client-side filter of the session list (the rows already read).
class RowFilter : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // Set by applySessionFilter; assigning it alone does not refilter, apply() must follow.
  dba::RowFilterCondition condition;
  // invalidateFilter makes the proxy run filterAcceptsRow again over every source row with the new
  // condition.
  void apply() { invalidateFilter(); }

protected:
  // The getter finds a field's column by comparing FieldRole headers for every row it checks; a
  // field not in the headers reads as an empty string.
  bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
    const auto *m = sourceModel();
    return dba::rowPasses(condition, [&](const QString &field) {
      for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, FieldRole).toString() == field) return m->index(row, c, parent).data().toString();
      return QString();
    });
  }
};

// One open statement: its load time, elapsed time and rows beside its text.
QWidget *newCursorPanel(QWidget *parent, const QString &num, const QString &loadTime, const QString &elapsed, const QString &rows,
                        const QString &sql) {
  // The labels sit on the left and the read-only statement text on the right. wrapCursorTexts
  // finds the statement again through its object name "statement", so renaming it stops the wrap
  // setting from reaching panels.
  auto *panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("cursorPanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto *h = new QHBoxLayout(panel);
  h->setContentsMargins(4, 4, 4, 4);
  auto *facts = new QGridLayout;
  // A free function has no tr(), so it translates under the SessionManager context, the same
  // context that QT_TRANSLATE_NOOP marks below.
  const auto tr = [](const char *t) { return QCoreApplication::translate("quarn::SessionManager", t); };
  auto *numLabel = new QLabel(QStringLiteral("#") + num, panel);
  QFont bold = numLabel->font();
  bold.setBold(true);
  numLabel->setFont(bold);
  facts->addWidget(numLabel, 0, 0, 1, 3);
  const auto value = [panel](const QString &t, const char *name) {
    auto *l = new QLabel(t, panel);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  facts->addWidget(new QLabel(tr(QT_TRANSLATE_NOOP("quarn::SessionManager", "실행시간:")), panel), 1, 0);
  facts->addWidget(value(loadTime, "loadTime"), 1, 1, 1, 2);
  facts->addWidget(new QLabel(tr(QT_TRANSLATE_NOOP("quarn::SessionManager", "소요시간:")), panel), 2, 0);
  facts->addWidget(value(elapsed, "elapsed"), 2, 1);
  facts->addWidget(new QLabel(tr(QT_TRANSLATE_NOOP("quarn::SessionManager", "microsec")), panel), 2, 2);
  facts->addWidget(new QLabel(tr(QT_TRANSLATE_NOOP("quarn::SessionManager", "처리건수:")), panel), 3, 0);
  facts->addWidget(value(rows, "rows"), 3, 1);
  // An empty stretching row keeps the facts at the top when layoutCursorPanels makes the panel
  // taller than they need.
  facts->setRowStretch(4, 1);
  h->addLayout(facts);
  auto *text = new QPlainTextEdit(sql, panel);
  text->setObjectName(QStringLiteral("statement"));
  text->setReadOnly(true);
  // Stretch 1 gives the statement all the width the facts leave.
  h->addWidget(text, 1);
  return panel;
}

} // namespace

// State for one tab, one entry per page, kept at the same index as the page in tabs_. reading is
// true while a read of the tab is on the session, and runRead refuses a second read until it is
// false again.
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
  // Transaction thresholds and the blink period come from the settings once, when the window
  // opens; later changes to the settings do not reach an open window.
  limits_.yellow = s.intValue(Settings::SessionTransaction1);
  limits_.fuchsia = s.intValue(Settings::SessionTransaction2);
  limits_.red = s.intValue(Settings::SessionTransaction3);
  limits_.blinkSeconds = s.value(Settings::SessionTransaction4).toDouble();
  limits_.autoLogLevel = s.intValue(Settings::SessionAutoLogSave);
  // Without a session serverMajor_ keeps its default, and no read ever runs because readTab and
  // refresh both require a session.
  if (session_) serverMajor_ = dba::serverMajorVersion(session_->serverVersion());
  // The log file is named after the date the window opened, so a window left open past midnight
  // keeps appending to the earlier day's file unless the user picks another.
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
  // The four Tab records are created before the build functions, which fill tabState_[i]. Those
  // functions run in page order, so each addTab lands on the index that readTab, showCount and
  // pollTab use.
  for (int i = 0; i < 4; ++i) tabState_.push_back(std::make_unique<Tab>());
  buildSessionsTab();
  buildLocksTab();
  buildCursorsTab();
  buildMonitorTab();
  blinkTimer_ = new QTimer(this);
  // The blink period in seconds becomes milliseconds, rounded, with a floor of 100 ms: 0.5 gives
  // 500 ms, and 0.04 gives 40, which is raised to 100.
  blinkTimer_->setInterval(qMax(100, int(limits_.blinkSeconds * 1000 + 0.5)));
  connect(blinkTimer_, &QTimer::timeout, this, &SessionManager::blink);
  // Blinking belongs to the locks tab only, so leaving that tab stops it. A tab switch reads the
  // new tab as not user-started, so a failure shows only its red line and no dialog.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    if (i != 1) blinkTimer_->stop();
    readTab(i, false);
  });
  // Remembers which of the four grids, or a widget inside one, last took the focus. focusedGrid
  // uses this to decide what "화일저장" saves.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    for (QTableView *v : {sessionsView_, locksView_, txnsView_, monitorView_})
      if (now && (now == v || v->isAncestorOf(now))) lastGrid_ = v;
  });
  // The first read waits for the event loop, so it starts only after construction has finished.
  QTimer::singleShot(0, this, [this] { readTab(0, false); });
}

// These accessors index tabState_ directly, so tab must be 0 to 3.
QCheckBox *SessionManager::pollingBox(int tab) const { return tabState_[size_t(tab)]->polling; }
QSpinBox *SessionManager::pollingSeconds(int tab) const { return tabState_[size_t(tab)]->seconds; }
QLabel *SessionManager::errorLine(int tab) const { return tabState_[size_t(tab)]->error; }
bool SessionManager::isReading(int tab) const { return tabState_[size_t(tab)]->reading; }
QString SessionManager::countText(int tab) const { return tabState_[size_t(tab)]->count->text(); }

// The grid of the shown tab that last had the focus; else the tab's main grid.
QTableView *SessionManager::focusedGrid() const {
  const int tab = tabs_->currentIndex();
  QWidget *page = tabs_->currentWidget();
  // The remembered grid counts only if it lies on the page now shown, so a grid on a hidden tab is
  // never saved. On the locks tab this lets the transactions grid win over the locks grid.
  if (lastGrid_ && page && page->isAncestorOf(lastGrid_)) return lastGrid_;
  switch (tab) {
  case 0: return sessionsView_;
  case 1: return locksView_;
  case 2: return nullptr; // the statement panels: their rows are saved from the model
  case 3: return monitorView_;
  default: return nullptr;
  }
}

void SessionManager::saveFocusedGrid() {
  QAbstractItemModel *model = nullptr;
  // The open-cursor tab has no grid, so its model is saved directly.
  if (tabs_->currentIndex() == 2) model = cursors_;
  else if (QTableView *view = focusedGrid()) model = view->model();
  if (!model) return;
  // UserRole + 1 is the role in which showRowset stores each item's sort key: a number for numeric
  // cells, the shown text otherwise.
  dba::saveModelRows(this, *model, QStringLiteral("Sessions Manager"), tabs_->tabText(tabs_->currentIndex()), Qt::UserRole + 1,
                     dialogFn_);
}

SessionManager::~SessionManager() = default;

// The model is always created, owned by the window and handed back through the reference. A
// RowFilter proxy is put between model and view only when proxy is given, and only the sessions
// grid asks for one. Model and proxy both sort on UserRole + 1, so numbers sort by value.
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
  // A fixed default row height keeps grids with many rows compact.
  view->verticalHeader()->setDefaultSectionSize(20);
  return view;
}

namespace {
// Builds the check box and seconds field for one tab. The seconds run from 1 to 3600, and the
// initial setting is raised to at least 1, so a stored 0 shows 1. The box starts unchecked, so no
// timer runs until applyPolling sees it checked.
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
  // Also creates the tab's count label but leaves placing it to the caller, which adds it under
  // the grid after the grid itself. The error line stays hidden until a read fails.
  t.count = new QLabel(page);
  t.count->setObjectName(QStringLiteral("rowCount"));
  t.error = new QLabel(page);
  t.error->setStyleSheet(QStringLiteral("color: red"));
  t.error->hide();
  layout->addWidget(t.error);
}

// Under the grid what the last read brought, so that an empty grid reads as "no rows", not as "not read".
void SessionManager::showCount(int index) {
  // The session count is taken from the proxy, so it is the number of rows that pass the filter: 3
  // of 10 rows passing gives the plural form for 3. The locks tab reports its two models together.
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
  // Must run after newPollingBox has set t.polling and t.seconds, which it connects to. The timer
  // is created stopped. due lets a tab keep polling while another tab is shown: the sessions tab
  // polls unless the locks tab is shown, the locks tab polls unless the sessions tab is shown, and
  // the monitor tab polls only while it is shown.
  Tab &t = *tabState_[size_t(index)];
  t.timer = new QTimer(this);
  connect(t.timer, &QTimer::timeout, this, [this, index, due = std::move(due)] {
    if (due()) readTab(index, false);
  });
  connect(t.polling, &QCheckBox::toggled, this, [this, index] { applyPolling(index); });
  connect(t.seconds, &QSpinBox::valueChanged, this, [this, index] { applyPolling(index); });
}

// Called on every toggle and every change of the seconds, so a new value restarts the timer at
// once, with 5 seconds becoming a 5000 ms interval.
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
  // System sessions are left out by default. Toggling the box reads the list again as
  // user-started, so a failure also shows a dialog.
  excludeSystem_->setChecked(true);
  statusFilter_ = new QComboBox(page);
  statusFilter_->addItem(tr("All"), QString());
  statusFilter_->addItem(tr("Active"), QStringLiteral("ACTIVE"));
  statusFilter_->addItem(tr("Inactive"), QStringLiteral("INACTIVE"));
  valueFilter_ = new QLineEdit(page);
  valueFilter_->setPlaceholderText(tr("선택한 칼럼의 값"));
  Tab &t = *tabState_[0];
  top->addWidget(excludeSystem_);
  auto *statusGroup = new QGroupBox(tr("Status"), page);
  auto *sg = new QHBoxLayout(statusGroup);
  sg->setContentsMargins(4, 0, 4, 0);
  sg->addWidget(statusFilter_);
  top->addWidget(statusGroup);
  auto *filterGroup = new QGroupBox(tr("Filter"), page);
  auto *fg = new QHBoxLayout(filterGroup);
  fg->setContentsMargins(4, 0, 4, 0);
  filterAll_ = new QRadioButton(tr("All"), filterGroup);
  filterAll_->setChecked(true);
  // The radio button's text becomes the title of the chosen column, and filterField_ holds its
  // field. Until a cell is chosen both refer to SID.
  filterColumn_ = new QRadioButton(QStringLiteral("SID"), filterGroup); // the focused column's title
  filterField_ = QStringLiteral("SID");
  fg->addWidget(filterAll_);
  fg->addWidget(filterColumn_);
  fg->addWidget(valueFilter_);
  top->addWidget(filterGroup, 1);
  top->addWidget(newPollingBox(page, t.seconds, t.polling, Settings::instance().intValue(Settings::SessionPollingTime)));
  auto *openCursor = new QPushButton(tr("Open Cursor"), page);
  top->addWidget(openCursor);
  v->addLayout(top);
  addErrorLine(t, page, v);
  auto *split = new QSplitter(Qt::Vertical, page);
  // Only this grid has a proxy, so its view rows must go through sessionsProxy_->mapToSource
  // before they index sessions_.
  sessionsView_ = makeGrid(sessions_, &sessionsProxy_);
  sessionSql_ = new QPlainTextEdit(page);
  sessionSql_->setReadOnly(true);
  split->addWidget(sessionsView_);
  split->addWidget(sessionSql_);
  split->setSizes({400, 120});
  v->addWidget(split);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("세션 모니터링"));
  // The check box and seconds are connected here, so they must already exist.
  pollTab(0, [this] { return tabs_->currentIndex() != 1; });
  connect(excludeSystem_, &QCheckBox::toggled, this, [this] { readTab(0, true); });
  connect(statusFilter_, &QComboBox::currentIndexChanged, this, &SessionManager::applySessionFilter);
  connect(filterColumn_, &QRadioButton::toggled, this, &SessionManager::applySessionFilter);
  // The value filter applies only when Enter is pressed, not on each keystroke. Focus then goes
  // back to the grid.
  connect(valueFilter_, &QLineEdit::returnPressed, this, [this] {
    applySessionFilter();
    sessionsView_->setFocus();
  });
  // A new current cell retargets the filter to its column; a new current row loads that session's
  // last statement.
  connect(sessionsView_->selectionModel(), &QItemSelectionModel::currentChanged, this, &SessionManager::sessionCellChanged);
  connect(sessionsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { showLastStatement(sessionsView_, sessionSql_); });
  // Switching to page 2 triggers currentChanged, which reads the open cursors of the session
  // chosen here.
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
  // The button shows only the file name; clicking it picks another file, and a cancelled dialog
  // keeps the old one.
  logName_ = new QPushButton(QFileInfo(logFile_).fileName(), page);
  top->addWidget(logging_);
  top->addWidget(logName_);
  top->addStretch();
  v->addLayout(top);
  addErrorLine(t, page, v);
  auto *split = new QSplitter(Qt::Vertical, page);
  auto *upper = new QSplitter(Qt::Horizontal, page);
  // The locks and transactions grids have no proxy, so their view rows are model rows. Both show
  // their statements in the shared lockSql_.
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

// The "Filter" group's condition with the "Status" group's, over the rows read.
void SessionManager::applySessionFilter() {
  // With the "All" radio only the status part is set. With the column radio the field, its value
  // and the column's NumericRole flag go into the condition. Counting the rows afterwards keeps
  // the label under the grid in step with the filter.
  dba::RowFilterCondition c;
  c.status = statusFilter_->currentData().toString();
  if (filterColumn_->isChecked()) {
    c.field = filterField_;
    c.value = valueFilter_->text();
    for (int col = 0; col < sessions_->columnCount(); ++col)
      if (sessions_->headerData(col, Qt::Horizontal, FieldRole).toString() == filterField_)
        c.numeric = sessions_->headerData(col, Qt::Horizontal, NumericRole).toBool();
  }
  auto *p = static_cast<RowFilter *>(sessionsProxy_);
  p->condition = c;
  p->apply();
  showCount(0);
}

// Another cell of the session list: the second filter choice takes its
// column's title, the edit box its text, and the filter is applied again.
void SessionManager::sessionCellChanged(const QModelIndex &current) {
  // Headers without a FieldRole are ignored. The edit box gets the cell's shown text, which is the
  // text the filter will compare against.
  if (!current.isValid()) return;
  const int column = sessionsProxy_->mapToSource(current).column();
  const QString field = sessions_->headerData(column, Qt::Horizontal, FieldRole).toString();
  if (field.isEmpty()) return;
  filterField_ = field;
  filterColumn_->setText(sessions_->headerData(column, Qt::Horizontal).toString());
  valueFilter_->setText(current.data().toString());
  // later, so the view finishes moving before its rows change under it
  QTimer::singleShot(0, this, [this] {
    if (filterColumn_->isChecked()) applySessionFilter();
  });
}

// A field with no edit box gives nullptr, the default of QHash::value.
QLineEdit *SessionManager::cursorSessionField(const QString &field) const { return cursorFields_.value(field); }

QList<QWidget *> SessionManager::cursorPanels() const { return cursorPanels_; }

void SessionManager::buildCursorsTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  Tab &t = *tabState_[2];
  auto *top = new QHBoxLayout;
  // Four read-only boxes, keyed by session-list field names; readTab fills each one from the
  // chosen session's row through that key. width is both the minimum width and the stretch factor.
  for (const auto &[field, caption, width] : {std::tuple{"SID", "SID", 70}, std::tuple{"SERIAL#", "SERIAL#", 70},
                                              std::tuple{"USERNAME", "ORA User", 140}, std::tuple{"MACHINE", "MACHINE", 200}}) {
    top->addWidget(new QLabel(QLatin1String(caption), page));
    auto *e = new QLineEdit(page);
    e->setObjectName(QLatin1String(field));
    e->setReadOnly(true);
    e->setMinimumWidth(width);
    top->addWidget(e, width);
    cursorFields_.insert(QLatin1String(field), e);
  }
  top->addSpacing(12);
  top->addWidget(new QLabel(tr("Row Count"), page));
  cursorRows_ = new QSpinBox(page);
  cursorRows_->setObjectName(QStringLiteral("cursorRowCount"));
  // Between 1 and 20 statements fill the visible height, 5 by default.
  cursorRows_->setRange(1, 20);
  cursorRows_->setValue(5);
  top->addWidget(cursorRows_);
  cursorWrap_ = new QCheckBox(tr("WordWrap"), page);
  cursorWrap_->setChecked(true);
  top->addWidget(cursorWrap_);
  cursorPrev_ = new QPushButton(tr("이전"), page);
  cursorNext_ = new QPushButton(tr("다음"), page);
  top->addWidget(cursorPrev_);
  top->addWidget(cursorNext_);
  v->addLayout(top);
  cursorSession_ = new QLabel(page);
  cursorSession_->hide();
  v->addWidget(cursorSession_);
  addErrorLine(t, page, v);
  cursors_ = new QStandardItemModel(this);
  cursorArea_ = new QScrollArea(page);
  cursorArea_->setWidgetResizable(true);
  cursorArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cursorList_ = new QWidget(cursorArea_);
  auto *list = new QVBoxLayout(cursorList_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  // The list ends in a stretch, and showCursorPanels inserts panels before it so they stay packed
  // at the top.
  list->addStretch();
  cursorArea_->setWidget(cursorList_);
  // The viewport's resizes re-lay the panels and its wheel events are turned into one-panel steps
  // in eventFilter.
  cursorArea_->viewport()->installEventFilter(this);
  v->addWidget(cursorArea_, 1);
  v->addWidget(t.count);
  tabs_->addTab(page, tr("세션별 SQL(Open Cursor)"));
  // Moves the current session by step, clamped to the filtered list, then reads its cursors as
  // user-started. From row 0, "이전" stays on row 0. With no current cell the move counts from row 0
  // and column 0, and an empty list does nothing.
  auto move = [this](int step) {
    if (sessionsProxy_->rowCount() == 0) return;
    const QModelIndex cur = sessionsView_->currentIndex();
    const int row = qBound(0, (cur.isValid() ? cur.row() : 0) + step, sessionsProxy_->rowCount() - 1);
    sessionsView_->setCurrentIndex(sessionsProxy_->index(row, cur.isValid() ? cur.column() : 0));
    readTab(2, true);
  };
  connect(cursorPrev_, &QPushButton::clicked, this, [move] { move(-1); });
  connect(cursorNext_, &QPushButton::clicked, this, [move] { move(1); });
  connect(cursorRows_, &QSpinBox::valueChanged, this, &SessionManager::layoutCursorPanels);
  connect(cursorWrap_, &QCheckBox::toggled, this, &SessionManager::wrapCursorTexts);
}

bool SessionManager::eventFilter(QObject *watched, QEvent *event) {
  if (cursorArea_ && watched == cursorArea_->viewport()) {
    if (event->type() == QEvent::Resize) layoutCursorPanels();
    if (event->type() == QEvent::Wheel) {
      // one statement per wheel step
      auto *wheel = static_cast<QWheelEvent *>(event);
      // A wheel notch is 120 units, so +240 gives 2 steps and scrolls up two panels. A delta below
      // 120, as some touchpads send, gives 0 steps, and the event is still consumed so the area
      // does not scroll by pixels.
      const int steps = wheel->angleDelta().y() / 120;
      if (steps != 0) {
        QScrollBar *bar = cursorArea_->verticalScrollBar();
        bar->setValue(bar->value() - steps * bar->singleStep());
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// One panel per statement of the cursors model.
void SessionManager::showCursorPanels() {
  // The old panels are removed from the list at once but destroyed later through deleteLater.
  for (QWidget *p : std::as_const(cursorPanels_)) p->deleteLater();
  cursorPanels_.clear();
  auto *list = static_cast<QVBoxLayout *>(cursorList_->layout());
  // Reads the model by field name, so the panels follow the column names readTab gives the cursors
  // rowset, not its column order.
  const auto field = [this](int r, const QString &name) { return cellText(cursors_, r, name); };
  for (int r = 0; r < cursors_->rowCount(); ++r) {
    QWidget *panel = newCursorPanel(cursorList_, field(r, QStringLiteral("NUM")), field(r, QStringLiteral("LAST_LOAD_TIME")),
                                    field(r, QStringLiteral("ELAPSED_TIME")), field(r, QStringLiteral("ROWS_PROCESSED")), field(r, QStringLiteral("SQL")));
    list->insertWidget(list->count() - 1, panel); // before the closing stretch
    cursorPanels_ << panel;
  }
  // Wrap is set first, heights next, and the view then starts at the top.
  wrapCursorTexts();
  layoutCursorPanels();
  cursorArea_->verticalScrollBar()->setValue(0); // the view starts at the first statement
}

// "Row Count" statements fill the visible height; a scroll step is one statement.
void SessionManager::layoutCursorPanels() {
  // Each panel gets a fixed share of the viewport, at least 48 px: a 600 px viewport with 5 rows
  // gives 120, and with 20 rows 30, which is raised to 48. A single scroll step is one panel and a
  // page step is n panels.
  const int n = cursorRows_->value();
  const int h = qMax(48, cursorArea_->viewport()->height() / n);
  for (QWidget *p : std::as_const(cursorPanels_)) p->setFixedHeight(h);
  cursorArea_->verticalScrollBar()->setSingleStep(h);
  cursorArea_->verticalScrollBar()->setPageStep(h * n);
}

// With word wrap only the vertical scroll bar is needed; without it both.
void SessionManager::wrapCursorTexts() {
  // Each panel is reached through the object name "statement" set in newCursorPanel.
  const bool wrap = cursorWrap_->isChecked();
  for (QWidget *p : std::as_const(cursorPanels_))
    if (auto *e = p->findChild<QPlainTextEdit *>(QStringLiteral("statement"))) {
      e->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      e->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
      e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void SessionManager::buildMonitorTab() {
  auto *page = new QWidget(tabs_);
  auto *v = new QVBoxLayout(page);
  Tab &t = *tabState_[3];
  auto *top = new QHBoxLayout;
  monitorScope_ = new QComboBox(page);
  // The item data, true for "All" and false for "Session Only", goes to sqlMonitor as its scope.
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
  // Changing the scope reads again as user-started, so a failure also raises a dialog.
  pollTab(3, [this] { return tabs_->currentIndex() == 3; });
  connect(monitorScope_, &QComboBox::currentIndexChanged, this, [this] { readTab(3, true); });
  // Choosing a row fetches the full text of its statement by HASH_VALUE, bound as :A. This read
  // does not go through runRead, so it ignores the reading flag and a failure leaves the text as
  // it was, with no error line. Each returned row pairs a number from its first column with text
  // from its second, and joinPieces builds the statement from them.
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

// Used by the toolbar, F5 and a finished KILL. Unlike readTab, it tells the user when there is no
// connection.
void SessionManager::refresh() {
  if (!session_ || !session_->isConnected()) {
    QMessageBox::warning(this, tr("세션정보 읽기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return;
  }
  readTab(tabs_->currentIndex(), true);
}

// A tab with a read in flight is skipped, so a polling tick never stacks a second read. The result
// callback receives any exception from work. It clears reading first, so the next tick can read
// again even after a failure.
void SessionManager::runRead(Tab &tab, std::function<void(DriverConnection &)> work, std::function<void()> done, bool userStarted) {
  if (!session_ || tab.reading) return; // a tick while the previous read still runs is skipped
  tab.reading = true;
  Tab *t = &tab;
  // The tab's page index is found by its address in tabState_ and is used for the count label and
  // readFinished.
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
        // A DbException gives a message and a server code. Any other std::exception gives its
        // what() text with code 0.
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
      // readFinished is sent on failure as well as on success, so listeners learn of the end
      // either way.
      Q_EMIT readFinished(index);
      return;
    }
    // The error is hidden before done refills the models, and the count is set after, from the new
    // rows.
    t->error->hide();
    done();
    showCount(index);
    Q_EMIT readFinished(index);
  });
}

// Any model other than the first four counts as Monitor. The grid picks the column captions and
// which columns group their digits.
dba::SessionGrid SessionManager::gridOf(const QStandardItemModel *model) const {
  return model == sessions_ ? dba::SessionGrid::Sessions
         : model == locks_  ? dba::SessionGrid::Locks
         : model == txns_   ? dba::SessionGrid::Transactions
         : model == cursors_ ? dba::SessionGrid::Cursors
                             : dba::SessionGrid::Monitor;
}

// wanted picks and orders the columns to show. A wanted name that the rowset lacks gets index -1
// and an empty column. clear() drops the old items, headers and current cell, so callers that keep
// a selection must note it before calling.
void SessionManager::showRowset(QStandardItemModel *model, const Rowset &rs, const QStringList &wanted) {
  const QStringList cols = wanted.isEmpty() ? rs.columns : wanted;
  model->clear();
  model->setColumnCount(int(cols.size()));
  for (int c = 0; c < cols.size(); ++c) {
    model->setHeaderData(c, Qt::Horizontal, dba::columnCaption(gridOf(model), cols[c]));
    model->setHeaderData(c, Qt::Horizontal, cols[c], FieldRole);
  }
  QList<int> src;
  for (const QString &c : cols) src << int(rs.columns.indexOf(c));
  // whether a field holds numbers: its type as read, else (rows made here) its first value
  for (int c = 0; c < src.size(); ++c) {
    const int i = src[c];
    bool numeric = i >= 0 && i < rs.numeric.size() && rs.numeric[i];
    if (i >= 0 && i >= rs.numeric.size())
      for (const Row &r : rs.rows)
        if (size_t(i) < r.size() && !r[size_t(i)].isNull()) {
          numeric = r[size_t(i)].kind() == Value::Kind::Integer || r[size_t(i)].kind() == Value::Kind::Number;
          break;
        }
    model->setHeaderData(c, Qt::Horizontal, numeric, NumericRole);
  }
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
  QTableView *view = model == sessions_ ? sessionsView_ : model == locks_ ? locksView_ : model == txns_ ? txnsView_ : model == cursors_ ? nullptr : monitorView_;
  if (!view) return;
  for (int c = 0; c < cols.size(); ++c)
    view->setColumnHidden(c, (model == locks_ && cols[c] == QLatin1String("STATUS")) || (model == txns_ && cols[c] == QLatin1String("EL")));
  // a reload leaves no row chosen (without a signal): the statement shown beside belonged to the old rows
  if (model == locks_ || model == txns_) lockSql_->clear();
  view->resizeColumnsToContents();
  // Columns fit their content plus 8 px, capped at 420 px.
  for (int c = 0; c < cols.size(); ++c) view->setColumnWidth(c, qMin(view->columnWidth(c) + 8, 420));
}

// A missing column, or text that toLongLong cannot read as a plain integer, gives 0.
qint64 SessionManager::cell(QStandardItemModel *m, int row, const QString &column) const { return cellText(m, row, column).toLongLong(); }

// Matches on Qt::UserRole, which is FieldRole; a missing column gives an empty string. row indexes
// the model, so proxy rows must be mapped first.
QString SessionManager::cellText(QStandardItemModel *m, int row, const QString &column) const {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == column) return m->index(row, c).data().toString();
  return {};
}

void SessionManager::readTab(int index, bool userStarted) {
  // Without a connection this returns silently: no reading flag, no readFinished.
  if (!session_ || !session_->isConnected()) return;
  const QString link = shellServices() ? shellServices()->dbLinkSuffix() : QString();
  const dba::SessionQueries q(link);
  Tab &tab = *tabState_[size_t(index)];
  switch (index) {
  case 0: {
    auto result = std::make_shared<Rowset>();
    // The fallback runs when the main statement throws a DbException; an error from the fallback
    // goes to runRead's error path.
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
          // SID is the first wanted column, so column 0 identifies the chosen session; -1 means
          // none was chosen. After the reload the row with the same SID becomes current again, in
          // the column that was focused.
          const qint64 keep = sessionsView_->currentIndex().isValid()
                                  ? sessionsProxy_->mapToSource(sessionsView_->currentIndex()).siblingAtColumn(0).data().toLongLong()
                                  : -1;
          const int keepColumn = qMax(0, sessionsView_->currentIndex().column()); // the filter follows the focused column
          showRowset(sessions_, *result,
                     {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                      QStringLiteral("OSUSER"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"), QStringLiteral("STATUS"),
                      QStringLiteral("NAME"), QStringLiteral("LOGON_TIME"), QStringLiteral("LOGICAL_READS"), QStringLiteral("PHYSICAL_READS"),
                      QStringLiteral("BLOCK_CHANGES"), QStringLiteral("PGA_MEMORY"), QStringLiteral("SPID"), QStringLiteral("PROCESS"),
                      QStringLiteral("LOCKWAIT"), QStringLiteral("SERVER"), QStringLiteral("TYPE"), QStringLiteral("MODULE")});
          // Colouring runs on the source model before the selection is restored.
          colourSessions();
          for (int r = 0; r < sessionsProxy_->rowCount(); ++r)
            if (sessionsProxy_->index(r, 0).data().toLongLong() == keep) sessionsView_->setCurrentIndex(sessionsProxy_->index(r, keepColumn));
          // the session whose statement was shown is gone: so is its statement
          if (!sessionsView_->currentIndex().isValid()) sessionSql_->clear();
        },
        userStarted);
    break;
  }
  case 1: {
    // Shared pointers carry the results from the worker to the apply step, since both lambdas
    // capture by value.
    auto locks = std::make_shared<Rowset>(), txns = std::make_shared<Rowset>(), pairs = std::make_shared<Rowset>();
    auto statements = std::make_shared<QMap<qint64, QString>>();
    // Statements for the log are fetched when the box is checked or automatic logging is set, not
    // only when a line is finally written.
    const bool log = logging_->isChecked() || limits_.autoLogLevel > 0;
    runRead(
        tab,
        [=](DriverConnection &c) {
          *locks = fetch(c, q.locks());
          *txns = fetch(c, q.transactions());
          *pairs = fetch(c, q.blockingPairs());
          // Each SID is fetched once, and the statements come back keyed by the first column.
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
          // The transaction row is the one to restore only when it has a current cell and the
          // locks grid does not hold the focus.
          const bool onTxn = txnsView_->currentIndex().isValid() && !locksView_->hasFocus();
          QTableView *chosenView = onTxn ? txnsView_ : locksView_;
          QStandardItemModel *chosenModel = onTxn ? txns_ : locks_;
          const QString chosen = chosenView->currentIndex().isValid() ? rowKey(chosenModel, chosenView->currentIndex().row()) : QString();
          QList<dba::BlockingPair> ps;
          // Each pair row gives two SIDs; markChains turns them into the chain roots and a holder
          // per SID, which colourLocks and blink read.
          for (const Row &r : pairs->rows) ps << dba::BlockingPair{r[0].toInt(), r[1].toInt()};
          chains_ = dba::markChains(ps);
          showRowset(locks_, *locks,
                     {QStringLiteral("SID"), QStringLiteral("SERIAL#"), QStringLiteral("USERNAME"), QStringLiteral("MACHINE"),
                      QStringLiteral("OSUSER"), QStringLiteral("TERMINAL"), QStringLiteral("PROGRAM"), QStringLiteral("DSID"),
                      QStringLiteral("LOCK_TYPE"), QStringLiteral("MODE_HELD"), QStringLiteral("MODE_REQUESTED"), QStringLiteral("SPID"),
                      QStringLiteral("PROCESS"), QStringLiteral("STATUS")});
          // TOTTIME is appended as text made from EL, or from 0 when there is no EL column, so it
          // lies past rs.numeric and counts as a text column.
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
          // The blink timer runs only while transactions are listed.
          if (txns_->rowCount() > 0) blinkTimer_->start();
          else blinkTimer_->stop();
          // If any transaction's level calls for logging, the box is checked here; nothing here
          // unchecks it again.
          bool autoOn = false;
          for (int r = 0; r < txns_->rowCount(); ++r) {
            const bool root = chains_.roots.contains(cell(txns_, r, QStringLiteral("SID")));
            const auto level = dba::transactionLevel(cellText(txns_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED"), root,
                                                     cellText(txns_, r, QStringLiteral("EL")).toDouble(), limits_);
            autoOn = autoOn || dba::switchesLoggingOn(level, limits_);
          }
          if (autoOn) logging_->setChecked(true);
          // A log entry is written only when at least one lock or transaction was read.
          if (logging_->isChecked() && (!locks->rows.empty() || !txns->rows.empty())) writeLockLog(*locks, *txns, *statements);
        },
        userStarted);
    break;
  }
  case 2: {
    // With no session chosen, the fields are cleared and a hint is shown instead of a read. No
    // reading flag is set and readFinished is not sent.
    const QModelIndex cur = sessionsView_->currentIndex();
    if (!cur.isValid()) {
      for (QLineEdit *e : std::as_const(cursorFields_)) e->clear();
      cursorSession_->setText(tr("세션 목록에서 세션을 고르세요."));
      cursorSession_->show();
      return;
    }
    cursorSession_->hide();
    const QModelIndex src = sessionsProxy_->mapToSource(cur);
    const qint64 sid = cell(sessions_, src.row(), QStringLiteral("SID")), serial = cell(sessions_, src.row(), QStringLiteral("SERIAL#"));
    for (auto it = cursorFields_.cbegin(); it != cursorFields_.cend(); ++it) it.value()->setText(cellText(sessions_, src.row(), it.key()));
    auto result = std::make_shared<Rowset>();
    const QString sql = q.openCursors(serverMajor_);
    runRead(
        tab,
        [=](DriverConnection &c) {
          *result = fetch(c, sql, {{QStringLiteral("SID"), Value::integer(sid)}, {QStringLiteral("SERIAL"), Value::integer(serial)}});
        },
        [=, this] {
          // The fields are taken by position: text, four integers, text. The query's column order
          // must match.
          QList<dba::CursorPieceRow> rows;
          for (const Row &r : result->rows)
            rows << dba::CursorPieceRow{text(r[0]), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt(), text(r[5])};
          Rowset out;
          out.columns = {QStringLiteral("NUM"), QStringLiteral("LAST_LOAD_TIME"), QStringLiteral("ELAPSED_TIME"), QStringLiteral("ROWS_PROCESSED"),
                         QStringLiteral("SQL")};
          for (const dba::CursorStatement &s : dba::assembleCursorStatements(rows))
            out.rows.push_back({Value::integer(s.num), Value::text(s.loadTime), Value::integer(s.elapsed), Value::integer(s.rows), Value::text(s.sql)});
          // An empty wanted list keeps out.columns as they are, which are the names
          // showCursorPanels reads.
          showRowset(cursors_, out, {});
          showCursorPanels();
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
          // Each row is coloured by its ELAPSED_TIME; an invalid colour leaves the item's brush
          // unchanged.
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

// The kind comes from four fields of the row. An invalid colour leaves the fresh item's default
// brush, since showRowset creates new items on every read.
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
    // The DSID cell is overwritten with the holder SID from the chains whenever the row's SID has
    // one.
    if (dsidCol >= 0 && chains_.holderOf.contains(sid)) locks_->item(r, dsidCol)->setText(QString::number(chains_.holderOf.value(sid)));
    const bool killed = cellText(locks_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED");
    for (int c = 0; c < locks_->columnCount(); ++c) {
      const dba::RowColors rc =
          dba::lockColors(killed, chains_.roots.contains(sid), locks_->headerData(c, Qt::Horizontal, Qt::UserRole).toString());
      // Brushes are reset to the default when no colour applies, so a row that is no longer a root
      // loses its old colour.
      locks_->item(r, c)->setBackground(rc.bg.isValid() ? QBrush(rc.bg) : QBrush());
      locks_->item(r, c)->setForeground(rc.fg.isValid() ? QBrush(rc.fg) : QBrush());
    }
  }
  // Transaction colours are applied right after the reload instead of waiting for the next tick.
  // This also flips the blink phase.
  blink();
}

void SessionManager::blink() {
  // Each call flips the phase, so on and off alternate from tick to tick.
  blinkOn_ = !blinkOn_;
  QSet<QString> keys;
  for (int r = 0; r < txns_->rowCount(); ++r) {
    const qint64 sid = cell(txns_, r, QStringLiteral("SID"));
    // A transaction is identified by SID, SERIAL# and START_TIME, so a new transaction in the same
    // session counts as a new key for beeping.
    const QString key = QStringLiteral("%1,%2,%3").arg(sid).arg(cell(txns_, r, QStringLiteral("SERIAL#"))).arg(cellText(txns_, r, QStringLiteral("START_TIME")));
    keys.insert(key);
    const bool root = chains_.roots.contains(sid);
    const auto level = dba::transactionLevel(cellText(txns_, r, QStringLiteral("STATUS")) == QLatin1String("KILLED"), root,
                                             cellText(txns_, r, QStringLiteral("EL")).toDouble(), limits_);
    // Only blocking and red levels can beep, and beeps_.shouldBeep decides per key whether this
    // tick beeps.
    if ((level == dba::TxnLevel::Blocking || level == dba::TxnLevel::Red) && beeps_.shouldBeep(key)) QApplication::beep();
    const dba::RowColors rc = dba::transactionColors(level, blinkOn_);
    for (int c = 0; c < txns_->columnCount(); ++c) {
      txns_->item(r, c)->setBackground(rc.bg.isValid() ? QBrush(rc.bg) : QBrush());
      txns_->item(r, c)->setForeground(rc.fg.isValid() ? QBrush(rc.fg) : QBrush());
    }
  }
  // Keys of transactions that are no longer listed are dropped from the beep record.
  beeps_.keepOnly(keys);
}

void SessionManager::showLastStatement(QTableView *view, QPlainTextEdit *editor) {
  const QModelIndex cur = view->currentIndex();
  // This runs on a reload with no current row, or when the chosen row is gone.
  if (!cur.isValid()) {
    // no session chosen (the list was read again): the text of one no longer listed goes
    editor->clear();
    editor->setToolTip(QString());
    return;
  }
  if (!session_) return;
  // Any view other than the sessions and locks grids is taken as the transactions grid.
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
        // The statement is the third column of the first row; a failed read leaves the text as it
        // was.
        editor->setPlainText(result->rows.empty() ? QString() : text(result->rows[0][2]));
      });
}

void SessionManager::writeLockLog(const Rowset &locks, const Rowset &txns, const QMap<qint64, QString> &statements) {
  // Whether the file existed is checked before opening, so the header goes only at the top of a
  // new file.
  const bool fresh = !QFileInfo::exists(logFile_);
  QFile f(logFile_);
  if (!f.open(QIODevice::Append | QIODevice::Text)) {
    // A file that cannot be opened is reported on the locks tab's error line, and nothing is
    // written.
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
  // Sessions reached through a database link are refused.
  if (!link.isEmpty()) {
    QMessageBox::warning(this, tr("세션Kill"), tr("데이터베이스 링크 너머의 세션은 KILL 할 수 없습니다."));
    return;
  }
  QTableView *view = sessionsView_;
  QStandardItemModel *model = sessions_;
  // On the locks tab the locks grid is used if it holds the focus, otherwise the transactions
  // grid.
  if (tabs_->currentIndex() == 1) {
    view = locksView_->hasFocus() ? locksView_ : txnsView_;
    model = view == locksView_ ? locks_ : txns_;
  }
  const QModelIndex cur = view->currentIndex();
  if (!cur.isValid()) return;
  const int row = view == sessionsView_ ? sessionsProxy_->mapToSource(cur).row() : cur.row();
  const qint64 sid = cell(model, row, QStringLiteral("SID"));
  // A SessionQueries built without a link suffix, which matches the refusal of linked sessions
  // above.
  const dba::SessionQueries q;
  Rowset check;
  // run blocks until the check returns. An empty result means the session may not be killed.
  // Otherwise column 1 gives the SERIAL# and column 2 the user name.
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
  // With no statement from kill the method returns without asking.
  if (!statement) return;
  const QString ask = tr("SID             = %1\rSERIAL#      = %2\rUSERNAME = %3을 KILL하시겠습니까 ? ")
                          .arg(sid)
                          .arg(serial)
                          .arg(text(check.rows[0][2])) +
                      QStringLiteral("\n\n") + *statement;
  // The question defaults to No, so only an explicit Yes runs the statement.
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
  // After a KILL the shown tab is read again, as user-started.
  refresh();
}

} // namespace quarn
