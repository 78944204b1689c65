#pragma once
// "데이타 다중 정렬": the grid's fields on the left, the sort entries on the
// right ('ENAME ASC  NULLS LAST'), with ASC/DESC, NULLS FIRST/LAST, delete,
// up and down. "적용" hands the entries to the grid's owner.

#include "grid/core/DataStatement.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QRadioButton;

namespace quarn {

class DataSortDialog : public QDialog {
  Q_OBJECT
public:
  explicit DataSortDialog(const QStringList &fields, QWidget *parent = nullptr);
  using ApplyHandler = std::function<void(const QList<SortKey> &)>;
  void setApplyHandler(ApplyHandler h) { apply_ = std::move(h); }

  QStringList entries() const;
  QList<SortKey> keys() const;
  // The commands, for tests and key bindings.
  void selectField(const QString &name);
  void selectEntry(int row);
  void addSelected(bool directionGiven, bool descending);
  void removeSelected();
  void moveSelected(int delta);
  void setNullsFirst(bool on);
  bool applySort();   // false (with a message) when nothing is chosen

private:
  QListWidget *fields_;
  QListWidget *sort_;
  QRadioButton *first_;
  QRadioButton *last_;
  ApplyHandler apply_;
};

} // namespace quarn
