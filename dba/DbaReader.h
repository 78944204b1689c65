#pragma once
// Runs a DBA window's reads on its own session's worker thread and hands the
// outcome back on the window's thread. A read asked for while the previous
// one still runs is skipped (a refresh tick or a second click adds nothing).

#include "db/Driver.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace quarn {

class Session;

namespace dba {

class DbaReader : public QObject {
  Q_OBJECT
public:
  DbaReader(Session *session, QObject *parent = nullptr);

  bool isConnected() const;
  bool isBusy() const { return busy_; }
  // work runs on the worker; done gets "" or the error text and its ORA code.
  // Returns false when a read is still running or the session is gone.
  bool read(std::function<void(DriverConnection &)> work, std::function<void(const QString &error, int code)> done);
  // Runs fn once the running read has ended (at once when none runs). A
  // later request under the same key replaces an earlier one still waiting.
  void whenIdle(const QString &key, std::function<void()> fn);

Q_SIGNALS:
  void busyChanged(bool busy);

private:
  QPointer<Session> session_;
  bool busy_ = false;
  QList<QPair<QString, std::function<void()>>> waiting_;
};

} // namespace dba
} // namespace quarn
