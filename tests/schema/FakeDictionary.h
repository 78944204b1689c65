#pragma once
// A driver ("ddlfake") that answers the DDL generator's catalogued queries
// with rows a test sets up, and records what was sent. Lets the exact script
// text be checked for dictionary states a live database cannot easily show
// (old server versions, database links, clusters, failures).

#include "db/Driver.h"
#include "schema/core/DdlQueries.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace quarn::test {

struct FakeResult {
  QStringList columns;
  std::vector<Row> rows;
  std::optional<DbError> error;
};

struct FakeAnswer {
  DdlQueryId id;
  QHash<QString, QString> binds;   // must all match (upper-case names)
  FakeResult result;
};

class FakeDictionary {
public:
  static FakeDictionary &instance();
  static void registerDriver();        // once per process

  void reset();
  QString linkSuffix;                  // the suffix the generator is given
  QString version = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
  QList<FakeAnswer> answers;
  QStringList sent;                    // SQL texts, in order
  QList<QList<Param>> sentBinds;

  // columns "A,B,C"; each row a list of cells (see cell helpers below).
  void answer(DdlQueryId id, const QHash<QString, QString> &binds, const QString &columns,
              const QList<Row> &rows);
  void fail(DdlQueryId id, const DbError &e);

  FakeResult resultFor(const QString &sql, const QList<Param> &params);
};

// Cells: text, number, NULL.
inline Value T(const QString &s) { return Value::text(s); }
inline Value N(const QString &s) { return Value::number(s); }
inline Value Null() { return Value(); }

} // namespace quarn::test
