// Saving a data grid's edits to a table of the embedded database: all of them
// in one transaction, a failure anywhere (a bad value, a row deleted behind
// the grid's back) undoing every change and naming the row that failed.
#include "../db/embedded/embedded_fixture.h"
#include "grid/core/TableSaver.h"

using namespace quarn;
using namespace quarn::test;

namespace {
// EMP read the way a data grid reads it: ROWID first.
struct EmpGrid {
  QList<Column> columns;
  std::vector<Row> rows;
  explicit EmpGrid(DriverConnection &c) {
    QList<Param> none;
    ExecResult r = c.execute(QStringLiteral("SELECT A.ROWID, A.* FROM \"SCOTT\".\"EMP\" A ORDER BY EMPNO"), none);
    columns = r.cursor->columns();
    while (r.cursor->fetch(500, rows)) {}
  }
  int col(const char *name) const {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name == QLatin1String(name))
        return i;
    return -1;
  }
  int row(int empno) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][size_t(col("EMPNO"))].toInt() == empno)
        return int(i);
    return -1;
  }
  ApplyTarget target() const {
    ApplyTarget t;
    t.owner = QStringLiteral("SCOTT");
    t.table = QStringLiteral("EMP");
    t.columns = columns;
    t.rowIdColumn = 0;
    return t;
  }
  RowChange update(int empno, const char *column, const Value &v) const {
    RowChange ch;
    ch.kind = RowChange::Kind::Update;
    ch.row = row(empno);
    ch.original = rows[size_t(ch.row)];
    ch.current = ch.original;
    ch.current[size_t(col(column))] = v;
    return ch;
  }
};

QString sal(DriverConnection &c, int empno) {
  return scalar(c, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = %1").arg(empno));
}
} // namespace

class TestTableSaver : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void savesEverything_data();
  void savesEverything();
  void failureUndoesAll_data();
  void failureUndoesAll();
};

void TestTableSaver::savesEverything_data() {
  QTest::addColumn<bool>("autoCommit");
  QTest::newRow("auto-commit") << true;
  QTest::newRow("open transaction") << false;
}

void TestTableSaver::savesEverything() {
  QFETCH(bool, autoCommit);
  EmbeddedFixture f;
  auto c = f.connect();
  EmpGrid g(*c);
  QList<RowChange> changes;
  changes << g.update(7369, "SAL", Value::number("900")) << g.update(7499, "SAL", Value::number("1700"))
          << g.update(7521, "ENAME", Value::text("O'BRIEN"));
  RowChange del;
  del.kind = RowChange::Kind::Delete;
  del.row = g.row(7934);
  del.original = g.rows[size_t(del.row)];
  changes << del;
  RowChange ins;
  ins.kind = RowChange::Kind::Insert;
  ins.current = Row(size_t(g.columns.size()));
  ins.current[size_t(g.col("EMPNO"))] = Value::integer(9000);
  ins.current[size_t(g.col("ENAME"))] = Value::text("NEW");
  changes << ins;
  QList<int> progress;
  const ApplyResult r = TableSaver::save(*c, g.target(), changes, autoCommit, [&](int done, int) { progress << done; });
  QVERIFY2(r.ok, qPrintable(r.message));
  QVERIFY(!progress.isEmpty());
  if (!autoCommit)
    c->commit();
  auto other = f.connect();
  QCOMPARE(sal(*other, 7369), QString("900"));
  QCOMPARE(sal(*other, 7499), QString("1700"));
  QCOMPARE(scalar(*other, "SELECT ENAME FROM EMP WHERE EMPNO = 7521"), QString("O'BRIEN"));
  QCOMPARE(scalar(*other, "SELECT COUNT(*) FROM EMP WHERE EMPNO = 7934"), QString("0"));
  QCOMPARE(scalar(*other, "SELECT ENAME FROM EMP WHERE EMPNO = 9000"), QString("NEW"));
}

void TestTableSaver::failureUndoesAll_data() {
  QTest::addColumn<int>("failing");      // EMPNO of the row that fails
  QTest::addColumn<QString>("fault");    // bad value, or a row deleted behind the grid's back
  QTest::addColumn<QString>("message");  // what the message names
  QTest::newRow("bad value in the middle") << 7521 << "value" << "ORA-01438";
  QTest::newRow("row deleted meanwhile") << 7521 << "deleted" << "0";
  QTest::newRow("first row deleted") << 7369 << "deleted" << "0";
}

void TestTableSaver::failureUndoesAll() {
  QFETCH(int, failing);
  QFETCH(QString, fault);
  QFETCH(QString, message);
  EmbeddedFixture f;
  auto c = f.connect();
  EmpGrid g(*c);
  QList<RowChange> changes;
  // Edits of one shape go as one batch; the failure is in the middle of it.
  for (int empno : {7369, 7499, 7521, 7566, 7654})
    changes << g.update(empno, "SAL", Value::number(empno == failing && fault == QLatin1String("value") ? "123456789" : "1"));
  if (fault == QLatin1String("deleted")) {
    auto other = f.connect();
    exec(*other, QStringLiteral("DELETE FROM EMP WHERE EMPNO = %1").arg(failing));
    other->commit();
  }
  const QString before = sal(*c, 7499);
  const ApplyResult r = TableSaver::save(*c, g.target(), changes, true);
  QVERIFY(!r.ok);
  QCOMPARE(r.failedRow, g.row(failing));
  QVERIFY2(r.message.contains(QString::number(g.row(failing) + 1)), qPrintable(r.message));
  QVERIFY2(r.message.contains(message), qPrintable(r.message));
  // Nothing reached the table, in this session or another.
  QCOMPARE(sal(*c, 7499), before);
  auto other = f.connect();
  QCOMPARE(sal(*other, 7499), before);
  QCOMPARE(sal(*other, 7654), QString("1250"));
}

QTEST_GUILESS_MAIN(TestTableSaver)
#include "test_table_saver.moc"
