#pragma once
// Statements of the session manager: sessions, locks and transactions,
// blocking pairs, a session's open cursors, the SQL monitor, and the kill.
// Every view name carries the database-link suffix ("" or "@LINK"); values
// the user picked (SIDs, serials, hash values) travel as binds.

#include "db/Value.h"

#include <QList>
#include <QString>
#include <optional>

namespace quarn::dba {

struct BoundStatement {
  QString sql;
  QList<QPair<QString, Value>> binds; // name without the colon, value
};

class SessionQueries {
public:
  explicit SessionQueries(QString dbLinkSuffix = QString()) : link_(std::move(dbLinkSuffix)) {}

  QString sessions(bool excludeSystem) const;
  // For servers without V$SESSMETRIC: the same columns, metrics empty.
  QString sessionsFallback(bool excludeSystem) const;
  // SQL_ID, PREV_SQL_ID and the full text of a session's current and last statement (:SID, :SERIAL).
  static QString lastStatement();
  QString locks() const;
  QString transactions() const;
  QString blockingPairs() const;
  // The statement texts of the sessions in the lock log, one bind per SID.
  BoundStatement lockLogStatements(const QList<qint64> &sids) const;
  // A session's open cursors with their text pieces (:SID, :SERIAL).
  QString openCursors(int serverMajor) const;
  QString sqlMonitor(int serverMajor, bool allStatements) const;
  // Pieces of one statement's text (:A = the hash value).
  QString sqlText(int serverMajor) const;
  // The check before a kill (:SID): a user session not already killed.
  QString killCheck() const;
  // The kill itself; nullopt over a database link (a kill runs only on the
  // window's own database).
  std::optional<QString> kill(qint64 sid, qint64 serial) const;

  QString link() const { return link_; }

private:
  QString link_;
};

// The major version from a server's version text ("Oracle Database 19c ...
// Release 19.0.0.0.0 - Production", "9.2.0.8.0"); 0 when there is none.
int serverMajorVersion(const QString &versionText);

} // namespace quarn::dba
