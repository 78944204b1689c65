#pragma once
// A session of the application's own kind on a test's embedded database, as
// the DBA windows are given one.

#include "db/Session.h"

#include "../db/embedded/embedded_fixture.h"

namespace quarn::test {

inline std::unique_ptr<Session> openSession(EmbeddedFixture &f, const QString &user, const QString &password) {
  ensureDrivers();
  auto s = std::make_unique<Session>();
  s->setUserName(user);
  s->setPassword(password);
  s->setServer(f.server());
  s->open();
  return s;
}

} // namespace quarn::test
