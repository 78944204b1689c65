#pragma once
// The logic of the grid commands that work on whichever result grid has the
// focus: copying rows as tab-separated text, pasting them back, the column
// sum and count (through the database or over the rows held), the statement
// behind a grid, and the title-click sort clause.

#include "grid/core/GridTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quarn {

namespace GridCommands {

// Rows as text: every piece is followed by a tab (so lines end with a tab),
// lines joined by CR LF with none after the last. columns: grid order (empty: all).
// A value holding a tab or a line break, or opening with '"', is quoted with
// its quotes doubled, so parsePaste gives it back unchanged.
QString copyRows(const GridTable &t, const std::vector<int> &rows, bool withHeader,
                 const std::vector<int> &columns = {});
QString headerLine(const GridTable &t, const std::vector<int> &columns = {});

// Clipboard text back into rows: one entry per non-empty line, one piece per
// column in grid order; an empty piece (std::nullopt) leaves the field untouched
// (a NULL copied out stays NULL); quoted pieces come back without their quotes.
std::vector<std::vector<std::optional<QString>>> parsePaste(const QString &text, int columnCount);

// Whether the column can be summed (integer or floating-point field).
bool isSummable(DataType t);

// Column names go in quoted, so names that need quotes work too.
QString columnSumSql(const QString &fieldName, const QString &sql);
QString columnCountSql(const QString &fieldName, const QString &sql);

// Message texts; the value is the exact decimal text of the sum.
QString sumMessage(const QString &fieldName, const QString &sumText);
QString countMessage(const QString &fieldName, qint64 count);
// A sum rounded to four decimals and shown "###,###,###,###,###,###0.########".
QString sumDisplay(const QString &sumText);

// Exact sum of a column over the rows held; std::nullopt for a non-numeric column.
struct ColumnTotal {
  QString sum;        // decimal text ("" when every value is NULL)
  qint64 nonNull = 0; // values counted
  bool exact = true;
};
std::optional<ColumnTotal> sumColumn(const GridTable &t, int column);
qint64 countColumn(const GridTable &t, int column); // non-NULL values

// The statement behind a grid: SQL + CR, then "Param : n = v" and "Macro : n = v" lines.
QString statementText(const QString &sql, const QList<Param> &params,
                      const QStringList &macroNames, const QStringList &macroValues);

// Title-click sort: "\"F\" ASC NULLS LAST" / "\"F\" DESC NULLS LAST".
QString sortClause(const QString &fieldName, bool descending);
// The statement with its top-level ORDER BY replaced by (or extended with) orderBy.
QString replaceOrderBy(const QString &sql, const QString &orderBy);
// Whether a column of this type may be sorted by a title click.
bool isSortable(DataType t);

// " 필드타입": "  ENAME 의 필드타입 : String(10) ". Text and LONG fields carry
// their size; types the access layer has no name for give an empty name.
QString fieldTypeName(const Column &column);
QString fieldTypeMessage(const Column &column);

// "record/count 건" for the position panel.
QString positionText(qint64 record, qint64 count);

} // namespace GridCommands
} // namespace quarn
