// What the embedded database measures of itself: a scripted workload on a
// fixed timeline gives exact counters and metric series.
#include "embedded_fixture.h"

#include "db/embedded/EmbeddedDatabase.h"

#include <QDateTime>
#include <QTimeZone>
#include <atomic>
#include <memory>

using namespace quarn;
using namespace quarn::test;

namespace {

std::shared_ptr<embedded::EmbeddedDatabase> databaseOf(const EmbeddedFixture &f) {
  return embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(f.server()));
}

// A clock the test moves by hand, starting on a minute boundary.
struct ManualClock {
  std::shared_ptr<std::atomic<qint64>> ms = std::make_shared<std::atomic<qint64>>(
      QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
  qint64 start = ms->load();
  void at(qint64 offsetMs) { ms->store(start + offsetMs); }
  embedded::EngineMetrics::Clock clock() const {
    auto p = ms;
    return [p] { return p->load(); };
  }
};

Param bind(const QString &name, const Value &v) {
  Param p;
  p.name = name;
  p.value = v;
  return p;
}

qint64 stat(DriverConnection &c, const QString &name) {
  return scalar(c, QStringLiteral("SELECT VALUE FROM V$SYSSTAT WHERE NAME = :N"), {bind(QStringLiteral("N"), Value::text(name))})
      .toLongLong();
}

// The workload: 5 queries, 2 inserts, 2 commits and 1 rollback, all in
// the first seconds of the first minute. 10 executions and 5 fetches.
void workload(DriverConnection &c) {
  for (int i = 0; i < 5; ++i) rows(c, QStringLiteral("SELECT 1 FROM DUAL"));
  exec(c, QStringLiteral("INSERT INTO M_T VALUES (1)"));
  exec(c, QStringLiteral("COMMIT"));
  exec(c, QStringLiteral("INSERT INTO M_T VALUES (1)"));
  exec(c, QStringLiteral("COMMIT"));
  exec(c, QStringLiteral("ROLLBACK"));
}

} // namespace

class TestEmbeddedMetrics : public QObject {
  Q_OBJECT

private slots:
  void counters() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE M_T (N NUMBER)"));
    const qint64 exec0 = stat(*c, QStringLiteral("execute count"));
    const qint64 commits0 = stat(*c, QStringLiteral("user commits"));
    const qint64 rollbacks0 = stat(*c, QStringLiteral("user rollbacks"));
    const qint64 rows0 = stat(*c, QStringLiteral("rows modified"));
    const qint64 fetched0 = stat(*c, QStringLiteral("rows fetched"));
    workload(*c);
    // the reads of V$SYSSTAT count too: an execution counts from its start
    // (the four reads after the first and the one below), a fetched row
    // once it is fetched (the last baseline read's row and the four reads
    // checked before this one)
    QCOMPARE(stat(*c, QStringLiteral("execute count")) - exec0, 10 + 4 + 1);
    QCOMPARE(stat(*c, QStringLiteral("user commits")) - commits0, 2);
    QCOMPARE(stat(*c, QStringLiteral("user rollbacks")) - rollbacks0, 1);
    QCOMPARE(stat(*c, QStringLiteral("rows modified")) - rows0, 2);
    QCOMPARE(stat(*c, QStringLiteral("rows fetched")) - fetched0, 5 + 1 + 4);
    QVERIFY(stat(*c, QStringLiteral("session logical reads")) > 0);
    QCOMPARE(stat(*c, QStringLiteral("logons current")), 1);
    auto d = f.connect();
    QCOMPARE(stat(*c, QStringLiteral("logons current")), 2);
  }

  void series_data() {
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("metricId");
    QTest::addColumn<QList<double>>("values"); // one per interval ending by 09:01:00

    // 60-second intervals: one, holding the whole workload
    QTest::newRow("long executions") << 2 << 2121 << QList<double>{10.0 / 60};
    QTest::newRow("long commits") << 2 << 2022 << QList<double>{2.0 / 60};
    QTest::newRow("long rollbacks") << 2 << 2024 << QList<double>{1.0 / 60};
    QTest::newRow("long transactions") << 2 << 2003 << QList<double>{3.0 / 60};
    QTest::newRow("long commit percentage") << 2 << 2023 << QList<double>{200.0 / 3};
    QTest::newRow("long calls per txn") << 2 << 2027 << QList<double>{15.0 / 3};
    QTest::newRow("long executions per txn") << 2 << 2119 << QList<double>{10.0 / 3};
    QTest::newRow("long hard parses") << 2 << 2046 << QList<double>{2.0 / 60};
    QTest::newRow("long logons") << 2 << 2103 << QList<double>{1};
    // 15-second intervals: the workload in the first, then idle
    QTest::newRow("short executions") << 3 << 2121 << QList<double>{10.0 / 15, 0, 0, 0};
    QTest::newRow("short user calls") << 3 << 2026 << QList<double>{15.0 / 15, 0, 0, 0};
    QTest::newRow("short commits") << 3 << 2022 << QList<double>{2.0 / 15, 0, 0, 0};
    QTest::newRow("short logons") << 3 << 2103 << QList<double>{1, 1, 1, 1};
  }

  void series() {
    QFETCH(int, groupId);
    QFETCH(int, metricId);
    QFETCH(QList<double>, values);
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE M_T (N NUMBER)"));
    ManualClock clock;
    databaseOf(f)->metrics().setClock(clock.clock());
    clock.at(2000);
    workload(*c);
    clock.at(61000);
    const auto got = rows(*c, QStringLiteral("SELECT TO_CHAR(BEGIN_TIME, 'HH24:MI:SS'), TO_CHAR(END_TIME, 'HH24:MI:SS'), VALUE, INTSIZE_CSEC "
                                             "FROM V$METRIC_HISTORY WHERE GROUP_ID = :G AND METRIC_ID = :M ORDER BY END_TIME"),
                          {bind(QStringLiteral("G"), Value::integer(groupId)), bind(QStringLiteral("M"), Value::integer(metricId))});
    QCOMPARE(int(got.size()), int(values.size()));
    const int step = groupId == 2 ? 60 : 15;
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(clock.start);
    for (int i = 0; i < int(got.size()); ++i) {
      QCOMPARE(got[size_t(i)][0].toString(), base.addSecs(i * step).toString(QStringLiteral("HH:mm:ss")));
      QCOMPARE(got[size_t(i)][1].toString(), base.addSecs((i + 1) * step).toString(QStringLiteral("HH:mm:ss")));
      QVERIFY2(qAbs(got[size_t(i)][2].toDouble() - values[i]) < 1e-9,
               qPrintable(QStringLiteral("interval %1: %2, expected %3").arg(i).arg(got[size_t(i)][2].toString()).arg(values[i])));
      QCOMPARE(got[size_t(i)][3].toString(), QString::number(step * 100));
    }
  }

  void viewsAgree() {
    EmbeddedFixture f;
    auto c = f.connect();
    ManualClock clock;
    databaseOf(f)->metrics().setClock(clock.clock());
    clock.at(3 * 60000 + 5000);
    // every metric of V$METRIC_HISTORY is named in V$METRICNAME with its unit
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM V$METRIC_HISTORY h WHERE NOT EXISTS (SELECT 1 FROM V$METRICNAME n "
                                       "WHERE n.GROUP_ID = h.GROUP_ID AND n.METRIC_ID = h.METRIC_ID AND n.METRIC_UNIT = h.METRIC_UNIT)")),
             QStringLiteral("0"));
    // V$METRIC and V$SYSMETRIC hold the last interval of each group
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(DISTINCT TO_CHAR(END_TIME, 'HH24:MI:SS')) FROM V$SYSMETRIC WHERE GROUP_ID = 3")),
             QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TO_CHAR(MAX(END_TIME), 'HH24:MI:SS') FROM V$METRIC WHERE GROUP_ID = 2")),
             QDateTime::fromMSecsSinceEpoch(clock.start).addSecs(180).toString(QStringLiteral("HH:mm:ss")));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NUM_INTERVAL FROM V$SYSMETRIC_SUMMARY WHERE METRIC_ID = 2121")), QStringLiteral("3"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT INTERVAL_SIZE FROM V$METRICGROUP WHERE GROUP_ID = 3")), QStringLiteral("1500"));
  }

  // The entity groups: each session, the data file and the wait for a row
  // lock. Session c runs the workload in the first seconds, session d stays
  // idle; the values are read from V$METRIC_HISTORY by entity.
  void entities_data() {
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("metricId");
    QTest::addColumn<QString>("entity"); // "c", "d": a session's SID
    QTest::addColumn<QList<double>>("values");

    QTest::newRow("session parses") << 4 << 4006 << "c" << QList<double>{10};
    QTest::newRow("session hard parses") << 4 << 4005 << "c" << QList<double>{2};
    QTest::newRow("session share of reads") << 4 << 4008 << "c" << QList<double>{100};
    QTest::newRow("idle session parses") << 4 << 4006 << "d" << QList<double>{0};
    QTest::newRow("idle session share") << 4 << 4008 << "d" << QList<double>{0};
    QTest::newRow("idle session CPU") << 4 << 4001 << "d" << QList<double>{0};
    QTest::newRow("short session parses") << 5 << 4006 << "c" << QList<double>{10, 0, 0, 0};
    QTest::newRow("short idle session parses") << 5 << 4005 << "d" << QList<double>{0, 0, 0, 0};
  }

  void entities() {
    QFETCH(int, groupId);
    QFETCH(int, metricId);
    QFETCH(QString, entity);
    QFETCH(QList<double>, values);
    EmbeddedFixture f;
    auto c = f.connect();
    auto d = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE M_T (N NUMBER)"));
    const QString sid = scalar(entity == QLatin1String("c") ? *c : *d, QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL"));
    ManualClock clock;
    databaseOf(f)->metrics().setClock(clock.clock());
    clock.at(2000);
    workload(*c);
    clock.at(61000);
    const auto got = rows(*d, QStringLiteral("SELECT VALUE, ENTITY_SEQUENCE FROM V$METRIC_HISTORY WHERE GROUP_ID = :G AND METRIC_ID = :M "
                                             "AND ENTITY_ID = :S ORDER BY END_TIME"),
                          {bind(QStringLiteral("G"), Value::integer(groupId)), bind(QStringLiteral("M"), Value::integer(metricId)),
                           bind(QStringLiteral("S"), Value::text(sid))});
    QCOMPARE(int(got.size()), int(values.size()));
    for (int i = 0; i < int(got.size()); ++i)
      QVERIFY2(qAbs(got[size_t(i)][0].toDouble() - values[i]) < 1e-9,
               qPrintable(QStringLiteral("interval %1: %2, expected %3").arg(i).arg(got[size_t(i)][0].toString()).arg(values[i])));
    // the sequence is the session's serial number
    const QString serial = scalar(*d, QStringLiteral("SELECT SERIAL# FROM V$SESSION WHERE SID = :S"), {bind(QStringLiteral("S"), Value::text(sid))});
    QCOMPARE(got[0][1].toString(), serial);
  }

  // The data file's reads and writes over ten minutes are the instance's;
  // the tablespaces' space is what the data files and free space show.
  void fileAndSpace() {
    EmbeddedFixture f;
    auto c = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*c, QStringLiteral("CREATE TABLE M_T (N NUMBER)"));
    ManualClock clock;
    databaseOf(f)->metrics().setClock(clock.clock());
    for (int k = 0; k < 10; ++k) {
      clock.at(k * 60000 + 2000);
      workload(*c);
    }
    clock.at(601000);
    const auto sum = [&](const char *sql) { return scalar(*c, QString::fromLatin1(sql)).toDouble(); };
    const double writes = sum("SELECT VALUE FROM V$METRIC_HISTORY WHERE GROUP_ID = 7 AND METRIC_ID = 7003 AND ENTITY_ID = 1");
    QVERIFY(writes > 0);
    QCOMPARE(qRound64(writes), qRound64(sum("SELECT SUM(VALUE * 60) FROM V$METRIC_HISTORY WHERE GROUP_ID = 2 AND METRIC_ID = 2006")));
    QCOMPARE(qRound64(sum("SELECT VALUE FROM V$METRIC_HISTORY WHERE GROUP_ID = 7 AND METRIC_ID = 7004")),
             qRound64(sum("SELECT SUM(VALUE * 60) FROM V$METRIC_HISTORY WHERE GROUP_ID = 2 AND METRIC_ID = 2004")));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM V$METRIC_HISTORY WHERE GROUP_ID = 7 AND METRIC_ID = 7002")), QStringLiteral("1"));
    QCOMPARE(qRound64(sum("SELECT PHYSICAL_WRITES FROM V$FILEMETRIC WHERE FILE_ID = 1")), qRound64(writes));

    // the last minute's space of each tablespace, against the files less their free space
    const auto space = rows(*c, QStringLiteral(
        "SELECT t.NAME, ROUND(m.VALUE, 6), ROUND((f.BYTES - NVL((SELECT SUM(s.BYTES) FROM DBA_FREE_SPACE s WHERE s.TABLESPACE_NAME = t.NAME), 0)) "
        "/ 1048576, 6) FROM V$METRIC m JOIN V$TABLESPACE t ON t.TS# = m.ENTITY_ID JOIN DBA_DATA_FILES f ON f.TABLESPACE_NAME = t.NAME "
        "WHERE m.GROUP_ID = 9 AND m.METRIC_ID = 9001 ORDER BY 1"));
    QVERIFY(space.size() >= 2);
    for (const Row &r : space) QCOMPARE(r[1].toString(), r[2].toString());
    QVERIFY(scalar(*c, QStringLiteral("SELECT MAX(VALUE) FROM V$METRIC WHERE GROUP_ID = 9 AND METRIC_ID = 9000")).toDouble() > 0);
  }

  // A writer that waits for another session's row lock: one wait of the row
  // lock event and of its class, for at least the time it was let wait.
  void lockWait() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    auto db = databaseOf(f);
    db->setBusyTimeoutMs(200);
    ManualClock clock;
    db->metrics().setClock(clock.clock());
    clock.at(2000);
    exec(*a, QStringLiteral("UPDATE EMP SET SAL = SAL + 1 WHERE EMPNO = 7369"));
    QCOMPARE(errorCode(*b, QStringLiteral("UPDATE EMP SET COMM = 1 WHERE EMPNO = 7499")), 30006);
    a->commit();
    clock.at(61000);
    const auto value = [&](int group, int metric) {
      return scalar(*a, QStringLiteral("SELECT VALUE FROM V$METRIC_HISTORY WHERE GROUP_ID = %1 AND METRIC_ID = %2").arg(group).arg(metric))
          .toDouble();
    };
    QCOMPARE(value(0, 1), 1.0);
    QCOMPARE(value(1, 1003), 1.0);
    QVERIFY(value(0, 2) >= 20);    // centiseconds: the 200 ms it was let wait
    QCOMPARE(value(1, 1002), value(0, 2));
    QVERIFY(value(1, 1001) > 0 && value(1, 1001) <= 100);
    QCOMPARE(scalar(*a, QStringLiteral("SELECT ENTITY_ID FROM V$METRIC WHERE GROUP_ID = 0 AND METRIC_ID = 1")), QStringLiteral("262"));
    QCOMPARE(scalar(*a, QStringLiteral("SELECT EVENT_ID || '/' || WAIT_COUNT FROM V$EVENTMETRIC")), QStringLiteral("310662678/1"));
    QCOMPARE(scalar(*a, QStringLiteral("SELECT WAIT_CLASS_ID || '/' || WAIT_COUNT FROM V$WAITCLASSMETRIC")), QStringLiteral("4217450380/1"));
  }

  // The machine's own figures, as the operating system counts them.
  void osStat() {
    EmbeddedFixture f;
    auto c = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    const auto value = [&](const char *name) {
      return scalar(*c, QStringLiteral("SELECT VALUE FROM V$OSSTAT WHERE STAT_NAME = '%1'").arg(QLatin1String(name))).toLongLong();
    };
    QVERIFY(value("NUM_CPUS") >= 1);
    QVERIFY(value("BUSY_TIME") >= value("USER_TIME"));
    QVERIFY(value("VM_IN_BYTES") >= 0);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CUMULATIVE FROM V$OSSTAT WHERE STAT_NAME = 'BUSY_TIME'")), QStringLiteral("YES"));
    // a snapshot keeps them
    const QString snap = scalar(*c, QStringLiteral("SELECT DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT FROM DUAL"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT VALUE FROM DBA_HIST_OSSTAT WHERE SNAP_ID = %1 AND STAT_NAME = 'NUM_CPUS'").arg(snap)).toLongLong() >= 1);
  }

  // The kept history reaches one hour back: a day later it holds as many
  // samples, in as much memory, as after the first hour.
  void historyStaysFlat() {
    EmbeddedFixture f;
    auto c = f.connect();
    ManualClock clock;
    auto db = databaseOf(f);
    db->metrics().setClock(clock.clock());
    clock.at(3600 * 1000);
    rows(*c, QStringLiteral("SELECT 1 FROM DUAL")); // a call closes the intervals, measuring the space as later calls do
    const size_t hour = db->metrics().historyBytes();
    QCOMPARE(int(db->metrics().history(2).size()), 60);
    QCOMPARE(int(db->metrics().history(3).size()), 240);
    for (int h = 2; h <= 24; ++h) {
      clock.at(qint64(h) * 3600 * 1000 + 7000);
      rows(*c, QStringLiteral("SELECT 1 FROM DUAL"));
    }
    db->metrics().sampleUpTo(db->metrics().now());
    QCOMPARE(int(db->metrics().history(2).size()), 60);
    QCOMPARE(int(db->metrics().history(3).size()), 240);
    QCOMPARE(db->metrics().historyBytes(), hour);
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedMetrics)
#include "test_embedded_metrics.moc"
