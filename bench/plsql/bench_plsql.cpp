// A PL/SQL loop of a million iterations with arithmetic and an occasional
// SELECT INTO, against the same work written as a C++ loop that runs the same
// SELECT through the access layer. Both run on the same embedded database in
// the same process; the best of a few runs counts. Times are the process's CPU
// time (both sides work on the session's worker thread), so that a busy
// machine does not skew the ratio.
//
//   BENCH plsql_loop_ratio <r> x      PL/SQL time / C++ time
//
// --quick runs 20,000 iterations.

#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>

using namespace quarn;

namespace {

const int kQueryEvery = 1000;

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

const char *kBlock =
    "DECLARE\n"
    "  s NUMBER := 0;\n"
    "  v NUMBER;\n"
    "  n PLS_INTEGER := :N;\n"
    "BEGIN\n"
    "  FOR i IN 1..n LOOP\n"
    "    s := s + MOD(i * 7, 13) - i / 4;\n"
    "    IF MOD(i, 1000) = 0 THEN\n"
    "      SELECT sal INTO v FROM emp WHERE empno = 7839;\n"
    "      s := s + v;\n"
    "    END IF;\n"
    "  END LOOP;\n"
    "  :RESULT := s;\n"
    "END;";

double runPlsql(Session &s, int n, double *result) {
  Query q(&s);
  q.setSQL(QString::fromLatin1(kBlock));
  q.setParam(QStringLiteral("N"), Value::integer(n));
  q.setParam(QStringLiteral("RESULT"), Value(), DataType::Number, ParamDirection::Out);
  const double t0 = cpuMs();
  q.execute();
  const double ms = cpuMs() - t0;
  *result = q.paramValue(QStringLiteral("RESULT")).toDouble();
  return ms;
}

double runCpp(Session &s, int n, double *result) {
  Query q(&s);
  q.setSQL(QStringLiteral("SELECT sal FROM emp WHERE empno = :e"));
  const double t0 = cpuMs();
  double sum = 0;
  for (qint64 i = 1; i <= n; ++i) {
    sum += double((i * 7) % 13) - double(i) / 4;
    if (i % kQueryEvery == 0) {
      q.setParam(QStringLiteral("e"), Value::integer(7839));
      q.open();
      sum += q.field(0).asFloat();
      q.close();
    }
  }
  const double ms = cpuMs() - t0;
  *result = sum;
  return ms;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = app.arguments().contains(QStringLiteral("--quick"));
  const int n = quick ? 20000 : 1000000;
  const int runs = quick ? 3 : 3;

  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  QTemporaryDir dir(base + QStringLiteral("/bench-plsql-XXXXXX"));
  if (!dir.isValid()) {
    fprintf(stderr, "bench-plsql: no temporary folder\n");
    return 1;
  }
  registerBuiltinDrivers();
  Session s;
  s.setUserName(QStringLiteral("SCOTT"));
  s.setPassword(QStringLiteral("tiger"));
  s.setServer(QStringLiteral("embedded:") + dir.filePath(QStringLiteral("bench.qdb")));
  double bestPl = 1e300, bestCpp = 1e300, rPl = 0, rCpp = 0;
  try {
    s.open();
    for (int k = 0; k < runs; ++k) {
      bestPl = std::min(bestPl, runPlsql(s, n, &rPl));
      bestCpp = std::min(bestCpp, runCpp(s, n, &rCpp));
    }
  } catch (const DbException &e) {
    fprintf(stderr, "bench-plsql: %s\n", qPrintable(e.message()));
    return 1;
  }
  if (std::fabs(rPl - rCpp) > 1e-6 * std::max(1.0, std::fabs(rCpp))) {
    fprintf(stderr, "bench-plsql: results differ: PL/SQL %.6f, C++ %.6f\n", rPl, rCpp);
    return 1;
  }
  fprintf(stderr, "bench-plsql: %d iterations, %d queries: PL/SQL %.1f ms, C++ %.1f ms\n", n, n / kQueryEvery, bestPl, bestCpp);
  printf("BENCH plsql_loop_ratio %.2f x\n", bestPl / bestCpp);
  return 0;
}
