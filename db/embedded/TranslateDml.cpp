// Statements of the translator: queries, INSERT, UPDATE, DELETE, MERGE and
// the expression pieces the DDL executor needs.

#include "db/DbError.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/TranslatorImpl.h"

namespace quarn::embedded {

// Rewrites a value's SQL into the stored form of one catalog column by wrapping it in an ORA_
// conversion helper chosen by the column's type. A collection value is rejected with 932 while
// translating. A number/date mismatch is not thrown here: it becomes an ORA_RAISE call inside the
// generated SQL. Only the literal text NULL skips conversion, so an expression that merely
// evaluates to null still goes through the helper.
QString Translator::coerceForColumn(const QString &sql, const XType &vt, const CatColumn &col, const QString &owner,
                                    const QString &table) {
  const XType t = typeOfColumn(col);
  // The quoted owner.table.column name is passed as a string literal to ORA_CNUM, ORA_CRAW and
  // ORA_CTEXT.
  const QString colName = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(owner, table, col.name);
  // no column holds a collection here
  if (!vt.coll.isEmpty())
    throw DbException(932, QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(t.typeName.isEmpty() ? dataTypeName(t.dt) : t.typeName,
                                                                                          vt.coll.startsWith(QLatin1Char('$')) ? QStringLiteral("COLLECTION") : QStringLiteral("SYS.") + vt.coll), 0);
  if (sql == QLatin1String("NULL")) return sql;
  if (t.isNumber()) {
    // A DATE value aimed at a NUMBER column yields SQL that raises 932 when evaluated, so
    // translation itself still succeeds.
    if (vt.isDate()) return QStringLiteral("ORA_RAISE(932, 'inconsistent datatypes: expected NUMBER got DATE')");
    // A negative precision or scale means it was not given. For NUMBER with neither, the arguments
    // are (0, -127). For NUMBER(5) with scale -1, they are (5, 0). Any negative scale becomes 0
    // once a precision is known.
    return QStringLiteral("ORA_CNUM(%1, %2, %3, %4)")
        .arg(sql)
        .arg(col.precision < 0 ? 0 : col.precision)
        .arg(col.scale < 0 ? (col.precision < 0 ? -127 : 0) : col.scale)
        .arg(sqlString(colName));
  }
  // isDate also covers the timestamp types. The two time-zone kinds are tested first; everything
  // else goes to ORA_CDATE with flag 1 for timestamps and 0 for a plain DATE.
  if (t.isDate()) {
    if (vt.isNumber()) return QStringLiteral("ORA_RAISE(932, 'inconsistent datatypes: expected DATE got NUMBER')");
    if (t.dt == DataType::TimestampTZ) return QStringLiteral("ORA_TSTZ(%1)").arg(sql);
    if (t.dt == DataType::TimestampLTZ) return QStringLiteral("ORA_LTZ(%1)").arg(sql);
    return QStringLiteral("ORA_CDATE(%1, %2)").arg(sql).arg(t.isTimestamp() ? 1 : 0);
  }
  // Only RAW passes its dataLength as the limit; LONG RAW and BLOB pass 0.
  if (t.dt == DataType::Raw || t.dt == DataType::LongRaw || t.dt == DataType::Blob)
    return QStringLiteral("ORA_CRAW(%1, %2, %3)").arg(sql).arg(t.dt == DataType::Raw ? col.dataLength : 0).arg(sqlString(colName));
  // A date value is first rendered as text with ORA_DATETEXT. A length is passed only for the four
  // fixed or varying character types; other text types pass 0. Example: VARCHAR2(10 CHAR) gives
  // len 10, charSem 1, pad 0. NCHAR(3) gives its charLength, charSem 1, pad 1.
  if (t.isText()) {
    QString v = sql;
    if (vt.isDate()) v = QStringLiteral("ORA_DATETEXT(%1,%2)").arg(sql).arg(vt.isTimestamp() ? 1 : 0);
    const bool limited = t.dt == DataType::Varchar2 || t.dt == DataType::NVarchar2 || t.dt == DataType::Char || t.dt == DataType::NChar;
    const bool charSem = col.charUsed == QLatin1String("C") || t.dt == DataType::NVarchar2 || t.dt == DataType::NChar;
    const bool pad = t.dt == DataType::Char || t.dt == DataType::NChar;
    const int len = limited ? (charSem ? col.charLength : col.dataLength) : 0;
    return QStringLiteral("ORA_CTEXT(%1, %2, %3, %4, %5)").arg(v).arg(len).arg(charSem ? 1 : 0).arg(pad ? 1 : 0).arg(sqlString(colName));
  }
  // Any other column type takes the value unchanged.
  return sql;
}

Translation Translator::translateQuery(Query &q) {
  Translation t;
  t.kind = StatementKind::Query;
  // The top-level query has no enclosing scope, so it cannot refer to outer columns.
  QueryResult r = query(q, nullptr);
  // The drivers have no object types: a selected collection reaches the
  // client as text in SQL*Plus's form, SYS.ODCINUMBERLIST(1, 2, 3). Only a
  // query that selects one gets the extra outer select that renders it.
  bool collections = false;
  // One collection column anywhere is enough to need the rendering wrapper.
  for (const OutColumn &c : r.columns) collections = collections || !c.type.coll.isEmpty();
  if (collections) {
    QStringList cols;
    for (OutColumn &c : r.columns) {
      // Every inner column is referenced through the wrapper's alias c under its SQL name, so the
      // wrapper keeps the column order and names.
      const QString ref = QStringLiteral("c.") + sqlQuote(c.sqlName);
      if (c.type.coll.isEmpty()) { cols << ref; continue; }
      cols << collectionText(ref, c.type) + QStringLiteral(" AS ") + sqlQuote(c.sqlName);
      // The type is changed in place because r.columns is copied into t.columns below: the client
      // then sees a text column, not a collection.
      c.type = XType::text(4000);
    }
    r.sql = QStringLiteral("SELECT %1 FROM (%2) AS c").arg(cols.join(QStringLiteral(", ")), r.sql);
  }
  t.sql << r.sql;
  t.columns = r.columns;
  // Binds, NEXTVAL use and read objects are translator members that the expression calls filled
  // while translating the query. They are copied once everything is built.
  t.binds = binds_;
  t.usesNextval = usesNextval_;
  t.forUpdate = q.forUpdate;
  t.forUpdateWait = q.forUpdateWait;
  t.readObjects = readObjects_;
  return t;
}

namespace {

// Resolves the DML target and checks it in order: link to schema, catalog lookup, view or
// non-table rejection, privileges, then recycle bin. A link is mapped to a local schema through
// the links callback. A missing callback or an empty answer gives 2019.
CatObjectPtr dmlTarget(Catalog &cat, const TableRef &t, const QString &schema, const std::function<QString(const QString &, int)> &links,
                       std::initializer_list<ObjectAccess> access) {
  QString sch = schema;
  if (!t.link.isEmpty()) {
    sch = links ? links(t.link, t.pos) : QString();
    if (sch.isEmpty()) throw DbException(2019, QStringLiteral("connection description for remote database not found"), t.pos);
  }
  CatObjectPtr o = cat.resolve(t.name, sch, t.pos);
  // A view gets its own error, 1732, before the general 942 for any other non-table object.
  if (o->type == QLatin1String("VIEW")) throw DbException(1732, QStringLiteral("data manipulation operation not legal on this view"), t.pos);
  if (o->type != QLatin1String("TABLE")) throw DbException(942, QStringLiteral("table or view does not exist"), t.pos);
  // Through a link to this database the link's user acts: its own tables need no grant.
  if (t.link.isEmpty() || o->owner != sch)
    for (ObjectAccess a : access) cat.privileges().checkObject(*o, a, t.pos);
  // A dropped table can be read and flashed back, never changed.
  if (o->name.startsWith(QLatin1String("BIN$")) &&
      sqlScalarInt(cat.db(), QStringLiteral("SELECT count(*) FROM \"Q$RECYCLEBIN\" WHERE OBJ_ID = ?"), {o->id}) > 0)
    throw DbException(38301, QStringLiteral("can not perform DDL/DML over objects in Recycle Bin"), t.pos);
  // The caller receives the resolved object only after all checks have passed.
  return o;
}

} // namespace

// The DML target as a relation referenced by its physical name, because
// SQLite names the table itself in UPDATE/DELETE/RETURNING.
static Translator::Rel *targetRel(std::vector<std::unique_ptr<Translator::Rel>> &rels, const CatObject &o, const QString &alias) {
  // The Rel is owned by the rels vector, so the returned raw pointer stays valid after the
  // unique_ptr is moved in. Every catalog column is copied with its translated type and
  // nullability, and hasRowid lets ROWID resolve.
  auto r = std::make_unique<Translator::Rel>();
  r->alias = alias;
  r->owner = o.owner;
  r->name = o.name;
  r->sqlAlias = sqlQuote(o.phys);
  r->objId = o.id;
  r->hasRowid = true;
  for (const auto &c : o.columns) r->cols.push_back({c.name, c.name, typeOfColumn(c), c.nullable});
  Translator::Rel *p = r.get();
  rels.push_back(std::move(r));
  return p;
}

// The DEFAULT of a column as SQL for one inserted row.
QString Translator::columnDefaultSql(const CatColumn &c, const CatObject &table) {
  // The stored DEFAULT text is parsed again and translated by a separate Translator sharing the
  // catalog, schema and links. Only its usesNextval_ flag is carried back, so a default that calls
  // NEXTVAL marks this statement too. The result is then coerced like any inserted value.
  Parser p(c.defaultText);
  ExprPtr e = p.parseExpr();
  Translator sub(cat_, schema_, c.defaultText, links_);
  XType vt;
  const QString v = sub.translateConstantExpr(*e, &vt);
  if (sub.usesNextval_) usesNextval_ = true;
  return coerceForColumn(v, vt, c, table.owner, table.name);
}

// Shared by INSERT and MERGE for error 32795.
QString Translator::insertAlwaysIdentity() { return QStringLiteral("cannot insert into a generated always identity column"); }

// A value for a BY DEFAULT ON NULL identity column: NULL takes the next value.
QString Translator::identityOnNull(const QString &valueSql, const CatColumn &c, const std::function<QString(const CatColumn &)> &defaultSql) {
  // Three cases. Without defaultOnNull the value is kept. With defaultOnNull and the literal NULL,
  // the default replaces it outright. Otherwise COALESCE(value, default) also catches values that
  // are null only at run time. Example: a bind :v becomes COALESCE(:v, <default>).
  if (!c.defaultOnNull || valueSql == QLatin1String("NULL")) return c.defaultOnNull ? defaultSql(c) : valueSql;
  return QStringLiteral("COALESCE(%1, %2)").arg(valueSql, defaultSql(c));
}

Translation Translator::translateInsert(InsertStmt &s) {
  CatObjectPtr o = dmlTarget(cat_, s.table, schema_, links_, {ObjectAccess::Insert});
  Translation t;
  t.kind = StatementKind::Dml;
  t.isInsert = true;
  t.targetObjectId = o->id;
  std::vector<const CatColumn *> cols;
  // With no column list, every catalog column is targeted in catalog order, which leaves nothing
  // to default below.
  if (s.cols.isEmpty()) {
    for (const auto &c : o->columns) cols.push_back(&c);
  } else {
    for (int i = 0; i < s.cols.size(); ++i) {
      const CatColumn *c = o->column(s.cols[i]);
      if (!c) throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(s.cols[i]), s.colPos[size_t(i)]);
      // Duplicates are detected by pointer identity, since the catalog lookup returns the same
      // CatColumn for the same name.
      for (const CatColumn *x : cols)
        if (x == c) throw DbException(957, QStringLiteral("duplicate column name"), s.colPos[size_t(i)]);
      cols.push_back(c);
    }
  }
  // columns left out take their DEFAULT
  std::vector<const CatColumn *> defaulted;
  // Columns with a DEFAULT that the statement does not list are appended after the listed ones.
  // The values are appended in the same order so names and values stay aligned.
  for (const auto &c : o->columns) {
    if (c.defaultText.isEmpty()) continue;
    bool listed = false;
    for (const CatColumn *x : cols) listed = listed || x == &c;
    if (!listed) defaulted.push_back(&c);
  }
  auto defaultSql = [&](const CatColumn &c) { return columnDefaultSql(c, *o); };
  QStringList names;
  for (const CatColumn *c : cols) names << sqlQuote(c->name);
  for (const CatColumn *c : defaulted) names << sqlQuote(c->name);
  QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(sqlQuote(o->phys), names.join(QStringLiteral(", ")));
  // The scope is owned by scopes_, so relations and subqueries that point into it outlive this
  // call.
  auto scope = std::make_unique<Scope>();
  Scope &sc = *scope;
  scopes_.push_back(std::move(scope));
  sc.clause = Clause::Value;
  // The SELECT becomes a derived table q, and each of its columns is coerced to the matching
  // target column by position.
  if (s.select) {
    QueryResult r = query(*s.select, nullptr);
    // Counts are checked before any identity check, so a count mismatch is reported first.
    if (r.columns.size() > cols.size()) throw DbException(913, QStringLiteral("too many values"), s.select->pos);
    if (r.columns.size() < cols.size()) throw DbException(947, QStringLiteral("not enough values"), s.select->pos);
    QStringList vals;
    const QString q = newAlias("q");
    for (size_t i = 0; i < cols.size(); ++i) {
      // Listing a GENERATED ALWAYS identity column is refused even when its value comes from a
      // query.
      if (cols[i]->identity == QLatin1String("ALWAYS")) throw DbException(32795, insertAlwaysIdentity(), s.select->pos);
      vals << identityOnNull(coerceForColumn(q + QLatin1Char('.') + sqlQuote(r.columns[i].sqlName), r.columns[i].type, *cols[i], o->owner, o->name),
                             *cols[i], defaultSql);
    }
    for (const CatColumn *c : defaulted) vals << defaultSql(*c);
    sql += QStringLiteral("SELECT %1 FROM (%2) AS %3").arg(vals.join(QStringLiteral(", ")), r.sql, q);
  } else {
    // The error position is that of the first surplus value.
    if (s.values.size() > cols.size()) throw DbException(913, QStringLiteral("too many values"), s.values[cols.size()]->pos);
    if (s.values.size() < cols.size()) throw DbException(947, QStringLiteral("not enough values"), s.table.pos);
    QStringList vals;
    for (size_t i = 0; i < cols.size(); ++i) {
      Expr &e = *s.values[i];
      // A bare DEFAULT keyword parses as a one-part column reference. It is tested before the
      // ALWAYS identity check, so DEFAULT is accepted for such a column and yields its default, or
      // NULL when it has none.
      if (e.k == EK::Column && e.parts.size() == 1 && e.parts[0] == QLatin1String("DEFAULT")) {
        vals << (cols[i]->defaultText.isEmpty() ? QStringLiteral("NULL") : defaultSql(*cols[i]));
        continue;
      }
      if (cols[i]->identity == QLatin1String("ALWAYS")) throw DbException(32795, insertAlwaysIdentity(), e.pos);
      X x = expr(e, sc);
      vals << identityOnNull(coerceForColumn(x.sql, x.t, *cols[i], o->owner, o->name), *cols[i], defaultSql);
    }
    for (const CatColumn *c : defaulted) vals << defaultSql(*c);
    sql += QStringLiteral("VALUES (%1)").arg(vals.join(QStringLiteral(", ")));
  }
  // RETURNING reads the inserted row through a target relation whose sqlAlias is cleared, unlike
  // UPDATE and DELETE, which keep the quoted physical name.
  if (s.returning) {
    Rel *r = targetRel(rels_, *o, s.alias);
    r->sqlAlias.clear();
    Scope rs;
    rs.rels.push_back(r);
    sql += returningSql(*s.returning, rs, t, s.table.pos);
  }
  t.sql << sql;
  t.binds = binds_;
  t.usesNextval = usesNextval_;
  t.readObjects = readObjects_;
  return t;
}

Translation Translator::translateUpdate(UpdateStmt &s) {
  CatObjectPtr o = dmlTarget(cat_, s.table, schema_, links_, {ObjectAccess::Update});
  Translation t;
  t.kind = StatementKind::Dml;
  t.targetObjectId = o->id;
  auto scope = std::make_unique<Scope>();
  Scope &sc = *scope;
  scopes_.push_back(std::move(scope));
  Rel *r = targetRel(rels_, *o, s.alias);
  sc.rels.push_back(r);
  sc.block = nullptr;
  QStringList sets;
  // Each SET item is either (columns) = (row subquery) or one column = value. The column list is
  // validated first in both forms.
  for (auto &set : s.sets) {
    std::vector<const CatColumn *> cols;
    for (int i = 0; i < set.cols.size(); ++i) {
      const CatColumn *c = o->column(set.cols[i]);
      if (!c) throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(set.cols[i]), set.colPos[size_t(i)]);
      // Updating a GENERATED ALWAYS identity column is refused with 32796.
      if (c->identity == QLatin1String("ALWAYS"))
        throw DbException(32796, QStringLiteral("cannot update a generated always identity column"), set.colPos[size_t(i)]);
      cols.push_back(c);
    }
    if (set.sub) {
      sc.clause = Clause::Value;
      // The subquery is translated inside sc, so it can correlate with the target row, which is
      // named by the table's physical name.
      QueryResult q = query(*set.sub, &sc);
      if (q.columns.size() != cols.size())
        throw DbException(q.columns.size() > cols.size() ? 913 : 947,
                          q.columns.size() > cols.size() ? QStringLiteral("too many values") : QStringLiteral("not enough values"), set.sub->pos);
      QStringList names;
      for (const CatColumn *c : cols) names << sqlQuote(c->name);
      sets << QStringLiteral("(%1) = (%2)").arg(names.join(QStringLiteral(", ")), q.sql);
      continue;
    }
    Expr &e = *set.value;
    // SET col = DEFAULT translates the column's default text in a separate Translator and coerces
    // it; a column without a default is set to NULL.
    if (e.k == EK::Column && e.parts.size() == 1 && e.parts[0] == QLatin1String("DEFAULT")) {
      QString v = QStringLiteral("NULL");
      if (!cols[0]->defaultText.isEmpty()) {
        Parser p(cols[0]->defaultText);
        ExprPtr de = p.parseExpr();
        Translator sub(cat_, schema_, cols[0]->defaultText, links_);
        XType vt;
        v = coerceForColumn(sub.translateConstantExpr(*de, &vt), vt, *cols[0], o->owner, o->name);
      }
      sets << sqlQuote(cols[0]->name) + QStringLiteral(" = ") + v;
      continue;
    }
    sc.clause = Clause::Value;
    X x = expr(e, sc);
    sets << sqlQuote(cols[0]->name) + QStringLiteral(" = ") + coerceForColumn(x.sql, x.t, *cols[0], o->owner, o->name);
  }
  // SET items keep the statement's order.
  QString sql = QStringLiteral("UPDATE %1 SET %2").arg(sqlQuote(o->phys), sets.join(QStringLiteral(", ")));
  if (s.where) {
    // On the ROWNUM path s.where is moved into rownumTargetFilter and is null afterwards.
    sc.clause = Clause::Where;
    // UPDATE ... WHERE ROWNUM = 1: update the first qualifying row
    if (containsRownum(*s.where)) sql += rownumTargetFilter(s.table, s.alias, std::move(s.where));
    else sql += QStringLiteral(" WHERE ") + expr(*s.where, sc).sql;
  }
  // RETURNING uses the same scope, so its column references name the physical table, as SQLite
  // requires.
  if (s.returning)
    sql += returningSql(*s.returning, sc, t, s.table.pos);
  t.sql << sql;
  t.binds = binds_;
  t.usesNextval = usesNextval_;
  t.readObjects = readObjects_;
  return t;
}

// RETURNING expr, ... INTO targets: the expressions become the statement's
// result columns, read back into the INTO binds; their counts must match.
QString Translator::returningSql(const Returning &r, Scope &sc, Translation &t, int pos) {
  // Each expression becomes a result column named by exprName. For DML, t.columns is still empty
  // at this point, so it holds only these columns.
  sc.clause = Clause::Value;
  QStringList ret;
  for (auto &e : r.exprs) {
    X x = expr(*e, sc);
    t.columns.push_back({exprName(*e), QString(), x.t, true});
    ret << x.sql;
  }
  t.returningInto = r.into;
  // Any mismatch between the INTO targets and the expressions, including too few expressions, is
  // reported as 913.
  if (t.returningInto.size() != qsizetype(t.columns.size())) throw DbException(913, QStringLiteral("too many values"), pos);
  return QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
}

// A DML condition that numbers rows (ROWNUM): the row ids of the rows a
// query over the target with that condition returns, taken in scan order.
QString Translator::rownumTargetFilter(const TableRef &table, const QString &alias, ExprPtr where) {
  // Builds SELECT ROWID FROM <target> <alias> WHERE <condition> and translates it as an ordinary
  // query, so ROWNUM is numbered by the query path. Each ROWID is then mapped back to a SQLite
  // rowid with ORA_ROWID_NUM. Example: DELETE ... WHERE ROWNUM <= 2 keeps only the rowids of the
  // first two rows that query returns.
  Query q;
  q.block = std::make_unique<QueryBlock>();
  q.pos = where->pos;
  SelectItem it;
  it.expr = std::make_unique<Expr>(EK::Column, where->pos);
  it.expr->parts << QStringLiteral("ROWID");
  it.pos = where->pos;
  q.block->items.push_back(std::move(it));
  auto f = std::make_unique<FromItem>();
  f->kind = FromItem::Table;
  f->table = table;
  f->alias = alias;
  q.block->from.push_back(std::move(f));
  q.block->where = std::move(where);
  // The synthetic query is translated with no outer scope, apart from the DML statement's own
  // scope.
  QueryResult qr = query(q, nullptr);
  return QStringLiteral(" WHERE rowid IN (SELECT ORA_ROWID_NUM(%1) FROM (%2))").arg(sqlQuote(qr.columns[0].sqlName), qr.sql);
}

Translation Translator::translateDelete(DeleteStmt &s) {
  CatObjectPtr o = dmlTarget(cat_, s.table, schema_, links_, {ObjectAccess::Delete});
  Translation t;
  t.kind = StatementKind::Dml;
  t.targetObjectId = o->id;
  auto scope = std::make_unique<Scope>();
  Scope &sc = *scope;
  scopes_.push_back(std::move(scope));
  Rel *r = targetRel(rels_, *o, s.alias);
  sc.rels.push_back(r);
  QString sql = QStringLiteral("DELETE FROM %1").arg(sqlQuote(o->phys));
  if (s.where) {
    sc.clause = Clause::Where;
    // The ROWNUM condition must not be translated inline, because SQLite's DELETE has no row
    // numbering.
    if (containsRownum(*s.where)) {
      // DELETE ... WHERE ROWNUM <= n: delete the first n qualifying rows
      sql += rownumTargetFilter(s.table, s.alias, std::move(s.where));
    } else {
      sql += QStringLiteral(" WHERE ") + expr(*s.where, sc).sql;
    }
  }
  if (s.returning)
    sql += returningSql(*s.returning, sc, t, s.table.pos);
  t.sql << sql;
  t.binds = binds_;
  t.readObjects = readObjects_;
  return t;
}

// MERGE becomes up to three statements, run in order: UPDATE of matched rows, DELETE of matched
// rows meeting the delete condition, and INSERT of unmatched rows. Because the INSERT comes last,
// its NOT EXISTS test already sees the updated target rows.
Translation Translator::translateMerge(MergeStmt &m) {
  CatObjectPtr o = dmlTarget(cat_, m.target, schema_, links_, {ObjectAccess::Insert, ObjectAccess::Update});
  Translation t;
  t.kind = StatementKind::Dml;
  t.targetObjectId = o->id;
  // the source as a relation
  auto srcScopeHolder = std::make_unique<Scope>();
  Scope &src = *srcScopeHolder;
  scopes_.push_back(std::move(srcScopeHolder));
  std::vector<Rel *> created;
  // The source must produce exactly one relation. Its SQL text is reused as the FROM of every
  // generated subquery.
  const QString srcSql = fromItem(*m.source, src, nullptr, created);
  if (created.size() != 1) throw DbException(3001, QStringLiteral("unimplemented feature: MERGE source"), m.source->pos);
  Rel *sr = created[0];
  auto scHolder = std::make_unique<Scope>();
  Scope &sc = *scHolder;
  scopes_.push_back(std::move(scHolder));
  // The target is named by its physical table name, so in the UPDATE and DELETE subqueries the ON
  // condition correlates with the row being changed.
  Rel *tr = targetRel(rels_, *o, m.targetAlias);
  sc.rels.push_back(tr);
  sc.rels.push_back(sr);
  sc.clause = Clause::Where;
  const QString on = expr(*m.on, sc).sql;
  // 1. update the matched rows
  if (!m.updates.empty()) {
    QStringList names, vals;
    for (auto &set : m.updates) {
      // Only single-column SET items with a plain value are supported in MERGE.
      if (set.sub || set.cols.size() != 1) throw DbException(3001, QStringLiteral("unimplemented feature: MERGE with a row subquery"), m.on->pos);
      const CatColumn *c = o->column(set.cols[0]);
      if (!c) throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(set.cols[0]), set.colPos[0]);
      if (c->identity == QLatin1String("ALWAYS"))
        throw DbException(32796, QStringLiteral("cannot update a generated always identity column"), set.colPos[0]);
      sc.clause = Clause::Value;
      X x = expr(*set.value, sc);
      names << sqlQuote(c->name);
      vals << coerceForColumn(x.sql, x.t, *c, o->owner, o->name);
    }
    QString cond = on;
    if (m.updateWhere) {
      sc.clause = Clause::Where;
      cond += QStringLiteral(" AND ") + expr(*m.updateWhere, sc).sql;
    }
    // The WHERE EXISTS limits the update to matched rows. Without it, the scalar subquery would
    // give NULL for unmatched rows and overwrite them.
    t.sql << QStringLiteral("UPDATE %1 SET (%2) = (SELECT %3 FROM %4 WHERE %5) WHERE EXISTS (SELECT 1 FROM %4 WHERE %5)")
                 .arg(sqlQuote(o->phys), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), srcSql, cond);
    if (m.deleteWhere) {
      sc.clause = Clause::Where;
      // The delete condition is combined with ON only, not with the update's WHERE. It runs after
      // the UPDATE, so it sees the updated values.
      const QString dcond = on + QStringLiteral(" AND ") + expr(*m.deleteWhere, sc).sql;
      t.sql << QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM %2 WHERE %3)").arg(sqlQuote(o->phys), srcSql, dcond);
    }
  }
  // 2. insert the rows without a match
  if (!m.insertValues.empty()) {
    std::vector<const CatColumn *> cols;
    if (m.insertCols.isEmpty()) {
      for (const auto &c : o->columns) cols.push_back(&c);
    } else {
      for (int i = 0; i < m.insertCols.size(); ++i) {
        const CatColumn *c = o->column(m.insertCols[i]);
        if (!c) throw DbException(904, QStringLiteral("\"%1\": invalid identifier").arg(m.insertCols[i]), m.insertColPos[size_t(i)]);
        cols.push_back(c);
      }
    }
    if (m.insertValues.size() != cols.size())
      throw DbException(m.insertValues.size() > cols.size() ? 913 : 947,
                        m.insertValues.size() > cols.size() ? QStringLiteral("too many values") : QStringLiteral("not enough values"), m.on->pos);
    // The insert values see only the source relation, never the target.
    Scope is;
    is.rels.push_back(sr);
    is.clause = Clause::Value;
    QStringList names, vals;
    auto defaultSql = [&](const CatColumn &c) { return columnDefaultSql(c, *o); };
    for (size_t i = 0; i < cols.size(); ++i) {
      if (cols[i]->identity == QLatin1String("ALWAYS")) throw DbException(32795, insertAlwaysIdentity(), m.insertValues[i]->pos);
      X x = expr(*m.insertValues[i], is);
      names << sqlQuote(cols[i]->name);
      vals << identityOnNull(coerceForColumn(x.sql, x.t, *cols[i], o->owner, o->name), *cols[i], defaultSql);
    }
    // columns left out take their DEFAULT (an identity column its next value)
    for (const auto &c : o->columns) {
      // Unlisted columns with a DEFAULT take it, and an identity column takes its next value
      // through that default.
      if (c.defaultText.isEmpty() || std::find(cols.begin(), cols.end(), &c) != cols.end()) continue;
      names << sqlQuote(c.name);
      vals << defaultSql(c);
    }
    // the match test runs against the target under its own alias
    const QString ta = newAlias("mt");
    // This renaming must follow the UPDATE and DELETE texts, which were built with the
    // physical-name alias. The ON condition is translated again so that it scans the target under
    // the new alias mt inside NOT EXISTS.
    tr->sqlAlias = ta;
    sc.clause = Clause::Where;
    const QString onT = expr(*m.on, sc).sql;
    QString where = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS %2 WHERE %3)").arg(sqlQuote(o->phys), ta, onT);
    // The insert condition is evaluated against the source row only.
    if (m.insertWhere) where += QStringLiteral(" AND ") + expr(*m.insertWhere, is).sql;
    t.sql << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
                 .arg(sqlQuote(o->phys), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), srcSql, where);
  }
  t.binds = binds_;
  t.usesNextval = usesNextval_;
  t.readObjects = readObjects_;
  return t;
}

// Translates an expression over one table's columns, naming the table by the caller's alias
// instead of its physical name. The Rel stays in rels_ while the Scope is local. The type is
// reported only when a pointer is given.
QString Translator::translateTableExpr(Expr &e, const CatObject &table, XType *type, const QString &alias) {
  Rel *r = targetRel(rels_, table, QString());
  r->sqlAlias = alias;
  Scope sc;
  sc.rels.push_back(r);
  sc.clause = Clause::Value;
  X x = expr(e, sc);
  if (type) *type = x.t;
  return x.sql;
}

// The scope holds no relations, so the expression can reference no columns. DEFAULT text is
// translated this way.
QString Translator::translateConstantExpr(Expr &e, XType *type) {
  Scope sc;
  sc.clause = Clause::Value;
  X x = expr(e, sc);
  if (type) *type = x.t;
  return x.sql;
}

} // namespace quarn::embedded
