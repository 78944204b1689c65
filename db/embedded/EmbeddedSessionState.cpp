// What a session tells the instance about itself: each call's start and end
// with its statement and measured work, its transaction, and the kill of a
// session (ALTER SYSTEM KILL SESSION), which reaches it even while it sits
// idle holding its transaction.

#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/EmbeddedCallScope.h"
#include "db/embedded/EmbeddedCursor.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlId.h"
#include "db/embedded/SqlLexer.h"
#include "db/embedded/SqlParser.h"

#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// The command type of a statement as V$SESSION.COMMAND and AUDIT_ACTIONS
// number it, from its leading words.
int commandTypeOf(const QString &sql) {
  // A statement the lexer rejects gets command type 0 instead of failing the call whose start is
  // being recorded.
  std::vector<Token> toks;
  try {
    toks = tokenize(sql, 6);  // the command is named by its first few words
  } catch (const DbException &) {
    return 0;
  }
  // w(i) gives the i-th token's text only when that token is an identifier. Past the end, or for
  // any other kind of token, it gives an empty string, so the comparisons below need no bounds
  // checks.
  auto w = [&](size_t i) { return i < toks.size() && toks[i].kind == Tok::Ident ? toks[i].text : QString(); };
  const QString a = w(0);
  if (toks.empty()) return 0;
  // A statement that opens with a parenthesis, SELECT or WITH is a query and gets 3.
  if (toks[0].isOp("(") || a == QLatin1String("SELECT") || a == QLatin1String("WITH")) return 3;
  static const struct {
    const char *first, *second;
    int code;
  } table[] = {
      {"INSERT", "", 2},          {"UPDATE", "", 6},          {"DELETE", "", 7},          {"MERGE", "", 189},
      {"LOCK", "", 26},           {"COMMIT", "", 44},         {"ROLLBACK", "", 45},       {"SAVEPOINT", "", 46},
      {"BEGIN", "", 47},          {"DECLARE", "", 47},        {"CALL", "", 170},          {"EXPLAIN", "", 50},
      {"SET", "TRANSACTION", 48}, {"SET", "ROLE", 55},        {"ALTER", "SESSION", 42},   {"ALTER", "SYSTEM", 49},
      {"CREATE", "TABLE", 1},     {"CREATE", "CLUSTER", 4},   {"CREATE", "INDEX", 9},     {"CREATE", "UNIQUE", 9},
      {"CREATE", "SEQUENCE", 13}, {"CREATE", "SYNONYM", 19},  {"CREATE", "PUBLIC", 19},   {"CREATE", "VIEW", 21},
      {"CREATE", "PROCEDURE", 24},{"CREATE", "USER", 51},     {"CREATE", "ROLE", 52},     {"CREATE", "TRIGGER", 59},
      {"CREATE", "FUNCTION", 91}, {"CREATE", "PACKAGE", 94},  {"CREATE", "TYPE", 77},     {"CREATE", "DATABASE", 32},
      {"ALTER", "TABLE", 15},     {"ALTER", "INDEX", 11},     {"ALTER", "USER", 43},      {"ALTER", "SEQUENCE", 14},
      {"ALTER", "VIEW", 88},      {"ALTER", "PROCEDURE", 25}, {"ALTER", "TRIGGER", 60},   {"ALTER", "FUNCTION", 92},
      {"ALTER", "PACKAGE", 95},   {"ALTER", "ROLE", 79},      {"DROP", "TABLE", 12},      {"DROP", "INDEX", 10},
      {"DROP", "SEQUENCE", 16},   {"DROP", "SYNONYM", 20},    {"DROP", "PUBLIC", 20},     {"DROP", "VIEW", 22},
      {"DROP", "PROCEDURE", 68},  {"DROP", "USER", 53},       {"DROP", "ROLE", 54},       {"DROP", "TRIGGER", 61},
      {"DROP", "FUNCTION", 68},   {"DROP", "PACKAGE", 97},    {"DROP", "TYPE", 78},       {"GRANT", "", 17},
      {"REVOKE", "", 18},         {"TRUNCATE", "", 85},       {"RENAME", "", 28},         {"COMMENT", "", 29},
      {"AUDIT", "", 30},          {"NOAUDIT", "", 31},        {"ANALYZE", "", 62},        {"PURGE", "", 198},
      {"FLASHBACK", "", 208},
  };
  // i points at the word that qualifies the verb. For CREATE OR REPLACE it moves past OR REPLACE
  // to index 3, so CREATE OR REPLACE VIEW still matches the CREATE/VIEW row.
  size_t i = 1;
  if (a == QLatin1String("CREATE") && w(1) == QLatin1String("OR") && w(2) == QLatin1String("REPLACE")) i = 3;
  QString b = w(i);
  // Modifiers before the object kind are skipped by reading one word further. TEMPORARY and BITMAP
  // are then mapped to the kind they qualify. CREATE GLOBAL TEMPORARY TABLE ends with b = TABLE
  // and code 1, and CREATE BITMAP INDEX with b = INDEX and code 9.
  if (b == QLatin1String("EDITIONABLE") || b == QLatin1String("NONEDITIONABLE") || b == QLatin1String("GLOBAL")) b = w(i + 1);
  if (b == QLatin1String("TEMPORARY")) b = QStringLiteral("TABLE");
  if (b == QLatin1String("BITMAP")) b = QStringLiteral("INDEX");
  // The first matching row wins, and a row with an empty second word matches on the verb alone.
  // For "ALTER SESSION SET ..." a is ALTER, b is SESSION, and the loop returns 42.
  for (const auto &e : table) {
    if (a != QLatin1String(e.first)) continue;
    if (*e.second && b != QLatin1String(e.second)) continue;
    return e.code;
  }
  // EXEC and EXECUTE count like an anonymous block (47). Any other unmatched first word gives 0.
  return a == QLatin1String("EXEC") || a == QLatin1String("EXECUTE") ? 47 : 0;
}

} // namespace

// Reads the connection's cumulative page-cache hits, misses and writes without resetting them
// (last argument 0). A counter whose status call fails keeps its default, as do all three when
// there is no connection. Callers subtract two of these snapshots.
PageCounters EmbeddedSession::pageCounters() const {
  PageCounters p;
  if (!db_) return p;
  int cur = 0, high = 0;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_HIT, &cur, &high, 0) == SQLITE_OK) p.hits = cur;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_MISS, &cur, &high, 0) == SQLITE_OK) p.misses = cur;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &high, 0) == SQLITE_OK) p.writes = cur;
  return p;
}

// Records the statement and takes the starting snapshots that callEnds subtracts from: parse
// count, wall timer, thread CPU time and page counters. An empty sql gives an empty SQL id and
// command 0.
void EmbeddedSession::callBegins(const QString &sql) {
  callSqlText_ = sql;
  callSqlId_ = sql.isEmpty() ? QString() : sqlIdOf(sql);
  callCommand_ = sql.isEmpty() ? 0 : commandTypeOf(sql);
  callRows_ = 0;
  callParses_ = parses_;
  callTimer_.start();
  callCpuStart_ = threadCpuMicros();
  callPagesStart_ = pageCounters();
  // The sessions snapshot and every store row are reset, so nothing taken during an earlier call
  // carries into this one.
  sessionsSnapshot_.clear();
  for (auto &r : storeRows_) r.reset();
  // Only a session with a nonzero sid reports to the session store.
  if (sid_) database_->sessionStore().callStarted(sid_, callSqlId_, sql, callCommand_, ctx_.userId, ctx_.currentSchema);
}

// A killed session is closed here instead of reporting. Otherwise one CallEnd record is built from
// the differences against callBegins' snapshots, the client attributes and the transaction state.
void EmbeddedSession::callEnds() {
  if (killed_.load()) {
    // the call that noticed the kill ends the session: its work is undone
    close();
    return;
  }
  if (!sid_ || !db_) return;
  SessionStore::CallEnd e;
  e.sqlId = callSqlId_;
  e.sqlText = callSqlText_;
  e.command = callCommand_;
  // A call with no statement counts as zero executions, and one with a statement as exactly one.
  e.work.executions = callSqlId_.isEmpty() ? 0 : 1;
  e.work.parses = parses_ - callParses_;
  e.work.rows = callRows_;
  // Nanoseconds to microseconds: 2,500,000 ns becomes 2500 us.
  e.work.elapsedUs = callTimer_.nsecsElapsed() / 1000;
  e.work.cpuUs = threadCpuMicros() - callCpuStart_;
  const PageCounters now = pageCounters();
  const PageCounters d = now - callPagesStart_;
  // Each page request is a hit or a miss, so 40 hits and 3 misses give 43 logical reads and 3
  // physical reads.
  e.work.logicalReads = d.hits + d.misses;
  e.work.physicalReads = d.misses;
  e.work.blockChanges = d.writes;
  e.pages = now;
  // Statement and schema memory are measured by walking every prepared
  // statement and the whole schema: far more work than a short call itself,
  // so they are taken at most once a second and reused in between.
  if (!memoryTimer_.isValid() || memoryTimer_.elapsed() >= 1000) {
    int cur = 0, high = 0;
    // The sum restarts at zero for each measurement, and a status op that fails adds nothing to
    // it.
    memoryBytes_ = 0;
    for (int op : {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_STMT_USED, SQLITE_DBSTATUS_SCHEMA_USED})
      if (sqlite3_db_status(db_, op, &cur, &high, 0) == SQLITE_OK) memoryBytes_ += cur;
    memoryTimer_.start();
  }
  e.memoryBytes = memoryBytes_;
  e.module = ctx_.module;
  e.action = ctx_.action;
  e.clientInfo = ctx_.clientInfo;
  e.clientId = ctx_.clientIdentifier;
  e.schema = ctx_.currentSchema;
  e.userId = ctx_.userId;
  // The engine transaction held by batch mode is not reported as the session's transaction.
  e.inTransaction = inTxn_ && !batch_;
  if (e.inTransaction) {
    e.undoRecords = txnRows_;
    QStringList tables;
    // Each locked table is written as object id to its highest mode, giving for example
    // {"1042":3,"1077":6}.
    for (const auto &[id, mode] : txnTables_) tables << QStringLiteral("\"%1\":%2").arg(id).arg(mode);
    e.lockedTables = QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}');
    // Measured from the snapshot taken when the transaction began, so the figure spans every call
    // of the transaction.
    e.txnPages = now - txnPagesStart_;
  }
  database_->sessionStore().callEnded(sid_, e);
}

// A null argument leaves that attribute as it was, while an empty non-null string clears it. The
// store always receives the full current set.
void EmbeddedSession::setClientAttributes(const QString &module, const QString &action, const QString &clientInfo,
                                          const QString &clientId) {
  if (!module.isNull()) ctx_.module = module;
  if (!action.isNull()) ctx_.action = action;
  if (!clientInfo.isNull()) ctx_.clientInfo = clientInfo;
  if (!clientId.isNull()) ctx_.clientIdentifier = clientId;
  if (sid_) database_->sessionStore().applicationInfo(sid_, ctx_.module, ctx_.action, ctx_.clientInfo, ctx_.clientIdentifier);
}

// Rows and fetches are added under the statement's SQL id, not under the session, and only when
// both the sid and the SQL id are set.
void EmbeddedSession::cursorFinished(const QString &sqlId, qint64 rows, qint64 fetches) {
  if (sid_ && !sqlId.isEmpty()) database_->sessionStore().rowsFetched(sqlId, rows, fetches);
}

// Runs on another thread. Both flags are set first so that a running call can see them. The rest
// happens only if the call mutex is free, that is, when the session sits idle between calls.
void EmbeddedSession::killFromOutside() {
  killed_.store(true);
  cancel_.store(true);
  std::unique_lock<std::mutex> idle(callMutex_, std::try_to_lock);
  // a running call sees the kill when it ends (or at its next wait)
  if (!idle.owns_lock()) return;
  if (closed_ || !db_) return;
  for (EmbeddedCursor *c : cursors_) c->invalidate();
  if (inTxn_ && !batch_) {
    // The ROLLBACK result is not checked. The session is marked outside its transaction and the
    // transaction-duration temp tables are emptied either way.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTxn_ = false;
    clearTransactionTempTables();
  }
  database_->sessionStore().killed(sid_);
}

void EmbeddedSession::killedCall() {
  // At the start of a call the session is ended here; inside one, the call's
  // end does it (nothing below it may find the connection gone).
  if (callDepth_ == 0) close();
  // Always throws, so nothing after a call to killedCall runs.
  throw DbException(28, QStringLiteral("your session has been killed"));
}

// Only KILL SESSION and DISCONNECT SESSION are handled here. Any other ALTER SYSTEM statement goes
// to executeDdl after just two keywords.
ExecResult EmbeddedSession::executeSystem(const QString &sql) {
  Parser p(sql);
  p.expectKw("ALTER");
  p.expectKw("SYSTEM");
  if (!(p.peekKw("KILL") || p.peekKw("DISCONNECT"))) return executeDdl(sql);
  p.next();
  p.expectKw("SESSION");
  const Token t = p.next();
  if (t.kind != Tok::String) p.fail(26, QStringLiteral("missing or invalid session ID"));
  // '23,4' gives sid 23 and serial 4. A third part is accepted but not read, while '23' alone or a
  // non-numeric part fails with 26.
  const QStringList parts = t.text.split(QLatin1Char(','));
  bool okSid = false, okSerial = false;
  const int sid = parts.value(0).trimmed().toInt(&okSid);
  const int serial = parts.value(1).trimmed().toInt(&okSerial);
  if (parts.size() < 2 || parts.size() > 3 || !okSid || !okSerial) throw DbException(26, QStringLiteral("missing or invalid session ID"), t.pos);
  // The options may appear in any order and number, and none of them changes what happens.
  while (p.acceptKw("IMMEDIATE") || p.acceptKw("POST_TRANSACTION") || p.acceptKw("NOREPLAY") || p.acceptKw("FORCE")) {}
  p.expectEnd();
  // The privilege check comes after the whole statement has parsed, so a malformed statement
  // reports its syntax error first.
  if (!catalog_->privileges().hasSystem(QStringLiteral("ALTER SYSTEM"))) throw DbException(1031, QStringLiteral("insufficient privileges"));
  // Refuses the current session's own sid. Any other sid and serial are passed to killSession
  // unchecked here.
  if (sid == sid_) throw DbException(27, QStringLiteral("cannot kill current session"));
  database_->killSession(sid, serial);
  ExecResult r;
  r.kind = StatementKind::Other;
  return r;
}

} // namespace quarn::embedded
