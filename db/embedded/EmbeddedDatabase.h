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

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace quarn::embedded {

struct ClientInfo {
  QString program;
  QString machine;
  QString osUser;
  QString terminal;
  QString process;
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

  // How long a write waits for another session's transaction (default 10 s).
  int busyTimeoutMs() const { return busyTimeoutMs_.load(); }
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_.store(ms); }

  // Registry of open sessions (V$SESSION).
  struct SessionEntry {
    int sid = 0;
    int serial = 0;
    qint64 userId = 0;
    QString user, schema, program, machine, osUser, terminal, process, module, action, clientInfo, clientIdentifier;
    double logonTime = 0;
    QString status = QStringLiteral("INACTIVE");
    QString sqlId, prevSqlId;
    qint64 lastCallMs = 0;
    int command = 0;
    bool inTransaction = false; // as the session's last call left it
  };
  int registerSession(SessionEntry e);
  void updateSession(int sid, const std::function<void(SessionEntry &)> &fn);
  void unregisterSession(int sid);
  QByteArray sessionsJson() const;
  int peakSessions() const;  // most sessions open at once (V$RESOURCE_LIMIT)
  int peakTransactions() const; // most transactions open at once

  // What the database measures of itself, shared by all its sessions.
  EngineMetrics &metrics() { return metrics_; }

private:
  explicit EmbeddedDatabase(const QString &path);
  QString path_;
  std::atomic<int> busyTimeoutMs_{10000};
  mutable QMutex mutex_;
  std::map<int, SessionEntry> sessions_;
  int nextSid_ = 10;
  int nextSerial_ = 1000;
  int peakSessions_ = 0;
  int peakTransactions_ = 0;
  EngineMetrics metrics_;
};

} // namespace quarn::embedded
