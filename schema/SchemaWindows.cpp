#include "schema/SchemaWindows.h"

#include "schema/ObjectBrowser.h"
#include "schema/TableManager.h"
#include "workbench/core/DescribeHook.h"

#include <QWidget>

namespace quarn {

std::vector<ToolWindowRegistration> schemaWindows() {
  // F4 in the SQL window opens the table manager in its compact describe form.
  describeHandler() = [](Session *session, const QString &owner, const QString &name, const QString &type, QWidget *from) {
    if (!session) return false;
    TableManager::openDescribe(session, owner, name, type, from ? from->window() : nullptr);
    return true;
  };
  return {
      {ToolKind::AllObjects, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // The window binds its queries to its session for its whole life.
         if (!c.oraSession)
           return nullptr;
         return new ObjectBrowser(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
      {ToolKind::TableManager, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // Bound to the session that was current when it opened, for its whole life.
         if (!c.oraSession)
           return nullptr;
         auto *w = new TableManager(c.sessionName, c.oraSession, parent);
         w->setWindowTitle(c.sessionText.section(QStringLiteral("▼"), 0, 0) + QStringLiteral(" - Table Manager"));
         return w;
       }},
  };
}

} // namespace quarn
