/*
 * Tests stored procedures, functions and packages through one connection opened in initTestCase.
 * It covers compilation with and without errors, the dictionary views describing these units,
 * calls from PL/SQL, from SQL and with binds, dependency invalidation, and per-session package
 * state. The helpers errorsOf, status and error wrap the ALL_ERRORS, USER_OBJECTS and exception
 * lookups, so each slot compares plain strings. Slots share one database, so data changes are
 * rolled back or restored before a slot ends.
 */
#include "plsql_fixture.h"

using namespace quarn;
using namespace quarn::test;

// Stored procedures, functions and packages: compilation, the dictionary
// (ALL_SOURCE, ALL_OBJECTS, ALL_ERRORS, ALL_ARGUMENTS), calls and package state.
class TestPlsqlUnits : public QObject {
  Q_OBJECT

  PlsqlDb db;
  std::unique_ptr<DriverConnection> c;

  // Runs the ALL_ERRORS query with its \r line breaks and with the unit name and type pasted in
  // through arg, and returns 'LINE/COL TEXT' strings ordered by line and column.
  QStringList errorsOf(const QString &name, const QString &type) {
    // the SQL window's own error query
    const QString sql = QStringLiteral("SELECT TO_CHAR(LINE)||'/'||TO_CHAR(POSITION) \"LINE/COL\", TEXT \"ERROR\" FROM ALL_ERRORS A\r"
                                       " WHERE UPPER(A.NAME) = UPPER('%1') AND UPPER(A.TYPE) = UPPER('%2') \r"
                                       " AND UPPER(A.OWNER) = (SELECT UPPER(SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) FROM DUAL) "
                                       "ORDER BY LINE, POSITION, ATTRIBUTE, MESSAGE_NUMBER")
                            .arg(name, type);
    QStringList out;
    for (const Row &r : query(*c, sql)) out << r[0].toString() + QLatin1Char(' ') + r[1].toString();
    return out;
  }
  // Looks up USER_OBJECTS by exact name and type, so callers pass upper-case names as they are
  // stored.
  QString status(const QString &name, const QString &type) {
    return scalar(*c, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1' AND OBJECT_TYPE = '%2'").arg(name, type));
  }
  // Executes on the shared connection so binds can be passed, and returns the exception message or
  // an empty string; ps is taken by value, so the caller's list is not changed.
  QString error(const QString &sql, QList<Param> ps = {}) {
    try {
      c->execute(sql, ps);
    } catch (const DbException &e) {
      return e.message();
    }
    return QString();
  }

private slots:
  void initTestCase() { c = db.connect(); }

  void procedureSourceAndCall() {
    const QString text = QStringLiteral("CREATE OR REPLACE PROCEDURE raise_sal (p_empno IN NUMBER, p_pct IN NUMBER DEFAULT 10) IS\n"
                                        "  -- 급여 인상 / raise a salary\n"
                                        "BEGIN\n"
                                        "  UPDATE emp SET sal = sal * (1 + p_pct / 100) WHERE empno = p_empno;\n"
                                        "  DBMS_OUTPUT.PUT_LINE('updated ' || SQL%ROWCOUNT);\n"
                                        "END raise_sal;\n/");
    // The trailing slash ends the unit as in a script and is not kept in the stored source.
    ExecResult r = run(*c, text);
    QVERIFY(r.warnings.isEmpty());
    QCOMPARE(status(QStringLiteral("RAISE_SAL"), QStringLiteral("PROCEDURE")), QStringLiteral("VALID"));
    // USER_SOURCE holds six lines: CREATE OR REPLACE is dropped from the first line, and the
    // Korean comment line is kept as written.
    auto src = query(*c, QStringLiteral("SELECT LINE, TEXT FROM USER_SOURCE WHERE NAME = 'RAISE_SAL' AND TYPE = 'PROCEDURE' ORDER BY LINE"));
    QCOMPARE(int(src.size()), 6);
    QCOMPARE(src[0][1].toString(), QStringLiteral("PROCEDURE raise_sal (p_empno IN NUMBER, p_pct IN NUMBER DEFAULT 10) IS\n"));
    QCOMPARE(src[1][1].toString(), QStringLiteral("  -- 급여 인상 / raise a salary\n"));
    QCOMPARE(src[5][1].toString(), QStringLiteral("END raise_sal;\n"));
    // With the default p_pct of 10, sal goes from 800 to 880.
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN raise_sal(7369); END;")).output, QStringList{QStringLiteral("updated 1")});
    QCOMPARE(scalar(*c, QStringLiteral("SELECT sal FROM emp WHERE empno = 7369")), QStringLiteral("880"));
    // Named notation with 50 gives 880 * 1.5 = 1320, and CALL with 0 leaves 1320; each call form
    // prints the same 'updated 1'.
    QCOMPARE(runBlock(*c, QStringLiteral("EXEC raise_sal(p_empno => 7369, p_pct => 50)")).output, QStringList{QStringLiteral("updated 1")});
    QCOMPARE(runBlock(*c, QStringLiteral("CALL raise_sal(7369, 0)")).output, QStringList{QStringLiteral("updated 1")});
    QCOMPARE(scalar(*c, QStringLiteral("SELECT sal FROM emp WHERE empno = 7369")), QStringLiteral("1320"));
    c->rollback();
    // P_PCT is the second argument, an IN NUMBER, and is reported as defaulted because it has
    // DEFAULT 10.
    auto args = query(*c, QStringLiteral("SELECT ARGUMENT_NAME, POSITION, DATA_TYPE, IN_OUT, DEFAULTED FROM USER_ARGUMENTS "
                                         "WHERE OBJECT_NAME = 'RAISE_SAL' ORDER BY POSITION"));
    QCOMPARE(int(args.size()), 2);
    QCOMPARE(args[1][0].toString(), QStringLiteral("P_PCT"));
    QCOMPARE(args[1][2].toString(), QStringLiteral("NUMBER"));
    QCOMPARE(args[1][3].toString(), QStringLiteral("IN"));
    QCOMPARE(args[1][4].toString(), QStringLiteral("Y"));
    // the DDL generator's source query
    QList<Param> ps;
    // The binds :OWNER, :SOURCE_NAME and :SOURCE_TYPE are matched by name; the query keeps its \r
    // separators and mixed keyword case.
    Param o; o.name = QStringLiteral("OWNER"); o.value = Value::text(QStringLiteral("SCOTT")); ps << o;
    Param n; n.name = QStringLiteral("SOURCE_NAME"); n.value = Value::text(QStringLiteral("RAISE_SAL")); ps << n;
    Param t; t.name = QStringLiteral("SOURCE_TYPE"); t.value = Value::text(QStringLiteral("PROCEDURE")); ps << t;
    auto gen = query(*c, QStringLiteral("SELECT TEXT FROM ALL_SOURCE where OWNER=:OWNER \r   AND NAME= :SOURCE_NAME \r   AND TYPE= :SOURCE_TYPE \r order by line "), ps);
    QCOMPARE(int(gen.size()), 6);
  }

  void packageMembersInTheDictionary() {
    // Only the specification is created; its members are listed without any body.
    run(*c, QStringLiteral("CREATE OR REPLACE PACKAGE dict_pkg AS PROCEDURE go; FUNCTION val RETURN NUMBER; "
                           "PROCEDURE put(p_x NUMBER); END dict_pkg;"));
    auto procs = query(*c, QStringLiteral("SELECT PROCEDURE_NAME, OBJECT_TYPE FROM USER_PROCEDURES WHERE OBJECT_NAME = 'DICT_PKG' "
                                          "ORDER BY SUBPROGRAM_ID"));
    // USER_PROCEDURES starts with a row for the package itself, whose procedure name is empty, and
    // then lists the members in declaration order.
    QStringList listed;
    for (const Row &r : procs) listed << r[0].toString() + QLatin1Char(' ') + r[1].toString();
    QCOMPARE(listed, QStringList({QStringLiteral(" PACKAGE"), QStringLiteral("GO PACKAGE"), QStringLiteral("VAL PACKAGE"),
                                  QStringLiteral("PUT PACKAGE")}));
    // an argument-less procedure has one row without a name or a type
    auto args = query(*c, QStringLiteral("SELECT OBJECT_NAME, NVL(ARGUMENT_NAME, '-'), POSITION, NVL(DATA_TYPE, '-') FROM USER_ARGUMENTS "
                                         "WHERE PACKAGE_NAME = 'DICT_PKG' ORDER BY SUBPROGRAM_ID, POSITION"));
    // GO gets one row at position 1 with no name or type, and VAL's return value sits at position
    // 0 typed NUMBER.
    QStringList rows;
    for (const Row &r : args) rows << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join(QLatin1Char(' '));
    QCOMPARE(rows, QStringList({QStringLiteral("GO - 1 -"), QStringLiteral("VAL - 0 NUMBER"), QStringLiteral("PUT P_X 1 NUMBER")}));
    run(*c, QStringLiteral("DROP PACKAGE dict_pkg"));
  }

  // Each row gives the unit text, its stored name and type, and the expected ALL_ERRORS lines as
  // 'line/column message'.
  void compileErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("undeclared") << "CREATE OR REPLACE PROCEDURE bad_proc IS\nBEGIN\n  v_count := 1;\nEND;"
                                << "BAD_PROC" << "PROCEDURE"
                                << QStringList{"3/3 PL/SQL: Statement ignored", "3/3 PLS-00201: identifier 'V_COUNT' must be declared"};
    QTest::newRow("end if missing") << "CREATE OR REPLACE PROCEDURE bad_if IS\nBEGIN\n  IF 1 = 1 THEN\n    NULL;\n  END;\nEND;"
                                    << "BAD_IF" << "PROCEDURE"
                                    << QStringList{"5/6 PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n   if\n"};
    QTest::newRow("function without return") << "CREATE OR REPLACE FUNCTION bad_fn RETURN NUMBER IS\nBEGIN\n  RETURN;\nEND;"
                                             << "BAD_FN" << "FUNCTION"
                                             << QStringList{"3/3 PLS-00503: RETURN <value> statement required for this return from function"};
    // Column 31 is where nowhere starts in '  SELECT COUNT(*) INTO n FROM nowhere;', while the
    // statement itself starts at column 3.
    QTest::newRow("missing table") << "CREATE OR REPLACE FUNCTION bad_tab RETURN NUMBER IS\n  n NUMBER;\nBEGIN\n"
                                      "  SELECT COUNT(*) INTO n FROM nowhere;\n  RETURN n;\nEND;"
                                   << "BAD_TAB" << "FUNCTION"
                                   << QStringList{"4/3 PL/SQL: SQL Statement ignored", "4/31 PL/SQL: ORA-00942: table or view does not exist"};
    QTest::newRow("carriage returns") << "CREATE OR REPLACE PROCEDURE bad_cr IS\r\nBEGIN\r\n  NULL;\r  nothing;\rEND;"
                                      << "BAD_CR" << "PROCEDURE"
                                      << QStringList{"4/3 PL/SQL: Statement ignored", "4/3 PLS-00201: identifier 'NOTHING' must be declared"};
    // A body without its specification still gets stored, as INVALID, with a single error at 1/1.
    QTest::newRow("package body") << "CREATE OR REPLACE PACKAGE BODY no_decl IS\nEND;"
                                  << "NO_DECL" << "PACKAGE BODY"
                                  << QStringList{"1/1 PLS-00304: cannot compile body of 'NO_DECL' without its specification"};
  }

  void compileErrors() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QStringList, errors);
    ExecResult r = run(*c, text);
    // The unit is stored despite its errors, with one warning, INVALID status and the expected
    // error rows.
    QCOMPARE(r.warnings, QStringList{QStringLiteral("ORA-24344: success with compilation error")});
    QCOMPARE(status(name, type), QStringLiteral("INVALID"));
    QCOMPARE(errorsOf(name, type), errors);
    // the SQL window compiles again with ALTER ... COMPILE
    const QString alterType = type == QLatin1String("PACKAGE BODY") ? QStringLiteral("PACKAGE") : type;
    // For the procedures and functions in the data, ALTER ... COMPILE must warn once again and
    // reproduce exactly the same error rows.
    if (type != QLatin1String("PACKAGE BODY")) {
      r = run(*c, QStringLiteral("ALTER %1 %2 COMPILE ").arg(alterType, name));
      QCOMPARE(r.warnings.size(), 1);
      QCOMPARE(errorsOf(name, type), errors);
    }
  }

  void invalidUnitCalls() {
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION broken RETURN NUMBER IS\nBEGIN\n  RETURN missing_var;\nEND;"));
    // From PL/SQL, the invalid function yields a four-line stack; column 28 is where broken stands
    // inside PUT_LINE, and column 7 is where the statement begins.
    QCOMPARE(error(QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(broken); END;")),
             QStringLiteral("ORA-06550: line 1, column 28:\nPLS-00905: object SCOTT.BROKEN is invalid\n"
                            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"));
    // The same function called from SQL gives a single different error.
    QCOMPARE(error(QStringLiteral("SELECT broken() FROM dual")), QStringLiteral("ORA-06575: Package or function BROKEN is in an invalid state"));
    // Replacing the function with a valid body makes it VALID and clears its ALL_ERRORS rows; 42 +
    // 1 then gives 43.
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION broken RETURN NUMBER IS\nBEGIN\n  RETURN 42;\nEND;"));
    QCOMPARE(status(QStringLiteral("BROKEN"), QStringLiteral("FUNCTION")), QStringLiteral("VALID"));
    QVERIFY(errorsOf(QStringLiteral("BROKEN"), QStringLiteral("FUNCTION")).isEmpty());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT broken() + 1 FROM dual")), QStringLiteral("43"));
  }

  void functionsFromSql() {
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION annual(p_sal NUMBER, p_comm NUMBER DEFAULT NULL) RETURN NUMBER IS\n"
                           "BEGIN\n  RETURN p_sal * 12 + NVL(p_comm, 0);\nEND;"));
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION hired_year(d DATE) RETURN VARCHAR2 IS\nBEGIN\n  RETURN TO_CHAR(d, 'YYYY');\nEND;"));
    // For employee 7499, sal * 12 + comm gives 19500.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT annual(sal, comm) FROM emp WHERE empno = 7499")), QStringLiteral("19500"));
    // comm defaults to NULL and NVL turns it into 0, so the sum is twelve times the total salary.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(annual(sal)) FROM emp")), QStringLiteral("348300"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT hired_year(hiredate) FROM emp WHERE empno = 7839")), QStringLiteral("1981"));
    // A user function also works inside WHERE; two employees have a 1987 hire year.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM emp WHERE hired_year(hiredate) = '1987'")), QStringLiteral("2"));
    // The schema-qualified name resolves to the same function.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT scott.annual(100) FROM dual")), QStringLiteral("1200"));
  }

  void errorStackThroughUnits() {
    run(*c, QStringLiteral("CREATE OR REPLACE PROCEDURE inner_p(n NUMBER) IS\nBEGIN\n  IF n > 1 THEN\n"
                           "    RAISE_APPLICATION_ERROR(-20001, 'too big: ' || n);\n  END IF;\nEND;"));
    run(*c, QStringLiteral("CREATE OR REPLACE PROCEDURE outer_p IS\nBEGIN\n  inner_p(1);\n  inner_p(5);\nEND;"));
    // inner_p(1) passes and inner_p(5) raises; the stack runs from the RAISE in inner_p, to the
    // second call in outer_p, to the anonymous block's call.
    QCOMPARE(error(QStringLiteral("BEGIN\n  outer_p;\nEND;")),
             QStringLiteral("ORA-20001: too big: 5\nORA-06512: at \"SCOTT.INNER_P\", line 4\n"
                            "ORA-06512: at \"SCOTT.OUTER_P\", line 4\nORA-06512: at line 2"));
    // An unknown function in SQL is reported as an invalid identifier, not as a PL/SQL error.
    QCOMPARE(error(QStringLiteral("SELECT no_such_fn(1) FROM dual")), QStringLiteral("ORA-00904: \"NO_SUCH_FN\": invalid identifier"));
  }

  void packageStatePerSession() {
    // The spec exposes g_calls and e_limit; the body's initialization section calls reset, so
    // v_value starts at 0 in each session before its first call.
    run(*c, QStringLiteral("CREATE OR REPLACE PACKAGE counter IS\n  g_calls NUMBER := 0;\n  FUNCTION next_val RETURN NUMBER;\n"
                           "  PROCEDURE reset;\n  e_limit EXCEPTION;\nEND counter;"));
    ExecResult r = run(*c, QStringLiteral("CREATE OR REPLACE PACKAGE BODY counter IS\n  v_value NUMBER;\n"
                                          "  FUNCTION next_val RETURN NUMBER IS\n  BEGIN\n    g_calls := g_calls + 1;\n"
                                          "    IF v_value >= 3 THEN RAISE e_limit; END IF;\n    v_value := v_value + 1;\n    RETURN v_value;\n  END;\n"
                                          "  PROCEDURE reset IS\n  BEGIN\n    v_value := 0;\n  END;\nBEGIN\n  reset;\nEND counter;"));
    QVERIFY(r.warnings.isEmpty());
    QCOMPARE(status(QStringLiteral("COUNTER"), QStringLiteral("PACKAGE BODY")), QStringLiteral("VALID"));
    // The first three calls return 1, 2 and 3, whether made from PL/SQL or from SQL.
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(counter.next_val); END;")).output, QStringList{QStringLiteral("1")});
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(counter.next_val); END;")).output, QStringList{QStringLiteral("2")});
    QCOMPARE(scalar(*c, QStringLiteral("SELECT counter.next_val FROM dual")), QStringLiteral("3"));
    // a second session has its own state
    auto other = db.connect();
    // The new session runs the initialization itself, so its first call returns 1 and its g_calls
    // is 1.
    QCOMPARE(runBlock(*other, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(counter.next_val || ' ' || counter.g_calls); END;")).output,
             QStringList{QStringLiteral("1 1")});
    // On the fourth call, g_calls becomes 4 before the v_value >= 3 check raises e_limit, so the
    // handler prints 'limit after 4'.
    const BlockResult limit = runBlock(*c, QStringLiteral("BEGIN\n  DBMS_OUTPUT.PUT_LINE(counter.next_val);\nEXCEPTION\n"
                                                          "  WHEN counter.e_limit THEN DBMS_OUTPUT.PUT_LINE('limit after ' || counter.g_calls);\nEND;"));
    QCOMPARE(limit.output, QStringList{QStringLiteral("limit after 4")});
    // reset sets v_value to 0 and g_calls is set to 10, so next_val returns 1 and raises g_calls
    // to 11.
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN counter.reset; counter.g_calls := 10; DBMS_OUTPUT.PUT_LINE(counter.next_val || ' ' || counter.g_calls); END;")).output,
             QStringList{QStringLiteral("1 11")});
    // compiled again: this session's state is discarded once, as Oracle reports it
    run(*c, QStringLiteral("ALTER PACKAGE counter COMPILE BODY"));
    // After the body is recompiled, the first call in this session fails once; only the first line
    // of that error is checked.
    const QString discarded = error(QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(counter.next_val); END;"));
    QCOMPARE(discarded.section(QLatin1Char('\n'), 0, 0), QStringLiteral("ORA-04068: existing state of packages has been discarded"));
    // The next call starts from fresh state: v_value 0 and g_calls 0 give '1 1'.
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(counter.next_val || ' ' || counter.g_calls); END;")).output,
             QStringList{QStringLiteral("1 1")});
    // Ordered by object name, NEXT_VAL contributes only its NUMBER return row and comes before
    // RESET.
    auto args = query(*c, QStringLiteral("SELECT OBJECT_NAME, PACKAGE_NAME, POSITION, DATA_TYPE FROM USER_ARGUMENTS WHERE PACKAGE_NAME = 'COUNTER' "
                                         "ORDER BY OBJECT_NAME, POSITION"));
    // the argument-less procedure RESET has its row too, without a type
    QCOMPARE(int(args.size()), 2);
    QCOMPARE(args[0][0].toString(), QStringLiteral("NEXT_VAL"));
    QCOMPARE(args[0][3].toString(), QStringLiteral("NUMBER"));
    QCOMPARE(args[1][0].toString(), QStringLiteral("RESET"));
    QVERIFY(args[1][3].isNull());
  }

  void dependenciesRecompile() {
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION base_rate RETURN NUMBER IS BEGIN RETURN 2; END;"));
    run(*c, QStringLiteral("CREATE OR REPLACE PROCEDURE use_rate IS BEGIN DBMS_OUTPUT.PUT_LINE(base_rate * 10); END;"));
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN use_rate; END;")).output, QStringList{QStringLiteral("20")});
    // Replacing base_rate marks use_rate INVALID, and the next call recompiles it, prints 3 * 10 =
    // 30 and leaves it VALID.
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION base_rate RETURN NUMBER IS BEGIN RETURN 3; END;"));
    QCOMPARE(status(QStringLiteral("USE_RATE"), QStringLiteral("PROCEDURE")), QStringLiteral("INVALID"));
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN use_rate; END;")).output, QStringList{QStringLiteral("30")});
    QCOMPARE(status(QStringLiteral("USE_RATE"), QStringLiteral("PROCEDURE")), QStringLiteral("VALID"));
    run(*c, QStringLiteral("DROP FUNCTION base_rate"));
    // With base_rate dropped, use_rate cannot be recompiled, and calling the dropped name directly
    // is an undeclared identifier.
    QVERIFY(error(QStringLiteral("BEGIN use_rate; END;")).startsWith(QLatin1String("ORA-06550: line 1, column 7:\nPLS-00905: object SCOTT.USE_RATE is invalid")));
    QCOMPARE(error(QStringLiteral("BEGIN base_rate; END;")),
             QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier 'BASE_RATE' must be declared\n"
                            "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"));
    // CREATE without OR REPLACE refuses a name that is already taken, even by an invalid unit.
    QCOMPARE(error(QStringLiteral("CREATE PROCEDURE use_rate IS BEGIN NULL; END;")), QStringLiteral("ORA-00955: name is already used by an existing object"));
    run(*c, QStringLiteral("DROP PROCEDURE use_rate"));
    // DROP removes the unit's source lines as well.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_SOURCE WHERE NAME = 'USE_RATE'")), QStringLiteral("0"));
  }

  void runawayRecursion() {
    run(*c, QStringLiteral("CREATE OR REPLACE FUNCTION selfcall(n NUMBER) RETURN NUMBER IS\n  v NUMBER;\nBEGIN\n"
                           "  SELECT selfcall(n + 1) INTO v FROM dual;\n  RETURN v;\nEND;"));
    // Recursion through SQL stops at the reported level limit; error runs a second time only to
    // build the failure text.
    QVERIFY2(error(QStringLiteral("SELECT selfcall(1) FROM dual")).contains(QLatin1String("ORA-00036: maximum number of recursive SQL levels (50) exceeded")),
             qPrintable(error(QStringLiteral("SELECT selfcall(1) FROM dual"))));
    // Recursion that stays inside PL/SQL ends in a storage error instead; only the first line is
    // checked.
    QCOMPARE(error(QStringLiteral("DECLARE\n  PROCEDURE p IS\n  BEGIN\n    p;\n  END;\nBEGIN\n  p;\nEND;")).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-06500: PL/SQL: storage error"));
    // the session works on
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM dept")), QStringLiteral("4"));
  }

  void failedBlockRollsBack() {
    // This update is left uncommitted in the open transaction.
    run(*c, QStringLiteral("UPDATE dept SET loc = 'KEPT' WHERE deptno = 10"));
    // The failing block undoes only its own update: department 20 keeps DALLAS, while the earlier
    // KEPT stays.
    QVERIFY(!error(QStringLiteral("BEGIN\n  UPDATE dept SET loc = 'GONE' WHERE deptno = 20;\n  RAISE NO_DATA_FOUND;\nEND;")).isEmpty());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT loc FROM dept WHERE deptno = 10")), QStringLiteral("KEPT"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT loc FROM dept WHERE deptno = 20")), QStringLiteral("DALLAS"));
    // DDL inside the block commits what came before; the rest of the block is undone
    QVERIFY(!error(QStringLiteral("BEGIN\n  EXECUTE IMMEDIATE 'CREATE TABLE t_ddl (n NUMBER)';\n"
                                  "  UPDATE dept SET loc = 'GONE' WHERE deptno = 30;\n  RAISE ZERO_DIVIDE;\nEND;")).isEmpty());
    // The update after the DDL is undone and no transaction is left open, and a second session
    // sees KEPT, so the DDL committed it.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT loc FROM dept WHERE deptno = 30")), QStringLiteral("CHICAGO"));
    QVERIFY(!c->inTransaction());
    auto other = db.connect();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT loc FROM dept WHERE deptno = 10")), QStringLiteral("KEPT"));
    // Restoring NEW YORK before DROP TABLE lets that DDL commit the restore as well.
    run(*c, QStringLiteral("UPDATE dept SET loc = 'NEW YORK' WHERE deptno = 10"));
    run(*c, QStringLiteral("DROP TABLE t_ddl"));
  }

  void sampleUnits() {
    // SYSTEM can read DBA_OBJECTS across SCOTT and HR; all nine listed sample units must exist and
    // be VALID.
    auto sys = db.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto objs = query(*sys, QStringLiteral("SELECT OWNER || '.' || OBJECT_NAME || ' ' || OBJECT_TYPE || ' ' || STATUS FROM DBA_OBJECTS "
                                           "WHERE OWNER IN ('SCOTT', 'HR') AND OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER') "
                                           "AND OBJECT_NAME IN ('GET_DNAME', 'SHOW_DEPT', 'EMP_MGMT', 'EMP_SAL_CHECK', 'BONUS_UPPER', "
                                           "'ADD_JOB_HISTORY', 'GET_JOB_TITLE', 'UPDATE_JOB_HISTORY') ORDER BY 1"));
    QStringList got;
    for (const Row &r : objs) got << r[0].toString();
    QCOMPARE(got, QStringList({"HR.ADD_JOB_HISTORY PROCEDURE VALID", "HR.GET_JOB_TITLE FUNCTION VALID", "HR.UPDATE_JOB_HISTORY TRIGGER VALID",
                               "SCOTT.BONUS_UPPER TRIGGER VALID", "SCOTT.EMP_MGMT PACKAGE BODY VALID", "SCOTT.EMP_MGMT PACKAGE VALID",
                               "SCOTT.EMP_SAL_CHECK TRIGGER VALID", "SCOTT.GET_DNAME FUNCTION VALID", "SCOTT.SHOW_DEPT PROCEDURE VALID"}));
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN show_dept(10); END;")).output,
             QStringList({"Department 10: ACCOUNTING", "  7782 CLARK     MANAGER   2450", "  7839 KING      PRESIDENT 5000",
                          "  7934 MILLER    CLERK     1300", "3 employee(s)"}));
    // emp_mgmt.annual_salary(7499) gives the same 19500 that annual(sal, comm) gives in
    // functionsFromSql.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT emp_mgmt.annual_salary(7499) || ' ' || get_dname(30) FROM dual")), QStringLiteral("19500 SALES"));
    // A negative salary is refused with an application error naming the employee; only the first
    // line is compared.
    QCOMPARE(error(QStringLiteral("UPDATE emp SET sal = -1 WHERE empno = 7369")).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-20001: Salary and commission cannot be negative (SMITH)"));
    // The lower-case values inserted into bonus come back upper-cased.
    run(*c, QStringLiteral("INSERT INTO bonus (ename, job, sal) VALUES ('smith', 'clerk', 100)"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ename || ' ' || job FROM bonus")), QStringLiteral("SMITH CLERK"));
    c->rollback();
    auto hr = db.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    // The count is read first, so the check only needs one more job_history row after HR changes
    // an employee's job_id.
    const QString before = scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM job_history"));
    run(*hr, QStringLiteral("UPDATE employees SET job_id = 'IT_PROG' WHERE employee_id = (SELECT MIN(employee_id) FROM employees WHERE job_id <> 'IT_PROG')"));
    QCOMPARE(scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM job_history")), QString::number(before.toInt() + 1));
    hr->rollback();
  }

  void bindsInOut() {
    run(*c, QStringLiteral("CREATE OR REPLACE PROCEDURE get_emp(p_empno IN NUMBER, p_name OUT VARCHAR2, p_sal IN OUT NUMBER) IS\n"
                           "BEGIN\n  SELECT ename, sal + p_sal INTO p_name, p_sal FROM emp WHERE empno = p_empno;\nEND;"));
    QList<Param> ps;
    // no is an IN integer, name is an OUT Varchar2 of size 30, and sal is IN OUT starting at 25.
    Param no; no.name = QStringLiteral("no"); no.value = Value::integer(7566); ps << no;
    Param name; name.name = QStringLiteral("name"); name.direction = ParamDirection::Out; name.type = DataType::Varchar2; name.size = 30; ps << name;
    Param sal; sal.name = QStringLiteral("sal"); sal.direction = ParamDirection::InOut; sal.type = DataType::Number; sal.value = Value::number(QStringLiteral("25")); ps << sal;
    c->execute(QStringLiteral("BEGIN get_emp(:no, :name, :sal); END;"), ps);
    // The OUT value JONES and the IN OUT sal (his salary plus 25, giving 3000) come back in ps.
    QCOMPARE(ps[1].value.toString(), QStringLiteral("JONES"));
    QCOMPARE(ps[2].value.toString(), QStringLiteral("3000"));
    // an OUT bind too small for the value
    ps[1].size = 3;
    // With size 3, the five-letter JONES no longer fits the OUT bind.
    QCOMPARE(error(QStringLiteral("BEGIN get_emp(:no, :name, :sal); END;"), ps),
             QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1"));
    // positional binds
    QList<Param> pos;
    // Unnamed params bind by position: the first goes to :r as OUT, and the second gives :x = 6,
    // so :r receives 6 * 7 = 42.
    Param a; a.direction = ParamDirection::Out; pos << a;
    Param b; b.value = Value::integer(6); pos << b;
    c->execute(QStringLiteral("BEGIN :r := :x * 7; END;"), pos);
    QCOMPARE(pos[0].value.toString(), QStringLiteral("42"));
    // Executing with no params at all leaves :r unbound.
    QCOMPARE(error(QStringLiteral("BEGIN :r := 1; END;")), QStringLiteral("ORA-01008: not all variables bound"));
  }
};

QTEST_GUILESS_MAIN(TestPlsqlUnits)
#include "test_plsql_units.moc"
