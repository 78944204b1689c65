#pragma once
// Reads a session's DBMS_OUTPUT buffer: enables it without a size limit and
// fetches the buffered lines through an array bind, a batch at a time, so a
// large output never needs one huge transfer and nothing is truncated.

#include <QStringList>
#include <functional>

namespace quarn {

class Session;

class DbmsOutputReader {
public:
  static constexpr int DefaultBatch = 500;

  // DBMS_OUTPUT.ENABLE(NULL): an unlimited buffer. Throws DbException.
  static void enable(Session *session);
  // Every buffered line; lines is called after each batch with its lines.
  // Returns false without calling the database when the session is running
  // another call (a poll must never queue behind or interleave with a run).
  // Throws DbException on database errors.
  static bool read(Session *session, const std::function<void(const QStringList &lines)> &lines,
                   int batch = DefaultBatch, bool skipWhenBusy = true);
};

} // namespace quarn
