#pragma once
// Whether the rows of an SQL window result can be written to the table
// behind it, and which table column each result column shows. Reading a
// file into a result appends rows to that table, so the result must read one
// table (no join, inline view, set operator or database link) and its rows
// must be identifiable the way the grid's own edits are (ROWID or a complete
// primary key). Plain logic, no database access: the caller passes the
// table's column names as the dictionary has them.

#include "grid/core/ChangeApplier.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace quarn {

struct ResultImportTarget {
  bool ok = false;
  QString reason;            // why not, for the user; empty when ok
  QString owner, table;
  QStringList tableColumns;  // per result column: the table column it shows, empty for none
};

class ResultImportCheck {
  Q_DECLARE_TR_FUNCTIONS(ResultImportCheck)
public:
  // Empty when the statement reads a single table; otherwise why not.
  static QString singleTableProblem(const QString &statement);
  // Per result column, the table column it shows (by the select list:
  // "COL", "T.COL", "COL AS NAME"; with "*" by name); ROWID and expressions
  // give an empty entry.
  static QStringList tableColumns(const QString &statement, const QList<Column> &resultColumns,
                                  const QStringList &tableColumnNames);
  // The whole decision. tableColumnNames empty: the table was not found.
  static ResultImportTarget check(const QString &statement, const ApplyTarget &target,
                                  const QStringList &tableColumnNames);
};

} // namespace quarn
