#pragma once
// Where a "net" session connects: the server text of the session (direct
// mode) or a names-file alias turned into the addresses to try, in order.
#include "db/Driver.h"
#include <QByteArray>
#include <QList>
#include <QString>

namespace quarn::net {

struct NetAddress {
  QString host;
  quint16 port = 1521;
};

struct ConnectTarget {
  QList<NetAddress> addresses;   // tried in order
  bool failover = true;          // go on to the next address when one cannot be reached
  QByteArray serviceName;        // one of these two is set
  QByteArray sid;
  QString describe() const;      // "host:port/service" of the first address, for messages
};

// Direct mode: "host:port:SID", "host:port:SN=service", "host:port/service"
// (easy connect). Otherwise p.server is an alias looked up in the names file.
// Throws DbException: ORA-12154 for an alias that cannot be resolved,
// ORA-12162 for a server text that names no database.
ConnectTarget resolveConnectTarget(const ConnectParams &p);

} // namespace quarn::net
