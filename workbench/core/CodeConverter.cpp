#include "workbench/core/CodeConverter.h"

#include <algorithm>

namespace quarn {

namespace {

constexpr int kMaxSpaces = 222;

QStringList splitLines(const QString &text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

QChar closingOf(QChar open) {
  switch (open.unicode()) {
  case '[': return QLatin1Char(']');
  case '{': return QLatin1Char('}');
  case '(': return QLatin1Char(')');
  case '<': return QLatin1Char('>');
  default: return open;
  }
}

// One past the end of the literal or quoted identifier starting at i, or the
// end of the text when it is not closed. Handles '' and "" inside and the
// q'x...x' form (with an optional N before the q).
qsizetype quotedEnd(const QString &s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  if (c == QLatin1Char('q') || c == QLatin1Char('Q')) {
    // s[i+1] == '\'' and s[i+2] is the delimiter, checked by the caller
    const QChar close = closingOf(s[i + 2]);
    for (qsizetype j = i + 3; j + 1 < n; ++j)
      if (s[j] == close && s[j + 1] == QLatin1Char('\''))
        return j + 2;
    return n;
  }
  for (qsizetype j = i + 1; j < n; ++j) {
    if (s[j] == c) {
      if (j + 1 < n && s[j + 1] == c) {
        ++j;
        continue;
      }
      return j + 1;
    }
  }
  return n;
}

bool startsQQuote(const QString &s, qsizetype i) {
  if (i + 2 >= s.size())
    return false;
  if (s[i] != QLatin1Char('q') && s[i] != QLatin1Char('Q'))
    return false;
  if (s[i + 1] != QLatin1Char('\'') || s[i + 2].isSpace())
    return false;
  // q must start a word (or follow N of nq'...')
  if (i == 0)
    return true;
  const QChar p = s[i - 1];
  if (p == QLatin1Char('n') || p == QLatin1Char('N'))
    return i == 1 || !(s[i - 2].isLetterOrNumber() || s[i - 2] == QLatin1Char('_'));
  return !(p.isLetterOrNumber() || p == QLatin1Char('_') || p == QLatin1Char('$') || p == QLatin1Char('#'));
}

QString padded(const QString &s, int n) { return s + QString(std::clamp(n, 0, kMaxSpaces), QLatin1Char(' ')); }

} // namespace

QStringList CodeConverter::languageNames() {
  return {QStringLiteral("JavaScript/C++"), QStringLiteral("Delphi"), QStringLiteral("VB/VBScript"),
          QStringLiteral("PowerBuilder")};
}

CodeLanguage CodeConverter::languageFromName(const QString &name, bool *ok) {
  const int i = languageNames().indexOf(name.trimmed());
  if (ok)
    *ok = i >= 0;
  return i < 0 ? CodeLanguage::JavaScriptCpp : CodeLanguage(i);
}

QString CodeConverter::removeComments(const QString &sql) {
  QString out;
  out.reserve(sql.size());
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || startsQQuote(sql, i)) {
      const qsizetype e = quotedEnd(sql, i);
      out += QStringView(sql).mid(i, e - i);
      i = e;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
      i = e < 0 ? n : e + 2;
    } else if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < n && sql[i + 1] == c) {
      qsizetype e = i;
      while (e < n && sql[e] != QLatin1Char('\n') && sql[e] != QLatin1Char('\r'))
        ++e;
      i = e;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString CodeConverter::escape(const QString &line, CodeLanguage language) {
  QString s = line;
  switch (language) {
  case CodeLanguage::JavaScriptCpp:
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    break;
  case CodeLanguage::Delphi:
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    break;
  case CodeLanguage::VbScript:
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    break;
  case CodeLanguage::PowerBuilder:
    break;
  }
  return s;
}

QString CodeConverter::toProgram(const QString &sql, const CodeConversionOptions &o) {
  QString text = o.keepComments ? sql : removeComments(sql);
  QStringList lines;
  for (const QString &l : splitLines(text))
    if (!l.trimmed().isEmpty())
      lines << escape(l, o.language);
  if (lines.isEmpty())
    return {};
  if (o.sameLength) {
    qsizetype longest = 0;
    for (const QString &l : lines)
      longest = std::max(longest, l.size());
    for (QString &l : lines)
      l = padded(l, int(longest - l.size() + 1));
  }
  const QString prefix = QString(std::clamp(o.margin, 0, kMaxSpaces), QLatin1Char(' ')) + o.leftText;
  const bool delphi = o.language == CodeLanguage::Delphi;
  const QString breakLeft = o.enterLeft ? QStringLiteral("#13 + ") : QString();
  const QString breakRight = o.enterRight ? QStringLiteral(" + #13") : QString();
  const QString open = o.enterLeft ? QStringLiteral("\"\\n") : QStringLiteral("\"");
  const QString close = o.enterRight ? QStringLiteral("\\n\"") : QStringLiteral("\"");
  QString middle, last;
  if (!o.rightText.isEmpty()) {
    middle = last = o.rightText;
  } else if (delphi) {
    middle = QStringLiteral(" +");
    last = QStringLiteral(";");
  } else if (o.language == CodeLanguage::JavaScriptCpp) {
    middle = QStringLiteral(" +");
  } else if (o.language == CodeLanguage::VbScript) {
    middle = QStringLiteral(" & _");
  }
  QStringList out;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &end = i + 1 == lines.size() ? last : middle;
    const QString &l = lines[i];
    switch (o.language) {
    case CodeLanguage::Delphi:
      out << prefix + breakLeft + QLatin1Char('\'') + l + QLatin1Char('\'') + breakRight + end;
      break;
    case CodeLanguage::JavaScriptCpp:
      out << prefix + open + l + close + end;
      break;
    case CodeLanguage::VbScript:
      out << prefix + QLatin1Char('"') + l + QLatin1Char('"') + end;
      break;
    case CodeLanguage::PowerBuilder:
      out << prefix + l + o.rightText;
      break;
    }
  }
  return out.join(QLatin1Char('\n'));
}

QString CodeConverter::decodeLine(const QString &line, CodeLanguage language) {
  const QChar quote = language == CodeLanguage::Delphi ? QLatin1Char('\'') : QLatin1Char('"');
  const bool backslash = language == CodeLanguage::JavaScriptCpp;
  QString out;
  bool any = false;
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n) {
    if (line[i] != quote) {
      ++i;
      continue;
    }
    any = true;
    ++i;
    while (i < n) {
      const QChar c = line[i];
      if (backslash && c == QLatin1Char('\\') && i + 1 < n) {
        const QChar e = line[i + 1];
        if (e == QLatin1Char('t'))
          out += QLatin1Char('\t');
        else if (e != QLatin1Char('n') && e != QLatin1Char('r'))
          out += e;
        i += 2;
        continue;
      }
      if (c == quote) {
        if (!backslash && i + 1 < n && line[i + 1] == quote) {
          out += quote;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      out += c;
      ++i;
    }
  }
  if (!any)
    return {};
  if (language != CodeLanguage::Delphi)
    out.remove(QStringLiteral("'+Dblink_name+'"));
  return out.isNull() ? QString(QLatin1String("")) : out;
}

QString CodeConverter::toSql(const QString &code, const CodeConversionOptions &o) {
  QStringList out;
  const QStringList lines = splitLines(code);
  if (o.language == CodeLanguage::PowerBuilder) {
    qsizetype k = 0;
    if (!lines.isEmpty()) {
      const QString &first = lines.first();
      while (k < first.size() && first[k] == QLatin1Char(' '))
        ++k;
      if (k == first.size())
        k = 0;
    }
    for (QString l : lines) {
      l = l.mid(std::min(k, l.size()));
      if (!o.leftText.isEmpty() && l.startsWith(o.leftText))
        l = l.mid(o.leftText.size());
      if (!o.rightText.isEmpty() && l.endsWith(o.rightText))
        l.chop(o.rightText.size());
      while (!l.isEmpty() && l.back().isSpace())
        l.chop(1);
      out << l;
    }
    while (!out.isEmpty() && out.back().isEmpty())
      out.removeLast();
    return out.join(QLatin1Char('\n'));
  }
  for (const QString &line : lines) {
    QString l = decodeLine(line, o.language);
    if (l.isNull())
      continue;
    while (!l.isEmpty() && l.back().isSpace())
      l.chop(1);
    out << l;
  }
  return out.join(QLatin1Char('\n'));
}

} // namespace quarn
