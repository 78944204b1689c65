// COMMENT ON TABLE, VIEW, MATERIALIZED VIEW and COLUMN.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::comment(Parser &p) {
  p.expectKw("COMMENT");
  p.expectKw("ON");
  bool column = false;
  if (p.acceptKw("COLUMN")) column = true;
  else if (p.acceptKw("TABLE")) {}
  else if (p.acceptKw("MATERIALIZED")) p.expectKw("VIEW");
  else if (p.peekKw("OPERATOR") || p.peekKw("INDEXTYPE") || p.peekKw("EDITION") || p.peekKw("MINING") || p.peekKw("AUDIT"))
    ora(3001, QStringLiteral("unimplemented feature: COMMENT ON %1").arg(p.peek().text), p.pos());
  else p.fail(905, QStringLiteral("missing keyword"));
  const int npos = p.pos();
  QStringList n = p.parseDottedName();
  p.expectKw("IS");
  const Token &t = p.next();
  if (t.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), t.pos);
  const QString text = t.text;
  p.expectEnd();
  QString col;
  if (column) {
    if (n.size() < 2 || n.size() > 3) p.failAt(904, QStringLiteral("invalid identifier"), npos);
    col = n.takeLast();
  } else if (n.size() > 2) {
    p.failAt(903, QStringLiteral("invalid table name"), npos);
  }
  CatObjectPtr o = tableFor(n, npos, true);
  requireOwnerOrDba(o->owner, npos);
  if (column && !o->column(col)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(col), npos);
  if (text.isEmpty()) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {o->id, col});
  else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$COMMENTS\" VALUES (?,?,?)"), {o->id, col, text});
}

} // namespace quarn::embedded
