// CREATE TABLE, DROP TABLE, TRUNCATE TABLE and RENAME.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createTable(Parser &p, bool temporary) {
  TableRef tr = p.parseTableRef();
  // Tables over a database link are refused before any catalog change.
  if (!tr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), tr.pos);
  const QString owner = ownerFor(tr.name, tr.pos);
  const QString name = tr.name.last();
  requireCreate(owner, QStringLiteral("TABLE"), tr.pos);
  checkNameFree(owner, name, NsTable, tr.pos);
  std::vector<ColumnDef> cols;
  std::vector<ConstraintDef> cons;
  bool hasList = false;
  // Each list entry is tried first as an out-of-line constraint; when parseConstraint returns
  // false it is parsed as a column definition.
  if (p.acceptOp("(")) {
    hasList = true;
    do {
      ConstraintDef c;
      if (parseConstraint(p, c, QString())) cons.push_back(std::move(c));
      else cols.push_back(parseColumnDef(p, true));
    } while (p.acceptOp(","));
    p.expectOp(")");
  }
  QHash<QString, QVariant> attrs;
  QString ts;
  // ON COMMIT may stand before or after the storage options, so this is tried at both places; on a
  // non-temporary table it fails with 14451.
  auto onCommit = [&]() {
    if (p.peekKw("ON") && p.peekKw("COMMIT", 1)) {
      if (!temporary) p.fail(14451, QStringLiteral("unsupported feature with temporary table"));
      p.next();
      p.next();
      if (p.acceptKw("DELETE")) attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$TRANSACTION"));
      else { p.expectKw("PRESERVE"); attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$SESSION")); }
      p.expectKw("ROWS");
    }
  };
  // Temporary tables default to transaction duration; ON COMMIT PRESERVE ROWS replaces it with
  // session duration.
  if (temporary) attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$TRANSACTION"));
  onCommit();
  parseStorageOptions(p, attrs, &ts, false);
  onCommit();
  QueryPtr asq;
  int asPos = 0;
  if (p.acceptKw("AS")) {
    asPos = p.pos();
    asq = p.parseQuery();
  }
  p.expectEnd();
  // A table needs a column list, a query, or both.
  if (!hasList && !asq) p.failAt(906, QStringLiteral("missing left parenthesis"), p.pos());

  std::vector<CatColumn> catCols;
  QString selectSql;
  std::vector<OutColumn> selectCols;
  if (asq) {
    // With AS, list entries may only rename columns; types come from the query.
    for (const auto &d : cols)
      if (d.hasType) ora(1773, QStringLiteral("may not specify column datatypes in this CREATE TABLE"), d.pos);
    Translator trn(cat_, schema_, text_, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = trn.translateSubquery(*asq);
    // Bind variables found during translation are refused, as is a column list whose length
    // differs from the query's output.
    if (!trn.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), asPos);
    if (hasList && cols.size() != r.columns.size()) ora(1730, QStringLiteral("invalid number of column names specified"), tr.pos);
    // Follows left operands of set operations to the leftmost query block, whose select items
    // decide where an alias is required.
    QueryBlock *first = nullptr;
    for (Query *q = asq.get(); q; q = q->left.get())
      if (q->block) { first = q->block.get(); break; }
    for (size_t i = 0; i < r.columns.size(); ++i) {
      const OutColumn &oc = r.columns[i];
      QString n = hasList ? cols[i].col.name : oc.name;
      // Without a column list, an item that is neither a plain column nor a star and has no alias
      // cannot be named, giving 998; output columns past the block's item count are not checked.
      if (!hasList && first && i < first->items.size() && !first->items[i].star && first->items[i].alias.isEmpty() &&
          first->items[i].expr && first->items[i].expr->k != EK::Column)
        ora(998, QStringLiteral("must name this expression with a column alias"), first->items[i].pos);
      CatColumn c = columnFromXType(n, oc.type, oc.nullable, false, asPos);
      // A NOT NULL query column becomes a check constraint with condition <quoted name> IS NOT
      // NULL.
      if (!oc.nullable) {
        // NOT NULL travels with a copied column, as its own constraint
        ConstraintDef nn;
        nn.type = QStringLiteral("C");
        nn.notNull = true;
        nn.cols << n;
        nn.condition = sqlQuote(n) + QStringLiteral(" IS NOT NULL");
        nn.pos = asPos;
        cons.push_back(nn);
      }
      // Default text and inline constraints of list entry i go with output column i.
      if (hasList) {
        c.defaultText = cols[i].col.defaultText;
        for (auto &k : cols[i].constraints) cons.push_back(k);
      }
      catCols.push_back(c);
    }
    selectSql = r.sql;
    selectCols = r.columns;
  } else {
    // Without a query every column needs a datatype, else 902.
    for (auto &d : cols) {
      if (!d.hasType) p.failAt(902, QStringLiteral("invalid datatype"), d.pos);
      catCols.push_back(d.col);
      for (auto &k : d.constraints) cons.push_back(k);
    }
  }
  // The column count must be between 1 and 1000.
  if (catCols.empty()) ora(904, QStringLiteral("invalid identifier"), tr.pos);
  if (catCols.size() > 1000) ora(1792, QStringLiteral("maximum number of columns in a table or view is 1000"), tr.pos);
  QSet<QString> seen;
  // Column ids are 1-based in final order; duplicate names fail with 957 and each default is
  // validated against the owner.
  for (size_t i = 0; i < catCols.size(); ++i) {
    CatColumn &c = catCols[i];
    c.columnId = int(i) + 1;
    if (seen.contains(c.name)) ora(957, QStringLiteral("duplicate column name"), tr.pos);
    seen.insert(c.name);
    validateDefault(c, owner, tr.pos);
  }
  for (const auto &k : cons) {
    // Only enabled NOT NULL and primary key constraints make their columns non-nullable; every
    // constraint column must name a table column, else 904.
    if (k.notNull || k.type == QLatin1String("P"))
      for (auto &c : catCols)
        if (k.cols.contains(c.name) && k.status == QLatin1String("ENABLED")) c.nullable = false;
    for (const QString &kc : k.cols)
      if (!seen.contains(kc)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(kc), k.pos);
  }
  int primaries = 0;
  for (const auto &k : cons) primaries += k.type == QLatin1String("P") ? 1 : 0;
  if (primaries > 1) ora(2260, QStringLiteral("table can have only one primary key"), tr.pos);

  // At most one column may be an identity; identity points into cols, which lives until the method
  // ends.
  const ColumnDef *identity = nullptr;
  for (const auto &d : cols) {
    if (d.identity.generation.isEmpty()) continue;
    if (identity) ora(30669, QStringLiteral("table can have only one identity column"), d.identity.pos);
    identity = &d;
  }
  const QString phys = physName(owner, name);
  // The object row is written before the identity because createIdentity needs the new id.
  const qint64 id = insertObject(owner, name, kTable, NsTable, phys, ts, attrsJson(attrs));
  if (identity)
    for (auto &c : catCols)
      if (c.name == identity->col.name) {
        // An identity column must be numeric; its default text becomes what createIdentity
        // returns.
        if (!typeOfColumn(c).isNumber()) ora(30675, QStringLiteral("identity column must be a numeric type"), identity->identity.pos);
        c.defaultText = createIdentity(owner, id, c.name, identity->identity);
      }
  if (temporary) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TEMPORARY = 'Y' WHERE OBJECT_ID = ?"), {id});
  // When the member tableCluster_ is non-empty it is split at its first dot into owner and name;
  // the cluster's key columns, in COLUMN_ID order, and tableClusterColumns_ are stored as JSON
  // arrays in the object's ATTRS, after each listed column is checked to exist.
  if (!tableCluster_.isEmpty()) {
    for (const QString &c : tableClusterColumns_)
      if (!seen.contains(c)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(c), tr.pos);
    const QString cOwner = tableCluster_.section(QLatin1Char('.'), 0, 0), cName = tableCluster_.section(QLatin1Char('.'), 1);
    QStringList keyCols;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT c.COLUMN_NAME FROM \"Q$COLUMNS\" c JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = c.OBJ_ID "
                                                     "WHERE o.OWNER = ? AND o.OBJECT_NAME = ? AND o.OBJECT_TYPE = 'CLUSTER' ORDER BY c.COLUMN_ID"),
                                 {cOwner, cName}))
      keyCols << r[0].toString();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), '$.CLUSTER_NAME', ?, '$.CLUSTER_OWNER', ?, "
                               "'$.CLUSTER_COLS', json(?), '$.TABLE_COLS', json(?)) WHERE OBJECT_ID = ?"),
           {cName, cOwner, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keyCols)).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tableClusterColumns_)).toJson(QJsonDocument::Compact)), id});
  }
  // Columns go into Q$COLUMNS before the physical table is made, because physicalCreateSql reads
  // them back from there.
  writeColumns(id, catCols);
  sqlExec(db_, physicalCreateSql(id, phys));
  // Query rows are copied in one INSERT ... SELECT over the translated SQL aliased q, each value
  // coerced to its target column.
  if (asq) {
    QStringList names, vals;
    const QString q = QStringLiteral("q");
    for (size_t i = 0; i < catCols.size(); ++i) {
      names << sqlQuote(catCols[i].name);
      vals << Translator::coerceForColumn(q + QLatin1Char('.') + sqlQuote(selectCols[i].sqlName), selectCols[i].type, catCols[i], owner, name);
    }
    s_.runSql(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (%4) AS q")
                  .arg(sqlQuote(phys), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), selectSql));
  }
  // The refresh lets findById see the new table; constraints are added only after the rows are
  // loaded, with bool(asq) passed to addConstraint.
  refresh();
  CatObjectPtr t = cat_.findById(id);
  orderConstraints(cons);
  for (auto &k : cons) addConstraint(*t, k, bool(asq));
  installEnforcement(id);
  // A second refresh picks up the constraints and enforcement just written.
  refresh();
}

// Builds the physical CREATE TABLE from the stored columns in COLUMN_ID order; NULLABLE 'N' adds
// NOT NULL. Example: ID not nullable and NAME nullable give CREATE TABLE <phys> (<ID> <type> NOT
// NULL, <NAME> <type>).
QString DdlExecutor::physicalCreateSql(qint64 objId, const QString &physName) {
  QStringList defs;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {objId}))
    defs << QStringLiteral("%1 %2%3").arg(sqlQuote(r[0].toString()), physicalType(r[1].toString()),
                                          r[2].toString() == QLatin1String("N") ? QStringLiteral(" NOT NULL") : QString());
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(sqlQuote(physName), defs.join(QStringLiteral(", ")));
}

void DdlExecutor::dropTable(const CatObject &t, bool cascadeConstraints) {
  // Foreign keys in other tables that reference this table's keys; self-references are left out
  // since the table's own constraints are removed below.
  auto refs = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER "
                                          "AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ? AND k.TABLE_OBJ <> ?"),
                      {t.id, t.id});
  // Without CASCADE CONSTRAINTS such references block the drop with 2449; with it each is
  // uninstalled and deleted from the catalog.
  if (!refs.empty() && !cascadeConstraints) ora(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
  for (const auto &r : refs) {
    uninstallConstraint(r[0].toString(), r[1].toString());
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
  }
  // The table's own constraints are uninstalled one by one, then their rows are deleted together.
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?"), {t.id})) {
    uninstallConstraint(r[0].toString(), r[1].toString());
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?"), {t.id});
  // Identities, indexes and triggers follow, each trigger with its source, errors and column rows.
  dropIdentities(t.id);
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {t.id})) dropIndexObject(r[0].toLongLong());
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$TRIGGERS\" WHERE TABLE_OBJ = ?"), {t.id})) {
    for (const char *tab : {"Q$TRIGGERS", "Q$SOURCE", "Q$ERRORS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {r[0]});
  }
  // The physical table is dropped with IF EXISTS, then catalog rows keyed by object id or by owner
  // and name, then recycle bin entries for it.
  sqlExec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlQuote(t.phys)));
  for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES"})
    sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {t.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE OWNER = ? AND TABLE_NAME = ?"), {t.owner, t.name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {t.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN\" WHERE BASE_OBJECT = ?"), {t.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN_CONS\" WHERE BASE_OBJECT = ?"), {t.id});
  refresh();
  invalidateDependents(t.id);
}

void DdlExecutor::truncate(Parser &p) {
  p.expectKw("TRUNCATE");
  // TRUNCATE CLUSTER is refused.
  if (p.acceptKw("CLUSTER")) ora(3001, QStringLiteral("unimplemented feature: TRUNCATE CLUSTER"), p.pos());
  p.expectKw("TABLE");
  TableRef tr = p.parseTableRef();
  // Storage and log clauses are accepted and ignored: each of DROP, REUSE, PRESERVE, PURGE or ALL
  // may be followed by STORAGE or LOG, so DROP ALL STORAGE reads as DROP, then ALL STORAGE.
  while (p.acceptKw("DROP") || p.acceptKw("REUSE") || p.acceptKw("PRESERVE") || p.acceptKw("PURGE") || p.acceptKw("ALL")) {
    p.acceptKw("STORAGE") || p.acceptKw("LOG");
  }
  // CASCADE is accepted with no effect.
  p.acceptKw("CASCADE");
  p.expectEnd();
  CatObjectPtr t = tableFor(tr);
  requireOwnerOrDba(t->owner, tr.pos);
  // Only enabled foreign keys in other tables block the truncate, with 2266.
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER AND "
                                       "pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND k.STATUS = 'ENABLED' "
                                       "AND pk.TABLE_OBJ = ? AND k.TABLE_OBJ <> ?"),
                   {t->id, t->id}) > 0)
    ora(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"), tr.pos);
  // self references must not veto emptying the table
  const auto self = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER "
                                                "AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ?"),
                            {t->id});
  // That query has no filter on the child table, so it lists every foreign key whose parent key is
  // here, disabled ones from other tables included; each is uninstalled around the DELETE and
  // installed again after it.
  for (const auto &r : self) uninstallConstraint(r[0].toString(), r[1].toString());
  s_.runSql(QStringLiteral("DELETE FROM %1").arg(sqlQuote(t->phys)));
  for (const auto &r : self) installConstraint(r[0].toString(), r[1].toString());
  touch(t->id);
}

void DdlExecutor::renameObject(const CatObject &o, const QString &newName, int pos) {
  // Only tables, views, sequences and synonyms can be renamed.
  if (o.type != kTable && o.type != kView && o.type != QLatin1String("SEQUENCE") && o.type != QLatin1String("SYNONYM"))
    ora(4044, QStringLiteral("procedure, function, package, or type is not allowed here"), pos);
  checkNameFree(o.owner, newName, NsTable, pos);
  // The new name and DDL time are stored, and object grants keyed by owner and old name move to
  // the new name.
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {newName, julianNow(false), o.id});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$TAB_PRIVS\" SET TABLE_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ?"), {newName, o.owner, o.name});
  refresh();
  invalidateDependents(o.id);
}

void DdlExecutor::rename(Parser &p) {
  p.expectKw("RENAME");
  const int npos = p.pos();
  const QString from = p.parseName();
  // Both names must be unqualified, so a dot after either fails with 1765.
  if (p.peek().isOp(".")) p.fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
  p.expectKw("TO");
  const int tpos = p.pos();
  const QString to = p.parseName();
  if (p.peek().isOp(".")) p.fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
  p.expectEnd();
  // The source is looked up only in the session schema.
  CatObjectPtr o = cat_.find(schema_, from);
  if (!o) ora(4043, QStringLiteral("object %1 does not exist").arg(from), npos);
  renameObject(*o, to, tpos);
}

} // namespace quarn::embedded
