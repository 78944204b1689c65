// SQLite errors of a session mapped to the ORA errors Oracle raises for the same fault.

#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"

#include <sqlite3.h>

namespace quarn::embedded {

DbException EmbeddedSession::mapError(int rc, const QString &sqliteSql, StatementKind kind, bool update) {
  const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
  const int prim = rc & 0xff;
  if (prim == SQLITE_INTERRUPT || (cancel_.load() && (prim == SQLITE_BUSY || prim == SQLITE_ABORT)))
    return DbException(1013, QStringLiteral("user requested cancel of current operation"));
  if (const auto e = oraErrorInMessage(msg)) return DbException(*e);
  if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED) {
    if (waitOverrideMs_ == 0) return DbException(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    return DbException(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
  }
  auto objOfPhys = [&](const QString &phys) -> std::pair<QString, QString> {
    auto rows = sqlRows(db_, QStringLiteral("SELECT OWNER, OBJECT_NAME FROM \"Q$OBJECTS\" WHERE PHYS = ? AND OBJECT_TYPE = 'TABLE'"), {phys});
    if (rows.empty()) return {QString(), phys};
    return {rows[0][0].toString(), rows[0][1].toString()};
  };
  if (prim == SQLITE_CONSTRAINT) {
    if (msg.startsWith(QLatin1String("UNIQUE constraint failed: "))) {
      const QStringList cols = msg.mid(26).split(QStringLiteral(", "));
      QString phys;
      QStringList names;
      for (const QString &c : cols) {
        const int dot = int(c.lastIndexOf(QLatin1Char('.')));
        phys = c.left(dot);
        names << c.mid(dot + 1);
      }
      auto rows = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME, group_concat(cc.COLUMN_NAME, ',') FROM \"Q$CONSTRAINTS\" k "
                                              "JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = k.TABLE_OBJ "
                                              "JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                                              "WHERE o.PHYS = ? AND k.CONSTRAINT_TYPE IN ('P','U') GROUP BY k.OWNER, k.CONSTRAINT_NAME"),
                          {phys});
      QStringList sortedNames = names;
      sortedNames.sort();
      for (const auto &r : rows) {
        QStringList kc = r[2].toString().split(QLatin1Char(','));
        kc.sort();
        if (kc == sortedNames) return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(r[0].toString(), r[1].toString()));
      }
      auto idx = sqlRows(db_, QStringLiteral("SELECT i.OWNER, i.OBJECT_NAME, group_concat(ic.COLUMN_NAME, ',') FROM \"Q$INDEXES\" x "
                                             "JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ "
                                             "JOIN \"Q$IND_COLUMNS\" ic ON ic.INDEX_OBJ = x.OBJ_ID WHERE t.PHYS = ? AND x.UNIQUENESS = 'UNIQUE' "
                                             "GROUP BY i.OWNER, i.OBJECT_NAME"),
                         {phys});
      for (const auto &r : idx) {
        QStringList kc = r[2].toString().split(QLatin1Char(','));
        kc.sort();
        if (kc == sortedNames) return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(r[0].toString(), r[1].toString()));
      }
      const auto o = objOfPhys(phys);
      return DbException(1, QStringLiteral("unique constraint (%1.%2) violated").arg(o.first, o.second));
    }
    if (msg.startsWith(QLatin1String("index '")) || msg.contains(QLatin1String("UNIQUE"))) {
      return DbException(1, QStringLiteral("unique constraint violated"));
    }
    if (msg.startsWith(QLatin1String("NOT NULL constraint failed: "))) {
      const QString c = msg.mid(28);
      const int dot = int(c.lastIndexOf(QLatin1Char('.')));
      const auto o = objOfPhys(c.left(dot));
      const QString col = QStringLiteral("(\"%1\".\"%2\".\"%3\")").arg(o.first, o.second, c.mid(dot + 1));
      if (update || kind == StatementKind::Ddl) return DbException(1407, QStringLiteral("cannot update %1 to NULL").arg(col));
      return DbException(1400, QStringLiteral("cannot insert NULL into %1").arg(col));
    }
    if (msg.startsWith(QLatin1String("CHECK constraint failed: "))) {
      return DbException(2290, QStringLiteral("check constraint (%1) violated").arg(msg.mid(25)));
    }
    return DbException(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
  }
  if (prim == SQLITE_CORRUPT || prim == SQLITE_NOTADB)
    return DbException(1578, QStringLiteral("ORACLE data block corrupted (file %1)").arg(database_->path()));
  if (prim == SQLITE_FULL) return DbException(1653, QStringLiteral("unable to extend table: the disk is full"));
  if (prim == SQLITE_READONLY) return DbException(16000, QStringLiteral("database or pluggable database open for read-only access"));
  if (prim == SQLITE_IOERR || prim == SQLITE_CANTOPEN)
    return DbException(1115, QStringLiteral("IO error reading block from file %1 (%2)").arg(database_->path(), msg));
  if (prim == SQLITE_NOMEM) return DbException(4030, QStringLiteral("out of process memory"));
  if (prim == SQLITE_TOOBIG) return DbException(1489, QStringLiteral("result of string concatenation is too long"));
  // A stored view whose base object is gone fails in SQLite with the missing
  // physical name; anything else missing is a fault of the translation. Neither
  // shows SQLite's own names.
  if (msg.startsWith(QLatin1String("no such table: ")) || msg.contains(QLatin1String("no such column"))) {
    QString name = msg.mid(msg.indexOf(QLatin1Char(':')) + 1).trimmed();
    if (name.startsWith(QLatin1String("main."))) name = name.mid(5);
    if (const int dot = int(name.indexOf(QLatin1Char('.'))); dot > 0) name = name.left(dot);
    const bool physical = db_ && !sqlRows(db_, QStringLiteral("SELECT 1 FROM \"Q$OBJECTS\" WHERE PHYS = ?"), {name}).empty();
    if (physical || msg.startsWith(QLatin1String("no such table: main.")))
      return DbException(4063, QStringLiteral("view has errors"));
    return DbException(600, QStringLiteral("internal error code, arguments: [embedded], [translation]"));
  }
  if (msg.startsWith(QLatin1String("misuse of aggregate")))
    return DbException(934, QStringLiteral("group function is not allowed here"));
  if (msg.startsWith(QLatin1String("misuse of window function")))
    return DbException(30483, QStringLiteral("window  functions are not allowed here"));
  if (msg.contains(QLatin1String("a GROUP BY clause is required")))
    return DbException(979, QStringLiteral("not a GROUP BY expression"));
  if (msg.startsWith(QLatin1String("cannot modify")) && msg.contains(QLatin1String("because it is a view")))
    return DbException(1732, QStringLiteral("data manipulation operation not legal on this view"));
  if (msg.contains(QLatin1String("too many SQL variables"))) return DbException(1745, QStringLiteral("invalid host/bind variable name"));
  if (msg.contains(QLatin1String("Expression tree is too large")) || msg.contains(QLatin1String("too many terms")))
    return DbException(1795, QStringLiteral("maximum number of expressions in a list is 1000"));
  if (msg.contains(QLatin1String("integer overflow"))) return DbException(1426, QStringLiteral("numeric overflow"));
  if (msg.contains(QLatin1String("row value misused"))) return DbException(920, QStringLiteral("invalid relational operator"));
  (void)sqliteSql;
  return DbException(600, QStringLiteral("internal error code, arguments: [embedded], [%1]").arg(rc));
}

} // namespace quarn::embedded
