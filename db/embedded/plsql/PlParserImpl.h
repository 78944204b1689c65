#pragma once
// Internal to the PL/SQL parser, shared by PlParser.cpp and the PlParser*.cpp
// files that parse each part of the language: the parser's state (tokens,
// scopes of declared names, the unit being built) and its methods, grouped as
// the files that define them.
//
//   PlParser.cpp       entry points, token cursor, errors, scopes
//   PlParserTypes.cpp  datatypes
//   PlParserExpr.cpp   expressions and their operators
//   PlParserNames.cpp  names: variables, fields, calls, package members, builtins
//   PlParserStmts.cpp  statements
//   PlParserSql.cpp    SQL inside PL/SQL: static SQL, cursors, EXECUTE IMMEDIATE, FORALL
//   PlParserDecls.cpp  blocks, declarations, subprograms
//   PlParserUnits.cpp  units: anonymous blocks, stored subprograms, packages, triggers

#include "db/embedded/plsql/PlParser.h"
#include "db/SqlText.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlLexer.h"
#include "db/embedded/plsql/PlBuiltins.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace quarn::embedded::plsql {

struct SyntaxError {
  int pos;
  QString text;
};

struct Sym {
  enum Kind : quint8 { Var, Cursor, Exc, Type, Proc, PkgVar };
  Kind kind = Var;
  bool constant = false;
  int level = 0;
  int slot = 0;
  TypeSpec type;
  const ExcDecl *exc = nullptr;
  const CursorDecl *cursor = nullptr;
  std::vector<const Subprogram *> procs;
  PackageDef *pkg = nullptr;
};

struct Scope {
  QHash<QString, Sym> syms;
  int level = 0;
};

struct FrameCtx {
  Subprogram *sp = nullptr;
};

// Reserved words: not usable as identifiers.
const QSet<QString> &reserved();

struct Parser::Impl {
  UnitSource &src;
  QString text;
  std::vector<Token> toks;
  size_t i = 0;
  std::shared_ptr<Unit> unit;
  std::vector<Scope> scopes;
  std::vector<FrameCtx> frames;
  PackageDef *pkg = nullptr;
  bool compilingPublicPart = false;
  std::vector<QString> loopLabels;
  int loopDepth = 0;
  int handlerDepth = 0;
  TriggerDef *trigger = nullptr;
  QSet<QString> depKeys;

  Impl(UnitSource &s, const QString &t) : src(s), text(t) {}

  // ------------------------------------------------------------ tokens

  void lex();
  int badCharPos = -1;

  const Token &peek(size_t k = 0) const { return toks[std::min(i + k, toks.size() - 1)]; }
  const Token &next() {
    const Token &t = toks[std::min(i, toks.size() - 1)];
    if (i < toks.size() - 1) ++i;
    return t;
  }
  bool atEnd() const { return peek().kind == Tok::End; }
  bool isKw(const char *k, size_t ahead = 0) const { return peek(ahead).isKw(k); }
  bool isOp(const char *o, size_t ahead = 0) const { return peek(ahead).isOp(o); }
  bool acceptKw(const char *k) {
    if (!isKw(k)) return false;
    next();
    return true;
  }
  bool acceptOp(const char *o) {
    if (!isOp(o)) return false;
    next();
    return true;
  }

  static QString symbolText(const Token &t);

  [[noreturn]] void fail103(const QString &expected);
  void expectKw(const char *k, const QString &expected = QString());
  void expectOp(const char *o, const QString &expected = QString());
  void expectSemi();
  bool isIdent(size_t ahead = 0) const;
  QString ident(const QString &expected = QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
  int lineOf(int pos) const;
  template <class N> N *at(N *n, const Token &t) {
    n->pos = t.pos;
    n->line = lineOf(t.pos);
    return n;
  }

  // ------------------------------------------------------------ errors

  void error(int pos, const QString &msg);
  void undeclared(int pos, const QString &name) { error(pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name)); }

  // ------------------------------------------------------------ scopes

  int level() const { return int(frames.size()) - 1; }
  Subprogram *curSp() const { return frames.empty() ? nullptr : frames.back().sp; }
  void pushScope();
  void popScope() { scopes.pop_back(); }
  const Sym *lookup(const QString &n) const;
  Sym &declare(const QString &n, Sym s, int pos);
  int newSlot(const TypeSpec &t);
  // A variable (or constant) in the current scope with its slot.
  Sym &declareVar(const QString &n, const TypeSpec &t, bool constant, int pos, int *slotOut);
  ExprP varRef(const Sym &s, const QString &name, const Token &t);

  // ------------------------------------------------------------ types

  int intArg();

  std::shared_ptr<RecordType> recordOfColumns(const QString &name, const std::vector<ColumnInfo> &cols);

  // Scalar type by name, with its (precision, scale) or (length) already consumed.
  bool scalarType(const QString &n, TypeSpec &t);
  bool compilingPublicParam = false;

  TypeSpec parseType();

  void noteDep(const QString &owner, const QString &name, const std::shared_ptr<const Unit> &u);

  // ------------------------------------------------------------ expressions

  ExprP lit(const Value &v, const Token &t);
  ExprP bin(BinX::Op op, ExprP a, ExprP b, const Token &t);

  ExprP parseExpr() { return parseOr(); }

  ExprP parseOr();
  ExprP parseAnd();
  ExprP parseNot();
  ExprP parseCmp();
  ExprP parseAdd();
  ExprP parseMul();
  ExprP parsePow();
  ExprP parseUnary();

  static QString exprExpected();

  ExprP parsePrimary();

  ExprP parseCaseExpr();

  ExprP cursorAttr(ExprP cursor, const Token &t);

  // :name (a bind of the calling statement) or :NEW/:OLD in a trigger, with fields.
  ExprP parseBindRef();
  TypeSpec triggerRowType;

  // ------------------------------------------------------------ names

  ExprP postfix(ExprP e, const Token &t0);

  static QString exprName(const Expr &e);

  struct Actual {
    QString name;
    ExprP e;
    int pos = 0;
  };
  std::vector<Actual> parseActuals();

  // Matches actuals to one of the candidates and builds the call.
  ExprP makeCall(const std::vector<const Subprogram *> &cands, Callee callee, std::vector<Actual> actuals, const Token &t0,
                 const QString &display, bool stmt);

  ExprP builtinCall(const QString &name, const Token &t0, bool stmt, bool *found);

  ExprP sqlFunction(const QString &sqlName, const Token &t0);

  Callee localCallee(const Sym &s);

  // Member of a package: variable, constant, cursor or subprogram.
  ExprP packageMember(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &pname, const Token &t0, bool stmt);

  ExprP parseName(bool stmt);


  ExprP standaloneCall(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &name, const Token &t0, bool stmt);

  // ------------------------------------------------------------ statements

  bool atStmtEnd() const;
  static QString stmtExpected();

  StmtList parseStmts();
  bool sqlStatement = false;
  bool wholeUnitError = false; // an error about the subprogram, not the statement

  template <class S> S *stmtAt(S *s, const Token &t) { return at(s, t); }

  QString parseLabel();

  StmtP parseStatement();

  StmtP finishAssign(ExprP target, const Token &t);

  StmtP parseIf();

  StmtP parseCaseStmt();

  StmtList loopBody(const QString &label);

  StmtP parseLoop(const QString &label);

  size_t matchingParen(size_t openIdx);

  StmtP parseExit();

  StmtP parseReturn();

  StmtP parseRaise();

  // Exception name in RAISE or a handler: user, package or predefined.
  void resolveException(const ExcDecl *&exc, int &code, QString &msg);

  // ------------------------------------------------------------ embedded SQL

  QHash<QString, QSet<QString>> tableColsCache;

  QSet<QString> columnsOf(size_t start, size_t end);

  bool isPackageVarRef(size_t k);

  std::vector<ExprP> parseTargets(size_t from, size_t to);

  // Rewrites the SQL in tokens [start, end) with PL/SQL references as binds.
  // into: receives the targets of a top-level INTO (queries); returning: of RETURNING ... INTO.
  SqlText sqlText(size_t start, size_t end, std::vector<ExprP> *into, bool *bulk, std::vector<ExprP> *returning = nullptr);
  std::vector<std::pair<int, int>> sqlMap; // rewritten offset -> source offset

  int sourcePos(int rewrittenOffset, int fallback) const;

  void checkSql(const SqlText &st, int pos);
  void sqlError(const DbException &e, int pos);

  std::shared_ptr<RecordType> describe(const SqlText &st, int pos);

  size_t statementEnd(size_t from);

  StmtP parseSqlStatement();

  ExprP cursorTarget();

  StmtP parseOpen();

  StmtP parseFetch();

  StmtP parseExecImmediate();

  StmtP parseForAll();

  // ------------------------------------------------------------ blocks and declarations

  StmtP parseNestedBlock(const QString &label);

  // [DECLARE decls] BEGIN stmts [EXCEPTION handlers] END [label] (without the ';').
  void parseBlockInto(Block &b);

  void parseBodyInto(Block &b);

  bool atDeclEnd() const { return atEnd() || isKw("BEGIN") || isKw("END"); }

  void pushDecl(std::vector<VarDecl> *decls, VarDecl d);

  void publish(const QString &name, PackageDef::Item item);

  void parseDeclarations(std::vector<VarDecl> *decls, bool packageLevel);

  void parsePragma();

  void parseCursorDecl(std::vector<VarDecl> *decls);

  void parseTypeDecl();

  // Parameters and RETURN of a subprogram heading.
  void parseHeading(Subprogram &sp);

  static bool sameHeading(const Subprogram &a, const Subprogram &b);

  // Declares the parameters in a new scope of a new frame and parses the body.
  void parseSubprogramBody(Subprogram &sp);

  // PROCEDURE/FUNCTION in a declaration section or a package.
  void parseSubprogram(bool packageLevel);

  // ------------------------------------------------------------ units

  void expectUnitEnd();

  void runParse(const std::function<void()> &fn);

  std::shared_ptr<Unit> block();

  QString schemaPrefix(QString *name);

  std::shared_ptr<Unit> stored(const QString &owner, const QString &type, const QString &declText);

  void packageDeclaration();
  bool whenMode = false;

  void triggerUnit();
};

} // namespace quarn::embedded::plsql
