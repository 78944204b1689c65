#pragma once
// The SQL editor of an editor tab: QScintilla with the SQL highlighter, the
// gutter marks of the SQL window (10 ran last, 11 first line of it, 14 last
// error), and the editor commands the main window routes to it.

#include "app/core/ShellApi.h"

#include "workbench/core/EditorText.h"

#include <Qsci/qsciscintilla.h>
#include <QStringList>
#include <array>
#include <functional>

namespace quarn {

class SqlEditor : public QsciScintilla, public IEditorCommands {
  Q_OBJECT
public:
  // Markers 0..9 are the line bookmarks of the digit keys.
  enum Mark { MarkRan = 10, MarkFirst = 11, MarkError = 14 };
  enum class SelectionMode { Normal, Lines, Column };

  explicit SqlEditor(QWidget *parent = nullptr, bool highlighting = true);

  void applyTabSettings(const QString &tabMode, int tabStops);
  QStringList allLines() const;     // without line ends
  int caretLine() const;            // 0-based
  void setCaret(int line, int column); // 0-based
  void clearAllMarks();
  void markLines(int first, int last);  // 11 on first, 10 on the others
  void markError(int line);
  bool hasMark(int line, Mark m) const;
  // The selection's first and last line (0-based); -1 without selection.
  void selectionLines(int *first, int *last) const;

  // ---- editor commands (the text work is EditorText's)
  void applyLineOp(EditorText::LineOp op);       // over the block's lines, selection kept
  void changeCase(bool upper);                   // the selection, selection kept
  void setSelectionMode(SelectionMode m);
  SelectionMode selectionMode() const;
  void deleteCaretLine();                        // Ctrl+Y
  void setBookmark(int digit);                   // Ctrl+Shift+digit; again on the same line: removed
  bool hasBookmark(int digit) const;
  bool goToBookmark(int digit);                  // Ctrl+digit
  void selectBracketSpan(bool forward);          // Ctrl+] / Ctrl+[
  void formatSql();                              // Ctrl+Shift+F
  int position() const;                          // caret offset in characters
  void setSelectionRange(int start, int length); // in characters

  // Commands that need the window around the editor (save, describe, find,
  // print, open in a new window); the window installs the handler.
  void setWindowCommandHandler(std::function<bool(const QString &action)> h) { windowCommand_ = std::move(h); }

  // The editor's context menu: its own commands and, when a window command
  // handler is installed, the window's (tabs, clearing, copying to a new tab).
  QMenu *buildContextMenu();

  // IEditorCommands
  bool handlesEditorCommand(const QString &action) const override;
  void runEditorCommand(const QString &action) override;
  bool editorCommandChecked(const QString &action) const override;
  void editorPosition(qint64 *line, qint64 *column, qint64 *lineCount) const override;

  enum class ListKind { Tables = 1, Columns, Functions, Templates };
  // Replaces the word before the caret (letters, digits, _, $, #) by text.
  void replaceWordBefore(const QString &text);
  // A template code typed before the caret and ended by Space, Tab or Enter
  // becomes its expansion; any other key leaves it as typed.
  bool expandTemplate();

Q_SIGNALS:
  void fileDropped(const QString &path);
  void completionRequested(SqlEditor::ListKind kind, bool automatic);

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  int charToByte(int pos) const;
  int byteToChar(int pos) const;
  std::function<bool(const QString &)> windowCommand_;
  std::array<int, 10> bookmarks_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};   // marker handles
};

} // namespace quarn
