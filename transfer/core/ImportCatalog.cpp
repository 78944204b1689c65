#include "transfer/core/ImportCatalog.h"

#include "db/Session.h"
#include "db/SqlText.h"

#include <QHash>

namespace quarn::transfer {

namespace {

Param bind(const QString &name, const QString &value) {
  Param p;
  p.name = name;
  p.value = Value::text(value);
  return p;
}

QString qualified(const QString &owner, const QString &table) {
  return SqlText::quoteIdentifier(owner) + QLatin1Char('.') + SqlText::quoteIdentifier(table);
}

} // namespace

QueryRows ImportCatalog::query(Session *session, const QString &sql, const QList<Param> &params, int maxRows) {
  return session->run([&](DriverConnection &c) {
    QueryRows out;
    QList<Param> p = params;
    ExecResult r = c.execute(sql, p);
    if (!r.cursor) return out;
    out.columns = r.cursor->columns();
    const int step = maxRows > 0 ? qMin(maxRows, 500) : 500;
    bool more = true;
    while (more && (maxRows < 0 || int(out.rows.size()) < maxRows))
      more = r.cursor->fetch(maxRows < 0 ? step : qMin(step, maxRows - int(out.rows.size())), out.rows);
    out.more = more;
    r.cursor->close();
    return out;
  });
}

QStringList ImportCatalog::owners() const {
  QStringList out;
  for (const Row &r : query(session_, QStringLiteral("SELECT USERNAME OWNER FROM SYS.ALL_USERS ORDER BY USERNAME"), {}).rows)
    out << r[0].toString();
  return out;
}

QList<CatalogTable> ImportCatalog::tables(const QString &owner) const {
  QList<CatalogTable> out;
  const QueryRows q = query(session_,
                            QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM SYS.ALL_TAB_COMMENTS"
                                           " WHERE OWNER = :OWNER AND SUBSTR(TABLE_NAME, 1, 4) <> 'BIN$' ORDER BY TABLE_NAME"),
                            {bind(QStringLiteral("OWNER"), owner)});
  for (const Row &r : q.rows) out << CatalogTable{r[0].toString(), r[1].toString(), r[2].toString()};
  return out;
}

QList<CatalogColumn> ImportCatalog::columns(const QString &owner, const QString &table) const {
  const QList<Param> binds{bind(QStringLiteral("OWNER"), owner), bind(QStringLiteral("TABLE_NAME"), table)};
  const QueryRows cols = query(
      session_,
      QStringLiteral("SELECT C.COLUMN_ID, C.COLUMN_NAME, C.DATA_TYPE, C.DATA_LENGTH, C.DATA_PRECISION, C.DATA_SCALE, C.NULLABLE, M.COMMENTS"
                     " FROM ALL_TAB_COLUMNS C, ALL_COL_COMMENTS M"
                     " WHERE C.OWNER = :OWNER AND C.TABLE_NAME = :TABLE_NAME"
                     " AND M.OWNER(+) = C.OWNER AND M.TABLE_NAME(+) = C.TABLE_NAME AND M.COLUMN_NAME(+) = C.COLUMN_NAME"
                     " ORDER BY C.COLUMN_ID"),
      binds);
  // Key types: a primary key shows only where the column has no other kind.
  QHash<QString, QString> keys;
  const QueryRows cons = query(
      session_,
      QStringLiteral("SELECT B.COLUMN_NAME, DECODE(A.CONSTRAINT_TYPE, 'P', 'PK', 'R', 'RI', 'C', 'CK', 'U', 'UQ', 'V', 'CV', A.CONSTRAINT_TYPE)"
                     " FROM ALL_CONSTRAINTS A, ALL_CONS_COLUMNS B"
                     " WHERE A.OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME"
                     " AND B.OWNER = A.OWNER AND B.CONSTRAINT_NAME = A.CONSTRAINT_NAME AND B.TABLE_NAME = A.TABLE_NAME"),
      binds);
  for (const Row &r : cons.rows) {
    const QString col = r[0].toString(), kind = r[1].toString();
    if (kind != QLatin1String("PK") || !keys.contains(col)) keys.insert(col, kind);
  }
  QList<CatalogColumn> out;
  for (const Row &r : cols.rows) {
    CatalogColumn c;
    c.id = int(r[0].toInt());
    c.name = r[1].toString();
    c.typeName = r[2].toString().left(100);
    c.length = !r[4].isNull() && r[4].toInt() > 0
                   ? (r[5].isNull() || r[5].toInt() == 0 ? r[4].toString() : r[4].toString() + QLatin1Char(',') + r[5].toString())
                   : r[3].toString();
    c.nullable = r[6].toString() != QLatin1String("N");
    c.comments = r[7].toString();
    c.keyType = keys.value(c.name);
    out << c;
  }
  return out;
}

QueryRows ImportCatalog::firstRows(const QString &owner, const QString &table, int maxRows) const {
  return query(session_, QStringLiteral("SELECT A.* FROM ") + qualified(owner, table) + QStringLiteral(" A"), {}, maxRows);
}

qint64 ImportCatalog::deleteRows(const QString &owner, const QString &table) const {
  return session_->run([&](DriverConnection &c) {
    QList<Param> none;
    return c.execute(QStringLiteral("DELETE FROM ") + qualified(owner, table), none).rowsAffected;
  });
}

} // namespace quarn::transfer
