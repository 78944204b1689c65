#include "workbench/core/SqlHistoryStore.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace quarn {

namespace {
const char *const kSchema = "CREATE TABLE IF NOT EXISTS history ("
                            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " at INTEGER NOT NULL,"
                            " connect TEXT NOT NULL DEFAULT '',"
                            " sql TEXT NOT NULL);"
                            "CREATE INDEX IF NOT EXISTS history_at ON history(at, id);";

// LIKE pattern for a plain substring, with the wildcards escaped.
QString likePattern(const QString &s) {
  QString out;
  out.reserve(s.size() + 2);
  out += QLatin1Char('%');
  for (QChar c : s) {
    if (c == u'%' || c == u'_' || c == u'\\')
      out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('%');
  return out;
}
} // namespace

bool SqlHistoryStore::open(const QString &path, QString *error) {
  return file_.open(path, QString::fromLatin1(kSchema), error);
}

void SqlHistoryStore::record(const QString &connect, const QString &sql, const QDateTime &when) {
  add(connect, sql, when);
}

bool SqlHistoryStore::add(const QString &connect, const QString &sql, const QDateTime &when) {
  if (!file_.isOpen() || sql.trimmed().isEmpty())
    return false;
  QString masked = maskSecrets(sql);
  while (!masked.isEmpty() && masked.back().isSpace())
    masked.chop(1);
  return file_.transaction([&] {
    if (!file_.exec("INSERT INTO history(at, connect, sql) VALUES (?1, ?2, ?3)",
                    {when.toMSecsSinceEpoch(), connect, masked}))
      return false;
    // Keep the newest `limit_` records by time; the rest are the oldest.
    return file_.exec("DELETE FROM history WHERE id IN (SELECT id FROM history ORDER BY at DESC, id DESC"
                      " LIMIT -1 OFFSET ?1)",
                      {qint64(limit_)});
  });
}

bool SqlHistoryStore::addMany(const QList<HistoryEntry> &list) {
  if (!file_.isOpen())
    return false;
  return file_.transaction([&] {
    for (const HistoryEntry &e : list) {
      QString masked = maskSecrets(e.sql);
      while (!masked.isEmpty() && masked.back().isSpace())
        masked.chop(1);
      if (!masked.isEmpty() &&
          !file_.exec("INSERT INTO history(at, connect, sql) VALUES (?1, ?2, ?3)", {e.when.toMSecsSinceEpoch(), e.connect, masked}))
        return false;
    }
    return file_.exec("DELETE FROM history WHERE id IN (SELECT id FROM history ORDER BY at DESC, id DESC"
                      " LIMIT -1 OFFSET ?1)",
                      {qint64(limit_)});
  });
}

QList<HistoryEntry> SqlHistoryStore::entries(const HistoryFilter &f) const {
  QList<HistoryEntry> out;
  if (!file_.isOpen())
    return out;
  // The numbering runs over the whole store, so a filtered list keeps the
  // numbers the unfiltered one shows.
  // The numbers come from the (at, id) index alone, so the texts are read
  // only for the records the filter keeps.
  QString sql = QStringLiteral("SELECT h.id, n.seq, h.at, h.connect, h.sql FROM history h JOIN"
                               " (SELECT id, ROW_NUMBER() OVER (ORDER BY at, id) seq FROM history INDEXED BY history_at) n"
                               " ON n.id = h.id WHERE 1 = 1");
  QVariantList binds;
  auto bind = [&](const QString &cond, const QVariant &v) {
    binds << v;
    sql += QStringLiteral(" AND ") + QString(cond).replace(QLatin1Char('#'), QString::number(binds.size()));
  };
  if (!f.connect.isEmpty())
    bind(QStringLiteral("h.connect = ?#"), f.connect);
  if (!f.contains.isEmpty())
    bind(QStringLiteral("h.sql LIKE ?# ESCAPE '\\'"), likePattern(f.contains));
  if (f.from.isValid())
    bind(QStringLiteral("h.at >= ?#"), f.from.toMSecsSinceEpoch());
  if (f.to.isValid())
    bind(QStringLiteral("h.at <= ?#"), f.to.toMSecsSinceEpoch());
  sql += QStringLiteral(" ORDER BY h.at, h.id");
  const QByteArray text = sql.toUtf8();
  file_.exec(text.constData(), binds, [&](sqlite3_stmt *st) {
    HistoryEntry e;
    e.id = LocalSqlFile::integer(st, 0);
    e.seq = int(LocalSqlFile::integer(st, 1));
    e.when = QDateTime::fromMSecsSinceEpoch(LocalSqlFile::integer(st, 2));
    e.connect = LocalSqlFile::text(st, 3);
    e.sql = LocalSqlFile::text(st, 4);
    out << e;
  });
  return out;
}

int SqlHistoryStore::count() const {
  int n = 0;
  file_.exec("SELECT COUNT(*) FROM history", {}, [&](sqlite3_stmt *st) { n = int(LocalSqlFile::integer(st, 0)); });
  return n;
}

QStringList SqlHistoryStore::connects() const {
  QStringList out;
  file_.exec("SELECT DISTINCT connect FROM history ORDER BY connect", {},
             [&](sqlite3_stmt *st) { out << LocalSqlFile::text(st, 0); });
  return out;
}

bool SqlHistoryStore::remove(qint64 id) {
  return file_.transaction([&] { return file_.exec("DELETE FROM history WHERE id = ?1", {id}); });
}

QString SqlHistoryStore::maskSecrets(const QString &sql) {
  // A secret is a double-quoted word (with "" inside) or a run of characters
  // up to blank, semicolon or end; IDENTIFIED BY VALUES '...' is a hash and
  // is masked as well.
  static const QRegularExpression re(
      QStringLiteral(R"((\bIDENTIFIED\s+BY\s+(?:VALUES\s+)?)("(?:[^"]|"")*"?|'(?:[^']|'')*'?|[^\s;]+)(\s+REPLACE\s+("(?:[^"]|"")*"?|[^\s;]+))?)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype last = 0;
  auto it = re.globalMatch(sql);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(sql).mid(last, m.capturedStart() - last);
    out += m.captured(1) + QStringLiteral("********");
    if (m.capturedLength(3) > 0) {
      const QString rep = m.captured(3);
      out += rep.left(rep.size() - m.capturedLength(4)) + QStringLiteral("********");
    }
    last = m.capturedEnd();
  }
  out += QStringView(sql).mid(last);
  return out;
}

} // namespace quarn
