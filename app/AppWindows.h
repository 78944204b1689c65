#pragma once
// The tool windows the main window's own area builds: SQL*Plus.

#include "app/core/ToolWindowContext.h"

namespace quarn {

std::vector<ToolWindowRegistration> appWindows();

} // namespace quarn
