// The session manager's statements, colour and age rules, blocking chains and
// statement texts from pieces.
#include "dba/core/SessionQueries.h"
#include "dba/core/SessionRules.h"

#include <QTest>

using namespace quarn;
using namespace quarn::dba;

// Registering these enums lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(quarn::dba::SessionKind)
Q_DECLARE_METATYPE(quarn::dba::TxnLevel)

class TestSessionRules : public QObject {
  Q_OBJECT

private slots:
  // Each row gives a generated statement and the number of views it reads. Every view must carry
  // the "@FAR" link suffix, so a count that is off means some view name lacks it.
  void linkSuffixOnEveryView_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("views");
    const SessionQueries q(QStringLiteral("@FAR"));
    QTest::newRow("sessions") << q.sessions(true) << 5;
    QTest::newRow("fallback") << q.sessionsFallback(false) << 3;
    QTest::newRow("locks") << q.locks() << 3;
    QTest::newRow("transactions") << q.transactions() << 3;
    QTest::newRow("pairs") << q.blockingPairs() << 2;
    QTest::newRow("cursors") << q.openCursors(19) << 4;
    QTest::newRow("monitor") << q.sqlMonitor(19, true) << 4;
    QTest::newRow("text") << q.sqlText(19) << 1;
    QTest::newRow("kill check") << q.killCheck() << 1;
  }

  void linkSuffixOnEveryView() {
    QFETCH(QString, sql);
    QFETCH(int, views);
    QCOMPARE(sql.count(QStringLiteral("@FAR")), views);
  }

  // With no link, the texts are checked for their option- and version-dependent parts. Passing
  // true adds the BACKGROUND filter. Version 19 with true gives three outer joins, but only one
  // with false. Version 8 reads FIRST_LOAD_TIME under the LAST_LOAD_TIME alias. The hash-join hint
  // appears from version 10 but not for 8.
  void systemFilterAndOuterJoin() {
    const SessionQueries q;
    QVERIFY(q.sessions(true).contains(QStringLiteral("A.TYPE <> 'BACKGROUND'")));
    QVERIFY(!q.sessions(false).contains(QStringLiteral("BACKGROUND")));
    QCOMPARE(q.sqlMonitor(19, true).count(QStringLiteral("(+)")), 3);
    QCOMPARE(q.sqlMonitor(19, false).count(QStringLiteral("(+)")), 1);
    QVERIFY(q.sqlMonitor(8, true).contains(QStringLiteral("A.FIRST_LOAD_TIME LAST_LOAD_TIME")));
    QVERIFY(q.openCursors(10).contains(QStringLiteral("/*+ ordered use_hash(A B C) */")));
    QVERIFY(!q.openCursors(8).contains(QStringLiteral("/*+")));
    // the chosen session goes in as binds, never as text
    QVERIFY(q.openCursors(19).contains(QStringLiteral("A.SID = :SID AND A.SERIAL# = :SERIAL")));
  }

  // The rows cover no sids, a single sid and a long list, so the statement must get one bind per
  // sid at any length.
  void lockLogBindsEverySid_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("many") << 1500;
  }

  void lockLogBindsEverySid() {
    QFETCH(int, count);
    QList<qint64> sids;
    for (int i = 0; i < count; ++i) sids << 10 + i;
    const BoundStatement b = SessionQueries().lockLogStatements(sids);
    QCOMPARE(int(b.binds.size()), count);
    QCOMPARE(int(b.sql.count(QStringLiteral(":S"))), count);
    // The last bind holds the last sid, so binds keep the input order. An empty list gives IN
    // (NULL), which matches no row, instead of an empty list.
    if (count > 0) QCOMPARE(b.binds.last().second.toInt(), sids.last());
    else QVERIFY(b.sql.contains(QStringLiteral("IN (NULL)")));
  }

  // An empty expected string stands for a refused kill. kill returns an empty optional when there
  // is a link or the serial is 0, and value_or turns that into an empty QString.
  void killStatement_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<qint64>("sid");
    QTest::addColumn<qint64>("serial");
    QTest::addColumn<QString>("expected"); // "" refused
    QTest::newRow("own database") << "" << qint64(23) << qint64(4711) << "ALTER SYSTEM KILL SESSION '23,4711'";
    QTest::newRow("over a link") << "@FAR" << qint64(23) << qint64(4711) << "";
    QTest::newRow("no serial") << "" << qint64(23) << qint64(0) << "";
  }

  void killStatement() {
    QFETCH(QString, link);
    QFETCH(qint64, sid);
    QFETCH(qint64, serial);
    QFETCH(QString, expected);
    const auto k = SessionQueries(link).kill(sid, serial);
    QCOMPARE(k.value_or(QString()), expected);
  }

  // serverMajorVersion must read the major number from a full banner or from a bare dotted
  // version. Text without any version gives 0.
  void serverVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::newRow("19c banner") << "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production" << 19;
    QTest::newRow("9i") << "Oracle9i Enterprise Edition Release 9.2.0.8.0 - Production" << 9;
    QTest::newRow("bare 10") << "10.2.0.5.0" << 10;
    QTest::newRow("bare 8") << "8.1.7" << 8;
    QTest::newRow("nothing") << "unknown" << 0;
  }

  void serverVersion() {
    QFETCH(QString, text);
    QFETCH(int, major);
    QCOMPARE(serverMajorVersion(text), major);
  }

  // The rows probe the order of the rules. A BACKGROUND type wins over an empty user. A KILLED
  // status wins over the program. PLUS matches only in upper case, while sqlplus matches in any
  // case. Both quarn and QuarnDesk.exe count as Quarn.
  void sessionKinds_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("type");
    QTest::addColumn<SessionKind>("kind");
    QTest::newRow("no user") << "" << "ACTIVE" << "oracle@db (PMON)" << "USER" << SessionKind::Dbms;
    QTest::newRow("background") << "" << "ACTIVE" << "oracle@db (PMON)" << "BACKGROUND" << SessionKind::Background;
    QTest::newRow("killed") << "SCOTT" << "KILLED" << "quarn" << "USER" << SessionKind::Killed;
    QTest::newRow("PLUS exact case") << "SCOTT" << "INACTIVE" << "PLUS80W.EXE" << "USER" << SessionKind::SqlPlus;
    QTest::newRow("plus lower is other") << "SCOTT" << "INACTIVE" << "plus.exe" << "USER" << SessionKind::Other;
    QTest::newRow("sqlplus any case") << "SCOTT" << "INACTIVE" << "sqlplus@host" << "USER" << SessionKind::SqlPlus;
    QTest::newRow("quarn") << "SCOTT" << "INACTIVE" << "quarn" << "USER" << SessionKind::Quarn;
    QTest::newRow("quarndesk") << "SCOTT" << "INACTIVE" << "QuarnDesk.exe" << "USER" << SessionKind::Quarn;
    QTest::newRow("python") << "SCOTT" << "INACTIVE" << "python3" << "USER" << SessionKind::Other;
  }

  void sessionKinds() {
    QFETCH(QString, user);
    QFETCH(QString, status);
    QFETCH(QString, program);
    QFETCH(QString, type);
    QFETCH(SessionKind, kind);
    QCOMPARE(sessionKind(user, status, program, type), kind);
  }

  void colourValues() {
    // Windows colour values are $00BBGGRR
    QCOMPARE(windowsColor(0x0095FF95), QColor(0x95, 0xFF, 0x95));
    QCOMPARE(windowsColor(0x00E8D653), QColor(0x53, 0xD6, 0xE8));
    // Quarn sessions get red text. Other gets an invalid QColor as background, meaning no colour
    // is set.
    QCOMPARE(sessionColors(SessionKind::Quarn).fg, QColor(Qt::red));
    QVERIFY(!sessionColors(SessionKind::Other).bg.isValid());
  }

  // With a default AgeLimits, age 30 stays Normal, 31 is Yellow, 61 is Fuchsia and 125 is Red. A
  // chain root is Blocking at any age, but Killed wins over Blocking.
  void transactionAges_data() {
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("root");
    QTest::addColumn<double>("age");
    QTest::addColumn<TxnLevel>("level");
    QTest::addColumn<int>("autoLog");
    QTest::addColumn<bool>("logs");
    // autoLogLevel works as a threshold. 1 logs from Yellow up, 2 from Fuchsia, 3 from Red, and 4
    // only for Blocking. 0 never logs, and a Killed level never switches logging on.
    QTest::newRow("young") << false << false << 10.0 << TxnLevel::Normal << 1 << false;
    QTest::newRow("yellow") << false << false << 31.0 << TxnLevel::Yellow << 1 << true;
    QTest::newRow("yellow, log from fuchsia") << false << false << 31.0 << TxnLevel::Yellow << 2 << false;
    QTest::newRow("at the limit stays") << false << false << 30.0 << TxnLevel::Normal << 1 << false;
    QTest::newRow("fuchsia") << false << false << 61.0 << TxnLevel::Fuchsia << 2 << true;
    QTest::newRow("red") << false << false << 125.0 << TxnLevel::Red << 3 << true;
    QTest::newRow("red, log blocking only") << false << false << 125.0 << TxnLevel::Red << 4 << false;
    QTest::newRow("blocking young") << false << true << 1.0 << TxnLevel::Blocking << 4 << true;
    QTest::newRow("killed blocking") << true << true << 500.0 << TxnLevel::Killed << 1 << false;
    QTest::newRow("logging never") << false << true << 500.0 << TxnLevel::Blocking << 0 << false;
  }

  void transactionAges() {
    QFETCH(bool, killed);
    QFETCH(bool, root);
    QFETCH(double, age);
    QFETCH(TxnLevel, level);
    QFETCH(int, autoLog);
    QFETCH(bool, logs);
    AgeLimits l;
    l.autoLogLevel = autoLog;
    QCOMPARE(transactionLevel(killed, root, age, l), level);
    QCOMPARE(switchesLoggingOn(level, l), logs);
  }

  // The same Blocking level gives two different colour pairs depending on the flag, so a row can
  // alternate between them.
  void blinkAndBeepOnce() {
    QCOMPARE(transactionColors(TxnLevel::Blocking, true), (RowColors{Qt::white, Qt::red}));
    QCOMPARE(transactionColors(TxnLevel::Blocking, false), (RowColors{Qt::black, Qt::white}));
    // BeepTracker remembers each key it has beeped for, so repaints with the same sid,serial,time
    // key stay silent. keepOnly with an empty set forgets every key, which lets that key beep
    // again.
    BeepTracker b;
    QVERIFY(b.shouldBeep(QStringLiteral("23,4711,12/13/26 10:00:00")));
    for (int repaint = 0; repaint < 5; ++repaint) QVERIFY(!b.shouldBeep(QStringLiteral("23,4711,12/13/26 10:00:00")));
    b.keepOnly({});
    QVERIFY(b.shouldBeep(QStringLiteral("23,4711,12/13/26 10:00:00")));
  }

  // Under a day the text is hh:mm:ss. From 86400 seconds on, a day count with its suffix comes
  // first. For example, 3*86400+3661 is 3 days, 1 h, 1 min and 1 s.
  void elapsed_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("125 s") << qint64(125) << "00:02:05";
    QTest::newRow("under a day") << qint64(86399) << "23:59:59";
    QTest::newRow("a day") << qint64(86400) << "1일 00:00:00";
    QTest::newRow("three days") << qint64(3 * 86400 + 3661) << "3일 01:01:01";
  }

  void elapsed() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(elapsedText(seconds), text);
  }

  // Each row lists waiter/holder sids flattened in pairs, followed by the expected roots: holders
  // that do not wait themselves. In the chain 30→20→10 only 10 is a root, and the cycle 10↔20 has
  // no root.
  void chains_data() {
    QTest::addColumn<QList<qint64>>("pairs"); // wait, holder, wait, holder ...
    QTest::addColumn<QList<qint64>>("roots");
    QTest::newRow("none") << QList<qint64>{} << QList<qint64>{};
    QTest::newRow("one pair") << QList<qint64>{20, 10} << QList<qint64>{10};
    QTest::newRow("two wait for one") << QList<qint64>{20, 10, 30, 10} << QList<qint64>{10};
    QTest::newRow("chain of three") << QList<qint64>{30, 20, 20, 10} << QList<qint64>{10};
    QTest::newRow("two chains") << QList<qint64>{20, 10, 40, 30} << QList<qint64>{10, 30};
    QTest::newRow("cycle has no root") << QList<qint64>{10, 20, 20, 10} << QList<qint64>{};
  }

  void chains() {
    QFETCH(QList<qint64>, pairs);
    QFETCH(QList<qint64>, roots);
    QList<BlockingPair> ps;
    for (int i = 0; i + 1 < pairs.size(); i += 2) ps << BlockingPair{pairs[i], pairs[i + 1]};
    const ChainMarks m = markChains(ps);
    QList<qint64> got = m.roots.values();
    std::sort(got.begin(), got.end());
    QCOMPARE(got, roots);
    // holderOf must map every waiting sid to the holder given in its pair.
    for (const BlockingPair &p : ps) QCOMPARE(m.holderOf.value(p.waitSid), p.holderSid);
  }

  // A killed row is light grey in any cell. A root row leaves its SID cell uncoloured and paints
  // its other cells yellow. A waiter's SID cell is red.
  void lockCells_data() {
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QColor>("bg");
    QTest::newRow("killed") << true << true << "MODE_HELD" << QColor(Qt::lightGray);
    QTest::newRow("root sid cell") << false << true << "SID" << QColor();
    QTest::newRow("root other cell") << false << true << "MODE_HELD" << QColor(Qt::yellow);
    QTest::newRow("waiter") << false << false << "SID" << QColor(Qt::red);
  }

  void lockCells() {
    QFETCH(bool, killed);
    QFETCH(bool, root);
    QFETCH(QString, column);
    QFETCH(QColor, bg);
    QCOMPARE(lockColors(killed, root, column).bg, bg);
  }

  // Elapsed time is given in microseconds, and each threshold is exclusive. Exactly 1000000 stays
  // uncoloured, while one microsecond more takes the first colour. Past 10 s, 100 s and 1000 s the
  // colour turns yellow, magenta and red.
  void monitorColours_data() {
    QTest::addColumn<qint64>("us");
    QTest::addColumn<QColor>("bg");
    QTest::newRow("fast") << qint64(1000000) << QColor();
    QTest::newRow("1 s") << qint64(1000001) << windowsColor(0x00BFFFFF);
    QTest::newRow("10 s") << qint64(10000001) << QColor(Qt::yellow);
    QTest::newRow("100 s") << qint64(100000001) << QColor(Qt::magenta);
    QTest::newRow("1000 s") << qint64(1000000001) << QColor(Qt::red);
  }

  void monitorColours() {
    QFETCH(qint64, us);
    QFETCH(QColor, bg);
    QCOMPARE(elapsedColors(us).bg, bg);
  }

  // columnCaption gives a grid-specific heading and otherwise falls back to the field name.
  // STATUS, for example, is renamed in the Transactions grid but not in Sessions.
  void captions_data() {
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("session user") << int(SessionGrid::Sessions) << "USERNAME" << "ORA User";
    QTest::newRow("command name") << int(SessionGrid::Sessions) << "NAME" << "COMMAND";
    QTest::newRow("holder of a lock") << int(SessionGrid::Locks) << "DSID" << "Hold Sid";
    QTest::newRow("transaction's session status") << int(SessionGrid::Transactions) << "STATUS" << "Session";
    QTest::newRow("session status elsewhere") << int(SessionGrid::Sessions) << "STATUS" << "STATUS";
    QTest::newRow("monitor elapsed") << int(SessionGrid::Monitor) << "ELAPSED_TIME" << "총경과시간";
    QTest::newRow("monitor parsing user") << int(SessionGrid::Monitor) << "USERNAME" << "PARSING USER";
    QTest::newRow("no caption") << int(SessionGrid::Locks) << "LOCK_TYPE" << "LOCK_TYPE";
  }

  void captions() {
    QFETCH(int, grid);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QCOMPARE(columnCaption(SessionGrid(grid), field), caption);
  }

  // Digit grouping is decided per grid and field. Counts and times are grouped, while identifiers
  // such as SID and SERIAL# are not.
  void digitGrouping_data() {
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("undo records") << int(SessionGrid::Transactions) << "USED_UREC" << true;
    QTest::newRow("a transaction's SID") << int(SessionGrid::Transactions) << "SID" << false;
    QTest::newRow("cursor elapsed") << int(SessionGrid::Cursors) << "ELAPSED_TIME" << true;
    QTest::newRow("session serial") << int(SessionGrid::Sessions) << "SERIAL#" << false;
  }

  void digitGrouping() {
    QFETCH(int, grid);
    QFETCH(QString, field);
    QFETCH(bool, grouped);
    QCOMPARE(groupsDigits(SessionGrid(grid), field), grouped);
  }

  // The client-side filter over rows read: status AND field = value; numbers by value, texts exactly.
  void filterOverRows_data() {
    // Against the four rows below: "7.0" matches SID 7 by value, and text that is not a number
    // matches nothing. An empty PGA cell does not equal 0. "07" and "7.0" are not equal to "7" as
    // text, and an empty value leaves only the status condition.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("no condition") << "" << "" << false << "x" << QList<int>{0, 1, 2, 3};
    QTest::newRow("status") << "ACTIVE" << "" << false << "" << QList<int>{0, 2};
    QTest::newRow("number by value") << "" << "SID" << true << "7.0" << QList<int>{1};
    QTest::newRow("number: no number matches nothing") << "" << "SID" << true << "7 OR 1=1" << QList<int>{};
    QTest::newRow("number: null matches nothing") << "" << "PGA" << true << "0" << QList<int>{};
    QTest::newRow("text exactly") << "" << "USERNAME" << false << "SCOTT" << QList<int>{0, 1};
    QTest::newRow("text: no number compare") << "" << "MACHINE" << false << "7" << QList<int>{};
    QTest::newRow("quote is text") << "" << "USERNAME" << false << "O'HARA" << QList<int>{3};
    QTest::newRow("status and value") << "ACTIVE" << "USERNAME" << false << "SCOTT" << QList<int>{0};
    QTest::newRow("empty value: status only") << "INACTIVE" << "USERNAME" << false << "" << QList<int>{1, 3};
  }

  void filterOverRows() {
    QFETCH(QString, status);
    QFETCH(QString, field);
    QFETCH(bool, numeric);
    QFETCH(QString, value);
    QFETCH(QList<int>, rows);
    const QStringList columns{"SID", "USERNAME", "STATUS", "MACHINE", "PGA"};
    const QList<QStringList> data{{"3", "SCOTT", "ACTIVE", "07", "1.5"},
                                  {"7", "SCOTT", "INACTIVE", "host", ""},
                                  {"12", "HR", "ACTIVE", "7.0", "2"},
                                  {"20", "O'HARA", "INACTIVE", "", "3"}};
    QCOMPARE(filterRows(RowFilterCondition{status, field, numeric, value}, columns, data), rows);
  }

  // joinPieces orders the pieces by index and concatenates them without separators, giving "A" +
  // "B\n" + "C".
  void pieces() {
    QCOMPARE(joinPieces({{2, QStringLiteral("C")}, {0, QStringLiteral("A")}, {1, QStringLiteral("B\n")}}), QStringLiteral("AB\nC"));
    // Rows that share the first field form one statement. t1's two pieces join into one text and
    // keep 1 as num, while t2's fifth value, 14, becomes rows.
    const QList<CursorPieceRow> rows{
        {QStringLiteral("t1"), 1, 0, 10, 1, QStringLiteral("SELECT ")},
        {QStringLiteral("t1"), 1, 1, 10, 1, QStringLiteral("1 FROM DUAL")},
        {QStringLiteral("t2"), 2, 0, 20, 14, QStringLiteral("SELECT * FROM EMP")},
    };
    const auto s = assembleCursorStatements(rows);
    QCOMPARE(int(s.size()), 2);
    QCOMPARE(s[0].num, 1);
    QCOMPARE(s[0].sql, QStringLiteral("SELECT 1 FROM DUAL"));
    QCOMPARE(s[1].rows, qint64(14));
    QCOMPARE(s[1].sql, QStringLiteral("SELECT * FROM EMP"));
  }

  // The time comes first, and each value is then written after a comma and a tab. The separator
  // and the statement follow a final comma and tab only when the statement is non-empty, which is
  // why the one-value line ends right after "23,\t".
  void logLines() {
    const QDateTime t(QDate(2026, 12, 13), QTime(10, 5, 7));
    QCOMPARE(lockLogLine(t, {QStringLiteral("23"), QStringLiteral("SCOTT")}, QStringLiteral("UPDATE DEPT"), QStringLiteral("\t\t")),
             QStringLiteral("2026-12-13 10:05:07,\t23,\tSCOTT,\t\t\tUPDATE DEPT"));
    QCOMPARE(lockLogLine(t, {QStringLiteral("23")}, QString(), QStringLiteral("\t")), QStringLiteral("2026-12-13 10:05:07,\t23,\t"));
    QVERIFY(lockLogHeader().startsWith(QStringLiteral("TIME               ,\tSID,")));
  }
};

QTEST_GUILESS_MAIN(TestSessionRules)
#include "test_session_rules.moc"
