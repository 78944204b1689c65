#include "app/ConnectPrompt.h"

#include "app/core/SessionLink.h"

namespace quarn {

bool EmbeddedSampleConnect::connectSession(QWidget *, const QString &, SessionLink &session,
                                           QString *description) {
  ConnectParams p;
  p.driver = QStringLiteral("embedded");
  p.server = QStringLiteral("embedded");
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.direct = true;
  p.autoCommit = true;
  session.open(p);
  if (description)
    description->clear();
  return session.isConnected();
}

} // namespace quarn
