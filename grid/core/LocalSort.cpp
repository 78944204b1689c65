/*
 * Sorts row indices of a held result in memory: order() caches every key cell through the caller's
 * value callback, then stable-sorts the indices with a comparator that settles NULLs by each key's
 * rule and passes the rest to compareValues, which picks an integer, floating, date-time, byte or
 * text comparison from the two kinds.
 */
#include "grid/core/LocalSort.h"

#include <algorithm>
#include <numeric>

namespace quarn {
namespace LocalSort {

namespace {
bool isNumeric(Value::Kind k) {
  return k == Value::Kind::Integer || k == Value::Kind::Double || k == Value::Kind::Number;
}
template <typename T> int cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

// Mixed kinds fall through to text, so Integer 10 against Text "9" compares "10" with "9" and
// gives -1.
int compareValues(const Value &a, const Value &b) {
  if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer)
    return cmp(a.toInt(), b.toInt());
  if (isNumeric(a.kind()) && isNumeric(b.kind()))
    return cmp(a.toDouble(), b.toDouble());
  if (a.kind() == Value::Kind::DateTime && b.kind() == Value::Kind::DateTime)
    return cmp(a.toDateTime(), b.toDateTime());
  if (a.kind() == Value::Kind::Bytes && b.kind() == Value::Kind::Bytes)
    return cmp(a.toBytes(), b.toBytes());
  const int c = a.toString().compare(b.toString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<int> order(int rowCount, const std::vector<Key> &keys,
                       const std::function<Value(int, int)> &value) {
  std::vector<int> rows(size_t(qMax(0, rowCount)));
  std::iota(rows.begin(), rows.end(), 0);
  if (keys.empty() || rows.empty())
    return rows;
  // Read every key cell once; the comparisons then touch no data set.
  std::vector<std::vector<Value>> cells(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    cells[k].reserve(rows.size());
    for (int r = 0; r < rowCount; ++r)
      cells[k].push_back(value(r, keys[k].column));
  }
  // Keys are tried in order; a tie on every key returns false, and stable_sort then keeps the
  // original row order.
  std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
    for (size_t k = 0; k < keys.size(); ++k) {
      const Value &a = cells[k][size_t(x)];
      const Value &b = cells[k][size_t(y)];
      const Key &key = keys[k];
      if (a.isNull() || b.isNull()) {
        if (a.isNull() && b.isNull())
          continue;
        // Default puts NULLs first only when descending; ascending Default returns true when just
        // b is NULL, so non-NULL rows come first.
        const bool nullsFirst = key.nulls == SortKey::Nulls::First ||
                                (key.nulls == SortKey::Nulls::Default && key.descending);
        return a.isNull() == nullsFirst;
      }
      const int c = compareValues(a, b);
      if (c != 0)
        return key.descending ? c > 0 : c < 0;
    }
    return false;
  });
  return rows;
}

} // namespace LocalSort
} // namespace quarn
