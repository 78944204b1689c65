// Concurrency and cancel behaviour of the embedded database.
#include "embedded_fixture.h"

#include "db/embedded/EmbeddedDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

using namespace quarn;
using namespace quarn::test;

namespace {

std::shared_ptr<embedded::EmbeddedDatabase> databaseOf(const EmbeddedFixture &f) {
  return embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(f.server()));
}

// Runs sql on c in a thread and keeps the ORA code it ended with (0: success).
struct Background {
  std::thread thread;
  std::atomic<bool> done{false};
  int code = -1;
  qint64 elapsedMs = 0;
  void start(DriverConnection &c, const QString &sql) {
    thread = std::thread([this, &c, sql] {
      QElapsedTimer t;
      t.start();
      code = errorCode(c, sql);
      elapsedMs = t.elapsed();
      done = true;
    });
  }
  void join() {
    if (thread.joinable()) thread.join();
  }
  ~Background() { join(); }
};

} // namespace

class TestEmbeddedSessions : public QObject {
  Q_OBJECT

private slots:
  void separateTransactions() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    exec(*a, QStringLiteral("UPDATE EMP SET SAL = 9999 WHERE EMPNO = 7369"));
    QCOMPARE(scalar(*a, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7369")), QStringLiteral("9999"));
    QCOMPARE(scalar(*b, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7369")), QStringLiteral("800"));
    a->commit();
    QCOMPARE(scalar(*b, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7369")), QStringLiteral("9999"));
  }

  void blockedWriterFailsThenSucceeds() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    databaseOf(f)->setBusyTimeoutMs(400);
    exec(*a, QStringLiteral("UPDATE EMP SET SAL = SAL + 1 WHERE EMPNO = 7369"));
    QElapsedTimer t;
    t.start();
    QCOMPARE(errorCode(*b, QStringLiteral("UPDATE EMP SET COMM = 1 WHERE EMPNO = 7499")), 30006);
    QVERIFY2(t.elapsed() >= 350, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!b->inTransaction());
    QCOMPARE(errorCode(*b, QStringLiteral("SELECT * FROM EMP WHERE EMPNO = 7369 FOR UPDATE NOWAIT")), 54);
    a->commit();
    QCOMPARE(exec(*b, QStringLiteral("UPDATE EMP SET COMM = 1 WHERE EMPNO = 7499")), qint64(1));
    b->commit();
    auto c = f.connect();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SAL || '/' || (SELECT COMM FROM EMP WHERE EMPNO = 7499) FROM EMP WHERE EMPNO = 7369")),
             QStringLiteral("801/1"));
  }

  void waitingWriterProceedsAfterCommit() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    databaseOf(f)->setBusyTimeoutMs(5000);
    exec(*a, QStringLiteral("INSERT INTO DEPT VALUES (50, 'A', 'X')"));
    Background bg;
    bg.start(*b, QStringLiteral("INSERT INTO DEPT VALUES (60, 'B', 'Y')"));
    QThread::msleep(300);
    QVERIFY(!bg.done);
    a->commit();
    bg.join();
    QCOMPARE(bg.code, 0);
    b->commit();
    QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DEPTNO IN (50, 60)")), QStringLiteral("2"));
  }

  void rollbackLosesOnlyItsOwnWork() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    exec(*a, QStringLiteral("INSERT INTO DEPT VALUES (70, 'KEEP', 'X')"));
    a->commit();
    exec(*a, QStringLiteral("INSERT INTO DEPT VALUES (80, 'DROP', 'X')"));
    a->rollback();
    exec(*b, QStringLiteral("DELETE FROM BONUS"));
    b->commit();
    QCOMPARE(scalar(*b, QStringLiteral("SELECT LISTAGG(DNAME, ',') WITHIN GROUP (ORDER BY DEPTNO) FROM DEPT WHERE DEPTNO > 40")),
             QStringLiteral("KEEP"));
  }

  void corruptStoreFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("truncateTo"); // -1: keep content; else cut a real sample file to this many bytes
    QTest::newRow("garbage") << QByteArray(70000, 'x') << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
    QTest::newRow("text file") << QByteArray("CREATE TABLE EMP (X NUMBER);\n") << -1;
    QTest::newRow("half a sample") << QByteArray() << 200000;
    QTest::newRow("first page only") << QByteArray() << 8192;
  }

  void corruptStoreFiles() {
    QFETCH(QByteArray, content);
    QFETCH(int, truncateTo);
    EmbeddedFixture f;
    const QString path = f.dir.filePath(QStringLiteral("test.qdb"));
    if (truncateTo >= 0) {
      f.connect()->close();
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      content = file.read(truncateTo);
      file.close();
      QFile::remove(path);
      QFile::remove(path + QStringLiteral("-wal"));
      QFile::remove(path + QStringLiteral("-shm"));
    }
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    int code = 0;
    try {
      auto c = f.connect();
      rows(*c, QStringLiteral("SELECT COUNT(*) FROM EMP"));
      rows(*c, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES"));
    } catch (const DbException &e) {
      code = e.code();
      QVERIFY2(e.message().startsWith(QLatin1String("ORA-")), qPrintable(e.message()));
    }
    QVERIFY2(code == 1157 || code == 1578 || code == 1017 || code == 1115, qPrintable(QString::number(code)));
    // the broken file is left as it was for the user to inspect, not replaced
    QVERIFY(QFileInfo::exists(path));
  }

  void cancelLongQuery() {
    EmbeddedFixture f;
    auto c = f.connect();
    Background bg;
    bg.start(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 50000000)"));
    QThread::msleep(300);
    QVERIFY(!bg.done);
    QElapsedTimer t;
    t.start();
    c->cancel();
    while (!bg.done && t.elapsed() < 5000) QThread::msleep(5);
    QVERIFY(bg.done);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(bg.code, 1013);
    bg.join();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
  }

  void cancelBlockedWriter() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    databaseOf(f)->setBusyTimeoutMs(30000);
    exec(*a, QStringLiteral("UPDATE EMP SET SAL = SAL WHERE EMPNO = 7369"));
    Background bg;
    bg.start(*b, QStringLiteral("UPDATE EMP SET SAL = SAL WHERE EMPNO = 7499"));
    QThread::msleep(300);
    QVERIFY(!bg.done);
    QElapsedTimer t;
    t.start();
    b->cancel();
    bg.join();
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(bg.code, 1013);
    a->rollback();
    QCOMPARE(exec(*b, QStringLiteral("UPDATE EMP SET SAL = SAL WHERE EMPNO = 7499")), qint64(1));
    b->rollback();
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedSessions)
#include "test_embedded_sessions.moc"
