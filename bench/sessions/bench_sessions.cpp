// bench-sessions: one refresh of the session manager's sessions tab (the
// sessions statement) and locks tab (locks, transactions and blocking pairs)
// with 200 open sessions, a tenth of them in a transaction or waiting,
// against the plain "SELECT * FROM V$SESSION" in the same run.
//
//   BENCH sessions_tab_refresh <r> x   sessions tab read / V$SESSION read
//   BENCH locks_tab_refresh <r> x      locks tab reads / V$SESSION read
//   BENCH vsession_read <ms> ms        the reference
//
// --quick opens 40 sessions and runs fewer rounds.

#include "db/DbError.h"
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "dba/core/SessionQueries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <thread>

using namespace quarn;

namespace {

qint64 run(DriverConnection &c, const QString &sql) {
  QList<Param> none;
  ExecResult r = c.execute(sql, none);
  std::vector<Row> rows;
  qint64 n = 0;
  if (r.cursor)
    while (r.cursor->fetch(500, rows)) { n += qint64(rows.size()); rows.clear(); }
  return n + qint64(rows.size());
}

// Best of the rounds, in milliseconds.
double timeIt(int rounds, const std::function<void()> &fn) {
  double best = 1e18;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    best = qMin(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int sessions = quick ? 40 : 200;
  const int rounds = quick ? 5 : 20;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  registerBuiltinDrivers();
  try {
    ConnectParams p;
    p.user = QStringLiteral("SYSTEM");
    p.password = QStringLiteral("manager");
    p.server = QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.qdb"));
    auto observer = DriverRegistry::connect(p);
    p.user = QStringLiteral("SCOTT");
    p.password = QStringLiteral("tiger");
    std::vector<std::unique_ptr<DriverConnection>> open;
    for (int i = 0; i < sessions; ++i) {
      open.push_back(DriverRegistry::connect(p));
      run(*open.back(), QStringLiteral("SELECT COUNT(*) FROM EMP WHERE DEPTNO = %1").arg(10 * (i % 4 + 1)));
    }
    // one holder with an open transaction and a few sessions waiting for it
    run(*open[0], QStringLiteral("UPDATE DEPT SET LOC = LOC"));
    std::vector<std::thread> waiters;
    const int waiting = qMax(2, sessions / 20);
    for (int i = 1; i <= waiting; ++i)
      waiters.emplace_back([&, i] {
        try {
          run(*open[size_t(i)], QStringLiteral("UPDATE EMP SET SAL = SAL WHERE EMPNO = 7369"));
          open[size_t(i)]->rollback();
        } catch (const DbException &) {
        }
      });
    QThread::msleep(300);

    const dba::SessionQueries q;
    qint64 seen = 0;
    const double plain = timeIt(rounds, [&] { seen = run(*observer, QStringLiteral("SELECT * FROM V$SESSION")); });
    const double sessionsTab = timeIt(rounds, [&] { run(*observer, q.sessions(true)); });
    const double locksTab = timeIt(rounds, [&] {
      run(*observer, q.locks());
      run(*observer, q.transactions());
      run(*observer, q.blockingPairs());
    });
    if (seen < sessions) {
      std::fprintf(stderr, "bench-sessions: V$SESSION shows %lld of %d sessions\n", seen, sessions + 1);
      return 1;
    }
    std::printf("BENCH vsession_read %.3f ms\n", plain);
    std::printf("BENCH sessions_tab_refresh %.2f x\n", sessionsTab / plain);
    std::printf("BENCH locks_tab_refresh %.2f x\n", locksTab / plain);
    open[0]->rollback();
    for (auto &w : waiters) w.join();
  } catch (const DbException &e) {
    std::fprintf(stderr, "bench-sessions: %s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
