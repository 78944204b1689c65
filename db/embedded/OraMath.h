#pragma once
// Transcendental functions of Oracle NUMBER (decimal, to NUMBER precision)
// and of BINARY_DOUBLE (double precision) as SQLite user functions.

struct sqlite3;

namespace quarn::embedded {

// Registers ORA_EXP, ORA_LN, ORA_LOG, ORA_SQRT, ORA_POWER, ORA_SIN .. ORA_TANH,
// ORA_ATAN2 (NUMBER) and the same names with ORA_D (BINARY_DOUBLE).
void registerMathFunctions(sqlite3 *db);

} // namespace quarn::embedded
