// TIMESTAMP WITH TIME ZONE values keep their offset; comparisons and order
// follow the instant; WITH LOCAL TIME ZONE values come back in the session zone.

#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {
QString zoned(const Value &v) {
  if (v.isNull()) return QStringLiteral("<null>");
  const QDateTime dt = v.toDateTime();
  const int m = dt.offsetFromUtc() / 60;
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
         QStringLiteral("%1%2:%3").arg(m < 0 ? '-' : '+').arg(qAbs(m) / 60, 2, 10, QLatin1Char('0')).arg(qAbs(m) % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

class TestEmbeddedTimeZones : public QObject {
  Q_OBJECT
  EmbeddedFixture fx;
  std::unique_ptr<DriverConnection> c;

private slots:
  void initTestCase() {
    c = fx.connect();
    exec(*c, QStringLiteral("CREATE TABLE TZ_T (K NUMBER, V TIMESTAMP WITH TIME ZONE, L TIMESTAMP WITH LOCAL TIME ZONE)"));
    exec(*c, QStringLiteral("INSERT INTO TZ_T (K, V) VALUES (1, TIMESTAMP '2024-03-01 10:00:00 +09:00')"));
    exec(*c, QStringLiteral("INSERT INTO TZ_T (K, V) VALUES (2, TIMESTAMP '2024-03-01 00:30:00 -05:00')"));
    exec(*c, QStringLiteral("INSERT INTO TZ_T (K, V) VALUES (3, TIMESTAMP '2024-03-01 01:00:00.250 UTC')"));
    QList<Param> ps{{QStringLiteral("V"), DataType::TimestampTZ, ParamDirection::In,
                     Value::dateTime(QDateTime(QDate(2024, 3, 1), QTime(6, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800))}};
    exec(*c, QStringLiteral("INSERT INTO TZ_T (K, V) VALUES (4, :V)"), ps);
  }

  void keepsTheZone_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("literal") << "SELECT V FROM TZ_T WHERE K = 1" << "2024-03-01 10:00:00.000 +09:00";
    QTest::newRow("negative offset") << "SELECT V FROM TZ_T WHERE K = 2" << "2024-03-01 00:30:00.000 -05:00";
    QTest::newRow("utc with fraction") << "SELECT V FROM TZ_T WHERE K = 3" << "2024-03-01 01:00:00.250 +00:00";
    QTest::newRow("bind") << "SELECT V FROM TZ_T WHERE K = 4" << "2024-03-01 06:00:00.000 +05:30";
    QTest::newRow("literal in a select list") << "SELECT TIMESTAMP '2024-12-31 23:59:59 -03:30' FROM DUAL"
                                              << "2024-12-31 23:59:59.000 -03:30";
  }
  void keepsTheZone() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const auto r = rows(*c, sql);
    QCOMPARE(r.size(), size_t(1));
    QCOMPARE(zoned(r[0][0]), expected);
  }

  void comparesInstants_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // 1 and 4 are 01:00 and 00:30 UTC, 3 is 01:00:00.250, 2 is 05:30
    QTest::newRow("order by instant") << "SELECT K FROM TZ_T ORDER BY V" << "4,1,3,2";
    QTest::newRow("equal instant, other offset") << "SELECT K FROM TZ_T WHERE V = TIMESTAMP '2024-02-29 20:00:00 -05:00'" << "1";
    QTest::newRow("range") << "SELECT K FROM TZ_T WHERE V > TIMESTAMP '2024-03-01 01:00:00 +00:00' ORDER BY K" << "2,3";
    QTest::newRow("against a timestamp in text") << "SELECT K FROM TZ_T WHERE V < '2024-03-01 01:00:00 +00:00'" << "4";
    QTest::newRow("to_char offset") << "SELECT TO_CHAR(V, 'YYYY-MM-DD HH24:MI TZH:TZM') FROM TZ_T WHERE K = 2"
                                    << "2024-03-01 00:30 -05:00";
    QTest::newRow("to_char region") << "SELECT TO_CHAR(V, 'HH24:MI:SS.FF3 TZR') FROM TZ_T WHERE K = 4" << "06:00:00.000 +05:30";
    QTest::newRow("difference of instants") << "SELECT ROUND((A.V - B.V) * 24, 2) FROM TZ_T A, TZ_T B WHERE A.K = 2 AND B.K = 1" << "4.5";
    QTest::newRow("day count keeps wall time") << "SELECT TO_CHAR(V + 1, 'YYYY-MM-DD HH24:MI') FROM TZ_T WHERE K = 2" << "2024-03-02 00:30";
    QTest::newRow("from_tz offset") << "SELECT TO_CHAR(FROM_TZ(TIMESTAMP '2024-03-01 10:00:00', '+09:00'), 'HH24:MI TZH:TZM') FROM DUAL"
                                    << "10:00 +09:00";
    QTest::newRow("from_tz region") << "SELECT K FROM TZ_T WHERE V = FROM_TZ(TIMESTAMP '2024-03-01 10:00:00', 'Asia/Seoul')" << "1";
    QTest::newRow("cast to time zone") << "SELECT TO_CHAR(CAST('2024-03-01 10:00:00 +02:00' AS TIMESTAMP WITH TIME ZONE), 'TZR') FROM DUAL"
                                       << "+02:00";
    QTest::newRow("as text") << "SELECT 'at ' || V FROM TZ_T WHERE K = 1" << "at 01-MAR-24 10.00.00.000000 AM +09:00";
    QTest::newRow("session zone is the zone of SYSTIMESTAMP")
        << "SELECT CASE WHEN SESSIONTIMEZONE = TO_CHAR(SYSTIMESTAMP, 'TZH:TZM') THEN 'same' ELSE SESSIONTIMEZONE END FROM DUAL" << "same";
    QTest::newRow("cast drops the zone") << "SELECT TO_CHAR(CAST(V AS TIMESTAMP), 'HH24:MI') FROM TZ_T WHERE K = 1" << "10:00";
  }
  void comparesInstants() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QStringList got;
    for (const Row &r : rows(*c, sql)) got << r[0].toString();
    QCOMPARE(got.join(QLatin1Char(',')), expected);
  }

  void describesTheType() {
    QList<Param> none;
    ExecResult r = c->execute(QStringLiteral("SELECT V, L FROM TZ_T"), none);
    QVERIFY(r.cursor);
    QCOMPARE(r.cursor->columns().at(0).type, DataType::TimestampTZ);
    QCOMPARE(r.cursor->columns().at(1).type, DataType::TimestampLTZ);
  }

  void localTimeZoneNormalises() {
    // the instant is kept, shown as the session's wall time
    exec(*c, QStringLiteral("UPDATE TZ_T SET L = V WHERE K = 1"));
    const auto r = rows(*c, QStringLiteral("SELECT L FROM TZ_T WHERE K = 1"));
    const QDateTime expected = QDateTime(QDate(2024, 3, 1), QTime(1, 0), Qt::UTC).toLocalTime();
    QCOMPARE(r.at(0).at(0).toDateTime().toString(Qt::ISODate), expected.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
  }

  void returningKeepsTheZone() {
    QList<Param> ps{{QStringLiteral("R"), DataType::TimestampTZ, ParamDirection::Out, Value()}};
    QCOMPARE(c->execute(QStringLiteral("UPDATE TZ_T SET V = V WHERE K = 2 RETURNING V INTO :R"), ps).rowsAffected, 1);
    QCOMPARE(zoned(ps.at(0).value), QStringLiteral("2024-03-01 00:30:00.000 -05:00"));
  }

  void systimestampHasAZone() {
    const auto r = rows(*c, QStringLiteral("SELECT SYSTIMESTAMP FROM DUAL"));
    const QDateTime dt = r.at(0).at(0).toDateTime();
    QVERIFY(dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::UTC); // Qt spells offset 0 as UTC
    QCOMPARE(dt.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
    QVERIFY(qAbs(dt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
  }

  // The session time zone: ALTER SESSION SET TIME_ZONE, SESSIONTIMEZONE,
  // AT TIME ZONE / AT LOCAL, TZ_OFFSET and the zone fields of EXTRACT.
  void sessionZone_data() {
    QTest::addColumn<QString>("zone"); // TIME_ZONE set first; empty: none
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // or ORA-nnnnn
    QTest::newRow("region") << "Europe/Paris" << "SELECT SESSIONTIMEZONE FROM DUAL" << "Europe/Paris";
    QTest::newRow("region in any case") << "europe/paris" << "SELECT SESSIONTIMEZONE FROM DUAL" << "Europe/Paris";
    QTest::newRow("offset") << "-05:00" << "SELECT SESSIONTIMEZONE FROM DUAL" << "-05:00";
    QTest::newRow("unknown region") << "Mars/Olympus" << "SELECT 1 FROM DUAL" << "ORA-01882";
    QTest::newRow("dbtimezone") << "" << "SELECT DBTIMEZONE FROM DUAL" << "+00:00";
    QTest::newRow("current_timestamp") << "-05:00" << "SELECT TO_CHAR(CURRENT_TIMESTAMP, 'TZH:TZM') FROM DUAL" << "-05:00";
    QTest::newRow("timestamp to zoned") << "+03:00" << "SELECT TO_CHAR(CAST(TIMESTAMP '2024-01-01 10:00:00' AS TIMESTAMP WITH TIME ZONE), 'HH24:MI TZH:TZM') FROM DUAL"
                                        << "10:00 +03:00";
    QTest::newRow("at local") << "Asia/Tokyo" << "SELECT TO_CHAR(TIMESTAMP '2024-07-01 12:00:00 UTC' AT LOCAL, 'YYYY-MM-DD HH24:MI TZR') FROM DUAL"
                              << "2024-07-01 21:00 Asia/Tokyo";
    QTest::newRow("at local offset") << "-05:00" << "SELECT TO_CHAR(FROM_TZ(TIMESTAMP '2024-01-01 00:00:00', 'UTC') AT LOCAL, 'YYYY-MM-DD HH24:MI TZH:TZM') FROM DUAL"
                                     << "2023-12-31 19:00 -05:00";
    QTest::newRow("at time zone region") << "" << "SELECT TO_CHAR(TIMESTAMP '2024-07-01 12:00:00 UTC' AT TIME ZONE 'America/New_York', 'HH24:MI TZR TZD') FROM DUAL"
                                         << "08:00 America/New_York EDT";
    QTest::newRow("from_tz region") << "" << "SELECT TO_CHAR(FROM_TZ(TIMESTAMP '2024-07-15 10:00:00', 'europe/paris'), 'HH24:MI TZR TZH:TZM') || ' ' || "
                                               "EXTRACT(TIMEZONE_REGION FROM FROM_TZ(TIMESTAMP '2024-01-15 10:00:00', 'America/New_York')) FROM DUAL"
                                    << "10:00 Europe/Paris +02:00 America/New_York";
    QTest::newRow("at time zone offset") << "" << "SELECT TO_CHAR(TIMESTAMP '2024-07-01 12:00:00 UTC' AT TIME ZONE '+05:30', 'HH24:MI TZR') FROM DUAL"
                                         << "17:30 +05:30";
    QTest::newRow("at time zone keeps the instant") << "" << "SELECT COUNT(*) FROM DUAL WHERE TIMESTAMP '2024-07-01 12:00:00 UTC' AT TIME ZONE 'Asia/Tokyo' = "
                                                            "TIMESTAMP '2024-07-01 12:00:00 UTC'" << "1";
    QTest::newRow("at time zone unknown") << "" << "SELECT TIMESTAMP '2024-07-01 12:00:00 UTC' AT TIME ZONE 'Nowhere' FROM DUAL" << "ORA-01882";
    QTest::newRow("extract zone hour and minute") << "" << "SELECT EXTRACT(TIMEZONE_HOUR FROM TIMESTAMP '2024-01-01 12:00:00 -05:30') || ':' || "
                                                          "EXTRACT(TIMEZONE_MINUTE FROM TIMESTAMP '2024-01-01 12:00:00 -05:30') FROM DUAL" << "-5:-30";
    QTest::newRow("extract region of an offset") << "" << "SELECT EXTRACT(TIMEZONE_REGION FROM TIMESTAMP '2024-01-01 12:00:00 -05:30') FROM DUAL" << "UNKNOWN";
    QTest::newRow("extract region") << "" << "SELECT EXTRACT(TIMEZONE_REGION FROM (TIMESTAMP '2024-01-01 12:00:00 UTC' AT TIME ZONE 'America/New_York')) || ' ' || "
                                            "EXTRACT(TIMEZONE_ABBR FROM (TIMESTAMP '2024-01-01 12:00:00 UTC' AT TIME ZONE 'America/New_York')) FROM DUAL"
                                    << "America/New_York EST";
    QTest::newRow("extract zone of a date") << "" << "SELECT EXTRACT(TIMEZONE_HOUR FROM DATE '2024-01-01') FROM DUAL" << "ORA-30076";
    QTest::newRow("tz_offset") << "" << "SELECT TZ_OFFSET('+05:30') || ' ' || TZ_OFFSET('Asia/Kolkata') || ' ' || TZ_OFFSET('UTC') || ' ' || TZ_OFFSET(DBTIMEZONE) FROM DUAL"
                               << "+05:30 +05:30 +00:00 +00:00";
    QTest::newRow("tz_offset of the session") << "-03:00" << "SELECT TZ_OFFSET(SESSIONTIMEZONE) FROM DUAL" << "-03:00";
    QTest::newRow("tz_offset unknown") << "" << "SELECT TZ_OFFSET('Nowhere') FROM DUAL" << "ORA-01882";
  }
  void sessionZone() {
    QFETCH(QString, zone);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    auto s = fx.connect();
    QString got;
    try {
      if (!zone.isEmpty()) { QList<Param> none; s->execute(QStringLiteral("ALTER SESSION SET TIME_ZONE = '%1'").arg(zone), none); }
      got = scalar(*s, sql);
    } catch (const DbException &e) {
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    QCOMPARE(got, expected);
  }
};

QTEST_MAIN(TestEmbeddedTimeZones)
#include "test_embedded_timezones.moc"
