#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"

#include "db/DbError.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quarn::embedded {

namespace {

const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

[[noreturn]] void fmtError(int code, const char *text) { throw DbException(code, QString::fromLatin1(text)); }

// Case of a text element follows the case of its first two letters: MON -> JAN, Mon -> Jan, mon -> jan.
QString applyCase(const QString &upperWord, const QString &elemAsWritten) {
  if (elemAsWritten.isEmpty()) return upperWord;
  const QChar a = elemAsWritten.at(0);
  const QChar b = elemAsWritten.size() > 1 ? elemAsWritten.at(1) : a;
  if (a.isLower()) return upperWord.toLower();
  if (b.isLower()) return upperWord.left(1) + upperWord.mid(1).toLower();
  return upperWord;
}

QString pad(qint64 v, int width, bool fm) {
  QString s = QString::number(std::llabs(v));
  if (!fm) s = s.rightJustified(width, QLatin1Char('0'));
  if (v < 0) s.prepend(QLatin1Char('-'));
  return s;
}

int dayOfWeek(const DateParts &p) { // 0 = Sunday
  return QDate(p.year, p.month, p.day).dayOfWeek() % 7;
}

int dayOfYear(const DateParts &p) { return QDate(p.year, p.month, p.day).dayOfYear(); }

struct Elem {
  QString key;  // upper-cased element, "" for literal
  QString raw;  // as written (for case) or literal text
};

const char *const kElems[] = {"SYYYY", "YYYY", "IYYY", "RRRR", "SYEAR", "YEAR", "MONTH", "SSSSS", "HH24", "HH12",
                              "A.M.", "P.M.", "YYY", "IYY", "MON", "DDD", "DAY", "FF1", "FF2", "FF3", "FF4",
                              "FF5", "FF6", "FF7", "FF8", "FF9", "TZH", "TZM", "TZR", "YY", "IY", "RR", "MM",
                              "DD", "DY", "HH", "MI", "SS", "FF", "AM", "PM", "WW", "IW", "FM", "FX", "RM",
                              "CC", "TH", "SP", "Y", "I", "D", "Q", "W", "J", "X"};

std::vector<Elem> splitFormat(const QString &fmt) {
  std::vector<Elem> out;
  const QString up = fmt.toUpper();
  int i = 0;
  const int n = int(fmt.size());
  while (i < n) {
    const QChar c = fmt.at(i);
    if (c == QLatin1Char('"')) {
      int e = fmt.indexOf(QLatin1Char('"'), i + 1);
      if (e < 0) e = n;
      out.push_back({QString(), fmt.mid(i + 1, e - i - 1)});
      i = e + 1;
      continue;
    }
    bool matched = false;
    for (const char *el : kElems) {
      const QLatin1String e(el);
      if (up.mid(i, e.size()) == e) {
        out.push_back({QString(e), fmt.mid(i, e.size())});
        i += int(e.size());
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (c.isLetterOrNumber()) fmtError(1821, "date format not recognized");
    out.push_back({QString(), QString(c)});
    ++i;
  }
  return out;
}

int isoWeekYear(const DateParts &p, int *week) {
  int y = 0;
  int w = QDate(p.year, p.month, p.day).weekNumber(&y);
  if (week) *week = w;
  return y;
}

} // namespace

int daysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

double julianFromParts(const DateParts &p) {
  const qint64 jdn = QDate(p.year, p.month, p.day).toJulianDay();
  return double(jdn) - 0.5 + (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0 + p.nanos / 86400.0e9;
}

DateParts partsFromJulian(double jd, bool keepFraction) {
  DateParts p;
  double x = jd + 0.5;
  double jdnF = std::floor(x);
  double frac = x - jdnF;
  qint64 jdn = qint64(jdnF);
  qint64 secs = 0;
  int nanos = 0;
  if (keepFraction) {
    qint64 ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000) { ms -= 86400000; ++jdn; }
    secs = ms / 1000;
    nanos = int(ms % 1000) * 1000000;
  } else {
    secs = std::llround(frac * 86400.0);
    if (secs >= 86400) { secs -= 86400; ++jdn; }
  }
  const QDate d = QDate::fromJulianDay(jdn);
  p.year = d.year();
  p.month = d.month();
  p.day = d.day();
  p.hour = int(secs / 3600);
  p.minute = int((secs / 60) % 60);
  p.second = int(secs % 60);
  p.nanos = nanos;
  return p;
}

// The same sum as julianFromParts(), from the day number QDate keeps: no
// round trip through year, month and day (this runs for every bound date).
double julianFromDateTime(const QDateTime &dt) {
  const QDate d = dt.date();
  const int ms = dt.time().msecsSinceStartOfDay();
  const int secs = ms / 1000, hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
  const int nanos = ms % 1000 * 1000000;
  return double(d.toJulianDay()) - 0.5 + (hour * 3600.0 + minute * 60.0 + second) / 86400.0 + nanos / 86400.0e9;
}

QDateTime dateTimeFromJulian(double jd, bool timestamp) {
  const DateParts p = partsFromJulian(jd, timestamp);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.nanos / 1000000));
}

double julianNow(bool withFraction) {
  QDateTime now = QDateTime::currentDateTime();
  if (!withFraction) now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  return julianFromDateTime(now);
}

// ---------------------------------------------------------------- numbers

int decimalChars(double v, char *buf, int size) {
  if (!std::isfinite(v) || size < 32) return 0;
  if (v == 0) { buf[0] = '0'; return 1; }
  if (std::fabs(v) < 9.0e15 && v == std::floor(v)) {
    const auto r = std::to_chars(buf, buf + size, qint64(v));
    return int(r.ptr - buf);
  }
  const double a = std::fabs(v);
  if (a < 1e-6 || a >= 1e15) return 0;
  // the shortest text that reads back as v; within 15 significant digits it is
  // what decimalText() gives
  const auto r = std::to_chars(buf, buf + size, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  int digits = 0;
  bool leading = true;
  for (const char *p = buf; p < r.ptr; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (leading && *p == '0') continue;
    leading = false;
    ++digits;
  }
  return digits <= 15 ? int(r.ptr - buf) : 0;
}

QString decimalText(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
  if (v == 0) return QStringLiteral("0");
  if (std::fabs(v) < 9.0e15 && v == std::floor(v)) return QString::number(qint64(v));
  // a double stands for the decimal of at most 15 digits that reads back as
  // it: sixteen would invent a digit for about one such value in twelve
  return OraNumber::fromDouble(v).qtext();
}

QString oraNumberText(qint64 v) { return QString::number(v); }

QString oraNumberText(double v) {
  if (std::isnan(v)) return QStringLiteral("Nan");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("~") : QStringLiteral("-~");
  const double a = std::fabs(v);
  if (a != 0 && (a >= 1e40 || a < 1e-39)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14E", v);
    QString s = QString::fromLatin1(buf);
    const int e = int(s.indexOf(QLatin1Char('E')));
    QString mant = s.left(e);
    while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
    if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
    int exp = s.mid(e + 1).toInt();
    return mant + QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::abs(exp)).rightJustified(2, QLatin1Char('0'));
  }
  QString s = decimalText(v);
  if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  return s;
}

std::optional<double> parseOraNumber(const QString &in, bool *isInteger, qint64 *intValue) {
  const QString s = in.trimmed();
  if (s.isEmpty()) return std::nullopt;
  int i = 0;
  const int n = int(s.size());
  if (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) ++i;
  int digits = 0;
  bool point = false, exp = false;
  for (; i < n; ++i) {
    const QChar c = s.at(i);
    if (c.isDigit()) { ++digits; continue; }
    if (c == QLatin1Char('.') && !point && !exp) { point = true; continue; }
    if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits && !exp) {
      exp = true;
      if (i + 1 < n && (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'))) ++i;
      if (i + 1 >= n) return std::nullopt;
      continue;
    }
    return std::nullopt;
  }
  if (!digits) return std::nullopt;
  bool ok = false;
  if (!point && !exp) {
    qint64 iv = s.toLongLong(&ok);
    if (ok) {
      if (isInteger) *isInteger = true;
      if (intValue) *intValue = iv;
      return double(iv);
    }
  }
  double d = s.toDouble(&ok);
  if (!ok) return std::nullopt;
  if (isInteger) {
    *isInteger = false;
    if (std::fabs(d) < 9.0e15 && d == std::floor(d)) {
      *isInteger = true;
      if (intValue) *intValue = qint64(d);
    }
  }
  return d;
}

// ---------------------------------------------------------------- dates

QString formatDate(double jd, const QString &fmt, bool timestamp) {
  const DateParts p = partsFromJulian(jd, true);
  const std::vector<Elem> elems = splitFormat(fmt);
  QString out;
  bool fm = false;
  QString lastNumeric;
  for (size_t k = 0; k < elems.size(); ++k) {
    const Elem &e = elems[k];
    const QString &key = e.key;
    if (key.isEmpty()) { out += e.raw; continue; }
    QString piece;
    bool numeric = true;
    if (key == QLatin1String("FM")) { fm = !fm; continue; }
    if (key == QLatin1String("FX")) continue;
    if (key == QLatin1String("YYYY") || key == QLatin1String("RRRR") || key == QLatin1String("SYYYY")) piece = pad(p.year, 4, fm);
    else if (key == QLatin1String("IYYY")) piece = pad(isoWeekYear(p, nullptr), 4, fm);
    else if (key == QLatin1String("YYY") || key == QLatin1String("IYY")) piece = pad(p.year % 1000, 3, fm);
    else if (key == QLatin1String("YY") || key == QLatin1String("RR") || key == QLatin1String("IY")) piece = pad(p.year % 100, 2, fm);
    else if (key == QLatin1String("Y") || key == QLatin1String("I")) piece = pad(p.year % 10, 1, fm);
    else if (key == QLatin1String("CC")) piece = pad((p.year + 99) / 100, 2, fm);
    else if (key == QLatin1String("MM")) piece = pad(p.month, 2, fm);
    else if (key == QLatin1String("DD")) piece = pad(p.day, 2, fm);
    else if (key == QLatin1String("DDD")) piece = pad(dayOfYear(p), 3, fm);
    else if (key == QLatin1String("D")) piece = pad(dayOfWeek(p) + 1, 1, fm);
    else if (key == QLatin1String("HH") || key == QLatin1String("HH12")) piece = pad(p.hour % 12 == 0 ? 12 : p.hour % 12, 2, fm);
    else if (key == QLatin1String("HH24")) piece = pad(p.hour, 2, fm);
    else if (key == QLatin1String("MI")) piece = pad(p.minute, 2, fm);
    else if (key == QLatin1String("SS")) piece = pad(p.second, 2, fm);
    else if (key == QLatin1String("SSSSS")) piece = pad(p.hour * 3600 + p.minute * 60 + p.second, 5, fm);
    else if (key == QLatin1String("Q")) piece = QString::number((p.month - 1) / 3 + 1);
    else if (key == QLatin1String("WW")) piece = pad((dayOfYear(p) - 1) / 7 + 1, 2, fm);
    else if (key == QLatin1String("W")) piece = QString::number((p.day - 1) / 7 + 1);
    else if (key == QLatin1String("IW")) { int w = 0; isoWeekYear(p, &w); piece = pad(w, 2, fm); }
    else if (key == QLatin1String("J")) piece = pad(QDate(p.year, p.month, p.day).toJulianDay(), 7, fm);
    else if (key.startsWith(QLatin1String("FF"))) {
      int digits = key.size() > 2 ? key.mid(2).toInt() : (timestamp ? 6 : 9);
      QString ns = QString::number(p.nanos).rightJustified(9, QLatin1Char('0'));
      piece = ns.left(digits);
    } else {
      numeric = false;
      if (key == QLatin1String("MON")) piece = applyCase(QString::fromLatin1(kMonths[p.month - 1]).left(3), e.raw);
      else if (key == QLatin1String("MONTH")) {
        piece = applyCase(QString::fromLatin1(kMonths[p.month - 1]), e.raw);
        if (!fm) piece = piece.leftJustified(9, QLatin1Char(' '));
      } else if (key == QLatin1String("DY")) piece = applyCase(QString::fromLatin1(kDays[dayOfWeek(p)]).left(3), e.raw);
      else if (key == QLatin1String("DAY")) {
        piece = applyCase(QString::fromLatin1(kDays[dayOfWeek(p)]), e.raw);
        if (!fm) piece = piece.leftJustified(9, QLatin1Char(' '));
      } else if (key == QLatin1String("AM") || key == QLatin1String("PM")) piece = applyCase(p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), e.raw);
      else if (key == QLatin1String("A.M.") || key == QLatin1String("P.M.")) piece = applyCase(p.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), e.raw);
      else if (key == QLatin1String("YEAR") || key == QLatin1String("SYEAR")) piece = applyCase(QString::number(p.year), e.raw);
      else if (key == QLatin1String("RM")) {
        static const char *const rm[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
        piece = applyCase(QString::fromLatin1(rm[p.month - 1]), e.raw);
      } else if (key == QLatin1String("TZH")) piece = QStringLiteral("+00");
      else if (key == QLatin1String("TZM")) piece = QStringLiteral("00");
      else if (key == QLatin1String("TZR")) piece = QStringLiteral("+00:00");
      else if (key == QLatin1String("X")) piece = QStringLiteral(".");
      else if (key == QLatin1String("TH")) {
        const int v = lastNumeric.toInt();
        const int m100 = v % 100, m10 = v % 10;
        QString suf = (m100 >= 11 && m100 <= 13) ? QStringLiteral("TH")
                      : m10 == 1 ? QStringLiteral("ST") : m10 == 2 ? QStringLiteral("ND") : m10 == 3 ? QStringLiteral("RD") : QStringLiteral("TH");
        piece = applyCase(suf, e.raw);
      } else if (key == QLatin1String("SP")) {
        fmtError(1821, "date format not recognized");
      }
    }
    if (numeric) lastNumeric = piece;
    out += piece;
  }
  return out;
}

double parseDate(const QString &text, const QString &fmtIn, bool timestamp) {
  const QString fmt = fmtIn.isEmpty() ? QStringLiteral("DD-MON-RR") : fmtIn;
  const std::vector<Elem> elems = splitFormat(fmt);
  const QDate today = QDate::currentDate();
  int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0, nanos = 0;
  int hour12 = -1;
  int pm = -1;
  int ddd = -1;
  qint64 julian = -1;
  int sssss = -1;
  const QString s = text;
  const int n = int(s.size());
  int i = 0;
  auto skipSpaces = [&] { while (i < n && s.at(i).isSpace()) ++i; };
  auto readInt = [&](int maxDigits, bool allowSign = false) -> qint64 {
    skipSpaces();
    bool neg = false;
    if (allowSign && i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
      neg = s.at(i) == QLatin1Char('-');
      ++i;
    }
    int start = i;
    while (i < n && i - start < maxDigits && s.at(i).isDigit()) ++i;
    if (i == start) fmtError(1858, "a non-numeric character was found where a numeric was expected");
    qint64 v = s.mid(start, i - start).toLongLong();
    return neg ? -v : v;
  };
  auto matchWord = [&](const char *const *words, int count, bool allowAbbrev) -> int {
    skipSpaces();
    const QString rest = s.mid(i).toUpper();
    for (int k = 0; k < count; ++k) {
      const QString w = QString::fromLatin1(words[k]);
      if (rest.startsWith(w)) { i += int(w.size()); return k; }
    }
    if (allowAbbrev) {
      for (int k = 0; k < count; ++k) {
        const QString w = QString::fromLatin1(words[k]).left(3);
        if (rest.startsWith(w)) { i += 3; return k; }
      }
    }
    return -1;
  };
  auto numericNext = [&](size_t k) {
    if (k >= elems.size()) return false;
    static const QSet<QString> numeric = {QStringLiteral("YYYY"), QStringLiteral("SYYYY"), QStringLiteral("IYYY"), QStringLiteral("RRRR"),
                                          QStringLiteral("RR"),   QStringLiteral("YYY"),   QStringLiteral("YY"),   QStringLiteral("Y"),
                                          QStringLiteral("MM"),   QStringLiteral("DD"),    QStringLiteral("DDD"),  QStringLiteral("HH"),
                                          QStringLiteral("HH12"), QStringLiteral("HH24"),  QStringLiteral("MI"),   QStringLiteral("SS"),
                                          QStringLiteral("SSSSS"), QStringLiteral("J")};
    return numeric.contains(elems[k].key);
  };
  bool anyYear = false;
  for (size_t k = 0; k < elems.size(); ++k) {
    const Elem &e = elems[k];
    const QString &key = e.key;
    if (i >= n) break;
    if (key.isEmpty()) {
      // punctuation and literals: skip whatever separator the input has
      const QString lit = e.raw;
      if (lit.trimmed().isEmpty()) { skipSpaces(); continue; }
      skipSpaces();
      if (s.mid(i, lit.size()).compare(lit, Qt::CaseInsensitive) == 0) { i += int(lit.size()); continue; }
      if (i < n && !s.at(i).isLetterOrNumber()) { ++i; continue; }
      // lenient: a missing separator; but a letter where a number follows does not match
      if (lit.size() == 1 && !lit.at(0).isLetterOrNumber() && (i >= n || !s.at(i).isLetter() || !numericNext(k + 1))) continue;
      fmtError(1861, "literal does not match format string");
    }
    if (key == QLatin1String("FM") || key == QLatin1String("FX")) continue;
    if (key == QLatin1String("YYYY") || key == QLatin1String("SYYYY") || key == QLatin1String("IYYY")) { year = int(readInt(4, true)); anyYear = true; }
    else if (key == QLatin1String("RRRR") || key == QLatin1String("RR")) {
      skipSpaces();
      int start = i;
      qint64 v = readInt(key == QLatin1String("RR") ? 4 : 4);
      if (i - start <= 2) {
        const int cy = today.year() % 100, century = today.year() / 100;
        int c = century;
        if (cy < 50 && v >= 50) c = century - 1;
        else if (cy >= 50 && v < 50) c = century + 1;
        year = int(c * 100 + v);
      } else {
        year = int(v);
      }
      anyYear = true;
    } else if (key == QLatin1String("YYY") || key == QLatin1String("YY") || key == QLatin1String("Y")) {
      skipSpaces();
      int start = i;
      qint64 v = readInt(int(key.size()) == 3 ? 4 : 4);
      if (i - start <= int(key.size())) {
        int m = key.size() == 3 ? 1000 : key.size() == 2 ? 100 : 10;
        year = int(today.year() / m * m + v);
      } else {
        year = int(v);
      }
      anyYear = true;
    } else if (key == QLatin1String("MM")) {
      // MM also reads a month name, as MON and MONTH do
      skipSpaces();
      if (i < n && s.at(i).isLetter()) {
        const int m = matchWord(kMonths, 12, true);
        if (m < 0) fmtError(1843, "not a valid month");
        month = m + 1;
      } else {
        month = int(readInt(2));
      }
    }
    else if (key == QLatin1String("MON") || key == QLatin1String("MONTH")) {
      int m = matchWord(kMonths, 12, true);
      if (m < 0) fmtError(1843, "not a valid month");
      month = m + 1;
    } else if (key == QLatin1String("RM")) {
      static const char *const rm[] = {"XII", "XI", "X", "IX", "VIII", "VII", "VI", "V", "IV", "III", "II", "I"};
      int m = matchWord(rm, 12, false);
      if (m < 0) fmtError(1843, "not a valid month");
      month = 12 - m;
    } else if (key == QLatin1String("DD")) day = int(readInt(2));
    else if (key == QLatin1String("DDD")) ddd = int(readInt(3));
    else if (key == QLatin1String("D")) readInt(1);
    else if (key == QLatin1String("DY") || key == QLatin1String("DAY")) {
      if (matchWord(kDays, 7, true) < 0) fmtError(1846, "not a valid day of the week");
    } else if (key == QLatin1String("HH") || key == QLatin1String("HH12")) hour12 = int(readInt(2));
    else if (key == QLatin1String("HH24")) hour = int(readInt(2));
    else if (key == QLatin1String("MI")) minute = int(readInt(2));
    else if (key == QLatin1String("SS")) second = int(readInt(2));
    else if (key == QLatin1String("SSSSS")) sssss = int(readInt(5));
    else if (key == QLatin1String("J")) julian = readInt(7);
    else if (key.startsWith(QLatin1String("FF"))) {
      skipSpaces();
      int start = i;
      while (i < n && i - start < 9 && s.at(i).isDigit()) ++i;
      QString f = s.mid(start, i - start);
      nanos = f.leftJustified(9, QLatin1Char('0')).toInt();
    } else if (key == QLatin1String("AM") || key == QLatin1String("PM") || key == QLatin1String("A.M.") || key == QLatin1String("P.M.")) {
      static const char *const ap[] = {"A.M.", "P.M.", "AM", "PM"};
      int m = matchWord(ap, 4, false);
      if (m < 0) fmtError(1855, "AM/A.M. or PM/P.M. required");
      pm = m % 2;
    } else if (key == QLatin1String("TZH") || key == QLatin1String("TZM") || key == QLatin1String("TZR") ||
               key == QLatin1String("TH") || key == QLatin1String("X")) {
      skipSpaces();
      while (i < n && !s.at(i).isSpace()) ++i;
    } else {
      fmtError(1821, "date format not recognized");
    }
  }
  skipSpaces();
  if (i < n) fmtError(1830, "date format picture ends before converting entire input string");
  Q_UNUSED(anyYear);
  if (julian >= 0) {
    QDate d = QDate::fromJulianDay(julian);
    year = d.year(); month = d.month(); day = d.day();
  }
  if (year == 0 || year < -4712 || year > 9999) fmtError(1841, "(full) year must be between -4713 and +9999, and not be 0");
  if (ddd >= 0) {
    QDate d = QDate(year, 1, 1).addDays(ddd - 1);
    if (ddd < 1 || d.year() != year) fmtError(1848, "day of year must be between 1 and 365 (366 for leap year)");
    month = d.month(); day = d.day();
  }
  if (month < 1 || month > 12) fmtError(1843, "not a valid month");
  if (day < 1 || day > 31) fmtError(1847, "day of month must be between 1 and last day of month");
  if (day > daysInMonth(year, month)) fmtError(1839, "date not valid for month specified");
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) fmtError(1849, "hour must be between 1 and 12");
    hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && hour < 12) {
    hour += 12;
  }
  if (sssss >= 0) {
    if (sssss > 86399) fmtError(1853, "seconds in day must be between 0 and 86399");
    hour = sssss / 3600; minute = (sssss / 60) % 60; second = sssss % 60;
  }
  if (hour < 0 || hour > 23) fmtError(1850, "hour must be between 0 and 23");
  if (minute < 0 || minute > 59) fmtError(1851, "minutes must be between 0 and 59");
  if (second < 0 || second > 59) fmtError(1852, "seconds must be between 0 and 59");
  DateParts p;
  p.year = year; p.month = month; p.day = day; p.hour = hour; p.minute = minute; p.second = second;
  p.nanos = timestamp ? nanos : 0;
  return julianFromParts(p);
}

// ---------------------------------------------------------------- number formats

QString formatNumber(double v, const QString &fmt) {
  if (!std::isfinite(v)) return oraNumberText(v);
  return formatNumber(OraNumber::fromDouble(v), fmt);
}

QString formatNumber(const OraNumber &exact, const QString &fmtIn) {
  const double v = exact.toDouble();
  QString fmt = fmtIn.toUpper();
  bool fm = false;
  if (fmt.startsWith(QLatin1String("FM"))) { fm = true; fmt.remove(0, 2); }
  if (fmt.contains(QLatin1Char('X'))) {
    // hexadecimal of the rounded non-negative integer
    if (v < 0) return QString(fmt.size() + 1, QLatin1Char('#'));
    const qint64 iv = std::llround(v);
    QString h = QString::number(iv, 16);
    if (fmtIn.contains(QLatin1Char('X'))) h = h.toUpper();
    const int width = int(fmt.count(QLatin1Char('X')) + fmt.count(QLatin1Char('0')));
    if (h.size() > width) return QString(fmt.size() + 1, QLatin1Char('#'));
    if (fmt.startsWith(QLatin1Char('0'))) h = h.rightJustified(width, QLatin1Char('0'));
    else if (!fm) h = h.rightJustified(width + 1, QLatin1Char(' '));
    return h;
  }
  bool mi = false, pr = false, sLead = false, sTrail = false, dollar = false, eeee = false, blankZero = false;
  if (fmt.endsWith(QLatin1String("MI"))) { mi = true; fmt.chop(2); }
  if (fmt.endsWith(QLatin1String("PR"))) { pr = true; fmt.chop(2); }
  if (fmt.startsWith(QLatin1Char('S'))) { sLead = true; fmt.remove(0, 1); }
  else if (fmt.endsWith(QLatin1Char('S'))) { sTrail = true; fmt.chop(1); }
  if (fmt.contains(QLatin1String("EEEE"))) { eeee = true; fmt.remove(QLatin1String("EEEE")); }
  if (fmt.contains(QLatin1Char('$'))) { dollar = true; fmt.remove(QLatin1Char('$')); }
  if (fmt.contains(QLatin1Char('L'))) { dollar = true; fmt.remove(QLatin1Char('L')); }
  if (fmt.startsWith(QLatin1Char('B'))) { blankZero = true; fmt.remove(0, 1); }
  if (fmt.startsWith(QLatin1String("FM"))) { fm = true; fmt.remove(0, 2); }
  for (QChar c : fmt)
    if (!QStringLiteral("90,.GDV").contains(c)) throw DbException(1481, QStringLiteral("invalid number format model"));
  fmt.replace(QLatin1Char('G'), QLatin1Char(','));
  fmt.replace(QLatin1Char('D'), QLatin1Char('.'));
  const int dot = int(fmt.indexOf(QLatin1Char('.')));
  const QString intFmt = dot >= 0 ? fmt.left(dot) : fmt;
  const QString fracFmt = dot >= 0 ? fmt.mid(dot + 1) : QString();
  const int fracDigits = int(fracFmt.count(QLatin1Char('9')) + fracFmt.count(QLatin1Char('0')));
  const int intDigits = int(intFmt.count(QLatin1Char('9')) + intFmt.count(QLatin1Char('0')));
  const bool neg = v < 0;
  double a = std::fabs(v);
  QString body;
  if (eeee) {
    int exp = a == 0 ? 0 : int(std::floor(std::log10(a)));
    double mant = a == 0 ? 0 : a / std::pow(10.0, exp);
    double scale = std::pow(10.0, fracDigits);
    mant = std::round(mant * scale) / scale;
    if (mant >= 10) { mant /= 10; ++exp; }
    body = QString::number(mant, 'f', fracDigits);
    if (fracDigits == 0 && dot >= 0) body += QLatin1Char('.');
    body += QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
            QString::number(std::abs(exp)).rightJustified(2, QLatin1Char('0'));
    if (!fm) body.prepend(QLatin1Char(' '));
  } else {
    // the digits of the exact value, rounded half away from zero
    QString digits = exact.abs().rounded(fracDigits).qtext();
    if (fracDigits > 0) {
      int have = int(digits.indexOf(QLatin1Char('.')));
      if (have < 0) { digits += QLatin1Char('.'); have = int(digits.size()) - 1; }
      digits += QString(fracDigits - (int(digits.size()) - have - 1), QLatin1Char('0'));
    }
    QString ip = fracDigits ? digits.left(digits.indexOf(QLatin1Char('.'))) : digits;
    QString fp = fracDigits ? digits.mid(digits.indexOf(QLatin1Char('.')) + 1) : QString();
    if (ip == QLatin1String("0")) ip.clear();
    if (int(ip.size()) > intDigits) return QString(fmtIn.size() + 1, QLatin1Char('#'));
    // integer part, right to left
    QString outInt;
    int di = int(ip.size()) - 1;
    const int firstZero = int(intFmt.indexOf(QLatin1Char('0')));
    for (int k = int(intFmt.size()) - 1; k >= 0; --k) {
      const QChar f = intFmt.at(k);
      if (f == QLatin1Char(',')) {
        const bool digitLeft = di >= 0 || (firstZero >= 0 && firstZero < k);
        outInt.prepend(digitLeft ? QLatin1Char(',') : QLatin1Char(' '));
        continue;
      }
      if (di >= 0) { outInt.prepend(ip.at(di)); --di; continue; }
      if (f == QLatin1Char('0') || (firstZero >= 0 && k >= firstZero)) outInt.prepend(QLatin1Char('0'));
      else outInt.prepend(QLatin1Char(' '));
    }
    // a lone zero value shows "0" before the point when the format has no room otherwise
    if (ip.isEmpty() && !outInt.contains(QLatin1Char('0')) && fracDigits == 0) {
      if (!outInt.isEmpty()) outInt[outInt.size() - 1] = QLatin1Char('0');
      else outInt = QStringLiteral("0");
    }
    QString outFrac;
    if (dot >= 0) {
      outFrac = QStringLiteral(".") + fp;
      if (fm) {
        // FM drops trailing zeros that come from '9' positions
        int keep = int(outFrac.size());
        for (int k = int(fracFmt.size()) - 1, pos = int(outFrac.size()) - 1; k >= 0 && pos > 0; --k, --pos) {
          if (fracFmt.at(k) == QLatin1Char('9') && outFrac.at(pos) == QLatin1Char('0') && pos == keep - 1) keep = pos;
          else break;
        }
        outFrac = outFrac.left(keep);
      }
    }
    body = outInt + outFrac;
    if (blankZero && v == 0) return QString(body.size() + 1, QLatin1Char(' '));
    // sign goes directly before the first printed character
    QString lead;
    if (dollar) lead += QLatin1Char('$');
    int firstNonBlank = 0;
    while (firstNonBlank < body.size() && body.at(firstNonBlank) == QLatin1Char(' ')) ++firstNonBlank;
    QString sign;
    if (sLead) sign = neg ? QStringLiteral("-") : QStringLiteral("+");
    else if (!mi && !pr && !sTrail) sign = neg ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
    body = body.left(firstNonBlank) + sign + lead + body.mid(firstNonBlank);
    if (fm) body = body.trimmed();
  }
  if (mi) body += neg ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
  if (sTrail) body += neg ? QStringLiteral("-") : QStringLiteral("+");
  if (pr) body = neg ? QStringLiteral("<") + body.trimmed() + QStringLiteral(">") : (fm ? body : QStringLiteral(" ") + body + QStringLiteral(" "));
  if (eeee && neg) {
    int k = 0;
    while (k < body.size() && body.at(k) == QLatin1Char(' ')) ++k;
    if (k > 0) body[k - 1] = QLatin1Char('-');
    else body.prepend(QLatin1Char('-'));
  }
  return body;
}

double parseNumberFormat(const QString &text, const QString &fmt) { return parseNumberFormatExact(text, fmt).toDouble(); }

OraNumber parseNumberFormatExact(const QString &text, const QString &fmtIn) {
  QString fmt = fmtIn.toUpper();
  QString s = text.trimmed();
  bool neg = false;
  if (fmt.contains(QLatin1String("PR")) && s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>'))) {
    neg = true;
    s = s.mid(1, s.size() - 2);
  }
  if ((fmt.endsWith(QLatin1String("MI")) || fmt.endsWith(QLatin1Char('S'))) && (s.endsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('+')))) {
    neg = s.endsWith(QLatin1Char('-'));
    s.chop(1);
  }
  s.remove(QLatin1Char(','));
  s.remove(QLatin1Char('$'));
  s = s.trimmed();
  if (fmt.contains(QLatin1Char('X'))) {
    bool ok = false;
    qint64 v = s.toLongLong(&ok, 16);
    if (!ok) throw DbException(1722, QStringLiteral("invalid number"));
    return OraNumber::fromInt(v);
  }
  auto v = OraNumber::parse(s);
  if (!v) throw DbException(1722, QStringLiteral("invalid number"));
  return neg ? -*v : *v;
}

// ---------------------------------------------------------------- date arithmetic

double truncDate(double jd, const QString &fmtIn) {
  const QString f = fmtIn.isEmpty() ? QStringLiteral("DD") : fmtIn.toUpper();
  DateParts p = partsFromJulian(jd, false);
  p.nanos = 0;
  auto dateOnly = [](int y, int m, int d) { DateParts q; q.year = y; q.month = m; q.day = d; return julianFromParts(q); };
  if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J")) return dateOnly(p.year, p.month, p.day);
  if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH") || f == QLatin1String("RM")) return dateOnly(p.year, p.month, 1);
  if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") || f == QLatin1String("Y") ||
      f == QLatin1String("YEAR") || f == QLatin1String("SYYYY") || f == QLatin1String("SYEAR") || f == QLatin1String("RRRR") || f == QLatin1String("RR"))
    return dateOnly(p.year, 1, 1);
  if (f == QLatin1String("Q")) return dateOnly(p.year, (p.month - 1) / 3 * 3 + 1, 1);
  if (f == QLatin1String("CC") || f == QLatin1String("SCC")) return dateOnly((p.year - 1) / 100 * 100 + 1, 1, 1);
  if (f == QLatin1String("HH") || f == QLatin1String("HH12") || f == QLatin1String("HH24")) { p.minute = 0; p.second = 0; return julianFromParts(p); }
  if (f == QLatin1String("MI")) { p.second = 0; return julianFromParts(p); }
  const double day = dateOnly(p.year, p.month, p.day);
  if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY")) return day - dayOfWeek(p);
  if (f == QLatin1String("IW")) return day - (QDate(p.year, p.month, p.day).dayOfWeek() - 1);
  if (f == QLatin1String("WW")) return day - ((dayOfYear(p) - 1) % 7);
  if (f == QLatin1String("W")) return day - ((p.day - 1) % 7);
  throw DbException(1898, QStringLiteral("too many precision specifiers"));
}

double roundDate(double jd, const QString &fmtIn) {
  const QString f = fmtIn.isEmpty() ? QStringLiteral("DD") : fmtIn.toUpper();
  DateParts p = partsFromJulian(jd, false);
  if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J")) return truncDate(jd + 0.5, f);
  if (f == QLatin1String("HH") || f == QLatin1String("HH12") || f == QLatin1String("HH24")) return truncDate(jd + 1.0 / 48, f);
  if (f == QLatin1String("MI")) return truncDate(jd + 1.0 / 2880, f);
  if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH") || f == QLatin1String("RM"))
    return p.day >= 16 ? addMonths(truncDate(jd, f), 1) : truncDate(jd, f);
  if (f == QLatin1String("Q")) {
    const int inQ = (p.month - 1) % 3;
    const bool up = inQ > 1 || (inQ == 1 && p.day >= 16);
    return up ? addMonths(truncDate(jd, f), 3) : truncDate(jd, f);
  }
  if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") || f == QLatin1String("Y") ||
      f == QLatin1String("YEAR") || f == QLatin1String("SYYYY") || f == QLatin1String("RRRR") || f == QLatin1String("RR"))
    return p.month >= 7 ? addMonths(truncDate(jd, f), 12) : truncDate(jd, f);
  if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY") || f == QLatin1String("IW") ||
      f == QLatin1String("WW") || f == QLatin1String("W"))
    return truncDate(jd + 3.5, f);
  return truncDate(jd, f);
}

double addMonths(double jd, int months) {
  DateParts p = partsFromJulian(jd, true);
  const bool lastDay = p.day == daysInMonth(p.year, p.month);
  int m = p.year * 12 + (p.month - 1) + months;
  int y = m / 12;
  int mo = m % 12;
  if (mo < 0) { mo += 12; --y; }
  p.year = y;
  p.month = mo + 1;
  const int dim = daysInMonth(p.year, p.month);
  if (lastDay || p.day > dim) p.day = dim;
  return julianFromParts(p);
}

double monthsBetween(double a, double b) {
  const DateParts pa = partsFromJulian(a, true), pb = partsFromJulian(b, true);
  const int months = (pa.year - pb.year) * 12 + (pa.month - pb.month);
  const bool lastA = pa.day == daysInMonth(pa.year, pa.month);
  const bool lastB = pb.day == daysInMonth(pb.year, pb.month);
  if (pa.day == pb.day || (lastA && lastB)) return months;
  const double secA = pa.hour * 3600.0 + pa.minute * 60.0 + pa.second;
  const double secB = pb.hour * 3600.0 + pb.minute * 60.0 + pb.second;
  return months + (pa.day - pb.day) / 31.0 + (secA - secB) / 86400.0 / 31.0;
}

} // namespace quarn::embedded
