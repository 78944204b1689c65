#include "app/core/SessionLink.h"

#include "db/DbError.h"
#include "db/Session.h"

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

} // namespace quarn

namespace quarn {

OraSessionLink::OraSessionLink() : session_(std::make_unique<Session>()) {}

OraSessionLink::~OraSessionLink() = default;   // Session closes (rolling back) itself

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
