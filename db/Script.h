#pragma once
// Runs a multi-statement text on a session, statement by statement, split as
// SQL*Plus splits (SqlText::splitScript). Each statement's outcome is kept in
// results(); queries are opened on query() and queryOpened() is emitted while
// their rows can still be read (the next statement re-uses the query).
// SQL*Plus command lines are not sent: clientCommand() is emitted for them so
// a caller can act on SET, PROMPT and the like.

#include "db/DbError.h"
#include "db/SqlText.h"

#include <QAtomicInt>
#include <QObject>
#include <QPointer>

namespace quarn {

class Session;
class Query;

struct ScriptResult {
  int index = 0;
  ScriptStatement statement;
  StatementKind kind = StatementKind::Other;
  int functionCode = 0;
  qint64 rowsAffected = 0;   // DML rows processed; query: rows fetched by the script
  bool failed = false;
  bool skipped = false;      // client command, or not run after a stop
  DbError error;             // offset relative to statement.text
  qint64 elapsedMs = 0;
};

class Script : public QObject {
  Q_OBJECT
public:
  explicit Script(QObject *parent = nullptr);
  explicit Script(Session *session, QObject *parent = nullptr);
  ~Script() override;

  Session *session() const { return session_; }
  void setSession(Session *s);
  QString sql() const { return sql_; }
  void setSQL(const QString &text) { sql_ = text; }

  bool stopOnError() const { return stopOnError_; }
  void setStopOnError(bool on) { stopOnError_ = on; }
  // Rows a query statement fetches before queryOpened() (default 500).
  int queryFetchRows() const { return queryFetchRows_; }
  void setQueryFetchRows(int n) { queryFetchRows_ = n < 1 ? 1 : n; }

  // Runs every statement. Returns true when none failed. Never throws for a
  // statement's error; throws only when the session is not connected.
  bool execute();
  // Thread-safe: stops after (and interrupts) the running statement.
  void cancel();
  bool wasCancelled() const { return cancelled_.loadRelaxed() != 0; }

  QList<ScriptStatement> statements() const { return SqlText::splitScript(sql_); }
  const QList<ScriptResult> &results() const { return results_; }
  int errorCount() const;
  Query *query() const { return query_; }

Q_SIGNALS:
  void statementStarted(int index, int total, const quarn::ScriptStatement &statement);
  void queryOpened(int index, quarn::Query *query);
  void clientCommand(int index, const quarn::ScriptStatement &statement);
  void statementFinished(const quarn::ScriptResult &result);
  void progress(int done, int total);
  void finished(bool ok);

private:
  QPointer<Session> session_;
  Query *query_ = nullptr;
  QString sql_;
  bool stopOnError_ = false;
  int queryFetchRows_ = 500;
  QList<ScriptResult> results_;
  QAtomicInt cancelled_{0};
};

} // namespace quarn
