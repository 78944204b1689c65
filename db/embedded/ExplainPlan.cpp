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
#include <QHash>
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
  QHash<QString, qint64> last;
};

PlanIds &planIds() {
  static PlanIds ids;
  return ids;
}

// Columns without which the plan cannot be stored.
const char *const kRequired[] = {"STATEMENT_ID", "OPERATION", "OPTIONS", "OBJECT_OWNER", "OBJECT_NAME", "ID", "PARENT_ID"};

} // namespace

QString EmbeddedSession::optimizerMode() const { return ctx_.optimizerMode.isEmpty() ? QStringLiteral("ALL_ROWS") : ctx_.optimizerMode; }

PlanResult EmbeddedSession::planOf(const QString &statement, const std::function<void(PlanBuilder &)> &prepare) {
  checkDictionary();
  auto t = translate(statement);
  // statements kept between plans, prepared again after any change of the
  // dictionary (the statistics they read are always current)
  if (!planCache_) planCache_ = std::make_shared<PlanCache>(db_);
  if (planCache_->version != catalog_->cachedVersion()) {
    planCache_->clear();
    planCache_->version = catalog_->cachedVersion();
  }
  PlanBuilder b(db_, *catalog_, ctx_.currentSchema);
  b.setCache(planCache_.get());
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
    const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
    if (!(kw == QLatin1String("SELECT") || kw == QLatin1String("WITH") || kw == QLatin1String("INSERT") || kw == QLatin1String("UPDATE") ||
          kw == QLatin1String("DELETE") || kw == QLatin1String("MERGE") || p.peek().isOp("(")))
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

  QStringList cols;
  std::vector<int> colIndex; // position in kPlanColumns of each column written
  for (int k = 0; k < int(std::size(kPlanColumns)); ++k) {
    const QString n = QString::fromLatin1(kPlanColumns[k]);
    if (!table->column(n)) continue;
    cols << QLatin1Char('"') + n + QLatin1Char('"');
    colIndex.push_back(k);
  }
  qint64 planId = 1;
  if (table->column(QStringLiteral("PLAN_ID"))) {
    // plan ids count up like a sequence: the highest id is read once for each
    // database file and table, later only the newest row (plans of others)
    const QString phys = sqlQuote(table->phys);
    const char *file = sqlite3_db_filename(db_, "main");
    const QString key = (file ? QString::fromUtf8(file) : QString()) + QLatin1Char('\x1f') + table->phys;
    PlanIds &ids = planIds();
    QMutexLocker lock(&ids.mutex);
    auto known = ids.last.constFind(key);
    qint64 last = 0;
    if (known == ids.last.constEnd() || key.startsWith(QLatin1Char('\x1f'))) {
      last = sqlScalarInt(db_, QStringLiteral("SELECT coalesce(max(CAST(\"PLAN_ID\" AS INTEGER)), 0) FROM %1").arg(phys), {}, 0);
    } else {
      last = *known;
      try {
        const auto r = planCache_->rows(QStringLiteral("SELECT CAST(\"PLAN_ID\" AS INTEGER) FROM %1 ORDER BY rowid DESC LIMIT 1").arg(phys));
        if (!r.empty() && !r[0].isEmpty() && !r[0][0].isNull()) last = std::max(last, r[0][0].toLongLong());
      } catch (const DbException &) {
        last = std::max(last, sqlScalarInt(db_, QStringLiteral("SELECT coalesce(max(CAST(\"PLAN_ID\" AS INTEGER)), 0) FROM %1").arg(phys), {}, 0));
      }
    }
    planId = std::max<qint64>(1, last + 1);
    ids.last.insert(key, planId);
  }
  // the rows go straight into the table's storage in one statement prepared
  // once: numbers as integers, dates as day numbers, as the engine keeps them
  QStringList physCols, holes;
  for (const QString &c : cols) physCols << c;
  for (int i = 0; i < cols.size(); ++i) holes << QStringLiteral("?");
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlQuote(table->phys), physCols.join(QStringLiteral(", ")),
                                                                             holes.join(QStringLiteral(", ")));
  const QDateTime now = QDateTime::currentDateTime();
  const double stamp = julianFromDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
  ExecResult out;
  out.kind = StatementKind::Other;
  const bool started = !inTxn_ && !batch_;
  ensureWriteTransaction();
  // the insert is kept prepared with the plan's other statements
  sqlite3_stmt *st = nullptr;
  try {
    int prc = SQLITE_OK;
    st = planCache_->statement(insert, &prc);
    if (!st) throw mapError(prc, insert, StatementKind::Other);
    for (const PlanLine &l : plan.lines) {
      auto num = [](double x, bool keepZero = false) { return x <= 0 && !keepZero ? QVariant() : QVariant(qint64(x)); };
      auto txt = [](const QString &x) { return x.isEmpty() ? QVariant() : QVariant(x); };
      // in the order of kPlanColumns
      const QVariant v[] = {hasId ? txt(statementId) : QVariant(),
                            planId,
                            stamp,
                            QVariant(), // REMARKS
                            txt(l.operation),
                            txt(l.options),
                            QVariant(), // OBJECT_NODE
                            txt(l.objectOwner),
                            txt(l.objectName),
                            txt(l.objectAlias),
                            num(l.objectInstance),
                            txt(l.objectType),
                            txt(l.optimizer),
                            num(l.searchColumns, l.operation == QLatin1String("INDEX")),
                            qint64(l.id),
                            l.parentId < 0 ? QVariant() : QVariant(qint64(l.parentId)),
                            qint64(l.depth),
                            qint64(l.position),
                            num(l.cost, true),
                            num(l.cardinality),
                            num(l.bytes),
                            num(l.cpuCost),
                            num(l.ioCost, true),
                            txt(l.accessPredicates),
                            txt(l.filterPredicates),
                            txt(l.projection),
                            num(l.timeSeconds),
                            txt(l.qblockName)};
      static_assert(sizeof(v) / sizeof(v[0]) == sizeof(kPlanColumns) / sizeof(kPlanColumns[0]));
      for (int i = 0; i < cols.size(); ++i) {
        const QVariant &x = v[colIndex[size_t(i)]];
        if (x.isNull() || !x.isValid()) sqlite3_bind_null(st, i + 1);
        else if (x.typeId() == QMetaType::LongLong) sqlite3_bind_int64(st, i + 1, x.toLongLong());
        else if (x.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, x.toDouble());
        else {
          const QByteArray u = x.toString().toUtf8();
          sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
      }
      const int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) throw mapError(rc, insert, StatementKind::Dml);
      sqlite3_reset(st);
    }
    sqlite3_clear_bindings(st);
  } catch (...) {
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
