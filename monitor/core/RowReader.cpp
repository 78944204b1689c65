/*
 * Runs database work on a Session's worker and delivers exactly one Result per call through the
 * Done callback. read wraps a single statement into a Work step and hands it to run. run stamps
 * each call with a generation number, marks the reader busy and posts the step with a Result
 * shared between worker and completion. On completion, an outcome from a call that a newer one has
 * replaced is dropped; otherwise busy is cleared, any exception becomes error fields, and done is
 * called. cancel reaches the session only while a call is busy.
 */
#include "monitor/core/RowReader.h"

#include "db/DbError.h"

#include <memory>

namespace quarn {

// Turns name/value pairs into Params in the order given; an empty list gives an empty QList.
QList<Param> RowReader::binds(std::initializer_list<std::pair<QString, Value>> values) {
  QList<Param> out;
  for (const auto &v : values) {
    Param p;
    p.name = v.first;
    p.value = v.second;
    out << p;
  }
  return out;
}

void RowReader::read(Session *session, const QString &sql, const QList<Param> &binds, Done done) {
  run(
      session,
      [sql, binds](DriverConnection &c, Result &r) {
        QList<Param> params = binds;
        ExecResult e = c.execute(sql, params);
        // A statement that opens no cursor leaves both columns and rows empty, which the caller
        // sees as success.
        if (!e.cursor) return;
        r.columns = e.cursor->columns();
        // Calls fetch with a batch size of 500 into r.rows until it returns false.
        while (e.cursor->fetch(500, r.rows)) {}
      },
      std::move(done));
}

void RowReader::run(Session *session, Work work, Done done) {
  // The generation is bumped even when there is no session, so any read still pending becomes
  // stale and its result is dropped.
  const quint64 gen = ++generation_;
  if (!session) {
    Result r;
    r.error = tr("DataBase에 연결되지 않았습니다.");
    done(r);
    return;
  }
  session_ = session;
  busy_ = true;
  Q_EMIT busyChanged(true);
  // Shared so the step on the worker and the completion handler see the same Result object.
  auto result = std::make_shared<Result>();
  session->post(
      [work = std::move(work), result](DriverConnection &c) { work(c, *result); }, this,
      [this, gen, result, done = std::move(done)](std::exception_ptr ex) {
        if (gen != generation_) return;   // a newer read took over
        busy_ = false;
        Q_EMIT busyChanged(false);
        if (ex) {
          try {
            std::rethrow_exception(ex);
          } catch (const DbException &e) {
            result->error = e.message();
            result->errorCode = e.code();
            // Code 1013 also sets cancelled, on top of recording the message and code.
            result->cancelled = e.code() == 1013;
          } catch (const std::exception &e) {
            result->error = QString::fromUtf8(e.what());
          }
          // A failed step hands back no rows, even ones fetched before the error; the columns are
          // kept.
          result->rows.clear();
        }
        done(*result);
      });
}

void RowReader::cancel() {
  if (busy_ && session_) session_->cancel();
}

} // namespace quarn
