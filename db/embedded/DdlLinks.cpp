// CREATE DATABASE LINK: links are kept in the dictionary and resolve back to this database.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

void DdlExecutor::createDbLink(Parser &p, bool isPublic) {
  const int npos = p.pos();
  QStringList n = p.parseDottedName();
  const QString link = n.join(QLatin1Char('.'));
  const QString owner = isPublic ? QStringLiteral("PUBLIC") : s_.sessionUser();
  requireSystem(isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK") : QStringLiteral("CREATE DATABASE LINK"), npos);
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link}) > 0)
    ora(2011, QStringLiteral("duplicate database link name"), npos);
  QString user, host;
  while (!p.atEnd()) {
    if (p.acceptKw("CONNECT")) {
      p.expectKw("TO");
      if (p.acceptKw("CURRENT_USER")) continue;
      user = p.parseName();
      p.expectKw("IDENTIFIED");
      p.expectKw("BY");
      passwordToken(p); // the password of the remote user is not kept: links only loop back
    } else if (p.acceptKw("USING")) {
      const Token &t = p.next();
      if (t.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), t.pos);
      host = t.text;
    } else if (p.acceptKw("AUTHENTICATED")) {
      p.expectKw("BY");
      p.parseName();
      p.expectKw("IDENTIFIED");
      p.expectKw("BY");
      passwordToken(p);
    } else {
      p.fail(933, QStringLiteral("SQL command not properly ended"));
    }
  }
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$DB_LINKS\" VALUES (?,?,?,?,?)"),
         {owner, link, user.isEmpty() ? QVariant() : QVariant(user), host, julianNow(false)});
  insertObject(owner, link, QStringLiteral("DATABASE LINK"), NsLink, QString());
}

} // namespace quarn::embedded
