/*
 * Maps a column's data type to an editor dialog and runs that dialog on the grid's current cell,
 * writing the result back through the grid model's setters. kindOf holds the mapping.
 * editCurrentCell first checks that the cell may be edited, then branches on that kind. Each
 * branch returns what the model's setter reports, or false when nothing was written (cancel, no
 * change, or an error shown through the callback).
 */
#include "grid/CellEditors.h"
#include "grid/DateTimeInputDialog.h"
#include "grid/LobViewerDialog.h"
#include "grid/ResultGrid.h"

#include <QCoreApplication>

namespace quarn {
namespace CellEditors {

// The texts were the table data grid's first and keep their translations there.

Kind kindOf(const ResultGrid *grid, int column, bool textToo) {
  // An out-of-range column, including -1, gives None.
  const ResultGridModel *m = grid->gridModel();
  if (column < 0 || column >= m->columnCount())
    return Kind::None;
  const DataType t = m->column(column).type;
  if (t == DataType::Date || t == DataType::Timestamp)
    return Kind::DateTime;
  if (t == DataType::Blob || t == DataType::Raw || t == DataType::LongRaw)
    return Kind::Picture;
  if (t == DataType::Clob || t == DataType::NClob || t == DataType::Long)
    return Kind::Text;
  // With textToo, every text type except RowId, and Number as well, opens the text viewer.
  if (textToo && ((isTextType(t) && t != DataType::RowId) || t == DataType::Number))
    return Kind::Text;
  return Kind::None;
}

bool editCurrentCell(ResultGrid *grid, const QString &tableName, bool textToo, QWidget *parent,
                     const std::function<void(const QString &, const QString &)> &error) {
  const QModelIndex cur = grid->currentIndex();
  ResultGridModel *m = grid->gridModel();
  // An invalid index, a model that is not editable or a deleted row returns false before any
  // dialog opens.
  if (!cur.isValid() || !m->isEditable() || m->isRowDeleted(cur.row()))
    return false;
  const Column &col = m->column(cur.column());
  const Value v = m->value(cur.row(), cur.column());
  switch (kindOf(grid, cur.column(), textToo)) {
  case Kind::None:
    return false;
  case Kind::DateTime: {
    // A null value opens the calendar empty; an invalid result from the dialog is stored as a null
    // Value.
    const QDateTime current = v.isNull() ? QDateTime() : v.toDateTime();
    if (!v.isNull() && !current.isValid()) {
      // A value the calendar cannot show is reported, never replaced by an empty one.
      error(QCoreApplication::translate("quarn::TableDataGrid", "날자/시간 입력"), QCoreApplication::translate("quarn::TableDataGrid", "%1 값을 날짜로 읽을 수 없습니다: %2").arg(col.name, v.toString()));
      return false;
    }
    DateTimeInputDialog dlg(col.name, current, parent);
    if (dlg.exec() != QDialog::Accepted)
      return false;
    const QDateTime dt = dlg.result();
    return m->setCellValue(cur.row(), cur.column(), dt.isValid() ? Value::dateTime(dt) : Value());
  }
  case Kind::Picture: {
    LobViewerDialog dlg(LobViewerDialog::Mode::Picture, tableName, col.name, parent);
    dlg.setBytes(v.toBytes());
    // The dialog must be both accepted and applied before anything is written.
    if (dlg.exec() != QDialog::Accepted || !dlg.applied())
      return false;
    // The field is cleared only when the user deleted the picture.
    if (dlg.pictureDeleted())
      return m->setCellValue(cur.row(), cur.column(), Value());
    // Unchanged bytes write nothing, so no edit is cached.
    if (dlg.bytes() != v.toBytes())
      return m->setCellValue(cur.row(), cur.column(), Value::bytes(dlg.bytes()));
    return false;
  }
  case Kind::Text: {
    LobViewerDialog dlg(LobViewerDialog::Mode::Text, tableName, col.name, parent);
    dlg.setText(v.isNull() ? QString() : v.toString());
    if (dlg.exec() != QDialog::Accepted || !dlg.applied())
      return false;
    QString err;
    // Numbers are checked against the column before they are taken.
    if (!m->setCellText(cur.row(), cur.column(), dlg.text(), &err)) {
      error(QCoreApplication::translate("quarn::TableDataGrid", "데이터 입력"), err);
      return false;
    }
    return true;
  }
  }
  return false;
}

} // namespace CellEditors
} // namespace quarn
