// Entry point of the DDL executor: picks the statement family from the leading keywords,
// and the dictionary helpers every family uses (names, object rows, privileges).

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

namespace ddl {

QString attrsJson(const QHash<QString, QVariant> &attrs) {
  QJsonObject jo;
  for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) jo.insert(it.key(), QJsonValue::fromVariant(it.value()));
  return jo.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact));
}

} // namespace ddl

DdlExecutor::DdlExecutor(EmbeddedSession &session)
    : s_(session), db_(session.handle()), cat_(session.catalog()), schema_(session.currentSchema()) {}

void DdlExecutor::run(const QString &sql) {
  text_ = sql;
  Parser p(sql);
  const int start = p.pos();
  if (p.acceptKw("CREATE")) {
    bool orReplace = false;
    if (p.acceptKw("OR")) { p.expectKw("REPLACE"); orReplace = true; }
    bool force = false;
    if (p.acceptKw("NO")) p.expectKw("FORCE");
    else if (p.acceptKw("FORCE")) force = true;
    p.acceptKw("EDITIONABLE") || p.acceptKw("NONEDITIONABLE") || p.acceptKw("EDITIONING");
    if (p.acceptKw("GLOBAL")) { p.expectKw("TEMPORARY"); p.expectKw("TABLE"); return createTable(p, true); }
    if (p.acceptKw("PRIVATE")) ora(3001, QStringLiteral("unimplemented feature: private temporary tables"), p.pos());
    if (p.acceptKw("TABLE")) return createTable(p, false);
    if (p.acceptKw("UNIQUE")) { p.expectKw("INDEX"); return createIndex(p, true, false); }
    if (p.acceptKw("BITMAP")) { p.expectKw("INDEX"); return createIndex(p, false, true); }
    if (p.acceptKw("INDEX")) return createIndex(p, false, false);
    if (p.acceptKw("VIEW")) return createView(p, orReplace, force);
    if (p.acceptKw("SEQUENCE")) return createSequence(p);
    if (p.acceptKw("PUBLIC")) {
      if (p.acceptKw("SYNONYM")) return createSynonym(p, orReplace, true);
      p.expectKw("DATABASE");
      p.expectKw("LINK");
      return createDbLink(p, true);
    }
    if (p.acceptKw("SYNONYM")) return createSynonym(p, orReplace, false);
    if (p.acceptKw("USER")) return createUser(p);
    if (p.acceptKw("ROLE")) return createRole(p);
    if (p.acceptKw("DATABASE")) { p.expectKw("LINK"); return createDbLink(p, false); }
    if (p.acceptKw("SHARED")) { p.expectKw("DATABASE"); p.expectKw("LINK"); return createDbLink(p, false); }
    if (p.acceptKw("MATERIALIZED")) { p.expectKw("VIEW"); return createMaterializedView(p); }
    if (p.acceptKw("CLUSTER")) return createCluster(p);
    if (p.acceptKw("LIBRARY")) return createLibrary(p, orReplace);
    if (p.peekKw("TABLESPACE") || p.peekKw("DIRECTORY") || p.peekKw("PROFILE") || p.peekKw("CONTEXT") || p.peekKw("DIMENSION") || p.peekKw("OPERATOR") || p.peekKw("INDEXTYPE") || p.peekKw("EDITION") ||
        p.peekKw("OUTLINE") || p.peekKw("RESTORE") || p.peekKw("PLUGGABLE") || p.peekKw("DATABASE") || p.peekKw("CONTROLFILE") ||
        p.peekKw("SPFILE") || p.peekKw("PFILE") || p.peekKw("ROLLBACK") || p.peekKw("ANALYTIC") || p.peekKw("ATTRIBUTE") ||
        p.peekKw("HIERARCHY") || p.peekKw("AUDIT") || p.peekKw("LOCKDOWN") || p.peekKw("FLASHBACK"))
      ora(3001, QStringLiteral("unimplemented feature: CREATE %1").arg(p.peek().text), p.pos());
    p.fail(901, QStringLiteral("invalid CREATE command"));
  }
  if (p.acceptKw("ALTER")) {
    if (p.acceptKw("TABLE")) return alterTable(p);
    if (p.acceptKw("SEQUENCE")) return alterSequence(p);
    if (p.acceptKw("USER")) return alterUser(p);
    if (p.acceptKw("INDEX")) return alterIndex(p);
    if (p.acceptKw("VIEW")) return alterView(p);
    if (p.acceptKw("SYSTEM") || p.acceptKw("DATABASE") || p.acceptKw("TABLESPACE") || p.acceptKw("PROFILE") ||
        p.acceptKw("MATERIALIZED") || p.acceptKw("SYNONYM") || p.acceptKw("ROLE") || p.acceptKw("CLUSTER"))
      ora(3001, QStringLiteral("unimplemented feature: ALTER %1").arg(p.textFrom(start).section(QLatin1Char(' '), 1, 1).toUpper()), start);
    p.fail(940, QStringLiteral("invalid ALTER command"));
  }
  if (p.peekKw("DROP")) return dropObject(p);
  if (p.peekKw("TRUNCATE")) return truncate(p);
  if (p.peekKw("RENAME")) return rename(p);
  if (p.peekKw("COMMENT")) return comment(p);
  if (p.acceptKw("GRANT")) return grant(p, false);
  if (p.acceptKw("REVOKE")) return grant(p, true);
  if (p.peekKw("ANALYZE")) return analyze(p);
  if (p.peekKw("PURGE")) return purge(p);
  if (p.peekKw("FLASHBACK")) return flashback(p);
  if (p.acceptKw("AUDIT") || p.acceptKw("NOAUDIT")) return; // nothing is kept to audit
  p.fail(900, QStringLiteral("invalid SQL statement"));
}

QString DdlExecutor::physName(const QString &owner, const QString &name, const QString &prefix) {
  QString base = prefix + owner + QLatin1Char('.') + name;
  QString n = base;
  for (int i = 2; sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {n}) > 0; ++i)
    n = base + QLatin1Char('#') + QString::number(i);
  return n;
}

void DdlExecutor::checkNameFree(const QString &owner, const QString &name, int ns, int pos) {
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), pos);
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"),
                   {owner, ns, name}) > 0)
    ora(955, QStringLiteral("name is already used by an existing object"), pos);
}

qint64 DdlExecutor::insertObject(const QString &owner, const QString &name, const QString &type, int ns, const QString &phys,
                                 const QString &tablespace, const QString &attrs) {
  const double now = julianNow(false);
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, PHYS, "
                             "TABLESPACE_NAME, ATTRS) VALUES (?,?,?,?,?,?,?,?,?)"),
         {owner, name, type, ns, now, now, phys.isEmpty() ? QVariant() : QVariant(phys),
          tablespace.isEmpty() ? QVariant() : QVariant(tablespace), attrs.isEmpty() ? QVariant() : QVariant(attrs)});
  return sqlite3_last_insert_rowid(db_);
}

void DdlExecutor::touch(qint64 objId) {
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {julianNow(false), objId});
}

void DdlExecutor::refresh() { cat_.invalidate(); }

QString DdlExecutor::ownerFor(const QStringList &name, int pos) {
  if (name.size() < 2) return schema_;
  if (!cat_.userExists(name[0])) ora(1918, QStringLiteral("user '%1' does not exist").arg(name[0]), pos);
  return name[0];
}

CatObjectPtr DdlExecutor::tableFor(const QStringList &name, int pos, bool allowView) {
  CatObjectPtr o = cat_.resolve(name, schema_, pos);
  if (o->type == kTable) return o;
  if (allowView && o->type == kView) return o;
  if (o->type == kView) ora(942, QStringLiteral("table or view does not exist"), pos); // a view where only tables are allowed
  ora(942, QStringLiteral("table or view does not exist"), pos);
}

CatObjectPtr DdlExecutor::tableFor(const TableRef &t, bool allowView) {
  if (!t.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), t.pos);
  return tableFor(t.name, t.pos, allowView);
}

void DdlExecutor::requireDba(int pos) const {
  if (!s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), pos);
}

void DdlExecutor::requireSystem(const QString &privilege, int pos) const {
  if (!s_.isDba() && !cat_.privileges().hasSystem(privilege)) ora(1031, QStringLiteral("insufficient privileges"), pos);
}

void DdlExecutor::requireCreate(const QString &owner, const QString &what, int pos) const {
  if (!s_.isDba()) cat_.privileges().checkCreate(owner, what, pos);
}

void DdlExecutor::requireOwnerOrDba(const QString &owner, int pos) const {
  if (owner != s_.sessionUser() && !s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), pos);
}

QString DdlExecutor::newConstraintName() {
  const qint64 n = sqlScalarInt(db_, QStringLiteral("SELECT V FROM \"Q$META\" WHERE K = 'NEXT_SYS_C'"), {}, 10000);
  sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$META\" VALUES ('NEXT_SYS_C', ?)"), {n + 1});
  return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}

bool DdlExecutor::tableHasRows(const QString &phys) {
  return sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(sqlQuote(phys))) != 0;
}

void DdlExecutor::writeColumns(qint64 objId, const std::vector<CatColumn> &cols) {
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"), {objId});
  for (const CatColumn &c : cols)
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$COLUMNS\"(OBJ_ID, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, "
                               "DATA_SCALE, NULLABLE, DATA_DEFAULT, CHAR_LENGTH, CHAR_USED) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
           {objId, c.columnId, c.name, c.dataType, c.dataLength, c.precision < 0 ? QVariant() : QVariant(c.precision),
            c.scale == -1 ? QVariant() : QVariant(c.scale),
            c.nullable ? QStringLiteral("Y") : QStringLiteral("N"), c.defaultText.isEmpty() ? QVariant() : QVariant(c.defaultText),
            c.charLength, c.charUsed.isEmpty() ? QVariant() : QVariant(c.charUsed)});
}

} // namespace quarn::embedded
