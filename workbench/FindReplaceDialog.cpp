/*
 * Provides one modeless, always-on-top find and replace window shared by the whole program. It is
 * created on first use under the active window and reached through instance() or existing().
 * openFor() and findAgain() set the target editor. run() then reads the option widgets on each
 * call, drives QScintilla's findFirst, findFirstInSelection, findNext and replace, and writes the
 * outcome to the status label and the statusChanged signal. The restart_ flag is set by editing
 * the find text or clicking the from-start choice; it makes the next run jump once to the document
 * start, and run() clears it.
 */
#include "workbench/FindReplaceDialog.h"

#include "workbench/core/EditorText.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {
// Holds the single dialog in a function-local static QPointer, which turns null by itself when the
// dialog is destroyed, so the next instance() builds a new one.
QPointer<FindReplaceDialog> &slot() {
  static QPointer<FindReplaceDialog> d;
  return d;
}
} // namespace

// The dialog is parented to whatever window is active at first use; later calls return the same
// object even when another window is active.
FindReplaceDialog *FindReplaceDialog::instance() {
  if (!slot())
    slot() = new FindReplaceDialog(QApplication::activeWindow());
  return slot();
}

// Never creates anything: returns null before the first instance() call or after the dialog has
// been destroyed.
FindReplaceDialog *FindReplaceDialog::existing() { return slot(); }

// Tool window with stay-on-top plus setModal(false) keeps the dialog above the editors while the
// user goes on editing between searches.
FindReplaceDialog::FindReplaceDialog(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SearchForm"));
  setWindowTitle(tr("문자 찾기/바꾸기"));
  setModal(false);
  auto *grid = new QGridLayout(this);
  find_ = new QComboBox(this);
  find_->setEditable(true);
  find_->setMaxVisibleItems(30);
  replace_ = new QComboBox(this);
  replace_->setEditable(true);
  replace_->setMaxVisibleItems(30);
  grid->addWidget(new QLabel(tr("찾는 문자"), this), 0, 0);
  auto *findRow = new QHBoxLayout;
  findRow->addWidget(find_, 1);
  // The pattern buttons start disabled; only the regular-expression toggle connected below enables
  // them.
  findPatterns_ = patternButton(find_, false);
  findRow->addWidget(findPatterns_);
  grid->addLayout(findRow, 0, 1, 1, 2);
  grid->addWidget(new QLabel(tr("바꿀 문자"), this), 1, 0);
  auto *replaceRow = new QHBoxLayout;
  replaceRow->addWidget(replace_, 1);
  replacePatterns_ = patternButton(replace_, true);
  replaceRow->addWidget(replacePatterns_);
  grid->addLayout(replaceRow, 1, 1, 1, 2);

  auto *dir = new QGroupBox(tr("방향"), this);
  auto *dl = new QVBoxLayout(dir);
  up_ = new QRadioButton(tr("위  로"), dir);
  down_ = new QRadioButton(tr("아래로"), dir);
  down_->setChecked(true);
  dl->addWidget(up_);
  dl->addWidget(down_);
  auto *opt = new QGroupBox(tr("옵션"), this);
  auto *ol = new QVBoxLayout(opt);
  case_ = new QCheckBox(tr("대소문자 구분"), opt);
  word_ = new QCheckBox(tr("완전한 단어"), opt);
  selection_ = new QCheckBox(tr("선택된 문장"), opt);
  regex_ = new QCheckBox(tr("정규식"), opt);
  for (QCheckBox *c : {case_, word_, selection_, regex_})
    ol->addWidget(c);
  // Keeps both pattern buttons enabled exactly while the regular-expression box is checked.
  connect(regex_, &QCheckBox::toggled, this, [this](bool on) {
    findPatterns_->setEnabled(on);
    replacePatterns_->setEnabled(on);
  });
  auto *scope = new QGroupBox(tr("범위"), this);
  auto *sl = new QVBoxLayout(scope);
  fromStart_ = new QRadioButton(tr("처음부터"), scope);
  fromCaret_ = new QRadioButton(tr("현재부터"), scope);
  fromCaret_->setChecked(true);
  sl->addWidget(fromStart_);
  sl->addWidget(fromCaret_);
  grid->addWidget(dir, 2, 0);
  grid->addWidget(opt, 2, 1);
  grid->addWidget(scope, 2, 2);

  auto *buttons = new QVBoxLayout;
  // Buttons are not auto-default, so Enter in a combo box triggers only the Find button made
  // default just below.
  auto button = [&](const QString &text, auto slotFn) {
    auto *b = new QPushButton(text, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slotFn);
    buttons->addWidget(b);
    return b;
  };
  QPushButton *findButton = button(tr("찾기(F3)"), [this] { run(Operation::Find); });
  findButton->setDefault(true);
  button(tr("바 꾸 기"), [this] { run(Operation::Replace); });
  button(tr("모두바꿈"), [this] { run(Operation::ReplaceAll); });
  // Undo and Redo act on the target editor; because target_ is a QPointer, a destroyed editor
  // makes these clicks do nothing.
  button(tr("Undo   "), [this] {
    if (target_)
      target_->undo();
  });
  button(tr("Redo   "), [this] {
    if (target_)
      target_->redo();
  });
  // Closing only hides the window, so the histories and options survive until the next openFor().
  button(tr("닫    기"), [this] { hide(); });
  buttons->addStretch(1);
  grid->addLayout(buttons, 0, 3, 3, 1);
  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(status_, 3, 0, 1, 4);

  // F3 inside the dialog repeats the search in whichever direction is checked.
  auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(f3, &QShortcut::activated, this, [this] { run(Operation::Find); });
  // A changed find text or scope starts again from the top once.
  connect(find_, &QComboBox::editTextChanged, this, [this] { restart_ = true; });
  // Only a click on from-start sets restart_; choosing from-caret leaves it set, but run() ignores
  // it unless from-start is checked.
  connect(fromStart_, &QRadioButton::clicked, this, [this] { restart_ = true; });
}

// The pieces a pattern is built from; after a pair of brackets the caret
// goes between them.
QToolButton *FindReplaceDialog::patternButton(QComboBox *box, bool forReplace) {
  struct Piece {
    QString caption;
    QString text;
  };
  // Both menus offer tab and newline; the replace menu adds the whole match \0 and the tag
  // references \1 to \9, the find menu adds the regex operators.
  QList<Piece> pieces{{tr("탭 문자"), QStringLiteral("\\t")}, {tr("줄 바꿈"), QStringLiteral("\\n")}};
  if (forReplace) {
    pieces.append({tr("찾는 택스트"), QStringLiteral("\\0")});
    for (int i = 1; i <= 9; ++i) pieces.append({tr("태그로 표시된 식 %1").arg(i), QStringLiteral("\\%1").arg(i)});
  } else {
    pieces += QList<Piece>{{tr("모든 문자"), QStringLiteral(".")},
                           {tr("범위에 속하는 문자"), QStringLiteral("[]")},
                           {tr("범위에 속하지 않는 문자"), QStringLiteral("[^]")},
                           {tr("줄의 시작"), QStringLiteral("^")},
                           {tr("줄의 끝"), QStringLiteral("$")},
                           {tr("태그로 표시된 식"), QStringLiteral("()")},
                           {tr("또는"), QStringLiteral("|")},
                           {tr("0 번 이상 일치"), QStringLiteral("*")},
                           {tr("1 번 이상 일치"), QStringLiteral("+")},
                           {tr("0 번 또는 1번 이상 일치"), QStringLiteral("?")}};
  }
  auto *b = new QToolButton(this);
  b->setText(QStringLiteral("▼"));
  b->setPopupMode(QToolButton::InstantPopup);
  b->setEnabled(false);
  auto *menu = new QMenu(b);
  for (const Piece &p : std::as_const(pieces)) {
    const QString text = p.text;
    // The piece text is copied into each action, so every menu entry inserts its own piece into
    // the box's line edit at its caret.
    menu->addAction(p.caption, this, [box, text] {
      QLineEdit *edit = box->lineEdit();
      edit->insert(text);
      // For the bracket pairs the caret steps back one character: after inserting [] it sits
      // between [ and ], ready for the range.
      if (text == QLatin1String("[]") || text == QLatin1String("[^]") || text == QLatin1String("()")) edit->cursorBackward(false);
      box->setFocus();
    });
  }
  b->setMenu(menu);
  return b;
}

void FindReplaceDialog::openFor(QsciScintilla *editor) {
  target_ = editor;
  // Only a single-line selection is copied; a selection containing a newline leaves the previous
  // find text in place.
  if (editor && editor->hasSelectedText() && !editor->selectedText().contains(QLatin1Char('\n')))
    find_->setEditText(editor->selectedText());
  // show, raise and activateWindow bring an already open dialog to the front with keyboard focus,
  // and selecting all lets typing replace the old find text.
  show();
  raise();
  activateWindow();
  find_->setFocus();
  find_->lineEdit()->selectAll();
}

int FindReplaceDialog::findAgain(QsciScintilla *editor, bool upward) {
  target_ = editor;
  (upward ? up_ : down_)->setChecked(true);
  return run(Operation::Find);
}

// Moves the current text to the top of the history so each text appears once: empty text is
// skipped, text already at index 0 is left alone, and a later duplicate is removed first. E.g.
// history [a,b,c] with current text b becomes [b,a,c].
void FindReplaceDialog::remember(QComboBox *box) {
  const QString t = box->currentText();
  if (t.isEmpty())
    return;
  const int i = box->findText(t);
  if (i == 0)
    return;
  if (i > 0)
    box->removeItem(i);
  box->insertItem(0, t);
  box->setCurrentIndex(0);
}

int FindReplaceDialog::run(Operation op) {
  QsciScintilla *ed = target_;
  const QString what = find_->currentText();
  status_->clear();
  // Without a target editor or a find text nothing is searched, nothing beeps, and 0 is returned
  // with the status label cleared.
  if (!ed || what.isEmpty())
    return 0;
  remember(find_);
  // The replace history grows only for operations that use the replace text.
  if (op != Operation::Find)
    remember(replace_);
  const bool re = regex_->isChecked(), cs = case_->isChecked(), wo = word_->isChecked();
  const bool forward = !up_->isChecked();
  const bool inSelection = selection_->isChecked();
  const QString with = replace_->currentText();
  if (!inSelection && fromStart_->isChecked() && restart_)
    ed->setCursorPosition(0, 0);
  restart_ = false;
  int hits = 0;
  if (op == Operation::ReplaceAll) {
    int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    ed->getSelection(&l1, &i1, &l2, &i2);
    // All replacements form one undo action, so the Undo button reverts a whole replace-all in one
    // step.
    ed->beginUndoAction();
    bool found = inSelection && ed->hasSelectedText() ? ed->findFirstInSelection(what, re, cs, wo, false, true)
                                                      : ed->findFirst(what, re, cs, wo, false, true, 0, 0, false);
    while (found) {
      ed->replace(with);
      ++hits;
      found = ed->findNext();
    }
    ed->endUndoAction();
  } else {
    if (op == Operation::Replace && ed->hasSelectedText()) {
      // The text found by the last find is the first candidate.
      int l1, i1, l2, i2;
      ed->getSelection(&l1, &i1, &l2, &i2);
      // Moving the caret to the start of the current selection lets the search below match that
      // selected text again, so Replace replaces it instead of skipping ahead.
      ed->setCursorPosition(l1, i1);
    }
    // Find and Replace start at the caret (-1, -1) in the checked direction with wrapping on, so
    // hits is at most 1 on this path.
    bool found = inSelection && ed->hasSelectedText() ? ed->findFirstInSelection(what, re, cs, wo, forward, true)
                                                      : ed->findFirst(what, re, cs, wo, false, forward, -1, -1, true);
    if (found) {
      hits = 1;
      if (op == Operation::Replace)
        ed->replace(with);
    }
  }
  QString text;
  if (hits > 0) {
    // Found and not-found messages take the upward flag and the find text, the replaced message
    // takes the count.
    text = op == Operation::Find ? EditorText::foundText(!forward, what) : EditorText::replacedText(hits);
  } else {
    QApplication::beep();
    text = EditorText::notFoundText(!forward, what);
    int l1, i1, l2, i2;
    ed->getSelection(&l1, &i1, &l2, &i2);
    // On a miss the selection collapses to its end when searching down or to its start when
    // searching up; l1 is -1 when nothing is selected, and the caret is then left where it is.
    if (l1 >= 0)
      forward ? ed->setCursorPosition(l2, i2) : ed->setCursorPosition(l1, i1);
  }
  status_->setText(text);
  // Every run that reaches this point emits the same text shown in the label, misses included.
  Q_EMIT statusChanged(text);
  return hits;
}

QString FindReplaceDialog::statusText() const { return status_->text(); }

} // namespace quarn
