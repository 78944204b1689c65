#pragma once
// The PL/SQL handler the embedded database installs by default: anonymous
// blocks, CALL/EXEC, CREATE/ALTER of stored program units, stored functions
// called from SQL and DML triggers.

#include "db/embedded/PlsqlSeam.h"

#include <QStringList>

namespace quarn::embedded::plsql {

std::shared_ptr<PlsqlHandler> createHandler();

// Program units of the sample schemas, run by the sample builder as the
// owner: CREATE statements, each a complete unit text.
QStringList sampleUnits(const QString &schema);

} // namespace quarn::embedded::plsql
