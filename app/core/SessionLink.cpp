#include "app/core/SessionLink.h"

#include "db/DbError.h"
#include "db/TOraSession.h"

namespace quarn {

QString optimizerModeName(OptimizerMode m) {
  switch (m) {
  case OptimizerMode::Default:
  case OptimizerMode::AllRows: return QStringLiteral("ALL_ROWS");
  case OptimizerMode::Choose: return QStringLiteral("CHOOSE");
  case OptimizerMode::Rule: return QStringLiteral("RULE");
  case OptimizerMode::FirstRows: return QStringLiteral("FIRST_ROWS");
  case OptimizerMode::FirstRows1: return QStringLiteral("FIRST_ROWS_1");
  case OptimizerMode::FirstRows10: return QStringLiteral("FIRST_ROWS_10");
  case OptimizerMode::FirstRows100: return QStringLiteral("FIRST_ROWS_100");
  case OptimizerMode::FirstRows1000: return QStringLiteral("FIRST_ROWS_1000");
  }
  return QStringLiteral("ALL_ROWS");
}

int SelectResult::columnIndex(const QString &name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString SelectResult::text(size_t row, const QString &column) const {
  int c = columnIndex(column);
  if (c < 0 || row >= rows.size() || size_t(c) >= rows[row].size())
    return {};
  return rows[row][size_t(c)].toString();
}

DriverSessionLink::DriverSessionLink() = default;

DriverSessionLink::~DriverSessionLink() {
  try {
    close();
  } catch (...) {
    // A broken connection cannot be closed cleanly; dropping it is all that is left.
  }
}

DriverConnection &DriverSessionLink::conn() const {
  if (!conn_)
    throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  return *conn_;
}

void DriverSessionLink::open(const ConnectParams &params) {
  auto c = DriverRegistry::connect(params);
  c->setAutoCommit(params.autoCommit);
  conn_ = std::move(c);
  params_ = params;
  mode_ = OptimizerMode::Default;
  explicitTransaction_ = false;
}

void DriverSessionLink::close() {
  if (!conn_)
    return;
  auto c = std::move(conn_);
  c->close();
}

void DriverSessionLink::reconnect() {
  ConnectParams p = params_;
  OptimizerMode mode = mode_;
  if (conn_) {
    try {
      conn_->close();
    } catch (...) {
      // The old connection is being replaced; its errors do not matter.
    }
    conn_.reset();
  }
  open(p);
  if (mode != OptimizerMode::Default)
    setOptimizerMode(mode);
}

bool DriverSessionLink::isConnected() const { return conn_ && !conn_->isBroken(); }

void DriverSessionLink::ping() { conn().ping(); }

bool DriverSessionLink::inTransaction() const {
  return conn_ && (explicitTransaction_ || conn_->inTransaction());
}

void DriverSessionLink::startTransaction() {
  conn().setAutoCommit(false);
  explicitTransaction_ = true;
}

void DriverSessionLink::commit() {
  conn().commit();
  explicitTransaction_ = false;
  conn_->setAutoCommit(params_.autoCommit);
}

void DriverSessionLink::rollback() {
  conn().rollback();
  explicitTransaction_ = false;
  conn_->setAutoCommit(params_.autoCommit);
}

QString DriverSessionLink::serverVersion() const { return conn_ ? conn_->serverVersion() : QString(); }

QString DriverSessionLink::userName() const {
  return conn_ ? conn_->userName() : params_.user.toUpper();
}

void DriverSessionLink::execute(const QString &sql) {
  QList<Param> none;
  auto r = conn().execute(sql, none);
  if (r.cursor)
    r.cursor->close();
}

void DriverSessionLink::setOptimizerMode(OptimizerMode m) {
  execute(QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = ") + optimizerModeName(m));
  mode_ = m;
}

SelectResult DriverSessionLink::select(const QString &sql, int maxRows) {
  QList<Param> none;
  auto r = conn().execute(sql, none);
  SelectResult out;
  if (!r.cursor)
    return out;
  out.columns = r.cursor->columns();
  while (int(out.rows.size()) < maxRows) {
    bool more = r.cursor->fetch(qMin(500, maxRows - int(out.rows.size())), out.rows);
    if (!more)
      break;
  }
  r.cursor->close();
  return out;
}

} // namespace quarn

namespace quarn {

OraSessionLink::OraSessionLink() : session_(std::make_unique<TOraSession>()) {}

OraSessionLink::~OraSessionLink() = default;   // TOraSession closes (rolling back) itself

void OraSessionLink::open(const ConnectParams &params) {
  session_->setConnectParams(params);
  session_->open();
  mode_ = OptimizerMode::Default;
}

void OraSessionLink::close() { session_->close(); }

void OraSessionLink::reconnect() {
  session_->reconnect();
  if (mode_ != OptimizerMode::Default)
    session_->setOptimizerMode(optimizerModeName(mode_));
}

bool OraSessionLink::isConnected() const { return session_->isConnected() && !session_->isBroken(); }

void OraSessionLink::ping() { session_->ping(); }

bool OraSessionLink::inTransaction() const { return session_->inTransaction(); }

void OraSessionLink::startTransaction() { session_->startTransaction(); }

void OraSessionLink::commit() { session_->commit(); }

void OraSessionLink::rollback() { session_->rollback(); }

QString OraSessionLink::serverVersion() const { return session_->serverVersion(); }

QString OraSessionLink::userName() const {
  QString u = session_->connectedUser();
  return u.isEmpty() ? session_->userName().toUpper() : u;
}

ConnectParams OraSessionLink::params() const { return session_->connectParams(); }

void OraSessionLink::setOptimizerMode(OptimizerMode m) {
  session_->setOptimizerMode(optimizerModeName(m));
  mode_ = m;
}

SelectResult OraSessionLink::select(const QString &sql, int maxRows) {
  return session_->run([&](DriverConnection &c) {
    QList<Param> none;
    auto r = c.execute(sql, none);
    SelectResult out;
    if (!r.cursor)
      return out;
    out.columns = r.cursor->columns();
    while (int(out.rows.size()) < maxRows) {
      if (!r.cursor->fetch(qMin(500, maxRows - int(out.rows.size())), out.rows))
        break;
    }
    r.cursor->close();
    return out;
  });
}

} // namespace quarn
