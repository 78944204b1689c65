// The monitoring windows tried as a new user would, on the embedded sample
// database under a clock the test moves: a workload script runs minute by
// minute, the live charts follow it, two snapshots frame a burst of it, the
// AWR report between them shows the burst's statement with its exact
// executions, and one chart opens full size. With QUARN_SCREENSHOT_DIR set
// the test saves a picture of every step (monitor-*.png).
#include "db/Driver.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "monitor/AwrAddmWindow.h"
#include "monitor/AwrReportView.h"
#include "monitor/ChartWindow.h"
#include "monitor/DatabaseMonitor.h"
#include "monitor/MetricChart.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>

using namespace quarn;
using namespace quarn::monitor;

namespace {

QString testRoot() {
  const QString root = qEnvironmentVariable("QUARN_TEST_TMP");
  if (root.isEmpty()) return QDir::tempPath();
  QDir().mkpath(root);
  return root;
}

// The workload: per round a report query for each department, a raise
// undone again, and a commit.
const char *const kScript[] = {
    "SELECT e.ename, e.sal, d.dname FROM emp e JOIN dept d ON d.deptno = e.deptno WHERE e.deptno = :D ORDER BY e.sal DESC",
    "UPDATE emp SET sal = sal * 1.1 WHERE deptno = :D",
    "UPDATE emp SET sal = sal / 1.1 WHERE deptno = :D",
    "COMMIT",
};

int roundsInMinute(int minute) { return 2 + int(std::lround(3 + 3 * std::sin(minute / 3.0))); }

} // namespace

class TestMonitorWalkthrough : public QObject {
  Q_OBJECT
  QTemporaryDir dir_{testRoot() + QStringLiteral("/walk-XXXXXX")};
  Session dba_, user_;
  std::shared_ptr<embedded::EmbeddedDatabase> db_;
  std::shared_ptr<std::atomic<qint64>> now_;
  qint64 start_ = 0;
  qint64 queries_ = 0; // executions of the report query so far

  void save(QWidget *w, const QString &name) {
    const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(150);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name));
  }

  // The script's rounds of minute m, run on the user's session at its start.
  void workMinute(int m) {
    now_->store(start_ + qint64(m) * 60000 + 5000);
    const int rounds = roundsInMinute(m);
    user_.run([rounds](DriverConnection &c) {
      for (int r = 0; r < rounds; ++r)
        for (int d : {10, 20, 30})
          for (const char *sql : kScript) {
            QList<Param> p;
            if (QByteArray(sql).contains(":D")) {
              Param b;
              b.name = QStringLiteral("D");
              b.value = Value::integer(d);
              p << b;
            }
            ExecResult x = c.execute(QString::fromLatin1(sql), p);
            std::vector<Row> rows;
            if (x.cursor) {
              while (x.cursor->fetch(50, rows)) {}
              x.cursor->close();
            }
          }
    });
    queries_ += rounds * 3;
  }

  static int groupIndex(const MonitorPage &p, int groupId) {
    for (int i = 0; i < int(p.groups().size()); ++i)
      if (p.groups()[size_t(i)].group.groupId == groupId) return i;
    return -1;
  }
  static int slotOf(const MonitorPage &p, int metricId) {
    const auto &g = p.groups()[size_t(p.currentGroup())];
    for (int i = 0; i < int(g.metrics.size()); ++i)
      if (g.metrics[size_t(i)].metricId == metricId) return i;
    return -1;
  }

private Q_SLOTS:
  void initTestCase() {
    registerBuiltinDrivers();
    if (!DriverRegistry::has("embedded")) QSKIP("embedded database not built");
    const QString server = QStringLiteral("embedded:") + dir_.filePath(QStringLiteral("sample.db"));
    dba_.setServer(server);
    dba_.setUserName(QStringLiteral("SYSTEM"));
    dba_.setPassword(QStringLiteral("manager"));
    dba_.open();
    user_.setServer(server);
    user_.setUserName(QStringLiteral("SCOTT"));
    user_.setPassword(QStringLiteral("tiger"));
    user_.open();
    db_ = embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(server));
    QVERIFY(db_);
    // the last half hour, to the minute
    const QDateTime t = QDateTime::currentDateTime().addSecs(-30 * 60);
    start_ = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute())).toMSecsSinceEpoch();
    now_ = std::make_shared<std::atomic<qint64>>(start_);
    auto p = now_;
    db_->metrics().setClock([p] { return p->load(); });
  }

  void walkThrough() {
    for (int m = 0; m < 20; ++m) workMinute(m);
    now_->store(start_ + 20 * 60000 + 1000);

    // the live tab: executions and the other per-second figures of each minute
    DatabaseMonitor monitor(&dba_, QStringLiteral("SYSTEM@embedded ▼"));
    MonitorPage *live = monitor.page(MonitorTab::Live);
    QSignalSpy charted(live, &MonitorPage::groupCharted);
    monitor.resize(1280, 820);
    monitor.show();
    QVERIFY(charted.wait(10000));
    charted.clear();
    live->chooseGroup(groupIndex(*live, 20));
    QVERIFY(charted.wait(10000));
    const int execSlot = slotOf(*live, 2121);
    QVERIFY(execSlot >= 0);
    MetricChart *exec = live->chartAt(execSlot);
    QCOMPARE(int(exec->points()[0].size()), 20);
    // each minute's rate is its rounds' statements: 3 departments x 4 statements a round
    QVERIFY2(exec->points()[0][4].v >= roundsInMinute(4) * 12 / 60.0 - 0.001, qPrintable(QString::number(exec->points()[0][4].v)));
    live->selectSlot(execSlot, true);
    save(&monitor, QStringLiteral("monitor-1-live.png"));

    // five more minutes: a refresh appends them
    for (int m = 20; m < 25; ++m) workMinute(m);
    now_->store(start_ + 25 * 60000 + 1000);
    QSignalSpy ticked(live, &MonitorPage::ticked);
    live->tick();
    QVERIFY(ticked.wait(10000));
    QCOMPARE(int(exec->points()[0].size()), 25);
    save(&monitor, QStringLiteral("monitor-2-live-moved.png"));

    // two snapshots around a burst of the script, and the AWR report between them
    AwrAddmWindow awr(QStringLiteral("S101"), &dba_, QStringLiteral("SYSTEM@embedded ▼"));
    awr.setAsk([](const QString &, const QString &) { return true; });
    awr.setInform([](const QString &, const QString &) {});
    awr.resize(1280, 820);
    auto done = [&awr] {
      QSignalSpy spy(&awr, &AwrAddmWindow::finished);
      if (!spy.wait(30000)) return false;
      while (awr.isBusy())
        if (!spy.wait(30000)) return false;
      return spy.last().first().toBool();
    };
    awr.show();
    QVERIFY(done());
    awr.createSnapshot();
    QVERIFY(done());
    const qint64 before = queries_;
    for (int m = 25; m < 28; ++m) workMinute(m);
    awr.createSnapshot();
    QVERIFY(done());
    const qint64 last = dba_.run([](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(QStringLiteral("SELECT MAX(SNAP_ID) FROM DBA_HIST_SNAPSHOT"), none);
      std::vector<Row> rows;
      while (r.cursor->fetch(10, rows)) {}
      return rows[0][0].toString().toLongLong();
    });
    awr.pages()->setCurrentIndex(0);
    save(&awr, QStringLiteral("monitor-3-snapshots.png"));
    awr.beginBox()->setValue(int(last - 1));
    awr.endBox()->setValue(int(last));
    awr.runAwrReport();
    QVERIFY(done());
    const QString text = awr.awrView()->text();
    // the report query ran 3 times a round in the burst's rounds
    const QRegularExpression line(QStringLiteral("\\n(\\w{13})\\s+%1\\s+[0-9.]+\\s+[0-9.]+\\s+\\d+\\s+\\d+\\s+SELECT e\\.ename, e\\.sal").arg(queries_ - before));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    awr.pages()->setCurrentIndex(1);
    if (auto *view = awr.awrView()->findChild<QPlainTextEdit *>()) {
      view->moveCursor(QTextCursor::End);
      view->find(QStringLiteral("SQL ordered by Elapsed Time"), QTextDocument::FindBackward);
      view->centerCursor();
    }
    save(&awr, QStringLiteral("monitor-4-awr-report.png"));

    // one chart full size, refreshed with the newer minutes
    ChartWindow *full = live->openFull(execSlot);
    QVERIFY(full);
    QCOMPARE(full->chart()->titleText(), exec->titleText());
    now_->store(start_ + 28 * 60000 + 1000);
    QSignalSpy refreshed(full, &ChartWindow::refreshed);
    full->refresh();
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(int(full->chart()->points()[0].size()), 28);
    save(full, QStringLiteral("monitor-5-chart-full.png"));
    full->close();
  }

  void cleanupTestCase() {
    if (db_) db_->metrics().setClock({});
  }
};

QTEST_MAIN(TestMonitorWalkthrough)
#include "test_monitor_walkthrough.moc"
