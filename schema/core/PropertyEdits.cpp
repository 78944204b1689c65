#include "schema/core/PropertyEdits.h"

namespace quarn::PropertyEdits {

namespace {

bool isCharacterType(const QString &type) {
  return type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR2") || type == QLatin1String("NCHAR") ||
         type == QLatin1String("NVARCHAR2") || type == QLatin1String("VARCHAR");
}

int number(const QString &text, int fallback) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? int(v) : fallback;
}

} // namespace

bool isEditable(SchemaKind kind, const QString &field) {
  if (kind != SchemaKind::Table && kind != SchemaKind::View && kind != SchemaKind::MView) return false;
  if (field == QLatin1String("TSCOM") || field == QLatin1String("SCOM")) return true;
  if (kind == SchemaKind::View) return false;
  return field == QLatin1String("COLUMN_NAME") || field == QLatin1String("DATA_TYPE") || field == QLatin1String("DA_LENGTH") ||
         field == QLatin1String("NULLABLE");
}

ColumnState columnOf(const PropertyRow &row) {
  ColumnState c;
  c.name = row.value(QStringLiteral("COLUMN_NAME"));
  c.dataType = row.value(QStringLiteral("DATA_TYPE")).trimmed().toUpper();
  c.length = isCharacterType(c.dataType) ? number(row.value(QStringLiteral("CHAR_LENGTH")), 0)
                                         : number(row.value(QStringLiteral("DATA_LENGTH")), 0);
  c.precision = number(row.value(QStringLiteral("DATA_PRECISION")), -1);
  c.scale = number(row.value(QStringLiteral("DATA_SCALE")), -1);
  c.nullable = row.value(QStringLiteral("NULLABLE")).trimmed().toUpper() != QLatin1String("N");
  return c;
}

QString lengthTextOf(const ColumnState &c) {
  if (c.dataType == QLatin1String("NUMBER") || c.dataType == QLatin1String("FLOAT")) {
    if (c.precision < 0) return {};
    return c.scale > 0 ? QStringLiteral("%1,%2").arg(c.precision).arg(c.scale) : QString::number(c.precision);
  }
  if (isCharacterType(c.dataType) || c.dataType == QLatin1String("RAW")) return c.length > 0 ? QString::number(c.length) : QString();
  return {};
}

QStringList statements(SchemaKind kind, const PropertyRow &row, const QString &field, const QString &newValue) {
  if (!isEditable(kind, field)) return {};
  const TableName table{row.value(QStringLiteral("OWNER")), row.value(QStringLiteral("TABLE_NAME")), {}};
  const ColumnState column = columnOf(row);
  const QString oldValue = row.value(field);
  QString dataType = column.dataType;
  QString length;
  if (field == QLatin1String("DATA_TYPE")) {
    dataType = newValue.trimmed().toUpper();
    if (dataType == column.dataType) return {};
    // the type changes, the length stays what the column has (7,2 rather than the 7.2 shown)
    length = lengthTextOf(column);
  } else if (field == QLatin1String("DA_LENGTH")) {
    length = newValue;
  }
  return StructureStatements::gridEdit(table, column, field, oldValue, newValue, dataType, length);
}

} // namespace quarn::PropertyEdits
