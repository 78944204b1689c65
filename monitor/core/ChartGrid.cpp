/*
 * Computes the pixel geometry of a scrolling grid of charts, keeps the display order of chart
 * slots, and steps a chart window's size. chartGrid produces the geometry that chartCell and
 * scrollToChart read, so it has to be recomputed whenever the count, columns, rows or box size
 * change. The order functions work on a vector of slot numbers indexed by place.
 */
#include "monitor/core/ChartGrid.h"

#include <algorithm>
#include <cmath>

namespace quarn::monitor {

ChartGridGeometry chartGrid(int count, int columns, int visibleRows, int width, int height) {
  ChartGridGeometry g;
  g.columns = std::clamp(columns, 1, 5);
  g.visibleRows = std::clamp(visibleRows, 1, 5);
  // Width 1018 with 4 columns gives (1018 - 18) / 4 = 250 pixels; a box narrower than 18 pixels
  // gives 0.
  g.columnWidth = std::max(0, (width - 18) / g.columns);
  // Ceiling division: 7 charts in 3 columns need 3 rows; a zero or negative count needs none.
  g.rowsNeeded = count > 0 ? (count + g.columns - 1) / g.columns : 0;
  g.rowHeight = std::max(0, height / g.visibleRows);
  // Needed rows times the visible row height, never less than the box: 3 rows, height 400 and 2
  // visible rows give 600.
  g.gridHeight = std::max(height, int(std::trunc(g.rowsNeeded * (double(height) / g.visibleRows))));
  return g;
}

QRect chartCell(const ChartGridGeometry &g, int k) {
  return QRect((k % g.columns) * g.columnWidth, (k / g.columns) * g.rowHeight, g.columnWidth, g.rowHeight);
}

int scrollToChart(const ChartGridGeometry &g, int k) {
  if (k < 0) return 0;
  // Places k's row with half the visible rows above it: 3 columns, 3 visible rows, row height 100
  // and k = 10 (row 3) give (3 - 1) * 100 = 200; early rows clamp to 0.
  return std::max(0, (k / g.columns - (g.visibleRows - 1) / 2) * g.rowHeight);
}

bool moveChartLater(std::vector<int> &order, int place) {
  // The place needs a successor, so an empty order or the last place returns false and leaves the
  // order untouched.
  if (place < 0 || place + 1 >= int(order.size())) return false;
  std::swap(order[size_t(place)], order[size_t(place + 1)]);
  return true;
}

bool moveChartEarlier(std::vector<int> &order, int place) {
  if (place <= 0 || place >= int(order.size())) return false;
  std::swap(order[size_t(place)], order[size_t(place - 1)]);
  return true;
}

void fitChartOrder(std::vector<int> &order, int count) {
  std::vector<int> kept;
  // The first pass keeps in-range slots at their first occurrence, dropping duplicates; the second
  // appends missing slots in ascending order. Order {2, 5, 2, 0} with count 3 becomes {2, 0, 1}.
  for (int s : order)
    if (s >= 0 && s < count && std::find(kept.begin(), kept.end(), s) == kept.end()) kept.push_back(s);
  for (int s = 0; s < count; ++s)
    if (std::find(kept.begin(), kept.end(), s) == kept.end()) kept.push_back(s);
  order = std::move(kept);
}

QRect chartWindowStep(const QRect &window, const QSize &screen, bool enlarge) {
  // On a 1920x1080 screen the moves are 38 and 21 pixels and the size changes 76 and 43.
  const int dx = int(screen.width() * 0.02), dy = int(screen.height() * 0.02);
  const int dw = int(screen.width() * 0.04), dh = int(screen.height() * 0.04);
  QRect r = window;
  if (enlarge) {
    if (r.left() > 1) r.moveLeft(std::max(1, r.left() - dx));
    if (r.top() > 1) r.moveTop(std::max(1, r.top() - dy));
    if (r.width() < screen.width()) r.setWidth(std::min(screen.width(), r.width() + dw));
    if (r.height() < screen.height()) r.setHeight(std::min(screen.height(), r.height() + dh));
    return r;
  }
  // A window 700 pixels wide or narrower stays as it is when shrinking.
  if (r.width() <= 700) return r;
  r.moveLeft(r.left() + dx);
  r.moveTop(r.top() + dy);
  r.setWidth(std::max(1, r.width() - dw));
  r.setHeight(std::max(1, r.height() - dh));
  return r;
}

} // namespace quarn::monitor
