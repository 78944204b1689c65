// The security manager's queries and statements against the embedded database.
#include "dba/core/SecurityQueries.h"
#include "dba/core/SecurityStatements.h"

#include "../db/embedded/embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;
using namespace quarn::security;

namespace {

// Drops one trailing ';', since the statement builders end their statements with one and exec is
// handed the statement without it.
void run(DriverConnection &c, QString sql) {
  if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  exec(c, sql);
}

// Reads the query text and supplies a value only for each placeholder it contains, using the
// fixture's SCOTT user and USERS tablespace.
Binds bindsFor(SecurityQuery q) {
  const QString t = queryText(q, QString());
  Binds b;
  if (t.contains(QLatin1String(":NAME"))) b << qMakePair(QStringLiteral("NAME"), QStringLiteral("SCOTT"));
  if (t.contains(QLatin1String(":GRANTEE"))) b << qMakePair(QStringLiteral("GRANTEE"), QStringLiteral("SCOTT"));
  if (t.contains(QLatin1String(":OWNER"))) b << qMakePair(QStringLiteral("OWNER"), QStringLiteral("SCOTT"));
  if (t.contains(QLatin1String(":TS"))) b << qMakePair(QStringLiteral("TS"), QStringLiteral("USERS"));
  return b;
}

} // namespace

class TestSecurityQueries : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { quietErrors() = true; }

  // Every query of the window runs for a DBA; a plain user falls back.
  void everyQuery() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    for (SecurityQuery q : allQueries()) {
      try {
        readQuery(*sys, q, QString(), bindsFor(q));
      } catch (const DbException &e) {
        // A failing query is reported with its own text and the driver's message, so one run names
        // every broken query.
        QFAIL(qPrintable(queryText(q, QString()) + QStringLiteral(" -> ") + e.message()));
      }
    }
    auto scott = f.connect();
    // SCOTT cannot read the DBA query and gets a DbException, while the fallbacks return at least
    // four rows.
    QVERIFY_THROWS_EXCEPTION(DbException, readQuery(*scott, SecurityQuery::Users, QString()));
    const QueryRows r = readQuery(*scott, SecurityQuery::UsersFallback, QString());
    QVERIFY(r.rows.size() >= 4);
    QCOMPARE(readQuery(*scott, SecurityQuery::UserObjectsFallback, QString()).rows.size() >= 4, true);
  }

  // The trees as the dictionary gives them: PUBLIC's at the top, nested roles below.
  void treesFromDictionary() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    for (const char *s : {"CREATE USER APP IDENTIFIED BY pw", "CREATE ROLE OUTER_R", "CREATE ROLE INNER_R", "GRANT INNER_R TO OUTER_R",
                          "GRANT CREATE VIEW TO INNER_R", "GRANT OUTER_R TO APP", "GRANT CREATE SESSION TO APP", "CREATE ROLE EVERYONE_R",
                          "GRANT EVERYONE_R TO PUBLIC"})
      exec(*sys, QString::fromLatin1(s));
    // Each entry is "name|grantee", indented two spaces per nesting level.
    QCOMPARE(flattenTree(buildGrantTree(QStringLiteral("APP"), roleFetcher(*sys, QString()))),
             (QStringList{"EVERYONE_R|PUBLIC", "OUTER_R|APP", "  INNER_R|OUTER_R"}));
    // The privilege tree adds the direct CREATE SESSION and CREATE VIEW, which sits two levels
    // down under INNER_R.
    QCOMPARE(flattenTree(buildGrantTree(QStringLiteral("APP"), privilegeFetcher(*sys, QString()))),
             (QStringList{"CREATE SESSION|APP", "EVERYONE_R|PUBLIC", "OUTER_R|APP", "  INNER_R|OUTER_R", "    CREATE VIEW|INNER_R"}));
  }

  // A user made with the dialog's statement, granted with the buttons' statements, logs on; revoked, it cannot.
  void userMadeByTheWindow() {
    EmbeddedFixture f;
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    UserForm form;
    form.name = QStringLiteral("Window User");
    // A name with a space and lowercase letters, and a password with a space, test the quoting of
    // the generated statements.
    form.password = form.verify = QStringLiteral("Pw 1");
    form.defaultTablespace = QStringLiteral("USERS");
    form.temporaryTablespace = QStringLiteral("TEMP");
    form.profile = QStringLiteral("DEFAULT");
    form.quotaAmount = QStringLiteral("5");
    form.quotaUnit = QuotaUnit::Megabyte;
    run(*sys, createUserStatement(form).sql);
    run(*sys, grantStatement({QStringLiteral("CONNECT"), true}, form.name, false));
    ConnectParams p;
    // The user name is given in double quotes because the name is case-sensitive and contains a
    // space.
    p.user = QStringLiteral("\"Window User\"");
    p.password = QStringLiteral("Pw 1");
    p.server = f.server();
    DriverRegistry::connect(p)->close();
    // A quota of 5 megabytes is stored as 5 × 1048576 = 5242880 bytes.
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT MAX_BYTES FROM DBA_TS_QUOTAS WHERE USERNAME = 'Window User'")), QStringLiteral("5242880"));
    UserRow row;
    row.name = form.name;
    // A script built from a row that holds only the name carries no password.
    QCOMPARE(userScript(row).contains(QLatin1String("Pw 1")), false);
    run(*sys, revokeStatement({QStringLiteral("CONNECT"), true}, form.name));
    try {
      DriverRegistry::connect(p);
      QFAIL("logged on without CREATE SESSION");
    } catch (const DbException &e) {
      // Once CONNECT is revoked, the logon is expected to fail with code 1045.
      QCOMPARE(e.code(), 1045);
    }
    run(*sys, dropUserStatement(form.name));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'Window User'")), QStringLiteral("0"));
  }
};

QTEST_GUILESS_MAIN(TestSecurityQueries)
#include "test_security_queries.moc"
