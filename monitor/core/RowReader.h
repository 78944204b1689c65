#pragma once
// Reads a statement's rows on the session's worker thread and hands them back
// on the caller's thread, so a window never waits on the database. A newer
// read supersedes an older one (its result is dropped); cancel() interrupts
// the running call.
//
//   reader.read(session, sql, binds, [this](const RowReader::Result &r) { show(r); });

#include "db/Driver.h"
#include "db/Session.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace quarn {

class RowReader : public QObject {
  Q_OBJECT
public:
  struct Result {
    QList<Column> columns;
    std::vector<Row> rows;
    QString error;       // the server's message; empty on success
    int errorCode = 0;
    bool cancelled = false;
  };
  using Done = std::function<void(const Result &)>;
  // A step run on the worker thread instead of one statement (several reads,
  // a call and then a read); it fills the result and may throw DbException.
  using Work = std::function<void(DriverConnection &, Result &)>;

  explicit RowReader(QObject *parent = nullptr) : QObject(parent) {}

  void read(Session *session, const QString &sql, const QList<Param> &binds, Done done);
  void run(Session *session, Work work, Done done);
  void cancel();
  bool isBusy() const { return busy_; }

  static QList<Param> binds(std::initializer_list<std::pair<QString, Value>> values);

Q_SIGNALS:
  void busyChanged(bool busy);

private:
  QPointer<Session> session_;
  quint64 generation_ = 0;
  bool busy_ = false;
};

} // namespace quarn
