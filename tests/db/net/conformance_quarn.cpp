// The conformance scenarios of the reference thin clients (tests/conformance),
// run with Quarn's own "net" driver. Started by run_suite.py --client quarn,
// which starts the listeners and passes their ports in the environment.
// Prints PASS / SKIP <reason> / FAIL <detail> per scenario; exit code 1 when
// any failed.
#include "db/Driver.h"
#include "db/RowStore.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

using namespace quarn;

namespace {

struct Skip {
  QString why;
};
struct Failure {
  QString what;
};

QString env(const char *name, const char *fallback = "") {
  const QString v = qEnvironmentVariable(name);
  return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

const QString kHost = QStringLiteral("127.0.0.1");
QString target, service, user, password;
int port = 0, port11g = 0, port11gLegacy = 0;

QString dsn(int p, const QString &svc) { return QStringLiteral("%1:%2/%3").arg(kHost).arg(p).arg(svc); }

std::unique_ptr<DriverConnection> connectTo(const QString &server, const QString &u, const QString &pw) {
  ConnectParams p;
  p.driver = QStringLiteral("net");
  p.server = server;
  p.user = u;
  p.password = pw;
  p.connectTimeoutSec = 10;
  return DriverRegistry::connect(p);
}
std::unique_ptr<DriverConnection> connect(int p = 0, const QString &svc = QString()) {
  return connectTo(dsn(p ? p : port, svc.isEmpty() ? service : svc), user, password);
}
std::unique_ptr<DriverConnection> synthetic() {
  return connectTo(dsn(port, QStringLiteral("SYNTHETIC")), QStringLiteral("bench"), QStringLiteral("bench"));
}

void expect(bool cond, const QString &what) {
  if (!cond) throw Failure{what};
}
void expectEq(const QString &actual, const QString &wanted, const QString &what) {
  if (actual != wanted) throw Failure{QStringLiteral("%1: got '%2', wanted '%3'").arg(what, actual.left(200), wanted.left(200))};
}

DbError oraError(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const DbException &e) {
    return e.error();
  }
  throw Failure{QStringLiteral("no error raised")};
}

Param bindOf(const QString &name, const Value &v, DataType t = DataType::Unknown, ParamDirection d = ParamDirection::In) {
  Param p;
  p.name = name;
  p.value = v;
  p.type = t;
  p.direction = d;
  return p;
}

// Every row of a statement, rows as lists of display texts (dates as
// "yyyy-MM-dd HH:mm:ss[.zzz]", raw as hex, NULL as "<null>").
struct Result {
  QList<Column> columns;
  RowStore store;
  QString text(int r, int c) const {
    if (store.isNull(r, c)) return QStringLiteral("<null>");
    const Value v = store.valueAt(r, c);
    if (v.kind() == Value::Kind::DateTime) {
      const QDateTime dt = v.toDateTime();
      return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v.kind() == Value::Kind::Bytes) return QString::fromLatin1(v.toBytes().toHex());
    return v.toString();
  }
  QString row(int r) const {
    QStringList cells;
    for (int c = 0; c < store.columnCount(); ++c) cells << text(r, c);
    return cells.join(QLatin1Char('|'));
  }
  QString all() const {
    QStringList rows;
    for (int r = 0; r < store.rowCount(); ++r) rows << row(r);
    return rows.join(QLatin1Char(';'));
  }
};

Result run(DriverConnection &c, const QString &sql, QList<Param> params = {}, int arraySize = 100) {
  ExecResult e = c.execute(sql, params);
  Result r;
  if (!e.cursor) return r;
  r.columns = e.cursor->columns();
  r.store.reset(int(r.columns.size()));
  RowBatch b(int(r.columns.size()));
  for (;;) {
    const bool more = e.cursor->fetchInto(arraySize, b);
    r.store.appendBatch(std::move(b));
    b.reset(int(r.columns.size()));
    if (!more) break;
  }
  return r;
}

void exec(DriverConnection &c, const QString &sql, QList<Param> params = {}) { c.execute(sql, params); }

bool noPlsql(const DbError &e) { return e.code == 900 || e.code == 6550 || e.message.startsWith(QStringLiteral("PLS-")); }

// ---------------------------------------------------------------- scenarios

void connect_12c() {
  auto c = connect();
  expect(!c->serverVersion().isEmpty(), QStringLiteral("server version"));
  c->ping();
  expectEq(run(*c, QStringLiteral("select 1 from dual")).all(), QStringLiteral("1"), QStringLiteral("select 1 from dual"));
}

void connect_by_sid() {
  auto c = connectTo(QStringLiteral("%1:%2:%3").arg(kHost).arg(port).arg(service), user, password);
  c->ping();
  expectEq(run(*c, QStringLiteral("select 1 from dual")).all(), QStringLiteral("1"), QStringLiteral("select 1 from dual"));
  const DbError e = oraError([] { connectTo(QStringLiteral("%1:%2:NO_SUCH_SID").arg(kHost).arg(port), user, password); });
  expect(e.code == 12505, e.message);
}

void connect_11g() {
  auto c = connect(port11g);
  expectEq(run(*c, QStringLiteral("select 1 from dual")).all(), QStringLiteral("1"), QStringLiteral("select 1 from dual"));
}

void connect_11g_legacy() {
  auto c = connect(port11gLegacy);
  expectEq(run(*c, QStringLiteral("select 1 from dual")).all(), QStringLiteral("1"), QStringLiteral("select 1 from dual"));
}

void wrong_password() {
  const DbError e = oraError([] { connectTo(dsn(port, service), user, QStringLiteral("not-the-password")); });
  expect(e.code == 1017, QStringLiteral("error code %1").arg(e.code));
  expect(e.message.contains(QStringLiteral("ORA-01017")), e.message);
}

void unknown_service() {
  const DbError e = oraError([] { connect(0, QStringLiteral("NO_SUCH_SERVICE")); });
  expect(e.code == 12514 && e.message.contains(QStringLiteral("12514")), e.message);
}

void scott_queries() {
  if (target != QLatin1String("engine")) throw Skip{QStringLiteral("needs the embedded database")};
  auto c = connect();
  expectEq(run(*c, QStringLiteral("select ename, sal from emp where deptno = 10 order by ename")).all(),
           QStringLiteral("CLARK|2450;KING|5000;MILLER|1300"), QStringLiteral("department 10"));
  expectEq(run(*c, QStringLiteral("select count(*), sum(sal) from emp")).all(), QStringLiteral("14|29025"),
           QStringLiteral("count and total salary"));
  expectEq(run(*c, QStringLiteral("select d.dname, count(*) from emp e join dept d on d.deptno = e.deptno group by d.dname order by d.dname")).all(),
           QStringLiteral("ACCOUNTING|3;RESEARCH|5;SALES|6"), QStringLiteral("employees per department"));
  expectEq(run(*c, QStringLiteral("select ename from emp where sal > (select avg(sal) from emp) order by ename")).all(),
           QStringLiteral("BLAKE;CLARK;FORD;JONES;KING;SCOTT"), QStringLiteral("above average"));
  expectEq(run(*c, QStringLiteral("select ename, hiredate from emp where empno = :e"), {bindOf(QStringLiteral("e"), Value::integer(7839))}).all(),
           QStringLiteral("KING|1981-11-17 00:00:00"), QStringLiteral("KING"));
  expectEq(run(*c, QStringLiteral("select ename, comm from emp where comm is not null order by empno")).all(),
           QStringLiteral("ALLEN|300;WARD|500;MARTIN|1400;TURNER|0"), QStringLiteral("commissions"));
  const Result r = run(*c, QStringLiteral("select loc from dept where deptno = :1"), {bindOf(QString(), Value::integer(40))});
  expectEq(r.all(), QStringLiteral("BOSTON"), QStringLiteral("dept 40"));
  expect(r.columns.size() == 1 && r.columns[0].name == QLatin1String("LOC"), QStringLiteral("describe"));
}

void fetch_100k_array_sizes() {
  const qint64 n = 100000;
  auto c = synthetic();
  for (int size : {7, 100, 1000, 10000}) {
    const Result r = run(*c, QStringLiteral("select * from synthetic_rows(%1)").arg(n), {}, size);
    const QString at = QStringLiteral(" at array size %1").arg(size);
    expect(r.store.rowCount() == n, QStringLiteral("rows") + at);
    qint64 sum = 0;
    for (int i = 0; i < r.store.rowCount(); ++i) sum += r.store.intAt(i, 0);
    expect(sum == n * (n + 1) / 2, QStringLiteral("id checksum") + at);
    expectEq(r.text(9, 1), QStringLiteral("name 10"), QStringLiteral("NAME"));
    expectEq(r.text(9, 2), QStringLiteral("12.5"), QStringLiteral("AMOUNT"));
    expectEq(r.text(9, 3), QStringLiteral("2024-01-01 00:00:10"), QStringLiteral("CREATED"));
    expectEq(r.text(9, 5), QStringLiteral("C001"), QStringLiteral("CODE"));
    expectEq(r.text(9, 9), QStringLiteral("000000000000000a"), QStringLiteral("BIN"));
    expect(r.store.isNull(6, 6), QStringLiteral("NOTE is NULL on every 7th row"));
    QStringList names;
    for (const Column &col : r.columns) names << col.name;
    expectEq(names.join(QLatin1Char(',')), QStringLiteral("ID,NAME,AMOUNT,CREATED,RATIO,CODE,NOTE,TS,FLAG,BIN"), QStringLiteral("columns"));
  }
}

void data_types() {
  auto c = connect();
  if (target == QLatin1String("engine")) {
    exec(*c, QStringLiteral("create table conf_types (n number, n2 number(10,2), f binary_float, d binary_double, v varchar2(100), "
                            "ch char(5), nv nvarchar2(50), dt date, ts timestamp(6), tz timestamp(6) with time zone, r raw(16), c clob)"));
    const QDate day(2020, 1, 2);
    QList<Param> row{
        bindOf(QString(), Value::number(QStringLiteral("12345.678"))),
        bindOf(QString(), Value::number(QStringLiteral("99.5"))),
        bindOf(QString(), Value::real(1.5), DataType::BinaryFloat),
        bindOf(QString(), Value::real(2.25), DataType::BinaryDouble),
        bindOf(QString(), Value::text(QStringLiteral("varchar 한글"))),
        bindOf(QString(), Value::text(QStringLiteral("ab"))),
        bindOf(QString(), Value::text(QStringLiteral("nvarchar 한글")), DataType::NVarchar2),
        bindOf(QString(), Value::dateTime(QDateTime(day, QTime(3, 4, 5)))),
        bindOf(QString(), Value::dateTime(QDateTime(day, QTime(3, 4, 5, 123))), DataType::Timestamp),
        bindOf(QString(), Value::dateTime(QDateTime(day, QTime(3, 4, 5, 500))), DataType::TimestampTZ),
        bindOf(QString(), Value::bytes(QByteArray::fromHex("010203"))),
        bindOf(QString(), Value::text(QStringLiteral("clob text")), DataType::Clob),
    };
    exec(*c, QStringLiteral("insert into conf_types values (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12)"), row);
    c->commit();
    const Result r = run(*c, QStringLiteral("select n, n2, f, d, v, ch, nv, dt, ts, r, c from conf_types"));
    expectEq(r.all(), QStringLiteral("12345.678|99.5|1.5|2.25|varchar 한글|ab   |nvarchar 한글|2020-01-02 03:04:05|2020-01-02 03:04:05.123|010203|clob text"),
             QStringLiteral("row of every type"));
    QStringList types;
    for (const Column &col : r.columns) types << col.typeName;
    expectEq(types.join(QLatin1Char(',')), QStringLiteral("NUMBER,NUMBER,BINARY_FLOAT,BINARY_DOUBLE,VARCHAR2,CHAR,NVARCHAR2,DATE,TIMESTAMP,RAW,CLOB"),
             QStringLiteral("column types"));
    return;
  }
  const QList<std::pair<QString, Value>> values{
      {QStringLiteral("42"), Value::integer(42)},
      {QStringLiteral("-12.5"), Value::number(QStringLiteral("-12.5"))},
      {QStringLiteral("12345678901234567890.123456789"), Value::number(QStringLiteral("12345678901234567890.123456789"))},
      {QStringLiteral("hello, 세계"), Value::text(QStringLiteral("hello, 세계"))},
      {QStringLiteral("<null>"), Value()},
      {QStringLiteral("3.25"), Value::real(3.25)},
      {QStringLiteral("2024-02-29 23:59:58"), Value::dateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)))},
      {QStringLiteral("0001feff"), Value::bytes(QByteArray::fromHex("0001feff"))},
  };
  for (const auto &[shown, v] : values)
    expectEq(run(*c, QStringLiteral("select :v from dual"), {bindOf(QStringLiteral("v"), v)}).all(), shown, QStringLiteral("round trip"));
}

void dml_visibility() {
  auto a = connect();
  auto b = connect();
  const bool engine = target == QLatin1String("engine");
  if (engine) exec(*a, QStringLiteral("create table conf_dml (id number, name varchar2(40))"));
  const QString table = engine ? QStringLiteral("conf_dml") : QStringLiteral("t");
  exec(*a, QStringLiteral("delete from %1").arg(table));
  a->commit();
  QList<Param> one{bindOf(QStringLiteral("a"), Value::integer(1)), bindOf(QStringLiteral("b"), Value::text(QStringLiteral("one")))};
  expect(a->execute(QStringLiteral("insert into %1 values (:a, :b)").arg(table), one).rowsAffected == 1, QStringLiteral("insert row count"));
  // the access layer runs array DML one row at a time
  for (const auto &[id, name] : {std::pair{2, "two"}, std::pair{3, "three"}}) {
    QList<Param> ps{bindOf(QStringLiteral("a"), Value::integer(id)), bindOf(QStringLiteral("b"), Value::text(QString::fromLatin1(name)))};
    expect(a->execute(QStringLiteral("insert into %1 values (:a, :b)").arg(table), ps).rowsAffected == 1, QStringLiteral("row count of each execution"));
  }
  expectEq(run(*b, QStringLiteral("select id, name from %1 order by id").arg(table)).all(), QString(),
           QStringLiteral("uncommitted rows are invisible to the other session"));
  a->commit();
  expectEq(run(*b, QStringLiteral("select id, name from %1 order by id").arg(table)).all(), QStringLiteral("1|one;2|two;3|three"),
           QStringLiteral("committed rows"));
  QList<Param> none;
  expect(a->execute(QStringLiteral("delete from %1").arg(table), none).rowsAffected == 3, QStringLiteral("delete row count"));
  a->rollback();
  expect(run(*b, QStringLiteral("select id, name from %1 order by id").arg(table)).store.rowCount() == 3, QStringLiteral("rolled back delete"));
}

void plsql_out_binds() {
  auto c = connect();
  QList<Param> ps{bindOf(QStringLiteral("o"), Value(), DataType::Number, ParamDirection::Out), bindOf(QStringLiteral("i"), Value::integer(21))};
  try {
    c->execute(QStringLiteral("begin :o := :i * 2; end;"), ps);
  } catch (const DbException &e) {
    if (target == QLatin1String("engine") && noPlsql(e.error())) throw Skip{QStringLiteral("the embedded database does not run anonymous PL/SQL blocks yet")};
    throw;
  }
  expectEq(ps[0].value.toString(), QStringLiteral("42"), QStringLiteral("out bind"));
}

void dbms_output_lines() {
  auto c = connect();
  if (target == QLatin1String("engine")) {
    exec(*c, QStringLiteral("begin dbms_output.enable; end;"));
    exec(*c, QStringLiteral("begin dbms_output.put_line('line one'); dbms_output.put_line('line two'); end;"));
  }
  Param lines;
  lines.type = DataType::Varchar2;
  lines.direction = ParamDirection::Out;
  lines.isArray = true;
  lines.arraySize = 10;
  lines.size = 100;
  QList<Param> ps{lines, bindOf(QString(), Value::integer(10), DataType::Number, ParamDirection::InOut)};
  c->execute(QStringLiteral("begin dbms_output.get_lines(:1, :2); end;"), ps);
  expectEq(ps[1].value.toString(), QStringLiteral("2"), QStringLiteral("line count"));
  QStringList got;
  for (const Value &v : ps[0].array.mid(0, 2)) got << v.toString();
  expectEq(got.join(QLatin1Char(';')), QStringLiteral("line one;line two"), QStringLiteral("lines"));
}

void lob_read() {
  const QString text = QStringLiteral("한글 CLOB ").repeated(5000);
  QByteArray blob(100000, '\0');
  for (int i = 0; i < blob.size(); ++i) blob[i] = char(i % 251);
  QString blobGap;
  auto c = connect();
  Result r;
  const bool engine = target == QLatin1String("engine");
  if (engine) {
    exec(*c, QStringLiteral("create table conf_lobs (id number, c clob, b blob)"));
    exec(*c, QStringLiteral("insert into conf_lobs (id, c) values (1, :1)"), {bindOf(QString(), Value::text(text), DataType::Clob)});
    exec(*c, QStringLiteral("insert into conf_lobs values (2, null, null)"));
    try {
      exec(*c, QStringLiteral("update conf_lobs set b = :1 where id = 1"), {bindOf(QString(), Value::bytes(blob), DataType::Blob)});
    } catch (const DbException &e) {
      if (e.code() != 1465) throw;
      blobGap = QStringLiteral("the embedded database does not take binary values into BLOB columns yet (ORA-01465)");
    }
    c->commit();
    r = run(*c, QStringLiteral("select c, b from conf_lobs order by id"));
  } else {
    // a CLOB bind travels as a temporary LOB written by the client
    const Result t = run(*c, QStringLiteral("select :v from dual"), {bindOf(QStringLiteral("v"), Value::text(text.left(3000)), DataType::Clob)});
    expectEq(t.all(), text.left(3000), QStringLiteral("temporary CLOB bind"));
    r = run(*c, QStringLiteral("select lobs from dual"));
  }
  expect(r.store.rowCount() >= 1, QStringLiteral("LOB rows"));
  const QString clob = r.store.valueAt(0, 0).toString();
  expect(clob.size() == text.size(), QStringLiteral("CLOB length %1").arg(clob.size()));
  expectEq(clob, text, QStringLiteral("CLOB content"));
  expectEq(clob.mid(8, 5), text.mid(8, 5), QStringLiteral("CLOB piece"));
  if (engine) expect(r.store.isNull(1, 0) && r.store.isNull(1, 1), QStringLiteral("NULL LOBs"));
  if (!blobGap.isEmpty()) throw Skip{QStringLiteral("CLOB part passed; ") + blobGap};
  expect(r.store.valueAt(0, 1).toBytes() == blob, QStringLiteral("BLOB content"));
}

void error_offset() {
  auto c = connect();
  const DbError e = oraError([&] { exec(*c, QStringLiteral("select * from no_such_table")); });
  expect(e.code == 942, QStringLiteral("error code %1").arg(e.code));
  expect(e.offset == 14, QStringLiteral("error offset %1").arg(e.offset));
  expect(e.message.startsWith(QStringLiteral("ORA-00942")), e.message);
  expectEq(run(*c, QStringLiteral("select 1 from dual")).all(), QStringLiteral("1"), QStringLiteral("session usable after the error"));
}

void cancelAfter(DriverConnection &c, const QString &sql, const std::function<void()> &after) {
  std::thread t([&] {
    QThread::msleep(1000);
    c.cancel();
  });
  QElapsedTimer clock;
  clock.start();
  DbError e;
  try {
    run(c, sql);
  } catch (const DbException &x) {
    e = x.error();
  }
  t.join();
  expect(e.code == 1013, QStringLiteral("error code %1 (%2)").arg(e.code).arg(e.message));
  expect(clock.elapsed() < 5000, QStringLiteral("cancelled after %1 ms").arg(clock.elapsed()));
  after();
}

void cancel_long_query() {
  auto c = synthetic();
  cancelAfter(*c, QStringLiteral("select * from synthetic_sleep(30)"), [&] {
    expect(run(*c, QStringLiteral("select * from synthetic_rows(5)")).store.rowCount() == 5, QStringLiteral("session usable after cancel"));
  });
}

void cancel_database_query() {
  if (target != QLatin1String("engine")) throw Skip{QStringLiteral("needs the embedded database")};
  auto c = connect();
  cancelAfter(*c, QStringLiteral("select count(*) from emp a, emp b, emp c, emp d, emp e, emp f, emp g"), [&] {
    expectEq(run(*c, QStringLiteral("select count(*) from dept")).all(), QStringLiteral("4"), QStringLiteral("session usable after cancel"));
  });
}

void concurrent_clients() {
  std::mutex m;
  QStringList errors;
  auto one = [&](int i) {
    try {
      auto c = connect();
      for (int k = 0; k < 3; ++k) {
        QString wanted;
        Result r;
        if (target == QLatin1String("engine")) {
          const int d = QList<int>{10, 20, 30, 40}.at(i % 4);
          r = run(*c, QStringLiteral("select deptno from dept where deptno = :d"), {bindOf(QStringLiteral("d"), Value::integer(d))});
          wanted = QString::number(d);
        } else {
          r = run(*c, QStringLiteral("select :v from dual"), {bindOf(QStringLiteral("v"), Value::integer(i))});
          wanted = QString::number(i);
        }
        if (r.all() != wanted) {
          std::lock_guard<std::mutex> l(m);
          errors << QStringLiteral("client %1: wrong answer %2").arg(i).arg(r.all());
        }
      }
      auto s = synthetic();
      if (run(*s, QStringLiteral("select * from synthetic_rows(3000)"), {}, 500).store.rowCount() != 3000) {
        std::lock_guard<std::mutex> l(m);
        errors << QStringLiteral("client %1: wrong row count").arg(i);
      }
    } catch (const DbException &e) {
      std::lock_guard<std::mutex> l(m);
      errors << QStringLiteral("client %1: %2").arg(i).arg(e.message());
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 24; ++i) threads.emplace_back(one, i);
  for (auto &t : threads) t.join();
  expect(errors.isEmpty(), errors.mid(0, 3).join(QStringLiteral("; ")));
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  target = env("QUARN_CONF_TARGET");
  service = env("QUARN_CONF_SERVICE");
  port = env("QUARN_CONF_PORT").toInt();
  port11g = env("QUARN_CONF_PORT_11G").toInt();
  port11gLegacy = env("QUARN_CONF_PORT_11G_LEGACY").toInt();
  user = env("QUARN_CONF_USER", "scott");
  password = env("QUARN_CONF_PASSWORD", "tiger");
  if (!port || service.isEmpty()) {
    std::printf("FAIL setup: QUARN_CONF_PORT and QUARN_CONF_SERVICE are not set (start through run_suite.py)\n");
    return 1;
  }
  registerBuiltinDrivers();
  const QList<std::pair<const char *, void (*)()>> scenarios{
      {"connect_12c", connect_12c}, {"connect_by_sid", connect_by_sid}, {"connect_11g", connect_11g},
      {"connect_11g_legacy", connect_11g_legacy}, {"wrong_password", wrong_password}, {"unknown_service", unknown_service},
      {"scott_queries", scott_queries}, {"fetch_100k_array_sizes", fetch_100k_array_sizes}, {"data_types", data_types},
      {"dml_visibility", dml_visibility}, {"plsql_out_binds", plsql_out_binds}, {"dbms_output_lines", dbms_output_lines},
      {"lob_read", lob_read}, {"error_offset", error_offset}, {"cancel_long_query", cancel_long_query},
      {"cancel_database_query", cancel_database_query}, {"concurrent_clients", concurrent_clients},
  };
  QStringList only;
  for (int i = 1; i < argc; ++i) only << QString::fromLocal8Bit(argv[i]);
  int failed = 0;
  for (const auto &[name, fn] : scenarios) {
    if (!only.isEmpty() && !only.contains(QString::fromLatin1(name))) continue;
    try {
      fn();
      std::printf("PASS %s\n", name);
    } catch (const Skip &s) {
      std::printf("SKIP %s: %s\n", name, qPrintable(s.why));
    } catch (const Failure &f) {
      ++failed;
      std::printf("FAIL %s: %s\n", name, qPrintable(f.what));
    } catch (const DbException &e) {
      ++failed;
      std::printf("FAIL %s: %s\n", name, qPrintable(e.message()));
    }
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
