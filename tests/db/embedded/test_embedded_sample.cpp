// SAMPLE clauses of the embedded database: the sample is a subset of the
// table, SEED makes it repeatable, and the percentage has Oracle's bounds.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

class TestEmbeddedSample : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { c_ = f_.connect(); }

  // Each query gives no row: the sample holds no row that is not in the table.
  void sampleIsSubset_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("row sample") << QStringLiteral("SELECT EMPNO, ENAME, SAL FROM EMP SAMPLE (50) MINUS SELECT EMPNO, ENAME, SAL FROM EMP");
    QTest::newRow("block sample with alias")
        << QStringLiteral("SELECT E.EMPNO FROM EMP SAMPLE BLOCK (60) E WHERE E.DEPTNO = 20 MINUS SELECT EMPNO FROM EMP WHERE DEPTNO = 20");
    QTest::newRow("seeded, joined")
        << QStringLiteral("SELECT E.EMPNO, D.DNAME FROM EMP SAMPLE (40) SEED (3) E JOIN DEPT D ON D.DEPTNO = E.DEPTNO "
                          "MINUS SELECT E.EMPNO, D.DNAME FROM EMP E JOIN DEPT D ON D.DEPTNO = E.DEPTNO");
    QTest::newRow("ROWID of a sampled row") << QStringLiteral("SELECT ROWID FROM EMP SAMPLE (70) MINUS SELECT ROWID FROM EMP");
    QTest::newRow("smallest percentage") << QStringLiteral("SELECT * FROM EMP SAMPLE (0.000001) MINUS SELECT * FROM EMP");
  }

  void sampleIsSubset() {
    QFETCH(QString, sql);
    QVERIFY(rows(*c_, sql).empty());
  }

  void seedRepeats() {
    const QString q = QStringLiteral("SELECT LISTAGG(EMPNO, ',') WITHIN GROUP (ORDER BY EMPNO) FROM EMP SAMPLE (50) SEED (%1)");
    for (int seed : {0, 7, 4294967}) QCOMPARE(scalar(*c_, q.arg(seed)), scalar(*c_, q.arg(seed)));
  }

  void percentageBounds_data() {
    QTest::addColumn<QString>("clause");
    QTest::addColumn<int>("error");
    QTest::newRow("zero") << QStringLiteral("SAMPLE (0)") << 30562;
    QTest::newRow("below the least") << QStringLiteral("SAMPLE (0.0000009)") << 30562;
    QTest::newRow("the least") << QStringLiteral("SAMPLE (0.000001)") << 0;
    QTest::newRow("just below 100") << QStringLiteral("SAMPLE BLOCK (99.9999)") << 0;
    QTest::newRow("100") << QStringLiteral("SAMPLE (100)") << 30562;
    QTest::newRow("block 100") << QStringLiteral("SAMPLE BLOCK (100) SEED (1)") << 30562;
  }

  void percentageBounds() {
    QFETCH(QString, clause);
    QFETCH(int, error);
    QCOMPARE(errorCode(*c_, QStringLiteral("SELECT COUNT(*) FROM EMP %1").arg(clause)), error);
  }

private:
  EmbeddedFixture f_;
  std::unique_ptr<DriverConnection> c_;
};

QTEST_GUILESS_MAIN(TestEmbeddedSample)
#include "test_embedded_sample.moc"
