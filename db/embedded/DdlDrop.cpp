// DROP of every kind of object but columns and constraints (those are ALTER TABLE).

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::dropObject(Parser &p) {
  p.expectKw("DROP");
  const int kpos = p.pos();
  const bool isPublic = p.acceptKw("PUBLIC");
  if (p.acceptKw("TABLE")) {
    TableRef tr = p.parseTableRef();
    bool cascade = false;
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    const bool purge = p.acceptKw("PURGE");
    p.expectEnd();
    CatObjectPtr t = tableFor(tr);
    requireOwnerOrDba(t->owner, tr.pos);
    if (t->owner == QLatin1String("SYS") && !s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'MATERIALIZED VIEW'"),
                     {t->owner, t->name}) > 0)
      ora(12083, QStringLiteral("must use DROP MATERIALIZED VIEW to drop \"%1\".\"%2\"").arg(t->owner, t->name), tr.pos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$RECYCLEBIN\" WHERE OBJ_ID = ?"), {t->id}) > 0)
      return purgeRecycleBinEntry(t->id);
    if (purge || t->temporary) return dropTable(*t, cascade);
    return moveToRecycleBin(*t, cascade);
  }
  if (p.acceptKw("VIEW")) {
    TableRef tr = p.parseTableRef();
    p.acceptKw("CASCADE") && p.acceptKw("CONSTRAINTS");
    p.expectEnd();
    CatObjectPtr v = cat_.resolve(tr.name, schema_, tr.pos, false);
    if (v->type != kView) ora(942, QStringLiteral("table or view does not exist"), tr.pos);
    requireOwnerOrDba(v->owner, tr.pos);
    if (v->owner == QLatin1String("SYS")) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(v->phys)));
    for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES", "Q$VIEWS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {v->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE OWNER = ? AND TABLE_NAME = ?"), {v->owner, v->name});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {v->id});
    refresh();
    return invalidateDependents(v->id);
  }
  if (p.acceptKw("INDEX")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    while (p.acceptKw("ONLINE") || p.acceptKw("FORCE")) {}
    p.expectEnd();
    CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
    if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
    requireOwnerOrDba(i->owner, npos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE INDEX_OWNER = ? AND INDEX_NAME = ? AND CONSTRAINT_TYPE IN ('P','U')"),
                     {i->owner, i->name}) > 0)
      ora(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"), npos);
    dropIndexObject(i->id);
    refresh();
    return;
  }
  if (p.acceptKw("SEQUENCE")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    p.expectEnd();
    CatObjectPtr s = cat_.find(ownerFor(n, npos), n.last());
    if (!s || s->type != QLatin1String("SEQUENCE")) ora(2289, QStringLiteral("sequence does not exist"), npos);
    requireOwnerOrDba(s->owner, npos);
    checkNotIdentitySequence(*s, true, npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SEQUENCES\" WHERE OBJ_ID = ?"), {s->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {s->id});
    return refresh();
  }
  if (p.acceptKw("SYNONYM")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    p.acceptKw("FORCE");
    p.expectEnd();
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : ownerFor(n, npos);
    CatObjectPtr s = cat_.find(owner, n.last());
    if (!s || s->type != QLatin1String("SYNONYM"))
      ora(isPublic ? 1432 : 1434, isPublic ? QStringLiteral("public synonym to be dropped does not exist")
                                           : QStringLiteral("private synonym to be dropped does not exist"), npos);
    if (isPublic) requireSystem(QStringLiteral("DROP PUBLIC SYNONYM"), npos);
    else requireOwnerOrDba(owner, npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYNONYMS\" WHERE OBJ_ID = ?"), {s->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {s->id});
    return refresh();
  }
  if (p.acceptKw("DATABASE")) {
    p.expectKw("LINK");
    const int npos = p.pos();
    const QString link = p.parseDottedName().join(QLatin1Char('.'));
    p.expectEnd();
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : s_.sessionUser();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link}) == 0)
      ora(2024, QStringLiteral("database link not found"), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"), {owner, int(NsLink), link});
    return;
  }
  if (isPublic) p.fail(950, QStringLiteral("invalid DROP option"));
  if (p.acceptKw("USER")) {
    const int npos = p.pos();
    requireSystem(QStringLiteral("DROP USER"), npos);
    const QString user = p.parseName();
    const bool cascade = p.acceptKw("CASCADE");
    p.expectEnd();
    if (!cat_.userExists(user)) ora(1918, QStringLiteral("user '%1' does not exist").arg(user), npos);
    if (user == QLatin1String("SYS") || user == QLatin1String("SYSTEM")) ora(1031, QStringLiteral("insufficient privileges"), npos);
    if (user == s_.sessionUser()) ora(1940, QStringLiteral("cannot drop a user who is currently connected"), npos);
    const auto owned = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? ORDER BY "
                                                   "CASE OBJECT_TYPE WHEN 'VIEW' THEN 0 WHEN 'TABLE' THEN 2 ELSE 1 END, OBJECT_ID DESC"),
                               {user});
    if (!owned.empty() && !cascade) ora(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(user), npos);
    for (const auto &r : owned) {
      const qint64 id = r[0].toLongLong();
      const QString type = r[1].toString();
      refresh();
      CatObjectPtr o = cat_.findById(id);
      if (!o) continue;
      if (type == kTable) { dropTable(*o, true); continue; }
      if (type == kView) sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(o->phys)));
      if (type == QLatin1String("INDEX")) { dropIndexObject(id); continue; }
      for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES", "Q$VIEWS", "Q$SEQUENCES", "Q$SYNONYMS", "Q$SOURCE", "Q$ERRORS", "Q$TRIGGERS"})
        sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {id});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {id});
    }
    for (const char *tab : {"Q$SYS_PRIVS", "Q$ROLE_PRIVS", "Q$TAB_PRIVS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE GRANTEE = ?").arg(QLatin1String(tab)), {user});
    // grants on the user's objects and those the user gave go with them
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE OWNER = ? OR GRANTOR = ?"), {user, user});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TS_QUOTAS\" WHERE USERNAME = ?"), {user});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DB_LINKS\" WHERE OWNER = ?"), {user});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$USERS\" WHERE USERNAME = ?"), {user});
    return refresh();
  }
  if (p.acceptKw("ROLE")) {
    const int npos = p.pos();
    const QString role = p.parseName();
    p.expectEnd();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {role}) == 0)
      ora(1919, QStringLiteral("role '%1' does not exist").arg(role), npos);
    // the role's administrators drop it, or a holder of DROP ANY ROLE
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ? AND ADMIN_OPTION = 'YES'"),
                     {s_.sessionUser(), role}) == 0)
      requireSystem(QStringLiteral("DROP ANY ROLE"), npos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ? AND ORACLE_MAINTAINED = 'Y'"), {role}) > 0)
      ora(1031, QStringLiteral("insufficient privileges"), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ?"), {role});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ?"), {role});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLE_PRIVS\" WHERE GRANTED_ROLE = ? OR GRANTEE = ?"), {role, role});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLES\" WHERE ROLE = ?"), {role});
    return;
  }
  if (p.acceptKw("MATERIALIZED")) {
    p.expectKw("VIEW");
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    bool preserve = false;
    if (p.acceptKw("PRESERVE")) { p.expectKw("TABLE"); preserve = true; }
    p.expectEnd();
    const QString owner = ownerFor(n, npos);
    requireOwnerOrDba(owner, npos);
    auto mv = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'MATERIALIZED VIEW'"),
                      {owner, n.last()});
    if (mv.empty()) ora(12003, QStringLiteral("materialized view \"%1\".\"%2\" does not exist").arg(owner, n.last()), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ?"), {mv[0][0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {mv[0][0]});
    refresh();
    if (!preserve)
      if (CatObjectPtr t = cat_.find(owner, n.last()); t && t->type == kTable) dropTable(*t, true);
    return refresh();
  }
  if (p.acceptKw("CLUSTER")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    bool including = false, cascade = false;
    if (p.acceptKw("INCLUDING")) { p.expectKw("TABLES"); including = true; }
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    p.expectEnd();
    CatObjectPtr c = cat_.find(ownerFor(n, npos), n.last());
    if (!c || c->type != QLatin1String("CLUSTER")) ora(943, QStringLiteral("cluster does not exist"), npos);
    requireOwnerOrDba(c->owner, npos);
    return dropCluster(*c, including, cascade, npos);
  }
  QString type;
  for (const char *t : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "LIBRARY"})
    if (p.acceptKw(t)) { type = QLatin1String(t); break; }
  if (type.isEmpty()) {
    if (p.peekKw("MATERIALIZED") || p.peekKw("CLUSTER") || p.peekKw("TABLESPACE") || p.peekKw("DIRECTORY") || p.peekKw("PROFILE"))
      ora(3001, QStringLiteral("unimplemented feature: DROP %1").arg(p.peek().text), kpos);
    p.fail(950, QStringLiteral("invalid DROP option"));
  }
  if ((type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE")) && p.acceptKw("BODY")) type += QStringLiteral(" BODY");
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  while (p.acceptKw("FORCE") || p.acceptKw("VALIDATE")) {}
  p.expectEnd();
  const QString owner = ownerFor(n, npos);
  requireOwnerOrDba(owner, npos);
  const QString name = n.last();
  if (type == QLatin1String("TRIGGER")) {
    CatObjectPtr t = cat_.findTrigger(owner, name);
    if (!t) ora(4080, QStringLiteral("trigger '%1' does not exist").arg(name), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGERS\" WHERE OBJ_ID = ?"), {t->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {t->id});
  }
  if (type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE")) s_.dropProgramUnit(owner, name, type + QStringLiteral(" BODY"));
  if (!s_.dropProgramUnit(owner, name, type))
    ora(4043, QStringLiteral("object %1 does not exist").arg(name), npos);
  refresh();
}

} // namespace quarn::embedded
