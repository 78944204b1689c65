// Dictionary views of users, roles, privileges, profiles and quotas.

#include "db/embedded/SysViewsInternal.h"

namespace quarn::embedded {

namespace {

// The roles the current user holds: directly, through PUBLIC, and through roles granted to them.
#define SESSION_ROLES_CTE                                                                                                            \
  "WITH RECURSIVE r(ROLE) AS (SELECT GRANTED_ROLE FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE IN (ORA_USER(), 'PUBLIC') "                    \
  "UNION SELECT p.GRANTED_ROLE FROM \"Q$ROLE_PRIVS\" p JOIN r ON p.GRANTEE = r.ROLE) "

// SESSION_ROLES_CTE starts from the roles granted to the current user or to PUBLIC, then adds any
// role granted to a role already found. UNION drops repeats, so a grant cycle between roles ends
// instead of recursing forever. If the user holds R1 and R1 is granted R2, r holds R1 and R2, and
// the ROLE_ views show only those roles' grants. DBA_TS_QUOTAS sums the owner's segments in each
// tablespace from SYS.DBA_SEGMENTS (0 when none) and counts 8192-byte blocks, so 16384 bytes gives
// 2. A negative MAX_BYTES gives MAX_BLOCKS -1.
const ViewDef kSecurityViews[] = {
    {"SYSTEM_PRIVILEGE_MAP", "PRIVILEGE N,NAME V40,PROPERTY N,COMMON V3",
     "SELECT PRIVILEGE, NAME, PROPERTY, 'NO' FROM \"Q$SYSTEM_PRIVILEGE_MAP\"", "", "-", false,
     "Description table for privilege type codes.  Maps privilege  type numbers to type names"},
    {"DBA_PROFILES", "PROFILE V128,RESOURCE_NAME V32,RESOURCE_TYPE V8,LIMIT V128,COMMON V3,INHERITED V3,IMPLICIT V3,ORACLE_MAINTAINED V3,MANDATORY V3",
     "SELECT PROFILE, RESOURCE_NAME, RESOURCE_TYPE, \"LIMIT\", 'NO', 'NO', 'NO', CASE WHEN PROFILE = 'DEFAULT' THEN 'YES' ELSE 'NO' END, 'NO' "
     "FROM \"Q$PROFILES\"",
     "", "-", false, "Display all profiles and their limits"},
    {"USER_RESOURCE_LIMITS", "RESOURCE_NAME V32,LIMIT V128,COMMON V3,INHERITED V3,IMPLICIT V3",
     "SELECT p.RESOURCE_NAME, p.\"LIMIT\", 'NO', 'NO', 'NO' FROM \"Q$PROFILES\" p JOIN \"Q$USERS\" u ON u.PROFILE = p.PROFILE "
     "WHERE u.USERNAME = ORA_USER() AND p.RESOURCE_TYPE = 'KERNEL'",
     "", "-", false, "Display resource limit of the user"},
    {"DBA_TS_QUOTAS", "TABLESPACE_NAME V30,USERNAME V128,BYTES N,MAX_BYTES N,BLOCKS N,MAX_BLOCKS N,DROPPED V3",
     "SELECT TABLESPACE_NAME, USERNAME, BYTES, MAX_BYTES, BYTES / 8192, CASE WHEN MAX_BYTES < 0 THEN -1 ELSE MAX_BYTES / 8192 END, 'NO' "
     "FROM (SELECT q.TABLESPACE_NAME, q.USERNAME, q.MAX_BYTES, COALESCE((SELECT SUM(s.BYTES) FROM \"SYS.DBA_SEGMENTS\" s "
     "WHERE s.OWNER = q.USERNAME AND s.TABLESPACE_NAME = q.TABLESPACE_NAME), 0) AS BYTES FROM \"Q$TS_QUOTAS\" q)",
     "", "-", false, "Tablespace quotas for all users"},
    {"USER_TS_QUOTAS", "TABLESPACE_NAME V30,BYTES N,MAX_BYTES N,BLOCKS N,MAX_BLOCKS N,DROPPED V3",
     "SELECT TABLESPACE_NAME, BYTES, MAX_BYTES, BLOCKS, MAX_BLOCKS, DROPPED FROM \"SYS.DBA_TS_QUOTAS\" WHERE USERNAME = ORA_USER()", "", "-",
     false, "Tablespace quotas for the user"},
    {"SESSION_ROLES", "ROLE V128",
     SESSION_ROLES_CTE "SELECT ROLE FROM r", "", "-", false, "Roles which the user currently has enabled."},
    {"SESSION_PRIVS", "PRIVILEGE V40",
     SESSION_ROLES_CTE "SELECT DISTINCT PRIVILEGE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE IN (ORA_USER(), 'PUBLIC') OR GRANTEE IN (SELECT ROLE FROM r)",
     "", "-", false, "Privileges which the user currently has set"},
    {"ROLE_SYS_PRIVS", "ROLE V128,PRIVILEGE V40,ADMIN_OPTION V3,COMMON V3,INHERITED V3",
     SESSION_ROLES_CTE "SELECT GRANTEE, PRIVILEGE, ADMIN_OPTION, 'NO', 'NO' FROM \"Q$SYS_PRIVS\" WHERE GRANTEE IN (SELECT ROLE FROM r)",
     "", "-", false, "System privileges granted to roles"},
    {"ROLE_TAB_PRIVS", "ROLE V128,OWNER V128,TABLE_NAME V128,COLUMN_NAME V128,PRIVILEGE V40,GRANTABLE V3,COMMON V3,INHERITED V3",
     SESSION_ROLES_CTE "SELECT GRANTEE, OWNER, TABLE_NAME, NULL, PRIVILEGE, GRANTABLE, 'NO', 'NO' FROM \"Q$TAB_PRIVS\" "
     "WHERE GRANTEE IN (SELECT ROLE FROM r)",
     "", "-", false, "Table privileges granted to roles"},
    {"ROLE_ROLE_PRIVS", "ROLE V128,GRANTED_ROLE V128,ADMIN_OPTION V3,COMMON V3,INHERITED V3",
     SESSION_ROLES_CTE "SELECT GRANTEE, GRANTED_ROLE, ADMIN_OPTION, 'NO', 'NO' FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE IN (SELECT ROLE FROM r)",
     "", "-", false, "Roles which are granted to roles"},
};

} // namespace

// Every entry here has no owner column, "-" for userDrop and false for dba, so the USER_ views are
// written out as their own entries. USER_TS_QUOTAS reads SYS.DBA_TS_QUOTAS, so both change
// together.
std::span<const ViewDef> securityViews() { return kSecurityViews; }

} // namespace quarn::embedded
