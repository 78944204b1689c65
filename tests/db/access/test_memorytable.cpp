#include "db/MemoryTable.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;

class TestVirtualTable : public QObject {
  Q_OBJECT

  static QString tempBase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    return base + QStringLiteral("/vt-XXXXXX");
  }
  QTemporaryDir dir_{tempBase()};

  static void fill(MemoryTable &t) {
    t.addField(QStringLiteral("NAME"), FieldType::String, 50, true);
    t.addField(QStringLiteral("KIND"), FieldType::String, 10);
    t.addField(QStringLiteral("N"), FieldType::Integer);
    t.addField(QStringLiteral("X"), FieldType::Float);
    t.addField(QStringLiteral("OK"), FieldType::Boolean);
    t.addField(QStringLiteral("AT"), FieldType::DateTime);
    t.addField(QStringLiteral("NOTE"), FieldType::Memo);
    t.addField(QStringLiteral("DATA"), FieldType::Blob);
    t.open();
    const struct {
      const char *name, *kind;
      int n;
    } rows[] = {{"scott", "ORACLE", 3}, {"hr", "ORACLE", 1}, {"local", "EMBED", 2}, {"it's", "ORACLE", 2}};
    for (const auto &r : rows) {
      t.append();
      t.setFieldValue(QStringLiteral("NAME"), Value::text(QString::fromUtf8(r.name)));
      t.setFieldValue(QStringLiteral("KIND"), Value::text(QString::fromUtf8(r.kind)));
      t.setFieldValue(QStringLiteral("N"), Value::integer(r.n));
      t.post();
    }
  }

  QString path(const QString &name) const { return dir_.filePath(name); }

private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void roundTripKeepsDefinitionsAndTypedValues() {
    MemoryTable t;
    fill(t);
    t.first();
    t.edit();
    t.setFieldValue(QStringLiteral("X"), Value::text("2.5"));   // converted to the field type
    t.setFieldValue(QStringLiteral("OK"), Value::integer(1));
    t.setFieldValue(QStringLiteral("AT"), Value::dateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 1, 250))));
    t.setFieldValue(QStringLiteral("NOTE"), Value::text(QStringLiteral("메모\nline 2")));
    t.setFieldValue(QStringLiteral("DATA"), Value::bytes(QByteArray("\0\1\2", 3)));
    t.post();
    t.saveToFile(path("a.dat"));
    QCOMPARE(QFile(path("a.dat")).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());

    MemoryTable u;
    u.loadFromFile(path("a.dat"));
    QVERIFY(!u.isActive());
    u.open();
    QCOMPARE(u.fieldDefs().size(), 8);
    QCOMPARE(u.fieldDefs()[0].size, 50);
    QVERIFY(u.fieldDefs()[0].required);
    QCOMPARE(int(u.fieldDefs()[5].type), int(FieldType::DateTime));
    QCOMPARE(u.recordCount(), 4);
    u.first();
    QCOMPARE(u.fieldByName("NAME").asString(), QStringLiteral("scott"));
    QCOMPARE(u.fieldByName("X").asFloat(), 2.5);
    QVERIFY(u.fieldByName("OK").asBoolean());
    QCOMPARE(u.fieldByName("AT").asDateTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 1, 250)));
    QCOMPARE(u.fieldByName("NOTE").asString(), QStringLiteral("메모\nline 2"));
    QCOMPARE(u.fieldByName("DATA").value().toBytes(), QByteArray("\0\1\2", 3));
    QVERIFY(u.fieldByName("X").isNull() == false);
    u.next();
    QVERIFY(u.fieldByName("X").isNull());
  }

  void requiredFieldAndBadValuesAreRefused() {
    MemoryTable t;
    fill(t);
    t.append();
    QVERIFY_THROWS_EXCEPTION(DbException, t.post());   // NAME is required
    t.setFieldValue(QStringLiteral("NAME"), Value::text("x"));
    t.setFieldValue(QStringLiteral("N"), Value::text("abc"));
    QVERIFY_THROWS_EXCEPTION(DbException, t.post());
    t.cancel();
    QCOMPARE(t.recordCount(), 4);
  }

  void filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one term") << "KIND = 'ORACLE'" << QStringList{"scott", "hr", "it's"};
    QTest::newRow("two terms") << "KIND = 'ORACLE' and N = '2'" << QStringList{"it's"};
    QTest::newRow("quote in text") << "NAME='it''s'" << QStringList{"it's"};
    QTest::newRow("no match") << "KIND = 'oracle'" << QStringList{};
    QTest::newRow("quoted field name") << "\"KIND\" = 'EMBED'" << QStringList{"local"};
  }
  void filter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    MemoryTable t;
    fill(t);
    t.setFilter(filter);
    t.setFiltered(true);
    QStringList got;
    for (t.first(); !t.eof(); t.next()) got << t.fieldByName("NAME").asString();
    QCOMPARE(got, names);
    t.setFiltered(false);
    QCOMPARE(t.recordCount(), 4);
  }

  void badFilterIsAClearError_data() {
    QTest::addColumn<QString>("filter");
    QTest::newRow("unknown field") << "NOPE = 'x'";
    QTest::newRow("no quotes") << "KIND = ORACLE";
    QTest::newRow("unterminated") << "KIND = 'ORACLE";
    QTest::newRow("or") << "KIND = 'A' OR KIND = 'B'";
    QTest::newRow("dangling and") << "KIND = 'A' AND";
  }
  void badFilterIsAClearError() {
    QFETCH(QString, filter);
    MemoryTable t;
    fill(t);
    t.setFilter(QStringLiteral("KIND = 'EMBED'"));
    t.setFiltered(true);
    try {
      t.setFilter(filter);
      QFAIL("accepted");
    } catch (const DbException &e) {
      QVERIFY(e.message().startsWith(QStringLiteral("Invalid filter")));
    }
    QCOMPARE(t.recordCount(), 1);   // the previous filter still applies
  }

  void indexOrdersAndPostMovesTheRow() {
    MemoryTable t;
    fill(t);
    t.setIndexFieldNames(QStringLiteral("N;NAME"));
    QStringList got;
    for (t.first(); !t.eof(); t.next()) got << t.fieldByName("NAME").asString();
    QCOMPARE(got, (QStringList{"hr", "it's", "local", "scott"}));
    t.first();
    t.edit();
    t.setFieldValue(QStringLiteral("N"), Value::integer(9));
    t.post();
    QCOMPARE(t.recNo(), 4);   // the record follows its new place
    QCOMPARE(t.fieldByName("NAME").asString(), QStringLiteral("hr"));
    QVERIFY(t.locate(QStringLiteral("NAME"), Value::text("LOC"), LocateOption::CaseInsensitive | LocateOption::PartialKey));
    QCOMPARE(t.recNo(), 2);
    t.deleteRecord();
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.fieldByName("NAME").asString(), QStringLiteral("scott"));
  }

  void fieldAddedToALoadedTable() {
    MemoryTable t;
    fill(t);
    t.saveToFile(path("b.dat"));
    MemoryTable u;
    u.loadFromFile(path("b.dat"));
    u.addField(QStringLiteral("DESCRIPTION"), FieldType::String, 200);
    u.open();
    QCOMPARE(u.fieldCount(), 9);
    QCOMPARE(u.recordCount(), 4);
    QVERIFY(u.fieldByName("DESCRIPTION").isNull());
    QVERIFY_THROWS_EXCEPTION(DbException, u.addField(QStringLiteral("MORE"), FieldType::String));   // open
    u.close();
    QVERIFY_THROWS_EXCEPTION(DbException, u.addField(QStringLiteral("name"), FieldType::String));   // duplicate
  }

  void brokenFilesAreRefused_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty") << "empty";
    QTest::newRow("truncated header") << "cut:10";
    QTest::newRow("truncated payload") << "cut:-40";
    QTest::newRow("truncated checksum") << "cut:-1";
    QTest::newRow("flipped payload byte") << "flip:30";
    QTest::newRow("flipped checksum byte") << "flip:-3";
    QTest::newRow("wrong magic") << "flip:0";
    QTest::newRow("newer version") << "version";
    QTest::newRow("appended bytes") << "append";
    QTest::newRow("text file") << "text";
  }
  void brokenFilesAreRefused() {
    QFETCH(QString, damage);
    MemoryTable src;
    fill(src);
    const QString p = path(QStringLiteral("broken-%1.dat").arg(QString::number(qHash(damage))));
    src.saveToFile(p);
    QFile f(p);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QString how = damage.section(QLatin1Char(':'), 0, 0);
    const int arg = damage.section(QLatin1Char(':'), 1).toInt();
    if (how == QLatin1String("empty")) bytes.clear();
    else if (how == QLatin1String("cut")) bytes.truncate(arg >= 0 ? arg : bytes.size() + arg);
    else if (how == QLatin1String("flip")) bytes[arg >= 0 ? arg : bytes.size() + arg] ^= 0x55;
    else if (how == QLatin1String("version")) bytes[8] = 9;
    else if (how == QLatin1String("append")) bytes.append("xx");
    else if (how == QLatin1String("text")) bytes = "NAME,KIND\nscott,ORACLE\n";
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    MemoryTable t;
    fill(t);
    t.deleteRecord();
    QVERIFY_THROWS_EXCEPTION(DbException, t.loadFromFile(p));
    QCOMPARE(t.recordCount(), 3);   // what the table held stays
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);   // and the file is not rewritten
  }

  void loadLeavesTableAndFileUntouchedOnError() {
    MemoryTable src;
    fill(src);
    src.saveToFile(path("c.dat"));
    QFile f(path("c.dat"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.truncate(bytes.size() - 50);
    f.resize(0);
    f.write(bytes);
    f.close();

    MemoryTable t;
    fill(t);
    try {
      t.loadFromFile(path("c.dat"));
      QFAIL("loaded a truncated file");
    } catch (const DbException &e) {
      QVERIFY2(e.message().contains(path("c.dat")), qPrintable(e.message()));
    }
    QCOMPARE(t.recordCount(), 4);
    QVERIFY(t.isActive());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
  }
};

QTEST_GUILESS_MAIN(TestVirtualTable)
#include "test_memorytable.moc"
