// The repository's views of the engine's work below its statements, kept at
// each snapshot: the shared statement cache, the reads and writes of the
// data and temporary files, and the engine's locks as latches.
#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

#define FILESTAT_COLS                                                                                                               \
  "SNAP_ID N,DBID N,INSTANCE_NUMBER N,FILE# N,CREATION_CHANGE# N,FILENAME V513,TS# N,TSNAME V30,BLOCK_SIZE N,PHYRDS N,PHYWRTS N,"    \
  "SINGLEBLKRDS N,READTIM N,WRITETIM N,SINGLEBLKRDTIM N,PHYBLKRD N,PHYBLKWRT N,WAIT_COUNT N,TIME N,CON_DBID N,CON_ID N"
// single-block reads and their time are not told apart from the others
#define FILESTAT_SELECT(temp)                                                                                                       \
  "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, FILE_NO, 1, FILENAME, TS_NO, TSNAME, BLOCK_SIZE, PHYRDS, PHYWRTS, NULL, READTIM, WRITETIM, " \
  "NULL, PHYBLKRD, PHYBLKWRT, 0, 0, DBID, 0 FROM \"Q$WR_FILESTAT\" WHERE TEMPORARY = " temp

#define WORK(col) "(j.value ->> '$." col "')"
#define LIVE_FILESTAT_COLS                                                                                                          \
  "FILE# N,PHYRDS N,PHYWRTS N,PHYBLKRD N,OPTIMIZED_PHYBLKRD N,PHYBLKWRT N,SINGLEBLKRDS N,READTIM N,WRITETIM N,SINGLEBLKRDTIM N,"     \
  "AVGIOTIM N,LSTIOTIM N,MINIOTIM N,MAXIORTM N,MAXIOWTM N,CON_ID N"
#define LIVE_FILESTAT_SELECT(temp)                                                                                                  \
  "SELECT " WORK("FILE") ", " WORK("PHYRDS") ", " WORK("PHYWRTS") ", " WORK("PHYBLKRD") ", 0, " WORK("PHYBLKWRT") ", NULL, "         \
  WORK("READTIM") ", " WORK("WRITETIM") ", NULL, NULL, NULL, NULL, NULL, NULL, 0 FROM json_each(ORA_ENGINE_WORK('FILES')) j WHERE "   \
  WORK("TEMP") " = " temp

const ViewDef kEngineWorkViews[] = {
    {"V$LIBRARYCACHE",
     "NAMESPACE V64,GETS N,GETHITS N,GETHITRATIO N,PINS N,PINHITS N,PINHITRATIO N,RELOADS N,INVALIDATIONS N,DLM_LOCK_REQUESTS N,"
     "DLM_PIN_REQUESTS N,DLM_PIN_RELEASES N,DLM_INVALIDATION_REQUESTS N,DLM_INVALIDATIONS N,CON_ID N",
     "SELECT " WORK("NAMESPACE") ", " WORK("GETS") ", " WORK("GETHITS") ", CASE WHEN " WORK("GETS") " > 0 THEN 1.0 * " WORK("GETHITS") " / "
     WORK("GETS") " ELSE 1 END, " WORK("PINS") ", " WORK("PINHITS") ", CASE WHEN " WORK("PINS") " > 0 THEN 1.0 * " WORK("PINHITS") " / "
     WORK("PINS") " ELSE 1 END, " WORK("RELOADS") ", " WORK("INVALIDATIONS") ", 0, 0, 0, 0, 0, 0 FROM json_each(ORA_ENGINE_WORK('LIBRARY')) j",
     "", "-", false, "Shared statement cache activity since start-up"},
    {"V$FILESTAT", LIVE_FILESTAT_COLS, LIVE_FILESTAT_SELECT("0"), "", "-", false, "Reads and writes of the data files since start-up"},
    {"V$TEMPSTAT", LIVE_FILESTAT_COLS, LIVE_FILESTAT_SELECT("1"), "", "-", false, "Reads and writes of the temporary files since start-up"},
    {"V$LATCH",
     "ADDR R8,LATCH# N,LEVEL# N,NAME V64,HASH N,GETS N,MISSES N,SLEEPS N,IMMEDIATE_GETS N,IMMEDIATE_MISSES N,SPIN_GETS N,WAIT_TIME N,CON_ID N",
     "SELECT NULL, " WORK("LATCH") ", 0, " WORK("NAME") ", " WORK("HASH") ", " WORK("GETS") ", " WORK("MISSES") ", " WORK("SLEEPS") ", 0, 0, "
     "NULL, NULL, 0 FROM json_each(ORA_ENGINE_WORK('LATCHES')) j",
     "", "-", false, "The engine's locks as latches since start-up"},
    {"DBA_HIST_LIBRARYCACHE",
     "SNAP_ID N,DBID N,INSTANCE_NUMBER N,NAMESPACE V15,GETS N,GETHITS N,PINS N,PINHITS N,RELOADS N,INVALIDATIONS N,DLM_LOCK_REQUESTS N,"
     "DLM_PIN_REQUESTS N,DLM_PIN_RELEASES N,DLM_INVALIDATION_REQUESTS N,DLM_INVALIDATIONS N,CON_DBID N,CON_ID N",
     "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, NAMESPACE, GETS, GETHITS, PINS, PINHITS, RELOADS, INVALIDATIONS, 0, 0, 0, 0, 0, DBID, 0 "
     "FROM \"Q$WR_LIBRARYCACHE\"",
     "", "-", false, "Shared statement cache activity kept at each snapshot"},
    // The permanent tablespaces share the one database file: its row names
    // no tablespace.
    {"DBA_HIST_FILESTATXS", FILESTAT_COLS, FILESTAT_SELECT("0"), "", "-", false, "Reads and writes of the data files kept at each snapshot"},
    {"DBA_HIST_TEMPSTATXS", FILESTAT_COLS, FILESTAT_SELECT("1"), "", "-", false,
     "Reads and writes of the temporary files kept at each snapshot"},
    {"DBA_HIST_LATCH",
     "SNAP_ID N,DBID N,INSTANCE_NUMBER N,LATCH_HASH N,LATCH_NAME V64,LEVEL# N,GETS N,MISSES N,SLEEPS N,IMMEDIATE_GETS N,"
     "IMMEDIATE_MISSES N,SPIN_GETS N,SLEEP1 N,SLEEP2 N,SLEEP3 N,SLEEP4 N,WAIT_TIME N,CON_DBID N,CON_ID N",
     "SELECT SNAP_ID, DBID, INSTANCE_NUMBER, LATCH_HASH, LATCH_NAME, 0, GETS, MISSES, SLEEPS, 0, 0, NULL, NULL, NULL, NULL, NULL, "
     "NULL, DBID, 0 FROM \"Q$WR_LATCH\"",
     "", "-", false, "The engine's locks as latches, kept at each snapshot"},
};

#undef WORK
#undef LIVE_FILESTAT_COLS
#undef LIVE_FILESTAT_SELECT
#undef FILESTAT_COLS
#undef FILESTAT_SELECT

} // namespace

std::span<const ViewDef> engineWorkViews() { return kEngineWorkViews; }

} // namespace quarn::embedded
