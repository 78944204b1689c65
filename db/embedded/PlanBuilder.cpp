// Restates SQLite's query plan of a translated statement as Oracle's row
// sources. SQLite runs every join as nested loops in the order it lists its
// SCAN/SEARCH lines; a loop over a transient ("automatic") index built once
// for the inner table is what Oracle does as a hash join, so it is shown as
// one. Temporary B-trees for ORDER BY / GROUP BY / DISTINCT are sorts,
// co-routines and materialised subqueries are views, subqueries the WHERE
// clause runs per row are FILTER children.

#include "db/embedded/PlanBuilder.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/TranslatorImpl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

enum class PredKind { Eq, Range, Other };

QString quotedName(const QString &n) { return QLatin1Char('"') + n + QLatin1Char('"'); }

// An expression as the predicate section of a plan shows it.
QString exprText(const Expr &e);

QString listText(const std::vector<ExprPtr> &args, int from = 0) {
  QStringList p;
  for (size_t i = size_t(from); i < args.size(); ++i) p << (args[i] ? exprText(*args[i]) : QString());
  return p.join(QLatin1Char(','));
}

QString exprText(const Expr &e) {
  auto arg = [&](size_t i) { return i < e.args.size() && e.args[i] ? exprText(*e.args[i]) : QString(); };
  switch (e.k) {
  case EK::Number: return e.op;
  case EK::String: return QLatin1Char('\'') + QString(e.op).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  case EK::Null: return QStringLiteral("NULL");
  case EK::Bind: return QLatin1Char(':') + e.op;
  case EK::Column: {
    QStringList p;
    for (const QString &s : e.parts) p << (s == QLatin1String("ROWNUM") || s == QLatin1String("LEVEL") ? s : quotedName(s));
    return p.join(QLatin1Char('.'));
  }
  case EK::Star: return QStringLiteral("*");
  case EK::Neg: return QLatin1Char('-') + arg(0);
  case EK::Plus: return arg(0);
  case EK::Not: return QStringLiteral("NOT (") + arg(0) + QLatin1Char(')');
  case EK::Prior: return QStringLiteral("PRIOR ") + arg(0);
  case EK::Arith: return arg(0) + e.op + arg(1);
  case EK::And: return arg(0) + QStringLiteral(" AND ") + arg(1);
  case EK::Or: return QLatin1Char('(') + arg(0) + QStringLiteral(" OR ") + arg(1) + QLatin1Char(')');
  case EK::Cmp:
    if (!e.quant.isEmpty()) return arg(0) + e.op + e.quant + QStringLiteral(" (") + arg(1) + QLatin1Char(')');
    return arg(0) + e.op + arg(1);
  case EK::Like: return arg(0) + (e.neg ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + arg(1);
  case EK::In: return arg(0) + (e.neg ? QStringLiteral(" NOT IN ") : QStringLiteral(" IN ")) + QLatin1Char('(') +
                      (e.args.size() > 1 && e.args[1] && e.args[1]->k == EK::List ? listText(e.args[1]->args) : QStringLiteral("SELECT ...")) +
                      QLatin1Char(')');
  case EK::Between:
    return arg(0) + (e.neg ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + arg(1) + QStringLiteral(" AND ") + arg(2);
  case EK::IsNull: return arg(0) + (e.neg ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
  case EK::Exists: return QStringLiteral("EXISTS (SELECT 0 ...)");
  case EK::Func: return e.parts.join(QLatin1Char('.')) + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + listText(e.args) + QLatin1Char(')');
  case EK::Cast: return QStringLiteral("CAST(") + arg(0) + QStringLiteral(" AS ") + (e.type ? e.type->name : QString()) + QLatin1Char(')');
  case EK::Subquery: return QStringLiteral("(SELECT ...)");
  case EK::List: return QLatin1Char('(') + listText(e.args) + QLatin1Char(')');
  case EK::DateLit: return QStringLiteral("DATE '") + e.op + QLatin1Char('\'');
  case EK::TimestampLit: return QStringLiteral("TIMESTAMP '") + e.op + QLatin1Char('\'');
  case EK::Case: return QStringLiteral("CASE ... END");
  default: return QStringLiteral("...");
  }
}

bool isValue(const Expr &e) {
  switch (e.k) {
  case EK::Number: case EK::String: case EK::Null: case EK::Bind: case EK::DateLit: case EK::TimestampLit: case EK::IntervalLit: return true;
  case EK::Neg: case EK::Plus: return !e.args.empty() && e.args[0] && isValue(*e.args[0]);
  case EK::Func: {
    for (const auto &a : e.args)
      if (a && !isValue(*a)) return false;
    return true;
  }
  default: return false;
  }
}

void splitAnd(Expr *e, std::vector<Expr *> &out) {
  if (!e) return;
  if (e->k == EK::And) {
    for (auto &a : e->args) splitAnd(a.get(), out);
    return;
  }
  out.push_back(e);
}

void columnsOf(const Expr &e, std::vector<const Expr *> &out) {
  if (e.k == EK::Column) { out.push_back(&e); return; }
  if (e.k == EK::Subquery || e.k == EK::Exists) return;
  for (const auto &a : e.args)
    if (a) columnsOf(*a, out);
  if (e.operand) columnsOf(*e.operand, out);
  if (e.elseExpr) columnsOf(*e.elseExpr, out);
}

bool hasAggregate(const Expr &e) {
  if (e.k == EK::Func && !e.over && e.parts.size() == 1 && isAggregateName(e.parts[0])) return true;
  if (e.k == EK::Subquery || e.k == EK::Exists) return false;
  for (const auto &a : e.args)
    if (a && hasAggregate(*a)) return true;
  return false;
}

struct Constraint {
  QString column;
  bool eq = false;
};

// "SEARCH t1 USING INDEX x (A=? AND B>?)" and friends.
struct AccessLine {
  bool valid = false;
  bool search = false;
  QString name;         // alias or physical name
  QString index;        // physical index name
  bool covering = false, automatic = false, rowid = false;
  std::vector<Constraint> cons;
};

AccessLine parseAccess(const QString &detail) {
  AccessLine a;
  QStringView d = detail;
  if (d.startsWith(QLatin1String("SCAN "))) d = d.mid(5);
  else if (d.startsWith(QLatin1String("SEARCH "))) { d = d.mid(7); a.search = true; }
  else return a;
  if (d.startsWith(QLatin1String("TABLE "))) d = d.mid(6);
  qsizetype sp = d.indexOf(QLatin1Char(' '));
  QStringView name = sp < 0 ? d : d.left(sp);
  d = sp < 0 ? QStringView() : d.mid(sp + 1);
  if (d.startsWith(QLatin1String("AS "))) {
    d = d.mid(3);
    sp = d.indexOf(QLatin1Char(' '));
    name = sp < 0 ? d : d.left(sp);
    d = sp < 0 ? QStringView() : d.mid(sp + 1);
  }
  a.name = name.toString();
  if (d.startsWith(QLatin1String("USING "))) {
    d = d.mid(6);
    if (d.startsWith(QLatin1String("AUTOMATIC "))) { a.automatic = true; a.covering = true; }
    if (d.startsWith(QLatin1String("INTEGER PRIMARY KEY")) || d.startsWith(QLatin1String("ROWID SEARCH")) ||
        d.startsWith(QLatin1String("PRIMARY KEY")))
      a.rowid = true;
    else if (!a.automatic) {
      a.covering = d.startsWith(QLatin1String("COVERING INDEX "));
      const qsizetype at = d.indexOf(QLatin1String("INDEX "));
      if (at >= 0) {
        const QStringView rest = d.mid(at + 6);
        const qsizetype e = rest.indexOf(QLatin1String(" ("));
        a.index = (e < 0 ? rest : rest.left(e)).trimmed().toString();
      }
    }
  }
  // the constraints: "A=? AND B>?" and friends, each a column, then an
  // operator among = > < >= <=
  const qsizetype open = d.indexOf(QLatin1Char('('));
  const qsizetype close = d.lastIndexOf(QLatin1Char(')'));
  if (open >= 0 && close > open) {
    const QStringView all = d.mid(open + 1, close - open - 1);
    for (qsizetype from = 0; from <= all.size();) {
      qsizetype end = all.indexOf(QLatin1String(" AND "), from);
      if (end < 0) end = all.size();
      const QStringView term = all.mid(from, end - from).trimmed();
      from = end + 5;
      qsizetype k = 0;
      while (k < term.size() && term[k] != QLatin1Char('=') && term[k] != QLatin1Char('<') && term[k] != QLatin1Char('>')) ++k;
      if (k == 0 || k == term.size()) continue;
      const QStringView column = term.left(k).trimmed();
      if (column.isEmpty()) continue;
      // "=" alone is an equality; "<=" and ">=" start with their comparison
      a.cons.push_back({column.toString(), term[k] == QLatin1Char('=')});
    }
  }
  a.valid = true;
  return a;
}

double log2p(double x) { return std::log2(std::max(2.0, x)); }

} // namespace

QString planOperationText(const PlanLine &l) {
  return l.options.isEmpty() ? l.operation : l.operation + QLatin1Char(' ') + l.options;
}

// ---------------------------------------------------------------- structures

struct PlanBuilder::Eqp {
  int id = 0, parent = 0;
  QString detail;
  std::vector<Eqp *> kids;
};

struct PlanBuilder::Op {
  QString operation, options, owner, name, alias, type, qblock;
  double card = 1, width = 0, cost = 0, io = 0;
  int searchCols = 0;
  QString access, filter;
  qint64 tableObj = 0;
  QStringList filterCols;
  std::vector<Op> kids;
  // as the inner side of a join
  bool hashProbe = false;
  double probeCard = 1;
};

struct PlanBuilder::Preds {
  struct Local {
    QString text;
    QString column; // compared with a value, or empty
    PredKind kind = PredKind::Other;
  };
  QHash<QString, std::vector<Local>> local; // alias -> its own predicates
  QHash<QString, QStringList> joins;        // alias -> join predicates naming it
  QHash<QString, qint64> objects;           // alias -> table
  double stopKey = -1;
  bool rownumStop = false; // the stop key is the block's own ROWNUM limit, counted before its sorts
  bool rownum = false;
  bool groupBy = false, aggregate = false, orderBy = false, distinct = false;
  QStringList groupCols; // "ALIAS.COLUMN" or "COLUMN"
  int blocks = 0;
};

// What the statement's text says for its plan, kept per statement text
// until the dictionary changes.
struct PlanShape {
  QString kind;   // SELECT, INSERT, UPDATE, DELETE, MERGE
  QString target; // DML target alias
  PlanBuilder::Preds preds;
  QString targetOwner, targetName, targetType; // the DML target
};

struct PlanBuilder::Ctx {
  QHash<QString, RelationOrigin> rels; // SQLite alias -> origin
  QHash<QString, Op> views;            // co-routine / materialised name -> its plan
  Preds preds;
  int qblock = 0;
  QString target; // DML target alias
};

// ---------------------------------------------------------------- statistics

void PlanCache::clear() {
  for (sqlite3_stmt *st : std::as_const(statements)) sqlite3_finalize(st);
  statements.clear();
  stats.clear();
  indexes.clear();
  objects.clear();
  shapes.clear();
  inserts.clear();
}

sqlite3_stmt *PlanCache::statement(const QString &sql, int *rc) {
  if (rc) *rc = SQLITE_OK;
  auto it = statements.constFind(sql);
  if (it != statements.constEnd()) return *it;
  sqlite3_stmt *st = nullptr;
  const QByteArray u = sql.toUtf8();
  const int r = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (r != SQLITE_OK) {
    sqlite3_finalize(st);
    if (rc) *rc = r;
    return nullptr;
  }
  statements.insert(sql, st);
  return st;
}

std::vector<QVariantList> PlanCache::rows(const QString &sql, const QVariantList &binds) {
  sqlite3_stmt *st = statement(sql);
  // the dictionary's own helper reports the error as it always does
  if (!st) return sqlRows(db, sql, binds);
  struct Reset {
    sqlite3_stmt *st;
    ~Reset() {
      if (!st) return;
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
  } reset{st};
  for (int i = 0; i < binds.size(); ++i) {
    const QVariant &v = binds.at(i);
    if (v.isNull() || !v.isValid()) sqlite3_bind_null(st, i + 1);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) sqlite3_bind_int64(st, i + 1, v.toLongLong());
    else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
    else {
      const QByteArray u = v.toString().toUtf8();
      sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
  }
  std::vector<QVariantList> out;
  const int n = sqlite3_column_count(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(st, i))); break;
      case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
      case SQLITE_NULL: row << QVariant(); break;
      default:
        row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
      }
    }
    out.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    // a table gone since the statement was kept: forget it and report the
    // error as a fresh statement would
    statements.remove(sql);
    reset.st = nullptr;
    sqlite3_finalize(st);
    return sqlRows(db, sql, binds);
  }
  return out;
}

PlanBuilder::PlanBuilder(sqlite3 *db, Catalog &catalog, const QString &schema) : db_(db), cat_(catalog), schema_(schema) {}

std::vector<QVariantList> PlanBuilder::rows(const QString &sql, const QVariantList &binds) {
  return cache_ ? cache_->rows(sql, binds) : sqlRows(db_, sql, binds);
}

PlanBuilder::TableStats PlanBuilder::statsOf(const CatObjectPtr &o, const QVariantList *objectRow, const QHash<QString, double> &ndv) {
  TableStats s;
  if (!o) return s;
  s.owner = o->owner;
  s.name = o->name;
  if (objectRow && objectRow->size() >= 4 && !(*objectRow)[3].isNull() && !(*objectRow)[0].isNull()) {
    s.analyzed = true;
    s.rows = (*objectRow)[0].toDouble();
    s.blocks = std::max(1.0, (*objectRow)[1].toDouble());
    s.rowLen = std::max(1.0, (*objectRow)[2].toDouble());
    s.ndv = ndv;
    return s;
  }
  // no statistics: the row length from the types, the size sampled at each
  // plan (the highest row id bounds the row count without reading the table)
  double width = 0;
  for (const auto &c : o->columns) {
    if (c.dataType == QLatin1String("NUMBER")) width += 4;
    else if (c.dataType == QLatin1String("DATE") || c.dataType.startsWith(QLatin1String("TIMESTAMP"))) width += 8;
    else width += std::min(30, std::max(1, c.dataLength / 2)) + 1;
  }
  s.rowLen = std::max(1.0, width);
  if (o->type == QLatin1String("TABLE") && !o->phys.isEmpty()) s.sampleSql = QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(sqlQuote(o->phys));
  else s.rows = 100;
  s.blocks = std::max(1.0, std::ceil(s.rows * s.rowLen / (8192 * 0.9)));
  return s;
}

PlanBuilder::TableStats PlanBuilder::sampled(TableStats s) {
  if (s.sampleSql.isEmpty()) return s;
  // one number from a kept statement, read straight from it
  if (sqlite3_stmt *st = cache_ ? cache_->statement(s.sampleSql) : nullptr) {
    const bool row = sqlite3_step(st) == SQLITE_ROW;
    s.rows = row ? double(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_reset(st);
  } else {
    try {
      const auto n = rows(s.sampleSql);
      s.rows = n.empty() || n[0].isEmpty() ? 0 : n[0][0].toDouble();
    } catch (const DbException &) {
      s.rows = 0; // a table gone missing counts as empty
    }
  }
  s.blocks = std::max(1.0, std::ceil(s.rows * s.rowLen / (8192 * 0.9)));
  return s;
}

const PlanBuilder::TableStats &PlanBuilder::stats(qint64 objId) {
  auto it = stats_.find(objId);
  if (it != stats_.end()) return it->second;
  preload({objId});
  it = stats_.find(objId);
  if (it != stats_.end()) return it->second;
  return stats_.emplace(objId, TableStats()).first->second;
}

void PlanBuilder::preload(const QList<qint64> &objIds) {
  std::map<qint64, TableStats> &known = cache_ ? cache_->stats : dictStats_;
  std::map<QString, IndexInfo> &indexes = cache_ ? cache_->indexes : indexes_;
  QList<qint64> want;
  QJsonArray list;
  for (qint64 id : objIds) {
    if (id <= 0 || stats_.count(id) || want.contains(id)) continue;
    auto k = known.find(id);
    if (k != known.end()) {
      stats_.emplace(id, sampled(k->second));
      continue;
    }
    want << id;
    list.append(id);
  }
  if (want.isEmpty()) return;
  // one statement of fixed text, kept prepared: each object's statistics,
  // its columns' distinct counts and its indexes with their columns in order
  static const QString query = QStringLiteral(
      "SELECT o.OBJECT_ID, o.NUM_ROWS, o.BLOCKS, o.AVG_ROW_LEN, o.LAST_ANALYZED, "
      "(SELECT json_group_array(json_array(c.COLUMN_NAME, c.NUM_DISTINCT)) FROM \"Q$COLUMNS\" c "
      "WHERE c.OBJ_ID = o.OBJECT_ID AND c.NUM_DISTINCT IS NOT NULL), "
      "(SELECT json_group_array(json_array(io.PHYS, io.OBJECT_ID, io.OWNER, io.OBJECT_NAME, x.UNIQUENESS, "
      "json((SELECT json_group_array(COLUMN_NAME) FROM (SELECT ic.COLUMN_NAME FROM \"Q$IND_COLUMNS\" ic "
      "WHERE ic.INDEX_OBJ = io.OBJECT_ID ORDER BY ic.COLUMN_POSITION))))) "
      "FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" io ON io.OBJECT_ID = x.OBJ_ID WHERE x.TABLE_OBJ = o.OBJECT_ID AND io.OBJECT_TYPE = 'INDEX') "
      "FROM \"Q$OBJECTS\" o WHERE o.OBJECT_ID IN (SELECT value FROM json_each(?1))");
  const std::vector<QVariantList> found = rows(query, {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
  for (const QVariantList &r : found) {
    const qint64 id = r[0].toLongLong();
    CatObjectPtr o = cat_.findById(id);
    if (!o || stats_.count(id)) continue;
    QHash<QString, double> ndv;
    for (const QJsonValue c : QJsonDocument::fromJson(r[5].toString().toUtf8()).array()) {
      const QJsonArray a = c.toArray();
      ndv.insert(a.at(0).toString(), std::max(1.0, a.at(1).toDouble()));
    }
    for (const QJsonValue v : QJsonDocument::fromJson(r[6].toString().toUtf8()).array()) {
      const QJsonArray a = v.toArray();
      const QString phys = a.at(0).toString();
      if (phys.isEmpty() || indexes.count(phys)) continue;
      IndexInfo info;
      info.id = qint64(a.at(1).toDouble());
      info.owner = a.at(2).toString();
      info.name = a.at(3).toString();
      info.unique = a.at(4).toString() == QLatin1String("UNIQUE");
      info.tableObj = id;
      for (const QJsonValue c : a.at(5).toArray()) info.columns << c.toString();
      indexes.emplace(phys, info);
    }
    const QVariantList objectRow = r.mid(1, 4);
    const TableStats dict = statsOf(o, &objectRow, ndv);
    known[id] = dict;
    stats_.emplace(id, sampled(dict));
  }
}

const PlanBuilder::IndexInfo *PlanBuilder::indexByPhys(const QString &phys) {
  // a trial index first, then what the dictionary holds
  auto it = indexes_.find(phys);
  if (it != indexes_.end()) return it->second.id ? &it->second : nullptr;
  std::map<QString, IndexInfo> &indexes = cache_ ? cache_->indexes : indexes_;
  it = indexes.find(phys);
  if (it != indexes.end()) return it->second.id ? &it->second : nullptr;
  IndexInfo info;
  auto r = rows(QStringLiteral("SELECT o.OBJECT_ID, o.OWNER, o.OBJECT_NAME, x.UNIQUENESS, x.TABLE_OBJ FROM \"Q$OBJECTS\" o "
                                       "JOIN \"Q$INDEXES\" x ON x.OBJ_ID = o.OBJECT_ID WHERE o.PHYS = ? AND o.OBJECT_TYPE = 'INDEX'"),
                   {phys});
  if (!r.empty()) {
    info.id = r[0][0].toLongLong();
    info.owner = r[0][1].toString();
    info.name = r[0][2].toString();
    info.unique = r[0][3].toString() == QLatin1String("UNIQUE");
    info.tableObj = r[0][4].toLongLong();
    for (const auto &c : rows(QStringLiteral("SELECT COLUMN_NAME FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ? ORDER BY COLUMN_POSITION"), {info.id}))
      info.columns << c[0].toString();
  }
  it = indexes.emplace(phys, info).first;
  return info.id ? &it->second : nullptr;
}

qint64 PlanBuilder::objectByPhys(const QString &phys) {
  if (phys.isEmpty()) return 0;
  QHash<QString, qint64> &objects = cache_ ? cache_->objects : objects_;
  auto it = objects.constFind(phys);
  if (it != objects.constEnd()) return *it;
  const auto r = rows(QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE PHYS = ? AND OBJECT_TYPE IN ('TABLE', 'VIEW')"), {phys});
  const qint64 id = r.empty() || r[0].isEmpty() ? 0 : r[0][0].toLongLong();
  objects.insert(phys, id);
  return id;
}

// ---------------------------------------------------------------- the statement's predicates

namespace {

struct PredCollector {
  Catalog &cat;
  QString schema;

  struct FromTable {
    QString key;
    CatObjectPtr obj;
  };

  void fromTables(FromItem &f, std::vector<FromTable> &out, std::vector<Expr *> &conds, std::vector<Query *> &subs) {
    switch (f.kind) {
    case FromItem::Table: {
      FromTable t;
      t.key = f.alias.isEmpty() ? f.table.name.value(f.table.name.size() - 1) : f.alias;
      if (f.table.link.isEmpty()) {
        try {
          CatObjectPtr o = cat.resolve(f.table.name, schema, f.table.pos);
          while (o && o->type == QLatin1String("SYNONYM") && o->targetLink.isEmpty())
            o = cat.resolve({o->targetOwner, o->targetName}, schema, f.table.pos);
          t.obj = o;
        } catch (const DbException &) {
        }
      }
      out.push_back(t);
      break;
    }
    case FromItem::Sub:
      if (f.sub) subs.push_back(f.sub.get());
      break;
    case FromItem::Join:
      if (f.left) fromTables(*f.left, out, conds, subs);
      if (f.right) fromTables(*f.right, out, conds, subs);
      if (f.on) splitAnd(f.on.get(), conds);
      break;
    default: break;
    }
  }

  // The alias a column belongs to, or empty.
  QString ownerOf(const Expr &c, const std::vector<FromTable> &tables) {
    if (c.parts.size() >= 2) {
      const QString q = c.parts[c.parts.size() - 2];
      for (const auto &t : tables)
        if (t.key == q) return t.key;
      return QString();
    }
    for (const auto &t : tables)
      if (t.obj && t.obj->column(c.parts.value(0))) return t.key;
    return QString();
  }

  void subqueriesIn(Expr &e, std::vector<Query *> &subs) {
    if (e.sub) subs.push_back(e.sub.get());
    for (auto &a : e.args)
      if (a) subqueriesIn(*a, subs);
  }

  void query(Query &q, PlanBuilder::Preds &p, bool top) {
    for (auto &w : q.with)
      if (w.query) query(*w.query, p, false);
    if (q.left) query(*q.left, p, false);
    if (q.right) query(*q.right, p, false);
    if (top && !q.orderBy.empty()) p.orderBy = true;
    if (top && q.fetch) {
      if (q.fetch->k == EK::Number) p.stopKey = q.fetch->op.toDouble();
      else p.stopKey = 1;
    }
    if (q.block) block(*q.block, p, top);
  }

  void block(QueryBlock &b, PlanBuilder::Preds &p, bool top) {
    ++p.blocks;
    std::vector<FromTable> tables;
    std::vector<Expr *> conds;
    std::vector<Query *> subs;
    for (auto &f : b.from) fromTables(*f, tables, conds, subs);
    splitAnd(b.where.get(), conds);
    for (const auto &t : tables)
      if (t.obj) p.objects.insert(t.key, t.obj->id);
    if (top) {
      p.groupBy = !b.groupBy.empty();
      p.distinct = b.distinct;
      for (auto &g : b.groupBy)
        if (g && g->k == EK::Column) p.groupCols << g->parts.join(QLatin1Char('.'));
      for (auto &it : b.items) {
        if (it.expr && hasAggregate(*it.expr)) p.aggregate = true;
        std::vector<const Expr *> cols;
        if (it.expr) columnsOf(*it.expr, cols);
        for (const Expr *c : cols)
          if (c->parts.size() == 1 && c->parts[0] == QLatin1String("ROWNUM")) p.rownum = true;
      }
    }
    for (Expr *c : conds) {
      subqueriesIn(*c, subs);
      std::vector<const Expr *> cols;
      columnsOf(*c, cols);
      bool rownum = false;
      QSet<QString> owners;
      for (const Expr *col : cols) {
        if (col->parts.size() == 1 && col->parts[0] == QLatin1String("ROWNUM")) { rownum = true; continue; }
        const QString o = ownerOf(*col, tables);
        if (!o.isEmpty()) owners.insert(o);
      }
      if (rownum) {
        if (top && c->k == EK::Cmp && c->args.size() == 2 && c->args[1] && c->args[1]->k == EK::Number) {
          const double v = c->args[1]->op.toDouble();
          if (c->op == QLatin1String("<=") || c->op == QLatin1String("=")) p.stopKey = v;
          else if (c->op == QLatin1String("<")) p.stopKey = std::max(0.0, v - 1);
          p.rownumStop = true;
        } else if (top) {
          p.stopKey = 1;
          p.rownumStop = true;
        }
        continue;
      }
      const QString text = exprText(*c);
      if (owners.size() == 1) {
        PlanBuilder::Preds::Local l;
        l.text = text;
        const Expr *lhs = c->args.empty() ? nullptr : c->args[0].get();
        const bool simple = lhs && lhs->k == EK::Column &&
                            (c->args.size() < 2 || std::all_of(c->args.begin() + 1, c->args.end(), [](const ExprPtr &a) {
                               return a && (isValue(*a) || (a->k == EK::List && std::all_of(a->args.begin(), a->args.end(), [](const ExprPtr &x) {
                                                                return x && isValue(*x);
                                                              })));
                             }));
        if (simple && c->quant.isEmpty()) {
          l.column = lhs->parts.last();
          if (c->k == EK::Cmp && c->op == QLatin1String("=")) l.kind = PredKind::Eq;
          else if ((c->k == EK::Cmp && c->op != QLatin1String("<>") && c->op != QLatin1String("!=")) || c->k == EK::Between ||
                   (c->k == EK::Like && !c->neg))
            l.kind = PredKind::Range;
          else if (c->k == EK::In && !c->neg) l.kind = PredKind::Eq;
          else l.column.clear();
        }
        p.local[*owners.begin()].push_back(l);
      } else if (owners.size() > 1) {
        for (const QString &o : owners) p.joins[o] << text;
      }
    }
    for (Query *s : subs) query(*s, p, false);
  }
};

} // namespace

// ---------------------------------------------------------------- building

struct PlanBuilderAccess {
  using Op = PlanBuilder::Op;
  using Eqp = PlanBuilder::Eqp;
  using Ctx = PlanBuilder::Ctx;
  using Preds = PlanBuilder::Preds;

  PlanBuilder &pb;
  Ctx &ctx;
  QStringList unanalyzed;

  double ndv(const PlanBuilder::TableStats &s, const QString &col) const {
    auto it = s.ndv.constFind(col);
    if (it != s.ndv.constEnd()) return *it;
    return std::max(1.0, std::sqrt(std::max(1.0, s.rows)));
  }

  static double fullCost(const PlanBuilder::TableStats &s, double *io) {
    *io = std::ceil(s.blocks / 8.0) + 2;
    return *io + std::round((30000 + 7500 * s.rows) / 1.5e7);
  }

  // The alias's own predicates.
  const std::vector<Preds::Local> &localOf(const QString &alias) const {
    static const std::vector<Preds::Local> none;
    auto it = ctx.preds.local.constFind(alias);
    return it == ctx.preds.local.constEnd() ? none : *it;
  }

  // Selectivity of the alias's own predicates, leaving out those on skip.
  double localSelectivity(const QString &alias, const PlanBuilder::TableStats &s, const QStringList &skip, QStringList *texts,
                          QStringList *cols) const {
    double sel = 1;
    for (const auto &l : localOf(alias)) {
      if (!l.column.isEmpty() && skip.contains(l.column)) continue;
      if (texts) *texts << l.text;
      if (cols && !l.column.isEmpty() && l.kind != PredKind::Other && !cols->contains(l.column)) *cols << l.column;
      switch (l.kind) {
      case PredKind::Eq: sel *= 1.0 / ndv(s, l.column); break;
      case PredKind::Range: sel *= 0.05; break;
      case PredKind::Other: sel *= 0.05; break;
      }
    }
    return sel;
  }

  Op tableAccess(const AccessLine &a) {
    Op op;
    RelationOrigin origin;
    auto it = ctx.rels.constFind(a.name);
    if (it != ctx.rels.constEnd()) origin = *it;
    else {
      origin.objId = pb.objectByPhys(a.name);
      origin.alias = ctx.target;
    }
    // a co-routine or a materialised subquery read back
    if (!origin.objId && ctx.views.contains(a.name)) {
      op = ctx.views.value(a.name);
      Op v;
      v.operation = QStringLiteral("VIEW");
      v.card = op.card;
      v.width = op.width;
      v.cost = op.cost;
      v.io = op.io;
      v.probeCard = op.card;
      v.kids.push_back(op);
      return v;
    }
    const QString alias = origin.alias;
    if (!origin.objId) {
      // an engine table under a dictionary view
      op.operation = QStringLiteral("FIXED TABLE");
      op.options = QStringLiteral("FULL");
      op.owner = QStringLiteral("SYS");
      op.name = a.name;
      op.type = QStringLiteral("TABLE (FIXED)");
      op.card = 100;
      op.width = 40;
      op.cost = op.io = 1;
      op.probeCard = op.card;
      return op;
    }
    const PlanBuilder::TableStats &s = pb.stats(origin.objId);
    if (!s.analyzed) {
      const QString n = s.owner + QLatin1Char('.') + s.name;
      if (!unanalyzed.contains(n)) unanalyzed << n;
    }
    op.owner = s.owner;
    op.name = s.name;
    op.alias = alias;
    op.tableObj = origin.objId;
    op.type = QStringLiteral("TABLE");
    op.width = s.rowLen;
    const QStringList joinTexts = ctx.preds.joins.value(alias);

    if (a.rowid) {
      op.operation = QStringLiteral("TABLE ACCESS");
      op.options = QStringLiteral("BY USER ROWID");
      QStringList f;
      const double sel = localSelectivity(alias, s, {}, &f, nullptr);
      op.filter = f.join(QStringLiteral(" AND "));
      op.card = op.probeCard = std::max(1.0, std::round(sel));
      op.cost = op.io = 1;
      return op;
    }
    const PlanBuilder::IndexInfo *ix = a.index.isEmpty() ? nullptr : pb.indexByPhys(a.index);
    if (!ix) {
      // a full scan; with an automatic index it is the build side of a hash join
      op.operation = QStringLiteral("TABLE ACCESS");
      op.options = QStringLiteral("FULL");
      QStringList f, cols;
      const double sel = localSelectivity(alias, s, {}, &f, &cols);
      op.filter = f.join(QStringLiteral(" AND "));
      op.filterCols = cols;
      op.card = std::max(1.0, std::round(s.rows * sel));
      op.cost = fullCost(s, &op.io);
      op.hashProbe = a.automatic;
      if (a.automatic) {
        QStringList acc;
        for (const auto &c : a.cons)
          for (const QString &j : joinTexts)
            if (j.contains(quotedName(c.column)) && !acc.contains(j)) acc << j;
        op.access = acc.join(QStringLiteral(" AND "));
        double d = 1;
        for (const auto &c : a.cons) d = std::max(d, ndv(s, c.column));
        op.probeCard = std::max(1.0, op.card / d);
      } else {
        op.probeCard = std::max(1.0, joinTexts.isEmpty() ? op.card : op.card / std::max(1.0, s.rows));
        if (!joinTexts.isEmpty() && op.filter.isEmpty()) op.filter = joinTexts.join(QStringLiteral(" AND "));
      }
      return op;
    }
    // an index: unique scan, range scan, or full scan when nothing bounds it
    Op idx;
    idx.operation = QStringLiteral("INDEX");
    idx.owner = ix->owner;
    idx.name = ix->name;
    idx.alias = alias;
    idx.type = ix->unique ? QStringLiteral("INDEX (UNIQUE)") : QStringLiteral("INDEX");
    int eqCount = 0;
    QStringList served; // the few columns the index compares
    double sel = 1;
    QStringList acc;
    for (const auto &c : a.cons) {
      if (!served.contains(c.column)) served << c.column;
      if (c.eq) ++eqCount;
      bool local = false;
      for (const auto &l : localOf(alias))
        if (l.column == c.column) {
          if (!acc.contains(l.text)) acc << l.text;
          local = true;
        }
      if (!local)
        for (const QString &j : joinTexts)
          if (j.contains(quotedName(c.column)) && !acc.contains(j)) acc << j;
      sel *= c.eq ? 1.0 / ndv(s, c.column) : 0.05;
    }
    idx.access = acc.join(QStringLiteral(" AND "));
    idx.searchCols = int(a.cons.size());
    if (a.cons.empty()) idx.options = QStringLiteral("FULL SCAN");
    else if (ix->unique && eqCount == int(ix->columns.size()) && eqCount == int(a.cons.size())) {
      idx.options = QStringLiteral("UNIQUE SCAN");
      sel = 1.0 / std::max(1.0, s.rows);
    } else idx.options = QStringLiteral("RANGE SCAN");
    const double leaf = std::max(1.0, std::ceil(s.rows * 16 / 8000));
    const double blevel = s.rows > 400 ? 1 : 0;
    idx.card = std::max(1.0, std::round(s.rows * sel));
    idx.io = idx.cost = std::max(1.0, blevel + std::ceil(leaf * sel));
    idx.width = 0;
    QStringList f, cols;
    const double rest = localSelectivity(alias, s, served, &f, &cols);
    if (a.covering) {
      idx.card = std::max(1.0, std::round(idx.card * rest));
      idx.filter = f.join(QStringLiteral(" AND "));
      idx.probeCard = idx.card;
      idx.width = s.rowLen / 2;
      idx.tableObj = origin.objId;
      return idx;
    }
    op.operation = QStringLiteral("TABLE ACCESS");
    op.options = QStringLiteral("BY INDEX ROWID");
    op.filter = f.join(QStringLiteral(" AND "));
    op.card = op.probeCard = std::max(1.0, std::round(idx.card * rest));
    op.io = idx.io + std::ceil(idx.card);
    op.cost = op.io;
    op.kids.push_back(idx);
    return op;
  }

  static double sortCost(double card) { return std::ceil(card * log2p(card) / 2000.0) + 1; }

  Op join(Op left, Op right) {
    Op j;
    j.width = left.width + right.width;
    if (right.hashProbe) {
      j.operation = QStringLiteral("HASH JOIN");
      j.access = right.access;
      right.access.clear();
      j.card = std::max(1.0, std::round(left.card * right.probeCard));
      j.cost = left.cost + right.cost + 1;
      j.io = left.io + right.io;
    } else {
      j.operation = QStringLiteral("NESTED LOOPS");
      j.card = std::max(1.0, std::round(left.card * right.probeCard));
      j.cost = left.cost + left.card * right.cost;
      j.io = left.io + left.card * right.io;
    }
    j.kids.push_back(std::move(left));
    j.kids.push_back(std::move(right));
    return j;
  }

  // One query block (or a co-routine's body) from its plan lines.
  Op block(const std::vector<Eqp *> &items, bool top) {
    std::vector<Op> accesses;
    std::vector<Op> subs;
    std::vector<bool> correlated;
    bool sortOrder = false, sortGroup = false, sortDistinct = false;
    std::optional<Op> compound;
    for (Eqp *e : items) {
      const QString &d = e->detail;
      if (d.startsWith(QLatin1String("CO-ROUTINE ")) || d.startsWith(QLatin1String("MATERIALIZE "))) {
        QString name = d.mid(d.indexOf(QLatin1Char(' ')) + 1);
        ctx.views.insert(name, block(e->kids, false));
      } else if (d.startsWith(QLatin1String("SCAN ")) || d.startsWith(QLatin1String("SEARCH "))) {
        if (d == QLatin1String("SCAN CONSTANT ROW")) {
          Op f;
          f.operation = QStringLiteral("FAST DUAL");
          f.cost = f.io = 2;
          accesses.push_back(f);
          continue;
        }
        const AccessLine a = parseAccess(d);
        if (a.valid) accesses.push_back(tableAccess(a));
      } else if (d.contains(QLatin1String("SUBQUERY")) && !d.startsWith(QLatin1String("LEFT-MOST"))) {
        subs.push_back(block(e->kids, false));
        correlated.push_back(d.startsWith(QLatin1String("CORRELATED")));
      } else if (d.startsWith(QLatin1String("COMPOUND QUERY")) || d.startsWith(QLatin1String("MERGE ("))) {
        compound = compoundOp(e);
      } else if (d.startsWith(QLatin1String("USE TEMP B-TREE FOR "))) {
        if (d.contains(QLatin1String("ORDER BY"))) sortOrder = true;
        else if (d.contains(QLatin1String("GROUP BY"))) sortGroup = true;
        else if (d.contains(QLatin1String("DISTINCT"))) sortDistinct = true;
      } else if (d.startsWith(QLatin1String("MULTI-INDEX OR"))) {
        Op c;
        c.operation = QStringLiteral("CONCATENATION");
        for (Eqp *k : e->kids)
          for (Eqp *kk : k->kids) {
            const AccessLine a = parseAccess(kk->detail);
            if (a.valid) c.kids.push_back(tableAccess(a));
          }
        for (const Op &k : c.kids) { c.card += k.card; c.cost += k.cost; c.io += k.io; c.width = k.width; }
        accesses.push_back(std::move(c));
      } else if (!e->kids.empty()) {
        accesses.push_back(block(e->kids, false));
      }
    }
    Op cur;
    if (compound) cur = std::move(*compound);
    if (!accesses.empty()) {
      Op acc = std::move(accesses[0]);
      for (size_t i = 1; i < accesses.size(); ++i) acc = join(std::move(acc), std::move(accesses[i]));
      if (compound) {
        Op u;
        u.operation = QStringLiteral("NESTED LOOPS");
        u.card = cur.card * acc.card;
        u.cost = cur.cost + acc.cost;
        u.kids.push_back(std::move(cur));
        u.kids.push_back(std::move(acc));
        cur = std::move(u);
      } else {
        cur = std::move(acc);
      }
    }
    if (!subs.empty()) {
      Op f;
      f.operation = QStringLiteral("FILTER");
      f.card = cur.card;
      f.width = cur.width;
      f.cost = cur.cost;
      f.io = cur.io;
      const double outer = cur.card;
      f.kids.push_back(std::move(cur));
      for (size_t i = 0; i < subs.size(); ++i) {
        f.cost += correlated[i] ? outer * subs[i].cost : subs[i].cost;
        f.io += correlated[i] ? outer * subs[i].io : subs[i].io;
        f.kids.push_back(std::move(subs[i]));
      }
      cur = std::move(f);
    }
    if (top) {
      const Preds &p = ctx.preds;
      auto wrap = [&](const QString &operation, const QString &options, double card, double extra) {
        Op w;
        w.operation = operation;
        w.options = options;
        w.card = std::max(1.0, std::round(card));
        w.width = cur.width;
        w.cost = cur.cost + extra;
        w.io = cur.io;
        w.kids.push_back(std::move(cur));
        cur = std::move(w);
      };
      if (p.stopKey >= 0 && (p.rownumStop || (!p.orderBy && !p.groupBy))) wrap(QStringLiteral("COUNT"), QStringLiteral("STOPKEY"), std::min(cur.card, std::max(1.0, p.stopKey)), 0);
      else if (p.rownum) wrap(QStringLiteral("COUNT"), QString(), cur.card, 0);
      if (p.groupBy) {
        double groups = 1;
        for (const QString &g : p.groupCols) {
          double d = 0;
          for (auto it = p.objects.constBegin(); it != p.objects.constEnd(); ++it) {
            const auto &s = pb.stats(*it);
            const QString col = g.section(QLatin1Char('.'), -1);
            if ((g.contains(QLatin1Char('.')) && g.section(QLatin1Char('.'), -2, -2) != it.key())) continue;
            if (CatObjectPtr o = pb.cat_.findById(*it); o && o->column(col)) { d = ndv(s, col); break; }
          }
          groups *= d > 0 ? d : std::max(1.0, cur.card / 10);
        }
        if (p.groupCols.isEmpty()) groups = std::max(1.0, cur.card / 10);
        const double card = std::min(cur.card, groups);
        if (sortGroup) wrap(p.orderBy ? QStringLiteral("SORT") : QStringLiteral("HASH"), QStringLiteral("GROUP BY"), card, sortCost(cur.card));
        else wrap(QStringLiteral("SORT"), QStringLiteral("GROUP BY NOSORT"), card, 0);
      } else if (p.aggregate) {
        wrap(QStringLiteral("SORT"), QStringLiteral("AGGREGATE"), 1, 0);
        cur.width = 13;
      }
      if (sortDistinct || (p.distinct && !p.groupBy)) wrap(QStringLiteral("HASH"), QStringLiteral("UNIQUE"), std::max(1.0, cur.card / 2), sortCost(cur.card));
      if (sortOrder && !(p.groupBy && sortGroup && p.orderBy && cur.options == QLatin1String("GROUP BY"))) wrap(QStringLiteral("SORT"), QStringLiteral("ORDER BY"), cur.card, sortCost(cur.card));
      if (p.stopKey >= 0 && !p.rownumStop && (p.orderBy || p.groupBy)) {
        // the limit applies to the sorted rows: a view of them, then the stop key
        wrap(QStringLiteral("VIEW"), QString(), cur.card, 0);
        wrap(QStringLiteral("COUNT"), QStringLiteral("STOPKEY"), std::min(cur.card, std::max(1.0, p.stopKey)), 0);
      }
    } else if (sortOrder || sortGroup || sortDistinct) {
      Op w;
      w.operation = sortGroup ? QStringLiteral("HASH") : QStringLiteral("SORT");
      w.options = sortGroup ? QStringLiteral("GROUP BY") : sortDistinct ? QStringLiteral("UNIQUE") : QStringLiteral("ORDER BY");
      w.card = sortGroup ? std::max(1.0, std::round(cur.card / 10)) : cur.card;
      w.width = cur.width;
      w.cost = cur.cost + sortCost(cur.card);
      w.io = cur.io;
      w.kids.push_back(std::move(cur));
      cur = std::move(w);
    }
    if (cur.operation.isEmpty()) {
      cur.operation = QStringLiteral("FAST DUAL");
      cur.cost = cur.io = 2;
    }
    return cur;
  }

  Op compoundOp(Eqp *e) {
    Op all;
    all.operation = QStringLiteral("UNION-ALL");
    bool unique = false, minus = false, intersect = false;
    for (Eqp *k : e->kids) {
      const QString &d = k->detail;
      if (d.contains(QLatin1String("EXCEPT"))) minus = true;
      else if (d.contains(QLatin1String("INTERSECT"))) intersect = true;
      else if (d.startsWith(QLatin1String("UNION USING"))) unique = true;
      Op part = block(k->kids, false);
      all.card += part.card;
      all.cost += part.cost;
      all.io += part.io;
      all.width = std::max(all.width, part.width);
      all.kids.push_back(part);
    }
    if (minus || intersect) all.operation = minus ? QStringLiteral("MINUS") : QStringLiteral("INTERSECTION");
    if (unique || minus || intersect) {
      Op s;
      s.operation = QStringLiteral("SORT");
      s.options = QStringLiteral("UNIQUE");
      s.card = all.card;
      s.width = all.width;
      s.cost = all.cost + sortCost(all.card);
      s.io = all.io;
      s.kids.push_back(all);
      return s;
    }
    return all;
  }
};

QString PlanBuilder::readShape(const QString &statement, PlanShape &shape) {
  Parser p(statement);
  const QString kw = p.peek().kind == Tok::Ident ? p.peek().text : QString();
  PredCollector pc{cat_, schema_};
  QString kind = kw;
  TableRef target;
  // UPDATE and DELETE filter their one table as a query block would.
  auto targetBlock = [&](auto &s) {
    shape.target = s->alias.isEmpty() ? s->table.name.last() : s->alias;
    QueryBlock b;
    auto f = std::make_unique<FromItem>();
    f->table = s->table;
    f->alias = s->alias;
    b.from.push_back(std::move(f));
    b.where = std::move(s->where);
    pc.block(b, shape.preds, false);
  };
  if (kw == QLatin1String("UPDATE")) {
    auto s = p.parseUpdate();
    target = s->table;
    targetBlock(s);
  } else if (kw == QLatin1String("DELETE")) {
    auto s = p.parseDelete();
    target = s->table;
    targetBlock(s);
  } else if (kw == QLatin1String("INSERT")) {
    auto s = p.parseInsert();
    target = s->table;
    shape.target = s->table.name.last();
    if (s->select) pc.query(*s->select, shape.preds, true);
  } else if (kw == QLatin1String("MERGE")) {
    auto s = p.parseMerge();
    target = s->target;
    shape.target = s->targetAlias.isEmpty() ? s->target.name.last() : s->targetAlias;
  } else {
    kind = QStringLiteral("SELECT");
    auto q = p.parseQueryStatement();
    pc.query(*q, shape.preds, true);
  }
  if (kind != QLatin1String("SELECT") && !target.name.isEmpty()) {
    try {
      if (CatObjectPtr o = cat_.resolve(target.name, schema_, target.pos)) {
        shape.targetOwner = o->owner;
        shape.targetName = o->name;
        shape.targetType = o->type;
      }
    } catch (const DbException &) {
    }
  }
  return kind;
}

PlanResult PlanBuilder::build(const QString &statement, const Translation &t, const QString &optimizer) {
  Ctx ctx;
  for (const RelationOrigin &r : t.relations) {
    ctx.rels.insert(r.sqlAlias, r);
    // the tables a view reads, under the aliases of its own text
    CatObjectPtr o = cat_.findById(r.objId);
    if (o && o->type == QLatin1String("VIEW") && !o->phys.isEmpty()) {
      const QString vsql = sqlScalarText(db_, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ? AND type = 'view'"), {o->phys});
      static const QRegularExpression re(QStringLiteral("\"([^\"]+)\" AS (t\\d+)"));
      for (auto it = re.globalMatch(vsql); it.hasNext();) {
        const auto m = it.next();
        if (ctx.rels.contains(m.captured(2))) continue;
        const qint64 id = sqlScalarInt(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE PHYS = ? AND OBJECT_TYPE = 'TABLE'"), {m.captured(1)}, 0);
        if (id) {
          CatObjectPtr to = cat_.findById(id);
          ctx.rels.insert(m.captured(2), {m.captured(2), id, to ? to->name : QString()});
        }
      }
    }
  }
  {
    QList<qint64> ids;
    for (const RelationOrigin &r : std::as_const(ctx.rels)) ids << r.objId;
    preload(ids);
  }
  // the predicates and the shape of the statement, read from its text once
  // for a dictionary version
  std::shared_ptr<const PlanShape> shape;
  const QString shapeKey = schema_ + QLatin1Char('\x1f') + statement;
  if (cache_) shape = cache_->shapes.value(shapeKey);
  if (!shape) {
    auto made = std::make_shared<PlanShape>();
    made->kind = readShape(statement, *made);
    shape = made;
    if (cache_) {
      if (cache_->shapes.size() > 200) cache_->shapes.clear();
      cache_->shapes.insert(shapeKey, shape);
    }
  }
  ctx.preds = shape->preds;
  ctx.target = shape->target;
  const QString &kind = shape->kind;
  // SQLite's plan of the translation
  std::vector<std::unique_ptr<Eqp>> nodes;
  QHash<int, Eqp *> byId;
  std::vector<Eqp *> roots;
  for (const QString &sql : t.sql) {
    sqlite3_stmt *st = nullptr;
    const QByteArray u = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
      sqlite3_finalize(st);
      throw DbException(600, QStringLiteral("internal error code, arguments: [explain], [%1]").arg(msg));
    }
    QHash<int, Eqp *> local;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto n = std::make_unique<Eqp>();
      n->id = sqlite3_column_int(st, 0);
      n->parent = sqlite3_column_int(st, 1);
      n->detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
      Eqp *p = local.value(n->parent);
      if (p) p->kids.push_back(n.get());
      else roots.push_back(n.get());
      local.insert(n->id, n.get());
      nodes.push_back(std::move(n));
    }
    sqlite3_finalize(st);
    if (kind == QLatin1String("MERGE")) break; // the first statement is the merge's join
  }
  (void)byId;

  PlanBuilderAccess a{*this, ctx, {}};
  Op body = a.block(roots, kind == QLatin1String("SELECT") || kind == QLatin1String("INSERT"));
  Op root;
  root.operation = kind + QStringLiteral(" STATEMENT");
  if (kind == QLatin1String("SELECT")) {
    root.kids.push_back(std::move(body));
  } else {
    Op dml;
    dml.operation = kind == QLatin1String("INSERT") ? QStringLiteral("LOAD TABLE CONVENTIONAL") : kind;
    dml.owner = shape->targetOwner;
    dml.name = shape->targetName;
    dml.type = shape->targetType;
    const bool values = kind == QLatin1String("INSERT") && body.operation == QLatin1String("FAST DUAL") && body.kids.empty();
    dml.card = values ? 1 : body.card;
    dml.cost = body.cost;
    dml.io = body.io;
    dml.width = body.width;
    if (!values) dml.kids.push_back(std::move(body));
    root.kids.push_back(std::move(dml));
  }
  root.card = root.kids[0].card;
  root.cost = root.kids[0].cost;
  root.io = root.kids[0].io;
  root.width = root.kids[0].width;

  PlanResult out;
  out.unanalyzed = a.unanalyzed;
  out.cost = root.cost;
  std::function<void(const Op &, int, int, int)> walk = [&](const Op &op, int parent, int depth, int position) {
    PlanLine l;
    l.id = int(out.lines.size());
    l.parentId = parent;
    l.depth = depth;
    l.position = position;
    l.operation = op.operation;
    l.options = op.options;
    l.objectOwner = op.owner;
    l.objectName = op.name;
    l.objectType = op.type;
    if (!op.alias.isEmpty()) l.objectAlias = op.alias + QStringLiteral("@SEL$1");
    l.objectInstance = op.tableObj && op.type == QLatin1String("TABLE") ? 1 : 0;
    l.searchColumns = op.searchCols;
    l.cardinality = std::max(1.0, std::round(op.card));
    l.cost = std::max(0.0, std::round(op.cost));
    l.ioCost = std::min(l.cost, std::max(0.0, std::round(op.io)));
    l.cpuCost = std::round(30000 + 7500 * l.cardinality + 1e6 * (l.cost - l.ioCost) * 15);
    l.bytes = std::round(l.cardinality * std::max(1.0, op.width));
    l.timeSeconds = std::max(1, int(std::ceil(l.cost / 100.0)));
    l.accessPredicates = op.access;
    l.filterPredicates = op.filter;
    l.tableObj = op.tableObj;
    l.filterColumns = op.filterCols;
    if (l.id == 0) {
      l.optimizer = optimizer;
      l.position = int(l.cost);
    } else if (op.operation == QLatin1String("TABLE ACCESS") || op.operation == QLatin1String("INDEX")) {
      l.optimizer = QStringLiteral("ANALYZED");
    }
    if (l.id > 0 && parent == 0) l.qblockName = QStringLiteral("SEL$1");
    const int id = l.id;
    out.lines.push_back(std::move(l));
    int k = 0;
    for (const Op &kid : op.kids) walk(kid, id, depth + 1, ++k);
  };
  walk(root, -1, 0, 0);
  return out;
}

} // namespace quarn::embedded
