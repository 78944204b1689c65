/*
 * Turns decimal text into display text and keeps exact column sums. parseDecimal splits sign,
 * digits and any exponent into integer and fraction digit strings; formatDecimal rounds on those
 * strings and groups thousands, and formatDouble feeds it. DecimalSum holds a 128-bit mantissa
 * with a decimal scale, raising the scale as finer values arrive, and moves to a long double total
 * once a double comes in or an exact step would overflow; after that every add goes to the long
 * double.
 */
#include "grid/core/NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace quarn {

namespace {

struct Decimal {
  bool neg = false;
  QString intPart;   // digits, no leading zeros except "0"
  QString fracPart;  // digits
  bool ok = false;
};

// Fails (ok false) on empty text, a bad exponent, any non-digit besides one dot, or no digits at
// all. The exponent moves the point: "1.5E+3" gives intPart "1500"; "12.5E-3" pads ip to "012" and
// gives "0" and "0125".
Decimal parseDecimal(QStringView t) {
  Decimal d;
  t = t.trimmed();
  if (t.isEmpty())
    return d;
  qsizetype i = 0;
  if (t[0] == u'-' || t[0] == u'+') {
    d.neg = t[0] == u'-';
    ++i;
  }
  const qsizetype e = t.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
  QStringView mant = e < 0 ? t.mid(i) : t.mid(i, e - i);
  int exp = 0;
  if (e >= 0) {
    bool ok = false;
    exp = t.mid(e + 1).toInt(&ok);
    if (!ok)
      return d;
  }
  const qsizetype dot = mant.indexOf(QLatin1Char('.'));
  QString ip = (dot < 0 ? mant : mant.left(dot)).toString();
  QString fp = dot < 0 ? QString() : mant.mid(dot + 1).toString();
  for (QChar c : ip)
    if (!c.isDigit())
      return d;
  for (QChar c : fp)
    if (!c.isDigit())
      return d;
  if (ip.isEmpty() && fp.isEmpty())
    return d;
  if (exp > 0) {
    const QString moved = fp.left(exp);
    ip += moved + QString(qMax(0, exp - int(fp.size())), QLatin1Char('0'));
    fp = fp.mid(exp);
  } else if (exp < 0) {
    const int n = -exp;
    if (ip.size() < n)
      ip = QString(n - ip.size(), QLatin1Char('0')) + ip;
    fp = ip.right(n) + fp;
    ip.chop(n);
  }
  // Strips leading zeros but always keeps the last integer digit.
  qsizetype lead = 0;
  while (lead < ip.size() - 1 && ip.at(lead) == QLatin1Char('0'))
    ++lead;
  ip = ip.mid(lead);
  if (ip.isEmpty())
    ip = QStringLiteral("0");
  d.intPart = ip;
  d.fracPart = fp;
  d.ok = true;
  return d;
}

// Adds one unit to the last digit of s (decimal digits), growing it when needed.
void incrementDigits(QString &s) {
  qsizetype i = s.size() - 1;
  while (i >= 0) {
    if (s[i] == QLatin1Char('9')) {
      s[i] = QLatin1Char('0');
      --i;
    } else {
      s[i] = QChar(s[i].unicode() + 1);
      return;
    }
  }
  s.prepend(QLatin1Char('1'));
}

// A comma goes before each position whose remaining digit count is a multiple of three: "1234567"
// gives "1,234,567".
QString group(const QString &digits) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  const qsizetype len = digits.size();
  for (qsizetype i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0)
      out += QLatin1Char(',');
    out += digits.at(i);
  }
  return out;
}

QString int128ToString(__int128 v) {
  if (v == 0)
    return QStringLiteral("0");
  const bool neg = v < 0;
  // Negating v+1 before adding one back keeps the most negative value from overflowing; 48 bytes
  // hold all 39 digits plus the sign.
  unsigned __int128 u = neg ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
  char buf[48];
  int p = 47;
  buf[p] = 0;
  while (u > 0) {
    buf[--p] = char('0' + int(u % 10));
    u /= 10;
  }
  if (neg)
    buf[--p] = '-';
  return QString::fromLatin1(buf + p);
}

} // namespace

namespace NumberFormat {

QString formatDecimal(QStringView text, int maxDecimals, bool grouping) {
  Decimal d = parseDecimal(text);
  if (!d.ok)
    return text.toString();
  QString ip = d.intPart;
  QString fp = d.fracPart;
  // Rounds half away from zero on the digit strings: "9.996" with two decimals sees '6',
  // increments "999" to "1000", splits it back into "10" and "00", and the trailing zeros then go,
  // giving "10".
  if (fp.size() > maxDecimals) {
    const bool up = fp.at(maxDecimals).unicode() >= '5';
    fp.truncate(maxDecimals);
    if (up) {
      QString all = ip + fp;
      incrementDigits(all);
      ip = all.left(all.size() - fp.size());
      fp = all.right(fp.size());
    }
  }
  while (!fp.isEmpty() && fp.endsWith(QLatin1Char('0')))
    fp.chop(1);
  // A value that rounds to zero loses its minus sign.
  const bool zero = ip == u"0" && fp.isEmpty();
  QString out = (d.neg && !zero) ? QStringLiteral("-") : QString();
  out += grouping ? group(ip) : ip;
  if (!fp.isEmpty())
    out += QLatin1Char('.') + fp;
  return out;
}

QString formatDouble(double v, int maxDecimals, bool grouping) {
  if (!std::isfinite(v))
    return QString::number(v);
  // Asks for three more digits than shown (at most 17) so formatDecimal does the final rounding on
  // the text.
  return formatDecimal(QString::number(v, 'f', qMin(maxDecimals + 3, 17)), maxDecimals, grouping);
}

QString formatInteger(qint64 v, bool grouping) {
  const QString s = QString::number(v);
  if (!grouping)
    return s;
  // The sign is removed before grouping so no comma lands next to it.
  return v < 0 ? QLatin1Char('-') + group(s.mid(1)) : group(s);
}

bool isIntegerField(DataType t, int precision, int scale) {
  return t == DataType::Number && scale == 0 && precision > 0;
}

} // namespace NumberFormat

// Freezes mant_ divided by ten scale_ times into approx_ once; later adds go only to approx_.
void DecimalSum::toInexact() {
  if (inexact_)
    return;
  inexact_ = true;
  long double m = (long double)mant_;
  for (int i = 0; i < scale_; ++i)
    m /= 10;
  approx_ = m;
}

void DecimalSum::rescale(int newScale) {
  while (scale_ < newScale && !inexact_) {
    __int128 r;
    if (__builtin_mul_overflow(mant_, (__int128)10, &r)) {
      toInexact();
      return;
    }
    mant_ = r;
    ++scale_;
  }
}

void DecimalSum::addInteger(qint64 v) {
  ++count_;
  if (inexact_) {
    approx_ += v;
    return;
  }
  // Scales v to the current scale; toInexact runs before v is added, so approx_ gets v exactly
  // once.
  __int128 m = v;
  for (int i = 0; i < scale_; ++i) {
    if (__builtin_mul_overflow(m, (__int128)10, &m)) {
      toInexact();
      approx_ += v;
      return;
    }
  }
  __int128 sum;
  if (__builtin_add_overflow(mant_, m, &sum)) {
    toInexact();
    approx_ += v;
  } else {
    mant_ = sum;
  }
}

void DecimalSum::addDouble(double v) {
  ++count_;
  toInexact();
  approx_ += v;
}

void DecimalSum::addDecimal(const char *p, int len) {
  // Fast path for plain "[-]digits[.digits]" of moderate length.
  bool neg = false;
  int i = 0;
  if (len > 0 && (p[0] == '-' || p[0] == '+')) {
    neg = p[0] == '-';
    ++i;
  }
  __int128 m = 0;
  int scale = 0;
  // The fast path takes up to 36 characters after the sign, which fits a 128-bit mantissa; 18
  // characters or fewer accumulate in 64 bits.
  bool dot = false, simple = len - i > 0 && len - i <= 36;
  if (simple && len - i <= 18) {
    // Up to 18 digits fit a 64-bit integer: no 128-bit step per digit.
    quint64 u = 0;
    for (int k = i; simple && k < len; ++k) {
      const char c = p[k];
      if (c >= '0' && c <= '9') {
        u = u * 10 + quint64(c - '0');
        scale += dot;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        simple = false;
      }
    }
    m = __int128(u);
  } else {
    for (int k = i; simple && k < len; ++k) {
      const char c = p[k];
      if (c >= '0' && c <= '9') {
        m = m * 10 + (c - '0');
        if (dot)
          ++scale;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        simple = false;
      }
    }
  }
  // Empty, sign-only or exponent texts take the parsing overload, which neither adds nor counts
  // text it cannot parse.
  if (!simple) {
    addDecimal(QString::fromLatin1(p, len));
    return;
  }
  ++count_;
  if (neg)
    m = -m;
  if (inexact_) {
    long double x = (long double)m;
    for (int k = 0; k < scale; ++k)
      x /= 10;
    approx_ += x;
    return;
  }
  // Example: after addInteger(7), "12.50" arrives with scale 2, so mant_ becomes 700 at scale 2
  // and the sum 1950, shown as "19.5".
  if (scale > scale_)
    rescale(scale);
  int mScale = scale;
  static constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                      1000000000, 10000000000, 100000000000, 1000000000000,
                                      10000000000000, 100000000000000, 1000000000000000,
                                      10000000000000000, 100000000000000000, 1000000000000000000};
  // A coarser value is scaled up in one multiply when the gap is at most 18 digits; otherwise, or
  // on overflow there, the loop below goes one digit at a time.
  if (!inexact_ && mScale < scale_ && scale_ - mScale <= 18) {
    __int128 r;
    if (!__builtin_mul_overflow(m, (__int128)kPow10[scale_ - mScale], &r)) {
      m = r;
      mScale = scale_;
    }
  }
  while (!inexact_ && mScale < scale_) {
    __int128 r;
    if (__builtin_mul_overflow(m, (__int128)10, &r)) {
      toInexact();
      break;
    }
    m = r;
    ++mScale;
  }
  if (!inexact_) {
    __int128 sum;
    if (!__builtin_add_overflow(mant_, m, &sum)) {
      mant_ = sum;
      return;
    }
    toInexact();
  }
  // Reached when the total is already inexact or this add overflowed; the value joins approx_ at
  // its own scale.
  long double x = (long double)m;
  for (int k = 0; k < mScale; ++k)
    x /= 10;
  approx_ += x;
}

void DecimalSum::addDecimal(QStringView text) {
  const Decimal d = parseDecimal(text);
  if (!d.ok)
    return;
  const QString plain = (d.neg ? QStringLiteral("-") : QString()) + d.intPart +
                        (d.fracPart.isEmpty() ? QString() : QLatin1Char('.') + d.fracPart);
  // The normalized text always passes the fast path's check, so this never loops back here; longer
  // texts are counted and added as a double, leaving the sum inexact.
  if (plain.size() <= 36) {
    const QByteArray a = plain.toLatin1();
    addDecimal(a.constData(), int(a.size()));
    return;
  }
  ++count_;
  toInexact();
  approx_ += plain.toDouble();
}

void DecimalSum::addValue(const Value &v) {
  switch (v.kind()) {
  case Value::Kind::Integer: addInteger(v.toInt()); break;
  case Value::Kind::Double: addDouble(v.toDouble()); break;
  case Value::Kind::Number:
  case Value::Kind::Text: addDecimal(v.toString()); break;
  default: break;
  }
}

QString DecimalSum::toString() const {
  if (inexact_)
    return NumberFormat::formatDouble(double(approx_), 10, false);
  QString s = int128ToString(mant_);
  if (scale_ == 0)
    return s;
  const bool neg = s.startsWith(QLatin1Char('-'));
  if (neg)
    s.remove(0, 1);
  // Pads so at least one integer digit remains: mantissa -5 at scale 2 becomes "005", then "0.05",
  // then "-0.05".
  if (s.size() <= scale_)
    s = QString(scale_ - s.size() + 1, QLatin1Char('0')) + s;
  QString out = s.left(s.size() - scale_) + QLatin1Char('.') + s.right(scale_);
  while (out.endsWith(QLatin1Char('0')))
    out.chop(1);
  if (out.endsWith(QLatin1Char('.')))
    out.chop(1);
  if (neg && out != u"0")
    out.prepend(QLatin1Char('-'));
  return out;
}

double DecimalSum::toDouble() const {
  if (inexact_)
    return double(approx_);
  return toString().toDouble();
}

} // namespace quarn
