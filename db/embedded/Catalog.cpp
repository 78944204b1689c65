#include "db/embedded/Catalog.h"
#include "db/embedded/PlanTable.h"
#include "db/embedded/WorkloadRepository.h"
#include "db/SqlText.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SysViews.h"

#include <QDateTime>
#include <sqlite3.h>

namespace quarn::embedded {

// ---------------------------------------------------------------- small helpers

QString sqlQuote(const QString &ident) { return SqlText::quoteIdentifier(ident); }

QString sqlString(const QString &s) {
  QString t = s;
  t.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

std::optional<DbError> oraErrorInMessage(const QString &sqliteMessage) {
  if (!sqliteMessage.startsWith(QLatin1String("ORA-"))) return std::nullopt;
  bool ok = false;
  const int code = sqliteMessage.mid(4, 5).toInt(&ok);
  if (!ok) return std::nullopt;
  DbError e;
  e.code = code;
  e.message = sqliteMessage;
  return e;
}

namespace {

[[noreturn]] void throwSqlite(sqlite3 *db, const QString &sql) {
  const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
  if (const auto e = oraErrorInMessage(msg)) throw DbException(*e);
  const int rc = sqlite3_extended_errcode(db);
  if ((rc & 0xff) == SQLITE_INTERRUPT) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
    throw DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
  throw DbException(600, QStringLiteral("internal error code, arguments: [sqlite], [%1], [%2]").arg(msg, sql.left(200)));
}

void bindAll(sqlite3 *db, sqlite3_stmt *st, const QVariantList &binds, const QString &sql) {
  for (int i = 0; i < binds.size(); ++i) {
    const QVariant &v = binds.at(i);
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) rc = sqlite3_bind_null(st, i + 1);
    else {
      switch (v.metaType().id()) {
      case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool: case QMetaType::UInt: case QMetaType::Long:
        rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        break;
      case QMetaType::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray u = v.toString().toUtf8();
        rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
      }
      }
    }
    if (rc != SQLITE_OK) throwSqlite(db, sql);
  }
}

QVariant columnVariant(sqlite3_stmt *st, int i) {
  switch (sqlite3_column_type(st, i)) {
  case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
  case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
  case SQLITE_TEXT:
    return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
  case SQLITE_BLOB:
    return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
  default: return QVariant();
  }
}

struct Stmt {
  sqlite3_stmt *st = nullptr;
  Stmt(sqlite3 *db, const QString &sql) {
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) throwSqlite(db, sql);
  }
  ~Stmt() { sqlite3_finalize(st); }
};

} // namespace

void sqlExec(sqlite3 *db, const QString &sql) {
  const QByteArray u = sql.toUtf8();
  char *err = nullptr;
  if (sqlite3_exec(db, u.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    throwSqlite(db, sql);
  }
}

void sqlRun(sqlite3 *db, const QString &sql, const QVariantList &binds) {
  Stmt s(db, sql);
  bindAll(db, s.st, binds, sql);
  int rc;
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {}
  if (rc != SQLITE_DONE) throwSqlite(db, sql);
}

std::vector<QVariantList> sqlRows(sqlite3 *db, const QString &sql, const QVariantList &binds) {
  Stmt s(db, sql);
  bindAll(db, s.st, binds, sql);
  std::vector<QVariantList> out;
  int rc;
  const int n = sqlite3_column_count(s.st);
  while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << columnVariant(s.st, i);
    out.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throwSqlite(db, sql);
  return out;
}

qint64 sqlScalarInt(sqlite3 *db, const QString &sql, const QVariantList &binds, qint64 def) {
  auto rows = sqlRows(db, sql, binds);
  if (rows.empty() || rows[0].isEmpty() || rows[0][0].isNull()) return def;
  return rows[0][0].toLongLong();
}

QString sqlScalarText(sqlite3 *db, const QString &sql, const QVariantList &binds) {
  auto rows = sqlRows(db, sql, binds);
  if (rows.empty() || rows[0].isEmpty()) return QString();
  return rows[0][0].toString();
}

// ---------------------------------------------------------------- types

QString physicalType(const QString &dataType) {
  const QString t = dataType.toUpper();
  if (t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("BINARY_")) ||
      t == QLatin1String("INTEGER"))
    return QStringLiteral("NUMERIC");
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP"))) return QStringLiteral("REAL");
  if (t.startsWith(QLatin1String("RAW")) || t == QLatin1String("BLOB") || t == QLatin1String("LONG RAW") || t == QLatin1String("BFILE"))
    return QStringLiteral("BLOB");
  return QStringLiteral("TEXT");
}

// ---------------------------------------------------------------- dictionary

namespace {

const char *const kDictionaryDdl = R"SQL(
CREATE TABLE "Q$META"(K TEXT PRIMARY KEY, V);
CREATE TABLE "Q$USERS"(USER_ID INTEGER PRIMARY KEY, USERNAME TEXT NOT NULL UNIQUE, ACCOUNT_STATUS TEXT DEFAULT 'OPEN',
  LOCK_DATE REAL, EXPIRY_DATE REAL, DEFAULT_TABLESPACE TEXT DEFAULT 'USERS', TEMPORARY_TABLESPACE TEXT DEFAULT 'TEMP',
  CREATED REAL, PROFILE TEXT DEFAULT 'DEFAULT', IS_DBA INTEGER DEFAULT 0, ORACLE_MAINTAINED TEXT DEFAULT 'N',
  SALT11 BLOB, VFR11 BLOB, SALT12 BLOB, VFR12 BLOB, ITER12 INTEGER, LAST_LOGIN REAL);
CREATE TABLE "Q$OBJECTS"(OBJECT_ID INTEGER PRIMARY KEY, OWNER TEXT NOT NULL, OBJECT_NAME TEXT NOT NULL,
  OBJECT_TYPE TEXT NOT NULL, NAMESPACE INTEGER NOT NULL, CREATED REAL, LAST_DDL_TIME REAL, STATUS TEXT DEFAULT 'VALID',
  TEMPORARY TEXT DEFAULT 'N', GENERATED TEXT DEFAULT 'N', PHYS TEXT, TABLESPACE_NAME TEXT, ATTRS TEXT,
  NUM_ROWS INTEGER, BLOCKS INTEGER, AVG_ROW_LEN INTEGER, LAST_ANALYZED REAL,
  UNIQUE(OWNER, NAMESPACE, OBJECT_NAME));
CREATE INDEX "Q$OBJECTS_NAME" ON "Q$OBJECTS"(OWNER, OBJECT_NAME);
CREATE INDEX "Q$OBJECTS_TYPE" ON "Q$OBJECTS"(OBJECT_TYPE, OWNER);
CREATE TABLE "Q$COLUMNS"(OBJ_ID INTEGER NOT NULL, COLUMN_ID INTEGER NOT NULL, COLUMN_NAME TEXT NOT NULL,
  DATA_TYPE TEXT NOT NULL, DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, NULLABLE TEXT DEFAULT 'Y',
  DATA_DEFAULT TEXT, CHAR_LENGTH INTEGER DEFAULT 0, CHAR_USED TEXT, NUM_DISTINCT INTEGER, NUM_NULLS INTEGER,
  LOW_VALUE BLOB, HIGH_VALUE BLOB, DENSITY REAL, LAST_ANALYZED REAL, AVG_COL_LEN INTEGER,
  PRIMARY KEY(OBJ_ID, COLUMN_ID));
CREATE UNIQUE INDEX "Q$COLUMNS_NAME" ON "Q$COLUMNS"(OBJ_ID, COLUMN_NAME);
CREATE TABLE "Q$CONSTRAINTS"(OWNER TEXT NOT NULL, CONSTRAINT_NAME TEXT NOT NULL, CONSTRAINT_TYPE TEXT NOT NULL,
  TABLE_OBJ INTEGER NOT NULL, SEARCH_CONDITION TEXT, R_OWNER TEXT, R_CONSTRAINT_NAME TEXT, DELETE_RULE TEXT,
  STATUS TEXT DEFAULT 'ENABLED', "DEFERRABLE" TEXT DEFAULT 'NOT DEFERRABLE', "DEFERRED" TEXT DEFAULT 'IMMEDIATE',
  VALIDATED TEXT DEFAULT 'VALIDATED', GENERATED TEXT DEFAULT 'USER NAME', INDEX_OWNER TEXT, INDEX_NAME TEXT,
  LAST_CHANGE REAL, PRIMARY KEY(OWNER, CONSTRAINT_NAME));
CREATE INDEX "Q$CONSTRAINTS_TABLE" ON "Q$CONSTRAINTS"(TABLE_OBJ);
CREATE INDEX "Q$CONSTRAINTS_REF" ON "Q$CONSTRAINTS"(R_OWNER, R_CONSTRAINT_NAME);
CREATE TABLE "Q$CONS_COLUMNS"(OWNER TEXT NOT NULL, CONSTRAINT_NAME TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL, POSITION INTEGER);
CREATE INDEX "Q$CONS_COLUMNS_C" ON "Q$CONS_COLUMNS"(OWNER, CONSTRAINT_NAME);
CREATE TABLE "Q$INDEXES"(OBJ_ID INTEGER PRIMARY KEY, TABLE_OBJ INTEGER NOT NULL, UNIQUENESS TEXT NOT NULL,
  INDEX_TYPE TEXT DEFAULT 'NORMAL');
CREATE INDEX "Q$INDEXES_TABLE" ON "Q$INDEXES"(TABLE_OBJ);
CREATE TABLE "Q$IND_COLUMNS"(INDEX_OBJ INTEGER NOT NULL, COLUMN_POSITION INTEGER NOT NULL, COLUMN_NAME TEXT NOT NULL,
  DESCEND TEXT DEFAULT 'ASC', COLUMN_EXPRESSION TEXT, PRIMARY KEY(INDEX_OBJ, COLUMN_POSITION));
CREATE TABLE "Q$SEQUENCES"(OBJ_ID INTEGER PRIMARY KEY, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG TEXT,
  ORDER_FLAG TEXT, CACHE_SIZE INTEGER, LAST_NUMBER);
CREATE TABLE "Q$SYNONYMS"(OBJ_ID INTEGER PRIMARY KEY, TABLE_OWNER TEXT, TABLE_NAME TEXT, DB_LINK TEXT);
CREATE TABLE "Q$VIEWS"(OBJ_ID INTEGER PRIMARY KEY, TEXT TEXT, READ_ONLY TEXT DEFAULT 'N');
CREATE TABLE "Q$COMMENTS"(OBJ_ID INTEGER NOT NULL, COLUMN_NAME TEXT NOT NULL, COMMENTS TEXT, PRIMARY KEY(OBJ_ID, COLUMN_NAME));
CREATE TABLE "Q$SOURCE"(OBJ_ID INTEGER NOT NULL, LINE INTEGER NOT NULL, TEXT TEXT, PRIMARY KEY(OBJ_ID, LINE));
CREATE TABLE "Q$ERRORS"(OBJ_ID INTEGER NOT NULL, SEQUENCE INTEGER NOT NULL, LINE INTEGER, POSITION INTEGER, TEXT TEXT,
  ATTRIBUTE TEXT DEFAULT 'ERROR', MESSAGE_NUMBER INTEGER, PRIMARY KEY(OBJ_ID, SEQUENCE));
CREATE TABLE "Q$TRIGGERS"(OBJ_ID INTEGER PRIMARY KEY, TABLE_OBJ INTEGER, TRIGGER_TYPE TEXT, TRIGGERING_EVENT TEXT,
  BASE_OBJECT_TYPE TEXT DEFAULT 'TABLE', COLUMN_NAME TEXT, REFERENCING_NAMES TEXT, WHEN_CLAUSE TEXT,
  STATUS TEXT DEFAULT 'ENABLED', DESCRIPTION TEXT, ACTION_TYPE TEXT DEFAULT 'PL/SQL', TRIGGER_BODY TEXT);
CREATE TABLE "Q$TRIGGER_COLS"(TRIGGER_OBJ INTEGER, COLUMN_NAME TEXT, COLUMN_LIST TEXT, COLUMN_USAGE TEXT);
CREATE TABLE "Q$ARGUMENTS"(OBJECT_ID INTEGER, PACKAGE_NAME TEXT, OBJECT_NAME TEXT, OVERLOAD TEXT, SUBPROGRAM_ID INTEGER,
  ARGUMENT_NAME TEXT, POSITION INTEGER, SEQUENCE INTEGER, DATA_LEVEL INTEGER, DATA_TYPE TEXT, DEFAULTED TEXT,
  IN_OUT TEXT, DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, TYPE_OWNER TEXT, TYPE_NAME TEXT);
CREATE TABLE "Q$TAB_PRIVS"(GRANTOR TEXT NOT NULL, GRANTEE TEXT NOT NULL, OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL,
  PRIVILEGE TEXT NOT NULL, GRANTABLE TEXT DEFAULT 'NO', TYPE TEXT, PRIMARY KEY(GRANTEE, OWNER, TABLE_NAME, PRIVILEGE, GRANTOR));
CREATE TABLE "Q$SYS_PRIVS"(GRANTEE TEXT NOT NULL, PRIVILEGE TEXT NOT NULL, ADMIN_OPTION TEXT DEFAULT 'NO', PRIMARY KEY(GRANTEE, PRIVILEGE));
CREATE TABLE "Q$ROLE_PRIVS"(GRANTEE TEXT NOT NULL, GRANTED_ROLE TEXT NOT NULL, ADMIN_OPTION TEXT DEFAULT 'NO',
  DEFAULT_ROLE TEXT DEFAULT 'YES', PRIMARY KEY(GRANTEE, GRANTED_ROLE));
CREATE TABLE "Q$ROLES"(ROLE TEXT PRIMARY KEY, ROLE_ID INTEGER, PASSWORD_REQUIRED TEXT DEFAULT 'NO', AUTHENTICATION_TYPE TEXT DEFAULT 'NONE', ORACLE_MAINTAINED TEXT DEFAULT 'N');
CREATE TABLE "Q$DB_LINKS"(OWNER TEXT NOT NULL, DB_LINK TEXT NOT NULL, USERNAME TEXT, HOST TEXT, CREATED REAL, PRIMARY KEY(OWNER, DB_LINK));
CREATE TABLE "Q$DEPENDENCIES"(OBJ_ID INTEGER NOT NULL, REF_OBJ_ID INTEGER NOT NULL, PRIMARY KEY(OBJ_ID, REF_OBJ_ID));
CREATE INDEX "Q$DEPENDENCIES_REF" ON "Q$DEPENDENCIES"(REF_OBJ_ID);
CREATE TABLE "Q$TABLESPACES"(TABLESPACE_NAME TEXT PRIMARY KEY, CONTENTS TEXT DEFAULT 'PERMANENT', STATUS TEXT DEFAULT 'ONLINE',
  FILE_NAME TEXT, FILE_ID INTEGER);
CREATE TABLE "SYS.DUAL"(DUMMY TEXT);
INSERT INTO "SYS.DUAL" VALUES ('X');
INSERT INTO "Q$TABLESPACES" VALUES ('SYSTEM','PERMANENT','ONLINE','system01.dbf',1),('SYSAUX','PERMANENT','ONLINE','sysaux01.dbf',3),
  ('UNDOTBS1','UNDO','ONLINE','undotbs01.dbf',4),('TEMP','TEMPORARY','ONLINE','temp01.dbf',1),('USERS','PERMANENT','ONLINE','users01.dbf',7);
)SQL";

} // namespace

void Catalog::createDictionary(sqlite3 *db) {
  sqlExec(db, QString::fromUtf8(kDictionaryDdl));
  const double now = julianNow(false);
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$META\" VALUES ('DICTVER', 1), ('NEXT_SYS_C', 10000), ('CREATED', ?), ('DBID', ?)"),
         {now, qint64(1000000000 + (QDateTime::currentMSecsSinceEpoch() % 1000000000))});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$USERS\"(USER_ID, USERNAME, CREATED, IS_DBA, ORACLE_MAINTAINED, DEFAULT_TABLESPACE) VALUES "
                            "(0, 'SYS', ?, 1, 'Y', 'SYSTEM'), (5, 'SYSTEM', ?, 1, 'Y', 'SYSTEM')"),
         {now, now});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, PHYS, TABLESPACE_NAME) "
                            "VALUES ('SYS', 'DUAL', 'TABLE', 1, ?, ?, 'SYS.DUAL', 'SYSTEM')"),
         {now, now});
  const qint64 dual = sqlite3_last_insert_rowid(db);
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$COLUMNS\"(OBJ_ID, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, NULLABLE, CHAR_LENGTH, CHAR_USED) "
                            "VALUES (?, 1, 'DUMMY', 'VARCHAR2', 1, 'Y', 1, 'B')"),
         {dual});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME) "
                            "VALUES ('PUBLIC', 'DUAL', 'SYNONYM', 1, ?, ?)"),
         {now, now});
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$SYNONYMS\" VALUES (?, 'SYS', 'DUAL', NULL)"), {qint64(sqlite3_last_insert_rowid(db))});
  for (const char *role : {"CONNECT", "RESOURCE", "DBA", "SELECT_CATALOG_ROLE", "PUBLIC"})
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$ROLES\"(ROLE, ORACLE_MAINTAINED) VALUES (?, 'Y')"), {QString::fromLatin1(role)});
  createSysViews(db);
}

int Catalog::sysViewsVersion() { return sysViewDefinitionsVersion(); }

namespace {

// The dictionary views are read by owner and name. Without statistics the
// planner takes an owner for as selective as a name and walks every
// constraint of the owner to find those of one table; fixed statistics of
// the catalogue's shape (an owner holds many rows, a name a handful) make it
// start from the name. They describe proportions, not counts, so they never
// go stale.
void tuneDictionaryLookups(sqlite3 *db) {
  sqlExec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS \"Q$OBJECTS_ONAME\" ON \"Q$OBJECTS\"(OBJECT_NAME)"));
  sqlExec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS \"Q$TRIGGERS_TABLE\" ON \"Q$TRIGGERS\"(TABLE_OBJ)"));
  sqlExec(db, QStringLiteral("ANALYZE \"Q$META\"")); // creates sqlite_stat1
  static const char *const stats[][3] = {
      {"Q$OBJECTS", "Q$OBJECTS_NAME", "10000 500 1"},
      {"Q$OBJECTS", "Q$OBJECTS_ONAME", "10000 2"},
      {"Q$OBJECTS", "Q$OBJECTS_TYPE", "10000 1000 100"},
      {"Q$OBJECTS", "sqlite_autoindex_Q$OBJECTS_1", "10000 500 300 1"},
      {"Q$COLUMNS", "sqlite_autoindex_Q$COLUMNS_1", "100000 10 1"},
      {"Q$COLUMNS", "Q$COLUMNS_NAME", "100000 10 1"},
      {"Q$CONSTRAINTS", "sqlite_autoindex_Q$CONSTRAINTS_1", "20000 1000 1"},
      {"Q$CONSTRAINTS", "Q$CONSTRAINTS_TABLE", "20000 3"},
      {"Q$CONSTRAINTS", "Q$CONSTRAINTS_REF", "20000 4000 2"},
      {"Q$CONS_COLUMNS", "Q$CONS_COLUMNS_C", "30000 1500 2"},
      {"Q$INDEXES", "Q$INDEXES_TABLE", "5000 2"},
      {"Q$IND_COLUMNS", "sqlite_autoindex_Q$IND_COLUMNS_1", "10000 2 1"},
      {"Q$TRIGGERS", "Q$TRIGGERS_TABLE", "1000 2"},
  };
  for (const auto &s : stats) {
    sqlRun(db, QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl = ? AND idx = ?"), {QString::fromLatin1(s[0]), QString::fromLatin1(s[1])});
    sqlRun(db, QStringLiteral("INSERT INTO sqlite_stat1(tbl, idx, stat) VALUES (?, ?, ?)"),
           {QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), QString::fromLatin1(s[2])});
  }
}

} // namespace

void Catalog::createSysViews(sqlite3 *db) {
  // drop what an older engine created
  auto old = sqlRows(db, QStringLiteral("SELECT OBJECT_ID, PHYS FROM \"Q$OBJECTS\" WHERE OWNER='SYS' AND OBJECT_TYPE='VIEW'"));
  for (const auto &r : old) {
    sqlExec(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(r[1].toString())));
    const qint64 id = r[0].toLongLong();
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$COLUMNS\" WHERE OBJ_ID=?"), {id});
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$VIEWS\" WHERE OBJ_ID=?"), {id});
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID=?"), {id});
    sqlRun(db, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID=?"), {id});
  }
  sqlRun(db, QStringLiteral("DELETE FROM \"Q$SYNONYMS\" WHERE OBJ_ID IN (SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER='PUBLIC' AND OBJECT_TYPE='SYNONYM' "
                            "AND OBJECT_NAME IN (SELECT TABLE_NAME FROM \"Q$SYNONYMS\" s WHERE s.TABLE_OWNER='SYS' AND s.TABLE_NAME <> 'DUAL'))"),
         {});
  sqlRun(db, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OWNER='PUBLIC' AND OBJECT_TYPE='SYNONYM' AND OBJECT_ID NOT IN (SELECT OBJ_ID FROM \"Q$SYNONYMS\")"), {});
  tuneDictionaryLookups(db);
  // Identity columns: a database file from an engine without them gains the table here.
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$IDENTITY\"(OBJ_ID INTEGER NOT NULL, COLUMN_NAME TEXT NOT NULL, SEQ_OBJ INTEGER NOT NULL, "
                             "GENERATION_TYPE TEXT NOT NULL, ON_NULL TEXT DEFAULT 'N', START_WITH, PRIMARY KEY(OBJ_ID, COLUMN_NAME))"));
  // The plan table and the tuning tasks, for a file from an engine without them.
  ensurePlanObjects(db);
  // The workload repository's snapshots, statistics and ADDM tasks.
  WorkloadRepository::ensureTables(db);
  // The recycle bin: dropped tables and their indexes and triggers, and the
  // original names of their constraints.
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$RECYCLEBIN\"(OBJ_ID INTEGER PRIMARY KEY, OWNER TEXT NOT NULL, "
                             "OBJECT_NAME TEXT NOT NULL, ORIGINAL_NAME TEXT NOT NULL, OPERATION TEXT DEFAULT 'DROP', TYPE TEXT NOT NULL, "
                             "TS_NAME TEXT, CREATETIME REAL, DROPTIME REAL, DROPSCN INTEGER, BASE_OBJECT INTEGER NOT NULL, "
                             "RELATED INTEGER NOT NULL)"));
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$RECYCLEBIN_CONS\"(BASE_OBJECT INTEGER NOT NULL, OWNER TEXT NOT NULL, "
                             "BIN_NAME TEXT NOT NULL, ORIGINAL_NAME TEXT NOT NULL)"));
  // A database file from an engine that kept links outside the object list.
  sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME) "
                            "SELECT OWNER, DB_LINK, 'DATABASE LINK', ?, CREATED, CREATED FROM \"Q$DB_LINKS\""),
         {int(NsLink)});

  ensureSecurityObjects(db);

  const double now = julianNow(false);
  for (const SysViewDef &v : sysViewDefinitions()) {
    const QString phys = QStringLiteral("SYS.") + v.name;
    QStringList colNames;
    for (const auto &c : v.columns) colNames << sqlQuote(c.name);
    sqlExec(db, QStringLiteral("CREATE VIEW %1(%2) AS %3").arg(sqlQuote(phys), colNames.join(QLatin1Char(',')), v.sql));
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, PHYS) "
                              "VALUES ('SYS', ?, 'VIEW', 1, ?, ?, ?)"),
           {v.name, now, now, phys});
    const qint64 id = sqlite3_last_insert_rowid(db);
    int k = 0;
    for (const auto &c : v.columns) {
      ++k;
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$COLUMNS\"(OBJ_ID, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, "
                                "DATA_SCALE, NULLABLE, CHAR_LENGTH, CHAR_USED) VALUES (?,?,?,?,?,?,?,?,?,?)"),
             {id, k, c.name, c.dataType, c.dataLength, c.precision < 0 ? QVariant() : QVariant(c.precision),
              c.scale < 0 ? QVariant() : QVariant(c.scale), QStringLiteral("Y"), c.charLength,
              c.charUsed.isEmpty() ? QVariant() : QVariant(c.charUsed)});
      if (!c.comment.isEmpty()) sqlRun(db, QStringLiteral("INSERT INTO \"Q$COMMENTS\" VALUES (?, ?, ?)"), {id, c.name, c.comment});
    }
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$VIEWS\"(OBJ_ID, TEXT, READ_ONLY) VALUES (?, ?, 'Y')"), {id, v.sql});
    if (!v.comment.isEmpty())
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$COMMENTS\" VALUES (?, '', ?)"), {id, v.comment});
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME) "
                              "VALUES ('PUBLIC', ?, 'SYNONYM', 1, ?, ?)"),
           {v.name, now, now});
    const qint64 syn = sqlScalarInt(db, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER='PUBLIC' AND NAMESPACE=1 AND OBJECT_NAME=?"), {v.name});
    sqlRun(db, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYNONYMS\" VALUES (?, 'SYS', ?, NULL)"), {syn, v.name});
  }
  sqlRun(db, QStringLiteral("INSERT OR REPLACE INTO \"Q$META\" VALUES ('SYSVIEWS', ?)"), {sysViewDefinitionsVersion()});
}

// ---------------------------------------------------------------- look-ups

Catalog::Catalog(sqlite3 *db) : db_(db), privileges_(db) {}
Catalog::~Catalog() = default;

void Catalog::invalidate() {
  byName_.clear();
  byId_.clear();
  privileges_.invalidate();
}

CatObjectPtr Catalog::load(sqlite3_stmt *st) {
  auto o = std::make_shared<CatObject>();
  auto text = [&](int i) {
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
  };
  o->id = sqlite3_column_int64(st, 0);
  o->owner = text(1);
  o->name = text(2);
  o->type = text(3);
  o->phys = text(4);
  o->status = text(5);
  o->temporary = text(6) == QLatin1String("Y");
  o->targetOwner = text(7);
  o->targetName = text(8);
  o->targetLink = text(9);
  if (o->type == QLatin1String("TABLE") || o->type == QLatin1String("VIEW")) {
    auto rows = sqlRows(db_, QStringLiteral("SELECT c.COLUMN_ID, c.COLUMN_NAME, c.DATA_TYPE, c.DATA_LENGTH, c.DATA_PRECISION, c.DATA_SCALE, "
                                            "c.NULLABLE, c.DATA_DEFAULT, c.CHAR_LENGTH, c.CHAR_USED, i.GENERATION_TYPE, i.ON_NULL "
                                            "FROM \"Q$COLUMNS\" c LEFT JOIN \"Q$IDENTITY\" i ON i.OBJ_ID = c.OBJ_ID AND i.COLUMN_NAME = c.COLUMN_NAME "
                                            "WHERE c.OBJ_ID=? ORDER BY c.COLUMN_ID"),
                        {o->id});
    for (const auto &r : rows) {
      CatColumn c;
      c.columnId = r[0].toInt();
      c.name = r[1].toString();
      c.dataType = r[2].toString();
      c.dataLength = r[3].toInt();
      c.precision = r[4].isNull() ? -1 : r[4].toInt();
      c.scale = r[5].isNull() ? -1 : r[5].toInt();
      c.nullable = r[6].toString() != QLatin1String("N");
      c.defaultText = r[7].toString();
      c.charLength = r[8].toInt();
      c.charUsed = r[9].toString();
      c.identity = r[10].toString();
      c.defaultOnNull = r[11].toString() == QLatin1String("Y");
      o->columns.push_back(std::move(c));
    }
  }
  return o;
}

namespace {
const char *const kObjectSelect =
    "SELECT o.OBJECT_ID, o.OWNER, o.OBJECT_NAME, o.OBJECT_TYPE, o.PHYS, o.STATUS, o.TEMPORARY, s.TABLE_OWNER, s.TABLE_NAME, s.DB_LINK "
    "FROM \"Q$OBJECTS\" o LEFT JOIN \"Q$SYNONYMS\" s ON s.OBJ_ID = o.OBJECT_ID ";
}

CatObjectPtr Catalog::find(const QString &owner, const QString &name) {
  const QString key = owner + QLatin1Char('\x1f') + name;
  auto it = byName_.constFind(key);
  if (it != byName_.constEnd()) return *it;
  const QString sql = QString::fromLatin1(kObjectSelect) + QStringLiteral("WHERE o.OWNER=? AND o.NAMESPACE=1 AND o.OBJECT_NAME=?");
  Stmt s(db_, sql);
  bindAll(db_, s.st, {owner, name}, sql);
  CatObjectPtr r;
  const int rc = sqlite3_step(s.st);
  if (rc == SQLITE_ROW) r = load(s.st);
  else if (rc != SQLITE_DONE) throwSqlite(db_, sql);
  byName_.insert(key, r);
  if (r) byId_.insert(r->id, r);
  return r;
}

CatObjectPtr Catalog::findById(qint64 id) {
  auto it = byId_.constFind(id);
  if (it != byId_.constEnd()) return *it;
  const QString sql = QString::fromLatin1(kObjectSelect) + QStringLiteral("WHERE o.OBJECT_ID=?");
  Stmt s(db_, sql);
  bindAll(db_, s.st, {id}, sql);
  CatObjectPtr r;
  if (sqlite3_step(s.st) == SQLITE_ROW) r = load(s.st);
  if (r) byId_.insert(id, r);
  return r;
}

CatObjectPtr Catalog::findInNamespace(const QString &owner, const QString &name, Namespace ns) {
  const QString sql = QString::fromLatin1(kObjectSelect) + QStringLiteral("WHERE o.OWNER=? AND o.NAMESPACE=%1 AND o.OBJECT_NAME=?").arg(int(ns));
  Stmt s(db_, sql);
  bindAll(db_, s.st, {owner, name}, sql);
  if (sqlite3_step(s.st) == SQLITE_ROW) return load(s.st);
  return nullptr;
}

CatObjectPtr Catalog::findIndex(const QString &owner, const QString &name) { return findInNamespace(owner, name, NsIndex); }

CatObjectPtr Catalog::findTrigger(const QString &owner, const QString &name) { return findInNamespace(owner, name, NsTrigger); }

bool Catalog::userExists(const QString &user) { return userId(user).has_value(); }

std::optional<qint64> Catalog::userId(const QString &user) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT USER_ID FROM \"Q$USERS\" WHERE USERNAME=?"), {user});
  if (rows.empty()) return std::nullopt;
  return rows[0][0].toLongLong();
}

CatObjectPtr Catalog::resolve(const QStringList &name, const QString &schema, int pos, bool followSynonyms) {
  CatObjectPtr o;
  if (name.size() == 1) {
    o = find(schema, name[0]);
    if (!o) o = find(QStringLiteral("PUBLIC"), name[0]);
  } else if (name.size() == 2) {
    o = find(name[0], name[1]);
  }
  if (!o) throw DbException(942, QStringLiteral("table or view does not exist"), pos);
  int depth = 0;
  while (followSynonyms && o->type == QLatin1String("SYNONYM") && o->targetLink.isEmpty()) {
    if (++depth > 16) throw DbException(1775, QStringLiteral("looping chain of synonyms"), pos);
    CatObjectPtr t = find(o->targetOwner, o->targetName);
    if (!t) throw DbException(980, QStringLiteral("synonym translation is no longer valid"), pos);
    o = t;
  }
  return o;
}

} // namespace quarn::embedded
