#pragma once
// Splits SQL text into the words the formatter lays out, one at a time, so
// that formatting a large script needs no memory beyond its text.
//
// Quoted strings (with Oracle's q'x...x' and nq'x...x' forms), quoted
// identifiers and comments are protected: their characters are kept as
// written. A literal or identifier is part of the word around it (N'x',
// "T".COL, 'a'||'b'); a comment is a word of its own; "," "(" ")" ";" are
// always words of their own. Line breaks between words are counted because
// blank lines and a "/" alone on its line mean something to the editor and to
// SQL*Plus. An unterminated quote or comment runs to the end of the text.

#include <QStringView>

namespace quarn::sqlformat {

enum class WordKind : quint8 {
  Plain,         // anything else, possibly holding quoted parts
  Comma,
  Open,
  Close,
  Semicolon,
  BlockComment,
  LineComment,   // ends before its line break, trailing blanks trimmed
};

struct Word {
  qsizetype start = 0;          // range in the text
  qsizetype end = 0;
  WordKind kind = WordKind::Plain;
  quint8 breaksBefore = 0;      // line breaks in the whitespace before it, at most 2
  bool commentAtLineStart = false; // a comment right after a CR or LF
  bool open = false;            // holds an unterminated quote or comment

  qsizetype length() const { return end - start; }
  bool isComment() const { return kind == WordKind::BlockComment || kind == WordKind::LineComment; }
};

class WordScanner {
public:
  explicit WordScanner(QStringView text) : text_(text) {}

  // The next word; false at the end of the text. Banners of earlier runs of
  // the formatter are skipped with the line break after them.
  bool next(Word *word);

private:
  QStringView text_;
  qsizetype pos_ = 0;
  int breaks_ = 0;
};

// One past the end of the quoted item that starts with the quote character
// at pos (' or "), or the end of the text when it is not closed.
qsizetype quotedEnd(QStringView text, qsizetype pos, bool *terminated);

// Calls f(from, to, quoted) for the consecutive pieces of a plain word.
template <typename F>
void forEachPiece(QStringView text, const Word &w, F &&f)
{
  qsizetype p = w.start;
  qsizetype run = p;
  while (p < w.end) {
    const QChar c = text[p];
    if (c == u'\'' || c == u'"') {
      if (run < p)
        f(run, p, false);
      bool terminated = false;
      const qsizetype e = qMin(quotedEnd(text, p, &terminated), w.end);
      f(p, e, true);
      p = run = e;
    } else {
      ++p;
    }
  }
  if (run < w.end)
    f(run, w.end, false);
}

// Whether a block comment is a banner written by the formatter.
bool isFormatterBanner(QStringView blockComment);

} // namespace quarn::sqlformat
