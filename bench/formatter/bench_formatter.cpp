// Formatting speed on a large script, and whether the time grows linearly:
// a script ten times larger must take about ten times as long.
//
//   BENCH formatter_bytes_per_sec <v> B/s    (large script, UTF-8 bytes)
//   BENCH formatter_linearity <ratio> x      time(large) / (10 * time(small))
//
// Large/small are 5 MB / 500 KB, or 500 KB / 50 KB with --quick. Times are
// the thread's CPU time, best of several runs.

#include "workbench/core/SqlFormatter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

using namespace quarn;

namespace {

// A script of the kinds of statements people format: dictionary queries with
// sub-queries, DML, DDL with storage clauses, PL/SQL with comments and every
// kind of quoted text.
const QStringList &statements()
{
  static const QStringList list = {
    QStringLiteral(
      "select a.column_name, a.position\n  from (select column_name, constraint_name, position from "
      "sys.all_cons_columns where owner = :owner and table_name = :table_name) a,\n"
      "       (select constraint_name from sys.all_constraints where owner = :owner and table_name = "
      ":table_name and constraint_type = 'P') c\n where a.constraint_name = c.constraint_name order by a.position;\n"),
    QStringLiteral(
      "SELECT DECODE(A.OWNER,:OWNER,'1','2') GU, A.TABLE_NAME, A.COLUMN_ID, SUBSTR(A.DATA_TYPE,1,100)||'('||"
      "DECODE(A.DATA_PRECISION,0,A.DATA_LENGTH,NULL,A.DATA_LENGTH,A.DATA_PRECISION+A.DATA_SCALE/10)||')' "
      "DATA_TYPE, COMMENTS FROM ALL_TAB_COLUMNS A, ALL_COL_COMMENTS B WHERE (B.TABLE_NAME,B.OWNER) IN "
      "(SELECT TABLE_NAME, OWNER FROM ALL_TABLES WHERE OWNER = :OWNER UNION ALL SELECT TABLE_NAME, "
      "TABLE_OWNER FROM ALL_SYNONYMS WHERE OWNER = 'PUBLIC' AND NOT (TABLE_OWNER LIKE '%SYS%')) AND "
      "B.OWNER = A.OWNER ORDER BY GU, TABLE_NAME, COLUMN_ID;\n"),
    QStringLiteral(
      "-- 세션 목록, ordered by SID\nselect a.sid, a.serial#, a.username, b.name, c.spid from v$session a, "
      "audit_actions b, v$process c where a.command = b.action and a.paddr = c.addr(+) and a.type <> "
      "'BACKGROUND' order by a.sid;\n"),
    QStringLiteral(
      "create table scott.emp_hist (empno number(4) not null, ename varchar2(10), sal number(7,2) default 0, "
      "hiredate date, constraint pk_emp_hist primary key (empno)) tablespace users pctfree 10 initrans 1 "
      "maxtrans 255 storage (initial 64k next 1m minextents 1 maxextents unlimited pctincrease 0) logging "
      "nocache;\n\n"),
    QStringLiteral(
      "insert into t_log (id, msg, created) values (s_log.nextval, q'[it's \"quoted\", (really)]', sysdate);\n"
      "update t_log set msg = 'done, ok' /* marker */ where id = :id and created > sysdate - 1;\n"),
    QStringLiteral(
      "begin\n  -- nightly clean-up\n  delete from t_log where created < add_months(sysdate, -12);\n"
      "  dbms_output.put_line('deleted: ' || sql%rowcount);\nend;\n/\n"),
    QStringLiteral(
      "SELECT LPAD(' ', LEVEL*3) LA, OBJECT_ID, ROWNUM RN FROM PUBLIC_DEPENDENCY CONNECT BY PRIOR OBJECT_ID = "
      "REFERENCED_OBJECT_ID START WITH REFERENCED_OBJECT_ID = (SELECT OBJECT_ID FROM SYS.ALL_OBJECTS WHERE "
      "OWNER = :OWNER AND OBJECT_NAME = :TABLE_NAME);\n\n"),
  };
  return list;
}

QString script(qsizetype bytes)
{
  QString s;
  s.reserve(bytes + 4096);
  qsizetype utf8 = 0;
  for (int i = 0; utf8 < bytes; ++i) {
    const QString &st = statements().at(i % statements().size());
    s += st;
    utf8 += st.toUtf8().size();
  }
  return s;
}

// CPU time of this thread, so that other programs on a busy machine do not
// count; the bench is about the work the formatter does.
double threadSeconds()
{
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double timeFormat(const QString &text)
{
  const double start = threadSeconds();
  const SqlFormatResult r = formatSqlText(text);
  const double seconds = threadSeconds() - start;
  if (!r.ok) {
    std::fprintf(stderr, "formatting failed\n");
    std::exit(1);
  }
  return seconds;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  bool quick = false;
  for (int i = 1; i < argc; ++i)
    quick = quick || std::strcmp(argv[i], "--quick") == 0;

  const qsizetype large = quick ? 500 * 1024 : 5 * 1024 * 1024;
  const QString big = script(large);
  const QString small = script(large / 10);
  const qsizetype bigBytes = big.toUtf8().size();
  const qsizetype smallBytes = small.toUtf8().size();

  // Best of several runs each, interleaved so that a busy machine hurts both
  // sizes alike.
  timeFormat(small);
  double tSmall = std::numeric_limits<double>::max();
  double tBig = std::numeric_limits<double>::max();
  const int rounds = quick ? 15 : 5;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < 3; ++i)
      tSmall = qMin(tSmall, timeFormat(small));
    tBig = qMin(tBig, timeFormat(big));
  }
  // The scripts are whole statements, so their sizes are not exactly 10:1.
  const double ratio = (tBig / double(bigBytes)) / (tSmall / double(smallBytes));

  std::printf("BENCH formatter_bytes_per_sec %.0f B/s\n", double(bigBytes) / tBig);
  std::printf("BENCH formatter_linearity %.3f x\n", ratio);
  return 0;
}
