#pragma once
// Oracle NUMBER arithmetic, exact to Oracle's precision (20 base-100 digits,
// that is 38 to 40 significant decimal digits, exponent -130 .. 125).
//
// In SQLite a NUMBER value is held in the cheapest form that keeps it exact:
// a whole number within 64 bits as INTEGER; a value of at most 15 significant
// digits as REAL (a REAL stands for the decimal of at most 15 digits it
// reads back as); anything else as an "exact number" BLOB: the two bytes
// 0x00 'N' followed by the value's decimal text. Every value has exactly one
// form, so SQLite's own equality (keys, GROUP BY, DISTINCT, IN) stays right;
// ordering between forms goes through ORA_NCMP / ORA_NKEY, which the
// translator puts where a value of the third form can occur.

#include <QByteArray>
#include <QString>
#include <gmp.h>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_context;
struct sqlite3_value;
struct sqlite3;

namespace quarn::embedded {

class OraNumber {
public:
  OraNumber();
  ~OraNumber();
  OraNumber(const OraNumber &o);
  OraNumber &operator=(const OraNumber &o);

  // Oracle number text: blanks around, sign, digits, one point, exponent.
  static std::optional<OraNumber> parse(std::string_view s);
  static std::optional<OraNumber> parse(const QString &s);
  static OraNumber fromInt(qint64 v);
  // The decimal a REAL stands for: its shortest text when that has at most
  // 15 significant digits, else the value rounded to 15 digits.
  static OraNumber fromDouble(double v);

  int sign() const { return mpz_sgn(c_); }
  bool isZero() const { return sign() == 0; }
  bool isInteger() const { return e_ >= 0; }
  int digits() const;        // significant digits
  int magnitude() const;     // exponent of the leading digit: 123.4 -> 2, 0.05 -> -2

  bool toInt64(qint64 *out) const;
  // A double that stands for exactly this value (see fromDouble).
  bool toExactDouble(double *out) const;
  double toDouble() const;

  std::string text() const;  // access-layer text: "0.5", "-12.25", "100"
  QString qtext() const { return QString::fromStdString(text()); }
  QString oraText() const;   // TO_CHAR(n) form: ".5", "1.0E+126"-style beyond 40 characters

  OraNumber operator-() const;
  friend OraNumber operator+(const OraNumber &a, const OraNumber &b);
  friend OraNumber operator-(const OraNumber &a, const OraNumber &b);
  friend OraNumber operator*(const OraNumber &a, const OraNumber &b);
  // Quotient to more digits than Oracle keeps; divisor must not be zero.
  static OraNumber divide(const OraNumber &a, const OraNumber &b);
  // MOD: a - b * TRUNC(a / b), exact; b must not be zero.
  static OraNumber remainder(const OraNumber &a, const OraNumber &b);
  int compare(const OraNumber &o) const;

  // Rounded to Oracle's precision; false on overflow (ORA-01426).
  bool toOracle();
  // ROUND / TRUNC to `places` decimal places (negative: left of the point).
  OraNumber rounded(int places, bool truncate = false) const;
  OraNumber floor() const;
  OraNumber ceil() const;
  OraNumber abs() const { return sign() < 0 ? -*this : *this; }

private:
  void normalize();
  void dropDigits(int n, bool truncate);
  mpz_t c_; // coefficient, no trailing zeros (zero: 0 with e_ = 0)
  int e_ = 0;
};

// Fast path for the common case: both operands doubles that stand for
// decimals of at most 15 digits (whole numbers below 2^53 included), op one
// of + - * / % (% is MOD). True with the exact result in out when that, too,
// has at most 15 digits; false when the caller must use OraNumber (longer
// results, non-terminating quotients, a zero divisor).
bool quickDecimal(char op, double a, double b, double *out);

// ---------------------------------------------------------------- SQLite forms

// The BLOB form of a value that neither INTEGER nor REAL holds exactly.
QByteArray exactNumberBlob(const OraNumber &n);
bool isExactNumberBlob(const void *data, int size);
bool isExactNumber(sqlite3_value *v);
// Decimal text of an exact number BLOB; empty when it is not one.
QString exactNumberText(const void *data, int size);

enum class NumberRead { Ok, Null, NotNumber, Binary };
// A value as a number: INTEGER, REAL, exact BLOB, or text read as Oracle's
// implicit conversion does.
NumberRead readNumber(sqlite3_value *v, OraNumber &out);
// Sets the result to the value in its canonical form, rounded to Oracle's
// precision; numeric overflow is an ORA-01426 error.
void resultOraNumber(sqlite3_context *c, OraNumber n);
// Raises an Oracle error for a readNumber failure; false when it raised.
bool numberArg(sqlite3_context *c, sqlite3_value *v, OraNumber &out);

// Order-preserving key of a number (memcmp order is numeric order).
QByteArray numberSortKey(const OraNumber &n);

// Registers ORA_ADD, ORA_SUB, ORA_MUL, ORA_NEG, ORA_NDIV, ORA_NCMP, ORA_NKEY,
// ORA_NREAL, ORA_NSUM, ORA_NAVG, ORA_NMIN, ORA_NMAX on a connection.
void registerNumberFunctions(sqlite3 *db);

} // namespace quarn::embedded
