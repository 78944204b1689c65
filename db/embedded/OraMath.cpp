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

#include <algorithm>
#include <cmath>
#include <QHash>
#include <mpfr.h>
#include <sqlite3.h>
#include <string>
#include <vector>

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

[[noreturn]] void outOfRange(const OraNumber &x) {
  throw DbException(1428, QStringLiteral("argument '%1' is out of range").arg(x.oraText()));
}
[[noreturn]] void overflow() { throw DbException(1426, QStringLiteral("numeric overflow")); }

void setMp(Mp &m, const OraNumber &n) { mpfr_set_str(m.v, n.text().c_str(), 10, MPFR_RNDN); }

OraNumber numberOfMp(const Mp &m) {
  if (mpfr_nan_p(m.v) || mpfr_inf_p(m.v)) overflow();
  if (mpfr_zero_p(m.v)) return OraNumber::fromInt(0);
  mpfr_exp_t e = 0;
  char *digits = mpfr_get_str(nullptr, &e, 10, 45, m.v, MPFR_RNDN);
  std::string s(digits);
  mpfr_free_str(digits);
  // digits d1 d2 ... with value 0.d1d2... * 10^e
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  const std::string text = (neg ? "-0." : "0.") + s + "E" + std::to_string(long(e));
  auto n = OraNumber::parse(std::string_view(text));
  if (!n) overflow();
  return *n;
}

enum Op { Exp, Ln, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Log, Power, Atan2 };

OraNumber compute1(Op f, const OraNumber &x) {
  switch (f) {
  case Ln: if (x.sign() <= 0) outOfRange(x); break;
  case Sqrt: if (x.sign() < 0) outOfRange(x); break;
  case Asin: case Acos: if (x.abs().compare(OraNumber::fromInt(1)) > 0) outOfRange(x); break;
  default: break;
  }
  Mp m, r;
  setMp(m, x);
  switch (f) {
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
  return numberOfMp(r);
}

OraNumber compute2(Op f, const OraNumber &x, const OraNumber &y) {
  Mp mx, my, r;
  setMp(mx, x);
  setMp(my, y);
  switch (f) {
  case Log: { // LOG(base, x)
    if (x.sign() <= 0 || x.compare(OraNumber::fromInt(1)) == 0) outOfRange(x);
    if (y.sign() <= 0) outOfRange(y);
    Mp lb;
    mpfr_log(lb.v, mx.v, MPFR_RNDN);
    mpfr_log(r.v, my.v, MPFR_RNDN);
    mpfr_div(r.v, r.v, lb.v, MPFR_RNDN);
    break;
  }
  case Power:
    if (x.sign() < 0 && !y.isInteger()) outOfRange(x);
    if (x.isZero() && y.sign() < 0) overflow();
    mpfr_pow(r.v, mx.v, my.v, MPFR_RNDN);
    break;
  case Atan2: // ATAN2(y, x)
    if (x.isZero() && y.isZero()) outOfRange(y);
    mpfr_atan2(r.v, mx.v, my.v, MPFR_RNDN);
    break;
  default: break;
  }
  return numberOfMp(r);
}

void resultError(sqlite3_context *c, const DbException &e) {
  const QByteArray m = e.message().toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

template <Op F>
void fnNum1(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  OraNumber x;
  if (!numberArg(c, a[0], x)) return;
  try {
    resultOraNumber(c, compute1(F, x));
  } catch (const DbException &e) {
    resultError(c, e);
  }
}

template <Op F>
void fnNum2(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  OraNumber x, y;
  if (!numberArg(c, a[0], x) || !numberArg(c, a[1], y)) return;
  try {
    resultOraNumber(c, compute2(F, x, y));
  } catch (const DbException &e) {
    resultError(c, e);
  }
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

// ---------------------------------------------------------------- statistics

// WIDTH_BUCKET(x, low, high, n): bucket 1..n of equal width, 0 below the
// range, n + 1 above it; a range given high to low counts downwards.
void fnWidthBucket(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  for (int i = 1; i < 4; ++i)
    if (sqlite3_value_type(a[i]) == SQLITE_NULL) {
      oraError(c, 30494, QStringLiteral("The argument [%1] of WIDTH_BUCKET function is NULL or invalid.").arg(i + 1));
      return;
    }
  OraNumber x, lo, hi, n;
  if (!numberArg(c, a[0], x) || !numberArg(c, a[1], lo) || !numberArg(c, a[2], hi) || !numberArg(c, a[3], n)) return;
  n = n.rounded(0, true);
  if (n.sign() <= 0) { oraError(c, 30494, QStringLiteral("The argument [4] of WIDTH_BUCKET function is NULL or invalid.")); return; }
  const int dir = hi.compare(lo);
  if (dir == 0) { oraError(c, 30494, QStringLiteral("The argument [3] of WIDTH_BUCKET function is NULL or invalid.")); return; }
  const bool up = dir > 0;
  if (up ? x.compare(lo) < 0 : x.compare(lo) > 0) { sqlite3_result_int64(c, 0); return; }
  if (up ? x.compare(hi) >= 0 : x.compare(hi) <= 0) { resultOraNumber(c, n + OraNumber::fromInt(1)); return; }
  const OraNumber k = OraNumber::divide((x - lo) * n, hi - lo).floor() + OraNumber::fromInt(1);
  resultOraNumber(c, k);
}

// PERCENTILE_CONT / PERCENTILE_DISC (p) WITHIN GROUP (ORDER BY v [DESC]):
// ORA_PERCENTILE(discrete, p, v, descending, v is a date)
struct PercentileAgg {
  std::vector<OraNumber> *v;
  OraNumber *p;
  bool discrete, desc, date, failed;
};

void aggPercentileStep(sqlite3_context *c, int, Args a) {
  auto *s = static_cast<PercentileAgg *>(sqlite3_aggregate_context(c, sizeof(PercentileAgg)));
  if (!s || s->failed) return;
  if (!s->p) {
    OraNumber p;
    if (sqlite3_value_type(a[1]) == SQLITE_NULL || !numberArg(c, a[1], p) || p.sign() < 0 || p.compare(OraNumber::fromInt(1)) > 0) {
      s->failed = true;
      oraError(c, 30493, QStringLiteral("The percentile value should be a number between 0 and 1."));
      return;
    }
    s->p = new OraNumber(p);
    s->v = new std::vector<OraNumber>();
    s->discrete = sqlite3_value_int(a[0]) != 0;
    s->desc = sqlite3_value_int(a[3]) != 0;
    s->date = sqlite3_value_int(a[4]) != 0;
  }
  if (sqlite3_value_type(a[2]) == SQLITE_NULL) return;
  OraNumber x;
  if (s->date) x = OraNumber::parse(std::to_string(sqlite3_value_double(a[2]))).value_or(OraNumber());
  else if (!numberArg(c, a[2], x)) { s->failed = true; return; }
  s->v->push_back(x);
}

void aggPercentileFinal(sqlite3_context *c) {
  auto *s = static_cast<PercentileAgg *>(sqlite3_aggregate_context(c, 0));
  if (!s || !s->p) { sqlite3_result_null(c); return; }
  auto &v = *s->v;
  const OraNumber p = *s->p;
  const bool discrete = s->discrete, date = s->date;
  std::sort(v.begin(), v.end(), [desc = s->desc](const OraNumber &x, const OraNumber &y) { return desc ? x.compare(y) > 0 : x.compare(y) < 0; });
  const size_t n = v.size();
  OraNumber r;
  bool have = n > 0;
  if (have && discrete) {
    // the first value whose cumulative distribution reaches p
    const OraNumber pos = (p * OraNumber::fromInt(qint64(n))).ceil();
    qint64 k = 0;
    pos.toInt64(&k);
    r = v[size_t(std::clamp<qint64>(k, 1, qint64(n)) - 1)];
  } else if (have) {
    // row number 1 + p (n - 1), interpolated between its neighbours
    const OraNumber rn = OraNumber::fromInt(1) + p * OraNumber::fromInt(qint64(n) - 1);
    const OraNumber lo = rn.floor(), hi = rn.ceil();
    qint64 f = 1, cidx = 1;
    lo.toInt64(&f);
    hi.toInt64(&cidx);
    if (f == cidx) r = v[size_t(f - 1)];
    else r = (hi - rn) * v[size_t(f - 1)] + (rn - lo) * v[size_t(cidx - 1)];
  }
  delete s->v;
  delete s->p;
  s->v = nullptr;
  s->p = nullptr;
  if (!have) { sqlite3_result_null(c); return; }
  if (date) { sqlite3_result_double(c, r.toDouble()); return; }
  resultOraNumber(c, r);
}

struct Fn {
  const char *name;
  int nArg;
  void (*f)(sqlite3_context *, int, Args);
};

} // namespace

OraNumber oraMathNumber(const QString &name, const OraNumber &x, const OraNumber *y) {
  static const QHash<QString, Op> ops = {
      {QStringLiteral("EXP"), Exp},   {QStringLiteral("LN"), Ln},     {QStringLiteral("SQRT"), Sqrt},   {QStringLiteral("SIN"), Sin},
      {QStringLiteral("COS"), Cos},   {QStringLiteral("TAN"), Tan},   {QStringLiteral("ASIN"), Asin},   {QStringLiteral("ACOS"), Acos},
      {QStringLiteral("ATAN"), Atan}, {QStringLiteral("SINH"), Sinh}, {QStringLiteral("COSH"), Cosh},   {QStringLiteral("TANH"), Tanh},
      {QStringLiteral("LOG"), Log},   {QStringLiteral("POWER"), Power}, {QStringLiteral("ATAN2"), Atan2}};
  const Op op = ops.value(name, Exp);
  OraNumber r = op >= Log ? compute2(op, x, y ? *y : OraNumber::fromInt(0)) : compute1(op, x);
  if (!r.toOracle()) overflow();
  return r;
}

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
  sqlite3_create_function_v2(db, "ORA_WIDTH_BUCKET", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnWidthBucket, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_PERCENTILE", 5, SQLITE_UTF8, nullptr, nullptr, aggPercentileStep, aggPercentileFinal, nullptr);
}

} // namespace quarn::embedded
