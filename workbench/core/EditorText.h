#pragma once
// The editor commands as plain text transformations, so that the editor
// only applies their result: line comments, indenting, case changes, the
// object name under the caret, bracketed spans and the texts of the find
// window's status line.

#include <QString>
#include <QStringList>

namespace quarn {

namespace EditorText {

enum class LineOp { Comment, Uncomment, IndentRight, IndentLeft };

// "-- " + line.
QString commentLine(const QString &line);
// Removes a "--" (and one blank after it) that starts the line after
// blanks; a "--" later in the line belongs to a trailing comment and stays.
QString uncommentLine(const QString &line);
QString indentRight(const QString &line);   // one space more
QString indentLeft(const QString &line);    // one leading space less
QString applyLineOp(LineOp op, const QString &line);
QStringList applyLineOp(LineOp op, const QStringList &lines);

// The lines a block command works on: from the selection's first line to its
// last, both included; the caret line without a selection.
void blockLines(bool hasSelection, int selStartLine, int selEndLine, int caretLine, int *first, int *last);

// Upper- or lower-cases ASCII letters only; every other character stays.
QString upperAscii(const QString &s);
QString lowerAscii(const QString &s);

// The object name under the caret (0-based index in the line, the caret
// before that character): from after the blank, tab or comma left of the
// caret to before the blank, tab, "(", "," or ";" right of it; trimmed,
// upper-cased except inside double quotes. start/length give the span in the
// line; an empty name means nothing is under the caret.
struct Word {
  int start = 0;
  int length = 0;
  QString text;
};
Word wordAtCaret(const QString &line, int caret);
// "OWNER.NAME" -> owner and name; a name without owner gets defaultOwner.
// Double quotes are removed.
void splitObjectName(const QString &word, const QString &defaultOwner, QString *owner, QString *name);

// The next "[...]" span starting after pos, or the last one ending before
// pos; false when there is none (start/length untouched).
bool nextBracketSpan(const QString &text, int pos, int *start, int *length);
bool previousBracketSpan(const QString &text, int pos, int *start, int *length);

// Status line of the find window: `아래로 "EMP" 문자를 찾았습니다.` and its siblings.
QString foundText(bool upward, const QString &what);
QString notFoundText(bool upward, const QString &what);
QString replacedText(int count);

} // namespace EditorText

} // namespace quarn
