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

  // The kept history reaches one hour back: a day later it holds as many
  // samples, in as much memory, as after the first hour.
  void historyStaysFlat() {
    EmbeddedFixture f;
    auto c = f.connect();
    ManualClock clock;
    auto db = databaseOf(f);
    db->metrics().setClock(clock.clock());
    clock.at(3600 * 1000);
    db->metrics().sampleUpTo(db->metrics().now());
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
