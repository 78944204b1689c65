// Where the areas' tool windows meet the main window. Every area that builds
// windows offers them as a list of kinds and creators; all of them are named
// here without conditions, so a window that disappears or is renamed breaks
// the build instead of turning into a placeholder.
#include "app/AppWindows.h"
#include "app/ToolWindowFactory.h"
#include "dba/DbaWindows.h"
#include "monitor/MonitorWindows.h"
#include "schema/SchemaWindows.h"
#include "workbench/WorkbenchWindows.h"

namespace quarn {

void registerToolWindows() {
  for (const auto &area : {appWindows(), workbenchWindows(), schemaWindows(), dbaWindows(), monitorWindows()})
    for (const ToolWindowRegistration &w : area)
      ToolWindowFactory::add(w.kind, w.create);
}

} // namespace quarn
