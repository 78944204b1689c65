#include "db/embedded/Translator.h"
#include "db/embedded/SqlParser.h"

#include "db/DbError.h"
#include "db/embedded/TranslatorImpl.h"

#include <cmath>

namespace quarn::embedded {

// ---------------------------------------------------------------- types

namespace {
// ORDER BY k of a result: the position, or the order key of a column that
// may hold exact number BLOBs (the statement is then wrapped by the caller)
// Row number, rank and row count of a query's rows in the given order, for
// FETCH ... PERCENT / WITH TIES. Without an order every row is its own rank.
QString rowNumbering(const QString &keys) {
  if (keys.isEmpty())
    return QStringLiteral("row_number() OVER () AS \"__RN\", row_number() OVER () AS \"__RK\", count(*) OVER () AS \"__CNT\"");
  return QStringLiteral("row_number() OVER (ORDER BY %1) AS \"__RN\", rank() OVER (ORDER BY %1) AS \"__RK\", count(*) OVER () AS \"__CNT\"").arg(keys);
}

QString positionKey(const std::vector<OutColumn> &cols, int k) {
  const OutColumn &c = cols[size_t(k) - 1];
  if (c.type.wide && c.type.dt == DataType::Number) return QStringLiteral("ORA_NKEY(%1)").arg(sqlQuote(c.sqlName));
  return QString::number(k);
}
} // namespace

XType typeOfColumn(const CatColumn &c) {
  XType t;
  t.dt = dataTypeFromName(c.dataType);
  t.typeName = c.dataType;
  t.charUsed = c.charUsed == QLatin1String("C");
  if (t.dt == DataType::Number) {
    t.prec = c.precision < 0 ? 0 : c.precision;
    t.scale = c.scale < 0 ? (c.precision < 0 ? -127 : 0) : c.scale;
    if (c.dataType == QLatin1String("FLOAT")) t.scale = -127;
    t.size = 22;
    t.wide = t.prec == 0 || t.prec > 15;
  } else if (isTextType(t.dt)) {
    t.size = c.charLength > 0 ? c.charLength : c.dataLength;
  } else {
    t.size = c.dataLength;
    if (t.isTimestamp()) t.scale = c.scale < 0 ? 6 : c.scale;
    if (t.dt == DataType::IntervalDS) {
      t.prec = c.precision < 0 ? 2 : c.precision;
      t.scale = c.scale < 0 ? 6 : c.scale;
    }
  }
  if (c.dataType == QLatin1String("BINARY_DOUBLE")) t.dt = DataType::BinaryDouble;
  if (c.dataType == QLatin1String("BINARY_FLOAT")) t.dt = DataType::BinaryFloat;
  return t;
}

Column columnOf(const QString &name, const XType &t, bool nullable) {
  Column c;
  c.name = name;
  c.nullable = nullable;
  c.charUsed = t.charUsed;
  switch (t.dt) {
  case DataType::Unknown:
    c.type = DataType::Varchar2;
    c.typeName = QStringLiteral("VARCHAR2");
    c.size = t.size;
    break;
  case DataType::Number:
    c.type = DataType::Number;
    c.typeName = t.typeName.isEmpty() || !t.typeName.startsWith(QLatin1String("N")) ? QStringLiteral("NUMBER") : t.typeName;
    if (t.typeName == QLatin1String("FLOAT")) c.typeName = t.typeName;
    c.size = 22;
    c.precision = t.prec;
    c.scale = t.scale;
    break;
  default:
    c.type = t.dt;
    c.typeName = t.typeName.isEmpty() ? dataTypeName(t.dt) : t.typeName;
    c.size = t.size;
    c.precision = t.prec;
    c.scale = t.isTimestamp() ? (t.scale < 0 ? 6 : t.scale) : (t.dt == DataType::Date ? 0 : t.scale);
    if (t.dt == DataType::Date) c.size = 7;
    break;
  }
  if (c.typeName == QLatin1String("VARCHAR2") && c.size <= 0 && t.dt != DataType::Unknown) c.size = 4000;
  return c;
}

// ---------------------------------------------------------------- tree helpers

bool isAggregateName(const QString &n) {
  static const QSet<QString> names = {
      QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"), QStringLiteral("MAX"),
      QStringLiteral("STDDEV"), QStringLiteral("STDDEV_SAMP"), QStringLiteral("STDDEV_POP"), QStringLiteral("VARIANCE"),
      QStringLiteral("VAR_SAMP"), QStringLiteral("VAR_POP"), QStringLiteral("MEDIAN"), QStringLiteral("LISTAGG"),
      QStringLiteral("WM_CONCAT"), QStringLiteral("COLLECT"), QStringLiteral("PERCENTILE_CONT"), QStringLiteral("PERCENTILE_DISC"),
      QStringLiteral("$JSON_ARRAYAGG"), QStringLiteral("$JSON_OBJECTAGG"), QStringLiteral("$XMLAGG")};
  return names.contains(n);
}

QString exprKey(const QString &statement, const Expr &e) {
  if (e.end <= e.pos) return QStringLiteral("\x01%1").arg(quintptr(&e));
  QString t = statement.mid(e.pos, e.end - e.pos).toUpper();
  t.remove(QLatin1Char(' '));
  t.remove(QLatin1Char('\n'));
  t.remove(QLatin1Char('\r'));
  t.remove(QLatin1Char('\t'));
  return t;
}

bool containsAggregate(const Expr &e) {
  if (e.k == EK::Func && e.parts.size() == 1 && isAggregateName(e.parts[0]) && !e.over) return true;
  if (e.k == EK::Subquery || e.k == EK::Exists) return false;
  for (const auto &a : e.args)
    if (a && containsAggregate(*a)) return true;
  if (e.operand && containsAggregate(*e.operand)) return true;
  if (e.elseExpr && containsAggregate(*e.elseExpr)) return true;
  return false;
}

bool containsOuterMark(const Expr &e) {
  if (e.k == EK::Column && e.outer) return true;
  if (e.k == EK::Subquery || e.k == EK::Exists) return false;
  for (const auto &a : e.args)
    if (a && containsOuterMark(*a)) return true;
  if (e.operand && containsOuterMark(*e.operand)) return true;
  if (e.elseExpr && containsOuterMark(*e.elseExpr)) return true;
  return false;
}

bool isRownumRef(const Expr &e) { return e.k == EK::Column && e.parts.size() == 1 && e.parts[0] == QLatin1String("ROWNUM"); }

bool containsRownum(const Expr &e) {
  if (isRownumRef(e)) return true;
  if (e.k == EK::Subquery || e.k == EK::Exists) return false;
  for (const auto &a : e.args)
    if (a && containsRownum(*a)) return true;
  if (e.operand && containsRownum(*e.operand)) return true;
  if (e.elseExpr && containsRownum(*e.elseExpr)) return true;
  return false;
}

bool containsPrior(const Expr &e) {
  if (e.k == EK::Prior) return true;
  for (const auto &a : e.args)
    if (a && containsPrior(*a)) return true;
  if (e.operand && containsPrior(*e.operand)) return true;
  if (e.elseExpr && containsPrior(*e.elseExpr)) return true;
  return false;
}

namespace {

void flattenAnd(Expr *e, std::vector<Expr *> &out) {
  if (!e) return;
  if (e->k == EK::And) {
    flattenAnd(e->args[0].get(), out);
    flattenAnd(e->args[1].get(), out);
    return;
  }
  out.push_back(e);
}

bool literalNumber(const Expr &e, double &v) {
  if (e.k != EK::Number) return false;
  bool ok = false;
  v = e.op.toDouble(&ok);
  return ok;
}

QString flipOp(const QString &op) {
  if (op == QLatin1String("<")) return QStringLiteral(">");
  if (op == QLatin1String(">")) return QStringLiteral("<");
  if (op == QLatin1String("<=")) return QStringLiteral(">=");
  if (op == QLatin1String(">=")) return QStringLiteral("<=");
  return op;
}

} // namespace

// ---------------------------------------------------------------- translator

Translator::Translator(Catalog &catalog, const QString &schema, const QString &sqlText, LinkResolver links)
    : cat_(catalog), schema_(schema), text_(sqlText), links_(std::move(links)) {}

Translator::~Translator() = default;

void Translator::fail(int code, const QString &msg, int pos) const { throw DbException(code, msg, pos); }

QString Translator::bind(const QString &name) {
  auto it = bindIndex_.constFind(name);
  if (it != bindIndex_.constEnd()) return QStringLiteral("?%1").arg(*it);
  binds_ << name;
  const int k = int(binds_.size());
  bindIndex_.insert(name, k);
  return QStringLiteral("?%1").arg(k);
}

QString Translator::newAlias(const char *prefix) { return QLatin1String(prefix) + QString::number(++aliasCounter_); }

// Oracle names an unaliased select item after its text: upper case, blanks removed.
QString Translator::exprName(const Expr &e) const {
  if (e.k == EK::Column) {
    if (e.parts.size() >= 1) return e.parts.last();
  }
  QString t = text_.mid(e.pos, e.end - e.pos);
  QString out;
  out.reserve(t.size());
  bool inQuote = false;
  for (QChar c : t) {
    if (c == QLatin1Char('"')) { inQuote = !inQuote; continue; }
    if (c.isSpace()) continue;
    out += inQuote ? c : c.toUpper();
  }
  return out.left(128);
}

QString Translator::textDate(const X &x) const {
  if (x.t.dt == DataType::TimestampTZ) return QStringLiteral("ORA_TO_CHAR_TSTZ(%1)").arg(x.sql);
  if (x.t.isDate()) return QStringLiteral("ORA_DATETEXT(%1,%2)").arg(x.sql).arg(x.t.isTimestamp() ? 1 : 0);
  // SQLite would read an exact number BLOB as its bytes
  if (x.t.dt == DataType::Number && x.t.wide) return QStringLiteral("ORA_TEXT(%1)").arg(x.sql);
  return x.sql;
}

Translator::Rel *Translator::tableRel(const TableRef &t, const QString &alias, Scope &s, int pos) {
  QStringList name = t.name;
  QString schema = schema_;
  if (!t.link.isEmpty()) schema = links_ ? links_(t.link, pos) : QString();
  if (!t.link.isEmpty() && schema.isEmpty()) fail(2019, QStringLiteral("connection description for remote database not found"), pos);
  // common table expressions first
  if (name.size() == 1 && t.link.isEmpty()) {
    for (Scope *sc = &s; sc; sc = sc->parent) {
      for (Cte *c : sc->ctes) {
        if (c->name != name[0]) continue;
        auto r = std::make_unique<Rel>();
        r->alias = alias;
        r->name = c->name;
        r->sqlAlias = newAlias("t");
        for (const auto &oc : c->cols) r->cols.push_back({oc.name, oc.sqlName, oc.type, oc.nullable});
        if (c->defining) c->selfReferenced = true;
        Rel *p = r.get();
        rels_.push_back(std::move(r));
        return p;
      }
    }
  }
  CatObjectPtr o = cat_.resolve(name, schema, pos);
  if (o->type == QLatin1String("SYNONYM") && !o->targetLink.isEmpty()) {
    TableRef remote;
    remote.name << o->targetOwner << o->targetName;
    if (o->targetOwner.isEmpty()) remote.name.removeFirst();
    remote.link = o->targetLink;
    remote.pos = pos;
    return tableRel(remote, alias.isEmpty() ? o->name : alias, s, pos);
  }
  if (o->type != QLatin1String("TABLE") && o->type != QLatin1String("VIEW")) {
    if (o->type == QLatin1String("SEQUENCE")) fail(2201, QStringLiteral("sequence not allowed here"), pos);
    fail(942, QStringLiteral("table or view does not exist"), pos);
  }
  // Through a link to this database the link's user acts: its own tables need no grant.
  if (t.link.isEmpty() || o->owner != schema) cat_.privileges().checkObject(*o, ObjectAccess::Select, pos);
  if (o->status == QLatin1String("INVALID") && o->type == QLatin1String("VIEW"))
    fail(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(o->owner, o->name), pos);
  auto r = std::make_unique<Rel>();
  r->alias = alias;
  r->owner = o->owner;
  r->name = o->name;
  r->sqlAlias = newAlias("t");
  r->objId = o->id;
  r->hasRowid = o->type == QLatin1String("TABLE");
  for (const auto &c : o->columns) r->cols.push_back({c.name, c.name, typeOfColumn(c), c.nullable});
  readObjects_.insert(o->id);
  Rel *p = r.get();
  rels_.push_back(std::move(r));
  (void)s;
  return p;
}

Translator::Rel *Translator::subqueryRel(Query &q, const QString &alias, Scope *outer, QString &sqlOut) {
  QueryResult r = query(q, outer);
  sqlOut = r.sql;
  auto rel = std::make_unique<Rel>();
  rel->alias = alias;
  rel->sqlAlias = newAlias("t");
  for (const auto &c : r.columns) rel->cols.push_back({c.name, c.sqlName, c.type, c.nullable});
  rel->name = QString(); // an inline view is only reachable through its alias
  Rel *p = rel.get();
  rels_.push_back(std::move(rel));
  return p;
}

QString Translator::fromItem(FromItem &f, Scope &s, Scope *outer, std::vector<Rel *> &created) {
  switch (f.kind) {
  case FromItem::Table: {
    Rel *r = tableRel(f.table, f.alias, s, f.table.pos);
    s.rels.push_back(r);
    created.push_back(r);
    if (r->objId) {
      CatObjectPtr o = cat_.findById(r->objId);
      if (f.samplePercent >= 0) {
        if (o->type != QLatin1String("TABLE")) fail(3001, QStringLiteral("unimplemented feature: SAMPLE of a view"), f.pos);
        return sampledTable(f, o->phys, *r) + QStringLiteral(" AS ") + r->sqlAlias;
      }
      return sqlQuote(o->phys) + QStringLiteral(" AS ") + r->sqlAlias;
    }
    // CTE
    if (f.samplePercent >= 0) fail(3001, QStringLiteral("unimplemented feature: SAMPLE of a WITH query"), f.pos);
    for (Scope *sc = &s; sc; sc = sc->parent)
      for (Cte *c : sc->ctes)
        if (c->name == r->name) return c->sqlName + QStringLiteral(" AS ") + r->sqlAlias;
    fail(942, QStringLiteral("table or view does not exist"), f.pos);
  }
  case FromItem::Sub: {
    QString sql;
    if (f.lateral) {
      // SQLite has no lateral join: one correlated subquery per row to the
      // left packs the view's rows into a JSON array that json_each unpacks.
      // BLOB values (exact numbers, RAW) travel as 'x' and their hex digits.
      Rel *r = subqueryRel(*f.sub, f.alias, &s, sql);
      r->lateral = true;
      QStringList enc;
      for (const auto &c : r->cols) {
        const QString v = QStringLiteral("lv.") + sqlQuote(c.sql);
        enc << (c.t.isRaw() || (c.t.wide && c.t.dt == DataType::Number)
                    ? QStringLiteral("CASE WHEN typeof(%1) = 'blob' THEN 'x' || hex(%1) ELSE %1 END").arg(v)
                    : v);
      }
      s.rels.push_back(r);
      created.push_back(r);
      return QStringLiteral("json_each((SELECT json_group_array(json_array(%1)) FROM (%2) AS lv)) AS %3")
          .arg(enc.join(QStringLiteral(", ")), sql, r->sqlAlias);
    }
    Rel *r = subqueryRel(*f.sub, f.alias, outer, sql);
    s.rels.push_back(r);
    created.push_back(r);
    return QStringLiteral("(") + sql + QStringLiteral(") AS ") + r->sqlAlias;
  }
  case FromItem::Pivot: return pivotItem(f, s, outer, created);
  case FromItem::TableFunc:
    if (f.tableFunc->parts.value(0) == QLatin1String("$TABLE")) return collectionTableItem(f, s, created);
    return jsonTableItem(f, s, created);
  case FromItem::Join: {
    std::vector<Rel *> leftRels, rightRels;
    const QString l = fromItem(*f.left, s, outer, leftRels);
    const QString r = fromItem(*f.right, s, outer, rightRels);
    for (Rel *x : leftRels) created.push_back(x);
    for (Rel *x : rightRels) created.push_back(x);
    QString join = f.joinType == QLatin1String("INNER") ? QStringLiteral("JOIN")
                   : f.joinType == QLatin1String("CROSS") ? QStringLiteral("CROSS JOIN")
                                                          : f.joinType + QStringLiteral(" JOIN");
    QString out = l + QLatin1Char(' ') + join + QLatin1Char(' ') + r;
    QStringList usingCols = f.usingCols;
    if (f.natural) {
      for (Rel *a : leftRels)
        for (const auto &ca : a->cols)
          for (Rel *b : rightRels)
            for (const auto &cb : b->cols)
              if (ca.name == cb.name && !usingCols.contains(ca.name)) usingCols << ca.name;
    }
    if (!usingCols.isEmpty()) {
      QStringList conds;
      for (const QString &c : usingCols) {
        QString ls, rs;
        XType lt;
        for (Rel *a : leftRels)
          for (int i = 0; i < int(a->cols.size()); ++i)
            if (a->cols[size_t(i)].name == c && ls.isEmpty()) { ls = a->colRef(i); lt = a->cols[size_t(i)].t; }
        for (Rel *b : rightRels)
          for (int i = 0; i < int(b->cols.size()); ++i)
            if (b->cols[size_t(i)].name == c && rs.isEmpty()) rs = b->colRef(i);
        if (ls.isEmpty() || rs.isEmpty()) fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c), f.pos);
        conds << ls + QStringLiteral(" = ") + rs;
        const QString merged = f.joinType == QLatin1String("INNER") || f.joinType == QLatin1String("LEFT")
                                   ? ls
                                   : (f.joinType == QLatin1String("RIGHT") ? rs : QStringLiteral("coalesce(%1, %2)").arg(ls, rs));
        s.merged.insert(c, {merged, lt});
      }
      out += QStringLiteral(" ON ") + conds.join(QStringLiteral(" AND "));
    } else if (f.on) {
      const Clause saved = s.clause;
      s.clause = Clause::On;
      X c = expr(*f.on, s);
      s.clause = saved;
      out += QStringLiteral(" ON ") + c.sql;
    } else if (f.right->lateral && f.joinType == QLatin1String("LEFT")) {
      out += QStringLiteral(" ON 1"); // OUTER APPLY
    } else if (f.joinType != QLatin1String("CROSS") && !f.natural) {
      fail(905, QStringLiteral("missing keyword"), f.pos);
    }
    return out;
  }
  }
  return QString();
}

// PIVOT and UNPIVOT are restated as the queries they stand for and go the
// ordinary way: PIVOT groups by the source's other columns with one
// aggregate of CASE per IN value and aggregate; UNPIVOT is a UNION ALL with
// one branch per IN entry (without rows whose values are all NULL unless
// INCLUDE NULLS).
QString Translator::pivotItem(FromItem &f, Scope &s, Scope *outer, std::vector<Rel *> &created) {
  PivotClause &pc = *f.pivot;
  // the source's columns, from a translation of it that is then set aside
  QStringList srcCols;
  {
    auto probeHolder = std::make_unique<Scope>();
    Scope &probe = *probeHolder;
    scopes_.push_back(std::move(probeHolder));
    probe.parent = &s;
    std::vector<Rel *> rels;
    fromItem(*f.left, probe, outer, rels);
    for (Rel *r : rels)
      for (const auto &c : r->cols)
        if (!srcCols.contains(c.name)) srcCols << c.name;
  }
  auto textOf = [&](const Expr &e) { return text_.mid(e.pos, e.end - e.pos); };
  QStringList used = pc.unpivot ? QStringList() : pc.forCols;
  std::function<void(const Expr &)> collect = [&](const Expr &e) {
    if (e.k == EK::Column) used << e.parts.last();
    for (const auto &a : e.args) if (a) collect(*a);
    if (e.operand) collect(*e.operand);
    if (e.elseExpr) collect(*e.elseExpr);
  };
  for (const auto &a : pc.aggs) collect(*a);
  for (const auto &cols : pc.inCols) used << cols;
  for (const QString &c : used)
    if (!srcCols.contains(c)) fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c), pc.pos);
  QStringList others;
  for (const QString &c : srcCols)
    if (!used.contains(c)) others << sqlQuote(c);
  const QString src = text_.mid(pc.srcBegin, pc.srcEnd - pc.srcBegin);

  QString text;
  if (!pc.unpivot) {
    QStringList items = others, names;
    for (size_t i = 0; i < pc.inValues.size(); ++i) {
      QStringList conds, valueText;
      for (qsizetype k = 0; k < pc.forCols.size(); ++k) {
        const Expr &v = *pc.inValues[i][size_t(k)];
        conds << QStringLiteral("%1 = (%2)").arg(sqlQuote(pc.forCols[k]), textOf(v));
        valueText << textOf(v);
      }
      const QString cond = conds.join(QStringLiteral(" AND "));
      for (size_t j = 0; j < pc.aggs.size(); ++j) {
        const Expr &a = *pc.aggs[j];
        if (a.over || a.hasWithinGroup || a.args.empty())
          fail(56902, QStringLiteral("expect aggregate function inside pivot operation"), a.pos);
        QString arg = a.args[0]->k == EK::Star ? QStringLiteral("1") : textOf(*a.args[0]);
        QString call = a.parts.join(QLatin1Char('.')) + QLatin1Char('(') + (a.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                       QStringLiteral("CASE WHEN %1 THEN %2 END").arg(cond, arg);
        for (size_t m = 1; m < a.args.size(); ++m) call += QStringLiteral(", ") + textOf(*a.args[m]);
        call += QLatin1Char(')');
        QString name = pc.inAliases[qsizetype(i)].isEmpty() ? valueText.join(QLatin1Char('_')) : pc.inAliases[qsizetype(i)];
        if (!pc.aggAliases[qsizetype(j)].isEmpty()) name += QLatin1Char('_') + pc.aggAliases[qsizetype(j)];
        if (names.contains(name) || others.contains(sqlQuote(name))) fail(918, QStringLiteral("column ambiguously defined"), pc.pos);
        if (name.size() > 128) fail(972, QStringLiteral("identifier is too long"), pc.pos);
        names << name;
        items << call + QStringLiteral(" AS ") + sqlQuote(name);
      }
    }
    text = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src;
    if (!others.isEmpty()) text += QStringLiteral(" GROUP BY ") + others.join(QStringLiteral(", "));
  } else {
    QStringList branches;
    for (size_t i = 0; i < pc.inCols.size(); ++i) {
      QStringList items = others, nulls;
      const QStringList &labels = pc.inLabels[i];
      for (qsizetype k = 0; k < pc.forCols.size(); ++k) {
        const QString label = labels.isEmpty() ? sqlString(pc.inCols[i].join(QLatin1Char('_'))) : labels[k];
        items << label + QStringLiteral(" AS ") + sqlQuote(pc.forCols[k]);
      }
      for (qsizetype m = 0; m < pc.valueCols.size(); ++m) {
        items << sqlQuote(pc.inCols[i][m]) + QStringLiteral(" AS ") + sqlQuote(pc.valueCols[m]);
        nulls << sqlQuote(pc.inCols[i][m]) + QStringLiteral(" IS NULL");
      }
      QString b = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src;
      if (!pc.includeNulls) b += QStringLiteral(" WHERE NOT (") + nulls.join(QStringLiteral(" AND ")) + QLatin1Char(')');
      branches << b;
    }
    text = branches.join(QStringLiteral(" UNION ALL "));
  }

  const QString saved = text_;
  QString sql;
  Rel *r = nullptr;
  try {
    Parser p(text);
    restated_.push_back(p.parseQuery());
    text_ = text;
    r = subqueryRel(*restated_.back(), f.alias, outer, sql);
    text_ = saved;
  } catch (const DbException &e) {
    text_ = saved;
    fail(e.code(), e.message().mid(11), pc.pos);
  }
  s.rels.push_back(r);
  created.push_back(r);
  return QStringLiteral("(") + sql + QStringLiteral(") AS ") + r->sqlAlias;
}

// ---------------------------------------------------------------- queries

Translator::QueryResult Translator::translateSubquery(Query &q) {
  QueryResult r = query(q, nullptr);
  // views and tables have no collection columns here
  for (const OutColumn &c : r.columns)
    if (!c.type.coll.isEmpty()) fail(3001, QStringLiteral("unimplemented feature: collection column %1").arg(c.name), q.pos);
  return r;
}

Translator::QueryResult Translator::query(Query &q, Scope *outer) {
  Scope *cteScope = outer;
  QStringList withParts;
  bool recursive = false;
  if (!q.with.empty()) {
    auto sc = std::make_unique<Scope>();
    sc->parent = outer;
    Scope *scp = sc.get();
    scopes_.push_back(std::move(sc));
    for (auto &w : q.with) {
      auto cte = std::make_unique<Cte>();
      Cte *c = cte.get();
      ctes_.push_back(std::move(cte));
      c->name = w.name;
      c->sqlName = newAlias("cte");
      if (!w.cols.isEmpty()) {
        for (const QString &n : w.cols) c->cols.push_back({n, n, XType(), true});
        c->defining = true;
        scp->ctes.push_back(c);
      }
      QueryResult r = query(*w.query, scp);
      c->defining = false;
      if (!w.cols.isEmpty()) {
        if (w.cols.size() != qsizetype(r.columns.size()))
          fail(32039, QStringLiteral("number of WITH clause column names does not match number of elements in select list"), w.pos);
        for (size_t i = 0; i < r.columns.size(); ++i) {
          c->cols[i].type = r.columns[i].type;
          c->cols[i].sqlName = w.cols[qsizetype(i)];
        }
      } else {
        c->cols = r.columns;
        scp->ctes.push_back(c);
      }
      if (c->selfReferenced) recursive = true;
      QStringList names;
      for (const auto &oc : c->cols) names << sqlQuote(oc.sqlName);
      withParts << c->sqlName + QLatin1Char('(') + names.join(QLatin1Char(',')) + QStringLiteral(") AS (") + r.sql + QLatin1Char(')');
    }
    cteScope = scp;
  }

  QString limitSql;
  const bool windowLimit = q.fetch && (q.fetchPercent || q.fetchTies);
  QString fetchSql, offsetSql = QStringLiteral("0");
  if (windowLimit) {
    // rows are numbered and ranked in their order, then filtered (see below)
    Scope tmp;
    tmp.parent = cteScope;
    tmp.clause = Clause::Value;
    fetchSql = expr(*q.fetch, tmp).sql;
    if (q.offset) offsetSql = QStringLiteral("max(0, CAST(%1 AS INTEGER))").arg(expr(*q.offset, tmp).sql);
  } else if (q.fetch || q.offset) {
    Scope tmp;
    tmp.parent = cteScope;
    tmp.clause = Clause::Value;
    QString lim = q.fetch ? expr(*q.fetch, tmp).sql : QStringLiteral("-1");
    if (q.fetch) lim = QStringLiteral("max(0, CAST(%1 AS INTEGER))").arg(lim);
    limitSql = QStringLiteral(" LIMIT ") + lim;
    if (q.offset) limitSql += QStringLiteral(" OFFSET max(0, CAST(%1 AS INTEGER))").arg(expr(*q.offset, tmp).sql);
  }

  QueryResult body;
  if (q.block) {
    windowLimitPending_ = windowLimit;
    body = block(*q.block, cteScope, &q.orderBy, limitSql, &q);
    windowLimitPending_ = false;
  } else {
    QueryResult l = query(*q.left, cteScope);
    if (q.setOp == QLatin1String("()")) {
      body = l;
      if (!q.orderBy.empty() || !limitSql.isEmpty()) {
        QStringList ord;
        for (auto &o : q.orderBy) {
          int k = -1;
          double v = 0;
          if (literalNumber(*o.expr, v)) k = int(v);
          else if (o.expr->k == EK::Column) {
            for (size_t i = 0; i < l.columns.size(); ++i)
              if (l.columns[i].name == o.expr->parts.last()) { k = int(i) + 1; break; }
          }
          if (k < 1 || k > int(l.columns.size()))
            fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"), o.expr->pos);
          ord << positionKey(l.columns, k) + (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                     ((o.nulls == 1 || (o.nulls == 0 && o.desc)) ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        }
        body.sql = QStringLiteral("SELECT * FROM (") + l.sql + QLatin1Char(')') +
                   (ord.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "))) + limitSql;
      }
    } else {
      QueryResult r = query(*q.right, cteScope);
      if (l.columns.size() != r.columns.size())
        fail(1789, QStringLiteral("query block has incorrect number of result columns"), q.right->pos);
      QString ls = l.sql, rs = r.sql;
      auto isSimple = [](const Query &x) {
        return x.block && x.with.empty() && x.orderBy.empty() && !x.fetch && !x.offset;
      };
      if (!isSimple(*q.left) && !(q.left->block == nullptr && q.left->setOp != QLatin1String("()") && q.left->with.empty() &&
                                  q.left->orderBy.empty() && !q.left->fetch && !q.left->offset))
        ls = QStringLiteral("SELECT * FROM (") + ls + QLatin1Char(')');
      if (!isSimple(*q.right)) rs = QStringLiteral("SELECT * FROM (") + rs + QLatin1Char(')');
      const QString op = q.setOp == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : q.setOp;
      body.columns = l.columns;
      for (size_t i = 0; i < body.columns.size(); ++i) {
        if (!body.columns[i].type.known()) body.columns[i].type = r.columns[i].type;
        if (r.columns[i].type.wide) body.columns[i].type.wide = true;
        if (body.columns[i].type.isText() && r.columns[i].type.isText())
          body.columns[i].type.size = std::max(body.columns[i].type.size, r.columns[i].type.size);
        body.columns[i].nullable = body.columns[i].nullable || r.columns[i].nullable;
      }
      body.sql = ls + QLatin1Char(' ') + op + QLatin1Char(' ') + rs;
      if (!q.orderBy.empty()) {
        QStringList ord;
        for (auto &o : q.orderBy) {
          int k = -1;
          double v = 0;
          if (literalNumber(*o.expr, v)) k = int(v);
          else if (o.expr->k == EK::Column) {
            for (size_t i = 0; i < body.columns.size(); ++i)
              if (body.columns[i].name == o.expr->parts.last()) { k = int(i) + 1; break; }
          } else {
            const QString n = exprName(*o.expr);
            for (size_t i = 0; i < body.columns.size(); ++i)
              if (body.columns[i].name == n) { k = int(i) + 1; break; }
          }
          if (k < 1 || k > int(body.columns.size()))
            fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"), o.expr->pos);
          ord << positionKey(body.columns, k) + (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                     ((o.nulls == 1 || (o.nulls == 0 && o.desc)) ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        }
        // a compound orders by result columns only: a key needs a wrapper
        if (ord.join(QLatin1Char(' ')).contains(QLatin1String("ORA_NKEY(")))
          body.sql = QStringLiteral("SELECT * FROM (") + body.sql + QLatin1Char(')');
        body.sql += QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "));
      }
      body.sql += limitSql;
    }
    if (windowLimit) {
      // a compound orders by its result columns: number them over those
      QStringList keys;
      for (auto &o : q.orderBy) {
        int k = -1;
        double v = 0;
        if (literalNumber(*o.expr, v)) k = int(v);
        else {
          const QString n = o.expr->k == EK::Column ? o.expr->parts.last() : exprName(*o.expr);
          for (size_t i = 0; i < body.columns.size(); ++i)
            if (body.columns[i].name == n) { k = int(i) + 1; break; }
        }
        if (k < 1 || k > int(body.columns.size())) fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"), o.expr->pos);
        const OutColumn &c = body.columns[size_t(k) - 1];
        QString key = sqlQuote(c.sqlName);
        if (c.type.wide && c.type.dt == DataType::Number) key = QStringLiteral("ORA_NKEY(%1)").arg(key);
        keys << key + (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                    ((o.nulls == 1 || (o.nulls == 0 && o.desc)) ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
      }
      body.sql = QStringLiteral("SELECT *, ") + rowNumbering(keys.join(QStringLiteral(", "))) + QStringLiteral(" FROM (") + body.sql + QLatin1Char(')');
    }
  }
  if (windowLimit) {
    // n rows (CEIL of the percentage of all rows) after the offset; WITH TIES
    // adds the rows ranked like the last of them
    const QString n = q.fetchPercent
                          ? QStringLiteral("(SELECT CAST(x AS INTEGER) + (x > CAST(x AS INTEGER)) FROM (SELECT max(0, ORA_NREAL(%1)) * \"__CNT\" / 100.0 AS x))").arg(fetchSql)
                          : QStringLiteral("max(0, CAST(%1 AS INTEGER))").arg(fetchSql);
    QStringList cols;
    for (const auto &c : body.columns) cols << sqlQuote(c.sqlName);
    const QString last = QStringLiteral("(%1 + %2)").arg(offsetSql, n);
    const QString keep = q.fetchTies ? QStringLiteral("\"__RK\" <= \"__LR\"") : QStringLiteral("\"__RN\" <= ") + last;
    body.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT *, max(CASE WHEN \"__RN\" <= ") + last +
               QStringLiteral(" THEN \"__RK\" END) OVER () AS \"__LR\" FROM (") + body.sql + QStringLiteral(")) WHERE \"__RN\" > ") + offsetSql +
               QStringLiteral(" AND ") + keep + QStringLiteral(" ORDER BY \"__RN\"");
  }
  if (!withParts.isEmpty())
    body.sql = QStringLiteral("WITH ") + (recursive ? QStringLiteral("RECURSIVE ") : QString()) + withParts.join(QStringLiteral(", ")) +
               QLatin1Char(' ') + body.sql;
  return body;
}

Translator::QueryResult Translator::block(QueryBlock &b, Scope *outer, std::vector<OrderItem> *orderBy, const QString &limitSqlIn,
                                          Query *owner) {
  auto scopeHolder = std::make_unique<Scope>();
  Scope &s = *scopeHolder;
  scopes_.push_back(std::move(scopeHolder));
  s.parent = outer;
  auto ctxHolder = std::make_unique<BlockCtx>();
  BlockCtx &ctx = *ctxHolder;
  blocks_.push_back(std::move(ctxHolder));
  s.block = &ctx;
  QString limitSql = limitSqlIn;
  const bool windowLimit = std::exchange(windowLimitPending_, false);
  if (windowLimit && b.distinct) fail(3001, QStringLiteral("unimplemented feature: FETCH ... PERCENT or WITH TIES on SELECT DISTINCT"), b.pos);

  // FROM
  std::vector<QString> fromSql;
  std::vector<std::vector<Rel *>> fromRels;
  for (auto &f : b.from) {
    std::vector<Rel *> created;
    fromSql.push_back(fromItem(*f, s, outer, created));
    fromRels.push_back(created);
  }

  // CONNECT BY: the source becomes a recursive CTE, computed after the select list
  QString startSql, connectSql;
  QStringList siblingKeys;
  QString joinSource;       // CONNECT BY over a join: the joined rows the hierarchy is built from
  QSet<Expr *> joinTerms;   // the WHERE terms that joined them
  if (b.connectBy) {
    Rel *r = nullptr;
    if (b.from.size() != 1 || b.from[0]->kind == FromItem::Join || s.rels.size() != 1) {
      // Oracle joins first (FROM with the WHERE terms comparing tables of this
      // block), builds the hierarchy over the joined rows, then filters them
      // with the rest of the WHERE clause. The join becomes the hierarchy's
      // source, each table's columns renamed apart in it; the tables then
      // read their columns from the hierarchy's rows.
      if (!s.merged.isEmpty()) fail(3001, QStringLiteral("unimplemented feature: CONNECT BY over a USING or NATURAL join"), b.connectBy->pos);
      const std::vector<Rel *> joined = s.rels;
      std::vector<Expr *> whereTerms;
      flattenAnd(b.where.get(), whereTerms);
      QStringList joinSql;
      s.clause = Clause::Where;
      for (Expr *t : whereTerms) {
        if (containsOuterMark(*t)) fail(3001, QStringLiteral("unimplemented feature: CONNECT BY over an outer join (+)"), t->pos);
        if (containsRownum(*t) || containsPrior(*t)) continue;
        QSet<Rel *> plain, marked;
        collectRels(*t, s, plain, marked);
        if (plain.size() < 2) continue;
        joinSql << expr(*t, s).sql;
        joinTerms.insert(t);
      }
      s.clause = Clause::Other;
      auto hr = std::make_unique<Rel>();
      hr->sqlAlias = newAlias("t");
      QStringList sel{QStringLiteral("row_number() OVER () AS \"__RID\"")};
      for (Rel *x : joined) {
        if (x->lateral || x->elements || !x->wrapAlias.isEmpty())
          fail(3001, QStringLiteral("unimplemented feature: CONNECT BY over this join"), b.connectBy->pos);
        const QString prefix = x->sqlAlias + QLatin1Char('$');
        for (size_t i = 0; i < x->cols.size(); ++i) {
          const QString col = prefix + x->cols[i].sql;
          sel << x->colRef(int(i)) + QStringLiteral(" AS ") + sqlQuote(col);
          hr->cols.push_back({QString(), col, x->cols[i].t, x->cols[i].nullable});
        }
        if (x->hasRowid) {
          const QString col = prefix + QStringLiteral("#RID");
          sel << x->rowidRef() + QStringLiteral(" AS ") + sqlQuote(col);
          hr->cols.push_back({QString(), col, XType::number(), true});
        }
      }
      QStringList items;
      for (const QString &f : fromSql) items << f;
      joinSource = QStringLiteral("SELECT ") + sel.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + items.join(QStringLiteral(", ")) +
                   (joinSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + joinSql.join(QStringLiteral(" AND ")));
      for (Rel *x : joined) {
        const QString prefix = x->sqlAlias + QLatin1Char('$');
        for (auto &c : x->cols) c.sql = prefix + c.sql;
        if (x->hasRowid) x->rowidCol = prefix + QStringLiteral("#RID");
        x->sqlAlias = hr->sqlAlias;
        x->priorAlias = QStringLiteral("p");
      }
      r = hr.get();
      rels_.push_back(std::move(hr));
    } else {
      r = s.rels[0];
    }
    ctx.hier = true;
    ctx.hierRel = r;
    ctx.connectBy = b.connectBy.get();
    ctx.connectHasPrior = containsPrior(*b.connectBy);
    ctx.srcName = newAlias("cbs");
    r->hierarchical = true;
    if (b.startWith) {
      s.clause = Clause::StartWith;
      startSql = expr(*b.startWith, s).sql;
    }
    s.clause = Clause::ConnectBy;
    r->priorAlias = QStringLiteral("p");
    connectSql = expr(*b.connectBy, s).sql;
    for (auto &o : b.siblingsOrder) {
      s.clause = Clause::ConnectBy;
      X k = expr(*o.expr, s);
      const QString col = QStringLiteral("__SK%1").arg(ctx.extras.size());
      // a compound SELECT orders by result position: level, path, row id, the source columns, then the extras
      const int position = 3 + int(r->cols.size()) + int(ctx.extras.size()) + 1;
      ctx.extras.push_back({col, k.sql, k.sql});
      siblingKeys << QString::number(position) + (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
                         ((o.nulls == 1 || (o.nulls == 0 && o.desc)) ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
  } else if (!b.siblingsOrder.empty()) {
    fail(1788, QStringLiteral("CONNECT BY clause required in this query block"), b.pos);
  }

  // WHERE: ROWNUM limits and (+) outer joins are taken out first
  std::vector<Expr *> terms;
  flattenAnd(b.where.get(), terms);
  QStringList limits;
  std::vector<Expr *> rest;
  for (Expr *t : terms) {
    if (joinTerms.contains(t)) continue; // applied before the hierarchy
    bool handled = false;
    if (t->k == EK::Cmp && t->quant.isEmpty() && (isRownumRef(*t->args[0]) || isRownumRef(*t->args[1]))) {
      QString op = t->op;
      Expr *other = t->args[1].get();
      if (isRownumRef(*t->args[1])) { op = flipOp(op); other = t->args[0].get(); }
      double v = 0;
      if (literalNumber(*other, v)) {
        qint64 lim = -1; // -1: no limit
        if (op == QLatin1String("<")) lim = v <= 1 ? 0 : qint64(std::ceil(v)) - 1;
        else if (op == QLatin1String("<=")) lim = v < 1 ? 0 : qint64(std::floor(v));
        else if (op == QLatin1String("=")) lim = v == 1 ? 1 : 0;
        else if (op == QLatin1String(">")) lim = v < 1 ? -1 : 0;
        else if (op == QLatin1String(">=")) lim = v <= 1 ? -1 : 0;
        else if (op == QLatin1String("<>")) lim = v < 1 || v != std::floor(v) ? -1 : qint64(v) - 1;
        if (lim >= 0) limits << QString::number(lim);
        handled = true;
      } else if (other->k == EK::Bind) {
        const QString b2 = bind(other->op);
        if (op == QLatin1String("<")) limits << QStringLiteral("(CAST(ceil(%1) AS INTEGER) - 1)").arg(b2);
        else if (op == QLatin1String("<=")) limits << QStringLiteral("CAST(floor(%1) AS INTEGER)").arg(b2);
        else if (op == QLatin1String("=")) limits << QStringLiteral("(CASE WHEN %1 = 1 THEN 1 ELSE 0 END)").arg(b2);
        else fail(3001, QStringLiteral("unimplemented feature: ROWNUM %1 bind variable").arg(op), t->pos);
        handled = true;
      }
    } else if (t->k == EK::Between && !t->neg && isRownumRef(*t->args[0])) {
      double lo = 0, hi = 0;
      if (literalNumber(*t->args[1], lo) && literalNumber(*t->args[2], hi)) {
        limits << QString::number(lo > 1 ? 0 : (hi < 1 ? 0 : qint64(std::floor(hi))));
        handled = true;
      }
    }
    if (!handled && containsRownum(*t))
      fail(3001, QStringLiteral("unimplemented feature: ROWNUM in this condition"), t->pos);
    if (!handled) rest.push_back(t);
  }

  QHash<Rel *, std::vector<Expr *>> outerTerms;
  std::vector<Expr *> plainTerms;
  for (Expr *t : rest) {
    if (!containsOuterMark(*t)) { plainTerms.push_back(t); continue; }
    if (t->k == EK::Or) fail(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"), t->pos);
    QSet<Rel *> plain, marked;
    collectRels(*t, s, plain, marked);
    if (marked.size() > 1) fail(1468, QStringLiteral("a predicate may reference only one outer-joined table"), t->pos);
    if (marked.isEmpty()) { plainTerms.push_back(t); continue; }
    outerTerms[*marked.begin()].push_back(t);
  }

  // FROM clause with LEFT JOINs for the (+) targets
  QString fromClause;
  {
    QSet<Rel *> targets;
    for (auto it = outerTerms.begin(); it != outerTerms.end(); ++it) targets.insert(it.key());
    QStringList plainItems;
    QSet<Rel *> placed;
    std::vector<size_t> pending;
    for (size_t i = 0; i < fromSql.size(); ++i) {
      bool isTarget = fromRels[i].size() == 1 && targets.contains(fromRels[i][0]);
      if (!isTarget) {
        for (Rel *r : fromRels[i]) {
          if (targets.contains(r)) fail(25156, QStringLiteral("old style outer join (+) cannot be used with ANSI joins"), b.pos);
          placed.insert(r);
        }
        plainItems << fromSql[i];
      } else {
        pending.push_back(i);
      }
    }
    if (plainItems.isEmpty() && !pending.empty()) {
      // nothing to preserve: the first target is an ordinary table
      const size_t i = pending.front();
      pending.erase(pending.begin());
      plainItems << fromSql[i];
      placed.insert(fromRels[i][0]);
      for (Expr *t : outerTerms[fromRels[i][0]]) plainTerms.push_back(t);
      outerTerms.remove(fromRels[i][0]);
    }
    fromClause = plainItems.join(QStringLiteral(", "));
    while (!pending.empty()) {
      bool progress = false;
      for (size_t k = 0; k < pending.size(); ++k) {
        const size_t i = pending[k];
        Rel *r = fromRels[i][0];
        bool ready = true;
        for (Expr *t : outerTerms[r]) {
          QSet<Rel *> plain, marked;
          collectRels(*t, s, plain, marked);
          for (Rel *p : plain)
            if (p != r && !placed.contains(p) && std::find(s.rels.begin(), s.rels.end(), p) != s.rels.end()) ready = false;
        }
        if (!ready) continue;
        QStringList conds;
        const Clause saved = s.clause;
        s.clause = Clause::On;
        for (Expr *t : outerTerms[r]) conds << expr(*t, s).sql;
        s.clause = saved;
        fromClause += QStringLiteral(" LEFT JOIN ") + fromSql[i] + QStringLiteral(" ON ") + conds.join(QStringLiteral(" AND "));
        placed.insert(r);
        pending.erase(pending.begin() + qsizetype(k));
        progress = true;
        break;
      }
      if (!progress) fail(1416, QStringLiteral("two tables cannot be outer-joined to each other"), b.pos);
    }
  }

  QStringList whereParts;
  s.clause = Clause::Where;
  for (Expr *t : plainTerms) whereParts << expr(*t, s).sql;
  QString whereSql = whereParts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + whereParts.join(QStringLiteral(" AND "));

  QString rownumLimit;
  if (!limits.isEmpty()) rownumLimit = limits.size() == 1 ? limits[0] : QStringLiteral("min(%1)").arg(limits.join(QStringLiteral(", ")));
  if (!rownumLimit.isEmpty() && !rownumLimit.front().isDigit()) rownumLimit = QStringLiteral("max(0, %1)").arg(rownumLimit);

  // ROWNUM is assigned before GROUP BY / DISTINCT / ORDER BY: limit an inner query first.
  // The limit of a block numbering its rows carries OFFSET 0: SQLite otherwise
  // merges a LIMIT subquery into an enclosing ORDER BY and keeps the first n
  // rows of the sorted result instead of the first n rows produced.
  const QString rownumTail = QStringLiteral(" OFFSET 0");
  bool hasAgg = b.having != nullptr || !b.groupBy.empty();
  for (auto &it : b.items)
    if (it.expr && containsAggregate(*it.expr)) hasAgg = true;
  const bool needWrap = !rownumLimit.isEmpty() && !ctx.hier &&
                        ((orderBy && !orderBy->empty()) || hasAgg || b.distinct || !limitSql.isEmpty());
  if (needWrap) {
    QStringList inner;
    const QString w = newAlias("w");
    for (Rel *r : s.rels) {
      for (int i = 0; i < int(r->cols.size()); ++i)
        inner << r->colRef(i) + QStringLiteral(" AS ") + sqlQuote(r->sqlAlias + QLatin1Char('.') + r->cols[size_t(i)].sql);
      if (r->hasRowid) inner << r->rowidRef() + QStringLiteral(" AS ") + sqlQuote(r->sqlAlias + QStringLiteral(".#rowid"));
    }
    for (auto it = s.merged.begin(); it != s.merged.end(); ++it) {
      const QString col = QStringLiteral("using.") + it.key();
      inner << it.value().first + QStringLiteral(" AS ") + sqlQuote(col);
      it.value().first = w + QLatin1Char('.') + sqlQuote(col);
    }
    if (inner.isEmpty()) inner << QStringLiteral("1");
    fromClause = QStringLiteral("(SELECT ") + inner.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromClause + whereSql +
                 QStringLiteral(" LIMIT ") + rownumLimit + rownumTail + QStringLiteral(") AS ") + w;
    for (Rel *r : s.rels) r->wrapAlias = w;
    whereSql.clear();
    rownumLimit.clear();
  }

  // An aggregate query without GROUP BY has one row: a plain column beside
  // the aggregates has no single value.
  if (b.groupBy.empty()) {
    bool agg = b.having && containsAggregate(*b.having);
    for (auto &it : b.items) agg = agg || (!it.star && it.expr && containsAggregate(*it.expr));
    if (agg) {
      std::function<const Expr *(const Expr &)> bare = [&](const Expr &e) -> const Expr * {
        if (e.k == EK::Func && (e.over || (e.parts.size() == 1 && isAggregateName(e.parts[0])))) return nullptr;
        if (e.k == EK::Subquery || e.k == EK::Exists) return nullptr;
        if (e.k == EK::Column) {
          Resolved rc;
          if (resolveColumn(e.parts, s, rc, e.pos, false) && rc.scope == &s && (rc.rel || rc.col == -2)) return &e;
          return nullptr;
        }
        for (const auto &a : e.args)
          if (a)
            if (const Expr *x = bare(*a)) return x;
        if (e.operand)
          if (const Expr *x = bare(*e.operand)) return x;
        if (e.elseExpr)
          if (const Expr *x = bare(*e.elseExpr)) return x;
        return nullptr;
      };
      for (auto &it : b.items) {
        if (it.star) fail(937, QStringLiteral("not a single-group group function"), it.pos);
        if (const Expr *x = bare(*it.expr)) fail(937, QStringLiteral("not a single-group group function"), x->pos);
      }
    }
  } else {
    // every plain column of the select list must be grouped, alone or inside a grouped expression
    auto norm = [&](const Expr &e) {
      if (e.end <= e.pos) return QStringLiteral("\x01%1").arg(quintptr(&e));
      QString t = text_.mid(e.pos, e.end - e.pos).toUpper();
      t.remove(QLatin1Char(' '));
      t.remove(QLatin1Char('\n'));
      return t;
    };
    QSet<QString> texts;
    QSet<QPair<Rel *, int>> grouped;
    for (auto &g : b.groupBy) {
      texts.insert(norm(*g));
      if (g->k == EK::Column) {
        Resolved rc;
        if (resolveColumn(g->parts, s, rc, g->pos, false) && rc.rel) grouped.insert({rc.rel, rc.col});
      }
    }
    std::function<const Expr *(const Expr &)> ungrouped = [&](const Expr &e) -> const Expr * {
      if (texts.contains(norm(e))) return nullptr;
      if (e.k == EK::Func && (e.over || (e.parts.size() == 1 && isAggregateName(e.parts[0])))) return nullptr;
      if (e.k == EK::Subquery || e.k == EK::Exists) return nullptr;
      if (e.k == EK::Column) {
        Resolved rc;
        if (resolveColumn(e.parts, s, rc, e.pos, false) && rc.scope == &s && rc.rel && rc.col >= 0 && !grouped.contains({rc.rel, rc.col}))
          return &e;
        return nullptr;
      }
      for (const auto &a : e.args)
        if (a)
          if (const Expr *x = ungrouped(*a)) return x;
      if (e.operand)
        if (const Expr *x = ungrouped(*e.operand)) return x;
      if (e.elseExpr)
        if (const Expr *x = ungrouped(*e.elseExpr)) return x;
      return nullptr;
    };
    for (auto &it : b.items) {
      if (it.star) fail(979, QStringLiteral("not a GROUP BY expression"), it.pos);
      if (const Expr *x = ungrouped(*it.expr)) fail(979, QStringLiteral("not a GROUP BY expression"), x->pos);
    }
  }

  // ROLLUP, CUBE and GROUPING SETS: the rows meet a small table with one row
  // per grouping set: its mask M (bit i set: distinct grouping expression i
  // is aggregated away) and G, how many equal sets came before it (GROUP_ID).
  // A grouped expression reads NULL where its bit is set, GROUPING() reads the bit.
  QString rollupJoin;
  if (b.rollup) {
    const int n = int(b.groupBy.size());
    std::vector<int> bitOf(size_t(n), -1);
    QHash<QString, int> firstOf;
    std::vector<int> distinct;
    for (int i = 0; i < n; ++i) {
      const QString key = exprKey(text_, *b.groupBy[size_t(i)]);
      auto it = firstOf.constFind(key);
      if (it != firstOf.constEnd()) { bitOf[size_t(i)] = bitOf[size_t(*it)]; continue; }
      firstOf.insert(key, i);
      bitOf[size_t(i)] = int(distinct.size());
      distinct.push_back(i);
    }
    if (distinct.size() > 62) fail(3001, QStringLiteral("unimplemented feature: more than 62 grouping expressions"), b.pos);
    const qint64 all = distinct.size() == 0 ? 0 : (qint64(1) << distinct.size()) - 1;
    QStringList sel;
    QHash<qint64, int> seen;
    qint64 everAway = 0;
    for (const auto &set : b.groupingSets) {
      qint64 present = 0;
      for (int i : set) present |= qint64(1) << bitOf[size_t(i)];
      const qint64 m = all & ~present;
      everAway |= m;
      sel << QStringLiteral("SELECT %1 AS \"M\", %2 AS \"G\"").arg(m).arg(seen[m]++);
    }
    s.clause = Clause::GroupBy;
    for (size_t d = 0; d < distinct.size(); ++d) {
      Expr &g = *b.groupBy[size_t(distinct[d])];
      const QString key = exprKey(text_, g);
      if (!(everAway & (qint64(1) << d))) { s.groupingBit.insert(key, QStringLiteral("0")); continue; }
      X x = expr(g, s);
      s.groupSubst.insert(key, {QStringLiteral("(CASE WHEN ((\"__gs\".\"M\" >> %1) & 1) = 0 THEN %2 END)").arg(d).arg(x.sql), x.t});
      s.groupingBit.insert(key, QStringLiteral("((\"__gs\".\"M\" >> %1) & 1)").arg(d));
    }
    s.groupIdSql = QStringLiteral("\"__gs\".\"G\"");
    rollupJoin = QStringLiteral(" CROSS JOIN (%1) AS \"__gs\"").arg(sel.join(QStringLiteral(" UNION ALL ")));
  }

  // SELECT list
  QueryResult out;
  QStringList items;
  s.clause = Clause::Select;
  QStringList itemSql;
  auto addOut = [&](const QString &name, const QString &sql, const XType &t, bool nullable) {
    OutColumn oc;
    oc.name = name;
    oc.type = t;
    oc.nullable = nullable;
    QString sqlName = name;
    int dup = 1;
    auto taken = [&](const QString &n) {
      for (const auto &c : out.columns)
        if (c.sqlName.compare(n, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    while (taken(sqlName)) sqlName = name + QLatin1Char('#') + QString::number(++dup);
    oc.sqlName = sqlName;
    itemSql << sql;
    items << sql + QStringLiteral(" AS ") + sqlQuote(sqlName);
    out.columns.push_back(oc);
  };
  for (auto &it : b.items) {
    if (it.star) {
      bool any = false;
      for (Rel *r : s.rels) {
        if (!it.starQual.isEmpty()) {
          const QString q = it.starQual.last();
          const QString qo = it.starQual.size() > 1 ? it.starQual.first() : QString();
          if (!r->matches(q) || (!qo.isEmpty() && (r->owner != qo || !r->alias.isEmpty()))) continue;
        }
        any = true;
        for (int i = 0; i < int(r->cols.size()); ++i) addOut(r->cols[size_t(i)].name, r->colRef(i), r->cols[size_t(i)].t, r->cols[size_t(i)].nullable);
      }
      if (!any) {
        if (it.starQual.isEmpty()) fail(923, QStringLiteral("FROM keyword not found where expected"), it.pos);
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(it.starQual.join(QStringLiteral("\".\""))), it.pos);
      }
      continue;
    }
    X x = expr(*it.expr, s);
    bool nullable = true;
    if (it.expr->k == EK::Column) {
      Resolved rc;
      if (resolveColumn(it.expr->parts, s, rc, it.pos, false) && rc.rel && rc.col >= 0) nullable = rc.rel->cols[size_t(rc.col)].nullable;
    }
    addOut(it.alias.isEmpty() ? exprName(*it.expr) : it.alias, x.sql, x.t, nullable);
  }

  // GROUP BY / HAVING
  QString groupSql, havingSql;
  if (!b.groupBy.empty()) {
    s.clause = Clause::GroupBy;
    QStringList g;
    if (!rollupJoin.isEmpty()) g << QStringLiteral("\"__gs\".\"M\"") << QStringLiteral("\"__gs\".\"G\"");
    for (size_t i = 0; i < b.groupBy.size(); ++i) {
      Expr &e = *b.groupBy[i];
      auto sub = s.groupSubst.constFind(exprKey(text_, e));
      g << (sub != s.groupSubst.constEnd() ? sub->first : expr(e, s).sql);
    }
    groupSql = QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
  }
  if (b.having) {
    s.clause = Clause::Having;
    havingSql = QStringLiteral(" HAVING ") + expr(*b.having, s).sql;
  }

  // ORDER BY
  QString orderSql;
  if (orderBy && !orderBy->empty()) {
    s.clause = Clause::OrderBy;
    s.selectOut = &out.columns;
    s.selectSql = &itemSql;
    QStringList o;
    for (auto &item : *orderBy) o << orderItemSql(item, s, true, int(out.columns.size()));
    s.selectOut = nullptr;
    s.selectSql = nullptr;
    orderSql = QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
    if (windowLimit) {
      // a window orders by expressions: positions become the items they name
      QStringList keys;
      for (const QString &k : o) {
        const qsizetype sp = k.indexOf(QLatin1Char(' '));
        bool isPos = false;
        const int p = k.left(sp).toInt(&isPos);
        keys << (isPos && p >= 1 && p <= itemSql.size() ? itemSql.at(p - 1) + k.mid(sp) : k);
      }
      items << rowNumbering(keys.join(QStringLiteral(", ")));
    }
  } else if (windowLimit) {
    items << rowNumbering(QString());
  }

  if (ctx.hier) {
    Rel *r = ctx.hierRel;
    QStringList cols, anchorCols, recCols, names;
    names << QStringLiteral("\"__LVL\"") << QStringLiteral("\"__PATH\"") << QStringLiteral("\"__RID\"");
    QString srcCols;
    for (const auto &c : r->cols) {
      names << sqlQuote(c.sql);
      cols << r->sqlAlias + QLatin1Char('.') + sqlQuote(c.sql);
    }
    // The path of row ids serves the cycle check alone, which needs PRIOR; a
    // condition without PRIOR (a row generator such as LEVEL <= n) keeps it
    // empty, as a path growing with every level makes n levels cost n squared.
    if (ctx.connectHasPrior) {
      anchorCols << QStringLiteral("1") << QStringLiteral("'/' || %1.\"__RID\" || '/'").arg(r->sqlAlias);
      recCols << QStringLiteral("p.\"__LVL\" + 1") << QStringLiteral("p.\"__PATH\" || %1.\"__RID\" || '/'").arg(r->sqlAlias);
    } else {
      anchorCols << QStringLiteral("1") << QStringLiteral("''");
      recCols << QStringLiteral("p.\"__LVL\" + 1") << QStringLiteral("p.\"__PATH\"");
    }
    anchorCols << r->sqlAlias + QStringLiteral(".\"__RID\"");
    recCols << r->sqlAlias + QStringLiteral(".\"__RID\"");
    anchorCols << cols;
    recCols << cols;
    for (const auto &e : ctx.extras) {
      names << sqlQuote(e.col);
      anchorCols << e.anchor;
      recCols << e.recursive;
    }
    // the source with a stable row id
    const QString srcFrom = fromSql[0];
    const QString rid = r->objId && r->hasRowid ? r->sqlAlias + QStringLiteral(".rowid") : QStringLiteral("row_number() OVER ()");
    QStringList srcSel;
    srcSel << rid + QStringLiteral(" AS \"__RID\"");
    for (const auto &c : r->cols) srcSel << r->sqlAlias + QLatin1Char('.') + sqlQuote(c.sql) + QStringLiteral(" AS ") + sqlQuote(c.sql);
    const QString srcBody = joinSource.isEmpty() ? QStringLiteral("SELECT ") + srcSel.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + srcFrom
                                                 : joinSource;
    const QString cte = newAlias("cb");
    QString anchor = QStringLiteral("SELECT ") + anchorCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + ctx.srcName +
                     QStringLiteral(" AS ") + r->sqlAlias + (startSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + startSql);
    QString cycle = ctx.connectHasPrior
                        ? QStringLiteral(" AND ORA_CYCLE(p.\"__PATH\", %1.\"__RID\", %2) = 0").arg(r->sqlAlias).arg(b.nocycle ? 1 : 0)
                        : QString();
    QString recursive = QStringLiteral("SELECT ") + recCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + cte +
                        QStringLiteral(" AS p JOIN ") + ctx.srcName + QStringLiteral(" AS ") + r->sqlAlias + QStringLiteral(" ON (") +
                        connectSql + QLatin1Char(')') + cycle;
    QString cteOrder = QStringLiteral(" ORDER BY 1 DESC");
    for (const QString &k : siblingKeys) cteOrder += QStringLiteral(", ") + k;
    // a joined source is read once, so that its row numbers stay the same
    fromClause = QStringLiteral("(WITH RECURSIVE ") + ctx.srcName + (joinSource.isEmpty() ? QStringLiteral(" AS (") : QStringLiteral(" AS MATERIALIZED (")) +
                 srcBody + QStringLiteral("), ") + cte + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                 QStringLiteral(") AS (") + anchor + QStringLiteral(" UNION ALL ") + recursive + cteOrder + QStringLiteral(") SELECT *") +
                 (ctx.leafSql.isEmpty() ? QString() : QStringLiteral(", ") + ctx.leafSql + QStringLiteral(" AS \"__LF\"")) +
                 QStringLiteral(" FROM ") + cte + QStringLiteral(" AS ") + r->sqlAlias + QStringLiteral(") AS ") + r->sqlAlias;
  }

  if (!rollupJoin.isEmpty()) fromClause += rollupJoin;
  QString limit;
  if (!rownumLimit.isEmpty() && !limitSql.isEmpty()) {
    // ROWNUM and FETCH FIRST on the same level without an ORDER BY: both are row counts of the same stream
    limit = QStringLiteral(" LIMIT min(%1, %2)").arg(rownumLimit, limitSql.mid(7)) + rownumTail;
  } else if (!rownumLimit.isEmpty()) {
    limit = QStringLiteral(" LIMIT ") + rownumLimit + rownumTail;
  } else {
    limit = limitSql;
  }
  out.sql = QStringLiteral("SELECT ") + (b.distinct ? QStringLiteral("DISTINCT ") : QString()) + items.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + fromClause + whereSql + groupSql + havingSql + orderSql + limit;
  (void)owner;
  return out;
}

QString Translator::orderItemSql(OrderItem &o, Scope &s, bool allowPositions, int selectCount) {
  QString sql;
  double v = 0;
  // A bare name that a select-list item carries orders by that item, before
  // any column of the same name in the sources.
  bool byAlias = false;
  if (allowPositions && s.selectOut && o.expr->k == EK::Column && o.expr->parts.size() == 1) {
    int count = 0;
    for (size_t i = 0; i < s.selectOut->size(); ++i) {
      if ((*s.selectOut)[i].name != o.expr->parts.first()) continue;
      if (count++ == 0) v = double(i + 1);
    }
    if (count > 1) fail(960, QStringLiteral("ambiguous column naming in select list"), o.expr->pos);
    byAlias = count == 1;
  }
  if (byAlias || (allowPositions && literalNumber(*o.expr, v))) {
    if (v < 1 || v > selectCount || v != std::floor(v))
      fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"), o.expr->pos);
    sql = QString::number(qint64(v));
    // a position names the output column; wide numbers order by their key
    if (s.selectOut && s.selectSql && size_t(v) <= s.selectOut->size() && s.selectSql->size() == qsizetype(s.selectOut->size())) {
      const OutColumn &oc = (*s.selectOut)[size_t(v) - 1];
      // the expression itself: its alias could name a source column instead
      if (oc.type.wide && oc.type.dt == DataType::Number) sql = QStringLiteral("ORA_NKEY(%1)").arg(s.selectSql->at(qsizetype(v) - 1));
    }
  } else {
    const X x = expr(*o.expr, s);
    sql = x.t.wide && x.t.dt == DataType::Number ? QStringLiteral("ORA_NKEY(%1)").arg(x.sql) : x.sql;
  }
  sql += o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  sql += (o.nulls == 1 || (o.nulls == 0 && o.desc)) ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
  return sql;
}

// ---------------------------------------------------------------- names

bool Translator::resolveColumn(const QStringList &parts, Scope &s, Resolved &out, int pos, bool throwOnMissing) {
  const int n = int(parts.size());
  const QString col = parts.last();
  for (Scope *sc = &s; sc; sc = sc->parent) {
    if (n == 1) {
      auto m = sc->merged.constFind(col);
      if (m != sc->merged.constEnd()) {
        out.rel = nullptr;
        out.col = -2;
        out.scope = sc;
        return true;
      }
      Rel *found = nullptr;
      int idx = -1;
      for (Rel *r : sc->rels) {
        for (int i = 0; i < int(r->cols.size()); ++i) {
          if (r->cols[size_t(i)].name != col) continue;
          if (found && (found != r || idx != i)) fail(918, QStringLiteral("column ambiguously defined"), pos);
          found = r;
          idx = i;
        }
      }
      if (found) {
        out.rel = found;
        out.col = idx;
        out.scope = sc;
        return true;
      }
      if (col == QLatin1String("ROWID")) {
        Rel *rr = nullptr;
        int count = 0;
        for (Rel *r : sc->rels)
          if (r->hasRowid) { rr = r; ++count; }
        if (count == 1) {
          out.rel = rr;
          out.rowid = true;
          out.col = -1;
          out.scope = sc;
          return true;
        }
        if (count > 1) fail(918, QStringLiteral("column ambiguously defined"), pos);
      }
    } else {
      const QString q = parts[n - 2];
      const QString owner = n >= 3 ? parts[n - 3] : QString();
      for (Rel *r : sc->rels) {
        if (!r->matches(q)) continue;
        if (!owner.isEmpty() && (r->owner != owner || !r->alias.isEmpty())) continue;
        if (col == QLatin1String("ROWID") && r->hasRowid) {
          out.rel = r;
          out.rowid = true;
          out.col = -1;
          out.scope = sc;
          return true;
        }
        for (int i = 0; i < int(r->cols.size()); ++i) {
          if (r->cols[size_t(i)].name == col) {
            out.rel = r;
            out.col = i;
            out.scope = sc;
            return true;
          }
        }
        if (throwOnMissing) {
          QStringList quoted;
          for (const QString &p : parts) quoted << QLatin1Char('"') + p + QLatin1Char('"');
          fail(904, QStringLiteral("%1: invalid identifier").arg(quoted.join(QLatin1Char('.'))), pos);
        }
        return false;
      }
    }
  }
  if (throwOnMissing) {
    QStringList quoted;
    for (const QString &p : parts) quoted << QLatin1Char('"') + p + QLatin1Char('"');
    fail(904, QStringLiteral("%1: invalid identifier").arg(quoted.join(QLatin1Char('.'))), pos);
  }
  return false;
}

void Translator::collectRels(Expr &e, Scope &s, QSet<Rel *> &plain, QSet<Rel *> &marked) {
  if (e.k == EK::Column) {
    Resolved r;
    if (resolveColumn(e.parts, s, r, e.pos, false) && r.rel && r.scope == &s) {
      if (e.outer) marked.insert(r.rel);
      else plain.insert(r.rel);
    }
    return;
  }
  if (e.k == EK::Subquery || e.k == EK::Exists) return;
  for (auto &a : e.args)
    if (a) collectRels(*a, s, plain, marked);
  if (e.operand) collectRels(*e.operand, s, plain, marked);
  if (e.elseExpr) collectRels(*e.elseExpr, s, plain, marked);
}

std::vector<RelationOrigin> Translator::relationOrigins() const {
  std::vector<RelationOrigin> out;
  for (const auto &r : rels_)
    if (r->objId) out.push_back({r->sqlAlias, r->objId, r->alias.isEmpty() ? r->name : r->alias});
  return out;
}

} // namespace quarn::embedded
