// Array DML over our listener: the time our Oracle Net driver takes to insert
// a set of rows with one executeBatch call, against python-oracledb thin
// inserting the same rows with executemany, both through the same listener
// serving a fresh copy of the embedded sample database, in one run. Each
// client inserts the rows in several rounds (the clients taking turns), into
// an empty table, and rolls back; the figures are the medians.
//
//   BENCH net_array_insert <r> x             python's time / ours (above 1: ours is faster)
//   BENCH net_array_insert_quarn_rows_per_s <v> rows/s
//   BENCH net_array_insert_python_rows_per_s <v> rows/s
//   BENCH net_array_insert_row_by_row <r> x  row-by-row execute() time / executeBatch time
//
//   bench-netarray [--quick]     --quick: 500 rows (else 10,000)

#include "EmbeddedListener.h"

#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quarn;

namespace {

// Builds the same rows as makeRows before timing, then times only executemany. It counts inside
// the same transaction and rolls back, so the table is empty again for the next client. It prints
// the count and the seconds.
const char *kPython = R"PY(
import sys, time, datetime, oracledb
port, rows = int(sys.argv[1]), int(sys.argv[2])
c = oracledb.connect(user="scott", password="tiger", dsn=f"127.0.0.1:{port}/SAMPLE")
cur = c.cursor()
data = [(i, f"name {i}", i * 1.5, datetime.datetime(2024, 1, 1 + i % 28)) for i in range(rows)]
t0 = time.perf_counter()
cur.executemany("insert into bench_array (id, name, amount, created) values (:1, :2, :3, :4)", data)
dt = time.perf_counter() - t0
cur.execute("select count(*) from bench_array")
n = cur.fetchone()[0]
c.rollback()
print(n, dt)
)PY";

// Takes a copy, so the caller's order is untouched. Empty input gives 0, and an even count
// averages the two middle values: {3,1,2,4} gives 2.5.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The day 1 + i % 28 stays within 1..28, always a valid January date. AMOUNT goes in as the text
// of i * 1.5, so i = 3 becomes "4.5".
QList<QList<Value>> makeRows(int rows) {
  QList<QList<Value>> out;
  out.reserve(rows);
  for (int i = 0; i < rows; ++i)
    out.append({Value::integer(i), Value::text(QStringLiteral("name %1").arg(i)), Value::number(QString::number(i * 1.5)),
                Value::dateTime(QDateTime(QDate(2024, 1, 1 + i % 28), QTime(0, 0)))});
  return out;
}

// Built once on the first call and shared by every run. Only the types are set, in the order of
// the four placeholders.
const QList<Param> &shape() {
  static const QList<Param> s = [] {
    QList<Param> ps;
    const DataType types[] = {DataType::Number, DataType::Varchar2, DataType::Number, DataType::Date};
    for (DataType t : types) {
      Param p;
      p.type = t;
      ps.append(p);
    }
    return ps;
  }();
  return s;
}

const QString kInsert = QStringLiteral("INSERT INTO BENCH_ARRAY (ID, NAME, AMOUNT, CREATED) VALUES (:1, :2, :3, :4)");

// Returns the first column of the first row, or -1 when no row comes back.
qint64 countRows(DriverConnection &c) {
  QList<Param> none;
  ExecResult r = c.execute(QStringLiteral("SELECT COUNT(*) FROM BENCH_ARRAY"), none);
  std::vector<Row> rows;
  r.cursor->fetch(1, rows);
  r.cursor->close();
  return rows.empty() ? -1 : rows.front().front().toInt();
}

// Seconds for one executeBatch of the rows (or row-by-row execute()), -1 on failure.
double runQuarn(DriverConnection &c, const QList<QList<Value>> &rows, bool batch, QString *why) {
  try {
    QElapsedTimer t;
    t.start();
    if (batch) {
      // All rows go in one call, with shape() giving the bind types.
      c.executeBatch(kInsert, shape(), rows, false);
    } else {
      // Works on a copy of the shape whose values are overwritten for each row, then runs one
      // execute per row.
      QList<Param> ps = shape();
      for (const QList<Value> &row : rows) {
        for (int j = 0; j < ps.size(); ++j) ps[j].value = row.at(j);
        c.execute(kInsert, ps);
      }
    }
    // The clock stops before counting and rollback, so only the inserts are timed.
    const double dt = double(t.nsecsElapsed()) / 1e9;
    // The count is taken before rollback, in the same transaction, so it sees the uncommitted
    // rows.
    const qint64 n = countRows(c);
    // Rolling back leaves the table empty for python and for the next round.
    c.rollback();
    // A mismatch fails with a message such as "inserted 9999 rows of 10000".
    if (n != rows.size()) {
      *why = QStringLiteral("inserted %1 rows of %2").arg(n).arg(rows.size());
      return -1;
    }
    return dt;
  } catch (const DbException &e) {
    *why = e.message();
    return -1;
  }
}

double runPython(const QString &script, quint16 port, int rows, QString *why) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(port), QString::number(rows)});
  // Waits up to 900 s. On failure, why gets the last stderr line, or the QProcess error string
  // when stderr is empty.
  if (!p.waitForFinished(900000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
    if (why->isEmpty()) *why = p.errorString();
    return -1;
  }
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  // The first field must equal rows, which confirms every insert landed. The second field is the
  // seconds.
  if (out.size() != 2 || out[0].toInt() != rows) {
    *why = QStringLiteral("unexpected output: ") + QString::fromLocal8Bit(p.readAllStandardOutput());
    return -1;
  }
  return out[1].toDouble();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
  const int rowCount = quick ? 500 : 10000;
  const int rounds = 3;
  registerBuiltinDrivers();

  QTemporaryDir dir;
  testing::EmbeddedListener listener(dir.filePath(QStringLiteral("sample.qdb")));
  const QString script = dir.filePath(QStringLiteral("insert.py"));
  {
    QFile f(script);
    if (f.open(QIODevice::WriteOnly)) f.write(kPython);
  }
  ConnectParams p;
  p.driver = QStringLiteral("net");
  p.server = listener.server();
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  std::unique_ptr<DriverConnection> c;
  try {
    // The table is created once and reused by every round, since each run rolls back.
    c = DriverRegistry::connect(p);
    QList<Param> none;
    c->execute(QStringLiteral("CREATE TABLE BENCH_ARRAY (ID NUMBER, NAME VARCHAR2(40), AMOUNT NUMBER, CREATED DATE)"), none);
  } catch (const DbException &e) {
    std::printf("could not prepare the table: %s\n", qPrintable(e.message()));
    return 1;
  }
  const QList<QList<Value>> rows = makeRows(rowCount);
  const bool tryPython = QFile::exists(QStringLiteral("/usr/bin/python3"));
  std::vector<double> ours, python, rowByRow;
  QString why;
  // When python3 is absent, pythonFailed starts true. After the first failure python is never
  // retried.
  bool pythonFailed = !tryPython;
  if (!tryPython) std::printf("python-oracledb thin not measured: no /usr/bin/python3\n");
  // In each round our batch runs first and then python, so the two clients alternate on one
  // listener. If our batch fails, the program exits with 1.
  for (int round = 0; round < rounds; ++round) {
    const double q = runQuarn(*c, rows, true, &why);
    if (q < 0) {
      std::printf("our executeBatch failed: %s\n", qPrintable(why));
      return 1;
    }
    ours.push_back(q);
    if (!pythonFailed) {
      const double py = runPython(script, listener.port(), rowCount, &why);
      if (py < 0) {
        std::printf("python-oracledb thin not measured: %s\n", qPrintable(why));
        pythonFailed = true;
      } else {
        python.push_back(py);
      }
    }
    // Row-by-row runs only in round 0. The r > 0 test drops a failed run, which returns -1.
    if (round == 0) {
      const double r = runQuarn(*c, rows, false, &why);
      if (r > 0) rowByRow.push_back(r);
    }
  }
  const double oursMedian = median(ours);
  // For example, 10,000 rows with a median of 0.5 s prints 20000.
  std::printf("BENCH net_array_insert_quarn_rows_per_s %.0f rows/s\n", oursMedian > 0 ? rowCount / oursMedian : 0.0);
  if (!python.empty()) {
    const double pyMedian = median(python);
    std::printf("BENCH net_array_insert_python_rows_per_s %.0f rows/s\n", pyMedian > 0 ? rowCount / pyMedian : 0.0);
    // Python's median over ours. For example, 1.0 s against 0.5 s prints 2.00, meaning ours is
    // faster.
    std::printf("BENCH net_array_insert %.2f x\n", oursMedian > 0 ? pyMedian / oursMedian : 0.0);
  }
  // The row-by-row figure rests on the single round-0 sample.
  if (!rowByRow.empty() && oursMedian > 0) std::printf("BENCH net_array_insert_row_by_row %.2f x\n", median(rowByRow) / oursMedian);
  QList<Param> none;
  try {
    // Errors from dropping the table are ignored, and the exit code stays 0.
    c->execute(QStringLiteral("DROP TABLE BENCH_ARRAY"), none);
  } catch (const DbException &) {
  }
  return 0;
}
