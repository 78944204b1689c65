#pragma once
// A database session. Every call to the driver runs on the session's own
// worker thread, which owns the DriverConnection; the calling thread waits in
// a local event loop (so windows keep painting and a cancel button stays
// alive) and gets the call's DbException rethrown. cancel() interrupts the
// running call from any thread.
//
//   Session s;
//   s.setUserName("SCOTT"); s.setPassword("tiger"); s.setServer("embedded");
//   s.open();
//   QString v = s.run([](DriverConnection &c) { return c.serverVersion(); });
//
// A thread other than the session's own (and the worker) waits blocking
// instead of in an event loop.

#include "db/Driver.h"

#include <QAtomicInt>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quarn {

class SessionWorker;

class Session : public QObject {
  Q_OBJECT
public:
  explicit Session(QObject *parent = nullptr);
  ~Session() override;   // closes the connection (rolling back) and stops the worker

  // ---- set before open()
  QString userName() const { return p_.user; }
  void setUserName(const QString &u) { p_.user = u; }
  QString password() const { return p_.password; }
  void setPassword(const QString &pw) { p_.password = pw; }
  QString server() const { return p_.server; }
  void setServer(const QString &s) { p_.server = s; }
  bool direct() const { return p_.direct; }
  void setDirect(bool on) { p_.direct = on; }
  QString homeName() const { return p_.homeName; }
  void setHomeName(const QString &h) { p_.homeName = h; }
  ConnectMode connectMode() const { return p_.mode; }
  void setConnectMode(ConnectMode m) { p_.mode = m; }
  bool useUnicode() const { return p_.useUnicode; }
  void setUseUnicode(bool on) { p_.useUnicode = on; }
  QString driverName() const { return p_.driver; }    // "" chooses from the server text
  void setDriverName(const QString &d) { p_.driver = d; }
  int connectTimeout() const { return p_.connectTimeoutSec; }
  void setConnectTimeout(int sec) { p_.connectTimeoutSec = sec; }
  const ConnectParams &connectParams() const { return p_; }
  void setConnectParams(const ConnectParams &p) { p_ = p; }

  // Applies at once on an open session.
  bool autoCommit() const { return p_.autoCommit; }
  void setAutoCommit(bool on);

  // ---- connection
  void open();                // connects; throws DbException
  void close();               // rolls back an open transaction; never throws
  void reconnect();           // close() then open()
  bool isConnected() const { return connected_; }
  bool isBroken() const { return broken_; }   // a call found the connection gone
  void ping();                // throws when the server does not answer
  QString serverVersion() const { return serverVersion_; }   // cached at open
  QString connectedUser() const { return connectedUser_; }   // upper case, as the server reports

  // ---- transactions (cached after every call, so cheap)
  bool inTransaction() const { return inTransaction_; }
  void startTransaction();
  void commit();
  void rollback();

  // "" is the database default (ALL_ROWS). On an open session sends
  // "ALTER SESSION SET OPTIMIZER_MODE = " + mode.
  QString optimizerMode() const { return optimizerMode_; }
  void setOptimizerMode(const QString &mode);

  // ---- running work on the worker thread
  // Thread-safe: interrupts the running call (ORA-01013 in the caller).
  void cancel();
  bool isBusy() const { return busy_.loadRelaxed() > 0; }
  QThread *workerThread() const { return thread_; }

  // Runs fn(DriverConnection&) on the worker and returns its result; the
  // caller waits (event loop or blocking, see above). Throws ORA-03114 when
  // not connected, and rethrows whatever fn threw.
  template <class F>
  auto run(F &&fn) -> std::invoke_result_t<F, DriverConnection &> {
    using R = std::invoke_result_t<F, DriverConnection &>;
    if constexpr (std::is_void_v<R>) {
      runTask([&](DriverConnection &c) { fn(c); });
    } else {
      std::optional<R> result;
      runTask([&](DriverConnection &c) { result.emplace(fn(c)); });
      return std::move(*result);
    }
  }
  void runTask(const std::function<void(DriverConnection &)> &task);

  // Queues work without waiting. done runs later on the session's thread
  // (with nullptr on success or the exception) unless receiver is gone by
  // then. Work on a closed session completes with ORA-03114.
  void post(std::function<void(DriverConnection &)> work, QObject *receiver,
            std::function<void(std::exception_ptr)> done);

Q_SIGNALS:
  void connected();
  void aboutToDisconnect();   // queries drop their cursors here
  void disconnected();
  void broken(const QString &message);   // the connection is gone; reconnect needed
  void busyChanged(bool busy);
  void transactionChanged(bool inTransaction);

private:
  struct Task;
  void dispatch(const std::shared_ptr<Task> &t);
  void execOnWorker(const std::shared_ptr<Task> &t);
  void wait(const std::shared_ptr<Task> &t);
  void finishTask(const std::shared_ptr<Task> &t);
  void noteCallState(bool inTx, bool broken, const QString &brokenMessage);
  void executeNoResult(const QString &sql);
  void applyOptimizerMode();

  ConnectParams p_;
  QThread *thread_ = nullptr;
  SessionWorker *worker_ = nullptr;
  std::unique_ptr<DriverConnection> conn_;   // created, used and destroyed on the worker
  mutable QMutex connMutex_;                 // guards conn_ against cancel() during open/close
  QString serverVersion_;
  QString connectedUser_;
  QString optimizerMode_;
  bool connected_ = false;
  bool inTransaction_ = false;
  bool explicitTransaction_ = false;   // startTransaction() on an auto-commit session
  bool broken_ = false;
  QAtomicInt busy_{0};

  friend class SessionWorker;
};

} // namespace quarn
