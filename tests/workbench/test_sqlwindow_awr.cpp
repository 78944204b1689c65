// The SQL window's AWR SQL report on the embedded sample database: the
// statement at the caret runs between two snapshots and its report, found
// by the SQL_ID the session reports, shows what it did; a statement other
// than a query runs only after the user agreed. With QUARN_SCREENSHOT_DIR
// set the report of the query is pictured (awr-4-sql-window-report.png).
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "monitor/AwrReportView.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"
#include "workbench/core/SqlStores.h"

#include <QAction>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

using namespace quarn;

class TestSqlWindowAwr : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() {
    QVERIFY(tmp_.isValid());
    SqlStores::setFolder(tmp_.filePath("data"));
    registerBuiltinDrivers();
    if (!DriverRegistry::has("embedded"))
      QSKIP("embedded database not built");
    session_ = std::make_unique<Session>();
    session_->setUserName("SCOTT");
    session_->setPassword("tiger");
    session_->setServer("embedded:" + tmp_.filePath("sample.db"));
    session_->open();
  }

  void reportOfTheStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("agree");         // the answer to "run it?"
    QTest::addColumn<QStringList>("asked");  // captions of the questions
    QTest::addColumn<QStringList>("expected"); // patterns in the report text (or in the messages)
    QTest::newRow("query") << "SELECT ename FROM emp WHERE deptno = 10;" << false << QStringList{}
                           << QStringList{"^SELECT ename FROM emp WHERE deptno = 10$", "^Executions\\s+1\\s", "^Rows\\s+3\\s"};
    QTest::newRow("update agreed") << "UPDATE emp SET sal = sal WHERE deptno = 20" << true << QStringList{"AWR SQL 리포트"}
                                   << QStringList{"^Executions\\s+1\\s", "^Rows\\s+5\\s"};
    QTest::newRow("update refused") << "UPDATE emp SET sal = sal WHERE deptno = 20" << false << QStringList{"AWR SQL 리포트"} << QStringList{};
    QTest::newRow("unknown table") << "select nothing from nowhere_at_all" << false << QStringList{}
                                   << QStringList{"^AWR SQL Report Error\\|ORA-00942", "GRANT SELECT_CATALOG_ROLE TO SCOTT;"};
  }

  void reportOfTheStatement() {
    QFETCH(QString, sql);
    QFETCH(bool, agree);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, expected);
    SqlWindow w("S101", session_.get());
    w.setBackupDir(tmp_.filePath("SQLBACK"));
    w.setUseExecutingWindow(false);
    QStringList messages, questions;
    w.setMessageFn([&](const QString &c, const QString &t) { messages << c + "|" + t; });
    w.setQuestionFn([&](const QString &c, const QString &) {
      questions << c;
      return agree ? SqlWindow::Answer::Yes : SqlWindow::Answer::No;
    });
    w.resize(1000, 760);
    w.show();
    SqlEditor *ed = w.currentTab()->editor;
    ed->setText(sql);
    ed->setCaret(0, 0);
    auto *action = w.findChild<QAction *>("AwrSqlReport");
    QVERIFY(action);
    action->trigger();
    QCOMPARE(questions, asked);
    if (expected.isEmpty()) {
      // refused: nothing ran, the window stays where it was
      QCOMPARE(w.currentResultPage(), QStringLiteral("실행 데이터 "));
      QVERIFY(w.awrReportView()->text().isEmpty());
      return;
    }
    QCOMPARE(w.currentResultPage(), QStringLiteral("AWR 리포트"));
    const bool error = expected.first().contains("\\|");
    const QString shown = error ? messages.join('\n') : w.awrReportView()->text();
    if (!error) {
      QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
      QVERIFY(w.awrReportView()->html().contains("<html", Qt::CaseInsensitive));
      // the HTML form shows the report line by line too
      const QString page = w.awrReportView()->findChild<QTextBrowser *>()->toPlainText();
      QVERIFY2(page.contains(QRegularExpression(expected.last(), QRegularExpression::MultilineOption)), qPrintable(page));
    } else {
      QVERIFY(w.awrReportView()->text().contains("ORA-00942"));
    }
    for (const QString &e : expected)
      QVERIFY2(shown.contains(QRegularExpression(e, QRegularExpression::MultilineOption)), qPrintable(e + " in:\n" + shown));
    const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
    if (!dir.isEmpty() && QString(QTest::currentDataTag()) == "query") {
      QTest::qWait(150);
      QVERIFY(w.grab().save(dir + "/awr-4-sql-window-report.png"));
    }
    session_->run([](DriverConnection &c) {
      QList<Param> none;
      c.execute("ROLLBACK", none);
    });
  }

private:
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
};

QTEST_MAIN(TestSqlWindowAwr)
#include "test_sqlwindow_awr.moc"
