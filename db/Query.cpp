#include "db/Query.h"
#include "db/SqlText.h"

#include "db/Session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace quarn {

namespace {

// Fetch size for fetching everything: big enough that the per-batch round
// trip to the worker does not matter, small enough to keep progress lively.
int bulkBatch(int fetchRows) { return qMax(fetchRows, 2000); }

// A result set shared with whoever received it (an out bind's value).
class SharedCursor : public DriverCursor {
public:
  explicit SharedCursor(std::shared_ptr<DriverCursor> c) : c_(std::move(c)) {}
  const QList<Column> &columns() const override { return c_->columns(); }
  bool fetch(int maxRows, std::vector<Row> &out) override { return c_->fetch(maxRows, out); }
  bool fetchInto(int maxRows, RowBatch &out) override { return c_->fetchInto(maxRows, out); }
  void close() override { c_->close(); }

private:
  std::shared_ptr<DriverCursor> c_;
};

} // namespace

Query::Query(QObject *parent) : DataSet(parent) {}

Query::Query(Session *session, QObject *parent) : DataSet(parent) { setSession(session); }

Query::~Query() {
  try {
    close();
  } catch (...) {
  }
  if (cursor_) (void)cursor_.release();   // session gone: the driver freed it with its connection
}

void Query::setSession(Session *s) {
  if (s == session_) return;
  close();
  if (session_) QObject::disconnect(session_, nullptr, this, nullptr);
  session_ = s;
  if (s) {
    QObject::connect(s, &Session::aboutToDisconnect, this, [this] {
      try {
        close();
      } catch (...) {
      }
    });
  }
}

void Query::checkSession() const {
  if (!session_) throw DbException::local(QStringLiteral("No session is assigned to the query"));
  if (!session_->isConnected()) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
}

// ---------------------------------------------------------------- text

void Query::setSQL(const QString &sql) {
  if (sql == sql_) return;
  close();
  sql_ = sql;
  rebuildParams();
}

void Query::clear() {
  close();
  sql_.clear();
  params_.clear();
  macroNames_.clear();
  macros_.clear();
}

void Query::addLine(const QString &line) { setSQL(sql_ + line + QLatin1Char('\n')); }
void Query::appendSQL(const QString &text) { setSQL(sql_ + text); }

void Query::setParamCheck(bool on) {
  if (on == paramCheck_) return;
  paramCheck_ = on;
  rebuildParams();
}

void Query::setMacroCheck(bool on) {
  if (on == macroCheck_) return;
  close();
  macroCheck_ = on;
  rebuildParams();
}

void Query::rebuildParams() {
  QList<Param> old = params_;
  params_.clear();
  if (paramCheck_) {
    for (const QString &n : SqlText::paramNames(sql_)) {
      Param p;
      p.name = n;
      for (const Param &o : old)
        if (o.name.compare(n, Qt::CaseInsensitive) == 0) {
          p = o;
          p.name = n;
          break;
        }
      params_.append(p);
    }
  }
  macroNames_ = macroCheck_ ? SqlText::macroNames(sql_) : QStringList();
  QHash<QString, QString> keep;
  for (const QString &m : macroNames_)
    if (macros_.contains(m)) keep.insert(m, macros_.value(m));
  macros_ = keep;
}

QString Query::finalSQL() const { return macroCheck_ ? SqlText::expandMacros(sql_, macros_) : sql_; }

StatementInfo Query::statementInfo() const { return SqlText::classify(finalSQL()); }

QStringList Query::paramNames() const {
  QStringList n;
  for (const Param &p : params_) n << p.name;
  return n;
}

Param *Query::findParam(const QString &name) {
  QString n = name;
  if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
  for (Param &p : params_)
    if (p.name.compare(n, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

Param &Query::paramByName(const QString &name) {
  Param *p = findParam(name);
  if (!p) throw DbException::local(QStringLiteral("Parameter '%1' not found").arg(name));
  return *p;
}

Param &Query::paramAt(int index) {
  if (index < 0 || index >= params_.size()) throw DbException::local(QStringLiteral("Parameter index %1 out of range").arg(index));
  return params_[index];
}

void Query::setParam(const QString &name, const Value &v, DataType type, ParamDirection dir) {
  Param &p = paramByName(name);
  p.value = v;
  if (type != DataType::Unknown) p.type = type;
  p.direction = dir;
}

void Query::setParam(int index, const Value &v, DataType type, ParamDirection dir) {
  Param &p = paramAt(index);
  p.value = v;
  if (type != DataType::Unknown) p.type = type;
  p.direction = dir;
}

Value Query::paramValue(const QString &name) const {
  return const_cast<Query *>(this)->paramByName(name).value;
}

QString Query::macroValue(const QString &name) const { return macros_.value(name.toUpper()); }

void Query::setMacro(const QString &name, const QString &value) {
  QString n = name.toUpper();
  while (n.startsWith(QLatin1Char('&'))) n.remove(0, 1);
  if (macros_.value(n) == value && macros_.contains(n)) return;
  close();
  macros_.insert(n, value);
}

// ---------------------------------------------------------------- execution

void Query::open() { runStatement(); }
void Query::execute() { runStatement(); }

void Query::runStatement() {
  close();
  releaseImplicitResults();
  checkSession();
  lastError_ = DbError();
  warnings_.clear();
  lastRowId_.clear();
  rowsAffected_ = 0;
  const QString text = finalSQL();
  kind_ = SqlText::classify(text).kind;
  QList<Param> binds = params_;
  const int first = fetchAll_ ? -1 : fetchRows_;
  const int bulk = bulkBatch(fetchRows_);

  struct Out {
    ExecResult r;
    QList<Column> cols;
    RowBatch batch;
    bool more = false;
  };
  executing_ = true;
  Q_EMIT executingChanged(true);
  Out out;
  try {
    out = session_->run([&](DriverConnection &c) {
      Out o;
      o.r = c.execute(text, binds);
      if (o.r.cursor) {
        o.cols = o.r.cursor->columns();
        o.batch.reset(int(o.cols.size()));
        if (first < 0) {
          while (o.r.cursor->fetchInto(bulk, o.batch)) {}
          o.more = false;
        } else {
          o.more = o.r.cursor->fetchInto(first, o.batch);
        }
      }
      return o;
    });
  } catch (const DbException &e) {
    executing_ = false;
    lastError_ = e.error();
    Q_EMIT executingChanged(false);
    throw;
  } catch (...) {
    executing_ = false;
    Q_EMIT executingChanged(false);
    throw;
  }
  executing_ = false;
  Q_EMIT executingChanged(false);
  // Out parameters come back in binds.
  for (int i = 0; i < params_.size() && i < binds.size(); ++i)
    if (params_[i].direction != ParamDirection::In) params_[i] = binds[i];
  kind_ = out.r.kind;
  rowsAffected_ = out.r.rowsAffected;
  warnings_ = out.r.warnings;
  lastRowId_ = out.r.lastRowId;
  for (std::unique_ptr<DriverCursor> &c : out.r.implicitResults)
    if (c) implicit_.push_back(std::shared_ptr<DriverCursor>(std::move(c)));
  if (!out.r.cursor) return;
  takeCursor(std::move(out.r.cursor), std::move(out.cols), std::move(out.batch), out.more);
}

void Query::takeCursor(std::unique_ptr<DriverCursor> cursor, QList<Column> cols, RowBatch &&batch, bool more) {
  cursor_ = std::move(cursor);
  columns_ = std::move(cols);
  rows_.reset(int(columns_.size()));
  originals_.clear();
  deleted_.clear();
  active_ = true;
  fetchedAll_ = false;
  state_ = State::Browse;
  rows_.appendBatch(std::move(batch));
  if (!more) {
    fetchedAll_ = true;
    releaseCursor();
  }
  rowsAffected_ = rows_.rowCount();
  resetCursor();
  Q_EMIT opened();
  if (rows_.rowCount() > 0) Q_EMIT rowsAppended(0, rows_.rowCount() - 1);
}

std::vector<std::shared_ptr<DriverCursor>> Query::takeImplicitResults() { return std::exchange(implicit_, {}); }

void Query::releaseImplicitResults() {
  if (implicit_.empty()) return;
  auto left = std::make_shared<std::vector<std::shared_ptr<DriverCursor>>>(std::exchange(implicit_, {}));
  if (!session_ || !session_->isConnected()) return;   // freed with the connection
  session_->post(
      [left](DriverConnection &) {
        for (auto &c : *left) {
          try {
            if (c.use_count() == 1) c->close();
          } catch (...) {
          }
          c.reset();
        }
      },
      nullptr, nullptr);
}

void Query::openCursor(std::shared_ptr<DriverCursor> cursor) {
  close();
  if (!cursor) return;
  checkSession();
  lastError_ = DbError();
  warnings_.clear();
  lastRowId_.clear();
  rowsAffected_ = 0;
  kind_ = StatementKind::Query;
  const int first = fetchAll_ ? -1 : fetchRows_;
  const int bulk = bulkBatch(fetchRows_);
  auto own = std::make_unique<SharedCursor>(std::move(cursor));
  struct Out {
    QList<Column> cols;
    RowBatch batch;
    bool more = false;
  };
  Out out;
  try {
    out = session_->run([&](DriverConnection &) {
      Out o;
      o.cols = own->columns();
      o.batch.reset(int(o.cols.size()));
      if (first < 0) {
        while (own->fetchInto(bulk, o.batch)) {}
      } else {
        o.more = own->fetchInto(first, o.batch);
      }
      return o;
    });
  } catch (const DbException &e) {
    lastError_ = e.error();
    throw;
  }
  readOnly_ = true;
  takeCursor(std::move(own), std::move(out.cols), std::move(out.batch), out.more);
}

void Query::releaseCursor() {
  if (!cursor_) return;
  if (!session_ || !session_->isConnected()) {
    // The connection is closed; the driver owns nothing the cursor could free.
    (void)cursor_.release();
    return;
  }
  auto holder = std::make_shared<std::unique_ptr<DriverCursor>>(std::move(cursor_));
  session_->post(
      [holder](DriverConnection &) {
        if (*holder) {
          try {
            (*holder)->close();
          } catch (...) {
          }
          holder->reset();
        }
      },
      nullptr, nullptr);
}

void Query::close() {
  if (state_ == State::Edit || state_ == State::Insert) leaveEditState();
  ++generation_;
  asyncFetching_ = false;
  if (bgFetching_) {
    bgFetching_ = false;
    bgCancel_.storeRelaxed(1);
  }
  releaseCursor();
  const bool was = active_;
  active_ = false;
  fetchedAll_ = true;
  columns_.clear();
  rows_.reset(0);
  originals_.clear();
  deleted_.clear();
  state_ = State::Inactive;
  cur_ = -1;
  eof_ = bof_ = true;
  if (was) Q_EMIT closed();
}

void Query::refresh() {
  const int rec = recNo();
  open();
  if (rec > 1) setRecNo(qMin(rec, qMax(1, rowCount())));
  Q_EMIT layoutReset();
}

void Query::breakExec() {
  bgCancel_.storeRelaxed(1);
  if (session_) session_->cancel();
}

// ---------------------------------------------------------------- fetching

int Query::appendBatch(RowBatch &&b, bool more) {
  const int first = rows_.rowCount();
  rows_.appendBatch(std::move(b));
  const int added = rows_.rowCount() - first;
  if (!more) {
    fetchedAll_ = true;
    releaseCursor();
  }
  rowsAffected_ = rows_.rowCount();
  if (added > 0) {
    if (cur_ < 0) cur_ = 0;
    eof_ = false;
    Q_EMIT rowsAppended(first, first + added - 1);
  }
  return added;
}

int Query::fetchMore(int maxRows) {
  if (!canFetchMore() || maxRows <= 0) return 0;
  checkSession();
  DriverCursor *cur = cursor_.get();
  RowBatch b(int(columns_.size()));
  bool more = false;
  try {
    more = session_->run([&](DriverConnection &) { return cur->fetchInto(maxRows, b); });
  } catch (const DbException &e) {
    lastError_ = e.error();
    throw;
  }
  return appendBatch(std::move(b), more);
}

bool Query::fetchNextBatch() { return canFetchMore() && fetchMore(fetchRows_) > 0; }

void Query::fetchAllRows() {
  if (asyncFetching_ && !bgFetching_) {
    QEventLoop loop;
    auto c1 = QObject::connect(this, &Query::batchFetched, &loop, &QEventLoop::quit);
    auto c2 = QObject::connect(this, &DataSet::closed, &loop, &QEventLoop::quit);
    if (asyncFetching_) loop.exec();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
  }
  if (bgFetching_) {
    QEventLoop loop;
    auto c1 = QObject::connect(this, &Query::fetchFinished, &loop, &QEventLoop::quit);
    auto c2 = QObject::connect(this, &Query::fetchFailed, &loop, &QEventLoop::quit);
    auto c3 = QObject::connect(this, &DataSet::closed, &loop, &QEventLoop::quit);
    if (bgFetching_) loop.exec();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
  }
  while (canFetchMore()) fetchMore(bulkBatch(fetchRows_));
}

void Query::startFetchAll() {
  if (bgFetching_) return;
  if (!active_ || fetchedAll_) {
    if (active_) Q_EMIT fetchFinished(rowCount());
    return;
  }
  checkSession();
  bgFetching_ = true;
  bgCancel_.storeRelaxed(0);
  // A single batch already on its way is taken over by the fetch-all.
  if (!asyncFetching_) postBatch(bulkBatch(fetchRows_));
}

void Query::cancelFetch() { bgCancel_.storeRelaxed(1); }

void Query::fetchMoreAsync(int maxRows) {
  if (!canFetchMore() || maxRows <= 0 || !session_ || !session_->isConnected()) return;
  asyncFetching_ = true;
  postBatch(maxRows);
}

void Query::postBatch(int maxRows) {
  auto batch = std::make_shared<RowBatch>(int(columns_.size()));
  auto more = std::make_shared<bool>(false);
  DriverCursor *cur = cursor_.get();
  const quint64 gen = generation_;
  // The cursor outlives this task: releasing it is queued behind it.
  session_->post([cur, batch, more, maxRows](DriverConnection &) { *more = cur->fetchInto(maxRows, *batch); }, this,
                 [this, batch, more, gen](std::exception_ptr e) {
                   if (gen != generation_) return;
                   const bool single = asyncFetching_;
                   asyncFetching_ = false;
                   if (e) {
                     QString msg = QStringLiteral("ORA-01013: user requested cancel of current operation");
                     try {
                       std::rethrow_exception(e);
                     } catch (const DbException &x) {
                       lastError_ = x.error();
                       msg = x.message();
                     } catch (const std::exception &x) {
                       msg = QString::fromLocal8Bit(x.what());
                     } catch (...) {
                     }
                     const bool wasAll = bgFetching_;
                     bgFetching_ = false;
                     if (single) Q_EMIT batchFetched(0);
                     if (wasAll || !single) Q_EMIT fetchFailed(msg);
                     return;
                   }
                   const int added = appendBatch(std::move(*batch), *more);
                   if (single) Q_EMIT batchFetched(added);
                   if (!bgFetching_) return;
                   Q_EMIT progress(rowCount());
                   if (fetchedAll_ || bgCancel_.loadRelaxed()) {
                     bgFetching_ = false;
                     Q_EMIT fetchFinished(rowCount());
                     return;
                   }
                   postBatch(bulkBatch(fetchRows_));
                 });
}

// ---------------------------------------------------------------- rows

Value Query::valueAt(int row, int col) const { return rows_.valueAt(row, col); }

void Query::textAt(int row, int col, QString &out) const { rows_.textAt(row, col, out); }

// ---------------------------------------------------------------- updating

void Query::setCachedUpdates(bool on) {
  if (on == cachedUpdates_) return;
  if (!on && updatesPending()) cancelUpdates();
  cachedUpdates_ = on;
}

QString Query::updatingTable() const {
  return updatingTable_.isEmpty() ? SqlText::firstTable(finalSQL()) : updatingTable_;
}

int Query::rowIdColumn() const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList Query::keyFieldList() const {
  QStringList k = keyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString &s : k) s = s.trimmed();
  if (k.isEmpty() && rowIdColumn() >= 0) k << QStringLiteral("ROWID");
  return k;
}

bool Query::canModify() const {
  if (!active_ || readOnly_) return false;
  const QStringList keys = keyFieldList();
  if (keys.isEmpty() || updatingTable().isEmpty()) return false;
  for (const QString &k : keys)
    if (fieldIndex(k) < 0) return false;
  return true;
}

bool Query::updatesPending() const { return pendingUpdateCount() > 0; }

int Query::pendingUpdateCount() const {
  int n = int(deleted_.size());
  for (int r = 0; r < rows_.rowCount(); ++r)
    if (rows_.rowFlags(r) != RowStore::Unchanged) ++n;
  return n;
}

void Query::appendKeyCondition(QString &sql, QList<Param> &binds, const Row &original) const {
  const QStringList keys = keyFieldList();
  sql += QLatin1String(" WHERE ");
  for (int i = 0; i < keys.size(); ++i) {
    if (i) sql += QLatin1String(" AND ");
    const int col = fieldIndex(keys[i]);
    const Value v = col >= 0 && col < int(original.size()) ? original[size_t(col)] : Value();
    const bool rowid = keys[i].compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
    const QString lhs = rowid ? QStringLiteral("ROWID") : SqlText::quoteIdentifier(columns_[col].name);
    if (v.isNull()) {
      sql += lhs + QLatin1String(" IS NULL");
      continue;
    }
    Param p;
    p.name = QStringLiteral("K%1").arg(i + 1);
    p.value = v;
    p.type = rowid ? DataType::RowId : columns_[col].type;
    binds.append(p);
    sql += lhs + QLatin1String(" = :") + p.name;
  }
}

qint64 Query::sendChange(const QString &sql, QList<Param> &binds, QString *rowId) {
  checkSession();
  Q_EMIT aboutToSendChange();
  struct Res {
    qint64 n;
    QString rowId;
  };
  const Res r = session_->run([&](DriverConnection &c) {
    ExecResult e = c.execute(sql, binds);
    if (e.cursor) e.cursor->close();
    return Res{e.rowsAffected, e.lastRowId};
  });
  if (rowId) *rowId = r.rowId;
  return r.n;
}

void Query::sendUpdate(const Row &original, const Row &now) {
  const int rid = rowIdColumn();
  QString sql = QStringLiteral("UPDATE ") + updatingTable() + QLatin1String(" SET ");
  QList<Param> binds;
  int n = 0;
  for (int c = 0; c < columns_.size() && c < int(now.size()); ++c) {
    if (c == rid) continue;
    if (c < int(original.size()) && original[size_t(c)] == now[size_t(c)]) continue;
    Param p;
    p.name = QStringLiteral("P%1").arg(++n);
    p.value = now[size_t(c)];
    p.type = columns_[c].type;
    binds.append(p);
    if (n > 1) sql += QLatin1String(", ");
    sql += SqlText::quoteIdentifier(columns_[c].name) + QLatin1String(" = :") + p.name;
  }
  if (n == 0) return;
  appendKeyCondition(sql, binds, original);
  if (sendChange(sql, binds) == 0)
    throw DbException::local(QCoreApplication::translate("Query", "레코드를 찾을 수 없습니다. 다른 사용자가 변경하거나 삭제하였습니다."));
}

void Query::sendDelete(const Row &original) {
  QString sql = QStringLiteral("DELETE FROM ") + updatingTable();
  QList<Param> binds;
  appendKeyCondition(sql, binds, original);
  if (sendChange(sql, binds) == 0)
    throw DbException::local(QCoreApplication::translate("Query", "레코드를 찾을 수 없습니다. 다른 사용자가 변경하거나 삭제하였습니다."));
}

QString Query::sendInsert(const Row &now) {
  const int rid = rowIdColumn();
  QString cols, vals;
  QList<Param> binds;
  int n = 0;
  for (int c = 0; c < columns_.size() && c < int(now.size()); ++c) {
    if (c == rid || now[size_t(c)].isNull()) continue;
    Param p;
    p.name = QStringLiteral("P%1").arg(++n);
    p.value = now[size_t(c)];
    p.type = columns_[c].type;
    binds.append(p);
    if (n > 1) {
      cols += QLatin1String(", ");
      vals += QLatin1String(", ");
    }
    cols += SqlText::quoteIdentifier(columns_[c].name);
    vals += QLatin1Char(':') + p.name;
  }
  QString sql = QStringLiteral("INSERT INTO ") + updatingTable();
  if (n == 0)
    sql += QLatin1String(" VALUES (NULL)");
  else
    sql += QLatin1String(" (") + cols + QLatin1String(") VALUES (") + vals + QLatin1Char(')');
  QString rowId;
  sendChange(sql, binds, &rowId);
  return rowId;
}

int Query::doPost(int row, const Row &values, bool inserting) {
  Row v = values;
  if (inserting) {
    if (!cachedUpdates_) {
      const QString rowId = sendInsert(v);
      const int rid = rowIdColumn();
      if (rid >= 0 && !rowId.isEmpty()) v[size_t(rid)] = Value::text(rowId);
    }
    const int at = qBound(0, row, rows_.rowCount());
    rows_.insertRow(at, v);
    if (cachedUpdates_) rows_.setRowFlags(at, RowStore::Inserted);
    Q_EMIT rowInserted(at);
    return at;
  }
  const Row before = rows_.row(row);
  if (!cachedUpdates_) {
    sendUpdate(before, v);
    rows_.setRow(row, v);
  } else {
    const quint8 f = rows_.rowFlags(row);
    if (f == RowStore::Unchanged) {
      quint32 tag = rows_.rowTag(row);
      if (tag == 0) {
        tag = nextTag_++;
        rows_.setRowTag(row, tag);
      }
      originals_.insert(tag, before);
    }
    rows_.setRow(row, v);
    rows_.setRowFlags(row, f == RowStore::Unchanged ? quint8(RowStore::Modified) : f);
  }
  Q_EMIT rowChanged(row);
  return row;
}

void Query::doDelete(int row) {
  const quint8 f = rows_.rowFlags(row);
  if (!cachedUpdates_) {
    sendDelete(rows_.row(row));
  } else if (f != RowStore::Inserted) {
    const quint32 tag = rows_.rowTag(row);
    Row orig = f == RowStore::Modified ? originals_.take(tag) : rows_.row(row);
    deleted_.push_back(Deleted{row, std::move(orig), tag});
  }
  rows_.removeRow(row);
  Q_EMIT rowRemoved(row);
}

void Query::applyUpdates() {
  if (state_ == State::Edit || state_ == State::Insert) post();
  while (!deleted_.empty()) {
    sendDelete(deleted_.front().values);
    deleted_.erase(deleted_.begin());
  }
  const int rid = rowIdColumn();
  for (int r = 0; r < rows_.rowCount(); ++r) {
    const quint8 f = rows_.rowFlags(r);
    if (f == RowStore::Modified) {
      const quint32 tag = rows_.rowTag(r);
      sendUpdate(originals_.value(tag), rows_.row(r));
      originals_.remove(tag);
      rows_.setRowFlags(r, RowStore::Unchanged);
    } else if (f == RowStore::Inserted) {
      Row v = rows_.row(r);
      const QString rowId = sendInsert(v);
      if (rid >= 0 && !rowId.isEmpty()) {
        v[size_t(rid)] = Value::text(rowId);
        rows_.setRow(r, v);
        Q_EMIT rowChanged(r);
      }
      rows_.setRowFlags(r, RowStore::Unchanged);
    }
  }
}

void Query::cancelUpdates() {
  if (state_ == State::Edit || state_ == State::Insert) cancel();
  // Inserted rows go, modified rows get their fetched values back, deleted
  // rows return where they were (latest deletion first).
  for (int r = rows_.rowCount() - 1; r >= 0; --r) {
    const quint8 f = rows_.rowFlags(r);
    if (f == RowStore::Inserted) {
      rows_.removeRow(r);
    } else if (f == RowStore::Modified) {
      rows_.setRow(r, originals_.value(rows_.rowTag(r)));
      rows_.setRowFlags(r, RowStore::Unchanged);
    }
  }
  for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
    const int at = qBound(0, it->row, rows_.rowCount());
    rows_.insertRow(at, it->values);
    rows_.setRowTag(at, it->tag);
  }
  deleted_.clear();
  originals_.clear();
  if (cur_ >= rows_.rowCount()) cur_ = rows_.rowCount() - 1;
  Q_EMIT layoutReset();
}

void Query::refreshRecord() {
  checkBrowse("refresh");
  if (cur_ < 0) return;
  const QStringList keys = keyFieldList();
  if (keys.isEmpty()) throw DbException::local(QStringLiteral("The query has no key fields to find the record by"));
  // Re-running the statement is the one way that gives the same columns for
  // any select list; the record is found again by its key.
  Query q(session_);
  q.setSQL(sql_);
  for (const Param &p : params_) *q.findParam(p.name) = p;
  for (auto it = macros_.begin(); it != macros_.end(); ++it) q.setMacro(it.key(), it.value());
  q.setFetchRows(qMax(fetchRows_, 500));
  q.open();
  QList<Value> want;
  for (const QString &k : keys) want << valueAt(cur_, fieldIndex(k));
  if (!q.locate(keys, want)) {
    doDelete(cur_);
    if (cur_ >= rowCount()) cur_ = rowCount() - 1;
    return;
  }
  rows_.setRow(cur_, q.rowStore().row(q.currentRow()));
  rows_.setRowFlags(cur_, RowStore::Unchanged);
  Q_EMIT rowChanged(cur_);
}

} // namespace quarn
