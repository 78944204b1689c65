#pragma once
// The dialogs that edit one cell of an editable result grid: the date and
// time entry for dates, the LOB viewer in picture mode for binary values and
// in text mode for texts, CLOBs and numbers. What the dialog returns goes
// into the grid's cached edits; a value the dialog cannot show is reported,
// never replaced.

#include <QString>
#include <functional>

class QWidget;

namespace quarn {

class ResultGrid;

namespace CellEditors {

enum class Kind { None, DateTime, Picture, Text };

// Which dialog a column of this grid opens; textToo: text and number columns
// open the text viewer too (the table data grid), else only CLOB/LONG.
Kind kindOf(const ResultGrid *grid, int column, bool textToo);

// Opens the dialog for the current cell; errors go to error(caption, text).
// Returns whether the cell changed.
bool editCurrentCell(ResultGrid *grid, const QString &tableName, bool textToo, QWidget *parent,
                     const std::function<void(const QString &, const QString &)> &error);

} // namespace CellEditors
} // namespace quarn
