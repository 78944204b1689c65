/*
 * Builds the text the SQL builder page inserts into the editor and the dictionary queries behind
 * its lists. Table and column names pass through identifier(), which leaves plain upper-case
 * non-reserved names bare and double-quotes the rest, while the table menu's SELECT forms always
 * quote the table name. columnEntry and columnList track the caret's 1-based column as they append
 * text, so vertical lists indent and align comments correctly wherever the insertion starts. The
 * dictionary queries append the optional database link to each view name and read :OWNER and
 * :TABLE_NAME as binds.
 */
#include "workbench/core/SqlBuilderText.h"

#include <QRegularExpression>

namespace quarn {

namespace {

// Built once on first use; lookups compare case-sensitively, so only names already in upper case
// can match.
const QStringList &reservedList() {
  static const QStringList words = {
      "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
      "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT",
      "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT",
      "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER",
      "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MODE", "MODIFY",
      "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR",
      "ORDER", "PCTFREE", "PRIOR", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM",
      "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SYNONYM", "SYSDATE", "TABLE",
      "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR",
      "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};
  return words;
}

// Words that a plain name may not be without quotes.
bool isReserved(const QString &w) { return reservedList().contains(w); }

// CRLF is replaced first so that it becomes one space, not two.
QString oneLine(QString s) {
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

} // namespace

// Empty when the owner prefix is switched off or no owner is set; otherwise the owner as an
// identifier followed by a dot, e.g. "SCOTT.".
QString BuilderNames::ownerText() const {
  if (!ownerPrefix || owner.isEmpty())
    return {};
  return SqlBuilderText::identifier(owner) + QLatin1Char('.');
}

// Always quotes, doubling inner quotes: a"b becomes "a""b".
QString SqlBuilderText::quoted(const QString &name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString SqlBuilderText::identifier(const QString &name) {
  // A name stays bare only when it starts with an upper-case letter and has only upper-case
  // letters, digits, _, $ and #: EMP stays EMP, while emp, 1X and the reserved SELECT come out as
  // "emp", "1X" and "SELECT".
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
  if (plain.match(name).hasMatch() && !isReserved(name))
    return name;
  return quoted(name);
}

QString SqlBuilderText::tableReference(const BuilderNames &n, const QString &table) {
  // Starts with a space so it can follow a word already in the editor; owner SCOTT, table EMP,
  // link @L and alias B give " SCOTT.EMP@L B".
  return QLatin1Char(' ') + n.ownerText() + identifier(table) + n.dbLink + n.aliasSuffix();
}

QString SqlBuilderText::columnEntry(const BuilderColumn &c, const QString &separator, const BuilderNames &n,
                                    const ColumnLayout &layout, int startColumn, bool listEnd) {
  QString out;
  // col is the 1-based column the next character lands in; put() moves it past the appended text,
  // or, when the text holds a line break, to one past the characters after the last break
  // ("ab\ncd" gives column 3).
  int col = std::max(1, startColumn);
  auto put = [&](const QString &s) {
    out += s;
    const qsizetype nl = s.lastIndexOf(QLatin1Char('\n'));
    col = nl < 0 ? col + int(s.size()) : int(s.size() - nl);
  };
  // Down layout indents an entry only when it begins a line, by 7 spaces so the separator lands in
  // column 8, under the text after "SELECT "; across layout separates it from the previous text by
  // one space.
  if (layout.vertical) {
    if (col == 1)
      put(QString(7, QLatin1Char(' ')));
  } else {
    put(QStringLiteral(" "));
  }
  put(separator + n.aliasPrefix() + identifier(c.name));
  const QString comment = oneLine(c.comment).trimmed();
  if (layout.withComments && !comment.isEmpty()) {
    if (layout.vertical) {
      // Pads the remark out to column 35; an entry already past that column gets no padding.
      // Starting at column 20 adds 15 spaces before "--".
      put(QString(std::max(0, 35 - col), QLatin1Char(' ')) + QStringLiteral("--") + comment);
      if (listEnd)
        put(QStringLiteral("\n"));
    } else {
      // Double quotes are dropped from the comment so it cannot end the quoted column alias early;
      // across layout never adds a line break, even for listEnd.
      QString alias = comment;
      alias.remove(QLatin1Char('"'));
      put(QStringLiteral(" \"") + alias + QLatin1Char('"'));
    }
  } else if (layout.vertical && listEnd) {
    put(QStringLiteral("\n"));
  }
  return out;
}

QString SqlBuilderText::columnList(const QList<BuilderColumn> &columns, const BuilderNames &n,
                                   const ColumnLayout &layout, int startColumn) {
  QString out;
  int col = std::max(1, startColumn);
  for (qsizetype i = 0; i < columns.size(); ++i) {
    // Each entry starts where the previous one ended. In the down layout every entry ends with a
    // line break, so the entries after the first start at column 1, take the 7-space indent and
    // put their comma in column 8.
    const QString e = columnEntry(columns[i], i == 0 ? QStringLiteral(" ") : QStringLiteral(","), n, layout, col, true);
    out += e;
    const qsizetype nl = e.lastIndexOf(QLatin1Char('\n'));
    col = nl < 0 ? col + int(e.size()) : int(e.size() - nl);
  }
  return out;
}

// Table name is always quoted here, even a plain one, unlike tableReference; the alias prefixes
// the star and follows the table.
QString SqlBuilderText::selectAll(const BuilderNames &n, const QString &table) {
  return QStringLiteral("SELECT ") + n.aliasPrefix() + QStringLiteral("* FROM ") + n.ownerText() + quoted(table) +
         n.dbLink + n.aliasSuffix() + QLatin1Char(';');
}

QString SqlBuilderText::selectRowId(const BuilderNames &n, const QString &table) {
  const QString from = n.ownerText() + quoted(table) + n.dbLink;
  // Without alias or link the row id stays unqualified and A is the table alias; otherwise ROWID
  // and * are both qualified by the alias, A when none is set.
  if (n.alias.isNull() && n.dbLink.isEmpty())
    return QStringLiteral("SELECT ROWID, A.* FROM ") + from + QStringLiteral(" A;");
  const QString a = n.alias.isNull() ? QStringLiteral("A") : QString(n.alias);
  return QStringLiteral("SELECT ") + a + QStringLiteral(".ROWID, ") + a + QStringLiteral(".* FROM ") + from +
         QLatin1Char(' ') + a + QLatin1Char(';');
}

QString SqlBuilderText::selectAllFields(const BuilderNames &n, const QString &table,
                                        const QList<BuilderColumn> &columns, const ColumnLayout &layout) {
  // Column list starts at column 8, right after "SELECT ", so in the down layout the following
  // entries line up under the first.
  return QStringLiteral("SELECT ") + columnList(columns, n, layout, 8) + QStringLiteral(" FROM ") + n.ownerText() +
         quoted(table) + n.dbLink + n.aliasSuffix() + QLatin1Char(';');
}

QString SqlBuilderText::previewStatement(const QString &owner, const QString &table, const QString &dbLink,
                                         bool withRowId, const QString &orderBy) {
  // Preview always aliases the table as A; the owner is quoted only when given, and the order-by
  // text goes in as written.
  QString s = withRowId ? QStringLiteral("SELECT A.ROWID, A.* FROM ") : QStringLiteral("SELECT A.* FROM ");
  if (!owner.isEmpty())
    s += quoted(owner) + QLatin1Char('.');
  s += quoted(table) + dbLink + QStringLiteral(" A ");
  if (!orderBy.isEmpty())
    s += QStringLiteral("ORDER BY ") + orderBy;
  return s;
}

// allOwners drops the :OWNER bind; names starting with BIN$ (the recycle bin's dropped objects)
// are left out. RecordCount is a constant 0 column.
QString SqlBuilderText::tableListSql(bool allOwners, const QString &dbLink) {
  return QStringLiteral("SELECT ROWNUM, A.* FROM (SELECT TABLE_NAME, TABLE_TYPE, COMMENTS, OWNER, 0 RecordCount "
                        "FROM SYS.ALL_TAB_COMMENTS") +
         dbLink + (allOwners ? QStringLiteral(" WHERE ") : QStringLiteral(" WHERE OWNER=:OWNER AND ")) +
         QStringLiteral("SUBSTR(TABLE_NAME,1,4) <> 'BIN$' ORDER BY TABLE_NAME, OWNER) A");
}

// Joins each synonym of :OWNER to the comment of the table or view it points at; synonyms whose
// target is neither a table nor a view are dropped by the inner join.
QString SqlBuilderText::synonymListSql(const QString &dbLink) {
  return QStringLiteral("SELECT ROWNUM, F.* FROM (SELECT A.*, B.COMMENTS FROM (SELECT OWNER, SYNONYM_NAME TABLE_NAME, "
                        "'' TABLE_TYPE, TABLE_OWNER OWNERT, TABLE_NAME TABLE_NAMET FROM SYS.ALL_SYNONYMS") +
         dbLink +
         QStringLiteral(" WHERE SYNONYM_NAME IS NOT NULL AND OWNER = :OWNER) A, SYS.ALL_TAB_COMMENTS") + dbLink +
         QStringLiteral(" B WHERE A.OWNERT = B.OWNER AND A.TABLE_NAMET = B.TABLE_NAME AND B.TABLE_TYPE IN "
                        "('TABLE','VIEW') ORDER BY A.TABLE_NAME, A.OWNER) F");
}

// The DECODE gives DATA_LENGTH when the precision is 0 or null, otherwise precision plus scale/10
// (precision 10, scale 2 gives 10.2); the outer join keeps columns that have no comment, and
// KEY_TYPE is a blank placeholder.
QString SqlBuilderText::columnListSql(const QString &dbLink) {
  return QStringLiteral("SELECT A.*, B.* FROM (SELECT COLUMN_ID, COLUMN_NAME, substr(DATA_TYPE,1,100) DATA_TYPE, "
                        "DECODE(DATA_PRECISION,0,DATA_LENGTH,NULL,DATA_LENGTH, DATA_PRECISION+DATA_SCALE/10) "
                        "DA_LENGTH, ' ' KEY_TYPE, NULLABLE FROM ALL_TAB_COLUMNS") +
         dbLink +
         QStringLiteral(" WHERE TABLE_NAME = :TABLE_NAME AND OWNER = :OWNER) A, (SELECT COLUMN_NAME CN, COMMENTS SCOM "
                        "FROM ALL_COL_COMMENTS") +
         dbLink +
         QStringLiteral(" WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME AND COMMENTS IS NOT NULL) B "
                        "WHERE A.COLUMN_NAME=B.CN(+) ORDER BY A.COLUMN_ID");
}

// Constraint type letters become two-letter codes and unknown letters pass through as they are;
// the outer join keeps constraints that have no column rows.
QString SqlBuilderText::keyTypeSql(const QString &dbLink) {
  return QStringLiteral("SELECT B.*, A.KEY_TYPE FROM (SELECT CONSTRAINT_NAME, DECODE(CONSTRAINT_TYPE,'P','PK','R','RI',"
                        "'C','CK','U','UQ','V','CV',CONSTRAINT_TYPE) KEY_TYPE FROM SYS.ALL_CONSTRAINTS") +
         dbLink +
         QStringLiteral(" WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) A, (SELECT CONSTRAINT_NAME, COLUMN_NAME "
                        "FROM SYS.ALL_CONS_COLUMNS") +
         dbLink +
         QStringLiteral(" WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME) B "
                        "WHERE A.CONSTRAINT_NAME=B.CONSTRAINT_NAME(+)");
}

// Unlike the other dictionary reads this one has no binds.
QString SqlBuilderText::ownerListSql(const QString &dbLink) {
  return QStringLiteral("select username from all_users") + dbLink + QStringLiteral(" order by username");
}

// Entries after the first ":" carry a description that fragmentText cuts off; the null entries
// have no text.
QStringList SqlBuilderText::statementFragments() {
  return {QStringLiteral("SELECT [필드명]"), QStringLiteral("SELECT * FROM [테이블명]"), QStringLiteral(" DISTINCT"),
          QStringLiteral(" FROM [테이블명]"), QStringLiteral(" WHERE [조건]"), QStringLiteral("  START WITH [조건]"),
          QStringLiteral("  CONNECT BY [조건]"), QStringLiteral(" ORDER BY [필드명]"), QStringLiteral("  ASC"),
          QStringLiteral("  DESC "), QStringLiteral(" GROUP BY [필드명]"), QStringLiteral("  HAVING [조건]"),
          QStringLiteral(" UNION"), QStringLiteral(" UNION ALL"), QStringLiteral(" INTERSECT"), QStringLiteral(" MINUS"),
          QString(), QStringLiteral("DESC [테이블명]: 테이블 구조 조회"), QStringLiteral("UPDATE [테이블명]"),
          QStringLiteral(" SET ([column=값])"),
          QStringLiteral("INSERT INTO [테이블명] : [(column [, column...])] VALUES (값 [, 값...])"),
          QStringLiteral(" VALUES(['값1'],['값2'])"), QStringLiteral("DELETE FROM [테이블명]"), QString(),
          QStringLiteral("ALTER TABLE [테이블명] ADD ([칼럼명]  [datatype(size)])"),
          QStringLiteral("ALTER TABLE [테이블명] MODIFY ([칼럼명]  [datatype(size)])"),
          QStringLiteral("CREATE TABLE [테이블명]"),
          QStringLiteral("CREATE UNIQUE INDEX [인덱스명] ON  [테이블명] ([칼럼명] [,  칼럼명...] )"),
          QStringLiteral("CREATE {OR REPLACE} VIEW [뷰명] ([뷰의 칼럼명] [,.....]) AS select 문 {WITH CHECK OPTION} "
                         "{WITH  READ  ONLY} "),
          QStringLiteral("DROP TABLE [테이블명]"), QStringLiteral("DROP INDEX  [인덱스명]")};
}

QStringList SqlBuilderText::functionFragments() {
  return {QStringLiteral("  <그룹함수>     "),
          QStringLiteral(" AVG([칼럼]): 평균값을 구한다"),
          QStringLiteral(" COUNT([칼럼]): 행의 수를 센다 (NULL 제외, *는 모든 행)"),
          QStringLiteral(" MAX([칼럼]): 최대값을 구한다"),
          QStringLiteral(" MIN([칼럼]): 최소값을 구한다"),
          QStringLiteral(" STDDEV([칼럼]): 표준편차를 구한다"),
          QStringLiteral(" SUM([칼럼]): 합계를 구한다"),
          QStringLiteral(" VARIANCE([칼럼]): 분산을 구한다"),
          QStringLiteral("  <날자함수>"),
          QStringLiteral(" ADD_MONTHS([날짜],[n]): 날짜에 n개월을 더한다"),
          QStringLiteral(" LAST_DAY([날짜]): 그 달의 마지막 날을 반환한다"),
          QStringLiteral(" MONTHS_BETWEEN([날짜1],[날짜2]): 두 날짜 사이의 개월 수를 반환한다"),
          QStringLiteral(" NEXT_DAY([날짜],'[요일]'): 날짜 다음에 오는 그 요일의 날짜를 반환한다"),
          QStringLiteral(" SYSDATE: 현재 날짜와 시각"),
          QStringLiteral("  <문자함수>"),
          QStringLiteral(" CHR([n]): 코드 n의 문자를 반환한다"),
          QStringLiteral(" CONCAT('[문자1]','[문자2]'): 두 문자열을 이어 붙인다"),
          QStringLiteral(" INITCAP('[문자]'): 단어의 첫 글자를 대문자로 바꾼다"),
          QStringLiteral(" INSTR('[문자1]','[문자2]',[시작위치],[n]): '문자1'에서 '문자2'를 '시작위치'부터 검색해서 "
                         "n번째 검색된 지점의 위치를 반환 한다."),
          QStringLiteral(" LENGTH('[문자]'): 문자열의 길이를 반환한다"),
          QStringLiteral(" LOWER('[문자]'): 소문자로 바꾼다"),
          QStringLiteral(" LPAD('[문자1]',[n],'[문자2]'): 왼쪽을 '문자2'로 채워 길이 n으로 만든다"),
          QStringLiteral(" LTRIM('[문자1]','[문자2]'): '문자1'의 왼쪽에서 '문자2'에 포함된 해당문자를 제거 한다"),
          QStringLiteral(" REPLACE('[문자1]','[문자2]','[문자3]'): '문자1'의 '문자2'를 '문자3'으로 바꾼다"),
          QStringLiteral(" RPAD('[문자1]',[n],'[문자2]'): 오른쪽을 '문자2'로 채워 길이 n으로 만든다"),
          QStringLiteral(" RTRIM('[문자1]','[문자2]'): '문자1'의 오른쪽에서 '문자2'에 포함된 해당문자를 제거 한다"),
          QStringLiteral(" SUBSTR('[문자]',[시작위치],[길이]): 문자열의 일부를 잘라낸다"),
          QStringLiteral(" TRIM('[문자1]' FROM '[문자2]'): '문자2'에서 '문자1'을 제거한다. '문자1'이 없으면 공백을 "
                         "제거한다"),
          QStringLiteral(" UPPER('[문자]'): 대문자로 바꾼다"),
          QStringLiteral("  <변환함수>"),
          QStringLiteral(" TO_CHAR([값],'[형식]'): 날짜나 숫자를 형식에 맞춘 문자로 바꾼다"),
          QStringLiteral(" TO_DATE('[문자]','[형식]'): 문자를 날짜로 바꾼다"),
          QStringLiteral(" TO_NUMBER('[문자]'): 문자를 숫자로 바꾼다"),
          QStringLiteral(" DECODE([식],[값1],[결과1],[기본값]): 식이 값과 같으면 해당 결과를 반환한다"),
          QStringLiteral(" NVL([식],[대체값]): 식이 NULL이면 대체값을 반환한다"),
          QStringLiteral(" USER: 현재 사용자 이름"),
          QStringLiteral(" USERENV('[항목]'): 세션 정보 (ENTRYID,SESSIONID,TERMINAL,LANGUAGE,LABEL)"),
          QStringLiteral("  <수치함수>"),
          QStringLiteral(" ABS([n]): 절대값을 구한다"),
          QStringLiteral(" CEIL([n])"),
          QStringLiteral(" FLOOR([n]): n 이하의 가장 큰 정수"),
          QStringLiteral(" MOD([m],[n]): m을 n으로 나눈 나머지"),
          QStringLiteral(" POWER([m],[n]): m의 n 제곱"),
          QStringLiteral(" ROUND([n],[자리수]): 반올림한다"),
          QStringLiteral(" TRUNC([n],[자리수]): 버린다")};
}

QStringList SqlBuilderText::operatorFragments() {
  return {QStringLiteral(" ,"),  QStringLiteral(" '"),  QStringLiteral(" +"),  QStringLiteral(" -"),
          QStringLiteral(" *"),  QStringLiteral(" /"),  QStringLiteral(" ("),  QStringLiteral(" )"),
          QStringLiteral(" ="),  QStringLiteral(" >"),  QStringLiteral(" >="), QStringLiteral(" <"),
          QStringLiteral(" <="), QStringLiteral(" <>"), QStringLiteral(" IS NULL"), QStringLiteral(" IS NOT NULL"),
          QStringLiteral(" OR"), QStringLiteral(" AND"), QStringLiteral(" NOT"), QStringLiteral(" IN"),
          QStringLiteral(" LIKE '[%]'"), QStringLiteral(" ||"), QStringLiteral(" BETWEEN [a] AND [b]"),
          QStringLiteral(" EXISTS")};
}

QStringList SqlBuilderText::reservedWords() { return reservedList(); }

// Group headers are recognised by "  <". " AVG([칼럼]): …" inserts " AVG([칼럼])"; the INSERT entry
// cuts at its " : " and keeps the trailing space. A null entry comes back null.
QString SqlBuilderText::fragmentText(const QString &entry) {
  if (entry.contains(QLatin1String("  <")))
    return {};
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  return colon < 0 ? entry : entry.left(colon);
}

QString SqlBuilderText::insertDistinct(const QString &editorText) {
  // Only the first line is searched, case-insensitively; the text goes right after the six letters
  // of SELECT, so "select a" becomes "select DISTINCT a".
  const qsizetype eol = editorText.indexOf(QLatin1Char('\n'));
  const QString first = eol < 0 ? editorText : editorText.left(eol);
  const qsizetype at = first.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
  if (at < 0)
    return {};
  QString t = editorText;
  t.insert(at + 6, QStringLiteral(" DISTINCT"));
  return t;
}

} // namespace quarn
