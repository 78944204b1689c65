// python-oracledb thin sessions through the listener, as the embedded
// database's V$SESSION shows them (program, module, action) and killed with
// ALTER SYSTEM KILL SESSION. Skipped when /usr/bin/python3 has no oracledb.
#include "EmbeddedListener.h"

#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

namespace {

// Python side of the test. It connects as SCOTT through the listener port given in argv[1], sets
// module and action, and leaves an UPDATE of one DEPT row uncommitted. It prints its SID, then
// blocks on stdin until the test has killed the session. Its next statement must then fail, and it
// prints the error's code and whether the text names ORA-00028.
const char kScript[] = R"PY(
import sys, oracledb
port = int(sys.argv[1])
c = oracledb.connect(user="SCOTT", password="tiger", dsn=f"127.0.0.1:{port}/SAMPLE")
c.module = "payroll.py"
c.action = "month end"
cur = c.cursor()
cur.execute("UPDATE DEPT SET LOC = 'PY' WHERE DEPTNO = 20")
cur.execute("SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL")
print("SID", cur.fetchone()[0], flush=True)
sys.stdin.readline()
try:
    cur.execute("SELECT 1 FROM DUAL")
    print("ALIVE", flush=True)
except oracledb.DatabaseError as e:
    # the driver reports the server's ORA-00028 as a closed connection, with the server's message
    print("ERROR", e.args[0].full_code, "ORA-00028" in str(e), flush=True)
)PY";

// Runs sql with one text bind named "1", which matches the :1 placeholder. The cursor is drained
// 100 rows per fetch until fetch returns false, and a statement without a cursor yields an empty
// vector.
std::vector<Row> query(DriverConnection &c, const QString &sql, const QString &bind) {
  QList<Param> ps;
  Param p;
  p.name = QStringLiteral("1");
  p.value = Value::text(bind);
  ps << p;
  ExecResult r = c.execute(sql, ps);
  std::vector<Row> out;
  if (r.cursor)
    while (r.cursor->fetch(100, out)) {}
  return out;
}

// Polls up to 600 times for 100 ms each, about a minute, until a whole line is buffered. On
// timeout the result is whatever partial or empty text is there, and the caller's checks then
// reject it.
QByteArray readLine(QProcess &p) {
  for (int i = 0; i < 600 && !p.canReadLine(); ++i) p.waitForReadyRead(100);
  return p.readLine().trimmed();
}

} // namespace

class TestListenerSessions : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void pythonSessionSeenAndKilled() {
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import oracledb")});
    // A failed import exits non-zero, so machines without the module skip the test instead of
    // failing it.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) QSKIP("python-oracledb is not installed for /usr/bin/python3");
    QTemporaryDir dir;
    registerBuiltinDrivers();
    // dir is declared before the listener, and locals are destroyed in reverse order, so the
    // directory holding the database file outlives the listener.
    testing::EmbeddedListener listener(dir.filePath(QStringLiteral("sessions.qdb")));
    auto sys = listener.database()->openVerified(QStringLiteral("SYSTEM"));

    const QString script = dir.filePath(QStringLiteral("sessions.py"));
    {
      QFile f(script);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(kScript);
    }
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(listener.port())});
    QVERIFY(py.waitForStarted());
    const QByteArray first = readLine(py);
    // When the first line is wrong, stderr is appended to the failure text so a Python traceback
    // shows up.
    QVERIFY2(first.startsWith("SID "), QByteArray(first + py.readAllStandardError()).constData());
    // mid(4) drops the "SID " prefix, leaving the session id as text.
    const QString sid = QString::fromLatin1(first.mid(4));

    // The scalar subquery reaches the session's open transaction through TADDR. Its USED_UREC is
    // expected to be 1 for the single updated row. SERIAL#, column 4, is needed for the kill.
    const auto s = query(*sys, QStringLiteral("SELECT PROGRAM, MODULE, ACTION, USERNAME, SERIAL#, "
                                              "(SELECT USED_UREC FROM V$TRANSACTION T WHERE T.ADDR = S.TADDR) FROM V$SESSION S WHERE SID = :1"),
                         sid);
    QCOMPARE(int(s.size()), 1);
    QVERIFY2(s[0][0].toString().contains(QLatin1String("python"), Qt::CaseInsensitive), qPrintable(s[0][0].toString()));
    QCOMPARE(s[0][1].toString(), QStringLiteral("payroll.py"));
    QCOMPARE(s[0][2].toString(), QStringLiteral("month end"));
    QCOMPARE(s[0][3].toString(), QStringLiteral("SCOTT"));
    QCOMPARE(s[0][5].toString(), QStringLiteral("1"));

    QList<Param> none;
    // KILL SESSION takes the pair 'sid,serial#', built here from the script's SID and the queried
    // SERIAL#.
    sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid, s[0][4].toString()), none);
    // The newline releases the script's readline, so it issues its next statement on the killed
    // session.
    py.write("\n");
    const QByteArray after = readLine(py);
    // Three outcomes pass: the server's ORA-00028 with or without that code in the message text,
    // or the driver's DPY-4011 whose text carries ORA-00028.
    QVERIFY2(after == "ERROR ORA-00028 False" || after == "ERROR ORA-00028 True" || after == "ERROR DPY-4011 True", after.constData());
    QVERIFY(py.waitForFinished(60000));
    // The killed session's update was never committed, so LOC must still be DALLAS. The ":1 IS NOT
    // NULL" term only gives query() its one bind, and it holds because sid is not empty.
    QCOMPARE(query(*sys, QStringLiteral("SELECT LOC FROM SCOTT.DEPT WHERE DEPTNO = 20 AND :1 IS NOT NULL"), sid)[0][0].toString(),
             QStringLiteral("DALLAS"));
  }
};

QTEST_GUILESS_MAIN(TestListenerSessions)
#include "test_listener_sessions.moc"
