#include "schema/SchemaWindows.h"

#include "schema/ObjectBrowser.h"

namespace quarn {

std::vector<ToolWindowRegistration> schemaWindows() {
  return {
      {ToolKind::AllObjects, [](const ToolWindowContext &c, QWidget *parent) -> QWidget * {
         // The window binds its queries to its session for its whole life.
         if (!c.oraSession)
           return nullptr;
         return new ObjectBrowser(c.sessionName, c.oraSession, c.sessionText, parent);
       }},
  };
}

} // namespace quarn
