// The database monitor and the engine's own measuring.
//
//   BENCH monitor_fill_100_ms <t> ms         100 charts filled from an hour of history:
//                                            one read per group, points assembled, merged
//                                            and handed to the charts
//   BENCH monitor_plain_read_ms <t> ms       the same points read by one plain query
//   BENCH monitor_fill_100_ratio <r> x       fill / plain read (aim: within 2x)
//   BENCH monitor_tick_100_ratio <r> x       a refresh tick (newer points only) / the same
//                                            points read by one plain query
//   BENCH sampler_overhead_ratio <r> x       a query-heavy workload with counting on / off
//                                            (aim: within 1.05x)
//   BENCH bind_capture_overhead_ratio <r> x  the same workload plus keeping each execution's
//                                            binds for the snapshots / without
//   BENCH monitor_live_points_1h <n> points  points the live tab holds after one hour
//   BENCH monitor_live_points_24h <n> points after 24 simulated hours
//   BENCH monitor_live_memory_ratio <r> x    24 hours / one hour (aim: 1)
//   BENCH sampler_history_ratio <r> x        the engine's kept series, 24 hours / one hour
//
// --quick uses fewer repetitions and larger steps through the simulated day.

#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/embedded/WorkloadRepository.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "monitor/DatabaseMonitor.h"
#include "monitor/MetricChart.h"
#include "monitor/core/MonitorGroups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>
#include <atomic>
#include <cstdio>

using namespace quarn;
using namespace quarn::monitor;

namespace {

qint64 sink = 0;

struct Db {
  std::unique_ptr<QTemporaryDir> dir;
  QString path;
  Session session;
  std::shared_ptr<embedded::EmbeddedDatabase> db;
  std::shared_ptr<std::atomic<qint64>> now = std::make_shared<std::atomic<qint64>>(
      QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
  qint64 start = now->load();

  Db() {
    const QString root = qEnvironmentVariable("QUARN_TEST_TMP");
    if (!root.isEmpty()) QDir().mkpath(root);
    dir = std::make_unique<QTemporaryDir>((root.isEmpty() ? QDir::tempPath() : root) + QStringLiteral("/bench-monitor-XXXXXX"));
    path = dir->filePath(QStringLiteral("b.qdb"));
    session.setServer(QStringLiteral("embedded:") + path);
    session.setUserName(QStringLiteral("SCOTT"));
    session.setPassword(QStringLiteral("tiger"));
    session.open();
    db = embedded::EmbeddedDatabase::open(path);
    auto p = now;
    db->metrics().setClock([p] { return p->load(); });
  }
  void at(qint64 ms) { now->store(start + ms); }
};

void query(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  ExecResult r = c.execute(sql, params);
  std::vector<Row> rows;
  if (r.cursor)
    while (r.cursor->fetch(500, rows)) {}
  sink += qint64(rows.size());
}

// A little work in every minute of the hour before msEnd.
void fillHour(Db &d, qint64 fromMs, qint64 toMs) {
  for (qint64 t = fromMs; t < toMs; t += 15000) {
    d.at(t + 1000);
    d.session.run([](DriverConnection &c) {
      query(c, QStringLiteral("SELECT ENAME FROM EMP WHERE DEPTNO = 10"));
      query(c, QStringLiteral("SELECT COUNT(*) FROM DEPT"));
    });
  }
  d.at(toMs);
}

template <class F>
double bestMs(int runs, F &&f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, double(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

void waitFor(QObject *o, const char *signal, int ms = 30000) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  QObject::connect(o, signal, &loop, SLOT(quit()));
  loop.exec();
}

void benchRefresh(bool quick) {
  Db d;
  fillHour(d, 0, 3600 * 1000);
  // the 100 charts: the system metrics of both groups, over and over
  std::vector<MetricInfo> catalog = d.session.run([](DriverConnection &c) { return readCatalog(c, MonitorTab::Live, {}); });
  std::vector<GroupListing> groups;
  for (int g : {2, 3}) {
    GroupListing l;
    l.group = {g, g, QString(), g == 2 ? 60 : 15};
    for (const MetricInfo &m : catalog)
      if (m.serverGroup == g) l.metrics.push_back(m);
    groups.push_back(l);
  }
  std::vector<std::pair<int, int>> charts; // (group index, metric id)
  while (charts.size() < 100)
    for (int gi = 0; gi < 2 && charts.size() < 100; ++gi)
      for (const MetricInfo &m : groups[size_t(gi)].metrics)
        if (charts.size() < 100) charts.push_back({gi, m.metricId});
  std::vector<MetricChart *> widgets;
  for (size_t i = 0; i < charts.size(); ++i) widgets.push_back(new MetricChart);
  std::vector<MetricSeries> series(charts.size(), MetricSeries(3600 * 1000));

  double readMs = 0, chartMs = 0;
  auto refresh = [&](qint64 after, bool first) {
    QElapsedTimer clock;
    clock.start();
    std::vector<std::map<int, std::vector<Points>>> read;
    for (const GroupListing &g : groups) {
      // one statement per group, on the session's worker
      const auto rows = d.session.run([&](DriverConnection &c) { return readPoints(c, MonitorTab::Live, g, after, {}, first); });
      read.push_back(assemblePoints(MonitorTab::Live, g, rows, {}));
    }
    qint64 newest = 0;
    for (size_t i = 0; i < charts.size(); ++i) {
      const auto &m = read[size_t(charts[i].first)];
      const auto it = m.find(charts[i].second);
      if (it != m.end()) series[i].merge(it->second[0]);
      newest = std::max(newest, series[i].lastTime());
    }
    readMs += double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    for (size_t i = 0; i < charts.size(); ++i) {
      series[i].trim(newest);
      widgets[i]->setPoints({series[i].points()}, 150000);
    }
    chartMs += double(clock.nsecsElapsed()) / 1e6;
  };
  auto plain = [&](qint64 after) {
    QList<Param> ps;
    Param p;
    p.name = QStringLiteral("T");
    p.value = Value::dateTime(QDateTime::fromMSecsSinceEpoch(after));
    ps << p;
    d.session.run([&](DriverConnection &c) {
      query(c, QStringLiteral("SELECT METRIC_ID, GROUP_ID, END_TIME, VALUE FROM V$METRIC_HISTORY WHERE END_TIME > :T"), ps);
    });
  };
  const int runs = quick ? 3 : 10;
  const double fill = bestMs(runs, [&] {
    for (MetricSeries &s : series) s.clear();
    refresh(0, true);
  });
  const double plainFill = bestMs(runs, [&] { plain(0); });
  std::printf("BENCH monitor_fill_100_ms %.2f ms\n", fill);
  std::printf("BENCH monitor_plain_read_ms %.2f ms\n", plainFill);
  std::printf("BENCH monitor_fill_100_ratio %.2f x\n", fill / plainFill);
  std::fprintf(stderr, "reads %.1f ms, charts %.1f ms over %d fills\n", readMs, chartMs, runs);
  // a tick: the next minute's points only
  const qint64 last = d.now->load() - 1;
  fillHour(d, 3600 * 1000, 3660 * 1000);
  readMs = chartMs = 0;
  const double tick = bestMs(runs, [&] { refresh(last, false); });
  std::fprintf(stderr, "tick: reads %.1f ms, charts %.1f ms over %d ticks\n", readMs, chartMs, runs);
  const double plainTick = bestMs(runs, [&] { plain(last); });
  std::printf("BENCH monitor_tick_100_ms %.2f ms\n", tick);
  std::printf("BENCH monitor_tick_100_ratio %.2f x\n", tick / plainTick);
  for (MetricChart *w : widgets) delete w;
}

void benchSampler(bool quick) {
  Db d;
  const int n = quick ? 3000 : 20000;
  auto workload = [&] {
    d.session.run([n](DriverConnection &c) {
      for (int i = 0; i < n; ++i) {
        Param p;
        p.name = QStringLiteral("E");
        p.value = Value::integer(7369 + (i % 20) * 10);
        query(c, QStringLiteral("SELECT ENAME, SAL FROM EMP WHERE EMPNO = :E"), {p});
      }
    });
  };
  workload(); // warm caches
  double on = 1e300, off = 1e300;
  const int rounds = quick ? 3 : 7;
  for (int r = 0; r < rounds; ++r) {
    d.db->metrics().setEnabled(false);
    off = std::min(off, bestMs(1, workload));
    d.db->metrics().setEnabled(true);
    on = std::min(on, bestMs(1, workload));
  }
  std::printf("BENCH sampler_on_ms %.2f ms\n", on);
  std::printf("BENCH sampler_off_ms %.2f ms\n", off);
  std::printf("BENCH sampler_overhead_ratio %.3f x\n", on / off);

  // Each execution with binds also keeps them for the workload snapshots:
  // that work alone, added to the same workload.
  double capture = 1e300;
  for (int r = 0; r < rounds; ++r)
    capture = std::min(capture, bestMs(1, [n] {
      for (int i = 0; i < n; ++i) {
        Param p;
        p.name = QStringLiteral("E");
        p.value = Value::integer(7369 + (i % 20) * 10);
        embedded::captureBinds(QStringLiteral("bench%1").arg(i % 20), {p});
      }
    }));
  std::printf("BENCH bind_capture_ms %.2f ms\n", capture);
  std::printf("BENCH bind_capture_overhead_ratio %.3f x\n", (on + capture) / on);
}

void benchLiveMemory(bool quick) {
  Db d;
  fillHour(d, 0, 3600 * 1000);
  DatabaseMonitor m(&d.session, QString());
  MonitorPage *live = m.page(MonitorTab::Live);
  m.resize(1200, 800);
  m.show();
  waitFor(live, SIGNAL(groupCharted()));
  const size_t hourPoints = live->heldPoints();
  const size_t hourHistory = d.db->metrics().historyBytes();
  const qint64 step = (quick ? 15 : 5) * 60 * 1000;
  for (qint64 t = 3600 * 1000 + step; t <= 25LL * 3600 * 1000; t += step) {
    d.at(t - 30000);
    d.session.run([](DriverConnection &c) { query(c, QStringLiteral("SELECT COUNT(*) FROM EMP")); });
    d.at(t);
    live->tick();
    waitFor(live, SIGNAL(ticked()));
  }
  const size_t dayPoints = live->heldPoints();
  std::printf("BENCH monitor_live_points_1h %zu points\n", hourPoints);
  std::printf("BENCH monitor_live_points_24h %zu points\n", dayPoints);
  std::printf("BENCH monitor_live_memory_ratio %.3f x\n", hourPoints ? double(dayPoints) / double(hourPoints) : 0.0);
  std::printf("BENCH sampler_history_ratio %.3f x\n", double(d.db->metrics().historyBytes()) / double(hourHistory));
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerBuiltinDrivers();
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  benchRefresh(quick);
  benchSampler(quick);
  benchLiveMemory(quick);
  std::fflush(stdout);
  return sink < 0 ? 1 : 0;
}
