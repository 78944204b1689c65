// What enforces the dictionary in SQLite: physical tables rebuilt from it, indexes,
// and the triggers that raise the ORA errors of CHECK and FOREIGN KEY constraints.

#include "db/embedded/DdlInternal.h"

#include <QRegularExpression>

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::rebuildTable(qint64 objId, const QHash<QString, QString> &sources) {
  CatObjectPtr t = cat_.findById(objId);
  if (!t) return;
  const QString phys = t->phys;
  const QString tmp = phys + QStringLiteral("$rebuild");
  sqlExec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlQuote(tmp)));
  sqlExec(db_, physicalCreateSql(objId, tmp));
  QStringList names, vals;
  QSet<QString> old;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {phys})) old.insert(r[0].toString());
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {objId})) {
    const QString c = r[0].toString();
    QString src = sources.value(c);
    if (src.isEmpty()) src = old.contains(c) ? sqlQuote(c) : QStringLiteral("NULL");
    names << sqlQuote(c);
    vals << src;
  }
  s_.runSql(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                .arg(sqlQuote(tmp), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), sqlQuote(phys)));
  sqlExec(db_, QStringLiteral("DROP TABLE %1").arg(sqlQuote(phys)));
  // Views and triggers elsewhere name the table by its physical name; the
  // legacy rename leaves their text alone instead of re-checking them.
  sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = ON"));
  try {
    sqlExec(db_, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(sqlQuote(tmp), sqlQuote(phys)));
  } catch (...) {
    sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    throw;
  }
  sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
  refresh();
  installEnforcement(objId);
}

void DdlExecutor::installEnforcement(qint64 tableObj) {
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {tableObj}))
    installIndex(r[0].toLongLong());
  const auto rows = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?1 UNION "
                                                "SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk "
                                                "ON pk.OWNER = k.R_OWNER AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME "
                                                "WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ?1"),
                            {tableObj});
  for (const auto &r : rows) installConstraint(r[0].toString(), r[1].toString());
}

void DdlExecutor::installIndex(qint64 indexObj) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT i.PHYS, x.UNIQUENESS, t.PHYS, x.TABLE_OBJ, i.STATUS FROM \"Q$INDEXES\" x "
                                          "JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ "
                                          "WHERE x.OBJ_ID = ?"),
                      {indexObj});
  if (rows.empty()) return;
  const QString phys = rows[0][0].toString();
  const bool unique = rows[0][1].toString() == QLatin1String("UNIQUE");
  const QString tphys = rows[0][2].toString();
  CatObjectPtr table = cat_.findById(rows[0][3].toLongLong());
  if (!phys.isEmpty()) sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(phys)));
  if (!table || tphys.isEmpty() || phys.isEmpty()) return;
  QStringList keys;
  bool functional = false;
  for (const auto &c : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME, DESCEND, COLUMN_EXPRESSION FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ? "
                                                   "ORDER BY COLUMN_POSITION"),
                               {indexObj})) {
    QString k;
    if (!c[2].isNull()) {
      functional = true;
      const QString ex = c[2].toString();
      Parser ep(ex);
      ExprPtr e = ep.parseValueExpr();
      Translator tr(cat_, table->owner, ex);
      k = QLatin1Char('(') + tr.translateTableExpr(*e, *table, nullptr, QString()) + QLatin1Char(')');
    } else {
      k = sqlQuote(c[0].toString());
    }
    if (c[1].toString() == QLatin1String("DESC")) k += QStringLiteral(" DESC");
    keys << k;
  }
  const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), sqlQuote(phys), sqlQuote(tphys), keys.join(QStringLiteral(", ")));
  if (functional && !unique) {
    // an expression SQLite cannot index still works without the index
    const QByteArray u = sql.toUtf8();
    sqlite3_exec(db_, u.constData(), nullptr, nullptr, nullptr);
    return;
  }
  sqlExec(db_, sql);
}

void DdlExecutor::uninstallConstraint(const QString &owner, const QString &name) {
  for (const char *suffix : {"$I", "$U", "$D", "$P"})
    sqlExec(db_, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqlQuote(QStringLiteral("Q$K") + owner + QLatin1Char('.') + name + QLatin1String(suffix))));
  sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(QStringLiteral("K$") + owner + QLatin1Char('.') + name)));
}

QString DdlExecutor::conditionSql(const CatObject &table, const QString &conditionText, const QString &alias, int pos) {
  try {
    Parser cp(conditionText);
    ExprPtr e = cp.parseExpr();
    cp.expectEnd();
    Translator tr(cat_, table.owner, conditionText);
    const QString sql = tr.translateTableExpr(*e, table, nullptr, alias);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), pos);
    return sql;
  } catch (const DbException &e) {
    if (pos >= 0) rethrowAt(e, pos);
    throw;
  }
}

void DdlExecutor::installConstraint(const QString &owner, const QString &name) {
  uninstallConstraint(owner, name);
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, TABLE_OBJ, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS, "
                                          "INDEX_OWNER, INDEX_NAME FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                      {owner, name});
  if (rows.empty() || rows[0][6].toString() != QLatin1String("ENABLED")) return;
  const auto &k = rows[0];
  const QString type = k[0].toString();
  CatObjectPtr table = cat_.findById(k[1].toLongLong());
  if (!table) return;
  const QString tphys = sqlQuote(table->phys);
  auto trig = [&](const char *suffix) { return sqlQuote(QStringLiteral("Q$K") + owner + QLatin1Char('.') + name + QLatin1String(suffix)); };
  const QString full = owner + QLatin1Char('.') + name;
  if (type == QLatin1String("C")) {
    const QString cond = k[2].toString();
    static const QRegularExpression notNull(QStringLiteral("^\"[^\"]+\" IS NOT NULL$"));
    if (notNull.match(cond).hasMatch()) return; // the column itself is NOT NULL
    const QString sql = conditionSql(*table, cond, QStringLiteral("NEW"), -1);
    const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1);").arg(sqlString(QStringLiteral("ORA-02290: check constraint (%1) violated").arg(full)));
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NOT COALESCE((%3), 1) BEGIN %4 END")
                     .arg(trig("$I"), tphys, sql, raise));
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN NOT COALESCE((%3), 1) BEGIN %4 END")
                     .arg(trig("$U"), tphys, sql, raise));
    return;
  }
  const QStringList cols = constraintColumns(owner, name);
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    const bool indexUnique = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID "
                                                              "WHERE i.OWNER = ? AND i.OBJECT_NAME = ? AND i.NAMESPACE = 4 AND x.UNIQUENESS = 'UNIQUE'"),
                                           {k[7].toString(), k[8].toString()}) > 0;
    if (!indexUnique)
      sqlExec(db_, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                       .arg(sqlQuote(QStringLiteral("K$") + full), tphys, quotedList(cols)));
    return;
  }
  if (type != QLatin1String("R")) return;
  auto parent = sqlRows(db_, QStringLiteral("SELECT TABLE_OBJ FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {k[3], k[4]});
  if (parent.empty()) return;
  CatObjectPtr ptable = cat_.findById(parent[0][0].toLongLong());
  if (!ptable) return;
  const QStringList pcols = constraintColumns(k[3].toString(), k[4].toString());
  const QString pphys = sqlQuote(ptable->phys);
  QStringList nn, match, om, changed;
  for (int i = 0; i < cols.size() && i < pcols.size(); ++i) {
    nn << QStringLiteral("NEW.%1 IS NOT NULL").arg(sqlQuote(cols[i]));
    match << QStringLiteral("p.%1 = NEW.%2").arg(sqlQuote(pcols[i]), sqlQuote(cols[i]));
    om << QStringLiteral("%1 = OLD.%2").arg(sqlQuote(cols[i]), sqlQuote(pcols[i]));
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(sqlQuote(pcols[i]));
  }
  const QString noParent = QStringLiteral("SELECT RAISE(ABORT, %1);")
                               .arg(sqlString(QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(full)));
  const QString hasChild = QStringLiteral("SELECT RAISE(ABORT, %1);")
                               .arg(sqlString(QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(full)));
  const QString orphan = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3)")
                             .arg(nn.join(QStringLiteral(" AND ")), pphys, match.join(QStringLiteral(" AND ")));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END").arg(trig("$I"), tphys, orphan, noParent));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END")
                   .arg(trig("$U"), quotedList(cols), tphys, orphan, noParent));
  const QString children = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(tphys, om.join(QStringLiteral(" AND ")));
  const QString rule = k[5].toString();
  if (rule == QLatin1String("CASCADE"))
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END")
                     .arg(trig("$D"), pphys, tphys, om.join(QStringLiteral(" AND "))));
  else if (rule == QLatin1String("SET NULL")) {
    QStringList sets;
    for (const QString &c : cols) sets << sqlQuote(c) + QStringLiteral(" = NULL");
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN UPDATE %3 SET %4 WHERE %5; END")
                     .arg(trig("$D"), pphys, tphys, sets.join(QStringLiteral(", ")), om.join(QStringLiteral(" AND "))));
  } else
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END").arg(trig("$D"), pphys, children, hasChild));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) AND %5 BEGIN %6 END")
                   .arg(trig("$P"), quotedList(pcols), pphys, changed.join(QStringLiteral(" OR ")), children, hasChild));
}

} // namespace quarn::embedded
