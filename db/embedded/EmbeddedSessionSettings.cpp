// ALTER SESSION and the parameters V$PARAMETER shows for the session.

#include "db/embedded/OraTimeZone.h"
#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlParser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

namespace quarn::embedded {

// Handles SET ROLE and ALTER SESSION. SET ROLE returns at once, and so do the ENABLE, DISABLE,
// FORCE, CLOSE and ADVISE clauses, with nothing changed. Otherwise SET must follow, and name =
// value pairs are read until the statement ends. Each pair is checked, applied to ctx_ or to a
// member, and then recorded. A pair that fails throws, but the pairs before it in the same
// statement stay applied.
ExecResult EmbeddedSession::executeSession(const QString &sql) {
  Parser p(sql);
  ExecResult r;
  r.kind = StatementKind::Session;
  if (p.acceptKw("SET")) return r; // SET ROLE: every role is enabled
  p.expectKw("ALTER");
  p.expectKw("SESSION");
  if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE") || p.acceptKw("FORCE") || p.acceptKw("CLOSE") || p.acceptKw("ADVISE")) return r;
  if (!p.acceptKw("SET")) p.fail(2248, QStringLiteral("invalid option for ALTER SESSION"));
  while (!p.atEnd()) {
    // The start of the name is kept so that an unknown name, or a name with no value after it, is
    // reported at the name rather than at the value.
    const int ppos = p.pos();
    // A dotted name is joined and upper-cased, so a.b is matched as "A.B". The comparisons below
    // therefore ignore the case the client wrote.
    const QString name = p.parseDottedName().join(QLatin1Char('.')).toUpper();
    p.expectOp("=");
    const Token &vt = p.next();
    QString value = vt.text;
    // The statement ended right after "=", so there is no value to read.
    if (vt.kind == Tok::End) p.failAt(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    // A leading sign arrives as its own operator token. It is glued to the text of the token after
    // it, so "-" followed by "05:00" gives "-05:00".
    if (vt.isOp("+") || vt.isOp("-")) value += p.next().text; // TIME_ZONE = -05:00
    if (name == QLatin1String("NLS_DATE_FORMAT")) {
      // The format is checked by formatting the current date with it, and it is stored only if
      // that succeeds. A failure keeps its error code, drops the first 11 characters of the
      // message, and points at the value.
      try { formatDate(julianNow(false), value, false); } catch (const DbException &e) { throw DbException(e.code(), e.message().mid(11), vt.pos); }
      ctx_.nlsDateFormat = value;
    } else if (name == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
      // Unlike the date format, the timestamp format is stored without being checked.
      ctx_.nlsTimestampFormat = value;
    } else if (name == QLatin1String("NLS_DATE_LANGUAGE") || name == QLatin1String("NLS_LANGUAGE")) {
      // Only AMERICAN and ENGLISH are accepted. NLS_LANGUAGE sets both the language and the date
      // language, while NLS_DATE_LANGUAGE sets only the date language.
      const QString v = value.toUpper();
      if (v != QLatin1String("AMERICAN") && v != QLatin1String("ENGLISH"))
        throw DbException(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"), vt.pos);
      if (name == QLatin1String("NLS_LANGUAGE")) ctx_.nlsLanguage = v;
      ctx_.nlsDateLanguage = v;
    } else if (name == QLatin1String("NLS_TERRITORY")) {
      // Any territory is accepted and stored upper-cased.
      ctx_.nlsTerritory = value.toUpper();
    } else if (name == QLatin1String("NLS_SORT")) {
      // BINARY is the only sort, so another value fails instead of being ignored.
      if (value.toUpper() != QLatin1String("BINARY"))
        throw DbException(3001, QStringLiteral("unimplemented feature: NLS_SORT = %1").arg(value), vt.pos);
      ctx_.nlsSort = QStringLiteral("BINARY");
    } else if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
      // Only ".," is accepted, and ctx_ is left unchanged. The value is still recorded in the
      // session parameters below.
      if (value != QLatin1String(".,")) throw DbException(3001, QStringLiteral("unimplemented feature: NLS_NUMERIC_CHARACTERS = '%1'").arg(value), vt.pos);
    } else if (name == QLatin1String("NLS_LENGTH_SEMANTICS")) {
      const QString v = value.toUpper();
      if (v != QLatin1String("BYTE") && v != QLatin1String("CHAR")) throw DbException(12705, QStringLiteral("invalid NLS_LENGTH_SEMANTICS"), vt.pos);
      // Stored upper-cased. This is what nlsLengthSemantics() returns and what V$PARAMETER shows.
      lengthSemantics_ = v;
    } else if (name == QLatin1String("OPTIMIZER_MODE")) {
      // The set is built once, on first use, and shared by every session.
      static const QSet<QString> modes = {QStringLiteral("ALL_ROWS"), QStringLiteral("CHOOSE"), QStringLiteral("RULE"),
                                          QStringLiteral("FIRST_ROWS"), QStringLiteral("FIRST_ROWS_1"), QStringLiteral("FIRST_ROWS_10"),
                                          QStringLiteral("FIRST_ROWS_100"), QStringLiteral("FIRST_ROWS_1000")};
      const QString v = value.toUpper();
      if (!modes.contains(v)) throw DbException(96, QStringLiteral("invalid value %1 for parameter optimizer_mode, must be from among first_rows_1000, first_rows_100, first_rows_10, first_rows_1, first_rows, all_rows, choose, rule").arg(value), vt.pos);
      ctx_.optimizerMode = v;
    } else if (name == QLatin1String("CURRENT_SCHEMA")) {
      // A quoted identifier keeps its case and anything else is upper-cased. Either way, it must
      // name an existing user.
      const QString v = vt.kind == Tok::QuotedIdent ? value : value.toUpper();
      if (!catalog_->userExists(v)) throw DbException(1435, QStringLiteral("user does not exist"), vt.pos);
      ctx_.currentSchema = v;
      // Cached translations are dropped, so that later statements are translated again under the
      // new schema.
      cache_.clear();
    } else if (name == QLatin1String("TIME_ZONE")) {
      const QString v = value.trimmed().toUpper();
      QString zone;
      // LOCAL stores an empty zone, DBTIMEZONE stores "+00:00", and anything else goes through
      // normalizeZone. An empty result there is a failure, and its code picks the message: 1882
      // (the default) for an unknown region, 1874 for an hour out of range, and any other code for
      // the minute message.
      if (v == QLatin1String("LOCAL")) {
        zone.clear();
      } else if (v == QLatin1String("DBTIMEZONE")) {
        zone = QStringLiteral("+00:00");
      } else {
        int code = 1882;
        zone = normalizeZone(value, &code);
        if (zone.isEmpty())
          throw DbException(code, code == 1882 ? QStringLiteral("timezone region not found")
                                               : code == 1874 ? QStringLiteral("time zone hour must be between -15 and 15")
                                                              : QStringLiteral("time zone minute must be between -59 and 59"),
                            vt.pos);
      }
      ctx_.timeZone = zone;
      cache_.clear(); // zone-less literals were read in the old zone
    } else if (name == QLatin1String("NLS_COMP") || name == QLatin1String("NLS_CURRENCY") ||
               name == QLatin1String("NLS_ISO_CURRENCY") || name == QLatin1String("NLS_CALENDAR") || name == QLatin1String("SQL_TRACE") ||
               name == QLatin1String("STATISTICS_LEVEL") || name == QLatin1String("EDITION") || name == QLatin1String("CURSOR_SHARING") ||
               name == QLatin1String("NLS_TIME_FORMAT") || name == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT") || name == QLatin1String("NLS_DUAL_CURRENCY") ||
               name == QLatin1String("DB_FILE_MULTIBLOCK_READ_COUNT") || name == QLatin1String("SORT_AREA_SIZE") || name == QLatin1String("HASH_AREA_SIZE") ||
               name == QLatin1String("WORKAREA_SIZE_POLICY") || name == QLatin1String("TRACEFILE_IDENTIFIER") || name == QLatin1String("EVENTS") ||
               name == QLatin1String("PLSQL_WARNINGS") || name == QLatin1String("PLSQL_OPTIMIZE_LEVEL") || name == QLatin1String("PLSQL_CODE_TYPE") ||
               name == QLatin1String("PLSQL_DEBUG") || name == QLatin1String("SKIP_UNUSABLE_INDEXES") || name == QLatin1String("DDL_LOCK_TIMEOUT") ||
               name == QLatin1String("RECYCLEBIN") || name == QLatin1String("GLOBAL_NAMES") || name.startsWith(QLatin1Char('_')) ||
               name.startsWith(QLatin1String("OPTIMIZER_")) || name == QLatin1String("CONTAINER") || name == QLatin1String("ISOLATION_LEVEL")) {
      // accepted and shown in V$PARAMETER; no effect on this engine
    } else {
      // Names on neither list above are rejected here, at the position of the name.
      throw DbException(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    }
    // Only a pair that passed its check reaches here. sessionParams_ keys are lower-case and keep
    // the value as written; parametersJson reads them under those lower-case names.
    // ctx_.sessionParams keys are upper-case, and only NLS_LENGTH_SEMANTICS has its value
    // upper-cased there.
    sessionParams_.insert(name.toLower(), value);
    ctx_.sessionParams.insert(name, name == QLatin1String("NLS_LENGTH_SEMANTICS") ? value.toUpper() : value);
  }
  return r;
}

// Builds the rows V$PARAMETER shows as one compact JSON array. Each row has NUM counting from 1 in
// list order, NAME, TYPE, VALUE, DEFAULT (left out when there is none), SES, SYS and DESCRIPTION.
QByteArray EmbeddedSession::parametersJson() {
  // The engine's own settings under the names Oracle gives their nearest
  // counterparts; read from the connection each time, so a changed setting
  // shows at once.
  const qint64 pageSize = sqlScalarInt(db_, QStringLiteral("PRAGMA main.page_size"));
  const qint64 cacheSize = sqlScalarInt(db_, QStringLiteral("PRAGMA main.cache_size"));
  // In SQLite a negative cache_size counts KiB and a positive one counts pages. So -2000 gives
  // 2,048,000 bytes, and 500 pages of 4096 bytes give the same.
  const qint64 cacheBytes = cacheSize < 0 ? -cacheSize * 1024 : cacheSize * pageSize;
  // The auto-checkpoint threshold, in pages, gives both log_checkpoint_interval and log_buffer
  // (threshold × page size).
  const qint64 checkpointPages = sqlScalarInt(db_, QStringLiteral("PRAGMA wal_autocheckpoint"));
  const QString journal = sqlScalarText(db_, QStringLiteral("PRAGMA main.journal_mode")).toUpper();
  const qint64 sync = sqlScalarInt(db_, QStringLiteral("PRAGMA main.synchronous"));
  // A negative argument only reads the current soft heap limit without changing it; 0 means no
  // limit.
  const qint64 softLimit = sqlite3_soft_heap_limit64(-1);
  const QString dir = QFileInfo(database_->path()).absolutePath();
  struct P {
    const char *name;
    int type; // 1 boolean, 2 string, 3 integer, 6 big integer
    QString value;
    QString def;
    const char *ses; // ISSES_MODIFIABLE
    const char *sys; // ISSYS_MODIFIABLE
    const char *desc;
  };
  // A null string as the default makes the DEFAULT key be left out for that row, because only a
  // null def is skipped at the output step.
  const QString n = QString();
  // Some values are read live from the connection. db_files is the attach limit plus 2,
  // filesystemio_options follows the synchronous level (2 or more gives SETALL, 1 gives ASYNCH,
  // otherwise NONE), and undo_management is AUTO only in WAL mode. The NLS, optimizer and length
  // settings come from ctx_ and lengthSemantics_. A few rows read sessionParams_ with a default,
  // and the rest are fixed text.
  QList<P> ps = {
      {"compatible", 2, QStringLiteral("19.0.0"), QStringLiteral("19.0.0"), "FALSE", "FALSE", "Database will be completely compatible with this software version"},
      {"control_files", 2, database_->path() + QStringLiteral("-shm"), n, "FALSE", "FALSE", "control file names list"},
      {"cursor_sharing", 2, sessionParams_.value(QStringLiteral("cursor_sharing"), QStringLiteral("EXACT")), QStringLiteral("EXACT"), "TRUE", "IMMEDIATE", "cursor sharing mode"},
      {"db_block_size", 3, QString::number(pageSize), QStringLiteral("8192"), "FALSE", "FALSE", "Size of database block in bytes"},
      {"db_cache_size", 6, QString::number(cacheBytes), QStringLiteral("16384000"), "FALSE", "IMMEDIATE", "Size of DEFAULT buffer pool for standard block size buffers"},
      {"db_create_file_dest", 2, dir, n, "TRUE", "IMMEDIATE", "default database location"},
      {"db_file_multiblock_read_count", 3, sessionParams_.value(QStringLiteral("db_file_multiblock_read_count"), QStringLiteral("128")), QStringLiteral("128"), "TRUE", "IMMEDIATE", "db block to be read each IO"},
      {"db_files", 3, QString::number(sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1) + 2), n, "FALSE", "FALSE", "max allowable # db files"},
      {"db_name", 2, QStringLiteral("QUARN"), n, "FALSE", "FALSE", "database name specified in CREATE DATABASE"},
      {"db_unique_name", 2, QStringLiteral("QUARN"), n, "FALSE", "FALSE", "Database Unique Name"},
      {"distributed_lock_timeout", 3, QString::number(database_->busyTimeoutMs() / 1000), QStringLiteral("10"), "FALSE", "FALSE", "number of seconds a distributed transaction waits for a lock"},
      {"filesystemio_options", 2, sync >= 2 ? QStringLiteral("SETALL") : sync == 1 ? QStringLiteral("ASYNCH") : QStringLiteral("NONE"), QStringLiteral("ASYNCH"), "FALSE", "FALSE", "IO operations on filesystem files"},
      {"instance_name", 2, QStringLiteral("quarn"), n, "FALSE", "FALSE", "instance name supported by the instance"},
      {"log_archive_start", 1, QStringLiteral("FALSE"), QStringLiteral("FALSE"), "FALSE", "FALSE", "start archival process on SGA initialization"},
      {"log_buffer", 6, QString::number(checkpointPages * pageSize), QStringLiteral("8192000"), "FALSE", "FALSE", "redo circular buffer size"},
      {"log_checkpoint_interval", 3, QString::number(checkpointPages), QStringLiteral("1000"), "FALSE", "IMMEDIATE", "# redo blocks checkpoint threshold"},
      {"memory_target", 6, QString::number(softLimit), QStringLiteral("0"), "FALSE", "IMMEDIATE", "Target size of Oracle SGA and PGA memory"},
      {"nls_date_format", 2, ctx_.nlsDateFormat, QStringLiteral("DD-MON-RR"), "TRUE", "FALSE", "NLS Oracle date format"},
      {"nls_date_language", 2, ctx_.nlsDateLanguage, QStringLiteral("AMERICAN"), "TRUE", "FALSE", "NLS date language name"},
      {"nls_language", 2, ctx_.nlsLanguage, QStringLiteral("AMERICAN"), "TRUE", "FALSE", "NLS language name"},
      {"nls_length_semantics", 2, lengthSemantics_, QStringLiteral("BYTE"), "TRUE", "IMMEDIATE", "create columns using byte or char semantics by default"},
      {"nls_numeric_characters", 2, ctx_.nlsNumericChars, QStringLiteral(".,"), "TRUE", "FALSE", "NLS numeric characters"},
      {"nls_sort", 2, ctx_.nlsSort, QStringLiteral("BINARY"), "TRUE", "FALSE", "NLS linguistic definition name"},
      {"nls_territory", 2, ctx_.nlsTerritory, QStringLiteral("AMERICA"), "TRUE", "FALSE", "NLS territory name"},
      {"nls_timestamp_format", 2, ctx_.nlsTimestampFormat, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"), "TRUE", "FALSE", "time stamp format"},
      {"open_cursors", 3, QStringLiteral("300"), QStringLiteral("300"), "FALSE", "IMMEDIATE", "max # cursors per session"},
      {"optimizer_mode", 2, ctx_.optimizerMode, QStringLiteral("ALL_ROWS"), "TRUE", "IMMEDIATE", "optimizer mode"},
      {"processes", 3, QStringLiteral("300"), QStringLiteral("300"), "FALSE", "FALSE", "user processes"},
      {"sessions", 3, QStringLiteral("472"), QStringLiteral("472"), "FALSE", "FALSE", "user and system sessions"},
      {"service_names", 2, QStringLiteral("QUARN"), n, "FALSE", "IMMEDIATE", "service names supported by the instance"},
      {"statistics_level", 2, sessionParams_.value(QStringLiteral("statistics_level"), QStringLiteral("TYPICAL")), QStringLiteral("TYPICAL"), "TRUE", "IMMEDIATE", "statistics level"},
      {"temp_undo_enabled", 1, QStringLiteral("FALSE"), QStringLiteral("FALSE"), "TRUE", "IMMEDIATE", "is temporary undo enabled"},
      {"undo_management", 2, journal == QLatin1String("WAL") ? QStringLiteral("AUTO") : QStringLiteral("MANUAL"), QStringLiteral("AUTO"), "FALSE", "FALSE", "instance runs in SMU mode if TRUE, else in RBU mode"},
      {"undo_tablespace", 2, QStringLiteral("UNDOTBS1"), n, "FALSE", "IMMEDIATE", "use/switch undo tablespace"},
      {"sga_target", 6, QStringLiteral("0"), QStringLiteral("0"), "FALSE", "IMMEDIATE", "Target size of SGA"},
      {"pga_aggregate_target", 6, QStringLiteral("0"), QStringLiteral("0"), "FALSE", "IMMEDIATE", "Target size for the aggregate PGA memory consumed by the instance"},
  };
  // what ALTER SESSION set beyond the list above shows too
  QSet<QString> listed;
  // Listed names are lower-case, as are the sessionParams_ keys, so both can be compared directly.
  for (const P &p : ps) listed.insert(QString::fromLatin1(p.name));
  QStringList extra = sessionParams_.keys();
  // QHash keys come in no fixed order, so they are sorted to give the extra rows a stable order
  // and stable NUM values.
  extra.sort();
  // The extra names are kept as Latin-1 bytes that outlive the rows. Each row's name pointer
  // points into this storage, which must stay alive until the output loop below has read it.
  QList<QByteArray> extraNames;
  // Names already listed have a row of their own. Names starting with "_" are accepted by ALTER
  // SESSION but never shown.
  for (const QString &k : extra)
    if (!listed.contains(k) && !k.startsWith(QLatin1Char('_'))) extraNames << k.toLatin1();
  for (const QByteArray &k : extraNames)
    ps.push_back({k.constData(), 2, sessionParams_.value(QString::fromLatin1(k)), n, "TRUE", "IMMEDIATE", ""});
  QJsonArray arr;
  int num = 1;
  for (const P &p : ps) {
    QJsonObject o;
    o.insert(QStringLiteral("NUM"), num++);
    o.insert(QStringLiteral("NAME"), QString::fromLatin1(p.name));
    o.insert(QStringLiteral("TYPE"), p.type);
    o.insert(QStringLiteral("VALUE"), p.value);
    if (!p.def.isNull()) o.insert(QStringLiteral("DEFAULT"), p.def);
    o.insert(QStringLiteral("SES"), QString::fromLatin1(p.ses));
    o.insert(QStringLiteral("SYS"), QString::fromLatin1(p.sys));
    o.insert(QStringLiteral("DESCRIPTION"), QString::fromLatin1(p.desc));
    arr.append(o);
  }
  return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

} // namespace quarn::embedded
