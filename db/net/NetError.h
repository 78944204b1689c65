#pragma once
// Errors raised by the Oracle Net codec. A ProtocolError means the peer sent
// bytes that do not follow the protocol (truncated, oversized, out of range);
// the connection cannot be trusted afterwards.

#include "db/DbError.h"

namespace quarn::net {

class ProtocolError : public DbException {
public:
  explicit ProtocolError(const QString &detail)
      : DbException(DbError{12592, QStringLiteral("ORA-12592: TNS:bad packet (%1)").arg(detail), -1}) {}
};

} // namespace quarn::net
