// Exporting rows x 10 columns from the embedded database.
//
//   BENCH export_csv_ms <t> ms           the CSV writer (fetch + write)
//   BENCH export_csv_plain_ms <t> ms     the same fetch and the same text from a plain buffered loop
//   BENCH export_csv_ratio <r> x         writer / plain loop (aim: 1.5 or less)
//   BENCH export_xlsx_cells_per_s <n> cells/s
//   BENCH export_xlsx_plain_cells_per_s <n> cells/s   libxlsxwriter called in a plain loop over the same fetch
//   BENCH export_xlsx_ratio <r> x        plain / writer speed (aim: 1.3 or less)
//   BENCH export_peak_kb_small <kb> kB   peak memory of an .xlsx export of a tenth of the rows
//   BENCH export_peak_kb_large <kb> kB   ... of all the rows
//   BENCH export_peak_ratio <r> x        large / small (aim: 1.2 or less: flat)
//
// Rows: 1,000,000 (memory: 1,000,000 against 100,000); --quick: 20,000
// (memory: 20,000 against 2,000); --rows N another count. Memory is measured in child processes
// (this program with --child), each one export.

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "transfer/core/ExportJob.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <xlsxwriter.h>

using namespace quarn;
using namespace quarn::transfer;

namespace {

const char *kSelect = "SELECT ID, NAME, CITY, AMOUNT, RATE, CREATED, CODE, NOTE, QTY, FLAG FROM BENCH_EXPORT WHERE ID <= :N";

int fail(const QString &m) {
  fprintf(stderr, "bench-export: %s\n", qPrintable(m));
  return 1;
}

void fillTable(Session &s, int rows) {
  Query q(&s);
  q.setSQL(QStringLiteral("CREATE TABLE BENCH_EXPORT (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), CITY VARCHAR2(20), "
                          "AMOUNT NUMBER(12,2), RATE NUMBER(8,4), CREATED DATE, CODE VARCHAR2(10), NOTE VARCHAR2(100), "
                          "QTY NUMBER(10), FLAG CHAR(1))"));
  q.execute();
  q.setSQL(QStringLiteral("INSERT INTO BENCH_EXPORT SELECT LEVEL, 'name \"' || LEVEL || '\"', DECODE(MOD(LEVEL, 3), 0, '서울', 1, 'Busan', 'a,b'), "
                          "LEVEL * 1.25, MOD(LEVEL, 1000) / 7, DATE '2024-01-01' + MOD(LEVEL, 365), 'C' || MOD(LEVEL, 97), "
                          "DECODE(MOD(LEVEL, 4), 0, NULL, 'note for row ' || LEVEL), MOD(LEVEL, 50), DECODE(MOD(LEVEL, 2), 0, 'Y', 'N') "
                          "FROM DUAL CONNECT BY LEVEL <= :N"));
  q.setParam(QStringLiteral("N"), Value::integer(rows));
  q.execute();
  s.commit();
}

QList<Param> limit(int rows) {
  Param p;
  p.name = QStringLiteral("N");
  p.value = Value::integer(rows);
  return {p};
}

bool openSession(Session &s, const QString &dbPath) {
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dbPath);
  try {
    s.open();
  } catch (const DbException &e) {
    fprintf(stderr, "bench-export: %s\n", qPrintable(e.message()));
    return false;
  }
  return true;
}

double timeExport(Session &s, int rows, const QString &file) {
  ExportRequest req;
  req.fileName = file;
  req.options.title = QStringLiteral("BENCH_EXPORT");
  req.options.writeTitle = false;
  QElapsedTimer t;
  t.start();
  ExportJob job(req, std::make_unique<StatementSource>(&s, QString::fromLatin1(kSelect), limit(rows)));
  if (!job.run() || job.rowsWritten() != rows) {
    fprintf(stderr, "bench-export: %s (%lld rows)\n", qPrintable(job.errorString()), static_cast<long long>(job.rowsWritten()));
    exit(1);
  }
  return t.nsecsElapsed() / 1e6;
}

// Every row of the same fetch, handed to fn(cells, columnCount).
template <class F> int fetchAll(Session &s, int rows, F &&fn) {
  StatementSource src(&s, QString::fromLatin1(kSelect), limit(rows));
  QString err;
  if (!src.open(&err)) {
    fprintf(stderr, "bench-export: %s\n", qPrintable(err));
    exit(1);
  }
  const int cols = int(src.columns().size());
  std::vector<CellRef> cells(static_cast<size_t>(cols));
  RowChunk chunk;
  int n = 0;
  while (src.next(chunk, &err) && chunk.count > 0)
    for (int r = 0; r < chunk.count; ++r, ++n) {
      chunk.store->rowCells(chunk.first + r, cells.data());
      fn(cells.data(), cols);
    }
  return n;
}

// The CSV text written by a plain loop: quoted fields, doubled quotes, a
// buffer written out every 64 KiB.
double timePlainCsv(Session &s, int rows, const QString &file) {
  QElapsedTimer t;
  t.start();
  FILE *f = fopen(QFile::encodeName(file).constData(), "wb");
  std::string buf;
  QString text;
  fetchAll(s, rows, [&](const CellRef *cells, int cols) {
    for (int c = 0; c < cols; ++c) {
      if (c) buf += ',';
      buf += '"';
      text.clear();
      RowStore::appendText(cells[c], text);
      for (char ch : text.toStdString()) {
        if (ch == '"') buf += '"';
        buf += ch;
      }
      buf += '"';
    }
    buf += "\r\n";
    if (buf.size() > 65536) {
      fwrite(buf.data(), 1, buf.size(), f);
      buf.clear();
    }
  });
  fwrite(buf.data(), 1, buf.size(), f);
  fclose(f);
  return t.nsecsElapsed() / 1e6;
}

// libxlsxwriter in a plain loop over the same fetch, constant-memory mode,
// writing the same cells as the writer: bordered, text columns as text,
// NULLs as bordered blanks.
double timePlainXlsx(Session &s, int rows, const QString &file) {
  QElapsedTimer t;
  t.start();
  lxw_workbook_options o{};
  o.constant_memory = LXW_TRUE;
  o.use_zip64 = LXW_TRUE;
  lxw_workbook *wb = workbook_new_opt(QFile::encodeName(file).constData(), &o);
  lxw_worksheet *ws = workbook_add_worksheet(wb, "BENCH_EXPORT");
  lxw_format *date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
  format_set_border(date, LXW_BORDER_THIN);
  lxw_format *num = workbook_add_format(wb);
  format_set_border(num, LXW_BORDER_THIN);
  lxw_format *txt = workbook_add_format(wb);
  format_set_border(txt, LXW_BORDER_THIN);
  format_set_num_format(txt, "@");
  lxw_row_t r = 1;
  std::string v;
  for (int c = 0; c < 10; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), "H", nullptr);
  fetchAll(s, rows, [&](const CellRef *cells, int cols) {
    for (int c = 0; c < cols; ++c) {
      const CellRef &x = cells[c];
      switch (x.kind) {
      case Value::Kind::Number:
        v.assign(x.data, size_t(x.size));
        worksheet_write_number(ws, r, lxw_col_t(c), std::strtod(v.c_str(), nullptr), num);
        break;
      case Value::Kind::Integer: worksheet_write_number(ws, r, lxw_col_t(c), double(x.i), num); break;
      case Value::Kind::Text:
        v.assign(x.data, size_t(x.size));
        worksheet_write_string(ws, r, lxw_col_t(c), v.c_str(), txt);
        break;
      case Value::Kind::DateTime: {
        const QDate d = QDate::fromJulianDay(x.i / 86400000);
        const qint64 ms = x.i % 86400000;
        lxw_datetime dt{d.year(), d.month(), d.day(), int(ms / 3600000), int(ms / 60000 % 60), double(ms % 60000) / 1000};
        worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, date);
        break;
      }
      default: worksheet_write_blank(ws, r, lxw_col_t(c), txt); break;
      }
    }
    ++r;
  });
  workbook_close(wb);
  return t.nsecsElapsed() / 1e6;
}

qint64 peakKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return 0;
}

qint64 childPeak(const QString &dbPath, int rows, const QString &file) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dbPath, QString::number(rows), file});
  p.waitForFinished(-1);
  const QByteArray out = p.readAllStandardOutput().trimmed();
  if (p.exitCode() != 0 || out.isEmpty()) {
    fprintf(stderr, "bench-export: child failed: %s\n", p.readAllStandardError().constData());
    exit(1);
  }
  return out.toLongLong();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  registerBuiltinDrivers();
  const QStringList args = app.arguments();
  if (args.size() == 5 && args.at(1) == QLatin1String("--child")) {
    Session s;
    if (!openSession(s, args.at(2))) return 1;
    timeExport(s, args.at(3).toInt(), args.at(4));
    s.close();
    printf("%lld\n", static_cast<long long>(peakKb()));
    return 0;
  }
  const bool quick = args.contains(QStringLiteral("--quick"));
  int rows = quick ? 20000 : 1000000;
  const qsizetype ri = args.indexOf(QStringLiteral("--rows"));
  if (ri > 0 && ri + 1 < args.size()) rows = std::max(10, args.at(ri + 1).toInt());
  const int reps = quick ? 2 : 1;

  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  QTemporaryDir dir(base + QStringLiteral("/bench-export-XXXXXX"));
  if (!dir.isValid()) return fail(QStringLiteral("no temporary folder"));
  const QString dbPath = dir.filePath(QStringLiteral("bench.qdb"));
  {
    Session s;
    if (!openSession(s, dbPath)) return 1;
    QElapsedTimer t;
    t.start();
    try {
      fillTable(s, rows);
    } catch (const DbException &e) {
      return fail(e.message());
    }
    fprintf(stderr, "bench-export: %d rows filled in %.1f s\n", rows, t.elapsed() / 1000.0);
    s.close();
  }

  Session s;
  if (!openSession(s, dbPath)) return 1;
  double csv = 1e300, plainCsv = 1e300, xlsx = 1e300, plainXlsx = 1e300;
  try {
    for (int i = 0; i < reps; ++i) {
      csv = qMin(csv, timeExport(s, rows, dir.filePath(QStringLiteral("out.csv"))));
      plainCsv = qMin(plainCsv, timePlainCsv(s, rows, dir.filePath(QStringLiteral("plain.csv"))));
      xlsx = qMin(xlsx, timeExport(s, rows, dir.filePath(QStringLiteral("out.xlsx"))));
      plainXlsx = qMin(plainXlsx, timePlainXlsx(s, rows, dir.filePath(QStringLiteral("plain.xlsx"))));
    }
  } catch (const DbException &e) {
    return fail(e.message());
  }
  s.close();
  const qint64 small = childPeak(dbPath, rows / 10, dir.filePath(QStringLiteral("small.xlsx")));
  const qint64 large = childPeak(dbPath, rows, dir.filePath(QStringLiteral("large.xlsx")));

  const double cells = double(rows) * 10;
  printf("BENCH export_csv_ms %.1f ms\n", csv);
  printf("BENCH export_csv_plain_ms %.1f ms\n", plainCsv);
  printf("BENCH export_csv_ratio %.3f x\n", csv / plainCsv);
  printf("BENCH export_xlsx_cells_per_s %.0f cells/s\n", cells / (xlsx / 1000));
  printf("BENCH export_xlsx_plain_cells_per_s %.0f cells/s\n", cells / (plainXlsx / 1000));
  printf("BENCH export_xlsx_ratio %.3f x\n", xlsx / plainXlsx);
  printf("BENCH export_peak_kb_small %lld kB\n", static_cast<long long>(small));
  printf("BENCH export_peak_kb_large %lld kB\n", static_cast<long long>(large));
  printf("BENCH export_peak_ratio %.3f x\n", double(large) / double(small));
  return 0;
}
