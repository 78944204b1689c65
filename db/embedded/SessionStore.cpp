/*
 * Keeps a side SQLite file, shared by every process that opens the same database, where sessions,
 * per-statement work and cursor caches are recorded for the instance's views. Each process buffers
 * changes in memory (live_, sqlWork_, cursorUse_ under stateMutex_), sets its PROCS row DIRTY, and
 * a watcher thread writes the buffer out about every 100 ms, bumping GEN. Readers call sync(),
 * which writes this process's buffer and then waits briefly for other dirty processes to bump
 * their GEN. mutex_ guards the connection and its statement cache and is always taken before
 * stateMutex_. kill() marks a row in the file, and the watcher of the owning process passes it to
 * the kill handler, which is expected to end in killed().
 */
#include "db/embedded/SessionStore.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/OraFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <cstring>
#include <ctime>
#include <span>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace quarn::embedded {

// Example: tv_sec 2 and tv_nsec 500000 give 2000500 µs. Where the thread clock is unavailable or
// fails, std::clock() is used, which measures CPU time of the whole process rather than of the
// thread.
qint64 threadCpuMicros() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
#endif
  return qint64(double(std::clock()) * 1000000.0 / CLOCKS_PER_SEC);
}

namespace {

// The start time of a process as the system keeps it ("" where unknown):
// together with the id it names one run of one process.
QString processStart(qint64 pid) {
  // The file is present only where /proc exists; elsewhere the result is empty, and processAlive
  // then falls back to kill().
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray s = f.readAll();
  // The command name sits between parentheses and may itself contain spaces or ')', so the last
  // ')' marks its end; mid(close + 2) skips the ") " after it.
  const int close = s.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = s.mid(close + 2).split(' ');
  // fields after the name start at the state (field 3); the start time is field 22
  return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

// A pid is a live owner only if its current start time matches the recorded one, so a pid reused
// by a new process counts as dead. An empty recorded start accepts any process with that pid.
bool processAlive(qint64 pid, const QString &start) {
  if (pid <= 0) return false;
  if (QFile::exists(QStringLiteral("/proc/self/stat"))) {
    const QString now = processStart(pid);
    return !now.isEmpty() && (start.isEmpty() || now == start);
  }
#ifdef Q_OS_UNIX
  // kill with signal 0 only checks existence: EPERM means the process exists but belongs to
  // another user.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
  // With no way to check, every process counts as alive, so rows of other processes are never
  // dropped here.
  return true;
#endif
}

// SERIALS outlives sessions: it holds the last serial given to each SID, so a reused SID gets a
// new serial. SEQ holds the running transaction number under key 'TXN'.
const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS SESS(SID INTEGER PRIMARY KEY, SERIAL INTEGER NOT NULL, PID INTEGER NOT NULL, PSTART TEXT, "
    "USER_ID INTEGER, USERNAME TEXT, SCHEMANAME TEXT, PROGRAM TEXT, MACHINE TEXT, OSUSER TEXT, TERMINAL TEXT, PROCESS TEXT, "
    "MODULE TEXT, ACTION TEXT, CLIENT_INFO TEXT, CLIENT_ID TEXT, LOGON_TIME REAL, STATUS TEXT NOT NULL DEFAULT 'INACTIVE', "
    "SQL_ID TEXT, PREV_SQL_ID TEXT, SQL_EXEC_START REAL, LAST_CALL_MS INTEGER, COMMAND INTEGER DEFAULT 0, KILLED INTEGER DEFAULT 0, "
    "TXN_START REAL, TXN_SEQ INTEGER, UREC INTEGER DEFAULT 0, TXN_TABLES TEXT, TXN_LIO INTEGER DEFAULT 0, TXN_PIO INTEGER DEFAULT 0, "
    "TXN_CHANGES INTEGER DEFAULT 0, WAIT_SINCE INTEGER, "
    "EXECS INTEGER DEFAULT 0, PARSES INTEGER DEFAULT 0, FETCHES INTEGER DEFAULT 0, CPU_US INTEGER DEFAULT 0, ELAPSED_US INTEGER DEFAULT 0, "
    "LIO INTEGER DEFAULT 0, PIO INTEGER DEFAULT 0, CHANGES INTEGER DEFAULT 0, MEMORY INTEGER DEFAULT 0, "
    "COMMITS INTEGER DEFAULT 0, ROLLBACKS INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS SERIALS(SID INTEGER PRIMARY KEY, SERIAL INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS SEQ(K TEXT PRIMARY KEY, V INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS SQLS(SQL_ID TEXT PRIMARY KEY, SQL_TEXT TEXT, COMMAND_TYPE INTEGER, PARSING_USER_ID INTEGER, "
    "PARSING_SCHEMA TEXT, MODULE TEXT, ACTION TEXT, FIRST_LOAD REAL, LAST_LOAD REAL, LAST_ACTIVE REAL, EXECUTIONS INTEGER DEFAULT 0, "
    "PARSE_CALLS INTEGER DEFAULT 0, FETCHES INTEGER DEFAULT 0, ROWS_PROCESSED INTEGER DEFAULT 0, ELAPSED_US INTEGER DEFAULT 0, "
    "CPU_US INTEGER DEFAULT 0, BUFFER_GETS INTEGER DEFAULT 0, DISK_READS INTEGER DEFAULT 0, USERS_EXECUTING INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS CURS(SID INTEGER NOT NULL, SERIAL INTEGER NOT NULL, SQL_ID TEXT NOT NULL, LAST_ACTIVE REAL, "
    "PRIMARY KEY(SID, SQL_ID));"
    // one row per process: DIRTY while it holds changes not written yet, GEN counts its writes
    "CREATE TABLE IF NOT EXISTS PROCS(PID INTEGER NOT NULL, PSTART TEXT, DIRTY INTEGER NOT NULL DEFAULT 0, GEN INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY(PID, PSTART));";

// The hash value of a statement: the low 32 bits of the number its SQL id
// spells in base 32, as the instance's views show it beside the id.
void fnHashValue(sqlite3_context *c, int, sqlite3_value **a) {
  // 32 symbols at 5 bits each. Example: "10" gives (1 << 5) | 0 = 32. A NULL or any character
  // outside the alphabet (including uppercase) yields 0, and since only the low 32 bits are kept,
  // only the last seven characters can affect the value.
  static const char alphabet[] = "0123456789abcdfghjkmnpqrstuvwxyz";
  const unsigned char *t = sqlite3_value_text(a[0]);
  if (!t) { sqlite3_result_int64(c, 0); return; }
  quint64 v = 0;
  for (; *t; ++t) {
    const char *p = std::strchr(alphabet, *t);
    if (!p) { sqlite3_result_int64(c, 0); return; }
    v = (v << 5) | quint64(p - alphabet);
  }
  sqlite3_result_int64(c, qint64(v & 0xffffffffu));
}

// A session keeps this many statements in its cursor cache (V$OPEN_CURSOR).
constexpr int kSessionCursors = 50;

} // namespace

// On failure the connection is closed and db_ left null, with openMessage_ holding the text and
// lastError_ the primary result code (the low byte of the extended code) for the constructor to
// act on.
bool SessionStore::open() {
  const QByteArray p = path_.toUtf8();
  // FULLMUTEX lets the watcher thread and callers share one connection, though mutex_ still
  // serialises whole statements and transactions.
  if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK) {
    // Writers hold the file for microseconds; a short wait covers them.
    sqlite3_busy_timeout(db_, 5000);
    // HASHV is registered before the schema runs and is needed by the view queries built from the
    // column tables below.
    sqlite3_create_function_v2(db_, "HASHV", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnHashValue, nullptr, nullptr, nullptr);
    try {
      // WAL lets readers in other processes proceed while one writes; synchronous=OFF trades
      // durability for speed, which suits rows that live processes keep rewriting.
      sqlExec(db_, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF"));
      sqlExec(db_, QString::fromLatin1(kSchema));
      return true;
    } catch (const DbException &e) {
      openMessage_ = e.error().message;
    }
  } else {
    openMessage_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
  }
  // SQLITE_NOMEM stands in when sqlite3_open_v2 could not even allocate a handle.
  lastError_ = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_NOMEM;
  sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

// The side file's path is derived from the database path by storePath; the watcher thread starts
// only after this process's rows are in place.
SessionStore::SessionStore(const QString &databasePath) : path_(storePath(databasePath)) {
  // The file holds only what live processes keep re-writing: one that is
  // not a database (a crash mid-write, a stray file) is moved aside and
  // started afresh rather than keeping the database itself from opening.
  if (!open() && (lastError_ == SQLITE_NOTADB || lastError_ == SQLITE_CORRUPT)) {
    const QString aside = path_ + QStringLiteral(".broken");
    QFile::remove(aside);
    QFile::rename(path_, aside);
    // Stale WAL and shared-memory files would otherwise be applied to the fresh file.
    for (const char *suffix : {"-wal", "-shm"}) QFile::remove(path_ + QLatin1String(suffix));
    if (open()) lastError_ = SQLITE_OK;
  }
  // Any other open failure, or a failed second attempt, keeps the database from opening.
  if (!db_) throw DbException(1157, QStringLiteral("cannot identify/lock data file - see %1 (%2)").arg(path_, openMessage_));
  // Owner-only read and write.
  QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  pid_ = QCoreApplication::applicationPid();
  pstart_ = processStart(pid_);
  {
    std::lock_guard l(mutex_);
    // a process of this id and start that left rows behind is this one reborn
    // only in theory; rows of other runs of the same id are gone for good
    run(QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS NOT ?"), {pid_, pstart_});
    // Replacing the PROCS row resets DIRTY and GEN for this run.
    run(QStringLiteral("DELETE FROM PROCS WHERE PID = ?"), {pid_});
    run(QStringLiteral("INSERT INTO PROCS(PID, PSTART) VALUES (?, ?)"), {pid_, pstart_});
    dropDeadProcesses();
  }
  watcher_ = std::thread([this] { watch(); });
}

// The watcher is stopped and joined first so that it cannot flush while the final flush runs or
// after the connection is closed.
SessionStore::~SessionStore() {
  {
    std::lock_guard l(watchMutex_);
    stop_ = true;
  }
  watchCv_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (db_) {
    try {
      std::lock_guard l(mutex_);
      flushLocked(); // the statements' figures outlive the process
      run(QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
      run(QStringLiteral("DELETE FROM PROCS WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
    } catch (const DbException &) {
    }
    // Cached statements must be finalized before sqlite3_close, or the close does not release the
    // connection.
    for (sqlite3_stmt *st : std::as_const(statements_)) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
}

void SessionStore::exec(const char *sql) { run(QString::fromLatin1(sql), {}); }

// Statements are cached by their exact text and kept prepared for the life of the store, so
// callers must pass identical strings to reuse one. failed() always throws, so a statement that
// does not prepare is never cached.
sqlite3_stmt *SessionStore::statement(const QString &sql) {
  if (sqlite3_stmt *st = statements_.value(sql)) return st;
  const QByteArray u = sql.toUtf8();
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v3(db_, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    failed(sql);
  }
  statements_.insert(sql, st);
  return st;
}

void SessionStore::failed(const QString &sql) {
  // Busy or locked (after the 5 s busy timeout) becomes error 30006, which callers can treat as a
  // retryable wait; anything else becomes error 600 with the SQLite message and at most the first
  // 200 characters of the SQL.
  const int rc = sqlite3_extended_errcode(db_) & 0xff;
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
  throw DbException(600, QStringLiteral("internal error code, arguments: [sqlite], [%1], [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), sql.left(200)));
}

namespace {

// Binds are positional, so the list must follow the order of the ?s, or of ?N for numbered
// parameters. Integer-like types go in as 64-bit integers, doubles as reals, and everything else
// as UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the bytes, since u dies at the end of the
// block.
void bindValues(sqlite3_stmt *st, const QVariantList &binds) {
  for (int i = 0; i < binds.size(); ++i) {
    const QVariant &v = binds.at(i);
    if (!v.isValid() || v.isNull()) {
      sqlite3_bind_null(st, i + 1);
      continue;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool: case QMetaType::UInt: case QMetaType::Long:
      sqlite3_bind_int64(st, i + 1, v.toLongLong());
      break;
    case QMetaType::Double: sqlite3_bind_double(st, i + 1, v.toDouble()); break;
    default: {
      const QByteArray u = v.toString().toUtf8();
      sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
  }
}

QVariant columnValue(sqlite3_stmt *st, int i) {
  switch (sqlite3_column_type(st, i)) {
  case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
  case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
  case SQLITE_NULL: return QVariant();
  // BLOB and TEXT values both come back as QString.
  default: return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
  }
}

// Resets a kept statement when it goes out of use, so that it holds no read
// of the file open between uses.
struct InUse {
  sqlite3_stmt *st;
  // Runs on every exit from run, query or rows, including through a thrown DbException, so a
  // failed step does not leave the statement holding a read of the file or old bindings.
  ~InUse() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

} // namespace

void SessionStore::run(const QString &sql, const QVariantList &binds) {
  sqlite3_stmt *st = statement(sql);
  InUse use{st};
  bindValues(st, binds);
  int rc;
  // Rows from a statement that returns some are stepped through and discarded.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
  if (rc != SQLITE_DONE) failed(sql);
}

std::vector<QVariantList> SessionStore::query(const QString &sql, const QVariantList &binds) {
  sqlite3_stmt *st = statement(sql);
  InUse use{st};
  bindValues(st, binds);
  std::vector<QVariantList> out;
  const int n = sqlite3_column_count(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << columnValue(st, i);
    out.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) failed(sql);
  return out;
}

qint64 SessionStore::scalar(const QString &sql, const QVariantList &binds) {
  const auto r = query(sql, binds);
  // No rows or no columns read as 0.
  return r.empty() || r[0].isEmpty() ? 0 : r[0][0].toLongLong();
}

// Looks at every process named by SESS or PROCS, this one excepted, and drops all rows of those no
// longer running. CURS rows are deleted first because they are found through that process's SESS
// rows.
void SessionStore::dropDeadProcesses() {
  const auto procs = query(QStringLiteral("SELECT PID, PSTART FROM SESS UNION SELECT PID, PSTART FROM PROCS"));
  for (const auto &r : procs) {
    const qint64 pid = r[0].toLongLong();
    const QString start = r[1].toString();
    if (pid == pid_ && start == pstart_) continue;
    if (processAlive(pid, start)) continue;
    run(QStringLiteral("DELETE FROM CURS WHERE SID IN (SELECT SID FROM SESS WHERE PID = ? AND PSTART IS ?)"), {pid, start});
    run(QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS ?"), {pid, start});
    run(QStringLiteral("DELETE FROM PROCS WHERE PID = ? AND PSTART IS ?"), {pid, start});
  }
  lastCleanMs_ = QDateTime::currentMSecsSinceEpoch();
}

std::pair<int, int> SessionStore::logon(const Logon &l) {
  std::lock_guard lock(mutex_);
  // BEGIN IMMEDIATE takes the write lock before the free SID is chosen, so two processes logging
  // on at once cannot pick the same SID.
  exec("BEGIN IMMEDIATE");
  try {
    dropDeadProcesses();
    // the lowest free SID, with a serial number one up on its last use
    const int sid = int(scalar(QStringLiteral("SELECT MIN(s.SID + 1) FROM (SELECT 9 SID UNION ALL SELECT SID FROM SESS) s "
                                                         "WHERE s.SID + 1 NOT IN (SELECT SID FROM SESS)")));
    // A SID's first use seeds its serial at 1000 + (sid * 37) % 9000, which is 1370 for SID 10;
    // each later logon on that SID adds one.
    run(QStringLiteral("INSERT INTO SERIALS VALUES (?, ?) ON CONFLICT(SID) DO UPDATE SET SERIAL = SERIAL + 1"),
           {sid, qint64(1000 + (sid * 37) % 9000)});
    const int serial = int(scalar(QStringLiteral("SELECT SERIAL FROM SERIALS WHERE SID = ?"), {sid}));
    // Cursor rows left by an earlier session on this SID are cleared.
    run(QStringLiteral("DELETE FROM CURS WHERE SID = ?"), {sid});
    run(
           QStringLiteral("INSERT INTO SESS(SID, SERIAL, PID, PSTART, USER_ID, USERNAME, SCHEMANAME, PROGRAM, MACHINE, OSUSER, TERMINAL, PROCESS, "
                          "MODULE, LOGON_TIME, LAST_CALL_MS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {sid, serial, pid_, pstart_, l.userId, l.user, l.schema, l.program, l.machine, l.osUser, l.terminal, l.process,
            l.module.isEmpty() ? QVariant() : QVariant(l.module), l.logonTime, QDateTime::currentMSecsSinceEpoch()});
    const int open = int(scalar(QStringLiteral("SELECT COUNT(*) FROM SESS")));
    exec("COMMIT");
    // The peak is only raised, never lowered.
    if (open > peakSessions_.load()) peakSessions_.store(open);
    {
      std::lock_guard state(stateMutex_);
      // Any in-memory state for the SID is replaced, so nothing from an earlier session on it
      // carries over.
      Live &s = live_[sid];
      s = Live{};
      s.serial = serial;
      s.lastCallMs = QDateTime::currentMSecsSinceEpoch();
      s.module = l.module;
      s.schema = l.schema;
    }
    return {sid, serial};
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SessionStore::logoff(int sid) {
  std::lock_guard lock(mutex_);
  {
    std::lock_guard state(stateMutex_);
    live_.erase(sid);
    // cursorUse_ is ordered by (sid, sqlId), and an empty QString sorts first, so lower_bound
    // finds this session's first entry and the loop stops at the next SID.
    for (auto it = cursorUse_.lower_bound({sid, QString()}); it != cursorUse_.end() && it->first.first == sid;) it = cursorUse_.erase(it);
  }
  try {
    run(QStringLiteral("DELETE FROM CURS WHERE SID = ?"), {sid});
    // PID in the condition keeps a process from deleting a row that another process gave the same
    // SID.
    run(QStringLiteral("DELETE FROM SESS WHERE SID = ? AND PID = ?"), {sid, pid_});
  } catch (const DbException &) {
    // the next reader drops it with this process at the latest
  }
}

// pending_ is set on every change, but the DIRTY flag in the file is written only on the first
// change after each flush, since flushLocked clears markedDirty_. stateMutex_ is released before
// mutex_ is taken to keep the lock order mutex_ then stateMutex_ used elsewhere.
void SessionStore::noteChanged() {
  {
    std::lock_guard state(stateMutex_);
    pending_ = true;
    if (markedDirty_) return;
    markedDirty_ = true;
  }
  // once per write of the file: readers in other processes then wait for it
  std::lock_guard lock(mutex_);
  try {
    run(QStringLiteral("UPDATE PROCS SET DIRTY = 1 WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
  } catch (const DbException &) {
  }
}

// Calls for an unknown SID are ignored. executing is counted up here and down in callEnded; if the
// two land in different flushes, the file sees +1 and then -1.
void SessionStore::callStarted(int sid, const QString &sqlId, const QString &sqlText, int command, qint64 userId, const QString &schema) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    Live &s = it->second;
    s.active = true;
    s.lastCallMs = now;
    s.dirty = true;
    if (!sqlId.isEmpty()) {
      const double t = julianNow(false);
      // The previous id moves only when the statement changes, so running the same statement twice
      // keeps the earlier previous id.
      if (s.sqlId != sqlId) s.prevSqlId = s.sqlId;
      s.sqlId = sqlId;
      s.execStart = t;
      s.command = command;
      SqlWork &w = sqlWork_[sqlId];
      // sqlWork_ is emptied on every flush, so the text and parsing details are filled once per
      // statement per flush interval.
      if (w.text.isEmpty()) {
        w.text = sqlText;
        w.command = command;
        w.userId = userId;
        w.schema = schema;
        w.firstSeen = t;
      }
      w.lastActive = t;
      ++w.executing;
    }
  }
  noteChanged();
}

// Session counters add up call by call, while the page figures (cumulative per connection) and the
// transaction's page figures replace what was there.
void SessionStore::callEnded(int sid, const CallEnd &e) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    Live &s = it->second;
    s.active = false;
    s.lastCallMs = now;
    s.dirty = true;
    s.execs += e.work.executions;
    s.parses += e.work.parses;
    s.fetches += e.work.fetches;
    s.cpuUs += e.work.cpuUs;
    s.elapsedUs += e.work.elapsedUs;
    s.lio = e.pages.hits + e.pages.misses;
    s.pio = e.pages.misses;
    s.changes = e.pages.writes;
    s.memory = e.memoryBytes;
    s.module = e.module;
    s.action = e.action;
    s.clientInfo = e.clientInfo;
    s.clientId = e.clientId;
    s.schema = e.schema;
    if (e.inTransaction) {
      // A transaction first seen at the end of a call gets its start time here; one already
      // started keeps its time.
      if (!s.txn) {
        s.txn = true;
        s.txnStart = julianNow(false);
      }
      s.urec = e.undoRecords;
      s.txnTables = e.lockedTables;
    } else {
      s.txn = false;
      s.txnSeq = 0;
      s.urec = 0;
      s.txnTables.clear();
    }
    s.txnLio = e.txnPages.hits + e.txnPages.misses;
    s.txnPio = e.txnPages.misses;
    s.txnChanges = e.txnPages.writes;
    s.waitSince = 0;
    if (!e.sqlId.isEmpty()) {
      const double t = julianNow(false);
      SqlWork &w = sqlWork_[e.sqlId];
      if (w.text.isEmpty()) {
        // its start was written already
        w.text = e.sqlText;
        w.command = e.command;
        w.userId = e.userId;
        w.schema = e.schema;
        w.firstSeen = t;
      }
      // Every ended call counts as at least one execution, even when the call reports none.
      w.executions += qMax<qint64>(e.work.executions, 1);
      w.parses += e.work.parses;
      w.rows += e.work.rows;
      w.elapsedUs += e.work.elapsedUs;
      w.cpuUs += e.work.cpuUs;
      w.gets += e.work.logicalReads;
      w.reads += e.work.physicalReads;
      --w.executing;
      if (!e.module.isEmpty()) w.module = e.module;
      if (!e.action.isEmpty()) w.action = e.action;
      w.lastActive = t;
      // Stamps the session's cursor-cache entry for this statement; flushLocked writes it to CURS.
      cursorUse_[{sid, e.sqlId}] = julianNow(true);
    }
  }
  noteChanged();
}

// Nothing to record for an unnamed statement or an empty fetch.
void SessionStore::rowsFetched(const QString &sqlId, qint64 rows, qint64 fetches) {
  if (sqlId.isEmpty() || (rows == 0 && fetches == 0)) return;
  {
    std::lock_guard state(stateMutex_);
    SqlWork &w = sqlWork_[sqlId];
    w.rows += rows;
    w.fetches += fetches;
  }
  noteChanged();
}

void SessionStore::transactionStarted(int sid) {
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    Live &s = it->second;
    s.txn = true;
    s.txnStart = julianNow(false);
    // A txnSeq of 0 means the transaction has no number yet; flushLocked gives it one from the SEQ
    // counter.
    s.txnSeq = 0;
    s.urec = 0;
    s.txnTables.clear();
    s.txnLio = s.txnPio = s.txnChanges = 0;
    s.waitSince = 0;
    s.dirty = true;
  }
  noteChanged();
}

void SessionStore::transactionEnded(int sid) {
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    Live &s = it->second;
    s.txn = false;
    s.txnSeq = 0;
    s.urec = 0;
    s.txnTables.clear();
    s.dirty = true;
  }
  noteChanged();
}

void SessionStore::waiting(int sid, bool on) {
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    // Time in ms since the epoch when the wait began; 0 clears it.
    it->second.waitSince = on ? QDateTime::currentMSecsSinceEpoch() : 0;
    it->second.dirty = true;
    pending_ = true;
  }
  // a wait is what other sessions look for: it is written at once, with the
  // call and the transaction it belongs to
  std::lock_guard lock(mutex_);
  flushLocked();
}

void SessionStore::applicationInfo(int sid, const QString &module, const QString &action, const QString &clientInfo,
                                   const QString &clientId) {
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it == live_.end()) return;
    Live &s = it->second;
    s.module = module;
    s.action = action;
    s.clientInfo = clientInfo;
    s.clientId = clientId;
    s.dirty = true;
  }
  noteChanged();
}

// The pending_ check avoids taking mutex_, and so waiting on the file, when nothing changed.
void SessionStore::flush() {
  {
    std::lock_guard state(stateMutex_);
    if (!pending_) return;
  }
  std::lock_guard lock(mutex_);
  flushLocked();
}

// Caller must hold mutex_. The snapshot is taken under stateMutex_ and the file is written without
// it, so sessions can keep recording while the transaction runs; new work collects in the emptied
// sqlWork_ and cursorUse_.
void SessionStore::flushLocked() {
  std::vector<std::pair<int, Live>> sessions;
  QHash<QString, SqlWork> work;
  std::map<std::pair<int, QString>, double> cursors;
  {
    std::lock_guard state(stateMutex_);
    if (!pending_) return;
    for (auto &[sid, s] : live_)
      if (s.dirty) {
        sessions.emplace_back(sid, s);
        s.dirty = false;
      }
    work.swap(sqlWork_);
    cursors.swap(cursorUse_);
    pending_ = false;
    markedDirty_ = false;
  }
  auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  auto orNullNum = [](auto v) { return v ? QVariant(v) : QVariant(); };
  std::vector<std::pair<int, qint64>> given; // transaction numbers given now
  try {
    exec("BEGIN IMMEDIATE");
    for (auto &[sid, s] : sessions) {
      // Numbers come from the SEQ counter in the same write transaction, so they are unique across
      // processes: the first transaction ever gets 1. s is a copy here; the number reaches live_
      // only after the commit.
      if (s.txn && s.txnSeq == 0) {
        run(QStringLiteral("INSERT INTO SEQ VALUES ('TXN', 1) ON CONFLICT(K) DO UPDATE SET V = V + 1"), {});
        s.txnSeq = scalar(QStringLiteral("SELECT V FROM SEQ WHERE K = 'TXN'"));
        given.emplace_back(sid, s.txnSeq);
      }
      // A row already marked KILLED is left untouched, so a late flush cannot bring a killed
      // session back to ACTIVE. The PID condition keeps this process to its own rows.
      run(
             QStringLiteral("UPDATE SESS SET STATUS = CASE WHEN STATUS = 'KILLED' THEN STATUS ELSE ? END, SQL_ID = ?, PREV_SQL_ID = ?, "
                            "SQL_EXEC_START = ?, COMMAND = ?, LAST_CALL_MS = ?, EXECS = ?, PARSES = ?, FETCHES = ?, CPU_US = ?, ELAPSED_US = ?, "
                            "LIO = ?, PIO = ?, CHANGES = ?, MEMORY = ?, MODULE = ?, ACTION = ?, CLIENT_INFO = ?, CLIENT_ID = ?, SCHEMANAME = ?, "
                            "TXN_START = ?, TXN_SEQ = ?, UREC = ?, TXN_TABLES = ?, TXN_LIO = ?, TXN_PIO = ?, TXN_CHANGES = ?, WAIT_SINCE = ? "
                            "WHERE SID = ? AND PID = ? AND STATUS <> 'KILLED'"),
             {s.active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"), orNull(s.sqlId), orNull(s.prevSqlId),
              s.execStart ? QVariant(s.execStart) : QVariant(), s.command, s.lastCallMs, s.execs, s.parses, s.fetches, s.cpuUs, s.elapsedUs,
              s.lio, s.pio, s.changes, s.memory, orNull(s.module), orNull(s.action), orNull(s.clientInfo), orNull(s.clientId), s.schema,
              s.txn ? QVariant(s.txnStart) : QVariant(), s.txn ? QVariant(s.txnSeq) : QVariant(), s.txn ? s.urec : 0,
              s.txn ? orNull(s.txnTables) : QVariant(), s.txnLio, s.txnPio, s.txnChanges, orNullNum(s.waitSince), sid, pid_});
    }
    for (auto it = work.cbegin(); it != work.cend(); ++it) {
      const SqlWork &w = it.value();
      // ?8 fills both FIRST_LOAD and LAST_LOAD for a new row; an existing row keeps both and only
      // adds the counters. USERS_EXECUTING is a net change, clamped at 0. COALESCE keeps the
      // stored module and action when none came with this batch.
      run(
             QStringLiteral("INSERT INTO SQLS(SQL_ID, SQL_TEXT, COMMAND_TYPE, PARSING_USER_ID, PARSING_SCHEMA, MODULE, ACTION, FIRST_LOAD, LAST_LOAD, "
                            "LAST_ACTIVE, EXECUTIONS, PARSE_CALLS, FETCHES, ROWS_PROCESSED, ELAPSED_US, CPU_US, BUFFER_GETS, DISK_READS, "
                            "USERS_EXECUTING) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,MAX(?18, 0)) "
                            "ON CONFLICT(SQL_ID) DO UPDATE SET LAST_ACTIVE = MAX(LAST_ACTIVE, excluded.LAST_ACTIVE), "
                            "EXECUTIONS = EXECUTIONS + ?10, PARSE_CALLS = PARSE_CALLS + ?11, FETCHES = FETCHES + ?12, "
                            "ROWS_PROCESSED = ROWS_PROCESSED + ?13, ELAPSED_US = ELAPSED_US + ?14, CPU_US = CPU_US + ?15, "
                            "BUFFER_GETS = BUFFER_GETS + ?16, DISK_READS = DISK_READS + ?17, USERS_EXECUTING = MAX(USERS_EXECUTING + ?18, 0), "
                            "MODULE = COALESCE(?6, MODULE), ACTION = COALESCE(?7, ACTION)"),
             {it.key(), w.text.isEmpty() ? QVariant() : QVariant(w.text), w.command, w.userId, orNull(w.schema), orNull(w.module),
              orNull(w.action), w.firstSeen ? w.firstSeen : julianNow(false), w.lastActive ? w.lastActive : julianNow(false), w.executions,
              w.parses, w.fetches, w.rows, w.elapsedUs, w.cpuUs, w.gets, w.reads, w.executing});
    }
    int lastSid = -1;
    for (const auto &[key, when] : cursors) {
      const int sid = key.first;
      // The serial comes from SESS, so the entry belongs to the current session on that SID; if
      // this process no longer has that session, nothing is inserted.
      run(QStringLiteral("INSERT INTO CURS SELECT SID, SERIAL, ?, ? FROM SESS WHERE SID = ? AND PID = ? "
                                 "ON CONFLICT(SID, SQL_ID) DO UPDATE SET LAST_ACTIVE = excluded.LAST_ACTIVE"),
             {key.second, when, sid, pid_});
      // cursors is ordered by SID, so a change of SID marks each session's first entry; the cache
      // is trimmed then, keeping the kSessionCursors most recently active rows.
      if (sid != lastSid) {
        run(QStringLiteral("DELETE FROM CURS WHERE SID = ? AND SQL_ID NOT IN (SELECT SQL_ID FROM CURS WHERE SID = ? "
                                   "ORDER BY LAST_ACTIVE DESC LIMIT %1)").arg(kSessionCursors),
               {sid, sid});
        lastSid = sid;
      }
    }
    // Bumping GEN together with clearing DIRTY is what sync() in other processes waits for.
    run(QStringLiteral("UPDATE PROCS SET DIRTY = 0, GEN = GEN + 1 WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
    // Open transactions are counted only when a new one got a number, which is the only time the
    // peak can rise.
    const int txns = given.empty() ? 0 : int(scalar(QStringLiteral("SELECT COUNT(*) FROM SESS WHERE TXN_START IS NOT NULL")));
    exec("COMMIT");
    if (txns > peakTransactions_.load()) peakTransactions_.store(txns);
    std::lock_guard state(stateMutex_);
    for (const auto &[sid, seq] : given) {
      const auto it = live_.find(sid);
      // The number is applied only if that session is still in a transaction without a number; one
      // that ended during the write does not take it.
      if (it != live_.end() && it->second.txn && it->second.txnSeq == 0) it->second.txnSeq = seq;
    }
  } catch (const DbException &) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// Reads can thus see the latest figures from every live process. Dead processes are dropped first
// so they are not waited for.
void SessionStore::sync() {
  flush();
  std::vector<std::pair<QVariantList, qint64>> waitFor; // (pid, start) -> generation seen
  {
    std::lock_guard lock(mutex_);
    try {
      dropDeadProcesses();
      for (const auto &r : query(QStringLiteral("SELECT PID, PSTART, GEN FROM PROCS WHERE DIRTY = 1 AND NOT (PID = ? AND PSTART IS ?)"),
                                   {pid_, pstart_}))
        waitFor.emplace_back(QVariantList{r[0], r[1]}, r[2].toLongLong());
    } catch (const DbException &) {
      return;
    }
  }
  // each writes within its watcher's tick; one that does not is not waited for long
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + 500;
  while (!waitFor.empty() && QDateTime::currentMSecsSinceEpoch() < until) {
    QThread::msleep(5);
    std::lock_guard lock(mutex_);
    try {
      for (auto it = waitFor.begin(); it != waitFor.end();) {
        const auto r = query(QStringLiteral("SELECT GEN FROM PROCS WHERE PID = ? AND PSTART IS ?"), it->first);
        // A changed GEN or a vanished row means that process has written since.
        if (r.empty() || r[0][0].toLongLong() != it->second) it = waitFor.erase(it);
        else ++it;
      }
    } catch (const DbException &) {
      return;
    }
  }
}

// Matching on serial as well as SID keeps a later session on a reused SID from being hit. Returns
// NoSuchSession when no row matched, Done once the row is gone or marked KILLED by its owner, and
// Pending if that takes longer than waitMs.
SessionStore::KillResult SessionStore::kill(int sid, int serial, int waitMs, const std::function<void()> &marked) {
  {
    std::lock_guard lock(mutex_);
    dropDeadProcesses();
    run(QStringLiteral("UPDATE SESS SET KILLED = 1 WHERE SID = ? AND SERIAL = ?"), {sid, serial});
    if (sqlite3_changes(db_) == 0) return KillResult::NoSuchSession;
  }
  // marked runs after mutex_ is released.
  if (marked) marked();
  // This wakes only this process's watcher early; watchers in other processes see the flag at
  // their next tick.
  watchCv_.notify_all();
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + waitMs;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      const auto r = query(QStringLiteral("SELECT STATUS FROM SESS WHERE SID = ? AND SERIAL = ?"), {sid, serial});
      if (r.empty() || r[0][0].toString() == QLatin1String("KILLED")) return KillResult::Done;
    }
    if (QDateTime::currentMSecsSinceEpoch() >= until) return KillResult::Pending;
    QThread::msleep(20);
  }
}

// Called for a session of this process once it is killed: its transaction and wait are cleared in
// memory and in the file, and STATUS 'KILLED' stops later flushes from updating the row and the
// watcher from reporting it again.
void SessionStore::killed(int sid) {
  std::lock_guard lock(mutex_);
  {
    std::lock_guard state(stateMutex_);
    const auto it = live_.find(sid);
    if (it != live_.end()) {
      Live &s = it->second;
      s.txn = false;
      s.txnSeq = 0;
      s.urec = 0;
      s.txnTables.clear();
      s.waitSince = 0;
    }
  }
  try {
    run(QStringLiteral("UPDATE SESS SET STATUS = 'KILLED', KILLED = 1, TXN_START = NULL, TXN_SEQ = NULL, UREC = 0, TXN_TABLES = NULL, "
                               "WAIT_SINCE = NULL WHERE SID = ? AND PID = ?"),
           {sid, pid_});
  } catch (const DbException &) {
  }
}

namespace {

// A column of a view of the side file: its name and what it reads there.
// A real value is written with every digit when it goes out as JSON.
struct StoreColumn {
  // expr is an SQL expression over the aliases used in the matching FROM clause (s and h, q, or c
  // and s); type, INTEGER unless given, is reported by storeColumns.
  const char *name, *expr;
  const char *type = "INTEGER";
};

// The holder of the write lock is the session with an open transaction;
// every session waiting for the lock waits for it. ?1 is the time, in ms.
const StoreColumn kSessionColumns[] = {
    {"SID", "s.SID"}, {"SERIAL", "s.SERIAL"}, {"PID", "s.PID"}, {"USER_ID", "s.USER_ID"}, {"USERNAME", "s.USERNAME", "TEXT"},
    {"SCHEMANAME", "s.SCHEMANAME", "TEXT"}, {"PROGRAM", "s.PROGRAM", "TEXT"}, {"MACHINE", "s.MACHINE", "TEXT"}, {"OSUSER", "s.OSUSER", "TEXT"},
    {"TERMINAL", "s.TERMINAL", "TEXT"}, {"PROCESS", "s.PROCESS", "TEXT"}, {"MODULE", "s.MODULE", "TEXT"}, {"ACTION", "s.ACTION", "TEXT"},
    {"CLIENT_INFO", "s.CLIENT_INFO", "TEXT"}, {"CLIENT_IDENTIFIER", "s.CLIENT_ID", "TEXT"}, {"LOGON_TIME", "s.LOGON_TIME", "REAL"},
    {"STATUS", "s.STATUS", "TEXT"}, {"SQL_ID", "CASE WHEN s.STATUS = 'ACTIVE' THEN s.SQL_ID END", "TEXT"},
    {"SQL_HASH_VALUE", "CASE WHEN s.STATUS = 'ACTIVE' THEN HASHV(s.SQL_ID) ELSE 0 END"},
    {"PREV_SQL_ID", "CASE WHEN s.STATUS = 'ACTIVE' THEN s.PREV_SQL_ID ELSE s.SQL_ID END", "TEXT"},
    {"PREV_HASH_VALUE", "HASHV(CASE WHEN s.STATUS = 'ACTIVE' THEN s.PREV_SQL_ID ELSE s.SQL_ID END)"},
    {"TXN_SECONDS", "CAST((julianday('now', 'localtime') - s.TXN_START) * 86400 AS INTEGER)"},
    {"SQL_EXEC_START", "CASE WHEN s.STATUS = 'ACTIVE' THEN s.SQL_EXEC_START END", "REAL"},
    {"LAST_CALL_ET", "(?1 - s.LAST_CALL_MS) / 1000"}, {"COMMAND", "CASE WHEN s.STATUS = 'ACTIVE' THEN s.COMMAND ELSE 0 END"},
    {"TXN_START", "s.TXN_START", "REAL"}, {"TXN", "s.TXN_START IS NOT NULL"}, {"TXN_SEQ", "s.TXN_SEQ"}, {"UREC", "s.UREC"},
    {"TXN_TABLES", "s.TXN_TABLES", "TEXT"}, {"TXN_LIO", "s.TXN_LIO"}, {"TXN_PIO", "s.TXN_PIO"}, {"TXN_CHANGES", "s.TXN_CHANGES"},
    {"WAITING", "s.WAIT_SINCE IS NOT NULL AND h.SID IS NOT NULL AND h.SID <> s.SID"}, {"WAIT_SECONDS", "(?1 - s.WAIT_SINCE) / 1000"},
    {"BLOCKER", "CASE WHEN s.WAIT_SINCE IS NOT NULL AND h.SID <> s.SID THEN h.SID END"},
    {"BLOCKER_SEQ", "CASE WHEN s.WAIT_SINCE IS NOT NULL AND h.SID <> s.SID THEN h.TXN_SEQ END"},
    {"BLOCKS", "s.TXN_START IS NOT NULL AND s.SID = h.SID AND EXISTS (SELECT 1 FROM SESS w WHERE w.WAIT_SINCE IS NOT NULL AND w.SID <> s.SID)"},
    {"EXECS", "s.EXECS"}, {"PARSES", "s.PARSES"}, {"FETCHES", "s.FETCHES"}, {"CPU_US", "s.CPU_US"}, {"ELAPSED_US", "s.ELAPSED_US"},
    {"LIO", "s.LIO"}, {"PIO", "s.PIO"}, {"CHANGES", "s.CHANGES"}, {"MEMORY", "s.MEMORY"}, {"KILLED", "s.KILLED"},
};
// h is the non-killed session whose open transaction started first; LEFT JOIN ... ON 1 adds it to
// every row, with NULLs when there is none.
const char *const kSessionFrom =
    " FROM SESS s LEFT JOIN (SELECT SID, TXN_SEQ FROM SESS WHERE TXN_START IS NOT NULL AND STATUS <> 'KILLED' ORDER BY TXN_START LIMIT 1) h ON 1";

const StoreColumn kSqlColumns[] = {
    {"SQL_ID", "SQL_ID", "TEXT"}, {"HASH_VALUE", "HASHV(SQL_ID)"}, {"SQL_TEXT", "SQL_TEXT", "TEXT"}, {"COMMAND_TYPE", "COMMAND_TYPE"},
    {"PARSING_USER_ID", "PARSING_USER_ID"}, {"PARSING_SCHEMA", "PARSING_SCHEMA", "TEXT"}, {"MODULE", "MODULE", "TEXT"}, {"ACTION", "ACTION", "TEXT"},
    {"FIRST_LOAD", "FIRST_LOAD", "REAL"}, {"LAST_LOAD", "LAST_LOAD", "REAL"}, {"LAST_ACTIVE", "LAST_ACTIVE", "REAL"},
    {"EXECUTIONS", "EXECUTIONS"}, {"PARSE_CALLS", "PARSE_CALLS"}, {"FETCHES", "FETCHES"}, {"ROWS_PROCESSED", "ROWS_PROCESSED"},
    {"ELAPSED_US", "ELAPSED_US"}, {"CPU_US", "CPU_US"}, {"BUFFER_GETS", "BUFFER_GETS"}, {"DISK_READS", "DISK_READS"},
    {"USERS_EXECUTING", "USERS_EXECUTING"}, {"OPEN_VERSIONS", "(SELECT COUNT(*) FROM CURS c WHERE c.SQL_ID = q.SQL_ID)"},
};
const char *const kSqlFrom = " FROM SQLS q";

const StoreColumn kCursorColumns[] = {
    {"SID", "c.SID"}, {"SQL_ID", "c.SQL_ID", "TEXT"}, {"HASH_VALUE", "HASHV(c.SQL_ID)"}, {"LAST_ACTIVE", "c.LAST_ACTIVE", "REAL"},
    {"USER_NAME", "s.USERNAME", "TEXT"},
};
// Joining on SERIAL as well as SID hides cursor rows left by an earlier session on the same SID.
const char *const kCursorFrom = " FROM CURS c JOIN SESS s ON s.SID = c.SID AND s.SERIAL = c.SERIAL";

// The arrays convert to spans of their full length; an unknown value gives an empty list.
std::span<const StoreColumn> columnsOf(StoreTable t) {
  switch (t) {
  case StoreTable::Sessions: return kSessionColumns;
  case StoreTable::SqlArea: return kSqlColumns;
  case StoreTable::OpenCursors: return kCursorColumns;
  }
  return {};
}

const char *fromOf(StoreTable t) {
  switch (t) {
  case StoreTable::Sessions: return kSessionFrom;
  case StoreTable::SqlArea: return kSqlFrom;
  case StoreTable::OpenCursors: return kCursorFrom;
  }
  return "";
}

// printf turns each REAL into text, so in the JSON it appears as a string carrying 17 significant
// digits.
QString jsonQuery(StoreTable t) {
  QStringList parts;
  for (const StoreColumn &c : columnsOf(t))
    parts << QStringLiteral("'%1', %2").arg(QLatin1String(c.name), qstrcmp(c.type, "REAL") == 0 ? QStringLiteral("printf('%.17g', %1)").arg(QLatin1String(c.expr))
                                                                          : QString::fromLatin1(c.expr));
  return QStringLiteral("SELECT json_group_array(json_object(%1))").arg(parts.join(QStringLiteral(", "))) + QLatin1String(fromOf(t));
}

QString rowsQuery(StoreTable t) {
  QStringList parts;
  for (const StoreColumn &c : columnsOf(t)) parts << QString::fromLatin1(c.expr);
  return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QLatin1String(fromOf(t));
}

} // namespace

// Each entry reads "NAME TYPE", e.g. "LOGON_TIME REAL".
QStringList storeColumns(StoreTable t) {
  QStringList out;
  for (const StoreColumn &c : columnsOf(t)) out << QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.type);
  return out;
}

QByteArray SessionStore::json(StoreTable t) {
  sync();
  std::lock_guard lock(mutex_);
  // The queries are built once and indexed by the enum's value, in the order Sessions, SqlArea,
  // OpenCursors. Only the session query has ?1, the current time in ms.
  static const QString queries[] = {jsonQuery(StoreTable::Sessions), jsonQuery(StoreTable::SqlArea), jsonQuery(StoreTable::OpenCursors)};
  const auto r = query(queries[int(t)], t == StoreTable::Sessions ? QVariantList{QDateTime::currentMSecsSinceEpoch()} : QVariantList{});
  // json_group_array returns "[]" itself for no rows; the literal covers an empty result set.
  return r.empty() ? QByteArray("[]") : r[0][0].toByteArray();
}

// Values come row after row, columns per row, in the order of the column table. Text is packed
// into one buffer, each value ending in a NUL, with its offset and byte length kept in at and
// size; BLOBs are stored as text.
std::shared_ptr<const StoreRows> SessionStore::rows(StoreTable t) {
  sync();
  static const QString queries[] = {rowsQuery(StoreTable::Sessions), rowsQuery(StoreTable::SqlArea), rowsQuery(StoreTable::OpenCursors)};
  auto out = std::make_shared<StoreRows>();
  std::lock_guard lock(mutex_);
  const QString &q = queries[int(t)];
  sqlite3_stmt *st = statement(q);
  InUse use{st};
  if (t == StoreTable::Sessions) sqlite3_bind_int64(st, 1, QDateTime::currentMSecsSinceEpoch());
  const int n = sqlite3_column_count(st);
  out->columns = n;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      StoreRows::Value v;
      v.type = sqlite3_column_type(st, i);
      switch (v.type) {
      case SQLITE_INTEGER: v.i = sqlite3_column_int64(st, i); break;
      case SQLITE_FLOAT: v.d = sqlite3_column_double(st, i); break;
      case SQLITE_NULL: break;
      default: {
        v.type = SQLITE_TEXT;
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        v.size = sqlite3_column_bytes(st, i);
        v.at = out->texts.size();
        out->texts.append(t, v.size);
        out->texts.append('\0');
      }
      }
      out->values.push_back(v);
    }
  }
  if (rc != SQLITE_DONE) failed(q);
  return out;
}

void SessionStore::setKillHandler(std::function<void(int)> handler) {
  std::lock_guard l(watchMutex_);
  killHandler_ = std::move(handler);
}

// Wakes every 100 ms, or at once on stop or a kill notice. The handler is copied under watchMutex_
// and called with no lock held, so it may call back into the store. A session stays in the list,
// and is handed to the handler again on each tick, until killed() sets its STATUS to KILLED.
void SessionStore::watch() {
  for (;;) {
    std::function<void(int)> handler;
    {
      std::unique_lock l(watchMutex_);
      watchCv_.wait_for(l, std::chrono::milliseconds(100), [this] { return stop_; });
      if (stop_) return;
      handler = killHandler_;
    }
    flush();
    if (!handler) continue;
    std::vector<int> sids;
    {
      std::lock_guard lock(mutex_);
      try {
        for (const auto &r : query(QStringLiteral("SELECT SID FROM SESS WHERE PID = ? AND PSTART IS ? AND KILLED = 1 AND STATUS <> 'KILLED'"),
                                     {pid_, pstart_}))
          sids.push_back(r[0].toInt());
      } catch (const DbException &) {
      }
    }
    for (int sid : sids) handler(sid);
  }
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes before j goes away.
void jsonResult(sqlite3_context *c, const QByteArray &j) { sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT); }

void fnSqlArea(sqlite3_context *c, int, sqlite3_value **) {
  try {
    // The store comes from the user data given in registerSessionStoreFunctions; a DbException
    // becomes an SQL error carrying its message.
    jsonResult(c, static_cast<SessionStore *>(sqlite3_user_data(c))->sqlJson());
  } catch (const DbException &e) {
    const QByteArray m = e.message().toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
  }
}

void fnOpenCursors(sqlite3_context *c, int, sqlite3_value **) {
  try {
    jsonResult(c, static_cast<SessionStore *>(sqlite3_user_data(c))->cursorsJson());
  } catch (const DbException &e) {
    const QByteArray m = e.message().toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
  }
}

} // namespace

// The store is passed as user data with no destructor, so it must outlive every use of these
// functions on db.
void registerSessionStoreFunctions(sqlite3 *db, SessionStore *store) {
  sqlite3_create_function_v2(db, "ORA_SQL_AREA", 0, SQLITE_UTF8, store, fnSqlArea, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_OPEN_CURSORS", 0, SQLITE_UTF8, store, fnOpenCursors, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
