/*
 * Writes grid row changes to the database. save builds the statements with ChangeApplier, sets a
 * savepoint when it can, and has runAll send consecutive statements of one shape as batches; on
 * failure it undoes back to the savepoint (or rolls back), replays one by one when a batch cannot
 * name the row, and commits only when it switched auto-commit off itself. The Session overload
 * first starts a transaction when needed and runs all this through the session, queuing progress
 * calls to the session object's thread.
 */
#include "grid/core/TableSaver.h"
#include "db/Session.h"

#include <QCoreApplication>

namespace quarn {

namespace {
struct TableSaverText {
  Q_DECLARE_TR_FUNCTIONS(TableSaver)
};

const QString kSavepoint = QStringLiteral("QUARN_SAVE");

void exec(DriverConnection &c, const QString &sql) {
  QList<Param> none;
  c.execute(sql, none);
}

// Statements with equal keys (same text and the same bind types in order, joined by a unit
// separator) can share one batch.
QString shapeKey(const ApplyStatement &st) {
  QString k = st.sql;
  for (const Param &p : st.params)
    k += QLatin1Char('\x1f') + QString::number(int(p.type));
  return k;
}

QString rowMessage(const QList<RowChange> &changes, const ApplyStatement &st, const QString &why) {
  // An index outside changes gives row -1, shown as 0; otherwise the grid row is shown one-based.
  const int row = st.change >= 0 && st.change < changes.size() ? changes[st.change].row : -1;
  return TableSaverText::tr("%1번째 행을 저장하지 못했습니다: %2").arg(row + 1).arg(why);
}
} // namespace

// Runs every statement; throws nothing. On failure the caller rolls back.
ApplyResult TableSaver::runAll(DriverConnection &c, const QList<ApplyStatement> &st,
                               const QList<RowChange> &changes, const Progress &progress) {
  ApplyResult r;
  const int total = int(st.size());
  int i = 0;
  while (i < total) {
    // A run of statements of one shape (same text, same bind types) goes as one batch.
    const QString key = shapeKey(st[i]);
    int j = i + 1;
    // A batch ends at 1000 statements, a change of shape, or a change of expectOneRow.
    while (j < total && j - i < 1000 && st[j].expectOneRow == st[i].expectOneRow && shapeKey(st[j]) == key)
      ++j;
    if (j - i == 1) {
      QList<Param> params = st[i].params;
      try {
        const qint64 n = c.execute(st[i].sql, params).rowsAffected;
        if (st[i].expectOneRow && n != 1) {
          r.ok = false;
          r.failedChange = st[i].change;
          r.message = rowMessage(changes, st[i],
                                 TableSaverText::tr("조회한 뒤에 데이터베이스에서 바뀌었거나 삭제되어 %1개의 행이 처리되었습니다.")
                                     .arg(n));
          return r;
        }
      } catch (const DbException &e) {
        r.ok = false;
        r.failedChange = st[i].change;
        r.message = rowMessage(changes, st[i], e.message());
        return r;
      }
    } else {
      QList<QList<Value>> rows;
      rows.reserve(j - i);
      for (int k = i; k < j; ++k) {
        QList<Value> vals;
        vals.reserve(st[k].params.size());
        for (const Param &p : st[k].params)
          vals << p.value;
        rows << vals;
      }
      try {
        const BatchResult b = c.executeBatch(st[i].sql, st[i].params, rows, false);
        // Each statement addresses one row by ROWID or primary key, so it
        // touches at most one: the total tells whether every one found its row.
        if (st[i].expectOneRow && b.rowsAffected != j - i) {
          r.ok = false;
          r.failedChange = -2; // some row of [i, j) missed; the replay finds which
          // Only statements before this batch count as applied.
          r.applied = i;
          return r;
        }
      } catch (const BatchException &e) {
        // e.row() is the offset inside the batch, so adding i indexes st.
        const int k = i + e.row();
        r.ok = false;
        r.failedChange = st[k].change;
        r.message = rowMessage(changes, st[k], e.message());
        return r;
      } catch (const DbException &e) {
        r.ok = false;
        r.failedChange = -2;
        r.message = e.message();
        return r;
      }
    }
    r.applied = j;
    i = j;
    if (progress)
      progress(i, total);
  }
  return r;
}

ApplyResult TableSaver::save(DriverConnection &c, const ApplyTarget &target, const QList<RowChange> &changes,
                             bool autoCommit, const Progress &progress) {
  ApplyResult r;
  QList<ApplyStatement> statements;
  QString error;
  if (!ChangeApplier::build(target, changes, statements, &error)) {
    r.ok = false;
    r.message = error;
    return r;
  }
  if (statements.isEmpty())
    return r;
  // Auto-commit is switched off so the statements and their undo share one transaction; both
  // returns below switch it back on.
  if (autoCommit)
    c.setAutoCommit(false);
  // Without a savepoint, undo falls back to a full rollback; undo errors are appended to the
  // message.
  bool savepoint = false;
  try {
    exec(c, QStringLiteral("SAVEPOINT ") + kSavepoint);
    savepoint = true;
  } catch (const DbException &) {
  }
  auto undo = [&] {
    try {
      if (savepoint)
        exec(c, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
      else
        c.rollback();
    } catch (const DbException &e) {
      r.message += QLatin1Char('\n') + e.message();
    }
  };
  r = runAll(c, statements, changes, progress);
  if (!r.ok && r.failedChange == -2) {
    // Replay one by one to name the row, then undo that too.
    undo();
    ChangeApplier::Session ops;
    ops.execute = [&c](const QString &sql, QList<Param> &params) { return c.execute(sql, params).rowsAffected; };
    const QString batchMessage = r.message;
    r = ChangeApplier::run(statements, changes, ops);
    if (r.ok) {
      // The replay went through: the batch failure was not about a row.
      r.ok = false;
      r.message = batchMessage.isEmpty() ? TableSaverText::tr("저장하지 못했습니다.") : batchMessage;
    }
    // applied resets to 0 because the undo below removes the replay's work as well.
    r.applied = 0;
  } else if (!r.ok) {
    const int change = r.failedChange;
    // failedRow maps the failing change index to its grid row, or -1 when out of range.
    r.failedRow = change >= 0 && change < changes.size() ? changes[change].row : -1;
    r.applied = 0;
  }
  if (!r.ok) {
    undo();
    if (autoCommit) {
      try {
        // After undo, a full rollback also ends the transaction opened for auto-commit mode.
        c.rollback();
      } catch (const DbException &) {
      }
      c.setAutoCommit(true);
    }
    return r;
  }
  if (autoCommit) {
    try {
      c.commit();
    } catch (const DbException &e) {
      // A failed commit undoes the work and reports the commit error instead.
      undo();
      r.ok = false;
      r.applied = 0;
      r.message = e.message();
    }
  }
  if (autoCommit)
    c.setAutoCommit(true);
  return r;
}

ApplyResult TableSaver::save(Session &s, const ApplyTarget &target, const QList<RowChange> &changes,
                             const Progress &progress) {
  const bool autoCommit = s.autoCommit();
  // In manual-commit mode a transaction is started first if none is open, so the savepoint and
  // rollback have one to work in; a failure to start comes back as the message.
  if (!autoCommit && !s.inTransaction()) {
    try {
      s.startTransaction();
    } catch (const DbException &e) {
      ApplyResult r;
      r.ok = false;
      r.message = e.message();
      return r;
    }
  }
  try {
    // The work runs on the session's thread; progress is shown on this one.
    Progress relay;
    if (progress)
      relay = [&s, progress](int done, int total) {
        QMetaObject::invokeMethod(&s, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
      };
    return s.run([&](DriverConnection &c) { return save(c, target, changes, autoCommit, relay); });
  } catch (const DbException &e) {
    ApplyResult r;
    r.ok = false;
    r.message = e.message();
    return r;
  }
}

} // namespace quarn
