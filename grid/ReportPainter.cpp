/*
 * Draws text lines onto a printer in the system's fixed-width font. It uses the largest point size
 * whose 'M' width, times the column count, fits the page, and starts a new page when a line would
 * pass the bottom.
 */
#include "grid/ReportPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace quarn {

void paintReportLines(QPrinter *printer, const QStringList &lines, int widthColumns) {
  QPainter painter(printer);
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QRectF page = printer->pageRect(QPrinter::DevicePixel);
  // If even 5 points is too wide, the loop still ends with the font at 5.
  for (int pt = 10; pt >= 5; --pt) {
    f.setPointSize(pt);
    if (QFontMetricsF(f, printer).horizontalAdvance(QLatin1Char('M')) * qMax(1, widthColumns) <= page.width()) break;
  }
  painter.setFont(f);
  const QFontMetricsF fm(f, printer);
  double y = fm.ascent();
  for (const QString &l : lines) {
    if (y + fm.descent() > page.height()) {
      printer->newPage();
      y = fm.ascent();
    }
    painter.drawText(QPointF(0, y), l);
    y += fm.lineSpacing();
  }
}

} // namespace quarn
