#pragma once
// The Oracle Net listener: serves access-layer database sessions to any
// Oracle thin client over TCP. Each connection gets its own thread and its
// own DriverConnection from the backend registered for the requested
// service name; a client that vanishes has its session rolled back and freed.

#include "O5Logon.h"

#include "db/Driver.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace quarn::net {

// Who is connecting, as the client describes itself at logon.
struct ClientIdentity {
  QString program, machine, osUser, terminal, process, driver;
};

// What the listener serves under one service name (or SID).
class ListenerBackend {
public:
  virtual ~ListenerBackend() = default;
  // Verifiers stored for a user (name in upper case); empty for an unknown user.
  virtual QList<o5logon::Verifier> verifiers(const QString &user) = 0;
  // Opens a session for a user who proved the password. Throws DbException.
  virtual std::unique_ptr<DriverConnection> open(const QString &user, const QByteArray &password, ConnectMode mode,
                                                 const ClientIdentity &client) = 0;
};

// Users with passwords known to the listener process (verifiers computed in
// memory, never stored) and a factory for their sessions.
class StaticBackend : public ListenerBackend {
public:
  using Factory = std::function<std::unique_ptr<DriverConnection>(const QString &user, const QByteArray &password)>;
  explicit StaticBackend(Factory f) : factory_(std::move(f)) {}
  void addUser(const QString &user, const QByteArray &password);
  QList<o5logon::Verifier> verifiers(const QString &user) override;
  std::unique_ptr<DriverConnection> open(const QString &user, const QByteArray &password, ConnectMode mode,
                                         const ClientIdentity &client) override;

private:
  Factory factory_;
  QHash<QString, QList<o5logon::Verifier>> users_;
};

// Backend over any registered access-layer driver (e.g. "embedded" with a
// database file): sessions are opened with the proven password; verifiers
// come from the given function (the database's own user store).
class DriverBackend : public ListenerBackend {
public:
  using VerifierSource = std::function<QList<o5logon::Verifier>(const QString &user)>;
  DriverBackend(ConnectParams base, VerifierSource verifiers) : base_(std::move(base)), verifiers_(std::move(verifiers)) {}
  QList<o5logon::Verifier> verifiers(const QString &user) override { return verifiers_(user); }
  std::unique_ptr<DriverConnection> open(const QString &user, const QByteArray &password, ConnectMode mode,
                                         const ClientIdentity &client) override;

private:
  ConnectParams base_;
  VerifierSource verifiers_;
};

enum class LogonFlavour : quint8 {
  Auto,              // 12c when the user has that verifier, else 11g
  Verifier12c,
  Verifier11g,       // 11g verifier, PBKDF2-mixed session key (all thin clients)
  Verifier11gLegacy, // 11g verifier, 48-byte MD5-mixed session key (older drivers)
};

struct ListenerOptions {
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 1521;                 // 0: any free port (see NetListener::port)
  LogonFlavour logon = LogonFlavour::Auto;
  int fieldVersion = 8;                // highest TTC field version offered
  QString versionText = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
  int idleTimeoutSec = 0;              // 0: sessions may idle forever
  int requestTimeoutSec = 60;          // a request cut off mid-message is dropped after this
  int maxSessions = 1000;              // further clients are refused (ORA-12519)

  // Reply variants real servers send that the reference clients do not force.
  bool splitMessages = false;          // cut replies into packets of 40 bytes, splitting messages
  bool endOfResponse = false;          // offer end-of-response markers (used at field version >= 24)
  bool serverPiggybacks = false;       // session-state piggyback before each execute reply
  bool bitVectors = false;             // leave out column values repeated from the previous row
  bool execParameters = false;         // PARAMETER message after query rows
};

class NetListener {
public:
  explicit NetListener(ListenerOptions options = {});
  ~NetListener();
  NetListener(const NetListener &) = delete;
  NetListener &operator=(const NetListener &) = delete;

  // Service names and SIDs are matched without case.
  void addService(const QString &name, std::shared_ptr<ListenerBackend> backend);
  // Binds and starts accepting. Throws DbException when the address is taken.
  void start();
  // Stops accepting, disconnects every client and waits for their threads.
  void stop();
  quint16 port() const;
  int sessionCount() const;
  const ListenerOptions &options() const;

  struct Impl;

private:
  std::unique_ptr<Impl> d;
};

} // namespace quarn::net
