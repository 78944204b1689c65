/*
 * Maps model rows onto a data set: rows inserted by the user come first and live in the edit
 * overlay, then the fetched rows, either in the data set's order or in the permutation held in
 * localOrder_. Changes to the data set's structure (open, close, layout, row insert or remove) go
 * through reload, which drops every edit and local order, while appended rows and single-row
 * changes are announced without a reset. value and cellText check the overlay's edits before
 * reading the data set, so fetched rows are never changed in place. The nested Table gives grid
 * commands the same rows; it reads a Query's row store directly only where no edit or local order
 * would make that store differ from what is shown.
 */
#include "grid/ResultGridModel.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/core/NumberFormat.h"

#include <QBrush>
#include <algorithm>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace quarn {

namespace {
// A static default Column handed out by column() for a closed model or an out-of-range index, so
// callers always get a reference and need no null check.
const Column &emptyColumn() {
  static const Column c;
  return c;
}
} // namespace

ResultGridModel::ResultGridModel(QObject *parent) : QAbstractTableModel(parent) {}

ResultGridModel::~ResultGridModel() {
  for (const auto &c : std::as_const(conns_))
    disconnect(c);
}

// Cuts the old data set's connections first, so a replaced set can no longer reset this model.
// Structural signals go to reload, while appends and single-row changes are handled one at a time.
void ResultGridModel::setDataSet(DataSet *ds) {
  for (const auto &c : std::as_const(conns_))
    disconnect(c);
  conns_.clear();
  ds_ = ds;
  if (ds) {
    conns_ << connect(ds, &DataSet::opened, this, &ResultGridModel::reload)
           << connect(ds, &DataSet::closed, this, &ResultGridModel::reload)
           << connect(ds, &DataSet::layoutReset, this, &ResultGridModel::reload)
           << connect(ds, &DataSet::rowInserted, this, &ResultGridModel::reload)
           << connect(ds, &DataSet::rowRemoved, this, &ResultGridModel::reload)
           << connect(ds, &DataSet::rowsAppended, this, &ResultGridModel::onRowsAppended)
           << connect(ds, &DataSet::rowChanged, this, &ResultGridModel::onRowChanged)
           << connect(ds, &QObject::destroyed, this, [this] {
                // Clears only the counts and edits kept here, so views stop asking for rows of a
                // data set that is going away.
                beginResetModel();
                shown_ = 0;
                overlay_.clear();
                endResetModel();
              });
  }
  // Runs even when ds is null; isOpen() is then false and the views see zero rows and zero
  // columns.
  reload();
}

// hadChanges is read before the overlay is cleared, so pendingChangesChanged(false) fires only
// when edits were actually thrown away.
void ResultGridModel::reload() {
  const bool hadChanges = overlay_.hasChanges();
  beginResetModel();
  overlay_.clear();
  shown_ = isOpen() ? ds_->rowCount() : 0;
  localOrder_.clear();
  localInverse_.clear();
  const int cols = isOpen() ? ds_->fieldCount() : 0;
  // The sort marks are rebuilt only when the column count changes. A re-open with the same 5
  // columns keeps the title markers, but going from 5 to 3 columns resets every mark to None.
  if (int(marks_.size()) != cols) {
    marks_.assign(size_t(cols), SortMark::None);
    markOrder_.assign(size_t(cols), 0);
  }
  endResetModel();
  if (hadChanges)
    Q_EMIT pendingChangesChanged(false);
}

// Ignores its arguments and compares the data set's row count with shown_. New rows are announced
// after the inserted rows: with 2 inserted rows, shown_ 500 and now 1000, rows 502 to 1001 are
// inserted. Source rows beyond localOrder_ keep their own order, so a local sort is left as it is.
void ResultGridModel::onRowsAppended(int first, int last) {
  Q_UNUSED(first);
  if (!isOpen())
    return;
  const int now = ds_->rowCount();
  if (now <= shown_)
    return;
  const int off = overlay_.insertedCount();
  beginInsertRows(QModelIndex(), off + shown_, off + now - 1);
  shown_ = now;
  endInsertRows();
  Q_UNUSED(last);
  Q_EMIT rowsFetched(shown_);
}

void ResultGridModel::onRowChanged(int row) {
  // The source row becomes a model row through the local order and the inserted-row offset. The
  // range check skips rows that are not shown yet.
  const int r = modelRowOfSource(row);
  if (r >= 0 && r < rowCount())
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void ResultGridModel::setNumberCommas(bool on) {
  if (commas_ == on)
    return;
  commas_ = on;
  // Commas change only the text that is shown, so only DisplayRole is reported as changed.
  if (rowCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void ResultGridModel::setKeyFields(const QStringList &fields) {
  keyFields_ = fields;
  if (columnCount() > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A None mark or a negative column clears every mark; otherwise this column becomes the only
// sorted one.
void ResultGridModel::setSortMark(int column, SortMark mark) {
  if (mark == SortMark::None || column < 0)
    setSortMarks({});
  else
    setSortMarks({{column, mark}});
}

// Every entry resets first. Places are numbered in list order and only accepted entries count.
// With 5 columns, {{3,Asc},{9,Desc},{1,Desc}} skips column 9, so column 3 gets place 1 and column
// 1 gets place 2.
void ResultGridModel::setSortMarks(const std::vector<std::pair<int, SortMark>> &marks) {
  marks_.assign(size_t(columnCount()), SortMark::None);
  markOrder_.assign(size_t(columnCount()), 0);
  int place = 0;
  for (const auto &[column, mark] : marks) {
    if (column < 0 || size_t(column) >= marks_.size() || mark == SortMark::None)
      continue;
    marks_[size_t(column)] = mark;
    markOrder_[size_t(column)] = ++place;
  }
  if (columnCount() > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ResultGridModel::sortPosition(int column) const {
  return column >= 0 && size_t(column) < markOrder_.size() ? markOrder_[size_t(column)] : 0;
}

QString ResultGridModel::sortCaption(int column) const {
  const SortMark m = sortMark(column);
  if (m == SortMark::None)
    return {};
  QString s = m == SortMark::Ascending ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC");
  // The place number is added only when more than one column is marked. With two marked columns, a
  // descending column in place 2 shows "▼2".
  const int sorted = int(std::count_if(marks_.begin(), marks_.end(), [](SortMark x) { return x != SortMark::None; }));
  if (sorted > 1)
    s += QString::number(sortPosition(column));
  return s;
}

void ResultGridModel::setColumnComments(const QStringList &comments) {
  comments_ = comments;
  if (commentTitles_ && columnCount() > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ResultGridModel::setCommentTitles(bool on) {
  if (commentTitles_ == on)
    return;
  commentTitles_ = on;
  if (columnCount() > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

ResultGridModel::SortMark ResultGridModel::sortMark(int column) const {
  return column >= 0 && size_t(column) < marks_.size() ? marks_[size_t(column)] : SortMark::None;
}

void ResultGridModel::clearSortMarks() { setSortMark(-1, SortMark::None); }

// Model rows below the inserted count are new rows (-1). The rest are positions among the fetched
// rows, mapped through localOrder_ where it reaches and unchanged beyond it. Example: 2 inserted
// rows and localOrder_ {4,0,...} turn model row 2 into source row 4.
int ResultGridModel::sourceRow(int modelRow) const {
  const int off = overlay_.insertedCount();
  if (modelRow < off)
    return -1;
  const int pos = modelRow - off;
  return size_t(pos) < localOrder_.size() ? localOrder_[size_t(pos)] : pos;
}

int ResultGridModel::modelRowOfSource(int source) const {
  const int pos = source >= 0 && size_t(source) < localInverse_.size() ? localInverse_[size_t(source)] : source;
  return pos + overlay_.insertedCount();
}

// Sorts the shown_ fetched rows by value(), which includes edits. LocalSort::order returns
// positions in the current arrangement, so these are mapped through the old localOrder_; sorting
// an already sorted view therefore starts from what the user sees.
void ResultGridModel::sortFetchedRows(const std::vector<LocalSort::Key> &keys) {
  if (!isOpen())
    return;
  const int off = overlay_.insertedCount();
  // Edited values count as shown; the rows keep their edits, which are kept by source row.
  std::vector<int> order = LocalSort::order(shown_, keys, [this, off](int pos, int c) { return value(pos + off, c); });
  // order holds positions of the current arrangement; turn them into source rows.
  std::vector<int> sources(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const int pos = order[i];
    sources[i] = size_t(pos) < localOrder_.size() ? localOrder_[size_t(pos)] : pos;
  }
  beginResetModel();
  localOrder_ = std::move(sources);
  // localOrder_ is a permutation of 0..shown_-1, so each source row below its size gets exactly
  // one slot in the inverse.
  localInverse_.assign(localOrder_.size(), 0);
  for (size_t i = 0; i < localOrder_.size(); ++i)
    localInverse_[size_t(localOrder_[i])] = int(i);
  endResetModel();
}

void ResultGridModel::clearLocalSort() {
  if (localOrder_.empty())
    return;
  beginResetModel();
  localOrder_.clear();
  localInverse_.clear();
  endResetModel();
}

const Column &ResultGridModel::column(int c) const {
  if (!isOpen() || c < 0 || c >= ds_->fieldCount())
    return emptyColumn();
  return ds_->columns()[c];
}

bool ResultGridModel::isNumeric(int c) const {
  const DataType t = column(c).type;
  return t == DataType::Number || t == DataType::BinaryFloat || t == DataType::BinaryDouble;
}

bool ResultGridModel::isIntegerColumn(int c) const {
  const Column &col = column(c);
  return NumberFormat::isIntegerField(col.type, col.precision, col.scale);
}

Row ResultGridModel::fetchedRow(int sourceRow) const {
  Row r;
  if (!isOpen())
    return r;
  const int n = ds_->fieldCount();
  r.reserve(size_t(n));
  for (int c = 0; c < n; ++c)
    r.push_back(ds_->valueAt(sourceRow, c));
  return r;
}

// Inserted rows are read from the overlay by model row. Fetched rows use the overlay's whole
// edited copy if there is one, else the data set, which leaves the fetched data untouched.
Value ResultGridModel::value(int row, int c) const {
  if (!isOpen())
    return {};
  const int src = sourceRow(row);
  if (src < 0) {
    const Row &r = overlay_.insertedRow(row);
    return size_t(c) < r.size() ? r[size_t(c)] : Value();
  }
  if (const Row *e = overlay_.editedRow(src))
    return size_t(c) < e->size() ? (*e)[size_t(c)] : Value();
  return ds_->valueAt(src, c);
}

bool ResultGridModel::isNull(int row, int c) const {
  const int src = sourceRow(row);
  // Unedited fetched rows ask the store directly; edited and new rows go through value().
  if (src >= 0 && !overlay_.isEdited(src)) {
    if (auto *q = ds_.data())
      return q->valueAt(src, c).isNull();
  }
  return value(row, c).isNull();
}

void ResultGridModel::cellText(int row, int c, QString &out) const {
  if (!isOpen()) {
    out.resize(0);
    return;
  }
  const int src = sourceRow(row);
  // The changeCount() test comes first, so a grid with no edits skips the per-row isEdited lookup
  // altogether.
  if (src >= 0 && (overlay_.changeCount() == 0 || !overlay_.isEdited(src))) {
    // Reuses out's buffer: copying many cells allocates nothing per cell.
    ds_->textAt(src, c, out);
    return;
  }
  const Value v = value(row, c);
  if (v.isNull())
    out.resize(0);
  else
    out = v.toString();
}

QString ResultGridModel::displayText(int row, int c) const {
  QString s;
  cellText(row, c, s);
  // Only non-empty numeric text is reformatted. Whether integer or float decimals are used depends
  // on the column's type, precision and scale.
  if (commas_ && !s.isEmpty() && isNumeric(c))
    return NumberFormat::formatDecimal(s, isIntegerColumn(c) ? NumberFormat::IntegerDecimals
                                                            : NumberFormat::FloatDecimals);
  return s;
}

// ---- editing

void ResultGridModel::setEditable(bool on) {
  if (editable_ == on)
    return;
  // Editability changes the flags of every cell, so the views are reset to ask for them again.
  beginResetModel();
  editable_ = on;
  endResetModel();
}

// Callers take hasChanges() before they change anything; the signal fires only when the state
// flips.
void ResultGridModel::notifyPending(bool before) {
  if (before != overlay_.hasChanges())
    Q_EMIT pendingChangesChanged(overlay_.hasChanges());
}

bool ResultGridModel::setCellText(int row, int c, const QString &text, QString *error) {
  Value v;
  if (!valueFromText(text, column(c), v, error))
    return false;
  return setCellValue(row, c, v);
}

bool ResultGridModel::setCellValue(int row, int c, const Value &v) {
  if (!isOpen() || !editable_ || row < 0 || row >= rowCount() || c < 0 || c >= columnCount())
    return false;
  const bool before = overlay_.hasChanges();
  const int src = sourceRow(row);
  // New rows are edited by model row. Fetched rows are edited by source row, and their fetched
  // values are passed along so the overlay can keep the whole original row.
  if (src < 0)
    overlay_.setInsertedValue(row, c, v);
  else {
    if (overlay_.isDeleted(src))
      return false;
    overlay_.setValue(src, c, v, fetchedRow(src));
  }
  // The whole row is reported because its background changes as well, not only the edited cell.
  Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  notifyPending(before);
  return true;
}

int ResultGridModel::insertNewRow() {
  if (!isOpen() || !editable_)
    return -1;
  const bool before = overlay_.hasChanges();
  // A new row always goes to model row 0, so every row after it moves down by one; sourceRow
  // absorbs this through the inserted count.
  beginInsertRows(QModelIndex(), 0, 0);
  overlay_.insertRow(columnCount());
  endInsertRows();
  notifyPending(before);
  return 0;
}

void ResultGridModel::deleteRows(QList<int> rows) {
  if (!isOpen() || !editable_)
    return;
  const bool before = overlay_.hasChanges();
  // Sorted descending and with duplicates removed, so dropping an inserted row cannot shift rows
  // still waiting to be handled. {0,2,0} becomes {2,0}.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int r : std::as_const(rows)) {
    if (r < 0 || r >= rowCount())
      continue;
    const int src = sourceRow(r);
    if (src < 0) {
      beginRemoveRows(QModelIndex(), r, r);
      overlay_.removeInserted(r);
      endRemoveRows();
    } else {
      // Fetched rows are only marked and stay visible (grey, struck out) until the changes are
      // applied or discarded.
      overlay_.markDeleted(src, fetchedRow(src));
      Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
  }
  notifyPending(before);
}

void ResultGridModel::revertRow(int row) {
  const bool before = overlay_.hasChanges();
  const int src = sourceRow(row);
  if (src < 0) {
    if (row >= 0 && row < overlay_.insertedCount()) {
      beginRemoveRows(QModelIndex(), row, row);
      overlay_.removeInserted(row);
      endRemoveRows();
    }
  } else {
    overlay_.revert(src);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  notifyPending(before);
}

bool ResultGridModel::isRowDeleted(int row) const {
  const int src = sourceRow(row);
  return src >= 0 && overlay_.isDeleted(src);
}

bool ResultGridModel::isRowEdited(int row) const {
  const int src = sourceRow(row);
  return src < 0 ? row >= 0 && row < overlay_.insertedCount() : overlay_.isEdited(src);
}

QList<RowChange> ResultGridModel::pendingChanges() const {
  // The overlay gets fetchedRow so it can build each change's original values from the data set.
  return overlay_.changes([this](int src) { return fetchedRow(src); });
}

void ResultGridModel::discardChanges() {
  if (!overlay_.hasChanges())
    return;
  beginResetModel();
  overlay_.clear();
  endResetModel();
  Q_EMIT pendingChangesChanged(false);
}

// ---- fetching

bool ResultGridModel::canFetchMore(const QModelIndex &parent) const {
  // fetching_ keeps views from starting a second fetch while one is still running.
  if (parent.isValid() || !isOpen() || fetching_)
    return false;
  return ds_->canFetchMore();
}

void ResultGridModel::fetchMore(const QModelIndex &parent) {
  if (parent.isValid() || !isOpen() || fetching_ || !ds_->canFetchMore())
    return;
  // The data set may wait in an event loop while it fetches; a scroll event
  // arriving meanwhile must not start a second fetch.
  fetching_ = true;
  // On failure the flag is reset and the rows that did arrive are announced before rethrowing, so
  // shown_ matches the data set.
  try {
    ds_->fetchMore(fetchBlock_);
  } catch (...) {
    fetching_ = false;
    onRowsAppended(0, 0);
    throw;
  }
  fetching_ = false;
  onRowsAppended(0, 0);
}

// ---- QAbstractItemModel

int ResultGridModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !isOpen())
    return 0;
  // Counts shown_, not the data set's row count, so fetched rows appear only once onRowsAppended
  // has announced them.
  return overlay_.insertedCount() + shown_;
}

int ResultGridModel::columnCount(const QModelIndex &parent) const {
  if (parent.isValid() || !isOpen())
    return 0;
  return ds_->fieldCount();
}

QVariant ResultGridModel::data(const QModelIndex &idx, int role) const {
  if (!idx.isValid() || !isOpen())
    return {};
  const int r = idx.row();
  const int c = idx.column();
  switch (role) {
  case Qt::DisplayRole:
    return displayText(r, c);
  case Qt::EditRole:
    // buf_ is a mutable member that is reused, so edit and tooltip text are built without a new
    // buffer each time.
    cellText(r, c, buf_);
    return buf_;
  case Qt::TextAlignmentRole:
    return isNumeric(c) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                        : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
  case Qt::BackgroundRole:
    // The order decides which background wins: deleted, then edited, then the alternate colour on
    // odd model rows.
    if (isRowDeleted(r))
      return QBrush(QColor(0xE0, 0xE0, 0xE0));
    if (isRowEdited(r))
      return QBrush(QColor(0xFF, 0xF8, 0xC8));
    if (evenColor_.isValid() && (r % 2) == 1)
      return QBrush(evenColor_);
    return {};
  case Qt::FontRole:
    if (isRowDeleted(r)) {
      QFont f;
      f.setStrikeOut(true);
      return f;
    }
    return {};
  case Qt::ToolTipRole: {
    cellText(r, c, buf_);
    // The tooltip appears only for text over 60 characters, where the cell is likely cut off.
    return buf_.size() > 60 ? QVariant(buf_) : QVariant();
  }
  default:
    return {};
  }
}

void ResultGridModel::setFilterMark(int column, const QString &value) {
  filterColumn_ = column;
  filterValue_ = value;
  const int n = columnCount();
  if (n > 0)
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, n - 1);
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Vertical) {
    // New rows are titled "*", and fetched rows are numbered from 1 after them: with 2 new rows,
    // section 2 shows 1.
    if (role == Qt::DisplayRole) {
      if (section < overlay_.insertedCount())
        return QStringLiteral("*");
      return section - overlay_.insertedCount() + 1;
    }
    return {};
  }
  if (!isOpen() || section < 0 || section >= columnCount())
    return {};
  const Column &col = column(section);
  // Key fields are matched by name without regard to case.
  const bool key = keyFields_.contains(col.name, Qt::CaseInsensitive);
  switch (role) {
  case Qt::DisplayRole: {
    QString title = key ? col.name + QStringLiteral("(PK)") : col.name;
    if (section == filterColumn_)
      title += QLatin1Char('(') + filterValue_ + QLatin1Char(')');
    if (commentTitles_ && section < comments_.size() && !comments_[section].trimmed().isEmpty())
      title += QLatin1Char('\n') + comments_[section];
    return title;
  }
  case Qt::ForegroundRole:
    // Colour priority: the filter colour, then the sort direction, then blue for key fields.
    if (section == filterColumn_)
      return QBrush(QColor(0xFF, 0x00, 0x80));
    switch (sortMark(section)) {
    case SortMark::Ascending: return QBrush(Qt::red);
    case SortMark::Descending: return QBrush(QColor(0xFF, 0x5B, 0xF2));
    default: break;
    }
    return key ? QVariant(QBrush(Qt::blue)) : QVariant();
  case Qt::ToolTipRole:
    return col.typeName.isEmpty() ? dataTypeName(col.type) : col.typeName;
  case Qt::DecorationRole: {
    // The sort marker: the direction, and the place in a multi-column sort.
    const QString caption = sortCaption(section);
    if (caption.isEmpty())
      return {};
    QFont f;
    f.setPointSizeF(f.pointSizeF() * 0.8);
    const QFontMetrics fm(f);
    // The pixmap is sized to the caption at 80% of the default font size, plus 2 pixels of width.
    QPixmap pm(fm.horizontalAdvance(caption) + 2, fm.height());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(f);
    p.setPen(sortMark(section) == SortMark::Ascending ? QColor(Qt::red) : QColor(0xFF, 0x5B, 0xF2));
    p.drawText(pm.rect(), Qt::AlignCenter, caption);
    p.end();
    return pm;
  }
  default:
    return {};
  }
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex &idx) const {
  if (!idx.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_ && !isRowDeleted(idx.row())) {
    const Column &col = column(idx.column());
    // Deleted rows and ROWID columns (by type or by name) can never be edited.
    if (col.type != DataType::RowId && col.name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) != 0)
      f |= Qt::ItemIsEditable;
  }
  return f;
}

bool ResultGridModel::setData(const QModelIndex &idx, const QVariant &v, int role) {
  if (role != Qt::EditRole || !idx.isValid())
    return false;
  QString err;
  // A conversion failure is emitted through editRejected only when it carries a message; otherwise
  // it fails silently.
  if (!setCellText(idx.row(), idx.column(), v.toString(), &err)) {
    if (!err.isEmpty())
      Q_EMIT editRejected(err);
    return false;
  }
  return true;
}

// ---- GridTable over the model (what the grid commands read)

int ResultGridModel::Table::columnCount() const { return m_->columnCount(); }
QString ResultGridModel::Table::fieldName(int c) const { return m_->column(c).name; }
DataType ResultGridModel::Table::fieldType(int c) const { return m_->column(c).type; }
int ResultGridModel::Table::rowCount() const { return m_->rowCount(); }
void ResultGridModel::Table::cellText(int r, int c, QString &out) const { m_->cellText(r, c, out); }
Value ResultGridModel::Table::value(int r, int c) const { return m_->value(r, c); }

bool ResultGridModel::Table::rowCells(int r, CellRef *cells) const {
  // The same rows cellText() reads from the store: fetched rows without edits.
  if (!m_->isOpen())
    return false;
  // Only unedited fetched rows of a Query whose store has the model's column count are handed out;
  // false sends the caller back to cellText and value.
  const int src = m_->sourceRow(r);
  if (src < 0 || (m_->overlay_.changeCount() != 0 && m_->overlay_.isEdited(src)))
    return false;
  const auto *q = qobject_cast<const Query *>(m_->ds_.data());
  if (!q || q->rowStore().columnCount() != m_->columnCount())
    return false;
  return q->rowStore().rowCells(src, cells);
}

const RowStore *ResultGridModel::Table::plainRows() const {
  // The whole store is exposed only with no pending changes, no local order, and at least as many
  // stored rows as the model shows; otherwise null sends readers back to the per-cell calls.
  if (!m_->isOpen() || m_->overlay_.changeCount() != 0 || m_->isLocallySorted())
    return nullptr;
  const auto *q = qobject_cast<const Query *>(m_->ds_.data());
  if (!q || q->rowStore().columnCount() != m_->columnCount() || q->rowStore().rowCount() < m_->rowCount())
    return nullptr;
  return &q->rowStore();
}

CellRef ResultGridModel::Table::cell(int r, int c) const {
  const int src = m_->sourceRow(r);
  if (src >= 0 && m_->overlay_.isDeleted(src))
    return CellRef();   // rows marked for deletion no longer count
  if (src >= 0 && !m_->overlay_.isEdited(src)) {
    if (auto *q = qobject_cast<const Query *>(m_->ds_.data()))
      return q->rowStore().cell(src, c);
  }
  // Edited, new or other data sets' rows: a reference without a text pointer;
  // readers fall back to value() for those.
  const Value v = value(r, c);
  // Only integer and double payloads are copied; other kinds carry just their kind, and readers
  // then call value().
  CellRef ref;
  ref.kind = v.kind();
  if (v.kind() == Value::Kind::Integer)
    ref.i = v.toInt();
  else if (v.kind() == Value::Kind::Double)
    ref.d = v.toDouble();
  return ref;
}

} // namespace quarn
