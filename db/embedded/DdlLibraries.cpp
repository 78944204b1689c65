// CREATE LIBRARY.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createLibrary(Parser &p, bool orReplace) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireCreate(owner, QStringLiteral("LIBRARY"), npos);
  if (!p.acceptKw("IS")) p.expectKw("AS");
  const Token &f = p.next();
  if (f.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), f.pos);
  QHash<QString, QVariant> attrs;
  attrs.insert(QStringLiteral("FILE_SPEC"), f.text);
  while (!p.atEnd()) {
    if (p.acceptKw("AGENT")) {
      const Token &a = p.next();
      if (a.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), a.pos);
      attrs.insert(QStringLiteral("AGENT"), a.text);
    } else if (p.acceptKw("CREDENTIAL")) {
      p.parseDottedName();
    } else {
      p.fail(933, QStringLiteral("SQL command not properly ended"));
    }
  }
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  if (!ex.empty()) {
    if (!orReplace || ex[0][1].toString() != QLatin1String("LIBRARY")) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {attrsJson(attrs), julianNow(false), ex[0][0]});
    return refresh();
  }
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);
  insertObject(owner, name, QStringLiteral("LIBRARY"), NsTable, QString(), QString(), attrsJson(attrs));
  refresh();
}

} // namespace quarn::embedded
