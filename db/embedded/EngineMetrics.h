#pragma once
// What the embedded database measures of itself: process-wide counters for
// one database file (calls, executions, parses, commits, rollbacks, rows,
// pages, cache hits, logons, lock waits, CPU and elapsed time), and the
// metric series sampled from them at fixed intervals, as V$SYSSTAT,
// V$METRICNAME, V$METRIC and V$METRIC_HISTORY publish them.
//
// Besides the system-wide groups, groups of entities: each session, the
// wait events and wait classes the engine really waits on (lock waits), the
// data file (page reads and writes) and each tablespace (used space), as
// V$METRIC shows them with ENTITY_ID and ENTITY_SEQUENCE.
//
// Counting is cheap: sessions add to relaxed atomics once per call. The
// series are sampled lazily: a call that starts or ends after an interval's
// end, and every read of the series, closes the intervals that are due, so
// an idle database costs nothing. The clock can be replaced (tests script a
// workload against a fixed timeline and get exact series).

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
  SortsMemory,   // sorts the engine's sorter did in memory
  SortsDisk,     // sorts that spilled to a temporary file
  Count
};
constexpr int kStatCount = int(Stat::Count);
using StatValues = std::array<qint64, kStatCount>;

// What the values of a group are kept for: the instance, or one row per entity.
enum class EntityKind { System, Session, Event, EventClass, File, Tablespace };

struct MetricGroupDef {
  int id;
  const char *name;
  int intervalSec;
  int keepSec; // how far back V$METRIC_HISTORY reaches
  EntityKind entity = EntityKind::System;
};

struct MetricDef {
  int id;
  const char *name;
  const char *unit;
  int kind;   // how the value follows from the counters (EngineMetrics.cpp)
  Stat stat;  // the counter it reads, where it reads one
  bool shortGroup; // also in the group's short-duration twin (3 for 2, 5 for 4)
  int group = 2;
};

// The shared statement cache ("SQL AREA"): lookups and their hits, executions
// of a cached statement, statements translated again after they had been
// dropped from the cache, and entries dropped because the dictionary changed.
enum class LibraryField : int { Gets, GetHits, Pins, Reloads, Invalidations, Count };
constexpr int kLibraryFieldCount = int(LibraryField::Count);
using LibraryValues = std::array<qint64, kLibraryFieldCount>;

// Reads and writes of the engine's files by kind, counted by its file layer:
// the database file (the permanent tablespaces' data), the temporary files
// (sort spills, temporary tables: TEMP) and the redo log (the write-ahead log
// or rollback journal). Times in microseconds.
enum class FileKind : int { Data, Temp, Redo, Count };
constexpr int kFileKindCount = int(FileKind::Count);
struct FileIoValues {
  qint64 reads = 0, writes = 0, bytesRead = 0, bytesWritten = 0, readMicros = 0, writeMicros = 0;
};
// A lock of the engine counted as a latch: acquisitions, those that found it
// held (and so waited for it: a sleep).
struct LatchValues {
  const char *name = "";
  qint64 gets = 0, misses = 0, sleeps = 0;
};

// A lock of the engine that counts itself as a latch: every acquisition is a
// get; one that finds the lock held is a miss, and waits for it (a sleep).
class LatchMutex {
public:
  void lock() {
    gets_.fetch_add(1, std::memory_order_relaxed);
    if (m_.tryLock()) return;
    misses_.fetch_add(1, std::memory_order_relaxed);
    m_.lock();
  }
  void unlock() { m_.unlock(); }
  LatchValues values(const char *name) const {
    const qint64 m = misses_.load(std::memory_order_relaxed);
    return {name, gets_.load(std::memory_order_relaxed), m, m};
  }

private:
  QMutex m_;
  std::atomic<qint64> gets_{0}, misses_{0};
};

// Per-session counters (a level for the memory), as the session metrics read them.
enum class SessionField : int { CpuMicros, LogicalReads, PhysicalReads, HardParses, TotalParses, MemoryBytes, Count };
constexpr int kSessionFieldCount = int(SessionField::Count);
using SessionValues = std::array<qint64, kSessionFieldCount>;

struct StatDef {
  int number;
  const char *name;
  int cls;
};

class EngineMetrics {
public:
  using Clock = std::function<qint64()>; // milliseconds since the epoch

  // The values of one entity (a session, an event, a file...) in a sample.
  struct EntityValues {
    qint64 id = 0;
    qint64 sequence = 0;
    std::vector<double> values; // one per metric of the group, in metricsOf() order
  };
  struct Sample {
    qint64 beginMs = 0;
    qint64 endMs = 0;
    std::vector<double> values; // system groups: one per metric of the group, in metricsOf() order
    std::vector<EntityValues> entities; // entity groups
  };

  // One session's counters, found by its connection while a call runs.
  struct SessionSlot {
    EngineMetrics *owner = nullptr;
    int sid = 0, serial = 0;
    std::array<std::atomic<qint64>, kSessionFieldCount> c{};
    qint64 memoryAtMicros = 0; // when the memory level was last measured
    void add(SessionField f, qint64 n) { c[size_t(f)].fetch_add(n, std::memory_order_relaxed); }
    SessionValues values() const;
  };
  // Tablespace space as sampled: TS#, used bytes, file bytes.
  struct SpaceUse {
    qint64 ts = 0;
    qint64 usedBytes = 0;
    qint64 bytes = 0;
  };
  // Waits the engine measures: the row lock (another session's write lock).
  static constexpr int kLockEvent = 262;
  static constexpr qint64 kLockEventId = 310662678;
  static constexpr int kApplicationClass = 1;
  static constexpr qint64 kApplicationClassId = 4217450380LL;
  // The data file the engine's pages are read from and written to.
  static constexpr int kDataFile = 1;

  EngineMetrics();
  ~EngineMetrics();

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
  void setEnabled(bool on) {
    enabled_.store(on, std::memory_order_relaxed);
    files_->on.store(on, std::memory_order_relaxed);
  }
  bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

  void add(Stat s, qint64 n) {
    if (!n || !enabled()) return;
    counters_[size_t(s)].fetch_add(n, std::memory_order_relaxed);
    if (SessionSlot *x = tSession_; x && x->owner == this) {
      if (s == Stat::ParseHard) x->add(SessionField::HardParses, n);
      else if (s == Stat::ParseTotal) x->add(SessionField::TotalParses, n);
    }
  }
  void addLibrary(LibraryField f, qint64 n) {
    if (n && enabled()) library_[size_t(f)].fetch_add(n, std::memory_order_relaxed);
  }
  LibraryValues library() const;
  // A session's statement cache drops these statements (the dictionary
  // changed when invalidated, else the cache was full); translating one of
  // them again is a reload.
  void statementsDropped(const QList<QString> &sqls, bool invalidated);
  // A statement missed in a session's cache: counts a reload when it had
  // been dropped before.
  void statementLoaded(const QString &sql);
  // A statement of the running call is done: counts its sorts, in memory or
  // spilled to a temporary file (opened on this thread since the call began).
  void statementDone(sqlite3_stmt *st);
  // Installs the file layer that counts temporary files; once per process.
  static void installFileLayer();
  // What the file layer counted for this database's files.
  std::array<FileIoValues, kFileKindCount> fileIo() const;
  // The engine's own locks, and the redo log's write lock, as latches.
  std::vector<LatchValues> latches() const;
  // The file layer attributes the database file and its log by this path.
  void setDatabasePath(const QString &path);
  struct FileCounters {
    struct Io {
      std::atomic<qint64> reads{0}, writes{0}, bytesRead{0}, bytesWritten{0}, readMicros{0}, writeMicros{0};
    };
    std::array<Io, kFileKindCount> io;
    // the redo log's write lock: attempts, and those that found it held
    std::atomic<qint64> redoGets{0}, redoMisses{0};
    std::atomic<bool> on{true};
  };
  std::shared_ptr<FileCounters> fileCounters() const { return files_; }
  // The database whose call runs on this thread, if any.
  static EngineMetrics *current();
  void setLevel(Stat s, qint64 v) { counters_[size_t(s)].store(v, std::memory_order_relaxed); }
  StatValues counters() const;

  // Closes the intervals that ended before now; cheap when none is due.
  // db, where given, is a connection on which the tablespaces' space can be
  // measured (the last measure stands when none is given). A user's call
  // (inCall) measures it only while measuring is quick; readers of the
  // metric views always do.
  void sampleIfDue(sqlite3 *db = nullptr, bool inCall = false) {
    if (enabled() && now() >= nextDueMs_.load(std::memory_order_relaxed)) sampleUpTo(now(), db, inCall);
  }
  void sampleUpTo(qint64 nowMs, sqlite3 *db = nullptr, bool inCall = false);
  // Longest a call may be held up measuring the tablespaces' space.
  static constexpr qint64 kQuickSpaceMicros = 20000;

  // Sessions: counted from logon to logoff, found by their connection.
  void sessionOpened(sqlite3 *db, int sid, int serial);
  void sessionClosed(int sid);
  // Lock waits so far: count and microseconds.
  qint64 lockWaitMicros() const { return lockWaitMicros_.load(std::memory_order_relaxed); }
  // What the operating system reports (V$OSSTAT): times in centiseconds,
  // paging in bytes, LOAD in thousandths.
  struct OsStat {
    const char *name;
    int id;
    qint64 value;
    bool cumulative;
  };
  static std::vector<OsStat> osStats();
  // Space of each tablespace, measured on a session's connection.
  static std::vector<SpaceUse> measureSpace(sqlite3 *db);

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
    std::shared_ptr<SessionSlot> slot_;
    SessionSlot *outer_ = nullptr;
  };

private:
  // What the entity groups read at the end of an interval.
  struct EntityState {
    StatValues sys{};
    std::map<int, std::pair<int, SessionValues>> sessions; // sid -> serial, counters
    qint64 lockWaitMicros = 0;
    std::vector<SpaceUse> space;
  };
  struct GroupState {
    const MetricGroupDef *def = nullptr;
    qint64 lastEndMs = 0;
    StatValues last{};
    EntityState lastEntities;
    std::deque<Sample> samples;
  };
  static qint64 systemNow();
  void restart(qint64 nowMs);
  EntityState entityState(const StatValues &sys);
  void fillEntities(const GroupState &g, const EntityState &cur, double seconds, Sample &s) const;
  std::shared_ptr<SessionSlot> slotOf(sqlite3 *db);

  static inline thread_local SessionSlot *tSession_ = nullptr;
  std::atomic<qint64> lockWaitMicros_{0};
  LatchMutex sessionMutex_;
  std::map<sqlite3 *, std::shared_ptr<SessionSlot>> sessions_;
  std::vector<SpaceUse> space_; // the last measure (under mutex_)
  qint64 spaceDueMs_ = 0;
  qint64 spaceCostMicros_ = 0; // how long the last measure took (under mutex_)

  std::array<std::atomic<qint64>, kStatCount> counters_{};
  std::array<std::atomic<qint64>, kLibraryFieldCount> library_{};
  LatchMutex libraryMutex_;
  std::unordered_set<size_t> dropped_; // hashes of statements dropped from a cache (under libraryMutex_)
  std::shared_ptr<FileCounters> files_; // what the file layer counts for this database's files
  std::atomic<bool> enabled_{true};
  std::atomic<qint64> nextDueMs_{0};
  Clock clock_;
  qint64 startupMs_ = 0;
  LatchMutex mutex_;
  std::vector<GroupState> state_;
};

} // namespace quarn::embedded
