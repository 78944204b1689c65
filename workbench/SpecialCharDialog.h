#pragma once
// "특수 문자 선택": pages of special characters; the chosen text goes to the
// clipboard and the caller pastes it into the control the user typed in.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace quarn {

class SpecialCharDialog : public QDialog {
  Q_OBJECT
public:
  explicit SpecialCharDialog(QWidget *parent = nullptr);

  QString text() const;
  QLineEdit *textBox() const { return text_; }
  QTabWidget *pages() const { return pages_; }
  QCheckBox *confirmAfterLineBox() const { return confirmAfterLine_; }
  QTableWidget *list(int page) const;

  void choose();            // "선택(&S)", double click, Enter: appends the entry
  bool confirm();           // "확인(&C)": copies and closes, false when empty
  void insertLine(int i);   // the i-th line button of the ASCII page

protected:
  void showEvent(QShowEvent *e) override;

private:
  QString selectedEntry() const;
  QTabWidget *pages_ = nullptr;
  QLineEdit *text_ = nullptr;
  QCheckBox *confirmAfterLine_ = nullptr;
};

} // namespace quarn
