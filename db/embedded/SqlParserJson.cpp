// The JSON and XML functions, whose arguments have a syntax of their own:
// each becomes an EK::Func named "$NAME" with its options in Expr::op
// (see JsonXmlSyntax.h).
#include "db/embedded/JsonXmlSyntax.h"
#include "db/embedded/SqlParser.h"

namespace quarn::embedded {

namespace {

ExprPtr makeFn(const QString &name, int pos) {
  auto e = std::make_unique<Expr>(EK::Func, pos);
  e->parts = QStringList{QLatin1Char('$') + name};
  return e;
}

ExprPtr makeNull(int pos) { return std::make_unique<Expr>(EK::Null, pos); }

} // namespace

// [ERROR | NULL | DEFAULT expr | EMPTY [ARRAY | OBJECT] | TRUE | FALSE] ON {ERROR | EMPTY}, repeated.
// DEFAULT values go to *errDefault / *emptyDefault when the caller takes them.
void Parser::parseJsonHandlers(Expr &e, ExprPtr *errDefault, ExprPtr *emptyDefault) {
  for (;;) {
    const int save = i_;
    int h = -1;
    ExprPtr dflt;
    if (acceptKw("ERROR")) h = 1;
    else if (acceptKw("NULL")) h = 0;
    else if (acceptKw("TRUE")) h = 2;
    else if (acceptKw("FALSE")) h = 0;
    else if (peekKw("DEFAULT") && errDefault) { next(); h = 2; dflt = parseValueExpr(); }
    else if (acceptKw("EMPTY")) {
      h = 3;
      if (acceptKw("OBJECT")) h = 4;
      else acceptKw("ARRAY");
    }
    if (h < 0) return;
    if (!acceptKw("ON")) { i_ = save; return; }
    if (acceptKw("ERROR")) {
      setSyntaxOption(e.op, 'E', h);
      if (dflt) *errDefault = std::move(dflt);
    } else if (acceptKw("EMPTY")) {
      setSyntaxOption(e.op, 'M', h);
      if (dflt && emptyDefault) *emptyDefault = std::move(dflt);
    } else if (acceptKw("MISMATCH")) {
    } else {
      fail(905, QStringLiteral("missing keyword"));
    }
  }
}

// WITH [CONDITIONAL | UNCONDITIONAL] [ARRAY] WRAPPER | WITHOUT [ARRAY] WRAPPER
void Parser::parseJsonWrapper(Expr &e) {
  if (peekKw("WITHOUT")) {
    next();
    acceptKw("ARRAY");
    expectKw("WRAPPER");
    setSyntaxOption(e.op, 'W', 0);
  } else if (peekKw("WITH") && (peekKw("WRAPPER", 1) || peekKw("ARRAY", 1) || peekKw("CONDITIONAL", 1) || peekKw("UNCONDITIONAL", 1))) {
    next();
    int w = 1;
    if (acceptKw("CONDITIONAL")) w = 2;
    else acceptKw("UNCONDITIONAL");
    acceptKw("ARRAY");
    expectKw("WRAPPER");
    setSyntaxOption(e.op, 'W', w);
  }
}

// RETURNING type: kept in e.type
void Parser::parseJsonReturning(Expr &e) {
  if (!acceptKw("RETURNING")) return;
  e.type = std::make_unique<TypeSpec>(parseType());
}

// The path argument: a text literal
ExprPtr Parser::parseJsonPath() {
  if (peek().kind != Tok::String) fail(40454, QStringLiteral("path expression not a literal"));
  auto p = std::make_unique<Expr>(EK::String, pos());
  p->op = next().text;
  p->end = lastEnd();
  return p;
}

// A value of a JSON constructor, with FORMAT JSON marked in flags
ExprPtr Parser::parseJsonCtorValue(QString &flags) {
  ExprPtr v = parseValueExpr();
  if (peekKw("FORMAT") && peekKw("JSON", 1)) {
    next();
    next();
    flags += QLatin1Char('j');
  } else {
    flags += QLatin1Char('-');
  }
  return v;
}

void Parser::parseJsonOnNull(Expr &e) {
  const int save = i_;
  int absent = -1;
  if (acceptKw("NULL")) absent = 0;
  else if (acceptKw("ABSENT")) absent = 1;
  if (absent < 0) return;
  if (!acceptKw("ON") || !acceptKw("NULL")) { i_ = save; return; }
  setSyntaxOption(e.op, 'A', absent);
}

// Tail clauses of the constructors: RETURNING type, STRICT, WITH UNIQUE KEYS
void Parser::parseJsonCtorTail(Expr &e) {
  for (;;) {
    if (peekKw("RETURNING")) { parseJsonReturning(e); continue; }
    if (acceptKw("STRICT")) continue;
    if (peekKw("WITH") && peekKw("UNIQUE", 1)) { next(); next(); expectKw("KEYS"); continue; }
    if (peekKw("WITHOUT") && peekKw("UNIQUE", 1)) { next(); next(); expectKw("KEYS"); continue; }
    return;
  }
}

// XML name of a XMLATTRIBUTES / XMLFOREST item: its alias, else the column's name
QString Parser::parseXmlItemName(const Expr &value, const char *fn, int index) {
  if (acceptKw("AS")) {
    const Token &t = next();
    if (t.kind == Tok::String || t.kind == Tok::QuotedIdent || t.kind == Tok::Ident) return t.text;
    failAt(905, QStringLiteral("missing keyword"), t.pos);
  }
  if (value.k == EK::Column) return value.parts.last();
  failAt(19208, QStringLiteral("parameter %1 of function %2 must be aliased").arg(index).arg(QLatin1String(fn)), value.pos);
}

// name(args) of the JSON and XML functions; the name is read, "(" is next.
ExprPtr Parser::parseJsonXmlFunction(const QString &name, int p) {
  auto unimplemented = [&] { failAt(3001, QStringLiteral("unimplemented feature: %1").arg(name), p); };
  if (name == QLatin1String("XMLTABLE") || name == QLatin1String("XMLQUERY") ||
      name == QLatin1String("XMLCAST") || name == QLatin1String("XMLATTRIBUTES"))
    unimplemented();
  ExprPtr e = makeFn(name, p);
  expectOp("(");
  if (name == QLatin1String("JSON_VALUE") || name == QLatin1String("JSON_QUERY") || name == QLatin1String("JSON_EXISTS")) {
    e->args.push_back(parseValueExpr());
    if (peekKw("FORMAT")) { next(); expectKw("JSON"); }
    expectOp(",");
    e->args.push_back(parseJsonPath());
    if (peekKw("PASSING")) failAt(3001, QStringLiteral("unimplemented feature: %1 PASSING").arg(name), pos());
    ExprPtr errDefault, emptyDefault;
    for (;;) {
      const int before = i_;
      if (name != QLatin1String("JSON_EXISTS")) parseJsonReturning(*e);
      if (acceptKw("PRETTY")) setSyntaxOption(e->op, 'P', 1);
      acceptKw("ASCII");
      if (name == QLatin1String("JSON_QUERY")) parseJsonWrapper(*e);
      parseJsonHandlers(*e, name == QLatin1String("JSON_VALUE") ? &errDefault : nullptr,
                        name == QLatin1String("JSON_VALUE") ? &emptyDefault : nullptr);
      if (i_ == before) break;
    }
    if (name == QLatin1String("JSON_VALUE")) {
      e->args.push_back(errDefault ? std::move(errDefault) : makeNull(p));
      e->args.push_back(emptyDefault ? std::move(emptyDefault) : makeNull(p));
    }
  } else if (name == QLatin1String("JSON_SERIALIZE")) {
    // JSON_SERIALIZE(doc [RETURNING type] [PRETTY] [ASCII] [TRUNCATE] [handlers]): the document in strict syntax
    e->args.push_back(parseValueExpr());
    if (peekKw("FORMAT")) { next(); expectKw("JSON"); }
    for (;;) {
      const int before = i_;
      parseJsonReturning(*e);
      if (acceptKw("PRETTY")) setSyntaxOption(e->op, 'P', 1);
      acceptKw("ASCII");
      acceptKw("TRUNCATE");
      parseJsonHandlers(*e, nullptr, nullptr);
      if (i_ == before) break;
    }
  } else if (name == QLatin1String("XMLCDATA") || name == QLatin1String("XMLCOMMENT")) {
    e->args.push_back(parseValueExpr());
  } else if (name == QLatin1String("JSON_OBJECT") || name == QLatin1String("JSON_OBJECTAGG")) {
    // [KEY] k VALUE v | k : v, ...
    QString flags;
    // JSON_OBJECT(*) / JSON_OBJECT(t.*): every column of the FROM items, an EK::Star with the qualifier in parts
    int k = 0;
    while (name == QLatin1String("JSON_OBJECT") && (peek(k).kind == Tok::Ident || peek(k).kind == Tok::QuotedIdent) && peek(k + 1).isOp(".")) k += 2;
    if (name == QLatin1String("JSON_OBJECT") && peek(k).isOp("*") && peek(k + 1).isOp(")")) {
      auto star = std::make_unique<Expr>(EK::Star, pos());
      while (!peek().isOp("*")) {
        const Token &t = next();
        if (t.kind != Tok::Op) star->parts << t.text;
      }
      next();
      e->args.push_back(std::move(star));
    } else if (!peek().isOp(")") && !peekKw("NULL") && !peekKw("ABSENT") && !peekKw("RETURNING")) {
      do {
        if (peekKw("KEY") && !peek(1).isOp(",") && !peek(1).isOp(":") && !peekKw("VALUE", 1)) next();
        if (peek().isOp("*")) failAt(3001, QStringLiteral("unimplemented feature: %1(*)").arg(name), pos());
        e->args.push_back(parseValueExpr());
        if (peek().kind == Tok::Bind && sql_.at(peek().pos) == QLatin1Char(':')) {
          // 'k':v written without a blank reads as a bind name
          const Token &b = next();
          const bool digits = !b.text.isEmpty() && b.text.at(0).isDigit();
          auto v = std::make_unique<Expr>(digits ? EK::Number : EK::Column, b.pos + 1);
          if (digits) v->op = b.text;
          else v->parts = QStringList{b.text};
          v->end = b.end;
          e->args.push_back(std::move(v));
          flags += QLatin1Char('-');
          continue;
        }
        if (!acceptOp(":")) expectKw("VALUE");
        e->args.push_back(parseJsonCtorValue(flags));
      } while (name == QLatin1String("JSON_OBJECT") && acceptOp(","));
    }
    e->unit = flags;
    parseJsonOnNull(*e);
    parseJsonCtorTail(*e);
  } else if (name == QLatin1String("JSON_ARRAY") || name == QLatin1String("JSON_ARRAYAGG")) {
    QString flags;
    setSyntaxOption(e->op, 'A', 1);
    if (!peek().isOp(")") && !peekKw("NULL") && !peekKw("ABSENT") && !peekKw("RETURNING")) {
      do {
        e->args.push_back(parseJsonCtorValue(flags));
      } while (name == QLatin1String("JSON_ARRAY") && acceptOp(","));
    }
    e->unit = flags;
    if (name == QLatin1String("JSON_ARRAYAGG") && peekKw("ORDER")) {
      next();
      expectKw("BY");
      parseOrderBy(e->withinGroup);
    }
    parseJsonOnNull(*e);
    parseJsonCtorTail(*e);
  } else if (name == QLatin1String("XMLELEMENT")) {
    if (peekKw("NAME") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) next();
    else if (peekKw("EVALNAME")) failAt(3001, QStringLiteral("unimplemented feature: XMLELEMENT EVALNAME"), pos());
    acceptKw("ENTITYESCAPING");
    const Token &n = next();
    if (n.kind != Tok::Ident && n.kind != Tok::QuotedIdent) failAt(931, QStringLiteral("missing identifier"), n.pos);
    e->op = n.text;
    while (acceptOp(",")) {
      if (peekKw("XMLATTRIBUTES") && peek(1).isOp("(")) {
        const int ap = next().pos;
        next();
        ExprPtr attrs = makeFn(QStringLiteral("XMLATTRIBUTES"), ap);
        acceptKw("ENTITYESCAPING");
        int k = 0;
        do {
          ExprPtr v = parseValueExpr();
          attrs->parts << parseXmlItemName(*v, "XMLATTRIBUTES", ++k);
          attrs->args.push_back(std::move(v));
        } while (acceptOp(","));
        expectOp(")");
        attrs->end = lastEnd();
        e->args.push_back(std::move(attrs));
        continue;
      }
      ExprPtr v = parseValueExpr();
      if (acceptKw("AS")) next(); // an alias of content is allowed and unused
      e->args.push_back(std::move(v));
    }
  } else if (name == QLatin1String("XMLFOREST")) {
    int k = 0;
    do {
      ExprPtr v = parseValueExpr();
      e->parts << parseXmlItemName(*v, "XMLFOREST", ++k);
      e->args.push_back(std::move(v));
    } while (acceptOp(","));
  } else if (name == QLatin1String("XMLCONCAT")) {
    do { e->args.push_back(parseValueExpr()); } while (acceptOp(","));
  } else if (name == QLatin1String("XMLAGG")) {
    e->args.push_back(parseValueExpr());
    if (peekKw("ORDER")) {
      next();
      expectKw("BY");
      parseOrderBy(e->withinGroup);
    }
  } else if (name == QLatin1String("XMLSERIALIZE")) {
    e->parts[0] = QStringLiteral("$XMLTEXT");
    if (!acceptKw("CONTENT")) expectKw("DOCUMENT");
    e->args.push_back(parseValueExpr());
    if (acceptKw("AS")) e->type = std::make_unique<TypeSpec>(parseType());
    else e->type = std::make_unique<TypeSpec>(TypeSpec{QStringLiteral("CLOB")});
    if (acceptKw("NO")) expectKw("INDENT");
    else if (peekKw("INDENT")) failAt(3001, QStringLiteral("unimplemented feature: XMLSERIALIZE INDENT"), pos());
  } else {
    unimplemented();
  }
  expectOp(")");
  e->end = lastEnd();
  // getStringVal() / getClobVal() of the XML value
  while (name.startsWith(QLatin1String("XML")) && peek().isOp(".") && peek(2).isOp("(") && peek(3).isOp(")") &&
         (peekKw("GETSTRINGVAL", 1) || peekKw("GETCLOBVAL", 1))) {
    next();
    const bool clob = next().text == QLatin1String("GETCLOBVAL");
    next();
    next();
    ExprPtr m = makeFn(QStringLiteral("XMLTEXT"), p);
    m->type = std::make_unique<TypeSpec>(TypeSpec{clob ? QStringLiteral("CLOB") : QStringLiteral("VARCHAR2")});
    if (!clob) m->type->length = 4000;
    m->args.push_back(std::move(e));
    m->end = lastEnd();
    e = std::move(m);
  }
  return e;
}

// expr IS [NOT] JSON [STRICT | LAX] [WITH | WITHOUT UNIQUE KEYS]; IS [NOT] is read.
ExprPtr Parser::parseIsJson(ExprPtr l, int p, bool negated) {
  expectKw("JSON");
  ExprPtr e = makeFn(QStringLiteral("IS JSON"), p);
  e->neg = negated;
  if (acceptKw("STRICT")) setSyntaxOption(e->op, 'S', 1);
  else acceptKw("LAX");
  if ((peekKw("WITH") || peekKw("WITHOUT")) && peekKw("UNIQUE", 1)) {
    const bool with = next().text == QLatin1String("WITH");
    next();
    expectKw("KEYS");
    if (with) setSyntaxOption(e->op, 'U', 1);
  }
  e->args.push_back(std::move(l));
  e->end = lastEnd();
  return e;
}

// JSON_TABLE(doc [FORMAT JSON] [, 'path'] [handlers] COLUMNS (...)) [alias]
FromPtr Parser::parseJsonTable() {
  auto f = std::make_unique<FromItem>();
  f->pos = pos();
  f->kind = FromItem::TableFunc;
  ExprPtr e = makeFn(QStringLiteral("JSON_TABLE"), next().pos);
  expectOp("(");
  e->args.push_back(parseValueExpr());
  if (peekKw("FORMAT")) { next(); expectKw("JSON"); }
  e->unit = QStringLiteral("$");
  if (acceptOp(",")) e->unit = parseJsonPath()->op;
  parseJsonHandlers(*e, nullptr, nullptr);
  parseJsonColumns(*e);
  expectOp(")");
  e->end = lastEnd();
  f->tableFunc = std::move(e);
  if (aliasAllowed(peek())) f->alias = next().text;
  return f;
}

// COLUMNS (name FOR ORDINALITY | name [type] [FORMAT JSON [wrapper]] [EXISTS] [PATH 'p'] [handlers]
//          | NESTED [PATH] 'p' COLUMNS (...), ...)
// Each column is a "$COLUMN" node (parts[1] its name, op its kind, unit its path),
// each nested level a "$NESTED" node (unit its path, args its columns).
void Parser::parseJsonColumns(Expr &level) {
  expectKw("COLUMNS");
  expectOp("(");
  do {
    const int cp = pos();
    if (peekKw("NESTED") && !peek(1).isOp(",") && !peek(1).isOp(")")) {
      next();
      acceptKw("PATH");
      ExprPtr n = makeFn(QStringLiteral("NESTED"), cp);
      n->unit = parseJsonPath()->op;
      parseJsonColumns(*n);
      level.args.push_back(std::move(n));
      continue;
    }
    ExprPtr c = makeFn(QStringLiteral("COLUMN"), cp);
    const Token &nt = next();
    if (nt.kind != Tok::Ident && nt.kind != Tok::QuotedIdent) failAt(904, QStringLiteral("invalid identifier"), nt.pos);
    c->parts << nt.text;
    if (peekKw("FOR") && peekKw("ORDINALITY", 1)) {
      next();
      next();
      c->op = QStringLiteral("O");
      level.args.push_back(std::move(c));
      continue;
    }
    QString kind = QStringLiteral("V");
    if (peek().kind == Tok::Ident && !peekKw("FORMAT") && !peekKw("EXISTS") && !peekKw("PATH") && !peekKw("NULL") &&
        !peekKw("ERROR") && !peekKw("DEFAULT") && !peekKw("TRUNCATE"))
      c->type = std::make_unique<TypeSpec>(parseType());
    acceptKw("TRUNCATE");
    if (peekKw("FORMAT")) {
      next();
      expectKw("JSON");
      Expr w;
      parseJsonWrapper(w);
      kind = QStringLiteral("J") + QString::number(syntaxOption(w.op, 'W', 0));
    } else if (acceptKw("EXISTS")) {
      kind = QStringLiteral("E");
    }
    c->unit = QStringLiteral("$.") + nt.text;
    if (acceptKw("PATH")) c->unit = parseJsonPath()->op;
    // ON ERROR / ON EMPTY of the column: options in quant, DEFAULT values as args
    Expr handlers;
    ExprPtr errDefault, emptyDefault;
    parseJsonHandlers(handlers, &errDefault, &emptyDefault);
    c->quant = handlers.op;
    c->args.push_back(errDefault ? std::move(errDefault) : makeNull(cp));
    c->args.push_back(emptyDefault ? std::move(emptyDefault) : makeNull(cp));
    c->op = kind;
    c->end = lastEnd();
    level.args.push_back(std::move(c));
  } while (acceptOp(","));
  expectOp(")");
}

} // namespace quarn::embedded
