// The workload repository's functions in SQL: the report functions in FROM
// as TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT(...)) (one row a report
// line, column OUTPUT), CREATE_SNAPSHOT as a function, and the advisor's
// task report.
#include "db/DbError.h"
#include "db/embedded/TranslatorImpl.h"

namespace quarn::embedded {

namespace {

struct ReportFn {
  const char *name;
  int minArgs, maxArgs;
};

const ReportFn kReports[] = {
    {"AWR_REPORT_TEXT", 4, 5},      {"AWR_REPORT_HTML", 4, 5},      {"AWR_DIFF_REPORT_TEXT", 8, 8}, {"AWR_DIFF_REPORT_HTML", 8, 8},
    {"AWR_SQL_REPORT_TEXT", 5, 6},  {"AWR_SQL_REPORT_HTML", 5, 6},  {"ASH_REPORT_TEXT", 4, 14},     {"ASH_REPORT_HTML", 4, 14},
};

} // namespace

QString Translator::workloadTableItem(FromItem &f, Expr &e, Scope &s, std::vector<Rel *> &created) {
  if (e.k != EK::Func) return QString();
  QStringList parts = e.parts;
  if (parts.size() == 3 && parts[0] == QLatin1String("SYS")) parts.removeFirst();
  if (parts.size() != 2 || parts[0] != QLatin1String("DBMS_WORKLOAD_REPOSITORY")) return QString();
  const ReportFn *fn = nullptr;
  for (const ReportFn &r : kReports)
    if (parts[1] == QLatin1String(r.name)) fn = &r;
  if (!fn) return QString();
  if (int(e.args.size()) < fn->minArgs || int(e.args.size()) > fn->maxArgs) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
  QStringList args{sqlString(QLatin1String(fn->name))};
  for (auto &a : e.args) args << (a ? expr(*a, s).sql : QStringLiteral("NULL"));
  auto r = std::make_unique<Rel>();
  r->alias = f.alias;
  r->sqlAlias = newAlias("t");
  r->lateral = true;
  r->elements = true;
  r->cols.push_back({QStringLiteral("OUTPUT"), QStringLiteral("value"), XType::text(4000), true});
  Rel *p = r.get();
  rels_.push_back(std::move(r));
  s.rels.push_back(p);
  created.push_back(p);
  return QStringLiteral("json_each(ORA_AWR_REPORT(%1)) AS %2").arg(args.join(QStringLiteral(", ")), p->sqlAlias);
}

bool Translator::workloadFunction(const QString &name, Expr *call, Expr &at, Scope &s, X *out) {
  QString n = name;
  if (n.startsWith(QLatin1String("SYS."))) n = n.mid(4);
  if (n == QLatin1String("DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT")) {
    if (call && call->args.size() > 2) fail(909, QStringLiteral("invalid number of arguments"), at.pos);
    *out = {QStringLiteral("ORA_AWR_CREATE_SNAPSHOT()"), XType::number()};
    return true;
  }
  if (n == QLatin1String("DBMS_ADVISOR.GET_TASK_REPORT")) {
    if (!call || call->args.empty() || call->args.size() > 6) fail(909, QStringLiteral("invalid number of arguments"), at.pos);
    QStringList a;
    for (size_t i = 0; i < 2; ++i) a << (i < call->args.size() && call->args[i] ? expr(*call->args[i], s).sql : QStringLiteral("NULL"));
    XType t = XType::text(4000);
    t.dt = DataType::Clob;
    *out = {QStringLiteral("ORA_ADVISOR_REPORT(%1)").arg(a.join(QStringLiteral(", "))), t};
    return true;
  }
  return false;
}

} // namespace quarn::embedded
