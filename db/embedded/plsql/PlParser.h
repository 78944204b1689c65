#pragma once
// Parses PL/SQL units into trees, resolving names against the declarations in
// scope and, through UnitSource, against the database (tables, packages,
// stored subprograms). Syntax errors stop the parse (PLS-00103); semantic
// errors are collected and parsing goes on, as Oracle's compiler does.

#include "db/embedded/plsql/PlAst.h"

#include <QString>
#include <memory>

namespace quarn::embedded::plsql {

struct ColumnInfo {
  QString name;
  TypeSpec type;
};

class UnitSource {
public:
  virtual ~UnitSource() = default;
  virtual QString currentSchema() = 0;
  // Compiled package (public part, or public part and body) / standalone subprogram; null when absent.
  virtual std::shared_ptr<const Unit> packageDeclaration(const QString &owner, const QString &name) = 0;
  virtual std::shared_ptr<const Unit> standalone(const QString &owner, const QString &name) = 0;
  virtual bool schemaExists(const QString &name) = 0;
  // Table or view (synonyms followed): its columns; false when there is none.
  virtual bool table(const QStringList &name, QString *owner, QString *tableName, std::vector<ColumnInfo> *cols) = 0;
  // Output columns of a query; throws DbException when it does not translate.
  virtual std::vector<ColumnInfo> describeQuery(const QString &sql) = 0;
  // Checks that a SQL statement translates; throws DbException.
  virtual void checkSql(const QString &sql) = 0;
  // Sequence test for seq.NEXTVAL in expressions.
  virtual bool isSequence(const QStringList &name) = 0;
};

// Line and column (1-based) of an offset, and back.
void lineColumn(const QString &text, int pos, int *line, int *col);
int offsetOf(const QString &text, int line, int col);

class Parser {
public:
  Parser(UnitSource &src, const QString &text);
  ~Parser();

  // DECLARE/BEGIN block as sent by a client.
  std::shared_ptr<Unit> parseBlock();
  // A stored unit; text starts with the unit keyword ("PROCEDURE p IS ...").
  // declText: the package declaration (CREATE PACKAGE) when compiling a PACKAGE BODY.
  std::shared_ptr<Unit> parseStored(const QString &owner, const QString &type, const QString &declText = QString());

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace quarn::embedded::plsql
