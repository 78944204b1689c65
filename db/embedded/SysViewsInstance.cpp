// Instance views: parameters, NLS settings of database, instance and
// session, memory (V$SGA), resource use and the dictionary's own listing.
// Figures come from the engine's connection and the SQLite library.

#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

const ViewDef kInstanceViews[] = {
    {"V$PARAMETER",
     "NUM N,NAME V80,TYPE N,VALUE V4000,DISPLAY_VALUE V4000,DEFAULT_VALUE V255,ISDEFAULT V9,ISSES_MODIFIABLE V5,ISSYS_MODIFIABLE V9,"
     "ISPDB_MODIFIABLE V5,ISINSTANCE_MODIFIABLE V5,ISMODIFIED V10,ISADJUSTED V5,ISDEPRECATED V5,ISBASIC V5,DESCRIPTION V255,"
     "UPDATE_COMMENT V255,HASH N,CON_ID N",
     "SELECT j.value ->> '$.NUM', j.value ->> '$.NAME', j.value ->> '$.TYPE', j.value ->> '$.VALUE', j.value ->> '$.VALUE', "
     "j.value ->> '$.DEFAULT', CASE WHEN (j.value ->> '$.VALUE') IS (j.value ->> '$.DEFAULT') THEN 'TRUE' ELSE 'FALSE' END, "
     "j.value ->> '$.SES', j.value ->> '$.SYS', j.value ->> '$.SES', CASE WHEN (j.value ->> '$.SYS') = 'FALSE' THEN 'FALSE' ELSE 'TRUE' END, "
     "CASE WHEN (j.value ->> '$.VALUE') IS (j.value ->> '$.DEFAULT') OR (j.value ->> '$.DEFAULT') IS NULL THEN 'FALSE' ELSE 'MODIFIED' END, "
     "'FALSE', 'FALSE', 'TRUE', j.value ->> '$.DESCRIPTION', NULL, 0, 0 FROM json_each(ORA_PARAMETERS()) j",
     "", "-", false, "Initialization parameters in effect for the session"},
    {"V$SYSTEM_PARAMETER",
     "NUM N,NAME V80,TYPE N,VALUE V4000,DISPLAY_VALUE V4000,DEFAULT_VALUE V255,ISDEFAULT V9,ISSES_MODIFIABLE V5,ISSYS_MODIFIABLE V9,"
     "ISPDB_MODIFIABLE V5,ISINSTANCE_MODIFIABLE V5,ISMODIFIED V10,ISADJUSTED V5,ISDEPRECATED V5,ISBASIC V5,DESCRIPTION V255,"
     "UPDATE_COMMENT V255,HASH N,CON_ID N",
     "SELECT NUM, NAME, TYPE, COALESCE(DEFAULT_VALUE, VALUE), COALESCE(DEFAULT_VALUE, VALUE), DEFAULT_VALUE, 'TRUE', ISSES_MODIFIABLE, "
     "ISSYS_MODIFIABLE, ISPDB_MODIFIABLE, ISINSTANCE_MODIFIABLE, 'FALSE', ISADJUSTED, ISDEPRECATED, ISBASIC, DESCRIPTION, UPDATE_COMMENT, "
     "HASH, CON_ID FROM \"SYS.V$PARAMETER\" WHERE ISSES_MODIFIABLE = 'TRUE' UNION ALL "
     "SELECT * FROM \"SYS.V$PARAMETER\" WHERE ISSES_MODIFIABLE <> 'TRUE'",
     "", "-", false, "Initialization parameters in effect for the instance"},
    {"V$NLS_PARAMETERS", "PARAMETER V64,VALUE V64,CON_ID N",
     "SELECT column1, COALESCE(ORA_NLS(column1), column2), 0 FROM (VALUES ('NLS_LANGUAGE','AMERICAN'),('NLS_TERRITORY','AMERICA'),"
     "('NLS_CURRENCY','$'),('NLS_ISO_CURRENCY','AMERICA'),('NLS_NUMERIC_CHARACTERS','.,'),('NLS_CALENDAR','GREGORIAN'),"
     "('NLS_DATE_FORMAT','DD-MON-RR'),('NLS_DATE_LANGUAGE','AMERICAN'),('NLS_CHARACTERSET','AL32UTF8'),('NLS_SORT','BINARY'),"
     "('NLS_TIME_FORMAT','HH.MI.SSXFF AM'),('NLS_TIMESTAMP_FORMAT','DD-MON-RR HH.MI.SSXFF AM'),('NLS_TIME_TZ_FORMAT','HH.MI.SSXFF AM TZR'),"
     "('NLS_TIMESTAMP_TZ_FORMAT','DD-MON-RR HH.MI.SSXFF AM TZR'),('NLS_DUAL_CURRENCY','$'),('NLS_NCHAR_CHARACTERSET','AL16UTF16'),"
     "('NLS_COMP','BINARY'),('NLS_LENGTH_SEMANTICS','BYTE'),('NLS_NCHAR_CONV_EXCP','FALSE'))",
     "", "-", false, "NLS parameters of the session"},
    {"NLS_SESSION_PARAMETERS", "PARAMETER V30,VALUE V64",
     "SELECT PARAMETER, VALUE FROM \"SYS.V$NLS_PARAMETERS\" WHERE PARAMETER NOT IN ('NLS_CHARACTERSET','NLS_NCHAR_CHARACTERSET')", "", "-",
     false, "NLS parameters of the user session"},
    // The instance sets language, territory and the comparison rules; the
    // rest it leaves to the database's values.
    {"NLS_INSTANCE_PARAMETERS", "PARAMETER V30,VALUE V64",
     "SELECT column1, column2 FROM (VALUES ('NLS_LANGUAGE','AMERICAN'),('NLS_TERRITORY','AMERICA'),('NLS_SORT',NULL),"
     "('NLS_DATE_LANGUAGE',NULL),('NLS_DATE_FORMAT',NULL),('NLS_CURRENCY',NULL),('NLS_NUMERIC_CHARACTERS',NULL),"
     "('NLS_ISO_CURRENCY',NULL),('NLS_CALENDAR',NULL),('NLS_TIME_FORMAT',NULL),('NLS_TIMESTAMP_FORMAT',NULL),('NLS_TIME_TZ_FORMAT',NULL),"
     "('NLS_TIMESTAMP_TZ_FORMAT',NULL),('NLS_DUAL_CURRENCY',NULL),('NLS_COMP','BINARY'),('NLS_LENGTH_SEMANTICS','BYTE'),"
     "('NLS_NCHAR_CONV_EXCP','FALSE'))",
     "", "-", false, "NLS parameters of the instance"},
    {"NLS_DATABASE_PARAMETERS", "PARAMETER V128,VALUE V64",
     "SELECT column1, column2 FROM (VALUES ('NLS_LANGUAGE','AMERICAN'),('NLS_TERRITORY','AMERICA'),('NLS_CURRENCY','$'),"
     "('NLS_ISO_CURRENCY','AMERICA'),('NLS_NUMERIC_CHARACTERS','.,'),('NLS_CHARACTERSET','AL32UTF8'),('NLS_CALENDAR','GREGORIAN'),"
     "('NLS_DATE_FORMAT','DD-MON-RR'),('NLS_DATE_LANGUAGE','AMERICAN'),('NLS_SORT','BINARY'),('NLS_TIME_FORMAT','HH.MI.SSXFF AM'),"
     "('NLS_TIMESTAMP_FORMAT','DD-MON-RR HH.MI.SSXFF AM'),('NLS_TIME_TZ_FORMAT','HH.MI.SSXFF AM TZR'),"
     "('NLS_TIMESTAMP_TZ_FORMAT','DD-MON-RR HH.MI.SSXFF AM TZR'),('NLS_DUAL_CURRENCY','$'),('NLS_COMP','BINARY'),"
     "('NLS_LENGTH_SEMANTICS','BYTE'),('NLS_NCHAR_CONV_EXCP','FALSE'),('NLS_NCHAR_CHARACTERSET','AL16UTF16'),"
     "('NLS_RDBMS_VERSION','19.0.0.0.0'))",
     "", "-", false, "Permanent NLS parameters of the database"},
    // Memory: the page cache is the buffer cache, the parsed schema the fixed
    // part, statements and the rest of the library's heap the variable part,
    // the log's shared index the redo buffers.
    {"V$SGA", "NAME V20,VALUE N,CON_ID N",
     "SELECT 'Fixed Size', ORA_MEMORY('schema_used'), 0 UNION ALL "
     "SELECT 'Variable Size', MAX(0, ORA_MEMORY('memory_used') - ORA_MEMORY('page_cache') - ORA_MEMORY('schema_used')) "
     "+ MAX(0, ORA_SETTING('cache_bytes') - ORA_MEMORY('cache_used')), 0 UNION ALL "
     "SELECT 'Database Buffers', ORA_MEMORY('page_cache'), 0 UNION ALL "
     "SELECT 'Redo Buffers', COALESCE(ORA_DBFILE_BYTES('shm'), 0), 0",
     "", "-", false, "Summary of the system global area"},
    {"V$SGASTAT", "POOL V26,NAME V26,BYTES N,CON_ID N",
     "SELECT NULL, 'fixed_sga', ORA_MEMORY('schema_used'), 0 UNION ALL "
     "SELECT NULL, 'buffer_cache', ORA_MEMORY('page_cache'), 0 UNION ALL "
     "SELECT NULL, 'log_buffer', COALESCE(ORA_DBFILE_BYTES('shm'), 0), 0 UNION ALL "
     "SELECT 'shared pool', 'sql area', ORA_MEMORY('stmt_used'), 0 UNION ALL "
     "SELECT 'shared pool', 'session page cache', ORA_MEMORY('cache_used'), 0 UNION ALL "
     "SELECT 'shared pool', 'lookaside', ORA_MEMORY('lookaside_used'), 0 UNION ALL "
     "SELECT 'shared pool', 'heap in use', ORA_MEMORY('memory_used'), 0 UNION ALL "
     "SELECT 'shared pool', 'heap high water', ORA_MEMORY('memory_highwater'), 0 UNION ALL "
     // the page cache may grow to its configured size: what it does not hold yet is free
     "SELECT 'shared pool', 'free memory', MAX(0, ORA_SETTING('cache_bytes') - ORA_MEMORY('cache_used')), 0",
     "", "-", false, "Detailed information on the system global area"},
    // The engine enforces none of these limits: each session is served on its
    // own connection, so sessions and processes count alike.
    {"V$RESOURCE_LIMIT",
     "RESOURCE_NAME V128,CURRENT_UTILIZATION N,MAX_UTILIZATION N,INITIAL_ALLOCATION V10,LIMIT_VALUE V10,CON_ID N",
     "SELECT 'processes', (SELECT count(*) FROM json_each(ORA_SESSIONS())), ORA_SETTING('peak_sessions'), "
     "(SELECT VALUE FROM \"SYS.V$PARAMETER\" WHERE NAME = 'processes'), 'UNLIMITED', 0 UNION ALL "
     "SELECT 'sessions', (SELECT count(*) FROM json_each(ORA_SESSIONS())), ORA_SETTING('peak_sessions'), "
     "(SELECT VALUE FROM \"SYS.V$PARAMETER\" WHERE NAME = 'sessions'), 'UNLIMITED', 0 UNION ALL "
     "SELECT 'transactions', (SELECT count(*) FROM json_each(ORA_SESSIONS()) s WHERE s.value ->> '$.TXN'), "
     "ORA_SETTING('peak_transactions'), 'UNLIMITED', 'UNLIMITED', 0 UNION ALL "
     "SELECT 'max_files', (SELECT count(*) FROM \"SYS.V$DATAFILE\") + (SELECT count(*) FROM \"SYS.V$TEMPFILE\"), "
     "(SELECT count(*) FROM \"SYS.V$DATAFILE\") + (SELECT count(*) FROM \"SYS.V$TEMPFILE\"), "
     "CAST(ORA_SETTING('attached_limit') + 2 AS TEXT), CAST(ORA_SETTING('attached_limit') + 2 AS TEXT), 0",
     "", "-", false, "Resource use of the instance"},
    // Every dictionary view by its public name (the V_$ names behind the V$
    // synonyms are left out, as Oracle lists only the synonyms).
    {"DICTIONARY", "TABLE_NAME V128,COMMENTS V4000",
     "SELECT o.OBJECT_NAME, m.COMMENTS FROM \"Q$OBJECTS\" o LEFT JOIN \"Q$COMMENTS\" m ON m.OBJ_ID = o.OBJECT_ID AND m.COLUMN_NAME = '' "
     "WHERE o.OWNER = 'SYS' AND o.OBJECT_TYPE = 'VIEW' AND substr(o.OBJECT_NAME, 1, 3) <> 'V_$'",
     "", "-", false, "Description of data dictionary tables and views"},
    {"DICT", "TABLE_NAME V128,COMMENTS V4000", "SELECT * FROM \"SYS.DICTIONARY\"", "", "-", false, "Synonym for DICTIONARY"},
    {"DICT_COLUMNS", "TABLE_NAME V128,COLUMN_NAME V128,COMMENTS V4000,ORIGIN_CON_ID N",
     "SELECT o.OBJECT_NAME, c.COLUMN_NAME, m.COMMENTS, 0 FROM \"Q$OBJECTS\" o JOIN \"Q$COLUMNS\" c ON c.OBJ_ID = o.OBJECT_ID "
     "LEFT JOIN \"Q$COMMENTS\" m ON m.OBJ_ID = o.OBJECT_ID AND m.COLUMN_NAME = c.COLUMN_NAME "
     "WHERE o.OWNER = 'SYS' AND o.OBJECT_TYPE = 'VIEW' AND substr(o.OBJECT_NAME, 1, 3) <> 'V_$'",
     "", "-", false, "Description of columns in data dictionary tables and views"},
};

} // namespace

std::span<const ViewDef> instanceViews() { return kInstanceViews; }

} // namespace quarn::embedded
