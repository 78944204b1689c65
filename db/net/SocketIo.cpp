#include "SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarn::net {

namespace {
[[noreturn]] void sysError(int code, const QString &what) {
  throw DbException(code, QStringLiteral("%1 (%2)").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}
} // namespace

Socket::~Socket() { close(); }

Socket &Socket::operator=(Socket &&o) noexcept {
  if (this != &o) {
    close();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Socket::shutdown() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Socket::setNoDelay() {
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Socket Socket::connectTo(const QString &host, quint16 port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *res = nullptr;
  const QByteArray h = host.toUtf8();
  const QByteArray p = QByteArray::number(port);
  if (getaddrinfo(h.constData(), p.constData(), &hints, &res) != 0 || !res)
    throw DbException(12545, QStringLiteral("Connect failed because target host or object does not exist (%1)").arg(host));
  int lastErr = ECONNREFUSED;
  for (addrinfo *ai = res; ai; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
      pollfd pfd{fd, POLLOUT, 0};
      rc = ::poll(&pfd, 1, timeoutMs);
      if (rc == 0) {
        ::close(fd);
        freeaddrinfo(res);
        throw DbException(12170, QStringLiteral("TNS:Connect timeout occurred"));
      }
      int err = 0;
      socklen_t len = sizeof err;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      rc = err ? -1 : 0;
      if (err) errno = err;
    }
    if (rc == 0) {
      fcntl(fd, F_SETFL, flags);
      freeaddrinfo(res);
      Socket s(fd);
      s.setNoDelay();
      return s;
    }
    lastErr = errno;
    ::close(fd);
  }
  freeaddrinfo(res);
  errno = lastErr;
  sysError(12541, QStringLiteral("TNS:no listener"));
}

bool Socket::waitReadable(int timeoutMs) const {
  if (fd_ < 0) return true;
  pollfd pfd{fd_, POLLIN, 0};
  for (;;) {
    const int rc = ::poll(&pfd, 1, timeoutMs);
    if (rc < 0 && errno == EINTR) continue;
    return rc != 0;
  }
}

qsizetype Socket::readSome(char *buf, qsizetype n) {
  if (fd_ < 0) return 0;
  for (;;) {
    const ssize_t r = ::recv(fd_, buf, size_t(n), 0);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == ECONNRESET || errno == ENOTCONN || errno == EPIPE) return 0;
    sysError(12547, QStringLiteral("TNS:lost contact"));
  }
}

void Socket::writeAll(const QByteArray &data) {
  const char *p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    if (fd_ < 0) throw DbException(12571, QStringLiteral("TNS:packet writer failure"));
    const ssize_t w = ::send(fd_, p, size_t(left), MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      sysError(12571, QStringLiteral("TNS:packet writer failure"));
    }
    p += w;
    left -= w;
  }
}

ListenSocket::~ListenSocket() { close(); }

void ListenSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ListenSocket::listen(const QString &host, quint16 port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo *res = nullptr;
  const QByteArray h = host.toUtf8();
  const QByteArray p = QByteArray::number(port);
  if (getaddrinfo(h.isEmpty() ? nullptr : h.constData(), p.constData(), &hints, &res) != 0 || !res)
    throw DbException(12545, QStringLiteral("Cannot resolve listening address %1").arg(host));
  const int fd = ::socket(res->ai_family, res->ai_socktype | SOCK_CLOEXEC, res->ai_protocol);
  if (fd < 0) {
    freeaddrinfo(res);
    sysError(12560, QStringLiteral("TNS:protocol adapter error"));
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, res->ai_addr, res->ai_addrlen) < 0 || ::listen(fd, 128) < 0) {
    const int e = errno;
    ::close(fd);
    freeaddrinfo(res);
    errno = e;
    sysError(12542, QStringLiteral("TNS:address already in use or not available (%1:%2)").arg(host).arg(port));
  }
  freeaddrinfo(res);
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  getsockname(fd, reinterpret_cast<sockaddr *>(&ss), &len);
  port_ = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
  fd_ = fd;
}

Socket ListenSocket::accept(int timeoutMs) {
  if (fd_ < 0) return Socket();
  pollfd pfd{fd_, POLLIN, 0};
  const int rc = ::poll(&pfd, 1, timeoutMs);
  if (rc <= 0) return Socket();
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return Socket();
  Socket s(fd);
  s.setNoDelay();
  return s;
}

std::optional<Packet> PacketChannel::read(int timeoutMs, bool *timedOut) {
  if (timedOut) *timedOut = false;
  char buf[65536];
  for (;;) {
    if (auto p = parser_.next()) return p;
    if (!socket_->waitReadable(timeoutMs)) {
      if (timedOut) *timedOut = true;
      return std::nullopt;
    }
    const qsizetype n = socket_->readSome(buf, sizeof buf);
    if (n == 0) return std::nullopt;
    parser_.feed(buf, n);
  }
}

void PacketChannel::writeData(const QByteArray &ttc, quint16 flags, quint16 lastFlags) {
  socket_->writeAll(encodeDataStream(ttc, framing_, flags, lastFlags));
}

} // namespace quarn::net
