#pragma once
// A result set as a fixed-width text report: a centred title, a subtitle,
// a header and one line per record, either with plain rules or boxed with
// Unicode box-drawing characters (which every Linux monospace font draws
// and every printer prints). Widths count East Asian wide characters as two
// columns, so Korean labels and values line up.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct PrintColumn {
  QString label;
  int displayWidth = 0;   // the field's display width in characters
  bool numeric = false;   // integer and float fields: right-aligned
};

struct ResultPrintOptions {
  QString title;
  QString subtitle;
  int marginColumns = 2;
  int columnGap = 1;
  int topLines = 2;
  bool boxed = false;
};

class ResultPrintLayout {
public:
  // Columns taken by a text on a fixed-width device.
  static int columnsOf(const QString &s);
  // The width of one column's cells: the display width (one less for
  // numbers), at least the label's width.
  static int cellWidth(const PrintColumn &c);
  // Sum of the cell widths plus a gap after each column.
  static int textWidth(const QList<PrintColumn> &columns, int columnGap);
  // A report this wide is printed landscape without margin columns.
  static constexpr int LandscapeWidth = 120;

  static QStringList build(const QList<PrintColumn> &columns, const QList<QStringList> &rows, ResultPrintOptions options);
};

} // namespace quarn
