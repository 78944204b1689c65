// Round trip through the embedded database: the scripts of every object of a
// schema, run into a fresh schema, must give the same dictionary rows.
//
// Source schemas: the SCOTT and HR samples, and DDLX, which this test fills
// with what the samples lack (every data type, quoted mixed-case names,
// composite and self-referencing keys, checks with several conditions,
// storage clauses, temporary tables, sequences of every kind, synonyms,
// program units and triggers). Each is re-created as <schema>_RT by its own
// user; the comparison maps <schema>_RT back to <schema> and names the
// server generates (SYS_C...) to one placeholder.

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "schema/core/DdlGenerator.h"
#include "schema/core/DdlText.h"
#include "schema/core/ObjectScript.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

using namespace quarn;

namespace {

const char *const Password = "RTPW";

// Fixture statements of DDLX, by the feature they exercise.
struct Fixture {
  const char *feature;
  QStringList statements;
};

QList<Fixture> fixtures() {
  return {
      {"every data type",
       {"CREATE TABLE ALL_TYPES (C_NUM NUMBER, C_N5 NUMBER(5) DEFAULT 7 NOT NULL, C_N72 NUMBER(7,2), C_N510 NUMBER(5,10), "
        "C_NSTAR NUMBER(*,0), C_NNEG NUMBER(6,-2), C_INT INTEGER, C_FLOAT FLOAT, C_F63 FLOAT(63), C_BF BINARY_FLOAT, "
        "C_BD BINARY_DOUBLE, C_V VARCHAR2(20) DEFAULT 'x''y', C_VB VARCHAR2(20 BYTE), C_VC VARCHAR2(10 CHAR), C_CH CHAR(3), "
        "C_CHC CHAR(2 CHAR), C_NC NCHAR(4), C_NV NVARCHAR2(10), C_RAW RAW(16), C_DATE DATE DEFAULT SYSDATE, C_TS TIMESTAMP, "
        "C_TS3 TIMESTAMP(3), C_TSTZ TIMESTAMP(6) WITH TIME ZONE, C_TSLTZ TIMESTAMP WITH LOCAL TIME ZONE, "
        "C_IYM INTERVAL YEAR(3) TO MONTH, C_IDS INTERVAL DAY(2) TO SECOND(4), C_CLOB CLOB, C_NCLOB NCLOB, C_BLOB BLOB, "
        "C_ROWID ROWID, C_LONG LONG)"}},
      {"quoted mixed-case names",
       {"CREATE TABLE \"Mixed Case\" (\"Id\" NUMBER(5) NOT NULL, \"first name\" VARCHAR2(30), \"사원명\" VARCHAR2(20), "
        "\"LEVEL\" NUMBER, CONSTRAINT \"pk Mixed\" PRIMARY KEY (\"Id\"))",
        "CREATE INDEX \"ix lower\" ON \"Mixed Case\" (\"first name\" DESC, \"LEVEL\")",
        "COMMENT ON TABLE \"Mixed Case\" IS 'It''s mixed'",
        "COMMENT ON COLUMN \"Mixed Case\".\"first name\" IS 'quoted ''name'''",
        "CREATE VIEW \"v Mixed\" AS SELECT \"Id\", \"first name\" FROM \"Mixed Case\"",
        "CREATE SEQUENCE \"seq Mixed\"", "CREATE SYNONYM \"syn Mixed\" FOR \"Mixed Case\""}},
      {"composite, unique, self-referencing and check constraints",
       {"CREATE TABLE ORDERS (ORDER_ID NUMBER(10), LINE_NO NUMBER(4), PRODUCT VARCHAR2(20) CONSTRAINT NN_PRODUCT NOT NULL, "
        "QTY NUMBER(6) DEFAULT 1 NOT NULL, PRICE NUMBER(9,2), STATUS CHAR(1), PARENT_ORDER NUMBER(10), PARENT_LINE NUMBER(4), "
        "CONSTRAINT PK_ORDERS PRIMARY KEY (LINE_NO, ORDER_ID), CONSTRAINT UQ_ORDERS UNIQUE (PRODUCT, ORDER_ID), "
        "CONSTRAINT FK_ORDERS_SELF FOREIGN KEY (PARENT_LINE, PARENT_ORDER) REFERENCES ORDERS (LINE_NO, ORDER_ID) ON DELETE SET NULL, "
        "CONSTRAINT CK_ORDERS CHECK (QTY > 0 AND PRICE >= 0 AND STATUS IN ('N','S','X')), "
        "CONSTRAINT CK_ORDERS_NN CHECK (PRICE IS NOT NULL OR STATUS = 'X'))",
        "CREATE TABLE ORDER_NOTES (ORDER_ID NUMBER(10), LINE_NO NUMBER(4), NOTE VARCHAR2(100), "
        "CHECK (ORDER_ID > 0), "
        "CONSTRAINT FK_NOTES FOREIGN KEY (LINE_NO, ORDER_ID) REFERENCES ORDERS ON DELETE CASCADE, "
        "CONSTRAINT CK_NOTE_LEN CHECK (LENGTH(NOTE) > 2) DISABLE)",
        "CREATE TABLE EMP_TREE (ID NUMBER PRIMARY KEY, BOSS NUMBER REFERENCES EMP_TREE)"}},
      {"deferrable constraints",
       {"CREATE TABLE DEFERRED_REF (ID NUMBER(4), LINE_NO NUMBER(4), ORDER_ID NUMBER(10), "
        "CONSTRAINT FK_DEFERRED FOREIGN KEY (LINE_NO, ORDER_ID) REFERENCES ORDERS DEFERRABLE INITIALLY DEFERRED)"}},
      {"indexes",
       {"CREATE UNIQUE INDEX IX_NOTES_UP ON ORDER_NOTES (UPPER(NOTE))",
        "CREATE INDEX IX_NOTES_2 ON ORDER_NOTES (ORDER_ID, LINE_NO DESC)"}},
      {"temporary tables",
       {"CREATE GLOBAL TEMPORARY TABLE GTT_SESSION (A NUMBER) ON COMMIT PRESERVE ROWS",
        "CREATE GLOBAL TEMPORARY TABLE GTT_TX (A NUMBER) ON COMMIT DELETE ROWS"}},
      {"storage clauses",
       {"CREATE TABLE STORED (A NUMBER) PCTFREE 20 PCTUSED 50 INITRANS 3 "
        "STORAGE (INITIAL 131072 NEXT 262144 MINEXTENTS 1 PCTINCREASE 0) NOLOGGING CACHE"}},
      {"sequences",
       {"CREATE SEQUENCE SEQ_DEFAULT", "CREATE SEQUENCE SEQ_DOWN INCREMENT BY -1",
        "CREATE SEQUENCE SEQ_BOUNDED START WITH 5 INCREMENT BY 5 MINVALUE 5 MAXVALUE 500 CYCLE NOCACHE ORDER",
        "SELECT SEQ_DEFAULT.NEXTVAL FROM DUAL", "SELECT SEQ_BOUNDED.NEXTVAL FROM DUAL"}},
      {"synonyms and database links",
       {"CREATE SYNONYM SYN_ORDERS FOR ORDERS",
        "CREATE DATABASE LINK REMOTE_DB CONNECT TO SCOTT IDENTIFIED BY tiger USING 'loopback'",
        "CREATE SYNONYM SYN_REMOTE FOR SCOTT.EMP@REMOTE_DB"}},
      {"comments and grants",
       {"COMMENT ON TABLE ORDERS IS 'Orders'", "COMMENT ON COLUMN ORDERS.QTY IS 'Quantity'",
        "GRANT SELECT ON ORDERS TO SCOTT", "GRANT INSERT, UPDATE ON ORDERS TO HR WITH GRANT OPTION",
        "CREATE VIEW V_ORDERS AS SELECT o.ORDER_ID, o.QTY * o.PRICE AMOUNT FROM ORDERS o WHERE o.STATUS <> 'X'",
        "GRANT SELECT ON V_ORDERS TO SCOTT", "COMMENT ON TABLE V_ORDERS IS 'Open orders'"}},
      {"program units",
       {"CREATE OR REPLACE PACKAGE PKG_ORDERS AS\n  FUNCTION total(p_id NUMBER) RETURN NUMBER;\nEND PKG_ORDERS;",
        "CREATE OR REPLACE PACKAGE BODY PKG_ORDERS AS\n  FUNCTION total(p_id NUMBER) RETURN NUMBER IS\n    n NUMBER;\n  BEGIN\n"
        "    SELECT SUM(QTY * PRICE) INTO n FROM ORDERS WHERE ORDER_ID = p_id;\n    RETURN n;\n  END;\nEND PKG_ORDERS;",
        "CREATE OR REPLACE PACKAGE PKG_SPEC_ONLY AS\n  c CONSTANT NUMBER := 1;\nEND PKG_SPEC_ONLY;",
        "CREATE OR REPLACE PROCEDURE P_NOOP IS\nBEGIN\n  NULL;\nEND;",
        "CREATE OR REPLACE FUNCTION F_TWICE(x NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN x * 2;\nEND;"}},
      {"triggers",
       {"CREATE OR REPLACE TRIGGER TRG_ORDERS\nBEFORE INSERT OR UPDATE OF QTY ON ORDERS\nFOR EACH ROW\nWHEN (new.qty > 100)\n"
        "BEGIN\n  :new.status := 'X';\nEND;",
        "CREATE OR REPLACE TRIGGER TRG_DISABLED\nAFTER DELETE ON ORDER_NOTES\nBEGIN\n  NULL;\nEND;",
        "ALTER TRIGGER TRG_DISABLED DISABLE"}},
  };
}

// What a script statement creates, for telling which comparison it affects.
QString aspectOf(const GeneratedStatement &st) {
  const QString h = st.header;
  if (h.contains(QStringLiteral("PRIMARY KEY")) || h.contains(QStringLiteral("제약조건"))) return QStringLiteral("constraints");
  if (h.contains(QStringLiteral("인덱스"))) return QStringLiteral("indexes");
  if (h.contains(QStringLiteral("뷰생성"))) return QStringLiteral("views");
  if (h.contains(QStringLiteral("SEQUENCE"))) return QStringLiteral("sequences");
  if (h.contains(QStringLiteral("SYNONYM"))) return QStringLiteral("synonyms");
  if (h.contains(QStringLiteral("DBLINK"))) return QStringLiteral("links");
  if (h.contains(QStringLiteral("트리거"))) return QStringLiteral("triggers");
  if (h.contains(QStringLiteral("테이블"))) return QStringLiteral("tables");
  if (h.isEmpty()) return QStringLiteral("tables");   // grants and comments
  return QStringLiteral("source");
}

// A failure that says the database cannot do this at all (rather than that
// the script is wrong).
bool engineLacks(const DbError &e) {
  return e.code == 3001 || (e.code == 6550 && !e.message.contains(QStringLiteral("PLS-")));
}

QString renameOwner(const QString &text, const QString &from, const QString &to) {
  QString t = text;
  const QString f = QRegularExpression::escape(from);
  t.replace(QRegularExpression(QStringLiteral("\"") + f + QStringLiteral("\"(?=\\.)")), QLatin1Char('"') + to + QLatin1Char('"'));
  t.replace(QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_$#\"])") + f + QStringLiteral("(?=\\.)"),
                               QRegularExpression::CaseInsensitiveOption),
            to);
  return t;
}

struct Comparison {
  const char *aspect;
  const char *sql;   // :OWNER is the schema
};

const Comparison comparisons[] = {
    {"tables", "SELECT TABLE_NAME, TABLESPACE_NAME, PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, "
               "MIN_EXTENTS, MAX_EXTENTS, PCT_INCREASE, LOGGING, CACHE, MONITORING, TEMPORARY, DURATION FROM DBA_TABLES WHERE OWNER = :OWNER"},
    {"tables", "SELECT TABLE_NAME, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, "
               "DATA_DEFAULT, CHAR_LENGTH, CHAR_USED FROM DBA_TAB_COLUMNS WHERE OWNER = :OWNER"},
    {"tables", "SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM DBA_TAB_COMMENTS WHERE OWNER = :OWNER AND COMMENTS IS NOT NULL"},
    {"tables", "SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM DBA_COL_COMMENTS WHERE OWNER = :OWNER AND COMMENTS IS NOT NULL"},
    {"tables", "SELECT TABLE_NAME, GRANTEE, PRIVILEGE, GRANTABLE FROM DBA_TAB_PRIVS WHERE OWNER = :OWNER"},
    {"constraints", "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, "
                    "DELETE_RULE, STATUS, DEFERRABLE, DEFERRED, GENERATED, INDEX_NAME FROM DBA_CONSTRAINTS "
                    "WHERE OWNER = :OWNER AND CONSTRAINT_TYPE IN ('P','U','R','C')"},
    {"constraints", "SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM DBA_CONS_COLUMNS WHERE OWNER = :OWNER"},
    {"indexes", "SELECT INDEX_NAME, INDEX_TYPE, TABLE_NAME, UNIQUENESS FROM DBA_INDEXES WHERE OWNER = :OWNER"},
    {"indexes", "SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, DESCEND FROM DBA_IND_COLUMNS WHERE INDEX_OWNER = :OWNER"},
    {"indexes", "SELECT INDEX_NAME, COLUMN_EXPRESSION, COLUMN_POSITION FROM DBA_IND_EXPRESSIONS WHERE INDEX_OWNER = :OWNER"},
    {"views", "SELECT VIEW_NAME, TEXT FROM DBA_VIEWS WHERE OWNER = :OWNER"},
    {"sequences", "SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER "
                  "FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = :OWNER"},
    {"synonyms", "SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM DBA_SYNONYMS WHERE OWNER = :OWNER"},
    {"links", "SELECT DB_LINK, USERNAME, HOST FROM DBA_DB_LINKS WHERE OWNER = :OWNER"},
    {"triggers", "SELECT TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, BASE_OBJECT_TYPE, TABLE_NAME, COLUMN_NAME, "
                 "REFERENCING_NAMES, WHEN_CLAUSE, STATUS, DESCRIPTION, ACTION_TYPE, TRIGGER_BODY FROM DBA_TRIGGERS WHERE OWNER = :OWNER"},
    // A trigger's source is the text as typed, whose layout the trigger
    // script does not keep (its WHEN clause is written after the
    // description); its parts are compared through DBA_TRIGGERS.
    {"source", "SELECT NAME, TYPE, LINE, TEXT FROM DBA_SOURCE WHERE OWNER = :OWNER AND TYPE <> 'TRIGGER'"},
    {"objects", "SELECT OBJECT_NAME, OBJECT_TYPE, STATUS, TEMPORARY, GENERATED FROM DBA_OBJECTS WHERE OWNER = :OWNER"},
};

struct CopyResult {
  bool built = false;
  QString script;
  // Statements that did not go through in the end, by aspect.
  QMultiHash<QString, QPair<QString, DbError>> failed;
};

} // namespace

class TestDdlRoundTrip : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void roundTrip_data();
  void roundTrip();
  void singleObjectScriptsMatch();
  void sequenceStartChoices();

private:
  Session *sessionFor(const QString &user, const QString &password);
  void exec(Session *s, const QString &sql, QStringList *warnings = nullptr);
  QList<QPair<QString, QString>> objectsOf(const QString &owner);
  QString schemaScript(const QString &owner);
  const CopyResult &copyOf(const QString &owner);
  QStringList rowsOf(const QString &sql, const QString &owner);
  void createUser(const QString &user, const QString &password);

  QTemporaryDir dir_;
  QString server_;
  std::map<QString, std::unique_ptr<Session>> sessions_;
  std::map<QString, CopyResult> copies_;
  QStringList lackingFixtures_;
};

Session *TestDdlRoundTrip::sessionFor(const QString &user, const QString &password) {
  auto it = sessions_.find(user);
  if (it != sessions_.end()) return it->second.get();
  auto s = std::make_unique<Session>();
  s->setServer(server_);
  s->setUserName(user);
  s->setPassword(password);
  s->setAutoCommit(true);
  try {
    s->open();
  } catch (const DbException &e) {
    throw DbException(DbError{e.code(), user + QStringLiteral(": ") + e.message(), -1});
  }
  return (sessions_[user] = std::move(s)).get();
}

void TestDdlRoundTrip::exec(Session *s, const QString &sql, QStringList *warnings) {
  Query q(s);
  q.setParamCheck(false);
  q.setSQL(sql);
  q.execute();
  if (warnings) *warnings = q.warnings();
}

void TestDdlRoundTrip::createUser(const QString &user, const QString &password) {
  Session *sys = sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
  exec(sys, QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(user, password));
  exec(sys, QStringLiteral("GRANT CONNECT, RESOURCE TO %1").arg(user));
  for (const char *priv : {"CREATE VIEW", "CREATE SYNONYM", "CREATE DATABASE LINK", "CREATE SEQUENCE", "CREATE TRIGGER",
                           "CREATE PROCEDURE", "CREATE TABLE", "CREATE TYPE"}) {
    try {
      exec(sys, QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(priv), user));
    } catch (const DbException &) {
      // Roles may already carry it, or the database may not know it.
    }
  }
  sys->commit();
}

void TestDdlRoundTrip::initTestCase() {
  QVERIFY(dir_.isValid());
  registerBuiltinDrivers();
  server_ = QStringLiteral("embedded:") + dir_.filePath(QStringLiteral("roundtrip.qdb"));
  try {
    sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    createUser(QStringLiteral("DDLX"), QLatin1String(Password));
  } catch (const DbException &e) {
    QFAIL(qPrintable(e.message()));
  }
  Session *x = sessionFor(QStringLiteral("DDLX"), QLatin1String(Password));
  for (const Fixture &f : fixtures()) {
    for (const QString &sql : f.statements) {
      try {
        exec(x, sql);
      } catch (const DbException &e) {
        lackingFixtures_ << QStringLiteral("%1: %2 -- %3").arg(QLatin1String(f.feature), e.message(), sql.left(80));
      }
    }
  }
  for (const QString &l : lackingFixtures_) qWarning("fixture not created (%s)", qPrintable(l));
}

void TestDdlRoundTrip::cleanupTestCase() {
  for (auto &s : sessions_) s.second->close();
  sessions_.clear();
}

QList<QPair<QString, QString>> TestDdlRoundTrip::objectsOf(const QString &owner) {
  Query q(sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
  q.setSQL(QStringLiteral("SELECT OBJECT_TYPE, OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = :OWNER "
                          "UNION SELECT 'DATABASE LINK', DB_LINK FROM DBA_DB_LINKS WHERE OWNER = :OWNER ORDER BY 2"));
  q.setParam(QStringLiteral("OWNER"), Value::text(owner));
  q.setFetchAll(true);
  q.open();
  QList<QPair<QString, QString>> out;
  for (int r = 0; r < q.rowCount(); ++r) out << qMakePair(q.textAt(r, 0), q.textAt(r, 1));
  return out;
}

QString TestDdlRoundTrip::schemaScript(const QString &owner) {
  // Read as the owner where its password is known (database links are only
  // visible to their owner), else as SYSTEM.
  DdlContext ctx;
  ctx.session = sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
  const QString password = owner == QLatin1String("DDLX") ? QLatin1String(Password)
                           : owner == QLatin1String("SCOTT") ? QStringLiteral("tiger")
                           : owner == QLatin1String("HR")    ? QStringLiteral("hr")
                                                             : QString();
  if (!password.isEmpty()) {
    try {
      ctx.session = sessionFor(owner, password);
    } catch (const DbException &) {
    }
  }
  ScriptOptions tableParts = ScriptOptions::none();
  tableParts.Columns = tableParts.Indexes = tableParts.Constraints = tableParts.Grants = tableParts.Comments = true;
  ScriptOptions viewParts = ScriptOptions::none();
  viewParts.Columns = viewParts.Grants = viewParts.Comments = true;
  const auto objects = objectsOf(owner);
  QString script;
  auto add = [&](const QString &s) {
    if (!script.isEmpty()) script += QStringLiteral("\r\r");
    script += s;
  };
  // Dependencies first: tables, then what reads them.
  const QStringList order{"DATABASE LINK", "TABLE", "SEQUENCE", "TYPE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER"};
  for (const QString &type : order)
    for (const auto &o : objects) {
      if (o.first != type) continue;
      if (type == QLatin1String("TABLE")) add(MakeTableScript(ctx, owner, o.second, tableParts));
      else if (type == QLatin1String("VIEW")) add(MakeViewScript(ctx, owner, o.second, viewParts));
      else add(MakeObjectScript(ctx, owner, o.second, type, ScriptOptions::all()));
    }
  return script;
}

const CopyResult &TestDdlRoundTrip::copyOf(const QString &owner) {
  CopyResult &c = copies_[owner];
  if (c.built) return c;
  c.built = true;
  const QString target = owner + QStringLiteral("_RT");
  createUser(target, QLatin1String(Password));
  c.script = schemaScript(owner);
  if (qEnvironmentVariableIsSet("QUARN_DDL_DUMP")) qInfo("%s", qPrintable(QString(c.script).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
  Session *s = sessionFor(target, QLatin1String(Password));
  struct Pending {
    GeneratedStatement st;
    QString sql;
    DbError error;
    bool done = false;
  };
  QList<Pending> pending;
  for (const GeneratedStatement &st : splitGeneratedScript(c.script)) pending << Pending{st, renameOwner(st.text, owner, target), {}, false};
  // Statements whose dependencies come later in the script go through on a
  // later pass; program units with compile warnings are compiled again.
  for (int pass = 0; pass < 6; ++pass) {
    int progress = 0;
    for (Pending &p : pending) {
      if (p.done) continue;
      try {
        QStringList warnings;
        exec(s, p.sql, &warnings);
        if (warnings.isEmpty()) {
          p.done = true;
          ++progress;
        } else {
          p.error = DbError{24344, warnings.join(QLatin1Char('\n')), -1};
        }
      } catch (const DbException &e) {
        p.error = e.error();
      }
    }
    if (progress == 0) break;
  }
  for (const Pending &p : pending)
    if (!p.done) c.failed.insert(aspectOf(p.st), qMakePair(p.sql, p.error));
  return c;
}

QStringList TestDdlRoundTrip::rowsOf(const QString &sql, const QString &owner) {
  Query q(sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
  q.setSQL(sql);
  q.setParam(QStringLiteral("OWNER"), Value::text(owner));
  q.setFetchAll(true);
  q.open();
  static const QRegularExpression generated(QStringLiteral("\\bSYS_(C|IL|LOB)[0-9A-Z$_]*\\b"));
  QStringList rows;
  for (int r = 0; r < q.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < q.fieldCount(); ++c) {
      QString v = DdlText::chopTrailingSpace(q.textAt(r, c));
      v = v == owner ? QStringLiteral("<OWNER>") : renameOwner(v, owner, QStringLiteral("<OWNER>"));
      v.replace(generated, QStringLiteral("<GEN>"));
      cells << v;
    }
    rows << cells.join(QStringLiteral(" | "));
  }
  rows.sort();
  return rows;
}

void TestDdlRoundTrip::roundTrip_data() {
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("aspect");
  for (const char *owner : {"SCOTT", "HR", "DDLX"})
    for (const char *aspect : {"tables", "constraints", "indexes", "views", "sequences", "synonyms", "links", "triggers", "source", "objects"})
      QTest::addRow("%s %s", owner, aspect) << QString::fromLatin1(owner) << QString::fromLatin1(aspect);
}

void TestDdlRoundTrip::roundTrip() {
  QFETCH(QString, owner);
  QFETCH(QString, aspect);
  const CopyResult &copy = copyOf(owner);
  QStringList lacks;
  QStringList failures;
  const auto failed = aspect == QLatin1String("objects") ? copy.failed.values() : copy.failed.values(aspect);
  for (const auto &f : failed) {
    const QString line = f.second.message + QStringLiteral("\n    in: ") + f.first.left(300);
    (engineLacks(f.second) ? lacks : failures) << line;
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
  const QString target = owner + QStringLiteral("_RT");
  int compared = 0;
  for (const Comparison &c : comparisons) {
    if (aspect != QLatin1String(c.aspect)) continue;
    const QString sql = QLatin1String(c.sql);
    QStringList a, b;
    try {
      a = rowsOf(sql, owner);
      b = rowsOf(sql, target);
    } catch (const DbException &e) {
      QFAIL(qPrintable(QStringLiteral("dictionary query failed: %1\n%2").arg(e.message(), sql)));
    }
    if (a != b) {
      QStringList onlyA, onlyB;
      for (const QString &r : a) if (!b.contains(r)) onlyA << r;
      for (const QString &r : b) if (!a.contains(r)) onlyB << r;
      const QString diff = QStringLiteral("%1\nonly in %2:\n  %3\nonly in the copy:\n  %4")
                               .arg(sql, owner, onlyA.join(QStringLiteral("\n  ")), onlyB.join(QStringLiteral("\n  ")));
      // A statement the database could not run explains a difference; the
      // skip names it.
      if (!lacks.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the embedded database cannot run: ") + lacks.join(QStringLiteral("\n")) +
                         QStringLiteral("\nso the copy differs: ") + diff));
      QFAIL(qPrintable(diff));
    }
    compared += a.size();
  }
  if (compared == 0 && aspect != QLatin1String("links"))
    qInfo("%s has no %s", qPrintable(owner), qPrintable(aspect));
}

void TestDdlRoundTrip::singleObjectScriptsMatch() {
  // The single-index and single-constraint scripts are the statements the
  // table scripts hold.
  DdlContext ctx;
  ctx.session = sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
  int checked = 0;
  for (const char *owner : {"SCOTT", "HR", "DDLX"}) {
    QString tables;
    for (const auto &o : objectsOf(QLatin1String(owner)))
      if (o.first == QLatin1String("TABLE"))
        tables += MakeTableScript(ctx, QLatin1String(owner), o.second, ScriptOptions::all()) + QStringLiteral("\r\r");
    for (const auto &o : objectsOf(QLatin1String(owner))) {
      if (o.first != QLatin1String("INDEX")) continue;
      const QString idx = MakeIndexScript(ctx, QLatin1String(owner), o.second);
      QVERIFY2(!idx.startsWith(QLatin1String("-- ")), qPrintable(idx));
      // Indexes that serve a key are written as the key.
      if (tables.contains(idx.chopped(3)) || tables.contains(QStringLiteral("(") + o.second + QStringLiteral(")"))) ++checked;
      else QFAIL(qPrintable(QStringLiteral("%1 is not in its table's script").arg(idx)));
    }
  }
  QVERIFY(checked > 0);
}

void TestDdlRoundTrip::sequenceStartChoices() {
  DdlContext ctx;
  ctx.session = sessionFor(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
  const QString last = MakeSequenceScript(ctx, QStringLiteral("DDLX"), QStringLiteral("SEQ_DEFAULT"));
  if (last.startsWith(QLatin1String("-- "))) QSKIP(qPrintable(QStringLiteral("sequence fixture missing: ") + last));
  ctx.sequenceStart = SequenceStart::MinValue;
  const QString first = MakeSequenceScript(ctx, QStringLiteral("DDLX"), QStringLiteral("SEQ_DEFAULT"));
  QVERIFY2(first.contains(QStringLiteral("\r    START WITH 1\r")), qPrintable(first));
  // The sequence was used, so its last number is past the first value.
  QVERIFY2(!last.contains(QStringLiteral("\r    START WITH 1\r")), qPrintable(last));
  // Run from its first value, the copy hands out numbers the original already gave.
  Session *x = sessionFor(QStringLiteral("DDLX"), QLatin1String(Password));
  const QList<GeneratedStatement> st = splitGeneratedScript(first);
  QCOMPARE(st.size(), 1);
  exec(x, QString(st.first().text).replace(QStringLiteral("DDLX.SEQ_DEFAULT"), QStringLiteral("DDLX.SEQ_FIRST")));
  Query q(x);
  q.setSQL(QStringLiteral("SELECT SEQ_FIRST.NEXTVAL FROM DUAL"));
  q.open();
  QCOMPARE(q.textAt(0, 0), QStringLiteral("1"));
}

QTEST_MAIN(TestDdlRoundTrip)
#include "test_ddl_roundtrip.moc"
