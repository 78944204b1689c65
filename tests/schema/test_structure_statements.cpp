// Statements of the table structure commands, built from names and values:
// quoting, precision and scale, literals, links and the refusals.
#include "db/DbError.h"
#include "schema/core/StructureStatements.h"

#include <QTest>

using namespace quarn;
namespace S = quarn::StructureStatements;

namespace {
// "error: <message>" when the builder refuses, else the statements joined with " | ".
template <typename F>
QString outcome(F f) {
  // The lambda runs inside the try and its list is joined there, so only a DbException thrown
  // while building becomes an "error: " row; an exception of any other type is not caught here and
  // ends the test.
  try {
    const QStringList r = f();
    return r.join(QStringLiteral(" | "));
  } catch (const DbException &e) {
    return QStringLiteral("error: ") + e.message();
  }
}
} // namespace

// Each data slot fills a table whose rows compare one expected string against the joined
// statements or the refusal message, so any change to spacing, quoting, upper-casing or the order
// of the statements shows up as a mismatch.
class TestStructureStatements : public QObject {
  Q_OBJECT

private slots:
  // The columns are the source owner, table and link suffix, the target owner, the name as typed,
  // whether rows are copied, whether a key is added, and the expected result.
  void copyTable_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("targetOwner");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<bool>("pk");
    QTest::addColumn<QString>("expected");
    // With withData false the copy ends in "WHERE 1 = 0", so only the structure is made. The typed
    // "emp2" comes out as EMP2, and the key is named PK_ plus the new name. The statements come in
    // this order: create, column comments, key, then the table comment with a fixed suffix after
    // the given comment.
    QTest::newRow("without data, key, comments")
        << "SCOTT" << "EMP" << "" << "SCOTT" << "emp2" << false << true
        << "CREATE TABLE SCOTT.EMP2 AS SELECT * FROM SCOTT.EMP WHERE 1 = 0 | COMMENT ON COLUMN SCOTT.EMP2.ENAME IS 'O''Brien; name' | "
           "ALTER TABLE SCOTT.EMP2 ADD CONSTRAINT PK_EMP2 PRIMARY KEY (EMPNO) | COMMENT ON TABLE SCOTT.EMP2 IS 'Staff(복사본)'";
    // A quoted name keeps its quotes and case in every statement. HR replaces SCOTT only for the
    // new table, and with pk false there is no ALTER statement.
    QTest::newRow("with data, no key, to another owner, mixed case")
        << "SCOTT" << "EMP" << "" << "HR" << "\"Emp Copy\"" << true << false
        << "CREATE TABLE HR.\"Emp Copy\" AS SELECT * FROM SCOTT.EMP | COMMENT ON COLUMN HR.\"Emp Copy\".ENAME IS 'O''Brien; name' | "
           "COMMENT ON TABLE HR.\"Emp Copy\" IS 'Staff(복사본)'";
    // The link suffix goes only after the source name in the SELECT, and the new table stays
    // local. "Mixed" is not all upper case, so it is quoted.
    QTest::newRow("from a link") << "SCOTT" << "Mixed" << "@REMOTE" << "SCOTT" << "LOCAL_COPY" << true << false
                                 << "CREATE TABLE SCOTT.LOCAL_COPY AS SELECT * FROM SCOTT.\"Mixed\"@REMOTE | "
                                    "COMMENT ON COLUMN SCOTT.LOCAL_COPY.ENAME IS 'O''Brien; name' | COMMENT ON TABLE SCOTT.LOCAL_COPY IS 'Staff(복사본)'";
    // "emp" upper-cases to EMP, the source name, so it is refused as the same name even though the
    // letters differ in case.
    QTest::newRow("same name refused") << "SCOTT" << "EMP" << "" << "SCOTT" << "emp" << false << false
                                       << "error: 복사할 테이블 이름을 원본과 다르게 입력 하세요";
    // A name of only spaces gets the empty-name refusal, so the name is trimmed before that check.
    QTest::newRow("empty name refused") << "SCOTT" << "EMP" << "" << "SCOTT" << "  " << false << false << "error: 복사할 테이블 이름을 입력 하세요";
    // An @ in the new name is refused with the link message instead of being built into a CREATE.
    QTest::newRow("copy over a link refused") << "SCOTT" << "EMP" << "" << "SCOTT" << "EMP2@REMOTE" << false << false
                                              << "error: 데이터베이스 링크를 거쳐서는 테이블을 만들 수 없습니다. 복사할 테이블은 이 데이터베이스에 만드세요.";
    // A link suffix that holds a semicolon and a space is refused before any statement is built.
    QTest::newRow("bad link suffix refused") << "SCOTT" << "EMP" << "@X; DROP" << "SCOTT" << "E2" << false << false
                                             << "error: 데이터베이스 링크 이름이 올바르지 않습니다.";
  }
  // Every row shares one column comment holding a quote and a semicolon, the key column EMPNO and
  // the table comment "Staff". The expected strings therefore show the quote doubled and the
  // semicolon kept inside the literal.
  void copyTable() {
    QFETCH(QString, owner);
    QFETCH(QString, table);
    QFETCH(QString, link);
    QFETCH(QString, targetOwner);
    QFETCH(QString, newName);
    QFETCH(bool, withData);
    QFETCH(bool, pk);
    QFETCH(QString, expected);
    // The lambda captures the fetched values by reference; outcome calls it at once, while they
    // are still alive.
    const QString got = outcome([&] {
      return S::copyTable({owner, table, link}, targetOwner, newName, withData, pk, {{QStringLiteral("ENAME"), QStringLiteral("O'Brien; name")}},
                          {QStringLiteral("EMPNO")}, QStringLiteral("Staff"));
    });
    QCOMPARE(got, expected);
  }

  // Each got cell is computed while the table is filled, so commands() only compares two strings.
  void commands_data() {
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    // The empty third member is the link part, so statements on these names carry no @ suffix.
    const TableName emp{QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}};
    const TableName mixed{QStringLiteral("HR"), QStringLiteral("Mixed Case"), {}};
    // The cascade flag adds CASCADE CONSTRAINTS only to the tables and never to the view. The
    // lower-case name "select" is quoted exactly as given.
    QTest::newRow("drop table and view, cascade")
        << outcome([] { return S::drop({{"SCOTT", "EMP", "TABLE"}, {"SCOTT", "EMP_V", "VIEW"}, {"HR", "select", "TABLE"}}, true, false); })
        << "DROP TABLE SCOTT.EMP CASCADE CONSTRAINTS | DROP VIEW SCOTT.EMP_V | DROP TABLE HR.\"select\" CASCADE CONSTRAINTS";
    // purge adds PURGE to the table only. A synonym owned by PUBLIC becomes DROP PUBLIC SYNONYM
    // with no owner prefix.
    QTest::newRow("drop purge, synonyms")
        << outcome([] { return S::drop({{"SCOTT", "T", "TABLE"}, {"SCOTT", "S", "SYNONYM"}, {"PUBLIC", "P", "SYNONYM"}}, false, true); })
        << "DROP TABLE SCOTT.T PURGE | DROP SYNONYM SCOTT.S | DROP PUBLIC SYNONYM P";
    QTest::newRow("truncate mixed case") << outcome([&] { return QStringList{S::truncate(mixed)}; }) << "TRUNCATE TABLE HR.\"Mixed Case\"";
    // The last argument is the current user, SCOTT. The table belongs to HR, so the statement is
    // ALTER TABLE with the owner. The new name carries no owner and is upper-cased to NEW_NAME.
    QTest::newRow("rename another schema's table")
        << outcome([&] { return S::rename(mixed, "TABLE", "new_name", "SCOTT"); }) << "ALTER TABLE HR.\"Mixed Case\" RENAME TO NEW_NAME";
    // "emp" upper-cases to the current name EMP, so the list is empty and the joined text is "".
    QTest::newRow("rename to the same name runs nothing") << outcome([&] { return S::rename(emp, "TABLE", "emp", "SCOTT"); }) << "";
    // A view owned by the current user takes the short RENAME form with no owner, and the quoted
    // "Staff" keeps its case.
    QTest::newRow("rename a view") << outcome([&] { return S::rename({"SCOTT", "EMP_V", {}}, "VIEW", "\"Staff\"", "SCOTT"); })
                                   << "RENAME EMP_V TO \"Staff\"";
    // An empty name is refused rather than producing RENAME TO with nothing after it.
    QTest::newRow("rename without a name") << outcome([&] { return S::rename(emp, "TABLE", "", "SCOTT"); }) << "error: 새 테이블 이름을 입력 하세요";
    // A link on the source refuses the rename, even though the new name has none.
    QTest::newRow("rename over a link") << outcome([&] { return S::rename({"SCOTT", "EMP", "@R"}, "TABLE", "X", "SCOTT"); })
                                        << "error: 데이터베이스 링크를 거쳐서는 테이블 구조를 바꿀 수 없습니다.";
    // Single-statement builders return a QString, so they are wrapped in a QStringList to pass
    // through outcome.
    QTest::newRow("table comment with quote and semicolon")
        << outcome([&] { return QStringList{S::tableComment(emp, "it's; fine")}; }) << "COMMENT ON TABLE SCOTT.EMP IS 'it''s; fine'";
    QTest::newRow("column comment") << outcome([&] { return QStringList{S::columnComment(mixed, "Col", "x")}; })
                                    << "COMMENT ON COLUMN HR.\"Mixed Case\".\"Col\" IS 'x'";
    // Only names present in both column lists are pasted, in the target's order. The target lists
    // ID, JOB, ENAME, Note, and the source has JOB and ENAME, so both lists read JOB, ENAME. The
    // source's link stays on the FROM.
    QTest::newRow("paste matches columns by name")
        << outcome([&] {
             return QStringList{S::dataPaste({"SCOTT", "EMP", "@R"}, {"EMPNO", "ENAME", "SAL", "JOB"}, {"HR", "STAFF", {}}, {"ID", "JOB", "ENAME", "Note"})};
           })
        << "INSERT INTO HR.STAFF (JOB, ENAME)\n SELECT JOB, ENAME FROM SCOTT.EMP@R";
    // With no shared column the builder refuses instead of building an INSERT with an empty column
    // list.
    QTest::newRow("paste with nothing shared")
        << outcome([&] { return QStringList{S::dataPaste({"SCOTT", "EMP", {}}, {"A"}, {"HR", "T", {}}, {"B"})}; })
        << "error: 두 테이블에 이름이 같은 칼럼이 없어서 데이터를 붙여넣을 수 없습니다.";
    // "Comm" is not all upper case, so it is quoted inside the DROP parentheses.
    QTest::newRow("drop column") << outcome([&] { return QStringList{S::dropColumn(emp, "Comm")}; }) << "ALTER TABLE SCOTT.EMP DROP (\"Comm\")";
    // The recycle-bin name is quoted as given, with its $, + and = kept, under the owner passed
    // in.
    QTest::newRow("purge another owner's entry")
        << outcome([] { return QStringList{S::purgeTable("HR", "BIN$abc+/==$0")}; }) << "PURGE TABLE HR.\"BIN$abc+/==$0\"";
    // The optional fourth argument adds RENAME TO, upper-cased like other typed names.
    QTest::newRow("flashback with rename")
        << outcome([] { return QStringList{S::flashback("HR", "BIN$abc==$0", "DROP", "emp_old")}; })
        << "FLASHBACK TABLE HR.\"BIN$abc==$0\" TO BEFORE DROP RENAME TO EMP_OLD";
    // Only an entry whose operation is DROP can be restored; TRUNCATE is refused.
    QTest::newRow("flashback of something not dropped")
        << outcome([] { return QStringList{S::flashback("HR", "BIN$abc==$0", "TRUNCATE")}; }) << "error: 삭제된 테이블만 복원할 수 있습니다.";
    // The typed query is kept as written, lower case included. Its trailing semicolon is dropped,
    // while the one inside the quoted literal stays.
    QTest::newRow("save result as table")
        << outcome([] { return QStringList{S::saveResultAsTable("SCOTT", "result1", "select * from emp where ename = 'A;B';")}; })
        << "CREATE TABLE SCOTT.RESULT1 AS select * from emp where ename = 'A;B'";
  }
  void commands() {
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
  }

  // add picks addColumn or modifyColumn. Size and scale are the text the user typed, so the
  // builder has to parse and check them.
  void columns_data() {
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("def");
    QTest::addColumn<bool>("quoteDefault");
    QTest::addColumn<bool>("notNull");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("expected");
    // Size 10 and scale 2 give NUMBER(10,2). With quoteDefault false the default 0 is written
    // bare, and NOT NULL comes last inside the parentheses.
    QTest::newRow("number with scale, default, not null")
        << true << "amount" << "NUMBER" << "10" << "2" << "0" << false << true << ""
        << "ALTER TABLE SCOTT.EMP\n ADD (AMOUNT NUMBER(10,2) DEFAULT 0 NOT NULL)";
    // With quoteDefault the default becomes a literal with its quote doubled. A non-empty comment
    // adds a second statement on the upper-cased column name.
    QTest::newRow("quoted default with quote and semicolon, comment")
        << true << "NOTE" << "VARCHAR2" << "20" << "" << "it's;x" << true << false << "a; b's"
        << "ALTER TABLE SCOTT.EMP\n ADD (NOTE VARCHAR2(20) DEFAULT 'it''s;x') | COMMENT ON COLUMN SCOTT.EMP.NOTE IS 'a; b''s'";
    QTest::newRow("char and nvarchar2 keep lengths") << true << "C" << "CHAR" << "3" << "" << "" << false << false << ""
                                                    << "ALTER TABLE SCOTT.EMP\n ADD (C CHAR(3))";
    // In modify mode an unchecked notNull writes NULL explicitly; add mode writes nothing for it.
    QTest::newRow("nvarchar2") << false << "N" << "NVARCHAR2" << "40" << "" << "" << false << false << ""
                               << "ALTER TABLE SCOTT.EMP\n MODIFY (N NVARCHAR2(40) NULL)";
    // DATE drops the typed size 7 and keeps only the default.
    QTest::newRow("date takes no size") << true << "D" << "DATE" << "7" << "" << "SYSDATE" << false << false << ""
                                        << "ALTER TABLE SCOTT.EMP\n ADD (D DATE DEFAULT SYSDATE)";
    QTest::newRow("mixed-case name") << true << "\"Mixed\"" << "NUMBER" << "5" << "" << "" << false << false << ""
                                     << "ALTER TABLE SCOTT.EMP\n ADD (\"Mixed\" NUMBER(5))";
    // An empty name is checked first, before the type and size.
    QTest::newRow("no name") << true << "" << "NUMBER" << "5" << "" << "" << false << false << "" << "error: Column명을 입력하세요";
    QTest::newRow("no type") << true << "X" << "" << "5" << "" << "" << false << false << "" << "error: Column Type을 입력하세요";
    // NUMBER and VARCHAR2 need a size, and its absence is refused rather than writing a bare type.
    QTest::newRow("number without size") << true << "X" << "NUMBER" << "" << "" << "" << false << false << ""
                                         << "error: Column Size을 입력하세요";
    QTest::newRow("varchar2 without size") << true << "X" << "VARCHAR2" << "" << "" << "" << false << false << ""
                                           << "error: Column Size을 입력하세요";
    // "7.2" is not an integer, so precision and scale cannot be typed together in the size field
    // here.
    QTest::newRow("size not a number") << true << "X" << "NUMBER" << "7.2" << "" << "" << false << false << ""
                                       << "error: 크기와 소수 자리는 정수로 입력하세요.";
  }
  void columns() {
    QFETCH(bool, add);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, size);
    QFETCH(QString, scale);
    QFETCH(QString, def);
    QFETCH(bool, quoteDefault);
    QFETCH(bool, notNull);
    QFETCH(QString, comment);
    QFETCH(QString, expected);
    // ColumnChange is filled field by field from the row, so each builder sees exactly the typed
    // text.
    ColumnChange s;
    s.name = name;
    s.type = type;
    s.size = size;
    s.scale = scale;
    s.defaultValue = def;
    s.quoteDefault = quoteDefault;
    s.notNull = notNull;
    s.comment = comment;
    const TableName emp{QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}};
    // Both builders get the same table, and the row's add flag decides which one runs.
    QCOMPARE(outcome([&] { return add ? S::addColumn(emp, s) : S::modifyColumn(emp, s); }), expected);
  }

  // field is the key of the edited grid cell. dataType and length are the row's other cells as
  // they stand after the edit.
  void gridEdit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("expected");
    // the column: SAL NUMBER(7,2) NULL
    QTest::newRow("length of a number keeps the scale") << "DA_LENGTH" << "7.2" << "9.2" << "NUMBER" << "9.2"
                                                        << "ALTER TABLE SCOTT.EMP MODIFY (SAL NUMBER(9,2))";
    // A comma works as the separator too, so 9,3 gives precision 9 and scale 3.
    QTest::newRow("length with a comma") << "DA_LENGTH" << "7.2" << "9,3" << "NUMBER" << "9,3" << "ALTER TABLE SCOTT.EMP MODIFY (SAL NUMBER(9,3))";
    QTest::newRow("type to varchar2 with length") << "DATA_TYPE" << "NUMBER" << "VARCHAR2" << "VARCHAR2" << "20"
                                                  << "ALTER TABLE SCOTT.EMP MODIFY (SAL VARCHAR2(20))";
    // "number" matches NUMBER regardless of case. The empty length falls back to the stored
    // precision 7 and scale 2, and the statement is still built.
    QTest::newRow("type unchanged length kept") << "DATA_TYPE" << "NUMBER" << "number" << "NUMBER" << ""
                                                << "ALTER TABLE SCOTT.EMP MODIFY (SAL NUMBER(7,2))";
    // DATE takes no length, so nothing follows the type.
    QTest::newRow("type to date") << "DATA_TYPE" << "NUMBER" << "DATE" << "DATE" << "" << "ALTER TABLE SCOTT.EMP MODIFY (SAL DATE)";
    QTest::newRow("rename") << "COLUMN_NAME" << "SAL" << "salary" << "" << "" << "ALTER TABLE SCOTT.EMP RENAME COLUMN SAL TO SALARY";
    // "sal" upper-cases to SAL, so no statement is produced.
    QTest::newRow("rename to the same name") << "COLUMN_NAME" << "SAL" << "sal" << "" << "" << "";
    QTest::newRow("rename to mixed case") << "COLUMN_NAME" << "SAL" << "\"Sal\"" << "" << "" << "ALTER TABLE SCOTT.EMP RENAME COLUMN SAL TO \"Sal\"";
    // Y to N becomes MODIFY ... NOT NULL, with no type.
    QTest::newRow("not null") << "NULLABLE" << "Y" << "N" << "" << "" << "ALTER TABLE SCOTT.EMP MODIFY (SAL NOT NULL)";
    // "y" equals the old "Y" regardless of case, so nothing runs.
    QTest::newRow("nullable unchanged") << "NULLABLE" << "Y" << "y" << "" << "" << "";
    // Only Y or N is accepted in this cell.
    QTest::newRow("nullable garbage") << "NULLABLE" << "Y" << "maybe" << "" << "" << "error: NULL? 칸에는 Y나 N을 입력하세요.";
    // SCOM is the column comment and TSCOM the table comment; the quote is doubled in the literal.
    QTest::newRow("comment with quote") << "SCOM" << "" << "Bob's pay" << "" << "" << "COMMENT ON COLUMN SCOTT.EMP.SAL IS 'Bob''s pay'";
    QTest::newRow("table comment") << "TSCOM" << "a" << "b" << "" << "" << "COMMENT ON TABLE SCOTT.EMP IS 'b'";
    // A cell the builder does not handle gives an empty list, not an error.
    QTest::newRow("other cells") << "DATA_DEFAULT" << "0" << "1" << "" << "" << "";
  }
  void gridEdit() {
    QFETCH(QString, field);
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    QFETCH(QString, dataType);
    QFETCH(QString, length);
    QFETCH(QString, expected);
    // The state matches SAL NUMBER(7,2). Precision and scale feed the kept length in the rows
    // above, and length 22 appears in no expected statement.
    ColumnState sal;
    sal.name = QStringLiteral("SAL");
    sal.dataType = QStringLiteral("NUMBER");
    sal.length = 22;
    sal.precision = 7;
    sal.scale = 2;
    const TableName emp{QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}};
    QCOMPARE(outcome([&] { return S::gridEdit(emp, sal, field, oldValue, newValue, dataType, length); }), expected);
  }
};

// No window is made, so a GUI-less application is enough for these pure builders.
QTEST_GUILESS_MAIN(TestStructureStatements)
#include "test_structure_statements.moc"
