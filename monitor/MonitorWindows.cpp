#include "monitor/MonitorWindows.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> monitorWindows() {
  // One entry per window: {ToolKind::..., [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {...}}
  return {
  };
}

} // namespace quarn
