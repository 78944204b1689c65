#pragma once
// An embedded Oracle-dialect database: one SQLite file holding every schema,
// the dictionary and the users. Shared by all sessions of the process that
// open the same file; each session has its own SQLite connection.
//
// The Oracle Net listener uses this class directly: it looks a user up with
// userAuth() to run O5LOGON against the stored verifiers, then opens a
// session for the verified identity with openVerified().

#include "db/Driver.h"
#include "db/embedded/EngineMetrics.h"
#include "db/embedded/PasswordVerifier.h"
#include "db/embedded/SessionStore.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace quarn::embedded {

class EmbeddedSession;

struct ClientInfo {
  QString program;
  QString machine;
  QString osUser;
  QString terminal;
  QString process;
  QString module; // as the client names itself at logon (connect data)
};

class EmbeddedDatabase : public std::enable_shared_from_this<EmbeddedDatabase> {
public:
  // The per-user sample database: $QUARN_DATA_DIR/sample.qdb, else the
  // application data folder + "/sample.qdb".
  static QString defaultPath();
  // "" or "embedded" -> defaultPath(); "embedded:PATH" -> PATH.
  static QString pathForServer(const QString &server);
  // Opens (creating it with the sample content when missing) the database in
  // path. Throws DbException when the file is not a usable database.
  static std::shared_ptr<EmbeddedDatabase> open(const QString &path);
  // Writes a fresh sample database to path (which must not exist).
  static void createSample(const QString &path);

  ~EmbeddedDatabase();
  QString path() const { return path_; }

  struct UserAuth {
    QString user;
    bool locked = false;
    bool dba = false;
    QList<PasswordVerifier> verifiers; // 11g and 12c
  };
  std::optional<UserAuth> userAuth(const QString &user) const;
  bool checkPassword(const QString &user, const QString &password) const;

  // Connects with a password (ORA-01017 when it does not match).
  std::unique_ptr<DriverConnection> connect(const ConnectParams &params);
  // Opens a session for an identity already verified by the caller.
  std::unique_ptr<DriverConnection> openVerified(const QString &user, ConnectMode mode = ConnectMode::Normal,
                                                 const ClientInfo &client = {});

  // How long a write waits for another session's transaction; -1 (the
  // default): until that transaction ends or the waiting call is cancelled.
  int busyTimeoutMs() const { return busyTimeoutMs_.load(); }
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_.store(ms); }

  // The instance's bookkeeping of sessions, transactions and statements,
  // shared with every other process that has the file open.
  SessionStore &sessionStore() { return *store_; }
  // Sessions of this process, for a kill to reach them.
  void attachSession(int sid, EmbeddedSession *s);
  void detachSession(int sid);
  // ALTER SYSTEM KILL SESSION: ORA-00030 when no session has this pair.
  void killSession(int sid, int serial);
  int peakSessions() const { return store_->peakSessions(); }  // most sessions open at once (V$RESOURCE_LIMIT)
  int peakTransactions() const { return store_->peakTransactions(); } // most transactions open at once

  // What the database measures of itself, shared by all its sessions.
  EngineMetrics &metrics() { return metrics_; }

private:
  explicit EmbeddedDatabase(const QString &path);
  QString path_;
  std::atomic<int> busyTimeoutMs_{-1};
  void killLocal(int sid);
  std::unique_ptr<SessionStore> store_;
  mutable QMutex mutex_;
  std::map<int, EmbeddedSession *> local_;
  EngineMetrics metrics_;
};

} // namespace quarn::embedded
