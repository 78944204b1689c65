#pragma once
// The query that finds duplicate rows of a table by a set of key columns:
// either the count per duplicate key, or the duplicate rows themselves. Both
// treat NULL key parts alike (NULLs group together, as GROUP BY does), names
// are quoted, and the threshold is the least number of rows that counts as a
// duplicate (an integer of at least 1).

#include <QString>
#include <QStringList>

namespace quarn::transfer {

class DuplicateCheck {
public:
  enum class Method : quint8 { CountPerKey, Rows };

  // Empty when there is no column or the threshold is below 1.
  static QString statement(const QString &owner, const QString &table, const QStringList &columns, Method method,
                           int threshold);
  // The threshold box's text: an integer of at least 1, else 0.
  static int parseThreshold(const QString &text);
};

} // namespace quarn::transfer
