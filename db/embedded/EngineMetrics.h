#pragma once
// What the embedded database measures of itself: process-wide counters for
// one database file (calls, executions, parses, commits, rollbacks, rows,
// pages, cache hits, logons, lock waits, CPU and elapsed time), and the
// metric series sampled from them at fixed intervals, as V$SYSSTAT,
// V$METRICNAME, V$METRIC and V$METRIC_HISTORY publish them.
//
// Counting is cheap: sessions add to relaxed atomics once per call. The
// series are sampled lazily: a call that starts or ends after an interval's
// end, and every read of the series, closes the intervals that are due, so
// an idle database costs nothing. The clock can be replaced (tests script a
// workload against a fixed timeline and get exact series).

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <span>
#include <vector>

struct sqlite3;

namespace quarn::embedded {

// Counters, in V$SYSSTAT order. Times are kept in microseconds and shown in
// centiseconds, as the server shows them.
enum class Stat : int {
  LogonsCumulative,
  LogonsCurrent, // a level, not a count
  OpenedCursors,
  UserCommits,
  UserRollbacks,
  UserCalls,
  RecursiveCalls,
  LogicalReads,
  CpuMicros,
  DbTimeMicros,
  PhysicalReads,
  PhysicalWrites,
  EnqueueWaits,
  ExecuteCount,
  ParseTotal,
  ParseHard,
  RowsFetched,
  RowsModified,
  Count
};
constexpr int kStatCount = int(Stat::Count);
using StatValues = std::array<qint64, kStatCount>;

struct MetricGroupDef {
  int id;
  const char *name;
  int intervalSec;
  int keepSec; // how far back V$METRIC_HISTORY reaches
};

struct MetricDef {
  int id;
  const char *name;
  const char *unit;
  int kind;   // how the value follows from the counters (EngineMetrics.cpp)
  Stat stat;  // the counter it reads, where it reads one
  bool shortGroup; // also sampled every 15 seconds
};

struct StatDef {
  int number;
  const char *name;
  int cls;
};

class EngineMetrics {
public:
  using Clock = std::function<qint64()>; // milliseconds since the epoch

  struct Sample {
    qint64 beginMs = 0;
    qint64 endMs = 0;
    std::vector<double> values; // one per metric of the group, in metricsOf() order
  };

  EngineMetrics();

  static std::span<const MetricGroupDef> groups();
  static std::span<const MetricDef> metrics();
  static std::span<const StatDef> stats();
  // The metrics of a group, as indexes into metrics().
  static const std::vector<int> &metricsOf(int groupId);

  // Replaces the clock and starts the series again from its present time
  // (counters keep counting). An empty clock is the system clock.
  void setClock(Clock clock);
  qint64 now() const { return clock_ ? clock_() : systemNow(); }
  qint64 startupMs() const { return startupMs_; }

  // Off: nothing is counted or sampled (to measure what counting costs).
  void setEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
  bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

  void add(Stat s, qint64 n) {
    if (n && enabled()) counters_[size_t(s)].fetch_add(n, std::memory_order_relaxed);
  }
  void setLevel(Stat s, qint64 v) { counters_[size_t(s)].store(v, std::memory_order_relaxed); }
  StatValues counters() const;

  // Closes the intervals that ended before now; cheap when none is due.
  void sampleIfDue() {
    if (enabled() && now() >= nextDueMs_.load(std::memory_order_relaxed)) sampleUpTo(now());
  }
  void sampleUpTo(qint64 nowMs);

  // The kept samples of a group, oldest first (a copy).
  std::vector<Sample> history(int groupId);
  // The samples' total memory, for the flat-memory check over long runs.
  size_t historyBytes();

  // Registers the tables the metric views read on a session's connection.
  static void registerTables(sqlite3 *db, EngineMetrics *metrics);

  // One call of a session: counts the call and its CPU and elapsed time, and
  // the page reads, writes and cache hits of the connection while it ran.
  // The engine runs a call on its thread from start to end, waiting only
  // for another session's lock: a call's CPU time is its elapsed time less
  // the lock waits of its thread (noteWait), which costs no system call.
  enum class CallKind { Statement, Fetch };
  static void noteWait(qint64 micros);
  class Call {
  public:
    Call(EngineMetrics &m, sqlite3 *db, CallKind kind);
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
  private:
    EngineMetrics &m_;
    sqlite3 *db_;
    bool on_;
    CallKind kind_;
    qint64 wall0_ = 0, wait0_ = 0;
  };

private:
  struct GroupState {
    const MetricGroupDef *def = nullptr;
    qint64 lastEndMs = 0;
    StatValues last{};
    std::deque<Sample> samples;
  };
  static qint64 systemNow();
  void restart(qint64 nowMs);

  std::array<std::atomic<qint64>, kStatCount> counters_{};
  std::atomic<bool> enabled_{true};
  std::atomic<qint64> nextDueMs_{0};
  Clock clock_;
  qint64 startupMs_ = 0;
  QMutex mutex_;
  std::vector<GroupState> state_;
};

} // namespace quarn::embedded
