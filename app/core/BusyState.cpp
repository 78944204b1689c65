#include "app/core/BusyState.h"

namespace quarn {

void BusyState::setPosition(int p) {
  position_ = p;
  Q_EMIT positionChanged(p);
}

void BusyState::start(const QString &message) {
  if (depth_++ == 0) {
    setPosition(10);
    Q_EMIT visibleChanged(true);
  }
  message_ = message;
  Q_EMIT messageChanged(message_);
  Q_EMIT processEventsRequested();
}

void BusyState::midway() {
  if (depth_ > 0)
    setPosition(40);
}

void BusyState::end() {
  if (depth_ == 0)
    return;
  if (--depth_ > 0)
    return;
  setPosition(90);
  setPosition(100);
  Q_EMIT visibleChanged(false);
  message_.clear();
  Q_EMIT messageChanged(message_);
  Q_EMIT processEventsRequested();
}

} // namespace quarn
