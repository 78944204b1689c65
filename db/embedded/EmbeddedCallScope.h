#pragma once
// Internal to EmbeddedSession: one call from the client into the session.

#include "db/embedded/EmbeddedSession.h"

namespace quarn::embedded {

// While a call runs the session is ACTIVE in V$SESSION with the call's SQL id,
// and cancel() may interrupt it; a pending cancel ends with the call.
struct EmbeddedSession::CallScope {
  EmbeddedSession *s;
  const QString *previousZone = nullptr; // the thread's session time zone before the call
  EngineMetrics::Call measured;          // the call's time, pages and cache hits
  explicit CallScope(EmbeddedSession *x, const QString &sql);
  ~CallScope();
};

} // namespace quarn::embedded
