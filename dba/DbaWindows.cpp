#include "dba/DbaWindows.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> dbaWindows() {
  // One entry per window: {ToolKind::..., [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {...}}
  return {
  };
}

} // namespace quarn
