/*
 * Builds the workload charts' point series from two result sets: per-interval system metric rows
 * and per-snapshot figures. Two tables of chart definitions drive it. The snapshot table turns
 * consecutive snapshots into changes, raw values or ratios derived from the changes. The metric
 * table turns each interval's rates into counts, CPU seconds or ratios. charts() and build() both
 * order by the number before the first dot of each title, so the k-th series list from build()
 * belongs to the k-th entry of charts(). A missing figure, a counter that went down or a zero
 * divisor becomes a NaN gap.
 */
#include "monitor/core/AwrCharts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace quarn::monitor {

namespace {

// Long-duration system metrics read.
enum Metric : int {
  // The ids as they appear in METRIC_ID; pointsQuery() lists the same ids in its IN clause, so a
  // metric added here must be added there too or its lookups always give gaps.
  BufferHit = 2000,
  TxnPerSec = 2003,
  PhysReadsPerSec = 2004,
  PhysWritesPerSec = 2006,
  UserCallsPerSec = 2026,
  ParsesPerSec = 2044,
  HardParsesPerSec = 2046,
  // Because this is centiseconds per second, chart 3 multiplies by the interval's seconds and
  // divides by 100 to get CPU seconds.
  CpuPerSec = 2075,       // centiseconds per second
  LogonsCurrent = 2103,
  ExecutionsPerSec = 2121,
};

// All metric rows that share one END_TIME; seconds is taken from the last such row read, and
// values maps metric id to value.
struct Interval {
  double seconds = 0;
  std::map<int, double> values;
};

// NaN marks a gap; arithmetic on it stays NaN, so a gap from get() carries through count() and
// ratio() without extra checks.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// A metric absent from the interval gives a gap rather than zero, so it is not drawn as a real low
// value.
double get(const Interval &i, int id) {
  const auto it = i.values.find(id);
  return it == i.values.end() ? kGap : it->second;
}
// A rate times the interval: what happened in it.
double count(const Interval &i, int id) { return std::round(get(i, id) * i.seconds); }
// Percentage of part in whole, or a gap when either side is a gap or whole is zero or negative;
// e.g. ratio(30, 120) gives 25.
double ratio(double part, double whole) { return std::isnan(part) || std::isnan(whole) || whole <= 0 ? kGap : part / whole * 100; }

using Value = std::function<double(const Interval &)>;
// One chart computed per interval: values[k] gives the point of the k-th series for each interval.
struct Def {
  AwrChartDef look;
  std::vector<Value> values;
};

// The charts of snapshot figures: per series the figure and its divisor;
// counters are shown as what changed since the previous snapshot.
// A chart may instead draw values worked out from the figures' changes.
using Combine = std::function<double(const std::vector<double> &)>;
// figures holds the snapshot figure names with a divisor that brings the raw value to the chart's
// unit, e.g. 1048576 for bytes to MByte. With delta false each snapshot's own value is drawn. A
// non-empty values list replaces the figures as series: each Combine gets the changes of all
// figures, in figures order, and indexes into them.
struct SnapshotDef {
  AwrChartDef look;
  std::vector<std::pair<const char *, double>> figures;
  bool delta = true;
  std::vector<Combine> values = {};
};

// 100 x (1 - part / whole) over what changed; nothing done is a gap.
Combine hitRatio(size_t part, size_t whole) {
  return [part, whole](const std::vector<double> &d) {
    const double r = ratio(d[part], d[whole]);
    return std::isnan(r) ? kGap : 100 - r;
  };
}

// Built once on first use. In hitRatio(1, 0) index 1 is the misses or reloads figure and index 0
// the gets or pins figure. The redo chart pairs allocation (1, 0) and copy (3, 2) over its four
// figures. The sort ratio adds memory and disk sorts to form the whole.
const std::vector<SnapshotDef> &snapshotDefs() {
  static const std::vector<SnapshotDef> d = {
      {{QStringLiteral("1. OS CPU Time"), QStringLiteral("CPU Time (seconds)"),
        {QStringLiteral("User"), QStringLiteral("System"), QStringLiteral("Total")}},
       {{"USER_TIME", 100.0}, {"SYS_TIME", 100.0}, {"BUSY_TIME", 100.0}}},
      {{QStringLiteral("2. OS Memory Paging"), QStringLiteral("MByte"), {QStringLiteral("Paged In"), QStringLiteral("Paged Out")}},
       {{"VM_IN_BYTES", 1048576.0}, {"VM_OUT_BYTES", 1048576.0}}},
      {{QStringLiteral("4. SGA Usage Memory"), QStringLiteral("MByte"), {QStringLiteral("SGA Free MB"), QStringLiteral("SGA Total MB")}},
       {{"SGA_FREE", 1048576.0}, {"SGA_TOTAL", 1048576.0}},
       false},
      // The permanent tablespaces share the one database file: its blocks
      // are drawn as that file's, the temporary tablespace's as its own.
      {{QStringLiteral("6. IO (Reads by Tablespace)"), QStringLiteral("Blocks"),
        {QStringLiteral("Data File (permanent tablespaces)"), QStringLiteral("TEMP")}},
       {{"DATA_READS", 1.0}, {"TEMP_READS", 1.0}}},
      {{QStringLiteral("7. IO (Writes by Tablespace)"), QStringLiteral("Blocks"),
        {QStringLiteral("Data File (permanent tablespaces)"), QStringLiteral("TEMP")}},
       {{"DATA_WRITES", 1.0}, {"TEMP_WRITES", 1.0}}},
      {{QStringLiteral("13. Library Chache Hit Ratio (1 - Reload/Librarychache)"), QStringLiteral("Percent"), {QStringLiteral("Hit Ratio")}},
       {{"LC_PINS", 1.0}, {"LC_RELOADS", 1.0}},
       true,
       {hitRatio(1, 0)}},
      {{QStringLiteral("17. Memory Sort Ratio (Memory sort/Total sort)"), QStringLiteral("Percent"), {QStringLiteral("Memory Sort Ratio")}},
       {{"SORTS_MEMORY", 1.0}, {"SORTS_DISK", 1.0}},
       true,
       {[](const std::vector<double> &d) { return std::isnan(d[0]) || std::isnan(d[1]) ? kGap : ratio(d[0], d[0] + d[1]); }}},
      // a hit is a get that found the latch free
      {{QStringLiteral("18. Redo Latch Hit Ratio"), QStringLiteral("Percent"), {QStringLiteral("Redo Allocation Latch"), QStringLiteral("Redo Copy Latch")}},
       {{"REDO_ALLOC_GETS", 1.0}, {"REDO_ALLOC_MISSES", 1.0}, {"REDO_COPY_GETS", 1.0}, {"REDO_COPY_MISSES", 1.0}},
       true,
       {hitRatio(1, 0), hitRatio(3, 2)}},
  };
  return d;
}

// The leading number of a title: "13. Library ..." gives 13; a title with no number before its
// first dot gives 0.
int chartNumber(const QString &title) { return title.section(QLatin1Char('.'), 0, 0).toInt(); }

// Charts computed per metric interval rather than per snapshot, built once on first use.
const std::vector<Def> &defs() {
  static const std::vector<Def> d = {
      {{QStringLiteral("3. Database CPU Time"), QStringLiteral("CPU Time (seconds)"), {QStringLiteral("CPU Time")}},
       {[](const Interval &i) { return get(i, CpuPerSec) * i.seconds / 100.0; }}},
      {{QStringLiteral("5. IO (Overall Phys Reads & Writes)"), QStringLiteral("Blocks"), {QStringLiteral("Phys Reads"), QStringLiteral("Phys Writes")}},
       {[](const Interval &i) { return count(i, PhysReadsPerSec); }, [](const Interval &i) { return count(i, PhysWritesPerSec); }}},
      {{QStringLiteral("8. Session Count"), QStringLiteral("Session Count"), {QStringLiteral("Session Count")}},
       {[](const Interval &i) { return get(i, LogonsCurrent); }}},
      {{QStringLiteral("9. Session User Calls"), QStringLiteral("Session User Calls"), {QStringLiteral("Session User Calls")}},
       {[](const Interval &i) { return count(i, UserCallsPerSec); }}},
      {{QStringLiteral("10. Session Parses"), QStringLiteral("Count"), {QStringLiteral("Hard Parse"), QStringLiteral("Total parse")}},
       {[](const Interval &i) { return count(i, HardParsesPerSec); }, [](const Interval &i) { return count(i, ParsesPerSec); }}},
      {{QStringLiteral("11. Session Executions"), QStringLiteral("Count"), {QStringLiteral("Executions Count")}},
       {[](const Interval &i) { return count(i, ExecutionsPerSec); }}},
      {{QStringLiteral("12. Session Transactions"), QStringLiteral("Count"), {QStringLiteral("Transcations Count")}},
       {[](const Interval &i) { return count(i, TxnPerSec); }}},
      {{QStringLiteral("14. Execute to Parse Ratio (Parse/Execute)"), QStringLiteral("Percent"), {QStringLiteral("Parse Ratio")}},
       {[](const Interval &i) { return ratio(count(i, ParsesPerSec), count(i, ExecutionsPerSec)); }}},
      {{QStringLiteral("15. Soft Parse Ratio (1 - Hard parse/Total parse)"), QStringLiteral("Percent"), {QStringLiteral("Soft Parse Ratio")}},
       {[](const Interval &i) {
         // Hard parses as a share of all parses, inverted; e.g. 5 hard of 200 parses gives 2.5, so
         // 97.5 is drawn, and a gap stays a gap.
         const double hard = ratio(count(i, HardParsesPerSec), count(i, ParsesPerSec));
         return std::isnan(hard) ? kGap : 100 - hard;
       }}},
      {{QStringLiteral("16. Buffer Cache Hit Ratio (1 - Phys Read/Logical Read)"), QStringLiteral("Percent"), {QStringLiteral("Hit Ratio")}},
       {[](const Interval &i) { return get(i, BufferHit); }}},
  };
  return d;
}

} // namespace

namespace AwrCharts {

// Merges both definition tables into the display list, computed once.
const std::vector<AwrChartDef> &charts() {
  static const std::vector<AwrChartDef> out = [] {
    std::vector<AwrChartDef> v;
    for (const SnapshotDef &d : snapshotDefs()) v.push_back(d.look);
    for (const Def &d : defs()) v.push_back(d.look);
    // stable_sort keeps titles with equal numbers in snapshot-then-metric order, the same order
    // build() pushes them, so indexes line up.
    std::stable_sort(v.begin(), v.end(), [](const AwrChartDef &a, const AwrChartDef &b) { return chartNumber(a.title) < chartNumber(b.title); });
    return v;
  }();
  return out;
}

// END_TIME and METRIC_ID order the rows; build() still groups them by end time in a map, so any
// order yields the same intervals.
QString pointsQuery() {
  return QStringLiteral("SELECT END_TIME, INTSIZE, METRIC_ID, VALUE FROM DBA_HIST_SYSMETRIC_HISTORY "
                        "WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER AND GROUP_ID = 2 "
                        "AND SNAP_ID > :BEGIN_SNAP AND SNAP_ID <= :END_SNAP "
                        "AND METRIC_ID IN (2000, 2003, 2004, 2006, 2026, 2044, 2046, 2075, 2103, 2121) ORDER BY END_TIME, METRIC_ID");
}

// Each UNION branch emits rows already named as the figures of snapshotDefs(), and the join adds
// END_INTERVAL_TIME. BETWEEN includes the begin snapshot, unlike pointsQuery's SNAP_ID >
// :BEGIN_SNAP, so it can serve as the baseline the first change is taken from.
QString snapshotQuery() {
  return QStringLiteral(
      "SELECT s.SNAP_ID, s.END_INTERVAL_TIME, x.STAT_NAME, x.VALUE FROM DBA_HIST_SNAPSHOT s JOIN ("
      "SELECT DBID, INSTANCE_NUMBER, SNAP_ID, STAT_NAME, VALUE FROM DBA_HIST_OSSTAT "
      "WHERE STAT_NAME IN ('USER_TIME', 'SYS_TIME', 'BUSY_TIME', 'VM_IN_BYTES', 'VM_OUT_BYTES') "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'SGA_FREE', SUM(BYTES) FROM DBA_HIST_SGASTAT WHERE NAME = 'free memory' "
      "GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'SGA_TOTAL', SUM(VALUE) FROM DBA_HIST_SGA GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'DATA_READS', SUM(PHYBLKRD) FROM DBA_HIST_FILESTATXS GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'DATA_WRITES', SUM(PHYBLKWRT) FROM DBA_HIST_FILESTATXS GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'TEMP_READS', SUM(PHYBLKRD) FROM DBA_HIST_TEMPSTATXS GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'TEMP_WRITES', SUM(PHYBLKWRT) FROM DBA_HIST_TEMPSTATXS GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'LC_PINS', SUM(PINS) FROM DBA_HIST_LIBRARYCACHE GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, 'LC_RELOADS', SUM(RELOADS) FROM DBA_HIST_LIBRARYCACHE GROUP BY DBID, INSTANCE_NUMBER, SNAP_ID "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, CASE STAT_NAME WHEN 'sorts (memory)' THEN 'SORTS_MEMORY' ELSE 'SORTS_DISK' END, VALUE "
      "FROM DBA_HIST_SYSSTAT WHERE STAT_NAME IN ('sorts (memory)', 'sorts (disk)') "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, CASE LATCH_NAME WHEN 'redo allocation' THEN 'REDO_ALLOC_GETS' ELSE 'REDO_COPY_GETS' END, GETS "
      "FROM DBA_HIST_LATCH WHERE LATCH_NAME IN ('redo allocation', 'redo copy') "
      "UNION ALL SELECT DBID, INSTANCE_NUMBER, SNAP_ID, CASE LATCH_NAME WHEN 'redo allocation' THEN 'REDO_ALLOC_MISSES' ELSE 'REDO_COPY_MISSES' END, MISSES "
      "FROM DBA_HIST_LATCH WHERE LATCH_NAME IN ('redo allocation', 'redo copy')) x "
      "ON x.DBID = s.DBID AND x.INSTANCE_NUMBER = s.INSTANCE_NUMBER AND x.SNAP_ID = s.SNAP_ID "
      "WHERE s.DBID = :DBID AND s.INSTANCE_NUMBER = :INSTANCE_NUMBER AND s.SNAP_ID BETWEEN :BEGIN_SNAP AND :END_SNAP ORDER BY s.SNAP_ID");
}

std::vector<std::vector<Points>> build(const std::vector<AwrMetricRow> &rows, const std::vector<AwrSnapshotRow> &snapshots) {
  std::vector<std::pair<QString, std::vector<Points>>> out;
  // snapshot -> (end, figure -> value), in snapshot order
  std::map<qint64, std::pair<qint64, std::map<QString, double>>> snaps;
  for (const AwrSnapshotRow &r : snapshots) {
    // Several figure rows of one snapshot fold into one entry; endMs is rewritten with that
    // snapshot's end each time.
    auto &x = snaps[r.snapId];
    x.first = r.endMs;
    x.second[r.name] = r.value;
  }
  for (const SnapshotDef &d : snapshotDefs()) {
    // Series come from the derived values when present, otherwise one per figure.
    std::vector<Points> chart(d.values.empty() ? d.figures.size() : d.values.size());
    // Points at the previous snapshot's figures; this stays valid because snaps is not changed
    // while the loop runs.
    const std::map<QString, double> *prev = nullptr;
    for (const auto &[id, snap] : snaps) {
      // Derived charts draw nothing at the first snapshot, which only becomes the baseline. A
      // figure missing on either side, or lower than before, gives a gap. E.g. LC_PINS 5000 to
      // 6000 and LC_RELOADS 10 to 30 give changes {1000, 20}, which are drawn as 98.
      if (!d.values.empty()) {
        if (prev) {
          std::vector<double> deltas;
          for (const auto &f : d.figures) {
            const QString name = QString::fromLatin1(f.first);
            const auto a = prev->find(name), b = snap.second.find(name);
            deltas.push_back(a != prev->end() && b != snap.second.end() && b->second >= a->second ? b->second - a->second : kGap);
          }
          for (size_t k = 0; k < d.values.size(); ++k) chart[k].push_back({snap.first, d.values[k](deltas)});
        }
        prev = &snap.second;
        continue;
      }
      // Charts of raw values draw every snapshot; change charts skip the first, which has no
      // predecessor.
      if (prev || !d.delta)
        for (size_t k = 0; k < d.figures.size(); ++k) {
          const QString name = QString::fromLatin1(d.figures[k].first);
          const auto b = snap.second.find(name);
          double v = kGap;
          if (!d.delta) {
            if (b != snap.second.end()) v = b->second / d.figures[k].second;
          } else if (const auto a = prev->find(name); a != prev->end() && b != snap.second.end() && b->second >= a->second) {
            v = (b->second - a->second) / d.figures[k].second;
          }
          chart[k].push_back({snap.first, v});
        }
      prev = &snap.second;
    }
    out.emplace_back(d.look.title, std::move(chart));
  }
  // Metric rows with the same end time merge into one interval, ordered by time.
  std::map<qint64, Interval> intervals;
  for (const AwrMetricRow &r : rows) {
    Interval &i = intervals[r.endMs];
    i.seconds = r.seconds;
    i.values[r.metricId] = r.value;
  }
  for (const Def &d : defs()) {
    std::vector<Points> chart(d.values.size());
    for (const auto &[t, i] : intervals)
      for (size_t k = 0; k < d.values.size(); ++k) chart[k].push_back({t, d.values[k](i)});
    out.emplace_back(d.look.title, std::move(chart));
  }
  // in the order of charts()
  std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return chartNumber(a.first) < chartNumber(b.first); });
  std::vector<std::vector<Points>> charts;
  charts.reserve(out.size());
  for (auto &c : out) charts.push_back(std::move(c.second));
  return charts;
}

} // namespace AwrCharts

} // namespace quarn::monitor
