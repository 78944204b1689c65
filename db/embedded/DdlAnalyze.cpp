// ANALYZE TABLE and ANALYZE INDEX: the statistics columns of the dictionary.

#include "db/embedded/DdlInternal.h"

#include <cmath>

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
  if (del) {
    for (qint64 id : objs)
      sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = NULL, BLOCKS = NULL, AVG_ROW_LEN = NULL, LAST_ANALYZED = NULL WHERE OBJECT_ID = ?"), {id});
    if (!isIndex)
      sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NUM_DISTINCT = NULL, NUM_NULLS = NULL, DENSITY = NULL, AVG_COL_LEN = NULL, "
                                 "LAST_ANALYZED = NULL WHERE OBJ_ID = ?"),
             {objs.first()});
    return;
  }
  // measured: rows, the stored length of each value, distinct and null counts per column
  const double now = julianNow(false);
  CatObjectPtr t = isIndex ? CatObjectPtr() : cat_.findById(objs.first());
  QStringList aggs{QStringLiteral("count(*)")};
  QStringList rowLen;
  if (t)
    for (const auto &c : t->columns) {
      const QString len = QStringLiteral("coalesce(length(CAST(%1 AS BLOB)), 0)").arg(sqlQuote(c.name));
      aggs << QStringLiteral("count(DISTINCT %1)").arg(sqlQuote(c.name)) << QStringLiteral("count(%1)").arg(sqlQuote(c.name))
           << QStringLiteral("avg(%1)").arg(len);
      rowLen << len;
    }
  aggs << (rowLen.isEmpty() ? QStringLiteral("0") : QStringLiteral("avg(%1)").arg(rowLen.join(QStringLiteral(" + "))));
  const auto r = sqlRows(db_, QStringLiteral("SELECT %1 FROM %2").arg(aggs.join(QStringLiteral(", ")), sqlQuote(tphys)))[0];
  const qint64 rows = r[0].toLongLong();
  const int ncols = t ? int(t->columns.size()) : 0;
  // a row's length holds its values with a length byte each and a 3-byte header
  const qint64 avgRowLen = rows ? qint64(std::ceil(r[size_t(1 + 3 * ncols)].toDouble())) + ncols + 3 : 0;
  const qint64 blocks = rows ? qint64(std::ceil(double(rows) * double(avgRowLen) / (8192 * 0.9))) : 0;
  for (qint64 id : objs)
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = ?, BLOCKS = ?, AVG_ROW_LEN = ?, LAST_ANALYZED = ? WHERE OBJECT_ID = ?"),
           {rows, blocks, avgRowLen, now, id});
  for (int i = 0; i < ncols; ++i) {
    const qint64 ndv = r[size_t(1 + 3 * i)].toLongLong();
    const qint64 nonNull = r[size_t(2 + 3 * i)].toLongLong();
    const double avgLen = r[size_t(3 + 3 * i)].toDouble();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NUM_DISTINCT = ?, NUM_NULLS = ?, DENSITY = ?, AVG_COL_LEN = ?, LAST_ANALYZED = ? "
                               "WHERE OBJ_ID = ? AND COLUMN_NAME = ?"),
           {ndv, rows - nonNull, ndv ? QVariant(1.0 / double(ndv)) : QVariant(0), qint64(std::ceil(avgLen)) + 1, now, objs.first(),
            t->columns[size_t(i)].name});
  }
}

} // namespace quarn::embedded
