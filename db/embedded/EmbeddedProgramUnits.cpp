// The PL/SQL side of a session: the handler that runs PL/SQL, and the dictionary
// rows of stored program units (source text and compile errors).

#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#ifdef QUARN_HAVE_PLSQL
#include "db/embedded/plsql/PlHandler.h"
#endif

#include <QMutex>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {
QMutex &handlerMutex() {
  static QMutex m;
  return m;
}
std::shared_ptr<PlsqlHandler> &handlerRef() {
#ifdef QUARN_HAVE_PLSQL
  static std::shared_ptr<PlsqlHandler> h = plsql::createHandler();
#else
  static std::shared_ptr<PlsqlHandler> h;
#endif
  return h;
}
} // namespace

void setPlsqlHandler(std::shared_ptr<PlsqlHandler> handler) {
  QMutexLocker l(&handlerMutex());
  handlerRef() = std::move(handler);
}

std::shared_ptr<PlsqlHandler> plsqlHandler() {
  QMutexLocker l(&handlerMutex());
  return handlerRef();
}

qint64 EmbeddedSession::storeProgramUnit(const QString &owner, const QString &name, const QString &type, const QStringList &lines,
                                         const QList<PlsqlError> &errors) {
  const int ns = type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY") ? NsBody
                 : type == QLatin1String("TRIGGER")                                          ? NsTrigger
                                                                                              : NsTable;
  const double now = julianNow(false);
  auto rows = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER=? AND NAMESPACE=? AND OBJECT_NAME=?"),
                      {owner, ns, name});
  qint64 id = 0;
  bool hasErrors = false;
  for (const auto &e : errors) hasErrors = hasErrors || !e.warning;
  if (!rows.empty()) {
    if (rows[0][1].toString() != type) throw DbException(955, QStringLiteral("name is already used by an existing object"));
    id = rows[0][0].toLongLong();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET LAST_DDL_TIME=?, STATUS=? WHERE OBJECT_ID=?"),
           {now, hasErrors ? QStringLiteral("INVALID") : QStringLiteral("VALID"), id});
  } else {
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, STATUS) VALUES (?,?,?,?,?,?,?)"),
           {owner, name, type, ns, now, now, hasErrors ? QStringLiteral("INVALID") : QStringLiteral("VALID")});
    id = sqlite3_last_insert_rowid(db_);
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SOURCE\" WHERE OBJ_ID=?"), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ERRORS\" WHERE OBJ_ID=?"), {id});
  for (int i = 0; i < lines.size(); ++i) {
    QString l = lines[i];
    if (!l.endsWith(QLatin1Char('\n'))) l += QLatin1Char('\n');
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$SOURCE\" VALUES (?,?,?)"), {id, i + 1, l});
  }
  for (int i = 0; i < errors.size(); ++i) {
    const PlsqlError &e = errors[i];
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ERRORS\" VALUES (?,?,?,?,?,?,?)"),
           {id, i + 1, e.line, e.position, e.text, e.warning ? QStringLiteral("WARNING") : QStringLiteral("ERROR"), e.messageNumber});
  }
  dictionaryChanged();
  return id;
}

bool EmbeddedSession::dropProgramUnit(const QString &owner, const QString &name, const QString &type) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER=? AND OBJECT_NAME=? AND OBJECT_TYPE=?"),
                      {owner, name, type});
  if (rows.empty()) return false;
  const qint64 id = rows[0][0].toLongLong();
  for (const char *t : {"Q$SOURCE", "Q$ERRORS"}) sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID=?").arg(QLatin1String(t)), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ARGUMENTS\" WHERE OBJECT_ID=?"), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID=?"), {id});
  dictionaryChanged();
  return true;
}

QStringList EmbeddedSession::programUnitSource(const QString &owner, const QString &name, const QString &type) {
  QStringList out;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT s.TEXT FROM \"Q$SOURCE\" s JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = s.OBJ_ID "
                                                   "WHERE o.OWNER=? AND o.OBJECT_NAME=? AND o.OBJECT_TYPE=? ORDER BY s.LINE"),
                               {owner, name, type}))
    out << r[0].toString();
  return out;
}

} // namespace quarn::embedded
