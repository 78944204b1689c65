// Sessions, transactions, locks, kill and shared SQL of the embedded database
// as its dynamic performance views show them: every figure is what really
// happened in the sessions of the test (and of a second process).
#include "embedded_fixture.h"

#include <QFile>

#include "db/embedded/EmbeddedDatabase.h"
#include "db/embedded/SqlId.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>

using namespace quarn;
using namespace quarn::test;

namespace {

// Runs sql on c in a thread and keeps the ORA code it ended with (0: success).
// A waiter left behind by a failed check is cancelled, so the test ends.
struct Background {
  std::thread thread;
  std::atomic<bool> done{false};
  int code = -1;
  DriverConnection *conn = nullptr;
  void start(DriverConnection &c, const QString &sql) {
    conn = &c;
    thread = std::thread([this, &c, sql] {
      code = errorCode(c, sql);
      done = true;
    });
  }
  void join() {
    if (thread.joinable()) thread.join();
  }
  ~Background() {
    if (thread.joinable() && !done && conn) conn->cancel();
    join();
  }
};

// Values bound to :1, :2, ... in order.
QList<Param> binds(std::initializer_list<Value> values) {
  QList<Param> out;
  for (const Value &v : values) {
    Param p;
    p.name = QString::number(out.size() + 1);
    p.value = v;
    out << p;
  }
  return out;
}

int sidOf(DriverConnection &c) { return scalar(c, QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL")).toInt(); }

QString serialOf(DriverConnection &observer, int sid) {
  return scalar(observer, QStringLiteral("SELECT SERIAL# FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sid)}));
}

// Polls until the query's first value is the expected one (the state of
// another session or process settles asynchronously); returns the last value.
QString waitFor(DriverConnection &c, const QString &sql, const QString &expected, QList<Param> params = {}) {
  QString v;
  for (int i = 0; i < 500; ++i) {
    v = scalar(c, sql, params);
    if (v == expected) break;
    QThread::msleep(20);
  }
  return v;
}

// Child process: logs on, leaves an update uncommitted and waits to be ended.
int holdSession(const QString &server) {
  ensureDrivers();
  ConnectParams p;
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.server = server;
  auto c = DriverRegistry::connect(p);
  exec(*c, QStringLiteral("UPDATE DEPT SET LOC = 'HELD' WHERE DEPTNO = 10"));
  printf("READY %d\n", sidOf(*c));
  fflush(stdout);
  for (;;) QThread::sleep(1);
}

// Child process: runs each line of its input as a statement and answers with
// its ORA code (0: success), after "SID n" once logged on.
int runLines(const QString &server) {
  ensureDrivers();
  ConnectParams p;
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.server = server;
  auto c = DriverRegistry::connect(p);
  printf("SID %d\n", sidOf(*c));
  fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    printf("%d\n", errorCode(*c, QString::fromStdString(line)));
    fflush(stdout);
  }
  return 0;
}

// A child running runLines(), driven line by line.
struct LineChild {
  QProcess process;
  int sid = 0;
  bool start(const QString &server) {
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-lines"), server});
    const QByteArray first = next();
    sid = first.startsWith("SID ") ? first.mid(4).toInt() : 0;
    return sid > 0;
  }
  void send(const QString &sql) {
    process.write(sql.toUtf8() + '\n');
    process.waitForBytesWritten();
  }
  QByteArray next() {
    for (int i = 0; i < 300 && !process.canReadLine(); ++i) process.waitForReadyRead(100);
    return process.readLine().trimmed();
  }
  ~LineChild() {
    process.kill();
    process.waitForFinished();
  }
};

} // namespace

class TestEmbeddedInstanceSessions : public QObject {
  Q_OBJECT

  std::unique_ptr<DriverConnection> dba(EmbeddedFixture &f) { return f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")); }

private slots:
  void sessionsAreListedWithTheirState() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    const int sa = sidOf(*a), sb = sidOf(*b);
    QVERIFY(sa != sb);
    const QString last = QStringLiteral("SELECT COUNT(*) FROM EMP");
    QCOMPARE(scalar(*b, last), QStringLiteral("14"));
    const auto r = rows(*a, QStringLiteral("SELECT SID, USERNAME, STATUS, PROGRAM, SQL_ID, PREV_SQL_ID, TYPE, "
                                           "CASE WHEN LOGON_TIME <= SYSDATE THEN 'Y' END, PADDR FROM V$SESSION "
                                           "WHERE SID IN (:1, :2) ORDER BY CASE SID WHEN :1 THEN 0 ELSE 1 END"),
                       binds({Value::integer(sa), Value::integer(sb)}));
    QCOMPARE(int(r.size()), 2);
    // the querying session is running this call; the other is idle after its last one
    QCOMPARE(r[0][2].toString(), QStringLiteral("ACTIVE"));
    QVERIFY(!r[0][4].isNull());
    QCOMPARE(r[1][2].toString(), QStringLiteral("INACTIVE"));
    QVERIFY(r[1][4].isNull());
    QCOMPARE(r[1][5].toString(), embedded::sqlIdOf(last));
    for (const Row &row : r) {
      QCOMPARE(row[1].toString(), QStringLiteral("SCOTT"));
      QCOMPARE(row[3].toString(), QStringLiteral("quarn"));
      QCOMPARE(row[6].toString(), QStringLiteral("USER"));
      QCOMPARE(row[7].toString(), QStringLiteral("Y"));
    }
    // the sessions tab's join: every session has its process, I/O and metrics
    QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM V$SESSION A, AUDIT_ACTIONS B, V$PROCESS C, V$SESS_IO D, V$SESSMETRIC E "
                                       "WHERE A.COMMAND = B.ACTION AND A.PADDR = C.ADDR AND A.SID = D.SID AND A.SID = E.SESSION_ID "
                                       "AND A.SID IN (:1, :2)"),
                    binds({Value::integer(sa), Value::integer(sb)})),
             QStringLiteral("2"));
    b->close();
    QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sb)})), QStringLiteral("0"));
  }

  void brokenSessionFileIsStartedAfresh() {
    // the side file of the instance's bookkeeping holds nothing worth keeping:
    // garbage there must not keep the database from opening
    EmbeddedFixture f;
    const QString side = f.dir.filePath(QStringLiteral("test.qdb.sessions"));
    {
      QFile garbage(side);
      QVERIFY(garbage.open(QIODevice::WriteOnly));
      garbage.write(QByteArray(8192, 'x'));
    }
    auto c = f.connect();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sidOf(*c))})),
             QStringLiteral("1"));
    QVERIFY(QFile::exists(side + QStringLiteral(".broken")));
  }

  void moduleAndActionFromApplicationInfo() {
    EmbeddedFixture f;
    auto a = f.connect();
    exec(*a, QStringLiteral("BEGIN DBMS_APPLICATION_INFO.SET_MODULE('payroll', 'month end'); END;"));
    QCOMPARE(scalar(*a, QStringLiteral("SELECT MODULE || '/' || ACTION FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV', 'SID')")),
             QStringLiteral("payroll/month end"));
    a->setClientAttributes(QString(), QStringLiteral("audit"), QString(), QStringLiteral("clerk7"));
    QCOMPARE(scalar(*a, QStringLiteral("SELECT MODULE || '/' || ACTION || '/' || CLIENT_IDENTIFIER FROM V$SESSION "
                                       "WHERE SID = SYS_CONTEXT('USERENV', 'SID')")),
             QStringLiteral("payroll/audit/clerk7"));
  }

  void blockerSeenInLocksAndKilled() {
    EmbeddedFixture f;
    auto holder = f.connect();
    auto waiter = f.connect();
    auto sys = dba(f);
    const int sh = sidOf(*holder), sw = sidOf(*waiter);
    QCOMPARE(exec(*holder, QStringLiteral("UPDATE DEPT SET LOC = 'MOVED'")), qint64(4));
    Background bg;
    bg.start(*waiter, QStringLiteral("UPDATE DEPT SET DNAME = 'X' WHERE DEPTNO = 10"));
    const QList<Param> ids = binds({Value::integer(sh), Value::integer(sw)});
    QCOMPARE(waitFor(*sys, QStringLiteral("SELECT BLOCKING_SESSION FROM V$SESSION WHERE SID = :2 AND LOCKWAIT IS NOT NULL"),
                     QString::number(sh), ids),
             QString::number(sh));
    QVERIFY(!bg.done);
    // the holder's TX blocks, the waiter requests the same TX, the holder has a TM lock on DEPT
    const auto locks = rows(*sys, QStringLiteral("SELECT SID, TYPE, LMODE, REQUEST, BLOCK FROM V$LOCK WHERE SID IN (:1, :2) "
                                                 "AND TYPE = 'TX' ORDER BY REQUEST"),
                            ids);
    QCOMPARE(int(locks.size()), 2);
    QCOMPARE(locks[0][0].toString() + locks[0][2].toString() + locks[0][3].toString() + locks[0][4].toString(),
             QString::number(sh) + QStringLiteral("601"));
    QCOMPARE(locks[1][0].toString() + locks[1][2].toString() + locks[1][3].toString() + locks[1][4].toString(),
             QString::number(sw) + QStringLiteral("060"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$LOCK L, DBA_OBJECTS O WHERE L.SID = :1 AND L.TYPE = 'TM' "
                                         "AND L.ID1 = O.OBJECT_ID AND O.OBJECT_NAME = 'DEPT' AND L.LMODE = 3"),
                    ids),
             QStringLiteral("1"));
    // the blocking pair as the locks tab finds it
    QCOMPARE(scalar(*sys, QStringLiteral("select w.sid || ',' || h.sid from v$lock h, v$lock w where h.block = 1 and h.lmode != 0 "
                                         "and w.request != 0 and w.type = h.type and w.id1 = h.id1 and w.id2 = h.id2")),
             QStringLiteral("%1,%2").arg(sw).arg(sh));
    // the open transaction with its undo records counted from the rows it changed
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT A.USED_UREC || '/' || A.STATUS || '/' || "
                                         "CASE WHEN TO_DATE(A.START_TIME, 'mm/dd/yy hh24:mi:ss') <= SYSDATE THEN 'ok' END "
                                         "FROM V$TRANSACTION A, V$SESSION B WHERE A.ADDR = B.TADDR AND B.SID = :1"),
                    ids),
             QStringLiteral("4/ACTIVE/ok"));

    // kill: the waiter gets the lock, the holder's work is undone and its next call fails
    const QString serial = serialOf(*sys, sh);
    QCOMPARE(errorCode(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sh).arg(serial.toInt() + 1)), 30);
    exec(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE").arg(sh).arg(serial));
    bg.join();
    QCOMPARE(bg.code, 0);
    waiter->commit();
    // once committed, the waiter holds no lock and has no transaction left
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT (SELECT COUNT(*) FROM V$LOCK WHERE SID = :1) || '/' || "
                                         "(SELECT COUNT(*) FROM V$TRANSACTION A, V$SESSION B WHERE A.ADDR = B.TADDR AND B.SID = :1) FROM DUAL"),
                    binds({Value::integer(sw)})),
             QStringLiteral("0/0"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT LISTAGG(LOC, ',') WITHIN GROUP (ORDER BY DEPTNO) FROM SCOTT.DEPT")),
             QStringLiteral("NEW YORK,DALLAS,CHICAGO,BOSTON"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT STATUS FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sh)})),
             QStringLiteral("KILLED"));
    QCOMPARE(errorCode(*holder, QStringLiteral("SELECT 1 FROM DUAL")), 28);
    QVERIFY(!holder->inTransaction());
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = :1 AND SERIAL# = :2"),
                    binds({Value::integer(sh), Value::text(serial)})),
             QStringLiteral("0"));
  }

  void killIsRefused_data() {
    QTest::addColumn<QString>("killer");
    QTest::addColumn<QString>("target"); // "self", "other"
    QTest::addColumn<int>("code");
    QTest::newRow("without the privilege") << "SCOTT" << "other" << 1031;
    QTest::newRow("own session") << "SYSTEM" << "self" << 27;
  }

  void killIsRefused() {
    QFETCH(QString, killer);
    QFETCH(QString, target);
    QFETCH(int, code);
    EmbeddedFixture f;
    auto other = f.connect();
    auto k = killer == QLatin1String("SYSTEM") ? dba(f) : f.connect();
    const int sid = target == QLatin1String("self") ? sidOf(*k) : sidOf(*other);
    QCOMPARE(errorCode(*k, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid).arg(serialOf(*k, sid))), code);
    QCOMPARE(scalar(*other, QStringLiteral("SELECT 1 FROM DUAL")), QStringLiteral("1"));
  }

  void sharedSqlCountsRealWork() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto sys = dba(f);
    const QString q = QStringLiteral("SELECT EMPNO, ENAME\n  FROM EMP\n WHERE DEPTNO = 30 -- the sales department, whose six people "
                                     "are counted by this long statement\n ORDER BY EMPNO");
    for (int i = 0; i < 3; ++i) QCOMPARE(int(rows(*a, q).size()), 6);
    const QString id = embedded::sqlIdOf(q);
    const QList<Param> p = binds({Value::text(id)});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT EXECUTIONS || '/' || ROWS_PROCESSED || '/' || CASE WHEN ELAPSED_TIME > 0 AND CPU_TIME >= 0 "
                                         "THEN 'timed' END || '/' || PARSING_SCHEMA_NAME FROM V$SQLAREA WHERE SQL_ID = :1"),
                    p),
             QStringLiteral("3/18/timed/SCOTT"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT EXECUTIONS FROM V$SQL WHERE SQL_ID = :1"), p), QStringLiteral("3"));
    // the text comes back whole from its 64-character pieces, line breaks kept
    const auto pieces = rows(*sys, QStringLiteral("SELECT PIECE, SQL_TEXT FROM V$SQLTEXT_WITH_NEWLINES WHERE SQL_ID = :1 ORDER BY PIECE"), p);
    QCOMPARE(int(pieces.size()), int((q.size() + 63) / 64));
    QString whole;
    for (const Row &r : pieces) whole += r[1].toString();
    QCOMPARE(whole, q);
    // the statement is among the session's open cursors
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$OPEN_CURSOR B, V$SESSION A WHERE A.SID = B.SID AND A.SADDR = B.SADDR "
                                         "AND B.SQL_ID = :1 AND A.SID = :2"),
                    binds({Value::text(id), Value::integer(sidOf(*a))})),
             QStringLiteral("1"));
  }

  void otherProcessSessionsAndCrash() {
    EmbeddedFixture f;
    auto sys = dba(f);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-session"), f.server()});
    QVERIFY(child.waitForStarted());
    QByteArray line;
    for (int i = 0; i < 200 && !line.contains('\n'); ++i) {
      child.waitForReadyRead(100);
      line += child.readAllStandardOutput();
    }
    QVERIFY2(line.startsWith("READY "), line.constData());
    const int sid = line.mid(6).trimmed().toInt();
    // the other process's session and its transaction are seen here; logging on does not wait for it
    auto late = f.connect();
    QCOMPARE(scalar(*late, QStringLiteral("SELECT PROCESS || ',' || (SELECT COUNT(*) FROM V$TRANSACTION T WHERE T.ADDR = S.TADDR) "
                                          "FROM V$SESSION S WHERE SID = :1"),
                    binds({Value::integer(sid)})),
             QStringLiteral("%1,1").arg(child.processId()));
    // a kill reaches the idle session in its own process and undoes its work
    Background bg;
    bg.start(*late, QStringLiteral("UPDATE DEPT SET LOC = 'MINE' WHERE DEPTNO = 10"));
    exec(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid).arg(serialOf(*sys, sid)));
    bg.join();
    QCOMPARE(bg.code, 0);
    late->rollback();
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT STATUS FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sid)})),
             QStringLiteral("KILLED"));
    // a process that ends without logging off leaves no session behind
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = :1"), binds({Value::integer(sid)})),
             QStringLiteral("0"));
  }

  // A process writes its calls to the session file in batches: another
  // process still sees each finished call's figures at once, a committed
  // transaction gone, and a kill reaching the next call.
  void otherProcessCallsSeenAtOnce() {
    EmbeddedFixture f;
    auto sys = dba(f);
    LineChild child;
    QVERIFY(child.start(f.server()));
    const QString q = QStringLiteral("SELECT COUNT(*) FROM EMP WHERE SAL > 1000");
    for (int i = 0; i < 3; ++i) {
      child.send(q);
      QCOMPARE(child.next(), QByteArray("0"));
    }
    child.send(QStringLiteral("UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10"));
    QCOMPARE(child.next(), QByteArray("0"));
    const QList<Param> sid = binds({Value::integer(child.sid)});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$TRANSACTION T, V$SESSION S WHERE T.ADDR = S.TADDR AND S.SID = :1"), sid),
             QStringLiteral("1"));
    child.send(QStringLiteral("COMMIT"));
    QCOMPARE(child.next(), QByteArray("0"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT EXECUTIONS || '/' || ROWS_PROCESSED FROM V$SQL WHERE SQL_ID = :1"),
                    binds({Value::text(embedded::sqlIdOf(q))})),
             QStringLiteral("3/3"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT STATUS || '/' || NVL(TADDR, '-') || '/' || (SELECT COUNT(*) FROM V$TRANSACTION) "
                                         "FROM V$SESSION WHERE SID = :1"),
                    sid),
             QStringLiteral("INACTIVE/-/0"));
    exec(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(child.sid).arg(serialOf(*sys, child.sid)));
    child.send(QStringLiteral("SELECT 1 FROM DUAL"));
    QCOMPARE(child.next(), QByteArray("28"));
  }

  // A call that runs long (here: waiting for another process's transaction)
  // is seen ACTIVE with its statement and its blocker; a process that dies
  // in it leaves no session and no lock behind.
  void longCallOfOtherProcessSeenActive() {
    EmbeddedFixture f;
    auto sys = dba(f);
    auto holder = f.connect();
    QCOMPARE(exec(*holder, QStringLiteral("UPDATE DEPT SET LOC = 'HELD' WHERE DEPTNO = 10")), qint64(1));
    LineChild child;
    QVERIFY(child.start(f.server()));
    const QString blocked = QStringLiteral("UPDATE DEPT SET LOC = 'MINE' WHERE DEPTNO = 20");
    child.send(blocked);
    const QList<Param> sid = binds({Value::integer(child.sid)});
    const QString expected = QStringLiteral("ACTIVE/%1/%2").arg(embedded::sqlIdOf(blocked)).arg(sidOf(*holder));
    QCOMPARE(waitFor(*sys, QStringLiteral("SELECT STATUS || '/' || SQL_ID || '/' || BLOCKING_SESSION FROM V$SESSION WHERE SID = :1"),
                     expected, sid),
             expected);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT REQUEST FROM V$LOCK WHERE SID = :1"), sid), QStringLiteral("6"));
    child.process.kill();
    QVERIFY(child.process.waitForFinished());
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = :1"), sid), QStringLiteral("0"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$LOCK WHERE REQUEST > 0 OR BLOCK > 0")), QStringLiteral("0"));
  }
};

int main(int argc, char **argv) {
  if (argc == 3 && qstrcmp(argv[1], "--hold-session") == 0) {
    QCoreApplication app(argc, argv);
    return holdSession(QString::fromLocal8Bit(argv[2]));
  }
  if (argc == 3 && qstrcmp(argv[1], "--run-lines") == 0) {
    QCoreApplication app(argc, argv);
    return runLines(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication app(argc, argv);
  TestEmbeddedInstanceSessions t;
  return QTest::qExec(&t, argc, argv);
}

#include "test_embedded_instance_sessions.moc"
