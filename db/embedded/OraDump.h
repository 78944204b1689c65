#pragma once
// DUMP (a value's stored bytes) and UNISTR as SQLite user functions.

struct sqlite3;

namespace quarn::embedded {

// Registers ORA_DUMP(value, type code, format, start, length) and ORA_UNISTR(text).
void registerDumpFunctions(sqlite3 *db);

} // namespace quarn::embedded
