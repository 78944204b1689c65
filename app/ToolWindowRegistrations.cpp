// One place where the areas' tool window classes meet the main window. Each
// area adds its line here when its window exists; kinds without a line get
// the placeholder.
#include "app/TSqlPlus.h"
#include "app/ToolWindowFactory.h"

#if __has_include("workbench/TRunQuery.h")
#include "workbench/TRunQuery.h"
#define QUARN_HAVE_RUNQUERY 1
#endif

namespace quarn {

void registerToolWindows() {
  ToolWindowFactory::add(ToolKind::SQLPlus, &TSqlPlus::create);
#ifdef QUARN_HAVE_RUNQUERY
  ToolWindowFactory::add(ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
    if (!c.oraSession)
      return nullptr;
    return new TRunQuery(c.sessionName, c.oraSession, parent);
  });
#endif
}

} // namespace quarn
