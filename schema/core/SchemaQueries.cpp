/*
 * Builds the Oracle data-dictionary SQL used by the schema browser and the table manager from one
 * table of templates keyed by SchemaQueryId. Each template may hold optional sections written
 * [FLAG|text] and the placeholders {L}, {DEF} and {SYNCOL}. text() checks the link suffix, then
 * resolve() keeps or drops sections by the SchemaQueryOptions flags and fills in the placeholders;
 * binds() resolves the same template with the link cleared and returns its bind names. A second
 * table maps each SchemaKind to its list query, its properties query, its name bind and column,
 * and a script type.
 */
#include "schema/core/SchemaQueries.h"

#include "db/DbError.h"
#include "db/SqlText.h"
#include "schema/core/DdlQueries.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace quarn::SchemaQueries {

namespace {

// One entry of the query table: the id callers ask for, the ASCII name that name() returns, and
// the raw text with its sections and placeholders still unresolved.
struct Template {
  SchemaQueryId id;
  const char *name;
  QString text;
};

// "MAX(DECODE(SEQ,1,X))||MAX(DECODE(SEQ,2,', '||X))||..." for n = 1..10: the
// first ten entries of a group joined with ", ".
QString firstTen(const QString &column) {
  // Each piece is a DECODE that yields the column only for the row whose SEQ matches and NULL
  // otherwise, so MAX over a GROUP BY group picks out that single row's value.
  QStringList parts;
  parts << QStringLiteral("MAX(DECODE(SEQ,1,%1))").arg(column);
  // Pieces 2 to 10 carry their own leading ", ". A group with three entries a, b, c gives "a" ||
  // ", b" || ", c" || NULL ..., and Oracle's || treats NULL as empty, so the result is "a, b, c".
  // Entries past the tenth are never selected.
  for (int n = 2; n <= 10; ++n) parts << QStringLiteral("MAX(DECODE(SEQ,%1,', '||%2))").arg(n).arg(column);
  // The pieces are joined with the SQL operator "||", so the result is one concatenation
  // expression that goes into a SELECT list, not a finished string.
  return parts.join(QStringLiteral("||"));
}

// Length shown for a column: when DATA_PRECISION is 0 or NULL it is DATA_LENGTH, otherwise
// precision plus scale/10. For NUMBER(10,2), 10 + 2/10 gives 10.2. For VARCHAR2(30), precision is
// NULL, so the value is 30.
const char *const kDaLength = "DECODE(DATA_PRECISION,0,DATA_LENGTH,NULL,DATA_LENGTH,DATA_PRECISION+DATA_SCALE/10)";

// Column properties of tables, views or materialized views: one row per
// column with the table comment, column comment, indexes and constraints.
QString columnProperties(const QString &tableType, bool mview) {
  // For a materialized view the single-object filter tests MVIEW_NAME inside the ALL_MVIEWS
  // subquery below. Both forms sit in [ONE|...], so they survive only when singleObject is set.
  const QString nameCond = mview ? QStringLiteral("[ONE| AND MVIEW_NAME = :TABLE_NAME]") : QStringLiteral("[ONE| AND TABLE_NAME = :TABLE_NAME]");
  // The plain single-object filter that fills %2 in every column, comment, index, constraint and
  // tablespace subquery, so one object narrows all of them together.
  const QString one = QStringLiteral("[ONE| AND TABLE_NAME = :TABLE_NAME]");
  // Only for materialized views: restricts the ALL_TAB_COLUMNS rows to table names listed in
  // ALL_MVIEWS for the same owner. For tables and views it is empty and adds nothing to the query.
  const QString onlyMviews = mview ? QStringLiteral(" AND TABLE_NAME IN (SELECT MVIEW_NAME FROM SYS.ALL_MVIEWS{L} WHERE OWNER = :A%1)").arg(nameCond)
                                   : QString();
  // A holds one row per column. C is an inner join on TABLE_TYPE, so only objects of the requested
  // type appear. B, D, E, F and G are outer joins (+), so a column without a comment, index,
  // constraint, tablespace or creation row still shows. For materialized views C is asked for
  // 'TABLE' while G is asked for 'MATERIALIZED VIEW'. The ORDER BY sits inside Z, so ROWNUM
  // numbers rows after sorting. The multi-argument arg() fills %1 to %8 in one pass, so a '%' in
  // inserted text is not expanded again.
  return QStringLiteral(
             "SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
             "SELECT A.OWNER, A.TABLE_NAME, C.TSCOM, A.COLUMN_ID, A.COLUMN_NAME, B.SCOM, A.DATA_TYPE, A.DA_LENGTH, A.NULLABLE,\n"
             "       E.CONSTRAINT_NAME, E.KEY_TYPE, D.INDEX_NAME, A.DATA_DEFAULT, F.TABLESPACE_NAME, G.CREATED, C.TABLE_TYPE,\n"
             "       A.DATA_LENGTH, A.DATA_PRECISION, A.DATA_SCALE, A.CHAR_LENGTH\n"
             "  FROM (SELECT OWNER, TABLE_NAME, COLUMN_ID, COLUMN_NAME, SUBSTR(DATA_TYPE,1,30) DATA_TYPE,\n"
             "               %1 DA_LENGTH, NULLABLE, {DEF} DATA_DEFAULT,\n"
             "               DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH\n"
             "          FROM SYS.ALL_TAB_COLUMNS{L} WHERE OWNER = :A%2%3) A,\n"
             "       (SELECT TABLE_NAME, COLUMN_NAME, COMMENTS SCOM FROM SYS.ALL_COL_COMMENTS{L}\n"
             "         WHERE OWNER = :A AND COMMENTS IS NOT NULL%2) B,\n"
             "       (SELECT TABLE_NAME, COMMENTS TSCOM, TABLE_TYPE FROM SYS.ALL_TAB_COMMENTS{L}\n"
             "         WHERE OWNER = :A AND TABLE_TYPE = '%4'%2) C,\n"
             "       (SELECT TABLE_NAME, COLUMN_NAME, %5 INDEX_NAME\n"
             "          FROM (SELECT TABLE_NAME, COLUMN_NAME,\n"
             "                       INDEX_NAME||'('||TO_CHAR(COLUMN_POSITION )||','||DESCEND||')' IND,\n"
             "                       row_number() OVER (PARTITION BY TABLE_NAME, COLUMN_NAME ORDER BY TABLE_NAME, COLUMN_NAME, INDEX_NAME) SEQ\n"
             "                  FROM SYS.ALL_IND_COLUMNS{L} WHERE TABLE_OWNER = :A%2)\n"
             "         GROUP BY TABLE_NAME, COLUMN_NAME) D,\n"
             "       (SELECT TABLE_NAME, COLUMN_NAME, %6 CONSTRAINT_NAME, %7 KEY_TYPE\n"
             "          FROM (SELECT X.TABLE_NAME, X.COLUMN_NAME, X.CONSTRAINT_NAME||'('||Y.KEY_TYPE||')' CONS, Y.KEY_TYPE KT,\n"
             "                       row_number() OVER (PARTITION BY X.TABLE_NAME, X.COLUMN_NAME ORDER BY Y.KEY_TYPE, X.CONSTRAINT_NAME) SEQ\n"
             "                  FROM SYS.ALL_CONS_COLUMNS{L} X,\n"
             "                       (SELECT CONSTRAINT_NAME,\n"
             "                               DECODE(CONSTRAINT_TYPE,'P','PK','R','RI','C','CK','U','UK','V','CV',CONSTRAINT_TYPE) KEY_TYPE\n"
             "                          FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :A%2) Y\n"
             "                 WHERE X.OWNER = :A AND X.CONSTRAINT_NAME = Y.CONSTRAINT_NAME)\n"
             "         GROUP BY TABLE_NAME, COLUMN_NAME) E,\n"
             "       (SELECT TABLE_NAME, TABLESPACE_NAME FROM SYS.ALL_TABLES{L} WHERE OWNER = :A%2) F,\n"
             "       (SELECT OBJECT_NAME, CREATED FROM SYS.ALL_OBJECTS{L}\n"
             "         WHERE OWNER = :A AND OBJECT_TYPE = '%8'[ONE| AND OBJECT_NAME = :TABLE_NAME]) G\n"
             " WHERE A.TABLE_NAME = C.TABLE_NAME\n"
             "   AND A.TABLE_NAME = B.TABLE_NAME(+) AND A.COLUMN_NAME = B.COLUMN_NAME(+)\n"
             "   AND A.TABLE_NAME = D.TABLE_NAME(+) AND A.COLUMN_NAME = D.COLUMN_NAME(+)\n"
             "   AND A.TABLE_NAME = E.TABLE_NAME(+) AND A.COLUMN_NAME = E.COLUMN_NAME(+)\n"
             "   AND A.TABLE_NAME = F.TABLE_NAME(+)\n"
             "   AND A.TABLE_NAME = G.OBJECT_NAME(+)\n"
             " ORDER BY A.TABLE_NAME, A.COLUMN_ID) Z")
      .arg(QLatin1String(kDaLength), one, onlyMviews, tableType, firstTen(QStringLiteral("IND")),
           firstTen(QStringLiteral("CONS")), firstTen(QStringLiteral("KT")),
           mview ? QStringLiteral("MATERIALIZED VIEW") : tableType);
}

// Long labels for constraint types, used by the index and constraint property queries; any type
// outside the listed five passes through as its raw code.
const QString kKeyTypeLong =
    QStringLiteral("DECODE(CONSTRAINT_TYPE,'P','Primary Key','R','Referential integrity','C','Check','U','Unique Key','V','Check View',CONSTRAINT_TYPE)");

// The existence rule of the synonym lists: a link, or a table, view or
// procedure of that name still there.
const char *const kSynonymExists =
    "(A.DB_LINK IS NOT NULL OR EXISTS (SELECT 1 FROM SYS.ALL_OBJECTS{L} O WHERE O.OWNER = A.TABLE_OWNER\n"
    "   AND O.OBJECT_NAME = A.TABLE_NAME AND O.OBJECT_NAME NOT LIKE 'BIN$%' AND O.OBJECT_TYPE IN ('TABLE','VIEW','PROCEDURE')))";

// Lists objects of one type for :OWNER, sorted by name and numbered after sorting. The type is
// pasted in as text, and every call in this file passes a fixed literal.
QString objectsOfType(const char *type) {
  return QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OBJECT_NAME, OWNER, STATUS FROM SYS.ALL_OBJECTS{L}\n"
                        " WHERE OWNER = :OWNER AND OBJECT_TYPE = '%1' ORDER BY OBJECT_NAME) A")
      .arg(QLatin1String(type));
}

// The arguments of functions, procedures or packages. A package's arguments
// carry the name of their subprogram as OBJECT_NAME and the package's as
// PACKAGE_NAME.
QString arguments(const char *type) {
  // Selects which ALL_ARGUMENTS column must match ALL_OBJECTS.OBJECT_NAME: PACKAGE_NAME for
  // packages, OBJECT_NAME for standalone functions and procedures.
  const bool package = qstrcmp(type, "PACKAGE") == 0;
  // Joins the arguments on both OBJECT_ID and name. The [ONE|...] filter tests B.OBJECT_NAME,
  // which for a package is the package name, so one package returns the arguments of all of its
  // subprograms, ordered by subprogram and then by SEQUENCE.
  return QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                        "SELECT A.OBJECT_NAME, A.SEQUENCE, A.ARGUMENT_NAME, A.IN_OUT, A.DATA_TYPE, A.DATA_LENGTH, A.TYPE_OWNER, A.TYPE_NAME\n"
                        "  FROM ALL_ARGUMENTS{L} A, ALL_OBJECTS{L} B\n"
                        " WHERE A.OBJECT_ID = B.OBJECT_ID AND A.%2 = B.OBJECT_NAME\n"
                        "   AND B.OWNER = :OWNER AND B.OBJECT_TYPE = '%1'[ONE| AND  B.OBJECT_NAME = :OBJECT_NAME]\n"
                        " ORDER BY A.OBJECT_NAME, A.SEQUENCE) Z")
      .arg(QLatin1String(type), package ? QStringLiteral("PACKAGE_NAME") : QStringLiteral("OBJECT_NAME"));
}

// user selects USER_RECYCLEBIN, which is read with no owner column, so the :OWNER bind is echoed
// back as OWNER. Otherwise DBA_RECYCLEBIN is read with its real OWNER across all owners.
QString recycleBinProperties(bool user) {
  // Shared column list, so both variants return the same columns after OWNER.
  const QString cols = QStringLiteral("ORIGINAL_NAME, OBJECT_NAME, TYPE, OPERATION, TS_NAME, CREATETIME, DROPTIME, CAN_UNDROP, CAN_PURGE, SPACE");
  if (user)
    return QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (SELECT :OWNER OWNER, %1 FROM SYS.USER_RECYCLEBIN{L}"
                          "[ONE| WHERE  ORIGINAL_NAME = :ORIGINAL_NAME]) Z")
        .arg(cols);
  return QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (SELECT OWNER, %1 FROM SYS.DBA_RECYCLEBIN{L}"
                        "[ONE| WHERE  ORIGINAL_NAME = :ORIGINAL_NAME]) Z")
      .arg(cols);
}

// mine reads USER_TAB_COMMENTS and echoes :OWNER. Otherwise ALL_TAB_COMMENTS is read with an
// optional owner filter, and names starting BIN$ are left out. Both variants return RecordCount
// and SIZEKB as constant 0 in every row.
QString managerTables(bool mine) {
  if (mine)
    return QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLE_NAME, TABLE_TYPE, COMMENTS, :OWNER OWNER, 0 RecordCount, 0 SIZEKB\n"
                          "  FROM SYS.USER_TAB_COMMENTS{L} ORDER BY TABLE_NAME) A");
  // The [OWNER|...] section ends with "AND ", so the WHERE stays valid either way. With oneOwner
  // false it becomes "WHERE SUBSTR(TABLE_NAME,1,4) <> 'BIN$'"; with it true the owner test comes
  // first.
  return QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLE_NAME, TABLE_TYPE, COMMENTS, OWNER, 0 RecordCount, 0 SIZEKB\n"
                        "  FROM SYS.ALL_TAB_COMMENTS{L} WHERE [OWNER|OWNER=:OWNER AND ]SUBSTR(TABLE_NAME,1,4) <> 'BIN$' ORDER BY TABLE_NAME) A");
}

// Shared by ManagerSynonyms and ManagerSynonymCount, so the count and the list always describe the
// same rows. Unlike SynonymList, D is joined without (+), so a synonym whose target has no
// ALL_TAB_COMMENTS row is dropped here.
QString managerSynonymsInner() {
  return QStringLiteral("SELECT C.*, D.TABLE_TYPE, D.COMMENTS FROM (\n"
                        "  SELECT A.OWNER, A.SYNONYM_NAME, A.TABLE_NAME, A.TABLE_OWNER, A.DB_LINK FROM SYS.ALL_SYNONYMS{L} A\n"
                        "   WHERE A.SYNONYM_NAME IS NOT NULL AND {SYNCOL} = :OWNER\n"
                        "     AND %1) C, SYS.ALL_TAB_COMMENTS{L} D\n"
                        " WHERE C.TABLE_OWNER=D.OWNER AND C.TABLE_NAME=D.TABLE_NAME")
      .arg(QLatin1String(kSynonymExists));
}

// dba reads DBA_SEGMENTS and adds an owner test. The USER_SEGMENTS form has no owner condition and
// no :OWNER bind. For example, segmentsSum(false, "X") gives "SELECT X FROM SYS.USER_SEGMENTS{L}
// WHERE segment_name = :TABLE_NAME".
QString segmentsSum(bool dba, const char *select) {
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3segment_name = :TABLE_NAME")
      .arg(QLatin1String(select), dba ? QStringLiteral("SYS.DBA_SEGMENTS{L}") : QStringLiteral("SYS.USER_SEGMENTS{L}"),
           dba ? QStringLiteral("owner = :OWNER AND ") : QString());
}

// One row per table: every ALL_TABLES column, the creation and last DDL times, and segment totals.
// C is grouped by segment_name and outer-joined, so a table with no segment row still returns,
// with NULL sizes. 1048576 is 1024*1024 bytes per MB.
QString tableInfo(bool dba) {
  return QStringLiteral("SELECT * FROM (SELECT * FROM SYS.ALL_TABLES{L} WHERE TABLE_NAME= :TABLE_NAME AND OWNER = :OWNER) A,\n"
                        "  (SELECT OBJECT_NAME, CREATED, LAST_DDL_TIME FROM SYS.ALL_OBJECTS{L}\n"
                        "    WHERE OBJECT_NAME= :TABLE_NAME AND OWNER = :OWNER AND OBJECT_TYPE = 'TABLE') B,\n"
                        "  (%1 GROUP BY segment_name) C\n"
                        " WHERE A.TABLE_NAME=B.OBJECT_NAME AND A.TABLE_NAME=C.segment_name(+)")
      .arg(segmentsSum(dba, "segment_name, SUM(nvl(bytes, 0)) SIZEB, SUM(nvl(bytes, 0)/1048576) SIZEMB, SUM(nvl(extents, 0)) NUMEXTENTS"));
}

const QList<Template> &templates() {
  // Function-local static, so the list is built once, on the first call from any public function,
  // and the language makes that start-up run only once. Its order is the order all() returns.
  // find() returns the first entry with a given id, so a duplicate id after the first would never
  // be reached. XmlSchemaListEmpty returns one row of empty strings from DUAL, while
  // ManagerRecycleBinEmpty adds ROWNUM = 0 and returns no rows with the same columns as the
  // recycle bin list.
  static const QList<Template> list = {
      // ---- object browser lists
      {SchemaQueryId::UserNames, "UserNames", QStringLiteral("SELECT USERNAME FROM SYS.ALL_USERS{L} ORDER BY USERNAME")},
      {SchemaQueryId::ObjectList, "ObjectList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT * FROM SYS.ALL_OBJECTS{L}\n"
                      " WHERE [OWNER|OWNER = :OWNER AND ][TYPE|OBJECT_TYPE = :OBJECT_TYPE AND ][STATUS|STATUS = :STATUS AND ]"
                      "OBJECT_NAME NOT LIKE 'BIN$%'\n"
                      " ORDER BY OWNER, OBJECT_NAME) A")},
      {SchemaQueryId::TableList, "TableList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLE_NAME, COMMENTS, OWNER FROM SYS.ALL_TAB_COMMENTS{L}\n"
                      " WHERE OWNER = :OWNER AND TABLE_NAME NOT LIKE 'BIN$%' AND TABLE_TYPE = 'TABLE' ORDER BY TABLE_NAME) A")},
      {SchemaQueryId::ViewList, "ViewList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLE_NAME, COMMENTS, OWNER FROM SYS.ALL_TAB_COMMENTS{L}\n"
                      " WHERE OWNER = :OWNER AND TABLE_NAME NOT LIKE 'BIN$%' AND TABLE_TYPE = 'VIEW' ORDER BY TABLE_NAME) A")},
      {SchemaQueryId::SynonymList, "SynonymList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT C.*, D.TABLE_TYPE, D.COMMENTS FROM (\n"
                      "  SELECT A.OWNER, A.SYNONYM_NAME, A.TABLE_NAME, A.TABLE_OWNER, A.DB_LINK FROM SYS.ALL_SYNONYMS{L} A\n"
                      "   WHERE A.SYNONYM_NAME IS NOT NULL AND {SYNCOL} = :OWNER AND %1) C, SYS.ALL_TAB_COMMENTS{L} D\n"
                      " WHERE C.TABLE_OWNER = D.OWNER(+) AND C.TABLE_NAME = D.TABLE_NAME(+) ORDER BY C.SYNONYM_NAME) A")
           .arg(QLatin1String(kSynonymExists))},
      {SchemaQueryId::MViewList, "MViewList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT A.OWNER, A.MVIEW_NAME, B.COMMENTS FROM SYS.ALL_MVIEWS{L} A, SYS.ALL_TAB_COMMENTS{L} B\n"
                      " WHERE A.OWNER = :OWNER AND A.OWNER = B.OWNER AND A.MVIEW_NAME = B.TABLE_NAME ORDER BY A.MVIEW_NAME) A")},
      {SchemaQueryId::IndexList, "IndexList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT INDEX_NAME, SUBSTR(UNIQUENESS,1,1) UNIQUENESS, TABLE_NAME, OWNER\n"
                      "  FROM SYS.ALL_INDEXES{L} WHERE OWNER = :OWNER AND INDEX_NAME NOT LIKE 'BIN$%' ORDER BY INDEX_NAME) A")},
      {SchemaQueryId::ConstraintList, "ConstraintList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, OWNER FROM SYS.ALL_CONSTRAINTS{L}\n"
                      " WHERE OWNER = :OWNER AND CONSTRAINT_TYPE IN ('R','U','P','C') AND CONSTRAINT_NAME NOT LIKE 'BIN$%'\n"
                      " ORDER BY CONSTRAINT_NAME) A")},
      {SchemaQueryId::TriggerList, "TriggerList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TRIGGER_NAME,\n"
                      "       SUBSTR(TRIGGERING_EVENT,1,1)||SUBSTR(TRIGGERING_EVENT,11,1)||SUBSTR(TRIGGERING_EVENT,21,1) IUD, TABLE_NAME, OWNER\n"
                      "  FROM SYS.ALL_TRIGGERS{L} WHERE OWNER = :OWNER AND TRIGGER_NAME NOT LIKE 'BIN$%' ORDER BY TRIGGER_NAME) A")},
      {SchemaQueryId::SequenceList, "SequenceList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT SEQUENCE_NAME, SEQUENCE_OWNER OWNER FROM SYS.ALL_SEQUENCES{L}\n"
                      " WHERE SEQUENCE_OWNER = :OWNER ORDER BY SEQUENCE_NAME) A")},
      {SchemaQueryId::FunctionList, "FunctionList", objectsOfType("FUNCTION")},
      {SchemaQueryId::ProcedureList, "ProcedureList", objectsOfType("PROCEDURE")},
      {SchemaQueryId::PackageList, "PackageList", objectsOfType("PACKAGE")},
      {SchemaQueryId::TypeList, "TypeList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TYPECODE, TYPE_NAME OBJECT_NAME, OWNER FROM SYS.ALL_TYPES{L}\n"
                      " WHERE OWNER = :OWNER AND TYPECODE IN ('OBJECT', 'COLLECTION') ORDER BY TYPECODE DESC, OBJECT_NAME) A")},
      {SchemaQueryId::DbLinkList, "DbLinkList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, DB_LINK FROM SYS.ALL_DB_LINKS{L} ORDER BY OWNER, DB_LINK) A")},
      {SchemaQueryId::ClusterList, "ClusterList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, CLUSTER_NAME FROM SYS.ALL_CLUSTERS{L}\n"
                      " WHERE OWNER = :OWNER ORDER BY CLUSTER_NAME) A")},
      {SchemaQueryId::XmlSchemaList, "XmlSchemaList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, XMLSCHEMA, TABLE_NAME FROM SYS.ALL_XML_TABLES{L}\n"
                      " WHERE OWNER = :OWNER ORDER BY XMLSCHEMA, TABLE_NAME) A")},
      {SchemaQueryId::XmlSchemaListEmpty, "XmlSchemaListEmpty",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT '' OWNER, '' XMLSCHEMA, '' TABLE_NAME FROM DUAL) A")},
      {SchemaQueryId::LibraryList, "LibraryList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, LIBRARY_NAME, STATUS FROM SYS.ALL_LIBRARIES{L}\n"
                      " WHERE OWNER = :OWNER ORDER BY LIBRARY_NAME) A")},
      {SchemaQueryId::RecycleBinList, "RecycleBinList",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, ORIGINAL_NAME, TYPE, OPERATION, OBJECT_NAME FROM SYS.DBA_RECYCLEBIN{L}\n"
                      " ORDER BY OWNER, ORIGINAL_NAME) A")},
      {SchemaQueryId::RecycleBinListUser, "RecycleBinListUser",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT :OWNER OWNER, ORIGINAL_NAME, TYPE, OPERATION, OBJECT_NAME FROM SYS.USER_RECYCLEBIN{L}\n"
                      " ORDER BY ORIGINAL_NAME) A")},
      // ---- object browser properties
      {SchemaQueryId::TableProperties, "TableProperties", columnProperties(QStringLiteral("TABLE"), false)},
      {SchemaQueryId::ViewProperties, "ViewProperties", columnProperties(QStringLiteral("VIEW"), false)},
      {SchemaQueryId::MViewProperties, "MViewProperties", columnProperties(QStringLiteral("TABLE"), true)},
      {SchemaQueryId::IndexProperties, "IndexProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT INM.TABLE_NAME, INM.INDEX_NAME, INM.UNIQUENESS, KT.KEY_TYPE, A.COLUMN_ID, A.COLUMN_NAME, A.DESCEND,\n"
                      "       B.DATA_TYPE, B.DA_LENGTH, B.NULLABLE, B.DATA_DEFAULT, C.COMMENTS TSCOM, D.COMMENTS SCOM\n"
                      "  FROM (SELECT TABLE_NAME, INDEX_NAME, UNIQUENESS FROM SYS.ALL_INDEXES{L}\n"
                      "         WHERE TABLE_OWNER = :A[ONE| AND INDEX_NAME = :INDEX_NAME]) INM,\n"
                      "       (SELECT TABLE_NAME, INDEX_NAME, COLUMN_POSITION COLUMN_ID, DESCEND, COLUMN_NAME FROM SYS.ALL_IND_COLUMNS{L}\n"
                      "         WHERE TABLE_OWNER = :A[ONE| AND INDEX_NAME = :INDEX_NAME]) A,\n"
                      "       (SELECT CONSTRAINT_NAME, %1 KEY_TYPE FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :A) KT,\n"
                      "       (SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, %2 DA_LENGTH, NULLABLE, {DEF} DATA_DEFAULT\n"
                      "          FROM SYS.ALL_TAB_COLUMNS{L} WHERE OWNER = :A) B,\n"
                      "       (SELECT TABLE_NAME, COMMENTS FROM SYS.ALL_TAB_COMMENTS{L} WHERE OWNER = :A AND TABLE_TYPE ='TABLE') C,\n"
                      "       (SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM SYS.ALL_COL_COMMENTS{L} WHERE OWNER = :A) D\n"
                      " WHERE INM.INDEX_NAME = A.INDEX_NAME AND INM.TABLE_NAME = A.TABLE_NAME\n"
                      "   AND INM.INDEX_NAME = KT.CONSTRAINT_NAME(+)\n"
                      "   AND A.TABLE_NAME = B.TABLE_NAME(+) AND A.COLUMN_NAME = B.COLUMN_NAME(+)\n"
                      "   AND A.TABLE_NAME = C.TABLE_NAME(+)\n"
                      "   AND A.TABLE_NAME = D.TABLE_NAME(+) AND A.COLUMN_NAME = D.COLUMN_NAME(+)\n"
                      " ORDER BY INM.INDEX_NAME, INM.TABLE_NAME, A.COLUMN_ID) Z")
           .arg(kKeyTypeLong, QLatin1String(kDaLength))},
      {SchemaQueryId::ConstraintProperties, "ConstraintProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.TABLE_NAME, A.CONSTRAINT_NAME, A.KEY_TYPE, A.SEARCH_CONDITION, B.POSITION, B.COLUMN_NAME,\n"
                      "       C.COLUMN_ID, C.DATA_TYPE, C.DA_LENGTH, C.NULLABLE, D.COMMENTS TSCOM, E.COMMENTS SCOM,\n"
                      "       A.R_OWNER, A.R_CONSTRAINT_NAME, A.DELETE_RULE, A.STATUS\n"
                      "  FROM (SELECT TABLE_NAME, CONSTRAINT_NAME, %1 KEY_TYPE, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS\n"
                      "          FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :A AND CONSTRAINT_TYPE IN ('R','U','P','C')"
                      "[ONE| AND CONSTRAINT_NAME = :CONSTRAINT_NAME]) A,\n"
                      "       (SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM SYS.ALL_CONS_COLUMNS{L}\n"
                      "         WHERE OWNER = :A[ONE| AND CONSTRAINT_NAME = :CONSTRAINT_NAME]) B,\n"
                      "       (SELECT TABLE_NAME, COLUMN_NAME, COLUMN_ID, DATA_TYPE, %2 DA_LENGTH, NULLABLE FROM SYS.ALL_TAB_COLUMNS{L}\n"
                      "         WHERE OWNER = :A) C,\n"
                      "       (SELECT TABLE_NAME, COMMENTS FROM SYS.ALL_TAB_COMMENTS{L} WHERE OWNER = :A) D,\n"
                      "       (SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM SYS.ALL_COL_COMMENTS{L} WHERE OWNER = :A) E\n"
                      " WHERE A.CONSTRAINT_NAME = B.CONSTRAINT_NAME(+)\n"
                      "   AND B.TABLE_NAME = C.TABLE_NAME(+) AND B.COLUMN_NAME = C.COLUMN_NAME(+)\n"
                      "   AND A.TABLE_NAME = D.TABLE_NAME(+)\n"
                      "   AND B.TABLE_NAME = E.TABLE_NAME(+) AND B.COLUMN_NAME = E.COLUMN_NAME(+)\n"
                      " ORDER BY A.CONSTRAINT_NAME, A.TABLE_NAME, C.COLUMN_ID) Z")
           .arg(kKeyTypeLong, QLatin1String(kDaLength))},
      {SchemaQueryId::SynonymProperties, "SynonymProperties",
       QStringLiteral("WITH SYNONYMS AS (\n"
                      "  SELECT A.OWNER SYNONYM_OWNER, A.SYNONYM_NAME, A.TABLE_OWNER, A.TABLE_NAME FROM SYS.ALL_SYNONYMS{L} A\n"
                      "   WHERE {SYNCOL} = :OWNER[ONE| AND A.TABLE_NAME = :TABLE_NAME] AND %1)\n"
                      "SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT S.SYNONYM_OWNER, S.SYNONYM_NAME, S.TABLE_OWNER, S.TABLE_NAME, C.TABLE_TYPE, C.COMMENTS TSCOM,\n"
                      "       A.COLUMN_ID, A.COLUMN_NAME, B.COMMENTS SCOM, A.DATA_TYPE, A.DA_LENGTH, A.NULLABLE, A.DATA_DEFAULT\n"
                      "  FROM SYNONYMS S,\n"
                      "       (SELECT OWNER, TABLE_NAME, COLUMN_ID, COLUMN_NAME, DATA_TYPE, %2 DA_LENGTH, NULLABLE, {DEF} DATA_DEFAULT\n"
                      "          FROM SYS.ALL_TAB_COLUMNS{L}) A,\n"
                      "       SYS.ALL_COL_COMMENTS{L} B, SYS.ALL_TAB_COMMENTS{L} C\n"
                      " WHERE A.OWNER = S.TABLE_OWNER AND A.TABLE_NAME = S.TABLE_NAME\n"
                      "   AND A.OWNER = B.OWNER(+) AND A.TABLE_NAME = B.TABLE_NAME(+) AND A.COLUMN_NAME = B.COLUMN_NAME(+)\n"
                      "   AND A.OWNER = C.OWNER(+) AND A.TABLE_NAME = C.TABLE_NAME(+)\n"
                      " ORDER BY S.SYNONYM_NAME, A.COLUMN_ID) Z")
           .arg(QLatin1String(kSynonymExists), QLatin1String(kDaLength))},
      {SchemaQueryId::TriggerProperties, "TriggerProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.OWNER, A.TRIGGER_NAME, A.TRIGGER_TYPE, A.TRIGGERING_EVENT, A.TABLE_OWNER, A.BASE_OBJECT_TYPE, A.TABLE_NAME,\n"
                      "       B.COLUMN_NAME, B.COLUMN_LIST, B.COLUMN_USAGE\n"
                      "  FROM ALL_TRIGGERS{L} A, ALL_TRIGGER_COLS{L} B\n"
                      " WHERE A.OWNER = B.TRIGGER_OWNER(+) AND A.TRIGGER_NAME = B.TRIGGER_NAME(+)\n"
                      "   AND A.OWNER = :OWNER[ONE| AND  A.TRIGGER_NAME = :TRIGGER_NAME]\n"
                      " ORDER BY A.TRIGGER_NAME) Z")},
      {SchemaQueryId::SequenceProperties, "SequenceProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (SELECT * FROM ALL_SEQUENCES{L}\n"
                      " WHERE SEQUENCE_OWNER = :OWNER[ONE| AND  SEQUENCE_NAME = :SEQUENCE_NAME] ORDER BY SEQUENCE_NAME) Z")},
      {SchemaQueryId::FunctionProperties, "FunctionProperties", arguments("FUNCTION")},
      {SchemaQueryId::ProcedureProperties, "ProcedureProperties", arguments("PROCEDURE")},
      {SchemaQueryId::PackageProperties, "PackageProperties", arguments("PACKAGE")},
      {SchemaQueryId::TypeProperties, "TypeProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT TYPE_NAME, ATTR_NAME, DECODE(ATTR_TYPE_OWNER,'',ATTR_TYPE_NAME,'<Nested Object>') ATTR_TYPE_NAME,\n"
                      "       DECODE(ATTR_TYPE_OWNER,'','',ATTR_TYPE_OWNER||'.'||ATTR_TYPE_NAME) ATTR_OBJECT,\n"
                      "       NVL(LENGTH,0) LENGTH, NVL(PRECISION,0) PRECISION, NVL(SCALE,0) SCALE\n"
                      "  FROM ALL_TYPE_ATTRS{L} WHERE OWNER =:OWNER[ONE| AND  TYPE_NAME = :TYPE_NAME] ORDER BY TYPE_NAME) Z")},
      // No password column: the link's password stays in the database.
      {SchemaQueryId::DbLinkProperties, "DbLinkProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.OWNER, A.DB_LINK, A.USERNAME, A.HOST, A.CREATED FROM SYS.ALL_DB_LINKS{L} A\n"
                      " WHERE (A.OWNER = 'PUBLIC' OR A.OWNER = :OWNER)[ONE| AND  A.DB_LINK = :DB_LINK] ORDER BY A.DB_LINK) Z")},
      {SchemaQueryId::ClusterProperties, "ClusterProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.CLUSTER_NAME, B.CLUSTER_TYPE, A.CLU_COLUMN_NAME, A.TABLE_NAME, A.TAB_COLUMN_NAME, C.DATA_TYPE,\n"
                      "       DECODE(C.DATA_PRECISION,0,C.DATA_LENGTH,NULL,C.DATA_LENGTH,C.DATA_PRECISION+C.DATA_SCALE/10) DA_LENGTH, C.NULLABLE\n"
                      "  FROM SYS.DBA_CLU_COLUMNS{L} A, SYS.ALL_CLUSTERS{L} B, SYS.ALL_TAB_COLUMNS{L} C\n"
                      " WHERE A.OWNER = :OWNER[ONE| AND  A.CLUSTER_NAME = :CLUSTER_NAME]\n"
                      "   AND B.OWNER = A.OWNER AND B.CLUSTER_NAME = A.CLUSTER_NAME\n"
                      "   AND C.OWNER = A.OWNER AND C.TABLE_NAME = A.TABLE_NAME AND C.COLUMN_NAME = A.TAB_COLUMN_NAME\n"
                      " ORDER BY A.CLUSTER_NAME, A.TABLE_NAME) Z")},
      {SchemaQueryId::ClusterPropertiesUser, "ClusterPropertiesUser",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.CLUSTER_NAME, B.CLUSTER_TYPE, A.CLU_COLUMN_NAME, A.TABLE_NAME, A.TAB_COLUMN_NAME, C.DATA_TYPE,\n"
                      "       DECODE(C.DATA_PRECISION,0,C.DATA_LENGTH,NULL,C.DATA_LENGTH,C.DATA_PRECISION+C.DATA_SCALE/10) DA_LENGTH, C.NULLABLE\n"
                      "  FROM SYS.USER_CLU_COLUMNS{L} A, SYS.ALL_CLUSTERS{L} B, SYS.ALL_TAB_COLUMNS{L} C\n"
                      " WHERE B.OWNER = :OWNER AND B.OWNER = USER[ONE| AND  A.CLUSTER_NAME = :CLUSTER_NAME]\n"
                      "   AND B.CLUSTER_NAME = A.CLUSTER_NAME\n"
                      "   AND C.OWNER = B.OWNER AND C.TABLE_NAME = A.TABLE_NAME AND C.COLUMN_NAME = A.TAB_COLUMN_NAME\n"
                      " ORDER BY A.CLUSTER_NAME, A.TABLE_NAME) Z")},
      {SchemaQueryId::XmlSchemaProperties, "XmlSchemaProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (\n"
                      "SELECT A.XMLSCHEMA, A.TABLE_NAME, A.ELEMENT_NAME, A.STORAGE_TYPE, B.COLUMN_NAME, C.SCHEMA, C.LOCAL\n"
                      "  FROM SYS.ALL_XML_TABLES{L} A, ALL_XML_TAB_COLS{L} B, ALL_XML_SCHEMAS{L} C\n"
                      " WHERE A.OWNER = B.OWNER(+) AND A.XMLSCHEMA = B.XMLSCHEMA(+)\n"
                      "   AND A.OWNER = C.OWNER(+) AND A.XMLSCHEMA = C.SCHEMA_URL(+)\n"
                      "   AND A.OWNER = :OWNER[ONE| AND  A.XMLSCHEMA = :XMLSCHEMA]\n"
                      " ORDER BY A.XMLSCHEMA, A.TABLE_NAME) Z")},
      {SchemaQueryId::LibraryProperties, "LibraryProperties",
       QStringLiteral("SELECT ROWNUM ROWNUMS, Z.* FROM (SELECT LIBRARY_NAME, FILE_SPEC, DYNAMIC, STATUS FROM SYS.ALL_LIBRARIES{L}\n"
                      " WHERE OWNER = :OWNER[ONE| AND  LIBRARY_NAME = :LIBRARY_NAME] ORDER BY LIBRARY_NAME) Z")},
      {SchemaQueryId::RecycleBinProperties, "RecycleBinProperties", recycleBinProperties(false)},
      {SchemaQueryId::RecycleBinPropertiesUser, "RecycleBinPropertiesUser", recycleBinProperties(true)},
      // ---- table manager lists
      {SchemaQueryId::ManagerTables, "ManagerTables", managerTables(false)},
      {SchemaQueryId::ManagerTableCount, "ManagerTableCount",
       QStringLiteral("SELECT COUNT(TABLE_NAME) FROM SYS.ALL_TAB_COMMENTS{L} WHERE [OWNER|OWNER=:OWNER AND ]SUBSTR(TABLE_NAME,1,4) <> 'BIN$'")},
      {SchemaQueryId::ManagerMyTables, "ManagerMyTables", managerTables(true)},
      {SchemaQueryId::ManagerMyTableCount, "ManagerMyTableCount", QStringLiteral("SELECT count(*) FROM SYS.USER_TAB_COMMENTS{L}")},
      {SchemaQueryId::ManagerSynonyms, "ManagerSynonyms",
       QStringLiteral("SELECT ROWNUM ROWNUMS, F.*, 0 RECORDCOUNT, 0 SIZEKB FROM ( %1 ORDER BY SYNONYM_NAME ) F").arg(managerSynonymsInner())},
      {SchemaQueryId::ManagerSynonymCount, "ManagerSynonymCount",
       QStringLiteral("SELECT COUNT(F.TABLE_NAME) FROM ( %1 ) F").arg(managerSynonymsInner())},
      {SchemaQueryId::ManagerRecycleBin, "ManagerRecycleBin",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT A.OWNER, A.ORIGINAL_NAME TABLE_NAME, A.TYPE TABLE_TYPE, A.OPERATION,\n"
                      "       A.OBJECT_NAME, A.TS_NAME, A.DROPTIME, B.COMMENTS, 0 RecordCount, 0 SIZEKB\n"
                      "  FROM SYS.DBA_RECYCLEBIN{L} A, SYS.ALL_TAB_COMMENTS{L} B\n"
                      " WHERE A.OWNER = :OWNER AND A.OWNER = B.OWNER AND A.OBJECT_NAME = B.TABLE_NAME ORDER BY A.DROPTIME DESC) A")},
      {SchemaQueryId::ManagerRecycleBinUser, "ManagerRecycleBinUser",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT :OWNER OWNER, A.ORIGINAL_NAME TABLE_NAME, A.TYPE TABLE_TYPE, A.OPERATION,\n"
                      "       A.OBJECT_NAME, A.TS_NAME, A.DROPTIME, B.COMMENTS, 0 RecordCount, 0 SIZEKB\n"
                      "  FROM SYS.USER_RECYCLEBIN{L} A, SYS.ALL_TAB_COMMENTS{L} B\n"
                      " WHERE B.OWNER = :OWNER AND B.TABLE_NAME = A.OBJECT_NAME ORDER BY A.DROPTIME DESC) A")},
      {SchemaQueryId::ManagerRecycleBinEmpty, "ManagerRecycleBinEmpty",
       QStringLiteral("SELECT ROWNUM ROWNUMS, A.* FROM (SELECT '' OWNER, '' TABLE_NAME, '' TABLE_TYPE, '' OPERATION, '' OBJECT_NAME,\n"
                      "       '' TS_NAME, '' DROPTIME, '' COMMENTS, 0 RecordCount, 0 SIZEKB FROM DUAL WHERE ROWNUM = 0) A")},
      // ---- table manager tabs
      {SchemaQueryId::Columns, "Columns",
       QStringLiteral("SELECT A.*, B.* FROM (SELECT COLUMN_ID, COLUMN_NAME, substr(DATA_TYPE,1,100) DATA_TYPE, %1 DA_LENGTH, '  ' KEY_TYPE,\n"
                      "       NULLABLE, DATA_LENGTH, {DEF} DATA_DEFAULT, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH\n"
                      "  FROM SYS.ALL_TAB_COLUMNS{L} WHERE TABLE_NAME = :TABLE_NAME AND OWNER = :OWNER) A,\n"
                      "  (SELECT COLUMN_NAME CN, COMMENTS FROM SYS.ALL_COL_COMMENTS{L}\n"
                      "    WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME AND COMMENTS IS NOT NULL) B\n"
                      " WHERE A.COLUMN_NAME=B.CN(+) ORDER BY A.COLUMN_ID")
           .arg(QLatin1String(kDaLength))},
      {SchemaQueryId::ColumnKeyTypes, "ColumnKeyTypes",
       QStringLiteral("SELECT B.*, A.KEY_TYPE FROM\n"
                      "  (SELECT CONSTRAINT_NAME, DECODE(CONSTRAINT_TYPE,'P','PK','R','RI','C','CK','U','UQ','V','CV',CONSTRAINT_TYPE) KEY_TYPE\n"
                      "     FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) A,\n"
                      "  (SELECT CONSTRAINT_NAME, COLUMN_NAME, POSITION FROM SYS.ALL_CONS_COLUMNS{L}\n"
                      "    WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) B\n"
                      " WHERE A.CONSTRAINT_NAME = B.CONSTRAINT_NAME ORDER BY B.COLUMN_NAME, A.KEY_TYPE")},
      {SchemaQueryId::Indexes, "Indexes",
       QStringLiteral("SELECT * FROM (SELECT * FROM SYS.ALL_INDEXES{L} WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) A,\n"
                      "  (SELECT CONSTRAINT_NAME, DECODE(CONSTRAINT_TYPE,'P','Primary Key','R','Referential integrity','C','Check',\n"
                      "          'U','Unique Key','V','Check View',CONSTRAINT_TYPE) CONSTRAINT_TYPE\n"
                      "     FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) B\n"
                      " WHERE A.INDEX_NAME = B.CONSTRAINT_NAME(+) ORDER BY A.INDEX_NAME")},
      {SchemaQueryId::IndexColumns, "IndexColumns",
       QStringLiteral("SELECT A.INDEX_NAME, A.COLUMN_POSITION, A.COLUMN_NAME, B.COLUMN_ID, B.DATA_TYPE, A.COLUMN_LENGTH, C.COMMENTS\n"
                      "  FROM SYS.ALL_IND_COLUMNS{L} A, SYS.ALL_TAB_COLUMNS{L} B, SYS.ALL_COL_COMMENTS{L} C\n"
                      " WHERE A.TABLE_OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME\n"
                      "   AND B.OWNER(+) = A.TABLE_OWNER AND B.TABLE_NAME(+) = A.TABLE_NAME AND B.COLUMN_NAME(+) = A.COLUMN_NAME\n"
                      "   AND C.OWNER(+) = A.TABLE_OWNER AND C.TABLE_NAME(+) = A.TABLE_NAME AND C.COLUMN_NAME(+) = A.COLUMN_NAME\n"
                      " ORDER BY A.INDEX_NAME, A.COLUMN_POSITION")},
      {SchemaQueryId::Constraints, "Constraints",
       QStringLiteral("SELECT CONSTRAINT_NAME, DECODE(CONSTRAINT_TYPE,'P','Primary Key','R','Referential integrity','C','Check',\n"
                      "       'U','Unique Key','V','Check View',CONSTRAINT_TYPE) CONSTRAINT_TYPE,\n"
                      "       SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS\n"
                      "  FROM SYS.ALL_CONSTRAINTS{L} WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME ORDER BY CONSTRAINT_NAME")},
      {SchemaQueryId::ConstraintColumns, "ConstraintColumns",
       QStringLiteral("SELECT A.CONSTRAINT_NAME, A.POSITION, A.COLUMN_NAME, B.COLUMN_ID, B.DATA_TYPE,\n"
                      "       DECODE(B.DATA_PRECISION,0,B.DATA_LENGTH,NULL,B.DATA_LENGTH,B.DATA_PRECISION+B.DATA_SCALE/10) DA_LENGTH,\n"
                      "       RPAD(' ', 50) COMMENTS\n"
                      "  FROM SYS.ALL_CONS_COLUMNS{L} A, SYS.ALL_TAB_COLUMNS{L} B\n"
                      " WHERE A.OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME\n"
                      "   AND B.OWNER(+) = A.OWNER AND B.TABLE_NAME(+) = A.TABLE_NAME AND B.COLUMN_NAME(+) = A.COLUMN_NAME\n"
                      " ORDER BY A.CONSTRAINT_NAME, A.POSITION")},
      {SchemaQueryId::Triggers, "Triggers",
       QStringLiteral("SELECT A.*, rtrim(substr(A.WHEN_CLAUSE,1,200)) WC FROM SYS.ALL_TRIGGERS{L} A\n"
                      " WHERE TABLE_NAME= :TABLE_NAME AND TABLE_OWNER = :OWNER ORDER BY TRIGGER_NAME")},
      {SchemaQueryId::PartitionTable, "PartitionTable",
       QStringLiteral("SELECT PARTITIONING_TYPE, SUBPARTITIONING_TYPE, PARTITION_COUNT FROM SYS.ALL_PART_TABLES{L}\n"
                      " WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME")},
      {SchemaQueryId::PartitionKeyColumns, "PartitionKeyColumns",
       QStringLiteral("SELECT A.COLUMN_POSITION, A.COLUMN_NAME, B.COLUMN_ID, B.DATA_TYPE, B.DATA_LENGTH, C.COMMENTS\n"
                      "  FROM SYS.ALL_PART_KEY_COLUMNS{L} A, SYS.ALL_TAB_COLUMNS{L} B, SYS.ALL_COL_COMMENTS{L} C\n"
                      " WHERE A.OWNER = :OWNER AND A.NAME = :TABLE_NAME\n"
                      "   AND B.OWNER(+) = A.OWNER AND B.TABLE_NAME(+) = A.NAME AND B.COLUMN_NAME(+) = A.COLUMN_NAME\n"
                      "   AND C.OWNER(+) = A.OWNER AND C.TABLE_NAME(+) = A.NAME AND C.COLUMN_NAME(+) = A.COLUMN_NAME\n"
                      " ORDER BY A.COLUMN_POSITION")},
      {SchemaQueryId::Partitions, "Partitions",
       QStringLiteral("SELECT PARTITION_NAME, HIGH_VALUE, TABLESPACE_NAME FROM SYS.ALL_TAB_PARTITIONS{L}\n"
                      " WHERE TABLE_OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME ORDER BY PARTITION_POSITION")},
      {SchemaQueryId::Grants, "Grants",
       QStringLiteral("SELECT  TABLE_SCHEMA, GRANTOR, GRANTEE, PRIVILEGE, GRANTABLE  FROM ALL_TAB_PRIVS{L}\n"
                      " WHERE  TABLE_SCHEMA = :OWNER AND  TABLE_NAME = :TABLE_NAME")},
      {SchemaQueryId::Synonyms, "Synonyms",
       QStringLiteral("SELECT  TABLE_OWNER, OWNER, SYNONYM_NAME  FROM ALL_SYNONYMS{L}\n"
                      " WHERE TABLE_OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME")},
      // NOCYCLE: objects that depend on each other do not fail the tab.
      {SchemaQueryId::UsedBy, "UsedBy",
       QStringLiteral("SELECT A.RN, A.LA||B.OBJECT_NAME USED_OBJECT, B.OWNER USED_OWNER, B.OBJECT_TYPE, B.STATUS, B.OBJECT_NAME, A.OBJECT_ID\n"
                      "  FROM (SELECT LPAD(' ', LEVEL*3) LA, OBJECT_ID, ROWNUM RN FROM PUBLIC_DEPENDENCY{L}\n"
                      "         CONNECT BY NOCYCLE PRIOR OBJECT_ID = REFERENCED_OBJECT_ID\n"
                      "         START WITH REFERENCED_OBJECT_ID = (SELECT OBJECT_ID FROM SYS.ALL_OBJECTS{L}\n"
                      "                     WHERE OWNER = :OWNER AND OBJECT_NAME = :TABLE_NAME AND OBJECT_TYPE = :TABLE_TYPE)) A,\n"
                      "       SYS.ALL_OBJECTS{L} B\n"
                      " WHERE A.OBJECT_ID = B.OBJECT_ID ORDER BY A.RN")},
      {SchemaQueryId::UsedBySource, "UsedBySource",
       QStringLiteral("SELECT TEXT FROM SYS.ALL_SOURCE{L} WHERE OWNER= :OWNER AND NAME= :OBJECT_NAME AND TYPE= :OBJECT_TYPE ORDER BY LINE")},
      {SchemaQueryId::TableInfoDba, "TableInfoDba", tableInfo(true)},
      {SchemaQueryId::TableInfoUser, "TableInfoUser", tableInfo(false)},
      {SchemaQueryId::SegmentsVisible, "SegmentsVisible",
       QStringLiteral("select * from all_objects{L} where owner = 'SYS' and object_name = 'DBA_SEGMENTS'")},
      {SchemaQueryId::SizeDba, "SizeDba", segmentsSum(true, "SUM(nvl(bytes, 0)/1024) SIZEKB")},
      {SchemaQueryId::SizeUser, "SizeUser", segmentsSum(false, "SUM(nvl(bytes, 0)/1024) SIZEKB")},
      {SchemaQueryId::PrimaryKeyColumns, "PrimaryKeyColumns",
       QStringLiteral("SELECT A.COLUMN_NAME, A.POSITION FROM\n"
                      "  (SELECT A.COLUMN_NAME, A.CONSTRAINT_NAME, B.COLUMN_ID AS POSITION\n"
                      "     FROM SYS.ALL_CONS_COLUMNS{L} A, SYS.ALL_TAB_COLUMNS{L} B\n"
                      "    WHERE A.OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME AND B.OWNER = :OWNER AND B.TABLE_NAME = :TABLE_NAME\n"
                      "      AND A.COLUMN_NAME=B.COLUMN_NAME) A,\n"
                      "  (SELECT CONSTRAINT_NAME FROM SYS.ALL_CONSTRAINTS{L}\n"
                      "    WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME AND CONSTRAINT_TYPE = 'P') C\n"
                      " WHERE A.CONSTRAINT_NAME = C.CONSTRAINT_NAME ORDER BY A.POSITION")},
      // ---- structure commands
      {SchemaQueryId::CopyColumnComments, "CopyColumnComments",
       QStringLiteral("SELECT COLUMN_NAME,COMMENTS  FROM SYS.ALL_COL_COMMENTS{L}\n"
                      " WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME AND COMMENTS IS NOT NULL")},
      {SchemaQueryId::CopyPrimaryKey, "CopyPrimaryKey",
       QStringLiteral("SELECT COLUMN_NAME FROM  SYS.ALL_CONS_COLUMNS{L} A\n"
                      " WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME\n"
                      "   AND EXISTS (SELECT 1 FROM SYS.ALL_CONSTRAINTS{L} B WHERE B.OWNER = A.OWNER AND B.TABLE_NAME = A.TABLE_NAME\n"
                      "               AND B.CONSTRAINT_TYPE = 'P' AND B.CONSTRAINT_NAME = A.CONSTRAINT_NAME)\n"
                      " ORDER BY POSITION")},
  };
  // A reference to the static list, valid for the rest of the program, so callers may keep
  // references to its entries.
  return list;
}

// Linear scan of the template list. Each id passed in must have an entry; Q_UNREACHABLE marks the
// end of the loop as never reached.
const Template &find(SchemaQueryId id) {
  for (const Template &t : templates())
    if (t.id == id) return t;
  Q_UNREACHABLE();
}

// Resolves a raw template in two stages. First each [FLAG|text] section is replaced by its text or
// by nothing, then the three placeholders are filled. The resolved text is never scanned again, so
// a placeholder inside a dropped section disappears with it.
QString resolve(const QString &raw, const SchemaQueryOptions &o) {
  // Flag: uppercase letters. Body: everything up to the first ']'. A section body therefore cannot
  // contain ']', and sections cannot nest. Compiled once as a static.
  static const QRegularExpression section(QStringLiteral("\\[([A-Z]+)\\|([^\\]]*)\\]"));
  QString out;
  qsizetype last = 0;
  auto it = section.globalMatch(raw);
  while (it.hasNext()) {
    const auto m = it.next();
    // Copies the text between the previous section and this one unchanged.
    out += raw.mid(last, m.capturedStart() - last);
    const QString flag = m.captured(1);
    // A section is kept only when its flag is one of the four known names and the matching option
    // is set; any other flag is always dropped. Example: with oneOwner false, "WHERE [OWNER|OWNER
    // = :OWNER AND ]OBJECT_NAME ..." becomes "WHERE OBJECT_NAME ...".
    const bool keep = (flag == QLatin1String("ONE") && o.singleObject) || (flag == QLatin1String("OWNER") && o.oneOwner) ||
                      (flag == QLatin1String("TYPE") && o.objectType) || (flag == QLatin1String("STATUS") && o.status);
    if (keep) out += m.captured(2);
    // Continues after the closing ']', so the section's own markup never reaches the output.
    last = m.capturedEnd();
  }
  // Appends the text after the last section, or the whole template when it has none.
  out += raw.mid(last);
  // Without a link, {DEF} becomes the real DATA_DEFAULT column. With a link it becomes an empty
  // literal, so the templates still return a DATA_DEFAULT column but no default values are read
  // over the link.
  out.replace(QStringLiteral("{DEF}"), o.link.isEmpty() ? QStringLiteral("DATA_DEFAULT") : QStringLiteral("''"));
  // byObjectOwner makes the synonym queries match :OWNER against the target's owner
  // (A.TABLE_OWNER) instead of the synonym's own owner.
  out.replace(QStringLiteral("{SYNCOL}"), o.byObjectOwner ? QStringLiteral("A.TABLE_OWNER") : QStringLiteral("A.OWNER"));
  // The link suffix goes after every dictionary view name. An empty link leaves plain local view
  // names.
  out.replace(QStringLiteral("{L}"), o.link);
  return out;
}

} // namespace

// Ids in the order of the template list, one per entry.
QList<SchemaQueryId> all() {
  QList<SchemaQueryId> ids;
  for (const Template &t : templates()) ids << t.id;
  return ids;
}

// Returns the ASCII name stored with the template, for example "TableList" for
// SchemaQueryId::TableList.
QString name(SchemaQueryId id) { return QLatin1String(find(id).name); }

// Returns the template text with its sections and placeholders unresolved.
QString raw(SchemaQueryId id) { return find(id).text; }

// Checks the link before building any text. A rejected suffix throws DbException with code 0, a
// translated message that quotes the suffix, and -1 as the last field, so no query text is
// returned for it.
QString text(SchemaQueryId id, const SchemaQueryOptions &options) {
  if (!DdlQueries::isValidLinkSuffix(options.link))
    throw DbException(DbError{
        0, QCoreApplication::translate("SchemaQueries", "데이터베이스 링크 이름이 올바르지 않습니다: %1").arg(options.link), -1});
  return resolve(raw(id), options);
}

// Works on a copy, so the caller's options stay untouched. Clearing the link means the link text
// never reaches paramNames and no link check is needed here. Because only the kept sections decide
// which :NAME binds remain, the same flags give the same names as text() would.
QStringList binds(SchemaQueryId id, const SchemaQueryOptions &options) {
  SchemaQueryOptions o = options;
  o.link.clear();
  return SqlText::paramNames(resolve(raw(id), o));
}

// The 18 kinds in a fixed order, the same order as the rows of kKinds below.
QList<SchemaKind> kinds() {
  return {SchemaKind::ObjectList, SchemaKind::Table,     SchemaKind::View,     SchemaKind::Synonym,   SchemaKind::MView,
          SchemaKind::Index,      SchemaKind::Constraint, SchemaKind::Trigger, SchemaKind::Sequence,  SchemaKind::Function,
          SchemaKind::Procedure,  SchemaKind::Package,   SchemaKind::UserType, SchemaKind::DbLink,    SchemaKind::Cluster,
          SchemaKind::XmlSchema,  SchemaKind::Library,   SchemaKind::RecycleBin};
}

namespace {
// One row per kind. The list and properties queries are looked up through it, and the strings are
// returned as QString by the accessors below.
struct KindInfo {
  SchemaKind kind;
  SchemaQueryId list;
  SchemaQueryId properties;
  // Bind name used by the properties query's single-object filter. It is empty for ObjectList,
  // whose properties query is the list itself. Synonym and MView use TABLE_NAME, because their
  // templates filter on :TABLE_NAME.
  const char *bind;
  // Column of the list query that holds each object's name. UserType uses OBJECT_NAME because
  // TypeList renames TYPE_NAME to OBJECT_NAME, while its bind stays TYPE_NAME.
  const char *nameColumn;
  // Object type text for the kind. It is empty for XmlSchema and RecycleBin, and "*" for
  // ObjectList.
  const char *scriptType;
};
// Each kind has one row here; info() scans it, so a kind that is missing reaches Q_UNREACHABLE.
const KindInfo kKinds[] = {
    {SchemaKind::ObjectList, SchemaQueryId::ObjectList, SchemaQueryId::ObjectList, "", "OBJECT_NAME", "*"},
    {SchemaKind::Table, SchemaQueryId::TableList, SchemaQueryId::TableProperties, "TABLE_NAME", "TABLE_NAME", "TABLE"},
    {SchemaKind::View, SchemaQueryId::ViewList, SchemaQueryId::ViewProperties, "TABLE_NAME", "TABLE_NAME", "VIEW"},
    {SchemaKind::Synonym, SchemaQueryId::SynonymList, SchemaQueryId::SynonymProperties, "TABLE_NAME", "SYNONYM_NAME", "SYNONYM"},
    {SchemaKind::MView, SchemaQueryId::MViewList, SchemaQueryId::MViewProperties, "TABLE_NAME", "MVIEW_NAME", "MATERIALIZED VIEW"},
    {SchemaKind::Index, SchemaQueryId::IndexList, SchemaQueryId::IndexProperties, "INDEX_NAME", "INDEX_NAME", "INDEX"},
    {SchemaKind::Constraint, SchemaQueryId::ConstraintList, SchemaQueryId::ConstraintProperties, "CONSTRAINT_NAME", "CONSTRAINT_NAME", "CONSTRAINT"},
    {SchemaKind::Trigger, SchemaQueryId::TriggerList, SchemaQueryId::TriggerProperties, "TRIGGER_NAME", "TRIGGER_NAME", "TRIGGER"},
    {SchemaKind::Sequence, SchemaQueryId::SequenceList, SchemaQueryId::SequenceProperties, "SEQUENCE_NAME", "SEQUENCE_NAME", "SEQUENCE"},
    {SchemaKind::Function, SchemaQueryId::FunctionList, SchemaQueryId::FunctionProperties, "OBJECT_NAME", "OBJECT_NAME", "FUNCTION"},
    {SchemaKind::Procedure, SchemaQueryId::ProcedureList, SchemaQueryId::ProcedureProperties, "OBJECT_NAME", "OBJECT_NAME", "PROCEDURE"},
    {SchemaKind::Package, SchemaQueryId::PackageList, SchemaQueryId::PackageProperties, "OBJECT_NAME", "OBJECT_NAME", "PACKAGE"},
    {SchemaKind::UserType, SchemaQueryId::TypeList, SchemaQueryId::TypeProperties, "TYPE_NAME", "OBJECT_NAME", "TYPE"},
    {SchemaKind::DbLink, SchemaQueryId::DbLinkList, SchemaQueryId::DbLinkProperties, "DB_LINK", "DB_LINK", "DATABASE LINK"},
    {SchemaKind::Cluster, SchemaQueryId::ClusterList, SchemaQueryId::ClusterProperties, "CLUSTER_NAME", "CLUSTER_NAME", "CLUSTER"},
    {SchemaKind::XmlSchema, SchemaQueryId::XmlSchemaList, SchemaQueryId::XmlSchemaProperties, "XMLSCHEMA", "XMLSCHEMA", ""},
    {SchemaKind::Library, SchemaQueryId::LibraryList, SchemaQueryId::LibraryProperties, "LIBRARY_NAME", "LIBRARY_NAME", "LIBRARY"},
    {SchemaKind::RecycleBin, SchemaQueryId::RecycleBinList, SchemaQueryId::RecycleBinProperties, "ORIGINAL_NAME", "ORIGINAL_NAME", ""},
};
// Linear scan, the same as find(), over the 18 rows of kKinds.
const KindInfo &info(SchemaKind k) {
  for (const KindInfo &i : kKinds)
    if (i.kind == k) return i;
  Q_UNREACHABLE();
}
} // namespace

// The query that lists every object of the kind for an owner.
SchemaQueryId listQuery(SchemaKind kind) { return info(kind).list; }
// The query that shows the details of one or all objects of the kind, filtered by nameBind() when
// singleObject is set.
SchemaQueryId propertiesQuery(SchemaKind kind) { return info(kind).properties; }
// Only two kinds have a second properties query. The cluster one reads USER_CLU_COLUMNS and
// requires B.OWNER = USER, and the recycle bin one reads USER_RECYCLEBIN and echoes :OWNER. Every
// other kind gets its normal properties query back.
SchemaQueryId propertiesFallback(SchemaKind kind) {
  switch (kind) {
  case SchemaKind::Cluster: return SchemaQueryId::ClusterPropertiesUser;
  case SchemaKind::RecycleBin: return SchemaQueryId::RecycleBinPropertiesUser;
  default: return propertiesQuery(kind);
  }
}
// Bind name without the leading colon, for example "TABLE_NAME" for tables.
QString nameBind(SchemaKind kind) { return QLatin1String(info(kind).bind); }
// Name of the result column to read an object's name from, for example "SYNONYM_NAME" for synonyms
// even though their bind is TABLE_NAME.
QString nameColumn(SchemaKind kind) { return QLatin1String(info(kind).nameColumn); }
// "*": the object list takes the type from each row's OBJECT_TYPE.
QString scriptType(SchemaKind kind) { return QLatin1String(info(kind).scriptType); }

} // namespace quarn::SchemaQueries
