/*
 * Builds the Oracle statements the security manager runs: grants and revokes of roles and
 * privileges, CREATE and ALTER USER, password changes, DROP USER and a re-creation script. Every
 * name passes through quotedName and every system privilege through privilegeWords; when either
 * refuses, the builder returns an empty string instead of a statement. User statements are
 * assembled from Pieces, which keep a runnable text and a display text side by side so the
 * password appears only in the first. Dialog failures come back in UserStatement with a message
 * and the field to highlight.
 */
#include "dba/core/SecurityStatements.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quarn::security {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("SecurityStatements", text); }

// Passwords go between double quotes; one holding a quote or a control character cannot.
bool usablePassword(const QString &pw) {
  // A password is spliced between double quotes with no escaping, so a double quote or a control
  // character makes it unusable; an empty password passes here and callers decide whether empty is
  // allowed.
  for (QChar c : pw)
    if (c == QLatin1Char('"') || c.category() == QChar::Other_Control) return false;
  return true;
}

QString quotedPassword(const QString &pw) { return QLatin1Char('"') + pw + QLatin1Char('"'); }

const QString kMask = QStringLiteral("\"********\"");

} // namespace

// Accepts 1 to 128 characters with no double quote or control character and wraps them in double
// quotes unchanged, case included; anything else yields an empty string, which every caller treats
// as refusal.
QString quotedName(const QString &name) {
  if (name.isEmpty() || name.size() > 128) return {};
  for (QChar c : name)
    if (c == QLatin1Char('"') || c.category() == QChar::Other_Control) return {};
  return QLatin1Char('"') + name + QLatin1Char('"');
}

QString privilegeWords(const QString &privilege) {
  // Uppercase words separated by single blanks, each starting with a letter followed by letters,
  // digits, _, $ or #: CREATE SESSION passes, while create session or CREATE SESSION with two
  // blanks gives an empty string.
  static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_$#]*( [A-Z][A-Z0-9_$#]*)*$"));
  return re.match(privilege).hasMatch() ? privilege : QString();
}

QString grantableText(const Grantable &g) { return g.role ? quotedName(g.name) : privilegeWords(g.name); }

// For a role named DBA granted to SCOTT with withAdmin this yields GRANT "DBA" TO "SCOTT" WITH
// ADMIN OPTION; if either name is refused the result is empty.
QString grantStatement(const Grantable &what, const QString &grantee, bool withAdmin) {
  const QString w = grantableText(what), to = quotedName(grantee);
  if (w.isEmpty() || to.isEmpty()) return {};
  return QStringLiteral("GRANT ") + w + QStringLiteral(" TO ") + to + (withAdmin ? QStringLiteral(" WITH ADMIN OPTION") : QString());
}

QString revokeStatement(const Grantable &what, const QString &grantee) {
  const QString w = grantableText(what), from = quotedName(grantee);
  if (w.isEmpty() || from.isEmpty()) return {};
  return QStringLiteral("REVOKE ") + w + QStringLiteral(" FROM ") + from;
}

QString dropUserStatement(const QString &user) {
  const QString u = quotedName(user);
  return u.isEmpty() ? QString() : QStringLiteral("DROP USER ") + u + QStringLiteral(" CASCADE");
}

QString changePasswordStatement(const QString &user, const QString &newPassword, const QString &oldPassword) {
  const QString u = quotedName(user);
  // The new password must be non-empty, while an empty old password is accepted and produces
  // REPLACE "".
  if (u.isEmpty() || newPassword.isEmpty() || !usablePassword(newPassword) || !usablePassword(oldPassword)) return {};
  return QStringLiteral("ALTER USER ") + u + QStringLiteral(" IDENTIFIED BY ") + quotedPassword(newPassword) + QStringLiteral(" REPLACE ") +
         quotedPassword(oldPassword);
}

QString maskedPasswords(const QString &statement) {
  // Case-insensitive; a password is either a double-quoted run up to the next quote or, unquoted,
  // everything up to the next whitespace.
  static const QRegularExpression re(QStringLiteral("\\b(IDENTIFIED\\s+BY|REPLACE)\\s+(\"[^\"]*\"|\\S+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString out = statement;
  // \1 keeps the keyword as written and each password becomes an unquoted mask, so IDENTIFIED BY
  // "a b" REPLACE "c" turns into IDENTIFIED BY ******** REPLACE ********.
  out.replace(re, QStringLiteral("\\1 ********"));
  return out;
}

namespace {

// The pieces after the name, each on its own line; passwords masked in shown.
struct Pieces {
  // sql and shown grow in step and differ only in the password clause, so finish joins both the
  // same way.
  QStringList sql, shown;
  void add(const QString &s) { sql << s, shown << s; }
};

bool authenticationPiece(const UserForm &f, bool creating, Pieces &p, UserStatement &out) {
  switch (f.auth) {
  case Authentication::Database:
    if (creating && f.password.isEmpty()) {
      out.error = tr("Password 입력");
      out.field = UserField::Password;
      return false;
    }
    // Checked before usablePassword, so a mismatch is reported at the Verify field even when the
    // password itself is also unusable.
    if (f.password != f.verify) {
      out.error = tr("Password가 다름");
      out.field = UserField::Verify;
      return false;
    }
    if (!usablePassword(f.password)) {
      out.error = tr("Password에 큰따옴표나 제어 문자를 쓸 수 없습니다");
      out.field = UserField::Password;
      return false;
    }
    if (!f.password.isEmpty()) {
      p.sql << QStringLiteral(" IDENTIFIED BY ") + quotedPassword(f.password);
      p.shown << QStringLiteral(" IDENTIFIED BY ") + kMask;
    }
    return true;
  case Authentication::External:
    p.add(QStringLiteral(" IDENTIFIED EXTERNALLY"));
    return true;
  case Authentication::Global:
    if (f.externalName.trimmed().isEmpty()) {
      out.error = tr("External Name 입력");
      out.field = UserField::ExternalName;
      return false;
    }
    QString ext = f.externalName;
    // Inside the single-quoted literal a quote is doubled: O'Neil becomes 'O''Neil'.
    ext.replace(QLatin1Char('\''), QStringLiteral("''"));
    p.add(QStringLiteral(" IDENTIFIED GLOBALLY AS '") + ext + QLatin1Char('\''));
    return true;
  }
  return true;
}

// Emits a quota only on the default tablespace: none when that tablespace is empty or refused,
// none when the amount is blank, UNLIMITED when asked, otherwise the digits with M or K.
bool quotaPiece(const UserForm &f, Pieces &p, UserStatement &out) {
  const QString ts = quotedName(f.defaultTablespace);
  if (ts.isEmpty()) return true;
  if (f.quotaUnlimited) {
    p.add(QStringLiteral("\r  QUOTA UNLIMITED ON ") + ts);
    return true;
  }
  const QString amount = f.quotaAmount.trimmed();
  if (amount.isEmpty()) return true;
  // One to fifteen digits, no sign or decimal point; "500" with Megabyte on USERS gives QUOTA 500M
  // ON "USERS".
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
  if (!digits.match(amount).hasMatch()) {
    out.error = tr("Quota는 숫자로 입력하세요");
    out.field = UserField::Quota;
    return false;
  }
  p.add(QStringLiteral("\r  QUOTA ") + amount + (f.quotaUnit == QuotaUnit::Megabyte ? QStringLiteral("M ON ") : QStringLiteral("K ON ")) + ts);
  return true;
}

// A non-empty name that quotedName refuses also comes back empty, so its clause is skipped without
// an error.
QString nameOrEmpty(const QString &n) { return n.isEmpty() ? QString() : quotedName(n); }

// Each piece starts with a carriage return and two blanks, so every clause after the name lands on
// its own line; both texts end in a semicolon.
UserStatement finish(const QString &head, const Pieces &p) {
  UserStatement out;
  out.sql = head + p.sql.join(QString()) + QLatin1Char(';');
  out.shown = head + p.shown.join(QString()) + QLatin1Char(';');
  return out;
}

} // namespace

UserStatement createUserStatement(const UserForm &f) {
  UserStatement out;
  const QString name = quotedName(f.name.trimmed());
  if (f.name.trimmed().isEmpty() || name.isEmpty()) {
    out.error = tr("User Name 입력");
    out.field = UserField::Name;
    return out;
  }
  Pieces p;
  if (!authenticationPiece(f, true, p, out)) return out;
  if (const QString ts = nameOrEmpty(f.defaultTablespace); !ts.isEmpty()) p.add(QStringLiteral("\r  DEFAULT TABLESPACE ") + ts);
  if (const QString ts = nameOrEmpty(f.temporaryTablespace); !ts.isEmpty()) p.add(QStringLiteral("\r  TEMPORARY TABLESPACE ") + ts);
  if (const QString pr = nameOrEmpty(f.profile); !pr.isEmpty()) p.add(QStringLiteral("\r  PROFILE ") + pr);
  if (!quotaPiece(f, p, out)) return out;
  if (f.auth == Authentication::Database && f.expire) p.add(QStringLiteral("\r  PASSWORD EXPIRE"));
  if (f.locked) p.add(QStringLiteral("\r  ACCOUNT LOCK"));
  return finish(QStringLiteral("CREATE USER ") + name, p);
}

UserStatement alterUserStatement(const UserForm &f, const UserChanges &c) {
  UserStatement out;
  // With no changed group both sql and error stay empty, which ok() reports as false.
  if (!c.any()) return out;
  const QString name = quotedName(f.name.trimmed());
  if (name.isEmpty()) {
    out.error = tr("User Name 입력");
    out.field = UserField::Name;
    return out;
  }
  Pieces p;
  if (c.authentication && !authenticationPiece(f, false, p, out)) return out;
  if (c.defaultTablespace)
    if (const QString ts = nameOrEmpty(f.defaultTablespace); !ts.isEmpty()) p.add(QStringLiteral("\r  DEFAULT TABLESPACE ") + ts);
  if (c.temporaryTablespace)
    if (const QString ts = nameOrEmpty(f.temporaryTablespace); !ts.isEmpty()) p.add(QStringLiteral("\r  TEMPORARY TABLESPACE ") + ts);
  if (c.profile)
    if (const QString pr = nameOrEmpty(f.profile); !pr.isEmpty()) p.add(QStringLiteral("\r  PROFILE ") + pr);
  // The quota belongs to the default tablespace group, so it is rebuilt only when that group
  // changed.
  if (c.defaultTablespace && !quotaPiece(f, p, out)) return out;
  if (c.authentication) {
    if (f.auth == Authentication::Database && f.expire) p.add(QStringLiteral("\r  PASSWORD EXPIRE"));
    // Unlike CREATE, the lock state is always stated once authentication changed, so an unticked
    // box produces ACCOUNT UNLOCK.
    p.add(f.locked ? QStringLiteral("\r  ACCOUNT LOCK") : QStringLiteral("\r  ACCOUNT UNLOCK"));
  }
  // Changed groups can still produce no clause, for example a profile cleared to empty, and then
  // nothing is built.
  if (p.sql.isEmpty()) return out;
  return finish(QStringLiteral("ALTER USER ") + name, p);
}

QString userScript(const UserRow &u) {
  const QString name = quotedName(u.name);
  if (name.isEmpty()) return {};
  QString s = QStringLiteral("Create User ") + name;
  if (u.authenticationType == QLatin1String("GLOBAL")) {
    QString ext = u.externalName;
    ext.replace(QLatin1Char('\''), QStringLiteral("''"));
    s += QStringLiteral(" IDENTIFIED GLOBALLY AS '") + ext + QLatin1Char('\'');
  } else if (u.authenticationType == QLatin1String("EXTERNAL")) {
    s += QStringLiteral(" IDENTIFIED EXTERNALLY");
  } else {
    s += QStringLiteral(" IDENTIFIED BY \"<password>\"");
  }
  if (!u.defaultTablespace.isEmpty()) s += QStringLiteral("\r  DEFAULT TABLESPACE ") + quotedName(u.defaultTablespace);
  if (!u.temporaryTablespace.isEmpty()) s += QStringLiteral("\r  TEMPORARY TABLESPACE ") + quotedName(u.temporaryTablespace);
  if (!u.profile.isEmpty()) s += QStringLiteral("\r  PROFILE ") + quotedName(u.profile);
  // Any negative quotaBytes means unlimited; otherwise bytes become kilobytes by truncating
  // division, so 1048576 gives 1024K and 1500 gives 1K.
  if (u.hasQuota && !u.defaultTablespace.isEmpty()) {
    if (u.quotaBytes < 0) s += QStringLiteral("\r  QUOTA UNLIMITED ON ") + quotedName(u.defaultTablespace);
    else s += QStringLiteral("\r  QUOTA ") + QString::number(u.quotaBytes / 1024) + QStringLiteral("K ON ") + quotedName(u.defaultTablespace);
  }
  // Substring tests let a combined status such as EXPIRED & LOCKED produce both PASSWORD EXPIRE
  // and ACCOUNT LOCK.
  if (u.accountStatus.contains(QLatin1String("EXPIRED"))) s += QStringLiteral("\r  PASSWORD EXPIRE");
  s += u.accountStatus.contains(QLatin1String("LOCKED")) ? QStringLiteral("\r  ACCOUNT LOCK") : QStringLiteral("\r  ACCOUNT UNLOCK");
  return s + QLatin1Char(';');
}

} // namespace quarn::security
