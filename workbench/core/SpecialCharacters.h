#pragma once
// The pages of the special-character dialog: the characters of the Korean
// double-byte code page (KS X 1001 through code page 949), page by page, as
// Unicode text. Codes that the code page leaves unassigned are skipped, so
// a list never offers a character that would paste as garbage; the line
// drawing page gives the Unicode box-drawing characters.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct SpecialCharPage {
  QString caption;
  int columns = 30;
  QStringList characters;
};

class SpecialCharacters {
public:
  static QList<SpecialCharPage> pages();
  // Characters of lead bytes [leadFrom, leadTo] x trail bytes [trailFrom,
  // trailTo], lead outer, both ascending.
  static QStringList range(int leadFrom, int leadTo, int trailFrom, int trailTo);
  // The line buttons of the ASCII page: horizontal, vertical, the four
  // corners, the four tees and the cross.
  static QString lineCharacters();
};

} // namespace quarn
