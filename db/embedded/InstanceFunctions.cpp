// What the storage and instance views measure: the files of the database and
// their pages, the tablespace each b-tree belongs to, memory figures of the
// SQLite library, the engine's pragmas. Each function reads the live state of
// the connection it runs on; nothing here is a stored figure.

#include "db/embedded/InstanceFunctions.h"
#include "db/embedded/OraFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

FnContext *ctxOf(sqlite3_context *c) { return static_cast<FnContext *>(sqlite3_user_data(c)); }

qint64 pragmaInt(sqlite3 *db, const char *sql) {
  sqlite3_stmt *st = nullptr;
  qint64 v = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return v;
}

QString pragmaText(sqlite3 *db, const char *sql) {
  sqlite3_stmt *st = nullptr;
  QString v;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    if (p) v = QString::fromUtf8(p);
  }
  sqlite3_finalize(st);
  return v;
}

void resultJson(sqlite3_context *c, const QJsonArray &arr) {
  const QByteArray j = QJsonDocument(arr).toJson(QJsonDocument::Compact);
  sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
}

QString dbPath(sqlite3_context *c) {
  FnContext *x = ctxOf(c);
  return x && x->filePath ? x->filePath() : QString();
}

// The b-tree names of the dictionary and of statistics: the dictionary lives
// in SYSTEM, advisor work and optimizer statistics in SYSAUX.
QString overheadTablespace(const QString &btree) {
  if (btree.startsWith(QLatin1String("sqlite_stat")) || btree.startsWith(QLatin1String("Q$ADVISOR")) ||
      btree.contains(QLatin1String("PLAN_TABLE")))
    return QStringLiteral("SYSAUX");
  return QStringLiteral("SYSTEM");
}

} // namespace

QHash<QString, qint64> tablespaceBytes(sqlite3 *db) {
  // tablespace of each segment's b-tree; an index without its own follows its table
  QHash<QString, QString> tsOf;
  {
    sqlite3_stmt *st = nullptr;
    const char *sql =
        "SELECT o.PHYS, COALESCE(o.TABLESPACE_NAME, t.TABLESPACE_NAME, 'USERS') FROM \"Q$OBJECTS\" o "
        "LEFT JOIN \"Q$INDEXES\" x ON x.OBJ_ID = o.OBJECT_ID LEFT JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ "
        "WHERE o.OBJECT_TYPE IN ('TABLE','INDEX') AND o.PHYS IS NOT NULL AND o.TEMPORARY = 'N'";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        tsOf.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
  }
  QHash<QString, qint64> bytes;
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, pgsize FROM dbstat('main', 1)", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
      QString ts = tsOf.value(name);
      if (ts.isEmpty() && name.startsWith(QLatin1String("sqlite_autoindex_"))) {
        // sqlite_autoindex_<table>_<n>: a key of that table, stored beside it
        const QString table = name.mid(17).section(QLatin1Char('_'), 0, -2);
        ts = tsOf.value(table);
      }
      if (ts.isEmpty()) ts = overheadTablespace(name);
      bytes[ts] += sqlite3_column_int64(st, 1);
    }
  }
  sqlite3_finalize(st);
  return bytes;
}

namespace {

// One row per data or temp file. The permanent tablespaces share the one
// database file: each row holds its tablespace's share (the pages of its
// segments; SYSTEM also the pages no b-tree owns; USERS also the free pages,
// where dropped segments leave them), so the rows add up to the file.
void fnDataFiles(sqlite3_context *c, int, sqlite3_value **) {
  sqlite3 *db = sqlite3_context_db_handle(c);
  const qint64 pageSize = pragmaInt(db, "PRAGMA main.page_size");
  const qint64 pageCount = pragmaInt(db, "PRAGMA main.page_count");
  const qint64 freePages = pragmaInt(db, "PRAGMA main.freelist_count");
  QHash<QString, qint64> used = tablespaceBytes(db);
  qint64 segmentBytes = 0;
  for (auto it = used.cbegin(); it != used.cend(); ++it) segmentBytes += it.value();
  const qint64 fileBytes = pageCount * pageSize;
  const qint64 freeBytes = freePages * pageSize;
  const qint64 rest = fileBytes - freeBytes - segmentBytes; // header, pointer-map and lock pages
  const QString path = dbPath(c);

  struct Ts { QString name, contents; qint64 fileId; };
  std::vector<Ts> spaces;
  {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TABLESPACE_NAME, CONTENTS, FILE_ID FROM \"Q$TABLESPACES\" ORDER BY FILE_ID, TABLESPACE_NAME", -1, &st,
                           nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        spaces.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))), sqlite3_column_int64(st, 2)});
    sqlite3_finalize(st);
  }
  bool haveUsers = false;
  for (const Ts &t : spaces) haveUsers = haveUsers || t.name == QLatin1String("USERS");
  const QString freeHolder = haveUsers ? QStringLiteral("USERS") : QStringLiteral("SYSTEM");

  QJsonArray arr;
  for (const Ts &t : spaces) {
    QJsonObject o;
    o.insert(QStringLiteral("TS"), t.name);
    o.insert(QStringLiteral("FILE_ID"), t.fileId);
    o.insert(QStringLiteral("CONTENTS"), t.contents);
    if (t.contents == QLatin1String("TEMPORARY")) {
      // the session's temporary store: sort spills and global temporary tables
      const qint64 tps = pragmaInt(db, "PRAGMA temp.page_size");
      o.insert(QStringLiteral("FILE_NAME"), QString(path + QStringLiteral(" (temporary store)")));
      o.insert(QStringLiteral("BYTES"), pragmaInt(db, "PRAGMA temp.page_count") * tps);
      o.insert(QStringLiteral("FREE"), pragmaInt(db, "PRAGMA temp.freelist_count") * tps);
      o.insert(QStringLiteral("BLOCK_SIZE"), tps);
    } else {
      qint64 bytes = used.value(t.name);
      qint64 free = 0;
      if (t.name == QLatin1String("SYSTEM")) bytes += qMax<qint64>(0, rest);
      if (t.name == freeHolder) free = freeBytes;
      o.insert(QStringLiteral("FILE_NAME"), path);
      o.insert(QStringLiteral("BYTES"), bytes + free);
      o.insert(QStringLiteral("FREE"), free);
      o.insert(QStringLiteral("BLOCK_SIZE"), pageSize);
    }
    arr.append(o);
  }
  resultJson(c, arr);
}

// Size of one of the database's own files: "main", "wal" (the log) or "shm"
// (the shared index of the log, which plays the control file). NULL when the
// file does not exist. Only these names: a user cannot probe other paths.
void fnDbFileBytes(sqlite3_context *c, int, sqlite3_value **v) {
  const QString kind = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v[0]))).toLower();
  QString path = dbPath(c);
  if (kind == QLatin1String("wal")) path += QStringLiteral("-wal");
  else if (kind == QLatin1String("shm")) path += QStringLiteral("-shm");
  else if (kind != QLatin1String("main")) { sqlite3_result_null(c); return; }
  const QFileInfo fi(path);
  if (!fi.exists()) { sqlite3_result_null(c); return; }
  sqlite3_result_int64(c, fi.size());
}

void fnDbPath(sqlite3_context *c, int, sqlite3_value **) {
  const QByteArray p = dbPath(c).toUtf8();
  sqlite3_result_text(c, p.constData(), int(p.size()), SQLITE_TRANSIENT);
}

// The checkpoint sequence of the log, from its header: it grows by one each
// time the log is restarted, as Oracle's log sequence grows at each switch.
void fnLogSequence(sqlite3_context *c, int, sqlite3_value **) {
  QFile f(dbPath(c) + QStringLiteral("-wal"));
  if (!f.open(QIODevice::ReadOnly)) { sqlite3_result_int64(c, 0); return; }
  const QByteArray h = f.read(16);
  if (h.size() < 16) { sqlite3_result_int64(c, 0); return; }
  sqlite3_result_int64(c, qint64(qFromBigEndian<quint32>(h.constData() + 12)) + 1);
}

// Memory figures of the SQLite library (process-wide) and of this connection.
void fnMemory(sqlite3_context *c, int, sqlite3_value **v) {
  const QByteArray what = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v[0]))).toLower();
  sqlite3 *db = sqlite3_context_db_handle(c);
  sqlite3_int64 cur = 0, hi = 0;
  int icur = 0, ihi = 0;
  if (what == "memory_used") { sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &cur, &hi, 0); sqlite3_result_int64(c, cur); }
  else if (what == "memory_highwater") { sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &cur, &hi, 0); sqlite3_result_int64(c, hi); }
  else if (what == "page_cache") {
    // pages held in the library's own slots plus those it allocated beyond them
    sqlite3_int64 slotCount = 0, overflow = 0;
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &overflow, &hi, 0);
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &slotCount, &hi, 0);
    sqlite3_result_int64(c, overflow + slotCount * pragmaInt(db, "PRAGMA main.page_size"));
  }
  else if (what == "malloc_count") { sqlite3_status64(SQLITE_STATUS_MALLOC_COUNT, &cur, &hi, 0); sqlite3_result_int64(c, cur); }
  else if (what == "cache_used") { sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &icur, &ihi, 0); sqlite3_result_int64(c, icur); }
  else if (what == "schema_used") { sqlite3_db_status(db, SQLITE_DBSTATUS_SCHEMA_USED, &icur, &ihi, 0); sqlite3_result_int64(c, icur); }
  else if (what == "stmt_used") { sqlite3_db_status(db, SQLITE_DBSTATUS_STMT_USED, &icur, &ihi, 0); sqlite3_result_int64(c, icur); }
  else if (what == "lookaside_used") { sqlite3_db_status(db, SQLITE_DBSTATUS_LOOKASIDE_USED, &icur, &ihi, 0); sqlite3_result_int64(c, icur); }
  else if (what == "soft_heap_limit") sqlite3_result_int64(c, sqlite3_soft_heap_limit64(-1));
  else if (what == "hard_heap_limit") sqlite3_result_int64(c, sqlite3_hard_heap_limit64(-1));
  else sqlite3_result_null(c);
}

// The engine's settings that V$PARAMETER shows under Oracle's names. Only
// the names listed; the values come from the connection.
void fnSetting(sqlite3_context *c, int, sqlite3_value **v) {
  const QByteArray what = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v[0]))).toLower();
  sqlite3 *db = sqlite3_context_db_handle(c);
  static const char *const ints[][2] = {
      {"page_size", "PRAGMA main.page_size"},         {"page_count", "PRAGMA main.page_count"},
      {"freelist_count", "PRAGMA main.freelist_count"}, {"cache_size", "PRAGMA main.cache_size"},
      {"wal_autocheckpoint", "PRAGMA wal_autocheckpoint"}, {"mmap_size", "PRAGMA main.mmap_size"},
      {"max_page_count", "PRAGMA main.max_page_count"}, {"auto_vacuum", "PRAGMA main.auto_vacuum"},
      {"synchronous", "PRAGMA main.synchronous"},     {"temp_store", "PRAGMA temp_store"},
  };
  for (const auto &i : ints)
    if (what == i[0]) { sqlite3_result_int64(c, pragmaInt(db, i[1])); return; }
  if (what == "journal_mode") {
    const QByteArray m = pragmaText(db, "PRAGMA main.journal_mode").toUpper().toUtf8();
    sqlite3_result_text(c, m.constData(), int(m.size()), SQLITE_TRANSIENT);
    return;
  }
  if (what == "cache_bytes") {
    // negative cache_size is a size in KiB, positive a number of pages
    const qint64 n = pragmaInt(db, "PRAGMA main.cache_size");
    sqlite3_result_int64(c, n < 0 ? -n * 1024 : n * pragmaInt(db, "PRAGMA main.page_size"));
    return;
  }
  if (what == "attached_limit") { sqlite3_result_int64(c, sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1)); return; }
  if (what == "sql_length_limit") { sqlite3_result_int64(c, sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, -1)); return; }
  if (what == "peak_sessions") {
    FnContext *x = ctxOf(c);
    sqlite3_result_int64(c, x && x->peakSessions ? x->peakSessions() : 0);
    return;
  }
  if (what == "peak_transactions") {
    FnContext *x = ctxOf(c);
    sqlite3_result_int64(c, x && x->peakTransactions ? x->peakTransactions() : 0);
    return;
  }
  if (what == "in_write_transaction") { sqlite3_result_int64(c, sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE ? 1 : 0); return; }
  sqlite3_result_null(c);
}

} // namespace

void registerInstanceFunctions(sqlite3 *db, FnContext *ctx) {
  struct Fn { const char *name; int nArg; void (*f)(sqlite3_context *, int, sqlite3_value **); };
  static const Fn fns[] = {
      {"ORA_DATAFILES", 0, fnDataFiles},   {"ORA_DBFILE_BYTES", 1, fnDbFileBytes}, {"ORA_DB_PATH", 0, fnDbPath},
      {"ORA_LOG_SEQUENCE", 0, fnLogSequence}, {"ORA_MEMORY", 1, fnMemory},       {"ORA_SETTING", 1, fnSetting},
  };
  for (const Fn &f : fns) sqlite3_create_function_v2(db, f.name, f.nArg, SQLITE_UTF8, ctx, f.f, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
