// Completion lists on a schema of many tables, measured against the plain
// dictionary query that a list without cache would send, all on the same
// embedded database in the same run:
//
//   BENCH completion_tables_first_ratio <r> x    first table list / plain query
//   BENCH completion_tables_cached_ratio <r> x   later table lists / plain query
//   BENCH completion_columns_cached_ratio <r> x  later column lists / plain column query
//   BENCH completion_tables_cached_ms <t> ms     keystroke to list, cached
//   BENCH history_search_ms <t> ms               text search over the history
//   BENCH history_search_ratio <r> x             that search / a scan of the same texts in memory
//
// The schema has 5,000 tables (--quick: 400) and the history 100,000
// records (--quick: 10,000). Best of several runs counts.

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "workbench/core/CompletionCatalog.h"
#include "workbench/core/CompletionContext.h"
#include "workbench/core/SqlHistoryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quarn;

namespace {

double bestMs(int runs, const std::function<void()> &f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

int plainQuery(Session &s, const QString &sql, const QList<QPair<QString, QString>> &binds) {
  Query q(&s);
  q.setSQL(sql);
  for (const auto &b : binds)
    q.setParam(b.first, Value::text(b.second), DataType::Varchar2);
  q.setFetchRows(1000);
  q.open();
  while (q.canFetchMore())
    if (q.fetchMore(5000) <= 0)
      break;
  QStringList names;
  QString cell;
  for (int r = 0; r < q.rowCount(); ++r) {
    q.textAt(r, 2, cell);
    names << cell;
  }
  return int(names.size());
}

void bench(const char *name, double value, const char *unit) {
  std::printf("BENCH %s %.3f %s\n", name, value, unit);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int tables = quick ? 400 : 5000;
  const int history = quick ? 10000 : 100000;
  QTemporaryDir dir;
  registerBuiltinDrivers();

  Session s;
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.db")));
  s.open();
  s.run([&](DriverConnection &c) {
    QList<Param> none;
    for (int i = 0; i < tables; ++i)
      c.execute(QStringLiteral("CREATE TABLE BENCH_T%1 (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), CREATED DATE, "
                               "AMOUNT NUMBER(12,2))").arg(i, 5, 10, QLatin1Char('0')), none);
  });

  const QString text = QStringLiteral("SELECT * FROM BENCH_");
  const int caret = int(text.size());
  const int runs = quick ? 3 : 5;
  const QString tableSql = QStringLiteral("SELECT '1' GU, OWNER, TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS WHERE OWNER = :OWNER"
                                          " ORDER BY 1, 2, 3");
  int plainRows = 0;
  const double plain = bestMs(runs, [&] { plainRows = plainQuery(s, tableSql, {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")}}); });

  // One keystroke: read the context, get the list, sort it for the editor.
  CompletionCatalog catalog(&s);
  auto keystroke = [&] {
    const CompletionRequest r = CompletionContext::at(text, caret, catalog.schemas());
    QStringList list;
    for (const CompletionItem &i : catalog.tables(r.owner.isEmpty() ? QStringLiteral("SCOTT") : r.owner, false))
      list << i.insert;
    list.sort();
    return list.size();
  };
  double first = 1e300;
  int listed = 0;
  for (int i = 0; i < runs; ++i) {
    catalog.invalidate();
    catalog.schemas();   // the schema list is read once per window
    QElapsedTimer t;
    t.start();
    listed = int(keystroke());
    first = std::min(first, t.nsecsElapsed() / 1e6);
  }
  const double cached = bestMs(runs * 4, [&] { keystroke(); });
  if (listed < tables || plainRows < tables) {
    std::fprintf(stderr, "lists too short: %d / %d of %d\n", listed, plainRows, tables);
    return 1;
  }
  bench("completion_tables_first_ratio", first / plain, "x");
  bench("completion_tables_cached_ratio", cached / plain, "x");
  bench("completion_tables_cached_ms", cached, "ms");

  const QString colText = QStringLiteral("SELECT e. FROM BENCH_T00042 e");
  const QString colSql = QStringLiteral("SELECT A.OWNER, A.TABLE_NAME, A.COLUMN_NAME FROM ALL_TAB_COLUMNS A"
                                        " WHERE A.OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME ORDER BY A.COLUMN_ID");
  const double plainCols = bestMs(runs, [&] {
    plainQuery(s, colSql, {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")}, {QStringLiteral("TABLE_NAME"), QStringLiteral("BENCH_T00042")}});
  });
  catalog.columns(QStringLiteral("SCOTT"), QStringLiteral("BENCH_T00042"));
  const double cachedCols = bestMs(runs * 4, [&] {
    const CompletionRequest r = CompletionContext::at(colText, 9, catalog.schemas());
    catalog.columns(QStringLiteral("SCOTT"), r.table);
  });
  bench("completion_columns_cached_ratio", cachedCols / plainCols, "x");

  // History: a search by text over the whole store.
  SqlHistoryStore store(history);
  store.open(dir.filePath(QStringLiteral("history.dll")));
  QList<HistoryEntry> batch;
  QStringList texts;
  const QDateTime base = QDateTime::currentDateTime().addDays(-400);
  for (int i = 0; i < history; ++i) {
    HistoryEntry e;
    e.connect = i % 3 ? QStringLiteral("SCOTT@db") : QStringLiteral("HR@db");
    e.sql = QStringLiteral("SELECT col%1, name FROM table_%2 WHERE id = %3").arg(i % 97).arg(i % 1013).arg(i);
    e.when = base.addSecs(i * 60);
    texts << e.sql;
    batch << e;
  }
  store.addMany(batch);
  HistoryFilter f;
  f.contains = QStringLiteral("table_1012 ");
  int found = 0;
  const double search = bestMs(runs, [&] { found = int(store.entries(f).size()); });
  int scanned = 0;
  const double scan = bestMs(runs, [&] {
    scanned = 0;
    for (const QString &t : texts)
      scanned += t.contains(f.contains, Qt::CaseInsensitive) ? 1 : 0;
  });
  if (found != scanned || found == 0) {
    std::fprintf(stderr, "history search found %d, scan %d\n", found, scanned);
    return 1;
  }
  bench("history_search_ms", search, "ms");
  bench("history_search_ratio", search / scan, "x");
  return 0;
}
