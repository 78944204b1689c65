// bench-ddl: the script of every object of a schema with many tables, timed
// per object against the same number of plain dictionary queries in the same
// run (a one-table column listing, the cheapest look-up a browser makes).
//
//   BENCH ddl_per_object_ratio <r> x     script time / dictionary query time
//
// --quick builds 20 tables instead of 500.

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "schema/core/DictionaryReader.h"
#include "schema/core/ObjectScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace quarn;

namespace {

void exec(Session &s, const QString &sql) {
  Query q(&s);
  q.setParamCheck(false);
  q.setSQL(sql);
  q.execute();
}

// Table i: a key, a reference to table i-1, a check, an index and comments;
// every tenth table has a view over it and a sequence.
void buildSchema(Session &s, int tables) {
  for (int i = 1; i <= tables; ++i) {
    QString sql = QStringLiteral("CREATE TABLE T%1 (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40) NOT NULL, "
                                 "AMOUNT NUMBER(12,2) DEFAULT 0, CREATED DATE DEFAULT SYSDATE, NOTE VARCHAR2(200), "
                                 "PARENT_ID NUMBER(10)")
                      .arg(i);
    if (i > 1) sql += QStringLiteral(", CONSTRAINT FK_T%1 FOREIGN KEY (PARENT_ID) REFERENCES T%2").arg(i).arg(i - 1);
    sql += QStringLiteral(", CONSTRAINT CK_T%1 CHECK (AMOUNT >= 0))").arg(i);
    exec(s, sql);
    exec(s, QStringLiteral("CREATE INDEX IX_T%1_NAME ON T%1 (NAME, CREATED)").arg(i));
    exec(s, QStringLiteral("COMMENT ON TABLE T%1 IS 'Table %1'").arg(i));
    exec(s, QStringLiteral("COMMENT ON COLUMN T%1.NAME IS 'Name of row'").arg(i));
    if (i % 10 == 0) {
      exec(s, QStringLiteral("CREATE VIEW V%1 AS SELECT ID, NAME FROM T%1 WHERE AMOUNT > 0").arg(i));
      exec(s, QStringLiteral("CREATE SEQUENCE S%1").arg(i));
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int tables = quick ? 20 : 500;
  QTemporaryDir dir(qEnvironmentVariable("QUARN_TEST_TMP").isEmpty()
                        ? QString()
                        : qEnvironmentVariable("QUARN_TEST_TMP") + QStringLiteral("/bench-ddl-XXXXXX"));
  if (!dir.isValid()) {
    std::fprintf(stderr, "bench-ddl: no temporary folder\n");
    return 1;
  }
  registerBuiltinDrivers();
  const QString server = QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.qdb"));
  try {
    Session sys;
    sys.setServer(server);
    sys.setUserName(QStringLiteral("SYSTEM"));
    sys.setPassword(QStringLiteral("manager"));
    sys.setAutoCommit(true);
    sys.open();
    exec(sys, QStringLiteral("CREATE USER BENCH IDENTIFIED BY BENCHPW"));
    exec(sys, QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SEQUENCE TO BENCH"));

    Session s;
    s.setServer(server);
    s.setUserName(QStringLiteral("BENCH"));
    s.setPassword(QStringLiteral("BENCHPW"));
    s.setAutoCommit(true);
    s.open();
    QElapsedTimer build;
    build.start();
    buildSchema(s, tables);
    std::fprintf(stderr, "bench-ddl: %d tables built in %lld ms\n", tables, build.elapsed());

    QList<QPair<QString, QString>> objects;   // type, name
    {
      Query q(&s);
      q.setSQL(QStringLiteral("SELECT OBJECT_TYPE, OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = :OWNER ORDER BY OBJECT_NAME"));
      q.setParam(QStringLiteral("OWNER"), Value::text(QStringLiteral("BENCH")));
      q.setFetchAll(true);
      q.open();
      for (int r = 0; r < q.rowCount(); ++r) objects << qMakePair(q.textAt(r, 0), q.textAt(r, 1));
    }
    const int n = int(objects.size());

    DdlContext ctx;
    ctx.session = &s;
    // One warm-up pass over a few objects so neither side pays first-use costs.
    for (int i = 0; i < qMin(n, 5); ++i)
      MakeObjectScript(ctx, QStringLiteral("BENCH"), objects[i].second, objects[i].first, ScriptOptions::all());

    QElapsedTimer t;
    t.start();
    qint64 chars = 0;
    int failed = 0;
    for (const auto &o : objects) {
      const QString script = MakeObjectScript(ctx, QStringLiteral("BENCH"), o.second, o.first, ScriptOptions::all());
      chars += script.size();
      if (script.startsWith(QLatin1String("-- "))) ++failed;
    }
    const qint64 ddlNs = t.nsecsElapsed();

    t.restart();
    qint64 rows = 0;
    for (const auto &o : objects) {
      Query q(&s);
      q.setSQL(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME"));
      q.setParam(QStringLiteral("OWNER"), Value::text(QStringLiteral("BENCH")));
      q.setParam(QStringLiteral("TABLE_NAME"), Value::text(o.second));
      q.setFetchAll(true);
      q.open();
      rows += q.rowCount();
    }
    const qint64 refNs = t.nsecsElapsed();

    std::fprintf(stderr, "bench-ddl: %d objects, %lld script characters, %d failed; %.3f ms per script, %.3f ms per query\n",
                 n, chars, failed, ddlNs / 1e6 / n, refNs / 1e6 / n);
    if (app.arguments().contains(QStringLiteral("--profile"))) {
      // Time of each catalogued query on the tables, to see where a script's time goes.
      for (DdlQueryId id : DdlQueries::all()) {
        const QStringList binds = DdlQueries::binds(id);
        QElapsedTimer p;
        p.start();
        int runs = 0;
        for (const auto &o : objects) {
          if (o.first != QLatin1String("TABLE")) continue;
          DictionaryBinds b;
          for (const QString &name : binds) b << qMakePair(name, name.contains(QLatin1String("OWNER")) ? QStringLiteral("BENCH") : o.second);
          try {
            readDictionary(&s, id, QString(), b);
          } catch (const DbException &) {
          }
          ++runs;
        }
        std::fprintf(stderr, "  %-18s %.3f ms\n", qPrintable(DdlQueries::name(id)), p.nsecsElapsed() / 1e6 / qMax(runs, 1));
      }
    }
    if (qEnvironmentVariableIsSet("BENCH_DDL_SQL")) {
      for (const QString &sql : qEnvironmentVariable("BENCH_DDL_SQL").split(QLatin1Char('|'))) {
        QElapsedTimer p;
        p.start();
        int runs = 0;
        for (const auto &o : objects) {
          if (o.first != QLatin1String("TABLE")) continue;
          Query q(&s);
          q.setSQL(sql);
          q.setParam(QStringLiteral("OWNER"), Value::text(QStringLiteral("BENCH")));
          q.setParam(QStringLiteral("TABLE_NAME"), Value::text(o.second));
          q.setFetchAll(true);
          q.open();
          ++runs;
        }
        std::fprintf(stderr, "  %.3f ms  %s\n", p.nsecsElapsed() / 1e6 / qMax(runs, 1), qPrintable(sql));
      }
    }
    std::printf("BENCH ddl_objects %d count\n", n);
    std::printf("BENCH ddl_per_object_ratio %.2f x\n", double(ddlNs) / double(qMax<qint64>(refNs, 1)));
    s.close();
    sys.close();
    return failed == 0 ? 0 : 1;
  } catch (const DbException &e) {
    std::fprintf(stderr, "bench-ddl: %s\n", qPrintable(e.message()));
    return 1;
  }
}
