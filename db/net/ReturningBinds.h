#pragma once
// The binds of a DML statement's RETURNING ... INTO clause. The server fills
// them: the client sends no value for them, and after the call the server
// sends, per execution, one ROW_DATA with each of them as a UB4 count of the
// rows returned followed by that many (value, SB4) pairs.

#include <QList>
#include <QString>

namespace quarn::net {

// Per placeholder of sql (in SqlText::params() order): whether it is one
// the statement returns into. Empty when sql is not DML or has no such clause.
QList<bool> returningBinds(const QString &sql);

} // namespace quarn::net
