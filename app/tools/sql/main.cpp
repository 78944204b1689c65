// quarn-sql: run SQL on any connection the access layer supports. The work is
// in SqlToolArgs.cpp (command line) and SqlRunner.cpp (statements, output);
// further features register themselves (see SqlTool.h).
#include "SqlTool.h"

#include "app/core/ProgramDir.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace quarn;
using namespace quarn::sqltool;

namespace {
struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

// Ctrl-C while a statement runs cancels the statement (the session is kept);
// at any other time it ends the program as usual.
int interruptPipe[2] = {-1, -1};
std::atomic<bool> statementRunning{false};

void onInterrupt(int) {
  if (statementRunning.load()) {
    const char c = 1;
    (void)!::write(interruptPipe[1], &c, 1);
  } else {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quarn-sql"));
  // The sample database is the program's own: the same data folder, or the
  // folder beside a portable copy.
  quarn::ProgramDir::init(QCoreApplication::applicationFilePath());
  QTextStream out(stdout);
  QTextStream err(stderr);

  SqlToolContext ctx;
  ctx.out = &out;
  ctx.err = &err;
  QString problem;
  if (!parseArgs(app.arguments(), ctx.args, &problem)) {
    err << "quarn-sql: " << problem << "\n\n" << usage();
    return 2;
  }
  if (ctx.args.help) {
    out << usage();
    return 0;
  }

  const ToolMode *mode = nullptr;
  for (const ToolMode &m : SqlToolRegistry::modes())
    if (ctx.args.has(m.option)) {
      mode = &m;
      break;
    }
  if (mode && !mode->needsConnection) return mode->run(ctx);

  if (ctx.args.connect.isEmpty()) {
    err << "quarn-sql: " << SqlToolText::tr("CONNECT is missing") << "\n\n" << usage();
    return 2;
  }
  ConnectTarget target;
  if (!parseConnect(ctx.args.connect, target, &problem)) {
    err << "quarn-sql: " << problem << '\n';
    return 2;
  }
  if (!target.passwordGiven && !readPassword(SqlToolText::tr("Password for %1: ").arg(target.user), target.password, &problem)) {
    err << "quarn-sql: " << problem << '\n';
    return 2;
  }

  registerBuiltinDrivers();
  Session session;
  session.setUserName(target.user);
  session.setPassword(target.password);
  session.setServer(target.server);
  session.setDriverName(target.driver);
  session.setDirect(target.direct);
  session.setConnectMode(ConnectMode(target.mode));
  try {
    session.open();
  } catch (const DbException &e) {
    err << e.message() << '\n';
    return 1;
  }
  ctx.session = &session;
  std::unique_ptr<QSocketNotifier> interrupts;
  if (::pipe(interruptPipe) == 0) {
    interrupts = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(interrupts.get(), &QSocketNotifier::activated, [&session] {
      char c;
      (void)!::read(interruptPipe[0], &c, 1);
      session.cancel();
    });
    QObject::connect(&session, &Session::busyChanged, [](bool busy) { statementRunning.store(busy); });
    std::signal(SIGINT, onInterrupt);
  }
  if (mode) {
    const int rc = mode->run(ctx);
    session.close();
    return rc;
  }

  SqlRunner runner(ctx);
  if (ctx.args.sources.isEmpty()) ctx.args.sources << Source{Source::StandardInput, QString()};
  for (const Source &s : ctx.args.sources) {
    if (runner.exitRequested()) break;
    if (s.kind == Source::Text) {
      runner.runScript(s.value);
    } else if (s.kind == Source::File) {
      QFile f(s.value);
      if (!f.open(QIODevice::ReadOnly)) {
        err << "quarn-sql: " << SqlToolText::tr("cannot read %1: %2").arg(s.value, f.errorString()) << '\n';
        err.flush();
        session.close();
        return 1;
      }
      runner.runScript(QString::fromUtf8(f.readAll()), s.value);
    } else {
      QTextStream in(stdin);
      runner.runStream(in, isatty(STDIN_FILENO));
    }
  }
  // Work is kept at the end of a run, as SQL*Plus does on exit; a script that
  // wants otherwise ends with ROLLBACK.
  if (session.isConnected() && session.inTransaction()) {
    try {
      session.commit();
    } catch (const DbException &e) {
      err << e.message() << '\n';
      session.close();
      return 1;
    }
  }
  session.close();
  out.flush();
  err.flush();
  return runner.failedAny() ? 1 : 0;
}
