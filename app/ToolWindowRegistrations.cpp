// One place where the areas' tool window classes meet the main window. Each
// area adds its line here when its window exists.
#include "app/TSqlPlus.h"
#include "app/ToolWindowFactory.h"

namespace quarn {

void registerToolWindows() {
  ToolWindowFactory::add(ToolKind::SQLPlus, &TSqlPlus::create);
}

} // namespace quarn
