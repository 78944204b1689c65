#pragma once
// The arithmetic of the monitor's wall of charts: how many rows a group
// needs for the chosen columns and rows, the cell of each chart, where the
// view scrolls to show a chart, and moving a chart in the wall's order.

#include <QRect>
#include <vector>

namespace quarn::monitor {

struct ChartGridGeometry {
  int columns = 1;      // 1..5
  int visibleRows = 1;  // 1..5
  int columnWidth = 0;
  int rowHeight = 0;
  int rowsNeeded = 0;   // rows the charts occupy
  int gridHeight = 0;   // at least the box's height
};

// count charts in columns x visibleRows cells of a box width x height
// (18 pixels of the width are left to the scroll bar).
ChartGridGeometry chartGrid(int count, int columns, int visibleRows, int width, int height);
// The cell of the chart at place k of the wall's order.
QRect chartCell(const ChartGridGeometry &g, int k);
// The scroll position that puts place k in the middle band of the visible rows.
int scrollToChart(const ChartGridGeometry &g, int k);

// The wall's order: order[k] is the chart slot shown at place k.
// Moving the first chart earlier or the last one later changes nothing.
bool moveChartLater(std::vector<int> &order, int place);
bool moveChartEarlier(std::vector<int> &order, int place);
// Makes order cover slots 0..count-1, keeping the places of the slots it holds.
void fitChartOrder(std::vector<int> &order, int count);

// One Ctrl+wheel step of the full-size chart window on a screen: enlarging
// moves left and top up by 2 % of the screen (never below 1) and grows
// width and height by 4 % (never beyond the screen); shrinking does the
// opposite, only while the window is wider than 700 pixels.
QRect chartWindowStep(const QRect &window, const QSize &screen, bool enlarge);

} // namespace quarn::monitor
