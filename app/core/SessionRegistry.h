#pragma once
// The open database sessions of the program, named S101, S102 ... in the order
// of their connection attempts, and the one current session. Names stay four
// characters long because windows and menu entries find their session by the
// first four characters of their own names; that is why the registry refuses
// an attempt once the counter would pass 999.

#include "app/core/SessionLink.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace quarn {

class SessionRegistry : public QObject {
  Q_OBJECT
public:
  static constexpr int kFirstCounter = 100;
  static constexpr int kLastCounter = 999;

  struct Entry {
    QString name;          // "S101"
    QString caption;       // "SCOTT@orcl " or "SCOTT@orcl (test db) "
    QString hint;          // "S101|V Oracle Database 19c ..."
    QString description;
    std::unique_ptr<SessionLink> link;

    QString menuName() const { return QStringLiteral("M") + name; }
    // The part of the hint after the first '|', at most 100 characters.
    QString statusText() const;
    // Hint of the session tool button: entry hint + " / UseUnicode" | " / No Unicode".
    QString buttonHint() const;
    // Caption of the session tool button: entry caption + "▼ ".
    QString buttonCaption() const;
    // Caption up to the "▼": the text tool windows put before their own title.
    QString displayText() const { return caption; }
  };

  explicit SessionRegistry(QObject *parent = nullptr);
  ~SessionRegistry() override;

  // Connection attempts. beginAttempt() raises the counter and returns the
  // new session's name; it returns an empty name, changing nothing, when the
  // name would need more than four characters. failAttempt() gives the
  // number back.
  bool limitReached() const { return counter_ >= kLastCounter; }
  QString beginAttempt();
  void failAttempt();
  int counter() const { return counter_; }

  // Registers a session that opened successfully under the name of the
  // current attempt, and makes it current. Caption and hint are built from
  // the opened session.
  Entry &add(const QString &name, std::unique_ptr<SessionLink> link, const QString &description = {});

  // Removes a session (the caller has closed it). The entry that moved into
  // its place, or the one before when it was the last, becomes current;
  // returns the new current name (empty when no session is left).
  QString remove(const QString &name);
  std::unique_ptr<SessionLink> take(const QString &name, QString *newCurrent = nullptr);

  bool select(const QString &name);
  QString currentName() const { return current_; }
  Entry *current();
  // By session name or by anything that starts with one (a window name, a
  // menu hint): the first four characters decide.
  Entry *find(const QString &nameOrPrefixed);
  const std::vector<std::unique_ptr<Entry>> &entries() const { return entries_; }
  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  int indexOf(const QString &name) const;

  // Text of status panel 2 for the current state: "CommitMode" with no
  // session, "AutoCommit" or "No AutoCommit".
  QString commitModeText();

  static QString buildCaption(const QString &user, const QString &server, const QString &description);

Q_SIGNALS:
  void sessionAdded(const QString &name);
  void sessionRemoved(const QString &name);
  void currentChanged(const QString &name);

private:
  std::vector<std::unique_ptr<Entry>> entries_;
  QString current_;
  int counter_ = kFirstCounter;
};

} // namespace quarn
