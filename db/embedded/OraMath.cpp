// EXP, LN, LOG, SQRT, POWER and the trigonometric and hyperbolic functions.
//
// On NUMBER arguments Oracle computes them to NUMBER precision, so they are
// evaluated here with MPFR at 192 bits (about 57 decimal digits) and the
// result rounded to Oracle's 40 significant digits like any NUMBER result.
// On BINARY_DOUBLE / BINARY_FLOAT arguments they stay in double precision
// (the ORA_D* forms the translator calls for those types).

#include "db/embedded/OraMath.h"

#include "db/DbError.h"
#include "db/embedded/OraNumber.h"

#include <cmath>
#include <mpfr.h>
#include <sqlite3.h>
#include <string>

namespace quarn::embedded {

namespace {

using Args = sqlite3_value **;
constexpr mpfr_prec_t kBits = 192;

struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, kBits); }
  ~Mp() { mpfr_clear(v); }
  Mp(const Mp &) = delete;
  Mp &operator=(const Mp &) = delete;
};

void oraError(sqlite3_context *c, int code, const QString &text) {
  const QByteArray m = DbError::ora(code, text).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

void outOfRange(sqlite3_context *c, const OraNumber &x) {
  oraError(c, 1428, QStringLiteral("argument '%1' is out of range").arg(x.oraText()));
}

void setMp(Mp &m, const OraNumber &n) { mpfr_set_str(m.v, n.text().c_str(), 10, MPFR_RNDN); }

void resultMp(sqlite3_context *c, const Mp &m) {
  if (mpfr_nan_p(m.v) || mpfr_inf_p(m.v)) { oraError(c, 1426, QStringLiteral("numeric overflow")); return; }
  if (mpfr_zero_p(m.v)) { sqlite3_result_int64(c, 0); return; }
  mpfr_exp_t e = 0;
  char *digits = mpfr_get_str(nullptr, &e, 10, 45, m.v, MPFR_RNDN);
  std::string s(digits);
  mpfr_free_str(digits);
  // digits d1 d2 ... with value 0.d1d2... * 10^e
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  const std::string text = (neg ? "-0." : "0.") + s + "E" + std::to_string(long(e));
  auto n = OraNumber::parse(std::string_view(text));
  if (!n) { oraError(c, 1426, QStringLiteral("numeric overflow")); return; }
  resultOraNumber(c, *n);
}

enum Op { Exp, Ln, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Log, Power, Atan2 };

template <Op F>
void fnNum1(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  OraNumber x;
  if (!numberArg(c, a[0], x)) return;
  switch (F) {
  case Ln: if (x.sign() <= 0) { outOfRange(c, x); return; } break;
  case Sqrt: if (x.sign() < 0) { outOfRange(c, x); return; } break;
  case Asin: case Acos: if (x.abs().compare(OraNumber::fromInt(1)) > 0) { outOfRange(c, x); return; } break;
  default: break;
  }
  Mp m, r;
  setMp(m, x);
  switch (F) {
  case Exp: mpfr_exp(r.v, m.v, MPFR_RNDN); break;
  case Ln: mpfr_log(r.v, m.v, MPFR_RNDN); break;
  case Sqrt: mpfr_sqrt(r.v, m.v, MPFR_RNDN); break;
  case Sin: mpfr_sin(r.v, m.v, MPFR_RNDN); break;
  case Cos: mpfr_cos(r.v, m.v, MPFR_RNDN); break;
  case Tan: mpfr_tan(r.v, m.v, MPFR_RNDN); break;
  case Asin: mpfr_asin(r.v, m.v, MPFR_RNDN); break;
  case Acos: mpfr_acos(r.v, m.v, MPFR_RNDN); break;
  case Atan: mpfr_atan(r.v, m.v, MPFR_RNDN); break;
  case Sinh: mpfr_sinh(r.v, m.v, MPFR_RNDN); break;
  case Cosh: mpfr_cosh(r.v, m.v, MPFR_RNDN); break;
  case Tanh: mpfr_tanh(r.v, m.v, MPFR_RNDN); break;
  default: break;
  }
  resultMp(c, r);
}

template <Op F>
void fnNum2(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  OraNumber x, y;
  if (!numberArg(c, a[0], x) || !numberArg(c, a[1], y)) return;
  Mp mx, my, r;
  setMp(mx, x);
  setMp(my, y);
  switch (F) {
  case Log: { // LOG(base, x)
    if (x.sign() <= 0 || x.compare(OraNumber::fromInt(1)) == 0) { outOfRange(c, x); return; }
    if (y.sign() <= 0) { outOfRange(c, y); return; }
    Mp lb;
    mpfr_log(lb.v, mx.v, MPFR_RNDN);
    mpfr_log(r.v, my.v, MPFR_RNDN);
    mpfr_div(r.v, r.v, lb.v, MPFR_RNDN);
    break;
  }
  case Power:
    if (x.sign() < 0 && !y.isInteger()) { outOfRange(c, x); return; }
    if (x.isZero() && y.sign() < 0) { oraError(c, 1426, QStringLiteral("numeric overflow")); return; }
    mpfr_pow(r.v, mx.v, my.v, MPFR_RNDN);
    break;
  case Atan2: // ATAN2(y, x)
    if (x.isZero() && y.isZero()) { outOfRange(c, y); return; }
    mpfr_atan2(r.v, mx.v, my.v, MPFR_RNDN);
    break;
  default: break;
  }
  resultMp(c, r);
}

// ---------------------------------------------------------------- doubles

bool doubleArg(sqlite3_context *c, sqlite3_value *v, double &out) {
  if (sqlite3_value_type(v) == SQLITE_FLOAT || sqlite3_value_type(v) == SQLITE_INTEGER) { out = sqlite3_value_double(v); return true; }
  OraNumber n;
  if (!numberArg(c, v, n)) return false;
  out = n.toDouble();
  return true;
}

void resultDouble(sqlite3_context *c, double d) {
  if (std::isnan(d)) { oraError(c, 1428, QStringLiteral("argument is out of range")); return; }
  sqlite3_result_double(c, d);
}

template <Op F>
void fnDbl1(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  double x = 0;
  if (!doubleArg(c, a[0], x)) return;
  double r = 0;
  switch (F) {
  case Exp: r = std::exp(x); break;
  case Ln: r = std::log(x); break;
  case Sqrt: r = std::sqrt(x); break;
  case Sin: r = std::sin(x); break;
  case Cos: r = std::cos(x); break;
  case Tan: r = std::tan(x); break;
  case Asin: r = std::asin(x); break;
  case Acos: r = std::acos(x); break;
  case Atan: r = std::atan(x); break;
  case Sinh: r = std::sinh(x); break;
  case Cosh: r = std::cosh(x); break;
  case Tanh: r = std::tanh(x); break;
  default: break;
  }
  resultDouble(c, r);
}

template <Op F>
void fnDbl2(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  double x = 0, y = 0;
  if (!doubleArg(c, a[0], x) || !doubleArg(c, a[1], y)) return;
  double r = 0;
  switch (F) {
  case Log: r = std::log(y) / std::log(x); break;
  case Power: r = std::pow(x, y); break;
  case Atan2: r = std::atan2(x, y); break;
  default: break;
  }
  resultDouble(c, r);
}

struct Fn {
  const char *name;
  int nArg;
  void (*f)(sqlite3_context *, int, Args);
};

} // namespace

void registerMathFunctions(sqlite3 *db) {
  static const Fn fns[] = {
      {"ORA_EXP", 1, fnNum1<Exp>},       {"ORA_LN", 1, fnNum1<Ln>},         {"ORA_SQRT", 1, fnNum1<Sqrt>},
      {"ORA_SIN", 1, fnNum1<Sin>},       {"ORA_COS", 1, fnNum1<Cos>},       {"ORA_TAN", 1, fnNum1<Tan>},
      {"ORA_ASIN", 1, fnNum1<Asin>},     {"ORA_ACOS", 1, fnNum1<Acos>},     {"ORA_ATAN", 1, fnNum1<Atan>},
      {"ORA_SINH", 1, fnNum1<Sinh>},     {"ORA_COSH", 1, fnNum1<Cosh>},     {"ORA_TANH", 1, fnNum1<Tanh>},
      {"ORA_LOG", 2, fnNum2<Log>},       {"ORA_POWER", 2, fnNum2<Power>},   {"ORA_ATAN2", 2, fnNum2<Atan2>},
      {"ORA_DEXP", 1, fnDbl1<Exp>},      {"ORA_DLN", 1, fnDbl1<Ln>},        {"ORA_DSQRT", 1, fnDbl1<Sqrt>},
      {"ORA_DSIN", 1, fnDbl1<Sin>},      {"ORA_DCOS", 1, fnDbl1<Cos>},      {"ORA_DTAN", 1, fnDbl1<Tan>},
      {"ORA_DASIN", 1, fnDbl1<Asin>},    {"ORA_DACOS", 1, fnDbl1<Acos>},    {"ORA_DATAN", 1, fnDbl1<Atan>},
      {"ORA_DSINH", 1, fnDbl1<Sinh>},    {"ORA_DCOSH", 1, fnDbl1<Cosh>},    {"ORA_DTANH", 1, fnDbl1<Tanh>},
      {"ORA_DLOG", 2, fnDbl2<Log>},      {"ORA_DPOWER", 2, fnDbl2<Power>},  {"ORA_DATAN2", 2, fnDbl2<Atan2>},
  };
  for (const Fn &f : fns) sqlite3_create_function_v2(db, f.name, f.nArg, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.f, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
