// Reading one large BLOB through our listener: the program's own driver
// against python-oracledb thin reading the same value in the same run.
//   BENCH netlob_read_ms <t> ms          our driver, SELECT of the BLOB, value in hand
//   BENCH netlob_python_read_ms <t> ms   python-oracledb thin, execute + fetch + read()
//   BENCH netlob_read_ratio <r> x        ours / python (lower is better)
// 10 MB (--quick: 2 MB); the best of three rounds each.
#include "tests/db/net/EmbeddedListener.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace quarn;

namespace {
const char *kPython = R"PY(
import sys, time, oracledb
port, size = int(sys.argv[1]), int(sys.argv[2])
c = oracledb.connect(user="SCOTT", password="tiger", dsn=f"127.0.0.1:{port}/SAMPLE")
cur = c.cursor()
best = None
for _ in range(3):
    t0 = time.perf_counter()
    cur.execute("select b from bench_lob where id = 1")
    data = cur.fetchone()[0].read()
    t = time.perf_counter() - t0
    assert len(data) == size
    best = t if best is None else min(best, t)
print(best * 1000.0)
)PY";
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int size = quick ? (2 << 20) : (10 << 20);
  registerBuiltinDrivers();
  QTemporaryDir dir;
  testing::EmbeddedListener listener(dir.filePath(QStringLiteral("lob.qdb")));
  double ours = 1e300;
  try {
    ConnectParams p;
    p.user = QStringLiteral("SCOTT");
    p.password = QStringLiteral("tiger");
    p.server = listener.server();
    p.driver = QStringLiteral("net");
    auto c = DriverRegistry::connect(p);
    QList<Param> none;
    c->execute(QStringLiteral("CREATE TABLE BENCH_LOB (ID NUMBER PRIMARY KEY, B BLOB)"), none);
    QByteArray blob(size, '\0');
    for (int i = 0; i < size; ++i)
      blob[i] = char((i * 31) % 251);
    Param b;
    b.name = QStringLiteral("B");
    b.type = DataType::Blob;
    b.value = Value::bytes(blob);
    QList<Param> ps{b};
    c->execute(QStringLiteral("INSERT INTO BENCH_LOB VALUES (1, :B)"), ps);
    c->commit();
    for (int round = 0; round < 3; ++round) {
      QElapsedTimer t;
      t.start();
      ExecResult r = c->execute(QStringLiteral("SELECT B FROM BENCH_LOB WHERE ID = 1"), none);
      std::vector<Row> rows;
      while (r.cursor->fetch(1, rows)) {}
      const double ms = double(t.nsecsElapsed()) / 1e6;
      if (rows.size() != 1 || rows[0][0].toBytes() != blob) {
        std::fprintf(stderr, "bench-netlob: the BLOB read back differs\n");
        return 1;
      }
      ours = qMin(ours, ms);
    }
  } catch (const DbException &e) {
    std::fprintf(stderr, "bench-netlob: %s\n", qPrintable(e.message()));
    return 1;
  }
  std::printf("BENCH netlob_read_ms %.3f ms\n", ours);

  const QString script = dir.filePath(QStringLiteral("read.py"));
  {
    QFile f(script);
    if (f.open(QIODevice::WriteOnly))
      f.write(kPython);
  }
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(listener.port()), QString::number(size)});
  bool ok = false;
  double theirs = 0;
  if (py.waitForFinished(600000) && py.exitCode() == 0)
    theirs = QString::fromUtf8(py.readAllStandardOutput()).trimmed().toDouble(&ok);
  if (!ok || theirs <= 0) {
    std::printf("python-oracledb thin not measured: %s\n", py.readAllStandardError().constData());
    return 0;
  }
  std::printf("BENCH netlob_python_read_ms %.3f ms\n", theirs);
  std::printf("BENCH netlob_read_ratio %.3f x\n", ours / theirs);
  return 0;
}
