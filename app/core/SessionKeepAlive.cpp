#include "app/core/SessionKeepAlive.h"

#include "app/core/SessionRegistry.h"
#include "app/core/ShellText.h"
#include "db/DbError.h"

namespace quarn {

SessionKeepAlive::SessionKeepAlive(SessionRegistry *registry, QObject *parent)
    : QObject(parent), registry_(registry) {
  connect(&timer_, &QTimer::timeout, this, &SessionKeepAlive::pingAll);
}

void SessionKeepAlive::setMinutes(int minutes) {
  int ms = keepAliveIntervalMs(minutes);
  if (ms <= 0) {
    timer_.stop();
    return;
  }
  timer_.start(ms);
}

int SessionKeepAlive::pingAll() {
  int n = 0;
  // Names first: a failure handler may close a session while we iterate.
  QStringList names;
  for (const auto &e : registry_->entries())
    names << e->name;
  for (const QString &name : names) {
    auto *e = registry_->find(name);
    if (!e || !e->link || !e->link->isConnected())
      continue;
    try {
      e->link->ping();
      ++n;
    } catch (const DbException &ex) {
      Q_EMIT pingFailed(name, ex.message());
    } catch (const std::exception &ex) {
      Q_EMIT pingFailed(name, QString::fromUtf8(ex.what()));
    }
  }
  return n;
}

} // namespace quarn
