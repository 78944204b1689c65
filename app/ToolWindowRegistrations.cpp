// One place where the areas' tool window classes meet the main window. Each
// area adds its line here when its window exists.
#include "app/TSqlPlus.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Settings.h"
#include "workbench/TRunQuery.h"

namespace quarn {

namespace {

// The SQL window reads and writes its keys through the program's settings.
void wireWorkbenchSettings() {
  WorkbenchSettings &s = WorkbenchSettings::instance();
  s.read = [](const QString &section, const QString &key, const QString &def) {
    return Settings::instance().rawValue(section, key, def);
  };
  s.write = [](const QString &section, const QString &key, const QString &value) {
    Settings::instance().setRawValue(section, key, value);
    Settings::instance().save();
  };
  auto flag = [&](const char *section, const char *key, bool def) {
    return s.value(QString::fromUtf8(section), QString::fromUtf8(key), def ? QStringLiteral("1") : QStringLiteral("0")) !=
           QLatin1String("0");
  };
  auto number = [&](const char *section, const char *key, int def) {
    bool ok = false;
    const int v = s.value(QString::fromUtf8(section), QString::fromUtf8(key), QString::number(def)).toInt(&ok);
    return ok ? v : def;
  };
  s.syntaxHighlighting = flag("SQLFont", "Syntaxhighlighting", true);
  s.sqlSaveCheck = flag("SQLFont", "SQLSaveCheck", true);
  s.searchEditMode = flag("SQLFont", "SearchEditMode", false);
  s.executingWindow = flag("SQLFont", "SQLExec_Window", true);
  s.numberCommas = flag("SQLFont", "숫자콤마", true);
  s.countRows = flag("SQLFont", "건수조회", false);
  s.cacheUpdateMode = flag("General", "CacheUpdateMode", true);
  s.columnMaxLength = number("Grid", "ColumnMaxLength", 30);
  s.editorHeight = qBound(50, number("SQLFont", "WindowHeight", 250), 1000);
  s.tabMode = s.value(QStringLiteral("Editor"), QStringLiteral("TabMode"), QStringLiteral("Use Spaces"));
  s.tabStops = number("Editor", "TabStops", 10);
  s.sqlPath = s.value(QStringLiteral("SQLFont"), QStringLiteral("SQLPath"), QString());
}

} // namespace

void registerToolWindows() {
  ToolWindowFactory::add(ToolKind::SQLPlus, &TSqlPlus::create);
  ToolWindowFactory::add(ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
    if (!c.oraSession)
      return nullptr;
    wireWorkbenchSettings();
    return new TRunQuery(c.sessionName, c.oraSession, parent);
  });
}

} // namespace quarn
