#pragma once
// Statements behind a data grid when the user sorts or filters it: the ORDER
// BY of a title click or of the multi-column sort, the condition of the
// one-column filter (its value always travels as a bind variable), the data
// query of a table, and the re-run of any other statement, which wraps the
// statement as an inline view instead of splicing text into it, so comments,
// subqueries, OR, FETCH FIRST and expression columns stay as they were.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct SortKey {
  enum class Nulls : quint8 { Default, First, Last };
  QString field;
  bool descending = false;
  bool directionGiven = true;  // false: no ASC/DESC word (the database's ascending order)
  Nulls nulls = Nulls::Last;

  // The sort list's line: 'ENAME ASC  NULLS LAST', 'SAL DESC NULLS FIRST', 'ENAME  NULLS LAST'.
  QString entryText() const;
  // Back from a sort list line; false when the text has no field.
  static bool fromEntryText(const QString &text, SortKey &out);
};

// A condition with its bind values.
struct DataCondition {
  QString sql;            // without a leading WHERE; empty: no condition
  QList<Param> params;
  bool isEmpty() const { return sql.isEmpty(); }
};

namespace DataStatement {

// ' "ENAME" DESC NULLS FIRST, "SAL" ASC NULLS LAST' (no ORDER BY word); the
// terms refer to columns by quoted name, or by position when positions is
// given (result-column number for each key, 1-based; 0 falls back to the name).
QString orderTerms(const QList<SortKey> &keys, const QList<int> &positions = {});

// The one-column filter: value "" or "%" gives no condition, "NULL" IS NULL,
// a value with '%' LIKE, otherwise = for character columns and LIKE for the
// others (so numbers and dates match through their text). The value is bound.
DataCondition columnFilter(const QString &field, DataType type, const QString &value,
                           const QString &bindName = QStringLiteral("QFILTER"));

// The same condition with the value written as a quoted literal, for places
// that take a condition as text only.
QString columnFilterLiteral(const QString &field, DataType type, const QString &value);
// 'O''Brien' style literal.
QString literal(const QString &value);

// A table's data query: SELECT A.ROWID, A.* FROM "OWNER"."TABLE" A [WHERE c] [ORDER BY o].
// Views and tables without ROWID are read without it (withRowId false).
QString tableQuery(const QString &owner, const QString &table, bool withRowId,
                   const QString &condition = {}, const QString &orderBy = {});

// Any statement restricted and ordered again: SELECT * FROM (<statement>) QRUN
// [WHERE c] [ORDER BY o]. The statement's trailing ';' and blanks go; a line
// break before the closing parenthesis keeps a trailing -- comment harmless.
QString wrap(const QString &statement, const QString &condition, const QString &orderBy);

// Statement text without its trailing terminator and blanks.
QString stripTerminator(const QString &statement);

} // namespace DataStatement
} // namespace quarn
