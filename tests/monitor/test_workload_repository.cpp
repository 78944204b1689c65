// The embedded database's workload repository: snapshots of what the engine
// measured, their settings, dropping ranges, restarts, and the reports and
// ADDM tasks built from the snapshots.
#include "../db/embedded/embedded_fixture.h"

#include "db/embedded/EmbeddedDatabase.h"
#include "db/embedded/WorkloadRepository.h"

#include <QDateTime>
#include <QTimeZone>
#include <atomic>

#include <QRegularExpression>

using namespace quarn;
using namespace quarn::test;
using quarn::embedded::SnapshotSource;

namespace {

// Builds a list of named bind parameters from name/value pairs, keeping their order. For example,
// binds({{"S", Value::integer(3)}}) gives one Param named "S" that holds the integer 3.
QList<Param> binds(std::initializer_list<std::pair<const char *, Value>> values) {
  QList<Param> out;
  for (const auto &v : values) {
    Param p;
    p.name = QString::fromLatin1(v.first);
    p.value = v.second;
    out << p;
  }
  return out;
}

// Runs one DBMS_WORKLOAD_REPOSITORY table function and joins its OUTPUT rows with newlines into a
// single report text. A call that returns no rows gives an empty string.
QString report(DriverConnection &c, const QString &call, QList<Param> params = {}) {
  QStringList lines;
  // The call text is spliced into the SELECT through %1. Any binds it names, such as :A and :B,
  // are passed as params.
  for (const Row &r : rows(c, QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.%1)").arg(call), std::move(params)))
    lines << (r[0].isNull() ? QString() : r[0].toString());
  return lines.join(QLatin1Char('\n'));
}

// A source that reports fixed statement figures besides the sessions.
class ScriptedSource : public SnapshotSource {
public:
  // Constructed together with the object, before statementStatistics installs it with
  // setSnapshotSource. So base holds the source that was in place earlier, and the systemStats and
  // activeSessions overrides hand their work to it.
  std::shared_ptr<SnapshotSource> base = embedded::snapshotSource();
  // A cumulative count that the test sets before each snapshot. Setting 5 and then 12 makes the
  // repository's delta between the two snapshots 7.
  qint64 executions = 0;
  std::vector<Stat> systemStats(embedded::EmbeddedSession &s) override { return base->systemStats(s); }
  std::vector<ActiveSession> activeSessions(embedded::EmbeddedSession &s) override { return base->activeSessions(s); }
  // Reports one statement whose figures all scale with executions: 1000 µs elapsed, 500 µs CPU and
  // 3 rows per execution. At 12 executions that is 36 rows, so the delta from 5 executions is 36 -
  // 15 = 21 rows.
  std::vector<SqlStat> sqlStats(embedded::EmbeddedSession &) override {
    SqlStat q;
    q.sqlId = QStringLiteral("7x0kq3m2c9d1a");
    q.text = QStringLiteral("SELECT * FROM EMP WHERE DEPTNO = :D");
    q.executions = executions;
    q.elapsedMicros = double(executions) * 1000;
    q.cpuMicros = double(executions) * 500;
    q.rowsProcessed = executions * 3;
    // A single bind at position 1, named ":D", of type NUMBER, with the value "10". This is what
    // the DBA_HIST_SQLBIND check reads back as ":D=10".
    q.binds.push_back({1, QStringLiteral(":D"), QStringLiteral("NUMBER"), QStringLiteral("10")});
    return {q};
  }
};

// Cumulative statistics of a snapshot, by name.
QMap<QString, qint64> statsOf(DriverConnection &c, qint64 snap) {
  // Maps each STAT_NAME in the snapshot to its value. A value whose text is not a number becomes 0
  // through toLongLong. A repeated name keeps the last value, because insert replaces it.
  QMap<QString, qint64> out;
  for (const Row &r : rows(c, QStringLiteral("SELECT STAT_NAME, VALUE FROM DBA_HIST_SYSSTAT WHERE SNAP_ID = :S"), binds({{"S", Value::integer(snap)}})))
    out.insert(r[0].toString(), r[1].toString().toLongLong());
  return out;
}

} // namespace

// The tests share one fixture and one SYSTEM connection, and snapshot ids keep counting across
// them. Later tests therefore depend on the order: settings rows build on earlier rows,
// engineFigures rows reuse the first row's snapshots, and restartIsRecorded has to run last.
class WorkloadRepositoryTest : public QObject {
  Q_OBJECT
  EmbeddedFixture fx;
  // SYSTEM's connection, used for every snapshot and dictionary query. restartIsRecorded drops it
  // and connects again.
  std::unique_ptr<DriverConnection> sys;
  QString dbid;
  std::vector<qint64> engineSnaps_; // the engine figures' snapshots: idle pair, then the workload's

  // The function form of CREATE_SNAPSHOT returns the id of the new snapshot.
  qint64 snapshot(DriverConnection &c) { return scalar(c, QStringLiteral("SELECT DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT AS END_SNAP FROM DUAL")).toLongLong(); }

private Q_SLOTS:
  void initTestCase() {
    sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QVERIFY(sys);
    // Kept as text because it is spliced straight into the DBID => arguments of later PL/SQL
    // calls.
    dbid = scalar(*sys, QStringLiteral("SELECT DBID FROM V$DATABASE"));
  }

  void snapshotsRecordMeasuredSessions() {
    // Taken before the two extra sessions connect, so this snapshot and the V$SESSION count on the
    // next line should both see the same number of logons.
    const qint64 first = snapshot(*sys);
    const QString sessionsThen = scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION"));
    // The SCOTT and HR connections stay open to the end of the method. The second snapshot must
    // count exactly two more current logons than the first.
    auto scott = fx.connect();
    auto hr = fx.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    // The procedure form of CREATE_SNAPSHOT returns nothing, so the new id is read back as
    // MAX(SNAP_ID) on the next line.
    exec(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT; END;"));
    const qint64 second = scalar(*sys, QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong();
    QCOMPARE(second, first + 1);
    // The A/B binds for the pair (first, second), reused by the interval query and the AWR, HTML
    // and diff reports.
    const auto b = binds({{"A", Value::integer(first)}, {"B", Value::integer(second)}});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT VALUE FROM DBA_HIST_SYSSTAT WHERE STAT_NAME = 'logons current' AND SNAP_ID = :A"),
                    binds({{"A", Value::integer(first)}})),
             sessionsThen);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT VALUE FROM DBA_HIST_SYSSTAT WHERE STAT_NAME = 'logons current' AND SNAP_ID = :A"),
                    binds({{"A", Value::integer(second)}})),
             QString::number(sessionsThen.toInt() + 2));
    // the second interval starts where the first ended, in the same start-up
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SNAPSHOT s, DBA_HIST_SNAPSHOT t WHERE s.SNAP_ID = :A AND t.SNAP_ID = :B "
                                         "AND t.BEGIN_INTERVAL_TIME = s.END_INTERVAL_TIME AND s.STARTUP_TIME = t.STARTUP_TIME "
                                         "AND s.STARTUP_TIME = (SELECT STARTUP_TIME FROM V$INSTANCE)"),
                    b),
             QStringLiteral("1"));
    // the session taking the snapshot was active: one sample at least
    QVERIFY(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_ACTIVE_SESS_HISTORY WHERE SNAP_ID = :A"), binds({{"A", Value::integer(second)}}))
                .toInt() >= 1);

    // Instance number 1, from snapshot :A to :B.
    const QString text = report(*sys, QStringLiteral("AWR_REPORT_TEXT((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY2(text.contains(QStringLiteral("embedded database")), qPrintable(text));
    // The report's statistics line shows the name, the begin value, the end value and the
    // difference 2. For example, with 3 sessions at first the line reads "logons current 3 5 2".
    const QRegularExpression logons(QStringLiteral("logons current\\s+%1\\s+%2\\s+2").arg(sessionsThen).arg(sessionsThen.toInt() + 2));
    QVERIFY2(logons.match(text).hasMatch(), qPrintable(text));
    const QString html = report(*sys, QStringLiteral("AWR_REPORT_HTML((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY(html.contains(QStringLiteral("</title>"), Qt::CaseInsensitive));
    QVERIFY(html.contains(QStringLiteral("embedded database")));
    // Compares the range with itself. Only the presence of the COMPARE PERIOD section is checked.
    const QString diff = report(*sys, QStringLiteral("AWR_DIFF_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, :A, :B, (SELECT DBID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY(diff.contains(QStringLiteral("COMPARE PERIOD")));
    // An ASH report over the two days centred on now, which covers every sample taken during the
    // test.
    const QString ash = report(*sys, QStringLiteral("ASH_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, SYSDATE - 1, SYSDATE + 1, 0, 0, NULL, NULL, NULL, "
                                                    "NULL, NULL, NULL, NULL, NULL)"));
    QVERIFY2(ash.contains(QStringLiteral("Samples: ")) && ash.contains(QStringLiteral("embedded database")), qPrintable(ash));
    // a range the wrong way round is refused
    quietErrors() = true;
    // With the begin and end snapshots swapped, the report fails with error 20200.
    QCOMPARE(errorCode(*sys, QStringLiteral("SELECT * FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, %1, %2))")
                                 .arg(second)
                                 .arg(first)),
             20200);
    quietErrors() = false;
  }

  // The rows run in order against the same repository. Each failing row expects the settings left
  // by the row before it, which is why the last three rows all share row two's expected value.
  void settings_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");   // SNAP_INTERVAL|RETENTION|TOPNSQL after the call
    // 30 minutes is shown as +00000 00:30:00.0, and 43200 minutes / 1440 = 30 days is shown as
    // +00030.
    QTest::newRow("month, half hour, maximum") << QStringLiteral("RETENTION => 43200, INTERVAL => 30, TOPNSQL => 'MAXIMUM'") << 0
                                               << QStringLiteral("+00000 00:30:00.0|+00030 00:00:00.0|MAXIMUM");
    // 1440 minutes is one day. RETENTION is not given here, so it keeps row one's 30 days.
    QTest::newRow("a number of statements") << QStringLiteral("INTERVAL => 1440, TOPNSQL => 100") << 0
                                            << QStringLiteral("+00001 00:00:00.0|+00030 00:00:00.0|100");
    QTest::newRow("retention too short") << QStringLiteral("RETENTION => 60") << 13510 << QStringLiteral("+00001 00:00:00.0|+00030 00:00:00.0|100");
    QTest::newRow("interval too short") << QStringLiteral("INTERVAL => 5") << 13511 << QStringLiteral("+00001 00:00:00.0|+00030 00:00:00.0|100");
    QTest::newRow("too few statements") << QStringLiteral("TOPNSQL => 10") << 13530 << QStringLiteral("+00001 00:00:00.0|+00030 00:00:00.0|100");
  }
  void settings() {
    QFETCH(QString, call);
    QFETCH(int, error);
    QFETCH(QString, expected);
    quietErrors() = true;
    // A row expecting 0 is a call that succeeds. The other rows give the error code the call must
    // fail with.
    QCOMPARE(errorCode(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.MODIFY_SNAPSHOT_SETTINGS(%1, DBID => %2); END;").arg(call, dbid)), error);
    quietErrors() = false;
    // Reads the control row of the first database instance that has a positive DBID, joining the
    // three settings with "|".
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT SNAP_INTERVAL || '|' || RETENTION || '|' || TOPNSQL FROM DBA_HIST_WR_CONTROL "
                                         "WHERE DBID IN (SELECT DBID FROM DBA_HIST_DATABASE_INSTANCE WHERE DBID > 0 AND ROWNUM = 1)")),
             expected);
  }

  void dropRange() {
    // Three consecutive ids, so the range a..b drops exactly a and b.
    const qint64 a = snapshot(*sys), b = snapshot(*sys), c = snapshot(*sys);
    exec(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.DROP_SNAPSHOT_RANGE(LOW_SNAP_ID => %1, HIGH_SNAP_ID => %2, DBID => %3); END;")
                   .arg(a)
                   .arg(b)
                   .arg(dbid));
    const auto range = binds({{"A", Value::integer(a)}, {"C", Value::integer(c)}});
    // Of the ids a to c, only c may remain.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT LISTAGG(SNAP_ID, ',') WITHIN GROUP (ORDER BY SNAP_ID) FROM DBA_HIST_SNAPSHOT WHERE SNAP_ID BETWEEN :A AND :C"), range),
             QString::number(c));
    // The statistics of the dropped snapshots go with them. The range a..c-1 covers exactly a and
    // b.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SYSSTAT WHERE SNAP_ID BETWEEN :A AND :C - 1"), range), QStringLiteral("0"));
    // the next snapshot still numbers on
    QCOMPARE(snapshot(*sys), c + 1);
  }

  void statementStatistics() {
    auto src = std::make_shared<ScriptedSource>();
    // Installed only for the two snapshots. It is set back to null right after them, so later
    // snapshots do not use the fixed figures.
    embedded::setSnapshotSource(src);
    src->executions = 5;
    const qint64 a = snapshot(*sys);
    src->executions = 12;
    const qint64 b = snapshot(*sys);
    embedded::setSnapshotSource(nullptr);
    const auto at = binds({{"S", Value::integer(b)}, {"ID", Value::text(QStringLiteral("7x0kq3m2c9d1a"))}});
    // 12 executions in total, 12 - 5 = 7 in the interval and 36 - 15 = 21 rows.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT EXECUTIONS_TOTAL || '/' || EXECUTIONS_DELTA || '/' || ROWS_PROCESSED_DELTA FROM DBA_HIST_SQLSTAT "
                                         "WHERE SNAP_ID = :S AND SQL_ID = :ID"),
                    at),
             QStringLiteral("12/7/21"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT SQL_TEXT FROM SYS.DBA_HIST_SQLTEXT WHERE SQL_ID = :ID"), binds({{"ID", Value::text(QStringLiteral("7x0kq3m2c9d1a"))}})),
             QStringLiteral("SELECT * FROM EMP WHERE DEPTNO = :D"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT NAME || '=' || VALUE_STRING FROM DBA_HIST_SQLBIND WHERE SNAP_ID = :S AND SQL_ID = :ID"), at),
             QStringLiteral(":D=10"));
    const QString sql = report(*sys, QStringLiteral("AWR_SQL_REPORT_TEXT((SELECT DBID FROM V$DATABASE), (SELECT INSTANCE_NUMBER FROM V$INSTANCE), :A, :B, :ID)"),
                               binds({{"A", Value::integer(a)}, {"B", Value::integer(b)}, {"ID", Value::text(QStringLiteral("7x0kq3m2c9d1a"))}}));
    QVERIFY2(sql.contains(QStringLiteral("SELECT * FROM EMP WHERE DEPTNO = :D")) && sql.contains(QStringLiteral("embedded database")), qPrintable(sql));
    // The SQL report shows the statement's id followed by its 7 executions in the interval.
    QVERIFY2(QRegularExpression(QStringLiteral("7x0kq3m2c9d1a\\s+7\\s")).match(sql).hasMatch(), qPrintable(sql));
  }

  // Statements run between two snapshots are kept with exact deltas, the
  // text and the binds they last ran with, and the SQL report shows them.
  void measuredStatements_data() {
    QTest::addColumn<QString>("sql");
    // Each value runs the statement once more, so the executions delta equals the list's size.
    QTest::addColumn<QList<int>>("values");   // one execution per value, bound as :N
    QTest::addColumn<qint64>("rows");
    // On the table holding 1..4, N <= 1, 2, 3 and 4 fetch 1 + 2 + 3 + 4 = 10 rows.
    QTest::newRow("query fetched") << QStringLiteral("SELECT N FROM WR_Q WHERE N <= :N ORDER BY N") << QList<int>{1, 2, 3, 4} << qint64(10);
    QTest::newRow("insert") << QStringLiteral("INSERT INTO WR_Q VALUES (:N)") << QList<int>{7, 8, 9} << qint64(3);
    // N > 2 on the rows 1..4 updates 3 and 4, which is 2 rows.
    QTest::newRow("update") << QStringLiteral("UPDATE WR_Q SET N = N WHERE N > :N") << QList<int>{2} << qint64(2);
  }
  void measuredStatements() {
    QFETCH(QString, sql);
    QFETCH(QList<int>, values);
    QFETCH(qint64, rows);
    // Each data row creates a fresh WR_Q and drops it again, so no row sees the changes of
    // another.
    auto c = fx.connect();
    exec(*c, QStringLiteral("CREATE TABLE WR_Q (N NUMBER)"));
    exec(*c, QStringLiteral("INSERT INTO WR_Q SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 4"));
    exec(*c, QStringLiteral("COMMIT"));
    // Set to MAXIMUM before the workload, so the measured statement is not left out of the
    // captured top statements.
    exec(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.MODIFY_SNAPSHOT_SETTINGS(TOPNSQL => 'MAXIMUM', DBID => %1); END;").arg(dbid));
    // run once before the first snapshot: the deltas count only what follows
    ::rows(*c, sql.startsWith(QLatin1String("SELECT")) ? sql : QStringLiteral("SELECT 1 FROM DUAL WHERE :N IS NULL"), binds({{"N", Value::integer(0)}}));
    const qint64 a = snapshot(*sys);
    for (int v : values) ::rows(*c, sql, binds({{"N", Value::integer(v)}}));
    // PREV_SQL_ID is the statement this session ran before this query, which is the last run of
    // the loop. This relies on values not being empty.
    const QString sqlId = scalar(*c, QStringLiteral("SELECT PREV_SQL_ID FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV', 'SID')"));
    // Committed before snapshot b. The table is dropped only after that snapshot, so the drop does
    // not count in the interval.
    exec(*c, QStringLiteral("COMMIT"));
    const qint64 b = snapshot(*sys);
    exec(*c, QStringLiteral("DROP TABLE WR_Q"));
    QVERIFY(!sqlId.isEmpty());
    const auto at = binds({{"S", Value::integer(b)}, {"ID", Value::text(sqlId)}});
    // For example, the query row expects "4/10".
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT EXECUTIONS_DELTA || '/' || ROWS_PROCESSED_DELTA FROM DBA_HIST_SQLSTAT WHERE SNAP_ID = :S AND SQL_ID = :ID"), at),
             QStringLiteral("%1/%2").arg(values.size()).arg(rows));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT SQL_TEXT FROM DBA_HIST_SQLTEXT WHERE SQL_ID = :ID"), binds({{"ID", Value::text(sqlId)}})), sql);
    // Only the binds of the last execution are kept. The update row, for instance, expects "1:N=2
    // NUMBER".
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT POSITION || NAME || '=' || VALUE_STRING || ' ' || DATATYPE_STRING FROM DBA_HIST_SQLBIND "
                                         "WHERE SNAP_ID = :S AND SQL_ID = :ID"), at),
             QStringLiteral("1:N=%1 NUMBER").arg(values.last()));
    const QString text = report(*sys, QStringLiteral("AWR_SQL_REPORT_TEXT((SELECT DBID FROM V$DATABASE), (SELECT INSTANCE_NUMBER FROM V$INSTANCE), :A, :B, :ID)"),
                                binds({{"A", Value::integer(a)}, {"B", Value::integer(b)}, {"ID", Value::text(sqlId)}}));
    QVERIFY2(text.contains(sql), qPrintable(text));
    // The statement row shows the id, the executions, two decimal figures, one integer and then
    // the rows processed.
    QVERIFY2(QRegularExpression(QStringLiteral("\\n%1\\s+%2\\s+[0-9.]+\\s+[0-9.]+\\s+\\d+\\s+%3\\s")
                                    .arg(sqlId).arg(values.size()).arg(rows)).match(text).hasMatch(),
             qPrintable(text));
    // The statement's detail section has its own Executions line with the same count.
    QVERIFY2(QRegularExpression(QStringLiteral("\\nExecutions\\s+%1\\s").arg(values.size())).match(text).hasMatch(), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(":N")), qPrintable(text));
    // the whole-instance report lists it among the statements of the range
    QVERIFY(report(*sys, QStringLiteral("AWR_REPORT_TEXT((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"),
                   binds({{"A", Value::integer(a)}, {"B", Value::integer(b)}})).contains(sqlId));
  }

  void addmTask() {
    const qint64 a = snapshot(*sys), b = snapshot(*sys);
    // The OUT parameter is a VARCHAR2 of 60, matching tname in the block. It receives the name of
    // the task that the block creates.
    QList<Param> out;
    Param p;
    p.name = QStringLiteral("out_task");
    p.direction = ParamDirection::Out;
    p.type = DataType::Varchar2;
    p.size = 60;
    out << p;
    // Creates the ADDM task, sets it to the snapshot pair and the instance, executes it and
    // returns its name, all in one anonymous block.
    sys->execute(QStringLiteral("DECLARE tname VARCHAR2 (60); taskid NUMBER; BEGIN dbms_advisor.create_task('ADDM', taskid, tname); "
                                "dbms_advisor.set_task_parameter(tname, 'START_SNAPSHOT', %1); dbms_advisor.set_task_parameter(tname, 'END_SNAPSHOT', %2); "
                                "dbms_advisor.set_task_parameter(tname, 'INSTANCE', 1); dbms_advisor.execute_task(tname); :out_task := tname; END;")
                     .arg(a)
                     .arg(b),
                 out);
    const QString task = out[0].value.toString();
    QVERIFY(!task.isEmpty());
    const auto t = binds({{"T", Value::text(task)}});
    // Only tasks owned by the current session user are matched, so the report comes from the task
    // just created.
    const QString text = scalar(*sys, QStringLiteral("SELECT dbms_advisor.get_task_report(:T, 'TEXT', 'ALL', 'ALL') report FROM DBA_ADVISOR_TASKS t "
                                                     "WHERE t.task_name = :T AND t.owner = SYS_CONTEXT('USERENV', 'session_user')"),
                                t);
    QVERIFY2(text.contains(QStringLiteral("ADDM")) && text.contains(QStringLiteral("embedded database")) &&
                 text.contains(QStringLiteral("snapshot %1 to %2").arg(a).arg(b)),
             qPrintable(text));
    // Once the task is deleted, DBA_ADVISOR_TASKS no longer lists it.
    exec(*sys, QStringLiteral("BEGIN DBMS_ADVISOR.DELETE_TASK(:T); END;"), t);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_ADVISOR_TASKS WHERE TASK_NAME = :T"), t), QStringLiteral("0"));
  }

  // Snapshots keep every counter of the engine's sampler and the metric
  // intervals closed since the previous snapshot. The snapshots are
  // calls themselves: an idle pair measures what one costs, and the
  // workload's deltas are what the next pair adds to that.
  void sysstatDeltas_data() {
    QTest::addColumn<QString>("stat");
    QTest::addColumn<qint64>("delta");
    // 2 explicit commits.
    QTest::newRow("commits") << QStringLiteral("user commits") << qint64(2);
    // The ROLLBACK counts even though it follows a COMMIT.
    QTest::newRow("rollbacks") << QStringLiteral("user rollbacks") << qint64(1);
    // One row from the VALUES insert and one from INSERT ... SELECT N + 1 on that single row.
    QTest::newRow("rows modified") << QStringLiteral("rows modified") << qint64(2);
    // The one connection opened for the workload.
    QTest::newRow("logons") << QStringLiteral("logons cumulative") << qint64(1);
    QTest::newRow("executions") << QStringLiteral("execute count") << qint64(12);
    QTest::newRow("user calls") << QStringLiteral("user calls") << qint64(17); // 12 statements, 5 fetches
  }
  // The workload below: 12 statements (5 of them queries fetched once), one
  // row inserted by each insert, 2 commits, 1 rollback, one logon.
  void sysstatDeltas() {
    // Each data row runs the whole workload and its own snapshots again, so a row depends only on
    // its own deltas.
    QFETCH(QString, stat);
    QFETCH(qint64, delta);
    // A second handle on the fixture's database file, opened only to put the metrics sampler on
    // the test clock.
    auto db = embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(fx.server()));
    auto ms = std::make_shared<std::atomic<qint64>>(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    const qint64 start = ms->load();
    db->metrics().setClock([ms] { return ms->load(); });
    ms->store(start + 1000);
    // An idle pair taken at the same clock time. Its difference is what a snapshot call itself
    // adds.
    const qint64 s0 = snapshot(*sys), s1 = snapshot(*sys);
    ms->store(start + 2000);
    {
      // The connection ends with the block, before s2 is taken.
      auto c = fx.connect();
      exec(*c, QStringLiteral("CREATE TABLE WR_T (N NUMBER)"));
      for (int i = 0; i < 5; ++i) rows(*c, QStringLiteral("SELECT 1 FROM DUAL"));
      exec(*c, QStringLiteral("INSERT INTO WR_T VALUES (1)"));
      exec(*c, QStringLiteral("COMMIT"));
      exec(*c, QStringLiteral("INSERT INTO WR_T SELECT N + 1 FROM WR_T"));
      exec(*c, QStringLiteral("COMMIT"));
      exec(*c, QStringLiteral("ROLLBACK"));
      exec(*c, QStringLiteral("DROP TABLE WR_T"));
    }
    // Moving from 1 s to 61 s after the start closes the 15-second intervals ending at 15, 30, 45
    // and 60 s and the minute ending at 60 s.
    ms->store(start + 61000);
    const qint64 s2 = snapshot(*sys);
    const auto a = statsOf(*sys, s0), b = statsOf(*sys, s1), c = statsOf(*sys, s2);
    QVERIFY2(c.contains(stat), qPrintable(QStringList(c.keys()).join(QLatin1Char(','))));
    // The idle pair's difference is subtracted from the workload pair's. For execute count, if
    // s0→s1 adds x, then s1→s2 must add x + 12.
    const qint64 overhead = b.value(stat) - a.value(stat);
    QCOMPARE(c.value(stat) - b.value(stat) - overhead, delta);
    // every statistic of V$SYSSTAT is kept, with its id
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SYSSTAT v WHERE NOT EXISTS (SELECT 1 FROM DBA_HIST_SYSSTAT h "
                                         "WHERE h.SNAP_ID = :S AND h.STAT_ID = v.STAT_ID AND h.STAT_NAME = v.NAME)"),
                    binds({{"S", Value::integer(s2)}})),
             QStringLiteral("0"));

    // the AWR report between the last two shows the same delta
    const QString text = report(*sys, QStringLiteral("AWR_REPORT_TEXT((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"),
                                binds({{"A", Value::integer(s1)}, {"B", Value::integer(s2)}}));
    // The report shows the raw difference between s1 and s2, without the overhead subtracted. The
    // name is escaped so that any regex characters in it match literally.
    const QRegularExpression line(QStringLiteral("\\n%1\\s+%2\\s+%3\\s+%4\\n")
                                      .arg(QRegularExpression::escape(stat))
                                      .arg(b.value(stat))
                                      .arg(c.value(stat))
                                      .arg(c.value(stat) - b.value(stat)));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));

    // the sampler's intervals closed between s1 and s2: one of a minute, four of 15 seconds
    const auto at2 = binds({{"S", Value::integer(s2)}});
    // Group 2, leaving out 2143, must hold exactly one interval end, with 6000 as its smallest
    // INTSIZE.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(DISTINCT END_TIME) || '/' || MIN(INTSIZE) FROM DBA_HIST_SYSMETRIC_HISTORY "
                                         "WHERE SNAP_ID = :S AND GROUP_ID = 2 AND METRIC_ID <> 2143"), at2),
             QStringLiteral("1/6000"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(DISTINCT END_TIME) FROM DBA_HIST_SYSMETRIC_HISTORY WHERE SNAP_ID = :S AND GROUP_ID = 3"), at2),
             QStringLiteral("4"));
    // The stored value times 60, rounded to six places, must come to exactly 2.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT ROUND(VALUE * 60, 6) FROM DBA_HIST_SYSMETRIC_HISTORY WHERE SNAP_ID = :S AND GROUP_ID = 2 AND METRIC_ID = 2022"), at2),
             QStringLiteral("2"));
    // With one interval in the snapshot, the average and the maximum are the same value.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT NUM_INTERVAL || '/' || ROUND(AVERAGE * 60, 6) || '/' || ROUND(MAXVAL * 60, 6) "
                                         "FROM DBA_HIST_SYSMETRIC_SUMMARY WHERE SNAP_ID = :S AND METRIC_ID = 2022"), at2),
             QStringLiteral("1/2/2"));
    // nothing closed before s1 in this series, and a snapshot keeps no interval twice
    // (2143, the session count, is a level kept at every snapshot)
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SYSMETRIC_HISTORY WHERE SNAP_ID IN (:A, :B) AND GROUP_ID = 3"),
                    binds({{"A", Value::integer(s1)}, {"B", Value::integer(s0)}})),
             QStringLiteral("0"));
    // Taken with the clock unchanged, so no interval has closed since s2.
    const qint64 s3 = snapshot(*sys);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SYSMETRIC_HISTORY WHERE SNAP_ID = :S AND METRIC_ID <> 2143"),
                    binds({{"S", Value::integer(s3)}})),
             QStringLiteral("0"));
    // Clears the test clock so later tests do not run on it.
    db->metrics().setClock({});
  }

  // What the engine counts below its statements, kept by the snapshots as
  // the library cache, sort statistics, file statistics and latches. An idle
  // pair of snapshots measures what one costs; the workload's figures are
  // what the next pair adds to that.
  void engineFigures_data() {
    // The query is run once for each of the three stored snapshots, with the id bound as :S.
    QTest::addColumn<QString>("figure"); // a query of one value per snapshot, bound :S
    QTest::addColumn<qint64>("delta");
    QTest::addColumn<bool>("exact");     // else at least
    // three DDLs each drop the session's query from its statement cache;
    // the fourth reload is the snapshot's own statement, whose session saw
    // the dictionary change
    QTest::newRow("reloads") << QStringLiteral("SELECT RELOADS FROM DBA_HIST_LIBRARYCACHE WHERE SNAP_ID = :S AND NAMESPACE = 'SQL AREA'")
                             << qint64(4) << true;
    // The rows marked false are lower bounds, checked with >= instead of equality.
    QTest::newRow("invalidations") << QStringLiteral("SELECT INVALIDATIONS FROM DBA_HIST_LIBRARYCACHE WHERE SNAP_ID = :S") << qint64(4) << false;
    // Five pins, one for each query run between s1 and s2.
    QTest::newRow("pins") << QStringLiteral("SELECT PINS FROM DBA_HIST_LIBRARYCACHE WHERE SNAP_ID = :S") << qint64(5) << true;
    // The ORDER BY over fewer than ten rows counts as one sort in memory.
    QTest::newRow("sorts in memory") << QStringLiteral("SELECT VALUE FROM DBA_HIST_SYSSTAT WHERE SNAP_ID = :S AND STAT_NAME = 'sorts (memory)'")
                                     << qint64(1) << true;
    // The ORDER BY S over all 100000 rows counts as one sort that spills.
    QTest::newRow("sorts spilled") << QStringLiteral("SELECT VALUE FROM DBA_HIST_SYSSTAT WHERE SNAP_ID = :S AND STAT_NAME = 'sorts (disk)'")
                                   << qint64(1) << true;
    QTest::newRow("temporary blocks written") << QStringLiteral("SELECT PHYBLKWRT FROM DBA_HIST_TEMPSTATXS WHERE SNAP_ID = :S") << qint64(1) << false;
    QTest::newRow("redo write lock") << QStringLiteral("SELECT GETS FROM DBA_HIST_LATCH WHERE SNAP_ID = :S AND LATCH_NAME = 'redo allocation'")
                                     << qint64(3) << false;
  }
  void engineFigures() {
    QFETCH(QString, figure);
    QFETCH(qint64, delta);
    QFETCH(bool, exact);
    if (engineSnaps_.empty()) {
      auto c = fx.connect();
      exec(*c, QStringLiteral("CREATE TABLE WR_E (N NUMBER, S VARCHAR2(300))"));
      // more than the sorter keeps in memory (the page cache's 16 MB)
      exec(*c, QStringLiteral("INSERT INTO WR_E SELECT LEVEL, RPAD('s', 200, 'x') || MOD(LEVEL * 7919, 100003) FROM DUAL CONNECT BY LEVEL <= 100000"));
      exec(*c, QStringLiteral("COMMIT"));
      // Run before s0, so the later COUNT(*) runs either find it in the statement cache or reload
      // it.
      rows(*c, QStringLiteral("SELECT COUNT(*) FROM WR_E"));
      const qint64 s0 = snapshot(*sys), s1 = snapshot(*sys);
      // five queries run from the statement cache or reloaded into it, three DDLs between them
      for (int i = 0; i < 3; ++i) {
        exec(*c, QStringLiteral("CREATE TABLE WR_E%1 (N NUMBER)").arg(i));
        rows(*c, QStringLiteral("SELECT COUNT(*) FROM WR_E"));
      }
      rows(*c, QStringLiteral("SELECT N FROM WR_E WHERE N < 10 ORDER BY N DESC"));
      QCOMPARE(rows(*c, QStringLiteral("SELECT S FROM WR_E ORDER BY S")).size(), size_t(100000));
      // Taken before the tables are dropped, so those DDLs do not count in the measured interval.
      const qint64 s2 = snapshot(*sys);
      engineSnaps_ = {s0, s1, s2};
      for (int i = 0; i < 3; ++i) exec(*c, QStringLiteral("DROP TABLE WR_E%1").arg(i));
      exec(*c, QStringLiteral("DROP TABLE WR_E"));
    }
    std::vector<qint64> v;
    for (qint64 snap : engineSnaps_) v.push_back(scalar(*sys, figure, binds({{"S", Value::integer(snap)}})).toLongLong());
    // The workload pair's change minus the idle pair's. For example, with values 10, 12 and 18 the
    // result is (18 - 12) - (12 - 10) = 4.
    const qint64 got = v[2] - v[1] - (v[1] - v[0]);
    if (exact) QCOMPARE(got, delta);
    else QVERIFY2(got >= delta, qPrintable(QString::number(got)));
  }

  // The same figures now, as the dynamic views show them.
  void liveViews_data() {
    // Cumulative current figures, with no snapshots involved. They reflect whatever the earlier
    // tests ran.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("library cache") << QStringLiteral("SELECT COUNT(*) FROM V$LIBRARYCACHE WHERE NAMESPACE = 'SQL AREA' AND GETS > 0 AND GETHITS <= GETS")
                                   << QStringLiteral("1");
    // The join must give exactly one row, which is the single data file that dataFileRow also
    // expects.
    QTest::newRow("data file") << QStringLiteral("SELECT COUNT(*) FROM V$FILESTAT f JOIN V$DATAFILE d ON d.FILE# = f.FILE#") << QStringLiteral("1");
    QTest::newRow("temporary file") << QStringLiteral("SELECT COUNT(*) FROM V$TEMPSTAT f JOIN V$TEMPFILE t ON t.FILE# = f.FILE#") << QStringLiteral("1");
    QTest::newRow("redo latch") << QStringLiteral("SELECT COUNT(*) FROM V$LATCH WHERE NAME = 'redo allocation' AND GETS >= MISSES") << QStringLiteral("1");
    // Both sort statistics exist as rows of V$SYSSTAT.
    QTest::newRow("sorts") << QStringLiteral("SELECT COUNT(*) FROM V$SYSSTAT WHERE NAME IN ('sorts (memory)', 'sorts (disk)')") << QStringLiteral("2");
  }
  void liveViews() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(scalar(*sys, sql), expected);
  }

  // The database file's row names the file and no one tablespace: the
  // permanent tablespaces share it.
  void dataFileRow() {
    const qint64 snap = snapshot(*sys);
    // The file statistics of one fresh snapshot. Exactly one row is expected.
    const auto r = rows(*sys, QStringLiteral("SELECT FILENAME, TSNAME, BLOCK_SIZE, PHYBLKWRT FROM DBA_HIST_FILESTATXS WHERE SNAP_ID = :S"),
                        binds({{"S", Value::integer(snap)}}));
    QCOMPARE(r.size(), size_t(1));
    QCOMPARE(r[0][0].toString(), scalar(*sys, QStringLiteral("SELECT FILE_NAME FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'SYSTEM'")));
    // TSNAME is null.
    QVERIFY(r[0][1].isNull());
    // The block size must equal the BLOCK_SIZE of the first V$DATAFILE row.
    QCOMPARE(r[0][2].toString(), scalar(*sys, QStringLiteral("SELECT BLOCK_SIZE FROM V$DATAFILE WHERE ROWNUM = 1")));
    QVERIFY(r[0][3].toString().toLongLong() > 0); // the checkpoints of the tests' writes
  }

  // Run last: a restart starts a new period that no report may span.
  void restartIsRecorded() {
    // The last snapshot before the connection is dropped.
    const qint64 before = snapshot(*sys);
    sys.reset();
    // Waits just over a second before connecting again. The test then expects two distinct startup
    // times.
    QTest::qWait(1100);
    sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    const qint64 after = snapshot(*sys);
    // One startup time from the first start and one from after the reconnect.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(DISTINCT STARTUP_TIME) FROM DBA_HIST_DATABASE_INSTANCE")), QStringLiteral("2"));
    quietErrors() = true;
    // A report whose range spans the restart fails with the same error 20200 as a range given the
    // wrong way round.
    QCOMPARE(errorCode(*sys, QStringLiteral("SELECT * FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, %1, %2))")
                                 .arg(before)
                                 .arg(after)),
             20200);
    quietErrors() = false;
  }
};

// The tests use no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(WorkloadRepositoryTest)
#include "test_workload_repository.moc"
