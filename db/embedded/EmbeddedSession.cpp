// A session of the embedded database: opening and closing it, the class of each
// statement and its execution (queries, DML, DDL, PL/SQL), the translation cache,
// binds, and the dictionary version the session has seen.

#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/WorkloadRepositoryEngine.h"
#include "db/embedded/WorkloadRepository.h"

#include "db/DbError.h"
#include "db/embedded/DdlExecutor.h"
#include "db/embedded/EmbeddedCallScope.h"
#include "db/embedded/EmbeddedCursor.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlId.h"
#include "db/embedded/OraTimeZone.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlParser.h"

#include <QSet>
#include <QThread>
#include <charconv>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// A select item that is a bare bind has the bind's type, as Oracle describes
// it: the value's kind, refined by the type the caller gave within that kind.
// Unknown: a text bind, described as before.
XType bindValueType(const Param &p) {
  const DataType given = p.type;
  XType t;
  switch (p.value.kind()) {
  case Value::Kind::Integer:
  case Value::Kind::Number:
    t = XType::number();
    if (given == DataType::BinaryDouble || given == DataType::BinaryFloat) t.dt = given;
    break;
  case Value::Kind::Double:
    t = XType::number();
    t.dt = given == DataType::Number || given == DataType::BinaryFloat ? given : DataType::BinaryDouble;
    break;
  case Value::Kind::DateTime:
    if (given == DataType::Timestamp || given == DataType::TimestampTZ || given == DataType::TimestampLTZ) {
      t = XType::timestamp();
      t.dt = given;
    } else if (given == DataType::Date || p.value.toDateTime().time().msec() == 0) {
      t = XType::date();
    } else {
      t = XType::timestamp();
    }
    break;
  case Value::Kind::Bytes:
    t = XType::raw(qMax(1, qMax(p.size, int(p.value.toBytes().size()))));
    if (given == DataType::Blob || given == DataType::LongRaw) t.dt = given;
    break;
  case Value::Kind::Text:
    if (given == DataType::Clob || given == DataType::NClob || given == DataType::Char || given == DataType::NChar ||
        given == DataType::NVarchar2 || given == DataType::Long) {
      t = XType::text(qMax(1, qMax(p.size, int(p.value.toString().toUtf8().size()))));
      t.dt = given;
    }
    break;
  case Value::Kind::Null:
    switch (given) {
    case DataType::Number: case DataType::BinaryDouble: case DataType::BinaryFloat: t = XType::number(); t.dt = given; break;
    case DataType::Date: t = XType::date(); break;
    case DataType::Timestamp: case DataType::TimestampTZ: case DataType::TimestampLTZ: t = XType::timestamp(); t.dt = given; break;
    case DataType::Raw: case DataType::Blob: t = XType::raw(qMax(1, p.size)); t.dt = given; break;
    case DataType::Clob: case DataType::NClob: t = XType::text(0); t.dt = given; break;
    default: break;
    }
    break;
  }
  if (t.dt == DataType::Blob || t.dt == DataType::Clob || t.dt == DataType::NClob) t.size = 4000;
  return t;
}

enum class StmtClass { Query, Dml, Ddl, Transaction, Session, System, PlSql, Lock, Explain, Unsupported, Invalid };

StmtClass classify(const QString &sql, QString *what) {
  Q_UNUSED(what)
  std::vector<Token> toks;
  try {
    toks = tokenize(sql, 6); // the class shows in the first few words
  } catch (const DbException &) {
    return StmtClass::Query; // the parser reports the literal error with its offset
  }
  auto w = [&](size_t i) { return i < toks.size() && toks[i].kind == Tok::Ident ? toks[i].text : QString(); };
  const QString a = w(0);
  if (toks.empty() || toks[0].kind == Tok::End) return StmtClass::Invalid;
  if (toks[0].isOp("(")) return StmtClass::Query;
  if (a == QLatin1String("SELECT") || a == QLatin1String("WITH")) return StmtClass::Query;
  if (a == QLatin1String("INSERT") || a == QLatin1String("UPDATE") || a == QLatin1String("DELETE") || a == QLatin1String("MERGE"))
    return StmtClass::Dml;
  if (a == QLatin1String("COMMIT") || a == QLatin1String("ROLLBACK") || a == QLatin1String("SAVEPOINT")) return StmtClass::Transaction;
  if (a == QLatin1String("SET") && w(1) == QLatin1String("TRANSACTION")) return StmtClass::Transaction;
  if (a == QLatin1String("SET") && w(1) == QLatin1String("ROLE")) return StmtClass::Session;
  if (a == QLatin1String("ALTER") && w(1) == QLatin1String("SESSION")) return StmtClass::Session;
  if (a == QLatin1String("ALTER") && w(1) == QLatin1String("SYSTEM")) return StmtClass::System;
  if (a == QLatin1String("BEGIN") || a == QLatin1String("DECLARE") || a == QLatin1String("CALL") || a == QLatin1String("EXEC") ||
      a == QLatin1String("EXECUTE"))
    return StmtClass::PlSql;
  if (a == QLatin1String("LOCK")) return StmtClass::Lock;
  if (a == QLatin1String("CREATE") || a == QLatin1String("ALTER") || a == QLatin1String("DROP")) {
    size_t i = 1;
    if (w(i) == QLatin1String("OR") && w(i + 1) == QLatin1String("REPLACE")) i += 2;
    if (w(i) == QLatin1String("EDITIONABLE") || w(i) == QLatin1String("NONEDITIONABLE") || w(i) == QLatin1String("EDITIONING")) ++i;
    const QString k = w(i);
    if (a == QLatin1String("CREATE") &&
        (k == QLatin1String("PROCEDURE") || k == QLatin1String("FUNCTION") || k == QLatin1String("PACKAGE") ||
         k == QLatin1String("TRIGGER") || k == QLatin1String("TYPE") || k == QLatin1String("JAVA")))
      return StmtClass::PlSql;
    if (a != QLatin1String("DROP") &&
        (k == QLatin1String("PROCEDURE") || k == QLatin1String("FUNCTION") || k == QLatin1String("PACKAGE") ||
         k == QLatin1String("TRIGGER") || k == QLatin1String("TYPE")) && a == QLatin1String("ALTER"))
      return StmtClass::PlSql;
    return StmtClass::Ddl;
  }
  if (a == QLatin1String("TRUNCATE") || a == QLatin1String("RENAME") || a == QLatin1String("COMMENT") || a == QLatin1String("GRANT") ||
      a == QLatin1String("REVOKE") || a == QLatin1String("ANALYZE") || a == QLatin1String("PURGE") || a == QLatin1String("AUDIT") ||
      a == QLatin1String("NOAUDIT") || a == QLatin1String("FLASHBACK"))
    return StmtClass::Ddl;
  if (a == QLatin1String("EXPLAIN")) return StmtClass::Explain;
  return StmtClass::Invalid;
}

// A number text of an optional minus, up to 15 digits and an optional
// fraction, bound in the form OraNumber would give it (an integral value as
// INTEGER, else the REAL it reads as exactly); false for any other text.
bool bindPlainNumber(sqlite3_stmt *st, int pos, const QString &s, int *rc) {
  const qsizetype n = s.size();
  if (n == 0 || n > 24) return false;
  char buf[32];
  int b = 0, digits = 0, point = -1;
  bool fraction = false; // a non-zero digit after the point
  qsizetype i = 0;
  if (s.at(0) == QLatin1Char('-')) {
    buf[b++] = '-';
    ++i;
  }
  const int first = b;
  for (; i < n; ++i) {
    const char16_t c = s.at(i).unicode();
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      if (point >= 0 && c != '0') fraction = true;
      buf[b++] = char(c);
    } else if (c == '.' && point < 0) {
      point = b;
      buf[b++] = '.';
    } else {
      return false;
    }
  }
  if (digits == 0 || point == first || (point >= 0 && point == b - 1)) return false;
  if (!fraction) {
    qint64 v = 0;
    for (int k = first; k < (point < 0 ? b : point); ++k) v = v * 10 + (buf[k] - '0');
    *rc = sqlite3_bind_int64(st, pos, first ? -v : v);
    return true;
  }
  double d = 0;
  const auto r = std::from_chars(buf, buf + b, d);
  if (r.ec != std::errc() || r.ptr != buf + b) return false;
  *rc = sqlite3_bind_double(st, pos, d);
  return true;
}

int progressHandler(void *p) { return static_cast<EmbeddedSession *>(p)->cancelRequested() ? 1 : 0; }

int busyHandler(void *p, int count) { return static_cast<EmbeddedSession *>(p)->busyWait(count) ? 1 : 0; }

} // namespace

EmbeddedSession::CallScope::CallScope(EmbeddedSession *x, const QString &sql) : s(x), measured(x->database_->metrics(), x->db_, EngineMetrics::CallKind::Statement) {
  if (s->callDepth_ == 0) {
    if (s->killed_.load()) s->killedCall();
    s->callMutex_.lock();
    if (s->killed_.load()) {
      s->callMutex_.unlock();
      s->killedCall();
    }
  }
  ++s->callDepth_;
  s->running_.fetch_add(1);
  previousZone = setThreadSessionZone(&s->ctx_.timeZone);
  if (s->callDepth_ == 1) s->callBegins(sql);
}

EmbeddedSession::CallScope::~CallScope() {
  setThreadSessionZone(previousZone);
  s->running_.fetch_sub(1);
  if (s->callDepth_ == 1) {
    s->callEnds();
    s->cancel_.store(false);
  }
  if (--s->callDepth_ == 0) s->callMutex_.unlock();
}

// ---------------------------------------------------------------- session

EmbeddedSession::EmbeddedSession(std::shared_ptr<EmbeddedDatabase> db, const QString &user, ConnectMode mode, const ClientInfo &client)
    : database_(std::move(db)), user_(user) {
  const QByteArray path = database_->path().toUtf8();
  const int rc = sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw DbException(1157, QStringLiteral("cannot identify/lock data file - see %1 (%2)").arg(database_->path(), msg));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, busyHandler, this);
  sqlite3_progress_handler(db_, 1000, progressHandler, this);
  catalog_ = std::make_unique<Catalog>(db_);
  try {
    sqlExec(db_, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA case_sensitive_like=ON; "
                                "PRAGMA recursive_triggers=ON; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-16000; PRAGMA trusted_schema=ON"));
  } catch (const DbException &e) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
  ctx_.user = user;
  ctx_.currentSchema = user;
  ctx_.sessionMode = mode == ConnectMode::SysDBA ? QStringLiteral("SYSDBA") : mode == ConnectMode::SysOper ? QStringLiteral("SYSOPER") : QString();
  ctx_.program = client.program;
  ctx_.machine = client.machine;
  ctx_.osUser = client.osUser;
  ctx_.terminal = client.terminal;
  ctx_.nextval = [this](const QString &o, const QString &n) { return nextval(o, n); };
  // One snapshot of the instance's sessions serves every view a statement
  // reads (a join of V$SESSION, V$PROCESS, V$LOCK ... sees one state); a new
  // call, or a while, takes a new one.
  ctx_.sessionsJson = [this]() {
    if (sessionsSnapshot_.isEmpty() || !snapshotAge_.isValid() || snapshotAge_.elapsed() > 200) {
      sessionsSnapshot_ = database_->sessionStore().sessionsJson();
      snapshotAge_.start();
    }
    return sessionsSnapshot_;
  };
  ctx_.parametersJson = [this]() { return parametersJson(); };
  ctx_.filePath = [this]() { return database_->path(); };
  ctx_.peakSessions = [this]() { return database_->peakSessions(); };
  ctx_.peakTransactions = [this]() { return database_->peakTransactions(); };
  registerOraFunctions(db_, &ctx_);
  registerTimeZoneFunctions(db_);
  registerSessionStoreFunctions(db_, &database_->sessionStore());
  registerSessionStoreTables(db_, [this](StoreTable t) {
    const int i = int(t);
    if (!storeRows_[i] || !storeRowsAge_[i].isValid() || storeRowsAge_[i].elapsed() > 200) {
      storeRows_[i] = database_->sessionStore().rows(t);
      storeRowsAge_[i].start();
    }
    return storeRows_[i];
  });
  registerPlanFunctions();
  registerWorkloadFunctions(db_, this);
  EngineMetrics::registerTables(db_, &database_->metrics());
  registerEngineWorkFunction(db_, &database_->metrics());
  auto rows = sqlRows(db_, QStringLiteral("SELECT USER_ID, IS_DBA FROM \"Q$USERS\" WHERE USERNAME=?"), {user});
  if (rows.empty()) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  }
  ctx_.userId = rows[0][0].toLongLong();
  isDba_ = rows[0][1].toInt() != 0 || mode == ConnectMode::SysDBA;
  catalog_->privileges().setUser(user, isDba_);
  if (!catalog_->privileges().hasSystem(QStringLiteral("CREATE SESSION"))) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbException(1045, QStringLiteral("user %1 lacks CREATE SESSION privilege; logon denied").arg(user));
  }
  SessionStore::Logon logon;
  logon.user = user;
  logon.userId = ctx_.userId;
  logon.schema = user;
  logon.program = client.program;
  logon.machine = client.machine;
  logon.osUser = client.osUser;
  logon.terminal = client.terminal;
  logon.process = client.process;
  logon.module = client.module.isEmpty() ? client.program : client.module;
  logon.logonTime = julianNow(false);
  ctx_.module = logon.module;
  std::tie(sid_, serial_) = database_->sessionStore().logon(logon);
  database_->attachSession(sid_, this);
  ctx_.sid = sid_;
  ctx_.audsid = sid_ * 1000 + 7;
  if (auto h = plsqlHandler()) h->sessionOpened(*this);
}

EmbeddedSession::~EmbeddedSession() { close(); }

void EmbeddedSession::close() {
  if (closed_) return;
  // a kill arriving now finds the session gone rather than half closed
  if (sid_) database_->detachSession(sid_);
  std::unique_lock<std::mutex> idle(callMutex_, std::defer_lock);
  if (callDepth_ == 0) idle.lock();
  closed_ = true;
  for (EmbeddedCursor *c : cursors_) c->invalidate();
  cursors_.clear();
  if (db_) {
    if (inTxn_ && !batch_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(versionStmt_);
    versionStmt_ = nullptr;
    planCache_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  if (sid_) database_->sessionStore().logoff(sid_);
  sid_ = 0;
  inTxn_ = false;
}

QString EmbeddedSession::serverVersion() const {
  return QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
}

void EmbeddedSession::ping() {
  if (closed_ || !db_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  CallScope call(this, QString());
  sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$META\""));
}

void EmbeddedSession::cancel() {
  if (running_.load() > 0) cancel_.store(true);
}

bool EmbeddedSession::busyWait(int count) {
  if (count == 0) {
    busyTimer_.start();
    database_->metrics().add(Stat::EnqueueWaits, 1);
    if (sid_ && running_.load() > 0) database_->sessionStore().waiting(sid_, true);
  }
  if (cancel_.load() || killed_.load()) return false;
  const int limit = waitOverrideMs_ >= 0 ? waitOverrideMs_ : database_->busyTimeoutMs();
  if (limit >= 0 && busyTimer_.elapsed() >= limit) return false;
  QElapsedTimer slept;
  slept.start();
  QThread::msleep(count < 10 ? 2 : 10);
  EngineMetrics::noteWait(slept.nsecsElapsed() / 1000);
  return true;
}

void EmbeddedSession::cursorClosed(EmbeddedCursor *c) { cursors_.remove(c); }

void EmbeddedSession::countExecution() {
  EngineMetrics &m = database_->metrics();
  m.add(Stat::ExecuteCount, 1);
  m.add(Stat::ParseTotal, 1);
}

void EmbeddedSession::invalidateCursors() {
  for (EmbeddedCursor *c : cursors_) c->invalidate();
}

void EmbeddedSession::runSql(const QString &sql) {
  const QByteArray u = sql.toUtf8();
  char *err = nullptr;
  const int rc = sqlite3_exec(db_, u.constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    sqlite3_free(err);
    throw mapError(rc, sql, StatementKind::Other);
  }
}

void EmbeddedSession::checkDictionary() {
  if (!versionStmt_) {
    sqlite3_prepare_v2(db_, "SELECT V FROM \"Q$META\" WHERE K='DICTVER'", -1, &versionStmt_, nullptr);
  }
  qint64 v = -1;
  if (versionStmt_) {
    if (sqlite3_step(versionStmt_) == SQLITE_ROW) v = sqlite3_column_int64(versionStmt_, 0);
    sqlite3_reset(versionStmt_);
  }
  if (v != catalog_->cachedVersion()) {
    catalog_->invalidate();
    database_->metrics().statementsDropped(cache_.keys(), true);
    cache_.clear();
    catalog_->setCachedVersion(v);
    syncTempTables();
  }
}

void EmbeddedSession::dictionaryChanged() {
  sqlRun(db_, QStringLiteral("UPDATE \"Q$META\" SET V = V + 1 WHERE K = 'DICTVER'"), {});
  catalog_->invalidate();
  database_->metrics().statementsDropped(cache_.keys(), true);
  cache_.clear();
  catalog_->setCachedVersion(-2);
}

QString EmbeddedSession::resolveLink(const QString &link, int pos) {
  // A link resolves to a schema of this database when it points back here.
  auto rows = sqlRows(db_, QStringLiteral("SELECT USERNAME, HOST FROM \"Q$DB_LINKS\" WHERE DB_LINK IN (?, ?) AND OWNER IN (?, 'PUBLIC') "
                                          "ORDER BY CASE WHEN OWNER = 'PUBLIC' THEN 1 ELSE 0 END"),
                      {link, link.contains(QLatin1Char('.')) ? link : link + QStringLiteral(".QUARN"), user_});
  if (rows.empty()) throw DbException(2019, QStringLiteral("connection description for remote database not found"), pos);
  const QString host = rows[0][1].toString().trimmed();
  const QString target = rows[0][0].toString();
  if (!(host.isEmpty() || host.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0 ||
        host.compare(QLatin1String("loopback"), Qt::CaseInsensitive) == 0 || host == database_->path() ||
        host.compare(QStringLiteral("embedded:") + database_->path(), Qt::CaseInsensitive) == 0))
    throw DbException(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"), pos);
  return target.isEmpty() ? user_ : target;
}

std::shared_ptr<const Translation> EmbeddedSession::translate(const QString &sql) {
  EngineMetrics &m = database_->metrics();
  // each use of a statement looks it up in the cache and runs it from there
  m.addLibrary(LibraryField::Gets, 1);
  m.addLibrary(LibraryField::Pins, 1);
  auto it = cache_.constFind(sql);
  if (it != cache_.constEnd()) {
    m.addLibrary(LibraryField::GetHits, 1);
    return *it;
  }
  m.statementLoaded(sql);
  m.add(Stat::ParseHard, 1);
  ++parses_;
  Parser p(sql);
  Translator tr(*catalog_, ctx_.currentSchema, sql, [this](const QString &l, int pos) { return resolveLink(l, pos); });
  Translation t;
  const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
  if (kw == QLatin1String("INSERT")) { auto s = p.parseInsert(); t = tr.translateInsert(*s); }
  else if (kw == QLatin1String("UPDATE")) { auto s = p.parseUpdate(); t = tr.translateUpdate(*s); }
  else if (kw == QLatin1String("DELETE")) { auto s = p.parseDelete(); t = tr.translateDelete(*s); }
  else if (kw == QLatin1String("MERGE")) { auto s = p.parseMerge(); t = tr.translateMerge(*s); }
  else { auto q = p.parseQueryStatement(); t = tr.translateQuery(*q); }
  t.relations = tr.relationOrigins();
  auto sp = std::make_shared<const Translation>(std::move(t));
  if (cache_.size() > 500) {
    m.statementsDropped(cache_.keys(), false);
    cache_.clear();
  }
  cache_.insert(sql, sp);
  return sp;
}

sqlite3_stmt *EmbeddedSession::prepare(const QString &sql) {
  sqlite3_stmt *st = nullptr;
  const QByteArray u = sql.toUtf8();
  const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), 0, &st, nullptr);
  if (rc != SQLITE_OK) throw mapError(rc, sql, StatementKind::Other);
  return st;
}

void EmbeddedSession::bindParams(sqlite3_stmt *st, const Translation &t, QList<Param> &params, std::vector<int> *slotParams,
                                 const std::vector<int> *known, std::vector<QByteArray> *keepText,
                                 const QList<Value> *rowValues) {
  static const Value missing;
  if (keepText) keepText->clear();
  if (slotParams) slotParams->assign(size_t(t.binds.size()), -1);
  // by name first, then unnamed parameters in order
  std::vector<bool> used(known ? 0 : size_t(params.size()), false);
  int nextPositional = 0;
  for (int i = 0; i < t.binds.size(); ++i) {
    const QString &name = t.binds[i];
    int found = -1;
    if (known) {
      found = i < int(known->size()) ? (*known)[size_t(i)] : -1;
      if (found < 0 || found >= params.size()) {
        sqlite3_bind_null(st, i + 1); // a RETURNING target
        continue;
      }
    }
    for (int k = 0; !known && k < params.size(); ++k) {
      QString pn = params[k].name;
      if (pn.startsWith(QLatin1Char(':'))) pn.remove(0, 1);
      if (!pn.isEmpty() && pn.compare(name, Qt::CaseInsensitive) == 0) { found = k; break; }
    }
    if (found < 0 && !known) {
      while (nextPositional < params.size() && (!params[nextPositional].name.isEmpty() || used[size_t(nextPositional)])) ++nextPositional;
      if (nextPositional < params.size()) found = nextPositional++;
    }
    if (found < 0) {
      bool isOut = t.returningInto.contains(name);
      if (isOut) { sqlite3_bind_null(st, i + 1); continue; }
      throw DbException(1008, QStringLiteral("not all variables bound"));
    }
    if (!known) used[size_t(found)] = true;
    if (slotParams) (*slotParams)[size_t(i)] = found;
    const Param &p = params[found];
    const Value &v = !rowValues ? p.value : found < rowValues->size() ? (*rowValues)[found] : missing;
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(st, i + 1); break;
    case Value::Kind::Integer: rc = sqlite3_bind_int64(st, i + 1, v.toInt()); break;
    case Value::Kind::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
    case Value::Kind::Number: {
      // each value in its one exact form: INTEGER, REAL or exact number BLOB;
      // a plain decimal of up to 15 digits is read directly
      if (bindPlainNumber(st, i + 1, v.toString(), &rc)) break;
      std::optional<OraNumber> n = OraNumber::parse(v.toString());
      if (!n) { rc = sqlite3_bind_null(st, i + 1); throw DbException(1722, QStringLiteral("invalid number")); }
      if (!n->toOracle()) { rc = sqlite3_bind_null(st, i + 1); throw DbException(1426, QStringLiteral("numeric overflow")); }
      qint64 iv = 0;
      double dv = 0;
      if (n->toInt64(&iv)) rc = sqlite3_bind_int64(st, i + 1, iv);
      else if (n->toExactDouble(&dv)) rc = sqlite3_bind_double(st, i + 1, dv);
      else {
        const QByteArray b = exactNumberBlob(*n);
        rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      }
      break;
    }
    case Value::Kind::Text: {
      const QString s = v.toString();
      if (s.isEmpty()) { rc = sqlite3_bind_null(st, i + 1); break; }
      if (p.type == DataType::Date || p.type == DataType::Timestamp) {
        // typed as a date: let the implicit conversion read it
      }
      if (keepText) {
        keepText->push_back(s.toUtf8());
        const QByteArray &u = keepText->back();
        rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_STATIC);
        break;
      }
      const QByteArray u = s.toUtf8();
      rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::DateTime: {
      // a value that carries its zone binds as zoned text, so that a WITH TIME
      // ZONE column keeps the offset; date contexts read its wall time
      const QDateTime dt = v.toDateTime();
      if (p.type == DataType::TimestampTZ || dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::TimeZone) {
        const QByteArray u = tzCanonical(dt).toUtf8();
        rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_double(st, i + 1, julianFromDateTime(dt));
      }
      break;
    }
    case Value::Kind::Bytes: {
      const QByteArray b = v.toBytes();
      rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
    }
    if (rc != SQLITE_OK) throw mapError(rc, QString(), StatementKind::Other);
  }
}

ExecResult EmbeddedSession::execute(const QString &sqlIn, QList<Param> &params) {
  if (closed_ || !db_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  CallScope call(this, sqlIn);
  countExecution();
  if (callDepth_ == 1 && !params.isEmpty()) captureBinds(callSqlId_, params);
  QString sql = sqlIn;
  // a trailing "/" line from a script is not part of the statement
  {
    QString t = sql.trimmed();
    if (t.endsWith(QLatin1Char('/')) && (t.size() == 1 || t.at(t.size() - 2) == QLatin1Char('\n') || t.at(t.size() - 2) == QLatin1Char('\r'))) {
      t.chop(1);
      sql = t;
    }
  }
  ExecResult r;
  try {
    checkDictionary();
    QString what;
    const StmtClass c = classify(sql, &what);
    switch (c) {
    case StmtClass::Query: r = executeQuery(sql, params); break;
    case StmtClass::Dml: r = executeDml(sql, params); break;
    case StmtClass::Ddl: r = executeDdl(sql); break;
    case StmtClass::Transaction: r = executeTransaction(sql); break;
    case StmtClass::Session: r = executeSession(sql); break;
    case StmtClass::System: r = executeSystem(sql); break;
    case StmtClass::PlSql: r = executePlsql(sql, params); break;
    case StmtClass::Lock: r = executeLockTable(sql); break;
    case StmtClass::Explain: r = executeExplain(sql); break;
    case StmtClass::Unsupported: throw DbException(3001, QStringLiteral("unimplemented feature: %1").arg(what), 0);
    case StmtClass::Invalid: throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
    }
  } catch (const DbException &) {
    // a kill that arrived during the call ends it whatever it was doing
    if (killed_.load()) killedCall();
    throw;
  }
  if (killed_.load()) killedCall();
  if (r.kind != StatementKind::Query) callRows_ += r.rowsAffected;
  return r;
}

// Array DML: a single-statement INSERT/UPDATE/DELETE is translated and
// prepared once and stepped per row; each row is still its own statement
// (SQLite undoes a failing step alone; with triggers the hooks put each row
// in its own savepoint), so a failing row is undone alone and the rows
// before it stay in the open transaction. Anything else (several
// statements, RETURNING, autocommit: a commit per row) goes row by row
// through execute().
BatchResult EmbeddedSession::executeBatch(const QString &sqlIn, const QList<Param> &shape, const QList<QList<Value>> &rows,
                                          bool continueOnError) {
  if (closed_ || !db_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  if (rows.isEmpty()) return {};
  std::shared_ptr<const Translation> t;
  {
    CallScope call(this, sqlIn);
    checkDictionary();
    QString what;
    if (classify(sqlIn, &what) == StmtClass::Dml) t = translate(sqlIn);
  }
  if (!t || t->sql.size() != 1 || !t->returningInto.isEmpty() || autoCommit_)
    return DriverConnection::executeBatch(sqlIn, shape, rows, continueOnError);
  CallScope call(this, sqlIn);
  countExecution();
  BatchResult result;
  const bool started = !inTxn_ && !batch_;
  ensureWriteTransaction();
  sqlite3_stmt *st = prepare(t->sql.first());
  struct Fin {
    sqlite3_stmt *st;
    EngineMetrics &m;
    ~Fin() {
      m.statementDone(st);
      sqlite3_finalize(st);
    }
  } fin{st, database_->metrics()};
  const auto plsql = plsqlHandler();
  QList<Param> params = shape;
  // the rows share their names: matched to the statement's slots once
  std::vector<int> slotOf;
  bool matched = false;
  // every row binds each of the statement's slots, so the old values need no
  // clearing unless the statement has slots the translation does not name
  const bool clearSlots = sqlite3_bind_parameter_count(st) > int(t->binds.size());
  // the text of the row being stepped; rebound (and so released) by the next row
  std::vector<QByteArray> keepText;
  keepText.reserve(size_t(shape.size()));
  for (int r = 0; r < rows.size(); ++r) {
    const QList<Value> &row = rows[r];
    int trg = -1;
    try {
      if (plsql) trg = plsql->beforeDml(*this, sqlIn, t->targetObjectId);
      sqlite3_reset(st);
      if (clearSlots) sqlite3_clear_bindings(st);
      if (matched) {
        bindParams(st, *t, params, nullptr, &slotOf, &keepText, &row);
      } else {
        bindParams(st, *t, params, &slotOf, nullptr, &keepText, &row);
        matched = true;
      }
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
      if (rc != SQLITE_DONE) throw mapError(rc, t->sql.first(), StatementKind::Dml, t->sql.first().startsWith(QLatin1String("UPDATE")));
      qint64 n = sqlite3_changes(db_);
      if (plsql) n += plsql->afterDml(*this, std::exchange(trg, -1), true);
      result.rowsAffected += n;
      database_->metrics().add(Stat::RowsModified, n);
    } catch (const DbException &e) {
      if (plsql && trg >= 0) plsql->afterDml(*this, trg, false);
      sqlite3_reset(st);
      // A cancel ends the whole batch: the request stays set for the rest
      // of this call, so going on would only fail every later row.
      if (!continueOnError || e.code() == 1013 || cancel_.load()) {
        if (started && inTxn_ && r == 0) {
          sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
          inTxn_ = false;
        }
        if (inTxn_ && result.rowsAffected) noteTableChange(t->targetObjectId, result.rowsAffected);
        throw BatchException(r, result.rowsAffected, e.error());
      }
      result.errors << BatchError{r, e.error()};
    }
  }
  noteTableChange(t->targetObjectId, result.rowsAffected);
  callRows_ += result.rowsAffected;
  return result;
}

ExecResult EmbeddedSession::executeSql(const QString &sql, QList<Param> &params) {
  database_->metrics().add(Stat::RecursiveCalls, 1);
  countExecution();
  QString what;
  const StmtClass c = classify(sql, &what);
  checkDictionary();
  switch (c) {
  case StmtClass::Query: return executeQuery(sql, params);
  case StmtClass::Dml: return executeDml(sql, params);
  case StmtClass::Ddl: return executeDdl(sql);
  case StmtClass::Transaction: return executeTransaction(sql);
  case StmtClass::Session: return executeSession(sql);
  case StmtClass::System: return executeSystem(sql);
  case StmtClass::Lock: return executeLockTable(sql);
  case StmtClass::Explain: return executeExplain(sql);
  default: break;
  }
  throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
}

ExecResult EmbeddedSession::executeQuery(const QString &sql, QList<Param> &params) {
  auto t = translate(sql);
  bool startedTxn = false;
  if (t->forUpdate) {
    int wait = -1;
    if (t->forUpdateWait == QLatin1String("NOWAIT")) wait = 0;
    else if (!t->forUpdateWait.isEmpty() && t->forUpdateWait != QLatin1String("SKIP LOCKED")) wait = t->forUpdateWait.toInt() * 1000;
    ensureWriteTransaction(wait);
  }
  if (t->usesNextval && !inTxn_ && !batch_) {
    ensureWriteTransaction();
    startedTxn = true;
  }
  sqlite3_stmt *st = prepare(t->sql.value(0));
  QList<Column> cols;
  std::vector<FetchKind> kinds;
  for (const auto &c : t->columns) {
    cols << columnOf(c.name, c.type, c.nullable);
    kinds.push_back(fetchKindOf(c.type));
  }
  auto cur = std::make_unique<EmbeddedCursor>(this, st, cols, kinds);
  cur->setSqlId(callDepth_ == 1 ? callSqlId_ : QString());
  cursors_.insert(cur.get());
  database_->metrics().add(Stat::OpenedCursors, 1);
  try {
    std::vector<int> slotParams;
    bindParams(st, *t, params, &slotParams);
    for (size_t i = 0; i < t->columns.size(); ++i) {
      const OutColumn &c = t->columns[i];
      const int slot = c.type.bindSlot;
      if (c.type.known() || slot < 1 || slot > int(slotParams.size()) || slotParams[size_t(slot - 1)] < 0) continue;
      const XType bt = bindValueType(params[slotParams[size_t(slot - 1)]]);
      if (bt.known()) cur->setColumn(int(i), columnOf(c.name, bt, c.nullable), fetchKindOf(bt));
    }
    cur->prime();
    if (t->usesNextval) cur->materialize();
  } catch (...) {
    if (startedTxn) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      inTxn_ = false;
    }
    throw;
  }
  if (startedTxn) {
    // sequence numbers are handed out for good, as Oracle does
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    inTxn_ = false;
  }
  ExecResult r;
  r.kind = StatementKind::Query;
  r.cursor = std::move(cur);
  return r;
}

// INSERT ALL / INSERT FIRST as the single-table INSERT ... SELECT statements
// it amounts to, in order: each INTO clause reads the subquery, filtered by
// its WHEN condition and, for INSERT FIRST and ELSE, by no earlier condition
// holding. Empty when sql is not a multi-table insert.
QStringList multiTableInserts(const QString &sql, MultiTableInsert *shape) {
  Parser p(sql);
  if (!p.peekKw("INSERT") || !(p.peekKw("ALL", 1) || p.peekKw("FIRST", 1))) return {};
  p.expectKw("INSERT");
  const bool first = p.acceptKw("FIRST");
  if (!first) p.expectKw("ALL");
  struct Into {
    QString table, cols, values, name;
    TableRef ref;
  };
  struct Branch {
    QString cond;
    bool isElse = false;
    std::vector<Into> intos;
  };
  std::vector<Branch> branches;
  auto intoClauses = [&](Branch &b) {
    do {
      p.expectKw("INTO");
      Into in;
      const int t0 = p.pos();
      const TableRef tr = p.parseTableRef();
      in.ref = tr;
      in.name = tr.name.value(tr.name.size() - 1);
      if ((p.peek().kind == Tok::Ident || p.peek().kind == Tok::QuotedIdent) && !p.peekKw("VALUES") && !p.peekKw("INTO") && !p.peekKw("WHEN") &&
          !p.peekKw("ELSE") && !p.peekKw("SELECT") && !p.peekKw("WITH"))
        p.next(); // alias
      in.table = p.textBetween(t0, p.lastEnd());
      if (p.peek().isOp("(") && !(p.peekKw("SELECT", 1) || p.peekKw("WITH", 1))) {
        const int c0 = p.pos();
        p.next();
        do p.parseDottedName();
        while (p.acceptOp(","));
        p.expectOp(")");
        in.cols = p.textBetween(c0, p.lastEnd());
      }
      if (p.acceptKw("VALUES")) {
        p.expectOp("(");
        const int v0 = p.pos();
        do p.parseExpr();
        while (p.acceptOp(","));
        in.values = p.textBetween(v0, p.lastEnd());
        p.expectOp(")");
      }
      b.intos.push_back(in);
    } while (p.peekKw("INTO"));
  };
  if (!p.peekKw("WHEN")) {
    if (first) p.expectKw("WHEN");
    Branch b;
    intoClauses(b);
    branches.push_back(std::move(b));
  } else {
    while (p.acceptKw("WHEN")) {
      Branch b;
      const int c0 = p.pos();
      p.parseExpr();
      b.cond = p.textBetween(c0, p.lastEnd());
      p.expectKw("THEN");
      intoClauses(b);
      branches.push_back(std::move(b));
    }
    if (p.acceptKw("ELSE")) {
      Branch b;
      b.isElse = true;
      intoClauses(b);
      branches.push_back(std::move(b));
    }
  }
  if (!(p.peekKw("SELECT") || p.peekKw("WITH") || p.peek().isOp("("))) p.fail(928, QStringLiteral("missing SELECT keyword"));
  const int q0 = p.pos();
  p.parseQuery();
  const QString subquery = p.textBetween(q0, p.lastEnd());
  p.expectEnd();
  if (shape) {
    // what a plan shows: the subquery and the tables in the order of their clauses
    shape->subquery = subquery;
    shape->subqueryPos = q0;
    for (const Branch &b : branches)
      for (const Into &in : b.intos) shape->targets.push_back(in.ref);
    return {QString()};
  }
  // the subquery is read once per INTO clause: a subquery reading a table the
  // statement inserts into would see the rows of the earlier clauses
  {
    QSet<QString> targets;
    for (const Branch &b : branches)
      for (const Into &in : b.intos) targets.insert(in.name);
    Parser q(subquery);
    while (q.peek().kind != Tok::End) {
      const Token &t = q.next();
      if ((t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) && targets.contains(t.text))
        throw DbException(3001, QStringLiteral("unimplemented feature: multi-table INSERT reading a table it inserts into"), q0 + t.pos);
    }
  }
  QStringList out, earlier;
  for (const Branch &b : branches) {
    QStringList conds;
    if (!b.cond.isEmpty()) conds << QLatin1Char('(') + b.cond + QLatin1Char(')');
    if (first || b.isElse)
      for (const QString &e : earlier) conds << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END = 0").arg(e);
    for (const Into &in : b.intos)
      out << QStringLiteral("INSERT INTO ") + in.table + (in.cols.isEmpty() ? QString() : QLatin1Char(' ') + in.cols) + QStringLiteral(" SELECT ") +
                 (in.values.isEmpty() ? QStringLiteral("*") : in.values) + QStringLiteral(" FROM (") + subquery + QLatin1Char(')') +
                 (conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")));
    if (!b.cond.isEmpty()) earlier << QLatin1Char('(') + b.cond + QLatin1Char(')');
  }
  return out;
}

ExecResult EmbeddedSession::executeDml(const QString &sql, QList<Param> &params) {
  if (const QStringList parts = multiTableInserts(sql); !parts.isEmpty()) {
    // one statement: all its inserts or none, committed together
    const bool started = !inTxn_ && !batch_;
    ensureWriteTransaction();
    ExecResult r;
    r.kind = StatementKind::Dml;
    const bool autoCommit = std::exchange(autoCommit_, false);
    runSql(QStringLiteral("SAVEPOINT \"Q$MULTI\""));
    try {
      for (const QString &part : parts) r.rowsAffected += executeDml(part, params).rowsAffected;
      autoCommit_ = autoCommit;
      runSql(QStringLiteral("RELEASE \"Q$MULTI\""));
    } catch (...) {
      autoCommit_ = autoCommit;
      sqlite3_exec(db_, "ROLLBACK TO \"Q$MULTI\"", nullptr, nullptr, nullptr);
      sqlite3_exec(db_, "RELEASE \"Q$MULTI\"", nullptr, nullptr, nullptr);
      if (started && inTxn_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        inTxn_ = false;
      }
      throw;
    }
    if (autoCommit_) commit();
    return r;
  }
  auto t = translate(sql);
  const bool started = !inTxn_ && !batch_;
  ensureWriteTransaction();
  ExecResult r;
  r.kind = StatementKind::Dml;
  const bool multi = t->sql.size() > 1;
  const auto plsql = plsqlHandler();
  int trg = -1;
  try {
    if (plsql) trg = plsql->beforeDml(*this, sql, t->targetObjectId);
    if (multi) runSql(QStringLiteral("SAVEPOINT \"Q$STMT\""));
    for (const QString &s : t->sql) {
      sqlite3_stmt *st = prepare(s);
      struct Fin {
        sqlite3_stmt *st;
        EngineMetrics &m;
        ~Fin() {
          m.statementDone(st);
          sqlite3_finalize(st);
        }
      } fin{st, database_->metrics()};
      bindParams(st, *t, params);
      int rc;
      int returned = 0;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++returned;
        if (returned > 1) throw DbException(24369, QStringLiteral("required callbacks not registered for one or more bind handles"));
        for (int i = 0; i < t->returningInto.size() && i < int(t->columns.size()); ++i) {
          const QString &target = t->returningInto[i];
          for (Param &p : params) {
            QString pn = p.name;
            if (pn.startsWith(QLatin1Char(':'))) pn.remove(0, 1);
            if (pn.compare(target, Qt::CaseInsensitive) != 0) continue;
            const int ct = sqlite3_column_type(st, i);
            const XType &xt = t->columns[size_t(i)].type;
            if (ct == SQLITE_NULL) p.value = Value();
            else if (xt.dt == DataType::TimestampTZ && ct == SQLITE_TEXT) {
              const auto zoned = tzFromCanonical(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
              p.value = zoned ? Value::dateTime(*zoned) : Value();
            } else if (xt.isDate()) p.value = Value::dateTime(dateTimeFromJulian(sqlite3_column_double(st, i), xt.isTimestamp()));
            else if (ct == SQLITE_INTEGER) p.value = Value::number(QString::number(sqlite3_column_int64(st, i)));
            else if (ct == SQLITE_FLOAT) p.value = Value::number(decimalText(sqlite3_column_double(st, i)));
            else if (ct == SQLITE_BLOB && isExactNumberBlob(sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i)))
              p.value = Value::number(exactNumberText(sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i)));
            else if (ct == SQLITE_BLOB) p.value = Value::bytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
            else p.value = Value::text(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
          }
        }
      }
      if (rc != SQLITE_DONE) throw mapError(rc, s, StatementKind::Dml, s.startsWith(QLatin1String("UPDATE")));
      r.rowsAffected += sqlite3_changes(db_);
    }
    if (multi) runSql(QStringLiteral("RELEASE \"Q$STMT\""));
    if (plsql) r.rowsAffected += plsql->afterDml(*this, std::exchange(trg, -1), true);
  } catch (...) {
    if (plsql) plsql->afterDml(*this, trg, false);
    if (multi) {
      sqlite3_exec(db_, "ROLLBACK TO \"Q$STMT\"", nullptr, nullptr, nullptr);
      sqlite3_exec(db_, "RELEASE \"Q$STMT\"", nullptr, nullptr, nullptr);
    }
    if (started && inTxn_) {
      // nothing of this transaction was done yet: give the write lock back
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      inTxn_ = false;
    }
    throw;
  }
  if (t->isInsert && r.rowsAffected == 1) r.lastRowId = encodeRowId(t->targetObjectId, sqlite3_last_insert_rowid(db_));
  database_->metrics().add(Stat::RowsModified, r.rowsAffected);
  noteTableChange(t->targetObjectId, r.rowsAffected);
  if (autoCommit_) commit();
  return r;
}

ExecResult EmbeddedSession::executeDdl(const QString &sql) {
  // DDL commits the open transaction first, as Oracle does
  if (inTxn_ && !batch_) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw mapError(rc, QStringLiteral("COMMIT"), StatementKind::Transaction);
    inTxn_ = false;
    clearTransactionTempTables();
  }
  invalidateCursors();
  if (!batch_) ensureWriteTransaction();
  try {
    if (batch_) runSql(QStringLiteral("SAVEPOINT \"Q$DDL\""));
    DdlExecutor ddl(*this);
    ddl.run(sql);
    dictionaryChanged();
    if (batch_) runSql(QStringLiteral("RELEASE \"Q$DDL\""));
  } catch (...) {
    if (batch_) {
      sqlite3_exec(db_, "ROLLBACK TO \"Q$DDL\"", nullptr, nullptr, nullptr);
      sqlite3_exec(db_, "RELEASE \"Q$DDL\"", nullptr, nullptr, nullptr);
    } else {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      inTxn_ = false;
    }
    catalog_->invalidate();
    database_->metrics().statementsDropped(cache_.keys(), true);
    cache_.clear();
    catalog_->setCachedVersion(-2);
    throw;
  }
  if (!batch_) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    inTxn_ = false;
    if (rc != SQLITE_OK) throw mapError(rc, QStringLiteral("COMMIT"), StatementKind::Ddl);
  }
  ExecResult r;
  r.kind = StatementKind::Ddl;
  return r;
}

ExecResult EmbeddedSession::executePlsql(const QString &sql, QList<Param> &params) {
  auto h = plsqlHandler();
  if (!h)
    throw DbException(6550, QStringLiteral("line 1, column 1:\nPLS-00103: PL/SQL is not supported yet by the embedded database"), 0);
  ExecResult r = h->execute(*this, sql, params);
  r.kind = StatementKind::PlSql;
  if (autoCommit_ && inTxn_) commit();
  return r;
}

qint64 EmbeddedSession::nextval(const QString &owner, const QString &name) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT s.OBJ_ID, s.LAST_NUMBER, s.INCREMENT_BY, s.MIN_VALUE, s.MAX_VALUE, s.CYCLE_FLAG "
                                          "FROM \"Q$SEQUENCES\" s JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = s.OBJ_ID "
                                          "WHERE o.OWNER = ? AND o.OBJECT_NAME = ? AND o.OBJECT_TYPE = 'SEQUENCE'"),
                      {owner, name});
  if (rows.empty()) throw DbException(2289, QStringLiteral("sequence does not exist"));
  const auto &r = rows[0];
  const qint64 id = r[0].toLongLong();
  const double last = r[1].toDouble();
  const double inc = r[2].toDouble();
  const double minV = r[3].toDouble();
  const double maxV = r[4].toDouble();
  double value = last;
  if ((inc > 0 && value > maxV) || (inc < 0 && value < minV)) {
    if (r[5].toString() != QLatin1String("Y"))
      throw DbException(8004, QStringLiteral("sequence %1.NEXTVAL %2 and cannot be instantiated")
                                  .arg(name, inc > 0 ? QStringLiteral("exceeds MAXVALUE") : QStringLiteral("goes below MINVALUE")));
    value = inc > 0 ? minV : maxV;
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$SEQUENCES\" SET LAST_NUMBER = ? WHERE OBJ_ID = ?"), {qint64(value + inc), id});
  return qint64(value);
}

} // namespace quarn::embedded
