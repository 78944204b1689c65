/*
 * Builds the DDL text of the table structure commands as strings for the caller to run or show,
 * without touching a connection itself. User-typed names pass through typedName, and owner and
 * object names go through DdlText quoting. Each rejected input throws a DbException with a
 * translated message through refuse. Most builders call noLink first, so a table reached over a
 * database link is refused; copyTable and dataPaste instead accept a link once its suffix checks
 * out. Results with several statements are ordered lists, the object first and its comments after,
 * and editorText joins them into a script.
 */
#include "schema/core/StructureStatements.h"

#include "db/DbError.h"
#include "schema/core/DdlQueries.h"
#include "schema/core/DdlText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace quarn::StructureStatements {

namespace {

// The message literal is the source text of the StructureStatements translation context, and
// [[noreturn]] lets callers treat a refusal as the end of the path.
[[noreturn]] void refuse(const char *text) {
  throw DbException(DbError{0, QCoreApplication::translate("StructureStatements", text), -1});
}

// The owner-qualified, quoted table name never includes the link, which callers append separately
// where a link is allowed.
QString q(const TableName &t) { return DdlText::qualified(t.owner, t.name); }

// Any link suffix at all refuses the command, whatever the link's name.
void noLink(const TableName &t) {
  if (!t.link.isEmpty()) refuse("데이터베이스 링크를 거쳐서는 테이블 구조를 바꿀 수 없습니다.");
}

void checkLink(const QString &link) {
  if (!DdlQueries::isValidLinkSuffix(link)) refuse("데이터베이스 링크 이름이 올바르지 않습니다.");
}

// INTEGER counts as a number type for gridEdit's precision fallback, but columnType writes it
// without precision.
bool isNumberType(const QString &t) {
  return t == QLatin1String("NUMBER") || t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC") ||
         t == QLatin1String("INTEGER");
}

// Types written with a length in parentheses.
bool takesLength(const QString &t) {
  // The lookup is exact, so callers pass the trimmed, upper-cased type. The NUMBER family is
  // settled before this set is consulted.
  static const QSet<QString> types = {QStringLiteral("VARCHAR2"), QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR"),
                                      QStringLiteral("CHAR"),     QStringLiteral("NCHAR"),     QStringLiteral("RAW"),
                                      QStringLiteral("CHAR VARYING"), QStringLiteral("CHARACTER"), QStringLiteral("CHARACTER VARYING"),
                                      QStringLiteral("NATIONAL CHAR"), QStringLiteral("NATIONAL CHAR VARYING"),
                                      QStringLiteral("NATIONAL CHARACTER"), QStringLiteral("NATIONAL CHARACTER VARYING"),
                                      QStringLiteral("NCHAR VARYING"), QStringLiteral("UROWID"), QStringLiteral("FLOAT")};
  return types.contains(t);
}

// Types whose length may be left out (CHAR is CHAR(1), FLOAT is FLOAT(126)).
bool lengthOptional(const QString &t) {
  return t == QLatin1String("CHAR") || t == QLatin1String("NCHAR") || t == QLatin1String("CHARACTER") ||
         t == QLatin1String("NATIONAL CHAR") || t == QLatin1String("NATIONAL CHARACTER") || t == QLatin1String("UROWID") ||
         t == QLatin1String("FLOAT");
}

// Accepts one to five digits with no sign, so "0" passes while "-1" and "123456" fail.
bool isCount(const QString &s) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{1,5}$"));
  return re.match(s).hasMatch();
}

// Allows an optional minus sign and up to three digits, so "-84" passes and "1000" fails.
bool isScale(const QString &s) {
  static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,3}$"));
  return re.match(s).hasMatch();
}

QString columnClause(const ColumnChange &s) {
  // Both name and type must be non-blank before any text is built.
  if (s.name.trimmed().isEmpty()) refuse("Column명을 입력하세요");
  if (s.type.trimmed().isEmpty()) refuse("Column Type을 입력하세요");
  // A quoted name keeps its case and an unquoted one is upper-cased before DdlText::name quotes
  // it.
  QString c = DdlText::name(typedName(s.name)) + QLatin1Char(' ') + columnType(s.type, s.size, s.scale);
  // quoteDefault chooses between a string literal and a verbatim expression, so SYSDATE with
  // quoteDefault false stays SYSDATE.
  if (!s.defaultValue.isEmpty())
    c += QStringLiteral(" DEFAULT ") + (s.quoteDefault ? DdlText::literal(s.defaultValue) : s.defaultValue.trimmed());
  // Only NOT NULL is ever written here, and a nullable column adds nothing; modifyColumn appends
  // NULL itself when it is requested.
  if (s.setNullability) c += s.notNull ? QStringLiteral(" NOT NULL") : QString();
  return c;
}

// The ALTER comes first and the COMMENT ON COLUMN second, so the comment targets a column that
// already exists.
QStringList withComment(const TableName &t, const ColumnChange &s, const QString &alter) {
  QStringList out{alter};
  if (!s.comment.isEmpty()) out << columnComment(t, typedName(s.name), s.comment);
  return out;
}

} // namespace

// The input "MyTab" in double quotes gives MyTab and emp gives EMP. A lone double-quote character
// is returned unchanged, which is why callers check for '"' afterwards.
QString typedName(const QString &input) {
  const QString t = input.trimmed();
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) return t.mid(1, t.size() - 2);
  return t.toUpper();
}

QStringList copyTable(const TableName &source, const QString &targetOwner, const QString &newName, bool withData,
                      bool withPrimaryKey, const QList<QPair<QString, QString>> &columnComments,
                      const QStringList &primaryKeyColumns, const QString &sourceComment) {
  // The source may sit behind a valid link, but the target is always local, with an empty link.
  checkLink(source.link);
  if (newName.trimmed().isEmpty()) refuse("복사할 테이블 이름을 입력 하세요");
  if (newName.contains(QLatin1Char('@'))) refuse("데이터베이스 링크를 거쳐서는 테이블을 만들 수 없습니다. 복사할 테이블은 이 데이터베이스에 만드세요.");
  const QString name = typedName(newName);
  if (name.isEmpty() || name.contains(QLatin1Char('"'))) refuse("복사할 테이블 이름이 올바르지 않습니다.");
  const TableName target{targetOwner, name, QString()};
  // Copying onto itself is refused only for a local source, because a linked source with the same
  // owner and name is another table.
  if (target.owner == source.owner && target.name == source.name && source.link.isEmpty())
    refuse("복사할 테이블 이름을 원본과 다르게 입력 하세요");
  QStringList out;
  // With withData false, WHERE 1 = 0 copies the columns but no rows.
  out << QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2%3%4")
             .arg(q(target), q(source), source.link, withData ? QString() : QStringLiteral(" WHERE 1 = 0"));
  // Comments with empty text are skipped, and the column names are passed as given, without
  // typedName.
  for (const auto &c : columnComments)
    if (!c.second.isEmpty()) out << columnComment(target, c.first, c.second);
  if (withPrimaryKey && !primaryKeyColumns.isEmpty()) {
    QStringList cols;
    for (const QString &c : primaryKeyColumns) cols << DdlText::name(c);
    // The key is named PK_ plus the new name, cut to 128 characters, so EMP_COPY gives
    // PK_EMP_COPY.
    out << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
               .arg(q(target), DdlText::name(QString(QStringLiteral("PK_") + name).left(128)), cols.join(QStringLiteral(", ")));
  }
  // The table comment is always written, even when the source comment is empty, with the copy
  // suffix appended.
  out << tableComment(target, copyComment(sourceComment));
  return out;
}

QString copyComment(const QString &sourceComment) {
  return sourceComment + QCoreApplication::translate("StructureStatements", "(복사본)");
}

QString saveResultAsTable(const QString &targetOwner, const QString &newName, const QString &query) {
  if (newName.trimmed().isEmpty()) refuse("복사할 테이블 이름을 입력 하세요");
  if (newName.contains(QLatin1Char('@'))) refuse("데이터베이스 링크를 거쳐서는 테이블을 만들 수 없습니다. 복사할 테이블은 이 데이터베이스에 만드세요.");
  // Trailing semicolons and slashes are chopped repeatedly, so "select 1 from dual;/" becomes
  // "select 1 from dual" before it is wrapped.
  QString body = query.trimmed();
  while (body.endsWith(QLatin1Char(';')) || body.endsWith(QLatin1Char('/'))) body.chop(1);
  if (body.trimmed().isEmpty()) refuse("저장할 SQL문이 없습니다.");
  // Apart from its trimmed ends, the query body is inserted as is.
  return QStringLiteral("CREATE TABLE %1 AS %2").arg(DdlText::qualified(targetOwner, typedName(newName)), body.trimmed());
}

QStringList drop(const QList<DropTarget> &objects, bool cascadeConstraints, bool purge) {
  QStringList out;
  for (const DropTarget &o : objects) {
    const QString n = DdlText::qualified(o.owner, o.name);
    // CASCADE CONSTRAINTS and PURGE apply to every table in the list alike. PUBLIC synonyms are
    // dropped without an owner, and any type other than TABLE, SYNONYM or MATERIALIZED VIEW is
    // dropped as a view.
    if (o.type == QLatin1String("TABLE"))
      out << QStringLiteral("DROP TABLE %1%2%3").arg(n, cascadeConstraints ? QStringLiteral(" CASCADE CONSTRAINTS") : QString(),
                                                  purge ? QStringLiteral(" PURGE") : QString());
    else if (o.type == QLatin1String("SYNONYM"))
      out << (o.owner == QLatin1String("PUBLIC") ? QStringLiteral("DROP PUBLIC SYNONYM %1").arg(DdlText::name(o.name))
                                                 : QStringLiteral("DROP SYNONYM %1").arg(n));
    else if (o.type == QLatin1String("MATERIALIZED VIEW"))
      out << QStringLiteral("DROP MATERIALIZED VIEW %1").arg(n);
    else
      out << QStringLiteral("DROP VIEW %1").arg(n);
  }
  return out;
}

QString truncate(const TableName &table) {
  noLink(table);
  return QStringLiteral("TRUNCATE TABLE %1").arg(q(table));
}

QStringList rename(const TableName &table, const QString &type, const QString &newName, const QString &sessionUser) {
  noLink(table);
  if (newName.trimmed().isEmpty()) refuse("새 테이블 이름을 입력 하세요");
  const QString n = typedName(newName);
  if (n.isEmpty() || n.contains(QLatin1Char('"')) || n.contains(QLatin1Char('.'))) refuse("새 테이블 이름이 올바르지 않습니다.");
  // Renaming to the current name yields no statements rather than an error.
  if (n == table.name) return {};
  // Tables take ALTER TABLE with an owner-qualified name, so another user's table can be renamed.
  if (type == QLatin1String("TABLE"))
    return {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(table), DdlText::name(n))};
  // Other objects have only RENAME, which works in the user's own schema.
  if (table.owner != sessionUser) refuse("다른 사용자의 뷰나 동의어는 이름을 바꿀 수 없습니다.");
  // RENAME names the object without an owner, so it acts on the session's own schema.
  return {QStringLiteral("RENAME %1 TO %2").arg(DdlText::name(table.name), DdlText::name(n))};
}

QString tableComment(const TableName &table, const QString &comment) {
  noLink(table);
  return QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(q(table), DdlText::literal(comment));
}

QString columnComment(const TableName &table, const QString &column, const QString &comment) {
  noLink(table);
  return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(q(table), DdlText::name(column), DdlText::literal(comment));
}

QString dataPaste(const TableName &source, const QStringList &sourceColumns, const TableName &target,
                  const QStringList &targetColumns) {
  checkLink(source.link);
  checkLink(target.link);
  // Target columns whose exact name appears among the source columns are kept in target order,
  // matching case-sensitively. Source A,B,C and target C,D,A give "C, A".
  const QSet<QString> have(sourceColumns.begin(), sourceColumns.end());
  QStringList shared;
  for (const QString &c : targetColumns)
    if (have.contains(c)) shared << DdlText::name(c);
  if (shared.isEmpty()) refuse("두 테이블에 이름이 같은 칼럼이 없어서 데이터를 붙여넣을 수 없습니다.");
  const QString cols = shared.join(QStringLiteral(", "));
  // %3 is used twice, so one column list serves both the INSERT list and the SELECT.
  return QStringLiteral("INSERT INTO %1%2 (%3)\n SELECT %3 FROM %4%5").arg(q(target), target.link, cols, q(source), source.link);
}

QString columnType(const QString &typeIn, const QString &sizeIn, const QString &scaleIn) {
  const QString type = typeIn.trimmed().toUpper();
  const QString size = sizeIn.trimmed();
  const QString scale = scaleIn.trimmed();
  // NUMBER, DECIMAL and NUMERIC need a precision, so NUMBER with "10" and "2" gives NUMBER(10,2).
  // INTEGER falls through and comes back bare.
  if (isNumberType(type) && type != QLatin1String("INTEGER")) {
    if (size.isEmpty()) refuse("Column Size을 입력하세요");
    if (!isCount(size) || (!scale.isEmpty() && !isScale(scale))) refuse("크기와 소수 자리는 정수로 입력하세요.");
    return scale.isEmpty() ? QStringLiteral("%1(%2)").arg(type, size) : QStringLiteral("%1(%2,%3)").arg(type, size, scale);
  }
  if (takesLength(type)) {
    if (size.isEmpty()) {
      // A blank size is allowed only for these types, so CHAR with no size stays CHAR while
      // VARCHAR2 with no size is refused.
      if (lengthOptional(type)) return type;
      refuse("Column Size을 입력하세요");
    }
    if (!isCount(size)) refuse("크기와 소수 자리는 정수로 입력하세요.");
    // Only the size is written and any scale is dropped, so VARCHAR2 with 30 and 2 gives
    // VARCHAR2(30).
    return QStringLiteral("%1(%2)").arg(type, size);
  }
  // Types outside both sets, such as DATE, come back upper-cased with size and scale ignored.
  return type;
}

QStringList addColumn(const TableName &table, const ColumnChange &column) {
  noLink(table);
  return withComment(table, column, QStringLiteral("ALTER TABLE %1\n ADD (%2)").arg(q(table), columnClause(column)));
}

QStringList modifyColumn(const TableName &table, const ColumnChange &column) {
  noLink(table);
  ColumnChange s = column;
  // NULL is written only on an explicit request for a nullable column. Otherwise MODIFY changes
  // type and default and states NOT NULL only when notNull is set.
  if (s.setNullability && !s.notNull) {
    // "NULL" written out only when asked for: MODIFY (c NULL)
    return withComment(table, s, QStringLiteral("ALTER TABLE %1\n MODIFY (%2 NULL)").arg(q(table), columnClause(s)));
  }
  return withComment(table, s, QStringLiteral("ALTER TABLE %1\n MODIFY (%2)").arg(q(table), columnClause(s)));
}

QString dropColumn(const TableName &table, const QString &column) {
  noLink(table);
  return QStringLiteral("ALTER TABLE %1 DROP (%2)").arg(q(table), DdlText::name(column));
}

QStringList createTable(const QString &owner, const QString &typedTableName, const QList<ColumnChange> &columns,
                        const QStringList &primaryKeyColumns, const QString &comment) {
  const QString name = typedName(typedTableName);
  if (name.isEmpty()) refuse("새 테이블 이름을 입력 하세요");
  if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('@'))) refuse("새 테이블 이름이 올바르지 않습니다.");
  if (columns.isEmpty()) refuse("칼럼을 하나 이상 추가하세요.");
  const TableName table{owner, name, QString()};
  QStringList lines;
  QSet<QString> seen;
  for (const ColumnChange &c : columns) {
    ColumnChange s = c;
    // Every column of a new table states its nullability, so notNull alone decides whether NOT
    // NULL is written.
    s.setNullability = true;
    const QString col = typedName(s.name);
    // Duplicates are compared after typedName, so emp and EMP clash, while a quoted emp and EMP do
    // not.
    if (seen.contains(col)) refuse("같은 이름의 칼럼이 두 번 있습니다.");
    seen.insert(col);
    lines << QStringLiteral("  ") + columnClause(s);
  }
  if (!primaryKeyColumns.isEmpty()) {
    QStringList cols;
    // Key columns go through typedName as the column names do, so both resolve to the same
    // spelling.
    for (const QString &c : primaryKeyColumns) cols << DdlText::name(typedName(c));
    lines << QStringLiteral("  CONSTRAINT %1 PRIMARY KEY (%2)")
                 .arg(DdlText::name(QString(QStringLiteral("PK_") + name).left(128)), cols.join(QStringLiteral(", ")));
  }
  // Columns and the key constraint are joined with ",\n" inside one CREATE TABLE, and the comments
  // follow as separate statements.
  QStringList out{QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(q(table), lines.join(QStringLiteral(",\n")))};
  if (!comment.isEmpty()) out << tableComment(table, comment);
  for (const ColumnChange &c : columns)
    if (!c.comment.isEmpty()) out << columnComment(table, typedName(c.name), c.comment);
  return out;
}

QString editorText(const QStringList &statements) {
  QString out;
  // Each statement gets ";" and a blank line so the text runs as a script; an empty list gives an
  // empty string.
  for (const QString &s : statements) out += s + QStringLiteral(";\n\n");
  return out;
}

QStringList gridEdit(const TableName &table, const ColumnState &column, const QString &field, const QString &oldValue,
                     const QString &newValue, const QString &dataType, const QString &lengthText) {
  noLink(table);
  // COMMENTS and SCOM both edit the column comment, while TSCOM edits the table comment; unchanged
  // text yields nothing.
  if (field == QLatin1String("COMMENTS") || field == QLatin1String("SCOM")) {
    if (newValue == oldValue) return {};
    return {columnComment(table, column.name, newValue)};
  }
  if (field == QLatin1String("TSCOM")) {
    if (newValue == oldValue) return {};
    return {tableComment(table, newValue)};
  }
  if (field == QLatin1String("COLUMN_NAME")) {
    const QString n = typedName(newValue);
    // A blank new name, or the same name, leaves nothing to do.
    if (n.isEmpty() || n == column.name) return {};
    if (n.contains(QLatin1Char('"'))) refuse("칼럼 이름이 올바르지 않습니다.");
    return {QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(q(table), DdlText::name(column.name), DdlText::name(n))};
  }
  if (field == QLatin1String("NULLABLE")) {
    const QString v = newValue.trimmed().toUpper();
    if (v != QLatin1String("Y") && v != QLatin1String("N")) refuse("NULL? 칸에는 Y나 N을 입력하세요.");
    // The entered Y or N is compared with the column's nullable flag, so Y on a nullable column
    // produces nothing.
    if ((v == QLatin1String("Y")) == column.nullable) return {};
    return {QStringLiteral("ALTER TABLE %1 MODIFY (%2 %3)")
                .arg(q(table), DdlText::name(column.name), v == QLatin1String("N") ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"))};
  }
  if (field == QLatin1String("DATA_TYPE") || field == QLatin1String("DA_LENGTH")) {
    if (newValue == oldValue) return {};
    const QString type = dataType.trimmed().toUpper();
    QString size, scale;
    const QString len = lengthText.trimmed();
    if (!len.isEmpty()) {
      // The length splits on a comma or a dot, so "10,2" and "10.2" both give size 10 and scale 2,
      // and three parts are refused.
      const QStringList parts = len.split(QRegularExpression(QStringLiteral("[,.]")));
      size = parts.value(0).trimmed();
      scale = parts.size() > 1 ? parts.value(1).trimmed() : QString();
      if (parts.size() > 2) refuse("크기와 소수 자리는 정수로 입력하세요.");
    } else if (type == column.dataType) {
      // the length cell left as it was: the column's own precision and scale
      if (isNumberType(type)) {
        // This runs only when the length cell is empty and the type is unchanged. A precision
        // below 0 leaves the size empty and a scale of 0 is omitted, so precision 10 with scale 0
        // gives NUMBER(10).
        if (column.precision >= 0) size = QString::number(column.precision);
        if (column.scale > 0) scale = QString::number(column.scale);
      } else if (column.length > 0) {
        size = QString::number(column.length);
      }
    }
    QString t;
    // A number type with no size becomes bare NUMBER here, whereas columnType would refuse it.
    if (isNumberType(type) && size.isEmpty()) t = type;  // NUMBER without precision
    else t = columnType(type, size, scale);
    return {QStringLiteral("ALTER TABLE %1 MODIFY (%2 %3)").arg(q(table), DdlText::name(column.name), t)};
  }
  // Any other field yields no statements.
  return {};
}

QString purgeRecycleBin() { return QStringLiteral("PURGE RECYCLEBIN"); }

QString purgeTable(const QString &owner, const QString &objectName) {
  // The owner qualifies the object name, which is used as given without typedName.
  return QStringLiteral("PURGE TABLE %1").arg(DdlText::qualified(owner, objectName));
}

QString flashback(const QString &owner, const QString &objectName, const QString &operation, const QString &renameTo) {
  // Only entries whose operation is DROP can be restored; the check trims the value and ignores
  // case.
  if (operation.trimmed().toUpper() != QLatin1String("DROP")) refuse("삭제된 테이블만 복원할 수 있습니다.");
  QString s = QStringLiteral("FLASHBACK TABLE %1 TO BEFORE DROP").arg(DdlText::qualified(owner, objectName));
  // The optional new name follows typedName rules and carries no owner.
  if (!renameTo.trimmed().isEmpty()) s += QStringLiteral(" RENAME TO %1").arg(DdlText::name(typedName(renameTo)));
  return s;
}

} // namespace quarn::StructureStatements
