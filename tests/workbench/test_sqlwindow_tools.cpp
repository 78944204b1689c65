// The SQL window's tools on the embedded sample database: runs recorded in
// the history store and found again on the page, editor commands applied
// to the editor, stored units compiled with their errors at the right
// editor lines, blocks and calls with their DBMS output, and F4.
#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "workbench/FindReplaceDialog.h"
#include "workbench/SavedSqlPage.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlHistoryView.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/CompletionCatalog.h"
#include "workbench/core/DbmsOutputReader.h"
#include "workbench/core/SqlStores.h"

#ifdef QUARN_SQLTOOLS_NET
#include "tests/db/net/EmbeddedListener.h"
#endif

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quarn;

// Runs the SQL window against the embedded sample database. One session is opened in initTestCase
// and shared by all tests. init builds a fresh window before each test and cleanup destroys it, so
// window state does not carry over, but database objects and the history store do.
class TestSqlWindowTools : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void runsAreFoundInTheHistory();
  void lineCommandsKeepTheSelection();
  void bookmarksAndLineDeletion();
  void compileErrorsLandOnEditorLines_data();
  void compileErrorsLandOnEditorLines();
  void compileWithoutErrors();
  void blockOutputOverOneMegabyte();
  void execCallWithOutBind();
  void cursorResultsAsGrids_data();
  void cursorResultsAsGrids();
  void describeUsesTheWindowSession();
  void completionListsFromTheDictionary();
  void completionInTheEditor();
  void savingOverAFileAsksFirst();
  void savedSqlPage();
  void outputPollWaitsForRunningCalls();
  void planAndAdvice_data();
  void planAndAdvice();
  void patternPickers_data();
  void patternPickers();

private:
  SqlWindow *makeWindow();
  // Log text of the current tab, also printed in failure messages.
  QString log() const { return w_->currentTab()->log->text(); }
  // Holds the sample database, the stores and the backup folder for the whole test case.
  QTemporaryDir tmp_;
#ifdef QUARN_SQLTOOLS_NET
  std::unique_ptr<testing::EmbeddedListener> listener_;
#endif
  std::unique_ptr<Session> session_;
  std::unique_ptr<SqlWindow> w_;
  // Every message the window shows, as "caption|text"; cleared before each test.
  QStringList messages_;
};

void TestSqlWindowTools::initTestCase() {
  QVERIFY(tmp_.isValid());
  // The stores live under the temporary directory, so history recorded here stays out of any real
  // data folder and goes away with tmp_.
  SqlStores::setFolder(tmp_.filePath("data"));
  setSqlHistory(&SqlStores::history());
  registerBuiltinDrivers();
  // A skip in initTestCase skips every test.
  if (!DriverRegistry::has("embedded"))
    QSKIP("embedded database not built");
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  // Setting QUARN_SQLTOOLS_DRIVER to net reroutes the same session through an in-process listener;
  // a build without that driver skips instead.
  if (qEnvironmentVariable("QUARN_SQLTOOLS_DRIVER") == "net") {
#ifdef QUARN_SQLTOOLS_NET
    // The same window over our Oracle Net driver and an in-process listener.
    listener_ = std::make_unique<testing::EmbeddedListener>(tmp_.filePath("sample.db"));
    session_->setServer(listener_->server());
    session_->setDriverName("net");
#else
    QSKIP("the net driver is not built");
#endif
  }
  // Opened once here; every test uses this one session.
  session_->open();
}

// Replaces each interactive hook: messages are recorded into messages_, every question is answered
// Yes, and the parameter prompt returns an empty string so runs go on without a dialog. Tests that
// need another answer set their own hook after this. The window is shown because several tests
// send keys to it.
SqlWindow *TestSqlWindowTools::makeWindow() {
  w_ = std::make_unique<SqlWindow>("S101", session_.get());
  w_->setBackupDir(tmp_.filePath("SQLBACK"));
  w_->setUseExecutingWindow(false);
  w_->setMessageFn([this](const QString &c, const QString &t) { messages_ << c + "|" + t; });
  w_->setQuestionFn([](const QString &, const QString &) { return SqlWindow::Answer::Yes; });
  w_->setParameterFn([](ParameterSet *) { return QString(); });
  w_->resize(1000, 760);
  w_->show();
  return w_.get();
}

// Messages are cleared before the window is built, so each test sees only its own.
void TestSqlWindowTools::init() {
  messages_.clear();
  makeWindow();
}

// Only the window is destroyed; the session stays open for the next test.
void TestSqlWindowTools::cleanup() { w_.reset(); }

// Three runs, then the history page (page 3). Because the store outlives single tests, the row
// count is checked with >=, while the filter on "from dept" must find exactly one entry. Column 3
// holds the SQL text and column 1 holds "user@server", and the last row is the newest run. Append
// adds the chosen text after the editor's text, separated by ";" and a blank line.
void TestSqlWindowTools::runsAreFoundInTheHistory() {
  SqlEditor *ed = w_->currentTab()->editor;
  const QStringList statements = {"select ename from emp where deptno = 10", "select dname from dept",
                                  "select count(*) from salgrade"};
  for (const QString &s : statements) {
    ed->setText(s);
    ed->setCaret(0, 0);
    w_->runCurrent();
  }
  // An empty message list shows that all three statements ran without an error prompt.
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  w_->showResultPage(3);
  SqlHistoryView *v = w_->historyView();
  QVERIFY(v->isVisible());
  HistoryFilter f;
  f.contains = "from dept";
  QCOMPARE(SqlStores::history().entries(f).size(), 1);
  QVERIFY(v->table()->rowCount() >= 3);
  const int last = v->table()->rowCount() - 1;
  QCOMPARE(v->table()->item(last, 3)->text(), statements.last());
  QCOMPARE(v->table()->item(last, 1)->text(), QString("SCOTT@") + session_->server());
  // Put back, then append the one before.
  w_->putSql(v->currentSql(), SqlWindow::PutMode::Replace);
  QCOMPARE(ed->text(), statements.last());
  QVERIFY(v->selectRow(last - 1));
  w_->putSql(v->currentSql(), SqlWindow::PutMode::Append);
  QCOMPARE(ed->text(), statements.last() + ";\n\n" + statements[1]);
}

void TestSqlWindowTools::lineCommandsKeepTheSelection() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText("a\nb\nselect x -- keep\nd\ne\nf");
  // Lines 3 to 5, ending at column 1 of line 5.
  ed->setSelection(2, 4, 4, 0);
  ed->runEditorCommand("Comment");
  QCOMPARE(ed->text(), QString("a\nb\n-- select x -- keep\n-- d\n-- e\nf"));
  int l1, i1, l2, i2;
  ed->getSelection(&l1, &i1, &l2, &i2);
  QCOMPARE(QList<int>({l1, i1, l2, i2}), QList<int>({2, 4, 4, 0}));
  ed->runEditorCommand("UnComment");
  QCOMPARE(ed->text(), QString("a\nb\nselect x -- keep\nd\ne\nf"));
  ed->runEditorCommand("UnComment");   // the trailing comment stays a comment
  QCOMPARE(ed->text(), QString("a\nb\nselect x -- keep\nd\ne\nf"));
  ed->setSelection(0, 0, 0, 1);
  ed->runEditorCommand("SelectedUppercase");
  QCOMPARE(ed->text(0), QString("A\n"));
  ed->runEditorCommand("SelectColumn");
  QVERIFY(ed->editorCommandChecked("SelectColumn"));
  ed->runEditorCommand("SelectNormal");
  QVERIFY(ed->editorCommandChecked("SelectNormal"));
}

void TestSqlWindowTools::bookmarksAndLineDeletion() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setFocus();
  ed->setText("one\ntwo\nthree");
  ed->setCaret(2, 0);
  QTest::keyClick(ed, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(ed->hasBookmark(3));
  ed->setCaret(0, 0);
  QVERIFY(ed->goToBookmark(3));
  QCOMPARE(ed->caretLine(), 2);
  QVERIFY(!ed->goToBookmark(4));
  {
    // The context menu shows the set bookmark and offers to go there.
    std::unique_ptr<QMenu> menu(ed->buildContextMenu());
    QMenu *go = nullptr;
    for (QAction *a : menu->actions())
      if (a->menu() && a->text() == "라인북마크 가기(Goto)")
        go = a->menu();
    QVERIFY(go);
    QCOMPARE(go->actions().size(), 1);
    QVERIFY(go->actions().first()->text().contains("3"));
  }
  ed->setCaret(1, 1);
  QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(ed->text(), QString("one\nthree"));
  // The bookmark moved with its line.
  QVERIFY(ed->goToBookmark(3));
  QCOMPARE(ed->caretLine(), 1);
}

void TestSqlWindowTools::compileErrorsLandOnEditorLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("errorLine");   // 0-based editor line
  QTest::newRow("package body after other text")
      << "select 1 from dual;\n\n"
         "create or replace package body tools_pk as\n"
         "  procedure p is\n"
         "  begin\n"
         "    x := ;\n"
         "  end;\n"
         "end;"
      << 5;
  QTest::newRow("comment line first")
      << "-- the body\ncreate or replace package body tools_pk as\n  procedure p is\n  begin\n    y := ;\n  end;\nend;" << 4;
  QTest::newRow("kind keyword on the next line")
      << "create or replace\nprocedure tools_p is\nbegin\n  null\nend;" << 4;
}

// The package spec is compiled first so that each body has a spec to belong to. The checks then
// cover the error table and the error count line in the log, the caret moved to the error line,
// and the error mark on that line.
void TestSqlWindowTools::compileErrorsLandOnEditorLines() {
  QFETCH(QString, text);
  QFETCH(int, errorLine);
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText("create or replace package tools_pk as procedure p; end;");
  w_->runPlSql();
  ed->setText(text);
  // The unit starts below the first statement: select it.
  const int from = text.startsWith("select") ? 2 : 0;
  ed->setSelection(from, 0, ed->lines() - 1, ed->lineLength(ed->lines() - 1));
  w_->runPlSql();
  QVERIFY2(log().contains("LINE/COL  ERROR"), qPrintable(log()));
  QVERIFY2(log().contains("건 컴파일 에라입니다"), qPrintable(log()));
  QVERIFY2(ed->caretLine() == errorLine, qPrintable(log()));
  QVERIFY(ed->hasMark(errorLine, SqlEditor::MarkError));
}

// The compiled object is reported with its upper-cased name and kind. The trigger is dropped
// afterwards because the schema is shared with later tests.
void TestSqlWindowTools::compileWithoutErrors() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText("create or replace trigger tools_trg before insert on dept for each row\n"
              "begin\n  :new.dname := upper(:new.dname);\nend;");
  w_->runPlSql();
  QVERIFY2(log().contains("TOOLS_TRG TRIGGER를 에라 없시 컴파일하였습니다"), qPrintable(log()));
  ed->setText("drop trigger tools_trg");
  ed->setCaret(0, 0);
  w_->runCurrent();
}

void TestSqlWindowTools::blockOutputOverOneMegabyte() {
  SqlEditor *ed = w_->currentTab()->editor;
  // 12,000 lines of 100 characters: over 1 MB, more than the old 1,000,000 byte limit.
  ed->setText("begin\n  for i in 1 .. 12000 loop\n    dbms_output.put_line(lpad(i, 100, '.'));\n  end loop;\nend;");
  w_->runPlSql();
  QVERIFY2(log().contains("[DBMS Output]"), qPrintable(log()));
  QsciScintilla *out = w_->dbmsOutputView();
  const QString all = out->text();
  QVERIFY(all.size() > 1000000);
  QVERIFY(all.contains(QString(95, '.') + "12000"));
  QVERIFY(all.contains(QString(99, '.') + "1\n"));
  QCOMPARE(w_->currentResultPage(), QString("DBMS Output"));
}

// The new hook sets only A to 21 and leaves B for the call to fill. The log then shows :B as 42 =
// 21 * 2, quoted or not depending on how the out value is typed. The DBMS output is framed by the
// StoredProcedure Start and End lines.
void TestSqlWindowTools::execCallWithOutBind() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText("create or replace procedure tools_double(a in number, b out number) is\n"
              "begin\n  b := a * 2;\n  dbms_output.put_line('doubled ' || a);\nend;");
  w_->runPlSql();
  QVERIFY2(log().contains("에라 없시"), qPrintable(log()));
  w_->setParameterFn([](ParameterSet *set) {
    for (int i = 0; i < set->size(); ++i)
      if ((*set)[i].name.compare("A", Qt::CaseInsensitive) == 0)
        (*set)[i].value = Value::integer(21);
    return QString();
  });
  ed->setText("exec tools_double(:a, :b);");
  w_->runPlSql();
  QVERIFY2(log().contains(":B = '42'") || log().contains(":B = 42"), qPrintable(log()));
  const QString out = w_->dbmsOutputView()->text();
  QVERIFY(out.contains("StoredProcedure Start : "));
  QVERIFY(out.contains("doubled 21"));
  QVERIFY(out.contains("StoredProcedure End   : "));
}

// REF CURSOR out binds (opened by a block, or a procedure's out argument
// found in the dictionary) and a call's implicit results come back as result
// pages, one grid per result set, over either driver.
void TestSqlWindowTools::cursorResultsAsGrids_data() {
  // Captions are the upper-cased bind name after ":" with a trailing space, or numbered for
  // implicit results. rows holds the row count per page, and setup, when not empty, is compiled
  // before the run.
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QList<int>>("rows");   // per page
  QTest::addColumn<QString>("firstCell"); // of the first grid
  QTest::newRow("block opening a bind cursor")
      << QString() << "begin\n  open :c for select empno, ename from emp order by empno;\nend;"
      << QStringList{":C "} << QList<int>{14} << "7369";
  QTest::newRow("procedure out argument")
      << "create or replace procedure tools_emps(d in number, rc out sys_refcursor) is\nbegin\n"
         "  open rc for select ename from emp where deptno = d order by ename;\nend;"
      << "exec tools_emps(10, :emps);" << QStringList{":EMPS "} << QList<int>{3} << "CLARK";
  QTest::newRow("named argument in a block")
      << "create or replace procedure tools_emps(d in number, rc out sys_refcursor) is\nbegin\n"
         "  open rc for select ename from emp where deptno = d order by ename;\nend;"
      << "begin tools_emps(rc => :r, d => 30); end;" << QStringList{":R "} << QList<int>{6} << "ALLEN";
  QTest::newRow("implicit results")
      << QString()
      << "declare\n  c1 sys_refcursor;\n  c2 sys_refcursor;\nbegin\n"
         "  open c1 for select empno from emp order by empno;\n  dbms_sql.return_result(c1);\n"
         "  open c2 for select dname from dept order by deptno;\n  dbms_sql.return_result(c2);\nend;"
      << QStringList{"결과1 ", "결과2 "} << QList<int>{14, 4} << "7369";
}

// The parameter hook only records whether it was called, since cursor binds must not be prompted
// for. The checks cover one grid per caption, each grid's tab caption, its full row count and the
// first cell of the first grid.
void TestSqlWindowTools::cursorResultsAsGrids() {
  QFETCH(QString, setup);
  QFETCH(QString, text);
  QFETCH(QStringList, captions);
  QFETCH(QList<int>, rows);
  QFETCH(QString, firstCell);
  SqlEditor *ed = w_->currentTab()->editor;
  if (!setup.isEmpty()) {
    ed->setText(setup);
    w_->runPlSql();
    QVERIFY2(log().contains("에라 없시"), qPrintable(log()));
  }
  bool asked = false;
  w_->setParameterFn([&](ParameterSet *) {
    asked = true;
    return QString();
  });
  ed->setText(text);
  w_->runPlSql();
  QVERIFY2(!asked, "a cursor bind is not asked for");
  const QList<ResultGrid *> grids = w_->cursorGrids();
  QCOMPARE(grids.size(), captions.size());
  auto *pages = w_->findChild<QTabWidget *>("ResultPages");
  for (int i = 0; i < grids.size(); ++i) {
    QCOMPARE(pages->tabText(pages->indexOf(grids[i]->parentWidget())), captions[i]);
    DataSet *ds = grids[i]->dataSet();
    QVERIFY(ds && ds->isActive());
    // Rows are fetched in steps of 100 until none are left, so the counts compare whole results
    // rather than the first fetch.
    while (ds->canFetchMore())
      ds->fetchMore(100);
    QCOMPARE(ds->rowCount(), rows[i]);
    QCOMPARE(grids[i]->model()->rowCount(), rows[i]);
  }
  QCOMPARE(grids[0]->dataSet()->valueAt(0, 0).toString(), firstCell);
  QCOMPARE(w_->currentResultPage(), captions[0]);
  QVERIFY2(log().contains("명령을 처리하였습니다."), qPrintable(log()));
  // A second run replaces the pages.
  w_->runPlSql();
  QCOMPARE(w_->cursorGrids().size(), captions.size());
  // The tab count must come out as one set of grids added, not two, which shows that the first
  // run's grids were removed.
  QCOMPARE(pages->count(), 11 + captions.size());
  // A screenshot is saved for one row only, and only when QUARN_SCREENSHOT_DIR is set.
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (!dir.isEmpty() && QString(QTest::currentDataTag()) == "block opening a bind cursor") {
    QApplication::processEvents();
    QVERIFY(w_->grab().save(dir + "/sqltools-6-ref-cursor.png"));
  }
}

// Column 23 is just past "emp" in "scott.emp", so the name at the caret is described with its
// owner and kind. The box characters show that the columns were printed as a table. An unknown
// name gives an empty result and a message with the caption "선택 에라".
void TestSqlWindowTools::describeUsesTheWindowSession() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText("select * from scott.emp, dept");
  ed->setCaret(0, 23);
  QCOMPARE(w_->describeAtCaret(), QString("SCOTT.EMP TABLE"));
  QVERIFY2(w_->currentTab()->query->isActive(), qPrintable(messages_.join('\n')));
  // The described columns print as a boxed report.
  const QStringList report = w_->resultReport(true);
  QVERIFY(report.size() > 8);
  QVERIFY(report.join('\n').contains("│EMPNO"));
  ed->setText("select * from nothing_here");
  ed->setCaret(0, 20);
  QVERIFY(w_->describeAtCaret().isEmpty());
  QVERIFY(messages_.last().startsWith("선택 에라|"));
}

// The catalog counts its queries: a second tables call for the same schema adds none, invalidate
// makes the next columns call query again, and a name containing quotes finds nothing. The package
// is created directly on the session before members is asked for.
void TestSqlWindowTools::completionListsFromTheDictionary() {
  CompletionCatalog c(session_.get());
  auto names = [](const QList<CompletionItem> &items) {
    QStringList out;
    for (const CompletionItem &i : items)
      out << i.insert;
    return out;
  };
  const QStringList tables = names(c.tables("SCOTT", false));
  QVERIFY(tables.contains("EMP"));
  QVERIFY(tables.contains("DEPT"));
  c.tables("SCOTT", false);
  QCOMPARE(c.queriesRun(), 1);   // the second list came from the cache
  const QList<CompletionItem> cols = c.columns("SCOTT", "EMP");
  QCOMPARE(names(cols).mid(0, 3), QStringList({"EMPNO", "ENAME", "JOB"}));
  QCOMPARE(cols[0].detail, QString("NUMBER(4)"));
  QCOMPARE(cols[1].detail, QString("VARCHAR2(10)"));
  QVERIFY(c.schemas().contains("SCOTT"));
  // A name written as a value never becomes SQL.
  QVERIFY(c.columns("SCOTT", "EMP' OR 'A'='A").isEmpty());
  const int before = c.queriesRun();
  c.invalidate();
  c.columns("SCOTT", "EMP");
  QCOMPARE(c.queriesRun(), before + 1);
  session_->run([](DriverConnection &conn) {
    QList<Param> none;
    conn.execute("create or replace package tools_cpk as procedure go; function val(x number) return number; end;", none);
  });
  // every member, an argument-less procedure too
  QCOMPARE(names(c.members("SCOTT", "TOOLS_CPK")), QStringList({"GO", "VAL"}));
}

// Index 9 is just after "e.", so the column list comes from EMP through alias E, and the chosen
// name is inserted there. The template setting is a shared singleton, so it is cleared again after
// use. After the ALTER SESSION, the window's schema and box follow HR and the table list is
// queried anew. setCurrentSchema refuses a name containing a quote and keeps SCOTT.
void TestSqlWindowTools::completionInTheEditor() {
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setFocus();
  ed->setText("SELECT e. FROM EMP E");
  ed->setSelectionRange(9, 0);
  const QStringList cols = w_->showCompletion(int(SqlEditor::ListKind::Columns), true);
  QVERIFY(cols.contains("ENAME"));
  QVERIFY(ed->isListActive());
  emit ed->userListActivated(int(SqlEditor::ListKind::Columns), "ENAME");
  QCOMPARE(ed->text(), QString("SELECT e.ENAME FROM EMP E"));
  // Typing a schema name and "." lists its tables; an alias never does.
  ed->setText("select * from scott.");
  ed->setSelectionRange(20, 0);
  QVERIFY(w_->showCompletion(int(SqlEditor::ListKind::Tables), true).contains("DEPT"));
  ed->cancelList();
  // A template code ended by Space becomes its expansion, one ended by "(" does not.
  WorkbenchSettings::instance().codeTemplates = {{"ssf", "SELECT * FROM"}};
  ed->setText("");
  QTest::keyClicks(ed, "ssf");
  QTest::keyClick(ed, Qt::Key_Space);
  QCOMPARE(ed->text(), QString("SELECT * FROM "));
  ed->setText("");
  QTest::keyClicks(ed, "ssf(");
  QCOMPARE(ed->text(), QString("ssf("));
  WorkbenchSettings::instance().codeTemplates.clear();
  // A schema change forgets the cached lists.
  const int before = w_->completionCatalog()->queriesRun();
  ed->setText("alter session set current_schema = \"HR\"");
  ed->setCaret(0, 0);
  w_->runCurrent();
  QCOMPARE(w_->currentSchema(), QString("HR"));
  QCOMPARE(w_->currentSchemaBox()->currentText(), QString("HR"));
  ed->setText("select * from ");
  ed->setSelectionRange(14, 0);
  QVERIFY(w_->showCompletion(int(SqlEditor::ListKind::Tables)).contains("EMPLOYEES"));
  QVERIFY(w_->completionCatalog()->queriesRun() > before);
  // The box switches back; the name goes in as a quoted identifier.
  QVERIFY(w_->setCurrentSchema("SCOTT"));
  QCOMPARE(w_->currentSchema(), QString("SCOTT"));
  QVERIFY(!w_->setCurrentSchema("SCOTT\" cascade"));
  QCOMPARE(w_->currentSchema(), QString("SCOTT"));
}

// The file dialog hook returns an existing file and the question is answered No. saveFileAs then
// returns false after exactly one question, and the file keeps its bytes.
void TestSqlWindowTools::savingOverAFileAsksFirst() {
  const QString path = tmp_.filePath("kept.sql");
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  w_->currentTab()->editor->setText("select 1 from dual");
  w_->setFileDialogFn([&](bool, const QString &, const QString &, QString *) { return path; });
  QStringList asked;
  w_->setQuestionFn([&](const QString &c, const QString &t) {
    asked << c + "|" + t;
    return SqlWindow::Answer::No;
  });
  QVERIFY(!w_->saveFileAs());
  QCOMPARE(asked.size(), 1);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("keep me"));
}

// Page 4 holds the saved entries, and the confirm hook says yes so that deleting needs no dialog.
// The last entry added becomes current, and moveCurrent(-1) lifts it to row 1, where its second
// argument shows in column 2. While a kind filter hides rows, four tool buttons are disabled;
// filter index 0 shows all rows again.
void TestSqlWindowTools::savedSqlPage() {
  w_->showResultPage(4);
  SavedSqlPage *p = w_->savedSqlPage();
  p->setConfirmFn([](const QString &, const QString &) { return true; });
  p->addEntry("조회", "부서", "select * from dept");
  p->addEntry("조회", "사원", "select * from emp");
  p->addEntry("수정", "급여", "update emp set sal = sal");
  QCOMPARE(p->table()->rowCount(), 3);
  QCOMPARE(p->currentSql(), QString("update emp set sal = sal"));
  p->moveCurrent(-1);
  QCOMPARE(p->table()->item(1, 2)->text(), QString("급여"));
  // Filtered by a kind: no saving or reordering until all are shown again.
  p->kindFilter()->setCurrentIndex(p->kindFilter()->findText("조회"));
  QCOMPARE(p->table()->rowCount(), 2);
  const QList<QToolButton *> buttons = p->findChildren<QToolButton *>();
  int disabled = 0;
  for (QToolButton *b : buttons)
    disabled += b->isEnabled() ? 0 : 1;
  QCOMPARE(disabled, 4);
  p->table()->setCurrentCell(0, 2);
  w_->putSql(p->currentSql(), SqlWindow::PutMode::Replace);
  QCOMPARE(w_->currentTab()->editor->text(), QString("select * from dept"));
  p->kindFilter()->setCurrentIndex(0);
  p->table()->setCurrentCell(0, 2);
  p->deleteCurrent();
  QCOMPARE(p->table()->rowCount(), 2);
}

// post runs the block on the session in the background for about a second, and QTRY_VERIFY waits
// until the session reports busy. While it is busy, read returns false at once and the poll adds
// nothing. Once the completion callback sets done, the next poll shows the line.
void TestSqlWindowTools::outputPollWaitsForRunningCalls() {
  DbmsOutputReader::enable(session_.get());
  bool done = false;
  session_->post(
      [](DriverConnection &c) {
        QList<Param> none;
        c.execute("begin dbms_output.put_line('while busy'); dbms_session.sleep(1); end;", none);
      },
      this, [&](std::exception_ptr) { done = true; });
  QTRY_VERIFY(session_->isBusy());
  // Neither the reader nor the window's poll queues behind the running call.
  QVERIFY(!DbmsOutputReader::read(session_.get(), [](const QStringList &) {}));
  w_->pollDbmsOutput();
  QVERIFY(!w_->dbmsOutputView()->text().contains("while busy"));
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
  w_->pollDbmsOutput();
  QVERIFY(w_->dbmsOutputView()->text().contains("while busy"));
}

// F9 shows the plan as a tree on the "실행 계획" page; Ctrl+F9 the advisor's
// report on "SQL 튜닝어드바이저". Both keys go to the editor.
void TestSqlWindowTools::planAndAdvice_data() {
  // expected holds multiline patterns. They are matched against the plan tree (one node's first
  // column per line) or the tuning report, or, when a pattern contains an escaped "|", against the
  // recorded "caption|text" messages.
  QTest::addColumn<QString>("sql");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QStringList>("expected");   // patterns of lines shown (or of messages)
  QTest::newRow("plan of a join") << "SELECT e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = e.deptno" << int(Qt::NoModifier)
                                  << "실행 계획" << QStringList{"^SELECT STATEMENT", "^TABLE ACCESS .*SCOTT\\.EMP$", "^TABLE ACCESS .*SCOTT\\.DEPT$"};
  QTest::newRow("advice on an unindexed filter") << "select ename from emp where job = 'CLERK';" << int(Qt::ControlModifier)
                                                 << "SQL 튜닝어드바이저" << QStringList{"gather_table_stats\\(ownname => 'SCOTT', tabname => 'EMP'"};
  QTest::newRow("advice without a statement") << "  ;  " << int(Qt::ControlModifier) << "실행 데이터 "
                                              << QStringList{"SQL입력\\|실행 할 SQL문을 선택하세요."};
  QTest::newRow("plan of bad text") << "select nothing from nowhere_at_all" << int(Qt::NoModifier) << "실행 계획"
                                    << QStringList{"Plan 에라\\|ORA-"};
}

// The window must be active for the F9 key to reach the editor. The first pattern decides where to
// look: the messages, the plan tree for plain F9, or the report for Ctrl+F9. The tree iterator
// walks every node, parents before children. For the screenshot, the report is scrolled to its
// last gather_table_stats line.
void TestSqlWindowTools::planAndAdvice() {
  QFETCH(QString, sql);
  QFETCH(int, modifiers);
  QFETCH(QString, page);
  QFETCH(QStringList, expected);
  QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  SqlEditor *ed = w_->currentTab()->editor;
  ed->setText(sql);
  ed->setCaret(0, 0);
  ed->setFocus();
  QTest::keyClick(ed, Qt::Key_F9, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(w_->currentResultPage(), page);
  QString shown;
  if (expected.value(0).contains("\\|")) {
    shown = messages_.join('\n');
  } else if (modifiers == Qt::NoModifier) {
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    auto *tree = w_->findChild<QTreeWidget *>("PlanTree");
    QVERIFY(tree);
    QCOMPARE(tree->columnCount(), 13);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      shown += (*it)->text(0) + '\n';
    QVERIFY(tree->currentItem());
    QVERIFY(tree->topLevelItem(0)->text(0).startsWith("SELECT STATEMENT"));
  } else {
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    shown = w_->findChild<QPlainTextEdit *>("TuningReport")->toPlainText();
  }
  for (const QString &e : expected)
    QVERIFY2(shown.contains(QRegularExpression(e, QRegularExpression::MultilineOption)), qPrintable(e + " in:\n" + shown));
  // Pictures for the documentation, when asked for.
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  const QString shot = QString(QTest::currentDataTag()) == "plan of a join" ? "plan-1.png"
                       : QString(QTest::currentDataTag()) == "advice on an unindexed filter" ? "plan-2.png" : QString();
  if (!dir.isEmpty() && !shot.isEmpty()) {
    if (auto *report = w_->findChild<QPlainTextEdit *>("TuningReport"); report && shot == "plan-2.png") {
      report->moveCursor(QTextCursor::End);
      report->find("gather_table_stats", QTextDocument::FindBackward);
      report->centerCursor();
    }
    QApplication::processEvents();
    QVERIFY(w_->grab().save(dir + "/" + shot));
  }
}

// text shows the box after the entry is picked, with "|" at the caret. In the "or" row the first
// "|" is the inserted pattern and the second is the caret.
void TestSqlWindowTools::patternPickers_data() {
  QTest::addColumn<bool>("replaceBox");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("text");      // box text after the entry, | marks the caret
  QTest::newRow("tab") << false << "탭 문자" << "ab\\t|cd";
  QTest::newRow("any character") << false << "모든 문자" << "ab.|cd";
  QTest::newRow("range: caret between the brackets") << false << "범위에 속하는 문자" << "ab[|]cd";
  QTest::newRow("not in range") << false << "범위에 속하지 않는 문자" << "ab[^|]cd";
  QTest::newRow("tagged expression") << false << "태그로 표시된 식" << "ab(|)cd";
  QTest::newRow("or") << false << "또는" << "ab||cd";
  QTest::newRow("found text") << true << "찾는 택스트" << "ab\\0|cd";
  QTest::newRow("tag 9") << true << "태그로 표시된 식 9" << "ab\\9|cd";
}

// The dialog is one shared instance, so the regular-expression box is unchecked again at the end.
// The pattern buttons are enabled only while that box is checked. With "abcd" and the caret at 2,
// each entry is inserted between "ab" and "cd".
void TestSqlWindowTools::patternPickers() {
  QFETCH(bool, replaceBox);
  QFETCH(QString, entry);
  QFETCH(QString, text);
  FindReplaceDialog *d = FindReplaceDialog::instance();
  QToolButton *button = replaceBox ? d->replacePatternButton() : d->findPatternButton();
  QComboBox *box = replaceBox ? d->replaceBox() : d->findBox();
  d->regularExpression()->setChecked(false);
  QVERIFY(!button->isEnabled());
  d->regularExpression()->setChecked(true);
  QVERIFY(button->isEnabled());
  box->setEditText("abcd");
  box->lineEdit()->setCursorPosition(2);
  QAction *picked = nullptr;
  for (QAction *a : button->menu()->actions())
    if (a->text() == entry)
      picked = a;
  QVERIFY2(picked, qPrintable(entry));
  picked->trigger();
  QString shown = box->currentText();
  shown.insert(box->lineEdit()->cursorPosition(), QLatin1Char('|'));
  QCOMPARE(shown, text);
  d->regularExpression()->setChecked(false);
}

// The window and dialogs are widgets, so a full application object is needed.
QTEST_MAIN(TestSqlWindowTools)
#include "test_sqlwindow_tools.moc"
