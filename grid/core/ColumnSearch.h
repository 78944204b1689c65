#pragma once
// Finding a text in one column of a grid, row after row: each press of
// "찾기" goes on from the row found last; at the end it reports that nothing
// more was found, and the next press starts again from the first row.

#include "grid/core/GridTable.h"

#include <functional>

namespace quarn {

class ColumnSearch {
public:
  enum class Outcome { Found, NotFound, EmptyText };

  // The field or the text changed: the next search starts at the first row.
  void restart() {
    fresh_ = true;
    wrapPending_ = false;
    row_ = -1;
  }
  // fetchMore: asked for more rows at the end of those held; returns false when there are none.
  Outcome next(const GridTable &t, int column, const QString &text,
               const std::function<bool()> &fetchMore = {});
  int row() const { return row_; }
  bool wrapPending() const { return wrapPending_; }

private:
  bool fresh_ = true;
  bool wrapPending_ = false;
  int row_ = -1;
};

} // namespace quarn
