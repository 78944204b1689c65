#pragma once
// quarn-sql: SET SERVEROUTPUT ON|OFF [SIZE n|UNLIMITED], SHOW SERVEROUTPUT and
// EXEC[UTE] call. While server output is on, the session's DBMS_OUTPUT lines
// are printed after every statement, as SQL*Plus does.

#include <QString>

namespace quarn::sqltool {

struct ServerOutputSetting {
  bool on = false;
  qint64 size = -1; // -1: unlimited
};

// Parses the words after SET (e.g. "SERVEROUTPUT ON SIZE 5000"); false when
// they are not a SERVEROUTPUT setting. error is set for a malformed one.
bool parseServerOutput(const QString &setText, ServerOutputSetting &setting, QString *error);

} // namespace quarn::sqltool
