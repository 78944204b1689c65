#pragma once
// The plan of a statement: what SQLite's planner chose for its translation
// (EXPLAIN QUERY PLAN), restated as Oracle's row sources with cardinality,
// bytes and cost estimated from the dictionary's statistics.

#include "db/embedded/Catalog.h"
#include "db/embedded/Translator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quarn::embedded {

class Catalog;

// What the dictionary says of a table for its plans: statistics when
// gathered, else the row length from the types and the size sampled when
// planned.
struct PlanTableStats {
  QString owner, name;
  double rows = 0, blocks = 1, rowLen = 20;
  bool analyzed = false;
  QHash<QString, double> ndv; // column -> distinct values (analyzed columns)
  // a table without statistics: the statement sampling its size at each plan
  QString sampleSql;
};

struct PlanIndexInfo {
  qint64 id = 0;
  QString owner, name;
  bool unique = false;
  QStringList columns;
  qint64 tableObj = 0;
};

// The predicates and shape of one statement (PlanBuilder.cpp).
struct PlanShape;

// The engine's own statements of plans, prepared once for a connection and
// kept (each reset after use), and what plans read from the dictionary.
// Its owner drops it before the connection closes, and clears it when the
// dictionary changes (DDL, ANALYZE and DBMS_STATS among them).
struct PlanCache {
  explicit PlanCache(sqlite3 *db) : db(db) {}
  ~PlanCache() { clear(); }
  PlanCache(const PlanCache &) = delete;
  PlanCache &operator=(const PlanCache &) = delete;

  void clear();
  // The kept statement of sql, prepared on first use; null with the SQLite
  // result code in rc when it cannot be prepared.
  sqlite3_stmt *statement(const QString &sql, int *rc = nullptr);
  // The rows of sql with binds (integers, doubles, text, null); throws
  // DbException as sqlRows() does.
  std::vector<QVariantList> rows(const QString &sql, const QVariantList &binds = {});

  sqlite3 *db;
  // the dictionary version the statements and the entries below were read under
  qint64 version = std::numeric_limits<qint64>::min();
  QHash<QString, sqlite3_stmt *> statements;
  std::map<qint64, PlanTableStats> stats;    // by object id; sampled sizes left out
  std::map<QString, PlanIndexInfo> indexes;  // by physical name; id 0: not an index of the dictionary
  QHash<QString, qint64> objects;            // physical name -> table or view, 0: none
  QHash<QString, std::shared_ptr<const PlanShape>> shapes; // schema and statement text -> its shape

  // How EXPLAIN PLAN writes into one plan table (ExplainPlan.cpp).
  struct PlanRowsInsert {
    QString missing;         // a column a plan needs that the table lacks
    std::vector<int> fields; // for each column written, the plan field it takes
    QString columns;         // their quoted names, comma separated
    bool planId = false;
    std::map<int, sqlite3_stmt *> byRows; // rows per statement -> kept statement (owned by statements)
  };
  QHash<QString, PlanRowsInsert> inserts; // physical name of the plan table
};

struct PlanLine {
  int id = 0;
  int parentId = -1; // -1: none (the statement line)
  int depth = 0;
  int position = 0;
  QString operation, options;
  QString objectOwner, objectName, objectAlias, objectType;
  QString optimizer;
  QString qblockName;
  int objectInstance = 0;
  int searchColumns = 0;
  double cardinality = 0, bytes = 0, cost = 0, cpuCost = 0, ioCost = 0;
  int timeSeconds = 0;
  QString accessPredicates, filterPredicates, projection;
  // the table a full scan reads and the columns its own filters compare with
  // a value; the tuning advisor looks for an index on them
  qint64 tableObj = 0;
  QStringList filterColumns;
};

struct PlanResult {
  std::vector<PlanLine> lines;
  // the statement's estimated cost before rounding (the first line shows it
  // rounded); plans of small tables differ below one unit
  double cost = 0;
  // tables of the plan without gathered statistics ("OWNER.NAME"), whose
  // sizes were sampled at explain time
  QStringList unanalyzed;
};

class PlanBuilder {
public:
  PlanBuilder(sqlite3 *db, Catalog &catalog, const QString &schema);

  // statement: the Oracle text; t: its translation; optimizer: the mode shown
  // on the statement line (ALL_ROWS, FIRST_ROWS, ...).
  PlanResult build(const QString &statement, const Translation &t, const QString &optimizer);
  // Statements kept between plans; without it each is prepared anew.
  void setCache(PlanCache *cache) { cache_ = cache; }

  using TableStats = PlanTableStats;
  using IndexInfo = PlanIndexInfo;

  // An index SQLite knows under phys that the dictionary does not hold (the
  // tuning advisor's trial index).
  void addTrialIndex(const QString &phys, const IndexInfo &info) { indexes_[phys] = info; }

  // building blocks of build() (PlanBuilder.cpp)
  struct Op;
  struct Eqp;
  struct Preds;
  struct Ctx;

private:
  // Reads the statistics and indexes of the statement's tables in a few
  // statements at once rather than a few per table.
  void preload(const QList<qint64> &objIds);
  // The dictionary's part of a table's statistics; sampled() adds the size
  // of a table without statistics, as it is now.
  TableStats statsOf(const CatObjectPtr &o, const QVariantList *objectRow, const QHash<QString, double> &ndv);
  TableStats sampled(TableStats s);
  const TableStats &stats(qint64 objId);
  const IndexInfo *indexByPhys(const QString &phys);
  qint64 objectByPhys(const QString &phys);

  std::vector<QVariantList> rows(const QString &sql, const QVariantList &binds = {});
  // The statement's kind (SELECT, INSERT, ...), its predicates and its DML target.
  QString readShape(const QString &statement, PlanShape &shape);

  sqlite3 *db_;
  PlanCache *cache_ = nullptr;
  Catalog &cat_;
  QString schema_;
  std::map<qint64, TableStats> stats_;     // node-based: references stay valid
  std::map<QString, IndexInfo> indexes_;   // trial indexes, and all when no cache is set
  std::map<qint64, TableStats> dictStats_; // the dictionary's part when no cache is set
  QHash<QString, qint64> objects_;         // physical names when no cache is set
  friend struct PlanBuilderAccess;
};

// Oracle's operation text of a plan line: OPERATION and OPTIONS.
QString planOperationText(const PlanLine &l);

} // namespace quarn::embedded
