#include "app/core/ToolWindowKind.h"

namespace quarn {

namespace {
// Icons are the indexes of resources/icons/kind-<n>.svg.
const ToolKindInfo kKinds[kToolKindCount] = {
    {ToolKind::TableManager, "TableManager", "TableManager", "RunTable", false, "Table Manager", 1},
    {ToolKind::AllObjects, "AllObjects", "ObjectBrowser", "Objects", false, "All Objects", 2},
    {ToolKind::SQLScript, "SQLScript", "SqlWindow", "RunQuery", false, "SQL Script", 3},
    {ToolKind::SQLHelp, "SQLHelps", "SqlHelpWindow", "SqlHelp", true, "SQL Help", 4},
    {ToolKind::SQLPlus, "OracleSQLPlus", "SqlPlusWindow", "SqlPlus", true, "Oracle SQL*Plus 1", 5},
    {ToolKind::SessionManager, "SessionManager", "SessionManager", "SessionsMNG", false, "Session Manager", 6},
    {ToolKind::StorageManager, "StorageManager", "StorageManager", "StorageMNG", false, "Storage Manager", 7},
    {ToolKind::SecurityManager, "SecurityManagers", "SecurityManager", "SecurityMNG", false, "Security Manager", 8},
    {ToolKind::AWRADDM, "AWRADDMManager", "AwrAddmManager", "AWRADDM", false, "AWR/ADDM Manager", 9},
    {ToolKind::DatabaseMonitor, "DatabaseMonitor", "DatabaseMonitor", "DBMonitor", false, "Database Monitor", 10},
    {ToolKind::DatabaseInfo, "DatabaseInformation", "DatabaseInfoWindow", "DatabaseInfo", false, "Database Information", 11},
    {ToolKind::AuditorTool, "AuditorTool", "AuditorTool", "AuditorTool", false, "Auditor Tool", 12},
};
} // namespace

const ToolKindInfo &toolKindInfo(ToolKind kind) { return kKinds[static_cast<int>(kind) - 1]; }

const ToolKindInfo *allToolKinds() { return kKinds; }

std::optional<ToolKind> toolKindFromAutoOpen(int code) {
  if (code < 1 || code > kToolKindCount)
    return std::nullopt;
  return static_cast<ToolKind>(code);
}

std::optional<ToolKind> toolKindFromActionName(const QString &actionName) {
  for (const auto &k : kKinds)
    if (actionName == QLatin1String(k.actionName))
      return k.kind;
  return std::nullopt;
}

QString toolWindowName(ToolKind kind, const QString &sessionName) {
  const auto &k = toolKindInfo(kind);
  if (k.programWide)
    return QString::fromLatin1(k.suffix);
  return sessionName.left(kSessionNameLength) + QString::fromLatin1(k.suffix);
}

std::optional<ToolKind> toolKindFromWindowName(const QString &windowName) {
  for (const auto &k : kKinds) {
    QString suffix = QString::fromLatin1(k.suffix);
    if (k.programWide) {
      if (windowName == suffix)
        return k.kind;
    } else if (windowName.size() == kSessionNameLength + suffix.size() &&
               windowName.mid(kSessionNameLength) == suffix) {
      return k.kind;
    }
  }
  return std::nullopt;
}

QString sessionOfWindowName(const QString &windowName) {
  auto kind = toolKindFromWindowName(windowName);
  if (kind && toolKindInfo(*kind).programWide)
    return {};
  return windowName.left(kSessionNameLength);
}

} // namespace quarn
