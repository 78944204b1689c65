#include "db/embedded/plsql/PlTriggers.h"
#include "db/SqlText.h"

#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlParser.h"

#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded::plsql {

namespace {

EmbeddedSession &sessionOf(PlsqlHost &h) { return static_cast<EmbeddedSession &>(h); }

Value sqliteToValue(sqlite3_value *v, const TypeSpec *t) {
  switch (sqlite3_value_type(v)) {
  case SQLITE_NULL: return Value();
  case SQLITE_INTEGER:
  case SQLITE_FLOAT: {
    const double d = sqlite3_value_double(v);
    if (t && (t->base == TypeSpec::Date || t->base == TypeSpec::Timestamp)) return Value::date(d, t->base == TypeSpec::Timestamp);
    if (t && t->isText()) return Value::str(toText(numberFromSqlite(v)));
    return numberFromSqlite(v);
  }
  case SQLITE_BLOB:
    if (isExactNumber(v)) return t && t->isText() ? Value::str(toText(numberFromSqlite(v))) : numberFromSqlite(v);
    return Value::str(QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex().toUpper()));
  default: {
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (t && t->isNumeric()) {
      if (auto d = OraNumber::parse(s)) return Value::num(*d);
    }
    return Value::str(s);
  }
  }
}

void resultValue(sqlite3_context *ctx, const Value &v) {
  switch (v.kind()) {
  case Value::Null: sqlite3_result_null(ctx); return;
  case Value::Num:
  case Value::Bool: resultNumberValue(ctx, v); return;
  case Value::Date: sqlite3_result_double(ctx, v.number()); return;
  default: {
    const QByteArray u = toText(v).toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  }
  }
}

void resultError(sqlite3_context *ctx, const QString &m) {
  const QByteArray u = m.toUtf8();
  sqlite3_result_error(ctx, u.constData(), int(u.size()));
}


QString errorText(const PlError &e) {
  PlError c = e;
  if (c.userExc && c.code == 0) c.message = QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception");
  return c.text();
}

// Installs this session's TEMP triggers for the current dictionary.
void sync(PlsqlHost &h, TriggerState &ts) {
  EmbeddedSession &s = sessionOf(h);
  const qint64 v = s.catalog().cachedVersion();
  if (v == ts.syncedVersion) return;
  sqlite3 *db = h.handle();
  for (const QString &n : std::as_const(ts.installed)) sqlite3_exec(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quarn::SqlText::quoteIdentifier(n)).toUtf8().constData(), nullptr, nullptr, nullptr);
  ts.installed.clear();
  ts.installedPerTable.clear();
  ts.byTable.clear();
  auto rows = sqlRows(db, QStringLiteral("SELECT g.OBJ_ID, o.OWNER, o.OBJECT_NAME, g.TABLE_OBJ, g.TRIGGER_TYPE, g.TRIGGERING_EVENT FROM \"Q$TRIGGERS\" g "
                                         "JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = g.OBJ_ID WHERE g.STATUS = 'ENABLED' AND g.ACTION_TYPE = 'PL/SQL' "
                                         "ORDER BY g.OBJ_ID"));
  for (const auto &r : rows) {
    TriggerState::Trg t;
    t.id = r[0].toLongLong();
    t.owner = r[1].toString();
    t.name = r[2].toString();
    t.table = r[3].toLongLong();
    const QString type = r[4].toString();
    const QString ev = r[5].toString();
    t.before = type.startsWith(QLatin1String("BEFORE"));
    t.row = type.endsWith(QLatin1String("EACH ROW"));
    t.ins = ev.contains(QLatin1String("INSERT"));
    t.upd = ev.contains(QLatin1String("UPDATE"));
    t.del = ev.contains(QLatin1String("DELETE"));
    for (const auto &c : sqlRows(db, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {t.id})) t.cols << c[0].toString();
    ts.byTable[t.table].push_back(t);
  }
  for (auto it = ts.byTable.cbegin(); it != ts.byTable.cend(); ++it) {
    CatObjectPtr tab = s.catalog().findById(it.key());
    if (!tab || tab->phys.isEmpty()) continue;
    QStringList cols, olds, news, nulls, newValues;
    for (size_t k = 0; k < tab->columns.size(); ++k) {
      const QString c = quarn::SqlText::quoteIdentifier(tab->columns[k].name);
      cols << c;
      olds << QStringLiteral("OLD.") + c;
      news << QStringLiteral("NEW.") + c;
      nulls << QStringLiteral("NULL");
      newValues << QStringLiteral("\"Q$PLNEW\"(%1)").arg(k);
    }
    // statements inside a trigger take unqualified names; the trigger itself is on main's table
    const QString phys = quarn::SqlText::quoteIdentifier(tab->phys);
    const QString target = QStringLiteral("main.") + phys;
    for (const char *ev : {"I", "U", "D"}) {
      for (const bool before : {true, false}) {
        bool any = false;
        for (const auto &t : *it)
          if (t.row && t.before == before && ((ev[0] == 'I' && t.ins) || (ev[0] == 'U' && t.upd) || (ev[0] == 'D' && t.del))) any = true;
        if (!any) continue;
        const QString code = QLatin1String(before ? "B" : "A") + QLatin1String(ev);
        const QString name = QStringLiteral("Q$PL%1%2").arg(it.key()).arg(code);
        const QString event = ev[0] == 'I' ? QStringLiteral("INSERT") : ev[0] == 'U' ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
        const QString args = QStringLiteral("%1, '%2', %3, %4").arg(it.key()).arg(code, (ev[0] == 'I' ? nulls : olds).join(QStringLiteral(", ")),
                                                                                  (ev[0] == 'D' ? nulls : news).join(QStringLiteral(", ")));
        QString body = QStringLiteral("SELECT \"Q$PLROW\"(%1);").arg(args);
        if (before && ev[0] == 'I')
          body += QStringLiteral(" INSERT INTO %1 (%2) SELECT %3 WHERE \"Q$PLREDO\"(); SELECT RAISE(IGNORE) WHERE \"Q$PLSKIP\"();")
                      .arg(phys, cols.join(QStringLiteral(", ")), newValues.join(QStringLiteral(", ")));
        if (before && ev[0] == 'U') {
          QStringList sets;
          for (int k = 0; k < cols.size(); ++k) sets << cols[k] + QStringLiteral(" = ") + newValues[k];
          body += QStringLiteral(" UPDATE %1 SET %2 WHERE rowid = OLD.rowid AND \"Q$PLREDO\"(); SELECT RAISE(IGNORE) WHERE \"Q$PLSKIP\"();")
                      .arg(phys, sets.join(QStringLiteral(", ")));
        }
        const QString sql = QStringLiteral("CREATE TEMP TRIGGER %1 %2 %3 ON %4 FOR EACH ROW%5 BEGIN %6 END")
                                .arg(quarn::SqlText::quoteIdentifier(name), before ? QStringLiteral("BEFORE") : QStringLiteral("AFTER"), event, target,
                                     before ? QStringLiteral(" WHEN \"Q$PLGUARD\"() = 0") : QString(), body);
        sqlExec(db, sql);
        ts.installed << name;
        auto &per = ts.installedPerTable[it.key()];
        per.first = tab->phys;
        ++per.second;
      }
    }
  }
  ts.syncedVersion = v;
}

std::shared_ptr<RecordVal> makeRecord(const std::shared_ptr<RecordType> &rt, const std::vector<Value> &vals) {
  auto r = std::make_shared<RecordVal>();
  r->type = rt;
  for (size_t k = 0; k < rt->types.size(); ++k) r->f.push_back(k < vals.size() ? vals[k] : Value());
  return r;
}

// Runs one trigger; newVals may be changed by a BEFORE row trigger.
void fire(PlsqlHost &h, Runtime &rt, const TriggerState::Trg &t, std::vector<Value> *newVals, const std::vector<Value> *oldVals) {
  std::shared_ptr<const Unit> u = loadUnit(rt, t.owner, t.name, QStringLiteral("TRIGGER"));
  if (!u || !u->valid() || !u->trigger || !u->main)
    raiseOra(4098, QStringLiteral("trigger '%1.%2' is invalid and failed re-validation").arg(t.owner, t.name));
  const auto &rowType = u->trigger->rowType;
  std::vector<Value> binds(2);
  binds[0] = Value::record(makeRecord(rowType, newVals ? *newVals : std::vector<Value>()));
  binds[1] = Value::record(makeRecord(rowType, oldVals ? *oldVals : std::vector<Value>()));
  SessionState &ss = sessionState(h);
  if (ss.sqlDepth >= 50) raiseOra(36, QStringLiteral("maximum number of recursive SQL levels (50) exceeded"));
  ++ss.sqlDepth;
  struct SqlDepth {
    int &d;
    ~SqlDepth() { --d; }
  } sqlDepth{ss.sqlDepth};
  Exec x(h, ss, rt);
  x.binds = &binds;
  if (u->trigger->when) {
    Frame f;
    f.v.resize(size_t(u->main->frameSize));
    f.sp = u->main.get();
    x.frame = &f;
    const Value c = u->trigger->when->eval(x);
    x.frame = nullptr;
    if (c.isNull() || !toBool(c)) return;
  }
  ++ss.triggerDepth;
  struct Depth {
    int &d;
    ~Depth() { --d; }
  } depth{ss.triggerDepth};
  try {
    x.runMain(*u);
  } catch (PlException &e) {
    e.err.stack << QStringLiteral("ORA-04088: error during execution of trigger '%1.%2'").arg(t.owner, t.name);
    throw;
  }
  if (newVals) {
    if (RecordVal *r = binds[0].rec())
      for (size_t k = 0; k < newVals->size() && k < r->f.size(); ++k) (*newVals)[k] = r->f[k];
  }
}

bool matches(const TriggerState::Trg &t, char event) {
  return (event == 'I' && t.ins) || (event == 'U' && t.upd) || (event == 'D' && t.del);
}

bool columnsHit(const TriggerState::Trg &t, const TriggerState::Ctx *ctx) {
  if (t.cols.isEmpty() || !ctx) return true;
  for (const QString &c : t.cols)
    if (ctx->setCols.contains(c)) return true;
  return false;
}

PlsqlHost *hostOf(sqlite3_context *ctx) { return static_cast<PlsqlHost *>(sqlite3_user_data(ctx)); }

void rowFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  PlsqlHost &h = *hostOf(ctx);
  TriggerState &ts = triggerState(h);
  const qint64 table = sqlite3_value_int64(argv[0]);
  const QByteArray code(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
  const bool before = code.startsWith('B');
  const char event = code.size() > 1 ? code[1] : 'I';
  auto it = ts.byTable.constFind(table);
  if (it == ts.byTable.constEnd()) {
    sqlite3_result_null(ctx);
    return;
  }
  const int n = (argc - 2) / 2;
  const TriggerState::Ctx *dml = !ts.stack.empty() && ts.stack.back().table == table ? &ts.stack.back() : nullptr;
  const FnContext *savedNls = currentNls();
  setCurrentNls(&sessionOf(h).context());
  try {
    auto rt = makeRuntime(h, plsqlHandler());
    std::vector<Value> newVals, oldVals;
    std::vector<Value> original;
    bool loaded = false;
    for (const auto &t : *it) {
      if (!t.row || t.before != before || !matches(t, event) || (event == 'U' && !columnsHit(t, dml))) continue;
      if (!loaded) {
        // column types come from the trigger's view of the table
        std::shared_ptr<const Unit> u = loadUnit(*rt, t.owner, t.name, QStringLiteral("TRIGGER"));
        const RecordType *rtype = u && u->trigger && u->trigger->rowType ? u->trigger->rowType.get() : nullptr;
        for (int k = 0; k < n; ++k) {
          const TypeSpec *ty = rtype && size_t(k) < rtype->types.size() ? &rtype->types[size_t(k)] : nullptr;
          oldVals.push_back(sqliteToValue(argv[2 + k], ty));
          newVals.push_back(sqliteToValue(argv[2 + n + k], ty));
        }
        original = newVals;
        loaded = true;
      }
      fire(h, *rt, t, event == 'D' ? nullptr : &newVals, event == 'I' ? nullptr : &oldVals);
    }
    if (before && event != 'D' && loaded) {
      bool changed = false;
      for (size_t k = 0; k < newVals.size() && !changed; ++k) {
        const bool an = newVals[k].isNull(), bn = original[k].isNull();
        changed = an != bn || (!an && (newVals[k].kind() != original[k].kind() || compare(newVals[k], original[k]) != 0));
      }
      ts.pendingChanged = changed;
      if (changed) ts.pendingNew = newVals;
    }
    sqlite3_result_null(ctx);
  } catch (PlException &e) {
    resultError(ctx, errorText(e.err));
  } catch (const DbException &e) {
    resultError(ctx, e.message());
  }
  setCurrentNls(savedNls);
}

void newValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
  TriggerState &ts = triggerState(*hostOf(ctx));
  const qint64 k = sqlite3_value_int64(argv[0]);
  if (k < 0 || size_t(k) >= ts.pendingNew.size()) {
    sqlite3_result_null(ctx);
    return;
  }
  resultValue(ctx, ts.pendingNew[size_t(k)]);
}

void redoFunction(sqlite3_context *ctx, int, sqlite3_value **) {
  TriggerState &ts = triggerState(*hostOf(ctx));
  if (ts.pendingChanged) {
    ts.guard = true;
    if (!ts.stack.empty()) ++ts.stack.back().redone;
  }
  sqlite3_result_int(ctx, ts.pendingChanged ? 1 : 0);
}

void skipFunction(sqlite3_context *ctx, int, sqlite3_value **) {
  TriggerState &ts = triggerState(*hostOf(ctx));
  const bool r = ts.pendingChanged;
  ts.pendingChanged = false;
  ts.guard = false;
  sqlite3_result_int(ctx, r ? 1 : 0);
}

void guardFunction(sqlite3_context *ctx, int, sqlite3_value **) {
  TriggerState &ts = triggerState(*hostOf(ctx));
  const bool g = ts.guard;
  ts.guard = false;
  sqlite3_result_int(ctx, g ? 1 : 0);
}

} // namespace

void registerTriggerFunctions(PlsqlHost &h) {
  sqlite3 *db = h.handle();
  sqlite3_create_function_v2(db, "Q$PLROW", -1, SQLITE_UTF8, &h, rowFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Q$PLNEW", 1, SQLITE_UTF8, &h, newValueFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Q$PLREDO", 0, SQLITE_UTF8, &h, redoFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Q$PLSKIP", 0, SQLITE_UTF8, &h, skipFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Q$PLGUARD", 0, SQLITE_UTF8, &h, guardFunction, nullptr, nullptr, nullptr);
}

namespace {

void fireStatement(PlsqlHost &h, const std::shared_ptr<PlsqlHandler> &handler, const TriggerState::Ctx &c, bool before) {
  TriggerState &ts = triggerState(h);
  auto it = ts.byTable.constFind(c.table);
  if (it == ts.byTable.constEnd()) return;
  std::unique_ptr<Runtime> rt;
  const auto list = *it; // the list may be rebuilt by DDL run from a trigger
  for (const auto &t : list) {
    if (t.row || t.before != before) continue;
    if (c.event == 'M' ? !(t.ins || t.upd) : !matches(t, c.event)) continue;
    if (c.event == 'U' && !columnsHit(t, &c)) continue;
    if (!rt) rt = makeRuntime(h, handler);
    fire(h, *rt, t, nullptr, nullptr);
  }
}

void releaseSavepoint(sqlite3 *db, bool rollback) {
  if (rollback) sqlite3_exec(db, "ROLLBACK TO \"Q$TRG\"", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "RELEASE \"Q$TRG\"", nullptr, nullptr, nullptr);
}

DbException asDb(const PlError &e) {
  DbError d;
  d.code = e.userExc && e.code == 0 ? 6510 : e.code;
  d.message = errorText(e);
  return DbException(d);
}

// Fires the statement triggers of c under the session's NLS settings. When one
// fails, the statement's context ends: its trigger savepoint is rolled back and
// the error goes on as the DbException of the DML statement.
void fireStatementOrUnwind(PlsqlHost &h, const std::shared_ptr<PlsqlHandler> &handler, TriggerState &ts, const TriggerState::Ctx &c,
                           bool before) {
  const FnContext *savedNls = currentNls();
  setCurrentNls(&sessionOf(h).context());
  try {
    fireStatement(h, handler, c, before);
  } catch (PlException &e) {
    setCurrentNls(savedNls);
    ts.stack.pop_back();
    releaseSavepoint(h.handle(), true);
    throw asDb(e.err);
  }
  setCurrentNls(savedNls);
}

} // namespace

int triggersBeforeDml(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler, const QString &sql, qint64 table) {
  TriggerState &ts = triggerState(h);
  sync(h, ts);
  if (!ts.byTable.contains(table)) return -1;
  // TEMP triggers made inside a transaction or savepoint that was rolled back are gone
  if (auto it = ts.installedPerTable.constFind(table); it != ts.installedPerTable.constEnd()) {
    const qint64 n = sqlScalarInt(h.handle(), QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?"), {it->first});
    if (n != it->second) {
      ts.syncedVersion = -99;
      sync(h, ts);
    }
  }
  TriggerState::Ctx c;
  c.token = ts.nextToken++;
  c.table = table;
  const QString kw = leadingPlsqlWords(sql).section(QLatin1Char(' '), 0, 0);
  c.event = kw == QLatin1String("INSERT") ? 'I' : kw == QLatin1String("UPDATE") ? 'U' : kw == QLatin1String("DELETE") ? 'D' : 'M';
  if (c.event == 'U') {
    try {
      quarn::embedded::Parser p(sql);
      auto u = p.parseUpdate();
      for (const auto &s : u->sets) c.setCols << s.cols;
    } catch (const DbException &) {
    }
  }
  sqlite3 *db = h.handle();
  sqlExec(db, QStringLiteral("SAVEPOINT \"Q$TRG\""));
  ts.stack.push_back(c);
  fireStatementOrUnwind(h, handler, ts, c, true);
  return c.token;
}

qint64 triggersAfterDml(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler, int token, bool ok) {
  if (token < 0) return 0;
  TriggerState &ts = triggerState(h);
  if (ts.stack.empty() || ts.stack.back().token != token) return 0;
  const TriggerState::Ctx c = ts.stack.back();
  sqlite3 *db = h.handle();
  if (!ok) {
    ts.stack.pop_back();
    releaseSavepoint(db, true);
    return 0;
  }
  fireStatementOrUnwind(h, handler, ts, c, false);
  ts.stack.pop_back();
  releaseSavepoint(db, false);
  return c.redone;
}

} // namespace quarn::embedded::plsql
