#pragma once
// Translates parsed Oracle statements into SQLite SQL: resolves names
// through the dictionary (schemas, synonyms, dictionary views), infers
// Oracle types, and rewrites the dialect (outer joins, ROWNUM, CONNECT BY,
// Oracle functions, implicit conversions).

#include "db/Driver.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/SqlAst.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace quarn::embedded {

struct XType {
  DataType dt = DataType::Unknown;
  int size = 0;
  int prec = 0;      // 0: unset
  int scale = -127;  // -127: unset (floating NUMBER)
  bool charUsed = false;
  QString typeName;  // exact dictionary type when known, e.g. "TIMESTAMP(6)"
  // may hold NUMBER values that only the exact BLOB form keeps (more than 15
  // digits or beyond 64 bits): ordering then goes through ORA_NCMP / ORA_NKEY
  bool wide = false;
  int bindSlot = 0;  // a bare bind ?n of unknown type: the bound value decides it at execution
  // a collection value (a JSON array of its elements): the collection type's
  // name, e.g. "ODCINUMBERLIST"; empty for every other value
  QString coll;

  static XType number(int p = 0, int s = -127) { XType t; t.dt = DataType::Number; t.prec = p; t.scale = s; return t; }
  static XType text(int size = 4000) { XType t; t.dt = DataType::Varchar2; t.size = size; return t; }
  static XType date() { XType t; t.dt = DataType::Date; t.size = 7; return t; }
  static XType timestamp() { XType t; t.dt = DataType::Timestamp; t.size = 11; t.scale = 6; return t; }
  static XType raw(int size = 2000) { XType t; t.dt = DataType::Raw; t.size = size; return t; }
  // INTERVAL DAY(days) TO SECOND(fraction)
  static XType intervalDS(int days, int fraction) { XType t; t.dt = DataType::IntervalDS; t.size = 11; t.prec = days; t.scale = fraction; return t; }
  bool isDate() const { return dt == DataType::Date || dt == DataType::Timestamp || dt == DataType::TimestampTZ || dt == DataType::TimestampLTZ; }
  bool isTimestamp() const { return dt == DataType::Timestamp || dt == DataType::TimestampTZ || dt == DataType::TimestampLTZ; }
  bool isNumber() const { return dt == DataType::Number || dt == DataType::BinaryDouble || dt == DataType::BinaryFloat; }
  bool isText() const { return isTextType(dt) && dt != DataType::RowId; }
  bool isRaw() const { return dt == DataType::Raw || dt == DataType::LongRaw || dt == DataType::Blob; }
  bool known() const { return dt != DataType::Unknown; }
};

XType typeOfColumn(const CatColumn &c);
Column columnOf(const QString &name, const XType &t, bool nullable);

struct OutColumn {
  QString name;     // Oracle name
  QString sqlName;  // name in the SQLite result
  XType type;
  bool nullable = true;
};

// A table or view the statement reads, under the alias the SQLite text gives it.
struct RelationOrigin {
  QString sqlAlias; // t1, t2 ...
  qint64 objId = 0;
  QString alias;    // the alias as written, or the object's name
};

struct Translation {
  StatementKind kind = StatementKind::Query;
  QStringList sql;               // SQLite statements (more than one for MERGE)
  std::vector<OutColumn> columns; // query result / RETURNING values
  QStringList binds;             // bind names in SQLite parameter order (?1, ?2, ...)
  QStringList returningInto;     // bind names receiving RETURNING values
  bool usesNextval = false;
  bool forUpdate = false;
  QString forUpdateWait;
  bool isInsert = false;
  qint64 targetObjectId = 0;     // DML target, for lastRowId
  QSet<qint64> readObjects;      // tables and views the statement reads (view dependencies)
  std::vector<RelationOrigin> relations; // for the plan of the statement
};

// Link resolution: a "@link" qualifier maps to a schema of this database
// (loopback) or fails with an Oracle error.
using LinkResolver = std::function<QString(const QString &link, int pos)>;

class Translator {
public:
  Translator(Catalog &catalog, const QString &schema, const QString &sqlText, LinkResolver links = {});
  ~Translator();

  Translation translateQuery(Query &q);
  Translation translateInsert(InsertStmt &s);
  Translation translateUpdate(UpdateStmt &s);
  Translation translateDelete(DeleteStmt &s);
  Translation translateMerge(MergeStmt &s);

  // Pieces for DDL: a query as the body of a view or CTAS, and an
  // expression over the columns of one table (CHECK, DEFAULT, index key).
  struct QueryResult {
    QString sql;
    std::vector<OutColumn> columns;
  };
  QueryResult translateSubquery(Query &q);
  QString translateTableExpr(Expr &e, const CatObject &table, XType *type = nullptr, const QString &alias = QString());
  QString translateConstantExpr(Expr &e, XType *type = nullptr);
  // Coercion of a value for a target column (INSERT/UPDATE/DEFAULT).
  static QString coerceForColumn(const QString &sql, const XType &valueType, const CatColumn &col, const QString &owner,
                                 const QString &table);

  const QStringList &binds() const { return binds_; }
  const QSet<qint64> &readObjects() const { return readObjects_; }
  // Every table and view reference of the translated statement.
  std::vector<RelationOrigin> relationOrigins() const;

  struct Rel;
  struct Scope;
  struct X {
    QString sql;
    XType t;
  };

private:
  friend struct TranslatorAccess;
  struct BlockCtx;
  struct Cte;

  X expr(Expr &e, Scope &s);
  X exprColumn(Expr &e, Scope &s);
  X exprFunc(Expr &e, Scope &s);
  X exprArith(Expr &e, Scope &s);
  X exprCompare(Expr &e, Scope &s);
  X exprIn(Expr &e, Scope &s);
  X exprCase(Expr &e, Scope &s);
  X exprCast(Expr &e, Scope &s);
  X castValue(const X &a, const TypeSpec &t, int pos);
  // collection values (TranslateCollections.cpp)
  X exprCollection(Expr &e, Scope &s, const QString &name);
  X castCollection(Expr &e, Scope &s);
  X aggregateCollect(Expr &e, Scope &s);
  QString collectionTableItem(FromItem &f, Scope &s, std::vector<Rel *> &created);
  QString collectionText(const QString &sql, const XType &t) const;
  // TABLE(DBMS_XPLAN.DISPLAY(...)) (TranslatePlan.cpp); empty when e is another call
  QString xplanTableItem(FromItem &f, Expr &e, Scope &s, std::vector<Rel *> &created);
  // TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT(...)) and the other report
  // functions (TranslateWorkload.cpp); empty when e is another call
  QString workloadTableItem(FromItem &f, Expr &e, Scope &s, std::vector<Rel *> &created);
  // DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT and DBMS_ADVISOR.GET_TASK_REPORT
  // as SQL functions; call is null for a name without parentheses
  bool workloadFunction(const QString &name, Expr *call, Expr &at, Scope &s, X *out);
  X exprScalarSubquery(Expr &e, Scope &s);
  X aggregateOrAnalytic(Expr &e, Scope &s, const QString &name);
  QString windowSql(WindowSpec &w, Scope &s);
  QString orderItemSql(OrderItem &o, Scope &s, bool allowPositions, int selectCount);
  X pseudoColumn(const QString &name, Expr &e, Scope &s, bool *found);

  QueryResult query(Query &q, Scope *outer);
  // FETCH ... PERCENT / WITH TIES: the next block numbers its ordered rows
  bool windowLimitPending_ = false;
  QueryResult block(QueryBlock &b, Scope *outer, std::vector<OrderItem> *orderBy, const QString &limitSql, Query *owner);
  QString fromItem(FromItem &f, Scope &s, Scope *outer, std::vector<Rel *> &created);
  QString sampledTable(const FromItem &f, const QString &phys, Rel &r);
  Rel *tableRel(const TableRef &t, const QString &alias, Scope &s, int pos);
  Rel *subqueryRel(Query &q, const QString &alias, Scope *outer, QString &sqlOut);
  QString pivotItem(FromItem &f, Scope &s, Scope *outer, std::vector<Rel *> &created);
  // JSON and XML functions, JSON_TABLE (TranslateJson.cpp)
  X exprJsonXml(Expr &e, Scope &s);
  X aggregateJsonXml(Expr &e, Scope &s, const QString &name);
  QString jsonTableItem(FromItem &f, Scope &s, std::vector<Rel *> &created);
  std::pair<QString, QString> jsonArg(Expr &e, bool formatJson, Scope &s);
  std::pair<QString, QString> jsonValueOf(const X &x);
  std::pair<QString, QString> xmlArg(Expr &e, Scope &s);
  QString orderKeysSql(std::vector<OrderItem> &order, Scope &s);
  void checkJsonPathAt(const QString &path, int pos);

  // name resolution
  struct Resolved {
    Rel *rel = nullptr;
    int col = -1;         // index into rel->cols, -1 for ROWID
    bool rowid = false;
    Scope *scope = nullptr;
  };
  bool resolveColumn(const QStringList &parts, Scope &s, Resolved &out, int pos, bool throwOnMissing);
  void collectRels(Expr &e, Scope &s, QSet<Rel *> &plain, QSet<Rel *> &marked);

  QString bind(const QString &name);
  QString newAlias(const char *prefix);
  QString exprName(const Expr &e) const;
  QString returningSql(const Returning &r, Scope &sc, Translation &t, int pos);
  QString rownumTargetFilter(const TableRef &table, const QString &alias, ExprPtr where);
  QString columnDefaultSql(const CatColumn &c, const CatObject &table);
  static QString insertAlwaysIdentity();
  static QString identityOnNull(const QString &valueSql, const CatColumn &c, const std::function<QString(const CatColumn &)> &defaultSql);
  [[noreturn]] void fail(int code, const QString &msg, int pos) const;
  QString textDate(const X &x) const;   // date -> text with NLS format (for || and LIKE)
  X coerceTo(const X &x, const XType &target) const; // implicit conversion for comparisons

  Catalog &cat_;
  QString schema_;
  QString text_;
  std::vector<QueryPtr> restated_; // PIVOT / UNPIVOT restated as plain queries
  LinkResolver links_;
  QStringList binds_;
  QHash<QString, int> bindIndex_;
  int aliasCounter_ = 0;
  bool usesNextval_ = false;
  QSet<qint64> readObjects_;
  std::vector<std::unique_ptr<Rel>> rels_;
  std::vector<std::unique_ptr<Cte>> ctes_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  std::vector<std::unique_ptr<BlockCtx>> blocks_;
};

} // namespace quarn::embedded
