// Saving a data grid's edits against running the same UPDATEs as one script.
//   BENCH grid_save_ms <t> ms        save of N edited rows (one transaction, batched)
//   BENCH grid_script_ms <t> ms      the same UPDATEs with literals, one by one, as a script runs them
//   BENCH grid_save_ratio <r> x      save / script (aim: within 1.5)
// N is 10,000 rows (--quick: 2,000) of a table of the embedded database.
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/core/TableSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace quarn;

namespace {
void exec(DriverConnection &c, const QString &sql) {
  QList<Param> none;
  c.execute(sql, none);
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int n = quick ? 2000 : 10000;
  registerBuiltinDrivers();
  QTemporaryDir dir;
  ConnectParams cp;
  cp.user = QStringLiteral("SCOTT");
  cp.password = QStringLiteral("tiger");
  cp.server = QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.qdb"));
  double saveMs = 1e300, scriptMs = 1e300;
  try {
    auto c = DriverRegistry::connect(cp);
    exec(*c, QStringLiteral("CREATE TABLE BENCH_SAVE (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), SAL NUMBER(10,2))"));
    exec(*c, QStringLiteral("INSERT INTO BENCH_SAVE SELECT LEVEL, 'NAME ' || LEVEL, LEVEL FROM DUAL CONNECT BY LEVEL <= %1").arg(n));
    c->commit();
    for (int rep = 0; rep < 3; ++rep) {
      // The grid's view of the table: ROWID first, as fetched.
      QList<Param> none;
      ExecResult r = c->execute(QStringLiteral("SELECT A.ROWID, A.* FROM BENCH_SAVE A ORDER BY ID"), none);
      ApplyTarget t;
      t.table = QStringLiteral("BENCH_SAVE");
      t.columns = r.cursor->columns();
      t.rowIdColumn = 0;
      std::vector<Row> rows;
      while (r.cursor->fetch(1000, rows)) {}
      QList<RowChange> changes;
      for (size_t i = 0; i < rows.size(); ++i) {
        RowChange ch;
        ch.row = int(i);
        ch.original = rows[i];
        ch.current = rows[i];
        ch.current[3] = Value::number(QString::number(rep * 10 + 1000 + int(i)));
        changes << ch;
      }
      QElapsedTimer timer;
      timer.start();
      const ApplyResult res = TableSaver::save(*c, t, changes, false);
      c->commit();
      saveMs = qMin(saveMs, double(timer.nsecsElapsed()) / 1e6);
      if (!res.ok) {
        std::fprintf(stderr, "bench-grid-save: %s\n", qPrintable(res.message));
        return 1;
      }
      // The same change as a script: one UPDATE per row with its values written in.
      QStringList script;
      for (size_t i = 0; i < rows.size(); ++i)
        script << QStringLiteral("UPDATE BENCH_SAVE SET SAL = %1 WHERE ROWID = '%2'")
                      .arg(rep * 10 + 2000 + int(i))
                      .arg(rows[i][0].toString());
      timer.restart();
      for (const QString &sql : script)
        exec(*c, sql);
      c->commit();
      scriptMs = qMin(scriptMs, double(timer.nsecsElapsed()) / 1e6);
    }
  } catch (const DbException &e) {
    std::fprintf(stderr, "bench-grid-save: %s\n", qPrintable(e.message()));
    return 1;
  }
  std::printf("BENCH grid_save_ms %.3f ms\n", saveMs);
  std::printf("BENCH grid_script_ms %.3f ms\n", scriptMs);
  std::printf("BENCH grid_save_ratio %.3f x\n", saveMs / scriptMs);
  return 0;
}
