// Session, query and script behaviour that does not depend on an engine,
// against the scripted driver of FakeDriver.h.
#include "FakeDriver.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace quarn;

class TestSessionFake : public QObject {
  Q_OBJECT

  std::unique_ptr<Session> login(const QString &password = QStringLiteral("tiger")) {
    auto s = std::make_unique<Session>();
    s->setDriverName(QStringLiteral("fake"));
    s->setUserName(QStringLiteral("scott"));
    s->setPassword(password);
    s->open();
    return s;
  }

private slots:
  void initTestCase() { fake::registerDriver(); }
  void init() { fake::state().reset(); }

  void wrongPasswordIsOraError() {
    Session s;
    s.setDriverName(QStringLiteral("fake"));
    s.setPassword(QStringLiteral("nope"));
    try {
      s.open();
      QFAIL("connected with a wrong password");
    } catch (const DbException &e) {
      QCOMPARE(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    QVERIFY(!s.isConnected());
  }

  void callsRunOnTheWorkerAndRethrow() {
    auto s = login();
    QCOMPARE(s->connectedUser(), QStringLiteral("SCOTT"));
    QCOMPARE(s->serverVersion(), QStringLiteral("Fake Database 1.0"));
    QThread *worker = s->run([](DriverConnection &) { return QThread::currentThread(); });
    QVERIFY(worker != QThread::currentThread());
    QCOMPARE(worker, s->workerThread());
    QVERIFY_THROWS_EXCEPTION(DbException, s->run([](DriverConnection &) { throw DbException(942, "x"); }));
    // From another thread the call blocks instead of running an event loop.
    QThread *other = QThread::create([&] { QCOMPARE(s->run([](DriverConnection &c) { return c.userName(); }), QStringLiteral("SCOTT")); });
    other->start();
    QVERIFY(other->wait(5000));
    delete other;
  }

  void eventsKeepFlowingWhileWaiting() {
    auto s = login();
    int ticks = 0;
    QTimer t;
    connect(&t, &QTimer::timeout, [&] { ++ticks; });
    t.start(20);
    QSignalSpy busy(s.get(), &Session::busyChanged);
    s->run([](DriverConnection &c) {
      QList<Param> none;
      c.execute(QStringLiteral("SLEEP 300"), none);
    });
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(busy.count(), 2);
  }

  void cancelStopsWithinASecondAndSessionStaysUsable() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SLEEP 20000"));
    QElapsedTimer timer;
    QTimer::singleShot(200, [&] {
      timer.start();
      q.breakExec();
    });
    try {
      q.execute();
      QFAIL("not cancelled");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1013);
    }
    QVERIFY(timer.elapsed() < 1000);
    q.setSQL(QStringLiteral("GEN 3"));
    q.open();
    QCOMPARE(q.rowCount(), 3);
  }

  void fetchesOnlyWhatIsAsked() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 1000000"));
    q.setFetchRows(25);
    q.open();
    QCOMPARE(q.rowCount(), 25);
    QCOMPARE(fake::state().rowsProduced.load(), 25);
    QVERIFY(!q.fetchedAll());
    QCOMPARE(q.fetchMore(100), 100);
    QCOMPARE(q.rowCount(), 125);
    // next() past the end fetches one more batch
    q.setRecNo(125);
    q.next();
    QCOMPARE(q.rowCount(), 150);
    QCOMPARE(q.recNo(), 126);
    QCOMPARE(q.fieldByName("ID").asInteger(), 126);
    QCOMPARE(fake::state().rowsProduced.load(), 150);
  }

  void iterationAndTypedFields() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 60"));
    q.setFetchRows(7);
    q.open();
    int n = 0;
    for (q.first(); !q.eof(); q.next()) ++n;
    QCOMPARE(n, 60);
    QVERIFY(q.fetchedAll());
    QVERIFY(q.locate(QStringLiteral("NAME"), Value::text("name 42")));
    QCOMPARE(q.recNo(), 42);
    QCOMPARE(q.fieldByName("id").asInteger(), 42);
    QCOMPARE(q.field(1).asString(), QStringLiteral("name 42"));
    QCOMPARE(q.fieldByName("AMOUNT").asFloat(), 41.25);
    QCOMPARE(q.fieldByName("AMOUNT").asString(), QStringLiteral("41.25"));
    QCOMPARE(q.fieldByName("AT").asDateTime(), QDateTime(QDate(2024, 2, 11), QTime(12, 0)));
    QVERIFY(!q.fieldByName("AT").isNull());
    QVERIFY(q.locate(QStringLiteral("name"), Value::text("NAME 7"), LocateOption::CaseInsensitive));
    QCOMPARE(q.recNo(), 7);
    QVERIFY(!q.locate(QStringLiteral("ID"), Value::integer(61)));
    QVERIFY_THROWS_EXCEPTION(DbException, q.fieldByName("NOPE"));
    q.last();
    QCOMPARE(q.recNo(), 60);
    QVERIFY(q.eof());
  }

  void backgroundFetchAll() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 20000"));
    q.setFetchRows(500);
    q.open();
    QSignalSpy progress(&q, &Query::progress);
    QSignalSpy done(&q, &Query::fetchFinished);
    q.startFetchAll();
    QVERIFY(q.isFetchingAll());
    QVERIFY(!q.canFetchMore());
    QVERIFY(done.wait(10000));
    QCOMPARE(q.rowCount(), 20000);
    QVERIFY(progress.count() >= 2);
    QVERIFY(!q.isFetchingAll());
    QCOMPARE(q.rowStore().intAt(19999, 0), 20000);
  }

  void asyncBatchArrivesWhileEventsFlow() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 1000"));
    q.open();
    QSignalSpy appended(&q, &DataSet::rowsAppended);
    QSignalSpy batch(&q, &Query::batchFetched);
    q.fetchMoreAsync(100);
    QVERIFY(q.isFetching());
    QVERIFY(!q.canFetchMore());
    q.fetchMoreAsync(100);   // ignored while one is on its way
    QVERIFY(batch.wait(5000));
    QCOMPARE(batch.count(), 1);
    QCOMPARE(batch.first().first().toInt(), 100);
    QCOMPARE(appended.first().at(0).toInt(), 25);
    QCOMPARE(appended.first().at(1).toInt(), 124);
    QCOMPARE(q.rowCount(), 125);
    // closing while a batch is on its way drops it
    q.fetchMoreAsync(100);
    q.close();
    QTest::qWait(100);
    QCOMPARE(q.rowCount(), 0);
    QCOMPARE(fake::state().openCursors.load(), 0);
  }

  void cancelledBackgroundFetchKeepsWhatCame() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 5000000"));
    q.open();
    QSignalSpy done(&q, &Query::fetchFinished);
    q.startFetchAll();
    QTimer::singleShot(50, &q, [&] { q.cancelFetch(); });
    QVERIFY(done.wait(10000));
    QVERIFY(q.rowCount() < 5000000);
    QVERIFY(q.canFetchMore());
    const int before = q.rowCount();
    QCOMPARE(q.fetchMore(10), 10);
    QCOMPARE(q.rowStore().intAt(before, 0), before + 1);   // no row lost or repeated
  }

  void paramsByNameAndPosition() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("ECHO :a, :B, :a, :out"));
    QCOMPARE(q.paramNames(), (QStringList{"A", "B", "OUT"}));
    q.setParam(QStringLiteral("a"), Value::integer(5));
    q.setParam(1, Value::text(QStringLiteral("bee")));
    q.setParam(QStringLiteral(":OUT"), Value(), DataType::Varchar2, ParamDirection::Out);
    q.open();
    QCOMPARE(q.fieldByName("A").asInteger(), 5);
    QCOMPARE(q.fieldByName("B").asString(), QStringLiteral("bee"));
    QCOMPARE(q.paramValue(QStringLiteral("OUT")).toString(), QStringLiteral("out:OUT"));
    // Values of names that stay survive a text change.
    q.setSQL(QStringLiteral("ECHO :b, :c"));
    QCOMPARE(q.paramByName(QStringLiteral("B")).value.toString(), QStringLiteral("bee"));
    QVERIFY(q.paramByName(QStringLiteral("C")).value.isNull());
    QVERIFY_THROWS_EXCEPTION(DbException, q.paramByName(QStringLiteral("A")));
  }

  void macrosAreSubstitutedBeforeSending() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN &N"));
    QCOMPARE(q.macroNames(), QStringList{"N"});
    q.setMacro(QStringLiteral("n"), QStringLiteral("4"));
    q.open();
    QCOMPARE(q.rowCount(), 4);
    QCOMPARE(fake::state().log.last(), QStringLiteral("GEN 4"));
  }

  void errorsCarryCodeAndOffset() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("FAIL 942 7"));
    QVERIFY_THROWS_EXCEPTION(DbException, q.open());
    QCOMPARE(q.lastError().code, 942);
    QCOMPARE(q.errorOffset(), 7);
    QVERIFY(q.lastError().message.startsWith(QStringLiteral("ORA-00942: ")));
    QVERIFY(!q.isActive());
  }

  void cachedUpdatesApplyByRowId() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT ROWID, ID, NAME FROM T"));
    q.setCachedUpdates(true);
    q.open();
    QVERIFY(q.canModify());
    QCOMPARE(q.updatingTable(), QStringLiteral("T"));
    q.setRecNo(2);
    q.edit();
    q.fieldByName("NAME").setValue(Value::text("TWO"));
    q.post();
    q.first();
    q.deleteRecord();
    q.append();
    q.setFieldValue(QStringLiteral("ID"), Value::integer(4));
    q.setFieldValue(QStringLiteral("NAME"), Value::text("four"));
    q.post();
    QCOMPARE(q.pendingUpdateCount(), 3);
    QCOMPARE(fake::state().log.size(), 1);   // nothing sent yet
    QCOMPARE(q.rowCount(), 3);

    // cancelUpdates restores the fetched rows
    q.cancelUpdates();
    QCOMPARE(q.rowCount(), 3);
    QCOMPARE(q.rowStore().textAt(0, 2), QStringLiteral("one"));
    QCOMPARE(q.rowStore().textAt(1, 2), QStringLiteral("two"));
    QVERIFY(!q.updatesPending());

    q.setRecNo(2);
    q.edit();
    q.fieldByName("NAME").setValue(Value::text("TWO"));
    q.post();
    q.first();
    q.deleteRecord();
    q.append();
    q.setFieldValue(QStringLiteral("ID"), Value::integer(4));
    q.setFieldValue(QStringLiteral("NAME"), Value::text("four"));
    q.post();
    QSignalSpy sending(&q, &Query::aboutToSendChange);
    q.applyUpdates();
    QCOMPARE(sending.count(), 3);
    QVERIFY(!q.updatesPending());
    const QStringList log = fake::state().log.mid(1);
    QCOMPARE(log, (QStringList{"DELETE FROM T WHERE ROWID = :K1", "UPDATE T SET \"NAME\" = :P1 WHERE ROWID = :K1",
                               "INSERT INTO T (\"ID\", \"NAME\") VALUES (:P1, :P2)"}));
    QVERIFY(s->inTransaction());
    s->commit();
    QVERIFY(!s->inTransaction());
    const auto &t = fake::state().table;
    QCOMPARE(int(t.size()), 3);
    QCOMPARE(t[0].name, QStringLiteral("TWO"));
    QCOMPARE(t[2].name, QStringLiteral("four"));
    // The inserted row learned its ROWID.
    q.last();
    QCOMPARE(q.fieldByName("ROWID").asString(), t[2].rowId);
  }

  void immediatePostAndStaleRow() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT ROWID, ID, NAME FROM T"));
    q.open();
    q.edit();
    q.setFieldValue(QStringLiteral("NAME"), Value::text("uno"));
    q.post();
    QCOMPARE(fake::state().log.last(), QStringLiteral("UPDATE T SET \"NAME\" = :P1 WHERE ROWID = :K1"));
    // A row that is gone on the server is an error, not a silent no-op.
    s->run([](DriverConnection &c) {
      QList<Param> b{Param{QStringLiteral("K1"), DataType::RowId, ParamDirection::In, Value::text("AAAA02")}};
      c.execute(QStringLiteral("DELETE FROM T WHERE ROWID = :K1"), b);
    });
    q.next();
    q.edit();
    q.setFieldValue(QStringLiteral("NAME"), Value::text("dos"));
    QVERIFY_THROWS_EXCEPTION(DbException, q.post());
    QVERIFY_THROWS_EXCEPTION(DbException, q.next());   // moving on posts, which fails again
    QCOMPARE(q.state(), DataSet::State::Edit);
    q.cancel();
    QCOMPARE(q.fieldByName("NAME").asString(), QStringLiteral("two"));
  }

  void readOnlyAndKeylessResultsRefuseEdits() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 3"));
    q.open();
    QVERIFY(!q.canModify());
    QVERIFY_THROWS_EXCEPTION(DbException, q.edit());
    q.setSQL(QStringLiteral("SELECT ROWID, ID, NAME FROM T"));
    q.setReadOnly(true);
    q.open();
    QVERIFY(!q.canModify());
  }

  void optimizerMode() {
    auto s = login();
    s->setOptimizerMode(QStringLiteral("first_rows"));
    QCOMPARE(fake::state().log.last(), QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = FIRST_ROWS"));
    s->setOptimizerMode(QString());
    QCOMPARE(fake::state().log.last(), QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = ALL_ROWS"));
    const int sent = int(fake::state().log.size());
    QVERIFY_THROWS_EXCEPTION(DbException, s->setOptimizerMode(QStringLiteral("ALL_ROWS; DROP TABLE X")));
    QCOMPARE(int(fake::state().log.size()), sent);
    QCOMPARE(s->optimizerMode(), QString());
  }

  void closeReleasesCursorsAndRollsBack() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("GEN 100"));
    q.open();
    QCOMPARE(fake::state().openCursors.load(), 1);
    s->run([](DriverConnection &c) {
      QList<Param> b{Param{QStringLiteral("K1"), DataType::RowId, ParamDirection::In, Value::text("AAAA01")}};
      c.execute(QStringLiteral("DELETE FROM T WHERE ROWID = :K1"), b);
    });
    QVERIFY(s->inTransaction());
    QSignalSpy gone(s.get(), &Session::disconnected);
    s->close();
    QCOMPARE(gone.count(), 1);
    QVERIFY(!q.isActive());
    QCOMPARE(fake::state().openCursors.load(), 0);
    QCOMPARE(int(fake::state().table.size()), 3);   // the delete was not committed
    QVERIFY_THROWS_EXCEPTION(DbException, q.open());   // ORA-03114
  }

  void brokenConnectionIsReported() {
    auto s = login();
    QSignalSpy broken(s.get(), &Session::broken);
    s->run([](DriverConnection &c) { static_cast<fake::Connection &>(c).dead_ = true; });
    QVERIFY_THROWS_EXCEPTION(DbException, s->ping());
    QCOMPARE(broken.count(), 1);
    QVERIFY(s->isBroken());
    s->reconnect();
    s->ping();
    QVERIFY(!s->isBroken());
  }

  void scriptRunsStatementByStatement_data() {
    QTest::addColumn<bool>("stopOnError");
    QTest::addColumn<int>("ran");
    QTest::newRow("continue") << false << 3;
    QTest::newRow("stop") << true << 1;
  }
  void scriptRunsStatementByStatement() {
    QFETCH(bool, stopOnError);
    QFETCH(int, ran);
    auto s = login();
    Script script(s.get());
    script.setStopOnError(stopOnError);
    script.setSQL(QStringLiteral("SET SERVEROUTPUT ON\nGEN 3;\nFAIL 904 2;\nbegin\n  x := 1;\nend;\n/\nGEN 2;\n"));
    QList<int> rowsSeen;
    connect(&script, &Script::queryOpened, [&](int, Query *q) { rowsSeen << q->rowCount(); });
    QStringList commands;
    connect(&script, &Script::clientCommand, [&](int, const ScriptStatement &st) { commands << st.command; });
    QVERIFY(!script.execute());
    const QList<ScriptResult> &r = script.results();
    QCOMPARE(r.size(), 5);
    QCOMPARE(commands, QStringList{"SET"});
    QVERIFY(r[2].failed);
    QCOMPARE(r[2].error.code, 904);
    QCOMPARE(r[2].error.offset, 2);
    QCOMPARE(script.errorCount(), 1);
    int sent = 0;
    for (const QString &l : fake::state().log) sent += l.startsWith(QLatin1String("GEN")) || l.startsWith(QLatin1String("begin"));
    QCOMPARE(sent, ran);
    QCOMPARE(rowsSeen.first(), 3);
    if (!stopOnError) {
      QCOMPARE(fake::state().log.at(fake::state().log.size() - 2), QStringLiteral("begin\n  x := 1;\nend;"));
      QVERIFY(r[4].skipped == false && !r[4].failed);
    } else {
      QVERIFY(r[3].skipped && r[4].skipped);
    }
  }
};

QTEST_MAIN(TestSessionFake)
#include "test_session_fake.moc"
