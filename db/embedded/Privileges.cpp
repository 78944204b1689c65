/*
 * Answers privilege checks for one session from three caches filled by load(): the role closure,
 * the system privileges, and the object grants held by the user, by PUBLIC and by every role in
 * the closure. Each check passes outright while no user is set; otherwise it loads lazily.
 * setUser() and invalidate() clear loaded_, so the next check rereads the Q$ tables. A DBA,
 * whether by the session flag or by the DBA role, passes every system and object check.
 */
#include "db/embedded/Privileges.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"

namespace quarn::embedded {

void Privileges::setUser(const QString &user, bool dba) {
  user_ = user;
  sessionDba_ = dba;
  loaded_ = false;
}

// UNION discards rows it has already produced, so roles granted to each other in a cycle still end
// the recursion. Only the seed looks at PUBLIC.
QSet<QString> Privileges::roleClosure(sqlite3 *db, const QString &grantee) {
  const auto rows = sqlRows(db, QStringLiteral("WITH RECURSIVE r(ROLE) AS (SELECT GRANTED_ROLE FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE IN (?, 'PUBLIC') "
                                               "UNION SELECT p.GRANTED_ROLE FROM \"Q$ROLE_PRIVS\" p JOIN r ON p.GRANTEE = r.ROLE) SELECT ROLE FROM r"),
                            {grantee});
  QSet<QString> out;
  for (const auto &r : rows) out.insert(r[0].toString());
  return out;
}

bool Privileges::isRestrictedView(const QString &name) {
  return name.startsWith(QLatin1String("DBA_")) || name.startsWith(QLatin1String("CDB_"));
}

void Privileges::load() {
  if (loaded_) return;
  roles_ = roleClosure(db_, user_);
  dba_ = sessionDba_ || roles_.contains(QStringLiteral("DBA"));
  QStringList grantees{user_, QStringLiteral("PUBLIC")};
  for (const QString &r : std::as_const(roles_)) grantees << r;
  QString marks;
  QVariantList binds;
  // There is one placeholder per grantee: the user, PUBLIC and two roles give "?,?,?,?" and four
  // binds. Both queries below share them.
  for (const QString &g : grantees) {
    marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    binds << g;
  }
  system_.clear();
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT PRIVILEGE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE IN (%1)").arg(marks), binds))
    system_.insert(r[0].toString());
  objects_.clear();
  // The key is owner, unit separator, name, which is the same key checkObject builds.
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, TABLE_NAME, PRIVILEGE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE IN (%1)").arg(marks), binds))
    objects_[r[0].toString() + QLatin1Char('\x1f') + r[1].toString()].insert(r[2].toString());
  loaded_ = true;
}

bool Privileges::isDba() {
  if (!active()) return true;
  load();
  return dba_;
}

bool Privileges::hasSystem(const QString &privilege) {
  if (!active()) return true;
  load();
  return dba_ || system_.contains(privilege);
}

bool Privileges::hasRole(const QString &role) {
  if (!active()) return true;
  load();
  return roles_.contains(role);
}

QSet<QString> Privileges::roles() {
  load();
  return roles_;
}

bool Privileges::canReadDictionary() {
  return hasSystem(QStringLiteral("SELECT ANY DICTIONARY")) || hasRole(QStringLiteral("SELECT_CATALOG_ROLE"));
}

void Privileges::checkObject(const CatObject &o, ObjectAccess access, int pos) {
  if (!active() || o.owner == user_) return;
  load();
  if (dba_) return;
  if (o.owner == QLatin1String("SYS")) {
    // The dictionary: DUAL, the ALL_/USER_ views and the V$ views are everyone's.
    if (o.type == QLatin1String("VIEW") && isRestrictedView(o.name) && !canReadDictionary())
      throw DbException(942, QStringLiteral("table or view does not exist"), pos);
    return;
  }
  // Rows follow the ObjectAccess order. For each access, an object grant named in either of the
  // first two columns or the system privilege in the third is enough; Select is met by SELECT,
  // READ or SELECT ANY TABLE.
  static const char *const need[][3] = {{"SELECT", "READ", "SELECT ANY TABLE"},
                                        {"INSERT", "INSERT", "INSERT ANY TABLE"},
                                        {"UPDATE", "UPDATE", "UPDATE ANY TABLE"},
                                        {"DELETE", "DELETE", "DELETE ANY TABLE"}};
  const auto &n = need[int(access)];
  const QSet<QString> held = objects_.value(o.owner + QLatin1Char('\x1f') + o.name);
  if (held.contains(QLatin1String(n[0])) || held.contains(QLatin1String(n[1])) || system_.contains(QLatin1String(n[2]))) return;
  // Any grant on the object, or SELECT ANY TABLE, makes the object visible. Holding only SELECT
  // and attempting UPDATE gives 1031; holding nothing gives 942.
  const bool seesIt = !held.isEmpty() || system_.contains(QStringLiteral("SELECT ANY TABLE"));
  if (seesIt) throw DbException(1031, QStringLiteral("insufficient privileges"), pos);
  throw DbException(942, QStringLiteral("table or view does not exist"), pos);
}

void Privileges::checkCreate(const QString &owner, const QString &what, int pos) {
  if (!active()) return;
  // With what = "TABLE", one's own schema passes with CREATE TABLE. Otherwise, even in one's own
  // schema, only CREATE ANY TABLE passes.
  if (owner == user_ && hasSystem(QStringLiteral("CREATE ") + what)) return;
  if (hasSystem(QStringLiteral("CREATE ANY ") + what)) return;
  throw DbException(1031, QStringLiteral("insufficient privileges"), pos);
}

} // namespace quarn::embedded
