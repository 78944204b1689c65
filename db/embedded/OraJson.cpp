#include "db/embedded/OraJson.h"

#include "db/DbError.h"
#include "db/embedded/OraNumber.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace quarn::embedded {

namespace {

using Args = sqlite3_value **;

// ------------------------------------------------------------------ JSON values

// A parsed JSON value that keeps the order of object members and the exact
// text of numbers.
struct JNode {
  enum T : quint8 { Null, False, True, Num, Str, Arr, Obj } t = Null;
  QString s;                 // string value or number text
  std::vector<JNode> items;  // array elements or member values
  QStringList keys;          // member names of an object
  bool scalar() const { return t != Arr && t != Obj; }
};

// Oracle's lax syntax (its default for reading) also takes unquoted member
// names, true/false/null in any case and numerals such as +1, 007, .5, 5.;
// the strict syntax is RFC 8259's.
class JReader {
public:
  explicit JReader(const QString &text, bool lax = true) : s_(text), lax_(lax) {}
  bool read(JNode &out, bool *dupKeys = nullptr) {
    dup_ = false;
    ws();
    if (!value(out, 0)) return false;
    ws();
    if (dupKeys) *dupKeys = dup_;
    return i_ == s_.size();
  }

private:
  void ws() {
    while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\t' || s_[i_] == u'\n' || s_[i_] == u'\r')) ++i_;
  }
  bool lit(const char *w) {
    const QLatin1String l(w);
    if (QStringView(s_).mid(i_, l.size()).compare(l, lax_ ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0) return false;
    if (i_ + l.size() < s_.size() && (s_[i_ + l.size()].isLetterOrNumber() || s_[i_ + l.size()] == u'_')) return false;
    i_ += l.size();
    return true;
  }
  bool string(QString &out) {
    if (i_ >= s_.size() || s_[i_] != u'"') return false;
    ++i_;
    while (i_ < s_.size()) {
      const QChar c = s_[i_++];
      if (c == u'"') return true;
      if (c.unicode() < 0x20) return false;
      if (c != u'\\') { out += c; continue; }
      if (i_ >= s_.size()) return false;
      const QChar e = s_[i_++];
      switch (e.unicode()) {
      case '"': out += u'"'; break;
      case '\\': out += u'\\'; break;
      case '/': out += u'/'; break;
      case 'b': out += u'\b'; break;
      case 'f': out += u'\f'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case 'u': {
        if (i_ + 4 > s_.size()) return false;
        bool ok = false;
        const ushort code = s_.mid(i_, 4).toUShort(&ok, 16);
        if (!ok) return false;
        out += QChar(code);
        i_ += 4;
        break;
      }
      default: return false;
      }
    }
    return false;
  }
  bool number(QString &out) {
    static const QRegularExpression strict(QStringLiteral("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?"));
    static const QRegularExpression lax(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    const auto m = (lax_ ? lax : strict).match(s_, i_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedLength() == 0) return false;
    out = m.captured();
    i_ += m.capturedLength();
    if (lax_) { // written back in the strict form
      auto n = OraNumber::parse(out);
      if (!n) return false;
      out = n->qtext();
    }
    return true;
  }
  // a member name without quotes (lax): letters, digits, _ and $, not starting with a digit
  bool bareName(QString &out) {
    const int start = i_;
    while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'$')) ++i_;
    if (i_ == start || s_[start].isDigit()) { i_ = start; return false; }
    out = s_.mid(start, i_ - start);
    return true;
  }
  bool value(JNode &n, int depth) {
    if (depth > 1000 || i_ >= s_.size()) return false;
    const QChar c = s_[i_];
    if (c == u'{') {
      ++i_;
      n.t = JNode::Obj;
      ws();
      if (i_ < s_.size() && s_[i_] == u'}') { ++i_; return true; }
      for (;;) {
        ws();
        QString k;
        if (!string(k) && !(lax_ && bareName(k))) return false;
        ws();
        if (i_ >= s_.size() || s_[i_] != u':') return false;
        ++i_;
        ws();
        JNode v;
        if (!value(v, depth + 1)) return false;
        if (n.keys.contains(k)) dup_ = true;
        n.keys << k;
        n.items.push_back(std::move(v));
        ws();
        if (i_ < s_.size() && s_[i_] == u',') { ++i_; continue; }
        if (i_ < s_.size() && s_[i_] == u'}') { ++i_; return true; }
        return false;
      }
    }
    if (c == u'[') {
      ++i_;
      n.t = JNode::Arr;
      ws();
      if (i_ < s_.size() && s_[i_] == u']') { ++i_; return true; }
      for (;;) {
        ws();
        JNode v;
        if (!value(v, depth + 1)) return false;
        n.items.push_back(std::move(v));
        ws();
        if (i_ < s_.size() && s_[i_] == u',') { ++i_; continue; }
        if (i_ < s_.size() && s_[i_] == u']') { ++i_; return true; }
        return false;
      }
    }
    if (c == u'"') { n.t = JNode::Str; return string(n.s); }
    if (lit("true")) { n.t = JNode::True; return true; }
    if (lit("false")) { n.t = JNode::False; return true; }
    if (lit("null")) { n.t = JNode::Null; return true; }
    n.t = JNode::Num;
    return number(n.s);
  }

  const QString s_;
  bool lax_ = true;
  int i_ = 0;
  bool dup_ = false;
};

QString quoteJson(const QString &s) {
  QString o;
  o.reserve(s.size() + 2);
  o += u'"';
  for (const QChar c : s) {
    switch (c.unicode()) {
    case '"': o += QLatin1String("\\\""); break;
    case '\\': o += QLatin1String("\\\\"); break;
    case '\n': o += QLatin1String("\\n"); break;
    case '\r': o += QLatin1String("\\r"); break;
    case '\t': o += QLatin1String("\\t"); break;
    case '\b': o += QLatin1String("\\b"); break;
    case '\f': o += QLatin1String("\\f"); break;
    default:
      if (c.unicode() < 0x20) o += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else o += c;
    }
  }
  o += u'"';
  return o;
}

// Compact form, or the pretty form (two blanks a level, " : " between name and value).
void writeJson(const JNode &n, QString &o, bool pretty, int level = 0) {
  auto indent = [&](int l) { o += u'\n'; o += QString(l * 2, u' '); };
  switch (n.t) {
  case JNode::Null: o += QLatin1String("null"); return;
  case JNode::True: o += QLatin1String("true"); return;
  case JNode::False: o += QLatin1String("false"); return;
  case JNode::Num: o += n.s; return;
  case JNode::Str: o += quoteJson(n.s); return;
  case JNode::Arr:
    o += u'[';
    for (size_t i = 0; i < n.items.size(); ++i) {
      if (i) o += u',';
      if (pretty) indent(level + 1);
      writeJson(n.items[i], o, pretty, level + 1);
    }
    if (pretty && !n.items.empty()) indent(level);
    o += u']';
    return;
  case JNode::Obj:
    o += u'{';
    for (size_t i = 0; i < n.items.size(); ++i) {
      if (i) o += u',';
      if (pretty) indent(level + 1);
      o += quoteJson(n.keys[int(i)]);
      o += pretty ? QLatin1String(" :") : QLatin1String(":");
      // a nested object or array starts on a line of its own
      if (pretty) {
        if (n.items[i].scalar()) o += u' ';
        else indent(level + 1);
      }
      writeJson(n.items[i], o, pretty, level + 1);
    }
    if (pretty && !n.items.empty()) indent(level);
    o += u'}';
    return;
  }
}

QString jsonText(const JNode &n, bool pretty = false) {
  QString o;
  writeJson(n, o, pretty);
  return o;
}

// ------------------------------------------------------------------ paths

// One step of a path: a member (or every member), array positions, or a filter.
struct Filter;
struct PathStep {
  bool member = false;
  bool wildcard = false;
  QString name;
  std::vector<std::pair<int, int>> ranges; // [from, to] positions; -1 stands for "last"
  std::shared_ptr<Filter> filter;          // ?( condition )
};

// Operand of a filter comparison: a path from the current item (@) or a literal
struct Operand {
  bool isPath = false;
  std::vector<PathStep> path;
  JNode lit;
};

struct Filter {
  enum K : quint8 { Or, And, Not, Cmp, Exists } k = Cmp;
  std::vector<Filter> kids;
  QString op; // == != < <= > >= "starts with" "has substring"
  Operand l, r;
};

// Oracle's path syntax: $ then .name, ."name", .*, [n], [n to m], [n, m], [*],
// [last], ?(filter). Item methods are not supported (unsupported = true).
class PathReader {
public:
  explicit PathReader(const QString &p) : p_(p), n_(int(p.size())) {}
  bool unsupported = false;

  bool read(std::vector<PathStep> &out) {
    ws();
    if (!eat(u'$')) return false;
    if (!steps(out)) return false;
    ws();
    return i_ == n_;
  }

private:
  void ws() { while (i_ < n_ && p_[i_].isSpace()) ++i_; }
  bool eat(char16_t c) {
    ws();
    if (i_ < n_ && p_[i_] == c) { ++i_; return true; }
    return false;
  }
  bool word(const char *w) {
    ws();
    const QLatin1String l(w);
    if (QStringView(p_).mid(i_, l.size()) != l) return false;
    i_ += l.size();
    return true;
  }
  bool steps(std::vector<PathStep> &out) {
    for (;;) {
      ws();
      if (i_ >= n_) return true;
      const QChar c = p_[i_];
      if (c == u'.') {
        ++i_;
        PathStep st;
        st.member = true;
        if (i_ < n_ && p_[i_] == u'*') { st.wildcard = true; ++i_; }
        else if (i_ < n_ && p_[i_] == u'"') {
          ++i_;
          while (i_ < n_ && p_[i_] != u'"') st.name += p_[i_++];
          if (i_ >= n_) return false;
          ++i_;
        } else {
          while (i_ < n_ && (p_[i_].isLetterOrNumber() || p_[i_] == u'_' || p_[i_] == u'$')) st.name += p_[i_++];
          if (st.name.isEmpty()) return false;
          if (i_ < n_ && p_[i_] == u'(') { unsupported = true; return false; } // item method
        }
        out.push_back(std::move(st));
        continue;
      }
      if (c == u'[') {
        ++i_;
        PathStep st;
        if (eat(u'*')) st.wildcard = true;
        else {
          do {
            int a = 0, b = 0;
            if (!index(a)) return false;
            b = a;
            if (word("to") && !index(b)) return false;
            st.ranges.push_back({a, b});
          } while (eat(u','));
        }
        if (!eat(u']')) return false;
        out.push_back(std::move(st));
        continue;
      }
      if (c == u'?') {
        ++i_;
        if (!eat(u'(')) return false;
        PathStep st;
        st.filter = std::make_shared<Filter>();
        if (!disjunction(*st.filter) || !eat(u')')) return false;
        out.push_back(std::move(st));
        continue;
      }
      return true; // the caller decides whether more may follow
    }
  }
  bool index(int &v) {
    ws();
    if (word("last")) { v = -1; return true; }
    const int s = i_;
    while (i_ < n_ && p_[i_].isDigit()) ++i_;
    if (s == i_) return false;
    v = p_.mid(s, i_ - s).toInt();
    return true;
  }
  bool disjunction(Filter &f) {
    Filter first;
    if (!conjunction(first)) return false;
    if (!word("||")) { f = std::move(first); return true; }
    f.k = Filter::Or;
    f.kids.push_back(std::move(first));
    do {
      Filter next;
      if (!conjunction(next)) return false;
      f.kids.push_back(std::move(next));
    } while (word("||"));
    return true;
  }
  bool conjunction(Filter &f) {
    Filter first;
    if (!unary(first)) return false;
    if (!word("&&")) { f = std::move(first); return true; }
    f.k = Filter::And;
    f.kids.push_back(std::move(first));
    do {
      Filter next;
      if (!unary(next)) return false;
      f.kids.push_back(std::move(next));
    } while (word("&&"));
    return true;
  }
  bool unary(Filter &f) {
    ws();
    if (i_ + 1 < n_ && p_[i_] == u'!' && p_[i_ + 1] != u'=') {
      ++i_;
      f.k = Filter::Not;
      f.kids.emplace_back();
      return eat(u'(') && disjunction(f.kids.back()) && eat(u')');
    }
    if (word("exists")) {
      f.k = Filter::Exists;
      if (!eat(u'(') || !operand(f.l) || !f.l.isPath || !eat(u')')) return false;
      return true;
    }
    if (eat(u'(')) return disjunction(f) && eat(u')');
    f.k = Filter::Cmp;
    if (!operand(f.l)) return false;
    static const char *const ops[] = {"==", "!=", "<>", "<=", ">=", "<", ">", "starts with", "has substring"};
    for (const char *op : ops)
      if (word(op)) {
        f.op = QLatin1String(op);
        if (f.op == QLatin1String("<>")) f.op = QStringLiteral("!=");
        return operand(f.r);
      }
    if (word("like_regex") || word("like") || word("eq_regex") || word("in")) unsupported = true;
    return false;
  }
  bool operand(Operand &o) {
    ws();
    if (i_ >= n_) return false;
    const QChar c = p_[i_];
    if (c == u'@') {
      ++i_;
      o.isPath = true;
      return steps(o.path);
    }
    if (c == u'$') { unsupported = true; return false; } // variables and absolute paths in filters
    if (c == u'"' || c == u'\'') {
      ++i_;
      o.lit.t = JNode::Str;
      while (i_ < n_ && p_[i_] != c) o.lit.s += p_[i_++];
      if (i_ >= n_) return false;
      ++i_;
      return true;
    }
    if (word("true")) { o.lit.t = JNode::True; return true; }
    if (word("false")) { o.lit.t = JNode::False; return true; }
    if (word("null")) { o.lit.t = JNode::Null; return true; }
    static const QRegularExpression num(QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"));
    const auto m = num.match(p_, i_, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedLength() == 0) return false;
    o.lit.t = JNode::Num;
    o.lit.s = m.captured();
    i_ += m.capturedLength();
    return true;
  }

  const QString p_;
  const int n_;
  int i_ = 0;
};

bool parsePath(const QString &p, std::vector<PathStep> &out) { return PathReader(p).read(out); }

void evalPath(const std::vector<PathStep> &steps, size_t k, const JNode *n, std::vector<const JNode *> &out, bool unwrap = true);

// Values an operand stands for at an item
void operandValues(const Operand &o, const JNode *item, std::vector<const JNode *> &out) {
  if (o.isPath) evalPath(o.path, 0, item, out);
  else out.push_back(&o.lit);
}

// Comparison of two scalars; false for values of different kinds
bool compareScalars(const JNode &a, const JNode &b, const QString &op) {
  int r = 0;
  if (a.t == JNode::Num && b.t == JNode::Num) {
    auto x = OraNumber::parse(a.s), y = OraNumber::parse(b.s);
    if (!x || !y) return false;
    r = x->compare(*y);
  } else if (a.t == JNode::Str && b.t == JNode::Str) {
    if (op == QLatin1String("starts with")) return a.s.startsWith(b.s);
    if (op == QLatin1String("has substring")) return a.s.contains(b.s);
    r = QString::compare(a.s, b.s);
  } else if (a.t == b.t && (a.t == JNode::True || a.t == JNode::False || a.t == JNode::Null)) {
    r = 0;
  } else if ((a.t == JNode::True || a.t == JNode::False) && (b.t == JNode::True || b.t == JNode::False)) {
    r = a.t == JNode::True ? 1 : -1;
    if (op != QLatin1String("==") && op != QLatin1String("!=")) return false;
  } else {
    return false;
  }
  if (op == QLatin1String("==")) return r == 0;
  if (op == QLatin1String("!=")) return r != 0;
  if (op == QLatin1String("<")) return r < 0;
  if (op == QLatin1String("<=")) return r <= 0;
  if (op == QLatin1String(">")) return r > 0;
  if (op == QLatin1String(">=")) return r >= 0;
  return false;
}

bool test(const Filter &f, const JNode *item) {
  switch (f.k) {
  case Filter::Or:
    for (const Filter &k : f.kids) if (test(k, item)) return true;
    return false;
  case Filter::And:
    for (const Filter &k : f.kids) if (!test(k, item)) return false;
    return true;
  case Filter::Not: return !test(f.kids[0], item);
  case Filter::Exists: {
    std::vector<const JNode *> v;
    operandValues(f.l, item, v);
    return !v.empty();
  }
  case Filter::Cmp: {
    std::vector<const JNode *> a, b;
    operandValues(f.l, item, a);
    operandValues(f.r, item, b);
    for (const JNode *x : a)
      for (const JNode *y : b)
        if (x->scalar() && y->scalar() && compareScalars(*x, *y, f.op)) return true;
    return false;
  }
  }
  return false;
}

// Lax evaluation: a member step or filter applies to each element of an
// array, an array step on a non-array treats the value as a one-element array.
void evalPath(const std::vector<PathStep> &steps, size_t k, const JNode *n, std::vector<const JNode *> &out, bool unwrap) {
  if (k == steps.size()) { out.push_back(n); return; }
  const PathStep &st = steps[k];
  if (st.filter) {
    if (n->t == JNode::Arr && unwrap) {
      for (const JNode &e : n->items) evalPath(steps, k, &e, out, false);
    } else if (test(*st.filter, n)) {
      evalPath(steps, k + 1, n, out);
    }
    return;
  }
  if (st.member) {
    if (n->t == JNode::Obj) {
      for (size_t i = 0; i < n->items.size(); ++i)
        if (st.wildcard || n->keys[int(i)] == st.name) {
          evalPath(steps, k + 1, &n->items[i], out);
          if (!st.wildcard) break;
        }
    } else if (n->t == JNode::Arr && unwrap) {
      for (const JNode &e : n->items) evalPath(steps, k, &e, out, false);
    }
    return;
  }
  if (n->t != JNode::Arr) {
    if (st.wildcard) { evalPath(steps, k + 1, n, out); return; }
    for (const auto &r : st.ranges)
      if ((r.first == 0 || r.first == -1) && (r.second == 0 || r.second == -1)) { evalPath(steps, k + 1, n, out); return; }
    return;
  }
  const int size = int(n->items.size());
  if (st.wildcard) {
    for (const JNode &e : n->items) evalPath(steps, k + 1, &e, out);
    return;
  }
  for (const auto &r : st.ranges) {
    const int a = r.first < 0 ? size - 1 : r.first;
    const int b = r.second < 0 ? size - 1 : r.second;
    for (int i = std::max(a, 0); i <= b && i < size; ++i) evalPath(steps, k + 1, &n->items[size_t(i)], out);
  }
}

// ------------------------------------------------------------------ helpers

void raise(sqlite3_context *c, int code, const QString &text) {
  const QByteArray m = DbError::ora(code, text).message.toUtf8();
  sqlite3_result_error(c, m.constData(), int(m.size()));
}

QString rawText(sqlite3_value *v) {
  const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context *c, const QString &s) {
  if (s.isEmpty()) { sqlite3_result_null(c); return; }
  const QByteArray u = s.toUtf8();
  sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Text of a number value: JSON form ("0.5") or Oracle's ("'.5").
QString numberText(sqlite3_value *v, bool oracleForm) {
  OraNumber n;
  if (readNumber(v, n) != NumberRead::Ok) return rawText(v);
  return oracleForm ? n.oraText() : n.qtext();
}

// Parses a document argument; false (with the error set when raise is on) when it is not JSON.
bool readDoc(sqlite3_value *v, JNode &out) {
  JReader r(rawText(v));
  return r.read(out);
}

struct PathCache {
  QString text;
  std::vector<PathStep> steps;
  bool ok = false;
};

// The compiled path of argument i, kept with the statement while the argument is a constant.
const std::vector<PathStep> *pathArg(sqlite3_context *c, Args a, int i) {
  auto *pc = static_cast<PathCache *>(sqlite3_get_auxdata(c, i));
  const QString text = rawText(a[i]);
  if (!pc || pc->text != text) {
    pc = new PathCache;
    pc->text = text;
    pc->ok = parsePath(text, pc->steps);
    sqlite3_set_auxdata(c, i, pc, [](void *p) { delete static_cast<PathCache *>(p); });
    pc = static_cast<PathCache *>(sqlite3_get_auxdata(c, i));
    if (!pc) { // SQLite dropped it: parse for this call only
      static thread_local PathCache local;
      local = PathCache{};
      local.text = text;
      local.ok = parsePath(text, local.steps);
      pc = &local;
    }
  }
  if (!pc->ok) {
    raise(c, 40597, QStringLiteral("JSON path expression syntax error ('%1')").arg(text));
    return nullptr;
  }
  return &pc->steps;
}

// ------------------------------------------------------------------ query functions

enum Handler { OnNull = 0, OnError = 1, OnDefault = 2, OnEmptyArray = 3, OnEmptyObject = 4 };

// The ISO 8601 date (and time) of a JSON string as a Julian day number.
bool isoJulian(const QString &s, double &jd) {
  static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?(Z|[+-]\\d{2}:\\d{2})?$"));
  const auto m = re.match(s.trimmed());
  if (!m.hasMatch()) return false;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid()) return false;
  const int secs = m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60 + m.captured(6).toInt();
  jd = double(d.toJulianDay()) - 0.5 + secs / 86400.0;
  return true;
}

// ORA_JSON_VALUE(doc, path, kind, length, on error, error default, on empty, empty default)
// kind: 'V' text, 'N' number, 'D' date
void fnJsonValue(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const auto *steps = pathArg(c, a, 1);
  if (!steps) return;
  const QString kind = rawText(a[2]);
  const int length = sqlite3_value_int(a[3]);
  const int onErr = sqlite3_value_int(a[4]);
  const int onEmpty = sqlite3_value_int(a[6]);
  auto failWith = [&](int code, const QString &msg) {
    if (onErr == OnError) raise(c, code, msg);
    else if (onErr == OnDefault) sqlite3_result_value(c, a[5]);
    else sqlite3_result_null(c);
  };
  JNode doc;
  if (!readDoc(a[0], doc)) { failWith(40441, QStringLiteral("JSON syntax error")); return; }
  std::vector<const JNode *> hits;
  evalPath(*steps, 0, &doc, hits);
  if (hits.empty()) {
    if (onEmpty == OnError) raise(c, 40462, QStringLiteral("JSON_VALUE evaluated to no value"));
    else if (onEmpty == OnDefault) sqlite3_result_value(c, a[7]);
    else if (onEmpty == OnNull) sqlite3_result_null(c);
    else failWith(40462, QStringLiteral("JSON_VALUE evaluated to no value"));
    return;
  }
  if (hits.size() > 1) { failWith(40470, QStringLiteral("JSON_VALUE evaluated to multiple values")); return; }
  const JNode &v = *hits[0];
  if (!v.scalar()) { failWith(40456, QStringLiteral("JSON_VALUE evaluated to non-scalar value")); return; }
  if (v.t == JNode::Null) { sqlite3_result_null(c); return; }
  const QString text = v.t == JNode::True ? QStringLiteral("true") : v.t == JNode::False ? QStringLiteral("false") : v.s;
  if (kind == QLatin1String("N")) {
    auto n = v.t == JNode::Num || v.t == JNode::Str ? OraNumber::parse(text) : std::nullopt;
    if (!n) { failWith(1722, QStringLiteral("invalid number")); return; }
    resultOraNumber(c, *n);
    return;
  }
  if (kind == QLatin1String("D")) {
    double jd = 0;
    if (v.t != JNode::Str || !isoJulian(text, jd)) { failWith(1861, QStringLiteral("literal does not match format string")); return; }
    sqlite3_result_double(c, jd);
    return;
  }
  if (length > 0 && text.toUtf8().size() > length) { failWith(40478, QStringLiteral("output value too large (maximum: %1)").arg(length)); return; }
  resultText(c, text);
}

// ORA_JSON_QUERY(doc, path, wrapper, pretty, on error, on empty, maximum bytes); wrapper 0 none, 1 unconditional, 2 conditional
void fnJsonQuery(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const auto *steps = pathArg(c, a, 1);
  if (!steps) return;
  const int wrapper = sqlite3_value_int(a[2]);
  const bool pretty = sqlite3_value_int(a[3]) != 0;
  const int onErr = sqlite3_value_int(a[4]);
  const int onEmpty = sqlite3_value_int(a[5]);
  auto handle = [&](int h, int code, const QString &msg) {
    if (h == OnError) raise(c, code, msg);
    else if (h == OnEmptyArray) resultText(c, QStringLiteral("[]"));
    else if (h == OnEmptyObject) resultText(c, QStringLiteral("{}"));
    else sqlite3_result_null(c);
  };
  JNode doc;
  if (!readDoc(a[0], doc)) { handle(onErr, 40441, QStringLiteral("JSON syntax error")); return; }
  std::vector<const JNode *> hits;
  evalPath(*steps, 0, &doc, hits);
  if (hits.empty()) {
    handle(onEmpty < 0 ? onErr : onEmpty, 40462, QStringLiteral("JSON_VALUE evaluated to no value"));
    return;
  }
  const bool wrap = wrapper == 1 || (wrapper == 2 && (hits.size() > 1 || hits[0]->scalar()));
  if (!wrap) {
    if (hits.size() > 1 || hits[0]->scalar()) {
      handle(onErr, 40480, QStringLiteral("result cannot be returned without array wrapper"));
      return;
    }
  }
  QString text;
  if (!wrap) {
    text = jsonText(*hits[0], pretty);
  } else {
    JNode arr;
    arr.t = JNode::Arr;
    for (const JNode *h : hits) arr.items.push_back(*h);
    text = jsonText(arr, pretty);
  }
  const int max = sqlite3_value_int(a[6]);
  if (max > 0 && text.toUtf8().size() > max) {
    handle(onErr, 40478, QStringLiteral("output value too large (maximum: %1)").arg(max));
    return;
  }
  resultText(c, text);
}

// ORA_JSON_EXISTS(doc, path, on error): 1 or 0; on error 1 raises, 2 answers true
void fnJsonExists(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_int(c, 0); return; }
  const auto *steps = pathArg(c, a, 1);
  if (!steps) return;
  JNode doc;
  if (!readDoc(a[0], doc)) {
    const int onErr = sqlite3_value_int(a[2]);
    if (onErr == 1) raise(c, 40441, QStringLiteral("JSON syntax error"));
    else sqlite3_result_int(c, onErr == 2 ? 1 : 0);
    return;
  }
  std::vector<const JNode *> hits;
  evalPath(*steps, 0, &doc, hits);
  sqlite3_result_int(c, hits.empty() ? 0 : 1);
}

// ORA_IS_JSON(doc, unique keys, strict): 1, 0, or NULL for NULL
void fnIsJson(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  JNode doc;
  bool dup = false;
  JReader r(rawText(a[0]), sqlite3_value_int(a[2]) == 0);
  const bool ok = r.read(doc, &dup);
  sqlite3_result_int(c, ok && !(dup && sqlite3_value_int(a[1]) != 0) ? 1 : 0);
}

// ------------------------------------------------------------------ generation

// A value for a constructor: kind 'j' JSON text, 'n' number, 's' text, 'b' boolean text.
// False (with the error set) when a JSON text does not parse.
bool toNode(sqlite3_context *c, sqlite3_value *v, const QString &kind, JNode &out) {
  if (isNull(v)) { out.t = JNode::Null; return true; }
  if (kind == QLatin1String("j")) {
    if (!readDoc(v, out)) { raise(c, 40441, QStringLiteral("JSON syntax error")); return false; }
    return true;
  }
  const int t = sqlite3_value_type(v);
  if (kind == QLatin1String("n") || t == SQLITE_INTEGER || t == SQLITE_FLOAT || isExactNumber(v)) {
    out.t = JNode::Num;
    out.s = numberText(v, false);
    return true;
  }
  out.t = JNode::Str;
  out.s = rawText(v);
  return true;
}

// ORA_JSON_OBJECT(absent on null, key, value, kind, ...)
void fnJsonObject(sqlite3_context *c, int argc, Args a) {
  const bool absent = sqlite3_value_int(a[0]) != 0;
  JNode o;
  o.t = JNode::Obj;
  for (int i = 1; i + 2 < argc; i += 3) {
    if (isNull(a[i])) { raise(c, 40591, QStringLiteral("invalid JSON object key: NULL")); return; }
    if (absent && isNull(a[i + 1])) continue;
    JNode v;
    if (!toNode(c, a[i + 1], rawText(a[i + 2]), v)) return;
    o.keys << rawText(a[i]);
    o.items.push_back(std::move(v));
  }
  resultText(c, jsonText(o));
}

// ORA_JSON_ARRAY(absent on null, value, kind, ...)
void fnJsonArray(sqlite3_context *c, int argc, Args a) {
  const bool absent = sqlite3_value_int(a[0]) != 0;
  JNode o;
  o.t = JNode::Arr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (absent && isNull(a[i])) continue;
    JNode v;
    if (!toNode(c, a[i], rawText(a[i + 1]), v)) return;
    o.items.push_back(std::move(v));
  }
  resultText(c, jsonText(o));
}

// Ordered collection of the rows of a group: the aggregates keep each row's
// piece with its ORDER BY keys and sort them at the end.
struct Ordered {
  struct Item {
    QString key;   // JSON_OBJECTAGG member name
    JNode node;    // JSON piece
    QString text;  // XML piece
    std::vector<QVariant> keys;
  };
  std::vector<Item> *items = nullptr;
  std::vector<bool> *desc = nullptr;
  bool failed = false;
};

void readKeys(Ordered *s, Ordered::Item &it, int from, int argc, Args a) {
  if (!s->desc) {
    s->desc = new std::vector<bool>();
    for (int i = from + 1; i < argc; i += 2) s->desc->push_back(sqlite3_value_int(a[i]) != 0);
  }
  for (int i = from; i < argc; i += 2) {
    const int t = sqlite3_value_type(a[i]);
    if (t == SQLITE_NULL) it.keys.emplace_back();
    else if (t == SQLITE_INTEGER || t == SQLITE_FLOAT || isExactNumber(a[i])) {
      OraNumber n;
      it.keys.emplace_back(readNumber(a[i], n) == NumberRead::Ok ? n.toDouble() : 0.0);
    } else it.keys.emplace_back(rawText(a[i]));
  }
}

void sortItems(Ordered *s) {
  auto cmp = [](const QVariant &x, const QVariant &y) {
    if (!x.isValid() && !y.isValid()) return 0;
    if (!x.isValid()) return 1;
    if (!y.isValid()) return -1;
    if (x.typeId() == QMetaType::Double && y.typeId() == QMetaType::Double) return x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble() ? 1 : 0;
    return QString::compare(x.toString(), y.toString());
  };
  std::stable_sort(s->items->begin(), s->items->end(), [&](const Ordered::Item &x, const Ordered::Item &y) {
    for (size_t k = 0; k < x.keys.size(); ++k) {
      int r = cmp(x.keys[k], y.keys[k]);
      if (k < s->desc->size() && (*s->desc)[k]) r = -r;
      if (r) return r < 0;
    }
    return false;
  });
}

void freeOrdered(Ordered *s) {
  delete s->items;
  delete s->desc;
  s->items = nullptr;
  s->desc = nullptr;
}

// ORA_JSON_ARRAYAGG(absent on null, value, kind, key1, desc1, ...)
void aggArrayStep(sqlite3_context *c, int argc, Args a) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, sizeof(Ordered)));
  if (!s || s->failed) return;
  if (!s->items) s->items = new std::vector<Ordered::Item>();
  if (sqlite3_value_int(a[0]) != 0 && isNull(a[1])) return;
  Ordered::Item it;
  if (!toNode(c, a[1], rawText(a[2]), it.node)) { s->failed = true; return; }
  readKeys(s, it, 3, argc, a);
  s->items->push_back(std::move(it));
}

void aggArrayFinal(sqlite3_context *c) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, 0));
  if (!s || !s->items || s->failed || s->items->empty()) {
    if (s && !s->failed) sqlite3_result_null(c);
    if (s) freeOrdered(s);
    if (!s) sqlite3_result_null(c);
    return;
  }
  if (s->desc) sortItems(s);
  JNode arr;
  arr.t = JNode::Arr;
  for (auto &it : *s->items) arr.items.push_back(std::move(it.node));
  freeOrdered(s);
  resultText(c, jsonText(arr));
}

// ORA_JSON_OBJECTAGG(absent on null, key, value, kind)
void aggObjectStep(sqlite3_context *c, int, Args a) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, sizeof(Ordered)));
  if (!s || s->failed) return;
  if (!s->items) s->items = new std::vector<Ordered::Item>();
  if (isNull(a[1])) { raise(c, 40591, QStringLiteral("invalid JSON object key: NULL")); s->failed = true; return; }
  if (sqlite3_value_int(a[0]) != 0 && isNull(a[2])) return;
  Ordered::Item it;
  it.key = rawText(a[1]);
  if (!toNode(c, a[2], rawText(a[3]), it.node)) { s->failed = true; return; }
  s->items->push_back(std::move(it));
}

void aggObjectFinal(sqlite3_context *c) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, 0));
  if (!s || !s->items || s->failed) {
    if (!s || !s->failed) sqlite3_result_null(c);
    if (s) freeOrdered(s);
    return;
  }
  JNode o;
  o.t = JNode::Obj;
  for (auto &it : *s->items) {
    o.keys << it.key;
    o.items.push_back(std::move(it.node));
  }
  freeOrdered(s);
  resultText(c, jsonText(o));
}

// ------------------------------------------------------------------ JSON_TABLE

// Column tree of a JSON_TABLE as the translator hands it over, one node a line:
//   depth|R|path[|on error]      row path of the level (depth 0: the table's, with its ON ERROR)
//   depth|C|kind|path|length|on error|on empty|error default|empty default
//     kind: V text, N number, D date, J JSON (wrapper digit after J), E exists, F exists as a number, O ordinality;
//     handlers 0 NULL, 1 ERROR, 2 DEFAULT (on empty -1: as on error); defaults in hex UTF-8
struct JtLevel {
  std::vector<PathStep> path;
  struct Col {
    int slot;
    QChar kind;
    int wrapper = 0;
    int length = 0;
    int onError = 0, onEmpty = -1;
    QString errDefault, emptyDefault;
    std::vector<PathStep> path;
  };
  std::vector<Col> cols;
  std::vector<JtLevel> nested;
};

struct JsonTableShape {
  JtLevel root;
  int onError = 0;
  int nslots = 0;
  bool ok = false;
};

bool parseShape(const QString &text, JsonTableShape &shape) {
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  std::vector<JtLevel *> stack;
  for (const QString &line : lines) {
    const QStringList f = line.split(QLatin1Char('\x1f'));
    if (f.size() < 3) return false;
    const int depth = f[0].toInt();
    if (f[1] == QLatin1String("R")) {
      JtLevel *lvl;
      if (depth == 0) lvl = &shape.root;
      else {
        if (int(stack.size()) < depth) return false;
        stack.resize(size_t(depth));
        stack.back()->nested.emplace_back();
        lvl = &stack.back()->nested.back();
      }
      if (!parsePath(f[2], lvl->path)) return false;
      if (depth == 0 && f.size() > 3) shape.onError = f[3].toInt();
      stack.resize(size_t(depth));
      stack.push_back(lvl);
    } else {
      if (f.size() < 5 || int(stack.size()) < depth + 1) return false;
      stack.resize(size_t(depth + 1));
      JtLevel::Col col;
      col.slot = shape.nslots++;
      col.kind = f[2].isEmpty() ? QChar(u'V') : f[2][0];
      if (col.kind == u'J' && f[2].size() > 1) col.wrapper = f[2].mid(1).toInt();
      col.length = f[4].toInt();
      if (f.size() >= 9) {
        col.onError = f[5].toInt();
        col.onEmpty = f[6].toInt();
        col.errDefault = QString::fromUtf8(QByteArray::fromHex(f[7].toLatin1()));
        col.emptyDefault = QString::fromUtf8(QByteArray::fromHex(f[8].toLatin1()));
      }
      if (col.kind != u'O' && !parsePath(f[3], col.path)) return false;
      stack.back()->cols.push_back(std::move(col));
    }
  }
  shape.ok = true;
  return true;
}

using JtRow = std::vector<JNode>;

// An error a column's ERROR ON ERROR / ON EMPTY raises
struct JtError {
  int code;
  QString text;
};

// Sets a cell from a column's scalar value; false when the value does not convert.
bool convertCell(const JtLevel::Col &col, const JNode &v, JNode &cell) {
  const QString text = v.t == JNode::True ? QStringLiteral("true") : v.t == JNode::False ? QStringLiteral("false") : v.s;
  if (col.kind == u'N') {
    auto n = v.t == JNode::Num || v.t == JNode::Str ? OraNumber::parse(text) : std::nullopt;
    if (!n) return false;
    cell.t = JNode::Num;
    cell.s = n->qtext();
  } else if (col.kind == u'D') {
    double jd = 0;
    if (v.t != JNode::Str || !isoJulian(text, jd)) return false;
    cell.t = JNode::Num;
    cell.s = QString::number(jd, 'g', 17);
  } else {
    if (col.length > 0 && text.toUtf8().size() > col.length) return false;
    cell.t = JNode::Str;
    cell.s = text;
  }
  return true;
}

// A column's error handling: NULL, the error, or its DEFAULT value
void handleCell(const JtLevel::Col &col, int handler, const QString &dflt, int code, const QString &text, JNode &cell) {
  if (handler == 1) throw JtError{code, text};
  if (handler == 2) {
    JNode v;
    v.t = JNode::Str;
    v.s = dflt;
    if (!convertCell(col, v, cell)) {
      v.t = JNode::Num; // a number literal as the default of a NUMBER column
      convertCell(col, v, cell);
    }
  }
}

// Rows of one level for a context item: each item the row path finds, with
// the rows of its nested levels joined to it (outer join; sibling levels
// give rows one after the other, the other's columns NULL).
void levelRows(const JtLevel &lvl, const JNode &ctx, int nslots, std::vector<JtRow> &out) {
  std::vector<const JNode *> items;
  evalPath(lvl.path, 0, &ctx, items);
  int ordinal = 0;
  for (const JNode *item : items) {
    ++ordinal;
    JtRow base(static_cast<size_t>(nslots));
    for (const auto &col : lvl.cols) {
      JNode &cell = base[size_t(col.slot)];
      if (col.kind == u'O') { cell.t = JNode::Num; cell.s = QString::number(ordinal); continue; }
      std::vector<const JNode *> hits;
      evalPath(col.path, 0, item, hits);
      if (col.kind == u'E') { cell.t = JNode::Str; cell.s = hits.empty() ? QStringLiteral("false") : QStringLiteral("true"); continue; }
      if (col.kind == u'F') { cell.t = JNode::Num; cell.s = hits.empty() ? QStringLiteral("0") : QStringLiteral("1"); continue; }
      if (hits.empty()) {
        if (col.onEmpty >= 0) handleCell(col, col.onEmpty, col.emptyDefault, 40462, QStringLiteral("JSON_VALUE evaluated to no value"), cell);
        else handleCell(col, col.onError, col.errDefault, 40462, QStringLiteral("JSON_VALUE evaluated to no value"), cell);
        continue;
      }
      if (col.kind == u'J') {
        const bool wrap = col.wrapper == 1 || (col.wrapper == 2 && (hits.size() > 1 || hits[0]->scalar()));
        if (wrap) {
          JNode arr;
          arr.t = JNode::Arr;
          for (const JNode *h : hits) arr.items.push_back(*h);
          cell.t = JNode::Str;
          cell.s = jsonText(arr);
        } else if (hits.size() == 1 && !hits[0]->scalar()) {
          cell.t = JNode::Str;
          cell.s = jsonText(*hits[0]);
        }
        continue;
      }
      if (hits.size() > 1) { handleCell(col, col.onError, col.errDefault, 40470, QStringLiteral("JSON_VALUE evaluated to multiple values"), cell); continue; }
      if (!hits[0]->scalar()) { handleCell(col, col.onError, col.errDefault, 40456, QStringLiteral("JSON_VALUE evaluated to non-scalar value"), cell); continue; }
      if (hits[0]->t == JNode::Null) continue;
      if (!convertCell(col, *hits[0], cell)) {
        const bool tooLong = col.kind != u'N' && col.kind != u'D';
        handleCell(col, col.onError, col.errDefault, tooLong ? 40478 : col.kind == u'N' ? 1722 : 1861,
                   tooLong ? QStringLiteral("output value too large (maximum: %1)").arg(col.length)
                   : col.kind == u'N' ? QStringLiteral("invalid number") : QStringLiteral("literal does not match format string"),
                   cell);
      }
    }
    bool any = false;
    for (const JtLevel &child : lvl.nested) {
      std::vector<JtRow> sub;
      levelRows(child, *item, nslots, sub);
      for (JtRow &r : sub) {
        for (int k = 0; k < nslots; ++k)
          if (r[size_t(k)].t == JNode::Null && base[size_t(k)].t != JNode::Null) r[size_t(k)] = base[size_t(k)];
        out.push_back(std::move(r));
        any = true;
      }
    }
    if (!any) out.push_back(std::move(base));
  }
}

// ORA_JSON_TABLE(doc, shape): the rows as a JSON array of arrays, one element a column
void fnJsonTable(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_text(c, "[]", 2, SQLITE_STATIC); return; }
  auto *shape = static_cast<JsonTableShape *>(sqlite3_get_auxdata(c, 1));
  std::unique_ptr<JsonTableShape> own;
  if (!shape) {
    own = std::make_unique<JsonTableShape>();
    if (!parseShape(rawText(a[1]), *own)) { raise(c, 40597, QStringLiteral("JSON path expression syntax error")); return; }
    shape = own.get();
  }
  JNode doc;
  QString out = QStringLiteral("[");
  const bool valid = readDoc(a[0], doc);
  if (!valid && shape->onError == 1) {
    if (own) sqlite3_set_auxdata(c, 1, own.release(), [](void *p) { delete static_cast<JsonTableShape *>(p); });
    raise(c, 40441, QStringLiteral("JSON syntax error"));
    return;
  }
  if (valid) {
    std::vector<JtRow> rows;
    try {
      levelRows(shape->root, doc, shape->nslots, rows);
    } catch (const JtError &e) {
      if (own) sqlite3_set_auxdata(c, 1, own.release(), [](void *p) { delete static_cast<JsonTableShape *>(p); });
      raise(c, e.code, e.text);
      return;
    }
    bool first = true;
    for (const JtRow &r : rows) {
      if (!first) out += u',';
      first = false;
      out += u'[';
      for (size_t k = 0; k < r.size(); ++k) {
        if (k) out += u',';
        writeJson(r[k], out, false);
      }
      out += u']';
    }
  }
  out += u']';
  if (own) sqlite3_set_auxdata(c, 1, own.release(), [](void *p) { delete static_cast<JsonTableShape *>(p); });
  const QByteArray u = out.toUtf8();
  sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// ------------------------------------------------------------------ XML generation

QString xmlEscape(const QString &s) {
  QString o;
  o.reserve(s.size());
  for (const QChar ch : s) {
    switch (ch.unicode()) {
    case '&': o += QLatin1String("&amp;"); break;
    case '<': o += QLatin1String("&lt;"); break;
    case '>': o += QLatin1String("&gt;"); break;
    case '"': o += QLatin1String("&quot;"); break;
    case '\'': o += QLatin1String("&apos;"); break;
    default: o += ch;
    }
  }
  return o;
}

// Content of a value: kind 'x' is XML already, numbers in Oracle's text, the rest escaped text.
QString xmlContent(sqlite3_value *v, const QString &kind) {
  if (isNull(v)) return QString();
  if (kind == QLatin1String("x")) return rawText(v);
  const int t = sqlite3_value_type(v);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT || isExactNumber(v)) return numberText(v, true);
  return xmlEscape(rawText(v));
}

// ORA_XML_ELEMENT(name, attribute count, name1, value1, ..., content1, kind1, ...)
void fnXmlElement(sqlite3_context *c, int argc, Args a) {
  const QString name = rawText(a[0]);
  const int nattr = sqlite3_value_int(a[1]);
  QString o = u'<' + name;
  int i = 2;
  for (int k = 0; k < nattr; ++k, i += 2) {
    if (isNull(a[i + 1])) continue;
    o += QStringLiteral(" %1=\"%2\"").arg(rawText(a[i]), xmlContent(a[i + 1], QStringLiteral("s")));
  }
  o += u'>';
  for (; i + 1 < argc; i += 2) o += xmlContent(a[i], rawText(a[i + 1]));
  o += QStringLiteral("</%1>").arg(name);
  resultText(c, o);
}

// ORA_XML_FOREST(name1, value1, kind1, ...): NULL when every value is NULL
void fnXmlForest(sqlite3_context *c, int argc, Args a) {
  QString o;
  for (int i = 0; i + 2 < argc; i += 3) {
    if (isNull(a[i + 1])) continue;
    const QString name = rawText(a[i]);
    o += QStringLiteral("<%1>%2</%1>").arg(name, xmlContent(a[i + 1], rawText(a[i + 2])));
  }
  resultText(c, o);
}

// ORA_XML_CONCAT(xml, ...): NULL when every value is NULL
void fnXmlConcat(sqlite3_context *c, int argc, Args a) {
  QString o;
  for (int i = 0; i < argc; ++i) o += rawText(a[i]);
  resultText(c, o);
}

// ORA_XML_AGG(xml, key1, desc1, ...)
void aggXmlStep(sqlite3_context *c, int argc, Args a) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, sizeof(Ordered)));
  if (!s) return;
  if (!s->items) s->items = new std::vector<Ordered::Item>();
  if (isNull(a[0])) return;
  Ordered::Item it;
  it.text = rawText(a[0]);
  readKeys(s, it, 1, argc, a);
  s->items->push_back(std::move(it));
}

void aggXmlFinal(sqlite3_context *c) {
  auto *s = static_cast<Ordered *>(sqlite3_aggregate_context(c, 0));
  if (!s || !s->items) { sqlite3_result_null(c); return; }
  if (s->desc) sortItems(s);
  QString o;
  for (const auto &it : *s->items) o += it.text;
  freeOrdered(s);
  resultText(c, o);
}

// ORA_XML_MARKUP(text, cdata): a CDATA section (a "]]>" inside splits it so
// that the text stays whole) or a comment (ORA-19041 when the comment would
// hold two consecutive '-'s)
void fnXmlMarkup(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  QString t = rawText(a[0]);
  if (sqlite3_value_int(a[1]) != 0) {
    t.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    resultText(c, QStringLiteral("<![CDATA[%1]]>").arg(t));
    return;
  }
  if (t.contains(QLatin1String("--")) || t.endsWith(QLatin1Char('-'))) {
    raise(c, 19041, QStringLiteral("Comment data cannot contain two consecutive '-'s"));
    return;
  }
  resultText(c, QStringLiteral("<!--%1-->").arg(t));
}

// ORA_XML_TEXT(xml, maximum length): serialized text, ORA-19011 beyond the length
void fnXmlText(sqlite3_context *c, int, Args a) {
  if (isNull(a[0])) { sqlite3_result_null(c); return; }
  const int max = sqlite3_value_int(a[1]);
  if (max > 0 && sqlite3_value_bytes(a[0]) > max) { raise(c, 19011, QStringLiteral("Character string buffer too small")); return; }
  sqlite3_result_value(c, a[0]);
}

// ORA_JSON_FIT(json, maximum bytes): a generated value in its VARCHAR2 return type
void fnJsonFit(sqlite3_context *c, int, Args a) {
  const int max = sqlite3_value_int(a[1]);
  if (!isNull(a[0]) && max > 0 && sqlite3_value_bytes(a[0]) > max) {
    raise(c, 40478, QStringLiteral("output value too large (maximum: %1)").arg(max));
    return;
  }
  sqlite3_result_value(c, a[0]);
}

} // namespace

int checkJsonPath(const QString &path) {
  std::vector<PathStep> steps;
  PathReader r(path);
  if (r.read(steps)) return 0;
  return r.unsupported ? 2 : 1;
}

void registerJsonFunctions(sqlite3 *db) {
  struct F {
    const char *name;
    int n;
    void (*f)(sqlite3_context *, int, sqlite3_value **);
  };
  static const F fns[] = {
      {"ORA_JSON_VALUE", 8, fnJsonValue},   {"ORA_JSON_QUERY", 7, fnJsonQuery}, {"ORA_JSON_EXISTS", 3, fnJsonExists},
      {"ORA_IS_JSON", 3, fnIsJson},         {"ORA_JSON_OBJECT", -1, fnJsonObject}, {"ORA_JSON_ARRAY", -1, fnJsonArray},
      {"ORA_JSON_TABLE", 2, fnJsonTable},   {"ORA_XML_ELEMENT", -1, fnXmlElement}, {"ORA_XML_FOREST", -1, fnXmlForest},
      {"ORA_XML_CONCAT", -1, fnXmlConcat},  {"ORA_XML_TEXT", 2, fnXmlText},
      {"ORA_JSON_FIT", 2, fnJsonFit},   {"ORA_XML_MARKUP", 2, fnXmlMarkup},
  };
  for (const F &f : fns) sqlite3_create_function_v2(db, f.name, f.n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.f, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORA_JSON_ARRAYAGG", -1, SQLITE_UTF8, nullptr, nullptr, aggArrayStep, aggArrayFinal, nullptr);
  sqlite3_create_function_v2(db, "ORA_JSON_OBJECTAGG", 4, SQLITE_UTF8, nullptr, nullptr, aggObjectStep, aggObjectFinal, nullptr);
  sqlite3_create_function_v2(db, "ORA_XML_AGG", -1, SQLITE_UTF8, nullptr, nullptr, aggXmlStep, aggXmlFinal, nullptr);
}

} // namespace quarn::embedded
