// CREATE INDEX, ALTER INDEX and the removal of an index from the dictionary.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createIndex(Parser &p, bool unique, bool bitmap) {
  const int npos = p.pos();
  const QStringList iname = p.parseDottedName();
  if (iname.size() > 2) p.failAt(953, QStringLiteral("missing or invalid index name"), npos);
  const QString owner = ownerFor(iname, npos);
  const QString name = iname.last();
  // an index in one's own schema needs no system privilege
  if (owner != s_.sessionUser()) requireSystem(QStringLiteral("CREATE ANY INDEX"), npos);
  p.expectKw("ON");
  if (p.acceptKw("CLUSTER")) {
    // an index cluster's key index: dictionary only, the rows are kept per table
    const int cpos = p.pos();
    const QStringList cn = p.parseDottedName();
    CatObjectPtr cl = cat_.find(cn.size() > 1 ? cn.first() : schema_, cn.last());
    if (!cl || cl->type != QLatin1String("CLUSTER")) ora(943, QStringLiteral("cluster does not exist"), cpos);
    checkNameFree(owner, name, NsIndex, npos);
    QHash<QString, QVariant> attrs;
    QString ts;
    parseStorageOptions(p, attrs, &ts, true);
    p.expectEnd();
    const qint64 id = insertObject(owner, name, QStringLiteral("INDEX"), NsIndex, QString(), ts, attrsJson(attrs));
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?, ?, 'NONUNIQUE', 'CLUSTER')"), {id, cl->id});
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME) SELECT ?, COLUMN_ID, COLUMN_NAME "
                               "FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"),
           {id, cl->id});
    return refresh();
  }
  TableRef tr = p.parseTableRef();
  CatObjectPtr table = tableFor(tr);
  if (p.peek().kind == Tok::Ident && !p.peek().isOp("(")) p.parseName(); // table alias
  checkNameFree(owner, name, NsIndex, npos);
  struct Key { QString column, expression, descend; int pos; };
  std::vector<Key> keys;
  p.expectOp("(");
  do {
    Key k;
    k.pos = p.pos();
    ExprPtr e = p.parseValueExpr();
    const QString txt = p.textBetween(k.pos, p.lastEnd());
    if (e->k == EK::Column && e->parts.size() == 1) {
      if (!table->column(e->parts[0])) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(e->parts[0]), k.pos);
      k.column = e->parts[0];
    } else {
      Translator t(cat_, table->owner, txt);
      t.translateTableExpr(*e, *table, nullptr, QString()); // validates the expression
      k.expression = txt;
    }
    k.descend = p.acceptKw("DESC") ? QStringLiteral("DESC") : (p.acceptKw("ASC"), QStringLiteral("ASC"));
    keys.push_back(k);
  } while (p.acceptOp(","));
  p.expectOp(")");
  QHash<QString, QVariant> attrs;
  QString ts;
  parseStorageOptions(p, attrs, &ts, true);
  p.expectEnd();
  // one index per column list
  QStringList mine;
  for (const Key &k : keys) mine << (k.column.isEmpty() ? k.expression : k.column) + QLatin1Char(' ') + k.descend;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {table->id})) {
    QStringList other;
    for (const auto &c : sqlRows(db_, QStringLiteral("SELECT COALESCE(COLUMN_EXPRESSION, COLUMN_NAME) || ' ' || DESCEND FROM \"Q$IND_COLUMNS\" "
                                                     "WHERE INDEX_OBJ = ? ORDER BY COLUMN_POSITION"),
                                 {r[0]}))
      other << c[0].toString();
    if (other == mine) ora(1408, QStringLiteral("such column list already indexed"), tr.pos);
  }
  bool functional = false;
  for (const Key &k : keys) functional = functional || !k.expression.isEmpty();
  if (ts.isEmpty()) {
    auto t = sqlRows(db_, QStringLiteral("SELECT TABLESPACE_NAME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {table->id});
    if (!t.empty()) ts = t[0][0].toString();
  }
  const qint64 id = insertObject(owner, name, QStringLiteral("INDEX"), NsIndex, physName(owner, name, QStringLiteral("I$")), ts, attrsJson(attrs));
  const QString type = bitmap ? (functional ? QStringLiteral("FUNCTION-BASED BITMAP") : QStringLiteral("BITMAP"))
                              : (functional ? QStringLiteral("FUNCTION-BASED NORMAL") : QStringLiteral("NORMAL"));
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?,?,?,?)"),
         {id, table->id, unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"), type});
  int virt = int(table->columns.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key &k = keys[i];
    const QString col = k.column.isEmpty() ? QStringLiteral("SYS_NC%1$").arg(++virt, 5, 10, QLatin1Char('0')) : k.column;
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME, DESCEND, COLUMN_EXPRESSION) VALUES (?,?,?,?,?)"),
           {id, int(i) + 1, col, k.descend, k.expression.isEmpty() ? QVariant() : QVariant(k.expression)});
  }
  try {
    installIndex(id);
  } catch (const DbException &e) {
    if (unique && e.message().contains(QLatin1String("UNIQUE constraint failed")))
      ora(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"), tr.pos);
    if (unique && e.code() == 1) ora(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"), tr.pos);
    throw;
  }
}

void DdlExecutor::dropIndexObject(qint64 indexObj) {
  const QString phys = sqlScalarText(db_, QStringLiteral("SELECT PHYS FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {indexObj});
  if (!phys.isEmpty()) sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(phys)));
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ?"), {indexObj});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$INDEXES\" WHERE OBJ_ID = ?"), {indexObj});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {indexObj});
}

void DdlExecutor::alterIndex(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
  if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
  requireOwnerOrDba(i->owner, npos);
  if (p.acceptKw("RENAME")) {
    p.expectKw("TO");
    const int tpos = p.pos();
    const QString to = p.parseName();
    p.expectEnd();
    checkNameFree(i->owner, to, NsIndex, tpos);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {to, julianNow(false), i->id});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_NAME = ? WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"), {to, i->owner, i->name});
    return refresh();
  }
  if (p.acceptKw("REBUILD")) {
    QHash<QString, QVariant> attrs;
    QString ts;
    parseStorageOptions(p, attrs, &ts, true);
    p.expectEnd();
    if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, i->id});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'VALID' WHERE OBJECT_ID = ?"), {i->id});
    installIndex(i->id);
    return touch(i->id);
  }
  if (p.acceptKw("UNUSABLE")) {
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'UNUSABLE' WHERE OBJECT_ID = ?"), {i->id});
    return touch(i->id);
  }
  // VISIBLE, INVISIBLE, MONITORING USAGE, storage changes: nothing physical to do
  while (!p.atEnd()) p.next();
  touch(i->id);
}

} // namespace quarn::embedded
