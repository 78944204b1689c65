// The table data grid over EMP of the embedded sample database, used as a
// new user would: edit two salaries and a name with an apostrophe, add a
// row, delete one, save; sort by two columns; filter on the apostrophe;
// keep every edit when a row was deleted behind the grid's back; show a PNG
// stored in a BLOB. With QUARN_SCREENSHOT_DIR set it also saves pictures of
// the steps for the documentation.
#include "../db/embedded/embedded_fixture.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ColumnFindDialog.h"
#include "grid/DataSortDialog.h"
#include "grid/LobViewerDialog.h"
#include "grid/TableDataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

using namespace quarn;
using namespace quarn::test;

// Each test slot runs against its own fixture, session and grid, which init builds before it and
// cleanup tears down after it, so one test's edits never reach the next.
class TestTableDataGrid : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanup();
  void editAndSave();
  void sortAndFilter();
  void failedSaveKeepsEdits();
  void pictureInBlob();
  void sortDialogEntries();
  void findWrapsAround();
  void typedStatementSortedAndFilteredWrapped();
  void toolBarSwitches();
  void withoutCachedUpdates_data();
  void withoutCachedUpdates();

private:
  int col(const char *name) const;
  int rowOf(int empno) const;
  void shot(QWidget *w, const char *name);
  // The three members depend on each other downward: the grid keeps a raw pointer to the session,
  // and the session is opened on the fixture's server.
  std::unique_ptr<EmbeddedFixture> f_;
  std::unique_ptr<Session> s_;
  std::unique_ptr<TableDataGrid> g_;
};

// Qt Test calls this before every test slot. A failing QVERIFY here fails that slot before its
// body runs.
void TestTableDataGrid::init() {
  f_ = std::make_unique<EmbeddedFixture>();
  ensureDrivers();
  s_ = std::make_unique<Session>();
  s_->setUserName("SCOTT");
  s_->setPassword("tiger");
  s_->setServer(f_->server());
  s_->open();
  g_ = std::make_unique<TableDataGrid>();
  // Every confirmation question is answered yes, so deletes and saves go ahead without a dialog
  // unless a test installs its own handler.
  g_->setConfirmHandler([](const QString &) { return true; });
  g_->resize(1100, 520);
  // EMPNO is given as the key column of EMP.
  g_->setTable(s_.get(), "SCOTT", "EMP", {"EMPNO"});
  QVERIFY(g_->reload());
  QVERIFY(g_->isEditable());
}

void TestTableDataGrid::cleanup() {
  // The grid is reset first and the fixture last, the reverse of how they were built, so the grid
  // never outlives the session whose pointer it holds.
  g_.reset();
  s_.reset();
  f_.reset();
}

// Looks a column up by name with a linear scan and returns -1 when there is none. Callers pass
// that -1 straight on.
int TestTableDataGrid::col(const char *name) const {
  ResultGridModel *m = g_->grid()->gridModel();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->column(c).name == QLatin1String(name))
      return c;
  return -1;
}

// Scans the rows currently in the model. Tests call it again after every sort, insert or reload
// because row positions change. For example, after the DEPTNO/SAL sort KING moves to row 0.
int TestTableDataGrid::rowOf(int empno) const {
  ResultGridModel *m = g_->grid()->gridModel();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->value(r, col("EMPNO")).toInt() == empno)
      return r;
  return -1;
}

// Does nothing unless the environment variable is set. The widget is shown and pending events are
// processed so that grab() captures a painted window. A failed save only returns from this helper;
// the test carries on.
void TestTableDataGrid::shot(QWidget *w, const char *name) {
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (dir.isEmpty())
    return;
  w->show();
  QApplication::processEvents();
  QVERIFY(w->grab().save(dir + "/" + name));
}

void TestTableDataGrid::editAndSave() {
  ResultGridModel *m = g_->grid()->gridModel();
  QVERIFY(m->setCellText(rowOf(7369), col("SAL"), "900"));
  QVERIFY(m->setCellText(rowOf(7499), col("SAL"), "1700"));
  QVERIFY(m->setCellText(rowOf(7521), col("ENAME"), "O'BRIEN"));
  QString err;
  // A text that is not a number is refused with an error message, and the cell keeps its old
  // value.
  QVERIFY(!m->setCellText(rowOf(7566), col("SAL"), "lots", &err));   // checked before it is taken
  // The new row's index is kept because rowOf cannot find it until EMPNO is set.
  const int added = m->insertNewRow();
  QVERIFY(m->setCellText(added, col("EMPNO"), "9001"));
  QVERIFY(m->setCellText(added, col("ENAME"), "NEWBIE"));
  g_->grid()->setCurrentIndex(m->index(rowOf(7934), col("ENAME")));
  g_->grid()->selectRow(rowOf(7934));
  // This returns true only because the handler from init always answers yes.
  QVERIFY(g_->grid()->confirmRemoval(false));
  g_->grid()->deleteSelectedRows();
  // The deleted row stays in the model with a deleted mark until save, so rowOf still finds 7934.
  QVERIFY(m->isRowDeleted(rowOf(7934)));
  g_->grid()->setCurrentIndex(m->index(rowOf(7521), col("ENAME")));
  shot(g_.get(), "data-1-edit.png");
  QVERIFY(g_->save(false));
  QVERIFY(!g_->hasPendingChanges());
  // Without auto-commit the save joins the session's transaction for the user to commit.
  QVERIFY(s_->inTransaction());
  s_->commit();

  auto other = f_->connect();
  // A second connection sees only committed data, so these checks prove the commit, not just the
  // session's own view.
  QCOMPARE(scalar(*other, "SELECT SAL FROM EMP WHERE EMPNO = 7369"), QString("900"));
  QCOMPARE(scalar(*other, "SELECT SAL FROM EMP WHERE EMPNO = 7499"), QString("1700"));
  QCOMPARE(scalar(*other, "SELECT ENAME FROM EMP WHERE EMPNO = 7521"), QString("O'BRIEN"));
  QCOMPARE(scalar(*other, "SELECT ENAME FROM EMP WHERE EMPNO = 9001"), QString("NEWBIE"));
  QCOMPARE(scalar(*other, "SELECT COUNT(*) FROM EMP WHERE EMPNO = 7934"), QString("0"));
}

void TestTableDataGrid::sortAndFilter() {
  ResultGridModel *m = g_->grid()->gridModel();
  // The second field chooses descending, as the generated statement shows: false gives ASC for
  // DEPTNO and true gives DESC for SAL.
  SortKey dept{"DEPTNO", false, true, SortKey::Nulls::Last};
  SortKey sal{"SAL", true, true, SortKey::Nulls::First};
  g_->setOrder({dept, sal});
  QVERIFY(g_->reload());
  QCOMPARE(g_->statement(), QString("SELECT A.ROWID, A.* FROM \"SCOTT\".\"EMP\" A ORDER BY \"DEPTNO\" ASC NULLS LAST, \"SAL\" DESC NULLS FIRST"));
  // Department 10 sorted by salary descending is KING 5000, CLARK 2450, MILLER 1300, so KING is
  // row 0 and MILLER row 2.
  QCOMPARE(m->value(0, col("ENAME")).toString(), QString("KING"));
  QCOMPARE(m->value(2, col("ENAME")).toString(), QString("MILLER"));
  QCOMPARE(m->sortMark(col("SAL")), ResultGridModel::SortMark::Descending);
  shot(g_.get(), "data-2-sort.png");

  // A name with an apostrophe is a value like any other.
  QVERIFY(m->setCellText(rowOf(7521), col("ENAME"), "O'BRIEN"));
  QVERIFY(g_->save(false));
  // The filter value contains a quote. It must still match exactly one row.
  g_->setColumnFilter(col("ENAME"), "O'BRIEN");
  QVERIFY(g_->reload());
  QCOMPARE(m->rowCount(), 1);
  QCOMPARE(m->value(0, col("EMPNO")).toInt(), qint64(7521));
  // Salaries whose text starts with 1 are 1600, 1250, 1250, 1500, 1100 and 1300, which gives 6
  // rows. Setting this filter replaces the ENAME one, as the plain ENAME title below shows.
  g_->setColumnFilter(col("SAL"), "1%");   // numbers match through their text
  QVERIFY(g_->reload());
  QCOMPARE(m->rowCount(), 6);
  QCOMPARE(m->headerData(col("SAL"), Qt::Horizontal).toString(), QString("SAL(1%)"));
  QCOMPARE(m->headerData(col("ENAME"), Qt::Horizontal).toString(), QString("ENAME"));
  shot(g_.get(), "data-3-filter.png");
  // The where editor runs the user's own statement as typed.
  QVERIFY(g_->setCustomStatement("SELECT A.ROWID, A.* FROM EMP A WHERE JOB = 'CLERK' OR COMM > 1000"));
  QCOMPARE(m->rowCount(), 5);
  QVERIFY(g_->isEditable());
}

void TestTableDataGrid::failedSaveKeepsEdits() {
  ResultGridModel *m = g_->grid()->gridModel();
  // The spy counts errorShown emissions so the test can check that exactly one error is reported.
  QSignalSpy errors(g_.get(), &TableDataGrid::errorShown);
  QVERIFY(m->setCellText(rowOf(7369), col("SAL"), "901"));
  QVERIFY(m->setCellText(rowOf(7499), col("SAL"), "1701"));
  QVERIFY(m->setCellText(rowOf(7521), col("SAL"), "1251"));
  auto other = f_->connect();
  // The row is deleted and committed on another connection, so the grid's update of 7499 finds
  // nothing.
  exec(*other, "DELETE FROM EMP WHERE EMPNO = 7499");
  other->commit();
  // The error is expected to name row 2, the one-based position of 7499 in the grid.
  QVERIFY(!g_->save(false));
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0][0].toString().contains("2"), qPrintable(errors[0][0].toString()));
  // Nothing written, every edit still in the grid, the failed row current.
  QVERIFY(g_->hasPendingChanges());
  QCOMPARE(m->value(rowOf(7369), col("SAL")).toString(), QString("901"));
  QCOMPARE(m->value(rowOf(7521), col("SAL")).toString(), QString("1251"));
  // After the failure the grid makes the failing row current, so the user lands on it.
  QCOMPARE(g_->grid()->currentIndex().row(), rowOf(7499));
  // 800 is 7369's salary before the edit, so the other edits were not written either.
  QCOMPARE(scalar(*other, "SELECT SAL FROM EMP WHERE EMPNO = 7369"), QString("800"));
}

void TestTableDataGrid::pictureInBlob() {
  // A small picture is drawn and encoded as PNG in memory. These bytes are what the BLOB must
  // return unchanged.
  QImage img(120, 80, QImage::Format_RGB32);
  img.fill(QColor(40, 110, 200));
  {
    QPainter p(&img);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(20, 10, 80, 60);
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  auto c = f_->connect();
  exec(*c, "CREATE TABLE PICS (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30), PIC BLOB)");
  QList<Param> ps;
  Param p;
  p.name = "PIC";
  p.type = DataType::Blob;
  // The PNG goes in as a bound BLOB parameter rather than as literal text in the SQL.
  p.value = Value::bytes(png);
  ps << p;
  exec(*c, "INSERT INTO PICS VALUES (1, 'circle', :PIC)", ps);
  c->commit();
  // The same grid is pointed at the new table, keyed on ID.
  g_->setTable(s_.get(), "SCOTT", "PICS", {"ID"});
  QVERIFY(g_->reload());
  ResultGridModel *m = g_->grid()->gridModel();
  const QByteArray stored = m->value(0, col("PIC")).toBytes();
  QCOMPARE(stored, png);
  LobViewerDialog viewer(LobViewerDialog::Mode::Picture, "PICS", "PIC");
  viewer.setBytes(stored);
  QCOMPARE(viewer.pictureKind(), PictureKind::Png);
  viewer.zoomBy(1);
  // One zoom step up raises the zoom to 110.
  QCOMPARE(viewer.zoom(), 110);
  viewer.resetZoom();
  QCOMPARE(viewer.bytes(), png);   // kept byte for byte
  shot(&viewer, "data-4-blob-picture.png");
  // Deleting only marks the picture as deleted in the dialog; the test then checks that mark.
  viewer.deletePicture();
  QVERIFY(viewer.pictureDeleted());
}

void TestTableDataGrid::sortDialogEntries() {
  DataSortDialog dlg({"EMPNO", "ENAME", "SAL"});
  QList<SortKey> applied;
  dlg.setApplyHandler([&](const QList<SortKey> &k) { applied = k; });
  dlg.selectField("ENAME");
  dlg.setNullsFirst(true);
  // With setNullsFirst(true) before it, this produces ENAME DESC NULLS FIRST. In this test the
  // second argument picks the direction: true gives DESC, false gives ASC.
  dlg.addSelected(true, true);
  dlg.selectField("SAL");
  dlg.setNullsFirst(false);
  dlg.addSelected(true, false);
  // ASC is followed by two spaces, so every entry puts NULLS at the same position as after DESC
  // plus one space.
  QCOMPARE(dlg.entries(), QStringList({"ENAME DESC NULLS FIRST", "SAL ASC  NULLS LAST"}));
  QVERIFY(dlg.applySort());
  // The generated SQL quotes each name and uses single spaces, unlike the padded list entries.
  QCOMPARE(DataStatement::orderTerms(applied), QString("\"ENAME\" DESC NULLS FIRST, \"SAL\" ASC NULLS LAST"));
  dlg.selectEntry(1);
  // Moving by -1 shifts the selected entry up one place, so SAL comes ahead of ENAME.
  dlg.moveSelected(-1);
  QCOMPARE(dlg.entries(), QStringList({"SAL ASC  NULLS LAST", "ENAME DESC NULLS FIRST"}));
  dlg.removeSelected();   // SAL goes back to the fields
  QCOMPARE(dlg.entries(), QStringList({"ENAME DESC NULLS FIRST"}));
}

void TestTableDataGrid::findWrapsAround() {
  ColumnFindDialog dlg(g_->grid(), col("ENAME"));
  dlg.setText("AR");
  // Three names contain AR, and the finds step through them in row order: WARD, MARTIN, CLARK.
  QCOMPARE(dlg.find(), ColumnSearch::Outcome::Found);
  QCOMPARE(g_->grid()->currentIndex().row(), rowOf(7521));   // WARD
  QCOMPARE(dlg.find(), ColumnSearch::Outcome::Found);
  QCOMPARE(g_->grid()->currentIndex().row(), rowOf(7654));   // MARTIN
  QCOMPARE(dlg.find(), ColumnSearch::Outcome::Found);
  QCOMPARE(g_->grid()->currentIndex().row(), rowOf(7782));   // CLARK
  // After the last match, one call reports NotFound and sets the status text. The following call
  // starts again from the top.
  QCOMPARE(dlg.find(), ColumnSearch::Outcome::NotFound);
  QCOMPARE(dlg.status(), QString("찾는 문자가 없습니다."));
  QCOMPARE(dlg.find(), ColumnSearch::Outcome::Found);        // from the first row again
  QCOMPARE(g_->grid()->currentIndex().row(), rowOf(7521));
}

// A statement typed in the where editor is never edited: a title click and a
// filter wrap it, so its trailing comment, its OR and its expression column stay as typed.
void TestTableDataGrid::typedStatementSortedAndFilteredWrapped() {
  const QString typed = "SELECT EMPNO, ENAME, SAL * 2 FROM EMP WHERE DEPTNO = 10 OR DEPTNO = 20 -- two departments";
  QVERIFY(g_->setCustomStatement(typed));
  ResultGridModel *m = g_->grid()->gridModel();
  QCOMPARE(m->rowCount(), 8);
  g_->show();
  QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
  QHeaderView *h = g_->grid()->horizontalHeader();
  // The click lands 5 pixels inside section 2, the SAL * 2 column. The header uses zero-based
  // sections.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
  // Section 2 becomes ORDER BY 3 because positions are one-based and an expression column has no
  // plain name. The typed text sits on its own lines, so its trailing -- comment ends before ")
  // QRUN".
  QCOMPARE(g_->statement(), "SELECT * FROM (\n" + typed + "\n) QRUN ORDER BY 3 ASC NULLS LAST");
  QCOMPARE(m->rowCount(), 8);
  QCOMPARE(m->value(0, 1).toString(), QString("SMITH"));
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
  QCOMPARE(m->value(0, 1).toString(), QString("KING"));
  QCOMPARE(m->sortMark(2), ResultGridModel::SortMark::Descending);
  g_->setColumnFilter(1, "%A%");
  QVERIFY(g_->reload());
  QCOMPARE(g_->statement(), "SELECT * FROM (\n" + typed + "\n) QRUN WHERE \"ENAME\" LIKE :QFILTER ORDER BY 3 DESC NULLS LAST");
  // Among the 8 rows only CLARK and ADAMS contain A. CLARK (2450) sorts before ADAMS (1100) in
  // descending order.
  QCOMPARE(m->rowCount(), 2);   // CLARK and ADAMS, the better paid first
  QCOMPARE(m->value(0, 1).toString(), QString("CLARK"));
  QCOMPARE(m->filterMarkColumn(), 1);
  // Another typed statement starts unsorted and unfiltered.
  QVERIFY(g_->setCustomStatement("SELECT ENAME FROM EMP WHERE DEPTNO = 30"));
  QCOMPARE(g_->statement(), QString("SELECT ENAME FROM EMP WHERE DEPTNO = 30"));
  QCOMPARE(m->rowCount(), 6);
}

// "설명" shows column comments as second title lines, the count box counts the
// statement as it stands (its binds included), the Enter buttons show the
// direction, and a multi-column sort numbers its titles.
void TestTableDataGrid::toolBarSwitches() {
  // The comments are written through the session's own connection.
  s_->run([](DriverConnection &c) {
    exec(c, "COMMENT ON COLUMN EMP.SAL IS '급여'");
    exec(c, "COMMENT ON COLUMN EMP.ENAME IS '사원명'");
  });
  ResultGridModel *m = g_->grid()->gridModel();
  g_->commentBox()->setChecked(true);
  QCOMPARE(m->headerData(col("SAL"), Qt::Horizontal).toString(), QString("SAL\n급여"));
  // The key column gets a (PK) mark and has no comment line.
  QCOMPARE(m->headerData(col("EMPNO"), Qt::Horizontal).toString(), QString("EMPNO(PK)"));
  QCOMPARE(m->columnComments().value(col("ENAME")), QString("사원명"));
  // A column without a comment has a single space as its comment.
  QCOMPARE(m->columnComments().value(col("JOB")), QString(" "));

  g_->countBox()->setChecked(true);
  // EMP has 14 rows, and only 4 of them have JOB CLERK.
  QCOMPARE(g_->countLabel()->text(), QString("14 건"));
  g_->setColumnFilter(col("JOB"), "CLERK");
  QVERIFY(g_->reload());
  QCOMPARE(g_->totalCount(), qint64(4));
  QCOMPARE(g_->countLabel()->text(), QString("4 건"));
  g_->countBox()->setChecked(false);
  QCOMPARE(g_->countLabel()->text(), QString("건수"));
  // Column -1 clears the filter before the next steps.
  g_->setColumnFilter(-1, QString());

  QAction *right = nullptr, *down = nullptr;
  for (QAction *a : g_->switchBar()->actions()) {
    if (a->text() == "Enter Key 우로이동") right = a;
    if (a->text() == "Enter Key 아래로이동") down = a;
  }
  QVERIFY(right && down);
  // Only one of the two buttons is visible at a time; it shows the direction that Enter currently
  // moves.
  QVERIFY(down->isVisible() && !right->isVisible());
  down->trigger();
  QVERIFY(g_->grid()->enterMovesRight());
  QVERIFY(right->isVisible() && !down->isVisible());
  g_->grid()->setCurrentIndex(m->index(0, m->columnCount() - 1));
  QTest::keyClick(g_->grid(), Qt::Key_Return);
  // Return on the last column wraps to column 0 of the next row.
  QCOMPARE(g_->grid()->currentIndex().column(), 0);   // wraps to the first column
  right->trigger();
  QVERIFY(!g_->grid()->enterMovesRight());

  SortKey dept{"DEPTNO", false, true, SortKey::Nulls::Last};
  SortKey sal{"SAL", true, true, SortKey::Nulls::First};
  g_->setOrder({dept, sal});
  QVERIFY(g_->reload());
  // Each caption is a triangle for the direction followed by the key's position in the sort:
  // DEPTNO is ascending and first, SAL descending and second.
  QCOMPARE(m->sortCaption(col("DEPTNO")), QString("\u25B21"));
  QCOMPARE(m->sortCaption(col("SAL")), QString("\u25BC2"));
  QCOMPARE(m->sortCaption(col("ENAME")), QString());
  QCOMPARE(m->headerData(col("SAL"), Qt::Horizontal).toString(), QString("SAL\n급여"));   // still with its comment
  shot(g_.get(), "data-5-comment-titles-sort-numbers.png");
}

// Without cached updates nothing is written unasked: leaving an edited row
// asks whether to save it (no keeps the edit for "저장"), and a delete is
// written right after its question, which says so and how many rows go.
void TestTableDataGrid::withoutCachedUpdates_data() {
  // The test runs once with each answer.
  QTest::addColumn<bool>("answer");
  QTest::newRow("saved when the user says yes") << true;
  QTest::newRow("kept in the grid when the user says no") << false;
}

void TestTableDataGrid::withoutCachedUpdates() {
  QFETCH(bool, answer);
  QStringList asked;
  // The handler records each question and gives the row's answer, so the test can check both the
  // wording and its effect.
  g_->setConfirmHandler([&](const QString &text) {
    asked << text;
    return answer;
  });
  // From here on, edits are no longer collected until an explicit save.
  g_->setCachedUpdates(false);
  ResultGridModel *m = g_->grid()->gridModel();
  auto other = f_->connect();
  g_->grid()->setCurrentIndex(m->index(rowOf(7369), col("SAL")));
  QVERIFY(m->setCellText(rowOf(7369), col("SAL"), "810"));
  QVERIFY(m->setCellText(rowOf(7369), col("COMM"), "5"));
  // Nothing is written while 7369 is still the current row.
  QCOMPARE(scalar(*other, "SELECT SAL FROM EMP WHERE EMPNO = 7369"), QString("800"));   // not while in the row
  QVERIFY(asked.isEmpty());
  g_->grid()->setCurrentIndex(m->index(rowOf(7499), col("SAL")));
  // The question comes after event processing, so this waits for it rather than checking at once.
  QTRY_COMPARE(asked.size(), 1);
  QCOMPARE(asked[0], QString("수정한 1개의 레코드를 데이터베이스로 저장하겠습니까 ?"));
  if (answer) {
    // The save joins the session's transaction, so it must be committed before the other
    // connection can see it.
    s_->commit();
    QCOMPARE(scalar(*other, "SELECT SAL || '/' || COMM FROM EMP WHERE EMPNO = 7369"), QString("810/5"));
    QVERIFY(!g_->hasPendingChanges());
  } else {
    QCOMPARE(scalar(*other, "SELECT SAL FROM EMP WHERE EMPNO = 7369"), QString("800"));
    QVERIFY(g_->hasPendingChanges());
    // The rejected edit is discarded so it cannot affect the delete step that follows.
    m->discardChanges();
  }
  g_->grid()->clearSelection();
  g_->grid()->selectRow(rowOf(7900));
  // The selection is extended by one row so that two rows, 7900 and 7902, are selected.
  g_->grid()->selectionModel()->select(m->index(rowOf(7902), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // With answer false this returns false and nothing is deleted.
  const bool go = g_->grid()->confirmRemoval(false);
  QCOMPARE(go, answer);
  QVERIFY(asked.last().contains("2개의 레코드"));
  QVERIFY(asked.last().contains("데이터베이스에서 바로 삭제됩니다."));
  if (go)
    g_->grid()->deleteSelectedRows();
  if (answer) {
    s_->commit();
    QCOMPARE(scalar(*other, "SELECT COUNT(*) FROM EMP WHERE EMPNO IN (7900, 7902)"), QString("0"));
  } else {
    QCOMPARE(scalar(*other, "SELECT COUNT(*) FROM EMP WHERE EMPNO IN (7900, 7902)"), QString("2"));
    // A refused delete leaves nothing pending, because deletes are never held back in this mode.
    QVERIFY(!g_->hasPendingChanges());
  }
}

// QTEST_MAIN creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestTableDataGrid)
#include "test_table_data_grid.moc"
