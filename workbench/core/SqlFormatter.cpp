#include "workbench/core/SqlFormatter.h"

#include "workbench/core/SqlFormatScanner.h"

#include <QCoreApplication>

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarn {

using sqlformat::Word;
using sqlformat::WordKind;

namespace {

// ---------------------------------------------------------------------------
// Keywords

enum KeywordClass : quint8 {
  Clause = 1,     // starts a line, right-aligned on the clause margin
  Pair = 2,       // two words that are one keyword ("ORDER BY")
  Function = 4,   // "(" right after it is a call and hugs the name
  Storage = 8,    // a physical attribute of a CREATE statement
};

enum class Kw : quint8 {
  Other, Select, From, OrderBy, And, Create, Alter, Comment, Insert, Update, Delete, Begin,
  Tablespace,
};

struct Keyword {
  std::u16string_view text;
  quint8 classes;
  Kw id;
};

constexpr Keyword kKeywords[] = {
  {u"SELECT", Clause | Pair, Kw::Select},
  {u"FROM", Clause | Pair, Kw::From},
  {u"WHERE", Clause | Pair, Kw::Other},
  {u"ORDER BY", Clause | Pair, Kw::OrderBy},
  {u"GROUP BY", Clause | Pair, Kw::Other},
  {u"START WITH", Clause | Pair, Kw::Other},
  {u"CONNECT BY", Clause | Pair, Kw::Other},
  {u"HAVING", Clause | Pair, Kw::Other},
  {u"UPDATE", Clause | Pair, Kw::Update},
  {u"SET", Clause | Pair, Kw::Other},
  {u"INSERT", Clause | Pair, Kw::Insert},
  {u"INTO", Clause | Pair, Kw::Other},
  {u"VALUES", Clause | Pair, Kw::Other},
  {u"DELETE", Clause | Pair, Kw::Delete},
  {u"UNION ALL", Clause | Pair, Kw::Other},
  {u"UNION", Clause | Pair, Kw::Other},
  {u"ALL", Clause | Pair, Kw::Other},
  {u"MINUS", Clause | Pair, Kw::Other},
  {u"CREATE", Clause | Pair, Kw::Create},
  {u"ALTER", Clause | Pair, Kw::Alter},
  {u"COMMENT", Clause | Pair, Kw::Comment},
  {u"BEGIN", Clause | Pair, Kw::Begin},
  {u"END", Pair, Kw::Other},
  {u"PRIMARY KEY", Pair | Function, Kw::Other},
  {u"FOREIGN KEY", Pair | Function, Kw::Other},
  {u"AND", 0, Kw::And},
  {u"COUNT", Function, Kw::Other},
  {u"SUM", Function, Kw::Other},
  {u"AVG", Function, Kw::Other},
  {u"MIN", Function, Kw::Other},
  {u"MAX", Function, Kw::Other},
  {u"DECODE", Function, Kw::Other},
  {u"GROUPING", Function, Kw::Other},
  {u"LENGTH", Function, Kw::Other},
  {u"TO_CHAR", Function, Kw::Other},
  {u"TO_NUMBER", Function, Kw::Other},
  {u"TO_DATE", Function, Kw::Other},
  {u"NVL", Function, Kw::Other},
  {u"TRIM", Function, Kw::Other},
  {u"LTRIM", Function, Kw::Other},
  {u"RTRIM", Function, Kw::Other},
  {u"RTRIN", Function, Kw::Other},
  {u"SUBSTR", Function, Kw::Other},
  {u"LPAD", Function, Kw::Other},
  {u"RPAD", Function, Kw::Other},
  {u"CONCAT", Function, Kw::Other},
  {u"INITCAP", Function, Kw::Other},
  {u"LOWER", Function, Kw::Other},
  {u"UPPER", Function, Kw::Other},
  {u"USERENV", Function, Kw::Other},
  {u"ABS", Function, Kw::Other},
  {u"CEIL", Function, Kw::Other},
  {u"TRUNC", Function, Kw::Other},
  {u"ROUND", Function, Kw::Other},
  {u"MOD", Function, Kw::Other},
  {u"VARCHAR2", Function, Kw::Other},
  {u"NUMBER", Function, Kw::Other},
  {u"LONG", Function, Kw::Other},
  {u"BLOB", Function, Kw::Other},
  {u"CHAR", Function, Kw::Other},
  {u"NVARCHAR2", Function, Kw::Other},
  {u"NCHAR", Function, Kw::Other},
  {u"TABLESPACE", Storage, Kw::Tablespace},
  {u"PCTFREE", Storage, Kw::Other},
  {u"PCTUSED", Storage, Kw::Other},
  {u"INITRANS", Storage, Kw::Other},
  {u"MAXTRANS", Storage, Kw::Other},
  {u"STORAGE", Storage, Kw::Other},
  {u"INITIAL", Storage, Kw::Other},
  {u"NEXT", Storage, Kw::Other},
  {u"MINEXTENTS", Storage, Kw::Other},
  {u"MAXEXTENTS", Storage, Kw::Other},
  {u"PCTINCREASE", Storage, Kw::Other},
  {u"LOGGING", Storage, Kw::Other},
  {u"NOCACHE", Storage, Kw::Other},
};

constexpr qsizetype kLongestKeyword = 11;

const Keyword *findKeyword(std::u16string_view upper)
{
  static const auto table = [] {
    std::unordered_map<std::u16string_view, const Keyword *> map;
    for (const Keyword &k : kKeywords)
      map.emplace(k.text, &k);
    return map;
  }();
  const auto it = table.find(upper);
  return it == table.end() ? nullptr : it->second;
}

// Upper-cases an unquoted word into buf when it could be a keyword.
bool keywordSpelling(QStringView word, char16_t *buf, qsizetype *len)
{
  if (word.size() > kLongestKeyword)
    return false;
  for (qsizetype i = 0; i < word.size(); ++i) {
    char16_t c = word[i].unicode();
    if (c >= u'a' && c <= u'z')
      c = char16_t(c - u'a' + u'A');
    else if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
      return false;
    buf[i] = c;
  }
  *len = word.size();
  return true;
}

// ---------------------------------------------------------------------------
// Tokens: words, with pair keywords joined

struct Token {
  Word word;                    // for a pair keyword: its first word
  const Keyword *keyword = nullptr;
  bool pair = false;            // two words joined into one keyword
  bool lone = false;            // a "/" alone on its input line

  WordKind kind() const { return word.kind; }
  quint8 classes() const { return keyword ? keyword->classes : 0; }
  bool is(quint8 c) const { return classes() & c; }
  Kw id() const { return keyword ? keyword->id : Kw::Other; }
  bool isComment() const { return word.isComment(); }
};

bool isSingleChar(QStringView text, const Word &w, char16_t c)
{
  return w.kind == WordKind::Plain && w.length() == 1 && text[w.start] == c;
}

class TokenReader {
public:
  explicit TokenReader(QStringView text) : text_(text), scanner_(text) {}

  bool next(Token *t)
  {
    Word w;
    if (!take(&w))
      return false;
    *t = Token{};
    t->word = w;
    char16_t first[kLongestKeyword];
    qsizetype len = 0;
    if (w.kind == WordKind::Plain && keywordSpelling(text_.sliced(w.start, w.length()), first, &len)) {
      const Word *n = peek();
      char16_t joined[kLongestKeyword];
      qsizetype nlen = 0;
      if (n && n->kind == WordKind::Plain && len + 1 + n->length() <= kLongestKeyword
          && keywordSpelling(text_.sliced(n->start, n->length()), joined + len + 1, &nlen)) {
        std::copy(first, first + len, joined);
        joined[len] = u' ';
        const Keyword *k = findKeyword(std::u16string_view(joined, size_t(len + 1 + nlen)));
        if (k && (k->classes & Pair)) {
          t->keyword = k;
          t->pair = true;
          hasPeeked_ = false;
          first_ = false;
          return true;
        }
      }
      t->keyword = findKeyword(std::u16string_view(first, size_t(len)));
    }
    if (isSingleChar(text_, w, u'/')) {
      const Word *n = peek();
      t->lone = (first_ || w.breaksBefore > 0) && (!n || n->breaksBefore > 0);
    }
    first_ = false;
    return true;
  }

private:
  bool take(Word *w)
  {
    if (hasPeeked_) {
      *w = peeked_;
      hasPeeked_ = false;
      return true;
    }
    return scanner_.next(w);
  }
  const Word *peek()
  {
    if (!hasPeeked_)
      hasPeeked_ = scanner_.next(&peeked_);
    return hasPeeked_ ? &peeked_ : nullptr;
  }

  QStringView text_;
  sqlformat::WordScanner scanner_;
  Word peeked_;
  bool hasPeeked_ = false;
  bool first_ = true;
};

// ---------------------------------------------------------------------------
// Layout, one token at a time with a short look-ahead, so that the memory it
// needs does not grow with the text.

constexpr int kMaxLevel = 16;        // sub-query levels that get their own indentation
constexpr int kCreateIndent = 4;
constexpr int kColumnNameWidth = 31;

char16_t upperChar(char16_t c)
{
  if (c < 0x80)
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
  return QChar(c).toUpper().unicode();
}

class Formatter {
public:
  Formatter(QStringView text, const SqlFormatOptions &options)
    : text_(text), reader_(text), options_(options)
  {}

  QString run()
  {
    out_.reserve(text_.size() + text_.size() / 2 + 64);
    bool any = false;
    bool lastOpen = false;
    while (const Token *t = ahead(0)) {
      any = true;
      lastOpen = t->word.open;
      step(*t);
      window_.pop_front();
    }
    // the last token: a line break after it, unless an unterminated quote
    // or comment runs to the end and would take the line break in
    if (any && !lastOpen) {
      endLine();
      out_.append(options_.lineBreak);
    }
    return out_;
  }

private:
  const Token *ahead(size_t k)
  {
    while (window_.size() <= k) {
      Token t;
      if (!reader_.next(&t))
        return nullptr;
      window_.push_back(t);
    }
    return &window_[k];
  }

  // The next token after the current one that is not a comment.
  const Token *significantAhead()
  {
    for (size_t k = 1;; ++k) {
      const Token *t = ahead(k);
      if (!t || !t->isComment())
        return t;
    }
  }

  void step(const Token &t)
  {
    const bool firstToken = count_ == 0;
    ++count_;

    // Separator before the token: 0 nothing, 1 a space, 2 a line break.
    int sep = prevAfter_;
    if (t.is(Clause)) {
      sep = 2;
      if (t.id() == Kw::Select) {
        mode_ = Mode::SelectList;
        commaLevel_ = 2;
      } else if (t.id() == Kw::From) {
        mode_ = Mode::FromClause;
        commaLevel_ = 2;
      } else if (t.id() == Kw::OrderBy) {
        sep = mode_ == Mode::SelectList ? 1 : 2;
      }
    } else if (t.kind() == WordKind::Comma) {
      sep = commaLevel_ == 2 ? 2 : 0;
    } else if (t.kind() == WordKind::Open) {
      const bool call = !firstToken && prev_.is(Function);
      sep = call ? 0 : 1;
      calls_.push_back(call);
      --commaLevel_;
    } else if (t.kind() == WordKind::Close) {
      bool call = false;
      if (!calls_.empty()) {
        call = calls_.back();
        calls_.pop_back();
      }
      sep = call ? 0 : 1;
      ++commaLevel_;
    } else if (t.id() == Kw::And) {
      sep = mode_ == Mode::SelectList ? 1 : 2;
    }
    prevAfter_ = t.kind() == WordKind::Open ? 0 : 1;

    // Sub-query level. One deeper than kMaxLevel is laid out at kMaxLevel:
    // its parentheses count as ordinary ones there.
    if (t.kind() == WordKind::Open) {
      const Token *next = ahead(1);
      if (next && next->id() == Kw::Select && level_ < kMaxLevel)
        openParens_[++level_] = 0;
      else
        ++openParens_[level_];
    } else if (t.kind() == WordKind::Close) {
      if (openParens_[level_] > 0) {
        --openParens_[level_];
      } else if (level_ > 0) {
        --level_;
        sep = 2;
      }
    }
    const int code = t.is(Clause) ? level_ * 2 : level_ * 2 + 1;

    // Line breaks the text needs whatever the layout says: after a line
    // comment (else the code after it would become part of the comment),
    // around a "/" alone on its line (it ends a PL/SQL block in a script),
    // at a comment that began a line, and an empty line where the input had
    // one (a blank line ends the statement under the caret in the editor).
    int hard = 0;
    if (!firstToken && t.word.breaksBefore >= 2)
      hard = 2;
    if (t.word.commentAtLineStart || t.lone || (!firstToken && (prev_.kind() == WordKind::LineComment || prev_.lone)))
      hard = qMax(hard, 1);

    write(t, sep, hard, code);

    if (!t.isComment())
      lastSignificant_ = t.kind();
    prevPrev_ = prev_;
    prev_ = t;
  }

  void write(const Token &t, int sep, int hard, int code)
  {
    const bool bySeparator = sep >= 2;
    const bool lineStart = bySeparator || hard >= 1;

    if (bySeparator && code == 0 && t.is(Clause)) {
      switch (t.id()) {
      case Kw::Create:
      case Kw::Alter:
      case Kw::Comment:
        layout_ = Layout::Create;
        createDepth_ = 0;
        storage_ = false;
        break;
      case Kw::Select:
      case Kw::Insert:
      case Kw::Update:
      case Kw::Delete:
      case Kw::Begin:
        layout_ = Layout::Normal;
        break;
      default:
        break;
      }
    }

    // CREATE layout: one column per line inside the outer parentheses and
    // one physical attribute per line after TABLESPACE.
    bool breakBefore = false;
    bool breakAfter = false;
    int minSpacesAfter = 0;
    int extraSpacesAfter = 0;
    if (layout_ == Layout::Create) {
      if (t.kind() == WordKind::Open) {
        if (createDepth_ == 0 && !storage_) {
          breakBefore = true;
          breakAfter = true;
        }
        ++createDepth_;
      } else if (t.kind() == WordKind::Close) {
        if (createDepth_ == 1) {
          breakBefore = true;
          minSpacesAfter = 1;
        }
        createDepth_ = qMax(0, createDepth_ - 1);
      } else if (t.kind() == WordKind::Comma) {
        if (createDepth_ == 1)
          breakAfter = true;
      } else if (t.id() == Kw::Tablespace) {
        breakBefore = true;
        storage_ = true;
      } else if (storage_ && t.is(Storage)) {
        breakBefore = true;
      } else if (createDepth_ == 1 && t.kind() == WordKind::Plain
                 && (lastSignificant_ == WordKind::Open || lastSignificant_ == WordKind::Comma)) {
        const Token *after = significantAhead();
        if (!after || after->kind() != WordKind::Comma)
          extraSpacesAfter = int(qMax<qsizetype>(0, kColumnNameWidth - width(t)));
      }
    }

    const bool broke = lineStart || breakBefore || (pendingBreak_ && !t.isComment()) || out_.isEmpty();
    if (lineStart) {
      int indent;
      if (t.word.commentAtLineStart || t.lone)
        indent = 0;
      else if (!bySeparator && layout_ == Layout::Create)
        indent = kCreateIndent;
      else
        indent = indentation(t, code);
      lineBreak(hard >= 2, indent);
    } else if (pendingBreak_ && !breakBefore && t.isComment()) {
      // A comment after the code that ends a layout line stays on it.
      out_.append(u' ');
      writeText(t);
      return;
    } else if (breakBefore || pendingBreak_) {
      lineBreak(false, kCreateIndent);
    } else {
      int spaces = qMax(sep, pendingMinSpaces_) + pendingExtraSpaces_;
      if (out_.isEmpty() || t.kind() == WordKind::Semicolon || (t.kind() == WordKind::Close && sep == 1 && outerJoinClose()))
        spaces = 0;
      out_.resize(out_.size() + spaces, u' ');
    }

    writeText(t);
    slashStartsLine_ = broke && isSingleChar(text_, t.word, u'/');
    pendingBreak_ = breakAfter;
    pendingMinSpaces_ = minSpacesAfter;
    pendingExtraSpaces_ = extraSpacesAfter;
  }

  // "(+)" and "(-)" stay closed.
  bool outerJoinClose() const
  {
    return count_ >= 3 && prevPrev_.kind() == WordKind::Open && !prev_.pair
           && (isSingleChar(text_, prev_.word, u'+') || isSingleChar(text_, prev_.word, u'-'));
  }

  qsizetype width(const Token &t) const
  {
    return t.pair ? qsizetype(t.keyword->text.size()) : t.word.length();
  }

  // Spaces before a token that starts a line at indentation code c: clause
  // keywords of level d end at column 7d + 6, other tokens are indented
  // under them.
  static int indentation(const Token &t, int c)
  {
    const int d = c / 2;
    if (c % 2 == 0) {
      const int len = int(t.pair ? t.keyword->text.size() : size_t(t.word.length()));
      return len > 6 ? 7 * d + 1 : 7 * d + 6 - len;
    }
    return t.id() == Kw::And ? 7 * (d + 1) - 2 : 7 * (d + 1) - 4;
  }

  void lineBreak(bool emptyLine, int indent)
  {
    endLine();
    if (!out_.isEmpty()) {
      out_.append(options_.lineBreak);
      if (emptyLine)
        out_.append(options_.lineBreak);
    }
    out_.resize(out_.size() + indent, u' ');
  }

  // A "/" alone on a line is read as the end of a PL/SQL block, so one that
  // ends up alone is written at column 0 like the real terminators; that way
  // formatting the result again gives the same text.
  void endLine()
  {
    if (!slashStartsLine_)
      return;
    slashStartsLine_ = false;
    qsizetype start = out_.size() - 1;
    while (start > 0 && out_[start - 1] == u' ')
      --start;
    out_.remove(start, out_.size() - 1 - start);
  }

  void writeText(const Token &t)
  {
    if (t.pair) {
      out_.append(QStringView(t.keyword->text.data(), qsizetype(t.keyword->text.size())));
      return;
    }
    if (t.word.kind != WordKind::Plain) {
      out_.append(text_.sliced(t.word.start, t.word.length()));
      return;
    }
    sqlformat::forEachPiece(text_, t.word, [this](qsizetype from, qsizetype to, bool quoted) {
      if (quoted) {
        out_.append(text_.sliced(from, to - from));
        return;
      }
      const qsizetype at = out_.size();
      out_.resize(at + (to - from));
      char16_t *d = reinterpret_cast<char16_t *>(out_.data()) + at;
      const char16_t *s = reinterpret_cast<const char16_t *>(text_.utf16()) + from;
      for (qsizetype i = 0; i < to - from; ++i)
        d[i] = upperChar(s[i]);
    });
  }

  QStringView text_;
  TokenReader reader_;
  const SqlFormatOptions &options_;
  std::deque<Token> window_;
  QString out_;
  qsizetype count_ = 0;

  // separators
  enum class Mode { None, SelectList, FromClause } mode_ = Mode::None;
  int commaLevel_ = 0;
  std::vector<bool> calls_;     // per open "(": is it a function call
  int prevAfter_ = 0;
  Token prev_;
  Token prevPrev_;

  // levels
  int level_ = 0;
  int openParens_[kMaxLevel + 1] = {};

  // output
  enum class Layout { Normal, Create } layout_ = Layout::Normal;
  int createDepth_ = 0;
  bool storage_ = false;
  WordKind lastSignificant_ = WordKind::Plain;
  bool pendingBreak_ = false;   // whitespace owed by the CREATE layout
  int pendingMinSpaces_ = 0;
  int pendingExtraSpaces_ = 0;
  bool slashStartsLine_ = false;
};

// The output must hold the input's words in order, each unchanged except for
// the case of unquoted letters, with nothing merged or split.
bool sameWords(QStringView input, QStringView output)
{
  sqlformat::WordScanner a(input);
  sqlformat::WordScanner b(output);
  Word x;
  Word y;
  for (;;) {
    const bool hasX = a.next(&x);
    const bool hasY = b.next(&y);
    if (hasX != hasY)
      return false;
    if (!hasX)
      return true;
    if (x.kind != y.kind || x.length() != y.length())
      return false;
    const qsizetype shift = y.start - x.start;
    if (x.kind != WordKind::Plain) {
      if (input.sliced(x.start, x.length()) != output.sliced(y.start, y.length()))
        return false;
      continue;
    }
    bool same = true;
    sqlformat::forEachPiece(input, x, [&](qsizetype from, qsizetype to, bool quoted) {
      for (qsizetype i = from; same && i < to; ++i) {
        const char16_t in = input[i].unicode();
        const char16_t out = output[i + shift].unicode();
        same = in == out || (!quoted && upperChar(in) == out);
      }
    });
    if (!same)
      return false;
  }
}

QString errorText()
{
  return QCoreApplication::translate("SqlFormatter", " SQL 문법 에라 ....");
}

SqlFormatErrorHandler &errorHandler()
{
  static SqlFormatErrorHandler handler;
  return handler;
}

} // namespace

QString sqlFormatBanner()
{
  return QStringLiteral("/* FORMATTED ON  (SQL FORMATTER V1.0.1) */");
}

SqlFormatResult formatSqlText(QStringView text, const SqlFormatOptions &options)
{
  SqlFormatResult result;
  try {
    Formatter formatter(text, options);
    const QString body = formatter.run();
    if (sameWords(text, body)) {
      result.ok = true;
      result.text = sqlFormatBanner() + options.bannerBreak + body;
      return result;
    }
  } catch (...) {
  }
  result.text = text.toString();
  result.error = errorText();
  return result;
}

QString FormatSql(const QString &text, bool showErrors, const SqlFormatOptions &options)
{
  SqlFormatResult r = formatSqlText(text, options);
  if (!r.ok && showErrors && errorHandler())
    errorHandler()(r.error, QStringLiteral("Error"));
  return r.text;
}

QString FormatSql(const QString &text, bool showErrors)
{
  return FormatSql(text, showErrors, SqlFormatOptions{});
}

void setSqlFormatErrorHandler(SqlFormatErrorHandler handler)
{
  errorHandler() = std::move(handler);
}

SqlFormatEdit sqlFormatEdit(const QString &document, int selectionStart, int selectionLength)
{
  SqlFormatEdit edit;
  const int size = int(document.size());
  const int from = qBound(0, qMin(selectionStart, selectionStart + selectionLength), size);
  const int to = qBound(0, qMax(selectionStart, selectionStart + selectionLength), size);
  if (to - from < SqlFormatEdit::MinSelection) {
    edit.start = 0;
    edit.length = size;
  } else {
    edit.start = from;
    edit.length = to - from;
  }
  edit.replacement = FormatSql(document.mid(edit.start, edit.length), true);
  const int newSize = size - edit.length + int(edit.replacement.size());
  edit.caret = qBound(0, from, newSize);
  return edit;
}

} // namespace quarn
