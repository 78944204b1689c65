#include "db/embedded/EngineMetrics.h"

#include <QDateTime>
#include <algorithm>
#include <ctime>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// How a metric's value follows from the counters of its interval.
enum Kind {
  PerSec,       // delta / seconds
  PerTxn,       // delta / transactions (at least 1)
  CsPerSec,     // microseconds counter as centiseconds per second
  CsPerTxn,     // microseconds counter as centiseconds per transaction
  TxnPerSec,    // (commits + rollbacks) / seconds
  CommitPct,    // commits / transactions * 100
  RollbackPct,  // rollbacks / transactions * 100
  HitRatio,     // (logical - physical) / logical * 100
  Level,        // the counter's value at the end of the interval
  CpuRatio,     // CPU / DB time * 100
  WaitRatio,    // (DB time - CPU) / DB time * 100
  ResponseTime, // DB time in centiseconds per user call
  DbTimePerSec, // DB time in centiseconds per second
  ActiveSessions // DB time / elapsed time
};

const MetricGroupDef kGroups[] = {
    {2, "System Metrics Long Duration", 60, 3600},
    {3, "System Metrics Short Duration", 15, 3600},
};

const MetricDef kMetrics[] = {
    {2000, "Buffer Cache Hit Ratio", "% (LogRead - PhyRead)/LogRead", HitRatio, Stat::LogicalReads, true},
    {2003, "User Transaction Per Sec", "Transactions Per Second", TxnPerSec, Stat::UserCommits, true},
    {2004, "Physical Reads Per Sec", "Reads Per Second", PerSec, Stat::PhysicalReads, true},
    {2005, "Physical Reads Per Txn", "Reads Per Txn", PerTxn, Stat::PhysicalReads, false},
    {2006, "Physical Writes Per Sec", "Writes Per Second", PerSec, Stat::PhysicalWrites, true},
    {2007, "Physical Writes Per Txn", "Writes Per Txn", PerTxn, Stat::PhysicalWrites, false},
    {2018, "Logons Per Sec", "Logons Per Second", PerSec, Stat::LogonsCumulative, true},
    {2019, "Logons Per Txn", "Logons Per Txn", PerTxn, Stat::LogonsCumulative, false},
    {2020, "Open Cursors Per Sec", "Cursors Per Second", PerSec, Stat::OpenedCursors, true},
    {2021, "Open Cursors Per Txn", "Cursors Per Txn", PerTxn, Stat::OpenedCursors, false},
    {2022, "User Commits Per Sec", "Commits Per Second", PerSec, Stat::UserCommits, true},
    {2023, "User Commits Percentage", "% (UserCommit/TotalUserTxn)", CommitPct, Stat::UserCommits, false},
    {2024, "User Rollbacks Per Sec", "Rollbacks Per Second", PerSec, Stat::UserRollbacks, true},
    {2025, "User Rollbacks Percentage", "% (UserRollback/TotalUserTxn)", RollbackPct, Stat::UserRollbacks, false},
    {2026, "User Calls Per Sec", "Calls Per Second", PerSec, Stat::UserCalls, true},
    {2027, "User Calls Per Txn", "Calls Per Txn", PerTxn, Stat::UserCalls, false},
    {2028, "Recursive Calls Per Sec", "Calls Per Second", PerSec, Stat::RecursiveCalls, false},
    {2029, "Recursive Calls Per Txn", "Calls Per Txn", PerTxn, Stat::RecursiveCalls, false},
    {2030, "Logical Reads Per Sec", "Reads Per Second", PerSec, Stat::LogicalReads, true},
    {2031, "Logical Reads Per Txn", "Reads Per Txn", PerTxn, Stat::LogicalReads, false},
    {2038, "Enqueue Waits Per Sec", "Waits Per Second", PerSec, Stat::EnqueueWaits, false},
    {2039, "Enqueue Waits Per Txn", "Waits Per Txn", PerTxn, Stat::EnqueueWaits, false},
    {2044, "Total Parse Count Per Sec", "Parses Per Second", PerSec, Stat::ParseTotal, true},
    {2045, "Total Parse Count Per Txn", "Parses Per Txn", PerTxn, Stat::ParseTotal, false},
    {2046, "Hard Parse Count Per Sec", "Parses Per Second", PerSec, Stat::ParseHard, true},
    {2047, "Hard Parse Count Per Txn", "Parses Per Txn", PerTxn, Stat::ParseHard, false},
    {2075, "CPU Usage Per Sec", "CentiSeconds Per Second", CsPerSec, Stat::CpuMicros, true},
    {2076, "CPU Usage Per Txn", "CentiSeconds Per Txn", CsPerTxn, Stat::CpuMicros, false},
    {2103, "Current Logons Count", "Logons", Level, Stat::LogonsCurrent, true},
    {2106, "SQL Service Response Time", "CentiSeconds Per Call", ResponseTime, Stat::DbTimeMicros, true},
    {2107, "Database Wait Time Ratio", "% Wait/DB_Time", WaitRatio, Stat::DbTimeMicros, true},
    {2108, "Database CPU Time Ratio", "% Cpu/DB_Time", CpuRatio, Stat::CpuMicros, true},
    {2119, "Executions Per Txn", "Executes Per Txn", PerTxn, Stat::ExecuteCount, false},
    {2121, "Executions Per Sec", "Executes Per Second", PerSec, Stat::ExecuteCount, true},
    {2123, "Database Time Per Sec", "CentiSeconds Per Second", DbTimePerSec, Stat::DbTimeMicros, true},
    {2147, "Average Active Sessions", "Active Sessions", ActiveSessions, Stat::DbTimeMicros, true},
};

const StatDef kStats[] = {
    {0, "logons cumulative", 1},
    {1, "logons current", 1},
    {2, "opened cursors cumulative", 1},
    {3, "user commits", 1},
    {4, "user rollbacks", 1},
    {5, "user calls", 1},
    {6, "recursive calls", 1},
    {7, "session logical reads", 1},
    {8, "CPU used by this session", 1},
    {9, "DB time", 1},
    {10, "physical reads", 8},
    {11, "physical writes", 8},
    {12, "enqueue waits", 4},
    {13, "execute count", 64},
    {14, "parse count (total)", 64},
    {15, "parse count (hard)", 64},
    {16, "rows fetched", 64},
    {17, "rows modified", 64},
};
static_assert(std::size(kStats) == size_t(kStatCount));

double valueOf(const MetricDef &m, const StatValues &d, const StatValues &level, double seconds) {
  const auto at = [&](Stat s) { return double(d[size_t(s)]); };
  const double txn = at(Stat::UserCommits) + at(Stat::UserRollbacks);
  const double perTxn = std::max(1.0, txn);
  const double secs = seconds > 0 ? seconds : 1;
  const double v = at(m.stat);
  switch (m.kind) {
  case PerSec: return v / secs;
  case PerTxn: return v / perTxn;
  case CsPerSec: return v / 10000.0 / secs;
  case CsPerTxn: return v / 10000.0 / perTxn;
  case TxnPerSec: return txn / secs;
  case CommitPct: return txn > 0 ? at(Stat::UserCommits) / txn * 100 : 0;
  case RollbackPct: return txn > 0 ? at(Stat::UserRollbacks) / txn * 100 : 0;
  case HitRatio: {
    const double logical = at(Stat::LogicalReads);
    return logical > 0 ? std::max(0.0, (logical - at(Stat::PhysicalReads)) / logical * 100) : 100;
  }
  case Level: return double(level[size_t(m.stat)]);
  case CpuRatio: {
    const double db = at(Stat::DbTimeMicros);
    return db > 0 ? std::min(100.0, at(Stat::CpuMicros) / db * 100) : 0;
  }
  case WaitRatio: {
    const double db = at(Stat::DbTimeMicros);
    return db > 0 ? std::max(0.0, 100 - std::min(100.0, at(Stat::CpuMicros) / db * 100)) : 0;
  }
  case ResponseTime: {
    const double calls = at(Stat::UserCalls);
    return calls > 0 ? at(Stat::DbTimeMicros) / 10000.0 / calls : 0;
  }
  case DbTimePerSec: return at(Stat::DbTimeMicros) / 10000.0 / secs;
  case ActiveSessions: return at(Stat::DbTimeMicros) / 1e6 / secs;
  default: return 0;
  }
}


qint64 wallMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Calls nest (a fetch inside a PL/SQL call): only the outermost is timed.
thread_local int tCallDepth = 0;
// Lock waits of this thread, in microseconds.
thread_local qint64 tWaitMicros = 0;

} // namespace

std::span<const MetricGroupDef> EngineMetrics::groups() { return kGroups; }
std::span<const MetricDef> EngineMetrics::metrics() { return kMetrics; }
std::span<const StatDef> EngineMetrics::stats() { return kStats; }

const std::vector<int> &EngineMetrics::metricsOf(int groupId) {
  static const std::map<int, std::vector<int>> byGroup = [] {
    std::map<int, std::vector<int>> m;
    for (int i = 0; i < int(std::size(kMetrics)); ++i) {
      m[2].push_back(i);
      if (kMetrics[i].shortGroup) m[3].push_back(i);
    }
    return m;
  }();
  static const std::vector<int> none;
  const auto it = byGroup.find(groupId);
  return it == byGroup.end() ? none : it->second;
}

qint64 EngineMetrics::systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

EngineMetrics::EngineMetrics() {
  for (const MetricGroupDef &g : kGroups) {
    GroupState s;
    s.def = &g;
    state_.push_back(std::move(s));
  }
  restart(systemNow());
}

void EngineMetrics::setClock(Clock clock) {
  QMutexLocker l(&mutex_);
  clock_ = std::move(clock);
  restart(now());
}

void EngineMetrics::restart(qint64 nowMs) {
  startupMs_ = nowMs;
  const StatValues cur = counters();
  qint64 due = std::numeric_limits<qint64>::max();
  for (GroupState &g : state_) {
    g.lastEndMs = nowMs;
    g.last = cur;
    g.samples.clear();
    const qint64 interval = g.def->intervalSec * 1000LL;
    due = std::min(due, (nowMs / interval + 1) * interval);
  }
  nextDueMs_.store(due, std::memory_order_relaxed);
}

StatValues EngineMetrics::counters() const {
  StatValues v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = counters_[i].load(std::memory_order_relaxed);
  return v;
}

void EngineMetrics::sampleUpTo(qint64 nowMs) {
  QMutexLocker l(&mutex_);
  const StatValues cur = counters();
  qint64 due = std::numeric_limits<qint64>::max();
  for (GroupState &g : state_) {
    const qint64 interval = g.def->intervalSec * 1000LL;
    const qint64 keep = g.def->keepSec * 1000LL;
    const std::vector<int> &ids = metricsOf(g.def->id);
    for (;;) {
      const qint64 end = (g.lastEndMs / interval + 1) * interval;
      if (end > nowMs) break;
      if (end <= nowMs - keep) {
        // a long idle time: intervals that would fall out of the kept
        // window at once are not made at all
        g.last = cur;
        g.lastEndMs = std::max(end, (nowMs - keep) / interval * interval);
        continue;
      }
      Sample s;
      s.beginMs = g.lastEndMs;
      s.endMs = end;
      StatValues d{};
      for (size_t i = 0; i < d.size(); ++i) d[i] = cur[i] - g.last[i];
      const double seconds = double(end - g.lastEndMs) / 1000.0;
      s.values.reserve(ids.size());
      for (int idx : ids) s.values.push_back(valueOf(kMetrics[idx], d, cur, seconds));
      g.samples.push_back(std::move(s));
      g.last = cur;
      g.lastEndMs = end;
    }
    while (!g.samples.empty() && g.samples.front().endMs <= nowMs - keep) g.samples.pop_front();
    due = std::min(due, (g.lastEndMs / interval + 1) * interval);
  }
  nextDueMs_.store(due, std::memory_order_relaxed);
}

std::vector<EngineMetrics::Sample> EngineMetrics::history(int groupId) {
  QMutexLocker l(&mutex_);
  for (const GroupState &g : state_)
    if (g.def->id == groupId) return {g.samples.begin(), g.samples.end()};
  return {};
}

size_t EngineMetrics::historyBytes() {
  QMutexLocker l(&mutex_);
  size_t n = 0;
  for (const GroupState &g : state_)
    for (const Sample &s : g.samples) n += sizeof(Sample) + s.values.capacity() * sizeof(double);
  return n;
}

EngineMetrics::Call::Call(EngineMetrics &m, sqlite3 *db, CallKind kind)
    : m_(m), db_(db), on_(tCallDepth++ == 0 && m.enabled()), kind_(kind) {
  if (!on_) return;
  m_.sampleIfDue();
  wall0_ = wallMicros();
  wait0_ = tWaitMicros;
}

void EngineMetrics::noteWait(qint64 micros) { tWaitMicros += micros; }

EngineMetrics::Call::~Call() {
  --tCallDepth;
  if (!on_) return;
  const qint64 wall = wallMicros() - wall0_;
  const qint64 cpu = std::max<qint64>(0, wall - (tWaitMicros - wait0_));
  // the intervals that ended while the call ran are closed before its
  // figures are added: a call counts in the interval in which it ends
  m_.sampleIfDue();
  m_.add(Stat::UserCalls, 1);
  m_.add(Stat::CpuMicros, cpu);
  m_.add(Stat::DbTimeMicros, wall);
  if (db_) {
    int hit = 0, miss = 0, write = 0, hi = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_HIT, &hit, &hi, 1);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, &miss, &hi, 1);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &write, &hi, 1);
    m_.add(Stat::LogicalReads, hit + miss);
    m_.add(Stat::PhysicalReads, miss);
    m_.add(Stat::PhysicalWrites, write);
  }
}

} // namespace quarn::embedded
