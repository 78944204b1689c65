/*
 * Keeps what the engine measures below its statements: the shared statement cache, the reads and
 * writes of the database file and of the temporary store, and its latches. The three Q$WR_ tables
 * are created first; keepEngineFigures then writes one snapshot's rows into them, and
 * dropEngineFigures deletes rows by DBID and snapshot range. The measured* functions turn
 * EngineMetrics readings into SnapshotSource records. ORA_ENGINE_WORK returns the same records as
 * JSON for the live views.
 */
#include "db/embedded/WorkloadRepositoryEngine.h"

#include "db/embedded/Catalog.h"
#include "db/embedded/EngineMetrics.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded {

// IF NOT EXISTS makes repeated calls harmless. The column order here is what the positional
// INSERTs in keepEngineFigures rely on.
void ensureEngineTables(sqlite3 *db) {
  sqlExec(db, QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_LIBRARYCACHE\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, NAMESPACE TEXT, "
                  "GETS INTEGER, GETHITS INTEGER, PINS INTEGER, PINHITS INTEGER, RELOADS INTEGER, INVALIDATIONS INTEGER);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_FILESTAT\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, FILE_NO INTEGER, "
                  "FILENAME TEXT, TS_NO INTEGER, TSNAME TEXT, TEMPORARY INTEGER, BLOCK_SIZE INTEGER, PHYRDS INTEGER, PHYWRTS INTEGER, "
                  "READTIM REAL, WRITETIM REAL, PHYBLKRD INTEGER, PHYBLKWRT INTEGER);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_LATCH\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, LATCH_HASH INTEGER, "
                  "LATCH_NAME TEXT, GETS INTEGER, MISSES INTEGER, SLEEPS INTEGER);"));
}

namespace {

// The first four MD5 bytes of the UTF-8 name, read big-endian as an unsigned 32-bit value, so the
// hash is never negative and a name always gets the same hash.
qint64 latchHash(const QString &name) {
  const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
  return qint64(quint32(uchar(h[0]) << 24 | uchar(h[1]) << 16 | uchar(h[2]) << 8 | uchar(h[3])));
}

} // namespace

// Writes one row per entry, tagged with the snapshot, DBID and instance; an empty vector inserts
// nothing.
void keepEngineFigures(sqlite3 *db, qint64 snapId, qint64 dbid, qint64 inst, const std::vector<SnapshotSource::LibraryCache> &library,
                       const std::vector<SnapshotSource::FileStat> &files, const std::vector<SnapshotSource::Latch> &latches) {
  for (const auto &l : library)
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_LIBRARYCACHE\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {snapId, dbid, inst, l.nameSpace, l.gets, l.getHits, l.pins, l.pinHits, l.reloads, l.invalidations});
  for (const auto &f : files)
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_FILESTAT\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {snapId, dbid, inst, f.fileNo, f.fileName, f.tsNo, f.tablespace.isEmpty() ? QVariant() : QVariant(f.tablespace), f.temporary ? 1 : 0,
            f.blockSize, f.reads, f.writes, f.readTime, f.writeTime, f.blocksRead, f.blocksWritten});
  for (const auto &l : latches)
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_LATCH\" VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {snapId, dbid, inst, latchHash(l.name), l.name, l.gets, l.misses, l.sleeps});
}

void dropEngineFigures(sqlite3 *db, qint64 dbid, qint64 low, qint64 high) {
  // BETWEEN includes both ends; when low is above high, nothing is deleted.
  for (const char *t : {"Q$WR_LIBRARYCACHE", "Q$WR_FILESTAT", "Q$WR_LATCH"})
    sqlRun(db, QStringLiteral("DELETE FROM \"%1\" WHERE DBID = ? AND SNAP_ID BETWEEN ? AND ?").arg(QLatin1String(t)), {dbid, low, high});
}

std::vector<SnapshotSource::LibraryCache> measuredLibraryCache(EngineMetrics &m) {
  const LibraryValues v = m.library();
  const qint64 gets = v[size_t(LibraryField::Gets)], hits = v[size_t(LibraryField::GetHits)], pins = v[size_t(LibraryField::Pins)];
  // an execution whose statement had to be translated first missed the cache
  const qint64 pinHits = std::max<qint64>(0, pins - (gets - hits));
  // Everything is reported under the single SQL AREA namespace.
  return {{QStringLiteral("SQL AREA"), gets, hits, pins, pinHits, v[size_t(LibraryField::Reloads)], v[size_t(LibraryField::Invalidations)]}};
}

std::vector<SnapshotSource::FileStat> measuredFileStats(EngineMetrics &m, sqlite3 *db, const QString &path) {
  const auto io = m.fileIo();
  // The page sizes of the main and temporary databases turn byte counts into blocks.
  const qint64 page = sqlScalarInt(db, QStringLiteral("PRAGMA main.page_size"));
  const qint64 tempPage = sqlScalarInt(db, QStringLiteral("PRAGMA temp.page_size"));
  // The permanent tablespaces share the database file: its reads and writes
  // are those of the file, under the first of their file numbers and no one
  // tablespace. The temporary store is the temporary tablespace's file.
  qint64 dataFile = 1, tempFile = 0, tempTs = 0;
  QString tempName;
  // Ordering by FILE_ID makes the first permanent row the lowest data file number, and the first
  // TEMPORARY row is the one taken; rowid - 1 serves as the tablespace number.
  const auto rows = sqlRows(db, QStringLiteral("SELECT rowid - 1, TABLESPACE_NAME, CONTENTS, FILE_ID FROM \"Q$TABLESPACES\" ORDER BY FILE_ID"));
  bool haveData = false;
  for (const auto &r : rows) {
    if (r[2].toString() == QLatin1String("TEMPORARY")) {
      if (tempName.isEmpty()) {
        tempTs = r[0].toLongLong();
        tempName = r[1].toString();
        tempFile = r[3].toLongLong();
      }
    } else if (!haveData) {
      dataFile = r[3].toLongLong();
      haveData = true;
    }
  }
  // Rounds up to whole pages, for example 5000 bytes with 4096-byte pages gives 2; a page size of
  // 0 gives 0.
  const auto blocks = [](qint64 bytes, qint64 size) { return size > 0 ? (bytes + size - 1) / size : 0; };
  std::vector<SnapshotSource::FileStat> out;
  const FileIoValues &d = io[size_t(FileKind::Data)];
  // Microseconds become centiseconds by dividing by 10000 and flooring, so 25000 µs becomes 2.
  out.push_back({dataFile, path, QString(), 0, false, page, d.reads, d.writes, blocks(d.bytesRead, page), blocks(d.bytesWritten, page),
                 std::floor(double(d.readMicros) / 10000.0), std::floor(double(d.writeMicros) / 10000.0)});
  if (!tempName.isEmpty()) {
    const FileIoValues &t = io[size_t(FileKind::Temp)];
    out.push_back({tempFile, path + QStringLiteral(" (temporary store)"), tempName, tempTs, true, tempPage, t.reads, t.writes,
                   blocks(t.bytesRead, tempPage), blocks(t.bytesWritten, tempPage), std::floor(double(t.readMicros) / 10000.0),
                   std::floor(double(t.writeMicros) / 10000.0)});
  }
  return out;
}

std::vector<SnapshotSource::Latch> measuredLatches(EngineMetrics &m) {
  std::vector<SnapshotSource::Latch> out;
  // Latch names come as Latin-1 text.
  for (const LatchValues &l : m.latches()) out.push_back({QString::fromLatin1(l.name), l.gets, l.misses, l.sleeps});
  return out;
}

namespace {

// The user data is the EngineMetrics given at registration. The kind is matched
// case-insensitively, and an unknown kind yields an empty array "[]".
void fnEngineWork(sqlite3_context *c, int, sqlite3_value **v) {
  auto *m = static_cast<EngineMetrics *>(sqlite3_user_data(c));
  sqlite3 *db = sqlite3_context_db_handle(c);
  const QString kind = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v[0]))).toUpper();
  QJsonArray out;
  try {
    if (kind == QLatin1String("LIBRARY")) {
      for (const auto &l : measuredLibraryCache(*m))
        out.append(QJsonObject{{QStringLiteral("NAMESPACE"), l.nameSpace}, {QStringLiteral("GETS"), l.gets}, {QStringLiteral("GETHITS"), l.getHits},
                               {QStringLiteral("PINS"), l.pins}, {QStringLiteral("PINHITS"), l.pinHits}, {QStringLiteral("RELOADS"), l.reloads},
                               {QStringLiteral("INVALIDATIONS"), l.invalidations}});
    } else if (kind == QLatin1String("FILES")) {
      // The file path is asked of the same connection, so it names the file this handle is using.
      const QString path = sqlScalarText(db, QStringLiteral("SELECT ORA_DB_PATH()"));
      for (const auto &f : measuredFileStats(*m, db, path))
        out.append(QJsonObject{{QStringLiteral("FILE"), f.fileNo}, {QStringLiteral("TEMP"), f.temporary ? 1 : 0}, {QStringLiteral("PHYRDS"), f.reads},
                               {QStringLiteral("PHYWRTS"), f.writes}, {QStringLiteral("PHYBLKRD"), f.blocksRead},
                               {QStringLiteral("PHYBLKWRT"), f.blocksWritten}, {QStringLiteral("READTIM"), f.readTime},
                               {QStringLiteral("WRITETIM"), f.writeTime}});
    } else if (kind == QLatin1String("LATCHES")) {
      // LATCH is the position in measuredLatches' order, counting from 0.
      int n = 0;
      for (const auto &l : measuredLatches(*m))
        out.append(QJsonObject{{QStringLiteral("LATCH"), n++}, {QStringLiteral("NAME"), l.name}, {QStringLiteral("HASH"), latchHash(l.name)},
                               {QStringLiteral("GETS"), l.gets}, {QStringLiteral("MISSES"), l.misses}, {QStringLiteral("SLEEPS"), l.sleeps}});
    }
  } catch (const std::exception &) {
    sqlite3_result_error(c, "engine figures could not be read", -1);
    return;
  }
  const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
  // SQLITE_TRANSIENT makes SQLite copy the text, since json is freed on return.
  sqlite3_result_text(c, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerEngineWorkFunction(sqlite3 *db, EngineMetrics *m) {
  // Registered with one UTF-8 argument and no destructor, so m must outlive the connection.
  sqlite3_create_function_v2(db, "ORA_ENGINE_WORK", 1, SQLITE_UTF8, m, fnEngineWork, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
