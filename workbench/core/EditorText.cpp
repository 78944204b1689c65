#include "workbench/core/EditorText.h"

#include <QCoreApplication>

namespace quarn {

namespace EditorText {

QString commentLine(const QString &line) { return QStringLiteral("-- ") + line; }

QString uncommentLine(const QString &line) {
  int i = 0;
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
    ++i;
  if (!QStringView(line).mid(i).startsWith(u"--"))
    return line;
  int end = i + 2;
  if (end < line.size() && line[end] == u' ')
    ++end;
  return line.left(i) + line.mid(end);
}

QString indentRight(const QString &line) { return QLatin1Char(' ') + line; }

QString indentLeft(const QString &line) { return line.startsWith(QLatin1Char(' ')) ? line.mid(1) : line; }

QString applyLineOp(LineOp op, const QString &line) {
  switch (op) {
  case LineOp::Comment: return commentLine(line);
  case LineOp::Uncomment: return uncommentLine(line);
  case LineOp::IndentRight: return indentRight(line);
  case LineOp::IndentLeft: return indentLeft(line);
  }
  return line;
}

QStringList applyLineOp(LineOp op, const QStringList &lines) {
  QStringList out;
  out.reserve(lines.size());
  for (const QString &l : lines)
    out << applyLineOp(op, l);
  return out;
}

void blockLines(bool hasSelection, int selStartLine, int selEndLine, int caretLine, int *first, int *last) {
  if (!hasSelection) {
    *first = *last = caretLine;
    return;
  }
  *first = qMin(selStartLine, selEndLine);
  *last = qMax(selStartLine, selEndLine);
}

QString upperAscii(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  return out;
}

QString lowerAscii(const QString &s) {
  QString out = s;
  for (QChar &c : out)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + 32);
  return out;
}

Word wordAtCaret(const QString &line, int caret) {
  Word w;
  caret = qBound(0, caret, int(line.size()));
  auto leftStop = [](QChar c) { return c == u'\t' || c == u'\r' || c == u' ' || c == u','; };
  auto rightStop = [](QChar c) {
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u' ' || c == u'(' || c == u',' || c == u';';
  };
  int start = caret;
  while (start > 0 && !leftStop(line[start - 1]))
    --start;
  int end = caret;
  while (end < line.size() && !rightStop(line[end]))
    ++end;
  const QString raw = line.mid(start, end - start);
  const QString trimmed = raw.trimmed();
  w.start = start;
  w.length = int(raw.size());
  // Quoted parts keep their case.
  QString t;
  bool quoted = false;
  for (QChar c : trimmed) {
    if (c == u'"')
      quoted = !quoted;
    t += quoted ? c : (c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c);
  }
  w.text = t;
  return w;
}

void splitObjectName(const QString &word, const QString &defaultOwner, QString *owner, QString *name) {
  // A dot inside double quotes belongs to the name.
  int dot = -1;
  bool quoted = false;
  for (int i = 0; i < word.size(); ++i) {
    if (word[i] == u'"')
      quoted = !quoted;
    else if (word[i] == u'.' && !quoted) {
      dot = i;
      break;
    }
  }
  auto unquote = [](QString s) { return s.remove(QLatin1Char('"')).trimmed(); };
  if (dot < 0) {
    *owner = defaultOwner;
    *name = unquote(word);
  } else {
    *owner = unquote(word.left(dot));
    *name = unquote(word.mid(dot + 1));
  }
}

bool nextBracketSpan(const QString &text, int pos, int *start, int *length) {
  const qsizetype open = text.indexOf(QLatin1Char('['), qMax(0, pos));
  if (open < 0)
    return false;
  const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
  if (close < 0)
    return false;
  *start = int(open);
  *length = int(close - open + 1);
  return true;
}

bool previousBracketSpan(const QString &text, int pos, int *start, int *length) {
  if (pos <= 0)
    return false;
  const qsizetype close = text.lastIndexOf(QLatin1Char(']'), qMin(pos, int(text.size())) - 1);
  if (close < 0)
    return false;
  const qsizetype open = close > 0 ? text.lastIndexOf(QLatin1Char('['), close - 1) : -1;
  if (open < 0)
    return false;
  *start = int(open);
  *length = int(close - open + 1);
  return true;
}

static QString direction(bool upward) {
  return upward ? QCoreApplication::translate("EditorText", "위  로")
                : QCoreApplication::translate("EditorText", "아래로");
}

QString foundText(bool upward, const QString &what) {
  return direction(upward) + QStringLiteral(" \"") + what + QLatin1Char('"') +
         QCoreApplication::translate("EditorText", " 문자를 찾았습니다.");
}

QString notFoundText(bool upward, const QString &what) {
  return direction(upward) + QStringLiteral(" \"") + what + QLatin1Char('"') +
         QCoreApplication::translate("EditorText", " 문자를 찾을 수 없습니다.");
}

QString replacedText(int count) {
  return QString::number(count) + QCoreApplication::translate("EditorText", "개 문자를 바꾸었습니다.");
}

} // namespace EditorText

} // namespace quarn
