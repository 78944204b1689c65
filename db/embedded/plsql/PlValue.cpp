#include "db/embedded/plsql/PlValue.h"

#include "db/embedded/OraFormat.h"
#include "db/embedded/OraFunctions.h"

#include <cmath>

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
  case quarn::Value::Kind::Integer: return num(double(v.toInt()));
  case quarn::Value::Kind::Double: return num(v.toDouble());
  case quarn::Value::Kind::Number: {
    auto d = parseOraNumber(v.toString());
    return d ? num(*d) : str(v.toString());
  }
  case quarn::Value::Kind::Text:
    if (hint == DataType::Number) {
      if (auto d = parseOraNumber(v.toString())) return num(*d);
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
