// Transactions of a session: the write lock taken at the first change, COMMIT,
// ROLLBACK and savepoints, LOCK TABLE, batch mode, and the session's copies of
// global temporary tables with the rows they keep until commit.

#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/EmbeddedCallScope.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlParser.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace quarn::embedded {

// A no-op when a transaction or batch is already open. waitMs is published in waitOverrideMs_ only
// around the BEGIN IMMEDIATE and is then reset to -1, before the result is examined.
void EmbeddedSession::ensureWriteTransaction(int waitMs) {
  if (inTxn_ || batch_) return;
  waitOverrideMs_ = waitMs;
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const bool nowait = waitMs == 0;
  waitOverrideMs_ = -1;
  if (rc != SQLITE_OK) {
    // The primary code is the low byte of an extended result code, so extended busy and locked
    // codes count as busy too.
    const int prim = rc & 0xff;
    if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
      // A kill or cancel seen while waiting takes precedence over the timeout error. After those
      // checks, a zero wait maps to 54 and any other wait to 30006.
      if (killed_.load()) killedCall();
      if (cancel_.load()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      if (nowait) throw DbException(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
      throw DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
    }
    throw mapError(rc, QStringLiteral("BEGIN IMMEDIATE"), StatementKind::Transaction);
  }
  // Per-transaction accounting restarts only once BEGIN has succeeded.
  inTxn_ = true;
  txnRows_ = 0;
  txnTables_.clear();
  txnPagesStart_ = pageCounters();
  if (sid_) database_->sessionStore().transactionStarted(sid_);
}

// Nothing is recorded outside a transaction. Rows accumulate in txnRows_, and each table keeps the
// highest mode it has been given, so modes 3 then 6 leave 6, and a later 3 does not lower it. An
// objectId of 0 or less counts rows only.
void EmbeddedSession::noteTableChange(qint64 objectId, qint64 rows, int mode) {
  if (!inTxn_) return;
  txnRows_ += rows;
  if (objectId > 0) {
    int &m = txnTables_[objectId];
    m = qMax(m, mode);
  }
}

// A closed session fails with 3114. In batch mode the call is a no-op and is not counted.
// Otherwise the commit is counted even when no transaction is open.
void EmbeddedSession::commit() {
  if (closed_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  if (batch_) return;
  database_->metrics().add(Stat::UserCommits, 1);
  if (!inTxn_) return;
  CallScope call(this, QString());
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw mapError(rc, QStringLiteral("COMMIT"), StatementKind::Transaction);
  // A failed COMMIT throws before this line, leaving inTxn_ true so the transaction can still be
  // rolled back.
  inTxn_ = false;
  clearTransactionTempTables();
}

void EmbeddedSession::rollback() {
  if (closed_) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  if (batch_) return;
  database_->metrics().add(Stat::UserRollbacks, 1);
  if (!inTxn_) return;
  CallScope call(this, QString());
  const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // State is cleared before the result is checked, so even a failing ROLLBACK leaves the session
  // outside its transaction with its transaction temp rows deleted. A primary SQLITE_ERROR result
  // is not raised.
  inTxn_ = false;
  clearTransactionTempTables();
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_ERROR) throw mapError(rc, QStringLiteral("ROLLBACK"), StatementKind::Transaction);
}

// batch_ is set before the BEGIN, so ensureWriteTransaction, commit and rollback leave the batch's
// transaction alone.
void EmbeddedSession::beginBatch() {
  batch_ = true;
  sqlExec(db_, QStringLiteral("BEGIN IMMEDIATE"));
}

// batch_ is cleared only after the COMMIT statement, so until then the session's own commit and
// rollback stay no-ops.
void EmbeddedSession::commitBatch() {
  sqlExec(db_, QStringLiteral("COMMIT"));
  batch_ = false;
}

// Rebuilds the session's temp-schema copies of every temporary table listed in Q$OBJECTS. For each
// one, the main schema's table, index and trigger DDL is rewritten into temp and joined into one
// script. A copy is created when it is missing and dropped and recreated when its script has
// changed.
void EmbeddedSession::syncTempTables() {
  QHash<QString, QString> want;
  QStringList txn;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT o.PHYS, json_extract(o.ATTRS, '$.DURATION') FROM \"Q$OBJECTS\" o "
                                                   "WHERE o.OBJECT_TYPE = 'TABLE' AND o.TEMPORARY = 'Y'"))) {
    const QString phys = r[0].toString();
    QStringList parts;
    // Ordering the table first, then indexes, then the rest makes the joined script create the
    // table before anything that refers to it.
    for (const auto &m : sqlRows(db_, QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                                                     "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, name"),
                                 {phys})) {
      QString sql = m[1].toString();
      const QString type = m[0].toString();
      // 13 is the length of "CREATE TABLE " and 15 the length of "CREATE TRIGGER ", so only the
      // leading keywords are replaced.
      if (type == QLatin1String("table")) sql.replace(0, 13, QStringLiteral("CREATE TEMP TABLE "));
      else if (type == QLatin1String("index")) {
        static const QRegularExpression re(QStringLiteral("^CREATE (UNIQUE )?INDEX "));
        // The capture group keeps UNIQUE, and the index name gets the temp. prefix.
        sql.replace(re, QStringLiteral("CREATE \\1INDEX temp."));
      } else if (type == QLatin1String("trigger")) sql.replace(0, 15, QStringLiteral("CREATE TEMP TRIGGER "));
      parts << sql;
    }
    if (parts.isEmpty()) continue;
    want.insert(phys, parts.join(QStringLiteral(";\n")));
    // A table whose DURATION is anything other than SYS$SESSION is transaction-scoped. Its rows
    // are deleted by clearTransactionTempTables at commit and rollback.
    if (r[1].toString() != QLatin1String("SYS$SESSION")) txn << phys;
  }
  // copies whose definition changed or went away are dropped (with their rows)
  for (auto it = tempTables_.begin(); it != tempTables_.end();) {
    // A table no longer wanted yields an empty script from value(), so it differs from the stored
    // one and is dropped like a changed table.
    if (want.value(it.key()) != it.value()) {
      sqlite3_exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(sqlQuote(it.key())).toUtf8().constData(), nullptr, nullptr, nullptr);
      it = tempTables_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
    if (tempTables_.contains(it.key())) continue;
    sqlExec(db_, it.value());
    tempTables_.insert(it.key(), it.value());
  }
  // Replaced as a whole, so tables that have become session-scoped stop being emptied at commit.
  transactionTempTables_ = txn;
}

void EmbeddedSession::clearTransactionTempTables() {
  for (const QString &phys : transactionTempTables_)
    sqlite3_exec(db_, QStringLiteral("DELETE FROM temp.%1").arg(sqlQuote(phys)).toUtf8().constData(), nullptr, nullptr, nullptr);
}

ExecResult EmbeddedSession::executeTransaction(const QString &sql) {
  Parser p(sql);
  ExecResult r;
  r.kind = StatementKind::Transaction;
  if (p.acceptKw("COMMIT")) {
    p.acceptKw("WORK");
    // The COMMENT text token is read and discarded.
    if (p.acceptKw("COMMENT")) p.next();
    while (p.acceptKw("WRITE") || p.acceptKw("WAIT") || p.acceptKw("NOWAIT") || p.acceptKw("IMMEDIATE") || p.acceptKw("BATCH")) {}
    p.expectEnd();
    commit();
    return r;
  }
  if (p.acceptKw("ROLLBACK")) {
    p.acceptKw("WORK");
    if (p.acceptKw("TO")) {
      p.acceptKw("SAVEPOINT");
      const QString name = p.parseName();
      p.expectEnd();
      // Savepoints live in the engine as "SP$" plus the name, so savepoint A is "SP$A". Without an
      // open transaction, the statement fails with 1086 before reaching the engine.
      if (!inTxn_) throw DbException(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
      const int rc = sqlite3_exec(db_, QStringLiteral("ROLLBACK TO %1").arg(sqlQuote(QStringLiteral("SP$") + name)).toUtf8().constData(),
                                  nullptr, nullptr, nullptr);
      // Any engine failure is reported as the unknown-savepoint error. A successful ROLLBACK TO
      // keeps the transaction open, so inTxn_ is left as it is.
      if (rc != SQLITE_OK)
        throw DbException(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
      return r;
    }
    p.expectEnd();
    rollback();
    return r;
  }
  if (p.acceptKw("SAVEPOINT")) {
    const QString name = p.parseName();
    p.expectEnd();
    // The write transaction is opened first, so the engine's SAVEPOINT nests inside it instead of
    // beginning a transaction of its own.
    ensureWriteTransaction();
    runSql(QStringLiteral("SAVEPOINT %1").arg(sqlQuote(QStringLiteral("SP$") + name)));
    return r;
  }
  // SET TRANSACTION ...: the engine's transactions are serializable already
  return r;
}

ExecResult EmbeddedSession::executeLockTable(const QString &sql) {
  Parser p(sql);
  p.expectKw("LOCK");
  p.expectKw("TABLE");
  std::vector<qint64> tables;
  do {
    TableRef t = p.parseTableRef();
    CatObjectPtr o = catalog_->resolve(t.name, ctx_.currentSchema, t.pos);
    // Any resolved object other than a table fails with 942 at its position.
    if (o->type != QLatin1String("TABLE")) throw DbException(942, QStringLiteral("table or view does not exist"), t.pos);
    tables.push_back(o->id);
  } while (p.acceptOp(","));
  p.expectKw("IN");
  QStringList words;
  while (!p.peekKw("MODE") && !p.atEnd()) words << p.next().text.toUpper();
  p.expectKw("MODE");
  // the lock modes as V$LOCK numbers them
  const QString m = words.join(QLatin1Char(' '));
  const int mode = m == QLatin1String("ROW SHARE") || m == QLatin1String("SHARE UPDATE") ? 2
                   : m == QLatin1String("ROW EXCLUSIVE")                                  ? 3
                   : m == QLatin1String("SHARE")                                          ? 4
                   : m == QLatin1String("SHARE ROW EXCLUSIVE")                            ? 5
                                                                                          : 6;
  int wait = -1;
  if (p.acceptKw("NOWAIT")) wait = 0;
  else if (p.acceptKw("WAIT")) wait = p.next().text.toInt() * 1000;
  p.expectEnd();
  ensureWriteTransaction(wait);
  // Each locked table is recorded as a zero-row change, which can only raise its kept mode.
  for (qint64 id : tables) noteTableChange(id, 0, mode);
  ExecResult r;
  r.kind = StatementKind::Other;
  return r;
}

} // namespace quarn::embedded
