/*
 * Exercises row-level and statement-level DML triggers on the emp and dept sample tables. The
 * cases are BEFORE INSERT assigning :NEW values, AFTER UPDATE OF with a WHEN filter, and
 * statement-level logging. They also cover errors raised inside triggers and how those undo the
 * statement, and triggers that fail to compile. initTestCase creates a sequence and two log tables
 * that the triggers write into. Each slot creates its triggers with CREATE OR REPLACE, checks
 * results through run, scalar, query and the local error helper, then rolls back its data changes
 * and drops its triggers so later slots see unchanged sample data.
 */
#include "plsql_fixture.h"

using namespace quarn;
using namespace quarn::test;

// DML triggers: timing, row and statement level, :NEW/:OLD, WHEN, UPDATE OF,
// errors and atomicity, other sessions, ALL_TRIGGERS, enable/disable/drop.
class TestPlsqlTriggers : public QObject {
  Q_OBJECT

  PlsqlDb db;
  std::unique_ptr<DriverConnection> c;

  // Runs sql and returns the DbException message, or an empty string when it succeeds, so slots
  // can compare full error texts or their prefixes.
  QString error(DriverConnection &conn, const QString &sql) {
    try {
      run(conn, sql);
    } catch (const DbException &e) {
      return e.message();
    }
    return QString();
  }

private slots:
  // emp_seq starts at 8000, so the first key the BEFORE INSERT trigger draws is 8000, which the
  // next slot then looks up; sal_audit and stmt_log only collect rows written by triggers.
  void initTestCase() {
    c = db.connect();
    run(*c, QStringLiteral("CREATE SEQUENCE emp_seq START WITH 8000"));
    run(*c, QStringLiteral("CREATE TABLE sal_audit (empno NUMBER, old_sal NUMBER, new_sal NUMBER, action VARCHAR2(10))"));
    run(*c, QStringLiteral("CREATE TABLE stmt_log (what VARCHAR2(40))"));
  }

  void beforeInsertSetsNew() {
    ExecResult r = run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER emp_bi\nBEFORE INSERT ON emp\nFOR EACH ROW\nBEGIN\n"
                                          "  IF :NEW.empno IS NULL THEN\n    SELECT emp_seq.NEXTVAL INTO :NEW.empno FROM dual;\n  END IF;\n"
                                          "  :NEW.ename := UPPER(:NEW.ename);\n  :NEW.hiredate := NVL(:NEW.hiredate, DATE '2024-01-02');\nEND;"));
    // An empty warnings list is what a trigger without compilation errors returns;
    // triggerCompileError shows the warning that appears otherwise.
    QVERIFY(r.warnings.isEmpty());
    // No empno is given, so the trigger draws 8000 from emp_seq, upper-cases 'kim' to KIM and
    // fills the missing hiredate with 2024-01-02.
    QCOMPARE(run(*c, QStringLiteral("INSERT INTO emp (ename, job, sal, deptno) VALUES ('kim', 'CLERK', 1000, 10)")).rowsAffected, qint64(1));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ename || ' ' || TO_CHAR(hiredate, 'YYYY-MM-DD') FROM emp WHERE empno = 8000")),
             QStringLiteral("KIM 2024-01-02"));
    // several rows at once, some with their own key
    QCOMPARE(run(*c, QStringLiteral("INSERT INTO emp (empno, ename, deptno) SELECT empno + 100, 'x' || ename, deptno FROM emp WHERE deptno = 10 AND empno < 8000")).rowsAffected,
             qint64(3));
    // The previous insert copies the three department 10 rows below 8000 with empno + 100; the
    // trigger keeps those keys because they are not null, and the 'x' names come back upper-cased
    // as X.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM emp WHERE ename LIKE 'X%' AND empno > 7800")), QStringLiteral("3"));
    // Inside a PL/SQL block, SQL%ROWCOUNT after the triggered insert still reports the single row.
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN INSERT INTO emp (ename) VALUES ('lee'); DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); END;")).output,
             QStringList{QStringLiteral("1")});
    // Rollback removes every row inserted above, while the trigger stays until the DROP that
    // follows.
    c->rollback();
    run(*c, QStringLiteral("DROP TRIGGER emp_bi"));
    // Without the trigger nothing supplies empno, so the insert fails; only the nine-character
    // error code prefix is compared.
    QCOMPARE(error(*c, QStringLiteral("INSERT INTO emp (ename) VALUES ('none')")).left(9), QStringLiteral("ORA-01400"));
  }

  void afterUpdateWhenOf() {
    // UPDATE OF sal together with WHEN (NEW.sal > OLD.sal) limits logging to salary raises; inside
    // WHEN, NEW and OLD are written without colons.
    run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER emp_sal_au\nAFTER UPDATE OF sal ON emp\nFOR EACH ROW\nWHEN (NEW.sal > OLD.sal)\n"
                           "BEGIN\n  INSERT INTO sal_audit VALUES (:OLD.empno, :OLD.sal, :NEW.sal, 'RAISE');\nEND;"));
    QCOMPARE(run(*c, QStringLiteral("UPDATE emp SET sal = sal + 100 WHERE deptno = 10")).rowsAffected, qint64(3));
    QCOMPARE(run(*c, QStringLiteral("UPDATE emp SET sal = sal - 1 WHERE deptno = 20")).rowsAffected, qint64(5));
    QCOMPARE(run(*c, QStringLiteral("UPDATE emp SET comm = 5 WHERE deptno = 30")).rowsAffected, qint64(6));
    // Three department 10 rows gain 100 each, giving 3:300; the department 20 cut fails the WHEN
    // test and the department 30 comm update does not touch sal.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) || ':' || SUM(new_sal - old_sal) FROM sal_audit")), QStringLiteral("3:300"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT old_sal || '>' || new_sal FROM sal_audit WHERE empno = 7839")), QStringLiteral("5000>5100"));
    // USER_TRIGGERS stores the WHEN clause with a trailing newline, the header without CREATE OR
    // REPLACE as DESCRIPTION, and the body from BEGIN on.
    auto t = query(*c, QStringLiteral("SELECT TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_NAME, WHEN_CLAUSE, STATUS, DESCRIPTION, TRIGGER_BODY "
                                      "FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'EMP_SAL_AU'"));
    QCOMPARE(int(t.size()), 1);
    QCOMPARE(t[0][0].toString(), QStringLiteral("AFTER EACH ROW"));
    QCOMPARE(t[0][1].toString(), QStringLiteral("UPDATE"));
    QCOMPARE(t[0][2].toString(), QStringLiteral("EMP"));
    QCOMPARE(t[0][3].toString(), QStringLiteral("NEW.sal > OLD.sal\n"));
    QCOMPARE(t[0][4].toString(), QStringLiteral("ENABLED"));
    QCOMPARE(t[0][5].toString(), QStringLiteral("emp_sal_au\nAFTER UPDATE OF sal ON emp\nFOR EACH ROW\n"));
    QCOMPARE(t[0][6].toString(), QStringLiteral("BEGIN\n  INSERT INTO sal_audit VALUES (:OLD.empno, :OLD.sal, :NEW.sal, 'RAISE');\nEND;"));
    c->rollback();
    // DML of another session fires it as well
    auto other = db.connect();
    // A second session's update fires the same trigger and sees its own uncommitted audit row.
    run(*other, QStringLiteral("UPDATE emp SET sal = sal * 2 WHERE empno = 7369"));
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM sal_audit WHERE empno = 7369")), QStringLiteral("1"));
    other->rollback();
    // A disabled trigger writes no audit row, and USER_TRIGGERS reports DISABLED until it is
    // enabled again.
    run(*c, QStringLiteral("ALTER TRIGGER emp_sal_au DISABLE"));
    run(*c, QStringLiteral("UPDATE emp SET sal = sal + 1 WHERE empno = 7369"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM sal_audit WHERE empno = 7369")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'EMP_SAL_AU'")), QStringLiteral("DISABLED"));
    c->rollback();
    // the owner may name it, quoted or not
    const char *const toggles[][2] = {{"ALTER TRIGGER scott.emp_sal_au ENABLE", "ENABLED"},
                                      {"ALTER TRIGGER \"SCOTT\".\"EMP_SAL_AU\" DISABLE", "DISABLED"},
                                      {"ALTER TRIGGER \"SCOTT\".emp_sal_au ENABLE", "ENABLED"},
                                      {"ALTER TRIGGER SCOTT . EMP_SAL_AU DISABLE", "DISABLED"}};
    // Each form, owner-qualified with quoted or bare parts and even spaces around the dot, must
    // switch the status to the value paired with it.
    for (const auto &t : toggles) {
      run(*c, QString::fromLatin1(t[0]));
      QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'EMP_SAL_AU'")), QString::fromLatin1(t[1]));
    }
    // ALTER TRIGGER without ENABLE or DISABLE, and an unknown trigger name, fail with different
    // error codes.
    QVERIFY(error(*c, QStringLiteral("ALTER TRIGGER scott.emp_sal_au")).startsWith(QStringLiteral("ORA-00922")));
    QVERIFY(error(*c, QStringLiteral("ALTER TRIGGER scott.no_such_trigger ENABLE")).startsWith(QStringLiteral("ORA-04080")));
    run(*c, QStringLiteral("DROP TRIGGER emp_sal_au"));
  }

  void statementTriggersAndErrors() {
    run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER dept_stmt\nAFTER INSERT OR DELETE ON dept\nBEGIN\n"
                           "  INSERT INTO stmt_log VALUES ('dept changed');\nEND;"));
    run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER dept_bd\nBEFORE DELETE ON dept\nFOR EACH ROW\nBEGIN\n"
                           "  IF :OLD.deptno = 10 THEN\n    RAISE_APPLICATION_ERROR(-20010, 'Cannot delete ' || :OLD.dname);\n  END IF;\nEND;"));
    // Copying the four departments with deptno + 1 inserts four rows, but the statement-level
    // trigger logs only one line.
    run(*c, QStringLiteral("INSERT INTO dept SELECT deptno + 1, dname, loc FROM dept"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM stmt_log")), QStringLiteral("1"));
    // The row trigger raises on department 10, so the whole delete fails with a three-line stack
    // ending in the trigger execution wrapper.
    QCOMPARE(error(*c, QStringLiteral("DELETE FROM dept WHERE deptno IN (10, 11)")),
             QStringLiteral("ORA-20010: Cannot delete ACCOUNTING\nORA-06512: at \"SCOTT.DEPT_BD\", line 3\n"
                            "ORA-04088: error during execution of trigger 'SCOTT.DEPT_BD'"));
    // the failed statement left nothing behind, the earlier insert stays
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM dept")), QStringLiteral("8"));
    // Eight departments remain, so department 11 was not deleted either, and stmt_log holds only
    // the row from the earlier insert.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM stmt_log")), QStringLiteral("1"));
    // caught inside PL/SQL
    const BlockResult r = runBlock(*c, QStringLiteral("BEGIN\n  DELETE FROM dept WHERE deptno = 10;\nEXCEPTION\n"
                                                      "  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE);\nEND;"));
    // A WHEN OTHERS handler in the calling block sees the application error number raised by the
    // trigger.
    QCOMPARE(r.output, QStringList{QStringLiteral("-20010")});
    // Rollback discards the four copied departments and the log row before the next trigger is
    // created.
    c->rollback();
    run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER dept_commit\nAFTER UPDATE ON dept\nBEGIN\n  COMMIT;\nEND;"));
    // Only the first line of the error stack is compared.
    QCOMPARE(error(*c, QStringLiteral("UPDATE dept SET loc = loc")).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-04092: cannot COMMIT in a trigger"));
    run(*c, QStringLiteral("DROP TRIGGER dept_commit"));
    run(*c, QStringLiteral("DROP TRIGGER dept_bd"));
    run(*c, QStringLiteral("DROP TRIGGER dept_stmt"));
  }

  // A trigger that references an unknown :NEW column is still stored, with a compilation warning,
  // and every insert on dept then fails re-validation.
  void triggerCompileError() {
    ExecResult r = run(*c, QStringLiteral("CREATE OR REPLACE TRIGGER bad_trg\nBEFORE INSERT ON dept\nFOR EACH ROW\nBEGIN\n  :NEW.nope := 1;\nEND;"));
    QCOMPARE(r.warnings, QStringList{QStringLiteral("ORA-24344: success with compilation error")});
    QCOMPARE(error(*c, QStringLiteral("INSERT INTO dept VALUES (99, 'X', 'Y')")),
             QStringLiteral("ORA-04098: trigger 'SCOTT.BAD_TRG' is invalid and failed re-validation"));
    run(*c, QStringLiteral("DROP TRIGGER bad_trg"));
    // A trigger on a missing table is rejected outright instead of being stored as invalid.
    QCOMPARE(error(*c, QStringLiteral("CREATE TRIGGER t_none BEFORE INSERT ON no_table FOR EACH ROW BEGIN NULL; END;")),
             QStringLiteral("ORA-00942: table or view does not exist"));
  }
};

QTEST_GUILESS_MAIN(TestPlsqlTriggers)
#include "test_plsql_triggers.moc"
