// Dynamic performance views of what the database measures of itself: the
// statistics since start-up and the metrics sampled from them
// (EngineMetrics), read from the ORA$ tables it registers on each session.

#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

#define METRIC_COLS "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,GROUP_ID N,ENTITY_ID N,ENTITY_SEQUENCE N,METRIC_ID N,METRIC_NAME V64,VALUE N,METRIC_UNIT V64,CON_ID N"
#define SYSMETRIC_COLS "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,GROUP_ID N,METRIC_ID N,METRIC_NAME V64,VALUE N,METRIC_UNIT V64,CON_ID N"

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

} // namespace

std::span<const ViewDef> metricViews() { return kMetricViews; }

} // namespace quarn::embedded
