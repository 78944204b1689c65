// Units: anonymous blocks, stored procedures and functions, package declarations and
// bodies, and triggers.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

void Parser::Impl::expectUnitEnd() {
  if (!atEnd()) {
    if (isOp("/") && peek(1).kind == Tok::End) return;
    fail103(QStringLiteral("end-of-file"));
  }
}

void Parser::Impl::runParse(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const SyntaxError &e) {
    error(e.pos, e.text);
  }
}

std::shared_ptr<Unit> Parser::Impl::block() {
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

QString Parser::Impl::schemaPrefix(QString *name) {
  QString owner;
  *name = ident();
  if (acceptOp(".")) {
    owner = *name;
    *name = ident();
  }
  return owner;
}

std::shared_ptr<Unit> Parser::Impl::stored(const QString &owner, const QString &type, const QString &declText) {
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

void Parser::Impl::packageDeclaration() {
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

void Parser::Impl::triggerUnit() {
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

} // namespace quarn::embedded::plsql
