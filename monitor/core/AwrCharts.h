#pragma once
// The workload window's charts: what each one draws from the system metric
// intervals the repository kept between two snapshots, read by one query
// for all of them. Rates are turned back into what happened in each
// interval (counts, CPU seconds); ratios are taken per interval.

#include "monitor/core/MetricSeries.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quarn::monitor {

struct AwrChartDef {
  QString title;
  QString unit;         // the left axis
  QStringList series;
};

// One kept interval of one metric.
struct AwrMetricRow {
  qint64 endMs = 0;
  double seconds = 0;   // the interval's length
  int metricId = 0;
  double value = 0;
};

// One figure kept by one snapshot (the machine's, or memory).
struct AwrSnapshotRow {
  qint64 snapId = 0;
  qint64 endMs = 0;     // the snapshot's end
  QString name;         // STAT_NAME
  double value = 0;
};

namespace AwrCharts {

const std::vector<AwrChartDef> &charts();
// Binds :DBID, :INSTANCE_NUMBER, :BEGIN_SNAP, :END_SNAP: the intervals kept by
// the snapshots after the begin one up to the end one. Columns END_TIME,
// INTSIZE (centiseconds), METRIC_ID, VALUE.
QString pointsQuery();
// Binds :DBID, :INSTANCE_NUMBER, :BEGIN_SNAP, :END_SNAP: the operating system,
// memory and engine figures of the snapshots from the begin one to the end
// one. Columns SNAP_ID, END_INTERVAL_TIME, STAT_NAME, VALUE (memory as
// SGA_FREE and SGA_TOTAL; the file blocks as DATA_READS, DATA_WRITES,
// TEMP_READS, TEMP_WRITES; the statement cache as LC_PINS and LC_RELOADS;
// sorts as SORTS_MEMORY and SORTS_DISK; the redo latches as
// REDO_ALLOC_GETS/_MISSES and REDO_COPY_GETS/_MISSES).
QString snapshotQuery();
// For each chart of charts(), the points of each of its series; an interval
// that lacks a metric (or divides by zero) is a gap. The operating system
// charts show what changed from one snapshot to the next, at the later one;
// a figure that went down (the machine restarted) is a gap. The memory chart
// shows each snapshot's figures. The ratio charts of the statement cache,
// sorts and latches are taken over what changed between two snapshots.
std::vector<std::vector<Points>> build(const std::vector<AwrMetricRow> &rows, const std::vector<AwrSnapshotRow> &snapshots = {});

} // namespace AwrCharts

} // namespace quarn::monitor
