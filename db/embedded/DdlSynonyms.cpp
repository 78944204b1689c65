// CREATE SYNONYM, private and public.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createSynonym(Parser &p, bool orReplace, bool isPublic) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  // A public synonym takes a single-part name and a private one NAME or OWNER.NAME; both misuses
  // report 1471.
  if (n.size() > 2 || (isPublic && n.size() > 1)) p.failAt(1471, QStringLiteral("cannot create a synonym with same name as object"), npos);
  const QString owner = isPublic ? QStringLiteral("PUBLIC") : ownerFor(n, npos);
  const QString name = n.last();
  if (isPublic) requireSystem(QStringLiteral("CREATE PUBLIC SYNONYM"), npos);
  else requireCreate(owner, QStringLiteral("SYNONYM"), npos);
  p.expectKw("FOR");
  TableRef target = p.parseTableRef();
  p.expectEnd();
  // An unqualified target resolves in the session schema for a public synonym and in the synonym
  // owner's schema for a private one.
  QString tOwner = target.name.size() == 2 ? target.name[0] : (isPublic ? schema_ : owner);
  const QString tName = target.name.last();
  // Refuses a local synonym that would point at itself, such as CREATE SYNONYM S FOR S within one
  // schema.
  if (target.link.isEmpty() && tOwner == owner && tName == name) ora(1471, QStringLiteral("cannot create a synonym with same name as object"), npos);
  // A single-part target over a database link keeps no owner, stored as NULL.
  if (!target.link.isEmpty() && target.name.size() == 1) tOwner.clear();
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  qint64 id = 0;
  if (!ex.empty()) {
    // OR REPLACE may only overwrite an existing synonym; any other object of that name, or a plain
    // CREATE, gives 955. The kept id lets the row below replace the old target.
    if (!orReplace || ex[0][1].toString() != QLatin1String("SYNONYM")) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    id = ex[0][0].toLongLong();
    touch(id);
  } else {
    // The length limit is checked only when a new object is made.
    if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);
    id = insertObject(owner, name, QStringLiteral("SYNONYM"), NsTable, QString());
  }
  sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYNONYMS\" VALUES (?,?,?,?)"),
         {id, tOwner.isEmpty() ? QVariant() : QVariant(tOwner), tName, target.link.isEmpty() ? QVariant() : QVariant(target.link)});
  // A local target that exists is what the synonym depends on.
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DEPENDENCIES\" WHERE OBJ_ID = ?"), {id});
  // The INSERT ... SELECT adds a dependency only if the local target already exists in namespace
  // 1; remote targets never get one.
  if (target.link.isEmpty())
    sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$DEPENDENCIES\"(OBJ_ID, REF_OBJ_ID) SELECT ?, OBJECT_ID FROM \"Q$OBJECTS\" "
                               "WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"),
           {id, tOwner, tName});
  refresh();
}

} // namespace quarn::embedded
