#include "grid/core/ColumnSearch.h"

namespace quarn {

ColumnSearch::Outcome ColumnSearch::next(const GridTable &t, int column, const QString &text,
                                         const std::function<bool()> &fetchMore) {
  if (text.isEmpty())
    return Outcome::EmptyText;
  if (column < 0 || column >= t.columnCount())
    return Outcome::NotFound;
  int r = fresh_ || wrapPending_ ? 0 : row_ + 1;
  fresh_ = false;
  wrapPending_ = false;
  QString cell;
  for (;; ++r) {
    if (r >= t.rowCount() && !(fetchMore && fetchMore() && r < t.rowCount()))
      break;
    t.cellText(r, column, cell);
    if (cell.contains(text, Qt::CaseSensitive)) {
      row_ = r;
      return Outcome::Found;
    }
  }
  wrapPending_ = true;
  return Outcome::NotFound;
}

} // namespace quarn
