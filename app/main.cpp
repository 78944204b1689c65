#include "app/TEnvironment.h"
#include "app/TMainForm.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarn"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  quarn::ProgramDir::init(QApplication::applicationFilePath());
  quarn::ProgramDir::ensureFolders();

  QTranslator translator;
  QString qm = quarn::LanguageSetting::translationResource(quarn::LanguageSetting::read());
  if (!qm.isEmpty() && translator.load(qm))
    QApplication::installTranslator(&translator);

  quarn::registerBuiltinDrivers();
  quarn::registerToolWindows();

  quarn::TMainForm form;
  quarn::installConnectionAndSettingsUi(form);
  form.showMaximized();
  return app.exec();
}
