/*
 * Copies the current rows of SYS.V$SGA and SYS.V$SGASTAT into Q$WR_SGA and Q$WR_SGASTAT, tagged
 * with the snapshot, DBID and instance.
 */
#include "db/embedded/WorkloadRepositoryMemory.h"

#include "db/embedded/Catalog.h"

namespace quarn::embedded {

void keepMemory(sqlite3 *db, qint64 snapId, qint64 dbid, qint64 inst) {
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SGA\" SELECT ?, ?, ?, NAME, VALUE FROM \"SYS.V$SGA\""), {snapId, dbid, inst});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SGASTAT\" SELECT ?, ?, ?, NAME, POOL, BYTES FROM \"SYS.V$SGASTAT\""), {snapId, dbid, inst});
}

} // namespace quarn::embedded
