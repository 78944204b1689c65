#include "workbench/core/StatementExtractor.h"

#include <QCoreApplication>

namespace quarn {

namespace {
const QString CrLf = QStringLiteral("\r\n");

bool isControlOrSpace(QChar c) { return c.unicode() < 33; }
} // namespace

QString ExtractedStatement::message() const {
  switch (status) {
  case Status::Ok: return {};
  case Status::NoStatement: return QCoreApplication::translate("SqlWindow", "SQL문을 지정하세요.");
  case Status::TooShort: return QCoreApplication::translate("SqlWindow", "실행 할 SQL문을 선택하세요.");
  }
  return {};
}

bool StatementExtractor::isBlank(QStringView line) {
  for (QChar c : line)
    if (!isControlOrSpace(c))
      return false;
  return true;
}

QStringList StatementExtractor::splitLines(const QString &text) {
  QString t = text;
  t.replace(CrLf, QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

ExtractedStatement StatementExtractor::current(const QStringList &lines, int caretLine) {
  ExtractedStatement r;
  const int n = int(lines.size());
  if (n == 0) {
    r.status = ExtractedStatement::Status::NoStatement;
    return r;
  }
  const int last = n - 1;
  int caret = qBound(0, caretLine, last);

  // A caret on blank lines moves to the next statement below...
  while (caret < last && isBlank(lines[caret]))
    ++caret;
  // ...or, at the end of the text, back up to the last statement.
  if (caret == last && isBlank(lines[caret])) {
    while (caret > 0 && isBlank(lines[caret]))
      --caret;
  }
  r.caretLine = caret;

  int start = 0;
  for (int i = caret - 1; i >= 0; --i) {
    if (isBlank(lines[i]) || lines[i].contains(QLatin1Char(';'))) {
      start = i + 1;
      break;
    }
  }
  int end = last;
  for (int i = caret; i <= last; ++i) {
    if (isBlank(lines[i])) {
      end = i - 1;
      break;
    }
    if (lines[i].contains(QLatin1Char(';'))) {
      end = i;
      break;
    }
  }
  if (end < start) {
    r.status = ExtractedStatement::Status::NoStatement;
    return r;
  }
  r.firstLine = start;
  r.lastLine = end;
  for (int i = start; i <= end; ++i)
    r.text += lines[i] + QLatin1Char(' ') + CrLf;
  if (r.text.size() < MinStatementLength)
    r.status = ExtractedStatement::Status::TooShort;
  return r;
}

ExtractedStatement StatementExtractor::selection(const QString &selectedText, int firstLine,
                                                 int lastLine) {
  ExtractedStatement r;
  r.text = selectedText + CrLf;
  if (r.text.size() < MinStatementLength) {
    r.status = ExtractedStatement::Status::TooShort;
    return r;
  }
  r.firstLine = firstLine;
  r.lastLine = lastLine;
  return r;
}

ExtractedStatement StatementExtractor::plsqlUnit(const QStringList &lines,
                                                 const QString &selectedText, int selFirstLine,
                                                 int selLastLine) {
  if (selectedText.size() >= ScriptSelectionMin)
    return selection(selectedText, selFirstLine, selLastLine);
  ExtractedStatement r;
  r.text = lines.join(CrLf);
  r.firstLine = 0;
  r.lastLine = int(lines.size()) - 1;
  return r;
}

QString StatementExtractor::scriptSource(const QString &wholeText, const QString &selectedText) {
  return selectedText.size() < ScriptSelectionMin ? wholeText : selectedText;
}

int StatementExtractor::expectedStatementCount(const QStringList &lines) {
  int n = 0;
  for (const QString &l : lines)
    if (l.contains(QLatin1Char(';')))
      ++n;
  return qMax(1, n);
}

RunRefusal StatementExtractor::checkRun(bool connected, bool hasTab, int textLength,
                                        bool executing, bool singleStatement) {
  if (!connected)
    return RunRefusal::NotConnected;
  if (!hasTab)
    return RunRefusal::NoTab;
  if (textLength < MinStatementLength)
    return RunRefusal::TextTooShort;
  if (singleStatement && executing)
    return RunRefusal::AlreadyRunning;
  return RunRefusal::None;
}

QString StatementExtractor::refusalMessage(RunRefusal r) {
  switch (r) {
  case RunRefusal::None: return {};
  case RunRefusal::NotConnected: return QCoreApplication::translate("SqlWindow", "DataBase에 연결되지 않았습니다.");
  case RunRefusal::NoTab: return QCoreApplication::translate("SqlWindow", "새 SQL을 열어 SQL문을 입력하세요.");
  case RunRefusal::TextTooShort: return QCoreApplication::translate("SqlWindow", "SQL문을 입력하세요.");
  case RunRefusal::AlreadyRunning: return QCoreApplication::translate("SqlWindow", "  이미 실행하고 있습니다.  ");
  }
  return {};
}

QString StatementExtractor::refusalCaption(RunRefusal r) {
  if (r == RunRefusal::NotConnected)
    return QCoreApplication::translate("SqlWindow", "SQL실행 에라");
  return QCoreApplication::translate("SqlWindow", "SQL입력");
}

QString StatementExtractor::removeTrailingSemicolons(const QString &text) {
  if (text.size() < 10)
    return text;
  QString t = text;
  for (qsizetype i = t.size() - 1; i >= 9; --i) {
    const QChar c = t.at(i);
    if (isControlOrSpace(c))
      continue;
    if (c == QLatin1Char(';')) {
      t.remove(i, 1);
      continue;
    }
    break;
  }
  return t;
}

QString StatementExtractor::logCopy(const QString &statement, bool keepLineBreaks) {
  if (keepLineBreaks)
    return statement;
  QString t = statement;
  // Editors on this platform may hand over bare LF or CR; treat them as CR LF.
  t.replace(CrLf, QStringLiteral(" "));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  QString out;
  out.reserve(t.size() + 1);
  QChar prev;
  for (QChar c : std::as_const(t)) {
    if (c == QLatin1Char(' ') && prev == QLatin1Char(' '))
      continue;
    out += c;
    prev = c;
  }
  out += QLatin1Char('\r');
  return out;
}

ScriptSplitter::ScriptSplitter(const QString &source, bool keepLineBreaks)
    : lines_(StatementExtractor::splitLines(source)), keepLineBreaks_(keepLineBreaks) {}

bool ScriptSplitter::next(Statement &out) {
  const int last = int(lines_.size()) - 1;
  // A statement that begins on the very last line is run as well: a selection
  // ending inside its last line must not silently lose that statement.
  if (done_ || caret_ > last)
    return false;
  out = Statement();
  out.firstLine = caret_;
  QString text = lines_[caret_];
  while (!lines_[caret_].contains(QLatin1Char(';')) && caret_ < last) {
    ++caret_;
    text += CrLf + lines_[caret_];
  }
  out.lastLine = caret_;
  ++caret_;

  qsizetype lead = 0;
  while (lead < text.size() && text.at(lead).unicode() < 33)
    ++lead;
  // Keep the reported first line on the first line that has text.
  for (qsizetype i = 0; i < lead; ++i)
    if (text.at(i) == QLatin1Char('\n'))
      ++out.firstLine;
  text.remove(0, lead);

  out.logCopy = StatementExtractor::logCopy(text, keepLineBreaks_);
  if (out.logCopy.size() < 6) {
    done_ = true;
    return false;
  }
  out.text = text;
  return true;
}

} // namespace quarn
