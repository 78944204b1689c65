// ALTER TABLE: adding, modifying, dropping and renaming columns, adding and
// dropping constraints, and table-level options.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

namespace {
int typeFamily(const QString &dataType) {
  const QString t = dataType.toUpper();
  if (t == QLatin1String("NUMBER") || t == QLatin1String("FLOAT") || t.startsWith(QLatin1String("BINARY_"))) return 1;
  if (t == QLatin1String("DATE") || t.startsWith(QLatin1String("TIMESTAMP"))) return 2;
  if (t == QLatin1String("VARCHAR2") || t == QLatin1String("CHAR") || t == QLatin1String("NVARCHAR2") || t == QLatin1String("NCHAR")) return 3;
  if (t == QLatin1String("RAW")) return 4;
  return 10 + int(qHash(t) % 1000);
}
} // namespace

void DdlExecutor::alterTable(Parser &p) {
  TableRef tr = p.parseTableRef();
  CatObjectPtr t = tableFor(tr);
  requireOwnerOrDba(t->owner, tr.pos);
  if (t->owner == QLatin1String("SYS") && t->name == QLatin1String("DUAL")) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
  const int kpos = p.pos();
  if (p.acceptKw("ADD")) {
    // ADD (constraint, ...) | ADD constraint | ADD (column, ...) | ADD column
    const bool paren = p.peek().isOp("(");
    const int save = p.pos();
    if (paren) p.next();
    ConstraintDef first;
    if (parseConstraint(p, first, QString())) {
      std::vector<ConstraintDef> cons;
      cons.push_back(std::move(first));
      while (paren && p.acceptOp(",")) {
        ConstraintDef c;
        if (!parseConstraint(p, c, QString())) p.fail(2253, QStringLiteral("constraint specification not allowed here"));
        cons.push_back(std::move(c));
      }
      if (paren) p.expectOp(")");
      p.expectEnd();
      bool nullability = false;
      orderConstraints(cons);
      for (auto &c : cons) {
        refresh();
        CatObjectPtr cur = cat_.findById(t->id);
        addConstraint(*cur, c, c.validated == QLatin1String("VALIDATED"));
        nullability = nullability || c.type == QLatin1String("P");
      }
      refresh();
      if (nullability) rebuildTable(t->id);
      else installEnforcement(t->id);
      touch(t->id);
      return;
    }
    Q_UNUSED(save);
    alterAddColumns(p, *t, paren);
    return;
  }
  if (p.acceptKw("MODIFY")) {
    if (p.acceptKw("CONSTRAINT")) {
      const QString name = p.parseName();
      bool enable = true, validate = true;
      if (p.acceptKw("ENABLE")) enable = true;
      else if (p.acceptKw("DISABLE")) { enable = false; validate = false; }
      if (p.acceptKw("VALIDATE")) validate = true;
      else if (p.acceptKw("NOVALIDATE")) validate = false;
      while (p.acceptKw("RELY") || p.acceptKw("NORELY")) {}
      p.expectEnd();
      return setConstraintState(*t, t->owner, name, enable, validate, false);
    }
    if (p.peekKw("PRIMARY") || p.peekKw("UNIQUE")) {
      bool cascade = false;
      const QString name = findConstraint(*t, p, &cascade);
      bool enable = !p.acceptKw("DISABLE");
      if (enable) p.acceptKw("ENABLE");
      p.expectEnd();
      return setConstraintState(*t, t->owner, name, enable, enable, cascade);
    }
    if (p.peekKw("DEFAULT") && p.peekKw("ATTRIBUTES", 1)) { while (!p.atEnd()) p.next(); return; }
    if (p.peekKw("LOB") || p.peekKw("PARTITION")) ora(3001, QStringLiteral("unimplemented feature: ALTER TABLE MODIFY %1").arg(p.peek().text), p.pos());
    alterModifyColumns(p, *t);
    return;
  }
  if (p.acceptKw("SET")) {
    p.expectKw("UNUSED");
    alterDropColumns(p, *t);
    return;
  }
  if (p.peekKw("DROP")) {
    if (p.peekKw("COLUMN", 1) || p.peek(1).isOp("(")) { p.next(); return alterDropColumns(p, *t); }
    if (p.peekKw("UNUSED", 1)) { while (!p.atEnd()) p.next(); return; }
    p.next();
    bool cascade = false;
    const QString name = findConstraint(*t, p, &cascade);
    if (p.acceptKw("CASCADE")) cascade = true;
    if (p.acceptKw("KEEP") || p.acceptKw("DROP")) p.expectKw("INDEX");
    p.acceptKw("ONLINE");
    p.expectEnd();
    dropConstraint(t->owner, name, cascade);
    return touch(t->id);
  }
  if (p.acceptKw("RENAME")) {
    if (p.acceptKw("TO")) {
      const int npos = p.pos();
      const QString to = p.parseName();
      p.expectEnd();
      return renameObject(*t, to, npos);
    }
    if (p.acceptKw("CONSTRAINT")) {
      const int npos = p.pos();
      const QString from = p.parseName();
      p.expectKw("TO");
      const int tpos = p.pos();
      const QString to = p.parseName();
      p.expectEnd();
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? AND TABLE_OBJ = ?"),
                       {t->owner, from, t->id}) == 0)
        ora(23292, QStringLiteral("The constraint does not exist"), npos);
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {t->owner, to}) > 0)
        ora(2264, QStringLiteral("name already used by an existing constraint"), tpos);
      uninstallConstraint(t->owner, from);
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET CONSTRAINT_NAME = ?, GENERATED = 'USER NAME' WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
             {to, t->owner, from});
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {to, t->owner, from});
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET R_CONSTRAINT_NAME = ? WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ?"), {to, t->owner, from});
      refresh();
      installEnforcement(t->id);
      return touch(t->id);
    }
    p.expectKw("COLUMN");
    return alterRenameColumn(p, *t);
  }
  if (p.peekKw("ENABLE") || p.peekKw("DISABLE")) {
    const bool enable = p.next().text == QLatin1String("ENABLE");
    bool validate = enable;
    if (p.acceptKw("VALIDATE")) validate = true;
    else if (p.acceptKw("NOVALIDATE")) validate = false;
    if (p.acceptKw("ALL")) { p.expectKw("TRIGGERS"); p.expectEnd(); return touch(t->id); }
    if (p.acceptKw("TABLE")) { p.expectKw("LOCK"); p.expectEnd(); return; }
    if (p.acceptKw("ROW")) { p.expectKw("MOVEMENT"); p.expectEnd(); return; }
    bool cascade = false;
    const QString name = findConstraint(*t, p, &cascade);
    if (p.acceptKw("CASCADE")) cascade = true;
    if (p.acceptKw("KEEP") || p.acceptKw("DROP")) p.expectKw("INDEX");
    p.expectEnd();
    return setConstraintState(*t, t->owner, name, enable, validate, cascade);
  }
  if (p.acceptKw("READ")) {
    const bool ro = p.acceptKw("ONLY");
    if (!ro) p.expectKw("WRITE");
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), '$.READ_ONLY', ?) WHERE OBJECT_ID = ?"),
           {ro ? QStringLiteral("YES") : QStringLiteral("NO"), t->id});
    const QString trig = sqlQuote(QStringLiteral("Q$RO") + t->phys);
    for (const char *ev : {"INSERT", "UPDATE", "DELETE"})
      sqlExec(db_, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqlQuote(QStringLiteral("Q$RO") + QLatin1String(ev) + t->phys)));
    if (ro)
      for (const char *ev : {"INSERT", "UPDATE", "DELETE"})
        sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END")
                         .arg(sqlQuote(QStringLiteral("Q$RO") + QLatin1String(ev) + t->phys), QLatin1String(ev), sqlQuote(t->phys),
                              sqlString(QStringLiteral("ORA-12081: update operation not allowed on table \"%1\".\"%2\"").arg(t->owner, t->name))));
    Q_UNUSED(trig);
    return touch(t->id);
  }
  if (p.acceptKw("MOVE") || p.peekKw("PCTFREE") || p.peekKw("PCTUSED") || p.peekKw("INITRANS") || p.peekKw("MAXTRANS") || p.peekKw("STORAGE") ||
      p.peekKw("LOGGING") || p.peekKw("NOLOGGING") || p.peekKw("CACHE") || p.peekKw("NOCACHE") || p.peekKw("MONITORING") ||
      p.peekKw("NOMONITORING") || p.peekKw("COMPRESS") || p.peekKw("NOCOMPRESS") || p.peekKw("PARALLEL") || p.peekKw("NOPARALLEL") ||
      p.peekKw("TABLESPACE") || p.peekKw("SHRINK") || p.peekKw("DEALLOCATE") || p.peekKw("ALLOCATE") || p.peekKw("RESULT_CACHE")) {
    if (p.acceptKw("SHRINK") || p.acceptKw("DEALLOCATE") || p.acceptKw("ALLOCATE")) { while (!p.atEnd()) p.next(); return; }
    QHash<QString, QVariant> attrs;
    QString ts;
    p.acceptKw("ONLINE");
    parseStorageOptions(p, attrs, &ts, false);
    p.expectEnd();
    for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it)
      sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), ?, ?) WHERE OBJECT_ID = ?"),
             {QString(QStringLiteral("$.") + it.key()), it.value(), t->id});
    if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, t->id});
    return touch(t->id);
  }
  p.failAt(1735, QStringLiteral("invalid ALTER TABLE option"), kpos);
}

void DdlExecutor::alterAddColumns(Parser &p, const CatObject &t, bool paren) {
  std::vector<ColumnDef> defs;
  do defs.push_back(parseColumnDef(p, false));
  while (paren && p.acceptOp(","));
  if (paren) p.expectOp(")");
  p.expectEnd();
  std::vector<CatColumn> cols = t.columns;
  const bool hasRows = tableHasRows(t.phys);
  QHash<QString, QString> sources;
  std::vector<ConstraintDef> cons;
  for (auto &d : defs) {
    for (const auto &c : cols)
      if (c.name == d.col.name) ora(1430, QStringLiteral("column being added already exists in table"), d.pos);
    if (!d.identity.generation.isEmpty()) {
      if (!typeOfColumn(d.col).isNumber()) ora(30675, QStringLiteral("identity column must be a numeric type"), d.identity.pos);
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$IDENTITY\" WHERE OBJ_ID = ?"), {t.id}) > 0)
        ora(30669, QStringLiteral("table can have only one identity column"), d.identity.pos);
      d.col.defaultText = createIdentity(t.owner, t.id, d.col.name, d.identity);
    }
    validateDefault(d.col, t.owner, d.pos);
    bool notNull = false;
    for (auto &k : d.constraints) {
      if ((k.notNull || k.type == QLatin1String("P")) && k.status == QLatin1String("ENABLED")) notNull = true;
      cons.push_back(k);
    }
    if (notNull && hasRows && d.col.defaultText.isEmpty())
      ora(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"), d.pos);
    d.col.columnId = int(cols.size()) + 1;
    d.col.nullable = !notNull;
    if (!d.col.defaultText.isEmpty() && hasRows) sources.insert(d.col.name, defaultValueSql(d.col, t));
    cols.push_back(d.col);
  }
  if (cols.size() > 1000) ora(1792, QStringLiteral("maximum number of columns in a table or view is 1000"), p.pos());
  writeColumns(t.id, cols);
  rebuildTable(t.id, sources);
  orderConstraints(cons);
  for (auto &c : cons) {
    refresh();
    CatObjectPtr cur = cat_.findById(t.id);
    addConstraint(*cur, c, true);
  }
  refresh();
  installEnforcement(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

void DdlExecutor::alterModifyColumns(Parser &p, const CatObject &t) {
  const bool paren = p.acceptOp("(");
  std::vector<CatColumn> cols = t.columns;
  std::vector<ConstraintDef> cons;
  QStringList toNullable;
  bool physical = false;
  do {
    const int cpos = p.pos();
    const QString name = p.parseName();
    auto it = std::find_if(cols.begin(), cols.end(), [&](const CatColumn &c) { return c.name == name; });
    if (it == cols.end()) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(name), cpos);
    CatColumn &col = *it;
    const QString phys = sqlQuote(t.phys), qc = sqlQuote(name);
    if (p.peek().kind == Tok::Ident && !p.peekKw("DEFAULT") && !p.peekKw("NULL") && !p.peekKw("NOT") && !p.peekKw("CONSTRAINT") &&
        !p.peekKw("PRIMARY") && !p.peekKw("UNIQUE") && !p.peekKw("CHECK") && !p.peekKw("REFERENCES") && !p.peekKw("VISIBLE") &&
        !p.peekKw("INVISIBLE") && !p.peekKw("ENCRYPT") && !p.peekKw("DECRYPT") && !p.peekKw("SORT")) {
      const TypeSpec ts = p.parseType();
      CatColumn nc = columnFromType(name, ts);
      const bool hasData = sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NOT NULL)").arg(phys, qc)) != 0;
      if (hasData) {
        if (typeFamily(nc.dataType) != typeFamily(col.dataType))
          ora(1439, QStringLiteral("column to be modified must be empty to change datatype"), ts.pos);
        if (typeFamily(nc.dataType) == 3 && nc.charLength < col.charLength &&
            sqlScalarInt(db_, QStringLiteral("SELECT max(length(%1)) FROM %2").arg(qc, phys)) > nc.charLength)
          ora(1441, QStringLiteral("cannot decrease column length because some value is too big"), ts.pos);
        if (nc.dataType == QLatin1String("NUMBER") && col.dataType == QLatin1String("NUMBER")) {
          const int op = col.precision < 0 ? 38 : col.precision, np = nc.precision < 0 ? 38 : nc.precision;
          const int os = col.scale < 0 ? 0 : col.scale, ns = nc.scale < 0 ? 0 : nc.scale;
          if ((np < op || ns < os) && !(col.precision < 0 && col.scale < 0 && nc.precision < 0 && nc.scale < 0))
            ora(1440, QStringLiteral("column to be modified must be empty to decrease precision or scale"), ts.pos);
        }
      }
      nc.columnId = col.columnId;
      nc.nullable = col.nullable;
      nc.defaultText = col.defaultText;
      if (physicalType(nc.dataType) != physicalType(col.dataType)) physical = true;
      col = nc;
    }
    for (;;) {
      if (p.acceptKw("DEFAULT")) {
        if (p.acceptKw("ON")) p.expectKw("NULL");
        const int dp = p.pos();
        p.parseValueExpr();
        col.defaultText = p.textBetween(dp, p.lastEnd());
        validateDefault(col, t.owner, dp);
        continue;
      }
      if (p.acceptKw("VISIBLE") || p.acceptKw("INVISIBLE") || p.acceptKw("SORT")) continue;
      ConstraintDef c;
      if (!parseConstraint(p, c, name)) break;
      if (c.nullOnly) {
        const bool inPk = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER "
                                                           "AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_OBJ = ? AND k.CONSTRAINT_TYPE = 'P' "
                                                           "AND cc.COLUMN_NAME = ?"),
                                       {t.id, name}) > 0;
        if (col.nullable || inPk) ora(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"), c.pos);
        col.nullable = true;
        toNullable << name;
        physical = true;
        continue;
      }
      if (c.notNull) {
        if (!col.nullable) ora(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"), c.pos);
        if (c.status == QLatin1String("ENABLED")) {
          col.nullable = false;
          physical = true;
        }
      }
      if (c.type == QLatin1String("P")) physical = true;
      cons.push_back(std::move(c));
    }
  } while (paren && p.acceptOp(","));
  if (paren) p.expectOp(")");
  p.expectEnd();
  for (const QString &c : toNullable) {
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'C' "
                                                     "AND SEARCH_CONDITION = ?"),
                                 {t.id, QString(sqlQuote(c) + QStringLiteral(" IS NOT NULL"))})) {
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
    }
  }
  orderConstraints(cons);
  for (auto &c : cons) addConstraint(t, c, true);
  // addConstraint marked key columns NOT NULL in the dictionary; keep that
  for (auto &c : cols)
    if (sqlScalarText(db_, QStringLiteral("SELECT NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name}) == QLatin1String("N") &&
        !toNullable.contains(c.name))
      c.nullable = false;
  writeColumns(t.id, cols);
  refresh();
  if (physical) rebuildTable(t.id);
  else installEnforcement(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

void DdlExecutor::alterDropColumns(Parser &p, const CatObject &t) {
  QStringList names;
  QList<int> positions;
  if (p.acceptKw("COLUMN")) {
    positions << p.pos();
    names << p.parseName();
  } else {
    p.expectOp("(");
    do { positions << p.pos(); names << p.parseName(); } while (p.acceptOp(","));
    p.expectOp(")");
  }
  bool cascade = false;
  for (;;) {
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    else if (p.acceptKw("INVALIDATE") || p.acceptKw("ONLINE")) {}
    else if (p.acceptKw("CHECKPOINT")) { if (p.peek().kind == Tok::Number) p.next(); }
    else break;
  }
  p.expectEnd();
  for (int i = 0; i < names.size(); ++i)
    if (!t.column(names[i])) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(names[i]), positions[i]);
  if (names.size() >= qsizetype(t.columns.size())) ora(12983, QStringLiteral("cannot drop all columns in a table"), positions[0]);
  for (const QString &n : names) dropIdentities(t.id, n);
  // constraints over the columns
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT DISTINCT k.OWNER, k.CONSTRAINT_NAME, k.CONSTRAINT_TYPE FROM \"Q$CONSTRAINTS\" k "
                                                   "JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                                                   "WHERE k.TABLE_OBJ = ? AND cc.COLUMN_NAME IN (SELECT value FROM json_each(?))"),
                               {t.id, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))})) {
    const QString owner = r[0].toString(), name = r[1].toString(), type = r[2].toString();
    const QStringList kc = constraintColumns(owner, name);
    bool allDropped = true;
    for (const QString &c : kc) allDropped = allDropped && names.contains(c);
    const bool referenced = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ? AND TABLE_OBJ <> ?"),
                                         {owner, name, t.id}) > 0;
    if (referenced && !cascade) ora(12992, QStringLiteral("cannot drop parent key column"), positions[0]);
    if (!allDropped && !cascade) ora(12991, QStringLiteral("column is referenced in a multi-column constraint"), positions[0]);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name}) > 0) {
      uninstallConstraint(owner, name);
      for (const auto &ref : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ?"),
                                     {owner, name})) {
        uninstallConstraint(ref[0].toString(), ref[1].toString());
        sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {ref[0], ref[1]});
        sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {ref[0], ref[1]});
      }
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
    }
    Q_UNUSED(type);
  }
  // indexes over the columns go with them
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT DISTINCT x.OBJ_ID FROM \"Q$INDEXES\" x JOIN \"Q$IND_COLUMNS\" ic ON ic.INDEX_OBJ = x.OBJ_ID "
                                                   "WHERE x.TABLE_OBJ = ? AND ic.COLUMN_NAME IN (SELECT value FROM json_each(?))"),
                               {t.id, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))}))
    dropIndexObject(r[0].toLongLong());
  std::vector<CatColumn> cols;
  for (const CatColumn &c : t.columns) {
    if (names.contains(c.name)) {
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name});
      continue;
    }
    CatColumn k = c;
    k.columnId = int(cols.size()) + 1;
    k.nullable = sqlScalarText(db_, QStringLiteral("SELECT NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name}) != QLatin1String("N");
    cols.push_back(k);
  }
  writeColumns(t.id, cols);
  rebuildTable(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

void DdlExecutor::alterRenameColumn(Parser &p, const CatObject &t) {
  const int fpos = p.pos();
  const QString from = p.parseName();
  p.expectKw("TO");
  const int tpos = p.pos();
  const QString to = p.parseName();
  p.expectEnd();
  if (!t.column(from)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(from), fpos);
  if (t.column(to)) ora(957, QStringLiteral("duplicate column name"), tpos);
  // constraint and index texts name the column: rewrite those identifiers
  auto rewrite = [&](const QString &text) {
    QString out = text;
    std::vector<Token> toks;
    try { toks = tokenize(text); } catch (const DbException &) { return text; }
    for (auto it = toks.rbegin(); it != toks.rend(); ++it)
      if ((it->kind == Tok::Ident || it->kind == Tok::QuotedIdent) && it->text == from) out.replace(it->pos, it->end - it->pos, sqlQuote(to));
    return out;
  };
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME, SEARCH_CONDITION FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? "
                                                   "AND CONSTRAINT_TYPE = 'C'"),
                               {t.id}))
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET SEARCH_CONDITION = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
           {rewrite(r[2].toString()), r[0], r[1]});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$IDENTITY\" SET COLUMN_NAME = ? WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {to, t.id, from});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET COLUMN_NAME = ? WHERE COLUMN_NAME = ? AND EXISTS (SELECT 1 FROM \"Q$CONSTRAINTS\" k "
                             "WHERE k.OWNER = \"Q$CONS_COLUMNS\".OWNER AND k.CONSTRAINT_NAME = \"Q$CONS_COLUMNS\".CONSTRAINT_NAME AND k.TABLE_OBJ = ?)"),
         {to, from, t.id});
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT ic.INDEX_OBJ, ic.COLUMN_POSITION, ic.COLUMN_NAME, ic.COLUMN_EXPRESSION FROM \"Q$IND_COLUMNS\" ic "
                                                   "JOIN \"Q$INDEXES\" x ON x.OBJ_ID = ic.INDEX_OBJ WHERE x.TABLE_OBJ = ?"),
                               {t.id})) {
    if (r[3].isNull()) {
      if (r[2].toString() == from)
        sqlRun(db_, QStringLiteral("UPDATE \"Q$IND_COLUMNS\" SET COLUMN_NAME = ? WHERE INDEX_OBJ = ? AND COLUMN_POSITION = ?"), {to, r[0], r[1]});
    } else {
      sqlRun(db_, QStringLiteral("UPDATE \"Q$IND_COLUMNS\" SET COLUMN_EXPRESSION = ? WHERE INDEX_OBJ = ? AND COLUMN_POSITION = ?"),
             {rewrite(r[3].toString()), r[0], r[1]});
    }
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$COMMENTS\" SET COLUMN_NAME = ? WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {to, t.id, from});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET COLUMN_NAME = ? WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {to, t.id, from});
  QHash<QString, QString> sources;
  sources.insert(to, sqlQuote(from));
  refresh();
  rebuildTable(t.id, sources);
  touch(t.id);
  invalidateDependents(t.id);
}

} // namespace quarn::embedded
