// Every statement of the workload window runs on the embedded database with
// its binds, and the window's text handling reads intervals and declares the
// character set of the HTML it writes.
#include "../db/embedded/embedded_fixture.h"

#include "monitor/core/AwrCharts.h"
#include "monitor/core/AwrSqlRun.h"
#include "monitor/core/AwrStatements.h"
#include "monitor/core/AwrText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

using namespace quarn;
using namespace quarn::test;
namespace A = quarn::AwrStatements;

class AwrStatementsTest : public QObject {
  Q_OBJECT
  EmbeddedFixture fx;
  std::unique_ptr<DriverConnection> sys;
  // The database id and two snapshot ids, taken in order in initTestCase and used as binds by
  // every statement.
  qint64 dbid = 0, first = 0, second = 0;

  // Binds the statement names, from one table of values.
  QList<Param> bindsFor(const QString &sql) {
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const std::pair<const char *, Value> all[] = {
        {"DBID", Value::integer(dbid)},
        {"INSTANCE_NUMBER", Value::integer(1)},
        {"A", Value::dateTime(today.addDays(-1))},
        {"B", Value::dateTime(today.addDays(2))},
        {"BDATE", Value::dateTime(today.addDays(-1))},
        {"EDATE", Value::dateTime(today.addDays(2))},
        {"BEGIN_SNAP", Value::integer(first)},
        {"END_SNAP", Value::integer(second)},
        {"BEGIN_SNAP1", Value::integer(first)},
        {"END_SNAP1", Value::integer(second)},
        {"BEGIN_SNAP2", Value::integer(first)},
        {"END_SNAP2", Value::integer(second)},
        {"SNAP_ID", Value::integer(second)},
        {"SQL_ID", Value::text(QStringLiteral("7x0kq3m2c9d1a"))},
    };
    QList<Param> out;
    for (const auto &b : all) {
      if (!sql.contains(QLatin1Char(':') + QLatin1String(b.first) + QLatin1Char(' ')) && !sql.contains(QLatin1Char(':') + QLatin1String(b.first) + QLatin1Char(')')) &&
          !sql.contains(QLatin1Char(':') + QLatin1String(b.first) + QLatin1Char(',')) && !sql.endsWith(QLatin1Char(':') + QLatin1String(b.first)))
        continue;
      Param p;
      p.name = QString::fromLatin1(b.first);
      p.value = b.second;
      out << p;
    }
    return out;
  }

private Q_SLOTS:
  // Creating two snapshots here gives the reports and diffs a begin and an end snapshot to work
  // on.
  void initTestCase() {
    sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    dbid = scalar(*sys, A::databaseId()).toLongLong();
    first = scalar(*sys, A::createSnapshot()).toLongLong();
    second = scalar(*sys, A::createSnapshot()).toLongLong();
  }

  // minRows is the least number of rows the statement must return; 0 is used where the sample data
  // may yield none.
  void statementsRun_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("minRows");
    using F = A::ReportForm;
    QTest::newRow("instances") << A::instances() << 1;
    QTest::newRow("settings") << A::settings() << 1;
    QTest::newRow("snapshot info") << A::snapshotInfo() << 1;
    QTest::newRow("repository size") << A::repositorySize() << 1;
    QTest::newRow("snapshot list") << A::snapshotList() << 2;
    QTest::newRow("snapshot dates") << A::snapshotDates() << 1;
    QTest::newRow("snapshot grid") << A::snapshotGrid(false) << 2;
    QTest::newRow("snapshot grid with previous") << A::snapshotGrid(true) << 2;
    QTest::newRow("awr html") << A::awrReport(F::Html) << 5;
    QTest::newRow("awr text") << A::awrReport(F::Text) << 5;
    QTest::newRow("diff html") << A::awrDiffReport(F::Html) << 5;
    QTest::newRow("diff text") << A::awrDiffReport(F::Text) << 5;
    QTest::newRow("sql html") << A::awrSqlReport(F::Html) << 5;
    QTest::newRow("sql text") << A::awrSqlReport(F::Text) << 5;
    QTest::newRow("ash html") << A::ashReport(F::Html) << 5;
    QTest::newRow("ash text") << A::ashReport(F::Text) << 5;
    QTest::newRow("sql summary") << A::sqlSummary() << 1;
    QTest::newRow("sql stats") << A::sqlStats(QString()) << 0;
    QTest::newRow("sql stats sorted") << A::sqlStats(QStringLiteral("\"EXECUTIONS_DELTA\" DESC NULLS LAST")) << 0;
    QTest::newRow("sql text") << A::sqlText() << 0;
    QTest::newRow("sql binds") << A::sqlBinds() << 0;
    QTest::newRow("ash range") << A::ashRange() << 1;
    QTest::newRow("ash samples") << A::ashSamples() << 2;
    QTest::newRow("chart points") << monitor::AwrCharts::pointsQuery() << 0;
    QTest::newRow("os chart points") << monitor::AwrCharts::snapshotQuery() << 0;
  }
  // Runs each statement with only the binds it names.
  void statementsRun() {
    QFETCH(QString, sql);
    QFETCH(int, minRows);
    QVERIFY(int(rows(*sys, sql, bindsFor(sql)).size()) >= minRows);
  }

  // Changes the interval to 30 minutes and the retention to 43200 minutes, and reads both back
  // from the settings row's second and third cells. It then creates a third snapshot and drops it,
  // so the highest snapshot id is second again.
  void snapshotManagement() {
    auto bind = [](const char *n, const Value &v) {
      Param p;
      p.name = QString::fromLatin1(n);
      p.value = v;
      return p;
    };
    exec(*sys, A::modifySettings(),
         {bind("RETENTION", Value::integer(43200)), bind("INTERVAL", Value::integer(30)), bind("TOPNSQL", Value::text(QStringLiteral("MAXIMUM"))),
          bind("DBID", Value::integer(dbid))});
    const auto s = rows(*sys, A::settings(), {bind("DBID", Value::integer(dbid))});
    QCOMPARE(AwrText::intervalMinutes(s[0][1].toString()).value_or(-1), 30.0);
    QCOMPARE(AwrText::intervalMinutes(s[0][2].toString()).value_or(-1), 43200.0);
    const qint64 third = scalar(*sys, A::createSnapshot()).toLongLong();
    exec(*sys, A::dropSnapshotRange(), {bind("LOW_SNAP_ID", Value::integer(third)), bind("HIGH_SNAP_ID", Value::integer(third)), bind("DBID", Value::integer(dbid))});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong(), second);
  }

  // OUT_TASK is an output bind of up to 60 characters. The created task's name is read back from
  // the list after execute and used to fetch the report and then drop the task.
  void addmCreatesAndDropsItsTask() {
    QList<Param> p = bindsFor(A::addmRun());
    Param out;
    out.name = QStringLiteral("OUT_TASK");
    out.direction = ParamDirection::Out;
    out.type = DataType::Varchar2;
    out.size = 60;
    p << out;
    sys->execute(A::addmRun(), p);
    const QString task = p.last().value.toString();
    Param t;
    t.name = QStringLiteral("TASK_NAME");
    t.value = Value::text(task);
    QVERIFY(scalar(*sys, A::addmReport(), {t}).contains(QStringLiteral("embedded database")));
    exec(*sys, A::addmDrop(), {t});
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_ADVISOR_TASKS WHERE TASK_NAME = :TASK_NAME"), {t}), QStringLiteral("0"));
  }

  // Interval text is days, then hours:minutes:seconds. Minutes are days×1440 + hours×60 + minutes
  // + seconds/60, so "1 2:3:0" gives 1440 + 120 + 3 = 1563 and 00:10:30 gives 10.5.
  void intervals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("minutes");   // -1: not an interval
    QTest::newRow("repository form") << QStringLiteral("+00008 00:00:00.0") << 11520.0;
    QTest::newRow("hour") << QStringLiteral("+00000 01:00:00.0") << 60.0;
    QTest::newRow("two-digit days") << QStringLiteral("+30 00:00:00.000000") << 43200.0;
    QTest::newRow("no sign, short fields") << QStringLiteral("1 2:3:0") << 1563.0;
    QTest::newRow("seconds count") << QStringLiteral("+00000 00:10:30.0") << 10.5;
    QTest::newRow("hundred years") << QStringLiteral("+36500 00:00:00.0") << 52560000.0;
    // Text that is not an interval yields no value, which the test turns into -1.
    QTest::newRow("not an interval") << QStringLiteral("DEFAULT") << -1.0;
  }
  void intervals() {
    QFETCH(QString, text);
    QFETCH(double, minutes);
    QCOMPARE(AwrText::intervalMinutes(text).value_or(-1), minutes);
  }

  // The charts turn the kept rates back into what happened in each interval;
  // an interval without a metric, or a ratio over nothing, is a gap.
  void chartPoints_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("series");
    QTest::addColumn<QList<double>>("values"); // per interval; NaN: a gap
    const double gap = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("executions") << QStringLiteral("11. Session Executions") << 0 << QList<double>{12, 0};
    QTest::newRow("cpu seconds") << QStringLiteral("3. Database CPU Time") << 0 << QList<double>{18, gap};
    QTest::newRow("session count") << QStringLiteral("8. Session Count") << 0 << QList<double>{4, 5};
    QTest::newRow("hard parses") << QStringLiteral("10. Session Parses") << 0 << QList<double>{3, gap};
    QTest::newRow("total parses") << QStringLiteral("10. Session Parses") << 1 << QList<double>{6, gap};
    QTest::newRow("parse to execute") << QStringLiteral("14. Execute to Parse Ratio (Parse/Execute)") << 0 << QList<double>{50, gap};
    QTest::newRow("soft parses") << QStringLiteral("15. Soft Parse Ratio (1 - Hard parse/Total parse)") << 0 << QList<double>{50, gap};
    QTest::newRow("transactions") << QStringLiteral("12. Session Transactions") << 0 << QList<double>{3, gap};
  }
  // Rows sit at two times a minute apart. Per-second rates over the 60-second interval come back
  // as counts, so 12.0/60 gives 12. Each point must carry t0 or t1, and expected NaNs are checked
  // with isnan, since NaN never equals itself.
  void chartPoints() {
    QFETCH(QString, title);
    QFETCH(int, series);
    QFETCH(QList<double>, values);
    const qint64 t0 = QDateTime(QDate(2026, 3, 2), QTime(9, 1)).toMSecsSinceEpoch(), t1 = t0 + 60000;
    const std::vector<monitor::AwrMetricRow> rows{
        {t0, 60, 2121, 12.0 / 60}, {t0, 60, 2044, 6.0 / 60}, {t0, 60, 2046, 3.0 / 60}, {t0, 60, 2075, 30},
        {t0, 60, 2103, 4},         {t0, 60, 2003, 3.0 / 60}, {t1, 60, 2103, 5},        {t1, 60, 2121, 0},
    };
    const auto &defs = monitor::AwrCharts::charts();
    // build must return one list per chart definition and, per chart, one point list per series.
    const auto built = monitor::AwrCharts::build(rows);
    QCOMPARE(built.size(), defs.size());
    int chart = -1;
    for (int i = 0; i < int(defs.size()); ++i)
      if (defs[size_t(i)].title == title) chart = i;
    QVERIFY(chart >= 0);
    QCOMPARE(int(built[size_t(chart)].size()), int(defs[size_t(chart)].series.size()));
    const monitor::Points &got = built[size_t(chart)][size_t(series)];
    QCOMPARE(int(got.size()), int(values.size()));
    for (int i = 0; i < int(values.size()); ++i) {
      QCOMPARE(got[size_t(i)].t, i == 0 ? t0 : t1);
      if (std::isnan(values[i])) QVERIFY2(std::isnan(got[size_t(i)].v), qPrintable(QString::number(got[size_t(i)].v)));
      else QVERIFY2(qAbs(got[size_t(i)].v - values[i]) < 1e-9, qPrintable(QString::number(got[size_t(i)].v)));
    }
  }

  // The machine's figures as deltas between snapshots; one that went down
  // (the machine restarted between them) is a gap, not a negative value.
  void osChartPoints_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("series");
    QTest::addColumn<QList<double>>("values"); // at snapshots 2, 3 and 4 (deltas) or 1 to 4
    const double gap = std::numeric_limits<double>::quiet_NaN();
    // USER_TIME goes 1000 → 1150 → 10 → 210: the delta 150 becomes 1.5, the drop after the restart
    // becomes a gap, and the delta 200 becomes 2. BUSY_TIME's 300 and 400 likewise give 3 and 4.
    QTest::newRow("user time") << QStringLiteral("1. OS CPU Time") << 0 << QList<double>{1.5, gap, 2};
    QTest::newRow("busy time") << QStringLiteral("1. OS CPU Time") << 2 << QList<double>{3, gap, 4};
    // VM_IN_BYTES rises by 2 MiB, then drops to 0 (gap), then stays at 0, giving 2, a gap and 0.
    QTest::newRow("paged in") << QStringLiteral("2. OS Memory Paging") << 0 << QList<double>{2, gap, 0};
    // memory is shown as it stood at each snapshot, the first one too
    QTest::newRow("sga total") << QStringLiteral("4. SGA Usage Memory") << 1 << QList<double>{4, 8, 6, 5};
    // the engine's figures: blocks read, and ratios over what changed
    QTest::newRow("data file reads") << QStringLiteral("6. IO (Reads by Tablespace)") << 0 << QList<double>{4, gap, 3};
    // LC_PINS rises by 100 and LC_RELOADS by 10, so 1 − 10/100 is 90. After the restart, 200 pins
    // and 5 reloads give 97.5.
    QTest::newRow("library cache") << QStringLiteral("13. Library Chache Hit Ratio (1 - Reload/Librarychache)") << 0 << QList<double>{90, gap, 97.5};
    // 3 memory sorts against 1 disk sort give 3/4 = 75. Later, 4 memory sorts and none on disk
    // give 100.
    QTest::newRow("memory sorts") << QStringLiteral("17. Memory Sort Ratio (Memory sort/Total sort)") << 0 << QList<double>{75, gap, 100};
    // 100 gets with 2 misses give 98. At the last snapshot the gets do not change (5 to 5), a
    // ratio over nothing, so it is a gap.
    QTest::newRow("redo allocation") << QStringLiteral("18. Redo Latch Hit Ratio") << 0 << QList<double>{98, gap, gap};
    QTest::newRow("latch never kept") << QStringLiteral("18. Redo Latch Hit Ratio") << 1 << QList<double>{gap, gap, gap};
  }
  void osChartPoints() {
    QFETCH(QString, title);
    QFETCH(int, series);
    QFETCH(QList<double>, values);
    const qint64 t0 = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toMSecsSinceEpoch();
    const auto at = [&](int k) { return t0 + k * 3600000LL; };
    std::vector<monitor::AwrSnapshotRow> os{
        {1, at(1), QStringLiteral("USER_TIME"), 1000}, {1, at(1), QStringLiteral("BUSY_TIME"), 2000}, {1, at(1), QStringLiteral("VM_IN_BYTES"), 1048576},
        {2, at(2), QStringLiteral("USER_TIME"), 1150}, {2, at(2), QStringLiteral("BUSY_TIME"), 2300}, {2, at(2), QStringLiteral("VM_IN_BYTES"), 3 * 1048576},
        {3, at(3), QStringLiteral("USER_TIME"), 10},   {3, at(3), QStringLiteral("BUSY_TIME"), 20},   {3, at(3), QStringLiteral("VM_IN_BYTES"), 0},
        {4, at(4), QStringLiteral("USER_TIME"), 210},  {4, at(4), QStringLiteral("BUSY_TIME"), 420},  {4, at(4), QStringLiteral("VM_IN_BYTES"), 0},
        {1, at(1), QStringLiteral("SGA_TOTAL"), 4 * 1048576}, {2, at(2), QStringLiteral("SGA_TOTAL"), 8 * 1048576},
        {3, at(3), QStringLiteral("SGA_TOTAL"), 6 * 1048576}, {4, at(4), QStringLiteral("SGA_TOTAL"), 5 * 1048576},
    };
    // per figure its value at snapshots 1 to 4 (3 after a restart)
    const std::vector<std::pair<const char *, std::array<double, 4>>> engine{
        {"DATA_READS", {5, 9, 1, 4}},       {"LC_PINS", {100, 200, 50, 250}},      {"LC_RELOADS", {0, 10, 0, 5}},
        {"SORTS_MEMORY", {10, 13, 1, 5}},   {"SORTS_DISK", {0, 1, 0, 0}},          {"REDO_ALLOC_GETS", {10, 110, 5, 5}},
        {"REDO_ALLOC_MISSES", {0, 2, 0, 0}},
    };
    // Expands the engine table into one row per figure and snapshot, at hourly times.
    for (const auto &[name, values] : engine)
      for (int k = 0; k < 4; ++k) os.push_back({k + 1, at(k + 1), QString::fromLatin1(name), values[size_t(k)]});
    const auto &defs = monitor::AwrCharts::charts();
    // Only snapshot rows are passed; the metric row list is empty.
    const auto built = monitor::AwrCharts::build({}, os);
    QCOMPARE(built.size(), defs.size());
    int chart = -1;
    for (int i = 0; i < int(defs.size()); ++i)
      if (defs[size_t(i)].title == title) chart = i;
    QVERIFY(chart >= 0);
    const monitor::Points &got = built[size_t(chart)][size_t(series)];
    QCOMPARE(int(got.size()), int(values.size()));
    // Three expected values are deltas starting at snapshot 2, and four are levels starting at
    // snapshot 1.
    const int first = int(5 - values.size()); // deltas begin at the second snapshot
    for (int i = 0; i < int(values.size()); ++i) {
      QCOMPARE(got[size_t(i)].t, at(i + first));
      if (std::isnan(values[i])) QVERIFY2(std::isnan(got[size_t(i)].v), qPrintable(QString::number(got[size_t(i)].v)));
      else QVERIFY2(qAbs(got[size_t(i)].v - values[i]) < 1e-9, qPrintable(QString::number(got[size_t(i)].v)));
    }
  }

  // The UTF-8 meta tag goes right after the closing title tag, in either case, with a "\r" on each
  // side. Any older charset meta is removed. Without a title, the meta tag is prepended.
  void htmlDeclaresItsCharset_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-type\" content=\"text/html;charset=utf-8\">");
    QTest::newRow("after the title") << QStringLiteral("<html><head><TITLE>x</TITLE></head>") << QStringLiteral("<html><head><TITLE>x</TITLE>\r") + meta + QStringLiteral("\r</head>");
    QTest::newRow("older declaration dropped") << QStringLiteral("<head><meta charset=\"euc-kr\"><title>x</title>")
                                               << QStringLiteral("<head><title>x</title>\r") + meta + QStringLiteral("\r");
    QTest::newRow("no title") << QStringLiteral("<p>x</p>") << meta + QStringLiteral("\r<p>x</p>");
  }
  void htmlDeclaresItsCharset() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(AwrText::htmlDeclaringUtf8(html), expected);
  }

  // Only a query runs for the SQL window's AWR SQL report without asking.
  void queriesRunWithoutAsking_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("query");
    QTest::newRow("select") << QStringLiteral("select * from emp") << true;
    QTest::newRow("with") << QStringLiteral("WITH d AS (SELECT 1 FROM DUAL) SELECT * FROM d") << true;
    QTest::newRow("parenthesised") << QStringLiteral("  (SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)") << true;
    QTest::newRow("after comments") << QStringLiteral("-- top\n/* why */ SELECT 1 FROM DUAL") << true;
    QTest::newRow("update") << QStringLiteral("UPDATE emp SET sal = sal") << false;
    QTest::newRow("commented update") << QStringLiteral("/* select */ DELETE FROM emp") << false;
    QTest::newRow("word starting with select") << QStringLiteral("SELECTED_PROC(1)") << false;
    QTest::newRow("block") << QStringLiteral("BEGIN NULL; END;") << false;
  }
  void queriesRunWithoutAsking() {
    QFETCH(QString, sql);
    QFETCH(bool, query);
    QCOMPARE(AwrSqlRun::isQuery(sql), query);
  }

  // The run on the embedded database: the report is the statement's, with
  // what it fetched between the two snapshots it took.
  void sqlReportOfARun() {
    auto scott = fx.connect();
    const AwrSqlRun::Result r = AwrSqlRun::run(*scott, QStringLiteral("SELECT ename FROM emp ORDER BY ename"), {}, {});
    QCOMPARE(r.rows, qint64(14));
    QCOMPARE(r.endSnap, r.beginSnap + 1);
    QCOMPARE(r.sqlId, scalar(*scott, QStringLiteral("SELECT SQL_ID FROM V$SQL WHERE SQL_TEXT = 'SELECT ename FROM emp ORDER BY ename'")));
    // The text report needs a line that starts with the SQL id, followed by 1, two decimals, an
    // integer and then 14.
    QVERIFY2(QRegularExpression(QStringLiteral("\\n%1\\s+1\\s+[0-9.]+\\s+[0-9.]+\\s+\\d+\\s+14\\s").arg(r.sqlId)).match(r.text).hasMatch(),
             qPrintable(r.text));
    QVERIFY(r.html.contains(r.sqlId));
    // a cancel between steps stops the run with ORA-01013
    quietErrors() = true;
    int code = 0;
    try {
      // The cancel callback always answers true, so the run must throw. If nothing is thrown, code
      // stays 0 and the comparison fails.
      AwrSqlRun::run(*scott, QStringLiteral("SELECT 1 FROM DUAL"), {}, [] { return true; });
    } catch (const DbException &e) {
      code = e.code();
    }
    quietErrors() = false;
    QCOMPARE(code, 1013);
  }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(AwrStatementsTest)
#include "test_awr_statements.moc"
