// The SQL window's builder and conversion pages, the SQL help window and the
// special-character and contents dialogs, on the offscreen platform with the
// embedded sample database. With QUARN_SCREENSHOT_DIR set the test also
// saves pictures of the windows there.
#include "db/Driver.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "workbench/CodeConversionPage.h"
#include "workbench/HelpContentsDialog.h"
#include "workbench/SpecialCharDialog.h"
#include "workbench/SqlBuilderPage.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlHelpWindow.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/SqlHelpStore.h"
#include "workbench/core/SqlStores.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace quarn;

// initTestCase opens one session to the embedded sample database for the whole test case. Each
// test then builds its own SqlWindow on that session through window(). Every file the tests touch
// lives under tmp_.
class TestToolsWindows : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void codeConversionPage_data();
  void codeConversionPage();
  void builderListsTablesAndColumns();
  void builderPutsText_data();
  void builderPutsText();
  void helpWindowShowsTopics();
  void helpWindowWithoutStore();
  void specialCharacters();
  void contentsDialogWithoutFile();

private:
  void shot(QWidget *w, const QString &name);
  std::unique_ptr<SqlWindow> window();
  // QTemporaryDir removes its folder when destroyed, so the stores, sample.db, backups and the
  // help file written here all go with it.
  QTemporaryDir tmp_;
  // Each window only gets the raw pointer from session_.get(). The windows are locals of single
  // tests, so the session outlives all of them.
  std::unique_ptr<Session> session_;
};

void TestToolsWindows::initTestCase() {
  // SqlStores is pointed at the temporary folder before any window exists.
  SqlStores::setFolder(tmp_.filePath("data"));
  registerBuiltinDrivers();
  // A QSKIP in initTestCase skips every test in the class.
  if (!DriverRegistry::has("embedded"))
    QSKIP("embedded database not built");
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  // The server string is "embedded:" followed by a file path inside the temporary folder.
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  session_->open();
}

void TestToolsWindows::shot(QWidget *w, const QString &name) {
  // Without QUARN_SCREENSHOT_DIR nothing is saved.
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return;
  // Pending events are processed before grab() so the picture shows the window's current state.
  QApplication::processEvents();
  w->grab().save(dir + "/" + name);
}

std::unique_ptr<SqlWindow> TestToolsWindows::window() {
  // The window is built on the shared session. Its executing window is turned off and its messages
  // go to a lambda that drops them.
  auto w = std::make_unique<SqlWindow>("S101", session_.get());
  w->setUseExecutingWindow(false);
  w->setBackupDir(tmp_.filePath("SQLBACK"));
  w->setMessageFn([](const QString &, const QString &) {});
  w->resize(1300, 820);
  w->show();
  return w;
}

void TestToolsWindows::codeConversionPage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("sql");
  // Each row's SQL has quotes of the kind the language writes differently: backslash and double
  // quotes with a comment for JavaScript, double quotes for VB, a doubled single quote for Delphi.
  QTest::newRow("js") << "JavaScript/C++" << "SELECT 'a\\b' \"X\"\n  FROM DUAL -- 'c'";
  QTest::newRow("vb") << "VB/VBScript" << "SELECT \"Q\" FROM DUAL";
  QTest::newRow("delphi") << "Delphi" << "SELECT 'it''s' FROM DUAL";
}

void TestToolsWindows::codeConversionPage() {
  QFETCH(QString, language);
  QFETCH(QString, sql);
  auto w = window();
  CodeConversionPage *page = w->codeConversionPage();
  QVERIFY(page);
  page->languageBox()->setCurrentText(language);
  w->currentTab()->editor->setText(sql);
  // toProgram fills the program editor and puts the same code on the clipboard. After the editor
  // is cleared, toSql must rebuild the SQL exactly, closing the round trip.
  page->toProgram();
  const QString code = page->programEditor()->toPlainText();
  QVERIFY(!code.isEmpty());
  QCOMPARE(QApplication::clipboard()->text(), code);
  w->currentTab()->editor->setText(QString());
  page->toSql();
  QCOMPARE(w->currentTab()->editor->text(), sql);
  // Only the JavaScript row makes the picture. It uses a plain query and shows the page titled
  // "SQL 변환 ", trailing space included.
  if (language == "JavaScript/C++") {
    w->currentTab()->editor->setText("SELECT DNAME, LOC\n  FROM DEPT\n WHERE DEPTNO = 10 -- 'x'");
    page->toProgram();
    QTabWidget *pages = w->findChild<QTabWidget *>("ResultPages");
    pages->setCurrentWidget(w->resultPage("SQL 변환 "));
    shot(w.get(), "codeconv-1.png");
  }
}

void TestToolsWindows::builderListsTablesAndColumns() {
  auto w = window();
  SqlBuilderPage *b = w->sqlBuilderPage();
  QVERIFY(b);
  // The owner is typed as edit text. refreshTables reads the tables and leaves lastError empty on
  // success.
  b->ownerBox()->setEditText("SCOTT");
  b->refreshTables();
  QVERIFY2(b->lastError().isEmpty(), qPrintable(b->lastError()));
  QVERIFY(b->tableList()->rowCount() >= 4);
  // "EM" finds EMP by its leading letters.
  QVERIFY(b->locateTable("EM"));
  QCOMPARE(b->currentTable(), QString("EMP"));
  QVERIFY(b->columnList()->rowCount() >= 8);
  // In the column list, column 1 holds the name and column 4 marks the primary key with "PK".
  QCOMPARE(b->columnList()->item(0, 1)->text(), QString("EMPNO"));
  QCOMPARE(b->columnList()->item(0, 4)->text(), QString("PK"));
  b->detailTabs()->setCurrentIndex(1);
  QVERIFY2(b->lastError().isEmpty(), qPrintable(b->lastError()));
  // A double click in the preview names its column (after the ROWID).
  w->currentTab()->editor->setText("SELECT");
  w->currentTab()->editor->setCursorPosition(0, 6);
  b->insertPreviewColumn(2);
  // The name is added after a space to the text at the cursor.
  QCOMPARE(w->currentTab()->editor->text(), QString("SELECT ENAME"));
  b->detailTabs()->setCurrentIndex(0);
  // Synonyms of an owner without any give an empty list, no error.
  b->showSynonyms(true);
  QVERIFY2(b->lastError().isEmpty(), qPrintable(b->lastError()));
  b->showSynonyms(false);
  QVERIFY(b->locateTable("EMP"));

  // The picture: EMP and DEPT joined through the page.
  b->aliasBox()->setCurrentText("E");
  SqlEditor *ed = w->currentTab()->editor;
  ed->setText("SELECT");
  ed->setCursorPosition(0, 6);
  // With alias E, rows 1 and 5 give ENAME and SAL. Each insert adds " ," before the alias and
  // name, which is where the ",E.ENAME ,E.SAL" shape comes from.
  b->insertColumn(1);
  b->insertColumn(5);
  ed->setCursorPosition(0, ed->lineLength(0));
  ed->insert("\n  FROM");
  ed->setCursorPosition(1, ed->lineLength(1));
  b->insertTable();
  QVERIFY(b->locateTable("DEPT"));
  b->aliasBox()->setCurrentText("D");
  ed->insertAt(",", 1, ed->lineLength(1));
  ed->setCursorPosition(1, ed->lineLength(1));
  b->insertTable();
  ed->append("\n WHERE E.DEPTNO = D.DEPTNO");
  QCOMPARE(ed->text(), QString("SELECT ,E.ENAME ,E.SAL\n  FROM SCOTT.EMP E, SCOTT.DEPT D\n WHERE E.DEPTNO = D.DEPTNO"));
  // The text is replaced with a tidy query just for the picture.
  ed->setText("SELECT E.ENAME, E.SAL, D.DNAME\n  FROM SCOTT.EMP E, SCOTT.DEPT D\n WHERE E.DEPTNO = D.DEPTNO");
  QTabWidget *pages = w->findChild<QTabWidget *>("ResultPages");
  pages->setCurrentWidget(w->resultPage("SQL 생성 "));
  shot(w.get(), "builder-1.png");
}

void TestToolsWindows::builderPutsText_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::newRow("table") << "table" << "" << " SCOTT.EMP E";
  // Put::All writes a whole statement with the table name quoted. Appending to existing text puts
  // a blank line before it.
  QTest::newRow("select all") << "all" << "" << "SELECT E.* FROM SCOTT.\"EMP\" E;";
  QTest::newRow("select all after text") << "all" << "SELECT 1 FROM DUAL;"
                                         << "SELECT 1 FROM DUAL;\n\nSELECT E.* FROM SCOTT.\"EMP\" E;";
  QTest::newRow("rowid with alias") << "rowid" << "" << "SELECT E.ROWID, E.* FROM SCOTT.\"EMP\" E;";
  // DISTINCT lands after SELECT even though the cursor is at the end of the line. WHERE lands at
  // the end. On an empty editor nothing is inserted.
  QTest::newRow("distinct") << "distinct" << "SELECT ENAME FROM EMP" << "SELECT DISTINCT ENAME FROM EMP";
  QTest::newRow("fragment selects placeholder") << "where" << "SELECT * FROM EMP" << "SELECT * FROM EMP WHERE [조건]";
  QTest::newRow("fragment on empty editor") << "where" << "" << "";
}

void TestToolsWindows::builderPutsText() {
  QFETCH(QString, action);
  QFETCH(QString, before);
  QFETCH(QString, after);
  auto w = window();
  SqlBuilderPage *b = w->sqlBuilderPage();
  b->ownerBox()->setEditText("SCOTT");
  b->refreshTables();
  QVERIFY(b->locateTable("EMP"));
  b->aliasBox()->setCurrentText("E");
  SqlEditor *ed = w->currentTab()->editor;
  ed->setText(before);
  ed->setCursorPosition(0, ed->lineLength(0));
  if (action == "table")
    b->insertTable();
  else if (action == "all")
    b->putStatement(SqlBuilderPage::Form::All, SqlBuilderPage::Put::Append);
  else if (action == "rowid")
    b->putStatement(SqlBuilderPage::Form::RowId, SqlBuilderPage::Put::Append);
  else if (action == "distinct")
    b->insertFragment(0, " DISTINCT");
  else if (action == "where")
    b->insertFragment(0, " WHERE [조건]");
  QCOMPARE(ed->text(), after);
  // After a WHERE fragment goes in, the "[조건]" placeholder is left selected.
  if (action == "where" && !before.isEmpty())
    QCOMPARE(ed->selectedText(), QString("[조건]"));
}

void TestToolsWindows::helpWindowShowsTopics() {
  // QUARN_HELP_SOURCE is a macro naming the help source file. It is parsed and written to a store
  // in the temporary folder, and the window then opens that store.
  QFile f(QStringLiteral(QUARN_HELP_SOURCE));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString path = tmp_.filePath(SqlHelpStore::fileName());
  QVERIFY(SqlHelpStore::write(path, SqlHelpStore::parseSource(QString::fromUtf8(f.readAll()))));
  SqlHelpWindow w(path);
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  QStringList messages;
  w.setMessageFn([&](const QString &c, const QString &t) { messages << c + "|" + t; });
  w.resize(1100, 700);
  w.show();
  QVERIFY(w.store().isOpen());
  // Print starts enabled and save starts disabled.
  QVERIFY(w.button("출력")->isEnabled());
  QVERIFY(!w.button("저장")->isEnabled());
  QVERIFY(w.topicList()->rowCount() > 0);
  w.setCategory(3);
  // The search text is shown upper-cased, and the first topic beginning with it, DECODE, is shown.
  QVERIFY(w.findTopic("dec"));
  QCOMPARE(w.findBox()->text(), QString("DEC"));
  QCOMPARE(w.currentTopic(), QString("DECODE"));
  QVERIFY(w.viewer()->toPlainText().contains("DECODE(DEPTNO"));
  // A find text no topic begins with keeps the current topic.
  QVERIFY(!w.findTopic("ZZZ"));
  QCOMPARE(w.currentTopic(), QString("DECODE"));
  QVERIFY(!w.formatSelection(true));
  // Messages reach the message function as caption and text, which the test joins with "|".
  QCOMPARE(messages.value(0), QString("구역설정|구역 설정을 먼저 하세요"));
  w.findTopic("DECODE");
  shot(&w, "help-1.png");
}

void TestToolsWindows::helpWindowWithoutStore() {
  // The store file is looked for in a folder that does not exist. Topics stay empty, the print and
  // page-setup buttons are disabled, and the status label names the path.
  SqlHelpWindow w(tmp_.filePath("missing/" + SqlHelpStore::fileName()));
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  QStringList messages;
  w.setMessageFn([&](const QString &c, const QString &t) { messages << c + "|" + t; });
  w.show();
  QCOMPARE(w.topicList()->rowCount(), 0);
  QVERIFY(!w.button("출력")->isEnabled());
  QVERIFY(!w.button("쪽설정")->isEnabled());
  QVERIFY(w.statusLabel()->text().contains("missing"));
  // Opening reports nothing. Only refresh() raises a message, exactly one, naming the file.
  QVERIFY(messages.isEmpty());
  QVERIFY(!w.refresh());
  QCOMPARE(messages.size(), 1);
  QVERIFY(messages[0].contains(SqlHelpStore::fileName()));
  QVERIFY(!w.findTopic("SELECT"));
  QVERIFY(!w.save());
}

void TestToolsWindows::specialCharacters() {
  SpecialCharDialog d;
  d.show();
  // The page shown first is "전체문자". The other pages are looked up by tab text, so the spaces in "
  // 선 문자 " must match.
  QCOMPARE(d.pages()->tabText(d.pages()->currentIndex()), QString("전체문자"));
  int linePage = -1, asciiPage = -1;
  for (int i = 0; i < d.pages()->count(); ++i) {
    if (d.pages()->tabText(i) == " 선 문자 ")
      linePage = i;
    if (d.pages()->tabText(i) == "ASCII문자")
      asciiPage = i;
  }
  QVERIFY(linePage >= 0 && asciiPage >= 0);
  QCOMPARE(d.list(linePage)->item(0, 0)->text(), QString(QChar(0x2500)));
  QCOMPARE(d.list(asciiPage)->columnCount(), 25);
  // Nothing typed and nothing selected: the dialog stays open.
  QVERIFY(!d.confirm());
  QVERIFY(d.isVisible());
  d.pages()->setCurrentIndex(linePage);
  d.list(linePage)->setCurrentCell(0, 1);
  // Each choose() adds the current cell, cell (0, 1), to the text box. Two calls give "││".
  d.choose();
  d.choose();
  QCOMPARE(d.text(), QString("││"));
  d.textBox()->clear();
  d.confirmAfterLineBox()->setChecked(true);
  // With confirm-after-line checked, insertLine(2) accepts the dialog and leaves "┌" on the
  // clipboard.
  d.insertLine(2);
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(QApplication::clipboard()->text(), QString("┌"));
}

void TestToolsWindows::contentsDialogWithoutFile() {
  // A missing file leaves the text box empty and read-only.
  HelpContentsDialog d(tmp_.filePath("nothing.html"));
  d.show();
  QVERIFY(d.textBox()->toPlainText().isEmpty());
  QVERIFY(d.textBox()->isReadOnly());
}

// QTEST_MAIN is used here because these tests create widgets, which need a QApplication.
QTEST_MAIN(TestToolsWindows)
#include "test_tools_windows.moc"
