/*
 * Serves one listener connection from its socket. handshake() reads CONNECT, finds a backend by
 * the descriptor's SERVICE_NAME or SID and answers ACCEPT or REFUSE; serve() then reads DATA and
 * marker packets until EOF, abort, a failed read or an unexpected packet type. handleRequest()
 * splits each payload into TTC messages and dispatches function calls. Database work goes through
 * call(), which runs it on the worker thread while polling the socket, so a break marker or a
 * closed socket cancels the running call. Every reply passes through reply(), and run() rolls back
 * and closes any open database connection on the way out.
 */
#include "ServerSessionState.h"

#include <poll.h>

#include <QRandomGenerator>
#include <cstdio>

namespace quarn::net {

ServerSession::ServerSession(Socket socket, Services services)
    : socket_(std::move(socket)), channel_(&socket_), services_(std::move(services)), opts_(services_.options) {
  lobTag_ = QRandomGenerator::global()->generate();
}

ServerSession::~ServerSession() {
  // A read-ahead may still be filling a cursor.
  worker_.finish();
  // Cursors and LOB entries are raw pointers owned by the session; they are freed only after the
  // worker has stopped.
  for (Cursor *c : std::as_const(cursors_)) delete c;
  for (LobEntry *l : std::as_const(lobs_)) delete l;
}

void ServerSession::abort() {
  // aborted_ is atomic because abort() is called from another thread; serve() checks it between
  // packets.
  aborted_ = true;
  socket_.shutdown();
}

void ServerSession::run() {
  try {
    // serve() is reached only after the handshake succeeded; a refused or malformed CONNECT just
    // closes the socket.
    if (handshake()) serve();
  } catch (const ClientGone &) {
  } catch (const DbException &) {
    // protocol violation or lost socket: the connection ends here
  }
  // A vanished client's transaction is rolled back and its session freed.
  if (conn_) {
    try {
      // Cleanup goes through call() like every other database call; its errors are ignored because
      // the session ends regardless.
      call([this] {
        for (Cursor *c : std::as_const(cursors_))
          if (c->rows) c->rows->close();
        conn_->rollback();
        conn_->close();
      });
    } catch (...) {
    }
    conn_.reset();
  }
  socket_.close();
}

// ---------------------------------------------------------------- handshake

bool ServerSession::handshake() {
  const int timeout = opts_.requestTimeoutSec * 1000;
  // CONNECT, and any follow-up DATA packet, must arrive within the request timeout; a missing
  // packet or a wrong type ends the handshake without a reply.
  auto first = channel_.read(timeout);
  if (!first || first->type != PacketType::Connect) return false;
  const ConnectPacket c = ConnectPacket::parse(*first);
  QByteArray descriptor = c.connectData;
  // When the connect data did not travel inside CONNECT, it comes in the next DATA packet, which
  // replaces the inline descriptor.
  if (c.dataFollows) {
    auto more = channel_.read(timeout);
    if (!more || more->type != PacketType::Data) return false;
    descriptor = more->dataPayload();
  }
  const QByteArray serviceName = descriptorValue(descriptor, "SERVICE_NAME");
  const QByteArray sid = descriptorValue(descriptor, "SID");
  // SERVICE_NAME wins over SID; with neither, service_ stays empty and no backend is looked up.
  service_ = QString::fromLatin1(serviceName.isEmpty() ? sid : serviceName);
  backend_ = service_.isEmpty() ? nullptr : services_.find(service_);
  // Sends a REFUSE whose text carries the error number as both ERR and CODE, and returns false so
  // each check can return its result.
  auto refuse = [&](int err) {
    RefusePacket r;
    r.userReason = 4;
    r.systemReason = 0;
    r.data = QStringLiteral("(DESCRIPTION=(TMP=)(VSNNUM=0)(ERR=%1)(ERROR_STACK=(ERROR=(CODE=%1)(EMFI=4))))").arg(err).toLatin1();
    channel_.write(r.encode());
    return false;
  };
  // Checks run in this order: session limit, unknown service (12505 when only a SID was given,
  // else 12514), then a client version that is too old.
  if (services_.busy) return refuse(12519);
  if (!backend_) return refuse(serviceName.isEmpty() && !sid.isEmpty() ? 12505 : 12514);
  if (c.version < kMinSupportedVersion) return refuse(12618);

  AcceptPacket a;
  // Version 319 is offered only with end-of-response markers enabled; e.g. a client at 320 gets
  // 319 with them and 318 without, while an older client keeps its own version.
  a.version = quint16(qMin<int>(c.version, opts_.endOfResponse ? 319 : 318));
  version_ = a.version;
  // The 32-bit SDU is used when the client sent one, else the 16-bit one, clamped to
  // 512..kMaxLargePacket; the 16-bit field in the answer caps at 65535.
  const quint32 sdu = qBound<quint32>(512, c.sdu ? c.sdu : c.sdu16, kMaxLargePacket);
  a.sdu = sdu;
  a.sdu16 = quint16(qMin<quint32>(sdu, 0xFFFF));
  a.tdu = kMaxLargePacket;
  a.flags2 = (opts_.endOfResponse && a.version >= 319) ? quint32(AcceptFlag2EndOfResponse) : 0u;
  channel_.write(a.encode());
  // With the flag accepted, even the negotiation replies end with the marker.
  endOfResponse_ = a.flags2 & AcceptFlag2EndOfResponse;
  // Set only after ACCEPT has been written, so the accept packet itself still goes out with the
  // earlier framing.
  channel_.framing().largeLengths = true;
  channel_.framing().sdu = sdu;
  return true;
}

// ---------------------------------------------------------------- main loop

void ServerSession::serve() {
  // An idle timeout of zero or less waits without limit (-1); a read that times out or fails
  // returns from serve() and ends the connection.
  const int idle = opts_.idleTimeoutSec > 0 ? opts_.idleTimeoutSec * 1000 : -1;
  while (!aborted_) {
    bool timedOut = false;
    auto p = channel_.read(idle, &timedOut);
    if (!p) return;
    switch (p->type) {
    case PacketType::Data: {
      const quint16 flags = p->dataFlags();
      const QByteArray payload = p->dataPayload();
      // A DATA packet with the EOF flag is the client's disconnect.
      if (flags & DataFlagEof) return;
      // Such payloads are validated and answered with a fixed server reply, without reaching
      // handleRequest().
      if (na::isNaPayload(payload)) {
        na::validate(payload);
        channel_.writeData(na::serverReply());
        break;
      }
      if (payload.isEmpty()) break;
      handleRequest(payload);
      break;
    }
    // Between calls only a break needs an answer; see onIdleMarker().
    case PacketType::Marker:
      onIdleMarker(MarkerPacket::parse(*p).kind);
      break;
    default:
      return;
    }
  }
}

bool ServerSession::refill(QByteArray &next) {
  bool timedOut = false;
  auto p = channel_.read(opts_.requestTimeoutSec * 1000, &timedOut);
  // TtcReader calls this when a message runs past the current packet; it never returns false, and
  // a lost client or a non-DATA packet in mid-request throws instead.
  if (!p) throw ClientGone();
  if (p->type != PacketType::Data) throw ProtocolError(QStringLiteral("packet type %1 inside a request").arg(int(p->type)));
  next = p->dataPayload();
  return true;
}

void ServerSession::handleRequest(const QByteArray &payload) {
  // With QUARN_NET_TRACE set, each request is dumped in hex to stderr; the variable is read once
  // per process.
  static const bool trace = qEnvironmentVariableIsSet("QUARN_NET_TRACE");
  if (trace) std::fprintf(stderr, "C> %s\n", payload.toHex(' ').constData());
  TtcReader r(payload, &caps_, [this](QByteArray &next) { return refill(next); });
  // No single value read from a request may exceed 64 MiB (64 << 20 bytes).
  r.setMaxValueSize(qint64(64) << 20);
  try {
    // One payload may hold several messages back to back, such as a piggyback ahead of a function
    // call.
    while (!r.atEnd()) {
      const quint8 type = r.u8();
      switch (type) {
      case msg::Protocol: onProtocol(r); break;
      case msg::DataTypes: onDataTypes(r); break;
      case msg::Piggyback: handlePiggyback(Piggyback::read(r, FunctionHeader::read(r, type))); break;
      case msg::Function: handleFunction(r, FunctionHeader::read(r, type)); break;
      default: throw ProtocolError(QStringLiteral("unexpected message type %1 from client").arg(type));
      }
    }
  } catch (const Cancelled &) {
    // the client was told with break/reset and ORA-01013
  } catch (const ProtocolError &e) {
    // The rest of the stream cannot be trusted: tell the client why before
    // the connection ends, rather than just closing it.
    qWarning("listener: session ended after a malformed request: %s", qPrintable(e.message()));
    // If the error reply itself fails, that failure is dropped; the rethrow below still ends the
    // session in run().
    try {
      replyError(DbException(3137, QStringLiteral("malformed TTC packet from client rejected: [%1]").arg(e.message())));
    } catch (const DbException &) {
    }
    throw;
  }
}

void ServerSession::requireSession() const {
  if (!conn_) throw oraError(1012, "not logged on");
}

quint32 ServerSession::callStatus() const {
  bool inTxn = false;
  if (conn_) {
    try {
      inTxn = conn_->inTransaction();
    } catch (...) {
    }
  }
  // If the driver cannot say whether a transaction is open, the end of call reports none.
  return inTxn ? quint32(callstatus::TxnInProgress) : 0u;
}

void ServerSession::reply(TtcWriter &w) {
  static const bool trace = qEnvironmentVariableIsSet("QUARN_NET_TRACE");
  if (trace) std::fprintf(stderr, "S> %s\n", w.data().toHex(' ').constData());
  quint16 last = 0;
  // With end-of-response negotiated, every reply closes with an END_OF_REQUEST message and the
  // data flag that marks the last packet.
  if (endOfResponse_) {
    w.u8(msg::EndOfRequest);
    last = DataFlagEndOfResponse;
  }
  // With splitMessages set, replies are cut into many small packets so clients must reassemble
  // messages.
  if (opts_.splitMessages) {
    Framing small = channel_.framing();
    small.sdu = 50; // 40 payload bytes per packet: messages straddle packets
    channel_.write(encodeDataStream(w.data(), small, 0, last));
  } else {
    channel_.writeData(w.data(), 0, last);
  }
  // The writer is cleared so the caller can use it for a further reply.
  w.clear();
}

void ServerSession::writeEndOfCall(TtcWriter &w, quint32 cursorId, quint64 rowCount, const DbException *error,
                                   quint8 warningFlags, const QString &rowId) {
  endOfCall(cursorId, rowCount, error, warningFlags, rowId).write(w);
}

ErrorInfo ServerSession::endOfCall(quint32 cursorId, quint64 rowCount, const DbException *error, quint8 warningFlags,
                                   const QString &rowId) const {
  ErrorInfo e;
  e.warningFlags = warningFlags;
  // the row an INSERT or UPDATE touched last, when its ROWID fits the wire fields
  if (const auto id = OraRowId::fromString(rowId)) e.rowId = *id;
  e.callStatus = callStatus();
  // The cursor id travels in 16 bits, so only its low 16 bits reach the client.
  e.cursorId = quint16(cursorId);
  e.rowCount = rowCount;
  if (error) {
    e.errorNum = quint32(error->code());
    e.errorPos = qint16(qBound(0, error->offset(), 32767)); // clients read it unsigned
    e.message = oraText(*error);
  }
  return e;
}

void ServerSession::replyError(const DbException &e, quint32 cursorId) {
  TtcWriter w(&caps_);
  writeEndOfCall(w, cursorId, 0, &e);
  reply(w);
}

// ---------------------------------------------------------------- calls and cancel

void ServerSession::call(const std::function<void()> &f) {
  // Runs f on the worker thread and blocks until it ends; an exception from f is captured here and
  // rethrown only after client loss and a cancel have been checked, which take precedence.
  std::exception_ptr error;
  std::atomic<bool> done{false};
  // Reset per call, so an interrupt counts only for the call it arrived during.
  interrupted_ = false;
  worker_.post([&] {
    try {
      f();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  });
  // Watches the client socket for markers or a hang-up and the worker's event fd for completion.
  pollfd fds[2] = {{socket_.fd(), POLLIN, 0}, {worker_.eventFd(), POLLIN, 0}};
  while (!done) {
    const int n = ::poll(fds, 2, 1000);
    // A failed poll is retried; the 1000 ms timeout only makes the loop recheck done.
    if (n < 0) continue;
    if (fds[1].revents & POLLIN) worker_.drainEvent();
    if (!clientGone_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) pumpDuringCall();
    // Once the client is gone its fd becomes -1, which poll ignores, so the loop waits only for
    // the worker.
    if (clientGone_) fds[0].fd = -1;
  }
  worker_.drainEvent();
  if (clientGone_) throw ClientGone();
  // The break/reset exchange starts only after the call returned, so the ORA-01013 reply follows
  // the cancelled call.
  if (interrupted_) {
    breakReset();
    throw Cancelled();
  }
  if (error) std::rethrow_exception(error);
}

void ServerSession::pumpDuringCall() {
  char buf[4096];
  qsizetype n = 0;
  try {
    n = socket_.readSome(buf, sizeof buf);
  } catch (const DbException &) {
    n = 0;
  }
  // Zero bytes, or a read error, mean the client closed: the running database call is cancelled
  // and call() ends with ClientGone.
  if (n == 0) {
    clientGone_ = true;
    if (conn_) conn_->cancel();
    return;
  }
  // Only markers are expected while a call runs; anything else waits.
  Framing probe = channel_.framing();
  // The bytes are parsed with a copy of the channel's framing.
  QByteArray bytes(buf, n);
  PacketParser parser(&probe);
  parser.feed(bytes);
  try {
    while (auto p = parser.next()) {
      if (p->type == PacketType::Marker) {
        const quint8 kind = MarkerPacket::parse(*p).kind;
        // Only the first interrupt or break cancels; repeats while interrupted_ is set change
        // nothing.
        if ((kind == MarkerInterrupt || kind == MarkerBreak) && !interrupted_) {
          interrupted_ = true;
          if (conn_) conn_->cancel();
        }
      } else if (p->type == PacketType::Data && (p->dataFlags() & DataFlagEof)) {
        clientGone_ = true;
        if (conn_) conn_->cancel();
      }
    }
  } catch (const DbException &) {
    // Bytes that cannot be parsed are treated like a lost client.
    clientGone_ = true;
    if (conn_) conn_->cancel();
  }
}

void ServerSession::breakReset() {
  // Sends a break, discards packets until the client's reset (each read waiting up to 10 s),
  // answers with a reset, then sends ORA-01013 as the call's reply.
  channel_.writeMarker(MarkerBreak);
  // Wait for the client's reset; everything before it belongs to the
  // abandoned call.
  for (;;) {
    bool timedOut = false;
    auto p = channel_.read(10000, &timedOut);
    if (!p) throw ClientGone();
    if (p->type == PacketType::Marker && MarkerPacket::parse(*p).kind == MarkerReset) break;
    if (p->type == PacketType::Data && (p->dataFlags() & DataFlagEof)) throw ClientGone();
  }
  channel_.writeMarker(MarkerReset);
  replyError(oraError(1013, "user requested cancel of current operation"));
}

void ServerSession::onIdleMarker(quint8 kind) {
  // An interrupt that arrives after its call finished is void. A break means
  // the client lost track of a reply: resynchronise with reset and an error.
  if (kind == MarkerBreak) breakReset();
}

// ---------------------------------------------------------------- dispatch

void ServerSession::handlePiggyback(const Piggyback &p) {
  // Cursor ids are closed only for a CloseCursors piggyback, while temporary LOB lists are freed
  // whatever the code.
  for (quint32 id : p.cursorIds)
    if (p.header.code == fn::CloseCursors) closeCursor(id);
  for (const QByteArray &locators : p.tempLobs) freeTempLobs(locators);
  // Client attributes need a logged-on session; without one they are dropped.
  if (p.header.code == fn::SetEndToEnd && conn_) {
    // Empty fields become null strings rather than empty ones.
    auto text = [](const QByteArray &b) { return b.isEmpty() ? QString() : QString::fromUtf8(b); };
    conn_->setClientAttributes(text(p.module), text(p.action), text(p.clientInfo), text(p.clientId));
  }
}

void ServerSession::handleFunction(TtcReader &r, const FunctionHeader &h) {
  try {
    switch (h.code) {
    case fn::AuthPhaseOne: onAuthPhaseOne(AuthRequest::read(r, h)); return;
    case fn::AuthPhaseTwo: onAuthPhaseTwo(AuthRequest::read(r, h)); return;
    case fn::Execute: {
      const ExecuteRequest req = ExecuteRequest::read(r, h, rawStrings_);
      onExecute(r, req);
      return;
    }
    case fn::ReExecute:
    case fn::ReExecuteAndFetch: {
      const ReExecuteRequest req = ReExecuteRequest::read(r, h);
      onReExecute(r, req);
      return;
    }
    case fn::Fetch: onFetch(FetchRequest::read(r, h)); return;
    case fn::LobOp: onLobOp(LobOpRequest::read(r, h)); return;
    case fn::Commit:
    case fn::Rollback:
    case fn::Ping:
    case fn::Logoff: onSimple(h.code); return;
    default:
      // The body of an unknown call cannot be skipped; refuse it and drop
      // what is left of the request.
      replyError(oraError(3115, "unsupported network datatype or representation"));
      r.skip(r.available());
      return;
    }
  } catch (const Cancelled &) {
    // Cancelled, ClientGone and ProtocolError pass on to handleRequest() and run(); any other
    // DbException becomes this call's error reply.
    throw;
  } catch (const ClientGone &) {
    throw;
  } catch (const ProtocolError &) {
    throw;
  } catch (const DbException &e) {
    // the call was refused before its body was read to the end
    r.skip(r.available());
    replyError(e);
  }
}

void ServerSession::onSimple(quint8 code) {
  if (code == fn::Logoff) {
    if (conn_) {
      // keys() is a copy, which matters because closeCursor() removes entries from cursors_.
      for (quint32 id : cursors_.keys()) closeCursor(id);
      // conn_ is moved out first, so the session counts as logged off even when rollback or close
      // fails, and the end of call is always sent.
      std::unique_ptr<DriverConnection> c = std::move(conn_);
      try {
        call([&] {
          c->rollback();
          c->close();
        });
      } catch (const DbException &) {
      }
    }
    TtcWriter w(&caps_);
    writeEndOfCall(w, 0, 0);
    reply(w);
    return;
  }
  // Commit, rollback and ping need a session (ORA-01012 otherwise); a failure thrown by call()
  // reaches handleFunction(), which turns it into an error reply.
  requireSession();
  call([&] {
    if (code == fn::Commit) conn_->commit();
    else if (code == fn::Rollback) conn_->rollback();
    else conn_->ping();
  });
  TtcWriter w(&caps_);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

} // namespace quarn::net
