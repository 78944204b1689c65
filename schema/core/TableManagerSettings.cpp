#include "schema/core/TableManagerSettings.h"

#include "workbench/core/RunContext.h"

namespace quarn {

namespace {
bool readBool(const char *section, const char *key, bool def) {
  const QString t = WorkbenchSettings::instance()
                        .value(QString::fromUtf8(section), QString::fromUtf8(key), def ? QStringLiteral("1") : QStringLiteral("0"))
                        .trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const int v = t.toInt(&ok);
  return ok ? v != 0 : def;
}

int readInt(const char *section, const char *key, int def) {
  bool ok = false;
  const int v = WorkbenchSettings::instance()
                    .value(QString::fromUtf8(section), QString::fromUtf8(key), QString::number(def))
                    .trimmed()
                    .toInt(&ok);
  return ok ? v : def;
}
} // namespace

TableManagerSettings TableManagerSettings::load() {
  TableManagerSettings s;
  s.follow = readBool("TableManager", "연동", true);
  s.primaryKeySort = readBool("TableManager", "PrimaryKeySort", false);
  s.columnComments = readBool("TableManager", "칼럼설명", true);
  s.numberCommas = readBool("TableManager", "숫자콤마", true);
  s.countRows = readBool("TableManager", "건수조회", false);
  s.toolButtonPosition = qBound(0, readInt("TableManager", "툴버튼위치", 1), 4);
  s.columnAutoSize = readBool("Grid", "ColumnAutoSize", true);
  s.cacheUpdateMode = readBool("General", "CacheUpdateMode", true);
  return s;
}

void TableManagerSettings::saveToolButtonPosition(int position) {
  WorkbenchSettings::instance().setValue(QStringLiteral("TableManager"), QStringLiteral("툴버튼위치"),
                                         QString::number(qBound(0, position, 4)));
}

} // namespace quarn
