#pragma once
// The instance's own bookkeeping of a database file: its sessions, their
// transactions and lock waits, and the shared statement statistics, kept in a
// small SQLite file beside the database ("<file>.sessions", WAL mode). Every
// process that opens the database writes its sessions there, so each sees
// all of them; a user's open transaction on the database never delays it.
//
// A process is known by its id and start time: the sessions of a process that
// ended without logging off are dropped by the next reader. A watcher thread
// carries a kill of one of this process's sessions to that session even while
// it sits idle holding its transaction.
//
// Calls are far too frequent to write the file at each one: a process keeps
// its sessions' state and the statement figures in memory and its watcher
// writes what changed every tenth of a second (a call still running then is
// written as ACTIVE). A process with unwritten changes says so in the file,
// and a reader of the views writes its own process's changes and waits the
// moment it takes the other such processes to write theirs, so every view
// shows the state of the instance as of the query.

#include "db/embedded/SessionCounters.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <map>
#include <memory>
#include <vector>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_value;
struct sqlite3_stmt;

namespace quarn::embedded {

// What the side file tells of the instance: its sessions, the shared
// statements and the cursors sessions keep.
enum class StoreTable { Sessions, SqlArea, OpenCursors };
// The columns of a table, each "NAME TYPE", in the order rows() gives them.
QStringList storeColumns(StoreTable t);

// Rows read from the side file at one moment, copied out: a value per
// column of each row, texts kept together.
struct StoreRows {
  struct Value {
    int type = 5; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_NULL (5)
    qint64 i = 0;
    double d = 0;
    qsizetype at = 0, size = 0; // of a text, in texts
  };
  int columns = 0;
  std::vector<Value> values; // row after row
  QByteArray texts;
  size_t rowCount() const { return columns ? values.size() / size_t(columns) : 0; }
  const Value &at(size_t row, int column) const { return values[row * size_t(columns) + size_t(column)]; }
  const char *text(const Value &v) const { return texts.constData() + v.at; }
};

class SessionStore {
public:
  explicit SessionStore(const QString &databasePath);
  ~SessionStore();
  SessionStore(const SessionStore &) = delete;
  SessionStore &operator=(const SessionStore &) = delete;

  static QString storePath(const QString &databasePath) { return databasePath + QStringLiteral(".sessions"); }

  struct Logon {
    qint64 userId = 0;
    QString user, schema, program, machine, osUser, terminal, process, module;
    double logonTime = 0; // julian day, local time
  };
  // Registers a session; returns its SID and SERIAL#.
  std::pair<int, int> logon(const Logon &l);
  void logoff(int sid);

  // A call starts (status ACTIVE, the statement it runs).
  void callStarted(int sid, const QString &sqlId, const QString &sqlText, int command, qint64 userId, const QString &schema);
  struct CallEnd {
    QString sqlId, sqlText; // empty: a call without a statement (commit, ping)
    int command = 0;
    CallCounters work;
    PageCounters pages; // cumulative for the session
    qint64 memoryBytes = 0;
    QString module, action, clientInfo, clientId, schema;
    qint64 userId = 0;
    bool inTransaction = false;
    qint64 undoRecords = 0;  // rows changed by the open transaction
    QString lockedTables;    // {"objid":mode,...}: tables changed or locked by it
    PageCounters txnPages;   // page work of the open transaction
  };
  void callEnded(int sid, const CallEnd &e);
  // Rows fetched from a statement's cursor after its execute call.
  void rowsFetched(const QString &sqlId, qint64 rows, qint64 fetches);

  void transactionStarted(int sid);
  void transactionEnded(int sid);
  // The session waits for (or stops waiting for) the database's write lock.
  void waiting(int sid, bool on);
  void applicationInfo(int sid, const QString &module, const QString &action, const QString &clientInfo, const QString &clientId);

  enum class KillResult { Done, NoSuchSession, Pending };
  // Marks the session killed (then calls marked); its process rolls it back.
  // Done once its process confirmed, Pending when it did not within the wait.
  KillResult kill(int sid, int serial, int waitMs, const std::function<void()> &marked);
  // The session's process confirms the kill (status KILLED, transaction gone).
  void killed(int sid);

  // Views of the instance, as JSON arrays of objects (storeColumns() names
  // their keys), or as rows for the tables of SessionStoreTables.cpp. Each
  // first brings the file up to date (sync()).
  QByteArray json(StoreTable t);
  QByteArray sessionsJson() { return json(StoreTable::Sessions); }
  QByteArray sqlJson() { return json(StoreTable::SqlArea); }
  QByteArray cursorsJson() { return json(StoreTable::OpenCursors); }
  std::shared_ptr<const StoreRows> rows(StoreTable t);

  // Writes this process's pending changes and waits (a little) for the other
  // processes with pending changes to write theirs.
  void sync();
  // Writes this process's pending changes now.
  void flush();

  // Most sessions and transactions open at once, as this process has seen them.
  int peakSessions() const { return peakSessions_.load(); }
  int peakTransactions() const { return peakTransactions_.load(); }

  // Called on the watcher thread with a SID of this process marked killed.
  void setKillHandler(std::function<void(int sid)> handler);

private:
  // What this process knows of one of its sessions ahead of the file.
  struct Live {
    int serial = 0;
    bool active = false;
    QString sqlId, prevSqlId;
    double execStart = 0;
    int command = 0;
    qint64 lastCallMs = 0;
    qint64 execs = 0, parses = 0, fetches = 0, cpuUs = 0, elapsedUs = 0; // totals since logon
    qint64 lio = 0, pio = 0, changes = 0, memory = 0;
    QString module, action, clientInfo, clientId, schema;
    bool txn = false;
    double txnStart = 0;
    qint64 txnSeq = 0; // 0: none given yet (it is given when the transaction is written)
    qint64 urec = 0;
    QString txnTables;
    qint64 txnLio = 0, txnPio = 0, txnChanges = 0;
    qint64 waitSince = 0; // ms since the epoch; 0: not waiting
    bool dirty = false;
  };
  // Work on one statement not yet added to the file.
  struct SqlWork {
    QString text, schema, module, action;
    int command = 0;
    qint64 userId = 0;
    double firstSeen = 0, lastActive = 0;
    qint64 executions = 0, parses = 0, fetches = 0, rows = 0, elapsedUs = 0, cpuUs = 0, gets = 0, reads = 0;
    int executing = 0; // calls started less calls ended
  };

  bool open(); // false with lastError_/openMessage_ set when the file cannot serve
  // Statements on the file, each prepared once and kept (mutex_ held).
  void exec(const char *sql);
  void run(const QString &sql, const QVariantList &binds);
  std::vector<QVariantList> query(const QString &sql, const QVariantList &binds = {});
  qint64 scalar(const QString &sql, const QVariantList &binds = {});
  sqlite3_stmt *statement(const QString &sql);
  [[noreturn]] void failed(const QString &sql);
  QHash<QString, sqlite3_stmt *> statements_;
  void dropDeadProcesses();
  void watch();
  // Records that this process has changes the file does not show yet
  // (written once until the next flush). Called without either mutex held.
  void noteChanged();
  void flushLocked(); // mutex_ held

  // Lock order: mutex_ (the file) before stateMutex_ (the state in memory).
  std::mutex stateMutex_;
  std::map<int, Live> live_;
  QHash<QString, SqlWork> sqlWork_;
  std::map<std::pair<int, QString>, double> cursorUse_; // (sid, sql id) -> last use, julian
  bool pending_ = false;   // something in memory the file does not show
  bool markedDirty_ = false; // the file says so

  QString path_;
  sqlite3 *db_ = nullptr;
  int lastError_ = 0;
  QString openMessage_;
  std::mutex mutex_;
  qint64 pid_ = 0;
  QString pstart_;
  std::function<void(int)> killHandler_;
  std::thread watcher_;
  std::mutex watchMutex_;
  std::condition_variable watchCv_;
  bool stop_ = false;
  qint64 lastCleanMs_ = 0;
  std::atomic<int> peakSessions_{0};
  std::atomic<int> peakTransactions_{0};
};

// ORA_SQL_AREA() and ORA_OPEN_CURSORS(): the shared statements and the
// cursors of every session, as JSON, for the views of the instance.
void registerSessionStoreFunctions(sqlite3 *db, SessionStore *store);

// The eponymous tables ORA$SESSIONS, ORA$SQLAREA and ORA$OPEN_CURSORS the
// views of sessions, locks and shared SQL read; rows() gives the rows a scan
// reads (the caller keeps one copy for all the scans of a statement).
void registerSessionStoreTables(sqlite3 *db, std::function<std::shared_ptr<const StoreRows>(StoreTable)> rows);

} // namespace quarn::embedded
