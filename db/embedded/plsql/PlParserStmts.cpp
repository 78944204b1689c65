// Statements: assignment, IF, CASE, loops, EXIT, RETURN, RAISE and the rest of the
// procedural statements.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

namespace {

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

bool Parser::Impl::atStmtEnd() const {
  return atEnd() || isKw("END") || isKw("ELSE") || isKw("ELSIF") || isKw("WHEN") || isKw("EXCEPTION");
}

QString Parser::Impl::stmtExpected() {
  return QStringLiteral("( begin case declare exit for goto if loop mod null pragma\n   raise return select update while with <an identifier>\n"
                        "   <a double-quoted delimited-identifier> <a bind variable> <<\n   continue close current delete fetch lock insert open rollback\n"
                        "   savepoint set sql execute commit forall merge pipe purge");
}

StmtList Parser::Impl::parseStmts() {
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

QString Parser::Impl::parseLabel() {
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

StmtP Parser::Impl::parseStatement() {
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

StmtP Parser::Impl::finishAssign(ExprP target, const Token &t) {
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

StmtP Parser::Impl::parseIf() {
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

StmtP Parser::Impl::parseCaseStmt() {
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

StmtList Parser::Impl::loopBody(const QString &label) {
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

StmtP Parser::Impl::parseLoop(const QString &label) {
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

size_t Parser::Impl::matchingParen(size_t openIdx) {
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

StmtP Parser::Impl::parseExit() {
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

StmtP Parser::Impl::parseReturn() {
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

StmtP Parser::Impl::parseRaise() {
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

void Parser::Impl::resolveException(const ExcDecl *&exc, int &code, QString &msg) {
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

} // namespace quarn::embedded::plsql
