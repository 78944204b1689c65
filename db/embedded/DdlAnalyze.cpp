// ANALYZE TABLE and ANALYZE INDEX: the statistics columns of the dictionary.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::analyze(Parser &p) {
  p.expectKw("ANALYZE");
  const bool isIndex = p.acceptKw("INDEX");
  if (!isIndex) p.expectKw("TABLE");
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  bool del = false;
  if (p.acceptKw("DELETE")) { p.expectKw("STATISTICS"); del = true; }
  else if (p.acceptKw("COMPUTE") || p.acceptKw("ESTIMATE")) { while (!p.atEnd()) p.next(); }
  else if (p.acceptKw("VALIDATE")) { while (!p.atEnd()) p.next(); return; }
  else p.fail(905, QStringLiteral("missing keyword"));
  p.expectEnd();
  QList<qint64> objs;
  QString tphys;
  if (isIndex) {
    CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
    if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
    objs << i->id;
    tphys = sqlScalarText(db_, QStringLiteral("SELECT t.PHYS FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ WHERE x.OBJ_ID = ?"), {i->id});
  } else {
    CatObjectPtr t = tableFor(n, npos);
    objs << t->id;
    tphys = t->phys;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {t->id})) objs << r[0].toLongLong();
  }
  const qint64 rows = del ? 0 : sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM %1").arg(sqlQuote(tphys)));
  for (qint64 id : objs) {
    if (del) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = NULL, BLOCKS = NULL, AVG_ROW_LEN = NULL, LAST_ANALYZED = NULL WHERE OBJECT_ID = ?"), {id});
    else sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = ?, BLOCKS = ?, AVG_ROW_LEN = ?, LAST_ANALYZED = ? WHERE OBJECT_ID = ?"),
                {rows, qMax<qint64>(1, rows / 50), rows ? 40 : 0, julianNow(false), id});
  }
}

} // namespace quarn::embedded
