#pragma once
// " 주요기능": the program's feature description from a rich-text (HTML)
// file beside the program; editable and savable in authoring mode.

#include <QDialog>

class QTextEdit;
class QWidget;

namespace quarn {

class HelpContentsDialog : public QDialog {
  Q_OBJECT
public:
  explicit HelpContentsDialog(const QString &path, QWidget *parent = nullptr);
  QTextEdit *textBox() const { return text_; }
  bool save();

private:
  QString path_;
  QTextEdit *text_ = nullptr;
};

} // namespace quarn
