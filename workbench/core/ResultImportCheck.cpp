#include "workbench/core/ResultImportCheck.h"

#include <QRegularExpression>

namespace quarn {

namespace {

// Upper case, string literals and comments blanked (so words inside them
// count for nothing), white space as single blanks.
QString scrub(const QString &statement) {
  QString out;
  out.reserve(statement.size());
  const qsizetype n = statement.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = statement.at(i);
    if (c == u'\'') {
      out += QLatin1String("''");
      for (++i; i < n; ++i) {
        if (statement.at(i) == u'\'') {
          if (i + 1 < n && statement.at(i + 1) == u'\'') {
            ++i;
            continue;
          }
          break;
        }
      }
    } else if (c == u'-' && i + 1 < n && statement.at(i + 1) == u'-') {
      while (i < n && statement.at(i) != u'\n')
        ++i;
      out += u' ';
    } else if (c == u'/' && i + 1 < n && statement.at(i + 1) == u'*') {
      const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 1;
      out += u' ';
    } else {
      out += c.isSpace() ? QChar(u' ') : c.toUpper();
    }
  }
  return out.simplified();
}

// Position of a whole word at parenthesis depth 0, from `from`; -1 when none.
qsizetype topLevelWord(const QString &s, const QString &word, qsizetype from = 0) {
  int depth = 0;
  for (qsizetype i = from; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'(')
      ++depth;
    else if (c == u')')
      --depth;
    else if (depth == 0 && s.mid(i, word.size()) == word) {
      const bool before = i == 0 || !(s.at(i - 1).isLetterOrNumber() || s.at(i - 1) == u'_' || s.at(i - 1) == u'$' || s.at(i - 1) == u'#' || s.at(i - 1) == u'"');
      const qsizetype e = i + word.size();
      const bool after = e >= s.size() || !(s.at(e).isLetterOrNumber() || s.at(e) == u'_' || s.at(e) == u'$' || s.at(e) == u'#' || s.at(e) == u'"');
      if (before && after)
        return i;
    }
  }
  return -1;
}

QStringList splitTopLevel(const QString &s) {
  QStringList out;
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'(')
      ++depth;
    else if (c == u')')
      --depth;
    else if (c == u',' && depth == 0) {
      out << s.mid(start, i - start).trimmed();
      start = i + 1;
    }
  }
  out << s.mid(start).trimmed();
  return out;
}

const QRegularExpression &identifierPath() {
  // COL, T.COL, "COL", OWNER.T.COL
  static const QRegularExpression re(QStringLiteral(R"(^(?:(?:"[^"]+"|[A-Z_$#][A-Z0-9_$#]*)\.)*("[^"]+"|[A-Z_$#][A-Z0-9_$#]*)$)"));
  return re;
}

QString unquote(QString name) {
  name.remove(u'"');
  return name;
}

struct SelectItem {
  bool star = false;
  QString column;  // the table column it reads, empty for an expression
  QString name;    // the result name the item gives, empty when unknown
};

SelectItem parseItem(const QString &item) {
  SelectItem it;
  if (item == u"*" || item.endsWith(QLatin1String(".*"))) {
    it.star = true;
    return it;
  }
  QString expr = item, alias;
  static const QRegularExpression withAs(QStringLiteral(R"(^(.*\S)\s+AS\s+("[^"]+"|[A-Z_$#][A-Z0-9_$#]*)$)"));
  static const QRegularExpression bare(QStringLiteral(R"(^(.*\S)\s+("[^"]+"|[A-Z_$#][A-Z0-9_$#]*)$)"));
  for (const QRegularExpression *re : {&withAs, &bare}) {
    if (const QRegularExpressionMatch m = re->match(item); m.hasMatch()) {
      expr = m.captured(1).trimmed();
      alias = unquote(m.captured(2));
      break;
    }
  }
  if (const QRegularExpressionMatch m = identifierPath().match(expr); m.hasMatch()) {
    it.column = unquote(m.captured(1));
    it.name = alias.isEmpty() ? it.column : alias;
  } else {
    it.name = alias;
  }
  return it;
}

} // namespace

QString ResultImportCheck::singleTableProblem(const QString &statement) {
  const QString s = scrub(statement);
  if (s.startsWith(QLatin1String("WITH ")))
    return tr("WITH 절로 만든 결과라서 행을 넣을 테이블을 정할 수 없습니다.");
  for (const char *op : {"UNION", "INTERSECT", "MINUS", "EXCEPT"})
    if (topLevelWord(s, QString::fromLatin1(op)) >= 0)
      return tr("여러 조회를 합친 결과(UNION 등)라서 행을 넣을 테이블을 정할 수 없습니다.");
  const qsizetype from = topLevelWord(s, QStringLiteral("FROM"));
  if (from < 0)
    return tr("테이블을 조회한 결과가 아닙니다.");
  QString clause = s.mid(from + 4).trimmed();
  qsizetype end = clause.size();
  for (const char *w : {"WHERE", "GROUP", "ORDER", "CONNECT", "START", "HAVING", "FOR", "FETCH", "OFFSET"}) {
    const qsizetype p = topLevelWord(clause, QString::fromLatin1(w));
    if (p >= 0)
      end = qMin(end, p);
  }
  clause = clause.left(end).trimmed();
  if (clause.startsWith(u'('))
    return tr("인라인 뷰(FROM 절의 SELECT)의 결과라서 행을 넣을 테이블을 정할 수 없습니다.");
  if (clause.contains(u',') || topLevelWord(clause, QStringLiteral("JOIN")) >= 0)
    return tr("여러 테이블을 조인한 결과라서 행을 넣을 테이블을 정할 수 없습니다.");
  if (clause.contains(u'@'))
    return tr("DB Link 너머의 테이블에는 읽은 데이터를 넣을 수 없습니다.");
  if (topLevelWord(s, QStringLiteral("GROUP")) >= 0 || topLevelWord(s, QStringLiteral("DISTINCT")) >= 0)
    return tr("집계(GROUP BY, DISTINCT)한 결과라서 결과의 행이 테이블의 행이 아닙니다.");
  return {};
}

QStringList ResultImportCheck::tableColumns(const QString &statement, const QList<Column> &resultColumns,
                                            const QStringList &tableColumnNames) {
  QStringList upperTable;
  for (const QString &c : tableColumnNames)
    upperTable << c.toUpper();
  const QString s = scrub(statement);
  const qsizetype from = topLevelWord(s, QStringLiteral("FROM"));
  QString list = from < 0 ? s : s.left(from);
  static const QRegularExpression lead(QStringLiteral(R"(^\s*SELECT\s+(?:(?:ALL|UNIQUE)\s+)?)"));
  list.remove(lead);
  QList<SelectItem> items;
  bool star = false;
  for (const QString &i : splitTopLevel(list)) {
    items << parseItem(i);
    star = star || items.last().star;
  }
  // Names that expressions or renamed columns give: never a column by name.
  QStringList taken;
  for (const SelectItem &i : items)
    if (!i.name.isEmpty() && i.name != i.column)
      taken << i.name;

  QStringList out;
  for (int r = 0; r < resultColumns.size(); ++r) {
    const Column &rc = resultColumns[r];
    const QString name = rc.name.toUpper();
    QString col;
    if (name == u"ROWID" || rc.type == DataType::RowId) {
      col.clear();
    } else if (!star && items.size() == resultColumns.size()) {
      col = items[r].column;
    } else if (!taken.contains(name)) {
      col = name;
    }
    out << (upperTable.contains(col.toUpper()) && !col.isEmpty() ? tableColumnNames[upperTable.indexOf(col.toUpper())] : QString());
  }
  return out;
}

ResultImportTarget ResultImportCheck::check(const QString &statement, const ApplyTarget &target,
                                            const QStringList &tableColumnNames) {
  ResultImportTarget t;
  t.owner = target.owner;
  t.table = target.table;
  if (const QString why = singleTableProblem(statement); !why.isEmpty()) {
    t.reason = why;
    return t;
  }
  if (target.table.isEmpty()) {
    t.reason = tr("결과의 테이블을 알 수 없습니다.");
    return t;
  }
  if (target.rowIdColumn < 0 && target.keyFields.isEmpty()) {
    t.reason = tr("%1 결과에 ROWID도 기본 키도 없어서 결과의 행을 테이블의 행으로 확인할 수 없습니다.\r(키 없는 뷰이면 원래 테이블을, 아니면 ROWID를 함께 조회하세요.)")
                   .arg(ChangeApplier::tableName(target));
    return t;
  }
  if (tableColumnNames.isEmpty()) {
    t.reason = tr("%1 테이블의 칼럼을 찾을 수 없습니다.").arg(ChangeApplier::tableName(target));
    return t;
  }
  t.tableColumns = tableColumns(statement, target.columns, tableColumnNames);
  bool any = false;
  for (const QString &c : t.tableColumns)
    any = any || !c.isEmpty();
  if (!any) {
    t.reason = tr("결과의 칼럼 중에 %1 테이블의 칼럼이 없습니다.").arg(ChangeApplier::tableName(target));
    return t;
  }
  t.ok = true;
  return t;
}

} // namespace quarn
