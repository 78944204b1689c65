#include "app/ConsolePty.h"
#include "app/ConsoleWidget.h"
#include "app/SqlPlusWindow.h"
#include "app/core/OracleHome.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace quarn;

namespace {

// Behaves like sqlplus as far as the window cares: a prompt, a CONNECT that
// asks for the password with echo off, EXIT.
const char *kFakeSqlplus = R"(#!/bin/sh
echo "ARGS: $*"
echo "HOME: $ORACLE_HOME"
echo "SQL*Plus: Release 19.0.0.0.0 - Test"
printf "SQL> "
while IFS= read -r line; do
  case "$line" in
    CONNECT*)
      echo "CMD: $line"
      stty -echo
      printf "Enter password: "
      IFS= read -r pw
      stty echo
      echo
      echo "PWLEN: ${#pw}"
      if [ "$pw" = "tiger" ]; then echo "Connected."; else echo "ERROR: ORA-01017"; fi
      printf "SQL> ";;
    EXIT|exit) echo "Disconnected"; exit 0;;
    *) echo "GOT: $line"; printf "SQL> ";;
  esac
done
)";

} // namespace

class TestSqlPlus : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void startsWithNologAndConnectsThroughInput();
  void typedLinesReachTheProgram();
  void tabsAreNumberedAgainFromOne();
  void closingATabKeepsThePosition();
  void missingProgramDisablesOpen();
  void loginFromSession_data();
  void loginFromSession();
  void cleanOutput_data();
  void cleanOutput();
  void environmentOfAHome();
  void ptyReportsExit();

private:
  QTemporaryDir dir_;
  QString program_;
};

void TestSqlPlus::initTestCase() {
  QVERIFY(dir_.isValid());
  program_ = dir_.filePath("sqlplus");
  QFile f(program_);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(kFakeSqlplus);
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

void TestSqlPlus::startsWithNologAndConnectsThroughInput() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORACLE_HOME", dir_.path());
  SqlPlusWindow w(program_, env);
  w.setLoginProvider([] {
    SqlPlusLogin l;
    l.user = "SCOTT";
    l.password = "tiger";
    l.connectIdentifier = "//db1:1521/orcl";
    return std::optional<SqlPlusLogin>(l);
  });
  QCOMPARE(w.openTab(), 1);
  ConsoleWidget *c = w.console(1);
  QVERIFY(c);
  QTRY_VERIFY_WITH_TIMEOUT(c->text().contains("Connected."), 10000);
  const QString text = c->text();
  QVERIFY(text.contains("ARGS: /nolog\n"));
  QVERIFY(text.contains("HOME: " + dir_.path()));
  QVERIFY(text.contains("CMD: CONNECT SCOTT@//db1:1521/orcl"));
  QVERIFY(text.contains("PWLEN: 5"));
  // The password was typed with echo off: it never shows.
  QVERIFY(!text.contains("tiger"));
}

void TestSqlPlus::typedLinesReachTheProgram() {
  SqlPlusWindow w(program_, QProcessEnvironment::systemEnvironment());
  w.openTab();
  ConsoleWidget *c = w.console(1);
  QTRY_VERIFY_WITH_TIMEOUT(c->text().contains("SQL> "), 10000);
  c->inputLine()->setText("select 1 from dual;");
  QTest::keyClick(c->inputLine(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(c->text().contains("GOT: select 1 from dual;"), 10000);
  QVERIFY(c->inputLine()->text().isEmpty());
  // The history brings the line back.
  QTest::keyClick(c->inputLine(), Qt::Key_Up);
  QCOMPARE(c->inputLine()->text(), QStringLiteral("select 1 from dual;"));
}

void TestSqlPlus::tabsAreNumberedAgainFromOne() {
  SqlPlusWindow w(program_, QProcessEnvironment::systemEnvironment());
  QCOMPARE(w.openTab(), 1);
  QCOMPARE(w.openTab(), 2);
  QVERIFY(w.findChild<QWidget *>("TAB2"));
  QCOMPARE(w.findChild<QTabWidget *>()->tabText(1), QStringLiteral("SQL*Plus 2"));
  w.closeTab();
  QCOMPARE(w.openTab(), 3); // the counter restarts only when no tab is left
  w.closeAll();
  QCOMPARE(w.tabCount(), 0);
  QCOMPARE(w.counter(), 0);
  QCOMPARE(w.openTab(), 1);
}

void TestSqlPlus::closingATabKeepsThePosition() {
  SqlPlusWindow w(program_, QProcessEnvironment::systemEnvironment());
  for (int i = 0; i < 3; ++i)
    w.openTab();
  auto *tabs = w.findChild<QTabWidget *>();
  tabs->setCurrentIndex(1);
  ConsoleWidget *second = w.console(2);
  QTRY_VERIFY_WITH_TIMEOUT(second->isRunning() && second->text().contains("SQL>"), 10000);
  QSignalSpy ended(second->pty(), &ConsolePty::finished);
  w.closeTab();
  QCOMPARE(tabs->count(), 2);
  QCOMPARE(tabs->currentIndex(), 1);
  QCOMPARE(tabs->tabText(1), QStringLiteral("SQL*Plus 3"));
  QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1 || !w.console(2), 10000);
  tabs->setCurrentIndex(1);
  w.closeTab();
  QCOMPARE(tabs->currentIndex(), 0);
}

void TestSqlPlus::missingProgramDisablesOpen() {
  SqlPlusWindow w(dir_.filePath("no-such-sqlplus"), QProcessEnvironment::systemEnvironment());
  QVERIFY(!w.findChild<QAction *>("OpenSqlPlus")->isEnabled());
}

void TestSqlPlus::loginFromSession_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("command"); // empty: no login
  QTest::newRow("service") << "db1:1522:SN=pdb1" << int(ConnectMode::Normal) << "CONNECT HR@//db1:1522/pdb1";
  QTest::newRow("sid as sysdba") << "db1:1521:ORCL" << int(ConnectMode::SysDBA)
                                 << "CONNECT HR@\"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))\" AS SYSDBA";
  QTest::newRow("alias") << "ORCL" << int(ConnectMode::SysOper) << "CONNECT HR@ORCL AS SYSOPER";
  QTest::newRow("embedded") << "embedded" << int(ConnectMode::Normal) << "";
}

void TestSqlPlus::loginFromSession() {
  QFETCH(QString, server);
  QFETCH(int, mode);
  QFETCH(QString, command);
  ConnectParams p;
  p.user = "HR";
  p.password = "secret";
  p.server = server;
  p.mode = ConnectMode(mode);
  const auto l = SqlPlusLogin::fromParams(p);
  if (command.isEmpty()) {
    QVERIFY(!l);
    return;
  }
  QVERIFY(l);
  QCOMPARE(l->connectCommand(), command);
  QVERIFY(!l->connectCommand().contains("secret"));
}

void TestSqlPlus::cleanOutput_data() {
  QTest::addColumn<QString>("raw");
  QTest::addColumn<QString>("clean");
  QTest::newRow("crlf") << "a\r\nb\r\n" << "a\nb\n";
  QTest::newRow("csi colour") << "\x1b[1;31mERROR\x1b[0m" << "ERROR";
  QTest::newRow("osc title") << "\x1b]0;title\aSQL> " << "SQL> ";
  QTest::newRow("backspace") << "abc\b\bx" << "ax";
  QTest::newRow("bell and nul") << QString("a\ab") + QChar(0) << "ab";
  QTest::newRow("korean") << QStringLiteral("연결되었습니다.\r\n") << QStringLiteral("연결되었습니다.\n");
}

void TestSqlPlus::cleanOutput() {
  QFETCH(QString, raw);
  QFETCH(QString, clean);
  QCOMPARE(ConsoleWidget::cleanOutput(raw), clean);
}

void TestSqlPlus::environmentOfAHome() {
  OracleHomes::Context ctx;
  ctx.root = dir_.path();
  OracleHomes homes(ctx);
  OracleHome h{"client64", "/usr/lib/oracle/19.6/client64", "instantclient"};
  QProcessEnvironment base;
  base.insert("LD_LIBRARY_PATH", "/opt/x");
  const auto env = SqlPlusWindow::environmentFor(homes, h, base);
  const QString dir = dir_.path() + "/usr/lib/oracle/19.6/client64";
  QCOMPARE(env.value("ORACLE_HOME"), dir);
  QCOMPARE(env.value("LD_LIBRARY_PATH"), dir + "/lib:" + dir + ":/opt/x");
}

void TestSqlPlus::ptyReportsExit() {
  ConsolePty pty;
  QSignalSpy out(&pty, &ConsolePty::output);
  QSignalSpy done(&pty, &ConsolePty::finished);
  QVERIFY(!pty.start(dir_.filePath("missing"), {}));
  QVERIFY(!pty.errorString().isEmpty());
  QVERIFY2(pty.start("/bin/sh", {"-c", "echo hi; exit 3"}), qPrintable(pty.errorString()));
  QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
  QCOMPARE(done.at(0).at(0).toInt(), 3);
  QVERIFY(!pty.isRunning());
}

QTEST_MAIN(TestSqlPlus)
#include "test_oraclehome_sqlplus.moc"
