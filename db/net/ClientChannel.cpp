#include "ClientChannel.h"

#include "O5Logon.h"

#include <QSysInfo>
#include <unistd.h>

namespace quarn::net {

namespace {
constexpr int kNegotiationTimeoutMs = 30000;
}

ClientChannel::~ClientChannel() { close(); }

void ClientChannel::fail(int code, const QString &text) {
  broken_ = true;
  socket_.close();
  throw DbException(code, text);
}

quint8 ClientChannel::nextSeq() {
  if (++seq_ == 0) seq_ = 1;
  return seq_;
}

void ClientChannel::send(const QByteArray &ttc) {
  std::lock_guard<std::mutex> l(writeMutex_);
  channel_->writeData(ttc);
}

void ClientChannel::interrupt() {
  std::lock_guard<std::mutex> l(writeMutex_);
  if (channel_ && socket_.isOpen()) {
    try {
      channel_->writeMarker(MarkerInterrupt);
    } catch (const DbException &) {
    }
  }
}

void ClientChannel::close() {
  if (!socket_.isOpen()) return;
  try {
    std::lock_guard<std::mutex> l(writeMutex_);
    QByteArray eof(2, '\0');
    eof[1] = char(DataFlagEof);
    channel_->write(encodePacket(PacketType::Data, eof, channel_->framing()));
  } catch (const DbException &) {
  }
  socket_.close();
}

Packet ClientChannel::readPacket() {
  bool timedOut = false;
  auto p = channel_->read(callTimeoutMs_ > 0 ? callTimeoutMs_ : -1, &timedOut);
  if (!p) {
    if (timedOut) fail(12170, QStringLiteral("TNS:Connect timeout occurred (no answer from the server)"));
    fail(3113, QStringLiteral("end-of-file on communication channel"));
  }
  return *p;
}

void ClientChannel::open(const ClientOptions &o) {
  broken_ = false;
  socket_ = Socket::connectTo(o.host, o.port, o.connectTimeoutMs);
  channel_ = std::make_unique<PacketChannel>(&socket_);
  callTimeoutMs_ = kNegotiationTimeoutMs;

  ConnectPacket c;
  c.version = kMaxSupportedVersion;
  c.sdu = o.sdu;
  c.sdu16 = quint16(qMin<quint32>(o.sdu, 0xFFFF));
  const QByteArray target = o.sid.isEmpty() ? QByteArray("(SERVICE_NAME=" + o.serviceName + ")") : QByteArray("(SID=" + o.sid + ")");
  c.connectData = "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=" + o.host.toLatin1() + ")(PORT=" + QByteArray::number(o.port) +
                  "))(CONNECT_DATA=" + target + "(CID=(PROGRAM=" + o.program + ")(HOST=" + QSysInfo::machineHostName().toLatin1() +
                  ")(USER=" + qgetenv("USER") + "))))";
  for (int attempt = 0;; ++attempt) {
    for (const QByteArray &p : c.encode()) channel_->write(p);
    const Packet reply = readPacket();
    if (reply.type == PacketType::Resend && attempt < 3) continue;
    if (reply.type == PacketType::Refuse) {
      const RefusePacket r = RefusePacket::parse(reply);
      const int code = r.errorCode() ? r.errorCode() : 12564;
      fail(code, code == 12514   ? QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor")
                 : code == 12505 ? QStringLiteral("TNS:listener does not currently know of SID given in connect descriptor")
                                 : QStringLiteral("TNS:connection refused (%1)").arg(QString::fromLatin1(r.data)));
    }
    if (reply.type == PacketType::Redirect) fail(12564, QStringLiteral("TNS:connection refused (redirects are not followed)"));
    const AcceptPacket a = AcceptPacket::parse(reply);
    if (a.version < kMinSupportedVersion)
      fail(12618, QStringLiteral("TNS:versions are incompatible (server protocol version %1)").arg(a.version));
    version_ = a.version;
    channel_->framing().largeLengths = true;
    channel_->framing().sdu = qBound<quint32>(512, a.sdu, kMaxLargePacket);
    endOfResponse_ = version_ >= 319 && (a.flags2 & AcceptFlag2EndOfResponse);
    // A server that expects the network-services exchange says so in its NA flags.
    if (!(a.naFlags1 & 0x08) && !(a.naFlags0 & 0x04)) {
      send(na::clientRequest());
      const Packet p = readPacket();
      if (p.type != PacketType::Data || !na::isNaPayload(p.dataPayload()))
        fail(12660, QStringLiteral("TNS:unexpected answer to the network services negotiation"));
    }
    break;
  }

  TtcWriter w(&caps_);
  ProtocolRequest pr;
  pr.driverName = o.driverName;
  pr.write(w);
  ResponseContext ctx;
  Response proto = call(w, ResponseKind::Generic, ctx);
  if (!proto.protocol) fail(12592, QStringLiteral("TNS:bad packet (no protocol negotiation answer)"));
  protocol_ = *proto.protocol;
  if (protocol_.charsetId != 873 && protocol_.charsetId != 871 && protocol_.charsetId != 846 && protocol_.charsetId != 840)
    fail(12705, QStringLiteral("Database character set %1 is not supported").arg(protocol_.charsetId));
  caps_.charsetId = protocol_.charsetId;
  caps_.ncharsetId = protocol_.ncharsetId() ? protocol_.ncharsetId() : 2000;
  const QByteArray &scc = protocol_.compileCaps;
  const QByteArray &src = protocol_.runtimeCaps;
  const int serverFv = scc.size() > ccap::FieldVersion ? int(quint8(scc[ccap::FieldVersion])) : int(FieldVersion11_2);
  caps_.fieldVersion = qMin(o.maxFieldVersion, serverFv);
  caps_.maxStringSize = src.size() > rcap::Ttc && (quint8(src[rcap::Ttc]) & rcap::Ttc32K) ? 32767 : 4000;
  const bool tz = src.size() > rcap::Tz && (quint8(src[rcap::Tz]) & rcap::TzExtension);
  endOfResponse_ = endOfResponse_ && caps_.fieldVersion >= FieldVersion23_4;

  DataTypesRequest dt;
  dt.compileCaps = QByteArray(ccap::Size, '\0');
  dt.compileCaps[ccap::SqlVersion] = 6;
  dt.compileCaps[ccap::LogonTypes] = char(0x08 | 0x02 | 0x20 | 0x40 | 0x80);
  dt.compileCaps[ccap::FieldVersion] = char(caps_.fieldVersion);
  dt.compileCaps[ccap::Ttc1] = char(0x01 | 0x08 | 0x20);
  dt.compileCaps[ccap::Lob] = char(0x01 | 0x02 | 0x04 | 0x08 | ccap::LobPrefetch | 0x80);
  dt.compileCaps[ccap::Ttc2] = 0x04;
  dt.compileCaps[ccap::Ub2Dty] = 1;
  dt.compileCaps[ccap::Ttc3] = char(0x08 | 0x10 | ccap::BigChunkClr | 0x80);
  dt.compileCaps[ccap::Ttc4] = char(0x04 | (endOfResponse_ ? ccap::EndOfRequest : 0));
  dt.runtimeCaps = QByteArray(rcap::Size, '\0');
  dt.runtimeCaps[rcap::Compat] = 2;
  dt.runtimeCaps[rcap::Tz] = char(tz ? quint8(rcap::TzExtension) : quint8(0));
  dt.runtimeCaps[rcap::Ttc] = char(0x01 | rcap::Ttc32K);
  if (tz) {
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    dt.clientTimeZone = DataTypesResponse::timeZoneBytes(offset);
  }
  dt.types = {{BtUB2, BtUB2, RepUniversal}, {BtUB4, BtUB4, RepUniversal}, {BtSB1, BtSB1, RepUniversal},
              {BtSB2, BtSB2, RepUniversal}, {BtSB4, BtSB4, RepUniversal}, {BtUB8, BtUB8, RepUniversal}};
  dt.write(w);
  caps_.lobPrefetch = true;
  caps_.tzExtension = tz;
  ctx.tzExtension = tz;
  call(w, ResponseKind::Generic, ctx);
  callTimeoutMs_ = o.callTimeoutMs;
}

AuthParameters ClientChannel::logon(const QByteArray &user, const QByteArray &password, quint32 authMode,
                                    const QList<KeyValue> &extraPairs) {
  const QByteArray pid = QByteArray::number(qint64(::getpid()));
  AuthRequest a1;
  a1.header.code = fn::AuthPhaseOne;
  a1.header.seq = nextSeq();
  a1.user = user;
  a1.authMode = authMode | 0x100; // with password
  a1.pairs = {{"AUTH_TERMINAL", "unknown", 0},
              {"AUTH_PROGRAM_NM", "quarn", 0},
              {"AUTH_MACHINE", QSysInfo::machineHostName().toUtf8(), 0},
              {"AUTH_PID", pid, 0},
              {"AUTH_SID", qgetenv("USER"), 0}};
  TtcWriter w(&caps_);
  a1.write(w);
  ResponseContext ctx;
  const Response challenge = call(w, ResponseKind::Auth, ctx);
  if (challenge.error && challenge.error->errorNum)
    throw DbException(DbError{int(challenge.error->errorNum), QString::fromUtf8(challenge.error->message).trimmed(), -1});
  if (!challenge.authParameters) fail(28041, QStringLiteral("Authentication protocol internal error"));
  o5logon::ClientExchange ex;
  AuthRequest a2 = a1;
  a2.header.code = fn::AuthPhaseTwo;
  a2.header.seq = nextSeq();
  a2.pairs = ex.respond(*challenge.authParameters, password);
  a2.pairs.append({"SESSION_CLIENT_CHARSET", "873", 0});
  a2.pairs.append({"SESSION_CLIENT_DRIVER_NAME", "quarn", 0});
  a2.pairs.append({"SESSION_CLIENT_VERSION", "1", 0});
  a2.pairs += extraPairs;
  a2.write(w);
  const Response done = call(w, ResponseKind::Auth, ctx);
  if (done.error && done.error->errorNum)
    throw DbException(DbError{int(done.error->errorNum), QString::fromUtf8(done.error->message).trimmed(), -1});
  if (!done.authParameters || !ex.checkServerResponse(done.authParameters->value("AUTH_SVR_RESPONSE")))
    fail(28041, QStringLiteral("Authentication protocol internal error (the server did not prove the password verifier)"));
  return *done.authParameters;
}

Response ClientChannel::call(TtcWriter &w, ResponseKind kind, ResponseContext &ctx) {
  sendRequest(w);
  return receive(kind, ctx);
}

void ClientChannel::sendRequest(TtcWriter &w) {
  if (!socket_.isOpen() || broken_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  send(w.take());
}

void ClientChannel::abort() {
  broken_ = true;
  socket_.shutdown();
}

Response ClientChannel::receive(ResponseKind kind, ResponseContext &ctx) {
  for (;;) {
    Packet first = readPacket();
    if (first.type == PacketType::Marker) {
      // The server broke off the call: reset, skip up to its reset, then
      // read the error it sends with it.
      {
        std::lock_guard<std::mutex> l(writeMutex_);
        channel_->writeMarker(MarkerReset);
      }
      for (;;) {
        const Packet p = readPacket();
        if (p.type == PacketType::Marker && MarkerPacket::parse(p).kind == MarkerReset) break;
      }
      continue;
    }
    if (first.type == PacketType::Control) {
      const ControlPacket cp = ControlPacket::parse(first);
      if (cp.command == 8) fail(int(cp.error1 ? cp.error1 : 12572), QStringLiteral("TNS:packet reader failure (server error %1)").arg(cp.error1));
      continue;
    }
    if (first.type != PacketType::Data) fail(12592, QStringLiteral("TNS:bad packet (type %1 where data was expected)").arg(int(first.type)));
    if (first.dataFlags() & DataFlagEof) fail(3113, QStringLiteral("end-of-file on communication channel"));
    TtcReader r(first.dataPayload(), &caps_, [this](QByteArray &next) {
      const Packet p = readPacket();
      if (p.type != PacketType::Data) return false;
      next = p.dataPayload();
      return true;
    });
    ctx.endOfRequestMarkers = endOfResponse_;
    try {
      Response resp = decodeResponse(r, kind, ctx);
      return resp;
    } catch (const ProtocolError &) {
      broken_ = true;
      socket_.close();
      throw;
    }
  }
}

} // namespace quarn::net
