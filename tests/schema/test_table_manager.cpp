// The table manager on the embedded sample database: browsing SCOTT, each
// right-hand tab read once per object, the follow mode, record counts with
// cancel, the data read statement, and the structure dialogs' statements
// for names that need quotes, run through the window so that it shows
// what the database has afterwards; the data tab's editing grid and the
// hand-offs to the export, import and duplicate-check windows. With QUARN_SCREENSHOT_DIR set the test
// saves pictures of the window and the column dialogs there.
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/TableDataGrid.h"
#include "schema/ColumnDialog.h"
#include "schema/ColumnFields.h"
#include "schema/CreateTableDialog.h"
#include "schema/TableCopyDialog.h"
#include "schema/TableManager.h"
#include "schema/TableRenameDialog.h"
#include "schema/core/DataReadStatement.h"
#include "schema/core/ListTable.h"
#include "schema/core/RecordCounter.h"
#include "schema/core/SchemaReader.h"
#include "transfer/DuplicateCheckDialog.h"
#include "transfer/ExportDialog.h"
#include "transfer/ImportWizard.h"
#include "transfer/TableDefinitionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

// Every test builds its own window on one session opened in initTestCase. messages_ and confirms_
// collect what the window would have shown in message and confirm boxes, so a test can assert that
// no error was reported.
class TestTableManager : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void browsesScott();
  void tabsReadOncePerObject_data();
  void tabsReadOncePerObject();
  void followMode();
  void describePopup();
  void recordCounts();
  void recordCountCancel();
  void dataReadStatement_data();
  void dataReadStatement();
  void dialogStatements_data();
  void dialogStatements();
  void columnCommandsThroughWindow();
  void failedStatementRereads();
  void dataTabEditsAndSaves();
  void dataTabReadModes_data();
  void dataTabReadModes();
  void duplicateCheckReadsIntoDataTab();
  void transferCommandsOpenTheirWindows();
  void showObjectPositions();

private:
  std::unique_ptr<TableManager> window();
  void shot(QWidget *w, const QString &name);
  int rowOf(TableManager *w, const QString &name);
  QStringList columnNames(TableManager *w);
  QString queryText(const QString &sql);
  static int columnOf(ResultGridModel *m, const QString &name);
  // The temporary directory holds the embedded database file and lives as long as the test object,
  // so every test sees the same database.
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
  // Each message is stored as "caption: text", so a check such as startsWith("Error") tests the
  // caption.
  QStringList messages_;
  // Holds the text of each confirmation asked for, in order, so a test can read the statement
  // about to run from last().
  QStringList confirms_;
};

// If the embedded driver is not registered, every test is skipped. Otherwise the sample database
// is opened as SCOTT. The view EMP_V and the EMP comment are added because later tests expect them
// in the used-by tab, the record counts and currentObject().comment.
void TestTableManager::initTestCase() {
  registerBuiltinDrivers();
  if (!DriverRegistry::has("embedded"))
    QSKIP("embedded database not built");
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  session_->open();
  executeStatement(session_.get(), "CREATE VIEW EMP_V AS SELECT EMPNO, ENAME FROM EMP");
  executeStatement(session_.get(), "COMMENT ON TABLE EMP IS 'Employees'");
}

// The recorders stand in for message and confirm boxes. The confirm always answers yes, so
// commands that ask before running go ahead without a user. The window is resized and shown so
// grids and tabs are laid out and screenshots have a size.
std::unique_ptr<TableManager> TestTableManager::window() {
  auto w = std::make_unique<TableManager>("S101", session_.get());
  w->setMessageFn([this](const QString &caption, const QString &text) { messages_ << caption + ": " + text; });
  w->setConfirmFn([this](const QString &, const QString &text) {
    confirms_ << text;
    return true;
  });
  w->resize(1300, 760);
  w->show();
  return w;
}

// Nothing is saved unless QUARN_SCREENSHOT_DIR is set. processEvents lets pending paints finish
// before the grab.
void TestTableManager::shot(QWidget *w, const QString &name) {
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return;
  QApplication::processEvents();
  w->grab().save(dir + "/" + name);
}

// The >= 0 checks in the tests treat a negative row as not found.
int TestTableManager::rowOf(TableManager *w, const QString &name) {
  return w->list(TableManager::TablesList)->findExact("TABLE_NAME", name);
}

QStringList TestTableManager::columnNames(TableManager *w) {
  // The cast relies on the columns grid's data set being a ListTable.
  auto *t = static_cast<ListTable *>(w->grid(TableManager::ColumnsTab)->dataSet());
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    out << t->text(r, "COLUMN_NAME");
  return out;
}

// The schema box starts with "All User" at index 0, followed by the owners.
void TestTableManager::browsesScott() {
  auto w = window();
  QCOMPARE(w->schema(), QString("SCOTT"));
  QVERIFY(w->schemaBox()->findText("All User") == 0);
  QVERIFY(w->schemaBox()->findText("SCOTT") > 0);
  ListTable *list = w->list(TableManager::TablesList);
  for (const char *name : {"DEPT", "EMP", "EMP_V", "SALGRADE"})
    QVERIFY2(rowOf(w.get(), name) >= 0, name);
  // The count label shows the list's row count in a fixed format.
  QCOMPARE(w->countLabel(TableManager::TablesList)->text(), QString("( %1 건)").arg(list->rowCount()));
  // the schema box is typed text: lower case goes in upper-cased, as a bind
  w->setSchema("scott");
  QCOMPARE(w->schema(), QString("SCOTT"));
  // Text full of quotes matches no owner, so the list is empty instead of showing every table.
  w->setSchema("NOBODY' OR 'X'='X");
  QCOMPARE(list->rowCount(), 0);
  w->setSchema("SCOTT");
  // findInList selects and reads EMP, which gives the comment added in initTestCase.
  QVERIFY(w->findInList("EMP"));
  QCOMPARE(w->currentObject().name, QString("EMP"));
  QCOMPARE(w->currentObject().comment, QString("Employees"));
  shot(w.get(), "schema-1-scott-tables.png");
}

void TestTableManager::tabsReadOncePerObject_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<QString>("seen");   // a text the tab shows for EMP
  QTest::newRow("columns") << int(TableManager::ColumnsTab) << "EMPNO NUMBER 4 PK";
  QTest::newRow("indexes") << int(TableManager::IndexesTab) << "PK_EMP";
  QTest::newRow("constraints") << int(TableManager::ConstraintsTab) << "FK_DEPTNO";
  QTest::newRow("used by") << int(TableManager::UsedByTab) << "EMP_V";
  QTest::newRow("script") << int(TableManager::ScriptTab) << "CREATE TABLE";
  QTest::newRow("data") << int(TableManager::DataTab) << "KING";
  QTest::newRow("information") << int(TableManager::InfoTab) << "Created";
}

// The test starts on the grants tab, so selecting EMP does not read the tab under test. Showing
// the tab reads it once. Leaving it, returning, and moving to the same row with the true flag must
// not read it again.
void TestTableManager::tabsReadOncePerObject() {
  QFETCH(int, tab);
  QFETCH(QString, seen);
  auto w = window();
  w->showTab(TableManager::GrantsTab);
  QVERIFY(w->findInList("EMP"));
  const auto t = TableManager::Tab(tab);
  const int before = w->readCount(t);
  w->showTab(t);
  QCOMPARE(w->readCount(t), before + 1);
  w->showTab(TableManager::GrantsTab);
  w->showTab(t);
  w->moveListTo(rowOf(w.get(), "EMP"), true);
  QCOMPARE(w->readCount(t), before + 1);   // the same object is not read again
  QString shown;
  if (t == TableManager::ScriptTab) {
    shown = w->scriptText();
  } else if (t == TableManager::InfoTab) {
    shown = w->infoText("Created").isEmpty() ? QString() : QString("Created");
  } else {
    // A tab has at most two grids; the loop stops at the first null grid, and every cell is joined
    // into one text to search.
    for (int g = 0; g < 2 && w->grid(t, g); ++g) {
      DataSet *ds = w->grid(t, g)->dataSet();
      for (int r = 0; r < ds->rowCount(); ++r)
        for (int c = 0; c < ds->fieldCount(); ++c)
          shown += ds->textAt(r, c).trimmed() + ' ';
    }
  }
  QVERIFY2(shown.contains(seen), qPrintable(shown.left(400)));
  if (t == TableManager::ColumnsTab)
    shot(w.get(), "schema-2-emp-columns.png");
  if (t == TableManager::IndexesTab)
    shot(w.get(), "schema-3-emp-indexes.png");
  // The tab under test is current, so selecting DEPT reads it again for the new object.
  w->findInList("DEPT");
  QCOMPARE(w->readCount(t), before + 2);   // another object is
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// With the follow box checked, moving the list reads the new row. Unchecked, the current object
// stays DEPT until a move with the true flag forces the read.
void TestTableManager::followMode() {
  auto w = window();
  w->showTab(TableManager::ColumnsTab);
  QVERIFY(w->followBox()->isChecked());
  w->moveListTo(rowOf(w.get(), "DEPT"));
  QCOMPARE(w->currentObject().name, QString("DEPT"));
  w->followBox()->setChecked(false);
  w->moveListTo(rowOf(w.get(), "EMP"));
  QCOMPARE(w->currentObject().name, QString("DEPT"));   // moving alone does not read
  QVERIFY(columnNames(w.get()).contains("LOC"));
  w->moveListTo(rowOf(w.get(), "EMP"), true);
  QCOMPARE(w->currentObject().name, QString("EMP"));
  QVERIFY(columnNames(w.get()).contains("ENAME"));
}

// The popup is given no parent, so the test deletes it itself. It opens on the columns tab and
// reads only that tab.
void TestTableManager::describePopup() {
  TableManager *w = TableManager::openDescribe(session_.get(), "SCOTT", "EMP", "TABLE", nullptr);
  w->setMessageFn([this](const QString &caption, const QString &text) { messages_ << caption + ": " + text; });
  QVERIFY(w->isDescribePopup());
  QVERIFY(w->objectName().startsWith("RunTable"));
  QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(w->tabs()->currentIndex(), int(TableManager::ColumnsTab));
  QCOMPARE(w->currentObject().name, QString("EMP"));
  QVERIFY(columnNames(w).contains("SAL"));
  QCOMPARE(w->readCount(TableManager::DataTab), 0);   // only the shown tab is read
  delete w;
}

// While counting, Refresh and DropTable are disabled and only cancel is enabled. The wait allows
// up to 20 seconds for the background count.
void TestTableManager::recordCounts() {
  auto w = window();
  w->countRecords();
  QVERIFY(w->isCounting());
  QVERIFY(!w->action("Refresh")->isEnabled());
  QVERIFY(!w->action("DropTable")->isEnabled());
  QVERIFY(w->action("RecordCountCancel")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!w->isCounting(), 20000);
  ListTable *list = w->list(TableManager::TablesList);
  QCOMPARE(list->value(rowOf(w.get(), "EMP"), "RECORDCOUNT").toInt(), 14);
  // EMP_V selects from EMP, so it counts the same 14 rows.
  QCOMPARE(list->value(rowOf(w.get(), "EMP_V"), "RECORDCOUNT").toInt(), 14);
  QCOMPARE(list->value(rowOf(w.get(), "DEPT"), "RECORDCOUNT").toInt(), 4);
  QVERIFY(list->value(rowOf(w.get(), "EMP"), "SIZEKB").toInt() > 0);
  QVERIFY(w->countLabel(TableManager::TablesList)->text().startsWith("총 "));
  QVERIFY(w->action("Refresh")->isEnabled());
  // A table is counted by ROWID and a view with COUNT(*). A mixed-case name is quoted, and the
  // link suffix is appended.
  QCOMPARE(RecordCounter::countStatement({"SCOTT", "EMP", "TABLE"}, ""), QString("SELECT COUNT(ROWID) FROM SCOTT.EMP"));
  QCOMPARE(RecordCounter::countStatement({"SCOTT", "Emp v", "VIEW"}, "@L"), QString("SELECT COUNT(*) FROM SCOTT.\"Emp v\"@L"));
}

// Cancel comes right after the start. The label then mentions the cancel, and the last list row is
// expected to keep a count of 0.
void TestTableManager::recordCountCancel() {
  auto w = window();
  w->countRecords();
  w->cancelCount();
  QTRY_VERIFY_WITH_TIMEOUT(!w->isCounting(), 20000);
  QVERIFY(w->countLabel(TableManager::TablesList)->text().contains("취소"));
  ListTable *list = w->list(TableManager::TablesList);
  QCOMPARE(list->value(list->rowCount() - 1, "RECORDCOUNT").toInt(), 0);
  // the session is usable after the cancel
  w->refresh();
  QVERIFY(rowOf(w.get(), "EMP") >= 0);
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// Mode 0 reads the plain table, 1 adds the clause and then the key order, 2 uses the clause alone,
// and 3 takes the clause as the whole statement. Tables select ROWID as well and views do not.
void TestTableManager::dataReadStatement_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("type");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("clause");
  QTest::addColumn<bool>("pkSort");
  QTest::addColumn<QStringList>("key");
  QTest::addColumn<QString>("sql");
  QTest::newRow("plain table") << "EMP" << "TABLE" << 0 << "" << false << QStringList{"EMPNO"} << "SELECT A.ROWID, A.* FROM SCOTT.EMP A ";
  QTest::newRow("ordered by key") << "EMP" << "TABLE" << 0 << "" << true << QStringList{"EMPNO"}
                                  << "SELECT A.ROWID, A.* FROM SCOTT.EMP A \n ORDER BY A.EMPNO";
  // pkSort with an empty key list adds no ORDER BY.
  QTest::newRow("no key, no order") << "BONUS" << "TABLE" << 0 << "" << true << QStringList{} << "SELECT A.ROWID, A.* FROM SCOTT.BONUS A ";
  QTest::newRow("mixed case view") << "Emp View" << "VIEW" << 0 << "" << false << QStringList{} << "SELECT A.* FROM SCOTT.\"Emp View\" A ";
  // Key columns are prefixed with A., and "Id" is quoted for its case.
  QTest::newRow("clause and key") << "EMP" << "TABLE" << 1 << "WHERE SAL > 1000" << true << QStringList{"Id", "EMPNO"}
                                  << "SELECT A.ROWID, A.* FROM SCOTT.EMP A WHERE SAL > 1000\n ORDER BY A.\"Id\", A.EMPNO";
  QTest::newRow("clause only") << "EMP" << "TABLE" << 2 << "ORDER BY ENAME" << true << QStringList{"EMPNO"}
                               << "SELECT A.ROWID, A.* FROM SCOTT.EMP A ORDER BY ENAME";
  QTest::newRow("whole statement") << "EMP" << "TABLE" << 3 << "SELECT 1 FROM DUAL" << true << QStringList{"EMPNO"} << "SELECT 1 FROM DUAL";
}

void TestTableManager::dataReadStatement() {
  QFETCH(QString, name);
  QFETCH(QString, type);
  QFETCH(int, mode);
  QFETCH(QString, clause);
  QFETCH(bool, pkSort);
  QFETCH(QStringList, key);
  QFETCH(QString, sql);
  DataReadMode m{mode, clause, {}, pkSort};
  QCOMPARE(quarn::dataReadStatement(TableName{"SCOTT", name, ""}, type, m, key), sql);
  // A non-empty overrideStatement replaces whatever the mode would build.
  m.overrideStatement = "SELECT * FROM DEPT";
  QCOMPARE(quarn::dataReadStatement(TableName{"SCOTT", name, ""}, type, m, key), QString("SELECT * FROM DEPT"));
}

// Input is split on |. For add and modify the fields are name, type, size, scale, default,
// nullable (Y or N) and comment; for copy they are name and "pk"; for create they are table name,
// column name, type and size.
void TestTableManager::dialogStatements_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("statements");
  QTest::newRow("add number column") << "add" << "\"Amount\"|NUMBER|10|2|0|N|"
                                     << "ALTER TABLE SCOTT.\"Mixed Tab\"\n ADD (\"Amount\" NUMBER(10,2) DEFAULT 0 NOT NULL)";
  QTest::newRow("add text with quote and ;") << "add" << "note|VARCHAR2|20||it's; ok|Y|a 'b'; c"
                                             << "ALTER TABLE SCOTT.\"Mixed Tab\"\n ADD (NOTE VARCHAR2(20) DEFAULT 'it''s; ok')"
                                                "|COMMENT ON COLUMN SCOTT.\"Mixed Tab\".NOTE IS 'a ''b''; c'";
  QTest::newRow("modify length") << "modify" << "Note|VARCHAR2|40||||"
                                 << "ALTER TABLE SCOTT.\"Mixed Tab\"\n MODIFY (\"Note\" VARCHAR2(40))";
  // The key constraint takes PK_ plus the name and is quoted because the name has a space.
  QTest::newRow("copy with key") << "copy" << "\"Copy of\"|pk" << "CREATE TABLE SCOTT.\"Copy of\" AS SELECT * FROM SCOTT.\"Mixed Tab\" WHERE 1 = 0"
                                                                 "|ALTER TABLE SCOTT.\"Copy of\" ADD CONSTRAINT \"PK_Copy of\" PRIMARY KEY (\"Id\")"
                                                                 "|COMMENT ON TABLE SCOTT.\"Copy of\" IS '(복사본)'";
  QTest::newRow("copy to same name") << "copy" << "\"Mixed Tab\"|" << "refused";
  QTest::newRow("rename") << "rename" << "\"New Name\"" << "ALTER TABLE SCOTT.\"Mixed Tab\" RENAME TO \"New Name\"";
  // A rename to the current name gives no statement, but the dialog still accepts.
  QTest::newRow("rename to same") << "rename" << "\"Mixed Tab\"" << "";
  QTest::newRow("create table") << "create" << "\"My T\"|\"Id\"|NUMBER|9"
                                << "CREATE TABLE SCOTT.\"My T\" (\n  \"Id\" NUMBER(9),\n  CONSTRAINT \"PK_My T\" PRIMARY KEY (\"Id\")\n)";
}

// The table is named "Mixed Tab", so every statement must quote it. The results are joined with |
// to match the expected text.
void TestTableManager::dialogStatements() {
  QFETCH(QString, dialog);
  QFETCH(QString, input);
  QFETCH(QString, statements);
  const QStringList in = input.split('|');
  const TableName table{"SCOTT", "Mixed Tab", ""};
  QStringList got;
  QString refused;
  auto note = [&refused](const QString &, const QString &text) { refused = text; };
  if (dialog == "add" || dialog == "modify") {
    ColumnDialog d(dialog == "add" ? ColumnDialog::Mode::Add : ColumnDialog::Mode::Modify, table);
    d.setMessageFn(note);
    ColumnChange c;
    c.name = in[0];
    c.type = in[1];
    c.size = in[2];
    c.scale = in[3];
    c.defaultValue = in[4];
    // Only adding a VARCHAR2 quotes the default, so the number default 0 stays bare.
    c.quoteDefault = dialog == "add" && in[1] == "VARCHAR2";
    // "N" in the nullable field means the column may not be null.
    c.notNull = in[5] == "N";
    c.comment = in[6];
    d.fields()->setChange(c);
    QVERIFY(d.buildStatements());
    got = d.statements();
  } else if (dialog == "copy") {
    TableCopyDialog d(table, false, {"SCOTT", "HR"});
    d.setMessageFn(note);
    // The builder is injected: the dialog passes the chosen owner, typed name and key box to
    // copyTable, which copies no rows and uses "Id" as the key column.
    d.setBuilder([&table](const QString &owner, const QString &name, bool pk) {
      return StructureStatements::copyTable(table, owner, name, false, pk, {}, {"Id"}, "");
    });
    d.nameEdit()->setText(in[0]);
    d.primaryKeyBox()->setChecked(in[1] == "pk");
    // A refused copy records "refused"; the refusal text itself is not compared.
    if (!d.tryAccept())
      got << "refused";
    else
      got = d.statements();
  } else if (dialog == "rename") {
    TableRenameDialog d(table.name);
    d.setBuilder([&table](const QString &typed) { return StructureStatements::rename(table, "TABLE", typed, "SCOTT"); });
    d.nameEdit()->setText(in[0]);
    QVERIFY(d.tryAccept());
    got = d.statements();
  } else {
    CreateTableDialog d("SCOTT");
    d.setMessageFn(note);
    d.nameEdit()->setText(in[0]);
    d.fields()->nameEdit()->setText(in[1]);
    d.fields()->typeBox()->setCurrentText(in[2]);
    d.fields()->sizeEdit()->setText(in[3]);
    // Going by the CONSTRAINT line in the expected statement, true makes this column the primary
    // key.
    QVERIFY(d.addColumn(true));
    QVERIFY(d.buildStatements());
    got = d.statements();
  }
  QCOMPARE(got.join('|'), statements);
}

void TestTableManager::columnCommandsThroughWindow() {
  auto w = window();
  // a table created through the window's own dialog, named in mixed case
  w->setDialogFn([this](QDialog *d) {
    auto *c = qobject_cast<CreateTableDialog *>(d);
    c->nameEdit()->setText("\"Mixed Tab\"");
    c->fields()->nameEdit()->setText("\"Id\"");
    c->fields()->typeBox()->setCurrentText("NUMBER");
    c->fields()->sizeEdit()->setText("6");
    c->addColumn(true);
    c->fields()->nameEdit()->setText("NOTE");
    c->fields()->typeBox()->setCurrentText("VARCHAR2");
    c->fields()->sizeEdit()->setText("10");
    c->addColumn();
    c->execute();
    return c->result();
  });
  w->createTable();
  // After a successful create, the new table becomes the window's current object.
  QCOMPARE(w->currentObject().name, QString("Mixed Tab"));
  w->showTab(TableManager::ColumnsTab);
  QCOMPARE(columnNames(w.get()), QStringList({"Id", "NOTE"}));

  // The typed name Amount is unquoted, so it becomes AMOUNT. The confirmation shows the ALTER
  // before it runs.
  w->setDialogFn([this](QDialog *d) {
    auto *c = qobject_cast<ColumnDialog *>(d);
    c->fields()->nameEdit()->setText("Amount");
    c->fields()->typeBox()->setCurrentText("NUMBER");
    c->fields()->sizeEdit()->setText("7");
    c->fields()->scaleEdit()->setText("2");
    c->fields()->commentEdit()->setText("it's money");
    c->pages()->setCurrentIndex(1);
    c->show();
    shot(c, "schema-4-add-column.png");
    c->execute();
    return c->result();
  });
  w->addColumn();
  QCOMPARE(columnNames(w.get()), QStringList({"Id", "NOTE", "AMOUNT"}));
  QVERIFY(confirms_.last().contains("ALTER TABLE SCOTT.\"Mixed Tab\"\n ADD (AMOUNT NUMBER(7,2))"));

  ResultGrid *cols = w->grid(TableManager::ColumnsTab);
  // Row 1 is NOTE, since the columns are Id, NOTE, AMOUNT, so the modify dialog opens filled with
  // its size 10.
  cols->setCurrentIndex(cols->model()->index(1, 1));
  w->setDialogFn([this](QDialog *d) {
    auto *c = qobject_cast<ColumnDialog *>(d);
    // QCOMPARE returns on failure, which does not compile in a function returning int, so it is
    // wrapped in a void lambda.
    [&] { QCOMPARE(c->fields()->sizeEdit()->text(), QString("10")); }();
    c->fields()->sizeEdit()->setText("30");
    c->pages()->setCurrentIndex(1);
    c->show();
    shot(c, "schema-5-modify-column.png");
    c->execute();
    return c->result();
  });
  w->modifyColumn();
  auto *t = static_cast<ListTable *>(cols->dataSet());
  // CHAR_LENGTH 30 shows the columns tab was read again after the modify.
  QCOMPARE(t->text(t->findExact("COLUMN_NAME", "NOTE"), "CHAR_LENGTH"), QString("30"));

  cols->setCurrentIndex(cols->model()->index(t->findExact("COLUMN_NAME", "AMOUNT"), 1));
  // The confirm answers yes and, only for the drop, places the statement over the window for a
  // screenshot.
  w->setConfirmFn([this, &w](const QString &, const QString &text) {
    confirms_ << text;
    if (text.contains("DROP (")) {
      // the drop confirmation as the user sees it: the window behind, the statement in front
      {
        auto *box = new QLabel(text, w.get());
        box->setObjectName("dropConfirmation");
        box->setFrameStyle(QFrame::Box);
        box->setAutoFillBackground(true);
        box->setMargin(16);
        box->adjustSize();
        box->move(420, 260);
        box->show();
        shot(w.get(), "schema-6-drop-column.png");
        // The label is deleted before returning so it does not stay on the window.
        delete box;
      }
    }
    return true;
  });
  w->dropColumn();
  QVERIFY(confirms_.last().contains("ALTER TABLE SCOTT.\"Mixed Tab\" DROP (AMOUNT)"));
  QCOMPARE(columnNames(w.get()), QStringList({"Id", "NOTE"}));
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// LOC already exists on DEPT, so the add fails. One error message is reported, and the columns tab
// is still read again to show the table as it is.
void TestTableManager::failedStatementRereads() {
  auto w = window();
  w->findInList("DEPT");
  w->showTab(TableManager::ColumnsTab);
  // adding a column that exists fails; the window shows the table as it is
  w->setDialogFn([](QDialog *d) {
    auto *c = qobject_cast<ColumnDialog *>(d);
    c->fields()->nameEdit()->setText("LOC");
    c->fields()->typeBox()->setCurrentText("DATE");
    c->execute();
    return c->result();
  });
  messages_.clear();
  const int reads = w->readCount(TableManager::ColumnsTab);
  w->addColumn();
  QCOMPARE(messages_.size(), 1);
  QVERIFY(messages_.first().startsWith("Error"));
  QCOMPARE(w->readCount(TableManager::ColumnsTab), reads + 1);
  QCOMPARE(columnNames(w.get()), QStringList({"DEPTNO", "DNAME", "LOC"}));
  messages_.clear();
}

// The value is read through a separate Query on the session, outside the window's grids. It
// returns the first cell, or an empty string when there are no rows.
QString TestTableManager::queryText(const QString &sql) {
  Query q(session_.get());
  q.setSQL(sql);
  q.open();
  return q.rowCount() > 0 ? q.textAt(0, 0) : QString();
}

// Returns -1 when no grid column has the name.
int TestTableManager::columnOf(ResultGridModel *m, const QString &name) {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->column(c).name == name)
      return c;
  return -1;
}

// The data tab is the editing grid: an edit saved there reaches the table,
// and another table is not read while edits are pending unless the user agrees.
void TestTableManager::dataTabEditsAndSaves() {
  // The table has a primary key, and its rows are committed before the window reads them.
  executeStatement(session_.get(), "CREATE TABLE WIRE_T (ID NUMBER PRIMARY KEY, NAME VARCHAR2(20))");
  executeStatement(session_.get(), "INSERT INTO WIRE_T VALUES (1, 'ONE')");
  executeStatement(session_.get(), "INSERT INTO WIRE_T VALUES (2, 'TWO')");
  executeStatement(session_.get(), "COMMIT");
  auto w = window();
  QVERIFY(w->findInList("WIRE_T"));
  w->showTab(TableManager::DataTab);
  TableDataGrid *data = w->dataGrid();
  QCOMPARE(data->table(), QString("WIRE_T"));
  QVERIFY(data->isEditable());
  ResultGridModel *m = data->grid()->gridModel();
  QVERIFY(m->isEditable());
  const int name = columnOf(m, "NAME");
  const int id = columnOf(m, "ID");
  QVERIFY(name >= 0 && id >= 0);
  int row = -1;
  // The row is found by ID, so the test does not depend on the grid's order.
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->value(r, id).toString() == "2")
      row = r;
  QVERIFY(row >= 0);
  // The quote in O'Brien checks that the value reaches the table unchanged.
  QVERIFY(m->setCellText(row, name, "O'Brien"));
  QVERIFY(data->hasPendingChanges());

  // moving to another table with pending edits asks; "no" keeps the edits on their table
  confirms_.clear();
  // The confirm now answers no, so moving away must keep the edits and the table.
  w->setConfirmFn([this](const QString &, const QString &text) {
    confirms_ << text;
    return false;
  });
  w->findInList("DEPT");
  QVERIFY(!confirms_.isEmpty());
  QCOMPARE(data->table(), QString("WIRE_T"));
  QVERIFY(data->hasPendingChanges());
  w->setConfirmFn([this](const QString &, const QString &text) {
    confirms_ << text;
    return true;
  });
  // Going back to WIRE_T with yes answers finds the same table, so it is not read and the edit
  // survives.
  w->findInList("WIRE_T");
  QCOMPARE(data->table(), QString("WIRE_T"));
  QVERIFY(data->hasPendingChanges());   // the same table is not read again
  QVERIFY(data->save(false));
  QCOMPARE(queryText("SELECT NAME FROM WIRE_T WHERE ID = 2"), QString("O'Brien"));
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  // PURGE removes the table outright, so it never shows up in later tests' lists.
  executeStatement(session_.get(), "DROP TABLE WIRE_T PURGE");
}

void TestTableManager::dataTabReadModes_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("clause");
  QTest::addColumn<bool>("pkSort");
  QTest::addColumn<QString>("inStatement");
  QTest::addColumn<bool>("editable");
  QTest::addColumn<int>("rows");
  // Mode 0 reads all 14 EMP rows in key order. The clause modes keep the grid editable and return
  // 3 rows each.
  QTest::newRow("plain, key order") << 0 << "" << true << "ORDER BY \"EMPNO\"" << true << 14;
  QTest::newRow("clause and key") << 1 << "WHERE SAL >= 3000" << true << "WHERE SAL >= 3000\n ORDER BY A.EMPNO" << true << 3;
  QTest::newRow("clause only") << 2 << "WHERE DEPTNO = 10" << false << "WHERE DEPTNO = 10" << true << 3;
  // A whole statement yields 4 clerks and a read-only grid.
  QTest::newRow("whole statement") << 3 << "SELECT ENAME FROM EMP WHERE JOB = 'CLERK'" << false << "JOB = 'CLERK'" << false << 4;
}

// The window's read mode shapes what the editing grid reads; a statement typed
// whole is shown read-only.
void TestTableManager::dataTabReadModes() {
  QFETCH(int, mode);
  QFETCH(QString, clause);
  QFETCH(bool, pkSort);
  QFETCH(QString, inStatement);
  QFETCH(bool, editable);
  QFETCH(int, rows);
  auto w = window();
  // dataReadMode returns a reference; it is set before EMP is selected so that the first read uses
  // it.
  w->dataReadMode() = DataReadMode{mode, clause, {}, pkSort};
  QVERIFY(w->findInList("EMP"));
  w->showTab(TableManager::DataTab);
  QVERIFY2(w->lastDataStatement().contains(inStatement), qPrintable(w->lastDataStatement()));
  QCOMPARE(w->dataGrid()->isEditable(), editable);
  QCOMPARE(w->dataGrid()->query()->rowCount(), rows);
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// The duplicate check's query is read into the data tab, read-only.
void TestTableManager::duplicateCheckReadsIntoDataTab() {
  auto w = window();
  QVERIFY(w->findInList("EMP"));
  w->showTab(TableManager::ColumnsTab);
  bool seen = false;
  // Dialogs of other classes are rejected. The duplicate check is built on DEPTNO with a threshold
  // of 2.
  w->setDialogFn([&seen](QDialog *d) {
    seen = true;
    auto *c = qobject_cast<transfer::DuplicateCheckDialog *>(d);
    if (!c)
      return int(QDialog::Rejected);
    c->checkColumn("DEPTNO");
    c->setThresholdText("2");
    return c->build() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  w->duplicateCheck();
  QVERIFY(seen);
  QCOMPARE(w->tabs()->currentIndex(), int(TableManager::DataTab));
  QVERIFY2(w->lastDataStatement().contains("DEPTNO"), qPrintable(w->lastDataStatement()));
  QVERIFY(!w->dataGrid()->isEditable());
  QCOMPARE(w->dataGrid()->query()->rowCount(), 3);   // departments 10, 20 and 30 have more than one employee
  // another object reads plainly again
  w->findInList("DEPT");
  QVERIFY(w->dataGrid()->isEditable());
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

void TestTableManager::transferCommandsOpenTheirWindows() {
  auto w = window();
  QVERIFY(w->findInList("EMP"));
  w->showTab(TableManager::DataTab);
  QStringList opened;
  // Every dialog is rejected; only its class name is recorded, in the order opened.
  w->setDialogFn([&opened](QDialog *d) {
    opened << QString::fromLatin1(d->metaObject()->className());
    return int(QDialog::Rejected);
  });
  for (const char *n : {"ExportData", "ImportData", "TableDefinition"}) {
    QVERIFY(w->action(n)->isEnabled());
    w->action(n)->trigger();
  }
  // The grid's own commands lead to the same windows: save to export, load to import, print to a
  // print preview.
  for (const char *c : {"GridSave", "GridLoad", "GridPrint"})
    Q_EMIT w->dataGrid()->grid()->commandRequested(QString::fromLatin1(c));
  QCOMPARE(opened, QStringList({"quarn::transfer::ExportDialog", "quarn::transfer::ImportWizard",
                                "quarn::transfer::TableDefinitionDialog", "quarn::transfer::ExportDialog",
                                "quarn::transfer::ImportWizard", "QPrintPreviewDialog"}));
  // a view takes no import
  QVERIFY(w->findInList("EMP_V"));
  // Import is disabled for a view while EMP_V is selected.
  QVERIFY(!w->action("ImportData")->isEnabled());
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// showObject is called before show, so the list opens positioned on the named object.
void TestTableManager::showObjectPositions() {
  auto w = std::make_unique<TableManager>("S101", session_.get());
  w->setMessageFn([this](const QString &caption, const QString &text) { messages_ << caption + ": " + text; });
  w->showObject("SCOTT", "EMP_V");
  w->show();
  QCOMPARE(w->currentObject().name, QString("EMP_V"));
  QVERIFY(!w->isDescribePopup());
  w->showObject("SCOTT", "DEPT");
  QCOMPARE(w->currentObject().name, QString("DEPT"));
  w->refresh();   // positioned once: a refresh starts at the top again
  QCOMPARE(w->currentObject().name, w->list(TableManager::TablesList)->text(0, "TABLE_NAME"));
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
}

// The tests show windows, so a full QApplication is created.
QTEST_MAIN(TestTableManager)
#include "test_table_manager.moc"
