#pragma once
// The user's saved statements ("Quarn_MYSQL.dll" in the data folder): each
// with a kind (the user's grouping), a title, the text and when it was
// saved, kept in the order the user arranges. Same file rules as the
// history: an SQLite file readable by its owner only, one transaction per
// change. An entry without a kind or a title is never kept.

#include "workbench/core/LocalSqlFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct SavedSql {
  qint64 id = 0;
  int seq = 0;            // display order, 1 first
  QString group;          // 종류
  QString title;          // 제목
  QString sql;
  QDateTime created;      // 등록일
};

class SavedSqlStore {
public:
  static QString fileName() { return QStringLiteral("Quarn_MYSQL.dll"); }

  bool open(const QString &path, QString *error = nullptr);
  bool isOpen() const { return file_.isOpen(); }
  QString lastError() const { return file_.lastError(); }

  // Adds an entry last; returns its id, 0 when kind or title is empty.
  qint64 add(const QString &group, const QString &title, const QString &sql, const QDateTime &when);
  // Changes kind, title and text; an entry left without kind or title is removed.
  bool update(const SavedSql &e);
  bool remove(qint64 id);
  // Swaps the entry with its neighbour above (-1) or below (+1) in the
  // whole list; false at the ends.
  bool move(qint64 id, int direction);

  // In display order; an empty group lists all.
  QList<SavedSql> entries(const QString &group = {}) const;
  QStringList groups() const;             // distinct, sorted

private:
  bool renumber();
  mutable LocalSqlFile file_;
};

} // namespace quarn
