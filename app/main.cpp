#include "app/TEnvironment.h"
#include "app/TMainForm.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarn"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  quarn::ProgramDir::init(QApplication::applicationFilePath());
  quarn::ProgramDir::ensureFolders();

  quarn::LanguageSetting::installTranslators(quarn::LanguageSetting::read());

  quarn::registerBuiltinDrivers();
  quarn::registerToolWindows();

  quarn::TMainForm form;
  quarn::installConnectionAndSettingsUi(form);
  // Without a window manager (a bare X server) "maximized" means nothing,
  // so the window takes the screen's size itself first.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    form.setGeometry(screen->availableGeometry());
  form.showMaximized();
  return app.exec();
}
