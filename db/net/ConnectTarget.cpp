#include "ConnectTarget.h"
#include "db/DbError.h"
#include <QCoreApplication>

namespace quarn::net {

QString ConnectTarget::describe() const {
  const QString host = addresses.isEmpty() ? QString() : addresses.first().host;
  const int port = addresses.isEmpty() ? 0 : addresses.first().port;
  const QString db = serviceName.isEmpty() ? QString::fromUtf8(sid) : QString::fromUtf8(serviceName);
  return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(db);
}

// Direct forms only for now; names-file aliases come with the names reader.
ConnectTarget resolveConnectTarget(const ConnectParams &p) {
  const QString text = p.server.trimmed();
  ConnectTarget t;
  auto bad = [&]() -> DbException {
    return DbException(12162, QCoreApplication::translate("ConnectTarget",
        "TNS:net service name is incorrectly specified (%1)").arg(text));
  };
  const int slash = text.indexOf(QLatin1Char('/'));
  QString hostPort = slash >= 0 ? text.left(slash) : text;
  QString dbPart;
  if (slash >= 0) {
    dbPart = text.mid(slash + 1);
  } else {
    const int c = hostPort.lastIndexOf(QLatin1Char(':'));
    if (c < 0) throw bad();
    dbPart = hostPort.mid(c + 1);
    hostPort = hostPort.left(c);
  }
  NetAddress a;
  const int c = hostPort.lastIndexOf(QLatin1Char(':'));
  a.host = c >= 0 ? hostPort.left(c) : hostPort;
  if (c >= 0) {
    bool ok = false;
    const int port = hostPort.mid(c + 1).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) throw bad();
    a.port = quint16(port);
  }
  if (a.host.isEmpty() || dbPart.isEmpty()) throw bad();
  if (slash >= 0 || dbPart.startsWith(QLatin1String("SN="), Qt::CaseInsensitive))
    t.serviceName = (slash >= 0 ? dbPart : dbPart.mid(3)).toUtf8();
  else
    t.sid = dbPart.toUtf8();
  t.addresses.append(a);
  return t;
}

} // namespace quarn::net
