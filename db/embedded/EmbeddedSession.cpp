#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/DdlExecutor.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraTimeZone.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlParser.h"
#ifdef QUARN_HAVE_PLSQL
#include "db/embedded/plsql/PlHandler.h"
#endif

#include "db/RowStore.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QThread>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded {

// ---------------------------------------------------------------- PL/SQL handler

namespace {
QMutex &handlerMutex() {
  static QMutex m;
  return m;
}
std::shared_ptr<PlsqlHandler> &handlerRef() {
#ifdef QUARN_HAVE_PLSQL
  static std::shared_ptr<PlsqlHandler> h = plsql::createHandler();
#else
  static std::shared_ptr<PlsqlHandler> h;
#endif
  return h;
}
} // namespace

void setPlsqlHandler(std::shared_ptr<PlsqlHandler> handler) {
  QMutexLocker l(&handlerMutex());
  handlerRef() = std::move(handler);
}

std::shared_ptr<PlsqlHandler> plsqlHandler() {
  QMutexLocker l(&handlerMutex());
  return handlerRef();
}

// ---------------------------------------------------------------- cursor

enum FetchKind : quint8 { FkNumber, FkText, FkDate, FkTimestamp, FkTimestampTz, FkBytes, FkAny, FkRowId };

class EmbeddedCursor : public DriverCursor {
public:
  EmbeddedCursor(EmbeddedSession *s, sqlite3_stmt *st, QList<Column> cols, std::vector<FetchKind> kinds)
      : s_(s), st_(st), cols_(std::move(cols)), kinds_(std::move(kinds)) {}
  ~EmbeddedCursor() override { close(); }

  const QList<Column> &columns() const override { return cols_; }
  void setColumn(int i, const Column &c, FetchKind kind) {
    cols_[i] = c;
    kinds_[size_t(i)] = kind;
  }

  // Steps to the first row so that errors surface when the query is executed.
  void prime() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) { pending_ = true; return; }
    if (rc == SQLITE_DONE) { finish(); return; }
    const DbException e = s_->mapError(rc, QString(), StatementKind::Query);
    close();
    throw e;
  }

  void materialize() {
    std::vector<Row> all;
    while (fetchRows(1 << 30, all)) {}
    buffered_ = std::move(all);
    buffering_ = true;
  }

  bool fetch(int maxRows, std::vector<Row> &out) override {
    if (buffering_) {
      int n = 0;
      while (pos_ < buffered_.size() && n < maxRows) { out.push_back(std::move(buffered_[pos_++])); ++n; }
      return pos_ < buffered_.size();
    }
    if (invalid_) throw DbException(1002, QStringLiteral("fetch out of sequence"));
    if (!st_) return false;
    s_->running_.fetch_add(1);
    struct Done {
      EmbeddedSession *s;
      ~Done() {
        // a fetch inside a running call (PL/SQL) leaves a pending cancel to that call
        if (s->running_.fetch_sub(1) == 1) s->cancel_.store(false);
      }
    } done{s_};
    return fetchRows(maxRows, out);
  }

  // Cells go straight into the batch, without a Value or a QDateTime per
  // cell: this is the path large results take.
  bool fetchInto(int maxRows, RowBatch &out) override {
    if (buffering_) return DriverCursor::fetchInto(maxRows, out);
    if (invalid_) throw DbException(1002, QStringLiteral("fetch out of sequence"));
    if (!st_) return false;
    s_->running_.fetch_add(1);
    struct Done {
      EmbeddedSession *s;
      ~Done() {
        if (s->running_.fetch_sub(1) == 1) s->cancel_.store(false);
      }
    } done{s_};
    const int n = int(kinds_.size());
    for (int got = 0; got < maxRows; ++got) {
      if (!nextRow()) return false;
      out.beginRow();
      for (int i = 0; i < n; ++i) putCell(i, out);
      out.endRow();
    }
    return true;
  }

  void close() override {
    if (st_) {
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
    if (s_) {
      s_->cursorClosed(this);
      s_ = nullptr;
    }
  }

  void invalidate() {
    if (st_) {
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
    invalid_ = true;
  }

private:
  // Moves to the next row, or takes the one a describe already stepped to;
  // false at the end of the result.
  bool nextRow() {
    if (pending_) {
      pending_ = false;
      return true;
    }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) { finish(); return false; }
    const DbException e = s_->mapError(rc, QString(), StatementKind::Query);
    finish();
    throw e;
  }

  bool fetchRows(int maxRows, std::vector<Row> &out) {
    if (!st_) return false;
    const int n = int(kinds_.size());
    for (int got = 0; got < maxRows; ++got) {
      if (!nextRow()) return false;
      Row row;
      row.reserve(size_t(n));
      for (int i = 0; i < n; ++i) row.push_back(value(i));
      out.push_back(std::move(row));
    }
    return true;
  }

  void finish() {
    // release the statement's read snapshot as soon as the result is exhausted
    if (st_) sqlite3_reset(st_);
    exhausted_ = true;
    if (st_) {
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
  }

  void putCell(int i, RowBatch &out) const {
    const int t = sqlite3_column_type(st_, i);
    if (t == SQLITE_NULL) { out.addNull(); return; }
    char buf[64];
    switch (kinds_[size_t(i)]) {
    case FkNumber:
      if (t == SQLITE_INTEGER) {
        const auto r = std::to_chars(buf, buf + sizeof buf, qint64(sqlite3_column_int64(st_, i)));
        out.addNumber(buf, int(r.ptr - buf));
        return;
      }
      if (t == SQLITE_FLOAT) {
        const int len = decimalChars(sqlite3_column_double(st_, i), buf, int(sizeof buf));
        if (len > 0) out.addNumber(buf, len);
        else out.addNumber(decimalText(sqlite3_column_double(st_, i)));
        return;
      }
      break;
    case FkDate:
    case FkTimestamp:
      if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
        // a julian date: the day starts at noon; keep milliseconds for timestamps, seconds for dates
        const double x = sqlite3_column_double(st_, i) + 0.5;
        qint64 day = qint64(std::floor(x));
        const double frac = x - double(day);
        qint64 ms = kinds_[size_t(i)] == FkTimestamp ? std::llround(frac * 86400000.0) : std::llround(frac * 86400.0) * 1000;
        if (ms >= 86400000) { ms -= 86400000; ++day; }
        out.addWallClock(day, quint32(ms));
        return;
      }
      break;
    case FkBytes:
      if (t == SQLITE_BLOB) {
        out.addBytes(static_cast<const char *>(sqlite3_column_blob(st_, i)), sqlite3_column_bytes(st_, i));
        return;
      }
      break;
    case FkText:
    case FkRowId:
      if (t == SQLITE_TEXT) {
        const int len = sqlite3_column_bytes(st_, i);
        if (len == 0) out.addNull();
        else out.addTextUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len);
        return;
      }
      break;
    case FkAny:
    case FkTimestampTz:
      break;
    }
    out.addValue(value(i));
  }

  Value value(int i) const {
    const int t = sqlite3_column_type(st_, i);
    if (t == SQLITE_NULL) return Value();
    switch (kinds_[size_t(i)]) {
    case FkNumber:
      if (t == SQLITE_INTEGER) return Value::number(QString::number(sqlite3_column_int64(st_, i)));
      if (t == SQLITE_FLOAT) return Value::number(decimalText(sqlite3_column_double(st_, i)));
      break;
    case FkDate:
    case FkTimestamp:
      if (t == SQLITE_FLOAT || t == SQLITE_INTEGER)
        return Value::dateTime(dateTimeFromJulian(sqlite3_column_double(st_, i), kinds_[size_t(i)] == FkTimestamp));
      break;
    case FkBytes:
      if (t == SQLITE_BLOB)
        return Value::bytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(st_, i)), sqlite3_column_bytes(st_, i)));
      break;
    case FkTimestampTz:
      // canonical zoned text; a day number (SYSTIMESTAMP) is wall time in the session zone
      if (t == SQLITE_TEXT) {
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), sqlite3_column_bytes(st_, i));
        if (const auto dt = tzFromCanonical(s)) return Value::dateTime(*dt);
        if (const auto dt = tzParseLiteral(s)) return Value::dateTime(*dt);
      } else if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
        QDateTime dt = dateTimeFromJulian(sqlite3_column_double(st_, i), true);
        dt.setOffsetFromUtc(sessionTzOffsetSeconds());
        return Value::dateTime(dt);
      }
      break;
    case FkText:
    case FkRowId:
      if (t == SQLITE_TEXT) {
        const int len = sqlite3_column_bytes(st_, i);
        if (len == 0) return Value();
        return Value::text(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len));
      }
      if (t == SQLITE_INTEGER) return Value::text(QString::number(sqlite3_column_int64(st_, i)));
      if (t == SQLITE_FLOAT) return Value::text(oraNumberText(sqlite3_column_double(st_, i)));
      break;
    case FkAny:
      break;
    }
    switch (t) {
    case SQLITE_INTEGER: return Value::number(QString::number(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT: return Value::number(decimalText(sqlite3_column_double(st_, i)));
    case SQLITE_BLOB: {
      const void *b = sqlite3_column_blob(st_, i);
      const int len = sqlite3_column_bytes(st_, i);
      if (isExactNumberBlob(b, len)) {
        const QString n = exactNumberText(b, len);
        return kinds_[size_t(i)] == FkText ? Value::text(OraNumber::parse(n)->oraText()) : Value::number(n);
      }
      return Value::bytes(QByteArray(static_cast<const char *>(b), len));
    }
    default: {
      const int len = sqlite3_column_bytes(st_, i);
      if (len == 0) return Value();
      const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len);
      return kinds_[size_t(i)] == FkNumber ? Value::number(s) : Value::text(s);
    }
    }
  }

  EmbeddedSession *s_;
  sqlite3_stmt *st_;
  QList<Column> cols_;
  std::vector<FetchKind> kinds_;
  bool pending_ = false;
  bool exhausted_ = false;
  bool invalid_ = false;
  bool buffering_ = false;
  std::vector<Row> buffered_;
  size_t pos_ = 0;
};

namespace {

FetchKind fetchKindOf(const XType &t) {
  switch (t.dt) {
  case DataType::Number: case DataType::BinaryDouble: case DataType::BinaryFloat: return FkNumber;
  case DataType::Date: return FkDate;
  case DataType::Timestamp: case DataType::TimestampLTZ: return FkTimestamp;
  case DataType::TimestampTZ: return FkTimestampTz;
  case DataType::Raw: case DataType::LongRaw: case DataType::Blob: return FkBytes;
  case DataType::RowId: return FkRowId;
  case DataType::Unknown: case DataType::IntervalDS: case DataType::IntervalYM: return FkAny;
  default: return FkText;
  }
}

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

enum class StmtClass { Query, Dml, Ddl, Transaction, Session, PlSql, Lock, Unsupported, Invalid };

StmtClass classify(const QString &sql, QString *what) {
  std::vector<Token> toks;
  try {
    toks = tokenize(sql);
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
  if (a == QLatin1String("EXPLAIN")) {
    *what = QStringLiteral("EXPLAIN PLAN");
    return StmtClass::Unsupported;
  }
  return StmtClass::Invalid;
}

int progressHandler(void *p) { return static_cast<EmbeddedSession *>(p)->cancelRequested() ? 1 : 0; }

int busyHandler(void *p, int count) { return static_cast<EmbeddedSession *>(p)->busyWait(count) ? 1 : 0; }

QString sqlIdOf(const QString &sql) {
  static const char *const alphabet = "0123456789abcdfghjkmnpqrstuvwxyz";
  const QByteArray h = QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Md5);
  quint64 v = 0;
  for (int i = 8; i < 16; ++i) v = (v << 8) | quint8(h[i]);
  QString id;
  for (int i = 0; i < 13; ++i) { id.prepend(QLatin1Char(alphabet[v & 31])); v >>= 5; }
  return id;
}

} // namespace

struct EmbeddedSession::CallScope {
  EmbeddedSession *s;
  explicit CallScope(EmbeddedSession *x, const QString &sql) : s(x) {
    s->running_.fetch_add(1);
    if (s->sid_) {
      const QString id = sql.isEmpty() ? QString() : sqlIdOf(sql);
      s->database_->updateSession(s->sid_, [&](EmbeddedDatabase::SessionEntry &e) {
        e.status = QStringLiteral("ACTIVE");
        if (!id.isEmpty()) { e.prevSqlId = e.sqlId; e.sqlId = id; }
        e.lastCallMs = QDateTime::currentMSecsSinceEpoch();
      });
    }
  }
  ~CallScope() {
    s->running_.fetch_sub(1);
    s->cancel_.store(false);
    if (s->sid_)
      s->database_->updateSession(s->sid_, [&](EmbeddedDatabase::SessionEntry &e) {
        e.status = QStringLiteral("INACTIVE");
        e.lastCallMs = QDateTime::currentMSecsSinceEpoch();
      });
  }
};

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
  ctx_.sessionsJson = [this]() { return database_->sessionsJson(); };
  ctx_.parametersJson = [this]() { return parametersJson(); };
  ctx_.filePath = [this]() { return database_->path(); };
  registerOraFunctions(db_, &ctx_);
  registerTimeZoneFunctions(db_);
  auto rows = sqlRows(db_, QStringLiteral("SELECT USER_ID, IS_DBA FROM \"Q$USERS\" WHERE USERNAME=?"), {user});
  if (rows.empty()) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  }
  ctx_.userId = rows[0][0].toLongLong();
  isDba_ = rows[0][1].toInt() != 0 || mode == ConnectMode::SysDBA;
  EmbeddedDatabase::SessionEntry e;
  e.user = user;
  e.userId = ctx_.userId;
  e.schema = user;
  e.program = client.program;
  e.machine = client.machine;
  e.osUser = client.osUser;
  e.terminal = client.terminal;
  e.process = client.process;
  e.logonTime = julianNow(false);
  sid_ = database_->registerSession(e);
  ctx_.sid = sid_;
  ctx_.audsid = sid_ * 1000 + 7;
  if (auto h = plsqlHandler()) h->sessionOpened(*this);
}

EmbeddedSession::~EmbeddedSession() { close(); }

void EmbeddedSession::close() {
  if (closed_) return;
  closed_ = true;
  for (EmbeddedCursor *c : cursors_) c->invalidate();
  cursors_.clear();
  if (db_) {
    if (inTxn_ && !batch_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(versionStmt_);
    versionStmt_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  if (sid_) database_->unregisterSession(sid_);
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
  if (count == 0) busyTimer_.start();
  if (cancel_.load()) return false;
  const int limit = waitOverrideMs_ >= 0 ? waitOverrideMs_ : database_->busyTimeoutMs();
  if (busyTimer_.elapsed() >= limit) return false;
  QThread::msleep(count < 10 ? 2 : 10);
  return true;
}

void EmbeddedSession::cursorClosed(EmbeddedCursor *c) { cursors_.remove(c); }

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

void EmbeddedSession::ensureWriteTransaction(int waitMs) {
  if (inTxn_ || batch_) return;
  waitOverrideMs_ = waitMs;
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const bool nowait = waitMs == 0;
  waitOverrideMs_ = -1;
  if (rc != SQLITE_OK) {
    const int prim = rc & 0xff;
    if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
      if (cancel_.load()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      if (nowait) throw DbException(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
      throw DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
    }
    throw mapError(rc, QStringLiteral("BEGIN IMMEDIATE"), StatementKind::Transaction);
  }
  inTxn_ = true;
}

void EmbeddedSession::commit() {
  if (closed_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  if (!inTxn_ || batch_) return;
  CallScope call(this, QString());
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw mapError(rc, QStringLiteral("COMMIT"), StatementKind::Transaction);
  inTxn_ = false;
  clearTransactionTempTables();
}

void EmbeddedSession::rollback() {
  if (closed_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  if (!inTxn_ || batch_) return;
  CallScope call(this, QString());
  const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTxn_ = false;
  clearTransactionTempTables();
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_ERROR) throw mapError(rc, QStringLiteral("ROLLBACK"), StatementKind::Transaction);
}

void EmbeddedSession::beginBatch() {
  batch_ = true;
  sqlExec(db_, QStringLiteral("BEGIN IMMEDIATE"));
}

void EmbeddedSession::commitBatch() {
  sqlExec(db_, QStringLiteral("COMMIT"));
  batch_ = false;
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
    cache_.clear();
    catalog_->setCachedVersion(v);
    syncTempTables();
  }
}

void EmbeddedSession::syncTempTables() {
  QHash<QString, QString> want;
  QStringList txn;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT o.PHYS, json_extract(o.ATTRS, '$.DURATION') FROM \"Q$OBJECTS\" o "
                                                   "WHERE o.OBJECT_TYPE = 'TABLE' AND o.TEMPORARY = 'Y'"))) {
    const QString phys = r[0].toString();
    QStringList parts;
    for (const auto &m : sqlRows(db_, QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                                                     "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, name"),
                                 {phys})) {
      QString sql = m[1].toString();
      const QString type = m[0].toString();
      if (type == QLatin1String("table")) sql.replace(0, 13, QStringLiteral("CREATE TEMP TABLE "));
      else if (type == QLatin1String("index")) {
        static const QRegularExpression re(QStringLiteral("^CREATE (UNIQUE )?INDEX "));
        sql.replace(re, QStringLiteral("CREATE \\1INDEX temp."));
      } else if (type == QLatin1String("trigger")) sql.replace(0, 15, QStringLiteral("CREATE TEMP TRIGGER "));
      parts << sql;
    }
    if (parts.isEmpty()) continue;
    want.insert(phys, parts.join(QStringLiteral(";\n")));
    if (r[1].toString() != QLatin1String("SYS$SESSION")) txn << phys;
  }
  // copies whose definition changed or went away are dropped (with their rows)
  for (auto it = tempTables_.begin(); it != tempTables_.end();) {
    if (want.value(it.key()) != it.value()) {
      sqlite3_exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(sqlQuote(it.key())).toUtf8().constData(), nullptr, nullptr, nullptr);
      it = tempTables_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
    if (tempTables_.contains(it.key())) continue;
    sqlExec(db_, it.value());
    tempTables_.insert(it.key(), it.value());
  }
  transactionTempTables_ = txn;
}

void EmbeddedSession::clearTransactionTempTables() {
  for (const QString &phys : transactionTempTables_)
    sqlite3_exec(db_, QStringLiteral("DELETE FROM temp.%1").arg(sqlQuote(phys)).toUtf8().constData(), nullptr, nullptr, nullptr);
}

void EmbeddedSession::dictionaryChanged() {
  sqlRun(db_, QStringLiteral("UPDATE \"Q$META\" SET V = V + 1 WHERE K = 'DICTVER'"), {});
  catalog_->invalidate();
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
  auto it = cache_.constFind(sql);
  if (it != cache_.constEnd()) return *it;
  Parser p(sql);
  Translator tr(*catalog_, ctx_.currentSchema, sql, [this](const QString &l, int pos) { return resolveLink(l, pos); });
  Translation t;
  const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
  if (kw == QLatin1String("INSERT")) { auto s = p.parseInsert(); t = tr.translateInsert(*s); }
  else if (kw == QLatin1String("UPDATE")) { auto s = p.parseUpdate(); t = tr.translateUpdate(*s); }
  else if (kw == QLatin1String("DELETE")) { auto s = p.parseDelete(); t = tr.translateDelete(*s); }
  else if (kw == QLatin1String("MERGE")) { auto s = p.parseMerge(); t = tr.translateMerge(*s); }
  else { auto q = p.parseQueryStatement(); t = tr.translateQuery(*q); }
  auto sp = std::make_shared<const Translation>(std::move(t));
  if (cache_.size() > 500) cache_.clear();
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

void EmbeddedSession::bindParams(sqlite3_stmt *st, const Translation &t, QList<Param> &params, std::vector<int> *slotParams) {
  if (slotParams) slotParams->assign(size_t(t.binds.size()), -1);
  // by name first, then unnamed parameters in order
  std::vector<bool> used(size_t(params.size()), false);
  int nextPositional = 0;
  for (int i = 0; i < t.binds.size(); ++i) {
    const QString &name = t.binds[i];
    int found = -1;
    for (int k = 0; k < params.size(); ++k) {
      QString pn = params[k].name;
      if (pn.startsWith(QLatin1Char(':'))) pn.remove(0, 1);
      if (!pn.isEmpty() && pn.compare(name, Qt::CaseInsensitive) == 0) { found = k; break; }
    }
    if (found < 0) {
      while (nextPositional < params.size() && (!params[nextPositional].name.isEmpty() || used[size_t(nextPositional)])) ++nextPositional;
      if (nextPositional < params.size()) found = nextPositional++;
    }
    if (found < 0) {
      bool isOut = t.returningInto.contains(name);
      if (isOut) { sqlite3_bind_null(st, i + 1); continue; }
      throw DbException(1008, QStringLiteral("not all variables bound"));
    }
    used[size_t(found)] = true;
    if (slotParams) (*slotParams)[size_t(i)] = found;
    const Param &p = params[found];
    const Value &v = p.value;
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(st, i + 1); break;
    case Value::Kind::Integer: rc = sqlite3_bind_int64(st, i + 1, v.toInt()); break;
    case Value::Kind::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
    case Value::Kind::Number: {
      // each value in its one exact form: INTEGER, REAL or exact number BLOB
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
  QString sql = sqlIn;
  // a trailing "/" line from a script is not part of the statement
  {
    QString t = sql.trimmed();
    if (t.endsWith(QLatin1Char('/')) && (t.size() == 1 || t.at(t.size() - 2) == QLatin1Char('\n') || t.at(t.size() - 2) == QLatin1Char('\r'))) {
      t.chop(1);
      sql = t;
    }
  }
  checkDictionary();
  QString what;
  const StmtClass c = classify(sql, &what);
  switch (c) {
  case StmtClass::Query: return executeQuery(sql, params);
  case StmtClass::Dml: return executeDml(sql, params);
  case StmtClass::Ddl: return executeDdl(sql);
  case StmtClass::Transaction: return executeTransaction(sql);
  case StmtClass::Session: return executeSession(sql);
  case StmtClass::PlSql: return executePlsql(sql, params);
  case StmtClass::Lock: return executeLockTable(sql);
  case StmtClass::Unsupported: throw DbException(3001, QStringLiteral("unimplemented feature: %1").arg(what), 0);
  case StmtClass::Invalid: break;
  }
  throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
}

ExecResult EmbeddedSession::executeSql(const QString &sql, QList<Param> &params) {
  QString what;
  const StmtClass c = classify(sql, &what);
  checkDictionary();
  switch (c) {
  case StmtClass::Query: return executeQuery(sql, params);
  case StmtClass::Dml: return executeDml(sql, params);
  case StmtClass::Ddl: return executeDdl(sql);
  case StmtClass::Transaction: return executeTransaction(sql);
  case StmtClass::Session: return executeSession(sql);
  case StmtClass::Lock: return executeLockTable(sql);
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
  cursors_.insert(cur.get());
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

ExecResult EmbeddedSession::executeDml(const QString &sql, QList<Param> &params) {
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
        ~Fin() { sqlite3_finalize(st); }
      } fin{st};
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

ExecResult EmbeddedSession::executeTransaction(const QString &sql) {
  Parser p(sql);
  ExecResult r;
  r.kind = StatementKind::Transaction;
  if (p.acceptKw("COMMIT")) {
    p.acceptKw("WORK");
    if (p.acceptKw("COMMENT")) p.next();
    while (p.acceptKw("WRITE") || p.acceptKw("WAIT") || p.acceptKw("NOWAIT") || p.acceptKw("IMMEDIATE") || p.acceptKw("BATCH")) {}
    p.expectEnd();
    commit();
    return r;
  }
  if (p.acceptKw("ROLLBACK")) {
    p.acceptKw("WORK");
    if (p.acceptKw("TO")) {
      p.acceptKw("SAVEPOINT");
      const QString name = p.parseName();
      p.expectEnd();
      if (!inTxn_) throw DbException(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
      const int rc = sqlite3_exec(db_, QStringLiteral("ROLLBACK TO %1").arg(sqlQuote(QStringLiteral("SP$") + name)).toUtf8().constData(),
                                  nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK)
        throw DbException(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
      return r;
    }
    p.expectEnd();
    rollback();
    return r;
  }
  if (p.acceptKw("SAVEPOINT")) {
    const QString name = p.parseName();
    p.expectEnd();
    ensureWriteTransaction();
    runSql(QStringLiteral("SAVEPOINT %1").arg(sqlQuote(QStringLiteral("SP$") + name)));
    return r;
  }
  // SET TRANSACTION ...: the engine's transactions are serializable already
  return r;
}

ExecResult EmbeddedSession::executeSession(const QString &sql) {
  Parser p(sql);
  ExecResult r;
  r.kind = StatementKind::Session;
  if (p.acceptKw("SET")) return r; // SET ROLE: every role is enabled
  p.expectKw("ALTER");
  p.expectKw("SESSION");
  if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE") || p.acceptKw("FORCE") || p.acceptKw("CLOSE") || p.acceptKw("ADVISE")) return r;
  if (!p.acceptKw("SET")) p.fail(2248, QStringLiteral("invalid option for ALTER SESSION"));
  while (!p.atEnd()) {
    const int ppos = p.pos();
    const QString name = p.parseDottedName().join(QLatin1Char('.')).toUpper();
    p.expectOp("=");
    const Token &vt = p.next();
    QString value = vt.text;
    if (vt.kind == Tok::End) p.failAt(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    if (vt.isOp("+") || vt.isOp("-")) value += p.next().text; // TIME_ZONE = -05:00
    if (name == QLatin1String("NLS_DATE_FORMAT")) {
      try { formatDate(julianNow(false), value, false); } catch (const DbException &e) { throw DbException(e.code(), e.message().mid(11), vt.pos); }
      ctx_.nlsDateFormat = value;
    } else if (name == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
      ctx_.nlsTimestampFormat = value;
    } else if (name == QLatin1String("NLS_DATE_LANGUAGE") || name == QLatin1String("NLS_LANGUAGE")) {
      const QString v = value.toUpper();
      if (v != QLatin1String("AMERICAN") && v != QLatin1String("ENGLISH"))
        throw DbException(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"), vt.pos);
      if (name == QLatin1String("NLS_LANGUAGE")) ctx_.nlsLanguage = v;
      ctx_.nlsDateLanguage = v;
    } else if (name == QLatin1String("NLS_TERRITORY")) {
      ctx_.nlsTerritory = value.toUpper();
    } else if (name == QLatin1String("NLS_SORT")) {
      if (value.toUpper() != QLatin1String("BINARY"))
        throw DbException(3001, QStringLiteral("unimplemented feature: NLS_SORT = %1").arg(value), vt.pos);
      ctx_.nlsSort = QStringLiteral("BINARY");
    } else if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
      if (value != QLatin1String(".,")) throw DbException(3001, QStringLiteral("unimplemented feature: NLS_NUMERIC_CHARACTERS = '%1'").arg(value), vt.pos);
    } else if (name == QLatin1String("NLS_LENGTH_SEMANTICS")) {
      const QString v = value.toUpper();
      if (v != QLatin1String("BYTE") && v != QLatin1String("CHAR")) throw DbException(12705, QStringLiteral("invalid NLS_LENGTH_SEMANTICS"), vt.pos);
      lengthSemantics_ = v;
    } else if (name == QLatin1String("OPTIMIZER_MODE")) {
      static const QSet<QString> modes = {QStringLiteral("ALL_ROWS"), QStringLiteral("CHOOSE"), QStringLiteral("RULE"),
                                          QStringLiteral("FIRST_ROWS"), QStringLiteral("FIRST_ROWS_1"), QStringLiteral("FIRST_ROWS_10"),
                                          QStringLiteral("FIRST_ROWS_100"), QStringLiteral("FIRST_ROWS_1000")};
      const QString v = value.toUpper();
      if (!modes.contains(v)) throw DbException(96, QStringLiteral("invalid value %1 for parameter optimizer_mode, must be from among first_rows_1000, first_rows_100, first_rows_10, first_rows_1, first_rows, all_rows, choose, rule").arg(value), vt.pos);
      ctx_.optimizerMode = v;
    } else if (name == QLatin1String("CURRENT_SCHEMA")) {
      const QString v = vt.kind == Tok::QuotedIdent ? value : value.toUpper();
      if (!catalog_->userExists(v)) throw DbException(1435, QStringLiteral("user does not exist"), vt.pos);
      ctx_.currentSchema = v;
      cache_.clear();
      database_->updateSession(sid_, [&](EmbeddedDatabase::SessionEntry &e) { e.schema = v; });
    } else if (name == QLatin1String("TIME_ZONE") || name == QLatin1String("NLS_COMP") || name == QLatin1String("NLS_CURRENCY") ||
               name == QLatin1String("NLS_ISO_CURRENCY") || name == QLatin1String("NLS_CALENDAR") || name == QLatin1String("SQL_TRACE") ||
               name == QLatin1String("STATISTICS_LEVEL") || name == QLatin1String("EDITION") || name == QLatin1String("CURSOR_SHARING") ||
               name == QLatin1String("NLS_TIME_FORMAT") || name == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT") || name == QLatin1String("NLS_DUAL_CURRENCY") ||
               name == QLatin1String("DB_FILE_MULTIBLOCK_READ_COUNT") || name == QLatin1String("SORT_AREA_SIZE") || name == QLatin1String("HASH_AREA_SIZE") ||
               name == QLatin1String("WORKAREA_SIZE_POLICY") || name == QLatin1String("TRACEFILE_IDENTIFIER") || name == QLatin1String("EVENTS") ||
               name == QLatin1String("PLSQL_WARNINGS") || name == QLatin1String("PLSQL_OPTIMIZE_LEVEL") || name == QLatin1String("PLSQL_CODE_TYPE") ||
               name == QLatin1String("PLSQL_DEBUG") || name == QLatin1String("SKIP_UNUSABLE_INDEXES") || name == QLatin1String("DDL_LOCK_TIMEOUT") ||
               name == QLatin1String("RECYCLEBIN") || name == QLatin1String("GLOBAL_NAMES") || name.startsWith(QLatin1Char('_')) ||
               name.startsWith(QLatin1String("OPTIMIZER_")) || name == QLatin1String("CONTAINER") || name == QLatin1String("ISOLATION_LEVEL")) {
      // accepted and shown in V$PARAMETER; no effect on this engine
    } else {
      throw DbException(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    }
    sessionParams_.insert(name.toLower(), value);
  }
  return r;
}

ExecResult EmbeddedSession::executeLockTable(const QString &sql) {
  Parser p(sql);
  p.expectKw("LOCK");
  p.expectKw("TABLE");
  do {
    TableRef t = p.parseTableRef();
    CatObjectPtr o = catalog_->resolve(t.name, ctx_.currentSchema, t.pos);
    if (o->type != QLatin1String("TABLE")) throw DbException(942, QStringLiteral("table or view does not exist"), t.pos);
  } while (p.acceptOp(","));
  p.expectKw("IN");
  while (!p.peekKw("MODE") && !p.atEnd()) p.next();
  p.expectKw("MODE");
  int wait = -1;
  if (p.acceptKw("NOWAIT")) wait = 0;
  else if (p.acceptKw("WAIT")) wait = p.next().text.toInt() * 1000;
  p.expectEnd();
  ensureWriteTransaction(wait);
  ExecResult r;
  r.kind = StatementKind::Other;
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

// ---------------------------------------------------------------- sequences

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

// ---------------------------------------------------------------- program units

qint64 EmbeddedSession::storeProgramUnit(const QString &owner, const QString &name, const QString &type, const QStringList &lines,
                                         const QList<PlsqlError> &errors) {
  const int ns = type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY") ? NsBody
                 : type == QLatin1String("TRIGGER")                                          ? NsTrigger
                                                                                              : NsTable;
  const double now = julianNow(false);
  auto rows = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER=? AND NAMESPACE=? AND OBJECT_NAME=?"),
                      {owner, ns, name});
  qint64 id = 0;
  bool hasErrors = false;
  for (const auto &e : errors) hasErrors = hasErrors || !e.warning;
  if (!rows.empty()) {
    if (rows[0][1].toString() != type) throw DbException(955, QStringLiteral("name is already used by an existing object"));
    id = rows[0][0].toLongLong();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET LAST_DDL_TIME=?, STATUS=? WHERE OBJECT_ID=?"),
           {now, hasErrors ? QStringLiteral("INVALID") : QStringLiteral("VALID"), id});
  } else {
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, STATUS) VALUES (?,?,?,?,?,?,?)"),
           {owner, name, type, ns, now, now, hasErrors ? QStringLiteral("INVALID") : QStringLiteral("VALID")});
    id = sqlite3_last_insert_rowid(db_);
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SOURCE\" WHERE OBJ_ID=?"), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ERRORS\" WHERE OBJ_ID=?"), {id});
  for (int i = 0; i < lines.size(); ++i) {
    QString l = lines[i];
    if (!l.endsWith(QLatin1Char('\n'))) l += QLatin1Char('\n');
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$SOURCE\" VALUES (?,?,?)"), {id, i + 1, l});
  }
  for (int i = 0; i < errors.size(); ++i) {
    const PlsqlError &e = errors[i];
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ERRORS\" VALUES (?,?,?,?,?,?,?)"),
           {id, i + 1, e.line, e.position, e.text, e.warning ? QStringLiteral("WARNING") : QStringLiteral("ERROR"), e.messageNumber});
  }
  dictionaryChanged();
  return id;
}

bool EmbeddedSession::dropProgramUnit(const QString &owner, const QString &name, const QString &type) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER=? AND OBJECT_NAME=? AND OBJECT_TYPE=?"),
                      {owner, name, type});
  if (rows.empty()) return false;
  const qint64 id = rows[0][0].toLongLong();
  for (const char *t : {"Q$SOURCE", "Q$ERRORS"}) sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID=?").arg(QLatin1String(t)), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ARGUMENTS\" WHERE OBJECT_ID=?"), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID=?"), {id});
  dictionaryChanged();
  return true;
}

QStringList EmbeddedSession::programUnitSource(const QString &owner, const QString &name, const QString &type) {
  QStringList out;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT s.TEXT FROM \"Q$SOURCE\" s JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = s.OBJ_ID "
                                                   "WHERE o.OWNER=? AND o.OBJECT_NAME=? AND o.OBJECT_TYPE=? ORDER BY s.LINE"),
                               {owner, name, type}))
    out << r[0].toString();
  return out;
}

// ---------------------------------------------------------------- V$PARAMETER

QByteArray EmbeddedSession::parametersJson() {
  struct P {
    const char *name;
    int type; // 1 boolean, 2 string, 3 integer
    QString value;
    const char *def;
    const char *desc;
  };
  const QList<P> ps = {
      {"compatible", 2, QStringLiteral("19.0.0"), "19.0.0", "Database will be completely compatible with this software version"},
      {"cursor_sharing", 2, QStringLiteral("EXACT"), "EXACT", "cursor sharing mode"},
      {"db_block_size", 3, QStringLiteral("8192"), "8192", "Size of database block in bytes"},
      {"db_name", 2, QStringLiteral("QUARN"), "QUARN", "database name specified in CREATE DATABASE"},
      {"db_unique_name", 2, QStringLiteral("QUARN"), "QUARN", "Database Unique Name"},
      {"instance_name", 2, QStringLiteral("quarn"), "quarn", "instance name supported by the instance"},
      {"nls_date_format", 2, ctx_.nlsDateFormat, "DD-MON-RR", "NLS Oracle date format"},
      {"nls_date_language", 2, ctx_.nlsDateLanguage, "AMERICAN", "NLS date language name"},
      {"nls_language", 2, ctx_.nlsLanguage, "AMERICAN", "NLS language name"},
      {"nls_length_semantics", 2, lengthSemantics_, "BYTE", "create columns using byte or char semantics by default"},
      {"nls_numeric_characters", 2, QStringLiteral(".,"), ".,", "NLS numeric characters"},
      {"nls_sort", 2, ctx_.nlsSort, "BINARY", "NLS linguistic definition name"},
      {"nls_territory", 2, ctx_.nlsTerritory, "AMERICA", "NLS territory name"},
      {"nls_timestamp_format", 2, ctx_.nlsTimestampFormat, "DD-MON-RR HH.MI.SSXFF AM", "time stamp format"},
      {"open_cursors", 3, QStringLiteral("300"), "300", "max # cursors per session"},
      {"optimizer_mode", 2, ctx_.optimizerMode, "ALL_ROWS", "optimizer mode"},
      {"processes", 3, QStringLiteral("300"), "300", "user processes"},
      {"sessions", 3, QStringLiteral("472"), "472", "user and system sessions"},
      {"service_names", 2, QStringLiteral("QUARN"), "QUARN", "service names supported by the instance"},
      {"statistics_level", 2, sessionParams_.value(QStringLiteral("statistics_level"), QStringLiteral("TYPICAL")), "TYPICAL", "statistics level"},
      {"undo_tablespace", 2, QStringLiteral("UNDOTBS1"), "UNDOTBS1", "use/switch undo tablespace"},
      {"sga_target", 3, QStringLiteral("0"), "0", "Target size of SGA"},
      {"pga_aggregate_target", 3, QStringLiteral("0"), "0", "Target size for the aggregate PGA memory consumed by the instance"},
  };
  QJsonArray arr;
  int num = 1;
  for (const P &p : ps) {
    QJsonObject o;
    o.insert(QStringLiteral("NUM"), num++);
    o.insert(QStringLiteral("NAME"), QString::fromLatin1(p.name));
    o.insert(QStringLiteral("TYPE"), p.type);
    o.insert(QStringLiteral("VALUE"), p.value);
    o.insert(QStringLiteral("DEFAULT"), QString::fromLatin1(p.def));
    o.insert(QStringLiteral("SES"), QStringLiteral("TRUE"));
    o.insert(QStringLiteral("DESCRIPTION"), QString::fromLatin1(p.desc));
    arr.append(o);
  }
  return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

// ---------------------------------------------------------------- errors

DbException EmbeddedSession::mapError(int rc, const QString &sqliteSql, StatementKind kind, bool update) {
  const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
  const int prim = rc & 0xff;
  if (prim == SQLITE_INTERRUPT || (cancel_.load() && (prim == SQLITE_BUSY || prim == SQLITE_ABORT)))
    return DbException(1013, QStringLiteral("user requested cancel of current operation"));
  if (msg.startsWith(QLatin1String("ORA-"))) {
    bool ok = false;
    const int code = msg.mid(4, 5).toInt(&ok);
    if (ok) {
      DbError e;
      e.code = code;
      e.message = msg;
      return DbException(e);
    }
  }
  if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
    if (waitOverrideMs_ == 0) return DbException(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    return DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
  }
  auto objOfPhys = [&](const QString &phys) -> std::pair<QString, QString> {
    auto rows = sqlRows(db_, QStringLiteral("SELECT OWNER, OBJECT_NAME FROM \"Q$OBJECTS\" WHERE PHYS = ? AND OBJECT_TYPE = 'TABLE'"), {phys});
    if (rows.empty()) return {QString(), phys};
    return {rows[0][0].toString(), rows[0][1].toString()};
  };
  if (prim == SQLITE_CONSTRAINT) {
    if (msg.startsWith(QLatin1String("UNIQUE constraint failed: "))) {
      const QStringList cols = msg.mid(26).split(QStringLiteral(", "));
      QString phys;
      QStringList names;
      for (const QString &c : cols) {
        const int dot = int(c.lastIndexOf(QLatin1Char('.')));
        phys = c.left(dot);
        names << c.mid(dot + 1);
      }
      auto rows = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME, group_concat(cc.COLUMN_NAME, ',') FROM \"Q$CONSTRAINTS\" k "
                                              "JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = k.TABLE_OBJ "
                                              "JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                                              "WHERE o.PHYS = ? AND k.CONSTRAINT_TYPE IN ('P','U') GROUP BY k.OWNER, k.CONSTRAINT_NAME"),
                          {phys});
      QStringList sortedNames = names;
      sortedNames.sort();
      for (const auto &r : rows) {
        QStringList kc = r[2].toString().split(QLatin1Char(','));
        kc.sort();
        if (kc == sortedNames) return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(r[0].toString(), r[1].toString()));
      }
      auto idx = sqlRows(db_, QStringLiteral("SELECT i.OWNER, i.OBJECT_NAME, group_concat(ic.COLUMN_NAME, ',') FROM \"Q$INDEXES\" x "
                                             "JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ "
                                             "JOIN \"Q$IND_COLUMNS\" ic ON ic.INDEX_OBJ = x.OBJ_ID WHERE t.PHYS = ? AND x.UNIQUENESS = 'UNIQUE' "
                                             "GROUP BY i.OWNER, i.OBJECT_NAME"),
                         {phys});
      for (const auto &r : idx) {
        QStringList kc = r[2].toString().split(QLatin1Char(','));
        kc.sort();
        if (kc == sortedNames) return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(r[0].toString(), r[1].toString()));
      }
      const auto o = objOfPhys(phys);
      return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(o.first, o.second));
    }
    if (msg.startsWith(QLatin1String("index '")) || msg.contains(QLatin1String("UNIQUE"))) {
      return DbException(1, QStringLiteral("unique constraint violated"));
    }
    if (msg.startsWith(QLatin1String("NOT NULL constraint failed: "))) {
      const QString c = msg.mid(28);
      const int dot = int(c.lastIndexOf(QLatin1Char('.')));
      const auto o = objOfPhys(c.left(dot));
      const QString col = QStringLiteral("(\"%1\".\"%2\".\"%3\")").arg(o.first, o.second, c.mid(dot + 1));
      if (update || kind == StatementKind::Ddl) return DbException(1407, QStringLiteral("cannot update %1 to NULL").arg(col));
      return DbException(1400, QStringLiteral("cannot insert NULL into %1").arg(col));
    }
    if (msg.startsWith(QLatin1String("CHECK constraint failed: "))) {
      return DbException(2290, QStringLiteral("check constraint (%1) violated").arg(msg.mid(25)));
    }
    return DbException(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
  }
  if (prim == SQLITE_CORRUPT || prim == SQLITE_NOTADB)
    return DbException(1578, QStringLiteral("ORACLE data block corrupted (file %1)").arg(database_->path()));
  if (prim == SQLITE_FULL) return DbException(1653, QStringLiteral("unable to extend table: the disk is full"));
  if (prim == SQLITE_READONLY) return DbException(16000, QStringLiteral("database or pluggable database open for read-only access"));
  if (prim == SQLITE_IOERR || prim == SQLITE_CANTOPEN)
    return DbException(1115, QStringLiteral("IO error reading block from file %1 (%2)").arg(database_->path(), msg));
  if (prim == SQLITE_NOMEM) return DbException(4030, QStringLiteral("out of process memory"));
  if (prim == SQLITE_TOOBIG) return DbException(1489, QStringLiteral("result of string concatenation is too long"));
  if (msg.startsWith(QLatin1String("no such table: ")) || msg.contains(QLatin1String("no such column")))
    return DbException(4063, QStringLiteral("view has errors (%1)").arg(msg));
  if (msg.startsWith(QLatin1String("misuse of aggregate")))
    return DbException(934, QStringLiteral("group function is not allowed here"));
  if (msg.startsWith(QLatin1String("misuse of window function")))
    return DbException(30483, QStringLiteral("window  functions are not allowed here"));
  if (msg.contains(QLatin1String("a GROUP BY clause is required")))
    return DbException(979, QStringLiteral("not a GROUP BY expression"));
  if (msg.startsWith(QLatin1String("cannot modify")) && msg.contains(QLatin1String("because it is a view")))
    return DbException(1732, QStringLiteral("data manipulation operation not legal on this view"));
  if (msg.contains(QLatin1String("too many SQL variables"))) return DbException(1745, QStringLiteral("invalid host/bind variable name"));
  if (msg.contains(QLatin1String("Expression tree is too large")) || msg.contains(QLatin1String("too many terms")))
    return DbException(1795, QStringLiteral("maximum number of expressions in a list is 1000"));
  if (msg.contains(QLatin1String("integer overflow"))) return DbException(1426, QStringLiteral("numeric overflow"));
  if (msg.contains(QLatin1String("row value misused"))) return DbException(920, QStringLiteral("invalid relational operator"));
  return DbException(600, QStringLiteral("internal error code, arguments: [embedded], [%1], [%2]").arg(msg, sqliteSql.left(300)));
}

} // namespace quarn::embedded
