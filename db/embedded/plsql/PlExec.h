#pragma once
// Runs compiled PL/SQL trees for one session.

#include "db/embedded/PlsqlSeam.h"
#include "db/embedded/plsql/PlAst.h"

#include <QHash>

namespace quarn::embedded {
class EmbeddedSession;
}

namespace quarn::embedded::plsql {

struct Frame {
  std::vector<Value> v;
  Frame *up = nullptr;           // static link
  const Subprogram *sp = nullptr;
  int line = 0;
};

struct PackageInstance {
  std::shared_ptr<const Unit> unit; // the unit whose tree the state belongs to
  PackageDef *def = nullptr;
  std::vector<Value> vars;
  bool initialized = false;
  bool initializing = false;
  qint64 dictVersion = 0; // dictionary version when last found current
};

// DBMS_OUTPUT of one session, with Oracle's rules: disabled until ENABLE,
// a byte limit (default 20000, NULL: unlimited), lines up to 32767 bytes,
// and unread lines discarded by the first PUT after a GET.
struct DbmsOutput {
  bool enabled = false;
  qint64 limit = 20000;   // -1: unlimited
  QStringList lines;
  QString partial;
  bool hasPartial = false;
  qint64 bytes = 0;
  bool readSincePut = false;

  void enable(qint64 size);
  void disable();
  void put(const QString &s);
  void newLine();
  bool getLine(QString *line);
  void discardIfRead();
};

class Runtime {
public:
  virtual ~Runtime() = default;
  // The unit that runs a package: its body (public part included) when there is one, else the public part.
  virtual std::shared_ptr<const Unit> packageRuntime(const QString &owner, const QString &name) = 0;
  // PL/SQL text run by EXECUTE IMMEDIATE or a nested call from SQL.
  virtual ExecResult executePlsql(PlsqlHost &host, const QString &sql, QList<Param> &params) = 0;
};

struct SessionState {
  QHash<QString, PackageInstance> packages; // "OWNER.NAME"
  quint64 packagesEpoch = 0;                // changes whenever an instance is added or removed
  DbmsOutput output;
  int triggerDepth = 0;
  int callDepth = 0;  // PL/SQL calls in progress, across nested SQL
  int sqlDepth = 0;   // SQL that called back into PL/SQL (functions in SQL, triggers)
  bool transactionEnded = false; // COMMIT/ROLLBACK ran inside the current call
};

class Exec {
public:
  Exec(PlsqlHost &host, SessionState &ss, Runtime &rt);

  PlsqlHost &host;
  SessionState &ss;
  Runtime &rt;
  EmbeddedSession *session = nullptr;
  Frame *frame = nullptr;
  std::vector<Value> *binds = nullptr;
  std::vector<TypeSpec> *bindTypes = nullptr;
  // Cursors handed to the caller with DBMS_SQL.RETURN_RESULT, in order.
  std::vector<std::shared_ptr<Composite>> implicitResults;

  // implicit cursor SQL%
  qint64 sqlRowCount = 0;
  bool sqlFoundSet = false;
  bool sqlFound = false;

  std::vector<PlError> handling; // exceptions being handled (SQLCODE, SQLERRM, RAISE;)
  Value retVal;
  bool returned = false;
  QString exitLabel;
  const PackageDef *pkgCacheDef = nullptr;
  PackageInstance *pkgCacheInst = nullptr;
  quint64 pkgCacheEpoch = 0;

  // Runs a unit's main block in a new frame (blocks, triggers).
  void runMain(const Unit &u);
  Flow runBlock(const Block &b);
  Flow runList(const StmtList &l);
  Value call(const CallX &c);
  PackageInstance &package(const QString &owner, const QString &name);
  // package() for a compiled reference, remembering the last instance found
  PackageInstance &packageOf(const PackageDef *def);
  Frame *frameAt(int depth) const;

  void assign(const Expr &target, const Value &v);
  void checkCancel();
  ExecResult sql(const QString &text, QList<Param> &params);
  QList<Param> bindParams(const SqlText &t);
  // Fetches the rows of an INTO query into targets (SELECT INTO, EXECUTE IMMEDIATE ... INTO).
  void selectInto(ExecResult &r, const std::vector<ExprP> &into, bool bulk);
  void assignRow(const std::vector<ExprP> &into, const Row &row, const QList<Column> &cols);
  void bulkAssign(const std::vector<ExprP> &into, const std::vector<Row> &rows, const QList<Column> &cols, bool append);
  void openCursor(CursorVal &c, const QString &sql, QList<Param> &params);
  void traceOut(PlError &e, const Frame &f) const;
};

// The first two words of a statement (CREATE OR REPLACE counted as CREATE), upper case.
QString leadingPlsqlWords(const QString &text);

// Text of an error with its unit and line for ORA-06512.
QString traceLine(const Unit *u, int line);

} // namespace quarn::embedded::plsql
