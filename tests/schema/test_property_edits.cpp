// The statements an edit in the object browser's column grid turns into,
// without a database: which cells may change per kind, and type changes that
// keep the column's own length, precision and scale.
#include "db/DbError.h"
#include "schema/core/PropertyEdits.h"

#include <QTest>

using namespace quarn;

class TestPropertyEdits : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void statements_data() {
    QTest::addColumn<int>("kind");
    // Packs the five column cells in the order DATA_TYPE, CHAR_LENGTH, DATA_PRECISION, DATA_SCALE,
    // NULLABLE, with an empty part for an empty cell. For example, "NUMBER||12|11|Y" is NUMBER
    // with no length, precision 12, scale 11 and nullable Y.
    QTest::addColumn<QString>("column");   // DATA_TYPE|CHAR_LENGTH|DATA_PRECISION|DATA_SCALE|NULLABLE
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The returned statements are joined with ';' before comparing. An empty string expects no
    // statements, and "!" expects statements() to throw.
    QTest::addColumn<QString>("statement"); // "" nothing; "!" refused
    const int table = int(SchemaKind::Table), view = int(SchemaKind::View), index = int(SchemaKind::Index);
    QTest::newRow("view comment") << view << "VARCHAR2|10|||Y" << "SCOM" << "x" << "COMMENT ON COLUMN HR.T.C IS 'x'";
    QTest::newRow("view column rename is not offered") << view << "VARCHAR2|10|||Y" << "COLUMN_NAME" << "D" << "";
    QTest::newRow("index grids change nothing") << index << "VARCHAR2|10|||Y" << "SCOM" << "x" << "";
    QTest::newRow("not an editable cell") << table << "VARCHAR2|10|||Y" << "DATA_DEFAULT" << "1" << "";
    QTest::newRow("type change keeps a character length") << table << "NVARCHAR2|30|||Y" << "DATA_TYPE" << "nchar"
                                                           << "ALTER TABLE HR.T MODIFY (C NCHAR(30))";
    // The type differs only in case from the current one, so no ALTER is produced.
    QTest::newRow("the same type in lower case") << table << "NUMBER||12|11|Y" << "DATA_TYPE" << "number" << "";
    // FLOAT carries over precision 12 from DATA_PRECISION. The scale of 0 is not written.
    QTest::newRow("type change keeps the precision") << table << "NUMBER||12|0|Y" << "DATA_TYPE" << "float"
                                                     << "ALTER TABLE HR.T MODIFY (C FLOAT(12))";
    // The DA_LENGTH value "9,3" gives both the precision and the scale in one cell.
    QTest::newRow("length with scale") << table << "NUMBER||7|2|Y" << "DA_LENGTH" << "9,3" << "ALTER TABLE HR.T MODIFY (C NUMBER(9,3))";
    QTest::newRow("nullability unchanged") << table << "DATE||||N" << "NULLABLE" << "n" << "";
    // DATE has no CHAR_LENGTH to carry into VARCHAR2, so the edit is refused.
    QTest::newRow("a type without its length") << table << "DATE||||Y" << "DATA_TYPE" << "VARCHAR2" << "!";
  }
  void statements() {
    QFETCH(int, kind);
    QFETCH(QString, column);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, statement);
    // split keeps empty parts, so indexes 0 to 4 always exist for the five-part strings above.
    const QStringList c = column.split('|');
    // Owner HR, table T and column C are fixed, which is why every expected statement names HR.T
    // and C. SCOM starts empty, so setting it is always a change.
    PropertyEdits::PropertyRow row{{"OWNER", "HR"},          {"TABLE_NAME", "T"},        {"COLUMN_NAME", "C"},
                                   {"DATA_TYPE", c.at(0)},  {"CHAR_LENGTH", c.at(1)},   {"DATA_PRECISION", c.at(2)},
                                   {"DATA_SCALE", c.at(3)}, {"NULLABLE", c.at(4)},      {"SCOM", ""}};
    try {
      const QStringList s = PropertyEdits::statements(SchemaKind(kind), row, field, value);
      QCOMPARE(s.join(';'), statement);
    } catch (const DbException &e) {
      // An exception passes only when the row expects "!". Its message is shown if it does not.
      QVERIFY2(statement == "!", qPrintable(e.message()));
      // A refusal is raised with code 0, not a server error number.
      QCOMPARE(e.code(), 0);
    }
  }
};

QTEST_GUILESS_MAIN(TestPropertyEdits)
#include "test_property_edits.moc"
