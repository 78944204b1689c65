#pragma once
// Internal to the DDL executor, shared by DdlExecutor.cpp and its Ddl*.cpp
// statement families: the parsed forms of column and constraint definitions,
// and small helpers for errors, quoting and clause values.

#include "db/DbError.h"
#include "db/embedded/DdlExecutor.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/Translator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <sqlite3.h>

namespace quarn::embedded {

struct DdlExecutor::ConstraintDef {
  QString name;
  bool generatedName = false;
  QString type;            // P, U, R, C; C with notNull for NOT NULL
  bool notNull = false;
  bool nullOnly = false;   // inline NULL: no constraint at all
  QStringList cols;
  QString condition;       // CHECK text as written
  int conditionPos = 0;
  QStringList refName;
  QStringList refCols;
  int refPos = 0;
  QString deleteRule = QStringLiteral("NO ACTION");
  QString status = QStringLiteral("ENABLED");
  QString deferrable = QStringLiteral("NOT DEFERRABLE");
  QString deferred = QStringLiteral("IMMEDIATE");
  QString validated = QStringLiteral("VALIDATED");
  QString usingIndex;      // USING INDEX name
  int pos = 0;
};

struct DdlExecutor::IdentityClause {
  QString generation;      // ALWAYS or BY DEFAULT; empty: no identity column
  bool onNull = false;
  QString options;         // sequence options as written between the parentheses
  int pos = 0;
};

struct DdlExecutor::ColumnDef {
  CatColumn col;
  bool hasType = false;
  IdentityClause identity;
  std::vector<ConstraintDef> constraints;
  int pos = 0;
};

namespace ddl {

inline const QString kTable = QStringLiteral("TABLE");
inline const QString kView = QStringLiteral("VIEW");

[[noreturn]] inline void ora(int code, const QString &text, int pos = -1) { throw DbException(code, text, pos); }

// Re-raises an error found while translating a piece of text that starts at
// base in the statement, so that its offset points into the statement.
[[noreturn]] inline void rethrowAt(const DbException &e, int base) {
  DbError err = e.error();
  if (err.offset >= 0) err.offset += base;
  else err.offset = base;
  throw DbException(err);
}

inline QString quotedList(const QStringList &cols) {
  QStringList q;
  for (const QString &c : cols) q << sqlQuote(c);
  return q.join(QStringLiteral(", "));
}

// A size in bytes as written in storage clauses: 64K, 1M, 10 G or a plain number.
QString sizeText(Parser &p);
// The password after IDENTIFIED BY, with its case as typed.
QString passwordToken(Parser &p);
// Attributes as the JSON object kept in the ATTRS column of Q$OBJECTS; empty when there are none.
QString attrsJson(const QHash<QString, QVariant> &attrs);

} // namespace ddl

} // namespace quarn::embedded
