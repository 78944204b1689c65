// The auditor window on the embedded sample database: choosing checks, the
// user box (typed names read once typing pauses), comment edits shown before
// they run, and no edits while a database link is chosen.
#include "db/Driver.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "grid/ResultGrid.h"
#include "monitor/AuditorTool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quarn;

// Drives one AuditorTool per slot against a SCOTT session on an embedded database file kept in the
// temporary directory.
class TestAuditorTool : public QObject {
  Q_OBJECT
  QTemporaryDir tmp_;
  // Declared after tmp_, so the session is destroyed before the directory holding its database
  // file.
  std::unique_ptr<Session> session_;
  // asked_ records every statement passed to the confirm handler, and answer_ is what the handler
  // returns.
  QStringList asked_;
  bool answer_ = true;

  // Runs sql on the session and fetches 10 rows at a time until fetch returns false. It returns
  // the first cell, or an empty string when there is no row or that cell is null.
  QString scalar(const QString &sql) {
    return session_->run([&](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(sql, none);
      std::vector<Row> rows;
      if (r.cursor)
        while (r.cursor->fetch(10, rows)) {}
      return rows.empty() || rows[0][0].isNull() ? QString() : rows[0][0].toString();
    });
  }
  // Every window records confirmations into asked_ and answers with answer_. It is shown so its
  // widgets act as when visible.
  std::unique_ptr<AuditorTool> window() {
    auto w = std::make_unique<AuditorTool>(QStringLiteral("S101"), session_.get(), QStringLiteral("SCOTT@embedded ▼"));
    w->setConfirmHandler([this](const QString &sql) {
      asked_ << sql;
      return answer_;
    });
    w->show();
    return w;
  }
  static bool waitRead(AuditorTool &w) {
    QSignalSpy spy(&w, &AuditorTool::readFinished);
    // Waits up to 20 s. The result is true only if readFinished was emitted and its first argument
    // was true.
    return spy.wait(20000) && spy.first().first().toBool();
  }

private Q_SLOTS:
  // Every slot is skipped when the embedded driver is absent. AUD_A.DEPTNO gets a comment that
  // differs from DEPT.DEPTNO's, so the column-ID check lists DEPTNO with AUD_A among its rows.
  void initTestCase() {
    registerBuiltinDrivers();
    if (!DriverRegistry::has("embedded")) QSKIP("embedded database not built");
    session_ = std::make_unique<Session>();
    session_->setUserName(QStringLiteral("SCOTT"));
    session_->setPassword(QStringLiteral("tiger"));
    session_->setServer(QStringLiteral("embedded:") + tmp_.filePath(QStringLiteral("sample.db")));
    session_->open();
    for (const char *sql : {"CREATE TABLE AUD_A (DEPTNO NUMBER(2), NOTE VARCHAR2(10))", "COMMENT ON COLUMN AUD_A.DEPTNO IS '부서'",
                            "COMMENT ON COLUMN DEPT.DEPTNO IS '부서번호'"})
      session_->run([&](DriverConnection &c) {
        QList<Param> none;
        c.execute(QString::fromUtf8(sql), none);
      });
  }

  // A new window starts on the root item with no check chosen, and its user box holds the session
  // user among other names.
  void opensOnRootWithSessionUser() {
    auto w = window();
    QVERIFY(!w->hasCurrentCheck());
    QCOMPARE(w->userBox()->currentText(), QStringLiteral("SCOTT"));
    QVERIFY(w->userBox()->count() > 1);
    QCOMPARE(w->tree()->currentItem(), w->tree()->topLevelItem(0));
    w->refresh();   // no check chosen: nothing runs
    QVERIFY(!w->isReading());
  }

  void checkListsConflicts() {
    auto w = window();
    w->chooseCheck(AuditorCheck::ColumnId);
    QVERIFY(waitRead(*w));
    DataSet *ds = w->grid(AuditorCheck::ColumnId)->dataSet();
    QVERIFY(ds->rowCount() >= 2);
    QCOMPARE(ds->textAt(0, ds->fieldIndex(QStringLiteral("COLUMN_NAME"))), QStringLiteral("DEPTNO"));
    // Returning to the root keeps the chosen check and its grid.
    w->chooseRoot();   // the root leaves the page and the check as they were
    QVERIFY(w->hasCurrentCheck());
    QCOMPARE(w->currentCheck(), AuditorCheck::ColumnId);
  }

  void typedUserReadsOnceTypingPauses() {
    auto w = window();
    w->chooseCheck(AuditorCheck::ColumnId);
    QVERIFY(waitRead(*w));
    QSignalSpy spy(w.get(), &AuditorTool::readFinished);
    // Two edit texts in a row, as when typing. No read starts right away; exactly one read
    // finishes after the pause.
    for (const QString &t : {QStringLiteral("H"), QStringLiteral("HR")}) w->userBox()->setEditText(t);
    QVERIFY(!w->isReading());   // nothing sent while typing
    QVERIFY(spy.wait(20000));
    // The extra wait makes sure no second read, for the earlier text, follows the first.
    QTest::qWait(600);
    QCOMPARE(spy.count(), 1);
  }

  // statement holds the one statement the confirm handler must see. When it is empty, the old text
  // is passed back and nothing may be asked.
  void commentEdits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("statement");   // empty: nothing asked
    QTest::newRow("column comment") << QStringLiteral("COLUMN_COMMENTS") << QStringLiteral("부서 'no'") << true
                                    << QStringLiteral("COMMENT ON COLUMN \"SCOTT\".\"AUD_A\".\"DEPTNO\" IS '부서 ''no'''");
    QTest::newRow("table comment") << QStringLiteral("TABLE_COMMENTS") << QStringLiteral("\"감사\" 표") << true
                                   << QStringLiteral("COMMENT ON TABLE \"SCOTT\".\"AUD_A\" IS '\"감사\" 표'");
    QTest::newRow("declined") << QStringLiteral("COLUMN_COMMENTS") << QStringLiteral("안 바뀜") << false
                              << QStringLiteral("COMMENT ON COLUMN \"SCOTT\".\"AUD_A\".\"DEPTNO\" IS '안 바뀜'");
    QTest::newRow("unchanged") << QStringLiteral("COLUMN_COMMENTS") << QString() << true << QString();
  }

  // Edits AUD_A's row in the column-ID grid, then checks the dictionary and the grid together. The
  // store changes only when a statement was asked and confirmed, and the cell shows the stored
  // value afterwards, so a declined edit reverts the cell. The table rows run in order on the same
  // AUD_A, so each row's old text is whatever the previous row left.
  void commentEdits() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QFETCH(QString, statement);
    auto w = window();
    w->chooseCheck(AuditorCheck::ColumnId);
    QVERIFY(waitRead(*w));
    DataSet *ds = w->grid(AuditorCheck::ColumnId)->dataSet();
    int row = -1;
    for (int r = 0; r < ds->rowCount(); ++r)
      if (ds->textAt(r, ds->fieldIndex(QStringLiteral("TABLE_NAME"))) == QLatin1String("AUD_A")) row = r;
    QVERIFY(row >= 0);
    const QString old = ds->textAt(row, ds->fieldIndex(field));
    asked_.clear();
    answer_ = answer;
    // editCell returns true even for a declined edit; the decline shows only in the stored
    // comment.
    QVERIFY(w->editCell(AuditorCheck::ColumnId, row, field, statement.isEmpty() ? old : text));
    QCOMPARE(asked_, statement.isEmpty() ? QStringList() : QStringList{statement});
    const QString stored = field == QLatin1String("TABLE_COMMENTS")
                               ? scalar(QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'AUD_A'"))
                               : scalar(QStringLiteral("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'AUD_A' AND COLUMN_NAME = 'DEPTNO'"));
    QCOMPARE(stored, answer && !statement.isEmpty() ? text : old);
    QCOMPARE(ds->textAt(row, ds->fieldIndex(field)), stored);
  }

  // Pictures for the documentation, when asked for (QUARN_SCREENSHOT_DIR).
  void screenshots_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("file");
    QTest::newRow("SCOTT keys") << QStringLiteral("SCOTT") << int(AuditorCheck::FkIndex) << QStringLiteral("auditor-1-scott-fk-index.png");
    QTest::newRow("HR column ids") << QStringLiteral("HR") << int(AuditorCheck::ColumnId) << QStringLiteral("auditor-2-hr-column-id.png");
  }
  // Runs only when QUARN_SCREENSHOT_DIR is set, and saves a grab of the window after the chosen
  // user's check has been read.
  void screenshots() {
    const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("no QUARN_SCREENSHOT_DIR");
    QFETCH(QString, user);
    QFETCH(int, check);
    QFETCH(QString, file);
    auto w = window();
    w->resize(1280, 640);
    w->userBox()->setCurrentText(user);
    w->chooseCheck(AuditorCheck(check));
    QVERIFY(waitRead(*w));
    QTest::qWait(100);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + file));
  }

  // Once a database link is chosen, editCell refuses and the confirm handler is never called.
  void readOnlyThroughLink() {
    auto w = window();
    w->chooseCheck(AuditorCheck::ColumnId);
    QVERIFY(waitRead(*w));
    w->setDbLink(QStringLiteral("@REMOTE"));
    asked_.clear();
    QVERIFY(!w->editCell(AuditorCheck::ColumnId, 0, QStringLiteral("COLUMN_COMMENTS"), QStringLiteral("x")));
    QVERIFY(asked_.isEmpty());
  }
};

// Needs a full widget application, unlike the GUI-less dictionary tests.
QTEST_MAIN(TestAuditorTool)
#include "test_auditor_tool.moc"
