// Constraints in the dictionary: adding one (with the checks Oracle makes against the
// rows and the keys), its key index, dropping it, finding it by its clause, enabling and disabling.

#include "db/embedded/DdlInternal.h"

#include <algorithm>

namespace quarn::embedded {

using namespace ddl;

namespace {

// Makes nullable again each of cols that no enabled primary key or NOT NULL
// constraint of the table holds any longer (the one being dropped or disabled
// is already gone or disabled); true when a column changed.
bool releaseNotNull(sqlite3 *db, qint64 table, const QStringList &cols) {
  bool changed = false;
  for (const QString &c : cols) {
    const qint64 others = sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER "
                                                          "AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_OBJ = ? AND cc.COLUMN_NAME = ? "
                                                          "AND k.STATUS = 'ENABLED' AND (k.CONSTRAINT_TYPE = 'P' OR (k.CONSTRAINT_TYPE = 'C' AND "
                                                          "k.SEARCH_CONDITION = ?))"),
                                       QVariantList{QVariant(table), QVariant(c), QVariant(sqlQuote(c) + QStringLiteral(" IS NOT NULL"))});
    if (others == 0) {
      sqlRun(db, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NULLABLE = 'Y' WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {table, c});
      changed = true;
    }
  }
  return changed;
}

} // namespace

QStringList DdlExecutor::constraintColumns(const QString &owner, const QString &name) {
  QStringList out;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? ORDER BY POSITION"),
                               {owner, name}))
    out << r[0].toString();
  return out;
}

void DdlExecutor::orderConstraints(std::vector<ConstraintDef> &cons) {
  // The constraints of one statement are resolved together: a foreign key may
  // name a primary or unique key that the same statement declares after it,
  // inline or out of line, on the table it creates or alters. Generated names
  // still follow the order the constraints were written in.
  for (ConstraintDef &c : cons)
    if (!c.nullOnly && c.name.isEmpty()) {
      c.name = newConstraintName();
      c.generatedName = true;
    }
  std::stable_partition(cons.begin(), cons.end(),
                        [](const ConstraintDef &c) { return c.type == QLatin1String("P") || c.type == QLatin1String("U"); });
}

void DdlExecutor::addConstraint(const CatObject &table, ConstraintDef &c, bool validate) {
  if (c.nullOnly) return;
  const QString owner = table.owner;
  if (c.name.isEmpty()) {
    c.name = newConstraintName();
    c.generatedName = true;
  } else if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, c.name}) > 0) {
    ora(2264, QStringLiteral("name already used by an existing constraint"), c.pos);
  }
  for (const QString &col : c.cols)
    if (!table.column(col)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(col), c.pos);
  const QString full = owner + QLatin1Char('.') + c.name;
  const QString phys = sqlQuote(table.phys);
  const bool enabled = c.status == QLatin1String("ENABLED");
  QString rOwner, rName;
  auto sameKey = [&](const QString &type) {
    QStringList mine = c.cols;
    mine.sort();
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE IN (%1)").arg(type),
                                 {table.id})) {
      QStringList other = constraintColumns(r[0].toString(), r[1].toString());
      other.sort();
      if (other == mine) return true;
    }
    return false;
  };
  if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) {
    if (c.type == QLatin1String("P") &&
        sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {table.id}) > 0)
      ora(2260, QStringLiteral("table can have only one primary key"), c.pos);
    if (sameKey(QStringLiteral("'P','U'"))) ora(2261, QStringLiteral("such unique or primary key already exists in the table"), c.pos);
    if (validate && enabled) {
      QStringList nn;
      for (const QString &col : c.cols) nn << sqlQuote(col) + QStringLiteral(" IS NOT NULL");
      if (c.type == QLatin1String("P")) {
        QStringList isNull;
        for (const QString &col : c.cols) isNull << sqlQuote(col) + QStringLiteral(" IS NULL");
        if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(phys, isNull.join(QStringLiteral(" OR ")))))
          ora(1449, QStringLiteral("column contains NULL values; cannot alter to NOT NULL"), c.pos);
      }
      if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING count(*) > 1)")
                                .arg(phys, nn.join(QStringLiteral(" AND ")), quotedList(c.cols))))
        ora(c.type == QLatin1String("P") ? 2437 : 2299,
            c.type == QLatin1String("P") ? QStringLiteral("cannot validate (%1) - primary key violated").arg(full)
                                         : QStringLiteral("cannot validate (%1) - duplicate keys found").arg(full),
            c.pos);
    }
  } else if (c.type == QLatin1String("R")) {
    CatObjectPtr parent = tableFor(c.refName, c.refPos);
    QString pkName;
    if (c.refCols.isEmpty()) {
      auto pk = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {parent->id});
      if (pk.empty()) ora(2268, QStringLiteral("referenced table does not have a primary key"), c.refPos);
      rOwner = pk[0][0].toString();
      rName = pk[0][1].toString();
      c.refCols = constraintColumns(rOwner, rName);
    } else {
      for (const QString &rc : c.refCols)
        if (!parent->column(rc)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(rc), c.refPos);
      QStringList want = c.refCols;
      want.sort();
      for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE IN ('P','U') "
                                                       "ORDER BY CONSTRAINT_TYPE"),
                                   {parent->id})) {
        QStringList kc = constraintColumns(r[0].toString(), r[1].toString());
        QStringList sorted = kc;
        sorted.sort();
        if (sorted == want) {
          rOwner = r[0].toString();
          rName = r[1].toString();
          // reorder the referencing columns to the key's order
          QStringList cols;
          for (const QString &k : kc) cols << c.cols.value(int(c.refCols.indexOf(k)));
          if (c.cols.size() == c.refCols.size()) { c.cols = cols; c.refCols = kc; }
          break;
        }
      }
      if (rName.isEmpty()) ora(2270, QStringLiteral("no matching unique or primary key for this column-list"), c.refPos);
    }
    if (c.cols.size() != c.refCols.size()) ora(2256, QStringLiteral("number of referencing columns must match referenced columns"), c.pos);
    if (validate && enabled) {
      QStringList nn, match;
      for (int i = 0; i < c.cols.size(); ++i) {
        nn << QStringLiteral("c.%1 IS NOT NULL").arg(sqlQuote(c.cols[i]));
        match << QStringLiteral("p.%1 = c.%2").arg(sqlQuote(c.refCols[i]), sqlQuote(c.cols[i]));
      }
      if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4))")
                                .arg(phys, nn.join(QStringLiteral(" AND ")), sqlQuote(parent->phys), match.join(QStringLiteral(" AND ")))))
        ora(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(full), c.pos);
    }
  } else if (c.type == QLatin1String("C")) {
    if (c.notNull) {
      if (validate && enabled &&
          sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)").arg(phys, sqlQuote(c.cols.value(0)))))
        ora(2296, QStringLiteral("cannot enable (%1) - null values found").arg(full), c.pos);
    } else {
      const QString sql = conditionSql(table, c.condition, QString(), c.conditionPos);
      if (validate && enabled && sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE NOT COALESCE((%2), 1))").arg(phys, sql)))
        ora(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(full), c.pos);
      // the columns a check reads, for ALL_CONS_COLUMNS
      for (const Token &t : tokenize(c.condition))
        if ((t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) && table.column(t.text) && !c.cols.contains(t.text)) c.cols << t.text;
    }
  }
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$CONSTRAINTS\"(OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_OBJ, SEARCH_CONDITION, R_OWNER, "
                             "R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", \"DEFERRED\", VALIDATED, GENERATED, LAST_CHANGE) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {owner, c.name, c.type, table.id, c.type == QLatin1String("C") ? QVariant(c.condition) : QVariant(),
          rOwner.isEmpty() ? QVariant() : QVariant(rOwner), rName.isEmpty() ? QVariant() : QVariant(rName),
          c.type == QLatin1String("R") ? QVariant(c.deleteRule) : QVariant(), c.status, c.deferrable, c.deferred, c.validated,
          c.generatedName ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"), julianNow(false)});
  for (int i = 0; i < c.cols.size(); ++i)
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$CONS_COLUMNS\" VALUES (?,?,?,?)"),
           {owner, c.name, c.cols[i], c.type == QLatin1String("C") ? QVariant() : QVariant(i + 1)});
  if (c.type == QLatin1String("P") || (c.type == QLatin1String("C") && c.notNull)) {
    if (enabled)
      for (const QString &col : c.cols)
        sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NULLABLE = 'N' WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {table.id, col});
  }
  if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) createKeyIndex(table, c);
}

void DdlExecutor::createKeyIndex(const CatObject &table, ConstraintDef &c) {
  QString idxOwner = table.owner, idxName;
  auto columnsOf = [&](qint64 idx) {
    QStringList l;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ? ORDER BY COLUMN_POSITION"), {idx}))
      l << r[0].toString();
    return l;
  };
  if (!c.usingIndex.isEmpty()) {
    auto rows = sqlRows(db_, QStringLiteral("SELECT i.OBJECT_ID, i.OWNER FROM \"Q$OBJECTS\" i JOIN \"Q$INDEXES\" x ON x.OBJ_ID = i.OBJECT_ID "
                                            "WHERE i.OBJECT_NAME = ? AND i.NAMESPACE = 4 AND x.TABLE_OBJ = ?"),
                        {c.usingIndex, table.id});
    if (rows.empty()) ora(1418, QStringLiteral("specified index does not exist"), c.pos);
    idxOwner = rows[0][1].toString();
    idxName = c.usingIndex;
  } else {
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT x.OBJ_ID, i.OWNER, i.OBJECT_NAME FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" i "
                                                     "ON i.OBJECT_ID = x.OBJ_ID WHERE x.TABLE_OBJ = ?"),
                                 {table.id})) {
      if (columnsOf(r[0].toLongLong()) == c.cols) {
        idxOwner = r[1].toString();
        idxName = r[2].toString();
        break;
      }
    }
  }
  if (idxName.isEmpty()) {
    idxName = c.name;
    checkNameFree(idxOwner, idxName, NsIndex, c.pos);
    auto ts = sqlRows(db_, QStringLiteral("SELECT TABLESPACE_NAME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {table.id});
    const qint64 id = insertObject(idxOwner, idxName, QStringLiteral("INDEX"), NsIndex, physName(idxOwner, idxName, QStringLiteral("I$")),
                                   ts.empty() ? QString() : ts[0][0].toString(), QStringLiteral("{\"CONSTRAINT_INDEX\":\"Y\"}"));
    if (c.generatedName) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET GENERATED = 'Y' WHERE OBJECT_ID = ?"), {id});
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?, ?, 'UNIQUE', 'NORMAL')"), {id, table.id});
    for (int i = 0; i < c.cols.size(); ++i)
      sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME) VALUES (?,?,?)"), {id, i + 1, c.cols[i]});
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_OWNER = ?, INDEX_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
         {idxOwner, idxName, table.owner, c.name});
}

void DdlExecutor::dropConstraint(const QString &owner, const QString &name, bool cascade) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, TABLE_OBJ, INDEX_OWNER, INDEX_NAME, SEARCH_CONDITION FROM \"Q$CONSTRAINTS\" "
                                          "WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                      {owner, name});
  if (rows.empty()) ora(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"));
  const QString type = rows[0][0].toString();
  const qint64 table = rows[0][1].toLongLong();
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    auto refs = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE CONSTRAINT_TYPE = 'R' AND R_OWNER = ? AND R_CONSTRAINT_NAME = ?"),
                        {owner, name});
    if (!refs.empty() && !cascade) ora(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"));
    for (const auto &r : refs) dropConstraint(r[0].toString(), r[1].toString(), false);
  }
  uninstallConstraint(owner, name);
  const QStringList cols = constraintColumns(owner, name);
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    auto idx = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, ATTRS FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND NAMESPACE = 4"),
                       {rows[0][2], rows[0][3]});
    const bool shared = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"),
                                     {rows[0][2], rows[0][3]}) > 0;
    if (!idx.empty() && !shared && idx[0][1].toString().contains(QLatin1String("CONSTRAINT_INDEX"))) dropIndexObject(idx[0][0].toLongLong());
  }
  const bool nn = type == QLatin1String("P") ||
                  (type == QLatin1String("C") && rows[0][4].toString().endsWith(QLatin1String("\" IS NOT NULL")) && cols.size() == 1);
  if (nn && releaseNotNull(db_, table, cols)) rebuildTable(table);
  refresh();
}

QString DdlExecutor::findConstraint(const CatObject &t, Parser &p, bool *cascadeOut) {
  const int pos = p.pos();
  if (p.acceptKw("CONSTRAINT")) {
    const QString name = p.parseName();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? AND TABLE_OBJ = ?"),
                     {t.owner, name, t.id}) == 0)
      ora(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"), pos);
    if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
    return name;
  }
  if (p.acceptKw("PRIMARY")) {
    p.expectKw("KEY");
    const QString name = sqlScalarText(db_, QStringLiteral("SELECT CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {t.id});
    if (name.isEmpty()) ora(2441, QStringLiteral("Cannot drop nonexistent primary key"), pos);
    if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
    return name;
  }
  if (p.acceptKw("UNIQUE")) {
    QStringList cols;
    p.expectOp("(");
    do cols << p.parseName(); while (p.acceptOp(","));
    p.expectOp(")");
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'U'"), {t.id}))
      if (constraintColumns(r[0].toString(), r[1].toString()) == cols) {
        if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
        return r[1].toString();
      }
    ora(2442, QStringLiteral("Cannot drop nonexistent unique key"), pos);
  }
  p.fail(905, QStringLiteral("missing keyword"));
}

void DdlExecutor::setConstraintState(const CatObject &t, const QString &owner, const QString &name, bool enable, bool validate, bool cascade) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", "
                                          "\"DEFERRED\", GENERATED, INDEX_OWNER, INDEX_NAME FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? "
                                          "AND TABLE_OBJ = ?"),
                      {owner, name, t.id});
  if (rows.empty()) ora(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(name));
  const auto &k = rows[0];
  const QString type = k[0].toString();
  const bool isNotNull = type == QLatin1String("C") && k[1].toString().endsWith(QLatin1String("\" IS NOT NULL")) &&
                         k[1].toString().startsWith(QLatin1Char('"')) && k[1].toString().count(QLatin1Char('"')) == 2;
  if (!enable) {
    if (k[5].toString() == QLatin1String("DISABLED")) return;
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
      auto refs = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ? AND STATUS = 'ENABLED'"),
                          {owner, name});
      if (!refs.empty() && !cascade)
        ora(2297, QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist").arg(owner, name));
      for (const auto &r : refs) {
        uninstallConstraint(r[0].toString(), r[1].toString());
        sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET STATUS = 'DISABLED', VALIDATED = 'NOT VALIDATED' WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
               {r[0], r[1]});
      }
    }
    uninstallConstraint(owner, name);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET STATUS = 'DISABLED', VALIDATED = 'NOT VALIDATED', LAST_CHANGE = ? "
                               "WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
           {julianNow(false), owner, name});
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
      auto idx = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, ATTRS FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND NAMESPACE = 4"), {k[9], k[10]});
      if (!idx.empty() && idx[0][1].toString().contains(QLatin1String("CONSTRAINT_INDEX"))) {
        dropIndexObject(idx[0][0].toLongLong());
        sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_OWNER = NULL, INDEX_NAME = NULL WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
      }
    }
    if (type == QLatin1String("P") || isNotNull) {
      releaseNotNull(db_, t.id, constraintColumns(owner, name));
      rebuildTable(t.id);
    }
    return touch(t.id);
  }
  if (k[5].toString() == QLatin1String("ENABLED")) return;
  // enabling is adding the constraint again under its own name, with the checks that brings
  ConstraintDef c;
  c.name = name;
  c.generatedName = k[8].toString() == QLatin1String("GENERATED NAME");
  c.type = type;
  c.notNull = isNotNull;
  c.condition = k[1].toString();
  c.deleteRule = k[4].isNull() ? QStringLiteral("NO ACTION") : k[4].toString();
  c.deferrable = k[6].toString();
  c.deferred = k[7].toString();
  c.validated = validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED");
  if (type != QLatin1String("C") || isNotNull) c.cols = constraintColumns(owner, name);
  if (type == QLatin1String("R")) {
    auto parent = sqlRows(db_, QStringLiteral("SELECT o.OWNER, o.OBJECT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = k.TABLE_OBJ "
                                              "WHERE k.OWNER = ? AND k.CONSTRAINT_NAME = ?"),
                          {k[2], k[3]});
    if (parent.empty()) ora(2270, QStringLiteral("no matching unique or primary key for this column-list"));
    c.refName = QStringList{parent[0][0].toString(), parent[0][1].toString()};
    c.refCols = constraintColumns(k[2].toString(), k[3].toString());
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  refresh();
  CatObjectPtr cur = cat_.findById(t.id);
  addConstraint(*cur, c, validate);
  refresh();
  if (type == QLatin1String("P") || isNotNull) rebuildTable(t.id);
  else installEnforcement(t.id);
  touch(t.id);
}

} // namespace quarn::embedded
