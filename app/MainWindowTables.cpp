// The main window's table commands on the current session: the table export
// dialog (owner and table chosen in the dialog), the table definition
// document and the import dialog for text files and workbooks.
#include "app/MainWindow.h"
#include "app/core/SessionLink.h"
#include "transfer/ExportDialog.h"
#include "transfer/TableDefinitionDialog.h"
#include "transfer/TextImportDialog.h"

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
  for (const char *name : {"TableImport_TXT", "TableImport"}) {
    const bool sheets = QLatin1String(name) == QLatin1String("TableImport");
    setCommandHandler(QString::fromLatin1(name), [this, currentSession, sheets] {
      auto [link, session] = currentSession();
      if (!session) return;
      transfer::TextImportDialog d(session, sheets, this);
      d.exec();
    });
  }
}

} // namespace quarn
