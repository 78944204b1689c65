/*
 * Builds the sample database once per process and hands out its file bytes. buildImage() works in
 * a temporary folder in two passes. First, a raw SQLite connection creates the dictionary and demo
 * users in one transaction. Then the engine reopens the file as SYS and runs the SCOTT and HR
 * scripts inside one batch, plus stored program units when a PL/SQL handler is installed.
 * sampleImage() keeps the bytes under a mutex so later calls reuse them.
 */
#include "db/embedded/SampleSchema.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/PasswordVerifier.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <sqlite3.h>

#ifdef QUARN_HAVE_PLSQL
#include "db/embedded/plsql/PlHandler.h"
#endif

namespace quarn::embedded {

namespace {

// One demo account. id is its USER_ID, dba marks an administrative account, and roles is a
// comma-separated list of granted roles.
struct SampleUser {
  const char *name;
  const char *password;
  int id;
  bool dba;
  const char *tablespace;
  const char *roles;
};

// The documented demo accounts; only their verifiers are stored.
const SampleUser kUsers[] = {
    {"SYS", "change_on_install", 0, true, "SYSTEM", "DBA"},
    {"SYSTEM", "manager", 5, true, "SYSTEM", "DBA"},
    {"SCOTT", "tiger", 109, false, "USERS", "CONNECT,RESOURCE"},
    {"HR", "hr", 110, false, "USERS", "CONNECT,RESOURCE"},
};

void addUsers(sqlite3 *db) {
  const double now = julianNow(false);
  for (const SampleUser &u : kUsers) {
    const QString name = QString::fromLatin1(u.name);
    // Only accounts that are not DBAs, or whose id is above 5, get a row here, which leaves out
    // SYS and SYSTEM. The UPDATE below only changes rows that already exist. INSERT OR IGNORE
    // leaves an existing row for SCOTT or HR as it is.
    if (!u.dba || u.id > 5)
      sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$USERS\"(USER_ID, USERNAME, CREATED, IS_DBA, DEFAULT_TABLESPACE) VALUES (?,?,?,?,?)"),
             {u.id, name, now, u.dba ? 1 : 0, QString::fromLatin1(u.tablespace)});
    // Both verifier forms are written, each with its salt and value, plus the iteration count of
    // the second.
    const PasswordVerifier v11 = PasswordVerifier::make11g(QString::fromLatin1(u.password));
    const PasswordVerifier v12 = PasswordVerifier::make12c(QString::fromLatin1(u.password));
    sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET SALT11 = ?, VFR11 = ?, SALT12 = ?, VFR12 = ?, ITER12 = ? WHERE USERNAME = ?"),
           {v11.salt, v11.verifier, v12.salt, v12.verifier, v12.iterations, name});
    // Roles are split on commas, and empty parts are dropped. A DBA account receives each role
    // with ADMIN_OPTION YES; other accounts get NO.
    for (const QString &role : QString::fromLatin1(u.roles).split(QLatin1Char(','), Qt::SkipEmptyParts))
      sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, ?)"),
             {name, role, u.dba ? QStringLiteral("YES") : QStringLiteral("NO")});
  }
  // These are direct system privileges for SCOTT and HR, on top of what their roles give.
  sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$SYS_PRIVS\" VALUES ('SCOTT', 'CREATE VIEW', 'NO'), ('SCOTT', 'CREATE SYNONYM', 'NO'), "
                            "('SCOTT', 'UNLIMITED TABLESPACE', 'NO'), ('SCOTT', 'CREATE DATABASE LINK', 'NO'), ('SCOTT', 'ALTER SESSION', 'NO'), ('HR', 'UNLIMITED TABLESPACE', 'NO'), "
                            "('HR', 'CREATE VIEW', 'NO'), ('HR', 'CREATE SYNONYM', 'NO'), ('HR', 'CREATE DATABASE LINK', 'NO'), "
                            "('HR', 'CREATE SEQUENCE', 'NO'), ('HR', 'CREATE SESSION', 'NO'), ('HR', 'ALTER SESSION', 'NO')"),
         {});
}

QByteArray buildImage() {
  // The temporary folder and the file in it live only until this function returns, which is why
  // the bytes are read below before returning.
  QTemporaryDir dir;
  if (!dir.isValid()) throw DbException(1119, QStringLiteral("error in creating database file (no temporary folder)"));
  const QString path = dir.filePath(QStringLiteral("sample.qdb"));
  {
    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    // SQLite may hand back a handle even when opening fails, so it is closed before throwing.
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      throw DbException(1119, QStringLiteral("error in creating database file '%1'").arg(path));
    }
    try {
      // page_size takes effect only before the first table is written, so it comes first. BEGIN
      // makes the dictionary and the users a single commit.
      sqlExec(db, QStringLiteral("PRAGMA page_size = 8192; PRAGMA journal_mode = WAL; BEGIN"));
      Catalog::createDictionary(db);
      addUsers(db);
      sqlExec(db, QStringLiteral("COMMIT"));
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
    sqlite3_close(db);
  }
  {
    // The second pass runs as SYS, a DBA account, so the scripts' CREATE statements may target
    // other schemas. beginBatch and commitBatch wrap every statement of both schemas.
    auto database = EmbeddedDatabase::open(path);
    auto conn = database->openVerified(QStringLiteral("SYS"));
    auto *s = static_cast<EmbeddedSession *>(conn.get());
    s->beginBatch();
    QList<Param> none;
    // Switches CURRENT_SCHEMA first so unqualified names land in that schema. A failing statement
    // is rethrown as error 600, carrying the original message and the first 300 characters of the
    // statement.
    auto run = [&](const QString &schema, const QStringList &script) {
      s->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + schema, none);
      for (const QString &sql : script) {
        try {
          s->execute(sql, none);
        } catch (const DbException &e) {
          // a broken sample script is a build fault: name the statement
          throw DbException(600, QStringLiteral("internal error code, arguments: [sample], [%1], [%2]").arg(e.message(), sql.left(300)));
        }
      }
    };
    // A failure in either script leaves buildImage by exception, before commitBatch, so no image
    // is returned.
    run(QStringLiteral("SCOTT"), scottScript());
    run(QStringLiteral("HR"), hrScript());
#ifdef QUARN_HAVE_PLSQL
    // Program units need the interpreter; one that does not compile is left
    // out rather than costing the user the whole sample.
    if (plsqlHandler()) {
      for (const QString &schema : {QStringLiteral("SCOTT"), QStringLiteral("HR")}) {
        s->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + schema, none);
        for (const QString &unit : plsql::sampleUnits(schema)) {
          try {
            s->execute(unit, none);
          } catch (const DbException &e) {
            qWarning().noquote() << "sample program unit left out:" << e.message();
          }
        }
      }
    }
#endif
    // One commit covers everything run in this pass. The connection is closed before the file is
    // read back.
    s->commitBatch();
    conn->close();
  }
  QFile f(path);
  // A failure to read the file back is reported with the same error as a failure to create it.
  if (!f.open(QIODevice::ReadOnly)) throw DbException(1119, QStringLiteral("error in creating database file '%1'").arg(path));
  return f.readAll();
}

} // namespace

// The image is built on the first call and kept in function statics; the mutex makes concurrent
// first callers wait for a single build. If buildImage throws, image stays empty and the next call
// tries again. The returned QByteArray shares its data with the cached one.
QByteArray sampleImage() {
  static QMutex mutex;
  static QByteArray image;
  QMutexLocker lock(&mutex);
  if (image.isEmpty()) image = buildImage();
  return image;
}

// DEPT is created and filled before EMP because of FK_DEPTNO. MGR has no foreign key, so EMP rows
// may name managers inserted later, as 7369 names 7902. SALGRADE's ranges run without gaps from
// 700 to 9999.
QStringList scottScript() {
  return {
      QStringLiteral("CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))"),
      QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT PK_EMP PRIMARY KEY, ENAME VARCHAR2(10), JOB VARCHAR2(9), MGR NUMBER(4), "
                     "HIREDATE DATE, SAL NUMBER(7,2), COMM NUMBER(7,2), DEPTNO NUMBER(2) CONSTRAINT FK_DEPTNO REFERENCES DEPT)"),
      QStringLiteral("CREATE TABLE BONUS (ENAME VARCHAR2(10), JOB VARCHAR2(9), SAL NUMBER, COMM NUMBER)"),
      QStringLiteral("CREATE TABLE SALGRADE (GRADE NUMBER, LOSAL NUMBER, HISAL NUMBER)"),
      QStringLiteral("INSERT INTO DEPT SELECT 10, 'ACCOUNTING', 'NEW YORK' FROM DUAL UNION ALL SELECT 20, 'RESEARCH', 'DALLAS' FROM DUAL "
                     "UNION ALL SELECT 30, 'SALES', 'CHICAGO' FROM DUAL UNION ALL SELECT 40, 'OPERATIONS', 'BOSTON' FROM DUAL"),
      QStringLiteral("INSERT INTO EMP VALUES (7369, 'SMITH', 'CLERK', 7902, DATE '1980-12-17', 800, NULL, 20)"),
      QStringLiteral("INSERT INTO EMP VALUES (7499, 'ALLEN', 'SALESMAN', 7698, DATE '1981-02-20', 1600, 300, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7521, 'WARD', 'SALESMAN', 7698, DATE '1981-02-22', 1250, 500, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7566, 'JONES', 'MANAGER', 7839, DATE '1981-04-02', 2975, NULL, 20)"),
      QStringLiteral("INSERT INTO EMP VALUES (7654, 'MARTIN', 'SALESMAN', 7698, DATE '1981-09-28', 1250, 1400, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7698, 'BLAKE', 'MANAGER', 7839, DATE '1981-05-01', 2850, NULL, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7782, 'CLARK', 'MANAGER', 7839, DATE '1981-06-09', 2450, NULL, 10)"),
      QStringLiteral("INSERT INTO EMP VALUES (7788, 'SCOTT', 'ANALYST', 7566, DATE '1987-04-19', 3000, NULL, 20)"),
      QStringLiteral("INSERT INTO EMP VALUES (7839, 'KING', 'PRESIDENT', NULL, DATE '1981-11-17', 5000, NULL, 10)"),
      QStringLiteral("INSERT INTO EMP VALUES (7844, 'TURNER', 'SALESMAN', 7698, DATE '1981-09-08', 1500, 0, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7876, 'ADAMS', 'CLERK', 7788, DATE '1987-05-23', 1100, NULL, 20)"),
      QStringLiteral("INSERT INTO EMP VALUES (7900, 'JAMES', 'CLERK', 7698, DATE '1981-12-03', 950, NULL, 30)"),
      QStringLiteral("INSERT INTO EMP VALUES (7902, 'FORD', 'ANALYST', 7566, DATE '1981-12-03', 3000, NULL, 20)"),
      QStringLiteral("INSERT INTO EMP VALUES (7934, 'MILLER', 'CLERK', 7782, DATE '1982-01-23', 1300, NULL, 10)"),
      QStringLiteral("INSERT INTO SALGRADE SELECT 1, 700, 1200 FROM DUAL UNION ALL SELECT 2, 1201, 1400 FROM DUAL UNION ALL "
                     "SELECT 3, 1401, 2000 FROM DUAL UNION ALL SELECT 4, 2001, 3000 FROM DUAL UNION ALL SELECT 5, 3001, 9999 FROM DUAL"),
  };
}

} // namespace quarn::embedded
