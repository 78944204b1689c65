#pragma once
// Oracle's internal value formats as they travel inside TTC messages:
// NUMBER, DATE, TIMESTAMP (with and without time zone), INTERVAL YEAR TO
// MONTH / DAY TO SECOND, BINARY_FLOAT/DOUBLE and ROWID. Decoders take the
// value bytes without their CLR length and throw ProtocolError on anything
// malformed; encoders throw DbException with the ORA error a server raises
// for the same input.

#include "NetError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quarn::net {

// ---- NUMBER: exact decimal text <-> base-100 wire form
// Text in: optional sign, digits with an optional '.', optional exponent
// ("1.5E+10"), surrounding blanks allowed. More than 40 significant digits
// are rounded half away from zero. Out of range: ORA-01426; bad text: ORA-01722.
QByteArray encodeNumber(const QString &text);
QByteArray encodeNumber(qint64 v);
QByteArray encodeNumber(const char *ascii, qsizetype n);
// The same bytes without a heap buffer, for hot paths: written to out (room
// for kMaxNumberBytes), returning their count, or NumberInvalid /
// NumberOverflow where encodeNumber throws.
inline constexpr int kMaxNumberBytes = 22;
enum : int { NumberInvalid = -1, NumberOverflow = -2 };
int encodeNumberInto(const char *ascii, qsizetype n, char *out);
int encodeNumberInto(qint64 v, char *out);
// Plain decimal text without exponent ("0", "-12.5", "0.001"); Oracle's
// infinities decode as "Infinity" / "-Infinity".
QString decodeNumber(const char *p, qsizetype n);
// The same text without a heap buffer: written to out (room for
// kMaxNumberText characters), returning its length.
inline constexpr int kMaxNumberText = 176;
int decodeNumberInto(const char *p, qsizetype n, char *out);
inline QString decodeNumber(const QByteArray &b) { return decodeNumber(b.constData(), b.size()); }
// True when text is a number encodeNumber accepts.
bool isValidNumberText(const QString &text);

// ---- DATE / TIMESTAMP / TIMESTAMP WITH TIME ZONE
struct OraDateTime {
  int year = 1;            // negative for BC (no year 0)
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  quint32 nanos = 0;
  bool hasTz = false;      // fields are local wall time at tzMinutes offset
  int tzMinutes = 0;       // offset from UTC
  int tzRegion = 0;        // non-zero: a named region the codec cannot resolve; fields are UTC

  bool operator==(const OraDateTime &o) const = default;
  // DATE/TIMESTAMP: wall time as Qt::UTC (never shifted by the local zone);
  // with time zone: an offset date-time. Milliseconds only.
  QDateTime toQDateTime() const;
  static OraDateTime fromQDateTime(const QDateTime &dt, bool keepZone);
  // "2024-03-01 13:45:00" plus ".123456789" trimmed to fracDigits and
  // " +09:00" when hasTz.
  QString toString(int fracDigits = 9) const;
};

QByteArray encodeDate(const OraDateTime &v);                  // 7 bytes
QByteArray encodeTimestamp(const OraDateTime &v);             // 11 bytes (7 when nanos == 0)
QByteArray encodeTimestampTz(const OraDateTime &v);           // 13 bytes
// Accepts 7 (DATE), 11 (TIMESTAMP) and 13 (TIMESTAMP WITH TIME ZONE) bytes.
OraDateTime decodeDateTime(const char *p, qsizetype n);
inline OraDateTime decodeDateTime(const QByteArray &b) { return decodeDateTime(b.constData(), b.size()); }

// ---- INTERVAL
struct OraIntervalYM {
  qint32 years = 0;
  qint32 months = 0;       // same sign as years, |months| < 12
  bool operator==(const OraIntervalYM &o) const = default;
  QString toString() const; // "+02-03", "-01-06"
  static std::optional<OraIntervalYM> fromString(const QString &s);
};
struct OraIntervalDS {
  qint32 days = 0, hours = 0, minutes = 0, seconds = 0, nanos = 0; // all of one sign
  bool operator==(const OraIntervalDS &o) const = default;
  QString toString(int fracDigits = 6) const; // "+01 02:03:04.500000"
  static std::optional<OraIntervalDS> fromString(const QString &s);
};
QByteArray encodeIntervalYM(const OraIntervalYM &v);  // 5 bytes
QByteArray encodeIntervalDS(const OraIntervalDS &v);  // 11 bytes
OraIntervalYM decodeIntervalYM(const char *p, qsizetype n);
OraIntervalDS decodeIntervalDS(const char *p, qsizetype n);

// ---- BINARY_FLOAT / BINARY_DOUBLE (order-preserving IEEE form)
QByteArray encodeBinaryDouble(double v);
void encodeBinaryDoubleInto(double v, char *out);   // the same 8 bytes into out
QByteArray encodeBinaryFloat(float v);
double decodeBinaryDouble(const char *p, qsizetype n);
float decodeBinaryFloat(const char *p, qsizetype n);

// ---- ROWID
struct OraRowId {
  quint32 objectNo = 0;
  quint16 fileNo = 0;
  quint32 blockNo = 0;
  quint16 slot = 0;
  bool isNull() const { return objectNo == 0 && fileNo == 0 && blockNo == 0 && slot == 0; }
  bool operator==(const OraRowId &o) const = default;
  QString toString() const;  // 18 characters, empty for the null rowid
  static std::optional<OraRowId> fromString(const QString &s);
};

} // namespace quarn::net
