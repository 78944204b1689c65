#pragma once
// Lexical helpers over Oracle SQL text, shared by queries, scripts and tools:
// where the :binds and &macros are, what kind of statement a text is, and how
// a script splits into statements the way SQL*Plus splits it. All of them skip
// quoted strings (including q'[...]' literals), quoted identifiers and
// comments.

#include "db/Driver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct StatementInfo {
  StatementKind kind = StatementKind::Other;
  // Oracle's SQL command function code as the call interface numbers them:
  // 1 CREATE TABLE, 3 INSERT, 4 SELECT, 5 UPDATE, 9 DELETE, 34 PL/SQL block,
  // 54 COMMIT, 55 ROLLBACK, 170 CALL, 189 MERGE; 0 when unknown.
  int functionCode = 0;
  QString keyword;      // first keyword, upper case ("SELECT", "CREATE")
  bool returnsRows() const { return kind == StatementKind::Query; }
};

// One piece of a script.
struct ScriptStatement {
  enum class Type : quint8 {
    Sql,            // ended by ';' (removed) or end of text
    PlSql,          // ended by '/' alone on a line; the block keeps its last ';'
    ClientCommand,  // a SQL*Plus command line (SET, PROMPT, REM, SHOW, DESC, ...)
  };
  Type type = Type::Sql;
  QString text;         // the statement without its terminator, trimmed
  int offset = 0;       // character offset of text in the script
  int line = 0;         // 0-based line of offset
  QString command;      // ClientCommand: its first word, upper case ("SET")
  // Ended by its terminator (';', a '/' line, or the end of its line for a
  // client command) rather than by the end of the text; a reader of
  // interactive input runs only terminated statements.
  bool terminated = false;
};

struct SqlParamRef {
  QString name;         // as written, without the colon; upper case unless quoted
  int offset = 0;       // offset of the colon
  int length = 0;       // colon through name
};

class SqlText {
public:
  // name as a double-quoted identifier, inner quotes doubled: any name is safe in SQL text this way.
  static QString quoteIdentifier(const QString &name);
  // Characters of unquoted Oracle names: a letter or '_' first, then letters,
  // digits, '_', '$' and '#'.
  static bool isIdentifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
  static bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
  }
  // The delimiter that closes a q'<open>...' literal: brackets pair up, any
  // other character closes itself.
  static QChar qQuoteClosing(QChar open) {
    switch (open.unicode()) {
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    case '(': return QLatin1Char(')');
    default: return open;
    }
  }

  // :name and :1 placeholders in order of appearance (repeats included).
  // ':=' , '::' and names inside strings/comments are not placeholders; a
  // CREATE TRIGGER text has none (:NEW/:OLD belong to the trigger).
  static QList<SqlParamRef> params(const QString &sql);
  // Distinct names in order of first appearance.
  static QStringList paramNames(const QString &sql);

  // &name macros outside strings and comments (&&name counts as &name).
  static QStringList macroNames(const QString &sql);
  // Replaces each &name (or &&name) by its value (names compared without
  // case); a name not in values becomes the empty text. "&OWNER.&TABLE" with
  // OWNER=SCOTT, TABLE=EMP gives "SCOTT.EMP".
  static QString expandMacros(const QString &sql, const QHash<QString, QString> &values);

  static StatementInfo classify(const QString &sql);

  // Splits a script as SQL*Plus does. Empty statements are dropped.
  static QList<ScriptStatement> splitScript(const QString &script);

  // Whether the text (after comments) is a PL/SQL unit that ends with '/'.
  static bool isPlSqlUnit(const QString &sql);

  // The first table named after the outermost FROM, as written
  // ("SCOTT.EMP", "\"Mixed\"", "EMP@LINK"); "" when there is none.
  static QString firstTable(const QString &sql);

  // Removes trailing whitespace and ';' characters (not for PL/SQL blocks).
  static QString stripTrailingSemicolons(const QString &sql);

  // 0-based character offset -> 1-based (line, column).
  static void lineColumn(const QString &text, int offset, int *line, int *column);
};

} // namespace quarn
