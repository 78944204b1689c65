#pragma once
// Splits SQL text into the words the formatter lays out. Quoted strings
// (with Oracle's q'x...x' and nq'x...x' forms), quoted identifiers and
// comments are protected: their characters are kept as written. A literal or
// identifier is part of the word around it (N'x', "T".COL, 'a'||'b'); a
// comment is a word of its own; "," "(" ")" ";" are always words of their own.
// Line breaks between words are counted because blank lines and a "/" alone
// on its line mean something to the editor and to SQL*Plus.

#include <QList>
#include <QStringView>

namespace quarn::sqlformat {

enum class WordKind : quint8 {
  Plain,         // anything else, possibly holding protected segments
  Comma,
  Open,
  Close,
  Semicolon,
  BlockComment,
  LineComment,   // ends before its line break, trailing blanks trimmed
};

// A protected range [start, end) of the text, copied verbatim.
struct Segment {
  qsizetype start = 0;
  qsizetype end = 0;
};

struct Word {
  qsizetype start = 0;          // range in the text
  qsizetype end = 0;
  int firstSegment = 0;         // its segments: [firstSegment, firstSegment + segmentCount)
  int segmentCount = 0;
  WordKind kind = WordKind::Plain;
  quint8 breaksBefore = 0;      // line breaks in the whitespace before it, at most 2
  bool commentAtLineStart = false; // a comment right after a CR or LF
  bool open = false;            // unterminated quote or comment: runs to the end of the text

  qsizetype length() const { return end - start; }
  bool isComment() const { return kind == WordKind::BlockComment || kind == WordKind::LineComment; }
};

struct Scan {
  QList<Word> words;
  QList<Segment> segments;
  quint8 breaksAtEnd = 0;       // line breaks after the last word
};

// Banners of earlier runs are left out of the words.
Scan scanSql(QStringView text);

// Whether a block comment is a banner written by the formatter.
bool isFormatterBanner(QStringView blockComment);

} // namespace quarn::sqlformat
