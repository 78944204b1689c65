#include "db/embedded/OraNumber.h"

#include "db/DbError.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// 10^n as a GMP integer
void pow10(mpz_t out, int n) { mpz_ui_pow_ui(out, 10, unsigned(n)); }

constexpr char kExactTag[2] = {'\0', 'N'};

int floorDiv2(int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

// The decimal digits of v, with a leading '-' when it is negative; the text
// GMP allocates is given back through GMP's own free function.
std::string decimalDigits(const mpz_t v) {
  char *raw = mpz_get_str(nullptr, 10, v);
  std::string d(raw);
  void (*freefunc)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  freefunc(raw, std::strlen(raw) + 1);
  return d;
}

} // namespace

OraNumber::OraNumber() { mpz_init(c_); }
OraNumber::~OraNumber() { mpz_clear(c_); }
OraNumber::OraNumber(const OraNumber &o) : e_(o.e_) { mpz_init_set(c_, o.c_); }
OraNumber &OraNumber::operator=(const OraNumber &o) {
  if (this != &o) {
    mpz_set(c_, o.c_);
    e_ = o.e_;
  }
  return *this;
}

std::optional<OraNumber> OraNumber::parse(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r')) --n;
  if (i >= n) return std::nullopt;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  std::string digits;
  int frac = 0;
  bool point = false, any = false;
  for (; i < n; ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      any = true;
      if (!(digits.empty() && ch == '0')) digits.push_back(ch);
      if (point) ++frac;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  long exp = 0;
  if (i < n) {
    if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
    ++i;
    bool eneg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i >= n) return std::nullopt;
    for (; i < n; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    }
    if (eneg) exp = -exp;
  }
  OraNumber r;
  if (digits.empty()) return r;
  int e = int(exp) - frac;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++e;
  }
  mpz_set_str(r.c_, digits.c_str(), 10);
  if (neg) mpz_neg(r.c_, r.c_);
  r.e_ = e;
  return r;
}

std::optional<OraNumber> OraNumber::parse(const QString &s) {
  const QByteArray u = s.toLatin1();
  return parse(std::string_view(u.constData(), size_t(u.size())));
}

OraNumber OraNumber::fromInt(qint64 v) {
  OraNumber r;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  *res.ptr = '\0';
  mpz_set_str(r.c_, buf, 10);
  r.normalize();
  return r;
}

OraNumber OraNumber::fromDouble(double v) {
  if (v == 0 || !std::isfinite(v)) return OraNumber();
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return fromInt(qint64(v));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  // mantissa digits of the shortest form
  int digits = 0;
  for (const char *p = buf; p < res.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') ++digits;
  if (digits > 15) res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  return *parse(std::string_view(buf, size_t(res.ptr - buf)));
}

int OraNumber::digits() const {
  if (isZero()) return 0;
  // mpz_sizeinbase may overstate by one
  int d = int(mpz_sizeinbase(c_, 10));
  mpz_t p;
  mpz_init(p);
  pow10(p, d - 1);
  if (mpz_cmpabs(c_, p) < 0) --d;
  mpz_clear(p);
  return d;
}

int OraNumber::magnitude() const { return isZero() ? 0 : digits() - 1 + e_; }

void OraNumber::normalize() {
  if (mpz_sgn(c_) == 0) {
    e_ = 0;
    return;
  }
  while (mpz_divisible_ui_p(c_, 10)) {
    mpz_divexact_ui(c_, c_, 10);
    ++e_;
  }
}

// Removes the last n digits of the coefficient, rounding half away from zero.
void OraNumber::dropDigits(int n, bool truncate) {
  if (n <= 0) return;
  mpz_t p, r;
  mpz_inits(p, r, nullptr);
  pow10(p, n);
  const int s = mpz_sgn(c_);
  mpz_abs(c_, c_);
  mpz_tdiv_qr(c_, r, c_, p);
  if (!truncate) {
    mpz_mul_2exp(r, r, 1);
    if (mpz_cmp(r, p) >= 0) mpz_add_ui(c_, c_, 1);
  }
  if (s < 0) mpz_neg(c_, c_);
  e_ += n;
  mpz_clears(p, r, nullptr);
  normalize();
}

bool OraNumber::toInt64(qint64 *out) const {
  if (e_ < 0 || e_ > 18 || isZero()) {
    if (isZero()) { *out = 0; return true; }
    return false;
  }
  mpz_t v;
  mpz_init(v);
  pow10(v, e_);
  mpz_mul(v, v, c_);
  const bool ok = mpz_sizeinbase(v, 2) <= 63;
  if (ok) {
    char buf[32];
    mpz_get_str(buf, 10, v);
    *out = std::strtoll(buf, nullptr, 10);
  }
  mpz_clear(v);
  return ok;
}

bool OraNumber::toExactDouble(double *out) const {
  if (isZero()) { *out = 0; return true; }
  if (digits() > 15) return false;
  const int m = magnitude();
  if (m < -290 || m > 300) return false;
  *out = toDouble();
  return true;
}

double OraNumber::toDouble() const {
  if (isZero()) return 0;
  std::string s = decimalDigits(c_);
  s += 'e';
  s += std::to_string(e_);
  return std::strtod(s.c_str(), nullptr);
}

std::string OraNumber::text() const {
  if (isZero()) return "0";
  std::string d = decimalDigits(c_);
  const bool neg = d[0] == '-';
  if (neg) d.erase(0, 1);
  std::string out;
  if (e_ >= 0) {
    out = d + std::string(size_t(e_), '0');
  } else {
    const int point = int(d.size()) + e_; // digits before the point
    if (point > 0) out = d.substr(0, size_t(point)) + '.' + d.substr(size_t(point));
    else out = "0." + std::string(size_t(-point), '0') + d;
  }
  return neg ? '-' + out : out;
}

QString OraNumber::oraText() const {
  std::string t = text();
  if (t.rfind("0.", 0) == 0) t.erase(0, 1);
  else if (t.rfind("-0.", 0) == 0) t.erase(1, 1);
  if (t.size() <= 40) return QString::fromStdString(t);
  // Oracle switches to scientific notation past 40 characters
  std::string d = decimalDigits(c_);
  const bool neg = d[0] == '-';
  if (neg) d.erase(0, 1);
  const int m = magnitude();
  std::string mant = d.substr(0, 1);
  if (d.size() > 1) mant += '.' + d.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", m < 0 ? '-' : '+', std::abs(m));
  return QString::fromStdString((neg ? "-" : "") + mant + exp);
}

OraNumber OraNumber::operator-() const {
  OraNumber r(*this);
  mpz_neg(r.c_, r.c_);
  return r;
}

namespace {
// a and b aligned to the smaller exponent, combined by op
template <typename Op>
void combine(const mpz_t ac, int ae, const mpz_t bc, int be, Op op, mpz_t out, int &oe) {
  const int e = std::min(ae, be);
  mpz_t x, y;
  mpz_inits(x, y, nullptr);
  pow10(x, ae - e);
  mpz_mul(x, x, ac);
  pow10(y, be - e);
  mpz_mul(y, y, bc);
  op(out, x, y);
  oe = e;
  mpz_clears(x, y, nullptr);
}
} // namespace

OraNumber operator+(const OraNumber &a, const OraNumber &b) {
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  OraNumber r;
  combine(a.c_, a.e_, b.c_, b.e_, [](mpz_t o, const mpz_t x, const mpz_t y) { mpz_add(o, x, y); }, r.c_, r.e_);
  r.normalize();
  return r;
}

OraNumber operator-(const OraNumber &a, const OraNumber &b) { return a + (-b); }

OraNumber operator*(const OraNumber &a, const OraNumber &b) {
  OraNumber r;
  mpz_mul(r.c_, a.c_, b.c_);
  r.e_ = a.e_ + b.e_;
  r.normalize();
  return r;
}

OraNumber OraNumber::divide(const OraNumber &a, const OraNumber &b) {
  OraNumber r;
  if (a.isZero()) return r;
  // enough quotient digits that rounding to Oracle's 40 is exact, plus a
  // sticky digit for a non-zero remainder
  const int k = std::max(0, 44 + b.digits() - a.digits());
  mpz_t num, rem;
  mpz_inits(num, rem, nullptr);
  pow10(num, k);
  mpz_mul(num, num, a.c_);
  mpz_abs(num, num);
  mpz_t den;
  mpz_init(den);
  mpz_abs(den, b.c_);
  mpz_tdiv_qr(r.c_, rem, num, den);
  mpz_mul_ui(r.c_, r.c_, 10);
  if (mpz_sgn(rem) != 0) mpz_add_ui(r.c_, r.c_, 1);
  if (a.sign() * b.sign() < 0) mpz_neg(r.c_, r.c_);
  r.e_ = a.e_ - b.e_ - k - 1;
  mpz_clears(num, rem, den, nullptr);
  r.normalize();
  return r;
}

OraNumber OraNumber::remainder(const OraNumber &a, const OraNumber &b) {
  OraNumber r;
  if (a.isZero()) return r;
  combine(a.c_, a.e_, b.c_, b.e_, [](mpz_t o, const mpz_t x, const mpz_t y) { mpz_tdiv_r(o, x, y); }, r.c_, r.e_);
  r.normalize();
  return r;
}

int OraNumber::compare(const OraNumber &o) const {
  const int sa = sign(), sb = o.sign();
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  const int ma = magnitude(), mb = o.magnitude();
  if (ma != mb) return (ma < mb) == (sa > 0) ? -1 : 1;
  return (*this - o).sign();
}

bool OraNumber::toOracle() {
  if (isZero()) return true;
  // 20 base-100 digits counted from the pair that holds the leading digit
  const int quantum = 2 * floorDiv2(magnitude()) - 38;
  if (e_ < quantum) dropDigits(quantum - e_, false);
  if (isZero()) return true;
  const int m = magnitude();
  if (m > 125) return false;
  if (m < -130) *this = OraNumber();
  return true;
}

OraNumber OraNumber::rounded(int places, bool truncate) const {
  OraNumber r(*this);
  if (r.e_ < -places) r.dropDigits(-places - r.e_, truncate);
  return r;
}

OraNumber OraNumber::floor() const {
  OraNumber t = rounded(0, true);
  if (sign() < 0 && t.compare(*this) != 0) t = t - fromInt(1);
  return t;
}

OraNumber OraNumber::ceil() const {
  OraNumber t = rounded(0, true);
  if (sign() > 0 && t.compare(*this) != 0) t = t + fromInt(1);
  return t;
}

// ---------------------------------------------------------------- SQLite forms

QByteArray exactNumberBlob(const OraNumber &n) {
  QByteArray b(kExactTag, 2);
  b += QByteArray::fromStdString(n.text());
  return b;
}

bool isExactNumberBlob(const void *data, int size) {
  return size > 2 && data && std::memcmp(data, kExactTag, 2) == 0;
}

bool isExactNumber(sqlite3_value *v) {
  return sqlite3_value_type(v) == SQLITE_BLOB && isExactNumberBlob(sqlite3_value_blob(v), sqlite3_value_bytes(v));
}

QString exactNumberText(const void *data, int size) {
  if (!isExactNumberBlob(data, size)) return QString();
  return QString::fromLatin1(static_cast<const char *>(data) + 2, size - 2);
}

NumberRead readNumber(sqlite3_value *v, OraNumber &out) {
  switch (sqlite3_value_type(v)) {
  case SQLITE_NULL: return NumberRead::Null;
  case SQLITE_INTEGER: out = OraNumber::fromInt(sqlite3_value_int64(v)); return NumberRead::Ok;
  case SQLITE_FLOAT: out = OraNumber::fromDouble(sqlite3_value_double(v)); return NumberRead::Ok;
  case SQLITE_BLOB: {
    const void *p = sqlite3_value_blob(v);
    const int n = sqlite3_value_bytes(v);
    if (!isExactNumberBlob(p, n)) return NumberRead::Binary;
    auto r = OraNumber::parse(std::string_view(static_cast<const char *>(p) + 2, size_t(n - 2)));
    if (!r) return NumberRead::NotNumber;
    out = *r;
    return NumberRead::Ok;
  }
  default: {
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    auto r = OraNumber::parse(std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v))));
    if (!r) return NumberRead::NotNumber;
    out = *r;
    return NumberRead::Ok;
  }
  }
}

namespace {
void raise(sqlite3_context *c, int code, const char *text) {
  const QByteArray m = DbError::ora(code, QString::fromLatin1(text)).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}
} // namespace

bool numberArg(sqlite3_context *c, sqlite3_value *v, OraNumber &out) {
  switch (readNumber(v, out)) {
  case NumberRead::Ok: return true;
  case NumberRead::Null: sqlite3_result_null(c); return false;
  case NumberRead::NotNumber: raise(c, 1722, "invalid number"); return false;
  case NumberRead::Binary: raise(c, 932, "inconsistent datatypes: expected NUMBER got BINARY"); return false;
  }
  return false;
}

void resultOraNumber(sqlite3_context *c, OraNumber n) {
  if (!n.toOracle()) { raise(c, 1426, "numeric overflow"); return; }
  qint64 i = 0;
  if (n.toInt64(&i)) { sqlite3_result_int64(c, i); return; }
  double d = 0;
  if (n.toExactDouble(&d)) { sqlite3_result_double(c, d); return; }
  const QByteArray b = exactNumberBlob(n);
  sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QByteArray numberSortKey(const OraNumber &n) {
  QByteArray k;
  const int s = n.sign();
  if (s == 0) return QByteArray(1, char(0x80));
  const std::string t = n.abs().text();
  std::string digits;
  for (char ch : t)
    if (ch >= '0' && ch <= '9' && !(digits.empty() && ch == '0')) digits.push_back(ch);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int m = n.magnitude() + 1000;
  if (s > 0) {
    k.append(char(0xC0));
    k.append(char((m >> 8) & 0xFF));
    k.append(char(m & 0xFF));
    k.append(digits.data(), int(digits.size()));
  } else {
    const int im = 0xFFFF - m;
    k.append(char(0x40));
    k.append(char((im >> 8) & 0xFF));
    k.append(char(im & 0xFF));
    for (char ch : digits) k.append(char('9' - ch + '0'));
    k.append(char(0xFF)); // a shorter negative is the larger one
  }
  return k;
}

// ---------------------------------------------------------------- SQL functions

namespace {

using Args = sqlite3_value **;

bool bothInts(Args a, qint64 &x, qint64 &y) {
  if (sqlite3_value_type(a[0]) != SQLITE_INTEGER || sqlite3_value_type(a[1]) != SQLITE_INTEGER) return false;
  x = sqlite3_value_int64(a[0]);
  y = sqlite3_value_int64(a[1]);
  return true;
}

// Both arguments INTEGER (exact in a double) or REAL.
bool plainDoubles(Args a, double &x, double &y) {
  for (int i = 0; i < 2; ++i) {
    const int t = sqlite3_value_type(a[i]);
    if (t == SQLITE_FLOAT) (i ? y : x) = sqlite3_value_double(a[i]);
    else if (t == SQLITE_INTEGER && std::llabs(sqlite3_value_int64(a[i])) < (qint64(1) << 53)) (i ? y : x) = double(sqlite3_value_int64(a[i]));
    else return false;
  }
  return true;
}

bool quick(sqlite3_context *c, char op, Args a) {
  double x, y, r;
  if (!plainDoubles(a, x, y) || !quickDecimal(op, x, y, &r)) return false;
  if (r == std::floor(r) && std::fabs(r) < 9.0e15) sqlite3_result_int64(c, qint64(r));
  else sqlite3_result_double(c, r);
  return true;
}

bool twoArgs(sqlite3_context *c, Args a, OraNumber &x, OraNumber &y) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
    sqlite3_result_null(c);
    return false;
  }
  return numberArg(c, a[0], x) && numberArg(c, a[1], y);
}

void fnAdd(sqlite3_context *c, int, Args a) {
  qint64 x, y, r;
  if (bothInts(a, x, y) && !__builtin_add_overflow(x, y, &r)) { sqlite3_result_int64(c, r); return; }
  if (quick(c, '+', a)) return;
  OraNumber p, q;
  if (twoArgs(c, a, p, q)) resultOraNumber(c, p + q);
}

void fnSub(sqlite3_context *c, int, Args a) {
  qint64 x, y, r;
  if (bothInts(a, x, y) && !__builtin_sub_overflow(x, y, &r)) { sqlite3_result_int64(c, r); return; }
  if (quick(c, '-', a)) return;
  OraNumber p, q;
  if (twoArgs(c, a, p, q)) resultOraNumber(c, p - q);
}

void fnMul(sqlite3_context *c, int, Args a) {
  qint64 x, y, r;
  if (bothInts(a, x, y) && !__builtin_mul_overflow(x, y, &r)) { sqlite3_result_int64(c, r); return; }
  if (quick(c, '*', a)) return;
  OraNumber p, q;
  if (twoArgs(c, a, p, q)) resultOraNumber(c, p * q);
}

void fnNeg(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if (t == SQLITE_INTEGER && sqlite3_value_int64(a[0]) != std::numeric_limits<qint64>::min()) {
    sqlite3_result_int64(c, -sqlite3_value_int64(a[0]));
    return;
  }
  if (t == SQLITE_FLOAT) { sqlite3_result_double(c, -sqlite3_value_double(a[0])); return; }
  OraNumber p;
  if (numberArg(c, a[0], p)) resultOraNumber(c, -p);
}

void fnDivide(sqlite3_context *c, int, Args a) {
  qint64 x, y;
  if (bothInts(a, x, y) && y != 0 && y != -1 && x % y == 0) { sqlite3_result_int64(c, x / y); return; }
  if (quick(c, '/', a)) return;
  OraNumber p, q;
  if (!twoArgs(c, a, p, q)) return;
  if (q.isZero()) { raise(c, 1476, "divisor is equal to zero"); return; }
  resultOraNumber(c, OraNumber::divide(p, q));
}

// -1, 0, 1; NULL when either side is NULL
void fnCompare(sqlite3_context *c, int, Args a) {
  const int ta = sqlite3_value_type(a[0]), tb = sqlite3_value_type(a[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT)) {
    // SQLite compares INTEGER and REAL exactly
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
      const qint64 x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
      sqlite3_result_int(c, x < y ? -1 : x > y ? 1 : 0);
      return;
    }
    if (ta == SQLITE_FLOAT && tb == SQLITE_FLOAT) {
      const double x = sqlite3_value_double(a[0]), y = sqlite3_value_double(a[1]);
      sqlite3_result_int(c, x < y ? -1 : x > y ? 1 : 0);
      return;
    }
  }
  OraNumber p, q;
  if (twoArgs(c, a, p, q)) sqlite3_result_int(c, p.compare(q));
}

// Any form of a number as its nearest double; other values pass.
void fnToReal(sqlite3_context *c, int, Args a) {
  if (!isExactNumber(a[0])) { sqlite3_result_value(c, a[0]); return; }
  OraNumber p;
  if (numberArg(c, a[0], p)) sqlite3_result_double(c, p.toDouble());
}

void fnSortKey(sqlite3_context *c, int, Args a) {
  OraNumber p;
  if (!numberArg(c, a[0], p)) return;
  const QByteArray k = numberSortKey(p);
  sqlite3_result_blob(c, k.constData(), int(k.size()), SQLITE_TRANSIENT);
}

// SUM / AVG: whole numbers add in 64 bits until they would overflow, the
// rest exactly; usable as window functions (the inverse subtracts).
struct SumState {
  bool init = false;
  qint64 count = 0;
  qint64 isum = 0;
  OraNumber *exact = nullptr; // holds the sum once it leaves int64
};

SumState *sumState(sqlite3_context *c, bool create) {
  auto *s = static_cast<SumState *>(sqlite3_aggregate_context(c, create ? int(sizeof(SumState)) : 0));
  if (s && !s->init) { new (s) SumState(); s->init = true; }
  return s;
}

void sumAdd(sqlite3_context *c, sqlite3_value *v, int dir) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  SumState *s = sumState(c, true);
  if (!s) { sqlite3_result_error_nomem(c); return; }
  s->count += dir;
  qint64 r;
  if (!s->exact && sqlite3_value_type(v) == SQLITE_INTEGER) {
    const qint64 x = sqlite3_value_int64(v);
    if (!(dir > 0 ? __builtin_add_overflow(s->isum, x, &r) : __builtin_sub_overflow(s->isum, x, &r))) { s->isum = r; return; }
  }
  OraNumber p;
  if (!numberArg(c, v, p)) return;
  if (!s->exact) s->exact = new OraNumber(OraNumber::fromInt(s->isum));
  *s->exact = dir > 0 ? *s->exact + p : *s->exact - p;
}

void sumStep(sqlite3_context *c, int, Args a) { sumAdd(c, a[0], 1); }
void sumInverse(sqlite3_context *c, int, Args a) { sumAdd(c, a[0], -1); }

void sumResult(sqlite3_context *c, bool avg) {
  SumState *s = sumState(c, false);
  if (!s || s->count == 0) { sqlite3_result_null(c); return; }
  const OraNumber total = s->exact ? *s->exact : OraNumber::fromInt(s->isum);
  if (!avg) { resultOraNumber(c, total); return; }
  resultOraNumber(c, OraNumber::divide(total, OraNumber::fromInt(s->count)));
}

void sumValue(sqlite3_context *c) { sumResult(c, false); }
void avgValue(sqlite3_context *c) { sumResult(c, true); }
void sumFinal(sqlite3_context *c) {
  sumResult(c, false);
  if (SumState *s = sumState(c, false)) delete s->exact;
}
void avgFinal(sqlite3_context *c) {
  sumResult(c, true);
  if (SumState *s = sumState(c, false)) delete s->exact;
}

// MIN / MAX over values of every form; as window functions the frame's
// values are kept ordered by their sort keys so that leaving rows can go
struct ExtremeState {
  bool init = false;
  std::multimap<QByteArray, OraNumber> *vals = nullptr;
};

ExtremeState *extremeState(sqlite3_context *c, bool create) {
  auto *s = static_cast<ExtremeState *>(sqlite3_aggregate_context(c, create ? int(sizeof(ExtremeState)) : 0));
  if (s && !s->init) {
    new (s) ExtremeState();
    s->init = true;
    s->vals = new std::multimap<QByteArray, OraNumber>();
  }
  return s;
}

void extremeStep(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) return;
  ExtremeState *s = extremeState(c, true);
  if (!s) { sqlite3_result_error_nomem(c); return; }
  OraNumber p;
  if (!numberArg(c, a[0], p)) return;
  s->vals->emplace(numberSortKey(p), p);
}

void extremeInverse(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) return;
  ExtremeState *s = extremeState(c, false);
  OraNumber p;
  if (!s || readNumber(a[0], p) != NumberRead::Ok) return;
  auto it = s->vals->find(numberSortKey(p));
  if (it != s->vals->end()) s->vals->erase(it);
}

template <bool Max>
void extremeValue(sqlite3_context *c) {
  ExtremeState *s = extremeState(c, false);
  if (!s || s->vals->empty()) { sqlite3_result_null(c); return; }
  resultOraNumber(c, Max ? s->vals->rbegin()->second : s->vals->begin()->second);
}

template <bool Max>
void extremeFinal(sqlite3_context *c) {
  extremeValue<Max>(c);
  if (ExtremeState *s = extremeState(c, false)) delete s->vals;
}

} // namespace

void registerNumberFunctions(sqlite3 *db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  struct Fn {
    const char *name;
    int nArg;
    void (*f)(sqlite3_context *, int, sqlite3_value **);
  };
  static const Fn fns[] = {
      {"ORA_ADD", 2, fnAdd},   {"ORA_SUB", 2, fnSub},      {"ORA_MUL", 2, fnMul},     {"ORA_NEG", 1, fnNeg},
      {"ORA_DIV", 2, fnDivide}, {"ORA_NCMP", 2, fnCompare}, {"ORA_NKEY", 1, fnSortKey}, {"ORA_NREAL", 1, fnToReal},
  };
  for (const Fn &f : fns) sqlite3_create_function_v2(db, f.name, f.nArg, flags, nullptr, f.f, nullptr, nullptr, nullptr);
  sqlite3_create_window_function(db, "ORA_NSUM", 1, flags, nullptr, sumStep, sumFinal, sumValue, sumInverse, nullptr);
  sqlite3_create_window_function(db, "ORA_NAVG", 1, flags, nullptr, sumStep, avgFinal, avgValue, sumInverse, nullptr);
  sqlite3_create_window_function(db, "ORA_NMIN", 1, flags, nullptr, extremeStep, extremeFinal<false>, extremeValue<false>, extremeInverse, nullptr);
  sqlite3_create_window_function(db, "ORA_NMAX", 1, flags, nullptr, extremeStep, extremeFinal<true>, extremeValue<true>, extremeInverse, nullptr);
}

} // namespace quarn::embedded

// ---------------------------------------------------------------- fast path

namespace quarn::embedded {

namespace {

using i128 = __int128;

constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
                             1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                             100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                             1000000000000000000LL};
constexpr double kPow10d[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// v as m / 10^k with at most 15 significant digits and 0 <= k <= 18
bool decimalParts(double v, qint64 &m, int &k) {
  if (v == 0) { m = 0; k = 0; return true; }
  if (v == std::floor(v) && std::fabs(v) < 1e15) { m = qint64(v); k = 0; return true; }
  // few decimals: one exact scaling finds them without formatting
  if (std::fabs(v) >= 1e-4 && std::fabs(v) < 1e12) {
    for (int s = 1; s <= 6; ++s) {
      const double x = v * kPow10d[s];
      if (x == std::floor(x)) {
        if (std::fabs(x) >= 1e15) break;
        m = qint64(x);
        k = s;
        return true;
      }
    }
  }
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (r.ec != std::errc()) return false;
  qint64 d = 0;
  int nd = 0;
  const char *p = buf;
  const bool neg = *p == '-';
  if (neg) ++p;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p == '.') continue;
    d = d * 10 + (*p - '0');
    ++nd;
  }
  if (nd > 15 || p >= r.ptr) return false;
  int exp = 0;
  const char *q = p + 1;
  const bool eneg = q < r.ptr && *q == '-';
  if (q < r.ptr && (*q == '-' || *q == '+')) ++q;
  for (; q < r.ptr; ++q) exp = exp * 10 + (*q - '0');
  const int e = (eneg ? -exp : exp) - (nd - 1); // value = d * 10^e
  if (e >= 0) {
    if (e > 3) return false; // large whole numbers: leave them to the exact path
    d *= kPow10[e];
    k = 0;
  } else {
    if (-e > 18) return false;
    k = -e;
  }
  m = neg ? -d : d;
  return true;
}

// m / 10^k as a double when it has at most 15 digits
bool fromParts64(qint64 m, int k, double *out) {
  while (k > 0 && m % 10 == 0) { m /= 10; --k; }
  if (m >= kPow10[15] || m <= -kPow10[15] || k > 22) return false;
  *out = k == 0 ? double(m) : double(m) / kPow10d[k];
  return true;
}

bool fromParts(i128 m, int k, double *out) {
  if (m > i128(kPow10[18]) || m < -i128(kPow10[18])) {
    while (k > 0 && m % 10 == 0) { m /= 10; --k; }
    if (m > i128(kPow10[18]) || m < -i128(kPow10[18])) return false;
  }
  return fromParts64(qint64(m), k, out);
}

} // namespace

bool quickDecimal(char op, double a, double b, double *out) {
  qint64 ma, mb;
  int ka, kb;
  if (!decimalParts(a, ma, ka) || !decimalParts(b, mb, kb)) return false;
  const bool whole = ka == 0 && kb == 0;
  switch (op) {
  case '+':
  case '-':
  case '%': {
    if (whole && op == '%') {
      if (mb == 0) { *out = a; return true; }
      return fromParts64(ma % mb, 0, out);
    }
    const int k = std::max(ka, kb);
    qint64 x64, y64, r64;
    if (!__builtin_mul_overflow(ma, kPow10[k - ka], &x64) && !__builtin_mul_overflow(mb, kPow10[k - kb], &y64)) {
      if (op == '%') {
        if (y64 == 0) { *out = a; return true; }
        return fromParts64(x64 % y64, k, out);
      }
      if (!(op == '+' ? __builtin_add_overflow(x64, y64, &r64) : __builtin_sub_overflow(x64, y64, &r64))) return fromParts64(r64, k, out);
    }
    const i128 x = i128(ma) * kPow10[k - ka], y = i128(mb) * kPow10[k - kb];
    if (op == '%') {
      if (y == 0) { *out = a; return true; }
      return fromParts(x % y, k, out);
    }
    return fromParts(op == '+' ? x + y : x - y, k, out);
  }
  case '*': {
    qint64 r64;
    if (!__builtin_mul_overflow(ma, mb, &r64)) return fromParts64(r64, ka + kb, out);
    return fromParts(i128(ma) * mb, ka + kb, out);
  }
  case '/': {
    if (mb == 0) return false;
    if (whole) {
      // a terminating quotient of whole numbers: check a double's guess exactly
      const double g = double(ma) / double(mb);
      qint64 gm;
      int gk;
      if (decimalParts(g, gm, gk) && gk <= 6 && i128(gm) * mb == i128(ma) * kPow10[gk]) return fromParts64(gm, gk, out);
    }
    // (ma / 10^ka) / (mb / 10^kb) = (ma * 10^kb) / (mb * 10^ka), by long division
    i128 num = i128(ma) * kPow10[kb], den = i128(mb) * kPow10[ka];
    if (den < 0) { den = -den; num = -num; }
    const bool neg = num < 0;
    if (neg) num = -num;
    i128 q = num / den, r = num % den;
    int k = 0;
    while (r != 0) {
      if (q >= i128(kPow10[15]) || k >= 18) return false;
      r *= 10;
      q = q * 10 + r / den;
      r %= den;
      ++k;
    }
    return fromParts(neg ? -q : q, k, out);
  }
  default: return false;
  }
}

} // namespace quarn::embedded
