#include "workbench/core/ScriptLogText.h"

#include <QCoreApplication>

namespace quarn::ScriptLogText {

namespace {
struct SqlWindowText {
  Q_DECLARE_TR_FUNCTIONS(SqlWindow)
};

} // namespace

bool isDescCommand(const QString &sql) {
  return sql.left(8).toUpper().contains(QStringLiteral("DESC "));
}

QString elapsedText(qint64 ms) {
  if (ms < 0)
    ms = 0;
  const qint64 hundredths = (ms % 1000) / 10;
  const qint64 total = ms / 1000;
  const qint64 h = total / 3600;
  const qint64 m = (total % 3600) / 60;
  const qint64 s = total % 60;
  auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s) + QLatin1Char('.') +
         two(hundredths);
}

QString countText(qint64 n) {
  const bool neg = n < 0;
  QString digits = QString::number(neg ? -n : n);
  QString out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  const qsizetype len = digits.size();
  for (qsizetype i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0)
      out += QLatin1Char(',');
    out += digits.at(i);
  }
  return neg ? QLatin1Char('-') + out : out;
}

QString rowsSelected(qint64 rows) {
  return QString::number(rows) + SqlWindowText::tr(" 개의 행이 선택되었습니다.");
}

QString rowsSelectedInScript(qint64 rows) {
  return QString::number(rows) + SqlWindowText::tr(" 개의 행이 선택되었습니다.(결과 : 실행 데이터)");
}

QString executeResult(int code, qint64 rowsProcessed) {
  if (code == FcInsert || code == FcUpdate || code == FcDelete || rowsProcessed >= 1)
    return QString::number(rowsProcessed) + SqlWindowText::tr(" 개의 행을 처리하였습니다.");
  if (code == FcCommit)
    return SqlWindowText::tr("커밋 하였습니다.");
  if (code == FcRollback)
    return SqlWindowText::tr("롤백 하였습니다.");
  return SqlWindowText::tr("명령을 처리하였습니다.");
}

QString withElapsed(const QString &line, const QString &elapsed) {
  return line + QStringLiteral(" (\"") + elapsed + QStringLiteral("\")");
}

QString scriptStarted() { return SqlWindowText::tr(">> 다중 스크립트 실행 시작 <<") + QLatin1Char('\r'); }

QString scriptSummary(int executed, int errors) {
  return QLatin1Char('\r') + QString::number(executed) + SqlWindowText::tr("개의 스크립트(정상:") +
         QString::number(executed - errors) + SqlWindowText::tr(", 에라:") + QString::number(errors) +
         SqlWindowText::tr(")가 처리되였습니다.");
}

QString countLabel(qint64 n) { return countText(n) + QLatin1Char(' ') + SqlWindowText::tr("건"); }

QString fetchProgress(qint64 fetched, qint64 total) {
  if (fetched >= total)
    return countText(fetched) + QLatin1Char(' ') + SqlWindowText::tr("건") + QStringLiteral(" Fetched");
  return countText(fetched) + QStringLiteral(" / ") + countText(total) + QLatin1Char(' ') +
         SqlWindowText::tr("건") + QStringLiteral(" Fetched");
}

TextPosition errorPosition(const QString &statement, int offset, int firstEditorLine) {
  TextPosition p;
  if (offset < 0)
    offset = 0;
  if (offset > statement.size())
    offset = int(statement.size());
  int line = 1;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < offset; ++i) {
    if (statement.at(i) == QLatin1Char('\n')) {
      ++line;
      lineStart = i + 1;
    }
  }
  p.line = qMax(1, line) + qMax(0, firstEditorLine);
  p.column = qMax(1, int(offset - lineStart) + 1);
  return p;
}

QString firstMessageLine(const QString &message) {
  const qsizetype lf = message.indexOf(QLatin1Char('\n'));
  QString m = lf < 0 ? message : message.left(lf);
  if (m.endsWith(QLatin1Char('\r')))
    m.chop(1);
  return m;
}

QString errorLogLine(const QString &message, const TextPosition &p) {
  return message + QLatin1Char('\r') + QStringLiteral(" (") + QString::number(p.line) +
         QStringLiteral("line,") + QString::number(p.column) + QStringLiteral("column)");
}

QString errorBoxText(const QString &message, const TextPosition &p) {
  const QString pad = QStringLiteral("     ");
  return pad + message + pad + QLatin1Char('\r') + pad + QLatin1Char('(') +
         QString::number(p.line) + QStringLiteral(" line, ") + QString::number(p.column) +
         QStringLiteral(" column)");
}

} // namespace quarn::ScriptLogText
