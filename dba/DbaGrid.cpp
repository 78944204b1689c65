/*
 * Shows one DbaResult kept whole in memory through a list table under a result grid. showResult,
 * showError and clear each reload the table and set the status line under it. A title click sorts
 * the kept rows and reloads the table, so the view itself never sorts. Changes of the current row
 * come out as currentRowChanged, and it carries -1 after an error or an empty result.
 */
#include "dba/DbaGrid.h"

#include "grid/ResultGrid.h"
#include "schema/core/ListTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace quarn::dba {

namespace {

// NULL first, numbers by value, the rest by text
bool lessThan(const Value &a, const Value &b) {
  // NULL sorts before any non-NULL value, and two NULLs compare equal, so stable_sort keeps their
  // order.
  if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
  bool okA = false, okB = false;
  const double x = a.toDouble(&okA), y = b.toDouble(&okB);
  // Text values compare as text even when they parse as numbers, so text "10" sorts before "9". A
  // numeric kind that fails to convert also falls back to text.
  const bool numeric = a.kind() != Value::Kind::Text && b.kind() != Value::Kind::Text;
  if (numeric && okA && okB) return x < y;
  return a.toString() < b.toString();
}

} // namespace

DbaGrid::DbaGrid(QWidget *parent) : QWidget(parent) {
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  grid_ = new ResultGrid(this);
  table_ = new ListTable(this);
  grid_->setDataSet(table_);
  // Numbers are shown with thousands separators.
  grid_->gridModel()->setNumberCommas(true);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // A title click is routed to sortBy, which reorders the kept rows rather than the view.
  grid_->setSortHandler([this](int column, bool descending) {
    sortBy(column, descending);
    return true;
  });
  status_ = new QLabel(this);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setWordWrap(true);
  l->addWidget(grid_, 1);
  l->addWidget(status_);
  // The selection's row change is passed on as a plain row number, and an invalid index gives -1.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
}

int DbaGrid::currentRow() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

Value DbaGrid::currentValue(const QString &column) const {
  const int row = currentRow();
  const int col = table_->fieldIndex(column);
  // Returns a null Value when there is no current row or the column name is not in the table.
  return row < 0 || col < 0 ? Value() : table_->valueAt(row, col);
}

void DbaGrid::showReading() {
  status_->setStyleSheet(QString());
  status_->setText(tr("읽는 중..."));
}

void DbaGrid::showResult(DbaResult result) {
  failed_ = false;
  result_ = std::move(result);
  table_->load(result_.columns, result_.rows);
  // Sort marks left from an earlier result are cleared because the new rows come in their read
  // order.
  grid_->gridModel()->clearSortMarks();
  grid_->sizeColumns(ResultGrid::SizeMode::Normal);
  status_->setStyleSheet(QString());
  status_->setText(result_.rows.empty() ? tr("조회된 자료가 없습니다.") : tr("%n 건", nullptr, int(result_.rows.size())));
  // Selecting the first cell makes the selection model report row 0. An empty result has no row to
  // select, so -1 is emitted directly.
  if (!result_.rows.empty()) grid_->setCurrentIndex(grid_->model()->index(0, 0));
  else Q_EMIT currentRowChanged(-1);
}

void DbaGrid::showError(const QString &message) {
  failed_ = true;
  result_ = DbaResult();
  // The table is emptied so no stale rows stay visible, and the red status line carries the error
  // instead.
  table_->load({}, {});
  status_->setStyleSheet(QStringLiteral("color: #c00000"));
  status_->setText(tr("읽지 못했습니다: %1").arg(message));
  Q_EMIT currentRowChanged(-1);
}

// Unlike showError and an empty showResult, clear emits no currentRowChanged and leaves the status
// line blank.
void DbaGrid::clear() {
  failed_ = false;
  result_ = DbaResult();
  table_->load({}, {});
  status_->clear();
}

QString DbaGrid::statusText() const { return status_->text(); }

void DbaGrid::sortBy(int column, bool descending) {
  // Column indexes outside the result, and columns named in unsortable_, are ignored.
  if (column < 0 || column >= result_.columns.size()) return;
  if (unsortable_.contains(result_.columns[column].name)) return;
  std::stable_sort(result_.rows.begin(), result_.rows.end(), [&](const Row &a, const Row &b) {
    // A row shorter than the column list counts as NULL in that column, so it sorts first when
    // ascending.
    const Value &x = size_t(column) < a.size() ? a[size_t(column)] : Value();
    const Value &y = size_t(column) < b.size() ? b[size_t(column)] : Value();
    // Descending swaps the arguments instead of negating the result, which keeps the comparison
    // strict so equal values keep their order.
    return descending ? lessThan(y, x) : lessThan(x, y);
  });
  // The table is reloaded from the reordered rows, and the header gets the matching mark.
  table_->load(result_.columns, result_.rows);
  grid_->gridModel()->setSortMark(column, descending ? ResultGridModel::SortMark::Descending : ResultGridModel::SortMark::Ascending);
}

} // namespace quarn::dba
