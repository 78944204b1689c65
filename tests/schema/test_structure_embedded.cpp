// The structure commands' statements on the embedded database: the recycle
// bin round trip, and table rebuilds that keep data, indexes, constraints,
// triggers, grants and comments.
#include "../db/embedded/embedded_fixture.h"

#include "schema/core/SchemaQueries.h"
#include "schema/core/StructureStatements.h"

using namespace quarn;
using namespace quarn::test;
namespace S = quarn::StructureStatements;

namespace {

// Turns name and value pairs into named binds. Every value is bound as text.
QList<Param> binds(std::initializer_list<std::pair<const char *, QString>> values) {
  QList<Param> out;
  for (const auto &v : values) {
    Param p;
    p.name = QString::fromLatin1(v.first);
    p.value = Value::text(v.second);
    out << p;
  }
  return out;
}

// What a table is, as the dictionary and its data tell: columns with types,
// indexes, constraints, triggers, grants, comments and the rows.
QString portrait(DriverConnection &c, const QString &owner, const QString &table) {
  QStringList out;
  auto add = [&](const QString &label, const QString &sql) {
    QStringList lines;
    for (const Row &r : rows(c, sql, binds({{"OWNER", owner}, {"TABLE_NAME", table}}))) {
      QStringList cells;
      for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("~") : v.toString());
      lines << cells.join(QLatin1Char(','));
    }
    out << label + QStringLiteral(": ") + lines.join(QStringLiteral("; "));
  };
  add(QStringLiteral("columns"), QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH, NULLABLE FROM ALL_TAB_COLUMNS "
                                                "WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME ORDER BY COLUMN_ID"));
  add(QStringLiteral("indexes"), QStringLiteral("SELECT INDEX_NAME, UNIQUENESS FROM ALL_INDEXES WHERE TABLE_OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME "
                                                "ORDER BY INDEX_NAME"));
  // Constraints whose names start with SYS are left out, so only named constraints are compared.
  add(QStringLiteral("constraints"), QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM ALL_CONSTRAINTS WHERE OWNER = :OWNER "
                                                    "AND TABLE_NAME = :TABLE_NAME AND CONSTRAINT_NAME NOT LIKE 'SYS%' ORDER BY CONSTRAINT_NAME"));
  add(QStringLiteral("triggers"), QStringLiteral("SELECT TRIGGER_NAME, STATUS FROM ALL_TRIGGERS WHERE TABLE_OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME"));
  add(QStringLiteral("grants"), QStringLiteral("SELECT GRANTEE, PRIVILEGE FROM ALL_TAB_PRIVS WHERE TABLE_SCHEMA = :OWNER AND TABLE_NAME = :TABLE_NAME"));
  // The table comment gets "-" as its first cell. Together with non-null column comments, it is
  // ordered by that first cell, so "-" comes before any column name.
  add(QStringLiteral("comments"), QStringLiteral("SELECT '-', COMMENTS FROM ALL_TAB_COMMENTS WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME "
                                                 "UNION ALL SELECT COLUMN_NAME, COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = :OWNER "
                                                 "AND TABLE_NAME = :TABLE_NAME AND COMMENTS IS NOT NULL ORDER BY 1"));
  return out.join(QLatin1Char('\n'));
}

// Renders rows the same way as portrait, with no binds, and joins them with ';'.
QString data(DriverConnection &c, const QString &sql) {
  QStringList lines;
  for (const Row &r : rows(c, sql)) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("~") : v.toString());
    lines << cells.join(QLatin1Char(','));
  }
  return lines.join(QLatin1Char(';'));
}

void runAll(DriverConnection &c, const QStringList &statements) {
  for (const QString &s : statements) exec(c, s);
}

// A table with a bit of everything: key, unique key, check, index, trigger,
// grant and comments, and a child table holding a foreign key into it.
void makeStaff(DriverConnection &c) {
  // The quoted "Staff" keeps its mixed-case name. The trigger upper-cases NAME, so the rows read
  // ANN and BOB. The comments hold a ';' and a doubled quote to test statement splitting and
  // quoting. STAFF_CHILD's foreign key is what makes a plain drop fail.
  for (const char *sql : {
           "CREATE TABLE \"Staff\" (ID NUMBER(6) CONSTRAINT STAFF_PK PRIMARY KEY, NAME VARCHAR2(20) NOT NULL, "
           "SAL NUMBER(7,2) CONSTRAINT STAFF_SAL_CK CHECK (SAL >= 0), CODE CHAR(3), NOTE NVARCHAR2(30), CONSTRAINT STAFF_CODE_UK UNIQUE (CODE))",
           "CREATE INDEX STAFF_NAME_IX ON \"Staff\" (NAME)",
           "CREATE OR REPLACE TRIGGER STAFF_TRG BEFORE INSERT ON \"Staff\" FOR EACH ROW BEGIN :NEW.NAME := UPPER(:NEW.NAME); END;",
           "GRANT SELECT ON \"Staff\" TO HR",
           "COMMENT ON TABLE \"Staff\" IS 'People; paid'",
           "COMMENT ON COLUMN \"Staff\".SAL IS 'Monthly, it''s gross'",
           "INSERT INTO \"Staff\" VALUES (1, 'ann', 1000.5, 'A01', 'n1')",
           "INSERT INTO \"Staff\" VALUES (2, 'bob', 2000, 'B02', NULL)",
           "CREATE TABLE STAFF_CHILD (ID NUMBER CONSTRAINT STAFF_CHILD_FK REFERENCES \"Staff\")",
       })
    exec(c, QString::fromUtf8(sql));
}

} // namespace

// Each test builds the Staff tables on a fresh embedded database and drives the statement builders
// against the dictionary. It compares portraits and row dumps taken before and after each change.
class TestStructureEmbedded : public QObject {
  Q_OBJECT

private slots:
  // Runs before every test function and every data row, so each starts from a newly reset
  // database.
  void init() { conn = fixture.reset(); }

  // Drop into the bin, see it listed, bring it back: everything as before.
  void recycleBinRoundTrip_data() {
    // An empty renameTo restores the table under its original name.
    QTest::addColumn<QString>("renameTo");
    QTest::addColumn<QString>("restoredName");
    QTest::newRow("original name") << QString() << QStringLiteral("Staff");
    // The unquoted staff_back is stored in upper case, as STAFF_BACK.
    QTest::newRow("rename on the way back") << QStringLiteral("staff_back") << QStringLiteral("STAFF_BACK");
  }
  void recycleBinRoundTrip() {
    QFETCH(QString, renameTo);
    QFETCH(QString, restoredName);
    DriverConnection &c = *conn;
    makeStaff(c);
    // Taken before the drop and compared after the restore: columns, indexes, constraints,
    // trigger, grant and comments must all come back.
    const QString before = portrait(c, QStringLiteral("SCOTT"), QStringLiteral("Staff"));
    const QString rowsBefore = data(c, QStringLiteral("SELECT * FROM \"Staff\" ORDER BY ID"));

    // the child's foreign key forbids the plain drop
    QCOMPARE(errorCode(c, S::drop({{"SCOTT", "Staff", "TABLE"}}, false, false).first()), 2449);
    // With the second flag set, the drop statements succeed where the plain drop failed.
    // Afterwards the table no longer resolves by name.
    runAll(c, S::drop({{"SCOTT", "Staff", "TABLE"}}, true, false));
    QCOMPARE(errorCode(c, QStringLiteral("SELECT * FROM \"Staff\"")), 942);

    // listed in the bin by the table manager's and the browser's queries (SCOTT reads its own bin)
    const auto bin = rows(c, SchemaQueries::text(SchemaQueryId::ManagerRecycleBinUser), binds({{"OWNER", "SCOTT"}}));
    // The query lists one entry for the table, while USER_RECYCLEBIN also holds its index and
    // trigger, as the count of 3 below shows.
    QCOMPARE(int(bin.size()), 1);
    QCOMPARE(bin[0][2].toString(), QStringLiteral("Staff"));
    // Column 5 holds the generated BIN$ name that flashback and purge address.
    const QString binName = bin[0][5].toString();
    QVERIFY2(binName.startsWith(QLatin1String("BIN$")), qPrintable(binName));
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME IN ('Staff', 'STAFF_NAME_IX', 'STAFF_TRG')")),
             QStringLiteral("3"));
    // the name is free again
    exec(c, QStringLiteral("CREATE TABLE \"Staff\" (X NUMBER)"));
    // "Staff" is now taken by the new table, so restoring under the original name fails with
    // 38312. With a new name it succeeds at once, which is why it returns 0.
    QCOMPARE(errorCode(c, S::flashback("SCOTT", binName, "DROP", renameTo)), renameTo.isEmpty() ? 38312 : 0);
    // PURGE frees the name without adding this placeholder table to the bin, so the bin ends
    // empty, as checked below.
    exec(c, QStringLiteral("DROP TABLE \"Staff\" PURGE"));
    // In the rename case the table is already back, so only its two rows are counted.
    if (renameTo.isEmpty()) exec(c, S::flashback("SCOTT", binName, "DROP"));
    else QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM STAFF_BACK")), QStringLiteral("2"));

    QCOMPARE(portrait(c, QStringLiteral("SCOTT"), restoredName), before);
    // "Staff" needs quotes to keep its case, while STAFF_BACK does not.
    QCOMPARE(data(c, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(renameTo.isEmpty() ? QStringLiteral("\"Staff\"") : restoredName)),
             rowsBefore);
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM USER_RECYCLEBIN")), QStringLiteral("0"));
    // constraints enforce again
    QCOMPARE(errorCode(c, QStringLiteral("INSERT INTO %1 VALUES (1, 'x', 1, 'Z', NULL)").arg(renameTo.isEmpty() ? QStringLiteral("\"Staff\"") : restoredName)),
             1);
  }

  // PURGE TABLE of another owner's entry, PURGE RECYCLEBIN, DROP ... PURGE
  void purge_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("left");
    // left is the number of bin entries at the end. A1 stays in the bin in every case except PURGE
    // RECYCLEBIN, which empties it.
    QTest::newRow("purge table by bin name") << QStringLiteral("table") << 1;
    QTest::newRow("purge recyclebin") << QStringLiteral("bin") << 0;
    QTest::newRow("drop purge skips the bin") << QStringLiteral("drop") << 1;
  }
  void purge() {
    QFETCH(QString, how);
    QFETCH(int, left);
    DriverConnection &c = *conn;
    exec(c, QStringLiteral("CREATE TABLE A1 (X NUMBER)"));
    exec(c, QStringLiteral("CREATE TABLE A2 (X NUMBER)"));
    exec(c, QStringLiteral("DROP TABLE A1"));
    // DROP ... PURGE never puts A2 into the bin.
    if (how == QLatin1String("drop")) {
      exec(c, QStringLiteral("DROP TABLE A2 PURGE"));
    } else {
      exec(c, QStringLiteral("DROP TABLE A2"));
      const QString bin = scalar(c, QStringLiteral("SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'A2'"));
      exec(c, how == QLatin1String("table") ? S::purgeTable(QStringLiteral("SCOTT"), bin) : S::purgeRecycleBin());
    }
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM USER_RECYCLEBIN")), QString::number(left));
    // Each bin entry also shows up as a BIN$ table in USER_TABLES, so both counts match.
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME LIKE 'BIN$%'")), QString::number(left));
    // A2 is gone from the bin in all three cases, so flashback by its original name fails with
    // 38305.
    QCOMPARE(errorCode(c, QStringLiteral("FLASHBACK TABLE A2 TO BEFORE DROP")), 38305);
  }

  // A table in the bin can be read but not changed, as in Oracle.
  void recycleBinRefusesDml_data() {
    // The generated BIN$ name is put in double quotes before being placed here.
    QTest::addColumn<QString>("statement");  // %1: the quoted BIN$ name
    QTest::addColumn<int>("error");
    // 0 means the statement succeeds: reading from the bin is allowed.
    QTest::newRow("select") << QStringLiteral("SELECT COUNT(*) FROM %1") << 0;
    QTest::newRow("insert") << QStringLiteral("INSERT INTO %1 VALUES (2)") << 38301;
    QTest::newRow("update") << QStringLiteral("UPDATE %1 SET X = 3") << 38301;
    QTest::newRow("delete") << QStringLiteral("DELETE FROM %1") << 38301;
    QTest::newRow("merge") << QStringLiteral("MERGE INTO %1 T USING DUAL ON (T.X = 1) WHEN MATCHED THEN UPDATE SET T.X = 2") << 38301;
  }
  void recycleBinRefusesDml() {
    QFETCH(QString, statement);
    QFETCH(int, error);
    DriverConnection &c = *conn;
    exec(c, QStringLiteral("CREATE TABLE A1 (X NUMBER)"));
    exec(c, QStringLiteral("INSERT INTO A1 VALUES (1)"));
    exec(c, QStringLiteral("DROP TABLE A1"));
    const QString bin = scalar(c, QStringLiteral("SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'A1'"));
    QCOMPARE(errorCode(c, statement.arg(QLatin1Char('"') + bin + QLatin1Char('"'))), error);
    // After the refused change, the restored A1 still holds its single row with X = 1.
    exec(c, S::flashback(QStringLiteral("SCOTT"), bin, QStringLiteral("DROP")));
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM A1 WHERE X = 1")), QStringLiteral("1"));
  }

  // Column changes rebuild the table: its rows, keys, indexes, trigger,
  // grant and comments stay; Oracle's errors where it gives them.
  void alterColumns_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("changedColumns");  // the columns line after the change
    QTest::addColumn<QString>("changedRows");
    QTest::addColumn<int>("error");
    const TableName staff{QStringLiteral("SCOTT"), QStringLiteral("Staff"), {}};
    ColumnChange wider;
    wider.name = QStringLiteral("NAME");
    wider.type = QStringLiteral("VARCHAR2");
    wider.size = QStringLiteral("40");
    // The nullability is left alone, so NAME stays N in the expected columns line.
    wider.setNullability = false;
    ColumnChange added;
    // Written in lower case and unquoted, so it shows as BONUS.
    added.name = QStringLiteral("bonus");
    added.type = QStringLiteral("NUMBER");
    added.size = QStringLiteral("7");
    added.scale = QStringLiteral("2");
    added.defaultValue = QStringLiteral("0");
    added.notNull = true;
    // The ';' in the comment checks that statement splitting leaves comment text intact.
    // alterColumns splices this comment into the expected comments line.
    added.comment = QStringLiteral("yearly; once");
    ColumnState sal{QStringLiteral("SAL"), QStringLiteral("NUMBER"), 22, 7, 2, true};
    ColumnState name{QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), 20, -1, -1, false};
    // Columns are listed as name, type, precision, scale, character length and nullable. %1 is
    // NAME's length, %2 and %3 are SAL's precision and scale, and %4 is an appended column or
    // nothing.
    const QString cols = QStringLiteral("columns: ID,NUMBER,6,0,0,N; NAME,VARCHAR2,~,~,%1,N; SAL,NUMBER,%2,%3,0,Y; CODE,CHAR,~,~,3,Y; "
                                        "NOTE,NVARCHAR2,~,~,30,Y%4");
    // Names are upper case because the trigger changed them on insert. Bob's null NOTE shows as
    // "~".
    const QString rows2 = QStringLiteral("1,ANN,1000.5,A01,n1;2,BOB,2000,B02,~");
    QTest::newRow("modify length") << S::modifyColumn(staff, wider) << cols.arg(QStringLiteral("40"), QStringLiteral("7"), QStringLiteral("2"), QString())
                                   << rows2 << 0;
    // The old value "7.2" becomes "9.3", so SAL becomes precision 9, scale 3 in the expected line.
    QTest::newRow("grid: precision and scale") << S::gridEdit(staff, sal, QStringLiteral("DA_LENGTH"), QStringLiteral("7.2"), QStringLiteral("9.3"),
                                                              QStringLiteral("NUMBER"), QStringLiteral("9.3"))
                                               << cols.arg(QStringLiteral("20"), QStringLiteral("9"), QStringLiteral("3"), QString()) << rows2 << 0;
    // Both existing rows get the default 0 in the new last column.
    QTest::newRow("add with default, not null and comment")
        << S::addColumn(staff, added)
        << cols.arg(QStringLiteral("20"), QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("; BONUS,NUMBER,7,2,0,N"))
        << QStringLiteral("1,ANN,1000.5,A01,n1,0;2,BOB,2000,B02,~,0") << 0;
    // SAL holds values, so changing its type is refused with 1439, and the portrait must stay as
    // before.
    QTest::newRow("type change of a filled column") << S::gridEdit(staff, sal, QStringLiteral("DATA_TYPE"), QStringLiteral("NUMBER"),
                                                                   QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR2"), QStringLiteral("10"))
                                                    << QString() << QString() << 1439;
    // NAME is already NOT NULL, so setting it again is refused with 1442.
    QTest::newRow("not null already set") << S::gridEdit(staff, {QStringLiteral("NAME"), QStringLiteral("VARCHAR2"), 20, -1, -1, true},
                                                         QStringLiteral("NULLABLE"), QStringLiteral("Y"), QStringLiteral("N"), {}, {})
                                          << QString() << QString() << 1442;
    // dropColumn returns a single statement, so it is wrapped in a list.
    QTest::newRow("drop column") << QStringList{S::dropColumn(staff, QStringLiteral("NOTE"))}
                                 << QStringLiteral("columns: ID,NUMBER,6,0,0,N; NAME,VARCHAR2,~,~,20,N; SAL,NUMBER,7,2,0,Y; CODE,CHAR,~,~,3,Y")
                                 << QStringLiteral("1,ANN,1000.5,A01;2,BOB,2000,B02") << 0;
    Q_UNUSED(name);
  }
  void alterColumns() {
    QFETCH(QStringList, statements);
    QFETCH(QString, changedColumns);
    QFETCH(QString, changedRows);
    QFETCH(int, error);
    DriverConnection &c = *conn;
    makeStaff(c);
    const QString before = portrait(c, QStringLiteral("SCOTT"), QStringLiteral("Staff"));
    // Error rows run only the first statement and then require an unchanged table.
    if (error) {
      QCOMPARE(errorCode(c, statements.first()), error);
      QCOMPARE(portrait(c, QStringLiteral("SCOTT"), QStringLiteral("Staff")), before);
      return;
    }
    runAll(c, statements);
    QStringList expected = before.split(QLatin1Char('\n'));
    expected[0] = changedColumns;
    QStringList after = portrait(c, QStringLiteral("SCOTT"), QStringLiteral("Staff")).split(QLatin1Char('\n'));
    // an added column's comment joins the others
    if (changedColumns.contains(QLatin1String("BONUS")))
      expected.last().replace(QStringLiteral("; SAL,"), QStringLiteral("; BONUS,yearly; once; SAL,"));
    QCOMPARE(after, expected);
    QCOMPARE(data(c, QStringLiteral("SELECT * FROM \"Staff\" ORDER BY ID")), changedRows);
  }

  // Copy, rename (another schema's table) and paste through the builders.
  void copyRenamePaste() {
    DriverConnection &c = *conn;
    makeStaff(c);
    // Column comments are read as (column, comment) pairs for copyTable.
    const auto comments = rows(c, SchemaQueries::text(SchemaQueryId::CopyColumnComments), binds({{"OWNER", "SCOTT"}, {"TABLE_NAME", "Staff"}}));
    QList<QPair<QString, QString>> cc;
    for (const Row &r : comments) cc << qMakePair(r[0].toString(), r[1].toString());
    QStringList pk;
    for (const Row &r : rows(c, SchemaQueries::text(SchemaQueryId::CopyPrimaryKey), binds({{"OWNER", "SCOTT"}, {"TABLE_NAME", "Staff"}})))
      pk << r[0].toString();
    QCOMPARE(pk, QStringList{QStringLiteral("ID")});
    // The unquoted staff_copy becomes STAFF_COPY. The checks below expect an empty copy with a
    // primary key named PK_STAFF_COPY and the same comments.
    runAll(c, S::copyTable({QStringLiteral("SCOTT"), QStringLiteral("Staff"), {}}, QStringLiteral("SCOTT"), QStringLiteral("staff_copy"), false, true, cc,
                           pk, QStringLiteral("People; paid")));
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM STAFF_COPY")), QStringLiteral("0"));
    QCOMPARE(scalar(c, QStringLiteral("SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'STAFF_COPY' AND CONSTRAINT_TYPE = 'P'")),
             QStringLiteral("PK_STAFF_COPY"));
    QCOMPARE(scalar(c, QStringLiteral("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'STAFF_COPY' AND COLUMN_NAME = 'SAL'")),
             QStringLiteral("Monthly, it's gross"));
    // The copy's table comment is the given text with a suffix appended.
    QCOMPARE(scalar(c, QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'STAFF_COPY'")), QStringLiteral("People; paid(복사본)"));
    // paste by name into a table whose columns come in another order
    exec(c, QStringLiteral("CREATE TABLE STAFF_SHORT (NOTE NVARCHAR2(30), EXTRA NUMBER, ID NUMBER(6))"));
    // Columns are matched by name: only NOTE and ID exist in both tables, so EXTRA stays null,
    // giving "n1,~,1;~,~,2".
    exec(c, S::dataPaste({QStringLiteral("SCOTT"), QStringLiteral("Staff"), {}}, {"ID", "NAME", "SAL", "CODE", "NOTE"},
                         {QStringLiteral("SCOTT"), QStringLiteral("STAFF_SHORT"), {}}, {"NOTE", "EXTRA", "ID"}));
    QCOMPARE(data(c, QStringLiteral("SELECT * FROM STAFF_SHORT ORDER BY ID")), QStringLiteral("n1,~,1;~,~,2"));
    // HR renames one of SCOTT's tables... as a DBA would; here SCOTT renames its own with the owner written
    for (const QString &s : S::rename({QStringLiteral("SCOTT"), QStringLiteral("STAFF_COPY"), {}}, QStringLiteral("TABLE"), QStringLiteral("\"Copy 2\""),
                                      QStringLiteral("HR")))
      exec(c, s);
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"Copy 2\"")), QStringLiteral("0"));
  }

private:
  // Owns the embedded database. reset replaces it with a new one and returns a connection to it.
  struct Fixture {
    std::unique_ptr<EmbeddedFixture> f;
    std::unique_ptr<DriverConnection> reset() {
      f = std::make_unique<EmbeddedFixture>();
      return f->connect();
    }
  } fixture;
  // Declared after fixture, so it is destroyed before the database it connects to.
  std::unique_ptr<DriverConnection> conn;
};

QTEST_GUILESS_MAIN(TestStructureEmbedded)
#include "test_structure_embedded.moc"
