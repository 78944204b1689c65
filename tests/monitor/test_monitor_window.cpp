// The database monitor on the embedded database under a clock the test
// moves: groups and charts from the measured series, incremental refresh,
// skipped overlapping ticks, the wall's layout and the full-size chart.
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "monitor/ChartWindow.h"
#include "monitor/DatabaseMonitor.h"
#include "monitor/MetricChart.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <atomic>
#include <map>

using namespace quarn;
using namespace quarn::monitor;

namespace {

QString testRoot() {
  const QString root = qEnvironmentVariable("QUARN_TEST_TMP");
  if (root.isEmpty()) return QDir::tempPath();
  QDir().mkpath(root);
  return root;
}

struct Fixture {
  QTemporaryDir dir{testRoot() + QStringLiteral("/monitor-XXXXXX")};
  Session session;
  std::shared_ptr<embedded::EmbeddedDatabase> db;
  std::shared_ptr<std::atomic<qint64>> now = std::make_shared<std::atomic<qint64>>(
      QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
  qint64 start = now->load();

  Fixture() {
    static bool drivers = false;
    if (!drivers) {
      registerBuiltinDrivers();
      drivers = true;
    }
    const QString path = dir.filePath(QStringLiteral("m.qdb"));
    session.setServer(QStringLiteral("embedded:") + path);
    session.setUserName(QStringLiteral("SCOTT"));
    session.setPassword(QStringLiteral("tiger"));
    session.open();
    db = embedded::EmbeddedDatabase::open(path);
    auto p = now;
    db->metrics().setClock([p] { return p->load(); });
  }
  // n queries at the given second after the start
  void work(qint64 atSec, int n) {
    now->store(start + atSec * 1000);
    session.run([n](DriverConnection &c) {
      for (int i = 0; i < n; ++i) {
        QList<Param> none;
        ExecResult r = c.execute(QStringLiteral("SELECT 1 FROM DUAL"), none);
        std::vector<Row> rows;
        if (r.cursor)
          while (r.cursor->fetch(10, rows)) {}
      }
    });
  }
};

int groupIndex(const MonitorPage &p, int groupId) {
  for (int i = 0; i < int(p.groups().size()); ++i)
    if (p.groups()[size_t(i)].group.groupId == groupId) return i;
  return -1;
}

int slotOf(const MonitorPage &p, int metricId) {
  const auto &g = p.groups()[size_t(p.currentGroup())];
  for (int i = 0; i < int(g.metrics.size()); ++i)
    if (g.metrics[size_t(i)].metricId == metricId) return i;
  return -1;
}

} // namespace

class TestMonitorWindow : public QObject {
  Q_OBJECT

private slots:
  void liveTab() {
    Fixture f;
    // ten minutes: 2 queries in minute k (k = 0..9)
    for (int k = 0; k < 10; ++k) f.work(k * 60 + 5, 2);
    f.now->store(f.start + 600 * 1000 + 1000);

    DatabaseMonitor m(&f.session, QStringLiteral("SCOTT@embedded ▼"));
    QCOMPARE(m.windowTitle(), QStringLiteral("SCOTT@embedded - ") + DatabaseMonitor::tr("데이터베이스 모니터링"));
    MonitorPage *live = m.page(MonitorTab::Live);
    QSignalSpy read(live, &MonitorPage::groupsRead);
    QSignalSpy charted(live, &MonitorPage::groupCharted);
    m.resize(1200, 800);
    m.show();
    QVERIFY(read.wait(10000));
    QCOMPARE(read.first().first().toBool(), true);
    QVERIFY(charted.wait(10000));
    QVERIFY(groupIndex(*live, 30) >= 0);
    QVERIFY(groupIndex(*live, 20) >= 0);
    QVERIFY(groupIndex(*live, 2) >= 0);

    // the 60-second executions: one point per minute, 2 queries each plus
    // the monitor's own reads, which fall after the ten minutes
    charted.clear();
    live->chooseGroup(groupIndex(*live, 20));
    QVERIFY(charted.wait(10000));
    QCOMPARE(live->chartCount(), int(live->groups()[size_t(live->currentGroup())].metrics.size()));
    MetricChart *exec = live->chartAt(slotOf(*live, 2121));
    QVERIFY(exec);
    QCOMPARE(exec->titleText(), QStringLiteral("2121  Executions Per Sec"));
    QCOMPARE(int(exec->points()[0].size()), 10);
    for (const SeriesPoint &p : exec->points()[0]) QCOMPARE(p.v, 0.033); // 2 / 60, rounded to 3 places
    QCOMPARE(exec->points()[0].front().t, f.start + 60000);
    QVERIFY(!exec->isHidden());

    // a refresh reads only the newer points and appends them
    QSignalSpy ticked(live, &MonitorPage::ticked);
    f.work(605, 3);
    f.now->store(f.start + 720 * 1000 + 500);
    live->tick();
    live->tick(); // the first read is still running: skipped
    QCOMPARE(live->skippedTicks(), 1);
    QVERIFY(ticked.wait(10000));
    QCOMPARE(int(exec->points()[0].size()), 12);
    QCOMPARE(exec->points()[0][9].v, 0.033); // kept, not read again

    // a smaller group hides exactly the charts beyond its count
    const int before = live->chartCount();
    charted.clear();
    live->chooseGroup(groupIndex(*live, 30));
    QVERIFY(charted.wait(10000));
    QVERIFY(live->chartCount() < before);
    for (int i = 0; i < before; ++i) {
      MetricChart *c = live->findChild<MetricChart *>(QStringLiteral("DBChart0%1").arg(i));
      QVERIFY(c);
      QCOMPARE(c->isHidden(), i >= live->chartCount());
    }
    // the CPU chart says what its unit means
    charted.clear();
    live->chooseGroup(groupIndex(*live, 20));
    QVERIFY(charted.wait(10000));
    QVERIFY(live->chartAt(slotOf(*live, 2075))->unit().contains(QStringLiteral("CPU")));

    // the session group: the session's parses every 15 seconds (its
    // 60-second values only where no 15-second ones are kept)
    charted.clear();
    live->chooseGroup(groupIndex(*live, 4));
    QVERIFY(charted.wait(10000));
    MetricChart *parses = live->chartAt(slotOf(*live, 4006));
    QVERIFY(parses);
    std::map<qint64, double> at;
    for (const SeriesPoint &p : parses->points()[0]) at[p.t - f.start] = p.v;
    QCOMPARE(int(at.size()), 48); // the twelve minutes so far
    QCOMPARE(at[15000], 2.0); // the 15 seconds holding the two queries
    QCOMPARE(at[30000], 0.0);
    QCOMPARE(at[60000], 0.0); // not the minute's 2 added to its last quiet 15 seconds
    QCOMPARE(at[75000], 2.0);
    if (const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR"); !dir.isEmpty()) {
      QTest::qWait(100);
      QVERIFY(m.grab().save(dir + QStringLiteral("/monitor-sessions.png")));
    }
  }

  void wallLayoutAndOrder() {
    Fixture f;
    f.work(5, 1);
    f.now->store(f.start + 300 * 1000);
    DatabaseMonitor m(&f.session, QString());
    MonitorPage *live = m.page(MonitorTab::Live);
    QSignalSpy charted(live, &MonitorPage::groupCharted);
    m.resize(1200, 800);
    m.show();
    QVERIFY(charted.wait(10000));
    live->setGrid(3, 3);
    const int n = live->chartCount();
    const ChartGridGeometry g = live->geometry();
    QCOMPARE(g.rowsNeeded, (n + 2) / 3);
    QCOMPARE(live->chartAt(4)->geometry(), chartCell(g, 4));
    live->selectSlot(0, false);
    QVERIFY(!live->moveSelected(false)); // the first chart cannot move earlier
    QVERIFY(live->moveSelected(true));
    QCOMPARE(live->chartOrder()[1], 0);
    QCOMPARE(live->chartAt(0)->geometry(), chartCell(live->geometry(), 1));
  }

  void fullSizeChart() {
    Fixture f;
    for (int k = 0; k < 3; ++k) f.work(k * 60 + 5, 1);
    f.now->store(f.start + 180 * 1000 + 100);
    DatabaseMonitor m(&f.session, QString());
    MonitorPage *live = m.page(MonitorTab::Live);
    QSignalSpy charted(live, &MonitorPage::groupCharted);
    m.show();
    QVERIFY(charted.wait(10000));
    charted.clear();
    live->chooseGroup(groupIndex(*live, 20));
    QVERIFY(charted.wait(10000));
    const int slot = slotOf(*live, 2121);
    ChartWindow *w = live->openFull(slot);
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("ChartForm1"));
    QCOMPARE(w->chart()->titleText(), live->chartAt(slot)->titleText());
    QCOMPARE(w->chart()->points()[0].size(), live->chartAt(slot)->points()[0].size());
    QCOMPARE(w->interval(), 60000);
    // live: the window appends the next minute's point
    f.work(185, 6);
    f.now->store(f.start + 240 * 1000 + 100);
    QSignalSpy refreshed(w, &ChartWindow::refreshed);
    w->refresh();
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(int(w->chart()->points()[0].size()), 4);
    QCOMPARE(w->chart()->points()[0].back().t, f.start + 240000);
    QVERIFY(w->chart()->points()[0].back().v >= 0.1); // at least the 6 queries in the minute
    // copied as SVG: a drawing that parses, with the chart's title and one
    // path per line of the series, also offered as text
    w->chart()->copyVector();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasFormat(QStringLiteral("image/svg+xml")));
    const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
    QCOMPARE(mime->text().toUtf8(), svg);
    QXmlStreamReader xml(svg);
    QString title;
    int polylines = 0;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("title")) title = xml.readElementText();
      else if (xml.name() == QLatin1String("polyline")) ++polylines;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(title, w->chart()->titleText());
    QVERIFY(polylines >= 1);
    // Ctrl+wheel away from the user enlarges the window
    const QRect g0 = w->geometry();
    QWheelEvent up(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &up);
    QVERIFY(w->geometry().width() >= g0.width());
    w->close();
  }
};

QTEST_MAIN(TestMonitorWindow)
#include "test_monitor_window.moc"
