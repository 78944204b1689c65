// CREATE MATERIALIZED VIEW: a table of the same name filled from the query, and the
// refresh settings kept for ALL_MVIEWS.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createMaterializedView(Parser &p) {
  const int npos = p.pos();
  TableRef vr = p.parseTableRef();
  if (!vr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), vr.pos);
  const QString owner = ownerFor(vr.name, npos);
  const QString name = vr.name.last();
  requireCreate(owner, QStringLiteral("MATERIALIZED VIEW"), npos);
  checkNameFree(owner, name, NsTable, npos);
  checkNameFree(owner, name, NsMView, npos);
  QHash<QString, QVariant> storage;
  QString ts;
  QString build = QStringLiteral("IMMEDIATE"), mode = QStringLiteral("DEMAND"), method = QStringLiteral("FORCE"), rewrite = QStringLiteral("N");
  for (;;) {
    parseStorageOptions(p, storage, &ts, false);
    if (p.acceptKw("BUILD")) {
      if (p.acceptKw("DEFERRED")) build = QStringLiteral("DEFERRED");
      else { p.expectKw("IMMEDIATE"); build = QStringLiteral("IMMEDIATE"); }
    } else if (p.acceptKw("REFRESH")) {
      for (;;) {
        if (p.acceptKw("FAST")) method = QStringLiteral("FAST");
        else if (p.acceptKw("COMPLETE")) method = QStringLiteral("COMPLETE");
        else if (p.acceptKw("FORCE")) method = QStringLiteral("FORCE");
        else if (p.acceptKw("ON")) {
          if (p.acceptKw("COMMIT")) mode = QStringLiteral("COMMIT");
          else if (p.acceptKw("STATEMENT")) mode = QStringLiteral("STATEMENT");
          else { p.expectKw("DEMAND"); mode = QStringLiteral("DEMAND"); }
        } else if (p.acceptKw("START") || p.acceptKw("NEXT")) {
          p.acceptKw("WITH");
          p.parseValueExpr();
        } else if (p.acceptKw("WITH")) {
          if (!p.acceptKw("ROWID")) { p.expectKw("PRIMARY"); p.expectKw("KEY"); }
        } else break;
      }
    } else if (p.acceptKw("NEVER")) {
      p.expectKw("REFRESH");
      mode = method = QStringLiteral("NEVER");
    } else if (p.peekKw("ENABLE") || p.peekKw("DISABLE")) {
      rewrite = p.next().text == QLatin1String("ENABLE") ? QStringLiteral("Y") : QStringLiteral("N");
      p.expectKw("QUERY");
      p.expectKw("REWRITE");
    } else if (p.acceptKw("USING")) {
      if (p.acceptKw("NO")) p.expectKw("INDEX");
      else { p.expectKw("INDEX"); QHash<QString, QVariant> ignored; parseStorageOptions(p, ignored, nullptr, true); }
    } else if (p.acceptKw("FOR")) {
      p.expectKw("UPDATE");
    } else if (p.peekKw("ON") && p.peekKw("PREBUILT", 1)) {
      ora(3001, QStringLiteral("unimplemented feature: ON PREBUILT TABLE"), p.pos());
    } else {
      break;
    }
  }
  p.expectKw("AS");
  const int qpos = p.pos();
  p.parseQuery();
  const QString query = p.textBetween(qpos, p.lastEnd());
  p.expectEnd();
  // the rows live in a table of the same name, built like CREATE TABLE ... AS
  const QString head = QStringLiteral("CREATE TABLE %1.%2 AS ").arg(sqlQuote(owner), sqlQuote(name));
  {
    DdlExecutor inner(s_);
    try {
      inner.run(head + query);
    } catch (const DbException &e) {
      DbError err = e.error();
      if (err.offset >= int(head.size())) err.offset = err.offset - int(head.size()) + qpos;
      else err.offset = npos;
      throw DbException(err);
    }
  }
  refresh();
  CatObjectPtr t = cat_.find(owner, name);
  if (!t) ora(600, QStringLiteral("internal error code, arguments: [mview container]"), npos);
  for (auto it = storage.constBegin(); it != storage.constEnd(); ++it)
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), ?, ?) WHERE OBJECT_ID = ?"),
           {QString(QStringLiteral("$.") + it.key()), it.value(), t->id});
  if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, t->id});
  if (build == QLatin1String("DEFERRED")) s_.runSql(QStringLiteral("DELETE FROM %1").arg(sqlQuote(t->phys)));
  QHash<QString, QVariant> mv;
  mv.insert(QStringLiteral("QUERY"), query);
  mv.insert(QStringLiteral("BUILD_MODE"), build);
  mv.insert(QStringLiteral("REFRESH_MODE"), mode);
  mv.insert(QStringLiteral("REFRESH_METHOD"), method);
  mv.insert(QStringLiteral("REWRITE_ENABLED"), rewrite);
  if (build != QLatin1String("DEFERRED")) mv.insert(QStringLiteral("LAST_REFRESH"), julianNow(false));
  insertObject(owner, name, QStringLiteral("MATERIALIZED VIEW"), NsMView, QString(), ts, attrsJson(mv));
  refresh();
}

} // namespace quarn::embedded
