#include "db/embedded/SqlParser.h"

#include "db/DbError.h"

#include <QSet>
#include <functional>

namespace quarn::embedded {

namespace {

const QSet<QString> &reservedWords() {
  static const QSet<QString> s = [] {
    QSet<QString> r;
    const char *const words[] = {
        "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR", "CHECK",
        "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT",
        "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM",
        "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT",
        "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL",
        "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON",
        "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PUBLIC", "RAW", "RENAME", "RESOURCE",
        "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT", "SESSION", "SET", "SHARE", "SIZE", "SMALLINT",
        "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE",
        "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};
    for (const char *w : words) r.insert(QLatin1String(w));
    return r;
  }();
  return s;
}

// Words that end a select item or a table reference, so they are never taken as an alias.
const QSet<QString> &aliasStops() {
  static const QSet<QString> s = [] {
    QSet<QString> r;
    const char *const words[] = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "USING", "FETCH",
                                 "OFFSET", "RETURNING", "RETURN", "PARTITION", "MODEL", "PIVOT", "UNPIVOT",
                                 "WINDOW", "LOG", "SAMPLE", "OUTER", "APPLY", "KEEP", "WHEN", "MATCH_RECOGNIZE"};
    for (const char *w : words) r.insert(QLatin1String(w));
    return r;
  }();
  return s;
}

ExprPtr makeExpr(EK k, int pos) { return std::make_unique<Expr>(k, pos); }

} // namespace

Parser::Parser(const QString &sql) : sql_(sql), toks_(tokenize(sql)) {}

Parser::Parser(const QString &sql, int maxTokens) : sql_(sql), toks_(tokenize(sql, maxTokens)) {}

bool Parser::isReserved(const QString &w) { return reservedWords().contains(w); }

const Token &Parser::peek(int ahead) const {
  size_t k = size_t(i_ + ahead);
  if (k >= toks_.size()) return toks_.back();
  return toks_[k];
}

const Token &Parser::next() {
  const Token &t = toks_[size_t(i_)];
  if (size_t(i_) + 1 < toks_.size()) ++i_;
  return t;
}

bool Parser::acceptKw(const char *kw) {
  if (peek().isKw(kw)) { next(); return true; }
  return false;
}

bool Parser::acceptOp(const char *op) {
  if (peek().isOp(op)) { next(); return true; }
  return false;
}

void Parser::failAt(int code, const QString &msg, int offset) const { throw DbException(code, msg, offset); }

void Parser::fail(int code, const QString &msg) const {
  if (peek().kind == Tok::End && code != 921)
    failAt(921, QStringLiteral("unexpected end of SQL command"), peek().pos);
  failAt(code, msg, peek().pos);
}

void Parser::expectKw(const char *kw) {
  if (acceptKw(kw)) return;
  const QString k = QLatin1String(kw);
  if (k == QLatin1String("FROM")) fail(923, QStringLiteral("FROM keyword not found where expected"));
  if (k == QLatin1String("BY")) fail(924, QStringLiteral("missing BY keyword"));
  if (k == QLatin1String("INTO")) fail(925, QStringLiteral("missing INTO keyword"));
  if (k == QLatin1String("VALUES")) fail(926, QStringLiteral("missing VALUES keyword"));
  if (k == QLatin1String("SELECT")) fail(928, QStringLiteral("missing SELECT keyword"));
  if (k == QLatin1String("ON")) fail(969, QStringLiteral("missing ON keyword"));
  if (k == QLatin1String("SET")) fail(971, QStringLiteral("missing SET keyword"));
  if (k == QLatin1String("AS")) fail(905, QStringLiteral("missing keyword"));
  fail(905, QStringLiteral("missing keyword"));
}

void Parser::expectOp(const char *op) {
  if (acceptOp(op)) return;
  const QString o = QLatin1String(op);
  if (o == QLatin1String(")")) fail(907, QStringLiteral("missing right parenthesis"));
  if (o == QLatin1String("(")) fail(906, QStringLiteral("missing left parenthesis"));
  if (o == QLatin1String(",")) fail(917, QStringLiteral("missing comma"));
  if (o == QLatin1String("=")) fail(927, QStringLiteral("missing equal sign"));
  fail(936, QStringLiteral("missing expression"));
}

void Parser::expectEnd() {
  acceptOp(";");
  if (peek().kind != Tok::End) fail(933, QStringLiteral("SQL command not properly ended"));
}

QString Parser::textFrom(int p) const { return sql_.mid(p, lastEnd() - p); }

QString Parser::parseName(const char *what) {
  const Token &t = peek();
  if (t.kind == Tok::QuotedIdent) { next(); return t.text; }
  if (t.kind == Tok::Ident && !isReserved(t.text)) { next(); return t.text; }
  // Reserved words still name things in a few places the caller allows.
  if (t.kind == Tok::End) fail(921, QStringLiteral("unexpected end of SQL command"));
  if (QLatin1String(what) == QLatin1String("table"))
    fail(903, QStringLiteral("invalid table name"));
  fail(904, QStringLiteral("%1: invalid identifier").arg(t.kind == Tok::Ident ? t.text : QStringLiteral("\"%1\"").arg(t.text)));
}

QStringList Parser::parseDottedName() {
  QStringList parts;
  parts << parseName();
  while (peek().isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
    next();
    const Token &t = next();
    parts << t.text;
  }
  return parts;
}

TableRef Parser::parseTableRef() {
  TableRef r;
  r.pos = pos();
  r.name << parseName("table");
  while (peek().isOp(".")) {
    next();
    const Token &t = peek();
    if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) fail(903, QStringLiteral("invalid table name"));
    next();
    r.name << t.text;
  }
  if (r.name.size() > 2) failAt(903, QStringLiteral("invalid table name"), r.pos);
  if (acceptOp("@")) {
    QStringList l;
    l << parseName();
    while (acceptOp(".")) l << parseName();
    r.link = l.join(QLatin1Char('.')).toUpper();
  }
  return r;
}

bool Parser::aliasAllowed(const Token &t) const {
  if (t.kind == Tok::QuotedIdent) return true;
  if (t.kind != Tok::Ident) return false;
  return !isReserved(t.text) && !aliasStops().contains(t.text);
}

// ---------------------------------------------------------------- queries

QueryPtr Parser::parseQueryStatement() {
  QueryPtr q = parseQuery();
  expectEnd();
  return q;
}

QueryPtr Parser::parseQuery() {
  const int start = pos();
  std::vector<WithItem> with;
  if (acceptKw("WITH")) {
    do {
      WithItem w;
      w.pos = pos();
      w.name = parseName();
      if (acceptOp("(")) {
        do { w.cols << parseName(); } while (acceptOp(","));
        expectOp(")");
      }
      expectKw("AS");
      expectOp("(");
      w.query = parseQuery();
      expectOp(")");
      with.push_back(std::move(w));
    } while (acceptOp(","));
  }
  QueryPtr q = parseQueryTerm();
  while (true) {
    QString op;
    if (peekKw("UNION")) {
      next();
      op = acceptKw("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
    } else if (peekKw("INTERSECT")) {
      next();
      op = QStringLiteral("INTERSECT");
    } else if (peekKw("MINUS") || peekKw("EXCEPT")) {
      next();
      op = QStringLiteral("MINUS");
    } else {
      break;
    }
    auto s = std::make_unique<Query>();
    s->pos = q->pos;
    s->setOp = op;
    s->left = std::move(q);
    s->right = parseQueryTerm();
    q = std::move(s);
  }
  if (!with.empty()) {
    if (!q->with.empty() || (!q->block && !q->setOp.isEmpty() && false)) {
      // nested WITH on a parenthesised body: keep both levels by wrapping
    }
    for (auto &w : q->with) with.push_back(std::move(w));
    q->with = std::move(with);
  }
  if (peekKw("ORDER")) {
    if (!q->orderBy.empty()) fail(933, QStringLiteral("SQL command not properly ended"));
    next();
    expectKw("BY");
    parseOrderBy(q->orderBy);
  }
  if (peekKw("OFFSET")) {
    next();
    q->offset = parseSum();
    if (!acceptKw("ROWS")) acceptKw("ROW");
  }
  if (peekKw("FETCH")) {
    next();
    if (!acceptKw("FIRST")) expectKw("NEXT");
    if (peekKw("ROWS") || peekKw("ROW")) {
      auto one = makeExpr(EK::Number, pos());
      one->op = QStringLiteral("1");
      q->fetch = std::move(one);
    } else {
      q->fetch = parseSum();
    }
    q->fetchPercent = acceptKw("PERCENT");
    if (!acceptKw("ROWS")) expectKw("ROW");
    if (acceptKw("WITH")) {
      expectKw("TIES");
      q->fetchTies = true;
    } else {
      expectKw("ONLY");
    }
  }
  if (peekKw("FOR") && peekKw("UPDATE", 1)) {
    next();
    next();
    q->forUpdate = true;
    if (acceptKw("OF")) {
      do { parseDottedName(); } while (acceptOp(","));
    }
    if (acceptKw("NOWAIT")) {
      q->forUpdateWait = QStringLiteral("NOWAIT");
    } else if (acceptKw("WAIT")) {
      const Token &t = next();
      if (t.kind != Tok::Number) failAt(30005, QStringLiteral("missing or invalid WAIT interval"), t.pos);
      q->forUpdateWait = t.text;
    } else if (peekKw("SKIP")) {
      next();
      expectKw("LOCKED");
      q->forUpdateWait = QStringLiteral("SKIP LOCKED");
    }
  }
  q->pos = start;
  q->end = lastEnd();
  return q;
}

QueryPtr Parser::parseQueryTerm() { return parseQueryPrimary(); }

QueryPtr Parser::parseQueryPrimary() {
  if (peek().isOp("(")) {
    const int p = pos();
    next();
    QueryPtr q = parseQuery();
    expectOp(")");
    if (!q->block || !q->with.empty() || !q->orderBy.empty() || q->fetch || q->offset) {
      // A parenthesised query with its own clauses stays a unit: wrap it as
      // a set operation of one operand so that outer clauses do not merge.
      auto w = std::make_unique<Query>();
      w->pos = p;
      w->setOp = QStringLiteral("()");
      w->left = std::move(q);
      return w;
    }
    return q;
  }
  auto q = std::make_unique<Query>();
  q->pos = pos();
  q->block = parseBlock();
  return q;
}

std::unique_ptr<QueryBlock> Parser::parseBlock() {
  auto b = std::make_unique<QueryBlock>();
  b->pos = pos();
  expectKw("SELECT");
  if (acceptKw("DISTINCT") || acceptKw("UNIQUE"))
    b->distinct = true;
  else
    acceptKw("ALL");
  parseSelectList(*b);
  if (peekKw("INTO")) fail(3001, QStringLiteral("unimplemented feature: SELECT INTO outside PL/SQL"));
  expectKw("FROM");
  do { b->from.push_back(parseFromItem()); } while (acceptOp(","));
  if (acceptKw("WHERE")) b->where = parseExpr();
  for (int round = 0; round < 2; ++round) {
    if (peekKw("START") && peekKw("WITH", 1)) {
      next();
      next();
      b->startWith = parseExpr();
    }
    if (peekKw("CONNECT") && peekKw("BY", 1)) {
      next();
      next();
      if (acceptKw("NOCYCLE")) b->nocycle = true;
      b->connectBy = parseExpr();
    }
  }
  for (int round = 0; round < 2; ++round) {
    if (peekKw("GROUP")) {
      next();
      expectKw("BY");
      // Every element of the clause stands for a list of grouping sets (a plain
      // expression for one); the clause is their cross product.
      using Sets = std::vector<std::vector<int>>;
      auto unit = [&]() -> std::vector<int> {
        // an expression, or a parenthesized composite "(a, b)" or empty "()"
        std::vector<int> u;
        if (peek().isOp("(")) {
          const int save = i_;
          const size_t had = b->groupBy.size();
          next();
          if (!acceptOp(")")) {
            do {
              b->groupBy.push_back(parseExpr());
              u.push_back(int(b->groupBy.size()) - 1);
            } while (acceptOp(","));
            expectOp(")");
          }
          if (peek().isOp(",") || peek().isOp(")") || peek().kind == Tok::End || peekKw("HAVING") || peekKw("ORDER") ||
              peekKw("UNION") || peekKw("INTERSECT") || peekKw("MINUS") || peekKw("FETCH") || peekKw("OFFSET") || peekKw("FOR") ||
              peekKw("CONNECT") || peekKw("START") || peekKw("MODEL") || peekKw("WINDOW"))
            return u;
          // "(a + b) * 2": the parenthesis began an expression
          i_ = save;
          b->groupBy.resize(had);
          u.clear();
        }
        b->groupBy.push_back(parseExpr());
        u.push_back(int(b->groupBy.size()) - 1);
        return u;
      };
      std::function<Sets()> element = [&]() -> Sets {
        if ((peekKw("ROLLUP") || peekKw("CUBE")) && peek(1).isOp("(")) {
          const bool cube = next().text == QLatin1String("CUBE");
          expectOp("(");
          std::vector<std::vector<int>> units;
          do { units.push_back(unit()); } while (acceptOp(","));
          expectOp(")");
          const int n = int(units.size());
          if (cube && n > 12) fail(3001, QStringLiteral("unimplemented feature: CUBE of more than 12 expressions"));
          Sets out;
          if (cube) {
            for (int m = 0; m < (1 << n); ++m) {
              std::vector<int> set;
              for (int i = 0; i < n; ++i)
                if (!(m & (1 << i))) set.insert(set.end(), units[size_t(i)].begin(), units[size_t(i)].end());
              out.push_back(set);
            }
          } else {
            for (int keep = n; keep >= 0; --keep) {
              std::vector<int> set;
              for (int i = 0; i < keep; ++i) set.insert(set.end(), units[size_t(i)].begin(), units[size_t(i)].end());
              out.push_back(set);
            }
          }
          return out;
        }
        if (peekKw("GROUPING") && peekKw("SETS", 1)) {
          next();
          next();
          expectOp("(");
          Sets out;
          do {
            Sets e = element();
            out.insert(out.end(), e.begin(), e.end());
          } while (acceptOp(","));
          expectOp(")");
          return out;
        }
        return {unit()};
      };
      Sets all{{}};
      bool sets = false;
      do {
        const Sets e = element();
        sets = sets || e.size() != 1;
        Sets next;
        for (const auto &a : all)
          for (const auto &x : e) {
            std::vector<int> c = a;
            c.insert(c.end(), x.begin(), x.end());
            next.push_back(std::move(c));
          }
        if (next.size() > 4096) fail(3001, QStringLiteral("unimplemented feature: more than 4096 grouping sets"));
        all = std::move(next);
      } while (acceptOp(","));
      if (sets || (all.size() == 1 && all[0].size() != b->groupBy.size())) {
        b->rollup = true;
        b->groupingSets = std::move(all);
      }
    }
    if (acceptKw("HAVING")) b->having = parseExpr();
  }
  if (peekKw("MODEL")) fail(3001, QStringLiteral("unimplemented feature: MODEL clause"));
  if (peekKw("ORDER") && peekKw("SIBLINGS", 1)) {
    next();
    next();
    expectKw("BY");
    parseOrderBy(b->siblingsOrder);
  }
  return b;
}

void Parser::parseSelectList(QueryBlock &b) {
  do {
    SelectItem it;
    it.pos = pos();
    if (peek().isOp("*")) {
      next();
      it.star = true;
      it.end = lastEnd();
      b.items.push_back(std::move(it));
      continue;
    }
    // name(.name)*.*
    {
      int k = 0;
      bool isStar = false;
      while (peek(k).kind == Tok::Ident || peek(k).kind == Tok::QuotedIdent) {
        if (!peek(k + 1).isOp(".")) break;
        if (peek(k + 2).isOp("*")) { isStar = true; k += 2; break; }
        k += 2;
      }
      if (isStar) {
        while (!peek().isOp("*")) {
          const Token &t = next();
          if (t.kind != Tok::Op) it.starQual << t.text;
        }
        next();
        it.star = true;
        it.end = lastEnd();
        b.items.push_back(std::move(it));
        continue;
      }
    }
    it.expr = parseExpr();
    it.end = lastEnd();
    if (acceptKw("AS")) {
      const Token &t = next();
      if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) failAt(923, QStringLiteral("FROM keyword not found where expected"), t.pos);
      it.alias = t.text;
    } else if (aliasAllowed(peek())) {
      it.alias = next().text;
    }
    b.items.push_back(std::move(it));
  } while (acceptOp(","));
}

FromPtr Parser::parseFromItem() {
  FromPtr left = parseFromPrimary();
  while (true) {
    bool natural = false;
    QString type;
    int save = i_;
    if ((peekKw("CROSS") || peekKw("OUTER")) && peekKw("APPLY", 1)) {
      // CROSS APPLY / OUTER APPLY: a join to a view that may refer to the left side
      const bool outerApply = next().text == QLatin1String("OUTER");
      next();
      auto j = std::make_unique<FromItem>();
      j->kind = FromItem::Join;
      j->pos = left->pos;
      j->joinType = outerApply ? QStringLiteral("LEFT") : QStringLiteral("CROSS");
      j->left = std::move(left);
      j->right = parseFromPrimary();
      j->right->lateral = true;
      left = std::move(j);
      continue;
    }
    if (acceptKw("NATURAL")) natural = true;
    if (acceptKw("INNER")) type = QStringLiteral("INNER");
    else if (acceptKw("LEFT")) { acceptKw("OUTER"); type = QStringLiteral("LEFT"); }
    else if (acceptKw("RIGHT")) { acceptKw("OUTER"); type = QStringLiteral("RIGHT"); }
    else if (acceptKw("FULL")) { acceptKw("OUTER"); type = QStringLiteral("FULL"); }
    else if (acceptKw("CROSS")) type = QStringLiteral("CROSS");
    if (!acceptKw("JOIN")) {
      if (!type.isEmpty() || natural) fail(905, QStringLiteral("missing keyword"));
      i_ = save;
      break;
    }
    if (type.isEmpty()) type = QStringLiteral("INNER");
    auto j = std::make_unique<FromItem>();
    j->kind = FromItem::Join;
    j->pos = left->pos;
    j->joinType = type;
    j->natural = natural;
    j->left = std::move(left);
    j->right = parseFromPrimary();
    if (type != QLatin1String("CROSS") && !natural) {
      if (acceptKw("ON")) {
        j->on = parseExpr();
      } else if (acceptKw("USING")) {
        expectOp("(");
        do { j->usingCols << parseName(); } while (acceptOp(","));
        expectOp(")");
      } else {
        fail(905, QStringLiteral("missing keyword"));
      }
    }
    left = std::move(j);
  }
  return left;
}

FromPtr Parser::parseFromPrimary() {
  const int begin = pos();
  if (peekKw("XMLTABLE") && peek(1).isOp("(")) fail(3001, QStringLiteral("unimplemented feature: XMLTABLE"));
  FromPtr f = peekKw("JSON_TABLE") && peek(1).isOp("(") ? parseJsonTable() : parseFromBase();
  if ((peekKw("PIVOT") || peekKw("UNPIVOT")) && f->kind != FromItem::Join) return parsePivot(std::move(f), begin);
  if (peekKw("MATCH_RECOGNIZE")) fail(3001, QStringLiteral("unimplemented feature: MATCH_RECOGNIZE"));
  return f;
}

// PIVOT [XML] (agg [[AS] a], ... FOR col | (cols) IN (value [[AS] a] | (values) [[AS] a], ...)) [alias]
// UNPIVOT [{INCLUDE|EXCLUDE} NULLS] (col | (cols) FOR col | (cols) IN (col | (cols) [AS label | (labels)], ...)) [alias]
FromPtr Parser::parsePivot(FromPtr src, int srcBegin) {
  auto pc = std::make_unique<PivotClause>();
  pc->pos = pos();
  pc->srcBegin = srcBegin;
  pc->srcEnd = lastEnd();
  pc->unpivot = next().text == QLatin1String("UNPIVOT");
  auto names = [&]() {
    QStringList out;
    if (acceptOp("(")) {
      do { out << parseName(); } while (acceptOp(","));
      expectOp(")");
    } else {
      out << parseName();
    }
    return out;
  };
  if (!pc->unpivot) {
    if (peekKw("XML")) fail(3001, QStringLiteral("unimplemented feature: PIVOT XML"));
    expectOp("(");
    do {
      ExprPtr a = parseExpr();
      if (a->k != EK::Func) failAt(56902, QStringLiteral("expect aggregate function inside pivot operation"), a->pos);
      pc->aggs.push_back(std::move(a));
      QString alias;
      if (acceptKw("AS") || (peek().kind == Tok::Ident && !peekKw("FOR")) || peek().kind == Tok::QuotedIdent) alias = parseName();
      pc->aggAliases << alias;
    } while (acceptOp(","));
    expectKw("FOR");
    pc->forCols = names();
    expectKw("IN");
    expectOp("(");
    if (peekKw("ANY") || peekKw("SELECT")) fail(3001, QStringLiteral("unimplemented feature: PIVOT IN (ANY | subquery) without XML"));
    do {
      std::vector<ExprPtr> vals;
      if (pc->forCols.size() > 1) {
        expectOp("(");
        do { vals.push_back(parseExpr()); } while (acceptOp(","));
        expectOp(")");
      } else {
        vals.push_back(parseExpr());
      }
      if (vals.size() != size_t(pc->forCols.size())) fail(56901, QStringLiteral("non-constant expression is not allowed for pivot|unpivot values"));
      pc->inValues.push_back(std::move(vals));
      QString alias;
      if (acceptKw("AS") || peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) alias = parseName();
      pc->inAliases << alias;
    } while (acceptOp(","));
    expectOp(")");
    expectOp(")");
  } else {
    if (acceptKw("INCLUDE")) { expectKw("NULLS"); pc->includeNulls = true; }
    else if (acceptKw("EXCLUDE")) expectKw("NULLS");
    expectOp("(");
    pc->valueCols = names();
    expectKw("FOR");
    pc->forCols = names();
    expectKw("IN");
    expectOp("(");
    do {
      const QStringList cols = names();
      if (cols.size() != pc->valueCols.size()) fail(1730, QStringLiteral("invalid number of column names specified"));
      pc->inCols.push_back(cols);
      QStringList labels;
      if (acceptKw("AS")) {
        const bool list = acceptOp("(");
        do {
          const int b = pos();
          ExprPtr l = parseExpr();
          if (l->k != EK::String && l->k != EK::Number) failAt(56901, QStringLiteral("non-constant expression is not allowed for pivot|unpivot values"), b);
          labels << textBetween(b, lastEnd());
        } while (list && acceptOp(","));
        if (list) expectOp(")");
        if (labels.size() != pc->forCols.size()) fail(1730, QStringLiteral("invalid number of column names specified"));
      }
      pc->inLabels.push_back(labels);
    } while (acceptOp(","));
    expectOp(")");
    expectOp(")");
  }
  auto f = std::make_unique<FromItem>();
  f->kind = FromItem::Pivot;
  f->pos = src->pos;
  f->left = std::move(src);
  f->pivot = std::move(pc);
  if (peekKw("AS") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) next();
  if (aliasAllowed(peek())) f->alias = next().text;
  return f;
}

FromPtr Parser::parseFromBase() {
  auto f = std::make_unique<FromItem>();
  f->pos = pos();
  if (peek().isOp("(")) {
    if (peekKw("SELECT", 1) || peekKw("WITH", 1) || peek(1).isOp("(")) {
      // "((select ...))" and "(select ...)" are inline views; "(a join b)" a nested join
      int save = i_;
      next();
      bool isQuery = peekKw("SELECT") || peekKw("WITH");
      if (!isQuery && peek().isOp("(")) {
        int depth = 0, k = 0;
        while (peek(k).isOp("(")) { ++depth; ++k; }
        isQuery = peekKw("SELECT", k) || peekKw("WITH", k);
      }
      i_ = save;
      if (isQuery) {
        next();
        f->kind = FromItem::Sub;
        f->sub = parseQuery();
        expectOp(")");
        if (aliasAllowed(peek())) f->alias = next().text;
        return f;
      }
    }
    next();
    FromPtr inner = parseFromItem();
    expectOp(")");
    return inner;
  }
  if (peekKw("TABLE") && peek(1).isOp("(")) {
    // TABLE(collection): the rows of a collection value, one COLUMN_VALUE each
    next();
    next();
    if (peekKw("SELECT") || peekKw("WITH")) fail(3001, QStringLiteral("unimplemented feature: TABLE(subquery)"));
    auto e = makeExpr(EK::Func, f->pos);
    e->parts = QStringList{QStringLiteral("$TABLE")};
    e->args.push_back(parseExpr());
    expectOp(")");
    e->end = lastEnd();
    f->kind = FromItem::TableFunc;
    f->tableFunc = std::move(e);
    if (peekKw("AS") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) next();
    if (aliasAllowed(peek())) f->alias = next().text;
    return f;
  }
  if (peekKw("LATERAL") && peek(1).isOp("(")) {
    next();
    FromPtr v = parseFromPrimary();
    if (v->kind != FromItem::Sub) fail(3001, QStringLiteral("unimplemented feature: LATERAL on a join"));
    v->lateral = true;
    return v;
  }
  f->kind = FromItem::Table;
  f->table = parseTableRef();
  if (peekKw("SAMPLE")) parseSampleClause(*f);
  if (peekKw("PARTITION") || (peekKw("AS") && peekKw("OF", 1)))
    fail(3001, QStringLiteral("unimplemented feature: %1").arg(peek().text));
  if (peekKw("AS") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) next();
  if (aliasAllowed(peek())) f->alias = next().text;
  return f;
}

void Parser::parseOrderBy(std::vector<OrderItem> &out) {
  do {
    OrderItem o;
    o.expr = parseExpr();
    if (acceptKw("DESC")) o.desc = true;
    else acceptKw("ASC");
    if (acceptKw("NULLS")) {
      if (acceptKw("FIRST")) o.nulls = 1;
      else { expectKw("LAST"); o.nulls = 2; }
    }
    out.push_back(std::move(o));
  } while (acceptOp(","));
}

std::unique_ptr<WindowSpec> Parser::parseOver() {
  auto w = std::make_unique<WindowSpec>();
  expectOp("(");
  if (acceptKw("PARTITION")) {
    expectKw("BY");
    do { w->partition.push_back(parseExpr()); } while (acceptOp(","));
  }
  if (acceptKw("ORDER")) {
    expectKw("BY");
    parseOrderBy(w->order);
  }
  if (peekKw("ROWS") || peekKw("RANGE")) {
    QStringList words;
    while (!peek().isOp(")") && peek().kind != Tok::End) {
      const Token &t = next();
      if (t.kind == Tok::Ident || t.kind == Tok::Number) words << t.text;
      else fail(3001, QStringLiteral("unimplemented feature: window frame"));
    }
    w->frame = words.join(QLatin1Char(' '));
  }
  expectOp(")");
  return w;
}

// ---------------------------------------------------------------- DML

std::unique_ptr<Returning> Parser::parseReturning() {
  if (!(peekKw("RETURNING") || peekKw("RETURN"))) return nullptr;
  next();
  auto r = std::make_unique<Returning>();
  do { r->exprs.push_back(parseExpr()); } while (acceptOp(","));
  expectKw("INTO");
  do {
    const Token &t = next();
    if (t.kind != Tok::Bind) failAt(1745, QStringLiteral("invalid host/bind variable name"), t.pos);
    r->into << t.text;
  } while (acceptOp(","));
  return r;
}

std::unique_ptr<InsertStmt> Parser::parseInsert() {
  expectKw("INSERT");
  if (peekKw("ALL") || peekKw("FIRST")) fail(3001, QStringLiteral("unimplemented feature: multi-table INSERT"));
  expectKw("INTO");
  auto s = std::make_unique<InsertStmt>();
  s->table = parseTableRef();
  if (aliasAllowed(peek()) && !peekKw("VALUES")) s->alias = next().text;
  if (peek().isOp("(") && !(peekKw("SELECT", 1) || peekKw("WITH", 1))) {
    next();
    do {
      s->colPos.push_back(pos());
      QStringList n = parseDottedName();
      s->cols << n.last();
    } while (acceptOp(","));
    expectOp(")");
  }
  if (acceptKw("VALUES")) {
    expectOp("(");
    do {
      if (peekKw("DEFAULT")) {
        auto d = makeExpr(EK::Column, pos());
        d->parts << QStringLiteral("DEFAULT");
        next();
        d->end = lastEnd();
        s->values.push_back(std::move(d));
      } else {
        s->values.push_back(parseExpr());
      }
    } while (acceptOp(","));
    expectOp(")");
  } else if (peekKw("SELECT") || peekKw("WITH") || peek().isOp("(")) {
    s->select = parseQuery();
  } else {
    fail(926, QStringLiteral("missing VALUES keyword"));
  }
  s->returning = parseReturning();
  expectEnd();
  return s;
}

void Parser::parseSetClauses(std::vector<SetClause> &sets) {
  do {
    SetClause c;
    if (acceptOp("(")) {
      do {
        c.colPos.push_back(pos());
        c.cols << parseDottedName().last();
      } while (acceptOp(","));
      expectOp(")");
      expectOp("=");
      expectOp("(");
      c.sub = parseQuery();
      expectOp(")");
    } else {
      c.colPos.push_back(pos());
      c.cols << parseDottedName().last();
      expectOp("=");
      if (peekKw("DEFAULT")) {
        auto d = makeExpr(EK::Column, pos());
        d->parts << QStringLiteral("DEFAULT");
        next();
        c.value = std::move(d);
      } else {
        c.value = parseExpr();
      }
    }
    sets.push_back(std::move(c));
  } while (acceptOp(","));
}

std::unique_ptr<UpdateStmt> Parser::parseUpdate() {
  expectKw("UPDATE");
  auto s = std::make_unique<UpdateStmt>();
  s->table = parseTableRef();
  if (aliasAllowed(peek()) && !peekKw("SET")) s->alias = next().text;
  expectKw("SET");
  parseSetClauses(s->sets);
  if (acceptKw("WHERE")) s->where = parseExpr();
  s->returning = parseReturning();
  expectEnd();
  return s;
}

std::unique_ptr<DeleteStmt> Parser::parseDelete() {
  expectKw("DELETE");
  acceptKw("FROM");
  auto s = std::make_unique<DeleteStmt>();
  s->table = parseTableRef();
  if (aliasAllowed(peek()) && !peekKw("WHERE")) s->alias = next().text;
  if (acceptKw("WHERE")) s->where = parseExpr();
  s->returning = parseReturning();
  expectEnd();
  return s;
}

std::unique_ptr<MergeStmt> Parser::parseMerge() {
  expectKw("MERGE");
  expectKw("INTO");
  auto m = std::make_unique<MergeStmt>();
  m->target = parseTableRef();
  if (aliasAllowed(peek())) m->targetAlias = next().text;
  expectKw("USING");
  m->source = parseFromPrimary();
  expectKw("ON");
  expectOp("(");
  m->on = parseExpr();
  expectOp(")");
  while (acceptKw("WHEN")) {
    if (acceptKw("MATCHED")) {
      expectKw("THEN");
      expectKw("UPDATE");
      expectKw("SET");
      parseSetClauses(m->updates);
      if (acceptKw("WHERE")) m->updateWhere = parseExpr();
      if (acceptKw("DELETE")) {
        expectKw("WHERE");
        m->deleteWhere = parseExpr();
      }
    } else {
      expectKw("NOT");
      expectKw("MATCHED");
      expectKw("THEN");
      expectKw("INSERT");
      if (acceptOp("(")) {
        do {
          m->insertColPos.push_back(pos());
          m->insertCols << parseDottedName().last();
        } while (acceptOp(","));
        expectOp(")");
      }
      expectKw("VALUES");
      expectOp("(");
      do { m->insertValues.push_back(parseExpr()); } while (acceptOp(","));
      expectOp(")");
      if (acceptKw("WHERE")) m->insertWhere = parseExpr();
    }
  }
  expectEnd();
  return m;
}

// ---------------------------------------------------------------- types

TypeSpec Parser::parseType() {
  TypeSpec t;
  t.pos = pos();
  const Token &first = peek();
  if (first.kind != Tok::Ident) fail(902, QStringLiteral("invalid datatype"));
  QString n = next().text;
  auto readInt = [&]() -> int {
    const Token &k = next();
    if (k.kind != Tok::Number) failAt(902, QStringLiteral("invalid datatype"), k.pos);
    return k.text.toInt();
  };
  if (n == QLatin1String("LONG") && peekKw("RAW")) { next(); n = QStringLiteral("LONG RAW"); }
  else if (n == QLatin1String("DOUBLE") && peekKw("PRECISION")) { next(); n = QStringLiteral("FLOAT"); t.precision = 126; }
  else if (n == QLatin1String("CHARACTER") && peekKw("VARYING")) { next(); n = QStringLiteral("VARCHAR2"); }
  else if (n == QLatin1String("NATIONAL")) {
    if (acceptKw("CHARACTER") || acceptKw("CHAR")) {}
    n = acceptKw("VARYING") ? QStringLiteral("NVARCHAR2") : QStringLiteral("NCHAR");
  }
  if (n == QLatin1String("CHARACTER")) n = QStringLiteral("CHAR");
  if (n == QLatin1String("VARCHAR")) n = QStringLiteral("VARCHAR2");
  t.name = n;
  if (n == QLatin1String("INTERVAL")) {
    if (acceptKw("YEAR")) {
      if (acceptOp("(")) { t.precision = readInt(); expectOp(")"); }
      expectKw("TO");
      expectKw("MONTH");
      t.name = QStringLiteral("INTERVAL YEAR TO MONTH");
    } else {
      expectKw("DAY");
      if (acceptOp("(")) { t.precision = readInt(); expectOp(")"); }
      expectKw("TO");
      expectKw("SECOND");
      if (acceptOp("(")) { t.scale = readInt(); expectOp(")"); }
      t.name = QStringLiteral("INTERVAL DAY TO SECOND");
    }
    return t;
  }
  if (acceptOp("(")) {
    if (n == QLatin1String("NUMBER") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") ||
        n == QLatin1String("FLOAT") || n == QLatin1String("DEC")) {
      if (acceptOp("*")) t.precision = -1;
      else t.precision = readInt();
      if (acceptOp(",")) {
        bool negative = acceptOp("-");
        t.scale = readInt();
        if (negative) t.scale = -t.scale;
      }
    } else if (n == QLatin1String("TIMESTAMP")) {
      t.scale = readInt();
    } else {
      t.length = readInt();
      if (acceptKw("BYTE")) t.byteSemantics = true;
      else if (acceptKw("CHAR")) t.charSemantics = true;
    }
    expectOp(")");
  }
  if (n == QLatin1String("TIMESTAMP") && peekKw("WITH")) {
    next();
    if (acceptKw("LOCAL")) {
      expectKw("TIME");
      expectKw("ZONE");
      t.name = QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE");
    } else {
      expectKw("TIME");
      expectKw("ZONE");
      t.name = QStringLiteral("TIMESTAMP WITH TIME ZONE");
    }
  }
  return t;
}

// ---------------------------------------------------------------- expressions

ExprPtr Parser::parseExpr() { return parseOr(); }

ExprPtr Parser::parseValueExpr() { return parseSum(); }

ExprPtr Parser::parseOr() {
  ExprPtr l = parseAnd();
  while (peekKw("OR")) {
    const int p = next().pos;
    auto e = makeExpr(EK::Or, p);
    e->args.push_back(std::move(l));
    e->args.push_back(parseAnd());
    e->pos = e->args[0]->pos;
    e->end = lastEnd();
    l = std::move(e);
  }
  return l;
}

ExprPtr Parser::parseAnd() {
  ExprPtr l = parseNot();
  while (peekKw("AND")) {
    next();
    auto e = makeExpr(EK::And, l->pos);
    e->args.push_back(std::move(l));
    e->args.push_back(parseNot());
    e->end = lastEnd();
    l = std::move(e);
  }
  return l;
}

ExprPtr Parser::parseNot() {
  if (peekKw("NOT")) {
    const int p = next().pos;
    auto e = makeExpr(EK::Not, p);
    e->args.push_back(parseNot());
    e->end = lastEnd();
    return e;
  }
  return parseCondition();
}

ExprPtr Parser::parseCondition() {
  ExprPtr l = parseSum();
  const int p = l->pos;
  const Token &t = peek();
  if (t.kind == Tok::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
                            t.text == QLatin1String("<") || t.text == QLatin1String(">") ||
                            t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
    auto e = makeExpr(EK::Cmp, p);
    e->op = next().text;
    e->args.push_back(std::move(l));
    if (peekKw("ANY") || peekKw("SOME") || peekKw("ALL")) {
      e->quant = next().text == QLatin1String("ALL") ? QStringLiteral("ALL") : QStringLiteral("ANY");
      const int lp = pos();
      expectOp("(");
      if (peekKw("SELECT") || peekKw("WITH")) {
        auto s = makeExpr(EK::Subquery, lp);
        s->sub = parseQuery();
        e->args.push_back(std::move(s));
      } else {
        auto lst = makeExpr(EK::List, lp);
        do { lst->args.push_back(parseSum()); } while (acceptOp(","));
        e->args.push_back(std::move(lst));
      }
      expectOp(")");
    } else {
      e->args.push_back(parseSum());
    }
    e->end = lastEnd();
    return e;
  }
  bool negated = false;
  int save = i_;
  if (peekKw("NOT")) { next(); negated = true; }
  if (peekKw("MEMBER") && peekKw("OF", 1)) {
    // x [NOT] MEMBER OF collection
    next();
    next();
    auto e = makeExpr(EK::Func, p);
    e->parts = QStringList{QStringLiteral("$MEMBER")};
    e->neg = negated;
    e->args.push_back(std::move(l));
    e->args.push_back(parseSum());
    e->end = lastEnd();
    return e;
  }
  if (peekKw("LIKE") || peekKw("LIKEC") || peekKw("LIKE2") || peekKw("LIKE4")) {
    next();
    auto e = makeExpr(EK::Like, p);
    e->neg = negated;
    e->args.push_back(std::move(l));
    e->args.push_back(parseSum());
    if (acceptKw("ESCAPE")) e->args.push_back(parseSum());
    e->end = lastEnd();
    return e;
  }
  if (peekKw("IN")) {
    next();
    auto e = makeExpr(EK::In, p);
    e->neg = negated;
    e->args.push_back(std::move(l));
    const int lp = pos();
    if (!peek().isOp("(")) {
      // IN :bind or IN value (a single value without parentheses)
      auto lst = makeExpr(EK::List, lp);
      lst->args.push_back(parseSum());
      e->args.push_back(std::move(lst));
      e->end = lastEnd();
      return e;
    }
    next();
    if (peekKw("SELECT") || peekKw("WITH")) {
      auto s = makeExpr(EK::Subquery, lp);
      s->sub = parseQuery();
      e->args.push_back(std::move(s));
    } else {
      auto lst = makeExpr(EK::List, lp);
      do { lst->args.push_back(parseSum()); } while (acceptOp(","));
      e->args.push_back(std::move(lst));
    }
    expectOp(")");
    e->end = lastEnd();
    return e;
  }
  if (peekKw("BETWEEN")) {
    next();
    auto e = makeExpr(EK::Between, p);
    e->neg = negated;
    e->args.push_back(std::move(l));
    e->args.push_back(parseSum());
    expectKw("AND");
    e->args.push_back(parseSum());
    e->end = lastEnd();
    return e;
  }
  if (negated) { i_ = save; return l; }
  if (peekKw("IS")) {
    next();
    auto e = makeExpr(EK::IsNull, p);
    if (acceptKw("NOT")) e->neg = true;
    if (peekKw("JSON")) return parseIsJson(std::move(l), p, e->neg);
    if (peekKw("NAN") || peekKw("INFINITE") || peekKw("EMPTY") || peekKw("A") || peekKw("OF"))
      fail(3001, QStringLiteral("unimplemented feature: IS %1").arg(peek().text));
    expectKw("NULL");
    e->args.push_back(std::move(l));
    e->end = lastEnd();
    return e;
  }
  return l;
}

ExprPtr Parser::parseSum() {
  ExprPtr l = parseProduct();
  while (peek().isOp("+") || peek().isOp("-") || peek().isOp("||")) {
    auto e = makeExpr(EK::Arith, l->pos);
    e->op = next().text;
    e->args.push_back(std::move(l));
    e->args.push_back(parseProduct());
    e->end = lastEnd();
    l = std::move(e);
  }
  return l;
}

ExprPtr Parser::parseProduct() {
  ExprPtr l = parseUnary();
  while (peek().isOp("*") || peek().isOp("/")) {
    auto e = makeExpr(EK::Arith, l->pos);
    e->op = next().text;
    e->args.push_back(std::move(l));
    e->args.push_back(parseUnary());
    e->end = lastEnd();
    l = std::move(e);
  }
  return l;
}

ExprPtr Parser::parseUnary() {
  if (peek().isOp("-") || peek().isOp("+")) {
    const Token &t = next();
    // fold "-5" into the literal so that it keeps its exact text
    if (t.text == QLatin1String("-") && peek().kind == Tok::Number && !peek(1).isOp("**")) {
      auto n = makeExpr(EK::Number, t.pos);
      n->op = QLatin1Char('-') + next().text;
      n->end = lastEnd();
      return n;
    }
    auto e = makeExpr(t.text == QLatin1String("-") ? EK::Neg : EK::Plus, t.pos);
    e->args.push_back(parseUnary());
    e->end = lastEnd();
    return e;
  }
  if (peekKw("PRIOR")) {
    const int p = next().pos;
    auto e = makeExpr(EK::Prior, p);
    e->args.push_back(parseUnary());
    e->end = lastEnd();
    return e;
  }
  if (peekKw("CONNECT_BY_ROOT")) {
    const int p = next().pos;
    auto e = makeExpr(EK::ConnectByRoot, p);
    e->args.push_back(parseUnary());
    e->end = lastEnd();
    return e;
  }
  ExprPtr x = parsePrimary();
  // datetime AT TIME ZONE zone / AT LOCAL
  while (peekKw("AT") && ((peekKw("TIME", 1) && peekKw("ZONE", 2)) || peekKw("LOCAL", 1))) {
    auto e = makeExpr(EK::Func, x->pos);
    e->parts = QStringList{QStringLiteral("$AT TIME ZONE")};
    next();
    e->args.push_back(std::move(x));
    if (acceptKw("LOCAL")) {
    } else {
      next();
      next();
      e->args.push_back(parsePrimary());
    }
    e->end = lastEnd();
    x = std::move(e);
  }
  return x;
}

ExprPtr Parser::parseCase(int p) {
  auto e = makeExpr(EK::Case, p);
  if (!peekKw("WHEN")) e->operand = parseExpr();
  if (!peekKw("WHEN")) fail(905, QStringLiteral("missing keyword"));
  while (acceptKw("WHEN")) {
    e->args.push_back(parseExpr());
    expectKw("THEN");
    e->args.push_back(parseExpr());
  }
  if (acceptKw("ELSE")) e->elseExpr = parseExpr();
  expectKw("END");
  e->end = lastEnd();
  return e;
}

ExprPtr Parser::parsePrimary() {
  const Token &t = peek();
  const int p = t.pos;
  switch (t.kind) {
  case Tok::Number: {
    auto e = makeExpr(EK::Number, p);
    e->op = next().text;
    e->end = lastEnd();
    return e;
  }
  case Tok::String: {
    auto e = makeExpr(EK::String, p);
    e->op = next().text;
    e->end = lastEnd();
    return e;
  }
  case Tok::Bind: {
    auto e = makeExpr(EK::Bind, p);
    e->op = next().text;
    // an indicator variable (":v :i" or ":v INDICATOR :i") is not supported
    e->end = lastEnd();
    return e;
  }
  case Tok::Op:
    if (t.text == QLatin1String("(")) {
      next();
      if (peekKw("SELECT") || peekKw("WITH")) {
        auto e = makeExpr(EK::Subquery, p);
        e->sub = parseQuery();
        expectOp(")");
        e->end = lastEnd();
        return e;
      }
      ExprPtr first = parseExpr();
      if (peek().isOp(",")) {
        auto l = makeExpr(EK::List, p);
        l->args.push_back(std::move(first));
        while (acceptOp(",")) l->args.push_back(parseExpr());
        expectOp(")");
        l->end = lastEnd();
        return l;
      }
      expectOp(")");
      first->end = lastEnd();
      return first;
    }
    if (t.text == QLatin1String("*")) fail(936, QStringLiteral("missing expression"));
    fail(936, QStringLiteral("missing expression"));
  case Tok::End:
    fail(936, QStringLiteral("missing expression"));
  case Tok::Ident:
  case Tok::QuotedIdent:
    break;
  }

  if (t.kind == Tok::Ident) {
    const QString w = t.text;
    if (w == QLatin1String("NULL")) { next(); auto e = makeExpr(EK::Null, p); e->end = lastEnd(); return e; }
    if (w == QLatin1String("CASE")) { next(); return parseCase(p); }
    if (w == QLatin1String("EXISTS") && peek(1).isOp("(")) {
      next();
      next();
      auto e = makeExpr(EK::Exists, p);
      e->sub = parseQuery();
      expectOp(")");
      e->end = lastEnd();
      return e;
    }
    if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP")) && peek(1).kind == Tok::String) {
      next();
      auto e = makeExpr(w == QLatin1String("DATE") ? EK::DateLit : EK::TimestampLit, p);
      e->op = next().text;
      e->end = lastEnd();
      return e;
    }
    if (w == QLatin1String("INTERVAL") && (peek(1).kind == Tok::String || peek(1).kind == Tok::Number)) {
      next();
      auto e = makeExpr(EK::IntervalLit, p);
      e->op = next().text;
      const Token &u = next();
      if (u.kind != Tok::Ident) failAt(905, QStringLiteral("missing keyword"), u.pos);
      e->unit = u.text;
      // a leading precision stays with the unit: "YEAR(3)"
      auto precision = [&]() -> QString {
        if (!acceptOp("(")) return QString();
        QString digits;
        while (!acceptOp(")")) {
          const Token &d = next();
          if (d.kind != Tok::Number) failAt(30088, QStringLiteral("datetime/interval precision is out of range"), d.pos);
          if (digits.isEmpty()) digits = d.text;
        }
        return QStringLiteral("(") + digits + QStringLiteral(")");
      };
      e->unit += precision();
      if (acceptKw("TO")) {
        const Token &u2 = next();
        e->unit += QStringLiteral(" TO ") + u2.text;
        e->unit += precision();
      }
      e->end = lastEnd();
      return e;
    }
    if (w == QLatin1String("CAST") && peek(1).isOp("(")) {
      next();
      next();
      auto e = makeExpr(EK::Cast, p);
      if (peekKw("MULTISET") && peek(1).isOp("(")) {
        // MULTISET(subquery): the rows of the subquery as a collection
        const int mp = next().pos;
        next();
        auto m = makeExpr(EK::Func, mp);
        m->parts = QStringList{QStringLiteral("$MULTISET")};
        m->sub = parseQuery();
        expectOp(")");
        m->end = lastEnd();
        e->args.push_back(std::move(m));
      } else {
        e->args.push_back(parseExpr());
      }
      expectKw("AS");
      if (peek().kind == Tok::Ident && peek(1).isOp(".") && peek(2).kind == Tok::Ident) {
        // a schema-qualified type: a collection type such as SYS.ODCINUMBERLIST
        auto t = std::make_unique<TypeSpec>();
        t->pos = pos();
        const QString owner = next().text;
        next();
        t->name = owner + QLatin1Char('.') + next().text;
        e->type = std::move(t);
      } else {
        e->type = std::make_unique<TypeSpec>(parseType());
      }
      expectOp(")");
      e->end = lastEnd();
      return e;
    }
    if (w == QLatin1String("EXTRACT") && peek(1).isOp("(")) {
      next();
      next();
      auto e = makeExpr(EK::Extract, p);
      const Token &f = next();
      if (f.kind != Tok::Ident) failAt(905, QStringLiteral("missing keyword"), f.pos);
      e->op = f.text;
      expectKw("FROM");
      e->args.push_back(parseExpr());
      expectOp(")");
      e->end = lastEnd();
      return e;
    }
    if (w == QLatin1String("TRIM") && peek(1).isOp("(")) {
      next();
      next();
      auto e = makeExpr(EK::Trim, p);
      e->op = QStringLiteral("BOTH");
      if (peekKw("LEADING") || peekKw("TRAILING") || peekKw("BOTH")) e->op = next().text;
      ExprPtr first;
      if (!peekKw("FROM")) first = parseExpr();
      if (acceptKw("FROM")) {
        ExprPtr src = parseExpr();
        e->args.push_back(std::move(src));
        if (first) e->args.push_back(std::move(first));
      } else {
        if (!first) fail(936, QStringLiteral("missing expression"));
        e->args.push_back(std::move(first));
      }
      expectOp(")");
      e->end = lastEnd();
      return e;
    }
    // Reserved words that are expressions on their own.
    static const QSet<QString> pseudo = {QStringLiteral("ROWNUM"), QStringLiteral("ROWID"), QStringLiteral("LEVEL"),
                                         QStringLiteral("SYSDATE"), QStringLiteral("USER"), QStringLiteral("UID")};
    if (isReserved(w) && !pseudo.contains(w)) {
      if (w == QLatin1String("FROM")) fail(936, QStringLiteral("missing expression"));
      fail(936, QStringLiteral("missing expression"));
    }
  }

  // dotted name: column, pseudo column, sequence.NEXTVAL or function
  QStringList name;
  name << next().text;
  while (peek().isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
    next();
    name << next().text;
  }
  if (peek().isOp("(")) {
    if (peek(1).isOp("+") && peek(2).isOp(")")) {
      next(); next(); next();
      auto e = makeExpr(EK::Column, p);
      e->parts = name;
      e->outer = true;
      e->end = lastEnd();
      return e;
    }
    return parseFunctionTail(name, p);
  }
  auto e = makeExpr(EK::Column, p);
  e->parts = name;
  e->end = lastEnd();
  return e;
}

ExprPtr Parser::parseFunctionTail(QStringList name, int p) {
  // functions with a syntax of their own inside the parentheses
  static const QSet<QString> ownSyntax = {
      QStringLiteral("JSON_OBJECT"), QStringLiteral("JSON_ARRAY"), QStringLiteral("JSON_OBJECTAGG"), QStringLiteral("JSON_ARRAYAGG"),
      QStringLiteral("JSON_QUERY"), QStringLiteral("JSON_TABLE"), QStringLiteral("JSON_EXISTS"), QStringLiteral("JSON_SERIALIZE"),
      QStringLiteral("XMLELEMENT"), QStringLiteral("XMLFOREST"), QStringLiteral("XMLATTRIBUTES"), QStringLiteral("XMLTABLE"),
      QStringLiteral("XMLQUERY"), QStringLiteral("XMLSERIALIZE"), QStringLiteral("XMLCAST"), QStringLiteral("JSON_VALUE"),
      QStringLiteral("XMLAGG"), QStringLiteral("XMLCONCAT"), QStringLiteral("XMLCDATA"), QStringLiteral("XMLCOMMENT")};
  if (name.size() == 1 && ownSyntax.contains(name[0])) return parseJsonXmlFunction(name[0], p);
  auto e = makeExpr(EK::Func, p);
  e->parts = name;
  expectOp("(");
  if (!peek().isOp(")")) {
    if (acceptKw("DISTINCT") || acceptKw("UNIQUE")) e->distinct = true;
    else acceptKw("ALL");
    if (peek().isOp("*")) {
      const int sp = next().pos;
      e->args.push_back(makeExpr(EK::Star, sp));
    } else {
      do {
        if (peek().kind == Tok::Ident && peek(1).isOp("=>"))
          fail(3001, QStringLiteral("unimplemented feature: named arguments in SQL"));
        e->args.push_back(parseExpr());
        // LISTAGG(x, ',' ON OVERFLOW ...) and similar tails are not supported
      } while (acceptOp(","));
    }
  }
  expectOp(")");
  if (peekKw("KEEP")) fail(3001, QStringLiteral("unimplemented feature: KEEP (DENSE_RANK ...)"));
  if (peekKw("WITHIN")) {
    next();
    expectKw("GROUP");
    expectOp("(");
    expectKw("ORDER");
    expectKw("BY");
    parseOrderBy(e->withinGroup);
    e->hasWithinGroup = true;
    expectOp(")");
  }
  if (peekKw("OVER")) {
    next();
    e->over = parseOver();
  }
  e->end = lastEnd();
  return e;
}

} // namespace quarn::embedded
