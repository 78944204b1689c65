// Users, roles and privileges: CREATE USER, ALTER USER, CREATE ROLE, GRANT and REVOKE.

#include "db/embedded/DdlInternal.h"

#include "db/embedded/PasswordVerifier.h"

namespace quarn::embedded {

using namespace ddl;

namespace {

// Each new password stores both an 11g and a 12c verifier with their salts and the 12c iteration
// count, and marks the account as password authenticated with no external name.
void storePassword(sqlite3 *db, const QString &user, const QString &password) {
  const PasswordVerifier v11 = PasswordVerifier::make11g(password);
  const PasswordVerifier v12 = PasswordVerifier::make12c(password);
  sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET SALT11 = ?, VFR11 = ?, SALT12 = ?, VFR12 = ?, ITER12 = ?, "
                            "AUTHENTICATION_TYPE = 'PASSWORD', EXTERNAL_NAME = NULL WHERE USERNAME = ?"),
         {v11.salt, v11.verifier, v12.salt, v12.verifier, v12.iterations, user});
}

bool isRole(sqlite3 *db, const QString &name) {
  return sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {name}) > 0;
}

// Known system privileges are the names listed in Q$SYSTEM_PRIVILEGE_MAP.
bool isSystemPrivilege(sqlite3 *db, const QString &name) {
  return sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$SYSTEM_PRIVILEGE_MAP\" WHERE NAME = ?"), {name}) > 0;
}

// The account's state as the dictionary shows it: OPEN, EXPIRED, LOCKED or EXPIRED & LOCKED.
struct AccountState {
  bool expired = false;
  bool locked = false;
};

AccountState accountState(sqlite3 *db, const QString &user) {
  const QString s = sqlScalarText(db, QStringLiteral("SELECT ACCOUNT_STATUS FROM \"Q$USERS\" WHERE USERNAME = ?"), {user});
  // Substring tests read both flags from the stored status: 'EXPIRED & LOCKED' sets both, 'OPEN'
  // neither.
  return {s.contains(QLatin1String("EXPIRED")), s.contains(QLatin1String("LOCKED"))};
}

void setAccountState(sqlite3 *db, const QString &user, const AccountState &was, const AccountState &now) {
  // The status text is rebuilt from both flags.
  const QString status = now.expired && now.locked ? QStringLiteral("EXPIRED & LOCKED")
                         : now.expired            ? QStringLiteral("EXPIRED")
                         : now.locked             ? QStringLiteral("LOCKED")
                                                  : QStringLiteral("OPEN");
  sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = ? WHERE USERNAME = ?"), {status, user});
  const double t = julianNow(false);
  // LOCK_DATE is set on locking and cleared to NULL on unlocking, and left alone when the lock
  // state is unchanged.
  if (now.locked != was.locked)
    sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET LOCK_DATE = ? WHERE USERNAME = ?"), {now.locked ? QVariant(t) : QVariant(), user});
  // EXPIRY_DATE moves to now only when the account newly expires.
  if (now.expired && !was.expired) sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET EXPIRY_DATE = ? WHERE USERNAME = ?"), {t, user});
}

QString tablespaceName(Parser &p, sqlite3 *db, bool temporary) {
  const int pos = p.pos();
  const QString ts = p.parseName();
  // An empty CONTENTS means no such tablespace. A temporary tablespace is allowed only when
  // temporary is true, a permanent one only when it is false.
  const QString contents = sqlScalarText(db, QStringLiteral("SELECT CONTENTS FROM \"Q$TABLESPACES\" WHERE TABLESPACE_NAME = ?"), {ts});
  if (contents.isEmpty()) ora(959, QStringLiteral("tablespace '%1' does not exist").arg(ts), pos);
  if (temporary && contents != QLatin1String("TEMPORARY"))
    ora(12911, QStringLiteral("permanent tablespace cannot be temporary tablespace"), pos);
  if (!temporary && contents == QLatin1String("TEMPORARY"))
    ora(12910, QStringLiteral("cannot specify temporary tablespace as default tablespace"), pos);
  return ts;
}

} // namespace

// The clauses CREATE USER and ALTER USER share. Returns whether any was given.
bool DdlExecutor::userClauses(Parser &p, const QString &user, bool creating) {
  // The starting state is read before any clause so that setAccountState can tell which flags
  // changed; clauses edit now, which is written once after the loop.
  const AccountState was = accountState(db_, user);
  AccountState now = was;
  bool any = false;
  // Clause order matters for expiry: PASSWORD EXPIRE IDENTIFIED BY x ends OPEN because the new
  // password clears the flag, while IDENTIFIED BY x PASSWORD EXPIRE ends EXPIRED.
  while (!p.atEnd()) {
    any = true;
    const int cpos = p.pos();
    if (p.acceptKw("IDENTIFIED")) {
      if (p.acceptKw("BY")) {
        const QString pwd = passwordToken(p);
        if (p.acceptKw("REPLACE")) {
          const QString old = passwordToken(p);
          // The old password after REPLACE is checked only when altering; on CREATE USER it is
          // parsed and ignored.
          if (!creating && !s_.database().checkPassword(user, old)) ora(28008, QStringLiteral("invalid old password"), cpos);
        }
        storePassword(db_, user, pwd);
        now.expired = false; // a new password ends its expiry; a lock stays
        // EXPIRY_DATE becomes julianNow plus 180, the same offset createUser uses.
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET EXPIRY_DATE = ? WHERE USERNAME = ?"), {julianNow(false) + 180, user});
      } else {
        // EXTERNALLY or GLOBALLY, with an optional AS string stored as EXTERNAL_NAME.
        const bool external = p.acceptKw("EXTERNALLY");
        if (!external && !p.acceptKw("GLOBALLY")) p.fail(905, QStringLiteral("missing keyword"));
        QString name;
        if (p.acceptKw("AS")) {
          const Token &t = p.next();
          if (t.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), t.pos);
          name = t.text;
        }
        // no password can open such an account here: its verifiers go
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET SALT11 = NULL, VFR11 = NULL, SALT12 = NULL, VFR12 = NULL, ITER12 = NULL, "
                                   "AUTHENTICATION_TYPE = ?, EXTERNAL_NAME = ? WHERE USERNAME = ?"),
               {external ? QStringLiteral("EXTERNAL") : QStringLiteral("GLOBAL"), name.isEmpty() ? QVariant() : QVariant(name), user});
      }
    } else if (p.acceptKw("DEFAULT")) {
      // DEFAULT TABLESPACE works in both statements and DEFAULT ROLE only in ALTER USER, so on
      // CREATE USER any other DEFAULT must be COLLATION.
      if (p.acceptKw("TABLESPACE")) {
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {tablespaceName(p, db_, false), user});
      } else if (!creating && p.acceptKw("ROLE")) {
        // ALL [EXCEPT ...] | NONE | role, ...
        if (p.acceptKw("NONE")) {
          // NONE clears the default flag on every role granted to the user.
          sqlRun(db_, QStringLiteral("UPDATE \"Q$ROLE_PRIVS\" SET DEFAULT_ROLE = 'NO' WHERE GRANTEE = ?"), {user});
        } else if (p.acceptKw("ALL")) {
          // ALL marks every granted role as default, then EXCEPT clears the listed ones; EXCEPT
          // names are not checked against the grants.
          sqlRun(db_, QStringLiteral("UPDATE \"Q$ROLE_PRIVS\" SET DEFAULT_ROLE = 'YES' WHERE GRANTEE = ?"), {user});
          if (p.acceptKw("EXCEPT"))
            do sqlRun(db_, QStringLiteral("UPDATE \"Q$ROLE_PRIVS\" SET DEFAULT_ROLE = 'NO' WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {user, p.parseName()});
            while (p.acceptOp(","));
        } else {
          // A role list first clears all defaults, then sets only the named ones, each of which
          // must already be granted, else 1955. Example: with R1, R2 and R3 granted, DEFAULT ROLE
          // R1, R3 leaves R2 as NO.
          sqlRun(db_, QStringLiteral("UPDATE \"Q$ROLE_PRIVS\" SET DEFAULT_ROLE = 'NO' WHERE GRANTEE = ?"), {user});
          do {
            const int rpos = p.pos();
            const QString role = p.parseName();
            if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {user, role}) == 0)
              ora(1955, QStringLiteral("DEFAULT ROLE '%1' not granted to user").arg(role), rpos);
            sqlRun(db_, QStringLiteral("UPDATE \"Q$ROLE_PRIVS\" SET DEFAULT_ROLE = 'YES' WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {user, role});
          } while (p.acceptOp(","));
        }
      } else {
        // DEFAULT COLLATION consumes the collation name and stores nothing.
        p.expectKw("COLLATION");
        p.next();
      }
    } else if (p.acceptKw("TEMPORARY") || p.acceptKw("LOCAL")) {
      // Accepts TEMPORARY TABLESPACE and LOCAL TEMPORARY TABLESPACE; both set TEMPORARY_TABLESPACE
      // to a tablespace that must be temporary.
      if (p.peekKw("TEMPORARY")) p.next();
      p.expectKw("TABLESPACE");
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {tablespaceName(p, db_, true), user});
    } else if (p.acceptKw("QUOTA")) {
      // -1 stands for UNLIMITED. A quota of 0 deletes the user's row for that tablespace; any
      // other value replaces it.
      qint64 bytes = -1;
      if (!p.acceptKw("UNLIMITED")) bytes = sizeText(p).toLongLong();
      p.expectKw("ON");
      const QString ts = tablespaceName(p, db_, false);
      if (bytes == 0)
        sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TS_QUOTAS\" WHERE USERNAME = ? AND TABLESPACE_NAME = ?"), {user, ts});
      else
        sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$TS_QUOTAS\" VALUES (?, ?, ?)"), {user, ts, bytes});
    } else if (p.acceptKw("PROFILE")) {
      const int ppos = p.pos();
      // PROFILE DEFAULT is a profile name like any other and must exist in Q$PROFILES.
      const QString profile = p.acceptKw("DEFAULT") ? QStringLiteral("DEFAULT") : p.parseName();
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$PROFILES\" WHERE PROFILE = ?"), {profile}) == 0)
        ora(2380, QStringLiteral("profile %1 does not exist").arg(profile), ppos);
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET PROFILE = ? WHERE USERNAME = ?"), {profile, user});
    } else if (p.acceptKw("PASSWORD")) {
      p.expectKw("EXPIRE");
      now.expired = true;
    } else if (p.acceptKw("ACCOUNT")) {
      // locking and unlocking never touch the password
      if (p.acceptKw("LOCK")) now.locked = true;
      else {
        p.expectKw("UNLOCK");
        now.locked = false;
      }
    } else if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE")) {
      // ENABLE or DISABLE EDITIONS is accepted with no effect.
      p.expectKw("EDITIONS");
    } else {
      p.fail(922, QStringLiteral("missing or invalid option"));
    }
  }
  // Runs even when no flag changed, rewriting ACCOUNT_STATUS from the same state.
  setAccountState(db_, user, was, now);
  return any;
}

void DdlExecutor::createUser(Parser &p) {
  const int npos = p.pos();
  requireSystem(QStringLiteral("CREATE USER"), npos);
  const QString user = p.parseName();
  if (cat_.userExists(user) || isRole(db_, user))
    ora(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user), npos);
  // IDENTIFIED must follow the name; it is only peeked here and parsed by userClauses.
  if (!p.peekKw("IDENTIFIED")) p.fail(1938, QStringLiteral("IDENTIFIED BY must be specified for CREATE USER"));
  // User ids start at 100: with a maximum of 57 the new id is 100, with 120 it is 121.
  const qint64 id = qMax<qint64>(100, sqlScalarInt(db_, QStringLiteral("SELECT max(USER_ID) FROM \"Q$USERS\"")) + 1);
  const double now = julianNow(false);
  // The row starts with id, name, creation time and an expiry 180 after it; userClauses fills in
  // the rest.
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$USERS\"(USER_ID, USERNAME, CREATED, EXPIRY_DATE) VALUES (?,?,?,?)"), {id, user, now, now + 180});
  userClauses(p, user, true);
}

void DdlExecutor::alterUser(Parser &p) {
  const int npos = p.pos();
  const QString user = p.parseName();
  if (!cat_.userExists(user)) ora(1918, QStringLiteral("user '%1' does not exist").arg(user), npos);
  // Without ALTER USER one changes only one's own password.
  const bool mayAlter = s_.isDba() || cat_.privileges().hasSystem(QStringLiteral("ALTER USER"));
  // Without the right, the target must be the session's own user and the statement nothing but
  // IDENTIFIED BY new [REPLACE old]; a copy of the parser scans ahead, so p stays put for
  // userClauses.
  if (!mayAlter) {
    if (user != s_.sessionUser()) ora(1031, QStringLiteral("insufficient privileges"), npos);
    // only IDENTIFIED BY new [REPLACE old]
    Parser look = p;
    bool ok = look.acceptKw("IDENTIFIED") && look.acceptKw("BY");
    if (ok) {
      passwordToken(look);
      if (look.acceptKw("REPLACE")) passwordToken(look);
      ok = look.atEnd();
    }
    if (!ok) ora(1031, QStringLiteral("insufficient privileges"), p.pos());
  }
  const int cpos = p.pos();
  // An ALTER USER with no clause fails with 922 at the position after the name.
  if (!userClauses(p, user, false)) p.failAt(922, QStringLiteral("missing or invalid option"), cpos);
}

void DdlExecutor::createRole(Parser &p) {
  const int npos = p.pos();
  requireSystem(QStringLiteral("CREATE ROLE"), npos);
  const QString role = p.parseName();
  if (cat_.userExists(role) || isRole(db_, role))
    ora(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role), npos);
  QString auth = QStringLiteral("NONE");
  // NOT IDENTIFIED is the same as giving nothing.
  if (p.acceptKw("NOT")) p.expectKw("IDENTIFIED");
  else if (p.acceptKw("IDENTIFIED")) {
    p.expectKw("BY");
    // The role's password token is consumed; only the authentication type PASSWORD is recorded.
    passwordToken(p);
    auth = QStringLiteral("PASSWORD");
  }
  p.expectEnd();
  // ROLE_ID is 100 above the current maximum.
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ROLES\"(ROLE, ROLE_ID, PASSWORD_REQUIRED, AUTHENTICATION_TYPE) VALUES (?, ?, ?, ?)"),
         {role, sqlScalarInt(db_, QStringLiteral("SELECT max(ROLE_ID) FROM \"Q$ROLES\"")) + 100,
          auth == QLatin1String("NONE") ? QStringLiteral("NO") : QStringLiteral("YES"), auth});
  // The creator receives the new role WITH ADMIN OPTION; OR IGNORE keeps an existing grant row.
  sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, 'YES')"), {s_.sessionUser(), role});
}

void DdlExecutor::grant(Parser &p, bool revoke) {
  const int start = p.pos();
  QStringList privs;
  QList<int> privPos;
  // privilege list up to ON / TO / FROM
  for (;;) {
    QStringList words;
    privPos << p.pos();
    while (!p.atEnd() && !p.peek().isOp(",") && !p.peekKw("ON") && !p.peekKw("TO") && !p.peekKw("FROM")) {
      if (p.peek().isOp("(")) { while (!p.atEnd() && !p.acceptOp(")")) p.next(); continue; } // column lists
      const Token &t = p.next();
      words << (t.kind == Tok::QuotedIdent ? t.text : t.text.toUpper());
    }
    if (words.isEmpty()) p.fail(990, QStringLiteral("missing or invalid privilege"));
    privs << words.join(QLatin1Char(' '));
    if (!p.acceptOp(",")) break;
  }
  // ALL PRIVILEGES alone is normalised to ALL.
  if (privs.size() == 1 && privs[0] == QLatin1String("ALL PRIVILEGES")) privs[0] = QStringLiteral("ALL");
  CatObjectPtr obj;
  if (p.acceptKw("ON")) {
    const int opos = p.pos();
    // Directory, Java and edition objects are all refused with the same message.
    if (p.acceptKw("DIRECTORY") || p.acceptKw("JAVA") || p.acceptKw("EDITION")) ora(3001, QStringLiteral("unimplemented feature: GRANT ON DIRECTORY"), opos);
    obj = cat_.resolve(p.parseDottedName(), schema_, opos);
    // A grantor who is not the owner, not DBA and lacks GRANT ANY OBJECT PRIVILEGE is judged by
    // grants held through the session user, PUBLIC and the session's roles, each listed with '+'
    // appended when grantable, so SELECT WITH GRANT OPTION shows as SELECT+.
    if (obj->owner != s_.sessionUser() && !s_.isDba() && !cat_.privileges().hasSystem(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"))) {
      // one who received a privilege WITH GRANT OPTION passes it on; anyone else sees nothing or lacks the right
      const QStringList mine = [&] {
        QStringList held;
        QStringList grantees{s_.sessionUser(), QStringLiteral("PUBLIC")};
        for (const QString &r : cat_.privileges().roles()) grantees << r;
        for (const QString &g : grantees)
          for (const auto &r : sqlRows(db_, QStringLiteral("SELECT PRIVILEGE, GRANTABLE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ?"),
                                       {g, obj->owner, obj->name}))
            held << r[0].toString() + (r[1].toString() == QLatin1String("YES") ? QStringLiteral("+") : QString());
        return held;
      }();
      // Holding nothing on the object reports it as missing, 942; such a grantor may never revoke,
      // and may grant only privileges held in '+' form.
      if (mine.isEmpty()) ora(942, QStringLiteral("table or view does not exist"), opos);
      for (const QString &pr : privs)
        if (revoke || !mine.contains(pr + QLatin1Char('+'))) ora(1031, QStringLiteral("insufficient privileges"), opos);
    }
  }
  if (revoke) p.expectKw("FROM");
  else p.expectKw("TO");
  QStringList grantees;
  do {
    const int gpos = p.pos();
    // Each grantee must be PUBLIC, a user or a role.
    const QString g = p.acceptKw("PUBLIC") ? QStringLiteral("PUBLIC") : p.parseName();
    if (g != QLatin1String("PUBLIC") && !cat_.userExists(g) && !isRole(db_, g))
      ora(1917, QStringLiteral("user or role '%1' does not exist").arg(g), gpos);
    grantees << g;
  } while (p.acceptOp(","));
  bool option = false;
  // Object grants take WITH GRANT OPTION or WITH HIERARCHY OPTION, system privileges and roles
  // WITH ADMIN OPTION; either sets option.
  if (!revoke && p.acceptKw("WITH")) {
    if (obj) {
      if (!p.acceptKw("GRANT") && !p.acceptKw("HIERARCHY")) p.fail(993, QStringLiteral("missing GRANT keyword"));
    } else {
      p.expectKw("ADMIN");
    }
    p.expectKw("OPTION");
    option = true;
  }
  // CASCADE, FORCE and CASCADE CONSTRAINTS after REVOKE are accepted and ignored.
  while (revoke && (p.acceptKw("CASCADE") || p.acceptKw("FORCE") || p.acceptKw("CONSTRAINTS"))) {}
  p.expectEnd();
  if (obj) {
    // ALL expands to this list without EXECUTE; any other privilege must appear in it, else 990 at
    // that privilege's position.
    static const QStringList all = {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
                                    QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("REFERENCES"), QStringLiteral("READ"),
                                    QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"), QStringLiteral("ON COMMIT REFRESH"),
                                    QStringLiteral("QUERY REWRITE"), QStringLiteral("EXECUTE")};
    const bool allOf = privs.size() == 1 && privs[0] == QLatin1String("ALL");
    for (int i = 0; i < privs.size(); ++i)
      if (!allOf && !all.contains(privs[i])) ora(990, QStringLiteral("missing or invalid privilege"), privPos[i]);
    QStringList expanded = allOf ? all : privs;
    if (allOf) expanded.removeAll(QStringLiteral("EXECUTE"));
    for (const QString &g : grantees)
      for (const QString &pr : expanded) {
        if (revoke) {
          // Revoking a named privilege the grantee does not hold gives 1927; revoking ALL deletes
          // whichever rows exist without checking.
          if (!allOf && sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"),
                                     {g, obj->owner, obj->name, pr}) == 0)
            ora(1927, QStringLiteral("cannot REVOKE privileges you did not grant"), start);
          sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"),
                 {g, obj->owner, obj->name, pr});
        } else {
          // The session user is stored as grantor, with YES or NO for the grant option.
          sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$TAB_PRIVS\" VALUES (?,?,?,?,?,?,?)"),
                 {s_.sessionUser(), g, obj->owner, obj->name, pr, option ? QStringLiteral("YES") : QStringLiteral("NO"), obj->type});
        }
      }
    return;
  }
  // System privileges and roles: each one known, and the granter holds it WITH ADMIN OPTION or the ANY right.
  QStringList expanded;
  for (int i = 0; i < privs.size(); ++i) {
    const QString &pr = privs[i];
    // ALL expands to every name in Q$SYSTEM_PRIVILEGE_MAP and, checked after the loop, needs the
    // grantor to be DBA.
    if (pr == QLatin1String("ALL")) {
      for (const auto &r : sqlRows(db_, QStringLiteral("SELECT NAME FROM \"Q$SYSTEM_PRIVILEGE_MAP\" ORDER BY PRIVILEGE DESC"))) expanded << r[0].toString();
      continue;
    }
    // A role needs the grantor to hold it WITH ADMIN OPTION, be DBA or hold GRANT ANY ROLE; PUBLIC
    // is refused even when Q$ROLES lists it.
    if (isRole(db_, pr)) {
      if (pr == QLatin1String("PUBLIC")) ora(1919, QStringLiteral("role 'PUBLIC' does not exist"), privPos[i]);
      const bool admin = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ? AND ADMIN_OPTION = 'YES'"),
                                      {s_.sessionUser(), pr}) > 0;
      if (!admin && !s_.isDba() && !cat_.privileges().hasSystem(QStringLiteral("GRANT ANY ROLE")))
        ora(1031, QStringLiteral("insufficient privileges"), privPos[i]);
    } else if (isSystemPrivilege(db_, pr)) {
      // A system privilege needs the grantor to hold it WITH ADMIN OPTION, be DBA or hold GRANT
      // ANY PRIVILEGE.
      const bool admin = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ? AND PRIVILEGE = ? AND ADMIN_OPTION = 'YES'"),
                                      {s_.sessionUser(), pr}) > 0;
      if (!admin && !s_.isDba() && !cat_.privileges().hasSystem(QStringLiteral("GRANT ANY PRIVILEGE")))
        ora(1031, QStringLiteral("insufficient privileges"), privPos[i]);
    } else if (pr.contains(QLatin1Char(' '))) {
      ora(990, QStringLiteral("missing or invalid privilege"), privPos[i]);
    } else {
      ora(1919, QStringLiteral("role '%1' does not exist").arg(pr), privPos[i]);
    }
    expanded << pr;
  }
  if (!s_.isDba() && privs.contains(QStringLiteral("ALL"))) ora(1031, QStringLiteral("insufficient privileges"), start);
  for (const QString &g : grantees)
    for (const QString &pr : expanded) {
      if (isRole(db_, pr)) {
        // Granting fails when the grantee is the role itself or appears in Privileges::roleClosure
        // of that role.
        if (!revoke && (pr == g || Privileges::roleClosure(db_, pr).contains(g)))
          ora(1934, QStringLiteral("circular role grant detected"), start);
        if (revoke) {
          if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {g, pr}) == 0)
            ora(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(pr, g), start);
          sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {g, pr});
        } else {
          // A repeated grant of the role keeps its row and takes the new ADMIN_OPTION.
          sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?,?,?) "
                                     "ON CONFLICT(GRANTEE, GRANTED_ROLE) DO UPDATE SET ADMIN_OPTION = excluded.ADMIN_OPTION"),
                 {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
        }
        // Granting or revoking DBA also sets IS_DBA on a grantee that is a user; a role receiving
        // DBA gets no flag.
        if (pr == QLatin1String("DBA") && cat_.userExists(g))
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET IS_DBA = ? WHERE USERNAME = ?"), {revoke ? 0 : 1, g});
      } else {
        if (revoke) {
          if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ? AND PRIVILEGE = ?"), {g, pr}) == 0) {
            // When ALL is revoked, privileges the grantee never held are skipped; a named missing
            // privilege gives 1952.
            if (privs.contains(QStringLiteral("ALL"))) continue;
            ora(1952, QStringLiteral("system privileges not granted to '%1'").arg(g), start);
          }
          sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ? AND PRIVILEGE = ?"), {g, pr});
        } else {
          sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYS_PRIVS\" VALUES (?,?,?)"), {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
        }
      }
    }
}

} // namespace quarn::embedded
