// DUMP and UNISTR: a value's internal bytes as Oracle stores them, and text
// from Unicode escapes.

#include "db/embedded/OraDump.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"

#include <sqlite3.h>
#include <string>

namespace quarn::embedded {

namespace {

using Args = sqlite3_value **;

void oraError(sqlite3_context *c, int code, const QString &text) {
  const QByteArray m = DbError::ora(code, text).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

// Oracle's NUMBER bytes: an exponent byte (base 100, biased, complemented
// for negatives) and the base-100 digits, each plus one (positive) or 101
// minus it (negative, closed by a 102 byte when there is room).
QByteArray numberBytes(const OraNumber &n) {
  if (n.isZero()) return QByteArray(1, char(0x80));
  std::string t = n.abs().text(); // "123.45", "0.05", "100"
  std::string intPart = t, frac;
  if (const size_t dot = t.find('.'); dot != std::string::npos) { intPart = t.substr(0, dot); frac = t.substr(dot + 1); }
  if (intPart == "0") intPart.clear();
  if (intPart.size() % 2) intPart = std::string(1, '0') + intPart;
  if (frac.size() % 2) frac += '0';
  std::string all = intPart + frac;
  int exp = int(intPart.size() / 2) - 1; // base-100 exponent of the first pair
  size_t lead = 0;
  while (lead + 1 < all.size() && all[lead] == '0' && all[lead + 1] == '0') { lead += 2; --exp; }
  all = all.substr(lead);
  while (all.size() >= 2 && all.compare(all.size() - 2, 2, "00") == 0) all.resize(all.size() - 2);
  QByteArray out;
  const bool neg = n.sign() < 0;
  out += char(neg ? 0x3E - exp : 0xC1 + exp);
  for (size_t i = 0; i + 1 < all.size(); i += 2) {
    const int d = (all[i] - '0') * 10 + (all[i + 1] - '0');
    out += char(neg ? 101 - d : d + 1);
  }
  if (neg && out.size() < 21) out += char(102);
  return out;
}

// DATE column bytes: century and year plus 100, month, day, hour/minute/second plus 1.
QByteArray dateBytes(double jd, bool stored) {
  const DateParts p = partsFromJulian(jd, false);
  QByteArray out;
  if (stored) {
    out += char(p.year / 100 + 100);
    out += char(p.year % 100 + 100);
    out += char(p.month);
    out += char(p.day);
    out += char(p.hour + 1);
    out += char(p.minute + 1);
    out += char(p.second + 1);
  } else { // a computed DATE: year little-endian, then the fields as they are
    out += char(p.year & 0xff);
    out += char((p.year >> 8) & 0xff);
    out += char(p.month);
    out += char(p.day);
    out += char(p.hour);
    out += char(p.minute);
    out += char(p.second);
    out += char(0);
  }
  return out;
}

// ORA_DUMP(value, type code, format, start, length)
void fnDump(sqlite3_context *c, int argc, Args a) {
  const int typ = sqlite3_value_int(a[1]);
  const int fmtArg = argc > 2 && sqlite3_value_type(a[2]) != SQLITE_NULL ? sqlite3_value_int(a[2]) : 10;
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_text(c, "NULL", 4, SQLITE_STATIC); return; }
  QByteArray bytes;
  switch (typ) {
  case 2: {
    OraNumber n;
    if (!numberArg(c, a[0], n)) return;
    n.toOracle();
    bytes = numberBytes(n);
    break;
  }
  case 12: case 13: bytes = dateBytes(sqlite3_value_double(a[0]), typ == 12); break;
  case 23:
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB) bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
    else bytes = QByteArray::fromHex(QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0])));
    break;
  default: bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0])); break;
  }
  const int len = int(bytes.size());
  int from = argc > 3 && sqlite3_value_type(a[3]) != SQLITE_NULL ? sqlite3_value_int(a[3]) : 1;
  int count = argc > 4 && sqlite3_value_type(a[4]) != SQLITE_NULL ? sqlite3_value_int(a[4]) : len;
  if (from < 0) from = len + from + 1;
  if (from < 1) from = 1;
  const int base = fmtArg % 1000;
  QString out = QStringLiteral("Typ=%1 Len=%2").arg(typ).arg(len);
  if (fmtArg >= 1000 && (typ == 1 || typ == 96)) out += QStringLiteral(" CharacterSet=AL32UTF8");
  out += QStringLiteral(": ");
  QStringList cells;
  for (int i = from - 1; i < len && i < from - 1 + count; ++i) {
    const uchar b = uchar(bytes.at(i));
    switch (base) {
    case 8: cells << QString::number(b, 8); break;
    case 16: cells << QString::number(b, 16); break;
    case 17: cells << (b >= 0x20 && b < 0x7f ? QString(QLatin1Char(char(b))) : QStringLiteral("^%1").arg(QLatin1Char(char((b + 0x40) & 0x7f)))); break;
    default: cells << QString::number(b); break;
    }
  }
  out += cells.join(QLatin1Char(','));
  const QByteArray u = out.toUtf8();
  sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// UNISTR: \XXXX is the UTF-16 code unit XXXX, \\ a backslash.
void fnUnistr(sqlite3_context *c, int, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0]));
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) != QLatin1Char('\\')) { out += s.at(i); continue; }
    if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
    const QString hex = s.mid(i + 1, 4);
    bool ok = hex.size() == 4;
    for (QChar h : hex) ok = ok && (h.isDigit() || (h.toLower() >= QLatin1Char('a') && h.toLower() <= QLatin1Char('f')));
    const uint u = hex.toUInt(nullptr, 16);
    if (!ok) {
      oraError(c, 30186, QStringLiteral("'\\' must be followed by four hexadecimal characters or another '\\'"));
      return;
    }
    out += QChar(char16_t(u));
    i += 4;
  }
  if (out.isEmpty()) { sqlite3_result_null(c); return; }
  const QByteArray u = out.toUtf8();
  sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerDumpFunctions(sqlite3 *db) {
  sqlite3_create_function_v2(db, "ORA_DUMP", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnDump, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_UNISTR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnUnistr, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
