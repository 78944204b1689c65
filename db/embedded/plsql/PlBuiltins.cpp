/*
 * Builds one static lookup table of PL/SQL builtins, each a BuiltinSig holding argument bounds, a
 * return type and a callable. Functions receive arguments already evaluated as values. Procedures
 * receive the raw argument expressions, so they can evaluate them lazily or assign to OUT
 * positions. The Table constructor fills the map group by group, and a later registration under
 * the same name replaces an earlier one. findBuiltin reads that table. isSqlFunction,
 * isSqlFunctionWithParens and sqlFunctionType describe a separate fixed set of names. DbExceptions
 * from helpers are turned into PlExceptions through oraCall, so PL/SQL handlers can catch them.
 */
#include "db/embedded/plsql/PlBuiltins.h"

#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraMath.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/TuningAdvisor.h"
#include "db/embedded/plsql/PlExec.h"

#include <QDateTime>
#include <algorithm>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cmath>

namespace quarn::embedded::plsql {

namespace {

using Vals = std::vector<Value>;

// Looks only at the first n arguments, clamped to v.size(), so an omitted optional argument does
// not count as null. For example, anyNull(v, 2) with one argument checks v[0] alone.
bool anyNull(const Vals &v, size_t n) {
  for (size_t k = 0; k < n && k < v.size(); ++k)
    if (v[k].isNull()) return true;
  return false;
}

// Rethrows a DbException as a PlException built by fromDbError, and lets other exceptions pass
// unchanged. The return type follows f, so void work is wrapped in a lambda that returns 0.
template <class F> auto oraCall(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const DbException &e) {
    throw PlException{fromDbError(e)};
  }
}

// Returns def when argument k is absent or null, and otherwise its numeric value as a double.
double arg(const Vals &v, size_t k, double def) { return k < v.size() && !v[k].isNull() ? toNumber(v[k]) : def; }

Value textResult(const QString &s) { return Value::str(s); }

// Strips any character found in set from the chosen ends. b and e never cross, so a string made
// only of set characters becomes empty. For example, trimSet("xxaxx", "x", true, false) gives
// "axx".
QString trimSet(const QString &s, const QString &set, bool left, bool right) {
  int b = 0, e = int(s.size());
  if (left)
    while (b < e && set.contains(s.at(b))) ++b;
  if (right)
    while (e > b && set.contains(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// The result is always exactly n characters: a longer s is cut, and a shorter one gets p repeated
// and then truncated. For example, pad("ab", 5, "xy", true) builds "xyxy", cuts it to "xyx" and
// returns "xyxab". A non-positive n or an empty p gives an empty string.
QString pad(const QString &s, int n, const QString &p, bool left) {
  if (n <= 0 || p.isEmpty()) return QString();
  if (s.size() >= n) return s.left(n);
  QString fill;
  while (fill.size() < n - s.size()) fill += p;
  fill.truncate(n - int(s.size()));
  return left ? fill + s : s + fill;
}

// Lowercases everything, then uppercases each letter or digit that follows a non-alphanumeric
// character or starts the string. A digit also ends the word start, so "1abc" stays "1abc", and
// "hello wORLD-x" becomes "Hello World-X".
QString initcap(const QString &s) {
  QString r = s.toLower();
  bool start = true;
  for (QChar &c : r) {
    if (c.isLetterOrNumber()) {
      if (start) c = c.toUpper();
      start = false;
    } else {
      start = true;
    }
  }
  return r;
}

// Returns the 1-based position of the occ-th match, or 0 when there is none, sub is empty, occ < 1
// or pos is 0. A positive pos searches forward from that position. A negative pos searches
// backward, starting pos characters from the end.
int instr(const QString &s, const QString &sub, int pos, int occ) {
  if (sub.isEmpty() || occ < 1 || pos == 0) return 0;
  if (pos > 0) {
    int from = pos - 1;
    for (;;) {
      const int k = int(s.indexOf(sub, from));
      if (k < 0) return 0;
      if (--occ == 0) return k + 1;
      // Restarting one past the match start allows overlapping matches, so instr("aaa", "aa", 1,
      // 2) is 2.
      from = k + 1;
    }
  }
  // pos = -1 starts at the last character. For example, instr("abcabc", "bc", -1, 1) has from = 5,
  // lastIndexOf finds index 4, and the result is 5.
  int from = int(s.size()) + pos;
  for (;;) {
    // Stops before a negative start index reaches lastIndexOf, because Qt would read a negative
    // value as an offset from the end and the search would wrap.
    if (from < 0) return 0;
    const int k = int(s.lastIndexOf(sub, from));
    if (k < 0) return 0;
    if (--occ == 0) return k + 1;
    from = k - 1;
  }
}

// Null when the Exec has no session; callers then fall back to built-in default formats.
const FnContext *nls(Exec &x) { return x.session ? &x.session->context() : nullptr; }

// Null when there are no arguments or any argument is null. The first argument's kind decides the
// comparison: later arguments are converted to number when it is numeric and to text when it is a
// string. Other kinds are compared as they are. The converted value is what gets returned, so
// GREATEST(2, '10') compares numerically and returns the number 10. Ties keep the earlier argument
// because the comparison is strict.
Value greatestLeast(const Vals &v, bool greatest) {
  if (v.empty() || anyNull(v, v.size())) return Value();
  Value best = v[0];
  for (size_t k = 1; k < v.size(); ++k) {
    Value c = v[k];
    if (best.kind() == Value::Num && c.kind() != Value::Num) c = Value::num(toNumber(c));
    else if (best.kind() == Value::Str && c.kind() != Value::Str) c = Value::str(toText(c));
    const int r = compare(c, best);
    if (greatest ? r > 0 : r < 0) best = c;
  }
  return best;
}

} // namespace

namespace {

// Registry of every builtin, keyed by its upper-case name, including package-qualified names such
// as "DBMS_OUTPUT.PUT_LINE".
struct Table {
  QHash<QString, BuiltinSig> map;

  // Registers a value-level function and returns the stored entry, so the caller can set further
  // fields such as params. Variadic entries such as GREATEST pass -1 as maxA.
  BuiltinSig &fn(const char *name, int minA, int maxA, TypeSpec::Base ret, std::function<Value(Exec &, const Vals &)> f) {
    BuiltinSig s;
    s.name = QLatin1String(name);
    s.minArgs = minA;
    s.maxArgs = maxA;
    s.ret = TypeSpec::of(ret);
    s.fn = std::move(f);
    return map[s.name] = s;
  }
  // Registers a procedure whose callable gets the unevaluated argument expressions. params lists
  // the formal names by position, and outs marks which positions are OUT, so the callable may
  // assign them through x.assign or ref.
  BuiltinSig &proc(const char *name, int minA, int maxA, QStringList params, std::function<Value(Exec &, const std::vector<ExprP> &)> f,
                   std::vector<bool> outs = {}) {
    BuiltinSig s;
    s.name = QLatin1String(name);
    s.isProc = true;
    s.minArgs = minA;
    s.maxArgs = maxA;
    s.params = std::move(params);
    s.raw = std::move(f);
    s.outParams = std::move(outs);
    return map[s.name] = s;
  }

  // Registration order matters only for duplicate names: map[name] = s lets a later group,
  // including addWorkloadBuiltins, replace an earlier entry.
  Table() {
    numeric();
    text();
    conversion();
    packages();
    tuning();
    addWorkloadBuiltins(map);
  }

  void numeric() {
    // exact on every number, also those a double does not hold
    fn("ABS", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return anyNull(v, 1) ? Value() : Value::num(toExactNumber(v[0]).abs()); });
    fn("CEIL", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return anyNull(v, 1) ? Value() : Value::num(toExactNumber(v[0]).ceil()); });
    fn("FLOOR", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return anyNull(v, 1) ? Value() : Value::num(toExactNumber(v[0]).floor()); });
    // The sign goes through a double, which is enough for the values -1, 0 and 1.
    fn("SIGN", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return anyNull(v, 1) ? Value() : Value::num(double(toExactNumber(v[0]).sign())); });
    // transcendental functions to NUMBER precision, as in SQL
    for (const char *name : {"EXP", "LN", "SQRT", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "SINH", "COSH", "TANH"}) {
      const QString n = QLatin1String(name);
      // n is captured by value, so each of the looped entries passes its own name to
      // oraMathNumber.
      fn(name, 1, 1, TypeSpec::Number, [n](Exec &, const Vals &v) -> Value {
        if (anyNull(v, 1)) return Value();
        try {
          return Value::num(oraMathNumber(n, toExactNumber(v[0])));
        } catch (const DbException &e) {
          // Drops the first 11 characters of the message, which is the width of the "ORA-" plus
          // five digits plus ": " prefix formatted in RAISE_APPLICATION_ERROR below. The error is
          // then re-raised under the same code.
          raiseOra(e.code(), e.message().mid(11));
        }
      });
    }
    for (const char *name : {"LOG", "POWER", "ATAN2"}) {
      const QString n = QLatin1String(name);
      fn(name, 2, 2, TypeSpec::Number, [n](Exec &, const Vals &v) -> Value {
        if (anyNull(v, 2)) return Value();
        // The second operand is converted before the try, so the catch only handles errors from
        // oraMathNumber itself.
        const OraNumber y = toExactNumber(v[1]);
        try {
          return Value::num(oraMathNumber(n, toExactNumber(v[0]), &y));
        } catch (const DbException &e) {
          raiseOra(e.code(), e.message().mid(11));
        }
      });
    }
    // The fast path runs only when both values are plain doubles and quickDecimal reports success;
    // everything else uses exact OraNumber arithmetic. A zero divisor returns the dividend, so
    // MOD(7, 0) is 7.
    fn("MOD", 2, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 2)) return Value();
      double z = 0;
      if (v[0].kind() == Value::Num && v[1].kind() == Value::Num && !v[0].isWideNum() && !v[1].isWideNum() &&
          quickDecimal('%', v[0].n, v[1].n, &z))
        return Value::num(z);
      const OraNumber m = toExactNumber(v[0]), n = toExactNumber(v[1]);
      return n.isZero() ? Value::num(m) : Value::num(OraNumber::remainder(m, n));
    });
    // Works in doubles as m - n * round(m / n), and std::round rounds halves away from zero. For
    // example, REMAINDER(7, 2) gives 7 - 2 * 4 = -1. A zero divisor raises ORA-01476.
    fn("REMAINDER", 2, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 2)) return Value();
      const double m = toNumber(v[0]), n = toNumber(v[1]);
      if (n == 0) raiseOra(1476, QStringLiteral("divisor is equal to zero"));
      return Value::num(m - n * std::round(m / n));
    });
    // Null if the value is null or an explicit second argument is null. Dates are rounded by
    // format, with "DD" by default. Numbers are rounded to a place count that is truncated to an
    // integer and clamped to [-1000, 1000], so 1.9 places means 1 and 5000 means 1000.
    fn("ROUND", 1, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 1) || (v.size() > 1 && v[1].isNull())) return Value();
      if (v[0].kind() == Value::Date)
        return Value::date(oraCall([&] { return roundDate(v[0].n, v.size() > 1 ? toText(v[1]) : QStringLiteral("DD")); }));
      return Value::num(toExactNumber(v[0]).rounded(int(std::clamp<qint64>(arg(v, 1, 0), -1000, 1000))));
    });
    fn("TRUNC", 1, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 1) || (v.size() > 1 && v[1].isNull())) return Value();
      if (v[0].kind() == Value::Date)
        return Value::date(oraCall([&] { return truncDate(v[0].n, v.size() > 1 ? toText(v[1]) : QStringLiteral("DD")); }));
      // Same argument handling as ROUND. The only difference is the true flag passed to rounded.
      return Value::num(toExactNumber(v[0]).rounded(int(std::clamp<qint64>(arg(v, 1, 0), -1000, 1000)), true));
    });
    fn("GREATEST", 1, -1, TypeSpec::Any, [](Exec &, const Vals &v) { return greatestLeast(v, true); });
    fn("LEAST", 1, -1, TypeSpec::Any, [](Exec &, const Vals &v) { return greatestLeast(v, false); });
    fn("NVL", 2, 2, TypeSpec::Any, [](Exec &, const Vals &v) { return v[0].isNull() ? v[1] : v[0]; });
    fn("NVL2", 3, 3, TypeSpec::Any, [](Exec &, const Vals &v) { return v[0].isNull() ? v[2] : v[1]; });
    // compare decides equality, so NULLIF returns null exactly when compare reports 0, and
    // otherwise the first argument unchanged.
    fn("NULLIF", 2, 2, TypeSpec::Any, [](Exec &, const Vals &v) { return compare(v[0], v[1]) == 0 ? Value() : v[0]; });
    // Returns the first non-null argument in order, or null when all are null.
    fn("COALESCE", 1, -1, TypeSpec::Any, [](Exec &, const Vals &v) -> Value {
      for (const Value &x : v)
        if (!x.isNull()) return x;
      return Value();
    });
    // The flag given to julianNow and to Value::date marks a timestamp. CURRENT_DATE and the three
    // timestamp entries below read the same clocks.
    fn("SYSDATE", 0, 0, TypeSpec::Date, [](Exec &, const Vals &) { return Value::date(julianNow(false)); });
    fn("CURRENT_DATE", 0, 0, TypeSpec::Date, [](Exec &, const Vals &) { return Value::date(julianNow(false)); });
    fn("SYSTIMESTAMP", 0, 0, TypeSpec::Timestamp, [](Exec &, const Vals &) { return Value::date(julianNow(true), true); });
    fn("CURRENT_TIMESTAMP", 0, 0, TypeSpec::Timestamp, [](Exec &, const Vals &) { return Value::date(julianNow(true), true); });
    fn("LOCALTIMESTAMP", 0, 0, TypeSpec::Timestamp, [](Exec &, const Vals &) { return Value::date(julianNow(true), true); });
    fn("USER", 0, 0, TypeSpec::Varchar, [](Exec &x, const Vals &) { return Value::str(x.host.sessionUser()); });
    fn("ADD_MONTHS", 2, 2, TypeSpec::Date, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 2)) return Value();
      // The month count is truncated to an int, so adding 1.9 months adds 1.
      return Value::date(addMonths(toDate(v[0]), int(toNumber(v[1]))));
    });
    // Keeps the time of day. The first of the month is built with the same hour, minute and
    // second, then daysInMonth minus one is added, so any day of a 30-day month maps to day 1 plus
    // 29.
    fn("LAST_DAY", 1, 1, TypeSpec::Date, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 1)) return Value();
      const double d = toDate(v[0]);
      DateParts p = partsFromJulian(d);
      const double first = julianFromParts({p.year, p.month, 1, p.hour, p.minute, p.second, 0});
      return Value::date(first + daysInMonth(p.year, p.month) - 1);
    });
    fn("MONTHS_BETWEEN", 2, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 2)) return Value();
      return Value::num(monthsBetween(toDate(v[0]), toDate(v[1])));
    });
  }

  void text() {
    fn("UPPER", 1, 1, TypeSpec::Varchar, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : textResult(toText(v[0]).toUpper()); });
    fn("LOWER", 1, 1, TypeSpec::Varchar, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : textResult(toText(v[0]).toLower()); });
    fn("INITCAP", 1, 1, TypeSpec::Varchar, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : textResult(initcap(toText(v[0]))); });
    // Counts UTF-16 code units, while LENGTHB counts UTF-8 bytes, so "é" gives LENGTH 1 and
    // LENGTHB 2.
    fn("LENGTH", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : Value::num(double(toText(v[0]).size())); });
    fn("LENGTHB", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : Value::num(double(toText(v[0]).toUtf8().size())); });
    // Null when any given argument is null. The position is truncated, 0 is treated as 1, and a
    // negative position counts from the end. A position outside the string, or a length below 1,
    // gives null, so an empty source always gives null.
    fn("SUBSTR", 2, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      const QString s = toText(v[0]);
      qint64 pos = qint64(std::trunc(toNumber(v[1])));
      if (pos == 0) pos = 1;
      // For example, SUBSTR('hello', -3, 2) has pos = 5 - 3 + 1 = 3, and mid(2, 2) returns "ll".
      if (pos < 0) pos = s.size() + pos + 1;
      if (pos < 1 || pos > s.size()) return Value();
      if (v.size() > 2) {
        const double len = std::trunc(toNumber(v[2]));
        if (len < 1) return Value();
        // Clamping the length to the string size before the int cast keeps a very large length
        // from overflowing.
        return textResult(s.mid(int(pos - 1), int(std::min<double>(len, s.size()))));
      }
      return textResult(s.mid(int(pos - 1)));
    });
    fn("INSTR", 2, 4, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      // Position and occurrence default to 1 when omitted or null.
      return Value::num(instr(toText(v[0]), toText(v[1]), int(arg(v, 2, 1)), int(arg(v, 3, 1))));
    });
    // Only a null source gives null. An empty search string returns the source unchanged, and a
    // missing third argument removes each match.
    fn("REPLACE", 2, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      QString s = toText(v[0]);
      const QString from = toText(v[1]);
      if (from.isEmpty()) return Value::str(s);
      return textResult(s.replace(from, v.size() > 2 ? toText(v[2]) : QString()));
    });
    // Each character is looked up by its first occurrence in from. A match beyond the length of to
    // is dropped, so TRANSLATE('abc', 'ab', 'x') gives "xc". Characters not found in from are
    // copied.
    fn("TRANSLATE", 3, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, 3)) return Value();
      const QString s = toText(v[0]), from = toText(v[1]), to = toText(v[2]);
      QString out;
      for (QChar c : s) {
        const int k = int(from.indexOf(c));
        if (k < 0) out += c;
        else if (k < to.size()) out += to.at(k);
      }
      return textResult(out);
    });
    // Strips only spaces from both ends; LTRIM and RTRIM below also take a custom character set.
    fn("TRIM", 1, 1, TypeSpec::Varchar, [](Exec &, const Vals &v) { return v[0].isNull() ? Value() : textResult(trimSet(toText(v[0]), QStringLiteral(" "), true, true)); });
    fn("LTRIM", 1, 2, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      return textResult(trimSet(toText(v[0]), v.size() > 1 ? toText(v[1]) : QStringLiteral(" "), true, false));
    });
    fn("RTRIM", 1, 2, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      return textResult(trimSet(toText(v[0]), v.size() > 1 ? toText(v[1]) : QStringLiteral(" "), false, true));
    });
    // The target length is truncated to an int and the result is exactly that long, so LPAD('abc',
    // 2) gives "ab". A length of 0 or less gives an empty string.
    fn("LPAD", 2, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      return textResult(pad(toText(v[0]), int(toNumber(v[1])), v.size() > 2 ? toText(v[2]) : QStringLiteral(" "), true));
    });
    fn("RPAD", 2, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (anyNull(v, v.size())) return Value();
      return textResult(pad(toText(v[0]), int(toNumber(v[1])), v.size() > 2 ? toText(v[2]) : QStringLiteral(" "), false));
    });
    // Null only when both arguments are null; otherwise both are converted to text and joined.
    fn("CONCAT", 2, 2, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull() && v[1].isNull()) return Value();
      return textResult(toText(v[0]) + toText(v[1]));
    });
    // The code passes through char16_t, so it yields a single UTF-16 unit and values above 65535
    // wrap modulo 65536. For example, CHR(65) is "A".
    fn("CHR", 1, 1, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      return Value::str(QString(QChar(char16_t(int(toNumber(v[0]))))));
    });
    // Returns the code of the first UTF-16 unit; an empty text gives null.
    fn("ASCII", 1, 1, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      const QString s = toText(v[0]);
      return s.isEmpty() ? Value() : Value::num(s.at(0).unicode());
    });
  }

  void conversion() {
    // Without a format, the value is converted to text plainly. With a format, dates use
    // formatDate and pass their timestamp flag. Strings and numbers are parsed as exact numbers so
    // no digits are lost, and any other kind goes through a double.
    fn("TO_CHAR", 1, 3, TypeSpec::Varchar, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      if (v.size() < 2 || v[1].isNull()) return textResult(toText(v[0]));
      const QString fmt = toText(v[1]);
      if (v[0].kind() == Value::Date) return textResult(oraCall([&] { return formatDate(v[0].n, fmt, v[0].ts); }));
      if (v[0].kind() == Value::Str || v[0].kind() == Value::Num) {
        const OraNumber n = toExactNumber(v[0]);
        return textResult(oraCall([&] { return formatNumber(n, fmt); }));
      }
      return textResult(oraCall([&] { return formatNumber(toNumber(v[0]), fmt); }));
    });
    fn("TO_NUMBER", 1, 3, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      // Without a format, a number is returned as it is, and other values are trimmed and parsed
      // exactly.
      if (v.size() < 2 || v[1].isNull()) return v[0].kind() == Value::Num ? v[0] : Value::num(toExactNumber(Value::str(toText(v[0]).trimmed())));
      const QString s = toText(v[0]);
      try {
        // Any DbException from format-driven parsing is replaced by a value error with a fixed
        // conversion message.
        return Value::num(parseNumberFormatExact(s, toText(v[1])));
      } catch (const DbException &) {
        raiseValueError(QStringLiteral("character to number conversion error"));
      }
    });
    // A date input is returned unchanged. The format falls back to the session's NLS date format,
    // or to "DD-MON-RR" when there is no session.
    fn("TO_DATE", 1, 3, TypeSpec::Date, [](Exec &x, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      if (v[0].kind() == Value::Date) return v[0];
      const QString fmt = v.size() > 1 && !v[1].isNull() ? toText(v[1]) : (nls(x) ? nls(x)->nlsDateFormat : QStringLiteral("DD-MON-RR"));
      return Value::date(oraCall([&] { return parseDate(toText(v[0]), fmt, false); }));
    });
    fn("TO_TIMESTAMP", 1, 3, TypeSpec::Timestamp, [](Exec &x, const Vals &v) -> Value {
      if (v[0].isNull()) return Value();
      // A date input only gains the timestamp flag. Text is parsed with the explicit format, the
      // session's NLS timestamp format, or the fallback literal.
      if (v[0].kind() == Value::Date) return Value::date(v[0].n, true);
      const QString fmt = v.size() > 1 && !v[1].isNull() ? toText(v[1]) : (nls(x) ? nls(x)->nlsTimestampFormat : QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"));
      return Value::date(oraCall([&] { return parseDate(toText(v[0]), fmt, true); }), true);
    });
  }

  // Evaluates argument k when it is present and non-null, and otherwise yields a null Value, so
  // omitted optional arguments read as null.
  static Value evalArg(Exec &x, const std::vector<ExprP> &a, size_t k) { return k < a.size() && a[k] ? a[k]->eval(x) : Value(); }

  // Negative durations raise a value error. The wait is sliced into sleeps of at most 20 ms with a
  // cancel check before each one. The +1 keeps every sleep at least 1 ms. For example, 0.05 s
  // gives ms = 50 and sleeps of roughly 20, 20 and 11. Sub-millisecond requests truncate to 0 and
  // return at once.
  static void sleepFor(Exec &x, double seconds) {
    if (seconds < 0) raiseValueError();
    QElapsedTimer t;
    t.start();
    const qint64 ms = qint64(seconds * 1000);
    while (t.elapsed() < ms) {
      x.checkCancel();
      QThread::msleep(quint64(std::min<qint64>(20, ms - t.elapsed() + 1)));
    }
  }

  // The DBMS_SQLTUNE and DBMS_STATS entries call this first, raising PLS-00201 when the Exec runs
  // without a session.
  static EmbeddedSession &sessionOf(Exec &x) {
    if (!x.session) raiseOra(6550, QStringLiteral("PLS-00201: identifier must be declared"));
    return *x.session;
  }

  // Yields an empty string for a missing or null argument.
  static QString textArg(const Vals &v, size_t k) { return k < v.size() && !v[k].isNull() ? toText(v[k]) : QString(); }

  // Wraps the name in double quotes and doubles any embedded quote, so a"b becomes "a""b".
  static QString quotedName(const QString &n) { return QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

  // Names given to DBMS_STATS are case-insensitive unless quoted, as Oracle takes them.
  static QString statsName(const QString &n) {
    // For example, '"MixedCase"' becomes MixedCase, while ' emp ' becomes EMP.
    const QString t = n.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) return t.mid(1, t.size() - 2);
    return t.toUpper();
  }

  // Runs ANALYZE TABLE owner.table with COMPUTE STATISTICS, or DELETE STATISTICS when remove is
  // set. Both names are quoted so the case chosen by statsName survives. x.session is dereferenced
  // directly, so callers must have passed sessionOf first.
  static void analyzeTable(Exec &x, const QString &owner, const QString &table, bool remove) {
    QList<Param> none;
    oraCall([&] {
      return x.session->executeSql(QStringLiteral("ANALYZE TABLE %1.%2 %3 STATISTICS")
                                       .arg(quotedName(owner), quotedName(table), remove ? QStringLiteral("DELETE") : QStringLiteral("COMPUTE")),
                                   none);
    });
  }

  void tuning() {
    // Requires a session and a non-null SQL text, which otherwise raises ORA-13780. TIME_LIMIT at
    // position 4 defaults to 1800. createTask receives, in order, the SQL text, TASK_NAME,
    // DESCRIPTION, SCOPE and the limit, and its returned task name becomes the function result.
    fn("DBMS_SQLTUNE.CREATE_TUNING_TASK", 1, 7, TypeSpec::Varchar, [](Exec &x, const Vals &v) -> Value {
      EmbeddedSession &s = sessionOf(x);
      if (v.empty() || v[0].isNull()) raiseOra(13780, QStringLiteral("SQL statement does not exist."));
      const qint64 limit = v.size() > 4 && !v[4].isNull() ? qint64(toNumber(v[4])) : 1800;
      return Value::str(oraCall([&] { return TuningAdvisor::createTask(s, toText(v[0]), textArg(v, 5), textArg(v, 6), textArg(v, 3), limit); }));
    }).params = {QStringLiteral("SQL_TEXT"), QStringLiteral("BIND_LIST"), QStringLiteral("USER_NAME"), QStringLiteral("SCOPE"),
                 QStringLiteral("TIME_LIMIT"), QStringLiteral("TASK_NAME"), QStringLiteral("DESCRIPTION")};
    // The first four positions are passed as text, with empty strings for any that are absent or
    // null.
    fn("DBMS_SQLTUNE.REPORT_TUNING_TASK", 1, 6, TypeSpec::Varchar, [](Exec &x, const Vals &v) -> Value {
      EmbeddedSession &s = sessionOf(x);
      return Value::str(oraCall([&] { return TuningAdvisor::reportTask(s, textArg(v, 0), textArg(v, 1), textArg(v, 2), textArg(v, 3)); }));
    }).params = {QStringLiteral("TASK_NAME"), QStringLiteral("TYPE"), QStringLiteral("LEVEL"), QStringLiteral("SECTION"),
                 QStringLiteral("OBJECT_ID"), QStringLiteral("RESULT_LIMIT")};
    proc("DBMS_SQLTUNE.EXECUTE_TUNING_TASK", 1, 3, {QStringLiteral("TASK_NAME"), QStringLiteral("EXECUTION_NAME"), QStringLiteral("EXECUTION_PARAMS")},
         [](Exec &x, const std::vector<ExprP> &a) {
           EmbeddedSession &s = sessionOf(x);
           const QString name = toText(evalArg(x, a, 0));
           // executeTask returns nothing, so the lambda returns 0 to give oraCall a value type.
           oraCall([&] { TuningAdvisor::executeTask(s, name); return 0; });
           return Value();
         });
    proc("DBMS_SQLTUNE.DROP_TUNING_TASK", 1, 1, {QStringLiteral("TASK_NAME")}, [](Exec &x, const std::vector<ExprP> &a) {
      EmbeddedSession &s = sessionOf(x);
      const QString name = toText(evalArg(x, a, 0));
      oraCall([&] { TuningAdvisor::dropTask(s, name); return 0; });
      return Value();
    });
    // Positional names shared by both table-level procedures; the code reads OWNNAME and TABNAME.
    const QStringList tableParams{QStringLiteral("OWNNAME"), QStringLiteral("TABNAME"), QStringLiteral("PARTNAME"), QStringLiteral("ESTIMATE_PERCENT"),
                                  QStringLiteral("BLOCK_SAMPLE"), QStringLiteral("METHOD_OPT"), QStringLiteral("DEGREE"), QStringLiteral("GRANULARITY"),
                                  QStringLiteral("CASCADE"), QStringLiteral("STATTAB"), QStringLiteral("STATID"), QStringLiteral("STATOWN"),
                                  QStringLiteral("NO_INVALIDATE"), QStringLiteral("STATTYPE"), QStringLiteral("FORCE")};
    // One lambda serves both names: remove is fixed at registration from whether the name contains
    // "DELETE".
    for (const char *name : {"DBMS_STATS.GATHER_TABLE_STATS", "DBMS_STATS.DELETE_TABLE_STATS"})
      proc(name, 2, -1, tableParams, [remove = QByteArray(name).contains("DELETE")](Exec &x, const std::vector<ExprP> &a) {
        // Called only for its check, since analyzeTable dereferences x.session directly.
        sessionOf(x);
        const Value owner = evalArg(x, a, 0), table = evalArg(x, a, 1);
        // A null owner or table raises ORA-20000 before any SQL runs.
        if (owner.isNull() || table.isNull()) raiseOra(20000, QStringLiteral("Unable to analyze TABLE: insufficient privileges or does not exist"));
        analyzeTable(x, statsName(toText(owner)), statsName(toText(table)), remove);
        return Value();
      });
    // Fetches every non-temporary table of the owner from Q$OBJECTS, sorted by name, before any
    // analysis starts. Each table is then analyzed in turn, and the first failure stops the loop.
    for (const char *name : {"DBMS_STATS.GATHER_SCHEMA_STATS", "DBMS_STATS.DELETE_SCHEMA_STATS"})
      proc(name, 1, -1, {QStringLiteral("OWNNAME")}, [remove = QByteArray(name).contains("DELETE")](Exec &x, const std::vector<ExprP> &a) {
        EmbeddedSession &s = sessionOf(x);
        const Value owner = evalArg(x, a, 0);
        if (owner.isNull()) raiseOra(20000, QStringLiteral("Schema does not exist or insufficient privileges"));
        const QString o = statsName(toText(owner));
        const auto tables = oraCall([&] {
          return sqlRows(s.handle(), QStringLiteral("SELECT OBJECT_NAME FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_TYPE = 'TABLE' "
                                                    "AND TEMPORARY = 'N' ORDER BY OBJECT_NAME"),
                         {o});
        });
        for (const auto &t : tables) analyzeTable(x, o, t[0].toString(), remove);
        return Value();
      });
  }

  void packages() {
    // Without an argument the buffer size is 20000. An explicit null passes -1 to enable.
    proc("DBMS_OUTPUT.ENABLE", 0, 1, {QStringLiteral("BUFFER_SIZE")}, [](Exec &x, const std::vector<ExprP> &a) {
      qint64 size = 20000;
      if (!a.empty() && a[0]) {
        const Value v = a[0]->eval(x);
        size = v.isNull() ? -1 : qint64(toNumber(v));
      }
      x.ss.output.enable(size);
      return Value();
    });
    proc("DBMS_OUTPUT.DISABLE", 0, 0, {}, [](Exec &x, const std::vector<ExprP> &) {
      x.ss.output.disable();
      return Value();
    });
    // Appends text without ending the line.
    proc("DBMS_OUTPUT.PUT", 1, 1, {QStringLiteral("A")}, [](Exec &x, const std::vector<ExprP> &a) {
      x.ss.output.put(toText(evalArg(x, a, 0)));
      return Value();
    });
    proc("DBMS_OUTPUT.PUT_LINE", 1, 1, {QStringLiteral("A")}, [](Exec &x, const std::vector<ExprP> &a) {
      const Value v = evalArg(x, a, 0);
      // Boolean arguments are rejected with PLS-00306. Every other kind goes through toText before
      // the line is ended.
      if (v.kind() == Value::Bool) raiseOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call to 'PUT_LINE'"));
      x.ss.output.put(toText(v));
      x.ss.output.newLine();
      return Value();
    });
    proc("DBMS_OUTPUT.NEW_LINE", 0, 0, {}, [](Exec &x, const std::vector<ExprP> &) {
      x.ss.output.newLine();
      return Value();
    });
    // Both positions are OUT. LINE receives the next line, or null when none is left. STATUS
    // receives 0 when a line was read and 1 otherwise.
    proc("DBMS_OUTPUT.GET_LINE", 2, 2, {QStringLiteral("LINE"), QStringLiteral("STATUS")}, [](Exec &x, const std::vector<ExprP> &a) {
      QString line;
      const bool got = x.ss.output.getLine(&line);
      x.assign(*a[0], got ? Value::str(line) : Value());
      x.assign(*a[1], Value::num(got ? 0 : 1));
      return Value();
    }, {true, true});
    // Reads up to NUMLINES lines into a new nested VARCHAR collection indexed from 1, then writes
    // the real count back to NUMLINES. For example, asking for 5 with 2 buffered gives entries 1
    // and 2 and NUMLINES = 2. A null or non-positive count reads nothing.
    proc("DBMS_OUTPUT.GET_LINES", 2, 2, {QStringLiteral("LINES"), QStringLiteral("NUMLINES")}, [](Exec &x, const std::vector<ExprP> &a) {
      const Value want = a[1]->eval(x);
      const qint64 n = want.isNull() ? 0 : qint64(toNumber(want));
      auto c = std::make_shared<CollVal>();
      c->type = std::make_shared<CollType>();
      c->type->kind = CollType::Nested;
      c->type->elem = TypeSpec::of(TypeSpec::Varchar);
      qint64 got = 0;
      QString line;
      while (got < n && x.ss.output.getLine(&line)) c->ints[++got] = Value::str(line);
      c->allocated = got;
      // the target keeps its own collection type when it has one
      const TypeSpec *t = nullptr;
      // If the target cannot be referenced, the collection is discarded but NUMLINES is still
      // assigned.
      Value *p = a[0]->ref(x, &t);
      if (p && t && t->coll) c->type = t->coll;
      if (p) *p = Value::collection(c);
      x.assign(*a[1], Value::num(double(got)));
      return Value();
    }, {true, true});
    // Hands an open cursor to the caller as one more result set; the
    // variable is closed for the block (the rows belong to the caller now).
    proc("DBMS_SQL.RETURN_RESULT", 1, 2, {QStringLiteral("RC"), QStringLiteral("TO_CLIENT")}, [](Exec &x, const std::vector<ExprP> &a) {
      const TypeSpec *t = nullptr;
      Value *slot = a[0]->ref(x, &t);
      // Anything that is not an open cursor, including a null or closed one, raises ORA-01001.
      if (!slot || slot->kind() != Value::Cur || !slot->cur() || !slot->cur()->open)
        raiseOra(1001, QStringLiteral("invalid cursor"));
      x.implicitResults.push_back(slot->composite());
      *slot = Value::cursor(std::make_shared<CursorVal>());
      return Value();
    }, {true, false});
    proc("RAISE_APPLICATION_ERROR", 2, 3, {QStringLiteral("NUM"), QStringLiteral("MSG"), QStringLiteral("KEEPERRORSTACK")},
         [](Exec &x, const std::vector<ExprP> &a) -> Value {
           const Value n = evalArg(x, a, 0);
           const double num = n.isNull() ? 0 : toNumber(n);
           // Only numbers from -20999 to -20000 are accepted. A null number counts as 0 and so
           // raises ORA-21000.
           if (num > -20000 || num < -20999)
             raiseOra(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(numberText(num)));
           QString msg = toText(evalArg(x, a, 1));
           // The message is cut to its first 2048 UTF-8 bytes.
           if (msg.toUtf8().size() > 2048) msg = QString::fromUtf8(msg.toUtf8().left(2048));
           PlException e;
           e.err.code = int(-num);
           // The code is shown as a positive number padded to five digits, so -20001 gives
           // "ORA-20001: " followed by the message.
           e.err.message = QStringLiteral("ORA-%1: %2").arg(e.err.code, 5, 10, QLatin1Char('0')).arg(msg);
           const Value keep = evalArg(x, a, 2);
           // With a true third argument inside a handler, the new stack is followed by the message
           // and stack of the last entry in x.handling.
           if (!keep.isNull() && toBool(keep) && !x.handling.empty()) e.err.stack << x.handling.back().message << x.handling.back().stack;
           throw e;
         });
    for (const char *name : {"DBMS_LOCK.SLEEP", "DBMS_SESSION.SLEEP"})
      proc(name, 1, 1, {QStringLiteral("SECONDS")}, [](Exec &x, const std::vector<ExprP> &a) {
        const Value v = evalArg(x, a, 0);
        // A null duration sleeps 0 seconds.
        sleepFor(x, v.isNull() ? 0 : toNumber(v));
        return Value();
      });
    // One lambda handles all three names by checking the name's suffix. Without a session the call
    // does nothing. SET_MODULE also sets the action from its second argument, and the other two
    // store only the first argument.
    for (const char *name : {"DBMS_APPLICATION_INFO.SET_MODULE", "DBMS_APPLICATION_INFO.SET_ACTION", "DBMS_APPLICATION_INFO.SET_CLIENT_INFO"})
      proc(name, 1, 2, {QStringLiteral("MODULE_NAME"), QStringLiteral("ACTION_NAME")}, [n = QString::fromLatin1(name)](Exec &x, const std::vector<ExprP> &a) {
        if (!x.session) return Value();
        FnContext &c = x.session->context();
        const QString v0 = toText(evalArg(x, a, 0));
        if (n.endsWith(QLatin1String("SET_MODULE"))) {
          c.module = v0;
          c.action = toText(evalArg(x, a, 1));
        } else if (n.endsWith(QLatin1String("SET_ACTION"))) {
          c.action = v0;
        } else {
          c.clientInfo = v0;
        }
        return Value();
      });
    proc("DBMS_RANDOM.SEED", 1, 1, {QStringLiteral("VAL")}, [](Exec &, const std::vector<ExprP> &) { return Value(); });
    fn("DBMS_RANDOM.VALUE", 0, 2, TypeSpec::Number, [](Exec &, const Vals &v) -> Value {
      // generateDouble yields a value in [0, 1). With two arguments it is scaled to lo + (hi - lo)
      // * r, so VALUE(10, 20) with r = 0.25 gives 12.5.
      const double r = QRandomGenerator::global()->generateDouble();
      if (v.size() == 2) {
        if (anyNull(v, 2)) return Value();
        const double lo = toNumber(v[0]), hi = toNumber(v[1]);
        return Value::num(lo + (hi - lo) * r);
      }
      return Value::num(r);
    });
    fn("DBMS_RANDOM.RANDOM", 0, 0, TypeSpec::Number, [](Exec &, const Vals &) {
      // The unsigned 32-bit draw is reinterpreted as qint32, so results span negative values too.
      return Value::num(double(qint32(QRandomGenerator::global()->generate())));
    });
    fn("DBMS_UTILITY.GET_TIME", 0, 0, TypeSpec::Number, [](Exec &, const Vals &) {
      // The timer is a function-local static started on the first GET_TIME call. Results are
      // hundredths of a second since then, with integer division dropping any remainder.
      static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
      return Value::num(double(t.elapsed() / 10));
    });
    fn("DBMS_UTILITY.FORMAT_ERROR_STACK", 0, 0, TypeSpec::Varchar, [](Exec &x, const Vals &) -> Value {
      // Null outside an exception handler; otherwise the last handled error's message followed by
      // a newline.
      if (x.handling.empty()) return Value();
      return Value::str(x.handling.back().message + QLatin1Char('\n'));
    });
    fn("DBMS_UTILITY.FORMAT_ERROR_BACKTRACE", 0, 0, TypeSpec::Varchar, [](Exec &x, const Vals &) -> Value {
      if (x.handling.empty()) return Value();
      QString s;
      for (const QString &l : x.handling.back().stack) s += l + QLatin1Char('\n');
      // When the handled error carries no stack lines, this falls back to one trace line for the
      // current frame, using its unit when the frame has one.
      if (s.isEmpty() && x.frame) s = traceLine(x.frame->sp ? x.frame->sp->unit : nullptr, x.frame->line) + QLatin1Char('\n');
      return Value::str(s);
    });
  }
};

// Built once on first use. C++ initializes a function-local static only once, even when several
// threads call this at the same time.
const Table &table() {
  static const Table t;
  return t;
}

// Fixed set of names, matched case-sensitively by isSqlFunction; sqlFunctionType assigns their
// result types.
const QSet<QString> &sqlFunctions() {
  static const QSet<QString> s = {
      QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REGEXP_INSTR"), QStringLiteral("REGEXP_COUNT"),
      QStringLiteral("NEXT_DAY"),       QStringLiteral("SYS_GUID"),      QStringLiteral("USERENV"),      QStringLiteral("SYS_CONTEXT"),
      QStringLiteral("RAWTOHEX"),       QStringLiteral("HEXTORAW"),      QStringLiteral("NLS_UPPER"),    QStringLiteral("NLS_LOWER"),
      QStringLiteral("SOUNDEX"),        QStringLiteral("TO_CLOB"),       QStringLiteral("TO_NCHAR"),     QStringLiteral("BITAND"),
      QStringLiteral("DECODE"),         QStringLiteral("VSIZE"),         QStringLiteral("ASCIISTR"),     QStringLiteral("UID"),
      QStringLiteral("STANDARD_HASH"),  QStringLiteral("NUMTODSINTERVAL"), QStringLiteral("TO_BINARY_DOUBLE"), QStringLiteral("LNNVL")};
  return s;
}

} // namespace

// Names are matched exactly, so only the upper-case spellings registered above are found. The
// returned pointer refers into the static table and stays valid for the whole program, and it is
// null for an unknown name.
const BuiltinSig *findBuiltin(const QString &name) {
  const auto &m = table().map;
  auto it = m.constFind(name);
  return it == m.constEnd() ? nullptr : &*it;
}

bool isSqlFunction(const QString &name) { return sqlFunctions().contains(name); }

// True for every name except UID, including names outside the SQL function set.
bool isSqlFunctionWithParens(const QString &name) { return name != QLatin1String("UID"); }

// REGEXP_ names other than REGEXP_INSTR and REGEXP_COUNT yield VARCHAR and NEXT_DAY yields DATE.
// REGEXP_INSTR, REGEXP_COUNT, BITAND, VSIZE and UID yield NUMBER, and every other name yields Any.
TypeSpec sqlFunctionType(const QString &name) {
  if (name.startsWith(QLatin1String("REGEXP_")) && name != QLatin1String("REGEXP_INSTR") && name != QLatin1String("REGEXP_COUNT"))
    return TypeSpec::of(TypeSpec::Varchar);
  if (name == QLatin1String("NEXT_DAY")) return TypeSpec::of(TypeSpec::Date);
  if (name == QLatin1String("REGEXP_INSTR") || name == QLatin1String("REGEXP_COUNT") || name == QLatin1String("BITAND") ||
      name == QLatin1String("VSIZE") || name == QLatin1String("UID"))
    return TypeSpec::of(TypeSpec::Number);
  return TypeSpec::of(TypeSpec::Any);
}

} // namespace quarn::embedded::plsql
