// The "net" driver against an in-process listener serving a temporary copy
// of the embedded sample database: logon and connect errors, failover,
// queries in batches, DML and transactions, binds of every type, PL/SQL out
// binds and arrays, LOBs, errors with offsets, cancel, a server that stops
// answering, and the reply variants real servers send.
#include "EmbeddedListener.h"

#include "db/Driver.h"
#include "db/RowStore.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/net/NetConnection.h"
#include "db/net/NetCursor.h"
#include "db/net/ResponseDecoder.h"
#include "db/net/SocketIo.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <poll.h>
#include <thread>

Q_DECLARE_METATYPE(quarn::Value)
Q_DECLARE_METATYPE(quarn::DataType)
Q_DECLARE_METATYPE(QList<quarn::Param>)

using namespace quarn;
using namespace quarn::net;
using quarn::testing::EmbeddedListener;

namespace {

// Forwards one loopback port to another until frozen; then swallows
// everything in both directions, like a server host that went away.
class FreezingProxy {
public:
  // The listen socket is bound to port 0 on loopback before the thread starts, so port() already
  // holds the chosen free port when the constructor returns. The thread is started in the body,
  // after every member including the atomics has been initialised, because run() reads them from
  // the start.
  explicit FreezingProxy(quint16 target) : target_(target) {
    listen_.listen(QStringLiteral("127.0.0.1"), 0);
    thread_ = std::thread([this] { run(); });
  }
  // Raising stop_ ends the accept loop within one 100 ms accept timeout, and each pump within one
  // 50 ms poll. run() joins every pump thread before it returns, so the join here also waits for
  // them.
  ~FreezingProxy() {
    stop_ = true;
    thread_.join();
  }
  quint16 port() const { return listen_.port(); }
  // While frozen, pumps keep reading from both sides but drop what they read. The peers see
  // silence rather than a closed socket, and neither side's writes back up.
  void freeze(bool on) { frozen_ = on; }
  // Non-zero: bytes from the server (past the first packet header of each
  // chunk) are garbled with this seed.
  void corrupt(int seed) { corrupt_ = seed; }

private:
  // Accept loop. Each accepted client gets its own upstream connection to target_ and its own pump
  // thread. If the upstream connect fails within 2000 ms, the client socket is given up together
  // with pair and the loop goes on.
  void run() {
    std::vector<std::unique_ptr<std::thread>> pipes;
    while (!stop_) {
      // The 100 ms accept timeout lets the loop look at stop_ again even when no client arrives.
      Socket in = listen_.accept(100);
      if (!in.isOpen()) continue;
      // The socket pair sits in a shared_ptr so that it belongs to the pump thread's lambda and
      // outlives this loop iteration.
      auto pair = std::make_shared<std::pair<Socket, Socket>>(std::move(in), Socket());
      try {
        pair->second = Socket::connectTo(QStringLiteral("127.0.0.1"), target_, 2000);
      } catch (const DbException &) {
        continue;
      }
      // Pump threads are kept here and joined only after stop_ is raised. Every proxied connection
      // stays alive until the proxy is destroyed.
      pipes.push_back(std::make_unique<std::thread>([this, pair] { pump(pair->first, pair->second); }));
    }
    for (auto &t : pipes) t->join();
  }
  // One thread copies both directions. a is the accepted client side and b the upstream server
  // side, so index 1 in the loop below means bytes from the server on their way to the client.
  void pump(Socket &a, Socket &b) {
    char buf[65536];
    while (!stop_) {
      pollfd fds[2] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
      // The poll waits at most 50 ms so stop_ is checked often. A timeout or a poll error just
      // starts the next round.
      if (::poll(fds, 2, 50) <= 0) continue;
      try {
        for (int i = 0; i < 2; ++i) {
          // POLLHUP and POLLERR also lead to a read. That read then returns zero or less and ends
          // the pump, instead of the loop spinning on a dead socket.
          if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          Socket &from = i == 0 ? a : b;
          Socket &to = i == 0 ? b : a;
          const qsizetype n = from.readSome(buf, sizeof buf);
          // End of stream on either side ends the whole pump, which stops the other direction too.
          if (n <= 0) return;
          QByteArray chunk(buf, n);
          // Only server-to-client chunks longer than 12 bytes are changed, and bytes 0 to 11 stay
          // as they are. From offset 12 on, the touched positions advance by 1 + x % 23 (1 to 23
          // bytes) from the seed-derived state. Each touched byte gets the high byte of the next
          // state, so the same seed garbles a given chunk the same way.
          if (i == 1 && corrupt_ && chunk.size() > 12) {
            quint32 x = quint32(corrupt_) * 2654435761u;
            for (qsizetype k = 12; k < chunk.size(); k += 1 + qsizetype(x % 23)) {
              x = x * 1664525u + 1013904223u;
              chunk[k] = char(x >> 24);
            }
          }
          // A frozen proxy still drains the sender, so the data is lost, not delayed.
          if (!frozen_) to.writeAll(chunk);
        }
      } catch (const DbException &) {
        return;
      }
    }
  }
  quint16 target_;
  ListenSocket listen_;
  std::thread thread_;
  // The three flags are atomics because the test thread sets them while the accept and pump
  // threads read them.
  std::atomic<bool> stop_{false};
  std::atomic<bool> frozen_{false};
  std::atomic<int> corrupt_{0};
};

// Drains the cursor by calling fetchInto until it reports no more rows, all into one RowBatch:
// fetchInto appends to the batch it is given, as queryDescribesAndFetchesInBatches shows when a
// single batch grows from 5 to 14 rows. Rows carried by the final call, the one that returns
// false, are kept as well. The batch is then moved into a RowStore only so that each row can be
// read back as a Row of Values.
std::vector<Row> fetchAll(DriverCursor &c, int batch = 100) {
  RowBatch b(int(c.columns().size()));
  while (c.fetchInto(batch, b)) {}
  RowStore store(int(c.columns().size()));
  store.appendBatch(std::move(b));
  std::vector<Row> rows;
  for (int i = 0; i < store.rowCount(); ++i) rows.push_back(store.row(i));
  return rows;
}

// Runs one statement and returns every row it produces, or an empty vector when the statement
// opens no cursor (DML, DDL, PL/SQL). params is taken by value, so out-bind values written by
// execute land in this copy and never reach the caller; tests that need out values call execute
// directly.
std::vector<Row> query(DriverConnection &c, const QString &sql, QList<Param> params = {}, int batch = 100) {
  ExecResult r = c.execute(sql, params);
  if (!r.cursor) return {};
  return fetchAll(*r.cursor, batch);
}

// Builds a bind. Type Unknown leaves the driver to work the type out from the value, and an empty
// name makes the bind positional, as bindsByNameAndPosition uses it.
Param param(const QString &name, const Value &v, DataType t = DataType::Unknown, ParamDirection d = ParamDirection::In) {
  Param p;
  p.name = name;
  p.value = v;
  p.type = t;
  p.direction = d;
  return p;
}

} // namespace

// Every test talks to one EmbeddedListener created in initTestCase, so committed changes stay
// visible to later tests. That is why tests roll back, delete what they insert, or drop the tables
// they create.
class TestNetDriver : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // listener_ is declared after dir_, so C++ destroys it first. The listener therefore lets go of
  // its database file before the temporary directory holding it is removed.
  std::unique_ptr<EmbeddedListener> listener_;

  // Shared connect helper. An empty server means the listener's own default server text.
  // callTimeoutSec 0 is passed through unchanged, and the third block of serverThatStopsAnswering
  // relies on it meaning no call timeout.
  std::unique_ptr<DriverConnection> connect(const QString &server = QString(), const QString &user = QStringLiteral("SCOTT"),
                                            const QString &password = QStringLiteral("tiger"), int callTimeoutSec = 0) {
    ConnectParams p;
    p.driver = QStringLiteral("net");
    p.server = server.isEmpty() ? listener_->server() : server;
    p.user = user;
    p.password = password;
    p.connectTimeoutSec = 5;
    p.callTimeoutSec = callTimeoutSec;
    return DriverRegistry::connect(p);
  }

private slots:
  void initTestCase();
  // Each *_data slot fills a table whose rows QFETCH reads in the slot of the same name; Qt Test
  // runs that slot once per row.
  void connectErrors_data();
  void connectErrors();
  void failoverGoesToTheNextAddress();
  void connectTimeout();
  void connectModes_data();
  void connectModes();
  void versionUserAndPing();
  void queryDescribesAndFetchesInBatches();
  void fetchSizesChange_data();
  void fetchSizesChange();
  void dmlAndTransactions();
  void autoCommit();
  void bindsOfEveryType_data();
  void bindsOfEveryType();
  void bindsByNameAndPosition();
  void statementCacheReexecutes();
  void plsqlOutBindsAndArrays();
  void lobsReadAndWrite();
  void longColumns();
  void errorsCarryCodeAndOffset();
  void cancelALongQuery();
  void serverThatStopsAnswering();
  void garbledRepliesGiveErrors();
  void replyVariants_data();
  void replyVariants();
  void sessionOverTheDriver();
  void realServerRows();
  void behavesLikeTheEmbeddedDriver_data();
  void behavesLikeTheEmbeddedDriver();
  void arrayDml_data();
  void arrayDml();
};

// Temporary files go under QUARN_TEST_TMP when it is set, else the system temp directory. mkpath
// creates that base first, and XXXXXX in the template makes QTemporaryDir use a unique name.
// Drivers are registered before the "net" check and before the listener is built on a database
// file inside the new directory.
void TestNetDriver::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/net-driver-XXXXXX"));
  QVERIFY(dir_->isValid());
  registerBuiltinDrivers();
  QVERIFY(DriverRegistry::has(QStringLiteral("net")));
  listener_ = std::make_unique<EmbeddedListener>(dir_->filePath(QStringLiteral("sample.qdb")));
}

void TestNetDriver::connectErrors_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("code");
  // a port nobody listens on: bound once, then released
  quint16 dead = 0;
  {
    ListenSocket s;
    s.listen(QStringLiteral("127.0.0.1"), 0);
    dead = s.port();
  }
  // An empty server text makes connect() use the listener's default server, so only the password
  // differs from a working logon.
  QTest::newRow("wrong password") << QString() << "lion" << 1017;
  // "host:port/NAME" names a service and "host:port:NAME" a SID. The two rows check that each form
  // reports its own error when the name is unknown.
  QTest::newRow("unknown service") << QStringLiteral("127.0.0.1:%1/NOSUCH").arg(listener_->port()) << "tiger" << 12514;
  QTest::newRow("unknown SID") << QStringLiteral("127.0.0.1:%1:NOSUCH").arg(listener_->port()) << "tiger" << 12505;
  QTest::newRow("nobody listening") << QStringLiteral("127.0.0.1:%1/SAMPLE").arg(dead) << "tiger" << 12541;
}

void TestNetDriver::connectErrors() {
  QFETCH(QString, server);
  QFETCH(QString, password);
  QFETCH(int, code);
  try {
    connect(server, QStringLiteral("SCOTT"), password);
    QFAIL("connected");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), code);
    // The message must contain the code padded to five digits. For example 1017 becomes "01017"
    // and 12514 stays "12514". Code 12162 is accepted without this check.
    QVERIFY2(e.message().contains(QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0'))) || code == 12162, qPrintable(e.message()));
  }
}

// Builds a ConnectTarget by hand and opens it on a NetConnection directly, bypassing the registry
// and the parsing of server text. The user is given in lower case.
void TestNetDriver::failoverGoesToTheNextAddress() {
  quint16 dead = 0;
  {
    ListenSocket s;
    s.listen(QStringLiteral("127.0.0.1"), 0);
    dead = s.port();
  }
  ConnectParams p;
  p.user = QStringLiteral("scott");
  p.password = QStringLiteral("tiger");
  p.connectTimeoutSec = 5;
  ConnectTarget t;
  t.serviceName = "SAMPLE";
  auto address = [](quint16 port) {
    NetAddress a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = port;
    return a;
  };
  // The dead port comes first, so connecting only works if the driver moves on to the next
  // address.
  t.addresses = {address(dead), address(listener_->port())};
  {
    NetConnection c(p);
    c.openTarget(t);
    QCOMPARE(query(c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
  }
  // the same through a connect descriptor in the server text
  const QString descriptor = QStringLiteral("(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=127.0.0.1)(PORT=%1))"
                                            "(ADDRESS=(PROTOCOL=TCP)(HOST=127.0.0.1)(PORT=%2)))(CONNECT_DATA=(SERVICE_NAME=SAMPLE)))")
                                 .arg(dead)
                                 .arg(listener_->port());
  QCOMPARE(query(*connect(descriptor), QStringLiteral("SELECT COUNT(*) FROM EMP")).at(0).at(0).toInt(), 14);
  // With failover off, only the first address (the dead one) is tried. The error is then the same
  // one connectErrors expects for "nobody listening".
  t.failover = false;
  NetConnection c(p);
  try {
    c.openTarget(t);
    QFAIL("connected without failover");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12541);
  }
  // a wrong password is no reason to try elsewhere
  t.failover = true;
  // The order is reversed so the live listener comes first. Had the driver gone on after the
  // refused logon, it would hit the dead port and report 12541 instead of 1017.
  t.addresses = {address(listener_->port()), address(dead)};
  p.password = QStringLiteral("lion");
  NetConnection w(p);
  try {
    w.openTarget(t);
    QFAIL("connected");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 1017);
  }
}

// The socket is listening but never accepts. The kernel still completes the TCP handshake, so the
// connect succeeds and the logon then waits for a reply that never comes. With a 1 s connect
// timeout, the error must arrive well inside 3 s.
void TestNetDriver::connectTimeout() {
  // accepted by the kernel, never answered
  ListenSocket silent;
  silent.listen(QStringLiteral("127.0.0.1"), 0);
  ConnectParams p;
  p.driver = QStringLiteral("net");
  p.server = QStringLiteral("127.0.0.1:%1/SAMPLE").arg(silent.port());
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.connectTimeoutSec = 1;
  QElapsedTimer t;
  t.start();
  try {
    DriverRegistry::connect(p);
    QFAIL("connected");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12170);
  }
  QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
}

void TestNetDriver::connectModes_data() {
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("password");
  QTest::addColumn<int>("mode");
  // The rows mix accounts and privileged modes, including SCOTT asking for SYSDBA. No outcome is
  // written down; each row only has to agree between the two drivers.
  QTest::newRow("normal") << "SCOTT" << "tiger" << int(ConnectMode::Normal);
  QTest::newRow("SYS as SYSDBA") << "SYS" << "change_on_install" << int(ConnectMode::SysDBA);
  QTest::newRow("SYSTEM as SYSOPER") << "SYSTEM" << "manager" << int(ConnectMode::SysOper);
  QTest::newRow("SYS as SYSASM") << "SYS" << "change_on_install" << int(ConnectMode::SysASM);
  QTest::newRow("SCOTT as SYSDBA") << "SCOTT" << "tiger" << int(ConnectMode::SysDBA);
}

void TestNetDriver::connectModes() {
  QFETCH(QString, user);
  QFETCH(QString, password);
  QFETCH(int, mode);
  // the listener's answer must be the embedded driver's answer
  auto outcome = [&](const QString &driver, const QString &server) {
    ConnectParams p;
    p.driver = driver;
    p.server = server;
    p.user = user;
    p.password = password;
    p.mode = ConnectMode(mode);
    try {
      auto c = DriverRegistry::connect(p);
      const std::vector<Row> rows = query(*c, QStringLiteral("SELECT USER FROM DUAL"));
      return QString(QStringLiteral("user ") + rows.at(0).at(0).toString());
    } catch (const DbException &e) {
      return QStringLiteral("error %1").arg(e.code());
    }
  };
  const QString direct = outcome(QStringLiteral("embedded"), QStringLiteral("embedded:") + listener_->database()->path());
  QCOMPARE(outcome(QStringLiteral("net"), listener_->server()), direct);
}

void TestNetDriver::versionUserAndPing() {
  auto c = connect(QString(), QStringLiteral("scott"));
  // The name is reported in upper case even though the logon used "scott".
  QCOMPARE(c->userName(), QStringLiteral("SCOTT"));
  QVERIFY2(c->serverVersion().contains(QStringLiteral("Oracle")), qPrintable(c->serverVersion()));
  c->ping();
  QVERIFY(!c->inTransaction());
  QVERIFY(!c->isBroken());
}

// Column metadata comes from the describe. The rows then come in batches of at most 5, all
// appended to one RowBatch: 14 employees arrive as 5, then the rest over one or more further
// calls.
void TestNetDriver::queryDescribesAndFetchesInBatches() {
  auto c = connect();
  QList<Param> none;
  ExecResult r = c->execute(QStringLiteral("SELECT EMPNO, ENAME, HIREDATE, SAL, COMM FROM EMP ORDER BY EMPNO"), none);
  QCOMPARE(r.kind, StatementKind::Query);
  QVERIFY(r.cursor);
  const QList<Column> &cols = r.cursor->columns();
  QCOMPARE(cols.size(), 5);
  QCOMPARE(cols[0].name, QStringLiteral("EMPNO"));
  QCOMPARE(cols[0].type, DataType::Number);
  QCOMPARE(cols[1].type, DataType::Varchar2);
  QCOMPARE(cols[1].size, 10);
  QCOMPARE(cols[2].type, DataType::Date);
  RowBatch b(5);
  QVERIFY(r.cursor->fetchInto(5, b));
  QCOMPARE(b.rowCount(), 5);
  // The first fetchInto already counts as one batch. The loop counts the later calls that still
  // report more rows.
  int batches = 1;
  while (r.cursor->fetchInto(5, b)) ++batches;
  QCOMPARE(b.rowCount(), 14);
  QVERIFY(batches >= 2);
  RowStore s(5);
  s.appendBatch(std::move(b));
  QCOMPARE(s.intAt(0, 0), 7369);
  QCOMPARE(s.textAt(0, 1), QStringLiteral("SMITH"));
  QCOMPARE(s.valueAt(0, 2).toDateTime().date(), QDate(1980, 12, 17));
  QVERIFY(s.isNull(0, 4));
  // Rows are ordered by EMPNO, so index 8 is the ninth employee, KING, whose SAL shows as "5000".
  QCOMPARE(s.textAt(8, 1), QStringLiteral("KING"));
  QCOMPARE(s.textAt(8, 3), QStringLiteral("5000"));
  // the same result through the Value path
  const std::vector<Row> rows = query(*c, QStringLiteral("SELECT ENAME, SAL FROM EMP WHERE EMPNO = 7499"));
  QCOMPARE(rows.size(), size_t(1));
  QCOMPARE(rows[0][1].toString(), QStringLiteral("1600"));
  // a million rows are not fetched up front
  QElapsedTimer t;
  t.start();
  // The query describes a million rows. Only the first 100 are asked for, and the cursor is closed
  // while the rest are still pending.
  ExecResult big = c->execute(QStringLiteral("SELECT LEVEL N, 'row ' || LEVEL T FROM DUAL CONNECT BY LEVEL <= 1000000"), none);
  RowBatch first(2);
  QVERIFY(big.cursor->fetchInto(100, first));
  QCOMPARE(first.rowCount(), 100);
  big.cursor->close();
  // The 5 s limit holds only if the execute and the first fetch do not wait for all million rows.
  QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
  // A simple count after closing the cursor mid-stream shows the connection is still in step with
  // the server.
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
}

// The listener reads the next rows ahead while the client decodes; a client
// that asks for another number of rows still gets exactly that many, in order.
void TestNetDriver::fetchSizesChange_data() {
  // The sizes are used in turn and then repeat, each entry being the row count asked of one
  // fetchInto call.
  QTest::addColumn<QList<int>>("sizes");
  QTest::newRow("same size") << QList<int>{500};
  QTest::newRow("large then small") << QList<int>{1000, 10, 3};
  QTest::newRow("small then large") << QList<int>{1, 7, 900};
  QTest::newRow("alternating") << QList<int>{300, 1, 2000, 50};
}

void TestNetDriver::fetchSizesChange() {
  QFETCH(QList<int>, sizes);
  auto c = connect();
  QList<Param> none;
  constexpr int total = 2500;
  ExecResult r = c->execute(QStringLiteral("SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= %1").arg(total), none);
  QVERIFY(r.cursor);
  int seen = 0;
  // Each call gets a fresh batch, so every call's row count and values can be checked on their
  // own. For {1000, 10, 3}: two full rounds bring seen to 2026, then the next request of 1000 must
  // return qMin(1000, 474) = 474 rows, ending at 2500.
  for (int k = 0, more = 1; more; ++k) {
    const int want = sizes[k % sizes.size()];
    RowBatch b(1);
    more = r.cursor->fetchInto(want, b);
    QCOMPARE(b.rowCount(), qMin(want, total - seen));
    RowStore s(1);
    s.appendBatch(std::move(b));
    // Values must carry on exactly where the last call stopped: row i of this call holds seen + i
    // + 1.
    for (int i = 0; i < s.rowCount(); ++i) QCOMPARE(s.intAt(i, 0), qint64(seen + i + 1));
    seen += s.rowCount();
    // fetchInto may not report the end while rows are still left. If it still says more after row
    // 2500, the next call must simply return zero rows.
    if (seen < total) QVERIFY(more);
  }
  QCOMPARE(seen, total);
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
}

// Two sessions show isolation. a's uncommitted insert is visible to a (5 rows) but not to b (4
// rows). After the commit, b reads the Korean name back unchanged. b's update of the 3 employees
// of department 10 opens a transaction, which is rolled back. b finally deletes department 61 and
// commits, so DEPT has 4 rows again for later tests.
void TestNetDriver::dmlAndTransactions() {
  auto a = connect();
  auto b = connect();
  QList<Param> ps{param(QStringLiteral("N"), Value::integer(61)), param(QStringLiteral("D"), Value::text(QStringLiteral("넷")))};
  ExecResult r = a->execute(QStringLiteral("INSERT INTO DEPT (DEPTNO, DNAME, LOC) VALUES (:N, :D, 'SEOUL')"), ps);
  QCOMPARE(r.kind, StatementKind::Dml);
  QCOMPARE(r.rowsAffected, 1);
  QVERIFY(a->inTransaction());
  QCOMPARE(query(*a, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 5);
  QCOMPARE(query(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
  a->rollback();
  QVERIFY(!a->inTransaction());
  QCOMPARE(query(*a, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
  r = a->execute(QStringLiteral("INSERT INTO DEPT (DEPTNO, DNAME, LOC) VALUES (:N, :D, 'SEOUL')"), ps);
  a->commit();
  QVERIFY(!a->inTransaction());
  const std::vector<Row> seen = query(*b, QStringLiteral("SELECT DNAME FROM DEPT WHERE DEPTNO = 61"));
  QCOMPARE(seen.size(), size_t(1));
  QCOMPARE(seen[0][0].toString(), QStringLiteral("넷"));
  QList<Param> none;
  r = b->execute(QStringLiteral("UPDATE EMP SET SAL = SAL + 1 WHERE DEPTNO = 10"), none);
  QCOMPARE(r.rowsAffected, 3);
  QVERIFY(b->inTransaction());
  b->rollback();
  r = b->execute(QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 61"), none);
  QCOMPARE(r.rowsAffected, 1);
  b->commit();
}

// With autocommit on, each statement commits by itself: b sees the insert at once without a
// commit, and the delete then puts DEPT back as it was.
void TestNetDriver::autoCommit() {
  auto a = connect();
  auto b = connect();
  a->setAutoCommit(true);
  QList<Param> none;
  a->execute(QStringLiteral("INSERT INTO DEPT (DEPTNO, DNAME) VALUES (62, 'AUTO')"), none);
  QVERIFY(!a->inTransaction());
  QCOMPARE(query(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 62")).at(0).at(0).toInt(), 1);
  a->execute(QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 62"), none);
  QCOMPARE(query(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 62")).at(0).at(0).toInt(), 0);
}

namespace {
// A value as the tests compare it: dates by their wall clock (zoned ones in
// UTC), raw data as hex, the rest as display text.
QString shown(const Value &v) {
  if (v.isNull()) return QStringLiteral("<null>");
  if (v.kind() == Value::Kind::DateTime) {
    const QDateTime dt = v.toDateTime();
    if (dt.timeSpec() == Qt::OffsetFromUTC) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz t"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  }
  if (v.kind() == Value::Kind::Bytes) return QString::fromLatin1(v.toBytes().toHex());
  return v.toString();
}
} // namespace

// columnType goes into CREATE TABLE, type is the declared bind type (Unknown rows test inference
// from the value), and expected is the text shown() must give back.
void TestNetDriver::bindsOfEveryType_data() {
  QTest::addColumn<QString>("columnType");
  QTest::addColumn<DataType>("type");
  QTest::addColumn<Value>("value");
  QTest::addColumn<QString>("expected");
  const QDateTime when(QDate(2024, 3, 1), QTime(13, 45, 10));
  QTest::newRow("integer") << "NUMBER" << DataType::Number << Value::integer(42) << "42";
  QTest::newRow("decimal") << "NUMBER" << DataType::Number << Value::number(QStringLiteral("-12.345")) << "-12.345";
  QTest::newRow("big decimal") << "NUMBER" << DataType::Number << Value::number(QStringLiteral("123456789012345678901234.5")) << "123456789012345678901234.5";
  QTest::newRow("small decimal") << "NUMBER" << DataType::Unknown << Value::number(QStringLiteral("0.00012")) << "0.00012";
  QTest::newRow("varchar2") << "VARCHAR2(100)" << DataType::Varchar2 << Value::text(QStringLiteral("한글 text")) << "한글 text";
  QTest::newRow("varchar2 from untyped") << "VARCHAR2(100)" << DataType::Unknown << Value::text(QStringLiteral("x")) << "x";
  QTest::newRow("long varchar2") << "VARCHAR2(4000)" << DataType::Varchar2 << Value::text(QString(3000, QLatin1Char('z'))) << QString(3000, QLatin1Char('z'));
  QTest::newRow("nvarchar2") << "NVARCHAR2(50)" << DataType::NVarchar2 << Value::text(QStringLiteral("유니코드 ñ")) << "유니코드 ñ";
  QTest::newRow("null") << "VARCHAR2(10)" << DataType::Varchar2 << Value() << "<null>";
  QTest::newRow("date") << "DATE" << DataType::Date << Value::dateTime(when) << "2024-03-01 13:45:10.000";
  QTest::newRow("timestamp") << "TIMESTAMP" << DataType::Timestamp << Value::dateTime(when.addMSecs(123)) << "2024-03-01 13:45:10.123";
  QTest::newRow("timestamp with time zone") << "TIMESTAMP WITH TIME ZONE" << DataType::TimestampTZ
                                            << Value::dateTime(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10), Qt::OffsetFromUTC, 9 * 3600))
                                            << "2024-03-01 13:45:10.000 UTC+09:00";
  QTest::newRow("binary_double") << "BINARY_DOUBLE" << DataType::BinaryDouble << Value::real(3.25) << "3.25";
  QTest::newRow("binary_float") << "BINARY_FLOAT" << DataType::BinaryFloat << Value::real(1.5) << "1.5";
  QTest::newRow("raw") << "RAW(16)" << DataType::Raw << Value::bytes(QByteArray::fromHex("00ff10")) << "00ff10";
  QTest::newRow("interval year to month") << "INTERVAL YEAR TO MONTH" << DataType::IntervalYM << Value::text(QStringLiteral("+02-03")) << "+02-03";
  QTest::newRow("interval day to second") << "INTERVAL DAY TO SECOND" << DataType::IntervalDS
                                          << Value::text(QStringLiteral("+01 02:03:04.500000")) << "+01 02:03:04.500000";
}

// Each row creates NET_TYPES, inserts the value as bind :V, reads it back over the net, and
// compares it with what the embedded driver reads from the same table.
void TestNetDriver::bindsOfEveryType() {
  QFETCH(QString, columnType);
  QFETCH(DataType, type);
  QFETCH(Value, value);
  QFETCH(QString, expected);
  auto c = connect();
  QList<Param> none;
  c->execute(QStringLiteral("CREATE TABLE NET_TYPES (K NUMBER, V %1)").arg(columnType), none);
  // QCOMPARE and QVERIFY return from the test function on failure. This guard therefore drops the
  // table on every way out, so the next data row can create it again. It catches everything
  // because a destructor must not throw.
  struct Drop {
    DriverConnection *c;
    ~Drop() {
      QList<Param> none;
      try {
        c->execute(QStringLiteral("DROP TABLE NET_TYPES"), none);
      } catch (...) {
      }
    }
  } drop{c.get()};
  QList<Param> ps{param(QStringLiteral("K"), Value::integer(1)), param(QStringLiteral("V"), value, type)};
  QCOMPARE(c->execute(QStringLiteral("INSERT INTO NET_TYPES (K, V) VALUES (:K, :V)"), ps).rowsAffected, 1);
  std::vector<Row> rows = query(*c, QStringLiteral("SELECT V FROM NET_TYPES WHERE K = 1"));
  QCOMPARE(rows.size(), size_t(1));
  // what the embedded driver reads from the same table
  c->commit();
  ConnectParams ep;
  ep.driver = QStringLiteral("embedded");
  ep.server = QStringLiteral("embedded:") + listener_->database()->path();
  ep.user = QStringLiteral("SCOTT");
  ep.password = QStringLiteral("tiger");
  auto direct = DriverRegistry::connect(ep);
  const std::vector<Row> same = query(*direct, QStringLiteral("SELECT V FROM NET_TYPES WHERE K = 1"));
  direct->close();
  QCOMPARE(shown(rows[0][0]), shown(same.at(0).at(0)));
  QCOMPARE(shown(rows[0][0]), expected);
  // and as a bind in a condition
  QList<Param> cond{param(QStringLiteral("V"), value, type)};
  // Null rows are skipped because comparing with NULL matches no row. BINARY_FLOAT columns are
  // also left out of the condition check.
  if (!value.isNull() && columnType != QLatin1String("BINARY_FLOAT")) {
    rows = query(*c, QStringLiteral("SELECT K FROM NET_TYPES WHERE V = :V"), cond);
    QCOMPARE(rows.size(), size_t(1));
  }
}

// The lower-case name "deptno" binds to :DEPTNO. The nameless bind fills the next placeholder,
// :JOB. Department 20 has two clerks, and ordered by name ADAMS comes first.
void TestNetDriver::bindsByNameAndPosition() {
  auto c = connect();
  QList<Param> ps{param(QStringLiteral("deptno"), Value::integer(20)), param(QString(), Value::text(QStringLiteral("CLERK")))};
  std::vector<Row> rows = query(*c, QStringLiteral("SELECT ENAME FROM EMP WHERE DEPTNO = :DEPTNO AND JOB = :JOB ORDER BY ENAME"), ps);
  QCOMPARE(rows.size(), size_t(2));
  QCOMPARE(rows[0][0].toString(), QStringLiteral("ADAMS"));
  // a name used twice binds once
  QList<Param> twice{param(QStringLiteral("N"), Value::integer(7788))};
  // A name that appears twice takes one bind. Employee 7788 itself plus those who report to 7788
  // give 2 rows.
  rows = query(*c, QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = :N OR MGR = :N ORDER BY ENAME"), twice);
  QCOMPARE(rows.size(), size_t(2));
  // positional by number
  QList<Param> pos{param(QString(), Value::integer(10))};
  rows = query(*c, QStringLiteral("SELECT COUNT(*) FROM EMP WHERE DEPTNO = :1"), pos);
  QCOMPARE(rows[0][0].toInt(), 3);
}

// The same text runs three times with different values, first reusing the prepared statement. A
// text bind then goes to a numeric comparison, and two cursors of one text are kept open together
// and read in reverse order.
void TestNetDriver::statementCacheReexecutes() {
  auto c = connect();
  const QString sql = QStringLiteral("SELECT ENAME FROM EMP WHERE EMPNO = :E");
  for (const auto &[empno, name] : {std::pair{7369, "SMITH"}, std::pair{7839, "KING"}, std::pair{7369, "SMITH"}}) {
    QList<Param> ps{param(QStringLiteral("E"), Value::integer(empno))};
    const std::vector<Row> rows = query(*c, sql, ps);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0][0].toString(), QString::fromLatin1(name));
  }
  // a different bind type re-parses the cached statement
  QList<Param> asText{param(QStringLiteral("E"), Value::text(QStringLiteral("7499")))};
  QCOMPARE(query(*c, sql, asText).at(0).at(0).toString(), QStringLiteral("ALLEN"));
  // two open results of the same text do not disturb each other
  QList<Param> p1{param(QStringLiteral("E"), Value::integer(7369))};
  QList<Param> p2{param(QStringLiteral("E"), Value::integer(7839))};
  ExecResult r1 = c->execute(sql, p1);
  ExecResult r2 = c->execute(sql, p2);
  // r2 is read before r1. Results would cross if the two executions of one statement text shared a
  // cursor.
  QCOMPARE(fetchAll(*r2.cursor).at(0).at(0).toString(), QStringLiteral("KING"));
  QCOMPARE(fetchAll(*r1.cursor).at(0).at(0).toString(), QStringLiteral("SMITH"));
  // DML re-executed
  QList<Param> none;
  for (int i = 0; i < 3; ++i) {
    QList<Param> ps{param(QStringLiteral("N"), Value::integer(70 + i))};
    QCOMPARE(c->execute(QStringLiteral("INSERT INTO DEPT (DEPTNO, DNAME) VALUES (:N, 'C')"), ps).rowsAffected, 1);
  }
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DNAME = 'C'")).at(0).at(0).toInt(), 3);
  c->rollback();
  // a table changed between two runs of the same query (here by another session)
  c->execute(QStringLiteral("CREATE TABLE NET_CHANGING (A NUMBER)"), none);
  c->execute(QStringLiteral("INSERT INTO NET_CHANGING VALUES (1)"), none);
  c->commit();
  QCOMPARE(query(*c, QStringLiteral("SELECT * FROM NET_CHANGING")).at(0).size(), size_t(1));
  auto other = connect();
  other->execute(QStringLiteral("ALTER TABLE NET_CHANGING ADD (B VARCHAR2(10) DEFAULT 'b')"), none);
  const std::vector<Row> after = query(*c, QStringLiteral("SELECT * FROM NET_CHANGING"));
  // The table is dropped before the comparisons, so a failed QCOMPARE leaves no table behind.
  c->execute(QStringLiteral("DROP TABLE NET_CHANGING"), none);
  QCOMPARE(after.at(0).size(), size_t(2));
  QCOMPARE(after.at(0).at(1).toString(), QStringLiteral("b"));
}

// execute writes out and in-out values back into the Param list it is given, here ps. The in-out
// bind gets a size of 100 so that the longer string fits.
void TestNetDriver::plsqlOutBindsAndArrays() {
  auto c = connect();
  QList<Param> ps{param(QStringLiteral("R"), Value(), DataType::Number, ParamDirection::Out),
                  param(QStringLiteral("A"), Value::integer(21), DataType::Number),
                  param(QStringLiteral("S"), Value::text(QStringLiteral("ab")), DataType::Varchar2, ParamDirection::InOut)};
  ps[2].size = 100;
  ExecResult r = c->execute(QStringLiteral("BEGIN :R := :A * 2; :S := :S || '한'; END;"), ps);
  QCOMPARE(r.kind, StatementKind::PlSql);
  QCOMPARE(ps[0].value.toInt(), 42);
  QCOMPARE(ps[1].value.toInt(), 21);
  QCOMPARE(ps[2].value.toString(), QStringLiteral("ab한"));
  // DBMS_OUTPUT through an array out bind, as the script runner reads it
  QList<Param> none;
  // The lines are written by one call and read by a later call on the same session, as the script
  // runner does.
  c->execute(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT_LINE('line one'); DBMS_OUTPUT.PUT_LINE('둘'); END;"), none);
  Param lines;
  lines.name = QStringLiteral("LINES");
  lines.type = DataType::Varchar2;
  lines.direction = ParamDirection::Out;
  lines.isArray = true;
  // arraySize caps how many elements may come back (100), and size caps each element at 32767. N
  // goes in as the number of lines wanted and comes back as the number read, 2.
  lines.arraySize = 100;
  lines.size = 32767;
  QList<Param> get{lines, param(QStringLiteral("N"), Value::integer(100), DataType::Number, ParamDirection::InOut)};
  c->execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:LINES, :N); END;"), get);
  QCOMPARE(get[1].value.toInt(), 2);
  QCOMPARE(get[0].array.size(), 2);
  QCOMPARE(get[0].array[0].toString(), QStringLiteral("line one"));
  QCOMPARE(get[0].array[1].toString(), QStringLiteral("둘"));
  // an in array
  Param in;
  in.name = QStringLiteral("V");
  in.type = DataType::Number;
  in.isArray = true;
  in.array = {Value::integer(1), Value::integer(2), Value::integer(3)};
  QList<Param> sum{in, param(QStringLiteral("T"), Value(), DataType::Number, ParamDirection::Out)};
  // An index-by table filled from an in array. If the engine refuses the bind, the rest is skipped
  // rather than failed.
  try {
    c->execute(QStringLiteral("DECLARE TYPE T_N IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; V T_N := :V; S NUMBER := 0; "
                              "BEGIN FOR I IN 1 .. V.COUNT LOOP S := S + V(I); END LOOP; :T := S; END;"),
               sum);
  } catch (const DbException &e) {
    QSKIP(qPrintable(QStringLiteral("the engine does not take this index-by table bind: ") + e.message()));
  }
  QCOMPARE(sum[1].value.toInt(), 6);
}

void TestNetDriver::lobsReadAndWrite() {
  auto c = connect();
  QList<Param> none;
  c->execute(QStringLiteral("CREATE TABLE NET_LOBS (K NUMBER, C CLOB, N NCLOB, B BLOB)"), none);
  struct Drop {
    DriverConnection *c;
    ~Drop() {
      QList<Param> none;
      try {
        c->execute(QStringLiteral("DROP TABLE NET_LOBS"), none);
      } catch (...) {
      }
    }
  } drop{c.get()};
  // The string is 11 UTF-16 units long (𝄞 is a surrogate pair), so repeated 20000 times it is
  // 220000 units. The size is compared first, so a truncated CLOB is reported by length before the
  // full text comparison.
  const QString big = QString(QStringLiteral("한글 CLOB 𝄞 ")).repeated(20000);
  QList<Param> ps{param(QStringLiteral("K"), Value::integer(1)), param(QStringLiteral("C"), Value::text(big), DataType::Clob),
                  param(QStringLiteral("N"), Value::text(QStringLiteral("nclob 값")), DataType::NClob)};
  QCOMPARE(c->execute(QStringLiteral("INSERT INTO NET_LOBS (K, C, N) VALUES (:K, :C, :N)"), ps).rowsAffected, 1);
  ExecResult r = c->execute(QStringLiteral("SELECT K, C, N, B FROM NET_LOBS"), none);
  QCOMPARE(r.cursor->columns()[1].type, DataType::Clob);
  QCOMPARE(r.cursor->columns()[2].type, DataType::NClob);
  QCOMPARE(r.cursor->columns()[3].type, DataType::Blob);
  std::vector<Row> rows = fetchAll(*r.cursor);
  QCOMPARE(rows.size(), size_t(1));
  QCOMPARE(rows[0][1].toString().size(), big.size());
  QCOMPARE(rows[0][1].toString(), big);
  QCOMPARE(rows[0][2].toString(), QStringLiteral("nclob 값"));
  // B was not in the insert, so the BLOB column reads as null.
  QVERIFY(rows[0][3].isNull());
  // the cached statement re-executes with its LONG defines in place
  rows = query(*c, QStringLiteral("SELECT K, C, N, B FROM NET_LOBS"));
  QCOMPARE(rows[0][1].toString(), big);

  // 200000 bytes in a repeating pattern, so a lost or shifted chunk shows up in the byte
  // comparison. An engine that refuses BLOB binds skips the rest.
  QByteArray blob(200000, '\0');
  for (int i = 0; i < blob.size(); ++i) blob[i] = char(i % 251);
  QList<Param> bp{param(QStringLiteral("B"), Value::bytes(blob), DataType::Blob)};
  try {
    c->execute(QStringLiteral("UPDATE NET_LOBS SET B = :B WHERE K = 1"), bp);
  } catch (const DbException &e) {
    QSKIP(qPrintable(QStringLiteral("the engine refuses BLOB binds: ") + e.message()));
  }
  rows = query(*c, QStringLiteral("SELECT B FROM NET_LOBS WHERE K = 1"));
  QCOMPARE(rows[0][0].toBytes(), blob);
}

void TestNetDriver::longColumns() {
  auto c = connect();
  QList<Param> none;
  try {
    c->execute(QStringLiteral("CREATE TABLE NET_LONGS (K NUMBER, L LONG)"), none);
  } catch (const DbException &e) {
    QSKIP(qPrintable(QStringLiteral("the engine has no LONG columns: ") + e.message()));
  }
  struct Drop {
    DriverConnection *c;
    ~Drop() {
      QList<Param> none;
      try {
        c->execute(QStringLiteral("DROP TABLE NET_LONGS"), none);
      } catch (...) {
      }
    }
  } drop{c.get()};
  // 10000 repetitions of a 7-unit string give 70000 units of LONG text. The second row binds a
  // null with no declared type.
  const QString text = QString(QStringLiteral("long 값 ")).repeated(10000);
  QList<Param> ps{param(QStringLiteral("K"), Value::integer(1)), param(QStringLiteral("L"), Value::text(text), DataType::Long)};
  c->execute(QStringLiteral("INSERT INTO NET_LONGS VALUES (:K, :L)"), ps);
  QList<Param> ps2{param(QStringLiteral("K"), Value::integer(2)), param(QStringLiteral("L"), Value())};
  c->execute(QStringLiteral("INSERT INTO NET_LONGS VALUES (:K, :L)"), ps2);
  ExecResult r = c->execute(QStringLiteral("SELECT K, L FROM NET_LONGS ORDER BY K"), none);
  QCOMPARE(r.cursor->columns()[1].type, DataType::Long);
  const std::vector<Row> rows = fetchAll(*r.cursor);
  QCOMPARE(rows.size(), size_t(2));
  QCOMPARE(rows[0][1].toString(), text);
  QVERIFY(rows[1][1].isNull());

  c->execute(QStringLiteral("CREATE TABLE NET_LONGRAWS (K NUMBER, L LONG RAW)"), none);
  struct DropRaw {
    DriverConnection *c;
    ~DropRaw() {
      QList<Param> none;
      try {
        c->execute(QStringLiteral("DROP TABLE NET_LONGRAWS"), none);
      } catch (...) {
      }
    }
  } dropRaw{c.get()};
  QByteArray bytes(70000, '\0');
  // i * 7 is cut down to a char, so the 70000 bytes repeat every 256 and cover every byte value.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  QList<Param> raw{param(QStringLiteral("K"), Value::integer(1)), param(QStringLiteral("L"), Value::bytes(bytes), DataType::LongRaw)};
  c->execute(QStringLiteral("INSERT INTO NET_LONGRAWS VALUES (:K, :L)"), raw);
  r = c->execute(QStringLiteral("SELECT L FROM NET_LONGRAWS"), none);
  QCOMPARE(r.cursor->columns()[0].type, DataType::LongRaw);
  QCOMPARE(fetchAll(*r.cursor).at(0).at(0).toBytes(), bytes);
}

void TestNetDriver::errorsCarryCodeAndOffset() {
  auto c = connect();
  QList<Param> none;
  try {
    c->execute(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), none);
    QFAIL("no error");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 942);
    QVERIFY(e.message().startsWith(QStringLiteral("ORA-00942: table or view does not exist")));
    // The offset is zero-based and points at the bad name: "SELECT * FROM " is 14 characters long.
    QCOMPARE(e.offset(), 14);
  }
  // the same text again (a failed statement is not reused) and the session goes on
  QVERIFY_THROWS_EXCEPTION(DbException, c->execute(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), none));
  // Binding "abc" as a NUMBER must fail with the server's error. The count that follows shows the
  // session still works after two failures.
  QList<Param> bad{param(QStringLiteral("N"), Value::text(QStringLiteral("abc")), DataType::Number)};
  try {
    c->execute(QStringLiteral("SELECT :N FROM DUAL"), bad);
    QFAIL("no error");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 1722);
  }
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
}

// The canceller waits 300 ms and starts the timer just before cancel(). The eight-way cross join
// of EMP (14^8 combinations) is still running by then. Joining the thread before reading t gives
// the main thread the started timer.
void TestNetDriver::cancelALongQuery() {
  auto c = connect();
  QList<Param> none;
  QElapsedTimer t;
  std::atomic<bool> fired{false};
  std::thread canceller([&] {
    QThread::msleep(300);
    t.start();
    fired = true;
    c->cancel();
  });
  try {
    query(*c, QStringLiteral("SELECT COUNT(*) FROM EMP A, EMP B, EMP C, EMP D, EMP E, EMP F, EMP G, EMP H"));
    canceller.join();
    QFAIL("the query was not cancelled");
  } catch (const DbException &e) {
    canceller.join();
    QCOMPARE(e.code(), 1013);
  }
  QVERIFY(fired);
  // Measured from the cancel request to the end of the catch block, the query must stop within 1
  // s. The connection must still work afterwards.
  QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
  QVERIFY(!c->isBroken());
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
  // a cancel with nothing running is harmless
  c->cancel();
  QCOMPARE(query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")).at(0).at(0).toInt(), 4);
}

// The proxy sits between the client and the listener, so the test can make the server go silent at
// chosen moments. Each block opens its own connection and unfreezes the proxy before it ends.
void TestNetDriver::serverThatStopsAnswering() {
  FreezingProxy proxy(listener_->port());
  const QString via = QStringLiteral("127.0.0.1:%1/SAMPLE").arg(proxy.port());
  QList<Param> none;
  {
    // mid-fetch, with a call timeout
    auto c = connect(via, QStringLiteral("SCOTT"), QStringLiteral("tiger"), 2);
    ExecResult r = c->execute(QStringLiteral("SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 100000"), none);
    RowBatch b(1);
    // The first fetch has to succeed with the proxy open, so the freeze hits a cursor that is
    // really in the middle of a fetch.
    QVERIFY(r.cursor->fetchInto(100, b));
    proxy.freeze(true);
    QElapsedTimer t;
    t.start();
    try {
      r.cursor->fetchInto(100, b);
      QFAIL("no error");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 3135);
      QVERIFY2(e.message().contains(QStringLiteral("ORA-03135")), qPrintable(e.message()));
    }
    // With a 2 s call timeout, the silent fetch must fail within 4 s. The connection is then
    // marked broken.
    QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(c->isBroken());
    try {
      // A broken connection refuses new statements with its own error (3114), not a new timeout.
      c->execute(QStringLiteral("SELECT 1 FROM DUAL"), none);
      QFAIL("a broken connection ran a statement");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 3114);
    }
    proxy.freeze(false);
  }
  {
    // ping has a timeout of its own
    auto c = connect(via, QStringLiteral("SCOTT"), QStringLiteral("tiger"), 1);
    c->ping();
    proxy.freeze(true);
    QElapsedTimer t;
    t.start();
    // Even with the call timeout at 1 s, the ping must fail within 3 s once the proxy is frozen.
    QVERIFY_THROWS_EXCEPTION(DbException, c->ping());
    QVERIFY(t.elapsed() < 3000);
    QVERIFY(c->isBroken());
    proxy.freeze(false);
  }
  {
    // no call timeout: a cancel the server never answers cuts the connection
    auto c = connect(via);
    // Frozen before the query, so neither the query nor the later cancel gets any answer. With no
    // call timeout, only the cancel path can end the wait, and it must give up on the connection
    // within 5 s.
    proxy.freeze(true);
    QElapsedTimer t;
    std::thread canceller([&] {
      QThread::msleep(200);
      t.start();
      c->cancel();
    });
    try {
      query(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT"));
      canceller.join();
      QFAIL("no error");
    } catch (const DbException &e) {
      canceller.join();
      QCOMPARE(e.code(), 3135);
    }
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(c->isBroken());
    proxy.freeze(false);
  }
}

// Each of the 12 seeds gets a fresh connection, made before corruption is switched on, so the
// logon goes through untouched. The 5-row fetch size forces several round trips through the
// corrupted stream. Any seed may pass, but at least one must raise an error with a message, and
// none may hang past 5 s thanks to the 2 s call timeout.
void TestNetDriver::garbledRepliesGiveErrors() {
  FreezingProxy proxy(listener_->port());
  const QString via = QStringLiteral("127.0.0.1:%1/SAMPLE").arg(proxy.port());
  int failures = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    auto c = connect(via, QStringLiteral("SCOTT"), QStringLiteral("tiger"), 2);
    proxy.corrupt(seed);
    QElapsedTimer t;
    t.start();
    try {
      query(*c, QStringLiteral("SELECT EMPNO, ENAME, HIREDATE, SAL, COMM FROM EMP ORDER BY EMPNO"), {}, 5);
    } catch (const DbException &e) {
      ++failures;
      QVERIFY(!e.message().isEmpty());
    }
    proxy.corrupt(0);
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    // broken or not, the connection answers at once
    QList<Param> none;
    try {
      c->execute(QStringLiteral("SELECT 1 FROM DUAL"), none);
    } catch (const DbException &) {
    }
  }
  QVERIFY(failures > 0);
}

// Each row name selects one ListenerOptions flag. "all" switches every flag on, and "plain" (empty
// text) leaves them all off.
void TestNetDriver::replyVariants_data() {
  QTest::addColumn<QString>("variant");
  QTest::newRow("plain") << "";
  QTest::newRow("split messages") << "split";
  QTest::newRow("end-of-response markers") << "eor";
  QTest::newRow("server piggybacks") << "piggyback";
  QTest::newRow("bit vectors") << "bitvector";
  QTest::newRow("execute parameters") << "params";
  QTest::newRow("all") << "all";
}

// A second listener serves the same database file with the chosen reply variants. Its SYNTHETIC
// service, under the BENCH logon, makes 2500 generated rows, fetched 1000 at a time: 1000, 1000
// and 500.
void TestNetDriver::replyVariants() {
  QFETCH(QString, variant);
  ListenerOptions o;
  o.fieldVersion = 24;
  const bool all = variant == QLatin1String("all");
  o.splitMessages = all || variant == QLatin1String("split");
  o.endOfResponse = all || variant == QLatin1String("eor");
  o.serverPiggybacks = all || variant == QLatin1String("piggyback");
  o.bitVectors = all || variant == QLatin1String("bitvector");
  o.execParameters = all || variant == QLatin1String("params");
  EmbeddedListener l(dir_->filePath(QStringLiteral("sample.qdb")), o);
  auto s = connect(l.server(QStringLiteral("SYNTHETIC")), QStringLiteral("BENCH"), QStringLiteral("bench"));
  const std::vector<Row> rows = query(*s, QStringLiteral("select * from synthetic_rows(2500)"), {}, 1000);
  QCOMPARE(int(rows.size()), 2500);
  // The picked indexes cover the first rows, a null row, the rollover at 1000 and the last row.
  // Generated values repeat every 1000 rows with k = i % 1000 + 1. For example i = 1000 gives
  // "name 1", and i = 6 gives k = 7, so column 6 is null.
  for (int i : {0, 1, 6, 8, 9, 999, 1000, 2499}) {
    const Row &r = rows[size_t(i)];
    QCOMPARE(r[0].toString(), QString::number(i + 1));
    QCOMPARE(r[1].toString(), QStringLiteral("name %1").arg(i % 1000 + 1));
    QCOMPARE(r[6].isNull(), (i % 1000 + 1) % 7 == 0);
    // Column 3 is 2024-01-01 00:00 plus k seconds. For i = 999, k is 1000 and the time is
    // 00:16:40.
    QCOMPARE(shown(r[3]), QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i % 1000 + 1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    QCOMPARE(r[9].toBytes().size(), 8);
  }
  // Column 5 stays "C000" through index 8 and changes to "C001" at index 9.
  QCOMPARE(rows[1][5].toString(), QStringLiteral("C000"));
  QCOMPARE(rows[8][5].toString(), QStringLiteral("C000"));
  QCOMPARE(rows[9][5].toString(), QStringLiteral("C001"));
  QCOMPARE(rows[1][8].toString(), QStringLiteral("0"));
  QCOMPARE(rows[2][8].toString(), QStringLiteral("1"));
  // the engine through the same variant: binds, DML, PL/SQL out values
  auto c = connect(l.server());
  QList<Param> ps{param(QStringLiteral("D"), Value::integer(30))};
  // A fetch size of 2 for 6 employees forces several fetch round trips under the chosen variant.
  const std::vector<Row> emps = query(*c, QStringLiteral("SELECT ENAME, DEPTNO, JOB FROM EMP WHERE DEPTNO = :D ORDER BY ENAME"), ps, 2);
  QCOMPARE(emps.size(), size_t(6));
  QCOMPARE(emps[0][0].toString(), QStringLiteral("ALLEN"));
  QCOMPARE(emps[5][0].toString(), QStringLiteral("WARD"));
  QCOMPARE(emps[5][1].toInt(), 30);
  QList<Param> out{param(QStringLiteral("R"), Value(), DataType::Number, ParamDirection::Out)};
  c->execute(QStringLiteral("BEGIN SELECT COUNT(*) INTO :R FROM EMP; END;"), out);
  QCOMPARE(out[0].value.toInt(), 14);
  QList<Param> none;
  // SAL = SAL still counts the 5 employees of department 20 as affected rows and opens a
  // transaction.
  QCOMPARE(c->execute(QStringLiteral("UPDATE EMP SET SAL = SAL WHERE DEPTNO = 20"), none).rowsAffected, 5);
  QVERIFY(c->inTransaction());
  c->rollback();
  QVERIFY(!c->inTransaction());
}

// Session and Query run on top of the net driver through the proxy with a 2 s call timeout. After
// a freeze the Query's open fails and the Session reports broken. reconnect() then builds a new
// connection through the proxy, and the same Query object works again.
void TestNetDriver::sessionOverTheDriver() {
  FreezingProxy proxy(listener_->port());
  Session s;
  ConnectParams p;
  p.driver = QStringLiteral("net");
  p.server = QStringLiteral("127.0.0.1:%1/SAMPLE").arg(proxy.port());
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.callTimeoutSec = 2;
  s.setConnectParams(p);
  s.open();
  QVERIFY(s.serverVersion().contains(QStringLiteral("Oracle")));
  Query q(&s);
  q.setSQL(QStringLiteral("SELECT COUNT(*) FROM EMP"));
  q.open();
  QCOMPARE(q.field(0).asInteger(), 14);
  proxy.freeze(true);
  QVERIFY_THROWS_EXCEPTION(DbException, q.open());
  QVERIFY(s.isBroken());
  proxy.freeze(false);
  s.reconnect();
  QVERIFY(!s.isBroken());
  q.open();
  QCOMPARE(q.field(0).asInteger(), 14);
}

// Rows of captured real-server replies through the driver's own row decoder.
void TestNetDriver::realServerRows() {
  // These capabilities match what the captured replies were read with: field version 23.4 and LOB
  // prefetch on.
  TtcCaps caps;
  caps.fieldVersion = FieldVersion23_4;
  caps.lobPrefetch = true;
  auto rowsOf = [&](const char *name) {
    QFile f(QStringLiteral(QUARN_NET_VECTORS "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing vector %s", name);
    // Vector files hold hex text that may be broken across lines. The newlines are stripped before
    // decoding.
    const Packet packet = parsePacket(QByteArray::fromHex(f.readAll().replace('\n', "")), true);
    TtcReader r(packet.dataPayload(), &caps);
    ResponseContext ctx;
    ctx.endOfRequestMarkers = true;
    RowDecoder decoder;
    RowBatch batch;
    // Called once per row while the reply is decoded. The columns are only known once the describe
    // in that same reply has been read, so the decoder and batch are set up on the first row, or
    // whenever the column count changes.
    ctx.rowSink = [&](TtcReader &in, const QByteArray &bits) {
      if (batch.columnCount() != ctx.columns.size()) {
        decoder.setColumns(ctx.columns, {});
        batch.reset(int(ctx.columns.size()));
      }
      decoder.decodeRow(in, bits, batch);
    };
    const Response resp = decodeResponse(r, ResponseKind::Execute, ctx);
    // Any byte left unread means the decoder and the captured reply disagree on layout. That is
    // fatal rather than a soft failure.
    if (!r.atEnd()) qFatal("reply not read to its end");
    RowStore store(batch.columnCount());
    store.appendBatch(std::move(batch));
    QStringList out;
    for (int i = 0; i < store.rowCount(); ++i) out << store.textAt(i, 0);
    // The result is the text of column 0 for every row, followed by the type name of the first
    // described column.
    out << columnFromMeta(resp.describe->columns.at(0)).typeName;
    return out;
  };
  QCOMPARE(rowsOf("server-select-hello-from-dual-23ai.hex"), (QStringList{"hello", "CHAR"}));
  QCOMPARE(rowsOf("server-select-xmltable-first-rows-23ai.hex"), (QStringList{"1", "2", "NUMBER"}));
}

void TestNetDriver::behavesLikeTheEmbeddedDriver_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QList<Param>>("params");
  // When this text is non-empty and the two drivers' outputs differ, the row is skipped with this
  // text instead of failing.
  QTest::addColumn<QString>("listenerGap");   // a difference the listener does not carry over yet
  const QList<Param> none;
  QTest::newRow("missing bind") << "SELECT ENAME FROM EMP WHERE EMPNO = :E" << none << "";
  QTest::newRow("typed bind echoed") << "SELECT :V FROM DUAL" << QList<Param>{param(QStringLiteral("V"), Value::integer(5), DataType::Number)} << "";
  QTest::newRow("text bind echoed") << "SELECT :V || 'x' FROM DUAL" << QList<Param>{param(QStringLiteral("V"), Value::text(QStringLiteral("a")))} << "";
  QTest::newRow("syntax error") << "SELEC 1 FROM DUAL" << none << "";
  QTest::newRow("error offset") << "SELECT ENAME, NO_SUCH_COLUMN FROM EMP" << none << "";
  QTest::newRow("unique key") << "INSERT INTO DEPT (DEPTNO, DNAME) VALUES (10, 'X')" << none << "";
  QTest::newRow("division by zero") << "SELECT 1 / 0 FROM DUAL" << none << "";
  QTest::newRow("procedure with errors") << "CREATE OR REPLACE PROCEDURE NET_BAD AS BEGIN NO_SUCH_THING; END;" << none << "";
  QTest::newRow("update count") << "UPDATE EMP SET SAL = SAL WHERE JOB = 'CLERK'" << none << "";
  QTest::newRow("insert") << "INSERT INTO DEPT (DEPTNO, DNAME) VALUES (77, 'R')" << none << "";
  QTest::newRow("empty result") << "SELECT * FROM DEPT WHERE 1 = 0" << none << "";
  QTest::newRow("dates and numbers") << "SELECT HIREDATE, SAL * 1.5, COMM / 3 FROM EMP ORDER BY EMPNO" << none << "";
  QTest::newRow("rowids") << "SELECT ROWID, DEPTNO FROM DEPT ORDER BY DEPTNO" << none << "";
  QTest::newRow("rowid as text") << "SELECT ROWIDTOCHAR(ROWID) FROM DEPT WHERE DEPTNO = 10" << none << "";
  QTest::newRow("user and session") << "SELECT USER, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL" << none << "";
  QTest::newRow("alter session") << "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'" << none << "";
  // One Cursor-typed out bind, reused by the ref cursor rows.
  const QList<Param> rc{param(QStringLiteral("RC"), Value(), DataType::Cursor, ParamDirection::Out)};
  QTest::newRow("ref cursor out bind") << "BEGIN OPEN :RC FOR SELECT DEPTNO, DNAME, LOC FROM DEPT ORDER BY DEPTNO; END;" << rc << "";
  QTest::newRow("ref cursor out parameter")
      << "DECLARE PROCEDURE P(C OUT SYS_REFCURSOR, D NUMBER) IS BEGIN OPEN C FOR SELECT ENAME, HIREDATE FROM EMP "
         "WHERE DEPTNO = D ORDER BY ENAME; END; BEGIN P(:RC, :D); END;"
      << QList<Param>{rc.first(), param(QStringLiteral("D"), Value::integer(10), DataType::Number)} << "";
  QTest::newRow("ref cursor with a LOB column") << "BEGIN OPEN :RC FOR SELECT TO_CLOB('clob text') C, 1 N FROM DUAL; END;" << rc << "";
  QTest::newRow("ref cursor left unopened") << "BEGIN IF 1 = 0 THEN OPEN :RC FOR SELECT 1 FROM DUAL; END IF; END;" << rc << "";
  QTest::newRow("implicit results")
      << "DECLARE C1 SYS_REFCURSOR; C2 SYS_REFCURSOR; BEGIN OPEN C1 FOR SELECT DNAME FROM DEPT ORDER BY DNAME; "
         "DBMS_SQL.RETURN_RESULT(C1); OPEN C2 FOR SELECT COUNT(*) FROM EMP; DBMS_SQL.RETURN_RESULT(C2); END;"
      << none << "";
  QTest::newRow("result of a closed cursor")
      << "DECLARE C SYS_REFCURSOR; BEGIN DBMS_SQL.RETURN_RESULT(C); END;" << none << "";
  // RETURNING ... INTO: no value goes out for those binds, the values come back.
  const Param name = param(QStringLiteral("N"), Value(), DataType::Varchar2, ParamDirection::Out);
  QTest::newRow("insert returning into")
      << "INSERT INTO DEPT (DEPTNO, DNAME) VALUES (:D, 'R') RETURNING DNAME || '!', DEPTNO * 2 INTO :N, :X"
      << QList<Param>{param(QStringLiteral("D"), Value::integer(78), DataType::Number), name,
                      param(QStringLiteral("X"), Value(), DataType::Number, ParamDirection::Out)} << "";
  QTest::newRow("only returning binds") << "UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10 RETURNING DNAME INTO :N"
                                        << QList<Param>{name} << "";
  QTest::newRow("returning from no row") << "UPDATE DEPT SET LOC = 'X' WHERE DEPTNO = -1 RETURNING DNAME INTO :N"
                                         << QList<Param>{name} << "";
}

// Runs each row through the embedded driver and then through the net driver on the same database
// file, and compares the full printed outcome.
void TestNetDriver::behavesLikeTheEmbeddedDriver() {
  QFETCH(QString, sql);
  QFETCH(QList<Param>, params);
  QFETCH(QString, listenerGap);
  auto outcome = [&](DriverConnection &c) {
    // The bind list is copied, so out values from one driver do not become the inputs of the
    // other.
    QList<Param> ps = params;
    QStringList out;
    try {
      ExecResult r = c.execute(sql, ps);
      // The outcome covers statement kind, affected rows, last rowid and warnings. It then lists
      // each cursor's columns as name and type name and all values through shown(). It adds every
      // non-In bind's value, each cursor bind as open or null together with its rows, and every
      // implicit result.
      out << QStringLiteral("kind %1 rows %2 rowid %3").arg(int(r.kind)).arg(r.rowsAffected).arg(r.lastRowId) << r.warnings;
      auto rowsOf = [&](DriverCursor &cur) {
        for (const Column &col : cur.columns()) out << col.name + QLatin1Char(' ') + col.typeName;
        for (const Row &row : fetchAll(cur))
          for (const Value &v : row) out << shown(v);
      };
      if (r.cursor) rowsOf(*r.cursor);
      for (const Param &p : std::as_const(ps)) {
        if (p.type != DataType::Cursor && p.direction != ParamDirection::In) out << p.name + QLatin1String(" = ") + shown(p.value);
        if (p.type != DataType::Cursor) continue;
        out << QStringLiteral("cursor %1 %2").arg(p.name, p.cursor ? QStringLiteral("open") : QStringLiteral("null"));
        if (p.cursor) rowsOf(*p.cursor);
      }
      for (const std::unique_ptr<DriverCursor> &cur : r.implicitResults) {
        out << QStringLiteral("implicit result");
        rowsOf(*cur);
      }
    } catch (const DbException &e) {
      // Oracle Net has no "no position": the server sends 0
      out << QStringLiteral("error %1 at %2: %3").arg(e.code()).arg(qMax(0, e.offset())).arg(e.message());
    }
    // Rolling back after each run leaves DEPT and EMP unchanged, so both drivers start from the
    // same data.
    c.rollback();
    return out;
  };
  ConnectParams ep;
  ep.driver = QStringLiteral("embedded");
  ep.server = QStringLiteral("embedded:") + listener_->database()->path();
  ep.user = QStringLiteral("SCOTT");
  ep.password = QStringLiteral("tiger");
  auto direct = DriverRegistry::connect(ep);
  const QStringList expected = outcome(*direct);
  const QStringList overNet = outcome(*connect());
  // Both drivers compiled NET_BAD, so it is dropped once, through the embedded connection, after
  // both runs.
  if (sql.startsWith(QLatin1String("CREATE OR REPLACE PROCEDURE"))) {
    QList<Param> none;
    direct->execute(QStringLiteral("DROP PROCEDURE NET_BAD"), none);
  }
  // A successful INSERT through the embedded driver must report a rowid. An empty one would leave
  // the first line ending in "rowid ".
  if (sql.startsWith(QLatin1String("INSERT")) && expected.at(0).startsWith(QLatin1String("kind")))
    QVERIFY2(!expected.at(0).endsWith(QLatin1String("rowid ")), qPrintable(expected.at(0)));
  if (!listenerGap.isEmpty() && overNet != expected) QSKIP(qPrintable(listenerGap));
  QCOMPARE(overNet, expected);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestNetDriver)
#include "test_net_driver.moc"

void TestNetDriver::arrayDml_data() {
  QTest::addColumn<int>("rowCount");
  // Rows listed here get a null ID. The primary key refuses it with ORA-01400.
  QTest::addColumn<QList<int>>("badRows");   // rows without a key
  QTest::addColumn<bool>("continueOnError");
  QTest::addColumn<QString>("expected");
  // Traces: with 5 rows and row 2 bad, stopping leaves rows 0 and 1 applied, and the count taken
  // before the rollback is 2. With 6 rows and rows 2 and 4 bad while continuing, 4 rows are
  // applied and both failures are listed.
  QTest::newRow("all rows") << 5 << QList<int>{} << false << "applied 5";
  QTest::newRow("failing row stops") << 5 << QList<int>{2} << false << "stopped at 2 after 2: ORA-01400; 2 rows";
  QTest::newRow("failing rows skipped") << 6 << QList<int>{2, 4} << true << "applied 4 failed 2 4 ORA-01400; 4 rows";
  QTest::newRow("first row fails") << 3 << QList<int>{0} << false << "stopped at 0 after 0: ORA-01400; 0 rows";
  // Batches of 4500 rows are used so that the failing rows sit far into the batch, at 2500, 4100
  // and 4499.
  QTest::newRow("many rows, failures in later chunks") << 4500 << QList<int>{2500, 4499} << true
                                                        << "applied 4498 failed 2500 4499 ORA-01400; 4498 rows";
  QTest::newRow("many rows, stop in a later chunk") << 4500 << QList<int>{4100} << false
                                                     << "stopped at 4100 after 4100: ORA-01400; 4100 rows";
}

// The same array insert runs through both drivers. Each must produce the exact expected string.
void TestNetDriver::arrayDml() {
  QFETCH(int, rowCount);
  QFETCH(QList<int>, badRows);
  QFETCH(bool, continueOnError);
  QFETCH(QString, expected);
  // shape declares the two binds once (ID as Number, NAME untyped). Every entry in rows then
  // supplies one value per bind, in that order.
  const QList<Param> shape{param(QStringLiteral("ID"), Value(), DataType::Number), param(QStringLiteral("NAME"), Value())};
  QList<QList<Value>> rows;
  // Row i carries ID i + 1 unless it is listed as bad, in which case its ID is null.
  for (int i = 0; i < rowCount; ++i)
    rows.append({badRows.contains(i) ? Value() : Value::integer(i + 1), Value::text(QStringLiteral("name %1").arg(i))});
  // The table is created, the batch run, and the outcome turned into a string. The row count is
  // then read before rolling back and dropping, so the next driver starts with no table.
  auto outcome = [&](DriverConnection &c) {
    QList<Param> none;
    c.execute(QStringLiteral("CREATE TABLE NET_BATCH (ID NUMBER PRIMARY KEY, NAME VARCHAR2(20))"), none);
    QString out;
    try {
      // With continueOnError, failures come back in BatchResult.errors. Without it, the first
      // failure throws BatchException with the failing row and the rows applied before it.
      const BatchResult r = c.executeBatch(QStringLiteral("INSERT INTO NET_BATCH (ID, NAME) VALUES (:ID, :NAME)"), shape, rows,
                                           continueOnError);
      out = QStringLiteral("applied %1").arg(r.rowsAffected);
      if (!r.errors.isEmpty()) {
        out += QStringLiteral(" failed");
        for (const BatchError &e : r.errors) out += QLatin1Char(' ') + QString::number(e.row);
        // Only the first nine characters of the message are kept, "ORA-01400", so the two drivers'
        // message wording can differ past the code.
        out += QLatin1Char(' ') + r.errors.first().error.message.left(9);
      }
    } catch (const BatchException &e) {
      out = QStringLiteral("stopped at %1 after %2: %3").arg(e.row()).arg(e.rowsAffected()).arg(e.message().left(9));
    }
    ExecResult n = c.execute(QStringLiteral("SELECT COUNT(*) FROM NET_BATCH"), none);
    const std::vector<Row> count = fetchAll(*n.cursor);
    // The table count is added only after a stop (the text has ':') or listed failures. A clean
    // run is expected as "applied N" alone.
    if (out.contains(QLatin1Char(':')) || out.contains(QLatin1String("failed")))
      out += QStringLiteral("; %1 rows").arg(count.at(0).at(0).toInt());
    c.rollback();
    c.execute(QStringLiteral("DROP TABLE NET_BATCH"), none);
    return out;
  };
  ConnectParams ep;
  ep.driver = QStringLiteral("embedded");
  ep.server = QStringLiteral("embedded:") + listener_->database()->path();
  ep.user = QStringLiteral("SCOTT");
  ep.password = QStringLiteral("tiger");
  QCOMPARE(outcome(*DriverRegistry::connect(ep)), expected);
  QCOMPARE(outcome(*connect()), expected);
}
