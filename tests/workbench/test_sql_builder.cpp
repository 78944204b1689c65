// The SQL builder's texts: table references, column lists across and down,
// the table menu's statements and the preview, and its dictionary reads on
// the embedded sample database (names as binds).
#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "workbench/core/SqlBuilderText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

// Data-driven Qt test: each *_data slot builds rows, and the slot of the same name runs once per
// row. statements and fragments only build text. dictionaryReads and previewRuns run their
// statements on the embedded sample database opened in initTestCase.
class TestSqlBuilder : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void statements_data();
  void statements();
  void fragments_data();
  void fragments();
  void dictionaryReads_data();
  void dictionaryReads();
  void previewRuns_data();
  void previewRuns();

private:
  // Holds the sample database file for the whole run; the directory and its file are removed when
  // the test object is destroyed.
  QTemporaryDir tmp_;
  // Stays null when the embedded driver is missing, which dictionaryReads and previewRuns check
  // before touching the database.
  std::unique_ptr<Session> session_;
};

void TestSqlBuilder::initTestCase() {
  // Drivers must be registered before DriverRegistry::has can report the embedded one; without it
  // the whole class is skipped.
  registerBuiltinDrivers();
  if (!DriverRegistry::has("embedded"))
    QSKIP("embedded database not built");
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  // The server string names the embedded driver followed by a database file inside the temporary
  // directory.
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  session_->open();
  Query q(session_.get());
  // The table name and its first column both need quoting, and N2 is the plain column that
  // previewRuns orders by. The "mixed case table" row of dictionaryReads expects this exact name
  // back from the table list.
  q.setSQL("CREATE TABLE \"Mixed Case\" (\"a b\" NUMBER, N2 VARCHAR2(10))");
  q.execute();
  // This comment is what the "column comment" row expects to find in the SCOM column of the column
  // list.
  q.setSQL("COMMENT ON COLUMN EMP.EMPNO IS '사번'");
  q.execute();
}

void TestSqlBuilder::statements_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("alias");
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("vertical");
  QTest::addColumn<bool>("comments");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("expected");
  // A table reference quotes an owner or table only when needed: SCOTT.EMP stays bare, while the
  // mixed-case owner and the name with a space are quoted. A link follows the table directly, and
  // an alias follows after a space.
  QTest::newRow("table reference") << "ref" << "SCOTT" << "E" << "" << false << false << "EMP" << " SCOTT.EMP E";
  QTest::newRow("table reference quoted") << "ref" << "Scott" << "" << "" << false << false << "my tab"
                                          << " \"Scott\".\"my tab\"";
  QTest::newRow("table reference link") << "ref" << "SCOTT" << "" << "@REMOTE" << false << false << "EMP"
                                        << " SCOTT.EMP@REMOTE";
  // selectAll always quotes the table name but leaves a plain owner bare, and it ends with a
  // semicolon.
  QTest::newRow("select all with alias") << "all" << "SCOTT" << "E" << "" << false << false << "EMP"
                                         << "SELECT E.* FROM SCOTT.\"EMP\" E;";
  // With neither alias nor link, ROWID stays unqualified and the table gets the alias A. An alias
  // or a link makes ROWID qualified, and the alias is written after the link.
  QTest::newRow("rowid plain") << "rowid" << "SCOTT" << "" << "" << false << false << "EMP"
                               << "SELECT ROWID, A.* FROM SCOTT.\"EMP\" A;";
  QTest::newRow("rowid with alias") << "rowid" << "SCOTT" << "E" << "" << false << false << "EMP"
                                    << "SELECT E.ROWID, E.* FROM SCOTT.\"EMP\" E;";
  QTest::newRow("rowid with link") << "rowid" << "SCOTT" << "" << "@REMOTE" << false << false << "EMP"
                                   << "SELECT A.ROWID, A.* FROM SCOTT.\"EMP\"@REMOTE A;";
  // An owner that holds a double quote is quoted, with the inner quote doubled.
  QTest::newRow("rowid quoted owner") << "rowid" << "o\"x" << "" << "" << false << false << "T"
                                      << "SELECT ROWID, A.* FROM \"o\"\"x\".\"T\" A;";
  // Across layout starts with two spaces and joins columns with " ,". With comments on, a column's
  // comment follows it as a quoted alias; a column without a comment gets nothing.
  QTest::newRow("columns across") << "cols" << "" << "" << "" << false << false << "EMP" << "  EMPNO ,ENAME";
  QTest::newRow("columns across with alias and comment")
      << "cols" << "" << "E" << "" << false << true << "EMP" << "  E.EMPNO \"사번\" ,E.ENAME";
  // Down layout: every line starts with seven spaces, the first column after one more space and
  // later columns after a comma. A comment follows after padding as a "--" comment, and every line
  // ends with a line feed.
  QTest::newRow("columns down with comment") << "cols" << "" << "" << "" << true << true << "EMP"
                                             << "       " + QString(" EMPNO") + QString(21, ' ') + "--사번\n"
                                                    + "       ,ENAME\n";
  QTest::newRow("all fields") << "fields" << "SCOTT" << "" << "" << false << false << "EMP"
                              << "SELECT   EMPNO ,ENAME FROM SCOTT.\"EMP\";";
  // The preview quotes both owner and table, qualifies ROWID with A, and ends with a space and no
  // semicolon.
  QTest::newRow("preview table") << "preview" << "SCOTT" << "" << "" << false << false << "EMP"
                                 << "SELECT A.ROWID, A.* FROM \"SCOTT\".\"EMP\" A ";
}

void TestSqlBuilder::statements() {
  QFETCH(QString, kind);
  QFETCH(QString, owner);
  QFETCH(QString, alias);
  QFETCH(QString, link);
  QFETCH(bool, vertical);
  QFETCH(bool, comments);
  QFETCH(QString, table);
  QFETCH(QString, expected);
  BuilderNames n;
  n.owner = owner;
  // Only the first character of the alias cell is used; an empty cell gives a null QChar, meaning
  // no alias.
  n.alias = alias.isEmpty() ? QChar() : alias[0];
  // The owner prefix is on exactly when an owner is given. The "cols" rows have no owner, so they
  // list bare names, or names after the alias when one is set.
  n.ownerPrefix = !owner.isEmpty();
  n.dbLink = link;
  // A comment with a line break and a double quote stays one safe line.
  const QList<BuilderColumn> cols = {{"EMPNO", "사번"}, {"ENAME", QString()}};
  ColumnLayout layout{vertical, comments};
  QString got;
  if (kind == "ref")
    got = SqlBuilderText::tableReference(n, table);
  else if (kind == "all")
    got = SqlBuilderText::selectAll(n, table);
  else if (kind == "rowid")
    got = SqlBuilderText::selectRowId(n, table);
  else if (kind == "cols")
    got = SqlBuilderText::columnList(cols, n, layout, vertical ? 1 : 8);
  else if (kind == "fields")
    got = SqlBuilderText::selectAllFields(n, table, cols, layout);
  else if (kind == "preview")
    got = SqlBuilderText::previewStatement(owner, table, link, true);
  QCOMPARE(got, expected);
}

void TestSqlBuilder::fragments_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("text");
  // An entry is cut before its ": " description. An entry in angle brackets is a group header and
  // gives empty text. Any other entry comes back unchanged, leading spaces included.
  QTest::newRow("description dropped") << "DESC [테이블명]: 테이블 구조 조회" << "DESC [테이블명]";
  QTest::newRow("group header") << "  <문자함수>" << "";
  QTest::newRow("plain") << " WHERE [조건]" << " WHERE [조건]";
}

void TestSqlBuilder::fragments() {
  QFETCH(QString, entry);
  QFETCH(QString, text);
  QCOMPARE(SqlBuilderText::fragmentText(entry), text);
  // insertDistinct puts DISTINCT right after SELECT, and for the UPDATE below it returns a null
  // string rather than an empty one.
  QCOMPARE(SqlBuilderText::insertDistinct("SELECT ENAME FROM EMP"), QString("SELECT DISTINCT ENAME FROM EMP"));
  QVERIFY(SqlBuilderText::insertDistinct("UPDATE EMP SET X = 1").isNull());
  // Comments that would break the statement stay on one line, without quotes.
  const QList<BuilderColumn> cols = {{"X", "a \"b\"\nc"}};
  // Traced: the comment is a, a quoted b, a line break, then c. The double quotes are dropped and
  // the line break becomes a space, so the alias reads "a b c".
  QCOMPARE(SqlBuilderText::columnList(cols, {}, {false, true}, 8), QString("  X \"a b c\""));
}

void TestSqlBuilder::dictionaryReads_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("expected");
  // The statement texts are built while the rows are made. Each row names the result column to
  // search and one value that must appear among its rows.
  QTest::newRow("tables of SCOTT") << SqlBuilderText::tableListSql(false, {}) << "SCOTT" << "" << "TABLE_NAME"
                                   << "EMP";
  // With all users listed and no owner value, tables outside SCOTT's own list, such as DEPT, must
  // still appear.
  QTest::newRow("tables of all users") << SqlBuilderText::tableListSql(true, {}) << "" << "" << "TABLE_NAME"
                                       << "DEPT";
  QTest::newRow("mixed case table") << SqlBuilderText::tableListSql(false, {}) << "SCOTT" << "" << "TABLE_NAME"
                                    << "Mixed Case";
  QTest::newRow("columns of EMP") << SqlBuilderText::columnListSql({}) << "SCOTT" << "EMP" << "COLUMN_NAME"
                                  << "EMPNO";
  QTest::newRow("column comment") << SqlBuilderText::columnListSql({}) << "SCOTT" << "EMP" << "SCOM" << "사번";
  QTest::newRow("key types of EMP") << SqlBuilderText::keyTypeSql({}) << "SCOTT" << "EMP" << "KEY_TYPE" << "PK";
  QTest::newRow("owners") << SqlBuilderText::ownerListSql({}) << "" << "" << "USERNAME" << "SCOTT";
  // An empty column name means the synonym statement only has to open and fetch for PUBLIC; no
  // value is checked.
  QTest::newRow("synonyms") << SqlBuilderText::synonymListSql({}) << "PUBLIC" << "" << "" << "";
}

void TestSqlBuilder::dictionaryReads() {
  QFETCH(QString, sql);
  QFETCH(QString, owner);
  QFETCH(QString, table);
  QFETCH(QString, column);
  QFETCH(QString, expected);
  if (!session_)
    QSKIP("no embedded database");
  Query q(session_.get());
  q.setSQL(sql);
  // Each name is bound only when the statement declares that parameter.
  if (q.findParam("OWNER"))
    q.setParam("OWNER", Value::text(owner));
  if (q.findParam("TABLE_NAME"))
    q.setParam("TABLE_NAME", Value::text(table));
  q.open();
  // Fetches up to 100000 rows, so rowCount covers the whole result before the membership check.
  q.fetchMore(100000);
  if (column.isEmpty())
    return;
  int c = -1;
  // Result columns are matched case-insensitively; if two match, the later one wins.
  for (int i = 0; i < q.columns().size(); ++i)
    if (q.columns()[i].name.compare(column, Qt::CaseInsensitive) == 0)
      c = i;
  QVERIFY2(c >= 0, qPrintable(column));
  QStringList values;
  for (int r = 0; r < q.rowCount(); ++r) {
    QString s;
    q.textAt(r, c, s);
    values << s;
  }
  // On failure, the message lists every value read, so the missing one can be seen.
  QVERIFY2(values.contains(expected), qPrintable(values.join(',')));
}

void TestSqlBuilder::previewRuns_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<bool>("rowid");
  QTest::newRow("EMP") << "EMP" << true;
  QTest::newRow("mixed case") << "Mixed Case" << true;
  // The DEPT row builds its preview with the rowid flag off.
  QTest::newRow("view style") << "DEPT" << false;
}

void TestSqlBuilder::previewRuns() {
  QFETCH(QString, table);
  QFETCH(bool, rowid);
  if (!session_)
    QSKIP("no embedded database");
  Query q(session_.get());
  // This statement, ordered by the quoted N2 column, is kept only for "Mixed Case", the one table
  // created with N2. Every other row replaces it with a plain preview that has no ORDER BY.
  q.setSQL(SqlBuilderText::previewStatement("SCOTT", table, {}, rowid, SqlBuilderText::identifier("N2") + " desc"));
  if (table != "Mixed Case")
    q.setSQL(SqlBuilderText::previewStatement("SCOTT", table, {}, rowid));
  q.open();
  // The query must be active after open, so the database accepted the built statement and ran it.
  QVERIFY(q.isActive());
}

QTEST_MAIN(TestSqlBuilder)
#include "test_sql_builder.moc"
