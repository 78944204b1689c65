// Dynamic performance views of sessions, transactions, locks and shared SQL.
// They read the session store (SessionStore.cpp) through ORA_SESSIONS(),
// ORA_SQL_AREA() and ORA_OPEN_CURSORS(), each read once per query.
//
// The engine locks the whole database for writing: the session with an open
// transaction holds the one TX lock every writer waits for, and a TM lock on
// each table it changed.

#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

// Turns the JSON array from ORA_SESSIONS() into rows of s, one per session, with each object as v.
// Fields are read with ->> and used directly in arithmetic such as 4096 * SID. MATERIALIZED keeps
// s as one computed result, so a view that reads s several times sees the same sessions in every
// read. V$SESSMETRIC reads s in its FROM and in four SUM subqueries. Its PHYSICAL_READ_PCT, for
// example 30 of a total of 120 giving 25, therefore matches its own rows, and a zero total yields
// 0 instead of a division by zero.
#define SESS_CTE "WITH s AS MATERIALIZED (SELECT value v FROM json_each(ORA_SESSIONS())) "
// The same pattern for the shared SQL area: q holds one row per statement. The macro stops after
// the CTE with no SELECT, so V$SQLTEXT_WITH_NEWLINES can append a second CTE, n, that counts
// 64-character pieces up to the longest text. If the longest text has 130 characters, n holds 0, 1
// and 2, and each statement joins only the pieces that start inside it. V$SQLTEXT reads that view
// and turns carriage returns and line feeds into spaces.
#define SQL_CTE "WITH q AS MATERIALIZED (SELECT value v FROM json_each(ORA_SQL_AREA())) "

// Columns shared by V$SQL and V$SQLAREA, over q.v.
#define SQL_STATS_COLS                                                                                                          \
  "substr(v->>'$.SQL_TEXT', 1, 1000), v->>'$.SQL_TEXT', v->>'$.SQL_ID', length(CAST(v->>'$.SQL_TEXT' AS BLOB)) + 1024, 0, "    \
  "0, 0, 1, 1, v->>'$.OPEN_VERSIONS', v->>'$.OPEN_VERSIONS', v->>'$.FETCHES', v->>'$.EXECUTIONS', v->>'$.USERS_EXECUTING', 1, " \
  "strftime('%Y-%m-%d/%H:%M:%S', CAST(v->>'$.FIRST_LOAD' AS REAL)), v->>'$.PARSE_CALLS', v->>'$.DISK_READS', v->>'$.BUFFER_GETS', "           \
  "v->>'$.ROWS_PROCESSED', v->>'$.COMMAND_TYPE', 'ALL_ROWS', v->>'$.PARSING_USER_ID', v->>'$.PARSING_USER_ID', "                \
  "v->>'$.PARSING_SCHEMA', v->>'$.MODULE', v->>'$.ACTION', v->>'$.CPU_US', v->>'$.ELAPSED_US', "                                 \
  "ORA_HEXTORAW(printf('%016X', v->>'$.HASH_VALUE')), v->>'$.HASH_VALUE', CAST(v->>'$.LAST_ACTIVE' AS REAL)"
// Names and types of the values SQL_STATS_COLS yields, in the same order. The two must change
// together, since V$SQLAREA and V$SQL append their own columns after them. Some values are
// constants: VERSION_COUNT, LOADED_VERSIONS and LOADS are 1, and OPTIMIZER_MODE is 'ALL_ROWS'.
// Others repeat a source field: USERS_OPENING is OPEN_VERSIONS and PARSING_SCHEMA_ID is
// PARSING_USER_ID. SHARABLE_MEM is the text's byte length through the BLOB cast plus 1024, so a
// 30-byte statement gives 1054. ADDRESS is HASH_VALUE as 16 hex digits.
#define SQL_STATS_NAMES                                                                                                       \
  "SQL_TEXT V1000,SQL_FULLTEXT CL,SQL_ID V13,SHARABLE_MEM N,PERSISTENT_MEM N,RUNTIME_MEM N,SORTS N,VERSION_COUNT N,"           \
  "LOADED_VERSIONS N,OPEN_VERSIONS N,USERS_OPENING N,FETCHES N,EXECUTIONS N,USERS_EXECUTING N,LOADS N,FIRST_LOAD_TIME V19,"     \
  "PARSE_CALLS N,DISK_READS N,BUFFER_GETS N,ROWS_PROCESSED N,COMMAND_TYPE N,OPTIMIZER_MODE V10,PARSING_USER_ID N,"              \
  "PARSING_SCHEMA_ID N,PARSING_SCHEMA_NAME V128,MODULE V64,ACTION V64,CPU_TIME N,ELAPSED_TIME N,ADDRESS R8,HASH_VALUE N,"       \
  "LAST_ACTIVE_TIME D"

// Addresses are built from the SID with a different multiple per kind. For SID 3, SADDR (also
// V$TRANSACTION.SES_ADDR and V$OPEN_CURSOR.SADDR) is 0x3000, PADDR and V$PROCESS.ADDR are 0x6000,
// and LOCKWAIT and the requested TX lock are 0x9000. TADDR is 65536 * TXN_SEQ in hex, the same as
// that session's V$TRANSACTION.ADDR. A waiter's request has ID1 655360 + BLOCKER_SEQ, which
// matches the blocker's held TX lock and pairs them in V$LOCK. USED_UBLK rounds UREC * 100 up to
// 8192-byte blocks, with a minimum of 1, so UREC 100 gives 2.
const ViewDef kSessionViews[] = {
    {"V$SESSION",
     "SADDR R8,SID N,SERIAL# N,AUDSID N,PADDR R8,USER# N,USERNAME V128,COMMAND N,OWNERID N,TADDR V16,LOCKWAIT V16,STATUS V8,SERVER V9,"
     "SCHEMA# N,SCHEMANAME V128,OSUSER V128,PROCESS V24,MACHINE V64,PORT N,TERMINAL V30,PROGRAM V84,TYPE V10,SQL_ADDRESS R8,"
     "SQL_HASH_VALUE N,SQL_ID V13,SQL_CHILD_NUMBER N,SQL_EXEC_START D,SQL_EXEC_ID N,PREV_SQL_ADDR R8,PREV_HASH_VALUE N,PREV_SQL_ID V13,"
     "PREV_CHILD_NUMBER N,MODULE V64,ACTION V64,CLIENT_INFO V64,FIXED_TABLE_SEQUENCE N,ROW_WAIT_OBJ# N,ROW_WAIT_FILE# N,"
     "ROW_WAIT_BLOCK# N,ROW_WAIT_ROW# N,LOGON_TIME D,LAST_CALL_ET N,PDML_ENABLED V3,FAILOVER_TYPE V13,FAILOVER_METHOD V10,"
     "FAILED_OVER V3,RESOURCE_CONSUMER_GROUP V32,BLOCKING_SESSION_STATUS V11,BLOCKING_INSTANCE N,BLOCKING_SESSION N,EVENT# N,"
     "EVENT V64,P1TEXT V64,P1 N,P2TEXT V64,P2 N,P3TEXT V64,P3 N,WAIT_CLASS V64,WAIT_TIME N,SECONDS_IN_WAIT N,STATE V19,"
     "SERVICE_NAME V64,SQL_TRACE V8,CLIENT_IDENTIFIER V64,CON_ID N",
     SESS_CTE
     "SELECT ORA_HEXTORAW(printf('%016X', 4096 * (v->>'$.SID'))), v->>'$.SID', v->>'$.SERIAL', (v->>'$.SID') * 1000 + 7, "
     "ORA_HEXTORAW(printf('%016X', 8192 * (v->>'$.SID'))), v->>'$.USER_ID', v->>'$.USERNAME', v->>'$.COMMAND', 2147483644, "
     "CASE WHEN v->>'$.TXN_SEQ' IS NOT NULL THEN printf('%016X', 65536 * (v->>'$.TXN_SEQ')) END, "
     "CASE WHEN v->>'$.WAITING' THEN printf('%016X', 12288 * (v->>'$.SID')) END, v->>'$.STATUS', 'DEDICATED', v->>'$.USER_ID', "
     "v->>'$.SCHEMANAME', v->>'$.OSUSER', v->>'$.PROCESS', v->>'$.MACHINE', 0, v->>'$.TERMINAL', v->>'$.PROGRAM', 'USER', "
     "CASE WHEN v->>'$.SQL_ID' IS NOT NULL THEN ORA_HEXTORAW(printf('%016X', v->>'$.SQL_HASH_VALUE')) END, v->>'$.SQL_HASH_VALUE', "
     "v->>'$.SQL_ID', CASE WHEN v->>'$.SQL_ID' IS NOT NULL THEN 0 END, CAST(v->>'$.SQL_EXEC_START' AS REAL), "
     "CASE WHEN v->>'$.SQL_ID' IS NOT NULL THEN 16777216 END, "
     "CASE WHEN v->>'$.PREV_SQL_ID' IS NOT NULL THEN ORA_HEXTORAW(printf('%016X', v->>'$.PREV_HASH_VALUE')) END, "
     "v->>'$.PREV_HASH_VALUE', v->>'$.PREV_SQL_ID', CASE WHEN v->>'$.PREV_SQL_ID' IS NOT NULL THEN 0 END, "
     "v->>'$.MODULE', v->>'$.ACTION', v->>'$.CLIENT_INFO', 0, -1, 0, 0, 0, CAST(v->>'$.LOGON_TIME' AS REAL), v->>'$.LAST_CALL_ET', 'NO', 'NONE', "
     "'NONE', 'NO', NULL, CASE WHEN v->>'$.WAITING' THEN 'VALID' ELSE 'NO HOLDER' END, CASE WHEN v->>'$.WAITING' THEN 1 END, "
     "CASE WHEN v->>'$.WAITING' THEN v->>'$.BLOCKER' END, CASE WHEN v->>'$.WAITING' THEN 262 WHEN v->>'$.STATUS' = 'ACTIVE' THEN 0 ELSE 375 END, "
     "CASE WHEN v->>'$.WAITING' THEN 'enq: TX - row lock contention' WHEN v->>'$.STATUS' = 'ACTIVE' THEN 'CPU' "
     "ELSE 'SQL*Net message from client' END, "
     "CASE WHEN v->>'$.WAITING' THEN 'name|mode' ELSE 'driver id' END, CASE WHEN v->>'$.WAITING' THEN 1415053318 ELSE 1413697536 END, "
     "CASE WHEN v->>'$.WAITING' THEN 'usn<<16 | slot' ELSE '#bytes' END, CASE WHEN v->>'$.WAITING' THEN 655360 + (v->>'$.BLOCKER_SEQ') ELSE 1 END, "
     "CASE WHEN v->>'$.WAITING' THEN 'sequence' END, CASE WHEN v->>'$.WAITING' THEN v->>'$.BLOCKER_SEQ' ELSE 0 END, "
     "CASE WHEN v->>'$.WAITING' THEN 'Application' WHEN v->>'$.STATUS' = 'ACTIVE' THEN 'Other' ELSE 'Idle' END, 0, "
     "CASE WHEN v->>'$.WAITING' THEN v->>'$.WAIT_SECONDS' ELSE v->>'$.LAST_CALL_ET' END, "
     "CASE WHEN v->>'$.STATUS' = 'ACTIVE' AND NOT v->>'$.WAITING' THEN 'WAITED SHORT TIME' ELSE 'WAITING' END, 'QUARN', 'DISABLED', "
     "v->>'$.CLIENT_IDENTIFIER', 0 FROM s",
     "", "-", false, "Sessions of every process that has this database open"},
    {"V$PROCESS",
     "ADDR R8,PID N,SOSID V24,SPID V24,STID V24,EXECUTION_TYPE V10,PNAME V5,USERNAME V15,SERIAL# N,TERMINAL V30,PROGRAM V48,"
     "TRACEID V255,TRACEFILE V513,BACKGROUND V1,LATCHWAIT V16,LATCHSPIN V16,PGA_USED_MEM N,PGA_ALLOC_MEM N,PGA_FREEABLE_MEM N,"
     "PGA_MAX_MEM N,CON_ID N",
     SESS_CTE
     "SELECT ORA_HEXTORAW(printf('%016X', 8192 * (v->>'$.SID'))), v->>'$.SID', CAST(v->>'$.PID' AS TEXT), CAST(v->>'$.PID' AS TEXT), "
     "CAST(v->>'$.PID' AS TEXT), 'THREAD', NULL, v->>'$.OSUSER', 1, v->>'$.TERMINAL', v->>'$.PROGRAM', NULL, NULL, NULL, NULL, NULL, "
     "v->>'$.MEMORY', v->>'$.MEMORY', 0, v->>'$.MEMORY', 0 FROM s",
     "", "-", false, "Processes serving the sessions (one per session)"},
    {"V$SESS_IO",
     "SID N,BLOCK_GETS N,CONSISTENT_GETS N,PHYSICAL_READS N,BLOCK_CHANGES N,CONSISTENT_CHANGES N,OPTIMIZED_PHYSICAL_READS N,CON_ID N",
     SESS_CTE "SELECT v->>'$.SID', v->>'$.CHANGES', v->>'$.LIO', v->>'$.PIO', v->>'$.CHANGES', 0, 0, 0 FROM s",
     "", "-", false, "Page reads and changes of each session, counted by its connection's page cache"},
    {"V$SESSMETRIC",
     "BEGIN_TIME D,END_TIME D,INTSIZE_CSEC N,SESSION_ID N,SESSION_SERIAL_NUM N,CPU N,PHYSICAL_READS N,LOGICAL_READS N,PGA_MEMORY N,"
     "HARD_PARSES N,SOFT_PARSES N,PHYSICAL_READ_PCT N,LOGICAL_READ_PCT N,CON_ID N",
     SESS_CTE
     "SELECT CAST(v->>'$.LOGON_TIME' AS REAL), julianday('now', 'localtime'), CAST((julianday('now', 'localtime') - (CAST(v->>'$.LOGON_TIME' AS REAL))) * 8640000 AS INTEGER), "
     "v->>'$.SID', v->>'$.SERIAL', round((v->>'$.CPU_US') / 10000.0, 2), v->>'$.PIO', v->>'$.LIO', v->>'$.MEMORY', v->>'$.PARSES', "
     "MAX((v->>'$.EXECS') - (v->>'$.PARSES'), 0), "
     "CASE WHEN (SELECT SUM(v->>'$.PIO') FROM s) > 0 THEN round(100.0 * (v->>'$.PIO') / (SELECT SUM(v->>'$.PIO') FROM s), 2) ELSE 0 END, "
     "CASE WHEN (SELECT SUM(v->>'$.LIO') FROM s) > 0 THEN round(100.0 * (v->>'$.LIO') / (SELECT SUM(v->>'$.LIO') FROM s), 2) ELSE 0 END, "
     "0 FROM s",
     "", "-", false, "Work of each session since it logged on"},
    {"V$TRANSACTION",
     "ADDR V16,XIDUSN N,XIDSLOT N,XIDSQN N,UBAFIL N,UBABLK N,UBASQN N,UBAREC N,STATUS V16,START_TIME V20,START_SCNB N,START_SCNW N,"
     "SES_ADDR R8,FLAG N,SPACE V3,RECURSIVE V3,NOUNDO V3,PTX V3,NAME V256,USED_UBLK N,USED_UREC N,LOG_IO N,PHY_IO N,CR_GET N,"
     "CR_CHANGE N,START_DATE D,START_SCN N,XID R8,CON_ID N",
     SESS_CTE
     "SELECT printf('%016X', 65536 * (v->>'$.TXN_SEQ')), 10, (v->>'$.TXN_SEQ') % 65536, v->>'$.TXN_SEQ', 3, 0, 0, 0, 'ACTIVE', "
     "strftime('%m/%d/', CAST(v->>'$.TXN_START' AS REAL)) || substr(strftime('%Y', CAST(v->>'$.TXN_START' AS REAL)), 3) || strftime(' %H:%M:%S', CAST(v->>'$.TXN_START' AS REAL)), v->>'$.TXN_SEQ', 0, ORA_HEXTORAW(printf('%016X', 4096 * (v->>'$.SID'))), 3587, "
     "'NO', 'NO', 'NO', 'NO', NULL, CASE WHEN (v->>'$.UREC') > 0 THEN MAX(1, ((v->>'$.UREC') * 100 + 8191) / 8192) ELSE 0 END, "
     "v->>'$.UREC', v->>'$.TXN_LIO', v->>'$.TXN_PIO', 0, 0, CAST(v->>'$.TXN_START' AS REAL), v->>'$.TXN_SEQ', "
     "ORA_HEXTORAW(printf('%016X', 655360 + (v->>'$.TXN_SEQ'))), 0 FROM s WHERE v->>'$.TXN_SEQ' IS NOT NULL",
     "", "-", false, "Open transactions of every session"},
    {"V$LOCK",
     "ADDR R8,KADDR R8,SID N,TYPE V2,ID1 N,ID2 N,LMODE N,REQUEST N,CTIME N,BLOCK N,CON_ID N",
     SESS_CTE
     "SELECT ORA_HEXTORAW(printf('%016X', 16384 * (v->>'$.SID') + 1)), ORA_HEXTORAW(printf('%016X', 16384 * (v->>'$.SID') + 1)), "
     "v->>'$.SID', 'TX', 655360 + (v->>'$.TXN_SEQ'), v->>'$.TXN_SEQ', 6, 0, v->>'$.TXN_SECONDS', CASE WHEN v->>'$.BLOCKS' THEN 1 ELSE 0 END, 0 "
     "FROM s WHERE v->>'$.TXN_SEQ' IS NOT NULL "
     "UNION ALL "
     "SELECT ORA_HEXTORAW(printf('%016X', 16384 * (v->>'$.SID') + 2 + t.key)), ORA_HEXTORAW(printf('%016X', 16384 * (v->>'$.SID') + 2 + t.key)), "
     "v->>'$.SID', 'TM', CAST(t.key AS INTEGER), 0, t.value, 0, v->>'$.TXN_SECONDS', 0, 0 "
     "FROM s, json_each(v->>'$.TXN_TABLES') t WHERE v->>'$.TXN_SEQ' IS NOT NULL AND v->>'$.TXN_TABLES' IS NOT NULL "
     "UNION ALL "
     "SELECT ORA_HEXTORAW(printf('%016X', 12288 * (v->>'$.SID'))), ORA_HEXTORAW(printf('%016X', 12288 * (v->>'$.SID'))), "
     "v->>'$.SID', 'TX', 655360 + (v->>'$.BLOCKER_SEQ'), v->>'$.BLOCKER_SEQ', 0, 6, v->>'$.WAIT_SECONDS', 0, 0 "
     "FROM s WHERE v->>'$.WAITING'",
     "", "-", false, "Locks held and requested: a TX lock per transaction, a TM lock per table it changed"},
    {"V$SQLAREA", SQL_STATS_NAMES ",LAST_LOAD_TIME D",
     SQL_CTE "SELECT " SQL_STATS_COLS ", CAST(v->>'$.LAST_LOAD' AS REAL) FROM q",
     "", "-", false, "Statements of the shared SQL area with their executions and work"},
    {"V$SQL", SQL_STATS_NAMES ",LAST_LOAD_TIME V19,CHILD_NUMBER N,CHILD_ADDRESS R8",
     SQL_CTE "SELECT " SQL_STATS_COLS ", strftime('%Y-%m-%d/%H:%M:%S', CAST(v->>'$.LAST_LOAD' AS REAL)), 0, "
     "ORA_HEXTORAW(printf('%016X', v->>'$.HASH_VALUE')) FROM q",
     "", "-", false, "Statements of the shared SQL area (one child each)"},
    {"V$SQLTEXT_WITH_NEWLINES", "ADDRESS R8,HASH_VALUE N,SQL_ID V13,COMMAND_TYPE N,PIECE N,SQL_TEXT V64",
     SQL_CTE ", n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE (i + 1) * 64 < (SELECT MAX(length(v->>'$.SQL_TEXT')) FROM q)) "
     "SELECT ORA_HEXTORAW(printf('%016X', v->>'$.HASH_VALUE')), v->>'$.HASH_VALUE', v->>'$.SQL_ID', v->>'$.COMMAND_TYPE', n.i, "
     "substr(v->>'$.SQL_TEXT', n.i * 64 + 1, 64) FROM q JOIN n ON n.i * 64 < length(v->>'$.SQL_TEXT')",
     "", "-", false, "Text of the shared statements in pieces of 64 characters, line breaks kept"},
    {"V$SQLTEXT", "ADDRESS R8,HASH_VALUE N,SQL_ID V13,COMMAND_TYPE N,PIECE N,SQL_TEXT V64",
     "SELECT ADDRESS, HASH_VALUE, SQL_ID, COMMAND_TYPE, PIECE, replace(replace(SQL_TEXT, char(13), ' '), char(10), ' ') "
     "FROM \"SYS.V$SQLTEXT_WITH_NEWLINES\"",
     "", "-", false, "Text of the shared statements in pieces of 64 characters"},
    {"V$OPEN_CURSOR",
     "SADDR R8,SID N,USER_NAME V128,ADDRESS R8,HASH_VALUE N,SQL_ID V13,SQL_TEXT V60,LAST_SQL_ACTIVE_TIME D,SQL_EXEC_ID N,"
     "CURSOR_TYPE V64,CHILD_ADDRESS R8,CON_ID N",
     "WITH c AS MATERIALIZED (SELECT value v FROM json_each(ORA_OPEN_CURSORS())), "
     "q AS MATERIALIZED (SELECT value ->> '$.SQL_ID' id, value ->> '$.SQL_TEXT' t FROM json_each(ORA_SQL_AREA())) "
     "SELECT ORA_HEXTORAW(printf('%016X', 4096 * (c.v->>'$.SID'))), c.v->>'$.SID', c.v->>'$.USER_NAME', "
     "ORA_HEXTORAW(printf('%016X', c.v->>'$.HASH_VALUE')), c.v->>'$.HASH_VALUE', c.v->>'$.SQL_ID', substr(q.t, 1, 60), "
     "CAST(c.v->>'$.LAST_ACTIVE' AS REAL), NULL, 'SESSION CURSOR CACHED', ORA_HEXTORAW(printf('%016X', c.v->>'$.HASH_VALUE')), 0 "
     "FROM c LEFT JOIN q ON q.id = c.v->>'$.SQL_ID'",
     "", "-", false, "Cursors each session keeps open or cached"},
    {"AUDIT_ACTIONS", "ACTION N,NAME V28",
     "SELECT column1, column2 FROM (VALUES (0,'UNKNOWN'),(1,'CREATE TABLE'),(2,'INSERT'),(3,'SELECT'),(4,'CREATE CLUSTER'),"
     "(6,'UPDATE'),(7,'DELETE'),(9,'CREATE INDEX'),(10,'DROP INDEX'),(11,'ALTER INDEX'),(12,'DROP TABLE'),(13,'CREATE SEQUENCE'),"
     "(14,'ALTER SEQUENCE'),(15,'ALTER TABLE'),(16,'DROP SEQUENCE'),(17,'GRANT OBJECT'),(18,'REVOKE OBJECT'),(19,'CREATE SYNONYM'),"
     "(20,'DROP SYNONYM'),(21,'CREATE VIEW'),(22,'DROP VIEW'),(24,'CREATE PROCEDURE'),(25,'ALTER PROCEDURE'),(26,'LOCK'),"
     "(28,'RENAME'),(29,'COMMENT'),(30,'AUDIT OBJECT'),(31,'NOAUDIT OBJECT'),(32,'CREATE DATABASE LINK'),(42,'ALTER SESSION'),"
     "(43,'ALTER USER'),(44,'COMMIT'),(45,'ROLLBACK'),(46,'SAVEPOINT'),(47,'PL/SQL EXECUTE'),(48,'SET TRANSACTION'),"
     "(49,'ALTER SYSTEM'),(50,'EXPLAIN'),(51,'CREATE USER'),(52,'CREATE ROLE'),(53,'DROP USER'),(54,'DROP ROLE'),(55,'SET ROLE'),"
     "(59,'CREATE TRIGGER'),(60,'ALTER TRIGGER'),(61,'DROP TRIGGER'),(62,'ANALYZE TABLE'),(68,'DROP PROCEDURE'),(77,'CREATE TYPE'),"
     "(78,'DROP TYPE'),(79,'ALTER ROLE'),(85,'TRUNCATE TABLE'),(88,'ALTER VIEW'),(91,'CREATE FUNCTION'),(92,'ALTER FUNCTION'),"
     "(94,'CREATE PACKAGE'),(95,'ALTER PACKAGE'),(97,'DROP PACKAGE'),(170,'CALL METHOD'),(189,'UPSERT'),(198,'PURGE DBA_RECYCLEBIN'),"
     "(208,'FLASHBACK'))",
     "", "-", false, "Description table for audit trail action type codes"},
};

#undef SESS_CTE
#undef SQL_CTE
#undef SQL_STATS_COLS
#undef SQL_STATS_NAMES

} // namespace

// Wraps the whole array. Every view in it has no owner column, "-" for userDrop and false for dba,
// so none gets a USER_ or DBA_ variant.
std::span<const ViewDef> sessionViews() { return std::span<const ViewDef>(kSessionViews); }

} // namespace quarn::embedded
