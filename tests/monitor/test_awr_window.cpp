// The workload window on the embedded database, driven as a user would:
// take two snapshots, read the AWR and ADDM reports between them (the ADDM
// task is dropped again), compare, read the ASH report, and drop a range
// only after saying yes.
#include "db/Driver.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "grid/ResultGrid.h"
#include "monitor/AwrAddmWindow.h"
#include "monitor/AwrReportView.h"
#include "monitor/ChartWindow.h"
#include "monitor/MetricChart.h"
#include "monitor/core/AwrCharts.h"

#include <QFile>
#include <QTabWidget>
#include <QSignalSpy>
#include <cmath>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

using namespace quarn;

// Qt Test runs these private slots in declaration order, and the later slots depend on that:
// dropAsksFirst and chartsBetweenTwoSnapshots read MAX(SNAP_ID) and expect the snapshots that
// earlier slots created. The window, the session and the recorded prompts are shared by every
// slot.
class TestAwrWindow : public QObject {
  Q_OBJECT
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<AwrAddmWindow> w_;
  // asked_ collects the text of each confirmation the window requests, and told_ collects each
  // informational message. answer_ is what the ask callback returns, so a test sets it before
  // triggering an action that asks.
  QStringList asked_, told_;
  bool answer_ = false;

  // Runs sql on the session's connection and drains the cursor in batches of 10. It returns the
  // first column of the first row as text, or a null QString when there is no row or that value is
  // NULL, so a COUNT(*) reads back as a string such as "0".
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
  // The spy is created only after the call that starts the work, so this relies on finished
  // arriving later through the event loop. One finished may come while the window is still busy
  // with queued work, so it keeps waiting until isBusy() is false. It returns the bool of the last
  // finished, or false if any 30-second wait times out.
  bool done() {
    QSignalSpy spy(w_.get(), &AwrAddmWindow::finished);
    if (!spy.wait(30000)) return false;
    while (w_->isBusy())
      if (!spy.wait(30000)) return false;
    return spy.last().first().toBool();
  }

private Q_SLOTS:
  void initTestCase() {
    registerBuiltinDrivers();
    // Without the embedded driver the whole test case is skipped; every later slot needs the
    // session.
    if (!DriverRegistry::has("embedded")) QSKIP("embedded database not built");
    session_ = std::make_unique<Session>();
    session_->setUserName(QStringLiteral("SYSTEM"));
    session_->setPassword(QStringLiteral("manager"));
    // The database file lives in a fresh temporary directory, so each run starts with no
    // snapshots; twoSnapshotsAndTheirReports relies on that.
    session_->setServer(QStringLiteral("embedded:") + tmp_.filePath(QStringLiteral("sample.db")));
    session_->open();
    w_ = std::make_unique<AwrAddmWindow>(QStringLiteral("S101"), session_.get(), QStringLiteral("SYSTEM@embedded ▼"));
    // The ask callback records the question text and returns answer_ instead of showing a dialog.
    // The inform callback records its message the same way.
    w_->setAsk([this](const QString &, const QString &text) {
      asked_ << text;
      return answer_;
    });
    w_->setInform([this](const QString &, const QString &text) { told_ << text; });
    w_->resize(1200, 800);
    w_->show();
    // The window's first load must finish before any slot drives it. The check below shows that
    // load fills databaseId() from V$DATABASE.
    QVERIFY(done());
    QCOMPARE(QString::number(w_->databaseId()), scalar(QStringLiteral("SELECT DBID FROM V$DATABASE")));
  }

  void twoSnapshotsAndTheirReports() {
    w_->createSnapshot();
    QVERIFY(done());
    w_->createSnapshot();
    QVERIFY(done());
    // One message per snapshot, so the initial load informed nothing.
    QCOMPARE(told_.size(), 2);
    QVERIFY(told_.last().contains(QStringLiteral("스냅샷이 생성되었습니다")));
    const qint64 last = scalar(QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong();
    // Only two rows, because the database started empty; begin and end are then set to the last
    // two SNAP_IDs.
    QCOMPARE(w_->snapshotGrid()->dataSet()->rowCount(), 2);
    w_->beginBox()->setValue(int(last - 1));
    w_->endBox()->setValue(int(last));
    w_->runAwrReport();
    QVERIFY(done());
    QVERIFY(w_->awrView()->text().contains(QStringLiteral("embedded database")));
    QVERIFY(w_->awrView()->text().contains(QStringLiteral("logons current")));
    QFile html(w_->awrView()->htmlFile());
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray bytes = html.readAll();
    QVERIFY(bytes.contains("charset=utf-8"));
    QVERIFY(bytes.contains("embedded database"));

    // Screenshots are taken only when QUARN_SCREENSHOT_DIR is set. Page 1 shows the report text
    // and page 0 the snapshot list, and each switch gets 100 ms to repaint before the grab.
    if (const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR"); !dir.isEmpty()) {
      w_->pages()->setCurrentIndex(1);
      QTest::qWait(100);
      QVERIFY(w_->grab().save(dir + QStringLiteral("/awr-2-report-text.png")));
      w_->pages()->setCurrentIndex(0);
      QTest::qWait(100);
      QVERIFY(w_->grab().save(dir + QStringLiteral("/awr-1-snapshots.png")));
    }
    w_->runAddmReport();
    QVERIFY(done());
    QVERIFY(w_->addmView()->text().contains(QStringLiteral("ADDM")));
    // Running the ADDM report leaves no ADDM task behind.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM DBA_ADVISOR_TASKS WHERE ADVISOR_NAME = 'ADDM'")), QStringLiteral("0"));

    // The diff compares the same pair of snapshots with itself, which is enough to produce a
    // report.
    w_->setDiffRange(last - 1, last, last - 1, last);
    w_->runDiffReport();
    QVERIFY(done());
    QVERIFY(w_->diffView()->text().contains(QStringLiteral("COMPARE PERIOD")));

    // The ASH range runs from an hour ago to a minute ahead, so it covers every sample taken
    // during this run.
    w_->setAshRange(QDateTime::currentDateTime().addSecs(-3600), QDateTime::currentDateTime().addSecs(60));
    w_->runAshReport();
    QVERIFY(done());
    QVERIFY(w_->ashView()->text().contains(QStringLiteral("Samples: ")));
  }

  // Rows run in order: "no" keeps the last snapshot, then "yes" drops it. Each row uses
  // MAX(SNAP_ID) afresh.
  void dropAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("no keeps them") << false;
    QTest::newRow("yes drops them") << true;
  }
  void dropAsksFirst() {
    QFETCH(bool, answer);
    const QString before = scalar(QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SNAPSHOT"));
    const qint64 last = scalar(QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong();
    w_->beginBox()->setValue(int(last));
    w_->endBox()->setValue(int(last));
    asked_.clear();
    answer_ = answer;
    w_->dropSnapshots();
    QCOMPARE(asked_.size(), 1);
    // Only a yes starts work; after a no nothing emits finished, so waiting would time out.
    if (answer) QVERIFY(done());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM DBA_HIST_SNAPSHOT")), answer ? QString::number(before.toInt() - 1) : before);
  }

  // The charts page draws the minute the sampler closed between two
  // snapshots (its clock moved by hand), from one read; a chart opens full
  // size with the same points.
  void chartsBetweenTwoSnapshots() {
    // Opens the same database file directly to reach its metrics sampler and replace the sampler's
    // clock with the shared counter in ms. The first snapshot is at start + 1 s, four queries
    // follow, and the second snapshot is at start + 61 s, so the sampler closes the minute ending
    // at start + 60000.
    auto db = embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(session_->server()));
    QVERIFY(db);
    auto ms = std::make_shared<std::atomic<qint64>>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toMSecsSinceEpoch());
    const qint64 start = ms->load();
    db->metrics().setClock([ms] { return ms->load(); });
    ms->store(start + 1000);
    w_->createSnapshot();
    QVERIFY(done());
    for (int i = 0; i < 4; ++i) scalar(QStringLiteral("SELECT 1 FROM DUAL"));
    ms->store(start + 61000);
    w_->createSnapshot();
    QVERIFY(done());
    const qint64 last = scalar(QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT")).toLongLong();
    w_->pages()->setCurrentIndex(5);
    w_->setChartRange(last - 1, last);
    w_->refreshPage();
    QVERIFY(done());
    const auto &defs = monitor::AwrCharts::charts();
    QCOMPARE(int(w_->charts().size()), int(defs.size()));
    int executions = -1;
    // The end time comes back with whole seconds only, so the checks below allow up to 1000 ms of
    // difference from osEnd.
    const qint64 osEnd = QDateTime::fromString(scalar(QStringLiteral("SELECT TO_CHAR(END_INTERVAL_TIME, 'YYYY-MM-DD HH24:MI:SS') "
                                                                     "FROM DBA_HIST_SNAPSHOT WHERE SNAP_ID = %1").arg(last)),
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             .toMSecsSinceEpoch();
    for (int i = 0; i < int(defs.size()); ++i) {
      monitor::MetricChart *c = w_->charts()[i];
      QCOMPARE(c->titleText(), defs[size_t(i)].title);
      QCOMPARE(c->seriesCount(), int(defs[size_t(i)].series.size()));
      if (defs[size_t(i)].title.startsWith(QLatin1String("4. SGA"))) {
        // memory as it stood at each of the two snapshots
        QCOMPARE(int(c->points()[1].size()), 2);
        QVERIFY2(qAbs(c->points()[1][1].t - osEnd) < 1000, qPrintable(QString::number(c->points()[1][1].t - osEnd)));
        QVERIFY(c->points()[1][1].v > 0);
        continue;
      }
      QCOMPARE(int(c->points()[0].size()), 1);
      // The chart's number is the text before the first dot of its title; "11. Session Executions"
      // gives 11.
      const int number = defs[size_t(i)].title.section(QLatin1Char('.'), 0, 0).toInt();
      if (QList<int>{1, 2, 6, 7, 13, 17, 18}.contains(number)) {
        // the machine's and the engine's figures change from one snapshot to
        // the next: one point, at the later one (no sort ran: a gap)
        QVERIFY2(qAbs(c->points()[0][0].t - osEnd) < 1000, qPrintable(QString::number(c->points()[0][0].t - osEnd)));
        // Chart 17 may hold a gap (NaN); the others must be real and non-negative.
        QVERIFY(number == 17 || (!std::isnan(c->points()[0][0].v) && c->points()[0][0].v >= 0));
        if (number == 13) QCOMPARE(c->points()[0][0].v, 100.0); // nothing was reloaded
        continue;
      }
      // Every other chart has its one point at the minute the sampler closed, start + 60000.
      QCOMPARE(c->points()[0][0].t, start + 60000);
      if (defs[size_t(i)].title == QLatin1String("11. Session Executions")) executions = i;
    }
    QVERIFY(executions >= 0);
    // Reads the stored value of metric 2121 in group 2 for the last snapshot, scaled by INTSIZE /
    // 100 and rounded. The four SELECTs above must have raised it to at least 4.
    const QString kept = scalar(QStringLiteral("SELECT ROUND(VALUE * INTSIZE / 100) FROM DBA_HIST_SYSMETRIC_HISTORY "
                                               "WHERE SNAP_ID = %1 AND GROUP_ID = 2 AND METRIC_ID = 2121").arg(last));
    QVERIFY(kept.toInt() >= 4);
    if (const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR"); !dir.isEmpty()) {
      QTest::qWait(100);
      QVERIFY(w_->grab().save(dir + QStringLiteral("/awr-3-charts.png")));
    }
    // Compared as printed strings, so the chart must hold the same rounded figure the query
    // returns.
    QCOMPARE(QString::number(w_->charts()[executions]->points()[0][0].v), kept);

    monitor::ChartWindow *full = w_->openChart(executions);
    QVERIFY(full);
    // The spy is attached before refresh() so the refreshed signal cannot be missed.
    QSignalSpy refreshed(full, &monitor::ChartWindow::refreshed);
    full->refresh();
    QVERIFY(refreshed.wait(30000));
    QCOMPARE(full->chart()->titleText(), defs[size_t(executions)].title);
    QCOMPARE(QString::number(full->chart()->points()[0][0].v), kept);
    full->close();
    // An empty function restores the sampler's own clock for anything that runs afterwards.
    db->metrics().setClock({});
  }

  // Destroys the window before the session it was given as a raw pointer.
  void cleanupTestCase() { w_.reset(); }
};

QTEST_MAIN(TestAwrWindow)
#include "test_awr_window.moc"
