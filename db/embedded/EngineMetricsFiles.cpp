// What the engine counts below its statements: the reads and writes of its
// files (a thin layer over SQLite's default file system), the sorts of each
// statement, its shared statement cache, and its locks as latches.
//
// The file layer wraps the default file system once per process. It adds a
// pair of relaxed atomic additions and a clock read to each read or write;
// everything else passes straight through. A file is attributed when it is
// opened: the database file and its log by their path to the database that
// registered it, temporary files to the database whose call opened them.

#include "db/embedded/EngineMetrics.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace quarn::embedded {

namespace {

// Reads the monotonic clock, so wall-clock changes cannot make a timed read or write negative. For
// example, 2 s and 1,500,000 ns become 2,001,500 µs.
qint64 monoMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Sort files the sorter opened on this thread since the last statement ended.
thread_local qint64 tSortFiles = 0;

// Kept for the life of the process: a database may be closed by another
// static object's destructor at exit, after these would have gone.
QMutex &pathsMutex() {
  static QMutex *m = new QMutex;
  return *m;
}
// database file path -> its counters
std::map<std::string, std::weak_ptr<EngineMetrics::FileCounters>> &paths() {
  // The map holds weak pointers, so it never keeps a database's counters alive. An entry whose
  // owner is gone locks to null and counts nothing.
  static auto *m = new std::map<std::string, std::weak_ptr<EngineMetrics::FileCounters>>;
  return *m;
}

// The default file system found at install. Every pass-through call goes to it, and it stays null
// until installFileLayer has run.
sqlite3_vfs *gReal = nullptr;
// A copy of the real file system with open and the system-level calls replaced. It is registered
// as the default.
sqlite3_vfs gLayer;

// SQLite hands each file szOsFile raw bytes and runs no constructor. The layer's header sits first
// and the real file's bytes follow it. For this reason the shared_ptr lives on the heap behind a
// plain pointer: it is set in xOpen and freed in xClose.
struct CountedFile {
  sqlite3_file base;
  std::shared_ptr<EngineMetrics::FileCounters> *counters; // null: not counted
  FileKind kind;
  // this + 1 lies sizeof(CountedFile) bytes in, which is where installFileLayer's szOsFile left
  // room for the real file.
  sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

CountedFile *cf(sqlite3_file *f) { return reinterpret_cast<CountedFile *>(f); }

// The real file is closed only if its open succeeded, which xOpen marks by leaving pMethods set.
// Nulling counters after the delete keeps a second close from freeing it again.
int xClose(sqlite3_file *f) {
  CountedFile *c = cf(f);
  const int rc = c->real()->pMethods ? c->real()->pMethods->xClose(c->real()) : SQLITE_OK;
  delete c->counters;
  c->counters = nullptr;
  return rc;
}
int xRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off) {
  CountedFile *c = cf(f);
  // An uncounted file, or one whose database has counting off, costs one relaxed load and goes
  // straight through.
  if (!c->counters || !(*c->counters)->on.load(std::memory_order_relaxed)) return c->real()->pMethods->xRead(c->real(), buf, n, off);
  const qint64 t0 = monoMicros();
  const int rc = c->real()->pMethods->xRead(c->real(), buf, n, off);
  // kind was fixed when the file was opened, so a file's reads always land in the same slot.
  auto &io = (*c->counters)->io[size_t(c->kind)];
  io.reads.fetch_add(1, std::memory_order_relaxed);
  // Adds the requested n whatever rc reports.
  io.bytesRead.fetch_add(n, std::memory_order_relaxed);
  io.readMicros.fetch_add(monoMicros() - t0, std::memory_order_relaxed);
  return rc;
}
int xWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off) {
  CountedFile *c = cf(f);
  if (!c->counters || !(*c->counters)->on.load(std::memory_order_relaxed)) return c->real()->pMethods->xWrite(c->real(), buf, n, off);
  const qint64 t0 = monoMicros();
  const int rc = c->real()->pMethods->xWrite(c->real(), buf, n, off);
  auto &io = (*c->counters)->io[size_t(c->kind)];
  io.writes.fetch_add(1, std::memory_order_relaxed);
  io.bytesWritten.fetch_add(n, std::memory_order_relaxed);
  io.writeMicros.fetch_add(monoMicros() - t0, std::memory_order_relaxed);
  return rc;
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return cf(f)->real()->pMethods->xTruncate(cf(f)->real(), size); }
int xSync(sqlite3_file *f, int flags) { return cf(f)->real()->pMethods->xSync(cf(f)->real(), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return cf(f)->real()->pMethods->xFileSize(cf(f)->real(), size); }
int xLock(sqlite3_file *f, int l) { return cf(f)->real()->pMethods->xLock(cf(f)->real(), l); }
int xUnlock(sqlite3_file *f, int l) { return cf(f)->real()->pMethods->xUnlock(cf(f)->real(), l); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return cf(f)->real()->pMethods->xCheckReservedLock(cf(f)->real(), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return cf(f)->real()->pMethods->xFileControl(cf(f)->real(), op, arg); }
int xSectorSize(sqlite3_file *f) { return cf(f)->real()->pMethods->xSectorSize(cf(f)->real()); }
int xDeviceCharacteristics(sqlite3_file *f) { return cf(f)->real()->pMethods->xDeviceCharacteristics(cf(f)->real()); }
int xShmMap(sqlite3_file *f, int pg, int sz, int extend, void volatile **p) {
  return cf(f)->real()->pMethods->xShmMap(cf(f)->real(), pg, sz, extend, p);
}
// The log's write lock is slot 0 of the shared index: taking it is what
// lets a transaction append to the redo log.
int xShmLock(sqlite3_file *f, int offset, int n, int flags) {
  // The real lock is taken first so its result is known. Only exclusive acquisitions of slot 0
  // count as gets, and those refused with SQLITE_BUSY also count as misses. Shared locks and
  // unlocks are not counted.
  CountedFile *c = cf(f);
  const int rc = c->real()->pMethods->xShmLock(c->real(), offset, n, flags);
  if (c->counters && (*c->counters)->on.load(std::memory_order_relaxed) && offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE)) {
    (*c->counters)->redoGets.fetch_add(1, std::memory_order_relaxed);
    if (rc == SQLITE_BUSY) (*c->counters)->redoMisses.fetch_add(1, std::memory_order_relaxed);
  }
  return rc;
}
void xShmBarrier(sqlite3_file *f) { cf(f)->real()->pMethods->xShmBarrier(cf(f)->real()); }
int xShmUnmap(sqlite3_file *f, int del) { return cf(f)->real()->pMethods->xShmUnmap(cf(f)->real(), del); }
int xFetch(sqlite3_file *f, sqlite3_int64 off, int n, void **p) { return cf(f)->real()->pMethods->xFetch(cf(f)->real(), off, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 off, void *p) { return cf(f)->real()->pMethods->xUnfetch(cf(f)->real(), off, p); }

// One table of methods per version the real file offers.
const sqlite3_io_methods *methodsFor(int version) {
  static sqlite3_io_methods m[4];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int v = 1; v <= 3; ++v) {
      sqlite3_io_methods &x = m[v];
      x = sqlite3_io_methods{v, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
                             xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
      if (v >= 2) {
        x.xShmMap = xShmMap;
        x.xShmLock = xShmLock;
        x.xShmBarrier = xShmBarrier;
        x.xShmUnmap = xShmUnmap;
      }
      if (v >= 3) {
        x.xFetch = xFetch;
        x.xUnfetch = xUnfetch;
      }
    }
  });
  // A real version above 3 gets the version-3 table. For example, version 4 clamps to m[3].
  return &m[std::clamp(version, 1, 3)];
}

// A null name or an unregistered path gives no counters. So does a registered one whose
// EngineMetrics has since been destroyed, because lock() then yields null.
std::shared_ptr<EngineMetrics::FileCounters> byPath(const char *dbName) {
  if (!dbName) return {};
  QMutexLocker l(&pathsMutex());
  const auto it = paths().find(dbName);
  return it == paths().end() ? nullptr : it->second.lock();
}

// counters and the real pMethods are cleared before the real open. A failed open then leaves
// pMethods null, which both the check below and xClose read as "not open".
int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags) {
  CountedFile *c = cf(f);
  c->counters = nullptr;
  c->real()->pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, c->real(), flags, outFlags);
  if (!c->real()->pMethods) {
    // With the layer's pMethods null as well, SQLite will not call xClose on a file that never
    // opened.
    f->pMethods = nullptr;
    return rc;
  }
  f->pMethods = methodsFor(c->real()->pMethods->iVersion);
  std::shared_ptr<EngineMetrics::FileCounters> to;
  if (flags & SQLITE_OPEN_MAIN_DB) {
    c->kind = FileKind::Data;
    // The main database is matched by the full name SQLite passes, which is the string
    // setDatabasePath registered.
    to = byPath(name);
  } else if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) {
    c->kind = FileKind::Redo;
    // A journal or log is attributed to the database it belongs to. sqlite3_filename_database
    // gives that database's name.
    to = byPath(name ? sqlite3_filename_database(name) : nullptr);
  } else if (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL)) {
    c->kind = FileKind::Temp;
    if (flags & SQLITE_OPEN_TEMP_JOURNAL) ++tSortFiles; // the sorter's spill files
    // Temporary files have no registered path, so they go to the metrics of the session running on
    // this thread, if there is one.
    if (EngineMetrics *m = EngineMetrics::current()) to = m->fileCounters();
  }
  // The copy lives until xClose. Files with no owner keep counters null and are never timed.
  if (to) c->counters = new std::shared_ptr<EngineMetrics::FileCounters>(std::move(to));
  return rc;
}

int vDelete(sqlite3_vfs *, const char *n, int sync) { return gReal->xDelete(gReal, n, sync); }
int vAccess(sqlite3_vfs *, const char *n, int flags, int *out) { return gReal->xAccess(gReal, n, flags, out); }
int vFullPathname(sqlite3_vfs *, const char *n, int size, char *out) { return gReal->xFullPathname(gReal, n, size, out); }
void *vDlOpen(sqlite3_vfs *, const char *n) { return gReal->xDlOpen(gReal, n); }
void vDlError(sqlite3_vfs *, int n, char *msg) { gReal->xDlError(gReal, n, msg); }
void (*vDlSym(sqlite3_vfs *, void *h, const char *s))(void) { return gReal->xDlSym(gReal, h, s); }
void vDlClose(sqlite3_vfs *, void *h) { gReal->xDlClose(gReal, h); }
int vRandomness(sqlite3_vfs *, int n, char *out) { return gReal->xRandomness(gReal, n, out); }
int vSleep(sqlite3_vfs *, int us) { return gReal->xSleep(gReal, us); }
int vCurrentTime(sqlite3_vfs *, double *t) { return gReal->xCurrentTime(gReal, t); }
int vGetLastError(sqlite3_vfs *, int n, char *out) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, out) : 0; }
int vCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return gReal->xCurrentTimeInt64(gReal, t); }
int vSetSystemCall(sqlite3_vfs *, const char *n, sqlite3_syscall_ptr p) { return gReal->xSetSystemCall(gReal, n, p); }
sqlite3_syscall_ptr vGetSystemCall(sqlite3_vfs *, const char *n) { return gReal->xGetSystemCall(gReal, n); }
const char *vNextSystemCall(sqlite3_vfs *, const char *n) { return gReal->xNextSystemCall(gReal, n); }

} // namespace

// Runs once per process. A real file system older than version 3 leaves the layer unregistered,
// and files are then opened uncounted. Registering with makeDefault 1 routes every connection
// opened afterwards without a named file system through the layer.
void EngineMetrics::installFileLayer() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_initialize();
    gReal = sqlite3_vfs_find(nullptr);
    if (!gReal || gReal->iVersion < 3) return;
    gLayer = *gReal;
    // The header plus the real file's own size, so real() finds exactly the bytes the real file
    // asked for.
    gLayer.szOsFile = int(sizeof(CountedFile)) + gReal->szOsFile;
    gLayer.zName = "quarn-counted";
    gLayer.pAppData = nullptr;
    gLayer.pNext = nullptr;
    gLayer.xOpen = xOpen;
    gLayer.xDelete = vDelete;
    gLayer.xAccess = vAccess;
    gLayer.xFullPathname = vFullPathname;
    gLayer.xDlOpen = vDlOpen;
    gLayer.xDlError = vDlError;
    gLayer.xDlSym = vDlSym;
    gLayer.xDlClose = vDlClose;
    gLayer.xRandomness = vRandomness;
    gLayer.xSleep = vSleep;
    gLayer.xCurrentTime = vCurrentTime;
    gLayer.xGetLastError = vGetLastError;
    gLayer.xCurrentTimeInt64 = vCurrentTimeInt64;
    gLayer.xSetSystemCall = vSetSystemCall;
    gLayer.xGetSystemCall = vGetSystemCall;
    gLayer.xNextSystemCall = vNextSystemCall;
    sqlite3_vfs_register(&gLayer, 1);
  });
}

// Installs the layer before any connection to this path opens. Registering a path again replaces
// the previous owner.
void EngineMetrics::setDatabasePath(const QString &path) {
  installFileLayer();
  // SQLite names the file by its full path with links resolved
  const QFileInfo fi(path);
  // canonicalFilePath is empty for a file that does not exist yet, so a new database falls back to
  // its absolute path.
  const QString full = fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath() : fi.canonicalFilePath();
  QMutexLocker l(&pathsMutex());
  paths()[full.toStdString()] = files_;
  // The path as given is registered as well, in case SQLite is handed that string unchanged.
  if (full != path) paths()[path.toStdString()] = files_;
}

// Only entries that still point at this object's counters are removed. Files already open hold
// their own shared_ptr, so their counters stay valid until they close.
EngineMetrics::~EngineMetrics() {
  QMutexLocker l(&pathsMutex());
  for (auto it = paths().begin(); it != paths().end();) {
    if (it->second.lock() == files_) it = paths().erase(it);
    else ++it;
  }
}

// Returns null when no session is running on this thread.
EngineMetrics *EngineMetrics::current() { return tSession_ ? tSession_->owner : nullptr; }

// The loads are relaxed and separate, so one row's fields may come from slightly different
// moments.
std::array<FileIoValues, kFileKindCount> EngineMetrics::fileIo() const {
  std::array<FileIoValues, kFileKindCount> out{};
  for (size_t k = 0; k < out.size(); ++k) {
    const auto &io = files_->io[k];
    out[k] = {io.reads.load(std::memory_order_relaxed),      io.writes.load(std::memory_order_relaxed),
              io.bytesRead.load(std::memory_order_relaxed),  io.bytesWritten.load(std::memory_order_relaxed),
              io.readMicros.load(std::memory_order_relaxed), io.writeMicros.load(std::memory_order_relaxed)};
  }
  return out;
}

std::vector<LatchValues> EngineMetrics::latches() const {
  const qint64 redoMisses = files_->redoMisses.load(std::memory_order_relaxed);
  return {
      // a transaction that finds the log's write lock held waits and tries again
      {"redo allocation", files_->redoGets.load(std::memory_order_relaxed), redoMisses, redoMisses},
      libraryMutex_.values("library cache"),
      mutex_.values("metric series"),
      sessionMutex_.values("session metrics"),
  };
}

LibraryValues EngineMetrics::library() const {
  LibraryValues v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = library_[i].load(std::memory_order_relaxed);
  return v;
}

// With invalidated set, the whole list counts as invalidations. The hashes are kept so that a
// later load of the same text is counted as a reload.
void EngineMetrics::statementsDropped(const QList<QString> &sqls, bool invalidated) {
  if (sqls.isEmpty() || !enabled()) return;
  if (invalidated) addLibrary(LibraryField::Invalidations, sqls.size());
  QMutexLocker l(&libraryMutex_);
  // a bound on what is remembered: past it, older drops are forgotten
  if (dropped_.size() > 100000) dropped_.clear();
  for (const QString &s : sqls) dropped_.insert(qHash(s));
}

// Returns early when nothing is remembered, so the common case takes no hash. The erase lets one
// drop count at most one reload.
void EngineMetrics::statementLoaded(const QString &sql) {
  if (!enabled()) return;
  bool reload = false;
  {
    QMutexLocker l(&libraryMutex_);
    if (dropped_.empty()) return;
    reload = dropped_.erase(qHash(sql)) > 0;
  }
  if (reload) addLibrary(LibraryField::Reloads, 1);
}

void EngineMetrics::statementDone(sqlite3_stmt *st) {
  // The per-thread file count is reset even when nothing is counted, so this statement's spills
  // never reach the next one.
  if (!st || !enabled()) {
    tSortFiles = 0;
    return;
  }
  // The last argument 1 resets the statement's sort count, so a statement run again is not counted
  // twice.
  const qint64 sorts = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 1);
  // Sorts that opened a file count as disk sorts, and the rest as memory sorts. With 3 sorts and 1
  // file, that is 1 disk and 2 memory. With 3 sorts and 5 files, it is 3 disk and 0 memory.
  const qint64 spilled = std::min(sorts, tSortFiles);
  tSortFiles = 0;
  if (sorts <= 0) return;
  add(Stat::SortsDisk, spilled);
  add(Stat::SortsMemory, sorts - spilled);
}

} // namespace quarn::embedded
