// Plans of the embedded database: EXPLAIN PLAN rows built from SQLite's
// plan, DBMS_XPLAN.DISPLAY's report, statistics, the tuning advisor, and one
// EXPLAIN PLAN through the listener.
#include "embedded_fixture.h"

#ifdef QUARN_PLAN_NET
#include "tests/db/net/EmbeddedListener.h"
#endif
#ifdef QUARN_PLAN_WINDOW
#include "workbench/core/PlanView.h"
#include "workbench/core/RunContext.h"
#endif

#include <QRegularExpression>

using namespace quarn;
using namespace quarn::test;

namespace {

// Builds a named bind from a value and leaves the other Param fields at their defaults;
// windowTuningRun sets the type afterwards when it needs a CLOB bind.
Param bindOf(const QString &name, const Value &v) {
  Param p;
  p.name = name;
  p.value = v;
  return p;
}

// The plan of statement id as "OPERATION OPTIONS NAME" lines in ID order,
// each indented by its depth, after checking that ID/PARENT_ID/DEPTH form a tree.
QStringList planLines(DriverConnection &c, const QString &id) {
  // Rows come sorted by ID, so when a parent has a lower ID than its children, its depth is
  // already recorded when a child is checked.
  const auto rows = test::rows(c, QStringLiteral("SELECT ID, PARENT_ID, DEPTH, POSITION, OPERATION, OPTIONS, OBJECT_NAME, CARDINALITY, COST "
                                                 "FROM PLAN_TABLE WHERE STATEMENT_ID = :ID ORDER BY ID"),
                               {bindOf(QStringLiteral("ID"), Value::text(id))});
  QStringList out;
  // Maps each line's ID to its DEPTH and is filled as rows are read, so a later line can look up
  // its parent's depth.
  QHash<int, int> depth;
  for (const Row &r : rows) {
    const int i = r[0].toString().toInt();
    // ID 0 is the statement line. A parent on it only triggers a warning, and the line is still
    // recorded and printed.
    if (i == 0) {
      if (!r[1].isNull()) qWarning() << "statement line with a parent";
    } else if (!depth.contains(r[1].toString().toInt()) || r[2].toString().toInt() != depth.value(r[1].toString().toInt()) + 1) {
      qWarning() << "line" << i << "does not hang below an earlier line";
      return {};
    }
    depth.insert(i, r[2].toString().toInt());
    // The text is indented by DEPTH spaces, and OPTIONS and OBJECT_NAME are added only when not
    // null. For example, depth 1 with TABLE ACCESS, FULL and EMP gives " TABLE ACCESS FULL EMP",
    // which matchesInOrder reads past its leading spaces.
    QString s = QString(r[2].toString().toInt(), QLatin1Char(' ')) + r[4].toString();
    if (!r[5].isNull()) s += QLatin1Char(' ') + r[5].toString();
    if (!r[6].isNull()) s += QLatin1Char(' ') + r[6].toString();
    out << s;
  }
  return out;
}

// Whether the patterns match lines of the plan in that order (other lines between).
bool matchesInOrder(const QStringList &lines, const QStringList &patterns) {
  // k counts the patterns matched so far. Each line can advance at most one pattern, and the first
  // line that fits is taken. An empty pattern list matches any plan, and a pattern whose line
  // never comes leaves k short.
  int k = 0;
  for (const QString &l : lines)
    if (k < patterns.size() && QRegularExpression(QStringLiteral("^\\s*(") + patterns[k] + QStringLiteral(")$")).match(l).hasMatch()) ++k;
  return k == patterns.size();
}

} // namespace

// Each test function, and each data row, runs on a fresh fixture and connection made by init and
// torn down by cleanup. Statement IDs such as 'T' can therefore be reused without old plan rows in
// the way.
class TestEmbeddedPlan : public QObject {
  Q_OBJECT
  std::unique_ptr<EmbeddedFixture> fx;
  // The connection under test. explainThroughListener releases it and works through its own
  // connection.
  std::unique_ptr<DriverConnection> c;

private slots:
  // Qt Test calls this before every test function and every data row, so tables, indexes, plans
  // and advisor tasks made by one test are gone by the next.
  void init() {
    fx = std::make_unique<EmbeddedFixture>();
    c = fx->connect();
    QVERIFY(c);
  }
  void cleanup() {
    // The connection is released before the fixture it was made from, the reverse of the order in
    // init.
    c.reset();
    fx.reset();
  }

  // Each row pairs a statement with the patterns its plan lines must match in order. Where the
  // engine may pick either of two shapes, a pattern lists both as an alternation.
  void explainPlan_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("plan");
    QTest::newRow("full scan") << "SELECT * FROM EMP WHERE JOB = 'CLERK'" << QStringList{"SELECT STATEMENT", "TABLE ACCESS FULL EMP"};
    QTest::newRow("unique index lookup") << "SELECT ENAME FROM EMP WHERE EMPNO = 7369"
                                         << QStringList{"SELECT STATEMENT", "TABLE ACCESS BY INDEX ROWID EMP", "INDEX UNIQUE SCAN PK_EMP"};
    QTest::newRow("range scan") << "SELECT ENAME FROM EMP WHERE EMPNO > 7800"
                                << QStringList{"SELECT STATEMENT", "TABLE ACCESS BY INDEX ROWID EMP", "INDEX RANGE SCAN PK_EMP"};
    // The join order is not fixed, so each table line accepts either table, and the inner one may
    // be read by rowid or scanned in full.
    QTest::newRow("join") << "SELECT E.ENAME, D.DNAME FROM EMP E JOIN DEPT D ON D.DEPTNO = E.DEPTNO"
                          << QStringList{"SELECT STATEMENT", "NESTED LOOPS|HASH JOIN", "TABLE ACCESS FULL (EMP|DEPT)",
                                         "TABLE ACCESS (BY INDEX ROWID|FULL) (EMP|DEPT)"};
    QTest::newRow("group") << "SELECT DEPTNO, COUNT(*) FROM EMP GROUP BY DEPTNO"
                           << QStringList{"SELECT STATEMENT", "HASH GROUP BY", "TABLE ACCESS FULL EMP"};
    QTest::newRow("aggregate") << "SELECT MAX(SAL) FROM EMP" << QStringList{"SELECT STATEMENT", "SORT AGGREGATE", "TABLE ACCESS FULL EMP"};
    QTest::newRow("order") << "SELECT ENAME FROM EMP ORDER BY ENAME"
                           << QStringList{"SELECT STATEMENT", "SORT ORDER BY", "TABLE ACCESS FULL EMP"};
    QTest::newRow("rownum") << "SELECT * FROM EMP WHERE ROWNUM <= 3"
                            << QStringList{"SELECT STATEMENT", "COUNT STOPKEY", "TABLE ACCESS FULL EMP"};
    // COUNT STOPKEY sits below SORT ORDER BY because ROWNUM is applied to the rows before they are
    // sorted.
    QTest::newRow("rownum before sort") << "SELECT ENAME FROM EMP WHERE ROWNUM <= 3 ORDER BY ENAME"
                                        << QStringList{"SELECT STATEMENT", "SORT ORDER BY", "COUNT STOPKEY", "TABLE ACCESS FULL EMP"};
    // The two identical TABLE ACCESS FULL EMP patterns need two distinct lines, one for the outer
    // query and one for the EXISTS subquery, since each line advances at most one pattern.
    QTest::newRow("subquery filter") << "SELECT ENAME FROM EMP E WHERE EXISTS (SELECT 1 FROM EMP M WHERE M.MGR = E.EMPNO AND M.SAL > 1000)"
                                     << QStringList{"SELECT STATEMENT", "FILTER", "TABLE ACCESS FULL EMP", "TABLE ACCESS FULL EMP"};
    // The ".*EMP" and ".*DEPT" patterns accept any line ending with the table name, whatever the
    // access path.
    QTest::newRow("union") << "SELECT DEPTNO FROM EMP UNION SELECT DEPTNO FROM DEPT"
                           << QStringList{"SELECT STATEMENT", "SORT UNIQUE", "UNION-ALL", ".*EMP", ".*DEPT"};
    QTest::newRow("update") << "UPDATE EMP SET SAL = SAL * 1.1 WHERE DEPTNO = 20"
                            << QStringList{"UPDATE STATEMENT", "UPDATE EMP", "TABLE ACCESS FULL EMP"};
    // Only the index line is required under the DELETE line; no table access line needs to appear.
    QTest::newRow("delete by key") << "DELETE FROM EMP WHERE EMPNO = 7369"
                                   << QStringList{"DELETE STATEMENT", "DELETE EMP", "INDEX UNIQUE SCAN PK_EMP"};
    QTest::newRow("insert values") << "INSERT INTO DEPT VALUES (50, 'X', 'Y')"
                                   << QStringList{"INSERT STATEMENT", "LOAD TABLE CONVENTIONAL DEPT"};
    QTest::newRow("multi-table insert") << "INSERT ALL INTO BONUS (ENAME, JOB, SAL) VALUES (ENAME, JOB, SAL) INTO SALGRADE (GRADE) VALUES (DEPTNO) "
                                           "SELECT ENAME, JOB, SAL, DEPTNO FROM EMP WHERE SAL > 1000"
                                        << QStringList{"INSERT STATEMENT", "MULTI-TABLE INSERT", "INTO BONUS", "INTO SALGRADE", "TABLE ACCESS FULL EMP"};
    QTest::newRow("conditional insert") << "INSERT FIRST WHEN SAL > 2000 THEN INTO BONUS (ENAME, SAL) VALUES (ENAME, SAL) "
                                           "ELSE INTO SALGRADE (GRADE) VALUES (DEPTNO) SELECT E.ENAME, E.SAL, E.DEPTNO FROM EMP E WHERE E.EMPNO = 7369"
                                        << QStringList{"INSERT STATEMENT", "MULTI-TABLE INSERT", "INTO BONUS", "INTO SALGRADE", "INDEX UNIQUE SCAN PK_EMP"};
    // Either shape is accepted for DUAL.
    QTest::newRow("dual") << "SELECT SYSDATE FROM DUAL" << QStringList{"SELECT STATEMENT", "TABLE ACCESS FULL DUAL|FAST DUAL"};
  }
  void explainPlan() {
    QFETCH(QString, statement);
    QFETCH(QStringList, plan);
    // Each data row gets a fresh fixture, so the plan table holds only this row's lines under 'T'.
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'T' FOR ") + statement);
    const QStringList lines = planLines(*c, QStringLiteral("T"));
    // On failure, the message prints the plan lines actually built, one per line.
    QVERIFY2(matchesInOrder(lines, plan), qPrintable(lines.join(QLatin1Char('\n'))));
    // the statement line carries the whole estimate
    const auto top = rows(*c, QStringLiteral("SELECT COST, CARDINALITY, BYTES, OPTIMIZER FROM PLAN_TABLE WHERE STATEMENT_ID = 'T' AND ID = 0"));
    // Exactly one statement line may exist for 'T'. BYTES is fetched but not checked.
    QCOMPARE(top.size(), size_t(1));
    QVERIFY(top[0][0].toString().toInt() > 0);
    QVERIFY(top[0][1].toString().toInt() > 0);
    // Column 3 is OPTIMIZER, so the statement line must name the ALL_ROWS goal.
    QCOMPARE(top[0][3].toString(), QStringLiteral("ALL_ROWS"));
  }

  void estimatesFollowStatistics() {
    // Gathering statistics fills the dictionary from EMP's data: 14 rows, 5 distinct JOB values
    // and 10 null COMM values, as the following checks expect.
    exec(*c, QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS('SCOTT', 'EMP'); END;"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NUM_ROWS FROM USER_TABLES WHERE TABLE_NAME = 'EMP'")), QStringLiteral("14"));
    // scalar renders a null as "<null>", so this only checks that LAST_ANALYZED was set.
    QVERIFY(scalar(*c, QStringLiteral("SELECT LAST_ANALYZED FROM USER_TABLES WHERE TABLE_NAME = 'EMP'")) != QStringLiteral("<null>"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NUM_DISTINCT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'JOB'")),
             QStringLiteral("5"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NUM_NULLS FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'COMM'")),
             QStringLiteral("10"));
    // 14 rows over 5 jobs: an equality on JOB is expected to give 3 rows; a key lookup 1
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'J' FOR SELECT * FROM EMP WHERE JOB = 'CLERK'"));
    // ID 1 is the table access line below the statement line. The data gives 14 rows over 5 jobs,
    // which is 2.8 rows per job, and the check expects the estimate to read 3.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CARDINALITY FROM PLAN_TABLE WHERE STATEMENT_ID = 'J' AND ID = 1")), QStringLiteral("3"));
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'K' FOR SELECT * FROM EMP WHERE EMPNO = 7369"));
    // An equality on the primary key column EMPNO is expected to give 1 row.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CARDINALITY FROM PLAN_TABLE WHERE STATEMENT_ID = 'K' AND ID = 1")), QStringLiteral("1"));
    // Deleting statistics sets NUM_ROWS back to null. NVL(TO_CHAR(...)) turns that null into
    // 'none' rather than scalar's "<null>".
    exec(*c, QStringLiteral("ANALYZE TABLE EMP DELETE STATISTICS"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NVL(TO_CHAR(NUM_ROWS), 'none') FROM USER_TABLES WHERE TABLE_NAME = 'EMP'")), QStringLiteral("none"));
  }

  void indexChangesPlan() {
    const QString q = QStringLiteral("SELECT * FROM EMP WHERE JOB = 'CLERK'");
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'A' FOR ") + q);
    // Without an index on JOB, the only way in is a full scan.
    QVERIFY(planLines(*c, QStringLiteral("A")).join(QLatin1Char('\n')).contains(QStringLiteral("TABLE ACCESS FULL EMP")));
    exec(*c, QStringLiteral("CREATE INDEX EMP_JOB ON EMP(JOB)"));
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'B' FOR ") + q);
    const QStringList after = planLines(*c, QStringLiteral("B"));
    // The new index must be used as a range scan under a table access by rowid. The statement line
    // is not part of the patterns here.
    QVERIFY2(matchesInOrder(after, {"TABLE ACCESS BY INDEX ROWID EMP", "INDEX RANGE SCAN EMP_JOB"}), qPrintable(after.join(QLatin1Char('\n'))));
    // scalar takes the first INDEX line, and its access predicate is expected with the column name
    // double-quoted.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ACCESS_PREDICATES FROM PLAN_TABLE WHERE STATEMENT_ID = 'B' AND OPERATION = 'INDEX'")),
             QStringLiteral("\"JOB\"='CLERK'"));
  }

  void displayReport() {
    // Two plans are written. 'Y' comes last, so the calls to DISPLAY without arguments further
    // down report 'Y', the DEPT scan.
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'X' FOR SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D "
                            "WHERE D.DEPTNO = E.DEPTNO AND E.JOB = 'CLERK'"));
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'Y' FOR SELECT * FROM DEPT"));
    // DISPLAY is called with the table, statement ID 'X' and the TYPICAL format. Each returned row
    // is one report line, and a null line becomes an empty string so that text keeps every
    // position.
    const auto lines = rows(*c, QStringLiteral("SELECT PLAN_TABLE_OUTPUT FROM TABLE(DBMS_XPLAN.DISPLAY('PLAN_TABLE', 'X', 'TYPICAL'))"));
    QStringList text;
    for (const Row &r : lines) text << (r[0].isNull() ? QString() : r[0].toString());
    const QString all = text.join(QLatin1Char('\n'));
    QVERIFY2(text.value(0).startsWith(QStringLiteral("Plan hash value: ")), qPrintable(all));
    // The header row is matched with escaped pipes and parentheses, and "+" absorbs the padding
    // between columns.
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\| Id  \\| Operation +\\| Name +\\| Rows  \\| Bytes \\| Cost \\(%CPU\\)\\| Time +\\|"))),
             qPrintable(all));
    // "\*?" allows an asterisk marker just before the statement line's id 0.
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral("\\|\\*? +0 \\| SELECT STATEMENT"))), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("TABLE ACCESS FULL")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Predicate Information (identified by operation id):")), qPrintable(all));
    // The filter is reported with alias-qualified, double-quoted names, under the predicate
    // section checked just above.
    QVERIFY2(all.contains(QStringLiteral("filter(\"E\".\"JOB\"='CLERK')")), qPrintable(all));
    // This passes when " DEPT " does not appear as a word or when EMP appears anywhere in the
    // report.
    QVERIFY2(!all.contains(QStringLiteral(" DEPT ")) || all.contains(QStringLiteral("EMP")), qPrintable(all));
    // without arguments: the latest plan
    const QString latest = scalar(*c, QStringLiteral("SELECT COUNT(*) FROM TABLE(DBMS_XPLAN.DISPLAY) WHERE PLAN_TABLE_OUTPUT LIKE '%DEPT%'"));
    QVERIFY(latest.toInt() >= 1);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM TABLE(DBMS_XPLAN.DISPLAY()) WHERE PLAN_TABLE_OUTPUT LIKE '%EMP%'")),
             QStringLiteral("0"));
    // Here the second argument is a statement ID with no plan rows, so the report is a single
    // error line, which scalar returns as the first row's first column.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY('PLAN_TABLE', 'NONE'))")),
             QStringLiteral("Error: cannot fetch last explain plan from PLAN_TABLE"));
  }

  void planTableOwnAndSessions() {
    // a plan table of the user's own, as a tool creates it; rows in the shared one stay per session
    exec(*c, QStringLiteral("CREATE TABLE QUARN_PLAN_TABLE AS SELECT * FROM PLAN_TABLE WHERE 1 = 0"));
    // A DEPT scan has two lines, the statement line and one table access, so two rows must land in
    // the user's own table.
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'W1' INTO SCOTT.QUARN_PLAN_TABLE FOR SELECT * FROM DEPT"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM QUARN_PLAN_TABLE WHERE STATEMENT_ID = 'W1'")), QStringLiteral("2"));
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'S1' FOR SELECT * FROM DEPT"));
    // A second session on the same fixture sees none of the first session's 'S1' rows, while the
    // first session sees both. Rows in the shared plan table are per session.
    auto other = fx->connect();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE WHERE STATEMENT_ID = 'S1'")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM PLAN_TABLE WHERE STATEMENT_ID = 'S1'")), QStringLiteral("2"));
  }

  // Each row pairs a statement with the error code it must raise. For code 900, badInput only
  // requires that some error is raised.
  void badInput_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::newRow("nothing to explain") << "EXPLAIN PLAN FOR" << 900;
    QTest::newRow("id not a literal") << "EXPLAIN PLAN SET STATEMENT_ID = 5 FOR SELECT * FROM DUAL" << 1780;
    QTest::newRow("no such plan table") << "EXPLAIN PLAN INTO NO_SUCH FOR SELECT * FROM DUAL" << 942;
    QTest::newRow("plan table without plan columns") << "EXPLAIN PLAN INTO DEPT FOR SELECT * FROM DUAL" << 904;
    QTest::newRow("DDL") << "EXPLAIN PLAN FOR CREATE TABLE X (A NUMBER)" << 905;
    QTest::newRow("unknown table") << "EXPLAIN PLAN FOR SELECT * FROM NO_SUCH" << 942;
    QTest::newRow("missing FOR") << "EXPLAIN PLAN SELECT * FROM DUAL" << 905;
    QTest::newRow("display of no table") << "SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY('NO_SUCH'))" << 942;
    QTest::newRow("report of no task") << "SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK('NO_SUCH') FROM DUAL" << 13605;
  }
  // Plans of one session follow statistics gathered and indexes created
  // after an earlier plan of the same statement.
  void planFollowsChanges() {
    // K = MOD(LEVEL, 100) over levels 1 to 10 gives 10 rows with 10 distinct K values, so K = 3
    // matches one row.
    exec(*c, QStringLiteral("CREATE TABLE T_CHG (ID NUMBER PRIMARY KEY, K NUMBER, V VARCHAR2(20))"));
    exec(*c, QStringLiteral("INSERT INTO T_CHG SELECT LEVEL, MOD(LEVEL, 100), 'v' || LEVEL FROM DUAL CONNECT BY LEVEL <= 10"));
    exec(*c, QStringLiteral("ANALYZE TABLE T_CHG COMPUTE STATISTICS"));
    const QString statement = QStringLiteral("SELECT V FROM T_CHG WHERE K = 3");
    // Returns the plan lines of the given statement ID together with the statement line's
    // cardinality, or 0 when there is no statement line.
    auto explain = [&](const QString &id) {
      exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' FOR %2").arg(id, statement));
      const auto top = rows(*c, QStringLiteral("SELECT CARDINALITY FROM PLAN_TABLE WHERE STATEMENT_ID = '%1' AND ID = 0").arg(id));
      return std::make_pair(planLines(*c, id), top.empty() ? 0 : top[0][0].toString().toInt());
    };
    const auto first = explain(QStringLiteral("C1"));
    // With 10 rows and no index on K, the plan is a full scan.
    QVERIFY2(matchesInOrder(first.first, {"SELECT STATEMENT", "TABLE ACCESS FULL T_CHG"}), qPrintable(first.first.join(QLatin1Char('\n'))));
    // more rows, counted again
    exec(*c, QStringLiteral("INSERT INTO T_CHG SELECT LEVEL + 10, MOD(LEVEL, 100), 'w' || LEVEL FROM DUAL CONNECT BY LEVEL <= 990"));
    exec(*c, QStringLiteral("ANALYZE TABLE T_CHG COMPUTE STATISTICS"));
    const auto second = explain(QStringLiteral("C2"));
    QVERIFY2(second.second > first.second, qPrintable(QStringLiteral("%1 -> %2").arg(first.second).arg(second.second)));
    // an index created after both plans
    exec(*c, QStringLiteral("CREATE INDEX T_CHG_K ON T_CHG(K)"));
    const auto third = explain(QStringLiteral("C3"));
    // ".*" lets further words follow ROWID before the table name.
    QVERIFY2(matchesInOrder(third.first, {"SELECT STATEMENT", "TABLE ACCESS BY INDEX ROWID.* T_CHG", "INDEX RANGE SCAN T_CHG_K"}),
             qPrintable(third.first.join(QLatin1Char('\n'))));
  }

  // Plans are written whole, each line with its own values (none left over
  // from an earlier plan), into the shared plan table as into a user's own
  // table of just the columns a plan needs.
  void planRowsWritten_data() {
    // An empty into means the shared plan table. Otherwise it names the table given in the INTO
    // clause.
    QTest::addColumn<QString>("into");
    QTest::newRow("shared plan table") << QString();
    QTest::newRow("own table of the needed columns") << QStringLiteral("SCOTT.FEW_PLANS");
  }
  void planRowsWritten() {
    QFETCH(QString, into);
    // FEW_PLANS is created in both rows but read only in the second one. It has just the seven
    // columns a plan row needs.
    exec(*c, QStringLiteral("CREATE TABLE FEW_PLANS (STATEMENT_ID VARCHAR2(30), OPERATION VARCHAR2(30), OPTIONS VARCHAR2(255), "
                            "OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), ID NUMBER, PARENT_ID NUMBER)"));
    QStringList from, where;
    // Nine aliases of EMP are chained by eight predicates, E2.EMPNO = E1.MGR through E9.EMPNO =
    // E8.MGR, which gives a large plan.
    for (int i = 1; i <= 9; ++i) {
      from << QStringLiteral("EMP E%1").arg(i);
      if (i > 1) where << QStringLiteral("E%1.EMPNO = E%2.MGR").arg(i).arg(i - 1);
    }
    const QString join = QStringLiteral("SELECT E1.ENAME, E9.ENAME FROM %1 WHERE %2").arg(from.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    // A small plan with a DISTINCT subquery under a ROWNUM limit. It is written between the two
    // identical large plans.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT JOB FROM EMP) WHERE ROWNUM <= 2");
    auto explain = [&](const QString &id, const QString &statement) {
      // With into empty, the INTO clause is left out, which only leaves an extra space in the
      // statement.
      exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' %2 FOR %3").arg(id, into.isEmpty() ? QString() : QStringLiteral("INTO ") + into, statement));
      std::vector<QStringList> out;
      for (const Row &r : rows(*c, QStringLiteral("SELECT ID, PARENT_ID, OPERATION, OPTIONS, OBJECT_OWNER, OBJECT_NAME FROM %1 WHERE STATEMENT_ID = '%2' ORDER BY ID")
                                       .arg(into.isEmpty() ? QStringLiteral("PLAN_TABLE") : into, id))) {
        QStringList l;
        // Nulls become "<null>", so two plans compare as plain string lists. STATEMENT_ID is not
        // selected, so plans with different IDs can be equal.
        for (const Value &v : r) l << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out.push_back(l);
      }
      return out;
    };
    const auto first = explain(QStringLiteral("L1"), join);
    // The nine-table join must give more than 20 lines and at least 8 TABLE ACCESS lines.
    QVERIFY2(first.size() > 20, qPrintable(QString::number(first.size())));
    int tables = 0;
    for (const QStringList &l : first) tables += l[2] == QStringLiteral("TABLE ACCESS") ? 1 : 0;
    QVERIFY2(tables >= 8, qPrintable(QString::number(tables)));
    const auto small = explain(QStringLiteral("S1"), count);
    QVERIFY(small.size() >= 4);
    // The same join is planned again after the small plan. It must come out equal row for row to
    // the first, so no value from 'L1' or 'S1' may carry over.
    const auto again = explain(QStringLiteral("L2"), join);
    QCOMPARE(again, first);
    // ids in order below one statement line; owner and name on the lines that
    // read a table or an index, and only there
    for (const auto *plan : {&first, &small, &again})
      for (size_t i = 0; i < plan->size(); ++i) {
        const QStringList &l = (*plan)[i];
        const bool reads = l[2] == QStringLiteral("TABLE ACCESS") || l[2] == QStringLiteral("INDEX");
        QCOMPARE(l[0], QString::number(i));
        QCOMPARE(l[1] == QStringLiteral("<null>"), i == 0);
        QVERIFY2((l[4] == QStringLiteral("SCOTT")) == reads && (l[5] != QStringLiteral("<null>")) == reads, qPrintable(l.join(QLatin1Char(' '))));
      }
  }

  void badInput() {
    QFETCH(QString, sql);
    QFETCH(int, code);
    // Quiet mode is turned on only around the call that is expected to fail.
    quietErrors() = true;
    const int got = errorCode(*c, sql);
    quietErrors() = false;
    QVERIFY2(got != 0, qPrintable(sql));
    // For 900, any non-zero code passes. Every other row must give exactly its code.
    if (code != 900) QCOMPARE(got, code);
  }

  // On a table where reading by index pays, the advisor suggests the index,
  // and following the advice removes the full scan.
  void advisorSuggestsIndex() {
    // JOB takes 2000 distinct values over 20000 rows, so 'J7' matches 10 rows, a selective filter
    // on a table of some size.
    exec(*c, QStringLiteral("CREATE TABLE T_ADV (ID NUMBER PRIMARY KEY, JOB VARCHAR2(10), V VARCHAR2(20))"));
    exec(*c, QStringLiteral("INSERT INTO T_ADV SELECT LEVEL, 'J' || MOD(LEVEL, 2000), 'v' || LEVEL FROM DUAL CONNECT BY LEVEL <= 20000"));
    exec(*c, QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS('SCOTT', 'T_ADV'); END;"));
    // The doubled quotes inside l_sql's literal produce 'J7' in the statement handed to the
    // advisor.
    const QString block = QStringLiteral(
        "DECLARE\n  l_task VARCHAR2(50);\n  l_sql VARCHAR2(2000);\nBEGIN\n  l_sql := 'SELECT V FROM T_ADV WHERE JOB = ''J7''';\n"
        "  l_task := DBMS_SQLTUNE.CREATE_TUNING_TASK(sql_text => l_sql, user_name => 'SCOTT', scope => 'COMPREHENSIVE', time_limit => 300, "
        "task_name => 'T_ADV');\n  DBMS_SQLTUNE.EXECUTE_TUNING_TASK('T_ADV');\nEND;");
    exec(*c, block);
    // After EXECUTE_TUNING_TASK, the task must be COMPLETED and owned by the tuning advisor.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT STATUS FROM USER_ADVISOR_TASKS WHERE TASK_NAME = 'T_ADV'")), QStringLiteral("COMPLETED"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ADVISOR_NAME FROM USER_ADVISOR_TASKS WHERE TASK_NAME = 'T_ADV'")),
             QStringLiteral("SQL Tuning Advisor"));
    const QString report = scalar(*c, QStringLiteral("SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK('T_ADV', 'TEXT', 'ALL', 'ALL') FROM DUAL"));
    QVERIFY2(report.contains(QStringLiteral("embedded database's own advisor")), qPrintable(report));
    // Group 1 captures the advised index name. Group 0 is the whole statement, including its
    // trailing semicolon.
    const QRegularExpression ddl(QStringLiteral("create index SCOTT\\.(\\S+) on SCOTT\\.T_ADV\\(\"JOB\"\\);"));
    const auto m = ddl.match(report);
    QVERIFY2(m.hasMatch(), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("2- Using New Indices")), qPrintable(report));
    // following the advice removes the full scan
    QString statement = m.captured(0);
    // The trailing ";" is dropped so the advised DDL runs as a plain SQL statement.
    statement.chop(1);
    exec(*c, statement);
    exec(*c, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'AFTER' FOR SELECT V FROM T_ADV WHERE JOB = 'J7'"));
    const QStringList after = planLines(*c, QStringLiteral("AFTER"));
    QVERIFY2(!after.join(QLatin1Char('\n')).contains(QStringLiteral("TABLE ACCESS FULL")), qPrintable(after.join(QLatin1Char('\n'))));
    // The new plan must name the index the advisor proposed.
    QVERIFY(after.join(QLatin1Char('\n')).contains(m.captured(1)));
    // the trial index of the advisor left nothing behind
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME = 'T_ADV'")), QStringLiteral("2"));
    // a second run of the same name fails until the task is dropped
    quietErrors() = true;
    // Running the same block again must fail with 13607 because a task named T_ADV already exists.
    // After dropping the task, no task is left.
    QCOMPARE(errorCode(*c, block), 13607);
    quietErrors() = false;
    exec(*c, QStringLiteral("BEGIN DBMS_SQLTUNE.DROP_TUNING_TASK('T_ADV'); END;"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_ADVISOR_TASKS")), QStringLiteral("0"));
  }

  // On the 14 rows of EMP a full scan costs less than reading by an index
  // (about a unit per row): no index is advised, only the missing statistics.
  void advisorSkipsIndexWithoutGain() {
    // The fixture is fresh, so no statistics were gathered on EMP. The report must therefore
    // advise gathering them and suggest no index.
    exec(*c, QStringLiteral("DECLARE t VARCHAR2(30); BEGIN t := DBMS_SQLTUNE.CREATE_TUNING_TASK(sql_text => "
                            "'SELECT ENAME FROM EMP WHERE JOB = ''CLERK''', task_name => 'T_EMP'); DBMS_SQLTUNE.EXECUTE_TUNING_TASK('T_EMP'); END;"));
    const QString report = scalar(*c, QStringLiteral("SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK('T_EMP') FROM DUAL"));
    QVERIFY2(report.contains(QStringLiteral("dbms_stats.gather_table_stats(ownname => 'SCOTT', tabname => 'EMP'")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("create index")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("estimated benefit")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Using New Indices")), qPrintable(report));
    // Only one index remains on EMP, as before the run.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME = 'EMP'")), QStringLiteral("1"));
  }

  // The benefit is the plan's cost with the suggested index against without
  // it: on a table of some size (many blocks) an index on a selective filter
  // pays; on a few rows a full scan is cheaper.
  void advisorMeasuresBenefit() {
    exec(*c, QStringLiteral("CREATE TABLE T_BEN (ID NUMBER PRIMARY KEY, K NUMBER, V VARCHAR2(20))"));
    // K takes 5000 distinct values over 50000 rows, so K = 7 matches 10 rows.
    exec(*c, QStringLiteral("INSERT INTO T_BEN SELECT LEVEL, MOD(LEVEL, 5000), 'v' || LEVEL FROM DUAL CONNECT BY LEVEL <= 50000"));
    exec(*c, QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS('SCOTT', 'T_BEN'); END;"));
    exec(*c, QStringLiteral("DECLARE t VARCHAR2(30); BEGIN t := DBMS_SQLTUNE.CREATE_TUNING_TASK(sql_text => "
                            "'SELECT V FROM T_BEN WHERE K = 7', task_name => 'T_BEN'); DBMS_SQLTUNE.EXECUTE_TUNING_TASK('T_BEN'); END;"));
    const QString report = scalar(*c, QStringLiteral("SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK('T_BEN') FROM DUAL"));
    // The benefit percentage is read from the report and must exceed 50. The task is then dropped.
    const auto benefit = QRegularExpression(QStringLiteral("estimated benefit: ([0-9.]+)%")).match(report);
    QVERIFY2(benefit.hasMatch(), qPrintable(report));
    QVERIFY2(benefit.captured(1).toDouble() > 50, qPrintable(benefit.captured(0)));
    exec(*c, QStringLiteral("BEGIN DBMS_SQLTUNE.DROP_TUNING_TASK('T_BEN'); END;"));
  }

  void advisorWithNothingToSay() {
    // Statistics are gathered for the whole schema, and the filter is an equality on DEPT's key,
    // so the report is expected to have no recommendations.
    exec(*c, QStringLiteral("BEGIN DBMS_STATS.GATHER_SCHEMA_STATS('SCOTT'); END;"));
    exec(*c, QStringLiteral("DECLARE t VARCHAR2(30); BEGIN t := DBMS_SQLTUNE.CREATE_TUNING_TASK(sql_text => "
                            "'SELECT * FROM DEPT WHERE DEPTNO = 10', task_name => 'T_OK'); DBMS_SQLTUNE.EXECUTE_TUNING_TASK('T_OK'); END;"));
    const QString report = scalar(*c, QStringLiteral("SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK('T_OK') FROM DUAL"));
    QVERIFY2(report.contains(QStringLiteral("There are no recommendations")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("create index")), qPrintable(report));
  }

#ifdef QUARN_PLAN_WINDOW
  // The SQL window's statements on the engine: plan table found, then the
  // user's own created and preferred, EXPLAIN into it, the plan query and the tree.
  void windowPlanStatements() {
    // Runs the window's lookup with the user, owner and MY_PLANS binds and returns "OWNER.TABLE"
    // from the first row, or an empty string when nothing is found.
    auto find = [&] {
      const auto r = rows(*c, PlanView::findPlanTableSql(),
                          {bindOf(QStringLiteral("USER_NAME"), Value::text(QStringLiteral("SCOTT"))),
                           bindOf(QStringLiteral("OWNER"), Value::text(QStringLiteral("SCOTT"))),
                           bindOf(QStringLiteral("TABLE_NAME"), Value::text(QStringLiteral("MY_PLANS")))});
      return r.empty() ? QString() : r[0][0].toString() + QLatin1Char('.') + r[0][1].toString();
    };
    // MY_PLANS does not exist, and before createPlanTableSql neither does the user's own table, so
    // the lookup falls back to SYS.PLAN_TABLE$.
    QCOMPARE(find(), QStringLiteral("SYS.PLAN_TABLE$"));
    exec(*c, PlanView::createPlanTableSql());
    QCOMPARE(find(), QStringLiteral("SCOTT.QUARN_PLAN_TABLE"));
    // Two statement IDs with the same first argument but different second arguments must differ,
    // so two windows keep apart in one plan table.
    const QString w1 = PlanView::statementId(QStringLiteral("41"), QStringLiteral("W1T1"));
    const QString w2 = PlanView::statementId(QStringLiteral("41"), QStringLiteral("W2T1"));
    QVERIFY(w1 != w2);
    const QString q1 = QStringLiteral("SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE D.DEPTNO = E.DEPTNO");
    for (const QString &id : {w1, w2}) {
      // Each window deletes its own ID's rows before explaining: w1 explains the join, w2 a DEPT
      // scan.
      exec(*c, PlanView::deletePlanSql(QStringLiteral("SCOTT"), QStringLiteral("QUARN_PLAN_TABLE")), {bindOf(QStringLiteral("ID"), Value::text(id))});
      exec(*c, PlanView::explainSql(QStringLiteral("SCOTT"), QStringLiteral("QUARN_PLAN_TABLE"), id,
                                    id == w1 ? q1 : QStringLiteral("SELECT * FROM DEPT")));
    }
    // the second window's plan left the first one's alone
    const auto r = rows(*c, PlanView::planQuerySql(QStringLiteral("SCOTT"), QStringLiteral("QUARN_PLAN_TABLE")),
                        {bindOf(QStringLiteral("ID"), Value::text(w1))});
    std::vector<PlanRow> plan;
    for (const Row &x : r) {
      PlanRow p;
      p.operation = x[0].toString();
      p.optimizer = x[1].toString();
      p.options = x[2].toString();
      p.objectOwner = x[3].toString();
      p.objectName = x[4].toString();
      p.objectType = x[5].toString();
      p.cost = x[6].toString();
      p.bytes = x[7].toString();
      p.cardinality = x[8].toString();
      p.cpuCost = x[11].toString();
      p.ioCost = x[12].toString();
      // Columns are read by position in the plan query's result. A null PARENT_ID becomes -1.
      p.id = x[16].toString().toInt();
      p.parentId = x[17].isNull() ? -1 : x[17].toString().toInt();
      p.depth = x[19].toString().toInt();
      plan.push_back(p);
    }
    // The two-table join gives at least four lines: the statement line, a join line and two table
    // lines.
    QVERIFY(plan.size() >= 4);
    const std::vector<PlanNode> tree = PlanView::buildTree(plan);
    // buildTree makes one node per plan row. The root has a single child, 13 texts, icon 117, and
    // a second text ending in 'B'.
    QCOMPARE(tree.size(), plan.size());
    QCOMPARE(tree[0].texts.value(0), QStringLiteral("SELECT STATEMENT Optimizer=ALL_ROWS"));
    QCOMPARE(tree[0].icon, 117);
    QCOMPARE(tree[0].texts.size(), 13);
    QCOMPARE(tree[0].children.size(), size_t(1));
    QVERIFY2(tree[0].texts.value(1).endsWith(QLatin1Char('B')), qPrintable(tree[0].texts.value(1)));
    QStringList texts;
    for (const PlanNode &n : tree) texts << n.texts.value(0);
    // An object line's text joins options, object type, owner and name, for example TABLE ACCESS
    // FULL TABLE SCOTT.EMP.
    QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("TABLE ACCESS FULL TABLE SCOTT.")), qPrintable(texts.join(QLatin1Char('|'))));
    // The text report must carry the statement line with its cost and the explained statement's
    // text.
    const QString report = PlanView::report(plan, QStringLiteral("SAMPLE"), QStringLiteral("SCOTT"), q1);
    QVERIFY2(report.contains(QStringLiteral("   0     SELECT STATEMENT Optimizer=ALL_ROWS  Cost: ")), qPrintable(report));
    QVERIFY(report.contains(q1));
  }

  // [SQLFont] Plan_User (empty: the connected user) and Plan_Table name the
  // table looked for after the user's own QUARN_PLAN_TABLE; EXPLAIN goes there.
  void windowConfiguredPlanTable_data() {
    // Each row gives the configured owner and table and the "OWNER.TABLE" the lookup must return.
    QTest::addColumn<QString>("planUser");
    QTest::addColumn<QString>("planTable");
    QTest::addColumn<QString>("found");
    QTest::newRow("defaults") << QString() << QString() << QStringLiteral("SYS.PLAN_TABLE$");
    QTest::newRow("own schema") << QString() << QStringLiteral("MY_PLANS") << QStringLiteral("SCOTT.MY_PLANS");
    // Surrounding spaces are trimmed, so " SCOTT " names SCOTT.
    QTest::newRow("owner given") << QStringLiteral(" SCOTT ") << QStringLiteral("MY_PLANS") << QStringLiteral("SCOTT.MY_PLANS");
    // A blank table name falls back to QUARN_PLAN_TABLE. That table is not created in this test,
    // so the lookup ends at SYS.PLAN_TABLE$.
    QTest::newRow("blank table") << QStringLiteral("SCOTT") << QStringLiteral("  ") << QStringLiteral("SYS.PLAN_TABLE$");
    // NO_SUCH_PLANS is never created, so the lookup falls back to SYS.PLAN_TABLE$.
    QTest::newRow("absent") << QStringLiteral("SCOTT") << QStringLiteral("NO_SUCH_PLANS") << QStringLiteral("SYS.PLAN_TABLE$");
  }
  void windowConfiguredPlanTable() {
    QFETCH(QString, planUser);
    QFETCH(QString, planTable);
    QFETCH(QString, found);
    WorkbenchSettings settings;
    settings.setValue(QStringLiteral("SQLFont"), QStringLiteral("Plan_User"), planUser);
    settings.setValue(QStringLiteral("SQLFont"), QStringLiteral("Plan_Table"), planTable);
    const PlanView::PlanTableName n = PlanView::configuredPlanTable(settings, QStringLiteral("SCOTT"));
    // The two values are cleared again as soon as configuredPlanTable has read them.
    settings.setValue(QStringLiteral("SQLFont"), QStringLiteral("Plan_User"), QString());
    settings.setValue(QStringLiteral("SQLFont"), QStringLiteral("Plan_Table"), QString());
    // In every row the owner comes out as SCOTT, whether given or empty.
    QCOMPARE(n.owner, QStringLiteral("SCOTT"));
    QCOMPARE(n.table, planTable.trimmed().isEmpty() ? QStringLiteral("QUARN_PLAN_TABLE") : planTable.trimmed());
    // Only MY_PLANS is created, so the lookup finds the configured table only in the rows that
    // name it.
    exec(*c, PlanView::createPlanTableSql().replace(QStringLiteral("QUARN_PLAN_TABLE"), QStringLiteral("MY_PLANS")));
    const auto r = rows(*c, PlanView::findPlanTableSql(),
                        {bindOf(QStringLiteral("USER_NAME"), Value::text(QStringLiteral("SCOTT"))), bindOf(QStringLiteral("OWNER"), Value::text(n.owner)),
                         bindOf(QStringLiteral("TABLE_NAME"), Value::text(n.table))});
    QVERIFY(!r.empty());
    QCOMPARE(r[0][0].toString() + QLatin1Char('.') + r[0][1].toString(), found);
    const QString id = PlanView::statementId(QStringLiteral("7"), QStringLiteral("W1"));
    // EXPLAIN goes into whichever table was found, and the plan query for the same ID must return
    // rows.
    exec(*c, PlanView::explainSql(r[0][0].toString(), r[0][1].toString(), id, QStringLiteral("SELECT * FROM DEPT")));
    QVERIFY(!rows(*c, PlanView::planQuerySql(r[0][0].toString(), r[0][1].toString()), {bindOf(QStringLiteral("ID"), Value::text(id))}).empty());
  }

  void windowTuningRun() {
    // a statement longer than any VARCHAR2 literal, passed as a CLOB bind, with a quote in it
    QString sql = QStringLiteral("SELECT ENAME FROM EMP WHERE JOB = 'CLERK' AND ENAME <> 'O''BRIEN'");
    // Each added predicate is at least 14 characters, so the 400 of them add at least 5600
    // characters to the statement.
    for (int i = 0; i < 400; ++i) sql += QStringLiteral(" AND SAL <> %1").arg(-i - 1);
    const QString task = PlanView::uniqueTaskName();
    // Two calls must give different names, so repeated runs do not collide on a task name.
    QVERIFY(task != PlanView::uniqueTaskName());
    Param text = bindOf(QStringLiteral("SQL_TEXT"), Value::text(sql));
    // Set after bindOf, this makes the statement go as a CLOB bind rather than as text.
    text.type = DataType::Clob;
    exec(*c, PlanView::tuningRunBlock(),
         {text, bindOf(QStringLiteral("USER_NAME"), Value::text(QStringLiteral("SCOTT"))), bindOf(QStringLiteral("TASK_NAME"), Value::text(task))});
    const QString report = scalar(*c, PlanView::tuningReportSql(), {bindOf(QStringLiteral("TASK_NAME"), Value::text(task))});
    // the whole statement reached the advisor: its table was looked at
    QVERIFY2(report.contains(QStringLiteral("tabname => 'EMP'")), qPrintable(report.left(3000)));
    // Dropping the task must leave no advisor task behind.
    exec(*c, PlanView::tuningDropBlock(), {bindOf(QStringLiteral("TASK_NAME"), Value::text(task))});
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_ADVISOR_TASKS")), QStringLiteral("0"));
  }
#endif

#ifdef QUARN_PLAN_NET
  void explainThroughListener() {
    // The fixture's own connection is released before the listener opens the fixture's database
    // file.
    c.reset();
    testing::EmbeddedListener l(fx->dir.filePath(QStringLiteral("test.qdb")));
    ConnectParams p;
    p.driver = QStringLiteral("net");
    p.server = l.server();
    p.user = QStringLiteral("SCOTT");
    p.password = QStringLiteral("tiger");
    p.connectTimeoutSec = 5;
    // The "net" driver connects as SCOTT to the listener's server within five seconds. The plan
    // must show the same key lookup on PK_EMP as a direct connection.
    auto n = DriverRegistry::connect(p);
    exec(*n, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'NET' FOR SELECT * FROM EMP WHERE EMPNO = 7839"));
    const QStringList lines = planLines(*n, QStringLiteral("NET"));
    QVERIFY2(matchesInOrder(lines, {"SELECT STATEMENT", "TABLE ACCESS BY INDEX ROWID EMP", "INDEX UNIQUE SCAN PK_EMP"}),
             qPrintable(lines.join(QLatin1Char('\n'))));
  }
#endif
};

// Generates main with a non-GUI application object and runs every private slot of the class as a
// test.
QTEST_GUILESS_MAIN(TestEmbeddedPlan)
#include "test_embedded_plan.moc"
