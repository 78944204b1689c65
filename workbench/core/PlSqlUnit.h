#pragma once
// What the PL/SQL command does with a text, decided by its first keywords
// (comments and blanks before them skipped):
//   EXEC / EXECUTE <call>                        -> a call, run as BEGIN <call>; END;
//   CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE]
//     PACKAGE [BODY] | PROCEDURE | FUNCTION | TRIGGER | TYPE [BODY]
//     [schema.]name                              -> a stored unit to compile
//   DECLARE / BEGIN / <<label>>                  -> an anonymous block
//   anything else                                -> one statement, run as it is
// Words inside strings, quoted names and comments never count.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct PlSqlUnit {
  enum class Kind { Empty, Call, StoredUnit, Block, Statement };
  Kind kind = Kind::Empty;
  QString type;          // stored unit: "PACKAGE", "PACKAGE BODY", "PROCEDURE", "FUNCTION", "TRIGGER", "TYPE", "TYPE BODY"
  QString owner;         // stored unit: as written (unquoted: upper case); empty: the current schema
  QString name;          // stored unit: as the dictionary keeps it; call: the procedure name
  QString callText;      // call: the call as typed, without trailing semicolons
  QString runText;       // what is sent: the block for a call, the text from its first keyword otherwise
  int leadingLines = 0;  // lines of comments and blanks before the first keyword (not sent)
  // Stored unit: 0-based line within runText where the unit's stored source
  // starts (the line of its kind keyword, which the dictionary numbers 1).
  int sourceLine = 0;

  static PlSqlUnit classify(const QString &text);
  // Editor line (0-based) of a dictionary error line (1-based) of this unit
  // when the text starts at editor line textFirstLine.
  int editorLine(int errorLine, int textFirstLine) const {
    return textFirstLine + leadingLines + sourceLine + errorLine - 1;
  }
  bool mentionsDbmsOutput(const QString &text) const;

  // Binds the text opens as cursors ("OPEN :name FOR ..."), upper case, in
  // order of first appearance.
  static QStringList openedCursorBinds(const QString &text);

  // A call in the text that passes bare binds ("p(:a, x => :b)",
  // ":r := f(...)"): the called name's dotted parts (upper case unless
  // quoted) and, per bind, its argument position (1-based; 0 for a function
  // result assigned to it) or, in named notation, the argument's name.
  struct BindArgument {
    QString bind;
    int position = 0;
    QString argument;
  };
  struct CallSite {
    QStringList name;
    QList<BindArgument> binds;
  };
  static QList<CallSite> callSites(const QString &text);
};

} // namespace quarn
