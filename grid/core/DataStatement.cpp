#include "grid/core/DataStatement.h"
#include "db/SqlText.h"

namespace quarn {

QString SortKey::entryText() const {
  QString s = field + QLatin1Char(' ');
  if (directionGiven)
    s += descending ? QStringLiteral("DESC") : QStringLiteral("ASC ");
  if (nulls == Nulls::First)
    s += QStringLiteral(" NULLS FIRST");
  else if (nulls == Nulls::Last)
    s += QStringLiteral(" NULLS LAST");
  return s;
}

bool SortKey::fromEntryText(const QString &text, SortKey &out) {
  const qsizetype sp = text.indexOf(QLatin1Char(' '));
  out = SortKey();
  out.field = sp < 0 ? text : text.left(sp);
  if (out.field.isEmpty())
    return false;
  const QStringList words = text.mid(out.field.size()).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  out.directionGiven = words.contains(QStringLiteral("ASC")) || words.contains(QStringLiteral("DESC"));
  out.descending = words.contains(QStringLiteral("DESC"));
  const qsizetype n = words.indexOf(QStringLiteral("NULLS"));
  out.nulls = n < 0 || n + 1 >= words.size() ? SortKey::Nulls::Default
              : words[n + 1] == QLatin1String("FIRST") ? SortKey::Nulls::First
                                                       : SortKey::Nulls::Last;
  return true;
}

namespace DataStatement {

QString orderTerms(const QList<SortKey> &keys, const QList<int> &positions) {
  QStringList terms;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const SortKey &k = keys[i];
    const int pos = i < positions.size() ? positions[i] : 0;
    QString t = pos > 0 ? QString::number(pos) : SqlText::quoteIdentifier(k.field);
    if (k.directionGiven || k.descending)
      t += k.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (k.nulls == SortKey::Nulls::First)
      t += QStringLiteral(" NULLS FIRST");
    else if (k.nulls == SortKey::Nulls::Last)
      t += QStringLiteral(" NULLS LAST");
    terms << t;
  }
  return terms.join(QStringLiteral(", "));
}

namespace {
enum class FilterKind { None, IsNull, Like, Equal };

FilterKind filterKind(DataType type, const QString &value) {
  if (value.isEmpty() || value == QLatin1String("%"))
    return FilterKind::None;
  if (value == QLatin1String("NULL"))
    return FilterKind::IsNull;
  if (value.contains(QLatin1Char('%')))
    return FilterKind::Like;
  // Numbers and dates compare through their text, so a part of a number or
  // a date written the session's way still finds the row.
  return isTextType(type) && type != DataType::RowId ? FilterKind::Equal : FilterKind::Like;
}
} // namespace

DataCondition columnFilter(const QString &field, DataType type, const QString &value,
                           const QString &bindName) {
  DataCondition c;
  const QString col = SqlText::quoteIdentifier(field);
  switch (filterKind(type, value)) {
  case FilterKind::None:
    return c;
  case FilterKind::IsNull:
    c.sql = col + QStringLiteral(" IS NULL");
    return c;
  case FilterKind::Like:
    c.sql = col + QStringLiteral(" LIKE :") + bindName;
    break;
  case FilterKind::Equal:
    c.sql = col + QStringLiteral(" = :") + bindName;
    break;
  }
  Param p;
  p.name = bindName;
  p.value = Value::text(value);
  p.type = DataType::Varchar2;
  c.params << p;
  return c;
}

QString literal(const QString &value) {
  QString v = value;
  v.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString columnFilterLiteral(const QString &field, DataType type, const QString &value) {
  const QString col = SqlText::quoteIdentifier(field);
  switch (filterKind(type, value)) {
  case FilterKind::None:
    return {};
  case FilterKind::IsNull:
    return col + QStringLiteral(" IS NULL");
  case FilterKind::Like:
    return col + QStringLiteral(" LIKE ") + literal(value);
  case FilterKind::Equal:
    return col + QStringLiteral(" = ") + literal(value);
  }
  return {};
}

QString tableQuery(const QString &owner, const QString &table, bool withRowId,
                   const QString &condition, const QString &orderBy) {
  QString sql = withRowId ? QStringLiteral("SELECT A.ROWID, A.* FROM ") : QStringLiteral("SELECT A.* FROM ");
  if (!owner.isEmpty())
    sql += SqlText::quoteIdentifier(owner) + QLatin1Char('.');
  sql += SqlText::quoteIdentifier(table) + QStringLiteral(" A");
  if (!condition.trimmed().isEmpty())
    sql += QStringLiteral(" WHERE ") + condition.trimmed();
  if (!orderBy.trimmed().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + orderBy.trimmed();
  return sql;
}

QString stripTerminator(const QString &statement) {
  QString s = statement;
  for (;;) {
    while (!s.isEmpty() && s.back().isSpace())
      s.chop(1);
    // A '/' line ends a PL/SQL block or a statement in a script.
    if (s.endsWith(QLatin1String("\n/"))) {
      s.chop(1);
      continue;
    }
    if (!s.isEmpty() && s.back() == QLatin1Char(';')) {
      s.chop(1);
      continue;
    }
    return s;
  }
}

QString wrap(const QString &statement, const QString &condition, const QString &orderBy) {
  QString sql = QStringLiteral("SELECT * FROM (\n") + stripTerminator(statement) + QStringLiteral("\n) QRUN");
  if (!condition.trimmed().isEmpty())
    sql += QStringLiteral(" WHERE ") + condition.trimmed();
  if (!orderBy.trimmed().isEmpty())
    sql += QStringLiteral(" ORDER BY ") + orderBy.trimmed();
  return sql;
}

} // namespace DataStatement
} // namespace quarn
