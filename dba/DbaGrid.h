#pragma once
// One grid of a DBA window: the result grid over rows read whole, with a
// status line under it that says what the grid holds: reading, no rows, or
// the error the read ended with, so that an empty grid never looks like an
// empty result. Sorting on a title click reorders the rows in memory.

#include "dba/core/DbaResult.h"

#include <QWidget>

class QLabel;

namespace quarn {

class ListTable;
class ResultGrid;

namespace dba {

class DbaGrid : public QWidget {
  Q_OBJECT
public:
  explicit DbaGrid(QWidget *parent = nullptr);

  ResultGrid *grid() const { return grid_; }
  const DbaResult &result() const { return result_; }
  int currentRow() const;
  Value currentValue(const QString &column) const;

  void showReading();
  void showResult(DbaResult result);
  void showError(const QString &message);
  void clear();
  bool hasError() const { return failed_; }
  QString statusText() const;
  // Columns the title click does not sort (the bar column).
  void setUnsortable(const QStringList &columns) { unsortable_ = columns; }

Q_SIGNALS:
  void currentRowChanged(int row);

private:
  void sortBy(int column, bool descending);

  ResultGrid *grid_;
  ListTable *table_;
  QLabel *status_;
  DbaResult result_;
  QStringList unsortable_;
  bool failed_ = false;
};

} // namespace dba
} // namespace quarn
