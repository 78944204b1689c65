#include "monitor/MonitorWindows.h"

#include "monitor/AuditorTool.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> monitorWindows() {
  return {
      {ToolKind::AuditorTool, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Bound to the session that was current when it opened, for its whole life.
         if (!c.oraSession) return nullptr;
         return new AuditorTool(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
  };
}

} // namespace quarn
