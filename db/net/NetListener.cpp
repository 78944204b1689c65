#include "NetListener.h"

#include "ServerSession.h"
#include "SocketIo.h"

#include <QMutex>
#include <atomic>
#include <list>
#include <thread>

namespace quarn::net {

// ---------------------------------------------------------------- backends

void StaticBackend::addUser(const QString &user, const QByteArray &password) {
  users_.insert(user.toUpper(), {o5logon::Verifier::make12c(password), o5logon::Verifier::make11g(password)});
}

QList<o5logon::Verifier> StaticBackend::verifiers(const QString &user) { return users_.value(user.toUpper()); }

std::unique_ptr<DriverConnection> StaticBackend::open(const QString &user, const QByteArray &password, ConnectMode,
                                                      const ClientIdentity &) {
  return factory_(user, password);
}

std::unique_ptr<DriverConnection> DriverBackend::open(const QString &user, const QByteArray &password, ConnectMode mode,
                                                      const ClientIdentity &) {
  ConnectParams p = base_;
  p.user = user;
  p.password = QString::fromUtf8(password);
  p.mode = mode;
  return DriverRegistry::connect(p);
}

// ---------------------------------------------------------------- listener

struct NetListener::Impl {
  ListenerOptions options;
  mutable QMutex mutex;
  QHash<QString, std::shared_ptr<ListenerBackend>> services;
  ListenSocket listenSocket;
  std::thread acceptThread;
  std::atomic<bool> running{false};
  std::atomic<int> sessionCounter{0};

  struct Running {
    std::shared_ptr<ServerSession> session;
    std::thread thread;
    std::atomic<bool> finished{false};
  };
  std::list<Running> sessions;

  std::shared_ptr<ListenerBackend> find(const QString &name) {
    QMutexLocker l(&mutex);
    return services.value(name.toUpper());
  }

  void reapFinished() {
    for (auto it = sessions.begin(); it != sessions.end();) {
      if (it->finished) {
        if (it->thread.joinable()) it->thread.join();
        it = sessions.erase(it);
      } else {
        ++it;
      }
    }
  }

  void acceptLoop() {
    while (running) {
      Socket s = listenSocket.accept(200);
      {
        QMutexLocker l(&mutex);
        reapFinished();
      }
      if (!s.isOpen()) continue;
      int active = 0;
      {
        QMutexLocker l(&mutex);
        active = int(sessions.size());
      }
      ServerSession::Services svc;
      svc.busy = active >= options.maxSessions;
      svc.find = [this](const QString &n) { return find(n); };
      svc.options = options;
      svc.sessionNumber = ++sessionCounter;
      auto session = std::make_shared<ServerSession>(std::move(s), std::move(svc));
      QMutexLocker l(&mutex);
      sessions.emplace_back();
      Running &r = sessions.back();
      r.session = session;
      r.thread = std::thread([session, &r] {
        session->run();
        r.finished = true;
      });
    }
  }
};

NetListener::NetListener(ListenerOptions options) : d(std::make_unique<Impl>()) { d->options = std::move(options); }

NetListener::~NetListener() { stop(); }

void NetListener::addService(const QString &name, std::shared_ptr<ListenerBackend> backend) {
  QMutexLocker l(&d->mutex);
  d->services.insert(name.toUpper(), std::move(backend));
}

void NetListener::start() {
  if (d->running) return;
  d->listenSocket.listen(d->options.host, d->options.port);
  d->running = true;
  d->acceptThread = std::thread([this] { d->acceptLoop(); });
}

void NetListener::stop() {
  if (!d->running) return;
  d->running = false;
  if (d->acceptThread.joinable()) d->acceptThread.join();
  d->listenSocket.close();
  std::list<Impl::Running> sessions;
  {
    QMutexLocker l(&d->mutex);
    sessions.splice(sessions.end(), d->sessions);
  }
  for (auto &r : sessions) r.session->abort();
  for (auto &r : sessions)
    if (r.thread.joinable()) r.thread.join();
}

quint16 NetListener::port() const { return d->listenSocket.port(); }

int NetListener::sessionCount() const {
  QMutexLocker l(&d->mutex);
  int n = 0;
  for (const auto &r : d->sessions)
    if (!r.finished) ++n;
  return n;
}

const ListenerOptions &NetListener::options() const { return d->options; }

} // namespace quarn::net
