#pragma once
// What a completion list should show at the caret, read from the text
// alone: after "schema." the schema's tables, after "alias." or "table."
// the columns of the table the FROM clause names for it, otherwise the
// word being typed. Quoted names keep their case; plain ones are upper case.

#include <QString>
#include <QStringList>

namespace quarn {

struct CompletionRequest {
  enum class Kind { None, Tables, Columns, Members };
  Kind kind = Kind::None;
  QString owner;      // empty: the current schema
  QString table;      // columns: the table (or view, synonym); members: the package
  QString qualifier;  // the word before the dot as typed (unquoted, upper case)
  QString typed;      // the part of the word already typed after the dot
  int wordStart = 0;  // where the typed part starts in the text
};

class CompletionContext {
public:
  // The request at caret (an offset into text). schemas are the names the
  // current-schema list offers; a qualifier that is one of them lists its
  // tables.
  static CompletionRequest at(const QString &text, int caret, const QStringList &schemas);
  // The table an alias or table name stands for in the statement around pos:
  // "FROM scott.emp e" gives owner SCOTT, table EMP for "E" and for "EMP".
  static bool resolveAlias(const QString &text, int pos, const QString &alias, QString *owner, QString *table);
  // The word being typed before caret (letters, digits, _, $, #).
  static QString wordBefore(const QString &text, int caret, int *start = nullptr);
};

} // namespace quarn
