// Names in expressions and statements: variables and their fields and elements, calls
// matched to their subprogram, package members, builtins, stored subprograms.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

ExprP Parser::Impl::postfix(ExprP e, const Token &t0) {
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

QString Parser::Impl::exprName(const Expr &e) {
  if (auto *v = dynamic_cast<const VarX *>(&e)) return v->name;
  if (auto *v = dynamic_cast<const PkgVarX *>(&e)) return v->name;
  if (auto *v = dynamic_cast<const BindX *>(&e)) return QLatin1Char(':') + v->name;
  if (auto *f = dynamic_cast<const FieldX *>(&e)) return exprName(*f->base) + QLatin1Char('.') + f->name;
  return QStringLiteral("expression");
}

std::vector<Parser::Impl::Actual> Parser::Impl::parseActuals() {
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

ExprP Parser::Impl::makeCall(const std::vector<const Subprogram *> &cands, Callee callee, std::vector<Actual> actuals, const Token &t0,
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

ExprP Parser::Impl::builtinCall(const QString &name, const Token &t0, bool stmt, bool *found) {
  const BuiltinSig *b = findBuiltin(name);
  *found = b != nullptr;
  if (!b) return nullptr;
  std::vector<Actual> actuals = parseActuals();
  if (b->isProc != stmt && !(stmt && b->alsoProc)) {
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

ExprP Parser::Impl::sqlFunction(const QString &sqlName, const Token &t0) {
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

Callee Parser::Impl::localCallee(const Sym &s) {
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

ExprP Parser::Impl::packageMember(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &pname, const Token &t0, bool stmt) {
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

ExprP Parser::Impl::parseName(bool stmt) {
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

ExprP Parser::Impl::standaloneCall(const std::shared_ptr<const Unit> &u, const QString &owner, const QString &name, const Token &t0, bool stmt) {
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

} // namespace quarn::embedded::plsql
