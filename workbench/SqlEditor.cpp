#include "workbench/SqlEditor.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace quarn {

SqlEditor::SqlEditor(QWidget *parent, bool highlighting) : QsciScintilla(parent) {
  setUtf8(true);
  QFont f(QStringLiteral("Monospace"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSize(10);
  setFont(f);
  if (highlighting) {
    auto *lexer = new QsciLexerSQL(this);
    lexer->setDefaultFont(f);
    lexer->setFont(f);
    setLexer(lexer);
  }
  setEdgeMode(QsciScintilla::EdgeNone);
  setEdgeColumn(300);
  setCaretLineVisible(true);
  setCaretLineBackgroundColor(QColor(0xE7, 0xF0, 0xFE));
  SendScintilla(SCI_SETEXTRADESCENT, 1);
  setAutoIndent(true);
  setTabIndents(true);
  setBackspaceUnindents(true);
  // Margin 0: line numbers; margin 1: the marks.
  setMarginType(0, QsciScintilla::NumberMargin);
  setMarginWidth(0, QStringLiteral("00000"));
  setMarginType(1, QsciScintilla::SymbolMargin);
  setMarginWidth(1, 14);
  setMarginMarkerMask(1, (1 << MarkRan) | (1 << MarkFirst) | (1 << MarkError));
  markerDefine(QsciScintilla::SmallRectangle, MarkRan);
  setMarkerBackgroundColor(QColor(0x9c, 0xc3, 0xf0), MarkRan);
  setMarkerForegroundColor(QColor(0x5a, 0x8c, 0xd0), MarkRan);
  markerDefine(QsciScintilla::RightArrow, MarkFirst);
  setMarkerBackgroundColor(QColor(0x2e, 0xa0, 0x44), MarkFirst);
  markerDefine(QsciScintilla::Circle, MarkError);
  setMarkerBackgroundColor(QColor(0xe0, 0x30, 0x30), MarkError);
  // Keys the SQL window uses for its own commands.
  for (int key : {int(Qt::CTRL | Qt::Key_T), int(Qt::CTRL | Qt::Key_W), int(Qt::CTRL | Qt::Key_Q),
                  int(Qt::CTRL | Qt::Key_R), int(Qt::CTRL | Qt::Key_O), int(Qt::CTRL | Qt::Key_P),
                  int(Qt::CTRL | Qt::Key_S), int(Qt::CTRL | Qt::Key_Return), int(Qt::CTRL | Qt::Key_Enter)}) {
    if (QsciCommand *cmd = standardCommands()->boundTo(key)) {
      if (cmd->key() == key)
        cmd->setKey(0);
      if (cmd->alternateKey() == key)
        cmd->setAlternateKey(0);
    }
  }
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // The main window's position panel follows the caret.
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this] {
    if (IShellServices *s = shellServices())
      s->positionChanged(this);
  });
}

void SqlEditor::applyTabSettings(const QString &tabMode, int tabStops) {
  setTabWidth(qMax(1, tabStops));
  setIndentationsUseTabs(tabMode == QLatin1String("Use Tabs"));
}

QStringList SqlEditor::allLines() const {
  QStringList out;
  const int n = lines();
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    QString l = text(i);
    while (l.endsWith(QLatin1Char('\n')) || l.endsWith(QLatin1Char('\r')))
      l.chop(1);
    out << l;
  }
  return out;
}

int SqlEditor::caretLine() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  return line;
}

void SqlEditor::setCaret(int line, int column) {
  setCursorPosition(qMax(0, line), qMax(0, column));
  ensureLineVisible(line);
}

void SqlEditor::clearAllMarks() {
  markerDeleteAll(MarkRan);
  markerDeleteAll(MarkFirst);
  markerDeleteAll(MarkError);
}

void SqlEditor::markLines(int first, int last) {
  for (int l = first; l <= last && l < lines(); ++l)
    markerAdd(l, l == first ? MarkFirst : MarkRan);
}

void SqlEditor::markError(int line) { markerAdd(line, MarkError); }

bool SqlEditor::hasMark(int line, Mark m) const { return (markersAtLine(line) & (1u << m)) != 0; }

void SqlEditor::selectionLines(int *first, int *last) const {
  int l1, i1, l2, i2;
  getSelection(&l1, &i1, &l2, &i2);
  *first = l1;
  *last = l2;
}

bool SqlEditor::handlesEditorCommand(const QString &a) const {
  static const QStringList known = {"Undo", "Redo", "Cut", "Copy", "Paste", "SelectAll", "Delete", "WordWrap"};
  return known.contains(a);
}

void SqlEditor::runEditorCommand(const QString &a) {
  if (a == u"Undo") undo();
  else if (a == u"Redo") redo();
  else if (a == u"Cut") cut();
  else if (a == u"Copy") copy();
  else if (a == u"Paste") paste();
  else if (a == u"SelectAll") selectAll();
  else if (a == u"Delete") removeSelectedText();
  else if (a == u"WordWrap") setWrapMode(wrapMode() == WrapNone ? WrapWord : WrapNone);
}

bool SqlEditor::editorCommandChecked(const QString &a) const {
  return a == u"WordWrap" && wrapMode() != WrapNone;
}

void SqlEditor::editorPosition(qint64 *line, qint64 *column, qint64 *lineCount) const {
  int l = 0, i = 0;
  getCursorPosition(&l, &i);
  *line = l + 1;
  *column = i + 1;
  *lineCount = lines();
}

void SqlEditor::focusInEvent(QFocusEvent *e) {
  QsciScintilla::focusInEvent(e);
  if (IShellServices *s = shellServices())
    s->editorFocused(this);
}

void SqlEditor::dragEnterEvent(QDragEnterEvent *e) {
  if (e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
    return;
  }
  QsciScintilla::dragEnterEvent(e);
}

void SqlEditor::dropEvent(QDropEvent *e) {
  if (e->mimeData()->hasUrls()) {
    for (const QUrl &u : e->mimeData()->urls()) {
      if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isFile()) {
        Q_EMIT fileDropped(u.toLocalFile());
        e->acceptProposedAction();
        return;
      }
    }
  }
  QsciScintilla::dropEvent(e);
}

} // namespace quarn
