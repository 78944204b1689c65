#pragma once
// Turns SQL text into source lines that build it as a string literal in a
// program, and such source lines back into SQL.
//
// The literal is always valid in its language: for JavaScript/C++ a
// backslash and a double quote are escaped with a backslash, for VB a double
// quote is doubled, for Delphi a single quote is doubled. The reverse
// conversion decodes the literals of each line, so SQL without blank lines
// and without trailing blanks comes back exactly as it went in.

#include <QString>
#include <QStringList>

namespace quarn {

enum class CodeLanguage { JavaScriptCpp, Delphi, VbScript, PowerBuilder };

struct CodeConversionOptions {
  CodeLanguage language = CodeLanguage::JavaScriptCpp;
  int margin = 10;              // leading spaces of every line (at most 222)
  QString leftText;             // after the margin on every line
  QString rightText;            // when not empty, replaces every line ending
  bool keepComments = true;
  bool enterLeft = false;       // a line break at the start of each literal
  bool enterRight = true;       // a line break at the end of each literal
  bool sameLength = true;       // pad every line to the longest one
};

class CodeConverter {
public:
  // The captions of the language box, in the order of CodeLanguage.
  static QStringList languageNames();
  static CodeLanguage languageFromName(const QString &name, bool *ok = nullptr);

  // Removes "--", "//" line comments and "/* */" block comments outside
  // string literals and quoted identifiers; a block comment with no end runs
  // to the end of the text.
  static QString removeComments(const QString &sql);

  static QString toProgram(const QString &sql, const CodeConversionOptions &o);
  static QString toSql(const QString &code, const CodeConversionOptions &o);

  // The literal forms of one line of text and back (no margin, no ending).
  static QString escape(const QString &line, CodeLanguage language);
  // Decodes every literal on the line and joins them; a line without a
  // literal gives a null string.
  static QString decodeLine(const QString &line, CodeLanguage language);
};

} // namespace quarn
