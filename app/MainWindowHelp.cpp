// The main window's help commands: the program's feature description and
// the special-character dialog, whose text is pasted into the control the
// user was typing in.
#include "app/MainWindow.h"
#include "app/core/ProgramDir.h"
#include "app/core/ShellApi.h"
#include "workbench/HelpContentsDialog.h"
#include "workbench/SpecialCharDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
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
    // The text goes to the control that had the focus before the dialog,
    // whether or not the window system has given the focus back yet.
    activateWindow();
    if (!focus)
      return;
    focus->setFocus();
    for (QWidget *w = focus; w; w = w->parentWidget())
      if (auto *ed = dynamic_cast<IEditorCommands *>(w)) {
        if (ed->handlesEditorCommand(QStringLiteral("StringPaste"))) {
          ed->runEditorCommand(QStringLiteral("StringPaste"));
          return;
        }
        break;
      }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(focus, &press);
    QCoreApplication::sendEvent(focus, &release);
  });
}

} // namespace quarn
