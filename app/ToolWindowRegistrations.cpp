// One place where the areas' tool window classes meet the main window. Each
// area adds its line here when its window exists; kinds without a line get
// the placeholder.
#include "app/SqlPlusWindow.h"
#include "app/ToolWindowFactory.h"

#if __has_include("workbench/SqlWindow.h")
#include "workbench/SqlWindow.h"
#define QUARN_HAVE_RUNQUERY 1
#endif

namespace quarn {

void registerToolWindows() {
  ToolWindowFactory::add(ToolKind::SQLPlus, &SqlPlusWindow::create);
#ifdef QUARN_HAVE_RUNQUERY
  ToolWindowFactory::add(ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
    if (!c.oraSession)
      return nullptr;
    return new SqlWindow(c.sessionName, c.oraSession, parent);
  });
#endif
}

} // namespace quarn
