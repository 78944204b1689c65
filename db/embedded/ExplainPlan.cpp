// EXPLAIN PLAN [SET STATEMENT_ID = '...'] [INTO [schema.]table] FOR statement:
// the statement's plan (PlanBuilder) written as rows of the plan table, in
// the session's transaction as Oracle does; and the SQL function behind
// TABLE(DBMS_XPLAN.DISPLAY(...)), which reads them back as the text report.

#include "db/DbError.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/PlanBuilder.h"
#include "db/embedded/PlanDisplay.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/TuningAdvisor.h"

#include <QDateTime>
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

// Columns without which the plan cannot be stored.
const char *const kRequired[] = {"STATEMENT_ID", "OPERATION", "OPTIONS", "OBJECT_OWNER", "OBJECT_NAME", "ID", "PARENT_ID"};

Value numberOrNull(double v, bool keepZero = false) {
  if (v <= 0 && !keepZero) return Value();
  return Value::number(QString::number(qint64(v)));
}

Value textOrNull(const QString &s) { return s.isEmpty() ? Value() : Value::text(s); }

} // namespace

QString EmbeddedSession::optimizerMode() const { return ctx_.optimizerMode.isEmpty() ? QStringLiteral("ALL_ROWS") : ctx_.optimizerMode; }

PlanResult EmbeddedSession::planOf(const QString &statement, const std::function<void(PlanBuilder &)> &prepare) {
  checkDictionary();
  auto t = translate(statement);
  PlanBuilder b(db_, *catalog_, ctx_.currentSchema);
  if (prepare) prepare(b);
  return b.build(statement, *t, optimizerMode());
}

ExecResult EmbeddedSession::executeExplain(const QString &sql) {
  Parser p(sql);
  p.expectKw("EXPLAIN");
  p.expectKw("PLAN");
  QString statementId;
  bool hasId = false;
  if (p.acceptKw("SET")) {
    p.expectKw("STATEMENT_ID");
    p.expectOp("=");
    if (p.peek().kind != Tok::String) p.fail(1780, QStringLiteral("string literal required"));
    statementId = p.next().text;
    hasId = true;
  }
  QStringList into{QStringLiteral("PLAN_TABLE")};
  int intoPos = p.pos();
  if (p.acceptKw("INTO")) {
    intoPos = p.pos();
    const TableRef t = p.parseTableRef();
    if (!t.link.isEmpty()) throw DbException(2021, QStringLiteral("DDL operations are not allowed on a remote database"), t.pos);
    into = t.name;
  }
  p.expectKw("FOR");
  const int start = p.pos();
  QString statement = sql.mid(start).trimmed();
  while (statement.endsWith(QLatin1Char(';'))) statement.chop(1);
  {
    Parser q(statement);
    const QString kw = q.peek().kind == Tok::Ident ? q.peek().text : QString();
    if (!(kw == QLatin1String("SELECT") || kw == QLatin1String("WITH") || kw == QLatin1String("INSERT") || kw == QLatin1String("UPDATE") ||
          kw == QLatin1String("DELETE") || kw == QLatin1String("MERGE") || q.peek().isOp("(")))
      throw DbException(905, QStringLiteral("missing keyword"), start);
  }
  // the plan table, through synonyms, with the columns a plan needs
  CatObjectPtr table = catalog_->resolve(into, ctx_.currentSchema, intoPos);
  while (table && table->type == QLatin1String("SYNONYM")) {
    if (!table->targetLink.isEmpty()) throw DbException(2021, QStringLiteral("DDL operations are not allowed on a remote database"), intoPos);
    table = catalog_->resolve({table->targetOwner, table->targetName}, ctx_.currentSchema, intoPos);
  }
  if (!table || table->type != QLatin1String("TABLE")) throw DbException(942, QStringLiteral("table or view does not exist"), intoPos);
  for (const char *c : kRequired)
    if (!table->column(QString::fromLatin1(c)))
      throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(QString::fromLatin1(c)), intoPos);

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

  QStringList cols, marks;
  for (const char *c : kPlanColumns) {
    const QString n = QString::fromLatin1(c);
    if (!table->column(n)) continue;
    cols << QLatin1Char('"') + n + QLatin1Char('"');
    marks << QStringLiteral(":") + n;
  }
  const QString target = QStringLiteral("\"%1\".\"%2\"").arg(table->owner, table->name);
  qint64 planId = 1;
  if (table->column(QStringLiteral("PLAN_ID"))) {
    QList<Param> none;
    ExecResult r = executeQuery(QStringLiteral("SELECT NVL(MAX(PLAN_ID), 0) + 1 FROM ") + target, none);
    std::vector<Row> rows;
    if (r.cursor) r.cursor->fetch(1, rows);
    if (!rows.empty() && !rows[0].empty()) planId = rows[0][0].toString().toLongLong();
  }
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  const QDateTime now = QDateTime::currentDateTime();
  ExecResult out;
  out.kind = StatementKind::Other;
  for (const PlanLine &l : plan.lines) {
    auto param = [](const char *name, const Value &v) {
      Param p;
      p.name = QString::fromLatin1(name);
      p.value = v;
      return p;
    };
    QList<Param> ps;
    ps << param("STATEMENT_ID", hasId ? textOrNull(statementId) : Value()) << param("PLAN_ID", Value::number(QString::number(planId)))
       << param("TIMESTAMP", Value::dateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))))
       << param("REMARKS", Value()) << param("OPERATION", textOrNull(l.operation)) << param("OPTIONS", textOrNull(l.options))
       << param("OBJECT_NODE", Value()) << param("OBJECT_OWNER", textOrNull(l.objectOwner)) << param("OBJECT_NAME", textOrNull(l.objectName))
       << param("OBJECT_ALIAS", textOrNull(l.objectAlias)) << param("OBJECT_INSTANCE", numberOrNull(l.objectInstance))
       << param("OBJECT_TYPE", textOrNull(l.objectType)) << param("OPTIMIZER", textOrNull(l.optimizer))
       << param("SEARCH_COLUMNS", numberOrNull(l.searchColumns, l.operation == QLatin1String("INDEX")))
       << param("ID", Value::number(QString::number(l.id)))
       << param("PARENT_ID", l.parentId < 0 ? Value() : Value::number(QString::number(l.parentId)))
       << param("DEPTH", Value::number(QString::number(l.depth))) << param("POSITION", Value::number(QString::number(l.position)))
       << param("COST", numberOrNull(l.cost, true)) << param("CARDINALITY", numberOrNull(l.cardinality))
       << param("BYTES", numberOrNull(l.bytes)) << param("CPU_COST", numberOrNull(l.cpuCost)) << param("IO_COST", numberOrNull(l.ioCost, true))
       << param("ACCESS_PREDICATES", textOrNull(l.accessPredicates)) << param("FILTER_PREDICATES", textOrNull(l.filterPredicates))
       << param("PROJECTION", textOrNull(l.projection)) << param("TIME", numberOrNull(l.timeSeconds))
       << param("QBLOCK_NAME", textOrNull(l.qblockName));
    QList<Param> used;
    for (const Param &x : ps)
      if (table->column(x.name)) used << x;
    executeDml(insert, used);
  }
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
    lines = planDisplayLines(sqlite3_context_db_handle(c), phys, id, argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL, format);
  } catch (const DbException &e) {
    const QByteArray m = e.error().message.toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
    return;
  }
  QJsonArray a;
  for (const QString &l : lines) a.append(l);
  const QByteArray j = QJsonDocument(a).toJson(QJsonDocument::Compact);
  sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

void sqltuneReport(sqlite3_context *c, int argc, sqlite3_value **argv) {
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

void EmbeddedSession::registerPlanFunctions() {
  sqlite3_create_function_v2(db_, "ORA_XPLAN_DISPLAY", 3, SQLITE_UTF8, this, xplanDisplay, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db_, "ORA_SQLTUNE_REPORT", 4, SQLITE_UTF8, this, sqltuneReport, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
