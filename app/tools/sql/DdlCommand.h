#pragma once
// quarn-sql --ddl OWNER.NAME[:TYPE]: prints the script that re-creates one
// object, with every script part on.

#include <QString>

namespace quarn::sqltool {

struct DdlTarget {
  QString owner;   // as the dictionary holds it; "" for the connected user
  QString name;
  QString type;    // "" to look it up ("TABLE", "PACKAGE BODY", "CONSTRAINT", ...)
};

// Name parts in double quotes are taken as written, others upper-cased; the type
// follows the last ':' outside quotes. Returns false with a message when the
// text names no object.
bool parseDdlTarget(const QString &text, DdlTarget &target, QString *error);

} // namespace quarn::sqltool
