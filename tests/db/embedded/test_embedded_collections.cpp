// Collection values of the embedded database: what is not built yet fails
// with ORA-03001 naming the construct, never with a syntax error that blames
// valid SQL.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

class TestEmbeddedCollections : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    c_ = f_.connect();
    quietErrors() = true;
  }

  void unbuiltFormsNameThemselves_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("cast multiset") << QStringLiteral("SELECT CAST(MULTISET(SELECT EMPNO FROM EMP) AS SYS.ODCINUMBERLIST) FROM DUAL")
                                   << QStringLiteral("MULTISET");
    QTest::newRow("table of a collection") << QStringLiteral("SELECT * FROM TABLE(SYS.ODCINUMBERLIST(1, 2))") << QStringLiteral("TABLE()");
    QTest::newRow("constructor") << QStringLiteral("SELECT SYS.ODCIVARCHAR2LIST('a', 'b') FROM DUAL") << QStringLiteral("ODCIVARCHAR2LIST");
    QTest::newRow("collect") << QStringLiteral("SELECT COLLECT(ENAME) FROM EMP") << QStringLiteral("COLLECT");
  }

  void unbuiltFormsNameThemselves() {
    QFETCH(QString, sql);
    QFETCH(QString, named);
    try {
      rows(*c_, sql);
      QFAIL("no error");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 3001);
      QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
  }

private:
  EmbeddedFixture f_;
  std::unique_ptr<DriverConnection> c_;
};

QTEST_GUILESS_MAIN(TestEmbeddedCollections)
#include "test_embedded_collections.moc"
