#pragma once
// The embedded database's workload repository behind DBMS_WORKLOAD_REPOSITORY:
// snapshots of what the engine measures (system statistics, active sessions,
// statement statistics) kept in Q$WR_ tables with their interval and
// retention, and the reports built from them.
//
// What a snapshot records comes from a SnapshotSource. The default one reads
// the engine's metrics sampler (every V$SYSSTAT counter, the metric
// intervals closed since the previous snapshot), the session registry and
// the database file; a richer source (per-statement statistics) replaces it
// with setSnapshotSource().

#include "db/Driver.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace quarn::embedded {

class EmbeddedSession;

class SnapshotSource {
public:
  struct Stat {
    QString name;      // V$SYSSTAT's name ("logons current")
    double value = 0;
  };
  struct ActiveSession {
    qint64 sid = 0;
    qint64 serial = 0;
    QString user;
    QString sqlId;
    QString state;     // "ON CPU" or "WAITING"
    QString event;
    QString waitClass;
    QString program;
    QString module;
  };
  struct SqlStat {
    QString sqlId;
    QString text;
    QString module;
    qint64 executions = 0, parseCalls = 0, fetches = 0, rowsProcessed = 0, bufferGets = 0, diskReads = 0, sorts = 0;
    double elapsedMicros = 0, cpuMicros = 0;
    qint64 optimizerCost = 0;
    struct Bind { int position; QString name, type, value; };
    std::vector<Bind> binds;
  };
  struct MetricSample {
    int groupId = 0;
    int metricId = 0;
    QString name, unit;
    qint64 beginMs = 0, endMs = 0; // the sampler's clock
    double value = 0;
  };
  struct MetricHistory {
    qint64 startupMs = 0;   // when the sampler's series began; a new value starts them again
    qint64 nowMs = 0;       // the sampler's clock when read
    std::vector<MetricSample> samples; // every kept interval, oldest first per group
  };
  // The shared statement cache, as V$LIBRARYCACHE shows it per namespace.
  struct LibraryCache {
    QString nameSpace;
    qint64 gets = 0, getHits = 0, pins = 0, pinHits = 0, reloads = 0, invalidations = 0;
  };
  // Reads and writes of one file since start-up; times in centiseconds.
  struct FileStat {
    qint64 fileNo = 0;
    QString fileName, tablespace;
    qint64 tsNo = 0;
    bool temporary = false;
    qint64 blockSize = 0;
    qint64 reads = 0, writes = 0, blocksRead = 0, blocksWritten = 0;
    double readTime = 0, writeTime = 0;
  };
  struct Latch {
    QString name;
    qint64 gets = 0, misses = 0, sleeps = 0;
  };
  virtual ~SnapshotSource() = default;
  virtual std::vector<Stat> systemStats(EmbeddedSession &s) = 0;
  virtual std::vector<ActiveSession> activeSessions(EmbeddedSession &s) = 0;
  // Cumulative per-statement figures; none where the engine keeps none.
  virtual std::vector<SqlStat> sqlStats(EmbeddedSession &s) { (void)s; return {}; }
  // The system metric series; a snapshot keeps the intervals that ended
  // since the previous snapshot of the same series. None without a sampler.
  virtual MetricHistory metricHistory(EmbeddedSession &s) { (void)s; return {}; }
  virtual std::vector<LibraryCache> libraryCache(EmbeddedSession &s) { (void)s; return {}; }
  virtual std::vector<FileStat> fileStats(EmbeddedSession &s) { (void)s; return {}; }
  virtual std::vector<Latch> latches(EmbeddedSession &s) { (void)s; return {}; }
};

// The source every snapshot reads; the default measures sessions, the
// shared statements (V$SQL) and the file size.
void setSnapshotSource(std::shared_ptr<SnapshotSource> source);
std::shared_ptr<SnapshotSource> snapshotSource();

class WorkloadRepository {
public:
  static void ensureTables(sqlite3 *db);
  // A new snapshot of every statistic the source gives; returns its SNAP_ID.
  static qint64 createSnapshot(EmbeddedSession &s);
  static void dropSnapshotRange(EmbeddedSession &s, qint64 low, qint64 high, qint64 dbid);
  // Minutes; a negative value leaves the setting as it is. topN: a number,
  // or "DEFAULT" / "MAXIMUM" (empty: unchanged).
  static void modifySettings(EmbeddedSession &s, double retentionMin, double intervalMin, const QString &topN, qint64 dbid);

  // Report lines. kind: AWR, AWR_DIFF, AWR_SQL, ASH; html chooses the form.
  static QStringList awrReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end, bool html);
  static QStringList awrDiffReport(EmbeddedSession &s, qint64 dbid, qint64 begin1, qint64 end1, qint64 begin2, qint64 end2, bool html);
  static QStringList awrSqlReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end, const QString &sqlId, bool html);
  static QStringList ashReport(EmbeddedSession &s, qint64 dbid, qint64 inst, double beginJulian, double endJulian, bool html);
  // ADDM over a snapshot range, as the advisor's report text.
  static QString addmReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end);

  // ADDM tasks of DBMS_ADVISOR: created, given their snapshots and
  // instance, executed (the report is kept) and deleted.
  static qint64 createAddmTask(EmbeddedSession &s, QString *name, const QString &description);
  static void setAddmParameter(EmbeddedSession &s, const QString &task, const QString &parameter, const QString &value);
  static void executeAddmTask(EmbeddedSession &s, const QString &task);
  static QString addmTaskReport(EmbeddedSession &s, const QString &task);
  static void deleteAddmTask(EmbeddedSession &s, const QString &task);
  static bool isAddmTask(EmbeddedSession &s, const QString &task);

  // "+00000 01:00:00.0" for minutes, as the repository shows intervals.
  static QString intervalText(double minutes);
};

void registerWorkloadFunctions(sqlite3 *db, EmbeddedSession *session);

// The bind values a statement last ran with, kept per SQL_ID in this
// process (the most recent statements only), for the snapshots'
// DBA_HIST_SQLBIND.
struct CapturedBind {
  int position = 0;
  QString name, type, value;
};
void captureBinds(const QString &sqlId, const QList<Param> &params);
std::vector<CapturedBind> capturedBinds(const QString &sqlId);

} // namespace quarn::embedded
