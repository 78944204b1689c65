/*
 * Keeps the storage and information queries in one static table keyed by DbaQuery, and serves
 * their SQL text, bind names and display names from it. Text is made by replacing each "{L}" with
 * the link suffix, while bind names are found by scanning the raw template for ":NAME" tokens.
 * Lookups go through find, a linear search over the table. Caption overrides come from a separate
 * switch rather than from the table.
 */
#include "dba/core/StorageQueries.h"

#include <QRegularExpression>

namespace quarn::dba {

namespace {

// One row of the table: sql is a Latin-1 literal that may hold "{L}" placeholders and ":NAME"
// binds, and name is the display name returned as it stands.
struct Template {
  DbaQuery id;
  const char *name;
  const char *sql;
};

// The usage list joins each file with its free extents as an outer join, so
// that a file with no free space left still shows (with 0 free), and the
// temporary files come with what their headers say is free.
const Template kTemplates[] = {
    {DbaQuery::Tablespaces, "Tablespaces",
     "SELECT ROWNUM ROWNUMS, A.TABLESPACE_NAME, A.INITIAL_EXTENT, A.NEXT_EXTENT, A.MIN_EXTENTS, A.MAX_EXTENTS, A.PCT_INCREASE, "
     "A.MIN_EXTLEN, A.STATUS, A.CONTENTS, A.LOGGING, A.EXTENT_MANAGEMENT, A.ALLOCATION_TYPE FROM USER_TABLESPACES{L} A "
     "ORDER BY ROWNUM, TABLESPACE_NAME"},
    {DbaQuery::FileUsage, "FileUsage",
     "SELECT A.TABLESPACE_NAME, A.FILE_ID, A.FILE_NAME, A.BYTES TOTALBYTES, NVL(B.FREEBYTES, 0) FREEBYTES, 'N' TEMPORARY "
     "FROM (SELECT TABLESPACE_NAME, FILE_ID, SUBSTR(FILE_NAME, 1, 100) FILE_NAME, SUM(BYTES) BYTES FROM DBA_DATA_FILES{L} "
     "GROUP BY TABLESPACE_NAME, FILE_NAME, FILE_ID) A "
     "LEFT JOIN (SELECT TABLESPACE_NAME, FILE_ID, SUM(NVL(BYTES, 0)) FREEBYTES FROM DBA_FREE_SPACE{L} GROUP BY TABLESPACE_NAME, FILE_ID) B "
     "ON A.TABLESPACE_NAME = B.TABLESPACE_NAME AND A.FILE_ID = B.FILE_ID "
     "UNION ALL "
     "SELECT T.TABLESPACE_NAME, T.FILE_ID, SUBSTR(T.FILE_NAME, 1, 100), T.BYTES, NVL(H.BYTES_FREE, 0), 'Y' "
     "FROM DBA_TEMP_FILES{L} T LEFT JOIN V$TEMP_SPACE_HEADER{L} H ON H.TABLESPACE_NAME = T.TABLESPACE_NAME AND H.FILE_ID = T.FILE_ID "
     "ORDER BY 6, 1, 2"},
    {DbaQuery::SegmentsByOwner, "SegmentsByOwner",
     "SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLESPACE_NAME, OWNER, SEGMENT_TYPE OBJECTTYPE, SUM(NVL(BYTES, 0)) SIZEB, "
     "SUM(NVL(INITIAL_EXTENT, 0)) INITIALEXT, SUM(NVL(NEXT_EXTENT, 0)) NEXTEXT, SUM(NVL(EXTENTS, 0)) NUMEXTENTS "
     "FROM DBA_SEGMENTS{L} WHERE TABLESPACE_NAME = :TABLESPACE_NAME GROUP BY TABLESPACE_NAME, OWNER, SEGMENT_TYPE "
     "ORDER BY OWNER, SEGMENT_TYPE) A"},
    {DbaQuery::Segments, "Segments",
     "SELECT ROWNUM ROWNUMS, A.* FROM (SELECT OWNER, SEGMENT_TYPE OBJECTTYPE, "
     "DECODE(PARTITION_NAME, NULL, SEGMENT_NAME, SEGMENT_NAME || ':' || PARTITION_NAME) OBJECTNAME, NVL(BYTES, 0) SIZEB, "
     "NVL(INITIAL_EXTENT, 0) INITIALEXT, NVL(NEXT_EXTENT, 0) NEXTEXT, NVL(EXTENTS, 0) NUMEXTENTS, NVL(MAX_EXTENTS, 0) MAXEXTENTSS "
     "FROM DBA_SEGMENTS{L} WHERE TABLESPACE_NAME = :TABLESPACE_NAME AND OWNER = :OWNER AND SEGMENT_TYPE = :SEGMENT_TYPE "
     "ORDER BY OBJECTNAME) A"},
    {DbaQuery::DataFiles, "DataFiles",
     "SELECT ROWNUM ROWNUMS, A.* FROM (SELECT TABLESPACE_NAME, SUBSTR(FILE_NAME, 1, 100) FILE_NAME, BYTES, BLOCKS, STATUS, RELATIVE_FNO, "
     "AUTOEXTENSIBLE, MAXBYTES, MAXBLOCKS, INCREMENT_BY FROM DBA_DATA_FILES{L} "
     "UNION ALL SELECT TABLESPACE_NAME, SUBSTR(FILE_NAME, 1, 100), BYTES, BLOCKS, STATUS, RELATIVE_FNO, AUTOEXTENSIBLE, MAXBYTES, "
     "MAXBLOCKS, INCREMENT_BY FROM DBA_TEMP_FILES{L}) A"},
    {DbaQuery::LogFiles, "LogFiles", "SELECT ROWNUM ROWNUMS, SUBSTR(MEMBER, 1, 100) MEMBER FROM SYS.V_$LOGFILE{L}"},
    {DbaQuery::ControlFiles, "ControlFiles", "SELECT ROWNUM ROWNUMS, SUBSTR(NAME, 1, 100) NAME FROM SYS.V_$CONTROLFILE{L}"},
    {DbaQuery::RollbackSegments, "RollbackSegments",
     "SELECT ROWNUM ROWNUMS, A.SEGMENT_NAME, A.OWNER, A.TABLESPACE_NAME, A.SEGMENT_ID, A.FILE_ID, A.BLOCK_ID, A.INITIAL_EXTENT, "
     "A.NEXT_EXTENT, A.MIN_EXTENTS, A.MAX_EXTENTS, A.PCT_INCREASE, A.STATUS, A.INSTANCE_NUM, A.RELATIVE_FNO FROM DBA_ROLLBACK_SEGS{L} A"},
    {DbaQuery::Quotas, "Quotas", "SELECT USERNAME, TABLESPACE_NAME, MAX_BYTES, BYTES FROM DBA_TS_QUOTAS{L} ORDER BY USERNAME, TABLESPACE_NAME"},
    {DbaQuery::Version, "Version", "SELECT BANNER FROM SYS.V_$VERSION{L}"},
    {DbaQuery::NlsDatabase, "NlsDatabase", "SELECT PARAMETER, VALUE FROM NLS_DATABASE_PARAMETERS{L}"},
    {DbaQuery::NlsInstance, "NlsInstance", "SELECT PARAMETER, VALUE FROM NLS_INSTANCE_PARAMETERS{L}"},
    {DbaQuery::NlsSession, "NlsSession", "SELECT PARAMETER, VALUE FROM NLS_SESSION_PARAMETERS{L}"},
    {DbaQuery::Parameters, "Parameters",
     "SELECT ROWNUM NUM, A.* FROM (SELECT NAME, VALUE VALUE, DECODE(ISDEFAULT, 'TRUE', 'YES', 'FALSE', 'NO') \"DEFAULT\", "
     "DECODE(ISSES_MODIFIABLE, 'IMMEDIATE', 'YES', 'TRUE', 'YES', 'FALSE', 'NO', 'DEFERRED', 'NO', 'YES') SES_MODIFIABLE, "
     "DECODE(ISSYS_MODIFIABLE, 'IMMEDIATE', 'YES', 'FALSE', 'NO', 'DEFERRED', 'YES', 'YES') SYS_MODIFIABLE, "
     "DECODE(ISSYS_MODIFIABLE, 'DEFERRED', 'TRUE', 'FALSE') ISSYS_MODIFIABLE, DESCRIPTION, UPDATE_COMMENT "
     "FROM V$PARAMETER{L} WHERE NAME NOT LIKE 'nls%' ORDER BY NAME) A"},
    {DbaQuery::Sga, "Sga", "SELECT NAME, VALUE FROM SYS.V_$SGA{L}"},
    {DbaQuery::SgaStat, "SgaStat", "SELECT POOL, NAME, BYTES FROM SYS.V_$SGASTAT{L}"},
    {DbaQuery::ResourceLimits, "ResourceLimits",
     "SELECT RESOURCE_NAME, CURRENT_UTILIZATION, MAX_UTILIZATION, INITIAL_ALLOCATION, LIMIT_VALUE FROM SYS.V_$RESOURCE_LIMIT{L}"},
    {DbaQuery::Dictionary, "Dictionary", "SELECT TABLE_NAME, SUBSTR(COMMENTS, 1, 100) COMMENTS FROM SYS.DICTIONARY{L} ORDER BY TABLE_NAME"},
    {DbaQuery::DictionaryColumns, "DictionaryColumns",
     "SELECT COLUMN_NAME, SUBSTR(COMMENTS, 1, 80) COMMENTS FROM SYS.DICT_COLUMNS{L} WHERE TABLE_NAME = :TABLE_NAME"},
};

// Each of the 19 DbaQuery enumerators has a row, so the fallback to the first row (Tablespaces) is
// reached only for a value outside the enum; it returns a usable row rather than failing.
const Template &find(DbaQuery id) {
  for (const Template &t : kTemplates)
    if (t.id == id) return t;
  return kTemplates[0];
}

} // namespace

// Every "{L}" is replaced, not only the first; an empty suffix removes them, so
// "DBA_DATA_FILES{L}" becomes "DBA_DATA_FILES", and with "@REMOTE" it becomes
// "DBA_DATA_FILES@REMOTE".
QString dbaQueryText(DbaQuery id, const QString &linkSuffix) {
  QString s = QString::fromLatin1(find(id).sql);
  s.replace(QStringLiteral("{L}"), linkSuffix);
  return s;
}

QStringList dbaQueryBinds(DbaQuery id) {
  // A bind is a colon followed by uppercase letters or underscores; the expression is static, so
  // it is compiled once. The literal ':' in the Segments query is not matched, because a quote
  // follows the colon.
  static const QRegularExpression bind(QStringLiteral(":([A-Z_]+)"));
  QStringList out;
  const QString s = QString::fromLatin1(find(id).sql);
  // Scans the unsubstituted template and keeps names in order of first appearance, dropping
  // repeats; Segments gives TABLESPACE_NAME, OWNER, SEGMENT_TYPE, and a query without binds gives
  // an empty list.
  for (auto it = bind.globalMatch(s); it.hasNext();) {
    const QString n = it.next().captured(1);
    if (!out.contains(n)) out << n;
  }
  return out;
}

// Table order, which follows the order of the enum's declaration.
QList<DbaQuery> allDbaQueries() {
  QList<DbaQuery> out;
  for (const Template &t : kTemplates) out << t.id;
  return out;
}

QString dbaQueryName(DbaQuery id) { return QString::fromLatin1(find(id).name); }

// The storage grids share one list, so it holds pairs for aliases that only some of those queries
// return, such as OBJECTNAME, which only Segments returns.
QList<QPair<QString, QString>> dbaCaptions(DbaQuery id) {
  using P = QPair<QString, QString>;
  switch (id) {
  case DbaQuery::Tablespaces:
  case DbaQuery::DataFiles:
  case DbaQuery::LogFiles:
  case DbaQuery::ControlFiles:
  case DbaQuery::RollbackSegments:
  case DbaQuery::SegmentsByOwner:
  case DbaQuery::Segments: {
    QList<P> c = {P(QStringLiteral("ROWNUMS"), QStringLiteral("NO")), P(QStringLiteral("SIZEB"), QStringLiteral("Used Byte")),
                  P(QStringLiteral("OBJECTNAME"), QStringLiteral("Object Name")), P(QStringLiteral("MAXEXTENTSS"), QStringLiteral("MAXEXTENTS"))};
    // Only DataFiles adds a caption for BYTES; FileUsage already aliases its byte column as
    // TOTALBYTES.
    if (id == DbaQuery::DataFiles) c << P(QStringLiteral("BYTES"), QStringLiteral("TotalByte"));
    return c;
  }
  case DbaQuery::Parameters:
    return {P(QStringLiteral("NUM"), QStringLiteral("NO")), P(QStringLiteral("SES_MODIFIABLE"), QStringLiteral("SESSION MODIFIABLE")),
            P(QStringLiteral("SYS_MODIFIABLE"), QStringLiteral("SYSTEM MODIFIABLE")),
            P(QStringLiteral("ISSYS_MODIFIABLE"), QStringLiteral("ISSYS MODIFIABLE")),
            P(QStringLiteral("UPDATE_COMMENT"), QStringLiteral("UPDATE COMMENT"))};
  // FileUsage, Quotas and every information query except Parameters have no overrides, so their
  // columns keep their own names.
  default:
    return {};
  }
}

} // namespace quarn::dba
