#pragma once
// SQL functions the storage and instance views read their figures through
// (ORA_DATAFILES, ORA_DBFILE_BYTES, ORA_LOG_SEQUENCE, ORA_MEMORY, ORA_SETTING).

#include <QHash>
#include <QString>

struct sqlite3;

namespace quarn::embedded {

struct FnContext;

void registerInstanceFunctions(sqlite3 *db, FnContext *ctx);
// Bytes of the database file held by each tablespace, from the pages of its
// b-trees (dbstat); pages of no segment count to SYSTEM or SYSAUX.
QHash<QString, qint64> tablespaceBytes(sqlite3 *db);

} // namespace quarn::embedded
