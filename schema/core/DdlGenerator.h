#pragma once
// Scripts that re-create one database object from its data dictionary rows.
//
// Every routine reads the dictionary on the session of the context, through
// the database link of the context when one is set, and returns the script
// as text: lines end with a single CR, every statement starts with a header
// comment "/* <label> Quarn V1.0 */ ". Nothing is cached between calls and no
// query is shared, so routines may nest and run one after another freely.
//
// A routine never throws and never returns an empty text: an object that is
// missing or a dictionary query that fails gives a comment line naming the
// object and the reason, in the place where its statement would have been.
//
//   DdlContext ctx{&session};
//   QString s = MakeTableScript(ctx, "SCOTT", "EMP", ScriptOptions::all());

#include "workbench/core/KeyLookup.h"

#include <QString>

namespace quarn {

class Session;

// The parts of a table or view script.
struct ScriptOptions {
  bool Drop = false;
  bool Columns = true;
  bool Indexes = false;
  bool Constraints = false;
  bool Triggers = false;
  bool Grants = false;
  bool Synonyms = false;
  bool Comments = false;

  static ScriptOptions all() { return {true, true, true, true, true, true, true, true}; }
  static ScriptOptions none() { return {false, false, false, false, false, false, false, false}; }
};

// Where a re-created sequence starts.
enum class SequenceStart {
  LastNumber,   // its LAST_NUMBER: no number it may already have handed out comes again
  MinValue,     // its first value: MIN_VALUE, or MAX_VALUE when it counts down
};

struct DdlContext {
  Session *session = nullptr;
  // "" or "@" + link name (DbLinkSuffix): appended to every dictionary view.
  QString dbLinkSuffix;
  SequenceStart sequenceStart = SequenceStart::LastNumber;
  // 0: taken from the session's server version text.
  int serverMajorVersion = 0;
};

QString MakeTableScript(const DdlContext &ctx, const QString &owner, const QString &table,
                        const ScriptOptions &options);
QString MakeViewScript(const DdlContext &ctx, const QString &owner, const QString &view,
                       const ScriptOptions &options);
QString MakeSynonymScript(const DdlContext &ctx, const QString &owner, const QString &synonym);
QString MakeMViewScript(const DdlContext &ctx, const QString &owner, const QString &mview);
// The primary key and the other indexes of a table ("" when it has none).
QString MakeTableIndexScript(const DdlContext &ctx, const QString &owner, const QString &table);
QString MakeIndexScript(const DdlContext &ctx, const QString &tableOwner, const QString &index);
QString MakeConstraintScript(const DdlContext &ctx, const QString &owner, const QString &constraint);
// objectType as ALL_SOURCE names it: PACKAGE (with its body), PACKAGE BODY,
// PROCEDURE, FUNCTION, TYPE, TYPE BODY, ...
QString MakeSourceScript(const DdlContext &ctx, const QString &owner, const QString &name,
                         const QString &objectType);
QString MakeTriggerScript(const DdlContext &ctx, const QString &owner, const QString &trigger);
QString MakeSequenceScript(const DdlContext &ctx, const QString &owner, const QString &sequence);
// The password is never read: the script carries the "<pwd>" placeholder.
QString MakeDBLinkScript(const DdlContext &ctx, const QString &owner, const QString &link);
QString MakeClusterScript(const DdlContext &ctx, const QString &owner, const QString &cluster);
QString MakeLibraryScript(const DdlContext &ctx, const QString &owner, const QString &library);

// The column listing a "DESC [owner.]table" command stands for, as a query
// with the owner and table as bind variables (OWNER, TABLE_NAME). Runs
// nothing. defaultOwner is used when the command names no owner: the user
// whose dictionary is read (DbLinkUser).
DictionaryQuery MakeDescQuery(const QString &descText, const QString &defaultOwner,
                              const QString &dbLinkSuffix);

} // namespace quarn
