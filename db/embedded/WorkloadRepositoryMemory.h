#pragma once
// The memory figures a snapshot keeps: V$SGA's parts (DBA_HIST_SGA) and
// V$SGASTAT's pools with the room left in the page cache as 'free memory'
// (DBA_HIST_SGASTAT), measured on the connection that takes the snapshot.

#include <QtGlobal>

struct sqlite3;

namespace quarn::embedded {

void keepMemory(sqlite3 *db, qint64 snapId, qint64 dbid, qint64 inst);

} // namespace quarn::embedded
