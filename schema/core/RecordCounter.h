#pragma once
// Counts the rows (and adds up the storage size) of a list of tables and
// views one after the other on a session's worker thread, so the window that
// started it stays responsive. Each object is one call; cancel() stops before
// the next one and interrupts the running count.
//
//   auto *c = new RecordCounter(session, this);
//   connect(c, &RecordCounter::counted, ...);   // per object
//   connect(c, &RecordCounter::finished, ...);  // total, cancelled
//   c->start(targets);

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace quarn {

class Session;

struct CountTarget {
  QString owner;
  QString name;
  QString type;   // TABLE counts COUNT(ROWID), anything else COUNT(*)
};

class RecordCounter : public QObject {
  Q_OBJECT
public:
  explicit RecordCounter(Session *session, QObject *parent = nullptr);

  void setLink(const QString &suffix) { link_ = suffix; }
  void setWithSizes(bool on) { withSizes_ = on; }
  // Starts counting; an object that cannot be counted (a broken view) is
  // reported by failed() and the count goes on.
  void start(const QList<CountTarget> &targets);
  void cancel();
  bool isRunning() const { return running_; }

  static QString countStatement(const CountTarget &target, const QString &link);

Q_SIGNALS:
  void counted(int index, qint64 rows, double sizeKb, bool hasSize);
  void failed(int index, const QString &message);
  void progress(int percent);
  void finished(qint64 total, bool cancelled);

private:
  struct Result;
  void next();
  void done(bool cancelled);

  QPointer<Session> session_;
  QString link_;
  bool withSizes_ = true;
  bool dbaSegments_ = false;
  bool running_ = false;
  bool cancelled_ = false;
  QList<CountTarget> targets_;
  int index_ = 0;
  qint64 total_ = 0;
};

} // namespace quarn
