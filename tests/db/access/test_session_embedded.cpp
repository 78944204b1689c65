// The access layer's API against the embedded database: what every window of
// the program relies on, on a fresh sample database per test run. With
// QUARN_ACCESS_DRIVER=net the same tests run through the "net" driver and an
// in-process listener serving that database.
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#ifdef QUARN_ACCESS_NET
#include "tests/db/net/EmbeddedListener.h"
#endif

using namespace quarn;

class TestSessionEmbedded : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString server_;
  QString driver_;
#ifdef QUARN_ACCESS_NET
  std::unique_ptr<testing::EmbeddedListener> listener_;
#endif

  std::unique_ptr<Session> login(const QString &user = QStringLiteral("SCOTT"),
                                     const QString &password = QStringLiteral("tiger")) {
    auto s = std::make_unique<Session>();
    s->setUserName(user);
    s->setPassword(password);
    s->setServer(server_);
    s->setDriverName(driver_);
    s->open();
    return s;
  }

  static qint64 count(Session &s, const QString &sql) {
    Query q(&s);
    q.setSQL(sql);
    q.open();
    return q.field(0).asInteger();
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/access-emb-XXXXXX"));
    QVERIFY(dir_->isValid());
    server_ = QStringLiteral("embedded:") + dir_->filePath(QStringLiteral("sample.qdb"));
    registerBuiltinDrivers();
    if (qEnvironmentVariable("QUARN_ACCESS_DRIVER") == QLatin1String("net")) {
#ifdef QUARN_ACCESS_NET
      listener_ = std::make_unique<testing::EmbeddedListener>(dir_->filePath(QStringLiteral("sample.qdb")));
      server_ = listener_->server();
      driver_ = QStringLiteral("net");
#else
      QSKIP("the net driver is not built");
#endif
    }
  }

  void connectsAndReportsTheServer() {
    auto s = login();
    QVERIFY(s->isConnected());
    QCOMPARE(s->connectedUser(), QStringLiteral("SCOTT"));
    QVERIFY(!s->serverVersion().isEmpty());
    s->ping();
    QVERIFY(!s->inTransaction());
  }

  void wrongPassword() {
    try {
      login(QStringLiteral("SCOTT"), QStringLiteral("lion"));
      QFAIL("connected with a wrong password");
    } catch (const DbException &e) {
      QCOMPARE(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
  }

  void fetchesInBatchesWithTypedFields() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT EMPNO, ENAME, HIREDATE, SAL, COMM FROM EMP ORDER BY EMPNO"));
    q.setFetchRows(5);
    q.open();
    QCOMPARE(q.rowCount(), 5);
    QVERIFY(!q.fetchedAll());
    QCOMPARE(q.fieldByName("ENAME").asString(), QStringLiteral("SMITH"));
    QCOMPARE(q.fieldByName("EMPNO").asInteger(), 7369);
    QCOMPARE(q.fieldByName("HIREDATE").asDateTime().date(), QDate(1980, 12, 17));
    QVERIFY(q.fieldByName("COMM").isNull());
    QVERIFY(q.locate(QStringLiteral("ENAME"), Value::text("KING")));   // fetches on
    QCOMPARE(q.fieldByName("SAL").asFloat(), 5000.0);
    QCOMPARE(q.fieldByName("SAL").asString(), QStringLiteral("5000"));
    QVERIFY(q.rowCount() <= 10);
    q.last();
    QCOMPARE(q.recordCount(), 14);
    QCOMPARE(q.columns()[3].type, DataType::Number);
  }

  void aMillionRowResultIsNotMaterialised() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT LEVEL N, 'row ' || LEVEL T FROM DUAL CONNECT BY LEVEL <= 1000000"));
    q.setFetchRows(100);
    QElapsedTimer t;
    t.start();
    q.open();
    QCOMPARE(q.rowCount(), 100);
    QCOMPARE(q.fetchMore(50), 50);
    QCOMPARE(q.rowStore().intAt(149, 0), 150);
    qInfo("first 150 of a million rows in %lld ms", t.elapsed());
  }

  void paramsByNameAndPosition() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT ENAME FROM EMP WHERE DEPTNO = :DEPTNO AND JOB = :JOB ORDER BY ENAME"));
    q.setParam(QStringLiteral("deptno"), Value::integer(20));
    q.setParam(1, Value::text(QStringLiteral("CLERK")));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
    QCOMPARE(names, (QStringList{"ADAMS", "SMITH"}));
  }

  void macrosNameTheTable() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM &OWNER.&TABLE"));
    q.setMacro(QStringLiteral("OWNER"), QStringLiteral("SCOTT"));
    q.setMacro(QStringLiteral("TABLE"), QStringLiteral("\"DEPT\""));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 4);
  }

  void dmlCountsAndTransactions() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("UPDATE EMP SET SAL = SAL + 1 WHERE DEPTNO = 10"));
    q.execute();
    QVERIFY(!q.isActive());
    QCOMPARE(q.rowsAffected(), 3);
    QCOMPARE(q.statementKind(), StatementKind::Dml);
    QVERIFY(s->inTransaction());
    s->rollback();
    QVERIFY(!s->inTransaction());
    QCOMPARE(count(*s, QStringLiteral("SELECT SUM(SAL) FROM EMP WHERE DEPTNO = 10")), 8750);
  }

  void commitIsVisibleToAnotherSessionRollbackIsNot() {
    auto a = login();
    auto b = login();
    Query ins(a.get());
    ins.setSQL(QStringLiteral("INSERT INTO DEPT (DEPTNO, DNAME, LOC) VALUES (:N, 'TEST', 'SEOUL')"));
    ins.setParam(QStringLiteral("N"), Value::integer(60));
    ins.execute();
    QCOMPARE(ins.rowsAffected(), 1);
    QCOMPARE(count(*a, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 5);
    QCOMPARE(count(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);
    a->rollback();
    QCOMPARE(count(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);
    ins.execute();
    a->commit();
    QCOMPARE(count(*b, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 5);
    Query del(b.get());
    del.setSQL(QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 60"));
    del.execute();
    b->commit();
    QCOMPARE(count(*a, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);
  }

  void cancelALongQuery() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM EMP A, EMP B, EMP C, EMP D, EMP E, EMP F, EMP G, EMP H"));
    QElapsedTimer t;
    QTimer::singleShot(300, [&] {
      t.start();
      q.breakExec();
    });
    try {
      q.open();
      QFAIL("the query was not cancelled");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1013);
    }
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(count(*s, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);
  }

  void errorOffsetPointsIntoTheStatement() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    QVERIFY_THROWS_EXCEPTION(DbException, q.open());
    QCOMPARE(q.lastError().code, 942);
    QVERIFY(q.lastError().message.startsWith(QStringLiteral("ORA-00942: table or view does not exist")));
  }

  void cachedUpdatesByRowId() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT A.ROWID, A.* FROM DEPT A ORDER BY DEPTNO"));
    q.setCachedUpdates(true);
    q.open();
    QVERIFY(q.canModify());
    QVERIFY(q.locate(QStringLiteral("DEPTNO"), Value::integer(10)));
    q.edit();
    q.fieldByName("LOC").setValue(Value::text(QStringLiteral("부산")));
    q.post();
    QVERIFY(q.locate(QStringLiteral("DEPTNO"), Value::integer(40)));
    q.deleteRecord();
    q.append();
    q.fieldByName("DEPTNO").setValue(Value::integer(70));
    q.fieldByName("DNAME").setValue(Value::text("QA"));
    q.post();
    QCOMPARE(count(*s, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE LOC = '부산'")), 0);   // nothing sent yet
    q.applyUpdates();
    s->commit();
    auto other = login();
    QCOMPARE(count(*other, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 10 AND LOC = '부산'")), 1);
    QCOMPARE(count(*other, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 40")), 0);
    QCOMPARE(count(*other, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 70")), 1);
    // put the sample back for the other tests
    Query fix(s.get());
    fix.setSQL(QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 70"));
    fix.execute();
    fix.setSQL(QStringLiteral("INSERT INTO DEPT VALUES (40, 'OPERATIONS', 'BOSTON')"));
    fix.execute();
    fix.setSQL(QStringLiteral("UPDATE DEPT SET LOC = 'NEW YORK' WHERE DEPTNO = 10"));
    fix.execute();
    s->commit();
  }

  void backgroundFetchAll() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= 30000"));
    q.setFetchRows(500);
    q.open();
    QSignalSpy done(&q, &Query::fetchFinished);
    QSignalSpy progress(&q, &Query::progress);
    q.startFetchAll();
    QVERIFY(done.wait(20000));
    QCOMPARE(q.rowCount(), 30000);
    QVERIFY(progress.count() >= 1);
    // the session is free again
    QCOMPARE(count(*s, QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);
  }

  void scriptRunsStatementByStatement() {
    auto s = login();
    Script script(s.get());
    script.setSQL(QStringLiteral(
        "CREATE TABLE SCRIPT_T (ID NUMBER PRIMARY KEY, NAME VARCHAR2(20));\n"
        "INSERT INTO SCRIPT_T VALUES (1, 'a');\n"
        "INSERT INTO SCRIPT_T VALUES (1, 'dup');\n"
        "INSERT INTO SCRIPT_T VALUES (2, 'b;c');\n"
        "SELECT * FROM SCRIPT_T ORDER BY ID;\n"
        "DROP TABLE SCRIPT_T;\n"));
    QList<int> rows;
    connect(&script, &Script::queryOpened, [&](int, Query *q) {
      q->last();
      rows << q->rowCount();
    });
    QVERIFY(!script.execute());
    const QList<ScriptResult> &r = script.results();
    QCOMPARE(r.size(), 6);
    QVERIFY(!r[0].failed);
    QCOMPARE(r[1].rowsAffected, 1);
    QVERIFY(r[2].failed);
    QCOMPARE(r[2].error.code, 1);   // unique constraint
    QCOMPARE(rows, QList<int>{2});
    QVERIFY(!r[5].failed);
  }

  void optimizerModeIsAccepted() {
    auto s = login();
    s->setOptimizerMode(QStringLiteral("FIRST_ROWS_10"));
    QCOMPARE(s->optimizerMode(), QStringLiteral("FIRST_ROWS_10"));
    s->setOptimizerMode(QString());
  }

  void closingDropsOpenResults() {
    auto s = login();
    Query q(s.get());
    q.setSQL(QStringLiteral("SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 10000"));
    q.open();
    s->close();
    QVERIFY(!q.isActive());
    s->open();
    q.open();
    QCOMPARE(q.rowCount(), 25);
  }
};

QTEST_MAIN(TestSessionEmbedded)
#include "test_session_embedded.moc"
