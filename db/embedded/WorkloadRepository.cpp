#include "db/embedded/WorkloadRepository.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedDatabase.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/TuningAdvisor.h"
#include "db/embedded/WorkloadRepositoryEngine.h"
#include "db/embedded/WorkloadRepositoryMemory.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// Reads the engine's metrics sampler, the session registry and the
// database file.
class RegistrySource : public SnapshotSource {
public:
  std::vector<Stat> systemStats(EmbeddedSession &s) override {
    std::vector<Stat> out;
    // every counter as V$SYSSTAT shows it (times in centiseconds)
    const StatValues v = s.database().metrics().counters();
    for (const StatDef &d : EngineMetrics::stats()) {
      const qint64 raw = v[size_t(d.number)];
      const bool time = d.number == int(embedded::Stat::CpuMicros) || d.number == int(embedded::Stat::DbTimeMicros);
      out.push_back({QString::fromLatin1(d.name), time ? std::floor(double(raw) / 10000.0) : double(raw)});
    }
    double active = 0;
    for (const QJsonValue &v : all(s))
      if (v.toObject().value(QStringLiteral("STATUS")).toString() == QLatin1String("ACTIVE")) ++active;
    out.push_back({QStringLiteral("sessions active"), active});
    out.push_back({QStringLiteral("database file bytes"), double(sqlScalarInt(s.handle(), QStringLiteral("SELECT ORA_FILE_SIZE()")))});
    return out;
  }
  std::vector<ActiveSession> activeSessions(EmbeddedSession &s) override {
    std::vector<ActiveSession> out;
    for (const QJsonValue &v : all(s)) {
      const QJsonObject o = v.toObject();
      if (o.value(QStringLiteral("STATUS")).toString() != QLatin1String("ACTIVE")) continue;
      ActiveSession a;
      a.sid = o.value(QStringLiteral("SID")).toInteger();
      a.serial = o.value(QStringLiteral("SERIAL")).toInteger();
      a.user = o.value(QStringLiteral("USERNAME")).toString();
      a.sqlId = o.value(QStringLiteral("SQL_ID")).toString();
      a.event = o.value(QStringLiteral("EVENT")).toString();
      a.waitClass = o.value(QStringLiteral("WAIT_CLASS")).toString();
      a.state = a.event == QLatin1String("CPU") ? QStringLiteral("ON CPU") : QStringLiteral("WAITING");
      a.program = o.value(QStringLiteral("PROGRAM")).toString();
      a.module = o.value(QStringLiteral("MODULE")).toString();
      out.push_back(a);
    }
    return out;
  }
  // The shared statements of every process, as V$SQL shows them; the
  // binds are those this process saw last for each statement.
  std::vector<SqlStat> sqlStats(EmbeddedSession &s) override {
    std::vector<SqlStat> out;
    const auto rows = sqlRows(s.handle(), QStringLiteral("SELECT \"SQL_ID\", \"SQL_FULLTEXT\", \"MODULE\", \"EXECUTIONS\", \"PARSE_CALLS\", "
                                                         "\"FETCHES\", \"ROWS_PROCESSED\", \"BUFFER_GETS\", \"DISK_READS\", \"SORTS\", "
                                                         "\"ELAPSED_TIME\", \"CPU_TIME\" FROM \"SYS.V$SQL\""));
    out.reserve(rows.size());
    for (const auto &r : rows) {
      SqlStat q;
      q.sqlId = r[0].toString();
      if (q.sqlId.isEmpty()) continue;
      q.text = r[1].toString();
      q.module = r[2].toString();
      q.executions = r[3].toLongLong();
      q.parseCalls = r[4].toLongLong();
      q.fetches = r[5].toLongLong();
      q.rowsProcessed = r[6].toLongLong();
      q.bufferGets = r[7].toLongLong();
      q.diskReads = r[8].toLongLong();
      q.sorts = r[9].toLongLong();
      q.elapsedMicros = r[10].toDouble();
      q.cpuMicros = r[11].toDouble();
      for (const CapturedBind &b : capturedBinds(q.sqlId)) q.binds.push_back({b.position, b.name, b.type, b.value});
      out.push_back(std::move(q));
    }
    return out;
  }
  MetricHistory metricHistory(EmbeddedSession &s) override {
    EngineMetrics &m = s.database().metrics();
    MetricHistory h;
    m.sampleIfDue();
    h.startupMs = m.startupMs();
    h.nowMs = m.now();
    const auto defs = EngineMetrics::metrics();
    for (const MetricGroupDef &g : EngineMetrics::groups()) {
      const std::vector<int> &ids = EngineMetrics::metricsOf(g.id);
      for (const EngineMetrics::Sample &x : m.history(g.id))
        for (size_t i = 0; i < ids.size() && i < x.values.size(); ++i) {
          const MetricDef &d = defs[size_t(ids[i])];
          h.samples.push_back({g.id, d.id, QString::fromLatin1(d.name), QString::fromLatin1(d.unit), x.beginMs, x.endMs, x.values[i]});
        }
    }
    return h;
  }

  std::vector<LibraryCache> libraryCache(EmbeddedSession &s) override { return measuredLibraryCache(s.database().metrics()); }
  std::vector<FileStat> fileStats(EmbeddedSession &s) override {
    return measuredFileStats(s.database().metrics(), s.handle(), s.database().path());
  }
  std::vector<Latch> latches(EmbeddedSession &s) override { return measuredLatches(s.database().metrics()); }

private:
  static QJsonArray all(EmbeddedSession &s) {
    return QJsonDocument::fromJson(sqlScalarText(s.handle(), QStringLiteral("SELECT ORA_SESSIONS()")).toUtf8()).array();
  }
};

QMutex sourceLock;
std::shared_ptr<SnapshotSource> &sourceSlot() {
  static std::shared_ptr<SnapshotSource> src = std::make_shared<RegistrySource>();
  return src;
}

qint64 metaInt(sqlite3 *db, const char *key) {
  return sqlScalarInt(db, QStringLiteral("SELECT V FROM \"Q$META\" WHERE K = ?"), {QString::fromLatin1(key)});
}
double metaReal(sqlite3 *db, const char *key) {
  const auto r = sqlRows(db, QStringLiteral("SELECT V FROM \"Q$META\" WHERE K = ?"), {QString::fromLatin1(key)});
  return r.empty() ? 0 : r[0][0].toDouble();
}

qint64 statId(const QString &name) {
  // the sampler's statistics keep the ids V$SYSSTAT gives them
  for (const StatDef &d : EngineMetrics::stats())
    if (name == QLatin1String(d.name)) return 3000000000LL + d.number;
  const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
  return qint64(quint32(uchar(h[0]) << 24 | uchar(h[1]) << 16 | uchar(h[2]) << 8 | uchar(h[3])));
}

QString when(double jd) { return jd > 0 ? formatDate(jd, QStringLiteral("DD-MON-YY HH24:MI:SS"), false) : QStringLiteral("-"); }

QString num(double v) {
  if (v == double(qint64(v))) return QString::number(qint64(v));
  return QString::number(v, 'f', 2);
}

struct Snap {
  qint64 id = 0;
  double startup = 0, begin = 0, end = 0;
};

Snap snapOf(sqlite3 *db, qint64 dbid, qint64 inst, qint64 id) {
  const auto r = sqlRows(db, QStringLiteral("SELECT SNAP_ID, STARTUP_TIME, BEGIN_INTERVAL_TIME, END_INTERVAL_TIME FROM \"Q$WR_SNAPSHOT\" "
                                            "WHERE DBID = ? AND INSTANCE_NUMBER = ? AND SNAP_ID = ?"),
                         {dbid, inst, id});
  if (r.empty()) throw DbException(20200, QStringLiteral("Begin Snapshot Id %1 does not exist for this database/instance").arg(id));
  return {r[0][0].toLongLong(), r[0][1].toDouble(), r[0][2].toDouble(), r[0][3].toDouble()};
}

void checkRange(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e) {
  Q_UNUSED(db);
  Q_UNUSED(dbid);
  Q_UNUSED(inst);
  if (e.id <= b.id) throw DbException(20200, QStringLiteral("End Snapshot Id %1 must be greater than Begin Snapshot Id %2").arg(e.id).arg(b.id));
  if (b.startup != e.startup)
    throw DbException(20200, QStringLiteral("The instance was shutdown between snapshots %1 and %2").arg(b.id).arg(e.id));
}

QMap<QString, double> statsAt(sqlite3 *db, qint64 dbid, qint64 inst, qint64 snap) {
  QMap<QString, double> out;
  for (const auto &r : sqlRows(db, QStringLiteral("SELECT STAT_NAME, VALUE FROM \"Q$WR_SYSSTAT\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND SNAP_ID = ?"),
                               {dbid, inst, snap}))
    out.insert(r[0].toString(), r[1].toDouble());
  return out;
}

const char *kOrigin = "This report comes from the Quarn embedded database: every figure is what the engine measured at its snapshots.";

QString htmlEscape(const QString &s) { return s.toHtmlEscaped(); }

// Text lines to an HTML page: headed sections become headings, the rest
// preformatted.
QStringList toHtml(const QString &title, const QStringList &lines) {
  QStringList out;
  out << QStringLiteral("<html><head><title>%1</title></head><body>").arg(htmlEscape(title));
  out << QStringLiteral("<h1>%1</h1>").arg(htmlEscape(title));
  out << QStringLiteral("<pre>");
  for (const QString &l : lines) out << htmlEscape(l);
  out << QStringLiteral("</pre></body></html>");
  return out;
}

QStringList header(sqlite3 *db, const QString &title, qint64 dbid, qint64 inst) {
  QStringList l;
  l << title << QString();
  l << QStringLiteral("DB Name         DB Id    Instance     Inst Num Startup Time       Release");
  l << QStringLiteral("------------ ----------- ------------ -------- ------------------ ----------");
  l << QStringLiteral("%1 %2 %3 %4 %5 %6")
           .arg(QStringLiteral("QUARN"), -12)
           .arg(dbid, 11)
           .arg(QStringLiteral("QUARN"), -12)
           .arg(inst, 8)
           .arg(when(metaReal(db, "STARTUP")), -18)
           .arg(QStringLiteral("19.0.0.0.0"));
  l << QString() << QString::fromLatin1(kOrigin) << QString();
  return l;
}

QStringList snapLines(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e) {
  const auto sb = statsAt(db, dbid, inst, b.id), se = statsAt(db, dbid, inst, e.id);
  QStringList l;
  l << QStringLiteral("              Snap Id      Snap Time       Sessions");
  l << QStringLiteral("            --------- ------------------ --------");
  l << QStringLiteral("Begin Snap: %1 %2 %3").arg(b.id, 9).arg(when(b.end), -18).arg(num(sb.value(QStringLiteral("logons current"))), 8);
  l << QStringLiteral("  End Snap: %1 %2 %3").arg(e.id, 9).arg(when(e.end), -18).arg(num(se.value(QStringLiteral("logons current"))), 8);
  l << QStringLiteral("   Elapsed: %1 (mins)").arg(QString::number((e.end - b.end) * 1440.0, 'f', 2), 20);
  return l;
}

QStringList statLines(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e) {
  const auto sb = statsAt(db, dbid, inst, b.id), se = statsAt(db, dbid, inst, e.id);
  QStringList l;
  l << QStringLiteral("Instance Activity Stats") << QString();
  l << QStringLiteral("Statistic                                 Begin Value       End Value           Delta");
  l << QStringLiteral("---------------------------------------- -------------- --------------- ---------------");
  for (auto it = se.begin(); it != se.end(); ++it) {
    const double before = sb.value(it.key());
    l << QStringLiteral("%1 %2 %3 %4").arg(it.key(), -40).arg(num(before), 14).arg(num(it.value()), 15).arg(num(it.value() - before), 15);
  }
  return l;
}

QStringList ashLines(sqlite3 *db, qint64 dbid, qint64 inst, const QString &where, const QVariantList &binds) {
  QStringList l;
  const auto n = sqlRows(db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT SESSION_ID) FROM \"Q$WR_ASH\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND ") + where,
                         QVariantList{dbid, inst} + binds);
  l << QStringLiteral("Active Session History") << QString();
  l << QStringLiteral("Samples: %1   Distinct sessions: %2").arg(n[0][0].toLongLong()).arg(n[0][1].toLongLong()) << QString();
  l << QStringLiteral("User            Session State   Event                          Samples");
  l << QStringLiteral("--------------- --------------- ------------------------------ -------");
  for (const auto &r : sqlRows(db, QStringLiteral("SELECT USERNAME, SESSION_STATE, EVENT, COUNT(*) FROM \"Q$WR_ASH\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND ") +
                                       where + QStringLiteral(" GROUP BY USERNAME, SESSION_STATE, EVENT ORDER BY 4 DESC, 1"),
                               QVariantList{dbid, inst} + binds))
    l << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), -15).arg(r[1].toString(), -15).arg(r[2].toString(), -30).arg(r[3].toLongLong(), 7);
  return l;
}

// The statements kept between two snapshots, summed over the range.
std::vector<QVariantList> sqlRange(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e, const QString &sqlId, const char *orderBy) {
  QString filter;
  QVariantList binds{dbid, inst, b.id, e.id};
  if (!sqlId.isEmpty()) {
    filter = QStringLiteral(" AND q.SQL_ID = ?");
    binds << sqlId;
  }
  return sqlRows(db, QStringLiteral("SELECT q.SQL_ID, SUM(EXECUTIONS_DELTA), SUM(ELAPSED_TIME_DELTA), SUM(CPU_TIME_DELTA), SUM(BUFFER_GETS_DELTA), "
                                    "SUM(ROWS_PROCESSED_DELTA), SUM(DISK_READS_DELTA), SUM(PARSE_CALLS_DELTA), SUM(FETCHES_DELTA), SUM(SORTS_DELTA), "
                                    "MAX(MODULE), MAX(t.SQL_TEXT) FROM \"Q$WR_SQLSTAT\" q "
                                    "LEFT JOIN \"Q$WR_SQLTEXT\" t ON t.DBID = q.DBID AND t.SQL_ID = q.SQL_ID "
                                    "WHERE q.DBID = ? AND q.INSTANCE_NUMBER = ? AND q.SNAP_ID > ? AND q.SNAP_ID <= ?") +
                         filter + QStringLiteral(" GROUP BY q.SQL_ID ORDER BY %1 DESC, q.SQL_ID LIMIT 50").arg(QLatin1String(orderBy)),
                     binds);
}

QString oneLine(const QString &text, int width) {
  QString t = text.simplified();
  return t.size() > width ? t.left(width - 3) + QStringLiteral("...") : t;
}

QStringList sqlLines(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e, const QString &sqlId) {
  QStringList l;
  const struct {
    const char *title, *order;
  } sections[] = {{"SQL ordered by Elapsed Time", "3"}, {"SQL ordered by Executions", "2"}, {"SQL ordered by Gets", "5"}};
  for (const auto &sec : sections) {
    l << QString::fromLatin1(sec.title) << QString();
    l << QStringLiteral("SQL Id        Executions  Elapsed (s)   CPU (s)   Buffer Gets   Rows  SQL Text");
    l << QStringLiteral("------------- ---------- ------------ --------- ------------- ------  --------------------------------");
    const auto rows = sqlRange(db, dbid, inst, b, e, sqlId, sec.order);
    if (rows.empty()) l << QStringLiteral("No statement statistics were captured between these snapshots.");
    for (const auto &r : rows)
      l << QStringLiteral("%1 %2 %3 %4 %5 %6  %7")
               .arg(r[0].toString(), -13)
               .arg(r[1].toLongLong(), 10)
               .arg(QString::number(r[2].toDouble() / 1e6, 'f', 2), 12)
               .arg(QString::number(r[3].toDouble() / 1e6, 'f', 2), 9)
               .arg(r[4].toLongLong(), 13)
               .arg(r[5].toLongLong(), 6)
               .arg(oneLine(r[11].toString(), 60));
    l << QString();
    if (!sqlId.isEmpty()) break;
  }
  return l;
}

// Everything the range kept of one statement: its totals and per
// execution figures, and the binds it last ran with.
QStringList sqlDetailLines(sqlite3 *db, qint64 dbid, qint64 inst, const Snap &b, const Snap &e, const QString &sqlId) {
  QStringList l;
  const auto rows = sqlRange(db, dbid, inst, b, e, sqlId, "3");
  l << QStringLiteral("Plan Statistics") << QString();
  l << QStringLiteral("Stat Name                                Statement Total      Per Execution");
  l << QStringLiteral("---------------------------------------- --------------- ------------------");
  if (rows.empty()) {
    l << QStringLiteral("The statement did not run between these snapshots.");
    return l;
  }
  const QVariantList &r = rows[0];
  const double execs = r[1].toDouble();
  auto line = [&](const char *name, double v) {
    l << QStringLiteral("%1 %2 %3")
             .arg(QString::fromLatin1(name), -40)
             .arg(num(v), 15)
             .arg(execs > 0 ? QString::number(v / execs, 'f', 2) : QStringLiteral("N/A"), 18);
  };
  line("Elapsed Time (ms)", std::round(r[2].toDouble() / 10.0) / 100.0);
  line("CPU Time (ms)", std::round(r[3].toDouble() / 10.0) / 100.0);
  line("Executions", execs);
  line("Buffer Gets", r[4].toDouble());
  line("Disk Reads", r[6].toDouble());
  line("Parse Calls", r[7].toDouble());
  line("Rows", r[5].toDouble());
  line("Fetches", r[8].toDouble());
  line("Sorts", r[9].toDouble());
  if (!r[10].toString().isEmpty()) l << QString() << QStringLiteral("Module: %1").arg(r[10].toString());
  const auto binds = sqlRows(db, QStringLiteral("SELECT POSITION, NAME, DATATYPE_STRING, VALUE_STRING, LAST_CAPTURED FROM \"Q$WR_SQLBIND\" "
                                                "WHERE DBID = ? AND INSTANCE_NUMBER = ? AND SQL_ID = ? AND SNAP_ID = (SELECT max(SNAP_ID) "
                                                "FROM \"Q$WR_SQLBIND\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND SQL_ID = ? AND SNAP_ID > ? AND SNAP_ID <= ?) "
                                                "ORDER BY POSITION"),
                             {dbid, inst, sqlId, dbid, inst, sqlId, b.id, e.id});
  if (!binds.empty()) {
    l << QString() << QStringLiteral("Captured Binds") << QString();
    l << QStringLiteral("Position Name                           Type                 Value");
    l << QStringLiteral("-------- ------------------------------ -------------------- ------------------------------");
    for (const auto &x : binds)
      l << QStringLiteral("%1 %2 %3 %4")
               .arg(x[0].toLongLong(), 8)
               .arg(x[1].toString(), -30)
               .arg(x[2].toString(), -20)
               .arg(x[3].isNull() ? QStringLiteral("NULL") : x[3].toString());
  }
  return l;
}

// Bind values per statement, the most recent statements only.
struct BindStore {
  QMutex lock;
  QHash<QString, std::vector<CapturedBind>> binds;
  QList<QString> order; // in the order first seen
};
BindStore &bindStore() {
  static BindStore store;
  return store;
}
constexpr int kBindStatements = 2000;

QString bindType(const Param &p) {
  switch (p.type) {
  case DataType::Number: return QStringLiteral("NUMBER");
  case DataType::BinaryFloat: return QStringLiteral("BINARY_FLOAT");
  case DataType::BinaryDouble: return QStringLiteral("BINARY_DOUBLE");
  case DataType::Char: return QStringLiteral("CHAR(%1)").arg(qMax(1, p.size));
  case DataType::NVarchar2: return QStringLiteral("NVARCHAR2(%1)").arg(qMax(32, p.size));
  case DataType::Date: return QStringLiteral("DATE");
  case DataType::Timestamp: return QStringLiteral("TIMESTAMP");
  case DataType::TimestampTZ: return QStringLiteral("TIMESTAMP WITH TIME ZONE");
  case DataType::Varchar2: return QStringLiteral("VARCHAR2(%1)").arg(qMax(32, p.size));
  default: break;
  }
  switch (p.value.kind()) {
  case Value::Kind::Integer:
  case Value::Kind::Double:
  case Value::Kind::Number: return QStringLiteral("NUMBER");
  case Value::Kind::DateTime: return QStringLiteral("DATE");
  case Value::Kind::Bytes: return QStringLiteral("RAW(%1)").arg(qMax(1, int(p.value.toBytes().size())));
  default: return QStringLiteral("VARCHAR2(%1)").arg(qMax(32, int(p.value.toString().size())));
  }
}

} // namespace

void captureBinds(const QString &sqlId, const QList<Param> &params) {
  if (sqlId.isEmpty() || params.isEmpty()) return;
  std::vector<CapturedBind> binds;
  int position = 0;
  for (const Param &p : params) {
    ++position;
    if (p.direction == ParamDirection::Out || p.isArray || p.type == DataType::Cursor) continue;
    CapturedBind b;
    b.position = position;
    b.name = p.name.isEmpty() ? QStringLiteral(":%1").arg(position) : QLatin1Char(':') + p.name.toUpper();
    b.type = bindType(p);
    // long values are kept as a real server keeps them: cut
    b.value = p.value.isNull() ? QString() : p.value.toString().left(4000);
    binds.push_back(std::move(b));
  }
  if (binds.empty()) return;
  BindStore &st = bindStore();
  QMutexLocker lock(&st.lock);
  auto it = st.binds.find(sqlId);
  if (it != st.binds.end()) {
    it.value() = std::move(binds);
    return;
  }
  // the statement seen first goes first
  if (st.order.size() >= kBindStatements) st.binds.remove(st.order.takeFirst());
  st.binds.insert(sqlId, std::move(binds));
  st.order.append(sqlId);
}

std::vector<CapturedBind> capturedBinds(const QString &sqlId) {
  BindStore &st = bindStore();
  QMutexLocker lock(&st.lock);
  return st.binds.value(sqlId);
}

void setSnapshotSource(std::shared_ptr<SnapshotSource> source) {
  QMutexLocker lock(&sourceLock);
  sourceSlot() = source ? std::move(source) : std::make_shared<RegistrySource>();
}

std::shared_ptr<SnapshotSource> snapshotSource() {
  QMutexLocker lock(&sourceLock);
  return sourceSlot();
}

void WorkloadRepository::ensureTables(sqlite3 *db) {
  sqlExec(db, QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_CONTROL\"(DBID INTEGER PRIMARY KEY, INTERVAL_MIN REAL NOT NULL, RETENTION_MIN REAL NOT NULL, "
                  "TOPNSQL TEXT NOT NULL);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SNAPSHOT\"(SNAP_ID INTEGER NOT NULL, DBID INTEGER NOT NULL, INSTANCE_NUMBER INTEGER NOT NULL, "
                  "STARTUP_TIME REAL, BEGIN_INTERVAL_TIME REAL, END_INTERVAL_TIME REAL, FLUSH_ELAPSED REAL, SNAP_LEVEL INTEGER, ERROR_COUNT INTEGER, "
                  "PRIMARY KEY (DBID, INSTANCE_NUMBER, SNAP_ID));"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_DATABASE_INSTANCE\"(DBID INTEGER NOT NULL, INSTANCE_NUMBER INTEGER NOT NULL, STARTUP_TIME REAL NOT NULL, "
                  "PRIMARY KEY (DBID, INSTANCE_NUMBER, STARTUP_TIME));"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SYSSTAT\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, STAT_ID INTEGER, STAT_NAME TEXT, VALUE REAL);"
                  "CREATE INDEX IF NOT EXISTS \"Q$WR_SYSSTAT_I\" ON \"Q$WR_SYSSTAT\"(DBID, INSTANCE_NUMBER, SNAP_ID);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_OSSTAT\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, STAT_ID INTEGER, STAT_NAME TEXT, VALUE REAL);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SGA\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, NAME TEXT, VALUE REAL);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SGASTAT\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, NAME TEXT, POOL TEXT, BYTES REAL);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SYSMETRIC\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, GROUP_ID INTEGER, "
                  "METRIC_ID INTEGER, METRIC_NAME TEXT, METRIC_UNIT TEXT, BEGIN_TIME REAL, END_TIME REAL, INTSIZE INTEGER, VALUE REAL);"
                  "CREATE INDEX IF NOT EXISTS \"Q$WR_SYSMETRIC_I\" ON \"Q$WR_SYSMETRIC\"(DBID, INSTANCE_NUMBER, SNAP_ID);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SAMPLER\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, STARTUP_MS INTEGER, "
                  "CLOCK_MS INTEGER, PRIMARY KEY (DBID, INSTANCE_NUMBER, SNAP_ID));"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_ASH\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, SAMPLE_ID INTEGER, SAMPLE_TIME REAL, "
                  "SESSION_ID INTEGER, SESSION_SERIAL INTEGER, USERNAME TEXT, SQL_ID TEXT, SESSION_TYPE TEXT, SESSION_STATE TEXT, EVENT TEXT, "
                  "WAIT_CLASS TEXT, PROGRAM TEXT, MODULE TEXT);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SQLSTAT\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, SQL_ID TEXT, MODULE TEXT, "
                  "OPTIMIZER_COST INTEGER, EXECUTIONS_TOTAL INTEGER, EXECUTIONS_DELTA INTEGER, PARSE_CALLS_TOTAL INTEGER, PARSE_CALLS_DELTA INTEGER, "
                  "FETCHES_TOTAL INTEGER, FETCHES_DELTA INTEGER, ROWS_PROCESSED_TOTAL INTEGER, ROWS_PROCESSED_DELTA INTEGER, BUFFER_GETS_TOTAL INTEGER, "
                  "BUFFER_GETS_DELTA INTEGER, DISK_READS_TOTAL INTEGER, DISK_READS_DELTA INTEGER, SORTS_TOTAL INTEGER, SORTS_DELTA INTEGER, "
                  "ELAPSED_TIME_TOTAL REAL, ELAPSED_TIME_DELTA REAL, CPU_TIME_TOTAL REAL, CPU_TIME_DELTA REAL);"
                  "CREATE INDEX IF NOT EXISTS \"Q$WR_SQLSTAT_I\" ON \"Q$WR_SQLSTAT\"(DBID, SQL_ID, SNAP_ID);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SQLTEXT\"(DBID INTEGER, SQL_ID TEXT, SQL_TEXT TEXT, PRIMARY KEY (DBID, SQL_ID));"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_SQLBIND\"(SNAP_ID INTEGER, DBID INTEGER, INSTANCE_NUMBER INTEGER, SQL_ID TEXT, POSITION INTEGER, "
                  "NAME TEXT, DATATYPE_STRING TEXT, VALUE_STRING TEXT, LAST_CAPTURED REAL);"
                  "CREATE TABLE IF NOT EXISTS \"Q$WR_ADDM_TASKS\"(TASK_ID INTEGER PRIMARY KEY, OWNER TEXT NOT NULL, TASK_NAME TEXT NOT NULL, "
                  "DESCRIPTION TEXT, CREATED REAL, LAST_MODIFIED REAL, EXECUTION_START REAL, EXECUTION_END REAL, STATUS TEXT DEFAULT 'INITIAL', "
                  "DBID INTEGER, INSTANCE INTEGER, START_SNAPSHOT INTEGER, END_SNAPSHOT INTEGER, REPORT TEXT, ERROR_MESSAGE TEXT, "
                  "UNIQUE(OWNER, TASK_NAME));"));
  ensureEngineTables(db);
}

qint64 WorkloadRepository::createSnapshot(EmbeddedSession &s) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  QElapsedTimer clock;
  clock.start();
  const qint64 dbid = metaInt(db, "DBID");
  const qint64 inst = 1;
  const double startup = metaReal(db, "STARTUP");
  const double now = julianNow(true);
  std::shared_ptr<SnapshotSource> src = snapshotSource();
  const auto stats = src->systemStats(s);
  const auto active = src->activeSessions(s);
  const auto sqls = src->sqlStats(s);
  const SnapshotSource::MetricHistory metrics = src->metricHistory(s);
  const auto library = src->libraryCache(s);
  const auto files = src->fileStats(s);
  const auto latches = src->latches(s);
  sqlExec(db, QStringLiteral("SAVEPOINT q_wr_snap"));
  try {
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$WR_CONTROL\" VALUES (?, 60, 11520, 'DEFAULT')"), {dbid});
    sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$WR_DATABASE_INSTANCE\" VALUES (?, ?, ?)"), {dbid, inst, startup});
    const qint64 id = sqlScalarInt(db, QStringLiteral("SELECT coalesce(max(SNAP_ID), 0) + 1 FROM \"Q$WR_SNAPSHOT\" WHERE DBID = ?"), {dbid});
    // The interval begins at the previous snapshot of this start-up, or at the start-up itself.
    const auto prev = sqlRows(db, QStringLiteral("SELECT max(END_INTERVAL_TIME) FROM \"Q$WR_SNAPSHOT\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND STARTUP_TIME = ?"),
                              {dbid, inst, startup});
    const double begin = !prev.empty() && !prev[0][0].isNull() ? prev[0][0].toDouble() : startup;
    for (const auto &st : stats)
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SYSSTAT\" VALUES (?, ?, ?, ?, ?, ?)"), {id, dbid, inst, statId(st.name), st.name, st.value});
    for (const EngineMetrics::OsStat &o : EngineMetrics::osStats())
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_OSSTAT\" VALUES (?, ?, ?, ?, ?, ?)"), {id, dbid, inst, o.id, QString::fromLatin1(o.name), o.value});
    keepMemory(db, id, dbid, inst);
    keepEngineFigures(db, id, dbid, inst, library, files, latches);
    if (metrics.startupMs > 0) {
      // the intervals that ended since the previous snapshot of the same series
      const auto mark = sqlRows(db, QStringLiteral("SELECT CLOCK_MS FROM \"Q$WR_SAMPLER\" WHERE DBID = ? AND INSTANCE_NUMBER = ? AND STARTUP_MS = ? "
                                                   "ORDER BY SNAP_ID DESC LIMIT 1"),
                                {dbid, inst, metrics.startupMs});
      const qint64 after = mark.empty() ? std::numeric_limits<qint64>::min() : mark[0][0].toLongLong();
      for (const auto &m : metrics.samples) {
        if (m.endMs <= after || m.endMs > metrics.nowMs) continue;
        sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SYSMETRIC\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, dbid, inst, m.groupId, m.metricId, m.name, m.unit, julianFromDateTime(QDateTime::fromMSecsSinceEpoch(m.beginMs)),
                julianFromDateTime(QDateTime::fromMSecsSinceEpoch(m.endMs)), (m.endMs - m.beginMs) / 10, m.value});
      }
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SAMPLER\" VALUES (?, ?, ?, ?, ?)"), {id, dbid, inst, metrics.startupMs, metrics.nowMs});
    }
    qint64 sample = sqlScalarInt(db, QStringLiteral("SELECT coalesce(max(SAMPLE_ID), 0) FROM \"Q$WR_ASH\" WHERE DBID = ?"), {dbid});
    for (const auto &a : active)
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_ASH\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'FOREGROUND', ?, ?, ?, ?, ?)"),
             {id, dbid, inst, ++sample, now, a.sid, a.serial, a.user, a.sqlId.isEmpty() ? QVariant() : QVariant(a.sqlId), a.state, a.event, a.waitClass,
              a.program, a.module});
    // Each statement's figures at its latest snapshot of this start-up;
    // deltas are taken against them.
    QHash<QString, std::array<double, 9>> last;
    for (const auto &r : sqlRows(db, QStringLiteral("SELECT SQL_ID, EXECUTIONS_TOTAL, PARSE_CALLS_TOTAL, FETCHES_TOTAL, ROWS_PROCESSED_TOTAL, "
                                                    "BUFFER_GETS_TOTAL, DISK_READS_TOTAL, SORTS_TOTAL, ELAPSED_TIME_TOTAL, CPU_TIME_TOTAL FROM "
                                                    "(SELECT q.*, ROW_NUMBER() OVER (PARTITION BY q.SQL_ID ORDER BY q.SNAP_ID DESC) RN "
                                                    "FROM \"Q$WR_SQLSTAT\" q JOIN \"Q$WR_SNAPSHOT\" s ON s.DBID = q.DBID "
                                                    "AND s.INSTANCE_NUMBER = q.INSTANCE_NUMBER AND s.SNAP_ID = q.SNAP_ID "
                                                    "WHERE q.DBID = ? AND q.INSTANCE_NUMBER = ? AND s.STARTUP_TIME = ?) WHERE RN = 1"),
                                 {dbid, inst, startup})) {
      std::array<double, 9> v{};
      for (size_t k = 0; k < v.size(); ++k) v[k] = r[int(k) + 1].toDouble();
      last.insert(r[0].toString(), v);
    }
    struct Captured {
      const SnapshotSource::SqlStat *q;
      std::array<double, 9> delta;
    };
    std::vector<Captured> captured;
    for (const auto &q : sqls) {
      const std::array<double, 9> total{double(q.executions), double(q.parseCalls), double(q.fetches), double(q.rowsProcessed), double(q.bufferGets),
                                        double(q.diskReads), double(q.sorts), q.elapsedMicros, q.cpuMicros};
      const auto before = last.constFind(q.sqlId);
      Captured c{&q, total};
      bool changed = false;
      for (size_t k = 0; k < total.size(); ++k) {
        if (before != last.cend()) c.delta[k] = qMax(0.0, total[k] - before.value()[k]);
        changed = changed || c.delta[k] != 0;
      }
      // a statement that did nothing since its last snapshot is not kept again
      if (changed) captured.push_back(c);
    }
    // The busiest statements by elapsed time and by executions, as many of
    // each as TOPNSQL says (DEFAULT 30, MAXIMUM all).
    const QString topSetting = sqlScalarText(db, QStringLiteral("SELECT TOPNSQL FROM \"Q$WR_CONTROL\" WHERE DBID = ?"), {dbid}).trimmed().toUpper();
    const size_t topN = topSetting == QLatin1String("MAXIMUM") ? captured.size()
                        : topSetting.toLongLong() > 0          ? size_t(topSetting.toLongLong())
                                                                : size_t(30);
    if (captured.size() > topN) {
      std::vector<bool> keep(captured.size(), false);
      std::vector<size_t> order(captured.size());
      for (int k : {7, 0}) {
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return captured[a].delta[size_t(k)] > captured[b].delta[size_t(k)]; });
        for (size_t i = 0; i < topN; ++i) keep[order[i]] = true;
      }
      std::vector<Captured> kept;
      for (size_t i = 0; i < captured.size(); ++i)
        if (keep[i]) kept.push_back(captured[i]);
      captured.swap(kept);
    }
    for (const Captured &c : captured) {
      const SnapshotSource::SqlStat &q = *c.q;
      const auto &d = c.delta;
      sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SQLSTAT\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, dbid, inst, q.sqlId, q.module, q.optimizerCost, q.executions, d[0], q.parseCalls, d[1], q.fetches, d[2], q.rowsProcessed, d[3],
              q.bufferGets, d[4], q.diskReads, d[5], q.sorts, d[6], q.elapsedMicros, d[7], q.cpuMicros, d[8]});
      sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$WR_SQLTEXT\" VALUES (?, ?, ?)"), {dbid, q.sqlId, q.text});
      for (const auto &b : q.binds)
        sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SQLBIND\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, dbid, inst, q.sqlId, b.position, b.name, b.type, b.value, now});
    }
    sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_SNAPSHOT\" VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)"),
           {id, dbid, inst, startup, begin, now, double(clock.nsecsElapsed()) / 86400e9});
    // snapshots past the retention go
    const double retention = sqlRows(db, QStringLiteral("SELECT RETENTION_MIN FROM \"Q$WR_CONTROL\" WHERE DBID = ?"), {dbid})[0][0].toDouble();
    if (retention > 0) {
      const auto old = sqlRows(db, QStringLiteral("SELECT max(SNAP_ID) FROM \"Q$WR_SNAPSHOT\" WHERE DBID = ? AND END_INTERVAL_TIME < ?"),
                               {dbid, now - retention / 1440.0});
      if (!old.empty() && !old[0][0].isNull()) {
        sqlExec(db, QStringLiteral("RELEASE q_wr_snap"));
        dropSnapshotRange(s, 0, old[0][0].toLongLong(), dbid);
        return id;
      }
    }
    sqlExec(db, QStringLiteral("RELEASE q_wr_snap"));
    return id;
  } catch (...) {
    sqlExec(db, QStringLiteral("ROLLBACK TO q_wr_snap; RELEASE q_wr_snap"));
    throw;
  }
}

void WorkloadRepository::dropSnapshotRange(EmbeddedSession &s, qint64 low, qint64 high, qint64 dbid) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  if (low > high) throw DbException(13541, QStringLiteral("Invalid snapshot range: low snapshot id %1 is greater than high snapshot id %2").arg(low).arg(high));
  for (const char *t : {"Q$WR_SNAPSHOT", "Q$WR_SYSSTAT", "Q$WR_OSSTAT", "Q$WR_SGA", "Q$WR_SGASTAT", "Q$WR_SYSMETRIC", "Q$WR_SAMPLER", "Q$WR_ASH", "Q$WR_SQLSTAT", "Q$WR_SQLBIND"})
    sqlRun(db, QStringLiteral("DELETE FROM \"%1\" WHERE DBID = ? AND SNAP_ID BETWEEN ? AND ?").arg(QLatin1String(t)), {dbid, low, high});
  dropEngineFigures(db, dbid, low, high);
  sqlRun(db, QStringLiteral("DELETE FROM \"Q$WR_SQLTEXT\" WHERE DBID = ? AND SQL_ID NOT IN (SELECT SQL_ID FROM \"Q$WR_SQLSTAT\" WHERE DBID = ?)"), {dbid, dbid});
}

void WorkloadRepository::modifySettings(EmbeddedSession &s, double retentionMin, double intervalMin, const QString &topN, qint64 dbid) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  if (dbid != metaInt(db, "DBID")) throw DbException(13519, QStringLiteral("Cannot perform operation on database id (%1) that does not exist").arg(dbid));
  if (retentionMin >= 0 && retentionMin != 0 && (retentionMin < 1440 || retentionMin > 52560000))
    throw DbException(13510, QStringLiteral("invalid RETENTION %1, must be in the range (1440, 52560000)").arg(retentionMin));
  if (intervalMin >= 0 && intervalMin != 0 && (intervalMin < 10 || intervalMin > 52560000))
    throw DbException(13511, QStringLiteral("invalid INTERVAL %1, must be in the range (10, 52560000)").arg(intervalMin));
  QString top = topN.trimmed().toUpper();
  if (!top.isEmpty() && top != QLatin1String("DEFAULT") && top != QLatin1String("MAXIMUM")) {
    bool ok = false;
    const qint64 n = top.toLongLong(&ok);
    if (!ok || n < 30 || n > 100000000) throw DbException(13530, QStringLiteral("invalid TOPNSQL %1, must be in the range (30, 100000000)").arg(topN));
    top = QString::number(n);
  }
  sqlRun(db, QStringLiteral("INSERT OR IGNORE INTO \"Q$WR_CONTROL\" VALUES (?, 60, 11520, 'DEFAULT')"), {dbid});
  // 0 keeps snapshots for ever / takes none: kept as the largest value
  if (retentionMin >= 0) sqlRun(db, QStringLiteral("UPDATE \"Q$WR_CONTROL\" SET RETENTION_MIN = ? WHERE DBID = ?"), {retentionMin == 0 ? 52560000.0 : retentionMin, dbid});
  if (intervalMin >= 0) sqlRun(db, QStringLiteral("UPDATE \"Q$WR_CONTROL\" SET INTERVAL_MIN = ? WHERE DBID = ?"), {intervalMin == 0 ? 52560000.0 : intervalMin, dbid});
  if (!top.isEmpty()) sqlRun(db, QStringLiteral("UPDATE \"Q$WR_CONTROL\" SET TOPNSQL = ? WHERE DBID = ?"), {top, dbid});
}

namespace {

QVariantList addmTask(EmbeddedSession &s, const QString &task) {
  const auto r = sqlRows(s.handle(), QStringLiteral("SELECT TASK_ID, STATUS, DBID, INSTANCE, START_SNAPSHOT, END_SNAPSHOT, REPORT FROM \"Q$WR_ADDM_TASKS\" "
                                                    "WHERE OWNER = ? AND TASK_NAME = ?"),
                         {s.sessionUser(), task});
  if (r.empty()) throw DbException(13605, QStringLiteral("The specified task or object %1 does not exist for the current user.").arg(task));
  return r[0];
}

} // namespace

bool WorkloadRepository::isAddmTask(EmbeddedSession &s, const QString &task) {
  ensureTables(s.handle());
  return sqlScalarInt(s.handle(), QStringLiteral("SELECT count(*) FROM \"Q$WR_ADDM_TASKS\" WHERE OWNER = ? AND TASK_NAME = ?"), {s.sessionUser(), task}) > 0;
}

qint64 WorkloadRepository::createAddmTask(EmbeddedSession &s, QString *name, const QString &description) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  const qint64 id = qMax(sqlScalarInt(db, QStringLiteral("SELECT coalesce(max(TASK_ID), 0) + 1 FROM \"Q$WR_ADDM_TASKS\"")),
                         sqlScalarInt(db, QStringLiteral("SELECT coalesce(max(TASK_ID), 0) + 1 FROM \"Q$ADVISOR_TASKS\"")) + 100000);
  if (name->isEmpty()) *name = QStringLiteral("TASK_%1").arg(id);
  if (isAddmTask(s, *name)) throw DbException(13607, QStringLiteral("The specified task or object %1 already exists").arg(*name));
  const double now = julianNow(false);
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$WR_ADDM_TASKS\"(TASK_ID, OWNER, TASK_NAME, DESCRIPTION, CREATED, LAST_MODIFIED, DBID, INSTANCE) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
         {id, s.sessionUser(), *name, description, now, now, metaInt(db, "DBID")});
  return id;
}

void WorkloadRepository::setAddmParameter(EmbeddedSession &s, const QString &task, const QString &parameter, const QString &value) {
  addmTask(s, task);
  const QString p = parameter.toUpper();
  const char *col = p == QLatin1String("START_SNAPSHOT") ? "START_SNAPSHOT"
                    : p == QLatin1String("END_SNAPSHOT") ? "END_SNAPSHOT"
                    : p == QLatin1String("INSTANCE")     ? "INSTANCE"
                    : p == QLatin1String("DB_ID")        ? "DBID"
                                                         : nullptr;
  if (!col) throw DbException(13602, QStringLiteral("The specified parameter %1 is not valid for task or object %2.").arg(parameter, task));
  bool ok = false;
  const qint64 v = value.trimmed().toLongLong(&ok);
  if (!ok) throw DbException(13600, QStringLiteral("The specified value %1 is not valid for parameter %2").arg(value, parameter));
  sqlRun(s.handle(), QStringLiteral("UPDATE \"Q$WR_ADDM_TASKS\" SET %1 = ?, LAST_MODIFIED = ? WHERE OWNER = ? AND TASK_NAME = ?").arg(QLatin1String(col)),
         {v, julianNow(false), s.sessionUser(), task});
}

void WorkloadRepository::executeAddmTask(EmbeddedSession &s, const QString &task) {
  const QVariantList t = addmTask(s, task);
  if (t[4].isNull() || t[5].isNull()) throw DbException(13617, QStringLiteral("The specified task %1 has no snapshot range to analyze").arg(task));
  const double start = julianNow(false);
  const QString report = addmReport(s, t[2].toLongLong(), t[3].toLongLong(), t[4].toLongLong(), t[5].toLongLong());
  sqlRun(s.handle(), QStringLiteral("UPDATE \"Q$WR_ADDM_TASKS\" SET STATUS = 'COMPLETED', REPORT = ?, EXECUTION_START = ?, EXECUTION_END = ?, "
                                    "LAST_MODIFIED = ? WHERE OWNER = ? AND TASK_NAME = ?"),
         {report, start, julianNow(false), julianNow(false), s.sessionUser(), task});
}

QString WorkloadRepository::addmTaskReport(EmbeddedSession &s, const QString &task) {
  const QVariantList t = addmTask(s, task);
  if (t[1].toString() != QLatin1String("COMPLETED"))
    throw DbException(13631, QStringLiteral("The task %1 has not been executed yet.").arg(task));
  return t[6].toString();
}

void WorkloadRepository::deleteAddmTask(EmbeddedSession &s, const QString &task) {
  addmTask(s, task);
  sqlRun(s.handle(), QStringLiteral("DELETE FROM \"Q$WR_ADDM_TASKS\" WHERE OWNER = ? AND TASK_NAME = ?"), {s.sessionUser(), task});
}

QString WorkloadRepository::intervalText(double minutes) {
  qint64 secs = qint64(minutes * 60.0 + 0.5);
  const qint64 days = secs / 86400;
  secs %= 86400;
  return QStringLiteral("+%1 %2:%3:%4.0")
      .arg(days, 5, 10, QLatin1Char('0'))
      .arg(secs / 3600, 2, 10, QLatin1Char('0'))
      .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

QStringList WorkloadRepository::awrReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end, bool html) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  const Snap b = snapOf(db, dbid, inst, begin), e = snapOf(db, dbid, inst, end);
  checkRange(db, dbid, inst, b, e);
  QStringList l = header(db, QStringLiteral("WORKLOAD REPOSITORY report for the embedded database"), dbid, inst);
  l << snapLines(db, dbid, inst, b, e) << QString() << statLines(db, dbid, inst, b, e) << QString();
  l << sqlLines(db, dbid, inst, b, e, QString());
  l << ashLines(db, dbid, inst, QStringLiteral("SNAP_ID > ? AND SNAP_ID <= ?"), {b.id, e.id}) << QString();
  l << QStringLiteral("End of Report");
  return html ? toHtml(QStringLiteral("AWR Report for DB: QUARN, Inst: QUARN, Snaps: %1-%2").arg(b.id).arg(e.id), l) : l;
}

QStringList WorkloadRepository::awrDiffReport(EmbeddedSession &s, qint64 dbid, qint64 begin1, qint64 end1, qint64 begin2, qint64 end2, bool html) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  const qint64 inst = 1;
  const Snap b1 = snapOf(db, dbid, inst, begin1), e1 = snapOf(db, dbid, inst, end1);
  const Snap b2 = snapOf(db, dbid, inst, begin2), e2 = snapOf(db, dbid, inst, end2);
  checkRange(db, dbid, inst, b1, e1);
  checkRange(db, dbid, inst, b2, e2);
  QStringList l = header(db, QStringLiteral("WORKLOAD REPOSITORY COMPARE PERIOD REPORT for the embedded database"), dbid, inst);
  l << QStringLiteral("First period") << snapLines(db, dbid, inst, b1, e1) << QString();
  l << QStringLiteral("Second period") << snapLines(db, dbid, inst, b2, e2) << QString();
  const auto s1b = statsAt(db, dbid, inst, b1.id), s1e = statsAt(db, dbid, inst, e1.id);
  const auto s2b = statsAt(db, dbid, inst, b2.id), s2e = statsAt(db, dbid, inst, e2.id);
  l << QStringLiteral("Statistic                                1st Delta       2nd Delta        Diff");
  l << QStringLiteral("---------------------------------------- --------------- --------------- ---------------");
  QStringList names = s1e.keys();
  for (const QString &n : s2e.keys())
    if (!names.contains(n)) names << n;
  for (const QString &n : names) {
    const double d1 = s1e.value(n) - s1b.value(n), d2 = s2e.value(n) - s2b.value(n);
    l << QStringLiteral("%1 %2 %3 %4").arg(n, -40).arg(num(d1), 15).arg(num(d2), 15).arg(num(d2 - d1), 15);
  }
  l << QString() << QStringLiteral("End of Report");
  return html ? toHtml(QStringLiteral("AWR Compare Period Report for DB: QUARN, Snaps: %1-%2 and %3-%4").arg(begin1).arg(end1).arg(begin2).arg(end2), l)
              : l;
}

QStringList WorkloadRepository::awrSqlReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end, const QString &sqlId, bool html) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  if (sqlId.trimmed().isEmpty()) throw DbException(20200, QStringLiteral("SQL ID must be given"));
  const Snap b = snapOf(db, dbid, inst, begin), e = snapOf(db, dbid, inst, end);
  checkRange(db, dbid, inst, b, e);
  QStringList l = header(db, QStringLiteral("WORKLOAD REPOSITORY SQL Report for the embedded database"), dbid, inst);
  l << snapLines(db, dbid, inst, b, e) << QString();
  l << QStringLiteral("SQL Id: %1").arg(sqlId);
  const QString text = sqlScalarText(db, QStringLiteral("SELECT SQL_TEXT FROM \"Q$WR_SQLTEXT\" WHERE DBID = ? AND SQL_ID = ?"), {dbid, sqlId});
  l << (text.isEmpty() ? QStringLiteral("The statement's text was not captured.") : text) << QString();
  l << sqlLines(db, dbid, inst, b, e, sqlId);
  l << sqlDetailLines(db, dbid, inst, b, e, sqlId) << QString();
  l << ashLines(db, dbid, inst, QStringLiteral("SNAP_ID > ? AND SNAP_ID <= ? AND SQL_ID = ?"), {b.id, e.id, sqlId}) << QString();
  l << QStringLiteral("End of Report");
  return html ? toHtml(QStringLiteral("AWR SQL Report for SQL Id %1, Snaps: %2-%3").arg(sqlId).arg(b.id).arg(e.id), l) : l;
}

QStringList WorkloadRepository::ashReport(EmbeddedSession &s, qint64 dbid, qint64 inst, double beginJulian, double endJulian, bool html) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  QStringList l = header(db, QStringLiteral("ASH Report for the embedded database"), dbid, inst);
  l << QStringLiteral("Analysis Begin Time: %1").arg(when(beginJulian)) << QStringLiteral("  Analysis End Time: %1").arg(when(endJulian)) << QString();
  l << ashLines(db, dbid, inst, QStringLiteral("SAMPLE_TIME >= ? AND SAMPLE_TIME <= ?"), {beginJulian, endJulian}) << QString();
  l << QStringLiteral("End of Report");
  return html ? toHtml(QStringLiteral("ASH Report for QUARN/QUARN"), l) : l;
}

QString WorkloadRepository::addmReport(EmbeddedSession &s, qint64 dbid, qint64 inst, qint64 begin, qint64 end) {
  sqlite3 *db = s.handle();
  ensureTables(db);
  const Snap b = snapOf(db, dbid, inst, begin), e = snapOf(db, dbid, inst, end);
  checkRange(db, dbid, inst, b, e);
  QStringList l;
  l << QStringLiteral("          ADDM Report for the embedded database") << QString();
  l << QString::fromLatin1(kOrigin) << QString();
  l << QStringLiteral("Analysis Period: from snapshot %1 to %2, instance %3").arg(b.id).arg(e.id).arg(inst) << QString();
  const auto samples = sqlRows(db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT SAMPLE_TIME) FROM \"Q$WR_ASH\" WHERE DBID = ? AND INSTANCE_NUMBER = ? "
                                                  "AND SNAP_ID > ? AND SNAP_ID <= ?"),
                           {dbid, inst, b.id, e.id});
  const qint64 n = samples[0][0].toLongLong(), times = samples[0][1].toLongLong();
  const double aas = times > 0 ? double(n) / double(times) : 0;
  l << QStringLiteral("Average active sessions at the snapshots: %1").arg(QString::number(aas, 'f', 2)) << QString();
  l << QStringLiteral("Findings") << QStringLiteral("--------");
  const auto sql = sqlRows(db, QStringLiteral("SELECT SQL_ID, SUM(ELAPSED_TIME_DELTA) FROM \"Q$WR_SQLSTAT\" WHERE DBID = ? AND INSTANCE_NUMBER = ? "
                                              "AND SNAP_ID > ? AND SNAP_ID <= ? GROUP BY SQL_ID ORDER BY 2 DESC LIMIT 5"),
                           {dbid, inst, b.id, e.id});
  if (aas < 1 && sql.empty()) l << QStringLiteral("There was no significant database activity to run the ADDM.");
  for (const auto &r : sql)
    l << QStringLiteral("SQL statement %1 consumed %2 seconds of database time.").arg(r[0].toString(), QString::number(r[1].toDouble() / 1e6, 'f', 2));
  if (aas >= 1) l << QStringLiteral("Sessions were active at every snapshot: look at the statements they ran (ASH report).");
  return l.join(QLatin1Char('\n'));
}

} // namespace quarn::embedded

// ---- the SQL side: DBMS_WORKLOAD_REPOSITORY's functions as SQLite functions

namespace quarn::embedded {

namespace {

qint64 intArg(sqlite3_value **argv, int argc, int i) {
  if (i >= argc || sqlite3_value_type(argv[i]) == SQLITE_NULL) throw DbException(20200, QStringLiteral("argument %1 must not be NULL").arg(i + 1));
  return qint64(sqlite3_value_double(argv[i]));
}

QString textArg(sqlite3_value **argv, int argc, int i) {
  if (i >= argc || sqlite3_value_type(argv[i]) == SQLITE_NULL) return QString();
  return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])));
}

double dateArg(sqlite3_value **argv, int argc, int i) {
  if (i >= argc || sqlite3_value_type(argv[i]) == SQLITE_NULL) throw DbException(20200, QStringLiteral("argument %1 must not be NULL").arg(i + 1));
  if (sqlite3_value_type(argv[i]) == SQLITE_TEXT) {
    const QDateTime dt = QDateTime::fromString(textArg(argv, argc, i), Qt::ISODate);
    if (!dt.isValid()) throw DbException(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
    return julianFromDateTime(dt);
  }
  return sqlite3_value_double(argv[i]);
}

void fail(sqlite3_context *c, const DbException &e) {
  const QByteArray m = QStringLiteral("ORA-%1: %2").arg(e.code(), 5, 10, QLatin1Char('0')).arg(e.message()).toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

void createSnapshotFn(sqlite3_context *c, int, sqlite3_value **) {
  auto *s = static_cast<EmbeddedSession *>(sqlite3_user_data(c));
  try {
    sqlite3_result_int64(c, WorkloadRepository::createSnapshot(*s));
  } catch (const DbException &e) {
    fail(c, e);
  }
}

// ORA_AWR_REPORT(function name, its arguments...): the report's lines as a JSON array.
void reportFn(sqlite3_context *c, int argc, sqlite3_value **argv) {
  auto *s = static_cast<EmbeddedSession *>(sqlite3_user_data(c));
  try {
    const QString fn = textArg(argv, argc, 0);
    sqlite3_value **a = argv + 1;
    const int n = argc - 1;
    const bool html = fn.endsWith(QLatin1String("_HTML"));
    QStringList lines;
    if (fn.startsWith(QLatin1String("AWR_REPORT_")))
      lines = WorkloadRepository::awrReport(*s, intArg(a, n, 0), intArg(a, n, 1), intArg(a, n, 2), intArg(a, n, 3), html);
    else if (fn.startsWith(QLatin1String("AWR_DIFF_REPORT_"))) {
      if (intArg(a, n, 0) != intArg(a, n, 4)) throw DbException(20200, QStringLiteral("both periods must be of the same database"));
      lines = WorkloadRepository::awrDiffReport(*s, intArg(a, n, 0), intArg(a, n, 2), intArg(a, n, 3), intArg(a, n, 6), intArg(a, n, 7), html);
    } else if (fn.startsWith(QLatin1String("AWR_SQL_REPORT_")))
      lines = WorkloadRepository::awrSqlReport(*s, intArg(a, n, 0), intArg(a, n, 1), intArg(a, n, 2), intArg(a, n, 3), textArg(a, n, 4), html);
    else if (fn.startsWith(QLatin1String("ASH_REPORT_")))
      lines = WorkloadRepository::ashReport(*s, intArg(a, n, 0), intArg(a, n, 1), dateArg(a, n, 2), dateArg(a, n, 3), html);
    else
      throw DbException(904, QStringLiteral("\"DBMS_WORKLOAD_REPOSITORY\".\"%1\": invalid identifier").arg(fn));
    QJsonArray arr;
    for (const QString &l : lines) arr.append(l);
    const QByteArray j = QJsonDocument(arr).toJson(QJsonDocument::Compact);
    sqlite3_result_text(c, j.constData(), int(j.size()), SQLITE_TRANSIENT);
  } catch (const DbException &e) {
    fail(c, e);
  }
}

void advisorReportFn(sqlite3_context *c, int argc, sqlite3_value **argv) {
  auto *s = static_cast<EmbeddedSession *>(sqlite3_user_data(c));
  try {
    const QString task = textArg(argv, argc, 0);
    const QByteArray r = (WorkloadRepository::isAddmTask(*s, task) ? WorkloadRepository::addmTaskReport(*s, task)
                                                                    : TuningAdvisor::reportTask(*s, task, textArg(argv, argc, 1), QString(), QString()))
                             .toUtf8();
    sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
  } catch (const DbException &e) {
    fail(c, e);
  }
}

} // namespace

void registerWorkloadFunctions(sqlite3 *db, EmbeddedSession *session) {
  sqlite3_create_function_v2(db, "ORA_ADVISOR_REPORT", 2, SQLITE_UTF8, session, advisorReportFn, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_AWR_CREATE_SNAPSHOT", 0, SQLITE_UTF8, session, createSnapshotFn, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_AWR_REPORT", -1, SQLITE_UTF8, session, reportFn, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
