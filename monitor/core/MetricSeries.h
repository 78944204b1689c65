#pragma once
// The points of one chart: a time series kept in time order, merged from
// incremental reads and trimmed to its time window, and the arithmetic that
// turns it into what a chart draws (runs between gaps, deltas of counters).

#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

namespace quarn::monitor {

struct SeriesPoint {
  qint64 t = 0;    // milliseconds since the epoch
  double v = 0;
  bool operator==(const SeriesPoint &o) const { return t == o.t && (v == o.v || (std::isnan(v) && std::isnan(o.v))); }
};
using Points = std::vector<SeriesPoint>;

class MetricSeries {
public:
  // windowMs <= 0: keep everything.
  explicit MetricSeries(qint64 windowMs = 0) : windowMs_(windowMs) {}

  qint64 window() const { return windowMs_; }
  void setWindow(qint64 ms) { windowMs_ = ms; }
  const Points &points() const { return points_; }
  bool isEmpty() const { return points_.empty(); }
  // The time after which a refresh reads new points; the earliest time when empty.
  qint64 lastTime() const { return points_.empty() ? std::numeric_limits<qint64>::min() : points_.back().t; }

  // Adds points read from the server. Points after the last one are
  // appended; a point at a time already held replaces it (a server that
  // recomputed it); older points are put in their place. Incoming points
  // need not be ordered. Returns how many points were added.
  int merge(const Points &incoming);
  // Drops the points older than the window before now. Returns how many.
  int trim(qint64 nowMs);
  void clear() { points_.clear(); }

private:
  qint64 windowMs_;
  Points points_;
};

// The runs of a series that a chart draws as connected lines: a new run
// starts where two neighbours are more than maxGapMs apart, or at a point
// whose value is not a number (a gap marker).
std::vector<Points> seriesRuns(const Points &points, qint64 maxGapMs);

// Per-interval changes of a cumulative counter. A point whose counter went
// down (the database restarted and counts from zero again) or that follows
// its neighbour after more than maxGapMs (a gap in the samples) has no
// delta: it becomes a gap marker (NaN), never a negative or an inflated
// value. With perSecond the change is divided by the seconds between the
// two points. restartsMs: known start-up times; a pair that straddles one
// is a gap as well.
Points counterDeltas(const Points &cumulative, qint64 maxGapMs, bool perSecond, const std::vector<qint64> &restartsMs = {});

} // namespace quarn::monitor
