#pragma once
// Picks the text to run out of an SQL editor: the statement at the caret, the
// selection, the statements of a script, or a PL/SQL unit. Works on plain
// lines so that it can be tested without an editor widget. Lines are 0-based.
//
// The rules are deliberately line based: a ";" anywhere in a line (even inside
// a quote or a comment) ends a statement, and for the caret statement a blank
// line does too. Users rely on exactly this behaviour to run one of many
// statements in a scratch buffer, so it must not become "smarter".

#include <QString>
#include <QStringList>

namespace quarn {

struct ExtractedStatement {
  enum class Status {
    Ok,
    NoStatement,   // "SQL문을 지정하세요."
    TooShort,      // "실행 할 SQL문을 선택하세요."
  };
  Status status = Status::Ok;
  QString text;        // what goes to the query (before semicolon removal)
  int firstLine = -1;  // lines to mark: firstLine gets the "first line" mark
  int lastLine = -1;
  int caretLine = -1;  // caret after skipping blank lines (current statement only)

  bool ok() const { return status == Status::Ok; }
  QString message() const; // translated refusal text, empty when ok
};

// Why a run command refuses to start, checked in this order.
enum class RunRefusal { None, NotConnected, NoTab, TextTooShort, AlreadyRunning };

class StatementExtractor {
public:
  static constexpr int MinStatementLength = 7;   // shorter texts are refused
  static constexpr int ScriptSelectionMin = 21;  // shorter selections run the whole text
  static constexpr int CtrlEnterSelectionMin = 10;

  // A line with nothing but spaces and control characters.
  static bool isBlank(QStringView line);

  // F5: the statement around caretLine.
  static ExtractedStatement current(const QStringList &lines, int caretLine);
  // F6: the selected text (lines firstLine..lastLine of the editor).
  static ExtractedStatement selection(const QString &selectedText, int firstLine, int lastLine);
  // F8: the whole text, or the selection when it is long enough.
  static ExtractedStatement plsqlUnit(const QStringList &lines, const QString &selectedText,
                                      int selFirstLine, int selLastLine);

  // Whether Ctrl+Enter runs the selection (else the caret statement).
  static bool ctrlEnterRunsSelection(int selectionLength) {
    return selectionLength >= CtrlEnterSelectionMin;
  }

  // Source text of a script run: the whole text unless a long enough part is selected.
  static QString scriptSource(const QString &wholeText, const QString &selectedText);
  // Progress estimate for a script run: lines containing ";" (at least 1).
  static int expectedStatementCount(const QStringList &lines);

  static RunRefusal checkRun(bool connected, bool hasTab, int textLength, bool executing,
                             bool singleStatement);
  static QString refusalMessage(RunRefusal r);
  static QString refusalCaption(RunRefusal r);

  // Deletes semicolons at the end of the text, skipping whitespace and control
  // characters, but never among the first nine characters.
  static QString removeTrailingSemicolons(const QString &text);

  // The text logged for a statement: line breaks become single spaces, runs
  // of spaces collapse, and a CR ends it. keepLineBreaks logs it as taken.
  static QString logCopy(const QString &statement, bool keepLineBreaks);

  static QStringList splitLines(const QString &text);
};

// Cuts a script into statements one at a time, so that a run can be cancelled
// between statements. Only a line containing ";" ends a statement; blank lines
// stay inside.
class ScriptSplitter {
public:
  struct Statement {
    QString text;      // leading control characters and spaces removed
    QString logCopy;   // as StatementExtractor::logCopy
    int firstLine = 0; // in the script source
    int lastLine = 0;
  };

  explicit ScriptSplitter(const QString &source, bool keepLineBreaks = false);
  // Next statement; false when the script is done. A statement whose log copy
  // is shorter than 6 characters (trailing whitespace, a lone ";") ends the run.
  bool next(Statement &out);
  int lineCount() const { return int(lines_.size()); }

private:
  QStringList lines_;
  int caret_ = 0;
  bool keepLineBreaks_ = false;
  bool done_ = false;
};

} // namespace quarn
