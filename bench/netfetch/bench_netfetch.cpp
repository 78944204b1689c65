// Rows per second that our Oracle Net driver fetches through the access layer
// (Session + Query, rows packed into the query's row store as a
// result grid keeps them) against python-oracledb thin and node-oracledb
// thin, all from the same listener's synthetic row source (ten mixed-type
// columns) at an array size of 1000, in one run. Each client fetches the
// same query in several rounds (5, or 3 with --quick), the clients taking
// turns within a round so that a burst of load on the machine hits all of
// them alike; every figure printed is the median over the rounds, and each
// ratio is the median of the rounds' ratios.
//
//   BENCH netfetch_quarn_rows_per_s <v> rows/s     wall clock
//   BENCH netfetch_quarn_cpu_rows_per_s <v> rows/s  per second of client CPU
//   BENCH netfetch_python_rows_per_s ..., netfetch_node_rows_per_s ...
//   BENCH netfetch_vs_python <r> x     client CPU per row, python / ours
//   BENCH netfetch_vs_node <r> x
//   BENCH netfetch_vs_python_wall <r> x
//   BENCH netfetch_vs_python_runs <n> runs          rounds behind the medians
//   BENCH netfetch_listener_cpu_rows_per_s <v> rows/s  the listener's CPU while serving ours
//   BENCH netfetch_bytes_per_row <b> bytes/row      row store bytes / rows
//   BENCH netfetch_rss_per_row <b> bytes/row        peak resident growth / rows
//
// The machine running this is shared, so the ratios compare CPU time spent
// by each client process, which other load barely moves; wall-clock figures
// are printed beside them. The listener runs in a child process so that this
// process's CPU time is the client's alone. python-oracledb keeps its own
// default prefetch; every client asks for 1000 rows per fetch call and
// fetches every row.
//
//   bench-netfetch [--quick]     --quick: 20,000 rows

#include "db/Driver.h"
#include "db/RowStore.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quarn;
using namespace quarn::net;

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds (user + system, all threads) of another process so far.
double processCpuSeconds(pid_t pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  // Fields after the parenthesised command name; utime and stime are the
  // 14th and 15th of the whole line.
  const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (rest.size() < 13) return 0;
  return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// VmHWM / VmRSS of this process in bytes.
qint64 statusBytes(const char *key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray k(key);
  for (const QByteArray &line : f.readAll().split('\n')) {
    if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return 0;
}

const char *kPython = R"PY(
import sys, time, oracledb
port, rows = int(sys.argv[1]), int(sys.argv[2])
c = oracledb.connect(user="bench", password="bench", dsn=f"127.0.0.1:{port}/SYNTHETIC")
cur = c.cursor()
cur.arraysize = 1000
t0, c0 = time.perf_counter(), time.process_time()
cur.execute(f"select * from synthetic_rows({rows})")
n = 0
while True:
    batch = cur.fetchmany()
    if not batch:
        break
    n += len(batch)
print(n, time.perf_counter() - t0, time.process_time() - c0)
)PY";

const char *kNode = R"JS(
const oracledb = require(process.argv[2]);
(async () => {
  const port = Number(process.argv[3]), rows = Number(process.argv[4]);
  const c = await oracledb.getConnection({user: 'bench', password: 'bench', connectString: `127.0.0.1:${port}/SYNTHETIC`});
  const t0 = process.hrtime.bigint(), c0 = process.cpuUsage();
  const rs = (await c.execute(`select * from synthetic_rows(${rows})`, [], {resultSet: true, fetchArraySize: 1000, prefetchRows: 1000})).resultSet;
  let n = 0, batch;
  while ((batch = await rs.getRows(1000)).length) n += batch.length;
  const dt = Number(process.hrtime.bigint() - t0) / 1e9;
  const cu = process.cpuUsage(c0);
  await rs.close();
  await c.close();
  console.log(n, dt, (cu.user + cu.system) / 1e6);
})();
)JS";

struct Figure {
  qint64 rows = 0;
  double wall = 0;
  double cpu = 0;
  double rowsPerSec() const { return wall > 0 ? double(rows) / wall : 0; }
  double rowsPerCpuSec() const { return cpu > 0 ? double(rows) / cpu : 0; }
};

// Runs a client script that prints "rows wall cpu"; false with *why set when
// it could not run or fetched the wrong number of rows.
bool runClient(const QString &program, const QStringList &args, qint64 expected, Figure *f, QString *why) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(900000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
    if (why->isEmpty()) *why = p.errorString();
    return false;
  }
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  if (out.size() != 3) {
    *why = QStringLiteral("unexpected output");
    return false;
  }
  f->rows = out[0].toLongLong();
  f->wall = out[1].toDouble();
  f->cpu = out[2].toDouble();
  if (f->rows != expected) {
    *why = QStringLiteral("fetched %1 rows of %2").arg(f->rows).arg(expected);
    return false;
  }
  return f->wall > 0;
}

// The synthetic service in a child process; returns its port, 0 on failure.
quint16 startListener(pid_t *child) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    ::close(fds[0]);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    quint16 port = 0;
    {
      ListenerOptions opts;
      opts.host = QStringLiteral("127.0.0.1");
      opts.port = 0;
      NetListener listener(opts);
      auto synthetic = std::make_shared<StaticBackend>(
          [](const QString &, const QByteArray &) { return openSyntheticConnection(); });
      synthetic->addUser(QString::fromLatin1(kSyntheticUser), kSyntheticPassword);
      listener.addService(QString::fromLatin1(kSyntheticService), synthetic);
      try {
        listener.start();
        port = listener.port();
      } catch (const std::exception &) {
      }
      (void)!::write(fds[1], &port, sizeof port);
      ::close(fds[1]);
      if (port != 0) {
        int sig = 0;
        sigwait(&stop, &sig);
        listener.stop();
      }
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  quint16 port = 0;
  if (::read(fds[0], &port, sizeof port) != ssize_t(sizeof port)) port = 0;
  ::close(fds[0]);
  *child = pid;
  return port;
}

} // namespace

namespace {

QString selectRows(qint64 rows) { return QStringLiteral("select * from synthetic_rows(%1)").arg(rows); }

ConnectParams params(quint16 port) {
  ConnectParams p;
  p.driver = QStringLiteral("net");
  p.server = QStringLiteral("127.0.0.1:%1/%2").arg(port).arg(QString::fromLatin1(kSyntheticService));
  p.user = QString::fromLatin1(kSyntheticUser);
  p.password = QString::fromLatin1(kSyntheticPassword);
  return p;
}

// Through the access layer, the rows kept in the query's row store.
bool runQuarn(quint16 port, qint64 rows, Figure *f, qint64 *storeBytes, qint64 *rssGrowth, QString *why) {
  Session s;
  const ConnectParams p = params(port);
  s.setDriverName(p.driver);
  s.setServer(p.server);
  s.setUserName(p.user);
  s.setPassword(p.password);
  try {
    s.open();
    {
      Query warm(&s);
      warm.setSQL(selectRows(1000));
      warm.setFetchRows(1000);
      warm.open();
      while (warm.canFetchMore()) warm.fetchMore(1000);
    }
    Query q(&s);
    q.setSQL(selectRows(rows));
    q.setFetchRows(1000);
    // Start the peak-resident mark afresh, so that it measures this result.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const qint64 rss0 = statusBytes("VmRSS:");
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    q.open();
    while (q.canFetchMore()) q.fetchMore(1000);
    f->wall = double(t.nsecsElapsed()) / 1e9;
    f->cpu = cpuSeconds() - c0;
    f->rows = q.rowStore().rowCount();
    *storeBytes = q.rowStore().memoryUsage();
    *rssGrowth = std::max<qint64>(0, statusBytes("VmHWM:") - rss0);
    q.close();
    s.close();
  } catch (const DbException &e) {
    *why = e.message();
    return false;
  }
  if (f->rows != rows) {
    *why = QStringLiteral("fetched %1 rows of %2").arg(f->rows).arg(rows);
    return false;
  }
  return true;
}

// The driver called directly, one reused batch: the wire and decoding alone.
bool runDriver(quint16 port, qint64 rows, Figure *f, QString *why) {
  try {
    std::unique_ptr<DriverConnection> c = DriverRegistry::connect(params(port));
    QList<Param> none;
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    ExecResult r = c->execute(selectRows(rows), none);
    if (!r.cursor) {
      *why = QStringLiteral("no cursor");
      return false;
    }
    const int cols = int(r.cursor->columns().size());
    RowBatch batch(cols);
    qint64 n = 0;
    for (bool more = true; more;) {
      batch.reset(cols);
      more = r.cursor->fetchInto(1000, batch);
      n += batch.rowCount();
    }
    f->wall = double(t.nsecsElapsed()) / 1e9;
    f->cpu = cpuSeconds() - c0;
    f->rows = n;
    r.cursor->close();
    c->close();
  } catch (const DbException &e) {
    *why = e.message();
    return false;
  }
  if (f->rows != rows) {
    *why = QStringLiteral("fetched %1 rows of %2").arg(f->rows).arg(rows);
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One client's figures over the rounds it completed.
struct Series {
  std::vector<double> rowsPerSec, rowsPerCpuSec;
  QString failure;
  bool measured() const { return !rowsPerSec.empty(); }
  void add(const Figure &f) {
    rowsPerSec.push_back(f.rowsPerSec());
    rowsPerCpuSec.push_back(f.rowsPerCpuSec());
  }
  void print(const char *name) const {
    std::printf("BENCH netfetch_%s_rows_per_s %.0f rows/s\n", name, median(rowsPerSec));
    std::printf("BENCH netfetch_%s_cpu_rows_per_s %.0f rows/s\n", name, median(rowsPerCpuSec));
  }
};

// Median of the per-round ratios ours / theirs (rounds both completed).
double ratio(const std::vector<double> &ours, const std::vector<double> &theirs, QString *each) {
  std::vector<double> r;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    if (theirs[i] <= 0) continue;
    r.push_back(ours[i] / theirs[i]);
    *each += QStringLiteral(" %1").arg(r.back(), 0, 'f', 2);
  }
  return median(r);
}

} // namespace

int main(int argc, char **argv) {
  const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
  const qint64 rows = quick ? 20000 : 1000000;
  const int rounds = quick ? 3 : 5;

  // Before any thread exists in this process.
  pid_t child = 0;
  const quint16 port = startListener(&child);
  if (port == 0) {
    std::printf("the listener did not start; nothing measured\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  registerBuiltinDrivers();
  const QString portText = QString::number(port);

  QTemporaryDir dir;
  const QString py = dir.filePath(QStringLiteral("fetch.py"));
  const QString js = dir.filePath(QStringLiteral("fetch.js"));
  {
    QFile f(py);
    if (f.open(QIODevice::WriteOnly)) f.write(kPython);
    QFile g(js);
    if (g.open(QIODevice::WriteOnly)) g.write(kNode);
  }

  const QString python3 = QStringLiteral("/usr/bin/python3");
  const bool tryPython = QFile::exists(python3);
  if (!tryPython) std::printf("python-oracledb thin not measured: no /usr/bin/python3\n");
  const QString nodeModule = QStringLiteral(QUARN_CONFORMANCE_DIR "/node_modules/oracledb");
  const QString nodeProgram = QStandardPaths::findExecutable(QStringLiteral("node"));
  const bool tryNode = !nodeProgram.isEmpty() && QDir(nodeModule).exists();
  if (!tryNode)
    std::printf("node-oracledb thin not measured: node or the oracledb package (tests/conformance) is missing\n");
  const bool tryQuarn = DriverRegistry::has(QStringLiteral("net"));
  if (!tryQuarn) std::printf("our Oracle Net driver is not built in; nothing of ours measured\n");

  // Each client connects and fetches a little once before the rounds.
  QString why;
  Figure warm;
  if (!quick && tryPython) runClient(python3, {py, portText, QStringLiteral("1000")}, 1000, &warm, &why);
  if (!quick && tryNode) runClient(nodeProgram, {js, nodeModule, portText, QStringLiteral("1000")}, 1000, &warm, &why);

  Series python, node, quarn, driver;
  std::vector<double> listenerRowsPerCpuSec, bytesPerRow, rssPerRow;
  bool pythonFailed = false, nodeFailed = false, quarnFailed = false, driverFailed = false;
  for (int round = 0; round < rounds; ++round) {
    Figure f;
    if (tryPython && !pythonFailed) {
      if (runClient(python3, {py, portText, QString::number(rows)}, rows, &f, &why)) python.add(f);
      else pythonFailed = true, python.failure = why;
    }
    if (tryQuarn && !quarnFailed) {
      qint64 storeBytes = 0, rssGrowth = 0;
      const double listener0 = processCpuSeconds(child);
      if (runQuarn(port, rows, &f, &storeBytes, &rssGrowth, &why)) {
        const double listenerCpu = processCpuSeconds(child) - listener0;
        quarn.add(f);
        if (listenerCpu > 0) listenerRowsPerCpuSec.push_back(double(rows) / listenerCpu);
        bytesPerRow.push_back(double(storeBytes) / double(rows));
        rssPerRow.push_back(double(rssGrowth) / double(rows));
      } else {
        quarnFailed = true, quarn.failure = why;
      }
    }
    if (tryNode && !nodeFailed) {
      if (runClient(nodeProgram, {js, nodeModule, portText, QString::number(rows)}, rows, &f, &why)) node.add(f);
      else nodeFailed = true, node.failure = why;
    }
    if (tryQuarn && !driverFailed) {
      if (runDriver(port, rows, &f, &why)) driver.add(f);
      else driverFailed = true, driver.failure = why;
    }
  }

  // A client that failed in some round counts as not measured.
  if (pythonFailed) python = Series{{}, {}, python.failure};
  if (nodeFailed) node = Series{{}, {}, node.failure};
  if (quarnFailed) quarn = Series{{}, {}, quarn.failure};
  if (python.measured()) python.print("python");
  else if (tryPython) std::printf("python-oracledb thin not measured: %s\n", qPrintable(python.failure));
  if (node.measured()) node.print("node");
  else if (tryNode) std::printf("node-oracledb thin not measured: %s\n", qPrintable(node.failure));
  if (quarn.measured()) {
    quarn.print("quarn");
    if (!listenerRowsPerCpuSec.empty())
      std::printf("BENCH netfetch_listener_cpu_rows_per_s %.0f rows/s\n", median(listenerRowsPerCpuSec));
    std::printf("BENCH netfetch_bytes_per_row %.1f bytes/row\n", median(bytesPerRow));
    std::printf("BENCH netfetch_rss_per_row %.1f bytes/row\n", median(rssPerRow));
  } else if (tryQuarn) {
    std::printf("our Oracle Net driver not measured: %s\n", qPrintable(quarn.failure));
  }
  if (driver.measured() && !driverFailed) driver.print("driver");
  else if (tryQuarn) std::printf("driver-level fetch not measured: %s\n", qPrintable(driver.failure));

  if (quarn.measured() && (python.measured() || node.measured()))
    std::printf("ratios: netfetch_vs_python / netfetch_vs_node compare client CPU time per row (user + system, "
                "all threads of each client process); the *_wall ratios compare wall-clock time, which the listener "
                "and the load on this shared machine set; each is the median of %d rounds' ratios\n", rounds);
  auto compare = [&](const char *name, const Series &peer) {
    QString cpuEach, wallEach;
    const double cpu = ratio(quarn.rowsPerCpuSec, peer.rowsPerCpuSec, &cpuEach);
    const double wall = ratio(quarn.rowsPerSec, peer.rowsPerSec, &wallEach);
    std::printf("rounds: netfetch_vs_%s%s; wall%s\n", name, qPrintable(cpuEach), qPrintable(wallEach));
    std::printf("BENCH netfetch_vs_%s %.2f x\n", name, cpu);
    std::printf("BENCH netfetch_vs_%s_wall %.2f x\n", name, wall);
  };
  if (quarn.measured() && python.measured()) {
    compare("python", python);
    std::printf("BENCH netfetch_vs_python_runs %d runs\n", int(std::min(quarn.rowsPerSec.size(), python.rowsPerSec.size())));
  }
  if (quarn.measured() && node.measured()) compare("node", node);

  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A driver that is built in but cannot fetch is a fault, not a missing peer.
  return tryQuarn && !quarn.measured() ? 1 : 0;
}
