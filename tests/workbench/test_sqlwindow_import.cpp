// " 화일 읽기(xls,mdb)" of an SQL window result on the embedded database: a
// small workbook read into the table behind the result through the wizard,
// a duplicate key rejected with its reason, the rest committed and shown in
// the result afterwards; results whose rows cannot be written (a join, a
// view without a key, no key selected) refused with the reason up front.
#include "app/core/Settings.h"
#include "db/DbError.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "transfer/ImportWizard.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/SqlStores.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace quarn;
using namespace quarn::transfer;

class TestSqlWindowImport : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void fileIntoResultTable();
  void resultThatCannotTakeRows_data();
  void resultThatCannotTakeRows();

private:
  void exec(const QString &sql) {
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  }
  void run(const QString &statement) {
    w_->currentTab()->editor->setText(statement);
    w_->currentTab()->editor->setCaret(0, 0);
    w_->runCurrent();
  }
  QStringList gridColumn(int column) const {
    QStringList out;
    const QAbstractItemModel *m = w_->currentTab()->grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->index(r, column).data().toString();
    out.sort();
    return out;
  }

  QTemporaryDir tmp_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<SqlWindow> w_;
  QStringList messages_;
  QString book_;
};

void TestSqlWindowImport::initTestCase() {
  QVERIFY(tmp_.isValid());
  settings_ = std::make_unique<Settings>(tmp_.filePath("quarn.ini"), tmp_.filePath("lang.ini"));
  Settings::setInstance(settings_.get());
  SqlStores::setFolder(tmp_.filePath("data"));
  setSqlHistory(&SqlStores::history());
  registerBuiltinDrivers();
  if (!DriverRegistry::has("embedded"))
    QSKIP("embedded database not built");
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  try {
    session_->open();
    // ITEMS has CODE as its primary key, so the workbook's A001 row collides with the row init
    // inserts; ITEMS_V selects no key column, which is the view-without-a-key case below.
    exec("CREATE TABLE ITEMS (CODE VARCHAR2(10) PRIMARY KEY, ITEM VARCHAR2(40), AMOUNT NUMBER(10,2))");
    exec("CREATE VIEW ITEMS_V AS SELECT CODE, ITEM FROM ITEMS");
    session_->commit();
  } catch (const DbException &e) {
    QFAIL(qPrintable(e.message()));
  }
  // The workbook: a header row, then three new codes and one that is there already.
  book_ = tmp_.filePath("items.xlsx");
  // The book gets a header row, then four rows: codes B001, B002, A001 and B003, names "item 1" to
  // "item 4", and amounts (r+1)*1.5. Row r=2, for example, holds A001, "item 3" and 4.5.
  lxw_workbook *wb = workbook_new(book_.toUtf8().constData());
  lxw_worksheet *ws = workbook_add_worksheet(wb, "Items");
  const char *heads[] = {"CODE", "ITEM", "AMOUNT"};
  for (int c = 0; c < 3; ++c)
    worksheet_write_string(ws, 0, lxw_col_t(c), heads[c], nullptr);
  const char *codes[] = {"B001", "B002", "A001", "B003"};
  for (int r = 0; r < 4; ++r) {
    worksheet_write_string(ws, lxw_row_t(r + 1), 0, codes[r], nullptr);
    worksheet_write_string(ws, lxw_row_t(r + 1), 1, QStringLiteral("item %1").arg(r + 1).toUtf8().constData(), nullptr);
    worksheet_write_number(ws, lxw_row_t(r + 1), 2, (r + 1) * 1.5, nullptr);
  }
  // The file is written only on close, so this check makes sure the book exists before any test
  // loads it.
  QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));
}

void TestSqlWindowImport::cleanupTestCase() {
  // The window was given the raw session pointer, so it is destroyed before the session it points
  // at.
  w_.reset();
  session_.reset();
  Settings::setInstance(nullptr);
}

void TestSqlWindowImport::init() {
  // Each test starts from one committed row, A001. That keeps the counts in fileIntoResultTable (1
  // before Commit, 4 after) true whatever order the tests run in.
  exec("DELETE FROM ITEMS");
  exec("INSERT INTO ITEMS VALUES ('A001', 'there already', 1)");
  session_->commit();
  messages_.clear();
  w_ = std::make_unique<SqlWindow>("S101", session_.get());
  w_->setBackupDir(tmp_.filePath("SQLBACK"));
  w_->setUseExecutingWindow(false);
  w_->setMessageFn([this](const QString &c, const QString &t) { messages_ << c + "|" + t; });
  // Questions are always answered Yes and parameter prompts get an empty string, so nothing waits
  // for a user.
  w_->setQuestionFn([](const QString &, const QString &) { return SqlWindow::Answer::Yes; });
  w_->setParameterFn([](ParameterSet *) { return QString(); });
  w_->resize(1000, 760);
  w_->show();
}

void TestSqlWindowImport::cleanup() { w_.reset(); }

void TestSqlWindowImport::fileIntoResultTable() {
  // Before the import the result shows only A001.
  run("select code, item, amount from items");
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  QCOMPARE(w_->currentTab()->grid->model()->rowCount(), 1);
  QString step = "not opened";
  int shownAfterCommit = -1;
  // The dialog hook drives the wizard step by step. On any failure it returns early, and step
  // keeps the name of the stage it reached, so the QCOMPARE after importIntoResult shows where it
  // stopped.
  w_->setDialogFn([&](QDialog *d) {
    auto *wiz = qobject_cast<ImportWizard *>(d);
    if (!wiz || !wiz->gridMode())
      return 0;
    step = "file";
    wiz->show();
    // With good rows kept, one rejected row does not stop the other three from being written.
    wiz->setKeepGoodRows(true);
    if (!wiz->loadFile(book_) || !wiz->next())
      return 0;
    step = "target rows";
    // The TABLE page shows the result's rows under the target's label.
    const auto *rows = wiz->findChild<QTableWidget *>("targetRows");
    if (!rows || rows->rowCount() != 1 || rows->item(0, 0)->text() != "A001")
      return 0;
    step = "run";
    // Two more pages take the wizard from the table page through running the import.
    if (!wiz->next() || !wiz->next())
      return 0;
    step = "summary " + wiz->summary();
    // Four rows were read and one was rejected, the A001 that is already in the table.
    if (wiz->summary() != "4 건중 1건 Import Error" || wiz->rejectedRowCount() != 1)
      return 0;
    // The rows wait in the import's own transaction: the window's session
    // does not see them before Commit.
    const qint64 before = session_->run([](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute("SELECT COUNT(*) FROM ITEMS", none);
      std::vector<Row> got;
      r.cursor->fetch(1, got);
      return got.at(0).at(0).toString().toLongLong();
    });
    step = "isolation";
    if (before != 1)
      return 0;
    step = "done";
    wiz->commit();
    // After Commit the result has been run again.
    shownAfterCommit = w_->currentTab()->grid->model()->rowCount();
    wiz->close();
    return 0;
  });
  w_->importIntoResult();
  QCOMPARE(step, QString("done"));
  QCOMPARE(shownAfterCommit, 4);
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  // The sorted code column holds the three new codes next to the old A001, with no second A001.
  QCOMPARE(gridColumn(0), (QStringList{"A001", "B001", "B002", "B003"}));
  QVERIFY(gridColumn(1).contains("item 4"));
  // "item 3" belonged to the rejected A001 row, so the old name must remain.
  QVERIFY(gridColumn(1).contains("there already"));   // the duplicate did not overwrite
}

void TestSqlWindowImport::resultThatCannotTakeRows_data() {
  QTest::addColumn<QString>("statement");
  QTest::addColumn<QString>("reason");
  // Each row gives a statement whose rows cannot be written back and a piece of text that the
  // refusal message must contain.
  QTest::newRow("join") << "select * from items i, dept d" << "조인";
  QTest::newRow("view without a key") << "select * from items_v" << "ROWID";
  QTest::newRow("key not selected") << "select item, amount from items" << "ROWID";
}

void TestSqlWindowImport::resultThatCannotTakeRows() {
  QFETCH(QString, statement);
  QFETCH(QString, reason);
  w_->setEditMode(false);
  run(statement);
  QVERIFY(w_->currentTab()->query->isActive());
  messages_.clear();
  bool opened = false;
  // The hook only records whether any dialog opened. The refusal must come before the wizard is
  // shown.
  w_->setDialogFn([&](QDialog *) {
    opened = true;
    return 0;
  });
  w_->importIntoResult();
  QVERIFY(!opened);
  // Exactly one message is expected: the refusal, which carries its reason.
  QCOMPARE(messages_.size(), 1);
  QVERIFY2(messages_[0].startsWith("화일 읽기|이 조회 결과에는 화일의 데이터를 넣을 수 없습니다."), qPrintable(messages_[0]));
  QVERIFY2(messages_[0].contains(reason), qPrintable(messages_[0]));
}

QTEST_MAIN(TestSqlWindowImport)
#include "test_sqlwindow_import.moc"
