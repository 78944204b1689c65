// Importing a 10-column CSV file.
//
//   BENCH import_csv_embedded_ms <t> ms     ImportJob into the embedded database (read, convert, insert, commit)
//   BENCH import_csv_sqlite_ms <t> ms       sqlite3's own ".import --csv" of the same file (one transaction)
//   BENCH import_csv_embedded <r> x         ours / sqlite3 (aim: 2 or less)
//   BENCH import_csv_listener_ms <t> ms     ImportJob over Oracle Net to quarn-listener
//   BENCH import_csv_oracledb_ms <t> ms     python-oracledb (thin) reading the same CSV and executemany through the same listener
//   BENCH import_csv_listener <r> x         ours / python-oracledb (aim: below 1)
//
// Rows: 1,000,000 both ways; --quick: 20,000 and 5,000; --rows N sets both,
// --net-rows N the listener's alone. The listener part is left out (with a
// note) when the listener or python-oracledb is missing. QUARN_BENCH_VERBOSE
// set: a failing reference prints its whole error and the listener's state.

#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "transfer/core/ImportJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace quarn;
using namespace quarn::transfer;

namespace {

// The ten columns follow the header line that writeCsv writes, in the same order. main also sends
// this text to sqlite3 with VARCHAR2 replaced by VARCHAR, so both imports get the same column
// list.
const char *kCreate = "CREATE TABLE BENCH_IMPORT (ID NUMBER(10), NAME VARCHAR2(40), CITY VARCHAR2(20), AMOUNT NUMBER(12,2), "
                      "RATE NUMBER(8,4), CREATED DATE, CODE VARCHAR2(10), NOTE VARCHAR2(100), QTY NUMBER(10), FLAG CHAR(1))";

// Prints the message to stderr after the program's prefix and returns 1, so main can end a failed
// run with a single `return fail(...)`.
int fail(const QString &m) {
  fprintf(stderr, "bench-import: %s\n", qPrintable(m));
  return 1;
}

// Writes the header and then rows numbered 1 to rows, each built from i alone, so two files of
// different lengths agree on their shared leading rows. It returns false only when the file cannot
// be opened.
bool writeCsv(const QString &path, int rows) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray buf = "ID,NAME,CITY,AMOUNT,RATE,CREATED,CODE,NOTE,QTY,FLAG\n";
  // Cities rotate by i % 3. The first one is non-ASCII, so every third row carries multi-byte
  // UTF-8 text through the import.
  const char *cities[] = {"서울", "Busan", "Incheon"};
  for (int i = 1; i <= rows; ++i) {
    // Worked row for i = 1 is 1,name 1,Busan,1.11,0.1001,2000-01-02,C1,"note, 1",1,Y. The amount's
    // fraction 10 + i % 90 always has two digits (10..99), and the rate's digits 1000 + i % 9000
    // always have four, which fits NUMBER(8,4). NOTE holds a comma, so it is quoted.
    buf += QByteArray::number(i) + ",name " + QByteArray::number(i) + "," + cities[i % 3] + "," +
           QByteArray::number(i % 100000) + "." + QByteArray::number(10 + i % 90) + ",0." + QByteArray::number(1000 + i % 9000) + "," +
           QDate(2000, 1, 1).addDays(i % 9000).toString(Qt::ISODate).toLatin1() + ",C" + QByteArray::number(i % 1000) +
           ",\"note, " + QByteArray::number(i) + "\"," + QByteArray::number(i % 77) + "," + (i % 2 ? "Y" : "N") + "\n";
    // Flushes once the buffer passes 1 << 20 = 1,048,576 bytes, so a million rows never sit in
    // memory at once.
    if (buf.size() > (1 << 20)) {
      f.write(buf);
      buf.clear();
    }
  }
  // Writes the remainder below the threshold. When rows is 0 this is just the header.
  f.write(buf);
  return true;
}

// Runs the import and commits; milliseconds, or -1.
qint64 importOnce(Session &s, const QString &csv, QString *error) {
  // The double-quote qualifier is needed because NOTE contains commas. headerLines = 1 skips the
  // header, and the date format matches the ISO dates that writeCsv writes.
  ImportFile file;
  file.path = csv;
  file.table = QStringLiteral("BENCH_IMPORT");
  file.options.qualifier = QLatin1Char('"');
  file.options.headerLines = 1;
  file.dateFormat = QStringLiteral("YYYY-MM-DD");
  ImportJob job(&s, {file});
  QElapsedTimer t;
  t.start();
  // CPU time is taken alongside wall time, but it is only reported in the verbose line.
  const std::clock_t cpu0 = std::clock();
  const bool ok = job.run();
  // A run that reports success but rejected even one row still counts as failed. The error is the
  // job log, plus the first rejected row's reason when there is one.
  if (!ok || job.rowsRejected() > 0) {
    *error = job.log().join(QLatin1Char('\n')) +
             (job.rejectedRows().isEmpty() ? QString() : QStringLiteral("\n") + job.rejectedRows().first().reason);
    return -1;
  }
  // Captured before commit so the verbose line can split insert time from commit time.
  const qint64 inserted = t.elapsed();
  s.commit();
  if (qEnvironmentVariableIsSet("QUARN_BENCH_VERBOSE"))
    fprintf(stderr, "bench-import: %s: rows in %lld ms, commit %lld ms, cpu %lld ms\n", qPrintable(s.driverName()), inserted,
            t.elapsed() - inserted, qint64((std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC));
  // The returned time includes the commit. For example, rows in 900 ms and a 100 ms commit return
  // 1000.
  return t.elapsed();
}

// Runs one statement with no binds and discards its result. A DbException reaches the caller's try
// block.
void exec(Session &s, const QString &sql) {
  s.run([&](DriverConnection &c) {
    QList<Param> none;
    c.execute(sql, none);
  });
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool quick = args.contains(QStringLiteral("--quick"));
  int embRows = quick ? 20000 : 1000000, netRows = quick ? 5000 : 1000000;
  // --rows sets both counts. --net-rows is applied after it, so it wins for the listener whatever
  // order the arguments come in. A non-numeric value becomes 0 through toInt.
  if (const qsizetype i = args.indexOf(QStringLiteral("--rows")); i >= 0 && i + 1 < args.size()) embRows = netRows = args[i + 1].toInt();
  if (const qsizetype i = args.indexOf(QStringLiteral("--net-rows")); i >= 0 && i + 1 < args.size()) netRows = args[i + 1].toInt();
  registerBuiltinDrivers();
  // QUARN_TEST_TMP picks the base directory, falling back to the system temp directory. mkpath
  // makes sure the base exists before QTemporaryDir creates its unique subdirectory, which is
  // removed when main returns.
  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  QTemporaryDir dir(base + QStringLiteral("/bench-import-XXXXXX"));
  const QString csv = dir.filePath(QStringLiteral("rows.csv"));
  // This one file feeds both the embedded import and sqlite3, so both load embRows rows.
  if (!writeCsv(csv, embRows)) return fail(QStringLiteral("cannot write the CSV file"));

  // Embedded database.
  Session s;
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dir.filePath(QStringLiteral("e.qdb")));
  QString error;
  qint64 ours = -1;
  try {
    s.open();
    exec(s, QLatin1String(kCreate));
    // importOnce reports its own failures as -1 with error filled in. Exceptions from open, create
    // or import are caught below.
    ours = importOnce(s, csv, &error);
  } catch (const DbException &e) {
    return fail(e.message());
  }
  if (ours < 0) return fail(error);

  QProcess sq;
  const QString sqliteDb = dir.filePath(QStringLiteral("ref.sqlite"));
  QElapsedTimer t;
  // The timer starts before sqlite3 is launched, so ref includes process start-up and table
  // creation as well as the import.
  t.start();
  sq.start(QStringLiteral("sqlite3"), {sqliteDb});
  if (!sq.waitForStarted(10000)) return fail(QStringLiteral("sqlite3 is not installed"));
  // The script creates the table, then runs .import --csv --skip 1 to skip the header into the
  // existing table. Closing the write channel ends sqlite3's input so it exits once the script is
  // done.
  sq.write(QByteArray(kCreate).replace("VARCHAR2", "VARCHAR") + ";\n.import --csv --skip 1 " + csv.toUtf8() + " BENCH_IMPORT\n");
  sq.closeWriteChannel();
  sq.waitForFinished(-1);
  const qint64 ref = t.elapsed();
  // A nonzero exit fails the run before anything is printed, so no embedded figures appear either.
  if (sq.exitCode() != 0) return fail(QString::fromUtf8(sq.readAllStandardError()));
  printf("BENCH import_csv_embedded_ms %lld ms\n", ours);
  printf("BENCH import_csv_sqlite_ms %lld ms\n", ref);
  // The divisor is clamped to at least 1 ms. For example, 3000 ms against 1500 ms prints 2.00.
  printf("BENCH import_csv_embedded %.2f x\n", double(ours) / double(qMax<qint64>(1, ref)));
  // Flushed so the embedded figures are out before the listener part, which may run long or stop
  // early.
  fflush(stdout);

  // Over the listener.
  const QString listenerBin = QCoreApplication::applicationDirPath() + QStringLiteral("/quarn-listener");
  QProcess probe;
  // Exits 0 only when python3 can import oracledb.
  probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import oracledb")});
  probe.waitForFinished(60000);
  // Either piece missing ends with exit code 0, and the embedded figures already printed stand.
  if (!QFile::exists(listenerBin) || probe.exitCode() != 0) {
    fprintf(stderr, "bench-import: listener part skipped (quarn-listener or python-oracledb missing)\n");
    return 0;
  }
  const QString netCsv = dir.filePath(QStringLiteral("net.csv"));
  // A separate file is written because netRows may differ from embRows.
  if (!writeCsv(netCsv, netRows)) return fail(QStringLiteral("cannot write the CSV file"));
  QProcess listener;
  listener.setProgram(listenerBin);
  // Port 0 leaves the choice of port to the listener. The port actually used is read from its
  // stdout below.
  listener.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--db"), dir.filePath(QStringLiteral("net.qdb"))});
  listener.start();
  if (!listener.waitForStarted(10000)) return fail(QStringLiteral("the listener did not start"));
  QByteArray line;
  t.restart();
  // Reads stdout until a full line arrives. It gives up after 180 s, or earlier if the listener
  // process stops, and each wait lasts at most 1 s.
  while (!line.contains('\n') && t.elapsed() < 180000 && listener.state() == QProcess::Running) {
    listener.waitForReadyRead(1000);
    line += listener.readAllStandardOutput();
  }
  // Takes the digits between ":" and ", services". For example, a line with ":41523, services"
  // yields port 41523. No match is treated as a failed start.
  const auto m = QRegularExpression(QStringLiteral(":(\\d+), services")).match(QString::fromUtf8(line));
  if (!m.hasMatch()) return fail(QStringLiteral("the listener did not start"));
  const QString port = m.captured(1);
  qint64 oursNet = -1;
  {
    // n lives only inside this block, so it is gone before the python reference starts.
    Session n;
    n.setUserName(QStringLiteral("SCOTT"));
    n.setPassword(QStringLiteral("tiger"));
    n.setDriverName(QStringLiteral("net"));
    n.setServer(QStringLiteral("127.0.0.1:%1/SAMPLE").arg(port));
    try {
      n.open();
      exec(n, QLatin1String(kCreate));
      // WHERE 1 = 0 copies the columns but no rows, giving python an empty table of its own.
      exec(n, QStringLiteral("CREATE TABLE BENCH_IMPORT_PY AS SELECT * FROM BENCH_IMPORT WHERE 1 = 0"));
      oursNet = importOnce(n, netCsv, &error);
    } catch (const DbException &e) {
      return fail(e.message());
    }
    if (oursNet < 0) return fail(error);
  }
  QProcess py;
  // The script's clock starts before connecting, so refNet includes the connect. It skips the
  // header, turns column 5 (CREATED) into a datetime, inserts in batches of 500 with executemany,
  // commits and prints the milliseconds. Under -c, the path and port arrive as sys.argv[1] and
  // [2].
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import csv,sys,time,datetime,oracledb\n"
                           "t=time.time()\n"
                           "c=oracledb.connect(user='SCOTT',password='tiger',dsn='127.0.0.1:'+sys.argv[2]+'/SAMPLE')\n"
                           "cur=c.cursor()\n"
                           "sql='INSERT INTO BENCH_IMPORT_PY VALUES (:1,:2,:3,:4,:5,:6,:7,:8,:9,:10)'\n"
                           "batch=[]\n"
                           "f=open(sys.argv[1],encoding='utf-8',newline='')\nr=csv.reader(f)\nnext(r)\n"
                           "for row in r:\n"
                           "  row[5]=datetime.datetime.strptime(row[5],'%Y-%m-%d')\n"
                           "  batch.append(row)\n"
                           "  if len(batch)>=500:\n    cur.executemany(sql,batch)\n    batch=[]\n"
                           "if batch: cur.executemany(sql,batch)\n"
                           "c.commit()\nprint(int((time.time()-t)*1000))\n"),
            netCsv, port});
  py.waitForFinished(-1);
  bool ok = false;
  // ok stays false when stdout is not an integer, for example when the script stopped before
  // printing.
  const qint64 refNet = QString::fromUtf8(py.readAllStandardOutput()).trimmed().toLongLong(&ok);
  if (qEnvironmentVariableIsSet("QUARN_BENCH_VERBOSE")) {
    listener.waitForReadyRead(200);
    fprintf(stderr, "listener %s (exit %d)\n", listener.state() == QProcess::Running ? "running" : "stopped", listener.exitCode());
  }
  // The listener is stopped once python has finished, whether or not python succeeded.
  listener.terminate();
  listener.waitForFinished(10000);
  // Our figure is printed even if the reference failed.
  printf("BENCH import_csv_listener_ms %lld ms\n", oursNet);
  if (!ok) {
    // The reference failing is not the import's failure: say so and go on.
    const QString e = QString::fromUtf8(py.readAllStandardError()).trimmed();
    if (qEnvironmentVariableIsSet("QUARN_BENCH_VERBOSE"))
      fprintf(stderr, "%s\nlistener: %s\n", qPrintable(e), listener.readAllStandardError().constData());
    // Only the last line of python's stderr is shown. The run still exits 0.
    fprintf(stderr, "bench-import: python-oracledb reference failed, no ratio: %s\n", qPrintable(e.section(QLatin1Char('\n'), -1)));
    return 0;
  }
  printf("BENCH import_csv_oracledb_ms %lld ms\n", refNet);
  // The divisor is clamped to at least 1 ms, as for the embedded ratio.
  printf("BENCH import_csv_listener %.2f x\n", double(oursNet) / double(qMax<qint64>(1, refNet)));
  return 0;
}
