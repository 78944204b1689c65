#pragma once
// The tree a PL/SQL unit is parsed into. Names are resolved while parsing,
// so the tree refers to frame slots, package slots and subprograms directly;
// a compiled tree is immutable and shared by every session that runs it.

#include "db/embedded/plsql/PlValue.h"

#include <QHash>
#include <functional>

namespace quarn::embedded::plsql {

class Exec;
struct Subprogram;
struct PackageDef;
struct Unit;

struct Node {
  int pos = 0;   // offset in the unit text
  int line = 1;  // line in the unit (ALL_SOURCE numbering)
};

struct Expr : Node {
  TypeSpec type; // static type when known
  virtual ~Expr() = default;
  virtual Value eval(Exec &x) const = 0;
  // Assignable expressions return their storage and declared type.
  virtual Value *ref(Exec &, const TypeSpec **) const { return nullptr; }
  virtual bool assignable() const { return false; }
  // Host-side SQL text for a reference inside embedded SQL (rewritten to a bind).
  virtual bool isConstant() const { return false; }
};
using ExprP = std::unique_ptr<Expr>;

struct LitX : Expr {
  Value v;
  Value eval(Exec &) const override { return v; }
  bool isConstant() const override { return true; }
};

// A variable of the current frame chain: depth static links up, then slot.
struct VarX : Expr {
  int depth = 0;
  int slot = 0;
  bool constant = false;
  QString name;
  Value eval(Exec &x) const override;
  Value *ref(Exec &x, const TypeSpec **t) const override;
  bool assignable() const override { return !constant; }
};

// A package variable (state per session).
struct PkgVarX : Expr {
  PackageDef *pkg = nullptr;
  int slot = 0;
  bool constant = false;
  QString name;
  Value eval(Exec &x) const override;
  Value *ref(Exec &x, const TypeSpec **t) const override;
  bool assignable() const override { return !constant; }
};

// A bind variable of the calling statement (:name), or :NEW/:OLD in a trigger.
struct BindX : Expr {
  int index = 0;
  QString name;
  Value eval(Exec &x) const override;
  Value *ref(Exec &x, const TypeSpec **t) const override;
  bool assignable() const override { return true; }
};

struct FieldX : Expr {
  ExprP base;
  int index = -1;  // -1: looked up by name at run time
  QString name;
  Value eval(Exec &x) const override;
  Value *ref(Exec &x, const TypeSpec **t) const override;
  bool assignable() const override { return base->assignable(); }
};

struct ElemX : Expr {
  ExprP base;
  ExprP key;
  Value eval(Exec &x) const override;
  Value *ref(Exec &x, const TypeSpec **t) const override;
  bool assignable() const override { return base->assignable(); }
};

struct UnX : Expr {
  char op = '-'; // '-', '+', '!' (NOT)
  ExprP a;
  Value eval(Exec &x) const override;
};

struct BinX : Expr {
  enum Op : quint8 { Add, Sub, Mul, Div, Pow, Cat, Eq, Ne, Lt, Le, Gt, Ge, And, Or };
  Op op = Add;
  ExprP a, b;
  Value eval(Exec &x) const override;
};

struct IsNullX : Expr {
  ExprP a;
  bool neg = false;
  Value eval(Exec &x) const override;
};

struct LikeX : Expr {
  ExprP a, pat, esc;
  bool neg = false;
  Value eval(Exec &x) const override;
};

struct BetweenX : Expr {
  ExprP a, lo, hi;
  bool neg = false;
  Value eval(Exec &x) const override;
};

struct InX : Expr {
  ExprP a;
  std::vector<ExprP> list;
  bool neg = false;
  Value eval(Exec &x) const override;
};

struct CaseX : Expr {
  ExprP sel;
  std::vector<std::pair<ExprP, ExprP>> whens;
  ExprP els;
  Value eval(Exec &x) const override;
};

// Calls of subprograms: local, package or stored standalone.
struct Callee {
  const Subprogram *sp = nullptr;  // resolved at compile time (same unit or a package's public part)
  int depth = -1;                  // static links up for a local subprogram; -1: top level
  QString owner, package, name;    // stored target, resolved per call when sp is a public declaration
  PackageDef *pkg = nullptr;       // package whose state the call uses
};

struct CallX : Expr {
  Callee callee;
  std::vector<ExprP> args; // one per formal parameter; null: use the default
  Value eval(Exec &x) const override;
};

// Native built-in function.
struct BuiltinX : Expr {
  QString name;
  std::function<Value(Exec &, const std::vector<Value> &)> fn;
  // Built-ins with OUT parameters evaluate their arguments themselves.
  std::function<Value(Exec &, const std::vector<ExprP> &)> raw;
  std::vector<ExprP> args;
  Value eval(Exec &x) const override;
};

// A SQL function evaluated by the database: SELECT f(:1, ...) FROM DUAL.
struct SqlFnX : Expr {
  QString sql;
  std::vector<ExprP> args;
  Value eval(Exec &x) const override;
};

struct CursorDecl;

// %FOUND, %NOTFOUND, %ISOPEN, %ROWCOUNT of a cursor or of SQL.
struct AttrX : Expr {
  enum A : quint8 { Found, NotFound, IsOpen, RowCount, BulkRowCount };
  A attr = Found;
  ExprP cursor; // null: the implicit cursor SQL
  Value eval(Exec &x) const override;
};

struct CollMethodX : Expr {
  enum M : quint8 { Count, First, Last, Next, Prior, Exists, Limit, Delete, Extend, Trim };
  ExprP arg2;
  M m = Count;
  ExprP base;
  ExprP arg;
  Value eval(Exec &x) const override;
};

struct CollCtorX : Expr {
  std::shared_ptr<CollType> ct;
  std::vector<ExprP> args;
  Value eval(Exec &x) const override;
};

struct SqlcodeX : Expr {
  bool errm = false;
  ExprP arg; // SQLERRM(n)
  Value eval(Exec &x) const override;
};

// ---------------------------------------------------------------- statements

enum class Flow : quint8 { Normal, Exit, Continue, Return };

struct Stmt : Node {
  virtual ~Stmt() = default;
  virtual Flow exec(Exec &x) const = 0;
};
using StmtP = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtP>;

// Embedded SQL with PL/SQL references turned into binds :Q$1, :Q$2 ...
struct SqlText {
  QString sql;
  std::vector<ExprP> binds;
  bool isQuery = false;
};

struct NullS : Stmt { Flow exec(Exec &) const override { return Flow::Normal; } };

struct AssignS : Stmt {
  ExprP target, value;
  Flow exec(Exec &x) const override;
};

struct IfS : Stmt {
  std::vector<std::pair<ExprP, StmtList>> branches;
  StmtList otherwise;
  Flow exec(Exec &x) const override;
};

struct CaseS : Stmt {
  ExprP sel;
  std::vector<std::pair<ExprP, StmtList>> whens;
  StmtList otherwise;
  bool hasElse = false;
  Flow exec(Exec &x) const override;
};

struct LoopS : Stmt {
  QString label;
  ExprP whileCond;   // WHILE loops
  StmtList body;
  Flow exec(Exec &x) const override;
};

struct ForNumS : Stmt {
  QString label;
  int slot = 0;
  bool reverse = false;
  ExprP lo, hi;
  StmtList body;
  Flow exec(Exec &x) const override;
};

struct ForCurS : Stmt {
  QString label;
  int slot = 0;          // the record
  ExprP cursor;          // a declared cursor (VarX of a cursor slot) ...
  const CursorDecl *cursorDecl = nullptr;
  std::vector<ExprP> cursorArgs;
  SqlText query;         // ... or an inline query
  std::shared_ptr<RecordType> rowType;
  StmtList body;
  Flow exec(Exec &x) const override;
};

struct ExitS : Stmt {
  QString label;
  ExprP when;
  bool isContinue = false;
  Flow exec(Exec &x) const override;
};

struct ReturnS : Stmt {
  ExprP value;
  Flow exec(Exec &x) const override;
};

struct ExcDecl {
  QString name;
  QString key; // "OWNER.PACKAGE.NAME" for package exceptions: the same exception in every compilation
  int code = 0; // PRAGMA EXCEPTION_INIT, or a predefined code
};

struct RaiseS : Stmt {
  const ExcDecl *exc = nullptr; // null: re-raise the current exception
  int code = 0;                 // predefined exception
  QString predefinedMessage;
  Flow exec(Exec &x) const override;
};

struct CallS : Stmt {
  ExprP call; // CallX or BuiltinX
  Flow exec(Exec &x) const override;
};

struct SqlS : Stmt {
  SqlText text;
  std::vector<ExprP> into;
  bool bulk = false;
  std::vector<ExprP> returning; // RETURNING ... INTO targets, bound as :Q$R1 ...
  enum Kind : quint8 { Select, Dml, Commit, Rollback, Other } kind = Dml;
  Flow exec(Exec &x) const override;
};

struct CursorDecl {
  QString name;
  std::vector<int> paramSlots;
  std::vector<TypeSpec> paramTypes;
  std::vector<ExprP> paramDefaults;
  SqlText query;
  std::shared_ptr<RecordType> rowType;
};

struct OpenS : Stmt {
  ExprP cursor;                 // lvalue holding the CursorVal
  const CursorDecl *decl = nullptr;
  std::vector<ExprP> args;
  SqlText query;                // OPEN c FOR SELECT ...
  ExprP dynamicSql;             // OPEN c FOR 'text' [USING ...]
  std::vector<ExprP> usingArgs;
  Flow exec(Exec &x) const override;
};

struct FetchS : Stmt {
  ExprP cursor;
  std::vector<ExprP> into;
  bool bulk = false;
  ExprP limit;
  Flow exec(Exec &x) const override;
};

struct CloseS : Stmt {
  ExprP cursor;
  Flow exec(Exec &x) const override;
};

struct ExecImmS : Stmt {
  ExprP sql;
  std::vector<ExprP> into;
  bool bulk = false;
  struct Use { ExprP e; ParamDirection dir = ParamDirection::In; };
  std::vector<Use> usingArgs;
  std::vector<ExprP> returning;
  Flow exec(Exec &x) const override;
};

struct Block;
struct BlockS : Stmt {
  std::unique_ptr<Block> block;
  Flow exec(Exec &x) const override;
};

struct ForAllS : Stmt {
  int slot = 0;
  ExprP lo, hi;
  std::unique_ptr<SqlS> dml;
  Flow exec(Exec &x) const override;
};

// ---------------------------------------------------------------- blocks and units

struct VarDecl {
  int slot = 0;
  TypeSpec type;
  ExprP init;
  int line = 1;
  const CursorDecl *cursor = nullptr; // the slot holds this cursor
};

struct Handler {
  std::vector<const ExcDecl *> excs; // user exceptions
  std::vector<int> codes;            // predefined/initialised codes
  bool others = false;
  StmtList body;
};

struct Block {
  QString label;
  std::vector<VarDecl> decls;
  StmtList body;
  std::vector<Handler> handlers;
  int line = 1;
};

struct ParamDef {
  QString name;
  ParamDirection mode = ParamDirection::In;
  TypeSpec type;
  ExprP def;
  int slot = 0;
  bool nocopy = false;
};

struct Subprogram {
  QString name;
  bool isFunction = false;
  std::vector<ParamDef> params;
  TypeSpec ret;
  std::unique_ptr<Block> body; // null for a declaration only (public part, forward)
  const Subprogram *impl = nullptr; // public declaration -> body implementation
  int frameSize = 0;
  int level = 0;
  const Unit *unit = nullptr;
  PackageDef *pkg = nullptr;
  std::vector<std::unique_ptr<ExcDecl>> excs;
  std::vector<std::unique_ptr<CursorDecl>> cursors;
  std::vector<std::unique_ptr<Subprogram>> nested;
  int line = 1;
  int paramIndex(const QString &n) const {
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].name == n) return int(i);
    return -1;
  }
};

struct PackageDef {
  QString owner, name;
  std::vector<TypeSpec> slotTypes;   // package variables (public part then body)
  std::vector<VarDecl> decls;        // their initialisation, in order
  int publicSlots = 0;
  std::unique_ptr<Block> init;       // BEGIN ... of the body
  std::unique_ptr<Subprogram> initSp;
  QHash<QString, std::vector<const Subprogram *>> subprograms; // public and private, by name
  struct Item {
    enum Kind : quint8 { Var, Const, Type, Exc, Cursor };
    Kind kind = Var;
    int slot = 0;
    TypeSpec type;
    const ExcDecl *exc = nullptr;
    const CursorDecl *cursor = nullptr;
  };
  QHash<QString, Item> publicItems; // declared in the public part
  quint64 version = 0;               // changes when the public part or the body is recompiled
};

struct CompileError {
  int line = 1;
  int col = 1;
  QString text; // "PLS-00201: identifier 'X' must be declared"
};

struct TriggerDef {
  QString tableOwner, tableName;
  QString timing;            // BEFORE, AFTER, INSTEAD OF
  bool insert = false, update = false, remove = false;
  QStringList updateCols;    // UPDATE OF
  bool forEachRow = false;
  QString newName = QStringLiteral("NEW"), oldName = QStringLiteral("OLD");
  ExprP when;                // row triggers
  QString whenText;          // as written, for ALL_TRIGGERS
  QString description;       // the header, for ALL_TRIGGERS
  QString bodyText;          // DECLARE/BEGIN ... END;
  int newBind = -1, oldBind = -1; // bind slots of :NEW and :OLD records
  std::shared_ptr<RecordType> rowType; // the table's columns
  int bodyLine = 1;                    // the line of DECLARE/BEGIN: trigger line numbers count from it
};

// A compiled unit: an anonymous block, a standalone subprogram, a package
// (public part, or public part and body) or a trigger.
struct Unit {
  QString owner, name, type; // type "ANONYMOUS BLOCK" for blocks
  QString text;              // the unit text (for blocks: as sent; stored units: from the unit keyword)
  std::vector<CompileError> errors;
  std::unique_ptr<Subprogram> main;            // blocks, procedures, functions, triggers
  std::shared_ptr<PackageDef> pkg;             // packages
  std::vector<std::unique_ptr<Subprogram>> subprograms; // package subprograms (public declarations and bodies)
  std::vector<std::unique_ptr<ExcDecl>> excs;
  std::vector<std::unique_ptr<CursorDecl>> cursors;
  std::unique_ptr<TriggerDef> trigger;
  QStringList bindNames;                       // host binds of a block, in order of appearance
  std::vector<std::shared_ptr<const Unit>> refs; // units whose trees this one points into
  QList<QPair<qint64, double>> deps;           // object id, LAST_DDL_TIME at compile time
  QSet<qint64> sqlDeps;                        // tables and views its SQL statements name
  qint64 objectId = 0;
  double ddlTime = 0;
  bool valid() const { return errors.empty(); }
  // "SCOTT.P" for the error stack; empty for blocks.
  QString qualified() const { return owner.isEmpty() ? QString() : owner + QLatin1Char('.') + name; }
};

} // namespace quarn::embedded::plsql
