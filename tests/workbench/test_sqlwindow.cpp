// The SQL window end to end: F5/F7 on editor text, rows in the grid, log
// lines and timing, errors moving the caret, cancel, binds and macros, edits
// applied (and refused on a conflict), backups and files. The first group runs
// on a scripted test driver; the second on the embedded sample database.
#include "../grid/FakeResultDriver.h"

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "workbench/ParameterDialog.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"
#include "workbench/ExecutingDialog.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace quarn;

namespace {
struct History : ISqlHistory {
  QStringList records;
  void record(const QString &connect, const QString &sql, const QDateTime &) override { records << connect + "|" + sql; }
};

QString logText(SqlWindow &w) { return w.currentTab()->log->text(); }
} // namespace

class TestSqlWindow : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void runCurrentShowsRowsAndLogs();
  void refusals();
  void dmlAndDdlResults();
  void errorMovesCaret();
  void cancelLongQuery();
  void bindsKeptAndMacrosExpanded();
  void parameterDialogCancelStopsRun();
  void scriptCountsErrors();
  void editApplyAndConflict();
  void backupIsUtf16();
  void filesAndRecentList();
  void executingWindowCancel();
  void executingWindowCancelsTheLatestRun();
  void cancelOneWindowLeavesTheOtherRunning();
  void fetchAllAndCount();
  void parameterDialogKeys();
  void pendingEditsAndSaveAsTable();
  void resultSortAndFilterWrapTheStatement();
  void localSortSaysOnlyFetchedRows_data();
  void localSortSaysOnlyFetchedRows();
  void withoutCachedUpdatesNothingIsWrittenUnasked();

  void embeddedQueryDescDmlDdl();
  void embeddedEditApplyConflict();
  void embeddedCancel();
  void embeddedFilterSortAndSave();
  void embeddedExampleRunsWithF5();
  void editorTakesTheFocusWhenActivated();

private:
  SqlWindow *makeWindow(Session *s);
  std::unique_ptr<Session> fake_;
  std::unique_ptr<Session> embedded_;
  QString embeddedPath_;
  QTemporaryDir tmp_;
  History history_;
  std::unique_ptr<SqlWindow> w_;
  QStringList messages_;
  std::function<QString(ParameterSet *)> params_;
};

void TestSqlWindow::initTestCase() {
  QVERIFY(tmp_.isValid());
  fake::registerDriver();
  fake_ = std::make_unique<Session>();
  fake_->setDriverName("fake");
  fake_->setUserName("SCOTT");
  fake_->setServer("fakedb");
  fake_->open();
  setSqlHistory(&history_);

#ifndef QUARN_TEST_WITHOUT_DRIVERS
  registerBuiltinDrivers();
#endif
  if (DriverRegistry::has("embedded")) {
    embeddedPath_ = tmp_.filePath("sample.db");
    embedded_ = std::make_unique<Session>();
    embedded_->setUserName("SCOTT");
    embedded_->setPassword("tiger");
    embedded_->setServer("embedded:" + embeddedPath_);
    try {
      embedded_->open();
    } catch (const DbException &e) {
      qWarning("embedded database not available: %s", e.what());
      embedded_.reset();
    }
  }
}

SqlWindow *TestSqlWindow::makeWindow(Session *s) {
  w_ = std::make_unique<SqlWindow>("S101", s);
  w_->setBackupDir(tmp_.filePath("SQLBACK"));
  w_->setMessageFn([this](const QString &c, const QString &t) { messages_ << c + "|" + t; });
  w_->setQuestionFn([](const QString &, const QString &) { return SqlWindow::Answer::Yes; });
  w_->setParameterFn([this](ParameterSet *set) { return params_ ? params_(set) : QString(); });
  w_->resize(900, 700);
  w_->setEditMode(false);
  w_->show();
  return w_.get();
}

void TestSqlWindow::init() {
  messages_.clear();
  history_.records.clear();
  params_ = nullptr;
  fake::takeLog();
  fake::paramLog().clear();
  fake::dmlAffected() = -1;
}

void TestSqlWindow::cleanup() { w_.reset(); }

void TestSqlWindow::runCurrentShowsRowsAndLogs() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(30)\n\nselect * from gen(5);\n");
  t->editor->setCaret(0, 3);
  w->runCurrent();
  QCOMPARE(t->grid->gridModel()->rowCount(), 30);
  QCOMPARE(fake::takeLog().value(0), QString("select * from gen(30) \r\n"));
  QVERIFY(t->editor->hasMark(0, SqlEditor::MarkFirst));
  QVERIFY(!t->editor->hasMark(2, SqlEditor::MarkFirst));
  QVERIFY(logText(*w).contains("select * from gen(30) \n"));
  QVERIFY(QRegularExpression("30 개의 행이 선택되었습니다\\. \\(\"\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\"\\)").match(logText(*w)).hasMatch());
  QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d$").match(w->timingText()).hasMatch());
  QCOMPARE(history_.records, QStringList{"SCOTT@fakedb|select * from gen(30) \r\n"});
  QCOMPARE(w->currentResultPage(), QString("실행 데이터 "));
  QCOMPARE(w->knownRowTotal(), qint64(30));
  // Caret on the blank line: the next statement runs.
  t->editor->setCaret(1, 0);
  w->runCurrent();
  QCOMPARE(t->grid->gridModel()->rowCount(), 5);
  QCOMPARE(fake::takeLog().value(0), QString("select * from gen(5) \r\n"));
  QCOMPARE(t->editor->caretLine(), 2);
}

void TestSqlWindow::refusals() {
  SqlWindow *w = makeWindow(fake_.get());
  w->currentTab()->editor->setText("abc");
  w->runCurrent();
  QCOMPARE(messages_, QStringList{"SQL입력|SQL문을 입력하세요."});
  messages_.clear();
  w->currentTab()->editor->setText("abc\n\n\n\n");
  w->currentTab()->editor->setCaret(0, 0);
  w->runCurrent();
  QCOMPARE(messages_, QStringList{"SQL입력|실행 할 SQL문을 선택하세요."});
  messages_.clear();
  w->runSelected();
  QCOMPARE(messages_, QStringList{"SQL입력|실행 할 SQL문을 선택하세요."});
  QVERIFY(fake::takeLog().isEmpty());
  QVERIFY(!w->closeTab(0)); // the last tab stays
}

void TestSqlWindow::dmlAndDdlResults() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  fake::dmlAffected() = 0;
  t->editor->setText("update emp set sal = 1 where 1 = 0;");
  w->runCurrent();
  QVERIFY(logText(*w).contains("0 개의 행을 처리하였습니다."));
  QCOMPARE(fake::takeLog().value(0), QString("update emp set sal = 1 where 1 = 0 \r\n"));
  t->editor->setText("create table t1 (a number)");
  w->runCurrent();
  QVERIFY(logText(*w).contains("명령을 처리하였습니다."));
  QCOMPARE(w->currentResultPage(), QString("실행 스크립트 "));
  fake::takeLog();
  // An anonymous block is only prepared.
  t->editor->setText("begin null; end;");
  w->runCurrent();
  QVERIFY(fake::takeLog().isEmpty());
}

void TestSqlWindow::errorMovesCaret() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select 1 from gen(1);\nselect *\n  from nothere\n");
  t->editor->setCaret(2, 0);
  w->runCurrent();
  // "select * \r\n  from nothere \r\n": offset 18 is line 2, column 8 of the
  // statement, which starts on editor line 2.
  QCOMPARE(messages_, QStringList{"SQL Error|     ORA-00942: table or view does not exist     \r     (3 line, 8 column)"});
  int line = 0, col = 0;
  t->editor->getCursorPosition(&line, &col);
  QCOMPARE(line, 2);
  QCOMPARE(col, 7);
  QVERIFY(t->editor->hasMark(2, SqlEditor::MarkError));
  QVERIFY(logText(*w).contains("ORA-00942: table or view does not exist\n (3line,8column)"));
  QVERIFY(history_.records.isEmpty());
}

void TestSqlWindow::cancelLongQuery() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(3) sleep");
  QTimer::singleShot(300, [] { ExecutingDialog::instance()->cancelRun(); });
  QElapsedTimer clock;
  clock.start();
  w->runCurrent();
  QVERIFY(clock.elapsed() < 5000);
  QVERIFY(w->cancelRequested());
  QVERIFY(!t->query->isActive());
  QCOMPARE(t->grid->gridModel()->rowCount(), 0);
  QVERIFY(history_.records.isEmpty());
  QVERIFY(messages_.isEmpty());
  QVERIFY(!ExecutingDialog::instance()->isVisible());
  QVERIFY(!w->isRunning());
}

void TestSqlWindow::bindsKeptAndMacrosExpanded() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  QList<QStringList> seen;
  params_ = [&](ParameterSet *set) {
    QStringList names;
    for (const BindEntry &e : set->entries())
      names << e.listText() + "=" + e.valueText();
    seen << names;
    if (seen.size() == 1) {
      set->chooseType(0, "Integer");
      set->commitValue(0, "7", false, "Integer");
      set->commitValue(1, "KING", false, "String");
    }
    return QString();
  };
  t->editor->setText("select * from gen(3) where id = :ID and name = :NAME");
  w->runCurrent();
  QCOMPARE(fake::paramLog().last(), QString("ID=7;NAME=KING"));
  QVERIFY(logText(*w).contains("[Parameters]\n:ID = 7\n:NAME = 'KING'\n[Macros]\n"));
  // Same text again: the dialog shows the values typed before.
  w->runCurrent();
  QCOMPARE(seen[1], (QStringList{":ID (Integer)=7", ":NAME (String)=KING"}));
  // Renamed parameters keep their values by position.
  t->editor->setText("select * from gen(3) where id = :ID2 and name = :N");
  w->runCurrent();
  QCOMPARE(seen[2], (QStringList{":ID2 (Integer)=7", ":N (String)=KING"}));
  QCOMPARE(fake::paramLog().last(), QString("ID2=7;N=KING"));

  params_ = [](ParameterSet *set) {
    set->commitValue(0, "gen(4)", false, "Substitution");
    return QString();
  };
  fake::takeLog();
  t->editor->setText("select * from &TAB");
  w->runCurrent();
  QCOMPARE(fake::takeLog().value(0), QString("select * from gen(4) \r\n"));
  QCOMPARE(t->grid->gridModel()->rowCount(), 4);
}

void TestSqlWindow::parameterDialogCancelStopsRun() {
  SqlWindow *w = makeWindow(fake_.get());
  params_ = [](ParameterSet *) { return QString("Q"); };
  w->currentTab()->editor->setText("select * from gen(3) where id = :ID");
  w->runCurrent();
  QVERIFY(fake::takeLog().isEmpty());
  QVERIFY(history_.records.isEmpty());
}

void TestSqlWindow::scriptCountsErrors() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from nothere;\nselect * from gen(2);\nupdate x set a = 1;\n");
  w->runScripts();
  const QString log = logText(*w);
  QVERIFY(log.contains(">> 다중 스크립트 실행 시작 <<"));
  QVERIFY(log.contains("2 개의 행이 선택되었습니다.(결과 : 실행 데이터)"));
  QVERIFY(log.contains("ORA-00942: table or view does not exist"));
  QVERIFY(log.contains("1 개의 행을 처리하였습니다."));
  QVERIFY(log.contains("3개의 스크립트(정상:2, 에라:1)가 처리되였습니다."));
  QCOMPARE(fake::takeLog(), (QStringList{"select * from nothere", "select * from gen(2)", "update x set a = 1"}));
  QCOMPARE(t->grid->gridModel()->rowCount(), 2);
  QCOMPARE(history_.records.size(), 1);
}

void TestSqlWindow::editApplyAndConflict() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  w->setEditMode(true);
  t->editor->setText("select * from gen(5)");
  w->runCurrent();
  ResultGridModel *m = t->grid->gridModel();
  QVERIFY(m->isEditable());
  QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("ID(PK)"));
  QVERIFY(w->saveButton()->isEnabled());
  QVERIFY(m->setData(m->index(1, 2), "5000"));
  fake::takeLog();
  fake::paramLog().clear();
  QVERIFY2(w->applyChanges(true), qPrintable(messages_.join("\n")));
  QStringList log = fake::takeLog();
  // The save is undone alone on failure: it opens with a savepoint.
  QCOMPARE(log.value(0), QString("SAVEPOINT QUARN_SAVE"));
  QCOMPARE(log.value(1), QString("UPDATE \"SCOTT\".\"GEN(5)\" SET \"SAL\" = :QV1 WHERE \"ID\" = :QK1"));
  QCOMPARE(fake::paramLog().value(1), QString("QV1=5000;QK1=2"));
  QVERIFY(!m->hasPendingChanges());   // refreshed from the database

  // The row vanished meanwhile: nothing is applied and the edit stays.
  QVERIFY(m->setData(m->index(1, 2), "6000"));
  QVERIFY(m->setData(m->index(2, 2), "7000"));
  fake::dmlAffected() = 0;
  messages_.clear();
  QVERIFY(!w->applyChanges(true));
  QCOMPARE(messages_.size(), 1);
  QVERIFY(messages_[0].contains("롤백"));
  QVERIFY(m->hasPendingChanges());
  QCOMPARE(t->grid->currentIndex().row(), 1);

  // A select without the key stays read-only with the information box.
  messages_.clear();
  t->editor->setText("select name from gen(5)");
  w->runCurrent();
  QVERIFY(!m->isEditable());
  QCOMPARE(messages_.size(), 1);
  QVERIFY(messages_[0].contains("키 정보가 없어서 조회모드 입니다."));
}

void TestSqlWindow::backupIsUtf16() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(1) -- 한글");
  w->runCurrent();
  QFile f(w->backupPath(t));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  QVERIFY(b.startsWith("\xFF\xFE"));
  QCOMPARE(QStringDecoder(QStringConverter::Utf16LE).decode(b.mid(2)), QString("select * from gen(1) -- 한글"));
  QCOMPARE(QFileInfo(w->backupPath(t)).fileName(), QString("TABS1011.sql"));
  t->editor->setText("changed");
  QVERIFY(w->openLastBackup());
  QCOMPARE(t->editor->text(), QString("select * from gen(1) -- 한글"));
}

void TestSqlWindow::filesAndRecentList() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select 1 from dual;\n-- 주석\n");
  const QString path = tmp_.filePath("a.sql");
  QVERIFY(w->saveTabAs(t, path, "UTF-8"));
  QVERIFY(!t->modified);
  QCOMPARE(t->caption, QString("a.sql"));
  QVERIFY(w->openFile(path, SqlWindow::OpenMode::NewTab));
  QCOMPARE(w->tabCount(), 2);
  QCOMPARE(w->currentTab()->editor->text(), QString("select 1 from dual;\n-- 주석\n"));
  QCOMPARE(WorkbenchSettings::instance().recentFiles().value(0), QFileInfo(path).absoluteFilePath());
  QVERIFY(w->openFile(path, SqlWindow::OpenMode::Append));
  QVERIFY(w->currentTab()->editor->text().count("select 1 from dual;") == 2);
  QVERIFY(!w->openFile(tmp_.filePath("missing.sql"), SqlWindow::OpenMode::NewTab));
  QCOMPARE(messages_.last(), QString("SQL 파일 Error|\"%1\" 파일이 없습니다.  ").arg(tmp_.filePath("missing.sql")));
  QVERIFY(w->closeTab(1));
  QCOMPARE(w->tabCount(), 1);
}

void TestSqlWindow::executingWindowCancel() {
  auto cancel = std::make_shared<RunCancel>();
  bool called = false;
  ExecutingDialog *x = ExecutingDialog::instance();
  const int run = x->start([&] {
    called = true;
    cancel->request();
  });
  QVERIFY(x->isVisible());
  QCOMPARE(x->labelText(), QString("SQL 실행시간 : 0 초"));
  QTest::keyClick(x, Qt::Key_Escape);
  QVERIFY(called);
  QVERIFY(cancel->isRequested());
  QVERIFY(x->isVisible()); // Esc cancels the run; the run hides the window
  x->stop(run);
  QVERIFY(!x->isVisible());
}

void TestSqlWindow::executingWindowCancelsTheLatestRun() {
  ExecutingDialog *x = ExecutingDialog::instance();
  int firstCancels = 0, secondCancels = 0;
  const int first = x->start([&] { ++firstCancels; });
  const int second = x->start([&] { ++secondCancels; });
  x->cancelRun();
  QCOMPARE(secondCancels, 1);
  QCOMPARE(firstCancels, 0);
  x->stop(second);
  QVERIFY(x->isVisible());   // the first run still goes
  x->cancelRun();
  QCOMPARE(firstCancels, 1);
  x->stop(first);
  QVERIFY(!x->isVisible());
}

// Two SQL windows, each on its own session, run at the same time: the second
// window's statement starts while the first one's waits. Cancelling the
// first window's run stops that run only; the second gets its rows.
void TestSqlWindow::cancelOneWindowLeavesTheOtherRunning() {
  Session second;
  second.setDriverName("fake");
  second.setUserName("SCOTT");
  second.setServer("fakedb");
  second.open();
  SqlWindow *a = makeWindow(fake_.get());
  a->setUseExecutingWindow(false);
  SqlWindow b("S102", &second);
  b.setBackupDir(tmp_.filePath("SQLBACK"));
  b.setMessageFn([this](const QString &c, const QString &t) { messages_ << c + "|" + t; });
  b.setUseExecutingWindow(false);
  b.setEditMode(false);
  b.show();
  a->currentTab()->editor->setText("select * from gen(3) sleep");
  b.currentTab()->editor->setText("select * from gen(4) pause");

  bool bWasRunning = false, bStillRunning = false;
  QTimer::singleShot(100, &b, [&] { b.runCurrent(); });
  QTimer::singleShot(300, a, [&] {
    bWasRunning = b.isRunning();
    a->findChild<QToolButton *>("CancelRun")->click();
    bStillRunning = b.isRunning() && !b.cancelRequested();
  });
  a->runCurrent();
  QTRY_VERIFY(!b.isRunning());

  QVERIFY(bWasRunning);
  QVERIFY(bStillRunning);
  QVERIFY(a->cancelRequested());
  QVERIFY(!b.cancelRequested());
  QCOMPARE(a->currentTab()->grid->gridModel()->rowCount(), 0);
  QCOMPARE(b.currentTab()->grid->gridModel()->rowCount(), 4);
  QVERIFY(b.currentTab()->log->text().contains("4 개의 행이 선택되었습니다."));
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
}

void TestSqlWindow::fetchAllAndCount() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(3000)");
  w->runCurrent();
  QCOMPARE(t->query->rowCount(), 500);
  QVERIFY(logText(*w).contains("500 개의 행이 선택되었습니다."));
  w->countBox()->setChecked(true);
  QCOMPARE(w->countLabel()->text(), QString("42 건"));
  QVERIFY(fake::takeLog().contains("SELECT COUNT(*) FROM (\rselect * from gen(3000) \r\n\r)"));
  w->fetchAll();
  QTRY_VERIFY(!t->grid->isFetchingAll());
  QCOMPARE(t->query->rowCount(), 3000);
  QCOMPARE(t->grid->gridModel()->rowCount(), 3000);
}

void TestSqlWindow::pendingEditsAndSaveAsTable() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  w->setEditMode(true);
  t->editor->setText("select * from gen(5)");
  w->runCurrent();
  ResultGridModel *m = t->grid->gridModel();
  QVERIFY(m->setData(m->index(0, 1), "CHANGED"));
  fake::takeLog();
  w->setQuestionFn([](const QString &, const QString &) { return SqlWindow::Answer::No; });
  w->runCurrent();
  QVERIFY(fake::takeLog().isEmpty());          // the run did not start
  QVERIFY(m->hasPendingChanges());
  t->grid->setMessageSink([&](const QString &, const QString &text, bool) { messages_ << text; });
  messages_.clear();
  QTest::mouseClick(t->grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(t->grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
  QVERIFY(fake::takeLog().isEmpty());          // nor did a sort
  QCOMPARE(messages_.size(), 1);
  QVERIFY(m->hasPendingChanges());

  w->setTableNameFn([] { return QString("my copy"); });
  w->saveResultAsTable();
  QCOMPARE(fake::takeLog().value(0), QString("CREATE TABLE \"my copy\" AS (select * from gen(5) \r\n)"));
}

void TestSqlWindow::parameterDialogKeys() {
  ParameterSet set = ParameterSet::fromNames({"A", "B"}, {"M"});
  {
    ParameterDialog dlg(&set);
    QCOMPARE(dlg.result(), QString("Q"));             // until OK is pressed
    QCOMPARE(dlg.list()->count(), 3);
    QCOMPARE(dlg.list()->item(2)->text(), QString("&M (Substitution)"));
    dlg.typeBox()->setCurrentText("Integer");
    Q_EMIT dlg.typeBox()->textActivated("Integer");
    QCOMPARE(dlg.list()->item(0)->text(), QString(":A (Integer)"));
    dlg.valueEdit()->setText("12");
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Down);    // commits and moves on
    QCOMPARE(dlg.list()->currentRow(), 1);
    QCOMPARE(set[0].value.toInt(), qint64(12));
    dlg.valueEdit()->setText("x");
    dlg.nullBox()->setChecked(true);
    QVERIFY(set[1].value.isNull());
    QVERIFY(dlg.valueEdit()->text().isEmpty());
    QTest::keyClick(dlg.valueEdit(), Qt::Key_Down);
    dlg.valueEdit()->setText("EMP");
    dlg.confirm();
    QCOMPARE(dlg.result(), QString());
    QCOMPARE(set.macroValues(), QStringList{"EMP"});
  }
  {
    ParameterDialog dlg(&set);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), QString("Q"));
  }
}

// ---------------------------------------------------------------- embedded database

void TestSqlWindow::embeddedQueryDescDmlDdl() {
  if (!embedded_)
    QSKIP("the embedded database is not built in");
  SqlWindow *w = makeWindow(embedded_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from emp");
  w->runCurrent();
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  QCOMPARE(t->grid->gridModel()->rowCount(), 14);
  QVERIFY(logText(*w).contains("14 개의 행이 선택되었습니다."));

  t->editor->setText("desc emp");
  w->runCurrent();
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  QCOMPARE(t->grid->gridModel()->rowCount(), 8);
  QCOMPARE(t->grid->gridModel()->data(t->grid->gridModel()->index(0, 1)).toString(), QString("EMPNO"));
  t->editor->setText("desc scott.dept");
  w->runCurrent();
  QCOMPARE(t->grid->gridModel()->rowCount(), 3);

  t->editor->setText("create table sw_t (a number, b varchar2(10))");
  w->runCurrent();
  QVERIFY(logText(*w).contains("명령을 처리하였습니다."));
  t->editor->setText("insert into sw_t values (1, 'x')");
  w->runCurrent();
  QVERIFY(logText(*w).contains("1 개의 행을 처리하였습니다."));
  t->editor->setText("update sw_t set b = 'y' where a = 99");
  w->runCurrent();
  QVERIFY(logText(*w).contains("0 개의 행을 처리하였습니다."));
  t->editor->setText("select * from sw_t where a = :A");
  params_ = [](ParameterSet *s) {
    s->chooseType(0, "Integer");
    s->commitValue(0, "1", false, "Integer");
    return QString();
  };
  w->runCurrent();
  QCOMPARE(t->grid->gridModel()->rowCount(), 1);
  messages_.clear();
  t->editor->setText("select * from\n nothere_tab");
  w->runCurrent();
  QCOMPARE(messages_.size(), 1);
  QVERIFY(messages_[0].startsWith("SQL Error|     ORA-00942"));
  QVERIFY(t->editor->hasMark(1, SqlEditor::MarkError) || t->editor->hasMark(0, SqlEditor::MarkError));
}

void TestSqlWindow::embeddedEditApplyConflict() {
  if (!embedded_)
    QSKIP("the embedded database is not built in");
  SqlWindow *w = makeWindow(embedded_.get());
  EditorTab *t = w->currentTab();
  w->setEditMode(true);
  t->editor->setText("select * from emp order by empno");
  w->runCurrent();
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  ResultGridModel *m = t->grid->gridModel();
  QVERIFY(m->isEditable());
  const int sal = m->columnCount() > 5 ? 5 : 0;
  QCOMPARE(m->column(sal).name, QString("SAL"));
  QVERIFY(m->setData(m->index(0, sal), "999"));
  QVERIFY(w->applyChanges(true));
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  Query check(embedded_.get());
  check.setSQL("select sal from emp where empno = 7369");
  check.open();
  QCOMPARE(check.textAt(0, 0), QString("999"));
  check.close();
  // Without auto-commit the apply leaves the transaction to the user.
  QVERIFY(embedded_->inTransaction());
  embedded_->commit();

  // Another session deletes a row; applying an edit of it rolls everything back.
  Session other;
  other.setUserName("SCOTT");
  other.setPassword("tiger");
  other.setServer("embedded:" + embeddedPath_);
  other.open();
  QVERIFY(m->setData(m->index(1, sal), "1111"));   // 7499
  QVERIFY(m->setData(m->index(2, sal), "2222"));   // 7521
  other.run([](DriverConnection &c) {
    QList<Param> none;
    c.execute("delete from emp where empno = 7521", none);
    c.commit();
  });
  QVERIFY(!w->applyChanges(true));
  QVERIFY(messages_.join("").contains("롤백"));
  check.setSQL("select sal from emp where empno = 7499");
  check.open();
  QCOMPARE(check.textAt(0, 0), QString("1600"));
}

void TestSqlWindow::embeddedCancel() {
  if (!embedded_)
    QSKIP("the embedded database is not built in");
  SqlWindow *w = makeWindow(embedded_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select count(*) from emp a, emp b, emp c, emp d, emp e, emp f, emp g");
  QTimer::singleShot(300, [] { ExecutingDialog::instance()->cancelRun(); });
  QElapsedTimer clock;
  clock.start();
  w->runCurrent();
  QVERIFY(clock.elapsed() < 10000);
  QVERIFY(history_.records.isEmpty());
  QCOMPARE(t->grid->gridModel()->rowCount(), 0);
  // The session is still usable.
  t->editor->setText("select * from dept");
  w->runCurrent();
  QCOMPARE(t->grid->gridModel()->rowCount(), 4);
}

// The example a start straight onto the sample shows: a comment and a query,
// the caret on the query, nothing to save, and F5 runs it.
void TestSqlWindow::embeddedExampleRunsWithF5() {
  if (!embedded_)
    QSKIP("the embedded database is not built in");
  SqlWindow *w = makeWindow(embedded_.get());
  QVERIFY(QTest::qWaitForWindowActive(w));
  EditorTab *t = w->currentTab();
  w->showExample();
  QCOMPARE(t->editor->text(), SqlWindow::exampleText());
  QVERIFY(t->editor->text(0).startsWith("-- F5"));
  QCOMPARE(t->editor->text(1).trimmed(), QString("SELECT * FROM EMP"));
  QCOMPARE(t->editor->caretLine(), 1);
  QVERIFY(!t->modified);
  w->activated();
  QTRY_COMPARE(QApplication::focusWidget(), t->editor);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  Query count(embedded_.get());   // an earlier test deletes one employee
  count.setSQL("select count(*) from emp");
  count.open();
  QVERIFY(count.textAt(0, 0).toInt() >= 13);
  QCOMPARE(t->grid->gridModel()->rowCount(), count.textAt(0, 0).toInt());
  // Text already in the editor is never replaced.
  t->editor->setText("select 1 from dual");
  w->showExample();
  QCOMPARE(t->editor->text(), QString("select 1 from dual"));
}

// Whatever had the focus in the window before, activating it gives the
// keyboard to the current editor; typed keys land in the editor, not on a
// tool bar button.
void TestSqlWindow::editorTakesTheFocusWhenActivated() {
  SqlWindow *w = makeWindow(fake_.get());
  QVERIFY(QTest::qWaitForWindowActive(w));
  EditorTab *t = w->currentTab();
  t->grid->setFocus();
  QCOMPARE(QApplication::focusWidget(), t->grid);
  w->activated();
  QTRY_COMPARE(QApplication::focusWidget(), t->editor);
  QTest::keyClicks(QApplication::focusWidget(), "select 1 from dual");
  QCOMPARE(t->editor->text(), QString("select 1 from dual"));
  for (QToolButton *b : w->findChild<QToolBar *>("RunToolBar")->findChildren<QToolButton *>())
    QVERIFY2(b->focusPolicy() == Qt::NoFocus, qPrintable(b->text()));
  // Activated by a click into the grid: the grid keeps the focus.
  QTest::mousePress(t->grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QCOMPARE(QApplication::focusWidget(), t->grid);
  w->activated();
  QTest::qWait(20);
  QCOMPARE(QApplication::focusWidget(), t->grid);
  QTest::mouseRelease(t->grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
}

// A title click or a filter re-runs the tab's statement wrapped as an inline
// view: its trailing comment stays harmless and nothing is spliced into it.
void TestSqlWindow::resultSortAndFilterWrapTheStatement() {
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(5) -- five");
  w->runCurrent();
  fake::takeLog();
  QVERIFY(w->sortResultByTitle(2, true));
  QString sent = fake::takeLog().value(0);
  QVERIFY2(sent.startsWith("SELECT * FROM (\nselect * from gen(5) -- five\n) QRUN ORDER BY 3 DESC"), qPrintable(sent));
  QCOMPARE(t->grid->gridModel()->sortMark(2), ResultGridModel::SortMark::Descending);
  QVERIFY(logText(*w).contains("ORDER BY \"SAL\" DESC 하였습니다."));
  QVERIFY(logText(*w).contains("5 개의 행이 선택되었습니다."));
  fake::paramLog().clear();
  QVERIFY(w->filterResult(1, "O'Brien"));
  sent = fake::takeLog().value(0);
  QVERIFY2(sent.contains(") QRUN WHERE \"NAME\" = :QFILTER ORDER BY 3 DESC"), qPrintable(sent));   // the order stays
  QCOMPARE(fake::paramLog().value(0), QString("QFILTER=O'Brien"));
  QCOMPARE(t->grid->gridModel()->filterMarkColumn(), 1);
  QVERIFY(logText(*w).contains("WHERE \"NAME\" = 'O''Brien' 하였습니다."));
  // A new run of the statement shows it as it is.
  w->runCurrent();
  QCOMPARE(t->query->sql(), t->lastStatement);
  QCOMPARE(t->grid->gridModel()->filterMarkColumn(), -1);
  QCOMPARE(t->grid->gridModel()->sortMark(2), ResultGridModel::SortMark::None);
}

// A statement with its own ORDER BY is sorted in the grid; while rows are
// still missing the user chooses: fetch them all first, or sort those held.
void TestSqlWindow::localSortSaysOnlyFetchedRows_data() {
  QTest::addColumn<bool>("fetchFirst");
  QTest::addColumn<qint64>("firstId");
  QTest::newRow("sort the rows held") << false << qint64(500);
  QTest::newRow("fetch every row first") << true << qint64(3000);
}

void TestSqlWindow::localSortSaysOnlyFetchedRows() {
  QFETCH(bool, fetchFirst);
  QFETCH(qint64, firstId);
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  t->editor->setText("select * from gen(3000) order by id");
  w->runCurrent();
  QCOMPARE(t->query->rowCount(), 500);
  QStringList asked;
  w->setQuestionFn([&](const QString &, const QString &text) {
    asked << text;
    return fetchFirst ? SqlWindow::Answer::Yes : SqlWindow::Answer::No;
  });
  fake::takeLog();
  QVERIFY(w->sortResultByTitle(0, true));
  QCOMPARE(asked.size(), 1);
  QVERIFY(asked[0].contains("가져온 500개의 행만 정렬됩니다"));
  QTRY_COMPARE(t->grid->gridModel()->value(0, 0).toInt(), firstId);
  QCOMPARE(t->grid->gridModel()->fetchedCount(), int(firstId));
  QVERIFY(!fake::takeLog().join("").contains("QRUN"));   // no statement of its own
  // Every row here: the next sort asks nothing.
  if (fetchFirst) {
    w->sortResultRows({SortKey{"ID", false, true, SortKey::Nulls::Last}});
    QCOMPARE(asked.size(), 1);
    QCOMPARE(t->grid->gridModel()->value(0, 0).toInt(), qint64(1));
  }
}

void TestSqlWindow::withoutCachedUpdatesNothingIsWrittenUnasked() {
  WorkbenchSettings::instance().cacheUpdateMode = false;
  struct Restore {
    ~Restore() { WorkbenchSettings::instance().cacheUpdateMode = true; }
  } restore;
  SqlWindow *w = makeWindow(fake_.get());
  EditorTab *t = w->currentTab();
  w->setEditMode(true);
  t->editor->setText("select * from gen(5)");
  w->runCurrent();
  ResultGridModel *m = t->grid->gridModel();
  QStringList asked;
  w->setQuestionFn([&](const QString &, const QString &text) {
    asked << text;
    return SqlWindow::Answer::No;
  });
  t->grid->setCurrentIndex(m->index(1, 2));
  fake::takeLog();
  QVERIFY(m->setData(m->index(1, 2), "5000"));
  QVERIFY(m->setData(m->index(1, 1), "X"));
  QVERIFY(fake::takeLog().isEmpty());                 // nothing while the user is in the row
  t->grid->setCurrentIndex(m->index(2, 2));
  QTRY_COMPARE(asked.size(), 1);
  QCOMPARE(asked[0], QString("수정한 1개의 레코드를 데이터베이스로 저장하겠습니까 ?"));
  QVERIFY(fake::takeLog().isEmpty());                 // "no": kept for the save button
  QVERIFY(m->hasPendingChanges());
  QVERIFY(w->saveButton()->isEnabled());
  QVERIFY(w->applyChanges(false));
  QCOMPARE(fake::takeLog().value(1), QString("UPDATE \"SCOTT\".\"GEN(5)\" SET \"NAME\" = :QV1, \"SAL\" = :QV2 WHERE \"ID\" = :QK1"));
}

void TestSqlWindow::embeddedFilterSortAndSave() {
  if (!embedded_)
    QSKIP("the embedded database is not built in");
  SqlWindow *w = makeWindow(embedded_.get());
  EditorTab *t = w->currentTab();
  w->setEditMode(true);
  t->editor->setText("select empno, ename, sal, rowid from emp where deptno = 30 or deptno = 10");
  w->runCurrent();
  ResultGridModel *m = t->grid->gridModel();
  QVERIFY(m->rowCount() > 5);
  QVERIFY(m->isEditable());
  QVERIFY(m->setData(m->index(0, 1), "O'BRIEN"));
  QVERIFY(w->applyChanges(false));
  QVERIFY(w->filterResult(1, "O'BRIEN"));
  QCOMPARE(m->rowCount(), 1);
  QVERIFY(w->filterResult(1, "%A%"));
  QVERIFY(w->sortResultByTitle(2, true));           // by SAL, keeping the filter
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  QVERIFY(m->rowCount() > 1);
  for (int r = 1; r < m->rowCount(); ++r)
    QVERIFY(m->value(r - 1, 2).toDouble() >= m->value(r, 2).toDouble());
  if (const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QApplication::processEvents();
    QVERIFY(w->grab().save(dir + "/sqlwindow-5-filter-and-sort.png"));
  }
  // The wrapped result is still edited by ROWID.
  QVERIFY(m->isEditable());
  QVERIFY(m->setData(m->index(0, 2), "4321"));
  QVERIFY2(w->applyChanges(false), qPrintable(messages_.join("\n")));
  Query check(embedded_.get());
  check.setSQL("select count(*) from emp where sal = 4321 and ename like '%A%'");
  check.open();
  QCOMPARE(check.textAt(0, 0), QString("1"));
  check.close();
  embedded_->rollback();   // the sample stays as it was for the tests after this one
}

QTEST_MAIN(TestSqlWindow)
#include "test_sqlwindow.moc"
