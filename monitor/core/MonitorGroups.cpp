/*
 * Maps server metric groups onto the monitor's program groups for each tab, reads metric catalogs
 * and points with one statement per call, and turns the rows read into per-metric series. The flow
 * is readCatalog, then listGroups to bucket and order metrics by program group, then readPoints
 * per group and assemblePoints to sum and split its rows into chart series. programGroupOf and
 * serverGroupsOf mirror each other, and backfillGroups ties the live 15-second groups to their
 * 60-second source so that reading and assembling both leave out overlapping 60-second points.
 */
#include "monitor/core/MonitorGroups.h"

#include "db/Driver.h"

#include <QCoreApplication>
#include <algorithm>

namespace quarn::monitor {

namespace {

// The translation context is the fixed string MonitorGroups, so the literal texts passed here
// serve as lookup keys.
QString groupName(const char *text) { return QCoreApplication::translate("MonitorGroups", text); }

Param bindOf(const QString &name, const Value &v) {
  Param p;
  p.name = name;
  p.value = v;
  return p;
}

Value timeValue(qint64 ms) { return Value::dateTime(QDateTime::fromMSecsSinceEpoch(ms)); }

// Fetches in batches of 1000 until the cursor reports no more; a result without a cursor yields no
// rows.
std::vector<Row> fetchAll(DriverConnection &c, const QString &sql, QList<Param> params) {
  ExecResult r = c.execute(sql, params);
  std::vector<Row> out;
  if (r.cursor)
    while (r.cursor->fetch(1000, out)) {}
  return out;
}

// Live groups whose 15-second series is shown after its 60-second one:
// (short, long) server groups, or (0, 0).
std::pair<int, int> backfillGroups(MonitorTab tab, int programGroup) {
  // Only program groups 30, 3 and 4 on the live tab have a 60-second source; each pair is the list
  // serverGroupsOf returns for that group, short group first.
  if (tab != MonitorTab::Live) return {0, 0};
  if (programGroup == 30 || programGroup == 3) return {3, 2};
  if (programGroup == 4) return {5, 4};
  return {0, 0};
}

} // namespace

std::vector<MonitorGroup> monitorGroups(MonitorTab tab) {
  switch (tab) {
  case MonitorTab::Live:
    // Each entry is ser, program group, translated name and interval in seconds; the group numbers
    // are the values programGroupOf gives on this tab.
    return {{1, 10, groupName("서비스"), 5},
            {2, 4, groupName("세션"), 15},
            {3, 30, groupName("시스템(15:Per Sec)"), 15},
            {4, 3, groupName("시스템(15:Else)"), 15},
            {5, 20, groupName("시스템(60:Per Sec)"), 60},
            {6, 2, groupName("시스템(60:Else)"), 60},
            {7, 0, groupName("이벤트 웨이트"), 60},
            {8, 1, groupName("이벤트 클래스"), 60},
            {9, 9, groupName("테이블스페이스"), 60},
            {10, 7, groupName("파일"), 600}};
  case MonitorTab::History:
    return {{1, 10, groupName("서비스"), 5},
            {2, 5, groupName("세션(단기)"), 15},
            {3, 4, groupName("세션(장기)"), 60},
            {4, 3, groupName("시스템(15)"), 15},
            {5, 2, groupName("시스템(60)"), 60},
            {6, 0, groupName("이벤트 웨이트"), 60},
            {7, 1, groupName("이벤트 클래스"), 60},
            {8, 9, groupName("테이블스페이스"), 60},
            {9, 7, groupName("파일"), 600}};
  case MonitorTab::Analysis:
    return {{1, 10, groupName("서비스"), 5},
            {2, 5, groupName("세션(단기)"), 15},
            {3, 4, groupName("세션(장기)"), 60},
            {4, 3, groupName("시스템(15)"), 15},
            {5, 21, groupName("시스템(60:Per Sec)"), 18},
            {6, 22, groupName("시스템(60:Else)"), 18},
            {7, 0, groupName("이벤트 웨이트"), 60},
            {8, 1, groupName("이벤트 클래스"), 60},
            {9, 9, groupName("테이블스페이스"), 60},
            {10, 7, groupName("파일"), 600}};
  }
  // Reached only for a tab value outside the enum, which gets no groups.
  return {};
}

int programGroupOf(MonitorTab tab, int serverGroup, const QString &metricName) {
  // A case-sensitive substring test on the server's metric name.
  const bool perSec = metricName.contains(QLatin1String("Per Sec"));
  switch (tab) {
  case MonitorTab::Live:
    // On the live tab, per-second metrics of server groups 2 and 3 move to 20 and 30, server group
    // 5 joins 4, and every other group keeps its number: a "Per Sec" metric in server group 3 goes
    // to 30.
    if ((serverGroup == 2 || serverGroup == 3) && perSec) return serverGroup * 10;
    if (serverGroup == 5) return 4;
    return serverGroup;
  case MonitorTab::History: return serverGroup;
  case MonitorTab::Analysis:
    // The analysis tab splits server group 2 into 21 (per second) and 22 (the rest).
    if (serverGroup == 2) return perSec ? 21 : 22;
    return serverGroup;
  }
  return serverGroup;
}

std::vector<int> serverGroupsOf(MonitorTab tab, int programGroup) {
  if (tab == MonitorTab::Live) {
    if (programGroup == 30 || programGroup == 3) return {3, 2}; // 60-second points fill in before the 15-second ones
    if (programGroup == 20) return {2};
    if (programGroup == 4) return {5, 4}; // as 30 and 3: the session's 60-second points fill in before its 15-second ones
    return {programGroup};
  }
  // Both analysis halves read server group 2; programGroupOf then tells them apart by name.
  if (tab == MonitorTab::Analysis && (programGroup == 21 || programGroup == 22)) return {2};
  return {programGroup};
}

int seriesPerChart(MonitorTab tab) { return tab == MonitorTab::Analysis ? 3 : 1; }

// The comparison ignores case; only this one unit gets the CPU note, and other units pass through
// unchanged.
QString unitCaption(const QString &unit) {
  if (unit.compare(QLatin1String("CentiSeconds Per Second"), Qt::CaseInsensitive) == 0)
    return unit + QCoreApplication::translate("MonitorGroups", " (100 = CPU 1개)");
  return unit;
}

qint64 maxJoinGapMs(MonitorTab tab, const MonitorGroup &group) {
  // The allowed gap is two and a half intervals, and a group reading server group 2 or 4 is
  // widened to 60 seconds first. Live group 30 (15 s) reads 3 and 2, so 60 * 2500 = 150000 ms.
  int interval = group.intervalSec;
  for (int g : serverGroupsOf(tab, group.groupId))
    if (g == 2 || g == 4) interval = std::max(interval, 60);
  return qint64(interval) * 2500;
}

std::vector<GroupListing> listGroups(MonitorTab tab, const std::vector<MetricInfo> &catalog) {
  std::vector<GroupListing> out;
  for (const MonitorGroup &g : monitorGroups(tab)) {
    GroupListing l;
    l.group = g;
    std::vector<MetricInfo> ms;
    // Each entry is copied and its program group recomputed for this tab, so the groupId stored in
    // the catalog is not relied on.
    for (MetricInfo m : catalog) {
      m.groupId = programGroupOf(tab, m.serverGroup, m.name);
      if (m.groupId != g.groupId) continue;
      ms.push_back(m);
    }
    // Sorting before the dedupe means a METRIC_ID listed under two server groups keeps the entry
    // from the lower group number.
    std::sort(ms.begin(), ms.end(), [](const MetricInfo &a, const MetricInfo &b) {
      return a.serverGroup != b.serverGroup ? a.serverGroup < b.serverGroup : a.metricId < b.metricId;
    });
    std::set<int> seen;
    for (const MetricInfo &m : ms)
      if (seen.insert(m.metricId).second) l.metrics.push_back(m);
    // Groups without metrics are left out, so the result can hold fewer groups than monitorGroups.
    if (!l.metrics.empty()) out.push_back(std::move(l));
  }
  return out;
}

std::map<int, std::vector<Points>> assemblePoints(MonitorTab tab, const GroupListing &group, const std::vector<RawPoint> &rows,
                                                  const std::map<int, qint64> &heldFirst) {
  const int n = seriesPerChart(tab);
  const auto [shortGroup, longGroup] = backfillGroups(tab, group.group.groupId);
  const bool backfill = shortGroup != 0;
  std::set<int> ids;
  for (const MetricInfo &m : group.metrics) ids.insert(m.metricId);
  // where each metric's 15-second points begin
  std::map<int, qint64> shortFirst = heldFirst;
  // shortFirst starts from the held first times and is lowered to the earliest 15-second row read.
  // A metric with neither has no entry and keeps all its 60-second rows.
  if (backfill)
    for (const RawPoint &r : rows)
      if (r.serverGroup == shortGroup && ids.count(r.metricId)) {
        auto it = shortFirst.find(r.metricId);
        if (it == shortFirst.end() || r.t < it->second) shortFirst[r.metricId] = r.t;
      }
  std::map<int, std::vector<std::map<qint64, double>>> sums;
  for (const RawPoint &r : rows) {
    if (!ids.count(r.metricId)) continue;
    // A 60-second row at or after the metric's first 15-second time is skipped. If 15-second
    // points begin at 10:05, a 60-second point at 10:04 is used and one at 10:05 is dropped.
    if (backfill && r.serverGroup == longGroup) {
      const auto it = shortFirst.find(r.metricId);
      if (it != shortFirst.end() && r.t >= it->second) continue;
    }
    // Rows of one metric at one time are summed per series slot, and the inner std::map keeps the
    // times sorted for the output.
    auto &per = sums[r.metricId];
    per.resize(size_t(n));
    for (int s = 0; s < n; ++s) per[size_t(s)][r.t] += r.v[s];
  }
  std::map<int, std::vector<Points>> out;
  for (auto &[id, per] : sums) {
    std::vector<Points> series(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s)
      for (const auto &[t, v] : per[size_t(s)]) series[size_t(s)].push_back({t, std::round(v * 1000) / 1000});
    out[id] = std::move(series);
  }
  return out;
}

std::vector<MetricInfo> readCatalog(DriverConnection &c, MonitorTab tab, const HistoryScope &scope) {
  QString sql;
  QList<Param> params;
  switch (tab) {
  case MonitorTab::Live:
    // The live tab reads the in-memory history with no binds and no time filter.
    sql = QStringLiteral("SELECT DISTINCT GROUP_ID, METRIC_ID, METRIC_NAME, METRIC_UNIT FROM V$METRIC_HISTORY");
    break;
  case MonitorTab::History:
  case MonitorTab::Analysis:
    // Keeps metrics whose intervals overlap the chosen range: ended after FROM_TIME and began no
    // later than TO_TIME.
    sql = QStringLiteral("SELECT DISTINCT GROUP_ID, METRIC_ID, METRIC_NAME, METRIC_UNIT FROM %1 "
                         "WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER AND END_TIME > :FROM_TIME AND BEGIN_TIME <= :TO_TIME")
              .arg(tab == MonitorTab::History ? QStringLiteral("DBA_HIST_SYSMETRIC_HISTORY") : QStringLiteral("DBA_HIST_SYSMETRIC_SUMMARY"));
    params << bindOf(QStringLiteral("DBID"), Value::integer(scope.dbid))
           << bindOf(QStringLiteral("INSTANCE_NUMBER"), Value::integer(scope.instance))
           << bindOf(QStringLiteral("FROM_TIME"), timeValue(scope.fromMs)) << bindOf(QStringLiteral("TO_TIME"), timeValue(scope.toMs));
    break;
  }
  std::vector<MetricInfo> out;
  for (const Row &r : fetchAll(c, sql, params)) {
    MetricInfo m;
    m.serverGroup = r[0].toInt();
    m.metricId = r[1].toInt();
    m.name = r[2].toString();
    m.unit = r[3].toString();
    m.groupId = programGroupOf(tab, m.serverGroup, m.name);
    out.push_back(m);
  }
  return out;
}

std::vector<RawPoint> readPoints(DriverConnection &c, MonitorTab tab, const GroupListing &group, qint64 afterMs,
                                 const HistoryScope &scope, bool first) {
  std::vector<int> groups = serverGroupsOf(tab, group.group.groupId);
  // A refresh of a backfilled live group reads only its 15-second server group, while the first
  // read also fetches the 60-second group to fill in the past.
  if (const int shortGroup = backfillGroups(tab, group.group.groupId).first; !first && shortGroup) groups = {shortGroup};
  QStringList in;
  QList<Param> params;
  for (size_t i = 0; i < groups.size(); ++i) {
    in << QStringLiteral(":G%1").arg(i);
    params << bindOf(QStringLiteral("G%1").arg(i), Value::integer(groups[i]));
  }
  // Only rows ending strictly after afterMs are read, so passing a series' last time fetches just
  // the new intervals.
  params << bindOf(QStringLiteral("END_TIME"), timeValue(afterMs));
  QString sql;
  if (tab == MonitorTab::Live) {
    sql = QStringLiteral("SELECT METRIC_ID, GROUP_ID, END_TIME, VALUE FROM V$METRIC_HISTORY WHERE GROUP_ID IN (%1) AND END_TIME > :END_TIME")
              .arg(in.join(QStringLiteral(", ")));
  } else {
    const bool history = tab == MonitorTab::History;
    sql = QStringLiteral("SELECT METRIC_ID, GROUP_ID, END_TIME, %1 FROM %2 WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER "
                         "AND GROUP_ID IN (%3) AND END_TIME > :END_TIME AND END_TIME <= :TO_TIME")
              .arg(history ? QStringLiteral("VALUE") : QStringLiteral("MAXVAL, AVERAGE, MINVAL"),
                   history ? QStringLiteral("DBA_HIST_SYSMETRIC_HISTORY") : QStringLiteral("DBA_HIST_SYSMETRIC_SUMMARY"),
                   in.join(QStringLiteral(", ")));
    params << bindOf(QStringLiteral("DBID"), Value::integer(scope.dbid))
           << bindOf(QStringLiteral("INSTANCE_NUMBER"), Value::integer(scope.instance))
           << bindOf(QStringLiteral("TO_TIME"), timeValue(scope.toMs));
  }
  std::vector<RawPoint> out;
  const std::vector<Row> rows = fetchAll(c, sql, params);
  out.reserve(rows.size());
  // the rows of one interval share their time: convert it once
  QDateTime lastTime;
  qint64 lastMs = 0;
  for (const Row &r : rows) {
    RawPoint p;
    p.metricId = int(r[0].toInt());
    p.serverGroup = int(r[1].toInt());
    const QDateTime dt = r[2].toDateTime();
    // The conversion to milliseconds is redone only when the time changes, and the invalid initial
    // lastTime forces it on the first row.
    if (dt.date() != lastTime.date() || dt.time() != lastTime.time() || !lastTime.isValid()) {
      lastTime = dt;
      lastMs = dt.toMSecsSinceEpoch();
    }
    p.t = lastMs;
    // Copies up to three values starting at column 3; slots with no column keep 0.
    for (int s = 0; s < 3 && 3 + s < int(r.size()); ++s) p.v[s] = r[size_t(3 + s)].toDouble();
    out.push_back(p);
  }
  return out;
}

} // namespace quarn::monitor
