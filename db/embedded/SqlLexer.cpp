#include "db/embedded/SqlLexer.h"

#include "db/DbError.h"
#include "db/SqlText.h"

#include <QHash>
#include <QStringList>
#include <cstring>

namespace quarn::embedded {

namespace {

// The text of an unquoted identifier, upper-cased in one pass (ASCII, the
// common case) or by Qt's case mapping.
QString upperName(const QString &sql, int from, int len) {
  QString s(len, Qt::Uninitialized);
  QChar *o = s.data();
  const QChar *in = sql.constData() + from;
  for (int k = 0; k < len; ++k) {
    const char16_t u = in[k].unicode();
    if (u >= 128) return sql.mid(from, len).toUpper();
    o[k] = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
  }
  return s;
}

// Operator texts shared by every token that spells them.
const QString &opText(const char *op) {
  static const QHash<QByteArray, QString> texts = [] {
    QHash<QByteArray, QString> h;
    for (const char *o : {"||", "<>", "<=", ">=", "=>", ":=", "**", "..", "(", ")", "+", "-", "*", "/", ",", ".", ";", "=", "<", ">", "@",
                          "%", "!", "|", "&", "?", "[", "]", "{", "}", ":"})
      h.insert(QByteArray(o), QString::fromLatin1(o));
    return h;
  }();
  static const QString none;
  auto it = texts.constFind(QByteArray::fromRawData(op, qsizetype(strlen(op))));
  return it == texts.constEnd() ? none : *it;
}

} // namespace

std::vector<Token> tokenize(const QString &sql, int maxTokens) {
  std::vector<Token> out;
  const int n = int(sql.size());
  int i = 0;
  auto at = [&](int k) { return k < n ? sql.at(k) : QChar(); };
  while (i < n && (maxTokens < 0 || int(out.size()) < maxTokens)) {
    const QChar c = sql.at(i);
    if (c.isSpace()) { ++i; continue; }
    if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
      while (i < n && sql.at(i) != QLatin1Char('\n') && sql.at(i) != QLatin1Char('\r')) ++i; // a lone CR ends a line too
      continue;
    }
    if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
      int e = sql.indexOf(QLatin1String("*/"), i + 2);
      i = e < 0 ? n : e + 2;
      continue;
    }
    Token t;
    t.pos = i;
    // q'[...]' and N'...' / NQ'...' literals
    {
      int k = i;
      if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && at(k + 1) == QLatin1Char('\''))
        k += 1;
      else if ((c == QLatin1Char('n') || c == QLatin1Char('N')) &&
               (at(k + 1) == QLatin1Char('q') || at(k + 1) == QLatin1Char('Q')) && at(k + 2) == QLatin1Char('\''))
        k += 1;
      const QChar ck = at(k);
      if ((ck == QLatin1Char('q') || ck == QLatin1Char('Q')) && at(k + 1) == QLatin1Char('\'') && k + 2 < n) {
        const QChar open = sql.at(k + 2);
        const QChar close = SqlText::qQuoteClosing(open);
        int j = k + 3;
        int e = -1;
        while (j < n - 1) {
          if (sql.at(j) == close && sql.at(j + 1) == QLatin1Char('\'')) { e = j; break; }
          ++j;
        }
        if (e < 0) throw DbException(1756, QStringLiteral("quoted string not properly terminated"), i);
        t.kind = Tok::String;
        t.text = sql.mid(k + 3, e - (k + 3));
        i = e + 2;
        t.end = i;
        out.push_back(std::move(t));
        continue;
      }
      if (k != i && ck == QLatin1Char('\'')) {
        i = k; // N'...': fall through to the ordinary string literal
      }
    }
    const QChar d = sql.at(i);
    if (d == QLatin1Char('\'')) {
      QString v;
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        QChar ch = sql.at(j);
        if (ch == QLatin1Char('\'')) {
          if (at(j + 1) == QLatin1Char('\'')) { v += ch; j += 2; continue; }
          closed = true;
          ++j;
          break;
        }
        v += ch;
        ++j;
      }
      if (!closed) throw DbException(1756, QStringLiteral("quoted string not properly terminated"), t.pos);
      t.kind = Tok::String;
      t.text = v;
      i = j;
      t.end = i;
      out.push_back(std::move(t));
      continue;
    }
    if (d == QLatin1Char('"')) {
      int e = sql.indexOf(QLatin1Char('"'), i + 1);
      if (e < 0) throw DbException(1740, QStringLiteral("missing double quote in identifier"), i);
      if (e == i + 1) throw DbException(1741, QStringLiteral("illegal zero-length identifier"), i);
      t.kind = Tok::QuotedIdent;
      t.text = sql.mid(i + 1, e - i - 1);
      i = e + 1;
      t.end = i;
      out.push_back(std::move(t));
      continue;
    }
    if (d.isDigit() || (d == QLatin1Char('.') && at(i + 1).isDigit())) {
      int j = i;
      while (j < n && sql.at(j).isDigit()) ++j;
      if (j < n && sql.at(j) == QLatin1Char('.') && at(j + 1) != QLatin1Char('.')) {
        ++j;
        while (j < n && sql.at(j).isDigit()) ++j;
      }
      if (j < n && (sql.at(j) == QLatin1Char('e') || sql.at(j) == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < n && (sql.at(k) == QLatin1Char('+') || sql.at(k) == QLatin1Char('-'))) ++k;
        if (k < n && sql.at(k).isDigit()) {
          while (k < n && sql.at(k).isDigit()) ++k;
          j = k;
        }
      }
      t.kind = Tok::Number;
      t.text = sql.mid(i, j - i);
      // BINARY_FLOAT / BINARY_DOUBLE suffixes
      if (j < n && (sql.at(j) == QLatin1Char('f') || sql.at(j) == QLatin1Char('F') || sql.at(j) == QLatin1Char('d') ||
                    sql.at(j) == QLatin1Char('D')) && !SqlText::isIdentifierChar(at(j + 1)))
        ++j;
      i = j;
      t.end = i;
      out.push_back(std::move(t));
      continue;
    }
    if (SqlText::isIdentifierStart(d)) {
      int j = i + 1;
      while (j < n && SqlText::isIdentifierChar(sql.at(j))) ++j;
      t.kind = Tok::Ident;
      t.text = upperName(sql, i, j - i);
      i = j;
      t.end = i;
      out.push_back(std::move(t));
      continue;
    }
    if (d == QLatin1Char(':') && i + 1 < n) {
      QChar e = sql.at(i + 1);
      if (e == QLatin1Char('"')) {
        int q = sql.indexOf(QLatin1Char('"'), i + 2);
        if (q > i + 2) {
          t.kind = Tok::Bind;
          t.text = sql.mid(i + 2, q - i - 2);
          i = q + 1;
          t.end = i;
          out.push_back(std::move(t));
          continue;
        }
      }
      if (SqlText::isIdentifierChar(e)) {
        int j = i + 1;
        while (j < n && SqlText::isIdentifierChar(sql.at(j))) ++j;
        t.kind = Tok::Bind;
        t.text = sql.mid(i + 1, j - i - 1).toUpper();
        i = j;
        t.end = i;
        out.push_back(std::move(t));
        continue;
      }
    }
    // operators
    t.kind = Tok::Op;
    bool matched = false;
    if (i + 1 < n && d.unicode() < 128 && sql.at(i + 1).unicode() < 128) {
      static const char *const ops2[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", "=>", ":=", "**", ".."};
      const char two[3] = {char(d.unicode()), char(sql.at(i + 1).unicode()), 0};
      for (const char *op : ops2) {
        if (two[0] == op[0] && two[1] == op[1]) {
          // the "not equal" spellings are one operator
          t.text = opText(op[1] == '=' && (op[0] == '!' || op[0] == '^' || op[0] == '~') ? "<>" : op);
          i += 2;
          matched = true;
          break;
        }
      }
    }
    if (!matched) {
      static const char singles[] = "()+-*/,.;=<>@%!|&?[]{}:";
      const char one[2] = {d.unicode() < 128 ? char(d.unicode()) : '\0', 0};
      if (!one[0] || !strchr(singles, one[0])) throw DbException(911, QStringLiteral("invalid character"), i);
      t.text = opText(one);
      ++i;
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  Token e;
  e.kind = Tok::End;
  e.pos = e.end = n;
  out.push_back(e);
  return out;
}

QString leadingKeyword(const QString &sql, int words) {
  std::vector<Token> toks;
  try {
    toks = tokenize(sql, words);
  } catch (const DbException &) {
    return QString();
  }
  QStringList parts;
  for (const Token &t : toks) {
    if (int(parts.size()) >= words || t.kind != Tok::Ident) break;
    parts << t.text;
  }
  return parts.join(QLatin1Char(' '));
}

} // namespace quarn::embedded
