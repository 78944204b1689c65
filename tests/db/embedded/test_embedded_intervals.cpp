// Day-to-second intervals of the embedded database: their values and how
// they are shown, as Oracle shows them (+DD HH:MI:SS.FFFFFF).
#include "embedded_fixture.h"

#include <QRegularExpression>

using namespace quarn;
using namespace quarn::test;

class TestEmbeddedIntervals : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    c_ = f_.connect();
    exec(*c_, QStringLiteral("CREATE TABLE IV_T (K NUMBER, IV INTERVAL DAY(3) TO SECOND(2))"));
    exec(*c_, QStringLiteral("INSERT INTO IV_T VALUES (1, INTERVAL '5 01:02:03.456' DAY TO SECOND)"));
  }

  void dayToSecond_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const char *sql, const char *expected) {
      QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(expected);
    };
    row("literal", "SELECT INTERVAL '1 2:03:04.5' DAY TO SECOND FROM DUAL", "+01 02:03:04.500000");
    row("negative literal", "SELECT INTERVAL '-1 2:03:04' DAY TO SECOND FROM DUAL", "-01 02:03:04.000000");
    row("day precision", "SELECT INTERVAL '123 4:05:06.7' DAY(3) TO SECOND(3) FROM DUAL", "+123 04:05:06.700");
    row("days only", "SELECT INTERVAL '4' DAY FROM DUAL", "+04 00:00:00");
    row("day to minute", "SELECT INTERVAL '4 5:12' DAY TO MINUTE FROM DUAL", "+04 05:12:00");
    row("seconds", "SELECT INTERVAL '10.5' SECOND FROM DUAL", "+00 00:00:10.500000");
    row("numtodsinterval", "SELECT NUMTODSINTERVAL(1.5, 'DAY') FROM DUAL", "+000000001 12:00:00.000000000");
    row("numtodsinterval hours", "SELECT NUMTODSINTERVAL(-30, 'HOUR') FROM DUAL", "-000000001 06:00:00.000000000");
    row("timestamp difference", "SELECT TIMESTAMP '2024-01-02 03:04:05.5' - TIMESTAMP '2024-01-01 00:00:00' FROM DUAL",
        "+000000001 03:04:05.500000000");
    row("timestamp minus date", "SELECT TIMESTAMP '2024-01-01 00:00:00' - DATE '2024-01-03' FROM DUAL", "-000000002 00:00:00.000000000");
    row("date difference is a number", "SELECT DATE '2024-01-03' - DATE '2024-01-01' FROM DUAL", "2");
    row("sum of intervals", "SELECT INTERVAL '1' DAY + INTERVAL '2:30' HOUR TO MINUTE FROM DUAL", "+01 02:30:00");
    row("date plus interval", "SELECT TO_CHAR(DATE '2024-01-31' + INTERVAL '1 12:00:00' DAY TO SECOND, 'YYYY-MM-DD HH24:MI') FROM DUAL",
        "2024-02-01 12:00");
    row("timestamp plus interval stays a timestamp",
        "SELECT TO_CHAR(TIMESTAMP '2024-01-01 00:00:00.25' + INTERVAL '0.5' SECOND, 'HH24:MI:SS.FF2') FROM DUAL", "00:00:00.75");
    row("column of its own precision", "SELECT IV FROM IV_T WHERE K = 1", "+005 01:02:03.46");
  }

  void dayToSecond() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const auto result = rows(*c_, sql);
    QStringList cells;
    for (const Value &v : result.at(0)) cells << v.toString();
    QCOMPARE(cells.join(QLatin1Char('|')), expected);
  }

  void systimestampDifference() {
    const QString v = scalar(*c_, QStringLiteral("SELECT SYSTIMESTAMP - TIMESTAMP '2020-01-01 00:00:00' FROM DUAL"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\+\\d{9} \\d\\d:\\d\\d:\\d\\d\\.\\d{9}$")).match(v).hasMatch(), qPrintable(v));
  }

private:
  EmbeddedFixture f_;
  std::unique_ptr<DriverConnection> c_;
};

QTEST_GUILESS_MAIN(TestEmbeddedIntervals)
#include "test_embedded_intervals.moc"
