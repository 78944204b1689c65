#include "workbench/core/SavedSqlStore.h"

#include <sqlite3.h>

namespace quarn {

namespace {
const char *const kSchema = "CREATE TABLE IF NOT EXISTS saved ("
                            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " seq INTEGER NOT NULL,"
                            " grp TEXT NOT NULL,"
                            " title TEXT NOT NULL,"
                            " sql TEXT NOT NULL DEFAULT '',"
                            " created INTEGER NOT NULL);";
} // namespace

bool SavedSqlStore::open(const QString &path, QString *error) {
  return file_.open(path, QString::fromLatin1(kSchema), error);
}

qint64 SavedSqlStore::add(const QString &group, const QString &title, const QString &sql, const QDateTime &when) {
  if (group.trimmed().isEmpty() || title.trimmed().isEmpty())
    return 0;
  qint64 id = 0;
  file_.transaction([&] {
    if (!file_.exec("INSERT INTO saved(seq, grp, title, sql, created)"
                    " VALUES ((SELECT COALESCE(MAX(seq), 0) + 1 FROM saved), ?1, ?2, ?3, ?4)",
                    {group.trimmed(), title.trimmed(), sql, when.toMSecsSinceEpoch()}))
      return false;
    id = file_.lastInsertId();
    return true;
  });
  return id;
}

bool SavedSqlStore::update(const SavedSql &e) {
  if (e.group.trimmed().isEmpty() || e.title.trimmed().isEmpty())
    return remove(e.id);
  return file_.transaction([&] {
    return file_.exec("UPDATE saved SET grp = ?1, title = ?2, sql = ?3 WHERE id = ?4",
                      {e.group.trimmed(), e.title.trimmed(), e.sql, e.id});
  });
}

bool SavedSqlStore::remove(qint64 id) {
  return file_.transaction([&] { return file_.exec("DELETE FROM saved WHERE id = ?1", {id}) && renumber(); });
}

bool SavedSqlStore::renumber() {
  return file_.exec("UPDATE saved SET seq = (SELECT COUNT(*) FROM saved s WHERE s.seq < saved.seq"
                    " OR (s.seq = saved.seq AND s.id <= saved.id))");
}

bool SavedSqlStore::move(qint64 id, int direction) {
  bool moved = false;
  file_.transaction([&] {
    if (!renumber())
      return false;
    qint64 seq = 0;
    file_.exec("SELECT seq FROM saved WHERE id = ?1", {id}, [&](sqlite3_stmt *st) { seq = LocalSqlFile::integer(st, 0); });
    const qint64 other = seq + (direction < 0 ? -1 : 1);
    qint64 otherId = 0;
    file_.exec("SELECT id FROM saved WHERE seq = ?1", {other}, [&](sqlite3_stmt *st) { otherId = LocalSqlFile::integer(st, 0); });
    if (!seq || !otherId)
      return true;   // at an end: nothing to do
    moved = file_.exec("UPDATE saved SET seq = ?1 WHERE id = ?2", {other, id}) &&
            file_.exec("UPDATE saved SET seq = ?1 WHERE id = ?2", {seq, otherId});
    return moved;
  });
  return moved;
}

QList<SavedSql> SavedSqlStore::entries(const QString &group) const {
  QList<SavedSql> out;
  auto row = [&](sqlite3_stmt *st) {
    SavedSql e;
    e.id = LocalSqlFile::integer(st, 0);
    e.seq = int(LocalSqlFile::integer(st, 1));
    e.group = LocalSqlFile::text(st, 2);
    e.title = LocalSqlFile::text(st, 3);
    e.sql = LocalSqlFile::text(st, 4);
    e.created = QDateTime::fromMSecsSinceEpoch(LocalSqlFile::integer(st, 5));
    out << e;
  };
  if (group.isEmpty())
    file_.exec("SELECT id, seq, grp, title, sql, created FROM saved ORDER BY seq, id", {}, row);
  else
    file_.exec("SELECT id, seq, grp, title, sql, created FROM saved WHERE grp = ?1 ORDER BY seq, id", {group}, row);
  return out;
}

QStringList SavedSqlStore::groups() const {
  QStringList out;
  file_.exec("SELECT DISTINCT grp FROM saved ORDER BY grp", {}, [&](sqlite3_stmt *st) { out << LocalSqlFile::text(st, 0); });
  return out;
}

} // namespace quarn
