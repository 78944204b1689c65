#pragma once
// The schema area's tool windows, as the main window registers them: the
// object browser and the table manager.

#include "app/core/ToolWindowContext.h"

namespace quarn {

std::vector<ToolWindowRegistration> schemaWindows();

} // namespace quarn
