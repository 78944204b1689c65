// SQL to program code and back: the literal forms of each language, comment
// removal that respects string literals, and exact round trips.
#include "workbench/core/CodeConverter.h"

#include <QTest>

using namespace quarn;

Q_DECLARE_METATYPE(quarn::CodeLanguage)

class TestCodeConverter : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void toProgram_data();
  void toProgram();
  void removeComments_data();
  void removeComments();
  void roundTrip_data();
  void roundTrip();
  void toSqlReadsHandWrittenCode_data();
  void toSqlReadsHandWrittenCode();
};

void TestCodeConverter::toProgram_data() {
  QTest::addColumn<CodeLanguage>("language");
  QTest::addColumn<bool>("keepComments");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("code");
  // Every expected code line starts with these ten blanks, the indent toProgram gives each line
  // when every option but language and keepComments keeps its default, as toProgram below leaves
  // them.
  const QString m(10, QLatin1Char(' '));
  // Delphi doubles the single quotes inside the SQL, adds one blank inside the literal and ends
  // the line with " + #13;".
  QTest::newRow("delphi one line") << CodeLanguage::Delphi << true << "SELECT 'A' FROM DUAL"
                                   << m + "'SELECT ''A'' FROM DUAL ' + #13;";
  // JavaScript/C++ lines end in a \n escape after a trailing blank and are joined by " +" at the
  // end of each line but the last, which gets no semicolon.
  QTest::newRow("js two lines") << CodeLanguage::JavaScriptCpp << true << "SELECT *\nFROM EMP"
                                << m + "\"SELECT * \\n\" +\n" + m + "\"FROM EMP \\n\"";
  QTest::newRow("js escapes quote and backslash")
      << CodeLanguage::JavaScriptCpp << true << "SELECT '\\' \"X\" FROM DUAL"
      << m + "\"SELECT '\\\\' \\\"X\\\" FROM DUAL \\n\"";
  // Lines are padded to the longest escaped line before the extra blank: the first literal, SELECT
  // 1 ""ONE"", is 16 characters, so FROM DUAL (9) gets 7 blanks of padding plus the added one to
  // reach 17. VB joins lines with " & _".
  QTest::newRow("vb doubles double quotes") << CodeLanguage::VbScript << true << "SELECT 1 \"ONE\"\nFROM DUAL"
                                            << m + "\"SELECT 1 \"\"ONE\"\" \" & _\n" + m + "\"FROM DUAL        \"";
  // PowerBuilder lines carry no quotes or joiner, only the padding: SELECT 1 is padded to the 9 of
  // FROM DUAL, then one blank is added.
  QTest::newRow("powerbuilder plain lines") << CodeLanguage::PowerBuilder << true << "SELECT 1\nFROM DUAL"
                                            << m + "SELECT 1  \n" + m + "FROM DUAL ";
  // Lines that are empty or hold only blanks produce no code line.
  QTest::newRow("empty line dropped") << CodeLanguage::VbScript << true << "SELECT 1\n\n   \nFROM DUAL"
                                      << m + "\"SELECT 1  \" & _\n" + m + "\"FROM DUAL \"";
  // With keepComments false the comment text goes but the blank before "--" stays, so SELECT 1,
  // that blank and the added blank end the literal in two blanks.
  QTest::newRow("line comment cut, blank kept") << CodeLanguage::VbScript << false << "SELECT 1 -- one"
                                                << m + "\"SELECT 1  \"";
  // The lines left empty or blank once the block comment is removed are dropped like any other
  // blank line.
  QTest::newRow("block comment lines vanish")
      << CodeLanguage::VbScript << false << "SELECT 1\n/* a\n b */\nFROM DUAL"
      << m + "\"SELECT 1  \" & _\n" + m + "\"FROM DUAL \"";
  // Empty SQL gives empty code, without even the indent.
  QTest::newRow("empty text") << CodeLanguage::Delphi << true << "" << "";
}

void TestCodeConverter::toProgram() {
  QFETCH(CodeLanguage, language);
  QFETCH(bool, keepComments);
  QFETCH(QString, sql);
  QFETCH(QString, code);
  CodeConversionOptions o;
  o.language = language;
  o.keepComments = keepComments;
  QCOMPARE(CodeConverter::toProgram(sql, o), code);
}

// Both "--" and "//" start a line comment that runs up to the newline, which itself stays; text
// inside single quotes, double-quoted identifiers and q'[...]' literals is not scanned for comment
// markers, and doubled quotes stay inside their string.
void TestCodeConverter::removeComments_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("expected");
  QTest::newRow("line comment") << "SELECT 1 -- one\nFROM DUAL" << "SELECT 1 \nFROM DUAL";
  QTest::newRow("slashes comment") << "SELECT 1 // one" << "SELECT 1 ";
  QTest::newRow("url in string") << "SELECT 'http://x' FROM DUAL" << "SELECT 'http://x' FROM DUAL";
  QTest::newRow("dashes in string") << "SELECT '--' A -- c" << "SELECT '--' A ";
  QTest::newRow("block in string") << "SELECT '/* x */' FROM DUAL" << "SELECT '/* x */' FROM DUAL";
  QTest::newRow("doubled quote in string") << "SELECT 'it''s -- no' X" << "SELECT 'it''s -- no' X";
  QTest::newRow("quoted identifier") << "SELECT 1 \"a--b\" FROM DUAL" << "SELECT 1 \"a--b\" FROM DUAL";
  QTest::newRow("q quote") << "SELECT q'[it's -- ]' X -- c" << "SELECT q'[it's -- ]' X ";
  QTest::newRow("block over lines") << "SELECT /* a\nb */ 1" << "SELECT  1";
  QTest::newRow("unmatched block runs to end") << "SELECT 1 /* open\nFROM DUAL" << "SELECT 1 ";
  QTest::newRow("close before open") << "SELECT 1 */ X" << "SELECT 1 */ X";
  // A quote that never closes protects the rest of the text, so nothing after it is removed.
  QTest::newRow("unterminated string kept") << "SELECT 'abc -- x" << "SELECT 'abc -- x";
}

void TestCodeConverter::removeComments() {
  QFETCH(QString, sql);
  QFETCH(QString, expected);
  QCOMPARE(CodeConverter::removeComments(sql), expected);
}

void TestCodeConverter::roundTrip_data() {
  QTest::addColumn<CodeLanguage>("language");
  QTest::addColumn<bool>("enterLeft");
  QTest::addColumn<QString>("leftText");
  QTest::addColumn<QString>("rightText");
  QTest::addColumn<QString>("sql");
  // Each statement holds characters some language must escape or that look like its syntax:
  // doubled quotes, double quotes, backslashes and a literal \n, comments that contain quotes, the
  // text Delphi puts after each line, and a tab indent.
  const QStringList statements = {
      QStringLiteral("SELECT 'A' FROM DUAL"),
      QStringLiteral("SELECT 'it''s' \"Col\"\n  FROM DUAL"),
      QStringLiteral("SELECT 'C:\\temp\\new' P, '\\n' Q\nFROM DUAL"),
      QStringLiteral("SELECT '\"' || \"X\" || '\\\"' FROM T"),
      QStringLiteral("SELECT 'http://x' U -- note\n/* block \"q\" */ FROM DUAL"),
      QStringLiteral("SELECT '#13 + ''' FROM DUAL"),
      QStringLiteral("SELECT 1\n\tFROM DUAL"),
  };
  const QList<CodeLanguage> languages = {CodeLanguage::JavaScriptCpp, CodeLanguage::Delphi, CodeLanguage::VbScript,
                                         CodeLanguage::PowerBuilder};
  for (CodeLanguage l : languages)
    for (int i = 0; i < statements.size(); ++i) {
      // The name comes from languageNames() by the enum's integer value, so that list has to
      // follow the enum's order.
      const QString name = CodeConverter::languageNames().at(int(l));
      QTest::addRow("%s #%d", qPrintable(name), i) << l << false << QString() << QString() << statements[i];
      // The framed rows set enterLeft with SQL.ADD( and ); as left and right text, which toSql,
      // given the same options, must strip again.
      QTest::addRow("%s #%d framed", qPrintable(name), i)
          << l << true << QStringLiteral("SQL.ADD(") << QStringLiteral(");") << statements[i];
    }
}

void TestCodeConverter::roundTrip() {
  QFETCH(CodeLanguage, language);
  QFETCH(bool, enterLeft);
  QFETCH(QString, leftText);
  QFETCH(QString, rightText);
  QFETCH(QString, sql);
  CodeConversionOptions o;
  o.language = language;
  o.enterLeft = enterLeft;
  o.leftText = leftText;
  o.rightText = rightText;
  const QString code = CodeConverter::toProgram(sql, o);
  // The comparison is exact, so toSql must remove the padding and the added trailing blank, since
  // no statement here ends a line in a blank, and must keep tabs, leading blanks and comments.
  QCOMPARE(CodeConverter::toSql(code, o), sql);
}

// Code typed by hand rather than made by toProgram: text outside literals, such as assignments,
// semicolons and variable names, adds nothing, and the literals are joined as they stand.
void TestCodeConverter::toSqlReadsHandWrittenCode_data() {
  QTest::addColumn<CodeLanguage>("language");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("sql");
  QTest::newRow("js with statement around") << CodeLanguage::JavaScriptCpp
                                            << "sql = \"SELECT *\\n\" +\n      \"FROM EMP\";" << "SELECT *\nFROM EMP";
  QTest::newRow("js code line without literal") << CodeLanguage::JavaScriptCpp << "var s =\n  \"SELECT 1\";"
                                                << "SELECT 1";
  // The identifier between the two literals vanishes, leaving 'SELECT * FROM EMP' and ' A' joined
  // directly.
  QTest::newRow("delphi link name") << CodeLanguage::Delphi << "'SELECT * FROM EMP'+Dblink_name+' A';"
                                    << "SELECT * FROM EMP A";
  // A literal with no closing quote runs to the end of the code, and its doubled quote still
  // decodes to one.
  QTest::newRow("vb unterminated") << CodeLanguage::VbScript << "\"SELECT \"\"X" << "SELECT \"X";
  // A backslash at the very end, with nothing to escape, is kept as it is.
  QTest::newRow("js trailing backslash") << CodeLanguage::JavaScriptCpp << "\"SELECT \\" << "SELECT \\";
}

void TestCodeConverter::toSqlReadsHandWrittenCode() {
  QFETCH(CodeLanguage, language);
  QFETCH(QString, code);
  QFETCH(QString, sql);
  CodeConversionOptions o;
  o.language = language;
  QCOMPARE(CodeConverter::toSql(code, o), sql);
}

QTEST_APPLESS_MAIN(TestCodeConverter)
#include "test_code_converter.moc"
