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

Q_SIGNALS:
  void busyChanged(bool busy);

private:
  QPointer<Session> session_;
  bool busy_ = false;
};

} // namespace dba
} // namespace quarn
