// The tables the metric views read: eponymous virtual tables over the
// database's EngineMetrics, one per kind of row. A scan takes a copy of the
// rows when it starts (closing the intervals that are due first).

#include "db/embedded/EngineMetrics.h"
#include "db/embedded/OraFormat.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// The order is the index into specOf's table and the range registerTables walks. TableCount is the
// bound.
enum TableKind { Groups, Names, Current, History, SysStat, OsStat, TableCount };

// A row: up to eight numbers and three texts; each column reads one of them.
struct Row {
  // Day numbers and counts share doubles. xColumn returns whole values as integers.
  double num[8] = {};
  // The rows do not own these pointers. They point at names held by the definitions, or at
  // literals.
  const char *text[3] = {};
};

struct TableSpec {
  const char *module;
  const char *declaration;
  // For example, ORA$OSSTAT's {-1, 0, 1, -2} maps STAT_NAME to text[0], VALUE to num[0], OSSTAT_ID
  // to num[1] and CUMULATIVE to text[1].
  std::vector<int> columns; // >= 0: num[i]; < 0: text[-i - 1]
};

// Indexed by TableKind with no bounds check, so kind must be below TableCount.
const TableSpec &specOf(int kind) {
  static const TableSpec specs[] = {
      {"ORA$METRICGROUP", "CREATE TABLE x(GROUP_ID, NAME, INTERVAL_SIZE, MAX_INTERVAL)", {0, -1, 1, 2}},
      {"ORA$METRICNAME", "CREATE TABLE x(GROUP_ID, GROUP_NAME, METRIC_ID, METRIC_NAME, METRIC_UNIT)", {0, -1, 1, -2, -3}},
      {"ORA$METRIC",
       "CREATE TABLE x(BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, ENTITY_ID, ENTITY_SEQUENCE)",
       {0, 1, 2, 3, 4, -1, 5, -2, 6, 7}},
      {"ORA$METRIC_HISTORY",
       "CREATE TABLE x(BEGIN_TIME, END_TIME, INTSIZE_CSEC, GROUP_ID, METRIC_ID, METRIC_NAME, VALUE, METRIC_UNIT, ENTITY_ID, ENTITY_SEQUENCE)",
       {0, 1, 2, 3, 4, -1, 5, -2, 6, 7}},
      {"ORA$SYSSTAT", "CREATE TABLE x(\"STATISTIC#\", NAME, CLASS, VALUE, STAT_ID)", {0, -1, 1, 2, 3}},
      {"ORA$OSSTAT", "CREATE TABLE x(STAT_NAME, VALUE, OSSTAT_ID, CUMULATIVE)", {-1, 0, 1, -2}},
  };
  return specs[kind];
}

// One per module. The destructor given to sqlite3_create_module_v2 frees it.
struct Aux {
  EngineMetrics *metrics;
  int kind;
};

struct Table {
  sqlite3_vtab base;
  Aux *aux;
  sqlite3 *db; // the session's connection, on which space is measured
};

struct Cursor {
  sqlite3_vtab_cursor base;
  std::vector<Row> rows;
  size_t pos = 0;
};

// Milliseconds since the epoch become a julian day number, the form END_TIME is compared in.
double julianOf(qint64 ms) { return julianFromDateTime(QDateTime::fromMSecsSinceEpoch(ms)); }

// A linear search over the groups. An unknown id gives null.
const MetricGroupDef *groupDef(int id) {
  for (const MetricGroupDef &g : EngineMetrics::groups())
    if (g.id == id) return &g;
  return nullptr;
}

// What a scan of the series asks for: one group, and intervals ending after a time.
struct SeriesFilter {
  int groupId = -1;          // -1: every group
  double endAfter = -1e300;  // julian day; the engine checks the exact bound again
};

// Each metric of the group pairs with the value at the same index, and each pair gives one row.
void addSampleRows(std::vector<Row> &out, int groupId, const EngineMetrics::Sample &s, const SeriesFilter &f) {
  const double e = julianOf(s.endMs);
  // The tolerance of 1e-7 day (about 8.6 ms) keeps rounding in the day conversion from dropping an
  // interval that ends exactly on the bound.
  if (e < f.endAfter - 1e-7) return;
  const double b = julianOf(s.beginMs);
  // The interval length in centiseconds. For example, 60,004 ms gives 6000.4, which rounds to
  // 6000.
  const double csec = std::round(double(s.endMs - s.beginMs) / 10.0);
  const std::vector<int> &ids = EngineMetrics::metricsOf(groupId);
  const auto defs = EngineMetrics::metrics();
  const auto addRows = [&](const std::vector<double> &values, qint64 entity, qint64 sequence) {
    // Stops at the shorter of the metric list and the value list.
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i) {
      const MetricDef &m = defs[size_t(ids[i])];
      Row r;
      r.num[0] = b;
      r.num[1] = e;
      r.num[2] = csec;
      r.num[3] = groupId;
      r.num[4] = m.id;
      r.num[5] = values[i];
      r.num[6] = double(entity);
      r.num[7] = double(sequence);
      r.text[0] = m.name;
      r.text[1] = m.unit;
      out.push_back(r);
    }
  };
  // The values of the whole instance are reported as entity 1, sequence 1.
  if (!s.values.empty()) addRows(s.values, 1, 1); // the instance
  for (const EngineMetrics::EntityValues &x : s.entities) addRows(x.values, x.id, x.sequence);
}

// The whole result is built at once, which is the copy the cursor walks.
std::vector<Row> rowsOf(EngineMetrics &m, sqlite3 *db, int kind, const SeriesFilter &filter) {
  std::vector<Row> out;
  switch (kind) {
  case Groups:
    for (const MetricGroupDef &g : EngineMetrics::groups()) {
      Row r;
      r.num[0] = g.id;
      r.text[0] = g.name;
      // For example, an interval of 60 s becomes 6000 centiseconds.
      r.num[1] = g.intervalSec * 100.0;
      // The number of intervals kept. For example, keeping 3600 s of 60 s intervals gives 60.
      r.num[2] = g.keepSec / g.intervalSec;
      out.push_back(r);
    }
    break;
  case Names: {
    const auto defs = EngineMetrics::metrics();
    for (const MetricGroupDef &g : EngineMetrics::groups())
      for (int idx : EngineMetrics::metricsOf(g.id)) {
        Row r;
        r.num[0] = g.id;
        r.text[0] = g.name;
        r.num[1] = defs[size_t(idx)].id;
        r.text[1] = defs[size_t(idx)].name;
        r.text[2] = defs[size_t(idx)].unit;
        out.push_back(r);
      }
    break;
  }
  case Current:
  case History:
    // Uses the session's own connection, which the table keeps for this.
    m.sampleUpTo(m.now(), db);
    for (const MetricGroupDef &g : EngineMetrics::groups()) {
      if (filter.groupId >= 0 && filter.groupId != g.id) continue;
      const std::vector<EngineMetrics::Sample> h = m.history(g.id);
      // The current view shows only the newest interval of each group. The history view shows
      // every interval kept.
      if (kind == Current) {
        if (!h.empty()) addSampleRows(out, g.id, h.back(), filter);
      } else {
        for (const EngineMetrics::Sample &s : h) addSampleRows(out, g.id, s, filter);
      }
    }
    break;
  case SysStat: {
    const StatValues v = m.counters();
    for (const StatDef &s : EngineMetrics::stats()) {
      Row r;
      r.num[0] = s.number;
      r.text[0] = s.name;
      r.num[1] = s.cls;
      const qint64 raw = v[size_t(s.number)];
      const bool time = s.number == int(Stat::CpuMicros) || s.number == int(Stat::DbTimeMicros);
      // CPU and DB time are kept in microseconds and shown in centiseconds. For example, 1,234,567
      // µs floors to 123.
      r.num[2] = time ? std::floor(double(raw) / 10000.0) : double(raw);
      // For example, statistic 5 gets 3000000005.
      r.num[3] = 3000000000.0 + s.number; // a fixed id per statistic
      out.push_back(r);
    }
    break;
  }
  case OsStat:
    for (const EngineMetrics::OsStat &o : EngineMetrics::osStats()) {
      Row r;
      r.text[0] = o.name; // static names
      r.num[0] = double(o.value);
      r.num[1] = o.id;
      r.text[1] = o.cumulative ? "YES" : "NO";
      out.push_back(r);
    }
    break;
  default: break;
  }
  return out;
}

// The columns come from the kind's declaration. The table keeps the connection so scans can sample
// on it.
int xConnect(sqlite3 *db, void *pAux, int, const char *const *, sqlite3_vtab **ppVtab, char **) {
  auto *aux = static_cast<Aux *>(pAux);
  const int rc = sqlite3_declare_vtab(db, specOf(aux->kind).declaration);
  if (rc != SQLITE_OK) return rc;
  auto *t = new Table{};
  t->aux = aux;
  t->db = db;
  *ppVtab = &t->base;
  return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab *v) {
  delete reinterpret_cast<Table *>(v);
  return SQLITE_OK;
}

// The series tables take GROUP_ID = ? and END_TIME > ? (or >=) to skip
// intervals; the engine still checks every row it gets.
int xBestIndex(sqlite3_vtab *v, sqlite3_index_info *info) {
  // Arguments are assigned in a fixed order, group first and then end time. idxNum's bit 1 and bit
  // 2 tell xFilter which of them are present.
  const int kind = reinterpret_cast<Table *>(v)->aux->kind;
  int next = 1;
  int mask = 0;
  if (kind == Current || kind == History) {
    int groupArg = -1, endArg = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto &c = info->aConstraint[i];
      if (!c.usable) continue;
      // Only the first usable constraint of each kind is taken. GROUP_ID is column 3 and END_TIME
      // is column 1.
      if (c.iColumn == 3 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && groupArg < 0) groupArg = i;
      if (c.iColumn == 1 && (c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) && endArg < 0) endArg = i;
    }
    if (groupArg >= 0) {
      info->aConstraintUsage[groupArg].argvIndex = next++;
      mask |= 1;
    }
    if (endArg >= 0) {
      info->aConstraintUsage[endArg].argvIndex = next++;
      mask |= 2;
    }
  }
  info->idxNum = mask;
  // No filter costs 1000. A group alone costs 200, an end time alone 1000/9 ≈ 111, and both
  // together 1000/13 ≈ 77.
  info->estimatedCost = 1000.0 / (1 + (mask & 1) * 4 + (mask & 2) * 4);
  info->estimatedRows = mask ? 100 : 1000;
  return SQLITE_OK;
}

int xOpen(sqlite3_vtab *, sqlite3_vtab_cursor **pp) {
  auto *c = new Cursor{};
  *pp = &c->base;
  return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor *c) {
  delete reinterpret_cast<Cursor *>(c);
  return SQLITE_OK;
}

// Arguments are read in the order xBestIndex assigned them. A non-numeric argument leaves that
// filter open, and the engine's own check then decides.
int xFilter(sqlite3_vtab_cursor *cur, int idxNum, const char *, int argc, sqlite3_value **argv) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  const Table *table = reinterpret_cast<Table *>(cur->pVtab);
  const Aux *aux = table->aux;
  SeriesFilter f;
  int at = 0;
  if ((idxNum & 1) && at < argc) {
    sqlite3_value *v = argv[at++];
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
      const double g = sqlite3_value_double(v);
      // a group number that is not a whole number matches no group
      f.groupId = g == std::floor(g) && g >= 0 && g < 1e6 ? int(g) : 1000000;
    }
  }
  if ((idxNum & 2) && at < argc) {
    sqlite3_value *v = argv[at++];
    const int t = sqlite3_value_numeric_type(v);
    // GT and GE are handled alike here. addSampleRows keeps intervals from just before the bound,
    // and the engine drops the extra rows.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) f.endAfter = sqlite3_value_double(v);
  }
  // Every filter call rebuilds the rows, so a rescan sees new intervals.
  c->rows = rowsOf(*aux->metrics, table->db, aux->kind, f);
  c->pos = 0;
  return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor *cur) {
  ++reinterpret_cast<Cursor *>(cur)->pos;
  return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor *cur) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  return c->pos >= c->rows.size();
}

int xColumn(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int col) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  const Aux *aux = reinterpret_cast<Table *>(cur->pVtab)->aux;
  const std::vector<int> &map = specOf(aux->kind).columns;
  // A column outside the declaration reads as null.
  if (col < 0 || col >= int(map.size())) {
    sqlite3_result_null(ctx);
    return SQLITE_OK;
  }
  const Row &r = c->rows[c->pos];
  const int at = map[size_t(col)];
  if (at < 0) {
    const char *t = r.text[-at - 1];
    // SQLITE_STATIC means SQLite does not copy the text, so the pointer must stay valid while the
    // value is in use.
    if (t) sqlite3_result_text(ctx, t, -1, SQLITE_STATIC);
    else sqlite3_result_null(ctx);
    return SQLITE_OK;
  }
  const double v = r.num[at];
  // Whole values are returned as integers and fractional ones as reals. For example, 6000.0
  // becomes 6000, while 2460000.5 stays real.
  if (v == std::floor(v) && std::fabs(v) < 9.0e15) sqlite3_result_int64(ctx, sqlite3_int64(v));
  else sqlite3_result_double(ctx, v);
  return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *rowid) {
  *rowid = sqlite3_int64(reinterpret_cast<Cursor *>(cur)->pos);
  return SQLITE_OK;
}

// A null xCreate makes each table eponymous only: it is used by its module name without CREATE
// VIRTUAL TABLE. With no xUpdate the tables are read-only.
const sqlite3_module kModule = {
    /* iVersion */ 0,
    /* xCreate */ nullptr, // eponymous only
    xConnect,
    xBestIndex,
    xDisconnect,
    /* xDestroy */ nullptr,
    xOpen,
    xClose,
    xFilter,
    xNext,
    xEof,
    xColumn,
    xRowid,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

// One module per kind on this connection, each with its own Aux, which is freed by the destructor
// passed here.
void EngineMetrics::registerTables(sqlite3 *db, EngineMetrics *metrics) {
  for (int kind = 0; kind < TableCount; ++kind) {
    auto *aux = new Aux{metrics, kind};
    sqlite3_create_module_v2(db, specOf(kind).module, &kModule, aux, [](void *p) { delete static_cast<Aux *>(p); });
  }
}

} // namespace quarn::embedded
