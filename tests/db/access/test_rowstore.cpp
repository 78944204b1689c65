#include "db/RowStore.h"

#include <QtTest>

using namespace quarn;

Q_DECLARE_METATYPE(quarn::Value)

class TestRowStore : public QObject {
  Q_OBJECT
private slots:
  void valuesRoundTrip_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << Value() << "";
    QTest::newRow("small int") << Value::integer(-7) << "-7";
    QTest::newRow("int16") << Value::integer(30000) << "30000";
    QTest::newRow("int32") << Value::integer(-2000000000) << "-2000000000";
    QTest::newRow("int64 min") << Value::integer(std::numeric_limits<qint64>::min()) << "-9223372036854775808";
    QTest::newRow("double") << Value::real(0.1) << "0.10000000000000001";
    QTest::newRow("exact number") << Value::number("12345678901234567890.000123") << "12345678901234567890.000123";
    QTest::newRow("empty text") << Value::text("") << "";
    QTest::newRow("korean text") << Value::text(QStringLiteral("사원 이름")) << QStringLiteral("사원 이름");
    QTest::newRow("long text") << Value::text(QString(70000, QLatin1Char('x'))) << QString(70000, QLatin1Char('x'));
    QTest::newRow("local date") << Value::dateTime(QDateTime(QDate(1981, 11, 17), QTime(0, 0)))
                                << "1981-11-17 00:00:00";
    QTest::newRow("utc timestamp ms") << Value::dateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 123), Qt::UTC))
                                      << "2024-02-29 23:59:59.123";
    QTest::newRow("offset timestamp") << Value::dateTime(QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::OffsetFromUTC, 9 * 3600))
                                      << "2020-01-01 09:00:00";
    QTest::newRow("old date") << Value::dateTime(QDateTime(QDate(-4000, 1, 1), QTime(0, 0), Qt::UTC)) << "";
    QTest::newRow("bytes") << Value::bytes(QByteArray("\x00\xff\x10", 3)) << "00FF10";
  }
  void valuesRoundTrip() {
    QFETCH(Value, value);
    QFETCH(QString, text);
    RowStore s(3);
    RowBatch b(3);
    b.appendRow(Row{Value::integer(1), value, Value::text("after")});
    s.appendBatch(std::move(b));
    QCOMPARE(s.rowCount(), 1);
    QCOMPARE(s.valueAt(0, 1), value);
    if (!text.isEmpty() || value.isNull()) QCOMPARE(s.textAt(0, 1), text);
    QCOMPARE(s.valueAt(0, 2), Value::text("after"));   // the cell after it is found
    if (value.kind() == Value::Kind::DateTime) QCOMPARE(s.valueAt(0, 1).toDateTime().timeSpec(), value.toDateTime().timeSpec());
  }

  void wallClockPartsMatchDateTimes() {
    const QDateTime dt(QDate(1987, 6, 5), QTime(4, 3, 2, 1));
    RowBatch b(2);
    b.beginRow();
    b.addDateTime(dt);
    b.addWallClock(dt.date().toJulianDay(), quint32(dt.time().msecsSinceStartOfDay()));
    b.endRow();
    RowStore s(2);
    s.appendBatch(std::move(b));
    QCOMPARE(s.valueAt(0, 0), s.valueAt(0, 1));
    QCOMPARE(s.valueAt(0, 1).toDateTime(), dt);
    QCOMPARE(s.textAt(0, 1), QStringLiteral("1987-06-05 04:03:02.001"));
  }

  void textBufferIsReused() {
    RowStore s(1);
    s.appendRow(Row{Value::text("abcdef")});
    s.appendRow(Row{Value::integer(12)});
    QString buf;
    buf.reserve(64);
    const QChar *data = buf.constData();
    s.textAt(0, 0, buf);
    QCOMPARE(buf, QStringLiteral("abcdef"));
    s.textAt(1, 0, buf);
    QCOMPARE(buf, QStringLiteral("12"));
    QCOMPARE(buf.constData(), data);
    bool ok = false;
    QCOMPARE(s.doubleAt(1, 0, &ok), 12.0);
    QVERIFY(ok);
    s.doubleAt(0, 0, &ok);
    QVERIFY(!ok);
  }

  void editsMoveTagsAndFlags() {
    RowStore s(1);
    RowBatch b(1);
    for (int i = 0; i < 5; ++i) b.appendRow(Row{Value::integer(i)});
    s.appendBatch(std::move(b));
    s.setRowTag(3, 33);
    s.setRowFlags(3, RowStore::Modified);
    s.insertRow(1, Row{Value::integer(100)});
    s.removeRow(0);
    QCOMPARE(s.intAt(0, 0), 100);
    QCOMPARE(s.rowTag(3), 33u);
    QCOMPARE(s.rowFlags(3), quint8(RowStore::Modified));
    QCOMPARE(s.intAt(3, 0), 3);
    s.setRow(3, Row{Value::text("x")});
    QCOMPARE(s.rowTag(3), 33u);
    QCOMPARE(s.textAt(3, 0), QStringLiteral("x"));
    s.permute({4, 3, 2, 1, 0});
    QCOMPARE(s.rowTag(1), 33u);
    QCOMPARE(s.intAt(4, 0), 100);
    QVERIFY(s.valueAt(9, 0).isNull());   // out of range reads as NULL
  }

  // A million rows of ten typical columns cost at most about twice their data.
  void millionRowsStayCompact() {
    const int rows = 1000000;
    RowStore s(10);
    qint64 raw = 0;
    const char *names[] = {"SMITH", "ALLEN", "WARD", "JONES", "MARTIN", "BLAKE", "CLARK", "SCOTT"};
    const char *jobs[] = {"CLERK", "SALESMAN", "MANAGER", "ANALYST"};
    const QDateTime hired(QDate(1981, 2, 20), QTime(0, 0));
    for (int start = 0; start < rows; start += 5000) {
      RowBatch b(10);
      for (int i = start; i < start + 5000; ++i) {
        b.beginRow();
        b.addInt(7000 + i);                                       raw += 8;
        const char *n = names[i % 8];
        b.addTextUtf8(n, int(strlen(n)));                          raw += qint64(strlen(n));
        const char *j = jobs[i % 4];
        b.addTextUtf8(j, int(strlen(j)));                          raw += qint64(strlen(j));
        b.addInt(7839);                                            raw += 8;
        b.addDateTime(hired);                                      raw += 8;
        b.addNumber("1250.5", 6);                                  raw += 6;
        if (i % 3) { b.addNull(); } else { b.addNumber("300", 3); raw += 3; }
        b.addInt(i % 4 * 10 + 10);                                 raw += 8;
        b.addDouble(i * 0.5);                                      raw += 8;
        b.addTextUtf8("2024-01-01", 10);                           raw += 10;
        b.endRow();
      }
      s.appendBatch(std::move(b));
    }
    QCOMPARE(s.rowCount(), rows);
    const double ratio = double(s.memoryUsage()) / double(raw);
    qInfo("1M x 10: %.1f MB for %.1f MB of data (%.2fx)", s.memoryUsage() / 1e6, raw / 1e6, ratio);
    QVERIFY2(ratio <= 2.0, qPrintable(QString::number(ratio)));
    QCOMPARE(s.textAt(999999, 1), QStringLiteral("SCOTT"));
    QCOMPARE(s.intAt(999999, 0), 7000 + 999999);
  }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "test_rowstore.moc"
