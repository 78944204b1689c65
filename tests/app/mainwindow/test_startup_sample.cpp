// Where the embedded sample database lives (the portable rule of the
// program's own files) and the start straight onto it ("--connect sample"):
// connected, with a SQL window whose editor has the keyboard and an example
// query that F5 runs.
#include "app/ConnectPrompt.h"
#include "app/Prompter.h"
#include "app/MainWindow.h"
#include "app/PositionPanel.h"
#include "app/ToolWindowFactory.h"
#include "app/core/ProgramDir.h"
#include "app/core/SessionLink.h"
#include "app/core/Settings.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "grid/ResultGrid.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

namespace {

class QuietPrompter : public Prompter {
public:
  QStringList messages;
  bool ask(QWidget *, const QString &, const QString &t) override { messages << t; return false; }
  void inform(QWidget *, const QString &, const QString &t) override { messages << t; }
  void error(QWidget *, const QString &, const QString &t) override { messages << t; }
};

// Stands in for the connection dialog: counts its showings, connects nothing.
class CountingDialog : public ConnectPrompt {
public:
  int shown = 0;
  bool startupDone = false;
  bool connectSession(QWidget *, const QString &, SessionLink &, QString *) override {
    ++shown;
    return false;
  }
  void startupDoneElsewhere() override { startupDone = true; }
};

// A start-up database that cannot be opened.
class FailingStart : public ConnectPrompt {
public:
  bool connectSession(QWidget *, const QString &, SessionLink &, QString *) override { return false; }
};

QString tmpRoot() {
  const QString t = qEnvironmentVariable("QUARN_TEST_TMP");
  if (!t.isEmpty())
    QDir().mkpath(t);
  return t.isEmpty() ? QDir::tempPath() : t;
}

QString clean(const QString &p) { return QDir::cleanPath(p); }

void touch(const QString &path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestStartupSample : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void sampleFollowsDataFolder_data();
  void sampleFollowsDataFolder();
  void startupOpensTheSample();
  void startupOpensASqlWindowReadyToType();
  void failedStartupFallsBackToTheDialog();

private:
  QTemporaryDir home_{tmpRoot() + QStringLiteral("/startup-sample-XXXXXX")};
  QByteArray savedDataDir_;
};

void TestStartupSample::initTestCase() {
  QVERIFY(home_.isValid());
  // Per-user folders inside the test's own folder: the real home stays untouched.
  qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toLocal8Bit());
  savedDataDir_ = qgetenv("QUARN_DATA_DIR");
  registerBuiltinDrivers();
  registerToolWindows();
}

void TestStartupSample::init() { qunsetenv("QUARN_DATA_DIR"); }

void TestStartupSample::cleanupTestCase() {
  if (savedDataDir_.isEmpty())
    qunsetenv("QUARN_DATA_DIR");
  else
    qputenv("QUARN_DATA_DIR", savedDataDir_);
}

void TestStartupSample::sampleFollowsDataFolder_data() {
  QTest::addColumn<bool>("portable");
  QTest::addColumn<bool>("explicitFolder");
  QTest::addColumn<QString>("expected");   // relative to the test folder
  QTest::newRow("per-user") << false << false << QStringLiteral("data/quarn/sample.qdb");
  QTest::newRow("portable") << true << false << QStringLiteral("prog/sample.qdb");
  QTest::newRow("explicit folder kept") << false << true << QStringLiteral("explicit/sample.qdb");
  QTest::newRow("portable beats explicit folder") << true << true << QStringLiteral("prog/sample.qdb");
}

void TestStartupSample::sampleFollowsDataFolder() {
  QFETCH(bool, portable);
  QFETCH(bool, explicitFolder);
  QFETCH(QString, expected);
  QTemporaryDir root(tmpRoot() + QStringLiteral("/startup-paths-XXXXXX"));
  QVERIFY(root.isValid());
  qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
  QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("prog"))));
  const QString exe = root.filePath(QStringLiteral("prog/quarn"));
  touch(exe);
  if (portable)
    touch(root.filePath(QStringLiteral("prog/") + ProgramPaths::portableMarker()));
  if (explicitFolder)
    qputenv("QUARN_DATA_DIR", root.filePath(QStringLiteral("explicit")).toLocal8Bit());

  ProgramDir::init(exe);
  QCOMPARE(ProgramDir::isPortable(), portable);
  const QString want = clean(root.filePath(expected));
  QCOMPARE(clean(embedded::EmbeddedDatabase::defaultPath()), want);
  QCOMPARE(clean(embedded::EmbeddedDatabase::pathForServer(QStringLiteral("embedded"))), want);
  if (!explicitFolder)
    QCOMPARE(clean(ProgramDir::sampleDatabasePath()), want);
  qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toLocal8Bit());
}

void TestStartupSample::startupOpensTheSample() {
  // A portable copy on a fresh machine: no sample database yet.
  QTemporaryDir prog(tmpRoot() + QStringLiteral("/startup-prog-XXXXXX"));
  QVERIFY(prog.isValid());
  touch(prog.filePath(QStringLiteral("quarn")));
  touch(prog.filePath(ProgramPaths::portableMarker()));
  ProgramDir::init(prog.filePath(QStringLiteral("quarn")));
  const QString sample = prog.filePath(QStringLiteral("sample.qdb"));
  QVERIFY(!QFile::exists(sample));

  Settings store;
  QuietPrompter prompter;
  CountingDialog dialog;
  EmbeddedSampleConnect start;
  MainWindow form;
  form.setSettingsStore(&store);
  form.setPrompter(&prompter);
  form.setConnectPrompt(&dialog);
  form.setStartupPrompt(&start);
  QSignalSpy finished(&form, &MainWindow::startupFinished);
  form.show();
  QVERIFY(finished.wait(60000) || finished.count() == 1);

  QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
  QCOMPARE(dialog.shown, 0);
  QVERIFY(dialog.startupDone);   // no automatic connection at its first showing
  QCOMPARE(form.currentSessionName(), QStringLiteral("S101"));
  SessionLink *s = form.session(QStringLiteral("S101"));
  QVERIFY(s && s->isConnected());
  QCOMPARE(s->userName().toUpper(), QStringLiteral("SCOTT"));
  QVERIFY2(QFile::exists(sample), qPrintable(sample));   // built beside the program

  // The connect command still opens the dialog.
  QVERIFY(!form.connectSession());
  QCOMPARE(dialog.shown, 1);
  QCOMPARE(form.currentSessionName(), QStringLiteral("S101"));
}

void TestStartupSample::startupOpensASqlWindowReadyToType() {
  QTemporaryDir prog(tmpRoot() + QStringLiteral("/startup-sql-XXXXXX"));
  QVERIFY(prog.isValid());
  touch(prog.filePath(QStringLiteral("quarn")));
  touch(prog.filePath(ProgramPaths::portableMarker()));
  ProgramDir::init(prog.filePath(QStringLiteral("quarn")));

  Settings store;
  QuietPrompter prompter;
  CountingDialog dialog;
  EmbeddedSampleConnect start;
  MainWindow form;
  form.setSettingsStore(&store);
  form.setPrompter(&prompter);
  form.setConnectPrompt(&dialog);
  form.setStartupPrompt(&start);
  form.resize(1200, 800);
  QSignalSpy finished(&form, &MainWindow::startupFinished);
  form.show();
  form.activateWindow();
  QVERIFY(finished.wait(60000) || finished.count() == 1);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));

  auto *sql = qobject_cast<SqlWindow *>(form.toolWindow(QStringLiteral("S101RunQuery")));
  QVERIFY(sql);
  EditorTab *t = sql->currentTab();
  QCOMPARE(t->editor->text(), SqlWindow::exampleText());
  QVERIFY(!t->modified);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->editor));

  // F5 where the focus is runs the example.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  QTRY_COMPARE(t->grid->gridModel()->rowCount(), 14);
  // The executing window came and went; the keyboard is back in the editor.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->editor));

  // The position panel follows the caret as the user types.
  auto *position = form.findChild<PositionPanel *>();
  QVERIFY(position);
  QCOMPARE(position->text(), QStringLiteral("(2:1)/3 Line"));
  QTest::keyClick(t->editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(t->editor, Qt::Key_Return);
  QTest::keyClicks(t->editor, QStringLiteral("SELECT 1"));
  QTRY_COMPARE(position->text(), QStringLiteral("(4:9)/4 Line"));   // the editor reports after it paints

  // Back from another tool window (and from the grid), the editor has the keyboard again.
  t->grid->setFocus();
  QVERIFY(form.openToolWindow(ToolKind::TableManager));
  QVERIFY(!sql->isAncestorOf(QApplication::focusWidget()));
  QVERIFY(form.selectWindow(QStringLiteral("S101RunQuery")));
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->editor));
}

void TestStartupSample::failedStartupFallsBackToTheDialog() {
  QTemporaryDir prog(tmpRoot() + QStringLiteral("/startup-fail-XXXXXX"));
  QVERIFY(prog.isValid());
  touch(prog.filePath(QStringLiteral("quarn")));
  touch(prog.filePath(ProgramPaths::portableMarker()));
  ProgramDir::init(prog.filePath(QStringLiteral("quarn")));

  Settings store;
  QuietPrompter prompter;
  CountingDialog dialog;
  FailingStart start;
  MainWindow form;
  form.setSettingsStore(&store);
  form.setPrompter(&prompter);
  form.setConnectPrompt(&dialog);
  form.setStartupPrompt(&start);
  QSignalSpy finished(&form, &MainWindow::startupFinished);
  form.show();
  QVERIFY(finished.wait(10000) || finished.count() == 1);
  QCOMPARE(dialog.shown, form.settings().databaseConnectWindows ? 1 : 0);
  QVERIFY(!dialog.startupDone);
  QVERIFY(form.sessions().isEmpty());
}

QTEST_MAIN(TestStartupSample)
#include "test_startup_sample.moc"
