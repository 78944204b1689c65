// Texts of the script log, parameter values of the "Parameter & Macro" dialog,
// and the dictionary look-ups behind DESC and edit mode.
#include "workbench/core/KeyLookup.h"
#include "workbench/core/ParameterSet.h"
#include "workbench/core/ResultImportCheck.h"
#include "workbench/core/ScriptLogText.h"

#include <QTest>

using namespace quarn;

// Checks the window's text and look-up helpers without a database. Each slot ending in _data
// declares columns and rows; the slot of the same name without that suffix then runs once per row
// and reads the row through QFETCH.
class TestSqlWindowLogic : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void elapsed_data();
  void elapsed();
  void resultLines();
  void errorPosition_data();
  void errorPosition();
  void parameterValues_data();
  void parameterValues();
  void parameterCarryOverAndLog();
  void wideStringShownAsString();
  void descQueryUsesBinds_data();
  void descQueryUsesBinds();
  void tableReference_data();
  void tableReference();
  void keyFields_data();
  void keyFields();
  void primaryKeyQuery();
  void resultImportTarget_data();
  void resultImportTarget();
};

// Worked example for the first row: 3725678 ms is 1 h (3600000) + 2 min (120000) + 5 s (5000) +
// 678 ms, and it is shown as 01:02:05.67. The fraction is therefore cut to hundredths, not
// rounded, and 999 ms gives .99 the same way. 360000000 ms is exactly 100 h, so the hour field
// widens past two digits.
void TestSqlWindowLogic::elapsed_data() {
  QTest::addColumn<qint64>("ms");
  QTest::addColumn<QString>("text");
  QTest::newRow("hours") << qint64(3725678) << QString("01:02:05.67");
  QTest::newRow("under a second") << qint64(999) << QString("00:00:00.99");
  QTest::newRow("zero") << qint64(0) << QString("00:00:00.00");
  QTest::newRow("over 99 hours") << qint64(360000000) << QString("100:00:00.00");
}

void TestSqlWindowLogic::elapsed() {
  QFETCH(qint64, ms);
  QFETCH(QString, text);
  QCOMPARE(ScriptLogText::elapsedText(ms), text);
}

// executeResult picks its text by statement kind: update and other kinds report the row count,
// while CREATE TABLE, COMMIT and ROLLBACK get a fixed line with no count. scriptSummary(3, 1)
// derives the success count as 3 - 1 = 2. countLabel and fetchProgress group thousands with
// commas, and fetchProgress drops the "fetched / total" form once both numbers are equal.
void TestSqlWindowLogic::resultLines() {
  QCOMPARE(ScriptLogText::rowsSelected(0), QString("0 개의 행이 선택되었습니다."));
  QCOMPARE(ScriptLogText::executeResult(FcUpdate, 0), QString("0 개의 행을 처리하였습니다."));
  QCOMPARE(ScriptLogText::executeResult(FcCreateTable, 0), QString("명령을 처리하였습니다."));
  QCOMPARE(ScriptLogText::executeResult(FcCommit, 0), QString("커밋 하였습니다."));
  QCOMPARE(ScriptLogText::executeResult(FcRollback, 0), QString("롤백 하였습니다."));
  QCOMPARE(ScriptLogText::executeResult(FcOther, 3), QString("3 개의 행을 처리하였습니다."));
  QCOMPARE(ScriptLogText::scriptSummary(3, 1),
           QString("\r3개의 스크립트(정상:2, 에라:1)가 처리되였습니다."));
  QCOMPARE(ScriptLogText::withElapsed("x", "00:00:01.00"), QString("x (\"00:00:01.00\")"));
  QCOMPARE(ScriptLogText::countLabel(1234567), QString("1,234,567 건"));
  QCOMPARE(ScriptLogText::fetchProgress(500, 10000), QString("500 / 10,000 건 Fetched"));
  QCOMPARE(ScriptLogText::fetchProgress(10000, 10000), QString("10,000 건 Fetched"));
  // Only a leading DESC word counts, in either case and after leading spaces; "description" inside
  // a select is not one.
  QVERIFY(ScriptLogText::isDescCommand("desc emp"));
  QVERIFY(ScriptLogText::isDescCommand("  DESC scott.emp"));
  QVERIFY(!ScriptLogText::isDescCommand("select description from t"));
}

// offset is a 0-based index into the statement and firstLine the 0-based line where the statement
// starts; the result is 1-based. Second row traced: "select * " is 9 characters plus \r\n, so the
// second line starts at index 11 and offset 17 is 6 characters into it, column 7. The line is 4 +
// 1 break + 1 = 6. An offset of -1 falls back to the statement's start: line firstLine + 1, column
// 1.
void TestSqlWindowLogic::errorPosition_data() {
  QTest::addColumn<QString>("statement");
  QTest::addColumn<int>("offset");
  QTest::addColumn<int>("firstLine");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::newRow("first line") << QString("select x from emp \r\n") << 7 << 0 << 1 << 8;
  QTest::newRow("second line, shifted") << QString("select * \r\n from nothere \r\n") << 17 << 4 << 6 << 7;
  QTest::newRow("unknown offset") << QString("select") << -1 << 2 << 3 << 1;
}

// The same position feeds both formats: the log line, with \r and no spaces inside the
// parentheses, and the padded message-box text.
void TestSqlWindowLogic::errorPosition() {
  QFETCH(QString, statement);
  QFETCH(int, offset);
  QFETCH(int, firstLine);
  QFETCH(int, line);
  QFETCH(int, column);
  const TextPosition p = ScriptLogText::errorPosition(statement, offset, firstLine);
  QCOMPARE(p.line, line);
  QCOMPARE(p.column, column);
  QCOMPARE(ScriptLogText::errorLogLine("ORA-00942: x", p),
           QString("ORA-00942: x\r (%1line,%2column)").arg(line).arg(column));
  QCOMPARE(ScriptLogText::errorBoxText("ORA-1", p),
           QString("     ORA-1     \r     (%1 line, %2 column)").arg(line).arg(column));
}

// The rows pin the commit rules per type: empty Integer text becomes NULL, negative Integer and
// Float text is refused, a checked null box wins over any text, a date gets a 00:00:00 time, and
// OraClob ends NULL even when text is given.
void TestSqlWindowLogic::parameterValues_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("nullChecked");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("value");  // Value::toString, "<null>" for NULL
  QTest::newRow("integer") << "Integer" << "7" << false << true << "7";
  QTest::newRow("integer empty is null") << "Integer" << "" << false << true << "<null>";
  QTest::newRow("negative integer fails") << "Integer" << "-5" << false << false << "";
  QTest::newRow("negative float fails") << "Float" << "-1.5" << false << false << "";
  QTest::newRow("float") << "Float" << "2.5" << false << true << "2.5";
  QTest::newRow("null checked") << "String" << "abc" << true << true << "<null>";
  QTest::newRow("string") << "String" << "KING" << false << true << "KING";
  QTest::newRow("date") << "Date" << "1981-11-17" << false << true << "1981-11-17 00:00:00";
  QTest::newRow("bad date") << "Date" << "17 nov" << false << false << "";
  QTest::newRow("clob is null") << "OraClob" << "text" << false << true << "<null>";
}

// On a refused value commitValue returns false, fills err and leaves the value NULL, so that row's
// expected value is never compared.
void TestSqlWindowLogic::parameterValues() {
  QFETCH(QString, type);
  QFETCH(QString, text);
  QFETCH(bool, nullChecked);
  QFETCH(bool, ok);
  QFETCH(QString, value);
  // The first list holds bind names and the second substitution macros; index 0 is the only bind,
  // A.
  ParameterSet s = ParameterSet::fromNames({"A"}, {});
  s.chooseType(0, type);
  QString err;
  QCOMPARE(s.commitValue(0, text, nullChecked, s[0].shownType(), &err), ok);
  if (!ok) {
    QVERIFY(!err.isEmpty());
    QVERIFY(s[0].value.isNull());
    return;
  }
  QCOMPARE(s[0].value.isNull() ? QString("<null>") : s[0].value.toString(), value);
}

// Binds are indexed before macros, so old[2] is &TAB, and a new bind starts as String. logLines
// quotes string values but not integers or macro values, puts each group under its own header and
// ends with an empty line.
void TestSqlWindowLogic::parameterCarryOverAndLog() {
  ParameterSet old = ParameterSet::fromNames({"DEPTNO", "NAME"}, {"TAB"});
  QCOMPARE(old[0].listText(), QString(":DEPTNO (String)"));
  QCOMPARE(old[2].listText(), QString("&TAB (Substitution)"));
  old.chooseType(0, "Integer");
  QCOMPARE(old[0].listText(), QString(":DEPTNO (Integer)"));
  QVERIFY(old.commitValue(0, "10", false, old[0].shownType()));
  QVERIFY(old.commitValue(1, "KING", false, old[1].shownType()));
  QVERIFY(old.commitValue(2, "EMP", false, old[2].shownType()));
  QCOMPARE(old.logLines(), (QStringList{"[Parameters]", ":DEPTNO = 10", ":NAME = 'KING'", "[Macros]",
                                        "&TAB = EMP", ""}));
  // The statement changed: one parameter renamed, values follow by position.
  ParameterSet now = ParameterSet::fromNames({"D", "N", "EXTRA"}, {"T"});
  // carryOver matches by position, not by name: D takes DEPTNO's 10 and its Integer type, N takes
  // KING, EXTRA has no counterpart and stays NULL, and macro T takes EMP. params() then lists only
  // the three binds.
  now.carryOver(old);
  QCOMPARE(now[0].value.toInt(), qint64(10));
  QCOMPARE(now[0].shownType(), QString("Integer"));
  QCOMPARE(now[1].value.toString(), QString("KING"));
  QVERIFY(now[2].value.isNull());
  QCOMPARE(now.macroValues(), QStringList{"EMP"});
  const QList<Param> params = now.params();
  QCOMPARE(params.size(), 3);
  QCOMPARE(params[0].name, QString("D"));
}

// Committing with the shown type "UTF8" binds the value as NVarchar2, even though listText keeps
// showing UTF8.
void TestSqlWindowLogic::wideStringShownAsString() {
  ParameterSet s = ParameterSet::fromNames({"A"}, {});
  s.chooseType(0, "UTF8");
  QCOMPARE(s[0].listText(), QString(":A (UTF8)"));
  QVERIFY(s.commitValue(0, "한글", false, "UTF8"));
  QCOMPARE(s.params()[0].type, DataType::NVarchar2);
  // Selected again the box shows String; committing binds a plain string.
  QCOMPARE(s[0].shownType(), QString("String"));
  QVERIFY(s.commitValue(0, "한글", false, s[0].shownType()));
  QCOMPARE(s.params()[0].type, DataType::Varchar2);
}

// Names are upper-cased and trimmed, and the owner falls back to the session user "scott"
// upper-cased when none is written. The third row keeps the quotes inside the table value with its
// spaces dropped, so the expected table is X'OR'1'='1.
void TestSqlWindowLogic::descQueryUsesBinds_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("table");
  QTest::newRow("table only") << QString("desc emp") << QString("SCOTT") << QString("EMP");
  QTest::newRow("owner and table") << QString("DESC hr.Employees ") << QString("HR") << QString("EMPLOYEES");
  QTest::newRow("quote stays a value") << QString("desc x' OR '1'='1") << QString("SCOTT")
                                       << QString("X'OR'1'='1");
}

// The table name never appears in the SQL text; it is bound as the first parameter and the owner
// as the second. A non-empty third argument is appended as a link suffix to both dictionary views.
void TestSqlWindowLogic::descQueryUsesBinds() {
  QFETCH(QString, text);
  QFETCH(QString, owner);
  QFETCH(QString, table);
  const DictionaryQuery q = KeyLookup::descQuery(text, "scott", "");
  QVERIFY(q.sql.contains("A.TABLE_NAME=:TABLE_NAME"));
  QVERIFY(q.sql.contains("A.OWNER =:OWNER"));
  QVERIFY(!q.sql.contains(table));
  QCOMPARE(q.params.size(), 2);
  QCOMPARE(q.params[0].value.toString(), table);
  QCOMPARE(q.params[1].value.toString(), owner);
  QVERIFY(KeyLookup::descQuery(text, "scott", "@LNK").sql.contains("ALL_TAB_COLUMNS@LNK A,ALL_COL_COMMENTS@LNK B"));
}

// The rows cover four cases: the owner falling back to the given user upper-cased with ownerGiven
// false, a written owner with its @link and alias dropped, line breaks between the words, and
// double quotes stripped from the name.
void TestSqlWindowLogic::tableReference_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("table");
  QTest::addColumn<bool>("ownerGiven");
  QTest::newRow("plain") << QString("select * from emp") << QString("SCOTT") << QString("EMP") << false;
  QTest::newRow("owner, link") << QString("select a from hr.jobs@remote j") << QString("HR") << QString("JOBS") << true;
  QTest::newRow("line break") << QString("select empno\nfrom\n  emp\nwhere 1=1") << QString("SCOTT") << QString("EMP") << false;
  QTest::newRow("quoted") << QString("select * from \"EMP\"") << QString("SCOTT") << QString("EMP") << false;
}

void TestSqlWindowLogic::tableReference() {
  QFETCH(QString, sql);
  QFETCH(QString, owner);
  QFETCH(QString, table);
  QFETCH(bool, ownerGiven);
  const TableReference r = KeyLookup::tableReference(sql, "scott");
  QCOMPARE(r.owner, owner);
  QCOMPARE(r.table, table);
  QCOMPARE(r.ownerGiven, ownerGiven);
}

// keyFields returns the keys only when the select list is * or names every key column. A list
// missing one key, even one part of a composite key, gives an empty list.
void TestSqlWindowLogic::keyFields_data() {
  QTest::addColumn<QString>("select");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QStringList>("fields");
  QTest::newRow("star") << QString("SELECT * ") << QStringList{"EMPNO"} << QStringList{"EMPNO"};
  QTest::newRow("key selected") << QString("SELECT EMPNO, SAL ") << QStringList{"EMPNO"} << QStringList{"EMPNO"};
  QTest::newRow("key missing") << QString("SELECT ENAME, SAL ") << QStringList{"EMPNO"} << QStringList{};
  QTest::newRow("partial composite") << QString("SELECT A ") << QStringList{"A", "B"} << QStringList{};
}

void TestSqlWindowLogic::keyFields() {
  QFETCH(QString, select);
  QFETCH(QStringList, keys);
  QFETCH(QStringList, fields);
  QCOMPARE(KeyLookup::keyFields(select, keys), fields);
}

// With the last argument false the query binds the owner and reads the 'P' constraint. With it
// true the text also resolves the table through a synonym owned by PUBLIC or by the bound owner.
void TestSqlWindowLogic::primaryKeyQuery() {
  TableReference r;
  r.owner = "SCOTT";
  r.table = "EMP";
  DictionaryQuery q = KeyLookup::primaryKeyQuery(r, "", false);
  QVERIFY(q.sql.contains("WHERE OWNER = :OWNER"));
  QVERIFY(q.sql.contains("CONSTRAINT_TYPE = 'P') C"));
  QCOMPARE(q.params[0].value.toString(), QString("SCOTT"));
  q = KeyLookup::primaryKeyQuery(r, "", true);
  QVERIFY(q.sql.contains("SYNONYM_NAME =:TABLE_NAME)) A,"));
  QVERIFY(q.sql.contains("OWNER = 'PUBLIC' OR OWNER = :OWNER"));
}

// Reading a file into a result: only the rows of one identifiable table, and
// each result column to the table column it shows.
void TestSqlWindowLogic::resultImportTarget_data() {
  // columns gives, for each result field, the table column it shows. Worked through the rows:
  // e.empno maps through its alias to EMPNO, and "ename as name" maps to ENAME. An expression or a
  // literal maps to nothing, even when it is named SAL. ROWID may stand in for a missing key, but
  // a statement with neither is refused. Joins by comma or keyword, inline views and unions are
  // refused, while a comma or JOIN inside a literal, or a subquery in WHERE, does not count.
  QTest::addColumn<QString>("statement");
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QStringList>("columns");   // per field; "" for none
  const QStringList emp{"EMPNO", "ENAME", "SAL"};
  QTest::newRow("star") << "select * from emp" << emp << QStringList{"EMPNO"} << true << emp;
  QTest::newRow("alias and expression")
      << "select e.empno, ename as name, sal * 2 sal2, 'x' \"SAL\" from emp e where sal > 0"
      << QStringList{"EMPNO", "NAME", "SAL2", "SAL"} << QStringList{"EMPNO"} << true
      << QStringList{"EMPNO", "ENAME", "", ""};
  QTest::newRow("rowid instead of a key") << "select rowid, ename from emp" << QStringList{"ROWID", "ENAME"}
                                          << QStringList{} << true << QStringList{"", "ENAME"};
  QTest::newRow("no key, no rowid") << "select ename, sal from emp" << QStringList{"ENAME", "SAL"} << QStringList{}
                                    << false << QStringList{};
  QTest::newRow("join with a comma") << "select * from emp e, dept d where e.deptno = d.deptno" << emp
                                     << QStringList{"EMPNO"} << false << QStringList{};
  QTest::newRow("join keyword") << "select * from emp e join dept d on e.deptno = d.deptno" << emp
                                << QStringList{"EMPNO"} << false << QStringList{};
  QTest::newRow("inline view") << "select * from (select * from emp)" << emp << QStringList{"EMPNO"} << false
                               << QStringList{};
  QTest::newRow("union") << "select * from emp union all select * from emp" << emp << QStringList{"EMPNO"} << false
                         << QStringList{};
  QTest::newRow("comma only in a literal") << "select * from emp where ename <> 'A, B JOIN C'" << emp
                                           << QStringList{"EMPNO"} << true << emp;
  QTest::newRow("subquery in the where clause") << "select * from emp where deptno in (select deptno from dept)"
                                                << emp << QStringList{"EMPNO"} << true << emp;
}

// The target is built the way the window would build it: owner and table from tableReference, one
// column per result field, and the table's own columns as the last argument. A reason is given
// exactly when the check fails.
void TestSqlWindowLogic::resultImportTarget() {
  QFETCH(QString, statement);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, keys);
  QFETCH(bool, ok);
  QFETCH(QStringList, columns);
  const TableReference ref = KeyLookup::tableReference(statement, "SCOTT");
  ApplyTarget t;
  t.owner = ref.owner;
  t.table = ref.table;
  for (const QString &f : fields) {
    Column c;
    c.name = f;
    t.columns << c;
  }
  // QStringList::indexOf gives -1 when no ROWID field is selected.
  t.rowIdColumn = int(fields.indexOf("ROWID"));
  t.keyFields = keys;
  const ResultImportTarget r = ResultImportCheck::check(statement, t, {"EMPNO", "ENAME", "SAL", "DEPTNO"});
  QCOMPARE(r.ok, ok);
  QCOMPARE(r.reason.isEmpty(), ok);
  if (ok)
    QCOMPARE(r.tableColumns, columns);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSqlWindowLogic)
#include "test_sqlwindow_logic.moc"
