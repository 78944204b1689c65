#pragma once
// The dictionary queries the DDL script generator sends, as named templates.
// Owner and object names always travel as bind variables; the only text put
// into a template is the database-link suffix, which follows every
// dictionary view name ("ALL_TABLES" + "@REMOTE") and is checked first.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

enum class DdlQueryId {
  TableColumns,        // :OWNER :TABLE_NAME; servers from version 9
  TableColumnsPre9,    // same, without CHAR_LENGTH/CHAR_USED
  TableStorage,        // :OWNER :TABLE_NAME
  TableConstraints,    // :OWNER :TABLE_NAME; P, R, U and C constraints by name
  TableTriggers,       // :OWNER :TABLE_NAME
  TableGrants,         // :OWNER :TABLE_NAME
  TableSynonyms,       // :OWNER :TABLE_NAME
  TableComment,        // :OWNER :TABLE_NAME
  ColumnComments,      // :OWNER :TABLE_NAME
  TableIndexes,        // :OWNER :TABLE_NAME; the table's indexes by name
  TableIndexColumns,   // :OWNER :TABLE_NAME; their columns in position order
  IndexByName,         // :OWNER (table owner) :INDEX_NAME
  IndexColumns,        // :INDEX_OWNER :INDEX_NAME
  IndexExpressions,    // :OWNER :INDEX_NAME
  Constraint,          // :OWNER :CONSTRAINT_NAME
  ConstraintColumns,   // :OWNER :CONSTRAINT_NAME
  ReferencedColumns,   // :R_OWNER :R_CONSTRAINT_NAME
  ViewText,            // :OWNER :TABLE_NAME
  ViewColumns,         // :OWNER :TABLE_NAME
  Synonym,             // :OWNER :SYNONYM_NAME
  MView,               // :OWNER :TABLE_NAME
  Source,              // :OWNER :SOURCE_NAME :SOURCE_TYPE
  Trigger,             // :OWNER :TRIGGER_NAME
  Sequence,            // :OWNER :SEQUENCE_NAME
  DbLink,              // :OWNER :DB_LINK
  Cluster,             // :OWNER :CLUSTER_NAME
  ClusterColumns,      // :OWNER :CLUSTER_NAME
  Library,             // :OWNER :LIBRARY_NAME
  ObjectTypes,         // :OWNER :OBJECT_NAME
  TableIdentityColumns, // :OWNER :TABLE_NAME; servers from version 12
};

namespace DdlQueries {

// Every template, in declaration order.
QList<DdlQueryId> all();
// Stable name of a template ("TableColumns").
QString name(DdlQueryId id);
// The template with "{L}" where the link suffix goes.
QString raw(DdlQueryId id);
// The statement to send: the template with the link suffix in place.
// Throws DbException when linkSuffix is not a database-link suffix.
QString text(DdlQueryId id, const QString &linkSuffix);
// Bind variable names of a template, without colons.
QStringList binds(DdlQueryId id);

// "" or "@" followed by a link name (letters, digits, '_', '$', '#', '.',
// '@', '-'), or "@" and a double-quoted name without quotes inside.
bool isValidLinkSuffix(const QString &linkSuffix);

} // namespace DdlQueries
} // namespace quarn
