// The embedded database's workload repository: snapshots of what the engine
// measured, their settings, dropping ranges, restarts, and the reports and
// ADDM tasks built from the snapshots.
#include "../db/embedded/embedded_fixture.h"

#include "db/embedded/WorkloadRepository.h"

#include <QRegularExpression>

using namespace quarn;
using namespace quarn::test;
using quarn::embedded::SnapshotSource;

namespace {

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

QString report(DriverConnection &c, const QString &call, QList<Param> params = {}) {
  QStringList lines;
  for (const Row &r : rows(c, QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.%1)").arg(call), std::move(params)))
    lines << (r[0].isNull() ? QString() : r[0].toString());
  return lines.join(QLatin1Char('\n'));
}

// A source that reports fixed statement figures besides the sessions.
class ScriptedSource : public SnapshotSource {
public:
  std::shared_ptr<SnapshotSource> base = embedded::snapshotSource();
  qint64 executions = 0;
  std::vector<Stat> systemStats(embedded::EmbeddedSession &s) override { return base->systemStats(s); }
  std::vector<ActiveSession> activeSessions(embedded::EmbeddedSession &s) override { return base->activeSessions(s); }
  std::vector<SqlStat> sqlStats(embedded::EmbeddedSession &) override {
    SqlStat q;
    q.sqlId = QStringLiteral("7x0kq3m2c9d1a");
    q.text = QStringLiteral("SELECT * FROM EMP WHERE DEPTNO = :D");
    q.executions = executions;
    q.elapsedMicros = double(executions) * 1000;
    q.cpuMicros = double(executions) * 500;
    q.rowsProcessed = executions * 3;
    q.binds.push_back({1, QStringLiteral(":D"), QStringLiteral("NUMBER"), QStringLiteral("10")});
    return {q};
  }
};

} // namespace

class WorkloadRepositoryTest : public QObject {
  Q_OBJECT
  EmbeddedFixture fx;
  std::unique_ptr<DriverConnection> sys;
  QString dbid;

  qint64 snapshot(DriverConnection &c) { return scalar(c, QStringLiteral("SELECT DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT AS END_SNAP FROM DUAL")).toLongLong(); }

private Q_SLOTS:
  void initTestCase() {
    sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QVERIFY(sys);
    dbid = scalar(*sys, QStringLiteral("SELECT DBID FROM V$DATABASE"));
  }

  void snapshotsRecordMeasuredSessions() {
    const qint64 first = snapshot(*sys);
    const QString sessionsThen = scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION"));
    auto scott = fx.connect();
    auto hr = fx.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    exec(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT; END;"));
    const qint64 second = scalar(*sys, QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong();
    QCOMPARE(second, first + 1);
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

    const QString text = report(*sys, QStringLiteral("AWR_REPORT_TEXT((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY2(text.contains(QStringLiteral("embedded database")), qPrintable(text));
    const QRegularExpression logons(QStringLiteral("logons current\\s+%1\\s+%2\\s+2").arg(sessionsThen).arg(sessionsThen.toInt() + 2));
    QVERIFY2(logons.match(text).hasMatch(), qPrintable(text));
    const QString html = report(*sys, QStringLiteral("AWR_REPORT_HTML((SELECT DBID AS DB_ID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY(html.contains(QStringLiteral("</title>"), Qt::CaseInsensitive));
    QVERIFY(html.contains(QStringLiteral("embedded database")));
    const QString diff = report(*sys, QStringLiteral("AWR_DIFF_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, :A, :B, (SELECT DBID FROM V$DATABASE), 1, :A, :B)"), b);
    QVERIFY(diff.contains(QStringLiteral("COMPARE PERIOD")));
    const QString ash = report(*sys, QStringLiteral("ASH_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, SYSDATE - 1, SYSDATE + 1, 0, 0, NULL, NULL, NULL, "
                                                    "NULL, NULL, NULL, NULL, NULL)"));
    QVERIFY2(ash.contains(QStringLiteral("Samples: ")) && ash.contains(QStringLiteral("embedded database")), qPrintable(ash));
    // a range the wrong way round is refused
    quietErrors() = true;
    QCOMPARE(errorCode(*sys, QStringLiteral("SELECT * FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, %1, %2))")
                                 .arg(second)
                                 .arg(first)),
             20200);
    quietErrors() = false;
  }

  void settings_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");   // SNAP_INTERVAL|RETENTION|TOPNSQL after the call
    QTest::newRow("month, half hour, maximum") << QStringLiteral("RETENTION => 43200, INTERVAL => 30, TOPNSQL => 'MAXIMUM'") << 0
                                               << QStringLiteral("+00000 00:30:00.0|+00030 00:00:00.0|MAXIMUM");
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
    QCOMPARE(errorCode(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.MODIFY_SNAPSHOT_SETTINGS(%1, DBID => %2); END;").arg(call, dbid)), error);
    quietErrors() = false;
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT SNAP_INTERVAL || '|' || RETENTION || '|' || TOPNSQL FROM DBA_HIST_WR_CONTROL "
                                         "WHERE DBID IN (SELECT DBID FROM DBA_HIST_DATABASE_INSTANCE WHERE DBID > 0 AND ROWNUM = 1)")),
             expected);
  }

  void dropRange() {
    const qint64 a = snapshot(*sys), b = snapshot(*sys), c = snapshot(*sys);
    exec(*sys, QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.DROP_SNAPSHOT_RANGE(LOW_SNAP_ID => %1, HIGH_SNAP_ID => %2, DBID => %3); END;")
                   .arg(a)
                   .arg(b)
                   .arg(dbid));
    const auto range = binds({{"A", Value::integer(a)}, {"C", Value::integer(c)}});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT LISTAGG(SNAP_ID, ',') WITHIN GROUP (ORDER BY SNAP_ID) FROM DBA_HIST_SNAPSHOT WHERE SNAP_ID BETWEEN :A AND :C"), range),
             QString::number(c));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SYSSTAT WHERE SNAP_ID BETWEEN :A AND :C - 1"), range), QStringLiteral("0"));
    // the next snapshot still numbers on
    QCOMPARE(snapshot(*sys), c + 1);
  }

  void statementStatistics() {
    auto src = std::make_shared<ScriptedSource>();
    embedded::setSnapshotSource(src);
    src->executions = 5;
    const qint64 a = snapshot(*sys);
    src->executions = 12;
    const qint64 b = snapshot(*sys);
    embedded::setSnapshotSource(nullptr);
    const auto at = binds({{"S", Value::integer(b)}, {"ID", Value::text(QStringLiteral("7x0kq3m2c9d1a"))}});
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
    QVERIFY2(QRegularExpression(QStringLiteral("7x0kq3m2c9d1a\\s+7\\s")).match(sql).hasMatch(), qPrintable(sql));
  }

  void addmTask() {
    const qint64 a = snapshot(*sys), b = snapshot(*sys);
    QList<Param> out;
    Param p;
    p.name = QStringLiteral("out_task");
    p.direction = ParamDirection::Out;
    p.type = DataType::Varchar2;
    p.size = 60;
    out << p;
    sys->execute(QStringLiteral("DECLARE tname VARCHAR2 (60); taskid NUMBER; BEGIN dbms_advisor.create_task('ADDM', taskid, tname); "
                                "dbms_advisor.set_task_parameter(tname, 'START_SNAPSHOT', %1); dbms_advisor.set_task_parameter(tname, 'END_SNAPSHOT', %2); "
                                "dbms_advisor.set_task_parameter(tname, 'INSTANCE', 1); dbms_advisor.execute_task(tname); :out_task := tname; END;")
                     .arg(a)
                     .arg(b),
                 out);
    const QString task = out[0].value.toString();
    QVERIFY(!task.isEmpty());
    const auto t = binds({{"T", Value::text(task)}});
    const QString text = scalar(*sys, QStringLiteral("SELECT dbms_advisor.get_task_report(:T, 'TEXT', 'ALL', 'ALL') report FROM DBA_ADVISOR_TASKS t "
                                                     "WHERE t.task_name = :T AND t.owner = SYS_CONTEXT('USERENV', 'session_user')"),
                                t);
    QVERIFY2(text.contains(QStringLiteral("ADDM")) && text.contains(QStringLiteral("embedded database")) &&
                 text.contains(QStringLiteral("snapshot %1 to %2").arg(a).arg(b)),
             qPrintable(text));
    exec(*sys, QStringLiteral("BEGIN DBMS_ADVISOR.DELETE_TASK(:T); END;"), t);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_ADVISOR_TASKS WHERE TASK_NAME = :T"), t), QStringLiteral("0"));
  }

  // Run last: a restart starts a new period that no report may span.
  void restartIsRecorded() {
    const qint64 before = snapshot(*sys);
    sys.reset();
    QTest::qWait(1100);
    sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    const qint64 after = snapshot(*sys);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(DISTINCT STARTUP_TIME) FROM DBA_HIST_DATABASE_INSTANCE")), QStringLiteral("2"));
    quietErrors() = true;
    QCOMPARE(errorCode(*sys, QStringLiteral("SELECT * FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT((SELECT DBID FROM V$DATABASE), 1, %1, %2))")
                                 .arg(before)
                                 .arg(after)),
             20200);
    quietErrors() = false;
  }
};

QTEST_GUILESS_MAIN(WorkloadRepositoryTest)
#include "test_workload_repository.moc"
