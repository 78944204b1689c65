// The main window driven with sessions that need no database: session
// naming, one window per kind and session, disconnect, window menu, DB-link
// tool bar, keep-alive, close rules, transactions and command routing.
#include "FakeSession.h"
#include "app/ConnectPrompt.h"
#include "app/Prompter.h"
#include "app/MainWindow.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "app/core/ShellApi.h"
#include "db/Session.h"
#include "grid/core/GridCommands.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/ScriptLogText.h"
#include "workbench/core/StatementExtractor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QScopeGuard>
#include <QTranslator>
#include <QVBoxLayout>

using namespace quarn;
using namespace quarn::test;

namespace {

class ScriptedPrompter : public Prompter {
public:
  QStringList messages;      // every text shown, questions included
  QList<bool> answers;       // consumed by ask(); Yes when empty
  bool ask(QWidget *, const QString &, const QString &text) override {
    messages << text;
    return answers.isEmpty() ? true : answers.takeFirst();
  }
  void inform(QWidget *, const QString &, const QString &text) override { messages << text; }
  void error(QWidget *, const QString &, const QString &text) override { messages << text; }
};

class ScriptedConnect : public ConnectPrompt {
public:
  QList<bool> results;       // true: opens; false: the user cancels; Yes when empty
  QStringList names;
  QString user = QStringLiteral("scott");
  bool connectSession(QWidget *, const QString &name, SessionLink &s, QString *) override {
    names << name;
    bool ok = results.isEmpty() ? true : results.takeFirst();
    if (!ok)
      return false;
    ConnectParams p;
    p.user = user;
    p.server = QStringLiteral("orcl");
    s.open(p);
    return true;
  }
};

// A tool window with an editor and a grid that implement the command
// interfaces, and a switch for "still fetching all rows".
class FakeEditor : public QPlainTextEdit, public IEditorCommands {
public:
  using QPlainTextEdit::QPlainTextEdit;
  QStringList ran;
  bool handlesEditorCommand(const QString &a) const override { return a != QLatin1String("Describe"); }
  void runEditorCommand(const QString &a) override { ran << a; }
  bool editorCommandChecked(const QString &a) const override { return a == QLatin1String("WordWrap"); }
  void editorPosition(qint64 *l, qint64 *c, qint64 *n) const override { *l = 12; *c = 5; *n = 1500; }
};

class FakeGrid : public QTableWidget, public IGridCommands {
public:
  FakeGrid(QWidget *p) : QTableWidget(20, 3, p) {}
  QStringList ran;
  qint64 rec = 3;
  bool handlesGridCommand(const QString &) const override { return true; }
  void runGridCommand(const QString &a) override { ran << a; }
  bool isDataOpen() const override { return true; }
  qint64 recordNumber() const override { return rec; }
  qint64 recordCount() const override { return 1200; }
  void moveRecords(int d) override { rec += d; }
};

class FakeTool : public QWidget, public IToolWindow {
public:
  FakeTool(const ToolWindowContext &c, QWidget *p) : QWidget(p), ctx(c) {
    auto *v = new QVBoxLayout(this);
    editor = new FakeEditor(this);
    grid = new FakeGrid(this);
    v->addWidget(editor);
    v->addWidget(grid);
    instances << this;
  }
  ~FakeTool() override { instances.removeAll(this); }
  bool isFetchingAll() const override { return fetching; }
  void sessionReconnected() override { ++reconnects; }
  void dbLinkChanged(const QString &s, const QString &u) override { links << s + QLatin1Char('/') + u; }
  void activated() override { ++activations; }
  ToolWindowContext ctx;
  FakeEditor *editor;
  FakeGrid *grid;
  bool fetching = false;
  int reconnects = 0;
  int activations = 0;
  QStringList links;
  static inline QList<FakeTool *> instances;
};

} // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void firstSessionIsS101AndAFailedAttemptGivesItsNumberBack();
  void connectErrorIsShownAndLeavesNoEntry();
  void sessionLimitRefusesWithAMessage();
  void oneWindowPerKindPerSession();
  void toolWindowShowsKindSessionAndVersion();
  void autoOpenAfterConnect();
  void openingAndChoosingAWindowActivatesIt();
  void disconnectClosesExactlyThatSessionsWindows();
  void disconnectNeedsTwoYes();
  void disconnectingTheLastSessionGreysTheButtons();
  void removingMiddleAndLastWindowMenuEntries();
  void windowMenuChoiceMakesItsSessionCurrent();
  void dbLinkChoiceAndRestore();
  void keepAliveOffAtZero();
  void closeRefusedWhileFetching();
  void closingAToolWindowAsksOnceWhenConfigured();
  void closeEndsTransactionsAsConfigured_data();
  void closeEndsTransactionsAsConfigured();
  void failedCommitAtCloseKeepsTheProgramOpen();
  void transactionButtonsFollowCommitMode();
  void optimizerModeSendsAlterSession();
  void sqlPlusNeedsSqlNet();
  void commandsGoToTheFocusedControl();
  void positionPanelAndWheelPaging();
  void busyIndicatorShowsAndHides();
  void languageMenuStoresTheValue();
  void englishReachesTextsBuiltOutsideWindows();
  void unbuiltCommandsStayVisibleButGreyed();
  void everyAreaRegistersItsWindows();

private:
  void connectOk(int n = 1) {
    for (int i = 0; i < n; ++i)
      QVERIFY(form->connectSession());
  }
  FakeTool *tool(const QString &name) { return dynamic_cast<FakeTool *>(form->toolWindow(name)); }

  QTemporaryDir dir;
  std::shared_ptr<FakeSession::Shared> shared;
  ScriptedPrompter *prompter = nullptr;
  ScriptedConnect *connector = nullptr;
  Settings *store = nullptr;
  MainWindow *form = nullptr;
};

void TestMainWindow::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  ProgramPaths p;
  p.programDir = dir.path() + QLatin1Char('/');
  p.baseName = QStringLiteral("quarn");
  p.configDir = p.programDir;
  p.dataDir = p.programDir;
  ProgramDir::set(p);
}

void TestMainWindow::init() {
  QFile::remove(ProgramDir::iniPath());
  shared = std::make_shared<FakeSession::Shared>();
  prompter = new ScriptedPrompter;
  connector = new ScriptedConnect;
  for (ToolKind k : {ToolKind::SQLScript, ToolKind::TableManager, ToolKind::AllObjects})
    ToolWindowFactory::add(k, [](const ToolWindowContext &c, QWidget *p) { return new FakeTool(c, p); });
  QFile::remove(LanguageSetting::settingsFile());
  store = new Settings;
  form = new MainWindow;
  form->setSettingsStore(store);
  form->setStartupConnect(false);
  form->setPrompter(prompter);
  form->setConnectPrompt(connector);
  auto s = shared;
  form->setSessionFactory([s] { return std::make_unique<FakeSession>(s); });
  form->loadSettings();
  form->resize(1200, 800);
}

void TestMainWindow::cleanup() {
  for (const auto &e : form->sessions().entries())
    if (auto *f = dynamic_cast<FakeSession *>(e->link.get()))
      f->setInTransaction(false);
  for (FakeTool *t : FakeTool::instances)
    t->fetching = false;
  delete form;
  form = nullptr;
  delete store;
  delete prompter;
  delete connector;
  ToolWindowFactory::remove(ToolKind::SQLScript);
  ToolWindowFactory::remove(ToolKind::TableManager);
  ToolWindowFactory::remove(ToolKind::AllObjects);
}

void TestMainWindow::firstSessionIsS101AndAFailedAttemptGivesItsNumberBack() {
  connector->results = {true, false, true};
  QVERIFY(form->connectSession());
  QCOMPARE(form->currentSessionName(), QStringLiteral("S101"));
  QVERIFY(!form->connectSession());
  QCOMPARE(form->currentSessionName(), QStringLiteral("S101"));
  QVERIFY(form->connectSession());
  QCOMPARE(connector->names, (QStringList{QStringLiteral("S101"), QStringLiteral("S102"), QStringLiteral("S102")}));
  QCOMPARE(form->currentSessionName(), QStringLiteral("S102"));

  // Template entry first and hidden, then the sessions in creation order.
  const auto menu = form->sessionMenu()->actions();
  QCOMPARE(menu.size(), 3);
  QCOMPARE(menu[0]->text(), QStringLiteral("No Connecting "));
  QVERIFY(!menu[0]->isVisible());
  QCOMPARE(menu[1]->objectName(), QStringLiteral("MS101"));
  QCOMPARE(menu[2]->objectName(), QStringLiteral("MS102"));
  QCOMPARE(menu[2]->toolTip(), QStringLiteral("S102|V ") + shared->version);
  QCOMPARE(form->sessionButton()->text(), QStringLiteral("SCOTT@orcl ▼ "));
  QCOMPARE(form->sessionButton()->toolTip(), QStringLiteral("S102|V ") + shared->version + QStringLiteral(" / UseUnicode"));
  QCOMPARE(form->statusPanelText(1), QStringLiteral("V ") + shared->version);
}

void TestMainWindow::connectErrorIsShownAndLeavesNoEntry() {
  connectOk();
  shared->failOpen = true;
  QVERIFY(!form->connectSession());
  QVERIFY(prompter->messages.last().startsWith(QStringLiteral("ORA-01017")));
  QCOMPARE(form->sessions().count(), 1);
  QCOMPARE(form->currentSessionName(), QStringLiteral("S101"));
  shared->failOpen = false;
  connectOk();
  QCOMPARE(form->currentSessionName(), QStringLiteral("S102"));
}

void TestMainWindow::sessionLimitRefusesWithAMessage() {
  connectOk();
  while (!form->sessions().beginAttempt().isEmpty()) {
  }
  QVERIFY(!form->connectSession());
  QVERIFY(prompter->messages.last().contains(QStringLiteral("899")));
  QCOMPARE(form->sessions().count(), 1);
  QCOMPARE(connector->names.size(), 1);
}

void TestMainWindow::oneWindowPerKindPerSession() {
  connectOk();
  QWidget *a = form->openToolWindow(ToolKind::TableManager);
  QVERIFY(a);
  QCOMPARE(a->objectName(), QStringLiteral("S101RunTable"));
  QCOMPARE(form->openToolWindow(ToolKind::TableManager), a);
  QCOMPARE(form->mdiArea()->subWindowList().size(), 1);
  QCOMPARE(form->subWindow(QStringLiteral("S101RunTable"))->windowTitle(), QStringLiteral("SCOTT@orcl  - Table Manager"));

  connectOk();
  QWidget *b = form->openToolWindow(ToolKind::TableManager);
  QVERIFY(b && b != a);
  QCOMPARE(b->objectName(), QStringLiteral("S102RunTable"));

  QWidget *help1 = form->openToolWindow(ToolKind::SQLHelp);
  QVERIFY(form->selectSession(QStringLiteral("S101")));
  QWidget *help2 = form->openToolWindow(ToolKind::SQLHelp);
  QCOMPARE(help1, help2);
  QCOMPARE(help1->objectName(), QStringLiteral("SqlHelp"));
  QCOMPARE(form->mdiArea()->subWindowList().size(), 3);
  QCOMPARE(form->windows().count(), 3);
}

void TestMainWindow::toolWindowShowsKindSessionAndVersion() {
  connectOk();
  QWidget *w = form->openToolWindow(ToolKind::StorageManager);
  QVERIFY(w);
  QCOMPARE(w->objectName(), QStringLiteral("S101StorageMNG"));
  QStringList texts;
  for (QLabel *l : w->findChildren<QLabel *>())
    texts << l->text();
  QString all = texts.join(QLatin1Char('\n'));
  QVERIFY2(all.contains(QStringLiteral("StorageManager")), qPrintable(all));
  QVERIFY2(all.contains(QStringLiteral("S101")), qPrintable(all));
  QVERIFY2(all.contains(shared->version), qPrintable(all));
}

void TestMainWindow::autoOpenAfterConnect() {
  form->mutableSettings().autoOpen = 3;
  connectOk();
  QVERIFY(form->toolWindow(QStringLiteral("S101RunQuery")));
  form->mutableSettings().sessionAutoOpen = false;
  connectOk();
  QVERIFY(!form->toolWindow(QStringLiteral("S102RunQuery")));
}

void TestMainWindow::openingAndChoosingAWindowActivatesIt() {
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
  connectOk();
  form->openToolWindow(ToolKind::SQLScript);
  FakeTool *sql = tool(QStringLiteral("S101RunQuery"));
  QVERIFY(sql);
  QCOMPARE(sql->activations, 1);
  form->openToolWindow(ToolKind::TableManager);
  QCOMPARE(sql->activations, 1);
  QVERIFY(form->selectWindow(QStringLiteral("S101RunQuery")));
  QCOMPARE(sql->activations, 2);
}

void TestMainWindow::disconnectClosesExactlyThatSessionsWindows() {
  connectOk();
  form->openToolWindow(ToolKind::TableManager);
  form->openToolWindow(ToolKind::SQLScript);
  form->openToolWindow(ToolKind::SQLHelp);
  connectOk();
  form->openToolWindow(ToolKind::TableManager);
  QVERIFY(form->selectSession(QStringLiteral("S101")));
  prompter->answers = {true, true};
  QVERIFY(form->disconnectSession());
  QCoreApplication::processEvents();
  QStringList left;
  for (const auto &e : form->windows().entries())
    left << e.name;
  QCOMPARE(left, (QStringList{QStringLiteral("SqlHelp"), QStringLiteral("S102RunTable")}));
  QCOMPARE(form->mdiArea()->subWindowList().size(), 2);
  QVERIFY(!form->toolWindow(QStringLiteral("S101RunTable")));
  QCOMPARE(form->sessions().count(), 1);
  QCOMPARE(form->currentSessionName(), QStringLiteral("S102"));
  QCOMPARE(shared->closes, 1);
  QCOMPARE(form->sessionMenu()->actions().size(), 2);
}

void TestMainWindow::disconnectNeedsTwoYes() {
  connectOk();
  prompter->answers = {true, false};
  QVERIFY(!form->disconnectSession());
  QCOMPARE(form->sessions().count(), 1);
  QCOMPARE(prompter->messages.size(), 2);
  QCOMPARE(prompter->messages[0], QStringLiteral("<SCOTT@orcl > 세션을 닫으시겠습니까 ?"));
  QVERIFY(!form->isClosing());
}

void TestMainWindow::disconnectingTheLastSessionGreysTheButtons() {
  connectOk();
  QVERIFY(form->sessionButton()->isEnabled());
  QVERIFY(form->disconnectSession());
  QVERIFY(!form->sessionButton()->isEnabled());
  QVERIFY(!form->action(QStringLiteral("Disconnect"))->isEnabled());
  QCOMPARE(form->statusPanelText(1), QStringLiteral("Disconnected"));
  QCOMPARE(form->statusPanelText(2), QStringLiteral("CommitMode"));
  QCOMPARE(form->sessionButton()->text(), QStringLiteral("No Connecting "));
}

void TestMainWindow::removingMiddleAndLastWindowMenuEntries() {
  connectOk();
  form->openToolWindow(ToolKind::TableManager);
  form->openToolWindow(ToolKind::AllObjects);
  form->openToolWindow(ToolKind::SQLScript);
  auto selected = [this] { return form->windows().selected() ? form->windows().selected()->name : QString(); };

  form->subWindow(QStringLiteral("S101Objects"))->close();
  QCoreApplication::processEvents();
  QCOMPARE(selected(), QStringLiteral("S101RunQuery"));
  QCOMPARE(form->windowButton()->text(), QStringLiteral("SCOTT@orcl  - SQL Script ▼ "));
  QCOMPARE(form->windowButton()->toolTip(), QStringLiteral("S101RunQuery|기능화면 선택"));

  form->subWindow(QStringLiteral("S101RunQuery"))->close();
  QCoreApplication::processEvents();
  QCOMPARE(selected(), QStringLiteral("S101RunTable"));

  QVERIFY(form->closeActiveToolWindow());
  QCoreApplication::processEvents();
  QCOMPARE(selected(), QString());
  QCOMPARE(form->windowButton()->text(), QStringLiteral("Execute Window "));
  QVERIFY(!form->windowButton()->isEnabled());
  QCOMPARE(form->executeMenu()->actions().size(), 1);   // only the template
}

void TestMainWindow::windowMenuChoiceMakesItsSessionCurrent() {
  connectOk();
  form->openToolWindow(ToolKind::TableManager);
  connectOk();
  QCOMPARE(form->currentSessionName(), QStringLiteral("S102"));
  QVERIFY(form->selectWindow(QStringLiteral("S101RunTable")));
  QCOMPARE(form->currentSessionName(), QStringLiteral("S102"));   // not from the pop-up
  QVERIFY(form->selectWindow(QStringLiteral("S101RunTable"), true));
  QCOMPARE(form->currentSessionName(), QStringLiteral("S101"));
}

void TestMainWindow::dbLinkChoiceAndRestore() {
  shared->dbLinks = {{QStringLiteral("SALES.WORLD"), QStringLiteral("SALESUSER"), QStringLiteral("sales-host")}};
  connectOk();
  auto *t = dynamic_cast<FakeTool *>(form->openToolWindow(ToolKind::TableManager));
  QVERIFY(t);
  form->setDbLinkBarShown(true);
  QComboBox *combo = form->dbLinkCombo();
  QCOMPARE(combo->count(), 2);
  QCOMPARE(combo->currentText(), QStringLiteral("My DataBase"));
  QVERIFY(shared->statements.contains(QStringLiteral("SELECT * FROM ALL_DB_LINKS")));

  QString item = combo->itemText(1);
  form->chooseDbLink(item);
  QCOMPARE(form->dbLinkSuffix(), QStringLiteral("@SALES.WORLD"));
  QCOMPARE(form->dbLinkUser(), QStringLiteral("SALESUSER"));
  QCOMPARE(t->links, QStringList{QStringLiteral("@SALES.WORLD/SALESUSER")});

  // A typed name that is not a known link puts the previous choice back.
  form->chooseDbLink(QStringLiteral("OLD.LINK  [Username:X]  [HOST:y]"));
  QCOMPARE(combo->currentText(), item);
  QCOMPARE(form->dbLinkSuffix(), QStringLiteral("@SALES.WORLD"));

  form->chooseDbLink(QStringLiteral("My DataBase"));
  QCOMPARE(form->dbLinkSuffix(), QString());
  QCOMPARE(form->dbLinkUser(), QStringLiteral("SCOTT"));

  // Releasing the DB-Link button goes back to "My DataBase".
  form->chooseDbLink(item);
  form->setDbLinkBarShown(false);
  QCOMPARE(combo->currentText(), QStringLiteral("My DataBase"));
  QCOMPARE(form->dbLinkSuffix(), QString());
}

void TestMainWindow::keepAliveOffAtZero() {
  QVERIFY(!form->keepAlive().isActive());
  form->setKeepAliveMinutes(3);
  QVERIFY(form->keepAlive().isActive());
  QCOMPARE(form->keepAlive().intervalMs(), 180000);
  form->setKeepAliveMinutes(0);
  QVERIFY(!form->keepAlive().isActive());

  // The settings dialog's changes reach the timer at once.
  store->setValue(Settings::ConnectPollingTime, 2);
  QCOMPARE(form->keepAlive().intervalMs(), 120000);
  store->setValue(Settings::ConnectPollingTime, 0);
  QVERIFY(!form->keepAlive().isActive());
}

void TestMainWindow::closeRefusedWhileFetching() {
  connectOk();
  form->show();
  auto *q = dynamic_cast<FakeTool *>(form->openToolWindow(ToolKind::SQLScript));
  QVERIFY(q);
  q->fetching = true;
  QVERIFY(!form->closeActiveToolWindow());
  QVERIFY(form->toolWindow(QStringLiteral("S101RunQuery")));
  QCOMPARE(prompter->messages.last(),
           QStringLiteral("SQL Script에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!"));

  QVERIFY(!form->close());
  QVERIFY(form->isVisible());
  QVERIFY(!form->isClosing());
  QCOMPARE(form->sessions().count(), 1);

  QVERIFY(!form->disconnectSession());
  QCOMPARE(form->sessions().count(), 1);

  auto *t = dynamic_cast<FakeTool *>(form->openToolWindow(ToolKind::TableManager));
  q->fetching = false;
  t->fetching = true;
  QVERIFY(!form->closeActiveToolWindow());
  QVERIFY(prompter->messages.last().startsWith(QStringLiteral("TableManager에서")));

  t->fetching = false;
  QVERIFY(form->close());
  QCOMPARE(form->windows().count(), 0);
  QCOMPARE(form->sessions().count(), 0);
}

void TestMainWindow::closingAToolWindowAsksOnceWhenConfigured() {
  connectOk();
  form->mutableSettings().windowStateChildEnd = true;
  form->openToolWindow(ToolKind::TableManager);
  prompter->answers = {false};
  QVERIFY(!form->closeActiveToolWindow());
  QVERIFY(form->toolWindow(QStringLiteral("S101RunTable")));
  QCOMPARE(prompter->messages, QStringList{QStringLiteral(" <SCOTT@orcl  - Table Manager > 창을 닫으시겠습니까 ?  \r")});
  prompter->answers = {true};
  QVERIFY(form->closeActiveToolWindow());
  QCOMPARE(prompter->messages.size(), 2);
  QCOMPARE(form->windows().count(), 0);
}

void TestMainWindow::closeEndsTransactionsAsConfigured_data() {
  QTest::addColumn<int>("setting");
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<int>("commits");
  QTest::addColumn<int>("rollbacks");
  QTest::addColumn<int>("questions");
  QTest::newRow("0 asks, Yes commits") << 0 << QList<bool>{true} << 1 << 0 << 1;
  QTest::newRow("0 asks, No rolls back") << 0 << QList<bool>{false} << 0 << 1 << 1;
  QTest::newRow("1 commits") << 1 << QList<bool>{} << 1 << 0 << 0;
  QTest::newRow("2 rolls back") << 2 << QList<bool>{} << 0 << 1 << 0;
}

void TestMainWindow::closeEndsTransactionsAsConfigured() {
  QFETCH(int, setting);
  QFETCH(QList<bool>, answers);
  shared->autoCommit = false;
  connectOk(2);
  form->mutableSettings().noCommitModeTransition = setting;
  dynamic_cast<FakeSession *>(form->sessions().find(QStringLiteral("S101"))->link.get())->setInTransaction(true);
  prompter->answers = answers;
  QVERIFY(form->close());
  QTEST(shared->commits, "commits");
  QTEST(shared->rollbacks, "rollbacks");
  QTEST(int(prompter->messages.size()), "questions");
  if (!prompter->messages.isEmpty())
    QCOMPARE(prompter->messages[0], QStringLiteral("SCOTT@orcl  트랜젝션을 Commit 하시겠습니까 ? "));
  QCOMPARE(shared->closes, 2);
}

void TestMainWindow::failedCommitAtCloseKeepsTheProgramOpen() {
  shared->autoCommit = false;
  connectOk();
  form->mutableSettings().noCommitModeTransition = 1;
  dynamic_cast<FakeSession *>(form->sessions().current()->link.get())->setInTransaction(true);
  shared->failCommit = true;
  QVERIFY(!form->close());
  QCOMPARE(form->sessions().count(), 1);
  QVERIFY(prompter->messages.last().startsWith(QStringLiteral("ORA-02091")));
  QVERIFY(form->sessions().current()->link->isConnected());
}

void TestMainWindow::transactionButtonsFollowCommitMode() {
  QVERIFY(form->action(QStringLiteral("Commit"))->isEnabled());   // no session: enabled, "CommitMode"
  connectOk();
  QCOMPARE(form->statusPanelText(2), QStringLiteral("AutoCommit"));
  QVERIFY(!form->action(QStringLiteral("Commit"))->isEnabled());
  QVERIFY(!form->action(QStringLiteral("StartTransaction"))->isEnabled());
  shared->autoCommit = false;
  connectOk();
  QCOMPARE(form->statusPanelText(2), QStringLiteral("No AutoCommit"));
  QVERIFY(form->action(QStringLiteral("StartTransaction"))->isEnabled());
  QVERIFY(form->startTransaction());
  QVERIFY(!form->action(QStringLiteral("StartTransaction"))->isEnabled());
  QVERIFY(form->action(QStringLiteral("Commit"))->isEnabled());
  QVERIFY(form->commitTransaction());
  QCOMPARE(shared->commits, 1);
  QVERIFY(form->action(QStringLiteral("StartTransaction"))->isEnabled());
}

void TestMainWindow::optimizerModeSendsAlterSession() {
  connectOk();
  form->action(QStringLiteral("FirstRows10"))->trigger();
  QCOMPARE(shared->statements.last(), QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = FIRST_ROWS_10"));
  QCOMPARE(form->sessions().current()->link->optimizerMode(), OptimizerMode::FirstRows10);
}

void TestMainWindow::sqlPlusNeedsSqlNet() {
  connectOk();
  QVERIFY(!form->openToolWindow(ToolKind::SQLPlus));
  QCOMPARE(prompter->messages.last(), QStringLiteral("SQL*Net 으로 접속하지 않았습니다."));
  QVERIFY(!form->toolWindow(QStringLiteral("SqlPlus")));
}

void TestMainWindow::commandsGoToTheFocusedControl() {
  connectOk();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
  form->activateWindow();
  auto *t = dynamic_cast<FakeTool *>(form->openToolWindow(ToolKind::SQLScript));
  QVERIFY(t);

  t->editor->setFocus();
  form->editorFocused(t->editor);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->editor));
  QVERIFY(form->editButtonsShown());
  QVERIFY(form->action(QStringLiteral("SQLFormat"))->isEnabled());
  QVERIFY(!form->action(QStringLiteral("Describe"))->isEnabled());   // the editor does not do it
  QVERIFY(!form->action(QStringLiteral("ColumnSum"))->isEnabled());
  QCOMPARE(form->action(QStringLiteral("StringCopy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  form->action(QStringLiteral("SQLFormat"))->trigger();
  QCOMPARE(t->editor->ran, QStringList{QStringLiteral("SQLFormat")});
  // SaveEdit and GridSave hand over to each other.
  form->action(QStringLiteral("GridSave"))->trigger();
  QCOMPARE(t->editor->ran.last(), QStringLiteral("SaveEdit"));

  t->grid->setFocus();
  form->gridFocused(t->grid);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->grid));
  QVERIFY(!form->editButtonsShown());
  QVERIFY(form->action(QStringLiteral("ColumnSum"))->isEnabled());
  QVERIFY(!form->action(QStringLiteral("SQLFormat"))->isEnabled());
  QCOMPARE(form->action(QStringLiteral("ColumnDataCopy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  QVERIFY(form->action(QStringLiteral("StringCopy"))->shortcut().isEmpty());
  form->action(QStringLiteral("ColumnSum"))->trigger();
  form->action(QStringLiteral("SaveEdit"))->trigger();
  QCOMPARE(t->grid->ran, (QStringList{QStringLiteral("ColumnSum"), QStringLiteral("GridSave")}));
  QVERIFY(t->editor->ran.size() == 2);
}

void TestMainWindow::positionPanelAndWheelPaging() {
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
  auto *panel = form->mdiArea()->findChild<QFrame *>();
  connectOk();
  QLabel *label = nullptr;
  auto positionText = [&] {
    for (QLabel *l : form->mdiArea()->findChildren<QLabel *>())
      if (l->text().contains(QStringLiteral("건")) || l->text().contains(QStringLiteral("Line")))
        label = l;
    return label ? label->text() : QString();
  };
  Q_UNUSED(panel);
  auto *t = dynamic_cast<FakeTool *>(form->openToolWindow(ToolKind::SQLScript));
  form->gridFocused(t->grid);
  QCOMPARE(positionText(), QStringLiteral("3/1,200 건"));
  QVERIFY(label->parentWidget()->isVisible());

  form->mutableSettings().mouseLine = 2;
  QPoint pos = t->grid->viewport()->rect().center();
  QWheelEvent wheel(pos, t->grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(t->grid->viewport(), &wheel);
  QCOMPARE(t->grid->rec, qint64(5));
  QCOMPARE(positionText(), QStringLiteral("5/1,200 건"));

  form->editorFocused(t->editor);
  QCOMPARE(positionText(), QStringLiteral("(12:5)/1,500 Line"));

  form->subWindow(QStringLiteral("S101RunQuery"))->close();
  QCoreApplication::processEvents();
  QVERIFY(!label->parentWidget()->isVisible());
}

void TestMainWindow::busyIndicatorShowsAndHides() {
  form->show();
  auto *bar = form->findChild<QProgressBar *>();
  QVERIFY(bar);
  {
    BusyScope busy(form->busy(), QStringLiteral("조회중..."));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->value(), 10);
    QCOMPARE(form->statusPanelText(4), QStringLiteral("조회중..."));
    busy.midway();
    QCOMPARE(bar->value(), 40);
  }
  QVERIFY(!bar->isVisible());
  QCOMPARE(bar->value(), 100);
  QCOMPARE(form->statusPanelText(4), QString());
}

void TestMainWindow::languageMenuStoresTheValue() {
  form->action(QStringLiteral("Action_English"))->trigger();
  QCOMPARE(LanguageSetting::read(), QStringLiteral("ENU"));
  form->action(QStringLiteral("Action_Default"))->trigger();
  QCOMPARE(LanguageSetting::read(), QStringLiteral("Default"));
  LanguageSetting::write(QStringLiteral("HAN"));
  form->action(QStringLiteral("Action_Korean"))->menu();   // no-op: actions, not menus
  QMenu *env = nullptr;
  for (QMenu *m : form->findChildren<QMenu *>())
    if (m->title() == QStringLiteral("언어설정(&V)"))
      env = m;
  QVERIFY(env);
  QMetaObject::invokeMethod(env, "aboutToShow");
  QVERIFY(form->action(QStringLiteral("Action_Korean"))->isChecked());
}

// Texts composed by plain-logic helpers (statement checks, script log, grid
// sums) and by the SQL window's shared context come out in English once the
// English translation is installed.
void TestMainWindow::englishReachesTextsBuiltOutsideWindows() {
  QVERIFY(LanguageSetting::installTranslators(QStringLiteral("ENU")) > 0);
  const auto removeTranslators = qScopeGuard([] {
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  });
  QCOMPARE(StatementExtractor::refusalMessage(RunRefusal::NotConnected), QStringLiteral("Not connected to a database."));
  QCOMPARE(StatementExtractor::refusalMessage(RunRefusal::AlreadyRunning), QStringLiteral("  Already running.  "));
  QCOMPARE(ScriptLogText::scriptSummary(3, 1), QStringLiteral("\r3 scripts (OK:2, errors:1) processed."));
  QVERIFY(GridCommands::sumMessage(QStringLiteral("SAL"), QStringLiteral("10")).startsWith(QStringLiteral("  SAL sum = ")));
  QCOMPARE(SqlWindowText::tr("SQL입력"), QStringLiteral("SQL Input"));
}

void TestMainWindow::unbuiltCommandsStayVisibleButGreyed() {
  for (const char *n : {"PrintPage", "ChangePWD", "TableExport", "ENV"}) {
    QAction *a = form->action(QString::fromLatin1(n));
    QVERIFY2(a, n);
    QVERIFY2(a->isVisible(), n);
    QVERIFY2(!a->isEnabled(), n);
  }
  // The help commands have their dialogs from the start.
  for (const char *n : {"Contents", "SpecialChars"})
    QVERIFY2(form->action(QString::fromLatin1(n))->isEnabled(), n);
  bool ran = false;
  form->setCommandHandler(QStringLiteral("ChangePWD"), [&] { ran = true; });
  QVERIFY(form->action(QStringLiteral("ChangePWD"))->isEnabled());
  form->action(QStringLiteral("ChangePWD"))->trigger();
  QVERIFY(ran);
}

void TestMainWindow::everyAreaRegistersItsWindows() {
  // init() put a stand-in on SQL Script; the program's registration replaces it.
  registerToolWindows();
  QVERIFY(ToolWindowFactory::hasRealWindow(ToolKind::SQLPlus));
  QVERIFY(ToolWindowFactory::hasRealWindow(ToolKind::SQLScript));
  ToolWindowContext c;
  c.kind = ToolKind::SQLScript;
  c.windowName = QStringLiteral("S101RunQuery");
  c.sessionName = QStringLiteral("S101");
  // Without a session the SQL window refuses, where a placeholder would open.
  QCOMPARE(ToolWindowFactory::create(c, nullptr), nullptr);
  Session session;
  c.oraSession = &session;
  std::unique_ptr<QWidget> w(ToolWindowFactory::create(c, nullptr));
  QVERIFY(w);
  QCOMPARE(w->metaObject()->className(), "quarn::SqlWindow");
  w.reset();
  ToolWindowFactory::remove(ToolKind::SQLPlus);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
