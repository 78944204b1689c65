// Expressions: operators by precedence, literals, CASE, cursor attributes and binds.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

ExprP Parser::Impl::lit(const Value &v, const Token &t) {
  auto *x = at(new LitX, t);
  x->v = v;
  return ExprP(x);
}

ExprP Parser::Impl::bin(BinX::Op op, ExprP a, ExprP b, const Token &t) {
  auto *x = at(new BinX, t);
  x->op = op;
  x->a = std::move(a);
  x->b = std::move(b);
  if (op == BinX::Cat) x->type = TypeSpec::of(TypeSpec::Varchar);
  else if (op <= BinX::Pow) x->type = TypeSpec::of(TypeSpec::Number);
  else x->type = TypeSpec::of(TypeSpec::Boolean);
  return ExprP(x);
}

ExprP Parser::Impl::parseOr() {
  ExprP a = parseAnd();
  while (isKw("OR")) {
    const Token &t = next();
    a = bin(BinX::Or, std::move(a), parseAnd(), t);
  }
  return a;
}

ExprP Parser::Impl::parseAnd() {
  ExprP a = parseNot();
  while (isKw("AND")) {
    const Token &t = next();
    a = bin(BinX::And, std::move(a), parseNot(), t);
  }
  return a;
}

ExprP Parser::Impl::parseNot() {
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

ExprP Parser::Impl::parseCmp() {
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

ExprP Parser::Impl::parseAdd() {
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

ExprP Parser::Impl::parseMul() {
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

ExprP Parser::Impl::parsePow() {
  ExprP a = parseUnary();
  if (isOp("**")) {
    const Token &t = next();
    a = bin(BinX::Pow, std::move(a), parseUnary(), t);
  }
  return a;
}

ExprP Parser::Impl::parseUnary() {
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

QString Parser::Impl::exprExpected() {
  return QStringLiteral("( - + case mod new not null <an identifier>\n   <a double-quoted delimited-identifier> <a bind variable>\n"
                        "   <a number> <a single-quoted SQL string>");
}

ExprP Parser::Impl::parsePrimary() {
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

ExprP Parser::Impl::parseCaseExpr() {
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

ExprP Parser::Impl::cursorAttr(ExprP cursor, const Token &t) {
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

ExprP Parser::Impl::parseBindRef() {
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

} // namespace quarn::embedded::plsql
