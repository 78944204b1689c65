/*
 * Keeps a chart's points sorted by time while merging reads and trimming old points, and derives
 * line runs and counter deltas from point vectors. merge keeps points_ strictly increasing by t,
 * which the binary searches in merge and trim depend on. seriesRuns and counterDeltas read their
 * input pairwise in the order given.
 */
#include "monitor/core/MetricSeries.h"

#include <algorithm>

namespace quarn::monitor {

int MetricSeries::merge(const Points &incoming) {
  int added = 0;
  for (const SeriesPoint &p : incoming) {
    // Reads that arrive after the last held point are appended without a search, which keeps the
    // order.
    if (points_.empty() || p.t > points_.back().t) {
      points_.push_back(p);
      ++added;
      continue;
    }
    // Finds the first point at or after p.t: an equal time only replaces the value and is not
    // counted; otherwise inserting before it keeps the order.
    auto it = std::lower_bound(points_.begin(), points_.end(), p.t, [](const SeriesPoint &a, qint64 t) { return a.t < t; });
    if (it != points_.end() && it->t == p.t) {
      it->v = p.v;
    } else {
      points_.insert(it, p);
      ++added;
    }
  }
  return added;
}

int MetricSeries::trim(qint64 nowMs) {
  if (windowMs_ <= 0 || points_.empty()) return 0;
  const qint64 cutoff = nowMs - windowMs_;
  // Points before now minus the window are dropped and a point exactly at the cutoff stays: window
  // 60000 and now 100000 keep points from 40000 on.
  auto it = std::lower_bound(points_.begin(), points_.end(), cutoff, [](const SeriesPoint &a, qint64 t) { return a.t < t; });
  const int n = int(it - points_.begin());
  points_.erase(points_.begin(), it);
  // keep the store's capacity bounded too: a series that shrank a lot
  // gives the memory back
  if (points_.capacity() > 64 && points_.capacity() > points_.size() * 4) points_.shrink_to_fit();
  return n;
}

std::vector<Points> seriesRuns(const Points &points, qint64 maxGapMs) {
  std::vector<Points> runs;
  Points cur;
  for (const SeriesPoint &p : points) {
    // A NaN point closes the current run and appears in no run itself.
    if (std::isnan(p.v)) {
      if (!cur.empty()) runs.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    // With maxGapMs 0 or less, only NaN markers split runs.
    if (!cur.empty() && maxGapMs > 0 && p.t - cur.back().t > maxGapMs) {
      runs.push_back(std::move(cur));
      cur.clear();
    }
    cur.push_back(p);
  }
  if (!cur.empty()) runs.push_back(std::move(cur));
  return runs;
}

Points counterDeltas(const Points &cumulative, qint64 maxGapMs, bool perSecond, const std::vector<qint64> &restartsMs) {
  Points out;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (size_t i = 1; i < cumulative.size(); ++i) {
    const SeriesPoint &a = cumulative[i - 1];
    const SeriesPoint &b = cumulative[i];
    // A gap still emits a point, NaN at b's time, so the output holds one point per neighbouring
    // pair. A restart r counts when a.t < r <= b.t.
    bool gap = std::isnan(a.v) || std::isnan(b.v) || b.v < a.v || b.t <= a.t || (maxGapMs > 0 && b.t - a.t > maxGapMs);
    for (qint64 r : restartsMs)
      if (r > a.t && r <= b.t) gap = true;
    if (gap) {
      out.push_back({b.t, nan});
      continue;
    }
    double d = b.v - a.v;
    // A rise from 1200 to 1500 over 5000 ms gives 300 / 5 = 60 per second.
    if (perSecond) d /= double(b.t - a.t) / 1000.0;
    out.push_back({b.t, d});
  }
  return out;
}

} // namespace quarn::monitor
