/*
 * Finds the placeholders a DML statement returns into: one scan, skipping quoted text and comments
 * and counting parentheses, locates the last outer-level RETURNING or RETURN and the INTO after
 * it.
 */
#include "db/net/ReturningBinds.h"

#include "db/SqlText.h"

namespace quarn::net {

QList<bool> returningBinds(const QString &sql) {
  // Anything but DML gives an empty list.
  if (SqlText::classify(sql).kind != StatementKind::Dml) return {};
  // The last RETURNING/RETURN at the outer level followed by INTO; strings,
  // quoted names and comments skipped.
  int depth = 0, returningAt = -1, intoAt = -1;
  const int n = int(sql.size());
  for (int i = 0; i < n;) {
    const QChar c = sql[i];
    // An unterminated quote or comment runs to the end of the text and ends the scan.
    if (c == u'\'' || c == u'"') {
      const qsizetype e = sql.indexOf(c, i + 1);
      i = e < 0 ? n : int(e) + 1;
      continue;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      const qsizetype e = sql.indexOf(QLatin1Char('\n'), i);
      i = e < 0 ? n : int(e) + 1;
      continue;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = e < 0 ? n : int(e) + 2;
      continue;
    }
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (SqlText::isIdentifierStart(c) && (i == 0 || !SqlText::isIdentifierChar(sql[i - 1]))) {
      int j = i;
      while (j < n && SqlText::isIdentifierChar(sql[j])) ++j;
      // Words inside parentheses, and bind names such as :returning, are not taken as keywords.
      if (depth == 0 && !(i > 0 && sql[i - 1] == u':')) {
        const QStringView w = QStringView(sql).mid(i, j - i);
        // A later RETURNING resets intoAt, so only the last clause counts.
        if (w.compare(u"RETURNING", Qt::CaseInsensitive) == 0 || w.compare(u"RETURN", Qt::CaseInsensitive) == 0) {
          returningAt = i;
          intoAt = -1;
        } else if (returningAt >= 0 && intoAt < 0 && w.compare(u"INTO", Qt::CaseInsensitive) == 0) {
          intoAt = i;
        }
      }
      i = j;
      continue;
    }
    ++i;
  }
  if (intoAt < 0) return {};
  QList<bool> out;
  // E.g. UPDATE t SET a=:1 RETURNING b INTO :2 gives [false, true], as only :2 lies after INTO.
  for (const SqlParamRef &p : SqlText::params(sql)) out.append(p.offset > intoAt);
  return out;
}

} // namespace quarn::net
