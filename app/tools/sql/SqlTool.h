#pragma once
// quarn-sql: command line, the runner that executes statements and prints
// their results, and the extension points through which further features
// plug in without touching the core files. A feature lives in its own .cpp in
// this folder (every .cpp here is built into the program) and registers itself
// at start-up:
//
//   static const bool registered = [] {
//     SqlToolRegistry::addOption({"--ddl", "OWNER.NAME[:TYPE]", "print the DDL of an object", true});
//     SqlToolRegistry::addMode({"--ddl", true, [](SqlToolContext &ctx) { ...; return 0; }});
//     return true;
//   }();
//
// A mode runs instead of the statements when its option is given (with a
// connection when it needs one). A command handler sees each SQL*Plus command
// line (SET, SHOW, ...) before the default handling and returns true when it
// took it; a statement hook runs after every statement sent to the server.

#include "db/DbError.h"
#include "db/SqlText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace quarn {
class Session;
}

namespace quarn::sqltool {

// One -e text or -f file, in command-line order.
struct Source {
  enum Kind { Text, File, StandardInput } kind = Text;
  QString value;   // the SQL text or the file path
};

struct Args {
  bool csv = false;
  bool help = false;
  QString connect;                       // as given: user[/password]@target
  QList<Source> sources;                 // empty: standard input
  QHash<QString, QStringList> options;   // registered options -> their values ("" for flags)
  bool has(const QString &option) const { return options.contains(option); }
  QString value(const QString &option) const { return options.value(option).value(0); }
};

struct ConnectTarget {
  QString user;
  QString password;
  bool passwordGiven = false;
  QString server;   // as the drivers take it: "embedded", "embedded:PATH", "host:port:SID", ...
  int mode = 0;     // quarn::ConnectMode as int: AS SYSDBA and friends
  QString driver;   // "embedded" for the embedded forms, else "net"
  bool direct = true;   // false for a names-file alias
};

class SqlRunner;

struct SqlToolContext {
  Args args;
  Session *session = nullptr;   // connected when the mode asked for it
  SqlRunner *runner = nullptr;
  QTextStream *out = nullptr;
  QTextStream *err = nullptr;
  // Where texts other than result rows go (feedback, PROMPT, server output,
  // SHOW): standard output, or standard error under --csv so that standard
  // output holds nothing but CSV.
  QTextStream &messages() const { return args.csv ? *err : *out; }
};

struct ToolOption {
  QString name;        // "--format"
  QString valueName;   // "" for a flag
  QString help;
  bool takesValue = false;
};

struct ToolMode {
  QString option;           // the option that selects it
  bool needsConnection = false;
  std::function<int(SqlToolContext &)> run;   // returns the exit status
};

// What a statement did, for hooks.
struct StatementOutcome {
  ScriptStatement statement;
  bool failed = false;
  DbError error;
  qint64 rows = 0;
};

using CommandHandler = std::function<bool(SqlToolContext &, const ScriptStatement &)>;
using StatementHook = std::function<void(SqlToolContext &, const StatementOutcome &)>;

class SqlToolRegistry {
public:
  static void addOption(const ToolOption &o);
  static void addMode(const ToolMode &m);
  static void addCommandHandler(const CommandHandler &h);
  static void addStatementHook(const StatementHook &h);

  static const QList<ToolOption> &options();
  static const QList<ToolMode> &modes();
  static const QList<CommandHandler> &commandHandlers();
  static const QList<StatementHook> &statementHooks();
};

// ---- command line
// Returns false with a message for a malformed command line.
bool parseArgs(const QStringList &argv, Args &args, QString *error);
QString usage();
bool parseConnect(const QString &text, ConnectTarget &target, QString *error);
// The password of a target without one: the terminal (no echo), else
// QUARN_PASSWORD. Returns false when neither is available.
bool readPassword(const QString &prompt, QString &password, QString *error);

// ---- running statements
class SqlRunner {
public:
  SqlRunner(SqlToolContext &ctx);

  // Runs every statement of text; returns false when one failed. origin names
  // the file for error messages ("" for -e and input).
  bool runScript(const QString &text, const QString &origin = QString());
  // Reads statements from in as they are completed (interactive use).
  bool runStream(QTextStream &in, bool interactive);
  bool runStatement(const ScriptStatement &st, const QString &origin = QString());
  bool failedAny() const { return failed_; }
  bool exitRequested() const { return exit_; }

  // Prints the rows of a query text (with binds) as the runner prints results.
  void printQuery(const QString &sql);

private:
  bool handleCommand(const ScriptStatement &st);
  void reportError(const DbError &e, const ScriptStatement &st, const QString &origin);
  void message(const QString &text);   // results' companion texts: stderr in CSV mode

  SqlToolContext &ctx_;
  bool failed_ = false;
  bool exit_ = false;
  bool csvWritten_ = false;   // a result went out as CSV: the next one follows a blank line
};

} // namespace quarn::sqltool
