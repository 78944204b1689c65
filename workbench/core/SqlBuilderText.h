#pragma once
// The texts the SQL builder page puts into the editor: a table reference,
// column lists laid out across or down, the three SELECT forms of the table
// menu, the data preview statement and the dictionary reads behind the
// page's lists. Names go into statements as identifiers (quoted where a
// plain name would not read back the same) and into dictionary reads as
// binds.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct BuilderColumn {
  QString name;
  QString comment;
};

struct BuilderNames {
  QString owner;          // owner box text
  QChar alias;            // A..Z or null
  bool ownerPrefix = true; // "형식 : Username.Tablename"
  QString dbLink;         // "@LINK" or empty

  QString aliasSuffix() const { return alias.isNull() ? QString() : QStringLiteral(" ") + alias; }
  QString aliasPrefix() const { return alias.isNull() ? QString() : QString(alias) + QLatin1Char('.'); }
  QString ownerText() const;   // owner + "." (quoted where needed), or empty
};

struct ColumnLayout {
  bool vertical = false;       // "칼럼세로나열"
  bool withComments = false;   // "칼럼설명추가"
};

class SqlBuilderText {
public:
  // A dictionary name as an identifier: as it is when it is a plain upper
  // case name, otherwise in double quotes with inner quotes doubled.
  static QString identifier(const QString &name);
  static QString quoted(const QString &name);

  // Double click on a table: " OWNER.TABLE@LINK A".
  static QString tableReference(const BuilderNames &n, const QString &table);

  // One column as a double click inserts it at a caret in the given column
  // (1-based): the separator, alias and name, then its comment as a "--"
  // remark (down) or a quoted column alias (across); listEnd adds the line
  // break that ends an entry of a list laid out down.
  static QString columnEntry(const BuilderColumn &c, const QString &separator, const BuilderNames &n,
                             const ColumnLayout &layout, int startColumn, bool listEnd = false);
  // The columns as "모든칼럼" inserts them at a caret in the given column
  // (1-based); the first takes the separator " ", the others ",".
  static QString columnList(const QList<BuilderColumn> &columns, const BuilderNames &n, const ColumnLayout &layout,
                            int startColumn);

  // The statements of the table menu.
  static QString selectAll(const BuilderNames &n, const QString &table);
  static QString selectRowId(const BuilderNames &n, const QString &table);
  static QString selectAllFields(const BuilderNames &n, const QString &table, const QList<BuilderColumn> &columns,
                                 const ColumnLayout &layout);

  // The data preview's statement; withRowId for tables (editable by ROWID).
  static QString previewStatement(const QString &owner, const QString &table, const QString &dbLink, bool withRowId,
                                  const QString &orderBy = {});

  // Dictionary reads; binds :OWNER and :TABLE_NAME.
  static QString tableListSql(bool allOwners, const QString &dbLink);
  static QString synonymListSql(const QString &dbLink);
  static QString columnListSql(const QString &dbLink);
  static QString keyTypeSql(const QString &dbLink);
  static QString ownerListSql(const QString &dbLink);

  // Fragment lists of the page's tabs "SQL", "함수", "연산자".
  static QStringList statementFragments();
  static QStringList functionFragments();
  static QStringList operatorFragments();
  static QStringList reservedWords();
  // The text a fragment inserts: the part before the first ":"; empty for
  // group headers.
  static QString fragmentText(const QString &entry);
  // " DISTINCT" goes after the first SELECT of the first line; returns the
  // new text, or a null string when the line has no SELECT.
  static QString insertDistinct(const QString &editorText);
};

} // namespace quarn
