#pragma once
// The client side of an Oracle Net session at the message level: connect
// (with a long descriptor, RESEND and the NA exchange), protocol and data-type
// negotiation, O5LOGON, and request/response round trips that survive a
// break/reset. A driver builds its calls (execute, fetch, LOB operations) on
// top with the TtcMessages writers and decodeResponse().

#include "ResponseDecoder.h"
#include "SocketIo.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>

namespace quarn::net {

struct ClientOptions {
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 1521;
  QByteArray serviceName;        // or
  QByteArray sid;
  int connectTimeoutMs = 15000;
  int callTimeoutMs = 0;         // 0: wait for the server as long as it takes
  int maxFieldVersion = FieldVersion23_4;
  quint32 sdu = 65535;
  QByteArray driverName = "quarn";
  QByteArray program = "quarn";
};

class ClientChannel {
public:
  ClientChannel() = default;
  ~ClientChannel();
  ClientChannel(const ClientChannel &) = delete;
  ClientChannel &operator=(const ClientChannel &) = delete;

  // Connects and negotiates. Throws DbException (ORA-12514 and friends for
  // refusals, ORA-12541 when nobody listens, protocol errors for bad replies).
  void open(const ClientOptions &o);
  // O5LOGON; authMode bits: 0x1 logon, 0x20 SYSDBA, 0x40 SYSOPER, 0x400000 SYSASM.
  // Returns the session's key/value pairs (AUTH_VERSION_NO, AUTH_SESSION_ID, ...).
  AuthParameters logon(const QByteArray &user, const QByteArray &password, quint32 authMode = 0x1,
                       const QList<KeyValue> &extraPairs = {});
  // Sends the request in w (emptied) and reads the response. A break from the
  // server is answered with reset and the error that follows is returned in
  // the response. Throws DbException when the connection breaks or times out.
  Response call(TtcWriter &w, ResponseKind kind, ResponseContext &ctx);
  // The two halves of call(), for callers that do something in between.
  void sendRequest(TtcWriter &w);
  Response receive(ResponseKind kind, ResponseContext &ctx);
  // Thread-safe: asks the server to interrupt the running call.
  void interrupt();
  // Thread-safe: cuts the connection; a blocked call fails at once.
  void abort();
  // Ends the connection without logoff (the server rolls back).
  void close();

  bool isOpen() const { return socket_.isOpen() && !broken_; }
  bool isBroken() const { return broken_; }
  TtcCaps &caps() { return caps_; }
  quint8 nextSeq();
  const ProtocolResponse &serverProtocol() const { return protocol_; }
  quint16 version() const { return version_; }
  bool endOfResponse() const { return endOfResponse_; }

private:
  void send(const QByteArray &ttc);
  Packet readPacket();
  [[noreturn]] void fail(int code, const QString &text);

  Socket socket_;
  std::unique_ptr<PacketChannel> channel_;
  std::mutex writeMutex_;
  TtcCaps caps_;
  ProtocolResponse protocol_;
  quint16 version_ = 0;
  bool endOfResponse_ = false;
  bool broken_ = false;
  int callTimeoutMs_ = 0;
  quint8 seq_ = 0;
};

} // namespace quarn::net
