// The security manager's statements and grant trees, case by case.
#include "dba/core/GrantTree.h"
#include "dba/core/SecurityStatements.h"

#include <QTest>

using namespace quarn::security;

// Registered so that QTest::addColumn and QFETCH can carry these structs.
Q_DECLARE_METATYPE(quarn::security::UserForm)
Q_DECLARE_METATYPE(quarn::security::UserChanges)

namespace {

// Sets only the name; every other field keeps its default.
UserForm form(const QString &name) {
  UserForm f;
  f.name = name;
  return f;
}

} // namespace

class TestSecurityStatements : public QObject {
  Q_OBJECT

private slots:
  // An empty expected statement means the builder refused: a double quote in the grantee, a ';' in
  // the privilege, or an empty grantee. Role names are quoted and privileges are not, and WITH
  // ADMIN OPTION appears only in the grant.
  void grants_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("role");
    QTest::addColumn<QString>("grantee");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("revoke");
    QTest::newRow("role") << "CONNECT" << true << "SCOTT" << false << "GRANT \"CONNECT\" TO \"SCOTT\"" << "REVOKE \"CONNECT\" FROM \"SCOTT\"";
    QTest::newRow("privilege with admin") << "CREATE SESSION" << false << "HR" << true << "GRANT CREATE SESSION TO \"HR\" WITH ADMIN OPTION"
                                          << "REVOKE CREATE SESSION FROM \"HR\"";
    QTest::newRow("mixed-case names") << "App Role" << true << "Mixed" << false << "GRANT \"App Role\" TO \"Mixed\"" << "REVOKE \"App Role\" FROM \"Mixed\"";
    QTest::newRow("quote in grantee") << "CONNECT" << true << "X\" TO PUBLIC --" << false << "" << "";
    QTest::newRow("statement as privilege") << "DBA TO X; DROP USER Y" << false << "HR" << false << "" << "";
    QTest::newRow("empty grantee") << "CONNECT" << true << "" << false << "" << "";
  }
  void grants() {
    QFETCH(QString, what);
    QFETCH(bool, role);
    QFETCH(QString, grantee);
    QFETCH(bool, admin);
    QFETCH(QString, grant);
    QFETCH(QString, revoke);
    QCOMPARE(grantStatement({what, role}, grantee, admin), grant);
    QCOMPARE(revokeStatement({what, role}, grantee), revoke);
  }

  void createUser_data() {
    QTest::addColumn<UserForm>("f");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");
    // The clauses are joined by "\r  " and always come in this order: IDENTIFIED, DEFAULT
    // TABLESPACE, TEMPORARY TABLESPACE, PROFILE, QUOTA, PASSWORD EXPIRE, ACCOUNT LOCK. The shown
    // text replaces the password with eight asterisks.
    UserForm full = form(QStringLiteral("APP"));
    full.password = full.verify = QStringLiteral("s3cret");
    full.defaultTablespace = QStringLiteral("USERS");
    full.temporaryTablespace = QStringLiteral("TEMP");
    full.profile = QStringLiteral("DEFAULT");
    full.quotaAmount = QStringLiteral("10");
    full.quotaUnit = QuotaUnit::Megabyte;
    full.expire = full.locked = true;
    QTest::newRow("every clause") << full
        << "CREATE USER \"APP\" IDENTIFIED BY \"s3cret\"\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
           "\r  QUOTA 10M ON \"USERS\"\r  PASSWORD EXPIRE\r  ACCOUNT LOCK;"
        << "CREATE USER \"APP\" IDENTIFIED BY \"********\"\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
           "\r  QUOTA 10M ON \"USERS\"\r  PASSWORD EXPIRE\r  ACCOUNT LOCK;"
        << "";
    // A zero amount is still written as "0M"; zero is not treated as no quota.
    UserForm zero = form(QStringLiteral("Z"));
    zero.password = zero.verify = QStringLiteral("p");
    zero.defaultTablespace = QStringLiteral("USERS");
    zero.quotaAmount = QStringLiteral("0");
    zero.quotaUnit = QuotaUnit::Megabyte;
    QTest::newRow("zero megabytes") << zero << "CREATE USER \"Z\" IDENTIFIED BY \"p\"\r  DEFAULT TABLESPACE \"USERS\"\r  QUOTA 0M ON \"USERS\";"
                                    << "CREATE USER \"Z\" IDENTIFIED BY \"********\"\r  DEFAULT TABLESPACE \"USERS\"\r  QUOTA 0M ON \"USERS\";" << "";
    UserForm unlimited = zero;
    // Unlimited replaces the amount entirely.
    unlimited.quotaUnlimited = true;
    QTest::newRow("unlimited") << unlimited << "CREATE USER \"Z\" IDENTIFIED BY \"p\"\r  DEFAULT TABLESPACE \"USERS\"\r  QUOTA UNLIMITED ON \"USERS\";"
                               << "CREATE USER \"Z\" IDENTIFIED BY \"********\"\r  DEFAULT TABLESPACE \"USERS\"\r  QUOTA UNLIMITED ON \"USERS\";" << "";
    UserForm noTs = zero;
    // Without a default tablespace the quota clause is left out silently, with no error.
    noTs.defaultTablespace.clear();
    QTest::newRow("quota needs a tablespace") << noTs << "CREATE USER \"Z\" IDENTIFIED BY \"p\";" << "CREATE USER \"Z\" IDENTIFIED BY \"********\";" << "";
    UserForm ext = form(QStringLiteral("OPS$X"));
    ext.auth = Authentication::External;
    ext.expire = true; // only with database authentication
    QTest::newRow("external") << ext << "CREATE USER \"OPS$X\" IDENTIFIED EXTERNALLY;" << "CREATE USER \"OPS$X\" IDENTIFIED EXTERNALLY;" << "";
    UserForm glob = form(QStringLiteral("G"));
    glob.auth = Authentication::Global;
    // The single quote in the external name is doubled inside the quoted literal.
    glob.externalName = QStringLiteral("CN=o'brien");
    QTest::newRow("global, quote doubled") << glob << "CREATE USER \"G\" IDENTIFIED GLOBALLY AS 'CN=o''brien';"
                                           << "CREATE USER \"G\" IDENTIFIED GLOBALLY AS 'CN=o''brien';" << "";
    // In every error row sql and shown are empty; here the password is empty too, yet the name
    // error is reported, so the name is checked first.
    QTest::newRow("no name") << form(QString()) << "" << "" << "User Name 입력";
    QTest::newRow("no password") << form(QStringLiteral("A")) << "" << "" << "Password 입력";
    UserForm differ = form(QStringLiteral("A"));
    differ.password = QStringLiteral("a");
    differ.verify = QStringLiteral("b");
    QTest::newRow("verify differs") << differ << "" << "" << "Password가 다름";
    UserForm quote = form(QStringLiteral("A"));
    // A password containing a double quote is refused rather than escaped.
    quote.password = quote.verify = QStringLiteral("a\" ACCOUNT UNLOCK");
    QTest::newRow("quote in password") << quote << "" << "" << "Password에 큰따옴표나 제어 문자를 쓸 수 없습니다";
    UserForm noExt = form(QStringLiteral("G"));
    noExt.auth = Authentication::Global;
    QTest::newRow("no external name") << noExt << "" << "" << "External Name 입력";
    UserForm badQuota = zero;
    // The quota must be numeric, so extra clause text such as "1 ON SYSTEM" is refused.
    badQuota.quotaAmount = QStringLiteral("1 ON SYSTEM");
    QTest::newRow("quota not a number") << badQuota << "" << "" << "Quota는 숫자로 입력하세요";
  }
  void createUser() {
    QFETCH(UserForm, f);
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    const UserStatement s = createUserStatement(f);
    QCOMPARE(s.error, error);
    QCOMPARE(s.sql, sql);
    QCOMPARE(s.shown, shown);
  }

  // Only the clauses whose UserChanges flag is set are written, and an empty change set gives an
  // empty statement. The amount 512 with the default unit comes out as 512K.
  void alterUser_data() {
    QTest::addColumn<UserForm>("f");
    QTest::addColumn<UserChanges>("changes");
    QTest::addColumn<QString>("shown");
    UserForm f = form(QStringLiteral("SCOTT"));
    f.profile = QStringLiteral("DEFAULT");
    f.defaultTablespace = QStringLiteral("USERS");
    f.temporaryTablespace = QStringLiteral("TEMP");
    f.quotaAmount = QStringLiteral("512");
    f.locked = true;
    UserChanges none;
    QTest::newRow("nothing changed") << f << none << "";
    UserChanges profile;
    profile.profile = true;
    QTest::newRow("profile only") << f << profile << "ALTER USER \"SCOTT\"\r  PROFILE \"DEFAULT\";";
    UserChanges ts;
    ts.defaultTablespace = true;
    // Changing the default tablespace brings the quota clause along.
    QTest::newRow("tablespace and quota") << f << ts << "ALTER USER \"SCOTT\"\r  DEFAULT TABLESPACE \"USERS\"\r  QUOTA 512K ON \"USERS\";";
    UserChanges auth;
    auth.authentication = true;
    // With no new password, the authentication change writes only ACCOUNT LOCK and no IDENTIFIED
    // BY.
    QTest::newRow("lock keeps the password") << f << auth << "ALTER USER \"SCOTT\"\r  ACCOUNT LOCK;";
    UserForm pw = f;
    pw.password = pw.verify = QStringLiteral("n3w");
    pw.locked = false;
    pw.expire = true;
    // A new password goes on the first line, followed by PASSWORD EXPIRE and ACCOUNT UNLOCK.
    QTest::newRow("new password masked") << pw << auth << "ALTER USER \"SCOTT\" IDENTIFIED BY \"********\"\r  PASSWORD EXPIRE\r  ACCOUNT UNLOCK;";
    UserChanges all;
    all.authentication = all.profile = all.defaultTablespace = all.temporaryTablespace = true;
    QTest::newRow("in order") << f << all
                              << "ALTER USER \"SCOTT\"\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
                                 "\r  QUOTA 512K ON \"USERS\"\r  ACCOUNT LOCK;";
  }
  void alterUser() {
    QFETCH(UserForm, f);
    QFETCH(UserChanges, changes);
    QFETCH(QString, shown);
    const UserStatement s = alterUserStatement(f, changes);
    QVERIFY(s.error.isEmpty());
    QCOMPARE(s.shown, shown);
    // sql carries the real password; only shown is masked.
    QVERIFY(!s.sql.contains(QLatin1String("********")));
  }

  void passwordAndDrop() {
    // The REPLACE clause carries the old password, while a double quote in the new one yields an
    // empty statement.
    QCOMPARE(changePasswordStatement(QStringLiteral("SCOTT"), QStringLiteral("new"), QStringLiteral("tiger")),
             QStringLiteral("ALTER USER \"SCOTT\" IDENTIFIED BY \"new\" REPLACE \"tiger\""));
    QCOMPARE(changePasswordStatement(QStringLiteral("SCOTT"), QStringLiteral("a\"b"), QStringLiteral("tiger")), QString());
    // Each quoted password, quotes included, becomes ********.
    QCOMPARE(maskedPasswords(QStringLiteral("ALTER USER \"SCOTT\" IDENTIFIED BY \"new\" REPLACE \"tiger\"")),
             QStringLiteral("ALTER USER \"SCOTT\" IDENTIFIED BY ******** REPLACE ********"));
    // Drop always adds CASCADE, and a name containing a double quote gives an empty statement.
    QCOMPARE(dropUserStatement(QStringLiteral("Old User")), QStringLiteral("DROP USER \"Old User\" CASCADE"));
    QCOMPARE(dropUserStatement(QStringLiteral("X\"; DROP")), QString());
  }

  void script_data() {
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("quota");
    QTest::addColumn<QString>("script");
    // Quota bytes are written in kilobytes, so 10240 gives 10K, -1 gives UNLIMITED and 0 gives 0K.
    // PASSWORD authentication is written with the "<password>" placeholder, never a verifier.
    QTest::newRow("password, never a verifier") << "PASSWORD" << "OPEN" << qint64(10240)
        << "Create User \"APP\" IDENTIFIED BY \"<password>\"\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
           "\r  QUOTA 10K ON \"USERS\"\r  ACCOUNT UNLOCK;";
    // "EXPIRED & LOCKED" yields both PASSWORD EXPIRE and ACCOUNT LOCK, while "OPEN" yields ACCOUNT
    // UNLOCK.
    QTest::newRow("unlimited, expired and locked") << "PASSWORD" << "EXPIRED & LOCKED" << qint64(-1)
        << "Create User \"APP\" IDENTIFIED BY \"<password>\"\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
           "\r  QUOTA UNLIMITED ON \"USERS\"\r  PASSWORD EXPIRE\r  ACCOUNT LOCK;";
    QTest::newRow("external") << "EXTERNAL" << "OPEN" << qint64(0)
        << "Create User \"APP\" IDENTIFIED EXTERNALLY\r  DEFAULT TABLESPACE \"USERS\"\r  TEMPORARY TABLESPACE \"TEMP\"\r  PROFILE \"DEFAULT\""
           "\r  QUOTA 0K ON \"USERS\"\r  ACCOUNT UNLOCK;";
  }
  void script() {
    QFETCH(QString, auth);
    QFETCH(QString, status);
    QFETCH(qint64, quota);
    QFETCH(QString, script);
    UserRow u;
    u.name = QStringLiteral("APP");
    u.authenticationType = auth;
    u.defaultTablespace = QStringLiteral("USERS");
    u.temporaryTablespace = QStringLiteral("TEMP");
    u.profile = QStringLiteral("DEFAULT");
    u.accountStatus = status;
    // hasQuota must be set for quotaBytes to be written.
    u.hasQuota = true;
    u.quotaBytes = quota;
    QCOMPARE(userScript(u), script);
  }

  // Grants as rows per grantee; the tree nests roles under roles and stops at a cycle.
  void tree_data() {
    QTest::addColumn<QStringList>("grants"); // grantee:role
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QStringList>("tree");
    QTest::newRow("public at top level") << QStringList{"APP:CONNECT", "PUBLIC:READERS"} << "APP"
                                         << QStringList{"CONNECT|APP", "READERS|PUBLIC"};
    // Depth-first: the whole R2 branch, down to R3, comes before R4, its sibling.
    QTest::newRow("nested to any depth") << QStringList{"APP:R1", "R1:R2", "R2:R3", "R1:R4"} << "APP"
                                         << QStringList{"R1|APP", "  R2|R1", "    R3|R2", "  R4|R1"};
    // A role met again on its own path is written once more, marked "|cycle", and not expanded.
    QTest::newRow("cycle stops") << QStringList{"APP:R1", "R1:R2", "R2:R1"} << "APP"
                                 << QStringList{"R1|APP", "  R2|R1", "    R1|R2|cycle"};
    QTest::newRow("nothing") << QStringList{"OTHER:R1"} << "APP" << QStringList{};
  }
  void tree() {
    QFETCH(QStringList, grants);
    QFETCH(QString, principal);
    QFETCH(QStringList, tree);
    // The expected trees show PUBLIC's grants only at the top level, so nested lookups must not
    // ask for them with withPublic.
    const GrantFetcher fetch = [&](const QString &grantee, bool withPublic) {
      std::vector<GrantRow> out;
      for (const QString &g : grants) {
        const QString who = g.section(QLatin1Char(':'), 0, 0);
        if (who == grantee || (withPublic && who == QLatin1String("PUBLIC")))
          out.push_back({g.section(QLatin1Char(':'), 1), QStringLiteral("NO"), QStringLiteral("YES"), who, QStringLiteral("Role")});
      }
      return out;
    };
    QCOMPARE(flattenTree(buildGrantTree(principal, fetch)), tree);
  }

  // Of these four cases, a grant is refused when it sits below the top level or comes through
  // PUBLIC for some other principal; a direct grant and PUBLIC's own grant are not refused.
  void revokeOrigin_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("grantee");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<bool>("refused");
    QTest::newRow("direct") << 0 << "APP" << "APP" << false;
    QTest::newRow("nested role") << 1 << "R1" << "APP" << true;
    QTest::newRow("through public") << 0 << "PUBLIC" << "APP" << true;
    QTest::newRow("public itself") << 0 << "PUBLIC" << "PUBLIC" << false;
  }
  void revokeOrigin() {
    QFETCH(int, depth);
    QFETCH(QString, grantee);
    QFETCH(QString, principal);
    QFETCH(bool, refused);
    GrantNode n;
    n.depth = depth;
    n.row = {QStringLiteral("CONNECT"), QStringLiteral("NO"), QStringLiteral("YES"), grantee, QStringLiteral("Role")};
    // A non-empty refusal text means the revoke is refused.
    QCOMPARE(!revokeRefusal(n, principal).isEmpty(), refused);
  }
};

QTEST_GUILESS_MAIN(TestSecurityStatements)
#include "test_security_statements.moc"
