#pragma once
// The statement the table manager's data tab reads an object with, and the
// window's own read mode that shapes it:
//   mode 0  the object plainly (ordered by the primary key when asked)
//   mode 1  the clause, then the primary-key ordering
//   mode 2  the clause only
//   mode 3  the clause is the whole statement
// A non-empty override statement replaces all of it.

#include "schema/core/StructureStatements.h"

#include <QString>
#include <QStringList>

namespace quarn {

struct DataReadMode {
  int mode = 0;
  QString clause;
  QString overrideStatement;
  bool primaryKeySort = false;
};

// type is TABLE, VIEW, ...; tables are read with their ROWID.
QString dataReadStatement(const TableName &object, const QString &type, const DataReadMode &read,
                          const QStringList &primaryKeyColumns);

} // namespace quarn
