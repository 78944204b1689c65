#pragma once
// Sorting the rows a grid holds without asking the database again: the order
// of the multi-column sort dialog and of a title click over a result that
// already has its own ORDER BY. Only the rows fetched so far take part, so
// callers either fetch every row first or tell the user.

#include "db/Value.h"
#include "grid/core/DataStatement.h"

#include <functional>
#include <vector>

namespace quarn {

namespace LocalSort {

struct Key {
  int column = -1;
  bool descending = false;
  SortKey::Nulls nulls = SortKey::Nulls::Default;  // Default: as Oracle (last ascending, first descending)
};

// -1, 0 or 1; NULLs are not compared here.
int compareValues(const Value &a, const Value &b);

// The rows 0..rowCount-1 in sorted order (a stable sort: equal rows keep
// their order). value(row, column) reads a cell.
std::vector<int> order(int rowCount, const std::vector<Key> &keys,
                       const std::function<Value(int row, int column)> &value);

} // namespace LocalSort
} // namespace quarn
