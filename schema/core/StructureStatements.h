#pragma once
// The statements of the table structure commands (copy, drop, truncate,
// rename, comments, data copy, add / modify / drop column, the column grid's
// edits, recycle bin), built from names and values without running anything.
//
// Names are written as the DDL generator writes them: a plain upper-case
// name as it is, any other name (mixed case, blanks, reserved words, BIN$
// names) in double quotes. Texts go in as literals with their quotes doubled.
// Every builder returns the statements to run, one per list entry, never a
// script to split: a ';' inside a default or a comment stays data. Input a
// statement cannot be built from throws DbException with code 0 and a message
// for the user.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct TableName {
  QString owner;
  QString name;
  QString link;  // "" or "@" + link name
};

// A column as the dictionary describes it.
struct ColumnState {
  QString name;
  QString dataType;     // DATA_TYPE
  int length = 0;       // CHAR_LENGTH for character types, else DATA_LENGTH
  int precision = -1;   // DATA_PRECISION, -1 when NULL
  int scale = -1;       // DATA_SCALE, -1 when NULL
  bool nullable = true;
};

// The add / modify column dialog's fields.
struct ColumnChange {
  QString name;
  QString type;
  QString size;
  QString scale;
  QString defaultValue;
  bool quoteDefault = false;   // write the default as a text literal
  bool notNull = false;
  bool setNullability = true;  // false: the statement leaves NULL / NOT NULL alone
  QString comment;
};

struct DropTarget {
  QString owner;
  QString name;
  QString type;  // TABLE, VIEW, SYNONYM, MATERIALIZED VIEW
};

namespace StructureStatements {

// What the user typed as an object name: "quoted" as written, else upper case.
QString typedName(const QString &input);

// Table copy. newName is what the user typed; "@" in it (a copy through a
// link) is refused: a database does not run DDL over a link.
QStringList copyTable(const TableName &source, const QString &targetOwner, const QString &newName, bool withData,
                      bool withPrimaryKey, const QList<QPair<QString, QString>> &columnComments,
                      const QStringList &primaryKeyColumns, const QString &sourceComment);
// The copy's table comment: the source's comment + "(복사본)".
QString copyComment(const QString &sourceComment);
// "Save the result as a table": the query as the new table's content.
QString saveResultAsTable(const QString &targetOwner, const QString &newName, const QString &query);

QStringList drop(const QList<DropTarget> &objects, bool cascadeConstraints, bool purge);
QString truncate(const TableName &table);
// Empty when the new name is the old one.
QStringList rename(const TableName &table, const QString &type, const QString &newName, const QString &sessionUser);

QString tableComment(const TableName &table, const QString &comment);
QString columnComment(const TableName &table, const QString &column, const QString &comment);

// INSERT of the source's rows into the target over the columns both have,
// matched by name, in the target's column order.
QString dataPaste(const TableName &source, const QStringList &sourceColumns, const TableName &target,
                  const QStringList &targetColumns);

// The column's type as DDL writes it: NUMBER(7,2), VARCHAR2(20), CHAR(3), DATE.
QString columnType(const QString &type, const QString &size, const QString &scale);
QStringList addColumn(const TableName &table, const ColumnChange &column);
QStringList modifyColumn(const TableName &table, const ColumnChange &column);
QString dropColumn(const TableName &table, const QString &column);
// A new table from the add-column dialog's fields, one entry per column,
// with an optional primary key over some of them (PK_ + the table name) and
// the column comments. The name is what the user typed.
QStringList createTable(const QString &owner, const QString &typedTableName, const QList<ColumnChange> &columns,
                        const QStringList &primaryKeyColumns, const QString &tableComment = QString());
// The statements joined for the dialog's editor, each ended with ";".
QString editorText(const QStringList &statements);

// Edits in a column grid: field is COLUMN_NAME, COMMENTS (or SCOM), TSCOM,
// NULLABLE, DATA_TYPE or DA_LENGTH. The length text is "20", "7,2" or
// "7.2" (precision 7, scale 2). Empty when nothing changes.
QStringList gridEdit(const TableName &table, const ColumnState &column, const QString &field, const QString &oldValue,
                     const QString &newValue, const QString &dataType, const QString &lengthText);

QString purgeRecycleBin();
QString purgeTable(const QString &owner, const QString &objectName);
QString flashback(const QString &owner, const QString &objectName, const QString &operation, const QString &renameTo = QString());

} // namespace StructureStatements
} // namespace quarn
