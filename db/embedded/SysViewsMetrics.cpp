// Dynamic performance views of what the database measures of itself: the
// statistics since start-up and the metrics sampled from them
// (EngineMetrics), read from the ORA$ tables it registers on each session.

#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

// Columns shared by V$METRIC and V$METRIC_HISTORY, so the two views keep one shape. Their SELECTs
// list the source columns in this same order and give a literal 0 for CON_ID. Both macros are
// undefined right after kMetricViews, so they can't leak into the per-entity section below.
#define METRIC_COLS "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,GROUP_ID N,ENTITY_ID N,ENTITY_SEQUENCE N,METRIC_ID N,METRIC_NAME V64,VALUE N,METRIC_UNIT V64,CON_ID N"
// METRIC_COLS without ENTITY_ID and ENTITY_SEQUENCE. It serves the system-wide views, whose rows
// are chosen by GROUP_ID 2 and 3 rather than by entity.
#define SYSMETRIC_COLS "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,GROUP_ID N,METRIC_ID N,METRIC_NAME V64,VALUE N,METRIC_UNIT V64,CON_ID N"

// Each entry maps one view onto one source table. None has an owner column (""), each has "-" for
// userDrop and false for dba, so no USER_ or DBA_ variant is built. V$SYSMETRIC_SUMMARY folds the
// group 2 history into one row per metric. For example, 60 kept intervals give NUM_INTERVAL 60,
// BEGIN_TIME as the earliest start, END_TIME as the latest end and INTSIZE_CSEC as their summed
// lengths. V$OSSTAT leaves COMMENTS NULL, and the DBA_HIST_ views copy DBID into CON_DBID.
const ViewDef kMetricViews[] = {
    {"V$METRICGROUP", "GROUP_ID N,NAME V64,INTERVAL_SIZE N,MAX_INTERVAL N,CON_ID N",
     "SELECT GROUP_ID, NAME, INTERVAL_SIZE, MAX_INTERVAL, 0 FROM \"ORA$METRICGROUP\"", "", "-", false,
     "Metric groups: interval and number of intervals kept"},
    {"V$METRICNAME", "GROUP_ID N,GROUP_NAME V64,METRIC_ID N,METRIC_NAME V64,METRIC_UNIT V64,CON_ID N",
     "SELECT GROUP_ID, GROUP_NAME, METRIC_ID, METRIC_NAME, METRIC_UNIT, 0 FROM \"ORA$METRICNAME\"", "", "-", false,
     "Names and units of the metrics of each group"},
    {"V$METRIC", METRIC_COLS,
     "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, ENTITY_ID, ENTITY_SEQUENCE, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, 0 FROM \"ORA$METRIC\"", "", "-",
     false, "Metric values of the last interval of each group"},
    {"V$METRIC_HISTORY", METRIC_COLS,
     "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, ENTITY_ID, ENTITY_SEQUENCE, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, 0 FROM \"ORA$METRIC_HISTORY\"",
     "", "-", false, "Metric values of the kept intervals of each group"},
    {"V$SYSMETRIC", SYSMETRIC_COLS,
     "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, 0 FROM \"ORA$METRIC\" "
     "WHERE GROUP_ID IN (2, 3)",
     "", "-", false, "System metric values of the last interval"},
    {"V$SYSMETRIC_HISTORY", SYSMETRIC_COLS,
     "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, 0 FROM \"ORA$METRIC_HISTORY\" "
     "WHERE GROUP_ID IN (2, 3)",
     "", "-", false, "System metric values of the kept intervals"},
    {"V$SYSMETRIC_SUMMARY",
     "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,GROUP_ID N,METRIC_ID N,METRIC_NAME V64,NUM_INTERVAL N,MAXVAL N,MINVAL N,AVERAGE N,"
     "STANDARD_DEVIATION N,METRIC_UNIT V64,CON_ID N",
     "SELECT MIN(BEGIN_TIME), MAX(END_TIME), SUM(INTSIZE_CSEC), GROUP_ID, METRIC_ID, METRIC_NAME, COUNT(*), MAX(VALUE), MIN(VALUE), "
     "AVG(VALUE), ORA_STDDEV(VALUE), METRIC_UNIT, 0 FROM \"ORA$METRIC_HISTORY\" WHERE GROUP_ID = 2 "
     "GROUP BY GROUP_ID, METRIC_ID, METRIC_NAME, METRIC_UNIT",
     "", "-", false, "Summary of the long-duration system metrics over the kept hour"},
    {"V$OSSTAT", "STAT_NAME V64,VALUE N,OSSTAT_ID N,COMMENTS V64,CUMULATIVE V3,CON_ID N",
     "SELECT STAT_NAME, VALUE, OSSTAT_ID, NULL, CUMULATIVE, 0 FROM \"ORA$OSSTAT\"", "", "-", false,
     "Operating system figures of the machine: CPU time, paging, memory and load"},
    {"DBA_HIST_OSSTAT", "SNAP_ID N,DBID N,INSTANCE_NUMBER N,STAT_ID N,STAT_NAME V64,VALUE N,CON_DBID N,CON_ID N",
     "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, STAT_ID, STAT_NAME, VALUE, DBID, 0 FROM \"Q$WR_OSSTAT\"", "", "-", false,
     "Operating system figures kept at each snapshot"},
    {"DBA_HIST_SGA", "SNAP_ID N,DBID N,INSTANCE_NUMBER N,NAME V64,VALUE N,CON_DBID N,CON_ID N",
     "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, NAME, VALUE, DBID, 0 FROM \"Q$WR_SGA\"", "", "-", false,
     "Parts of the system global area kept at each snapshot"},
    {"DBA_HIST_SGASTAT", "SNAP_ID N,DBID N,INSTANCE_NUMBER N,NAME V64,POOL V30,BYTES N,CON_DBID N,CON_ID N",
     "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, NAME, POOL, BYTES, DBID, 0 FROM \"Q$WR_SGASTAT\"", "", "-", false,
     "Memory of the system global area by pool, kept at each snapshot"},
    {"V$SYSSTAT", "STATISTIC# N,NAME V64,CLASS N,VALUE N,STAT_ID N,CON_ID N",
     "SELECT \"STATISTIC#\", NAME, CLASS, VALUE, STAT_ID, 0 FROM \"ORA$SYSSTAT\"", "", "-", false,
     "System statistics since the database was opened"},
};

#undef METRIC_COLS
#undef SYSMETRIC_COLS

// One row per entity and interval: the group's metrics side by side.
#define PIVOT(id) "MAX(CASE WHEN METRIC_ID = " #id " THEN VALUE END)"
// File metrics come from group 7, pivoted into one row per file and interval. ENTITY_ID becomes
// FILE_ID, ENTITY_SEQUENCE becomes CREATION_TIME, and metric ids 7002 to 7005 fill PHYSICAL_READS,
// PHYSICAL_WRITES, PHYSICAL_BLOCK_READS and PHYSICAL_BLOCK_WRITES in that order. MAX(CASE ...)
// picks each metric's value, or NULL if it has no row in that interval. For example, rows (7002,
// 5) and (7004, 40) give reads 5, block reads 40 and NULL writes. The table name is joined in by
// literal concatenation, so it must be a string literal.
#define FILEMETRIC_COLS                                                                                                            \
  "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,FILE_ID N,CREATION_TIME N,AVERAGE_READ_TIME N,AVERAGE_WRITE_TIME N,PHYSICAL_READS N,"   \
  "PHYSICAL_WRITES N,PHYSICAL_BLOCK_READS N,PHYSICAL_BLOCK_WRITES N,CON_ID N"
// the time of a read or write is not measured: the averages stay empty
#define FILEMETRIC_SELECT(table)                                                                                                   \
  "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID, ENTITY_SEQUENCE, NULL, NULL, " PIVOT(7002) ", " PIVOT(7003) ", "         \
  PIVOT(7004) ", " PIVOT(7005) ", 0 FROM \"" table "\" WHERE GROUP_ID = 7 GROUP BY BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID, " \
  "ENTITY_SEQUENCE"
// Wait class columns. ENTITY_ID is shown as WAIT_CLASS#, and the per-class figures follow in the
// order WAITCLASS_SELECT pivots them.
#define WAITCLASS_COLS                                                                                                             \
  "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,WAIT_CLASS# N,WAIT_CLASS_ID N,AVERAGE_WAITER_COUNT N,DBTIME_IN_WAIT N,TIME_WAITED N,"     \
  "WAIT_COUNT N,TIME_WAITED_FG N,WAIT_COUNT_FG N,CON_ID N"
// Metric ids 1000 to 1005 of group 1 fill AVERAGE_WAITER_COUNT through WAIT_COUNT_FG, in column
// order, giving one row per class and interval. The CASE has no ELSE, so WAIT_CLASS_ID is set only
// for ENTITY_ID 1 and is NULL for every other class.
#define WAITCLASS_SELECT(table)                                                                                                    \
  "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID, CASE ENTITY_ID WHEN 1 THEN 4217450380 END, " PIVOT(1000) ", "            \
  PIVOT(1001) ", " PIVOT(1002) ", " PIVOT(1003) ", " PIVOT(1004) ", " PIVOT(1005) ", 0 FROM \"" table "\" WHERE GROUP_ID = 1 "     \
  "GROUP BY BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID"

// The plain views read ORA$METRIC and the _HISTORY views read ORA$METRIC_HISTORY, with otherwise
// identical SQL. V$EVENTMETRIC pivots group 0 by event: metric 2 gives TIME_WAITED, 1 gives
// WAIT_COUNT, 4 gives TIME_WAITED_FG and 3 gives WAIT_COUNT_FG. NUM_SESS_WAITING stays NULL, and
// EVENT_ID is filled only for event 262.
const ViewDef kEntityMetricViews[] = {
    {"V$FILEMETRIC", FILEMETRIC_COLS, FILEMETRIC_SELECT("ORA$METRIC"), "", "-", false,
     "Reads and writes of each data file over the last 10 minutes"},
    {"V$FILEMETRIC_HISTORY", FILEMETRIC_COLS, FILEMETRIC_SELECT("ORA$METRIC_HISTORY"), "", "-", false,
     "Reads and writes of each data file over the kept 10-minute intervals"},
    {"V$EVENTMETRIC",
     "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,EVENT# N,EVENT_ID N,NUM_SESS_WAITING N,TIME_WAITED N,WAIT_COUNT N,TIME_WAITED_FG N,"
     "WAIT_COUNT_FG N,CON_ID N",
     "SELECT BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID, CASE ENTITY_ID WHEN 262 THEN 310662678 END, NULL, " PIVOT(2) ", " PIVOT(1)
     ", " PIVOT(4) ", " PIVOT(3) ", 0 FROM \"ORA$METRIC\" WHERE GROUP_ID = 0 GROUP BY BEGIN_TIME, END_TIME, INTSIZE_CSEC, ENTITY_ID",
     "", "-", false, "Waits of each wait event over the last minute"},
    {"V$WAITCLASSMETRIC", WAITCLASS_COLS, WAITCLASS_SELECT("ORA$METRIC"), "", "-", false,
     "Waits of each wait class over the last minute"},
    {"V$WAITCLASSMETRIC_HISTORY", WAITCLASS_COLS, WAITCLASS_SELECT("ORA$METRIC_HISTORY"), "", "-", false,
     "Waits of each wait class over the kept minutes"},
};

#undef PIVOT
#undef FILEMETRIC_COLS
#undef FILEMETRIC_SELECT
#undef WAITCLASS_COLS
#undef WAITCLASS_SELECT

} // namespace

// The array has static storage, so the returned span stays valid for the whole program and carries
// the entry count itself.
std::span<const ViewDef> metricViews() { return kMetricViews; }
// Same as metricViews, over the per-entity table.
std::span<const ViewDef> entityMetricViews() { return kEntityMetricViews; }

} // namespace quarn::embedded
