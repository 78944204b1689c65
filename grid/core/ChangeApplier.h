#pragma once
// Writes the cached edits of a result grid back to its table. Every row is
// addressed by its ROWID when the result carries one, else by its primary-key
// values as they were fetched; all values travel as bind variables. The
// statements run inside one transaction: a statement that does not touch
// exactly one row means the row changed or vanished in the database since it
// was fetched, so the whole apply is rolled back and nothing is half-written.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace quarn {

struct RowChange {
  enum class Kind { Update, Insert, Delete };
  Kind kind = Kind::Update;
  Row original;  // as fetched (Update, Delete)
  Row current;   // as edited (Update, Insert)
  int row = -1;  // grid row, for messages and positioning
};

struct ApplyTarget {
  QString owner;            // upper case as the dictionary has it; may be empty
  QString table;
  QList<Column> columns;    // result columns, in result order
  int rowIdColumn = -1;     // column holding ROWID, -1 when none
  QStringList keyFields;    // primary-key column names (used when there is no ROWID)
};

struct ApplyStatement {
  QString sql;
  QList<Param> params;
  int change = -1;          // index into the change list
  bool expectOneRow = true;
};

struct ApplyResult {
  bool ok = true;
  int applied = 0;          // statements executed before stopping
  int failedChange = -1;
  int failedRow = -1;
  QString message;          // why it stopped; empty when ok
};

class ChangeApplier {
public:
  // Builds the statements; false with a message when a change cannot be
  // addressed safely (no ROWID and no complete key).
  static bool build(const ApplyTarget &target, const QList<RowChange> &changes,
                    QList<ApplyStatement> &out, QString *error);

  // Session operations the apply needs; execute returns rows affected and
  // throws DbException on a database error.
  struct Session {
    std::function<qint64(const QString &, QList<Param> &)> execute;
    std::function<void()> begin;     // start (or mark) the transaction
    std::function<void()> commit;    // may be empty: the transaction is left open for the user
    std::function<void()> rollback;  // undo everything since begin()
  };

  // Runs the statements; on any failure rolls back and reports where it stopped.
  static ApplyResult run(const QList<ApplyStatement> &statements, const QList<RowChange> &changes,
                         const Session &session);

  static QString tableName(const ApplyTarget &t); // "OWNER"."TABLE"
};

} // namespace quarn
