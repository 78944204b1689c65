/*
 * Lets one read run at a time per reader. read marks the reader busy and posts the work to the
 * session. When the work ends, any exception becomes error text and a code, busy is cleared and
 * done is called. Functions queued by whenIdle then run in order until one of them starts a new
 * read.
 */
#include "dba/DbaReader.h"

#include "db/Session.h"

namespace quarn::dba {

DbaReader::DbaReader(Session *session, QObject *parent) : QObject(parent), session_(session) {}

bool DbaReader::isConnected() const { return session_ && session_->isConnected(); }

bool DbaReader::read(std::function<void(DriverConnection &)> work, std::function<void(const QString &, int)> done) {
  // Refuses while busy or once the session object is gone, since session_ is a QPointer.
  if (busy_ || !session_) return false;
  busy_ = true;
  Q_EMIT busyChanged(true);
  // The completion gets the worker's exception, if any. A DbException keeps its message and ORA
  // code, and any other exception gives code 0.
  session_->post(std::move(work), this, [this, done = std::move(done)](std::exception_ptr e) {
    QString error;
    int code = 0;
    if (e) {
      try {
        std::rethrow_exception(e);
      } catch (const DbException &x) {
        error = x.message();
        code = x.code();
      } catch (const std::exception &x) {
        error = QString::fromLocal8Bit(x.what());
      } catch (...) {
        error = QStringLiteral("unknown error");
      }
    }
    // busy_ is cleared before done runs, so done may start the next read itself.
    busy_ = false;
    Q_EMIT busyChanged(false);
    done(error, code);
    // what waited runs next, unless done() started another read
    while (!busy_ && !waiting_.isEmpty()) waiting_.takeFirst().second();
  });
  return true;
}

void DbaReader::whenIdle(const QString &key, std::function<void()> fn) {
  if (!busy_) {
    // With nothing running, fn runs immediately and nothing is queued.
    fn();
    return;
  }
  // A request under a key that is already waiting replaces that function in place, so it keeps its
  // queue position.
  for (auto &w : waiting_)
    if (w.first == key) {
      w.second = std::move(fn);
      return;
    }
  waiting_.append(qMakePair(key, std::move(fn)));
}

} // namespace quarn::dba
