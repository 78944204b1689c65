#pragma once
// What one session may do: the roles it holds (through its user, PUBLIC and
// roles granted to roles), its system privileges and its grants on objects.
// Read once and kept until the dictionary changes (GRANT and REVOKE change it).

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;

namespace quarn::embedded {

struct CatObject;

enum class ObjectAccess { Select, Insert, Update, Delete };

// Creates or brings up to date the security tables of the dictionary (quotas,
// profiles, the system privilege list) and, once, the predefined roles' privileges.
void ensureSecurityObjects(sqlite3 *db);

class Privileges {
public:
  explicit Privileges(sqlite3 *db) : db_(db) {}

  // The session's user; until it is set every check passes (the engine's own
  // work, building a database). dba: the account or connect mode is a DBA.
  void setUser(const QString &user, bool dba);
  bool active() const { return !user_.isEmpty(); }
  void invalidate() { loaded_ = false; }

  bool isDba();
  bool hasSystem(const QString &privilege);
  bool hasRole(const QString &role);
  QSet<QString> roles();
  // Reading DBA_ views: a DBA, SELECT ANY DICTIONARY or SELECT_CATALOG_ROLE.
  bool canReadDictionary();

  // ORA-00942 when the session holds no privilege on the object at all,
  // ORA-01031 when it holds some but not the one the access needs.
  void checkObject(const CatObject &o, ObjectAccess access, int pos);
  // CREATE <what> in owner's schema: CREATE <what> for one's own, CREATE ANY <what> for another's.
  void checkCreate(const QString &owner, const QString &what, int pos);

  // The roles a grantee holds directly or through other roles (and PUBLIC's).
  static QSet<QString> roleClosure(sqlite3 *db, const QString &grantee);
  // Dictionary views only a DBA reads.
  static bool isRestrictedView(const QString &name);

private:
  void load();
  sqlite3 *db_;
  QString user_;
  bool sessionDba_ = false;
  bool loaded_ = false;
  bool dba_ = false;
  QSet<QString> roles_;
  QSet<QString> system_;
  QHash<QString, QSet<QString>> objects_; // owner \x1f name -> privileges
};

} // namespace quarn::embedded
