/*
 * Implements Oracle's built-in SQL functions as SQLite user functions, along with the ORA_C*
 * coercions applied to values written into columns and a few window and plain aggregates. Every
 * function reaches session state through the FnContext pointer that registerOraFunctions passes as
 * user data, so that object must stay valid while the connection can call them. Arguments go
 * through shared helpers: textOf, numberOf, intOf and dateOf turn SQLite values into Oracle text,
 * doubles, integers and Julian day numbers. On failure these helpers set an Oracle error on the
 * context and return false, and the caller then returns without a result. Results go back through
 * resultText, which maps empty text to NULL, and resultNumber, which keeps whole values as
 * integers. Numbers arrive as SQLite integers, reals or the exact-number BLOBs that isExactNumber
 * recognizes, and the exact paths read them with numberArg into OraNumber.
 */
#include "db/embedded/OraFunctions.h"
#include "db/embedded/InstanceFunctions.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraJson.h"
#include "db/embedded/OraDump.h"
#include "db/embedded/OraMath.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/OraTimeZone.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace quarn::embedded {

namespace {

using Args = sqlite3_value **;

// Every function below is registered with the same FnContext as user data, so this cast holds for
// scalar, window and aggregate callbacks alike.
FnContext *ctxOf(sqlite3_context *c) { return static_cast<FnContext *>(sqlite3_user_data(c)); }

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }
// Most functions return NULL when any argument is NULL, as Oracle does; this checks the first argc
// arguments for that.
bool anyNull(int argc, Args argv) {
  for (int i = 0; i < argc; ++i)
    if (isNull(argv[i])) return true;
  return false;
}

// Reports an Oracle error built by DbError::ora from the code and text; sqlite3_result_error
// copies the message, so the local byte array may go out of scope afterwards.
void oraError(sqlite3_context *c, int code, const QString &text) {
  const QByteArray m = DbError::ora(code, text).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

// Same, for a DbException thrown by the format and parsing routines, whose message already carries
// the Oracle code.
void oraError(sqlite3_context *c, const DbException &e) {
  const QByteArray m = e.message().toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

// sqlite3_value_text is called before sqlite3_value_bytes so that the byte count describes the
// UTF-8 form just produced; a null pointer gives a null QString.
QString rawText(sqlite3_value *v) {
  const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Text of any value as Oracle's implicit conversion gives it.
QString textOf(sqlite3_value *v) {
  // Integers print as plain decimals, reals through oraNumberText (0.5 gives ".5"), exact-number
  // BLOBs through OraNumber's Oracle text, and other BLOBs as upper-case hex, so bytes 0A FF give
  // "0AFF". NULL gives an empty QString, which resultText turns back into NULL.
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
  case SQLITE_FLOAT: return oraNumberText(sqlite3_value_double(v));
  case SQLITE_BLOB:
    if (isExactNumber(v)) return OraNumber::parse(exactNumberText(sqlite3_value_blob(v), sqlite3_value_bytes(v)))->oraText();
    return QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex().toUpper());
  case SQLITE_NULL: return QString();
  default: return rawText(v);
  }
}

// Oracle treats an empty string as NULL, so an empty result is returned as NULL; SQLITE_TRANSIENT
// makes SQLite copy the bytes before the local array is freed.
void resultText(sqlite3_context *c, const QString &s) {
  if (s.isEmpty()) { sqlite3_result_null(c); return; }
  const QByteArray u = s.toUtf8();
  sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *c, double d) {
  // NaN and infinities have no NUMBER form and become ORA-01426.
  if (std::isnan(d) || std::isinf(d)) { oraError(c, 1426, QStringLiteral("numeric overflow")); return; }
  // Whole values below 9e15 in magnitude, under 2^53 where every integer is exact in a double,
  // come back as INTEGER: 42.0 gives 42, while 2.5 stays REAL.
  if (std::fabs(d) < 9.0e15 && d == std::floor(d)) sqlite3_result_int64(c, qint64(d));
  else sqlite3_result_double(c, d);
}

// Number of a value with Oracle's implicit text-to-number conversion.
bool numberOf(sqlite3_context *c, sqlite3_value *v, double &out) {
  // On failure the Oracle error is already set on the context, so callers must return at once
  // without writing another result.
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
  case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
  case SQLITE_TEXT: {
    // Text is converted as Oracle converts it implicitly: ' 12 ' gives 12, and anything
    // parseOraNumber rejects is ORA-01722.
    auto d = parseOraNumber(rawText(v));
    if (!d) { oraError(c, 1722, QStringLiteral("invalid number")); return false; }
    out = *d;
    return true;
  }
  default:
    if (isExactNumber(v)) {
      // functions computed in doubles (EXP, SQRT, ...) take the nearest double
      OraNumber n;
      readNumber(v, n);
      out = n.toDouble();
      return true;
    }
    // A BLOB that is not an exact number is raw bytes and has no numeric value.
    oraError(c, 932, QStringLiteral("inconsistent datatypes: expected NUMBER got BINARY"));
    return false;
  }
}

bool intOf(sqlite3_context *c, sqlite3_value *v, qint64 &out) {
  // An INTEGER is taken as it is, so large values keep every digit; anything else goes through
  // numberOf and is truncated toward zero, 2.7 giving 2 and -2.7 giving -2.
  if (sqlite3_value_type(v) == SQLITE_INTEGER) { out = sqlite3_value_int64(v); return true; }
  double d = 0;
  if (!numberOf(c, v, d)) return false;
  out = qint64(std::trunc(d));
  return true;
}

// Date of a value: day numbers pass, text goes through the session's NLS_DATE_FORMAT.
bool dateOf(sqlite3_context *c, sqlite3_value *v, double &out, bool timestamp = false) {
  // INTEGER and REAL values are already Julian day numbers and pass unchanged; the timestamp flag
  // only matters for text.
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
  case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
  case SQLITE_TEXT: {
    const QString s = rawText(v);
    if (const auto zoned = tzFromCanonical(s)) { // a WITH TIME ZONE value: its wall time
      out = tzWallJulian(*zoned);
      // For a DATE the fractional seconds are dropped by rebuilding the day number from its parts
      // without the fraction.
      if (!timestamp) out = julianFromParts(partsFromJulian(out, false));
      return true;
    }
    FnContext *ctx = ctxOf(c);
    try {
      // The session's NLS_TIMESTAMP_FORMAT or NLS_DATE_FORMAT is tried first, so text in the
      // session's own layout is read that way.
      out = parseDate(s, timestamp ? ctx->nlsTimestampFormat : ctx->nlsDateFormat, timestamp);
      return true;
    } catch (const DbException &e) {
      // ISO text is accepted as well: it is what programs most often send
      for (const char *f : {"YYYY-MM-DD HH24:MI:SS.FF", "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD\"T\"HH24:MI:SS", "YYYY-MM-DD"}) {
        // Each ISO layout is parsed as a timestamp so that fractional seconds are accepted, and
        // the first layout that parses wins; for a DATE the fraction is then dropped as above.
        try {
          out = parseDate(s, QString::fromLatin1(f), true);
          if (!timestamp) out = julianFromParts(partsFromJulian(out, false));
          return true;
        } catch (const DbException &) {
        }
      }
      // When no ISO layout parses either, the error reported is the one from the session format,
      // not from the fallbacks.
      oraError(c, e);
      return false;
    }
  }
  // BLOBs have no date value; NULL also lands here, which is why callers test for NULL before
  // calling.
  default:
    oraError(c, 932, QStringLiteral("inconsistent datatypes: expected DATE got BINARY"));
    return false;
  }
}

// ---------------------------------------------------------------- arithmetic and text

void fnConcat(sqlite3_context *c, int argc, Args a) {
  // NULL arguments are skipped, as Oracle's || treats NULL as empty text. Text bytes are appended
  // unchanged and other values through textOf, so 'A' || 1.5 gives 'A1.5'.
  QByteArray out;
  for (int i = 0; i < argc; ++i) {
    switch (sqlite3_value_type(a[i])) {
    case SQLITE_NULL: break;
    case SQLITE_TEXT: out.append(reinterpret_cast<const char *>(sqlite3_value_text(a[i])), sqlite3_value_bytes(a[i])); break;
    default: out.append(textOf(a[i]).toUtf8()); break;
    }
  }
  // An empty concatenation is NULL, so CONCAT(NULL, NULL) gives NULL.
  if (out.isEmpty()) sqlite3_result_null(c);
  else sqlite3_result_text(c, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Text is returned as the same value without decoding; other types take their Oracle text, and a
// result that comes out empty is NULL.
void fnText(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  if (sqlite3_value_type(a[0]) == SQLITE_TEXT) { sqlite3_result_value(c, a[0]); return; }
  resultText(c, textOf(a[0]));
}

void fnSubstr(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  const QString s = textOf(a[0]);
  qint64 pos = 0, len = -1;
  // The position is truncated toward zero by intOf.
  if (!intOf(c, a[1], pos)) return;
  if (argc > 2) {
    double l = 0;
    if (!numberOf(c, a[2], l)) return;
    // A length below 1 gives NULL; a fractional length is truncated, so 2.9 takes two characters.
    if (l < 1) { sqlite3_result_null(c); return; }
    len = qint64(std::trunc(l));
  }
  const qint64 n = s.size();
  // Position 0 counts as 1, as in Oracle.
  if (pos == 0) pos = 1;
  // A negative position counts back from the end: SUBSTR('HELLO', -3) starts at index 5 - 3 = 2
  // and gives 'LLO'.
  qint64 start = pos > 0 ? pos - 1 : n + pos;
  // A start before the first character or past the last one gives NULL rather than an empty
  // string.
  if (start < 0 || start >= n) { sqlite3_result_null(c); return; }
  // Positions and lengths count QString units; a missing length (-1) takes the rest of the string.
  resultText(c, len < 0 ? s.mid(start) : s.mid(start, len));
}

// Text as UTF-8 bytes, the database character set SUBSTRB/INSTRB count in.
QByteArray bytesOf(sqlite3_value *v) {
  if (sqlite3_value_type(v) == SQLITE_TEXT) return QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
  return textOf(v).toUtf8();
}

// SUBSTRB: position and length in bytes. Bytes of a character that is cut by
// either end of the range come out as one blank each, so the result is
// always well-formed text of the requested byte length.
void fnSubstrB(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  const QByteArray s = bytesOf(a[0]);
  qint64 pos = 0, len = -1;
  if (!intOf(c, a[1], pos)) return;
  if (argc > 2) {
    double l = 0;
    if (!numberOf(c, a[2], l)) return;
    if (l < 1) { sqlite3_result_null(c); return; }
    len = qint64(std::trunc(l));
  }
  const qint64 n = s.size();
  if (pos == 0) pos = 1;
  // The position rules match SUBSTR: 0 counts as 1, and negative positions count back from the
  // last byte.
  const qint64 start = pos > 0 ? pos - 1 : n + pos;
  if (start < 0 || start >= n) { sqlite3_result_null(c); return; }
  // end is one past the last byte of the range, clipped to the string.
  const qint64 end = len < 0 ? n : std::min(n, start + len);
  // A lead byte starts a character: any byte whose top two bits are not 10, the form of UTF-8
  // continuation bytes.
  auto lead = [&s](qint64 i) { return (uchar(s.at(i)) & 0xC0) != 0x80; };
  QByteArray out;
  out.reserve(end - start);
  qint64 i = start;
  while (i < end && !lead(i)) { out += ' '; ++i; } // tail of a character begun before the range
  // Each pass takes one whole character [i, j). It is copied when it ends inside the range, and
  // otherwise replaced by one blank per byte left in the range. For 'aé' (61 C3 A9), SUBSTRB(s, 1,
  // 2) copies 'a' and turns the cut C3 into a blank, giving 'a '.
  while (i < end) {
    qint64 j = i + 1;
    while (j < n && !lead(j)) ++j;
    if (j <= end) out.append(s.constData() + i, j - i);
    else out.append(QByteArray(end - i, ' ')); // head of a character the range cuts
    i = j;
  }
  if (out.isEmpty()) sqlite3_result_null(c);
  else sqlite3_result_text(c, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// INSTR over characters (QString) or bytes (QByteArray, INSTRB): the
// position of the occ-th match from pos, searching backwards for a negative pos.
template <typename Text>
void instrOf(sqlite3_context *c, int argc, Args a, const Text &s, const Text &sub) {
  // Position and occurrence default to 1 when their arguments are missing.
  qint64 pos = 1, occ = 1;
  if (argc > 2 && !intOf(c, a[2], pos)) return;
  if (argc > 3 && !intOf(c, a[3], occ)) return;
  // Oracle rejects an occurrence below 1 with ORA-01428.
  if (occ < 1) { oraError(c, 1428, QStringLiteral("argument '%1' is out of range").arg(occ)); return; }
  // Position 0 never matches and returns 0.
  if (pos == 0) { sqlite3_result_int64(c, 0); return; }
  qint64 found = -1;
  if (pos > 0) {
    // Forward search: each next match is looked for one past the start of the previous one, so
    // matches may overlap. INSTR('AAA', 'AA', 1, 2) finds index 0, then index 1, and returns 2.
    qint64 from = pos - 1;
    for (qint64 k = 0; k < occ; ++k) {
      found = s.indexOf(sub, from);
      if (found < 0) break;
      from = found + 1;
    }
  } else {
    // Backward search starts at size + pos, so pos -1 is the last unit. INSTR('ABCABC', 'BC', -1)
    // searches from index 5, finds index 4 and returns 5.
    qint64 from = s.size() + pos;
    for (qint64 k = 0; k < occ; ++k) {
      // A negative index would make lastIndexOf count from the end again, so the search stops once
      // it passes the start.
      if (from < 0) { found = -1; break; }
      found = s.lastIndexOf(sub, from);
      if (found < 0) break;
      from = found - 1;
    }
  }
  // Converts the 0-based index to Oracle's 1-based position; no match gives 0.
  sqlite3_result_int64(c, found < 0 ? 0 : found + 1);
}

// INSTRB runs the same search over UTF-8 bytes, so the result is a byte position.
void fnInstrB(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  instrOf(c, argc, a, bytesOf(a[0]), bytesOf(a[1]));
}

// Positions are QString indexes plus one.
void fnInstr(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  instrOf(c, argc, a, textOf(a[0]), textOf(a[1]));
}

// A raw BLOB's length is its byte count. Every other value is measured as its Oracle text in
// QString units, so LENGTH(12.5) is 4.
void fnLength(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  if (sqlite3_value_type(a[0]) == SQLITE_BLOB && !isExactNumber(a[0])) { sqlite3_result_int64(c, sqlite3_value_bytes(a[0])); return; }
  sqlite3_result_int64(c, textOf(a[0]).size());
}

// Same as LENGTH, but text is measured in UTF-8 bytes: LENGTHB('é') is 2.
void fnLengthB(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  if (sqlite3_value_type(a[0]) == SQLITE_BLOB && !isExactNumber(a[0])) { sqlite3_result_int64(c, sqlite3_value_bytes(a[0])); return; }
  sqlite3_result_int64(c, textOf(a[0]).toUtf8().size());
}

void padImpl(sqlite3_context *c, int argc, Args a, bool left) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  const QString s = textOf(a[0]);
  double nd = 0;
  if (!numberOf(c, a[1], nd)) return;
  // The target length is truncated toward zero.
  const qint64 n = qint64(std::trunc(nd));
  // The pad string defaults to one blank.
  const QString p = argc > 2 ? textOf(a[2]) : QStringLiteral(" ");
  // A target of 0 or less, or an empty pad, gives NULL.
  if (n <= 0 || p.isEmpty()) { sqlite3_result_null(c); return; }
  // A source already at or past the target is cut to its first n units for both LPAD and RPAD:
  // LPAD('HELLO', 3) gives 'HEL'.
  if (s.size() >= n) { resultText(c, s.left(n)); return; }
  // The pad is repeated until it covers the gap, then cut to fit: LPAD('7', 4, 'ab') builds
  // 'abab', keeps 'aba' and gives 'aba7'.
  QString fill;
  while (fill.size() < n - s.size()) fill += p;
  fill.truncate(n - s.size());
  resultText(c, left ? fill + s : s + fill);
}
void fnLpad(sqlite3_context *c, int argc, Args a) { padImpl(c, argc, a, true); }
void fnRpad(sqlite3_context *c, int argc, Args a) { padImpl(c, argc, a, false); }

// Strips characters found in set from the chosen ends. b never passes e, so a string made only of
// set characters becomes empty and resultText turns it into NULL. LTRIM('xxaxx', 'x') gives 'axx'.
QString trimSet(const QString &s, const QString &set, bool lead, bool trail) {
  qint64 b = 0, e = s.size();
  if (lead) while (b < e && set.contains(s.at(b))) ++b;
  if (trail) while (e > b && set.contains(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// ORA_TRIM(mode, source[, char]) mode 0 both, 1 leading, 2 trailing
void fnTrim(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  // The mode comes first and is read as a plain int.
  const int mode = sqlite3_value_int(a[0]);
  const QString s = textOf(a[1]);
  QString set = QStringLiteral(" ");
  if (argc > 2) {
    set = textOf(a[2]);
    // Oracle's TRIM takes exactly one trim character.
    if (set.size() != 1) { oraError(c, 30001, QStringLiteral("trim set should have only one character")); return; }
  }
  // Modes 0 and 1 strip leading characters, and modes 0 and 2 strip trailing ones.
  resultText(c, trimSet(s, set, mode != 2, mode != 1));
}
// LTRIM and RTRIM take a whole set of characters, unlike TRIM: RTRIM('abcxyx', 'xy') gives 'abc'.
void fnLtrim(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  resultText(c, trimSet(textOf(a[0]), argc > 1 ? textOf(a[1]) : QStringLiteral(" "), true, false));
}
void fnRtrim(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  resultText(c, trimSet(textOf(a[0]), argc > 1 ? textOf(a[1]) : QStringLiteral(" "), false, true));
}

void fnReplace(sqlite3_context *c, int argc, Args a) {
  // Only a NULL source gives NULL; a NULL search string returns the source unchanged.
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  QString s = textOf(a[0]);
  if (isNull(a[1])) { resultText(c, s); return; }
  const QString from = textOf(a[1]);
  // A missing or NULL replacement is empty text, so matches are removed: REPLACE('abcb', 'b')
  // gives 'ac'.
  const QString to = argc > 2 ? textOf(a[2]) : QString();
  resultText(c, s.replace(from, to));
}

void fnTranslate(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  const QString s = textOf(a[0]), from = textOf(a[1]), to = textOf(a[2]);
  QString out;
  out.reserve(s.size());
  // Each character is looked up by its first position in from. Characters with no counterpart in
  // to are dropped, so TRANSLATE('abc', 'abc', 'X') gives 'X'.
  for (QChar ch : s) {
    const qint64 k = from.indexOf(ch);
    if (k < 0) out += ch;
    else if (k < to.size()) out += to.at(k);
  }
  resultText(c, out);
}

void fnUpper(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  resultText(c, textOf(a[0]).toUpper());
}
void fnLower(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  resultText(c, textOf(a[0]).toLower());
}
void fnInitcap(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  QString s = textOf(a[0]);
  // A letter or digit that follows any other character starts a word and is upper-cased, and the
  // rest are lower-cased: 'hELLO wORLD-x1y' gives 'Hello World-X1y'.
  bool start = true;
  for (qint64 i = 0; i < s.size(); ++i) {
    const QChar ch = s.at(i);
    if (ch.isLetterOrNumber()) {
      s[i] = start ? ch.toUpper() : ch.toLower();
      start = false;
    } else {
      start = true;
    }
  }
  resultText(c, s);
}

void fnChr(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  qint64 n = 0;
  if (!intOf(c, a[0], n)) return;
  // CHR(0) is one NUL character; a static literal is returned directly because it lives for the
  // whole program.
  if (n == 0) { sqlite3_result_text(c, "\0", 1, SQLITE_STATIC); return; }
  // Negative values and values beyond the last Unicode code point give NULL.
  if (n < 0 || n >= 0x110000) { sqlite3_result_null(c); return; }
  const char32_t ch = char32_t(n);
  // fromUcs4 writes code points above U+FFFF as a surrogate pair.
  resultText(c, QString::fromUcs4(&ch, 1));
}

void fnAscii(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const QString s = textOf(a[0]);
  // Empty text gives NULL.
  if (s.isEmpty()) { sqlite3_result_null(c); return; }
  // The value of the first QString unit: ASCII('ABC') is 65.
  sqlite3_result_int64(c, s.at(0).unicode());
}

void fnReverse(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  QString s = textOf(a[0]);
  // Reverses the QString units.
  std::reverse(s.begin(), s.end());
  resultText(c, s);
}

// ---------------------------------------------------------------- conversions

void fnToCharNum(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) { sqlite3_result_null(c); return; }
  // Without a format the value's Oracle text is returned, and text arguments are returned
  // unchanged.
  if (argc == 1) {
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT) { sqlite3_result_value(c, a[0]); return; }
    resultText(c, textOf(a[0]));
    return;
  }
  OraNumber v;
  // With a format the number is read exactly with numberArg, which reports its own error on
  // failure.
  if (!numberArg(c, a[0], v)) return;
  // formatNumber throws DbException for a bad model or a value it cannot format, and its message
  // becomes the error.
  try {
    resultText(c, formatNumber(v, textOf(a[1])));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

// Both TO_CHAR date forms share this function. ts reads text input with the timestamp format and
// makes the default output model NLS_TIMESTAMP_FORMAT instead of NLS_DATE_FORMAT.
void fnToCharDate(sqlite3_context *c, int argc, Args a, bool ts) {
  if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) { sqlite3_result_null(c); return; }
  double jd = 0;
  if (!dateOf(c, a[0], jd, ts)) return;
  FnContext *ctx = ctxOf(c);
  const QString fmt = argc > 1 ? textOf(a[1]) : (ts ? ctx->nlsTimestampFormat : ctx->nlsDateFormat);
  try {
    resultText(c, formatDate(jd, fmt, ts));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}
void fnToCharD(sqlite3_context *c, int argc, Args a) { fnToCharDate(c, argc, a, false); }
void fnToCharT(sqlite3_context *c, int argc, Args a) { fnToCharDate(c, argc, a, true); }

void fnToNumber(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) { sqlite3_result_null(c); return; }
  const int t = sqlite3_value_type(a[0]);
  // Without a format, INTEGER and REAL values are returned unchanged.
  if (argc == 1 && (t == SQLITE_INTEGER || t == SQLITE_FLOAT)) { sqlite3_result_value(c, a[0]); return; }
  try {
    // With a format the text is parsed exactly by parseNumberFormatExact; the value is converted
    // to text first, so TO_NUMBER(12, '99') parses '12'.
    if (argc > 1) {
      resultOraNumber(c, parseNumberFormatExact(textOf(a[0]), textOf(a[1])));
      return;
    }
    // Without a format, text and exact BLOBs go through numberArg.
    OraNumber n;
    if (numberArg(c, a[0], n)) resultOraNumber(c, n);
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

void toDateImpl(sqlite3_context *c, int argc, Args a, bool ts) {
  if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) { sqlite3_result_null(c); return; }
  const int t = sqlite3_value_type(a[0]);
  // Day numbers are already dates and pass unchanged.
  if (argc == 1 && (t == SQLITE_FLOAT || t == SQLITE_INTEGER)) { sqlite3_result_value(c, a[0]); return; }
  if (argc == 1) {
    // Text without a format goes through dateOf, with the session format and the ISO fallbacks.
    double jd = 0;
    if (dateOf(c, a[0], jd, ts)) sqlite3_result_double(c, jd);
    return;
  }
  try {
    // An explicit format is applied strictly through parseDate, with no ISO fallback.
    sqlite3_result_double(c, parseDate(textOf(a[0]), textOf(a[1]), ts));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}
void fnToDate(sqlite3_context *c, int argc, Args a) { toDateImpl(c, argc, a, false); }
void fnToTimestamp(sqlite3_context *c, int argc, Args a) { toDateImpl(c, argc, a, true); }

// Implicit conversion to NUMBER: numbers of every form pass unchanged, text is parsed into an
// exact number, and a raw BLOB is ORA-00932.
void fnImpNum(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL || t == SQLITE_INTEGER || t == SQLITE_FLOAT || isExactNumber(a[0])) { sqlite3_result_value(c, a[0]); return; }
  OraNumber n;
  // numberArg is never called for a BLOB because of the short-circuit; for text it sets its own
  // error on failure.
  if (t == SQLITE_BLOB || !numberArg(c, a[0], n)) {
    if (t == SQLITE_BLOB) oraError(c, 932, QStringLiteral("inconsistent datatypes: expected NUMBER got BINARY"));
    return;
  }
  resultOraNumber(c, n);
}

// Implicit conversion to a date: numbers pass as day numbers, and text goes through dateOf, read
// as a timestamp when the optional second argument is non-zero.
void fnImpDate(sqlite3_context *c, int argc, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL || t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_value(c, a[0]); return; }
  double jd = 0;
  if (dateOf(c, a[0], jd, argc > 1 && sqlite3_value_int(a[1]) != 0)) sqlite3_result_double(c, jd);
}

// The reverse of ORA_IMP_DATE: a stored day number is printed in the session's date or timestamp
// format, and text is returned unchanged.
void fnDateText(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_TEXT) { sqlite3_result_value(c, a[0]); return; }
  const bool ts = argc > 1 && sqlite3_value_int(a[1]) != 0;
  FnContext *ctx = ctxOf(c);
  try {
    resultText(c, formatDate(sqlite3_value_double(a[0]), ts ? ctx->nlsTimestampFormat : ctx->nlsDateFormat, ts));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

// Column coercions applied to every value written by INSERT/UPDATE.
// ORA_CNUM(value, precision, scale, "OWNER"."TABLE"."COLUMN")
// Whether a column of NUMBER(prec, scale) keeps the value as it is: a whole
// number within the precision (scale not negative), or a non-integral REAL
// whose shortest decimal form has up to 15 digits and no more decimals than
// the scale. Anything else goes through the exact arithmetic.
bool cnumUnchanged(int type, sqlite3_value *x, int prec, int scale) {
  // Negative scales round whole digits and always take the exact path. Scale -127 is treated as
  // having no fixed scale, so nothing is rounded and all prec digits may stand before the point.
  if (scale < 0 && scale != -127) return false;
  // For NUMBER(5,2) whole is 3, so values must stay below 1000 in magnitude.
  const int whole = prec > 0 ? prec - (scale == -127 ? 0 : scale) : 0; // digits allowed before the point
  // More than 18 whole digits would overflow the 10^whole limit built in a qint64 below, and a
  // scale at or above the precision leaves no whole digits; both cases take the exact path.
  if (prec > 0 && (whole <= 0 || whole > 18)) return false;
  if (type == SQLITE_INTEGER) {
    const qint64 v = sqlite3_value_int64(x);
    if (v == std::numeric_limits<qint64>::min()) return false;
    qint64 limit = 1;
    for (int k = 0; k < whole; ++k) limit *= 10;
    // A precision of 0 or less means no limit, so every integer stays.
    return prec <= 0 || (v < limit && v > -limit);
  }
  if (type != SQLITE_FLOAT) return false;
  const double d = sqlite3_value_double(x);
  if (!std::isfinite(d) || d == std::trunc(d)) return false;
  char buf[40];
  // std::to_chars without a format gives the shortest text that reads back as d, so 0.1 is "0.1"
  // rather than its full binary expansion.
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  if (r.ec != std::errc()) return false;
  int digits = 0, decimals = 0;
  bool point = false, leading = true;
  for (const char *q = buf; q < r.ptr; ++q) {
    if (*q == '-') continue;
    if (*q == '.') { point = true; continue; }
    if (*q < '0' || *q > '9') return false; // an exponent
    if (point) ++decimals;
    // Zeros before the first non-zero digit are not significant: 0.05 counts 1 digit and 2
    // decimals.
    if (leading && *q == '0') continue;
    leading = false;
    ++digits;
  }
  // More than 15 significant digits may not survive a double, and too many decimals need rounding.
  // For example, 12.345 in NUMBER(5,2) fails here and is rounded to 12.35 on the exact path.
  if (digits > 15 || (scale != -127 && decimals > scale)) return false;
  double limit = 1;
  for (int k = 0; k < whole; ++k) limit *= 10;
  return prec <= 0 || std::fabs(d) < limit;
}

void fnCnum(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  const int prec = sqlite3_value_int(a[1]);
  const int scale = sqlite3_value_int(a[2]);
  // whole numbers stay 64-bit integers (exact) unless the column rounds them
  if (t == SQLITE_INTEGER && (prec <= 0 || prec >= 19) && (scale >= 0 || scale == -127)) { sqlite3_result_value(c, a[0]); return; }
  // Values that cnumUnchanged accepts are returned unchanged and keep their SQLite type.
  if (cnumUnchanged(t, a[0], prec, scale)) { sqlite3_result_value(c, a[0]); return; }
  OraNumber v;
  if (!numberArg(c, a[0], v)) return;
  // Rounds to the column's scale, so 123.456 in NUMBER(5,2) becomes 123.46.
  if (scale != -127) v = v.rounded(scale);
  // The rounded value is then checked against the digits allowed before the point; zero always
  // fits.
  if (prec > 0 && !v.isZero() && v.magnitude() >= prec - (scale == -127 ? 0 : scale)) {
    oraError(c, 1438, QStringLiteral("value larger than specified precision allowed for this column"));
    return;
  }
  resultOraNumber(c, v);
}

// ORA_CTEXT(value, max length, char semantics, blank-pad, column name)
void fnCtext(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  // Arguments: the maximum length (0 or less means unchecked), the CHAR-semantics flag and the
  // CHAR blank-padding flag.
  const int maxLen = sqlite3_value_int(a[1]);
  const bool charSem = sqlite3_value_int(a[2]) != 0;
  const bool padChar = sqlite3_value_int(a[3]) != 0;
  if (t == SQLITE_TEXT) {
    const int bytes = sqlite3_value_bytes(a[0]);
    // Empty text is NULL, as Oracle stores it.
    if (bytes == 0) { sqlite3_result_null(c); return; }
    // A UTF-8 string never has more characters than bytes, so a byte length within the maximum
    // fits under either semantics and the value can pass unchanged.
    if (maxLen <= 0 || (bytes <= maxLen && !padChar)) { sqlite3_result_value(c, a[0]); return; }
    // a CHAR value of byte length that already fills the column needs no blanks
    if (padChar && !charSem && bytes == maxLen) { sqlite3_result_value(c, a[0]); return; }
  }
  QString s = textOf(a[0]);
  if (s.isEmpty()) { sqlite3_result_null(c); return; }
  if (maxLen > 0) {
    // The length counts characters or UTF-8 bytes, as the column's semantics say.
    const qint64 len = charSem ? s.size() : s.toUtf8().size();
    if (len > maxLen) {
      // The error names the column from the fifth argument and gives both lengths.
      oraError(c, 12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)")
                             .arg(textOf(a[4])).arg(len).arg(maxLen));
      return;
    }
    // CHAR columns are blank-padded to the maximum, so 'ab' in CHAR(5) becomes 'ab   '. Each blank
    // is one byte, so byte semantics also reach exactly maxLen.
    if (padChar && len < maxLen) s += QString(int(maxLen - len), QLatin1Char(' '));
  }
  resultText(c, s);
}

// ORA_CDATE(value, keep fraction)
void fnCdate(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  const bool ts = sqlite3_value_int(a[1]) != 0;
  double jd = 0;
  if (!dateOf(c, a[0], jd, ts)) return;
  // dateOf passes day numbers through untouched, so this step is what drops fractional seconds
  // from numeric input bound for a DATE column.
  if (!ts) jd = julianFromParts(partsFromJulian(jd, false));
  sqlite3_result_double(c, jd);
}

// ORA_CRAW(value, max length, column name)
void fnCraw(sqlite3_context *c, int, Args a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  QByteArray b;
  // A raw BLOB is stored as it is; every other value, exact numbers included, is read as hex text.
  if (t == SQLITE_BLOB && !isExactNumber(a[0])) b = QByteArray(static_cast<const char *>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
  else {
    const QByteArray hex = textOf(a[0]).toLatin1();
    // Any non-hex character is ORA-01465 before decoding, because QByteArray::fromHex would
    // otherwise skip it silently.
    for (char ch : hex)
      if (!std::isxdigit(static_cast<unsigned char>(ch))) { oraError(c, 1465, QStringLiteral("invalid hex number")); return; }
    b = QByteArray::fromHex(hex);
  }
  const int maxLen = sqlite3_value_int(a[1]);
  // The limit counts bytes.
  if (maxLen > 0 && b.size() > maxLen) {
    oraError(c, 12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)").arg(textOf(a[2])).arg(b.size()).arg(maxLen));
    return;
  }
  // No bytes means NULL.
  if (b.isEmpty()) sqlite3_result_null(c);
  else sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Same hex check as ORA_CRAW, without a length limit; two hex digits make one byte, so '0AFF'
// gives 0A FF.
void fnHexToRaw(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const QByteArray hex = textOf(a[0]).toLatin1();
  for (char ch : hex)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) { oraError(c, 1465, QStringLiteral("invalid hex number")); return; }
  const QByteArray b = QByteArray::fromHex(hex);
  sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void fnRawToHex(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  // A BLOB goes through textOf, which prints raw bytes as upper-case hex.
  if (sqlite3_value_type(a[0]) == SQLITE_BLOB) {
    resultText(c, textOf(a[0]));
    return;
  }
  // Other values are hex-encoded from their text's UTF-8 bytes: RAWTOHEX('AB') gives '4142'.
  resultText(c, QString::fromLatin1(textOf(a[0]).toUtf8().toHex().toUpper()));
}

void fnSysGuid(sqlite3_context *c, int, Args) {
  // A random UUID as its 16 raw RFC 4122 bytes.
  QByteArray b = QUuid::createUuid().toRfc4122();
  sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------- numbers

// ROUND / TRUNC of a number, exact in decimal (ROUND(2.675, 2) = 2.68)
void roundOrTrunc(sqlite3_context *c, int argc, Args a, bool truncate) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  // A lone INTEGER is already whole.
  if (argc == 1 && sqlite3_value_type(a[0]) == SQLITE_INTEGER) { sqlite3_result_value(c, a[0]); return; }
  if (argc == 2 && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
    const qint64 d = sqlite3_value_int64(a[1]);
    // Rounding an INTEGER to zero or more decimals keeps it unchanged.
    if (d >= 0 && sqlite3_value_type(a[0]) == SQLITE_INTEGER) { sqlite3_result_value(c, a[0]); return; }
    // A double that already has at most d decimals (the usual case when a
    // NUMBER(p,s) column receives a bound value): the decimal n / 10^d with
    // fewer than 15 digits is the only one of that scale rounding to x, so
    // rounding keeps it and the result is x itself, or an integer when x is one.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // For x = 2.5 and d = 1, r is 25 and 25 / 10 == 2.5, so 2.5 is returned as it is. For x =
    // 2.675 and d = 2, r is 267.4999..., n is 267 and 2.67 differs from x, so the exact path below
    // gives 2.68.
    if (d >= 0 && d <= 15 && sqlite3_value_type(a[0]) == SQLITE_FLOAT) {
      const double x = sqlite3_value_double(a[0]);
      const double r = x * kPow10[d];
      // Below 1e15 the scaled value is representable exactly as an integer, so nearbyint and the
      // division back are exact.
      if (std::isfinite(r) && std::fabs(r) < 1e15) {
        const double n = std::nearbyint(r);
        if (n / kPow10[d] == x) {
          // A whole x comes back as an INTEGER, as resultNumber would give.
          if (x == std::floor(x)) sqlite3_result_int64(c, qint64(x));
          else sqlite3_result_double(c, x);
          return;
        }
      }
    }
  }
  OraNumber v;
  qint64 d = 0;
  if (!numberArg(c, a[0], v)) return;
  if (argc > 1 && !intOf(c, a[1], d)) return;
  // The digit count is clamped to ±1000 so the cast to int cannot overflow; a missing count is 0.
  resultOraNumber(c, v.rounded(int(std::clamp<qint64>(d, -1000, 1000)), truncate));
}
void fnTruncNum(sqlite3_context *c, int argc, Args a) { roundOrTrunc(c, argc, a, true); }
void fnRoundNum(sqlite3_context *c, int argc, Args a) { roundOrTrunc(c, argc, a, false); }

void fnMod(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
    const qint64 x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
    // Oracle's MOD with divisor 0 returns the dividend. A divisor of -1 always leaves 0 and is
    // answered directly, because the minimum int64 % -1 is undefined in C++. Otherwise the sign
    // follows the dividend: MOD(-7, 3) is -1.
    sqlite3_result_int64(c, y == 0 ? x : (y == -1 ? 0 : x % y));
    return;
  }
  // When a REAL is involved and neither value is an exact BLOB, quickDecimal is tried first; if it
  // reports a result, that result is returned.
  if (sqlite3_value_type(a[0]) == SQLITE_FLOAT || sqlite3_value_type(a[1]) == SQLITE_FLOAT) {
    double p = 0, q = 0, r = 0;
    if (!numberOf(c, a[0], p) || !numberOf(c, a[1], q)) return;
    if (!isExactNumber(a[0]) && !isExactNumber(a[1]) && quickDecimal('%', p, q, &r)) { resultNumber(c, r); return; }
  }
  OraNumber x, y;
  if (!numberArg(c, a[0], x) || !numberArg(c, a[1], y)) return;
  // Otherwise the exact decimal remainder is used, again returning x for a zero divisor.
  resultOraNumber(c, y.isZero() ? x : OraNumber::remainder(x, y));
}

void fnRemainder(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  OraNumber x, y;
  if (!numberArg(c, a[0], x) || !numberArg(c, a[1], y)) return;
  // Unlike MOD, a zero divisor is ORA-01476.
  if (y.isZero()) { oraError(c, 1476, QStringLiteral("divisor is equal to zero")); return; }
  // x - y * N, N the integer nearest x / y (the even one on a tie)
  const OraNumber r = OraNumber::remainder(x, y); // x - y * TRUNC(x / y)
  // twice compares 2|r| with |y| to tell whether x / y lies more than half a step away from its
  // truncated quotient.
  const int twice = (r + r).abs().compare(y.abs());
  OraNumber result = r;
  const OraNumber q = OraNumber::divide(x - r, y); // TRUNC(x / y), exact
  const bool odd = !OraNumber::remainder(q, OraNumber::fromInt(2)).isZero();
  // Moves r one divisor toward zero when it is past half, or at exactly half with an odd quotient.
  // REMAINDER(7, 2): r = 1, 2|r| equals 2, q = 3 is odd, so the result is 1 - 2 = -1. REMAINDER(5,
  // 2): q = 2 is even, so the result stays 1.
  if (twice > 0 || (twice == 0 && odd)) result = r - y.abs() * OraNumber::fromInt(r.sign());
  resultOraNumber(c, result);
}

// CEIL, FLOOR, ABS, SIGN: exact on every form of a number
template <int Op>
void fnExact1(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  OraNumber x;
  if (!numberArg(c, a[0], x)) return;
  // Op picks the operation at compile time: 0 CEIL, 1 FLOOR, 2 ABS, and otherwise SIGN, which
  // returns a plain -1, 0 or 1.
  switch (Op) {
  case 0: resultOraNumber(c, x.ceil()); break;
  case 1: resultOraNumber(c, x.floor()); break;
  case 2: resultOraNumber(c, x.abs()); break;
  default: sqlite3_result_int(c, x.sign()); break;
  }
}
void fnBitand(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  qint64 x = 0, y = 0;
  // Both arguments are truncated to int64 first: BITAND(6, 3.9) is 6 & 3 = 2.
  if (!intOf(c, a[0], x) || !intOf(c, a[1], y)) return;
  sqlite3_result_int64(c, x & y);
}

// GREATEST/LEAST compare in the type of the first argument.
void extremeImpl(sqlite3_context *c, int argc, Args a, bool greatest) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  const int t0 = sqlite3_value_type(a[0]);
  bool exact = isExactNumber(a[0]);
  // Exact comparison is chosen when any argument holds an exact BLOB, but later arguments are
  // scanned only when the first one is an INTEGER or REAL.
  for (int i = 1; i < argc && (t0 == SQLITE_INTEGER || t0 == SQLITE_FLOAT) && !exact; ++i) exact = isExactNumber(a[i]);
  if (exact) {
    // a value only the exact form holds: compare as decimals
    OraNumber best;
    int bi = 0;
    for (int i = 0; i < argc; ++i) {
      OraNumber v;
      if (!numberArg(c, a[i], v)) return;
      // Only a strictly better value replaces the best, so among equal values the first wins.
      if (i == 0 || v.compare(best) == (greatest ? 1 : -1)) { best = v; bi = i; }
    }
    const int tb = sqlite3_value_type(a[bi]);
    // The winning argument is returned as its own value and keeps its type; a text winner is
    // returned as the number parsed from it.
    if (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT || tb == SQLITE_BLOB) sqlite3_result_value(c, a[bi]);
    else resultOraNumber(c, best);
    return;
  }
  if (t0 == SQLITE_INTEGER || t0 == SQLITE_FLOAT) {
    double best = 0;
    int bi = 0;
    for (int i = 0; i < argc; ++i) {
      double v = 0;
      if (!numberOf(c, a[i], v)) return;
      if (i == 0 || (greatest ? v > best : v < best)) { best = v; bi = i; }
    }
    const int tb = sqlite3_value_type(a[bi]);
    // A winning number keeps its type; a text argument that wins is returned as its parsed double.
    if (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT) sqlite3_result_value(c, a[bi]);
    else resultNumber(c, best);
    return;
  }
  // With a text first argument, every argument is compared as text in QString order, so
  // GREATEST('10', 9) gives '9'.
  QString best;
  for (int i = 0; i < argc; ++i) {
    const QString v = textOf(a[i]);
    if (i == 0 || (greatest ? v > best : v < best)) best = v;
  }
  resultText(c, best);
}
void fnGreatest(sqlite3_context *c, int argc, Args a) { extremeImpl(c, argc, a, true); }
void fnLeast(sqlite3_context *c, int argc, Args a) { extremeImpl(c, argc, a, false); }

// ---------------------------------------------------------------- dates

void fnSysdate(sqlite3_context *c, int, Args) { sqlite3_result_double(c, julianNow(false)); }
// SYSDATE uses julianNow(false) and SYSTIMESTAMP uses julianNow(true), so only the latter keeps
// the fraction; both read the clock and are registered as non-deterministic.
void fnSystimestamp(sqlite3_context *c, int, Args) { sqlite3_result_double(c, julianNow(true)); }

void fnTruncDate(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  double jd = 0;
  // The date is read as a DATE, so text input loses its fractional seconds first.
  if (!dateOf(c, a[0], jd)) return;
  try {
    // With no format an empty QString is passed and truncDate applies its default; a bad format
    // throws DbException.
    sqlite3_result_double(c, truncDate(jd, argc > 1 ? textOf(a[1]) : QString()));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

void fnRoundDate(sqlite3_context *c, int argc, Args a) {
  if (anyNull(argc, a)) { sqlite3_result_null(c); return; }
  double jd = 0;
  if (!dateOf(c, a[0], jd)) return;
  try {
    // Same handling as TRUNC: an empty QString when no format is given, and a DbException from
    // roundDate becomes the error.
    sqlite3_result_double(c, roundDate(jd, argc > 1 ? textOf(a[1]) : QString()));
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

void fnAddMonths(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  double jd = 0;
  qint64 m = 0;
  // The month count is truncated toward zero before addMonths does the calendar work.
  if (!dateOf(c, a[0], jd) || !intOf(c, a[1], m)) return;
  sqlite3_result_double(c, addMonths(jd, int(m)));
}

// date + INTERVAL YEAR TO MONTH: the calendar month moves, the day and time
// stay; a day the target month does not have is ORA-01839 (unlike ADD_MONTHS).
void fnAddYm(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  double jd = 0;
  qint64 months = 0;
  // Read as a timestamp so that the time and the fraction survive.
  if (!dateOf(c, a[0], jd, true) || !intOf(c, a[1], months)) return;
  DateParts p = partsFromJulian(jd, true);
  // Counts months from year 0 so that adding is one sum: January 2024 plus 13 is 2024*12 + 0 + 13
  // = 24301, which gives year 2025, month index 1, that is February.
  const qint64 m = qint64(p.year) * 12 + (p.month - 1) + months;
  qint64 y = m / 12, mo = m % 12;
  // C++ division truncates toward zero, so a negative remainder is moved into 0..11 with one year
  // less.
  if (mo < 0) { mo += 12; --y; }
  if (y < -4712 || y > 9999 || y == 0) { oraError(c, 1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0")); return; }
  p.year = int(y);
  p.month = int(mo) + 1;
  // 31 January plus one month would be 31 February, which is ORA-01839 rather than a clamp to the
  // month's end.
  if (p.day > daysInMonth(p.year, p.month)) { oraError(c, 1839, QStringLiteral("date not valid for month specified")); return; }
  sqlite3_result_double(c, julianFromParts(p));
}

// TO_YMINTERVAL('[+|-]years-months'), also the ISO 'P1Y2M' form.
void fnToYm(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const QString s = textOf(a[0]).trimmed();
  static const QRegularExpression sql(QStringLiteral("^([+-]?)(\\d{1,9})-(\\d{1,2})$"));
  static const QRegularExpression iso(QStringLiteral("^(-?)P(?:(\\d+)Y)?(?:(\\d+)M)?$"));
  qint64 months = 0;
  bool neg = false;
  // '1-6' gives 18 months and '-2-3' gives -27; a month part above 11 is ORA-01843.
  if (const auto m = sql.match(s); m.hasMatch()) {
    const qint64 mm = m.captured(3).toLongLong();
    if (mm > 11) { oraError(c, 1843, QStringLiteral("not a valid month")); return; }
    months = m.captured(2).toLongLong() * 12 + mm;
    neg = m.captured(1) == QLatin1String("-");
  } else if (const auto i = iso.match(s); i.hasMatch() && s.size() > 1 + i.captured(1).size()) {
    months = i.captured(2).toLongLong() * 12 + i.captured(3).toLongLong();
    neg = !i.captured(1).isEmpty();
  } else {
    oraError(c, 1867, QStringLiteral("the interval is invalid"));
    return;
  }
  sqlite3_result_int64(c, neg ? -months : months);
}

// A value of a LATERAL view's BLOB column back from its JSON text ('x' + hex).
void fnLateralBlob(sqlite3_context *c, int, Args a) {
  // Only text that begins with 'x' is decoded; every other value, including other text, passes
  // unchanged.
  if (sqlite3_value_type(a[0]) != SQLITE_TEXT) { sqlite3_result_value(c, a[0]); return; }
  const char *p = reinterpret_cast<const char *>(sqlite3_value_text(a[0]));
  const int n = sqlite3_value_bytes(a[0]);
  if (n < 1 || p[0] != 'x') { sqlite3_result_value(c, a[0]); return; }
  // The hex after the marker becomes the BLOB's bytes.
  const QByteArray b = QByteArray::fromHex(QByteArray(p + 1, n - 1));
  sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// A number as an element of a collection's JSON array: an exact BLOB
// travels as 'x' and its hex digits (ORA_LATERAL_BLOB turns it back).
void fnCollElem(sqlite3_context *c, int, Args a) {
  // Non-BLOB values pass unchanged; any BLOB becomes 'x' followed by its upper-case hex, the form
  // ORA_LATERAL_BLOB reads back.
  if (sqlite3_value_type(a[0]) != SQLITE_BLOB) { sqlite3_result_value(c, a[0]); return; }
  const QByteArray b = "x" + QByteArray(static_cast<const char *>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0])).toHex().toUpper();
  sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void fnMonthsBetween(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  double x = 0, y = 0;
  // Both values are read as DATEs; a whole result comes back as an INTEGER through resultNumber.
  if (!dateOf(c, a[0], x) || !dateOf(c, a[1], y)) return;
  resultNumber(c, monthsBetween(x, y));
}

void fnLastDay(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  double jd = 0;
  if (!dateOf(c, a[0], jd)) return;
  // The fraction is dropped and the time of day is carried through DateParts; only the day moves,
  // to the last day of the month.
  DateParts p = partsFromJulian(jd, false);
  p.day = daysInMonth(p.year, p.month);
  sqlite3_result_double(c, julianFromParts(p));
}

void fnNextDay(sqlite3_context *c, int, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  double jd = 0;
  if (!dateOf(c, a[0], jd)) return;
  static const char *const days[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  // Day names are matched in English by prefix, with at least two letters: 'MO', 'mon' and
  // 'Monday' all select Monday.
  const QString want = textOf(a[1]).trimmed().toUpper();
  int target = -1;
  for (int k = 0; k < 7; ++k) {
    const QString d = QString::fromLatin1(days[k]);
    if (want.size() >= 2 && d.startsWith(want)) { target = k; break; }
  }
  if (target < 0) { oraError(c, 1846, QStringLiteral("not a valid day of the week")); return; }
  const DateParts p = partsFromJulian(jd, false);
  // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday; modulo 7 puts Sunday at 0 to match
  // the table.
  const int dow = QDate(p.year, p.month, p.day).dayOfWeek() % 7;
  int delta = (target - dow + 7) % 7;
  // The result always lies strictly after the date: from a Monday, NEXT_DAY(d, 'MONDAY') is d + 7.
  // Whole days are added, so the time of day stays.
  if (delta == 0) delta = 7;
  sqlite3_result_double(c, jd + delta);
}

// ORA_EXTRACT(field, value)
void fnExtract(sqlite3_context *c, int, Args a) {
  if (isNull(a[1])) { sqlite3_result_null(c); return; }
  double jd = 0;
  // Read as a timestamp so that SECOND can keep its fraction.
  if (!dateOf(c, a[1], jd, true)) return;
  const DateParts p = partsFromJulian(jd, true);
  // The field name comes first and is compared upper-cased; SECOND includes the fraction, giving
  // 12.5 for twelve and a half seconds.
  const QString f = textOf(a[0]).toUpper();
  if (f == QLatin1String("YEAR")) sqlite3_result_int64(c, p.year);
  else if (f == QLatin1String("MONTH")) sqlite3_result_int64(c, p.month);
  else if (f == QLatin1String("DAY")) sqlite3_result_int64(c, p.day);
  else if (f == QLatin1String("HOUR")) sqlite3_result_int64(c, p.hour);
  else if (f == QLatin1String("MINUTE")) sqlite3_result_int64(c, p.minute);
  else if (f == QLatin1String("SECOND")) resultNumber(c, p.second + p.nanos / 1e9);
  else oraError(c, 30076, QStringLiteral("invalid extract field for extract source"));
}

// ---------------------------------------------------------------- session

void fnUser(sqlite3_context *c, int, Args) { resultText(c, ctxOf(c)->user); }
void fnUid(sqlite3_context *c, int, Args) { sqlite3_result_int64(c, ctxOf(c)->userId); }

QString contextValue(FnContext *x, const QString &attr) {
  // Attribute names are compared upper-cased; an unknown name returns the marker value at the end,
  // which fnSysContext and fnUserenv turn into ORA-02003.
  const QString a = attr.toUpper();
  if (a == QLatin1String("SESSION_USER") || a == QLatin1String("CURRENT_USER") || a == QLatin1String("AUTHENTICATED_IDENTITY") ||
      a == QLatin1String("PROXY_USER") && false)
    return x->user;
  if (a == QLatin1String("CURRENT_SCHEMA")) return x->currentSchema;
  if (a == QLatin1String("SESSION_USERID") || a == QLatin1String("CURRENT_USERID") || a == QLatin1String("CURRENT_SCHEMAID")) return QString::number(x->userId);
  if (a == QLatin1String("SID")) return QString::number(x->sid);
  if (a == QLatin1String("SESSIONID")) return QString::number(x->audsid);
  if (a == QLatin1String("DB_NAME") || a == QLatin1String("DB_UNIQUE_NAME") || a == QLatin1String("CON_NAME")) return x->dbName;
  if (a == QLatin1String("INSTANCE_NAME")) return x->instanceName;
  if (a == QLatin1String("SERVICE_NAME")) return x->serviceName;
  // Several attributes get fixed answers here rather than values from the session state.
  if (a == QLatin1String("INSTANCE")) return QStringLiteral("1");
  if (a == QLatin1String("HOST") || a == QLatin1String("SERVER_HOST")) return x->machine;
  if (a == QLatin1String("OS_USER")) return x->osUser;
  if (a == QLatin1String("TERMINAL")) return x->terminal;
  if (a == QLatin1String("MODULE")) return x->module;
  if (a == QLatin1String("ACTION")) return x->action;
  if (a == QLatin1String("CLIENT_INFO")) return x->clientInfo;
  if (a == QLatin1String("CLIENT_IDENTIFIER")) return x->clientIdentifier;
  if (a == QLatin1String("IP_ADDRESS")) return QStringLiteral("127.0.0.1");
  // LANGUAGE joins language and territory and appends the AL32UTF8 character set name.
  if (a == QLatin1String("LANGUAGE")) return x->nlsLanguage + QLatin1Char('_') + x->nlsTerritory + QStringLiteral(".AL32UTF8");
  if (a == QLatin1String("LANG")) return QStringLiteral("US");
  if (a == QLatin1String("NLS_DATE_FORMAT")) return x->nlsDateFormat;
  if (a == QLatin1String("NLS_DATE_LANGUAGE")) return x->nlsDateLanguage;
  if (a == QLatin1String("NLS_TERRITORY")) return x->nlsTerritory;
  if (a == QLatin1String("NLS_SORT")) return x->nlsSort;
  if (a == QLatin1String("NLS_CALENDAR")) return QStringLiteral("GREGORIAN");
  if (a == QLatin1String("NLS_CURRENCY")) return QStringLiteral("$");
  if (a == QLatin1String("ISDBA")) return x->sessionMode == QLatin1String("SYSDBA") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  if (a == QLatin1String("AUTHENTICATION_METHOD")) return QStringLiteral("PASSWORD");
  if (a == QLatin1String("DATABASE_ROLE")) return QStringLiteral("PRIMARY");
  if (a == QLatin1String("SERVER_HOST")) return QStringLiteral("localhost");
  if (a == QLatin1String("CURRENT_EDITION_NAME")) return QStringLiteral("ORA$BASE");
  if (a == QLatin1String("ENTRYID") || a == QLatin1String("STATEMENTID")) return QStringLiteral("0");
  if (a == QLatin1String("CON_ID")) return QStringLiteral("0");
  return QStringLiteral("\x01");
}

void fnSysContext(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  const QString ns = textOf(a[0]).toUpper();
  // Only the USERENV namespace is known; any other namespace gives NULL rather than an error.
  if (ns != QLatin1String("USERENV")) { sqlite3_result_null(c); return; }
  const QString v = contextValue(ctxOf(c), textOf(a[1]));
  if (v == QLatin1String("\x01")) {
    oraError(c, 2003, QStringLiteral("invalid USERENV parameter"));
    return;
  }
  Q_UNUSED(argc);
  resultText(c, v);
}

void fnUserenv(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const QString attr = textOf(a[0]).toUpper();
  FnContext *x = ctxOf(c);
  // USERENV returns SESSIONID and SID as numbers, where SYS_CONTEXT returns them as text.
  if (attr == QLatin1String("SESSIONID")) { sqlite3_result_int64(c, x->audsid); return; }
  if (attr == QLatin1String("SID")) { sqlite3_result_int64(c, x->sid); return; }
  if (attr == QLatin1String("ISDBA")) { resultText(c, x->sessionMode == QLatin1String("SYSDBA") ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); return; }
  // COMMITSCN is refused with ORA-01725.
  if (attr == QLatin1String("COMMITSCN")) { oraError(c, 1725, QStringLiteral("USERENV('COMMITSCN') not allowed here")); return; }
  const QString v = contextValue(x, attr);
  if (v == QLatin1String("\x01")) { oraError(c, 2003, QStringLiteral("invalid USERENV parameter")); return; }
  resultText(c, v);
}

void fnSessions(sqlite3_context *c, int, Args) {
  FnContext *x = ctxOf(c);
  // The callback is optional; without one the result is an empty JSON array.
  const QByteArray j = x->sessionsJson ? x->sessionsJson() : QByteArray("[]");
  sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

void fnParameters(sqlite3_context *c, int, Args) {
  FnContext *x = ctxOf(c);
  const QByteArray j = x->parametersJson ? x->parametersJson() : QByteArray("[]");
  sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

void fnNlsParam(sqlite3_context *c, int, Args a) {
  FnContext *x = ctxOf(c);
  const QString p = textOf(a[0]).toUpper();
  // Known NLS names are answered from the session fields, then any upper-cased name found in
  // sessionParams; other names give NULL.
  if (p == QLatin1String("NLS_DATE_FORMAT")) resultText(c, x->nlsDateFormat);
  else if (p == QLatin1String("NLS_TIMESTAMP_FORMAT")) resultText(c, x->nlsTimestampFormat);
  else if (p == QLatin1String("NLS_DATE_LANGUAGE")) resultText(c, x->nlsDateLanguage);
  else if (p == QLatin1String("NLS_LANGUAGE")) resultText(c, x->nlsLanguage);
  else if (p == QLatin1String("NLS_TERRITORY")) resultText(c, x->nlsTerritory);
  else if (p == QLatin1String("NLS_SORT")) resultText(c, x->nlsSort);
  else if (p == QLatin1String("NLS_NUMERIC_CHARACTERS")) resultText(c, x->nlsNumericChars);
  else if (p == QLatin1String("OPTIMIZER_MODE")) resultText(c, x->optimizerMode);
  else if (p == QLatin1String("CURRENT_SCHEMA")) resultText(c, x->currentSchema);
  else if (x->sessionParams.contains(p)) resultText(c, x->sessionParams.value(p));
  else sqlite3_result_null(c);
}

qint64 fileSizeWithWal(const QString &path) {
  // The WAL file is added because committed pages can stay there until a checkpoint copies them
  // into the main file.
  qint64 s = QFileInfo(path).size();
  const QFileInfo w(path + QStringLiteral("-wal"));
  if (w.exists()) s += w.size();
  return s;
}

void fnFileSize(sqlite3_context *c, int, Args) {
  FnContext *x = ctxOf(c);
  // Without a filePath callback the size is 0.
  sqlite3_result_int64(c, x->filePath ? fileSizeWithWal(x->filePath()) : 0);
}

// ---------------------------------------------------------------- sequences, rowids, errors

void fnNextval(sqlite3_context *c, int, Args a) {
  FnContext *x = ctxOf(c);
  const QString owner = textOf(a[0]), name = textOf(a[1]);
  try {
    // The value is remembered under OWNER.NAME for CURRVAL in this FnContext; if nextval throws,
    // CURRVAL keeps its previous value.
    const qint64 v = x->nextval(owner, name);
    x->currval.insert(owner + QLatin1Char('.') + name, v);
    sqlite3_result_int64(c, v);
  } catch (const DbException &e) {
    oraError(c, e);
  }
}

void fnCurrval(sqlite3_context *c, int, Args a) {
  FnContext *x = ctxOf(c);
  const QString key = textOf(a[0]) + QLatin1Char('.') + textOf(a[1]);
  auto it = x->currval.constFind(key);
  // CURRVAL before any NEXTVAL of that sequence through this FnContext is ORA-08002.
  if (it == x->currval.constEnd()) {
    oraError(c, 8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(textOf(a[1])));
    return;
  }
  sqlite3_result_int64(c, *it);
}

void fnRowid(sqlite3_context *c, int, Args a) {
  if (isNull(a[1])) { sqlite3_result_null(c); return; }
  // The first argument is the object id and the second the row number; a NULL row number gives
  // NULL.
  resultText(c, encodeRowId(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1])));
}

void fnRowidNum(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const qint64 r = decodeRowId(textOf(a[0]));
  // decodeRowId returns -1 for any malformed text.
  if (r < 0) { oraError(c, 1410, QStringLiteral("invalid ROWID")); return; }
  sqlite3_result_int64(c, r);
}

void fnRaise(sqlite3_context *c, int, Args a) {
  // Raises the given Oracle code and text as the statement's error.
  oraError(c, sqlite3_value_int(a[0]), textOf(a[1]));
}

// ORA_CYCLE(path, id, nocycle): CONNECT BY loop detection
void fnCycle(sqlite3_context *c, int, Args a) {
  const QByteArray path = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0]));
  // The id is wrapped in slashes, so id 1 matches /1/ in a path but not /11/.
  const QByteArray id = QByteArray("/") + QByteArray::number(sqlite3_value_int64(a[1])) + "/";
  const bool loop = path.contains(id);
  // With the third argument 0 a loop is ORA-01436; otherwise the loop is reported as 1 and no
  // error is raised.
  if (loop && sqlite3_value_int(a[2]) == 0) {
    oraError(c, 1436, QStringLiteral("CONNECT BY loop in user data"));
    return;
  }
  sqlite3_result_int(c, loop ? 1 : 0);
}

// ---------------------------------------------------------------- regular expressions

QRegularExpression makeRegex(const QString &pattern, const QString &flags) {
  QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
  // Flags apply in order, so a later 'c' cancels an earlier 'i'. 'n' lets '.' match newlines, 'm'
  // makes ^ and $ match at line breaks, 'x' ignores whitespace in the pattern, and other letters
  // are ignored.
  for (QChar f : flags) {
    if (f == QLatin1Char('i')) o |= QRegularExpression::CaseInsensitiveOption;
    else if (f == QLatin1Char('c')) o &= ~QRegularExpression::CaseInsensitiveOption;
    else if (f == QLatin1Char('n')) o |= QRegularExpression::DotMatchesEverythingOption;
    else if (f == QLatin1Char('m')) o |= QRegularExpression::MultilineOption;
    else if (f == QLatin1Char('x')) o |= QRegularExpression::ExtendedPatternSyntaxOption;
  }
  return QRegularExpression(pattern, o);
}

void fnRegexpLike(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  QRegularExpression re = makeRegex(textOf(a[1]), argc > 2 ? textOf(a[2]) : QString());
  // Any invalid pattern is reported as ORA-12726, whatever QRegularExpression's actual error is.
  if (!re.isValid()) { oraError(c, 12726, QStringLiteral("unmatched bracket in regular expression")); return; }
  sqlite3_result_int(c, re.match(textOf(a[0])).hasMatch() ? 1 : 0);
}

void fnRegexpSubstr(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  qint64 pos = 1, occ = 1, group = 0;
  if (argc > 2 && !intOf(c, a[2], pos)) return;
  if (argc > 3 && !intOf(c, a[3], occ)) return;
  QRegularExpression re = makeRegex(textOf(a[1]), argc > 4 ? textOf(a[4]) : QString());
  if (argc > 5 && !intOf(c, a[5], group)) return;
  if (!re.isValid()) { oraError(c, 12726, QStringLiteral("unmatched bracket in regular expression")); return; }
  // Matching starts at the 1-based position converted to an index; occurrences count from 1, and
  // group 0 is the whole match.
  auto it = re.globalMatch(textOf(a[0]), pos - 1);
  qint64 k = 0;
  while (it.hasNext()) {
    auto m = it.next();
    // An empty capture gives NULL through resultText.
    if (++k == occ) { resultText(c, m.captured(int(group))); return; }
  }
  // Fewer matches than the requested occurrence gives NULL.
  sqlite3_result_null(c);
}

void fnRegexpInstr(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  qint64 pos = 1, occ = 1, ret = 0;
  if (argc > 2 && !intOf(c, a[2], pos)) return;
  if (argc > 3 && !intOf(c, a[3], occ)) return;
  if (argc > 4 && !intOf(c, a[4], ret)) return;
  QRegularExpression re = makeRegex(textOf(a[1]), argc > 5 ? textOf(a[5]) : QString());
  auto it = re.globalMatch(textOf(a[0]), pos - 1);
  qint64 k = 0;
  while (it.hasNext()) {
    auto m = it.next();
    // A non-zero return option gives the position just after the match, and otherwise its first
    // position; both are 1-based.
    if (++k == occ) { sqlite3_result_int64(c, (ret ? m.capturedEnd() : m.capturedStart()) + 1); return; }
  }
  // No such occurrence gives 0.
  sqlite3_result_int64(c, 0);
}

void fnRegexpCount(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0]) || isNull(a[1])) { sqlite3_result_null(c); return; }
  qint64 pos = 1;
  if (argc > 2 && !intOf(c, a[2], pos)) return;
  QRegularExpression re = makeRegex(textOf(a[1]), argc > 3 ? textOf(a[3]) : QString());
  auto it = re.globalMatch(textOf(a[0]), pos - 1);
  qint64 k = 0;
  // Counts every non-overlapping match from the start position.
  while (it.hasNext()) { it.next(); ++k; }
  sqlite3_result_int64(c, k);
}

void fnRegexpReplace(sqlite3_context *c, int argc, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const QString src = textOf(a[0]);
  // A NULL pattern returns the source unchanged.
  if (isNull(a[1])) { resultText(c, src); return; }
  QString rep = argc > 2 ? textOf(a[2]) : QString();
  // Oracle back references \1 -> Qt's \1 are the same
  qint64 pos = 1, occ = 0;
  if (argc > 3 && !intOf(c, a[3], pos)) return;
  if (argc > 4 && !intOf(c, a[4], occ)) return;
  QRegularExpression re = makeRegex(textOf(a[1]), argc > 5 ? textOf(a[5]) : QString());
  if (!re.isValid()) { oraError(c, 12726, QStringLiteral("unmatched bracket in regular expression")); return; }
  // Text before the start position is copied untouched.
  QString out = src.left(pos - 1);
  qint64 last = pos - 1;
  auto it = re.globalMatch(src, pos - 1);
  qint64 k = 0;
  while (it.hasNext()) {
    auto m = it.next();
    ++k;
    // Occurrence 0 replaces every match; otherwise only the occ-th match is replaced and the loop
    // ends after it.
    if (occ != 0 && k != occ) continue;
    out += src.mid(last, m.capturedStart() - last);
    QString r;
    for (qint64 i = 0; i < rep.size(); ++i) {
      // A backslash followed by one digit n inserts capture n, so replacement \2 \1 with pattern
      // (\w+) (\w+) turns 'ab cd' into 'cd ab'. Any other character, a lone backslash included, is
      // copied.
      if (rep.at(i) == QLatin1Char('\\') && i + 1 < rep.size() && rep.at(i + 1).isDigit()) {
        r += m.captured(rep.at(i + 1).digitValue());
        ++i;
      } else {
        r += rep.at(i);
      }
    }
    out += r;
    // last moves past the match so the next gap starts there.
    last = m.capturedEnd();
    if (occ != 0) break;
  }
  // Whatever follows the last replaced match is appended.
  out += src.mid(last);
  resultText(c, out);
}

// ORA_HASH(value as text, max bucket, seed): a bucket in 0 .. max bucket,
// the same for the same value and seed in every session and database.
void fnOraHash(sqlite3_context *c, int argc, Args a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
    sqlite3_result_null(c);
    return;
  }
  // Missing or NULL bounds take their defaults. Other bounds must lie in 0 .. 4294967295 or give
  // ORA-01428 naming the argument, and the negated test also rejects NaN.
  auto bound = [&](int i, qint64 def, const char *name, qint64 *out) {
    if (i >= argc || sqlite3_value_type(a[i]) == SQLITE_NULL) {
      *out = def;
      return true;
    }
    const double v = sqlite3_value_double(a[i]);
    if (!(v >= 0 && v <= 4294967295.0)) {
      oraError(c, 1428, QStringLiteral("argument '%1' is out of range").arg(QString::fromLatin1(name)));
      return false;
    }
    *out = qint64(v);
    return true;
  };
  qint64 maxBucket = 0, seed = 0;
  if (!bound(1, 4294967295LL, "max_bucket", &maxBucket) || !bound(2, 0, "seed", &seed)) return;
  // The bytes hashed are those sqlite3_value_blob gives, which for text is its UTF-8 encoding.
  const auto *bytes = static_cast<const unsigned char *>(sqlite3_value_blob(a[0]));
  const int n = sqlite3_value_bytes(a[0]);
  // FNV-1a over the seed and the bytes, then a 64-bit finaliser
  quint64 h = 1469598103934665603ULL;
  // Only the low four bytes of the seed are mixed in, and these cover its whole allowed range.
  for (int i = 0; i < 4; ++i) h = (h ^ quint64((seed >> (8 * i)) & 0xff)) * 1099511628211ULL;
  for (int i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ULL;
  // The finaliser spreads the high bits into the low ones, so the modulo below depends on the
  // whole hash.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  // maxBucket is at most 4294967295, so maxBucket + 1 cannot overflow; the result lies in 0 ..
  // maxBucket.
  sqlite3_result_int64(c, qint64(h % quint64(maxBucket + 1)));
}

void fnVsize(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  switch (sqlite3_value_type(a[0])) {
  // A number's size is estimated from its decimal digits, two per byte plus one: 12345 has 5
  // digits and gives 1 + 3 = 4.
  case SQLITE_INTEGER: case SQLITE_FLOAT: {
    const QString t = textOf(a[0]);
    int digits = 0;
    for (QChar ch : t) if (ch.isDigit()) ++digits;
    sqlite3_result_int(c, 1 + (digits + 1) / 2);
    return;
  }
  // Text and BLOBs report their byte count.
  default: sqlite3_result_int(c, sqlite3_value_bytes(a[0]));
  }
}

// ---------------------------------------------------------------- aggregates

struct StatAgg {
  // Running state for Welford's method: the count, the mean and m2, the sum of squared differences
  // from the mean.
  double n = 0, mean = 0, m2 = 0;
};

template <int Kind> // 0 var samp, 1 var pop, 2 stddev samp, 3 stddev pop
void aggStatStep(sqlite3_context *c, int, Args a) {
  // SQLite zero-fills the aggregate context on first use, which is a valid empty StatAgg.
  auto *s = static_cast<StatAgg *>(sqlite3_aggregate_context(c, sizeof(StatAgg)));
  if (!s || isNull(a[0])) return;
  double x = 0;
  if (!numberOf(c, a[0], x)) return;
  // For 2 then 4: after 2, n = 1, mean = 2 and m2 = 0; after 4, d = 2, mean = 3 and m2 = 2 * (4 -
  // 3) = 2, so VARIANCE is 2 / 1 = 2.
  s->n += 1;
  const double d = x - s->mean;
  s->mean += d / s->n;
  s->m2 += d * (x - s->mean);
}
template <int Kind>
void aggStatInverse(sqlite3_context *c, int, Args a) {
  // Removes a value that leaves a window frame by undoing the step: taking 2 out of {2, 4} gives
  // meanOld = (3 * 2 - 2) / 1 = 4 and m2 = 2 - (2 - 3) * (2 - 4) = 0.
  auto *s = static_cast<StatAgg *>(sqlite3_aggregate_context(c, sizeof(StatAgg)));
  if (!s || isNull(a[0])) return;
  double x = 0;
  if (!numberOf(c, a[0], x)) return;
  // Removing the last value resets to the empty state, which avoids a division by zero.
  if (s->n <= 1) { *s = StatAgg(); return; }
  const double meanOld = (s->mean * s->n - x) / (s->n - 1);
  s->m2 -= (x - s->mean) * (x - meanOld);
  s->mean = meanOld;
  s->n -= 1;
}
template <int Kind>
void aggStatValue(sqlite3_context *c) {
  auto *s = static_cast<StatAgg *>(sqlite3_aggregate_context(c, 0));
  // No rows, or a frame that has lost all of its rows, gives NULL.
  if (!s || s->n == 0) { sqlite3_result_null(c); return; }
  double v = 0;
  // The sample forms divide by n - 1 and give 0 for a single row; the population forms divide by
  // n.
  if (Kind == 0 || Kind == 2) v = s->n > 1 ? s->m2 / (s->n - 1) : 0;
  else v = s->m2 / s->n;
  // Rounding can leave m2 slightly negative, so the variance is clamped to 0 before the square
  // root.
  if (v < 0) v = 0;
  if (Kind >= 2) v = std::sqrt(v);
  resultNumber(c, v);
}

// LISTAGG state in SQLite's zero-filled aggregate memory; the item list is a heap pointer created
// on the first row and freed in aggListFinal.
struct ListAgg {
  struct Item {
    QByteArray value;
    // Sort keys in argument order; an invalid QVariant stands for NULL.
    std::vector<QVariant> keys;
  };
  std::vector<Item> *items = nullptr;
  // The separator, read from the first row only.
  QByteArray sep;
  // One descending flag per sort key.
  std::vector<bool> desc;
};

// Orders two LISTAGG keys: NULLs after all values, two doubles numerically, and anything else as
// text, so a number and a text key compare as strings.
int compareKeys(const QVariant &a, const QVariant &b) {
  if (!a.isValid() && !b.isValid()) return 0;
  if (!a.isValid()) return 1; // NULLS LAST
  if (!b.isValid()) return -1;
  if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const QString x = a.toString(), y = b.toString();
  return x < y ? -1 : x > y ? 1 : 0;
}

// ORA_LISTAGG(value, separator, key1, desc1, key2, desc2, ...)
void aggListStep(sqlite3_context *c, int argc, Args a) {
  auto *s = static_cast<ListAgg *>(sqlite3_aggregate_context(c, sizeof(ListAgg)));
  if (!s) return;
  // The separator and sort directions are fixed by the first row of the group; later rows' values
  // for them are ignored.
  if (!s->items) {
    s->items = new std::vector<ListAgg::Item>();
    if (argc > 1 && !isNull(a[1])) s->sep = textOf(a[1]).toUtf8();
    // Sort keys sit at arguments 2, 4, ..., each followed by its DESC flag.
    for (int i = 3; i < argc; i += 2) s->desc.push_back(sqlite3_value_int(a[i]) != 0);
  }
  // NULL values are left out of the list, but the setup above still runs for them.
  if (isNull(a[0])) return;
  ListAgg::Item it;
  it.value = textOf(a[0]).toUtf8();
  for (int i = 2; i < argc; i += 2) {
    const int t = sqlite3_value_type(a[i]);
    // Numeric keys are stored as doubles and compare numerically; other keys are stored as text.
    if (t == SQLITE_NULL) it.keys.emplace_back();
    else if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) it.keys.emplace_back(sqlite3_value_double(a[i]));
    else it.keys.emplace_back(textOf(a[i]));
  }
  s->items->push_back(std::move(it));
}

void aggListFinal(sqlite3_context *c) {
  auto *s = static_cast<ListAgg *>(sqlite3_aggregate_context(c, 0));
  // No row reached the step function, so there is no list.
  if (!s || !s->items) { sqlite3_result_null(c); return; }
  auto &items = *s->items;
  // stable_sort keeps rows with equal keys in arrival order. A DESC key negates the comparison,
  // which also puts its NULLs first.
  std::stable_sort(items.begin(), items.end(), [&](const ListAgg::Item &x, const ListAgg::Item &y) {
    for (size_t k = 0; k < x.keys.size(); ++k) {
      int r = compareKeys(x.keys[k], y.keys[k]);
      if (k < s->desc.size() && s->desc[k]) r = -r;
      if (r) return r < 0;
    }
    return false;
  });
  QByteArray out;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k) out += s->sep;
    out += items[k].value;
  }
  // The list is freed before the length check, so the error path leaves nothing allocated.
  delete s->items;
  s->items = nullptr;
  // The joined result may not exceed 4000 bytes.
  if (out.size() > 4000) { oraError(c, 1489, QStringLiteral("result of string concatenation is too long")); return; }
  // A group of only NULL values yields an empty list and gives NULL.
  if (out.isEmpty()) sqlite3_result_null(c);
  else sqlite3_result_text(c, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// MEDIAN: exact, so the middle of wide values keeps its digits
struct MedianAgg {
  // Values as exact numbers, in a vector allocated on the first non-NULL row inside the
  // zero-filled context.
  std::vector<OraNumber> *v = nullptr;
};
void aggMedianStep(sqlite3_context *c, int, Args a) {
  auto *s = static_cast<MedianAgg *>(sqlite3_aggregate_context(c, sizeof(MedianAgg)));
  if (!s || isNull(a[0])) return;
  OraNumber x;
  if (!numberArg(c, a[0], x)) return;
  if (!s->v) s->v = new std::vector<OraNumber>();
  s->v->push_back(x);
}
void aggMedianFinal(sqlite3_context *c) {
  auto *s = static_cast<MedianAgg *>(sqlite3_aggregate_context(c, 0));
  // No non-NULL value gives NULL; the vector is still freed if one was made.
  if (!s || !s->v || s->v->empty()) { sqlite3_result_null(c); if (s) { delete s->v; s->v = nullptr; } return; }
  auto &v = *s->v;
  std::sort(v.begin(), v.end(), [](const OraNumber &x, const OraNumber &y) { return x.compare(y) < 0; });
  const size_t n = v.size();
  // An odd count takes the middle value and an even count the exact mean of the two middle values:
  // {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5.
  const OraNumber m = n % 2 ? v[n / 2] : OraNumber::divide(v[n / 2 - 1] + v[n / 2], OraNumber::fromInt(2));
  delete s->v;
  s->v = nullptr;
  resultOraNumber(c, m);
}

// One registration entry: the SQL name, the argument count (-1 for any number), the callback, and
// whether the function is flagged as deterministic.
struct Fn {
  const char *name;
  int nArg;
  void (*f)(sqlite3_context *, int, sqlite3_value **);
  bool deterministic;
};

} // namespace

// Builds the 18-character text ROWID from base-64 digits: six for the object id, then three, six
// and three for file, block and slot. encodeRowId(1, 5) gives AAAAAB, AAA, AAAAAA and AAF, that is
// AAAAABAAAAAAAAAAAF.
QString encodeRowId(qint64 objectId, qint64 rowid) {
  static const char *const b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  char buf[18];
  quint64 o = quint64(objectId);
  // Six digits hold the low 36 bits of the object id, most significant digit first.
  for (int i = 5; i >= 0; --i) { buf[i] = b64[o & 63]; o >>= 6; }
  // file/block/slot as Oracle lays them out (16, 32 and 16 bits), so that a
  // client decoding the binary wire form rebuilds the same text
  const quint64 r = quint64(rowid);
  // put writes width digits ending at index last, with the lowest digit last.
  auto put = [&](int last, int width, quint64 v) {
    for (int i = last; i > last - width; --i) { buf[i] = b64[v & 63]; v >>= 6; }
  };
  // The row number's low 16 bits are the slot, the next 32 bits the block and the top 16 bits the
  // file.
  put(17, 3, r & 0xFFFF);
  put(14, 6, (r >> 16) & 0xFFFFFFFFull);
  put(8, 3, r >> 48);
  return QString::fromLatin1(buf, 18);
}

// Reverses encodeRowId: checks the length and every digit, rebuilds the row number from file,
// block and slot, and stores the object id when a pointer is given. Returns -1 for any malformed
// text.
qint64 decodeRowId(const QString &text, qint64 *objectId) {
  if (text.size() != 18) return -1;
  auto val = [](QChar ch) -> int {
    const char c = char(ch.toLatin1());
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  auto take = [&](int from, int width, quint64 *out) {
    quint64 x = 0;
    for (int i = from; i < from + width; ++i) {
      const int v = val(text.at(i));
      if (v < 0) return false;
      x = (x << 6) | quint64(v);
    }
    *out = x;
    return true;
  };
  quint64 o = 0, file = 0, block = 0, slot = 0;
  if (!take(0, 6, &o) || !take(6, 3, &file) || !take(9, 6, &block) || !take(15, 3, &slot)) return -1;
  // Three digits can hold 18 bits and six digits 36, so values beyond the 16- and 32-bit fields
  // are rejected.
  if (file > 0xFFFF || block > 0xFFFFFFFFull || slot > 0xFFFF) return -1;
  const quint64 r = (file << 48) | (block << 16) | slot;
  if (objectId) *objectId = qint64(o);
  // The top bit is cleared, so a valid result is never negative and cannot be mistaken for the -1
  // failure value.
  return qint64(r & 0x7fffffffffffffffULL);
}

// Bytes a table or index occupies in the file. dbstat may not be read from
// a view, so the segment views ask through this function.
void fnSegBytes(sqlite3_context *c, int, sqlite3_value **v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
    sqlite3_result_null(c);
    return;
  }
  // The query runs on the calling connection, and the argument is matched against dbstat's name
  // column, a table or index name.
  sqlite3 *db = sqlite3_context_db_handle(c);
  sqlite3_stmt *st = nullptr;
  // If the statement cannot be prepared, for example when the dbstat table is not available, the
  // size is 0 rather than an error.
  if (sqlite3_prepare_v2(db, "SELECT SUM(pgsize) FROM dbstat('main') WHERE name = ?1", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    sqlite3_result_int64(c, 0);
    return;
  }
  sqlite3_bind_value(st, 1, v[0]);
  qint64 bytes = 0;
  // SUM over no pages is NULL, which sqlite3_column_int64 reads as 0.
  if (sqlite3_step(st) == SQLITE_ROW) bytes = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_result_int64(c, bytes);
}

void registerOraFunctions(sqlite3 *db, FnContext *ctx) {
  // Functions whose result depends on the session's NLS settings, the clock, sequences or session
  // state are registered without SQLITE_DETERMINISTIC, so SQLite does not treat two calls with
  // equal arguments as giving equal results.
  static const Fn fns[] = {
      {"ORA_CONCAT", -1, fnConcat, true},
      {"ORA_TEXT", 1, fnText, true},
      {"ORA_SUBSTR", -1, fnSubstr, true},
      {"ORA_INSTR", -1, fnInstr, true},
      {"ORA_SUBSTRB", -1, fnSubstrB, true},
      {"ORA_INSTRB", -1, fnInstrB, true},
      {"ORA_LENGTH", 1, fnLength, true},
      {"ORA_LENGTHB", 1, fnLengthB, true},
      {"ORA_LPAD", -1, fnLpad, true},
      {"ORA_RPAD", -1, fnRpad, true},
      {"ORA_TRIM", -1, fnTrim, true},
      {"ORA_LTRIM", -1, fnLtrim, true},
      {"ORA_RTRIM", -1, fnRtrim, true},
      {"ORA_REPLACE", -1, fnReplace, true},
      {"ORA_TRANSLATE", 3, fnTranslate, true},
      {"ORA_UPPER", 1, fnUpper, true},
      {"ORA_LOWER", 1, fnLower, true},
      {"ORA_INITCAP", 1, fnInitcap, true},
      {"ORA_CHR", 1, fnChr, true},
      {"ORA_ASCII", 1, fnAscii, true},
      {"ORA_REVERSE", 1, fnReverse, true},
      {"ORA_TO_CHAR_NUM", -1, fnToCharNum, true},
      {"ORA_TO_CHAR_DATE", -1, fnToCharD, false},
      {"ORA_TO_CHAR_TS", -1, fnToCharT, false},
      {"ORA_TO_NUMBER", -1, fnToNumber, true},
      {"ORA_TO_DATE", -1, fnToDate, false},
      {"ORA_TO_TIMESTAMP", -1, fnToTimestamp, false},
      {"ORA_IMP_NUM", 1, fnImpNum, true},
      {"ORA_IMP_DATE", -1, fnImpDate, false},
      {"ORA_DATETEXT", -1, fnDateText, false},
      {"ORA_CNUM", 4, fnCnum, true},
      {"ORA_CTEXT", 5, fnCtext, true},
      {"ORA_CDATE", 2, fnCdate, false},
      {"ORA_CRAW", 3, fnCraw, true},
      {"ORA_HEXTORAW", 1, fnHexToRaw, true},
      {"ORA_RAWTOHEX", 1, fnRawToHex, true},
      {"ORA_SYS_GUID", 0, fnSysGuid, false},
      {"ORA_TRUNC_NUM", -1, fnTruncNum, true},
      {"ORA_ROUND_NUM", -1, fnRoundNum, true},
      {"ORA_MOD", 2, fnMod, true},
      {"ORA_REMAINDER", 2, fnRemainder, true},
      {"ORA_CEIL", 1, fnExact1<0>, true},
      {"ORA_FLOOR", 1, fnExact1<1>, true},
      {"ORA_ABS", 1, fnExact1<2>, true},
      {"ORA_SIGN", 1, fnExact1<3>, true},
      {"ORA_BITAND", 2, fnBitand, true},
      {"ORA_GREATEST", -1, fnGreatest, true},
      {"ORA_LEAST", -1, fnLeast, true},
      {"ORA_SYSDATE", 0, fnSysdate, false},
      {"ORA_SYSTIMESTAMP", 0, fnSystimestamp, false},
      {"ORA_TRUNC_DATE", -1, fnTruncDate, false},
      {"ORA_ROUND_DATE", -1, fnRoundDate, false},
      {"ORA_ADD_MONTHS", 2, fnAddMonths, false},
      {"ORA_ADD_YM", 2, fnAddYm, false},
      {"ORA_TO_YM", 1, fnToYm, true},
      {"ORA_LATERAL_BLOB", 1, fnLateralBlob, true},
      {"ORA_COLL_ELEM", 1, fnCollElem, true},
      {"ORA_MONTHS_BETWEEN", 2, fnMonthsBetween, false},
      {"ORA_LAST_DAY", 1, fnLastDay, false},
      {"ORA_NEXT_DAY", 2, fnNextDay, false},
      {"ORA_EXTRACT", 2, fnExtract, false},
      {"ORA_USER", 0, fnUser, false},
      {"ORA_UID", 0, fnUid, false},
      {"ORA_SYS_CONTEXT", -1, fnSysContext, false},
      {"ORA_USERENV", 1, fnUserenv, false},
      {"ORA_SESSIONS", 0, fnSessions, false},
      {"ORA_PARAMETERS", 0, fnParameters, false},
      {"ORA_NLS", 1, fnNlsParam, false},
      {"ORA_FILE_SIZE", 0, fnFileSize, false},
      {"ORA_NEXTVAL", 2, fnNextval, false},
      {"ORA_CURRVAL", 2, fnCurrval, false},
      {"ORA_ROWID", 2, fnRowid, true},
      {"ORA_ROWID_NUM", 1, fnRowidNum, true},
      {"ORA_RAISE", 2, fnRaise, false},
      {"ORA_CYCLE", 3, fnCycle, false},
      {"ORA_REGEXP_LIKE", -1, fnRegexpLike, true},
      {"ORA_REGEXP_SUBSTR", -1, fnRegexpSubstr, true},
      {"ORA_REGEXP_INSTR", -1, fnRegexpInstr, true},
      {"ORA_REGEXP_COUNT", -1, fnRegexpCount, true},
      {"ORA_REGEXP_REPLACE", -1, fnRegexpReplace, true},
      {"ORA_VSIZE", 1, fnVsize, true},
      {"ORA_HASH_VALUE", -1, fnOraHash, true},
      {"ORA_SEGBYTES", 1, fnSegBytes, false},
  };
  for (const Fn &f : fns) {
    int flags = SQLITE_UTF8;
    if (f.deterministic) flags |= SQLITE_DETERMINISTIC;
    // Each function gets ctx as user data, which ctxOf reads back.
    sqlite3_create_function_v2(db, f.name, f.nArg, flags, ctx, f.f, nullptr, nullptr, nullptr);
  }
  // The statistics run as window functions. The inverse callback lets sliding frames drop rows,
  // and aggStatValue serves as both the current value and the final result.
  sqlite3_create_window_function(db, "ORA_VARIANCE", 1, SQLITE_UTF8, ctx, aggStatStep<0>, aggStatValue<0>, aggStatValue<0>, aggStatInverse<0>, nullptr);
  sqlite3_create_window_function(db, "ORA_VAR_POP", 1, SQLITE_UTF8, ctx, aggStatStep<1>, aggStatValue<1>, aggStatValue<1>, aggStatInverse<1>, nullptr);
  sqlite3_create_window_function(db, "ORA_STDDEV", 1, SQLITE_UTF8, ctx, aggStatStep<2>, aggStatValue<2>, aggStatValue<2>, aggStatInverse<2>, nullptr);
  sqlite3_create_window_function(db, "ORA_STDDEV_POP", 1, SQLITE_UTF8, ctx, aggStatStep<3>, aggStatValue<3>, aggStatValue<3>, aggStatInverse<3>, nullptr);
  // LISTAGG and MEDIAN are plain aggregates; their final callbacks free the lists that the step
  // callbacks allocate.
  sqlite3_create_function_v2(db, "ORA_LISTAGG", -1, SQLITE_UTF8, ctx, nullptr, aggListStep, aggListFinal, nullptr);
  sqlite3_create_function_v2(db, "ORA_MEDIAN", 1, SQLITE_UTF8, ctx, nullptr, aggMedianStep, aggMedianFinal, nullptr);
  // Further function groups are registered on the same connection; only the instance functions
  // also receive ctx.
  registerNumberFunctions(db);
  registerMathFunctions(db);
  registerDumpFunctions(db);
  registerJsonFunctions(db);
  registerSampleFunctions(db);
  registerInstanceFunctions(db, ctx);
}

} // namespace quarn::embedded

