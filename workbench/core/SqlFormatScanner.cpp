/*
 * Scans SQL text into formatter words one at a time, tracking only the read position and the line
 * breaks seen since the last word. Quoted items are found by quotedEnd, which first tries Oracle's
 * alternative quoting and otherwise looks for the next matching quote character; plain words
 * absorb any quoted items inside them. Formatter banners from earlier runs are recognised by their
 * fixed start, end and contents and skipped along with the line break after them.
 */
#include "workbench/core/SqlFormatScanner.h"

#include "db/SqlText.h"

namespace quarn::sqlformat {

namespace {

bool isBlank(QChar c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isPunctuation(QChar c)
{
  return c == u',' || c == u'(' || c == u')' || c == u';';
}

// Where an alternative-quoting literal whose quote is at quotePos ends, or -1
// when the quote does not start one. The q (or nq) before the quote must
// begin a word: in "xq'" the q belongs to the name x q.
qsizetype alternativeQuoteEnd(QStringView text, qsizetype quotePos, bool *terminated)
{
  const qsizetype n = text.size();
  // An alternative literal needs the q before the quote and at least one delimiter character after
  // it.
  if (quotePos < 1 || quotePos + 1 >= n)
    return -1;
  const QChar q = text[quotePos - 1];
  if (q != u'q' && q != u'Q')
    return -1;
  qsizetype wordStart = quotePos - 1;
  // Steps back over an N so that nq'…' counts as starting at the N.
  if (wordStart > 0 && (text[wordStart - 1] == u'n' || text[wordStart - 1] == u'N'))
    --wordStart;
  // The q or nq must not continue an identifier; otherwise the quote is an ordinary one.
  if (wordStart > 0 && SqlText::isIdentifierChar(text[wordStart - 1]))
    return -1;
  const QChar open = text[quotePos + 1];
  // A blank after the quote cannot be a delimiter, so such text is read as an ordinary literal.
  if (isBlank(open))
    return -1;
  const QChar close = SqlText::qQuoteClosing(open);
  // Looks for the closing delimiter followed by a quote: in q'[it's]' the delimiter is [ and the
  // literal ends after "]'", the inner quote being plain content.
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

qsizetype quotedEnd(QStringView text, qsizetype pos, bool *terminated)
{
  // Only single quotes can start an alternative literal.
  if (text[pos] == u'\'') {
    const qsizetype alt = alternativeQuoteEnd(text, pos, terminated);
    if (alt >= 0)
      return alt;
  }
  // An ordinary item ends at the next same quote character; a doubled quote as in 'it''s' closes
  // and reopens, and the word scanner joins both parts into one word.
  const qsizetype close = text.indexOf(text[pos], pos + 1);
  *terminated = close >= 0;
  return close < 0 ? text.size() : close + 1;
}

bool isFormatterBanner(QStringView comment)
{
  return comment.startsWith(u"/* FORMATTED ON") && comment.endsWith(u"*/")
         && comment.contains(u"SQL FORMATTER");
}

bool WordScanner::next(Word *word)
{
  const QStringView text = text_;
  const qsizetype n = text.size();
  qsizetype p = pos_;
  for (;;) {
    while (p < n) {
      const QChar c = text[p];
      if (c == u' ' || c == u'\t') {
        ++p;
      } else if (c == u'\r') {
        // CRLF counts as one break.
        ++breaks_;
        ++p;
        if (p < n && text[p] == u'\n')
          ++p;
      } else if (c == u'\n') {
        ++breaks_;
        ++p;
      } else {
        break;
      }
    }
    if (p >= n) {
      pos_ = p;
      return false;
    }

    Word w;
    w.start = p;
    // Breaks are capped at 2 since the formatter only tells one break from a blank line; a skipped
    // banner does not reset the count, so breaks before it still count for the next word.
    w.breaksBefore = quint8(qMin(breaks_, 2));
    const QChar c = text[p];
    const QChar next = p + 1 < n ? text[p + 1] : QChar();

    if (c == u'/' && next == u'*') {
      const qsizetype close = text.indexOf(u"*/", p + 2);
      const qsizetype end = close < 0 ? n : close + 2;
      // Only a closed comment can be a banner.
      if (close >= 0 && isFormatterBanner(text.sliced(p, end - p))) {
        // Dropped together with the line break written after it, so that
        // its line leaves no blank line behind.
        p = end;
        if (p < n && text[p] == u'\r')
          ++p;
        if (p < n && text[p] == u'\n')
          ++p;
        continue;
      }
      w.kind = WordKind::BlockComment;
      w.commentAtLineStart = p > 0 && (text[p - 1] == u'\r' || text[p - 1] == u'\n');
      w.open = close < 0;
      w.end = end;
    } else if (c == u'-' && next == u'-') {
      qsizetype end = p + 2;
      while (end < n && text[end] != u'\r' && text[end] != u'\n')
        ++end;
      qsizetype trimmed = end;
      // Trailing blanks are cut from the line comment, but never the "--" itself.
      while (trimmed > p + 2 && (text[trimmed - 1] == u' ' || text[trimmed - 1] == u'\t'))
        --trimmed;
      w.kind = WordKind::LineComment;
      w.commentAtLineStart = p > 0 && (text[p - 1] == u'\r' || text[p - 1] == u'\n');
      w.end = trimmed;
      p = end;   // the trimmed blanks are whitespace before the next word
    } else if (isPunctuation(c)) {
      w.kind = c == u',' ? WordKind::Comma
               : c == u'(' ? WordKind::Open
               : c == u')' ? WordKind::Close
                           : WordKind::Semicolon;
      w.end = p + 1;
    } else {
      qsizetype e = p;
      while (e < n) {
        const QChar d = text[e];
        if (isBlank(d) || isPunctuation(d))
          break;
        // A comment start ends a plain word, so "a--x" yields a and then a line comment.
        if (e + 1 < n && ((d == u'/' && text[e + 1] == u'*') || (d == u'-' && text[e + 1] == u'-')))
          break;
        if (d == u'\'' || d == u'"') {
          bool terminated = false;
          e = quotedEnd(text, e, &terminated);
          if (!terminated)
            w.open = true;
        } else {
          ++e;
        }
      }
      w.end = e;
    }
    breaks_ = 0;
    // A line comment's scan position is past its trimmed blanks; for the other words it is at the
    // word's end.
    pos_ = qMax(p, w.end);
    *word = w;
    return true;
  }
}

} // namespace quarn::sqlformat
