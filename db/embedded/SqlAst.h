#pragma once
// Syntax tree of the Oracle SQL subset. The parser builds it, the translator
// turns it into SQLite SQL and the DDL executor reads it.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quarn::embedded {

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

enum class EK : quint8 {
  Number,      // op = literal text
  String,      // op = value
  Null,
  Bind,        // op = name
  Column,      // parts = [owner.]table.column or column; may be a pseudo column
  Star,        // COUNT(*)
  Neg,         // -args[0]
  Plus,        // +args[0]
  Not,         // NOT args[0]
  Prior,       // PRIOR args[0]
  ConnectByRoot,
  Arith,       // op in + - * / ||
  And,
  Or,
  Cmp,         // op in = <> < > <= >=; quant ANY/ALL with a List or Subquery as args[1]
  Like,        // args: value, pattern[, escape]; neg
  In,          // args[0] lhs, args[1] List or Subquery; neg
  Between,     // args: value, low, high; neg
  IsNull,      // neg = IS NOT NULL
  Exists,      // sub
  Case,        // operand (may be null); args = when, then, when, then...; elseExpr
  Func,        // parts = name; args; distinct; over; withinGroup
  Cast,        // args[0]; type
  Subquery,    // sub: scalar subquery
  List,        // (a, b, ...) row value or IN list
  DateLit,     // op = text of DATE '...'
  TimestampLit,
  IntervalLit, // op = value text, unit = DAY/HOUR/MINUTE/SECOND/YEAR/MONTH
  Extract,     // op = field; args[0]
  Trim,        // op = LEADING/TRAILING/BOTH; args: source[, trim char]
};

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
  int nulls = 0; // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

struct WindowSpec {
  std::vector<ExprPtr> partition;
  std::vector<OrderItem> order;
  QString frame; // "ROWS BETWEEN ..." as SQLite understands it, or empty
};

struct TypeSpec {
  QString name;      // VARCHAR2, NUMBER, DATE, TIMESTAMP, RAW, ...
  int length = -1;   // VARCHAR2(n) / RAW(n) / CHAR(n)
  int precision = -1;
  int scale = -1;
  bool charSemantics = false;
  bool byteSemantics = false;
  int pos = 0;
};

struct Expr {
  EK k = EK::Null;
  int pos = 0;
  int end = 0;
  QString op;
  QStringList parts;
  QString unit;      // interval unit
  bool neg = false;
  bool outer = false;  // (+)
  bool distinct = false;
  QString quant;       // ANY / ALL
  std::vector<ExprPtr> args;
  ExprPtr operand;     // CASE operand
  ExprPtr elseExpr;
  QueryPtr sub;
  std::unique_ptr<WindowSpec> over;
  std::vector<OrderItem> withinGroup;
  bool hasWithinGroup = false;
  std::unique_ptr<TypeSpec> type;

  Expr() = default;
  Expr(EK kind, int p) : k(kind), pos(p) {}
};

struct SelectItem {
  ExprPtr expr;
  QString alias;
  bool star = false;
  QStringList starQual; // t.* / owner.t.*
  int pos = 0;
  int end = 0;
};

struct TableRef {
  QStringList name; // [owner,] object
  QString link;     // @link, upper-cased
  int pos = 0;
};

// PIVOT / UNPIVOT applied to a FROM item (FromItem::left), with the text of
// the source so the translator can restate it as a grouped or unioned query.
struct PivotClause {
  bool unpivot = false;
  bool includeNulls = false;   // UNPIVOT INCLUDE NULLS
  int pos = 0;
  int srcBegin = 0, srcEnd = 0; // the source's text in the statement
  // PIVOT: aggregates with their aliases, FOR columns, IN value lists with aliases
  std::vector<ExprPtr> aggs;
  QStringList aggAliases;
  QStringList forCols;
  std::vector<std::vector<ExprPtr>> inValues;
  QStringList inAliases;
  // UNPIVOT: value columns, name columns (forCols), IN column lists and their labels' text
  QStringList valueCols;
  std::vector<QStringList> inCols;
  std::vector<QStringList> inLabels;
};

struct FromItem {
  enum Kind { Table, Sub, Join, Pivot, TableFunc } kind = Table;
  TableRef table;
  QueryPtr sub;
  QString alias;
  int pos = 0;
  bool lateral = false; // LATERAL inline view, or the right side of CROSS / OUTER APPLY
  std::unique_ptr<PivotClause> pivot;
  ExprPtr tableFunc; // TableFunc: JSON_TABLE(...) with its column tree
  // SAMPLE [BLOCK] (percent) [SEED (seed)] of a table; percent < 0: none
  double samplePercent = -1;
  qint64 sampleSeed = -1;
  // Join
  std::unique_ptr<FromItem> left, right;
  QString joinType; // INNER, LEFT, RIGHT, FULL, CROSS
  bool natural = false;
  ExprPtr on;
  QStringList usingCols;
};
using FromPtr = std::unique_ptr<FromItem>;

struct QueryBlock {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<FromPtr> from;
  ExprPtr where;
  ExprPtr startWith;
  ExprPtr connectBy;
  bool nocycle = false;
  std::vector<OrderItem> siblingsOrder;
  std::vector<ExprPtr> groupBy;
  // ROLLUP, CUBE and GROUPING SETS: the grouping sets the GROUP BY clause
  // stands for, each a list of indexes into groupBy
  bool rollup = false;
  std::vector<std::vector<int>> groupingSets;
  ExprPtr having;
  int pos = 0;
};

struct WithItem {
  QString name;
  QStringList cols;
  QueryPtr query;
  int pos = 0;
};

struct Query {
  std::vector<WithItem> with;
  std::unique_ptr<QueryBlock> block; // set when this is a plain query block
  QString setOp;                     // UNION, UNION ALL, INTERSECT, MINUS
  QueryPtr left, right;
  std::vector<OrderItem> orderBy;
  ExprPtr offset, fetch;
  bool fetchPercent = false; // FETCH FIRST n PERCENT
  bool fetchTies = false;    // WITH TIES
  bool forUpdate = false;
  QString forUpdateWait; // "", "NOWAIT", "SKIP LOCKED" or the seconds of WAIT n
  int pos = 0;
  int end = 0;
};

struct Returning {
  std::vector<ExprPtr> exprs;
  QStringList into; // bind names
};

struct InsertStmt {
  TableRef table;
  QString alias;
  QStringList cols;
  std::vector<int> colPos;
  std::vector<ExprPtr> values; // one VALUES row; DEFAULT is an EK::Column "DEFAULT"
  QueryPtr select;
  std::unique_ptr<Returning> returning;
};

struct SetClause {
  QStringList cols;
  std::vector<int> colPos;
  ExprPtr value;  // single column
  QueryPtr sub;   // (a, b) = (SELECT ...)
};

struct UpdateStmt {
  TableRef table;
  QString alias;
  std::vector<SetClause> sets;
  ExprPtr where;
  std::unique_ptr<Returning> returning;
};

struct DeleteStmt {
  TableRef table;
  QString alias;
  ExprPtr where;
  std::unique_ptr<Returning> returning;
};

struct MergeStmt {
  TableRef target;
  QString targetAlias;
  FromPtr source;
  ExprPtr on;
  std::vector<SetClause> updates;
  ExprPtr updateWhere;
  ExprPtr deleteWhere;
  QStringList insertCols;
  std::vector<int> insertColPos;
  std::vector<ExprPtr> insertValues;
  ExprPtr insertWhere;
};

} // namespace quarn::embedded
