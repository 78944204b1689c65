#include "db/embedded/WorkloadRepositoryMemory.h"

#include "db/embedded/Catalog.h"

namespace quarn::embedded {

void keepMemory(sqlite3 *db, qint64 snapId, qint64 dbid, qint64 inst) {
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SGA\" SELECT ?, ?, ?, NAME, VALUE FROM \"SYS.V$SGA\""), {snapId, dbid, inst});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SGASTAT\" SELECT ?, ?, ?, NAME, POOL, BYTES FROM \"SYS.V$SGASTAT\""), {snapId, dbid, inst});
  // the page cache may grow to its configured size: what it does not hold yet is free
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SGASTAT\" VALUES (?, ?, ?, 'free memory', 'shared pool', "
                            "MAX(0, ORA_SETTING('cache_bytes') - ORA_MEMORY('cache_used')))"),
         {snapId, dbid, inst});
}

} // namespace quarn::embedded
