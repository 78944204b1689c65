// The main window's help commands: the program's feature description and
// the special-character dialog, whose text is pasted into the control the
// user was typing in.
#include "app/MainWindow.h"
#include "app/core/ProgramDir.h"
#include "workbench/HelpContentsDialog.h"
#include "workbench/SpecialCharDialog.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

namespace quarn {

void MainWindow::installHelpCommands() {
  setCommandHandler(QStringLiteral("Contents"), [this] {
    HelpContentsDialog d(ProgramDir::programBasePath() + QStringLiteral(".html"), this);
    d.exec();
  });
  setCommandHandler(QStringLiteral("SpecialChars"), [this] {
    QPointer<QWidget> focus = QApplication::focusWidget();
    SpecialCharDialog d(this);
    if (d.exec() != QDialog::Accepted)
      return;
    if (focus)
      focus->setFocus();
    if (QAction *paste = action(QStringLiteral("StringPaste")))
      paste->trigger();
  });
}

} // namespace quarn
