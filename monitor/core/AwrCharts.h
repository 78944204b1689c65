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

namespace AwrCharts {

const std::vector<AwrChartDef> &charts();
// Binds :DBID, :INSTANCE_NUMBER, :BEGIN_SNAP, :END_SNAP: the intervals kept by
// the snapshots after the begin one up to the end one. Columns END_TIME,
// INTSIZE (centiseconds), METRIC_ID, VALUE.
QString pointsQuery();
// For each chart of charts(), the points of each of its series; an interval
// that lacks a metric (or divides by zero) is a gap.
std::vector<std::vector<Points>> build(const std::vector<AwrMetricRow> &rows);

} // namespace AwrCharts

} // namespace quarn::monitor
