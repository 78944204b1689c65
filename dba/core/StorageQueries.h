#pragma once
// The dictionary queries of the storage manager and the database information
// window, as named templates. "{L}" stands for the database-link suffix after
// every view; names and values travel as binds (listed by binds()).

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn::dba {

enum class DbaQuery {
  // storage manager
  Tablespaces,
  FileUsage,           // every data and temp file with its size and free bytes (outer join)
  SegmentsByOwner,     // :TABLESPACE_NAME
  Segments,            // :TABLESPACE_NAME :OWNER :SEGMENT_TYPE
  DataFiles,           // data and temp files
  LogFiles,
  ControlFiles,
  RollbackSegments,
  Quotas,              // raw MAX_BYTES and BYTES; the window computes the rest
  // database information
  Version,
  NlsDatabase,
  NlsInstance,
  NlsSession,
  Parameters,
  Sga,
  SgaStat,
  ResourceLimits,
  Dictionary,
  DictionaryColumns,   // :TABLE_NAME
};

QString dbaQueryText(DbaQuery id, const QString &linkSuffix = {});
QStringList dbaQueryBinds(DbaQuery id);
QList<DbaQuery> allDbaQueries();
QString dbaQueryName(DbaQuery id);

// Column captions the windows show instead of the column names.
QList<QPair<QString, QString>> dbaCaptions(DbaQuery id);

} // namespace quarn::dba
