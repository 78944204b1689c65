// Picking the statement to run from the editor text: caret statement, selection,
// script splitting, PL/SQL unit, trailing semicolons and the log copy.
#include "workbench/core/StatementExtractor.h"

#include <QTest>

using namespace quarn;

// QtTest pairs each slot with its *_data slot: the data slot adds one named row per case, and the
// test slot runs once per row, reading the columns back with QFETCH. plsqlUnit and preconditions
// take no rows and run once.
class TestStatementExtractor : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void current_data();
  void current();
  void selection_data();
  void selection();
  void trailingSemicolons_data();
  void trailingSemicolons();
  void script_data();
  void script();
  void logCopy_data();
  void logCopy();
  void plsqlUnit();
  void preconditions();
};

using Status = ExtractedStatement::Status;
// Registers Status with the meta-type system. The rows still store int(Status), so every check
// compares through int(r.status).
Q_DECLARE_METATYPE(ExtractedStatement::Status)

void TestStatementExtractor::current_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("caret");
  QTest::addColumn<int>("status");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::addColumn<int>("newCaret");

  const QString two = "select * from emp;\n\nselect * from dept;\n";
  QTest::newRow("caret on statement") << two << 0 << int(Status::Ok) << 0 << 0 << 0;
  QTest::newRow("blank line between moves down") << two << 1 << int(Status::Ok) << 2 << 2 << 2;
  QTest::newRow("trailing blanks move up")
      << QString("select * from emp\n\n\n  \n") << 3 << int(Status::Ok) << 0 << 0 << 0;
  QTest::newRow("only second has semicolon, caret on first")
      << QString("select 1 from dual\nselect 2 from dual;\n") << 0 << int(Status::Ok) << 0 << 1 << 0;
  QTest::newRow("only second has semicolon, caret on second")
      << QString("select 1 from dual\nselect 2 from dual;\n") << 1 << int(Status::Ok) << 0 << 1 << 1;
  QTest::newRow("semicolon inside literal ends it")
      << QString("select 'a;b'\nfrom dual;\n") << 1 << int(Status::Ok) << 1 << 1 << 1;
  QTest::newRow("semicolon in comment ends it")
      << QString("select 1 -- x;\nfrom dual\n") << 0 << int(Status::Ok) << 0 << 0 << 0;
  QTest::newRow("multi-line statement in the middle")
      << QString("a;\nselect *\n  from emp\n where 1=1;\nb") << 2 << int(Status::Ok) << 1 << 3 << 2;
  // Length limit for the caret statement: 4 characters pass. 3 give TooShort, yet the line range
  // is still reported.
  QTest::newRow("four characters accepted") << QString("abcd") << 0 << int(Status::Ok) << 0 << 0 << 0;
  QTest::newRow("three characters refused") << QString("abc") << 0 << int(Status::TooShort) << 0 << 0 << 0;
  // With no statement at all the caret comes back as 0, not the 1 passed in. The range is not
  // checked.
  QTest::newRow("all blank") << QString("\n  \n\n") << 1 << int(Status::NoStatement) << -1 << -1 << 0;
  QTest::newRow("statement starts after blank line")
      << QString("x\n\nselect\n*\nfrom emp") << 4 << int(Status::Ok) << 2 << 4 << 4;
}

void TestStatementExtractor::current() {
  QFETCH(QString, text);
  QFETCH(int, caret);
  QFETCH(int, status);
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(int, newCaret);
  const QStringList lines = StatementExtractor::splitLines(text);
  const ExtractedStatement r = StatementExtractor::current(lines, caret);
  QCOMPARE(int(r.status), status);
  QCOMPARE(r.caretLine, newCaret);
  if (status == int(Status::NoStatement))
    return;
  QCOMPARE(r.firstLine, first);
  QCOMPARE(r.lastLine, last);
  QString expected;
  for (int i = first; i <= last; ++i)
    expected += lines[i] + " \r\n";
  QCOMPARE(r.text, expected);
}

void TestStatementExtractor::selection_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<bool>("ok");
  QTest::newRow("empty") << QString() << false;
  QTest::newRow("four chars") << QString("abcd") << false;
  QTest::newRow("five chars") << QString("abcde") << true;
  QTest::newRow("statement") << QString("select * from emp") << true;
}

void TestStatementExtractor::selection() {
  QFETCH(QString, selected);
  QFETCH(bool, ok);
  // The line numbers 3 and 4 pass straight through to firstLine and lastLine. Here 4 characters
  // are refused and 5 accepted, one more than for the caret statement.
  const ExtractedStatement r = StatementExtractor::selection(selected, 3, 4);
  QCOMPARE(r.ok(), ok);
  if (ok) {
    QCOMPARE(r.text, selected + "\r\n");
    QCOMPARE(r.firstLine, 3);
    QCOMPARE(r.lastLine, 4);
  } else {
    QCOMPARE(r.message(), QString("실행 할 SQL문을 선택하세요."));
  }
}

void TestStatementExtractor::trailingSemicolons_data() {
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  // Judging by these rows, length is counted without the trailing blanks and line break. "select
  // 1;" (9) stays as it is, while "select 12;" (10) loses its semicolon. The space and CRLF after
  // it are kept.
  QTest::newRow("current, 9 chars keeps") << QString("select 1; \r\n") << QString("select 1; \r\n");
  QTest::newRow("current, 10 chars loses") << QString("select 12; \r\n") << QString("select 12 \r\n");
  // Semicolons are dropped from the end while blanks between them survive. So ";;  ;" leaves the
  // two spaces.
  QTest::newRow("several semicolons") << QString("select * from emp;;  ;\r\n")
                                      << QString("select * from emp  \r\n");
  // The scan from the end stops at the first other character. Semicolons inside the text,
  // including the one in "begin null;", stay.
  QTest::newRow("stops at other char") << QString("select 'a;' x from dual") << QString("select 'a;' x from dual");
  QTest::newRow("short text untouched") << QString("abc;") << QString("abc;");
  QTest::newRow("nine chars exactly") << QString("select 1;") << QString("select 1;");
  QTest::newRow("ten chars") << QString("select 12;") << QString("select 12");
  QTest::newRow("PL/SQL end keeps inner") << QString("begin null; end;\r\n") << QString("begin null; end\r\n");
}

void TestStatementExtractor::trailingSemicolons() {
  QFETCH(QString, in);
  QFETCH(QString, out);
  QCOMPARE(StatementExtractor::removeTrailingSemicolons(in), out);
}

void TestStatementExtractor::script_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QStringList>("statements");
  // A statement ends at its semicolon, and the semicolon is kept. The line break after it is not
  // part of either statement.
  QTest::newRow("two statements")
      << QString("select 1 from dual;\nselect 2 from dual;\n")
      << QStringList{"select 1 from dual;", "select 2 from dual;"};
  // Lines inside a statement are joined with CRLF, and blank lines survive as empty lines.
  QTest::newRow("blank lines stay inside")
      << QString("select *\n\nfrom emp;\n")
      << QStringList{"select *\r\n\r\nfrom emp;"};
  // The last statement has no semicolon. It takes everything to the end, trailing empty lines
  // included.
  QTest::newRow("last statement without semicolon takes the rest")
      << QString("select 1 from dual;\nselect 2\nfrom dual\n\n")
      << QStringList{"select 1 from dual;", "select 2\r\nfrom dual\r\n\r\n"};
  QTest::newRow("whitespace after last semicolon ends quietly")
      << QString("create table t (a number);\n   \n")
      << QStringList{"create table t (a number);"};
  QTest::newRow("leading blanks removed")
      << QString("\n\n  select 1 from dual;\n")
      << QStringList{"select 1 from dual;"};
  QTest::newRow("statement on last line is run")
      << QString("select 1 from dual;\nselect 2 from dual")
      << QStringList{"select 1 from dual;", "select 2 from dual"};
  // In this row, "a;" as the first statement makes next() return false straight away. Nothing is
  // collected, not even the valid statement after it.
  QTest::newRow("lone semicolon ends the run")
      << QString("a;\nselect 1 from dual;\n") << QStringList{};
}

void TestStatementExtractor::script() {
  QFETCH(QString, source);
  QFETCH(QStringList, statements);
  ScriptSplitter sp(source);
  QStringList got;
  ScriptSplitter::Statement st;
  // The same Statement object is refilled by each call until next() returns false.
  while (sp.next(st))
    got << st.text;
  QCOMPARE(got, statements);
}

void TestStatementExtractor::logCopy_data() {
  QTest::addColumn<QString>("in");
  QTest::addColumn<bool>("keep");
  QTest::addColumn<QString>("out");
  // Without keep, each line break and the indentation after it become a single space. In both rows
  // the result ends in a lone CR. With keep, the text comes back unchanged.
  QTest::newRow("current text") << QString("select * \r\n  from emp \r\n") << false
                                << QString("select * from emp \r");
  QTest::newRow("kept line breaks") << QString("select *\r\nfrom emp") << true
                                    << QString("select *\r\nfrom emp");
  QTest::newRow("bare LF") << QString("a\nb") << false << QString("a b\r");
}

void TestStatementExtractor::logCopy() {
  QFETCH(QString, in);
  QFETCH(bool, keep);
  QFETCH(QString, out);
  QCOMPARE(StatementExtractor::logCopy(in, keep), out);
}

void TestStatementExtractor::plsqlUnit() {
  const QStringList lines = {"begin", "  null;", "end;"};
  ExtractedStatement r = StatementExtractor::plsqlUnit(lines, QString("null;"), 1, 1);
  QVERIFY(r.ok());
  QCOMPARE(r.text, QString("begin\r\n  null;\r\nend;"));
  QCOMPARE(r.firstLine, 0);
  QCOMPARE(r.lastLine, 2);
  // When the text passed in is itself a whole block, that text comes back with CRLF added, not the
  // lines around it.
  r = StatementExtractor::plsqlUnit(lines, QString("begin dbms_output.put_line(1); end;"), 0, 0);
  QCOMPARE(r.text, QString("begin dbms_output.put_line(1); end;\r\n"));
}

void TestStatementExtractor::preconditions() {
  // Arguments in order: connected, has a tab, text length, already running, and a fifth flag. The
  // first failing check is the one reported.
  QCOMPARE(StatementExtractor::checkRun(false, true, 100, false, true), RunRefusal::NotConnected);
  QCOMPARE(StatementExtractor::checkRun(true, false, 100, false, true), RunRefusal::NoTab);
  // Length 6 is refused and 7 passes.
  QCOMPARE(StatementExtractor::checkRun(true, true, 6, false, true), RunRefusal::TextTooShort);
  QCOMPARE(StatementExtractor::checkRun(true, true, 7, true, true), RunRefusal::AlreadyRunning);
  // With the fourth argument true, the fifth argument decides between AlreadyRunning and None.
  QCOMPARE(StatementExtractor::checkRun(true, true, 7, true, false), RunRefusal::None);
  QCOMPARE(StatementExtractor::refusalMessage(RunRefusal::AlreadyRunning), QString("  이미 실행하고 있습니다.  "));
  QCOMPARE(StatementExtractor::refusalCaption(RunRefusal::NotConnected), QString("SQL실행 에라"));
  // Ctrl+Enter runs the selection from length 10 up. Length 9 does not.
  QVERIFY(StatementExtractor::ctrlEnterRunsSelection(10));
  QVERIFY(!StatementExtractor::ctrlEnterRunsSelection(9));
  // Two lines without semicolons count as 1. Two semicolon lines plus a bare one count as 2.
  QCOMPARE(StatementExtractor::expectedStatementCount({"a", "b"}), 1);
  QCOMPARE(StatementExtractor::expectedStatementCount({"a;", "b;", "c"}), 2);
}

// No widgets are built here, so QTEST_GUILESS_MAIN is enough; it runs without a GUI application.
QTEST_GUILESS_MAIN(TestStatementExtractor)
#include "test_statement_extractor.moc"
