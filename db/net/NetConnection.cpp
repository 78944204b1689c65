/*
 * Opens, runs and closes one Oracle Net session. openTarget walks the resolved addresses, and
 * connectOne opens a ClientChannel and logs on while a watchdog bounds the connect. After that,
 * every request goes through exchange, which can arm the same watchdog. CallWatchdog owns one
 * background thread that sleeps until a single deadline and then runs the armed action off the
 * caller's thread; that action cuts a silent server by aborting the channel. The flags broken_,
 * inCall_, callNumber_ and cutByWatchdog_ are shared with cancel(), which may run on another
 * thread. Cursor closes are queued and written ahead of the next request.
 */
#include "NetConnection.h"

#include "ConnectTarget.h"
#include "NetCursor.h"

#include "db/SqlText.h"

#include <QCoreApplication>

namespace quarn::net {

namespace {

// Errors that mean "this address cannot serve us", after which failover
// tries the next address of the target.
bool isUnreachable(int code) {
  // Any code not listed here, such as a logon refusal, ends openTarget at once whether or not
  // failover is on.
  switch (code) {
  case 12541: // no listener
  case 12514: // unknown service
  case 12505: // unknown SID
  case 12170: // connect timeout
  case 12535: // operation timed out
  case 12545: // host unknown
  case 12519: // no handler (listener full)
  case 12520:
  case 12528:
  case 12564: // refused
  case 3113:  // closed during the handshake
    return true;
  default:
    return false;
  }
}

// Milliseconds a cancelled call may take to come back before the connection
// is given up as dead.
constexpr int kCancelGraceMs = 3000;
// Statements whose server cursors are kept for re-execution.
constexpr int kStatementCacheSize = 20;

// Five dotted fields of 8, 4, 8, 4 and 8 bits, read from the top bit down; for example 0x13000000
// gives "19.0.0.0.0".
QString versionFromNumber(quint32 v) {
  return QStringLiteral("%1.%2.%3.%4.%5")
      .arg((v >> 24) & 0xFF)
      .arg((v >> 20) & 0xF)
      .arg((v >> 12) & 0xFF)
      .arg((v >> 8) & 0xF)
      .arg(v & 0xFF);
}

} // namespace

// ---------------------------------------------------------------- watchdog

CallWatchdog::~CallWatchdog() {
  {
    // stop_ is set under the lock so the loop sees it when it wakes. The join then waits for any
    // action in progress to return before the members go.
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// The thread is started on the first arm only. Arming again replaces the deadline and action of an
// earlier arm, and the notify makes the loop wait for the new deadline instead.
void CallWatchdog::arm(int ms, std::function<void()> onExpire) {
  std::lock_guard<std::mutex> l(m_);
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  armed_ = true;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  action_ = std::move(onExpire);
  cv_.notify_all();
}

// Once this returns, no action is running and none will run, so objects the action captured by
// reference may then be destroyed.
void CallWatchdog::disarm() {
  std::unique_lock<std::mutex> l(m_);
  armed_ = false;
  action_ = nullptr;
  // an action already under way finishes before its objects may go
  cv_.wait(l, [this] { return !running_; });
}

// wait_until can also wake for a notify or spuriously. The action fires only when the deadline has
// truly passed and armed_ is still set; a re-arm in between moves deadline_, so the test fails and
// the loop waits again.
void CallWatchdog::loop() {
  std::unique_lock<std::mutex> l(m_);
  while (!stop_) {
    if (!armed_) {
      cv_.wait(l);
      continue;
    }
    if (cv_.wait_until(l, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      // Clearing armed_ and taking the action makes each arm fire at most once. The action runs
      // with the mutex released, and running_ lets disarm wait until it ends.
      armed_ = false;
      auto action = std::move(action_);
      action_ = nullptr;
      running_ = true;
      l.unlock();
      if (action) action();
      l.lock();
      running_ = false;
      cv_.notify_all();
    }
  }
}

// ---------------------------------------------------------------- session

NetSession::NetSession(const ConnectParams &p) : params_(p), autoCommit_(p.autoCommit) {}

NetSession::~NetSession() { close(); }

void NetSession::open() { openTarget(resolveConnectTarget(params_)); }

// An empty address list gets 12162 here, so the loop below always ends by returning, rethrowing,
// or throwing a saved error.
void NetSession::openTarget(const ConnectTarget &target) {
  if (target.addresses.isEmpty())
    throw DbException(12162, QCoreApplication::translate("NetDriver", "TNS:net service name is incorrectly specified"));
  // Holds the last unreachable-address error. It is always set by the time the loop falls through,
  // since each failed iteration either rethrows or stores its error.
  std::optional<DbException> last;
  for (int i = 0; i < target.addresses.size(); ++i) {
    try {
      connectOne(target.addresses.at(i), target);
      return;
    } catch (const DbException &e) {
      // The half-opened channel is dropped before the next address is tried. After a final failure
      // ch_ is null, and requireUsable reports 3114.
      ch_.reset();
      // Failover goes on only for errors isUnreachable accepts and only when the target allows it;
      // anything else is rethrown unchanged.
      if (!isUnreachable(e.code()) || !target.failover) throw;
      last = e;
    }
  }
  throw *last;
}

void NetSession::connectOne(const NetAddress &a, const ConnectTarget &t) {
  ClientOptions o;
  o.host = a.host;
  o.port = a.port;
  // each description of a list may name its own database and timeout
  const bool own = !a.serviceName.isEmpty() || !a.sid.isEmpty();
  o.serviceName = own ? a.serviceName : t.serviceName;
  o.sid = own ? a.sid : t.sid;
  // The timeout is chosen in this order: address, then target, then params. For example, address
  // 0, target 0 and connectTimeoutSec 0 give qMax(1, 0) * 1000 = 1000 ms.
  o.connectTimeoutMs = a.connectTimeoutMs > 0   ? a.connectTimeoutMs
                       : t.connectTimeoutMs > 0 ? t.connectTimeoutMs
                                                : qMax(1, params_.connectTimeoutSec) * 1000;
  o.callTimeoutMs = qMax(0, params_.callTimeoutSec) * 1000;
  ch_ = std::make_unique<ClientChannel>();
  // The connect timeout covers the whole handshake and logon: a peer that
  // accepts the connection and then says nothing is given up in time.
  ClientChannel *channel = ch_.get();
  // Captured by reference in the action. Every exit from this function disarms first, which waits
  // out a running action, so the flag outlives every use.
  std::atomic<bool> expired{false};
  watchdog_.arm(o.connectTimeoutMs, [channel, &expired] {
    expired = true;
    channel->abort();
  });
  // The guard disarms on exits the catch below does not cover, such as non-DbException throws. A
  // second disarm only clears already-cleared state.
  struct Disarm {
    CallWatchdog &w;
    ~Disarm() { w.disarm(); }
  } disarm{watchdog_};
  try {
    ch_->open(o);
    logon();
  } catch (const DbException &) {
    // Disarming before reading expired ensures the action has finished, so the flag cannot change
    // after it is read.
    watchdog_.disarm();
    // The abort surfaces as whatever error the channel raises; that error is replaced by 12170,
    // which isUnreachable accepts, so openTarget can go on to the next address.
    if (expired)
      throw DbException(12170, QCoreApplication::translate("NetDriver", "TNS:Connect timeout occurred (%1:%2 did not answer within %3 s)")
                                   .arg(a.host).arg(a.port).arg(o.connectTimeoutMs / 1000));
    throw;
  }
  watchdog_.disarm();
  // This runs after the connect deadline is cleared. It goes through exchange with no timeout, so
  // the banner query is not bounded by the connect timeout.
  serverVersion_ = queryVersionText(versionNumber_);
}

void NetSession::logon() {
  broken_ = false;
  quint32 mode = 0x1;
  switch (params_.mode) {
  case ConnectMode::SysDBA: mode |= 0x20; break;
  case ConnectMode::SysOper: mode |= 0x40; break;
  case ConnectMode::SysASM: mode |= 0x400000; break;
  case ConnectMode::Normal: break;
  }
  // Quoted names keep their case; others are upper-cased as the server does.
  QString user = params_.user.trimmed();
  if (user.size() >= 2 && user.startsWith(QLatin1Char('"')) && user.endsWith(QLatin1Char('"')))
    user = user.mid(1, user.size() - 2);
  else
    user = user.toUpper();
  const AuthParameters auth = ch_->logon(user.toUtf8(), params_.password.toUtf8(), mode);
  userName_ = user;
  inTransaction_ = false;
  // A missing AUTH_VERSION_NO reads as 0, and the fallback text of queryVersionText then shows
  // "0.0.0.0.0".
  versionNumber_ = auth.value("AUTH_VERSION_NO").toUInt();
}

// A server error, no row, or a NULL banner all fall back to the text built from the logon version
// number. Only a session that went broken rethrows.
QString NetSession::queryVersionText(quint32 number) {
  QList<Param> none;
  try {
    ExecResult r = execute(QStringLiteral("SELECT BANNER FROM V$VERSION WHERE ROWNUM = 1"), none);
    if (r.cursor) {
      std::vector<Row> rows;
      r.cursor->fetch(10, rows);
      r.cursor->close();
      if (!rows.empty() && !rows.front().empty() && !rows.front().front().isNull()) return rows.front().front().toString();
    }
  } catch (const DbException &) {
    if (broken_) throw;
  }
  return QStringLiteral("Oracle Database Release %1").arg(versionFromNumber(number));
}

void NetSession::close() {
  if (!ch_) return;
  // Logoff is attempted only on a working channel, with pending cursor closes written in front and
  // a 5 s bound. Its errors are ignored so that close always goes on to shut the channel.
  if (!broken_ && ch_->isOpen()) {
    try {
      TtcWriter w = writer();
      writePendingCloses(w);
      FunctionHeader h;
      h.code = fn::Logoff;
      h.seq = nextSeq();
      h.write(w);
      ResponseContext ctx;
      roundTrip(w, ResponseKind::Generic, ctx, 5000);
    } catch (const DbException &) {
    }
  }
  ch_->close();
  // Cursor ids belong to the closed session, so the cache and the queued closes are dropped with
  // it.
  cache_.clear();
  pendingCloses_.clear();
}

void NetSession::requireUsable() const {
  if (!ch_ || broken_ || !ch_->isOpen()) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
}

void NetSession::writePendingCloses(TtcWriter &w) {
  if (pendingCloses_.isEmpty()) return;
  Piggyback p;
  p.header.messageType = msg::Piggyback;
  p.header.code = fn::CloseCursors;
  p.header.seq = nextSeq();
  p.cursorIds = pendingCloses_;
  p.writeCloseCursors(w);
  pendingCloses_.clear();
}

void NetSession::throwError(const ErrorInfo &e, int sqlChars) const {
  QString text = QString::fromUtf8(e.message).trimmed();
  // An empty server message becomes the code padded to five digits; for example, 942 gives
  // "ORA-00942".
  if (text.isEmpty()) text = QStringLiteral("ORA-%1").arg(e.errorNum, 5, 10, QLatin1Char('0'));
  int offset = e.errorPos;
  // The error position is kept only when it is not negative and, if the SQL length is known, not
  // past the end of the text; otherwise it is -1.
  if (offset < 0 || (sqlChars >= 0 && offset > sqlChars)) offset = -1;
  throw DbException(DbError{int(e.errorNum), text, offset});
}

Response NetSession::roundTrip(TtcWriter &w, ResponseKind kind, ResponseContext &ctx, int timeoutMs,
                               std::initializer_list<int> tolerated) {
  Response resp = exchange(w, kind, ctx, timeoutMs);
  // An error block with code 0 is not an error. Codes in tolerated return the response for the
  // caller to inspect.
  if (resp.error && resp.error->errorNum != 0) {
    for (int t : tolerated)
      if (int(resp.error->errorNum) == t) return resp;
    throwError(*resp.error);
  }
  return resp;
}

Response NetSession::exchange(TtcWriter &w, ResponseKind kind, ResponseContext &ctx, int timeoutMs) {
  requireUsable();
  // callNumber_ is increased before inCall_ is set, so a cancel grace action from an earlier call
  // sees a different number and does nothing.
  cutByWatchdog_ = false;
  ++callNumber_;
  inCall_ = true;
  // A cancel that arrived between two calls of one execute fails the next call before anything is
  // sent.
  if (cancelPending_.exchange(false)) {
    inCall_ = false;
    throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
  }
  if (timeoutMs > 0) {
    watchdog_.arm(timeoutMs, [this, timeoutMs] {
      cutReason_ = QCoreApplication::translate("NetDriver", "the server did not answer within %1 s").arg(timeoutMs / 1000.0);
      cutByWatchdog_ = true;
      ch_->abort();
    });
  }
  Response resp;
  try {
    resp = ch_->call(w, kind, ctx);
    // The response is merged across flush requests: earlier out values stay in front of later
    // ones, and the first I/O vector received is kept.
    while (resp.flushOutBinds) {
      TtcWriter f = writer();
      f.u8(msg::FlushOutBinds);
      Response more = ch_->call(f, kind, ctx);
      more.outValues = resp.outValues + more.outValues;
      more.outArrays = resp.outArrays + more.outArrays;
      if (!more.ioVector) more.ioVector = resp.ioVector;
      resp = std::move(more);
    }
  } catch (const DbException &e) {
    // Disarming first ensures a watchdog action has finished, so cutByWatchdog_ and cutReason_ are
    // final before they are read.
    watchdog_.disarm();
    inCall_ = false;
    // A cut by the watchdog, or a channel that broke, marks the session broken. A plain server
    // error leaves it usable.
    if (ch_->isBroken() || cutByWatchdog_) {
      broken_ = true;
      if (cutByWatchdog_)
        throw DbException(3135, QCoreApplication::translate("NetDriver", "connection lost contact (%1)").arg(cutReason_));
      // When the channel itself timed out with 12170, the report becomes a lost-contact error
      // naming the configured call timeout.
      if (e.code() == 12170)
        throw DbException(3135, QCoreApplication::translate("NetDriver", "connection lost contact (the server did not answer within the call timeout of %1 s)")
                                    .arg(params_.callTimeoutSec));
    }
    throw;
  }
  watchdog_.disarm();
  inCall_ = false;
  // The transaction flag follows the call status of the final response, whether that is an error
  // block or a status message.
  if (resp.error) inTransaction_ = resp.error->callStatus & callstatus::TxnInProgress;
  else if (resp.status) inTransaction_ = resp.status->callStatus & callstatus::TxnInProgress;
  return resp;
}

void NetSession::simpleCall(quint8 function, int timeoutMs) {
  TtcWriter w = writer();
  writePendingCloses(w);
  FunctionHeader h;
  h.code = function;
  h.seq = nextSeq();
  h.write(w);
  ResponseContext ctx;
  roundTrip(w, ResponseKind::Generic, ctx, timeoutMs);
}

void NetSession::cancel() {
  std::lock_guard<std::mutex> l(cancelMutex_);
  if (!ch_ || broken_) return;
  // If no call is on the wire but an execute is between its calls, the cancel is parked for
  // exchange to pick up. If nothing is running, the cancel is dropped.
  if (!inCall_) {
    if (busy_) cancelPending_ = true;
    return;
  }
  ch_->interrupt();
  // A server that does not answer the break within the grace period is gone.
  const quint64 call = callNumber_;
  // This arm replaces any call-timeout deadline set by exchange. The captured call number drops
  // the action if that call has already ended or a later one is running.
  watchdog_.arm(kCancelGraceMs, [this, call] {
    if (!inCall_ || callNumber_ != call) return;
    cutReason_ = QCoreApplication::translate("NetDriver", "the server did not answer the cancel request");
    cutByWatchdog_ = true;
    ch_->abort();
  });
}

void NetSession::releaseStatement(quint32 cursorId, bool exhausted) {
  if (!cursorId) return;
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->cursorId != cursorId) continue;
    // A fully read cursor stays cached and becomes free for reuse by the same text.
    if (exhausted) {
      it->inUse = false;
      return;
    }
    // A result left half-read keeps the server's read snapshot; closing the
    // cursor (with the next request) lets it go.
    cache_.erase(it);
    break;
  }
  // This is reached for a half-read cached cursor and for a cursor id that is not in the cache;
  // either way the close goes out with the next request.
  closeCursorLater(cursorId);
}

} // namespace quarn::net
