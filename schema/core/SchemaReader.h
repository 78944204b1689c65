#pragma once
// Runs the catalogued schema queries on a session: every bind the template
// names gets its value from the map (missing names bind NULL), so owner and
// object names never become part of the statement text.

#include "db/Driver.h"
#include "schema/core/SchemaQueries.h"

#include <QHash>
#include <vector>

namespace quarn {

class Query;
class Session;

using SchemaBinds = QHash<QString, QString>;

struct SchemaResult {
  QList<Column> columns;
  std::vector<Row> rows;
  int column(const QString &name) const;   // -1 when the result lacks it
  QString text(int row, const QString &name) const;
};

// Sets the text and binds of q (not opened).
void prepareSchemaQuery(Query &q, SchemaQueryId id, const SchemaQueryOptions &options, const SchemaBinds &binds);

// Runs the query and fetches every row. Throws DbException.
SchemaResult readSchema(Session *session, SchemaQueryId id, const SchemaQueryOptions &options, const SchemaBinds &binds);

// Runs one statement without binds (built DDL) on the session. Throws DbException.
void executeStatement(Session *session, const QString &sql);

} // namespace quarn
