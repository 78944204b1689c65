#pragma once
// "칼럼 문자 찾기": finds a text in one column, row after row, starting again
// from the first row after reporting that nothing more was found.

#include "grid/core/ColumnSearch.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QLabel;

namespace quarn {

class ResultGrid;

class ColumnFindDialog : public QDialog {
  Q_OBJECT
public:
  ColumnFindDialog(ResultGrid *grid, int column, QWidget *parent = nullptr);
  void setText(const QString &text);
  ColumnSearch::Outcome find();
  QString status() const;

private:
  ResultGrid *grid_;
  ColumnSearch search_;
  QComboBox *field_;
  QLineEdit *text_;
  QLabel *status_;
};

} // namespace quarn
