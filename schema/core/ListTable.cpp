#include "schema/core/ListTable.h"

namespace quarn {

ListTable::ListTable(QObject *parent) : DataSet(parent) {}

void ListTable::load(const QList<Column> &columns, std::vector<Row> rows) {
  columns_ = columns;
  rows_ = std::move(rows);
  active_ = true;
  resetCursor();
  state_ = State::Browse;
  Q_EMIT opened();
}

void ListTable::clear() {
  rows_.clear();
  resetCursor();
  Q_EMIT layoutReset();
}

Value ListTable::valueAt(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0) return Value();
  const Row &r = rows_[size_t(row)];
  return size_t(col) < r.size() ? r[size_t(col)] : Value();
}

Value ListTable::value(int row, const QString &column) const { return valueAt(row, fieldIndex(column)); }

void ListTable::setValue(int row, const QString &column, const Value &v) {
  const int col = fieldIndex(column);
  if (row < 0 || row >= rowCount() || col < 0) return;
  Row &r = rows_[size_t(row)];
  if (r.size() <= size_t(col)) r.resize(size_t(col) + 1);
  r[size_t(col)] = v;
  Q_EMIT rowChanged(row);
}

void ListTable::removeRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  rows_.erase(rows_.begin() + row);
  if (cur_ >= rowCount()) cur_ = rowCount() - 1;
  setEofBof();
  Q_EMIT rowRemoved(row);
}

void ListTable::insertRow(int before, const Row &values) {
  before = qBound(0, before, rowCount());
  Row r = values;
  r.resize(size_t(columns_.size()));
  rows_.insert(rows_.begin() + before, std::move(r));
  Q_EMIT rowInserted(before);
}

int ListTable::findPrefix(const QString &column, const QString &prefix) const {
  const int col = fieldIndex(column);
  if (col < 0) return -1;
  for (int r = 0; r < rowCount(); ++r)
    if (valueAt(r, col).toString().startsWith(prefix, Qt::CaseInsensitive)) return r;
  return -1;
}

int ListTable::findExact(const QString &column, const QString &text) const {
  const int col = fieldIndex(column);
  if (col < 0) return -1;
  for (int r = 0; r < rowCount(); ++r)
    if (valueAt(r, col).toString() == text) return r;
  return -1;
}

} // namespace quarn
