#pragma once
// Internal structures shared by the translator's source files.

#include "db/embedded/Translator.h"

namespace quarn::embedded {

struct Translator::Rel {
  struct Col {
    QString name;   // Oracle name
    QString sql;    // column name in the SQLite source
    XType t;
    bool nullable = true;
  };
  QString alias;    // alias as written (upper case unless quoted), may be empty
  QString owner;    // object owner for table references
  QString name;     // object name for table references / CTE name
  QString sqlAlias; // t1, t2 ... or the quoted physical name for DML targets
  std::vector<Col> cols;
  qint64 objId = 0;
  bool hasRowid = false;
  QString rowidCol;      // column holding the row id when not the SQLite rowid
  QString wrapAlias;     // ROWNUM-before-ORDER BY wrapping
  QString priorAlias;    // CONNECT BY: alias of the parent row
  bool priorMode = false;
  QString aliasOverride; // CONNECT_BY_ISLEAF probe
  bool hierarchical = false;
  // LATERAL / APPLY view: its rows for each row to the left arrive as JSON
  // arrays (json_each over one correlated subquery); column i is element i
  bool lateral = false;
  // TABLE(collection): json_each over the collection's JSON array, one element a row
  bool elements = false;

  QString baseAlias() const {
    if (priorMode) return priorAlias;
    return aliasOverride.isEmpty() ? sqlAlias : aliasOverride;
  }
  QString colRef(int i) const {
    if (!wrapAlias.isEmpty()) return wrapAlias + QLatin1Char('.') + sqlQuote(sqlAlias + QLatin1Char('.') + cols[size_t(i)].sql);
    const QString a = baseAlias();
    if (elements) {
      const XType &t = cols[size_t(i)].t;
      const QString v = a + QStringLiteral(".value");
      return t.dt == DataType::Number ? QStringLiteral("ORA_LATERAL_BLOB(%1)").arg(v) : t.isDate() ? QStringLiteral("ORA_CDATE(%1, 0)").arg(v) : v;
    }
    if (lateral) {
      const QString v = QStringLiteral("json_extract(%1.value, '$[%2]')").arg(a).arg(i);
      const XType &t = cols[size_t(i)].t;
      return t.isRaw() || (t.wide && t.dt == DataType::Number) ? QStringLiteral("ORA_LATERAL_BLOB(%1)").arg(v) : v;
    }
    if (a.isEmpty()) return sqlQuote(cols[size_t(i)].sql);
    return a + QLatin1Char('.') + sqlQuote(cols[size_t(i)].sql);
  }
  QString rowidRef() const {
    if (!wrapAlias.isEmpty()) return wrapAlias + QLatin1Char('.') + sqlQuote(sqlAlias + QStringLiteral(".#rowid"));
    const QString a = baseAlias();
    const QString c = rowidCol.isEmpty() ? QStringLiteral("rowid") : sqlQuote(rowidCol);
    return a.isEmpty() ? c : a + QLatin1Char('.') + c;
  }
  bool matches(const QString &q) const {
    if (!alias.isEmpty()) return alias == q;
    return name == q;
  }
};

struct Translator::Cte {
  QString name;
  QString sqlName;
  std::vector<OutColumn> cols;
  bool defining = false;
  bool selfReferenced = false;
};

struct Translator::BlockCtx {
  bool aggregate = false;
  bool hier = false;
  Rel *hierRel = nullptr;
  Expr *connectBy = nullptr;
  QString srcName;   // CONNECT BY source CTE
  bool connectHasPrior = false;
  struct Extra {
    QString col;
    QString anchor;
    QString recursive;
  };
  std::vector<Extra> extras;
  // CONNECT_BY_ISLEAF: computed beside the hierarchy's rows, where the source is in scope
  QString leafSql;
};

enum class Clause : quint8 { Other, Select, Where, On, GroupBy, Having, OrderBy, StartWith, ConnectBy, Value };

struct Translator::Scope {
  Scope *parent = nullptr;
  std::vector<Rel *> rels;
  std::vector<Cte *> ctes;
  BlockCtx *block = nullptr;
  const std::vector<OutColumn> *selectOut = nullptr;
  const QStringList *selectSql = nullptr; // the select-list expressions, by position
  Clause clause = Clause::Other;
  // USING / NATURAL join columns: name -> SQL
  QHash<QString, std::pair<QString, XType>> merged;
  // ROLLUP / CUBE: grouped expressions (by their text) and what replaces them
  // above the grouping, and the GROUPING() value of each.
  QHash<QString, std::pair<QString, XType>> groupSubst;
  QHash<QString, QString> groupingBit;
  QString groupIdSql; // GROUP_ID() of grouping sets
};

// Text of an expression without blanks, upper-cased: how grouped expressions are matched.
QString exprKey(const QString &statement, const Expr &e);

bool isAggregateName(const QString &n);
bool containsAggregate(const Expr &e);
bool containsOuterMark(const Expr &e);
bool isRownumRef(const Expr &e);
bool containsRownum(const Expr &e);
bool containsPrior(const Expr &e);

} // namespace quarn::embedded
