// The monitor's plain logic: the wall's layout and order, group arithmetic,
// incremental merge and trimming of series, counter deltas over restarts
// and gaps, and the points a group read turns into.
#include "monitor/core/ChartGrid.h"
#include "monitor/core/MetricSeries.h"
#include "monitor/core/MonitorGroups.h"

#include <QTest>

using namespace quarn::monitor;

// Needed so Points and std::vector<int> can serve as QFETCH column types.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Marks a gap in the expected points.
const double NaN = std::numeric_limits<double>::quiet_NaN();

Points pts(std::initializer_list<std::pair<qint64, double>> l) {
  Points p;
  for (const auto &[t, v] : l) p.push_back({t, v});
  return p;
}

// Renders points as "t:v", with NaN as "gap". Comparing these strings lets expected gaps match,
// which direct comparison of NaN values would not.
QString text(const Points &p) {
  QStringList s;
  for (const SeriesPoint &x : p) s << QStringLiteral("%1:%2").arg(x.t).arg(std::isnan(x.v) ? QStringLiteral("gap") : QString::number(x.v));
  return s.join(QLatin1Char(' '));
}

MetricInfo metric(int serverGroup, int id, const QString &name) {
  MetricInfo m;
  m.serverGroup = serverGroup;
  m.metricId = id;
  m.name = name;
  return m;
}

} // namespace

class TestMonitorCore : public QObject {
  Q_OBJECT

private slots:
  // The expected values follow these rules. rowsNeeded is count divided by the clamped columns,
  // rounded up; 10 in 3 gives 4. rowHeight is 600 divided by rows; 0 rows gives 600. gridHeight is
  // rowsNeeded × rowHeight but never less than the box's 600: 4 × 200 = 800, while 1 × 200 stays
  // 600. A columns value of 9 is clamped to 5.
  void layout_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsNeeded");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("gridHeight");
    // box 918 x 600
    QTest::newRow("3 in 3x3: one row, grid as high as the box") << 3 << 3 << 3 << 1 << 300 << 200 << 600;
    QTest::newRow("9 in 3 columns: three rows") << 9 << 3 << 3 << 3 << 300 << 200 << 600;
    QTest::newRow("10 in 3 columns: four rows") << 10 << 3 << 3 << 4 << 300 << 200 << 800;
    QTest::newRow("100 in 5x5") << 100 << 5 << 5 << 20 << 180 << 120 << 2400;
    QTest::newRow("150 in 5x4: more than any fixed set of slots") << 150 << 5 << 4 << 30 << 180 << 150 << 4500;
    QTest::newRow("none") << 0 << 3 << 3 << 0 << 300 << 200 << 600;
    QTest::newRow("columns clamped to 5") << 7 << 9 << 0 << 2 << 180 << 600 << 1200;
  }
  void layout() {
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const ChartGridGeometry g = chartGrid(count, columns, rows, 918, 600);
    QTEST(g.rowsNeeded, "rowsNeeded");
    QTEST(g.columnWidth, "columnWidth");
    QTEST(g.rowHeight, "rowHeight");
    QTEST(g.gridHeight, "gridHeight");
    // The last cell sits in column (count − 1) % columns; for 10 in 3 that is index 9, column 0,
    // left 0. It must end inside the grid.
    if (count > 0) {
      const QRect last = chartCell(g, count - 1);
      QVERIFY(last.bottom() < g.gridHeight);
      QCOMPARE(last.left(), ((count - 1) % g.columns) * g.columnWidth);
    }
  }

  // The expected offsets center the chart's row in the visible rows, clamped at 0. Place 7 in 3
  // columns is row 2; with 3 rows of 200, (2 − 1) × 200 = 200. Place 13 is row 4; with 5 rows of
  // 120, (4 − 2) × 120 = 240.
  void scroll_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expected");
    QTest::newRow("first row stays at top") << 1 << 3 << 0;
    QTest::newRow("third row in the middle of three") << 7 << 3 << 200;
    QTest::newRow("one visible row") << 7 << 1 << 600 * 2;
    QTest::newRow("fifth row, five visible") << 13 << 5 << (4 - 2) * 120;
  }
  void scroll() {
    QFETCH(int, place);
    QFETCH(int, rows);
    const ChartGridGeometry g = chartGrid(30, 3, rows, 918, 600);
    QTEST(scrollToChart(g, place), "expected");
  }

  // Moving swaps a chart with its neighbour. At either end nothing changes and false is returned.
  void moves_data() {
    QTest::addColumn<bool>("later");
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<std::vector<int>>("expected");
    QTest::newRow("later") << true << 1 << true << std::vector<int>{0, 2, 1, 3};
    QTest::newRow("earlier") << false << 1 << true << std::vector<int>{1, 0, 2, 3};
    QTest::newRow("last later: nothing") << true << 3 << false << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("first earlier: nothing") << false << 0 << false << std::vector<int>{0, 1, 2, 3};
  }
  void moves() {
    QFETCH(bool, later);
    QFETCH(int, place);
    std::vector<int> order{0, 1, 2, 3};
    const bool moved = later ? moveChartLater(order, place) : moveChartEarlier(order, place);
    QTEST(moved, "moved");
    QTEST(order, "expected");
  }

  // Shrinking to 3 drops index 3 and keeps the order of the rest. Growing to 5 appends the missing
  // indices 3 and 4 in ascending order.
  void fitOrder() {
    std::vector<int> order{2, 0, 1, 3};
    fitChartOrder(order, 3);
    QCOMPARE(order, (std::vector<int>{2, 0, 1}));
    fitChartOrder(order, 5);
    QCOMPARE(order, (std::vector<int>{2, 0, 1, 3, 4}));
  }

  // Enlarging grows the window by 4 % of the screen and moves it up and left by 2 %, so 909 + 40 =
  // 949 and 100 − 20 = 80. The result is capped at the screen size with the top-left corner no
  // lower than 1. Shrinking does the reverse, and a window 700 wide is left unchanged.
  void windowStep_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<QRect>("expected");
    // screen 1000 x 800: 2 % is 20 x 16, 4 % is 40 x 32
    QTest::newRow("enlarge") << QRect(100, 100, 909, 500) << true << QRect(80, 84, 949, 532);
    QTest::newRow("enlarge at the screen's size stays there") << QRect(1, 1, 1000, 800) << true << QRect(1, 1, 1000, 800);
    QTest::newRow("enlarge near the edge stops at 1") << QRect(10, 5, 990, 790) << true << QRect(1, 1, 1000, 800);
    QTest::newRow("shrink") << QRect(80, 84, 949, 532) << false << QRect(100, 100, 909, 500);
    QTest::newRow("shrink at 700 wide does nothing") << QRect(50, 50, 700, 400) << false << QRect(50, 50, 700, 400);
  }
  void windowStep() {
    QFETCH(QRect, window);
    QFETCH(bool, enlarge);
    QTEST(chartWindowStep(window, QSize(1000, 800), enlarge), "expected");
  }

  // merge returns how many new timestamps it added. A point at a held time replaces the held point
  // without counting, and the result is kept sorted by time whatever the input order.
  void merge_data() {
    QTest::addColumn<Points>("held");
    QTest::addColumn<Points>("incoming");
    QTest::addColumn<int>("added");
    QTest::addColumn<Points>("expected");
    QTest::newRow("append newer") << pts({{10, 1}, {20, 2}}) << pts({{30, 3}, {40, 4}}) << 2 << pts({{10, 1}, {20, 2}, {30, 3}, {40, 4}});
    QTest::newRow("same time replaces") << pts({{10, 1}, {20, 2}}) << pts({{20, 5}, {30, 3}}) << 1 << pts({{10, 1}, {20, 5}, {30, 3}});
    QTest::newRow("older fills in") << pts({{10, 1}, {30, 3}}) << pts({{20, 2}, {5, 0}}) << 2 << pts({{5, 0}, {10, 1}, {20, 2}, {30, 3}});
    QTest::newRow("into empty, unordered") << Points{} << pts({{20, 2}, {10, 1}}) << 2 << pts({{10, 1}, {20, 2}});
    QTest::newRow("nothing new") << pts({{10, 1}}) << Points{} << 0 << pts({{10, 1}});
  }
  void merge() {
    QFETCH(Points, held);
    QFETCH(Points, incoming);
    MetricSeries s;
    s.merge(held);
    QTEST(s.merge(incoming), "added");
    QFETCH(Points, expected);
    QCOMPARE(text(s.points()), text(expected));
  }

  // trim keeps points with t ≥ now − window, so with window 120 and now 180 the point at 60
  // survives. A window of 0 disables trimming.
  void trim_data() {
    QTest::addColumn<qint64>("window");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<Points>("expected");
    const Points all = pts({{0, 1}, {60, 2}, {120, 3}, {180, 4}});
    QTest::newRow("keeps the window") << qint64(100) << qint64(180) << pts({{120, 3}, {180, 4}});
    QTest::newRow("point on the edge stays") << qint64(120) << qint64(180) << pts({{60, 2}, {120, 3}, {180, 4}});
    QTest::newRow("all gone") << qint64(10) << qint64(1000) << Points{};
    QTest::newRow("no window keeps everything") << qint64(0) << qint64(100000) << all;
  }
  void trim() {
    QFETCH(qint64, window);
    QFETCH(qint64, now);
    MetricSeries s(window);
    s.merge(pts({{0, 1}, {60, 2}, {120, 3}, {180, 4}}));
    s.trim(now);
    QFETCH(Points, expected);
    QCOMPARE(text(s.points()), text(expected));
  }

  // A live series over a simulated day holds one window of points, no more.
  void trimmedSeriesStaysFlat() {
    MetricSeries s(3600 * 1000);
    size_t afterHour = 0;
    for (qint64 t = 0; t <= 24LL * 3600 * 1000; t += 15000) {
      s.merge({{t, double(t % 7)}});
      s.trim(t);
      if (t == 3600 * 1000) afterHour = s.points().size();
    }
    QCOMPARE(s.points().size(), afterHour);
    QVERIFY(s.points().capacity() <= afterHour * 4);
  }

  // A delta is placed at the later sample's time; per second it is divided by the elapsed seconds,
  // so 20 over 2000 ms gives 10. A NaN appears where the counter fell, where a known restart time
  // (1500) lies between two samples, or where samples are farther apart than maxGap (8000 > 1500).
  // A single point yields nothing.
  void deltas_data() {
    QTest::addColumn<Points>("cumulative");
    QTest::addColumn<qint64>("maxGap");
    QTest::addColumn<bool>("perSecond");
    QTest::addColumn<std::vector<int>>("restarts");
    QTest::addColumn<Points>("expected");
    QTest::newRow("steady") << pts({{0, 10}, {1000, 15}, {2000, 25}}) << qint64(0) << false << std::vector<int>{}
                            << pts({{1000, 5}, {2000, 10}});
    QTest::newRow("per second") << pts({{0, 10}, {2000, 30}}) << qint64(0) << true << std::vector<int>{} << pts({{2000, 10}});
    QTest::newRow("restart: counter went down") << pts({{0, 100}, {1000, 120}, {2000, 5}, {3000, 9}}) << qint64(0) << false
                                                << std::vector<int>{} << pts({{1000, 20}, {2000, NaN}, {3000, 4}});
    QTest::newRow("restart known, counter grew past old value")
        << pts({{0, 10}, {1000, 20}, {2000, 500}, {3000, 510}}) << qint64(0) << false << std::vector<int>{1500}
        << pts({{1000, 10}, {2000, NaN}, {3000, 10}});
    QTest::newRow("gap in samples") << pts({{0, 1}, {1000, 2}, {9000, 50}, {10000, 51}}) << qint64(1500) << false
                                    << std::vector<int>{} << pts({{1000, 1}, {9000, NaN}, {10000, 1}});
    QTest::newRow("one point, no delta") << pts({{0, 1}}) << qint64(0) << false << std::vector<int>{} << Points{};
  }
  void deltas() {
    QFETCH(Points, cumulative);
    QFETCH(qint64, maxGap);
    QFETCH(bool, perSecond);
    QFETCH(std::vector<int>, restarts);
    // Restarts are kept as int in the data because only std::vector<int> is registered, then
    // widened to qint64 for the call.
    std::vector<qint64> r(restarts.begin(), restarts.end());
    const Points got = counterDeltas(cumulative, maxGap, perSecond, r);
    for (const SeriesPoint &p : got) QVERIFY(std::isnan(p.v) || p.v >= 0);
    QFETCH(Points, expected);
    QCOMPARE(text(got), text(expected));
  }

  // A series splits into runs where consecutive times differ by more than maxGap (90 − 15 > 20),
  // and at NaN points, which are left out of every run.
  void runs_data() {
    QTest::addColumn<Points>("points");
    QTest::addColumn<qint64>("maxGap");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one run") << pts({{0, 1}, {15, 2}, {30, 3}}) << qint64(20) << QStringLiteral("0:1 15:2 30:3");
    QTest::newRow("time gap splits") << pts({{0, 1}, {15, 2}, {90, 3}}) << qint64(20) << QStringLiteral("0:1 15:2 | 90:3");
    QTest::newRow("gap marker splits") << pts({{0, 1}, {15, NaN}, {30, 3}}) << qint64(0) << QStringLiteral("0:1 | 30:3");
  }
  void runs() {
    QFETCH(Points, points);
    QFETCH(qint64, maxGap);
    QStringList parts;
    for (const Points &r : seriesRuns(points, maxGap)) parts << text(r);
    QTEST(parts.join(QStringLiteral(" | ")), "expected");
  }

  // tab maps to MonitorTab, with 0 for Live, 1 for History and 2 for Analysis. On the Live tab,
  // server group 3 maps to 30 for "Per Sec" names and to 3 otherwise; group 2 maps to 20 for "Per
  // Sec" and to 2 for "Per Txn". History keeps the server group, and Analysis maps to 21 for "Per
  // Sec" and to 22 otherwise.
  void programGroups_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("serverGroup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("live 15s per sec") << 0 << 3 << QStringLiteral("User Calls Per Sec") << 30;
    QTest::newRow("live 15s else") << 0 << 3 << QStringLiteral("Buffer Cache Hit Ratio") << 3;
    QTest::newRow("live 60s per sec") << 0 << 2 << QStringLiteral("Executions Per Sec") << 20;
    QTest::newRow("live 60s per txn") << 0 << 2 << QStringLiteral("Executions Per Txn") << 2;
    QTest::newRow("live short session shown as session") << 0 << 5 << QStringLiteral("CPU") << 4;
    QTest::newRow("live service") << 0 << 10 << QStringLiteral("CPU Per Sec") << 10;
    QTest::newRow("history keeps the server group") << 1 << 3 << QStringLiteral("User Calls Per Sec") << 3;
    QTest::newRow("analysis per sec") << 2 << 2 << QStringLiteral("User Calls Per Sec") << 21;
    QTest::newRow("analysis else") << 2 << 2 << QStringLiteral("Current Logons Count") << 22;
  }
  void programGroups() {
    QFETCH(int, tab);
    QFETCH(int, serverGroup);
    QFETCH(QString, name);
    QTEST(programGroupOf(MonitorTab(tab), serverGroup, name), "expected");
  }

  // Each group gets its metrics in ascending id order, even though the catalog lists 2121 before
  // 2026.
  void listing() {
    const std::vector<MetricInfo> catalog{metric(2, 2121, QStringLiteral("Executions Per Sec")), metric(3, 2121, QStringLiteral("Executions Per Sec")),
                                          metric(2, 2103, QStringLiteral("Current Logons Count")),
                                          metric(3, 2026, QStringLiteral("User Calls Per Sec")), metric(2, 2026, QStringLiteral("User Calls Per Sec"))};
    const std::vector<GroupListing> live = listGroups(MonitorTab::Live, catalog);
    QStringList got;
    for (const GroupListing &g : live) {
      QStringList ids;
      for (const MetricInfo &m : g.metrics) ids << QString::number(m.metricId);
      got << QStringLiteral("%1:%2").arg(g.group.groupId).arg(ids.join(QLatin1Char(',')));
    }
    // in the order of the group list; groups without metrics left out
    QCOMPARE(got.join(QLatin1Char(' ')), QStringLiteral("30:2026,2121 20:2026,2121 2:2103"));
  }

  // Group 30 shows a metric's 60-second points only before its 15-second
  // points begin; a refresh then adds 15-second points only.
  void backfill() {
    // Group 30 sits at index 2 of the Live groups. Its 15-second points start at 135000, so the
    // 60-second points at 60000 and 120000 are kept and the one at 180000 is dropped.
    GroupListing g;
    g.group = monitorGroups(MonitorTab::Live)[2];
    QCOMPARE(g.group.groupId, 30);
    g.metrics = {metric(3, 2026, QStringLiteral("User Calls Per Sec"))};
    auto raw = [](int group, qint64 t, double v) {
      RawPoint p;
      p.metricId = 2026;
      p.serverGroup = group;
      p.t = t;
      p.v[0] = v;
      return p;
    };
    const std::vector<RawPoint> first{raw(2, 60000, 1), raw(2, 120000, 2), raw(2, 180000, 3), raw(3, 135000, 7), raw(3, 150000, 8),
                                      raw(3, 165000, 9), raw(3, 180000, 10)};
    auto got = assemblePoints(MonitorTab::Live, g, first, {});
    QCOMPARE(text(got[2026][0]), QStringLiteral("60000:1 120000:2 135000:7 150000:8 165000:9 180000:10"));
    const std::vector<RawPoint> next{raw(2, 240000, 4), raw(3, 195000, 11)};
    // Given 135000 as the metric's known start, the refresh keeps the new 15-second point and
    // discards the 60-second point at 240000.
    got = assemblePoints(MonitorTab::Live, g, next, {{2026, 135000}});
    QCOMPARE(text(got[2026][0]), QStringLiteral("195000:11"));
  }

  void units() {
    QCOMPARE(unitCaption(QStringLiteral("Calls Per Second")), QStringLiteral("Calls Per Second"));
    QVERIFY(unitCaption(QStringLiteral("CentiSeconds Per Second")).startsWith(QStringLiteral("CentiSeconds Per Second (100 = ")));
    // Both group index 2 (30) and group index 1 join points up to 150000 ms apart.
    QCOMPARE(maxJoinGapMs(MonitorTab::Live, monitorGroups(MonitorTab::Live)[2]), qint64(150000)); // 30 fills in 60-second points
    QCOMPARE(maxJoinGapMs(MonitorTab::Live, monitorGroups(MonitorTab::Live)[1]), qint64(150000)); // 4 fills in too
  }

  // Two sessions' values of a metric at one time are added; the session's
  // 60-second value at a time its 15-second values already cover is not.
  void entitiesSummed() {
    // a and b, both server group 5 at 60000, sum to 3.75. The server group 4 value at the same
    // time is left out, and metric 9999 gets no entry, so exactly one key remains.
    GroupListing g;
    g.group = monitorGroups(MonitorTab::Live)[1];
    g.metrics = {metric(4, 7000, QStringLiteral("CPU"))};
    RawPoint a;
    a.metricId = 7000;
    a.serverGroup = 5;
    a.t = 60000;
    a.v[0] = 1.25;
    RawPoint b = a;
    b.v[0] = 2.5;
    RawPoint minute = a;
    minute.serverGroup = 4;
    minute.v[0] = 100;
    RawPoint other = a;
    other.metricId = 9999; // not of the group
    const auto got = assemblePoints(MonitorTab::Live, g, {a, b, minute, other}, {});
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(text(got.at(7000)[0]), QStringLiteral("60000:3.75"));
  }
};

// The tests touch no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestMonitorCore)
#include "test_monitor_core.moc"
