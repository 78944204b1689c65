/*
 * Creates, once per database, the objects that plans and the advisor are stored in. These are the
 * Q$ADVISOR_TASKS table, the SQLite table SYS.PLAN_TABLE$ with its rows in Q$OBJECTS and
 * Q$COLUMNS, public select, insert, update and delete grants on it, and a PUBLIC synonym
 * PLAN_TABLE naming it. ensurePlanObjects may run repeatedly: the plan table and the synonym are
 * each created only when their dictionary row is absent. The table's columns, order and types all
 * come from kColumns.
 */
#include "db/embedded/PlanTable.h"

#include "db/embedded/Catalog.h"
#include "db/embedded/OraFormat.h"

#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// One column of the plan table, used both for its SQLite definition and for its Q$COLUMNS row.
struct PlanColumn {
  const char *name;
  const char *type;
  int length;    // character length or 22 for NUMBER
  int precision; // -1: none
};

// The columns of Oracle's plan table, in its order.
const PlanColumn kColumns[] = {
    {"STATEMENT_ID", "VARCHAR2", 30, -1},      {"PLAN_ID", "NUMBER", 22, -1},           {"TIMESTAMP", "DATE", 7, -1},
    {"REMARKS", "VARCHAR2", 4000, -1},         {"OPERATION", "VARCHAR2", 30, -1},       {"OPTIONS", "VARCHAR2", 255, -1},
    {"OBJECT_NODE", "VARCHAR2", 128, -1},      {"OBJECT_OWNER", "VARCHAR2", 128, -1},   {"OBJECT_NAME", "VARCHAR2", 128, -1},
    {"OBJECT_ALIAS", "VARCHAR2", 261, -1},     {"OBJECT_INSTANCE", "NUMBER", 22, 38},   {"OBJECT_TYPE", "VARCHAR2", 30, -1},
    {"OPTIMIZER", "VARCHAR2", 255, -1},        {"SEARCH_COLUMNS", "NUMBER", 22, -1},    {"ID", "NUMBER", 22, 38},
    {"PARENT_ID", "NUMBER", 22, 38},           {"DEPTH", "NUMBER", 22, 38},             {"POSITION", "NUMBER", 22, 38},
    {"COST", "NUMBER", 22, 38},                {"CARDINALITY", "NUMBER", 22, 38},       {"BYTES", "NUMBER", 22, 38},
    {"OTHER_TAG", "VARCHAR2", 255, -1},        {"PARTITION_START", "VARCHAR2", 255, -1}, {"PARTITION_STOP", "VARCHAR2", 255, -1},
    {"PARTITION_ID", "NUMBER", 22, 38},        {"OTHER", "LONG", 0, -1},                {"OTHER_XML", "CLOB", 4000, -1},
    {"DISTRIBUTION", "VARCHAR2", 30, -1},      {"CPU_COST", "NUMBER", 22, 38},          {"IO_COST", "NUMBER", 22, 38},
    {"TEMP_SPACE", "NUMBER", 22, 38},          {"ACCESS_PREDICATES", "VARCHAR2", 4000, -1}, {"FILTER_PREDICATES", "VARCHAR2", 4000, -1},
    {"PROJECTION", "VARCHAR2", 4000, -1},      {"TIME", "NUMBER", 22, 38},              {"QBLOCK_NAME", "VARCHAR2", 128, -1},
};

} // namespace

void ensurePlanObjects(sqlite3 *db) {
  // IF NOT EXISTS makes this a no-op on later calls; UNIQUE(OWNER, TASK_NAME) rejects a second
  // task with the same name for one owner.
  sqlExec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"Q$ADVISOR_TASKS\"(TASK_ID INTEGER PRIMARY KEY, OWNER TEXT NOT NULL, "
                             "TASK_NAME TEXT NOT NULL, DESCRIPTION TEXT, CREATED REAL, LAST_MODIFIED REAL, EXECUTION_START REAL, "
                             "EXECUTION_END REAL, STATUS TEXT DEFAULT 'INITIAL', SQL_TEXT TEXT, PARSING_SCHEMA TEXT, SCOPE TEXT, "
                             "TIME_LIMIT INTEGER, REPORT TEXT, RECOMMENDATIONS INTEGER DEFAULT 0, ERROR_MESSAGE TEXT, UNIQUE(OWNER, TASK_NAME))"));
  // One timestamp serves as the created and last-DDL time of every row inserted below.
  const double now = julianNow(false);
  // Existence is judged by the dictionary row in namespace 1, not by SQLite's own schema.
  if (!sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = 'SYS' AND OBJECT_NAME = 'PLAN_TABLE$' AND NAMESPACE = 1"))) {
    const QString phys = QStringLiteral("SYS.PLAN_TABLE$");
    QStringList defs;
    // Each Oracle type maps through physicalType to the column's SQLite type, in kColumns order.
    for (const PlanColumn &c : kColumns) defs << sqlQuote(QString::fromLatin1(c.name)) + QLatin1Char(' ') + physicalType(QString::fromLatin1(c.type));
    sqlExec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(sqlQuote(phys), defs.join(QStringLiteral(", "))));
    // Registered as a temporary table of session duration, with PHYS naming the SQLite table just
    // created.
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, TEMPORARY, PHYS, "
                              "TABLESPACE_NAME, ATTRS) VALUES ('SYS', 'PLAN_TABLE$', 'TABLE', 1, ?, ?, 'Y', ?, NULL, '{\"DURATION\":\"SYS$SESSION\"}')"),
           {now, now, phys});
    // Read right after the object insert, before the column inserts move the last insert rowid on.
    const qint64 id = sqlite3_last_insert_rowid(db);
    int k = 0;
    for (const PlanColumn &c : kColumns) {
      const bool text = QLatin1String(c.type) == QLatin1String("VARCHAR2");
      // COLUMN_ID counts from 1 in kColumns order. Precision and scale stay null where precision
      // is -1, otherwise scale is 0. CHAR_LENGTH takes the length and CHAR_USED 'B' only for
      // VARCHAR2; other types get 0 and null.
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$COLUMNS\"(OBJ_ID, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, "
                                "NULLABLE, CHAR_LENGTH, CHAR_USED) VALUES (?,?,?,?,?,?,?,'Y',?,?)"),
             {id, ++k, QString::fromLatin1(c.name), QString::fromLatin1(c.type), c.length, c.precision < 0 ? QVariant() : QVariant(c.precision),
              c.precision < 0 ? QVariant() : QVariant(0), text ? c.length : 0, text ? QVariant(QStringLiteral("B")) : QVariant()});
    }
    // INSERT OR REPLACE overwrites a matching row instead of failing on a conflict, so grants left
    // from before do not stop this step.
    sqlRun(db, QStringLiteral("INSERT OR REPLACE INTO \"Q$TAB_PRIVS\"(GRANTOR, GRANTEE, OWNER, TABLE_NAME, PRIVILEGE, GRANTABLE, TYPE) "
                              "VALUES ('SYS', 'PUBLIC', 'SYS', 'PLAN_TABLE$', 'SELECT', 'NO', 'TABLE'), "
                              "('SYS', 'PUBLIC', 'SYS', 'PLAN_TABLE$', 'INSERT', 'NO', 'TABLE'), "
                              "('SYS', 'PUBLIC', 'SYS', 'PLAN_TABLE$', 'UPDATE', 'NO', 'TABLE'), "
                              "('SYS', 'PUBLIC', 'SYS', 'PLAN_TABLE$', 'DELETE', 'NO', 'TABLE')"),
           {});
  }
  // Checked on its own, so the synonym is added even when the table already existed.
  if (!sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = 'PUBLIC' AND OBJECT_NAME = 'PLAN_TABLE' AND NAMESPACE = 1"))) {
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME) "
                              "VALUES ('PUBLIC', 'PLAN_TABLE', 'SYNONYM', 1, ?, ?)"),
           {now, now});
    // The synonym row is keyed by the object id the insert above just produced, and it names
    // SYS.PLAN_TABLE$ as its target.
    sqlRun(db, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYNONYMS\" VALUES (?, 'SYS', 'PLAN_TABLE$', NULL)"), {qint64(sqlite3_last_insert_rowid(db))});
  }
}

} // namespace quarn::embedded
