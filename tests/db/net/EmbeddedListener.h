#pragma once
// An in-process listener serving an embedded database file (service SAMPLE)
// and the synthetic row source (service SYNTHETIC), for tests that run the
// "net" driver against the engine.
#include "db/drivers/EmbeddedListenerBackend.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <memory>

namespace quarn::testing {

// Starts at once on a free loopback port.
class EmbeddedListener {
public:
  explicit EmbeddedListener(const QString &dbPath, net::ListenerOptions o = {}) {
    o.host = QStringLiteral("127.0.0.1");
    o.port = 0;
    db_ = embedded::EmbeddedDatabase::open(dbPath);
    listener_ = std::make_unique<net::NetListener>(o);
    listener_->addService(QStringLiteral("SAMPLE"), std::make_shared<EmbeddedListenerBackend>(db_));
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
