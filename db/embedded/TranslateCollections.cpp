// Collection values: the built-in varray types SYS.ODCINUMBERLIST,
// SYS.ODCIVARCHAR2LIST and SYS.ODCIDATELIST, their constructors,
// CAST(MULTISET(subquery) AS type), CAST(COLLECT(x) AS type), TABLE() in
// FROM, CARDINALITY and MEMBER OF.
//
// A collection value is the JSON array of its elements, so json_each expands
// it. Elements keep their stored form: numbers as SQLite numbers or, when
// only the exact BLOB form holds them, as 'x' and the BLOB's hex digits
// (ORA_COLL_ELEM / ORA_LATERAL_BLOB); dates as Julian day numbers, back to
// whole seconds through ORA_CDATE; strings as strings.
#include "db/DbError.h"
#include "db/embedded/TranslatorImpl.h"

namespace quarn::embedded {

namespace {

// The built-in collection type a type name stands for (with or without the
// SYS. prefix), or an empty string.
QString builtinCollection(const QString &typeName) {
  QString n = typeName;
  if (n.startsWith(QLatin1String("SYS."))) n = n.mid(4);
  if (n == QLatin1String("ODCINUMBERLIST") || n == QLatin1String("ODCIVARCHAR2LIST") || n == QLatin1String("ODCIDATELIST")) return n;
  return QString();
}

// Element type of a collection type ("$COLLECT N|V|D" is COLLECT before its CAST).
XType elementOf(const QString &coll) {
  if (coll.endsWith(QLatin1String("NUMBERLIST")) || coll.endsWith(QLatin1String(" N"))) {
    XType t = XType::number();
    t.wide = true;
    return t;
  }
  if (coll.endsWith(QLatin1String("DATELIST")) || coll.endsWith(QLatin1String(" D"))) return XType::date();
  return XType::text(4000);
}

TypeSpec elementSpec(const XType &el) {
  TypeSpec t;
  t.name = el.dt == DataType::Number ? QStringLiteral("NUMBER") : el.isDate() ? QStringLiteral("DATE") : QStringLiteral("VARCHAR2");
  return t;
}

// An element value (already of the element type) as it goes into the JSON array.
QString encoded(const QString &sql, const XType &el) {
  return el.dt == DataType::Number ? QStringLiteral("ORA_COLL_ELEM(%1)").arg(sql) : sql;
}

// An element of json_each's row (alias.value) back in its stored form.
QString decoded(const QString &alias, const XType &el) {
  const QString v = alias + QStringLiteral(".value");
  if (el.dt == DataType::Number) return QStringLiteral("ORA_LATERAL_BLOB(%1)").arg(v);
  if (el.isDate()) return QStringLiteral("ORA_CDATE(%1, 0)").arg(v);
  return v;
}

XType collectionType(const QString &coll) {
  XType t = XType::text(4000);
  t.coll = coll;
  return t;
}

} // namespace

Translator::X Translator::exprCollection(Expr &e, Scope &s, const QString &n) {
  // CARDINALITY and MEMBER OF take nested tables (COLLECT's result); the
  // built-in ODCI types are varrays, which Oracle refuses there
  auto requireNestedTable = [&](const X &c, int pos) {
    if (c.t.coll.isEmpty()) fail(932, QStringLiteral("inconsistent datatypes: expected UDT got %1").arg(dataTypeName(c.t.dt)), pos);
    if (!c.t.coll.startsWith(QLatin1Char('$')))
      fail(932, QStringLiteral("inconsistent datatypes: expected UDT got SYS.%1").arg(c.t.coll), pos);
  };
  if (n == QLatin1String("$MULTISET")) fail(3001, QStringLiteral("unimplemented feature: MULTISET outside CAST"), e.pos);
  if (n == QLatin1String("CARDINALITY")) {
    if (e.args.size() != 1) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
    X c = expr(*e.args[0], s);
    requireNestedTable(c, e.args[0]->pos);
    // an empty collection has no cardinality, as a null one
    return {QStringLiteral("NULLIF(json_array_length(%1), 0)").arg(c.sql), XType::number()};
  }
  if (n == QLatin1String("$MEMBER")) {
    X x = expr(*e.args[0], s);
    X c = expr(*e.args[1], s);
    requireNestedTable(c, e.args[1]->pos);
    const XType el = elementOf(c.t.coll);
    const X v = castValue(x, elementSpec(el), e.args[0]->pos);
    const QString m = newAlias("m");
    const QString item = decoded(m, el);
    const QString eq = el.dt == DataType::Number ? QStringLiteral("ORA_NCMP(%1, %2) = 0").arg(item, v.sql) : item + QStringLiteral(" = ") + v.sql;
    // unknown when the value or the collection is null, or when it is not
    // found and the collection holds a null
    const QString sql = QStringLiteral("(CASE WHEN %1 IS NULL OR %2 IS NULL THEN NULL WHEN EXISTS (SELECT 1 FROM json_each(%1) AS %3 WHERE %4) "
                                       "THEN 1 WHEN EXISTS (SELECT 1 FROM json_each(%1) AS %3 WHERE %3.type = 'null') THEN NULL ELSE 0 END)")
                            .arg(c.sql, v.sql, m, eq);
    return {e.neg ? QStringLiteral("(NOT %1)").arg(sql) : sql, XType::number()};
  }
  // constructors
  const QString coll = builtinCollection(n);
  if (coll.isEmpty()) fail(3001, QStringLiteral("unimplemented feature: collection type %1").arg(n), e.pos);
  if (e.over) fail(3001, QStringLiteral("unimplemented feature: %1 as an analytic function").arg(n), e.pos);
  const XType el = elementOf(coll);
  QStringList items;
  for (auto &a : e.args) {
    if (a->k == EK::Star) fail(936, QStringLiteral("missing expression"), a->pos);
    items << encoded(castValue(expr(*a, s), elementSpec(el), a->pos).sql, el);
  }
  return {QStringLiteral("json_array(%1)").arg(items.join(QStringLiteral(", "))), collectionType(coll)};
}

Translator::X Translator::castCollection(Expr &e, Scope &s) {
  const QString coll = builtinCollection(e.type->name);
  if (coll.isEmpty()) fail(3001, QStringLiteral("unimplemented feature: CAST AS %1").arg(e.type->name), e.type->pos);
  const XType el = elementOf(coll);
  Expr &arg = *e.args[0];
  if (arg.parts.value(0) == QLatin1String("$MULTISET")) {
    QueryResult r = query(*arg.sub, &s);
    // a scalar collection takes the rows of exactly one column
    if (r.columns.size() != 1 || !r.columns[0].type.coll.isEmpty())
      fail(932, QStringLiteral("inconsistent datatypes: expected - got -"), arg.pos);
    const QString q = newAlias("q");
    const X col{q + QLatin1Char('.') + sqlQuote(r.columns[0].sqlName), r.columns[0].type};
    return {QStringLiteral("(SELECT json_group_array(%1) FROM (%2) AS %3)").arg(encoded(castValue(col, elementSpec(el), arg.pos).sql, el), r.sql, q),
            collectionType(coll)};
  }
  X a = expr(arg, s);
  if (a.t.coll.isEmpty() || elementOf(a.t.coll).dt != el.dt)
    fail(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                  .arg(QStringLiteral("SYS.") + coll, a.t.coll.isEmpty() ? dataTypeName(a.t.dt) : QStringLiteral("COLLECTION")),
         arg.pos);
  a.t = collectionType(coll);
  return a;
}

Translator::X Translator::aggregateCollect(Expr &e, Scope &s) {
  if (e.args.size() != 1 || e.args[0]->k == EK::Star) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
  if (e.hasWithinGroup) fail(3001, QStringLiteral("unimplemented feature: COLLECT with ORDER BY"), e.pos);
  X x = expr(*e.args[0], s);
  QString family;
  if (x.t.dt == DataType::Number) family = QStringLiteral("N");
  else if (x.t.dt == DataType::Date) family = QStringLiteral("D");
  else if (x.t.isText() || !x.t.known()) family = QStringLiteral("V");
  else fail(3001, QStringLiteral("unimplemented feature: COLLECT of %1").arg(dataTypeName(x.t.dt)), e.args[0]->pos);
  const QString coll = QStringLiteral("$COLLECT ") + family;
  const QString v = family == QLatin1String("V") ? textDate(x) : x.sql;
  return {QStringLiteral("json_group_array(%1%2)").arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(), encoded(v, elementOf(coll))),
          collectionType(coll)};
}

// TABLE(collection) in FROM: json_each over the value, one row an element,
// in the collection's order; its one column is COLUMN_VALUE.
QString Translator::collectionTableItem(FromItem &f, Scope &s, std::vector<Rel *> &created) {
  Expr &e = *f.tableFunc->args[0];
  if (QString plan = xplanTableItem(f, e, s, created); !plan.isEmpty()) return plan;
  if (QString report = workloadTableItem(f, e, s, created); !report.isEmpty()) return report;
  X c = expr(e, s);
  if (c.t.coll.isEmpty()) fail(22905, QStringLiteral("cannot access rows from a non-nested table item"), e.pos);
  auto r = std::make_unique<Rel>();
  r->alias = f.alias;
  r->sqlAlias = newAlias("t");
  r->lateral = true;
  r->elements = true;
  r->cols.push_back({QStringLiteral("COLUMN_VALUE"), QStringLiteral("value"), elementOf(c.t.coll), true});
  Rel *p = r.get();
  rels_.push_back(std::move(r));
  s.rels.push_back(p);
  created.push_back(p);
  return QStringLiteral("json_each(%1) AS %2").arg(c.sql, p->sqlAlias);
}

// A collection as the client sees it: SQL*Plus's text form, e.g.
// SYS.ODCINUMBERLIST(1, 2.5, NULL) or SYS.ODCIVARCHAR2LIST('a', 'b').
QString Translator::collectionText(const QString &sql, const XType &t) const {
  if (t.coll.startsWith(QLatin1Char('$'))) fail(3001, QStringLiteral("unimplemented feature: COLLECT without CAST"), 0);
  const XType el = elementOf(t.coll);
  const QString v = decoded(QStringLiteral("ce"), el);
  const QString item = el.dt == DataType::Number ? QStringLiteral("ORA_TEXT(%1)").arg(v)
                       : el.isDate()             ? QStringLiteral("'''' || ORA_DATETEXT(%1, 0) || ''''").arg(v)
                                                 : QStringLiteral("'''' || %1 || ''''").arg(v);
  return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE (SELECT 'SYS.%2(' || coalesce(group_concat(CASE WHEN ce.type = 'null' "
                        "THEN 'NULL' ELSE %3 END, ', '), '') || ')' FROM json_each(%1) AS ce) END")
      .arg(sql, t.coll, item);
}

} // namespace quarn::embedded
