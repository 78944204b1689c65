#pragma once
// Values and types of the PL/SQL interpreter. Numbers are doubles (exact for
// integers up to 2^53), dates are Julian day numbers as in the engine, text
// is QString. Records and collections have value semantics: assignment copies.

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

struct sqlite3_context;
struct sqlite3_value;

namespace quarn::embedded {
class OraNumber;
}

namespace quarn::embedded::plsql {

struct RecordType;
struct CollType;

struct TypeSpec {
  enum Base : quint8 { Any, Number, Integer, Float, Varchar, Char, Date, Timestamp, Boolean, Record, Collection, RefCursor, Clob, Raw };
  Base base = Any;
  int len = 0;        // text/raw length, 0: unlimited
  int prec = 0;       // NUMBER precision, 0: unset
  int scale = -127;   // NUMBER scale, -127: unset
  bool notNull = false;
  bool charUsed = false;
  std::shared_ptr<RecordType> rec;
  std::shared_ptr<CollType> coll;
  QString name;       // as declared: "VARCHAR2", "NUMBER", "T_EMP_TAB"

  static TypeSpec of(Base b) { TypeSpec t; t.base = b; return t; }
  bool isText() const { return base == Varchar || base == Char || base == Clob; }
  bool isNumeric() const { return base == Number || base == Integer || base == Float; }
  // Dictionary name (ALL_ARGUMENTS.DATA_TYPE).
  QString dataTypeName() const;
};

struct RecordType {
  QString name;
  QStringList fields;
  std::vector<TypeSpec> types;
  int index(const QString &f) const { return int(fields.indexOf(f)); }
};

struct CollType {
  enum Kind : quint8 { Assoc, Nested, Varray };
  Kind kind = Assoc;
  TypeSpec elem;
  bool stringKey = false;
  int limit = 0; // VARRAY limit
  QString name;
};

struct Composite;
struct RecordVal;
struct CollVal;
struct CursorVal;

class Value {
public:
  enum K : quint8 { Null, Num, Str, Date, Bool, Rec, Coll, Cur };

  Value() = default;
  static Value num(double v) { Value x; x.k = Num; x.n = v; return x; }
  // A number a double does not hold exactly keeps its decimal text in s
  // (n is then the nearest double); others are plain num().
  static Value num(const OraNumber &v);
  bool isWideNum() const { return k == Num && !s.isEmpty(); }
  static Value str(const QString &s) { Value x; if (!s.isEmpty()) { x.k = Str; x.s = s; } return x; }
  static Value date(double jd, bool timestamp = false) { Value x; x.k = Date; x.n = jd; x.ts = timestamp; return x; }
  static Value boolean(bool b) { Value x; x.k = Bool; x.n = b ? 1 : 0; return x; }
  static Value record(std::shared_ptr<RecordVal> r);
  static Value collection(std::shared_ptr<CollVal> c);
  static Value cursor(std::shared_ptr<CursorVal> c);

  K kind() const { return k; }
  bool isNull() const { return k == Null; }
  bool isTimestamp() const { return ts; }
  double number() const { return n; }
  const QString &text() const { return s; }
  RecordVal *rec() const;
  CollVal *coll() const;
  CursorVal *cur() const;
  const std::shared_ptr<Composite> &composite() const { return c; }
  // Deep copy of records and collections (cursors stay shared).
  Value copy() const;

  // Conversion to the access layer and back.
  quarn::Value toDb() const;
  static Value fromDb(const quarn::Value &v, DataType hint = DataType::Unknown);

  K k = Null;
  bool ts = false;
  double n = 0;
  QString s;
  std::shared_ptr<Composite> c;
};

struct Composite {
  virtual ~Composite() = default;
  virtual std::shared_ptr<Composite> clone() const = 0;
};

struct RecordVal : Composite {
  std::shared_ptr<RecordType> type;
  std::vector<Value> f;
  std::shared_ptr<Composite> clone() const override;
};

struct CollVal : Composite {
  std::shared_ptr<CollType> type;
  std::map<qint64, Value> ints;
  std::map<QString, Value> strs;
  qint64 allocated = 0; // nested tables and varrays: elements made by EXTEND or a constructor
  std::shared_ptr<Composite> clone() const override;
  qint64 count() const { return qint64(type && type->stringKey ? strs.size() : ints.size()); }
};

} // namespace quarn::embedded::plsql

#include "db/Driver.h"

namespace quarn::embedded {
struct FnContext;
}

namespace quarn::embedded::plsql {

// An open (or closed) cursor: explicit cursors, cursor FOR loops, REF CURSORs.
struct CursorVal : Composite {
  std::unique_ptr<DriverCursor> cur;
  QList<Column> cols;
  std::vector<Row> buf;
  size_t bufPos = 0;
  bool more = false;
  bool open = false;
  bool fetched = false; // %FOUND is NULL before the first fetch
  bool found = false;
  qint64 rowcount = 0;
  std::shared_ptr<Composite> clone() const override;
  void close();
  // Next row into out; false at the end.
  bool next(Row &out);
};

// A PL/SQL exception in flight: an Oracle error (code, first message line)
// or a user exception, with the ORA-06512 lines gathered while unwinding.
struct PlError {
  int code = 0;               // Oracle error number (1403, 20001 ...); 1 for user exceptions
  QString message;            // "ORA-01403: no data found"
  const void *userExc = nullptr;
  QStringList stack;          // further lines: "ORA-06512: at line 4"
  bool traced = false;        // the line of the raising unit is already on the stack
  QString text() const { return stack.isEmpty() ? message : message + QLatin1Char('\n') + stack.join(QLatin1Char('\n')); }
  int sqlcode() const { return code == 1403 ? 100 : userExc && code == 0 ? 1 : -code; }
};

struct PlException {
  PlError err;
};

[[noreturn]] void raiseOra(int code, const QString &text);
[[noreturn]] void raiseValueError(const QString &detail = QString()); // ORA-06502
// Turns an access-layer error into a PL/SQL one (keeps the full message).
PlError fromDbError(const DbException &e);

// The session whose NLS settings conversions follow; set by the interpreter
// for the duration of a call.
const FnContext *currentNls();
void setCurrentNls(const FnContext *ctx);

// Conversions with PL/SQL semantics; they throw PlException (VALUE_ERROR,
// invalid dates ...).
double toNumber(const Value &v);
OraNumber toExactNumber(const Value &v);
// NUMBER arithmetic (op one of + - * /), exact to Oracle's precision.
Value exactArith(char op, const Value &l, const Value &r);
QString toText(const Value &v);
double toDate(const Value &v);
bool toBool(const Value &v); // NULL -> false (callers test isNull first when it matters)
QString numberText(double v);
// Length of the text in bytes of UTF-8.
qint64 utf8Length(const QString &s);
// SQLite values: INTEGER, REAL and exact number BLOBs as PL/SQL numbers.
Value numberFromSqlite(sqlite3_value *v);
void resultNumberValue(sqlite3_context *c, const Value &v);

// Converts v for storage in a variable of type t (length, precision, NOT NULL).
Value convertTo(const Value &v, const TypeSpec &t);
// Default (initial) value of a variable of type t: NULL, or an empty record/collection.
Value initialValue(const TypeSpec &t);

// Comparison: -1/0/1, or 2 when either side is NULL.
int compare(const Value &a, const Value &b);

} // namespace quarn::embedded::plsql
