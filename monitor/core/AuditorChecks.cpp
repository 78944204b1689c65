/*
 * Builds the auditor's four dictionary checks and the COMMENT ON statements for editing what they
 * list. For each check, fields gives the columns in the order its statement selects them, with
 * captions marked for translation, and statement returns the query for an owner bound as :OWNER,
 * reading the dictionary views through an optional database link put in place of {L}.
 * commentEditStatement turns an edited comment cell into a quoted COMMENT ON statement, or into
 * nothing when the cell is not a comment or did not change.
 */
#include "monitor/core/AuditorChecks.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <stdexcept>

namespace quarn {

// A value outside the four checks gives an empty name.
QString AuditorChecks::pageName(AuditorCheck c) {
  switch (c) {
  case AuditorCheck::ColumnId: return QStringLiteral("COLUMN_ID");
  case AuditorCheck::ColumnName: return QStringLiteral("COLUMN_NAME");
  case AuditorCheck::DataType: return QStringLiteral("DATA_TYPE");
  case AuditorCheck::FkIndex: return QStringLiteral("FKINDEX");
  }
  return QString();
}

// The captions are only marked for extraction under the context "AuditorChecks" and returned
// untranslated; the caller translates them with that context.
const char *AuditorChecks::caption(AuditorCheck c) {
  switch (c) {
  case AuditorCheck::ColumnId: return QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID(영문)기준 칼럼명(한글)이 다른 경우");
  case AuditorCheck::ColumnName: return QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명(한글)기준 칼럼ID(영문)이 다른 경우");
  case AuditorCheck::DataType: return QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID(영문)기준 데이터 타입이 다른 경우");
  case AuditorCheck::FkIndex: return QT_TRANSLATE_NOOP("AuditorChecks", "Foreign Key에 인덱스가 없는 경우");
  }
  return "";
}

// Each entry is a field name, its marked caption and a flag that is true for exactly the two
// fields isCommentField accepts; names and order match the select list of the same check's
// statement.
QList<AuditorField> AuditorChecks::fields(AuditorCheck c) {
  switch (c) {
  case AuditorCheck::ColumnId:
    return {{"RANK", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID 순번"), false},     {"COLUMN_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID"), false},    {"ROW_NUMBER", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명 순번"), false},
            {"COLUMN_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명"), true}, {"TABLE_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블"), false}, {"TABLE_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블명"), true}};
  case AuditorCheck::ColumnName:
    return {{"RANK", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명 순번"), false},      {"COLUMN_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명"), true}, {"ROW_NUMBER", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID 순번"), false},
            {"COLUMN_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID"), false},    {"TABLE_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블"), false}, {"TABLE_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블명"), true}};
  case AuditorCheck::DataType:
    return {{"RANK", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID 순번"), false},     {"COLUMN_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID"), false},      {"COLUMN_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명"), true},
            {"ROW_NUMBER", QT_TRANSLATE_NOOP("AuditorChecks", "타입 순번"), false},  {"DATA_TYPE", QT_TRANSLATE_NOOP("AuditorChecks", "데이터 타입"), false},  {"TABLE_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블"), false},
            {"TABLE_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블명"), true}};
  case AuditorCheck::FkIndex:
    return {{"RANK", QT_TRANSLATE_NOOP("AuditorChecks", "순번"), false},          {"CONSTRAINT_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "제약조건명"), false}, {"TABLE_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "사용테이블"), false},
            {"POSITION", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼위치"), false},  {"COLUMN_NAME", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼ID"), false},          {"COLUMN_COMMENTS", QT_TRANSLATE_NOOP("AuditorChecks", "칼럼명"), true},
            {"PROBLEM", QT_TRANSLATE_NOOP("AuditorChecks", "문제"), false}};
  }
  return {};
}

bool AuditorChecks::isValidLinkSuffix(const QString &suffix) {
  // An empty suffix leaves the views local.
  if (suffix.isEmpty()) return true;
  // An "@", a name starting with a letter, dotted parts, then an optional "@" part: "@REM" and
  // "@rem.example.com" pass, "@1X" and "@A B" do not.
  static const QRegularExpression re(QStringLiteral("^@[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z0-9_$#]+)*(@[A-Za-z0-9_$#]+)?$"));
  return re.match(suffix).hasMatch();
}

namespace {

// Groups are ranked by their key; rows within a group are numbered in a
// fixed order, so a re-read lists them the same way.
const char *const columnIdSql =
    "SELECT DENSE_RANK() OVER (ORDER BY COLUMN_NAME) RANK, COLUMN_NAME, "
    "ROW_NUMBER() OVER (PARTITION BY COLUMN_NAME ORDER BY COLUMN_COMMENTS, TABLE_NAME) ROW_NUMBER, "
    "COLUMN_COMMENTS, TABLE_NAME, TABLE_COMMENTS "
    "FROM (SELECT DISTINCT A.COLUMN_NAME, A.COMMENTS COLUMN_COMMENTS, A.TABLE_NAME, B.COMMENTS TABLE_COMMENTS "
    "FROM ALL_COL_COMMENTS{L} A, ALL_TAB_COMMENTS{L} B "
    "WHERE A.OWNER = :OWNER AND A.TABLE_NAME NOT LIKE 'BIN$%' AND B.TABLE_NAME NOT LIKE 'BIN$%' "
    "AND A.COLUMN_NAME IN (SELECT COLUMN_NAME FROM (SELECT COLUMN_NAME, COUNT(COLUMN_NAME) CN "
    "FROM (SELECT DISTINCT COLUMN_NAME, COMMENTS FROM ALL_COL_COMMENTS{L} WHERE OWNER = :OWNER AND TABLE_NAME NOT LIKE 'BIN$%') "
    "GROUP BY COLUMN_NAME) WHERE CN > 1) "
    "AND A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME) "
    "ORDER BY 1, 3";

// The mirror of the check above: comments that go with more than one column name. COUNT(COMMENTS)
// skips null comments, so columns without a comment never form a group.
const char *const columnNameSql =
    "SELECT DENSE_RANK() OVER (ORDER BY COLUMN_COMMENTS) RANK, COLUMN_COMMENTS, "
    "ROW_NUMBER() OVER (PARTITION BY COLUMN_COMMENTS ORDER BY COLUMN_NAME, TABLE_NAME) ROW_NUMBER, "
    "COLUMN_NAME, TABLE_NAME, TABLE_COMMENTS "
    "FROM (SELECT DISTINCT A.COMMENTS COLUMN_COMMENTS, A.COLUMN_NAME, A.TABLE_NAME, B.COMMENTS TABLE_COMMENTS "
    "FROM ALL_COL_COMMENTS{L} A, ALL_TAB_COMMENTS{L} B "
    "WHERE A.OWNER = :OWNER AND A.TABLE_NAME NOT LIKE 'BIN$%' AND B.TABLE_NAME NOT LIKE 'BIN$%' "
    "AND A.COMMENTS IN (SELECT COMMENTS FROM (SELECT COMMENTS, COUNT(COMMENTS) CN "
    "FROM (SELECT DISTINCT COLUMN_NAME, COMMENTS FROM ALL_COL_COMMENTS{L} WHERE OWNER = :OWNER AND TABLE_NAME NOT LIKE 'BIN$%') "
    "GROUP BY COMMENTS) WHERE CN > 1) "
    "AND A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME) "
    "ORDER BY 1, 3";

// The length is DATA_LENGTH, or precision + scale/10 for numbers with a
// precision (NUMBER(10,2) gives 10.2; a missing scale counts as 0).
const char *const dataTypeSql =
    "SELECT DENSE_RANK() OVER (ORDER BY COLUMN_NAME) RANK, COLUMN_NAME, COLUMN_COMMENTS, "
    "ROW_NUMBER() OVER (PARTITION BY COLUMN_NAME ORDER BY DATA_TYPE, DATA_LENGTH, TABLE_NAME) ROW_NUMBER, "
    "DATA_TYPE || '(' || DATA_LENGTH || ')' DATA_TYPE, TABLE_NAME, TABLE_COMMENTS "
    "FROM (SELECT DISTINCT A.COLUMN_NAME, A.DATA_TYPE, "
    "DECODE(A.DATA_PRECISION, 0, A.DATA_LENGTH, NULL, A.DATA_LENGTH, A.DATA_PRECISION + NVL(A.DATA_SCALE, 0) / 10) DATA_LENGTH, "
    "B.COMMENTS COLUMN_COMMENTS, A.TABLE_NAME, C.COMMENTS TABLE_COMMENTS "
    "FROM ALL_TAB_COLUMNS{L} A, ALL_COL_COMMENTS{L} B, ALL_TAB_COMMENTS{L} C "
    "WHERE A.OWNER = :OWNER AND A.TABLE_NAME NOT LIKE 'BIN$%' "
    "AND A.COLUMN_NAME IN (SELECT COLUMN_NAME FROM (SELECT COLUMN_NAME, COUNT(COLUMN_NAME) CN "
    "FROM (SELECT DISTINCT COLUMN_NAME, DATA_TYPE, "
    "DECODE(DATA_PRECISION, 0, DATA_LENGTH, NULL, DATA_LENGTH, DATA_PRECISION + NVL(DATA_SCALE, 0) / 10) DATA_LENGTH "
    "FROM ALL_TAB_COLUMNS{L} WHERE OWNER = :OWNER AND TABLE_NAME NOT LIKE 'BIN$%') "
    "GROUP BY COLUMN_NAME) WHERE CN > 1) "
    "AND A.OWNER = B.OWNER(+) AND A.TABLE_NAME = B.TABLE_NAME(+) AND A.COLUMN_NAME = B.COLUMN_NAME(+) "
    "AND A.OWNER = C.OWNER(+) AND A.TABLE_NAME = C.TABLE_NAME(+)) "
    "ORDER BY 1, 4";

// A foreign key is covered only by an index whose leading columns are
// exactly the key's columns (in any order): only such an index spares the
// child table the lock when a parent row changes. Every column of an
// uncovered key is listed.
const char *const fkIndexSql =
    "SELECT DENSE_RANK() OVER (ORDER BY CONSTRAINT_NAME) RANK, CONSTRAINT_NAME, TABLE_NAME, POSITION, COLUMN_NAME, "
    "COLUMN_COMMENTS, 'NO INDEX' PROBLEM "
    "FROM (SELECT ACC.CONSTRAINT_NAME, ACC.TABLE_NAME, ACC.POSITION, ACC.COLUMN_NAME, C.COMMENTS COLUMN_COMMENTS "
    "FROM ALL_CONSTRAINTS{L} AC, ALL_CONS_COLUMNS{L} ACC, ALL_COL_COMMENTS{L} C, "
    "(SELECT OWNER, CONSTRAINT_NAME, COUNT(*) N FROM ALL_CONS_COLUMNS{L} WHERE OWNER = :OWNER GROUP BY OWNER, CONSTRAINT_NAME) K "
    "WHERE AC.OWNER = :OWNER AND AC.CONSTRAINT_TYPE = 'R' AND AC.TABLE_NAME NOT LIKE 'BIN$%' "
    "AND ACC.OWNER = AC.OWNER AND ACC.CONSTRAINT_NAME = AC.CONSTRAINT_NAME "
    "AND K.OWNER = AC.OWNER AND K.CONSTRAINT_NAME = AC.CONSTRAINT_NAME "
    "AND NOT EXISTS (SELECT 1 FROM ALL_IND_COLUMNS{L} I "
    "WHERE I.TABLE_OWNER = AC.OWNER AND I.TABLE_NAME = AC.TABLE_NAME AND I.COLUMN_POSITION <= K.N "
    "AND I.COLUMN_NAME IN (SELECT F.COLUMN_NAME FROM ALL_CONS_COLUMNS{L} F "
    "WHERE F.OWNER = AC.OWNER AND F.CONSTRAINT_NAME = AC.CONSTRAINT_NAME) "
    "GROUP BY I.INDEX_OWNER, I.INDEX_NAME HAVING COUNT(*) = K.N) "
    "AND ACC.OWNER = C.OWNER(+) AND ACC.TABLE_NAME = C.TABLE_NAME(+) AND ACC.COLUMN_NAME = C.COLUMN_NAME(+)) "
    "ORDER BY 1, 4, 5";

} // namespace

QString AuditorChecks::statement(AuditorCheck c, const QString &dbLinkSuffix) {
  // The suffix goes into the SQL text as it stands, so anything but the link pattern is refused
  // with an exception.
  if (!isValidLinkSuffix(dbLinkSuffix)) throw std::invalid_argument("not a database link name");
  // A value outside the four checks gives an empty statement.
  const char *sql = "";
  switch (c) {
  case AuditorCheck::ColumnId: sql = columnIdSql; break;
  case AuditorCheck::ColumnName: sql = columnNameSql; break;
  case AuditorCheck::DataType: sql = dataTypeSql; break;
  case AuditorCheck::FkIndex: sql = fkIndexSql; break;
  }
  // Every {L} is replaced: "@REM" turns ALL_COL_COMMENTS{L} into ALL_COL_COMMENTS@REM; :OWNER
  // stays a bind variable for the caller.
  return QString::fromUtf8(sql).replace(QStringLiteral("{L}"), dbLinkSuffix);
}

QString AuditorChecks::quoteIdentifier(const QString &name) {
  // Double quotes are doubled and the name wrapped: a"b becomes "a""b"; quoted names keep their
  // case, so they must be given as stored.
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString AuditorChecks::quoteLiteral(const QString &text) {
  QString t = text;
  // Single quotes are doubled: it's becomes 'it''s'.
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString AuditorChecks::columnCommentStatement(const QString &owner, const QString &table, const QString &column, const QString &comment) {
  // Owner, table and column are quoted one by one, so each stays a single name even if it contains
  // a dot.
  return QStringLiteral("COMMENT ON COLUMN %1.%2.%3 IS %4")
      .arg(quoteIdentifier(owner), quoteIdentifier(table), quoteIdentifier(column), quoteLiteral(comment));
}

QString AuditorChecks::tableCommentStatement(const QString &owner, const QString &table, const QString &comment) {
  return QStringLiteral("COMMENT ON TABLE %1.%2 IS %3").arg(quoteIdentifier(owner), quoteIdentifier(table), quoteLiteral(comment));
}

bool AuditorChecks::isCommentField(const QString &field) {
  return field == QLatin1String("COLUMN_COMMENTS") || field == QLatin1String("TABLE_COMMENTS");
}

QString AuditorChecks::commentEditStatement(const QString &field, const QString &owner, const QString &table, const QString &column,
                                            const QString &before, bool beforeNull, const QString &after) {
  // Only the two comment fields can be edited into a statement; any other field gives an empty
  // string.
  if (!isCommentField(field)) return QString();
  // A null comment counts as empty, so clearing a null comment or leaving a comment unchanged
  // gives no statement.
  if ((beforeNull ? QString() : before) == after) return QString();
  // A table comment edit ignores the column.
  if (field == QLatin1String("TABLE_COMMENTS")) return tableCommentStatement(owner, table, after);
  return columnCommentStatement(owner, table, column, after);
}

} // namespace quarn
