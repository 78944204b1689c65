#include "db/embedded/plsql/PlValue.h"

#include "db/embedded/OraFormat.h"
#include "db/embedded/OraFunctions.h"
#include "db/embedded/OraNumber.h"

#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded::plsql {

namespace {
thread_local const FnContext *tlsNls = nullptr;
}

const FnContext *currentNls() { return tlsNls; }
void setCurrentNls(const FnContext *ctx) { tlsNls = ctx; }

QString TypeSpec::dataTypeName() const {
  switch (base) {
  case Number: return QStringLiteral("NUMBER");
  case Integer: return name.isEmpty() ? QStringLiteral("PL/SQL BINARY INTEGER") : name == QLatin1String("INTEGER") ? QStringLiteral("NUMBER") : QStringLiteral("PL/SQL PLS INTEGER");
  case Float: return QStringLiteral("BINARY_DOUBLE");
  case Varchar: return QStringLiteral("VARCHAR2");
  case Char: return QStringLiteral("CHAR");
  case Date: return QStringLiteral("DATE");
  case Timestamp: return QStringLiteral("TIMESTAMP");
  case Boolean: return QStringLiteral("PL/SQL BOOLEAN");
  case Record: return QStringLiteral("PL/SQL RECORD");
  case Collection: return coll && coll->kind == CollType::Assoc ? QStringLiteral("PL/SQL TABLE") : coll && coll->kind == CollType::Varray ? QStringLiteral("VARRAY") : QStringLiteral("TABLE");
  case RefCursor: return QStringLiteral("REF CURSOR");
  case Clob: return QStringLiteral("CLOB");
  case Raw: return QStringLiteral("RAW");
  case Any: break;
  }
  return QStringLiteral("UNDEFINED");
}

Value Value::num(const OraNumber &v) {
  qint64 i = 0;
  double d = 0;
  if (v.toInt64(&i) && i > -(qint64(1) << 53) && i < (qint64(1) << 53)) return num(double(i));
  if (v.toExactDouble(&d)) return num(d);
  Value x;
  x.k = Num;
  x.n = v.toDouble();
  x.s = v.qtext();
  return x;
}

Value Value::record(std::shared_ptr<RecordVal> r) { Value x; x.k = Rec; x.c = std::move(r); return x; }
Value Value::collection(std::shared_ptr<CollVal> c) { Value x; x.k = Coll; x.c = std::move(c); return x; }
Value Value::cursor(std::shared_ptr<CursorVal> c) { Value x; x.k = Cur; x.c = std::move(c); return x; }
RecordVal *Value::rec() const { return k == Rec ? static_cast<RecordVal *>(c.get()) : nullptr; }
CollVal *Value::coll() const { return k == Coll ? static_cast<CollVal *>(c.get()) : nullptr; }
CursorVal *Value::cur() const { return k == Cur ? static_cast<CursorVal *>(c.get()) : nullptr; }

Value Value::copy() const {
  if ((k == Rec || k == Coll) && c) {
    Value x = *this;
    x.c = c->clone();
    return x;
  }
  return *this;
}

std::shared_ptr<Composite> RecordVal::clone() const {
  auto r = std::make_shared<RecordVal>();
  r->type = type;
  r->f.reserve(f.size());
  for (const Value &v : f) r->f.push_back(v.copy());
  return r;
}

std::shared_ptr<Composite> CollVal::clone() const {
  auto r = std::make_shared<CollVal>();
  r->type = type;
  r->allocated = allocated;
  for (const auto &[key, v] : ints) r->ints.emplace(key, v.copy());
  for (const auto &[key, v] : strs) r->strs.emplace(key, v.copy());
  return r;
}

std::shared_ptr<Composite> CursorVal::clone() const {
  // cursors are references: a copy shares nothing but is closed
  return std::make_shared<CursorVal>();
}

void CursorVal::close() {
  if (cur) cur->close();
  cur.reset();
  buf.clear();
  bufPos = 0;
  more = false;
  open = false;
}

bool CursorVal::next(Row &out) {
  if (bufPos >= buf.size()) {
    if (!more || !cur) return false;
    buf.clear();
    bufPos = 0;
    more = cur->fetch(100, buf);
    if (buf.empty()) return false;
  }
  out = std::move(buf[bufPos++]);
  return true;
}

quarn::Value Value::toDb() const {
  switch (k) {
  case Null: return quarn::Value();
  case Num: {
    if (!s.isEmpty()) return quarn::Value::number(s);
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9.0e15) return quarn::Value::number(QString::number(qint64(n)));
    return quarn::Value::number(decimalText(n));
  }
  case Str: return quarn::Value::text(s);
  case Date: return quarn::Value::dateTime(dateTimeFromJulian(n, ts));
  case Bool: return quarn::Value::number(n != 0 ? QStringLiteral("1") : QStringLiteral("0"));
  default: break;
  }
  raiseOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
}

Value Value::fromDb(const quarn::Value &v, DataType hint) {
  switch (v.kind()) {
  case quarn::Value::Kind::Null: return Value();
  case quarn::Value::Kind::Integer: return num(OraNumber::fromInt(v.toInt()));
  case quarn::Value::Kind::Double: return num(v.toDouble());
  case quarn::Value::Kind::Number: {
    auto d = OraNumber::parse(v.toString());
    return d ? num(*d) : str(v.toString());
  }
  case quarn::Value::Kind::Text:
    if (hint == DataType::Number) {
      if (auto d = OraNumber::parse(v.toString())) return num(*d);
    }
    return str(v.toString());
  case quarn::Value::Kind::DateTime:
    return date(julianFromDateTime(v.toDateTime()), hint == DataType::Timestamp || hint == DataType::TimestampTZ || hint == DataType::TimestampLTZ);
  case quarn::Value::Kind::Bytes: return str(QString::fromLatin1(v.toBytes().toHex().toUpper()));
  }
  return Value();
}

void raiseOra(int code, const QString &text) {
  PlException e;
  e.err.code = code;
  e.err.message = QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
  throw e;
}

void raiseValueError(const QString &detail) {
  raiseOra(6502, detail.isEmpty() ? QStringLiteral("PL/SQL: numeric or value error") : QStringLiteral("PL/SQL: numeric or value error: ") + detail);
}

PlError fromDbError(const DbException &e) {
  PlError p;
  p.code = e.code();
  const QString m = e.message();
  const int nl = int(m.indexOf(QLatin1Char('\n')));
  if (nl < 0) p.message = m;
  else {
    p.message = m.left(nl);
    p.stack = m.mid(nl + 1).split(QLatin1Char('\n'));
  }
  return p;
}

// ---------------------------------------------------------------- conversions

QString numberText(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
  if (v == std::floor(v) && std::fabs(v) < 9.0e15) return QString::number(qint64(v));
  return oraNumberText(v);
}

OraNumber toExactNumber(const Value &v) {
  if (v.k == Value::Num) {
    if (!v.s.isEmpty()) return *OraNumber::parse(v.s);
    return OraNumber::fromDouble(v.n);
  }
  if (v.k == Value::Str) {
    if (auto d = OraNumber::parse(v.s)) return *d;
    raiseValueError(QStringLiteral("character to number conversion error"));
  }
  return OraNumber::fromDouble(toNumber(v));
}

Value exactArith(char op, const Value &l, const Value &r) {
  const OraNumber p = toExactNumber(l), q = toExactNumber(r);
  OraNumber x;
  switch (op) {
  case '+': x = p + q; break;
  case '-': x = p - q; break;
  case '*': x = p * q; break;
  default:
    if (q.isZero()) raiseOra(1476, QStringLiteral("divisor is equal to zero"));
    x = OraNumber::divide(p, q);
    break;
  }
  if (!x.toOracle()) raiseOra(1426, QStringLiteral("numeric overflow"));
  return Value::num(x);
}

Value numberFromSqlite(sqlite3_value *v) {
  OraNumber n;
  switch (readNumber(v, n)) {
  case NumberRead::Ok: return Value::num(n);
  case NumberRead::Null: return Value();
  default: raiseValueError(QStringLiteral("character to number conversion error"));
  }
}

void resultNumberValue(sqlite3_context *c, const Value &v) {
  if (v.isWideNum()) {
    const QByteArray b = exactNumberBlob(*OraNumber::parse(v.s));
    sqlite3_result_blob(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  } else if (v.number() == std::floor(v.number()) && std::fabs(v.number()) < 9.0e15) {
    sqlite3_result_int64(c, qint64(v.number()));
  } else {
    sqlite3_result_double(c, v.number());
  }
}

double toNumber(const Value &v) {
  switch (v.k) {
  case Value::Num: return v.n;
  case Value::Bool: return v.n;
  case Value::Str: {
    if (auto d = parseOraNumber(v.s)) return *d;
    raiseValueError(QStringLiteral("character to number conversion error"));
  }
  case Value::Date: return v.n;
  case Value::Null: return 0;
  default: break;
  }
  raiseValueError();
}

QString toText(const Value &v) {
  switch (v.k) {
  case Value::Null: return QString();
  case Value::Str: return v.s;
  case Value::Num: return v.s.isEmpty() ? numberText(v.n) : OraNumber::parse(v.s)->oraText();
  case Value::Bool: return v.n != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case Value::Date: {
    const FnContext *c = currentNls();
    const QString fmt = v.ts ? (c ? c->nlsTimestampFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"))
                             : (c ? c->nlsDateFormat : QStringLiteral("DD-MON-RR"));
    try {
      return formatDate(v.n, fmt, v.ts);
    } catch (const DbException &e) {
      throw PlException{fromDbError(e)};
    }
  }
  default: break;
  }
  raiseValueError();
}

double toDate(const Value &v) {
  switch (v.k) {
  case Value::Date: return v.n;
  case Value::Str: {
    const FnContext *c = currentNls();
    try {
      return parseDate(v.s, c ? c->nlsDateFormat : QStringLiteral("DD-MON-RR"), false);
    } catch (const DbException &e) {
      throw PlException{fromDbError(e)};
    }
  }
  case Value::Null: return 0;
  default: break;
  }
  raiseValueError();
}

bool toBool(const Value &v) {
  if (v.k == Value::Bool || v.k == Value::Num) return v.n != 0;
  if (v.k == Value::Null) return false;
  raiseValueError();
}

qint64 utf8Length(const QString &s) {
  qint64 n = 0;
  for (QChar c : s) {
    // a surrogate pair is one 4-byte character: 4 for the high half, 0 for the low one
    const ushort u = c.unicode();
    n += u < 0x80 ? 1 : u < 0x800 ? 2 : (u >= 0xD800 && u < 0xDC00) ? 4 : (u >= 0xDC00 && u < 0xE000) ? 0 : 3;
  }
  return n;
}

namespace {

double roundTo(double v, int scale) {
  const double f = std::pow(10.0, scale);
  const double r = std::round(v * f) / f;
  return std::isfinite(r) ? r : v;
}

} // namespace

Value convertTo(const Value &v, const TypeSpec &t) {
  if (v.k == Value::Null) {
    if (t.notNull) raiseValueError();
    if (t.base == TypeSpec::Record || t.base == TypeSpec::Collection) return initialValue(t);
    return v;
  }
  switch (t.base) {
  case TypeSpec::Any: return v.copy();
  case TypeSpec::Number: {
    if (v.k == Value::Num && t.scale == -127 && t.prec == 0) return v;
    if (v.k == Value::Date) raiseValueError();
    if (v.isWideNum() || v.k == Value::Str) {
      // exact: text and wide numbers keep their digits
      OraNumber e = toExactNumber(v);
      if (t.scale != -127) e = e.rounded(t.scale);
      if (t.prec > 0 && !e.isZero() && e.magnitude() >= t.prec - (t.scale == -127 ? 0 : t.scale))
        raiseValueError(QStringLiteral("number precision too large"));
      if (!e.toOracle()) raiseOra(1426, QStringLiteral("numeric overflow"));
      return Value::num(e);
    }
    double d = toNumber(v);
    if (t.scale != -127) d = roundTo(d, t.scale);
    if (t.prec > 0) {
      const int s = t.scale == -127 ? 0 : t.scale;
      if (std::fabs(d) >= std::pow(10.0, t.prec - s)) raiseValueError(QStringLiteral("number precision too large"));
    }
    return Value::num(d);
  }
  case TypeSpec::Integer: {
    if (v.k == Value::Date) raiseValueError();
    if (t.name == QLatin1String("INTEGER") && v.isWideNum()) return Value::num(toExactNumber(v).rounded(0));
    double d = std::round(toNumber(v));
    if (t.name != QLatin1String("INTEGER") && (d > 2147483647.0 || d < -2147483648.0)) raiseOra(1426, QStringLiteral("numeric overflow"));
    if (t.name == QLatin1String("NATURAL") && d < 0) raiseValueError();
    if (t.name == QLatin1String("POSITIVE") && d < 1) raiseValueError();
    return Value::num(d);
  }
  case TypeSpec::Float:
    if (v.k == Value::Date) raiseValueError();
    return Value::num(toNumber(v));
  case TypeSpec::Varchar:
  case TypeSpec::Clob:
  case TypeSpec::Char:
  case TypeSpec::Raw: {
    if (v.k == Value::Rec || v.k == Value::Coll) raiseValueError();
    QString s = toText(v);
    if (t.len > 0) {
      const int l = t.charUsed ? int(s.size()) : int(utf8Length(s));
      if (l > t.len) raiseValueError(QStringLiteral("character string buffer too small"));
      if (t.base == TypeSpec::Char && l < t.len) s += QString(t.len - l, QLatin1Char(' '));
    }
    return Value::str(s);
  }
  case TypeSpec::Date:
  case TypeSpec::Timestamp: {
    if (v.k == Value::Num || v.k == Value::Bool) raiseValueError();
    double d = toDate(v);
    if (t.base == TypeSpec::Date) d = std::floor(d * 86400.0 + 0.5) / 86400.0;
    return Value::date(d, t.base == TypeSpec::Timestamp);
  }
  case TypeSpec::Boolean:
    if (v.k != Value::Bool) raiseValueError();
    return v;
  case TypeSpec::Record: {
    RecordVal *src = v.rec();
    if (!src) raiseValueError();
    if (!t.rec || src->type == t.rec) return v.copy();
    auto r = std::make_shared<RecordVal>();
    r->type = t.rec;
    if (src->f.size() != t.rec->types.size()) raiseOra(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
    for (size_t i = 0; i < src->f.size(); ++i) r->f.push_back(convertTo(src->f[i], t.rec->types[i]));
    return Value::record(r);
  }
  case TypeSpec::Collection:
    if (v.k != Value::Coll) raiseValueError();
    return v.copy();
  case TypeSpec::RefCursor:
    if (v.k != Value::Cur) raiseValueError();
    return v;
  }
  return v;
}

Value initialValue(const TypeSpec &t) {
  if (t.base == TypeSpec::Record && t.rec) {
    auto r = std::make_shared<RecordVal>();
    r->type = t.rec;
    for (const TypeSpec &ft : t.rec->types) r->f.push_back(initialValue(ft));
    return Value::record(r);
  }
  if (t.base == TypeSpec::Collection && t.coll && t.coll->kind == CollType::Assoc) {
    auto c = std::make_shared<CollVal>();
    c->type = t.coll;
    return Value::collection(c);
  }
  return Value();
}

int compare(const Value &a, const Value &b) {
  if (a.k == Value::Null || b.k == Value::Null) return 2;
  auto cmp = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (a.k == Value::Str && b.k == Value::Str) {
    const int c = a.s.compare(b.s);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.k == Value::Date || b.k == Value::Date) return cmp(toDate(a), toDate(b));
  if (a.isWideNum() || b.isWideNum()) return toExactNumber(a).compare(toExactNumber(b));
  if (a.k == Value::Num || b.k == Value::Num || a.k == Value::Bool || b.k == Value::Bool) return cmp(toNumber(a), toNumber(b));
  raiseValueError();
}

} // namespace quarn::embedded::plsql
