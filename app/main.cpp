#include "app/SettingsDialog.h"
#include "app/MainWindow.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "app/core/SettingsFiles.h"
#include "db/drivers/BuiltinDrivers.h"
#include "workbench/core/SqlStores.h"

#include <QApplication>
#include <QCommandLineParser>
#include "workbench/core/SqlHelpStore.h"
#include <QScreen>
#include <cstdio>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarn"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));

  quarn::ProgramDir::init(QApplication::applicationFilePath());
  quarn::ProgramDir::ensureFolders();

  quarn::LanguageSetting::installTranslators(quarn::LanguageSetting::read());

  QCommandLineParser cmd;
  cmd.setApplicationDescription(QStringLiteral("Quarn"));
  cmd.addHelpOption();
  cmd.addVersionOption();
  const QCommandLineOption connectOption(
      QStringLiteral("connect"),
      QCoreApplication::translate("main", "시작할 때 연결 창 대신 이 데이터베이스로 바로 연결합니다 (sample: 내장 샘플 데이터베이스, SCOTT)."),
      QStringLiteral("sample"));
  cmd.addOption(connectOption);
  const QCommandLineOption helpAuthoringOption(
      QStringLiteral("help-authoring"),
      QCoreApplication::translate("main", "SQL 도움말과 프로그램 도움말을 편집하고 저장할 수 있게 합니다."));
  cmd.addOption(helpAuthoringOption);
  cmd.process(app);
  quarn::SqlHelpStore::setAuthoring(cmd.isSet(helpAuthoringOption));
  const QString connectTo = cmd.value(connectOption);
  if (!connectTo.isEmpty() && connectTo.compare(QLatin1String("sample"), Qt::CaseInsensitive) != 0) {
    std::fprintf(stderr, "quarn: --connect: unknown database '%s' (known: sample)\n", qPrintable(connectTo));
    return 2;
  }

  quarn::registerBuiltinDrivers();
  quarn::registerToolWindows();
  // Every run of every SQL window lands in the history file of the data folder.
  quarn::SqlStores::setFolder(quarn::ProgramDir::paths().dataDir);
  quarn::setSqlHistory(&quarn::SqlStores::history());
  {
    // The SQL windows read and write their keys through the program's settings.
    quarn::Settings &settings = quarn::Settings::instance();
    quarn::WorkbenchSettings &ws = quarn::WorkbenchSettings::instance();
    ws.read = [&settings](const QString &section, const QString &key, const QString &def) {
      return settings.rawValue(section, key, def);
    };
    ws.write = [&settings](const QString &section, const QString &key, const QString &value) {
      settings.setRawValue(section, key, value);
    };
    auto loadCompletionSettings = [&settings, &ws] {
      ws.autoDelayTime = settings.intValue(quarn::Settings::SqlAutoDelayTime);
      ws.tableComplete = settings.boolValue(quarn::Settings::SqlTableComplete);
      ws.codeTemplates.clear();
      for (const quarn::CodeReplacement &c : quarn::loadCodeList(settings.codeListPath()))
        ws.codeTemplates.append({c.original, c.replacement});
    };
    loadCompletionSettings();
    QObject::connect(&settings, &quarn::Settings::changed, &app, loadCompletionSettings);
  }

  quarn::MainWindow form;
  quarn::installConnectionAndSettingsUi(form);
  quarn::EmbeddedSampleConnect sample;
  if (!connectTo.isEmpty())
    form.setStartupPrompt(&sample);
  // Without a window manager (a bare X server) "maximized" means nothing,
  // so the window takes the screen's size itself first.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    form.setGeometry(screen->availableGeometry());
  form.showMaximized();
  // Typed keys and shortcuts need an active window; without a window manager
  // nothing else activates it.
  form.activateWindow();
  return app.exec();
}
