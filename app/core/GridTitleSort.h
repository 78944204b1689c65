#pragma once
// The title-click sort shared by every result grid (DummyDBGridTitleClick):
// a click sorts the clicked column ascending, or descending when it already
// was ascending, clears the mark of every other column, and has the server
// sort by replacing the query's ORDER BY clause.

#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quarn {

enum class SortMark : quint8 { None, Ascending, Descending };

struct TitleClickResult {
  bool sorted = false;                 // false: nothing happens (closed dataset, LOB column)
  QString orderBy;                     // "\"ENAME\" ASC NULLS LAST"
  QString lastSortExpression;          // "ENAME ASC NULLS LAST", for the monitoring windows
  std::vector<SortMark> marks;         // new mark of every column
};

// Columns of these types cannot be sorted by the server (BLOB, CLOB, LONG ...).
bool isTitleSortable(DataType type);

// fields: the grid's field names in column order; marks: their current marks
// (missing entries count as None).
TitleClickResult titleClickSort(const QStringList &fields, const std::vector<DataType> &types,
                                const std::vector<SortMark> &marks, int clicked, bool datasetOpen);

// Records to move for one wheel step: a turn away from the user (positive
// delta) moves back by mouseLine records, a turn towards the user forward.
int wheelRecordStep(int angleDelta, int mouseLine);

} // namespace quarn
