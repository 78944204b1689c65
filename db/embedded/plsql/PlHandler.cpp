/*
 * Runs PL/SQL for a session on the embedded SQLite database: it compiles and caches program units,
 * runs anonymous blocks and CALL/EXEC statements with bind parameters, stores CREATE and ALTER of
 * stored units in the Q$ dictionary tables, and lets SQL call stored functions through one SQLite
 * function. Per-session data hangs off the host's plsqlState, and its compiled-unit maps are
 * emptied whenever the catalog version changes. Compiled trees are also shared across sessions in
 * a process-wide cache keyed by database path and object id, and are reused only while
 * LAST_DDL_TIME and each dependency's time still match. Loader serves both as the compiler's view
 * of the database and as the executor's Runtime. HandlerImpl drives it: execute dispatches on the
 * leading words, runAnonymous binds parameters and runs an Exec inside a savepoint, and
 * compileAndStore writes source, errors, arguments, dependencies and trigger rows in a single
 * transaction.
 */
#include "db/embedded/plsql/PlHandler.h"

#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlLexer.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/Translator.h"
#include "db/embedded/plsql/PlExec.h"
#include "db/embedded/plsql/PlParser.h"
#include "db/embedded/plsql/PlTriggers.h"

#include <QMutex>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded::plsql {

namespace {

// Every PlsqlHost handed to this code must really be an EmbeddedSession, because static_cast
// performs no check.
EmbeddedSession &sessionOf(PlsqlHost &h) { return static_cast<EmbeddedSession &>(h); }

// Maps a SQL type to the TypeSpec the PL/SQL compiler checks against. Any data type without a case
// here becomes Any.
TypeSpec typeOfX(const XType &x) {
  TypeSpec t;
  switch (x.dt) {
  case DataType::Number:
    t.base = TypeSpec::Number;
    t.prec = x.prec;
    // With a precision, an unset scale of -127 becomes 0, so NUMBER(5) gets scale 0. Without a
    // precision, the scale is forced to -127, which argumentRows later writes as a NULL
    // DATA_SCALE.
    t.scale = x.prec > 0 ? (x.scale == -127 ? 0 : x.scale) : -127;
    t.name = QStringLiteral("NUMBER");
    break;
  case DataType::BinaryDouble:
  // Both binary floating types become a plain Float with no length or name.
  case DataType::BinaryFloat: t.base = TypeSpec::Float; break;
  case DataType::Varchar2:
  case DataType::NVarchar2:
  case DataType::Long:
  // LONG and ROWID columns are handled as VARCHAR2 of the column's size.
  case DataType::RowId:
    t.base = TypeSpec::Varchar;
    t.len = x.size;
    t.charUsed = x.charUsed;
    t.name = QStringLiteral("VARCHAR2");
    break;
  case DataType::Char:
  case DataType::NChar:
    t.base = TypeSpec::Char;
    t.len = x.size;
    t.charUsed = x.charUsed;
    t.name = QStringLiteral("CHAR");
    break;
  case DataType::Date: t.base = TypeSpec::Date; break;
  case DataType::Timestamp:
  case DataType::TimestampTZ:
  case DataType::TimestampLTZ: t.base = TypeSpec::Timestamp; break;
  case DataType::Clob:
  case DataType::NClob: t.base = TypeSpec::Clob; break;
  case DataType::Raw:
  case DataType::LongRaw:
  case DataType::Blob: t.base = TypeSpec::Raw; break;
  default: t.base = TypeSpec::Any; break;
  }
  return t;
}

// The database file path. It prefixes the process-wide cache keys so that two databases in one
// process never share an object id entry.
QString pathOf(PlsqlHost &h) { return sessionOf(h).database().path(); }

// The first significant tokens of a statement.
std::vector<Token> headTokens(const QString &sql) {
  // A lexer error gives an empty token list. parseHeader then fails with ORA-00900 because it
  // finds no unit keyword.
  try {
    return tokenize(sql);
  } catch (const DbException &) {
    return {};
  }
}

} // namespace

// ---------------------------------------------------------------- per-session data

struct SessionData {
  // Package instances, DBMS_OUTPUT and call depths. These survive the cache clearing that dataOf
  // does on a dictionary change.
  SessionState st;
  // The catalog version under which units and blocks were filled. dataOf compares it with the
  // catalog on every call.
  qint64 dictVersion = -99;
  // Keys look like "PACKAGE BODY HR.PKG". A null value records that no such object exists, so a
  // repeated lookup skips the Q$OBJECTS query.
  QHash<QString, std::shared_ptr<const Unit>> units;  // "TYPE OWNER.NAME"
  // Anonymous blocks are keyed by their exact trimmed text. runAnonymous empties the whole map
  // once it holds more than 200 entries.
  QHash<QString, std::shared_ptr<const Unit>> blocks; // anonymous blocks by text
  // Keys of units being compiled right now. load returns null for a key already in this set, which
  // ends the recursion when units reference each other during compilation.
  QSet<QString> compiling;
  TriggerState triggers;
};

// Creates the session data on first use. When the catalog's cached version differs from the
// recorded one, it drops both compiled-unit maps, so the next load queries Q$OBJECTS and the
// global cache again.
SessionData &dataOf(PlsqlHost &h) {
  auto &p = h.plsqlState();
  if (!p) p = std::make_shared<SessionData>();
  SessionData &d = *static_cast<SessionData *>(p.get());
  const qint64 v = sessionOf(h).catalog().cachedVersion();
  if (v != d.dictVersion) {
    d.units.clear();
    d.blocks.clear();
    d.dictVersion = v;
  }
  return d;
}

// Package state and session counters, going through dataOf so the version check runs first.
SessionState &sessionState(PlsqlHost &h) { return dataOf(h).st; }
TriggerState &triggerState(PlsqlHost &h) { return dataOf(h).triggers; }

// ---------------------------------------------------------------- compiled unit cache

namespace {

// ddlTime is the LAST_DDL_TIME the unit was compiled under. load reuses the entry only when the
// object's current time equals it exactly.
struct CacheEntry {
  double ddlTime = 0;
  std::shared_ptr<const Unit> unit;
};

// The mutex and the map are function-local statics shared by every session in the process. All
// reads and writes of globalCache happen while this mutex is held.
QMutex &cacheMutex() {
  static QMutex m;
  return m;
}
QHash<QString, CacheEntry> &globalCache() {
  static QHash<QString, CacheEntry> c;
  return c;
}

// Replaces any entry under the key, recording the unit's own ddlTime as the version to match.
void cacheUnit(const QString &key, const std::shared_ptr<const Unit> &u) {
  QMutexLocker l(&cacheMutex());
  globalCache().insert(key, {u->ddlTime, u});
}

// Runs one query per recorded dependency. A dependency whose row is gone, or whose LAST_DDL_TIME
// differs, makes the whole unit stale.
bool depsCurrent(sqlite3 *db, const Unit &u) {
  for (const auto &[id, t] : u.deps) {
    auto rows = sqlRows(db, QStringLiteral("SELECT LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {id});
    if (rows.empty() || rows[0][0].toDouble() != t) return false;
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------- the database as seen by the compiler

class Loader : public UnitSource, public Runtime {
public:
  // Holding the handler by shared_ptr lets executePlsql re-enter it for EXECUTE IMMEDIATE while
  // this Loader is in use.
  Loader(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler) : host(h), sess(sessionOf(h)), self(std::move(handler)) {}

  PlsqlHost &host;
  EmbeddedSession &sess;
  std::shared_ptr<PlsqlHandler> self;

  QString currentSchema() override { return host.currentSchema(); }

  // Lookup order: first the session map, then the Q$OBJECTS row, then the global cache, accepted
  // only if its time matches and its dependencies are current, and finally a fresh compile.
  std::shared_ptr<const Unit> load(const QString &owner, const QString &name, const QString &type) {
    SessionData &sd = dataOf(host);
    const QString key = type + QLatin1Char(' ') + owner + QLatin1Char('.') + name;
    auto it = sd.units.constFind(key);
    if (it != sd.units.constEnd()) return *it;
    auto rows = sqlRows(host.handle(), QStringLiteral("SELECT OBJECT_ID, LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                        {owner, name, type});
    if (rows.empty()) {
      // A missing object is cached as null, so later lookups for the same key return null without
      // querying.
      sd.units.insert(key, nullptr);
      return nullptr;
    }
    const qint64 id = rows[0][0].toLongLong();
    const double ddl = rows[0][1].toDouble();
    // For example "/db/main.db|42", which ties the process-wide entry to this database file and
    // object id.
    const QString gkey = pathOf(host) + QLatin1Char('|') + QString::number(id);
    std::shared_ptr<const Unit> u;
    {
      QMutexLocker l(&cacheMutex());
      auto g = globalCache().constFind(gkey);
      if (g != globalCache().constEnd() && g->ddlTime == ddl) u = g->unit;
    }
    // A cached tree whose spec or trigger table has changed since it was compiled is thrown away
    // and compiled again.
    if (u && !depsCurrent(host.handle(), *u)) u.reset();
    if (!u) {
      // A unit already being compiled in this session resolves as absent, so a cyclic reference
      // gets null rather than unbounded recursion.
      if (sd.compiling.contains(key)) return nullptr;
      sd.compiling.insert(key);
      // The destructor removes the key from compiling on every exit path, including a throw from
      // the compiler.
      struct Done {
        SessionData &sd;
        QString key;
        ~Done() { sd.compiling.remove(key); }
      } done{sd, key};
      QString decl;
      double declTime = 0;
      qint64 declId = 0;
      // A body is compiled together with its spec's source. The spec's id and time become a
      // dependency, so a changed spec makes depsCurrent reject the cached body.
      if (type == QLatin1String("PACKAGE BODY")) {
        decl = host.programUnitSource(owner, name, QStringLiteral("PACKAGE")).join(QString());
        auto sr = sqlRows(host.handle(), QStringLiteral("SELECT OBJECT_ID, LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'PACKAGE'"),
                          {owner, name});
        if (!sr.empty()) {
          declId = sr[0][0].toLongLong();
          declTime = sr[0][1].toDouble();
        }
      }
      const QString src = host.programUnitSource(owner, name, type).join(QString());
      auto fresh = compile(owner, type, src, decl);
      fresh->objectId = id;
      fresh->ddlTime = ddl;
      if (declId) fresh->deps.append({declId, declTime});
      // A trigger depends on its table. Changing the table's DDL therefore forces a recompile on
      // the next load.
      if (fresh->trigger) {
        auto tr = sqlRows(host.handle(), QStringLiteral("SELECT OBJECT_ID, LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'TABLE'"),
                          {fresh->trigger->tableOwner, fresh->trigger->tableName});
        if (!tr.empty()) fresh->deps.append({tr[0][0].toLongLong(), tr[0][1].toDouble()});
      }
      // Writes VALID or INVALID to the dictionary to match the result of this compilation.
      noteStatus(id, fresh->valid());
      u = fresh;
      // The new tree goes under the time read before compiling. A concurrent replacement therefore
      // changes LAST_DDL_TIME and misses this entry.
      QMutexLocker l(&cacheMutex());
      globalCache().insert(gkey, {ddl, u});
    }
    // Stored in the session map so later calls in this session skip both queries and the lock.
    sd.units.insert(key, u);
    return u;
  }

  // Keeps ALL_OBJECTS.STATUS in step after a compilation on first use.
  void noteStatus(qint64 id, bool valid) {
    // Reads the status first and writes only when it differs, so an unchanged status causes no
    // write.
    try {
      const QString want = valid ? QStringLiteral("VALID") : QStringLiteral("INVALID");
      if (sqlScalarText(host.handle(), QStringLiteral("SELECT STATUS FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {id}) != want)
        sqlRun(host.handle(), QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = ? WHERE OBJECT_ID = ?"), {want, id});
    } catch (const DbException &) {
      // another session holds the write lock: the status follows with the next compilation
    }
  }

  // Parsing runs with the session's NLS context set as current. Anonymous blocks are parsed as a
  // block; every other type is parsed as a stored unit, with the optional spec text.
  std::shared_ptr<Unit> compile(const QString &owner, const QString &type, const QString &text, const QString &decl = QString()) {
    setCurrentNls(&sess.context());
    Parser p(*this, text);
    if (type == QLatin1String("ANONYMOUS BLOCK")) return p.parseBlock();
    return p.parseStored(owner, type, decl);
  }

  // The public part alone, for compiling references to a package.
  std::shared_ptr<const Unit> packageDeclaration(const QString &owner, const QString &name) override {
    return load(owner, name, QStringLiteral("PACKAGE"));
  }

  // Finds whether the name is a PROCEDURE or a FUNCTION and loads that type. Other object types
  // with the same name are never considered.
  std::shared_ptr<const Unit> standalone(const QString &owner, const QString &name) override {
    auto rows = sqlRows(host.handle(), QStringLiteral("SELECT OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? "
                                                      "AND OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION')"),
                        {owner, name});
    if (rows.empty()) return nullptr;
    return load(owner, name, rows[0][0].toString());
  }

  // Delegates to the catalog's user check.
  bool schemaExists(const QString &name) override { return sess.catalog().userExists(name); }

  // Resolution errors and objects without columns both count as not a table. A found object's id
  // goes into sqlReads, so compileAndStore records it as a dependency.
  bool table(const QStringList &name, QString *owner, QString *tableName, std::vector<ColumnInfo> *cols) override {
    CatObjectPtr o;
    try {
      o = sess.catalog().resolve(name, host.currentSchema(), 0);
    } catch (const DbException &) {
      return false;
    }
    if (!o || o->columns.empty()) return false;
    *owner = o->owner;
    *tableName = o->name;
    sqlReads.insert(o->id);
    cols->clear();
    for (const CatColumn &c : o->columns) {
      ColumnInfo ci;
      ci.name = c.name;
      ci.type = typeOfX(typeOfColumn(c));
      // The column's nullability carries over as a NOT NULL constraint on the PL/SQL type.
      ci.type.notNull = !c.nullable;
      cols->push_back(ci);
    }
    return true;
  }

  // Parses and translates the query without running it, and returns the output column names with
  // their mapped types. Parse or translation errors propagate to the compiler.
  std::vector<ColumnInfo> describeQuery(const QString &sql) override {
    quarn::embedded::Parser p(sql);
    Translator tr(sess.catalog(), host.currentSchema(), sql, [this](const QString &l, int pos) { return sess.resolveLink(l, pos); });
    auto q = p.parseQueryStatement();
    Translation t = tr.translateQuery(*q);
    sqlReads.unite(tr.readObjects());
    std::vector<ColumnInfo> out;
    for (const OutColumn &c : t.columns) out.push_back({c.name, typeOfX(c.type)});
    return out;
  }

  // Chooses the parser from the first identifier. Anything that is not INSERT, UPDATE, DELETE or
  // MERGE is parsed as a query. The translation only validates; apart from readObjects, its result
  // is discarded.
  void checkSql(const QString &sql) override {
    quarn::embedded::Parser p(sql);
    Translator tr(sess.catalog(), host.currentSchema(), sql, [this](const QString &l, int pos) { return sess.resolveLink(l, pos); });
    const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
    if (kw == QLatin1String("INSERT")) { auto s = p.parseInsert(); tr.translateInsert(*s); }
    else if (kw == QLatin1String("UPDATE")) { auto s = p.parseUpdate(); tr.translateUpdate(*s); }
    else if (kw == QLatin1String("DELETE")) { auto s = p.parseDelete(); tr.translateDelete(*s); }
    else if (kw == QLatin1String("MERGE")) { auto s = p.parseMerge(); tr.translateMerge(*s); }
    else { auto q = p.parseQueryStatement(); tr.translateQuery(*q); }
    sqlReads.unite(tr.readObjects());
  }

  // Tables and views the unit's SQL statements name: what it depends on besides other units.
  QSet<qint64> sqlReads;

  // Resolution errors count as not a sequence.
  bool isSequence(const QStringList &name) override {
    try {
      CatObjectPtr o = sess.catalog().resolve(name, host.currentSchema(), 0);
      return o && o->type == QLatin1String("SEQUENCE");
    } catch (const DbException &) {
      return false;
    }
  }

  // A body, when one exists, already includes the public part, so it is preferred. Otherwise the
  // spec alone runs the package.
  std::shared_ptr<const Unit> packageRuntime(const QString &owner, const QString &name) override {
    if (auto body = load(owner, name, QStringLiteral("PACKAGE BODY"))) return body;
    return load(owner, name, QStringLiteral("PACKAGE"));
  }

  // Nested PL/SQL goes back through the handler's execute, with its own NLS handling and
  // savepoint.
  ExecResult executePlsql(PlsqlHost &h, const QString &sql, QList<Param> &params) override { return self->execute(h, sql, params); }
};

// ---------------------------------------------------------------- handler

namespace {

// Builds one ORA-06550 message with two lines per error, the position line and the text. The
// statement offset comes from the first error only.
DbException compileErrors(const Unit &u) {
  QStringList lines;
  for (const CompileError &e : u.errors) {
    lines << QStringLiteral("ORA-06550: line %1, column %2:").arg(e.line).arg(e.col);
    QString t = e.text;
    while (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    lines << t;
  }
  DbError d;
  d.code = 6550;
  d.message = lines.join(QLatin1Char('\n'));
  if (!u.errors.empty()) d.offset = offsetOf(u.text, u.errors.front().line, u.errors.front().col);
  return DbException(d);
}

// A user-defined exception raised without an error code is reported as ORA-06510.
DbException toDbException(const PlError &e) {
  DbError d;
  d.code = e.userExc && e.code == 0 ? 6510 : e.code;
  d.message = e.text();
  return DbException(d);
}

// Reads up to five characters after "PLS-", so "PLS-00103: ..." gives 103. Text without the prefix
// gives 0.
int plsNumber(const QString &text) {
  if (!text.startsWith(QLatin1String("PLS-"))) return 0;
  return text.mid(4, 5).toInt();
}

// An array parameter becomes an associative collection keyed from 1 in array order. Any other
// parameter becomes a scalar of its declared type.
Value fromParam(const Param &p) {
  if (p.isArray) {
    auto c = std::make_shared<CollVal>();
    c->type = std::make_shared<CollType>();
    c->type->kind = CollType::Assoc;
    qint64 k = 0;
    // The pre-increment makes the first key 1, so elements [x, y] become {1: x, 2: y}.
    for (const quarn::Value &v : p.array) c->ints[++k] = Value::fromDb(v, p.type);
    return Value::collection(c);
  }
  return Value::fromDb(p.value, p.type);
}

// NULL always stays NULL. For NUMBER targets a string is parsed as a number first; a string that
// does not parse falls through to the plain conversion.
quarn::Value toParamValue(const Value &v, DataType type) {
  if (v.isNull()) return quarn::Value();
  switch (type) {
  case DataType::Varchar2:
  case DataType::NVarchar2:
  case DataType::Char:
  case DataType::NChar:
  case DataType::Clob:
  case DataType::NClob:
  case DataType::Long: return quarn::Value::text(toText(v));
  case DataType::Number:
    if (v.kind() == Value::Str) {
      if (auto d = OraNumber::parse(v.text())) return Value::num(*d).toDb();
    }
    return v.toDb();
  default: return v.toDb();
  }
}

// A REF CURSOR a block opened into an out bind, handed to the caller: it
// reads the rows the cursor variable would have fetched.
class RefCursorOut : public DriverCursor {
public:
  // keep_ owns the cursor, so the raw c_ stays valid for this object's whole lifetime. The column
  // list is copied once, at construction.
  explicit RefCursorOut(std::shared_ptr<Composite> keep)
      : keep_(std::move(keep)), c_(static_cast<CursorVal *>(keep_.get())), columns_(c_->cols) {}
  ~RefCursorOut() override { close(); }
  const QList<Column> &columns() const override { return columns_; }
  // Reads at least one row even when maxRows is zero or negative. At the end of the rows it closes
  // the cursor and returns false, and the rows read before that stay in out.
  bool fetch(int maxRows, std::vector<Row> &out) override {
    if (!c_->open) return false;
    for (int i = 0; i < qMax(1, maxRows); ++i) {
      Row r;
      if (!c_->next(r)) {
        c_->close();
        return false;
      }
      out.push_back(std::move(r));
    }
    return true;
  }
  void close() override {
    if (c_->open) c_->close();
  }

private:
  std::shared_ptr<Composite> keep_;
  CursorVal *c_;
  QList<Column> columns_;
};

// map[k] is the index of the parameter bound to bind k, or -1. IN parameters are never written
// back.
void writeBack(QList<Param> &params, const std::vector<int> &map, const std::vector<Value> &binds) {
  for (size_t k = 0; k < map.size(); ++k) {
    if (map[k] < 0) continue;
    Param &p = params[map[k]];
    if (p.direction == ParamDirection::In) continue;
    const Value &v = binds[k];
    // Either side being a cursor clears the scalar value. Only a cursor that is still open is
    // handed out; a closed or null one leaves the parameter with no cursor.
    if (v.kind() == Value::Cur || p.type == DataType::Cursor) {
      p.value = quarn::Value();
      p.cursor.reset();
      if (v.kind() == Value::Cur && v.cur() && v.cur()->open) p.cursor = std::make_shared<RefCursorOut>(v.composite());
      continue;
    }
    if (p.isArray) {
      p.array.clear();
      if (CollVal *c = v.coll()) {
        for (const auto &[key, e] : c->ints) {
          // An arraySize of zero or less means no cap; otherwise extra elements past arraySize are
          // dropped.
          if (p.arraySize > 0 && p.array.size() >= p.arraySize) break;
          // An array parameter of unknown type receives text values.
          p.array << toParamValue(e, p.type == DataType::Unknown ? DataType::Varchar2 : p.type);
        }
      }
      p.value = quarn::Value();
      continue;
    }
    p.value = toParamValue(v, p.type);
  }
}

} // namespace

class HandlerImpl : public PlsqlHandler, public std::enable_shared_from_this<HandlerImpl> {
public:
  // The session's NLS context stays current for the whole statement, and the Restore object puts
  // the previous one back on any exit. CREATE and ALTER go to DDL handling; everything else runs
  // as an anonymous block.
  ExecResult execute(PlsqlHost &host, const QString &sqlIn, QList<Param> &params) override {
    SessionData &sd = dataOf(host);
    EmbeddedSession &s = sessionOf(host);
    const FnContext *savedNls = currentNls();
    setCurrentNls(&s.context());
    struct Restore {
      const FnContext *n;
      ~Restore() { setCurrentNls(n); }
    } restore{savedNls};
    QString sql = sqlIn.trimmed();
    const QString head = leadingPlsqlWords(sql);
    if (head.startsWith(QLatin1String("CREATE "))) return create(host, sd, sql);
    if (head.startsWith(QLatin1String("ALTER "))) return alter(host, sd, sql);
    if (head.startsWith(QLatin1String("CALL")) || head.startsWith(QLatin1String("EXEC"))) {
      // For CALL or EXEC the first whitespace splits the keyword from the call. "EXEC p(1);"
      // becomes "BEGIN p(1); END;", while "EXEC" on its own raises ORA-00900.
      const int sp = int(sql.indexOf(QRegularExpression(QStringLiteral("\\s"))));
      QString call = sp < 0 ? QString() : sql.mid(sp).trimmed();
      while (call.endsWith(QLatin1Char(';'))) call.chop(1);
      if (call.isEmpty()) throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
      sql = QStringLiteral("BEGIN ") + call + QStringLiteral("; END;");
    }
    return runAnonymous(host, sd, sql, params);
  }

  // Compiles or reuses the block, binds the parameters, runs it inside a savepoint when a
  // transaction is open, and then copies OUT values and implicit results back to the caller.
  ExecResult runAnonymous(PlsqlHost &host, SessionData &sd, const QString &sql, QList<Param> &params) {
    Loader ld(host, shared_from_this());
    std::shared_ptr<const Unit> u = sd.blocks.value(sql);
    if (!u) {
      u = ld.compile(QString(), QStringLiteral("ANONYMOUS BLOCK"), sql);
      // Once the map holds more than 200 blocks, it is emptied completely rather than trimmed.
      if (sd.blocks.size() > 200) sd.blocks.clear();
      sd.blocks.insert(sql, u);
    }
    // A block with compile errors never runs; the caller gets ORA-06550 with every error.
    if (!u->valid()) throw compileErrors(*u);
    // binds by name, then unnamed parameters in order of first appearance
    std::vector<Value> binds(size_t(u->bindNames.size()));
    std::vector<TypeSpec> bindTypes(binds.size());
    std::vector<int> map(binds.size(), -1);
    std::vector<bool> used(size_t(params.size()), false);
    int nextPositional = 0;
    // Each bind takes the first parameter whose name matches it case-insensitively, with a leading
    // colon ignored. Otherwise it takes the next unnamed, unused parameter. For binds :a, :b and
    // parameters [named "b", unnamed], :a gets the unnamed one and :b the named one.
    for (int k = 0; k < u->bindNames.size(); ++k) {
      int found = -1;
      for (int j = 0; j < params.size(); ++j) {
        QString n = params[j].name;
        if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
        if (!n.isEmpty() && n.compare(u->bindNames[k], Qt::CaseInsensitive) == 0) {
          found = j;
          break;
        }
      }
      if (found < 0) {
        while (nextPositional < params.size() && (!params[nextPositional].name.isEmpty() || used[size_t(nextPositional)])) ++nextPositional;
        if (nextPositional < params.size()) found = nextPositional++;
      }
      // A bind with neither a name match nor an unnamed parameter left fails the whole call with
      // ORA-01008 before anything runs.
      if (found < 0) throw DbException(1008, QStringLiteral("not all variables bound"));
      used[size_t(found)] = true;
      map[size_t(k)] = found;
      const Param &p = params[found];
      // OUT parameters and cursor parameters start as NULL, whatever value the caller passed.
      if (p.direction != ParamDirection::Out && p.type != DataType::Cursor) binds[size_t(k)] = fromParam(p);
      // An OUT or IN OUT text parameter with a buffer size becomes VARCHAR2(size CHAR), so the
      // block's assignments are checked against the caller's buffer.
      if (!p.isArray && p.size > 0 && isTextType(p.type) && p.direction != ParamDirection::In) {
        bindTypes[size_t(k)].base = TypeSpec::Varchar;
        bindTypes[size_t(k)].len = p.size;
        bindTypes[size_t(k)].charUsed = true;
      }
    }
    Exec x(host, sd.st, ld);
    x.binds = &binds;
    x.bindTypes = &bindTypes;
    EmbeddedSession &s = sessionOf(host);
    // The savepoint is only needed when a transaction is already open. Without one, the block's
    // work is not wrapped in a savepoint.
    const bool wasInTxn = s.inTransaction();
    if (wasInTxn) sqlExec(host.handle(), QStringLiteral("SAVEPOINT \"Q$PLSQL\""));
    // transactionEnded is shared with nested executions in the same session. It is cleared for
    // this block, then OR-ed with the outer value afterwards so an enclosing call still sees an
    // end that happened here.
    const bool savedEnded = sd.st.transactionEnded;
    sd.st.transactionEnded = false;
    try {
      x.runMain(*u);
    } catch (PlException &e) {
      // the block's work goes; a COMMIT or DDL inside it ended the savepoint, and with
      // it the transaction the savepoint was in
      if (wasInTxn && !sd.st.transactionEnded &&
          sqlite3_exec(host.handle(), "ROLLBACK TO \"Q$PLSQL\"; RELEASE \"Q$PLSQL\"", nullptr, nullptr, nullptr) == SQLITE_OK) {
      } else if (s.inTransaction()) {
        // Reached when there was no savepoint, the block ended it, or ROLLBACK TO failed. The
        // whole session transaction is then rolled back, and rollback errors are ignored.
        try {
          s.rollback();
        } catch (const DbException &) {
        }
      }
      // Restores the outer flag before the error is turned into a DbException.
      sd.st.transactionEnded = savedEnded || sd.st.transactionEnded;
      throw toDbException(e.err);
    }
    // After a COMMIT or DDL inside the block the savepoint no longer exists, so it is released
    // only when the transaction is still the one it was taken in.
    if (wasInTxn && !sd.st.transactionEnded) sqlite3_exec(host.handle(), "RELEASE \"Q$PLSQL\"", nullptr, nullptr, nullptr);
    sd.st.transactionEnded = savedEnded || sd.st.transactionEnded;
    // OUT values reach the caller only when the block completes; a failed block leaves the
    // parameters untouched.
    writeBack(params, map, binds);
    ExecResult r;
    r.kind = StatementKind::PlSql;
    // A block always reports one row affected.
    r.rowsAffected = 1;
    // Each cursor passed to DBMS_SQL.RETURN_RESULT becomes a driver cursor, in the order they were
    // returned.
    for (const std::shared_ptr<Composite> &c : x.implicitResults)
      r.implicitResults.push_back(std::make_unique<RefCursorOut>(c));
    return r;
  }

  // ------------------------------------------------------------ CREATE and ALTER

  struct Header {
    // The unit kind, with BODY joined onto PACKAGE or TYPE.
    QString type;  // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE, TYPE BODY
    QString owner, name;
    bool orReplace = false;
    // Offset of the unit keyword. create stores the source from here, so "CREATE OR REPLACE " is
    // not part of it.
    int unitPos = 0; // offset of the unit keyword
    int namePos = 0;
    // alter reads its action words from the tokens after this offset.
    int nameEnd = 0; // offset of the last part of a qualified name
  };

  // For example "CREATE OR REPLACE PACKAGE BODY hr.pkg IS" gives orReplace, type "PACKAGE BODY",
  // owner from "hr" and name from "pkg". Token 0 is taken to be CREATE or ALTER without being
  // checked.
  static Header parseHeader(const QString &sql, bool create) {
    const auto toks = headTokens(sql);
    Header h;
    size_t k = 1; // after CREATE / ALTER
    auto kw = [&](size_t i, const char *w) { return i < toks.size() && toks[i].isKw(w); };
    if (create && kw(k, "OR") && kw(k + 1, "REPLACE")) {
      h.orReplace = true;
      k += 2;
    }
    // An EDITIONABLE or NONEDITIONABLE keyword is skipped; nothing records it.
    if (kw(k, "EDITIONABLE") || kw(k, "NONEDITIONABLE")) ++k;
    if (k >= toks.size()) throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
    h.unitPos = toks[k].pos;
    h.type = toks[k].text;
    ++k;
    if ((h.type == QLatin1String("PACKAGE") || h.type == QLatin1String("TYPE")) && kw(k, "BODY")) {
      h.type += QStringLiteral(" BODY");
      ++k;
    }
    // A missing or non-identifier name raises ORA-06550 with PLS-00103. Its column is one-based
    // from the token's offset, or 1 at end of text.
    if (k >= toks.size() || (toks[k].kind != Tok::Ident && toks[k].kind != Tok::QuotedIdent))
      throw DbException(6550, QStringLiteral("line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" when expecting one of the following:\n\n   <an identifier> <a double-quoted delimited-identifier>")
                                  .arg(k < toks.size() ? toks[k].pos + 1 : 1)
                                  .arg(k < toks.size() ? toks[k].text : QStringLiteral("end-of-file")), k < toks.size() ? toks[k].pos : 0);
    h.namePos = toks[k].pos;
    h.nameEnd = toks[k].pos;
    h.name = toks[k].text;
    // A dotted name moves the first part to owner. Without a dot, owner stays empty and the caller
    // fills in the current schema.
    if (k + 2 < toks.size() && toks[k + 1].isOp(".") && (toks[k + 2].kind == Tok::Ident || toks[k + 2].kind == Tok::QuotedIdent)) {
      h.owner = h.name;
      h.name = toks[k + 2].text;
      h.nameEnd = toks[k + 2].pos;
    }
    return h;
  }

  // Normalises CR LF and lone CR to LF, drops trailing whitespace from the whole text, and splits
  // it into the lines that are stored as the source.
  static QStringList sourceLines(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines) {
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    }
    return lines;
  }

  // Checks run in a fixed order: privilege, owner existence, supported type, then name clash. Only
  // after all of them is an open transaction committed and the unit compiled.
  ExecResult create(PlsqlHost &host, SessionData &sd, const QString &sql) {
    EmbeddedSession &s = sessionOf(host);
    Header h = parseHeader(sql, true);
    if (h.owner.isEmpty()) h.owner = host.currentSchema();
    if (h.owner != host.sessionUser() && !s.isDba()) throw DbException(1031, QStringLiteral("insufficient privileges"), h.namePos);
    if (!s.catalog().userExists(h.owner)) throw DbException(1435, QStringLiteral("user does not exist"), h.namePos);
    static const QStringList types = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                      QStringLiteral("PACKAGE BODY"), QStringLiteral("TRIGGER"), QStringLiteral("TYPE"),
                                      QStringLiteral("TYPE BODY")};
    // Any kind outside this list, such as CREATE JAVA, is rejected with ORA-03001 at the unit
    // keyword.
    if (!types.contains(h.type)) throw DbException(3001, QStringLiteral("unimplemented feature: CREATE %1").arg(h.type), h.unitPos);
    const QString text = sql.mid(h.unitPos);
    // Without OR REPLACE, any existing source of the same owner, name and type fails with
    // ORA-00955.
    if (!h.orReplace && !host.programUnitSource(h.owner, h.name, h.type).isEmpty())
      throw DbException(955, QStringLiteral("name is already used by an existing object"), h.namePos);
    // DDL: the open transaction ends first
    if (s.inTransaction()) s.commit();
    return compileAndStore(host, sd, h.owner, h.name, h.type, text);
  }

  // Always stores the source, even when the compile failed, and reports failure as an ORA-24344
  // warning. invalidateDependents is turned off by ALTER COMPILE and by the retry; retrying limits
  // the self-reference recompile to one extra pass.
  ExecResult compileAndStore(PlsqlHost &host, SessionData &sd, const QString &owner, const QString &name, const QString &type,
                             const QString &text, bool invalidateDependents = true, bool retrying = false) {
    (void)sd;
    Loader ld(host, shared_from_this());
    std::shared_ptr<Unit> u;
    // TYPE and TYPE BODY are stored with a single PLS-00999 error, with no compile attempt.
    if (type == QLatin1String("TYPE") || type == QLatin1String("TYPE BODY")) {
      u = std::make_shared<Unit>();
      u->owner = owner;
      u->name = name;
      u->type = type;
      CompileError e;
      e.text = QStringLiteral("PLS-00999: implementation restriction (may be temporary) object types are not supported");
      u->errors.push_back(e);
    } else {
      QString decl;
      if (type == QLatin1String("PACKAGE BODY")) decl = host.programUnitSource(owner, name, QStringLiteral("PACKAGE")).join(QString());
      u = ld.compile(owner, type, text, decl);
      // The tables and views the compiler looked up through this Loader become SQL dependencies.
      u->sqlDeps = ld.sqlReads;
    }
    QList<PlsqlError> errors;
    for (const CompileError &e : u->errors) {
      PlsqlError pe;
      // a trigger's lines count from its PL/SQL block
      pe.line = u->trigger && e.line >= u->trigger->bodyLine ? e.line - u->trigger->bodyLine + 1 : e.line;
      pe.position = e.col;
      pe.text = e.text;
      // The PLS number is extracted from the error text, and is 0 when the text has no PLS-
      // prefix.
      pe.messageNumber = plsNumber(e.text);
      errors << pe;
    }
    // a trigger's table must exist, or nothing is created
    qint64 tableObj = 0;
    // The table is checked before anything is written. A missing table raises ORA-00942; views and
    // INSTEAD OF triggers raise ORA-03001.
    if (u->trigger) {
      CatObjectPtr t;
      try {
        t = sessionOf(host).catalog().resolve({u->trigger->tableOwner, u->trigger->tableName}, host.currentSchema(), 0);
      } catch (const DbException &) {
      }
      if (!t) throw DbException(942, QStringLiteral("table or view does not exist"));
      if (t->type != QLatin1String("TABLE") || u->trigger->timing == QLatin1String("INSTEAD OF"))
        throw DbException(3001, QStringLiteral("unimplemented feature: %1 triggers on a %2")
                                    .arg(u->trigger->timing, t->type.toLower()));
      tableObj = t->id;
    }
    sqlite3 *db = host.handle();
    // The code opens its own transaction only when SQLite is in autocommit. BEGIN IMMEDIATE takes
    // the write lock before the first read.
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own) sqlExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
      // The previous LAST_DDL_TIME, which is 0 when the object is new.
      const double before = sqlScalarText(db, QStringLiteral("SELECT LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                                          {owner, name, type}).toDouble();
      const qint64 id = host.storeProgramUnit(owner, name, type, sourceLines(text), errors);
      // compiled trees are cached by LAST_DDL_TIME: a replacement within the same second still gets a new one
      sqlRun(db, QStringLiteral("UPDATE \"Q$OBJECTS\" SET LAST_DDL_TIME = max(LAST_DDL_TIME, ? + 0.00000001) WHERE OBJECT_ID = ?"), {before, id});
      // Arguments, dependencies and trigger rows are written inside the same transaction as the
      // source.
      storeExtras(host, id, *u, tableObj, invalidateDependents);
      if (own) sqlExec(db, QStringLiteral("COMMIT"));
      u->objectId = id;
      // The time is read back after commit so the cached entry carries exactly the value load
      // compares against.
      u->ddlTime = sqlScalarText(db, QStringLiteral("SELECT LAST_DDL_TIME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {id}).toDouble();
      cacheUnit(pathOf(host) + QLatin1Char('|') + QString::number(id), u);
    } catch (...) {
      // Any failure undoes the stored source and extras, but only when this call opened the
      // transaction, and then rethrows.
      if (own) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    // a function that calls itself from SQL can only be found once it is stored
    bool selfReference = false;
    // Errors naming the unit itself as an invalid identifier, or as a qualifier, mean a call to
    // itself from SQL was not found. Now that the unit is stored, one recompile can resolve it.
    for (const CompileError &e : u->errors)
      selfReference = selfReference || e.text.contains(QStringLiteral("\"%1\": invalid identifier").arg(name)) ||
                      e.text.contains(QStringLiteral("\"%1\".\"").arg(name));
    if (selfReference && !retrying && (type == QLatin1String("FUNCTION") || type == QLatin1String("PACKAGE BODY")))
      return compileAndStore(host, sd, owner, name, type, text, false, true);
    ExecResult r;
    r.kind = StatementKind::PlSql;
    // An invalid unit still counts as created; only the warning tells the caller.
    if (!u->valid()) r.warnings << QStringLiteral("ORA-24344: success with compilation error");
    return r;
  }

  // Any mode other than IN or OUT is written as IN/OUT.
  static QString inOut(ParamDirection d) {
    return d == ParamDirection::In ? QStringLiteral("IN") : d == ParamDirection::Out ? QStringLiteral("OUT") : QStringLiteral("IN/OUT");
  }

  // Writes one Q$ARGUMENTS row per parameter, with POSITION from 1 and SEQUENCE one higher. A
  // function's return value goes at position 0 with no name. Length and precision are NULL when
  // not positive, and scale is NULL without a precision or when it is -127.
  static void argumentRows(sqlite3 *db, qint64 id, const QString &pkgName, const Subprogram &sp, int subId, const QString &overload) {
    const QVariant pkg = pkgName.isEmpty() ? QVariant() : QVariant(pkgName);
    const QVariant ov = overload.isEmpty() ? QVariant() : QVariant(overload);
    auto row = [&](const QVariant &argName, int position, const TypeSpec &t, const QString &dir, bool defaulted) {
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$ARGUMENTS\"(OBJECT_ID, PACKAGE_NAME, OBJECT_NAME, OVERLOAD, SUBPROGRAM_ID, ARGUMENT_NAME, "
                                "POSITION, SEQUENCE, DATA_LEVEL, DATA_TYPE, DEFAULTED, IN_OUT, DATA_LENGTH, DATA_PRECISION, DATA_SCALE) "
                                "VALUES (?,?,?,?,?,?,?,?,0,?,?,?,?,?,?)"),
             {id, pkg, sp.name, ov, subId, argName, position, position + 1, t.dataTypeName(), defaulted ? QStringLiteral("Y") : QStringLiteral("N"),
              dir, t.len > 0 ? QVariant(t.len) : QVariant(), t.prec > 0 ? QVariant(t.prec) : QVariant(),
              t.prec > 0 && t.scale != -127 ? QVariant(t.scale) : QVariant()});
    };
    if (sp.isFunction) row(QVariant(), 0, sp.ret, QStringLiteral("OUT"), false);
    // A procedure without arguments still has its row (no name, no type),
    // so that the dictionary lists every subprogram.
    if (!sp.isFunction && sp.params.empty())
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$ARGUMENTS\"(OBJECT_ID, PACKAGE_NAME, OBJECT_NAME, OVERLOAD, SUBPROGRAM_ID, POSITION, "
                                "SEQUENCE, DATA_LEVEL) VALUES (?,?,?,?,?,1,0,0)"),
             {id, pkg, sp.name, ov, subId});
    // Each parameter with a default is marked DEFAULTED Y.
    for (size_t k = 0; k < sp.params.size(); ++k)
      row(sp.params[k].name, int(k) + 1, sp.params[k].type, inOut(sp.params[k].mode), bool(sp.params[k].def));
  }

  // Rebuilds the unit's dictionary rows from scratch. Package subprograms are numbered from 1 in
  // the order of u.subprograms.
  void storeExtras(PlsqlHost &host, qint64 id, const Unit &u, qint64 tableObj, bool invalidateDependents) {
    sqlite3 *db = host.handle();
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$ARGUMENTS\" WHERE OBJECT_ID = ?"), {id});
    // an invalid unit keeps its arguments too: SQL finds the function, and calling it reports ORA-06575
    {
      if (u.main && (u.type == QLatin1String("PROCEDURE") || u.type == QLatin1String("FUNCTION"))) argumentRows(db, id, QString(), *u.main, 1, QString());
      if (u.pkg && u.type == QLatin1String("PACKAGE")) {
        int subId = 0;
        for (const auto &sp : u.subprograms) {
          ++subId;
          const auto &same = u.pkg->subprograms.value(sp->name);
          QString overload;
          // OVERLOAD is set only when a name has several subprograms. It is the one-based position
          // in that list, so two functions F get "1" and "2".
          if (same.size() > 1) overload = QString::number(std::find(same.begin(), same.end(), sp.get()) - same.begin() + 1);
          argumentRows(db, id, u.name, *sp, subId, overload);
        }
      }
    }
    // dependencies, and dependents that must be compiled again
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$DEPENDENCIES\" WHERE OBJ_ID = ?"), {id});
    QSet<qint64> refs;
    for (const auto &d : u.deps) refs.insert(d.first);
    if (u.type == QLatin1String("PACKAGE BODY")) {
      const qint64 decl = sqlScalarInt(db, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'PACKAGE'"),
                                       {u.owner, u.name});
      // A body always depends on its own spec, when the spec exists.
      if (decl) refs.insert(decl);
    }
    if (tableObj) refs.insert(tableObj);
    refs.unite(u.sqlDeps);
    // The unit is removed from its own dependency list.
    refs.remove(id);
    // Duplicate pairs are ignored by INSERT OR IGNORE.
    for (qint64 r : refs) sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$DEPENDENCIES\"(OBJ_ID, REF_OBJ_ID) VALUES (?, ?)"), {id, r});
    // Storing a package body leaves its dependents' STATUS unchanged. Every other type marks
    // dependent procedures, functions, packages, bodies and triggers INVALID, unless the caller
    // turned this off.
    if (u.type != QLatin1String("PACKAGE BODY") && invalidateDependents)
      sqlRun(db, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'INVALID' WHERE OBJECT_ID IN (SELECT OBJ_ID FROM \"Q$DEPENDENCIES\" WHERE REF_OBJ_ID = ?) "
                                "AND OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER')"),
             {id});
    if (u.trigger) {
      const TriggerDef &t = *u.trigger;
      QStringList ev;
      if (t.insert) ev << QStringLiteral("INSERT");
      if (t.update) ev << QStringLiteral("UPDATE");
      if (t.remove) ev << QStringLiteral("DELETE");
      // The timing plus the level, such as "BEFORE EACH ROW" or "AFTER STATEMENT".
      const QString ttype = t.timing + (t.forEachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
      // The previous ENABLED or DISABLED status is read before the row is deleted, so CREATE OR
      // REPLACE keeps it. A new trigger starts ENABLED.
      const QString status = sqlScalarText(db, QStringLiteral("SELECT STATUS FROM \"Q$TRIGGERS\" WHERE OBJ_ID = ?"), {id});
      sqlRun(db, QStringLiteral("DELETE FROM \"Q$TRIGGERS\" WHERE OBJ_ID = ?"), {id});
      sqlRun(db, QStringLiteral("DELETE FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {id});
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$TRIGGERS\"(OBJ_ID, TABLE_OBJ, TRIGGER_TYPE, TRIGGERING_EVENT, BASE_OBJECT_TYPE, COLUMN_NAME, "
                                "REFERENCING_NAMES, WHEN_CLAUSE, STATUS, DESCRIPTION, ACTION_TYPE, TRIGGER_BODY) VALUES (?,?,?,?,'TABLE',NULL,?,?,?,?,'PL/SQL',?)"),
             {id, tableObj, ttype, ev.join(QStringLiteral(" OR ")),
              QStringLiteral("REFERENCING NEW AS %1 OLD AS %2").arg(t.newName, t.oldName),
              t.whenText.isEmpty() ? QVariant() : QVariant(t.whenText), status.isEmpty() ? QStringLiteral("ENABLED") : status,
              t.description, t.bodyText});
      // One row per column named in UPDATE OF.
      for (const QString &c : t.updateCols)
        sqlRun(db, QStringLiteral("INSERT INTO \"Q$TRIGGER_COLS\" VALUES (?, ?, 'YES', 'OLD IN')"), {id, c});
    }
    // Tells the host the dictionary changed, which is what moves the catalog version that dataOf
    // checks.
    host.dictionaryChanged();
  }

  // Handles ENABLE or DISABLE for triggers and COMPILE for program units. The action words are the
  // identifiers after the name; anything else raises ORA-00922.
  ExecResult alter(PlsqlHost &host, SessionData &sd, const QString &sql) {
    EmbeddedSession &s = sessionOf(host);
    Header h = parseHeader(sql, false);
    if (h.owner.isEmpty()) h.owner = host.currentSchema();
    if (h.owner != host.sessionUser() && !s.isDba()) throw DbException(1031, QStringLiteral("insufficient privileges"), h.namePos);
    const auto toks = headTokens(sql);
    QStringList rest;
    for (const Token &t : toks)
      if (t.pos > h.nameEnd && t.kind == Tok::Ident) rest << t.text;
    // Like CREATE, ALTER commits an open transaction before it changes anything.
    if (s.inTransaction()) s.commit();
    const QString action = rest.value(0);
    // ENABLE or DISABLE changes only the trigger row's STATUS; nothing is recompiled.
    if (h.type == QLatin1String("TRIGGER") && (action == QLatin1String("ENABLE") || action == QLatin1String("DISABLE"))) {
      CatObjectPtr t = s.catalog().findTrigger(h.owner, h.name);
      if (!t) throw DbException(4080, QStringLiteral("trigger '%1' does not exist").arg(h.name), h.namePos);
      sqlRun(host.handle(), QStringLiteral("UPDATE \"Q$TRIGGERS\" SET STATUS = ? WHERE OBJ_ID = ?"),
             {action == QLatin1String("ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"), t->id});
      host.dictionaryChanged();
      ExecResult r;
      r.kind = StatementKind::PlSql;
      return r;
    }
    if (action != QLatin1String("COMPILE"))
      throw DbException(922, QStringLiteral("missing or invalid option"), h.namePos);
    QStringList types;
    const QString what = rest.value(1);
    // ALTER PACKAGE COMPILE BODY compiles only the body, SPECIFICATION only the spec, and no
    // qualifier compiles both in that order.
    if (h.type == QLatin1String("PACKAGE")) {
      if (what == QLatin1String("BODY")) types << QStringLiteral("PACKAGE BODY");
      else if (what == QLatin1String("SPECIFICATION")) types << QStringLiteral("PACKAGE");
      else types << QStringLiteral("PACKAGE") << QStringLiteral("PACKAGE BODY");
    } else {
      types << h.type;
    }
    ExecResult r;
    r.kind = StatementKind::PlSql;
    bool any = false;
    for (const QString &type : types) {
      const QStringList src = host.programUnitSource(h.owner, h.name, type);
      if (src.isEmpty()) {
        // A package with no body is still compiled when its spec was found. A body missing on its
        // own raises ORA-04043.
        if (type == QLatin1String("PACKAGE BODY") && any) continue;
        if (type == QLatin1String("TRIGGER")) throw DbException(4080, QStringLiteral("trigger '%1' does not exist").arg(h.name), h.namePos);
        throw DbException(4043, QStringLiteral("object %1 does not exist").arg(h.name), h.namePos);
      }
      any = true;
      // Recompiling leaves dependents' status alone.
      ExecResult one = compileAndStore(host, sd, h.owner, h.name, type, src.join(QString()), false);
      // Only the first warning is kept, so "success with compilation error" appears once even when
      // both parts fail.
      if (!one.warnings.isEmpty() && r.warnings.isEmpty()) r.warnings = one.warnings;
    }
    return r;
  }

  // ------------------------------------------------------------ functions called from SQL

  bool resolveFunction(sqlite3 *db, const QString &schema, const QStringList &parts, QString *key, DataType *type) override {
    // Reads DATA_TYPE from the position 0 row. "PACKAGE_NAME IS ?" lets a NULL package match
    // standalone rows, while "= ?" matches a named package.
    auto returnType = [&](qint64 id, const QVariant &pkg, const QString &fn) {
      auto rows = sqlRows(db, QStringLiteral("SELECT DATA_TYPE FROM \"Q$ARGUMENTS\" WHERE OBJECT_ID = ? AND OBJECT_NAME = ? AND POSITION = 0 "
                                             "AND (PACKAGE_NAME IS ? OR PACKAGE_NAME = ?)"),
                          {id, fn, pkg, pkg});
      if (rows.empty()) return false;
      *type = dataTypeFromName(rows[0][0].toString());
      return true;
    };
    // A zero id is treated as not found.
    auto objectId = [&](const QString &owner, const QString &name, const char *t) {
      return sqlScalarInt(db, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = ?"),
                          {owner, name, QLatin1String(t)});
    };
    // A standalone function resolves even without a position 0 row; its type then stays Unknown.
    auto standaloneFn = [&](const QString &owner, const QString &name) {
      const qint64 id = objectId(owner, name, "FUNCTION");
      if (!id) return false;
      *type = DataType::Unknown;
      returnType(id, QVariant(), name);
      *key = owner + QLatin1Char('.') + name;
      return true;
    };
    // A package function needs both the spec and a return row for that name.
    auto packageFn = [&](const QString &owner, const QString &pkg, const QString &name) {
      const qint64 id = objectId(owner, pkg, "PACKAGE");
      if (!id || !returnType(id, pkg, name)) return false;
      *key = owner + QLatin1Char('.') + pkg + QLatin1Char('.') + name;
      return true;
    };
    // One part means a function in the current schema. Two parts try schema.package.function
    // first, then owner.function. Three parts are owner.package.function. The key, such as
    // "HR.PKG.F", is what sqlFunction later receives. Dictionary errors mean not found.
    try {
      if (parts.size() == 1) return standaloneFn(schema, parts[0]);
      if (parts.size() == 2) return packageFn(schema, parts[0], parts[1]) || standaloneFn(parts[0], parts[1]);
      if (parts.size() == 3) return packageFn(parts[0], parts[1], parts[2]);
    } catch (const DbException &) {
    }
    return false;
  }

  // Numbers become dates when the parameter is DATE or TIMESTAMP. Blobs holding exact numbers
  // become numbers, and other blobs become upper-case hex text.
  static Value fromSqlite(sqlite3_value *v, const TypeSpec &t) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      if (t.base == TypeSpec::Date || t.base == TypeSpec::Timestamp) return Value::date(d, t.base == TypeSpec::Timestamp);
      return numberFromSqlite(v);
    }
    case SQLITE_BLOB:
      if (isExactNumber(v)) return numberFromSqlite(v);
      return Value::str(QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex().toUpper()));
    default: {
      const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
      return Value::str(s);
    }
    }
  }

  // Dates go back as their number and booleans as 1 or 0. SQLITE_TRANSIENT makes SQLite copy the
  // local UTF-8 buffer. Any other kind sets an ORA-00902 result error.
  static void toSqlite(sqlite3_context *ctx, const Value &v) {
    switch (v.kind()) {
    case Value::Null: sqlite3_result_null(ctx); return;
    case Value::Num: resultNumberValue(ctx, v); return;
    case Value::Date: sqlite3_result_double(ctx, v.number()); return;
    case Value::Bool: sqlite3_result_int(ctx, v.number() != 0 ? 1 : 0); return;
    case Value::Str: {
      const QByteArray u = v.text().toUtf8();
      sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      return;
    }
    default: sqlite3_result_error(ctx, "ORA-00902: invalid datatype", -1); return;
    }
  }

  // argv[0] carries the key from resolveFunction, and the remaining arguments are the call's
  // arguments. The host pointer is the user data registered in sessionOpened.
  static void sqlFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    auto *host = static_cast<PlsqlHost *>(sqlite3_user_data(ctx));
    auto handler = std::dynamic_pointer_cast<HandlerImpl>(plsqlHandler());
    if (!handler || argc < 1) {
      sqlite3_result_error(ctx, "ORA-06576: not a valid function or procedure name", -1);
      return;
    }
    // Three parts name a package function; any other count is looked up as owner.function.
    const QString key = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QStringList parts = key.split(QLatin1Char('.'));
    const FnContext *savedNls = currentNls();
    setCurrentNls(&sessionOf(*host).context());
    try {
      Loader ld(*host, handler);
      std::shared_ptr<const Unit> u;
      std::vector<const Subprogram *> cands;
      Callee ce;
      ce.owner = parts.value(0);
      ce.name = parts.last();
      if (parts.size() == 3) {
        ce.package = parts[1];
        u = ld.packageDeclaration(ce.owner, ce.package);
        if (u && u->valid() && u->pkg) {
          cands = u->pkg->subprograms.value(ce.name);
          ce.pkg = u->pkg.get();
        }
      } else {
        u = ld.standalone(ce.owner, ce.name);
        if (u && u->valid() && u->main) cands.push_back(u->main.get());
      }
      // A missing or invalid unit raises ORA-06575, naming the package for three-part keys and the
      // function otherwise.
      if (!u || !u->valid())
        throw DbException(6575, QStringLiteral("Package or function %1 is in an invalid state").arg(parts.size() == 3 ? parts[1] : ce.name));
      const int n = argc - 1;
      // Takes the first function whose argument count lies between its required and total
      // parameters; argument types are not compared. F(a, b DEFAULT 1) accepts one or two
      // arguments.
      for (const Subprogram *sp : cands) {
        int required = 0;
        for (const ParamDef &p : sp->params) required += p.def ? 0 : 1;
        if (sp->isFunction && n <= int(sp->params.size()) && n >= required) {
          ce.sp = sp;
          break;
        }
      }
      if (!ce.sp) throw DbException(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(ce.name));
      CallX call;
      call.callee = ce;
      // Each argument becomes a literal converted with the type of its parameter.
      for (int k = 0; k < n; ++k) {
        auto lit = std::make_unique<LitX>();
        lit->v = fromSqlite(argv[k + 1], ce.sp->params[size_t(k)].type);
        call.args.push_back(std::move(lit));
      }
      SessionState &ss = dataOf(*host).st;
      // Calls from SQL back into PL/SQL nest at most 50 deep; the 51st raises ORA-00036.
      if (ss.sqlDepth >= 50) throw DbException(36, QStringLiteral("maximum number of recursive SQL levels (50) exceeded"));
      ++ss.sqlDepth;
      // The destructor decrements the depth on every exit, including throws.
      struct Depth {
        int &d;
        ~Depth() { --d; }
      } depth{ss.sqlDepth};
      Exec x(*host, ss, ld);
      toSqlite(ctx, x.call(call));
    } catch (PlException &e) {
      const QByteArray m = toDbException(e.err).message().toUtf8();
      sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const DbException &e) {
      const QByteArray m = e.message().toUtf8();
      sqlite3_result_error(ctx, m.constData(), int(m.size()));
    }
    setCurrentNls(savedNls);
  }

  // Registers Q$PLFN as a variadic UTF-8 function with the host as user data, then registers the
  // trigger functions. The host must outlive the connection's use of it.
  void sessionOpened(PlsqlHost &host) override {
    sqlite3_create_function_v2(host.handle(), "Q$PLFN", -1, SQLITE_UTF8, &host, &HandlerImpl::sqlFunction, nullptr, nullptr, nullptr);
    registerTriggerFunctions(host);
  }

  // Trigger firing lives in PlTriggers; the handler only passes itself along.
  int beforeDml(PlsqlHost &host, const QString &sql, qint64 tableObjectId) override {
    return triggersBeforeDml(host, shared_from_this(), sql, tableObjectId);
  }

  qint64 afterDml(PlsqlHost &host, int token, bool ok) override { return triggersAfterDml(host, shared_from_this(), token, ok); }
};

std::shared_ptr<PlsqlHandler> createHandler() { return std::make_shared<HandlerImpl>(); }

// Returns a Loader, which is what loadUnit expects.
std::unique_ptr<Runtime> makeRuntime(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler) { return std::make_unique<Loader>(h, std::move(handler)); }

// rt must be the Loader that makeRuntime created, because static_cast performs no check.
std::shared_ptr<const Unit> loadUnit(Runtime &rt, const QString &owner, const QString &name, const QString &type) {
  return static_cast<Loader &>(rt).load(owner, name, type);
}

} // namespace quarn::embedded::plsql
