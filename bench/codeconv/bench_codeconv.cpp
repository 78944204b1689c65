// SQL to program code and back on a large script, against the least work any
// line-by-line conversion does (splitting the text into lines and joining
// them again) measured in the same run.
//
//   BENCH codeconv_bytes_per_sec <v> B/s   (to program code and back, UTF-8 bytes of SQL)
//   BENCH codeconv_vs_split_join <ratio> x  time(convert both ways) / time(split + join)
//
// The script is 4 MB, or 400 KB with --quick. Times are the thread's CPU
// time, best of several runs.

#include "workbench/core/CodeConverter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

using namespace quarn;

namespace {

QString script(qsizetype bytes) {
  const QStringList lines = {
      QStringLiteral("SELECT E.EMPNO, E.ENAME, 'it''s' Q, \"Mixed\" -- note with 'quotes'"),
      QStringLiteral("  FROM SCOTT.EMP E /* block \"comment\" */ WHERE E.ENAME LIKE 'A%\\_%' ESCAPE '\\'"),
      QStringLiteral("   AND E.URL = 'http://x/y' -- trailing"),
      QStringLiteral(""),
      QStringLiteral(" ORDER BY 1;")};
  QString s;
  qsizetype n = 0;
  for (int i = 0; n < bytes; ++i) {
    const QString &l = lines.at(i % lines.size());
    s += l + QLatin1Char('\n');
    n += l.toUtf8().size() + 1;
  }
  return s;
}

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

template <typename F> double best(int runs, F &&f) {
  double b = std::numeric_limits<double>::max();
  for (int i = 0; i < runs; ++i) {
    const double t0 = threadSeconds();
    f();
    b = std::min(b, threadSeconds() - t0);
  }
  return b;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const QString sql = script(quick ? 400 * 1024 : 4 * 1024 * 1024);
  const qsizetype bytes = sql.toUtf8().size();
  CodeConversionOptions o;
  o.keepComments = false;
  qsizetype sink = 0;
  const double convert = best(quick ? 2 : 4, [&] {
    const QString code = CodeConverter::toProgram(sql, o);
    sink += CodeConverter::toSql(code, o).size();
  });
  const double reference = best(quick ? 2 : 4, [&] {
    // The reference splits and joins twice, as a conversion both ways does.
    const QString once = sql.split(QLatin1Char('\n')).join(QLatin1Char('\n'));
    sink += once.split(QLatin1Char('\n')).join(QLatin1Char('\n')).size();
  });
  if (sink == 0)
    return 1;
  std::printf("BENCH codeconv_bytes_per_sec %.0f B/s\n", double(bytes) / std::max(convert, 1e-9));
  std::printf("BENCH codeconv_vs_split_join %.2f x\n", convert / std::max(reference, 1e-9));
  return 0;
}
