// Users, roles and privileges of the embedded database: the statements, the
// dictionary views over them, and the checks at logon, on tables and on DDL.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {

QString list(DriverConnection &c, const QString &sql) {
  QStringList out;
  for (const Row &r : rows(c, sql)) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    out << cells.join(QLatin1Char('|'));
  }
  return out.join(QLatin1Char(';'));
}

int logonError(EmbeddedFixture &f, const QString &user, const QString &password) {
  try {
    f.connect(user, password)->close();
  } catch (const DbException &e) {
    return e.code();
  }
  return 0;
}

} // namespace

class TestEmbeddedSecurity : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { quietErrors() = true; }

  // The whole round: a user created, granted, logged on, reading, revoked.
  void grantAndRevokeRound() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER \"APP\" IDENTIFIED BY \"s3cret\" DEFAULT TABLESPACE \"USERS\" TEMPORARY TABLESPACE \"TEMP\" "
                              "QUOTA 10M ON \"USERS\" PROFILE DEFAULT"));
    QCOMPARE(logonError(f, QStringLiteral("APP"), QStringLiteral("s3cret")), 1045);
    exec(*sys, QStringLiteral("GRANT CREATE SESSION TO \"APP\""));
    auto app = f.connect(QStringLiteral("APP"), QStringLiteral("s3cret"));
    QCOMPARE(errorCode(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.EMP")), 942);
    QCOMPARE(errorCode(*app, QStringLiteral("CREATE TABLE MINE (X NUMBER)")), 1031);

    auto scott = f.connect();
    exec(*scott, QStringLiteral("GRANT SELECT ON EMP TO APP"));
    QCOMPARE(scalar(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.EMP")), QStringLiteral("14"));
    // SELECT alone: a change is refused without hiding the table
    QCOMPARE(errorCode(*app, QStringLiteral("DELETE FROM SCOTT.EMP")), 1031);
    QCOMPARE(errorCode(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.DEPT")), 942);

    exec(*sys, QStringLiteral("CREATE ROLE READERS"));
    exec(*scott, QStringLiteral("GRANT SELECT ON DEPT TO READERS"));
    exec(*sys, QStringLiteral("GRANT READERS TO APP"));
    QCOMPARE(scalar(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.DEPT")), QStringLiteral("4"));
    QCOMPARE(list(*app, QStringLiteral("SELECT ROLE FROM SESSION_ROLES")), QStringLiteral("READERS"));
    QCOMPARE(list(*app, QStringLiteral("SELECT PRIVILEGE FROM SESSION_PRIVS")), QStringLiteral("CREATE SESSION"));

    exec(*scott, QStringLiteral("REVOKE SELECT ON EMP FROM APP"));
    QCOMPARE(errorCode(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.EMP")), 942);
    exec(*sys, QStringLiteral("REVOKE READERS FROM APP"));
    QCOMPARE(errorCode(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.DEPT")), 942);
    exec(*scott, QStringLiteral("GRANT SELECT ON DEPT TO PUBLIC"));
    QCOMPARE(scalar(*app, QStringLiteral("SELECT COUNT(*) FROM SCOTT.DEPT")), QStringLiteral("4"));
    app->close();
    exec(*sys, QStringLiteral("REVOKE CREATE SESSION FROM APP"));
    QCOMPARE(logonError(f, QStringLiteral("APP"), QStringLiteral("s3cret")), 1045);
  }

  // Which privilege each statement needs, and the error without it.
  void systemPrivileges_data() {
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("without");
    QTest::newRow("table") << "CREATE TABLE" << "CREATE TABLE T (X NUMBER)" << 1031;
    QTest::newRow("view") << "CREATE VIEW" << "CREATE VIEW V AS SELECT 1 X FROM DUAL" << 1031;
    QTest::newRow("sequence") << "CREATE SEQUENCE" << "CREATE SEQUENCE S" << 1031;
    QTest::newRow("synonym") << "CREATE SYNONYM" << "CREATE SYNONYM D FOR DUAL" << 1031;
    QTest::newRow("table elsewhere") << "CREATE ANY TABLE" << "CREATE TABLE HR.APP_T (X NUMBER)" << 1031;
    QTest::newRow("read any") << "SELECT ANY TABLE" << "SELECT COUNT(*) FROM SCOTT.EMP" << 942;
    QTest::newRow("change any") << "DELETE ANY TABLE" << "DELETE FROM SCOTT.BONUS" << 942;
    QTest::newRow("dictionary") << "SELECT ANY DICTIONARY" << "SELECT COUNT(*) FROM DBA_USERS" << 942;
    QTest::newRow("catalog role") << "SELECT_CATALOG_ROLE" << "SELECT COUNT(*) FROM DBA_TABLES" << 942;
    QTest::newRow("users") << "CREATE USER" << "CREATE USER OTHER IDENTIFIED BY x" << 1031;
    QTest::newRow("roles") << "CREATE ROLE" << "CREATE ROLE R1" << 1031;
    QTest::newRow("link") << "CREATE DATABASE LINK" << "CREATE DATABASE LINK L CONNECT TO HR IDENTIFIED BY hr USING 'embedded'" << 1031;
  }
  void systemPrivileges() {
    QFETCH(QString, grant);
    QFETCH(QString, statement);
    QFETCH(int, without);
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER APP IDENTIFIED BY pw"));
    exec(*sys, QStringLiteral("GRANT CREATE SESSION TO APP"));
    {
      auto app = f.connect(QStringLiteral("APP"), QStringLiteral("pw"));
      QCOMPARE(errorCode(*app, statement), without);
    }
    exec(*sys, QStringLiteral("GRANT %1 TO APP").arg(grant));
    auto app = f.connect(QStringLiteral("APP"), QStringLiteral("pw"));
    QCOMPARE(errorCode(*app, statement), 0);
  }

  // A grant reaches a session already logged on, and a revoke takes it back.
  void grantSeenByOpenSession() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto hr = f.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS")), 942);
    exec(*sys, QStringLiteral("GRANT SELECT_CATALOG_ROLE TO HR"));
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS")), 0);
    exec(*sys, QStringLiteral("REVOKE SELECT_CATALOG_ROLE FROM HR"));
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS")), 942);
    // the everyone's views stay readable
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM ALL_USERS")), 0);
    QCOMPARE(errorCode(*hr, QStringLiteral("SELECT COUNT(*) FROM USER_TS_QUOTAS")), 0);
  }

  // The sample accounts hold what a sample database gives them.
  void sampleAccounts() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(list(*sys, QStringLiteral("SELECT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SCOTT' ORDER BY 1")), QStringLiteral("CONNECT;RESOURCE"));
    QCOMPARE(list(*sys, QStringLiteral("SELECT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE = 'CONNECT' ORDER BY 1")),
             QStringLiteral("CREATE SESSION;SET CONTAINER"));
    QVERIFY(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'DBA' AND ADMIN_OPTION = 'YES'")).toInt() > 100);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM SYSTEM_PRIVILEGE_MAP WHERE NAME = 'CREATE SESSION'")), QStringLiteral("1"));
    QCOMPARE(list(*sys, QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES")), QStringLiteral("DEFAULT"));
    auto scott = f.connect();
    QCOMPARE(list(*scott, QStringLiteral("SELECT PRIVILEGE FROM SESSION_PRIVS WHERE PRIVILEGE LIKE 'CREATE S%' ORDER BY 1")),
             QStringLiteral("CREATE SEQUENCE;CREATE SESSION;CREATE SYNONYM"));
    QCOMPARE(list(*scott, QStringLiteral("SELECT ROLE FROM SESSION_ROLES ORDER BY 1")), QStringLiteral("CONNECT;RESOURCE"));
  }

  // The clauses of CREATE and ALTER USER, as DBA_USERS and DBA_TS_QUOTAS show them.
  void userClauses_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("quotas");
    QTest::newRow("plain") << "" << "OPEN|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("expire") << "ALTER USER U PASSWORD EXPIRE" << "EXPIRED|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("lock") << "ALTER USER U ACCOUNT LOCK" << "LOCKED|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("expire and lock") << "ALTER USER U PASSWORD EXPIRE ACCOUNT LOCK" << "EXPIRED & LOCKED|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("unlimited") << "ALTER USER U QUOTA UNLIMITED ON USERS" << "OPEN|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "USERS|-1";
    QTest::newRow("kilobytes") << "ALTER USER U QUOTA 512K ON SYSAUX" << "OPEN|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "SYSAUX|524288";
    QTest::newRow("zero removes") << "ALTER USER U QUOTA 0M ON USERS" << "OPEN|USERS|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("tablespaces") << "ALTER USER U DEFAULT TABLESPACE SYSAUX TEMPORARY TABLESPACE TEMP"
                                 << "OPEN|SYSAUX|TEMP|DEFAULT|PASSWORD|<null>" << "";
    QTest::newRow("external") << "ALTER USER U IDENTIFIED EXTERNALLY" << "OPEN|USERS|TEMP|DEFAULT|EXTERNAL|<null>" << "";
    QTest::newRow("global") << "ALTER USER U IDENTIFIED GLOBALLY AS 'CN=u,O=x'" << "OPEN|USERS|TEMP|DEFAULT|GLOBAL|CN=u,O=x" << "";
  }
  void userClauses() {
    QFETCH(QString, statement);
    QFETCH(QString, shown);
    QFETCH(QString, quotas);
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER U IDENTIFIED BY pw QUOTA 1M ON USERS"));
    exec(*sys, QStringLiteral("ALTER USER U QUOTA 0 ON USERS"));
    if (!statement.isEmpty()) exec(*sys, statement);
    QCOMPARE(list(*sys, QStringLiteral("SELECT ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, PROFILE, AUTHENTICATION_TYPE, "
                                       "EXTERNAL_NAME FROM DBA_USERS WHERE USERNAME = 'U'")),
             shown);
    QCOMPARE(list(*sys, QStringLiteral("SELECT TABLESPACE_NAME, MAX_BYTES FROM DBA_TS_QUOTAS WHERE USERNAME = 'U'")), quotas);
  }

  // Locking keeps the password: unlocking lets the same password in again.
  void lockKeepsPassword() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER U IDENTIFIED BY pw1"));
    exec(*sys, QStringLiteral("GRANT CONNECT TO U"));
    exec(*sys, QStringLiteral("ALTER USER U ACCOUNT LOCK"));
    QCOMPARE(logonError(f, QStringLiteral("U"), QStringLiteral("pw1")), 28000);
    QVERIFY(scalar(*sys, QStringLiteral("SELECT LOCK_DATE FROM DBA_USERS WHERE USERNAME = 'U'")) != QLatin1String("<null>"));
    exec(*sys, QStringLiteral("ALTER USER U ACCOUNT UNLOCK"));
    QCOMPARE(logonError(f, QStringLiteral("U"), QStringLiteral("pw1")), 0);
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT LOCK_DATE FROM DBA_USERS WHERE USERNAME = 'U'")), QStringLiteral("<null>"));
    // one's own password: with the old one given, nothing else
    auto u = f.connect(QStringLiteral("U"), QStringLiteral("pw1"));
    QCOMPARE(errorCode(*u, QStringLiteral("ALTER USER U IDENTIFIED BY pw2 REPLACE wrong")), 28008);
    QCOMPARE(errorCode(*u, QStringLiteral("ALTER USER U IDENTIFIED BY pw2 REPLACE pw1")), 0);
    QCOMPARE(errorCode(*u, QStringLiteral("ALTER USER U QUOTA UNLIMITED ON USERS")), 1031);
    QCOMPARE(logonError(f, QStringLiteral("U"), QStringLiteral("pw2")), 0);
  }

  // Errors of the statements themselves.
  void statementErrors_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("code");
    QTest::newRow("no such tablespace") << "CREATE USER X IDENTIFIED BY p DEFAULT TABLESPACE NOPE" << 959;
    QTest::newRow("temporary as default") << "CREATE USER X IDENTIFIED BY p DEFAULT TABLESPACE TEMP" << 12910;
    QTest::newRow("permanent as temporary") << "CREATE USER X IDENTIFIED BY p TEMPORARY TABLESPACE USERS" << 12911;
    QTest::newRow("no such profile") << "CREATE USER X IDENTIFIED BY p PROFILE NOPE" << 2380;
    QTest::newRow("name taken by role") << "CREATE USER SELECT_CATALOG_ROLE IDENTIFIED BY p" << 1920;
    QTest::newRow("unknown privilege") << "GRANT CREATE NOTHING TO SCOTT" << 990;
    QTest::newRow("unknown role") << "GRANT NOPE TO SCOTT" << 1919;
    QTest::newRow("unknown grantee") << "GRANT CONNECT TO NOBODY" << 1917;
    QTest::newRow("role not granted") << "REVOKE DBA FROM SCOTT" << 1951;
    QTest::newRow("privilege not granted") << "REVOKE CREATE USER FROM SCOTT" << 1952;
    QTest::newRow("circular") << "GRANT DBA TO SELECT_CATALOG_ROLE" << 1934;
    QTest::newRow("object grant not given") << "REVOKE INSERT ON SCOTT.EMP FROM HR" << 1927;
    QTest::newRow("with admin on object") << "GRANT SELECT ON SCOTT.EMP TO HR WITH ADMIN OPTION" << 993;
    QTest::newRow("drop with objects") << "DROP USER SCOTT" << 1922;
  }
  void statementErrors() {
    QFETCH(QString, statement);
    QFETCH(int, code);
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(errorCode(*sys, statement), code);
  }

  // Granting onward: WITH ADMIN OPTION and WITH GRANT OPTION.
  void grantOnward() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto scott = f.connect();
    QCOMPARE(errorCode(*scott, QStringLiteral("GRANT CREATE VIEW TO HR")), 1031);
    exec(*sys, QStringLiteral("GRANT CREATE VIEW TO SCOTT WITH ADMIN OPTION"));
    QCOMPARE(errorCode(*scott, QStringLiteral("GRANT CREATE VIEW TO HR")), 0);
    auto hr = f.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    exec(*scott, QStringLiteral("GRANT SELECT ON EMP TO HR"));
    QCOMPARE(errorCode(*hr, QStringLiteral("GRANT SELECT ON SCOTT.EMP TO SYSTEM")), 1031);
    exec(*scott, QStringLiteral("GRANT SELECT ON EMP TO HR WITH GRANT OPTION"));
    QCOMPARE(errorCode(*hr, QStringLiteral("GRANT SELECT ON SCOTT.EMP TO SYSTEM")), 0);
    QCOMPARE(errorCode(*hr, QStringLiteral("GRANT SELECT ON SCOTT.DEPT TO SYSTEM")), 942);
    QCOMPARE(list(*sys, QStringLiteral("SELECT GRANTOR, GRANTEE, GRANTABLE FROM DBA_TAB_PRIVS WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'EMP' ORDER BY 2")),
             QStringLiteral("SCOTT|HR|YES;HR|SYSTEM|NO"));
  }

  // DROP USER CASCADE takes the schema and every trace of the user.
  void dropUserCascade() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER GONE IDENTIFIED BY pw QUOTA UNLIMITED ON USERS"));
    exec(*sys, QStringLiteral("GRANT CONNECT, RESOURCE TO GONE"));
    {
      auto g = f.connect(QStringLiteral("GONE"), QStringLiteral("pw"));
      exec(*g, QStringLiteral("CREATE TABLE T (X NUMBER PRIMARY KEY)"));
      exec(*g, QStringLiteral("INSERT INTO T VALUES (1)"));
      exec(*g, QStringLiteral("COMMIT"));
      exec(*g, QStringLiteral("GRANT SELECT ON T TO HR"));
    }
    QCOMPARE(errorCode(*sys, QStringLiteral("DROP USER GONE")), 1922);
    exec(*sys, QStringLiteral("DROP USER GONE CASCADE"));
    for (const char *q : {"SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'GONE'", "SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'GONE'",
                          "SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE OWNER = 'GONE' OR GRANTEE = 'GONE'",
                          "SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'GONE'", "SELECT COUNT(*) FROM DBA_TS_QUOTAS WHERE USERNAME = 'GONE'"})
      QVERIFY2(scalar(*sys, QString::fromLatin1(q)) == QLatin1String("0"), q);
    QCOMPARE(logonError(f, QStringLiteral("GONE"), QStringLiteral("pw")), 1017);
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedSecurity)
#include "test_embedded_security.moc"
