#include "app/AppWindows.h"

#include "app/SqlPlusWindow.h"

namespace quarn {

std::vector<ToolWindowRegistration> appWindows() { return {{ToolKind::SQLPlus, &SqlPlusWindow::create}}; }

} // namespace quarn
