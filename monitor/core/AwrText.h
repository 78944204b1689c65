#pragma once
// Text handling of the workload window: interval values read as minutes,
// report rows joined into a report, and HTML reports given the character set
// they are written in.

#include <QString>
#include <QStringList>
#include <optional>

namespace quarn {

class AwrText {
public:
  // Minutes of an interval value as the server shows it ("+00008 00:00:00.0",
  // "+08 00:00:00.000000", "8 0:0:0"); nothing for text that is no interval.
  static std::optional<double> intervalMinutes(const QString &interval);
  // The rows of a report query, each followed by a line end.
  static QString joinRows(const QStringList &rows, const QString &lineEnd = QStringLiteral("\r"));
  // The report with a meta element declaring UTF-8 after its first </TITLE>
  // (or at its start when it has none); an older declaration is dropped.
  static QString htmlDeclaringUtf8(const QString &html);
  // The TOPNSQL setting as the settings page shows it: "DEFAULT", "MAXIMUM"
  // or a number ("Specify").
  static bool isTopNKeyword(const QString &value);
};

} // namespace quarn
