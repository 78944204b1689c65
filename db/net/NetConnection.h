#pragma once
// The "net" driver: an access-layer connection over an Oracle Net session.
//
// Statements are classified from their text (query, DML, PL/SQL, other) to
// build the execute call; query rows are decoded straight into RowBatch
// cells (no Value per cell), LOB columns are fetched inline through LONG /
// LONG RAW defines, and recently used statements keep their server cursor so
// that running them again costs one re-execute instead of a parse.
//
// A call that gets no answer (the call timeout, a ping's own timeout, or a
// cancel the server ignores) cuts the connection: the call fails with a
// clear error and the connection reports itself broken.

#include "db/Driver.h"
#include "db/net/ClientChannel.h"
#include "db/net/ConnectTarget.h"

#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quarn::net {

class NetCursor;

// Runs one action when a deadline passes unless disarmed first; used to cut
// a connection whose server stopped answering.
class CallWatchdog {
public:
  ~CallWatchdog();
  void arm(int ms, std::function<void()> onExpire);
  void disarm();

private:
  void loop();
  std::mutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  bool stop_ = false;
  bool armed_ = false;
  bool running_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::function<void()> action_;
};

// A statement whose server cursor is kept for re-execution.
struct CachedStatement {
  quint32 cursorId = 0;
  QByteArray signature;           // bind types and shapes it was parsed with
  bool isQuery = false;
  bool defined = false;           // LONG defines sent for its LOB columns
  bool inUse = false;             // an open result is reading from it
  QList<ColumnMeta> columns;
  quint64 lastUse = 0;
};

// Everything one Oracle Net session shares between the connection and its
// open cursors (a cursor may outlive the connection object).
class NetSession : public std::enable_shared_from_this<NetSession> {
public:
  explicit NetSession(const ConnectParams &p);
  ~NetSession();

  void open();                                // resolves params_.server
  void openTarget(const ConnectTarget &target); // tries the addresses in order
  void close();

  // One request/response round trip. Throws on errors other than those in
  // tolerated (e.g. 1403 for fetches); timeoutMs > 0 arms the watchdog.
  Response roundTrip(TtcWriter &w, ResponseKind kind, ResponseContext &ctx, int timeoutMs = 0,
                     std::initializer_list<int> tolerated = {});
  // The same without turning a server error into an exception.
  Response exchange(TtcWriter &w, ResponseKind kind, ResponseContext &ctx, int timeoutMs = 0);
  TtcWriter writer() { return TtcWriter(&ch_->caps()); }
  quint8 nextSeq() { return ch_->nextSeq(); }
  // Queues a server cursor to be closed with the next request.
  void closeCursorLater(quint32 id) { pendingCloses_.append(id); }
  void writePendingCloses(TtcWriter &w);
  void requireUsable() const;
  [[noreturn]] void throwError(const ErrorInfo &e, int sqlChars = -1) const;

  ExecResult execute(const QString &sql, QList<Param> &params);
  // Array DML in one call per chunk of rows; *handled false: the statement
  // or its values need the row-by-row way.
  BatchResult executeBatch(const QString &sql, const QList<Param> &shape, const QList<QList<Value>> &rows,
                           bool continueOnError, bool *handled);
  // A cursor a call opened on the server, ready to fetch.
  std::unique_ptr<NetCursor> openedCursor(const CursorRef &c);
  QList<quint8> defineFetchTypes(quint32 cursorId, const QList<ColumnMeta> &columns, bool defined);
  // Temporary LOBs carry LOB bind values.
  QByteArray createTempLob(bool blob, bool nchar);
  QByteArray writeLob(const QByteArray &locator, bool blob, bool nchar, const Value &v);
  void freeTempLob(const QByteArray &locator);
  void simpleCall(quint8 function, int timeoutMs = 0);
  void cancel();
  void releaseStatement(quint32 cursorId, bool exhausted);

  ConnectParams params_;
  std::unique_ptr<ClientChannel> ch_;
  CallWatchdog watchdog_;
  QString serverVersion_;
  QString userName_;
  bool autoCommit_ = false;
  bool inTransaction_ = false;
  std::atomic<bool> broken_{false};
  std::atomic<bool> inCall_{false};
  std::atomic<quint64> callNumber_{0};      // counts calls, so a late cancel cannot hit the next one
  std::atomic<bool> busy_{false};           // an execute is under way (it may take several calls)
  std::atomic<bool> cancelPending_{false};  // cancelled between two of its calls
  std::atomic<bool> cutByWatchdog_{false};
  QString cutReason_;
  QList<quint32> pendingCloses_;
  QHash<QByteArray, CachedStatement> cache_;
  quint64 useCounter_ = 0;
  std::mutex cancelMutex_;

private:
  void connectOne(const NetAddress &a, const ConnectTarget &t);
  void logon();
  quint32 versionNumber_ = 0;
  QString queryVersionText(quint32 versionNumber);
};

class NetConnection : public DriverConnection {
public:
  explicit NetConnection(const ConnectParams &p);
  explicit NetConnection(std::shared_ptr<NetSession> s);
  ~NetConnection() override;

  // Connects to the server of the params (or to the given target) and logs on.
  void open() { s_->open(); }
  void openTarget(const ConnectTarget &t) { s_->openTarget(t); }

  ExecResult execute(const QString &sql, QList<Param> &params) override;
  BatchResult executeBatch(const QString &sql, const QList<Param> &shape, const QList<QList<Value>> &rows,
                           bool continueOnError) override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override { return s_->inTransaction_; }
  void ping() override;
  QString serverVersion() const override { return s_->serverVersion_; }
  QString userName() const override { return s_->userName_; }
  void setAutoCommit(bool on) override { s_->autoCommit_ = on; }
  void cancel() override { s_->cancel(); }
  void close() override;
  bool isBroken() const override { return s_->broken_; }

private:
  std::shared_ptr<NetSession> s_;
};

// Seconds a ping waits for the server when no call timeout is set.
constexpr int kPingTimeoutSec = 10;

} // namespace quarn::net
