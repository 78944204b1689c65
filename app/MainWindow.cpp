// The main window's frame: construction, start-up (settings, the start-up
// connection), and the events it watches (tool window closes, wheel paging,
// closing the program). Sessions are in MainWindowSessions.cpp, tool windows
// in MainWindowToolWindows.cpp, the DB-link tool bar in MainWindowDbLinks.cpp,
// actions, menus and command routing in MainWindowShell.cpp.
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
  installTableCommands();
  installHelpCommands();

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
    const bool ok = connectSession(AfterConnect::SqlExample);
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
