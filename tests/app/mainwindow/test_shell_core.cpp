// The main window's rules that need no window: session naming and the
// counter, window-menu selection after removals, the DB-link choice, the
// title-click sort, keep-alive, busy steps, texts and program folders.
#include "FakeSession.h"
#include "app/core/BusyState.h"
#include "app/core/DbLinkChoice.h"
#include "app/core/GridTitleSort.h"
#include "app/core/ProgramDir.h"
#include "app/core/SessionKeepAlive.h"
#include "app/core/SessionRegistry.h"
#include "app/core/ShellText.h"
#include "app/core/ToolWindowKind.h"
#include "app/core/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;
using namespace quarn::test;

class TestShellCore : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void failedAttemptGivesItsNumberBack();
  void closedSessionsKeepTheirNumbers();
  void captionAndHintOfAnEntry_data();
  void captionAndHintOfAnEntry();
  void removingSelectsTheEntryInItsPlace();
  void namesStopAtFourCharacters();
  void windowNamesAndKinds_data();
  void windowNamesAndKinds();
  void windowMenuRemoval_data();
  void windowMenuRemoval();
  void windowsOfOneSessionOnly();
  void dbLinkItemsAndChoice();
  void dbLinkUnknownChoiceRestoresPreviousText();
  void dbLinkCloseUpOnTypedText();
  void titleClickSort_data();
  void titleClickSort();
  void titleClickOnLobOrClosedDataDoesNothing();
  void wheelStep_data();
  void wheelStep();
  void keepAliveOffAtZero();
  void keepAlivePingsConnectedSessionsOnly();
  void busyIndicatorSteps();
  void statusBarHints_data();
  void statusBarHints();
  void countsAreGroupedByThree_data();
  void countsAreGroupedByThree();
  void themeColours();
  void portableMarkerKeepsFilesBesideTheProgram();
};

void TestShellCore::failedAttemptGivesItsNumberBack() {
  auto shared = std::make_shared<FakeSession::Shared>();
  SessionRegistry reg;
  QString first = reg.beginAttempt();
  QCOMPARE(first, QStringLiteral("S101"));
  reg.add(first, openFake(shared));
  QString second = reg.beginAttempt();
  QCOMPARE(second, QStringLiteral("S102"));
  reg.failAttempt();
  QCOMPARE(reg.beginAttempt(), QStringLiteral("S102"));
}

void TestShellCore::closedSessionsKeepTheirNumbers() {
  auto shared = std::make_shared<FakeSession::Shared>();
  SessionRegistry reg;
  for (int i = 0; i < 2; ++i) {
    QString n = reg.beginAttempt();
    reg.add(n, openFake(shared));
  }
  reg.remove(QStringLiteral("S102"));
  QCOMPARE(reg.beginAttempt(), QStringLiteral("S103"));
}

void TestShellCore::captionAndHintOfAnEntry_data() {
  QTest::addColumn<QString>("description");
  QTest::addColumn<bool>("unicode");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("buttonHint");
  QTest::newRow("no description") << QString() << true << QStringLiteral("SCOTT@orcl ")
                                  << QStringLiteral("S101|V Oracle 19c / UseUnicode");
  QTest::newRow("description") << QStringLiteral("test db") << false
                               << QStringLiteral("SCOTT@orcl (test db) ")
                               << QStringLiteral("S101|V Oracle 19c / No Unicode");
}

void TestShellCore::captionAndHintOfAnEntry() {
  QFETCH(QString, description);
  QFETCH(bool, unicode);
  auto shared = std::make_shared<FakeSession::Shared>();
  shared->version = QStringLiteral("Oracle 19c");
  shared->unicode = unicode;
  SessionRegistry reg;
  auto &e = reg.add(reg.beginAttempt(), openFake(shared), description);
  QTEST(e.caption, "caption");
  QTEST(e.buttonHint(), "buttonHint");
  QCOMPARE(e.menuName(), QStringLiteral("MS101"));
  QCOMPARE(e.statusText(), QStringLiteral("V Oracle 19c"));
  QCOMPARE(e.buttonCaption(), e.caption + QStringLiteral("▼ "));
  QCOMPARE(reg.currentName(), QStringLiteral("S101"));
}

void TestShellCore::removingSelectsTheEntryInItsPlace() {
  auto shared = std::make_shared<FakeSession::Shared>();
  SessionRegistry reg;
  for (int i = 0; i < 3; ++i)
    reg.add(reg.beginAttempt(), openFake(shared));
  reg.select(QStringLiteral("S102"));
  QCOMPARE(reg.remove(QStringLiteral("S102")), QStringLiteral("S103"));
  QCOMPARE(reg.remove(QStringLiteral("S103")), QStringLiteral("S101"));
  QCOMPARE(reg.remove(QStringLiteral("S101")), QString());
  QVERIFY(reg.isEmpty());
  QCOMPARE(reg.current(), nullptr);
  QCOMPARE(reg.commitModeText(), QStringLiteral("CommitMode"));
}

void TestShellCore::namesStopAtFourCharacters() {
  auto shared = std::make_shared<FakeSession::Shared>();
  SessionRegistry reg;
  QString last;
  for (int i = 0; i < 899; ++i) {
    last = reg.beginAttempt();
    QCOMPARE(last.size(), 4);
  }
  QCOMPARE(last, QStringLiteral("S999"));
  QVERIFY(reg.limitReached());
  QCOMPARE(reg.beginAttempt(), QString());
  QCOMPARE(reg.counter(), 999);
  reg.failAttempt();
  QVERIFY(!reg.limitReached());
}

void TestShellCore::windowNamesAndKinds_data() {
  QTest::addColumn<int>("autoOpen");
  QTest::addColumn<QString>("name");
  QTest::newRow("table manager") << 1 << QStringLiteral("S101RunTable");
  QTest::newRow("objects") << 2 << QStringLiteral("S101Objects");
  QTest::newRow("sql script") << 3 << QStringLiteral("S101RunQuery");
  QTest::newRow("sql help") << 4 << QStringLiteral("SqlHelp");
  QTest::newRow("sql plus") << 5 << QStringLiteral("SqlPlus");
  QTest::newRow("sessions") << 6 << QStringLiteral("S101SessionsMNG");
  QTest::newRow("auditor") << 12 << QStringLiteral("S101AuditorTool");
}

void TestShellCore::windowNamesAndKinds() {
  QFETCH(int, autoOpen);
  QFETCH(QString, name);
  auto kind = toolKindFromAutoOpen(autoOpen);
  QVERIFY(kind);
  QCOMPARE(toolWindowName(*kind, QStringLiteral("S101")), name);
  QCOMPARE(toolKindFromWindowName(name), kind);
  QCOMPARE(sessionOfWindowName(name), toolKindInfo(*kind).programWide ? QString() : QStringLiteral("S101"));
  QVERIFY(!toolKindFromAutoOpen(0));
  QVERIFY(!toolKindFromAutoOpen(13));
}

void TestShellCore::windowMenuRemoval_data() {
  QTest::addColumn<QStringList>("open");
  QTest::addColumn<QString>("removed");
  QTest::addColumn<QString>("selected");   // empty: the template
  const QStringList three{QStringLiteral("S101RunQuery"), QStringLiteral("S101RunTable"), QStringLiteral("S102RunQuery")};
  QTest::newRow("middle: the next moves into its place") << three << three[1] << three[2];
  QTest::newRow("last: the one before") << three << three[2] << three[1];
  QTest::newRow("first") << three << three[0] << three[1];
  QTest::newRow("only: template") << QStringList{three[0]} << three[0] << QString();
}

void TestShellCore::windowMenuRemoval() {
  QFETCH(QStringList, open);
  QFETCH(QString, removed);
  QFETCH(QString, selected);
  WindowRegistry reg;
  for (const QString &n : open)
    reg.add(n, n + QStringLiteral(" caption"), 1);
  reg.remove(removed);
  QVERIFY(!reg.contains(removed));
  QCOMPARE(reg.selected() ? reg.selected()->name : QString(), selected);
  if (selected.isEmpty()) {
    QCOMPARE(reg.buttonCaption(), QStringLiteral("Execute Window "));
  } else {
    QCOMPARE(reg.buttonCaption(), selected + QStringLiteral(" caption ▼ "));
    QVERIFY(reg.buttonHint().startsWith(selected + QLatin1Char('|')));
  }
}

void TestShellCore::windowsOfOneSessionOnly() {
  WindowRegistry reg;
  for (const char *n : {"S101RunQuery", "SqlHelp", "S102RunTable", "S101Objects", "S1010RunQuery"})
    reg.add(QString::fromLatin1(n), QString(), 0);
  // "S1010..." cannot exist (names are four characters), but prefix matching
  // is all the rule needs: S101 owns what starts with S101.
  QCOMPARE(reg.windowsOfSession(QStringLiteral("S102")), QStringList{QStringLiteral("S102RunTable")});
  QCOMPARE(reg.lastOfSession(QStringLiteral("S102")), 2);
  QCOMPARE(reg.windowsOfSession(QString()), QStringList());
}

void TestShellCore::dbLinkItemsAndChoice() {
  DbLinkChoice c;
  c.setRows({{QStringLiteral("SALES.WORLD"), QStringLiteral("SALESUSER"), QStringLiteral("(DESCRIPTION=\r\n(HOST=a))")},
             {QStringLiteral("SELF"), QString(), QStringLiteral("orcl")}});
  QCOMPARE(c.items(), (QStringList{QStringLiteral("My DataBase"),
                                   QStringLiteral("SALES.WORLD  [Username:SALESUSER]  [HOST:(DESCRIPTION=(HOST=a))]"),
                                   QStringLiteral("SELF  [Username:]  [HOST:orcl]")}));
  c.enter(QStringLiteral("My DataBase"));
  auto o = c.choose(c.items()[1], QStringLiteral("SCOTT"));
  QVERIFY(!o.restored);
  QCOMPARE(c.suffix(), QStringLiteral("@SALES.WORLD"));
  QCOMPARE(c.user(), QStringLiteral("SALESUSER"));
  // A link with no fixed user reads the dictionary as the session's user.
  c.choose(c.items()[2], QStringLiteral("SCOTT"));
  QCOMPARE(c.suffix(), QStringLiteral("@SELF"));
  QCOMPARE(c.user(), QStringLiteral("SCOTT"));
  c.choose(QStringLiteral("My DataBase"), QStringLiteral("SCOTT"));
  QCOMPARE(c.suffix(), QString());
  QCOMPARE(c.user(), QStringLiteral("SCOTT"));
}

void TestShellCore::dbLinkUnknownChoiceRestoresPreviousText() {
  DbLinkChoice c;
  c.setRows({{QStringLiteral("A"), QStringLiteral("U1"), QStringLiteral("h")}});
  QString a = c.items()[1];
  c.enter(QStringLiteral("My DataBase"));
  c.choose(a, QStringLiteral("SCOTT"));
  // The link was dropped since the list was read.
  c.setRows({});
  c.enter(a);
  auto o = c.choose(a, QStringLiteral("SCOTT"));
  QVERIFY(o.restored);
  QCOMPARE(o.text, a);
  QCOMPARE(c.suffix(), QStringLiteral("@A"));
  c.enter(QStringLiteral("My DataBase"));
  o = c.choose(QStringLiteral("GONE  [Username:X]  [HOST:y]"), QStringLiteral("SCOTT"));
  QVERIFY(o.restored);
  QCOMPARE(o.text, QStringLiteral("My DataBase"));
  QCOMPARE(c.remembered(), QStringLiteral("My DataBase"));
}

void TestShellCore::dbLinkCloseUpOnTypedText() {
  DbLinkChoice c;
  c.setRows({{QStringLiteral("A"), QStringLiteral("U1"), QStringLiteral("h")}});
  c.enter(QStringLiteral("My DataBase"));
  QVERIFY(!c.closeUp(c.items()[1], QStringLiteral("SCOTT")));
  auto o = c.closeUp(QStringLiteral("typed nonsense"), QStringLiteral("SCOTT"));
  QVERIFY(o);
  QCOMPARE(o->text, QStringLiteral("My DataBase"));
  QCOMPARE(c.suffix(), QString());
}

void TestShellCore::titleClickSort_data() {
  QTest::addColumn<QList<int>>("marks");
  QTest::addColumn<int>("clicked");
  QTest::addColumn<QString>("orderBy");
  QTest::addColumn<QString>("expression");
  QTest::addColumn<QList<int>>("after");
  // marks: 0 none, 1 ascending, 2 descending
  QTest::newRow("unsorted column sorts ascending")
      << QList<int>{0, 0, 0} << 1 << QStringLiteral("\"ENAME\" ASC NULLS LAST")
      << QStringLiteral("ENAME ASC NULLS LAST") << QList<int>{0, 1, 0};
  QTest::newRow("ascending turns descending")
      << QList<int>{0, 1, 0} << 1 << QStringLiteral("\"ENAME\" DESC NULLS LAST")
      << QStringLiteral("ENAME DESC NULLS LAST") << QList<int>{0, 2, 0};
  QTest::newRow("descending turns ascending")
      << QList<int>{0, 2, 0} << 1 << QStringLiteral("\"ENAME\" ASC NULLS LAST")
      << QStringLiteral("ENAME ASC NULLS LAST") << QList<int>{0, 1, 0};
  QTest::newRow("another column clears the other mark")
      << QList<int>{1, 0, 0} << 2 << QStringLiteral("\"Sal \"\"x\"\"\" ASC NULLS LAST")
      << QStringLiteral("Sal \"x\" ASC NULLS LAST") << QList<int>{0, 0, 1};
}

void TestShellCore::titleClickSort() {
  QFETCH(QList<int>, marks);
  QFETCH(int, clicked);
  QFETCH(QList<int>, after);
  QStringList fields{QStringLiteral("EMPNO"), QStringLiteral("ENAME"), QStringLiteral("Sal \"x\"")};
  std::vector<SortMark> m;
  for (int v : marks)
    m.push_back(SortMark(v));
  auto r = quarn::titleClickSort(fields, {DataType::Number, DataType::Varchar2, DataType::Number}, m, clicked, true);
  QVERIFY(r.sorted);
  QTEST(r.orderBy, "orderBy");
  QTEST(r.lastSortExpression, "expression");
  QList<int> got;
  for (auto s : r.marks)
    got << int(s);
  QCOMPARE(got, after);
}

void TestShellCore::titleClickOnLobOrClosedDataDoesNothing() {
  QStringList fields{QStringLiteral("ID"), QStringLiteral("DOC")};
  std::vector<DataType> types{DataType::Number, DataType::Clob};
  QVERIFY(!quarn::titleClickSort(fields, types, {}, 1, true).sorted);
  QVERIFY(!quarn::titleClickSort(fields, {DataType::Number, DataType::Blob}, {}, 1, true).sorted);
  QVERIFY(!quarn::titleClickSort(fields, types, {}, 0, false).sorted);
  QVERIFY(quarn::titleClickSort(fields, types, {}, 0, true).sorted);
}

void TestShellCore::wheelStep_data() {
  QTest::addColumn<int>("delta");
  QTest::addColumn<int>("mouseLine");
  QTest::addColumn<int>("step");
  QTest::newRow("away from the user: back") << 120 << 3 << -3;
  QTest::newRow("towards the user: forward") << -120 << 3 << 3;
  QTest::newRow("zero setting still moves one") << -120 << 0 << 1;
  QTest::newRow("no turn") << 0 << 3 << 0;
}

void TestShellCore::wheelStep() {
  QFETCH(int, delta);
  QFETCH(int, mouseLine);
  QTEST(wheelRecordStep(delta, mouseLine), "step");
}

void TestShellCore::keepAliveOffAtZero() {
  SessionRegistry reg;
  SessionKeepAlive ka(&reg);
  ka.setMinutes(5);
  QVERIFY(ka.isActive());
  QCOMPARE(ka.intervalMs(), 5 * 60000);
  ka.setMinutes(0);
  QVERIFY(!ka.isActive());
  ka.setMinutes(-3);
  QVERIFY(!ka.isActive());
  QCOMPARE(keepAliveIntervalMs(0), 0);
}

void TestShellCore::keepAlivePingsConnectedSessionsOnly() {
  auto shared = std::make_shared<FakeSession::Shared>();
  SessionRegistry reg;
  reg.add(reg.beginAttempt(), openFake(shared));
  reg.add(reg.beginAttempt(), openFake(shared));
  reg.find(QStringLiteral("S102"))->link->close();
  SessionKeepAlive ka(&reg);
  QCOMPARE(ka.pingAll(), 1);
  QCOMPARE(shared->pings, 1);
  shared->failPing = true;
  QSignalSpy failed(&ka, &SessionKeepAlive::pingFailed);
  QCOMPARE(ka.pingAll(), 0);
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed[0][0].toString(), QStringLiteral("S101"));
  QVERIFY(failed[0][1].toString().startsWith(QStringLiteral("ORA-03113")));
}

void TestShellCore::busyIndicatorSteps() {
  BusyState b;
  QSignalSpy pos(&b, &BusyState::positionChanged);
  QSignalSpy vis(&b, &BusyState::visibleChanged);
  {
    BusyScope outer(&b, QStringLiteral("조회중..."));
    QCOMPARE(b.message(), QStringLiteral("조회중..."));
    outer.midway();
    {
      BusyScope inner(&b, QStringLiteral("inner"));
    }
    QVERIFY(b.isBusy());
  }
  QList<int> got;
  for (const auto &a : pos)
    got << a[0].toInt();
  QCOMPARE(got, (QList<int>{10, 40, 90, 100}));
  QCOMPARE(vis.size(), 2);
  QCOMPARE(vis[1][0].toBool(), false);
  QCOMPARE(b.message(), QString());
}

void TestShellCore::statusBarHints_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<QString>("hint");
  QTest::newRow("20") << 20 << QStringLiteral("데이터베이스 연결 상태");
  QTest::newRow("21") << 21 << QStringLiteral("연결된 데이터베이스 버전");
  QTest::newRow("206") << 206 << QStringLiteral("서버 커밋 모드 : 환경설정에서 변경 후 새로 시작시 적용");
  QTest::newRow("300") << 300 << QStringLiteral("클라이언트 데이터 수정 캐시 모드 : 환경설정에서 변경 후 새로 시작시 적용");
  QTest::newRow("358") << 358 << QStringLiteral("명령 실행 상태");
  QTest::newRow("359") << 359 << QStringLiteral("도움말 영역");
}

void TestShellCore::statusBarHints() {
  QFETCH(int, x);
  QTEST(statusBarHintAt(x), "hint");
}

void TestShellCore::countsAreGroupedByThree_data() {
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QString>("text");
  QTest::newRow("0") << qint64(0) << QStringLiteral("0");
  QTest::newRow("999") << qint64(999) << QStringLiteral("999");
  QTest::newRow("1000") << qint64(1000) << QStringLiteral("1,000");
  QTest::newRow("1234567") << qint64(1234567) << QStringLiteral("1,234,567");
  QTest::newRow("negative") << qint64(-12345) << QStringLiteral("-12,345");
}

void TestShellCore::countsAreGroupedByThree() {
  QFETCH(qint64, n);
  QTEST(formatCount(n), "text");
  QCOMPARE(gridPositionText(3, 1200), QStringLiteral("3/1,200 건"));
  QCOMPARE(editorPositionText(12, 5, 1500), QStringLiteral("(12:5)/1,500 Line"));
}

void TestShellCore::themeColours() {
  auto t1 = themeColors(1, 0, 0x00FFFFFF, 0x00F0F0F0);
  QCOMPARE(t1.host, 0x00E3F0F2u);
  QCOMPARE(colorRefToRgb(t1.host), 0x00F2F0E3u);
  auto t5 = themeColors(5, 0x00102030, 0x00FFFFFF, 0x00F0F0F0);
  QCOMPARE(t5.host, 0x00102030u | 0x00C2C2C2u);
  QCOMPARE(t5.gradientEnd, 0x00102030u);
  auto none = themeColors(6, 0, 0x00FFFFFF, 0x00F0F0F0);
  QCOMPARE(none.gradientStart, 0x00F0F0F0u);
}

void TestShellCore::portableMarkerKeepsFilesBesideTheProgram() {
  QTemporaryDir prog, cfg, data;
  QString exe = prog.filePath(QStringLiteral("quarn"));
  auto p = ProgramPaths::compute(exe, cfg.path(), data.path());
  QVERIFY(!p.portable);
  QCOMPARE(p.iniPath(), QDir(cfg.path()).filePath(QStringLiteral("quarn/quarn.INI")));
  QCOMPARE(p.dataFile(QStringLiteral("Conn.dll")), QDir(data.path()).filePath(QStringLiteral("quarn/Conn.dll")));
  QFile marker(prog.filePath(ProgramPaths::portableMarker()));
  QVERIFY(marker.open(QIODevice::WriteOnly));
  marker.close();
  p = ProgramPaths::compute(exe, cfg.path(), data.path());
  QVERIFY(p.portable);
  QCOMPARE(p.iniPath(), prog.filePath(QStringLiteral("quarn.INI")));
  QCOMPARE(p.programBasePath(), prog.filePath(QStringLiteral("quarn")));
  // "quarn.bin.exe": the base name ends at the first dot.
  p = ProgramPaths::compute(prog.filePath(QStringLiteral("quarn.bin.exe")), cfg.path(), data.path());
  QCOMPARE(p.baseName, QStringLiteral("quarn"));
}

QTEST_GUILESS_MAIN(TestShellCore)
#include "test_shell_core.moc"
