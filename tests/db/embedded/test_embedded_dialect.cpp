// Oracle statements against the SCOTT sample with the answers Oracle gives.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {

// Flattens a result set into one comparable string: cells in a row are joined with '|', rows with
// ';', and a NULL cell becomes the text <null>. For rows (10, 3) and (40, NULL) the result is
// "10|3;40|<null>". An empty result set gives the empty string, which is how the expected text of
// statements that return no rows, such as the UPDATE case, is written.
QString render(const std::vector<Row> &rs) {
  QStringList lines;
  for (const Row &r : rs) {
    QStringList cells;
    // Nulls are tested before toString so they show as <null>. This lets outer-join and rollup
    // answers such as "OPERATIONS|<null>" mark a missing value explicitly.
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    lines << cells.join(QLatin1Char('|'));
  }
  return lines.join(QLatin1Char(';'));
}

} // namespace

// QtTest suite that runs Oracle-dialect statements against an embedded database loaded with the
// SCOTT tables. Each data-driven test function rolls the shared connection back after every
// statement, so one row's changes never reach the next.
class TestEmbeddedDialect : public QObject {
  Q_OBJECT
  EmbeddedFixture f_;
  // Opened once in initTestCase and shared by statement, multiTableInsert, rownumDml and
  // brokenStatementsFailCleanly. brokenDdlFailsCleanly opens its own connection instead.
  std::unique_ptr<DriverConnection> c_;

private slots:
  // QtTest calls initTestCase before any test function, so c_ is set before statement() first
  // dereferences it.
  void initTestCase() { c_ = f_.connect(); }

  // Adds one data row per Case, tagged with its name. The same list also feeds
  // brokenStatementsFailCleanly, so a case added to cases() is exercised by both tests.
  void statement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // rows ';', cells '|'; or "ORA-nnnnn[@offset]"
    // The literals go through fromUtf8 because several SQL texts and answers hold non-ASCII
    // characters, such as the Hangul in the SUBSTRB cases and "abcåñö" in the UNISTR case.
    for (const Case &c : cases()) QTest::newRow(c.name) << QString::fromUtf8(c.sql) << QString::fromUtf8(c.expected);
  }

private:
  // Each member points to a string literal, which has static storage, so the returned vector stays
  // valid after cases() returns.
  struct Case {
    const char *name, *sql, *expected;
  };
  // Rebuilds the full list on every call. Each expected text is either in render's format or an
  // error written as ORA-nnnnn, optionally followed by @ and the offset that statement() then also
  // compares.
  static std::vector<Case> cases() {
    std::vector<Case> out;
    // Appends one Case to out in source order. The order only decides the order of the QtTest rows
    // and of the truncation sweep.
    auto row = [&out](const char *name, const char *sql, const char *expected) { out.push_back({name, sql, expected}); };
    // joins
    row("outer (+)", "SELECT COUNT(*) FROM DEPT d, EMP e WHERE e.DEPTNO(+) = d.DEPTNO", "15");
    // The (+) marks EMP as the optional side, so a department with no employee survives with null
    // EMP columns. Testing EMPNO IS NULL keeps just those rows, and department 40 is the only one.
    row("outer (+) anti", "SELECT d.DNAME FROM DEPT d, EMP e WHERE e.DEPTNO(+) = d.DEPTNO AND e.EMPNO IS NULL", "OPERATIONS");
    // COUNT(e.EMPNO) skips the null-extended row, so department 40 shows 0. COUNT(*) would count
    // that row and show 1.
    row("left join", "SELECT d.DEPTNO, COUNT(e.EMPNO) FROM DEPT d LEFT JOIN EMP e ON e.DEPTNO = d.DEPTNO GROUP BY d.DEPTNO ORDER BY 1",
        "10|3;20|5;30|6;40|0");
    row("using", "SELECT DNAME FROM EMP JOIN DEPT USING (DEPTNO) WHERE ENAME = 'KING'", "ACCOUNTING");
    row("non-equi join", "SELECT e.ENAME, s.GRADE FROM EMP e, SALGRADE s WHERE e.SAL BETWEEN s.LOSAL AND s.HISAL AND e.EMPNO IN (7369, 7839) ORDER BY 1",
        "KING|5;SMITH|1");
    // ROWNUM
    row("rownum first", "SELECT ENAME FROM EMP WHERE ROWNUM <= 3", "SMITH;ALLEN;WARD");
    // The first candidate is numbered 1 and fails = 2, so no row is ever kept, the counter never
    // reaches 2, and the count is 0.
    row("rownum = 2", "SELECT COUNT(*) FROM EMP WHERE ROWNUM = 2", "0");
    // The sort happens inside the view, so the outer ROWNUM numbers rows that are already ordered.
    // ENAME breaks the 3000 tie between FORD and SCOTT.
    row("rownum top-n", "SELECT ENAME FROM (SELECT ENAME FROM EMP ORDER BY SAL DESC, ENAME) WHERE ROWNUM <= 3", "KING;FORD;SCOTT");
    row("rownum column", "SELECT ROWNUM, ENAME FROM (SELECT ENAME FROM EMP ORDER BY ENAME) WHERE ROWNUM < 3", "1|ADAMS;2|ALLEN");
    // ROWNUM > 2 in a single block would keep nothing, for the same reason as the "rownum = 2"
    // case. So the inner block fixes the numbers as rn and the outer block filters on them: the
    // first four names are ADAMS, ALLEN, BLAKE and CLARK, and rn > 2 leaves BLAKE and CLARK.
    row("rownum page", "SELECT ENAME FROM (SELECT a.*, ROWNUM rn FROM (SELECT ENAME FROM EMP ORDER BY ENAME) a WHERE ROWNUM <= 4) WHERE rn > 2",
        "BLAKE;CLARK");
    // ROWNUM counts the rows the block produces, before its ORDER BY, GROUP BY and DISTINCT
    row("rownum before order by", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 AND ROWNUM <= 3 ORDER BY COMM DESC", "MARTIN;WARD;ALLEN");
    // ROWNUM keeps the first four rows in scan order: SMITH, ALLEN, WARD and JONES. The later
    // descending sort puts the null COMM of JONES and SMITH first, ordered by name, then WARD with
    // 500 and ALLEN with 300.
    row("rownum before order by, nulls first", "SELECT ENAME FROM EMP WHERE ROWNUM <= 4 ORDER BY COMM DESC, ENAME", "JONES;SMITH;WARD;ALLEN");
    row("rownum = 1 before order by", "SELECT ENAME FROM EMP WHERE ROWNUM = 1 ORDER BY ENAME", "SMITH");
    row("rownum < 1", "SELECT ENAME FROM EMP WHERE ROWNUM < 1 ORDER BY ENAME", "");
    // The view keeps SMITH 800, ALLEN 1600 and WARD 1250 in scan order. Only then does the outer
    // block sort them by salary.
    row("rownum block sorted outside", "SELECT ENAME FROM (SELECT ENAME, SAL FROM EMP WHERE ROWNUM <= 3) ORDER BY SAL DESC", "ALLEN;WARD;SMITH");
    // Numbers are given in scan order (ALLEN 1, WARD 2, MARTIN 3, ...) and stay with their rows
    // when ORDER BY ENAME rearranges them.
    row("rownum numbers before sort", "SELECT ROWNUM, ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY ENAME",
        "1|ALLEN;4|BLAKE;6|JAMES;3|MARTIN;5|TURNER;2|WARD");
    row("rownum column and limit before sort", "SELECT ROWNUM, ENAME FROM EMP WHERE EMPNO >= 7800 AND ROWNUM <= 3 ORDER BY ENAME DESC",
        "2|TURNER;1|KING;3|ADAMS");
    // The first five scanned rows are SMITH and JONES of department 20 and ALLEN, WARD and MARTIN
    // of department 30, which gives the counts 2 and 3.
    row("rownum before group by", "SELECT DEPTNO, COUNT(*) FROM EMP WHERE ROWNUM <= 5 GROUP BY DEPTNO ORDER BY 1", "20|2;30|3");
    // The three kept rows carry CLERK, SALESMAN and SALESMAN, so DISTINCT leaves two jobs.
    row("rownum before distinct", "SELECT DISTINCT JOB FROM EMP WHERE ROWNUM <= 3 ORDER BY 1", "CLERK;SALESMAN");
    // The three limits apply in order. ROWNUM keeps SMITH, ALLEN and WARD; ORDER BY gives ALLEN,
    // SMITH, WARD; FETCH FIRST 2 keeps ALLEN and SMITH.
    row("rownum then fetch first", "SELECT ENAME FROM EMP WHERE ROWNUM <= 3 ORDER BY ENAME FETCH FIRST 2 ROWS ONLY", "ALLEN;SMITH");
    row("rownum alias page sorted", "SELECT ENAME FROM (SELECT ENAME, ROWNUM RN FROM EMP WHERE ROWNUM <= 5) WHERE RN > 3 ORDER BY ENAME DESC",
        "MARTIN;JONES");
    // ORDER BY names a select-list alias before a source column of the same name
    row("order by alias", "SELECT ENAME N, SAL * 2 S FROM EMP WHERE DEPTNO = 10 ORDER BY S DESC", "KING|10000;CLARK|4900;MILLER|2600");
    row("order by aggregate alias", "SELECT DEPTNO D, COUNT(*) C FROM EMP GROUP BY DEPTNO ORDER BY C DESC, D", "30|6;20|5;10|3");
    // SAL is aliased ENAME, and the alias wins over the EMP column of that name, so rows come out
    // sorted by salary.
    row("order by alias over column", "SELECT SAL ENAME FROM EMP WHERE DEPTNO = 10 ORDER BY ENAME", "1300;2450;5000");
    // Offsets are zero-based character positions. Counting S of SELECT as 0, the ENAME after ORDER
    // BY starts at 38.
    row("order by ambiguous alias", "SELECT ENAME, ENAME FROM EMP ORDER BY ENAME", "ORA-00960@38");
    // views that refer to the rows to their left
    row("cross apply", "SELECT d.DNAME, e.ENAME FROM DEPT d CROSS APPLY (SELECT ENAME FROM EMP e WHERE e.DEPTNO = d.DEPTNO ORDER BY SAL DESC, ENAME "
        "FETCH FIRST 1 ROW ONLY) e ORDER BY 1", "ACCOUNTING|KING;RESEARCH|FORD;SALES|BLAKE");
    // OUTER APPLY keeps a department whose subquery returns nothing, with one row of nulls, as for
    // OPERATIONS and SALES here. The CROSS APPLY case above drops such departments.
    row("outer apply", "SELECT d.DNAME, e.ENAME FROM DEPT d OUTER APPLY (SELECT ENAME FROM EMP e WHERE e.DEPTNO = d.DEPTNO AND e.SAL > 2900) e "
        "ORDER BY 1, 2", "ACCOUNTING|KING;OPERATIONS|<null>;RESEARCH|FORD;RESEARCH|JONES;RESEARCH|SCOTT;SALES|<null>");
    row("lateral", "SELECT d.DNAME, x.C, x.S FROM DEPT d, LATERAL (SELECT COUNT(*) C, SUM(SAL) S FROM EMP e WHERE e.DEPTNO = d.DEPTNO) x ORDER BY 1",
        "ACCOUNTING|3|8750;OPERATIONS|0|<null>;RESEARCH|5|10875;SALES|6|9400");
    // Checks that values crossing the apply keep their types. H stays a date, so TO_CHAR with a
    // date mask works, and 20 × 123456789012345678901 comes out exactly as 2469135780246913578020.
    row("lateral keeps types", "SELECT TO_CHAR(x.H, 'YYYY-MM-DD'), x.V FROM DEPT d CROSS APPLY (SELECT MIN(HIREDATE) H, d.DEPTNO * 123456789012345678901 V "
        "FROM EMP e WHERE e.DEPTNO = d.DEPTNO) x WHERE d.DEPTNO = 20", "1980-12-17|2469135780246913578020");
    // With no correlation the apply acts as a cross join: 4 departments × 14 employees = 56.
    row("apply a table", "SELECT COUNT(*) FROM DEPT d CROSS APPLY EMP e", "56");
    // row limiting by percentage and with ties
    row("with ties", "SELECT ENAME FROM (SELECT ENAME, SAL FROM EMP ORDER BY SAL DESC FETCH FIRST 2 ROWS WITH TIES) ORDER BY ENAME", "FORD;KING;SCOTT");
    row("with ties none extra", "SELECT ENAME, SAL FROM EMP ORDER BY SAL DESC FETCH FIRST 1 ROW WITH TIES", "KING|5000");
    // The row count is rounded up: 10 percent of 14 is 1.4, giving 2 rows.
    row("percent", "SELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 10 PERCENT ROWS ONLY", "SMITH;JAMES");
    // 25 percent of 14 is 3.5, rounded up to 4.
    row("percent rounds up", "SELECT COUNT(*) FROM (SELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 25 PERCENT ROWS ONLY)", "4");
    // The fourth row, WARD at 1250, ties with MARTIN, so WITH TIES adds a fifth row.
    row("percent with ties", "SELECT COUNT(*) FROM (SELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 25 PERCENT ROWS WITH TIES)", "5");
    row("zero percent", "SELECT COUNT(*) FROM (SELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 0 PERCENT ROWS ONLY)", "0");
    // OFFSET 1 skips KING. The next two rows are FORD and SCOTT at 3000, and JONES at 2975 does
    // not tie with them, so no row is added.
    row("offset with ties", "SELECT ENAME FROM (SELECT ENAME, SAL FROM EMP ORDER BY SAL DESC OFFSET 1 ROW FETCH NEXT 2 ROWS WITH TIES) ORDER BY ENAME",
        "FORD;SCOTT");
    // OFFSET 2 skips KING and one of the two 3000 rows, and the fetched row is the other one. Its
    // tie with the skipped row does not bring that row back, so the count is 1.
    row("ties before offset stay out", "SELECT COUNT(*) FROM (SELECT ENAME FROM EMP ORDER BY SAL DESC OFFSET 2 ROWS FETCH NEXT 1 ROW WITH TIES)", "1");
    // 50 percent of the three groups is 1.5, rounded up to 2.
    row("percent of groups", "SELECT DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO ORDER BY 2 DESC FETCH FIRST 50 PERCENT ROWS ONLY", "30|6;20|5");
    // The percentage applies to the whole compound result: 3 names from department 10 plus 4
    // department names make 7 rows, and 25 percent of 7 is 1.75, so 2 rows.
    row("percent of compound", "SELECT ENAME FROM EMP WHERE DEPTNO = 10 UNION ALL SELECT DNAME FROM DEPT ORDER BY 1 FETCH FIRST 25 PERCENT ROWS ONLY",
        "ACCOUNTING;CLARK");
    // Ties are judged on the ORDER BY key named through its alias S.
    row("ties by alias", "SELECT ENAME N, SAL S FROM EMP WHERE DEPTNO = 30 ORDER BY S FETCH FIRST 2 ROWS WITH TIES", "JAMES|950;WARD|1250;MARTIN|1250");
    // grouping sets, ROLLUP and CUBE
    row("grouping sets", "SELECT DEPTNO, JOB, SUM(SAL), GROUPING(DEPTNO), GROUPING(JOB), GROUPING_ID(DEPTNO, JOB) FROM EMP "
        "GROUP BY GROUPING SETS ((DEPTNO), (JOB), ()) ORDER BY 6, 1, 2",
        "10|<null>|8750|0|1|1;20|<null>|10875|0|1|1;30|<null>|9400|0|1|1;<null>|ANALYST|6000|1|0|2;<null>|CLERK|4150|1|0|2;"
        "<null>|MANAGER|8275|1|0|2;<null>|PRESIDENT|5000|1|0|2;<null>|SALESMAN|5600|1|0|2;<null>|<null>|29025|1|1|3");
    // With one argument, GROUPING_ID equals GROUPING. In the grouping-sets case above,
    // GROUPING_ID(DEPTNO, JOB) is GROUPING(DEPTNO)·2 + GROUPING(JOB): 1 for department totals, 2
    // for job totals and 3 for the grand total. GROUP_ID is 0 here because no set repeats.
    row("rollup grouping_id", "SELECT DEPTNO, SUM(SAL), GROUPING(DEPTNO), GROUPING_ID(DEPTNO), GROUP_ID() FROM EMP GROUP BY ROLLUP(DEPTNO) ORDER BY 1",
        "10|8750|0|0|0;20|10875|0|0|0;30|9400|0|0|0;<null>|29025|1|1|0");
    // The same set listed twice yields duplicate groups, numbered 0 and 1 by GROUP_ID.
    row("group_id of repeated sets", "SELECT DEPTNO, COUNT(*), GROUP_ID() FROM EMP GROUP BY GROUPING SETS (DEPTNO, DEPTNO) HAVING DEPTNO = 10 ORDER BY 3",
        "10|3|0;10|3|1");
    // The plain DEPTNO combined with the rollup gives the sets (DEPTNO, JOB), (DEPTNO) and
    // (DEPTNO) again. GROUP_ID() = 0 drops the repeat, leaving 9 department-job groups plus 3
    // department groups, 12 in all.
    row("group_id filters repeats", "SELECT COUNT(*) FROM (SELECT DEPTNO FROM EMP GROUP BY DEPTNO, ROLLUP(DEPTNO, JOB) HAVING GROUP_ID() = 0)", "12");
    // Plain DEPTNO crossed with CUBE(JOB) gives the sets (DEPTNO, JOB) and (DEPTNO). GROUPING(JOB)
    // = 1 keeps only the department totals.
    row("plain and cube", "SELECT DEPTNO, JOB, COUNT(*) FROM EMP GROUP BY DEPTNO, CUBE(JOB) HAVING GROUPING(JOB) = 1 ORDER BY 1",
        "10|<null>|3;20|<null>|5;30|<null>|6");
    // The bits are DEPTNO 4, JOB 2 and MGR 1, and the composite (DEPTNO, JOB) rolls up as one
    // unit. The sets therefore score 0 (all three columns), 1 (DEPTNO, JOB) and 7 (grand total).
    // HAVING keeps the nine department-job groups, whose counts sum to 14, and the total.
    row("composite rollup counts", "SELECT GROUPING_ID(DEPTNO, JOB, MGR) G, COUNT(*) FROM EMP GROUP BY ROLLUP((DEPTNO, JOB), MGR) "
        "HAVING GROUPING_ID(DEPTNO, JOB, MGR) > 0 ORDER BY 1, 2", "1|1;1|1;1|1;1|1;1|1;1|1;1|2;1|2;1|4;7|14");
    // ROLLUP(DEPTNO) yields 3 department groups and a total, and CUBE(JOB) yields 5 job groups and
    // a total: 4 + 6 = 10 rows.
    row("nested sets", "SELECT COUNT(*) FROM (SELECT 1 FROM EMP GROUP BY GROUPING SETS (ROLLUP(DEPTNO), CUBE(JOB)))", "10");
    row("expression in parentheses", "SELECT (SAL + 0) * 1, COUNT(*) FROM EMP WHERE DEPTNO = 10 GROUP BY (SAL + 0) * 1 ORDER BY 1", "1300|1;2450|1;5000|1");
    // PIVOT and UNPIVOT
    row("pivot", "SELECT * FROM (SELECT DEPTNO, JOB, SAL FROM EMP) PIVOT (SUM(SAL) FOR DEPTNO IN (10, 20, 30)) ORDER BY JOB",
        "ANALYST|<null>|6000|<null>;CLERK|1300|1900|950;MANAGER|2450|2975|2850;PRESIDENT|5000|<null>|<null>;SALESMAN|<null>|<null>|5600");
    // Each column name joins the IN alias and the aggregate alias, e.g. CL_S and CL_C. The rows
    // list the values in the order CL S, CL C, MG S, MG C.
    row("pivot aliases", "SELECT * FROM (SELECT DEPTNO, JOB, SAL FROM EMP) PIVOT (SUM(SAL) AS S, COUNT(*) AS C FOR JOB IN ('CLERK' AS CL, 'MANAGER' AS MG)) "
        "ORDER BY 1", "10|1300|1|2450|1;20|1900|2|2975|1;30|950|1|2850|1");
    // Without aliases a pivot column is named by the literal text of its value, quotes included,
    // so it must be written as a quoted identifier.
    row("pivot column names", "SELECT \"'CLERK'\", \"'ANALYST'\" FROM (SELECT DEPTNO, JOB FROM EMP) PIVOT (COUNT(*) FOR JOB IN ('CLERK', 'ANALYST')) p "
        "WHERE p.DEPTNO = 20", "2|2");
    // A value alias with an aggregate alias gives the column name TWENTY_N.
    row("pivot alias names", "SELECT TWENTY_N FROM (SELECT DEPTNO, JOB FROM EMP) PIVOT (COUNT(*) N FOR DEPTNO IN (10 AS TEN, 20 AS TWENTY)) WHERE JOB = 'CLERK'",
        "2");
    // Pivoting EMP directly groups by every other column. EMPNO is unique, so each of the 14 rows
    // stays its own group.
    row("pivot over a table", "SELECT COUNT(*) FROM EMP PIVOT (SUM(SAL) FOR DEPTNO IN (10))", "14");
    // Two unnamed aggregates with one IN value would produce two columns with the same name.
    row("pivot two aggregates unnamed", "SELECT * FROM (SELECT DEPTNO, SAL FROM EMP) PIVOT (SUM(SAL), AVG(SAL) FOR DEPTNO IN (10))", "ORA-00918");
    row("pivot unknown column", "SELECT * FROM EMP PIVOT (SUM(NOSUCH) FOR DEPTNO IN (10))", "ORA-00904");
    row("unpivot", "SELECT * FROM (SELECT EMPNO, SAL, COMM FROM EMP WHERE DEPTNO = 30) UNPIVOT (AMT FOR KIND IN (SAL AS 'SALARY', COMM AS 'COMMISSION')) "
        "WHERE EMPNO IN (7698, 7844) ORDER BY EMPNO, KIND", "7698|SALARY|2850;7844|COMMISSION|0;7844|SALARY|1500");
    row("unpivot default labels", "SELECT KIND, AMT FROM (SELECT EMPNO, SAL, COMM FROM EMP WHERE EMPNO = 7499) UNPIVOT (AMT FOR KIND IN (SAL, COMM)) ORDER BY 1",
        "COMM|300;SAL|1600");
    // Only non-null values become rows: 14 salaries plus 4 commissions give 18. INCLUDE NULLS
    // keeps all 14 × 2 = 28.
    row("unpivot excludes nulls", "SELECT COUNT(*) FROM (SELECT EMPNO, SAL, COMM FROM EMP) UNPIVOT (AMT FOR KIND IN (SAL, COMM))", "18");
    row("unpivot include nulls", "SELECT COUNT(*) FROM (SELECT EMPNO, SAL, COMM FROM EMP) UNPIVOT INCLUDE NULLS (AMT FOR KIND IN (SAL, COMM))", "28");
    // Each IN entry feeds a pair of value columns and labels them with a pair of literals.
    row("unpivot several columns", "SELECT K1, K2, A, B FROM (SELECT EMPNO, SAL, COMM FROM EMP WHERE EMPNO = 7499) "
        "UNPIVOT ((A, B) FOR (K1, K2) IN ((SAL, COMM) AS ('X', 'Y'), (COMM, SAL) AS ('P', 'Q'))) ORDER BY 1", "P|Q|300|1600;X|Y|1600|300");
    // inverse distribution, buckets, stored bytes, Unicode escapes
    row("percentiles", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY SAL), PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY SAL), MEDIAN(SAL), "
        "PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY SAL DESC) FROM EMP", "1550|1500|1550|2943.75");
    // For department 30 the salaries in descending order are 2850, 1600, 1500, 1250, 1250, 950.
    // PERCENTILE_CONT(0.5) sits at position 1 + 0.5 × 5 = 3.5, halfway between 1500 and 1250,
    // giving 1375. PERCENTILE_DISC takes the first value whose cumulative share reaches 0.5, the
    // third, which is 1500. In the case above, 0.25 over 14 descending salaries lands at 4.25,
    // between 2975 and 2850, giving 2943.75.
    row("percentiles by group", "SELECT DEPTNO, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY SAL DESC), PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY SAL DESC) "
        "FROM EMP GROUP BY DEPTNO ORDER BY 1", "10|2450|2450;20|2975|2975;30|1375|1500");
    row("percentile of dates", "SELECT TO_CHAR(PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY HIREDATE), 'YYYY-MM-DD') FROM EMP", "1981-09-08");
    // A fraction of 2 lies outside 0 to 1, so the function raises an error.
    row("percentile out of range", "SELECT PERCENTILE_CONT(2) WITHIN GROUP (ORDER BY SAL) FROM EMP", "ORA-30493");
    // The range 1000 to 5000 splits into 4 buckets of width 1000, so 1300 falls in bucket 1 and
    // 2450 in bucket 2. Values below the range go to bucket 0, and the upper bound 5000 itself
    // goes to overflow bucket 5.
    row("width_bucket", "SELECT SAL, WIDTH_BUCKET(SAL, 1000, 5000, 4) FROM EMP WHERE DEPTNO = 10 OR SAL < 1000 ORDER BY SAL",
        "800|0;950|0;1300|1;2450|2;5000|5");
    // With the bounds reversed, buckets count downwards. 4500 is in the first bucket below 5000,
    // 6000 lies before the range (bucket 0), the far bound 1000 overflows to bucket 5, and NULL
    // stays NULL.
    row("width_bucket downwards", "SELECT WIDTH_BUCKET(4500, 5000, 1000, 4), WIDTH_BUCKET(6000, 5000, 1000, 4), WIDTH_BUCKET(1000, 5000, 1000, 4), "
        "WIDTH_BUCKET(NULL, 1, 2, 3) FROM DUAL", "1|0|5|<null>");
    row("width_bucket bad count", "SELECT WIDTH_BUCKET(1, 0, 10, 0) FROM DUAL", "ORA-30494");
    row("dump", "SELECT DUMP('abc'), DUMP(123), DUMP(-123.45), DUMP(0) FROM DUAL",
        "Typ=96 Len=3: 97,98,99|Typ=2 Len=3: 194,2,24|Typ=2 Len=5: 61,100,78,56,102|Typ=2 Len=1: 128");
    row("dump formats", "SELECT DUMP(ENAME, 16), DUMP(ENAME, 1017), DUMP(ENAME, 10, 2, 2), DUMP(HIREDATE), DUMP(COMM) FROM EMP WHERE EMPNO = 7369",
        "Typ=1 Len=5: 53,4d,49,54,48|Typ=1 Len=5 CharacterSet=AL32UTF8: S,M,I,T,H|Typ=1 Len=5: 77,73|Typ=12 Len=7: 119,180,12,17,1,1,1|NULL");
    row("unistr", "SELECT UNISTR('abc\\00e5\\00f1\\00f6'), UNISTR('a\\\\b') FROM DUAL", "abcåñö|a\\b");
    row("unistr bad escape", "SELECT UNISTR('\\zz') FROM DUAL", "ORA-30186");
    // hierarchies
    row("connect by depth", "SELECT MAX(LEVEL) FROM EMP START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR", "4");
    row("connect by level 3", "SELECT ENAME FROM EMP WHERE LEVEL = 3 START WITH ENAME = 'KING' CONNECT BY PRIOR EMPNO = MGR ORDER BY ENAME",
        "ALLEN;FORD;JAMES;MARTIN;MILLER;SCOTT;TURNER;WARD");
    // With no PRIOR condition, DUAL's single row is reconnected until LEVEL <= 3 fails, generating
    // the rows 1 to 3.
    row("connect by dual", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3", "1;2;3");
    row("connect by path", "SELECT SYS_CONNECT_BY_PATH(ENAME, '/') FROM EMP WHERE ENAME = 'ADAMS' START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR",
        "/KING/JONES/SCOTT/ADAMS");
    row("path root and leaf",
        "SELECT SYS_CONNECT_BY_PATH(ENAME, '/'), CONNECT_BY_ROOT ENAME, CONNECT_BY_ISLEAF FROM EMP WHERE LEVEL > 1 AND ENAME IN ('ADAMS', 'JONES') "
        "START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY 1",
        "/KING/JONES|KING|0;/KING/JONES/SCOTT/ADAMS|KING|1");
    row("leaves", "SELECT COUNT(*) FROM EMP WHERE CONNECT_BY_ISLEAF = 1 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR", "8");
    row("leaf in order by", "SELECT ENAME FROM EMP WHERE LEVEL = 2 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY CONNECT_BY_ISLEAF, ENAME",
        "BLAKE;CLARK;JONES");
    // ORDER SIBLINGS BY sorts the children within each parent and keeps them under it, so KING
    // stays first.
    row("siblings", "SELECT ENAME FROM EMP WHERE LEVEL <= 2 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER SIBLINGS BY ENAME",
        "KING;BLAKE;CLARK;JONES");
    // PRIOR in the select list reads the parent row's column. The root has no parent, so the value
    // is NULL.
    row("prior in select list", "SELECT ENAME, PRIOR ENAME FROM EMP WHERE LEVEL <= 2 START WITH MGR IS NULL CONNECT BY PRIOR EMPNO = MGR ORDER BY 1",
        "BLAKE|KING;CLARK|KING;JONES|KING;KING|<null>");
    // over a join: joined first, the hierarchy over the joined rows, the rest of WHERE after it
    row("connect by over a join",
        "SELECT E.ENAME, D.DNAME, LEVEL FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO AND LEVEL <= 2 "
        "START WITH E.MGR IS NULL CONNECT BY PRIOR E.EMPNO = E.MGR ORDER BY 3, 1",
        "KING|ACCOUNTING|1;BLAKE|SALES|2;CLARK|ACCOUNTING|2;JONES|RESEARCH|2");
    // The hierarchy is built from KING over all joined rows, and the LOC filter runs afterwards.
    // So JONES still shows PRIOR KING, even though KING's own row is filtered out.
    row("connect by over an ansi join, filtered after",
        "SELECT E.ENAME, PRIOR E.ENAME, D.LOC FROM EMP E JOIN DEPT D ON D.DEPTNO = E.DEPTNO WHERE D.LOC = 'DALLAS' "
        "START WITH E.ENAME = 'KING' CONNECT BY PRIOR E.EMPNO = E.MGR ORDER BY 1",
        "ADAMS|SCOTT|DALLAS;FORD|JONES|DALLAS;JONES|KING|DALLAS;SCOTT|JONES|DALLAS;SMITH|FORD|DALLAS");
    // CONNECT_BY_ROOT reads the root's joined row, so ADAMS reports KING's department rather than
    // his own.
    row("join path root and leaf",
        "SELECT SYS_CONNECT_BY_PATH(E.ENAME, '/'), CONNECT_BY_ROOT D.DNAME, CONNECT_BY_ISLEAF FROM EMP E, DEPT D "
        "WHERE D.DEPTNO = E.DEPTNO AND E.ENAME = 'ADAMS' START WITH E.MGR IS NULL CONNECT BY NOCYCLE PRIOR E.EMPNO = E.MGR",
        "/KING/JONES/SCOTT/ADAMS|ACCOUNTING|1");
    // ORA_HASH: deterministic, within 0 .. max_bucket
    row("ora_hash in range", "SELECT COUNT(*) FROM EMP WHERE ORA_HASH(ENAME, 9) BETWEEN 0 AND 9 AND ORA_HASH(EMPNO, 9, 5) BETWEEN 0 AND 9", "14");
    // ENAME values are upper case, so the UPPER comparison holds for every row. The case checks
    // that equal inputs hashed with the same bucket and seed give equal results.
    row("ora_hash same value same bucket",
        "SELECT COUNT(*) FROM EMP WHERE ORA_HASH(ENAME, 1000, 7) = ORA_HASH(LOWER(ENAME), 1000, 7) OR ORA_HASH(ENAME, 1000, 7) = ORA_HASH(UPPER(ENAME), 1000, 7)",
        "14");
    // 10 and 10.0 are the same number, so they must hash alike.
    row("ora_hash numbers by value", "SELECT CASE WHEN ORA_HASH(10) = ORA_HASH(10.0) AND ORA_HASH(10) <> ORA_HASH(11) THEN 'same' END FROM DUAL", "same");
    // With a maximum bucket of 0, every input hashes to 0.
    row("ora_hash one bucket", "SELECT ORA_HASH('x', 0), ORA_HASH(DATE '2024-01-01', 0, 3) FROM DUAL", "0|0");
    row("ora_hash bucket out of range", "SELECT ORA_HASH('x', -1) FROM DUAL", "ORA-01428");
    // year-month intervals
    row("interval month", "SELECT TO_CHAR(DATE '2024-01-15' + INTERVAL '1' MONTH, 'YYYY-MM-DD') FROM DUAL", "2024-02-15");
    // January 31 plus one month would be February 31, which does not exist, so interval arithmetic
    // raises an error. ADD_MONTHS in the next case moves to the month's last day instead.
    row("interval month missing day", "SELECT DATE '2024-01-31' + INTERVAL '1' MONTH FROM DUAL", "ORA-01839");
    row("add_months clamps instead", "SELECT TO_CHAR(ADD_MONTHS(DATE '2024-01-31', 1), 'YYYY-MM-DD') FROM DUAL", "2024-02-29");
    // One year back from 2024-02-29 lands on 2023-02-29, which does not exist.
    row("interval year minus", "SELECT DATE '2024-02-29' - INTERVAL '1' YEAR FROM DUAL", "ORA-01839");
    row("interval leap years", "SELECT TO_CHAR(DATE '2024-02-29' + INTERVAL '4' YEAR, 'YYYY-MM-DD') FROM DUAL", "2028-02-29");
    // 1980-12-17 plus one year and six months is 1982-06-17.
    row("interval year to month", "SELECT TO_CHAR(HIREDATE + INTERVAL '1-6' YEAR TO MONTH, 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7369", "1982-06-17");
    row("interval keeps time", "SELECT TO_CHAR(TIMESTAMP '2024-01-31 10:30:00' + INTERVAL '2' MONTH, 'YYYY-MM-DD HH24:MI') FROM DUAL", "2024-03-31 10:30");
    // Values render as a sign followed by two-digit years and months, and 14 months normalizes to
    // one year two months.
    row("interval values", "SELECT INTERVAL '1-2' YEAR TO MONTH, INTERVAL '-1-2' YEAR TO MONTH, INTERVAL '123' YEAR(3), INTERVAL '14' MONTH FROM DUAL",
        "+01-02|-01-02|+123-00|+01-02");
    // The default year precision is two digits, so '123' needs YEAR(3), as in the case above.
    row("interval precision", "SELECT INTERVAL '123' YEAR FROM DUAL", "ORA-01873");
    // The month field of a year-to-month literal runs from 0 to 11.
    row("interval bad month", "SELECT INTERVAL '1-12' YEAR TO MONTH FROM DUAL", "ORA-01843");
    row("interval sum", "SELECT INTERVAL '1' YEAR + INTERVAL '3' MONTH FROM DUAL", "+01-03");
    // A negative interval gives negative values for both fields.
    row("interval extract", "SELECT EXTRACT(YEAR FROM INTERVAL '-1-2' YEAR TO MONTH), EXTRACT(MONTH FROM INTERVAL '-1-2' YEAR TO MONTH) FROM DUAL", "-1|-2");
    // NUMTOYMINTERVAL(2, 'YEAR') adds two years to 1980-12-17, and TO_YMINTERVAL('01-02') adds one
    // year and two months.
    row("numtoyminterval", "SELECT TO_CHAR(HIREDATE + NUMTOYMINTERVAL(2, 'YEAR'), 'YYYY-MM-DD'), TO_CHAR(HIREDATE + TO_YMINTERVAL('01-02'), 'YYYY-MM-DD') "
        "FROM EMP WHERE EMPNO = 7369", "1982-12-17|1982-02-17");
    // NULL semantics
    row("decode null", "SELECT DECODE(NULL, NULL, 'Y', 'N') FROM DUAL", "Y");
    // The empty string literal is NULL, and the next two cases rely on that too.
    row("empty is null", "SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", "1");
    row("nvl empty", "SELECT NVL('', 'x') FROM DUAL", "x");
    row("concat null", "SELECT 'a' || NULL || 'b' FROM DUAL", "ab");
    row("division", "SELECT 7/2 FROM DUAL", "3.5");
    // The expected 0.2 means the catalog reports a scale of 2 for SAL as a number, and the
    // division keeps the fraction instead of truncating to 0.
    row("scale division", "SELECT DATA_SCALE/10 FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL'", "0.2");
    // 123456789012345678 × 2 − 1 = 246913578024691355. That is past the range where a double holds
    // every integer, so the arithmetic must stay exact.
    row("big integers exact", "SELECT 123456789012345678 * 2 - 1 FROM DUAL", "246913578024691355");
    row("like case", "SELECT COUNT(*) FROM EMP WHERE ENAME LIKE 's%'", "0");
    row("like", "SELECT COUNT(*) FROM EMP WHERE ENAME LIKE 'S%'", "2");
    // The escape character makes _ a literal underscore instead of a one-character wildcard.
    row("like escape", "SELECT COUNT(*) FROM DUAL WHERE 'A_B' LIKE 'A\\_B' ESCAPE '\\'", "1");
    // set operators, subqueries
    row("minus", "SELECT DEPTNO FROM DEPT MINUS SELECT DEPTNO FROM EMP", "40");
    row("intersect", "SELECT JOB FROM EMP WHERE DEPTNO = 10 INTERSECT SELECT JOB FROM EMP WHERE DEPTNO = 20", "CLERK;MANAGER");
    row("union dedup", "SELECT COUNT(*) FROM (SELECT JOB FROM EMP UNION SELECT JOB FROM EMP)", "5");
    row("dual", "SELECT DUMMY FROM DUAL", "X");
    row("row value in", "SELECT ENAME FROM EMP WHERE (DEPTNO, JOB) IN ((10, 'MANAGER'), (20, 'ANALYST')) ORDER BY ENAME", "CLARK;FORD;SCOTT");
    row("row value in subquery",
        "SELECT ENAME FROM EMP WHERE (DEPTNO, SAL) IN (SELECT DEPTNO, MAX(SAL) FROM EMP GROUP BY DEPTNO) ORDER BY ENAME", "BLAKE;FORD;KING;SCOTT");
    row("with", "WITH d AS (SELECT DEPTNO, COUNT(*) n FROM EMP GROUP BY DEPTNO) SELECT MAX(n) FROM d", "6");
    row("scalar subquery", "SELECT (SELECT DNAME FROM DEPT d WHERE d.DEPTNO = e.DEPTNO) FROM EMP e WHERE EMPNO = 7788", "RESEARCH");
    row("exists", "SELECT DNAME FROM DEPT d WHERE NOT EXISTS (SELECT 1 FROM EMP e WHERE e.DEPTNO = d.DEPTNO)", "OPERATIONS");
    // The case uses ALL. Department 30's highest salary is 2850, and KING, FORD, SCOTT and JONES
    // earn more.
    row("any", "SELECT COUNT(*) FROM EMP WHERE SAL > ALL (SELECT SAL FROM EMP WHERE DEPTNO = 30)", "4");
    row("having", "SELECT DEPTNO FROM EMP GROUP BY DEPTNO HAVING AVG(SAL) > 2000 ORDER BY 1", "10;20");
    // analytics
    row("rank", "SELECT ENAME, RANK() OVER (ORDER BY SAL DESC) FROM EMP WHERE DEPTNO = 20 ORDER BY 2, 1", "FORD|1;SCOTT|1;JONES|3;ADAMS|4;SMITH|5");
    row("running sum", "SELECT ENAME, SUM(SAL) OVER (PARTITION BY DEPTNO ORDER BY EMPNO) FROM EMP WHERE DEPTNO = 10 ORDER BY EMPNO",
        "CLARK|2450;KING|7450;MILLER|8750");
    row("row_number", "SELECT ENAME FROM (SELECT ENAME, ROW_NUMBER() OVER (PARTITION BY DEPTNO ORDER BY SAL DESC) rn FROM EMP) WHERE rn = 1 ORDER BY 1",
        "BLAKE;KING;SCOTT");
    row("lag", "SELECT p FROM (SELECT EMPNO, LAG(ENAME) OVER (ORDER BY EMPNO) p FROM EMP) WHERE EMPNO = 7499", "SMITH");
    row("listagg", "SELECT LISTAGG(ENAME, ',') WITHIN GROUP (ORDER BY ENAME) FROM EMP WHERE DEPTNO = 10", "CLARK,KING,MILLER");
    // ordering of NULLs
    row("nulls last default", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM, ENAME", "TURNER;ALLEN;WARD;MARTIN;BLAKE;JAMES");
    // Descending sorts put nulls first by default.
    row("nulls first desc default", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM DESC, ENAME", "BLAKE;JAMES;MARTIN;WARD;ALLEN;TURNER");
    row("nulls first", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM NULLS FIRST, ENAME", "BLAKE;JAMES;TURNER;ALLEN;WARD;MARTIN");
    // names
    row("sys dual", "SELECT COUNT(*) FROM SYS.DUAL", "1");
    row("sys view", "SELECT COUNT(*) FROM SYS.ALL_TABLES WHERE OWNER = 'SCOTT'", "4");
    row("owner.table", "SELECT COUNT(*) FROM SCOTT.EMP", "14");
    row("quoted", "SELECT COUNT(*) FROM \"EMP\" WHERE \"ENAME\" = 'KING'", "1");
    // functions
    row("nvl2", "SELECT NVL2(COMM, 'Y', 'N') FROM EMP WHERE EMPNO = 7369", "N");
    // byte semantics in the UTF-8 database character set
    row("substrb whole character", "SELECT SUBSTRB('한글abc', 1, 3) FROM DUAL", "한");
    // Bytes 1–4 hold '한' and the first byte of '글'. The partial character becomes a space, which
    // the appended '|' makes visible.
    row("substrb cut end", "SELECT SUBSTRB('한글abc', 1, 4) || '|' FROM DUAL", "한 |");
    // Bytes 2–6 start with the last two bytes of '한', each replaced by a space, followed by '글'.
    // LENGTHB confirms the result still counts 5 bytes.
    row("substrb cut start", "SELECT SUBSTRB('한글abc', 2, 5) || '|', LENGTHB(SUBSTRB('한글abc', 2, 5)) FROM DUAL", "  글||5");
    // A start of −2 begins two bytes from the end ("bc"), and a start of 7 is the first byte after
    // the two syllables.
    row("substrb tail", "SELECT SUBSTRB('한글abc', -2), SUBSTRB('한글abc', 7) FROM DUAL", "bc|abc");
    // The length 4.2 is truncated to 4, but only three characters remain from position 5.
    row("substrb single byte", "SELECT SUBSTRB('ABCDEFG', 5, 4.2) FROM DUAL", "EFG");
    // 'a' sits at byte 7 but at character 3, and '글' starts at byte 4.
    row("lengthb instrb", "SELECT LENGTHB('한글abc'), INSTRB('한글abc', 'a'), INSTRB('한글abc', '글'), INSTR('한글abc', 'a') FROM DUAL", "9|7|4|3");
    row("substr", "SELECT SUBSTR('ABCDEFG', 3, 2) || SUBSTR('ABCDEFG', -3) FROM DUAL", "CDEFG");
    // Searching from position 3, OR occurs at 5 and 14, so the second occurrence is at 14.
    row("instr", "SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2) FROM DUAL", "14");
    row("lpad rpad", "SELECT LPAD('7', 3, '0') || RPAD('ab', 5, '*') FROM DUAL", "007ab***");
    row("trim", "SELECT '[' || TRIM('  x  ') || ']' || TRIM(LEADING '0' FROM '0012') FROM DUAL", "[x]12");
    row("replace", "SELECT REPLACE('JACK and JUE', 'J', 'BL') FROM DUAL", "BLACK and BLUE");
    row("initcap", "SELECT INITCAP('the soap') FROM DUAL", "The Soap");
    // LENGTH('') is NULL, and concatenation skips it.
    row("length", "SELECT LENGTH('abc') || LENGTH('') FROM DUAL", "3");
    row("upper lower", "SELECT UPPER('a') || LOWER('B') FROM DUAL", "Ab");
    row("to_char date", "SELECT TO_CHAR(HIREDATE, 'YYYY-MM-DD') || ' ' || TO_CHAR(HIREDATE, 'DD-MON-YY') FROM EMP WHERE EMPNO = 7369",
        "1980-12-17 17-DEC-80");
    row("to_char fm month", "SELECT TO_CHAR(HIREDATE, 'fmMonth DD, YYYY') FROM EMP WHERE EMPNO = 7369", "December 17, 1980");
    // The leading space is the room kept for a sign.
    row("to_char number", "SELECT TO_CHAR(1234.5, '9,999.99') FROM DUAL", " 1,234.50");
    row("to_char money", "SELECT TO_CHAR(SAL, '$99,999') FROM EMP WHERE EMPNO = 7839", "  $5,000");
    row("to_char fm000", "SELECT TO_CHAR(12, 'FM000') FROM DUAL", "012");
    row("to_date", "SELECT TO_CHAR(TO_DATE('2024-02-29', 'YYYY-MM-DD') + 1, 'YYYY-MM-DD') FROM DUAL", "2024-03-01");
    row("to_number", "SELECT TO_NUMBER('1,234.5', '9,999.9') + TO_NUMBER('12') FROM DUAL", "1246.5");
    // ROUND(-2.5) rounds half away from zero.
    row("round", "SELECT ROUND(15.193, 1) || ' ' || ROUND(15.193, -1) || ' ' || ROUND(-2.5) FROM DUAL", "15.2 20 -3");
    row("trunc", "SELECT TRUNC(15.79) || ' ' || TRUNC(-15.79) || ' ' || TRUNC(15.79, 1) FROM DUAL", "15 -15 15.7");
    row("trunc date", "SELECT TO_CHAR(TRUNC(DATE '2024-05-17', 'MM'), 'YYYY-MM-DD') || ' ' || TO_CHAR(TRUNC(DATE '2024-05-17', 'YYYY'), 'YYYY-MM-DD') FROM DUAL",
        "2024-05-01 2024-01-01");
    row("round date", "SELECT TO_CHAR(ROUND(DATE '2024-05-17', 'MONTH'), 'YYYY-MM-DD') FROM DUAL", "2024-06-01");
    row("add_months", "SELECT TO_CHAR(ADD_MONTHS(DATE '2024-01-31', 1), 'YYYY-MM-DD') FROM DUAL", "2024-02-29");
    // Both dates are month ends, so the difference is exactly one month.
    row("months_between", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-15') || ' ' || MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29') FROM DUAL",
        "2 1");
    row("last_day", "SELECT TO_CHAR(LAST_DAY(DATE '2023-02-10'), 'YYYY-MM-DD') FROM DUAL", "2023-02-28");
    // February 2024 has 29 days.
    row("date minus date", "SELECT DATE '2024-03-01' - DATE '2024-02-01' FROM DUAL", "29");
    row("date plus fraction", "SELECT TO_CHAR(DATE '2024-01-01' + 1.5, 'YYYY-MM-DD HH24:MI') FROM DUAL", "2024-01-02 12:00");
    row("date minus hour", "SELECT TO_CHAR(DATE '2024-01-01' - 1/24, 'YYYY-MM-DD HH24:MI') FROM DUAL", "2023-12-31 23:00");
    row("case", "SELECT CASE WHEN SAL > 2500 THEN 'HIGH' ELSE 'LOW' END FROM EMP WHERE EMPNO = 7566", "HIGH");
    row("greatest", "SELECT GREATEST(3, 7, 5) || LEAST('b', 'a') FROM DUAL", "7a");
    // MOD takes the sign of the dividend.
    row("mod", "SELECT MOD(11, 4) || ' ' || MOD(-11, 4) FROM DUAL", "3 -3");
    row("count distinct", "SELECT COUNT(DISTINCT JOB) FROM EMP", "5");
    row("user", "SELECT USER FROM DUAL", "SCOTT");
    // more of what tools send
    row("fetch first", "SELECT ENAME FROM EMP ORDER BY EMPNO FETCH FIRST 2 ROWS ONLY", "SMITH;ALLEN");
    // 14 rows minus an offset of 12 leaves 2, fewer than the 5 requested.
    row("offset fetch", "SELECT ENAME FROM EMP ORDER BY EMPNO OFFSET 12 ROWS FETCH NEXT 5 ROWS ONLY", "FORD;MILLER");
    row("regexp_like", "SELECT COUNT(*) FROM EMP WHERE REGEXP_LIKE(ENAME, '^[AB]')", "3");
    row("regexp_substr", "SELECT REGEXP_SUBSTR('abc-123-def', '[0-9]+') FROM DUAL", "123");
    row("regexp_replace", "SELECT REGEXP_REPLACE('a1b22c', '[0-9]+', '#') FROM DUAL", "a#b#c");
    row("cast", "SELECT CAST(7369 AS VARCHAR2(10)) || CAST('12' AS NUMBER) FROM DUAL", "736912");
    row("extract", "SELECT EXTRACT(YEAR FROM HIREDATE) || '-' || EXTRACT(MONTH FROM HIREDATE) FROM EMP WHERE EMPNO = 7369", "1980-12");
    row("interval", "SELECT TO_CHAR(DATE '2024-01-31' + INTERVAL '1' DAY, 'YYYY-MM-DD') FROM DUAL", "2024-02-01");
    row("count over", "SELECT ENAME, COUNT(*) OVER () FROM EMP WHERE DEPTNO = 10 ORDER BY ENAME", "CLARK|3;KING|3;MILLER|3");
    row("case order", "SELECT ENAME FROM EMP WHERE DEPTNO = 10 ORDER BY CASE ENAME WHEN 'KING' THEN 0 ELSE 1 END, ENAME", "KING;CLARK;MILLER");
    // The recursion produces 1 to 4, which sum to 10.
    row("recursive with", "WITH r (n) AS (SELECT 1 FROM DUAL UNION ALL SELECT n + 1 FROM r WHERE n < 4) SELECT SUM(n) FROM r", "10");
    row("sys_context", "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') || '/' || SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL", "SCOTT/SCOTT");
    row("rowid roundtrip", "SELECT ENAME FROM EMP WHERE ROWID = (SELECT ROWID FROM EMP WHERE EMPNO = 7788)", "SCOTT");
    row("rowidtochar length", "SELECT LENGTH(ROWIDTOCHAR(ROWID)) FROM EMP WHERE EMPNO = 7788", "18");
    row("nullif coalesce", "SELECT NVL(TO_CHAR(NULLIF(1, 1)), 'n') || COALESCE(NULL, NULL, 'c') FROM DUAL", "nc");
    row("to_char fm decimals", "SELECT TO_CHAR(3.5, 'FM9990.00') || ' ' || TO_CHAR(1234567, '9G999G999') FROM DUAL", "3.50  1,234,567");
    row("sign abs ceil floor", "SELECT SIGN(-3) || ABS(-3) || CEIL(1.2) || FLOOR(1.8) FROM DUAL", "-1321");
    row("power sqrt", "SELECT POWER(2, 10) || ' ' || SQRT(16) FROM DUAL", "1024 4");
    row("chr ascii", "SELECT CHR(65) || ASCII('a') FROM DUAL", "A97");
    row("translate", "SELECT TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX') FROM DUAL", "9XXX999");
    row("next_day", "SELECT TO_CHAR(NEXT_DAY(DATE '2024-05-17', 'MONDAY'), 'YYYY-MM-DD') FROM DUAL", "2024-05-20");
    row("in list", "SELECT COUNT(*) FROM EMP WHERE JOB IN ('CLERK', 'ANALYST')", "6");
    // KING's MGR is NULL, so NOT IN is unknown for every row and no row qualifies.
    row("not in null", "SELECT COUNT(*) FROM EMP WHERE EMPNO NOT IN (SELECT MGR FROM EMP)", "0");
    row("correlated update check", "SELECT COUNT(*) FROM EMP e WHERE SAL > (SELECT AVG(SAL) FROM EMP WHERE DEPTNO = e.DEPTNO)", "6");
    row("distinct", "SELECT DISTINCT DEPTNO FROM EMP ORDER BY 1", "10;20;30");
    // The trailing blank counts in the comparison, so 'KING ' matches no row.
    row("varchar compare", "SELECT COUNT(*) FROM EMP WHERE ENAME = 'KING '", "0");
    // errors with codes and offsets
    row("no table", "SELECT * FROM NOSUCH", "ORA-00942@14");
    row("no column", "SELECT NOSUCH FROM EMP", "ORA-00904@7");
    // E2 starts at 21, the first token after the alias E1.
    row("not ended", "SELECT * FROM EMP E1 E2", "ORA-00933@21");
    row("invalid number", "SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722");
    row("invalid number compare", "SELECT ENAME FROM EMP WHERE ENAME = 1", "ORA-01722");
    row("unique", "INSERT INTO DEPT VALUES (10, 'X', 'Y')", "ORA-00001");
    row("parent missing", "INSERT INTO EMP (EMPNO, DEPTNO) VALUES (1, 99)", "ORA-02291");
    row("not null", "INSERT INTO EMP (ENAME) VALUES ('X')", "ORA-01400");
    // constructs not provided name themselves instead of blaming the syntax
    row("match_recognize", "SELECT * FROM EMP MATCH_RECOGNIZE (ORDER BY SAL MEASURES COUNT(*) AS C PATTERN (A+) DEFINE A AS SAL > 0)", "ORA-03001");
    row("model clause", "SELECT EMPNO, S FROM EMP MODEL DIMENSION BY (EMPNO) MEASURES (SAL S) RULES ()", "ORA-03001");
    row("xmltable", "SELECT * FROM XMLTABLE('/a' PASSING XMLTYPE('<a/>'))", "ORA-03001");
    row("xmlquery", "SELECT XMLQUERY('1' RETURNING CONTENT) FROM DUAL", "ORA-03001");
    row("divide by zero", "SELECT 1/0 FROM DUAL", "ORA-01476");
    row("missing expression", "SELECT FROM EMP", "ORA-00936@7");
    row("single group", "SELECT ENAME, COUNT(*) FROM EMP", "ORA-00937@7");
    // ENAME, at offset 15, is the selected column missing from GROUP BY.
    row("not group by", "SELECT DEPTNO, ENAME, COUNT(*) FROM EMP GROUP BY DEPTNO", "ORA-00979@15");
    row("rollup", "SELECT DEPTNO, SUM(SAL) FROM EMP GROUP BY ROLLUP(DEPTNO) ORDER BY 1", "10|8750;20|10875;30|9400;<null>|29025");
    row("rollup two", "SELECT DEPTNO, JOB, COUNT(*), GROUPING(JOB) FROM EMP WHERE DEPTNO = 10 GROUP BY ROLLUP(DEPTNO, JOB) ORDER BY 1, 2",
        "10|CLERK|1|0;10|MANAGER|1|0;10|PRESIDENT|1|0;10|<null>|3|1;<null>|<null>|3|1");
    row("cube", "SELECT DEPTNO, JOB, COUNT(*) FROM EMP WHERE DEPTNO = 10 GROUP BY CUBE(DEPTNO, JOB) HAVING GROUPING(DEPTNO) = 1 ORDER BY 2",
        "<null>|CLERK|1;<null>|MANAGER|1;<null>|PRESIDENT|1;<null>|<null>|3");
    row("group by expression", "SELECT TO_CHAR(HIREDATE, 'YYYY'), COUNT(*) FROM EMP GROUP BY TO_CHAR(HIREDATE, 'YYYY') ORDER BY 1",
        "1980|1;1981|10;1982|1;1987|2");
    row("value too large", "INSERT INTO DEPT VALUES (50, 'ABCDEFGHIJKLMNOPQ', 'X')", "ORA-12899");
    // what a table data grid sends: filters on any column, sorts with NULL order, ROWID updates, LOB pieces
    row("like on number", "SELECT ENAME FROM EMP WHERE SAL LIKE '16%'", "ALLEN");
    // The date is turned into text in the session's default format, and only MILLER's 1982 hire
    // date yields text ending in '-82'.
    row("like on date", "SELECT ENAME FROM EMP WHERE HIREDATE LIKE '%-82'", "MILLER");
    row("default null order asc", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 AND JOB <> 'MANAGER' ORDER BY COMM, ENAME",
        "TURNER;ALLEN;WARD;MARTIN;JAMES");
    row("default null order desc", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM DESC, ENAME",
        "BLAKE;JAMES;MARTIN;WARD;ALLEN;TURNER");
    row("nulls first", "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY COMM NULLS FIRST, ENAME", "BLAKE;JAMES;TURNER;ALLEN;WARD;MARTIN");
    row("desc nulls last by position", "SELECT ENAME, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY 2 DESC NULLS LAST, 1",
        "MARTIN|1400;WARD|500;ALLEN|300;TURNER|0;BLAKE|<null>;JAMES|<null>");
    // An UPDATE returns no rows, so the expected text is empty, and statement() rolls the change
    // back.
    row("update by rowid", "UPDATE EMP SET SAL = 1 WHERE ROWID = (SELECT ROWID FROM EMP WHERE EMPNO = 7369)", "");
    // The text holds a -- comment ended by a newline before the closing parenthesis, a ROWID next
    // to A.*, and a quoted column name. All three must be accepted for the wrapper query to run.
    row("rerun wrapper over rowid", "SELECT ENAME, SAL FROM (SELECT A.ROWID, A.* FROM EMP A -- note\n) WHERE \"DEPTNO\" = 10 ORDER BY 2 DESC NULLS LAST",
        "KING|5000;CLARK|2450;MILLER|1300");
    row("lob length", "SELECT DBMS_LOB.GETLENGTH(TO_CLOB('hello world')), DBMS_LOB.GETLENGTH(HEXTORAW('010203')) FROM DUAL", "11|3");
    // DBMS_LOB.SUBSTR takes the amount before the offset. 5 characters from position 7 give
    // "world", and 2 bytes from byte 2 give 0203.
    row("lob substr", "SELECT DBMS_LOB.SUBSTR(TO_CLOB('hello world'), 5, 7), RAWTOHEX(DBMS_LOB.SUBSTR(HEXTORAW('010203'), 2, 2)) FROM DUAL",
        "world|0203");
    // From position 3, 'bc' next starts at 5. From byte 2, the raw pattern 0102 next starts at
    // byte 3.
    row("lob instr", "SELECT DBMS_LOB.INSTR(TO_CLOB('abcabc'), 'bc', 3), DBMS_LOB.INSTR(HEXTORAW('01020102'), HEXTORAW('0102'), 2) FROM DUAL",
        "5|3");
    row("invalid number", "UPDATE EMP SET SAL = 'abc' WHERE EMPNO = 7369", "ORA-01722");
    row("not a month", "SELECT TO_DATE('2020-13-01', 'YYYY-MM-DD') FROM DUAL", "ORA-01843");
    row("month and day out of range", "SELECT TO_DATE('2024-13-45', 'YYYY-MM-DD') FROM DUAL", "ORA-01843");
    row("day out of range", "SELECT TO_DATE('2024-01-45', 'YYYY-MM-DD') FROM DUAL", "ORA-01847");
    row("day not in month", "SELECT TO_DATE('2024-02-30', 'YYYY-MM-DD') FROM DUAL", "ORA-01839");
    row("letters for a date", "SELECT TO_DATE('abc', 'YYYY-MM-DD') FROM DUAL", "ORA-01858");
    row("letter for a separator", "SELECT TO_DATE('2024x01x05', 'YYYY-MM-DD') FROM DUAL", "ORA-01861");
    row("quoted literal mismatch", "SELECT TO_DATE('2024-01-05X10', 'YYYY-MM-DD\"T\"HH24') FROM DUAL", "ORA-01861");
    row("trailing text", "SELECT TO_DATE('2024-01-05abc', 'YYYY-MM-DD') FROM DUAL", "ORA-01830");
    // The conversion accepts input that leaves out the mask's separators.
    row("separators omitted", "SELECT TO_CHAR(TO_DATE('20240105', 'YYYY-MM-DD'), 'YYYY-MM-DD') FROM DUAL", "2024-01-05");
    row("month name for MM", "SELECT TO_CHAR(TO_DATE('2024-Jan-05', 'YYYY-MM-DD'), 'YYYY-MM-DD') FROM DUAL", "2024-01-05");
    row("implicit date bad month", "SELECT COUNT(*) FROM EMP WHERE HIREDATE > '1981-13-01'", "ORA-01843");
    row("implicit date letters", "SELECT COUNT(*) FROM EMP WHERE HIREDATE > 'abc'", "ORA-01858");
    row("date literal bad day", "SELECT DATE '2024-04-31' FROM DUAL", "ORA-01847");
    // 123456789 has more integer digits than the SAL column allows.
    row("precision", "UPDATE EMP SET SAL = 123456789 WHERE EMPNO = 7369", "ORA-01438");
    row("unique", "INSERT INTO DEPT VALUES (10, 'X', 'Y')", "ORA-00001");
    return out;
  }

private slots:

  // Runs one case and turns either its rows or its error into text that can be compared with
  // expected.
  void statement() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QString got;
    try {
      // rows runs the statement on the shared connection, and render flattens its result.
      got = render(rows(*c_, sql));
    } catch (const DbException &e) {
      // The error code is zero-padded to five digits: code 1 becomes "ORA-00001" and 942 becomes
      // "ORA-00942".
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
      // The offset is added only when the expected text asks for one, so cases written without @
      // do not depend on where the error is reported. The "no table" case gives "ORA-00942@14".
      if (expected.contains(QLatin1Char('@'))) got += QStringLiteral("@%1").arg(e.offset());
      // When a case expected data but got an error, the message is appended so the failed
      // comparison shows the reason.
      if (!expected.startsWith(QLatin1String("ORA-"))) got += QStringLiteral(" ") + e.message();
    }
    // The rollback comes before QCOMPARE because a failing QCOMPARE returns from the function.
    // Otherwise changes made by an INSERT or UPDATE case would remain for the following rows.
    c_->rollback();
    QCOMPARE(got, expected);
  }

  // INSERT ALL / INSERT FIRST: each row of the subquery into every (or the
  // first) INTO clause whose condition holds; all of it or nothing.
  void multiTableInsert_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");    // "ORA-nnnnn" or empty
    QTest::addColumn<QString>("bonuses");  // JOB|count of BONUS afterwards
    // The leading space lets this source query be appended directly after each INTO list. It
    // selects the 3 employees of department 10 and the 5 of department 20.
    const char *from = " SELECT ENAME, SAL, DEPTNO FROM EMP WHERE DEPTNO IN (10, 20)";
    // Both INTO clauses fire for each of the 8 rows, giving 8 of each. The counts assume BONUS
    // starts empty.
    QTest::newRow("all") << QStringLiteral("INSERT ALL INTO BONUS (ENAME, JOB, SAL) VALUES (ENAME, 'ALL', SAL) INTO BONUS VALUES (ENAME, 'COPY', SAL, 1)") + from
                         << QString() << QStringLiteral("ALL|8;COPY|8");
    // INSERT ALL tests every WHEN. Five of the eight rows earn over 2000 (KING, CLARK, JONES,
    // SCOTT and FORD), and the three department-10 rows also go to TEN, including KING and CLARK,
    // who also went to HIGH.
    QTest::newRow("all when") << QStringLiteral("INSERT ALL WHEN SAL > 2000 THEN INTO BONUS (ENAME, JOB) VALUES (ENAME, 'HIGH') "
                                                "WHEN DEPTNO = 10 THEN INTO BONUS (ENAME, JOB) VALUES (ENAME, 'TEN')") + from
                              << QString() << QStringLiteral("HIGH|5;TEN|3");
    // INSERT FIRST stops at the first true WHEN. Five rows go to HIGH, MILLER is the only
    // department-10 row left for TEN, and SMITH and ADAMS fall through to ELSE.
    QTest::newRow("first else") << QStringLiteral("INSERT FIRST WHEN SAL > 2000 THEN INTO BONUS (ENAME, JOB) VALUES (ENAME, 'HIGH') "
                                                  "WHEN DEPTNO = 10 THEN INTO BONUS (ENAME, JOB) VALUES (ENAME, 'TEN') "
                                                  "ELSE INTO BONUS (ENAME, JOB) VALUES (ENAME, 'REST')") + from
                                << QString() << QStringLiteral("HIGH|5;REST|2;TEN|1");
    // ALLEN, WARD and MARTIN have COMM above 0. TURNER's 0 makes the condition false and the null
    // COMM of BLAKE and JAMES makes it unknown, and all three go to ELSE.
    QTest::newRow("unknown condition goes on") << QStringLiteral("INSERT FIRST WHEN COMM > 0 THEN INTO BONUS (ENAME, JOB) VALUES (ENAME, 'C') "
                                                                 "ELSE INTO BONUS (ENAME, JOB) VALUES (ENAME, 'N') SELECT ENAME, COMM FROM EMP WHERE DEPTNO = 30")
                                               << QString() << QStringLiteral("C|3;N|3");
    // Inserting DEPTNO 10 into DEPT violates its key. The BONUS rows from the same statement must
    // be undone too, so the count afterwards is empty.
    QTest::newRow("all or nothing") << QStringLiteral("INSERT ALL INTO BONUS (ENAME) VALUES (ENAME) INTO DEPT (DEPTNO) VALUES (DEPTNO) "
                                                      "SELECT ENAME, DEPTNO FROM EMP WHERE DEPTNO = 10")
                                    << QStringLiteral("ORA-00001") << QString();
    // The source query reads the table being inserted into, and this form of the statement rejects
    // that with an error.
    QTest::newRow("reads its own target") << QStringLiteral("INSERT ALL INTO BONUS (ENAME) VALUES (ENAME) SELECT ENAME FROM BONUS")
                                          << QStringLiteral("ORA-03001") << QString();
  }
  // Runs one statement, records its error code if it fails, then counts the BONUS rows by job.
  void multiTableInsert() {
    QFETCH(QString, sql);
    QFETCH(QString, error);
    QFETCH(QString, bonuses);
    QString got;
    try {
      exec(*c_, sql);
    } catch (const DbException &e) {
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    // BONUS is read before the rollback, whether or not the statement failed. So if a failed
    // statement left some rows behind, they show up in the count.
    const QString after = render(rows(*c_, QStringLiteral("SELECT JOB, COUNT(*) FROM BONUS GROUP BY JOB ORDER BY 1")));
    c_->rollback();
    QCOMPARE(got, error);
    QCOMPARE(after, bonuses);
  }

  // DML limited by ROWNUM changes the first qualifying rows only.
  void rownumDml_data() {
    QTest::addColumn<QString>("dml");
    // QTest requires each cell to have the column's exact type, hence the qint64 casts on the
    // counts.
    QTest::addColumn<qint64>("affected");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // ROWNUM keeps the first two department-30 rows in scan order, ALLEN and WARD, so the other
    // four remain.
    QTest::newRow("delete first two") << "DELETE FROM EMP WHERE DEPTNO = 30 AND ROWNUM <= 2" << qint64(2)
                                      << "SELECT ENAME FROM EMP WHERE DEPTNO = 30 ORDER BY ENAME" << "BLAKE;JAMES;MARTIN;TURNER";
    // As with SELECT, no row can be numbered 2, so nothing is deleted.
    QTest::newRow("delete rownum = 2") << "DELETE FROM EMP WHERE ROWNUM = 2" << qint64(0) << "SELECT COUNT(*) FROM EMP" << "14";
    QTest::newRow("update first") << "UPDATE EMP SET COMM = 999 WHERE DEPTNO = 20 AND ROWNUM = 1" << qint64(1)
                                  << "SELECT ENAME FROM EMP WHERE COMM = 999" << "SMITH";
    // SMITH, ALLEN and WARD are the first three rows in scan order. Adding 1 leaves their salaries
    // ending in 1, which the check finds with MOD(SAL, 10) = 1.
    QTest::newRow("update first three") << "UPDATE EMP e SET e.SAL = e.SAL + 1 WHERE ROWNUM <= 3" << qint64(3)
                                        << "SELECT ENAME FROM EMP WHERE MOD(SAL, 10) = 1 ORDER BY ENAME" << "ALLEN;SMITH;WARD";
    QTest::newRow("update rownum < 1") << "UPDATE EMP SET COMM = 1 WHERE ROWNUM < 1" << qint64(0) << "SELECT COUNT(*) FROM EMP WHERE COMM = 1" << "0";
  }

  // Compares the affected-row count returned by exec and the check query's result. Both are taken
  // before the rollback restores the table.
  void rownumDml() {
    QFETCH(QString, dml);
    QFETCH(qint64, affected);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    const qint64 n = exec(*c_, dml);
    const QString got = render(rows(*c_, check));
    c_->rollback();
    QCOMPARE(n, affected);
    QCOMPARE(got, expected);
  }

  // Cut-off and garbled statements give an ORA error, never a crash or a hang.
  void brokenStatementsFailCleanly() {
    // Feeds every case's SQL, cut short or garbled, to the shared connection. Each error must
    // carry an ORA message and none may have code 600. The fixture's quietErrors flag is set
    // before the many expected failures.
    quietErrors() = true;
    int failures = 0;
    QStringList internal;
    for (const Case &k : cases()) {
      const QString sql = QString::fromUtf8(k.sql);
      // Lengths run 1, 6, 11, … up to but not including the full size. Each length yields three
      // texts: the prefix, the prefix followed by " )( ,", and the remainder. A 40-character
      // statement gives 8 lengths and 24 texts. A fragment that happens to be valid simply runs.
      for (int len = 1; len < sql.size(); len += 5) {
        for (const QString &broken : QStringList{sql.left(len), QString(sql.left(len) + QStringLiteral(" )( ,")), sql.mid(len)}) {
          try {
            rows(*c_, broken);
          } catch (const DbException &e) {
            QVERIFY2(e.message().startsWith(QLatin1String("ORA-")), qPrintable(broken + QStringLiteral(" -> ") + e.message()));
            // Errors with code 600 are collected, at most 30 of them with each message cut to 200
            // characters, so the final report stays readable. Any collected entry fails the test.
            if (e.code() == 600 && internal.size() < 30) internal << broken + QStringLiteral("\n    -> ") + e.message().left(200);
            ++failures;
          }
          // The rollback after every text stops a valid fragment of an INSERT or UPDATE case from
          // changing the data for the next text.
          c_->rollback();
        }
      }
    }
    QVERIFY2(internal.isEmpty(), qPrintable(internal.join(QLatin1Char('\n'))));
    // A floor on the number of errors seen, so the sweep cannot pass by accepting everything.
    QVERIFY(failures > 1000);
    // An EMP count of 14 shows the rollbacks left the data as loaded.
    QCOMPARE(scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
  }

  void brokenDdlFailsCleanly() {
    // Uses a separate fixture and connection. This loop issues no rollback, so anything a fragment
    // creates, changes or drops stays away from c_ and the fixture the other tests share.
    EmbeddedFixture f;
    auto c = f.connect();
    quietErrors() = true;
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE T_X (ID NUMBER(5,2) DEFAULT 0 NOT NULL, NAME VARCHAR2(20 CHAR) CONSTRAINT T_X_NN NOT NULL, "
                       "CONSTRAINT T_X_PK PRIMARY KEY (ID), CONSTRAINT T_X_CK CHECK (ID >= 0)) PCTFREE 20 STORAGE (INITIAL 64K NEXT 1M) NOLOGGING"),
        QStringLiteral("CREATE TABLE T_Y AS SELECT EMPNO, ENAME, SAL * 12 ANNUAL FROM EMP WHERE DEPTNO = 10"),
        QStringLiteral("ALTER TABLE EMP ADD (FLAG CHAR(1) DEFAULT 'Y' NOT NULL, NOTE VARCHAR2(10))"),
        QStringLiteral("ALTER TABLE EMP MODIFY (ENAME VARCHAR2(40) DEFAULT 'none')"),
        QStringLiteral("ALTER TABLE EMP ADD CONSTRAINT EMP_CK CHECK (SAL > 0) DEFERRABLE INITIALLY DEFERRED DISABLE"),
        QStringLiteral("ALTER TABLE EMP ADD (CONSTRAINT EMP_FK2 FOREIGN KEY (MGR) REFERENCES EMP (EMPNO) ON DELETE SET NULL)"),
        QStringLiteral("ALTER TABLE EMP RENAME COLUMN COMM TO BONUS_PCT"),
        QStringLiteral("CREATE UNIQUE INDEX EMP_UX ON EMP (UPPER(ENAME), EMPNO DESC) TABLESPACE USERS"),
        QStringLiteral("CREATE OR REPLACE VIEW V_X (A, B) AS SELECT EMPNO, ENAME FROM EMP WHERE DEPTNO = 10 WITH READ ONLY"),
        QStringLiteral("CREATE SEQUENCE S_X START WITH 5 INCREMENT BY 5 MINVALUE 5 MAXVALUE 500 CYCLE NOCACHE ORDER"),
        QStringLiteral("CREATE PUBLIC SYNONYM P_X FOR SCOTT.EMP"),
        QStringLiteral("COMMENT ON COLUMN EMP.SAL IS 'Monthly salary'"),
        QStringLiteral("CREATE GLOBAL TEMPORARY TABLE G_X (A NUMBER) ON COMMIT PRESERVE ROWS"),
        QStringLiteral("CREATE MATERIALIZED VIEW M_X BUILD IMMEDIATE REFRESH COMPLETE ON DEMAND AS SELECT DEPTNO, COUNT(*) N FROM EMP GROUP BY DEPTNO"),
        QStringLiteral("CREATE CLUSTER C_X (K NUMBER(2)) SIZE 1024 HASHKEYS 10"),
        QStringLiteral("GRANT SELECT, INSERT ON EMP TO HR WITH GRANT OPTION"),
        QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"),
        QStringLiteral("DROP TABLE DEPT CASCADE CONSTRAINTS PURGE"),
    };
    QStringList internal;
    int failures = 0;
    for (const QString &sql : ddl) {
      // Prefix lengths step by 3 from 1. The full statement is included only when its length is
      // one more than a multiple of 3.
      for (int len = 1; len <= sql.size(); len += 3) {
        const QString broken = sql.left(len);
        try {
          rows(*c, broken);
        } catch (const DbException &e) {
          // Each error must carry an ORA message; code 600 errors are collected as in the
          // statement sweep.
          QVERIFY2(e.message().startsWith(QLatin1String("ORA-")), qPrintable(broken + QStringLiteral(" -> ") + e.message()));
          if (e.code() == 600 && internal.size() < 30) internal << broken + QStringLiteral("\n    -> ") + e.message().left(200);
          ++failures;
        }
      }
    }
    QVERIFY2(internal.isEmpty(), qPrintable(internal.join(QLatin1Char('\n'))));
    // A floor on the number of errors seen, so the sweep cannot pass by accepting everything.
    QVERIFY(failures > 200);
    // Checks that EMP still holds 14 rows on this connection after the ALTER, RENAME and DROP
    // fragments.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
  }
};

// QTEST_GUILESS_MAIN creates main with a non-GUI application object. The moc include that follows
// supplies the meta-object code that Q_OBJECT needs for a class defined in this .cpp.
QTEST_GUILESS_MAIN(TestEmbeddedDialect)
#include "test_embedded_dialect.moc"
