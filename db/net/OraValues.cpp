#include "OraValues.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace quarn::net {

namespace {

[[noreturn]] void bad(const char *what) { throw ProtocolError(QString::fromLatin1(what)); }

[[noreturn]] void invalidNumber() { throw DbException(1722, QStringLiteral("invalid number")); }

quint32 be32(const uchar *p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
void putBe32(char *p, quint32 v) {
  p[0] = char(v >> 24); p[1] = char(v >> 16); p[2] = char(v >> 8); p[3] = char(v);
}

} // namespace

// ---------------------------------------------------------------- NUMBER

int encodeNumberInto(const char *s, qsizetype n, char *out) {
  qsizetype i = 0;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Significant digits, without leading zeros. Rounding to 40 digits looks
  // at the 41st at most (42nd counting the zero that aligns the point to a
  // digit pair), so later ones only move the point. buf[0] is room for that
  // aligning zero.
  constexpr int kKept = 42;
  char buf[kKept + 2];
  char *d = buf + 1;
  int nd = 0;
  qint64 intDigits = 0, lead = 0;
  bool seenPoint = false, anyDigit = false, significant = false;
  for (; i < n; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (!seenPoint) ++intDigits;
      if (!significant && c == '0') {
        ++lead;
        continue;
      }
      significant = true;
      if (nd < kKept) d[nd++] = c;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return NumberInvalid;
  qint64 exp = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      expNeg = s[i] == '-';
      ++i;
    }
    bool expDigit = false;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
      expDigit = true;
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    }
    if (!expDigit) return NumberInvalid;
    if (expNeg) exp = -exp;
  }
  if (i != n) return NumberInvalid;
  while (nd > 0 && d[nd - 1] == '0') --nd;
  // value = 0.d x 10^point
  qint64 point = intDigits - lead + exp;
  for (;;) {
    if (nd == 0) {
      out[0] = char(0x80);
      return 1;
    }
    if (point % 2 != 0) { // align to base-100 pairs
      *--d = '0';
      ++nd;
      ++point;
    }
    if (nd <= 40) break;
    // more than 40 digits: round half away from zero
    const bool up = d[40] >= '5';
    nd = 40;
    if (up) {
      int k = 39;
      while (k >= 0 && d[k] == '9') d[k--] = '0';
      if (k < 0) { // all nines: a one in front of zeros
        d[0] = '1';
        nd = 1;
        point += 1;
      } else {
        d[k] = char(d[k] + 1);
      }
    }
    int zeros = 0;
    while (zeros < nd && d[zeros] == '0') ++zeros;
    point -= zeros;
    nd -= zeros;
    std::memmove(buf + 1, d + zeros, size_t(nd));
    d = buf + 1;
    while (nd > 0 && d[nd - 1] == '0') --nd;
  }
  if (nd % 2) d[nd++] = '0';
  const qint64 exp100 = point / 2;
  if (exp100 > 63) return NumberOverflow;
  if (exp100 < -64) { // below 1E-130: zero
    out[0] = char(0x80);
    return 1;
  }
  const int pairs = nd / 2;
  const quint8 expByte = quint8(0xC0 + exp100);
  int o = 0;
  out[o++] = char(negative ? quint8(~expByte) : expByte);
  for (int k = 0; k < pairs; ++k) {
    const int v = (d[2 * k] - '0') * 10 + (d[2 * k + 1] - '0');
    out[o++] = char(negative ? 101 - v : v + 1);
  }
  if (negative && pairs < 20) out[o++] = char(102);
  return o;
}

int encodeNumberInto(qint64 v, char *out) {
  if (v == 0) {
    out[0] = char(0x80);
    return 1;
  }
  const bool negative = v < 0;
  quint64 m = negative ? quint64(0) - quint64(v) : quint64(v);
  // base-100 digits, least significant first
  int pairs[10];
  int n = 0;
  while (m > 0) {
    pairs[n++] = int(m % 100);
    m /= 100;
  }
  int low = 0;
  while (pairs[low] == 0) ++low; // trailing zero pairs are implied by the exponent
  const quint8 expByte = quint8(0xC0 + n);
  int o = 0;
  out[o++] = char(negative ? quint8(~expByte) : expByte);
  for (int i = n - 1; i >= low; --i) out[o++] = char(negative ? 101 - pairs[i] : pairs[i] + 1);
  if (negative) out[o++] = char(102);
  return o;
}

QByteArray encodeNumber(const char *ascii, qsizetype n) {
  char b[kMaxNumberBytes];
  const int len = encodeNumberInto(ascii, n, b);
  if (len == NumberInvalid) invalidNumber();
  if (len == NumberOverflow) throw DbException(1426, QStringLiteral("numeric overflow"));
  return QByteArray(b, len);
}

QByteArray encodeNumber(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7F) invalidNumber();
  const QByteArray a = text.toLatin1();
  return encodeNumber(a.constData(), a.size());
}

QByteArray encodeNumber(qint64 v) {
  char b[kMaxNumberBytes];
  return QByteArray(b, encodeNumberInto(v, b));
}

bool isValidNumberText(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7F) return false;
  const QByteArray a = text.toLatin1();
  char b[kMaxNumberBytes];
  return encodeNumberInto(a.constData(), a.size(), b) != NumberInvalid;
}

int decodeNumberInto(const char *p, qsizetype n, char *out) {
  const auto *b = reinterpret_cast<const uchar *>(p);
  if (n <= 0) bad("empty NUMBER");
  if (n > 22) bad("NUMBER longer than 22 bytes");
  auto literal = [out](const char *text, int len) {
    std::memcpy(out, text, size_t(len));
    return len;
  };
  if (n == 1 && b[0] == 0x80) return literal("0", 1);
  if (n == 1 && b[0] == 0x00) return literal("-Infinity", 9);
  if (n == 2 && b[0] == 0xFF && b[1] == 101) return literal("Infinity", 8);
  const bool positive = b[0] & 0x80;
  const int expByte = positive ? b[0] : quint8(~b[0]);
  const int exp100 = (expByte & 0x7F) - 64;
  qsizetype end = n;
  if (!positive && end > 1 && b[end - 1] == 102) --end;
  if (end > 21) bad("NUMBER has more than 20 digit pairs");
  // Digit pairs as text, two characters a pair from a table.
  static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                   "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                   "8081828384858687888990919293949596979899";
  char digits[40];
  int nd = 0;
  for (qsizetype i = 1; i < end; ++i) {
    const int d = positive ? int(b[i]) - 1 : 101 - int(b[i]);
    if (d < 0 || d > 99) bad("NUMBER digit out of range");
    std::memcpy(digits + nd, kPairs + 2 * d, 2);
    nd += 2;
  }
  int point = 2 * exp100;
  int lead = 0;
  while (lead < nd && digits[lead] == '0') ++lead;
  point -= lead;
  while (nd > lead && digits[nd - 1] == '0') --nd;
  const int len = nd - lead;
  const char *s = digits + lead;
  if (len <= 0) return literal("0", 1);
  // Character loops: these runs are a few characters long, too short for a
  // library call to pay.
  char *o = out;
  if (!positive) *o++ = '-';
  if (point <= 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -point; ++i) *o++ = '0';
    for (int i = 0; i < len; ++i) *o++ = s[i];
  } else if (point >= len) {
    for (int i = 0; i < len; ++i) *o++ = s[i];
    for (int i = len; i < point; ++i) *o++ = '0';
  } else {
    for (int i = 0; i < point; ++i) *o++ = s[i];
    *o++ = '.';
    for (int i = point; i < len; ++i) *o++ = s[i];
  }
  return int(o - out);
}

QString decodeNumber(const char *p, qsizetype n) {
  char text[kMaxNumberText];
  const int len = decodeNumberInto(p, n, text);
  return QString::fromLatin1(text, len);
}

// ---------------------------------------------------------------- dates

QDateTime OraDateTime::toQDateTime() const {
  const QDate d(year, month, day);
  const QTime t(hour, minute, second, int(nanos / 1000000));
  if (hasTz && tzRegion == 0) return QDateTime(d, t, Qt::OffsetFromUTC, tzMinutes * 60);
  return QDateTime(d, t, Qt::UTC);
}

OraDateTime OraDateTime::fromQDateTime(const QDateTime &dt, bool keepZone) {
  OraDateTime v;
  const QDate d = dt.date();
  const QTime t = dt.time();
  v.year = d.year();
  v.month = d.month();
  v.day = d.day();
  v.hour = t.hour();
  v.minute = t.minute();
  v.second = t.second();
  v.nanos = quint32(t.msec()) * 1000000u;
  if (keepZone) {
    v.hasTz = true;
    v.tzMinutes = dt.offsetFromUtc() / 60;
  }
  return v;
}

QString OraDateTime::toString(int fracDigits) const {
  QString s = QStringLiteral("%1-%2-%3 %4:%5:%6")
                  .arg(year, 4, 10, QLatin1Char('0'))
                  .arg(month, 2, 10, QLatin1Char('0'))
                  .arg(day, 2, 10, QLatin1Char('0'))
                  .arg(hour, 2, 10, QLatin1Char('0'))
                  .arg(minute, 2, 10, QLatin1Char('0'))
                  .arg(second, 2, 10, QLatin1Char('0'));
  if (fracDigits > 0) s += QLatin1Char('.') + QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0')).left(qMin(fracDigits, 9));
  if (hasTz) {
    if (tzRegion) {
      s += QStringLiteral(" region %1").arg(tzRegion);
    } else {
      const int m = qAbs(tzMinutes);
      s += QStringLiteral(" %1%2:%3").arg(QChar(tzMinutes < 0 ? u'-' : u'+')).arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    }
  }
  return s;
}

namespace {

void checkFields(const OraDateTime &v) {
  if (v.year < -4712 || v.year > 9999 || v.year == 0 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 ||
      v.hour < 0 || v.hour > 23 || v.minute < 0 || v.minute > 59 || v.second < 0 || v.second > 59 || v.nanos > 999999999u)
    throw DbException(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
}

void putDate(char *p, const OraDateTime &v) {
  p[0] = char(100 + v.year / 100);
  p[1] = char(100 + v.year % 100);
  p[2] = char(v.month);
  p[3] = char(v.day);
  p[4] = char(v.hour + 1);
  p[5] = char(v.minute + 1);
  p[6] = char(v.second + 1);
}

// Shifts wall-clock fields by `minutes` (may cross days, months, years).
OraDateTime shifted(const OraDateTime &v, int minutes) {
  OraDateTime r = v;
  const QDate d(v.year, v.month, v.day);
  const qint64 total = qint64(v.hour) * 60 + v.minute - minutes;
  qint64 dayShift = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
  const qint64 rem = total - dayShift * 1440;
  const QDate nd = d.addDays(dayShift);
  r.year = nd.year();
  r.month = nd.month();
  r.day = nd.day();
  r.hour = int(rem / 60);
  r.minute = int(rem % 60);
  return r;
}

} // namespace

QByteArray encodeDate(const OraDateTime &v) {
  checkFields(v);
  QByteArray out(7, '\0');
  putDate(out.data(), v);
  return out;
}

QByteArray encodeTimestamp(const OraDateTime &v) {
  checkFields(v);
  QByteArray out(v.nanos ? 11 : 7, '\0');
  putDate(out.data(), v);
  if (v.nanos) putBe32(out.data() + 7, v.nanos);
  return out;
}

QByteArray encodeTimestampTz(const OraDateTime &v) {
  checkFields(v);
  if (v.tzMinutes <= -16 * 60 || v.tzMinutes >= 16 * 60)
    throw DbException(1874, QStringLiteral("time zone hour must be between -15 and 15"));
  const OraDateTime utc = (v.hasTz && !v.tzRegion) ? shifted(v, v.tzMinutes) : v;
  checkFields(utc);
  QByteArray out(13, '\0');
  putDate(out.data(), utc);
  putBe32(out.data() + 7, v.nanos);
  if (v.tzRegion) {
    out[11] = char(0x80 | ((v.tzRegion >> 6) & 0x7F));
    out[12] = char((v.tzRegion & 0x3F) << 2);
  } else {
    const int h = v.tzMinutes / 60, m = v.tzMinutes % 60;
    out[11] = char(h + 20);
    out[12] = char(m + 60);
  }
  return out;
}

OraDateTime decodeDateTime(const char *p, qsizetype n) {
  if (n != 7 && n != 11 && n != 13) bad("date/time value of unexpected length");
  const auto *b = reinterpret_cast<const uchar *>(p);
  OraDateTime v;
  v.year = (int(b[0]) - 100) * 100 + (int(b[1]) - 100);
  v.month = b[2];
  v.day = b[3];
  v.hour = int(b[4]) - 1;
  v.minute = int(b[5]) - 1;
  v.second = int(b[6]) - 1;
  if (n >= 11) v.nanos = be32(b + 7);
  if (v.year == 0 || v.year < -4712 || v.year > 9999 || v.month < 1 || v.month > 12 || v.day < 1 ||
      v.day > 31 || v.hour < 0 || v.hour > 23 || v.minute < 0 || v.minute > 59 || v.second < 0 || v.second > 59 ||
      v.nanos > 999999999u)
    bad("date/time field out of range");
  if (!QDate(v.year, v.month, v.day).isValid()) bad("invalid calendar date");
  if (n == 13) {
    v.hasTz = true;
    if (b[11] & 0x80) {
      v.tzRegion = ((b[11] & 0x7F) << 6) | ((b[12] & 0xFC) >> 2);
      if (v.tzRegion == 0) bad("time zone region 0");
    } else {
      const int h = int(b[11]) - 20, m = int(b[12]) - 60;
      if (h < -15 || h > 15 || m < -59 || m > 59) bad("time zone offset out of range");
      v.tzMinutes = h * 60 + m;
      v = shifted(v, -v.tzMinutes);
      v.tzMinutes = h * 60 + m;
      v.hasTz = true;
    }
  }
  return v;
}

// ---------------------------------------------------------------- intervals

QString OraIntervalYM::toString() const {
  const bool neg = years < 0 || months < 0;
  return QStringLiteral("%1%2-%3").arg(QChar(neg ? u'-' : u'+')).arg(qAbs(qint64(years)), 2, 10, QLatin1Char('0')).arg(qAbs(months), 2, 10, QLatin1Char('0'));
}

std::optional<OraIntervalYM> OraIntervalYM::fromString(const QString &s) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d{1,9})-(\\d{1,2})\\s*$"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return std::nullopt;
  OraIntervalYM v;
  v.years = m.captured(2).toInt();
  v.months = m.captured(3).toInt();
  if (v.months > 11) return std::nullopt;
  if (m.captured(1) == QLatin1String("-")) {
    v.years = -v.years;
    v.months = -v.months;
  }
  return v;
}

QString OraIntervalDS::toString(int fracDigits) const {
  const bool neg = days < 0 || hours < 0 || minutes < 0 || seconds < 0 || nanos < 0;
  QString s = QStringLiteral("%1%2 %3:%4:%5")
                  .arg(QChar(neg ? u'-' : u'+'))
                  .arg(qAbs(qint64(days)), 2, 10, QLatin1Char('0'))
                  .arg(qAbs(hours), 2, 10, QLatin1Char('0'))
                  .arg(qAbs(minutes), 2, 10, QLatin1Char('0'))
                  .arg(qAbs(seconds), 2, 10, QLatin1Char('0'));
  if (fracDigits > 0)
    s += QLatin1Char('.') + QStringLiteral("%1").arg(qAbs(nanos), 9, 10, QLatin1Char('0')).left(qMin(fracDigits, 9));
  return s;
}

std::optional<OraIntervalDS> OraIntervalDS::fromString(const QString &s) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*([+-]?)(\\d{1,9}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,9}))?\\s*$"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return std::nullopt;
  OraIntervalDS v;
  v.days = m.captured(2).toInt();
  v.hours = m.captured(3).toInt();
  v.minutes = m.captured(4).toInt();
  v.seconds = m.captured(5).toInt();
  if (v.hours > 23 || v.minutes > 59 || v.seconds > 59) return std::nullopt;
  const QString frac = m.captured(6);
  v.nanos = frac.isEmpty() ? 0 : QString(frac + QString(9 - frac.size(), u'0')).toInt();
  if (m.captured(1) == QLatin1String("-")) {
    v.days = -v.days; v.hours = -v.hours; v.minutes = -v.minutes; v.seconds = -v.seconds; v.nanos = -v.nanos;
  }
  return v;
}

QByteArray encodeIntervalYM(const OraIntervalYM &v) {
  QByteArray out(5, '\0');
  putBe32(out.data(), quint32(qint64(v.years) + 0x80000000ll));
  out[4] = char(v.months + 60);
  return out;
}

QByteArray encodeIntervalDS(const OraIntervalDS &v) {
  QByteArray out(11, '\0');
  putBe32(out.data(), quint32(qint64(v.days) + 0x80000000ll));
  out[4] = char(v.hours + 60);
  out[5] = char(v.minutes + 60);
  out[6] = char(v.seconds + 60);
  putBe32(out.data() + 7, quint32(qint64(v.nanos) + 0x80000000ll));
  return out;
}

OraIntervalYM decodeIntervalYM(const char *p, qsizetype n) {
  if (n != 5) bad("INTERVAL YEAR TO MONTH of unexpected length");
  const auto *b = reinterpret_cast<const uchar *>(p);
  OraIntervalYM v;
  v.years = qint32(qint64(be32(b)) - 0x80000000ll);
  v.months = int(b[4]) - 60;
  if (v.months < -11 || v.months > 11) bad("interval months out of range");
  return v;
}

OraIntervalDS decodeIntervalDS(const char *p, qsizetype n) {
  if (n != 11) bad("INTERVAL DAY TO SECOND of unexpected length");
  const auto *b = reinterpret_cast<const uchar *>(p);
  OraIntervalDS v;
  v.days = qint32(qint64(be32(b)) - 0x80000000ll);
  v.hours = int(b[4]) - 60;
  v.minutes = int(b[5]) - 60;
  v.seconds = int(b[6]) - 60;
  v.nanos = qint32(qint64(be32(b + 7)) - 0x80000000ll);
  if (qAbs(v.hours) > 23 || qAbs(v.minutes) > 59 || qAbs(v.seconds) > 59 || qAbs(qint64(v.nanos)) > 999999999)
    bad("interval field out of range");
  return v;
}

// ---------------------------------------------------------------- IEEE

void encodeBinaryDoubleInto(double v, char *out) {
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  if (bits & (quint64(1) << 63)) bits = ~bits; else bits |= quint64(1) << 63;
  qToBigEndian(bits, out);
}

QByteArray encodeBinaryDouble(double v) {
  QByteArray out(8, '\0');
  encodeBinaryDoubleInto(v, out.data());
  return out;
}

QByteArray encodeBinaryFloat(float v) {
  quint32 bits;
  std::memcpy(&bits, &v, 4);
  if (bits & 0x80000000u) bits = ~bits; else bits |= 0x80000000u;
  QByteArray out(4, '\0');
  putBe32(out.data(), bits);
  return out;
}

double decodeBinaryDouble(const char *p, qsizetype n) {
  if (n != 8) bad("BINARY_DOUBLE of unexpected length");
  quint64 bits = qFromBigEndian<quint64>(p);
  if (bits & (quint64(1) << 63)) bits &= ~(quint64(1) << 63); else bits = ~bits;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

float decodeBinaryFloat(const char *p, qsizetype n) {
  if (n != 4) bad("BINARY_FLOAT of unexpected length");
  quint32 bits = be32(reinterpret_cast<const uchar *>(p));
  if (bits & 0x80000000u) bits &= ~0x80000000u; else bits = ~bits;
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// ---------------------------------------------------------------- ROWID

namespace {
const char kRowIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void putBase64(QString &out, quint64 v, int width) {
  for (int i = width - 1; i >= 0; --i) out.append(QLatin1Char(kRowIdAlphabet[(v >> (6 * i)) & 63]));
}

bool takeBase64(const QString &s, int from, int width, quint64 *v) {
  quint64 r = 0;
  for (int i = 0; i < width; ++i) {
    const char16_t c = s[from + i].unicode();
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else return false;
    r = (r << 6) | quint64(d);
  }
  *v = r;
  return true;
}
} // namespace

QString OraRowId::toString() const {
  if (isNull()) return QString();
  QString s;
  s.reserve(18);
  putBase64(s, objectNo, 6);
  putBase64(s, fileNo, 3);
  putBase64(s, blockNo, 6);
  putBase64(s, slot, 3);
  return s;
}

std::optional<OraRowId> OraRowId::fromString(const QString &s) {
  if (s.size() != 18) return std::nullopt;
  quint64 o, f, b, sl;
  if (!takeBase64(s, 0, 6, &o) || !takeBase64(s, 6, 3, &f) || !takeBase64(s, 9, 6, &b) || !takeBase64(s, 15, 3, &sl))
    return std::nullopt;
  if (o > 0xFFFFFFFFull || f > 0xFFFF || b > 0xFFFFFFFFull || sl > 0xFFFF) return std::nullopt;
  OraRowId r;
  r.objectNo = quint32(o);
  r.fileNo = quint16(f);
  r.blockNo = quint32(b);
  r.slot = quint16(sl);
  return r;
}

} // namespace quarn::net
