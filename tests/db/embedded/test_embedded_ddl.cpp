// DDL against the embedded database, with the dictionary checked after each step.
#include "embedded_fixture.h"

#include <sqlite3.h>

using namespace quarn;
using namespace quarn::test;

namespace {

QString col(DriverConnection &c, const QString &table, const QString &column, const QString &what) {
  return scalar(c, QStringLiteral("SELECT %1 FROM USER_TAB_COLUMNS WHERE TABLE_NAME = '%2' AND COLUMN_NAME = '%3'").arg(what, table, column));
}

QString list(DriverConnection &c, const QString &sql) {
  QStringList out;
  for (const Row &r : rows(c, sql)) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    out << cells.join(QLatin1Char('|'));
  }
  return out.join(QLatin1Char(';'));
}

} // namespace

class TestEmbeddedDdl : public QObject {
  Q_OBJECT

private slots:
  void createTableDictionary() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE T1 (\n"
                            "  -- key\n"
                            "  ID NUMBER(5,2) DEFAULT 0 NOT NULL,\n"
                            "  NAME VARCHAR2(20 CHAR) CONSTRAINT T1_NAME_NN NOT NULL,\n"
                            "  N NVARCHAR2(10), F FLOAT(63), I INTEGER, NS NUMBER(*,0), R RAW(16), TS TIMESTAMP(3), D DATE DEFAULT SYSDATE,\n"
                            "  IV INTERVAL DAY(2) TO SECOND(4),\n"
                            "  CONSTRAINT T1_PK PRIMARY KEY (ID), CONSTRAINT T1_CK CHECK (ID >= 0))\n"
                            "PCTFREE 20 TABLESPACE USERS STORAGE (INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED) NOLOGGING CACHE NOMONITORING"));
    QCOMPARE(col(*c, "T1", "ID", "DATA_TYPE||','||DATA_PRECISION||','||DATA_SCALE||','||NULLABLE||','||DATA_DEFAULT"), QStringLiteral("NUMBER,5,2,N,0"));
    QCOMPARE(col(*c, "T1", "NAME", "DATA_LENGTH||','||CHAR_LENGTH||','||CHAR_USED"), QStringLiteral("80,20,C"));
    QCOMPARE(col(*c, "T1", "N", "DATA_LENGTH||','||CHAR_LENGTH||','||CHAR_USED"), QStringLiteral("20,10,C"));
    QCOMPARE(col(*c, "T1", "F", "DATA_TYPE||','||DATA_PRECISION"), QStringLiteral("FLOAT,63"));
    QCOMPARE(col(*c, "T1", "I", "NVL(TO_CHAR(DATA_PRECISION),'-')||','||DATA_SCALE"), QStringLiteral("-,0"));
    QCOMPARE(col(*c, "T1", "NS", "NVL(TO_CHAR(DATA_PRECISION),'-')||','||DATA_SCALE"), QStringLiteral("-,0"));
    QCOMPARE(col(*c, "T1", "R", "DATA_TYPE||','||DATA_LENGTH"), QStringLiteral("RAW,16"));
    QCOMPARE(col(*c, "T1", "TS", "DATA_TYPE"), QStringLiteral("TIMESTAMP(3)"));
    QCOMPARE(col(*c, "T1", "IV", "DATA_TYPE"), QStringLiteral("INTERVAL DAY(2) TO SECOND(4)"));
    QCOMPARE(col(*c, "T1", "D", "DATA_DEFAULT"), QStringLiteral("SYSDATE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT PCT_FREE||','||INITIAL_EXTENT||','||NEXT_EXTENT||','||LOGGING||','||TRIM(CACHE)||','||MONITORING||','||NVL(TO_CHAR(PCT_INCREASE),'-') "
                                       "FROM USER_TABLES WHERE TABLE_NAME = 'T1'")),
             QStringLiteral("20,65536,1048576,NO,Y,NO,-"));
    QCOMPARE(list(*c, QStringLiteral("SELECT CONSTRAINT_TYPE, SEARCH_CONDITION, GENERATED, INDEX_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'T1' "
                                     "ORDER BY CONSTRAINT_TYPE, SEARCH_CONDITION")),
             QStringLiteral("C|\"ID\" IS NOT NULL|GENERATED NAME|<null>;C|\"NAME\" IS NOT NULL|USER NAME|<null>;C|ID >= 0|USER NAME|<null>;"
                            "P|<null>|USER NAME|T1_PK"));
    QCOMPARE(list(*c, QStringLiteral("SELECT INDEX_NAME, UNIQUENESS FROM USER_INDEXES WHERE TABLE_NAME = 'T1'")), QStringLiteral("T1_PK|UNIQUE"));
    // defaults and checks at work
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO T1 (NAME) VALUES ('a')")), qint64(1));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ID || ',' || CASE WHEN D IS NOT NULL THEN 'dated' END FROM T1")), QStringLiteral("0,dated"));
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO T1 (ID, NAME) VALUES (-1, 'b')")), 2290);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO T1 (ID, NAME) VALUES (0, 'b')")), 1);
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE T1 SET NAME = NULL")), 1407);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE T1 (X NUMBER)")), 955);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE T2 (X NUMBER, X DATE)")), 957);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE T2 (X VARCHAR2)")), 906);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE T2 (X FOO)")), 902);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE T2 (X NUMBER REFERENCES NOSUCH)")), 942);
  }

  void storageClausesAfterComment() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE SCOTT.STORED\n    (\n    A                               NUMBER\n    )\n"
                            "    -- 수정하여 사용하세요!\r    TABLESPACE USERS\r    PCTFREE    20\n    PCTUSED    50\n    INITRANS   3\n"
                            "    MAXTRANS   255\n    STORAGE (INITIAL     131072\n             NEXT        262144\n"
                            "             MINEXTENTS  1\n             MAXEXTENTS  2147483645\n             PCTINCREASE 0)\n"
                            "    NOLOGGING\n    CACHE;"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT PCT_FREE||','||PCT_USED||','||INI_TRANS||','||INITIAL_EXTENT||','||NEXT_EXTENT||','||PCT_INCREASE||','||LOGGING||','||TRIM(CACHE) "
                                       "FROM USER_TABLES WHERE TABLE_NAME = 'STORED'")),
             QStringLiteral("20,50,3,131072,262144,0,NO,Y"));
  }

  void charColumnsCompareBlankPadded() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE CH (X CHAR(10), V VARCHAR2(10))"));
    exec(*c, QStringLiteral("INSERT INTO CH VALUES ('KING', 'KING')"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT '[' || X || ']' FROM CH")), QStringLiteral("[KING      ]"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE X = 'KING'")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE X = 'KING  '")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE V = 'KING '")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE X = V")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE X IN ('QUEEN', 'KING')")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE 'KING' = X")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE 'a ' = 'a'")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM CH WHERE X > 'KING'")), QStringLiteral("0"));
  }

  void createTableAsSelect() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE E10 AS SELECT EMPNO, ENAME, SAL * 12 ANNUAL, HIREDATE FROM EMP WHERE DEPTNO = 10"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(ANNUAL) FROM E10")), QStringLiteral("105000"));
    QCOMPARE(col(*c, "E10", "ENAME", "DATA_TYPE||'('||DATA_LENGTH||')'"), QStringLiteral("VARCHAR2(10)"));
    QCOMPARE(col(*c, "E10", "EMPNO", "DATA_PRECISION||','||NULLABLE"), QStringLiteral("4,N"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'E10'")), QStringLiteral("\"EMPNO\" IS NOT NULL"));
    QCOMPARE(col(*c, "E10", "HIREDATE", "DATA_TYPE"), QStringLiteral("DATE"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE E11 AS SELECT SAL * 12 FROM EMP")), 998);
    exec(*c, QStringLiteral("CREATE TABLE E12 (NO, NAME) AS SELECT EMPNO, ENAME FROM EMP"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(NAME) FROM E12")), QStringLiteral("14"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE TABLE E13 (NO) AS SELECT EMPNO, ENAME FROM EMP")), 1730);
  }

  // The constraints of one statement are resolved together: a foreign key T1_FK
  // of T1 may reference a key of T1 that the same statement declares, before or
  // after it, inline or out of line. The statements run in order; the last one
  // gives error (0: none). Without an error, T1_FK references key and enforces it.
  void foreignKeyToKeyOfTheSameStatement_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("key");
    QTest::newRow("inline primary key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER CONSTRAINT T1_PK PRIMARY KEY, P NUMBER, "
                                      "CONSTRAINT T1_FK FOREIGN KEY (P) REFERENCES T1 (ID))")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("out-of-line primary key after the foreign key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER, P NUMBER, CONSTRAINT T1_FK FOREIGN KEY (P) REFERENCES T1 (ID), "
                                      "CONSTRAINT T1_PK PRIMARY KEY (ID))")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("unique key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER, P NUMBER, CONSTRAINT T1_FK FOREIGN KEY (P) REFERENCES T1 (ID), "
                                      "CONSTRAINT T1_UK UNIQUE (ID))")}
        << 0 << QStringLiteral("T1_UK");
    QTest::newRow("inline references clause")
        << QStringList{QStringLiteral("CREATE TABLE T1 (P NUMBER CONSTRAINT T1_FK REFERENCES T1 (ID), ID NUMBER CONSTRAINT T1_PK PRIMARY KEY)")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("referenced columns omitted: the primary key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (P NUMBER CONSTRAINT T1_FK REFERENCES T1, ID NUMBER CONSTRAINT T1_PK PRIMARY KEY)")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("alter table adds the key after the foreign key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER, P NUMBER)"),
                       QStringLiteral("ALTER TABLE T1 ADD (CONSTRAINT T1_FK FOREIGN KEY (P) REFERENCES T1 (ID), CONSTRAINT T1_PK PRIMARY KEY (ID))")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("alter table adds the key column after the referencing one")
        << QStringList{QStringLiteral("CREATE TABLE T1 (X NUMBER)"),
                       QStringLiteral("ALTER TABLE T1 ADD (P NUMBER CONSTRAINT T1_FK REFERENCES T1, ID NUMBER CONSTRAINT T1_PK PRIMARY KEY)")}
        << 0 << QStringLiteral("T1_PK");
    QTest::newRow("a column that is no key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER PRIMARY KEY, P NUMBER, Q NUMBER, "
                                      "CONSTRAINT T1_FK FOREIGN KEY (P) REFERENCES T1 (Q))")}
        << 2270 << QString();
    QTest::newRow("columns omitted without a primary key")
        << QStringList{QStringLiteral("CREATE TABLE T1 (ID NUMBER UNIQUE, P NUMBER CONSTRAINT T1_FK REFERENCES T1)")} << 2268 << QString();
  }

  void foreignKeyToKeyOfTheSameStatement() {
    QFETCH(QStringList, statements);
    QFETCH(int, error);
    QFETCH(QString, key);
    EmbeddedFixture f;
    auto c = f.connect();
    const QString last = statements.takeLast();
    for (const QString &s : statements) exec(*c, s);
    QCOMPARE(errorCode(*c, last), error);
    const QString fk = QStringLiteral("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'T1_FK'");
    if (error) {
      QCOMPARE(scalar(*c, fk), QStringLiteral("0"));
      return;
    }
    QCOMPARE(scalar(*c, fk), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT R_CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'T1_FK'")), key);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO T1 (ID, P) VALUES (1, 99)")), 2291);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO T1 (ID, P) VALUES (1, 1)")), 0);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO T1 (ID, P) VALUES (2, 1)")), 0);
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE T1 SET P = 98 WHERE ID = 2")), 2291);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM T1 WHERE ID = 1")), 2292);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM T1 WHERE ID = 2")), 0);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM T1 WHERE ID = 1")), 0);
  }

  void alterTable() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE A (ID NUMBER PRIMARY KEY, NAME VARCHAR2(20))"));
    exec(*c, QStringLiteral("INSERT INTO A VALUES (1, 'alpha')"));
    exec(*c, QStringLiteral("INSERT INTO A VALUES (2, NULL)"));
    c->commit();
    exec(*c, QStringLiteral("ALTER TABLE A ADD (FLAG CHAR(1) DEFAULT 'Y' NOT NULL, NOTE VARCHAR2(10))"));
    QCOMPARE(list(*c, QStringLiteral("SELECT ID, FLAG FROM A ORDER BY ID")), QStringLiteral("1|Y;2|Y"));
    QCOMPARE(col(*c, "A", "FLAG", "COLUMN_ID||','||NULLABLE"), QStringLiteral("3,N"));
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A ADD X NUMBER NOT NULL")), 1758);
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A ADD NAME NUMBER")), 1430);
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A MODIFY NAME VARCHAR2(3)")), 1441);
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A MODIFY NAME NUMBER")), 1439);
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A MODIFY NAME NOT NULL")), 2296);
    exec(*c, QStringLiteral("ALTER TABLE A MODIFY (NAME VARCHAR2(40) DEFAULT 'none')"));
    QCOMPARE(col(*c, "A", "NAME", "DATA_LENGTH||','||DATA_DEFAULT"), QStringLiteral("40,'none'"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NAME FROM A WHERE ID = 1")), QStringLiteral("alpha"));
    exec(*c, QStringLiteral("ALTER TABLE A ADD CONSTRAINT A_NAME_CK CHECK (NAME <> 'bad')"));
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE A SET NAME = 'bad' WHERE ID = 1")), 2290);
    exec(*c, QStringLiteral("ALTER TABLE A RENAME COLUMN NAME TO TITLE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TITLE FROM A WHERE ID = 1")), QStringLiteral("alpha"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'A_NAME_CK'")), QStringLiteral("\"TITLE\" <> 'bad'"));
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE A SET TITLE = 'bad' WHERE ID = 1")), 2290);
    exec(*c, QStringLiteral("ALTER TABLE A DROP COLUMN NOTE"));
    QCOMPARE(list(*c, QStringLiteral("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'A' ORDER BY COLUMN_ID")), QStringLiteral("ID;TITLE;FLAG"));
    exec(*c, QStringLiteral("ALTER TABLE A ADD CONSTRAINT A_UK UNIQUE (TITLE)"));
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO A (ID, TITLE) VALUES (3, 'alpha')")), 1);
    exec(*c, QStringLiteral("ALTER TABLE A DISABLE CONSTRAINT A_UK"));
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO A (ID, TITLE) VALUES (3, 'alpha')")), qint64(1));
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A ENABLE CONSTRAINT A_UK")), 2299);
    exec(*c, QStringLiteral("DELETE FROM A WHERE ID = 3"));
    exec(*c, QStringLiteral("ALTER TABLE A ENABLE CONSTRAINT A_UK"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'A_UK'")), QStringLiteral("ENABLED"));
    exec(*c, QStringLiteral("ALTER TABLE A ADD (CONSTRAINT A_FK FOREIGN KEY (ID) REFERENCES EMP (EMPNO) ON DELETE CASCADE DISABLE)"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT DELETE_RULE||','||STATUS||','||R_CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'A_FK'")),
             QStringLiteral("CASCADE,DISABLED,PK_EMP"));
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER TABLE A ENABLE CONSTRAINT A_FK")), 2298);
    exec(*c, QStringLiteral("ALTER TABLE A DROP CONSTRAINT A_FK"));
    exec(*c, QStringLiteral("ALTER TABLE A DROP PRIMARY KEY"));
    QCOMPARE(col(*c, "A", "ID", "NULLABLE"), QStringLiteral("Y"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME = 'A'")), QStringLiteral("1"));
    exec(*c, QStringLiteral("ALTER TABLE A RENAME TO B"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM B")), QStringLiteral("2"));
    QCOMPARE(errorCode(*c, QStringLiteral("SELECT * FROM A")), 942);
    exec(*c, QStringLiteral("ALTER TABLE B PCTFREE 5 NOLOGGING"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT PCT_FREE||LOGGING FROM USER_TABLES WHERE TABLE_NAME = 'B'")), QStringLiteral("5NO"));
    exec(*c, QStringLiteral("ALTER TABLE B READ ONLY"));
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM B")), 12081);
    exec(*c, QStringLiteral("ALTER TABLE B READ WRITE"));
    QCOMPARE(exec(*c, QStringLiteral("DELETE FROM B")), qint64(2));
  }

  void indexesSequencesViews() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE INDEX EMP_ENAME_IX ON EMP (ENAME DESC, JOB)"));
    QCOMPARE(list(*c, QStringLiteral("SELECT COLUMN_NAME, COLUMN_POSITION, DESCEND FROM USER_IND_COLUMNS WHERE INDEX_NAME = 'EMP_ENAME_IX' ORDER BY 2")),
             QStringLiteral("ENAME|1|DESC;JOB|2|ASC"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE INDEX EMP_X2 ON EMP (ENAME DESC, JOB)")), 1408);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE UNIQUE INDEX EMP_JOB_UX ON EMP (JOB)")), 1452);
    exec(*c, QStringLiteral("CREATE INDEX EMP_UPPER_IX ON EMP (UPPER(\"ENAME\"))"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT INDEX_TYPE FROM USER_INDEXES WHERE INDEX_NAME = 'EMP_UPPER_IX'")), QStringLiteral("FUNCTION-BASED NORMAL"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COLUMN_EXPRESSION FROM USER_IND_EXPRESSIONS WHERE INDEX_NAME = 'EMP_UPPER_IX'")), QStringLiteral("UPPER(\"ENAME\")"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP INDEX PK_EMP")), 2429);
    exec(*c, QStringLiteral("ALTER INDEX EMP_ENAME_IX RENAME TO EMP_NAME_IX"));
    exec(*c, QStringLiteral("DROP INDEX EMP_NAME_IX"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP INDEX EMP_NAME_IX")), 1418);

    exec(*c, QStringLiteral("CREATE SEQUENCE S START WITH 10 INCREMENT BY 5 NOCACHE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT S.NEXTVAL FROM DUAL")), QStringLiteral("10"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT S.NEXTVAL FROM DUAL")), QStringLiteral("15"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT S.CURRVAL FROM DUAL")), QStringLiteral("15"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MIN_VALUE||','||MAX_VALUE||','||INCREMENT_BY||','||CACHE_SIZE||','||LAST_NUMBER FROM USER_SEQUENCES")),
             QStringLiteral("1,9999999999999999999999999999,5,0,20"));
    exec(*c, QStringLiteral("ALTER SEQUENCE S INCREMENT BY 1 MAXVALUE 21"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT S.NEXTVAL FROM DUAL")), QStringLiteral("20"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT S.NEXTVAL FROM DUAL")), QStringLiteral("21"));
    QCOMPARE(errorCode(*c, QStringLiteral("SELECT S.NEXTVAL FROM DUAL")), 8004);
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE SEQUENCE S2 START WITH 0")), 4006);
    exec(*c, QStringLiteral("DROP SEQUENCE S"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP SEQUENCE S")), 2289);

    exec(*c, QStringLiteral("CREATE VIEW EMP10 (NO, NAME) AS SELECT EMPNO, ENAME FROM EMP WHERE DEPTNO = 10"));
    QCOMPARE(list(*c, QStringLiteral("SELECT NAME FROM EMP10 ORDER BY NO")), QStringLiteral("CLARK;KING;MILLER"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TEXT FROM USER_VIEWS WHERE VIEW_NAME = 'EMP10'")), QStringLiteral("SELECT EMPNO, ENAME FROM EMP WHERE DEPTNO = 10"));
    QCOMPARE(col(*c, "EMP10", "NAME", "DATA_TYPE||DATA_LENGTH"), QStringLiteral("VARCHAR210"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE VIEW EMP10 AS SELECT * FROM DEPT")), 955);
    exec(*c, QStringLiteral("CREATE OR REPLACE VIEW EMP10 AS SELECT EMPNO, ENAME, SAL FROM EMP WHERE DEPTNO = 10"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(SAL) FROM EMP10")), QStringLiteral("8750"));
    exec(*c, QStringLiteral("CREATE TABLE T (X NUMBER)"));
    exec(*c, QStringLiteral("CREATE VIEW TV AS SELECT X FROM T"));
    exec(*c, QStringLiteral("DROP TABLE T"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'TV'")), QStringLiteral("INVALID"));
    QCOMPARE(errorCode(*c, QStringLiteral("SELECT * FROM TV")), 4063);
    exec(*c, QStringLiteral("CREATE TABLE T (X NUMBER)"));
    exec(*c, QStringLiteral("ALTER VIEW TV COMPILE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM TV")), QStringLiteral("0"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE VIEW BADV AS SELECT * FROM NOSUCH")), 942);
    exec(*c, QStringLiteral("CREATE FORCE VIEW BADV AS SELECT * FROM NOSUCH"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'BADV'")), QStringLiteral("INVALID"));
    exec(*c, QStringLiteral("DROP VIEW BADV"));
  }

  void synonymsCommentsGrants() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE SYNONYM WORKERS FOR EMP"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM WORKERS")), QStringLiteral("14"));
    QCOMPARE(list(*c, QStringLiteral("SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME FROM USER_SYNONYMS")), QStringLiteral("WORKERS|SCOTT|EMP"));
    QCOMPARE(errorCode(*c, QStringLiteral("CREATE PUBLIC SYNONYM SCOTT_DEPT FOR SCOTT.DEPT")), 1031);
    exec(*f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")), QStringLiteral("GRANT CREATE PUBLIC SYNONYM, DROP PUBLIC SYNONYM TO SCOTT"));
    exec(*c, QStringLiteral("CREATE PUBLIC SYNONYM SCOTT_DEPT FOR SCOTT.DEPT"));
    exec(*c, QStringLiteral("GRANT SELECT ON DEPT TO HR"));
    auto hr = f.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    QCOMPARE(scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM SCOTT_DEPT")), QStringLiteral("4"));
    QCOMPARE(scalar(*hr, QStringLiteral("SELECT PRIVILEGE FROM ALL_TAB_PRIVS WHERE TABLE_NAME = 'DEPT' AND GRANTEE = 'HR'")), QStringLiteral("SELECT"));
    exec(*c, QStringLiteral("DROP PUBLIC SYNONYM SCOTT_DEPT"));
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM SCOTT_DEPT")), 942);
    exec(*c, QStringLiteral("DROP SYNONYM WORKERS"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP SYNONYM WORKERS")), 1434);

    exec(*c, QStringLiteral("COMMENT ON TABLE EMP IS '사원 정보'"));
    exec(*c, QStringLiteral("COMMENT ON COLUMN EMP.SAL IS 'Monthly salary'"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP'")), QStringLiteral("사원 정보"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL'")),
             QStringLiteral("Monthly salary"));
    exec(*c, QStringLiteral("COMMENT ON COLUMN EMP.SAL IS ''"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL'")), QStringLiteral("<null>"));
    QCOMPARE(errorCode(*c, QStringLiteral("COMMENT ON COLUMN EMP.NOPE IS 'x'")), 904);
  }

  void dropTruncateRename() {
    EmbeddedFixture f;
    auto c = f.connect();
    QCOMPARE(errorCode(*c, QStringLiteral("DROP TABLE DEPT")), 2449);
    QCOMPARE(errorCode(*c, QStringLiteral("TRUNCATE TABLE DEPT")), 2266);
    exec(*c, QStringLiteral("CREATE TABLE EMP_COPY AS SELECT * FROM EMP"));
    exec(*c, QStringLiteral("TRUNCATE TABLE EMP_COPY"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP_COPY")), QStringLiteral("0"));
    exec(*c, QStringLiteral("RENAME EMP_COPY TO EMP_OLD"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = 'EMP_OLD'")), QStringLiteral("1"));
    exec(*c, QStringLiteral("DROP TABLE DEPT CASCADE CONSTRAINTS PURGE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'EMP'")), QStringLiteral("1"));
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO EMP (EMPNO, DEPTNO) VALUES (1, 99)")), qint64(1));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME IN ('DEPT', 'PK_DEPT')")), QStringLiteral("0"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP TABLE DEPT")), 942);
  }

  void temporaryTables() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE GLOBAL TEMPORARY TABLE GT_TX (ID NUMBER PRIMARY KEY) ON COMMIT DELETE ROWS"));
    exec(*c, QStringLiteral("CREATE GLOBAL TEMPORARY TABLE GT_SES (ID NUMBER) ON COMMIT PRESERVE ROWS"));
    QCOMPARE(list(*c, QStringLiteral("SELECT TABLE_NAME, TEMPORARY, DURATION FROM USER_TABLES WHERE TEMPORARY = 'Y' ORDER BY 1")),
             QStringLiteral("GT_SES|Y|SYS$SESSION;GT_TX|Y|SYS$TRANSACTION"));
    exec(*c, QStringLiteral("INSERT INTO GT_TX VALUES (1)"));
    exec(*c, QStringLiteral("INSERT INTO GT_SES VALUES (1)"));
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO GT_TX VALUES (1)")), 1);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM GT_TX")), QStringLiteral("1"));
    c->commit();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM GT_TX")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM GT_SES")), QStringLiteral("1"));
    auto other = f.connect();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM GT_SES")), QStringLiteral("0"));
    exec(*other, QStringLiteral("INSERT INTO GT_SES VALUES (2)"));
    other->commit();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(ID) FROM GT_SES")), QStringLiteral("1"));
  }

  void mviewsClustersLibraries() {
    EmbeddedFixture f;
    exec(*f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")), QStringLiteral("GRANT CREATE MATERIALIZED VIEW, CREATE LIBRARY TO SCOTT"));
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE MATERIALIZED VIEW MV_DEPT_SAL TABLESPACE USERS CACHE NOLOGGING BUILD IMMEDIATE REFRESH COMPLETE ON DEMAND "
                            "AS SELECT DEPTNO, SUM(SAL) TOTAL FROM EMP GROUP BY DEPTNO"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TOTAL FROM MV_DEPT_SAL WHERE DEPTNO = 10")), QStringLiteral("8750"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT QUERY||'|'||BUILD_MODE||'|'||REFRESH_MODE||'|'||REFRESH_METHOD FROM USER_MVIEWS")),
             QStringLiteral("SELECT DEPTNO, SUM(SAL) TOTAL FROM EMP GROUP BY DEPTNO|IMMEDIATE|DEMAND|COMPLETE"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LOGGING||TRIM(CACHE) FROM USER_TABLES WHERE TABLE_NAME = 'MV_DEPT_SAL'")), QStringLiteral("NOY"));
    QCOMPARE(list(*c, QStringLiteral("SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_DEPT_SAL' ORDER BY 1")),
             QStringLiteral("MATERIALIZED VIEW;TABLE"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP TABLE MV_DEPT_SAL")), 12083);
    exec(*c, QStringLiteral("CREATE MATERIALIZED VIEW MV_LATER BUILD DEFERRED REFRESH FORCE ON DEMAND AS SELECT * FROM DEPT"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM MV_LATER")), QStringLiteral("0"));
    exec(*c, QStringLiteral("DROP MATERIALIZED VIEW MV_DEPT_SAL"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_DEPT_SAL'")), QStringLiteral("0"));

    exec(*c, QStringLiteral("CREATE CLUSTER EMP_DEPT_CL (DEPTNO NUMBER(2)) SIZE 1024 CACHE"));
    exec(*c, QStringLiteral("CREATE INDEX EMP_DEPT_CL_IX ON CLUSTER EMP_DEPT_CL"));
    exec(*c, QStringLiteral("CREATE TABLE CL_DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14)) CLUSTER EMP_DEPT_CL (DEPTNO)"));
    exec(*c, QStringLiteral("CREATE CLUSTER HASH_CL (ID NUMBER) HASHKEYS 100 SINGLE TABLE ROWDEPENDENCIES"));
    QCOMPARE(list(*c, QStringLiteral("SELECT CLUSTER_NAME, CLUSTER_TYPE, HASHKEYS, TRIM(SINGLE_TABLE), DEPENDENCIES, TRIM(CACHE), KEY_SIZE "
                                     "FROM USER_CLUSTERS ORDER BY 1")),
             QStringLiteral("EMP_DEPT_CL|INDEX|0|N|DISABLED|Y|1024;HASH_CL|HASH|100|Y|ENABLED|N|<null>"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT DATA_TYPE||DATA_PRECISION FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP_DEPT_CL'")), QStringLiteral("NUMBER2"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CLUSTER_NAME FROM USER_TABLES WHERE TABLE_NAME = 'CL_DEPT'")), QStringLiteral("EMP_DEPT_CL"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CLU_COLUMN_NAME||'='||TAB_COLUMN_NAME FROM USER_CLU_COLUMNS")), QStringLiteral("DEPTNO=DEPTNO"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TABLE_TYPE||'/'||INDEX_TYPE FROM USER_INDEXES WHERE INDEX_NAME = 'EMP_DEPT_CL_IX'")), QStringLiteral("CLUSTER/CLUSTER"));
    exec(*c, QStringLiteral("INSERT INTO CL_DEPT VALUES (10, 'X')"));
    QCOMPARE(errorCode(*c, QStringLiteral("DROP CLUSTER EMP_DEPT_CL")), 951);
    exec(*c, QStringLiteral("DROP CLUSTER EMP_DEPT_CL INCLUDING TABLES CASCADE CONSTRAINTS"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME LIKE '%DEPT_CL%' OR OBJECT_NAME = 'CL_DEPT'")), QStringLiteral("0"));

    exec(*c, QStringLiteral("CREATE OR REPLACE LIBRARY EXT_LIB IS '/usr/lib/libext.so'"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LIBRARY_NAME||'|'||FILE_SPEC||'|'||DYNAMIC||'|'||STATUS FROM USER_LIBRARIES")),
             QStringLiteral("EXT_LIB|/usr/lib/libext.so|Y|VALID"));
    exec(*c, QStringLiteral("DROP LIBRARY EXT_LIB"));
  }

  void sessionSettings() {
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD'"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TO_CHAR(HIREDATE) FROM EMP WHERE EMPNO = 7369")), QStringLiteral("1980/12/17"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT VALUE FROM V$NLS_PARAMETERS WHERE PARAMETER = 'NLS_DATE_FORMAT'")), QStringLiteral("YYYY/MM/DD"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'nls_date_format'")), QStringLiteral("YYYY/MM/DD"));
    exec(*c, QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = FIRST_ROWS"));
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = FASTEST")), 96);
    QCOMPARE(errorCode(*c, QStringLiteral("ALTER SESSION SET NOSUCH_PARAMETER = 1")), 2248);
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = SCOTT"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
    exec(*sys, QStringLiteral("CREATE TABLE MADE_BY_SYSTEM (X NUMBER)"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT OWNER FROM ALL_TABLES WHERE TABLE_NAME = 'MADE_BY_SYSTEM'")), QStringLiteral("SCOTT"));
    QCOMPARE(errorCode(*sys, QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = NOBODY")), 1435);
  }

  void systemViews() {
    EmbeddedFixture f;
    auto c = f.connect();
    QVERIFY(scalar(*c, QStringLiteral("SELECT BANNER FROM V$VERSION WHERE ROWNUM = 1")).startsWith(QLatin1String("Oracle Database")));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM V$INSTANCE")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NAME FROM V$DATABASE")), QStringLiteral("QUARN"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE USERNAME = 'SCOTT'")), QStringLiteral("1"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('TABLE', 'INDEX')")), QStringLiteral("6"));
    QCOMPARE(list(*c, QStringLiteral("SELECT COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = 'FK_DEPTNO'")), QStringLiteral("DEPTNO|1"));
    QCOMPARE(list(*c, QStringLiteral("SELECT USERNAME FROM ALL_USERS WHERE USERNAME IN ('SCOTT', 'HR', 'SYS', 'SYSTEM') ORDER BY 1")),
             QStringLiteral("HR;SCOTT;SYS;SYSTEM"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_TAB_COLS WHERE TABLE_NAME = 'EMP'")), QStringLiteral("8"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_SEGMENTS")).toInt() >= 4);
    for (const char *v : {"ALL_SOURCE", "ALL_TRIGGERS", "ALL_ERRORS", "ALL_DB_LINKS", "USER_TAB_PRIVS"})
      QVERIFY2(errorCode(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(v))) == 0, v);
    // the DBA_ views answer a DBA; to anyone else they do not exist
    auto dba = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    for (const char *v : {"DBA_TABLES", "DBA_OBJECTS"}) {
      QVERIFY2(errorCode(*dba, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(v))) == 0, v);
      QVERIFY2(errorCode(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(v))) == 942, v);
    }
  }

  void usersAndLinks() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER APP IDENTIFIED BY secret DEFAULT TABLESPACE USERS QUOTA UNLIMITED ON USERS"));
    exec(*sys, QStringLiteral("GRANT CONNECT, RESOURCE TO APP"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT PASSWORD FROM DBA_USERS WHERE USERNAME = 'APP'")), QStringLiteral("<null>"));
    auto app = f.connect(QStringLiteral("APP"), QStringLiteral("secret"));
    exec(*app, QStringLiteral("CREATE TABLE MINE (X NUMBER)"));
    exec(*app, QStringLiteral("ALTER USER APP IDENTIFIED BY \"n3w\""));
    QCOMPARE(errorCode(*app, QStringLiteral("CREATE USER OTHER IDENTIFIED BY x")), 1031);
    QCOMPARE(errorCode(*app, QStringLiteral("CREATE TABLE SCOTT.NOT_MINE (X NUMBER)")), 1031);
    app->close();
    auto again = f.connect(QStringLiteral("APP"), QStringLiteral("n3w"));
    again->close();
    // Passwords keep their case as typed, quoted or not; another case is a wrong password.
    const char *const cases[][3] = {{"ALTER USER APP IDENTIFIED BY MiXed9", "MiXed9", "MIXED9"},
                                    {"ALTER USER APP IDENTIFIED BY lower", "lower", "LOWER"},
                                    {"ALTER USER APP IDENTIFIED BY \"Quoted\"", "Quoted", "quoted"}};
    for (const auto &pc : cases) {
      exec(*sys, QString::fromLatin1(pc[0]));
      f.connect(QStringLiteral("APP"), QString::fromLatin1(pc[1]))->close();
      try {
        f.connect(QStringLiteral("APP"), QString::fromLatin1(pc[2]));
        QFAIL(pc[0]);
      } catch (const DbException &e) {
        QCOMPARE(e.code(), 1017);
      }
    }
    exec(*sys, QStringLiteral("CREATE DATABASE LINK LOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM EMP@LOOP")), QStringLiteral("14"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT USERNAME||','||HOST FROM USER_DB_LINKS")), QStringLiteral("SCOTT,embedded"));
    // a link is an object of its owner in every object view
    for (const char *view : {"ALL_OBJECTS", "DBA_OBJECTS"})
      QCOMPARE(scalar(*sys, QStringLiteral("SELECT OWNER||','||OBJECT_TYPE||','||STATUS FROM %1 WHERE OBJECT_NAME = 'LOOP'").arg(QLatin1String(view))),
               QStringLiteral("SYSTEM,DATABASE LINK,VALID"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'LOOP'")), QStringLiteral("DATABASE LINK"));
    exec(*sys, QStringLiteral("CREATE PUBLIC DATABASE LINK PLOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT OWNER FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PLOOP' AND OBJECT_TYPE = 'DATABASE LINK'")),
             QStringLiteral("PUBLIC"));
    exec(*sys, QStringLiteral("DROP PUBLIC DATABASE LINK PLOOP"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECTS WHERE OBJECT_NAME = 'PLOOP'")), QStringLiteral("0"));
    QCOMPARE(errorCode(*sys, QStringLiteral("DROP USER APP")), 1922);
    exec(*sys, QStringLiteral("DROP USER APP CASCADE"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'APP'")), QStringLiteral("0"));
    try {
      f.connect(QStringLiteral("APP"), QStringLiteral("n3w"));
      QFAIL("dropped user connected");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
    }
  }

  void linksOfOlderFilesAreObjects() {
    // A file whose links were never entered in the object list, as an older
    // engine left it, gains them when it is opened.
    EmbeddedFixture f;
    {
      auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
      exec(*sys, QStringLiteral("CREATE DATABASE LINK OLD_LOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'"));
      sys->close();
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.dir.filePath(QStringLiteral("test.qdb"))).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_TYPE = 'DATABASE LINK'; "
                              "UPDATE \"Q$META\" SET V = 4 WHERE K = 'SYSVIEWS'", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT OWNER||','||OBJECT_TYPE FROM DBA_OBJECTS WHERE OBJECT_NAME = 'OLD_LOOP'")),
             QStringLiteral("SYSTEM,DATABASE LINK"));
    exec(*sys, QStringLiteral("DROP DATABASE LINK OLD_LOOP"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OBJECT_NAME = 'OLD_LOOP'")), QStringLiteral("0"));
  }

  // A dictionary look-up by owner and name reaches the object by its name,
  // not by walking everything the owner has.
  void dictionaryLookupsStartFromTheName_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("constraints of a table") << QStringLiteral("SELECT * FROM \"SYS.ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND TABLE_NAME = ?2");
    QTest::newRow("constraint columns of a table") << QStringLiteral("SELECT * FROM \"SYS.ALL_CONS_COLUMNS\" WHERE OWNER = ?1 AND TABLE_NAME = ?2");
    QTest::newRow("columns of a table") << QStringLiteral("SELECT COLUMN_NAME FROM \"SYS.ALL_TAB_COLUMNS\" WHERE OWNER = ?1 AND TABLE_NAME = ?2");
    QTest::newRow("index by name") << QStringLiteral("SELECT * FROM \"SYS.ALL_INDEXES\" WHERE TABLE_OWNER = ?1 AND INDEX_NAME = ?2");
    QTest::newRow("table by name") << QStringLiteral("SELECT OWNER FROM \"SYS.ALL_TABLES\" WHERE OWNER = ?1 AND TABLE_NAME = ?2");
  }

  void dictionaryLookupsStartFromTheName() {
    QFETCH(QString, sql);
    EmbeddedFixture f;
    {
      auto c = f.connect();
      exec(*c, QStringLiteral("CREATE TABLE LOOKED_UP (ID NUMBER PRIMARY KEY, P NUMBER REFERENCES DEPT, CHECK (ID > 0))"));
      c->close();
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.dir.filePath(QStringLiteral("test.qdb"))).constData(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    const QByteArray q = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
    const QString err = QString::fromUtf8(sqlite3_errmsg(db));
    QStringList plan;
    while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(err));
    QVERIFY(!plan.isEmpty());
    QVERIFY2(plan.first().contains(QLatin1String("NAME=?")), qPrintable(plan.join(QLatin1Char('\n'))));
    for (const QString &step : plan) QVERIFY2(!step.startsWith(QLatin1String("SCAN")), qPrintable(plan.join(QLatin1Char('\n'))));
  }

  // What each kind of object depends on, as the dependency views list it.
  void dependenciesOfEveryKind_data() {
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");  // TYPE|REFERENCED_NAME|REFERENCED_TYPE rows
    QTest::newRow("view") << "CREATE VIEW EMP_V AS SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO"
                          << "EMP_V" << "VIEW|DEPT|TABLE;VIEW|EMP|TABLE";
    QTest::newRow("synonym") << "CREATE SYNONYM STAFF FOR EMP" << "STAFF" << "SYNONYM|EMP|TABLE";
    QTest::newRow("trigger") << "CREATE OR REPLACE TRIGGER EMP_AUDIT BEFORE UPDATE OF SAL ON EMP FOR EACH ROW BEGIN NULL; END;"
                             << "EMP_AUDIT" << "TRIGGER|EMP|TABLE";
    QTest::newRow("procedure") << "CREATE OR REPLACE PROCEDURE RAISE_SAL(P NUMBER) AS BEGIN UPDATE EMP SET SAL = SAL * 1.1 WHERE EMPNO = P; END;"
                               << "RAISE_SAL" << "PROCEDURE|EMP|TABLE";
  }
  void dependenciesOfEveryKind() {
    QFETCH(QString, ddl);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    EmbeddedFixture f;
    auto c = f.connect();
    exec(*c, ddl);
    QCOMPARE(list(*c, QStringLiteral("SELECT TYPE, REFERENCED_NAME, REFERENCED_TYPE FROM USER_DEPENDENCIES WHERE NAME = '%1' "
                                     "AND REFERENCED_OWNER = 'SCOTT' ORDER BY REFERENCED_NAME").arg(name)),
             expected);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM PUBLIC_DEPENDENCY P, USER_OBJECTS O WHERE P.OBJECT_ID = O.OBJECT_ID "
                                       "AND O.OBJECT_NAME = '%1'").arg(name)),
             QString::number(expected.count(QLatin1Char(';')) + 1));
  }

};

QTEST_GUILESS_MAIN(TestEmbeddedDdl)
#include "test_embedded_ddl.moc"
