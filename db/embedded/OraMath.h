#pragma once
// Transcendental functions of Oracle NUMBER (decimal, to NUMBER precision)
// and of BINARY_DOUBLE (double precision) as SQLite user functions.

#include <QString>

struct sqlite3;

namespace quarn::embedded {

class OraNumber;

// EXP, LN, LOG, SQRT, POWER, SIN .. TANH or ATAN2 (by name) of NUMBER
// arguments, rounded to NUMBER precision; y is the second argument of LOG,
// POWER and ATAN2. Throws DbException ORA-01428 outside the function's
// domain and ORA-01426 on overflow.
OraNumber oraMathNumber(const QString &name, const OraNumber &x, const OraNumber *y = nullptr);

// Registers ORA_EXP, ORA_LN, ORA_LOG, ORA_SQRT, ORA_POWER, ORA_SIN .. ORA_TANH,
// ORA_ATAN2 (NUMBER) and the same names with ORA_D (BINARY_DOUBLE).
void registerMathFunctions(sqlite3 *db);

} // namespace quarn::embedded
