#pragma once
// Rows read once and then changed in place by the window that shows them:
// the table manager's lists, whose record-count and size cells fill in while
// the user watches. Read-only to the grid.

#include "db/DataSet.h"

#include <vector>

namespace quarn {

class ListTable : public DataSet {
  Q_OBJECT
public:
  explicit ListTable(QObject *parent = nullptr);

  // Replaces shape and rows; the grid reloads.
  void load(const QList<Column> &columns, std::vector<Row> rows);
  void clear();

  bool isActive() const override { return active_; }
  const QList<Column> &columns() const override { return columns_; }
  int rowCount() const override { return int(rows_.size()); }
  Value valueAt(int row, int col) const override;
  bool canModify() const override { return false; }

  Value value(int row, const QString &column) const;
  QString text(int row, const QString &column) const { return value(row, column).toString(); }
  void setValue(int row, const QString &column, const Value &v);
  void removeRow(int row);
  void insertRow(int before, const Row &values);
  // The first row whose column starts with prefix (case-insensitive), -1 none.
  int findPrefix(const QString &column, const QString &prefix) const;
  int findExact(const QString &column, const QString &text) const;

protected:
  int doPost(int row, const Row &, bool) override { return row; }
  void doDelete(int) override {}

private:
  QList<Column> columns_;
  std::vector<Row> rows_;
  bool active_ = false;
};

} // namespace quarn
