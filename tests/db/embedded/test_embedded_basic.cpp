#include "embedded_fixture.h"

#include <QElapsedTimer>

using namespace quarn;
using namespace quarn::test;

class TestEmbeddedBasic : public QObject {
  Q_OBJECT

private slots:
  void sampleScott() {
    EmbeddedFixture f;
    QElapsedTimer t;
    t.start();
    auto c = f.connect();
    qInfo() << "first connect with sample creation:" << t.elapsed() << "ms";
    QCOMPARE(c->userName(), QStringLiteral("SCOTT"));
    auto emp = rows(*c, QStringLiteral("SELECT * FROM EMP ORDER BY EMPNO"));
    QCOMPARE(int(emp.size()), 14);
    QCOMPARE(emp[0][1].toString(), QStringLiteral("SMITH"));
    QCOMPARE(emp[0][4].toDateTime().date(), QDate(1980, 12, 17));
    QCOMPARE(emp[0][5].toString(), QStringLiteral("800"));
    QVERIFY(emp[0][6].isNull());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")), QStringLiteral("4"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM BONUS")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM SALGRADE")), QStringLiteral("5"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(SAL) FROM EMP")), QStringLiteral("29025"));
  }

  void join() {
    EmbeddedFixture f;
    auto c = f.connect();
    auto r = rows(*c, QStringLiteral("SELECT d.DNAME, COUNT(*) FROM EMP e JOIN DEPT d ON d.DEPTNO = e.DEPTNO GROUP BY d.DNAME ORDER BY 1"));
    QCOMPARE(int(r.size()), 3);
    QCOMPARE(r[0][0].toString(), QStringLiteral("ACCOUNTING"));
    QCOMPARE(r[0][1].toString(), QStringLiteral("3"));
    QCOMPARE(r[2][0].toString(), QStringLiteral("SALES"));
    QCOMPARE(r[2][1].toString(), QStringLiteral("6"));
  }

  void dmlCommitRollback() {
    EmbeddedFixture f;
    auto c = f.connect();
    QCOMPARE(exec(*c, QStringLiteral("UPDATE EMP SET SAL = SAL + 100 WHERE DEPTNO = 10")), qint64(3));
    QVERIFY(c->inTransaction());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7839")), QStringLiteral("5100"));
    c->rollback();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7839")), QStringLiteral("5000"));
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO DEPT VALUES (50, 'QA', 'SEOUL')")), qint64(1));
    c->commit();
    auto other = f.connect();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT LOC FROM DEPT WHERE DEPTNO = 50")), QStringLiteral("SEOUL"));
    QCOMPARE(exec(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 50")), qint64(1));
    c->commit();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM DEPT")), QStringLiteral("4"));
  }

  void constraints() {
    EmbeddedFixture f;
    auto c = f.connect();
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO DEPT VALUES (10, 'X', 'Y')")), 1);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO EMP (EMPNO, DEPTNO) VALUES (1, 99)")), 2291);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 10")), 2292);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (NULL)")), 1400);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 40")), 0);
  }

  void dictionary() {
    EmbeddedFixture f;
    auto c = f.connect();
    auto r = rows(*c, QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT' ORDER BY TABLE_NAME"));
    QCOMPARE(int(r.size()), 4);
    QCOMPARE(r[0][0].toString(), QStringLiteral("BONUS"));
    QCOMPARE(r[3][0].toString(), QStringLiteral("SALGRADE"));
    auto k = rows(*c, QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, R_CONSTRAINT_NAME FROM USER_CONSTRAINTS ORDER BY 1"));
    QCOMPARE(int(k.size()), 3);
    QCOMPARE(k[0][0].toString(), QStringLiteral("FK_DEPTNO"));
    QCOMPARE(k[0][2].toString(), QStringLiteral("PK_DEPT"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NULLABLE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'EMPNO'")), QStringLiteral("N"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT DATA_PRECISION || ',' || DATA_SCALE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL'")),
             QStringLiteral("7,2"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES")), QStringLiteral("2"));
  }

  void sampleHr() {
    EmbeddedFixture f;
    QElapsedTimer t;
    t.start();
    auto c = f.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    qInfo() << "connect with a copied sample:" << t.elapsed() << "ms";
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES")), QStringLiteral("2000"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM REGIONS")), QStringLiteral("4"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE MANAGER_ID IS NOT NULL")), QStringLiteral("27"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LAST_NAME FROM EMPLOYEES WHERE MANAGER_ID IS NULL")), QStringLiteral("King"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MAX(LEVEL) FROM EMPLOYEES START WITH MANAGER_ID IS NULL CONNECT BY PRIOR EMPLOYEE_ID = MANAGER_ID")),
             QStringLiteral("5"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP_DETAILS_VIEW")).toInt() > 1900);
    QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM JOB_HISTORY")).toInt() > 200);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE FIRST_NAME = '민준'")), QStringLiteral("125"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMPLOYEES'")).startsWith(QStringLiteral("사원 정보")));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT EMPLOYEES_SEQ.NEXTVAL FROM DUAL")), QStringLiteral("2100"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'")), QStringLiteral("10"));
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE EMPLOYEES SET SALARY = 0 WHERE EMPLOYEE_ID = 100")), 2290);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM JOBS WHERE JOB_ID = 'AD_PRES'")), 2292);
  }

  void wrongPassword() {
    EmbeddedFixture f;
    try {
      f.connect(QStringLiteral("SCOTT"), QStringLiteral("lion"));
      QFAIL("connected with a wrong password");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
      QCOMPARE(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    try {
      f.connect(QStringLiteral("NOBODY"), QStringLiteral("x"));
      QFAIL("connected as an unknown user");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
    }
    auto sys = f.connect(QStringLiteral("system"), QStringLiteral("manager"));
    QCOMPARE(sys->userName(), QStringLiteral("SYSTEM"));
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedBasic)
#include "test_embedded_basic.moc"
