#pragma once
// A session that needs no database: connects when told to, counts pings,
// keeps a transaction flag and serves ALL_DB_LINKS rows.

#include "app/core/SessionLink.h"
#include "db/DbError.h"

#include <memory>

namespace quarn::test {


class FakeSession : public SessionLink {
public:
  struct Shared {
    int opens = 0;
    int pings = 0;
    int commits = 0;
    int rollbacks = 0;
    int closes = 0;
    bool failOpen = false;
    bool failCommit = false;
    bool failPing = false;
    bool autoCommit = true;
    bool unicode = true;
    QString version = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Fake");
    // rows of ALL_DB_LINKS: DB_LINK, USERNAME, HOST
    QList<QStringList> dbLinks;
    QStringList statements;
  };

  explicit FakeSession(std::shared_ptr<Shared> s) : s_(std::move(s)) {}

  void open(const ConnectParams &p) override {
    ++s_->opens;
    if (s_->failOpen)
      throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
    params_ = p;
    params_.autoCommit = s_->autoCommit;
    params_.useUnicode = s_->unicode;
    connected_ = true;
  }
  void close() override {
    if (connected_)
      ++s_->closes;
    connected_ = false;
  }
  void reconnect() override { connected_ = true; }
  bool isConnected() const override { return connected_; }
  void ping() override {
    ++s_->pings;
    if (s_->failPing)
      throw DbException(3113, QStringLiteral("end-of-file on communication channel"));
  }
  bool inTransaction() const override { return inTx_; }
  void startTransaction() override { inTx_ = true; }
  void commit() override {
    if (s_->failCommit)
      throw DbException(2091, QStringLiteral("transaction rolled back"));
    ++s_->commits;
    inTx_ = false;
  }
  void rollback() override {
    ++s_->rollbacks;
    inTx_ = false;
  }
  QString serverVersion() const override { return connected_ ? s_->version : QString(); }
  QString userName() const override { return params_.user.toUpper(); }
  ConnectParams params() const override { return params_; }
  void setOptimizerMode(OptimizerMode m) override {
    s_->statements << QStringLiteral("ALTER SESSION SET OPTIMIZER_MODE = ") + optimizerModeName(m);
    mode_ = m;
  }
  OptimizerMode optimizerMode() const override { return mode_; }
  SelectResult select(const QString &sql, int) override {
    s_->statements << sql;
    SelectResult r;
    for (const char *c : {"OWNER", "DB_LINK", "USERNAME", "HOST", "CREATED"}) {
      Column col;
      col.name = QString::fromLatin1(c);
      r.columns << col;
    }
    for (const QStringList &l : s_->dbLinks) {
      Row row{Value::text(QStringLiteral("PUBLIC")), Value::text(l.value(0)),
              l.value(1).isEmpty() ? Value() : Value::text(l.value(1)), Value::text(l.value(2)), Value()};
      r.rows.push_back(row);
    }
    return r;
  }

  void setInTransaction(bool on) { inTx_ = on; }

private:
  std::shared_ptr<Shared> s_;
  ConnectParams params_;
  bool connected_ = false;
  bool inTx_ = false;
  OptimizerMode mode_ = OptimizerMode::Default;
};

inline std::unique_ptr<FakeSession> openFake(std::shared_ptr<FakeSession::Shared> s,
                                             const QString &user = QStringLiteral("scott"),
                                             const QString &server = QStringLiteral("orcl")) {
  auto f = std::make_unique<FakeSession>(std::move(s));
  ConnectParams p;
  p.user = user;
  p.server = server;
  f->open(p);
  return f;
}

} // namespace quarn::test
