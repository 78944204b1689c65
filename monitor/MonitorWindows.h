#pragma once
// The monitoring area's tool windows, as the main window registers them: the
// database monitor, the workload reports and the auditor.

#include "app/core/ToolWindowContext.h"

namespace quarn {

std::vector<ToolWindowRegistration> monitorWindows();

} // namespace quarn
