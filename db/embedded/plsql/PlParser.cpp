// The PL/SQL parser's entry points and its core: the token cursor, syntax and
// semantic errors, and the scopes of declared names. The language itself is
// parsed in the PlParser*.cpp files (see PlParserImpl.h).

#include "db/embedded/plsql/PlParserImpl.h"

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

void Parser::Impl::lex() {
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

QString Parser::Impl::symbolText(const Token &t) {
  switch (t.kind) {
  case Tok::End: return QStringLiteral("end-of-file");
  case Tok::String: return QStringLiteral("'%1'").arg(t.text);
  case Tok::Bind: return QLatin1Char(':') + t.text;
  default: return t.text;
  }
}

void Parser::Impl::fail103(const QString &expected) {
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

void Parser::Impl::expectKw(const char *k, const QString &expected) {
  if (!acceptKw(k)) fail103(expected.isEmpty() ? QString::fromLatin1(k) : expected);
}

void Parser::Impl::expectOp(const char *o, const QString &expected) {
  if (!acceptOp(o)) fail103(expected.isEmpty() ? QString::fromLatin1(o) : expected);
}

void Parser::Impl::expectSemi() {
  if (!acceptOp(";")) fail103(QStringLiteral(":= . ( @ % ;"));
}

bool Parser::Impl::isIdent(size_t ahead) const {
  const Token &t = peek(ahead);
  return t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !reserved().contains(t.text));
}

QString Parser::Impl::ident(const QString &expected) {
  if (!isIdent()) fail103(expected);
  return next().text;
}

int Parser::Impl::lineOf(int pos) const {
  int l, c;
  lineColumn(text, pos, &l, &c);
  return l;
}

void Parser::Impl::error(int pos, const QString &msg) {
  CompileError e;
  lineColumn(text, pos, &e.line, &e.col);
  e.text = msg;
  for (const auto &x : unit->errors)
    if (x.line == e.line && x.col == e.col && x.text == e.text) return;
  unit->errors.push_back(e);
}

void Parser::Impl::pushScope() {
  Scope s;
  s.level = level();
  scopes.push_back(std::move(s));
}

const Sym *Parser::Impl::lookup(const QString &n) const {
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    auto f = it->syms.constFind(n);
    if (f != it->syms.constEnd()) return &*f;
  }
  return nullptr;
}

Sym &Parser::Impl::declare(const QString &n, Sym s, int pos) {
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

int Parser::Impl::newSlot(const TypeSpec &t) {
  if (frames.empty() || !frames.back().sp) {
    // package level
    pkg->slotTypes.push_back(t);
    return int(pkg->slotTypes.size()) - 1;
  }
  return frames.back().sp->frameSize++;
}

Sym &Parser::Impl::declareVar(const QString &n, const TypeSpec &t, bool constant, int pos, int *slotOut) {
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

ExprP Parser::Impl::varRef(const Sym &s, const QString &name, const Token &t) {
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

// ---------------------------------------------------------------- Parser

Parser::Parser(UnitSource &src, const QString &text) : d(std::make_unique<Impl>(src, text)) {}
Parser::~Parser() = default;

std::shared_ptr<Unit> Parser::parseBlock() { return d->block(); }

std::shared_ptr<Unit> Parser::parseStored(const QString &owner, const QString &type, const QString &declText) {
  return d->stored(owner, type, declText);
}

} // namespace quarn::embedded::plsql
