// The security part of the dictionary: the list of system privileges, the
// profiles, tablespace quotas, how users authenticate, and the privileges the
// predefined roles carry.

#include "db/embedded/Catalog.h"
#include "db/embedded/Privileges.h"

namespace quarn::embedded {

namespace {

// The system privileges the database knows, in the order of their numbers.
const char *const kSystemPrivileges[] = {
    "ALTER SYSTEM", "AUDIT SYSTEM", "CREATE SESSION", "ALTER SESSION", "RESTRICTED SESSION", "CREATE TABLESPACE",
    "ALTER TABLESPACE", "MANAGE TABLESPACE", "DROP TABLESPACE", "UNLIMITED TABLESPACE", "CREATE USER", "BECOME USER",
    "ALTER USER", "DROP USER", "CREATE ROLLBACK SEGMENT", "ALTER ROLLBACK SEGMENT", "DROP ROLLBACK SEGMENT", "CREATE TABLE",
    "CREATE ANY TABLE", "ALTER ANY TABLE", "BACKUP ANY TABLE", "DROP ANY TABLE", "LOCK ANY TABLE", "COMMENT ANY TABLE",
    "SELECT ANY TABLE", "INSERT ANY TABLE", "UPDATE ANY TABLE", "DELETE ANY TABLE", "CREATE CLUSTER", "CREATE ANY CLUSTER",
    "ALTER ANY CLUSTER", "DROP ANY CLUSTER", "CREATE ANY INDEX", "ALTER ANY INDEX", "DROP ANY INDEX", "CREATE SYNONYM",
    "CREATE ANY SYNONYM", "DROP ANY SYNONYM", "CREATE PUBLIC SYNONYM", "DROP PUBLIC SYNONYM", "CREATE VIEW", "CREATE ANY VIEW",
    "DROP ANY VIEW", "CREATE SEQUENCE", "CREATE ANY SEQUENCE", "ALTER ANY SEQUENCE", "DROP ANY SEQUENCE", "SELECT ANY SEQUENCE",
    "CREATE DATABASE LINK", "CREATE PUBLIC DATABASE LINK", "DROP PUBLIC DATABASE LINK", "CREATE ROLE", "DROP ANY ROLE",
    "GRANT ANY ROLE", "ALTER ANY ROLE", "AUDIT ANY", "ALTER DATABASE", "FORCE TRANSACTION", "FORCE ANY TRANSACTION",
    "CREATE PROCEDURE", "CREATE ANY PROCEDURE", "ALTER ANY PROCEDURE", "DROP ANY PROCEDURE", "EXECUTE ANY PROCEDURE",
    "CREATE TRIGGER", "CREATE ANY TRIGGER", "ALTER ANY TRIGGER", "DROP ANY TRIGGER", "ANALYZE ANY", "CREATE PROFILE",
    "ALTER PROFILE", "DROP PROFILE", "ALTER RESOURCE COST", "CREATE MATERIALIZED VIEW", "CREATE ANY MATERIALIZED VIEW",
    "ALTER ANY MATERIALIZED VIEW", "DROP ANY MATERIALIZED VIEW", "CREATE TYPE", "CREATE ANY TYPE", "ALTER ANY TYPE",
    "DROP ANY TYPE", "EXECUTE ANY TYPE", "CREATE LIBRARY", "CREATE ANY LIBRARY", "ALTER ANY LIBRARY", "DROP ANY LIBRARY",
    "EXECUTE ANY LIBRARY", "CREATE OPERATOR", "CREATE ANY OPERATOR", "CREATE INDEXTYPE", "CREATE ANY INDEXTYPE",
    "CREATE ANY DIRECTORY", "DROP ANY DIRECTORY", "GRANT ANY PRIVILEGE", "GRANT ANY OBJECT PRIVILEGE", "SELECT ANY DICTIONARY",
    "FLASHBACK ANY TABLE", "ADMINISTER DATABASE TRIGGER", "DEBUG CONNECT SESSION", "DEBUG ANY PROCEDURE", "CREATE JOB",
    "CREATE ANY JOB", "SET CONTAINER", "READ ANY TABLE", "PURGE DBA_RECYCLEBIN",
};

// Resource and password limits of the DEFAULT profile.
const char *const kDefaultProfile[][3] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"},        {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"},        {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"}, {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
    {"IDLE_TIME", "KERNEL", "UNLIMITED"},              {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED"},            {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "180"},         {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"},   {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1"},           {"PASSWORD_GRACE_TIME", "PASSWORD", "7"},
    {"INACTIVE_ACCOUNT_TIME", "PASSWORD", "UNLIMITED"},
};

bool hasColumn(sqlite3 *db, const char *table, const char *column) {
  for (const auto &r : sqlRows(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table))))
    if (r[1].toString() == QLatin1String(column)) return true;
  return false;
}

} // namespace

// Can run on every open of a database: each table is created only if absent, each added column
// only if missing, and the role grants only when Q$META has no ROLEPRIVS entry yet.
void ensureSecurityObjects(sqlite3 *db) {
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$TS_QUOTAS\"(USERNAME TEXT NOT NULL, TABLESPACE_NAME TEXT NOT NULL, "
                             "MAX_BYTES INTEGER NOT NULL, PRIMARY KEY(USERNAME, TABLESPACE_NAME))"));
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$PROFILES\"(PROFILE TEXT NOT NULL, RESOURCE_NAME TEXT NOT NULL, "
                             "RESOURCE_TYPE TEXT NOT NULL, \"LIMIT\" TEXT NOT NULL, PRIMARY KEY(PROFILE, RESOURCE_NAME))"));
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$SYSTEM_PRIVILEGE_MAP\"(PRIVILEGE INTEGER PRIMARY KEY, NAME TEXT NOT NULL UNIQUE, "
                             "PROPERTY INTEGER DEFAULT 0)"));
  // The two user columns are added after the fact so that a Q$USERS table created without them
  // gains them; existing rows take the default 'PASSWORD' or NULL.
  if (!hasColumn(db, "Q$USERS", "AUTHENTICATION_TYPE"))
    sqlExec(db, QStringLiteral("ALTER TABLE \"Q$USERS\" ADD COLUMN AUTHENTICATION_TYPE TEXT DEFAULT 'PASSWORD'"));
  if (!hasColumn(db, "Q$USERS", "EXTERNAL_NAME")) sqlExec(db, QStringLiteral("ALTER TABLE \"Q$USERS\" ADD COLUMN EXTERNAL_NAME TEXT"));
  // The map is emptied and rebuilt from kSystemPrivileges on every call, so it always matches the
  // array. Reordering or inserting names in the array changes the numbers of the names that
  // follow.
  sqlExec(db, QStringLiteral("DELETE FROM \"Q$SYSTEM_PRIVILEGE_MAP\""));
  // Numbers are handed out as negatives counting down: "ALTER SYSTEM" gets -1, "AUDIT SYSTEM" -2,
  // and so on, matching the order of the array.
  int number = 0;
  for (const char *name : kSystemPrivileges)
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$SYSTEM_PRIVILEGE_MAP\"(PRIVILEGE, NAME) VALUES (?, ?)"), {--number, QString::fromLatin1(name)});
  // INSERT OR IGNORE on the key (PROFILE, RESOURCE_NAME) adds only missing limits, so a DEFAULT
  // limit already changed in the database keeps its value.
  for (const auto &l : kDefaultProfile)
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$PROFILES\" VALUES ('DEFAULT', ?, ?, ?)"),
           {QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2])});
  // What the predefined roles carry, given once: a DBA may revoke from them later.
  if (sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$META\" WHERE K = 'ROLEPRIVS'")) > 0) return;
  // Every entry must name a privilege in kSystemPrivileges, since these are stored by name. Each
  // goes in with ADMIN_OPTION 'NO'.
  static const char *const roleGrants[][2] = {
      {"CONNECT", "CREATE SESSION"},   {"CONNECT", "SET CONTAINER"},     {"RESOURCE", "CREATE TABLE"},
      {"RESOURCE", "CREATE SEQUENCE"}, {"RESOURCE", "CREATE CLUSTER"},   {"RESOURCE", "CREATE PROCEDURE"},
      {"RESOURCE", "CREATE TRIGGER"},  {"RESOURCE", "CREATE TYPE"},      {"RESOURCE", "CREATE OPERATOR"},
      {"RESOURCE", "CREATE INDEXTYPE"},
  };
  // OR IGNORE lets a run that stopped before the marker row was written be repeated without
  // duplicate-key errors.
  for (const auto &g : roleGrants)
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$SYS_PRIVS\" VALUES (?, ?, 'NO')"), {QString::fromLatin1(g[0]), QString::fromLatin1(g[1])});
  // DBA receives every known system privilege with the admin option.
  for (const char *name : kSystemPrivileges)
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$SYS_PRIVS\" VALUES ('DBA', ?, 'YES')"), {QString::fromLatin1(name)});
  // Each user flagged IS_DBA = 1 is granted the DBA role with the admin option. Users created
  // after this one-time step are not covered here.
  sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) "
                            "SELECT USERNAME, 'DBA', 'YES' FROM \"Q$USERS\" WHERE IS_DBA = 1"),
         {});
  sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES ('DBA', 'SELECT_CATALOG_ROLE', 'YES')"), {});
  // Written last, so the grants above are made once per database and later revokes are not undone
  // on the next open.
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$META\" VALUES ('ROLEPRIVS', 1)"), {});
}

} // namespace quarn::embedded
