// Cost of reading a large result through the access layer (session worker,
// embedded driver, packed rows) against SQLite reading the same rows
// directly. Both read every cell; each side runs several times and the best
// time counts.
//
//   BENCH access_100k_ms <t> ms        fetch everything in one go (fetch-all)
//   BENCH access_100k_batched_ms <t> ms  in 500-row batches, as a result grid scrolls
//   BENCH driver_100k_ms <t> ms        the embedded driver called directly (Values, no session)
//   BENCH sqlite_100k_ms <t> ms        sqlite3_step over the same table
//   BENCH access_100k_ratio <r> x      access / sqlite
//   BENCH access_100k_batched_ratio <r> x
//   BENCH access_over_driver_ratio <r> x   what the access layer adds to its driver
//
// --quick uses 20,000 rows and fewer repetitions.

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <cstdio>

using namespace quarn;

namespace {

const char *kSelect = "SELECT ID, NAME, AMOUNT, CREATED, NOTE FROM BENCH_ROWS ORDER BY ID";

qint64 sink = 0;   // keeps the reads from being optimised away

void fillTable(Session &s, int rows) {
  Query q(&s);
  q.setSQL(QStringLiteral("CREATE TABLE BENCH_ROWS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), "
                          "AMOUNT NUMBER(12,2), CREATED DATE, NOTE VARCHAR2(100))"));
  q.execute();
  q.setSQL(QStringLiteral("INSERT INTO BENCH_ROWS SELECT LEVEL, 'name ' || LEVEL, LEVEL * 1.25, "
                          "DATE '2024-01-01' + MOD(LEVEL, 365), DECODE(MOD(LEVEL, 3), 0, NULL, 'note for row ' || LEVEL) "
                          "FROM DUAL CONNECT BY LEVEL <= :N"));
  q.setParam(QStringLiteral("N"), Value::integer(rows));
  try {
    q.execute();
  } catch (const DbException &) {
    // An engine without row generators still takes plain inserts.
    q.setSQL(QStringLiteral("INSERT INTO BENCH_ROWS VALUES (:ID, :NAME, :AMOUNT, :CREATED, :NOTE)"));
    for (int i = 1; i <= rows; ++i) {
      q.setParam(QStringLiteral("ID"), Value::integer(i));
      q.setParam(QStringLiteral("NAME"), Value::text(QStringLiteral("name %1").arg(i)));
      q.setParam(QStringLiteral("AMOUNT"), Value::number(QString::number(i * 1.25, 'f', 2)));
      q.setParam(QStringLiteral("CREATED"), Value::dateTime(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0))));
      q.setParam(QStringLiteral("NOTE"), i % 3 ? Value::text(QStringLiteral("note for row %1").arg(i)) : Value());
      q.execute();
    }
  }
  s.commit();
}

void readAll(const RowStore &rs) {
  for (int r = 0; r < rs.rowCount(); ++r)
    for (int c = 0; c < rs.columnCount(); ++c) {
      const CellRef cell = rs.cell(r, c);
      sink += cell.size + cell.i + qint64(cell.d);
    }
}

double timeAccess(Session &s, int rows, bool batched) {
  QElapsedTimer t;
  t.start();
  Query q(&s);
  q.setSQL(QString::fromLatin1(kSelect));
  if (batched) {
    q.setFetchRows(500);
    q.open();
    while (q.canFetchMore()) q.fetchMore(500);
  } else {
    q.setFetchAll(true);
    q.open();
  }
  readAll(q.rowStore());
  const double ms = t.nsecsElapsed() / 1e6;
  if (q.rowCount() != rows) {
    fprintf(stderr, "bench-access: expected %d rows, got %d\n", rows, q.rowCount());
    exit(1);
  }
  return ms;
}

// The driver alone, on this thread: what any caller pays before the access
// layer adds its worker thread and packed rows.
double timeDriver(DriverConnection &c, int rows) {
  QElapsedTimer t;
  t.start();
  QList<Param> none;
  ExecResult r = c.execute(QString::fromLatin1(kSelect), none);
  std::vector<Row> batch;
  int n = 0;
  bool more = true;
  while (more) {
    batch.clear();
    more = r.cursor->fetch(2000, batch);
    n += int(batch.size());
    for (const Row &row : batch)
      for (const Value &v : row) sink += int(v.kind());
  }
  r.cursor.reset();
  const double ms = t.nsecsElapsed() / 1e6;
  if (n != rows) {
    fprintf(stderr, "bench-access: the driver read %d rows, expected %d\n", n, rows);
    exit(1);
  }
  return ms;
}

// The table in the embedded file, found by name; "" when the engine keeps it
// under a name we cannot see.
QString sqliteTableName(sqlite3 *db) {
  sqlite3_stmt *st = nullptr;
  QString name;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND upper(name) LIKE '%BENCH_ROWS%'", -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return name;
}

// A plain SQLite copy of the same rows, for an engine whose file layout is
// not a table we can name.
void buildPlainCopy(sqlite3 *db, Session &s) {
  sqlite3_exec(db, "CREATE TABLE BENCH_ROWS (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT NUMERIC, CREATED TEXT, NOTE TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt *ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO BENCH_ROWS VALUES (?,?,?,?,?)", -1, &ins, nullptr);
  Query q(&s);
  q.setSQL(QString::fromLatin1(kSelect));
  q.setFetchAll(true);
  q.open();
  const RowStore &rs = q.rowStore();
  for (int r = 0; r < rs.rowCount(); ++r) {
    sqlite3_bind_int64(ins, 1, rs.intAt(r, 0));
    const QByteArray name = rs.textAt(r, 1).toUtf8();
    sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, rs.doubleAt(r, 2));
    const QByteArray created = rs.textAt(r, 3).toUtf8();
    sqlite3_bind_text(ins, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
    if (rs.isNull(r, 4)) {
      sqlite3_bind_null(ins, 5);
    } else {
      const QByteArray note = rs.textAt(r, 4).toUtf8();
      sqlite3_bind_text(ins, 5, note.constData(), int(note.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

double timeSqlite(sqlite3 *db, const QString &table, int rows) {
  const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table).toUtf8();
  QElapsedTimer t;
  t.start();
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
    fprintf(stderr, "bench-access: %s\n", sqlite3_errmsg(db));
    exit(1);
  }
  int n = 0;
  const int cols = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++n;
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
      case SQLITE_FLOAT: sink += qint64(sqlite3_column_double(st, c)); break;
      case SQLITE_NULL: break;
      default:
        sink += qint64(reinterpret_cast<quintptr>(sqlite3_column_text(st, c)) & 1);
        sink += sqlite3_column_bytes(st, c);
      }
    }
  }
  sqlite3_finalize(st);
  const double ms = t.nsecsElapsed() / 1e6;
  if (n != rows) {
    fprintf(stderr, "bench-access: sqlite read %d rows, expected %d\n", n, rows);
    exit(1);
  }
  return ms;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int rows = quick ? 20000 : 100000;
  const int reps = quick ? 3 : 7;

  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  QTemporaryDir dir(base + QStringLiteral("/bench-access-XXXXXX"));
  if (!dir.isValid()) {
    fprintf(stderr, "bench-access: no temporary folder\n");
    return 1;
  }
  const QString dbPath = dir.filePath(QStringLiteral("bench.qdb"));

  registerBuiltinDrivers();
  Session s;
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dbPath);
  try {
    s.open();
    fillTable(s, rows);
  } catch (const DbException &e) {
    fprintf(stderr, "bench-access: %s\n", qPrintable(e.message()));
    return 1;
  }

  sqlite3 *db = nullptr;
  QString table;
  if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    table = sqliteTableName(db);
  if (table.isEmpty()) {
    sqlite3_close(db);
    const QByteArray plain = dir.filePath(QStringLiteral("plain.sqlite")).toUtf8();
    sqlite3_open(plain.constData(), &db);
    buildPlainCopy(db, s);
    table = QStringLiteral("BENCH_ROWS");
    fprintf(stderr, "bench-access: the embedded table is not visible by name; SQLite reads a copy of its rows\n");
  }

  double access = 1e300, batched = 1e300, direct = 1e300, driver = 1e300;
  try {
    ConnectParams cp;
    cp.user = QStringLiteral("SCOTT");
    cp.password = QStringLiteral("tiger");
    cp.server = QStringLiteral("embedded:") + dbPath;
    std::unique_ptr<DriverConnection> raw = DriverRegistry::connect(cp);
    timeAccess(s, rows, false);   // warm the caches
    timeSqlite(db, table, rows);
    for (int i = 0; i < reps; ++i) {
      access = qMin(access, timeAccess(s, rows, false));
      batched = qMin(batched, timeAccess(s, rows, true));
      driver = qMin(driver, timeDriver(*raw, rows));
      direct = qMin(direct, timeSqlite(db, table, rows));
    }
    raw->close();
  } catch (const DbException &e) {
    fprintf(stderr, "bench-access: %s\n", qPrintable(e.message()));
    return 1;
  }
  sqlite3_close(db);
  s.close();

  printf("BENCH access_100k_ms %.2f ms\n", access);
  printf("BENCH access_100k_batched_ms %.2f ms\n", batched);
  printf("BENCH driver_100k_ms %.2f ms\n", driver);
  printf("BENCH sqlite_100k_ms %.2f ms\n", direct);
  printf("BENCH access_100k_ratio %.3f x\n", access / direct);
  printf("BENCH access_100k_batched_ratio %.3f x\n", batched / direct);
  printf("BENCH access_over_driver_ratio %.3f x\n", access / driver);
  fprintf(stderr, "(%d rows, best of %d; checksum %lld)\n", rows, reps, static_cast<long long>(sink & 0xffff));
  return 0;
}
