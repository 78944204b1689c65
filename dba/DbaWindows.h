#pragma once
// The DBA area's tool windows, as the main window registers them: session,
// security and storage managers and the database information window.

#include "app/core/ToolWindowContext.h"

namespace quarn {

std::vector<ToolWindowRegistration> dbaWindows();

} // namespace quarn
