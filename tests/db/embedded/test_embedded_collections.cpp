// Collection values of the embedded database: the built-in SYS.ODCI...LIST
// types, CAST(MULTISET(...)), CAST(COLLECT(...)), TABLE() in FROM,
// CARDINALITY and MEMBER OF, with the answers Oracle gives; what is not built
// yet fails with ORA-03001 naming the construct, never with a syntax error
// that blames valid SQL.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {

QString render(const std::vector<Row> &rs) {
  QStringList lines;
  for (const Row &r : rs) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    lines << cells.join(QLatin1Char('|'));
  }
  return lines.join(QLatin1Char(';'));
}

} // namespace

class TestEmbeddedCollections : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    c_ = f_.connect();
    quietErrors() = true;
  }

  void answers_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // rows ';', cells '|'; or "ORA-nnnnn"
    auto row = [](const char *name, const char *sql, const char *expected) {
      QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(expected);
    };
    // constructors, shown as SQL*Plus shows them
    row("number list", "SELECT SYS.ODCINUMBERLIST(1, 2.5, NULL, -0.25) FROM DUAL", "SYS.ODCINUMBERLIST(1, 2.5, NULL, -.25)");
    row("varchar2 list without SYS", "SELECT ODCIVARCHAR2LIST('a', 'b') FROM DUAL", "SYS.ODCIVARCHAR2LIST('a', 'b')");
    row("empty list", "SELECT SYS.ODCINUMBERLIST() FROM DUAL", "SYS.ODCINUMBERLIST()");
    row("elements converted", "SELECT SYS.ODCINUMBERLIST('7', 8) FROM DUAL", "SYS.ODCINUMBERLIST(7, 8)");
    row("not a number", "SELECT SYS.ODCINUMBERLIST('x') FROM DUAL", "ORA-01722");
    // TABLE() gives typed elements in order
    row("table of numbers", "SELECT * FROM TABLE(SYS.ODCINUMBERLIST(3, 1, 2))", "3;1;2");
    row("column_value", "SELECT t.COLUMN_VALUE FROM TABLE(SYS.ODCIVARCHAR2LIST('x', NULL, 'z')) t", "x;<null>;z");
    row("exact numbers", "SELECT COLUMN_VALUE + 1 FROM TABLE(SYS.ODCINUMBERLIST(12345678901234567890123, 0.1))",
        "12345678901234567890124;1.1");
    row("sum of elements", "SELECT SUM(COLUMN_VALUE) FROM TABLE(SYS.ODCINUMBERLIST(1.5, 2.25, NULL))", "3.75");
    row("dates", "SELECT TO_CHAR(COLUMN_VALUE + 1, 'YYYY-MM-DD HH24:MI:SS') FROM "
                 "TABLE(SYS.ODCIDATELIST(TO_DATE('2024-02-28 13:45:07', 'YYYY-MM-DD HH24:MI:SS')))",
        "2024-02-29 13:45:07");
    row("table of a scalar", "SELECT * FROM TABLE(42)", "ORA-22905");
    // CAST(MULTISET(subquery))
    row("multiset", "SELECT CAST(MULTISET(SELECT EMPNO FROM EMP WHERE DEPTNO = 10 ORDER BY EMPNO) AS SYS.ODCINUMBERLIST) FROM DUAL",
        "SYS.ODCINUMBERLIST(7782, 7839, 7934)");
    row("multiset of no rows", "SELECT CAST(MULTISET(SELECT ENAME FROM EMP WHERE 1 = 0) AS SYS.ODCIVARCHAR2LIST) FROM DUAL",
        "SYS.ODCIVARCHAR2LIST()");
    row("multiset correlated in table", "SELECT d.DEPTNO, t.COLUMN_VALUE FROM DEPT d, TABLE(CAST(MULTISET(SELECT e.ENAME FROM EMP e "
                                        "WHERE e.DEPTNO = d.DEPTNO ORDER BY e.ENAME) AS SYS.ODCIVARCHAR2LIST)) t WHERE d.DEPTNO = 10",
        "10|CLARK;10|KING;10|MILLER");
    row("multiset of two columns", "SELECT CAST(MULTISET(SELECT EMPNO, ENAME FROM EMP) AS SYS.ODCINUMBERLIST) FROM DUAL", "ORA-00932");
    row("insert of a collection", "INSERT INTO DEPT (DEPTNO, DNAME) SELECT 99, SYS.ODCIVARCHAR2LIST('a') FROM DUAL", "ORA-00932");
    row("cast of a scalar", "SELECT CAST(1 AS SYS.ODCINUMBERLIST) FROM DUAL", "ORA-00932");
    // COLLECT
    row("collect per group", "SELECT DEPTNO, CARDINALITY(COLLECT(DISTINCT JOB)), CARDINALITY(COLLECT(ENAME)) FROM EMP "
                             "GROUP BY DEPTNO ORDER BY DEPTNO",
        "10|3|3;20|3|5;30|3|6");
    row("collect distinct", "SELECT CAST(COLLECT(DISTINCT DEPTNO) AS SYS.ODCINUMBERLIST) FROM EMP WHERE DEPTNO = 30",
        "SYS.ODCINUMBERLIST(30)");
    row("cardinality of no rows", "SELECT CARDINALITY(COLLECT(ENAME)) FROM EMP WHERE 1 = 0", "<null>");
    row("member of", "SELECT DEPTNO FROM (SELECT DEPTNO, COLLECT(ENAME) NAMES FROM EMP GROUP BY DEPTNO) WHERE 'KING' MEMBER OF NAMES", "10");
    row("not member of", "SELECT DEPTNO FROM (SELECT DEPTNO, COLLECT(ENAME) NAMES FROM EMP GROUP BY DEPTNO) WHERE 'KING' NOT MEMBER OF NAMES "
                         "ORDER BY DEPTNO", "20;30");
    // CARDINALITY and MEMBER OF take nested tables, not varrays
    row("cardinality of a varray", "SELECT CARDINALITY(SYS.ODCINUMBERLIST(1, 2)) FROM DUAL", "ORA-00932");
    row("member of a varray", "SELECT 1 FROM DUAL WHERE 1 MEMBER OF SYS.ODCINUMBERLIST(1, 2)", "ORA-00932");
  }

  void answers() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QString got;
    try {
      got = render(rows(*c_, sql));
    } catch (const DbException &e) {
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
      if (!expected.startsWith(QLatin1String("ORA-"))) got += QStringLiteral(" ") + e.message();
    }
    c_->rollback();
    QCOMPARE(got, expected);
  }

  void unbuiltFormsNameThemselves_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("cast multiset") << QStringLiteral("SELECT CAST(MULTISET(SELECT HEXTORAW('AB') FROM DUAL) AS SYS.ODCIRAWLIST) FROM DUAL")
                                   << QStringLiteral("ODCIRAWLIST");
    QTest::newRow("table of a collection") << QStringLiteral("SELECT * FROM TABLE(SELECT COLLECT(ENAME) FROM EMP)")
                                           << QStringLiteral("TABLE(subquery)");
    QTest::newRow("constructor") << QStringLiteral("SELECT SYS.ODCIRAWLIST(HEXTORAW('AB')) FROM DUAL") << QStringLiteral("ODCIRAWLIST");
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
