#pragma once
// Serves the embedded database over Oracle Net: O5LOGON runs against the
// verifiers stored with each user, and the session is opened for the
// verified identity. The verifiers of users the database does not know (or
// has locked) may come from a second backend, e.g. the listener's own
// command-line users; their sessions are still opened on the database.
#include "db/embedded/EmbeddedDatabase.h"
#include "db/net/NetListener.h"

#include <memory>

namespace quarn {

class EmbeddedListenerBackend : public net::ListenerBackend {
public:
  explicit EmbeddedListenerBackend(std::shared_ptr<embedded::EmbeddedDatabase> db,
                                   std::shared_ptr<net::ListenerBackend> fallback = nullptr);
  QList<net::o5logon::Verifier> verifiers(const QString &user) override;
  std::unique_ptr<DriverConnection> open(const QString &user, const QByteArray &password, ConnectMode mode,
                                         const net::ClientIdentity &client) override;

private:
  std::shared_ptr<embedded::EmbeddedDatabase> db_;
  std::shared_ptr<net::ListenerBackend> fallback_;
};

} // namespace quarn
