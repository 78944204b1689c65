#pragma once
// Whole-table copies between a database file and the session's schema:
// an Oracle table made for a sheet or Access table (types that lose nothing,
// names quoted, the comment "Imported Table"), and an Oracle table's rows
// into a table of an SQLite file (a new table, or rows added to an existing
// one).

#include "transfer/core/ExportJob.h"
#include "transfer/core/ImportReader.h"

#include <memory>

namespace quarn {
class Session;
}

namespace quarn::transfer {

namespace TableTransfer {

// Creates owner.table from the columns (and the first rows, for their types)
// of a part of the file, unless the table exists: *created tells which. DDL
// commits, so callers run it before any row of an import is inserted. Notes
// on how columns were mapped (a time-of-day column made DATE) go to *notes.
bool createTableFor(Session *session, const QString &path, int part, const ImportReaderOptions &options, const QString &owner,
                    const QString &table, bool *created, QString *error, QStringList *notes = nullptr);

// The rows of owner.table into target of the SQLite file at sqlitePath.
// append: add to target (created when missing); otherwise target must not exist.
std::unique_ptr<ExportJob> sqliteExport(Session *session, const QString &owner, const QString &table, const QString &sqlitePath,
                                        const QString &target, bool append);

} // namespace TableTransfer

} // namespace quarn::transfer
