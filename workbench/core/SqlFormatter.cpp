#include "workbench/core/SqlFormatter.h"

#include "workbench/core/SqlFormatScanner.h"

#include <QCoreApplication>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarn {

using sqlformat::Scan;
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
  int word = 0;                 // first word
  bool pair = false;            // two words joined into one keyword
  WordKind kind = WordKind::Plain;
  const Keyword *keyword = nullptr;
  bool lone = false;            // a "/" alone on its input line

  quint8 classes() const { return keyword ? keyword->classes : 0; }
  bool is(quint8 c) const { return classes() & c; }
  Kw id() const { return keyword ? keyword->id : Kw::Other; }
};

bool isSingleChar(QStringView text, const Word &w, char16_t c)
{
  return w.kind == WordKind::Plain && w.segmentCount == 0 && w.length() == 1 && text[w.start] == c;
}

std::vector<Token> makeTokens(QStringView text, const QList<Word> &words)
{
  std::vector<Token> tokens;
  tokens.reserve(size_t(words.size()));
  char16_t first[kLongestKeyword];
  char16_t joined[kLongestKeyword];
  for (int i = 0; i < words.size(); ++i) {
    const Word &w = words[i];
    Token t;
    t.word = i;
    t.kind = w.kind;
    qsizetype len = 0;
    if (w.kind == WordKind::Plain && w.segmentCount == 0
        && keywordSpelling(text.sliced(w.start, w.length()), first, &len)) {
      if (i + 1 < words.size()) {
        const Word &n = words[i + 1];
        qsizetype nlen = 0;
        if (n.kind == WordKind::Plain && n.segmentCount == 0 && len + 1 + n.length() <= kLongestKeyword
            && keywordSpelling(text.sliced(n.start, n.length()), joined + len + 1, &nlen)) {
          std::copy(first, first + len, joined);
          joined[len] = u' ';
          const Keyword *k = findKeyword(std::u16string_view(joined, size_t(len + 1 + nlen)));
          if (k && (k->classes & Pair)) {
            t.pair = true;
            t.keyword = k;
            tokens.push_back(t);
            ++i;
            continue;
          }
        }
      }
      t.keyword = findKeyword(std::u16string_view(first, size_t(len)));
    }
    if (isSingleChar(text, w, u'/')) {
      const bool lineBefore = w.breaksBefore > 0 || i == 0;
      const bool lineAfter = i + 1 < words.size() ? words[i + 1].breaksBefore > 0 : true;
      t.lone = lineBefore && lineAfter;
    }
    tokens.push_back(t);
  }
  return tokens;
}

// ---------------------------------------------------------------------------
// Layout

constexpr int kMaxLevel = 16;        // sub-query levels that get their own indentation
constexpr int kCreateIndent = 4;
constexpr int kColumnNameWidth = 31;

class Formatter {
public:
  Formatter(QStringView text, const Scan &scan, const SqlFormatOptions &options)
    : text_(text), words_(scan.words), segments_(scan.segments), options_(options)
  {}

  QString run()
  {
    tokens_ = makeTokens(text_, words_);
    const size_t n = tokens_.size();
    sep_.assign(n + 1, 0);
    hard_.assign(n + 1, 0);
    code_.assign(n, 0);
    assignSeparators();
    assignLevels();
    assignLineBreaks();
    return render();
  }

private:
  // Separator before token i: 0 nothing, 1 a space, 2 a line break.
  void assignSeparators()
  {
    enum class Mode { None, SelectList, FromClause } mode = Mode::None;
    int commaLevel = 0;
    std::vector<bool> callStack;   // per open "(": is it a function call
    const size_t n = tokens_.size();
    for (size_t i = 0; i < n; ++i) {
      const Token &t = tokens_[i];
      sep_[i + 1] = 1;
      if (t.is(Clause)) {
        sep_[i] = 2;
        if (t.id() == Kw::Select) {
          mode = Mode::SelectList;
          commaLevel = 2;
        } else if (t.id() == Kw::From) {
          mode = Mode::FromClause;
          commaLevel = 2;
        } else if (t.id() == Kw::OrderBy) {
          sep_[i] = mode == Mode::SelectList ? 1 : 2;
        }
      } else if (t.kind == WordKind::Comma) {
        sep_[i] = commaLevel == 2 ? 2 : 0;
      } else if (t.kind == WordKind::Open) {
        const bool call = i > 0 && tokens_[i - 1].is(Function);
        sep_[i] = call ? 0 : 1;
        sep_[i + 1] = 0;
        callStack.push_back(call);
        --commaLevel;
      } else if (t.kind == WordKind::Close) {
        bool call = false;
        if (!callStack.empty()) {
          call = callStack.back();
          callStack.pop_back();
        }
        sep_[i] = call ? 0 : 1;
        ++commaLevel;
      } else if (t.id() == Kw::And) {
        sep_[i] = mode == Mode::SelectList ? 1 : 2;
      }
    }
    sep_[n] = 2;
  }

  // Sub-query levels and the indentation code of every token. A sub-query
  // deeper than kMaxLevel is laid out at kMaxLevel: its parentheses count as
  // ordinary ones there.
  void assignLevels()
  {
    int level = 0;
    int open[kMaxLevel + 1] = {};
    const size_t n = tokens_.size();
    for (size_t i = 0; i < n; ++i) {
      const Token &t = tokens_[i];
      if (t.kind == WordKind::Open) {
        if (i + 1 < n && tokens_[i + 1].id() == Kw::Select && level < kMaxLevel)
          open[++level] = 0;
        else
          ++open[level];
      } else if (t.kind == WordKind::Close) {
        if (open[level] > 0) {
          --open[level];
        } else if (level > 0) {
          --level;
          sep_[i] = 2;
        }
      }
      code_[i] = t.is(Clause) ? level * 2 : level * 2 + 1;
    }
  }

  // Line breaks the text needs whatever the layout says: after a line
  // comment (else the code after it would become part of the comment),
  // around a "/" alone on its line (it ends a PL/SQL block in a script), at
  // a comment that began a line, and an empty line where the input had one
  // (a blank line ends the statement under the caret in the editor).
  void assignLineBreaks()
  {
    const size_t n = tokens_.size();
    for (size_t i = 0; i < n; ++i) {
      const Token &t = tokens_[i];
      const Word &w = words_[t.word];
      auto atLeast = [&](size_t at, quint8 v) { hard_[at] = qMax(hard_[at], v); };
      if (i > 0 && w.breaksBefore >= 2)
        atLeast(i, 2);
      if (w.commentAtLineStart)
        atLeast(i, 1);
      if (t.kind == WordKind::LineComment)
        atLeast(i + 1, 1);
      if (t.lone) {
        atLeast(i, 1);
        atLeast(i + 1, 1);
      }
    }
  }

  // --- output ---------------------------------------------------------

  qsizetype tokenWidth(const Token &t) const
  {
    if (t.pair)
      return qsizetype(t.keyword->text.size());
    return words_[t.word].length();
  }

  void writeToken(const Token &t)
  {
    if (t.pair) {
      out_.append(QStringView(t.keyword->text.data(), qsizetype(t.keyword->text.size())));
      return;
    }
    const Word &w = words_[t.word];
    if (w.isComment()) {
      out_.append(text_.sliced(w.start, w.length()));
      return;
    }
    qsizetype p = w.start;
    for (int s = w.firstSegment; s < w.firstSegment + w.segmentCount; ++s) {
      const sqlformat::Segment &seg = segments_[s];
      appendUpper(p, seg.start);
      out_.append(text_.sliced(seg.start, seg.end - seg.start));
      p = seg.end;
    }
    appendUpper(p, w.end);
  }

  void appendUpper(qsizetype from, qsizetype to)
  {
    for (qsizetype i = from; i < to; ++i)
      out_.append(text_[i].toUpper());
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

  // Spaces before a token that starts a line at indentation code c.
  int indentation(const Token &t, int c) const
  {
    const int d = c / 2;
    if (c % 2 == 0) {
      const int len = int(tokenWidth(t));
      if (len > 6)
        return 7 * d + 1;
      return 7 * d + 6 - len;
    }
    return t.id() == Kw::And ? 7 * (d + 1) - 2 : 7 * (d + 1) - 4;
  }

  // The nearest token before/after i that is not a comment, or -1.
  long significantBefore(size_t i) const
  {
    for (long j = long(i) - 1; j >= 0; --j)
      if (!words_[tokens_[size_t(j)].word].isComment())
        return j;
    return -1;
  }
  long significantAfter(size_t i) const
  {
    for (size_t j = i + 1; j < tokens_.size(); ++j)
      if (!words_[tokens_[j].word].isComment())
        return long(j);
    return -1;
  }

  bool isOuterJoinClose(size_t i) const
  {
    if (i < 2 || tokens_[i - 2].kind != WordKind::Open)
      return false;
    const Token &m = tokens_[i - 1];
    return !m.pair && (isSingleChar(text_, words_[m.word], u'+') || isSingleChar(text_, words_[m.word], u'-'));
  }

  QString render()
  {
    out_.reserve(text_.size() + text_.size() / 3 + 64);
    const size_t n = tokens_.size();

    enum class Layout { Normal, Create } layout = Layout::Normal;
    int createDepth = 0;
    bool storage = false;

    // Whitespace owed after the previous token by the CREATE layout.
    bool pendingBreak = false;
    int pendingMinSpaces = 0;
    int pendingExtraSpaces = 0;

    for (size_t i = 0; i < n; ++i) {
      const Token &t = tokens_[i];
      const Word &w = words_[t.word];
      const bool bySeparator = sep_[i] >= 2;
      const bool lineStart = bySeparator || hard_[i] >= 1;

      if (bySeparator && code_[i] == 0 && t.is(Clause)) {
        switch (t.id()) {
        case Kw::Create:
        case Kw::Alter:
        case Kw::Comment:
          layout = Layout::Create;
          createDepth = 0;
          storage = false;
          break;
        case Kw::Select:
        case Kw::Insert:
        case Kw::Update:
        case Kw::Delete:
        case Kw::Begin:
          layout = Layout::Normal;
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
      if (layout == Layout::Create) {
        if (t.kind == WordKind::Open) {
          if (createDepth == 0 && !storage && !lineStart) {
            breakBefore = true;
            breakAfter = true;
          }
          ++createDepth;
        } else if (t.kind == WordKind::Close) {
          if (createDepth == 1 && !lineStart) {
            breakBefore = true;
            minSpacesAfter = 1;
          }
          createDepth = qMax(0, createDepth - 1);
        } else if (t.kind == WordKind::Comma) {
          if (createDepth == 1)
            breakAfter = true;
        } else if (t.id() == Kw::Tablespace) {
          breakBefore = true;
          storage = true;
        } else if (storage && t.is(Storage)) {
          breakBefore = true;
        } else if (createDepth == 1 && t.kind == WordKind::Plain) {
          const long before = significantBefore(i);
          const long after = significantAfter(i);
          const bool afterListStart = before >= 0 && (tokens_[size_t(before)].kind == WordKind::Open
                                                      || tokens_[size_t(before)].kind == WordKind::Comma);
          const bool beforeComma = after >= 0 && tokens_[size_t(after)].kind == WordKind::Comma;
          if (afterListStart && !beforeComma)
            extraSpacesAfter = int(qMax<qsizetype>(0, kColumnNameWidth - tokenWidth(t)));
        }
      }

      if (lineStart) {
        int indent;
        if (w.commentAtLineStart || t.lone)
          indent = 0;
        else if (!bySeparator && layout == Layout::Create)
          indent = kCreateIndent;
        else
          indent = indentation(t, code_[i]);
        lineBreak(hard_[i] >= 2, indent);
      } else if (pendingBreak && !breakBefore && w.isComment()) {
        // A comment after the code that ends a layout line stays on it.
        out_.append(u' ');
        writeToken(t);
        continue;
      } else if (breakBefore || pendingBreak) {
        lineBreak(false, kCreateIndent);
      } else {
        int spaces = qMax(int(sep_[i]), pendingMinSpaces) + pendingExtraSpaces;
        if (out_.isEmpty() || t.kind == WordKind::Semicolon
            || (t.kind == WordKind::Close && sep_[i] == 1 && isOuterJoinClose(i)))
          spaces = 0;
        out_.resize(out_.size() + spaces, u' ');
      }

      writeToken(t);
      slashStartsLine_ = lineStart && isSingleChar(text_, w, u'/');

      pendingBreak = breakAfter;
      pendingMinSpaces = minSpacesAfter;
      pendingExtraSpaces = extraSpacesAfter;
    }

    if (n > 0 && !words_[tokens_[n - 1].word].open) {
      endLine();
      out_.append(options_.lineBreak);
    }
    return out_;
  }

  QStringView text_;
  const QList<Word> &words_;
  const QList<sqlformat::Segment> &segments_;
  const SqlFormatOptions &options_;
  std::vector<Token> tokens_;
  std::vector<quint8> sep_;
  std::vector<quint8> hard_;
  std::vector<int> code_;
  QString out_;
  bool slashStartsLine_ = false;
};

// The output must hold the input's words in order, each unchanged except for
// the case of unquoted letters, with nothing merged or split.
bool sameWords(QStringView input, const Scan &in, QStringView output)
{
  const Scan out = sqlformat::scanSql(output);
  if (in.words.size() != out.words.size())
    return false;
  for (qsizetype k = 0; k < in.words.size(); ++k) {
    const Word &a = in.words[k];
    const Word &b = out.words[k];
    if (a.kind != b.kind || a.length() != b.length() || a.segmentCount != b.segmentCount)
      return false;
    int s = a.firstSegment;
    const int lastSegment = a.firstSegment + a.segmentCount;
    for (qsizetype j = 0; j < a.length(); ++j) {
      const qsizetype p = a.start + j;
      while (s < lastSegment && in.segments[s].end <= p)
        ++s;
      const bool quoted = a.isComment() || (s < lastSegment && in.segments[s].start <= p);
      const QChar x = input[p];
      const QChar y = output[b.start + j];
      if (x != y && (quoted || x.toUpper() != y))
        return false;
    }
  }
  return true;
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
    const Scan scan = sqlformat::scanSql(text);
    Formatter formatter(text, scan, options);
    const QString body = formatter.run();
    if (sameWords(text, scan, body)) {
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
