// The main window's registries and flows: start-up, connect, select,
// disconnect, reconnect, tool windows, transactions, optimizer mode, DB-link
// tool bar, keep-alive, close rules.
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"

#include "app/MainStatusBar.h"
#include "app/PositionPanel.h"
#include "app/ToolSubWindow.h"
#include "app/ToolWindowFactory.h"
#include "app/core/GridTitleSort.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "app/core/ShellText.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "db/Query.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

namespace quarn {

namespace {
const char *kWindowNameProperty = "quarnWindowName";

// Locks repainting of a widget for the length of a multi-step update.
class UpdatesLock {
public:
  explicit UpdatesLock(QWidget *w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
  ~UpdatesLock() { w_->setUpdatesEnabled(was_); }

private:
  QWidget *w_;
  bool was_;
};
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Quarn"));
  sessionFactory_ = [] { return std::make_unique<OraSessionLink>(); };
  sessions_ = new SessionRegistry(this);
  for (auto &q : helperQueries_)
    q = new Query(this);
  keepAlive_ = new SessionKeepAlive(sessions_, this);

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MdiArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, QColor::fromRgb(colorRefToRgb(0x00B5FFFF)));
  QToolTip::setPalette(tips);

  sessionMenu_ = new QMenu(this);
  sessionMenu_->setObjectName(QStringLiteral("SessionMenu"));
  executeMenu_ = new QMenu(this);
  executeMenu_->setObjectName(QStringLiteral("ExecuteMenu"));

  createActions();
  createMenus();
  createToolBars();
  createStatusBar();

  positionPanel_ = new PositionPanel(mdi_);
  positionPanel_->hide();
  connect(positionPanel_, &PositionPanel::navigate, this, [this](const QString &cmd) {
    if (auto *g = dynamic_cast<IGridCommands *>(lastPositionSource_.data()))
      g->runGridCommand(cmd);
    updatePositionPanel();
  });

  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);
  connect(sessionMenu_, &QMenu::aboutToShow, this, [this] {
    for (QAction *a : sessionMenu_->actions())
      a->setEnabled(a->objectName() != QStringLiteral("M") + sessions_->currentName());
  });
  connect(executeMenu_, &QMenu::aboutToShow, this, [this] {
    const auto *sel = windows_.selected();
    for (QAction *a : executeMenu_->actions())
      a->setEnabled(!sel || a->objectName() != sel->name);
  });
  connect(keepAlive_, &SessionKeepAlive::pingFailed, this, [this](const QString &name, const QString &msg) {
    // One box per failure, not one every interval for the same dead session.
    if (pingFailures_.value(name) == msg)
      return;
    pingFailures_.insert(name, msg);
    prompter_->error(this, QStringLiteral("Connect Polling"), name + QStringLiteral("\n") + msg);
  });
  connect(qApp, &QApplication::focusChanged, this, [this] { updateCommandStates(); });
  // One application-wide filter sees the tool windows' close and wheel
  // events, the tool window area's resizes and the DB-link combo's focus.
  qApp->installEventFilter(this);

  rebuildSessionMenu();
  rebuildExecuteMenu();
  updateWindowButton();
  showSessionState();
  showEditButtons(true);
  updateCommandStates();
  setShellServicesSlot(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  if (shellServicesSlot() == this)
    shellServicesSlot() = nullptr;
  closing_ = true;
  // Tool windows go first: they hold their sessions. Their destruction must
  // not call back into this half-destroyed window.
  const auto subs = mdi_->findChildren<QMdiSubWindow *>();
  for (QMdiSubWindow *w : subs)
    disconnect(w, nullptr, this, nullptr);
  for (QMdiSubWindow *w : subs)
    delete w;
  for (Query *q : helperQueries_) {
    q->close();
    q->setSession(nullptr);
  }
}

void MainWindow::setShellServicesSlot(IShellServices *s) { shellServicesSlot() = s; }

QString MainWindow::currentSessionName() const { return sessions_->currentName(); }

Query *MainWindow::helperQuery(HelperQuery which) { return helperQueries_[int(which)]; }

SessionLink *MainWindow::session(const QString &sessionName) {
  auto *e = sessions_->find(sessionName);
  return e ? e->link.get() : nullptr;
}

// ---------------------------------------------------------------- start-up

void MainWindow::setSettingsStore(Settings *s) {
  if (storeConnection_)
    disconnect(storeConnection_);
  store_ = s;
  storeConnection_ = connect(store_, &Settings::changed, this, [this] { loadSettings(); });
}

Settings &MainWindow::settingsStore() {
  if (!store_)
    setSettingsStore(&Settings::instance());
  return *store_;
}

void MainWindow::loadSettings() {
  Settings &s = settingsStore();
  settings_.load(s);
  languageValue_ = s.languageValue();
  setKeepAliveMinutes(settings_.connectPollingTime);
  panels_[3]->setText(settings_.cacheUpdateMode ? QStringLiteral("CachedUpdate") : QStringLiteral("DirectUpdate"));
  if (themeApplied_ != settings_.theme && shownOnce_) {
    themeApplied_ = settings_.theme;
    applyTheme(settings_.theme);
  }
  const FontSetting current = fromQFont(font(), palette().color(QPalette::WindowText));
  const FontSetting fs = s.font(FontRole::Screen, current);
  if (!(fs == current))
    applyScreenFont(toQFont(fs), fontColor(fs), false);
}

void MainWindow::firstShow() {
  loadSettings();
  showEditButtons(true);
  if (settings_.dbLink)
    dbLinkButton_->setChecked(true);
  if (!settings_.windowState) {
    showNormal();
    resize(1000, 700);
  }
}

void MainWindow::firstPaint() {
  if (startupConnect_ && startupPrompt_) {
    ConnectPrompt *dialog = connectPrompt_;
    connectPrompt_ = startupPrompt_;
    startupPrompt_ = nullptr;
    const bool ok = connectSession();
    connectPrompt_ = dialog;
    if (ok)
      dialog->startupDoneElsewhere();
    // The chosen database could not be opened: offer the dialog instead.
    if (!ok && (settings_.databaseConnectWindows || settings_.databaseAutoConnect))
      connectSession();
  } else if (startupConnect_ && (settings_.databaseConnectWindows || settings_.databaseAutoConnect)) {
    connectSession();
  }
  settingsStore().ensureLanguageValue();
  Q_EMIT startupFinished();
}

void MainWindow::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    firstShow();
  }
}

void MainWindow::paintEvent(QPaintEvent *e) {
  QMainWindow::paintEvent(e);
  if (!paintedOnce_) {
    paintedOnce_ = true;
    Q_EMIT firstPainted();
    // After the paint, so the window is on screen before a dialog opens.
    QTimer::singleShot(0, this, &MainWindow::firstPaint);
  }
}

void MainWindow::setKeepAliveMinutes(int minutes) {
  settings_.connectPollingTime = minutes;
  keepAlive_->setMinutes(minutes);
}

// ---------------------------------------------------------------- sessions

void MainWindow::showDbError(const QString &title, const std::exception &e) {
  QString text;
  if (auto *db = dynamic_cast<const DbException *>(&e))
    text = db->message();
  else
    text = QString::fromUtf8(e.what());
  prompter_->error(this, title, text);
}

bool MainWindow::connectSession() {
  if (sessions_->limitReached()) {
    prompter_->error(this, tr("연결하기"),
                     tr("한 번 실행에서 열 수 있는 세션 899개를 모두 사용했습니다.\r"
                        "새 세션을 연결하려면 프로그램을 다시 시작하세요."));
    return false;
  }
  QString previous = sessions_->currentName();
  QString name = sessions_->beginAttempt();
  std::unique_ptr<SessionLink> link = sessionFactory_();
  QString description;
  bool ok = false;
  try {
    ok = connectPrompt_->connectSession(this, name, *link, &description) && link->isConnected();
  } catch (const std::exception &e) {
    showDbError(tr("연결하기"), e);
    ok = false;
  }
  if (!ok) {
    link.reset();
    sessions_->failAttempt();
    if (!sessions_->isEmpty() && !previous.isEmpty())
      selectSession(previous);
    return false;
  }
  sessions_->add(name, std::move(link), description);
  rebuildSessionMenu();
  selectSession(name);
  if (settings_.sessionAutoOpen)
    if (auto kind = toolKindFromAutoOpen(settings_.autoOpen))
      openToolWindow(*kind);
  return true;
}

void MainWindow::rebuildSessionMenu() {
  sessionMenu_->clear();
  QAction *tmpl = sessionMenu_->addAction(QStringLiteral("No Connecting "));
  tmpl->setObjectName(QStringLiteral("MS100"));
  tmpl->setToolTip(QStringLiteral("S100"));
  tmpl->setVisible(false);
  for (const auto &e : sessions_->entries()) {
    QAction *a = sessionMenu_->addAction(connectionIcon(true), e->caption);
    a->setObjectName(e->menuName());
    a->setToolTip(e->hint);
    a->setStatusTip(e->statusText());
    QString name = e->name;
    connect(a, &QAction::triggered, this, [this, name] { selectSession(name, true); });
  }
}

bool MainWindow::selectSession(const QString &sessionName, bool fromPopup) {
  if (!sessions_->select(sessionName))
    return false;
  auto *e = sessions_->current();
  Session *ora = e && e->link ? e->link->oraSession() : nullptr;
  for (Query *q : helperQueries_) {
    q->close();
    q->setSession(ora);
  }
  dbLink_.reset(e && e->link ? e->link->userName() : QString());
  if (dbLinkCombo_) {
    dbLinkUpdating_ = true;
    dbLinkCombo_->clear();
    dbLinkCombo_->addItem(DbLinkChoice::myDatabase());
    dbLinkCombo_->setCurrentIndex(0);
    dbLinkUpdating_ = false;
    if (dbLinkBar_->isVisible())
      readDbLinks();
  }
  showSessionState();
  if (fromPopup) {
    int i = windows_.lastOfSession(sessionName);
    if (i >= 0)
      selectWindow(windows_.entries()[size_t(i)].name);
  }
  return true;
}

void MainWindow::showSessionState() {
  auto *e = sessions_->current();
  bool any = !sessions_->isEmpty();
  if (e) {
    sessionButton_->setText(e->buttonCaption());
    sessionButton_->setToolTip(e->buttonHint());
    panels_[1]->setText(e->statusText());
  } else {
    sessionButton_->setText(QStringLiteral("No Connecting "));
    sessionButton_->setToolTip(QStringLiteral("S100"));
    panels_[1]->setText(QStringLiteral("Disconnected"));
  }
  status_->setConnected(any);
  updateTransactionButtons();
  updateSessionButtons();
  updateCommandStates();
  sessionBar_->adjustSize();
  windowBar_->adjustSize();
}

void MainWindow::updateTransactionButtons() {
  QAction *start = action(QStringLiteral("StartTransaction"));
  QAction *commit = action(QStringLiteral("Commit"));
  QAction *rollback = action(QStringLiteral("Rollback"));
  panels_[2]->setText(sessions_->commitModeText());
  auto *e = sessions_->current();
  if (sessions_->isEmpty() || !e || !e->link) {
    start->setEnabled(true);
    commit->setEnabled(true);
    rollback->setEnabled(true);
  } else if (e->link->autoCommit() && !e->link->inTransaction()) {
    start->setEnabled(false);
    commit->setEnabled(false);
    rollback->setEnabled(false);
  } else {
    bool inTx = e->link->inTransaction();
    start->setEnabled(!inTx || !e->link->autoCommit());
    commit->setEnabled(true);
    rollback->setEnabled(true);
  }
}

void MainWindow::updateSessionButtons() {
  bool any = !sessions_->isEmpty();
  sessionButton_->setEnabled(any);
  disconnectButton_->setEnabled(any);
}

bool MainWindow::refuseWhileFetching(const QStringList &windowNames) {
  for (const QString &n : windowNames) {
    IToolWindow *t = toolInterface(n);
    if (t && t->isFetchingAll()) {
      prompter_->inform(this, QStringLiteral("Quarn"), fetchingMessage(n));
      return true;
    }
  }
  return false;
}

QString MainWindow::fetchingMessage(const QString &windowName) const {
  auto kind = toolKindFromWindowName(windowName);
  if (kind == ToolKind::TableManager)
    return tr("TableManager에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!");
  return tr("SQL Script에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!");
}

IToolWindow *MainWindow::toolInterface(const QString &windowName) const {
  return dynamic_cast<IToolWindow *>(toolWindow(windowName));
}

bool MainWindow::endSession(SessionRegistry::Entry &e, bool askTransaction) {
  if (!e.link)
    return true;
  try {
    if (e.link->isConnected() && e.link->inTransaction()) {
      EndTransaction how = endTransactionFor(settings_.noCommitModeTransition);
      if (how == EndTransaction::Ask && askTransaction)
        how = prompter_->ask(this, QStringLiteral("Quarn"),
                             e.caption + tr(" 트랜젝션을 Commit 하시겠습니까 ? "))
                  ? EndTransaction::Commit
                  : EndTransaction::Rollback;
      if (how == EndTransaction::Commit)
        e.link->commit();
      else
        e.link->rollback();
    }
  } catch (const std::exception &ex) {
    // Uncommitted work is not thrown away behind the user's back: the
    // session stays open and the caller stops.
    showDbError(QStringLiteral("Commit"), ex);
    return false;
  }
  try {
    e.link->close();
  } catch (const std::exception &) {
    // A connection that is already gone cannot be closed more cleanly.
  }
  return true;
}

void MainWindow::unbindHelperQueries(SessionRegistry::Entry *e) {
  Session *ora = e && e->link ? e->link->oraSession() : nullptr;
  for (Query *q : helperQueries_)
    if (ora && q->session() == ora) {
      q->close();
      q->setSession(nullptr);
    }
}

void MainWindow::closeWindowsOfSession(const QString &sessionName) {
  for (const QString &n : windows_.windowsOfSession(sessionName)) {
    if (QMdiSubWindow *w = subWindow(n)) {
      forceClose_ = true;
      w->close();
      forceClose_ = false;
      delete w;
    }
  }
}

bool MainWindow::disconnectSession() {
  auto *e = sessions_->current();
  if (sessions_->isEmpty() || !e)
    return false;
  QString name = e->name;
  if (refuseWhileFetching(windows_.windowsOfSession(name)))
    return false;
  closing_ = true;
  QString caption = sessionButton_->text().section(QStringLiteral("▼"), 0, 0);
  QString question = QLatin1Char('<') + caption + tr("> 세션을 닫으시겠습니까 ?");
  if (!prompter_->ask(this, QStringLiteral("Disconnect"), question) ||
      !prompter_->ask(this, QStringLiteral("Disconnect"), question)) {
    closing_ = false;
    return false;
  }
  if (!endSession(*e, true)) {
    closing_ = false;
    return false;
  }
  {
    UpdatesLock lock(this);
    closeWindowsOfSession(name);
    unbindHelperQueries(e);
    sessions_->remove(name);
    pingFailures_.remove(name);
    rebuildSessionMenu();
  }
  closing_ = false;
  QString next = sessions_->currentName();
  if (!next.isEmpty())
    selectSession(next);
  else
    showSessionState();
  onSubWindowActivated(mdi_->activeSubWindow());
  status_->update();
  return true;
}

bool MainWindow::reconnectSession() {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return false;
  try {
    e->link->reconnect();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("ReConnect"), ex);
    return false;
  }
  pingFailures_.remove(e->name);
  for (const QString &n : windows_.windowsOfSession(e->name))
    if (IToolWindow *t = toolInterface(n))
      t->sessionReconnected();
  updateTransactionButtons();
  return true;
}

bool MainWindow::startTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->startTransaction();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Start Transaction"), ex);
    return false;
  }
  action(QStringLiteral("StartTransaction"))->setEnabled(false);
  action(QStringLiteral("Rollback"))->setEnabled(true);
  action(QStringLiteral("Commit"))->setEnabled(true);
  return true;
}

bool MainWindow::commitTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->commit();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Commit"), ex);
    return false;
  }
  updateTransactionButtons();
  action(QStringLiteral("StartTransaction"))->setEnabled(!e->link->autoCommit());
  return true;
}

bool MainWindow::rollbackTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->rollback();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Rollback"), ex);
    return false;
  }
  updateTransactionButtons();
  action(QStringLiteral("StartTransaction"))->setEnabled(!e->link->autoCommit());
  return true;
}

bool MainWindow::setOptimizerMode(OptimizerMode mode) {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->setOptimizerMode(mode);
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Optimizer Mode"), ex);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- tool windows

QMdiSubWindow *MainWindow::subWindow(const QString &windowName) const {
  return subWindows_.value(windowName).data();
}

QWidget *MainWindow::toolWindow(const QString &windowName) const {
  QMdiSubWindow *w = subWindow(windowName);
  return w ? w->widget() : nullptr;
}

QWidget *MainWindow::openToolWindow(ToolKind kind) {
  const auto &info = toolKindInfo(kind);
  auto *e = sessions_->current();
  if (!info.programWide && !e)
    return nullptr;
  if (kind == ToolKind::SQLPlus) {
    if (!e || !e->link || e->link->direct()) {
      prompter_->error(this, QStringLiteral("SQL*Net Error"), tr("SQL*Net 으로 접속하지 않았습니다."));
      return nullptr;
    }
  }
  QString name = toolWindowName(kind, e ? e->name : QString());
  if (windows_.contains(name)) {
    selectWindow(name);
    return toolWindow(name);
  }
  UpdatesLock lock(this);
  ToolWindowContext ctx;
  ctx.kind = kind;
  ctx.windowName = name;
  ctx.sessionName = e ? e->name : QString();
  ctx.sessionText = e ? e->displayText() : QString();
  ctx.session = e ? e->link.get() : nullptr;
  ctx.oraSession = ctx.session ? ctx.session->oraSession() : nullptr;
  QWidget *w = ToolWindowFactory::create(ctx, nullptr);
  if (!w)
    return nullptr;
  w->setObjectName(name);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setFont(font());
  QString caption = w->windowTitle();
  if (caption.isEmpty())
    caption = info.programWide ? QString::fromLatin1(info.title)
                               : ctx.sessionText + QStringLiteral(" - ") + QString::fromLatin1(info.title);
  auto *sub = new ToolSubWindow;
  sub->setObjectName(name);
  sub->setProperty(kWindowNameProperty, name);
  sub->setWidget(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(caption);
  sub->setWindowIcon(kindIcon(info.icon));
  mdi_->addSubWindow(sub);
  subWindows_.insert(name, sub);
  connect(sub, &ToolSubWindow::closed, this, [this, name, sub] { onToolWindowDestroyed(name, sub); });
  connect(sub, &QObject::destroyed, this, [this, name, sub] { onToolWindowDestroyed(name, sub); });
  connect(w, &QWidget::windowTitleChanged, this, [this, name, sub](const QString &t) {
    if (!t.isEmpty()) {
      sub->setWindowTitle(t);
      windows_.setCaption(name, t);
      rebuildExecuteMenu();
      updateWindowButton();
    }
  });
  // The settings dialog opens at the top left of the client area, a little smaller than it.
  QRect area = mdi_->viewport()->rect();
  sub->setGeometry(0, 0, qMax(300, area.width() - 4), qMax(200, area.height() - 51));
  windows_.add(name, caption, info.icon);
  rebuildExecuteMenu();
  selectWindow(name);
  return w;
}

bool MainWindow::selectWindow(const QString &windowName, bool fromPopup) {
  QMdiSubWindow *sub = subWindow(windowName);
  if (!sub || !windows_.select(windowName))
    return false;
  updateWindowButton();
  if (settings_.windowStateChild)
    sub->showMaximized();
  else
    sub->show();
  mdi_->setActiveSubWindow(sub);
  if (fromPopup) {
    QString session = sessionOfWindowName(windowName);
    if (!session.isEmpty() && session != sessions_->currentName())
      selectSession(session);
  }
  return true;
}

void MainWindow::rebuildExecuteMenu() {
  executeMenu_->clear();
  QAction *tmpl = executeMenu_->addAction(WindowRegistry::templateCaption());
  tmpl->setObjectName(QStringLiteral("ExecuteTemplate"));
  tmpl->setVisible(false);
  for (const auto &e : windows_.entries()) {
    QAction *a = executeMenu_->addAction(kindIcon(e.icon), e.caption);
    a->setObjectName(e.name);
    a->setToolTip(e.name);
    QString name = e.name;
    connect(a, &QAction::triggered, this, [this, name] { selectWindow(name, true); });
  }
}

void MainWindow::updateWindowButton() {
  const auto *sel = windows_.selected();
  windowButton_->setText(windows_.buttonCaption());
  windowButton_->setToolTip(windows_.buttonHint());
  windowButton_->setIcon(kindIcon(sel ? sel->icon : 0));
  bool any = !windows_.isEmpty();
  windowButton_->setEnabled(any);
  closeButton_->setEnabled(any);
  windowBar_->adjustSize();
}

void MainWindow::onSubWindowActivated(QMdiSubWindow *w) {
  if (closing_)
    return;
  if (windows_.isEmpty() || !w) {
    if (windows_.isEmpty()) {
      positionPanel_->hide();
      updateWindowButton();
    }
    updateCommandStates();
    return;
  }
  QString name = w->property(kWindowNameProperty).toString();
  if (windows_.select(name))
    updateWindowButton();
  positionPanel_->show();
  positionPanel_->raise();
  updatePositionPanel();
  updateCommandStates();
}

void MainWindow::onToolWindowDestroyed(const QString &name, QObject *sub) {
  // A window of the same name may have been opened again since this one closed.
  QMdiSubWindow *current = subWindows_.value(name).data();
  if (current && current != sub)
    return;
  subWindows_.remove(name);
  if (!windows_.contains(name))
    return;
  if (wheelTarget_ && !wheelTarget_->parent())
    wheelTarget_.clear();
  windows_.remove(name);
  rebuildExecuteMenu();
  updateWindowButton();
  if (const auto *sel = windows_.selected()) {
    if (!closing_)
      selectWindow(sel->name);
  } else {
    positionPanel_->hide();
  }
}

bool MainWindow::closeActiveToolWindow() {
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  if (!sub) {
    if (const auto *sel = windows_.selected())
      sub = subWindow(sel->name);
  }
  if (!sub)
    return false;
  return sub->close();
}

// ---------------------------------------------------------------- DB-link tool bar

void MainWindow::setDbLinkBarShown(bool shown) {
  if (dbLinkButton_->isChecked() != shown) {
    dbLinkButton_->setChecked(shown);   // re-enters through toggled
    return;
  }
  dbLinkBar_->setVisible(shown);
  if (shown) {
    readDbLinks();
    return;
  }
  if (dbLinkCombo_->currentText() != DbLinkChoice::myDatabase()) {
    dbLinkUpdating_ = true;
    dbLinkCombo_->setCurrentIndex(0);
    dbLinkCombo_->setEditText(DbLinkChoice::myDatabase());
    dbLinkUpdating_ = false;
    chooseDbLink(DbLinkChoice::myDatabase());
  }
}

void MainWindow::readDbLinks() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return;
  std::vector<DbLinkRow> rows;
  try {
    SelectResult r = e->link->select(QStringLiteral("SELECT * FROM ALL_DB_LINKS"));
    for (size_t i = 0; i < r.rows.size(); ++i)
      rows.push_back({r.text(i, QStringLiteral("DB_LINK")), r.text(i, QStringLiteral("USERNAME")),
                      r.text(i, QStringLiteral("HOST"))});
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("DB-Link"), ex);
  }
  dbLink_.setRows(std::move(rows));
  dbLinkUpdating_ = true;
  dbLinkCombo_->clear();
  dbLinkCombo_->addItems(dbLink_.items());
  dbLinkCombo_->setCurrentIndex(0);
  dbLinkUpdating_ = false;
  dbLink_.enter(dbLinkCombo_->currentText());
}

void MainWindow::applyDbLinkChoice(const DbLinkChoice::Outcome &o) {
  dbLinkUpdating_ = true;
  int i = dbLinkCombo_->findText(o.text);
  if (i >= 0)
    dbLinkCombo_->setCurrentIndex(i);
  dbLinkCombo_->setEditText(o.text);
  dbLinkUpdating_ = false;
  reloadActiveForDbLink();
}

void MainWindow::chooseDbLink(const QString &text) {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return;
  applyDbLinkChoice(dbLink_.choose(text, e->link->userName()));
}

void MainWindow::dbLinkCloseUp(const QString &text) {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return;
  if (auto o = dbLink_.closeUp(text, e->link->userName()))
    applyDbLinkChoice(*o);
}

void MainWindow::reloadActiveForDbLink() {
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  auto *t = sub ? dynamic_cast<IToolWindow *>(sub->widget()) : nullptr;
  if (!t)
    return;
  BusyScope busy(&busy_, tr("조회중..."));
  t->dbLinkChanged(dbLink_.suffix(), dbLink_.user());
}

// ---------------------------------------------------------------- events

bool MainWindow::eventFilter(QObject *watched, QEvent *e) {
  switch (e->type()) {
  case QEvent::Close:
    if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
      QString name = sub->property(kWindowNameProperty).toString();
      if (!forceClose_ && !name.isEmpty() && windows_.contains(name)) {
        if (refuseWhileFetching({name})) {
          e->ignore();
          return true;
        }
        if (settings_.windowStateChildEnd) {
          QString caption = windowButton_->text().section(QStringLiteral("▼"), 0, 0);
          if (!prompter_->ask(this, QStringLiteral("Quarn"),
                              QStringLiteral(" <") + caption + tr("> 창을 닫으시겠습니까 ?  \r"))) {
            e->ignore();
            return true;
          }
        }
      }
    }
    break;
  case QEvent::Resize:
    if (watched == mdi_)
      updatePositionPanel();
    else if (watched == dbLinkBar_)
      dbLinkCombo_->setFixedWidth(qMax(160, dbLinkBar_->width() - 52));
    break;
  case QEvent::FocusIn:
    if (watched == dbLinkCombo_ || (dbLinkCombo_ && watched == static_cast<QObject *>(dbLinkCombo_->lineEdit())))
      dbLink_.enter(dbLinkCombo_->currentText());
    break;
  case QEvent::Wheel: {
    // Wheel paging: a tool window whose grid last reported its position
    // takes the wheel for that grid, moving MouseLine records per step.
    auto *w = qobject_cast<QWidget *>(watched);
    auto *target = qobject_cast<QWidget *>(wheelTarget_.data());
    auto *grid = dynamic_cast<IGridCommands *>(wheelTarget_.data());
    if (!w || !target || !grid)
      break;
    QMdiSubWindow *sub = nullptr;
    for (QWidget *p = w; p; p = p->parentWidget())
      if ((sub = qobject_cast<QMdiSubWindow *>(p)))
        break;
    if (!sub || !subWindows_.contains(sub->property(kWindowNameProperty).toString()) ||
        !sub->isAncestorOf(target))
      break;
    if (grid->isDataOpen()) {
      int step = wheelRecordStep(static_cast<QWheelEvent *>(e)->angleDelta().y(), settings_.mouseLine);
      if (step)
        grid->moveRecords(step);
      positionChanged(wheelTarget_);
    }
    return true;
  }
  default:
    break;
  }
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::closeEvent(QCloseEvent *e) {
  closing_ = true;
  if (refuseWhileFetching(windows_.windowsOfSession(QString()) + [this] {
        QStringList all;
        for (const auto &w : windows_.entries())
          all << w.name;
        return all;
      }())) {
    closing_ = false;
    e->ignore();
    return;
  }
  if (settings_.windowStateEnd &&
      !prompter_->ask(this, QStringLiteral("Quarn"), tr("        Quarn을 종료하시겠습니까 ?          \r"))) {
    closing_ = false;
    e->ignore();
    return;
  }
  forceClose_ = true;
  for (const auto &w : std::vector<WindowRegistry::Entry>(windows_.entries()))
    if (QMdiSubWindow *sub = subWindow(w.name)) {
      sub->close();
      delete sub;
    }
  forceClose_ = false;
  QStringList names;
  for (const auto &s : sessions_->entries())
    names << s->name;
  for (const QString &n : names) {
    auto *s = sessions_->find(n);
    if (!s)
      continue;
    unbindHelperQueries(s);
    if (!endSession(*s, true)) {
      closing_ = false;
      rebuildSessionMenu();
      if (!sessions_->currentName().isEmpty())
        selectSession(sessions_->currentName());
      else
        showSessionState();
      e->ignore();
      return;
    }
    sessions_->remove(n);
  }
  rebuildSessionMenu();
  keepAlive_->setMinutes(0);
  e->accept();
  // Modeless helpers (find window, executing display) must not keep the
  // program alive after its main window is gone.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && !w->parentWidget())
      w->close();
}

} // namespace quarn
