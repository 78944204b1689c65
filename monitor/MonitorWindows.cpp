/*
 * Lists the monitoring tool windows with a factory for each; every factory returns nullptr when
 * the context has no oraSession, so no window is made without one.
 */
#include "monitor/MonitorWindows.h"

#include "monitor/AuditorTool.h"
#include "monitor/AwrAddmWindow.h"
#include "monitor/DatabaseMonitor.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> monitorWindows() {
  return {
      {ToolKind::AWRADDM, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         if (!c.oraSession) return nullptr;
         return new AwrAddmWindow(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
      {ToolKind::AuditorTool, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Bound to the session that was current when it opened, for its whole life.
         if (!c.oraSession) return nullptr;
         return new AuditorTool(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
      {ToolKind::DatabaseMonitor, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         if (!c.oraSession) return nullptr;
         auto *w = new monitor::DatabaseMonitor(c.oraSession, c.sessionText, parent);
         // Only the database monitor gets the context's window name as its object name.
         w->setObjectName(c.windowName);
         return w;
       }},
  };
}

} // namespace quarn
