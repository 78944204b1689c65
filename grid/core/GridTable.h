#pragma once
// What the grid commands need to know about a result: its columns and the
// rows fetched so far. The result grid's model implements it over the query's
// row store; tests and in-memory tables implement it directly.

#include "db/Driver.h"
#include "db/RowStore.h"

#include <QString>
#include <vector>

namespace quarn {

class GridTable {
public:
  virtual ~GridTable() = default;
  virtual int columnCount() const = 0;
  virtual QString fieldName(int column) const = 0;
  virtual DataType fieldType(int column) const = 0;
  virtual int rowCount() const = 0;              // rows held (fetched) now
  // The field's value as text, unformatted; NULL gives an empty text.
  virtual void cellText(int row, int column, QString &out) const = 0;
  // Text and Number cells may come without a data pointer (values that do
  // not live in a row store); readers then use value().
  virtual CellRef cell(int row, int column) const = 0;
  virtual Value value(int row, int column) const { return RowStore::cellToValue(cell(row, column)); }
  // Every cell of a row at once (columnCount() entries) when the row's text
  // is exactly the row store's (RowStore::appendText); false sends readers
  // to cellText() for this row.
  virtual bool rowCells(int row, CellRef *cells) const {
    Q_UNUSED(row);
    Q_UNUSED(cells);
    return false;
  }
  // The row store whose first rowCount() rows are this table's rows, as
  // they are (no new, edited or deleted rows), or nullptr. Loops over a
  // whole column read it directly.
  virtual const RowStore *plainRows() const { return nullptr; }
};

// A GridTable over a column list and a row store it does not own.
class RowStoreTable : public GridTable {
public:
  RowStoreTable(const QList<Column> *columns, const RowStore *rows) : cols_(columns), rows_(rows) {}
  int columnCount() const override { return cols_ ? int(cols_->size()) : 0; }
  QString fieldName(int c) const override { return cols_->at(c).name; }
  DataType fieldType(int c) const override { return cols_->at(c).type; }
  int rowCount() const override { return rows_ ? rows_->rowCount() : 0; }
  void cellText(int r, int c, QString &out) const override { rows_->textAt(r, c, out); }
  CellRef cell(int r, int c) const override { return rows_->cell(r, c); }
  bool rowCells(int r, CellRef *cells) const override {
    return rows_ && rows_->columnCount() == columnCount() && rows_->rowCells(r, cells);
  }
  const RowStore *plainRows() const override {
    return rows_ && rows_->columnCount() == columnCount() ? rows_ : nullptr;
  }

private:
  const QList<Column> *cols_;
  const RowStore *rows_;
};

} // namespace quarn
