/*
 * Holds the dictionary query text for each SecurityQuery, fills in the link suffix, runs a query
 * with text binds and returns every row as strings, and wraps the grant queries as GrantFetchers
 * for buildGrantTree. Both fetchers go through grants, which maps the four columns of each query
 * onto a GrantRow. The role queries carry DEFAULT_ROLE in the third column, while the privilege
 * queries carry a literal TYPE there.
 */
#include "dba/core/SecurityQueries.h"

namespace quarn::security {

namespace {

const char *text(SecurityQuery q) {
  // Every view name is followed by "{L}", so queryText sends every view of a statement through the
  // same link.
  switch (q) {
  case SecurityQuery::Users: return "SELECT USERNAME, ACCOUNT_STATUS FROM DBA_USERS{L} ORDER BY USERNAME";
  case SecurityQuery::UsersFallback: return "SELECT USERNAME, '' ACCOUNT_STATUS FROM ALL_USERS{L} ORDER BY USERNAME";
  case SecurityQuery::Roles: return "SELECT ROLE FROM DBA_ROLES{L} ORDER BY ROLE";
  case SecurityQuery::Privileges: return "SELECT NAME FROM SYS.SYSTEM_PRIVILEGE_MAP{L} ORDER BY NAME";
  case SecurityQuery::UserInfo: return "SELECT * FROM DBA_USERS{L} WHERE USERNAME = :NAME";
  case SecurityQuery::UserInfoFallback: return "SELECT * FROM USER_USERS{L} WHERE USERNAME = :NAME";
  case SecurityQuery::RoleInfo: return "SELECT * FROM DBA_ROLES{L} WHERE ROLE = :NAME";
  case SecurityQuery::PrivilegeInfo: return "SELECT * FROM SYS.SYSTEM_PRIVILEGE_MAP{L} WHERE NAME = :NAME";
  case SecurityQuery::RoleGrantsWithPublic:
    // PUBLIC's grants come back mixed with the grantee's; GrantRow.grantee tells them apart, which
    // revokeRefusal depends on.
    return "SELECT A.GRANTED_ROLE, A.ADMIN_OPTION, A.DEFAULT_ROLE, A.GRANTEE FROM DBA_ROLE_PRIVS{L} A "
           "WHERE A.GRANTEE = :GRANTEE OR A.GRANTEE = 'PUBLIC' ORDER BY A.GRANTED_ROLE";
  case SecurityQuery::RoleGrants:
    return "SELECT A.GRANTED_ROLE, A.ADMIN_OPTION, A.DEFAULT_ROLE, A.GRANTEE FROM DBA_ROLE_PRIVS{L} A "
           "WHERE A.GRANTEE = :GRANTEE ORDER BY A.GRANTED_ROLE";
  case SecurityQuery::PrivilegeGrantsWithPublic:
    // The system-privilege half and the role half are each sorted in their own subquery. The
    // literal TYPE ('Privilege' or 'Role') becomes GrantRow.type, so buildGrantTree expands only
    // the role rows.
    return "SELECT * FROM (SELECT A.PRIVILEGE, A.ADMIN_OPTION, 'Privilege' TYPE, A.GRANTEE FROM DBA_SYS_PRIVS{L} A "
           "WHERE A.GRANTEE = :GRANTEE OR A.GRANTEE = 'PUBLIC' ORDER BY A.PRIVILEGE) "
           "UNION ALL SELECT * FROM (SELECT B.GRANTED_ROLE PRIVILEGE, B.ADMIN_OPTION, 'Role' TYPE, B.GRANTEE FROM DBA_ROLE_PRIVS{L} B "
           "WHERE B.GRANTEE = :GRANTEE OR B.GRANTEE = 'PUBLIC' ORDER BY PRIVILEGE)";
  case SecurityQuery::PrivilegeGrants:
    return "SELECT * FROM (SELECT A.PRIVILEGE, A.ADMIN_OPTION, 'Privilege' TYPE, A.GRANTEE FROM DBA_SYS_PRIVS{L} A "
           "WHERE A.GRANTEE = :GRANTEE ORDER BY A.PRIVILEGE) "
           "UNION ALL SELECT * FROM (SELECT B.GRANTED_ROLE PRIVILEGE, B.ADMIN_OPTION, 'Role' TYPE, B.GRANTEE FROM DBA_ROLE_PRIVS{L} B "
           "WHERE B.GRANTEE = :GRANTEE ORDER BY PRIVILEGE)";
  case SecurityQuery::RoleHolders:
    return "SELECT A.GRANTED_ROLE, A.ADMIN_OPTION, A.DEFAULT_ROLE, A.GRANTEE FROM DBA_ROLE_PRIVS{L} A WHERE A.GRANTED_ROLE = :NAME "
           "ORDER BY A.GRANTEE";
  case SecurityQuery::PrivilegeRoles:
    // Restricting GRANTEE to DBA_ROLES or DBA_USERS splits the holders of one privilege into roles
    // and users; the subqueries carry {L} as well.
    return "SELECT A.PRIVILEGE, A.ADMIN_OPTION, 'Privilege' TYPE, A.GRANTEE FROM DBA_SYS_PRIVS{L} A WHERE A.PRIVILEGE = :NAME "
           "AND A.GRANTEE IN (SELECT ROLE FROM DBA_ROLES{L}) ORDER BY A.GRANTEE";
  case SecurityQuery::PrivilegeUsers:
    return "SELECT A.PRIVILEGE, A.ADMIN_OPTION, 'Privilege' TYPE, A.GRANTEE FROM DBA_SYS_PRIVS{L} A WHERE A.PRIVILEGE = :NAME "
           "AND A.GRANTEE IN (SELECT USERNAME FROM DBA_USERS{L}) ORDER BY A.GRANTEE";
  case SecurityQuery::UserObjects:
    // SIZEMB divides BYTES by 1048576, the number of bytes in a megabyte. NVL turns missing sizes
    // and extents into 0, and recycle-bin segments (BIN$...) are left out.
    return "SELECT TABLESPACE_NAME, SEGMENT_TYPE OBJECTTYPE, SEGMENT_NAME OBJECTNAME, NVL(BYTES / 1048576, 0) SIZEMB, NVL(BYTES, 0) SIZEB, "
           "NVL(INITIAL_EXTENT, 0) INITIALEXT, NVL(NEXT_EXTENT, 0) NEXTEXT, NVL(EXTENTS, 0) NUMEXTENTS, NVL(MAX_EXTENTS, 0) MAXEXTENTSS "
           "FROM DBA_SEGMENTS{L} WHERE OWNER = :OWNER AND SEGMENT_NAME NOT LIKE 'BIN$%' ORDER BY TABLESPACE_NAME, SEGMENT_NAME";
  case SecurityQuery::UserObjectsFallback:
    return "SELECT TABLESPACE_NAME, SEGMENT_TYPE OBJECTTYPE, SEGMENT_NAME OBJECTNAME, NVL(BYTES / 1048576, 0) SIZEMB, NVL(BYTES, 0) SIZEB, "
           "NVL(INITIAL_EXTENT, 0) INITIALEXT, NVL(NEXT_EXTENT, 0) NEXTEXT, NVL(EXTENTS, 0) NUMEXTENTS, NVL(MAX_EXTENTS, 0) MAXEXTENTSS "
           "FROM USER_SEGMENTS{L} WHERE SEGMENT_NAME NOT LIKE 'BIN$%' ORDER BY TABLESPACE_NAME, SEGMENT_NAME";
  case SecurityQuery::Quota:
    return "SELECT MAX_BYTES FROM DBA_TS_QUOTAS{L} WHERE TABLESPACE_NAME = :TS AND USERNAME = :NAME";
  case SecurityQuery::Profiles: return "SELECT DISTINCT PROFILE FROM DBA_PROFILES{L} ORDER BY PROFILE";
  case SecurityQuery::Tablespaces: return "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES{L} ORDER BY TABLESPACE_NAME";
  case SecurityQuery::TemporaryTablespaces:
    return "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES{L} WHERE CONTENTS = 'TEMPORARY' ORDER BY TABLESPACE_NAME";
  case SecurityQuery::UserNames: return "SELECT USERNAME FROM DBA_USERS{L} ORDER BY USERNAME";
  }
  return "";
}

std::vector<GrantRow> grants(DriverConnection &c, SecurityQuery q, const QString &link, const QString &grantee, bool roles) {
  std::vector<GrantRow> out;
  // The bind is always named GRANTEE, so only the four grant queries belong here.
  const QueryRows r = readQuery(c, q, link, {{QStringLiteral("GRANTEE"), grantee}});
  for (const QStringList &row : r.rows) {
    GrantRow g;
    g.name = row.value(0);
    g.admin = row.value(1);
    // Role rows take name, admin, default role and grantee from the columns, with the type set
    // here; privilege rows take the type from the third column and leave defaultRole empty.
    if (roles) {
      g.defaultRole = row.value(2);
      g.grantee = row.value(3);
      g.type = QStringLiteral("Role");
    } else {
      g.type = row.value(2);
      g.grantee = row.value(3);
    }
    out.push_back(g);
  }
  return out;
}

} // namespace

QString queryText(SecurityQuery q, const QString &linkSuffix) {
  QString s = QString::fromLatin1(text(q));
  // Every "{L}" is replaced: an empty suffix reads the local views and "@LINK" reads them over the
  // link. The suffix goes into the text as given.
  s.replace(QStringLiteral("{L}"), linkSuffix);
  return s;
}

QList<SecurityQuery> allQueries() {
  QList<SecurityQuery> out;
  // Relies on the enum running from 0 to UserNames without gaps, with UserNames as its last value.
  for (int i = 0; i <= int(SecurityQuery::UserNames); ++i) out << SecurityQuery(i);
  return out;
}

QueryRows readQuery(DriverConnection &c, SecurityQuery q, const QString &linkSuffix, const Binds &binds) {
  QList<Param> params;
  for (const auto &b : binds) {
    Param p;
    p.name = b.first;
    // Every bind is sent as a text value, without a type set.
    p.value = Value::text(b.second);
    params << p;
  }
  ExecResult r = c.execute(queryText(q, linkSuffix), params);
  QueryRows out;
  // A statement without a cursor gives empty columns and rows; otherwise every row is read, in
  // batches of 500, before any is converted.
  if (!r.cursor) return out;
  for (const Column &col : r.cursor->columns()) out.columns << col.name;
  std::vector<Row> rows;
  while (r.cursor->fetch(500, rows)) {}
  r.cursor->close();
  for (const Row &row : rows) {
    QStringList cells;
    // NULL becomes an empty string, so after this a NULL and an empty text look the same.
    for (const Value &v : row) cells << (v.isNull() ? QString() : v.toString());
    out.rows.push_back(cells);
  }
  return out;
}

GrantFetcher roleFetcher(DriverConnection &c, const QString &linkSuffix) {
  // The connection is captured by reference and must outlive the fetcher; the suffix is captured
  // by value. withPublic picks the query that also returns PUBLIC's grants.
  return [&c, linkSuffix](const QString &grantee, bool withPublic) {
    return grants(c, withPublic ? SecurityQuery::RoleGrantsWithPublic : SecurityQuery::RoleGrants, linkSuffix, grantee, true);
  };
}

GrantFetcher privilegeFetcher(DriverConnection &c, const QString &linkSuffix) {
  return [&c, linkSuffix](const QString &grantee, bool withPublic) {
    // Each role row found in a privilege tree is read again through this fetcher, without PUBLIC.
    return grants(c, withPublic ? SecurityQuery::PrivilegeGrantsWithPublic : SecurityQuery::PrivilegeGrants, linkSuffix, grantee, false);
  };
}

} // namespace quarn::security
