// The plan command's logic without a window: amounts as the plan query shows
// them, node texts and icons, the tree from plan rows, statement ids and the
// statements' quoting.
#include "workbench/core/PlanView.h"

#include <QTest>

using namespace quarn;

class TestPlanView : public QObject {
  Q_OBJECT
private slots:
  void amounts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 1024 still prints as bytes while 2048 is 2.0K; megabytes also get one decimal (3 MB plus one
    // byte shows as 3.0M), and zero or a negative amount prints nothing.
    QTest::newRow("kilo") << 2048.0 << "2.0K";
    QTest::newRow("plain") << 500.0 << "500B";
    QTest::newRow("exactly 1024") << 1024.0 << "1,024B";
    QTest::newRow("mega") << 3.0 * 1048576 + 1 << "3.0M";
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("negative") << -5.0 << "";
  }
  void amounts() {
    QFETCH(double, value);
    QFETCH(QString, text);
    // The expected texts are written with a group comma, which is removed before comparing, so
    // amountText must return 1024B.
    QCOMPARE(PlanView::amountText(value), text.replace(QLatin1Char(','), QString()));
  }

  void icons_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // The icon depends on the operation text, and different texts may share one, as UNION-ALL and
    // HASH JOIN do here.
    QTest::newRow("table") << "TABLE ACCESS FULL TABLE SCOTT.EMP" << 124;
    QTest::newRow("index") << "INDEX UNIQUE SCAN INDEX (UNIQUE) SCOTT.PK_EMP" << 123;
    QTest::newRow("view") << "VIEW  " << 122;
    QTest::newRow("nested loops") << "NESTED LOOPS  " << 21;
    QTest::newRow("filter") << "FILTER  " << 70;
    QTest::newRow("connect by") << "CONNECT BY WITH FILTERING " << 101;
    QTest::newRow("count") << "COUNT STOPKEY  " << 121;
    QTest::newRow("union") << "UNION-ALL  " << 120;
    QTest::newRow("fast dual") << "FAST DUAL  " << 4;
    QTest::newRow("sort") << "HASH GROUP BY SORT" << 46;
    QTest::newRow("hash join") << "HASH JOIN  " << 120;
    QTest::newRow("other") << "MERGE  " << 125;
  }
  void icons() {
    QFETCH(QString, text);
    QFETCH(int, icon);
    QCOMPARE(PlanView::iconFor(text), icon);
  }

  // Rows of the plan query as the window reads them: NULLs, short and malformed rows.
  void rowsFromTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("node");
    // Texts are read by position: 16 holds the id, 17 the parent id and 19 the depth. An empty
    // parent reads as -1, and a row without a parent shows " Optimizer=" and its optimizer value
    // in the node text.
    QStringList root{"SELECT STATEMENT", "ALL_ROWS", "", "", "", "", "3B", "", "", "", "", "12345", "3", "", "", "", "0", "", "0", "0"};
    QTest::newRow("root, no parent") << root << 0 << -1 << 0 << "SELECT STATEMENT Optimizer=ALL_ROWS";
    QStringList child{"TABLE ACCESS", "", "FULL", "SCOTT", "EMP", "TABLE", "", "", "", "", "", "", "", "", "", "", "2", "1", "1", "2"};
    QTest::newRow("child") << child << 2 << 1 << 2 << "TABLE ACCESS FULL TABLE SCOTT.EMP";
    // A row of only one text is read with every other field empty, as a root.
    QTest::newRow("short row") << QStringList{"TABLE ACCESS"} << 0 << -1 << 0 << "TABLE ACCESS Optimizer=";
    QStringList bad = child;
    bad[16] = "x";
    bad[17] = "y";
    bad[19] = "-4";
    // With x, y and -4 in the id, parent and depth texts, the row reads as id 0, parent -1 and
    // depth 0.
    QTest::newRow("malformed numbers") << bad << 0 << -1 << 0 << "TABLE ACCESS Optimizer=";
  }
  void rowsFromTexts() {
    QFETCH(QStringList, texts);
    QFETCH(int, id);
    QFETCH(int, parent);
    QFETCH(int, depth);
    QFETCH(QString, node);
    const PlanRow r = PlanView::rowFromTexts(texts);
    QCOMPARE(r.id, id);
    QCOMPARE(r.parentId, parent);
    QCOMPARE(r.depth, depth);
    QCOMPARE(PlanView::nodeText(r), node);
    // A lone row becomes a node only when it is a root; a child has no parent in the list to hang
    // from.
    QCOMPARE(PlanView::buildTree({r}).size(), size_t(depth == 0 ? 1 : 0));
  }

  void tree() {
    auto row = [](int id, int parent, int depth, const char *op, const char *opt, const char *name, const char *cpu = "") {
      PlanRow r;
      r.id = id;
      r.parentId = parent;
      r.depth = depth;
      r.operation = QString::fromLatin1(op);
      r.options = QString::fromLatin1(opt);
      r.optimizer = depth == 0 ? QStringLiteral("ALL_ROWS") : QString();
      if (*name) {
        r.objectOwner = QStringLiteral("SCOTT");
        r.objectName = QString::fromLatin1(name);
        r.objectType = QStringLiteral("TABLE");
      }
      r.cpuCost = QString::fromLatin1(cpu);
      r.cost = QStringLiteral("3B");
      return r;
    };
    const std::vector<PlanRow> rows{row(0, -1, 0, "SELECT STATEMENT", "", "", "12345.6"), row(1, 0, 1, "NESTED LOOPS", "", ""),
                                    row(2, 1, 2, "TABLE ACCESS", "FULL", "EMP"), row(3, 1, 2, "TABLE ACCESS", "BY INDEX ROWID", "DEPT")};
    // children of NESTED LOOPS holds 2 and 3, which are both the ids and the positions of the two
    // TABLE ACCESS rows.
    const auto nodes = PlanView::buildTree(rows);
    QCOMPARE(nodes.size(), size_t(4));
    QCOMPARE(nodes[0].texts.size(), PlanView::columnCaptions().size());
    QCOMPARE(nodes[0].texts[0], QStringLiteral("SELECT STATEMENT Optimizer=ALL_ROWS"));
    // The root's CPU cost of 12345.6 is shown without its fraction.
    QCOMPARE(nodes[0].texts[6], QStringLiteral("12345"));
    QCOMPARE(nodes[0].texts[12], QStringLiteral("117"));
    QCOMPARE(nodes[1].parent, 0);
    QCOMPARE(nodes[1].children, (std::vector<int>{2, 3}));
    QCOMPARE(nodes[2].texts[0], QStringLiteral("TABLE ACCESS FULL TABLE SCOTT.EMP"));
    QCOMPARE(nodes[2].icon, 124);
    // rows that point at each other never make the tree grow without end
    std::vector<PlanRow> cycle{row(0, -1, 0, "SELECT STATEMENT", "", ""), row(1, 2, 1, "A", "", ""), row(2, 1, 1, "B", "", "")};
    // Rows 1 and 2 name each other as parent and never reach the root; the build must still end
    // and give no more nodes than rows.
    QVERIFY(PlanView::buildTree(cycle).size() <= cycle.size());
    const QString report = PlanView::report(rows, QStringLiteral("ORCL"), QStringLiteral("SCOTT"), QStringLiteral("SELECT 1 FROM DUAL"));
    // The report line carries the id and parent, the indented node text and the cost, and ends in
    // a carriage return; Bytes: is absent because no row here sets a byte amount.
    QVERIFY(report.contains(QStringLiteral("   2   1         TABLE ACCESS FULL TABLE SCOTT.EMP  Cost: 3B\r")));
    QVERIFY(!report.contains(QStringLiteral("Bytes: ")));
  }

  void statementIds_data() {
    QTest::addColumn<QString>("sid");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("id");
    QTest::newRow("window and tab") << "41" << "S101W2T3" << "QUARN_41_S101W2T3";
    QTest::newRow("quote in tag is dropped") << "7" << "W'1" << "QUARN_7_W1";
    // The id is QUARN_, the sid, an underscore and the tag with single quotes removed, cut to 30
    // characters: QUARN_123456_ takes 13, leaving 17 of the 40 A's.
    QTest::newRow("long tag cut to 30") << "123456" << QString(40, QLatin1Char('A')) << QStringLiteral("QUARN_123456_") + QString(17, QLatin1Char('A'));
  }
  void statementIds() {
    QFETCH(QString, sid);
    QFETCH(QString, tag);
    QFETCH(QString, id);
    QCOMPARE(PlanView::statementId(sid, tag), id);
    // explainSql wraps owner and plan table in double quotes, doubling a quote inside (P"T as
    // "P""T"), and puts the statement id in single quotes.
    QVERIFY(PlanView::explainSql(QStringLiteral("SCOTT"), QStringLiteral("P\"T"), id, QStringLiteral("SELECT 1 FROM DUAL"))
                .startsWith(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' INTO \"SCOTT\".\"P\"\"T\" FOR ").arg(id)));
  }
};

QTEST_GUILESS_MAIN(TestPlanView)
#include "test_plan_view.moc"
