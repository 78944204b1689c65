// EXPLAIN PLAN [SET STATEMENT_ID = '...'] [INTO [schema.]table] FOR statement:
// the statement's plan (PlanBuilder) written as rows of the plan table, in
// the session's transaction as Oracle does; and the SQL function behind
// TABLE(DBMS_XPLAN.DISPLAY(...)), which reads them back as the text report.

#include "db/DbError.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/PlanBuilder.h"
#include "db/embedded/PlanDisplay.h"
#include "db/embedded/SqlLexer.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/TuningAdvisor.h"

#include <QDateTime>
#include <QHash>
#include <QStringEncoder>
#include <QMutex>
#include <QVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// Columns EXPLAIN PLAN fills, in the order of the plan table.
const char *const kPlanColumns[] = {"STATEMENT_ID", "PLAN_ID", "TIMESTAMP", "REMARKS", "OPERATION", "OPTIONS", "OBJECT_NODE",
                                    "OBJECT_OWNER", "OBJECT_NAME", "OBJECT_ALIAS", "OBJECT_INSTANCE", "OBJECT_TYPE", "OPTIMIZER",
                                    "SEARCH_COLUMNS", "ID", "PARENT_ID", "DEPTH", "POSITION", "COST", "CARDINALITY", "BYTES",
                                    "CPU_COST", "IO_COST", "ACCESS_PREDICATES", "FILTER_PREDICATES", "PROJECTION", "TIME", "QBLOCK_NAME"};

// The last plan id given per database file and plan table, shared by the
// sessions of this process.
struct PlanIds {
  QMutex mutex;
  // Keyed by the database file name, a 0x1f separator, and the physical table name.
  QHash<QString, qint64> last;
};

// A function-local static, so every session in the process shares one map.
PlanIds &planIds() {
  static PlanIds ids;
  return ids;
}

// Columns without which the plan cannot be stored.
const char *const kRequired[] = {"STATEMENT_ID", "OPERATION", "OPTIONS", "OBJECT_OWNER", "OBJECT_NAME", "ID", "PARENT_ID"};

// The session's cache of plan statements, emptied when the dictionary changed.
PlanCache &currentPlanCache(std::shared_ptr<PlanCache> &cache, sqlite3 *db, qint64 version) {
  // Created on first use. A dictionary version other than the cached one empties the cache before
  // use.
  if (!cache) cache = std::make_shared<PlanCache>(db);
  if (cache->version != version) {
    cache->clear();
    cache->version = version;
  }
  return *cache;
}

} // namespace

// An unset mode reports ALL_ROWS.
QString EmbeddedSession::optimizerMode() const { return ctx_.optimizerMode.isEmpty() ? QStringLiteral("ALL_ROWS") : ctx_.optimizerMode; }

PlanResult EmbeddedSession::planOf(const QString &statement, const std::function<void(PlanBuilder &)> &prepare) {
  checkDictionary();
  // Only the first two keywords are looked at. For example, INSERT ALL and INSERT FIRST take this
  // path.
  if (const QString head = leadingKeyword(statement, 2); head == QLatin1String("INSERT ALL") || head == QLatin1String("INSERT FIRST")) {
    // a multi-table insert: its subquery's plan below one line per INTO
    // clause, as Oracle shows it
    MultiTableInsert multi;
    multiTableInserts(statement, &multi);
    PlanResult inner;
    try {
      inner = planOf(multi.subquery, prepare);
    } catch (DbException &e) {
      // An error without a position is rethrown as it is. A positioned one is moved by subqueryPos
      // so that it points into the whole statement.
      if (e.error().offset < 0) throw;
      DbError moved = e.error();
      moved.offset += multi.subqueryPos;
      throw DbException(moved);
    }
    // An empty subquery plan is returned unchanged, with no INSERT lines.
    if (inner.lines.empty()) return inner;
    const int intos = int(multi.targets.size());
    PlanResult out;
    out.cost = inner.cost;
    out.unanalyzed = inner.unanalyzed;
    // The top line is copied from the subquery's root, so it keeps that line's cost and
    // cardinality.
    PlanLine top = inner.lines[0];
    top.operation = QStringLiteral("INSERT STATEMENT");
    out.lines.push_back(top);
    PlanLine load = top;
    load.id = 1;
    load.parentId = 0;
    load.depth = 1;
    load.position = 1;
    load.operation = QStringLiteral("MULTI-TABLE INSERT");
    load.optimizer.clear();
    load.qblockName.clear();
    out.lines.push_back(load);
    for (int k = 0; k < intos; ++k) {
      PlanLine into;
      into.id = 2 + k;
      into.parentId = 1;
      into.depth = 2;
      into.position = k + 1;
      into.operation = QStringLiteral("INTO");
      const TableRef &t = multi.targets[size_t(k)];
      try {
        // A target that resolves to nothing leaves owner and name empty. One that raises an error
        // shows its last name part instead.
        if (CatObjectPtr o = catalog_->resolve(t.name, ctx_.currentSchema, t.pos)) {
          into.objectOwner = o->owner;
          into.objectName = o->name;
          into.objectType = o->type;
        }
      } catch (const DbException &) {
        into.objectName = t.name.value(t.name.size() - 1);
      }
      // Every INTO line shows the top line's cardinality and bytes.
      into.cardinality = top.cardinality;
      into.bytes = top.bytes;
      out.lines.push_back(into);
    }
    // With two INTO clauses, a subquery line with id 1, parent 0 and position 1 becomes id 4,
    // parent 1 and position 3. A line with parent 1 gets parent 4. Every line moves one level
    // deeper.
    for (size_t i = 1; i < inner.lines.size(); ++i) {
      PlanLine l = inner.lines[i];
      l.id += 1 + intos;
      if (l.parentId == 0) {
        l.parentId = 1;
        l.position += intos;
      } else {
        l.parentId += 1 + intos;
      }
      l.depth += 1;
      out.lines.push_back(l);
    }
    return out;
  }
  auto t = translate(statement);
  // statements kept between plans, prepared again after any change of the
  // dictionary (the statistics they read are always current)
  currentPlanCache(planCache_, db_, catalog_->cachedVersion());
  PlanBuilder b(db_, *catalog_, ctx_.currentSchema);
  b.setCache(planCache_.get());
  // The callback may adjust the builder before the plan is built.
  if (prepare) prepare(b);
  return b.build(statement, *t, optimizerMode());
}

ExecResult EmbeddedSession::executeExplain(const QString &sql) {
  // the head up to FOR is read as tokens (a few dozen at most), the explained
  // statement as text
  Parser p(sql, 24);
  p.expectKw("EXPLAIN");
  p.expectKw("PLAN");
  QString statementId;
  bool hasId = false;
  if (p.acceptKw("SET")) {
    p.expectKw("STATEMENT_ID");
    p.expectOp("=");
    // Anything but a quoted string after = raises error 1780.
    if (p.peek().kind != Tok::String) p.fail(1780, QStringLiteral("string literal required"));
    statementId = p.next().text;
    hasId = true;
  }
  QStringList into{QStringLiteral("PLAN_TABLE")};
  // Without INTO, errors about the default PLAN_TABLE point at the position after the head.
  int intoPos = p.pos();
  if (p.acceptKw("INTO")) {
    intoPos = p.pos();
    const TableRef t = p.parseTableRef();
    if (!t.link.isEmpty()) throw DbException(2021, QStringLiteral("DDL operations are not allowed on a remote database"), t.pos);
    into = t.name;
  }
  p.expectKw("FOR");
  const int start = p.pos();
  // The explained text is sliced from the first token after FOR. Trailing semicolons are dropped,
  // so "SELECT 1 FROM dual;;" becomes "SELECT 1 FROM dual".
  QString statement = sql.mid(start).trimmed();
  while (statement.endsWith(QLatin1Char(';'))) statement.chop(1);
  {
    const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
    // Only a query, DML or a parenthesised query can be explained. Anything else raises error 905
    // at the start of the statement.
    if (!(kw == QLatin1String("SELECT") || kw == QLatin1String("WITH") || kw == QLatin1String("INSERT") || kw == QLatin1String("UPDATE") ||
          kw == QLatin1String("DELETE") || kw == QLatin1String("MERGE") || p.peek().isOp("(")))
      throw DbException(905, QStringLiteral("missing keyword"), start);
  }
  // the plan table, through synonyms, with the columns a plan needs
  CatObjectPtr table = catalog_->resolve(into, ctx_.currentSchema, intoPos);
  // Each synonym is followed to its target. A synonym over a link is refused like a remote INTO.
  while (table && table->type == QLatin1String("SYNONYM")) {
    if (!table->targetLink.isEmpty()) throw DbException(2021, QStringLiteral("DDL operations are not allowed on a remote database"), intoPos);
    table = catalog_->resolve({table->targetOwner, table->targetName}, ctx_.currentSchema, intoPos);
  }
  if (!table || table->type != QLatin1String("TABLE")) throw DbException(942, QStringLiteral("table or view does not exist"), intoPos);
  // which columns the table has is read once for a dictionary version
  auto shapeOf = [&]() -> PlanCache::PlanRowsInsert & {
    PlanCache &cache = currentPlanCache(planCache_, db_, catalog_->cachedVersion());
    auto found = cache.inserts.find(table->phys);
    if (found != cache.inserts.end()) return *found;
    PlanCache::PlanRowsInsert shape;
    for (const char *c : kRequired)
      if (!table->column(QString::fromLatin1(c))) {
        shape.missing = QString::fromLatin1(c);
        break;
      }
    QStringList cols;
    for (int k = 0; k < int(std::size(kPlanColumns)); ++k) {
      const QString n = QString::fromLatin1(kPlanColumns[k]);
      if (!table->column(n)) continue;
      cols << QLatin1Char('"') + n + QLatin1Char('"');
      shape.fields.push_back(k);
      if (k == 1) shape.planId = true;
    }
    shape.columns = cols.join(QStringLiteral(", "));
    return *cache.inserts.insert(table->phys, shape);
  };
  // Error 904 names the first required column that is absent, before any planning is done.
  if (const QString missing = shapeOf().missing; !missing.isEmpty())
    throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(missing), intoPos);

  PlanResult plan;
  try {
    plan = planOf(statement);
  } catch (DbException &e) {
    // positions of the explained statement's errors count from the whole text
    if (e.error().offset < 0) throw;
    DbError moved = e.error();
    moved.offset += start;
    throw DbException(moved);
  }
  // (planning keeps the cache current, so this finds what was read above)
  PlanCache::PlanRowsInsert *shape = &shapeOf();
  const int ncols = int(shape->fields.size());

  // A table without PLAN_ID never binds this value.
  qint64 planId = 1;
  if (shape->planId) {
    // plan ids count up like a sequence: the highest id is read once for each
    // database file and table, later only the newest row (plans of others)
    const QString phys = sqlQuote(table->phys);
    const char *file = sqlite3_db_filename(db_, "main");
    // For example, "/data/a.db", then 0x1f, then "PLAN_TABLE". A database with no file name gives
    // a key that starts with 0x1f.
    const QString key = (file ? QString::fromUtf8(file) : QString()) + QLatin1Char('\x1f') + table->phys;
    PlanIds &ids = planIds();
    QMutexLocker lock(&ids.mutex);
    auto known = ids.last.constFind(key);
    qint64 last = 0;
    // The first use, or a database with no file name, reads the full maximum. Otherwise only the
    // newest row is read, to see ids written by others since.
    if (known == ids.last.constEnd() || key.startsWith(QLatin1Char('\x1f'))) {
      last = sqlScalarInt(db_, QStringLiteral("SELECT coalesce(max(CAST(\"PLAN_ID\" AS INTEGER)), 0) FROM %1").arg(phys), {}, 0);
    } else {
      last = *known;
      try {
        const auto r = planCache_->rows(QStringLiteral("SELECT CAST(\"PLAN_ID\" AS INTEGER) FROM %1 ORDER BY rowid DESC LIMIT 1").arg(phys));
        if (!r.empty() && !r[0].isEmpty() && !r[0][0].isNull()) last = std::max(last, r[0][0].toLongLong());
      } catch (const DbException &) {
        // If the newest-row query fails, the full maximum is read instead.
        last = std::max(last, sqlScalarInt(db_, QStringLiteral("SELECT coalesce(max(CAST(\"PLAN_ID\" AS INTEGER)), 0) FROM %1").arg(phys), {}, 0));
      }
    }
    // For example, a last id of 41 gives 42, and an empty table gives 1.
    planId = std::max<qint64>(1, last + 1);
    // The id is taken and stored under the mutex, so two sessions of this process cannot take the
    // same id.
    ids.last.insert(key, planId);
  }
  const QDateTime now = QDateTime::currentDateTime();
  // The time is cut to whole seconds before it becomes a day number.
  const double stamp = julianFromDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
  // the text of every line, as UTF-8 in one buffer that lives until the last
  // step (bound without a copy)
  qsizetype textSize = 0;
  if (hasId) textSize += statementId.size();
  for (const PlanLine &l : plan.lines)
    textSize += l.operation.size() + l.options.size() + l.objectOwner.size() + l.objectName.size() + l.objectAlias.size() +
                l.objectType.size() + l.optimizer.size() + l.accessPredicates.size() + l.filterPredicates.size() + l.projection.size() +
                l.qblockName.size();
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  QByteArray text;
  text.resize(utf8.requiredSpace(textSize) + 1);
  char *fill = text.data();
  auto utf8Of = [&](const QString &x) {
    const char *from = fill;
    fill = utf8.appendToBuffer(fill, x);
    return std::pair<const char *, int>(from, int(fill - from));
  };
  // An empty statement id is left unbound, which stores null.
  const auto statementIdText = hasId && !statementId.isEmpty() ? utf8Of(statementId) : std::pair<const char *, int>(nullptr, 0);

  ExecResult out;
  out.kind = StatementKind::Other;
  // Only a transaction this call opened is rolled back on failure.
  const bool started = !inTxn_ && !batch_;
  ensureWriteTransaction();
  // the rows go straight into the table's storage, several lines to a
  // statement, each statement prepared once: numbers as integers, dates as day
  // numbers, as the engine keeps them
  sqlite3_stmt *st = nullptr;
  try {
    size_t next = 0;
    while (next < plan.lines.size()) {
      const size_t left = plan.lines.size() - next;
      // Lines go in chunks of 16, then 4, then 1, so at most three statements are prepared per
      // table shape. For example, 23 lines go as 16, 4, 1, 1 and 1.
      const int rows = left >= 16 ? 16 : left >= 4 ? 4 : 1;
      auto kept = shape->byRows.find(rows);
      if (kept == shape->byRows.end()) {
        QString one = QStringLiteral("(?");
        for (int i = 1; i < ncols; ++i) one += QStringLiteral(", ?");
        one += QLatin1Char(')');
        QStringList values;
        for (int r = 0; r < rows; ++r) values << one;
        // For example, with 4 rows and 3 columns the statement ends "VALUES (?, ?, ?), (?, ?, ?),
        // (?, ?, ?), (?, ?, ?)".
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(sqlQuote(table->phys), shape->columns, values.join(QStringLiteral(", ")));
        int prc = SQLITE_OK;
        st = planCache_->statement(insert, &prc);
        if (!st) throw mapError(prc, insert, StatementKind::Other);
        kept = shape->byRows.emplace(rows, st).first;
      }
      st = kept->second;
      for (int r = 0; r < rows; ++r) {
        const PlanLine &l = plan.lines[next + size_t(r)];
        // Row r's parameters start at r × ncols + 1. For example, with 20 columns, row 2 starts at
        // 41.
        const int base = r * ncols;
        // what is not bound is null: the bindings are cleared after each step
        auto bindText = [&](int pos, const QString &x) {
          if (x.isEmpty()) return SQLITE_OK;
          const auto u = utf8Of(x);
          return sqlite3_bind_text(st, pos, u.first, u.second, SQLITE_STATIC);
        };
        auto bindNum = [&](int pos, double x, bool keepZero) {
          // Zero and negative values are left null unless keepZero is set. The fraction is cut by
          // the conversion to an integer.
          return x <= 0 && !keepZero ? SQLITE_OK : sqlite3_bind_int64(st, pos, qint64(x));
        };
        for (int i = 0; i < ncols; ++i) {
          const int pos = base + i + 1;
          // in the order of kPlanColumns
          switch (shape->fields[size_t(i)]) {
          case 0:
            if (statementIdText.first) sqlite3_bind_text(st, pos, statementIdText.first, statementIdText.second, SQLITE_STATIC);
            break;
          case 1: sqlite3_bind_int64(st, pos, planId); break;
          case 2: sqlite3_bind_double(st, pos, stamp); break;
          case 4: bindText(pos, l.operation); break;
          case 5: bindText(pos, l.options); break;
          case 7: bindText(pos, l.objectOwner); break;
          case 8: bindText(pos, l.objectName); break;
          case 9: bindText(pos, l.objectAlias); break;
          case 10: bindNum(pos, l.objectInstance, false); break;
          case 11: bindText(pos, l.objectType); break;
          case 12: bindText(pos, l.optimizer); break;
          // Zero search columns are stored only on INDEX lines.
          case 13: bindNum(pos, l.searchColumns, l.operation == QLatin1String("INDEX")); break;
          case 14: sqlite3_bind_int64(st, pos, l.id); break;
          // The root's negative parent is left null.
          case 15: if (l.parentId >= 0) sqlite3_bind_int64(st, pos, l.parentId); break;
          case 16: sqlite3_bind_int64(st, pos, l.depth); break;
          case 17: sqlite3_bind_int64(st, pos, l.position); break;
          case 18: bindNum(pos, l.cost, true); break;
          case 19: bindNum(pos, l.cardinality, false); break;
          case 20: bindNum(pos, l.bytes, false); break;
          case 21: bindNum(pos, l.cpuCost, false); break;
          case 22: bindNum(pos, l.ioCost, true); break;
          case 23: bindText(pos, l.accessPredicates); break;
          case 24: bindText(pos, l.filterPredicates); break;
          case 25: bindText(pos, l.projection); break;
          case 26: bindNum(pos, l.timeSeconds, false); break;
          case 27: bindText(pos, l.qblockName); break;
          default: break; // REMARKS, OBJECT_NODE: left null
          }
        }
      }
      const int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) throw mapError(rc, QString::fromUtf8(sqlite3_sql(st)), StatementKind::Dml);
      // The reset and the cleared bindings let the statement be reused. They also make sure
      // nothing bound for one chunk carries into the next.
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      next += size_t(rows);
    }
    // Ties the switch's indices to the 28 entries of kPlanColumns.
    static_assert(std::size(kPlanColumns) == 28);
  } catch (...) {
    // The cached statement is reset so it can still be used, and the error is rethrown after any
    // rollback.
    if (st) {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    if (started && inTxn_) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      inTxn_ = false;
    }
    throw;
  }
  const bool autoCommit = autoCommit_;
  // Commits only in autocommit mode. Otherwise the rows wait in the session's transaction.
  if (autoCommit && inTxn_) commit();
  return out;
}

// ORA_XPLAN_DISPLAY(physical table, statement id, format): the report lines as a JSON array.
namespace {

void xplanDisplay(sqlite3_context *c, int argc, sqlite3_value **argv) {
  auto text = [&](int i) {
    return i < argc && sqlite3_value_type(argv[i]) != SQLITE_NULL ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])))
                                                                     : QString();
  };
  const QString phys = text(0);
  const QString id = text(1);
  const QString format = text(2);
  QStringList lines;
  try {
    // The flag separates a null statement id from an empty one, since text() turns both into an
    // empty string.
    lines = planDisplayLines(sqlite3_context_db_handle(c), phys, id, argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL, format);
  } catch (const DbException &e) {
    const QByteArray m = e.error().message.toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
    return;
  }
  QJsonArray a;
  for (const QString &l : lines) a.append(l);
  const QByteArray j = QJsonDocument(a).toJson(QJsonDocument::Compact);
  // SQLITE_TRANSIENT makes SQLite copy the text, since the array j is gone after return.
  sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

void sqltuneReport(sqlite3_context *c, int argc, sqlite3_value **argv) {
  // The session pointer is the one registerPlanFunctions passes as user data.
  auto *s = static_cast<EmbeddedSession *>(sqlite3_user_data(c));
  auto text = [&](int i) {
    return i < argc && sqlite3_value_type(argv[i]) != SQLITE_NULL ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])))
                                                                     : QString();
  };
  try {
    const QByteArray r = TuningAdvisor::reportTask(*s, text(0), text(1), text(2), text(3)).toUtf8();
    sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
  } catch (const DbException &e) {
    const QByteArray m = e.error().message.toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
  }
}

} // namespace

// Each function takes a fixed number of arguments, 3 and 4. This session is the user data
// sqltuneReport reads.
void EmbeddedSession::registerPlanFunctions() {
  sqlite3_create_function_v2(db_, "ORA_XPLAN_DISPLAY", 3, SQLITE_UTF8, this, xplanDisplay, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db_, "ORA_SQLTUNE_REPORT", 4, SQLITE_UTF8, this, sqltuneReport, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
