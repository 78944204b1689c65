#include "workbench/core/KeyLookup.h"

namespace quarn {

namespace {

QString stripBlanks(QString s) {
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('\t'));
  s.remove(QLatin1Char('\r'));
  s.remove(QLatin1Char('\n'));
  return s;
}

Param textParam(const QString &name, const QString &value) {
  Param p;
  p.name = name;
  p.type = DataType::Varchar2;
  p.value = Value::text(value);
  return p;
}

} // namespace

DictionaryQuery KeyLookup::descQuery(const QString &descText, const QString &connectedUser,
                                     const QString &linkSuffix) {
  const QString t = descText.toUpper();
  const qsizetype at = t.indexOf(QStringLiteral("DESC "));
  const QString rest = at < 0 ? QString() : t.mid(at + 5);
  QString owner, table;
  const qsizetype dot = rest.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    owner = rest.left(dot);
    table = rest.mid(dot + 1, 100);
  } else {
    owner = connectedUser.toUpper();
    table = rest.left(100);
  }
  owner = stripBlanks(owner);
  table = stripBlanks(table);
  // A trailing ";" is not part of the name.
  while (table.endsWith(QLatin1Char(';')))
    table.chop(1);
  owner.remove(QLatin1Char('"'));
  table.remove(QLatin1Char('"'));

  const QString &L = linkSuffix;
  DictionaryQuery q;
  q.sql = QStringLiteral(
              "select A.COLUMN_ID,A.COLUMN_NAME,A.DATA_TYPE, "
              "DECODE(A.DATA_PRECISION,0,A.DATA_LENGTH,NULL,A.DATA_LENGTH, "
              "A.DATA_PRECISION+A.DATA_SCALE/10) DA_LENGTH, A.NULLABLE,B.COMMENTS, "
              "DATA_LENGTH,DEFAULT_LENGTH,DATA_DEFAULT,NUM_DISTINCT, "
              "LOW_VALUE,HIGH_VALUE,DENSITY,NUM_NULLS,NUM_BUCKETS,LAST_ANALYZED,SAMPLE_SIZE "
              "from ALL_TAB_COLUMNS") +
          L + QStringLiteral(" A,ALL_COL_COMMENTS") + L + QStringLiteral(" B") +
          QStringLiteral(" WHERE A.TABLE_NAME=:TABLE_NAME") +
          QStringLiteral(" AND A.TABLE_NAME = B.TABLE_NAME AND A.COLUMN_NAME=B.COLUMN_NAME") +
          QStringLiteral(" AND A.OWNER =:OWNER") + QStringLiteral(" AND A.OWNER = B.OWNER") +
          QStringLiteral(" ORDER BY A.COLUMN_ID");
  q.params << textParam(QStringLiteral("TABLE_NAME"), table)
           << textParam(QStringLiteral("OWNER"), owner);
  return q;
}

TableReference KeyLookup::tableReference(const QString &statement, const QString &connectedUser) {
  TableReference r;
  QString t = statement.toUpper();
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  const qsizetype from = t.indexOf(QStringLiteral("FROM"));
  if (from < 0)
    return r;
  r.selectList = t.left(from);
  const qsizetype fromSp = t.indexOf(QStringLiteral("FROM "));
  if (fromSp < 0)
    return r;
  QString rest = t.mid(fromSp + 5);
  qsizetype lead = 0;
  while (lead < rest.size() && rest.at(lead) == QLatin1Char(' '))
    ++lead;
  rest = rest.mid(lead);
  const qsizetype sp = rest.indexOf(QLatin1Char(' '));
  QString ref = sp < 0 ? rest : rest.left(sp);
  ref = ref.trimmed();
  while (ref.endsWith(QLatin1Char(';')))
    ref.chop(1);

  const qsizetype dot = ref.indexOf(QLatin1Char('.'));
  QString table;
  if (dot >= 0) {
    r.owner = ref.left(dot);
    r.owner.remove(QLatin1Char('"'));
    r.ownerGiven = true;
    table = ref.mid(dot + 1);
  } else {
    r.owner = connectedUser.toUpper();
    table = ref;
  }
  const qsizetype atLink = table.indexOf(QLatin1Char('@'));
  if (atLink >= 0)
    table = table.left(atLink);
  table.remove(QLatin1Char('"'));
  r.table = table;
  return r;
}

DictionaryQuery KeyLookup::primaryKeyQuery(const TableReference &ref, const QString &linkSuffix,
                                           bool synonymVariant) {
  const QString &L = linkSuffix;
  QStringList lines;
  lines << QStringLiteral("SELECT A.COLUMN_NAME") << QStringLiteral("     , A.POSITION")
        << QStringLiteral("  FROM (SELECT COLUMN_NAME, CONSTRAINT_NAME, POSITION FROM SYS.ALL_CONS_COLUMNS") + L;
  if (!synonymVariant) {
    lines << QStringLiteral("         WHERE OWNER = :OWNER")
          << QStringLiteral("           AND TABLE_NAME = :TABLE_NAME) A,");
  } else {
    lines << QStringLiteral("         WHERE (OWNER, TABLE_NAME) IN")
          << QStringLiteral("               (SELECT TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS")
          << QStringLiteral("                 WHERE (OWNER = 'PUBLIC' OR OWNER = :OWNER)")
          << QStringLiteral("                  AND SYNONYM_NAME =:TABLE_NAME)) A,");
  }
  lines << QStringLiteral("       (SELECT CONSTRAINT_NAME FROM SYS.ALL_CONSTRAINTS") + L;
  if (!synonymVariant) {
    lines << QStringLiteral("         WHERE OWNER = :OWNER")
          << QStringLiteral("           AND TABLE_NAME = :TABLE_NAME")
          << QStringLiteral("           AND CONSTRAINT_TYPE = 'P') C");
  } else {
    lines << QStringLiteral("         WHERE (OWNER, TABLE_NAME) IN")
          << QStringLiteral("               (SELECT TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS")
          << QStringLiteral("                 WHERE (OWNER = 'PUBLIC' OR OWNER = :OWNER)")
          << QStringLiteral("                  AND SYNONYM_NAME =:TABLE_NAME)")
          << QStringLiteral("               AND CONSTRAINT_TYPE = 'P') C");
  }
  lines << QStringLiteral(" WHERE A.CONSTRAINT_NAME = C.CONSTRAINT_NAME")
        << QStringLiteral(" ORDER BY A.POSITION ");
  DictionaryQuery q;
  q.sql = lines.join(QLatin1Char('\r'));
  q.params << textParam(QStringLiteral("OWNER"), ref.owner)
           << textParam(QStringLiteral("TABLE_NAME"), ref.table);
  return q;
}

QStringList KeyLookup::keyFields(const QString &selectList, const QStringList &keyColumns) {
  QStringList fields;
  const QString list = selectList.toUpper();
  const bool star = list.contains(QLatin1Char('*'));
  for (const QString &c : keyColumns) {
    if (!star && !list.contains(c.toUpper()))
      return {};
    fields << c;
  }
  return fields;
}

} // namespace quarn
