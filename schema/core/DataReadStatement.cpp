#include "schema/core/DataReadStatement.h"

#include "schema/core/DdlText.h"

namespace quarn {

QString dataReadStatement(const TableName &object, const QString &type, const DataReadMode &read,
                          const QStringList &primaryKeyColumns) {
  if (!read.overrideStatement.trimmed().isEmpty()) return read.overrideStatement;
  if (read.mode == 3) return read.clause;
  const QString from = DdlText::qualified(object.owner, object.name) + object.link;
  QString sql = type == QLatin1String("TABLE") ? QStringLiteral("SELECT A.ROWID, A.* FROM %1 A ").arg(from)
                                               : QStringLiteral("SELECT A.* FROM %1 A ").arg(from);
  if (read.mode == 1 || read.mode == 2) sql += read.clause;
  if ((read.mode == 0 || read.mode == 1) && read.primaryKeySort && !primaryKeyColumns.isEmpty()) {
    QStringList cols;
    for (const QString &c : primaryKeyColumns) cols << QStringLiteral("A.") + DdlText::name(c);
    sql += QStringLiteral("\n ORDER BY ") + cols.join(QStringLiteral(", "));
  }
  return sql;
}

} // namespace quarn
