#pragma once
// The statements the security manager sends: grants and revokes, CREATE and
// ALTER USER from the user dialog, the password change, DROP USER and the
// script that re-creates a user. Names go in as quoted identifiers; a
// password never appears in the text meant for the eye.

#include <QString>
#include <QStringList>

namespace quarn::security {

// "NAME" with embedded quotes refused: Oracle names cannot hold them.
// Empty when the name cannot be quoted (empty, a quote or a control character).
QString quotedName(const QString &name);
// A system privilege as a statement names it ("CREATE SESSION"): letters,
// digits, underscores and single blanks only; empty otherwise.
QString privilegeWords(const QString &privilege);

// What is granted: a role (quoted) or a system privilege (its words).
struct Grantable {
  QString name;
  bool role = false;
};
QString grantableText(const Grantable &g);

// "GRANT what TO "grantee"[ WITH ADMIN OPTION]"; empty when a name is unusable.
QString grantStatement(const Grantable &what, const QString &grantee, bool withAdmin);
QString revokeStatement(const Grantable &what, const QString &grantee);
QString dropUserStatement(const QString &user);
// ALTER USER "user" IDENTIFIED BY "new" REPLACE "old"
QString changePasswordStatement(const QString &user, const QString &newPassword, const QString &oldPassword);
// The same statement with the passwords masked, for the history and messages.
QString maskedPasswords(const QString &statement);

enum class Authentication { Database, External, Global };
enum class QuotaUnit { Megabyte, Kilobyte };

// The user dialog's fields.
struct UserForm {
  QString name;
  Authentication auth = Authentication::Database;
  QString password;
  QString verify;
  bool expire = false;       // "Change password on the next login"
  QString externalName;
  QString profile;           // empty: not given
  bool locked = false;
  QString defaultTablespace; // empty: not given
  bool quotaUnlimited = false;
  QString quotaAmount;       // digits; empty: no quota clause
  QuotaUnit quotaUnit = QuotaUnit::Kilobyte;
  QString temporaryTablespace;
};

// Which groups of fields the user changed since the dialog was filled (ALTER USER).
struct UserChanges {
  bool authentication = false;
  bool profile = false;
  bool defaultTablespace = false; // default tablespace and quota
  bool temporaryTablespace = false;
  bool any() const { return authentication || profile || defaultTablespace || temporaryTablespace; }
};

enum class UserField { None, Name, Password, Verify, ExternalName, Quota };

struct UserStatement {
  QString sql;      // to run
  QString shown;    // for "Show SQL": the password masked
  QString error;    // why nothing was built (the dialog shows it at field)
  UserField field = UserField::None;
  bool ok() const { return error.isEmpty() && !sql.isEmpty(); }
};

UserStatement createUserStatement(const UserForm &f);
// Nothing is built when nothing changed (sql and error both empty).
UserStatement alterUserStatement(const UserForm &f, const UserChanges &changes);

// One row of DBA_USERS as the script needs it, and the quota on its default tablespace.
struct UserRow {
  QString name;
  QString authenticationType; // PASSWORD, EXTERNAL, GLOBAL (empty: PASSWORD)
  QString externalName;
  QString defaultTablespace;
  QString temporaryTablespace;
  QString profile;
  QString accountStatus;
  bool hasQuota = false;
  qint64 quotaBytes = 0;      // -1 unlimited
};
// The CREATE USER script of an existing user. The password cannot be read
// back: the script names a placeholder to replace, never a stored verifier.
QString userScript(const UserRow &u);

} // namespace quarn::security
