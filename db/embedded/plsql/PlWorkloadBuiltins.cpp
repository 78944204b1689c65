// DBMS_WORKLOAD_REPOSITORY and DBMS_ADVISOR for PL/SQL: snapshots, their
// settings, and ADDM tasks over the workload repository.
#include "db/embedded/plsql/PlBuiltins.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/TuningAdvisor.h"
#include "db/embedded/WorkloadRepository.h"
#include "db/embedded/plsql/PlExec.h"

namespace quarn::embedded::plsql {

namespace {

using Vals = std::vector<Value>;
using Raw = std::function<Value(Exec &, const std::vector<ExprP> &)>;

template <class F> auto oraCall(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
}

EmbeddedSession &sessionOf(Exec &x) {
  if (!x.session) raiseOra(6550, QStringLiteral("PLS-00201: identifier must be declared"));
  return *x.session;
}

Value evalArg(Exec &x, const std::vector<ExprP> &a, size_t k) { return k < a.size() && a[k] ? a[k]->eval(x) : Value(); }
QString textOf(const Value &v) { return v.isNull() ? QString() : toText(v); }

BuiltinSig &add(QHash<QString, BuiltinSig> &map, const char *name, int minA, int maxA, QStringList params, Raw f, std::vector<bool> outs = {}) {
  BuiltinSig s;
  s.name = QLatin1String(name);
  s.isProc = true;
  s.minArgs = minA;
  s.maxArgs = maxA;
  s.params = std::move(params);
  s.raw = std::move(f);
  s.outParams = std::move(outs);
  return map[s.name] = s;
}

qint64 dbidArg(Exec &x, const std::vector<ExprP> &a, size_t k) {
  const Value v = evalArg(x, a, k);
  if (!v.isNull()) return qint64(toNumber(v));
  return oraCall([&] {
    return qint64(sqlScalarInt(sessionOf(x).handle(), QStringLiteral("SELECT V FROM \"Q$META\" WHERE K = 'DBID'")));
  });
}

} // namespace

void addWorkloadBuiltins(QHash<QString, BuiltinSig> &map) {
  {
    BuiltinSig s;
    s.name = QStringLiteral("DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT");
    s.alsoProc = true;
    s.minArgs = 0;
    s.maxArgs = 2;
    s.params = {QStringLiteral("FLUSH_LEVEL"), QStringLiteral("DBID")};
    s.ret = TypeSpec::of(TypeSpec::Number);
    s.fn = [](Exec &x, const Vals &) -> Value {
      EmbeddedSession &s = sessionOf(x);
      return Value::num(double(oraCall([&] { return WorkloadRepository::createSnapshot(s); })));
    };
    map[s.name] = s;
  }
  add(map, "DBMS_WORKLOAD_REPOSITORY.DROP_SNAPSHOT_RANGE", 2, 3,
      {QStringLiteral("LOW_SNAP_ID"), QStringLiteral("HIGH_SNAP_ID"), QStringLiteral("DBID")}, [](Exec &x, const std::vector<ExprP> &a) {
        EmbeddedSession &s = sessionOf(x);
        const Value lo = evalArg(x, a, 0), hi = evalArg(x, a, 1);
        if (lo.isNull() || hi.isNull()) raiseOra(13541, QStringLiteral("Invalid snapshot range"));
        const qint64 dbid = dbidArg(x, a, 2);
        oraCall([&] {
          WorkloadRepository::dropSnapshotRange(s, qint64(toNumber(lo)), qint64(toNumber(hi)), dbid);
          return 0;
        });
        return Value();
      });
  add(map, "DBMS_WORKLOAD_REPOSITORY.MODIFY_SNAPSHOT_SETTINGS", 0, 4,
      {QStringLiteral("RETENTION"), QStringLiteral("INTERVAL"), QStringLiteral("TOPNSQL"), QStringLiteral("DBID")},
      [](Exec &x, const std::vector<ExprP> &a) {
        EmbeddedSession &s = sessionOf(x);
        const Value r = evalArg(x, a, 0), i = evalArg(x, a, 1), t = evalArg(x, a, 2);
        const qint64 dbid = dbidArg(x, a, 3);
        oraCall([&] {
          WorkloadRepository::modifySettings(s, r.isNull() ? -1 : toNumber(r), i.isNull() ? -1 : toNumber(i), textOf(t), dbid);
          return 0;
        });
        return Value();
      });

  // ADDM through DBMS_ADVISOR
  add(map, "DBMS_ADVISOR.CREATE_TASK", 2, 7,
      {QStringLiteral("ADVISOR_NAME"), QStringLiteral("TASK_ID"), QStringLiteral("TASK_NAME"), QStringLiteral("TASK_DESC"),
       QStringLiteral("TEMPLATE"), QStringLiteral("IS_TEMPLATE"), QStringLiteral("HOW_CREATED")},
      [](Exec &x, const std::vector<ExprP> &a) {
        EmbeddedSession &s = sessionOf(x);
        const QString advisor = textOf(evalArg(x, a, 0)).toUpper();
        if (advisor != QLatin1String("ADDM"))
          raiseOra(13600, QStringLiteral("The advisor %1 is not supported by DBMS_ADVISOR.CREATE_TASK here").arg(advisor));
        QString name = a.size() > 2 && a[2] ? textOf(a[2]->eval(x)) : QString();
        const QString desc = textOf(evalArg(x, a, 3));
        const qint64 id = oraCall([&] { return WorkloadRepository::createAddmTask(s, &name, desc); });
        x.assign(*a[1], Value::num(double(id)));
        if (a.size() > 2 && a[2]) x.assign(*a[2], Value::str(name));
        return Value();
      },
      {false, true, true});
  add(map, "DBMS_ADVISOR.SET_TASK_PARAMETER", 3, 3, {QStringLiteral("TASK_NAME"), QStringLiteral("PARAMETER"), QStringLiteral("VALUE")},
      [](Exec &x, const std::vector<ExprP> &a) {
        EmbeddedSession &s = sessionOf(x);
        const QString task = textOf(evalArg(x, a, 0)), p = textOf(evalArg(x, a, 1)), v = textOf(evalArg(x, a, 2));
        oraCall([&] {
          WorkloadRepository::setAddmParameter(s, task, p, v);
          return 0;
        });
        return Value();
      });
  add(map, "DBMS_ADVISOR.EXECUTE_TASK", 1, 1, {QStringLiteral("TASK_NAME")}, [](Exec &x, const std::vector<ExprP> &a) {
    EmbeddedSession &s = sessionOf(x);
    const QString task = textOf(evalArg(x, a, 0));
    oraCall([&] {
      WorkloadRepository::executeAddmTask(s, task);
      return 0;
    });
    return Value();
  });
  add(map, "DBMS_ADVISOR.DELETE_TASK", 1, 1, {QStringLiteral("TASK_NAME")}, [](Exec &x, const std::vector<ExprP> &a) {
    EmbeddedSession &s = sessionOf(x);
    const QString task = textOf(evalArg(x, a, 0));
    oraCall([&] {
      WorkloadRepository::deleteAddmTask(s, task);
      return 0;
    });
    return Value();
  });
  {
    BuiltinSig s;
    s.name = QStringLiteral("DBMS_ADVISOR.GET_TASK_REPORT");
    s.minArgs = 1;
    s.maxArgs = 6;
    s.params = {QStringLiteral("TASK_NAME"), QStringLiteral("TYPE"), QStringLiteral("LEVEL"), QStringLiteral("SECTION"),
                QStringLiteral("OWNER_NAME"), QStringLiteral("EXECUTION_NAME")};
    s.ret = TypeSpec::of(TypeSpec::Varchar);
    s.fn = [](Exec &x, const Vals &v) -> Value {
      EmbeddedSession &s = sessionOf(x);
      const QString task = v.empty() ? QString() : textOf(v[0]);
      return Value::str(oraCall([&] {
        if (WorkloadRepository::isAddmTask(s, task)) return WorkloadRepository::addmTaskReport(s, task);
        return TuningAdvisor::reportTask(s, task, v.size() > 1 ? textOf(v[1]) : QString(), QString(), QString());
      }));
    };
    map[s.name] = s;
  }
}

} // namespace quarn::embedded::plsql
