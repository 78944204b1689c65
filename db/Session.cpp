#include "db/Session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QWaitCondition>

namespace quarn {

// Lives in the worker thread; tasks are queued to it as functors.
class SessionWorker : public QObject {
public:
  using QObject::QObject;
};

struct Session::Task {
  std::function<void(DriverConnection *)> work;   // null connection: not connected
  std::exception_ptr error;
  bool blocking = false;       // the waiter sleeps on cv instead of running an event loop
  bool done = false;           // event-loop waiters: touched on the session thread only
  QEventLoop *loop = nullptr;
  QMutex m;
  QWaitCondition cv;
  bool inTx = false;
  bool broken = false;
  QString brokenMessage;
  // post(): completion on the session thread
  bool async = false;
  QPointer<QObject> receiver;
  bool hadReceiver = false;
  std::function<void(std::exception_ptr)> callback;
};

namespace {
DbException notConnected() { return DbException(3114, QStringLiteral("not connected to ORACLE")); }
} // namespace

Session::Session(QObject *parent) : QObject(parent) {
  thread_ = new QThread();
  thread_->setObjectName(QStringLiteral("quarn-session"));
  worker_ = new SessionWorker();
  worker_->moveToThread(thread_);
  QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

Session::~Session() {
  close();
  thread_->quit();
  thread_->wait();
  delete thread_;
}

// ---------------------------------------------------------------- plumbing

void Session::execOnWorker(const std::shared_ptr<Task> &t) {
  DriverConnection *c = conn_.get();   // only the worker changes conn_
  try {
    if (t->work) t->work(c);
  } catch (...) {
    t->error = std::current_exception();
  }
  if (DriverConnection *c2 = conn_.get()) {
    try {
      t->inTx = c2->inTransaction();
      t->broken = c2->isBroken();
    } catch (...) {
      t->broken = true;
    }
  }
  if (t->broken && t->error) {
    try {
      std::rethrow_exception(t->error);
    } catch (const DbException &e) {
      t->brokenMessage = e.message();
    } catch (...) {
    }
  }
  if (t->blocking) {
    QMutexLocker lock(&t->m);
    t->done = true;
    t->cv.wakeAll();
  } else {
    // The session outlives its worker (the destructor joins it), so posting
    // to it is safe; the receiver of post() is checked over there.
    QMetaObject::invokeMethod(this, [this, t] { finishTask(t); }, Qt::QueuedConnection);
  }
}

void Session::dispatch(const std::shared_ptr<Task> &t) {
  QMetaObject::invokeMethod(worker_, [this, t] { execOnWorker(t); }, Qt::QueuedConnection);
}

void Session::wait(const std::shared_ptr<Task> &t) {
  if (t->blocking) {
    QMutexLocker lock(&t->m);
    while (!t->done) t->cv.wait(&t->m);
    return;
  }
  if (t->done) return;
  QEventLoop loop;
  t->loop = &loop;
  loop.exec();
  t->loop = nullptr;
}

void Session::finishTask(const std::shared_ptr<Task> &t) {
  t->done = true;
  noteCallState(t->inTx, t->broken, t->brokenMessage);
  if (t->loop) t->loop->quit();
  if (t->async) {
    if (busy_.fetchAndAddRelaxed(-1) == 1) Q_EMIT busyChanged(false);
    if (t->callback && (!t->hadReceiver || t->receiver)) t->callback(t->error);
  }
}

void Session::noteCallState(bool inTx, bool broken, const QString &brokenMessage) {
  if (!connected_) return;
  const bool tx = inTx || explicitTransaction_;
  if (tx != inTransaction_) {
    inTransaction_ = tx;
    Q_EMIT transactionChanged(tx);
  }
  if (broken && !broken_) {
    broken_ = true;
    Q_EMIT this->broken(brokenMessage.isEmpty() ? QStringLiteral("ORA-03113: end-of-file on communication channel")
                                               : brokenMessage);
  }
}

void Session::runTask(const std::function<void(DriverConnection &)> &task) {
  if (QThread::currentThread() == thread_) {
    // Nested call from work already on the worker.
    DriverConnection *c = conn_.get();
    if (!c) throw notConnected();
    task(*c);
    return;
  }
  if (!connected_) throw notConnected();
  auto t = std::make_shared<Task>();
  t->work = [&task](DriverConnection *c) {
    if (!c) throw notConnected();
    task(*c);
  };
  const bool ownThread = QThread::currentThread() == thread() && QCoreApplication::instance();
  t->blocking = !ownThread;
  const bool notify = QThread::currentThread() == thread();
  if (busy_.fetchAndAddRelaxed(1) == 0 && notify) Q_EMIT busyChanged(true);
  dispatch(t);
  wait(t);
  if (t->blocking && notify) noteCallState(t->inTx, t->broken, t->brokenMessage);
  if (busy_.fetchAndAddRelaxed(-1) == 1 && notify) Q_EMIT busyChanged(false);
  if (t->error) std::rethrow_exception(t->error);
}

void Session::post(std::function<void(DriverConnection &)> work, QObject *receiver,
                       std::function<void(std::exception_ptr)> done) {
  auto t = std::make_shared<Task>();
  t->async = true;
  t->work = [w = std::move(work)](DriverConnection *c) {
    if (!c) throw notConnected();
    w(*c);
  };
  t->receiver = receiver;
  t->hadReceiver = receiver != nullptr;
  t->callback = std::move(done);
  if (busy_.fetchAndAddRelaxed(1) == 0) Q_EMIT busyChanged(true);
  dispatch(t);
}

void Session::cancel() {
  QMutexLocker lock(&connMutex_);
  if (conn_) conn_->cancel();
}

// ---------------------------------------------------------------- connection

void Session::open() {
  if (connected_) return;
  auto t = std::make_shared<Task>();
  const ConnectParams params = p_;
  QString version, user;
  t->work = [this, params, &version, &user](DriverConnection *) {
    std::unique_ptr<DriverConnection> c = DriverRegistry::connect(params);
    c->setAutoCommit(params.autoCommit);
    version = c->serverVersion();
    user = c->userName();
    QMutexLocker lock(&connMutex_);
    conn_ = std::move(c);
  };
  t->blocking = !(QThread::currentThread() == thread() && QCoreApplication::instance());
  if (busy_.fetchAndAddRelaxed(1) == 0) Q_EMIT busyChanged(true);
  dispatch(t);
  wait(t);
  if (busy_.fetchAndAddRelaxed(-1) == 1) Q_EMIT busyChanged(false);
  if (t->error) std::rethrow_exception(t->error);
  serverVersion_ = version;
  connectedUser_ = user;
  connected_ = true;
  broken_ = false;
  inTransaction_ = false;
  explicitTransaction_ = false;
  if (!optimizerMode_.isEmpty()) {
    try {
      applyOptimizerMode();
    } catch (...) {
      close();
      throw;
    }
  }
  Q_EMIT connected();
}

void Session::close() {
  if (!connected_) return;
  Q_EMIT aboutToDisconnect();
  auto t = std::make_shared<Task>();
  t->work = [this](DriverConnection *) {
    std::unique_ptr<DriverConnection> c;
    {
      QMutexLocker lock(&connMutex_);
      c = std::move(conn_);
    }
    if (!c) return;
    // Nothing the user did not commit is written on the way out.
    try {
      if (!c->isBroken() && c->inTransaction()) c->rollback();
    } catch (...) {
    }
    try {
      c->close();
    } catch (...) {
    }
  };
  t->blocking = !(QThread::currentThread() == thread() && QCoreApplication::instance());
  dispatch(t);
  wait(t);
  connected_ = false;
  broken_ = false;
  explicitTransaction_ = false;
  if (inTransaction_) {
    inTransaction_ = false;
    Q_EMIT transactionChanged(false);
  }
  Q_EMIT disconnected();
}

void Session::reconnect() {
  close();
  open();
}

void Session::ping() {
  run([](DriverConnection &c) { c.ping(); });
}

void Session::setAutoCommit(bool on) {
  p_.autoCommit = on;
  if (connected_) run([on](DriverConnection &c) { c.setAutoCommit(on); });
}

// ---------------------------------------------------------------- transactions

void Session::startTransaction() {
  if (!connected_) throw notConnected();
  if (p_.autoCommit) run([](DriverConnection &c) { c.setAutoCommit(false); });
  explicitTransaction_ = true;
  if (!inTransaction_) {
    inTransaction_ = true;
    Q_EMIT transactionChanged(true);
  }
}

void Session::commit() {
  const bool restore = explicitTransaction_ && p_.autoCommit;
  explicitTransaction_ = false;
  run([restore](DriverConnection &c) {
    c.commit();
    if (restore) c.setAutoCommit(true);
  });
}

void Session::rollback() {
  const bool restore = explicitTransaction_ && p_.autoCommit;
  explicitTransaction_ = false;
  run([restore](DriverConnection &c) {
    c.rollback();
    if (restore) c.setAutoCommit(true);
  });
}

// ---------------------------------------------------------------- options

void Session::executeNoResult(const QString &sql) {
  run([&sql](DriverConnection &c) {
    QList<Param> none;
    ExecResult r = c.execute(sql, none);
    if (r.cursor) r.cursor->close();
  });
}

void Session::applyOptimizerMode() {
  // The mode goes into the statement text, so only a plain word is accepted.
  static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  const QString mode = optimizerMode_.isEmpty() ? QStringLiteral("ALL_ROWS") : optimizerMode_;
  if (!word.match(mode).hasMatch())
    throw DbException(2248, QStringLiteral("invalid option for ALTER SESSION"));
  executeNoResult(QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = ") + mode);
}

void Session::setOptimizerMode(const QString &mode) {
  const QString before = optimizerMode_;
  optimizerMode_ = mode.trimmed().toUpper();
  if (!connected_) return;
  if (optimizerMode_ == before) return;
  try {
    applyOptimizerMode();
  } catch (...) {
    optimizerMode_ = before;
    throw;
  }
}

} // namespace quarn
