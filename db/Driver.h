#pragma once
// The driver seam of the access layer. A driver turns connect parameters into
// a DriverConnection; everything above (Session, Query, Script,
// the listener) talks only to these interfaces.
//
// Threading: a DriverConnection and its cursors are used by one thread at a
// time (the session's worker thread). cancel() is the exception: it may be
// called from any thread while a call is running and must make that call fail
// with ORA-01013 within a second, leaving the connection usable.

#include "DbError.h"
#include "Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quarn {

class RowBatch;

enum class ConnectMode : quint8 { Normal, SysOper, SysDBA, SysASM };
enum class ParamDirection : quint8 { In, Out, InOut };
enum class StatementKind : quint8 { Query, Dml, Ddl, PlSql, Transaction, Session, Other };

struct ConnectParams {
  QString driver;      // "embedded" or "net"; empty: chosen from server
  QString user;
  QString password;
  QString server;      // embedded: "" (per-user sample) or a file path; net: host:port:SID, SN=..., host:port/svc, alias
  bool direct = true;
  QString homeName;
  ConnectMode mode = ConnectMode::Normal;
  bool autoCommit = false;
  bool useUnicode = true;
  int connectTimeoutSec = 15;
  int callTimeoutSec = 0; // 0: none
  // net, alias mode: the names file (tnsnames.ora) of the chosen Oracle home.
  // Empty: $TNS_ADMIN/tnsnames.ora, then $ORACLE_HOME/network/admin/tnsnames.ora.
  QString namesFile;
};

struct Column {
  QString name;
  DataType type = DataType::Unknown;
  QString typeName;   // Oracle's name: "VARCHAR2", "NUMBER", "DATE" ...
  int size = 0;       // byte/char length for text and raw
  int precision = 0;  // NUMBER precision, 0 when unset
  int scale = 0;      // NUMBER scale (-127 when unset as Oracle reports)
  bool nullable = true;
  bool charUsed = false;
};

class DriverCursor;

struct Param {
  QString name;        // without the colon; empty for purely positional
  DataType type = DataType::Unknown; // Unknown: taken from the value
  ParamDirection direction = ParamDirection::In;
  Value value;
  int size = 0;                // max size for out text/raw
  bool isArray = false;        // PL/SQL index-by table bind
  int arraySize = 0;           // max elements for out arrays
  QList<Value> array;
  // A REF CURSOR out value (type DataType::Cursor): the result set the call
  // opened, fetched by the caller; null when the call left it unopened.
  std::shared_ptr<DriverCursor> cursor;
};

class DriverCursor {
public:
  virtual ~DriverCursor() = default;
  virtual const QList<Column> &columns() const = 0;
  // Appends up to maxRows rows to out. Returns false once the result is
  // exhausted (rows may still have been appended in that call).
  virtual bool fetch(int maxRows, std::vector<Row> &out) = 0;
  virtual void close() = 0;
  // Same contract as fetch(), packing straight into out (already reset to
  // columns().size()). The default goes through fetch(); a driver that can
  // write cells without building Values overrides it, which is what keeps
  // large results cheap.
  virtual bool fetchInto(int maxRows, RowBatch &out);
};

struct ExecResult {
  StatementKind kind = StatementKind::Other;
  qint64 rowsAffected = 0;                 // DML rows processed, query rows fetched so far
  std::unique_ptr<DriverCursor> cursor;    // set for queries
  QStringList warnings;                    // e.g. "ORA-24344: success with compilation error"
  QString lastRowId;                       // ROWID of the last inserted/updated row, when known
  // Result sets a PL/SQL call returned to its caller (DBMS_SQL.RETURN_RESULT),
  // in the order returned.
  std::vector<std::unique_ptr<DriverCursor>> implicitResults;
};

// One failing row of an array DML call.
struct BatchError {
  int row = -1;        // index into the rows passed to executeBatch
  DbError error;
};

struct BatchResult {
  qint64 rowsAffected = 0;     // summed over the rows that ran
  QList<BatchError> errors;    // rows that failed (only with continueOnError)
};

class DriverConnection {
public:
  virtual ~DriverConnection() = default;

  // Executes one statement. params are bound by name (:name) or, where a
  // name is empty, by position; out and in-out params are updated in place.
  virtual ExecResult execute(const QString &sql, QList<Param> &params) = 0;

  // Array DML: runs one INSERT/UPDATE/DELETE/MERGE once per row of values.
  // shape names the binds (name, type, size; values ignored, In only) and
  // rows[i][j] is the value of shape[j] for row i. With continueOnError the
  // failing rows are collected in BatchResult::errors and the others still
  // run (Oracle's batch errors); without it the first failing row throws a
  // BatchException naming that row, and the rows before it stay applied in
  // the open transaction (the caller decides: savepoint, rollback, commit).
  // The default runs execute() row by row; drivers that can send many rows
  // in one round trip override it.
  virtual BatchResult executeBatch(const QString &sql, const QList<Param> &shape,
                                   const QList<QList<Value>> &rows, bool continueOnError);

  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;
  virtual void ping() = 0;                       // throws when the server does not answer
  virtual QString serverVersion() const = 0;     // "Oracle Database 19c ... Release 19.0.0.0.0 - ..."
  virtual QString userName() const = 0;          // as connected (upper case)
  virtual void setAutoCommit(bool on) = 0;
  virtual void cancel() = 0;                     // thread-safe, see above
  virtual void close() = 0;
  virtual bool isBroken() const { return false; } // network gone; needs reconnect
  // End-to-end attributes the client names its work with (MODULE, ACTION,
  // CLIENT_INFO, CLIENT_IDENTIFIER of V$SESSION); a null string leaves one as it is.
  virtual void setClientAttributes(const QString &module, const QString &action, const QString &clientInfo,
                                   const QString &clientId) {
    Q_UNUSED(module) Q_UNUSED(action) Q_UNUSED(clientInfo) Q_UNUSED(clientId)
  }
};

// Thrown by executeBatch() without continueOnError.
class BatchException : public DbException {
public:
  BatchException(int row, qint64 rowsDone, const DbError &e)
      : DbException(e), row_(row), rowsDone_(rowsDone) {}
  int row() const { return row_; }              // index of the failing row
  qint64 rowsAffected() const { return rowsDone_; } // by the rows before it
private:
  int row_;
  qint64 rowsDone_;
};

using DriverFactory = std::function<std::unique_ptr<DriverConnection>(const ConnectParams &)>;

// Registry of drivers by name. Drivers register themselves at start-up
// (registerBuiltinDrivers) so that linking a driver library is enough.
class DriverRegistry {
public:
  static void add(const QString &name, DriverFactory factory);
  static bool has(const QString &name);
  static QStringList names();
  // Chooses the driver (params.driver, else "embedded" for an empty server or
  // an "embedded" server text, else "net") and connects. Throws DbException.
  static std::unique_ptr<DriverConnection> connect(const ConnectParams &params);
};

} // namespace quarn
