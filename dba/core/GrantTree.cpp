/*
 * Builds a principal's grant forest through a caller-supplied fetcher, recursing into every role,
 * and renders it as indented lines or as a reason a node cannot be revoked. A set of ancestor
 * names is shared down the recursion, so a role that leads back to an ancestor is marked as a
 * cycle and not expanded again.
 */
#include "dba/core/GrantTree.h"

#include <QCoreApplication>
#include <QSet>

namespace quarn::security {

namespace {

void expand(GrantNode &node, QSet<QString> &path, const GrantFetcher &fetch) {
  if (!node.row.isRole()) return;
  // Only ancestors are in path, because each name is removed on the way out; the same role under
  // two different branches is expanded in both.
  if (path.contains(node.row.name)) {
    node.cycle = true;
    return;
  }
  path.insert(node.row.name);
  for (GrantRow &r : fetch(node.row.name, false)) {
    auto child = std::make_unique<GrantNode>();
    child->row = std::move(r);
    child->depth = node.depth + 1;
    expand(*child, path, fetch);
    node.children.push_back(std::move(child));
  }
  path.remove(node.row.name);
}

void flatten(const std::vector<std::unique_ptr<GrantNode>> &nodes, QStringList &out) {
  for (const auto &n : nodes) {
    // Example: a row at depth 1 gives two blanks, then NAME|GRANTEE, such as "  R|PARENT", with
    // "|cycle" added when the row was not expanded.
    out << QString(n->depth * 2, QLatin1Char(' ')) + n->row.name + QLatin1Char('|') + n->row.grantee + (n->cycle ? QStringLiteral("|cycle") : QString());
    flatten(n->children, out);
  }
}

} // namespace

std::vector<std::unique_ptr<GrantNode>> buildGrantTree(const QString &principal, const GrantFetcher &fetch) {
  std::vector<std::unique_ptr<GrantNode>> roots;
  QSet<QString> path;
  // The principal starts on the path, so a role that leads back to it is marked as a cycle.
  path.insert(principal);
  for (GrantRow &r : fetch(principal, true)) {
    auto node = std::make_unique<GrantNode>();
    node->row = std::move(r);
    expand(*node, path, fetch);
    roots.push_back(std::move(node));
  }
  return roots;
}

QStringList flattenTree(const std::vector<std::unique_ptr<GrantNode>> &roots) {
  QStringList out;
  flatten(roots, out);
  return out;
}

QString revokeRefusal(const GrantNode &node, const QString &principal) {
  // Checked in this order: nested rows first, then grants through PUBLIC, then grants to anyone
  // else.
  if (node.depth > 0) return QCoreApplication::translate("GrantTree", "Sub Role 은 REVOKE할 수 없습니다.");
  if (node.row.grantee == QLatin1String("PUBLIC") && principal != QLatin1String("PUBLIC"))
    return QCoreApplication::translate("GrantTree", "PUBLIC에 부여된 권한은 이 사용자에게서 REVOKE할 수 없습니다. PUBLIC에서 취소하면 모든 사용자에게서 취소됩니다.");
  if (node.row.grantee != principal) return QCoreApplication::translate("GrantTree", "다른 사용자나 Role에 부여된 권한입니다.");
  return {};
}

} // namespace quarn::security
