#pragma once
// Paints a fixed-width text report (the lines a report layout built) onto a
// printer, page after page.

#include <QStringList>

class QPrinter;

namespace quarn {

// The font is the system's fixed font, as large as `widthColumns` characters
// allow on the page, at most 10 and at least 5 points.
void paintReportLines(QPrinter *printer, const QStringList &lines, int widthColumns);

} // namespace quarn
