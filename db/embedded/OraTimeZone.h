#pragma once
// TIMESTAMP WITH TIME ZONE values. SQLite has no such type, so a value is
// stored as text that starts with its UTC instant and ends with its offset:
// "2024-03-01T01:00:00.000000000Z+09:00". Text order is instant order, and
// the offset travels with the value. TIMESTAMP WITH LOCAL TIME ZONE values are
// plain day numbers in the session time zone.

#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

namespace quarn::embedded {

QString tzCanonical(const QDateTime &dt);                 // dt keeps its own offset
std::optional<QDateTime> tzFromCanonical(const QString &s); // Qt::OffsetFromUTC
bool isTzCanonical(const QString &s);
// Oracle literal text with an optional zone: "2024-03-01 10:00:00 +09:00",
// "... -05:30", "... UTC", "... Z". Without a zone the session's applies.
std::optional<QDateTime> tzParseLiteral(const QString &s);
// The session time zone: "" for the system's, an offset "+05:30", or a
// region name. Calls into a session set it for their thread.
const QString *setThreadSessionZone(const QString *zone); // returns the previous one
QString sessionTimeZoneName();
int sessionTzOffsetSeconds(); // the session zone's offset now
// A zone as ALTER SESSION SET TIME_ZONE, AT TIME ZONE and TZ_OFFSET take it:
// "+05:30"-style offsets (normalized) or a region of the system's time-zone
// database (its own spelling). Empty when it is neither.
QString normalizeZone(const QString &text, int *oraError = nullptr);
// Local wall time of a canonical value as a day number (zone dropped).
double tzWallJulian(const QDateTime &dt);

// ORA_TSTZ(x), ORA_LTZ(x), ORA_TZ_UTC(x), ORA_TO_CHAR_TSTZ(x [, fmt]), ORA_FROM_TZ(x, zone),
// ORA_AT_TZ(x [, zone]), ORA_TZ_OFFSET(zone), ORA_TZ_FIELD(field, x), ORA_LOCALTS()
void registerTimeZoneFunctions(sqlite3 *db);

} // namespace quarn::embedded
