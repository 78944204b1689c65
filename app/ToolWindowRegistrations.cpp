// One place where the areas' tool window classes meet the main window. Each
// area adds its line here when its window exists.
#include "app/ToolWindowFactory.h"

namespace quarn {

void registerToolWindows() {
}

} // namespace quarn
