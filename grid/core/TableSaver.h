#pragma once
// Saves the cached edits of a data grid to its table in one transaction:
// every change is applied or none. Statements of the same shape go to the
// database as one batch; a batch that does not touch exactly one row per
// statement (a row changed or vanished since it was fetched) or any error
// rolls the whole save back, and the statements are then replayed one by one
// inside a rolled-back attempt to name the row that failed and why. The
// grid keeps its edits whatever happens; it drops them only after success.
//
// With auto-commit on, the save commits at its end; otherwise the work joins
// the user's open transaction (under a savepoint, so a failure undoes only
// the save) and is left for the user to commit.

#include "grid/core/ChangeApplier.h"

#include <functional>

namespace quarn {

class Session;

class TableSaver {
public:
  using Progress = std::function<void(int done, int total)>;
  static ApplyResult save(Session &session, const ApplyTarget &target, const QList<RowChange> &changes,
                          const Progress &progress = {});
  // The same over a bare connection (tests, benchmarks). autoCommit: the
  // connection commits every statement by itself; the save then switches
  // that off, commits at its end and switches it on again. Otherwise the
  // transaction is left open. progress runs on the calling thread.
  static ApplyResult save(DriverConnection &c, const ApplyTarget &target, const QList<RowChange> &changes,
                          bool autoCommit, const Progress &progress = {});

private:
  struct Ops;
  static ApplyResult runAll(DriverConnection &c, const QList<ApplyStatement> &statements,
                            const QList<RowChange> &changes, const Progress &progress);
};

} // namespace quarn
