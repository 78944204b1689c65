#include "dba/DbaWindows.h"

#include "dba/DatabaseInfo.h"
#include "dba/StorageManager.h"
#include "dba/SessionManager.h"
#include "dba/SecurityManager.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> dbaWindows() {
  // One entry per window: {ToolKind::..., [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {...}}
  return {
      {ToolKind::StorageManager, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Reads on the session that was current when it opened, for its whole life.
         if (!c.oraSession) return nullptr;
         auto *w = new dba::StorageManager(c.oraSession, c.sessionText.section(QStringLiteral("▼"), 0, 0), parent);
         if (IShellServices *s = shellServices()) w->dbLinkChanged(s->dbLinkSuffix(), s->dbLinkUser());
         return w;
       }},
      {ToolKind::DatabaseInfo, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         if (!c.oraSession) return nullptr;
         auto *w = new dba::DatabaseInfo(c.oraSession, c.sessionText.section(QStringLiteral("▼"), 0, 0), parent);
         if (IShellServices *s = shellServices()) w->dbLinkChanged(s->dbLinkSuffix(), s->dbLinkUser());
         return w;
       }},
      {ToolKind::SessionManager, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Every statement of the window runs on the session it was opened for.
         if (!c.oraSession) return nullptr;
         return new SessionManager(c.oraSession, c.sessionText.section(QStringLiteral("▼"), 0, 0), parent);
         }},
      {ToolKind::SecurityManager, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Every statement of the window runs on the session it opened with.
         if (!c.oraSession) return nullptr;
         return new SecurityManager(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
  };
}

} // namespace quarn
