#pragma once
// The trees of the security manager: roles and privileges a user or role
// holds, with the roles granted to those roles nested under them, and where
// each grant comes from (so that only a direct grant is offered for revoking).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace quarn::security {

// One row of DBA_ROLE_PRIVS / DBA_SYS_PRIVS as the trees show it.
struct GrantRow {
  QString name;          // granted role or privilege
  QString admin;         // "YES" / "NO"
  QString defaultRole;   // roles: "YES" / "NO"; privileges: empty
  QString grantee;
  QString type;          // "Role" or "Privilege"
  bool isRole() const { return type == QLatin1String("Role"); }
};

struct GrantNode {
  GrantRow row;
  int depth = 0;          // 0: held by the principal itself or through PUBLIC
  bool cycle = false;     // the role already appears above it: not expanded again
  std::vector<std::unique_ptr<GrantNode>> children;
};

// Reads the grants of one grantee; withPublic adds PUBLIC's grants (top level only).
using GrantFetcher = std::function<std::vector<GrantRow>(const QString &grantee, bool withPublic)>;

// The forest for principal: its grants and PUBLIC's, and under every role the
// grants of that role, to any depth (a role seen on the path is not expanded again).
std::vector<std::unique_ptr<GrantNode>> buildGrantTree(const QString &principal, const GrantFetcher &fetch);

// Every node in display order with its depth, for lists and tests.
QStringList flattenTree(const std::vector<std::unique_ptr<GrantNode>> &roots);

// Why a row cannot be revoked from principal; empty when it can.
QString revokeRefusal(const GrantNode &node, const QString &principal);

} // namespace quarn::security
