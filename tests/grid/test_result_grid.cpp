// The result grid over a query: rows arrive as the user scrolls, the model
// holds no more than was fetched, fetch-all runs in the background and can be
// cancelled, grid commands work on the focused grid, and edits stay in the
// overlay until applied.
#include "FakeResultDriver.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/RecordViewDialog.h"
#include "grid/ResultGrid.h"
#include "grid/core/GridCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace quarn;

// Widget tests over the fake driver. Each test opens its own query through the shared session and
// builds a fresh grid or model on it.
class TestResultGrid : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Runs once before every other slot: it registers the fake driver and opens the one session all
  // queries use.
  void initTestCase();
  void fetchesOnDemand();
  void fetchAllInBackgroundAndCancel();
  void copyWithAndWithoutHeader();
  void sumLocalWhenComplete();
  void sumThroughDatabaseWhenPartial();
  void editsStayInOverlay();
  void numberCommas();
  void frozenColumnsAndSizing();
  void columnsFitTitleAndValues_data();
  void columnsFitTitleAndValues();
  void recordView();
  void titleClickSorts();
  void localSort_data();
  void localSort();
  void localSortKeepsEdits();
  void sortMarksAndCommentTitles();
  void popupMenuFollowsState();

private:
  // Owned here for the whole run. Every Query gets a raw pointer to it, so it outlives them.
  std::unique_ptr<Session> session_;
  std::unique_ptr<Query> open(const QString &sql, int fetchRows = 500);
};

void TestResultGrid::initTestCase() {
  fake::registerDriver();
  session_ = std::make_unique<Session>();
  session_->setDriverName("fake");
  session_->setUserName("SCOTT");
  session_->open();
}

// The fetch block size is set before opening, so the open itself brings in at most fetchRows rows.
// The caller owns the returned query.
std::unique_ptr<Query> TestResultGrid::open(const QString &sql, int fetchRows) {
  auto q = std::make_unique<Query>(session_.get());
  q->setFetchRows(fetchRows);
  q->setSQL(sql);
  q->open();
  return q;
}

// gen(10000) has far more rows than the 500 fetched on open. So the model reports canFetchMore and
// holds exactly what the query fetched.
void TestResultGrid::fetchesOnDemand() {
  auto q = open("select * from gen(10000)");
  ResultGrid grid;
  grid.resize(600, 300);
  grid.setDataSet(q.get());
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  QCOMPARE(grid.gridModel()->rowCount(), 500);
  QCOMPARE(q->rowCount(), 500);
  QVERIFY(grid.gridModel()->canFetchMore());
  // Scrolling to the end asks for the next block only.
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  // Reaching the bottom fetches one more block of 500, giving 1000, not the whole result.
  QTRY_COMPARE(q->rowCount(), 1000);
  QCOMPARE(grid.gridModel()->rowCount(), q->rowCount());
  // Row index 999 is ID 1000, shown with a thousands separator.
  QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(999, 0)).toString(), QString("1,000"));
}

// The first part fetches all 5000 rows and expects at least one progress signal. The second starts
// on a slow result, lets the event loop run, then cancels and still expects fetchAllFinished. The
// model must then match whatever the query holds.
void TestResultGrid::fetchAllInBackgroundAndCancel() {
  auto q = open("select * from gen(5000)");
  ResultGrid grid;
  grid.setDataSet(q.get());
  QSignalSpy progress(&grid, &ResultGrid::fetchProgress);
  QSignalSpy done(&grid, &ResultGrid::fetchAllFinished);
  QVERIFY(grid.startFetchAll());
  QVERIFY(done.wait(10000));
  QCOMPARE(q->rowCount(), 5000);
  QCOMPARE(grid.gridModel()->rowCount(), 5000);
  QVERIFY(progress.count() >= 1);

  auto slow = open("select * from gen(100000) slow");
  grid.setDataSet(slow.get());
  // A fresh spy counts only the finish of this second run.
  QSignalSpy done2(&grid, &ResultGrid::fetchAllFinished);
  QVERIFY(grid.startFetchAll());
  QVERIFY(grid.isFetchingAll());
  QTest::qWait(30);   // the interface keeps responding meanwhile
  grid.cancelFetchAll();
  QVERIFY(done2.wait(5000));
  QVERIFY(slow->rowCount() < 100000);
  QCOMPARE(grid.gridModel()->rowCount(), slow->rowCount());
  QVERIFY(!grid.isFetchingAll());
}

// Rows 0 and 9 hold IDs 1 and 10. ID 1 has SAL 0 and ID 10 a NULL SAL, which copies as nothing.
// Commands are looked up by their names as written.
void TestResultGrid::copyWithAndWithoutHeader() {
  auto q = open("select * from gen(20)");
  ResultGrid grid;
  grid.setDataSet(q.get());
  grid.selectionModel()->select(grid.gridModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid.selectionModel()->select(grid.gridModel()->index(9, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid.runGridCommand("SecectRecCopyHead");
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("ID\tNAME\tSAL\t\r\n1\tN1\t0\t\r\n10\tN10\t\t"));
  grid.runGridCommand("SecectRecCopy");
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\tN1\t0\t\r\n10\tN10\t\t"));
  // The column commands use the current cell, row 1 of NAME, giving N2 and the title NAME.
  grid.setCurrentIndex(grid.gridModel()->index(1, 1));
  grid.runGridCommand("ColumnDataCopy");
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("N2"));
  grid.runGridCommand("ColumnTitleCopy");
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("NAME"));
}

// All 20 rows fit in the first block, so the sum and count are worked out locally and no statement
// reaches the driver.
void TestResultGrid::sumLocalWhenComplete() {
  auto q = open("select * from gen(20)");
  ResultGrid grid;
  QStringList messages;
  grid.setMessageSink([&](const QString &, const QString &t, bool) { messages << t; });
  grid.setDataSet(q.get());
  // Drains the driver's log, so the check below sees only what ColumnSum sends.
  fake::takeLog();
  grid.setCurrentIndex(grid.gridModel()->index(0, 2));
  grid.runGridCommand("ColumnSum");
  // 0..18 step 10.5 without 9 and 19: (sum 0..19 - 9 - 19) * 10.5
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("1701"));
  // The clipboard gets the plain sum and the message shows it grouped: 190 - 9 - 19 = 162, and 162
  // times 10.5 gives 1701.
  QCOMPARE(messages.value(0), QString("  SAL 의 합계 = 1,701  \r\r (Copyed Clipboard...)"));
  QVERIFY(fake::takeLog().isEmpty());
  grid.runGridCommand("ColumnRecordCount");
  // 18 is 20 rows minus the two NULL SALs.
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("18"));
  // A text column has no sum.
  grid.setCurrentIndex(grid.gridModel()->index(0, 1));
  messages.clear();
  grid.runGridCommand("ColumnSum");
  // A text column produces no message at all.
  QVERIFY(messages.isEmpty());
}

// Only 100 of 5000 rows are fetched, so ColumnSum sends one SUM statement built around the query
// text and copies the driver's answer.
void TestResultGrid::sumThroughDatabaseWhenPartial() {
  auto q = open("select * from gen(5000)", 100);
  ResultGrid grid;
  QStringList messages;
  grid.setMessageSink([&](const QString &, const QString &t, bool) { messages << t; });
  grid.setDataSet(q.get());
  fake::takeLog();
  grid.setCurrentIndex(grid.gridModel()->index(0, 2));
  grid.runGridCommand("ColumnSum");
  const QStringList log = fake::takeLog();
  QCOMPARE(log.size(), 1);
  QCOMPARE(log[0], QString("SELECT SUM(A.\"SAL\") SS FROM\r (select * from gen(5000)) A\r GROUP BY 1"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("12345.5"));
  QCOMPARE(q->rowCount(), 100); // nothing more was fetched for the sum
}

// Edits go to the model's overlay, and the fetched rows stay unchanged. The model starts
// read-only. Once editable, each accepted edit emits pendingChangesChanged, and a value the column
// type rejects is refused and reported as an error through the message sink.
void TestResultGrid::editsStayInOverlay() {
  auto q = open("select * from gen(5)");
  ResultGrid grid;
  QStringList errors;
  grid.setMessageSink([&](const QString &, const QString &t, bool error) { if (error) errors << t; });
  grid.setDataSet(q.get());
  ResultGridModel *m = grid.gridModel();
  QVERIFY(!m->setData(m->index(0, 2), "99")); // read-only until made editable
  m->setEditable(true);
  QSignalSpy pending(m, &ResultGridModel::pendingChangesChanged);
  QVERIFY(m->setData(m->index(0, 2), "1234.5"));
  QCOMPARE(pending.count(), 1);
  QCOMPARE(m->data(m->index(0, 2)).toString(), QString("1,234.5"));
  QCOMPARE(q->textAt(0, 2), QString("0"));          // fetched row untouched
  QVERIFY(!m->setData(m->index(1, 2), "abc"));      // not a number
  QCOMPARE(errors.size(), 1);
  // The inserted row appears at model row 0, which pushes each fetched row one lower. So model row
  // 3 is fetched row 2 (ID 3), and setData on row 0 fills the new row's ID.
  grid.insertRow();
  QCOMPARE(m->rowCount(), 6);
  QVERIFY(m->setData(m->index(0, 0), "77"));
  grid.setCurrentIndex(m->index(3, 0));             // fetched row 2
  grid.deleteSelectedRows();
  const QList<RowChange> ch = m->pendingChanges();
  // Listed as the update of ID 1, the delete of ID 3 and the insert, each with its original and
  // current values.
  QCOMPARE(ch.size(), 3);
  QCOMPARE(int(ch[0].kind), int(RowChange::Kind::Update));
  QCOMPARE(ch[0].original[2].toString(), QString("0"));
  QCOMPARE(ch[0].current[2].toString(), QString("1234.5"));
  QCOMPARE(int(ch[1].kind), int(RowChange::Kind::Delete));
  QCOMPARE(ch[1].original[0].toInt(), qint64(3));
  QCOMPARE(int(ch[2].kind), int(RowChange::Kind::Insert));
  QCOMPARE(ch[2].current[0].toString(), QString("77"));
  // The sum sees what the user sees.
  grid.setCurrentIndex(m->index(1, 2));
  grid.runGridCommand("ColumnSum");
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("1318.5")); // 1234.5 + 10.5 + 31.5 + 42, the deleted row left out
  // discardChanges drops the inserted row along with the pending edits.
  m->discardChanges();
  QCOMPARE(m->rowCount(), 5);
  QVERIFY(!m->hasPendingChanges());
}

// All 2000 rows are fetched, so row 1233 (ID 1234) exists. Turning commas off changes only the
// text, and numbers stay right-aligned.
void TestResultGrid::numberCommas() {
  auto q = open("select * from gen(2000)", 2000);
  ResultGrid grid;
  grid.setDataSet(q.get());
  ResultGridModel *m = grid.gridModel();
  QCOMPARE(m->data(m->index(1233, 0)).toString(), QString("1,234"));
  m->setNumberCommas(false);
  QCOMPARE(m->data(m->index(1233, 0)).toString(), QString("1234"));
  QCOMPARE(m->data(m->index(1233, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

void TestResultGrid::frozenColumnsAndSizing() {
  auto q = open("select * from gen(50)");
  ResultGrid grid;
  grid.resize(400, 300);
  grid.setDataSet(q.get());
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  // With a maximum length of 3, Normal sizing keeps each column within limitWidth plus the margins
  // added in the check.
  grid.setColumnMaxLength(3);
  grid.sizeColumns(ResultGrid::SizeMode::Normal);
  for (int c = 0; c < 3; ++c)
    QVERIFY(grid.columnWidth(c) <= grid.limitWidth() + 7 + 12); // + the style's cell margins
  // Two frozen columns are shown by a child QTableView that keeps columns 0 and 1 and hides the
  // rest. Setting 0 turns freezing off.
  grid.setFrozenColumns(2);
  QCOMPARE(grid.frozenColumns(), 2);
  auto *frozen = grid.findChild<QTableView *>();
  QVERIFY(frozen && frozen->isVisible());
  QVERIFY(!frozen->isColumnHidden(1));
  QVERIFY(frozen->isColumnHidden(2));
  grid.setFrozenColumns(0);
  QCOMPARE(grid.frozenColumns(), 0);
}

// Each size is tried with the grid shown either before sizeColumns or only after it. An invalid
// size skips resize, and a height of 48 leaves room for one row in view.
void TestResultGrid::columnsFitTitleAndValues_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("shownFirst");
  QTest::newRow("roomy grid") << QSize(800, 500) << true;
  QTest::newRow("sized before it is shown") << QSize(800, 500) << false;
  QTest::newRow("sized before it is laid out") << QSize() << false;
  QTest::newRow("low grid, one row in view") << QSize(800, 48) << true;
}

// Every column is as wide as its title and the values of the first rows
// (dates, the longer texts below the first row), so none is cut off.
void TestResultGrid::columnsFitTitleAndValues() {
  QFETCH(QSize, size);
  QFETCH(bool, shownFirst);
  auto q = open("select * from hires(14)");
  ResultGrid grid;
  if (size.isValid())
    grid.resize(size);
  grid.setDataSet(q.get());
  if (shownFirst) {
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
  }
  // sizeColumns runs before the final show in every row. The checks below expect it to measure
  // values of rows not yet in view and before layout.
  grid.sizeColumns(ResultGrid::SizeMode::Normal);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  ResultGridModel *m = grid.gridModel();
  QCOMPARE(m->column(2).name, QString("HIREDATE"));
  QCOMPARE(m->displayText(0, 2), QString("1980-12-17 00:00:00"));
  // Cell margins: the style's focus frame margin plus one pixel, on each side.
  const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString title = m->headerData(c, Qt::Horizontal).toString();
    // Each width must cover the header's own size hint for the title; the title names the column
    // if the check fails.
    QVERIFY2(grid.columnWidth(c) >= grid.horizontalHeader()->sectionSizeHint(c), qPrintable(title));
    for (int r = 0; r < m->rowCount(); ++r) {
      // Every fetched row's displayed text plus margins must fit, dates such as 1980-12-17
      // 00:00:00 included.
      const int text = grid.fontMetrics().horizontalAdvance(m->displayText(r, c));
      QVERIFY2(grid.columnWidth(c) >= text + margins,
               qPrintable(QStringLiteral("%1 row %2: %3 < %4").arg(title).arg(r).arg(grid.columnWidth(c)).arg(text + margins)));
    }
  }
}

// The dialog shows one line edit per column for the grid's current row. showRow moves to another
// row and moves the grid's current index with it.
void TestResultGrid::recordView() {
  auto q = open("select * from gen(3)");
  ResultGrid grid;
  grid.setDataSet(q.get());
  grid.gridModel()->setEditable(true);
  grid.setCurrentIndex(grid.gridModel()->index(1, 0));
  RecordViewDialog dlg(&grid);
  const auto edits = dlg.findChildren<QLineEdit *>();
  QCOMPARE(edits.size(), 3);
  QCOMPARE(edits[1]->text(), QString("N2"));
  dlg.showRow(2);
  QCOMPARE(edits[1]->text(), QString("N3"));
  QCOMPARE(grid.currentIndex().row(), 2);
}

// A click 5 px into the SAL header rewrites the query, replacing its order by 1 with SAL ascending
// NULLS LAST. A second click on the same column flips to descending, and the header's sort mark
// follows.
void TestResultGrid::titleClickSorts() {
  auto q = open("select * from gen(10) order by 1");
  ResultGrid grid;
  grid.setDataSet(q.get());
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  QCOMPARE(q->sql(), QString("select * from gen(10)\nORDER BY \"SAL\" ASC NULLS LAST"));
  QCOMPARE(grid.gridModel()->sortMark(2), ResultGridModel::SortMark::Ascending);
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(grid.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  QCOMPARE(q->sql(), QString("select * from gen(10)\nORDER BY \"SAL\" DESC NULLS LAST"));
  QCOMPARE(grid.gridModel()->sortMark(2), ResultGridModel::SortMark::Descending);
}

// Context menu actions are enabled by the grid's state: adding records needs an editable model,
// and copying or cutting needs a selection.
void TestResultGrid::popupMenuFollowsState() {
  auto q = open("select * from gen(5)");
  ResultGrid grid;
  grid.setRecordCommands(true);
  grid.setDataSet(q.get());
  // Builds a new menu on every call and looks an action up by its text; a missing action counts as
  // disabled.
  auto enabled = [&](const QString &text) {
    // The caller owns the created menu, so unique_ptr deletes it after the lookup.
    std::unique_ptr<QMenu> m(grid.createContextMenu(&grid));
    for (QAction *a : m->actions())
      if (a->text() == text)
        return a->isEnabled();
    return false;
  };
  QVERIFY(!enabled(" 데이터 레코드 추가"));          // read-only result
  QVERIFY(!enabled(" 선택레코드 복사"));             // nothing selected
  grid.gridModel()->setEditable(true);
  QVERIFY(enabled(" 데이터 레코드 추가"));
  grid.selectRow(1);
  QVERIFY(enabled(" 선택레코드 복사"));
  QVERIFY(enabled(" 선택레코드 잘라내기"));
  grid.deleteSelectedRows();
  // Deleted rows stay visible until setShowDeletedRows(false) hides them.
  QVERIFY(!grid.isRowHidden(1));                     // deleted rows are shown by default
  grid.setShowDeletedRows(false);
  QVERIFY(grid.isRowHidden(1));
  // A second grid on the same model sees the same edits ("새창").
  ResultGrid other;
  other.shareModel(&grid);
  QVERIFY(other.gridModel()->setData(other.gridModel()->index(0, 1), "X"));
  QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 1)).toString(), QString("X"));
}


// The rows held, sorted without the database: ID, NAME, SAL (NULL every 10th row).
void TestResultGrid::localSort_data() {
  // Names sort as text, so N10 and N11 come before N2. SAL's NULLs (IDs 10 and 20) go last when
  // ascending and first when descending, unless nulls says otherwise. The two NULL rows keep their
  // order, 10 then 20.
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("descending");
  QTest::addColumn<int>("nulls");   // SortKey::Nulls
  QTest::addColumn<QString>("firstIds");
  QTest::newRow("id descending") << 0 << true << int(SortKey::Nulls::Default) << "20,19,18";
  QTest::newRow("name ascending is text order") << 1 << false << int(SortKey::Nulls::Default) << "1,10,11";
  QTest::newRow("sal ascending, nulls last by default") << 2 << false << int(SortKey::Nulls::Default) << "1,2,3";
  QTest::newRow("sal descending, nulls first by default") << 2 << true << int(SortKey::Nulls::Default) << "10,20,19";
  QTest::newRow("sal ascending nulls first") << 2 << false << int(SortKey::Nulls::First) << "10,20,1";
  QTest::newRow("sal descending nulls last") << 2 << true << int(SortKey::Nulls::Last) << "19,18,17";
}

// The model is used without a grid. sortFetchedRows reorders only the rows already held, by the
// given keys.
void TestResultGrid::localSort() {
  QFETCH(int, column);
  QFETCH(bool, descending);
  QFETCH(int, nulls);
  QFETCH(QString, firstIds);
  auto q = open("select * from gen(20)");
  ResultGridModel m;
  m.setDataSet(q.get());
  m.sortFetchedRows({LocalSort::Key{column, descending, SortKey::Nulls(nulls)}});
  QVERIFY(m.isLocallySorted());
  QStringList ids;
  for (int r = 0; r < 3; ++r)
    ids << m.value(r, 0).toString();
  QCOMPARE(ids.join(','), firstIds);
  // The grid's copy follows the order shown.
  QVERIFY(GridCommands::copyRows(m.table(), {0}, false).startsWith(firstIds.section(',', 0, 0) + "\t"));
}

// Sorting by ID descending moves ID 2 to model row 3, and its edit moves with it. Pending changes
// list ID 2 before ID 5, and each change's row is a source row that modelRowOfSource maps back to
// the sorted position. A refresh drops the local order.
void TestResultGrid::localSortKeepsEdits() {
  auto q = open("select * from gen(5)");
  ResultGrid grid;
  grid.setDataSet(q.get());
  ResultGridModel *m = grid.gridModel();
  m->setEditable(true);
  QVERIFY(m->setData(m->index(1, 1), "EDITED"));     // ID 2
  m->sortFetchedRows({LocalSort::Key{0, true, SortKey::Nulls::Default}});
  QCOMPARE(m->value(0, 0).toInt(), qint64(5));
  QCOMPARE(m->value(3, 1).toString(), QString("EDITED"));   // ID 2 is fourth now
  QVERIFY(m->isRowEdited(3));
  grid.setCurrentIndex(m->index(0, 0));
  grid.deleteSelectedRows();                                  // ID 5
  const QList<RowChange> ch = m->pendingChanges();
  QCOMPARE(ch.size(), 2);
  QCOMPARE(ch[0].original[0].toInt(), qint64(2));
  QCOMPARE(ch[1].original[0].toInt(), qint64(5));
  QCOMPARE(m->modelRowOfSource(ch[1].row), 0);
  q->refresh();                                               // a new result comes in its own order
  QVERIFY(!m->isLocallySorted());
  QCOMPARE(m->value(0, 0).toInt(), qint64(1));
}

void TestResultGrid::sortMarksAndCommentTitles() {
  auto q = open("select * from gen(3)");
  ResultGridModel m;
  m.setDataSet(q.get());
  m.setSortMark(2, ResultGridModel::SortMark::Descending);
  QCOMPARE(m.sortCaption(2), QString("\u25BC"));      // one column: no number
  m.setSortMarks({{2, ResultGridModel::SortMark::Ascending}, {0, ResultGridModel::SortMark::Descending}});
  // With several marks, each caption adds the column's 1-based place in the list given to
  // setSortMarks, so SAL gets 1 and ID gets 2. The mark is a decoration beside the title, which
  // keeps its own text.
  QCOMPARE(m.sortCaption(2), QString("\u25B21"));
  QCOMPARE(m.sortCaption(0), QString("\u25BC2"));
  QCOMPARE(m.sortCaption(1), QString());
  QCOMPARE(m.sortPosition(0), 2);
  QVERIFY(!m.headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
  QVERIFY(m.headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
  QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("ID"));   // the marker is beside the title

  // A key field gets (PK) after its name. With comment titles on, a comment goes on a second line,
  // but NAME's blank comment adds nothing. Turning them off restores the plain title.
  m.setKeyFields({"ID"});
  m.setColumnComments({"번호", " ", "급여"});
  QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("ID(PK)"));
  m.setCommentTitles(true);
  QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("ID(PK)\n번호"));
  QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QString("NAME"));
  QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("SAL\n급여"));
  m.setCommentTitles(false);
  QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("ID(PK)"));
}

// Full application main: the widgets and the clipboard need a QApplication.
QTEST_MAIN(TestResultGrid)
#include "test_result_grid.moc"
