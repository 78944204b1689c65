// SQL inside PL/SQL: static statements rewritten with binds for the variables they
// read, INTO and RETURNING targets, cursors (OPEN, FETCH), EXECUTE IMMEDIATE and FORALL.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

QSet<QString> Parser::Impl::columnsOf(size_t start, size_t end) {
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

bool Parser::Impl::isPackageVarRef(size_t k) {
  const Token &a = toks[k];
  if (!toks[k + 1].isOp(".") || (toks[k + 2].kind != Tok::Ident && toks[k + 2].kind != Tok::QuotedIdent)) return false;
  auto u = src.packageDeclaration(src.currentSchema(), a.text);
  if (!u || !u->pkg) return false;
  auto it = u->pkg->publicItems.constFind(toks[k + 2].text);
  return it != u->pkg->publicItems.constEnd() && (it->kind == PackageDef::Item::Var || it->kind == PackageDef::Item::Const);
}

std::vector<ExprP> Parser::Impl::parseTargets(size_t from, size_t to) {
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

SqlText Parser::Impl::sqlText(size_t start, size_t end, std::vector<ExprP> *into, bool *bulk, std::vector<ExprP> *returning) {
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

int Parser::Impl::sourcePos(int rewrittenOffset, int fallback) const {
  if (rewrittenOffset < 0 || sqlMap.empty()) return fallback;
  int best = fallback;
  for (const auto &[o, s] : sqlMap)
    if (o <= rewrittenOffset) best = s + (rewrittenOffset - o);
  return best;
}

void Parser::Impl::checkSql(const SqlText &st, int pos) {
  try {
    src.checkSql(st.sql);
  } catch (const DbException &e) {
    sqlError(e, pos);
  }
}

void Parser::Impl::sqlError(const DbException &e, int pos) {
  QString m = e.message();
  m = m.section(QLatin1Char('\n'), 0, 0);
  error(sourcePos(e.offset(), pos), QStringLiteral("PL/SQL: ") + m);
  sqlStatement = true;
}

std::shared_ptr<RecordType> Parser::Impl::describe(const SqlText &st, int pos) {
  auto r = std::make_shared<RecordType>();
  try {
    r = recordOfColumns(QString(), src.describeQuery(st.sql));
  } catch (const DbException &e) {
    sqlError(e, pos);
  }
  return r;
}

size_t Parser::Impl::statementEnd(size_t from) {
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

StmtP Parser::Impl::parseSqlStatement() {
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

ExprP Parser::Impl::cursorTarget() {
  const Token &t = peek();
  if (t.kind == Tok::Bind) return parseBindRef();
  ExprP e = parseName(false);
  if (e->type.base != TypeSpec::RefCursor && !dynamic_cast<LitX *>(e.get()))
    error(t.pos, QStringLiteral("PLS-00456: item '%1' is not a cursor").arg(t.text));
  return e;
}

StmtP Parser::Impl::parseOpen() {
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

StmtP Parser::Impl::parseFetch() {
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

StmtP Parser::Impl::parseExecImmediate() {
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

StmtP Parser::Impl::parseForAll() {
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

} // namespace quarn::embedded::plsql
