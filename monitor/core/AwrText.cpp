/*
 * Parses interval text into minutes, joins report rows, rewrites an HTML report's charset
 * declaration and recognizes TOPNSQL keywords; each function stands alone and none keeps state
 * between calls.
 */
#include "monitor/core/AwrText.h"

#include <QRegularExpression>

namespace quarn {

std::optional<double> AwrText::intervalMinutes(const QString &interval) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+)\\s+(\\d+):(\\d+):(\\d+(?:\\.\\d*)?)\\s*$"));
  const auto m = re.match(interval);
  if (!m.hasMatch()) return std::nullopt;
  // The captures are days, hours, minutes and fractional seconds: "+08 01:30:30" gives 8 * 1440 +
  // 60 + 30 + 0.5 = 11610.5.
  const double minutes = m.captured(2).toDouble() * 1440 + m.captured(3).toDouble() * 60 + m.captured(4).toDouble() + m.captured(5).toDouble() / 60;
  return m.captured(1) == QLatin1String("-") ? -minutes : minutes;
}

QString AwrText::joinRows(const QStringList &rows, const QString &lineEnd) {
  QString out;
  for (const QString &r : rows) out += r + lineEnd;
  return out;
}

QString AwrText::htmlDeclaringUtf8(const QString &html) {
  static const QRegularExpression oldMeta(QStringLiteral("<meta[^>]*charset\\s*=[^>]*>\\s*"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression titleEnd(QStringLiteral("</title>"), QRegularExpression::CaseInsensitiveOption);
  QString out = html;
  // Removing every old charset meta first leaves exactly one declaration in the result.
  out.remove(oldMeta);
  const QString meta = QStringLiteral("<meta http-equiv=\"Content-type\" content=\"text/html;charset=utf-8\">");
  const auto m = titleEnd.match(out);
  // The inserted meta sits between carriage returns, the same line end joinRows uses by default.
  if (m.hasMatch()) out.insert(m.capturedEnd(), QLatin1Char('\r') + meta + QLatin1Char('\r'));
  else out.prepend(meta + QLatin1Char('\r'));
  return out;
}

bool AwrText::isTopNKeyword(const QString &value) {
  // Case and surrounding spaces are ignored, so " default " counts; any other text, numbers
  // included, gives false.
  const QString v = value.trimmed().toUpper();
  return v == QLatin1String("DEFAULT") || v == QLatin1String("MAXIMUM");
}

} // namespace quarn
