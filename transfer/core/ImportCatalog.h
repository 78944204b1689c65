#pragma once
// The dictionary reads of the import windows: owners, tables with their
// comments, a table's columns with key types and comments, and the first rows
// of a table. Names go in as binds or quoted identifiers.

#include "db/Driver.h"

#include <QStringList>
#include <vector>

namespace quarn {
class Session;
}

namespace quarn::transfer {

struct QueryRows {
  QList<Column> columns;
  std::vector<Row> rows;
  bool more = false;   // rows were left unread after maxRows
};

struct CatalogTable {
  QString name, type, comments;
};

struct CatalogColumn {
  int id = 0;
  QString name, typeName, length, keyType, comments;
  bool nullable = true;
};

class ImportCatalog {
public:
  explicit ImportCatalog(Session *session) : session_(session) {}

  QStringList owners() const;
  QList<CatalogTable> tables(const QString &owner) const;
  QList<CatalogColumn> columns(const QString &owner, const QString &table) const;
  // The first maxRows rows of owner.table.
  QueryRows firstRows(const QString &owner, const QString &table, int maxRows) const;
  // Every row is deleted inside the session's open transaction (undone by a
  // rollback, unlike TRUNCATE); the number deleted.
  qint64 deleteRows(const QString &owner, const QString &table) const;

  static QueryRows query(Session *session, const QString &sql, const QList<Param> &params, int maxRows = -1);

private:
  Session *session_;
};

} // namespace quarn::transfer
