// CREATE VIEW, ALTER VIEW, and views translated again when what they read changes.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

// Re-parses and re-translates the view's stored query text, then rebuilds the SQLite view under
// the physical name PHYS. It returns false with nothing changed when the id has no row in both
// Q$OBJECTS and Q$VIEWS. On success it marks the view VALID and returns true. On any DbException
// it marks the view INVALID and returns false.
bool DdlExecutor::recompileView(qint64 viewObj) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT o.OWNER, o.OBJECT_NAME, o.PHYS, v.TEXT FROM \"Q$OBJECTS\" o JOIN \"Q$VIEWS\" v ON v.OBJ_ID = o.OBJECT_ID "
                                          "WHERE o.OBJECT_ID = ?"),
                      {viewObj});
  if (rows.empty()) return false;
  const QString owner = rows[0][0].toString(), phys = rows[0][2].toString(), text = rows[0][3].toString();
  std::vector<CatColumn> old;
  // Only the stored column names are loaded, ordered by COLUMN_ID, so the recompiled view keeps
  // its names; types and nullability come from the new translation.
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {viewObj})) {
    CatColumn c;
    c.name = r[0].toString();
    old.push_back(c);
  }
  // The savepoint makes a failed drop, create or writeColumns leave the previous SQLite view and
  // catalogue columns in place. The INVALID update in the catch runs after the rollback, so it is
  // not undone.
  sqlExec(db_, QStringLiteral("SAVEPOINT \"Q$VIEW\""));
  try {
    Parser vp(text);
    QueryPtr q = vp.parseQuery();
    Translator tr(cat_, owner, text, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = tr.translateSubquery(*q);
    // If the query now yields a different number of columns, the stored names no longer fit. For
    // example, 3 stored names against 4 translated columns raise 4063, which sends control to the
    // catch.
    if (r.columns.size() != old.size()) ora(4063, QStringLiteral("view has errors"));
    std::vector<CatColumn> cols;
    QStringList names;
    for (size_t i = 0; i < r.columns.size(); ++i) {
      CatColumn c = columnFromXType(old[i].name, r.columns[i].type, r.columns[i].nullable, true, 0);
      c.columnId = int(i) + 1;
      cols.push_back(c);
      names << sqlQuote(c.name);
    }
    // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped first; this all happens
    // inside the savepoint.
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(phys)));
    sqlExec(db_, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(sqlQuote(phys), names.join(QLatin1Char(',')), r.sql));
    writeColumns(viewObj, cols);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'VALID' WHERE OBJECT_ID = ?"), {viewObj});
    sqlExec(db_, QStringLiteral("RELEASE \"Q$VIEW\""));
    refresh();
    return true;
  } catch (const DbException &) {
    sqlExec(db_, QStringLiteral("ROLLBACK TO \"Q$VIEW\""));
    sqlExec(db_, QStringLiteral("RELEASE \"Q$VIEW\""));
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'INVALID' WHERE OBJECT_ID = ?"), {viewObj});
    refresh();
    return false;
  }
}

// Walks Q$DEPENDENCIES breadth-first from objId and follows only dependents whose OBJECT_TYPE is
// VIEW. Each view found is recompiled and then queued, so views over that view are handled as
// well. `done` makes each view compile at most once, even when two paths reach it or the
// dependencies form a cycle. The result of recompileView is ignored, so a view that turned INVALID
// is still queued and its dependents are tried too.
void DdlExecutor::invalidateDependents(qint64 objId) {
  // views over the object are translated again; what no longer translates turns INVALID
  QSet<qint64> done;
  QList<qint64> todo{objId};
  while (!todo.isEmpty()) {
    const qint64 id = todo.takeFirst();
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT d.OBJ_ID FROM \"Q$DEPENDENCIES\" d JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = d.OBJ_ID "
                                                     "WHERE d.REF_OBJ_ID = ? AND o.OBJECT_TYPE = 'VIEW'"),
                                 {id})) {
      const qint64 v = r[0].toLongLong();
      if (done.contains(v)) continue;
      done.insert(v);
      recompileView(v);
      todo << v;
    }
  }
}

// Parses the view name, then an optional column alias list (its inline constraints are parsed and
// thrown away). Next come AS and the query, then an optional WITH READ ONLY or WITH CHECK OPTION
// with an optional CONSTRAINT name. Of these trailing clauses only READ ONLY is recorded.
void DdlExecutor::createView(Parser &p, bool orReplace, bool force) {
  const int npos = p.pos();
  TableRef vr = p.parseTableRef();
  if (!vr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), vr.pos);
  const QString owner = ownerFor(vr.name, npos);
  const QString name = vr.name.last();
  // The CREATE privilege is checked before the rest of the statement is parsed, so a missing
  // privilege is reported ahead of later syntax errors.
  requireCreate(owner, QStringLiteral("VIEW"), npos);
  QStringList aliases;
  if (p.acceptOp("(")) {
    do {
      aliases << p.parseName();
      ConstraintDef ignored;
      // The loop stops when parseConstraint returns false; constraints on view columns are not
      // stored.
      while (parseConstraint(p, ignored, aliases.last())) {}
    } while (p.acceptOp(","));
    p.expectOp(")");
  }
  p.expectKw("AS");
  const int qpos = p.pos();
  QueryPtr q = p.parseQuery();
  // Only the query's own text is saved to Q$VIEWS; recompileView parses exactly this text again
  // later.
  const QString text = p.textBetween(qpos, p.lastEnd());
  QString readOnly = QStringLiteral("N");
  if (p.acceptKw("WITH")) {
    if (p.acceptKw("READ")) { p.expectKw("ONLY"); readOnly = QStringLiteral("Y"); }
    else { p.expectKw("CHECK"); p.expectKw("OPTION"); }
    if (p.acceptKw("CONSTRAINT")) p.parseName();
  }
  p.expectEnd();

  qint64 existing = 0;
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  if (!ex.empty()) {
    // OR REPLACE may only replace an existing view: another kind of object with the name raises
    // 955 with or without it.
    if (!orReplace || ex[0][1].toString() != kView) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    existing = ex[0][0].toLongLong();
  }
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);

  std::vector<CatColumn> cols;
  QString sql;
  QSet<qint64> reads;
  bool valid = true;
  try {
    Translator tr(cat_, owner, text_, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = tr.translateSubquery(*q);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), qpos);
    // An alias list must match the output width, e.g. (a,b) over SELECT x,y,z raises 1730.
    if (!aliases.isEmpty() && aliases.size() != qsizetype(r.columns.size())) ora(1730, QStringLiteral("invalid number of column names specified"), npos);
    QueryBlock *first = nullptr;
    // Output names come from the leftmost query block, found by following `left` down through set
    // operations, e.g. the first SELECT of a UNION.
    for (Query *x = q.get(); x; x = x->left.get())
      if (x->block) { first = x->block.get(); break; }
    QSet<QString> seen;
    for (size_t i = 0; i < r.columns.size(); ++i) {
      const OutColumn &oc = r.columns[i];
      // Without an alias list, an unaliased select item that is neither a star nor a plain column
      // reference has no usable name and raises 998 at that item. The i < items.size() bound keeps
      // the index inside the select list.
      if (aliases.isEmpty() && first && i < first->items.size() && !first->items[i].star && first->items[i].alias.isEmpty() &&
          first->items[i].expr && first->items[i].expr->k != EK::Column)
        ora(998, QStringLiteral("must name this expression with a column alias"), first->items[i].pos);
      CatColumn c = columnFromXType(aliases.isEmpty() ? oc.name : aliases[int(i)], oc.type, oc.nullable, true, qpos);
      c.columnId = int(i) + 1;
      // Duplicates are checked on the final names, e.g. SELECT a, a FROM t raises 957.
      if (seen.contains(c.name)) ora(957, QStringLiteral("duplicate column name"), npos);
      seen.insert(c.name);
      cols.push_back(c);
    }
    sql = r.sql;
    reads = tr.readObjects();
  } catch (const DbException &) {
    // Without FORCE the error propagates and nothing is written. With FORCE the view is recorded
    // INVALID; no SQLite view and no dependencies are created.
    if (!force) throw;
    valid = false;
  }
  QString phys;
  // Replacing keeps the OBJECT_ID and physical name. It removes the old SQLite view, dependencies,
  // view text and column comments; a comment whose COLUMN_NAME is empty is kept.
  if (existing) {
    phys = sqlScalarText(db_, QStringLiteral("SELECT PHYS FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {existing});
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(phys)));
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DEPENDENCIES\" WHERE OBJ_ID = ?"), {existing});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$VIEWS\" WHERE OBJ_ID = ?"), {existing});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME <> ''"), {existing});
    touch(existing);
  } else {
    phys = physName(owner, name);
    existing = insertObject(owner, name, kView, NsTable, phys);
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = ? WHERE OBJECT_ID = ?"), {valid ? QStringLiteral("VALID") : QStringLiteral("INVALID"), existing});
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$VIEWS\"(OBJ_ID, TEXT, READ_ONLY) VALUES (?,?,?)"), {existing, text, readOnly});
  writeColumns(existing, cols);
  if (valid) {
    QStringList names;
    for (const auto &c : cols) names << sqlQuote(c.name);
    sqlExec(db_, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(sqlQuote(phys), names.join(QLatin1Char(',')), sql));
    for (qint64 r : reads)
      if (r != existing) sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$DEPENDENCIES\" VALUES (?, ?)"), {existing, r});
  }
  refresh();
  // Only a replacement can change what other views read, so only then are the dependents
  // recompiled against the new shape.
  if (ex.size()) invalidateDependents(existing);
}

// COMPILE recompiles, READ ONLY or READ WRITE sets the flag, and any other clause is consumed
// without effect. Every path touches the object.
void DdlExecutor::alterView(Parser &p) {
  TableRef tr = p.parseTableRef();
  CatObjectPtr v = cat_.resolve(tr.name, schema_, tr.pos, false);
  if (v->type != kView) ora(942, QStringLiteral("table or view does not exist"), tr.pos);
  requireOwnerOrDba(v->owner, tr.pos);
  if (p.acceptKw("COMPILE")) {
    p.expectEnd();
    // When recompilation fails, recompileView has already stored the INVALID status before 4063 is
    // raised.
    if (!recompileView(v->id)) ora(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(v->owner, v->name), tr.pos);
    return touch(v->id);
  }
  if (p.acceptKw("READ")) {
    const bool ro = p.acceptKw("ONLY");
    if (!ro) p.expectKw("WRITE");
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$VIEWS\" SET READ_ONLY = ? WHERE OBJ_ID = ?"), {ro ? QStringLiteral("Y") : QStringLiteral("N"), v->id});
    return touch(v->id);
  }
  while (!p.atEnd()) p.next(); // constraint clauses on views are declarative only
  touch(v->id);
}

} // namespace quarn::embedded
