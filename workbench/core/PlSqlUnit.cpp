/*
 * Classifies a PL/SQL command text by its first keywords and extracts what the command needs: the
 * wrapped block of an EXEC call, a stored unit's type, owner, name and source offset, the binds
 * opened as cursors, and calls that pass bare binds. A Scanner turns the text into Tokens,
 * skipping blanks, comments and string contents while counting lines. classify reads one token at
 * a time. openedCursorBinds and callSites first collect every token into a vector and then match
 * fixed token patterns in it. Punctuation comes one character per token except "<<", so ":=" and
 * "=>" are matched as two tokens each.
 */
#include "workbench/core/PlSqlUnit.h"

#include <QStringList>
#include <vector>

namespace quarn {

namespace {

// One scanned unit: start and end are offsets into the text (end exclusive, past any closing
// quote), and line is the number of newlines before start. A string literal yields the word "'"
// whatever it contains.
struct Token {
  QString word;      // upper case for plain words; quoted names without quotes
  bool quoted = false;
  int start = 0;
  int end = 0;
  int line = 0;
};

// Reads words, quoted names and single punctuation from pos, skipping
// blanks, comments and string literals.
class Scanner {
public:
  // Holds a reference to the text, so the text must outlive the scanner; pos_ and line_ only move
  // forward.
  explicit Scanner(const QString &t) : t_(t) {}
  bool next(Token *tok) {
    for (;;) {
      while (pos_ < t_.size() && t_[pos_].isSpace()) {
        if (t_[pos_] == u'\n')
          ++line_;
        ++pos_;
      }
      if (pos_ >= t_.size())
        return false;
      // A line comment stops before its newline, which the blank loop counts on the next pass.
      if (t_.mid(pos_, 2) == u"--") {
        while (pos_ < t_.size() && t_[pos_] != u'\n')
          ++pos_;
        continue;
      }
      if (t_.mid(pos_, 2) == u"/*") {
        // An unclosed block comment runs to the end of the text; its newlines still count, so
        // later tokens keep their lines.
        const qsizetype e = t_.indexOf(QStringLiteral("*/"), pos_ + 2);
        const int stop = e < 0 ? int(t_.size()) : int(e) + 2;
        line_ += int(QStringView(t_).mid(pos_, stop - pos_).count(u'\n'));
        pos_ = stop;
        continue;
      }
      break;
    }
    tok->start = pos_;
    tok->line = line_;
    tok->quoted = false;
    const QChar c = t_[pos_];
    if (c == u'"') {
      const qsizetype e = t_.indexOf(QLatin1Char('"'), pos_ + 1);
      const int stop = e < 0 ? int(t_.size()) : int(e) + 1;
      // Example: "ab" at offset 0 has its closing quote at 3, so stop is 4 and word is the 2
      // characters from offset 1; an unclosed quote takes everything after it.
      tok->word = t_.mid(pos_ + 1, stop - pos_ - (e < 0 ? 1 : 2));
      tok->quoted = true;
      pos_ = stop;
    } else if (c == u'\'') {
      int i = pos_ + 1;
      while (i < t_.size()) {
        if (t_[i] == u'\'') {
          // A doubled quote is an escaped quote inside the literal, not its end; an unclosed
          // literal runs to the end of the text.
          if (i + 1 < t_.size() && t_[i + 1] == u'\'') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (t_[i] == u'\n')
          ++line_;
        ++i;
      }
      tok->word = QStringLiteral("'");
      pos_ = i;
    } else if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#') {
      int i = pos_;
      while (i < t_.size() && (t_[i].isLetterOrNumber() || t_[i] == u'_' || t_[i] == u'$' || t_[i] == u'#'))
        ++i;
      tok->word = t_.mid(pos_, i - pos_).toUpper();
      pos_ = i;
    } else if (t_.mid(pos_, 2) == u"<<") {
      tok->word = QStringLiteral("<<");
      pos_ += 2;
    } else {
      tok->word = QString(c);
      ++pos_;
    }
    tok->end = pos_;
    return true;
  }
  int pos() const { return pos_; }

private:
  const QString &t_;
  int pos_ = 0;
  int line_ = 0;
};

// Repeats until neither ending is left: "p(1);\n/" loses "/" (a blank precedes it) and then ";",
// giving "p(1)". A slash directly after other text, as in "a/", stays.
QString stripTrailingSemicolons(QString s) {
  for (;;) {
    const QString t = s.trimmed();
    if (t.endsWith(QLatin1Char(';'))) {
      s = t.chopped(1);
      continue;
    }
    if (t.endsWith(QLatin1Char('/')) && t.size() > 1 && t[t.size() - 2].isSpace()) {
      s = t.chopped(1);
      continue;
    }
    return t;
  }
}

} // namespace

PlSqlUnit PlSqlUnit::classify(const QString &text) {
  PlSqlUnit u;
  Scanner sc(text);
  Token t;
  if (!sc.next(&t))
    return u;
  // Comments before the first keyword are not sent: some servers read a
  // text that does not start with a keyword as an anonymous block.
  u.runText = text.mid(t.start);
  u.leadingLines = t.line;
  if (!t.quoted && (t.word == u"EXEC" || t.word == u"EXECUTE")) {
    u.kind = Kind::Call;
    // The rest after EXEC is taken raw from the text, so comments or line breaks there stay in the
    // call and in runText.
    u.callText = stripTrailingSemicolons(text.mid(t.end));
    u.runText = QStringLiteral("BEGIN ") + u.callText + QStringLiteral("; END;");
    // The procedure name: the call up to its argument list.
    QString name = u.callText;
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
      name.truncate(paren);
    name = name.trimmed();
    if (name.startsWith(QLatin1Char(':'))) {   // :result := f(...)
      const qsizetype assign = name.indexOf(QStringLiteral(":="));
      name = assign >= 0 ? name.mid(assign + 2).trimmed() : name;
    }
    QString plain;
    bool quoted = false;
    // Quoted parts keep their case and lose the quotes, the rest goes upper case: "MyPkg".run(1)
    // gives MyPkg.RUN.
    for (QChar c : name) {
      if (c == u'"') {
        quoted = !quoted;
        continue;
      }
      plain += quoted ? c : c.toUpper();
    }
    u.name = plain;
    return u;
  }
  if (!t.quoted && (t.word == u"DECLARE" || t.word == u"BEGIN" || t.word == u"<<")) {
    u.kind = Kind::Block;
    return u;
  }
  u.kind = Kind::Statement;
  if (t.quoted || t.word != u"CREATE")
    return u;
  Token k;
  if (!sc.next(&k))
    return u;
  // OR must be followed by REPLACE and one more token; otherwise the text stays a plain statement.
  if (k.word == u"OR") {
    if (!sc.next(&k) || k.word != u"REPLACE" || !sc.next(&k))
      return u;
  }
  if (k.word == u"EDITIONABLE" || k.word == u"NONEDITIONABLE" || k.word == u"NONEDITIONING" || k.word == u"EDITIONING") {
    if (!sc.next(&k))
      return u;
  }
  static const QStringList kinds = {"PACKAGE", "PROCEDURE", "FUNCTION", "TRIGGER", "TYPE"};
  if (k.quoted || !kinds.contains(k.word))
    return u;
  QString type = k.word;
  // The kind keyword's line, counted from the start of the whole text, not from runText.
  const int line = k.line;
  Token n;
  if (!sc.next(&n))
    return u;
  if ((type == u"PACKAGE" || type == u"TYPE") && !n.quoted && n.word == u"BODY") {
    type += QStringLiteral(" BODY");
    if (!sc.next(&n))
      return u;
  }
  // A string literal, or an unquoted token that does not start with a letter (punctuation or a
  // number), is not taken as a name.
  if (n.word == u"'" || (!n.quoted && !(n.word[0].isLetter())))
    return u;
  QString owner;
  QString name = n.word;
  const int afterName = sc.pos();
  Token dot;
  // Only a dot directly after the name, with no blank between, makes owner.name. A second part
  // that is punctuation or a number leaves the first word as the name.
  if (sc.next(&dot) && dot.word == u"." && dot.start == afterName) {
    Token second;
    if (sc.next(&second) && (second.quoted || second.word[0].isLetter())) {
      owner = name;
      name = second.word;
    }
  }
  u.kind = Kind::StoredUnit;
  u.type = type;
  u.owner = owner;
  u.name = name;
  u.sourceLine = line - u.leadingLines;
  return u;
}

bool PlSqlUnit::mentionsDbmsOutput(const QString &text) const {
  Scanner sc(text);
  Token t;
  // Each unquoted DBMS_OUTPUT word counts, as in DBMS_OUTPUT.PUT_LINE; mentions inside strings and
  // comments never reach this loop.
  while (sc.next(&t))
    if (!t.quoted && t.word == u"DBMS_OUTPUT")
      return true;
  return false;
}

namespace {
std::vector<Token> tokens(const QString &text) {
  std::vector<Token> all;
  Scanner sc(text);
  Token t;
  while (sc.next(&t))
    all.push_back(t);
  return all;
}

// A quoted name is never punctuation, even when it is one character long.
bool isPunct(const Token &t, char16_t c) { return !t.quoted && t.word.size() == 1 && t.word[0] == c; }
bool isName(const Token &t) {
  if (t.quoted)
    return true;
  // Numbers and punctuation are not names; quoted names always are.
  return !t.word.isEmpty() && (t.word[0].isLetter() || t.word[0] == u'_');
}
// Words that take a parenthesised list without being a call.
bool isListKeyword(const Token &t) {
  static const QStringList words = {"VALUES", "IN", "AND", "OR", "NOT", "IF", "ELSIF", "WHILE", "WHEN", "RETURN",
                                    "SELECT", "WHERE", "INTO", "USING", "EXISTS", "THEN", "ELSE", "FROM", "SET"};
  return !t.quoted && words.contains(t.word);
}
} // namespace

QStringList PlSqlUnit::openedCursorBinds(const QString &text) {
  const std::vector<Token> all = tokens(text);
  QStringList out;
  // Matches OPEN, ':', a name and FOR; the bound i + 3 keeps all four indexes in range. A repeated
  // bind keeps only its first position.
  for (size_t i = 0; i + 3 < all.size(); ++i) {
    if (all[i].quoted || all[i].word != u"OPEN" || !isPunct(all[i + 1], u':'))
      continue;
    const Token &name = all[i + 2];
    const Token &f = all[i + 3];
    if (!f.quoted && f.word == u"FOR" && name.end > name.start && !out.contains(name.word))
      out << name.word;
  }
  return out;
}

QList<PlSqlUnit::CallSite> PlSqlUnit::callSites(const QString &text) {
  const std::vector<Token> all = tokens(text);
  QList<CallSite> out;
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    // A name right after '.' or ':' is a later dotted part or a bind, never the start of a call.
    if (!isName(all[i]) || isListKeyword(all[i]) || (i > 0 && (isPunct(all[i - 1], u'.') || isPunct(all[i - 1], u':'))))
      continue;
    CallSite site;
    size_t j = i;
    site.name << all[j].word;
    while (j + 2 < n && isPunct(all[j + 1], u'.') && isName(all[j + 2])) {
      j += 2;
      site.name << all[j].word;
    }
    // ":r := f(...)": the result goes to a bind.
    if (i >= 4 && isPunct(all[i - 1], u'=') && isPunct(all[i - 2], u':') && isPunct(all[i - 4], u':') &&
        all[i - 2].end == all[i - 1].start)
      site.binds.append({all[i - 3].word, 0, QString()});
    // Example "p(:a, x => :b)": tokens p ( : A , X = > : B. The comma ends a 2-token argument,
    // giving bind A at position 1. The closing parenthesis ends a 5-token one, giving bind B at
    // position 2 named X.
    if (j + 1 < n && isPunct(all[j + 1], u'(')) {
      // Split the argument list at its top-level commas.
      int depth = 0, position = 1;
      size_t argStart = j + 2;
      for (size_t k = j + 1; k < n; ++k) {
        const bool open = isPunct(all[k], u'('), close = isPunct(all[k], u')'), comma = isPunct(all[k], u',');
        if (open) {
          ++depth;
          continue;
        }
        // Only depth 1 separates arguments. Any other argument shape, such as an expression around
        // a bind, advances the position but records nothing.
        if ((close && depth == 1) || (comma && depth == 1)) {
          const size_t len = k - argStart;
          if (len == 2 && isPunct(all[argStart], u':'))
            site.binds.append({all[argStart + 1].word, position, QString()});
          else if (len == 5 && isName(all[argStart]) && isPunct(all[argStart + 1], u'=') &&
                   isPunct(all[argStart + 2], u'>') && isPunct(all[argStart + 3], u':'))
            site.binds.append({all[argStart + 4].word, position, all[argStart].word});
          ++position;
          argStart = k + 1;
        }
        if (close && --depth == 0)
          break;
      }
    }
    if (!site.binds.isEmpty())
      out << site;
    // Resuming right after the dotted name leaves the argument tokens to be scanned too, so nested
    // calls inside them are also found.
    i = j;
  }
  return out;
}

} // namespace quarn
