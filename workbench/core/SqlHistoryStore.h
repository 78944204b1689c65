#pragma once
// The history of what the SQL windows ran ("Quarn_PRESQL.dll" in the data
// folder): one record per statement, script or PL/SQL run, ordered by time,
// at most `limit` records with the oldest dropped first. The file is an
// SQLite database readable by its owner only; every write is one
// transaction, so two running copies of the program keep each other's
// records. Passwords written as IDENTIFIED BY <secret> are masked before the
// text is stored.

#include "workbench/core/LocalSqlFile.h"
#include "workbench/core/RunContext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct HistoryEntry {
  qint64 id = 0;
  int seq = 0;            // 1 = the oldest kept record
  QString sql;
  QString connect;        // user@server
  QDateTime when;
};

// Every part is optional; the parts combine with AND. Nothing of it is ever
// pasted into SQL text: each goes in as a bind.
struct HistoryFilter {
  QString connect;        // exact user@server
  QString contains;       // case-insensitive substring of the statement
  QDateTime from, to;     // inclusive bounds of the run time
  bool isEmpty() const { return connect.isEmpty() && contains.isEmpty() && !from.isValid() && !to.isValid(); }
};

class SqlHistoryStore : public ISqlHistory {
public:
  static constexpr int DefaultLimit = 1000;
  static QString fileName() { return QStringLiteral("Quarn_PRESQL.dll"); }

  explicit SqlHistoryStore(int limit = DefaultLimit) : limit_(limit) {}
  bool open(const QString &path, QString *error = nullptr);
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return file_.path(); }
  QString lastError() const { return file_.lastError(); }

  // ISqlHistory: appends and trims in one transaction.
  void record(const QString &connect, const QString &sql, const QDateTime &when) override;
  bool add(const QString &connect, const QString &sql, const QDateTime &when);
  // Many records in one transaction (imports, tests); trimmed once at the end.
  bool addMany(const QList<HistoryEntry> &entries);

  // Oldest first, numbered 1, 2, 3 ... over the whole store.
  QList<HistoryEntry> entries(const HistoryFilter &filter = {}) const;
  int count() const;
  QStringList connects() const;          // distinct, sorted
  bool remove(qint64 id);

  // IDENTIFIED BY <secret> (and the REPLACE <old secret> that may follow)
  // with the secrets replaced by asterisks.
  static QString maskSecrets(const QString &sql);

private:
  mutable LocalSqlFile file_;
  int limit_;
};

} // namespace quarn
