#pragma once
// A statement on a session: SQL text with :binds and &macros, execution, and
// for a query its result fetched in batches into a RowStore.
//
// open() runs the query and fetches the first fetchRows() rows (all rows with
// fetchAll()); more come with fetchMore(n), next() past the end, last(), or
// in the background with startFetchAll(), which fetches batch by batch on the
// session's worker and appends each batch on the query's thread (progress()
// after each). Nothing beyond what was asked is materialised.
//
// Cached updates: with cachedUpdates() on, post() and deleteRecord() only
// mark rows; applyUpdates() sends them as UPDATE/INSERT/DELETE statements on
// updatingTable(), rows identified by their ROWID column. With it off, each
// post()/deleteRecord() is sent at once. Either way the result must select
// ROWID (or set keyFields()) for the rows to be modifiable.

#include "db/Driver.h"
#include "db/RowStore.h"
#include "db/SqlText.h"
#include "db/DataSet.h"

#include <QAtomicInt>
#include <QHash>
#include <QPointer>
#include <memory>

namespace quarn {

class Session;

class Query : public DataSet {
  Q_OBJECT
public:
  explicit Query(QObject *parent = nullptr);
  explicit Query(Session *session, QObject *parent = nullptr);
  ~Query() override;

  // ---- session (may be changed while closed)
  Session *session() const { return session_; }
  void setSession(Session *s);

  // ---- SQL text. Changing it closes the query and re-reads params/macros
  // (values of params and macros whose names remain are kept).
  QString sql() const { return sql_; }
  QString text() const { return sql_; }
  void setSQL(const QString &sql);
  void clear();                          // empty text, no params/macros
  void addLine(const QString &line);     // appends line + "\n"
  void appendSQL(const QString &text);   // appends as is
  // Text as sent: macros substituted.
  QString finalSQL() const;
  StatementInfo statementInfo() const;   // from the text, without executing
  bool isQuery() const { return statementInfo().returnsRows(); }
  int sqlFunctionCode() const { return statementInfo().functionCode; }

  // ---- parameters (:name or :1), by name (case-insensitive) or position
  // Off: the text is sent with no binds (CREATE TRIGGER texts need that).
  bool paramCheck() const { return paramCheck_; }
  void setParamCheck(bool on);
  int paramCount() const { return int(params_.size()); }
  QStringList paramNames() const;
  Param &paramAt(int index);                      // throws when out of range
  Param &paramByName(const QString &name);        // throws when unknown
  Param *findParam(const QString &name);
  void setParam(const QString &name, const Value &v, DataType type = DataType::Unknown,
                ParamDirection dir = ParamDirection::In);
  void setParam(int index, const Value &v, DataType type = DataType::Unknown,
                ParamDirection dir = ParamDirection::In);
  Value paramValue(const QString &name) const;
  const QList<Param> &params() const { return params_; }

  // ---- macros (&name), substituted as text before sending
  // Off: '&' is sent as written (scripts, where '&' is the server's).
  bool macroCheck() const { return macroCheck_; }
  void setMacroCheck(bool on);
  int macroCount() const { return int(macroNames_.size()); }
  QStringList macroNames() const { return macroNames_; }
  QString macroValue(const QString &name) const;
  void setMacro(const QString &name, const QString &value);

  // ---- execution
  // Both run the statement; when it returns rows the query becomes active
  // with the first batch fetched, otherwise it stays closed and
  // rowsAffected() tells what the statement did. Throw DbException.
  void open();
  void execute();
  void close();
  void refresh();    // re-runs the query keeping the current record number where possible
  bool isActive() const override { return active_; }
  bool isExecuting() const { return executing_; }
  // Thread-safe: interrupts the running statement or fetch (cancel() is
  // the data set's: it abandons an edit).
  void breakExec();
  qint64 rowsAffected() const { return rowsAffected_; }
  StatementKind statementKind() const { return kind_; }
  QStringList warnings() const { return warnings_; }
  // Of the last failure: code, message and 0-based offset in finalSQL()
  // (-1 when the server reported none).
  DbError lastError() const { return lastError_; }
  // Result sets the last run of a call returned to its caller
  // (DBMS_SQL.RETURN_RESULT), in order; handed over once. Those never taken
  // are closed by the next run.
  std::vector<std::shared_ptr<DriverCursor>> takeImplicitResults();
  // Shows a result set opened elsewhere (a REF CURSOR out value, an implicit
  // result) as this query's rows, fetched like a query's; read-only. An
  // empty pointer leaves the query closed. Throws DbException.
  void openCursor(std::shared_ptr<DriverCursor> cursor);
  int errorOffset() const { return lastError_.offset; }
  QString lastRowId() const { return lastRowId_; }

  // ---- fetching
  int fetchRows() const { return fetchRows_; }
  void setFetchRows(int n) { fetchRows_ = n < 1 ? 1 : n; }
  bool fetchAll() const { return fetchAll_; }
  void setFetchAll(bool on) { fetchAll_ = on; }
  bool fetchedAll() const { return fetchedAll_; }
  bool canFetchMore() const override { return active_ && !fetchedAll_ && !bgFetching_ && !asyncFetching_; }
  int fetchMore(int maxRows) override;       // synchronous (waits in an event loop)
  // Returns at once; the rows arrive with rowsAppended() and batchFetched().
  // What a grid calls while it paints. Ignored while a fetch is under way.
  void fetchMoreAsync(int maxRows);
  bool isFetching() const { return bgFetching_ || asyncFetching_; }
  void startFetchAll();                      // background; see progress()/fetchFinished()
  void cancelFetch();
  bool isFetchingAll() const override { return bgFetching_; }

  // ---- rows
  const QList<Column> &columns() const override { return columns_; }
  int rowCount() const override { return rows_.rowCount(); }
  Value valueAt(int row, int col) const override;
  void textAt(int row, int col, QString &out) const override;
  using DataSet::textAt;
  const RowStore &rowStore() const { return rows_; }

  // ---- updating
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool cachedUpdates() const { return cachedUpdates_; }
  void setCachedUpdates(bool on);
  // Table that post()/delete write to; default: the first table after FROM.
  QString updatingTable() const;
  void setUpdatingTable(const QString &t) { updatingTable_ = t; }
  // Key fields separated by ';'. Default: "ROWID" when the result has a ROWID column.
  QString keyFields() const { return keyFields_; }
  void setKeyFields(const QString &k) { keyFields_ = k; }
  bool canModify() const override;
  bool updatesPending() const;
  int pendingUpdateCount() const;
  // Sends the pending changes (deletes, then updates and inserts in row
  // order). Each change that went through is no longer pending, so after a
  // failure a second call sends only the rest.
  void applyUpdates();
  void cancelUpdates();     // restores the rows as fetched
  void refreshRecord();     // re-reads the current record by its key

  // Options kept for callers that set them; the access layer reads LOBs
  // whole and returns RAW as bytes whatever they say.
  bool autoCommit() const { return autoCommit_; }
  void setAutoCommit(bool on) { autoCommit_ = on; }
  bool deferredLobRead() const { return deferredLobRead_; }
  void setDeferredLobRead(bool on) { deferredLobRead_ = on; }
  bool rawAsString() const { return rawAsString_; }
  void setRawAsString(bool on) { rawAsString_ = on; }

Q_SIGNALS:
  void batchFetched(int added);            // fetchMoreAsync() done (0: nothing more, or failed)
  void progress(qint64 rowsFetched);       // after each background batch
  void fetchFinished(qint64 rowsFetched);  // background fetch ended (all rows or cancelled)
  void fetchFailed(const QString &message);
  void executingChanged(bool executing);
  // Before each UPDATE/INSERT/DELETE the query sends for post(), delete or
  // applyUpdates(); a window may start a transaction here.
  void aboutToSendChange();

protected:
  bool fetchNextBatch() override;
  void fetchAllRows() override;
  int doPost(int row, const Row &values, bool inserting) override;
  void doDelete(int row) override;

private:
  struct Deleted {
    int row;          // where it was when deleted (for cancelUpdates)
    Row values;       // as fetched
    quint32 tag;
  };
  void rebuildParams();
  void releaseCursor();
  void releaseImplicitResults();
  void takeCursor(std::unique_ptr<DriverCursor> cursor, QList<Column> cols, RowBatch &&batch, bool more);
  int appendBatch(RowBatch &&b, bool more);
  void postBatch(int maxRows);
  void runStatement();
  void checkSession() const;
  QStringList keyFieldList() const;
  int rowIdColumn() const;
  // Statements that write a row change; both throw DbException.
  void sendUpdate(const Row &original, const Row &now);
  void sendDelete(const Row &original);
  QString sendInsert(const Row &now);   // returns the new ROWID when known
  void appendKeyCondition(QString &sql, QList<Param> &binds, const Row &original) const;
  qint64 sendChange(const QString &sql, QList<Param> &binds, QString *rowId = nullptr);

  QPointer<Session> session_;
  QString sql_;
  QList<Param> params_;
  QStringList macroNames_;
  QHash<QString, QString> macros_;
  bool paramCheck_ = true;
  bool macroCheck_ = true;

  QList<Column> columns_;
  RowStore rows_;
  std::unique_ptr<DriverCursor> cursor_;   // used and destroyed on the session's worker
  std::vector<std::shared_ptr<DriverCursor>> implicit_;   // of the last run, not yet taken
  bool active_ = false;
  bool executing_ = false;
  bool fetchedAll_ = true;
  bool fetchAll_ = false;
  int fetchRows_ = 25;
  bool bgFetching_ = false;
  bool asyncFetching_ = false;
  QAtomicInt bgCancel_{0};
  quint64 generation_ = 0;   // bumps on close so late batches are dropped

  qint64 rowsAffected_ = 0;
  StatementKind kind_ = StatementKind::Other;
  QStringList warnings_;
  DbError lastError_;
  QString lastRowId_;

  bool readOnly_ = false;
  bool cachedUpdates_ = false;
  QString updatingTable_;
  QString keyFields_;
  bool autoCommit_ = true;
  bool deferredLobRead_ = false;
  bool rawAsString_ = false;

  QHash<quint32, Row> originals_;   // row tag -> values as fetched, for modified rows
  std::vector<Deleted> deleted_;     // cached deletes in order
  quint32 nextTag_ = 1;
};

} // namespace quarn
