#pragma once
// The workbench's tool windows, as the main window registers them: the SQL
// window.

#include "app/core/ToolWindowContext.h"

namespace quarn {

std::vector<ToolWindowRegistration> workbenchWindows();

} // namespace quarn
