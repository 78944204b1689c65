#pragma once
// Pings every connected session of the registry every ConnectPollingTime
// minutes so that firewalls and server idle limits do not drop them; 0 or
// less switches it off.

#include <QObject>
#include <QTimer>

namespace quarn {

class SessionRegistry;

class SessionKeepAlive : public QObject {
  Q_OBJECT
public:
  explicit SessionKeepAlive(SessionRegistry *registry, QObject *parent = nullptr);

  void setMinutes(int minutes);
  bool isActive() const { return timer_.isActive(); }
  int intervalMs() const { return timer_.isActive() ? timer_.interval() : 0; }

  // One round of pings, as the timer runs it. Returns the number pinged.
  int pingAll();

Q_SIGNALS:
  void pingFailed(const QString &sessionName, const QString &message);

private:
  SessionRegistry *registry_;
  QTimer timer_;
};

} // namespace quarn
