#pragma once
// JSON query and generation functions and the XML generation functions as
// SQLite user functions ("ORA_JSON_*", "ORA_XML_*"); the translator calls
// them for JSON_VALUE, JSON_QUERY, JSON_EXISTS, IS JSON, JSON_TABLE, the
// JSON constructors and aggregates, XMLELEMENT, XMLFOREST, XMLCONCAT, XMLAGG.

#include <QString>

struct sqlite3;

namespace quarn::embedded {

void registerJsonFunctions(sqlite3 *db);

// A JSON path expression: 0 when it reads, 1 for a syntax error, 2 when it
// uses what is not supported (item methods, regular expressions, variables).
int checkJsonPath(const QString &path);

} // namespace quarn::embedded
