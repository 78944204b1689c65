#include "db/embedded/SessionStore.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/OraFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QThread>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace quarn::embedded {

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
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray s = f.readAll();
  const int close = s.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = s.mid(close + 2).split(' ');
  // fields after the name start at the state (field 3); the start time is field 22
  return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool processAlive(qint64 pid, const QString &start) {
  if (pid <= 0) return false;
  if (QFile::exists(QStringLiteral("/proc/self/stat"))) {
    const QString now = processStart(pid);
    return !now.isEmpty() && (start.isEmpty() || now == start);
  }
#ifdef Q_OS_UNIX
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
  return true;
#endif
}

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

bool SessionStore::open() {
  const QByteArray p = path_.toUtf8();
  if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK) {
    // Writers hold the file for microseconds; a short wait covers them.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_create_function_v2(db_, "HASHV", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnHashValue, nullptr, nullptr, nullptr);
    try {
      sqlExec(db_, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF"));
      sqlExec(db_, QString::fromLatin1(kSchema));
      return true;
    } catch (const DbException &e) {
      openMessage_ = e.error().message;
    }
  } else {
    openMessage_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
  }
  lastError_ = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_NOMEM;
  sqlite3_close(db_);
  db_ = nullptr;
  return false;
}

SessionStore::SessionStore(const QString &databasePath) : path_(storePath(databasePath)) {
  // The file holds only what live processes keep re-writing: one that is
  // not a database (a crash mid-write, a stray file) is moved aside and
  // started afresh rather than keeping the database itself from opening.
  if (!open() && (lastError_ == SQLITE_NOTADB || lastError_ == SQLITE_CORRUPT)) {
    const QString aside = path_ + QStringLiteral(".broken");
    QFile::remove(aside);
    QFile::rename(path_, aside);
    for (const char *suffix : {"-wal", "-shm"}) QFile::remove(path_ + QLatin1String(suffix));
    if (open()) lastError_ = SQLITE_OK;
  }
  if (!db_) throw DbException(1157, QStringLiteral("cannot identify/lock data file - see %1 (%2)").arg(path_, openMessage_));
  QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  pid_ = QCoreApplication::applicationPid();
  pstart_ = processStart(pid_);
  {
    std::lock_guard l(mutex_);
    // a process of this id and start that left rows behind is this one reborn
    // only in theory; rows of other runs of the same id are gone for good
    sqlRun(db_, QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS NOT ?"), {pid_, pstart_});
    sqlRun(db_, QStringLiteral("DELETE FROM PROCS WHERE PID = ?"), {pid_});
    sqlRun(db_, QStringLiteral("INSERT INTO PROCS(PID, PSTART) VALUES (?, ?)"), {pid_, pstart_});
    dropDeadProcesses();
  }
  watcher_ = std::thread([this] { watch(); });
}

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
      sqlRun(db_, QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
      sqlRun(db_, QStringLiteral("DELETE FROM PROCS WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
    } catch (const DbException &) {
    }
    sqlite3_close(db_);
  }
}

void SessionStore::exec(const char *sql) { sqlExec(db_, QString::fromLatin1(sql)); }

void SessionStore::dropDeadProcesses() {
  const auto procs = sqlRows(db_, QStringLiteral("SELECT PID, PSTART FROM SESS UNION SELECT PID, PSTART FROM PROCS"));
  for (const auto &r : procs) {
    const qint64 pid = r[0].toLongLong();
    const QString start = r[1].toString();
    if (pid == pid_ && start == pstart_) continue;
    if (processAlive(pid, start)) continue;
    sqlRun(db_, QStringLiteral("DELETE FROM CURS WHERE SID IN (SELECT SID FROM SESS WHERE PID = ? AND PSTART IS ?)"), {pid, start});
    sqlRun(db_, QStringLiteral("DELETE FROM SESS WHERE PID = ? AND PSTART IS ?"), {pid, start});
    sqlRun(db_, QStringLiteral("DELETE FROM PROCS WHERE PID = ? AND PSTART IS ?"), {pid, start});
  }
  lastCleanMs_ = QDateTime::currentMSecsSinceEpoch();
}

std::pair<int, int> SessionStore::logon(const Logon &l) {
  std::lock_guard lock(mutex_);
  exec("BEGIN IMMEDIATE");
  try {
    dropDeadProcesses();
    // the lowest free SID, with a serial number one up on its last use
    const int sid = int(sqlScalarInt(db_, QStringLiteral("SELECT MIN(s.SID + 1) FROM (SELECT 9 SID UNION ALL SELECT SID FROM SESS) s "
                                                         "WHERE s.SID + 1 NOT IN (SELECT SID FROM SESS)")));
    sqlRun(db_, QStringLiteral("INSERT INTO SERIALS VALUES (?, ?) ON CONFLICT(SID) DO UPDATE SET SERIAL = SERIAL + 1"),
           {sid, qint64(1000 + (sid * 37) % 9000)});
    const int serial = int(sqlScalarInt(db_, QStringLiteral("SELECT SERIAL FROM SERIALS WHERE SID = %1").arg(sid)));
    sqlRun(db_, QStringLiteral("DELETE FROM CURS WHERE SID = ?"), {sid});
    sqlRun(db_,
           QStringLiteral("INSERT INTO SESS(SID, SERIAL, PID, PSTART, USER_ID, USERNAME, SCHEMANAME, PROGRAM, MACHINE, OSUSER, TERMINAL, PROCESS, "
                          "MODULE, LOGON_TIME, LAST_CALL_MS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {sid, serial, pid_, pstart_, l.userId, l.user, l.schema, l.program, l.machine, l.osUser, l.terminal, l.process,
            l.module.isEmpty() ? QVariant() : QVariant(l.module), l.logonTime, QDateTime::currentMSecsSinceEpoch()});
    const int open = int(sqlScalarInt(db_, QStringLiteral("SELECT COUNT(*) FROM SESS")));
    exec("COMMIT");
    if (open > peakSessions_.load()) peakSessions_.store(open);
    {
      std::lock_guard state(stateMutex_);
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
    for (auto it = cursorUse_.lower_bound({sid, QString()}); it != cursorUse_.end() && it->first.first == sid;) it = cursorUse_.erase(it);
  }
  try {
    sqlRun(db_, QStringLiteral("DELETE FROM CURS WHERE SID = ?"), {sid});
    sqlRun(db_, QStringLiteral("DELETE FROM SESS WHERE SID = ? AND PID = ?"), {sid, pid_});
  } catch (const DbException &) {
    // the next reader drops it with this process at the latest
  }
}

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
    sqlRun(db_, QStringLiteral("UPDATE PROCS SET DIRTY = 1 WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
  } catch (const DbException &) {
  }
}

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
      if (s.sqlId != sqlId) s.prevSqlId = s.sqlId;
      s.sqlId = sqlId;
      s.execStart = t;
      s.command = command;
      SqlWork &w = sqlWork_[sqlId];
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
      cursorUse_[{sid, e.sqlId}] = julianNow(true);
    }
  }
  noteChanged();
}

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

void SessionStore::flush() {
  {
    std::lock_guard state(stateMutex_);
    if (!pending_) return;
  }
  std::lock_guard lock(mutex_);
  flushLocked();
}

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
      if (s.txn && s.txnSeq == 0) {
        sqlRun(db_, QStringLiteral("INSERT INTO SEQ VALUES ('TXN', 1) ON CONFLICT(K) DO UPDATE SET V = V + 1"), {});
        s.txnSeq = sqlScalarInt(db_, QStringLiteral("SELECT V FROM SEQ WHERE K = 'TXN'"));
        given.emplace_back(sid, s.txnSeq);
      }
      sqlRun(db_,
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
      sqlRun(db_,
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
      sqlRun(db_, QStringLiteral("INSERT INTO CURS SELECT SID, SERIAL, ?, ? FROM SESS WHERE SID = ? AND PID = ? "
                                 "ON CONFLICT(SID, SQL_ID) DO UPDATE SET LAST_ACTIVE = excluded.LAST_ACTIVE"),
             {key.second, when, sid, pid_});
      if (sid != lastSid) {
        sqlRun(db_, QStringLiteral("DELETE FROM CURS WHERE SID = ? AND SQL_ID NOT IN (SELECT SQL_ID FROM CURS WHERE SID = ? "
                                   "ORDER BY LAST_ACTIVE DESC LIMIT %1)").arg(kSessionCursors),
               {sid, sid});
        lastSid = sid;
      }
    }
    sqlRun(db_, QStringLiteral("UPDATE PROCS SET DIRTY = 0, GEN = GEN + 1 WHERE PID = ? AND PSTART IS ?"), {pid_, pstart_});
    const int txns = given.empty() ? 0 : int(sqlScalarInt(db_, QStringLiteral("SELECT COUNT(*) FROM SESS WHERE TXN_START IS NOT NULL")));
    exec("COMMIT");
    if (txns > peakTransactions_.load()) peakTransactions_.store(txns);
    std::lock_guard state(stateMutex_);
    for (const auto &[sid, seq] : given) {
      const auto it = live_.find(sid);
      if (it != live_.end() && it->second.txn && it->second.txnSeq == 0) it->second.txnSeq = seq;
    }
  } catch (const DbException &) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SessionStore::sync() {
  flush();
  std::vector<std::pair<QVariantList, qint64>> waitFor; // (pid, start) -> generation seen
  {
    std::lock_guard lock(mutex_);
    try {
      dropDeadProcesses();
      for (const auto &r : sqlRows(db_, QStringLiteral("SELECT PID, PSTART, GEN FROM PROCS WHERE DIRTY = 1 AND NOT (PID = ? AND PSTART IS ?)"),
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
        const auto r = sqlRows(db_, QStringLiteral("SELECT GEN FROM PROCS WHERE PID = ? AND PSTART IS ?"), it->first);
        if (r.empty() || r[0][0].toLongLong() != it->second) it = waitFor.erase(it);
        else ++it;
      }
    } catch (const DbException &) {
      return;
    }
  }
}

SessionStore::KillResult SessionStore::kill(int sid, int serial, int waitMs, const std::function<void()> &marked) {
  {
    std::lock_guard lock(mutex_);
    dropDeadProcesses();
    sqlRun(db_, QStringLiteral("UPDATE SESS SET KILLED = 1 WHERE SID = ? AND SERIAL = ?"), {sid, serial});
    if (sqlite3_changes(db_) == 0) return KillResult::NoSuchSession;
  }
  if (marked) marked();
  watchCv_.notify_all();
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + waitMs;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      const auto r = sqlRows(db_, QStringLiteral("SELECT STATUS FROM SESS WHERE SID = ? AND SERIAL = ?"), {sid, serial});
      if (r.empty() || r[0][0].toString() == QLatin1String("KILLED")) return KillResult::Done;
    }
    if (QDateTime::currentMSecsSinceEpoch() >= until) return KillResult::Pending;
    QThread::msleep(20);
  }
}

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
    sqlRun(db_, QStringLiteral("UPDATE SESS SET STATUS = 'KILLED', KILLED = 1, TXN_START = NULL, TXN_SEQ = NULL, UREC = 0, TXN_TABLES = NULL, "
                               "WAIT_SINCE = NULL WHERE SID = ? AND PID = ?"),
           {sid, pid_});
  } catch (const DbException &) {
  }
}

QByteArray SessionStore::sessionsJson() {
  sync();
  std::lock_guard lock(mutex_);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The holder of the write lock is the session with an open transaction;
  // every session waiting for the lock waits for it.
  const auto r = sqlRows(
      db_, QStringLiteral(
               "WITH h AS (SELECT SID, TXN_SEQ FROM SESS WHERE TXN_START IS NOT NULL AND STATUS <> 'KILLED' ORDER BY TXN_START LIMIT 1) "
               "SELECT json_group_array(json_object('SID', s.SID, 'SERIAL', s.SERIAL, 'PID', s.PID, 'USER_ID', s.USER_ID, 'USERNAME', s.USERNAME, "
               "'SCHEMANAME', s.SCHEMANAME, 'PROGRAM', s.PROGRAM, 'MACHINE', s.MACHINE, 'OSUSER', s.OSUSER, 'TERMINAL', s.TERMINAL, "
               "'PROCESS', s.PROCESS, 'MODULE', s.MODULE, 'ACTION', s.ACTION, 'CLIENT_INFO', s.CLIENT_INFO, 'CLIENT_IDENTIFIER', s.CLIENT_ID, "
               "'LOGON_TIME', printf('%.17g', s.LOGON_TIME), 'STATUS', s.STATUS, 'SQL_ID', CASE WHEN s.STATUS = 'ACTIVE' THEN s.SQL_ID END, "
               "'SQL_HASH_VALUE', CASE WHEN s.STATUS = 'ACTIVE' THEN HASHV(s.SQL_ID) ELSE 0 END, "
               "'PREV_SQL_ID', CASE WHEN s.STATUS = 'ACTIVE' THEN s.PREV_SQL_ID ELSE s.SQL_ID END, "
               "'PREV_HASH_VALUE', HASHV(CASE WHEN s.STATUS = 'ACTIVE' THEN s.PREV_SQL_ID ELSE s.SQL_ID END), "
               "'TXN_SECONDS', CAST((julianday('now', 'localtime') - s.TXN_START) * 86400 AS INTEGER), "
               "'SQL_EXEC_START', CASE WHEN s.STATUS = 'ACTIVE' THEN printf('%.17g', s.SQL_EXEC_START) END, 'LAST_CALL_ET', (?1 - s.LAST_CALL_MS) / 1000, "
               "'COMMAND', CASE WHEN s.STATUS = 'ACTIVE' THEN s.COMMAND ELSE 0 END, 'TXN_START', CASE WHEN s.TXN_START IS NOT NULL THEN printf('%.17g', s.TXN_START) END, 'TXN', s.TXN_START IS NOT NULL, 'TXN_SEQ', s.TXN_SEQ, "
               "'UREC', s.UREC, 'TXN_TABLES', s.TXN_TABLES, 'TXN_LIO', s.TXN_LIO, 'TXN_PIO', s.TXN_PIO, 'TXN_CHANGES', s.TXN_CHANGES, "
               "'WAITING', s.WAIT_SINCE IS NOT NULL AND h.SID IS NOT NULL AND h.SID <> s.SID, "
               "'WAIT_SECONDS', (?1 - s.WAIT_SINCE) / 1000, 'BLOCKER', CASE WHEN s.WAIT_SINCE IS NOT NULL AND h.SID <> s.SID THEN h.SID END, "
               "'BLOCKER_SEQ', CASE WHEN s.WAIT_SINCE IS NOT NULL AND h.SID <> s.SID THEN h.TXN_SEQ END, "
               "'BLOCKS', s.TXN_START IS NOT NULL AND s.SID = h.SID AND EXISTS (SELECT 1 FROM SESS w WHERE w.WAIT_SINCE IS NOT NULL AND w.SID <> s.SID), "
               "'EXECS', s.EXECS, 'PARSES', s.PARSES, 'FETCHES', s.FETCHES, 'CPU_US', s.CPU_US, 'ELAPSED_US', s.ELAPSED_US, "
               "'LIO', s.LIO, 'PIO', s.PIO, 'CHANGES', s.CHANGES, 'MEMORY', s.MEMORY, 'KILLED', s.KILLED)) "
               "FROM SESS s LEFT JOIN h ON 1"),
      {now});
  return r.empty() ? QByteArray("[]") : r[0][0].toByteArray();
}

QByteArray SessionStore::sqlJson() {
  sync();
  std::lock_guard lock(mutex_);
  const auto r = sqlRows(db_, QStringLiteral(
                                  "SELECT json_group_array(json_object('SQL_ID', SQL_ID, 'HASH_VALUE', HASHV(SQL_ID), 'SQL_TEXT', SQL_TEXT, "
                                  "'COMMAND_TYPE', COMMAND_TYPE, "
                                  "'PARSING_USER_ID', PARSING_USER_ID, 'PARSING_SCHEMA', PARSING_SCHEMA, 'MODULE', MODULE, 'ACTION', ACTION, "
                                  "'FIRST_LOAD', printf('%.17g', FIRST_LOAD), 'LAST_LOAD', printf('%.17g', LAST_LOAD), 'LAST_ACTIVE', printf('%.17g', LAST_ACTIVE), 'EXECUTIONS', EXECUTIONS, "
                                  "'PARSE_CALLS', PARSE_CALLS, 'FETCHES', FETCHES, 'ROWS_PROCESSED', ROWS_PROCESSED, 'ELAPSED_US', ELAPSED_US, "
                                  "'CPU_US', CPU_US, 'BUFFER_GETS', BUFFER_GETS, 'DISK_READS', DISK_READS, 'USERS_EXECUTING', USERS_EXECUTING, "
                                  "'OPEN_VERSIONS', (SELECT COUNT(*) FROM CURS c WHERE c.SQL_ID = q.SQL_ID))) FROM SQLS q"));
  return r.empty() ? QByteArray("[]") : r[0][0].toByteArray();
}

QByteArray SessionStore::cursorsJson() {
  sync();
  std::lock_guard lock(mutex_);
  const auto r = sqlRows(db_, QStringLiteral("SELECT json_group_array(json_object('SID', c.SID, 'SQL_ID', c.SQL_ID, 'HASH_VALUE', HASHV(c.SQL_ID), "
                                             "'LAST_ACTIVE', printf('%.17g', c.LAST_ACTIVE), "
                                             "'USER_NAME', s.USERNAME)) FROM CURS c JOIN SESS s ON s.SID = c.SID AND s.SERIAL = c.SERIAL"));
  return r.empty() ? QByteArray("[]") : r[0][0].toByteArray();
}

void SessionStore::setKillHandler(std::function<void(int)> handler) {
  std::lock_guard l(watchMutex_);
  killHandler_ = std::move(handler);
}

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
        for (const auto &r : sqlRows(db_, QStringLiteral("SELECT SID FROM SESS WHERE PID = ? AND PSTART IS ? AND KILLED = 1 AND STATUS <> 'KILLED'"),
                                     {pid_, pstart_}))
          sids.push_back(r[0].toInt());
      } catch (const DbException &) {
      }
    }
    for (int sid : sids) handler(sid);
  }
}

namespace {

void jsonResult(sqlite3_context *c, const QByteArray &j) { sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT); }

void fnSqlArea(sqlite3_context *c, int, sqlite3_value **) {
  try {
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

void registerSessionStoreFunctions(sqlite3 *db, SessionStore *store) {
  sqlite3_create_function_v2(db, "ORA_SQL_AREA", 0, SQLITE_UTF8, store, fnSqlArea, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_OPEN_CURSORS", 0, SQLITE_UTF8, store, fnOpenCursors, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
