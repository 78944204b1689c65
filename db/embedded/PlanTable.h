#pragma once
// Dictionary objects of plans and tuning: SYS.PLAN_TABLE$ (a global temporary
// table, rows kept for the session) with its public synonym PLAN_TABLE, and
// the engine's table of tuning tasks.

struct sqlite3;

namespace quarn::embedded {

// Creates what is missing; safe to run on every dictionary upgrade.
void ensurePlanObjects(sqlite3 *db);

} // namespace quarn::embedded
