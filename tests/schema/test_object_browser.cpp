// The object browser on the embedded sample database, browsing HR: every
// kind's list, properties and script, the all-objects scripts with progress
// and cancel, the in-grid DDL (statement shown, asked, grid read again) and
// the recycle-bin commands. With QUARN_SCREENSHOT_DIR set the test also
// saves pictures of the window there.
#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "schema/ObjectBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quarn;

namespace {

// Looks up a column by exact name in the grid's model and returns -1 when no column has that name.
int column(const ResultGrid *g, const QString &name) {
  for (int c = 0; c < g->gridModel()->columnCount(); ++c)
    if (g->gridModel()->column(c).name == name) return c;
  return -1;
}

QString cell(const ResultGrid *g, int row, const QString &name) {
  const int c = column(g, name);
  // A missing column yields a "<no NAME>" marker instead of a value, so a comparison against it
  // fails and shows which column was absent.
  return c < 0 ? QStringLiteral("<no %1>").arg(name) : g->gridModel()->value(row, c).toString();
}

int findRow(const ResultGrid *g, const QString &columnName, const QString &value) {
  // The data set is moved to its last record before the model's rows are counted and scanned; the
  // first matching row is returned, or -1.
  g->dataSet()->last();
  for (int r = 0; r < g->gridModel()->rowCount(); ++r)
    if (cell(g, r, columnName) == value) return r;
  return -1;
}

} // namespace

// Drives an ObjectBrowser over one HR session on a sample database in a temporary directory,
// answering its prompts through the callbacks installed by window().
class TestObjectBrowser : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void kinds_data();
  void kinds();
  void schemaBoxTakesTypedNames();
  void allObjectsScripts();
  void allObjectsCancel();
  void gridEdit_data();
  void gridEdit();
  void clusterWithoutTheCatalogRole();
  void recycleBin_data();
  void recycleBin();

private:
  // Runs one statement on the HR session with no parameters and ignores any result.
  void exec(const QString &sql);
  // Returns the first column of the first row, or a null string when the query yields no rows.
  QString scalar(const QString &sql);
  std::unique_ptr<ObjectBrowser> window();
  void shot(QWidget *w, const QString &name);

  // Holds sample.db, which SYSTEM, HR and SCOTT open in turn, so objects created by one test
  // remain for the later ones.
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
  // Text of every confirm and name prompt, in the order asked; tests compare it with the exact
  // statements they expect.
  QStringList asked_;
  QStringList messages_;
  // What every prompt returns; gridEdit sets it to false to decline.
  bool answer_ = true;
  // When non-empty, replaces the name offered by the browser's name prompt; when empty, the
  // browser's own name stands.
  QString restoreName_;
};

void TestObjectBrowser::exec(const QString &sql) {
  session_->run([&](DriverConnection &c) {
    QList<Param> none;
    c.execute(sql, none);
  });
}

QString TestObjectBrowser::scalar(const QString &sql) {
  Query q(session_.get());
  q.setSQL(sql);
  q.open();
  return q.rowCount() ? q.valueAt(0, 0).toString() : QString();
}

void TestObjectBrowser::initTestCase() {
  registerBuiltinDrivers();
  // Without the embedded driver there is no database to browse, so every test is skipped.
  if (!DriverRegistry::has("embedded")) QSKIP("embedded database not built");
  {
    // what the sample does not grant HR and this browser shows (cluster columns come from DBA_CLU_COLUMNS)
    Session dba;
    // SYSTEM grants HR what the sample leaves out, before HR's session is opened; dba goes out of
    // scope when this block ends.
    dba.setUserName("SYSTEM");
    dba.setPassword("manager");
    dba.setServer("embedded:" + tmp_.filePath("sample.db"));
    dba.open();
    dba.run([](DriverConnection &c) {
      QList<Param> none;
      c.execute(QStringLiteral("GRANT CREATE MATERIALIZED VIEW, CREATE LIBRARY, SELECT_CATALOG_ROLE TO HR"), none);
    });
  }
  // One HR session serves every test, so objects created here are shared by all rows of all tests.
  session_ = std::make_unique<Session>();
  session_->setUserName("HR");
  session_->setPassword("hr");
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  session_->open();
  // one of every kind the sample does not give HR
  for (const char *sql : {
           "CREATE SYNONYM EMPS FOR EMPLOYEES",
           "CREATE MATERIALIZED VIEW DEPT_COUNT AS SELECT DEPARTMENT_ID, COUNT(*) N FROM EMPLOYEES GROUP BY DEPARTMENT_ID",
           "CREATE OR REPLACE PACKAGE HR_UTIL IS FUNCTION TWICE(X NUMBER) RETURN NUMBER; END;",
           "CREATE OR REPLACE PACKAGE BODY HR_UTIL IS FUNCTION TWICE(X NUMBER) RETURN NUMBER IS BEGIN RETURN 2 * X; END; END;",
           "CREATE DATABASE LINK HR_LOOP CONNECT TO HR IDENTIFIED BY hr USING 'embedded'",
           "CREATE CLUSTER EMP_CLU (DEPTNO NUMBER(4))",
           "CREATE TABLE CLU_DEPT (DEPTNO NUMBER(4), DNAME VARCHAR2(14)) CLUSTER EMP_CLU (DEPTNO)",
           "CREATE LIBRARY HR_LIB AS '/usr/lib/libhr.so'",
           "CREATE TABLE OLD_NOTES (ID NUMBER PRIMARY KEY, NOTE VARCHAR2(40))",
           "DROP TABLE OLD_NOTES",
       })
    exec(QString::fromLatin1(sql));
}

// The fixture's members outlive each test function and data row, so recorded prompts, messages,
// the answer and the restore name start fresh each time.
void TestObjectBrowser::init() {
  asked_.clear();
  messages_.clear();
  answer_ = true;
  restoreName_.clear();
}

std::unique_ptr<ObjectBrowser> TestObjectBrowser::window() {
  // Each test builds its own window on the shared session; the caller owns it, and it is destroyed
  // when the test returns.
  auto w = std::make_unique<ObjectBrowser>("S101", session_.get(), "HR@embedded ");
  w->setConfirmFn([this](const QString &, const QString &text) {
    asked_ << text;
    return answer_;
  });
  // The name prompt records its text like a confirm prompt; restoreName_ overrides the offered
  // name only when non-empty.
  w->setNameFn([this](const QString &, const QString &text, QString *name) {
    asked_ << text;
    if (!restoreName_.isEmpty()) *name = restoreName_;
    return answer_;
  });
  w->setMessageFn([this](const QString &, const QString &text, bool) { messages_ << text; });
  w->resize(1400, 860);
  w->show();
  // Pending events are processed so the shown window is laid out before the test drives it.
  QApplication::processEvents();
  return w;
}

void TestObjectBrowser::shot(QWidget *w, const QString &name) {
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  // Without QUARN_SCREENSHOT_DIR no pictures are saved and nothing else changes.
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(dir + "/" + name);
}

// Each kind: its list holds the object, its properties describe it, its
// script re-creates it.
void TestObjectBrowser::kinds_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("nameColumn");
  QTest::addColumn<QString>("name");        // "" : the list may be empty
  QTest::addColumn<QString>("script");      // "" : no script
  QTest::newRow("object list") << int(SchemaKind::ObjectList) << "OBJECT_NAME" << "EMPLOYEES" << "CREATE TABLE";
  QTest::newRow("table") << int(SchemaKind::Table) << "TABLE_NAME" << "EMPLOYEES" << "CREATE TABLE";
  QTest::newRow("view") << int(SchemaKind::View) << "TABLE_NAME" << "EMP_DETAILS_VIEW" << "VIEW";
  QTest::newRow("synonym") << int(SchemaKind::Synonym) << "SYNONYM_NAME" << "EMPS" << "SYNONYM";
  QTest::newRow("materialized view") << int(SchemaKind::MView) << "MVIEW_NAME" << "DEPT_COUNT" << "MATERIALIZED VIEW";
  QTest::newRow("index") << int(SchemaKind::Index) << "INDEX_NAME" << "EMP_NAME_IX" << "CREATE INDEX";
  QTest::newRow("constraint") << int(SchemaKind::Constraint) << "CONSTRAINT_NAME" << "EMP_EMAIL_UK" << "CONSTRAINT EMP_EMAIL_UK";
  QTest::newRow("trigger") << int(SchemaKind::Trigger) << "TRIGGER_NAME" << "UPDATE_JOB_HISTORY" << "TRIGGER";
  QTest::newRow("sequence") << int(SchemaKind::Sequence) << "SEQUENCE_NAME" << "EMPLOYEES_SEQ" << "SEQUENCE";
  QTest::newRow("function") << int(SchemaKind::Function) << "OBJECT_NAME" << "GET_JOB_TITLE" << "FUNCTION";
  QTest::newRow("procedure") << int(SchemaKind::Procedure) << "OBJECT_NAME" << "ADD_JOB_HISTORY" << "PROCEDURE";
  // HR_UTIL has a body created in initTestCase, so its script must contain the body as well.
  QTest::newRow("package") << int(SchemaKind::Package) << "OBJECT_NAME" << "HR_UTIL" << "PACKAGE BODY";
  // the embedded database keeps no object types in its dictionary
  QTest::newRow("type") << int(SchemaKind::UserType) << "OBJECT_NAME" << "" << "";
  QTest::newRow("database link") << int(SchemaKind::DbLink) << "DB_LINK" << "HR_LOOP" << "DATABASE LINK";
  QTest::newRow("cluster") << int(SchemaKind::Cluster) << "CLUSTER_NAME" << "EMP_CLU" << "CLUSTER";
  QTest::newRow("xml schema") << int(SchemaKind::XmlSchema) << "XMLSCHEMA" << "" << "";
  QTest::newRow("library") << int(SchemaKind::Library) << "LIBRARY_NAME" << "HR_LIB" << "LIBRARY";
  // OLD_NOTES reaches the bin through the create and drop in initTestCase; the bin has no script,
  // so no script editor may exist.
  QTest::newRow("recycle bin") << int(SchemaKind::RecycleBin) << "ORIGINAL_NAME" << "OLD_NOTES" << "";
}

void TestObjectBrowser::kinds() {
  QFETCH(int, kind);
  QFETCH(QString, nameColumn);
  QFETCH(QString, name);
  QFETCH(QString, script);
  const auto k = SchemaKind(kind);
  auto w = window();
  w->setSchema("HR");
  w->showKind(k);
  ResultGrid *list = w->listGrid(k);
  // The list must open and no message may be raised; any messages are printed when the list fails.
  QVERIFY2(list->isDataOpen(), qPrintable(messages_.join('\n')));
  QVERIFY(messages_.isEmpty());
  // Kinds whose list may be empty stop after the list check.
  if (name.isEmpty()) return;
  const int row = findRow(list, nameColumn, name);
  QVERIFY2(row >= 0, qPrintable(name));
  w->selectRow(k, row);
  // Some kinds have no properties grid; the status check runs only where one exists.
  if (ResultGrid *props = w->propertiesGrid(k)) {
    w->showPropertiesTab(k);
    QVERIFY2(props->isDataOpen() && props->gridModel()->rowCount() > 0, qPrintable(messages_.join('\n')));
    QVERIFY(w->statusText().endsWith(QStringLiteral(" 건 Fetched")));
  }
  if (script.isEmpty()) {
    // An empty script column means the kind must have no script editor at all.
    QVERIFY(!w->scriptEditor(k));
    return;
  }
  w->showScriptTab(k);
  const QString text = w->scriptEditor(k)->toPlainText();
  QVERIFY2(text.contains(script) && text.contains(name, Qt::CaseInsensitive), qPrintable(text));
  // For tables the script must open with the HR.EMPLOYEES header, and both tabs are pictured when
  // screenshots are on.
  if (k == SchemaKind::Table) {
    QVERIFY(text.startsWith(QStringLiteral("/* ---------------------------- HR.EMPLOYEES")));
    w->showPropertiesTab(k);
    shot(w.get(), "schema-7-browser-hr.png");
    w->showScriptTab(k);
    shot(w.get(), "schema-8-browser-script.png");
  }
}

// What is typed in the schema box reaches the queries as a bind: lower case
// means the upper-case user, a quote is just a character of a name.
void TestObjectBrowser::schemaBoxTakesTypedNames() {
  auto w = window();
  w->setSchema("hr");
  // The typed lower-case name is turned into the upper-case user before any query runs.
  QCOMPARE(w->schema(), QStringLiteral("HR"));
  w->showKind(SchemaKind::Table);
  QVERIFY(findRow(w->listGrid(SchemaKind::Table), "TABLE_NAME", "EMPLOYEES") >= 0);
  w->setSchema("HR' OR 'A'='A");
  QVERIFY(w->listGrid(SchemaKind::Table)->isDataOpen());
  // Zero rows with no message means the whole text was matched as one owner name, so the quotes
  // neither widened the filter nor broke the query.
  QCOMPARE(w->listGrid(SchemaKind::Table)->gridModel()->rowCount(), 0);
  QVERIFY(messages_.isEmpty());
}

// Every table's script, built off the user-interface thread; the window
// keeps answering and refuses the commands that would interleave.
void TestObjectBrowser::allObjectsScripts() {
  auto w = window();
  w->setSchema("HR");
  w->showKind(SchemaKind::Table);
  // The table count taken here is later compared with the number of script headers.
  const int tables = w->listGrid(SchemaKind::Table)->gridModel()->rowCount();
  QVERIFY(tables > 1);
  w->setAllObjectsMode(true);
  QSignalSpy done(w.get(), &ObjectBrowser::buildFinished);
  w->showScriptTab(SchemaKind::Table);
  // Right after the script tab is shown the build is still running, and the tab bar, schema box
  // and print button stay disabled until it finishes.
  QVERIFY(w->isBuilding());
  QVERIFY(!w->findChild<QTabWidget *>("KindTabs")->isEnabled());
  QVERIFY(!w->schemaBox()->isEnabled());
  QVERIFY(!w->findChild<QToolButton *>("PrintButton")->isEnabled());
  QVERIFY(done.wait(60000));
  QVERIFY(w->findChild<QToolButton *>("PrintButton")->isEnabled());
  // The signal's first argument is false for a build that ran to its end; allObjectsCancel expects
  // true after cancelBuild().
  QCOMPARE(done.first().first().toBool(), false);
  QVERIFY(w->findChild<QTabWidget *>("KindTabs")->isEnabled());
  const QString text = w->scriptEditor(SchemaKind::Table)->toPlainText();
  QCOMPARE(int(text.count(QStringLiteral("/* ---------------------------- HR."))), tables);
  QVERIFY(text.contains(QStringLiteral("HR.REGIONS")));
  // the properties show every table's columns
  w->showPropertiesTab(SchemaKind::Table);
  // In all-objects mode the properties grid holds columns of several tables, so both REGIONS and
  // JOBS rows must be present.
  QVERIFY(findRow(w->propertiesGrid(SchemaKind::Table), "TABLE_NAME", "REGIONS") >= 0);
  QVERIFY(findRow(w->propertiesGrid(SchemaKind::Table), "TABLE_NAME", "JOBS") >= 0);
}

void TestObjectBrowser::allObjectsCancel() {
  auto w = window();
  w->setSchema("HR");
  w->showKind(SchemaKind::Index);
  w->setAllObjectsMode(true);
  QSignalSpy done(w.get(), &ObjectBrowser::buildFinished);
  w->showScriptTab(SchemaKind::Index);
  QVERIFY(w->isBuilding());
  // Cancelling straight after the start must still end with buildFinished and give the schema box
  // back.
  w->cancelBuild();
  QVERIFY(done.wait(60000));
  QCOMPARE(done.first().first().toBool(), true);
  QVERIFY(!w->isBuilding());
  QVERIFY(w->schemaBox()->isEnabled());
  // the table definition commands belong to the table tab
  QVERIFY(!w->findChild<QToolButton *>("PrintButton")->isEnabled());
  QVERIFY(!w->findChild<QToolButton *>("WordButton")->isEnabled());
}

// An edit in the column grid: the exact statement is shown and asked for;
// afterwards the grid shows what the database has.
void TestObjectBrowser::gridEdit_data() {
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QString>("statement");   // "" : nothing asked, nothing run
  QTest::addColumn<QString>("after");       // the cell after the re-read
  QTest::addColumn<bool>("error");
  // The single quote must be doubled inside the literal, and the semicolon must stay part of the
  // text rather than end the statement.
  QTest::newRow("column comment with a quote") << "NOTE" << "SCOM" << "it's; here" << true
                                               << "COMMENT ON COLUMN HR.T_EDIT.NOTE IS 'it''s; here';" << "it's; here" << false;
  QTest::newRow("table comment") << "ID" << "TSCOM" << "Edits" << true << "COMMENT ON TABLE HR.T_EDIT IS 'Edits';" << "Edits" << false;
  // A new name that differs only in case from the current one asks nothing and runs nothing, and
  // the cell keeps NOTE.
  QTest::newRow("rename to the same name") << "NOTE" << "COLUMN_NAME" << "note" << true << "" << "NOTE" << false;
  QTest::newRow("rename") << "NOTE" << "COLUMN_NAME" << "remark" << true
                          << "ALTER TABLE HR.T_EDIT RENAME COLUMN NOTE TO REMARK;" << "REMARK" << false;
  // The typed "9,3" becomes NUMBER(9,3), and after the re-read the cell shows "9.3".
  QTest::newRow("precision and scale") << "SAL" << "DA_LENGTH" << "9,3" << true
                                       << "ALTER TABLE HR.T_EDIT MODIFY (SAL NUMBER(9,3));" << "9.3" << false;
  // Making the CHAR(3) column NOT NULL must not restate its type; the length check in gridEdit
  // sees CODE still at 3.
  QTest::newRow("character length kept on a nullability change") << "CODE" << "NULLABLE" << "N" << true
                                                                  << "ALTER TABLE HR.T_EDIT MODIFY (CODE NOT NULL);" << "N" << false;
  // Declining still shows the statement, but nothing runs and the cell stays NOTE.
  QTest::newRow("declined") << "NOTE" << "COLUMN_NAME" << "remark" << false
                            << "ALTER TABLE HR.T_EDIT RENAME COLUMN NOTE TO REMARK;" << "NOTE" << false;
  // The database refuses to change a filled NUMBER column to VARCHAR2; one message is raised and
  // the re-read cell still shows NUMBER.
  QTest::newRow("refused by the database") << "SAL" << "DATA_TYPE" << "VARCHAR2" << true
                                           << "ALTER TABLE HR.T_EDIT MODIFY (SAL VARCHAR2(7));" << "NUMBER" << true;
}

void TestObjectBrowser::gridEdit() {
  QFETCH(QString, column);
  QFETCH(QString, field);
  QFETCH(QString, value);
  QFETCH(bool, answer);
  QFETCH(QString, statement);
  QFETCH(QString, after);
  QFETCH(bool, error);
  // T_EDIT is created for each row with one filled row, so every edit starts from the same columns
  // and values.
  exec("CREATE TABLE T_EDIT (ID NUMBER(6), SAL NUMBER(7,2), CODE CHAR(3), NOTE VARCHAR2(20))");
  exec("INSERT INTO T_EDIT VALUES (1, 10.5, 'A01', 'x')");
  auto w = window();
  w->setSchema("HR");
  w->showKind(SchemaKind::Table);
  w->selectRow(SchemaKind::Table, findRow(w->listGrid(SchemaKind::Table), "TABLE_NAME", "T_EDIT"));
  w->showPropertiesTab(SchemaKind::Table);
  ResultGrid *g = w->propertiesGrid(SchemaKind::Table);
  const int row = findRow(g, "COLUMN_NAME", column);
  QVERIFY(row >= 0);
  answer_ = answer;
  // Returns whether a statement was run and succeeded; the properties grid is read again
  // afterwards.
  const bool ran = w->editProperty(SchemaKind::Table, row, field, value);
  // Expected true only when the prompt is answered yes, a statement exists and the database
  // accepts it.
  QCOMPARE(ran, answer && !statement.isEmpty() && !error);
  // Either no prompt at all or exactly one, carrying the statement verbatim.
  QCOMPARE(asked_, statement.isEmpty() ? QStringList() : QStringList{statement});
  QCOMPARE(messages_.size(), error ? 1 : 0);
  QCOMPARE(cell(g, row, field), after);
  // the row is the database's: CHAR keeps its length through a change
  QCOMPARE(scalar("SELECT CHAR_LENGTH FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'T_EDIT' AND COLUMN_NAME = 'CODE'"), QStringLiteral("3"));
  // PURGE keeps T_EDIT out of the recycle bin that recycleBin() browses.
  exec("DROP TABLE T_EDIT PURGE");
}

// Drop a table, restore it through the window (under its own or a new
// name), drop it again and purge it, and empty the bin.
// A user who may not read DBA_CLU_COLUMNS still sees the columns of his own clusters.
void TestObjectBrowser::clusterWithoutTheCatalogRole() {
  // SCOTT receives none of the grants given to HR in initTestCase, so this window works without
  // SELECT_CATALOG_ROLE.
  Session scott;
  scott.setUserName("SCOTT");
  scott.setPassword("tiger");
  scott.setServer("embedded:" + tmp_.filePath("sample.db"));
  scott.open();
  scott.run([](DriverConnection &c) {
    QList<Param> none;
    c.execute(QStringLiteral("CREATE CLUSTER DEPT_CLU (DEPTNO NUMBER(2))"), none);
    c.execute(QStringLiteral("CREATE TABLE CLU_DEPT2 (DEPTNO NUMBER(2), DNAME VARCHAR2(14)) CLUSTER DEPT_CLU (DEPTNO)"), none);
  });
  ObjectBrowser w("S102", &scott, "SCOTT@embedded ");
  w.setMessageFn([this](const QString &, const QString &text, bool) { messages_ << text; });
  w.show();
  w.setSchema("SCOTT");
  w.showKind(SchemaKind::Cluster);
  const int row = findRow(w.listGrid(SchemaKind::Cluster), "CLUSTER_NAME", "DEPT_CLU");
  QVERIFY(row >= 0);
  w.selectRow(SchemaKind::Cluster, row);
  w.showPropertiesTab(SchemaKind::Cluster);
  ResultGrid *props = w.propertiesGrid(SchemaKind::Cluster);
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  // One clustered table with one cluster column gives exactly one properties row.
  QCOMPARE(props->gridModel()->rowCount(), 1);
  QCOMPARE(cell(props, 0, "TABLE_NAME"), QStringLiteral("CLU_DEPT2"));
  QCOMPARE(cell(props, 0, "CLU_COLUMN_NAME"), QStringLiteral("DEPTNO"));
}

void TestObjectBrowser::recycleBin_data() {
  QTest::addColumn<QString>("restoreAs");
  QTest::addColumn<QString>("restoredName");
  QTest::newRow("own name") << "" << "T_BIN";
  // A lower-case new name is expected to end up as the upper-case T_BACK.
  QTest::newRow("new name") << "t_back" << "T_BACK";
}

void TestObjectBrowser::recycleBin() {
  QFETCH(QString, restoreAs);
  QFETCH(QString, restoredName);
  // The named primary key gives the dropped table a dependent object in the bin beside it.
  exec("CREATE TABLE T_BIN (ID NUMBER CONSTRAINT T_BIN_PK PRIMARY KEY, NAME VARCHAR2(10))");
  exec("INSERT INTO T_BIN VALUES (7, 'seven')");
  exec("DROP TABLE T_BIN");
  auto w = window();
  w->setSchema("HR");
  w->showKind(SchemaKind::RecycleBin);
  ResultGrid *bin = w->listGrid(SchemaKind::RecycleBin);
  int row = findRow(bin, "ORIGINAL_NAME", "T_BIN");
  QVERIFY(row >= 0);
  // The bin lists T_BIN as a TABLE under its original name.
  QCOMPARE(cell(bin, row, "TYPE"), QStringLiteral("TABLE"));
  w->selectRow(SchemaKind::RecycleBin, row);
  if (restoreAs.isEmpty()) shot(w.get(), "schema-9-recycle-bin.png");

  // Read by the name prompt during restoreObject(); empty keeps the name offered for T_BIN.
  restoreName_ = restoreAs;
  w->restoreObject();
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  QCOMPARE(asked_.size(), 1);
  // The single prompt starts with the object's original name.
  QVERIFY(asked_.first().startsWith(QStringLiteral("T_BIN")));
  // The restored table, under whichever name was chosen, still holds the row inserted before the
  // drop.
  QCOMPARE(scalar(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 7").arg(restoredName)), QStringLiteral("seven"));
  // The bin grid is read again after a restore, so T_BIN no longer appears there.
  QCOMPARE(findRow(bin, "ORIGINAL_NAME", "T_BIN"), -1);   // the list was read again
  if (!restoreAs.isEmpty()) {
    w->showKind(SchemaKind::Table);
    w->selectRow(SchemaKind::Table, findRow(w->listGrid(SchemaKind::Table), "TABLE_NAME", restoredName));
    w->showPropertiesTab(SchemaKind::Table);
    shot(w.get(), "schema-10-flashback.png");
    w->showKind(SchemaKind::RecycleBin);
  }

  // dropped again and purged: gone for good
  exec(QStringLiteral("DROP TABLE %1").arg(restoredName));
  w->showKind(SchemaKind::RecycleBin);
  // The second drop happened outside the window, so the list is refreshed before the new bin entry
  // is looked up.
  w->refresh();
  row = findRow(bin, "ORIGINAL_NAME", restoredName);
  QVERIFY(row >= 0);
  w->selectRow(SchemaKind::RecycleBin, row);
  w->purgeObject();
  // The purge prompt names the object by its quoted system name under HR, not by its original
  // name.
  QVERIFY(asked_.last().contains(QStringLiteral("PURGE TABLE HR.\"BIN$")));
  QCOMPARE(findRow(bin, "ORIGINAL_NAME", restoredName), -1);
  // After the purge the dictionary shows no bin entry for the name, matching the grid.
  QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = '%1'").arg(restoredName)), QStringLiteral("0"));

  // emptying the bin says whose bin it empties
  exec("CREATE TABLE T_TMP (X NUMBER)");
  exec("DROP TABLE T_TMP");
  w->emptyRecycleBin();
  // The prompt names the schema whose bin is emptied, here "(HR)".
  QVERIFY(asked_.last().contains(QStringLiteral("(HR)")));
  QCOMPARE(scalar("SELECT COUNT(*) FROM USER_RECYCLEBIN"), QStringLiteral("0"));
  QVERIFY(messages_.isEmpty());
}

QTEST_MAIN(TestObjectBrowser)
#include "test_object_browser.moc"
