// quarn-listener: serves a database over Oracle Net to any Oracle thin client.
//   quarn-listener [--host 127.0.0.1] [--port 1521] [--service SAMPLE] [--db PATH]
// Extra options: --logon auto|12c|11g|11g-legacy, --user NAME/PASSWORD (adds a
// user the listener itself knows), --field-version N, --variant
// split|eor|piggyback|bitvector|params (reply forms real servers use).
// The service SYNTHETIC (user BENCH, password bench) is a database-less row
// source for benchmarks.

#include "app/core/ProgramDir.h"
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include "db/drivers/EmbeddedListenerBackend.h"
#include "db/embedded/EmbeddedDatabase.h"

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

using namespace quarn;
using namespace quarn::net;

namespace {


int usage() {
  std::fprintf(stderr,
               "usage: quarn-listener [--host 127.0.0.1] [--port 1521] [--service SAMPLE] [--db PATH]\n"
               "                      [--logon auto|12c|11g|11g-legacy] [--user NAME/PASSWORD]...\n"
               "                      [--field-version N] [--variant split|eor|piggyback|bitvector|params]...\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  ListenerOptions opts;
  QString service = QStringLiteral("SAMPLE");
  QString db;
  QList<QPair<QString, QByteArray>> users;
  for (int i = 1; i < argc; ++i) {
    const QByteArray a = argv[i];
    auto value = [&]() -> QString {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      return QString::fromLocal8Bit(argv[++i]);
    };
    if (a == "--host") opts.host = value();
    else if (a == "--port") opts.port = quint16(value().toUInt());
    else if (a == "--service") service = value();
    else if (a == "--db") db = value();
    else if (a == "--field-version") opts.fieldVersion = value().toInt();
    else if (a == "--user") {
      const QString u = value();
      const qsizetype slash = u.indexOf(QLatin1Char('/'));
      if (slash <= 0) return usage();
      users.append({u.left(slash), u.mid(slash + 1).toUtf8()});
    } else if (a == "--logon") {
      const QString l = value();
      if (l == QLatin1String("auto")) opts.logon = LogonFlavour::Auto;
      else if (l == QLatin1String("12c")) opts.logon = LogonFlavour::Verifier12c;
      else if (l == QLatin1String("11g")) opts.logon = LogonFlavour::Verifier11g;
      else if (l == QLatin1String("11g-legacy")) opts.logon = LogonFlavour::Verifier11gLegacy;
      else return usage();
    } else if (a == "--variant") {
      const QString v = value();
      if (v == QLatin1String("split")) opts.splitMessages = true;
      else if (v == QLatin1String("eor")) opts.endOfResponse = true;
      else if (v == QLatin1String("piggyback")) opts.serverPiggybacks = true;
      else if (v == QLatin1String("bitvector")) opts.bitVectors = true;
      else if (v == QLatin1String("params")) opts.execParameters = true;
      else return usage();
    } else {
      return usage();
    }
  }

  // Signals are taken by sigwait below, not by the session threads.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  registerBuiltinDrivers();
  NetListener listener(opts);

  auto known = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) -> std::unique_ptr<DriverConnection> {
    throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  });
  for (const auto &u : users) known->addUser(u.first, u.second);
  try {
    // The same sample database the program itself opens (a portable copy
    // keeps it beside the programs).
    if (db.isEmpty())
      ProgramDir::init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString path = db.isEmpty() ? embedded::EmbeddedDatabase::defaultPath() : db;
    listener.addService(service, std::make_shared<EmbeddedListenerBackend>(embedded::EmbeddedDatabase::open(path), known));
  } catch (const DbException &e) {
    std::fprintf(stderr, "quarn-listener: %s\n", qPrintable(e.message()));
    return 1;
  }
  auto synthetic = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return openSyntheticConnection(); });
  synthetic->addUser(QString::fromLatin1(kSyntheticUser), kSyntheticPassword);
  listener.addService(QString::fromLatin1(kSyntheticService), synthetic);

  try {
    listener.start();
  } catch (const DbException &e) {
    std::fprintf(stderr, "quarn-listener: %s\n", qPrintable(e.message()));
    return 1;
  }
  std::printf("quarn-listener: listening on %s:%u, services %s and %s\n", qPrintable(opts.host), unsigned(listener.port()),
              qPrintable(service.toUpper()), kSyntheticService);
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  listener.stop();
  return 0;
}
