#pragma once
// The AWR SQL report of a statement run from the SQL window: a snapshot, the
// statement (every row fetched), a snapshot, and the report of the statement
// between the two. The statement's SQL_ID is what the session itself says
// it ran last (PREV_SQL_ID of its own V$SESSION row), read right after the
// run and passed to the report as a bind.

#include <QString>

#include <functional>

namespace quarn {

class DriverConnection;

namespace AwrSqlRun {

// Whether the statement only reads: a SELECT or WITH query. Others change
// data or the schema when run, so the window asks before running them.
bool isQuery(const QString &statement);

// The SQL_ID of the statement the session ran before this one.
QString previousSqlId();

struct Result {
  qint64 beginSnap = 0, endSnap = 0;
  qint64 rows = 0;        // fetched, or changed by a statement that is not a query
  QString sqlId;
  QString html, text;     // the report's rows joined
};

// Runs every step on the connection (the session's worker). progress gets
// 10..100 as the steps end; cancelled is asked between steps and fetches
// and stops the run with ORA-01013.
Result run(DriverConnection &c, const QString &statement, const std::function<void(int)> &progress,
           const std::function<bool()> &cancelled);

} // namespace AwrSqlRun
} // namespace quarn
