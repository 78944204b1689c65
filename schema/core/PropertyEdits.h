#pragma once
// Edits typed into the object browser's column properties grids (tables,
// views and materialized views), turned into the statements that make them
// in the database. Nothing runs here: the window shows the statements, asks,
// runs them and reads the row again.

#include "schema/core/SchemaQueries.h"
#include "schema/core/StructureStatements.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quarn::PropertyEdits {

// A properties row: its columns' texts by column name (OWNER, TABLE_NAME,
// TSCOM, COLUMN_NAME, SCOM, DATA_TYPE, DA_LENGTH, NULLABLE, DATA_LENGTH,
// DATA_PRECISION, DATA_SCALE, CHAR_LENGTH).
using PropertyRow = QHash<QString, QString>;

// The comments can be changed on tables, views and materialized views; the
// column name, type, length and nullability on tables and materialized views.
bool isEditable(SchemaKind kind, const QString &field);

// The column as the row describes it.
ColumnState columnOf(const PropertyRow &row);
// The column's length as the length cell takes it: "7,2", "20", "" (none).
QString lengthTextOf(const ColumnState &column);

// The statements for newValue typed into field; empty when nothing changes
// (the same name, the same comment). Throws DbException (code 0, a message
// for the user) for input no statement can be built from.
QStringList statements(SchemaKind kind, const PropertyRow &row, const QString &field, const QString &newValue);

} // namespace quarn::PropertyEdits
