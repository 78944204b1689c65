#pragma once
// The dictionary queries of the security manager, with named binds, and a
// reader that runs one on a connection (on the session's worker thread).
// "{L}" in a text stands for the database-link suffix ("" or "@LINK").

#include "db/Driver.h"
#include "dba/core/GrantTree.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace quarn::security {

enum class SecurityQuery {
  Users,                // USERNAME, ACCOUNT_STATUS
  UsersFallback,        // ALL_USERS when DBA_USERS cannot be read
  Roles,
  Privileges,
  UserInfo,             // :NAME
  UserInfoFallback,     // USER_USERS
  RoleInfo,             // :NAME
  PrivilegeInfo,        // :NAME
  RoleGrantsWithPublic, // :GRANTEE - roles granted to the grantee and to PUBLIC
  RoleGrants,           // :GRANTEE
  PrivilegeGrantsWithPublic, // :GRANTEE - system privileges and roles
  PrivilegeGrants,      // :GRANTEE
  RoleHolders,          // :NAME - who holds the role
  PrivilegeRoles,       // :NAME - roles holding the privilege
  PrivilegeUsers,       // :NAME - users holding the privilege
  UserObjects,          // :OWNER - segments with sizes
  UserObjectsFallback,  // USER_SEGMENTS
  Quota,                // :NAME, :TS - the quota of a user on a tablespace
  Profiles,
  Tablespaces,
  TemporaryTablespaces,
  UserNames,
};

QString queryText(SecurityQuery q, const QString &linkSuffix);
QList<SecurityQuery> allQueries();

using Binds = QList<QPair<QString, QString>>;

struct QueryRows {
  QStringList columns;
  std::vector<QStringList> rows; // values as text; NULL as empty
};

// Runs the query on the connection; throws DbException.
QueryRows readQuery(DriverConnection &c, SecurityQuery q, const QString &linkSuffix, const Binds &binds = {});

// The grant trees read through the connection (both queries of each kind).
GrantFetcher roleFetcher(DriverConnection &c, const QString &linkSuffix);
GrantFetcher privilegeFetcher(DriverConnection &c, const QString &linkSuffix);

} // namespace quarn::security
