#pragma once
// "필드 필터": one column and one value; "%" and "NULL" help write the value,
// "적용" hands the column and value to the grid's owner, which binds the value.

#include "db/Driver.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QLabel;

namespace quarn {

class ColumnFilterDialog : public QDialog {
  Q_OBJECT
public:
  // currentValue(column): the current row's value as text, or NULL.
  ColumnFilterDialog(const QList<Column> &columns, int column, const QString &value,
                     std::function<Value(int column)> currentValue, QWidget *parent = nullptr);
  using ApplyHandler = std::function<void(int column, const QString &value)>;
  void setApplyHandler(ApplyHandler h) { apply_ = std::move(h); }
  int column() const;
  QString value() const;
  void apply();

private:
  void showCurrent();
  QList<Column> columns_;
  std::function<Value(int)> current_;
  QComboBox *column_;
  QLineEdit *value_;
  QLabel *currentLabel_;
  ApplyHandler apply_;
};

} // namespace quarn
