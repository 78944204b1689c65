#include "workbench/SqlEditor.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>
#include "workbench/core/CompletionContext.h"
#include "workbench/core/RunContext.h"
#include "workbench/core/SqlFormatter.h"

#include <QDragEnterEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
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
  setMarginMarkerMask(1, (1 << MarkRan) | (1 << MarkFirst) | (1 << MarkError) | 0x3FF);
  for (int d = 0; d < 10; ++d) {
    markerDefine(QsciScintilla::Bookmark, d);
    setMarkerBackgroundColor(QColor(0x30, 0x70, 0xd0), d);
  }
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
  static const QStringList own = {"Undo", "Redo", "Cut", "Copy", "Paste", "StringCut", "StringCopy", "StringPaste",
                                  "SelectAll", "ClearAll", "Delete", "WordWrap", "SelectNormal", "SelectLine",
                                  "SelectColumn", "SelectedRight", "SelectedLeft", "SelectedUppercase",
                                  "SelectedLowercase", "Comment", "UnComment", "SQLFormat"};
  static const QStringList windowOnes = {"SearchReplace", "Searchnext", "SearchProvious", "SaveEdit", "PrintEdit",
                                         "Describe", "SQLScriptOpen"};
  static const QStringList modifying = {"Undo", "Redo", "Cut", "Paste", "StringCut", "StringPaste", "ClearAll",
                                        "Delete", "SelectedRight", "SelectedLeft", "SelectedUppercase",
                                        "SelectedLowercase", "Comment", "UnComment", "SQLFormat"};
  if (own.contains(a))
    return !(isReadOnly() && modifying.contains(a));
  return windowCommand_ && windowOnes.contains(a);
}

void SqlEditor::runEditorCommand(const QString &a) {
  using EditorText::LineOp;
  if (a == u"Undo") undo();
  else if (a == u"Redo") redo();
  else if (a == u"Cut" || a == u"StringCut") cut();
  else if (a == u"Copy" || a == u"StringCopy") copy();
  else if (a == u"Paste" || a == u"StringPaste") paste();
  else if (a == u"SelectAll") selectAll();
  else if (a == u"ClearAll") {
    selectAll();
    cut();
  } else if (a == u"Delete") removeSelectedText();
  else if (a == u"WordWrap") setWrapMode(wrapMode() == WrapNone ? WrapWord : WrapNone);
  else if (a == u"SelectNormal") setSelectionMode(SelectionMode::Normal);
  else if (a == u"SelectLine") setSelectionMode(SelectionMode::Lines);
  else if (a == u"SelectColumn") setSelectionMode(SelectionMode::Column);
  else if (a == u"SelectedRight") applyLineOp(LineOp::IndentRight);
  else if (a == u"SelectedLeft") applyLineOp(LineOp::IndentLeft);
  else if (a == u"Comment") applyLineOp(LineOp::Comment);
  else if (a == u"UnComment") applyLineOp(LineOp::Uncomment);
  else if (a == u"SelectedUppercase") changeCase(true);
  else if (a == u"SelectedLowercase") changeCase(false);
  else if (a == u"SQLFormat") formatSql();
  else if (windowCommand_) windowCommand_(a);
}

bool SqlEditor::editorCommandChecked(const QString &a) const {
  if (a == u"WordWrap")
    return wrapMode() != WrapNone;
  if (a == u"SelectNormal")
    return selectionMode() == SelectionMode::Normal;
  if (a == u"SelectLine")
    return selectionMode() == SelectionMode::Lines;
  if (a == u"SelectColumn")
    return selectionMode() == SelectionMode::Column;
  return false;
}

int SqlEditor::charToByte(int pos) const {
  // QScintilla positions are bytes of the UTF-8 text.
  return int(text().left(pos).toUtf8().size());
}

int SqlEditor::byteToChar(int pos) const { return int(QString::fromUtf8(text().toUtf8().left(pos)).size()); }

int SqlEditor::position() const {
  return byteToChar(int(SendScintilla(SCI_GETCURRENTPOS)));
}

void SqlEditor::setSelectionRange(int start, int length) {
  const int a = charToByte(start), b = charToByte(start + length);
  SendScintilla(SCI_SETSEL, a, b);
}

void SqlEditor::applyLineOp(EditorText::LineOp op) {
  if (isReadOnly())
    return;
  int l1, i1, l2, i2;
  getSelection(&l1, &i1, &l2, &i2);
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const bool sel = l1 >= 0 && hasSelectedText();
  int first = 0, last = 0;
  EditorText::blockLines(sel, l1, l2, line, &first, &last);
  QStringList block;
  for (int l = first; l <= last; ++l) {
    QString t = text(l);
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
      t.chop(1);
    block << t;
  }
  const QStringList changed = EditorText::applyLineOp(op, block);
  beginUndoAction();
  for (int k = 0; k < changed.size(); ++k) {
    if (changed[k] == block[k])
      continue;
    const int l = first + k;
    setSelection(l, 0, l, lineLength(l) - (text(l).endsWith(QLatin1String("\r\n")) ? 2 : text(l).endsWith(QLatin1Char('\n')) ? 1 : 0));
    replaceSelectedText(changed[k]);
  }
  endUndoAction();
  // The same line and column coordinates as before.
  if (sel)
    setSelection(l1, qMin(i1, lineLength(l1)), l2, qMin(i2, lineLength(l2)));
  else
    setCursorPosition(line, qMin(index, lineLength(line)));
}

void SqlEditor::changeCase(bool upper) {
  if (isReadOnly() || !hasSelectedText())
    return;
  if (selectionMode() == SelectionMode::Column) {
    // A block selection changes case through the editor's own commands.
    SendScintilla(upper ? SCI_UPPERCASE : SCI_LOWERCASE);
    return;
  }
  int l1, i1, l2, i2;
  getSelection(&l1, &i1, &l2, &i2);
  const QString s = selectedText();
  const QString c = upper ? EditorText::upperAscii(s) : EditorText::lowerAscii(s);
  if (c == s)
    return;
  replaceSelectedText(c);
  setSelection(l1, i1, l2, i2);
}

void SqlEditor::setSelectionMode(SelectionMode m) {
  const int mode = m == SelectionMode::Column ? SC_SEL_RECTANGLE : m == SelectionMode::Lines ? SC_SEL_LINES : SC_SEL_STREAM;
  SendScintilla(SCI_SETSELECTIONMODE, mode);
}

SqlEditor::SelectionMode SqlEditor::selectionMode() const {
  const long m = SendScintilla(SCI_GETSELECTIONMODE);
  return m == SC_SEL_RECTANGLE || m == SC_SEL_THIN ? SelectionMode::Column
         : m == SC_SEL_LINES                       ? SelectionMode::Lines
                                                   : SelectionMode::Normal;
}

void SqlEditor::deleteCaretLine() {
  if (isReadOnly() || lines() == 0)
    return;
  SendScintilla(SCI_LINEDELETE);
}

void SqlEditor::setBookmark(int digit) {
  if (digit < 0 || digit > 9)
    return;
  const int line = caretLine();
  const int old = bookmarks_[size_t(digit)] >= 0 ? markerLine(bookmarks_[size_t(digit)]) : -1;
  if (old >= 0)
    markerDeleteHandle(bookmarks_[size_t(digit)]);
  bookmarks_[size_t(digit)] = old == line ? -1 : markerAdd(line, digit);
}

bool SqlEditor::hasBookmark(int digit) const {
  return digit >= 0 && digit <= 9 && bookmarks_[size_t(digit)] >= 0 && markerLine(bookmarks_[size_t(digit)]) >= 0;
}

bool SqlEditor::goToBookmark(int digit) {
  if (!hasBookmark(digit))
    return false;
  setCaret(markerLine(bookmarks_[size_t(digit)]), 0);
  return true;
}

void SqlEditor::selectBracketSpan(bool forward) {
  const QString all = text();
  int from = position();
  if (forward && hasSelectedText()) {
    int l1, i1, l2, i2;
    getSelection(&l1, &i1, &l2, &i2);
    from = byteToChar(int(SendScintilla(SCI_GETSELECTIONSTART))) + 1;
  } else if (!forward && hasSelectedText()) {
    from = byteToChar(int(SendScintilla(SCI_GETSELECTIONSTART)));
  }
  int s = 0, n = 0;
  const bool found = forward ? EditorText::nextBracketSpan(all, from, &s, &n) : EditorText::previousBracketSpan(all, from, &s, &n);
  if (found)
    setSelectionRange(s, n);
}

void SqlEditor::formatSql() {
  if (isReadOnly())
    return;
  const int selStart = byteToChar(int(SendScintilla(SCI_GETSELECTIONSTART)));
  const int selEnd = byteToChar(int(SendScintilla(SCI_GETSELECTIONEND)));
  const SqlFormatEdit edit = sqlFormatEdit(text(), selStart, selEnd - selStart);
  setSelectionRange(edit.start, edit.length);
  replaceSelectedText(edit.replacement);
  setSelectionRange(edit.caret, 0);
}

void SqlEditor::replaceWordBefore(const QString &text) {
  const int caret = position();
  int start = 0;
  CompletionContext::wordBefore(this->text(), caret, &start);
  setSelectionRange(start, caret - start);
  replaceSelectedText(text);
}

bool SqlEditor::expandTemplate() {
  const QList<QPair<QString, QString>> &list = WorkbenchSettings::instance().codeTemplates;
  if (list.isEmpty() || isReadOnly() || isListActive())
    return false;
  const QString word = CompletionContext::wordBefore(text(), position());
  if (word.isEmpty())
    return false;
  for (const auto &t : list) {
    if (t.first.compare(word, Qt::CaseInsensitive) == 0) {
      replaceWordBefore(t.second);
      return true;
    }
  }
  return false;
}

QMenu *SqlEditor::buildContextMenu() {
  auto *m = createStandardContextMenu();
  if (!m)
    m = new QMenu(this);
  auto add = [&](QMenu *menu, const QString &text, const QKeySequence &key, auto fn) {
    QAction *a = menu->addAction(text, this, fn);
    a->setShortcut(key);
    a->setShortcutVisibleInContextMenu(true);
    return a;
  };
  m->addSeparator();
  if (windowCommand_) {
    add(m, tr("편집탭 추가"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { windowCommand_(QStringLiteral("NewTab")); });
    add(m, tr("편집탭 삭제"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [this] { windowCommand_(QStringLiteral("CloseTab")); });
  }
  add(m, tr("선택영역삭제 "), QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] {
    if (hasSelectedText())
      removeSelectedText();
  })->setEnabled(!isReadOnly() && hasSelectedText());
  add(m, tr("한줄삭제 "), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { deleteCaretLine(); })->setEnabled(!isReadOnly());
  QMenu *mode = m->addMenu(tr("선택영역 모드"));
  const SelectionMode current = selectionMode();
  struct ModeEntry {
    const char *text;
    int key;
    SelectionMode mode;
  };
  for (const ModeEntry &e : {ModeEntry{QT_TRANSLATE_NOOP("quarn::SqlEditor", "보통선택"), Qt::Key_N, SelectionMode::Normal},
                             ModeEntry{QT_TRANSLATE_NOOP("quarn::SqlEditor", "라인영역선택"), Qt::Key_L, SelectionMode::Lines},
                             ModeEntry{QT_TRANSLATE_NOOP("quarn::SqlEditor", "칼럼영역선택"), Qt::Key_C, SelectionMode::Column}}) {
    QAction *a = add(mode, tr(e.text), QKeySequence(Qt::CTRL | Qt::SHIFT | e.key), [this, e] { setSelectionMode(e.mode); });
    a->setCheckable(true);
    a->setChecked(current == e.mode);
  }
  QMenu *set = m->addMenu(tr("라인북마크"));
  QMenu *go = m->addMenu(tr("라인북마크 가기(Goto)"));
  bool any = false;
  for (int n = 1; n <= 10; ++n) {
    const int digit = n % 10;
    const QString label = QStringLiteral(" %1").arg(digit) + tr("번");
    QAction *a = add(set, label, QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + digit)), [this, digit] { setBookmark(digit); });
    a->setCheckable(true);
    a->setChecked(hasBookmark(digit));
    if (hasBookmark(digit)) {
      any = true;
      add(go, label, QKeySequence(Qt::CTRL | (Qt::Key_0 + digit)), [this, digit] { goToBookmark(digit); });
    }
  }
  go->setEnabled(any);
  add(m, tr("뒤 [Backword]"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [this] { selectBracketSpan(false); });
  add(m, tr("앞 [Forword]"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [this] { selectBracketSpan(true); });
  QAction *wrap = add(m, tr("SQL문 WordWrap  "), QKeySequence(Qt::CTRL | Qt::Key_K),
                      [this] { runEditorCommand(QStringLiteral("WordWrap")); });
  wrap->setCheckable(true);
  wrap->setChecked(wrapMode() != WrapNone);
  m->addSeparator();
  add(m, tr("테이블 자동완성 (Shift+Space)"), QKeySequence(), [this] { Q_EMIT completionRequested(ListKind::Tables, false); });
  add(m, tr("칼   럼 자동완성 (Ctrl+Space)"), QKeySequence(), [this] { Q_EMIT completionRequested(ListKind::Columns, false); });
  add(m, tr("예약어 자동완성 (Shift+Ctrl+Space)"), QKeySequence(), [this] { Q_EMIT completionRequested(ListKind::Functions, false); });
  add(m, tr("코   드 자동완성 (Ctrl+B)"), QKeySequence(), [this] { Q_EMIT completionRequested(ListKind::Templates, false); });
  if (windowCommand_) {
    m->addSeparator();
    add(m, tr("현재 SQL문 지우기"), QKeySequence(), [this] { windowCommand_(QStringLiteral("ClearEditor")); });
    add(m, tr("현재 SQL문으로 새 SQL창 열기"), QKeySequence(), [this] { windowCommand_(QStringLiteral("SQLScriptOpen")); });
  }
  return m;
}

void SqlEditor::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *m = buildContextMenu();
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->popup(e->globalPos());
}

void SqlEditor::keyPressEvent(QKeyEvent *e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int key = e->key();
  if (key == Qt::Key_Space && mods == Qt::ShiftModifier) {
    Q_EMIT completionRequested(ListKind::Tables, false);
    return;
  }
  if (key == Qt::Key_Space && mods == Qt::ControlModifier) {
    Q_EMIT completionRequested(ListKind::Columns, false);
    return;
  }
  if (key == Qt::Key_Space && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
    Q_EMIT completionRequested(ListKind::Functions, false);
    return;
  }
  if (key == Qt::Key_B && mods == Qt::ControlModifier) {
    Q_EMIT completionRequested(ListKind::Templates, false);
    return;
  }
  if ((key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      mods == Qt::NoModifier)
    expandTemplate();
  if (mods == Qt::ShiftModifier && key == Qt::Key_Delete) {
    if (hasSelectedText())
      removeSelectedText();
    return;
  }
  if (mods == Qt::ControlModifier && key == Qt::Key_Y) {
    deleteCaretLine();
    return;
  }
  if (mods == Qt::ControlModifier && (key == Qt::Key_BracketRight || key == Qt::Key_BracketLeft)) {
    selectBracketSpan(key == Qt::Key_BracketRight);
    return;
  }
  // Ctrl+Shift+digit sets a bookmark; the shifted digit arrives as its symbol.
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
    static const QString shifted = QStringLiteral(")!@#$%^&*(");
    int digit = -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
      digit = key - Qt::Key_0;
    else if (key < 0x80 && shifted.contains(QChar(key)))
      digit = int(shifted.indexOf(QChar(key)));
    if (digit >= 0) {
      setBookmark(digit);
      return;
    }
  }
  QsciScintilla::keyPressEvent(e);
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
