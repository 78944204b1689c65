#include "db/embedded/OraTimeZone.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

QString offsetText(int secs) {
  const int m = qAbs(secs) / 60;
  return QStringLiteral("%1%2:%3")
      .arg(secs < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(m / 60, 2, 10, QLatin1Char('0'))
      .arg(m % 60, 2, 10, QLatin1Char('0'));
}

QDateTime fromWallJulian(double jd, int offsetSecs) {
  const DateParts p = partsFromJulian(jd, true);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.nanos / 1000000), Qt::OffsetFromUTC,
                   offsetSecs);
}

QString rawText(sqlite3_value *v) {
  const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void fail(sqlite3_context *c, int code, const QString &text) {
  const QByteArray m = DbError::ora(code, text).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

// The zoned value an argument stands for: canonical text as it is, a day
// number as wall time in the session zone, other text as a literal.
std::optional<QDateTime> zonedOf(sqlite3_context *c, sqlite3_value *v) {
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER:
  case SQLITE_FLOAT: return fromWallJulian(sqlite3_value_double(v), sessionTzOffsetSeconds());
  case SQLITE_TEXT: {
    const QString s = rawText(v);
    if (auto dt = tzFromCanonical(s)) return dt;
    if (auto dt = tzParseLiteral(s)) return dt;
    fail(c, 1830, QStringLiteral("date format picture ends before converting entire input string"));
    return std::nullopt;
  }
  default:
    fail(c, 932, QStringLiteral("inconsistent datatypes: expected TIMESTAMP WITH TIME ZONE got BINARY"));
    return std::nullopt;
  }
}

void fnTstz(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if (auto dt = zonedOf(c, a[0])) {
    const QByteArray t = tzCanonical(*dt).toUtf8();
    sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  }
}

// Local time zone columns hold the session's wall time of the instant.
void fnLtz(sqlite3_context *c, int, sqlite3_value **a) {
  const int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) { sqlite3_result_double(c, sqlite3_value_double(a[0])); return; }
  if (auto dt = zonedOf(c, a[0]))
    sqlite3_result_double(c, tzWallJulian(dt->toOffsetFromUtc(sessionTzOffsetSeconds())));
}

// The UTC instant as a day number: what zoned values are compared by.
void fnUtc(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if (auto dt = zonedOf(c, a[0])) sqlite3_result_double(c, tzWallJulian(dt->toUTC()));
}

// Zone fields of the format become quoted text before the date formatter sees them.
QString withZoneFields(const QString &fmt, int offsetSecs) {
  const QString off = offsetText(offsetSecs);
  QString out;
  bool quoted = false;
  for (int i = 0; i < fmt.size(); ++i) {
    const QChar ch = fmt.at(i);
    if (ch == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && i + 3 <= fmt.size()) {
      const QString key = fmt.mid(i, 3).toUpper();
      QString piece;
      if (key == QLatin1String("TZH")) piece = off.left(3);
      else if (key == QLatin1String("TZM")) piece = off.right(2);
      else if (key == QLatin1String("TZR")) piece = off;
      if (!piece.isEmpty()) {
        out += QLatin1Char('"') + piece + QLatin1Char('"');
        i += 2;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

void fnToChar(sqlite3_context *c, int argc, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(a[1]) == SQLITE_NULL)) {
    sqlite3_result_null(c);
    return;
  }
  const auto dt = zonedOf(c, a[0]);
  if (!dt) return;
  const QString fmt = argc > 1 ? rawText(a[1]) : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR");
  try {
    const QByteArray t = formatDate(tzWallJulian(*dt), withZoneFields(fmt, dt->offsetFromUtc()), true).toUtf8();
    sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  } catch (const DbException &e) {
    const QByteArray m = e.message().toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
  }
}

// FROM_TZ(timestamp, zone): the wall time read in the given zone. A region
// name resolves to its offset at that time; the value keeps the offset.
void fnFromTz(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  const auto given = zonedOf(c, a[0]);
  if (!given) return;
  const QDateTime wall(given->date(), given->time());
  const QString zone = rawText(a[1]).trimmed();
  int offset = 0;
  if (const auto probe = tzParseLiteral(QStringLiteral("2000-01-01 00:00:00 ") + zone)) {
    offset = probe->offsetFromUtc();
  } else {
    const QTimeZone region(zone.toUtf8());
    if (!region.isValid()) { fail(c, 1882, QStringLiteral("timezone region not found")); return; }
    offset = region.offsetFromUtc(QDateTime(wall.date(), wall.time(), region));
  }
  const QByteArray t = tzCanonical(QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, offset)).toUtf8();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

void fnSessionTz(sqlite3_context *c, int, sqlite3_value **) {
  const QByteArray t = offsetText(sessionTzOffsetSeconds()).toLatin1();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

} // namespace

QString tzCanonical(const QDateTime &dt) {
  const QDateTime u = dt.toUTC();
  return u.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000000Z") + offsetText(dt.offsetFromUtc());
}

bool isTzCanonical(const QString &s) {
  return s.size() == 36 && s.at(10) == QLatin1Char('T') && s.at(29) == QLatin1Char('Z');
}

std::optional<QDateTime> tzFromCanonical(const QString &s) {
  if (!isTzCanonical(s)) return std::nullopt;
  QDateTime u = QDateTime::fromString(s.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (!u.isValid()) return std::nullopt;
  u.setTimeSpec(Qt::UTC);
  const QString off = s.mid(30);
  const int secs = (off.mid(1, 2).toInt() * 60 + off.mid(4, 2).toInt()) * 60;
  return u.toOffsetFromUtc(off.at(0) == QLatin1Char('-') ? -secs : secs);
}

std::optional<QDateTime> tzParseLiteral(const QString &text) {
  static const QRegularExpression zone(QStringLiteral("\\s*(?:([+-])(\\d{1,2}):?(\\d{2})?|(UTC|GMT|Z))$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString s = text.trimmed();
  int offset = sessionTzOffsetSeconds();
  // a date "2024-03-01" ends in "-01": a zone needs the time before it
  const auto m = zone.match(s);
  if (m.hasMatch() && s.left(m.capturedStart()).contains(QLatin1Char(':'))) {
    if (!m.captured(4).isEmpty()) offset = 0;
    else {
      const int h = m.captured(2).toInt(), mi = m.captured(3).toInt();
      if (h > 14 || mi > 59) return std::nullopt;
      offset = (h * 60 + mi) * 60 * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    }
    s = s.left(m.capturedStart());
  }
  for (const char *f : {"YYYY-MM-DD HH24:MI:SS.FF", "YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD\"T\"HH24:MI:SS.FF", "YYYY-MM-DD\"T\"HH24:MI:SS",
                        "YYYY-MM-DD HH24:MI", "YYYY-MM-DD", "DD-MON-RR HH.MI.SSXFF AM"}) {
    try {
      return fromWallJulian(parseDate(s, QString::fromLatin1(f), true), offset);
    } catch (const DbException &) {
    }
  }
  return std::nullopt;
}

int sessionTzOffsetSeconds() { return QDateTime::currentDateTime().offsetFromUtc(); }

double tzWallJulian(const QDateTime &dt) {
  return julianFromDateTime(QDateTime(dt.date(), dt.time()));
}

void registerTimeZoneFunctions(sqlite3 *db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "ORA_TSTZ", 1, flags, nullptr, fnTstz, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_LTZ", 1, flags, nullptr, fnLtz, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_TZ_UTC", 1, flags, nullptr, fnUtc, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_TO_CHAR_TSTZ", -1, flags, nullptr, fnToChar, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_FROM_TZ", 2, flags, nullptr, fnFromTz, nullptr, nullptr);
  // the zone can change under a long-lived connection (daylight saving)
  sqlite3_create_function(db, "ORA_SESSIONTZ", 0, SQLITE_UTF8, nullptr, fnSessionTz, nullptr, nullptr);
}

} // namespace quarn::embedded
