// CREATE CLUSTER and the drop of a cluster with its tables.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createCluster(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  if (n.size() > 2) p.failAt(903, QStringLiteral("invalid table name"), npos);
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireCreate(owner, QStringLiteral("CLUSTER"), npos);
  checkNameFree(owner, name, NsTable, npos);
  std::vector<CatColumn> cols;
  p.expectOp("(");
  do {
    ColumnDef d = parseColumnDef(p, false);
    if (!d.constraints.empty()) ora(2253, QStringLiteral("constraint specification not allowed here"), d.pos);
    d.col.columnId = int(cols.size()) + 1;
    cols.push_back(d.col);
  } while (p.acceptOp(","));
  p.expectOp(")");
  QHash<QString, QVariant> attrs;
  attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("INDEX"));
  QString ts;
  for (;;) {
    parseStorageOptions(p, attrs, &ts, false);
    if (p.acceptKw("SIZE")) attrs.insert(QStringLiteral("KEY_SIZE"), sizeText(p).toLongLong());
    else if (p.acceptKw("INDEX")) attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("INDEX"));
    else if (p.acceptKw("SINGLE")) { p.expectKw("TABLE"); attrs.insert(QStringLiteral("SINGLE_TABLE"), QStringLiteral("    Y")); }
    else if (p.acceptKw("HASHKEYS")) {
      attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("HASH"));
      attrs.insert(QStringLiteral("HASHKEYS"), sizeText(p).toLongLong());
      if (!attrs.contains(QStringLiteral("FUNCTION"))) attrs.insert(QStringLiteral("FUNCTION"), QStringLiteral("DEFAULT2"));
    } else if (p.acceptKw("HASH")) {
      p.expectKw("IS");
      const int ep = p.pos();
      p.parseValueExpr();
      attrs.insert(QStringLiteral("FUNCTION"), QStringLiteral("HASH EXPRESSION"));
      attrs.insert(QStringLiteral("HASH_EXPRESSION"), p.textBetween(ep, p.lastEnd()));
    } else break;
  }
  p.expectEnd();
  const qint64 id = insertObject(owner, name, QStringLiteral("CLUSTER"), NsTable, QString(), ts, attrsJson(attrs));
  writeColumns(id, cols);
  refresh();
}

void DdlExecutor::dropCluster(const CatObject &c, bool includingTables, bool cascadeConstraints, int pos) {
  const auto tables = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OBJECT_TYPE = 'TABLE' "
                                                  "AND json_extract(ATTRS, '$.CLUSTER_OWNER') = ? AND json_extract(ATTRS, '$.CLUSTER_NAME') = ?"),
                              {c.owner, c.name});
  if (!tables.empty() && !includingTables) ora(951, QStringLiteral("cluster not empty"), pos);
  for (const auto &r : tables) {
    refresh();
    if (CatObjectPtr t = cat_.findById(r[0].toLongLong())) dropTable(*t, cascadeConstraints);
  }
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {c.id})) dropIndexObject(r[0].toLongLong());
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"), {c.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {c.id});
  refresh();
}

} // namespace quarn::embedded
