#include "schema/core/DdlQueries.h"

#include "db/DbError.h"
#include "db/SqlText.h"

#include <QCoreApplication>

namespace quarn::DdlQueries {

namespace {

struct Template {
  DdlQueryId id;
  const char *name;
  const char *text;
};

// Lines end with "\n"; the server reads any line end as a blank.
const Template templates[] = {
    {DdlQueryId::TableColumns, "TableColumns",
     "SELECT COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE,\n"
     "       NULLABLE, DATA_DEFAULT, CHAR_LENGTH, CHAR_USED\n"
     "  FROM ALL_TAB_COLUMNS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY COLUMN_ID"},
    {DdlQueryId::TableColumnsPre9, "TableColumnsPre9",
     "SELECT COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE,\n"
     "       NULLABLE, DATA_DEFAULT\n"
     "  FROM ALL_TAB_COLUMNS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY COLUMN_ID"},
    {DdlQueryId::TableStorage, "TableStorage",
     "SELECT TABLESPACE_NAME, PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS,\n"
     "       INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS, PCT_INCREASE,\n"
     "       LOGGING, TRIM(CACHE) CACHE, MONITORING, TEMPORARY, DURATION\n"
     "  FROM ALL_TABLES{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME"},
    {DdlQueryId::TableConstraints, "TableConstraints",
     "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, SEARCH_CONDITION, GENERATED, STATUS, INDEX_NAME\n"
     "  FROM ALL_CONSTRAINTS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     "   AND CONSTRAINT_TYPE IN ('P','R','U','C')\n"
     " ORDER BY CONSTRAINT_NAME"},
    {DdlQueryId::TableTriggers, "TableTriggers",
     "SELECT TRIGGER_NAME\n"
     "  FROM ALL_TRIGGERS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY TRIGGER_NAME"},
    {DdlQueryId::TableGrants, "TableGrants",
     "SELECT GRANTEE, PRIVILEGE, GRANTABLE\n"
     "  FROM ALL_TAB_PRIVS{L}\n"
     " WHERE TABLE_SCHEMA = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY GRANTEE, PRIVILEGE"},
    {DdlQueryId::TableSynonyms, "TableSynonyms",
     "SELECT OWNER, SYNONYM_NAME\n"
     "  FROM ALL_SYNONYMS{L}\n"
     " WHERE TABLE_OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY SYNONYM_NAME"},
    {DdlQueryId::TableComment, "TableComment",
     "SELECT COMMENTS\n"
     "  FROM ALL_TAB_COMMENTS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     "   AND COMMENTS IS NOT NULL"},
    {DdlQueryId::ColumnComments, "ColumnComments",
     "SELECT COLUMN_NAME, COMMENTS\n"
     "  FROM ALL_COL_COMMENTS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     "   AND COMMENTS IS NOT NULL"},
    {DdlQueryId::TableIndexes, "TableIndexes",
     "SELECT OWNER, INDEX_NAME, TABLE_NAME, UNIQUENESS, INDEX_TYPE\n"
     "  FROM ALL_INDEXES{L}\n"
     " WHERE TABLE_OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     "   AND INDEX_TYPE NOT IN ('LOB', 'IOT - TOP', 'CLUSTER')\n"
     " ORDER BY INDEX_NAME"},
    {DdlQueryId::TableIndexColumns, "TableIndexColumns",
     "SELECT INDEX_OWNER, INDEX_NAME, COLUMN_POSITION, DESCEND, COLUMN_NAME\n"
     "  FROM ALL_IND_COLUMNS{L}\n"
     " WHERE TABLE_OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY INDEX_NAME, COLUMN_POSITION"},
    {DdlQueryId::IndexByName, "IndexByName",
     "SELECT OWNER, INDEX_NAME, TABLE_NAME, UNIQUENESS, INDEX_TYPE\n"
     "  FROM ALL_INDEXES{L}\n"
     " WHERE TABLE_OWNER = :OWNER\n"
     "   AND INDEX_NAME = :INDEX_NAME\n"
     " ORDER BY OWNER"},
    {DdlQueryId::IndexColumns, "IndexColumns",
     "SELECT INDEX_OWNER, INDEX_NAME, COLUMN_POSITION, DESCEND, COLUMN_NAME\n"
     "  FROM ALL_IND_COLUMNS{L}\n"
     " WHERE INDEX_OWNER = :INDEX_OWNER\n"
     "   AND INDEX_NAME = :INDEX_NAME\n"
     " ORDER BY COLUMN_POSITION"},
    {DdlQueryId::IndexExpressions, "IndexExpressions",
     "SELECT COLUMN_POSITION, COLUMN_EXPRESSION\n"
     "  FROM ALL_IND_EXPRESSIONS{L}\n"
     " WHERE INDEX_OWNER = :OWNER\n"
     "   AND INDEX_NAME = :INDEX_NAME\n"
     " ORDER BY COLUMN_POSITION"},
    {DdlQueryId::Constraint, "Constraint",
     "SELECT TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE, SEARCH_CONDITION, DELETE_RULE,\n"
     "       STATUS, GENERATED, R_OWNER, R_CONSTRAINT_NAME, DEFERRABLE, DEFERRED\n"
     "  FROM ALL_CONSTRAINTS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND CONSTRAINT_NAME = :CONSTRAINT_NAME\n"
     "   AND CONSTRAINT_TYPE IN ('R','U','P','C')"},
    {DdlQueryId::ConstraintColumns, "ConstraintColumns",
     "SELECT COLUMN_NAME, POSITION\n"
     "  FROM ALL_CONS_COLUMNS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND CONSTRAINT_NAME = :CONSTRAINT_NAME\n"
     " ORDER BY POSITION"},
    {DdlQueryId::ReferencedColumns, "ReferencedColumns",
     "SELECT OWNER, TABLE_NAME, COLUMN_NAME, POSITION\n"
     "  FROM ALL_CONS_COLUMNS{L}\n"
     " WHERE OWNER = :R_OWNER\n"
     "   AND CONSTRAINT_NAME = :R_CONSTRAINT_NAME\n"
     " ORDER BY POSITION"},
    {DdlQueryId::ViewText, "ViewText",
     "SELECT TEXT\n"
     "  FROM ALL_VIEWS{L}\n"
     " WHERE VIEW_NAME = :TABLE_NAME\n"
     "   AND OWNER = :OWNER"},
    {DdlQueryId::ViewColumns, "ViewColumns",
     "SELECT COLUMN_ID, COLUMN_NAME\n"
     "  FROM ALL_TAB_COLUMNS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :TABLE_NAME\n"
     " ORDER BY COLUMN_ID"},
    {DdlQueryId::Synonym, "Synonym",
     "SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK\n"
     "  FROM ALL_SYNONYMS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND SYNONYM_NAME = :SYNONYM_NAME"},
    {DdlQueryId::MView, "MView",
     "SELECT A.OWNER, A.TABLE_NAME, A.TABLESPACE_NAME, TRIM(A.CACHE) CACHE, A.LOGGING,\n"
     "       B.BUILD_MODE, B.REFRESH_MODE, B.REFRESH_METHOD, B.QUERY\n"
     "  FROM ALL_TABLES{L} A, ALL_MVIEWS{L} B\n"
     " WHERE A.OWNER = :OWNER\n"
     "   AND A.TABLE_NAME = :TABLE_NAME\n"
     "   AND A.OWNER = B.OWNER\n"
     "   AND A.TABLE_NAME = B.MVIEW_NAME"},
    {DdlQueryId::Source, "Source",
     "SELECT TEXT\n"
     "  FROM ALL_SOURCE{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND NAME = :SOURCE_NAME\n"
     "   AND TYPE = :SOURCE_TYPE\n"
     " ORDER BY LINE"},
    {DdlQueryId::Trigger, "Trigger",
     "SELECT TRIGGER_NAME, TRIGGERING_EVENT, DESCRIPTION, WHEN_CLAUSE, STATUS, TRIGGER_BODY\n"
     "  FROM ALL_TRIGGERS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TRIGGER_NAME = :TRIGGER_NAME"},
    {DdlQueryId::Sequence, "Sequence",
     "SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG,\n"
     "       CACHE_SIZE, LAST_NUMBER\n"
     "  FROM ALL_SEQUENCES{L}\n"
     " WHERE SEQUENCE_OWNER = :OWNER\n"
     "   AND SEQUENCE_NAME = :SEQUENCE_NAME"},
    {DdlQueryId::DbLink, "DbLink",
     "SELECT OWNER, DB_LINK, USERNAME, HOST\n"
     "  FROM ALL_DB_LINKS{L}\n"
     " WHERE DB_LINK = :DB_LINK\n"
     "   AND (OWNER = 'PUBLIC' OR OWNER = :OWNER)"},
    {DdlQueryId::Cluster, "Cluster",
     "SELECT CLUSTER_NAME, CLUSTER_TYPE, HASHKEYS, SINGLE_TABLE, DEPENDENCIES, TRIM(CACHE) CACHE\n"
     "  FROM ALL_CLUSTERS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND CLUSTER_NAME = :CLUSTER_NAME"},
    {DdlQueryId::ClusterColumns, "ClusterColumns",
     "SELECT COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE,\n"
     "       CHAR_LENGTH, CHAR_USED\n"
     "  FROM ALL_TAB_COLUMNS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND TABLE_NAME = :CLUSTER_NAME\n"
     " ORDER BY COLUMN_ID"},
    {DdlQueryId::Library, "Library",
     "SELECT LIBRARY_NAME, FILE_SPEC, DYNAMIC, STATUS\n"
     "  FROM ALL_LIBRARIES{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND LIBRARY_NAME = :LIBRARY_NAME\n"
     " ORDER BY LIBRARY_NAME"},
    {DdlQueryId::ObjectTypes, "ObjectTypes",
     "SELECT OBJECT_TYPE\n"
     "  FROM ALL_OBJECTS{L}\n"
     " WHERE OWNER = :OWNER\n"
     "   AND OBJECT_NAME = :OBJECT_NAME"},
    {DdlQueryId::TableIdentityColumns, "TableIdentityColumns",
     "SELECT I.COLUMN_NAME, I.GENERATION_TYPE, I.IDENTITY_OPTIONS, C.DEFAULT_ON_NULL\n"
     "  FROM ALL_TAB_IDENTITY_COLS{L} I, ALL_TAB_COLUMNS{L} C\n"
     " WHERE I.OWNER = :OWNER\n"
     "   AND I.TABLE_NAME = :TABLE_NAME\n"
     "   AND C.OWNER = I.OWNER\n"
     "   AND C.TABLE_NAME = I.TABLE_NAME\n"
     "   AND C.COLUMN_NAME = I.COLUMN_NAME"},
};

const Template &find(DdlQueryId id) {
  for (const Template &t : templates)
    if (t.id == id) return t;
  return templates[0];
}

} // namespace

QList<DdlQueryId> all() {
  QList<DdlQueryId> ids;
  for (const Template &t : templates) ids << t.id;
  return ids;
}

QString name(DdlQueryId id) { return QLatin1String(find(id).name); }

QString raw(DdlQueryId id) { return QString::fromUtf8(find(id).text); }

bool isValidLinkSuffix(const QString &s) {
  if (s.isEmpty()) return true;
  if (!s.startsWith(QLatin1Char('@')) || s.size() < 2) return false;
  const QString rest = s.mid(1);
  if (rest.startsWith(QLatin1Char('"')))
    return rest.size() >= 3 && rest.endsWith(QLatin1Char('"')) &&
           !rest.mid(1, rest.size() - 2).contains(QLatin1Char('"'));
  for (const QChar c : rest) {
    const bool ok = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
                    c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char('@') ||
                    c == QLatin1Char('-');
    if (!ok) return false;
  }
  return true;
}

QString text(DdlQueryId id, const QString &linkSuffix) {
  if (!isValidLinkSuffix(linkSuffix))
    throw DbException(DbError{
        0,
        QCoreApplication::translate("DdlGenerator", "데이터베이스 링크 이름이 올바르지 않습니다: %1")
            .arg(linkSuffix),
        -1});
  QString t = raw(id);
  t.replace(QStringLiteral("{L}"), linkSuffix);
  return t;
}

QStringList binds(DdlQueryId id) { return SqlText::paramNames(raw(id).replace(QStringLiteral("{L}"), QString())); }

} // namespace quarn::DdlQueries
