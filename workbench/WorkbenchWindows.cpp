#include "workbench/WorkbenchWindows.h"

#include "workbench/SqlHelpWindow.h"
#include "workbench/SqlWindow.h"

namespace quarn {

std::vector<ToolWindowRegistration> workbenchWindows() {
  return {
      {ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // The window binds itself to its session for its whole life.
         if (!c.oraSession)
           return nullptr;
         auto *w = new SqlWindow(c.sessionName, c.oraSession, parent);
         if (c.example)
           w->showExample();
         return w;
       }},
      {ToolKind::SQLHelp, [](const ToolWindowContext &, QWidget *parent) -> QWidget * {
         return new SqlHelpWindow(SqlHelpWindow::defaultStorePath(), parent);
       }},
  };
}

} // namespace quarn
