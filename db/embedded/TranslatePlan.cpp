// TABLE(DBMS_XPLAN.DISPLAY[(table_name[, statement_id[, format]])]) in FROM:
// the plan report's lines, one row each in the column PLAN_TABLE_OUTPUT.
#include "db/DbError.h"
#include "db/embedded/TranslatorImpl.h"

namespace quarn::embedded {

QString Translator::xplanTableItem(FromItem &f, Expr &e, Scope &s, std::vector<Rel *> &created) {
  const bool call = e.k == EK::Func && e.parts.join(QLatin1Char('.')) == QLatin1String("DBMS_XPLAN.DISPLAY");
  const bool bare = e.k == EK::Column && e.parts.join(QLatin1Char('.')) == QLatin1String("DBMS_XPLAN.DISPLAY");
  if (!call && !bare) return QString();
  if (call && e.args.size() > 4) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
  auto arg = [&](size_t i) -> Expr * { return call && i < e.args.size() && e.args[i] && e.args[i]->k != EK::Null ? e.args[i].get() : nullptr; };
  // the plan table is named by a literal, resolved now like any table name
  QStringList name{QStringLiteral("PLAN_TABLE")};
  if (Expr *t = arg(0)) {
    if (t->k != EK::String) fail(3001, QStringLiteral("unimplemented feature: DBMS_XPLAN.DISPLAY with a table name that is not a literal"), t->pos);
    name = t->op.toUpper().split(QLatin1Char('.'));
  }
  CatObjectPtr o = cat_.resolve(name, schema_, arg(0) ? arg(0)->pos : e.pos);
  while (o && o->type == QLatin1String("SYNONYM") && o->targetLink.isEmpty())
    o = cat_.resolve({o->targetOwner, o->targetName}, schema_, e.pos);
  if (!o || o->type != QLatin1String("TABLE")) fail(942, QStringLiteral("table or view does not exist"), e.pos);
  readObjects_.insert(o->id);
  const QString id = arg(1) ? expr(*arg(1), s).sql : QStringLiteral("NULL");
  const QString format = arg(2) ? expr(*arg(2), s).sql : QStringLiteral("'TYPICAL'");
  auto r = std::make_unique<Rel>();
  r->alias = f.alias;
  r->sqlAlias = newAlias("t");
  r->lateral = true;
  r->elements = true;
  r->cols.push_back({QStringLiteral("PLAN_TABLE_OUTPUT"), QStringLiteral("value"), XType::text(300), true});
  Rel *p = r.get();
  rels_.push_back(std::move(r));
  s.rels.push_back(p);
  created.push_back(p);
  return QStringLiteral("json_each(ORA_XPLAN_DISPLAY(%1, %2, %3)) AS %4").arg(sqlString(o->phys), id, format, p->sqlAlias);
}

} // namespace quarn::embedded
