#pragma once
// Where a "net" session connects: the server text of the session (direct
// mode) or a names-file alias turned into the addresses to try, in order.
#include "db/Driver.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn::net {

struct NetAddress {
  QString host;
  quint16 port = 1521;
  // The database and the connect timeout of the description this address
  // came from. Always filled by resolveConnectTarget: a description list may
  // name a different service (or timeout) per description.
  QByteArray serviceName;
  QByteArray sid;
  int connectTimeoutMs = 0;
};

struct ConnectTarget {
  QList<NetAddress> addresses;   // tried in order
  bool failover = true;          // go on to the next address when one cannot be reached
  QByteArray serviceName;        // one of these two is set (those of the first address)
  QByteArray sid;
  // Bound on reaching one address: TRANSPORT_CONNECT_TIMEOUT or
  // CONNECT_TIMEOUT of the descriptor, else ConnectParams::connectTimeoutSec.
  int connectTimeoutMs = 0;
  QString alias;                 // the alias as found in the names file, or empty
  QString namesFile;             // the names file read for it
  QString describe() const;      // "host:port/service" of the first address, for messages
};

// Direct mode: "host:port:SID", "host:port:SN=service", "host:port/service"
// (easy connect), or a connect descriptor "(DESCRIPTION=...)". A single word
// is an alias looked up in the names file (ConnectParams::namesFile, else
// $TNS_ADMIN/tnsnames.ora, else $ORACLE_HOME/network/admin/tnsnames.ora),
// also with ".WORLD" or the NAMES.DEFAULT_DOMAIN of the sqlnet.ora beside it.
//
// Descriptors: DESCRIPTION with ADDRESS entries or ADDRESS_LISTs,
// DESCRIPTION_LIST; FAILOVER (on by default where there is a choice: with it
// off only one entry of that level is tried), LOAD_BALANCE (off: written
// order, on: shuffled), RETRY_COUNT, CONNECT_TIMEOUT and
// TRANSPORT_CONNECT_TIMEOUT, SERVICE_NAME or SID. Only TCP addresses are
// kept; the others are dropped.
//
// Throws DbException: ORA-12154 for an alias that cannot be resolved (the
// message names the alias and the file read), ORA-12162 for a server text or
// descriptor that cannot be read, ORA-12538 when no TCP address remains,
// ORA-12504 when a description names no service or SID.
ConnectTarget resolveConnectTarget(const ConnectParams &p);

} // namespace quarn::net
