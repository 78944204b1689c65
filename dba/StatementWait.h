#pragma once
// A statement of a DBA window (GRANT, CREATE USER, DROP USER ...) runs on the
// window's session while the window keeps painting. When it has not come back
// after a moment, most often because another session's open transaction holds
// what it needs, a box says so and offers to cancel it (ORA-01013 then).

#include <QString>

class QWidget;

namespace quarn {

class Session;

namespace dba {

// Throws DbException as Session::run does.
void runStatementWaiting(QWidget *parent, Session *session, const QString &sql);

} // namespace dba
} // namespace quarn
