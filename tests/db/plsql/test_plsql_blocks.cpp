#include "plsql_fixture.h"

using namespace quarn;
using namespace quarn::test;

// Anonymous blocks with the output and results Oracle gives for them.
class TestPlsqlBlocks : public QObject {
  Q_OBJECT

  PlsqlDb db;
  std::unique_ptr<DriverConnection> c;

private slots:
  void initTestCase() { c = db.connect(); }

  void blocks_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("output"); // lines joined by '|'
    QTest::addColumn<QString>("error");  // full error text, empty on success

    QTest::newRow("hello") << "BEGIN\n  DBMS_OUTPUT.PUT_LINE('Hello, World!');\nEND;" << "Hello, World!" << "";
    QTest::newRow("arithmetic") << "DECLARE\n  a NUMBER := 10;\n  b CONSTANT NUMBER := 4;\nBEGIN\n"
                                   "  DBMS_OUTPUT.PUT_LINE(a / b);\n  DBMS_OUTPUT.PUT_LINE(MOD(a, b));\n  DBMS_OUTPUT.PUT_LINE(a ** 2);\n"
                                   "  DBMS_OUTPUT.PUT_LINE(1 / 4);\n  DBMS_OUTPUT.PUT_LINE(-a / 8);\nEND;"
                                << "2.5|2|100|.25|-1.25" << "";
    QTest::newRow("math to NUMBER precision")
        << "BEGIN\n  DBMS_OUTPUT.PUT_LINE(ROUND(EXP(1), 30));\n  DBMS_OUTPUT.PUT_LINE(SQRT(2.25) || ' ' || POWER(2, 100) || ' ' || LOG(2, 8));\n"
           "  DBMS_OUTPUT.PUT_LINE(ROUND(4 * ATAN(1), 30));\nEND;"
        << "2.718281828459045235360287471353|1.5 1267650600228229401496703205376 3|3.14159265358979323846264338328" << "";
    QTest::newRow("math out of range") << "BEGIN\n  DBMS_OUTPUT.PUT_LINE(SQRT(-1));\nEND;" << ""
                                       << "ORA-01428: argument '-1' is out of range\nORA-06512: at line 2";
    QTest::newRow("null concatenation") << "BEGIN\n  DBMS_OUTPUT.PUT_LINE('a' || NULL || 'b');\n  DBMS_OUTPUT.PUT_LINE(NULL);\n"
                                           "  DBMS_OUTPUT.PUT('x');\n  DBMS_OUTPUT.PUT('y');\n  DBMS_OUTPUT.NEW_LINE;\nEND;"
                                        << "ab||xy" << "";
    QTest::newRow("if elsif") << "DECLARE\n  score NUMBER := 85;\nBEGIN\n  IF score >= 90 THEN\n    DBMS_OUTPUT.PUT_LINE('A');\n"
                                 "  ELSIF score >= 80 THEN\n    DBMS_OUTPUT.PUT_LINE('B');\n  ELSE\n    DBMS_OUTPUT.PUT_LINE('C');\n  END IF;\nEND;"
                              << "B" << "";
    QTest::newRow("null is not equal") << "BEGIN\n  IF NULL = NULL THEN\n    DBMS_OUTPUT.PUT_LINE('equal');\n  ELSE\n"
                                          "    DBMS_OUTPUT.PUT_LINE('not equal');\n  END IF;\n  IF NULL IS NULL THEN DBMS_OUTPUT.PUT_LINE('is null'); END IF;\nEND;"
                                       << "not equal|is null" << "";
    QTest::newRow("case") << "DECLARE\n  grade CHAR(1) := 'B';\nBEGIN\n  CASE grade\n    WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('Excellent');\n"
                             "    WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('Very Good');\n    ELSE DBMS_OUTPUT.PUT_LINE('No such grade');\n  END CASE;\n"
                             "  DBMS_OUTPUT.PUT_LINE(CASE WHEN grade < 'C' THEN 'pass' ELSE 'fail' END);\nEND;"
                          << "Very Good|pass" << "";
    QTest::newRow("case not found") << "DECLARE\n  n NUMBER := 3;\nBEGIN\n  CASE n\n    WHEN 1 THEN NULL;\n  END CASE;\nEND;"
                                    << "" << "ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 4";
    QTest::newRow("loop exit when") << "DECLARE\n  x NUMBER := 0;\nBEGIN\n  LOOP\n    x := x + 1;\n    EXIT WHEN x > 3;\n"
                                       "    DBMS_OUTPUT.PUT_LINE('x = ' || x);\n  END LOOP;\n  DBMS_OUTPUT.PUT_LINE('after: ' || x);\nEND;"
                                    << "x = 1|x = 2|x = 3|after: 4" << "";
    QTest::newRow("while") << "DECLARE\n  i PLS_INTEGER := 1;\n  s PLS_INTEGER := 0;\nBEGIN\n  WHILE i <= 10 LOOP\n    s := s + i;\n"
                              "    i := i + 1;\n  END LOOP;\n  DBMS_OUTPUT.PUT_LINE(s);\nEND;"
                           << "55" << "";
    QTest::newRow("for reverse continue") << "BEGIN\n  FOR i IN REVERSE 1..6 LOOP\n    CONTINUE WHEN MOD(i, 2) = 0;\n"
                                             "    DBMS_OUTPUT.PUT_LINE(i);\n  END LOOP;\nEND;"
                                          << "5|3|1" << "";
    QTest::newRow("labels") << "BEGIN\n  <<outer>>\n  FOR i IN 1..3 LOOP\n    FOR j IN 1..3 LOOP\n      EXIT outer WHEN i * j = 4;\n"
                               "      DBMS_OUTPUT.PUT_LINE(i || ',' || j);\n    END LOOP;\n  END LOOP outer;\nEND;"
                            << "1,1|1,2|1,3|2,1" << "";
    QTest::newRow("select into") << "DECLARE\n  v emp.ename%TYPE;\nBEGIN\n  SELECT ename INTO v FROM emp WHERE empno = 7839;\n"
                                    "  DBMS_OUTPUT.PUT_LINE(v);\nEND;"
                                 << "KING" << "";
    QTest::newRow("rowtype") << "DECLARE\n  r emp%ROWTYPE;\nBEGIN\n  SELECT * INTO r FROM emp WHERE empno = 7788;\n"
                                "  DBMS_OUTPUT.PUT_LINE(r.ename || ' ' || r.sal || ' ' || r.deptno);\nEND;"
                             << "SCOTT 3000 20" << "";
    QTest::newRow("cursor for loop") << "BEGIN\n  FOR r IN (SELECT dname FROM dept ORDER BY deptno) LOOP\n    DBMS_OUTPUT.PUT_LINE(r.dname);\n"
                                        "  END LOOP;\nEND;"
                                     << "ACCOUNTING|RESEARCH|SALES|OPERATIONS" << "";
    QTest::newRow("explicit cursor") << "DECLARE\n  CURSOR c IS SELECT ename FROM emp WHERE deptno = 10 ORDER BY ename;\n  v emp.ename%TYPE;\n"
                                        "BEGIN\n  OPEN c;\n  LOOP\n    FETCH c INTO v;\n    EXIT WHEN c%NOTFOUND;\n"
                                        "    DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT || ' ' || v);\n  END LOOP;\n"
                                        "  DBMS_OUTPUT.PUT_LINE('total ' || c%ROWCOUNT);\n  CLOSE c;\n"
                                        "  IF NOT c%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('closed'); END IF;\nEND;"
                                     << "1 CLARK|2 KING|3 MILLER|total 3|closed" << "";
    QTest::newRow("cursor parameters") << "DECLARE\n  CURSOR c (p_dept NUMBER, p_job VARCHAR2 DEFAULT 'CLERK') IS\n"
                                          "    SELECT ename FROM emp WHERE deptno = p_dept AND job = p_job ORDER BY ename;\nBEGIN\n"
                                          "  FOR r IN c(20) LOOP DBMS_OUTPUT.PUT_LINE(r.ename); END LOOP;\n"
                                          "  FOR r IN c(30, 'MANAGER') LOOP DBMS_OUTPUT.PUT_LINE(r.ename); END LOOP;\nEND;"
                                       << "ADAMS|SMITH|BLAKE" << "";
    QTest::newRow("fetch closed cursor") << "DECLARE\n  CURSOR c IS SELECT 1 FROM dual;\n  n NUMBER;\nBEGIN\n  FETCH c INTO n;\nEND;"
                                         << "" << "ORA-01001: invalid cursor\nORA-06512: at line 5";
    QTest::newRow("no data found") << "DECLARE\n  v VARCHAR2(10);\nBEGIN\n  SELECT ename INTO v FROM emp WHERE empno = 1;\n"
                                      "EXCEPTION\n  WHEN NO_DATA_FOUND THEN\n    DBMS_OUTPUT.PUT_LINE('none ' || SQLCODE);\nEND;"
                                   << "none 100" << "";
    QTest::newRow("too many rows") << "DECLARE\n  v VARCHAR2(10);\nBEGIN\n  SELECT ename INTO v FROM emp;\nEXCEPTION\n"
                                      "  WHEN TOO_MANY_ROWS THEN\n    DBMS_OUTPUT.PUT_LINE(SQLERRM);\nEND;"
                                   << "ORA-01422: exact fetch returns more than requested number of rows" << "";
    QTest::newRow("zero divide") << "DECLARE\n  n NUMBER := 0;\nBEGIN\n  n := 1 / n;\nEXCEPTION\n  WHEN ZERO_DIVIDE THEN\n"
                                    "    DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM);\nEND;"
                                 << "-1476 ORA-01476: divisor is equal to zero" << "";
    QTest::newRow("value error") << "DECLARE\n  v VARCHAR2(3);\nBEGIN\n  v := 'abcd';\nEXCEPTION\n  WHEN VALUE_ERROR THEN\n"
                                    "    DBMS_OUTPUT.PUT_LINE(SQLERRM);\nEND;"
                                 << "ORA-06502: PL/SQL: numeric or value error: character string buffer too small" << "";
    QTest::newRow("conversion error") << "DECLARE\n  n NUMBER;\nBEGIN\n  n := 'abc';\nEND;"
                                      << "" << "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 4";
    QTest::newRow("user exception") << "DECLARE\n  e_low EXCEPTION;\nBEGIN\n  RAISE e_low;\nEXCEPTION\n  WHEN e_low THEN\n"
                                       "    DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM);\nEND;"
                                    << "1 User-Defined Exception" << "";
    QTest::newRow("raise application error") << "BEGIN\n  RAISE_APPLICATION_ERROR(-20001, 'bad value');\nEXCEPTION\n  WHEN OTHERS THEN\n"
                                                "    DBMS_OUTPUT.PUT_LINE(SQLCODE || ': ' || SQLERRM);\nEND;"
                                             << "-20001: ORA-20001: bad value" << "";
    QTest::newRow("exception init") << "DECLARE\n  e_bad EXCEPTION;\n  PRAGMA EXCEPTION_INIT(e_bad, -20002);\nBEGIN\n"
                                       "  RAISE_APPLICATION_ERROR(-20002, 'mapped');\nEXCEPTION\n  WHEN e_bad THEN\n    DBMS_OUTPUT.PUT_LINE('caught ' || SQLERRM);\nEND;"
                                    << "caught ORA-20002: mapped" << "";
    QTest::newRow("unhandled zero divide") << "DECLARE\n  n NUMBER := 0;\nBEGIN\n  n := 10 / n;\nEND;"
                                           << "" << "ORA-01476: divisor is equal to zero\nORA-06512: at line 4";
    QTest::newRow("unhandled user exception") << "DECLARE\n  e EXCEPTION;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('before');\n  RAISE e;\nEND;"
                                              << "before" << "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 5";
    QTest::newRow("unhandled application error") << "BEGIN\n  NULL;\n  RAISE_APPLICATION_ERROR(-20500, 'Stop here');\nEND;"
                                                 << "" << "ORA-20500: Stop here\nORA-06512: at line 3";
    QTest::newRow("propagation") << "BEGIN\n  BEGIN\n    RAISE NO_DATA_FOUND;\n  EXCEPTION\n    WHEN TOO_MANY_ROWS THEN DBMS_OUTPUT.PUT_LINE('inner');\n"
                                    "  END;\nEXCEPTION\n  WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('outer');\nEND;"
                                 << "outer" << "";
    QTest::newRow("reraise") << "BEGIN\n  BEGIN\n    RAISE ZERO_DIVIDE;\n  EXCEPTION\n    WHEN OTHERS THEN\n      DBMS_OUTPUT.PUT_LINE('logged');\n"
                                "      RAISE;\n  END;\nEND;"
                             << "logged" << "ORA-01476: divisor is equal to zero\nORA-06512: at line 7";
    QTest::newRow("declaration error goes out") << "BEGIN\n  DECLARE\n    v NUMBER(2) := 100;\n  BEGIN\n    NULL;\n  EXCEPTION\n"
                                                   "    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('inner');\n  END;\nEXCEPTION\n"
                                                   "  WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('outer');\nEND;"
                                                << "outer" << "";
    QTest::newRow("local subprograms") << "DECLARE\n  total NUMBER := 0;\n  PROCEDURE add(p IN NUMBER, r OUT NUMBER) IS\n  BEGIN\n"
                                          "    r := p * 2;\n    total := total + r;\n  END;\n  FUNCTION sq(x NUMBER) RETURN NUMBER IS\n  BEGIN\n"
                                          "    RETURN x * x;\n  END;\n  res NUMBER;\nBEGIN\n  add(5, res);\n  add(p => 1, r => res);\n"
                                          "  DBMS_OUTPUT.PUT_LINE(res || ' ' || total || ' ' || sq(7));\nEND;"
                                       << "2 12 49" << "";
    QTest::newRow("recursion") << "DECLARE\n  FUNCTION fact(n PLS_INTEGER) RETURN NUMBER IS\n  BEGIN\n    IF n <= 1 THEN RETURN 1; END IF;\n"
                                  "    RETURN n * fact(n - 1);\n  END;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE(fact(10));\nEND;"
                               << "3628800" << "";
    QTest::newRow("associative array") << "DECLARE\n  TYPE population IS TABLE OF NUMBER INDEX BY VARCHAR2(64);\n  city population;\n"
                                          "  i VARCHAR2(64);\nBEGIN\n  city('Smallville') := 2000;\n  city('Midland') := 750000;\n"
                                          "  city('Megalopolis') := 1000000;\n  city('Smallville') := 2001;\n  i := city.FIRST;\n"
                                          "  WHILE i IS NOT NULL LOOP\n    DBMS_OUTPUT.PUT_LINE(i || ' ' || city(i));\n    i := city.NEXT(i);\n"
                                          "  END LOOP;\n  DBMS_OUTPUT.PUT_LINE(city.COUNT);\nEND;"
                                       << "Megalopolis 1000000|Midland 750000|Smallville 2001|3" << "";
    QTest::newRow("nested table") << "DECLARE\n  TYPE names_t IS TABLE OF VARCHAR2(15);\n  names names_t := names_t('D Caruso', 'J Hamil', 'D Piro');\n"
                                     "BEGIN\n  names.EXTEND;\n  names(4) := 'R Singh';\n  names.DELETE(2);\n"
                                     "  DBMS_OUTPUT.PUT_LINE(names.COUNT || ' ' || names.FIRST || '..' || names.LAST);\n"
                                     "  FOR i IN names.FIRST .. names.LAST LOOP\n    IF names.EXISTS(i) THEN DBMS_OUTPUT.PUT_LINE(names(i)); END IF;\n"
                                     "  END LOOP;\nEND;"
                                  << "3 1..4|D Caruso|D Piro|R Singh" << "";
    QTest::newRow("subscript beyond count") << "DECLARE\n  TYPE t IS VARRAY(3) OF NUMBER;\n  v t := t(1, 2);\nBEGIN\n  v(3) := 3;\nEND;"
                                            << "" << "ORA-06533: Subscript beyond count\nORA-06512: at line 5";
    QTest::newRow("record type") << "DECLARE\n  TYPE emp_rec IS RECORD (name VARCHAR2(10), pay NUMBER(7,2));\n  r emp_rec;\n  s emp_rec;\n"
                                    "BEGIN\n  r.name := 'Ann';\n  r.pay := 1234.567;\n  s := r;\n  r.name := 'Bob';\n"
                                    "  DBMS_OUTPUT.PUT_LINE(s.name || ' ' || s.pay || ' ' || r.name);\nEND;"
                                 << "Ann 1234.57 Bob" << "";
    QTest::newRow("dates") << "DECLARE\n  d DATE := DATE '2024-02-28';\nBEGIN\n  d := d + 1;\n"
                              "  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'YYYY-MM-DD') || ' ' || TO_CHAR(ADD_MONTHS(d, 1), 'YYYY-MM-DD'));\n"
                              "  DBMS_OUTPUT.PUT_LINE(DATE '2024-03-01' - DATE '2024-01-01');\nEND;"
                           << "2024-02-29 2024-03-31|60" << "";
    QTest::newRow("booleans") << "DECLARE\n  done BOOLEAN := FALSE;\n  n NUMBER;\nBEGIN\n  IF NOT done AND (n IS NULL OR n > 1) THEN\n"
                                 "    DBMS_OUTPUT.PUT_LINE('go');\n  END IF;\n  IF (n > 1) IS NULL THEN DBMS_OUTPUT.PUT_LINE('unknown'); END IF;\n"
                                 "  done := n > 1 OR TRUE;\n  IF done THEN DBMS_OUTPUT.PUT_LINE('true'); END IF;\nEND;"
                              << "go|unknown|true" << "";
    QTest::newRow("string functions") << "BEGIN\n  DBMS_OUTPUT.PUT_LINE(UPPER('abc') || LOWER('DEF') || INITCAP('hello world'));\n"
                                         "  DBMS_OUTPUT.PUT_LINE(SUBSTR('Oracle', 2, 3) || INSTR('banana', 'an', 1, 2) || LENGTH('four'));\n"
                                         "  DBMS_OUTPUT.PUT_LINE(LPAD('7', 3, '0') || RPAD('ab', 4, '*') || TRIM('  x  ') || REPLACE('aXbX', 'X', '-'));\n"
                                         "  DBMS_OUTPUT.PUT_LINE(NVL(NULL, 'dflt') || ' ' || TO_CHAR(1234.5, '9,999.99') || ' ' || ROUND(2.567, 2) || ' ' || TRUNC(-2.5));\nEND;"
                                      << "ABCdefHello World|rac44|007ab**xa-b-|dflt  1,234.50 2.57 -2" << "";
    QTest::newRow("dml and rowcount") << "BEGIN\n  UPDATE emp SET sal = sal WHERE deptno = 20;\n  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
                                         "  DELETE FROM emp WHERE empno = -1;\n  IF SQL%NOTFOUND THEN DBMS_OUTPUT.PUT_LINE('nothing'); END IF;\n  ROLLBACK;\nEND;"
                                      << "5|nothing" << "";
    QTest::newRow("dml with variables") << "DECLARE\n  v_no dept.deptno%TYPE := 60;\n  v_name dept.dname%TYPE := 'QA';\n  n NUMBER;\nBEGIN\n"
                                           "  INSERT INTO dept (deptno, dname, loc) VALUES (v_no, v_name, 'SEOUL');\n"
                                           "  SELECT COUNT(*) INTO n FROM dept WHERE deptno = v_no AND dname = v_name;\n"
                                           "  DBMS_OUTPUT.PUT_LINE(n);\n  ROLLBACK;\nEND;"
                                        << "1" << "";
    QTest::newRow("names in sql") << "DECLARE\n  empno NUMBER := 1;\n  e emp%ROWTYPE;\n  n NUMBER;\nBEGIN\n"
                                     "  SELECT COUNT(*) INTO n FROM emp WHERE empno = empno;\n  DBMS_OUTPUT.PUT_LINE(n);\n"
                                     "  SELECT COUNT(*) INTO n FROM emp e WHERE e.deptno = 10;\n  DBMS_OUTPUT.PUT_LINE(n);\n"
                                     "  e.deptno := 30;\n  SELECT COUNT(*) INTO n FROM dept d WHERE d.deptno = e.deptno;\n  DBMS_OUTPUT.PUT_LINE(n);\nEND;"
                                  << "14|3|1" << "";
    QTest::newRow("dup val on index") << "BEGIN\n  INSERT INTO dept VALUES (10, 'DUP', 'X');\nEXCEPTION\n  WHEN DUP_VAL_ON_INDEX THEN\n"
                                         "    DBMS_OUTPUT.PUT_LINE('dup ' || SQLCODE);\nEND;"
                                      << "dup -1" << "";
    QTest::newRow("execute immediate") << "DECLARE\n  n NUMBER;\n  d VARCHAR2(14);\nBEGIN\n"
                                          "  EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM emp WHERE deptno = :d' INTO n USING 30;\n"
                                          "  EXECUTE IMMEDIATE 'SELECT dname FROM dept WHERE deptno = :1' INTO d USING 10;\n"
                                          "  DBMS_OUTPUT.PUT_LINE(n || ' ' || d);\n"
                                          "  EXECUTE IMMEDIATE 'BEGIN :x := :y * 2; END;' USING OUT n, IN 21;\n  DBMS_OUTPUT.PUT_LINE(n);\nEND;"
                                       << "6 ACCOUNTING|42" << "";
    QTest::newRow("returning into") << "DECLARE\n  v_sal emp.sal%TYPE;\nBEGIN\n  UPDATE emp SET sal = sal + 1 WHERE empno = 7900 RETURNING sal INTO v_sal;\n"
                                       "  DBMS_OUTPUT.PUT_LINE(v_sal);\n  ROLLBACK;\nEND;"
                                    << "951" << "";
    QTest::newRow("bulk collect and forall") << "DECLARE\n  TYPE num_t IS TABLE OF NUMBER;\n  ids num_t;\n  CURSOR c IS SELECT empno FROM emp WHERE deptno = 30 ORDER BY empno;\n"
                                                "BEGIN\n  SELECT empno BULK COLLECT INTO ids FROM emp WHERE deptno = 10 ORDER BY empno;\n"
                                                "  DBMS_OUTPUT.PUT_LINE(ids.COUNT || ' ' || ids(1) || ' ' || ids(ids.LAST));\n"
                                                "  FORALL i IN 1 .. ids.COUNT\n    UPDATE emp SET comm = NVL(comm, 0) + 1 WHERE empno = ids(i);\n"
                                                "  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n  OPEN c;\n  LOOP\n    FETCH c BULK COLLECT INTO ids LIMIT 4;\n"
                                                "    DBMS_OUTPUT.PUT_LINE('batch ' || ids.COUNT);\n    EXIT WHEN c%NOTFOUND;\n  END LOOP;\n  CLOSE c;\n  ROLLBACK;\nEND;"
                                             << "3 7782 7934|3|batch 4|batch 2" << "";
    QTest::newRow("ref cursor") << "DECLARE\n  rc SYS_REFCURSOR;\n  v_name VARCHAR2(20);\n  v_dept NUMBER := 20;\nBEGIN\n"
                                   "  OPEN rc FOR SELECT ename FROM emp WHERE deptno = v_dept AND job = 'ANALYST' ORDER BY ename;\n"
                                   "  LOOP\n    FETCH rc INTO v_name;\n    EXIT WHEN rc%NOTFOUND;\n    DBMS_OUTPUT.PUT_LINE(v_name);\n  END LOOP;\n"
                                   "  CLOSE rc;\n  OPEN rc FOR 'SELECT dname FROM dept WHERE deptno = :d' USING 40;\n  FETCH rc INTO v_name;\n"
                                   "  DBMS_OUTPUT.PUT_LINE(v_name || ' ' || rc%ROWCOUNT);\n  CLOSE rc;\nEND;"
                                << "FORD|SCOTT|OPERATIONS 1" << "";
    QTest::newRow("get lines in plsql") << "DECLARE\n  lines DBMS_OUTPUT.CHARARR;\n  n INTEGER := 10;\nBEGIN\n"
                                           "  SYS.DBMS_OUTPUT.PUT_LINE('first');\n  DBMS_OUTPUT.PUT_LINE('second');\n"
                                           "  DBMS_OUTPUT.GET_LINES(lines, n);\n  DBMS_OUTPUT.PUT_LINE(n || ': ' || lines(1) || ', ' || lines(2));\nEND;"
                                        << "2: first, second" << "";
    QTest::newRow("error in nested statement") << "BEGIN\n  IF 1 = 1 THEN\n    y := 2;\n  END IF;\nEND;"
                                               << "" << "ORA-06550: line 3, column 5:\nPLS-00201: identifier 'Y' must be declared\n"
                                                        "ORA-06550: line 3, column 5:\nPL/SQL: Statement ignored";
    QTest::newRow("undeclared identifier") << "BEGIN\n  x := 1;\nEND;"
                                           << "" << "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"
                                                    "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("missing semicolon") << "BEGIN\n  NULL\nEND;"
                                       << "" << "ORA-06550: line 3, column 1:\nPLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n   ;";
    QTest::newRow("table does not exist") << "DECLARE\n  n NUMBER;\nBEGIN\n  SELECT COUNT(*) INTO n FROM no_such_table;\nEND;"
                                          << "" << "ORA-06550: line 4, column 31:\nPL/SQL: ORA-00942: table or view does not exist\n"
                                                   "ORA-06550: line 4, column 3:\nPL/SQL: SQL Statement ignored";
  }

  // Cut-off and mangled texts give errors, never a crash or a hang.
  void brokenTexts() {
    const QStringList texts = {
        QStringLiteral("DECLARE\n  CURSOR c (p NUMBER) IS SELECT ename FROM emp WHERE deptno = p;\n  TYPE t IS TABLE OF VARCHAR2(10) INDEX BY PLS_INTEGER;\n"
                       "  v t;\n  FUNCTION f(x IN OUT NUMBER) RETURN NUMBER IS BEGIN x := x + 1; RETURN x * 2; END;\nBEGIN\n"
                       "  FOR r IN c(10) LOOP v(c%ROWCOUNT) := r.ename; END LOOP;\n  CASE WHEN v.COUNT > 1 THEN NULL; ELSE RAISE NO_DATA_FOUND; END CASE;\n"
                       "  <<l>> WHILE TRUE LOOP EXIT l; END LOOP l;\n  EXECUTE IMMEDIATE 'SELECT 1 FROM dual' INTO v(9);\n"
                       "EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);\nEND;"),
        QStringLiteral("CREATE OR REPLACE PACKAGE pk IS\n  g NUMBER := 1;\n  PROCEDURE p(a VARCHAR2 DEFAULT 'x');\nEND pk;"),
        QStringLiteral("CREATE OR REPLACE TRIGGER tg BEFORE UPDATE OF sal ON emp FOR EACH ROW WHEN (NEW.sal > 0)\n"
                       "DECLARE n NUMBER; BEGIN :NEW.sal := :OLD.sal + 1; END;"),
    };
    int errors = 0;
    for (const QString &t : texts) {
      for (int n = 1; n < t.size(); n += 3) {
        for (const QString &variant : QStringList{t.left(n), t.left(n) + QStringLiteral(" ) ; END ( '"), QString(t).remove(n, 4)}) {
          try {
            run(*c, variant);
          } catch (const DbException &e) {
            QVERIFY(!e.message().isEmpty());
            ++errors;
          }
        }
      }
    }
    QVERIFY(errors > 100);
    c->rollback();
    run(*c, QStringLiteral("BEGIN FOR r IN (SELECT object_name, object_type FROM user_objects WHERE object_name IN ('PK', 'TG')) LOOP "
                           "EXECUTE IMMEDIATE 'DROP ' || r.object_type || ' ' || r.object_name; END LOOP; END;"));
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('still fine'); END;")).output, QStringList{QStringLiteral("still fine")});
  }

  void blocks() {
    QFETCH(QString, block);
    QFETCH(QString, output);
    QFETCH(QString, error);
    const BlockResult r = runBlock(*c, block);
    QCOMPARE(r.error, error);
    QCOMPARE(r.output.join(QLatin1Char('|')), output);
  }
};

QTEST_GUILESS_MAIN(TestPlsqlBlocks)
#include "test_plsql_blocks.moc"
