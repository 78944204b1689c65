#pragma once
// What a snapshot keeps of the engine's own work below its statements: the
// shared statement cache (DBA_HIST_LIBRARYCACHE), the reads and writes of
// its files (DBA_HIST_FILESTATXS, DBA_HIST_TEMPSTATXS) and its locks as
// latches (DBA_HIST_LATCH).

#include "db/embedded/WorkloadRepository.h"

struct sqlite3;

namespace quarn::embedded {

class EngineMetrics;

void ensureEngineTables(sqlite3 *db);
void keepEngineFigures(sqlite3 *db, qint64 snapId, qint64 dbid, qint64 inst, const std::vector<SnapshotSource::LibraryCache> &library,
                       const std::vector<SnapshotSource::FileStat> &files, const std::vector<SnapshotSource::Latch> &latches);
void dropEngineFigures(sqlite3 *db, qint64 dbid, qint64 low, qint64 high);

// The figures as the engine measures them, for the default snapshot source.
std::vector<SnapshotSource::LibraryCache> measuredLibraryCache(EngineMetrics &m);
std::vector<SnapshotSource::FileStat> measuredFileStats(EngineMetrics &m, sqlite3 *db, const QString &path);
std::vector<SnapshotSource::Latch> measuredLatches(EngineMetrics &m);

// ORA_ENGINE_WORK('LIBRARY' | 'FILES' | 'LATCHES'): the same figures now, as
// a JSON array, for V$LIBRARYCACHE, V$FILESTAT, V$TEMPSTAT and V$LATCH.
void registerEngineWorkFunction(sqlite3 *db, EngineMetrics *m);

} // namespace quarn::embedded
