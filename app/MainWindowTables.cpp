// The main window's table commands on the current session: the table export
// dialog (owner and table chosen in the dialog) and the table definition
// document.
#include "app/MainWindow.h"
#include "app/core/SessionLink.h"
#include "transfer/ExportDialog.h"
#include "transfer/TableDefinitionDialog.h"

namespace quarn {

void MainWindow::installTableCommands() {
  auto currentSession = [this]() -> std::pair<SessionLink *, Session *> {
    SessionRegistry::Entry *e = sessions_->current();
    if (!e || !e->link) return {nullptr, nullptr};
    return {e->link.get(), e->link->oraSession()};
  };
  setCommandHandler(QStringLiteral("TableExport"), [this, currentSession] {
    auto [link, session] = currentSession();
    if (!session) return;
    transfer::ExportDialog d(this);
    d.setTable(session);
    d.exec();
  });
  setCommandHandler(QStringLiteral("TableDefinition"), [this, currentSession] {
    auto [link, session] = currentSession();
    if (!session) return;
    transfer::TableDefinitionDialog d(session, link->server(), link->userName(), this);
    d.exec();
  });
}

} // namespace quarn
