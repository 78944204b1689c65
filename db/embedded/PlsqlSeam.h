#pragma once
// The seam where a PL/SQL interpreter plugs into the embedded database.
//
// The engine recognises PL/SQL (anonymous blocks, CALL/EXEC, CREATE
// PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE) and hands the text to the handler
// installed with setPlsqlHandler(). Without one such statements fail with
// ORA-06550. The handler works through PlsqlHost: it runs SQL with binds as
// the calling session and keeps the dictionary (ALL_SOURCE, ALL_ERRORS,
// ALL_OBJECTS status) through the store helpers.

#include "db/Driver.h"

#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace quarn::embedded {

struct PlsqlError {
  int line = 0;
  int position = 0;
  QString text;          // "PLS-00201: identifier 'X' must be declared"
  bool warning = false;
  int messageNumber = 0;
};

class PlsqlHost {
public:
  virtual ~PlsqlHost() = default;
  // Runs one SQL statement (not PL/SQL) as this session, inside its transaction.
  virtual ExecResult executeSql(const QString &sql, QList<Param> &params) = 0;
  virtual QString sessionUser() const = 0;
  virtual QString currentSchema() const = 0;
  // The session's SQLite connection, for the Q$ dictionary tables.
  virtual sqlite3 *handle() = 0;

  // Stores a program unit (creating or replacing the object) and returns its
  // object id. type: PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE, TYPE BODY.
  virtual qint64 storeProgramUnit(const QString &owner, const QString &name, const QString &type, const QStringList &sourceLines,
                                  const QList<PlsqlError> &errors) = 0;
  virtual bool dropProgramUnit(const QString &owner, const QString &name, const QString &type) = 0;
  // Source lines of a stored unit; empty when it does not exist.
  virtual QStringList programUnitSource(const QString &owner, const QString &name, const QString &type) = 0;
  // Call after writing Q$ tables directly so that cached dictionary data is dropped.
  virtual void dictionaryChanged() = 0;
  // Lines queued by DBMS_OUTPUT.PUT_LINE, kept per session.
  virtual QStringList &outputBuffer() = 0;
  // Interpreter state kept with the session (package variables, DBMS_OUTPUT).
  virtual std::shared_ptr<void> &plsqlState() = 0;
};

class PlsqlHandler {
public:
  virtual ~PlsqlHandler() = default;
  // Runs a PL/SQL block, CALL, or CREATE of a program unit. Returns a result
  // of kind PlSql (warnings such as "ORA-24344: success with compilation
  // error" go into ExecResult::warnings) or throws DbException.
  virtual ExecResult execute(PlsqlHost &host, const QString &sql, QList<Param> &params) = 0;
  // A session opened: the handler registers its SQL functions on the connection.
  virtual void sessionOpened(PlsqlHost &) {}
  // Around each INSERT/UPDATE/DELETE/MERGE of a session (triggers). beforeDml
  // returns a token for afterDml; afterDml returns rows to add to the count.
  virtual int beforeDml(PlsqlHost &, const QString &, qint64) { return -1; }
  virtual qint64 afterDml(PlsqlHost &, int, bool) { return 0; }
  // A function name the translator does not know: a stored function callable
  // from SQL as "Q$PLFN"(key, args...) returning type.
  virtual bool resolveFunction(sqlite3 *, const QString &, const QStringList &, QString *, DataType *) { return false; }
};

// Process-wide handler; pass nullptr to remove it.
void setPlsqlHandler(std::shared_ptr<PlsqlHandler> handler);
std::shared_ptr<PlsqlHandler> plsqlHandler();

} // namespace quarn::embedded
