/*
 * Builds the special-character dialog's pages by converting every two-byte code of a lead-byte by
 * trail-byte grid from CP949 (or EUC-KR when iconv lacks CP949) to UTF-8, keeping only codes that
 * convert completely to one real character; the ASCII page is built directly from code points.
 */
#include "workbench/core/SpecialCharacters.h"

#include <QCoreApplication>

#include <iconv.h>

namespace quarn {

namespace {
struct CharText {
  // Gives the anonymous helper a tr() with translation context "SpecialCharacters", since that
  // class has no QObject base of its own.
  Q_DECLARE_TR_FUNCTIONS(SpecialCharacters)
};
} // namespace

QStringList SpecialCharacters::range(int leadFrom, int leadTo, int trailFrom, int trailTo) {
  QStringList out;
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == iconv_t(-1))
    cd = iconv_open("UTF-8", "EUC-KR");
  if (cd == iconv_t(-1))
    return out;
  for (int lead = leadFrom; lead <= leadTo; ++lead)
    for (int trail = trailFrom; trail <= trailTo; ++trail) {
      char in[2] = {char(lead), char(trail)};
      char buf[8];
      char *ip = in;
      char *op = buf;
      size_t il = 2, ol = sizeof buf;
      // Resets the converter's state before each code so that a failed or partial conversion
      // cannot affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A code is skipped when iconv rejects it or leaves input unconsumed; il != 0 means the two
      // bytes did not form one complete character.
      if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0)
        continue;
      // op - buf is the number of UTF-8 bytes iconv wrote.
      const QString s = QString::fromUtf8(buf, int(op - buf));
      if (s.size() >= 1 && !s.at(0).isNull() && s != QStringLiteral("\uFFFD"))
        out << s;
    }
  iconv_close(cd);
  return out;
}

QString SpecialCharacters::lineCharacters() { return QStringLiteral("─│┌┐┘└├┬┤┴┼"); }

QList<SpecialCharPage> SpecialCharacters::pages() {
  QList<SpecialCharPage> p;
  p << SpecialCharPage{CharText::tr("특수 문자"), 30, range(0xA1, 0xA2, 0xA1, 0xE5)};
  p << SpecialCharPage{CharText::tr("영어,한글"), 30, range(0xA3, 0xA5, 0xA1, 0xFE)};
  p << SpecialCharPage{CharText::tr(" 선 문자 "), 30, range(0xA6, 0xA6, 0xA1, 0xE4)};
  p << SpecialCharPage{CharText::tr("단위 문자"), 30, range(0xA7, 0xA7, 0xA1, 0xEF)};
  p << SpecialCharPage{CharText::tr("차례 문자"), 30, range(0xA8, 0xA9, 0xA1, 0xFE)};
  p << SpecialCharPage{CharText::tr("일어,러시아어"), 30, range(0xAA, 0xAC, 0xA1, 0xFE)};
  QStringList ascii;
  // Printable ASCII from space to tilde, 95 characters, laid out in 25 columns instead of 30.
  for (int c = 0x20; c < 0x7F; ++c)
    ascii << QString(QChar(c));
  p << SpecialCharPage{CharText::tr("ASCII문자"), 25, ascii};
  p << SpecialCharPage{CharText::tr("전체문자"), 30, range(0xA1, 0xFE, 0xA1, 0xFE)};
  return p;
}

} // namespace quarn
