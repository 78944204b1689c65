#pragma once
// JSON query and generation functions and the XML generation functions as
// SQLite user functions ("ORA_JSON_*", "ORA_XML_*"); the translator calls
// them for JSON_VALUE, JSON_QUERY, JSON_EXISTS, IS JSON, JSON_TABLE, the
// JSON constructors and aggregates, XMLELEMENT, XMLFOREST, XMLCONCAT, XMLAGG.

struct sqlite3;

namespace quarn::embedded {

void registerJsonFunctions(sqlite3 *db);

} // namespace quarn::embedded
