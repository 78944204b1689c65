#include "db/embedded/OraTimeZone.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"

#include <QRegularExpression>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QTimeZone>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

thread_local const QString *tlsZone = nullptr;

QString currentZone() { return tlsZone ? *tlsZone : QString(); }

// Offset of a zone at an instant; a region follows its daylight saving rules.
int zoneOffsetAt(const QString &zone, const QDateTime &instant) {
  if (zone.isEmpty()) return instant.toLocalTime().offsetFromUtc();
  if (zone.at(0) == QLatin1Char('+') || zone.at(0) == QLatin1Char('-')) {
    const int secs = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
    return zone.at(0) == QLatin1Char('-') ? -secs : secs;
  }
  return QTimeZone(zone.toUtf8()).offsetFromUtc(instant);
}

// A wall time in a zone; a region stays with the value.
QDateTime wallIn(const QDate &d, const QTime &t, const QString &zone) {
  if (!zone.isEmpty() && zone.at(0) != QLatin1Char('+') && zone.at(0) != QLatin1Char('-'))
    return QDateTime(d, t, QTimeZone(zone.toUtf8()));
  if (zone.isEmpty()) return QDateTime(d, t, Qt::OffsetFromUTC, QDateTime(d, t).offsetFromUtc());
  return QDateTime(d, t, Qt::OffsetFromUTC, zoneOffsetAt(zone, QDateTime()));
}

// An instant shown in a zone; a region stays with the value.
QDateTime instantIn(const QDateTime &instant, const QString &zone) {
  if (!zone.isEmpty() && zone.at(0) != QLatin1Char('+') && zone.at(0) != QLatin1Char('-'))
    return instant.toTimeZone(QTimeZone(zone.toUtf8()));
  return instant.toOffsetFromUtc(zoneOffsetAt(zone, instant));
}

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
  case SQLITE_FLOAT: {
    const DateParts p = partsFromJulian(sqlite3_value_double(v), true);
    return wallIn(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.nanos / 1000000), currentZone());
  }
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
    sqlite3_result_double(c, tzWallJulian(instantIn(*dt, currentZone())));
}

// The UTC instant as a day number: what zoned values are compared by.
void fnUtc(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  if (auto dt = zonedOf(c, a[0])) sqlite3_result_double(c, tzWallJulian(dt->toUTC()));
}

// Zone fields of the format become quoted text before the date formatter sees them.
QString withZoneFields(const QString &fmt, const QDateTime &dt) {
  const QString off = offsetText(dt.offsetFromUtc());
  const bool region = dt.timeSpec() == Qt::TimeZone;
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
      else if (key == QLatin1String("TZR")) piece = region ? QString::fromUtf8(dt.timeZone().id()) : off;
      else if (key == QLatin1String("TZD")) piece = region ? dt.timeZone().abbreviation(dt) : QString();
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
    const QByteArray t = formatDate(tzWallJulian(*dt), withZoneFields(fmt, *dt), true).toUtf8();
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
    // a region stays with the value (TZR, EXTRACT(TIMEZONE_REGION)), spelt as the zone database spells it
    const QString name = normalizeZone(zone);
    const QTimeZone region(name.toUtf8());
    if (name.isEmpty() || !region.isValid()) { fail(c, 1882, QStringLiteral("timezone region not found")); return; }
    const QByteArray t = tzCanonical(QDateTime(wall.date(), wall.time(), region)).toUtf8();
    sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    return;
  }
  const QByteArray t = tzCanonical(QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, offset)).toUtf8();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

void fnSessionTz(sqlite3_context *c, int, sqlite3_value **) {
  const QByteArray t = sessionTimeZoneName().toUtf8();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

void resultCanonical(sqlite3_context *c, const QDateTime &dt) {
  const QByteArray t = tzCanonical(dt).toUtf8();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// x AT TIME ZONE zone, x AT LOCAL: the same instant in another zone.
void fnAtTz(sqlite3_context *c, int argc, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(a[1]) == SQLITE_NULL)) { sqlite3_result_null(c); return; }
  const auto dt = zonedOf(c, a[0]);
  if (!dt) return;
  QString zone = currentZone();
  if (argc > 1) {
    int code = 1882;
    zone = normalizeZone(rawText(a[1]), &code);
    if (zone.isEmpty()) { fail(c, code, code == 1882 ? QStringLiteral("timezone region not found") : QStringLiteral("time zone hour must be between -15 and 15")); return; }
  } else if (zone.isEmpty()) {
    zone = offsetText(dt->toLocalTime().offsetFromUtc());
  }
  resultCanonical(c, instantIn(*dt, zone));
}

// TZ_OFFSET(zone): the zone's offset now.
void fnTzOffset(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  int code = 1882;
  const QString zone = normalizeZone(rawText(a[0]), &code);
  if (zone.isEmpty()) { fail(c, code, code == 1882 ? QStringLiteral("timezone region not found") : QStringLiteral("time zone hour must be between -15 and 15")); return; }
  const QByteArray t = offsetText(zoneOffsetAt(zone, QDateTime::currentDateTimeUtc())).toLatin1();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// EXTRACT(TIMEZONE_HOUR | TIMEZONE_MINUTE | TIMEZONE_REGION | TIMEZONE_ABBR FROM x)
void fnTzField(sqlite3_context *c, int, sqlite3_value **a) {
  if (sqlite3_value_type(a[1]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
  const auto dt = zonedOf(c, a[1]);
  if (!dt) return;
  const QString f = rawText(a[0]);
  const int off = dt->offsetFromUtc();
  const bool region = dt->timeSpec() == Qt::TimeZone;
  if (f == QLatin1String("TIMEZONE_HOUR")) { sqlite3_result_int(c, off / 3600); return; }
  if (f == QLatin1String("TIMEZONE_MINUTE")) { sqlite3_result_int(c, (off / 60) % 60); return; }
  const QByteArray t = (f == QLatin1String("TIMEZONE_REGION") ? (region ? QString::fromUtf8(dt->timeZone().id()) : QStringLiteral("UNKNOWN"))
                                                               : (region ? dt->timeZone().abbreviation(*dt) : QStringLiteral("UNK")))
                           .toUtf8();
  sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// LOCALTIMESTAMP: the session zone's wall time now.
void fnLocalTs(sqlite3_context *c, int, sqlite3_value **) {
  const QDateTime now = instantIn(QDateTime::currentDateTimeUtc(), currentZone());
  sqlite3_result_double(c, tzWallJulian(now));
}

} // namespace

// A value in a region carries the region's name after its offset.
QString tzCanonical(const QDateTime &dt) {
  const QDateTime u = dt.toUTC();
  QString s = u.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000000Z") + offsetText(dt.offsetFromUtc());
  if (dt.timeSpec() == Qt::TimeZone) s += QLatin1Char(' ') + QString::fromUtf8(dt.timeZone().id());
  return s;
}

bool isTzCanonical(const QString &s) {
  return (s.size() == 36 || (s.size() > 37 && s.at(36) == QLatin1Char(' '))) && s.at(10) == QLatin1Char('T') && s.at(29) == QLatin1Char('Z');
}

std::optional<QDateTime> tzFromCanonical(const QString &s) {
  if (!isTzCanonical(s)) return std::nullopt;
  QDateTime u = QDateTime::fromString(s.left(23), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (!u.isValid()) return std::nullopt;
  u.setTimeSpec(Qt::UTC);
  const QString off = s.mid(30, 6);
  if (s.size() > 37) {
    const QTimeZone region(s.mid(37).toUtf8());
    if (region.isValid()) return u.toTimeZone(region);
  }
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

const QString *setThreadSessionZone(const QString *zone) {
  const QString *previous = tlsZone;
  tlsZone = zone;
  return previous;
}

QString sessionTimeZoneName() {
  const QString z = currentZone();
  return z.isEmpty() ? offsetText(QDateTime::currentDateTime().offsetFromUtc()) : z;
}

int sessionTzOffsetSeconds() { return zoneOffsetAt(currentZone(), QDateTime::currentDateTimeUtc()); }

QString normalizeZone(const QString &text, int *oraError) {
  const QString t = text.trimmed();
  if (oraError) *oraError = 1882;
  if (t.isEmpty()) return QString();
  static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,2}):(\\d{2})$"));
  if (const auto m = offset.match(t); m.hasMatch()) {
    const int h = m.captured(2).toInt(), mi = m.captured(3).toInt();
    if (h > 14 || mi > 59 || (h == 14 && mi > 0)) {
      if (oraError) *oraError = h > 15 ? 1874 : 1875;
      return QString();
    }
    return offsetText((h * 60 + mi) * 60 * (m.captured(1) == QLatin1String("-") ? -1 : 1));
  }
  if (t.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("GMT"), Qt::CaseInsensitive) == 0) return t.toUpper();
  // region names match without regard to case, as Oracle's do
  static const QHash<QString, QString> regions = [] {
    QHash<QString, QString> h;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) h.insert(QString::fromUtf8(id).toUpper(), QString::fromUtf8(id));
    // older names ("US/Eastern") that the system's database keeps as links
    const QString root = QStringLiteral("/usr/share/zoneinfo/");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString id = it.next().mid(root.size());
      if (!id.contains(QLatin1Char('.')) && !h.contains(id.toUpper()) && !id.startsWith(QLatin1String("posix")) && !id.startsWith(QLatin1String("right")))
        h.insert(id.toUpper(), id);
    }
    return h;
  }();
  const QString id = regions.value(t.toUpper());
  return !id.isEmpty() && QTimeZone(id.toUtf8()).isValid() ? id : QString();
}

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
  // these read the session zone, which ALTER SESSION changes
  sqlite3_create_function(db, "ORA_AT_TZ", -1, SQLITE_UTF8, nullptr, fnAtTz, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_TZ_OFFSET", 1, SQLITE_UTF8, nullptr, fnTzOffset, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_TZ_FIELD", 2, SQLITE_UTF8, nullptr, fnTzField, nullptr, nullptr);
  sqlite3_create_function(db, "ORA_LOCALTS", 0, SQLITE_UTF8, nullptr, fnLocalTs, nullptr, nullptr);
}

} // namespace quarn::embedded
