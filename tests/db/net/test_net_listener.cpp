// The listener in-process, driven by a small client built on the codec: the
// reply variants real servers send, cancel with break/reset, a vanished
// client, hostile bytes, and refusal of unknown services.
#include "db/net/ClientChannel.h"
#include "db/net/NetListener.h"
#include "db/net/ResponseDecoder.h"
#include "db/net/SocketIo.h"
#include "db/net/SyntheticSource.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace quarn;
using namespace quarn::net;

namespace {

// Queries over the codec's client channel.
class MiniClient {
public:
  MiniClient(quint16 port, const QByteArray &service, int fieldVersion = 12) {
    ClientOptions o;
    o.port = port;
    o.serviceName = service;
    o.maxFieldVersion = fieldVersion;
    o.callTimeoutMs = 20000;
    ch_.open(o);
  }
  void logon(const QByteArray &user, const QByteArray &password) { ch_.logon(user, password); }

  ExecuteRequest executeOf(const QByteArray &sql, quint32 arraySize) {
    ExecuteRequest e;
    e.header.code = fn::Execute;
    e.header.seq = ch_.nextSeq();
    e.options = exec::Parse | exec::Execute | exec::Fetch | exec::NotPlsql;
    e.hasSql = true;
    e.sql = sql;
    e.numIters = arraySize;
    e.al8i4[0] = 1;
    e.al8i4[7] = 1;
    return e;
  }

  // Executes a query and fetches every row with the given array size.
  std::vector<Row> query(const QByteArray &sql, quint32 arraySize) {
    // The writer is built over the channel's capabilities and is reused for every fetch below.
    TtcWriter w(&ch_.caps());
    executeOf(sql, arraySize).write(w);
    ResponseContext ctx;
    Response r = ch_.call(w, ResponseKind::Execute, ctx);
    // Any error other than 0 or 1403 throws before rows are kept.
    throwIfError(r);
    std::vector<Row> rows = std::move(r.rows);
    // The cursor id is read from the execute reply's error block, so that block must be present
    // here. Each fetch then names this cursor.
    const quint32 cursor = r.error->cursorId;
    // Error 1403 on a reply means no rows remain. For example, 2500 rows at array size 1000 take
    // the execute reply, then fetches, until a reply carries 1403.
    while (r.error->errorNum != 1403) {
      FetchRequest f;
      f.header.code = fn::Fetch;
      f.header.seq = ch_.nextSeq();
      f.cursorId = cursor;
      f.numRows = arraySize;
      f.write(w);
      r = ch_.call(w, ResponseKind::Execute, ctx);
      throwIfError(r);
      // Rows of the reply that carries 1403 are still appended, because the loop condition is
      // checked only after this.
      for (Row &row : r.rows) rows.push_back(std::move(row));
    }
    return rows;
  }

  ClientChannel &channel() { return ch_; }

private:
  // A reply with no error block passes, and so do the codes 0 and 1403.
  static void throwIfError(const Response &r) {
    if (r.error && r.error->errorNum != 0 && r.error->errorNum != 1403)
      throw DbException(int(r.error->errorNum), QString::fromUtf8(r.error->message).trimmed());
  }
  ClientChannel ch_;
};

// This backend serves the SYNTHETIC service. Each logon gets a fresh synthetic connection, and
// BENCH with password bench is the one registered user.
std::shared_ptr<StaticBackend> syntheticBackend() {
  auto b = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return openSyntheticConnection(); });
  b->addUser(QStringLiteral("BENCH"), "bench");
  return b;
}

// A session whose calls block until cancelled and that records how it ended.
struct Probe {
  // The flags are atomics because the listener's session thread sets them while the test thread
  // polls them.
  std::atomic<bool> rolledBack{false};
  std::atomic<bool> closed{false};
  // This is set as soon as execute starts, so the test knows the session is inside the call before
  // it drops the client.
  std::atomic<bool> inCall{false};
};

// Execute blocks until cancel() is called, then throws 1013. Rollback and close only record
// themselves in the Probe, which must outlive the connection.
class BlockingConnection : public DriverConnection {
public:
  explicit BlockingConnection(Probe *p) : probe_(p) {}
  ExecResult execute(const QString &, QList<Param> &) override {
    probe_->inCall = true;
    while (!cancel_) QThread::msleep(5);
    throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
  }
  void commit() override {}
  void rollback() override { probe_->rolledBack = true; }
  // Always reports an open transaction, which vanishedClientRollsBack expects to see rolled back.
  bool inTransaction() const override { return true; }
  void ping() override {}
  QString serverVersion() const override { return QString(); }
  QString userName() const override { return QStringLiteral("SCOTT"); }
  void setAutoCommit(bool) override {}
  void cancel() override { cancel_ = true; }
  void close() override { probe_->closed = true; }

private:
  Probe *probe_;
  std::atomic<bool> cancel_{false};
};

// Polls cond every 10 ms until it holds. Returns false once ms milliseconds (default 5000) have
// passed, so callers wrap it in QVERIFY.
bool waitFor(const std::function<bool()> &cond, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(10);
  }
  return true;
}

} // namespace

class TestNetListener : public QObject {
  Q_OBJECT
private slots:
  void replyVariants_data();
  void replyVariants();
  void cancelWithBreakReset();
  void vanishedClientRollsBack();
  void hostileBytesDropOnlyThatClient();
  void refusedCallLeavesSessionUsable();
  void rowsAnnouncedWithoutValuesAreRefused();
  void unknownServiceIsRefused();
  void wrongPasswordIsDenied();
};

// Each row names a reply variant to switch on in the listener and the field version the client
// offers. Only the "eor" and "all" rows offer 24.
void TestNetListener::replyVariants_data() {
  QTest::addColumn<QString>("variant");
  QTest::addColumn<int>("fieldVersion");
  QTest::newRow("plain") << "" << 12;
  QTest::newRow("split messages") << "split" << 12;
  QTest::newRow("end-of-response markers") << "eor" << 24;
  QTest::newRow("server piggybacks") << "piggyback" << 12;
  QTest::newRow("bit vectors") << "bitvector" << 12;
  QTest::newRow("execute parameters") << "params" << 12;
  QTest::newRow("all at field version 24") << "all" << 24;
}

void TestNetListener::replyVariants() {
  QFETCH(QString, variant);
  QFETCH(int, fieldVersion);
  ListenerOptions o;
  o.port = 0;
  // The listener offers 24 in every row, while the client offers the row's fieldVersion.
  o.fieldVersion = 24;
  // The "all" row switches on every variant together.
  const bool all = variant == QLatin1String("all");
  o.splitMessages = all || variant == QLatin1String("split");
  o.endOfResponse = all || variant == QLatin1String("eor");
  o.serverPiggybacks = all || variant == QLatin1String("piggyback");
  o.bitVectors = all || variant == QLatin1String("bitvector");
  o.execParameters = all || variant == QLatin1String("params");
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  MiniClient c(l.port(), "SYNTHETIC", fieldVersion);
  c.logon("bench", "bench");
  // 2500 rows at array size 1000 cross batch boundaries. Indices 999 and 1000 sit on either side
  // of the first boundary, and 2499 is the last row.
  const std::vector<Row> rows = c.query("select * from synthetic_rows(2500)", 1000);
  QCOMPARE(int(rows.size()), 2500);
  // Every value except the id repeats every 1000 rows. At i = 1000 the id is 1001 but the name is
  // "name 1". Column 6 is null when i % 1000 + 1 is a multiple of 7, e.g. i = 6.
  for (int i : {0, 6, 999, 1000, 2499}) {
    const Row &r = rows[size_t(i)];
    QCOMPARE(r[0].toString(), QString::number(i + 1));
    QCOMPARE(r[1].toString(), QStringLiteral("name %1").arg(i % 1000 + 1));
    QCOMPARE(r[6].isNull(), (i % 1000 + 1) % 7 == 0);
    // Column 3 is a fixed UTC base plus i % 1000 + 1 seconds.
    QCOMPARE(r[3].toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i % 1000 + 1));
    QCOMPARE(r[9].toBytes().size(), 8);
  }
  // CODE and FLAG repeat from row to row: the bit-vector variant leaves them out
  QCOMPARE(rows[1][5].toString(), QStringLiteral("C000"));
  // CODE stays C000 through row 8 and changes at row 9. A left-out repeated value must therefore
  // be taken from the previous row and not left empty.
  QCOMPARE(rows[8][5].toString(), QStringLiteral("C000"));
  QCOMPARE(rows[9][5].toString(), QStringLiteral("C001"));
  // FLAG changes between rows 1 and 2 and holds through row 4.
  QCOMPARE(rows[1][8].toString(), QStringLiteral("0"));
  QCOMPARE(rows[2][8].toString(), QStringLiteral("1"));
  QCOMPARE(rows[4][8].toString(), QStringLiteral("1"));
}

// The main thread waits in call() while a second thread interrupts the channel.
void TestNetListener::cancelWithBreakReset() {
  ListenerOptions o;
  o.port = 0;
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  MiniClient c(l.port(), "SYNTHETIC");
  c.logon("bench", "bench");
  TtcWriter w(&c.channel().caps());
  // The sleep query is expected to outlast the 1500 ms bound below, so only the interrupt can end
  // it in time.
  c.executeOf("select * from synthetic_sleep(30)", 10).write(w);
  // Captures c by reference, so the thread must be joined before c goes out of scope.
  std::thread canceller([&] {
    QThread::msleep(300);
    c.channel().interrupt();
  });
  QElapsedTimer t;
  t.start();
  ResponseContext ctx;
  // The interrupted call returns a Response carrying 1013 instead of throwing.
  const Response r = c.channel().call(w, ResponseKind::Execute, ctx);
  canceller.join();
  QCOMPARE(r.error->errorNum, 1013u);
  // The 300 ms delay plus the break/reset exchange must fit in 1500 ms.
  QVERIFY(t.elapsed() < 1500);
  // the session goes on
  QCOMPARE(int(c.query("select * from synthetic_rows(3)", 10).size()), 3);
}

void TestNetListener::vanishedClientRollsBack() {
  Probe probe;
  ListenerOptions o;
  o.port = 0;
  NetListener l(o);
  // Every logon gets a BlockingConnection reporting to the same probe.
  auto b = std::make_shared<StaticBackend>([&](const QString &, const QByteArray &) { return std::make_unique<BlockingConnection>(&probe); });
  b->addUser(QStringLiteral("SCOTT"), "tiger");
  l.addService(QStringLiteral("BLOCK"), b);
  l.start();
  {
    MiniClient c(l.port(), "BLOCK");
    c.logon("scott", "tiger");
    // The logged-on client counts as one session.
    QCOMPARE(l.sessionCount(), 1);
    TtcWriter w(&c.channel().caps());
    c.executeOf("update emp set sal = sal + 1", 0).write(w);
    // sendRequest does not wait for a reply, so this thread stays free while the session blocks.
    c.channel().sendRequest(w);
    QVERIFY(waitFor([&] { return probe.inCall.load(); }));
    // Drops the connection while the server-side execute is still blocked. The session has to
    // cancel it, roll back and close.
    c.channel().abort();
  } // the client went away in the middle of the call
  // The session ends asynchronously, so the probe flags are read only after the count reaches
  // zero.
  QVERIFY(waitFor([&] { return l.sessionCount() == 0; }));
  QVERIFY(probe.rolledBack);
  QVERIFY(probe.closed);
}

void TestNetListener::hostileBytesDropOnlyThatClient() {
  ListenerOptions o;
  o.port = 0;
  // The 2 second request timeout lets the packet that claims more than it sends be dropped within
  // the 5000 ms wait below.
  o.requestTimeoutSec = 2;
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  // The fixed seed makes the junk bytes the same on every run.
  QRandomGenerator rng(7);
  const QList<QByteArray> attacks = {
      QByteArray::fromHex("0004000001000000"),             // length below the header
      QByteArray::fromHex("ffff000001000000") + QByteArray(100, 'x'), // claims more than it sends
      QByteArray::fromHex("0008000063000000"),             // unknown packet type
      QByteArray(3000, '\xff'),
  };
  // Each string is sent on a raw socket before any handshake, and each one must end with the
  // socket closed.
  for (const QByteArray &bytes : attacks) {
    Socket s = Socket::connectTo(QStringLiteral("127.0.0.1"), l.port(), 2000);
    s.writeAll(bytes);
    char buf[64];
    QVERIFY(s.waitReadable(5000)); // closed by the listener (read returns 0)
    QCOMPARE(s.readSome(buf, sizeof buf), qsizetype(0));
  }
  // garbage after a proper logon: only that session ends
  {
    MiniClient c(l.port(), "SYNTHETIC");
    c.logon("bench", "bench");
    QByteArray junk(500, '\0');
    for (char &ch : junk) ch = char(rng.bounded(256));
    // The first two bytes are set so the junk is framed as an execute function call and reaches
    // the request decoding.
    junk[0] = msg::Function;
    junk[1] = char(fn::Execute);
    TtcWriter w(&c.channel().caps());
    w.raw(junk);
    ResponseContext ctx;
    // the client is told why before the session ends
    const Response r = c.channel().call(w, ResponseKind::Execute, ctx);
    QVERIFY(r.error);
    QCOMPARE(r.error->errorNum, 3137u);
    TtcWriter again(&c.channel().caps());
    again.raw(junk);
    ResponseContext ctx2;
    // Once the session has ended, sending on the channel throws DbException.
    QVERIFY_THROWS_EXCEPTION(DbException, c.channel().call(again, ResponseKind::Execute, ctx2));
  }
  // A new client afterwards still gets full service from the same listener.
  MiniClient good(l.port(), "SYNTHETIC");
  good.logon("bench", "bench");
  QCOMPARE(int(good.query("select * from synthetic_rows(10)", 100).size()), 10);
}

void TestNetListener::refusedCallLeavesSessionUsable() {
  ListenerOptions o;
  o.port = 0;
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  MiniClient c(l.port(), "SYNTHETIC");
  c.logon("bench", "bench");
  // re-execute of a cursor the session never opened, with bind values after it
  TtcWriter w(&c.channel().caps());
  ReExecuteRequest re;
  re.header.code = fn::ReExecute;
  re.header.seq = 9;
  re.cursorId = 999;
  re.numIters = 1;
  re.write(w);
  // Bind row data follows the request. The query below shows it did not upset the parsing of later
  // calls.
  w.u8(msg::RowData);
  w.clr(QByteArray("stale bind"));
  ResponseContext ctx;
  const Response r = c.channel().call(w, ResponseKind::Execute, ctx);
  // The refusal arrives as an ordinary reply with 1001, and the next query on the same session
  // still returns its 4 rows.
  QCOMPARE(r.error->errorNum, 1001u);
  QCOMPARE(int(c.query("select * from synthetic_rows(4)", 10).size()), 4);
}

// A DML call whose only bind is a RETURNING target carries no values: only
// the announced row count would drive its runs. A count beyond any real
// array call is refused with ORA-03137 and that session ends; others go on.
void TestNetListener::rowsAnnouncedWithoutValuesAreRefused() {
  ListenerOptions o;
  o.port = 0;
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  MiniClient c(l.port(), "SYNTHETIC");
  c.logon("bench", "bench");
  ExecuteRequest e = c.executeOf("insert into t (a) values (1) returning a into :x", 0);
  // Fetch is dropped from the options, so the call runs as DML only.
  e.options = exec::Parse | exec::Execute | exec::NotPlsql;
  e.al8i4[1] = 1000001; // rows announced
  BindMeta out;
  out.oraType = ora::Varchar;
  out.bufferSize = 100;
  // The one bind has a type and buffer size but no value.
  e.binds = {out};
  TtcWriter w(&c.channel().caps());
  e.write(w);
  ResponseContext ctx;
  const Response r = c.channel().call(w, ResponseKind::Execute, ctx);
  QVERIFY(r.error);
  QCOMPARE(r.error->errorNum, 3137u);
  // the session has ended
  QVERIFY(waitFor([&] { return l.sessionCount() == 0; }));
  TtcWriter again(&c.channel().caps());
  c.executeOf("select * from synthetic_rows(1)", 10).write(again);
  ResponseContext ctx2;
  // The ended session makes the client's next call throw rather than return a reply.
  QVERIFY_THROWS_EXCEPTION(DbException, c.channel().call(again, ResponseKind::Execute, ctx2));
  MiniClient good(l.port(), "SYNTHETIC");
  good.logon("bench", "bench");
  QCOMPARE(int(good.query("select * from synthetic_rows(5)", 100).size()), 5);
}

// Covers two refusals: an unknown service, and a second session when maxSessions is 1.
void TestNetListener::unknownServiceIsRefused() {
  ListenerOptions o;
  o.port = 0;
  o.maxSessions = 1;
  NetListener l(o);
  l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
  l.start();
  try {
    // The constructor opens the channel, so the refusal throws here.
    MiniClient c(l.port(), "NOPE");
    QFAIL("connected to an unknown service");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12514);
  }
  // The refused connect must not hold the single slot, or first below would be refused too.
  QVERIFY(waitFor([&] { return l.sessionCount() == 0; }));
  MiniClient first(l.port(), "SYNTHETIC");
  try {
    // first holds the only slot, so this connect must fail with 12519.
    MiniClient second(l.port(), "SYNTHETIC");
    QFAIL("connected beyond the session limit");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12519);
  }
}

void TestNetListener::wrongPasswordIsDenied() {
  // The logon flavour is a listener option, so each flavour gets its own listener.
  for (LogonFlavour f : {LogonFlavour::Verifier12c, LogonFlavour::Verifier11g, LogonFlavour::Verifier11gLegacy}) {
    ListenerOptions o;
    o.port = 0;
    o.logon = f;
    NetListener l(o);
    l.addService(QStringLiteral("SYNTHETIC"), syntheticBackend());
    l.start();
    // Connecting succeeds. Only the logon with a wrong password is expected to fail.
    MiniClient bad(l.port(), "SYNTHETIC");
    try {
      bad.logon("bench", "wrong");
      QFAIL("logged on with a wrong password");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
    }
    // A second client with the right password must still work on the same listener.
    MiniClient good(l.port(), "SYNTHETIC");
    good.logon("bench", "bench");
    QCOMPARE(int(good.query("select * from synthetic_rows(1)", 10).size()), 1);
  }
}

QTEST_GUILESS_MAIN(TestNetListener)
#include "test_net_listener.moc"
