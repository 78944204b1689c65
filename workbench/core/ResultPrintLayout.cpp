#include "workbench/core/ResultPrintLayout.h"

namespace quarn {

namespace {

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Pads or cuts s to exactly width columns, text on the left or right.
QString fit(const QString &s, int width, bool right) {
  QString t = s;
  t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
  int cols = ResultPrintLayout::columnsOf(t);
  // Too wide: numbers keep their last digits, texts their beginning.
  while (cols > width && !t.isEmpty()) {
    if (right)
      t.remove(0, 1);
    else
      t.chop(1);
    cols = ResultPrintLayout::columnsOf(t);
  }
  const QString pad(width - cols, QLatin1Char(' '));
  return right ? pad + t : t + pad;
}

QString rep(const QString &s, int n) { return n > 0 ? s.repeated(n) : QString(); }
QString spaces(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

} // namespace

int ResultPrintLayout::columnsOf(const QString &s) {
  int n = 0;
  for (char32_t c : s.toUcs4())
    n += isWide(c) ? 2 : 1;
  return n;
}

int ResultPrintLayout::cellWidth(const PrintColumn &c) {
  // Numbers take one column less than their display width, never less than their label.
  return qMax(1, qMax(columnsOf(c.label), c.numeric ? c.displayWidth - 1 : c.displayWidth));
}

int ResultPrintLayout::textWidth(const QList<PrintColumn> &columns, int columnGap) {
  int w = 0;
  for (const PrintColumn &c : columns)
    w += cellWidth(c) + columnGap;
  return w;
}

QStringList ResultPrintLayout::build(const QList<PrintColumn> &columns, const QList<QStringList> &rows,
                                     ResultPrintOptions o) {
  QStringList out;
  const int width = textWidth(columns, o.columnGap);
  if (width >= LandscapeWidth)
    o.marginColumns = 0;
  const int m = o.marginColumns;
  for (int i = 0; i < o.topLines; ++i)
    out << QString();
  const QString margin = spaces(m);
  const int titleCols = columnsOf(o.title);

  auto row = [&](const QStringList &values, bool header, const QString &sep, const QString &left) {
    QString line = margin + left;
    for (int c = 0; c < columns.size(); ++c) {
      const PrintColumn &col = columns[c];
      line += fit(header ? col.label : values.value(c), cellWidth(col), col.numeric) + sep;
    }
    return line;
  };

  if (!o.boxed) {
    const int L = m + width;
    out << spaces((L - titleCols) / 2) + o.title;
    out << spaces((L - titleCols) / 2 - 3) + rep(QStringLiteral("="), titleCols + 6);
    out << QString();
    out << spaces(m + 1) + o.subtitle;
    const QString rule = margin + rep(QStringLiteral("-"), L - m);
    out << rule;
    out << row({}, true, spaces(o.columnGap), QString());
    out << rule;
    for (const QStringList &r : rows) {
      out << row(r, false, spaces(o.columnGap), QString());
      out << QString();
    }
    out << rule;
    return out;
  }

  const int L = m + width + 2;
  const int h = (titleCols + 1) / 2;
  const QString b = spaces((L - h) / 2 - 4);
  out << b + QStringLiteral("┌") + rep(QStringLiteral("─"), 2 * h + 6) + QStringLiteral("┐");
  out << b + QStringLiteral("│") + spaces(3) + fit(o.title, 2 * h, false) + spaces(3) + QStringLiteral("│");
  out << b + QStringLiteral("└") + rep(QStringLiteral("─"), 2 * h + 6) + QStringLiteral("┘");
  out << QString();
  out << spaces(m + 1) + o.subtitle;
  auto border = [&](const QString &left, const QString &mid, const QString &right) {
    QString line = margin + left;
    for (int c = 0; c < columns.size(); ++c)
      line += rep(QStringLiteral("─"), cellWidth(columns[c])) + (c + 1 < columns.size() ? mid : right);
    return line;
  };
  const QString separator = border(QStringLiteral("├"), QStringLiteral("┼"), QStringLiteral("┤"));
  out << border(QStringLiteral("┌"), QStringLiteral("┬"), QStringLiteral("┐"));
  out << row({}, true, QStringLiteral("│"), QStringLiteral("│"));
  out << separator;
  for (int r = 0; r < rows.size(); ++r) {
    out << row(rows[r], false, QStringLiteral("│"), QStringLiteral("│"));
    if (r + 1 < rows.size())
      out << separator;
  }
  out << border(QStringLiteral("└"), QStringLiteral("┴"), QStringLiteral("┘"));
  return out;
}

} // namespace quarn
