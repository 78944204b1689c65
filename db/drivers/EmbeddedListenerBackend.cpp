#include "db/drivers/EmbeddedListenerBackend.h"

namespace quarn {

EmbeddedListenerBackend::EmbeddedListenerBackend(std::shared_ptr<embedded::EmbeddedDatabase> db,
                                                 std::shared_ptr<net::ListenerBackend> fallback)
    : db_(std::move(db)), fallback_(std::move(fallback)) {}

QList<net::o5logon::Verifier> EmbeddedListenerBackend::verifiers(const QString &user) {
  QList<net::o5logon::Verifier> out;
  const auto auth = db_->userAuth(user);
  if (!auth || auth->locked) return fallback_ ? fallback_->verifiers(user) : out;
  for (const embedded::PasswordVerifier &p : auth->verifiers) {
    net::o5logon::Verifier v;
    v.type = p.typeCode();
    v.salt = p.salt;
    v.hash = p.verifier;
    v.iterations = p.iterations > 0 ? p.iterations : 4096;
    out.append(v);
  }
  return out;
}

std::unique_ptr<DriverConnection> EmbeddedListenerBackend::open(const QString &user, const QByteArray &,
                                                                ConnectMode mode, const net::ClientIdentity &client) {
  embedded::ClientInfo info;
  info.program = client.program;
  info.machine = client.machine;
  info.osUser = client.osUser;
  info.terminal = client.terminal;
  info.process = client.process;
  return db_->openVerified(user, mode, info);
}

} // namespace quarn
