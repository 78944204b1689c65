// JSON query and generation functions, JSON_TABLE and the XML generation
// functions: each becomes a call of an ORA_JSON_* / ORA_XML_* function
// (OraJson.cpp) over the translated arguments.
#include "db/DbError.h"
#include "db/embedded/JsonXmlSyntax.h"
#include "db/embedded/OraJson.h"
#include "db/embedded/TranslatorImpl.h"

namespace quarn::embedded {

namespace {

bool namedFn(const Expr &e, std::initializer_list<const char *> names) {
  if (e.k != EK::Func || e.parts.isEmpty()) return false;
  for (const char *n : names)
    if (e.parts[0] == QLatin1String(n)) return true;
  return false;
}

// Values that are JSON already (embedded as they are, not as strings)
bool isJsonValue(const Expr &e) {
  return namedFn(e, {"$JSON_OBJECT", "$JSON_ARRAY", "$JSON_QUERY", "$JSON_OBJECTAGG", "$JSON_ARRAYAGG", "$JSON_SERIALIZE"});
}

// Values that are XML already (never escaped again), also as the one column of a scalar subquery
bool isXmlValue(const Expr &e) {
  if (e.k == EK::Subquery && e.sub && e.sub->block && e.sub->block->items.size() == 1 && e.sub->block->items[0].expr)
    return isXmlValue(*e.sub->block->items[0].expr);
  return namedFn(e, {"$XMLELEMENT", "$XMLFOREST", "$XMLCONCAT", "$XMLAGG", "$XMLCDATA", "$XMLCOMMENT"});
}

bool flagAt(const QString &flags, int i) { return i < flags.size() && flags.at(i) == QLatin1Char('j'); }

XType clobType() {
  XType t = XType::text(4000);
  t.dt = DataType::Clob;
  return t;
}

// A generated JSON value in the type its RETURNING clause names: VARCHAR2(4000) unless told
Translator::X fitReturning(const Expr &e, const QString &sql) {
  if (e.type && e.type->name == QLatin1String("CLOB")) return {sql, clobType()};
  const int max = e.type && e.type->length > 0 ? e.type->length : 4000;
  return {QStringLiteral("ORA_JSON_FIT(%1, %2)").arg(sql).arg(max), XType::text(max)};
}

} // namespace

// A value handed to a JSON constructor: its SQL and its kind letter.
std::pair<QString, QString> Translator::jsonArg(Expr &e, bool formatJson, Scope &s) {
  X x = expr(e, s);
  if (formatJson || isJsonValue(e)) return {x.sql, QStringLiteral("'j'")};
  return jsonValueOf(x);
}

std::pair<QString, QString> Translator::jsonValueOf(const X &x) {
  if (x.t.isDate()) return {QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S', %1)").arg(x.sql), QStringLiteral("'s'")};
  if (x.t.isNumber()) return {x.sql, QStringLiteral("'n'")};
  if (x.t.isRaw()) return {QStringLiteral("hex(%1)").arg(x.sql), QStringLiteral("'s'")};
  return {x.sql, QStringLiteral("'s'")};
}

// A value handed to an XML function: its SQL and its kind letter.
std::pair<QString, QString> Translator::xmlArg(Expr &e, Scope &s) {
  X x = expr(e, s);
  if (isXmlValue(e)) return {x.sql, QStringLiteral("'x'")};
  if (x.t.dt == DataType::Date) return {QStringLiteral("strftime('%Y-%m-%d', %1)").arg(x.sql), QStringLiteral("'s'")};
  if (x.t.isDate()) return {QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f', %1)").arg(x.sql), QStringLiteral("'s'")};
  if (x.t.isRaw()) return {QStringLiteral("hex(%1)").arg(x.sql), QStringLiteral("'s'")};
  return {x.sql, QStringLiteral("'s'")};
}

QString Translator::orderKeysSql(std::vector<OrderItem> &order, Scope &s) {
  QString out;
  for (auto &o : order) {
    X k = expr(*o.expr, s);
    if (k.t.dt == DataType::Number && k.t.wide) k.sql = QStringLiteral("ORA_TEXT(%1)").arg(k.sql);
    out += QStringLiteral(", %1, %2").arg(k.sql).arg(o.desc ? 1 : 0);
  }
  return out;
}

// A path literal that does not read fails here, before any row.
void Translator::checkJsonPathAt(const QString &path, int pos) {
  const int r = checkJsonPath(path);
  if (r == 1) fail(40597, QStringLiteral("JSON path expression syntax error ('%1')").arg(path), pos);
  if (r == 2) fail(3001, QStringLiteral("unimplemented feature: JSON path expression '%1'").arg(path), pos);
}

Translator::X Translator::exprJsonXml(Expr &e, Scope &s) {
  const QString n = e.parts[0];
  if (n == QLatin1String("$JSON_VALUE") || n == QLatin1String("$JSON_QUERY") || n == QLatin1String("$JSON_EXISTS"))
    checkJsonPathAt(e.args[1]->op, e.args[1]->pos);
  auto handler = [&](char key, int dflt) { return syntaxOption(e.op, key, dflt); };
  if (n == QLatin1String("$JSON_VALUE")) {
    X doc = expr(*e.args[0], s);
    X errDefault = expr(*e.args[2], s), emptyDefault = expr(*e.args[3], s);
    QString kind = QStringLiteral("V");
    XType t = XType::text(4000);
    int length = 4000;
    if (e.type) {
      const QString tn = e.type->name;
      if (tn == QLatin1String("NUMBER") || tn == QLatin1String("INTEGER") || tn == QLatin1String("INT") || tn == QLatin1String("FLOAT")) {
        kind = QStringLiteral("N");
        t = XType::number(e.type->precision > 0 ? e.type->precision : 0, e.type->scale >= 0 ? e.type->scale : (e.type->precision > 0 ? 0 : -127));
        length = 0;
      } else if (tn == QLatin1String("DATE")) {
        kind = QStringLiteral("D");
        t = XType::date();
        length = 0;
      } else if (tn == QLatin1String("VARCHAR2") || tn == QLatin1String("CLOB") || tn == QLatin1String("CHAR") || tn == QLatin1String("NVARCHAR2")) {
        length = e.type->length > 0 ? e.type->length : 4000;
        if (tn == QLatin1String("CLOB")) { length = 0; t = clobType(); }
        else t = XType::text(length);
      } else {
        fail(3001, QStringLiteral("unimplemented feature: JSON_VALUE RETURNING %1").arg(tn), e.type->pos);
      }
    }
    // a DEFAULT value comes back as it is: in the type returned
    auto conform = [&](X d) {
      if (d.sql == QLatin1String("NULL")) return d.sql;
      if (t.isNumber() && !d.t.isNumber()) return coerceTo(d, t).sql;
      if (t.isText() && d.t.isNumber()) return QStringLiteral("ORA_TEXT(%1)").arg(d.sql);
      return d.sql;
    };
    QString sql = QStringLiteral("ORA_JSON_VALUE(%1, %2, '%3', %4, %5, %6, %7, %8)")
                      .arg(doc.sql, sqlString(e.args[1]->op), kind)
                      .arg(length)
                      .arg(handler('E', 0))
                      .arg(conform(errDefault))
                      .arg(handler('M', -1))
                      .arg(conform(emptyDefault));
    if (kind == QLatin1String("N") && (t.prec > 0 || t.scale >= 0))
      sql = QStringLiteral("ORA_CNUM(%1, %2, %3, '')").arg(sql).arg(t.prec).arg(t.scale >= 0 ? t.scale : 0);
    return {sql, t};
  }
  if (n == QLatin1String("$JSON_QUERY")) {
    X doc = expr(*e.args[0], s);
    const bool clob = e.type && e.type->name == QLatin1String("CLOB");
    const int max = clob ? 0 : (e.type && e.type->length > 0 ? e.type->length : 4000);
    return {QStringLiteral("ORA_JSON_QUERY(%1, %2, %3, %4, %5, %6, %7)")
                .arg(doc.sql, sqlString(e.args[1]->op))
                .arg(handler('W', 0))
                .arg(handler('P', 0))
                .arg(handler('E', 0))
                .arg(handler('M', -1))
                .arg(max),
            clob ? clobType() : XType::text(max)};
  }
  if (n == QLatin1String("$JSON_SERIALIZE")) {
    X doc = expr(*e.args[0], s);
    const bool clob = e.type && e.type->name == QLatin1String("CLOB");
    const int max = clob ? 0 : (e.type && e.type->length > 0 ? e.type->length : 4000);
    return {QStringLiteral("ORA_JSON_QUERY(%1, '$', 0, %2, %3, -1, %4)").arg(doc.sql).arg(handler('P', 0)).arg(handler('E', 0)).arg(max),
            clob ? clobType() : XType::text(max)};
  }
  if (n == QLatin1String("$JSON_EXISTS")) {
    X doc = expr(*e.args[0], s);
    return {QStringLiteral("ORA_JSON_EXISTS(%1, %2, %3)").arg(doc.sql, sqlString(e.args[1]->op)).arg(handler('E', 0)), XType::number()};
  }
  if (n == QLatin1String("$IS JSON")) {
    X doc = expr(*e.args[0], s);
    if (doc.t.isNumber() || doc.t.isDate()) fail(40717, QStringLiteral("invalid data type for IS JSON"), e.pos); // only text and LOBs hold JSON
    const QString call = QStringLiteral("ORA_IS_JSON(%1, %2, %3)").arg(doc.sql).arg(handler('U', 0)).arg(handler('S', 0));
    return {e.neg ? QStringLiteral("(NOT %1)").arg(call) : call, XType::number()};
  }
  if (n == QLatin1String("$JSON_OBJECT") && e.args.size() == 1 && e.args[0]->k == EK::Star) {
    // every column of the FROM items (of those the qualifier names), named as they are
    const QStringList &q = e.args[0]->parts;
    QStringList parts{QString::number(handler('A', 0))};
    bool any = false;
    for (Rel *r : s.rels) {
      if (!q.isEmpty() && (!r->matches(q.last()) || (q.size() > 1 && (r->owner != q.first() || !r->alias.isEmpty())))) continue;
      any = true;
      for (int i = 0; i < int(r->cols.size()); ++i) {
        const auto v = jsonValueOf({r->colRef(i), r->cols[size_t(i)].t});
        parts << sqlString(r->cols[size_t(i)].name) << v.first << v.second;
      }
    }
    if (!any) fail(904, QStringLiteral("\"%1\": invalid identifier").arg(q.isEmpty() ? QStringLiteral("*") : q.join(QStringLiteral("\".\""))), e.pos);
    return fitReturning(e, QStringLiteral("ORA_JSON_OBJECT(%1)").arg(parts.join(QStringLiteral(", "))));
  }
  if (n == QLatin1String("$JSON_OBJECT")) {
    QStringList parts{QString::number(handler('A', 0))};
    for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
      X k = expr(*e.args[i], s);
      parts << (k.t.isNumber() || k.t.isDate() ? textDate(k) : k.sql);
      const auto v = jsonArg(*e.args[i + 1], flagAt(e.unit, int(i / 2)), s);
      parts << v.first << v.second;
    }
    return fitReturning(e, QStringLiteral("ORA_JSON_OBJECT(%1)").arg(parts.join(QStringLiteral(", "))));
  }
  if (n == QLatin1String("$JSON_ARRAY")) {
    QStringList parts{QString::number(handler('A', 1))};
    for (size_t i = 0; i < e.args.size(); ++i) {
      const auto v = jsonArg(*e.args[i], flagAt(e.unit, int(i)), s);
      parts << v.first << v.second;
    }
    return fitReturning(e, QStringLiteral("ORA_JSON_ARRAY(%1)").arg(parts.join(QStringLiteral(", "))));
  }
  if (n == QLatin1String("$XMLELEMENT")) {
    QStringList attrs, content;
    int nattr = 0;
    for (auto &a : e.args) {
      if (namedFn(*a, {"$XMLATTRIBUTES"})) {
        for (size_t k = 0; k < a->args.size(); ++k) {
          const auto v = xmlArg(*a->args[k], s);
          attrs << sqlString(a->parts[int(k) + 1]) << v.first;
          ++nattr;
        }
        continue;
      }
      const auto v = xmlArg(*a, s);
      content << v.first << v.second;
    }
    QStringList parts{sqlString(e.op), QString::number(nattr)};
    parts << attrs << content;
    return {QStringLiteral("ORA_XML_ELEMENT(%1)").arg(parts.join(QStringLiteral(", "))), clobType()};
  }
  if (n == QLatin1String("$XMLFOREST")) {
    QStringList parts;
    for (size_t k = 0; k < e.args.size(); ++k) {
      const auto v = xmlArg(*e.args[k], s);
      parts << sqlString(e.parts[int(k) + 1]) << v.first << v.second;
    }
    return {QStringLiteral("ORA_XML_FOREST(%1)").arg(parts.join(QStringLiteral(", "))), clobType()};
  }
  if (n == QLatin1String("$XMLCDATA") || n == QLatin1String("$XMLCOMMENT")) {
    X x = expr(*e.args[0], s);
    const bool cdata = n == QLatin1String("$XMLCDATA");
    return {QStringLiteral("ORA_XML_MARKUP(%1, %2)").arg(x.t.isDate() || x.t.isNumber() ? textDate(x) : x.sql).arg(cdata ? 1 : 0), clobType()};
  }
  if (n == QLatin1String("$XMLCONCAT")) {
    QStringList parts;
    for (auto &a : e.args) parts << expr(*a, s).sql;
    return {QStringLiteral("ORA_XML_CONCAT(%1)").arg(parts.join(QStringLiteral(", "))), clobType()};
  }
  if (n == QLatin1String("$XMLTEXT")) {
    X x = expr(*e.args[0], s);
    const bool clob = e.type->name == QLatin1String("CLOB");
    const int length = clob ? 0 : (e.type->length > 0 ? e.type->length : 4000);
    return {QStringLiteral("ORA_XML_TEXT(%1, %2)").arg(x.sql).arg(length), clob ? clobType() : XType::text(length)};
  }
  fail(3001, QStringLiteral("unimplemented feature: %1").arg(n.mid(1)), e.pos);
}

// JSON_ARRAYAGG, JSON_OBJECTAGG and XMLAGG; ORDER BY keys follow the value as (key, descending) pairs
Translator::X Translator::aggregateJsonXml(Expr &e, Scope &s, const QString &n) {
  if (e.over) fail(3001, QStringLiteral("unimplemented feature: %1 as an analytic function").arg(n.mid(1)), e.pos);
  if (n == QLatin1String("$XMLAGG")) {
    const auto v = xmlArg(*e.args[0], s);
    return {QStringLiteral("ORA_XML_AGG(%1%2)").arg(v.first, orderKeysSql(e.withinGroup, s)), clobType()};
  }
  if (n == QLatin1String("$JSON_ARRAYAGG")) {
    const auto v = jsonArg(*e.args[0], flagAt(e.unit, 0), s);
    return fitReturning(e, QStringLiteral("ORA_JSON_ARRAYAGG(%1, %2, %3%4)").arg(syntaxOption(e.op, 'A', 1)).arg(v.first, v.second, orderKeysSql(e.withinGroup, s)));
  }
  // JSON_OBJECTAGG
  X k = expr(*e.args[0], s);
  const auto v = jsonArg(*e.args[1], flagAt(e.unit, 0), s);
  return fitReturning(e, QStringLiteral("ORA_JSON_OBJECTAGG(%1, %2, %3, %4)")
                            .arg(syntaxOption(e.op, 'A', 0))
                            .arg(k.t.isNumber() || k.t.isDate() ? textDate(k) : k.sql, v.first, v.second));
}

// JSON_TABLE: its rows for the row to the left come from ORA_JSON_TABLE as a
// JSON array of arrays that json_each unpacks, column i being element i
// (the same shape as a lateral view).
QString Translator::jsonTableItem(FromItem &f, Scope &s, std::vector<Rel *> &created) {
  Expr &e = *f.tableFunc;
  X doc = expr(*e.args[0], s);
  auto r = std::make_unique<Rel>();
  r->alias = f.alias;
  r->sqlAlias = newAlias("t");
  r->lateral = true;
  QStringList shape;
  std::function<void(Expr &, int)> level = [&](Expr &lv, int depth) {
    checkJsonPathAt(lv.unit, lv.pos);
    shape << QStringLiteral("%1\x1fR\x1f%2\x1f%3").arg(depth).arg(lv.unit).arg(depth == 0 ? syntaxOption(lv.op, 'E', 0) : 0);
    for (size_t i = depth == 0 ? 1 : 0; i < lv.args.size(); ++i) {
      Expr &c = *lv.args[i];
      if (c.parts[0] == QLatin1String("$NESTED")) { level(c, depth + 1); continue; }
      const QString name = c.parts[1];
      for (const auto &existing : r->cols)
        if (existing.name == name) fail(957, QStringLiteral("duplicate column name"), c.pos);
      QString kind = c.op;
      int length = 0;
      XType t = XType::text(4000);
      const QString tn = c.type ? c.type->name : QString();
      if (kind == QLatin1String("O")) {
        t = XType::number();
      } else if (kind == QLatin1String("E")) {
        if (tn == QLatin1String("NUMBER") || tn == QLatin1String("INTEGER")) { kind = QStringLiteral("F"); t = XType::number(); }
        else t = XType::text(c.type && c.type->length > 0 ? c.type->length : 4000);
      } else if (kind.startsWith(QLatin1Char('J'))) {
        t = XType::text(c.type && c.type->length > 0 ? c.type->length : 4000);
      } else if (tn == QLatin1String("NUMBER") || tn == QLatin1String("INTEGER") || tn == QLatin1String("INT") || tn == QLatin1String("FLOAT")) {
        kind = QStringLiteral("N");
        t = XType::number(c.type->precision > 0 ? c.type->precision : 0, c.type->scale >= 0 ? c.type->scale : -127);
      } else if (tn == QLatin1String("DATE")) {
        kind = QStringLiteral("D");
        t = XType::date();
      } else if (tn.isEmpty() || tn == QLatin1String("VARCHAR2") || tn == QLatin1String("CHAR") || tn == QLatin1String("CLOB") ||
                 tn == QLatin1String("NVARCHAR2")) {
        length = c.type && c.type->length > 0 ? c.type->length : 4000;
        t = XType::text(length);
      } else {
        fail(3001, QStringLiteral("unimplemented feature: JSON_TABLE column of type %1").arg(tn), c.type->pos);
      }
      if (kind != QLatin1String("O")) checkJsonPathAt(c.unit, c.pos);
      // a column without an ON ERROR clause follows the table's
      const int onError = syntaxOption(c.quant, 'E', syntaxOption(e.op, 'E', 0));
      auto literal = [&](const Expr *d) -> QString {
        if (!d || d->k == EK::Null) return QString();
        if (d->k != EK::String && d->k != EK::Number) fail(3001, QStringLiteral("unimplemented feature: JSON_TABLE DEFAULT expression"), d->pos);
        return QString::fromLatin1(d->op.toUtf8().toHex());
      };
      shape << QStringLiteral("%1\x1f""C\x1f%2\x1f%3\x1f%4\x1f%5\x1f%6\x1f%7\x1f%8")
                  .arg(depth)
                  .arg(kind, c.unit)
                  .arg(length)
                  .arg(onError)
                  .arg(syntaxOption(c.quant, 'M', -1))
                  .arg(literal(c.args.size() > 0 ? c.args[0].get() : nullptr), literal(c.args.size() > 1 ? c.args[1].get() : nullptr));
      r->cols.push_back({name, name, t, true});
    }
  };
  level(e, 0);
  Rel *p = r.get();
  rels_.push_back(std::move(r));
  s.rels.push_back(p);
  created.push_back(p);
  return QStringLiteral("json_each(ORA_JSON_TABLE(%1, %2)) AS %3").arg(doc.sql, sqlString(shape.join(QLatin1Char('\n'))), p->sqlAlias);
}

} // namespace quarn::embedded
