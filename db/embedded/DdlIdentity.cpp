// Identity columns: the GENERATED ... AS IDENTITY clause of a column
// definition, the system-generated sequence ISEQ$$_<table object id> behind
// it, and the Q$IDENTITY rows the dictionary views read.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::parseIdentityClause(Parser &p, ColumnDef &d) {
  IdentityClause &id = d.identity;
  const int start = p.pos();
  p.expectKw("GENERATED");
  QString generation = QStringLiteral("ALWAYS");
  bool onNull = false;
  if (p.acceptKw("BY")) {
    p.expectKw("DEFAULT");
    generation = QStringLiteral("BY DEFAULT");
    if (p.acceptKw("ON")) {
      p.expectKw("NULL");
      onNull = true;
    }
  } else {
    p.acceptKw("ALWAYS");
  }
  p.expectKw("AS");
  if (!p.peekKw("IDENTITY")) ora(3001, QStringLiteral("unimplemented feature: virtual columns"), start);
  p.next();
  if (!id.generation.isEmpty()) ora(30669, QStringLiteral("table can have only one identity column"), start);
  id.generation = generation;
  id.onNull = onNull;
  id.pos = start;
  if (p.acceptOp("(")) {
    const int from = p.pos();
    int depth = 1;
    while (p.peek().kind != Tok::End) {
      if (p.peek().isOp("(")) ++depth;
      else if (p.peek().isOp(")") && --depth == 0) break;
      p.next();
    }
    id.options = p.textBetween(from, p.lastEnd());
    if (p.pos() == from) id.options.clear();
    p.expectOp(")");
  }
  // an identity column is mandatory: Oracle gives it a NOT NULL constraint of its own
  ConstraintDef nn;
  nn.type = QStringLiteral("C");
  nn.notNull = true;
  nn.cols << d.col.name;
  nn.condition = sqlQuote(d.col.name) + QStringLiteral(" IS NOT NULL");
  nn.pos = start;
  d.constraints.push_back(std::move(nn));
}

// An identity column declared NOT NULL as well keeps the declared constraint only.
void DdlExecutor::dropImplicitNotNull(ColumnDef &d) {
  if (d.identity.generation.isEmpty()) return;
  int declared = 0;
  for (const auto &c : d.constraints) declared += c.notNull && !(c.name.isEmpty() && c.pos == d.identity.pos) ? 1 : 0;
  if (declared == 0) return;
  d.constraints.erase(std::remove_if(d.constraints.begin(), d.constraints.end(),
                                     [&](const ConstraintDef &c) { return c.notNull && c.name.isEmpty() && c.pos == d.identity.pos; }),
                      d.constraints.end());
}

QString DdlExecutor::createIdentity(const QString &owner, qint64 tableObj, const QString &column, const IdentityClause &clause) {
  const QString seq = QStringLiteral("ISEQ$$_%1").arg(tableObj);
  Parser sp(sqlQuote(owner) + QLatin1Char('.') + sqlQuote(seq) + QLatin1Char(' ') + clause.options);
  try {
    createSequence(sp);
  } catch (const DbException &e) {
    DbError err = e.error();
    err.offset = clause.pos;
    throw DbException(err);
  }
  const auto rows = sqlRows(db_, QStringLiteral("SELECT o.OBJECT_ID, s.LAST_NUMBER FROM \"Q$OBJECTS\" o JOIN \"Q$SEQUENCES\" s ON s.OBJ_ID = o.OBJECT_ID "
                                                "WHERE o.OWNER = ? AND o.OBJECT_NAME = ? AND o.NAMESPACE = 1"),
                            {owner, seq});
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IDENTITY\"(OBJ_ID, COLUMN_NAME, SEQ_OBJ, GENERATION_TYPE, ON_NULL, START_WITH) VALUES (?,?,?,?,?,?)"),
         {tableObj, column, rows[0][0], clause.generation, clause.onNull ? QStringLiteral("Y") : QStringLiteral("N"), rows[0][1]});
  return QStringLiteral("%1.%2.nextval").arg(sqlQuote(owner), sqlQuote(seq));
}

void DdlExecutor::dropIdentities(qint64 tableObj, const QString &column) {
  const auto rows = column.isEmpty()
                        ? sqlRows(db_, QStringLiteral("SELECT SEQ_OBJ FROM \"Q$IDENTITY\" WHERE OBJ_ID = ?"), {tableObj})
                        : sqlRows(db_, QStringLiteral("SELECT SEQ_OBJ FROM \"Q$IDENTITY\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {tableObj, column});
  for (const auto &r : rows) {
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SEQUENCES\" WHERE OBJ_ID = ?"), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$IDENTITY\" WHERE SEQ_OBJ = ?"), {r[0]});
  }
}

void DdlExecutor::checkNotIdentitySequence(const CatObject &seq, bool drop, int pos) {
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$IDENTITY\" WHERE SEQ_OBJ = ?"), {seq.id}) == 0) return;
  if (drop) ora(32794, QStringLiteral("cannot drop a system-generated sequence"), pos);
  ora(32793, QStringLiteral("cannot alter a system-generated sequence"), pos);
}

} // namespace quarn::embedded
