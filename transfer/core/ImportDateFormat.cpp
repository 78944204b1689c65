#include "transfer/core/ImportDateFormat.h"

namespace quarn::transfer {

QStringList ImportDateFormat::offered() {
  return {QStringLiteral("YYYY-MM-DD HH24:MI:SS"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYY/MM/DD"),
          QStringLiteral("YYYYMMDD"),              QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM-DD-YYYY"),
          QStringLiteral("DD/MM/YYYY"),            QStringLiteral("DD.MM.YYYY"), QStringLiteral("YYYYMMDDHH24MISS")};
}

ImportDateFormat::ImportDateFormat(const QString &format) : format_(format) {
  const QString f = format.toUpper();
  valid_ = !f.isEmpty();
  for (qsizetype i = 0; i < f.size() && valid_;) {
    auto take = [&](QLatin1String word, Token t, bool time) {
      if (!QStringView(f).mid(i).startsWith(word)) return false;
      parts_ << Part{t, QChar(), time};
      i += word.size();
      return true;
    };
    if (take(QLatin1String("YYYY"), Token::Year4, false) || take(QLatin1String("RRRR"), Token::Year4, false) ||
        take(QLatin1String("YY"), Token::Year2, false) || take(QLatin1String("RR"), Token::Year2, false) ||
        take(QLatin1String("MON"), Token::MonthName, false) || take(QLatin1String("MM"), Token::Month, false) ||
        take(QLatin1String("DD"), Token::Day, false) || take(QLatin1String("HH24"), Token::Hour24, true) ||
        take(QLatin1String("HH12"), Token::Hour12, true) || take(QLatin1String("HH"), Token::Hour12, true) ||
        take(QLatin1String("MI"), Token::Minute, true) || take(QLatin1String("SS"), Token::Second, true) ||
        take(QLatin1String("FF"), Token::Fraction, true) || take(QLatin1String("AM"), Token::AmPm, true) ||
        take(QLatin1String("PM"), Token::AmPm, true))
      continue;
    const QChar c = f.at(i);
    if (c.isLetterOrNumber()) {
      valid_ = false;
      break;
    }
    parts_ << Part{Token::Literal, c, false};
    ++i;
  }
  // A trailing run of time fields (with the separators between them and
  // before them) may be absent from a value.
  int k = int(parts_.size());
  bool sawTime = false;
  while (k > 0 && (parts_[k - 1].timePart || parts_[k - 1].token == Token::Literal)) {
    if (parts_[k - 1].timePart) sawTime = true;
    --k;
  }
  if (sawTime && k > 0) optionalFrom_ = k;
  // Digits: the field's full width when the next part is another field
  // (YYYYMMDD), else one up to the full width; a four-digit year always four.
  for (qsizetype j = 0; j < parts_.size(); ++j) {
    Part &p = parts_[j];
    p.width = p.token == Token::Year4 ? 4 : p.token == Token::Fraction ? 9 : 2;
    p.fixed = p.token == Token::Year4 ||
              (j + 1 < parts_.size() && parts_[j + 1].token != Token::Literal && parts_[j + 1].token != Token::AmPm);
  }
  if (valid_) {
    bool hasYear = false, hasMonth = false, hasDay = false;
    for (const Part &p : parts_) {
      hasYear |= p.token == Token::Year4 || p.token == Token::Year2;
      hasMonth |= p.token == Token::Month || p.token == Token::MonthName;
      hasDay |= p.token == Token::Day;
    }
    valid_ = hasYear && hasMonth && hasDay;
  }
}

QDateTime ImportDateFormat::parse(QStringView text) const {
  if (!valid_) return {};
  text = text.trimmed();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  bool pm = false, ampm = false;
  qsizetype i = 0;
  const qsizetype n = text.size();
  for (int k = 0; k < parts_.size(); ++k) {
    if (i >= n && optionalFrom_ >= 0 && k >= optionalFrom_) break;
    const Part &p = parts_[k];
    if (p.token == Token::Literal) {
      if (i >= n || text[i] != p.literal) return {};
      ++i;
      continue;
    }
    if (p.token == Token::AmPm) {
      const QStringView w = text.mid(i, 2);
      if (w.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0) pm = false;
      else if (w.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) pm = true;
      else return {};
      ampm = true;
      i += 2;
      continue;
    }
    if (p.token == Token::MonthName) {
      static const char *names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
      const QStringView w = text.mid(i, 3);
      month = 0;
      for (int m = 0; m < 12; ++m)
        if (w.compare(QLatin1String(names[m]), Qt::CaseInsensitive) == 0) month = m + 1;
      if (!month) return {};
      i += 3;
      continue;
    }
    qsizetype j = i;
    int v = 0;
    while (j < n && j - i < p.width) {
      const char16_t c = text[j].unicode();
      if (c < u'0' || c > u'9') break;
      v = v * 10 + (c - u'0');
      ++j;
    }
    if (j == i || (p.fixed && j - i != p.width)) return {};
    switch (p.token) {
    case Token::Year4: year = v; break;
    case Token::Year2: year = v < 50 ? 2000 + v : 1900 + v; break;
    case Token::Month: month = v; break;
    case Token::Day: day = v; break;
    case Token::Hour24: hour = v; break;
    case Token::Hour12: hour = v; ampm = true; break;
    case Token::Minute: minute = v; break;
    case Token::Second: second = v; break;
    case Token::Fraction: {
      // the first three digits are milliseconds, further ones are dropped
      msec = 0;
      for (qsizetype q = i; q < i + 3; ++q) msec = msec * 10 + (q < j ? text[q].unicode() - u'0' : 0);
      break;
    }
    default: break;
    }
    i = j;
  }
  if (i != n) return {};
  if (ampm) {
    if (hour < 1 || hour > 12) return {};
    hour = hour % 12 + (pm ? 12 : 0);
  }
  const QDate d(year, month, day);
  const QTime t(hour, minute, second, msec);
  if (!d.isValid() || !t.isValid()) return {};
  // Wall-clock values: kept in UTC so that no local-time rule (a daylight
  // saving gap) moves them, and nothing asks the system for the zone per value.
  return QDateTime(d, t, Qt::UTC);
}

} // namespace quarn::transfer
