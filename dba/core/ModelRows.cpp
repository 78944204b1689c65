/*
 * Walks an item model depth-first into cells, decides for each column whether every non-empty cell
 * is a number, and builds a DbaResult whose values are numbers or texts accordingly. Each cell
 * keeps its shown text and, when numeric, a plain number text taken from valueRole or from the
 * text itself.
 */
#include "dba/core/ModelRows.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

namespace quarn::dba {

namespace {

struct Cell {
  QString text;
  bool isNumber = false;
  QString number; // the number as plain text, without grouping
};

QString plainNumber(double v) {
  // Whole values print without decimals (3.0 gives "3"); other values use six decimals with
  // trailing zeros and then a trailing point removed (2.5 gives "2.500000", then "2.5").
  if (v == double(qint64(v)) && qAbs(v) < 9e15) return QString::number(qint64(v));
  QString t = QString::number(v, 'f', 6);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

Cell readCell(const QAbstractItemModel &m, const QModelIndex &i, int valueRole) {
  Cell c;
  c.text = m.data(i, Qt::DisplayRole).toString();
  bool ok = false;
  // The raw value under valueRole wins over the shown text, so a cell showing "1,234" still counts
  // as 1234 when the role holds the number.
  if (valueRole > 0) {
    const QVariant raw = m.data(i, valueRole);
    if (raw.isValid()) {
      const double v = raw.toDouble(&ok);
      if (ok) {
        c.isNumber = true;
        c.number = plainNumber(v);
        return c;
      }
    }
  }
  static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  const QString t = c.text.trimmed();
  // Only an optional minus sign, digits and an optional fraction count; grouped text such as
  // "1,234" stays text.
  if (plain.match(t).hasMatch()) {
    c.isNumber = true;
    c.number = t;
  }
  return c;
}

void walk(const QAbstractItemModel &m, const QModelIndex &parent, int depth, int valueRole, std::vector<std::vector<Cell>> &out) {
  const int columns = m.columnCount(parent);
  for (int r = 0; r < m.rowCount(parent); ++r) {
    std::vector<Cell> row;
    for (int c = 0; c < columns; ++c) row.push_back(readCell(m, m.index(r, c, parent), valueRole));
    if (depth > 0 && !row.empty()) {
      row[0].text = QString(depth * 2, QLatin1Char(' ')) + row[0].text;
      // The indented first cell no longer counts as a number, so in a tree with nested rows the
      // first column becomes a text column.
      row[0].isNumber = false;
    }
    out.push_back(std::move(row));
    const QModelIndex first = m.index(r, 0, parent);
    if (m.hasChildren(first)) walk(m, first, depth + 1, valueRole, out);
  }
}

} // namespace

DbaResult resultFromModel(const QAbstractItemModel &model, int valueRole) {
  DbaResult out;
  const int columns = model.columnCount();
  std::vector<std::vector<Cell>> cells;
  walk(model, QModelIndex(), 0, valueRole, cells);
  for (int c = 0; c < columns; ++c) {
    bool numeric = false, allNumbers = true;
    for (const auto &row : cells) {
      const Cell &cell = row[size_t(c)];
      // Empty cells are skipped; a column with no non-empty cell at all stays VARCHAR2, because
      // numeric stays false.
      if (cell.text.isEmpty() && !cell.isNumber) continue;
      numeric = true;
      allNumbers = allNumbers && cell.isNumber;
    }
    Column col;
    col.name = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    col.type = numeric && allNumbers ? DataType::Number : DataType::Varchar2;
    col.typeName = col.type == DataType::Number ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2");
    out.columns << col;
  }
  for (const auto &row : cells) {
    Row r;
    for (int c = 0; c < columns; ++c) {
      const Cell &cell = row[size_t(c)];
      if (cell.text.isEmpty() && !cell.isNumber) r.push_back(Value());
      else if (out.columns[c].type == DataType::Number) r.push_back(Value::number(cell.number));
      else r.push_back(Value::text(cell.text));
    }
    out.rows.push_back(std::move(r));
  }
  return out;
}

} // namespace quarn::dba
