// Renders the main window with two sessions on the embedded sample database
// and three tool windows, for the README. Usage:
//   quarn-screenshots --lang HAN|ENU --out file.png [--size 1600x1000]
// Uses a throw-away program folder and database, never the user's own.
#include "app/ConnectPrompt.h"
#include "app/MainWindow.h"
#include "app/ToolWindowFactory.h"
#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "app/core/SessionLink.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

class SampleLogins : public quarn::ConnectPrompt {
public:
  bool connectSession(QWidget *, const QString &, quarn::SessionLink &s, QString *description) override {
    quarn::ConnectParams p;
    p.driver = QStringLiteral("embedded");
    p.server = QStringLiteral("embedded");
    p.autoCommit = n_ == 0;
    p.user = n_ == 0 ? QStringLiteral("SCOTT") : QStringLiteral("HR");
    p.password = n_ == 0 ? QStringLiteral("tiger") : QStringLiteral("hr");
    *description = n_ == 0 ? QString() : QStringLiteral("HR sample");
    ++n_;
    s.open(p);
    return s.isConnected();
  }

private:
  int n_ = 0;
};

void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOption({QStringLiteral("lang"), QStringLiteral("HAN or ENU"), QStringLiteral("lang"), QStringLiteral("HAN")});
  cli.addOption({QStringLiteral("out"), QStringLiteral("PNG file"), QStringLiteral("file")});
  cli.addOption({QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("size"), QStringLiteral("1600x1000")});
  cli.process(app);
  QString out = cli.value(QStringLiteral("out"));
  if (out.isEmpty()) {
    std::fprintf(stderr, "--out is required\n");
    return 2;
  }
  QTemporaryDir dir;
  quarn::ProgramPaths paths;
  paths.programDir = dir.path() + QLatin1Char('/');
  paths.baseName = QStringLiteral("quarn");
  paths.configDir = paths.programDir;
  paths.dataDir = paths.programDir;
  quarn::ProgramDir::set(paths);
  qputenv("QUARN_DATA_DIR", dir.path().toLocal8Bit());
  quarn::LanguageSetting::installTranslators(cli.value(QStringLiteral("lang")));

  quarn::registerBuiltinDrivers();
  quarn::registerToolWindows();
  SampleLogins logins;
  quarn::MainWindow form;
  form.setStartupConnect(false);
  form.setConnectPrompt(&logins);
  QStringList size = cli.value(QStringLiteral("size")).split(QLatin1Char('x'));
  form.resize(size.value(0).toInt(), size.value(1).toInt());
  form.show();
  settle(300);

  if (!form.connectSession())
    return 1;
  form.openToolWindow(quarn::ToolKind::TableManager);
  form.openToolWindow(quarn::ToolKind::SQLScript);
  if (!form.connectSession())
    return 1;
  form.openToolWindow(quarn::ToolKind::DatabaseInfo);
  form.action(QStringLiteral("WindowTileItemV"))->trigger();
  settle(800);
  if (!form.grab().save(out)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  form.close();
  return 0;
}
