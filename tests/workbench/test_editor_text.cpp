// The editor's text commands over tables of cases, and how the PL/SQL
// command reads a text (call, stored unit, block or plain statement).
#include "workbench/core/CompletionContext.h"
#include "workbench/core/EditorText.h"
#include "workbench/core/PlSqlUnit.h"
#include "workbench/core/ResultPrintLayout.h"

#include <QTest>

using namespace quarn;
using EditorText::LineOp;

// Registers the enum types so the test tables can carry them as columns through QFETCH.
Q_DECLARE_METATYPE(LineOp)
Q_DECLARE_METATYPE(PlSqlUnit::Kind)
Q_DECLARE_METATYPE(CompletionRequest::Kind)

class TestEditorText : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void lineOps_data();
  void lineOps();
  void blockLines_data();
  void blockLines();
  void caseChange_data();
  void caseChange();
  void wordAtCaret_data();
  void wordAtCaret();
  void bracketSpans_data();
  void bracketSpans();
  void findStatus();
  void plsqlKind_data();
  void plsqlKind();
  void cursorBinds_data();
  void cursorBinds();
  void errorLineInEditor();
  void printLayout_data();
  void printLayout();
  void wideReportDropsTheMargin();
  void completionRequest_data();
  void completionRequest();
};

// Comment puts "-- " before the line, even an empty one. Uncomment removes only a "--" that opens
// the line after leading blanks or tabs, plus one blank right after it, and keeps the indent; a
// "--" later in the line, or dashes split by a blank, leave the line unchanged.
void TestEditorText::lineOps_data() {
  QTest::addColumn<LineOp>("op");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("result");
  QTest::newRow("comment") << LineOp::Comment << "select 1" << "-- select 1";
  QTest::newRow("comment empty") << LineOp::Comment << "" << "-- ";
  QTest::newRow("uncomment with blank") << LineOp::Uncomment << "-- select 1" << "select 1";
  QTest::newRow("uncomment no blank") << LineOp::Uncomment << "--note" << "note";
  QTest::newRow("uncomment after indent") << LineOp::Uncomment << "    -- x" << "    x";
  QTest::newRow("uncomment after tab") << LineOp::Uncomment << "\t--x" << "\tx";
  QTest::newRow("trailing comment stays") << LineOp::Uncomment << "x := 1; -- note" << "x := 1; -- note";
  QTest::newRow("spaced dashes stay") << LineOp::Uncomment << "- - x" << "- - x";
  // Only the first marker goes, so a line commented twice needs two Uncomment steps.
  QTest::newRow("only first marker") << LineOp::Uncomment << "-- -- x" << "-- x";
  QTest::newRow("comment then uncomment") << LineOp::Uncomment << "-- a -- b" << "a -- b";
  // Indenting moves one blank each way; IndentLeft removes only a leading blank, never a tab, and
  // leaves a line without one unchanged.
  QTest::newRow("right") << LineOp::IndentRight << "a" << " a";
  QTest::newRow("left two blanks") << LineOp::IndentLeft << "  a" << " a";
  QTest::newRow("left no blank") << LineOp::IndentLeft << "b" << "b";
  QTest::newRow("left empty") << LineOp::IndentLeft << "" << "";
  QTest::newRow("left tab stays") << LineOp::IndentLeft << "\ta" << "\ta";
}

void TestEditorText::lineOps() {
  QFETCH(LineOp, op);
  QFETCH(QString, line);
  QFETCH(QString, result);
  QCOMPARE(EditorText::applyLineOp(op, line), result);
}

// The values are line numbers; without a selection the block is the caret's line alone, and a
// selection made upward still gives first before last (6 to 3 gives 3 to 6).
void TestEditorText::blockLines_data() {
  QTest::addColumn<bool>("selection");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("caret");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("caret line") << false << 0 << 0 << 4 << 4 << 4;
  QTest::newRow("lines 3 to 5, ending at column 1") << true << 2 << 4 << 4 << 2 << 4;
  QTest::newRow("made upward") << true << 6 << 3 << 3 << 3 << 6;
}

void TestEditorText::blockLines() {
  QFETCH(bool, selection);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, caret);
  QFETCH(int, first);
  QFETCH(int, last);
  // Both outputs start at -1 so a call that writes neither cannot pass by accident.
  int f = -1, l = -1;
  EditorText::blockLines(selection, from, to, caret, &f, &l);
  QCOMPARE(f, first);
  QCOMPARE(l, last);
}

// Only ASCII letters change case: Hangul, ß, É, digits, underscores and dollar signs come back
// unchanged both ways.
void TestEditorText::caseChange_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("lower");
  QTest::newRow("ascii") << "Select ename" << "SELECT ENAME" << "select ename";
  QTest::newRow("hangul and symbols") << "사원 e_Name$1" << "사원 E_NAME$1" << "사원 e_name$1";
  QTest::newRow("non-ascii letters stay") << "straße Éa" << "STRAßE ÉA" << "straße Éa";
}

void TestEditorText::caseChange() {
  QFETCH(QString, text);
  QFETCH(QString, upper);
  QFETCH(QString, lower);
  QCOMPARE(EditorText::upperAscii(text), upper);
  QCOMPARE(EditorText::lowerAscii(text), lower);
}

void TestEditorText::wordAtCaret_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("name");
  // In this line SCOTT spans 14 to 18, the dot is at 19, EMP spans 20 to 22 and the comma is at
  // 23, so caret 23 sits just after EMP; DEPT spans 25 to 28.
  const QString l = "select * from SCOTT.EMP, DEPT";
  QTest::newRow("after owner.name") << l << 23 << "SCOTT.EMP" << "SCOTT" << "EMP";
  // With no owner in the word, splitObjectName returns the default owner passed in, here
  // SESSIONUSER.
  QTest::newRow("inside a name") << l << 27 << "DEPT" << "SESSIONUSER" << "DEPT";
  // Caret 7 is inside pkg; the word runs across the dot and stops at the opening parenthesis.
  QTest::newRow("before a call") << "x := pkg.fn(1);" << 7 << "PKG.FN" << "PKG" << "FN";
  QTest::newRow("lower case") << "desc emp;" << 6 << "EMP" << "SESSIONUSER" << "EMP";
  // Quoted parts keep their case and their quotes in the word; splitting removes the quotes and
  // ignores the dot inside "T.x".
  QTest::newRow("quoted keeps case") << "from \"Mixed\".\"T.x\" a" << 8 << "\"Mixed\".\"T.x\"" << "Mixed" << "T.x";
  // Caret 2 lies between two blanks, so no word is found, the name is empty and the owner still
  // falls back to the default.
  QTest::newRow("on a blank") << "a  b" << 2 << "" << "SESSIONUSER" << "";
}

void TestEditorText::wordAtCaret() {
  QFETCH(QString, line);
  QFETCH(int, caret);
  QFETCH(QString, word);
  QFETCH(QString, owner);
  QFETCH(QString, name);
  const EditorText::Word w = EditorText::wordAtCaret(line, caret);
  QCOMPARE(w.text, word);
  // start and length point into the original line while unquoted words come back upper-cased (emp
  // as EMP), so the slice is compared without regard to case.
  if (!word.isEmpty())
    QCOMPARE(line.mid(w.start, w.length).toUpper(), word.toUpper());
  QString o, n;
  EditorText::splitObjectName(w.text, "SESSIONUSER", &o, &n);
  QCOMPARE(o, owner);
  QCOMPARE(n, name);
}

void TestEditorText::bracketSpans_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("pos");
  QTest::addColumn<bool>("forward");
  QTest::addColumn<QString>("span");
  // Brackets sit at 7 and 11 for [col] and at 18 and 22 for [tab]; the text is 23 long.
  const QString t = "select [col] from [tab]";
  QTest::newRow("first forward") << t << 0 << true << "[col]";
  // From 8, one past the opening bracket of [col], the forward search skips it and finds [tab];
  // from 19 no span opens later, so nothing is found.
  QTest::newRow("next forward") << t << 8 << true << "[tab]";
  QTest::newRow("none left forward") << t << 19 << true << "";
  QTest::newRow("backward from end") << t << int(t.size()) << false << "[tab]";
  // Backward from 18, where [tab] opens, finds [col]: a span opening at pos does not count going
  // backward.
  QTest::newRow("backward from middle") << t << 18 << false << "[col]";
  QTest::newRow("unclosed") << "a [b" << 0 << true << "";
}

void TestEditorText::bracketSpans() {
  QFETCH(QString, text);
  QFETCH(int, pos);
  QFETCH(bool, forward);
  QFETCH(QString, span);
  int s = -1, n = 0;
  const bool found = forward ? EditorText::nextBracketSpan(text, pos, &s, &n)
                             : EditorText::previousBracketSpan(text, pos, &s, &n);
  // An empty expected span stands for none found; s and n are read only when the call reports a
  // find.
  QCOMPARE(found, !span.isEmpty());
  if (found)
    QCOMPARE(text.mid(s, n), span);
}

// The status texts are fixed Korean messages; the boolean picks between the two direction
// wordings, and the searched text appears in double quotes.
void TestEditorText::findStatus() {
  QCOMPARE(EditorText::foundText(false, "EMP"), QString("아래로 \"EMP\" 문자를 찾았습니다."));
  QCOMPARE(EditorText::notFoundText(true, "x"), QString("위  로 \"x\" 문자를 찾을 수 없습니다."));
  QCOMPARE(EditorText::replacedText(3), QString("3개 문자를 바꾸었습니다."));
}

// sourceLine is the zero-based line of the text that holds the unit's kind word: 2 for the package
// body after a comment and an empty line, 1 when FUNCTION follows create or replace on the next
// line. Unquoted names and owners come back upper-cased, quoted ones as written, and the owner
// stays empty when none is given.
void TestEditorText::plsqlKind_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<PlSqlUnit::Kind>("kind");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("sourceLine");
  using K = PlSqlUnit::Kind;
  QTest::newRow("procedure") << "create or replace procedure p1 is begin null; end;" << K::StoredUnit << "PROCEDURE" << "" << "P1" << 0;
  QTest::newRow("package body on line 3")
      << "-- header\n\nCREATE OR REPLACE PACKAGE BODY scott.pk AS\nEND;" << K::StoredUnit << "PACKAGE BODY" << "SCOTT" << "PK" << 2;
  QTest::newRow("kind on its own line") << "create or replace\n  function f return number is begin return 1; end;"
                                        << K::StoredUnit << "FUNCTION" << "" << "F" << 1;
  // EDITIONABLE and NONEDITIONABLE between CREATE and the kind word are skipped.
  QTest::newRow("editionable trigger") << "CREATE OR REPLACE EDITIONABLE TRIGGER trg BEFORE INSERT ON emp BEGIN NULL; END;"
                                       << K::StoredUnit << "TRIGGER" << "" << "TRG" << 0;
  QTest::newRow("noneditionable package") << "create noneditionable package pk is end;" << K::StoredUnit << "PACKAGE" << "" << "PK" << 0;
  QTest::newRow("type") << "create or replace type t_num as table of number;" << K::StoredUnit << "TYPE" << "" << "T_NUM" << 0;
  QTest::newRow("type body") << "create or replace type body t_obj as end;" << K::StoredUnit << "TYPE BODY" << "" << "T_OBJ" << 0;
  QTest::newRow("quoted name") << "create procedure \"My Proc\" is begin null; end;" << K::StoredUnit << "PROCEDURE" << "" << "My Proc" << 0;
  QTest::newRow("quoted owner and name") << "create function \"a\".\"B\"(x number) return number is begin return x; end;"
                                         << K::StoredUnit << "FUNCTION" << "a" << "B" << 0;
  // Kind words inside a comment before the CREATE are not taken for the unit's kind.
  QTest::newRow("comment mentions another kind")
      << "/* this FUNCTION calls a PACKAGE */\ncreate procedure p2 is begin null; end;" << K::StoredUnit << "PROCEDURE" << "" << "P2" << 1;
  // A CREATE of anything other than a stored unit is a plain statement, even when a kind word such
  // as package follows.
  QTest::newRow("create table") << "create table package (x number)" << K::Statement << "" << "" << "" << 0;
  QTest::newRow("create view over function")
      << "create view v as select function_name from t" << K::Statement << "" << "" << "" << 0;
  // EXEC and EXECUTE give a Call, with the name upper-cased as written, owner included.
  QTest::newRow("exec") << "exec scott.p1(1, 'a');" << K::Call << "" << "" << "SCOTT.P1" << 0;
  QTest::newRow("execute") << "EXECUTE p2" << K::Call << "" << "" << "P2" << 0;
  // EXEC or CREATE inside a string literal is no keyword, so the text is read by what stands
  // outside the string.
  QTest::newRow("exec in a string") << "select 'EXEC p1' from dual" << K::Statement << "" << "" << "" << 0;
  QTest::newRow("exec in a block string")
      << "begin dbms_output.put_line('EXEC x; CREATE PACKAGE y'); end;" << K::Block << "" << "" << "" << 0;
  // Text opening with DECLARE, BEGIN or a <<label>> is a block; text that is only a comment is
  // Empty.
  QTest::newRow("declare") << "declare n number; begin null; end;" << K::Block << "" << "" << "" << 0;
  QTest::newRow("label") << "<<outer>> begin null; end;" << K::Block << "" << "" << "" << 0;
  QTest::newRow("only a comment") << "-- nothing" << K::Empty << "" << "" << "" << 0;
}

void TestEditorText::plsqlKind() {
  QFETCH(QString, text);
  QFETCH(PlSqlUnit::Kind, kind);
  QFETCH(QString, type);
  QFETCH(QString, owner);
  QFETCH(QString, name);
  QFETCH(int, sourceLine);
  const PlSqlUnit u = PlSqlUnit::classify(text);
  QCOMPARE(u.kind, kind);
  QCOMPARE(u.type, type);
  QCOMPARE(u.owner, owner);
  QCOMPARE(u.name, name);
  // Only the sum is checked, so the line may be split either way between the lines stripped before
  // runText and the line inside it.
  QCOMPARE(u.leadingLines + u.sourceLine, sourceLine);
  // For statements, blocks and stored units, runText must start with the code itself, with leading
  // comments and empty lines gone; the "-" check also covers "--".
  if (kind != PlSqlUnit::Kind::Call && kind != PlSqlUnit::Kind::Empty)
    QVERIFY(!u.runText.startsWith("-") && !u.runText.startsWith("/*") && !u.runText.startsWith("\n"));
}

void TestEditorText::errorLineInEditor() {
  // The EXEC text is run as an anonymous block wrapped in BEGIN and END;.
  const PlSqlUnit call = PlSqlUnit::classify("exec p1(1, 'a;b');");
  // Only the trailing semicolon goes; one inside an argument stays.
  QCOMPARE(call.runText, QString("BEGIN p1(1, 'a;b'); END;"));
  const PlSqlUnit u = PlSqlUnit::classify("\n\ncreate or replace package body pk as\n  x number := ;\nend;");
  // Error line 2 of the unit, the text starting at editor line 10.
  QCOMPARE(u.editorLine(2, 10), 13);
  QVERIFY(u.mentionsDbmsOutput("begin dbms_output.put_line('x'); end;"));
  // A mention that stands only inside a comment does not count.
  QVERIFY(!u.mentionsDbmsOutput("begin null; end; -- dbms_output"));
}

void TestEditorText::printLayout_data() {
  QTest::addColumn<bool>("boxed");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("lines");
  // Plain layout: two empty top lines, the title centred over a row of equals signs, the subtitle,
  // then the table between dashed rules with a two-blank margin and an empty line after each row.
  QTest::newRow("plain") << false << "T"
                         << QStringList{"", "", "       T", "    =======", "", "   sub", "  -------------",
                                        "  EMPNO ENAME  ", "  -------------", "   7369 SMITH  ", "",
                                        "   7900 김철수 ", "", "  -------------"};
  // The boxed layout draws the title box and grid with line-drawing characters and separates rows
  // with a ├ line instead of an empty one. Widths count display columns: 김철수 has three characters
  // yet fills the six-wide ENAME column like SMITH plus a blank.
  QTest::newRow("boxed") << true << "T"
                         << QStringList{"", "", "    ┌────────┐", "    │   T    │", "    └────────┘", "", "   sub",
                                        "  ┌─────┬──────┐", "  │EMPNO│ENAME │", "  ├─────┼──────┤",
                                        "  │ 7369│SMITH │", "  ├─────┼──────┤", "  │ 7900│김철수│",
                                        "  └─────┴──────┘"};
  // The two wide title characters take four columns, so the box grows from 8 to 10 inside and
  // starts one column further left to stay centred.
  QTest::newRow("wide title boxed") << true << "사원"
                                    << QStringList{"", "", "   ┌──────────┐", "   │   사원   │", "   └──────────┘", "",
                                                   "   sub", "  ┌─────┬──────┐", "  │EMPNO│ENAME │", "  ├─────┼──────┤",
                                                   "  │ 7369│SMITH │", "  ├─────┼──────┤", "  │ 7900│김철수│",
                                                   "  └─────┴──────┘"};
}

void TestEditorText::printLayout() {
  QFETCH(bool, boxed);
  QFETCH(QString, title);
  QFETCH(QStringList, lines);
  // Each PrintColumn holds a heading, a width and a flag; EMPNO with true is right-aligned ("
  // 7369" in five), ENAME with false is left-aligned, and each column is followed by one blank,
  // giving 5+1+6+1 = 13 dashes.
  const QList<PrintColumn> cols = {{"EMPNO", 5, true}, {"ENAME", 6, false}};
  ResultPrintOptions o;
  o.title = title;
  o.subtitle = "sub";
  o.boxed = boxed;
  QCOMPARE(ResultPrintLayout::build(cols, {{"7369", "SMITH"}, {"7900", "김철수"}}, o), lines);
}

void TestEditorText::wideReportDropsTheMargin() {
  QList<PrintColumn> cols;
  for (int i = 0; i < 8; ++i)
    cols << PrintColumn{QString("C%1").arg(i), 15, false};
  // With 1 as the second argument, eight columns of 15 come to 128, one more per column.
  QCOMPARE(ResultPrintLayout::textWidth(cols, 1), 128);
  ResultPrintOptions o;
  o.topLines = 0;
  // At this width the two-blank margin of the narrow layouts is left out.
  const QStringList got = ResultPrintLayout::build(cols, {}, o);
  QVERIFY(got[4].startsWith("-"));   // the rule starts at column 1
}

void TestEditorText::completionRequest_data() {
  QTest::addColumn<QString>("text");   // "|" marks the caret
  QTest::addColumn<CompletionRequest::Kind>("kind");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("typed");
  using K = CompletionRequest::Kind;
  // Columns means the word before the dot was resolved to a table of the same statement, even when
  // its FROM comes after the caret; owner comes from an owner.table name, and typed holds the
  // letters after the dot in their own case.
  QTest::newRow("alias before FROM") << "SELECT E.| FROM EMP E" << K::Columns << "" << "EMP" << "";
  QTest::newRow("alias of owner.table") << "select s.en| from scott.emp s" << K::Columns << "SCOTT" << "EMP" << "en";
  // A word that names neither an alias nor a table gives Members, with the word itself,
  // upper-cased, as table.
  QTest::newRow("unknown alias") << "SELECT X.| FROM EMP E" << K::Members << "" << "X" << "";
  QTest::newRow("alias after a comma") << "SELECT * FROM EMP A, DEPT D WHERE D.|" << K::Columns << "" << "DEPT" << "";
  QTest::newRow("join with AS") << "select * from emp e join dept as d on d.| = e.deptno" << K::Columns << "" << "DEPT" << "";
  QTest::newRow("table name itself") << "select emp.| from emp" << K::Columns << "" << "EMP" << "";
  // A schema name from the list passed below, before the dot, asks for that schema's tables.
  QTest::newRow("schema lists tables") << "select * from SCOTT.|" << K::Tables << "SCOTT" << "" << "";
  QTest::newRow("quoted alias") << "select \"e\".| from emp \"e\"" << K::Columns << "" << "EMP" << "";
  // Aliases of another statement, past the semicolon, are ignored.
  QTest::newRow("other statement's alias") << "select * from dept e;\nselect e.| from emp e" << K::Columns << "" << "EMP" << "";
  QTest::newRow("update") << "update emp x set x.|" << K::Columns << "" << "EMP" << "";
  QTest::newRow("package") << "begin dbms_output.pu|" << K::Members << "" << "DBMS_OUTPUT" << "pu";
  QTest::newRow("plain word") << "select * from em|" << K::Tables << "" << "" << "em";
  // WHERE is not taken as an alias of emp, so w stays unknown.
  QTest::newRow("alias word is a keyword") << "select w.| from emp where 1 = 1" << K::Members << "" << "W" << "";
}

void TestEditorText::completionRequest() {
  QFETCH(QString, text);
  QFETCH(CompletionRequest::Kind, kind);
  QFETCH(QString, owner);
  QFETCH(QString, table);
  QFETCH(QString, typed);
  // The caret is the index of the marker, which is removed before the call, so the caret falls
  // where the marker stood.
  const int caret = int(text.indexOf('|'));
  text.remove(caret, 1);
  const CompletionRequest r = CompletionContext::at(text, caret, {"SCOTT", "HR"});
  QCOMPARE(r.kind, kind);
  QCOMPARE(r.owner, owner);
  QCOMPARE(r.table, table);
  QCOMPARE(r.typed, typed);
}

// Binds that bring result sets back: opened by the text, or passed to a
// call (shown "name(parts) position/argument bind").
void TestEditorText::cursorBinds_data() {
  // open :name for gives the bind name upper-cased (:c as C), and any such text inside strings or
  // comments is ignored.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("opened");
  QTest::addColumn<QStringList>("calls");
  QTest::newRow("open for") << "begin open :c for select * from emp; open :D for select 1 from dual; end;"
                            << QStringList{"C", "D"} << QStringList{};
  QTest::newRow("open in a string or comment") << "begin x := 'open :a for'; -- open :b for\n null; end;"
                                               << QStringList{} << QStringList{};
  // Positions count from 1 and a nested call reports its own binds: :rc is argument 2 of
  // PK.GET_EMPS, :x argument 1 of F.
  QTest::newRow("positional call") << "BEGIN pk.get_emps(10, :rc, f(:x)); END;" << QStringList{}
                                   << QStringList{"PK.GET_EMPS 2 RC", "F 1 X"};
  // Named arguments report the argument name instead of a position.
  QTest::newRow("named arguments") << "begin scott.p(rc => :r, d => 30); end;" << QStringList{}
                                   << QStringList{"SCOTT.P rc R"};
  // A bind that takes a function's result is reported with position 0.
  QTest::newRow("function result") << "begin :r := emp_cursor(); end;" << QStringList{} << QStringList{"EMP_CURSOR 0 R"};
  // A parenthesised VALUES list is not a call.
  QTest::newRow("values list is no call") << "begin insert into t values (:a, :b); end;" << QStringList{} << QStringList{};
}

void TestEditorText::cursorBinds() {
  QFETCH(QString, text);
  QFETCH(QStringList, opened);
  QFETCH(QStringList, calls);
  QCOMPARE(PlSqlUnit::openedCursorBinds(text), opened);
  QStringList shown;
  // Each bind is shown as the call name with its parts joined by dots, then the position or the
  // lower-cased argument name, then the bind name.
  for (const PlSqlUnit::CallSite &c : PlSqlUnit::callSites(text))
    for (const PlSqlUnit::BindArgument &b : c.binds)
      shown << c.name.join('.') + ' ' + (b.argument.isEmpty() ? QString::number(b.position) : b.argument.toLower()) + ' ' + b.bind;
  QCOMPARE(shown, calls);
}

QTEST_GUILESS_MAIN(TestEditorText)
#include "test_editor_text.moc"
