// What the result grid costs on a large result, each figure against a
// reference measured in the same run:
//
//   BENCH grid_first_rows_ratio <r> x   time until the first rows are painted,
//                                       1,000,000 rows vs 1,000 rows (aim <= 1.5)
//   BENCH grid_memory_ratio <r> x       row store after fetching every row vs
//                                       the raw size of the values (aim <= 2)
//   BENCH grid_sum_ratio <r> x          column sum over every row vs a plain
//                                       loop adding the same values
//   BENCH grid_copy_ratio <r> x         copy of 100,000 rows to the clipboard
//                                       text vs a plain loop joining the same texts
//
// The rows come from the embedded database (a 10-column table filled in the
// run). --quick uses 50,000 rows and copies 10,000; --rows N sets the size
// of the large result.

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "grid/core/GridCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

using namespace quarn;

namespace {

const char *kColumns =
    "ID NUMBER(10) PRIMARY KEY, AMOUNT NUMBER(12,2), QTY NUMBER(10), NAME VARCHAR2(30), CODE VARCHAR2(12), "
    "CREATED DATE, RATE NUMBER(8,3), CITY VARCHAR2(20), REF_NO NUMBER(10), NOTE VARCHAR2(40)";

// One INSERT ... SELECT over a generated row source: three small CONNECT BY
// row sets (k rows each, k^3 >= rows) joined into row numbers 1..rows, so the
// engine fills the table in one statement with no round trip per row. A
// single CONNECT BY of a million levels would carry its whole path along.
void fillTable(Session &s, const QString &name, int rows) {
  Query q(&s);
  q.setSQL(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + QString::fromLatin1(kColumns) +
           QLatin1Char(')'));
  q.execute();
  int k = 1;
  while (qint64(k) * k * k < rows)
    ++k;
  q.setSQL(QStringLiteral("INSERT INTO ") + name +
           QStringLiteral(" SELECT N, N * 1.25, MOD(N, 1000), 'name ' || N, 'C' || MOD(N, 97), "
                          "DATE '2024-01-01' + MOD(N, 365), MOD(N, 1000) / 8, 'city ' || MOD(N, 50), "
                          "N * 7, DECODE(MOD(N, 4), 0, NULL, 'note ' || N) "
                          "FROM (SELECT (A.L - 1) * :K * :K + (B.L - 1) * :K + C.L N "
                          "FROM (SELECT LEVEL L FROM DUAL CONNECT BY LEVEL <= :K) A, "
                          "(SELECT LEVEL L FROM DUAL CONNECT BY LEVEL <= :K) B, "
                          "(SELECT LEVEL L FROM DUAL CONNECT BY LEVEL <= :K) C) "
                          "WHERE N <= :N"));
  q.setParam(QStringLiteral("K"), Value::integer(k));
  q.setParam(QStringLiteral("N"), Value::integer(rows));
  q.setAutoCommit(false);
  try {
    q.execute();
  } catch (const DbException &e) {
    // The same rows one prepared insert at a time, still in one transaction.
    std::fprintf(stderr, "generated insert failed (%s); inserting row by row\n", e.what());
    q.setSQL(QStringLiteral("INSERT INTO ") + name +
             QStringLiteral(" VALUES (:ID, :AMOUNT, :QTY, :NAME, :CODE, :CREATED, :RATE, :CITY, :REF_NO, :NOTE)"));
    for (int i = 1; i <= rows; ++i) {
      q.setParam(QStringLiteral("ID"), Value::integer(i));
      q.setParam(QStringLiteral("AMOUNT"), Value::number(QString::number(i * 1.25, 'f', 2)));
      q.setParam(QStringLiteral("QTY"), Value::integer(i % 1000));
      q.setParam(QStringLiteral("NAME"), Value::text(QStringLiteral("name %1").arg(i)));
      q.setParam(QStringLiteral("CODE"), Value::text(QStringLiteral("C%1").arg(i % 97)));
      q.setParam(QStringLiteral("CREATED"), Value::dateTime(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0))));
      q.setParam(QStringLiteral("RATE"), Value::number(QString::number((i % 1000) / 8.0, 'f', 3)));
      q.setParam(QStringLiteral("CITY"), Value::text(QStringLiteral("city %1").arg(i % 50)));
      q.setParam(QStringLiteral("REF_NO"), Value::integer(qint64(i) * 7));
      q.setParam(QStringLiteral("NOTE"), i % 4 ? Value::text(QStringLiteral("note %1").arg(i)) : Value());
      q.execute();
    }
  }
  s.commit();
}

// Opening the query and painting the grid's first screen.
double firstRowsMs(Session &s, const QString &table) {
  QElapsedTimer t;
  t.start();
  Query q(&s);
  q.setFetchRows(500);
  q.setSQL(QStringLiteral("SELECT * FROM ") + table);
  q.open();
  ResultGrid grid;
  grid.resize(1000, 600);
  grid.setDataSet(&q);
  grid.show();
  grid.viewport()->repaint();
  QCoreApplication::processEvents();
  return t.nsecsElapsed() / 1e6;
}

qint64 rawSize(const RowStore &rs) {
  qint64 n = 0;
  for (int r = 0; r < rs.rowCount(); ++r)
    for (int c = 0; c < rs.columnCount(); ++c) {
      const CellRef cell = rs.cell(r, c);
      switch (cell.kind) {
      case Value::Kind::Null: break;
      case Value::Kind::Integer:
      case Value::Kind::Double:
      case Value::Kind::DateTime: n += 8; break;
      default: n += cell.size; break;
      }
    }
  return n;
}

void print(const char *name, double v, const char *unit) { std::printf("BENCH %s %.3f %s\n", name, v, unit); }

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  int bigRows = quick ? 50000 : 1000000;
  const int rowsArg = int(app.arguments().indexOf(QStringLiteral("--rows")));
  if (rowsArg > 0 && rowsArg + 1 < app.arguments().size())
    bigRows = qMax(1000, app.arguments().at(rowsArg + 1).toInt());
  const int smallRows = 1000;
  const int copyRows = quick ? 10000 : 100000;

  registerBuiltinDrivers();
  QTemporaryDir dir(qEnvironmentVariableIsEmpty("QUARN_TEST_TMP")
                        ? QDir::tempPath() + QStringLiteral("/bench-grid-XXXXXX")
                        : qEnvironmentVariable("QUARN_TEST_TMP") + QStringLiteral("/bench-grid-XXXXXX"));
  QDir().mkpath(QFileInfo(dir.path()).absolutePath());
  Session s;
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.db")));
  try {
    s.open();
    QElapsedTimer fill;
    fill.start();
    fillTable(s, QStringLiteral("GRID_SMALL"), smallRows);
    fillTable(s, QStringLiteral("GRID_BIG"), bigRows);
    std::fprintf(stderr, "filled %d + %d rows in %.1f s\n", smallRows, bigRows, fill.elapsed() / 1000.0);
  } catch (const DbException &e) {
    // Nothing to measure without the engine; not a failure of the grid.
    std::fprintf(stderr, "bench-grid: the embedded database is not available: %s\n", e.what());
    return 0;
  }

  // 1. First rows of a huge result against a small one.
  // Both sizes in turn after a warm-up (fonts, styles, the engine's caches),
  // the best of several: a busy machine only ever adds time.
  firstRowsMs(s, QStringLiteral("GRID_SMALL"));
  firstRowsMs(s, QStringLiteral("GRID_BIG"));
  double small = 1e18, big = 1e18;
  for (int rep = 0; rep < 7; ++rep) {
    small = qMin(small, firstRowsMs(s, QStringLiteral("GRID_SMALL")));
    big = qMin(big, firstRowsMs(s, QStringLiteral("GRID_BIG")));
  }
  print("grid_first_rows_small_ms", small, "ms");
  print("grid_first_rows_big_ms", big, "ms");
  print("grid_first_rows_ratio", big / small, "x");

  // 2. Every row fetched in the background, as "데이터 모두 가져오기" does.
  Query q(&s);
  q.setFetchRows(500);
  q.setSQL(QStringLiteral("SELECT * FROM GRID_BIG ORDER BY ID"));
  q.open();
  ResultGrid grid;
  grid.resize(1000, 600);
  grid.setDataSet(&q);
  grid.show();
  QElapsedTimer fetch;
  fetch.start();
  bool done = false;
  QObject::connect(&grid, &ResultGrid::fetchAllFinished, [&] { done = true; });
  if (grid.startFetchAll())
    while (!done)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  print("grid_fetch_all_ms", fetch.elapsed(), "ms");
  if (q.rowCount() != bigRows)
    std::fprintf(stderr, "fetched %d of %d rows\n", q.rowCount(), bigRows);
  const qint64 held = q.rowStore().memoryUsage();
  const qint64 raw = rawSize(q.rowStore());
  print("grid_memory_mb", held / 1048576.0, "MB");
  print("grid_memory_ratio", double(held) / double(raw), "x");

  // 3. Column sum (AMOUNT, exact decimals) against a plain loop over the same values.
  const ResultGridModel *m = grid.gridModel();
  std::vector<double> amounts;
  amounts.reserve(size_t(q.rowCount()));
  for (int r = 0; r < q.rowCount(); ++r)
    amounts.push_back(q.rowStore().doubleAt(r, 1));
  double bestSum = 1e18, bestPlain = 1e18;
  volatile double plainTotal = 0;
  QString gridTotal;
  for (int rep = 0; rep < 3; ++rep) {
    QElapsedTimer t;
    t.start();
    gridTotal = GridCommands::sumColumn(m->table(), 1)->sum;
    bestSum = qMin(bestSum, t.nsecsElapsed() / 1e6);
    t.restart();
    double acc = 0;
    for (double v : amounts)
      acc += v;
    plainTotal = acc;
    bestPlain = qMin(bestPlain, qMax(t.nsecsElapsed() / 1e6, 0.001));
  }
  std::fprintf(stderr, "sum %s (plain %.2f)\n", qPrintable(gridTotal), double(plainTotal));
  print("grid_sum_ms", bestSum, "ms");
  print("grid_sum_plain_ms", bestPlain, "ms");
  print("grid_sum_ratio", bestSum / bestPlain, "x");

  // 4. Copy of the first rows with header to the clipboard text.
  std::vector<int> rows(size_t(qMin(copyRows, q.rowCount())));
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = int(i);
  std::vector<std::string> cells;
  cells.reserve(rows.size() * size_t(q.fieldCount()));
  for (int r : rows)
    for (int c = 0; c < q.fieldCount(); ++c)
      cells.push_back(q.rowStore().textAt(r, c).toStdString());
  double bestCopy = 1e18, bestCopyPlain = 1e18;
  size_t plainLen = 0;
  for (int rep = 0; rep < 3; ++rep) {
    QElapsedTimer t;
    t.start();
    const QString text = GridCommands::copyRows(m->table(), rows, true);
    const double build = t.nsecsElapsed() / 1e6;
    QGuiApplication::clipboard()->setText(text);
    bestCopy = qMin(bestCopy, t.nsecsElapsed() / 1e6);
    if (rep == 0)
      std::fprintf(stderr, "copy text built in %.1f ms\n", build);
    t.restart();
    std::string out;
    for (int c = 0; c < q.fieldCount(); ++c)
      out += q.columns()[c].name.toStdString() + '\t';
    size_t k = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      out += "\r\n";
      for (int c = 0; c < q.fieldCount(); ++c) {
        out += cells[k++];
        out += '\t';
      }
    }
    plainLen = out.size();
    bestCopyPlain = qMin(bestCopyPlain, t.nsecsElapsed() / 1e6);
  }
  std::fprintf(stderr, "copied %zu rows (%zu bytes)\n", rows.size(), plainLen);
  print("grid_copy_ms", bestCopy, "ms");
  print("grid_copy_plain_ms", bestCopyPlain, "ms");
  print("grid_copy_ratio", bestCopy / bestCopyPlain, "x");
  return 0;
}
