#include "workbench/core/CompletionCatalog.h"

#include "db/Query.h"
#include "db/Session.h"

#include <QRegularExpression>

namespace quarn {

void CompletionCatalog::setLinkSuffix(const QString &suffix) {
  static const QRegularExpression plain(QStringLiteral(R"(^@[A-Za-z][A-Za-z0-9_$#.]*$)"));
  const QString s = plain.match(suffix).hasMatch() ? suffix : QString();
  if (s != link_) {
    link_ = s;
    invalidate();
  }
}

void CompletionCatalog::invalidate() {
  tables_.clear();
  columns_.clear();
  members_.clear();
  schemas_.clear();
  haveSchemas_ = false;
}

QList<QStringList> CompletionCatalog::rows(const QString &sql, const QList<QPair<QString, QString>> &binds) {
  QList<QStringList> out;
  if (!session_ || !session_->isConnected())
    return out;
  Query q(session_);
  q.setSQL(sql);
  for (const auto &b : binds)
    q.setParam(b.first, Value::text(b.second), DataType::Varchar2);
  q.setFetchRows(1000);
  q.open();
  ++queries_;
  while (q.canFetchMore())
    if (q.fetchMore(5000) <= 0)
      break;
  const int cols = int(q.columns().size());
  out.reserve(q.rowCount());
  QString cell;
  for (int r = 0; r < q.rowCount(); ++r) {
    QStringList row;
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) {
      cell.clear();
      q.textAt(r, c, cell);
      row << cell;
    }
    out << row;
  }
  q.close();
  return out;
}

QList<CompletionItem> CompletionCatalog::tables(const QString &owner, bool withPublicSynonyms) {
  const QString key = owner + QLatin1Char('\x1f') + (withPublicSynonyms ? u'1' : u'0');
  auto it = tables_.constFind(key);
  if (it != tables_.constEnd())
    return *it;
  QString sql = QStringLiteral("SELECT '1' GU, OWNER, TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS") + link_ +
                QStringLiteral(" WHERE OWNER = :OWNER");
  if (withPublicSynonyms)
    sql += QStringLiteral(" UNION ALL SELECT '2' GU, 'SYNONYM(' || A.TABLE_OWNER || ')' OWNER, A.SYNONYM_NAME, B.COMMENTS"
                          " FROM ALL_SYNONYMS") + link_ + QStringLiteral(" A, ALL_TAB_COMMENTS") + link_ +
           QStringLiteral(" B WHERE A.OWNER = 'PUBLIC' AND A.TABLE_OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME"
                          " AND A.TABLE_OWNER NOT IN ('SYS', 'CTXSYS', 'SYSMAN', 'EXFSYS', 'MDSYS', 'OLAPSYS',"
                          " 'ORDSYS', 'WKSYS', 'WMSYS', 'XDB', 'XDM')");
  sql += QStringLiteral(" ORDER BY 1, 2, 3");
  QList<CompletionItem> items;
  for (const QStringList &r : rows(sql, {{QStringLiteral("OWNER"), owner}}))
    items.append({r[2], r[1], r[2], QString(), r[3]});
  tables_.insert(key, items);
  return items;
}

QList<CompletionItem> CompletionCatalog::columns(const QString &owner, const QString &table) {
  const QString key = owner + QLatin1Char('\x1f') + table;
  auto it = columns_.constFind(key);
  if (it != columns_.constEnd())
    return *it;
  // The table itself, or what a synonym of that name (the owner's own, then
  // a public one) stands for; the link suffix applies as it does for tables.
  const QString sql =
      QStringLiteral("SELECT A.OWNER, A.TABLE_NAME, A.COLUMN_NAME, A.DATA_TYPE ||"
                     " CASE WHEN A.DATA_PRECISION IS NOT NULL THEN '(' || A.DATA_PRECISION ||"
                     " CASE WHEN NVL(A.DATA_SCALE, 0) <> 0 THEN ',' || A.DATA_SCALE END || ')'"
                     " WHEN A.DATA_TYPE IN ('VARCHAR2', 'NVARCHAR2', 'CHAR', 'NCHAR', 'RAW') THEN '(' || A.DATA_LENGTH || ')' END,"
                     " B.COMMENTS FROM ALL_TAB_COLUMNS") + link_ + QStringLiteral(" A, ALL_COL_COMMENTS") + link_ +
      QStringLiteral(" B WHERE (A.OWNER, A.TABLE_NAME) IN (SELECT :OWNER, :TABLE_NAME FROM DUAL UNION ALL"
                     " SELECT S.TABLE_OWNER, S.TABLE_NAME FROM ALL_SYNONYMS") + link_ +
      QStringLiteral(" S WHERE S.OWNER IN (:OWNER, 'PUBLIC') AND S.SYNONYM_NAME = :TABLE_NAME)"
                     " AND B.OWNER = A.OWNER AND B.TABLE_NAME = A.TABLE_NAME AND B.COLUMN_NAME = A.COLUMN_NAME"
                     " ORDER BY A.OWNER, A.TABLE_NAME, A.COLUMN_ID");
  QList<CompletionItem> items;
  for (const QStringList &r : rows(sql, {{QStringLiteral("OWNER"), owner}, {QStringLiteral("TABLE_NAME"), table}}))
    items.append({r[2], r[0] + QLatin1Char('.') + r[1], r[2], r[3], r[4]});
  columns_.insert(key, items);
  return items;
}

QList<CompletionItem> CompletionCatalog::members(const QString &owner, const QString &package) {
  const QString key = owner + QLatin1Char('\x1f') + package;
  auto it = members_.constFind(key);
  if (it != members_.constEnd())
    return *it;
  const QString sql = QStringLiteral("SELECT PROCEDURE_NAME FROM ALL_PROCEDURES") + link_ +
                      QStringLiteral(" WHERE OWNER = :OWNER AND OBJECT_NAME = :PACKAGE AND PROCEDURE_NAME IS NOT NULL"
                                     " UNION SELECT OBJECT_NAME FROM ALL_ARGUMENTS") + link_ +
                      QStringLiteral(" WHERE OWNER = :OWNER AND PACKAGE_NAME = :PACKAGE ORDER BY 1");
  QList<CompletionItem> items;
  for (const QStringList &r : rows(sql, {{QStringLiteral("OWNER"), owner}, {QStringLiteral("PACKAGE"), package}}))
    items.append({r[0], owner, r[0], QString(), QString()});
  members_.insert(key, items);
  return items;
}

QStringList CompletionCatalog::schemas() {
  if (haveSchemas_)
    return schemas_;
  schemas_.clear();
  for (const QStringList &r : rows(QStringLiteral("SELECT USERNAME FROM ALL_USERS") + link_ + QStringLiteral(" ORDER BY 1"), {}))
    schemas_ << r[0];
  haveSchemas_ = true;
  return schemas_;
}

} // namespace quarn
