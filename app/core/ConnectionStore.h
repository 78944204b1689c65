#pragma once
// The two lists of known connections: "Conn.dll" (direct logins: host, port,
// SID or service) and "Cons.dll" (logins through a names-file alias), each a
// local store table saved whole with its field definitions. Entries are kept
// in order of their last connection and numbered 1..n in that order.
//
// Passwords never go into these files: PWsave says only that a password is
// kept in the keychain under vaultKey(); PW is always written empty, and a
// value found there in an older file is dropped at the next save.

#include <QDateTime>
#include <QList>
#include <QString>

namespace quarn {

struct ConnectionEntry {
  int recNo = 0;
  QString userId;
  // direct
  QString serverIp;
  QString port = QStringLiteral("1521");
  QString sid;             // SID, or "SN=" + service name
  // client
  QString database;        // names-file alias
  QString oracleHome;      // home list name
  // both
  QString auth = QStringLiteral("Normal");   // Normal, SysASM, SysDba, SysOper
  bool pwSave = false;
  QDateTime connectTime;
  QString comment;
  bool commitMode = false; // true: auto-commit
  bool useUnicode = false;
  bool hadLegacyPassword = false; // PW held text in the loaded file

  // The embedded sample database rather than a server.
  bool isEmbedded() const;
  // "host:port:SID" for direct entries, the alias for client entries.
  QString databaseText(bool direct) const;
};

class ConnectionStore {
public:
  enum class Kind { Direct, Client };

  ConnectionStore(Kind kind, const QString &path);

  Kind kind() const { return kind_; }
  QString path() const { return path_; }
  static QString fileName(Kind kind);   // "Conn.dll" / "Cons.dll"

  struct LoadResult {
    bool existed = false;    // a file was there
    bool recovered = false;  // it could not be read and was moved aside
    QString movedTo;         // where the unreadable file now is
    QString message;         // for the user when recovered
  };
  // Reads the file. A missing file gives an empty list; an empty, unreadable
  // or foreign file is renamed aside (never deleted) and the list starts
  // empty, with a message saying so.
  LoadResult load();
  // Writes the whole list atomically; false with *error on failure.
  bool save(QString *error = nullptr) const;

  const QList<ConnectionEntry> &entries() const { return entries_; }
  int size() const { return int(entries_.size()); }
  const ConnectionEntry &at(int i) const { return entries_.at(i); }

  // A new entry with the defaults of its kind, the given auto-commit mode
  // and ConnectTime now; it goes last and is numbered one above the last.
  // Returns its index.
  int appendNew(bool autoCommit);
  int append(const ConnectionEntry &e);   // keeps e's time; re-sorts; returns new index
  void update(int index, const ConnectionEntry &e);   // no re-sort
  void remove(int index);
  // Stamps the entry with now (a successful connection): it moves last.
  // Returns its new index.
  int touch(int index, const QDateTime &when = QDateTime::currentDateTime());
  // Orders by ConnectTime (stable) and numbers 1..n.
  void renumber();

  // The keychain key of an entry: names the store, user and target, so a
  // password follows the entry, not its row number.
  static QString vaultKey(Kind kind, const ConnectionEntry &e);
  QString vaultKey(const ConnectionEntry &e) const { return vaultKey(kind_, e); }

  // The ready entry for the embedded sample database (SCOTT).
  static ConnectionEntry embeddedSample();
  static QString embeddedServer() { return QStringLiteral("embedded"); }
  static QString embeddedSamplePassword() { return QStringLiteral("tiger"); }

  // The connect mode names of the list, in order.
  static QStringList authModes();

private:
  Kind kind_;
  QString path_;
  QList<ConnectionEntry> entries_;
};

} // namespace quarn
