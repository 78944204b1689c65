#pragma once
// The dictionary queries of the object browser, the table manager and the
// table structure commands, as named templates.
//
// Owner and object names always travel as bind variables. A template holds
// three kinds of marks that text() resolves:
//   {L}          the database-link suffix after every dictionary view
//   {DEF}        DATA_DEFAULT, or '' over a link (a link cannot carry LONG)
//   {SYNCOL}     A.OWNER or A.TABLE_OWNER, by the synonym list's switch
//   [FLAG|text]  text kept only when FLAG is set in the options:
//                ONE    single-object mode (the name condition)
//                OWNER  one schema (left out for "All User")
//                TYPE   an object type filter (:OBJECT_TYPE)
//                STATUS a status filter (:STATUS)
// binds() lists the bind names left after the marks are resolved.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

enum class SchemaQueryId {
  // object browser: lists
  UserNames,            // schema box
  ObjectList,           // :OWNER [:OBJECT_TYPE] [:STATUS]
  TableList,            // :OWNER
  ViewList,             // :OWNER
  SynonymList,          // :OWNER
  MViewList,            // :OWNER
  IndexList,            // :OWNER
  ConstraintList,       // :OWNER
  TriggerList,          // :OWNER
  SequenceList,         // :OWNER
  FunctionList,         // :OWNER
  ProcedureList,        // :OWNER
  PackageList,          // :OWNER
  TypeList,             // :OWNER
  DbLinkList,           // all owners
  ClusterList,          // :OWNER
  XmlSchemaList,        // :OWNER
  XmlSchemaListEmpty,   // the empty row shown when the XML views are missing
  LibraryList,          // :OWNER
  RecycleBinList,       // all owners
  RecycleBinListUser,   // :OWNER, the user's own bin
  // object browser: properties, :A / :OWNER and the kind's name in single mode
  TableProperties,
  ViewProperties,
  MViewProperties,
  IndexProperties,
  ConstraintProperties,
  SynonymProperties,
  TriggerProperties,
  SequenceProperties,
  FunctionProperties,
  ProcedureProperties,
  PackageProperties,
  TypeProperties,
  DbLinkProperties,
  ClusterProperties,
  ClusterPropertiesUser, // without the DBA_ view: the user's own clusters
  XmlSchemaProperties,
  LibraryProperties,
  RecycleBinProperties,
  RecycleBinPropertiesUser,
  // table manager: lists
  ManagerTables,        // [:OWNER]
  ManagerTableCount,    // [:OWNER]
  ManagerMyTables,      // :OWNER (the session user)
  ManagerMyTableCount,
  ManagerSynonyms,      // :OWNER
  ManagerSynonymCount,  // :OWNER
  ManagerRecycleBin,    // :OWNER
  ManagerRecycleBinUser, // :OWNER
  ManagerRecycleBinEmpty,
  // table manager: the tabs of one object, :OWNER :TABLE_NAME
  Columns,
  ColumnKeyTypes,
  Indexes,
  IndexColumns,
  Constraints,
  ConstraintColumns,
  Triggers,
  PartitionTable,
  PartitionKeyColumns,
  Partitions,
  Grants,
  Synonyms,
  UsedBy,               // :OWNER :TABLE_NAME :TABLE_TYPE
  UsedBySource,         // :OWNER :OBJECT_NAME :OBJECT_TYPE
  TableInfoDba,
  TableInfoUser,
  SegmentsVisible,      // whether DBA_SEGMENTS can be read
  SizeDba,              // :OWNER :TABLE_NAME
  SizeUser,             // :TABLE_NAME
  PrimaryKeyColumns,    // :OWNER :TABLE_NAME, columns in key order with their place in the table
  // structure commands, :OWNER :TABLE_NAME
  CopyColumnComments,
  CopyPrimaryKey,
};

struct SchemaQueryOptions {
  QString link;              // "" or "@" + link name
  bool singleObject = true;  // add the name condition
  bool oneOwner = true;      // false: "All User"
  bool byObjectOwner = false; // synonym lists: the target's owner instead of the synonym's
  bool objectType = false;   // object list: filter by :OBJECT_TYPE
  bool status = false;       // object list: filter by :STATUS
};

// The object kinds of the browser, in tab order.
enum class SchemaKind {
  ObjectList, Table, View, Synonym, MView, Index, Constraint, Trigger, Sequence, Function, Procedure,
  Package, UserType, DbLink, Cluster, XmlSchema, Library, RecycleBin
};

namespace SchemaQueries {

QList<SchemaQueryId> all();
QString name(SchemaQueryId id);
QString raw(SchemaQueryId id);
// Throws DbException when options.link is not a database-link suffix.
QString text(SchemaQueryId id, const SchemaQueryOptions &options = {});
QStringList binds(SchemaQueryId id, const SchemaQueryOptions &options = {});

QList<SchemaKind> kinds();
// List and properties queries of a kind (ObjectList has no properties query:
// it returns ObjectList again).
SchemaQueryId listQuery(SchemaKind kind);
SchemaQueryId propertiesQuery(SchemaKind kind);
// What the properties page reads when the properties query's DBA_ view may
// not be read (the user's own objects); the properties query itself when it
// needs no DBA_ view.
SchemaQueryId propertiesFallback(SchemaKind kind);
// The bind of the single-object condition of the properties query ("" none).
QString nameBind(SchemaKind kind);
// The list column that holds an object's name for that bind and the script.
QString nameColumn(SchemaKind kind);
// The object type MakeObjectScript takes for the kind ("" no script).
QString scriptType(SchemaKind kind);

} // namespace SchemaQueries
} // namespace quarn
