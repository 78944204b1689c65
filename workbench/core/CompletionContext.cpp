#include "workbench/core/CompletionContext.h"

#include <QList>

namespace quarn {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

struct Tok {
  enum Type { Word, Quoted, Dot, Comma, Open, Close, Semicolon, Other } type;
  QString text;   // words upper case, quoted names as written
  int start = 0;
};

QList<Tok> tokenize(const QString &t) {
  QList<Tok> out;
  int i = 0;
  const int n = int(t.size());
  while (i < n) {
    const QChar c = t[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
      while (i < n && t[i] != u'\n')
        ++i;
    } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
      const qsizetype e = t.indexOf(QStringLiteral("*/"), i + 2);
      i = e < 0 ? n : int(e) + 2;
    } else if (c == u'\'') {
      int j = i + 1;
      while (j < n && !(t[j] == u'\'' && (j + 1 >= n || t[j + 1] != u'\'')))
        j += t[j] == u'\'' ? 2 : 1;
      out.append({Tok::Other, QStringLiteral("'"), i});
      i = j + 1;
    } else if (c == u'"') {
      const qsizetype e = t.indexOf(QLatin1Char('"'), i + 1);
      const int stop = e < 0 ? n : int(e);
      out.append({Tok::Quoted, t.mid(i + 1, stop - i - 1), i});
      i = stop + 1;
    } else if (isWordChar(c)) {
      int j = i;
      while (j < n && isWordChar(t[j]))
        ++j;
      out.append({Tok::Word, t.mid(i, j - i).toUpper(), i});
      i = j;
    } else {
      const Tok::Type type = c == u'.' ? Tok::Dot : c == u',' ? Tok::Comma : c == u'(' ? Tok::Open : c == u')' ? Tok::Close
                             : c == u';' ? Tok::Semicolon : Tok::Other;
      out.append({type, QString(c), i});
      ++i;
    }
  }
  return out;
}

bool isName(const Tok &t) { return t.type == Tok::Word || t.type == Tok::Quoted; }

bool isClauseWord(const QString &w) {
  static const QStringList words = {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION", "INTERSECT",
                                    "MINUS", "EXCEPT", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS",
                                    "NATURAL", "ON", "USING", "SET", "VALUES", "FOR", "FETCH", "OFFSET", "PARTITION",
                                    "SAMPLE", "AS", "SELECT", "FROM", "INTO", "WITH", "RETURNING", "LATERAL", "PIVOT",
                                    "UNPIVOT", "MODEL", "WINDOW", "LIMIT", "AND", "OR"};
  return words.contains(w);
}

// The statement around pos: from after the previous ";" to the next one.
void statementBounds(const QList<Tok> &toks, int pos, int *from, int *to) {
  *from = 0;
  *to = int(toks.size());
  for (int i = 0; i < toks.size(); ++i) {
    if (toks[i].type != Tok::Semicolon)
      continue;
    if (toks[i].start < pos)
      *from = i + 1;
    else {
      *to = i;
      break;
    }
  }
}

} // namespace

QString CompletionContext::wordBefore(const QString &text, int caret, int *start) {
  int s = qBound(0, caret, int(text.size()));
  while (s > 0 && isWordChar(text[s - 1]))
    --s;
  if (start)
    *start = s;
  return text.mid(s, caret - s);
}

bool CompletionContext::resolveAlias(const QString &text, int pos, const QString &alias, QString *owner, QString *table) {
  const QList<Tok> toks = tokenize(text);
  int from = 0, to = 0;
  statementBounds(toks, pos, &from, &to);
  // Table references follow FROM, JOIN, UPDATE, INTO or a comma inside a FROM list.
  bool inFrom = false;
  for (int i = from; i < to; ++i) {
    const Tok &t = toks[i];
    if (t.type == Tok::Word && (t.text == u"FROM" || t.text == u"JOIN" || t.text == u"UPDATE" || t.text == u"INTO")) {
      inFrom = t.text != u"JOIN" ? true : inFrom;
    } else if (t.type == Tok::Word && isClauseWord(t.text) && t.text != u"AS") {
      if (t.text != u"INNER" && t.text != u"LEFT" && t.text != u"RIGHT" && t.text != u"FULL" && t.text != u"OUTER" &&
          t.text != u"CROSS" && t.text != u"NATURAL")
        inFrom = false;
      continue;
    } else if (!(t.type == Tok::Comma && inFrom)) {
      continue;
    }
    // A name chain: a [. b] [@link], then an optional [AS] alias.
    int k = i + 1;
    if (k >= to || !isName(toks[k]) || (toks[k].type == Tok::Word && isClauseWord(toks[k].text)))
      continue;
    QString first = toks[k].text, second;
    ++k;
    if (k + 1 < to && toks[k].type == Tok::Dot && isName(toks[k + 1])) {
      second = toks[k + 1].text;
      k += 2;
    }
    while (k < to && toks[k].type == Tok::Other && toks[k].text == u"@")   // db link: skip its name
      k += 2;
    const QString tab = second.isEmpty() ? first : second;
    const QString own = second.isEmpty() ? QString() : first;
    if (k < to && toks[k].type == Tok::Word && toks[k].text == u"AS")
      ++k;
    QString al;
    if (k < to && isName(toks[k]) && !(toks[k].type == Tok::Word && isClauseWord(toks[k].text)))
      al = toks[k].text;
    if (al == alias || tab == alias) {
      *owner = own;
      *table = tab;
      return true;
    }
  }
  return false;
}

CompletionRequest CompletionContext::at(const QString &text, int caret, const QStringList &schemas) {
  CompletionRequest r;
  caret = qBound(0, caret, int(text.size()));
  r.typed = wordBefore(text, caret, &r.wordStart);
  int dot = r.wordStart - 1;
  if (dot < 0 || text[dot] != u'.') {
    r.kind = CompletionRequest::Kind::Tables;
    return r;
  }
  // The qualifier before the dot: a plain or a quoted name.
  QString q;
  if (dot > 0 && text[dot - 1] == u'"') {
    const qsizetype open = text.lastIndexOf(QLatin1Char('"'), dot - 2);
    if (open < 0)
      return r;
    q = text.mid(open + 1, dot - 1 - open - 1);
  } else {
    int s = dot;
    while (s > 0 && isWordChar(text[s - 1]))
      --s;
    q = text.mid(s, dot - s).toUpper();
  }
  if (q.isEmpty())
    return r;
  r.qualifier = q;
  if (schemas.contains(q)) {
    r.kind = CompletionRequest::Kind::Tables;
    r.owner = q;
    return r;
  }
  QString owner, table;
  if (resolveAlias(text, caret, q, &owner, &table)) {
    r.kind = CompletionRequest::Kind::Columns;
    r.owner = owner;
    r.table = table;
    return r;
  }
  // Not a table of this statement: perhaps a package.
  r.kind = CompletionRequest::Kind::Members;
  r.table = q;
  return r;
}

} // namespace quarn
