#pragma once
// One session of an embedded database: a SQLite connection with Oracle's
// transaction, error and statement semantics on top.

#include "db/Driver.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "db/embedded/OraFunctions.h"
#include "db/embedded/PlsqlSeam.h"
#include "db/embedded/SessionStore.h"
#include "db/embedded/Translator.h"

#include <QElapsedTimer>
#include <functional>
#include <QHash>
#include <QSet>
#include <atomic>
#include <map>
#include <mutex>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quarn::embedded {

class EmbeddedCursor;

struct PlanResult;
class PlanBuilder;
struct PlanCache;

// A multi-table insert (INSERT ALL / INSERT FIRST) as a plan shows it.
struct MultiTableInsert {
  QString subquery;
  int subqueryPos = 0; // offset of the subquery in the statement
  std::vector<TableRef> targets;
};

// The single-table inserts a multi-table insert amounts to, in order; empty
// when sql is not one. With shape, only the statement's parts are read into
// it (the result is then one empty string for a multi-table insert).
QStringList multiTableInserts(const QString &sql, MultiTableInsert *shape = nullptr);

class EmbeddedSession : public DriverConnection, public PlsqlHost {
public:
  EmbeddedSession(std::shared_ptr<EmbeddedDatabase> db, const QString &user, ConnectMode mode, const ClientInfo &client);
  ~EmbeddedSession() override;

  // DriverConnection
  ExecResult execute(const QString &sql, QList<Param> &params) override;
  BatchResult executeBatch(const QString &sql, const QList<Param> &shape, const QList<QList<Value>> &rows,
                           bool continueOnError) override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override { return inTxn_; }
  void ping() override;
  QString serverVersion() const override;
  QString userName() const override { return user_; }
  void setAutoCommit(bool on) override { autoCommit_ = on; }
  void cancel() override;
  void close() override;
  void setClientAttributes(const QString &module, const QString &action, const QString &clientInfo, const QString &clientId) override;

  // PlsqlHost
  ExecResult executeSql(const QString &sql, QList<Param> &params) override;
  QString sessionUser() const override { return user_; }
  QString currentSchema() const override { return ctx_.currentSchema; }
  sqlite3 *handle() override { return db_; }
  qint64 storeProgramUnit(const QString &owner, const QString &name, const QString &type, const QStringList &sourceLines,
                          const QList<PlsqlError> &errors) override;
  bool dropProgramUnit(const QString &owner, const QString &name, const QString &type) override;
  QStringList programUnitSource(const QString &owner, const QString &name, const QString &type) override;
  void dictionaryChanged() override;
  QStringList &outputBuffer() override { return output_; }
  std::shared_ptr<void> &plsqlState() override { return plsqlState_; }

  // Engine internals used by the DDL executor and the sample builder.
  Catalog &catalog() { return *catalog_; }
  FnContext &context() { return ctx_; }
  EmbeddedDatabase &database() { return *database_; }
  bool isDba() const { return isDba_; }
  // Batch mode: DDL does not commit (used to build a database in one transaction).
  void setBatchMode(bool on) { batch_ = on; }
  void beginBatch();
  void commitBatch();
  QString resolveLink(const QString &link, int pos);
  QString nlsLengthSemantics() const { return lengthSemantics_; }
  DbException mapError(int rc, const QString &sqliteSql, StatementKind kind, bool update = false);
  void runSql(const QString &sql);

  // Plans (ExplainPlan.cpp): the plan of a statement as this session's
  // optimizer sees it, without writing it anywhere.
  // prepare, when given, adjusts the builder first (trial indexes).
  PlanResult planOf(const QString &statement, const std::function<void(PlanBuilder &)> &prepare = {});
  QString optimizerMode() const;

  // Sessions and kill (EmbeddedSessionState.cpp)
  int sid() const { return sid_; }
  int serial() const { return serial_; }
  // ALTER SYSTEM KILL SESSION reaching this session from another thread:
  // a running call stops, an idle open transaction is rolled back now.
  void killFromOutside();
  bool killed() const { return killed_.load(); }
  // A query's cursor reports what was fetched from it.
  void cursorFinished(const QString &sqlId, qint64 rows, qint64 fetches);

  // Cursors
  void cursorClosed(EmbeddedCursor *c);
  bool cancelRequested() const { return cancel_.load(); }
  bool busyWait(int count);
  // A statement executed (and parsed, as every execution of a client's text is).
  void countExecution();

private:
  friend class EmbeddedCursor;
  struct CallScope;

  ExecResult executeQuery(const QString &sql, QList<Param> &params);
  ExecResult executeDml(const QString &sql, QList<Param> &params);
  ExecResult executeDdl(const QString &sql);
  ExecResult executeTransaction(const QString &sql);
  ExecResult executeSession(const QString &sql);
  ExecResult executePlsql(const QString &sql, QList<Param> &params);
  ExecResult executeLockTable(const QString &sql);
  ExecResult executeExplain(const QString &sql);
  void registerPlanFunctions();

  std::shared_ptr<const Translation> translate(const QString &sql);
  sqlite3_stmt *prepare(const QString &sql);
  // slotParams, when given, receives the index in params bound to each ?n (-1: none).
  // slotParams receives the parameter bound to each slot (-1: none); known
  // gives it instead of matching names again (rows of one array call).
  // keepText, when given, holds the UTF-8 of text values until the caller has
  // stepped the statement, so that SQLite need not copy them. rowValues, when
  // given, are the values (params then give only the types): one row of an
  // array call, bound without copying each value into params.
  void bindParams(sqlite3_stmt *st, const Translation &t, QList<Param> &params, std::vector<int> *slotParams = nullptr,
                  const std::vector<int> *known = nullptr, std::vector<QByteArray> *keepText = nullptr,
                  const QList<Value> *rowValues = nullptr);
  void ensureWriteTransaction(int waitMs = -1);
  // The transaction changed rows of a table (its object id), or locked it in a mode.
  void noteTableChange(qint64 objectId, qint64 rows, int mode = 3);
  ExecResult executeSystem(const QString &sql);
  // Ends a killed session and throws ORA-00028.
  [[noreturn]] void killedCall();
  void callBegins(const QString &sql);
  void callEnds();
  PageCounters pageCounters() const;
  void checkDictionary();
  // Global temporary tables: each session holds its rows in TEMP copies
  // that shadow the (always empty) shared definition.
  void syncTempTables();
  void clearTransactionTempTables();
  void invalidateCursors();
  qint64 nextval(const QString &owner, const QString &name);
  QByteArray parametersJson();

  std::shared_ptr<EmbeddedDatabase> database_;
  sqlite3 *db_ = nullptr;
  std::unique_ptr<Catalog> catalog_;
  // statements and table statistics kept between plans (ExplainPlan.cpp);
  // released before the connection closes
  std::shared_ptr<PlanCache> planCache_;
  FnContext ctx_;
  QString user_;
  bool isDba_ = false;
  bool autoCommit_ = false;
  bool inTxn_ = false;
  bool batch_ = false;
  bool closed_ = false;
  int sid_ = 0;
  int serial_ = 0;
  // The call in progress: one outermost call at a time holds callMutex_, so
  // that a kill from another thread finds the connection idle or waits for it.
  std::mutex callMutex_;
  int callDepth_ = 0;
  std::atomic<bool> killed_{false};
  QString callSqlId_, callSqlText_;
  int callCommand_ = 0;
  qint64 callRows_ = 0;
  qint64 callParses_ = 0;
  qint64 parses_ = 0;
  QElapsedTimer callTimer_;
  QElapsedTimer memoryTimer_; // when memoryBytes_ was last measured
  qint64 memoryBytes_ = 0;
  qint64 callCpuStart_ = 0;
  PageCounters callPagesStart_;
  // the open transaction: rows changed and tables touched (object id -> lock mode)
  qint64 txnRows_ = 0;
  std::map<qint64, int> txnTables_;
  PageCounters txnPagesStart_;
  QByteArray sessionsSnapshot_;
  QElapsedTimer snapshotAge_;
  // The side file's rows the current statement's views read (see sessionsJson in open()).
  std::shared_ptr<const StoreRows> storeRows_[3];
  QElapsedTimer storeRowsAge_[3];
  std::atomic<bool> cancel_{false};
  std::atomic<int> running_{0};
  int waitOverrideMs_ = -1;
  QElapsedTimer busyTimer_;
  QHash<QString, std::shared_ptr<const Translation>> cache_;
  QSet<EmbeddedCursor *> cursors_;
  QStringList output_;
  std::shared_ptr<void> plsqlState_;
  QString lengthSemantics_ = QStringLiteral("BYTE");
  QHash<QString, QString> sessionParams_;
  sqlite3_stmt *versionStmt_ = nullptr;
  QHash<QString, QString> tempTables_;  // physical name -> schema text it was made from
  QStringList transactionTempTables_;   // ON COMMIT DELETE ROWS
};

} // namespace quarn::embedded
