#pragma once
// An in-process listener serving an embedded database file (service SAMPLE)
// and the synthetic row source (service SYNTHETIC), for tests that run the
// "net" driver against the engine.
#include "db/embedded/EmbeddedDatabase.h"
#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <memory>

namespace quarn::testing {

class EmbeddedBackend : public net::ListenerBackend {
public:
  explicit EmbeddedBackend(std::shared_ptr<embedded::EmbeddedDatabase> db) : db_(std::move(db)) {}
  QList<net::o5logon::Verifier> verifiers(const QString &user) override {
    QList<net::o5logon::Verifier> out;
    const auto auth = db_->userAuth(user);
    if (!auth || auth->locked) return out;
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
  std::unique_ptr<DriverConnection> open(const QString &user, const QByteArray &, ConnectMode mode,
                                         const net::ClientIdentity &client) override {
    embedded::ClientInfo info;
    info.program = client.program;
    info.machine = client.machine;
    info.osUser = client.osUser;
    info.terminal = client.terminal;
    info.process = client.process;
    return db_->openVerified(user, mode, info);
  }

private:
  std::shared_ptr<embedded::EmbeddedDatabase> db_;
};

// Starts at once on a free loopback port.
class EmbeddedListener {
public:
  explicit EmbeddedListener(const QString &dbPath, net::ListenerOptions o = {}) {
    o.host = QStringLiteral("127.0.0.1");
    o.port = 0;
    db_ = embedded::EmbeddedDatabase::open(dbPath);
    listener_ = std::make_unique<net::NetListener>(o);
    listener_->addService(QStringLiteral("SAMPLE"), std::make_shared<EmbeddedBackend>(db_));
    auto synthetic = std::make_shared<net::StaticBackend>(
        [](const QString &, const QByteArray &) { return net::openSyntheticConnection(); });
    synthetic->addUser(QString::fromLatin1(net::kSyntheticUser), net::kSyntheticPassword);
    listener_->addService(QString::fromLatin1(net::kSyntheticService), synthetic);
    listener_->start();
  }
  ~EmbeddedListener() { listener_->stop(); }
  quint16 port() const { return listener_->port(); }
  QString server(const QString &service = QStringLiteral("SAMPLE")) const {
    return QStringLiteral("127.0.0.1:%1/%2").arg(port()).arg(service);
  }
  net::NetListener &listener() { return *listener_; }
  std::shared_ptr<embedded::EmbeddedDatabase> database() const { return db_; }

private:
  std::shared_ptr<embedded::EmbeddedDatabase> db_;
  std::unique_ptr<net::NetListener> listener_;
};

} // namespace quarn::testing
