#pragma once
// The program's main window: a multiple-document frame that owns the open
// database sessions (S101, S102 ...), the current session, the tool windows
// (at most one per kind and session), the DB-link context, and the menus,
// tool bars, status bar and shared services every tool window uses.

#include "app/ConnectPrompt.h"
#include "app/Prompter.h"
#include "app/core/BusyState.h"
#include "app/core/DbLinkChoice.h"
#include "app/core/MainSettings.h"
#include "app/core/SessionKeepAlive.h"
#include "app/core/SessionRegistry.h"
#include "app/core/ShellApi.h"
#include "app/core/ToolWindowKind.h"
#include "app/core/WindowRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class QPrinter;

namespace quarn {

class MainStatusBar;
class Settings;
class PositionPanel;

using SessionFactory = std::function<std::unique_ptr<SessionLink>()>;

class MainWindow : public QMainWindow, public IShellServices {
  Q_OBJECT
public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  // Seams. Defaults: driver sessions, the embedded sample connection,
  // message boxes, no start-up connection in tests (setStartupConnect).
  void setSessionFactory(SessionFactory f) { sessionFactory_ = std::move(f); }
  void setConnectPrompt(ConnectPrompt *p) { connectPrompt_ = p; }
  void setPrompter(Prompter *p) { prompter_ = p; }
  void setStartupConnect(bool on) { startupConnect_ = on; }
  // The start-up connection goes through this prompt instead of the connect
  // dialog (the command line's "--connect sample"); the dialog stays on the
  // connect command. Only the first connection of the run uses it. A session
  // it opens gets a SQL window with an example query and the keyboard focus
  // in its editor; AutoOpen applies to the connections the dialog makes.
  void setStartupPrompt(ConnectPrompt *p) { startupPrompt_ = p; }
  // Opens the settings dialog (status bar double-click, ENV, GridOption);
  // until set, those actions stay disabled.
  void setSettingsDialog(std::function<void(QWidget *, const QString &page)> f);
  // Gives a command of the menus its handler and enables it ("PrintPage",
  // "Contents", "ChangePWD", "TableExport", "SpecialChars" ...). Commands
  // without a handler stay visible and greyed.
  void setCommandHandler(const QString &actionName, std::function<void()> handler);

  // The settings object read and written (default Settings::instance()).
  void setSettingsStore(Settings *s);
  Settings &settingsStore();
  // Reads the settings (also done on the first showing and on every change).
  void loadSettings();
  const MainSettings &settings() const { return settings_; }
  MainSettings &mutableSettings() { return settings_; }

  // Registry commands, as the actions run them. Each returns whether it did its work.
  bool connectSession();
  bool disconnectSession();
  bool reconnectSession();
  bool selectSession(const QString &sessionName, bool fromPopup = false);
  // example: the window shows a first example (the start-up SQL window).
  QWidget *openToolWindow(ToolKind kind, bool example = false);
  bool selectWindow(const QString &windowName, bool fromPopup = false);
  bool closeActiveToolWindow();
  bool startTransaction();
  bool commitTransaction();
  bool rollbackTransaction();
  bool setOptimizerMode(OptimizerMode mode);

  // DB-link tool bar.
  void setDbLinkBarShown(bool shown);
  void readDbLinks();                              // the list from ALL_DB_LINKS
  void chooseDbLink(const QString &text);          // item chosen
  void dbLinkCloseUp(const QString &text);         // drop-down closed on text
  DbLinkChoice &dbLinkChoice() { return dbLink_; }
  QComboBox *dbLinkCombo() const { return dbLinkCombo_; }

  SessionRegistry &sessions() { return *sessions_; }
  WindowRegistry &windows() { return windows_; }
  SessionKeepAlive &keepAlive() { return *keepAlive_; }
  QMdiArea *mdiArea() const { return mdi_; }
  QMdiSubWindow *subWindow(const QString &windowName) const;
  QWidget *toolWindow(const QString &windowName) const;
  QAction *action(const QString &name) const;
  QMenu *sessionMenu() const { return sessionMenu_; }
  QMenu *executeMenu() const { return executeMenu_; }
  QToolButton *sessionButton() const { return sessionButton_; }
  QToolButton *windowButton() const { return windowButton_; }
  QString statusPanelText(int panel) const;
  bool isClosing() const { return closing_; }
  bool editButtonsShown() const { return editButtonsShown_; }
  QString currentSessionName() const override;

  // IShellServices
  BusyState *busy() override { return &busy_; }
  void editorFocused(QObject *editor) override;
  void gridFocused(QObject *grid) override;
  void positionChanged(QObject *source) override;
  SessionLink *session(const QString &sessionName) override;
  QString dbLinkSuffix() const override { return dbLink_.suffix(); }
  QString dbLinkUser() const override { return dbLink_.user(); }
  int mouseLine() const override { return settings_.mouseLine; }
  GridColors gridColors() const override { return settings_.grid; }
  Query *helperQuery(HelperQuery which) override;
  QString lastSortExpression() const override { return lastSort_; }
  void setLastSortExpression(const QString &e) override { lastSort_ = e; }

  // The printer chosen with Printset, shared by every print command.
  QPrinter *printer();
  void setKeepAliveMinutes(int minutes);
  static void setShellServicesSlot(IShellServices *s);
  void applyTheme(int theme);
  void applyScreenFont(const QFont &font, const QColor &color, bool save = true);

Q_SIGNALS:
  void firstPainted();
  // The start-up connection is done (whether or not a session opened).
  void startupFinished();

protected:
  void showEvent(QShowEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool event(QEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;
  QMenu *createPopupMenu() override;

private:
  // The property naming the tool window a sub-window frames.
  static constexpr const char *kWindowNameProperty = "quarnWindowName";

  // construction (MainWindowShell.cpp)
  void createActions();
  void createMenus();
  void createToolBars();
  void createStatusBar();
  void installTableCommands();   // table export, table definition document
  void installHelpCommands();    // program help contents, special characters
  QAction *addAction(const QString &name, const QString &text, const QString &hint = {},
                     const QKeySequence &shortcut = {});
  void wireShellActions();
  void showEditButtons(bool editor);
  void updateCommandStates();
  void routeEditorCommand(const QString &name);
  void routeGridCommand(const QString &name);
  void routeFallbackKey(const QString &name);
  void updatePositionPanel();
  void refreshLanguageChecks();
  void chooseScreenFont();
  void chooseScreenFontColor();
  void showAbout();

  // What a new session opens: the AutoOpen window of the settings, or the
  // SQL window with its example (the start straight onto a database).
  enum class AfterConnect { AutoOpen, SqlExample };
  bool connectSession(AfterConnect then);

  // start-up (MainWindow.cpp)
  void firstShow();
  void firstPaint();
  // sessions (MainWindowSessions.cpp), tool windows (MainWindowToolWindows.cpp),
  // DB-link tool bar (MainWindowDbLinks.cpp)
  void rebuildSessionMenu();
  void rebuildExecuteMenu();
  void showSessionState();
  void updateTransactionButtons();
  void updateSessionButtons();
  void updateWindowButton();
  void onSubWindowActivated(QMdiSubWindow *w);
  void onToolWindowDestroyed(const QString &name, QObject *sub);
  bool refuseWhileFetching(const QStringList &windowNames);
  bool endSession(SessionRegistry::Entry &e, bool askTransaction);
  void closeWindowsOfSession(const QString &sessionName);
  void unbindHelperQueries(SessionRegistry::Entry *e);
  void applyDbLinkChoice(const DbLinkChoice::Outcome &o);
  void reloadActiveForDbLink();
  IToolWindow *toolInterface(const QString &windowName) const;
  QString fetchingMessage(const QString &windowName) const;
  void showDbError(const QString &title, const std::exception &e);

  SessionFactory sessionFactory_;
  EmbeddedSampleConnect defaultConnect_;
  ConnectPrompt *connectPrompt_ = &defaultConnect_;
  ConnectPrompt *startupPrompt_ = nullptr;
  Prompter defaultPrompter_;
  Prompter *prompter_ = &defaultPrompter_;
  std::function<void(QWidget *, const QString &)> settingsDialog_;
  QHash<QString, std::function<void()>> handlers_;
  std::unique_ptr<QPrinter> printer_;

  SessionRegistry *sessions_;
  WindowRegistry windows_;
  SessionKeepAlive *keepAlive_;
  DbLinkChoice dbLink_;
  BusyState busy_;
  Settings *store_ = nullptr;
  QMetaObject::Connection storeConnection_;
  MainSettings settings_;
  QString languageValue_;
  QString lastSort_;
  Query *helperQueries_[4] = {};
  QHash<QString, QPointer<QMdiSubWindow>> subWindows_;
  QHash<QString, QString> pingFailures_;

  QMdiArea *mdi_ = nullptr;
  QHash<QString, QAction *> actions_;
  QStringList editorActionNames_, gridActionNames_;
  QMenu *sessionMenu_ = nullptr;
  QMenu *executeMenu_ = nullptr;
  QMenu *optimizerMenu_ = nullptr;
  QMenu *languageMenu_ = nullptr;
  QActionGroup *optimizerGroup_ = nullptr;
  QActionGroup *languageGroup_ = nullptr;
  QToolBar *functionBar_ = nullptr, *editBar_ = nullptr, *sessionBar_ = nullptr,
           *windowBar_ = nullptr, *dbLinkBar_ = nullptr;
  QList<QAction *> editorButtonHolders_, gridButtonHolders_;
  QToolButton *sessionButton_ = nullptr, *windowButton_ = nullptr;
  QAction *disconnectButton_ = nullptr, *closeButton_ = nullptr, *dbLinkButton_ = nullptr;
  QComboBox *dbLinkCombo_ = nullptr;
  MainStatusBar *status_ = nullptr;
  QLabel *panels_[6] = {};
  QProgressBar *progress_ = nullptr;
  PositionPanel *positionPanel_ = nullptr;
  QPointer<QObject> lastPositionSource_;
  QPointer<QObject> wheelTarget_;

  int themeApplied_ = -1;
  bool closing_ = false;
  bool forceClose_ = false;
  bool shownOnce_ = false;
  bool paintedOnce_ = false;
  bool startupConnect_ = true;
  bool editButtonsShown_ = true;
  bool dbLinkUpdating_ = false;
};

} // namespace quarn
