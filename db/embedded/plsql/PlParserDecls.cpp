// Blocks and declarations: variables, constants, cursors, types, exceptions, pragmas
// and nested subprograms.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

StmtP Parser::Impl::parseNestedBlock(const QString &label) {
  const Token &t = peek();
  auto *s = stmtAt(new BlockS, t);
  StmtP keep(s);
  s->block = std::make_unique<Block>();
  s->block->label = label;
  parseBlockInto(*s->block);
  expectSemi();
  return keep;
}

void Parser::Impl::parseBlockInto(Block &b) {
  b.line = lineOf(peek().pos);
  pushScope();
  if (acceptKw("DECLARE")) parseDeclarations(&b.decls, false);
  parseBodyInto(b);
  popScope();
}

void Parser::Impl::parseBodyInto(Block &b) {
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

void Parser::Impl::pushDecl(std::vector<VarDecl> *decls, VarDecl d) {
  if (decls) decls->push_back(std::move(d));
  else pkg->decls.push_back(std::move(d));
}

void Parser::Impl::publish(const QString &name, PackageDef::Item item) {
  if (pkg && compilingPublicPart && scopes.size() == 1) pkg->publicItems.insert(name, std::move(item));
}

void Parser::Impl::parseDeclarations(std::vector<VarDecl> *decls, bool packageLevel) {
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

void Parser::Impl::parsePragma() {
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

void Parser::Impl::parseCursorDecl(std::vector<VarDecl> *decls) {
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

void Parser::Impl::parseTypeDecl() {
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

void Parser::Impl::parseHeading(Subprogram &sp) {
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

bool Parser::Impl::sameHeading(const Subprogram &a, const Subprogram &b) {
  if (a.isFunction != b.isFunction || a.params.size() != b.params.size()) return false;
  for (size_t k = 0; k < a.params.size(); ++k)
    if (a.params[k].name != b.params[k].name || a.params[k].mode != b.params[k].mode) return false;
  return true;
}

void Parser::Impl::parseSubprogramBody(Subprogram &sp) {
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

void Parser::Impl::parseSubprogram(bool packageLevel) {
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

} // namespace quarn::embedded::plsql
