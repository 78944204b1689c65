#pragma once
// The rejected rows of an import kept in a file beside the input (the input
// itself is never written): a workbook for spreadsheet and Access inputs, a
// CSV file for text inputs. Columns: the source columns, then WORK_SHEET
// (sheet or table), ERROR_LINE (row or line number in the source) and
// ERROR_MESSAGE (why the row was not taken).

#include "transfer/core/ImportJob.h"

namespace quarn::transfer {

// input + ".rejected.xlsx" for workbooks and Access files, + ".rejected.csv" for text.
QString rejectedRowsPath(const QString &inputPath);
// Writes by the extension of path (.xlsx or CSV); false with *error.
bool writeRejectedRows(const QString &path, const QList<ImportColumn> &columns, const QList<ImportRejectedRow> &rows,
                       QString *error);

} // namespace quarn::transfer
