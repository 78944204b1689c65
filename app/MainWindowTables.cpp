// The main window's table commands on the current session: the table export
// dialog (owner and table chosen in the dialog), the table definition
// document, the text import dialog, the workbook/Access import wizard and the
// Access table import / SQLite export dialog.
#include "app/MainWindow.h"
#include "app/core/SessionLink.h"
#include "transfer/AccessTransferDialog.h"
#include "transfer/ExportDialog.h"
#include "transfer/ImportWizard.h"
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
  setCommandHandler(QStringLiteral("TableImport_TXT"), [this, currentSession] {
    auto [link, session] = currentSession();
    if (!session) return;
    transfer::TextImportDialog d(session, false, this);
    d.exec();
  });
  setCommandHandler(QStringLiteral("TableImport"), [this, currentSession] {
    auto [link, session] = currentSession();
    if (!session) return;
    transfer::ImportWizard d(session, this);
    d.exec();
  });
  setCommandHandler(QStringLiteral("TableImport_Export"), [this, currentSession] {
    auto [link, session] = currentSession();
    if (!session) return;
    transfer::AccessTransferDialog d(session, this);
    d.exec();
  });
}

} // namespace quarn
