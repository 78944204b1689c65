/*
 * Keeps instance counters and turns them into fixed-interval metric history per group. Call scopes
 * time the outermost call on each thread, splitting its wall time into CPU and lock wait, and add
 * page reads and writes to the instance counters and the session's slot. sampleUpTo, reached
 * through sampleIfDue before and after each timed call, closes every interval boundary passed
 * since the group's last one. Each closed interval becomes a Sample, computed with valueOf for
 * system groups and fillEntities for session, wait, file and tablespace groups, and samples older
 * than the group's keep window are trimmed. mutex_ guards group state and space figures, and
 * sessionMutex_ guards the map of session slots keyed by connection.
 */
#include "db/embedded/EngineMetrics.h"

#include <QDateTime>
#include <cmath>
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
  ActiveSessions, // DB time / elapsed time
  // entity metrics (the stat field is unused)
  SessCpu,        // session CPU in centiseconds per second
  SessPhysical,   // session page reads from the file
  SessLogical,    // session page reads
  SessMemory,     // session memory (a level)
  SessHardParse,
  SessParse,
  SessPhysicalPct, // share of the instance's physical reads
  SessLogicalPct,  // share of the instance's logical reads
  WaitCount,      // waits of the event or class
  WaitTime,       // centiseconds waited
  WaitersAverage, // time waited / elapsed time
  WaitDbTimePct,  // time waited / DB time * 100
  FileReads,      // reads (one page each)
  FileWrites,     // writes (one page each)
  SpacePct,       // used / file bytes * 100
  SpaceMb         // used megabytes
};

// Interval ends fall on multiples of the interval since the epoch, so a 60-second group closes at
// each whole minute.
const MetricGroupDef kGroups[] = {
    {0, "Event Metrics", 60, 3600, EntityKind::Event},
    {1, "Event Class Metrics", 60, 3600, EntityKind::EventClass},
    {2, "System Metrics Long Duration", 60, 3600},
    {3, "System Metrics Short Duration", 15, 3600},
    {4, "Session Metrics Long Duration", 60, 3600, EntityKind::Session},
    {5, "Session Metrics Short Duration", 15, 3600, EntityKind::Session},
    {7, "File Metrics Long Duration", 600, 3600, EntityKind::File},
    {9, "Tablespace Metrics Long Duration", 60, 3600, EntityKind::Tablespace},
};

// The boolean also places a metric in the group one above its own (see metricsOf), and the
// trailing number names an entity group. The stat field of entity metrics serves only as a
// placeholder for the kind.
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
    // the wait events and classes: the row lock is the one wait the engine has
    {1, "Total Wait Counts", "Waits", WaitCount, Stat::EnqueueWaits, false, 0},
    {2, "Total Time Waited", "CentiSeconds", WaitTime, Stat::EnqueueWaits, false, 0},
    {3, "Total Wait Counts (Foreground)", "Waits", WaitCount, Stat::EnqueueWaits, false, 0},
    {4, "Total Time Waited (Foreground)", "CentiSeconds", WaitTime, Stat::EnqueueWaits, false, 0},
    {1000, "Average Users Waiting Counts", "Users", WaitersAverage, Stat::EnqueueWaits, false, 1},
    {1001, "Database Time Spent Waiting (%)", "% (Wait/DB_Time)", WaitDbTimePct, Stat::EnqueueWaits, false, 1},
    {1002, "Total Time Waited", "CentiSeconds", WaitTime, Stat::EnqueueWaits, false, 1},
    {1003, "Total Wait Counts", "Waits", WaitCount, Stat::EnqueueWaits, false, 1},
    {1004, "Total Time Waited (Foreground)", "CentiSeconds", WaitTime, Stat::EnqueueWaits, false, 1},
    {1005, "Total Wait Counts (Foreground)", "Waits", WaitCount, Stat::EnqueueWaits, false, 1},
    // each session, every minute and every 15 seconds
    {4001, "CPU Usage Per Sec (Session)", "CentiSeconds Per Second", SessCpu, Stat::CpuMicros, true, 4},
    {4002, "Physical Reads (Session)", "Reads", SessPhysical, Stat::PhysicalReads, true, 4},
    {4003, "Logical Reads (Session)", "Reads", SessLogical, Stat::LogicalReads, true, 4},
    {4004, "PGA Memory (Session)", "Bytes", SessMemory, Stat::LogonsCurrent, true, 4},
    {4005, "Hard Parse Count (Session)", "Parses", SessHardParse, Stat::ParseHard, true, 4},
    {4006, "Total Parse Count (Session)", "Parses", SessParse, Stat::ParseTotal, true, 4},
    {4007, "Physical Reads Ratio (Sess/Sys) %", "% Sess/Sys", SessPhysicalPct, Stat::PhysicalReads, true, 4},
    {4008, "Logical Reads Ratio (Sess/Sys) %", "% Sess/Sys", SessLogicalPct, Stat::LogicalReads, true, 4},
    // the data file: a page read or written is one call of one block
    {7002, "Physical Reads (Files-Long)", "Reads", FileReads, Stat::PhysicalReads, false, 7},
    {7003, "Physical Writes (Files-Long)", "Writes", FileWrites, Stat::PhysicalWrites, false, 7},
    {7004, "Physical Block Reads (Files-Long)", "Blocks", FileReads, Stat::PhysicalReads, false, 7},
    {7005, "Physical Block Writes (Files-Long)", "Blocks", FileWrites, Stat::PhysicalWrites, false, 7},
    // each tablespace's part of the database file
    {9000, "Tablespace Space Usage", "% (Used/Size)", SpacePct, Stat::LogonsCurrent, false, 9},
    {9001, "Tablespace Bytes Space Usage", "MegaBytes", SpaceMb, Stat::LogonsCurrent, false, 9},
};

// Counters are indexed by size_t(Stat), so the order here must follow the Stat enum. The
// static_assert checks only the count.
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
    {18, "sorts (memory)", 64},
    {19, "sorts (disk)", 64},
};
static_assert(std::size(kStats) == size_t(kStatCount));

// d holds the interval's differences and level the absolute counters. Transactions are commits
// plus rollbacks, floored at 1 for per-transaction figures, and zero seconds count as 1. For
// example, 1,500,000 us of CPU over 60 s gives CsPerSec 1,500,000 / 10000 / 60 = 2.5.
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
    // 1000 logical and 50 physical reads give 95. With no logical reads the ratio is 100.
    return logical > 0 ? std::max(0.0, (logical - at(Stat::PhysicalReads)) / logical * 100) : 100;
  }
  case Level: return double(level[size_t(m.stat)]);
  case CpuRatio: {
    const double db = at(Stat::DbTimeMicros);
    return db > 0 ? std::min(100.0, at(Stat::CpuMicros) / db * 100) : 0;
  }
  case WaitRatio: {
    const double db = at(Stat::DbTimeMicros);
    // The complement of the clamped CPU ratio, so the two sum to 100 whenever DB time is positive.
    return db > 0 ? std::max(0.0, 100 - std::min(100.0, at(Stat::CpuMicros) / db * 100)) : 0;
  }
  case ResponseTime: {
    const double calls = at(Stat::UserCalls);
    return calls > 0 ? at(Stat::DbTimeMicros) / 10000.0 / calls : 0;
  }
  case DbTimePerSec: return at(Stat::DbTimeMicros) / 10000.0 / secs;
  // 120,000,000 us of DB time over 60 s gives 2.0 active sessions.
  case ActiveSessions: return at(Stat::DbTimeMicros) / 1e6 / secs;
  default: return 0;
  }
}


// Monotonic, so wall-clock changes do not affect it. It is used only for differences.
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

// Built once. Each metric's index goes to its own group, and also to the next group when
// shortGroup is set. Indices stay in table order, so sample values line up with this list. An
// unknown group gets a shared empty vector.
const std::vector<int> &EngineMetrics::metricsOf(int groupId) {
  static const std::map<int, std::vector<int>> byGroup = [] {
    std::map<int, std::vector<int>> m;
    for (int i = 0; i < int(std::size(kMetrics)); ++i) {
      const int g = kMetrics[i].group;
      m[g].push_back(i);
      if (kMetrics[i].shortGroup) m[g + 1].push_back(i); // 3 for 2, 5 for 4
    }
    return m;
  }();
  static const std::vector<int> none;
  const auto it = byGroup.find(groupId);
  return it == byGroup.end() ? none : it->second;
}

qint64 EngineMetrics::systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

// One GroupState is created per kGroups entry, in table order. restart then sets every baseline.
EngineMetrics::EngineMetrics() : files_(std::make_shared<FileCounters>()) {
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
  // Under mutex_, the baselines and samples are reset against the new clock's time.
  restart(now());
}

// Drops all samples and sets every baseline to the current counters. The next due time is the
// earliest next boundary: at 125,000 ms, 135,000 for a 15 s group and 180,000 for a 60 s group, so
// 135,000. A spaceDueMs_ of 0 makes the next chance measure space.
void EngineMetrics::restart(qint64 nowMs) {
  startupMs_ = nowMs;
  const StatValues cur = counters();
  const EntityState ent = entityState(cur);
  qint64 due = std::numeric_limits<qint64>::max();
  for (GroupState &g : state_) {
    g.lastEndMs = nowMs;
    g.last = cur;
    g.lastEntities = ent;
    g.samples.clear();
    const qint64 interval = g.def->intervalSec * 1000LL;
    due = std::min(due, (nowMs / interval + 1) * interval);
  }
  spaceDueMs_ = 0;
  nextDueMs_.store(due, std::memory_order_relaxed);
}

// Each counter is read on its own with relaxed ordering, so the snapshot is not one atomic instant
// across counters.
StatValues EngineMetrics::counters() const {
  StatValues v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = counters_[i].load(std::memory_order_relaxed);
  return v;
}

void EngineMetrics::sampleUpTo(qint64 nowMs, sqlite3 *db, bool inCall) {
  // the tablespaces' space is measured once a minute, on a connection that
  // is at hand, before the lock is taken (it reads the whole file's pages:
  // on a large file a user's call leaves it to the readers of the views)
  std::vector<SpaceUse> space;
  bool measured = false;
  qint64 cost = 0;
  if (db) {
    qint64 due = 0;
    bool quick = true;
    {
      QMutexLocker l(&mutex_);
      due = spaceDueMs_;
      // A measurement counts as quick when the last one cost at most kQuickSpaceMicros. A slow one
      // is skipped inside user calls and left to callers that pass inCall false.
      quick = spaceCostMicros_ <= kQuickSpaceMicros;
    }
    if (nowMs >= due && (quick || !inCall)) {
      const qint64 t0 = wallMicros();
      space = measureSpace(db);
      cost = wallMicros() - t0;
      measured = true;
    }
  }
  QMutexLocker l(&mutex_);
  if (measured) {
    space_ = std::move(space);
    // The next measurement falls at the next whole minute: 125,000 becomes 180,000.
    spaceDueMs_ = (nowMs / 60000 + 1) * 60000;
    spaceCostMicros_ = cost;
  }
  const StatValues cur = counters();
  const EntityState ent = entityState(cur);
  qint64 due = std::numeric_limits<qint64>::max();
  for (GroupState &g : state_) {
    const qint64 interval = g.def->intervalSec * 1000LL;
    const qint64 keep = g.def->keepSec * 1000LL;
    const std::vector<int> &ids = metricsOf(g.def->id);
    for (;;) {
      // end is the boundary after lastEndMs. After a restart at 125,000 with a 60 s interval, the
      // first sample runs from 125,000 to 180,000, and seconds is the real span of 55.
      const qint64 end = (g.lastEndMs / interval + 1) * interval;
      if (end > nowMs) break;
      if (end <= nowMs - keep) {
        // a long idle time: intervals that would fall out of the kept
        // window at once are not made at all
        g.last = cur;
        g.lastEntities = ent;
        // The growth over the gap goes into the baseline and shows in no interval. With keep
        // 3,600,000, interval 60,000 and now 10,000,000, lastEndMs becomes 6,360,000, so the first
        // kept interval ends at 6,420,000.
        g.lastEndMs = std::max(end, (nowMs - keep) / interval * interval);
        continue;
      }
      Sample s;
      s.beginMs = g.lastEndMs;
      s.endMs = end;
      const double seconds = double(end - g.lastEndMs) / 1000.0;
      if (g.def->entity == EntityKind::System) {
        StatValues d{};
        for (size_t i = 0; i < d.size(); ++i) d[i] = cur[i] - g.last[i];
        s.values.reserve(ids.size());
        for (int idx : ids) s.values.push_back(valueOf(kMetrics[idx], d, cur, seconds));
      } else {
        fillEntities(g, ent, seconds, s);
      }
      g.samples.push_back(std::move(s));
      g.last = cur;
      g.lastEntities = ent;
      g.lastEndMs = end;
    }
    while (!g.samples.empty() && g.samples.front().endMs <= nowMs - keep) g.samples.pop_front();
    due = std::min(due, (g.lastEndMs / interval + 1) * interval);
  }
  // Published with an atomic store, so it can be read without taking mutex_.
  nextDueMs_.store(due, std::memory_order_relaxed);
}

// The callers that hold both locks take mutex_ before sessionMutex_. Session values are keyed by
// sid and carry the serial, so fillEntities can tell a new session that reuses a sid.
EngineMetrics::EntityState EngineMetrics::entityState(const StatValues &sys) {
  EntityState e;
  e.sys = sys;
  e.lockWaitMicros = lockWaitMicros_.load(std::memory_order_relaxed);
  e.space = space_;
  QMutexLocker l(&sessionMutex_);
  for (const auto &[db, slot] : sessions_) e.sessions[slot->sid] = {slot->serial, slot->values()};
  return e;
}

void EngineMetrics::fillEntities(const GroupState &g, const EntityState &cur, double seconds, Sample &s) const {
  const std::vector<int> &ids = metricsOf(g.def->id);
  const double secs = seconds > 0 ? seconds : 1;
  const auto sysDelta = [&](Stat st) { return double(cur.sys[size_t(st)] - g.last[size_t(st)]); };
  const auto add = [&](qint64 id, qint64 seq, const std::function<double(const MetricDef &)> &value) {
    EntityValues e;
    e.id = id;
    e.sequence = seq;
    e.values.reserve(ids.size());
    for (int idx : ids) e.values.push_back(value(kMetrics[idx]));
    s.entities.push_back(std::move(e));
  };
  switch (g.def->entity) {
  case EntityKind::Session:
    for (const auto &[sid, now] : cur.sessions) {
      SessionValues before{};
      const auto was = g.lastEntities.sessions.find(sid);
      // A session that is new, or whose serial changed, counts from zero. If sid 12 had 500 reads
      // at serial 3 and now shows 40 at serial 4, the interval's figure is 40, not -460.
      if (was != g.lastEntities.sessions.end() && was->second.first == now.first) before = was->second.second;
      const auto d = [&](SessionField f) { return double(now.second[size_t(f)] - before[size_t(f)]); };
      const auto pct = [](double part, double whole) { return whole > 0 ? std::min(100.0, part / whole * 100) : 0.0; };
      add(sid, now.first, [&](const MetricDef &m) -> double {
        switch (m.kind) {
        case SessCpu: return d(SessionField::CpuMicros) / 10000.0 / secs;
        case SessPhysical: return d(SessionField::PhysicalReads);
        case SessLogical: return d(SessionField::LogicalReads);
        // Memory is reported as a level, not as a difference.
        case SessMemory: return double(now.second[size_t(SessionField::MemoryBytes)]);
        case SessHardParse: return d(SessionField::HardParses);
        case SessParse: return d(SessionField::TotalParses);
        case SessPhysicalPct: return pct(d(SessionField::PhysicalReads), sysDelta(Stat::PhysicalReads));
        case SessLogicalPct: return pct(d(SessionField::LogicalReads), sysDelta(Stat::LogicalReads));
        default: return 0;
        }
      });
    }
    break;
  case EntityKind::Event:
  case EntityKind::EventClass: {
    const double waits = sysDelta(Stat::EnqueueWaits);
    const double micros = double(cur.lockWaitMicros - g.lastEntities.lockWaitMicros);
    const double dbTime = sysDelta(Stat::DbTimeMicros);
    const bool event = g.def->entity == EntityKind::Event;
    add(event ? kLockEvent : kApplicationClass, 0, [&](const MetricDef &m) -> double {
      switch (m.kind) {
      case WaitCount: return waits;
      // Waits are in microseconds and are floored to centiseconds: 25,400 us gives 2.
      case WaitTime: return std::floor(micros / 10000.0);
      case WaitersAverage: return micros / 1e6 / secs;
      case WaitDbTimePct: return dbTime > 0 ? std::min(100.0, micros / dbTime * 100) : 0;
      default: return 0;
      }
    });
    break;
  }
  case EntityKind::File:
    add(kDataFile, 1, [&](const MetricDef &m) -> double {
      return m.kind == FileReads ? sysDelta(Stat::PhysicalReads) : m.kind == FileWrites ? sysDelta(Stat::PhysicalWrites) : 0;
    });
    break;
  case EntityKind::Tablespace:
    // Uses the last measured space, which repeats in every interval until the next measurement.
    for (const SpaceUse &u : cur.space)
      add(u.ts, 0, [&](const MetricDef &m) -> double {
        // A 10 MB file with 2 MB free has 8 MB used, giving 80%.
        if (m.kind == SpacePct) return u.bytes > 0 ? double(u.usedBytes) / double(u.bytes) * 100 : 0;
        if (m.kind == SpaceMb) return double(u.usedBytes) / (1024.0 * 1024.0);
        return 0;
      });
    break;
  case EntityKind::System: break;
  }
}

// ORA_DATAFILES() returns JSON describing the data files. Each non-temporary file is joined to its
// tablespace, whose rowid minus 1 becomes the id. Used space is bytes minus free, floored at 0. If
// prepare fails, the result is empty.
std::vector<EngineMetrics::SpaceUse> EngineMetrics::measureSpace(sqlite3 *db) {
  std::vector<SpaceUse> out;
  sqlite3_stmt *st = nullptr;
  const char *sql = "SELECT t.rowid - 1, j.value ->> '$.BYTES', j.value ->> '$.FREE' FROM json_each(ORA_DATAFILES()) j "
                    "JOIN \"Q$TABLESPACES\" t ON t.TABLESPACE_NAME = j.value ->> '$.TS' "
                    "WHERE j.value ->> '$.CONTENTS' <> 'TEMPORARY' ORDER BY 1";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      SpaceUse u;
      u.ts = sqlite3_column_int64(st, 0);
      u.bytes = sqlite3_column_int64(st, 1);
      u.usedBytes = std::max<qint64>(0, u.bytes - sqlite3_column_int64(st, 2));
      out.push_back(u);
    }
  sqlite3_finalize(st);
  return out;
}

SessionValues EngineMetrics::SessionSlot::values() const {
  SessionValues v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = c[i].load(std::memory_order_relaxed);
  return v;
}

// Keyed by connection, so reopening on the same connection replaces the earlier slot.
void EngineMetrics::sessionOpened(sqlite3 *db, int sid, int serial) {
  if (!db) return;
  auto slot = std::make_shared<SessionSlot>();
  slot->owner = this;
  slot->sid = sid;
  slot->serial = serial;
  QMutexLocker l(&sessionMutex_);
  sessions_[db] = std::move(slot);
}

// Removes the first slot with this sid. A running Call holding the shared pointer keeps that slot
// alive after removal.
void EngineMetrics::sessionClosed(int sid) {
  QMutexLocker l(&sessionMutex_);
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
    if (it->second->sid == sid) {
      sessions_.erase(it);
      return;
    }
}

std::shared_ptr<EngineMetrics::SessionSlot> EngineMetrics::slotOf(sqlite3 *db) {
  if (!db) return nullptr;
  QMutexLocker l(&sessionMutex_);
  const auto it = sessions_.find(db);
  return it == sessions_.end() ? nullptr : it->second;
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
    for (const Sample &s : g.samples) {
      // An estimate based on vector capacities, not on the sizes in use.
      n += sizeof(Sample) + s.values.capacity() * sizeof(double) + s.entities.capacity() * sizeof(EntityValues);
      for (const EntityValues &e : s.entities) n += e.values.capacity() * sizeof(double);
    }
  return n;
}

// The depth is raised even when the call is not timed, so nested calls stay untimed. Only the
// outermost call with metrics enabled samples before it starts and installs its session slot as
// tSession_.
EngineMetrics::Call::Call(EngineMetrics &m, sqlite3 *db, CallKind kind)
    : m_(m), db_(db), on_(tCallDepth++ == 0 && m.enabled()), kind_(kind) {
  if (!on_) return;
  m_.sampleIfDue(db_, true);
  slot_ = m_.slotOf(db_);
  outer_ = tSession_;
  tSession_ = slot_.get();
  wall0_ = wallMicros();
  wait0_ = tWaitMicros;
}

void EngineMetrics::noteWait(qint64 micros) { tWaitMicros += micros; }

// CPU is wall time minus lock waits noted on this thread during the call: 800 us of wall time with
// 300 us waited gives 500. Waits longer than the wall time give 0.
EngineMetrics::Call::~Call() {
  --tCallDepth;
  if (!on_) return;
  tSession_ = outer_;
  const qint64 end = wallMicros();
  const qint64 wall = end - wall0_;
  const qint64 waited = tWaitMicros - wait0_;
  const qint64 cpu = std::max<qint64>(0, wall - waited);
  // the intervals that ended while the call ran are closed before its
  // figures are added: a call counts in the interval in which it ends
  m_.sampleIfDue(db_, true);
  m_.add(Stat::UserCalls, 1);
  m_.add(Stat::CpuMicros, cpu);
  m_.add(Stat::DbTimeMicros, wall);
  if (waited > 0) m_.lockWaitMicros_.fetch_add(waited, std::memory_order_relaxed);
  SessionSlot *slot = slot_.get();
  if (slot) slot->add(SessionField::CpuMicros, cpu);
  if (db_) {
    int hit = 0, miss = 0, write = 0, hi = 0;
    // Reset flag 1 returns the connection's counters and zeroes them, so the next call counts only
    // its own pages.
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_HIT, &hit, &hi, 1);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, &miss, &hi, 1);
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &write, &hi, 1);
    m_.add(Stat::LogicalReads, hit + miss);
    m_.add(Stat::PhysicalReads, miss);
    m_.add(Stat::PhysicalWrites, write);
    if (slot) {
      slot->add(SessionField::LogicalReads, hit + miss);
      slot->add(SessionField::PhysicalReads, miss);
      // the session's memory (page cache, statements, schema) at most once a second
      if (slot->memoryAtMicros == 0 || end - slot->memoryAtMicros >= 1000000) {
        slot->memoryAtMicros = end;
        int cache = 0, stmt = 0, schema = 0;
        sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &cache, &hi, 0);
        sqlite3_db_status(db_, SQLITE_DBSTATUS_STMT_USED, &stmt, &hi, 0);
        sqlite3_db_status(db_, SQLITE_DBSTATUS_SCHEMA_USED, &schema, &hi, 0);
        slot->c[size_t(SessionField::MemoryBytes)].store(qint64(cache) + stmt + schema, std::memory_order_relaxed);
      }
    }
  }
}

} // namespace quarn::embedded
