// Rows per second that the reference thin clients fetch from the listener's
// synthetic row source (ten mixed-type columns, array size 1000), so that the
// database is not what is measured. The python-oracledb figure is the
// reference for our own client; the listener's own CPU per row shows how far
// it is from being the limit.
//   bench-listener [--quick]

#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace quarn;
using namespace quarn::net;

namespace {

// Returns CPU seconds for the whole process from CLOCK_PROCESS_CPUTIME_ID. The listener runs
// inside this process while the clients are separate processes, so only server-side work is
// counted.
double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The timer starts after connecting, so it covers execute and every fetchmany but not the login.
// It prints the row count and seconds separated by one space, which is the format runClient
// parses.
const char *kPython = R"PY(
import sys, time, oracledb
port, rows = int(sys.argv[1]), int(sys.argv[2])
c = oracledb.connect(user="bench", password="bench", dsn=f"127.0.0.1:{port}/SYNTHETIC")
cur = c.cursor()
cur.arraysize = 1000
cur.prefetchrows = 1000
t0 = time.perf_counter()
cur.execute(f"select * from synthetic_rows({rows})")
n = 0
while True:
    batch = cur.fetchmany()
    if not batch:
        break
    n += len(batch)
dt = time.perf_counter() - t0
print(n, dt)
)PY";

// The module path comes in as argv[2] because it is loaded from a directory. The output format
// matches the python script.
const char *kNode = R"JS(
const oracledb = require(process.argv[2]);
(async () => {
  const port = Number(process.argv[3]), rows = Number(process.argv[4]);
  const c = await oracledb.getConnection({user: 'bench', password: 'bench', connectString: `127.0.0.1:${port}/SYNTHETIC`});
  const t0 = process.hrtime.bigint();
  const rs = (await c.execute(`select * from synthetic_rows(${rows})`, [], {resultSet: true, fetchArraySize: 1000, prefetchRows: 1000})).resultSet;
  let n = 0, batch;
  while ((batch = await rs.getRows(1000)).length) n += batch.length;
  const dt = Number(process.hrtime.bigint() - t0) / 1e9;
  await rs.close();
  await c.close();
  console.log(n, dt);
})();
)JS";

// Runs a client script; returns rows and seconds, or false when it could not run.
bool runClient(const QString &program, const QStringList &args, qint64 expected, qint64 *rows, double *secs, QString *why) {
  QProcess p;
  p.start(program, args);
  // Waits up to 600 s. On a timeout, a crash or a nonzero exit, why gets the last line of stderr,
  // or QProcess's error string when stderr is empty.
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
    if (why->isEmpty()) *why = p.errorString();
    return false;
  }
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  // Anything other than exactly two fields returns false and leaves why as it was.
  if (out.size() != 2) return false;
  *rows = out[0].toLongLong();
  *secs = out[1].toDouble();
  // A short fetch fails with a message such as "fetched 999 rows of 1000".
  if (*rows != expected) {
    *why = QStringLiteral("fetched %1 rows of %2").arg(*rows).arg(expected);
    return false;
  }
  // Zero seconds also fails, which keeps the rows/secs division in main finite.
  return *secs > 0;
}

} // namespace

int main(int argc, char **argv) {
  // Only argv[1] is examined.
  const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
  const qint64 rows = quick ? 200000 : 1000000;

  ListenerOptions opts;
  // Port 0 leaves the choice to the system. listener.port() is read after start() to get the port
  // actually used.
  opts.port = 0;
  NetListener listener(opts);
  // Every login gets a new synthetic connection, whatever the two arguments are.
  auto synthetic = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return openSyntheticConnection(); });
  synthetic->addUser(QString::fromLatin1(kSyntheticUser), kSyntheticPassword);
  listener.addService(QString::fromLatin1(kSyntheticService), synthetic);
  listener.start();
  const QString port = QString::number(listener.port());

  // The scripts live in a temporary directory that is removed when main returns.
  QTemporaryDir dir;
  const QString py = dir.filePath(QStringLiteral("fetch.py"));
  const QString js = dir.filePath(QStringLiteral("fetch.js"));
  {
    QFile f(py);
    f.open(QIODevice::WriteOnly);
    f.write(kPython);
    QFile g(js);
    g.open(QIODevice::WriteOnly);
    g.write(kNode);
  }

  int measured = 0;
  qint64 n = 0;
  double secs = 0;
  QString why;
  // warm-up connection so that the first figure does not carry start-up costs
  runClient(QStringLiteral("/usr/bin/python3"), {py, port, QStringLiteral("1000")}, 1000, &n, &secs, &why);
  // Taken right before the measured run, so serverCpu is this process's CPU over that run, mostly
  // the listener's threads.
  const double cpu0 = cpuSeconds();
  if (runClient(QStringLiteral("/usr/bin/python3"), {py, port, QString::number(rows)}, rows, &n, &secs, &why)) {
    const double serverCpu = cpuSeconds() - cpu0;
    std::printf("BENCH listener_python_rows_per_sec %.0f rows/s\n", double(n) / secs);
    // For example, 2 s of CPU over 1,000,000 rows prints 2.000 us. In the share line, 0.5 s of CPU
    // over 1 s of wall time gives 0.50, and above 1 means more than one core was busy.
    std::printf("BENCH listener_server_cpu_per_row %.3f us\n", serverCpu / double(n) * 1e6);
    std::printf("BENCH listener_server_cpu_share %.2f x\n", serverCpu / secs);
    ++measured;
  } else {
    std::printf("python-oracledb not measured: %s\n", qPrintable(why));
  }

  // QUARN_CONFORMANCE_DIR is pasted into the literal at compile time. Node is tried only when node
  // is on PATH and that module directory exists; otherwise it is skipped silently.
  const QString nodeModule = QStringLiteral(QUARN_CONFORMANCE_DIR "/node_modules/oracledb");
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (!node.isEmpty() && QDir(nodeModule).exists()) {
    if (runClient(node, {js, nodeModule, port, QString::number(rows)}, rows, &n, &secs, &why)) {
      std::printf("BENCH listener_node_rows_per_sec %.0f rows/s\n", double(n) / secs);
      ++measured;
    } else {
      std::printf("node-oracledb not measured: %s\n", qPrintable(why));
    }
  }
  listener.stop();
  // Exits 0 even when nothing was measured.
  if (measured == 0) std::printf("no thin client available; nothing measured\n");
  return 0;
}
