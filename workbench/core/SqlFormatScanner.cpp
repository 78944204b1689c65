#include "workbench/core/SqlFormatScanner.h"

namespace quarn::sqlformat {

namespace {

bool isIdentifierChar(QChar c)
{
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool isBlank(QChar c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QChar closingDelimiter(QChar open)
{
  switch (open.unicode()) {
  case u'[': return u']';
  case u'{': return u'}';
  case u'(': return u')';
  case u'<': return u'>';
  default: return open;
  }
}

// Where an alternative-quoting literal starting with the quote at pos ends
// (one past its closing quote), or -1 when pos does not start one. The q (or
// nq) before the quote must begin a word: "xq'" is an identifier and a quote.
qsizetype alternativeQuoteEnd(QStringView text, qsizetype quotePos, bool *terminated)
{
  const qsizetype n = text.size();
  if (quotePos < 1 || quotePos + 1 >= n)
    return -1;
  const QChar q = text[quotePos - 1];
  if (q != u'q' && q != u'Q')
    return -1;
  qsizetype wordStart = quotePos - 1;
  if (wordStart > 0 && (text[wordStart - 1] == u'n' || text[wordStart - 1] == u'N'))
    --wordStart;
  if (wordStart > 0 && isIdentifierChar(text[wordStart - 1]))
    return -1;
  const QChar open = text[quotePos + 1];
  if (isBlank(open))
    return -1;
  const QChar close = closingDelimiter(open);
  for (qsizetype i = quotePos + 2; i + 1 < n; ++i) {
    if (text[i] == close && text[i + 1] == u'\'') {
      *terminated = true;
      return i + 2;
    }
  }
  *terminated = false;
  return n;
}

} // namespace

bool isFormatterBanner(QStringView comment)
{
  return comment.startsWith(u"/* FORMATTED ON") && comment.endsWith(u"*/")
         && comment.contains(u"SQL FORMATTER");
}

Scan scanSql(QStringView text)
{
  Scan scan;
  const qsizetype n = text.size();
  scan.words.reserve(n / 5 + 16);

  qsizetype p = 0;
  int breaks = 0;
  bool inWord = false;
  Word cur;

  auto begin = [&](WordKind kind, qsizetype start) {
    cur = Word{};
    cur.kind = kind;
    cur.start = start;
    cur.firstSegment = int(scan.segments.size());
    cur.breaksBefore = quint8(qMin(breaks, 2));
    breaks = 0;
  };
  auto flush = [&] {
    if (!inWord)
      return;
    cur.end = p;
    scan.words.append(cur);
    inWord = false;
  };
  auto plainWordAt = [&](qsizetype start) {
    if (!inWord) {
      begin(WordKind::Plain, start);
      inWord = true;
    }
  };
  auto protect = [&](qsizetype start, qsizetype end, bool terminated) {
    scan.segments.append(Segment{start, end});
    ++cur.segmentCount;
    if (!terminated)
      cur.open = true;
  };

  while (p < n) {
    const QChar c = text[p];
    const QChar next = p + 1 < n ? text[p + 1] : QChar();
    switch (c.unicode()) {
    case u' ':
    case u'\t':
      flush();
      ++p;
      continue;
    case u'\r':
      flush();
      ++breaks;
      ++p;
      if (p < n && text[p] == u'\n')
        ++p;
      continue;
    case u'\n':
      flush();
      ++breaks;
      ++p;
      continue;
    case u',':
    case u'(':
    case u')':
    case u';': {
      flush();
      const WordKind kind = c == u',' ? WordKind::Comma
                            : c == u'(' ? WordKind::Open
                            : c == u')' ? WordKind::Close
                                        : WordKind::Semicolon;
      begin(kind, p);
      cur.end = p + 1;
      scan.words.append(cur);
      ++p;
      continue;
    }
    case u'/':
      if (next == u'*') {
        flush();
        const qsizetype close = text.indexOf(u"*/", p + 2);
        const qsizetype end = close < 0 ? n : close + 2;
        const QStringView body = text.sliced(p, end - p);
        if (close >= 0 && isFormatterBanner(body)) {
          // Dropped together with the line break written after it, so that
          // its line leaves no blank line behind.
          p = end;
          if (p < n && text[p] == u'\r')
            ++p;
          if (p < n && text[p] == u'\n')
            ++p;
          continue;
        }
        begin(WordKind::BlockComment, p);
        cur.commentAtLineStart = p > 0 && (text[p - 1] == u'\r' || text[p - 1] == u'\n');
        cur.open = close < 0;
        cur.end = end;
        scan.words.append(cur);
        p = end;
        continue;
      }
      break;
    case u'-':
      if (next == u'-') {
        flush();
        qsizetype end = p + 2;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
          ++end;
        qsizetype trimmed = end;
        while (trimmed > p + 2 && (text[trimmed - 1] == u' ' || text[trimmed - 1] == u'\t'))
          --trimmed;
        begin(WordKind::LineComment, p);
        cur.commentAtLineStart = p > 0 && (text[p - 1] == u'\r' || text[p - 1] == u'\n');
        cur.end = trimmed;
        scan.words.append(cur);
        p = end;
        continue;
      }
      break;
    case u'\'': {
      plainWordAt(p);
      bool terminated = false;
      qsizetype end = alternativeQuoteEnd(text, p, &terminated);
      if (end < 0) {
        const qsizetype close = text.indexOf(u'\'', p + 1);
        terminated = close >= 0;
        end = terminated ? close + 1 : n;
      }
      protect(p, end, terminated);
      p = end;
      continue;
    }
    case u'"': {
      plainWordAt(p);
      const qsizetype close = text.indexOf(u'"', p + 1);
      const qsizetype end = close < 0 ? n : close + 1;
      protect(p, end, close >= 0);
      p = end;
      continue;
    }
    default:
      break;
    }
    plainWordAt(p);
    ++p;
  }
  flush();
  scan.breaksAtEnd = quint8(qMin(breaks, 2));
  return scan;
}

} // namespace quarn::sqlformat
