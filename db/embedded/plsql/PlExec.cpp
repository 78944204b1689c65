#include "db/embedded/plsql/PlExec.h"

#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"

#include <cmath>

namespace quarn::embedded::plsql {

// ---------------------------------------------------------------- DBMS_OUTPUT

void DbmsOutput::enable(qint64 size) {
  enabled = true;
  if (size < 0) limit = -1;
  else limit = std::clamp<qint64>(size, 2000, 1000000);
}

void DbmsOutput::disable() {
  enabled = false;
  lines.clear();
  partial.clear();
  hasPartial = false;
  bytes = 0;
  readSincePut = false;
}

void DbmsOutput::discardIfRead() {
  if (!readSincePut) return;
  lines.clear();
  bytes = utf8Length(partial);
  readSincePut = false;
}

void DbmsOutput::put(const QString &s) {
  if (!enabled) return;
  discardIfRead();
  const qint64 n = utf8Length(s);
  if (utf8Length(partial) + n > 32767) raiseOra(20000, QStringLiteral("ORU-10028: line length overflow, limit of 32767 bytes per line"));
  if (limit >= 0 && bytes + n > limit) raiseOra(20000, QStringLiteral("ORU-10027: buffer overflow, limit of %1 bytes").arg(limit));
  partial += s;
  hasPartial = true;
  bytes += n;
}

void DbmsOutput::newLine() {
  if (!enabled) return;
  discardIfRead();
  lines << partial;
  partial.clear();
  hasPartial = false;
}

bool DbmsOutput::getLine(QString *line) {
  if (!enabled || lines.isEmpty()) return false;
  *line = lines.takeFirst();
  bytes -= utf8Length(*line);
  readSincePut = true;
  return true;
}

// ---------------------------------------------------------------- Exec

QString traceLine(const Unit *u, int line) {
  if (!u || u->owner.isEmpty() || u->type == QLatin1String("ANONYMOUS BLOCK"))
    return QStringLiteral("ORA-06512: at line %1").arg(line);
  return QStringLiteral("ORA-06512: at \"%1\", line %2").arg(u->qualified()).arg(line);
}

Exec::Exec(PlsqlHost &h, SessionState &s, Runtime &r) : host(h), ss(s), rt(r) { session = dynamic_cast<EmbeddedSession *>(&h); }

void Exec::checkCancel() {
  if (session && session->cancelRequested()) raiseOra(1013, QStringLiteral("user requested cancel of current operation"));
}

Frame *Exec::frameAt(int d) const {
  Frame *f = frame;
  while (d-- > 0 && f) f = f->up;
  return f;
}

void Exec::traceOut(PlError &e, const Frame &f) const {
  if (e.code == 1013) return;
  const Unit *u = f.sp ? f.sp->unit : nullptr;
  if (f.sp && f.sp->pkg && f.sp->unit && f.sp->unit->type == QLatin1String("PACKAGE BODY")) {
    e.stack << QStringLiteral("ORA-06512: at \"%1.%2\", line %3").arg(f.sp->pkg->owner, f.sp->unit->name).arg(f.line);
    return;
  }
  e.stack << traceLine(u, u && u->trigger ? f.line - u->trigger->bodyLine + 1 : f.line);
}

void Exec::assign(const Expr &target, const Value &v) {
  const TypeSpec *t = nullptr;
  Value *p = target.ref(*this, &t);
  if (!p) return; // an erroneous target already reported at compile time
  *p = t ? convertTo(v, *t) : v.copy();
}

// ---------------------------------------------------------------- references

Value VarX::eval(Exec &x) const {
  Frame *f = x.frame;
  for (int d = depth; d > 0; --d) f = f->up;
  return f->v[size_t(slot)];
}

Value *VarX::ref(Exec &x, const TypeSpec **t) const {
  Frame *f = x.frame;
  for (int d = depth; d > 0; --d) f = f->up;
  *t = &type;
  return &f->v[size_t(slot)];
}

Value PkgVarX::eval(Exec &x) const { return x.packageOf(pkg).vars[size_t(slot)]; }

Value *PkgVarX::ref(Exec &x, const TypeSpec **t) const {
  *t = &type;
  return &x.packageOf(pkg).vars[size_t(slot)];
}

Value BindX::eval(Exec &x) const {
  if (!x.binds || size_t(index) >= x.binds->size()) raiseOra(1008, QStringLiteral("not all variables bound"));
  return (*x.binds)[size_t(index)];
}

Value *BindX::ref(Exec &x, const TypeSpec **t) const {
  if (!x.binds || size_t(index) >= x.binds->size()) raiseOra(1008, QStringLiteral("not all variables bound"));
  *t = x.bindTypes && size_t(index) < x.bindTypes->size() ? &(*x.bindTypes)[size_t(index)] : nullptr;
  return &(*x.binds)[size_t(index)];
}

namespace {
int fieldIndex(const RecordVal *r, int index, const QString &name) {
  if (index >= 0 && size_t(index) < r->f.size()) return index;
  if (r->type) {
    const int k = r->type->index(name);
    if (k >= 0 && size_t(k) < r->f.size()) return k;
  }
  raiseOra(6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(name));
}
} // namespace

Value FieldX::eval(Exec &x) const {
  const Value b = base->eval(x);
  RecordVal *r = b.rec();
  if (!r) {
    if (b.isNull()) return Value();
    raiseOra(6550, QStringLiteral("PLS-00487: Invalid reference to variable '%1'").arg(name));
  }
  return r->f[size_t(fieldIndex(r, index, name))];
}

Value *FieldX::ref(Exec &x, const TypeSpec **t) const {
  const TypeSpec *bt = nullptr;
  Value *b = base->ref(x, &bt);
  if (!b) return nullptr;
  if (!b->rec()) {
    if (bt && bt->base == TypeSpec::Record) *b = initialValue(*bt);
    else if (base->type.base == TypeSpec::Record) *b = initialValue(base->type);
    if (!b->rec()) raiseOra(6530, QStringLiteral("Reference to uninitialized composite"));
  }
  RecordVal *r = b->rec();
  const int k = fieldIndex(r, index, name);
  *t = r->type && size_t(k) < r->type->types.size() ? &r->type->types[size_t(k)] : nullptr;
  return &r->f[size_t(k)];
}

// ---------------------------------------------------------------- collections

namespace {

CollVal *collOf(const Value &v) {
  CollVal *c = v.coll();
  if (!c) {
    if (v.isNull()) raiseOra(6531, QStringLiteral("Reference to uninitialized collection"));
    raiseValueError();
  }
  return c;
}

qint64 intKey(const Value &k) {
  if (k.isNull()) raiseValueError(QStringLiteral("NULL index table key value"));
  const double d = toNumber(k);
  return qint64(std::llround(d));
}

bool isStringKeyed(const CollVal *c) { return c->type && c->type->stringKey; }

} // namespace

Value ElemX::eval(Exec &x) const {
  const Value b = base->eval(x);
  CollVal *c = collOf(b);
  const Value k = key->eval(x);
  if (isStringKeyed(c)) {
    if (k.isNull()) raiseValueError(QStringLiteral("NULL index table key value"));
    auto it = c->strs.find(toText(k));
    if (it == c->strs.end()) raiseOra(1403, QStringLiteral("no data found"));
    return it->second;
  }
  const qint64 i = intKey(k);
  auto it = c->ints.find(i);
  if (it == c->ints.end()) {
    if (c->type && c->type->kind != CollType::Assoc) {
      if (i < 1 || i > c->allocated) raiseOra(6533, QStringLiteral("Subscript beyond count"));
    }
    raiseOra(1403, QStringLiteral("no data found"));
  }
  return it->second;
}

Value *ElemX::ref(Exec &x, const TypeSpec **t) const {
  const TypeSpec *bt = nullptr;
  Value *b = base->ref(x, &bt);
  if (!b) return nullptr;
  if (!b->coll() && b->isNull() && bt && bt->coll && bt->coll->kind == CollType::Assoc) *b = initialValue(*bt);
  CollVal *c = collOf(*b);
  *t = c->type ? &c->type->elem : nullptr;
  const Value k = key->eval(x);
  if (isStringKeyed(c)) {
    if (k.isNull()) raiseValueError(QStringLiteral("NULL index table key value"));
    return &c->strs[toText(k)];
  }
  const qint64 i = intKey(k);
  if (c->type && c->type->kind != CollType::Assoc) {
    if (c->type->kind == CollType::Varray && c->type->limit > 0 && i > c->type->limit)
      raiseOra(6532, QStringLiteral("Subscript outside of limit"));
    if (i < 1 || i > c->allocated) raiseOra(6533, QStringLiteral("Subscript beyond count"));
  }
  return &c->ints[i];
}

Value CollCtorX::eval(Exec &x) const {
  auto c = std::make_shared<CollVal>();
  c->type = ct;
  if (ct->kind == CollType::Varray && ct->limit > 0 && qint64(args.size()) > ct->limit)
    raiseOra(6532, QStringLiteral("Subscript outside of limit"));
  qint64 k = 0;
  for (const auto &a : args) c->ints.emplace(++k, convertTo(a->eval(x), ct->elem));
  c->allocated = k;
  return Value::collection(c);
}

Value CollMethodX::eval(Exec &x) const {
  if (m == Delete || m == Extend || m == Trim) {
    const TypeSpec *bt = nullptr;
    Value *b = base->ref(x, &bt);
    if (!b) return Value();
    CollVal *c = collOf(*b);
    const bool sk = isStringKeyed(c);
    if (m == Delete) {
      if (!arg) {
        c->ints.clear();
        c->strs.clear();
        if (c->type && c->type->kind != CollType::Assoc) c->allocated = 0;
      } else if (sk) {
        const QString lo = toText(arg->eval(x));
        const QString hi = arg2 ? toText(arg2->eval(x)) : lo;
        for (auto it = c->strs.lower_bound(lo); it != c->strs.end() && it->first <= hi;) it = c->strs.erase(it);
      } else {
        const qint64 lo = intKey(arg->eval(x));
        const qint64 hi = arg2 ? intKey(arg2->eval(x)) : lo;
        for (auto it = c->ints.lower_bound(lo); it != c->ints.end() && it->first <= hi;) it = c->ints.erase(it);
      }
      return Value();
    }
    if (m == Extend) {
      const qint64 n = arg ? intKey(arg->eval(x)) : 1;
      Value fill;
      if (arg2) {
        const qint64 from = intKey(arg2->eval(x));
        auto it = c->ints.find(from);
        if (it == c->ints.end()) raiseOra(6533, QStringLiteral("Subscript beyond count"));
        fill = it->second;
      }
      if (c->type && c->type->kind == CollType::Varray && c->type->limit > 0 && c->allocated + n > c->type->limit)
        raiseOra(6532, QStringLiteral("Subscript outside of limit"));
      for (qint64 k = 0; k < n; ++k) c->ints[++c->allocated] = fill.copy();
      return Value();
    }
    // TRIM
    const qint64 n = arg ? intKey(arg->eval(x)) : 1;
    if (n > c->allocated) raiseOra(6533, QStringLiteral("Subscript beyond count"));
    for (qint64 k = 0; k < n; ++k) c->ints.erase(c->allocated--);
    return Value();
  }
  const Value b = base->eval(x);
  if (m == Exists && b.isNull()) return Value::boolean(false);
  if (m == Count && b.isNull() && !b.coll()) raiseOra(6531, QStringLiteral("Reference to uninitialized collection"));
  CollVal *c = collOf(b);
  const bool sk = isStringKeyed(c);
  auto keyVal = [&](auto it, auto end) -> Value {
    if (it == end) return Value();
    if constexpr (std::is_same_v<std::decay_t<decltype(it->first)>, QString>) return Value::str(it->first);
    else return Value::num(double(it->first));
  };
  switch (m) {
  case Count: return Value::num(double(c->count()));
  case Limit:
    return c->type && c->type->kind == CollType::Varray ? Value::num(c->type->limit) : Value();
  case First:
    return sk ? keyVal(c->strs.begin(), c->strs.end()) : keyVal(c->ints.begin(), c->ints.end());
  case Last:
    if (sk) return c->strs.empty() ? Value() : Value::str(c->strs.rbegin()->first);
    return c->ints.empty() ? Value() : Value::num(double(c->ints.rbegin()->first));
  case Next: {
    const Value k = arg ? arg->eval(x) : Value();
    if (k.isNull()) return Value();
    if (sk) return keyVal(c->strs.upper_bound(toText(k)), c->strs.end());
    return keyVal(c->ints.upper_bound(qint64(std::floor(toNumber(k)))), c->ints.end());
  }
  case Prior: {
    const Value k = arg ? arg->eval(x) : Value();
    if (k.isNull()) return Value();
    if (sk) {
      auto it = c->strs.lower_bound(toText(k));
      if (it == c->strs.begin()) return Value();
      return Value::str(std::prev(it)->first);
    }
    auto it = c->ints.lower_bound(qint64(std::ceil(toNumber(k))));
    if (it == c->ints.begin()) return Value();
    return Value::num(double(std::prev(it)->first));
  }
  case Exists: {
    const Value k = arg ? arg->eval(x) : Value();
    if (k.isNull()) return Value::boolean(false);
    if (sk) return Value::boolean(c->strs.count(toText(k)) > 0);
    return Value::boolean(c->ints.count(qint64(std::llround(toNumber(k)))) > 0);
  }
  default: break;
  }
  return Value();
}

// ---------------------------------------------------------------- operators

namespace {

Value numResult(double d) {
  if (!std::isfinite(d)) raiseOra(1426, QStringLiteral("numeric overflow"));
  return Value::num(d);
}

Value boolOrNull(int c, bool (*pred)(int)) {
  if (c == 2) return Value();
  return Value::boolean(pred(c));
}

// SQL LIKE with % and _ and an optional escape character.
bool likeMatch(const QString &s, int si, const QString &p, int pi, QChar esc) {
  while (pi < p.size()) {
    QChar c = p.at(pi);
    if (!esc.isNull() && c == esc && pi + 1 < p.size()) {
      if (si >= s.size() || s.at(si) != p.at(pi + 1)) return false;
      ++si;
      pi += 2;
      continue;
    }
    if (c == QLatin1Char('%')) {
      while (pi < p.size() && p.at(pi) == QLatin1Char('%')) ++pi;
      if (pi == p.size()) return true;
      for (int k = si; k <= s.size(); ++k)
        if (likeMatch(s, k, p, pi, esc)) return true;
      return false;
    }
    if (si >= s.size()) return false;
    if (c != QLatin1Char('_') && c != s.at(si)) return false;
    ++si;
    ++pi;
  }
  return si == s.size();
}

} // namespace

Value UnX::eval(Exec &x) const {
  const Value v = a->eval(x);
  if (op == '!') {
    if (v.isNull()) return Value();
    return Value::boolean(!toBool(v));
  }
  if (v.isNull()) return Value();
  if (op == '-') return v.isWideNum() ? exactArith('-', Value::num(0), v) : Value::num(-toNumber(v));
  return v.k == Value::Num ? v : Value::num(toNumber(v));
}

Value BinX::eval(Exec &x) const {
  if (op == And) {
    const Value l = a->eval(x);
    if (!l.isNull() && !toBool(l)) return Value::boolean(false);
    const Value r = b->eval(x);
    if (!r.isNull() && !toBool(r)) return Value::boolean(false);
    if (l.isNull() || r.isNull()) return Value();
    return Value::boolean(true);
  }
  if (op == Or) {
    const Value l = a->eval(x);
    if (!l.isNull() && toBool(l)) return Value::boolean(true);
    const Value r = b->eval(x);
    if (!r.isNull() && toBool(r)) return Value::boolean(true);
    if (l.isNull() || r.isNull()) return Value();
    return Value::boolean(false);
  }
  const Value l = a->eval(x);
  const Value r = b->eval(x);
  if (l.k == Value::Num && r.k == Value::Num && !l.isWideNum() && !r.isWideNum()) {
    const double p = l.n, q = r.n;
    // whole numbers within 2^53 are exact in doubles; the rest is decimal
    constexpr double kExact = 9007199254740992.0;
    const bool whole = p == std::floor(p) && q == std::floor(q) && std::fabs(p) < kExact && std::fabs(q) < kExact;
    double z = 0;
    switch (op) {
    case Add:
      if (whole && std::fabs(p + q) < kExact) return Value::num(p + q);
      return quickDecimal('+', p, q, &z) ? Value::num(z) : exactArith('+', l, r);
    case Sub:
      if (whole && std::fabs(p - q) < kExact) return Value::num(p - q);
      return quickDecimal('-', p, q, &z) ? Value::num(z) : exactArith('-', l, r);
    case Mul:
      if (whole && std::fabs(p * q) < kExact) return Value::num(p * q);
      return quickDecimal('*', p, q, &z) ? Value::num(z) : exactArith('*', l, r);
    case Div:
      if (whole && q != 0 && std::fmod(p, q) == 0) return Value::num(p / q);
      return quickDecimal('/', p, q, &z) ? Value::num(z) : exactArith('/', l, r);
    case Eq: return Value::boolean(p == q);
    case Ne: return Value::boolean(p != q);
    case Lt: return Value::boolean(p < q);
    case Le: return Value::boolean(p <= q);
    case Gt: return Value::boolean(p > q);
    case Ge: return Value::boolean(p >= q);
    default: break;
    }
  }
  if (op == Cat) {
    if (l.isNull() && r.isNull()) return Value();
    return Value::str(toText(l) + toText(r));
  }
  switch (op) {
  case Eq: return boolOrNull(compare(l, r), [](int c) { return c == 0; });
  case Ne: return boolOrNull(compare(l, r), [](int c) { return c != 0; });
  case Lt: return boolOrNull(compare(l, r), [](int c) { return c < 0; });
  case Le: return boolOrNull(compare(l, r), [](int c) { return c <= 0; });
  case Gt: return boolOrNull(compare(l, r), [](int c) { return c > 0; });
  case Ge: return boolOrNull(compare(l, r), [](int c) { return c >= 0; });
  default: break;
  }
  if (l.isNull() || r.isNull()) return Value();
  if (l.kind() == Value::Date || r.kind() == Value::Date) {
    if (op == Add && l.kind() == Value::Date && r.kind() != Value::Date) return Value::date(l.n + toNumber(r), l.ts);
    if (op == Add && r.kind() == Value::Date && l.kind() != Value::Date) return Value::date(r.n + toNumber(l), r.ts);
    if (op == Sub && l.kind() == Value::Date && r.kind() == Value::Date) return Value::num(l.n - r.n);
    if (op == Sub && l.kind() == Value::Date) return Value::date(l.n - toNumber(r), l.ts);
    raiseValueError();
  }
  switch (op) {
  case Add: return exactArith('+', l, r);
  case Sub: return exactArith('-', l, r);
  case Mul: return exactArith('*', l, r);
  case Div: return exactArith('/', l, r);
  case Pow: return numResult(std::pow(toNumber(l), toNumber(r)));
  default: break;
  }
  return Value();
}

Value IsNullX::eval(Exec &x) const {
  const bool n = a->eval(x).isNull();
  return Value::boolean(neg ? !n : n);
}

Value LikeX::eval(Exec &x) const {
  const Value v = a->eval(x);
  const Value p = pat->eval(x);
  if (v.isNull() || p.isNull()) return Value();
  QChar e;
  if (esc) {
    const QString es = toText(esc->eval(x));
    if (es.size() != 1) raiseOra(1425, QStringLiteral("escape character must be character string of length 1"));
    e = es.at(0);
  }
  const bool m = likeMatch(toText(v), 0, toText(p), 0, e);
  return Value::boolean(neg ? !m : m);
}

Value BetweenX::eval(Exec &x) const {
  const Value v = a->eval(x);
  const int c1 = compare(v, lo->eval(x));
  const int c2 = compare(v, hi->eval(x));
  if (c1 == 2 || c2 == 2) {
    if ((c1 != 2 && c1 < 0) || (c2 != 2 && c2 > 0)) return Value::boolean(neg);
    return Value();
  }
  const bool in = c1 >= 0 && c2 <= 0;
  return Value::boolean(neg ? !in : in);
}

Value InX::eval(Exec &x) const {
  const Value v = a->eval(x);
  if (v.isNull()) return Value();
  bool sawNull = false;
  for (const auto &e : list) {
    const int c = compare(v, e->eval(x));
    if (c == 0) return Value::boolean(!neg);
    if (c == 2) sawNull = true;
  }
  if (sawNull) return Value();
  return Value::boolean(neg);
}

Value CaseX::eval(Exec &x) const {
  if (sel) {
    const Value s = sel->eval(x);
    for (const auto &[w, v] : whens)
      if (compare(s, w->eval(x)) == 0) return v->eval(x);
  } else {
    for (const auto &[w, v] : whens) {
      const Value c = w->eval(x);
      if (!c.isNull() && toBool(c)) return v->eval(x);
    }
  }
  return els ? els->eval(x) : Value();
}

Value SqlcodeX::eval(Exec &x) const {
  if (errm && arg) {
    const Value n = arg->eval(x);
    const int code = int(-toNumber(n));
    if (code == 0) return Value::str(QStringLiteral("ORA-0000: normal, successful completion"));
    if (code == -100 || code == 1403) return Value::str(QStringLiteral("ORA-01403: no data found"));
    if (code < 0) return Value::str(QStringLiteral("User-Defined Exception"));
    return Value::str(QStringLiteral("ORA-%1: Message %1 not found;  product=RDBMS; facility=ORA").arg(code, 5, 10, QLatin1Char('0')));
  }
  if (x.handling.empty()) {
    if (errm) return Value::str(QStringLiteral("ORA-0000: normal, successful completion"));
    return Value::num(0);
  }
  const PlError &e = x.handling.back();
  if (!errm) return Value::num(e.sqlcode());
  if (e.userExc && e.code == 0) return Value::str(QStringLiteral("User-Defined Exception"));
  return Value::str(e.message);
}

Value AttrX::eval(Exec &x) const {
  if (!cursor) {
    switch (attr) {
    case Found: return x.sqlFoundSet ? Value::boolean(x.sqlFound) : Value();
    case NotFound: return x.sqlFoundSet ? Value::boolean(!x.sqlFound) : Value();
    case IsOpen: return Value::boolean(false);
    default: return x.sqlFoundSet ? Value::num(double(x.sqlRowCount)) : Value();
    }
  }
  const Value v = cursor->eval(x);
  CursorVal *c = v.cur();
  if (attr == IsOpen) return Value::boolean(c && c->open);
  if (!c || !c->open) raiseOra(1001, QStringLiteral("invalid cursor"));
  switch (attr) {
  case Found: return c->fetched ? Value::boolean(c->found) : Value();
  case NotFound: return c->fetched ? Value::boolean(!c->found) : Value();
  default: return Value::num(double(c->rowcount));
  }
}

// ---------------------------------------------------------------- built-ins and SQL

Value BuiltinX::eval(Exec &x) const {
  if (raw) return raw(x, args);
  // argument vectors are reused: a call in a loop should not allocate
  thread_local std::vector<std::vector<Value>> pool;
  thread_local size_t depth = 0;
  // nested calls in the arguments take the next vector
  const size_t mine = depth++;
  struct Pop {
    size_t &d;
    ~Pop() { --d; }
  } pop{depth};
  if (pool.size() <= mine) pool.resize(mine + 1);
  pool[mine].clear();
  for (const auto &a : args) {
    Value v = a ? a->eval(x) : Value();
    pool[mine].push_back(std::move(v));
  }
  return fn(x, pool[mine]);
}

ExecResult Exec::sql(const QString &text, QList<Param> &params) {
  try {
    return host.executeSql(text, params);
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
}

QList<Param> Exec::bindParams(const SqlText &t) {
  QList<Param> ps;
  ps.reserve(int(t.binds.size()));
  for (size_t k = 0; k < t.binds.size(); ++k) {
    Param p;
    p.name = QStringLiteral("Q$%1").arg(k + 1);
    p.value = t.binds[k]->eval(*this).toDb();
    ps << p;
  }
  return ps;
}

Value SqlFnX::eval(Exec &x) const {
  QList<Param> ps;
  for (size_t k = 0; k < args.size(); ++k) {
    Param p;
    p.name = QStringLiteral("Q$%1").arg(k + 1);
    p.value = args[k]->eval(x).toDb();
    ps << p;
  }
  ExecResult r = x.sql(sql, ps);
  std::vector<Row> rows;
  try {
    if (r.cursor) r.cursor->fetch(1, rows);
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
  if (rows.empty() || rows[0].empty()) return Value();
  const DataType dt = r.cursor->columns().isEmpty() ? DataType::Unknown : r.cursor->columns().first().type;
  return Value::fromDb(rows[0][0], dt);
}

void Exec::assignRow(const std::vector<ExprP> &into, const Row &row, const QList<Column> &cols) {
  auto colValue = [&](size_t k) { return Value::fromDb(row[k], k < size_t(cols.size()) ? cols[int(k)].type : DataType::Unknown); };
  if (into.size() == 1 && row.size() > 1) {
    // a record target takes the whole row
    const TypeSpec *t = nullptr;
    Value *p = into[0]->ref(*this, &t);
    if (!p) return;
    auto r = std::make_shared<RecordVal>();
    if (t && t->rec) {
      if (t->rec->types.size() != row.size()) raiseOra(6504, QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match"));
      r->type = t->rec;
      for (size_t k = 0; k < row.size(); ++k) r->f.push_back(convertTo(colValue(k), t->rec->types[k]));
    } else {
      r->type = std::make_shared<RecordType>();
      for (size_t k = 0; k < row.size(); ++k) {
        r->type->fields << (k < size_t(cols.size()) ? cols[int(k)].name : QString());
        r->type->types.push_back(TypeSpec());
        r->f.push_back(colValue(k));
      }
    }
    *p = Value::record(r);
    return;
  }
  if (into.size() == 1 && row.size() == 1) {
    const TypeSpec *t = nullptr;
    Value *p = into[0]->ref(*this, &t);
    if (p && t && t->base == TypeSpec::Record && t->rec) {
      auto r = std::make_shared<RecordVal>();
      r->type = t->rec;
      if (t->rec->types.size() != 1) raiseOra(6504, QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match"));
      r->f.push_back(convertTo(colValue(0), t->rec->types[0]));
      *p = Value::record(r);
      return;
    }
  }
  if (into.size() != row.size()) raiseOra(6550, QStringLiteral("PLS-00394: wrong number of values in the INTO list of a FETCH statement"));
  for (size_t k = 0; k < into.size(); ++k) assign(*into[k], colValue(k));
}

void Exec::bulkAssign(const std::vector<ExprP> &into, const std::vector<Row> &rows, const QList<Column> &cols, bool append) {
  for (size_t k = 0; k < into.size(); ++k) {
    const TypeSpec *t = nullptr;
    Value *p = into[k]->ref(*this, &t);
    if (!p) continue;
    if (!p->coll()) {
      if (!t || !t->coll) raiseOra(6550, QStringLiteral("PLS-00497: cannot mix between single row and multi-row (BULK) in INTO list"));
      auto c = std::make_shared<CollVal>();
      c->type = t->coll;
      *p = Value::collection(c);
    }
    CollVal *c = p->coll();
    if (!append) {
      c->ints.clear();
      c->allocated = 0;
    }
    qint64 n = c->ints.empty() ? 0 : c->ints.rbegin()->first;
    for (const Row &row : rows) {
      Value v;
      const TypeSpec &et = c->type->elem;
      if (et.base == TypeSpec::Record && et.rec && into.size() == 1) {
        auto r = std::make_shared<RecordVal>();
        r->type = et.rec;
        for (size_t f = 0; f < row.size() && f < et.rec->types.size(); ++f)
          r->f.push_back(convertTo(Value::fromDb(row[f], f < size_t(cols.size()) ? cols[int(f)].type : DataType::Unknown), et.rec->types[f]));
        v = Value::record(r);
      } else {
        v = convertTo(Value::fromDb(row[k], k < size_t(cols.size()) ? cols[int(k)].type : DataType::Unknown), et);
      }
      c->ints[++n] = v;
    }
    c->allocated = n;
  }
}

void Exec::selectInto(ExecResult &r, const std::vector<ExprP> &into, bool bulk) {
  std::vector<Row> rows;
  QList<Column> cols;
  try {
    if (r.cursor) {
      cols = r.cursor->columns();
      if (bulk) {
        while (r.cursor->fetch(500, rows)) checkCancel();
      } else {
        r.cursor->fetch(2, rows);
      }
      r.cursor->close();
    }
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
  sqlFoundSet = true;
  if (bulk) {
    bulkAssign(into, rows, cols, false);
    sqlRowCount = qint64(rows.size());
    sqlFound = !rows.empty();
    return;
  }
  if (rows.empty()) {
    sqlRowCount = 0;
    sqlFound = false;
    raiseOra(1403, QStringLiteral("no data found"));
  }
  if (rows.size() > 1) {
    sqlRowCount = 2;
    sqlFound = true;
    raiseOra(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
  }
  sqlRowCount = 1;
  sqlFound = true;
  assignRow(into, rows[0], cols);
}

void Exec::openCursor(CursorVal &c, const QString &text, QList<Param> &params) {
  if (c.open) raiseOra(6511, QStringLiteral("PL/SQL: cursor already open"));
  ExecResult r = sql(text, params);
  if (!r.cursor) raiseOra(1001, QStringLiteral("invalid cursor"));
  c.cols = r.cursor->columns();
  c.cur = std::move(r.cursor);
  c.buf.clear();
  c.bufPos = 0;
  c.more = true;
  c.open = true;
  c.fetched = false;
  c.found = false;
  c.rowcount = 0;
}

// ---------------------------------------------------------------- packages and calls

namespace {

void initDecl(Exec &x, std::vector<Value> &vars, const VarDecl &d) {
  if (d.cursor) {
    vars[size_t(d.slot)] = Value::cursor(std::make_shared<CursorVal>());
    return;
  }
  if (d.init) vars[size_t(d.slot)] = convertTo(d.init->eval(x), d.type);
  else vars[size_t(d.slot)] = initialValue(d.type);
}

struct FrameGuard {
  Exec &x;
  Frame *saved;
  FrameGuard(Exec &e, Frame *f) : x(e), saved(e.frame) { e.frame = f; }
  ~FrameGuard() { x.frame = saved; }
};

} // namespace

PackageInstance &Exec::packageOf(const PackageDef *def) {
  if (def == pkgCacheDef && pkgCacheEpoch == ss.packagesEpoch && pkgCacheInst->initialized &&
      pkgCacheInst->dictVersion == (session ? session->catalog().cachedVersion() : 0))
    return *pkgCacheInst;
  PackageInstance &pi = package(def->owner, def->name);
  pkgCacheDef = def;
  pkgCacheInst = &pi;
  pkgCacheEpoch = ss.packagesEpoch;
  return pi;
}

PackageInstance &Exec::package(const QString &owner, const QString &name) {
  const QString key = owner + QLatin1Char('.') + name;
  auto it = ss.packages.find(key);
  if (it != ss.packages.end() && it->initialized) {
    const qint64 v = session ? session->catalog().cachedVersion() : 0;
    if (it->dictVersion == v) return *it;
    // the dictionary changed: the package may have been compiled again, which discards its state
    std::shared_ptr<const Unit> now = rt.packageRuntime(owner, name);
    if (now == it->unit) {
      it->dictVersion = v;
      return *it;
    }
    const bool hadState = !it->def->slotTypes.empty();
    ss.packages.erase(it);
    ++ss.packagesEpoch;
    if (hadState) {
      PlException e;
      e.err.code = 4068;
      e.err.message = QStringLiteral("ORA-04068: existing state of packages has been discarded");
      e.err.stack << QStringLiteral("ORA-04061: existing state of package body \"%1\" has been invalidated").arg(key)
                  << QStringLiteral("ORA-04065: not executed, altered or dropped package body \"%1\"").arg(key);
      throw e;
    }
    it = ss.packages.end();
  }
  if (it == ss.packages.end() || !it->initializing) {
    std::shared_ptr<const Unit> u = rt.packageRuntime(owner, name);
    if (!u || !u->pkg) raiseOra(4067, QStringLiteral("not executed, package \"%1\" does not exist").arg(key));
    if (!u->valid())
      raiseOra(4063, QStringLiteral("%1 \"%2\" has errors").arg(u->type == QLatin1String("PACKAGE BODY") ? QStringLiteral("package body") : QStringLiteral("package"), key));
    PackageInstance pi;
    pi.unit = u;
    pi.def = u->pkg.get();
    pi.vars.resize(pi.def->slotTypes.size());
    pi.initializing = true;
    it = ss.packages.insert(key, std::move(pi));
    ++ss.packagesEpoch;
    PackageDef *def = it->def;
    // initialise: declarations in order, then the body's BEGIN section
    Frame f;
    f.sp = def->initSp.get();
    f.line = 1;
    FrameGuard g(*this, &f);
    try {
      for (const VarDecl &d : def->decls) {
        f.line = d.line;
        initDecl(*this, ss.packages[key].vars, d);
      }
      if (def->init && def->initSp) {
        f.v.resize(size_t(def->initSp->frameSize));
        runBlock(*def->init);
      }
    } catch (PlException &e) {
      ss.packages.remove(key);
      ++ss.packagesEpoch;
      if (f.sp) traceOut(e.err, f);
      throw;
    }
    it = ss.packages.find(key);
    it->initializing = false;
    it->initialized = true;
    it->dictVersion = session ? session->catalog().cachedVersion() : 0;
  }
  return *it;
}

Value CallX::eval(Exec &x) const { return x.call(*this); }

Value Exec::call(const CallX &c) {
  const Callee &ce = c.callee;
  const Subprogram *decl = ce.sp;
  const Subprogram *impl = decl->impl ? decl->impl : decl;
  if (!ce.package.isEmpty()) {
    PackageInstance &pi = package(ce.owner, ce.package);
    if (pi.def != ce.pkg) {
      // compiled against another version of the package: find the same subprogram by name and position
      const auto &mine = ce.pkg->subprograms.value(decl->name);
      const auto &theirs = pi.def->subprograms.value(decl->name);
      const auto pos = std::find(mine.begin(), mine.end(), decl) - mine.begin();
      if (size_t(pos) >= theirs.size()) raiseOra(6508, QStringLiteral("PL/SQL: could not find program unit being called: \"%1.%2\"").arg(ce.owner, ce.package));
      impl = theirs[pos]->impl ? theirs[pos]->impl : theirs[pos];
    }
  }
  if (!impl->body) raiseOra(6508, QStringLiteral("PL/SQL: could not find program unit being called"));
  // deep recursion ends in an error, not in a stack overflow
  if (++ss.callDepth > 400) {
    --ss.callDepth;
    raiseOra(6500, QStringLiteral("PL/SQL: storage error"));
  }
  struct DepthGuard {
    int &d;
    ~DepthGuard() { --d; }
  } dg{ss.callDepth};
  Frame *link = ce.depth >= 0 ? frameAt(ce.depth) : nullptr;
  Frame f;
  f.v.resize(size_t(impl->frameSize));
  f.up = link;
  f.sp = impl;
  f.line = impl->line;
  // actual values, evaluated in the caller
  for (size_t k = 0; k < impl->params.size(); ++k) {
    const ParamDef &p = impl->params[k];
    const Expr *a = k < c.args.size() ? c.args[k].get() : nullptr;
    Value v;
    if (p.mode == ParamDirection::Out) {
      v = initialValue(p.type);
    } else if (a) {
      v = convertTo(a->eval(*this), p.type);
    } else {
      const ParamDef &dp = decl->params[k];
      const Expr *def = dp.def ? dp.def.get() : p.def.get();
      if (def) {
        FrameGuard g(*this, link);
        v = convertTo(def->eval(*this), p.type);
      }
    }
    f.v[size_t(p.slot)] = std::move(v);
  }
  const bool savedReturned = returned;
  Value result;
  {
    FrameGuard g(*this, &f);
    returned = false;
    try {
      runBlock(*impl->body);
    } catch (PlException &e) {
      returned = savedReturned;
      traceOut(e.err, f);
      throw;
    }
    if (impl->isFunction) {
      if (!returned) {
        PlException e;
        e.err.code = 6503;
        e.err.message = QStringLiteral("ORA-06503: PL/SQL: Function returned without value");
        returned = savedReturned;
        traceOut(e.err, f);
        throw e;
      }
      try {
        result = convertTo(retVal, impl->ret);
      } catch (PlException &e) {
        returned = savedReturned;
        traceOut(e.err, f);
        throw;
      }
    }
    returned = savedReturned;
  }
  // OUT and IN OUT values go back to the actuals
  for (size_t k = 0; k < impl->params.size(); ++k) {
    const ParamDef &p = impl->params[k];
    if (p.mode == ParamDirection::In || k >= c.args.size() || !c.args[k]) continue;
    assign(*c.args[k], f.v[size_t(p.slot)]);
  }
  return result;
}

// ---------------------------------------------------------------- blocks

namespace {

const Handler *findHandler(const Block &b, const PlError &e) {
  for (const Handler &h : b.handlers) {
    for (const ExcDecl *d : h.excs) {
      if (e.userExc == d) return &h;
      if (e.userExc && !d->key.isEmpty() && static_cast<const ExcDecl *>(e.userExc)->key == d->key) return &h;
      if (d->code && d->code == e.code) return &h;
    }
    for (int c : h.codes)
      if (c == e.code) return &h;
    if (h.others) return &h;
  }
  return nullptr;
}

bool isTrue(const Value &v) { return !v.isNull() && toBool(v); }

} // namespace

Flow Exec::runList(const StmtList &l) {
  Frame *f = frame;
  for (const StmtP &s : l) {
    f->line = s->line;
    const Flow r = s->exec(*this);
    if (r != Flow::Normal) return r;
  }
  return Flow::Normal;
}

Flow Exec::runBlock(const Block &b) {
  for (const VarDecl &d : b.decls) {
    frame->line = d.line;
    initDecl(*this, frame->v, d);
  }
  if (b.handlers.empty()) return runList(b.body);
  try {
    return runList(b.body);
  } catch (PlException &e) {
    // a cancel ends the call whatever the handlers say
    if (e.err.code == 1013) throw;
    const Handler *h = findHandler(b, e.err);
    if (!h) throw;
    handling.push_back(e.err);
    struct Pop {
      std::vector<PlError> &h;
      ~Pop() { h.pop_back(); }
    } pop{handling};
    return runList(h->body);
  }
}

void Exec::runMain(const Unit &u) {
  Frame f;
  f.v.resize(size_t(u.main->frameSize));
  f.sp = u.main.get();
  f.line = u.main->body ? u.main->body->line : 1;
  FrameGuard g(*this, &f);
  try {
    runBlock(*u.main->body);
  } catch (PlException &e) {
    traceOut(e.err, f);
    throw;
  }
}

Flow BlockS::exec(Exec &x) const { return x.runBlock(*block); }

Flow AssignS::exec(Exec &x) const {
  x.assign(*target, value->eval(x));
  return Flow::Normal;
}

Flow IfS::exec(Exec &x) const {
  for (const auto &[c, body] : branches)
    if (isTrue(c->eval(x))) return x.runList(body);
  return x.runList(otherwise);
}

Flow CaseS::exec(Exec &x) const {
  if (sel) {
    const Value s = sel->eval(x);
    for (const auto &[w, body] : whens)
      if (compare(s, w->eval(x)) == 0) return x.runList(body);
  } else {
    for (const auto &[w, body] : whens)
      if (isTrue(w->eval(x))) return x.runList(body);
  }
  if (!hasElse) raiseOra(6592, QStringLiteral("CASE not found while executing CASE statement"));
  return x.runList(otherwise);
}

namespace {
// Result of a loop body: true to leave the loop with *out.
bool loopControl(Exec &x, Flow f, const QString &label, Flow *out) {
  if (f == Flow::Normal) return false;
  if (f == Flow::Return) {
    *out = f;
    return true;
  }
  if (x.exitLabel.isEmpty() || x.exitLabel == label) {
    x.exitLabel.clear();
    *out = f == Flow::Exit ? Flow::Normal : Flow::Continue; // Continue: go on with the next iteration
    return f == Flow::Exit;
  }
  *out = f;
  return true;
}
} // namespace

Flow LoopS::exec(Exec &x) const {
  for (;;) {
    x.checkCancel();
    if (whileCond) {
      x.frame->line = line;
      if (!isTrue(whileCond->eval(x))) break;
    }
    Flow out;
    if (loopControl(x, x.runList(body), label, &out)) return out;
  }
  return Flow::Normal;
}

Flow ForNumS::exec(Exec &x) const {
  const Value a = lo->eval(x), b = hi->eval(x);
  if (a.isNull() || b.isNull()) raiseValueError();
  const qint64 from = std::llround(toNumber(a)), to = std::llround(toNumber(b));
  Frame *f = x.frame;
  for (qint64 k = reverse ? to : from; reverse ? k >= from : k <= to; reverse ? --k : ++k) {
    x.checkCancel();
    f->v[size_t(slot)] = Value::num(double(k));
    Flow out;
    if (loopControl(x, x.runList(body), label, &out)) return out;
  }
  return Flow::Normal;
}

// ---------------------------------------------------------------- cursors

namespace {

CursorVal *cursorSlot(Exec &x, const Expr &e) {
  const TypeSpec *t = nullptr;
  Value *slot = e.ref(x, &t);
  if (!slot) raiseOra(1001, QStringLiteral("invalid cursor"));
  if (!slot->cur()) *slot = Value::cursor(std::make_shared<CursorVal>());
  return slot->cur();
}

CursorVal *openDeclared(Exec &x, const Expr &cursorExpr, const CursorDecl *decl, const std::vector<ExprP> &args) {
  CursorVal *c = cursorSlot(x, cursorExpr);
  if (c->open) raiseOra(6511, QStringLiteral("PL/SQL: cursor already open"));
  std::vector<Value> vals;
  for (size_t k = 0; k < decl->paramSlots.size(); ++k) {
    const Expr *a = k < args.size() ? args[k].get() : nullptr;
    if (a) vals.push_back(convertTo(a->eval(x), decl->paramTypes[k]));
    else vals.push_back(Value()); // defaults are evaluated below, where the cursor was declared
  }
  Frame *df = x.frame;
  std::vector<Value> *vars = nullptr;
  if (auto *v = dynamic_cast<const VarX *>(&cursorExpr)) {
    df = x.frameAt(v->depth);
    vars = &df->v;
  } else if (auto *p = dynamic_cast<const PkgVarX *>(&cursorExpr)) {
    vars = &x.package(p->pkg->owner, p->pkg->name).vars;
  }
  Frame *saved = x.frame;
  x.frame = df;
  try {
    for (size_t k = 0; k < decl->paramSlots.size() && vars; ++k) {
      Value v = vals[k];
      const Expr *a = k < args.size() ? args[k].get() : nullptr;
      if (!a && decl->paramDefaults[k]) v = convertTo(decl->paramDefaults[k]->eval(x), decl->paramTypes[k]);
      (*vars)[size_t(decl->paramSlots[k])] = v;
    }
    QList<Param> ps = x.bindParams(decl->query);
    x.frame = saved;
    x.openCursor(*c, decl->query.sql, ps);
  } catch (...) {
    x.frame = saved;
    throw;
  }
  return c;
}

bool nextRow(CursorVal *c, Row &row) {
  try {
    return c->next(row);
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
}

} // namespace

Flow OpenS::exec(Exec &x) const {
  if (decl) {
    openDeclared(x, *cursor, decl, args);
    return Flow::Normal;
  }
  CursorVal *c = cursorSlot(x, *cursor);
  if (c->open) c->close(); // a cursor variable is reopened for a new query
  if (dynamicSql) {
    QString text = toText(dynamicSql->eval(x)).trimmed();
    QList<Param> ps;
    for (const auto &u : usingArgs) {
      Param p;
      p.value = u->eval(x).toDb();
      ps << p;
    }
    x.openCursor(*c, text, ps);
    return Flow::Normal;
  }
  QList<Param> ps = x.bindParams(query);
  x.openCursor(*c, query.sql, ps);
  return Flow::Normal;
}

Flow FetchS::exec(Exec &x) const {
  const Value cv = cursor->eval(x);
  CursorVal *c = cv.cur();
  if (!c || !c->open) raiseOra(1001, QStringLiteral("invalid cursor"));
  c->fetched = true;
  if (bulk) {
    qint64 max = -1;
    if (limit) {
      const Value l = limit->eval(x);
      if (l.isNull() || toNumber(l) < 1) raiseValueError();
      max = qint64(toNumber(l));
    }
    std::vector<Row> rows;
    Row row;
    while ((max < 0 || qint64(rows.size()) < max) && nextRow(c, row)) {
      rows.push_back(std::move(row));
      if ((rows.size() & 1023) == 0) x.checkCancel();
    }
    x.bulkAssign(into, rows, c->cols, false);
    c->rowcount += qint64(rows.size());
    c->found = max > 0 ? qint64(rows.size()) == max : !rows.empty();
    return Flow::Normal;
  }
  Row row;
  if (nextRow(c, row)) {
    c->found = true;
    ++c->rowcount;
    x.assignRow(into, row, c->cols);
  } else {
    c->found = false;
  }
  return Flow::Normal;
}

Flow CloseS::exec(Exec &x) const {
  const Value cv = cursor->eval(x);
  CursorVal *c = cv.cur();
  if (!c || !c->open) raiseOra(1001, QStringLiteral("invalid cursor"));
  c->close();
  return Flow::Normal;
}

Flow ForCurS::exec(Exec &x) const {
  CursorVal *c = nullptr;
  std::shared_ptr<CursorVal> local;
  if (cursor) {
    c = openDeclared(x, *cursor, cursorDecl, cursorArgs);
  } else {
    local = std::make_shared<CursorVal>();
    QList<Param> ps = x.bindParams(query);
    x.openCursor(*local, query.sql, ps);
    c = local.get();
  }
  struct Closer {
    CursorVal *c;
    ~Closer() { c->close(); }
  } closer{c};
  Frame *f = x.frame;
  Row row;
  for (;;) {
    x.checkCancel();
    if (!nextRow(c, row)) break;
    c->fetched = true;
    c->found = true;
    ++c->rowcount;
    auto r = std::make_shared<RecordVal>();
    r->type = rowType;
    const bool typed = rowType && rowType->types.size() == row.size();
    if (!typed) {
      r->type = std::make_shared<RecordType>();
      for (const Column &col : c->cols) {
        r->type->fields << col.name;
        r->type->types.push_back(TypeSpec());
      }
    }
    for (size_t k = 0; k < row.size(); ++k) {
      Value v = Value::fromDb(row[k], k < size_t(c->cols.size()) ? c->cols[int(k)].type : DataType::Unknown);
      r->f.push_back(typed ? convertTo(v, rowType->types[k]) : v);
    }
    f->v[size_t(slot)] = Value::record(r);
    Flow out;
    if (loopControl(x, x.runList(body), label, &out)) return out;
  }
  return Flow::Normal;
}

// ---------------------------------------------------------------- SQL statements

Flow SqlS::exec(Exec &x) const {
  if (kind == Commit || kind == Rollback) {
    if (x.ss.triggerDepth > 0)
      raiseOra(4092, kind == Commit ? QStringLiteral("cannot COMMIT in a trigger") : QStringLiteral("cannot ROLLBACK in a trigger"));
    QList<Param> none;
    x.sql(text.sql, none);
    x.ss.transactionEnded = true;
    return Flow::Normal;
  }
  QList<Param> ps = x.bindParams(text);
  for (size_t k = 0; k < returning.size(); ++k) {
    Param p;
    p.name = QStringLiteral("Q$R%1").arg(k + 1);
    p.direction = ParamDirection::Out;
    ps << p;
  }
  ExecResult r = x.sql(text.sql, ps);
  if (kind == Select) {
    x.selectInto(r, into, bulk);
    return Flow::Normal;
  }
  x.sqlFoundSet = true;
  x.sqlRowCount = r.rowsAffected;
  x.sqlFound = r.rowsAffected > 0;
  for (size_t k = 0; k < returning.size(); ++k) {
    const Param &p = ps[int(text.binds.size() + k)];
    x.assign(*returning[k], Value::fromDb(p.value));
  }
  return Flow::Normal;
}

Flow ForAllS::exec(Exec &x) const {
  const Value a = lo->eval(x), b = hi->eval(x);
  if (a.isNull() || b.isNull()) raiseValueError();
  qint64 total = 0;
  for (qint64 k = std::llround(toNumber(a)); k <= std::llround(toNumber(b)); ++k) {
    x.checkCancel();
    x.frame->v[size_t(slot)] = Value::num(double(k));
    dml->exec(x);
    total += x.sqlRowCount;
  }
  x.sqlFoundSet = true;
  x.sqlRowCount = total;
  x.sqlFound = total > 0;
  return Flow::Normal;
}

namespace {
// PL/SQL text (a block or a program unit DDL) as opposed to plain SQL.
bool isPlsqlText(const QString &text) {
  const QString k = leadingPlsqlWords(text);
  return k.startsWith(QLatin1String("BEGIN")) || k.startsWith(QLatin1String("DECLARE")) || k.startsWith(QLatin1String("CALL")) ||
         k == QLatin1String("CREATE PROCEDURE") || k == QLatin1String("CREATE FUNCTION") || k == QLatin1String("CREATE PACKAGE") ||
         k == QLatin1String("CREATE TRIGGER") || k == QLatin1String("CREATE TYPE") || k == QLatin1String("ALTER PROCEDURE") ||
         k == QLatin1String("ALTER FUNCTION") || k == QLatin1String("ALTER PACKAGE") || k == QLatin1String("ALTER TRIGGER");
}
} // namespace

QString leadingPlsqlWords(const QString &text) {
  QStringList w;
  const QStringList words = text.simplified().split(QLatin1Char(' '));
  for (int k = 0; k < words.size() && w.size() < 2; ++k) {
    QString t = words[k].toUpper();
    const int paren = int(t.indexOf(QLatin1Char('(')));
    if (paren >= 0) t.truncate(paren);
    if (t.endsWith(QLatin1Char(';'))) t.chop(1);
    if (w.size() == 1 && (t == QLatin1String("OR") || t == QLatin1String("REPLACE") || t == QLatin1String("EDITIONABLE") ||
                          t == QLatin1String("NONEDITIONABLE")))
      continue;
    if (!t.isEmpty()) w << t;
  }
  return w.join(QLatin1Char(' '));
}

Flow ExecImmS::exec(Exec &x) const {
  const Value sv = sql->eval(x);
  if (sv.isNull()) raiseOra(6535, QStringLiteral("statement string in EXECUTE IMMEDIATE is NULL or 0 length"));
  QString text = toText(sv).trimmed();
  const bool plsql = isPlsqlText(text);
  if (!plsql) {
    while (text.endsWith(QLatin1Char(';'))) text.chop(1);
  }
  QList<Param> ps;
  for (const auto &u : usingArgs) {
    Param p;
    p.direction = u.dir;
    if (u.dir != ParamDirection::Out) p.value = u.e->eval(x).toDb();
    ps << p;
  }
  ExecResult r;
  if (plsql) {
    try {
      r = x.rt.executePlsql(x.host, text, ps);
    } catch (const DbException &e) {
      throw PlException{fromDbError(e)};
    }
  } else {
    r = x.sql(text, ps);
  }
  if (!into.empty()) {
    if (!r.cursor) raiseOra(1007, QStringLiteral("variable not in select list"));
    x.selectInto(r, into, bulk);
  } else {
    if (r.cursor) r.cursor->close();
    x.sqlFoundSet = true;
    x.sqlRowCount = r.rowsAffected;
    x.sqlFound = r.rowsAffected > 0;
  }
  for (int k = 0; k < ps.size(); ++k)
    if (usingArgs[size_t(k)].dir != ParamDirection::In) x.assign(*usingArgs[size_t(k)].e, Value::fromDb(ps[k].value));
  return Flow::Normal;
}

// ---------------------------------------------------------------- control

Flow ExitS::exec(Exec &x) const {
  if (when) {
    const Value c = when->eval(x);
    if (c.isNull() || !toBool(c)) return Flow::Normal;
  }
  x.exitLabel = label;
  return isContinue ? Flow::Continue : Flow::Exit;
}

Flow ReturnS::exec(Exec &x) const {
  x.retVal = value ? value->eval(x) : Value();
  x.returned = true;
  return Flow::Return;
}

Flow CallS::exec(Exec &x) const {
  call->eval(x);
  return Flow::Normal;
}

Flow RaiseS::exec(Exec &x) const {
  PlException e;
  if (exc) {
    e.err.userExc = exc;
    if (exc->code) {
      e.err.code = exc->code;
      e.err.message = exc->code == 1403 ? QStringLiteral("ORA-01403: no data found")
                                        : QStringLiteral("ORA-%1: ").arg(exc->code, 5, 10, QLatin1Char('0'));
    } else {
      e.err.code = 0;
      e.err.message = QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception");
    }
  } else if (code) {
    e.err.code = code;
    e.err.message = predefinedMessage;
  } else {
    if (x.handling.empty()) raiseOra(6550, QStringLiteral("PLS-00367: a \"raise\" statement with no exception name must be inside an exception handler"));
    e.err = x.handling.back();
    e.err.stack.clear();
  }
  throw e;
}

} // namespace quarn::embedded::plsql
