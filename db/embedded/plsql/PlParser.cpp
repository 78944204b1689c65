#include "db/embedded/plsql/PlParser.h"
#include "db/SqlText.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/SqlLexer.h"
#include "db/embedded/plsql/PlBuiltins.h"

#include <QSet>
#include <algorithm>

namespace quarn::embedded::plsql {

void lineColumn(const QString &text, int pos, int *line, int *col) {
  // LF, CR LF and a lone CR (scripts written with CR line ends) all end a line
  int l = 1, start = 0;
  const int n = std::min(pos, int(text.size()));
  for (int k = 0; k < n; ++k) {
    const QChar c = text.at(k);
    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (k + 1 >= text.size() || text.at(k + 1) != QLatin1Char('\n')))) {
      ++l;
      start = k + 1;
    }
  }
  *line = l;
  *col = pos - start + 1;
}

int offsetOf(const QString &text, int line, int col) {
  int l = 1, k = 0;
  for (; k < text.size() && l < line; ++k) {
    const QChar c = text.at(k);
    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (k + 1 >= text.size() || text.at(k + 1) != QLatin1Char('\n')))) ++l;
  }
  return std::min(int(text.size()), k + col - 1);
}

namespace {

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

const QSet<QString> &reserved() {
  static const QSet<QString> r = {
      QStringLiteral("ALL"), QStringLiteral("ALTER"), QStringLiteral("AND"), QStringLiteral("ANY"), QStringLiteral("AS"),
      QStringLiteral("ASC"), QStringLiteral("BEGIN"), QStringLiteral("BETWEEN"), QStringLiteral("BY"), QStringLiteral("CASE"),
      QStringLiteral("CHECK"), QStringLiteral("CLUSTER"), QStringLiteral("CONNECT"), QStringLiteral("CREATE"), QStringLiteral("CURSOR"),
      QStringLiteral("DECLARE"), QStringLiteral("DEFAULT"), QStringLiteral("DELETE"), QStringLiteral("DESC"), QStringLiteral("DISTINCT"),
      QStringLiteral("DROP"), QStringLiteral("ELSE"), QStringLiteral("ELSIF"), QStringLiteral("END"), QStringLiteral("EXCEPTION"),
      QStringLiteral("EXISTS"), QStringLiteral("FETCH"), QStringLiteral("FOR"), QStringLiteral("FROM"), QStringLiteral("GOTO"),
      QStringLiteral("GRANT"), QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("IF"), QStringLiteral("IN"),
      QStringLiteral("INDEX"), QStringLiteral("INSERT"), QStringLiteral("INTERSECT"), QStringLiteral("INTO"), QStringLiteral("IS"),
      QStringLiteral("LIKE"), QStringLiteral("LOCK"), QStringLiteral("LOOP"), QStringLiteral("MINUS"), QStringLiteral("MODE"),
      QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("OF"), QStringLiteral("ON"), QStringLiteral("OPTION"),
      QStringLiteral("OR"), QStringLiteral("ORDER"), QStringLiteral("PROCEDURE"), QStringLiteral("SELECT"), QStringLiteral("START"),
      QStringLiteral("TABLE"), QStringLiteral("THEN"), QStringLiteral("TO"), QStringLiteral("TYPE"), QStringLiteral("UNION"),
      QStringLiteral("UNIQUE"), QStringLiteral("UPDATE"), QStringLiteral("VALUES"), QStringLiteral("VIEW"), QStringLiteral("WHEN"),
      QStringLiteral("WHERE"), QStringLiteral("WHILE"), QStringLiteral("WITH"), QStringLiteral("FUNCTION"), QStringLiteral("RETURN"),
      QStringLiteral("EXIT"), QStringLiteral("RAISE"), QStringLiteral("CONSTANT"), QStringLiteral("TRUE"), QStringLiteral("FALSE")};
  return r;
}

// Predefined exceptions: name -> Oracle error number.
const QHash<QString, int> &predefined() {
  static const QHash<QString, int> p = {
      {QStringLiteral("NO_DATA_FOUND"), 1403},       {QStringLiteral("TOO_MANY_ROWS"), 1422},
      {QStringLiteral("ZERO_DIVIDE"), 1476},         {QStringLiteral("DUP_VAL_ON_INDEX"), 1},
      {QStringLiteral("VALUE_ERROR"), 6502},         {QStringLiteral("INVALID_NUMBER"), 1722},
      {QStringLiteral("INVALID_CURSOR"), 1001},      {QStringLiteral("CURSOR_ALREADY_OPEN"), 6511},
      {QStringLiteral("CASE_NOT_FOUND"), 6592},      {QStringLiteral("COLLECTION_IS_NULL"), 6531},
      {QStringLiteral("SUBSCRIPT_BEYOND_COUNT"), 6533}, {QStringLiteral("SUBSCRIPT_OUTSIDE_LIMIT"), 6532},
      {QStringLiteral("LOGIN_DENIED"), 1017},        {QStringLiteral("NOT_LOGGED_ON"), 1012},
      {QStringLiteral("PROGRAM_ERROR"), 6501},       {QStringLiteral("STORAGE_ERROR"), 6500},
      {QStringLiteral("TIMEOUT_ON_RESOURCE"), 51},   {QStringLiteral("ROWTYPE_MISMATCH"), 6504},
      {QStringLiteral("SELF_IS_NULL"), 30625},       {QStringLiteral("SYS_INVALID_ROWID"), 1410},
      {QStringLiteral("ACCESS_INTO_NULL"), 6530}};
  return p;
}

QString predefinedMessage(int code) {
  switch (code) {
  case 1403: return QStringLiteral("ORA-01403: no data found");
  case 1422: return QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows");
  case 1476: return QStringLiteral("ORA-01476: divisor is equal to zero");
  case 1: return QStringLiteral("ORA-00001: unique constraint (.) violated");
  case 6502: return QStringLiteral("ORA-06502: PL/SQL: numeric or value error");
  case 1722: return QStringLiteral("ORA-01722: invalid number");
  case 1001: return QStringLiteral("ORA-01001: invalid cursor");
  case 6511: return QStringLiteral("ORA-06511: PL/SQL: cursor already open");
  case 6592: return QStringLiteral("ORA-06592: CASE not found while executing CASE statement");
  case 6531: return QStringLiteral("ORA-06531: Reference to uninitialized collection");
  case 6533: return QStringLiteral("ORA-06533: Subscript beyond count");
  case 6532: return QStringLiteral("ORA-06532: Subscript outside of limit");
  case 1017: return QStringLiteral("ORA-01017: invalid username/password; logon denied");
  case 1012: return QStringLiteral("ORA-01012: not logged on");
  case 6501: return QStringLiteral("ORA-06501: PL/SQL: program error");
  case 6500: return QStringLiteral("ORA-06500: PL/SQL: storage error");
  case 51: return QStringLiteral("ORA-00051: timeout occurred while waiting for a resource");
  case 6504: return QStringLiteral("ORA-06504: PL/SQL: Return types of Result Set variables or query do not match");
  case 6530: return QStringLiteral("ORA-06530: Reference to uninitialized composite");
  default: break;
  }
  return QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0'));
}

} // namespace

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

  void lex() {
    try {
      toks = tokenize(text);
    } catch (const DbException &e) {
      const int at = std::max(0, e.offset());
      // tokenize what precedes the bad character so that parsing reports a sensible place
      try {
        toks = tokenize(text.left(at));
      } catch (const DbException &) {
        toks.clear();
        Token end;
        end.kind = Tok::End;
        toks.push_back(end);
      }
      badCharPos = at;
    }
  }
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

  static QString symbolText(const Token &t) {
    switch (t.kind) {
    case Tok::End: return QStringLiteral("end-of-file");
    case Tok::String: return QStringLiteral("'%1'").arg(t.text);
    case Tok::Bind: return QLatin1Char(':') + t.text;
    default: return t.text;
    }
  }

  [[noreturn]] void fail103(const QString &expected) {
    const Token &t = peek();
    int pos = t.pos;
    QString sym = symbolText(t);
    if (t.kind == Tok::End && badCharPos >= 0) {
      pos = badCharPos;
      sym = text.mid(badCharPos, 1);
    }
    throw SyntaxError{pos, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2\n")
                               .arg(sym, expected)};
  }
  void expectKw(const char *k, const QString &expected = QString()) {
    if (!acceptKw(k)) fail103(expected.isEmpty() ? QString::fromLatin1(k) : expected);
  }
  void expectOp(const char *o, const QString &expected = QString()) {
    if (!acceptOp(o)) fail103(expected.isEmpty() ? QString::fromLatin1(o) : expected);
  }
  void expectSemi() {
    if (!acceptOp(";")) fail103(QStringLiteral(":= . ( @ % ;"));
  }
  bool isIdent(size_t ahead = 0) const {
    const Token &t = peek(ahead);
    return t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !reserved().contains(t.text));
  }
  QString ident(const QString &expected = QStringLiteral("<an identifier> <a double-quoted delimited-identifier>")) {
    if (!isIdent()) fail103(expected);
    return next().text;
  }
  int lineOf(int pos) const {
    int l, c;
    lineColumn(text, pos, &l, &c);
    return l;
  }
  template <class N> N *at(N *n, const Token &t) {
    n->pos = t.pos;
    n->line = lineOf(t.pos);
    return n;
  }

  // ------------------------------------------------------------ errors

  void error(int pos, const QString &msg) {
    CompileError e;
    lineColumn(text, pos, &e.line, &e.col);
    e.text = msg;
    for (const auto &x : unit->errors)
      if (x.line == e.line && x.col == e.col && x.text == e.text) return;
    unit->errors.push_back(e);
  }
  void undeclared(int pos, const QString &name) { error(pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name)); }

  // ------------------------------------------------------------ scopes

  int level() const { return int(frames.size()) - 1; }
  Subprogram *curSp() const { return frames.empty() ? nullptr : frames.back().sp; }
  void pushScope() {
    Scope s;
    s.level = level();
    scopes.push_back(std::move(s));
  }
  void popScope() { scopes.pop_back(); }
  const Sym *lookup(const QString &n) const {
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
      auto f = it->syms.constFind(n);
      if (f != it->syms.constEnd()) return &*f;
    }
    return nullptr;
  }
  Sym &declare(const QString &n, Sym s, int pos) {
    Scope &sc = scopes.back();
    if (sc.syms.contains(n) && s.kind != Sym::Proc)
      error(pos, QStringLiteral("PLS-00371: at most one declaration for '%1' is permitted").arg(n));
    s.level = sc.level;
    if (s.kind == Sym::Proc && sc.syms.contains(n) && sc.syms[n].kind == Sym::Proc) {
      for (auto *p : s.procs) sc.syms[n].procs.push_back(p);
      return sc.syms[n];
    }
    sc.syms.insert(n, std::move(s));
    return sc.syms[n];
  }
  int newSlot(const TypeSpec &t) {
    if (frames.empty() || !frames.back().sp) {
      // package level
      pkg->slotTypes.push_back(t);
      return int(pkg->slotTypes.size()) - 1;
    }
    return frames.back().sp->frameSize++;
  }
  // A variable (or constant) in the current scope with its slot.
  Sym &declareVar(const QString &n, const TypeSpec &t, bool constant, int pos, int *slotOut) {
    Sym s;
    const bool pkgLevel = frames.empty() || !frames.back().sp;
    s.kind = pkgLevel ? Sym::PkgVar : Sym::Var;
    s.constant = constant;
    s.type = t;
    s.slot = newSlot(t);
    s.pkg = pkgLevel ? pkg : nullptr;
    *slotOut = s.slot;
    return declare(n, std::move(s), pos);
  }
  ExprP varRef(const Sym &s, const QString &name, const Token &t) {
    if (s.kind == Sym::PkgVar) {
      auto *x = at(new PkgVarX, t);
      x->pkg = s.pkg;
      x->slot = s.slot;
      x->constant = s.constant;
      x->name = name;
      x->type = s.type;
      return ExprP(x);
    }
    auto *x = at(new VarX, t);
    x->depth = level() - s.level;
    x->slot = s.slot;
    x->constant = s.constant;
    x->name = name;
    x->type = s.type;
    return ExprP(x);
  }

  // ------------------------------------------------------------ types

  int intArg() {
    const Token &t = peek();
    if (t.kind != Tok::Number) fail103(QStringLiteral("<an integer literal>"));
    next();
    return t.text.toInt();
  }

  std::shared_ptr<RecordType> recordOfColumns(const QString &name, const std::vector<ColumnInfo> &cols) {
    auto r = std::make_shared<RecordType>();
    r->name = name;
    for (const auto &c : cols) {
      r->fields << c.name;
      r->types.push_back(c.type);
    }
    return r;
  }

  // Scalar type by name, with its (precision, scale) or (length) already consumed.
  bool scalarType(const QString &n, TypeSpec &t) {
    auto lenArg = [&](int def) {
      t.len = def;
      if (acceptOp("(")) {
        t.len = intArg();
        if (acceptKw("CHAR")) t.charUsed = true;
        else acceptKw("BYTE");
        expectOp(")");
      }
    };
    t.name = n;
    if (n == QLatin1String("NUMBER") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") || n == QLatin1String("DEC")) {
      t.base = TypeSpec::Number;
      t.name = QStringLiteral("NUMBER");
      if (acceptOp("(")) {
        if (acceptOp("*")) t.prec = 38;
        else t.prec = intArg();
        t.scale = 0;
        if (acceptOp(",")) {
          const bool neg = acceptOp("-");
          t.scale = intArg() * (neg ? -1 : 1);
        }
        expectOp(")");
      } else if (n != QLatin1String("NUMBER")) {
        t.prec = 38;
        t.scale = 0;
      }
      return true;
    }
    if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
      t.base = TypeSpec::Number;
      if (acceptOp("(")) { intArg(); expectOp(")"); }
      return true;
    }
    if (n == QLatin1String("DOUBLE")) {
      expectKw("PRECISION");
      t.base = TypeSpec::Number;
      return true;
    }
    if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
      t.base = TypeSpec::Integer;
      t.name = QStringLiteral("INTEGER");
      return true;
    }
    if (n == QLatin1String("PLS_INTEGER") || n == QLatin1String("BINARY_INTEGER") || n == QLatin1String("SIMPLE_INTEGER") ||
        n == QLatin1String("NATURAL") || n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVE") || n == QLatin1String("POSITIVEN") ||
        n == QLatin1String("SIGNTYPE")) {
      t.base = TypeSpec::Integer;
      if (n.endsWith(QLatin1Char('N')) && n != QLatin1String("SIGNTYPE")) { t.notNull = true; t.name = n.chopped(1); }
      if (n == QLatin1String("SIMPLE_INTEGER")) t.notNull = true;
      return true;
    }
    if (n == QLatin1String("BINARY_DOUBLE") || n == QLatin1String("BINARY_FLOAT")) { t.base = TypeSpec::Float; return true; }
    if (n == QLatin1String("VARCHAR2") || n == QLatin1String("VARCHAR") || n == QLatin1String("NVARCHAR2") || n == QLatin1String("STRING")) {
      t.base = TypeSpec::Varchar;
      t.name = QStringLiteral("VARCHAR2");
      lenArg(0);
      if (t.len == 0 && !compilingPublicParam) {
        error(peek().pos, QStringLiteral("PLS-00215: String length constraints must be in range (1 .. 32767)"));
      }
      return true;
    }
    if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR") || n == QLatin1String("CHARACTER")) {
      t.base = TypeSpec::Char;
      t.name = QStringLiteral("CHAR");
      acceptKw("VARYING") ? (t.base = TypeSpec::Varchar, void()) : void();
      lenArg(compilingPublicParam ? 0 : 1);
      return true;
    }
    if (n == QLatin1String("LONG")) {
      if (acceptKw("RAW")) { t.base = TypeSpec::Raw; return true; }
      t.base = TypeSpec::Varchar;
      t.len = 32760;
      return true;
    }
    if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB")) { t.base = TypeSpec::Clob; return true; }
    if (n == QLatin1String("BLOB") || n == QLatin1String("RAW") || n == QLatin1String("BFILE")) {
      t.base = TypeSpec::Raw;
      if (n == QLatin1String("RAW")) lenArg(0);
      return true;
    }
    if (n == QLatin1String("ROWID") || n == QLatin1String("UROWID")) {
      t.base = TypeSpec::Varchar;
      if (acceptOp("(")) { intArg(); expectOp(")"); }
      return true;
    }
    if (n == QLatin1String("DATE")) { t.base = TypeSpec::Date; return true; }
    if (n == QLatin1String("TIMESTAMP")) {
      t.base = TypeSpec::Timestamp;
      if (acceptOp("(")) { intArg(); expectOp(")"); }
      if (acceptKw("WITH")) {
        acceptKw("LOCAL");
        expectKw("TIME");
        expectKw("ZONE");
      }
      return true;
    }
    if (n == QLatin1String("BOOLEAN")) { t.base = TypeSpec::Boolean; return true; }
    if (n == QLatin1String("SYS_REFCURSOR")) { t.base = TypeSpec::RefCursor; return true; }
    return false;
  }
  bool compilingPublicParam = false;

  TypeSpec parseType() {
    const Token &first = peek();
    if (first.kind != Tok::Ident && first.kind != Tok::QuotedIdent) fail103(QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
    QStringList parts;
    parts << next().text;
    while (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
      next();
      parts << next().text;
    }
    TypeSpec t;
    if (acceptOp("%")) {
      const Token &a = peek();
      if (a.isKw("TYPE")) {
        next();
        if (const Sym *s = parts.size() == 1 ? lookup(parts[0]) : nullptr) {
          if (s->kind == Sym::Var || s->kind == Sym::PkgVar) return s->type;
        }
        if (parts.size() == 2) {
          if (const Sym *s = lookup(parts[0]); s && (s->kind == Sym::Var || s->kind == Sym::PkgVar) && s->type.rec) {
            const int k = s->type.rec->index(parts[1]);
            if (k >= 0) return s->type.rec->types[size_t(k)];
          }
        }
        if (parts.size() >= 2) {
          QString owner, tname;
          std::vector<ColumnInfo> cols;
          if (src.table(parts.mid(0, parts.size() - 1), &owner, &tname, &cols)) {
            for (const auto &c : cols)
              if (c.name == parts.last()) {
                TypeSpec ct = c.type;
                ct.notNull = false;
                return ct;
              }
            error(first.pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(parts.last()));
            return t;
          }
          // pkg.var%TYPE
          if (auto u = src.packageDeclaration(parts.size() == 3 ? parts[0] : src.currentSchema(), parts[parts.size() - 2])) {
            if (u->pkg) {
              auto it = u->pkg->publicItems.constFind(parts.last());
              if (it != u->pkg->publicItems.constEnd() && (it->kind == PackageDef::Item::Var || it->kind == PackageDef::Item::Const)) return it->type;
            }
          }
        }
        undeclared(first.pos, parts.join(QLatin1Char('.')));
        return t;
      }
      if (a.isKw("ROWTYPE")) {
        next();
        if (parts.size() == 1) {
          if (const Sym *s = lookup(parts[0]); s && s->kind == Sym::Cursor) {
            t.base = TypeSpec::Record;
            t.rec = s->cursor->rowType;
            t.name = parts[0] + QStringLiteral("%ROWTYPE");
            return t;
          }
        }
        QString owner, tname;
        std::vector<ColumnInfo> cols;
        if (src.table(parts, &owner, &tname, &cols)) {
          for (auto &c : cols) c.type.notNull = false;
          t.base = TypeSpec::Record;
          t.rec = recordOfColumns(tname + QStringLiteral("%ROWTYPE"), cols);
          t.name = tname + QStringLiteral("%ROWTYPE");
          return t;
        }
        undeclared(first.pos, parts.join(QLatin1Char('.')));
        return t;
      }
      fail103(QStringLiteral("TYPE ROWTYPE"));
    }
    if (parts.size() == 1 && first.kind == Tok::Ident && scalarType(parts[0], t)) return t;
    if (parts.size() == 1) {
      if (const Sym *s = lookup(parts[0]); s && s->kind == Sym::Type) return s->type;
    }
    if ((parts.size() == 2 || (parts.size() == 3 && parts[0] == QLatin1String("SYS"))) && parts[parts.size() - 2] == QLatin1String("DBMS_OUTPUT") &&
        (parts.last() == QLatin1String("CHARARR") || parts.last() == QLatin1String("DBMSOUTPUT_LINESARRAY"))) {
      // the buffer's line array types
      t.base = TypeSpec::Collection;
      t.coll = std::make_shared<CollType>();
      t.coll->kind = parts.last() == QLatin1String("CHARARR") ? CollType::Assoc : CollType::Varray;
      t.coll->limit = 2147483647;
      t.coll->elem = TypeSpec::of(TypeSpec::Varchar);
      t.coll->elem.len = 32767;
      t.coll->name = parts.last();
      t.name = parts.last();
      return t;
    }
    if (parts.size() >= 2) {
      // pkg.type or schema.pkg.type
      const QString owner = parts.size() == 3 ? parts[0] : src.currentSchema();
      if (auto u = src.packageDeclaration(owner, parts[parts.size() - 2])) {
        noteDep(owner, parts[parts.size() - 2], u);
        if (u->pkg) {
          auto it = u->pkg->publicItems.constFind(parts.last());
          if (it != u->pkg->publicItems.constEnd() && it->kind == PackageDef::Item::Type) return it->type;
        }
      }
    }
    undeclared(first.pos, parts.join(QLatin1Char('.')));
    return t;
  }

  void noteDep(const QString &owner, const QString &name, const std::shared_ptr<const Unit> &u) {
    const QString key = owner + QLatin1Char('.') + name;
    if (depKeys.contains(key) || !u) return;
    depKeys.insert(key);
    unit->refs.push_back(u);
    if (u->objectId) unit->deps.append({u->objectId, u->ddlTime});
  }

  // ------------------------------------------------------------ expressions

  ExprP lit(const Value &v, const Token &t) {
    auto *x = at(new LitX, t);
    x->v = v;
    return ExprP(x);
  }
  ExprP bin(BinX::Op op, ExprP a, ExprP b, const Token &t) {
    auto *x = at(new BinX, t);
    x->op = op;
    x->a = std::move(a);
    x->b = std::move(b);
    if (op == BinX::Cat) x->type = TypeSpec::of(TypeSpec::Varchar);
    else if (op <= BinX::Pow) x->type = TypeSpec::of(TypeSpec::Number);
    else x->type = TypeSpec::of(TypeSpec::Boolean);
    return ExprP(x);
  }

  ExprP parseExpr() { return parseOr(); }

  ExprP parseOr() {
    ExprP a = parseAnd();
    while (isKw("OR")) {
      const Token &t = next();
      a = bin(BinX::Or, std::move(a), parseAnd(), t);
    }
    return a;
  }
  ExprP parseAnd() {
    ExprP a = parseNot();
    while (isKw("AND")) {
      const Token &t = next();
      a = bin(BinX::And, std::move(a), parseNot(), t);
    }
    return a;
  }
  ExprP parseNot() {
    if (isKw("NOT")) {
      const Token &t = next();
      auto *x = at(new UnX, t);
      x->op = '!';
      x->a = parseNot();
      x->type = TypeSpec::of(TypeSpec::Boolean);
      return ExprP(x);
    }
    return parseCmp();
  }
  ExprP parseCmp() {
    ExprP a = parseAdd();
    for (;;) {
      const Token &t = peek();
      if (t.isKw("IS")) {
        next();
        auto *x = at(new IsNullX, t);
        x->neg = acceptKw("NOT");
        expectKw("NULL", QStringLiteral("NULL"));
        x->a = std::move(a);
        x->type = TypeSpec::of(TypeSpec::Boolean);
        a.reset(x);
        continue;
      }
      bool neg = false;
      if (t.isKw("NOT") && (isKw("LIKE", 1) || isKw("BETWEEN", 1) || isKw("IN", 1))) {
        next();
        neg = true;
      }
      if (acceptKw("LIKE")) {
        auto *x = at(new LikeX, t);
        x->neg = neg;
        x->a = std::move(a);
        x->pat = parseAdd();
        if (acceptKw("ESCAPE")) x->esc = parseAdd();
        x->type = TypeSpec::of(TypeSpec::Boolean);
        a.reset(x);
        continue;
      }
      if (acceptKw("BETWEEN")) {
        auto *x = at(new BetweenX, t);
        x->neg = neg;
        x->a = std::move(a);
        x->lo = parseAdd();
        expectKw("AND");
        x->hi = parseAdd();
        x->type = TypeSpec::of(TypeSpec::Boolean);
        a.reset(x);
        continue;
      }
      if (acceptKw("IN")) {
        auto *x = at(new InX, t);
        x->neg = neg;
        x->a = std::move(a);
        expectOp("(");
        do {
          x->list.push_back(parseExpr());
        } while (acceptOp(","));
        expectOp(")");
        x->type = TypeSpec::of(TypeSpec::Boolean);
        a.reset(x);
        continue;
      }
      BinX::Op op;
      if (t.isOp("=")) op = BinX::Eq;
      else if (t.isOp("<>")) op = BinX::Ne;
      else if (t.isOp("<") && !isOp("<", 1)) op = BinX::Lt;
      else if (t.isOp(">")) op = BinX::Gt;
      else if (t.isOp("<=")) op = BinX::Le;
      else if (t.isOp(">=")) op = BinX::Ge;
      else break;
      next();
      a = bin(op, std::move(a), parseAdd(), t);
    }
    return a;
  }
  ExprP parseAdd() {
    ExprP a = parseMul();
    for (;;) {
      const Token &t = peek();
      BinX::Op op;
      if (t.isOp("+")) op = BinX::Add;
      else if (t.isOp("-")) op = BinX::Sub;
      else if (t.isOp("||")) op = BinX::Cat;
      else break;
      next();
      a = bin(op, std::move(a), parseMul(), t);
    }
    return a;
  }
  ExprP parseMul() {
    ExprP a = parsePow();
    for (;;) {
      const Token &t = peek();
      BinX::Op op;
      if (t.isOp("*")) op = BinX::Mul;
      else if (t.isOp("/")) op = BinX::Div;
      else break;
      next();
      a = bin(op, std::move(a), parsePow(), t);
    }
    return a;
  }
  ExprP parsePow() {
    ExprP a = parseUnary();
    if (isOp("**")) {
      const Token &t = next();
      a = bin(BinX::Pow, std::move(a), parseUnary(), t);
    }
    return a;
  }
  ExprP parseUnary() {
    if (isOp("-") || isOp("+")) {
      const Token &t = next();
      auto *x = at(new UnX, t);
      x->op = t.text.at(0).toLatin1();
      x->a = parseUnary();
      x->type = TypeSpec::of(TypeSpec::Number);
      return ExprP(x);
    }
    return parsePrimary();
  }

  static QString exprExpected() {
    return QStringLiteral("( - + case mod new not null <an identifier>\n   <a double-quoted delimited-identifier> <a bind variable>\n"
                          "   <a number> <a single-quoted SQL string>");
  }

  ExprP parsePrimary() {
    const Token &t = peek();
    switch (t.kind) {
    case Tok::Number: {
      next();
      QString s = t.text;
      Value v;
      if (s.endsWith(QLatin1Char('f'), Qt::CaseInsensitive) || s.endsWith(QLatin1Char('d'), Qt::CaseInsensitive)) {
        s.chop(1);
        auto d = parseOraNumber(s);
        v = Value::num(d ? *d : 0);
      } else {
        // NUMBER literals keep every digit a double would lose
        std::optional<OraNumber> n = OraNumber::parse(s);
        if (n && !n->toOracle()) error(t.pos, QStringLiteral("PLS-00569: numeric overflow or underflow"));
        v = n ? Value::num(*n) : Value::num(0);
      }
      ExprP e = lit(v, t);
      e->type = TypeSpec::of(TypeSpec::Number);
      return e;
    }
    case Tok::String: {
      next();
      ExprP e = lit(Value::str(t.text), t);
      e->type = TypeSpec::of(TypeSpec::Varchar);
      return e;
    }
    case Tok::Bind: return parseBindRef();
    case Tok::Op:
      if (t.isOp("(")) {
        next();
        ExprP e = parseExpr();
        expectOp(")", QStringLiteral(". ( ) , * @ % & - + / at mod remainder rem <an exponent (**)> and or ||"));
        return e;
      }
      fail103(exprExpected());
    case Tok::Ident:
      if (t.isKw("NULL")) { next(); return lit(Value(), t); }
      if (t.isKw("TRUE") || t.isKw("FALSE")) {
        next();
        ExprP e = lit(Value::boolean(t.isKw("TRUE")), t);
        e->type = TypeSpec::of(TypeSpec::Boolean);
        return e;
      }
      if (t.isKw("CASE")) return parseCaseExpr();
      if ((t.isKw("DATE") || t.isKw("TIMESTAMP")) && peek(1).kind == Tok::String) {
        next();
        const Token &s = next();
        try {
          const bool ts = t.isKw("TIMESTAMP");
          const double jd = parseDate(s.text, ts ? QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF") : QStringLiteral("YYYY-MM-DD"), ts);
          return lit(Value::date(jd, ts), t);
        } catch (const DbException &e) {
          error(s.pos, QStringLiteral("PLS-00166: bad format for date, time, timestamp or interval literal"));
          return lit(Value(), t);
        }
      }
      if (t.isKw("SQL") && isOp("%", 1)) {
        next();
        next();
        return cursorAttr(nullptr, t);
      }
      if (t.isKw("SQLCODE") || t.isKw("SQLERRM")) {
        next();
        auto *x = at(new SqlcodeX, t);
        x->errm = t.isKw("SQLERRM");
        if (x->errm && acceptOp("(")) {
          x->arg = parseExpr();
          expectOp(")");
        }
        x->type = TypeSpec::of(x->errm ? TypeSpec::Varchar : TypeSpec::Number);
        return ExprP(x);
      }
      if (reserved().contains(t.text) && !t.isKw("EXISTS")) fail103(exprExpected());
      return parseName(false);
    case Tok::QuotedIdent: return parseName(false);
    case Tok::End: fail103(exprExpected());
    }
    fail103(exprExpected());
  }

  ExprP parseCaseExpr() {
    const Token &t = next(); // CASE
    auto *x = at(new CaseX, t);
    ExprP keep(x);
    if (!isKw("WHEN")) x->sel = parseExpr();
    while (acceptKw("WHEN")) {
      ExprP w = parseExpr();
      expectKw("THEN");
      ExprP v = parseExpr();
      if (x->type.base == TypeSpec::Any) x->type = v->type;
      x->whens.emplace_back(std::move(w), std::move(v));
    }
    if (x->whens.empty()) fail103(QStringLiteral("when"));
    if (acceptKw("ELSE")) x->els = parseExpr();
    expectKw("END", QStringLiteral("else end when"));
    return keep;
  }

  ExprP cursorAttr(ExprP cursor, const Token &t) {
    const Token &a = peek();
    auto *x = at(new AttrX, t);
    ExprP keep(x);
    x->cursor = std::move(cursor);
    if (a.isKw("FOUND")) { x->attr = AttrX::Found; x->type = TypeSpec::of(TypeSpec::Boolean); }
    else if (a.isKw("NOTFOUND")) { x->attr = AttrX::NotFound; x->type = TypeSpec::of(TypeSpec::Boolean); }
    else if (a.isKw("ISOPEN")) { x->attr = AttrX::IsOpen; x->type = TypeSpec::of(TypeSpec::Boolean); }
    else if (a.isKw("ROWCOUNT")) { x->attr = AttrX::RowCount; x->type = TypeSpec::of(TypeSpec::Number); }
    else fail103(QStringLiteral("FOUND NOTFOUND ISOPEN ROWCOUNT"));
    next();
    return keep;
  }

  // :name (a bind of the calling statement) or :NEW/:OLD in a trigger, with fields.
  ExprP parseBindRef() {
    const Token &t = next();
    QString name = t.text;
    int index = -1;
    if (trigger && (name == trigger->newName || name == trigger->oldName)) {
      index = name == trigger->newName ? trigger->newBind : trigger->oldBind;
    } else if (trigger) {
      error(t.pos, QStringLiteral("PLS-00049: bad bind variable '%1'").arg(name));
      return lit(Value(), t);
    } else {
      index = int(unit->bindNames.indexOf(name));
      if (index < 0) {
        unit->bindNames << name;
        index = int(unit->bindNames.size()) - 1;
      }
    }
    auto *b = at(new BindX, t);
    b->index = index;
    b->name = name;
    ExprP e(b);
    if (trigger && (name == trigger->newName || name == trigger->oldName)) e->type = triggerRowType;
    return postfix(std::move(e), t);
  }
  TypeSpec triggerRowType;

  // ------------------------------------------------------------ names

  ExprP postfix(ExprP e, const Token &t0) {
    for (;;) {
      if (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
        const QString m = peek(1).text;
        static const QSet<QString> methodNames = {QStringLiteral("COUNT"), QStringLiteral("FIRST"), QStringLiteral("LAST"),
                                                  QStringLiteral("NEXT"),  QStringLiteral("PRIOR"), QStringLiteral("EXISTS"),
                                                  QStringLiteral("LIMIT"), QStringLiteral("DELETE"), QStringLiteral("EXTEND"),
                                                  QStringLiteral("TRIM")};
        // a bind of unknown shape: a collection when used like one (:arr.COUNT)
        if (e->type.base == TypeSpec::Collection || (e->type.base == TypeSpec::Any && dynamic_cast<BindX *>(e.get()) && methodNames.contains(m))) {
          static const QHash<QString, CollMethodX::M> methods = {
              {QStringLiteral("COUNT"), CollMethodX::Count}, {QStringLiteral("FIRST"), CollMethodX::First},
              {QStringLiteral("LAST"), CollMethodX::Last},   {QStringLiteral("NEXT"), CollMethodX::Next},
              {QStringLiteral("PRIOR"), CollMethodX::Prior}, {QStringLiteral("EXISTS"), CollMethodX::Exists},
              {QStringLiteral("LIMIT"), CollMethodX::Limit}, {QStringLiteral("DELETE"), CollMethodX::Delete},
              {QStringLiteral("EXTEND"), CollMethodX::Extend}, {QStringLiteral("TRIM"), CollMethodX::Trim}};
          auto it = methods.constFind(m);
          if (it == methods.constEnd()) {
            error(peek(1).pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m));
            next();
            next();
            continue;
          }
          next();
          next();
          auto *x = at(new CollMethodX, t0);
          x->m = *it;
          x->base = std::move(e);
          x->type = TypeSpec::of(*it == CollMethodX::Exists ? TypeSpec::Boolean : TypeSpec::Number);
          if (*it == CollMethodX::First || *it == CollMethodX::Last || *it == CollMethodX::Next || *it == CollMethodX::Prior) {
            if (x->base->type.coll && x->base->type.coll->stringKey) x->type = TypeSpec::of(TypeSpec::Varchar);
          }
          if (acceptOp("(")) {
            if (!isOp(")")) {
              x->arg = parseExpr();
              if (acceptOp(",")) x->arg2 = parseExpr();
            }
            expectOp(")");
          }
          e.reset(x);
          continue;
        }
        next();
        next();
        auto *x = at(new FieldX, t0);
        x->name = m;
        if (e->type.base == TypeSpec::Record && e->type.rec) {
          x->index = e->type.rec->index(m);
          if (x->index < 0) error(t0.pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m));
          else x->type = e->type.rec->types[size_t(x->index)];
        } else if (e->type.base != TypeSpec::Any) {
          error(t0.pos, QStringLiteral("PLS-00487: Invalid reference to variable '%1'").arg(exprName(*e)));
        }
        x->base = std::move(e);
        e.reset(x);
        continue;
      }
      if (isOp("(") && (e->type.base == TypeSpec::Collection || e->type.base == TypeSpec::Any) && e->assignable()) {
        next();
        auto *x = at(new ElemX, t0);
        x->key = parseExpr();
        expectOp(")");
        if (e->type.coll) x->type = e->type.coll->elem;
        x->base = std::move(e);
        e.reset(x);
        continue;
      }
      if (isOp("%") && e->type.base == TypeSpec::RefCursor) {
        next();
        return cursorAttr(std::move(e), t0);
      }
      return e;
    }
  }

  static QString exprName(const Expr &e) {
    if (auto *v = dynamic_cast<const VarX *>(&e)) return v->name;
    if (auto *v = dynamic_cast<const PkgVarX *>(&e)) return v->name;
    if (auto *v = dynamic_cast<const BindX *>(&e)) return QLatin1Char(':') + v->name;
    if (auto *f = dynamic_cast<const FieldX *>(&e)) return exprName(*f->base) + QLatin1Char('.') + f->name;
    return QStringLiteral("expression");
  }

  struct Actual {
    QString name;
    ExprP e;
    int pos = 0;
  };
  std::vector<Actual> parseActuals() {
    std::vector<Actual> out;
    if (!acceptOp("(")) return out;
    if (acceptOp(")")) return out;
    do {
      Actual a;
      a.pos = peek().pos;
      if ((peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) && isOp("=>", 1)) {
        a.name = next().text;
        next();
      }
      a.e = parseExpr();
      out.push_back(std::move(a));
    } while (acceptOp(","));
    expectOp(")", QStringLiteral(". ( ) , * @ % & - + / at mod remainder rem <an exponent (**)> and or ||"));
    return out;
  }

  // Matches actuals to one of the candidates and builds the call.
  ExprP makeCall(const std::vector<const Subprogram *> &cands, Callee callee, std::vector<Actual> actuals, const Token &t0,
                 const QString &display, bool stmt) {
    const Subprogram *best = nullptr;
    bool kindSeen = false;
    for (const Subprogram *sp : cands) {
      if (sp->isFunction == stmt) continue;
      kindSeen = true;
      if (actuals.size() > sp->params.size()) continue;
      std::vector<bool> given(sp->params.size(), false);
      bool ok = true;
      for (size_t k = 0; k < actuals.size() && ok; ++k) {
        const int idx = actuals[k].name.isEmpty() ? int(k) : sp->paramIndex(actuals[k].name);
        if (idx < 0) ok = false;
        else given[size_t(idx)] = true;
      }
      for (size_t k = 0; k < sp->params.size() && ok; ++k)
        if (!given[k] && !sp->params[k].def) ok = false;
      if (ok) {
        best = sp;
        break;
      }
    }
    if (!kindSeen) {
      if (stmt) error(t0.pos, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(display));
      else error(t0.pos, QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(display));
      return lit(Value(), t0);
    }
    if (!best) {
      error(t0.pos, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(display));
      return lit(Value(), t0);
    }
    auto *x = at(new CallX, t0);
    ExprP keep(x);
    callee.sp = best;
    x->callee = callee;
    x->args.resize(best->params.size());
    for (size_t k = 0; k < actuals.size(); ++k) {
      const int idx = actuals[k].name.isEmpty() ? int(k) : best->paramIndex(actuals[k].name);
      const ParamDef &p = best->params[size_t(idx)];
      if (p.mode != ParamDirection::In && !actuals[k].e->assignable())
        error(actuals[k].pos, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(exprName(*actuals[k].e)));
      x->args[size_t(idx)] = std::move(actuals[k].e);
    }
    x->type = best->ret;
    return keep;
  }

  ExprP builtinCall(const QString &name, const Token &t0, bool stmt, bool *found) {
    const BuiltinSig *b = findBuiltin(name);
    *found = b != nullptr;
    if (!b) return nullptr;
    std::vector<Actual> actuals = parseActuals();
    if (b->isProc != stmt) {
      if (stmt) error(t0.pos, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(name.section(QLatin1Char('.'), -1)));
      else error(t0.pos, QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(name.section(QLatin1Char('.'), -1)));
      return lit(Value(), t0);
    }
    auto *x = at(new BuiltinX, t0);
    ExprP keep(x);
    x->name = name;
    x->fn = b->fn;
    x->raw = b->raw;
    x->type = b->ret;
    const int n = int(actuals.size());
    if (n < b->minArgs || (b->maxArgs >= 0 && n > b->maxArgs)) {
      error(t0.pos, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name.section(QLatin1Char('.'), -1)));
      return lit(Value(), t0);
    }
    x->args.resize(size_t(std::max(n, int(b->params.size()))));
    int positional = 0;
    for (auto &a : actuals) {
      int idx = positional++;
      if (!a.name.isEmpty()) {
        idx = int(b->params.indexOf(a.name));
        if (idx < 0) {
          error(a.pos, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name.section(QLatin1Char('.'), -1)));
          return lit(Value(), t0);
        }
      }
      if (size_t(idx) < b->outParams.size() && b->outParams[size_t(idx)] && !a.e->assignable())
        error(a.pos, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(exprName(*a.e)));
      x->args[size_t(idx)] = std::move(a.e);
    }
    if (b->maxArgs >= 0) x->args.resize(size_t(std::max(n, int(b->params.size()))));
    return keep;
  }

  ExprP sqlFunction(const QString &sqlName, const Token &t0) {
    std::vector<Actual> actuals = parseActuals();
    auto *x = at(new SqlFnX, t0);
    ExprP keep(x);
    QStringList ph;
    for (size_t k = 0; k < actuals.size(); ++k) {
      ph << QStringLiteral(":Q$%1").arg(k + 1);
      x->args.push_back(std::move(actuals[k].e));
    }
    x->sql = QStringLiteral("SELECT %1%2 FROM DUAL").arg(sqlName, actuals.empty() && !isSqlFunctionWithParens(sqlName) ? QString() : QLatin1Char('(') + ph.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return keep;
  }

  Callee localCallee(const Sym &s) {
    Callee c;
    if (s.level < 0) return c;
    const bool pkgLevel = s.level >= 0 && size_t(s.level) < frames.size() && !frames[size_t(s.level)].sp;
    c.depth = pkgLevel ? -1 : level() - s.level;
    if (pkgLevel && pkg) {
      c.pkg = pkg;
      c.owner = pkg->owner;
      c.package = pkg->name;
    }
    return c;
  }

  // Member of a package: variable, constant, cursor or subprogram.
  ExprP packageMember(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &pname, const Token &t0, bool stmt) {
    const Token &mt = peek();
    const QString m = ident();
    noteDep(owner, pname, u);
    if (!u->valid()) {
      error(t0.pos, QStringLiteral("PLS-00905: object %1.%2 is invalid").arg(owner, pname));
      if (isOp("(")) parseActuals();
      return lit(Value(), t0);
    }
    PackageDef *def = u->pkg.get();
    auto it = def->publicItems.constFind(m);
    if (it != def->publicItems.constEnd()) {
      if (it->kind == PackageDef::Item::Var || it->kind == PackageDef::Item::Const || it->kind == PackageDef::Item::Cursor) {
        auto *x = at(new PkgVarX, t0);
        x->pkg = def;
        x->slot = it->slot;
        x->constant = it->kind != PackageDef::Item::Var;
        x->name = pname + QLatin1Char('.') + m;
        x->type = it->type;
        if (it->kind == PackageDef::Item::Cursor) {
          x->type = TypeSpec::of(TypeSpec::RefCursor);
          if (acceptOp("%")) return cursorAttr(ExprP(x), t0);
          return ExprP(x);
        }
        return postfix(ExprP(x), t0);
      }
      error(mt.pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m));
      return lit(Value(), t0);
    }
    auto sp = def->subprograms.constFind(m);
    if (sp == def->subprograms.constEnd()) {
      error(mt.pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(m));
      if (isOp("(")) parseActuals();
      return lit(Value(), t0);
    }
    Callee c;
    c.owner = owner;
    c.package = pname;
    c.name = m;
    c.pkg = def;
    return makeCall(*sp, c, parseActuals(), t0, m, stmt);
  }

  ExprP parseName(bool stmt) {
    const Token &t0 = next();
    const QString name = t0.text;
    if (whenMode && (name == trigger->newName || name == trigger->oldName)) {
      auto *b = at(new BindX, t0);
      b->index = name == trigger->newName ? trigger->newBind : trigger->oldBind;
      b->name = name;
      b->type = triggerRowType;
      return postfix(ExprP(b), t0);
    }
    if (const Sym *s = lookup(name)) {
      switch (s->kind) {
      case Sym::Var:
      case Sym::PkgVar: return postfix(varRef(*s, name, t0), t0);
      case Sym::Cursor: {
        ExprP e = varRef(*s, name, t0);
        e->type = TypeSpec::of(TypeSpec::RefCursor);
        if (acceptOp("%")) return cursorAttr(std::move(e), t0);
        return e;
      }
      case Sym::Proc: {
        auto actuals = parseActuals();
        return makeCall(s->procs, localCallee(*s), std::move(actuals), t0, name, stmt);
      }
      case Sym::Type:
        if (s->type.base == TypeSpec::Collection && s->type.coll) {
          auto actuals = parseActuals();
          auto *x = at(new CollCtorX, t0);
          x->ct = s->type.coll;
          x->type = s->type;
          for (auto &a : actuals) x->args.push_back(std::move(a.e));
          return ExprP(x);
        }
        error(t0.pos, QStringLiteral("PLS-00330: invalid use of type name or subtype name"));
        return lit(Value(), t0);
      case Sym::Exc:
        error(t0.pos, QStringLiteral("PLS-00321: expression '%1' is inappropriate as the left hand side of an assignment statement").arg(name));
        return lit(Value(), t0);
      }
    }
    const QString schema = src.currentSchema();
    // SYS.DBMS_OUTPUT.PUT_LINE and friends
    if (name == QLatin1String("SYS") && isOp(".") && isOp(".", 2) && peek(1).kind == Tok::Ident && peek(3).kind == Tok::Ident &&
        findBuiltin(peek(1).text + QLatin1Char('.') + peek(3).text)) {
      const QString full = peek(1).text + QLatin1Char('.') + peek(3).text;
      next();
      next();
      next();
      next();
      bool found = false;
      return builtinCall(full, t0, stmt, &found);
    }
    if (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
      const QString m = peek(1).text;
      // built-in packages
      bool found = false;
      if (findBuiltin(name + QLatin1Char('.') + m)) {
        next();
        next();
        return builtinCall(name + QLatin1Char('.') + m, t0, stmt, &found);
      }
      if ((m == QLatin1String("NEXTVAL") || m == QLatin1String("CURRVAL")) && src.isSequence({name})) {
        next();
        next();
        auto *x = at(new SqlFnX, t0);
        x->sql = QStringLiteral("SELECT %1.%2 FROM DUAL").arg(quarn::SqlText::quoteIdentifier(name), m);
        x->type = TypeSpec::of(TypeSpec::Number);
        return ExprP(x);
      }
      if (auto u = src.packageDeclaration(schema, name)) {
        next();
        return packageMember(u, schema, name, t0, stmt);
      }
      if (src.schemaExists(name)) {
        next();
        const Token &t1 = next();
        if (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
          const QString m2 = peek(1).text;
          if ((m2 == QLatin1String("NEXTVAL") || m2 == QLatin1String("CURRVAL")) && src.isSequence({name, t1.text})) {
            next();
            next();
            auto *x = at(new SqlFnX, t0);
            x->sql = QStringLiteral("SELECT %1.%2.%3 FROM DUAL").arg(quarn::SqlText::quoteIdentifier(name), quarn::SqlText::quoteIdentifier(t1.text), m2);
            x->type = TypeSpec::of(TypeSpec::Number);
            return ExprP(x);
          }
          if (auto u = src.packageDeclaration(name, t1.text)) {
            next();
            return packageMember(u, name, t1.text, t0, stmt);
          }
        }
        if (auto u = src.standalone(name, t1.text)) return standaloneCall(u, name, t1.text, t0, stmt);
        undeclared(t0.pos, name + QLatin1Char('.') + t1.text);
        if (isOp("(")) parseActuals();
        return lit(Value(), t0);
      }
      undeclared(t0.pos, name);
      next();
      next();
      if (isOp("(")) parseActuals();
      return lit(Value(), t0);
    }
    if (auto u = src.standalone(schema, name)) return standaloneCall(u, schema, name, t0, stmt);
    bool found = false;
    ExprP b = builtinCall(name, t0, stmt, &found);
    if (found) return b;
    if (!stmt && isSqlFunction(name)) {
      ExprP e = sqlFunction(name, t0);
      e->type = sqlFunctionType(name);
      return e;
    }
    undeclared(t0.pos, name);
    if (isOp("(")) parseActuals();
    return lit(Value(), t0);
  }


  ExprP standaloneCall(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &name, const Token &t0, bool stmt) {
    noteDep(owner, name, u);
    if (!u->valid() || !u->main) {
      error(t0.pos, QStringLiteral("PLS-00905: object %1.%2 is invalid").arg(owner, name));
      if (isOp("(")) parseActuals();
      return lit(Value(), t0);
    }
    Callee c;
    c.owner = owner;
    c.name = name;
    return makeCall({u->main.get()}, c, parseActuals(), t0, name, stmt);
  }

  // ------------------------------------------------------------ statements

  bool atStmtEnd() const {
    return atEnd() || isKw("END") || isKw("ELSE") || isKw("ELSIF") || isKw("WHEN") || isKw("EXCEPTION");
  }
  static QString stmtExpected() {
    return QStringLiteral("( begin case declare exit for goto if loop mod null pragma\n   raise return select update while with <an identifier>\n"
                          "   <a double-quoted delimited-identifier> <a bind variable> <<\n   continue close current delete fetch lock insert open rollback\n"
                          "   savepoint set sql execute commit forall merge pipe purge");
  }

  StmtList parseStmts() {
    StmtList out;
    while (!atStmtEnd()) {
      const size_t errs = unit->errors.size();
      const Token &st = peek();
      sqlStatement = false;
      StmtP s = parseStatement();
      bool innerIgnored = false; // a nested statement already carries the "ignored" entry
      for (size_t k = errs; k < unit->errors.size(); ++k)
        innerIgnored = innerIgnored || unit->errors[k].text.endsWith(QLatin1String("Statement ignored"));
      if (unit->errors.size() > errs && !wholeUnitError && !innerIgnored)
        error(st.pos, sqlStatement ? QStringLiteral("PL/SQL: SQL Statement ignored") : QStringLiteral("PL/SQL: Statement ignored"));
      wholeUnitError = false;
      if (s) out.push_back(std::move(s));
    }
    if (out.empty()) fail103(stmtExpected());
    return out;
  }
  bool sqlStatement = false;
  bool wholeUnitError = false; // an error about the subprogram, not the statement

  template <class S> S *stmtAt(S *s, const Token &t) { return at(s, t); }

  QString parseLabel() {
    if (isOp("<") && isOp("<", 1)) {
      next();
      next();
      const QString l = ident();
      expectOp(">");
      expectOp(">");
      return l;
    }
    return QString();
  }

  StmtP parseStatement() {
    const QString label = parseLabel();
    const Token &t = peek();
    if (!label.isEmpty()) {
      if (t.isKw("LOOP") || t.isKw("WHILE") || t.isKw("FOR")) return parseLoop(label);
      if (t.isKw("DECLARE") || t.isKw("BEGIN")) return parseNestedBlock(label);
      if (atStmtEnd()) fail103(stmtExpected());
      return parseStatement();
    }
    if (t.kind == Tok::Ident) {
      if (t.isKw("IF")) return parseIf();
      if (t.isKw("CASE")) return parseCaseStmt();
      if (t.isKw("LOOP") || t.isKw("WHILE") || t.isKw("FOR")) return parseLoop(QString());
      if (t.isKw("EXIT") || t.isKw("CONTINUE")) return parseExit();
      if (t.isKw("RETURN")) return parseReturn();
      if (t.isKw("RAISE")) return parseRaise();
      if (t.isKw("NULL")) {
        next();
        expectOp(";");
        return StmtP(stmtAt(new NullS, t));
      }
      if (t.isKw("DECLARE") || t.isKw("BEGIN")) return parseNestedBlock(QString());
      if (t.isKw("OPEN")) return parseOpen();
      if (t.isKw("FETCH")) return parseFetch();
      if (t.isKw("CLOSE")) {
        next();
        auto *s = stmtAt(new CloseS, t);
        StmtP keep(s);
        s->cursor = cursorTarget();
        expectSemi();
        return keep;
      }
      if (t.isKw("EXECUTE") && isKw("IMMEDIATE", 1)) return parseExecImmediate();
      if (t.isKw("FORALL")) return parseForAll();
      if (t.isKw("SELECT") || t.isKw("WITH") || t.isKw("INSERT") || t.isKw("UPDATE") || t.isKw("DELETE") || t.isKw("MERGE") ||
          t.isKw("COMMIT") || t.isKw("ROLLBACK") || t.isKw("SAVEPOINT") || t.isKw("LOCK") || (t.isKw("SET") && isKw("TRANSACTION", 1)))
        return parseSqlStatement();
      if (t.isKw("GOTO") || t.isKw("PIPE")) {
        error(t.pos, QStringLiteral("PLS-00999: implementation restriction (may be temporary) %1 is not supported").arg(t.text));
        while (!atEnd() && !isOp(";")) next();
        expectSemi();
        return nullptr;
      }
    }
    if (t.kind == Tok::Bind) {
      ExprP target = parseBindRef();
      return finishAssign(std::move(target), t);
    }
    if (t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) {
      if (t.kind == Tok::Ident && reserved().contains(t.text)) fail103(stmtExpected());
      ExprP e = parseName(true);
      if (isOp(":=") || isOp("=")) return finishAssign(std::move(e), t);
      auto *cm = dynamic_cast<CollMethodX *>(e.get());
      if (dynamic_cast<CallX *>(e.get()) || dynamic_cast<BuiltinX *>(e.get()) ||
          (cm && (cm->m == CollMethodX::Delete || cm->m == CollMethodX::Extend || cm->m == CollMethodX::Trim)) ||
          dynamic_cast<LitX *>(e.get())) {
        expectSemi();
        auto *s = stmtAt(new CallS, t);
        s->call = std::move(e);
        return StmtP(s);
      }
      if (isOp(";")) {
        error(t.pos, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(t.text));
        next();
        return nullptr;
      }
      fail103(QStringLiteral(":= . ( @ % ;"));
    }
    fail103(stmtExpected());
  }

  StmtP finishAssign(ExprP target, const Token &t) {
    if (isOp("=")) fail103(QStringLiteral(":= . ( @ % ;"));
    expectOp(":=", QStringLiteral(":= . ( @ % ;"));
    if (!target->assignable() && !dynamic_cast<LitX *>(target.get()))
      error(t.pos, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(exprName(*target)));
    auto *s = stmtAt(new AssignS, t);
    StmtP keep(s);
    s->target = std::move(target);
    s->value = parseExpr();
    expectSemi();
    return keep;
  }

  StmtP parseIf() {
    const Token &t = next();
    auto *s = stmtAt(new IfS, t);
    StmtP keep(s);
    ExprP c = parseExpr();
    expectKw("THEN", QStringLiteral("then and or"));
    s->branches.emplace_back(std::move(c), parseStmts());
    for (;;) {
      if (acceptKw("ELSIF")) {
        ExprP c2 = parseExpr();
        expectKw("THEN", QStringLiteral("then and or"));
        s->branches.emplace_back(std::move(c2), parseStmts());
        continue;
      }
      if (acceptKw("ELSE")) {
        s->otherwise = parseStmts();
      }
      break;
    }
    expectKw("END", QStringLiteral("else elsif end"));
    expectKw("IF", QStringLiteral("if"));
    expectSemi();
    return keep;
  }

  StmtP parseCaseStmt() {
    const Token &t = next();
    auto *s = stmtAt(new CaseS, t);
    StmtP keep(s);
    if (!isKw("WHEN")) s->sel = parseExpr();
    while (acceptKw("WHEN")) {
      ExprP w = parseExpr();
      expectKw("THEN");
      s->whens.emplace_back(std::move(w), parseStmts());
    }
    if (s->whens.empty()) fail103(QStringLiteral("when"));
    if (acceptKw("ELSE")) {
      s->hasElse = true;
      s->otherwise = parseStmts();
    }
    expectKw("END", QStringLiteral("else end when"));
    expectKw("CASE", QStringLiteral("case"));
    if (isIdent()) next();
    expectSemi();
    return keep;
  }

  StmtList loopBody(const QString &label) {
    expectKw("LOOP", QStringLiteral("loop"));
    loopLabels.push_back(label);
    ++loopDepth;
    StmtList body = parseStmts();
    --loopDepth;
    loopLabels.pop_back();
    expectKw("END", QStringLiteral("end"));
    expectKw("LOOP", QStringLiteral("loop"));
    if (isIdent()) next();
    expectSemi();
    return body;
  }

  StmtP parseLoop(const QString &label) {
    const Token &t = next();
    if (t.isKw("LOOP")) {
      --i;
      auto *s = stmtAt(new LoopS, t);
      StmtP keep(s);
      s->label = label;
      s->body = loopBody(label);
      return keep;
    }
    if (t.isKw("WHILE")) {
      auto *s = stmtAt(new LoopS, t);
      StmtP keep(s);
      s->label = label;
      s->whileCond = parseExpr();
      s->body = loopBody(label);
      return keep;
    }
    // FOR
    const Token &vt = peek();
    const QString var = ident();
    expectKw("IN", QStringLiteral("in"));
    const bool reverse = acceptKw("REVERSE");
    // cursor FOR loop: FOR r IN c[(args)] LOOP / FOR r IN (SELECT ...) LOOP
    const Sym *cs = (!reverse && isIdent()) ? lookup(peek().text) : nullptr;
    if (!reverse && ((cs && cs->kind == Sym::Cursor) || (isOp("(") && (isKw("SELECT", 1) || isKw("WITH", 1))))) {
      auto *s = stmtAt(new ForCurS, t);
      StmtP keep(s);
      s->label = label;
      if (cs && cs->kind == Sym::Cursor) {
        const Token &ct = next();
        s->cursor = varRef(*cs, ct.text, ct);
        s->cursorDecl = cs->cursor;
        for (auto &a : parseActuals()) s->cursorArgs.push_back(std::move(a.e));
        s->rowType = cs->cursor->rowType;
      } else {
        next(); // (
        size_t end = matchingParen(i - 1);
        s->query = sqlText(i, end, nullptr, nullptr);
        s->rowType = describe(s->query, t.pos);
        i = end + 1;
      }
      pushScope();
      TypeSpec rt;
      rt.base = TypeSpec::Record;
      rt.rec = s->rowType;
      declareVar(var, rt, false, vt.pos, &s->slot);
      s->body = loopBody(label);
      popScope();
      return keep;
    }
    auto *s = stmtAt(new ForNumS, t);
    StmtP keep(s);
    s->label = label;
    s->reverse = reverse;
    s->lo = parseAdd();
    expectOp("..", QStringLiteral(".. * & - + / at mod remainder rem <an exponent (**)> ||"));
    s->hi = parseAdd();
    pushScope();
    TypeSpec it = TypeSpec::of(TypeSpec::Integer);
    Sym &sym = declareVar(var, it, true, vt.pos, &s->slot);
    (void)sym;
    s->body = loopBody(label);
    popScope();
    return keep;
  }

  size_t matchingParen(size_t openIdx) {
    int depth = 0;
    for (size_t k = openIdx; k < toks.size(); ++k) {
      if (toks[k].isOp("(")) ++depth;
      else if (toks[k].isOp(")")) {
        if (--depth == 0) return k;
      } else if (toks[k].kind == Tok::End) break;
    }
    i = toks.size() - 1;
    fail103(QStringLiteral(")"));
  }

  StmtP parseExit() {
    const Token &t = next();
    auto *s = stmtAt(new ExitS, t);
    StmtP keep(s);
    s->isContinue = t.isKw("CONTINUE");
    if (isIdent() && !isKw("WHEN")) {
      const Token &lt = next();
      s->label = lt.text;
      if (std::find(loopLabels.begin(), loopLabels.end(), s->label) == loopLabels.end())
        error(lt.pos, QStringLiteral("PLS-00373: EXIT label '%1' must label a LOOP statement").arg(s->label));
    }
    if (acceptKw("WHEN")) s->when = parseExpr();
    expectSemi();
    if (loopDepth == 0) error(t.pos, QStringLiteral("PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop"));
    return keep;
  }

  StmtP parseReturn() {
    const Token &t = next();
    auto *s = stmtAt(new ReturnS, t);
    StmtP keep(s);
    const Subprogram *sp = curSp();
    if (!isOp(";")) {
      s->value = parseExpr();
      if (!sp || !sp->isFunction) error(t.pos, QStringLiteral("PLS-00372: In a procedure, RETURN statement cannot contain an expression"));
    } else if (sp && sp->isFunction) {
      error(t.pos, QStringLiteral("PLS-00503: RETURN <value> statement required for this return from function"));
      wholeUnitError = true;
    }
    expectSemi();
    return keep;
  }

  StmtP parseRaise() {
    const Token &t = next();
    auto *s = stmtAt(new RaiseS, t);
    StmtP keep(s);
    if (isOp(";")) {
      if (handlerDepth == 0)
        error(t.pos, QStringLiteral("PLS-00367: a \"raise\" statement with no exception name must be inside an exception handler"));
      next();
      return keep;
    }
    resolveException(s->exc, s->code, s->predefinedMessage);
    expectSemi();
    return keep;
  }

  // Exception name in RAISE or a handler: user, package or predefined.
  void resolveException(const ExcDecl *&exc, int &code, QString &msg) {
    const Token &t = peek();
    QStringList parts;
    parts << ident();
    while (acceptOp(".")) parts << ident();
    if (parts.size() == 1) {
      if (const Sym *s = lookup(parts[0])) {
        if (s->kind == Sym::Exc) {
          exc = s->exc;
          return;
        }
      }
      auto it = predefined().constFind(parts[0]);
      if (it != predefined().constEnd()) {
        code = *it;
        msg = predefinedMessage(code);
        return;
      }
    } else {
      const QString owner = parts.size() == 3 ? parts[0] : src.currentSchema();
      if (parts[0] == QLatin1String("STANDARD") && predefined().contains(parts[1])) {
        code = predefined().value(parts[1]);
        msg = predefinedMessage(code);
        return;
      }
      if (auto u = src.packageDeclaration(owner, parts[parts.size() - 2])) {
        noteDep(owner, parts[parts.size() - 2], u);
        if (u->pkg) {
          auto it = u->pkg->publicItems.constFind(parts.last());
          if (it != u->pkg->publicItems.constEnd() && it->kind == PackageDef::Item::Exc) {
            exc = it->exc;
            return;
          }
        }
      }
    }
    undeclared(t.pos, parts.join(QLatin1Char('.')));
  }

  // ------------------------------------------------------------ embedded SQL

  QHash<QString, QSet<QString>> tableColsCache;

  QSet<QString> columnsOf(size_t start, size_t end) {
    QSet<QString> cols;
    for (size_t k = start; k < end; ++k) {
      const Token &t = toks[k];
      if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) continue;
      if (k > start && toks[k - 1].isOp(".")) continue;
      QStringList name{t.text};
      if (toks[k + 1].isOp(".") && (toks[k + 2].kind == Tok::Ident || toks[k + 2].kind == Tok::QuotedIdent)) name << toks[k + 2].text;
      for (int n = name.size(); n >= 1; --n) {
        const QStringList nm = name.mid(0, n);
        const QString key = nm.join(QLatin1Char('.'));
        auto it = tableColsCache.constFind(key);
        if (it == tableColsCache.constEnd()) {
          QSet<QString> set;
          QString owner, tname;
          std::vector<ColumnInfo> ci;
          if (src.table(nm, &owner, &tname, &ci))
            for (const auto &c : ci) set.insert(c.name);
          it = tableColsCache.insert(key, set);
        }
        cols.unite(*it);
        // a table alias hides a PL/SQL name as a column does
        if (!it->isEmpty()) {
          size_t a = k + size_t(2 * n - 1);
          if (a < end && toks[a].isKw("AS")) ++a;
          static const QSet<QString> notAlias = {
              QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
              QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("ON"), QStringLiteral("USING"),
              QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("UNION"),
              QStringLiteral("MINUS"), QStringLiteral("INTERSECT"), QStringLiteral("SET"), QStringLiteral("VALUES"), QStringLiteral("HAVING"),
              QStringLiteral("FOR"), QStringLiteral("PARTITION"), QStringLiteral("RETURNING"), QStringLiteral("RETURN"), QStringLiteral("SAMPLE"),
              QStringLiteral("WITH"), QStringLiteral("OUTER"), QStringLiteral("LOG"), QStringLiteral("INTO"), QStringLiteral("SELECT")};
          if (a < end && (toks[a].kind == Tok::Ident || toks[a].kind == Tok::QuotedIdent) && !notAlias.contains(toks[a].text))
            cols.insert(toks[a].text);
        }
      }
    }
    return cols;
  }

  bool isPackageVarRef(size_t k) {
    const Token &a = toks[k];
    if (!toks[k + 1].isOp(".") || (toks[k + 2].kind != Tok::Ident && toks[k + 2].kind != Tok::QuotedIdent)) return false;
    auto u = src.packageDeclaration(src.currentSchema(), a.text);
    if (!u || !u->pkg) return false;
    auto it = u->pkg->publicItems.constFind(toks[k + 2].text);
    return it != u->pkg->publicItems.constEnd() && (it->kind == PackageDef::Item::Var || it->kind == PackageDef::Item::Const);
  }

  std::vector<ExprP> parseTargets(size_t from, size_t to) {
    std::vector<ExprP> out;
    i = from;
    do {
      const Token &t = peek();
      ExprP e = t.kind == Tok::Bind ? parseBindRef() : (isIdent() ? parseName(false) : (fail103(QStringLiteral("<an identifier>")), nullptr));
      if (!e->assignable() && !dynamic_cast<LitX *>(e.get()))
        error(t.pos, QStringLiteral("PLS-00403: expression '%1' cannot be used as an INTO-target of a SELECT/FETCH statement").arg(exprName(*e)));
      out.push_back(std::move(e));
    } while (i < to && acceptOp(","));
    if (i != to) fail103(QStringLiteral(", from"));
    return out;
  }

  // Rewrites the SQL in tokens [start, end) with PL/SQL references as binds.
  // into: receives the targets of a top-level INTO (queries); returning: of RETURNING ... INTO.
  SqlText sqlText(size_t start, size_t end, std::vector<ExprP> *into, bool *bulk, std::vector<ExprP> *returning = nullptr) {
    SqlText st;
    const Token &first = toks[start];
    st.isQuery = first.isKw("SELECT") || first.isKw("WITH") || first.isOp("(");
    size_t intoStart = 0, intoEnd = 0, retInto = 0;
    int depth = 0;
    for (size_t k = start; k < end; ++k) {
      const Token &t = toks[k];
      if (t.isOp("(")) ++depth;
      else if (t.isOp(")")) --depth;
      else if (depth == 0 && st.isQuery && into && !intoStart && t.isKw("INTO")) {
        intoStart = k;
        if (k >= 2 && toks[k - 1].isKw("COLLECT") && toks[k - 2].isKw("BULK")) {
          intoStart = k - 2;
          if (bulk) *bulk = true;
        }
        size_t e = k + 1;
        while (e < end && !toks[e].isKw("FROM")) ++e;
        intoEnd = e;
        *into = parseTargets(k + 1, e);
      } else if (depth == 0 && !st.isQuery && returning && t.isKw("INTO") && k > start &&
                 std::any_of(toks.begin() + long(start), toks.begin() + long(k), [](const Token &x) { return x.isKw("RETURNING") || x.isKw("RETURN"); })) {
        retInto = k;
        *returning = parseTargets(k + 1, end);
        break;
      }
    }
    const QSet<QString> cols = columnsOf(start, end);
    QString out;
    int copyFrom = first.pos;
    auto copyTo = [&](int upto) {
      sqlMap.push_back({int(out.size()), copyFrom});
      out += text.mid(copyFrom, upto - copyFrom);
    };
    sqlMap.clear();
    size_t k = start;
    const size_t stop = retInto ? retInto : end;
    while (k < stop) {
      if (intoStart && k == intoStart) {
        copyTo(toks[intoStart].pos);
        k = intoEnd;
        copyFrom = toks[intoEnd].pos;
        continue;
      }
      const Token &t = toks[k];
      bool candidate = t.kind == Tok::Bind;
      if (!candidate && (t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) &&
          !(k > start && (toks[k - 1].isOp(".") || toks[k - 1].isKw("AS")))) {
        const Sym *s = lookup(t.text);
        if (s && (s->kind == Sym::Var || s->kind == Sym::PkgVar) && !cols.contains(t.text) &&
            (!toks[k + 1].isOp("(") || s->type.base == TypeSpec::Collection))
          candidate = true;
        else if (!s && !cols.contains(t.text) && isPackageVarRef(k))
          candidate = true;
      }
      if (!candidate) {
        ++k;
        continue;
      }
      i = k;
      ExprP e = t.kind == Tok::Bind ? parseBindRef() : parseName(false);
      copyTo(t.pos);
      st.binds.push_back(std::move(e));
      out += QStringLiteral(":Q$%1").arg(st.binds.size());
      k = i;
      copyFrom = toks[k - 1].end;
    }
    if (retInto) {
      copyTo(toks[retInto].pos);
      QStringList rb;
      for (size_t r = 0; r < returning->size(); ++r) rb << QStringLiteral(":Q$R%1").arg(r + 1);
      out += QStringLiteral("INTO ") + rb.join(QStringLiteral(", "));
    } else {
      copyTo(toks[end].pos);
    }
    st.sql = out.trimmed();
    return st;
  }
  std::vector<std::pair<int, int>> sqlMap; // rewritten offset -> source offset

  int sourcePos(int rewrittenOffset, int fallback) const {
    if (rewrittenOffset < 0 || sqlMap.empty()) return fallback;
    int best = fallback;
    for (const auto &[o, s] : sqlMap)
      if (o <= rewrittenOffset) best = s + (rewrittenOffset - o);
    return best;
  }

  void checkSql(const SqlText &st, int pos) {
    try {
      src.checkSql(st.sql);
    } catch (const DbException &e) {
      sqlError(e, pos);
    }
  }
  void sqlError(const DbException &e, int pos) {
    QString m = e.message();
    m = m.section(QLatin1Char('\n'), 0, 0);
    error(sourcePos(e.offset(), pos), QStringLiteral("PL/SQL: ") + m);
    sqlStatement = true;
  }

  std::shared_ptr<RecordType> describe(const SqlText &st, int pos) {
    auto r = std::make_shared<RecordType>();
    try {
      r = recordOfColumns(QString(), src.describeQuery(st.sql));
    } catch (const DbException &e) {
      sqlError(e, pos);
    }
    return r;
  }

  size_t statementEnd(size_t from) {
    int depth = 0;
    for (size_t k = from; k < toks.size(); ++k) {
      const Token &t = toks[k];
      if (t.kind == Tok::End) break;
      if (t.isOp("(")) ++depth;
      else if (t.isOp(")")) --depth;
      else if (depth <= 0 && t.isOp(";")) return k;
    }
    i = toks.size() - 1;
    fail103(QStringLiteral(";"));
  }

  StmtP parseSqlStatement() {
    const Token &t = peek();
    const size_t start = i;
    const size_t end = statementEnd(start);
    auto *s = stmtAt(new SqlS, t);
    StmtP keep(s);
    if (t.isKw("SELECT") || t.isKw("WITH")) s->kind = SqlS::Select;
    else if (t.isKw("COMMIT")) s->kind = SqlS::Commit;
    else if (t.isKw("ROLLBACK")) s->kind = isKw("TO", 1) ? SqlS::Other : SqlS::Rollback;
    else if (t.isKw("SAVEPOINT") || t.isKw("LOCK") || t.isKw("SET")) s->kind = SqlS::Other;
    else s->kind = SqlS::Dml;
    s->text = sqlText(start, end, &s->into, &s->bulk, &s->returning);
    if (s->kind == SqlS::Select && s->into.empty())
      error(t.pos, QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
    if (s->kind == SqlS::Select || s->kind == SqlS::Dml) checkSql(s->text, t.pos);
    if (s->kind == SqlS::Rollback || s->kind == SqlS::Commit) {
      // COMMIT WORK / COMMIT COMMENT '...' / ROLLBACK WORK: the database takes the plain form
      s->text.sql = s->kind == SqlS::Commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    }
    i = end + 1;
    return keep;
  }

  ExprP cursorTarget() {
    const Token &t = peek();
    if (t.kind == Tok::Bind) return parseBindRef();
    ExprP e = parseName(false);
    if (e->type.base != TypeSpec::RefCursor && !dynamic_cast<LitX *>(e.get()))
      error(t.pos, QStringLiteral("PLS-00456: item '%1' is not a cursor").arg(t.text));
    return e;
  }

  StmtP parseOpen() {
    const Token &t = next();
    auto *s = stmtAt(new OpenS, t);
    StmtP keep(s);
    const Token &ct = peek();
    const Sym *cs = isIdent() ? lookup(ct.text) : nullptr;
    if (cs && cs->kind == Sym::Cursor) {
      next();
      s->cursor = varRef(*cs, ct.text, ct);
      s->decl = cs->cursor;
      auto actuals = parseActuals();
      if (actuals.size() > cs->cursor->paramSlots.size())
        error(ct.pos, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(ct.text));
      for (auto &a : actuals) s->args.push_back(std::move(a.e));
    } else {
      s->cursor = cursorTarget();
      if (isOp("(")) parseActuals();
    }
    if (acceptKw("FOR")) {
      if (isKw("SELECT") || isKw("WITH")) {
        const size_t start = i;
        const size_t end = statementEnd(start);
        s->query = sqlText(start, end, nullptr, nullptr);
        checkSql(s->query, peek().pos);
        i = end;
      } else {
        s->dynamicSql = parseExpr();
        if (acceptKw("USING")) {
          do {
            acceptKw("IN");
            s->usingArgs.push_back(parseExpr());
          } while (acceptOp(","));
        }
      }
    } else if (!s->decl && !dynamic_cast<LitX *>(s->cursor.get())) {
      fail103(QStringLiteral("for"));
    }
    expectSemi();
    return keep;
  }

  StmtP parseFetch() {
    const Token &t = next();
    auto *s = stmtAt(new FetchS, t);
    StmtP keep(s);
    s->cursor = cursorTarget();
    if (acceptKw("BULK")) {
      expectKw("COLLECT");
      s->bulk = true;
    }
    expectKw("INTO", QStringLiteral("into bulk"));
    const size_t from = i;
    size_t to = from;
    while (to < toks.size() && !toks[to].isOp(";") && !toks[to].isKw("LIMIT") && toks[to].kind != Tok::End) ++to;
    s->into = parseTargets(from, to);
    i = to;
    if (acceptKw("LIMIT")) s->limit = parseExpr();
    expectSemi();
    return keep;
  }

  StmtP parseExecImmediate() {
    const Token &t = next();
    next(); // IMMEDIATE
    auto *s = stmtAt(new ExecImmS, t);
    StmtP keep(s);
    s->sql = parseExpr();
    for (;;) {
      if (isKw("BULK") || isKw("INTO")) {
        if (acceptKw("BULK")) {
          expectKw("COLLECT");
          s->bulk = true;
        }
        expectKw("INTO");
        size_t to = i;
        while (to < toks.size() && !toks[to].isOp(";") && !toks[to].isKw("USING") && toks[to].kind != Tok::End) ++to;
        s->into = parseTargets(i, to);
        i = to;
        continue;
      }
      if (acceptKw("USING")) {
        do {
          ExecImmS::Use u;
          if (acceptKw("IN")) {
            u.dir = acceptKw("OUT") ? ParamDirection::InOut : ParamDirection::In;
          } else if (acceptKw("OUT")) {
            u.dir = ParamDirection::Out;
          }
          u.e = parseExpr();
          if (u.dir != ParamDirection::In && !u.e->assignable())
            error(u.e->pos, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(exprName(*u.e)));
          s->usingArgs.push_back(std::move(u));
        } while (acceptOp(","));
        continue;
      }
      if (acceptKw("RETURNING") || acceptKw("RETURN")) {
        expectKw("INTO");
        size_t to = i;
        while (to < toks.size() && !toks[to].isOp(";") && toks[to].kind != Tok::End) ++to;
        s->returning = parseTargets(i, to);
        i = to;
        continue;
      }
      break;
    }
    expectSemi();
    return keep;
  }

  StmtP parseForAll() {
    const Token &t = next();
    auto *s = stmtAt(new ForAllS, t);
    StmtP keep(s);
    const Token &vt = peek();
    const QString var = ident();
    expectKw("IN");
    s->lo = parseAdd();
    expectOp("..");
    s->hi = parseAdd();
    acceptKw("SAVE") && acceptKw("EXCEPTIONS");
    pushScope();
    declareVar(var, TypeSpec::of(TypeSpec::Integer), true, vt.pos, &s->slot);
    StmtP inner = parseSqlStatement();
    popScope();
    s->dml.reset(static_cast<SqlS *>(inner.release()));
    if (s->dml->kind != SqlS::Dml) error(t.pos, QStringLiteral("PLS-00430: FORALL iteration variable I is not allowed in this context"));
    return keep;
  }

  // ------------------------------------------------------------ blocks and declarations

  StmtP parseNestedBlock(const QString &label) {
    const Token &t = peek();
    auto *s = stmtAt(new BlockS, t);
    StmtP keep(s);
    s->block = std::make_unique<Block>();
    s->block->label = label;
    parseBlockInto(*s->block);
    expectSemi();
    return keep;
  }

  // [DECLARE decls] BEGIN stmts [EXCEPTION handlers] END [label] (without the ';').
  void parseBlockInto(Block &b) {
    b.line = lineOf(peek().pos);
    pushScope();
    if (acceptKw("DECLARE")) parseDeclarations(&b.decls, false);
    parseBodyInto(b);
    popScope();
  }

  void parseBodyInto(Block &b) {
    expectKw("BEGIN", QStringLiteral("begin function pragma procedure subtype type <an identifier>\n   <a double-quoted delimited-identifier> current cursor delete\n   exists prior"));
    b.body = parseStmts();
    if (acceptKw("EXCEPTION")) {
      ++handlerDepth;
      while (acceptKw("WHEN")) {
        Handler h;
        do {
          if (acceptKw("OTHERS")) {
            h.others = true;
            continue;
          }
          const ExcDecl *exc = nullptr;
          int code = 0;
          QString msg;
          resolveException(exc, code, msg);
          if (exc) h.excs.push_back(exc);
          else if (code) h.codes.push_back(code);
        } while (acceptKw("OR"));
        expectKw("THEN", QStringLiteral("or then"));
        h.body = parseStmts();
        b.handlers.push_back(std::move(h));
      }
      --handlerDepth;
      if (b.handlers.empty()) fail103(QStringLiteral("pragma when"));
    }
    expectKw("END", QStringLiteral("end exception"));
    if (isIdent()) next();
  }

  bool atDeclEnd() const { return atEnd() || isKw("BEGIN") || isKw("END"); }

  void pushDecl(std::vector<VarDecl> *decls, VarDecl d) {
    if (decls) decls->push_back(std::move(d));
    else pkg->decls.push_back(std::move(d));
  }

  void publish(const QString &name, PackageDef::Item item) {
    if (pkg && compilingPublicPart && scopes.size() == 1) pkg->publicItems.insert(name, std::move(item));
  }

  void parseDeclarations(std::vector<VarDecl> *decls, bool packageLevel) {
    while (!atDeclEnd()) {
      const Token &t = peek();
      const size_t errs = unit->errors.size();
      if (t.isKw("PRAGMA")) {
        parsePragma();
      } else if (t.isKw("CURSOR")) {
        parseCursorDecl(decls);
      } else if (t.isKw("TYPE") || t.isKw("SUBTYPE")) {
        parseTypeDecl();
      } else if (t.isKw("PROCEDURE") || t.isKw("FUNCTION")) {
        parseSubprogram(packageLevel);
        continue;
      } else {
        const QString name = ident(QStringLiteral("begin function pragma procedure subtype type <an identifier>\n   <a double-quoted delimited-identifier> current cursor delete\n   exists prior"));
        if (acceptKw("EXCEPTION")) {
          auto ex = std::make_unique<ExcDecl>();
          ex->name = name;
          if (pkg && scopes.size() == 1) ex->key = pkg->owner + QLatin1Char('.') + pkg->name + QLatin1Char('.') + name;
          Sym s;
          s.kind = Sym::Exc;
          s.exc = ex.get();
          declare(name, s, t.pos);
          PackageDef::Item item;
          item.kind = PackageDef::Item::Exc;
          item.exc = ex.get();
          publish(name, item);
          if (curSp()) curSp()->excs.push_back(std::move(ex));
          else unit->excs.push_back(std::move(ex));
          expectSemi();
        } else {
          const bool constant = acceptKw("CONSTANT");
          TypeSpec ty = parseType();
          if (acceptKw("NOT")) {
            expectKw("NULL");
            ty.notNull = true;
          }
          VarDecl d;
          d.type = ty;
          d.line = lineOf(t.pos);
          if (acceptOp(":=") || acceptKw("DEFAULT")) d.init = parseExpr();
          else if (constant) error(t.pos, QStringLiteral("PLS-00322: declaration of a constant '%1' must contain an initialization assignment").arg(name));
          else if (ty.notNull) error(t.pos, QStringLiteral("PLS-00218: a variable declared NOT NULL must have an initialization assignment"));
          expectSemi();
          declareVar(name, ty, constant, t.pos, &d.slot);
          PackageDef::Item item;
          item.kind = constant ? PackageDef::Item::Const : PackageDef::Item::Var;
          item.slot = d.slot;
          item.type = ty;
          publish(name, item);
          pushDecl(decls, std::move(d));
        }
      }
      if (unit->errors.size() > errs) error(t.pos, QStringLiteral("PL/SQL: Item ignored"));
    }
  }

  void parsePragma() {
    next();
    const Token &p = peek();
    const QString name = ident();
    if (name == QLatin1String("EXCEPTION_INIT")) {
      expectOp("(");
      const Token &et = peek();
      const QString en = ident();
      expectOp(",");
      const bool neg = acceptOp("-");
      const int code = intArg();
      expectOp(")");
      const Sym *s = lookup(en);
      if (!s || s->kind != Sym::Exc) undeclared(et.pos, en);
      else const_cast<ExcDecl *>(s->exc)->code = neg ? code : code == 100 ? 1403 : -code;
      if (s && s->kind == Sym::Exc && (code == 0 || (neg && code > 1000000)))
        error(p.pos, QStringLiteral("PLS-00701: illegal ORACLE error number %1 for PRAGMA EXCEPTION_INIT").arg(neg ? -code : code));
    } else {
      // AUTONOMOUS_TRANSACTION, SERIALLY_REUSABLE, RESTRICT_REFERENCES, INLINE: accepted, no effect
      if (acceptOp("(")) {
        int depth = 1;
        while (depth > 0 && !atEnd()) {
          if (isOp("(")) ++depth;
          else if (isOp(")")) --depth;
          next();
        }
      }
    }
    expectSemi();
  }

  void parseCursorDecl(std::vector<VarDecl> *decls) {
    const Token &t = next(); // CURSOR
    const Token &nt = peek();
    const QString name = ident();
    auto cd = std::make_unique<CursorDecl>();
    cd->name = name;
    pushScope();
    if (acceptOp("(")) {
      do {
        const Token &pt = peek();
        const QString pn = ident();
        acceptKw("IN");
        compilingPublicParam = true;
        TypeSpec ty = parseType();
        compilingPublicParam = false;
        int slot = 0;
        declareVar(pn, ty, false, pt.pos, &slot);
        cd->paramSlots.push_back(slot);
        cd->paramTypes.push_back(ty);
        if (acceptOp(":=") || acceptKw("DEFAULT")) cd->paramDefaults.push_back(parseExpr());
        else cd->paramDefaults.push_back(nullptr);
      } while (acceptOp(","));
      expectOp(")");
    }
    TypeSpec retType;
    if (acceptKw("RETURN")) retType = parseType();
    if (acceptKw("IS")) {
      const size_t start = i;
      const size_t end = statementEnd(start);
      cd->query = sqlText(start, end, nullptr, nullptr);
      cd->rowType = describe(cd->query, peek().pos);
      i = end;
    } else if (retType.rec) {
      cd->rowType = retType.rec;
    } else {
      cd->rowType = std::make_shared<RecordType>();
    }
    popScope();
    expectSemi();
    (void)t;
    // a cursor declared in the public part of a package gets its query from the body
    if (const Sym *prev = lookup(name); prev && prev->kind == Sym::Cursor && prev->cursor->query.sql.isEmpty() && !scopes.empty() &&
                                        scopes.back().syms.contains(name)) {
      auto *target = const_cast<CursorDecl *>(prev->cursor);
      target->query = std::move(cd->query);
      target->paramSlots = cd->paramSlots;
      target->paramTypes = cd->paramTypes;
      target->paramDefaults = std::move(cd->paramDefaults);
      if (cd->rowType && !cd->rowType->fields.isEmpty()) target->rowType = cd->rowType;
      return;
    }
    Sym s;
    const bool pkgLevel = frames.empty() || !frames.back().sp;
    s.kind = Sym::Cursor;
    s.cursor = cd.get();
    TypeSpec ct = TypeSpec::of(TypeSpec::RefCursor);
    s.slot = newSlot(ct);
    s.pkg = pkgLevel ? pkg : nullptr;
    VarDecl d;
    d.slot = s.slot;
    d.type = ct;
    d.cursor = cd.get();
    d.line = lineOf(t.pos);
    pushDecl(decls, std::move(d));
    PackageDef::Item item;
    item.kind = PackageDef::Item::Cursor;
    item.slot = s.slot;
    item.cursor = cd.get();
    publish(name, item);
    declare(name, std::move(s), nt.pos);
    if (curSp()) curSp()->cursors.push_back(std::move(cd));
    else unit->cursors.push_back(std::move(cd));
  }

  void parseTypeDecl() {
    const bool sub = next().isKw("SUBTYPE");
    const Token &nt = peek();
    const QString name = ident();
    expectKw("IS");
    TypeSpec t;
    if (sub) {
      t = parseType();
      if (acceptOp("(")) { // SUBTYPE s IS NUMBER(5) handled by parseType; range constraints are not
        while (!atEnd() && !isOp(")")) next();
        expectOp(")");
      }
      if (acceptKw("NOT")) {
        expectKw("NULL");
        t.notNull = true;
      }
    } else if (acceptKw("RECORD")) {
      t.base = TypeSpec::Record;
      t.rec = std::make_shared<RecordType>();
      t.rec->name = name;
      expectOp("(");
      do {
        const Token &ft = peek();
        const QString fn = ident();
        TypeSpec ft2 = parseType();
        if (acceptKw("NOT")) {
          expectKw("NULL");
          ft2.notNull = true;
        }
        if (acceptOp(":=") || acceptKw("DEFAULT")) parseExpr();
        if (t.rec->fields.contains(fn)) error(ft.pos, QStringLiteral("PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted"));
        t.rec->fields << fn;
        t.rec->types.push_back(ft2);
      } while (acceptOp(","));
      expectOp(")");
    } else if (acceptKw("TABLE") || isKw("VARRAY") || isKw("VARYING")) {
      t.base = TypeSpec::Collection;
      t.coll = std::make_shared<CollType>();
      t.coll->name = name;
      if (acceptKw("VARRAY") || (acceptKw("VARYING") && (expectKw("ARRAY"), true))) {
        t.coll->kind = CollType::Varray;
        expectOp("(");
        t.coll->limit = intArg();
        expectOp(")");
      } else {
        t.coll->kind = CollType::Nested;
      }
      expectKw("OF");
      t.coll->elem = parseType();
      if (acceptKw("NOT")) {
        expectKw("NULL");
        t.coll->elem.notNull = true;
      }
      if (t.coll->kind == CollType::Nested && acceptKw("INDEX")) {
        expectKw("BY");
        TypeSpec kt = parseType();
        t.coll->kind = CollType::Assoc;
        t.coll->stringKey = kt.isText();
      }
    } else if (acceptKw("REF")) {
      expectKw("CURSOR");
      t.base = TypeSpec::RefCursor;
      if (acceptKw("RETURN")) parseType();
    } else {
      fail103(QStringLiteral("record table varray ref"));
    }
    t.name = name;
    expectSemi();
    Sym s;
    s.kind = Sym::Type;
    s.type = t;
    declare(name, s, nt.pos);
    PackageDef::Item item;
    item.kind = PackageDef::Item::Type;
    item.type = t;
    publish(name, item);
  }

  // Parameters and RETURN of a subprogram heading.
  void parseHeading(Subprogram &sp) {
    if (acceptOp("(")) {
      do {
        ParamDef p;
        const Token &pt = peek();
        p.name = ident();
        p.slot = pt.pos; // remembered for the declaration below
        if (acceptKw("IN")) {
          if (acceptKw("OUT")) p.mode = ParamDirection::InOut;
        } else if (acceptKw("OUT")) {
          p.mode = ParamDirection::Out;
        }
        if (acceptKw("NOCOPY")) p.nocopy = true;
        compilingPublicParam = true;
        p.type = parseType();
        compilingPublicParam = false;
        if (acceptOp(":=") || acceptKw("DEFAULT")) p.def = parseExpr();
        if (sp.paramIndex(p.name) >= 0)
          error(pt.pos, QStringLiteral("PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted"));
        sp.params.push_back(std::move(p));
      } while (acceptOp(","));
      expectOp(")", QStringLiteral(", ) default varying character large :="));
    }
    if (sp.isFunction) {
      expectKw("RETURN", QStringLiteral("return"));
      compilingPublicParam = true;
      sp.ret = parseType();
      compilingPublicParam = false;
    }
    for (;;) {
      if (acceptKw("DETERMINISTIC") || acceptKw("PIPELINED") || acceptKw("PARALLEL_ENABLE") || acceptKw("RESULT_CACHE")) continue;
      if (acceptKw("AUTHID")) {
        if (!acceptKw("CURRENT_USER")) expectKw("DEFINER");
        continue;
      }
      break;
    }
  }

  static bool sameHeading(const Subprogram &a, const Subprogram &b) {
    if (a.isFunction != b.isFunction || a.params.size() != b.params.size()) return false;
    for (size_t k = 0; k < a.params.size(); ++k)
      if (a.params[k].name != b.params[k].name || a.params[k].mode != b.params[k].mode) return false;
    return true;
  }

  // Declares the parameters in a new scope of a new frame and parses the body.
  void parseSubprogramBody(Subprogram &sp) {
    frames.push_back({&sp});
    pushScope();
    for (ParamDef &p : sp.params) {
      const int pos = p.slot;
      declareVar(p.name, p.type, p.mode == ParamDirection::In, pos, &p.slot);
    }
    sp.body = std::make_unique<Block>();
    sp.body->line = lineOf(peek().pos);
    parseDeclarations(&sp.body->decls, false);
    parseBodyInto(*sp.body);
    popScope();
    frames.pop_back();
  }

  // PROCEDURE/FUNCTION in a declaration section or a package.
  void parseSubprogram(bool packageLevel) {
    const Token &t = next();
    auto sp = std::make_unique<Subprogram>();
    sp->isFunction = t.isKw("FUNCTION");
    const Token &nt = peek();
    sp->name = ident();
    sp->line = lineOf(t.pos);
    sp->unit = unit.get();
    sp->pkg = packageLevel ? pkg : nullptr;
    sp->level = level() + 1;
    parseHeading(*sp);
    // an earlier declaration (forward or in the public part) this one implements
    Subprogram *decl = nullptr;
    if (const Sym *s = lookup(nt.text); s && s->kind == Sym::Proc && scopes.back().syms.contains(nt.text)) {
      for (const Subprogram *p : s->procs)
        if (!p->body && !p->impl && sameHeading(*p, *sp)) decl = const_cast<Subprogram *>(p);
    }
    Subprogram *raw = sp.get();
    if (!decl) {
      Sym s;
      s.kind = Sym::Proc;
      s.procs.push_back(raw);
      declare(sp->name, s, nt.pos);
      if (packageLevel) pkg->subprograms[sp->name].push_back(raw);
    }
    if (acceptOp(";")) {
      if (decl) error(nt.pos, QStringLiteral("PLS-00305: previous use of '%1' conflicts with this use").arg(sp->name));
    } else {
      if (!acceptKw("IS")) expectKw("AS", QStringLiteral("; is as"));
      if (compilingPublicPart) error(t.pos, QStringLiteral("PLS-00103: Encountered the symbol \"IS\" when expecting one of the following:\n\n   ;\n"));
      parseSubprogramBody(*sp);
      if (!isOp(";")) fail103(QStringLiteral(";"));
      next();
      if (decl) decl->impl = raw;
    }
    if (curSp()) curSp()->nested.push_back(std::move(sp));
    else unit->subprograms.push_back(std::move(sp));
  }

  // ------------------------------------------------------------ units

  void expectUnitEnd() {
    if (!atEnd()) {
      if (isOp("/") && peek(1).kind == Tok::End) return;
      fail103(QStringLiteral("end-of-file"));
    }
  }

  void runParse(const std::function<void()> &fn) {
    try {
      fn();
    } catch (const SyntaxError &e) {
      error(e.pos, e.text);
    }
  }

  std::shared_ptr<Unit> block() {
    unit = std::make_shared<Unit>();
    unit->type = QStringLiteral("ANONYMOUS BLOCK");
    unit->text = text;
    unit->main = std::make_unique<Subprogram>();
    unit->main->unit = unit.get();
    runParse([&] {
      lex();
      frames.push_back({unit->main.get()});
      const QString label = parseLabel();
      if (!isKw("DECLARE") && !isKw("BEGIN")) fail103(QStringLiteral("begin declare"));
      unit->main->body = std::make_unique<Block>();
      unit->main->body->label = label;
      parseBlockInto(*unit->main->body);
      expectSemi();
      expectUnitEnd();
    });
    return unit;
  }

  QString schemaPrefix(QString *name) {
    QString owner;
    *name = ident();
    if (acceptOp(".")) {
      owner = *name;
      *name = ident();
    }
    return owner;
  }

  std::shared_ptr<Unit> stored(const QString &owner, const QString &type, const QString &declText) {
    unit = std::make_shared<Unit>();
    unit->owner = owner;
    unit->type = type;
    unit->text = text;
    runParse([&] {
      lex();
      if (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION")) {
        next();
        unit->main = std::make_unique<Subprogram>();
        Subprogram &sp = *unit->main;
        sp.isFunction = type == QLatin1String("FUNCTION");
        sp.unit = unit.get();
        schemaPrefix(&sp.name);
        unit->name = sp.name;
        parseHeading(sp);
        if (!acceptKw("IS")) expectKw("AS", QStringLiteral("( ; is with authid as cluster compress order using compiled\n   wrapped external deterministic parallel_enable pipelined\n   result_cache accessible"));
        pushScope(); // the unit's own name is visible (recursion)
        Sym self;
        self.kind = Sym::Proc;
        self.procs.push_back(&sp);
        self.level = -1;
        scopes.back().syms.insert(sp.name, self);
        parseSubprogramBody(sp);
        expectSemi();
        expectUnitEnd();
        return;
      }
      if (type == QLatin1String("PACKAGE") || type == QLatin1String("PACKAGE BODY")) {
        unit->pkg = std::make_shared<PackageDef>();
        pkg = unit->pkg.get();
        pkg->owner = owner;
        frames.push_back({nullptr});
        pushScope();
        if (type == QLatin1String("PACKAGE BODY")) {
          // the public declarations first, in the same package
          const QString bodyText = text;
          std::vector<Token> bodyToks;
          text = declText;
          lex();
          std::vector<CompileError> bodyErrors = std::move(unit->errors);
          unit->errors.clear();
          bool declOk = true;
          try {
            packageDeclaration();
          } catch (const SyntaxError &) {
            declOk = false;
          }
          declOk = declOk && unit->errors.empty();
          unit->errors = std::move(bodyErrors);
          text = bodyText;
          lex();
          i = 0;
          next(); // PACKAGE
          next(); // BODY
          QString name;
          schemaPrefix(&name);
          unit->name = name;
          if (!declOk || declText.isEmpty()) {
            error(0, QStringLiteral("PLS-00304: cannot compile body of '%1' without its specification").arg(name));
            return;
          }
          compilingPublicPart = false;
          if (!acceptKw("IS")) expectKw("AS", QStringLiteral("is as"));
          parseDeclarations(nullptr, true);
          if (isKw("BEGIN")) {
            pkg->initSp = std::make_unique<Subprogram>();
            pkg->initSp->unit = unit.get();
            pkg->initSp->pkg = pkg;
            pkg->initSp->level = 1;
            frames.push_back({pkg->initSp.get()});
            pkg->init = std::make_unique<Block>();
            pushScope();
            parseBodyInto(*pkg->init);
            popScope();
            frames.pop_back();
          } else {
            expectKw("END", QStringLiteral("begin end function pragma procedure"));
            if (isIdent()) next();
          }
          expectSemi();
          expectUnitEnd();
          for (auto it = pkg->subprograms.cbegin(); it != pkg->subprograms.cend(); ++it)
            for (const Subprogram *sp : *it)
              if (!sp->body && !sp->impl)
                error(0, QStringLiteral("PLS-00323: subprogram or cursor '%1' is declared in a package specification and must be defined in the package body").arg(sp->name));
          return;
        }
        packageDeclaration();
        return;
      }
      if (type == QLatin1String("TRIGGER")) {
        triggerUnit();
        return;
      }
      fail103(QStringLiteral("procedure function package trigger"));
    });
    if (unit->main) unit->main->unit = unit.get();
    return unit;
  }

  void packageDeclaration() {
    i = 0;
    next(); // PACKAGE
    QString name;
    schemaPrefix(&name);
    unit->name = name;
    pkg->name = name;
    compilingPublicPart = true;
    for (;;) {
      if (acceptKw("AUTHID")) {
        if (!acceptKw("CURRENT_USER")) expectKw("DEFINER");
        continue;
      }
      break;
    }
    if (!acceptKw("IS")) expectKw("AS", QStringLiteral("is as authid"));
    parseDeclarations(nullptr, true);
    expectKw("END", QStringLiteral("end function pragma procedure subtype type <an identifier>"));
    if (isIdent()) next();
    expectSemi();
    pkg->publicSlots = int(pkg->slotTypes.size());
    compilingPublicPart = false;
    if (unit->type == QLatin1String("PACKAGE")) expectUnitEnd();
  }
  bool whenMode = false;

  void triggerUnit() {
    next(); // TRIGGER
    const Token &nameTok = peek();
    QString name;
    schemaPrefix(&name);
    unit->name = name;
    unit->trigger = std::make_unique<TriggerDef>();
    TriggerDef &tg = *unit->trigger;
    trigger = &tg;
    if (acceptKw("BEFORE")) tg.timing = QStringLiteral("BEFORE");
    else if (acceptKw("AFTER")) tg.timing = QStringLiteral("AFTER");
    else if (acceptKw("INSTEAD")) {
      expectKw("OF");
      tg.timing = QStringLiteral("INSTEAD OF");
    } else fail103(QStringLiteral("after before instead for"));
    do {
      if (acceptKw("INSERT")) tg.insert = true;
      else if (acceptKw("DELETE")) tg.remove = true;
      else if (acceptKw("UPDATE")) {
        tg.update = true;
        if (acceptKw("OF")) {
          do {
            tg.updateCols << ident();
          } while (acceptOp(","));
        }
      } else fail103(QStringLiteral("delete insert update"));
    } while (acceptKw("OR"));
    expectKw("ON", QStringLiteral("on or"));
    const Token &tt = peek();
    QString tname;
    QString towner = schemaPrefix(&tname);
    if (towner.isEmpty()) towner = src.currentSchema();
    tg.tableOwner = towner;
    tg.tableName = tname;
    if (acceptKw("REFERENCING")) {
      for (;;) {
        if (acceptKw("NEW")) {
          acceptKw("AS");
          tg.newName = ident();
        } else if (acceptKw("OLD")) {
          acceptKw("AS");
          tg.oldName = ident();
        } else if (acceptKw("PARENT")) {
          acceptKw("AS");
          ident();
        } else break;
      }
    }
    if (acceptKw("FOR")) {
      expectKw("EACH");
      expectKw("ROW");
      tg.forEachRow = true;
    }
    for (;;) {
      if (acceptKw("FOLLOWS") || acceptKw("PRECEDES")) {
        QString n;
        schemaPrefix(&n);
        continue;
      }
      if (acceptKw("ENABLE") || acceptKw("DISABLE")) continue;
      break;
    }
    const int descEnd = peek().pos;
    tg.description = text.mid(nameTok.pos, descEnd - nameTok.pos).trimmed() + QLatin1Char('\n');
    std::vector<ColumnInfo> cols;
    QString o2, t2;
    if (!src.table({towner, tname}, &o2, &t2, &cols)) {
      error(tt.pos, QStringLiteral("PL/SQL: ORA-00942: table or view does not exist"));
    }
    for (auto &c : cols) c.type.notNull = false;
    triggerRowType.base = TypeSpec::Record;
    triggerRowType.rec = recordOfColumns(tname, cols);
    tg.rowType = triggerRowType.rec;
    unit->bindNames = {tg.newName, tg.oldName};
    tg.newBind = 0;
    tg.oldBind = 1;
    unit->main = std::make_unique<Subprogram>();
    unit->main->unit = unit.get();
    frames.push_back({unit->main.get()});
    pushScope();
    if (acceptKw("WHEN")) {
      if (!tg.forEachRow) error(peek().pos, QStringLiteral("ORA-04077: WHEN clause cannot be used with table level triggers"));
      expectOp("(");
      const int ws = peek().pos;
      whenMode = true;
      tg.when = parseExpr();
      whenMode = false;
      tg.whenText = text.mid(ws, peek().pos - ws).trimmed() + QLatin1Char('\n');
      expectOp(")");
    }
    const int bodyStart = peek().pos;
    tg.bodyLine = lineOf(bodyStart);
    if (!isKw("DECLARE") && !isKw("BEGIN")) fail103(QStringLiteral("begin call declare"));
    unit->main->body = std::make_unique<Block>();
    parseBlockInto(*unit->main->body);
    expectSemi();
    tg.bodyText = text.mid(bodyStart, peek().pos - bodyStart).trimmed();
    if (tg.bodyText.endsWith(QLatin1Char('/'))) tg.bodyText = tg.bodyText.chopped(1).trimmed();
    expectUnitEnd();
    popScope();
    frames.pop_back();
  }
};

// ---------------------------------------------------------------- Parser

Parser::Parser(UnitSource &src, const QString &text) : d(std::make_unique<Impl>(src, text)) {}
Parser::~Parser() = default;

std::shared_ptr<Unit> Parser::parseBlock() { return d->block(); }

std::shared_ptr<Unit> Parser::parseStored(const QString &owner, const QString &type, const QString &declText) {
  return d->stored(owner, type, declText);
}

} // namespace quarn::embedded::plsql
