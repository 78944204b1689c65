#pragma once
// "레코드 보기": one record of a result grid per screen, a label and an edit
// box per column, with a navigator over the grid's rows. Edits go through
// the grid's model, so they are cached like edits in the grid itself.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QCheckBox;

namespace quarn {

class ResultGrid;

class RecordViewDialog : public QDialog {
  Q_OBJECT
public:
  explicit RecordViewDialog(ResultGrid *grid, QWidget *parent = nullptr);
  // Column comments for the table manager's grid: one text per column; a
  // single space means none. Shows the "칼럼설명" box.
  void setColumnComments(const QStringList &comments, bool checked);
  int currentRow() const { return row_; }
  void showRow(int row);

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void commitEdits();
  void updateLabels();

  ResultGrid *grid_;
  int row_ = 0;
  QList<QLabel *> labels_;
  QList<QLineEdit *> edits_;
  QList<int> columns_;
  QCheckBox *commentBox_ = nullptr;
  QStringList comments_;
  QLabel *position_ = nullptr;
};

} // namespace quarn
