// Users, roles and privileges: CREATE USER, ALTER USER, CREATE ROLE, GRANT and REVOKE.

#include "db/embedded/DdlInternal.h"

#include "db/embedded/PasswordVerifier.h"

namespace quarn::embedded {

using namespace ddl;

namespace {

void storePassword(sqlite3 *db, const QString &user, const QString &password) {
  const PasswordVerifier v11 = PasswordVerifier::make11g(password);
  const PasswordVerifier v12 = PasswordVerifier::make12c(password);
  sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET SALT11 = ?, VFR11 = ?, SALT12 = ?, VFR12 = ?, ITER12 = ? WHERE USERNAME = ?"),
         {v11.salt, v11.verifier, v12.salt, v12.verifier, v12.iterations, user});
}

} // namespace

void DdlExecutor::createUser(Parser &p) {
  const int npos = p.pos();
  requireDba(npos);
  const QString user = p.parseName();
  if (cat_.userExists(user) || sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {user}) > 0)
    ora(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user), npos);
  p.expectKw("IDENTIFIED");
  QString password;
  if (p.acceptKw("BY")) password = passwordToken(p);
  else if (p.acceptKw("EXTERNALLY") || p.acceptKw("GLOBALLY")) ora(3001, QStringLiteral("unimplemented feature: external users"), npos);
  else p.fail(905, QStringLiteral("missing keyword"));
  const qint64 id = qMax<qint64>(100, sqlScalarInt(db_, QStringLiteral("SELECT max(USER_ID) FROM \"Q$USERS\"")) + 1);
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$USERS\"(USER_ID, USERNAME, CREATED) VALUES (?,?,?)"), {id, user, julianNow(false)});
  storePassword(db_, user, password);
  while (!p.atEnd()) {
    if (p.acceptKw("DEFAULT")) {
      if (p.acceptKw("TABLESPACE")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      else { p.expectKw("COLLATION"); p.next(); }
    } else if (p.acceptKw("TEMPORARY") || p.acceptKw("LOCAL")) {
      if (p.peekKw("TEMPORARY")) p.next();
      p.expectKw("TABLESPACE");
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
    } else if (p.acceptKw("QUOTA")) {
      if (!p.acceptKw("UNLIMITED")) sizeText(p);
      p.expectKw("ON");
      p.parseName();
    } else if (p.acceptKw("PROFILE")) {
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET PROFILE = ? WHERE USERNAME = ?"), {p.parseName(), user});
    } else if (p.acceptKw("PASSWORD")) {
      p.expectKw("EXPIRE");
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'EXPIRED' WHERE USERNAME = ?"), {user});
    } else if (p.acceptKw("ACCOUNT")) {
      if (p.acceptKw("LOCK")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'LOCKED', LOCK_DATE = ? WHERE USERNAME = ?"), {julianNow(false), user});
      else p.expectKw("UNLOCK");
    } else if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE")) {
      p.expectKw("EDITIONS");
    } else {
      p.fail(922, QStringLiteral("missing or invalid option"));
    }
  }
}

void DdlExecutor::alterUser(Parser &p) {
  const int npos = p.pos();
  const QString user = p.parseName();
  if (!cat_.userExists(user)) ora(1918, QStringLiteral("user '%1' does not exist").arg(user), npos);
  const bool self = user == s_.sessionUser();
  if (!self) requireDba(npos);
  bool any = false;
  while (!p.atEnd()) {
    any = true;
    if (p.acceptKw("IDENTIFIED")) {
      p.expectKw("BY");
      const QString pwd = passwordToken(p);
      if (p.acceptKw("REPLACE")) {
        const QString old = passwordToken(p);
        if (!s_.database().checkPassword(user, old)) ora(28008, QStringLiteral("invalid old password"), npos);
      }
      storePassword(db_, user, pwd);
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = CASE WHEN ACCOUNT_STATUS LIKE '%LOCKED%' THEN 'LOCKED' ELSE 'OPEN' END "
                                 "WHERE USERNAME = ?"),
             {user});
    } else if (!self || s_.isDba()) {
      if (p.acceptKw("ACCOUNT")) {
        if (p.acceptKw("LOCK"))
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'LOCKED', LOCK_DATE = ? WHERE USERNAME = ?"), {julianNow(false), user});
        else {
          p.expectKw("UNLOCK");
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'OPEN', LOCK_DATE = NULL WHERE USERNAME = ?"), {user});
        }
      } else if (p.acceptKw("PASSWORD")) {
        p.expectKw("EXPIRE");
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'EXPIRED' WHERE USERNAME = ?"), {user});
      } else if (p.acceptKw("DEFAULT")) {
        if (p.acceptKw("TABLESPACE")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
        else { p.expectKw("ROLE"); while (!p.atEnd()) p.next(); }
      } else if (p.acceptKw("TEMPORARY")) {
        p.expectKw("TABLESPACE");
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      } else if (p.acceptKw("QUOTA")) {
        if (!p.acceptKw("UNLIMITED")) sizeText(p);
        p.expectKw("ON");
        p.parseName();
      } else if (p.acceptKw("PROFILE")) {
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET PROFILE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      } else {
        p.fail(922, QStringLiteral("missing or invalid option"));
      }
    } else {
      ora(1031, QStringLiteral("insufficient privileges"), p.pos());
    }
  }
  if (!any) p.fail(922, QStringLiteral("missing or invalid option"));
}

void DdlExecutor::createRole(Parser &p) {
  const int npos = p.pos();
  requireDba(npos);
  const QString role = p.parseName();
  if (cat_.userExists(role) || sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {role}) > 0)
    ora(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role), npos);
  QString auth = QStringLiteral("NONE");
  if (p.acceptKw("NOT")) p.expectKw("IDENTIFIED");
  else if (p.acceptKw("IDENTIFIED")) {
    p.expectKw("BY");
    passwordToken(p);
    auth = QStringLiteral("PASSWORD");
  }
  p.expectEnd();
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ROLES\"(ROLE, ROLE_ID, PASSWORD_REQUIRED, AUTHENTICATION_TYPE) VALUES (?, ?, ?, ?)"),
         {role, sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\"")) + 100,
          auth == QLatin1String("NONE") ? QStringLiteral("NO") : QStringLiteral("YES"), auth});
  sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, 'YES')"), {s_.sessionUser(), role});
}

void DdlExecutor::grant(Parser &p, bool revoke) {
  const int start = p.pos();
  QStringList privs;
  // privilege list up to ON / TO / FROM
  for (;;) {
    QStringList words;
    while (!p.atEnd() && !p.peek().isOp(",") && !p.peekKw("ON") && !p.peekKw("TO") && !p.peekKw("FROM")) {
      if (p.peek().isOp("(")) { while (!p.atEnd() && !p.acceptOp(")")) p.next(); continue; } // column lists
      words << p.next().text.toUpper();
    }
    if (words.isEmpty()) p.fail(990, QStringLiteral("missing or invalid privilege"));
    privs << words.join(QLatin1Char(' '));
    if (!p.acceptOp(",")) break;
  }
  if (privs.size() == 1 && privs[0] == QLatin1String("ALL PRIVILEGES")) privs[0] = QStringLiteral("ALL");
  CatObjectPtr obj;
  if (p.acceptKw("ON")) {
    const int opos = p.pos();
    if (p.acceptKw("DIRECTORY") || p.acceptKw("JAVA") || p.acceptKw("EDITION")) ora(3001, QStringLiteral("unimplemented feature: GRANT ON DIRECTORY"), opos);
    obj = cat_.resolve(p.parseDottedName(), schema_, opos);
    requireOwnerOrDba(obj->owner, opos);
  }
  if (revoke) p.expectKw("FROM");
  else p.expectKw("TO");
  QStringList grantees;
  do {
    const int gpos = p.pos();
    const QString g = p.acceptKw("PUBLIC") ? QStringLiteral("PUBLIC") : p.parseName();
    if (g != QLatin1String("PUBLIC") && !cat_.userExists(g) &&
        sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {g}) == 0)
      ora(1917, QStringLiteral("user or role '%1' does not exist").arg(g), gpos);
    grantees << g;
  } while (p.acceptOp(","));
  bool option = false;
  if (!revoke && p.acceptKw("WITH")) {
    if (p.acceptKw("GRANT") || p.acceptKw("ADMIN") || p.acceptKw("HIERARCHY")) p.expectKw("OPTION");
    option = true;
  }
  while (revoke && (p.acceptKw("CASCADE") || p.acceptKw("FORCE") || p.acceptKw("CONSTRAINTS"))) {}
  p.expectEnd();
  if (obj) {
    static const QStringList all = {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
                                    QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("REFERENCES"), QStringLiteral("READ"),
                                    QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"), QStringLiteral("ON COMMIT REFRESH"),
                                    QStringLiteral("QUERY REWRITE")};
    QStringList expanded = privs.size() == 1 && privs[0] == QLatin1String("ALL") ? all : privs;
    for (const QString &g : grantees)
      for (const QString &pr : expanded) {
        if (revoke)
          sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"),
                 {g, obj->owner, obj->name, pr});
        else
          sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$TAB_PRIVS\" VALUES (?,?,?,?,?,?,?)"),
                 {s_.sessionUser(), g, obj->owner, obj->name, pr, option ? QStringLiteral("YES") : QStringLiteral("NO"), obj->type});
      }
    return;
  }
  if (!s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), start);
  for (const QString &g : grantees)
    for (const QString &pr : privs) {
      const bool isRole = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {pr}) > 0;
      if (isRole) {
        if (revoke) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {g, pr});
        else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?,?,?)"),
                    {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
        if (pr == QLatin1String("DBA") && cat_.userExists(g))
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET IS_DBA = ? WHERE USERNAME = ?"), {revoke ? 0 : 1, g});
      } else {
        if (revoke) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ? AND PRIVILEGE = ?"), {g, pr});
        else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYS_PRIVS\" VALUES (?,?,?)"), {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
      }
    }
}

} // namespace quarn::embedded
