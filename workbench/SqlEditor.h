#pragma once
// The SQL editor of an editor tab: QScintilla with the SQL highlighter, the
// gutter marks of the SQL window (10 ran last, 11 first line of it, 14 last
// error), and the editor commands the main window routes to it.

#include "app/core/ShellApi.h"

#include <Qsci/qsciscintilla.h>
#include <QStringList>

namespace quarn {

class SqlEditor : public QsciScintilla, public IEditorCommands {
  Q_OBJECT
public:
  enum Mark { MarkRan = 10, MarkFirst = 11, MarkError = 14 };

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

  // IEditorCommands
  bool handlesEditorCommand(const QString &action) const override;
  void runEditorCommand(const QString &action) override;
  bool editorCommandChecked(const QString &action) const override;
  void editorPosition(qint64 *line, qint64 *column, qint64 *lineCount) const override;

Q_SIGNALS:
  void fileDropped(const QString &path);

protected:
  void focusInEvent(QFocusEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dropEvent(QDropEvent *e) override;
};

} // namespace quarn
