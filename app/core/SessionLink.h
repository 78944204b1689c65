#pragma once
// The main window's view of one database session: what the session registry,
// the keep-alive timer, the transaction buttons, the optimizer-mode menu and
// the DB-link tool bar need. Every call may throw DbException; the registry
// changes its own state only after a call succeeded.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace quarn {

class Session;

enum class OptimizerMode : quint8 {
  Default, AllRows, Choose, Rule, FirstRows, FirstRows1, FirstRows10, FirstRows100, FirstRows1000
};
// "ALL_ROWS", "FIRST_ROWS_10", ...; Default maps to ALL_ROWS, Oracle's own
// default since 10g, so choosing it really undoes an earlier choice.
QString optimizerModeName(OptimizerMode m);

struct SelectResult {
  QList<Column> columns;
  std::vector<Row> rows;
  int columnIndex(const QString &name) const;   // case-insensitive, -1 when absent
  QString text(size_t row, const QString &column) const;
};

class SessionLink {
public:
  virtual ~SessionLink() = default;

  virtual void open(const ConnectParams &params) = 0;
  virtual void close() = 0;
  virtual void reconnect() = 0;
  virtual bool isConnected() const = 0;
  virtual void ping() = 0;

  virtual bool inTransaction() const = 0;
  virtual void startTransaction() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  virtual QString serverVersion() const = 0;
  virtual QString userName() const = 0;
  virtual ConnectParams params() const = 0;     // as opened (password included)

  virtual void setOptimizerMode(OptimizerMode m) = 0;
  virtual OptimizerMode optimizerMode() const = 0;

  // Short dictionary reads of the main window (ALL_DB_LINKS). At most
  // maxRows rows are read.
  virtual SelectResult select(const QString &sql, int maxRows = 10000) = 0;

  // The access-layer session tool windows bind their queries to; null for
  // sessions that are not backed by one (tests).
  virtual Session *oraSession() { return nullptr; }

  bool autoCommit() const { return params().autoCommit; }
  bool useUnicode() const { return params().useUnicode; }
  bool direct() const { return params().direct; }
  QString server() const { return params().server; }
};

} // namespace quarn

namespace quarn {

// A session over the access layer's Session: every call runs on the
// session's worker thread while the window keeps painting.
class OraSessionLink : public SessionLink {
public:
  OraSessionLink();
  ~OraSessionLink() override;

  void open(const ConnectParams &params) override;
  void close() override;
  void reconnect() override;
  bool isConnected() const override;
  void ping() override;
  bool inTransaction() const override;
  void startTransaction() override;
  void commit() override;
  void rollback() override;
  QString serverVersion() const override;
  QString userName() const override;
  ConnectParams params() const override;
  void setOptimizerMode(OptimizerMode m) override;
  OptimizerMode optimizerMode() const override { return mode_; }
  SelectResult select(const QString &sql, int maxRows) override;
  Session *oraSession() override { return session_.get(); }

private:
  std::unique_ptr<Session> session_;
  OptimizerMode mode_ = OptimizerMode::Default;
};

} // namespace quarn
