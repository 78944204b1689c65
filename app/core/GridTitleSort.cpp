#include "app/core/GridTitleSort.h"
#include "db/SqlText.h"

namespace quarn {

bool isTitleSortable(DataType type) {
  switch (type) {
  case DataType::Blob:
  case DataType::Clob:
  case DataType::NClob:
  case DataType::Long:
  case DataType::LongRaw:
  case DataType::BFile:
    return false;
  default:
    return true;
  }
}

TitleClickResult titleClickSort(const QStringList &fields, const std::vector<DataType> &types,
                                const std::vector<SortMark> &marks, int clicked, bool datasetOpen) {
  TitleClickResult r;
  if (!datasetOpen || clicked < 0 || clicked >= fields.size())
    return r;
  if (size_t(clicked) < types.size() && !isTitleSortable(types[size_t(clicked)]))
    return r;
  r.marks.assign(size_t(fields.size()), SortMark::None);
  SortMark was = size_t(clicked) < marks.size() ? marks[size_t(clicked)] : SortMark::None;
  const QString &field = fields[clicked];
  QString direction;
  if (was == SortMark::Ascending) {
    r.marks[size_t(clicked)] = SortMark::Descending;
    direction = QStringLiteral(" DESC NULLS LAST");
  } else {
    r.marks[size_t(clicked)] = SortMark::Ascending;
    direction = QStringLiteral(" ASC NULLS LAST");
  }
  r.orderBy = SqlText::quoteIdentifier(field) + direction;
  r.lastSortExpression = field + direction;
  r.sorted = true;
  return r;
}

int wheelRecordStep(int angleDelta, int mouseLine) {
  if (angleDelta == 0)
    return 0;
  int step = qMax(1, mouseLine);
  return angleDelta > 0 ? -step : step;
}

} // namespace quarn
