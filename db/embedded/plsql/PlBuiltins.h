#pragma once
// Built-in functions and procedures of the interpreter: the usual SQL
// functions evaluated natively, DBMS_OUTPUT, RAISE_APPLICATION_ERROR and a
// few DBMS_ utilities. Other SQL functions are evaluated by the database.

#include "db/embedded/plsql/PlAst.h"

namespace quarn::embedded::plsql {

struct BuiltinSig {
  QString name;
  bool isProc = false;
  bool alsoProc = false;   // a function that may also be called as a procedure (its result dropped)
  int minArgs = 0;
  int maxArgs = 0; // -1: any number
  QStringList params;
  std::vector<bool> outParams;
  TypeSpec ret;
  std::function<Value(Exec &, const std::vector<Value> &)> fn;
  std::function<Value(Exec &, const std::vector<ExprP> &)> raw;
};

// DBMS_WORKLOAD_REPOSITORY and DBMS_ADVISOR (PlWorkloadBuiltins.cpp).
void addWorkloadBuiltins(QHash<QString, BuiltinSig> &map);

// "UPPER", "DBMS_OUTPUT.PUT_LINE" ...; null when there is no such built-in.
const BuiltinSig *findBuiltin(const QString &name);
// SQL functions the database evaluates for PL/SQL (SELECT f(...) FROM DUAL).
bool isSqlFunction(const QString &name);
bool isSqlFunctionWithParens(const QString &name);
TypeSpec sqlFunctionType(const QString &name);

} // namespace quarn::embedded::plsql
