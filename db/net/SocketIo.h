#pragma once
// Blocking TCP sockets with time limits for the Oracle Net endpoints (POSIX).
// Both the listener's session threads and the client use these, so that a
// peer that stops answering turns into an error within the caller's timeout.

#include "NetError.h"
#include "TnsPacket.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

namespace quarn::net {

class Socket {
public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket();
  Socket(Socket &&o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Socket &operator=(Socket &&o) noexcept;
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;

  // Throws DbException (ORA-12541 / ORA-12170) when the peer cannot be reached in time.
  static Socket connectTo(const QString &host, quint16 port, int timeoutMs);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();
  // Stops blocked reads and writes from another thread.
  void shutdown();

  // Waits up to timeoutMs (-1: forever) until readable; false on timeout.
  bool waitReadable(int timeoutMs) const;
  // Reads what is available (at least one byte); 0 at end of stream.
  // Throws DbException ORA-12547 (lost contact) on errors.
  qsizetype readSome(char *buf, qsizetype n);
  // Writes everything or throws ORA-12571 (packet writer failure).
  void writeAll(const QByteArray &data);
  void setNoDelay();

private:
  int fd_ = -1;
};

class ListenSocket {
public:
  ~ListenSocket();
  // Binds host:port (port 0 picks a free one). Throws DbException on failure.
  void listen(const QString &host, quint16 port);
  quint16 port() const { return port_; }
  // Waits up to timeoutMs for a connection; an invalid Socket on timeout.
  Socket accept(int timeoutMs);
  void close();

private:
  int fd_ = -1;
  quint16 port_ = 0;
};

// Packet reading and writing over a Socket with the connection's framing.
class PacketChannel {
public:
  explicit PacketChannel(Socket *s) : socket_(s), parser_(&framing_) {}
  Framing &framing() { return framing_; }
  // Next packet; nullopt at end of stream or timeout (timedOut tells which).
  std::optional<Packet> read(int timeoutMs, bool *timedOut = nullptr);
  // A packet already received and buffered, without touching the socket.
  std::optional<Packet> buffered() { return parser_.next(); }
  bool hasBuffered() const { return parser_.buffered() > 0; }
  void write(const QByteArray &bytes) { socket_->writeAll(bytes); }
  void writeData(const QByteArray &ttc, quint16 flags = 0, quint16 lastFlags = 0);
  void writeMarker(quint8 kind) { socket_->writeAll(encodeMarker(kind, framing_)); }
  Socket *socket() { return socket_; }

private:
  Socket *socket_;
  Framing framing_;
  PacketParser parser_;
};

} // namespace quarn::net
