// bench-explain: EXPLAIN PLAN of a 10-table join (the plan written into the
// plan table) against SQLite's EXPLAIN QUERY PLAN of the same join written
// directly over the same physical tables, in the same run.
//
//   BENCH explain_join10 <r> x     EXPLAIN PLAN time / EXPLAIN QUERY PLAN time
//
// --quick runs fewer rounds over smaller tables.

#include "db/DbError.h"
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace quarn;

namespace {

void run(DriverConnection &c, const QString &sql) {
  QList<Param> none;
  ExecResult r = c.execute(sql, none);
  std::vector<Row> rows;
  if (r.cursor)
    while (r.cursor->fetch(500, rows)) rows.clear();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int tables = 10;
  const int rowsPerTable = quick ? 50 : 500;
  const int rounds = quick ? 30 : 300;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  registerBuiltinDrivers();
  const QString file = dir.filePath(QStringLiteral("bench.qdb"));
  try {
    ConnectParams p;
    p.user = QStringLiteral("SCOTT");
    p.password = QStringLiteral("tiger");
    p.server = QStringLiteral("embedded:") + file;
    auto c = DriverRegistry::connect(p);
    for (int i = 1; i <= tables; ++i) {
      run(*c, QStringLiteral("CREATE TABLE J%1 (ID NUMBER(10) PRIMARY KEY, PARENT_ID NUMBER(10), NAME VARCHAR2(40), AMOUNT NUMBER(12,2))").arg(i));
      run(*c, QStringLiteral("INSERT INTO J%1 SELECT LEVEL, MOD(LEVEL * 7, %2) + 1, 'name ' || LEVEL, LEVEL * 1.5 FROM DUAL CONNECT BY LEVEL <= %2")
                  .arg(i)
                  .arg(rowsPerTable));
    }
    run(*c, QStringLiteral("COMMIT"));
    QStringList cols, from, where, physFrom, physWhere, physCols;
    for (int i = 1; i <= tables; ++i) {
      cols << QStringLiteral("J%1.NAME").arg(i);
      from << QStringLiteral("J%1").arg(i);
      physCols << QStringLiteral("t%1.\"NAME\"").arg(i);
      physFrom << QStringLiteral("\"SCOTT.J%1\" AS t%1").arg(i);
      if (i > 1) {
        where << QStringLiteral("J%1.ID = J%2.PARENT_ID").arg(i).arg(i - 1);
        physWhere << QStringLiteral("t%1.\"ID\" = t%2.\"PARENT_ID\"").arg(i).arg(i - 1);
      }
    }
    where << QStringLiteral("J1.AMOUNT > 100");
    physWhere << QStringLiteral("t1.\"AMOUNT\" > 100");
    const QString join = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                                                                       where.join(QStringLiteral(" AND ")));
    const QByteArray eqp = QStringLiteral("EXPLAIN QUERY PLAN SELECT %1 FROM %2 WHERE %3")
                               .arg(physCols.join(QStringLiteral(", ")), physFrom.join(QStringLiteral(", ")), physWhere.join(QStringLiteral(" AND ")))
                               .toUtf8();
    // warm both paths once
    run(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'B' FOR ") + join);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
    auto reference = [&] {
      sqlite3_stmt *st = nullptr;
      if (sqlite3_prepare_v2(db, eqp.constData(), int(eqp.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
        std::exit(1);
      }
      while (sqlite3_step(st) == SQLITE_ROW) {}
      sqlite3_finalize(st);
    };
    reference();
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < rounds; ++k) run(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'B' FOR ") + join);
    const qint64 explainNs = t.nsecsElapsed();
    t.restart();
    for (int k = 0; k < rounds; ++k) reference();
    const qint64 refNs = t.nsecsElapsed();
    sqlite3_close(db);
    const double ratio = refNs > 0 ? double(explainNs) / double(refNs) : 0;
    std::printf("BENCH explain_join10 %.2f x\n", ratio);
    std::printf("# EXPLAIN PLAN %.3f ms, EXPLAIN QUERY PLAN %.3f ms per statement (%d rounds, %d rows per table)\n",
                explainNs / 1e6 / rounds, refNs / 1e6 / rounds, rounds, rowsPerTable);
  } catch (const DbException &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
