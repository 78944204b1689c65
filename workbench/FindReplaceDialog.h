#pragma once
// "문자 찾기/바꾸기": one modeless find and replace window for the whole
// program. It searches the editor it was last opened for (or that used F3 /
// Shift+F3 last) with the options the user set, and reports in its status
// line; closing only hides it.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QsciScintilla;

namespace quarn {

class FindReplaceDialog : public QDialog {
  Q_OBJECT
public:
  enum class Operation { Find, Replace, ReplaceAll };

  static FindReplaceDialog *instance();          // created on first use
  static FindReplaceDialog *existing();          // null until then

  // Opens for an editor: its selected text becomes the find text.
  void openFor(QsciScintilla *editor);
  // F3 / Shift+F3 with the last settings; the direction is set accordingly.
  int findAgain(QsciScintilla *editor, bool upward);

  // Runs an operation on the target editor; returns the number of hits.
  int run(Operation op);
  QString statusText() const;

  QComboBox *findBox() const { return find_; }
  QComboBox *replaceBox() const { return replace_; }
  QCheckBox *matchCase() const { return case_; }
  QCheckBox *wholeWord() const { return word_; }
  QCheckBox *selectionOnly() const { return selection_; }
  QCheckBox *regularExpression() const { return regex_; }
  QRadioButton *upward() const { return up_; }
  // The "▼" buttons beside the boxes: menus of regular-expression pieces
  // inserted at the box's caret; enabled while "정규식" is checked.
  QToolButton *findPatternButton() const { return findPatterns_; }
  QToolButton *replacePatternButton() const { return replacePatterns_; }
  QRadioButton *fromStart() const { return fromStart_; }

Q_SIGNALS:
  void statusChanged(const QString &text);

private:
  explicit FindReplaceDialog(QWidget *parent = nullptr);
  void remember(QComboBox *box);
  QToolButton *patternButton(QComboBox *box, bool forReplace);

  QPointer<QsciScintilla> target_;
  QComboBox *find_ = nullptr;
  QComboBox *replace_ = nullptr;
  QCheckBox *case_ = nullptr;
  QCheckBox *word_ = nullptr;
  QCheckBox *selection_ = nullptr;
  QCheckBox *regex_ = nullptr;
  QRadioButton *up_ = nullptr;
  QRadioButton *down_ = nullptr;
  QRadioButton *fromStart_ = nullptr;
  QRadioButton *fromCaret_ = nullptr;
  QToolButton *findPatterns_ = nullptr;
  QToolButton *replacePatterns_ = nullptr;
  QLabel *status_ = nullptr;
  bool restart_ = true;
};

} // namespace quarn
