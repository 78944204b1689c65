/*
 * Tests the db layer's value and type helpers with QtTest: how declared type names map to
 * DataType, how exact decimal numbers are kept, how null values are handled, and what error the
 * driver registry raises for an unknown driver name. Each slot that has a _data twin runs once for
 * every row added there.
 */
#include "db/Driver.h"
#include "db/Value.h"

#include <QtTest>

using namespace quarn;

class TestValue : public QObject {
  Q_OBJECT
private slots:
  // Each row pairs a declared type name, with its length, precision or qualifier text, and the
  // DataType expected back. The type travels as an int, so the column needs no registered
  // metatype.
  void typeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("varchar2 with length") << "VARCHAR2(10 CHAR)" << int(DataType::Varchar2);
    QTest::newRow("timestamp tz") << "TIMESTAMP(6) WITH TIME ZONE" << int(DataType::TimestampTZ);
    QTest::newRow("integer is number") << "INTEGER" << int(DataType::Number);
    QTest::newRow("interval ds") << "INTERVAL DAY(2) TO SECOND(6)" << int(DataType::IntervalDS);
    QTest::newRow("long raw") << "LONG RAW" << int(DataType::LongRaw);
    QTest::newRow("unknown") << "SDO_GEOMETRY" << int(DataType::Unknown);
  }
  void typeNames() {
    QFETCH(QString, name);
    QFETCH(int, type);
    QCOMPARE(int(dataTypeFromName(name)), type);
  }

  void numberStaysExact() {
    Value v = Value::number(QStringLiteral("12345678901234567890.123456789"));
    QCOMPARE(v.toString(), QStringLiteral("12345678901234567890.123456789"));
    QCOMPARE(v.kind(), Value::Kind::Number);
    // A number and a text with the same digits must compare unequal, so equality takes the kind
    // into account.
    QVERIFY(v != Value::text(QStringLiteral("12345678901234567890.123456789")));
  }

  void nullAndInvalidDate() {
    QVERIFY(Value().isNull());
    QVERIFY(Value::dateTime(QDateTime()).isNull());
    QVERIFY(Value::fromVariant(QVariant()).isNull());
  }

  void unknownDriverIsAnOracleStyleError() {
    ConnectParams p;
    p.driver = QStringLiteral("nosuch");
    try {
      DriverRegistry::connect(p);
      QFAIL("expected an error");
    } catch (const DbException &e) {
      QVERIFY(e.message().startsWith(QStringLiteral("ORA-12560: ")));
    }
  }
};

QTEST_GUILESS_MAIN(TestValue)
#include "test_value.moc"
