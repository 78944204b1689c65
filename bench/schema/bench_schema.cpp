// bench-schema: a schema of many tables with 20 columns each.
//
//   BENCH schema_list_<n> <r> x  table list + the first table's properties,
//                                 against a plain SELECT over ALL_OBJECTS of the schema
//   BENCH count_<n> <r> x         record counts table by table, against the same
//                                 counts as one statement
//
// --quick builds 200 tables instead of 5,000.

#include "db/DbError.h"
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "schema/core/SchemaQueries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace quarn;

namespace {

int fetchAll(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  ExecResult r = c.execute(sql, params);
  std::vector<Row> out;
  if (r.cursor)
    while (r.cursor->fetch(500, out)) {}
  return int(out.size());
}

QList<Param> owner(const QString &table = QString()) {
  QList<Param> ps;
  for (const auto &[n, v] : {std::pair{QStringLiteral("OWNER"), QStringLiteral("SCOTT")}, std::pair{QStringLiteral("A"), QStringLiteral("SCOTT")},
                             std::pair{QStringLiteral("TABLE_NAME"), table}}) {
    Param p;
    p.name = n;
    p.value = Value::text(v);
    ps << p;
  }
  return ps;
}

QList<Param> only(const QList<Param> &all, const QStringList &names) {
  QList<Param> out;
  for (const Param &p : all)
    if (names.contains(p.name)) out << p;
  return out;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int tables = quick ? 200 : 5000;
  QTemporaryDir dir(qEnvironmentVariable("QUARN_TEST_TMP").isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-schema-XXXXXX")
                                                                       : qEnvironmentVariable("QUARN_TEST_TMP") + QStringLiteral("/bench-schema-XXXXXX"));
  registerBuiltinDrivers();
  ConnectParams cp;
  cp.user = QStringLiteral("SCOTT");
  cp.password = QStringLiteral("tiger");
  cp.server = QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.qdb"));
  auto c = DriverRegistry::connect(cp);
  try {
    QList<Param> none;
    for (int i = 1; i <= tables; ++i) {
      QStringList cols{QStringLiteral("ID NUMBER(10) PRIMARY KEY")};
      for (int k = 2; k <= 20; ++k) cols << QStringLiteral("C%1 VARCHAR2(30)").arg(k);
      c->execute(QStringLiteral("CREATE TABLE T%1 (%2)").arg(i, 5, 10, QLatin1Char('0')).arg(cols.join(QStringLiteral(", "))), none);
      c->execute(QStringLiteral("INSERT INTO T%1 (ID, C2) VALUES (%2, 'x')").arg(i, 5, 10, QLatin1Char('0')).arg(i), none);
    }
    const int rounds = 3;
    QElapsedTimer t;
    // reference: the plain object list of the schema
    t.start();
    for (int r = 0; r < rounds; ++r)
      fetchAll(*c, QStringLiteral("SELECT * FROM ALL_OBJECTS WHERE OWNER = :OWNER"), only(owner(), {QStringLiteral("OWNER")}));
    const double plain = double(t.nsecsElapsed());
    // the browser's first screen: the table list, then the first table's properties
    SchemaQueryOptions o;
    t.restart();
    for (int r = 0; r < rounds; ++r) {
      const QString list = SchemaQueries::text(SchemaQueryId::TableList, o);
      fetchAll(*c, list, only(owner(), SchemaQueries::binds(SchemaQueryId::TableList, o)));
      const QString props = SchemaQueries::text(SchemaQueryId::TableProperties, o);
      fetchAll(*c, props, only(owner(QStringLiteral("T00001")), SchemaQueries::binds(SchemaQueryId::TableProperties, o)));
    }
    const double browser = double(t.nsecsElapsed());
    std::printf("BENCH schema_list_%d %.2f x\n", tables, browser / plain);

    // record counts one by one (as the table manager does) against one statement
    t.restart();
    for (int i = 1; i <= tables; ++i)
      fetchAll(*c, QStringLiteral("SELECT COUNT(ROWID) FROM SCOTT.\"T%1\"").arg(i, 5, 10, QLatin1Char('0')));
    const double oneByOne = double(t.nsecsElapsed());
    QStringList parts;
    for (int i = 1; i <= tables; ++i) parts << QStringLiteral("SELECT COUNT(*) FROM SCOTT.\"T%1\"").arg(i, 5, 10, QLatin1Char('0'));
    t.restart();
    // one statement per 500 tables: a compound query has a term limit
    for (int k = 0; k < parts.size(); k += 500) fetchAll(*c, parts.mid(k, 500).join(QStringLiteral(" UNION ALL ")));
    const double script = double(t.nsecsElapsed());
    std::printf("BENCH count_%d %.2f x\n", tables, oneByOne / script);
  } catch (const DbException &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
