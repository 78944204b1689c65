/*
 * Implements a table view over a ResultGridModel that shows a query's rows, fetches more on demand
 * and carries the grid's commands: copying rows, cells and names, column sums and counts,
 * inserting, deleting and pasting rows through the model's cached edits, column sizing,
 * header-click sorting and a frozen-column overlay. Commands arrive by key press, by the context
 * menu, or by name through runGridCommand; names the grid does not handle go out as
 * commandRequested for the window. Messages and confirmations go through the optional sink_ and
 * confirm_ callbacks and fall back to message boxes. The frozen overlay is a second view sharing
 * the model and selection model, kept in step by syncFrozenColumns and updateFrozenGeometry.
 */
#include "grid/ResultGrid.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/CellEditors.h"
#include "grid/ColumnSetupDialog.h"
#include "grid/RecordViewDialog.h"
#include "grid/core/GridCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDialog>
#include <QMenu>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quarn {

namespace {
// Names handlesGridCommand accepts, built once on first use and matched exactly as spelled. Those
// with no branch in runGridCommand, such as GridSort, GridSave, Post and Refresh, reach the window
// through commandRequested.
const QStringList &gridActions() {
  static const QStringList a = {
      "SingleRowView", "GridColumnSetup", "ColumnSizeNormal", "ColumnSizetodata", "ColumnSizetoheaders",
      "ColumnShowAll", "SecectRecCopy", "SecectRecCopyHead", "ColumnDataCopy", "ColumnTitleCopy",
      "ColumnSum", "ColumnRecordCount", "SQL_Read", "GridOption", "GridSort", "GridFilter",
      "ColumnSearch", "GridSave", "First", "Prior", "Next", "Last", "Insert", "Delete", "Post",
      "Cancel", "Refresh", "SelectAll", "CutRows", "PasteRows", "FetchAll"};
  return a;
}
} // namespace

// The model is parented to the grid. The edit triggers include any key, so typing on a cell opens
// an editor; keyPressEvent intercepts its shortcuts only while no editor is open.
ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent), model_(new ResultGridModel(this)) {
  setModel(model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  // Uniform rows keep a million-row result as cheap to lay out as a small one.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font height plus 6 pixels, so a 14-pixel font gives 20-pixel rows.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setMinimumWidth(20);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setToolTip(tr("정렬(헤드클릭), 칼럼이동(Shift+헤드이동), 다중선택(Ctrl+LMouse, Shift+LMouse, Shift+↑↓, Ctrl+LMouse드래그...)"));
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ResultGrid::titleClicked);
  connect(model_, &ResultGridModel::editRejected, this,
          [this](const QString &m) { message(tr("데이터 입력"), m, true); });
  // A new result may bring a different column set, so after a reset the overlay hides columns past
  // the frozen count again and copies the widths.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (frozen_ > 0)
      syncFrozenColumns();
  });
  // Without shell services, columnMaxLength_ keeps its initial value.
  if (IShellServices *s = shellServices())
    columnMaxLength_ = s->gridColors().columnMaxLength;
}

ResultGrid::~ResultGrid() = default;

// The old query's connections are cut before switching, so its progress no longer reaches this
// grid. Only a data set that is a Query gets rewired.
void ResultGrid::setDataSet(DataSet *ds) {
  disconnect(fetchConn_);
  disconnect(fetchDoneConn_);
  model_->setDataSet(ds);
  if (auto *q = query()) {
    fetchConn_ = connect(q, &Query::progress, this, [this](qint64 n) { Q_EMIT fetchProgress(n); });
    fetchDoneConn_ = connect(q, &Query::fetchFinished, this, [this](qint64 n) { Q_EMIT fetchAllFinished(n); });
  }
}

// Null when there is no data set or it is not a Query. Many commands use this to choose their
// local path.
Query *ResultGrid::query() const { return qobject_cast<Query *>(model_->dataSet()); }

// The column width cap in pixels: with an 8-pixel 'A' and columnMaxLength_ 40, the cap is 320.
int ResultGrid::limitWidth() const { return fontMetrics().horizontalAdvance(QLatin1Char('A')) * columnMaxLength_; }

void ResultGrid::message(const QString &caption, const QString &text, bool error) {
  // An installed sink_ takes every message in place of a box.
  if (sink_) {
    sink_(caption, text, error);
    return;
  }
  if (error)
    QMessageBox::warning(this, caption, text);
  else
    QMessageBox::information(this, caption, text);
}

// ---- rows and selection

int ResultGrid::currentColumnIndex() const {
  const QModelIndex c = currentIndex();
  return c.isValid() ? c.column() : -1;
}

int ResultGrid::currentRecordRow() const {
  const QModelIndex c = currentIndex();
  return c.isValid() ? c.row() : -1;
}

// Rows of every selected range, sorted and without duplicates. Selecting cells B2:C4 and A3 yields
// rows 1, 2 and 3 (zero-based). Because selection is by item, one selected cell counts for its
// whole row.
std::vector<int> ResultGrid::selectedRowList() const {
  std::vector<int> rows;
  if (!selectionModel())
    return rows;
  for (const QItemSelectionRange &r : selectionModel()->selection())
    for (int i = r.top(); i <= r.bottom(); ++i)
      rows.push_back(i);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void ResultGrid::selectAllRows() {
  if (!model_->isOpen())
    return;
  // Every remaining row is fetched first, so the selection covers the whole result and not only
  // the loaded part.
  while (model_->canFetchMore())
    model_->fetchMore();
  selectAll();
}

qint64 ResultGrid::recordNumber() const {
  const int r = currentRecordRow();
  // One-based for display; 0 when no cell is current.
  return r < 0 ? 0 : r + 1;
}

void ResultGrid::moveRecords(int delta) {
  if (!model_->isOpen() || model_->rowCount() == 0)
    return;
  // From row 5 with delta -10, the target clamps to 0. With +100 on 60 loaded rows and nothing
  // left to fetch, it clamps to 59. The column is kept, or is 0 when none is current.
  int target = qMax(0, currentRecordRow()) + delta;
  while (target >= model_->rowCount() && model_->canFetchMore())
    model_->fetchMore();
  target = qBound(0, target, model_->rowCount() - 1);
  const int col = qMax(0, currentColumnIndex());
  setCurrentIndex(model_->index(target, col));
}

// ---- copy, sum, count

QString ResultGrid::copyRowsText(bool withHeader) const {
  std::vector<int> cols;
  const QHeaderView *h = horizontalHeader();
  // Columns are taken in visual order, skipping hidden ones, so the text matches the screen after
  // columns are moved or hidden.
  for (int v = 0; v < h->count(); ++v) {
    const int logical = h->logicalIndex(v);
    if (!h->isSectionHidden(logical))
      cols.push_back(logical);
  }
  return GridCommands::copyRows(model_->table(), selectedRowList(), withHeader, cols);
}

void ResultGrid::copyRows(bool withHeader, bool cut) {
  if (!model_->isOpen())
    return;
  // The wait cursor is restored on both return paths below.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QGuiApplication::clipboard()->setText(copyRowsText(withHeader));
  // Cutting also deletes the copied rows as cached deletes, then hides them unless deleted rows
  // are being shown.
  if (cut && model_->isEditable()) {
    QList<int> rows;
    for (int r : selectedRowList())
      rows << r;
    model_->deleteRows(rows);
    clearSelection();
    applyDeletedVisibility();
    QApplication::restoreOverrideCursor();
    setFocus();
    if (!rows.isEmpty())
      Q_EMIT rowsRemoved(int(rows.size()));
    return;
  }
  QApplication::restoreOverrideCursor();
  setFocus();
}

void ResultGrid::copyCell() {
  const QModelIndex c = currentIndex();
  if (!model_->isOpen() || !c.isValid())
    return;
  QString s;
  // cellText fills s through its out parameter.
  model_->cellText(c.row(), c.column(), s);
  QGuiApplication::clipboard()->setText(s);
}

void ResultGrid::copyColumnName() {
  const int c = currentColumnIndex();
  if (!model_->isOpen() || c < 0)
    return;
  QGuiApplication::clipboard()->setText(model_->column(c).name);
}

// Runs a one-value statement on the grid query's session and returns the first cell of the first
// row. ok becomes true only after open returns, so a DbException from open reaches the caller with
// ok false. A result with no row gives ok true and an empty string.
QString ResultGrid::aggregateThroughDatabase(const QString &sql, bool *ok) {
  *ok = false;
  Query *q = query();
  if (!q || !q->session())
    return {};
  Query agg(q->session());
  agg.setSQL(sql);
  // Parameters and macros go over by position.
  for (int i = 0; i < agg.paramCount() && i < q->paramCount(); ++i) {
    const Param &p = q->params()[i];
    agg.setParam(i, p.value, p.type);
  }
  const QStringList mine = q->macroNames();
  const QStringList theirs = agg.macroNames();
  // The i-th macro name of agg gets the value of the query's i-th macro name; names need not
  // match.
  for (int i = 0; i < theirs.size() && i < mine.size(); ++i)
    agg.setMacro(theirs[i], q->macroValue(mine[i]));
  agg.open();
  if (agg.rowCount() == 0) {
    *ok = true;
    return {};
  }
  *ok = true;
  return agg.textAt(0, 0);
}

void ResultGrid::columnSum() {
  const int c = currentColumnIndex();
  if (!model_->isOpen() || c < 0)
    return;
  const Column &col = model_->column(c);
  if (!GridCommands::isSummable(col.type))
    return;
  QString sum;
  // The local sum runs only when every row is loaded and no background fetch is running. Otherwise
  // a SUM statement built on the base SQL goes to the database.
  if (!model_->canFetchMore() && !model_->dataSet()->isFetchingAll()) {
    // Every row is here: add them up exactly, including edits not yet saved.
    const auto total = GridCommands::sumColumn(model_->table(), c);
    sum = total ? total->sum : QString();
  } else {
    // baseSql_ takes precedence over the query's text. With neither set, aggregateThroughDatabase
    // finds no query, returns ok false, and the command ends without a message.
    const QString base = baseSql_.isEmpty() && query() ? query()->sql() : baseSql_;
    bool ok = false;
    try {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      sum = aggregateThroughDatabase(GridCommands::columnSumSql(col.name, base), &ok);
      QApplication::restoreOverrideCursor();
    } catch (const DbException &e) {
      // The cursor is restored before the error is shown, so a database error does not leave the
      // wait cursor on.
      QApplication::restoreOverrideCursor();
      message(QStringLiteral("SQL Error"), e.message(), true);
      return;
    }
    if (!ok)
      return;
  }
  // An empty sum is shown as 0. This covers sumColumn giving nothing, and the database returning
  // no row or an empty value.
  if (sum.isEmpty())
    sum = QStringLiteral("0");
  QGuiApplication::clipboard()->setText(sum);
  message(tr("칼럼 합계"), GridCommands::sumMessage(col.name, sum));
}

// Three cases. A query with rows still to fetch, or fetching in the background, asks the database.
// A fully loaded query counts loaded values. A data set that is not a Query counts its rows.
void ResultGrid::columnCount() {
  const int c = currentColumnIndex();
  if (!model_->isOpen() || c < 0)
    return;
  const Column &col = model_->column(c);
  qint64 n = 0;
  if (query() && (model_->canFetchMore() || query()->isFetchingAll())) {
    const QString base = baseSql_.isEmpty() ? query()->sql() : baseSql_;
    bool ok = false;
    try {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      n = aggregateThroughDatabase(GridCommands::columnCountSql(col.name, base), &ok).toLongLong();
      QApplication::restoreOverrideCursor();
    } catch (const DbException &e) {
      QApplication::restoreOverrideCursor();
      message(QStringLiteral("SQL Error"), e.message(), true);
      return;
    }
    if (!ok)
      return;
  } else if (query()) {
    n = GridCommands::countColumn(model_->table(), c);   // NULLs are not counted
  } else {
    n = model_->rowCount();                               // local tables count every row
  }
  // Like the sum, the count also goes to the clipboard before it is shown.
  QGuiApplication::clipboard()->setText(QString::number(n));
  message(tr("칼럼 레코드 건수"), GridCommands::countMessage(col.name, n));
}

// ---- editing

void ResultGrid::insertRow() {
  if (!model_->isEditable())
    return;
  // A negative index from insertNewRow means no row was added, and the current cell stays where it
  // was.
  const int r = model_->insertNewRow();
  if (r >= 0) {
    setCurrentIndex(model_->index(r, 0));
    scrollToTop();
  }
}

void ResultGrid::deleteSelectedRows() {
  if (!model_->isEditable())
    return;
  QList<int> rows;
  for (int r : selectedRowList())
    rows << r;
  // Without a selection, only the current row is deleted. rowsRemoved reports how many rows were
  // passed to the model.
  if (rows.isEmpty() && currentRecordRow() >= 0)
    rows << currentRecordRow();
  model_->deleteRows(rows);
  clearSelection();
  applyDeletedVisibility();
  setFocus();
  if (!rows.isEmpty())
    Q_EMIT rowsRemoved(int(rows.size()));
}

// Returns false without asking when the result is not editable or no row is selected, so callers
// skip the removal. The count in the text is the number of distinct selected rows, and confirm_,
// when set, replaces the question box.
bool ResultGrid::confirmRemoval(bool cut) {
  if (!model_->isEditable())
    return false;
  const std::vector<int> rows = selectedRowList();
  if (rows.empty())
    return false;
  QString text = cut ? tr("선택한 %1개의 레코드를 잘라내겠습니까 ?").arg(rows.size())
                     : tr("선택한 %1개의 레코드를 삭제하겠습니까 ?").arg(rows.size());
  if (directRemoval_)
    text += QLatin1Char('\n') + tr("데이터베이스에서 바로 삭제됩니다.");
  if (confirm_)
    return confirm_(text);
  return QMessageBox::question(this, cut ? tr("선택레코드 잘라내기") : tr("선택레코드 삭제"), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ResultGrid::pasteRows() {
  if (!model_->isEditable())
    return;
  std::vector<int> cols;
  const QHeaderView *h = horizontalHeader();
  // Every column is included here in visual order, hidden ones too, and the parser is told that
  // count.
  for (int v = 0; v < h->count(); ++v)
    cols.push_back(h->logicalIndex(v));
  const auto rows = GridCommands::parsePaste(QGuiApplication::clipboard()->text(), int(cols.size()));
  // Parsed rows are walked from last to first, each into a fresh row from insertNewRow. A cell
  // with no value is skipped, and the first refused value shows its reason and ends the paste,
  // keeping the rows already inserted.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int r = model_->insertNewRow();
    for (size_t k = 0; k < cols.size(); ++k) {
      if (!(*it)[k])
        continue;
      QString err;
      if (!model_->setCellText(r, cols[k], *(*it)[k], &err)) {
        message(tr("데이터 입력"), err, true);
        return;
      }
    }
  }
  if (!rows.empty())
    setCurrentIndex(model_->index(0, 0));
}

void ResultGrid::pasteIntoCell() {
  const QModelIndex c = currentIndex();
  if (!model_->isEditable() || !c.isValid())
    return;
  QString err;
  // The whole clipboard text goes into the current cell; the model checks it and reports why it
  // was refused.
  if (!model_->setCellText(c.row(), c.column(), QGuiApplication::clipboard()->text(), &err))
    message(tr("데이터 입력"), err, true);
}

// ---- dialogs

void ResultGrid::showRecordView() {
  if (!model_->isOpen())
    return;
  // Modal on the stack. Comments are passed only when the model has some, with commentTitles as
  // the box's checked state.
  RecordViewDialog dlg(this);
  if (!model_->columnComments().isEmpty())
    dlg.setColumnComments(model_->columnComments(), model_->commentTitles());
  dlg.exec();
}

void ResultGrid::showColumnSetup() {
  if (!model_->isOpen())
    return;
  ColumnSetupDialog dlg(this);
  dlg.exec();
}

// Text of the query's statement with its parameters and macro values, used by SQL_Read; empty when
// there is no query.
QString ResultGrid::statementBehind() const {
  Query *q = query();
  if (!q)
    return {};
  QStringList values;
  for (const QString &m : q->macroNames())
    values << q->macroValue(m);
  return GridCommands::statementText(q->sql(), q->params(), q->macroNames(), values);
}

// ---- fetch all

bool ResultGrid::startFetchAll() {
  Query *q = query();
  // Nothing starts when there is no query, it is inactive, every row is fetched, or a fetch is
  // already running. Progress and completion come back through the connections made in setDataSet.
  if (!q || !q->isActive() || q->fetchedAll() || q->isFetchingAll())
    return false;
  q->startFetchAll();
  return true;
}

void ResultGrid::cancelFetchAll() {
  if (Query *q = query())
    q->cancelFetch();
}

bool ResultGrid::isFetchingAll() const {
  Query *q = query();
  return q && q->isFetchingAll();
}

// ---- column widths

void ResultGrid::sizeColumns(SizeMode mode) {
  if (!model_->isOpen())
    return;
  // Polishing first makes the font metrics and header hints below reflect the final style.
  ensurePolished();
  horizontalHeader()->ensurePolished();
  const int limit = limitWidth();
  const QFontMetrics fm = fontMetrics();
  const QFontMetrics hfm = horizontalHeader()->fontMetrics();
  // 7 pixels of air, plus the cell margins this style draws.
  const int extra = 7 + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  // The rows in view and at least the first rows from the top one: a grid
  // that is low, hidden or not laid out yet still measures enough values.
  constexpr int kMeasuredRows = 50;
  // rowAt gives -1 below the last row or in an empty viewport, and qMax turns that into row 0 and
  // at least 50 rows. With rows 120 to 140 in view, rows 120 to 169 are measured.
  const int first = qMax(0, rowAt(0));
  const int last = qMax(rowAt(viewport()->height() - 1), first + kMeasuredRows - 1);
  for (int c = 0; c < model_->columnCount(); ++c) {
    const DataType t = model_->column(c).type;
    int data = 0;
    if (mode != SizeMode::Headers) {
      for (int r = first; r <= last && r < model_->rowCount(); ++r)
        data = qMax(data, fm.horizontalAdvance(model_->displayText(r, c).trimmed()));
    }
    int title = 0;
    if (mode != SizeMode::Data) {
      // A title may have several lines split at '|' or a newline. Only the first two count, each
      // plus 12 pixels.
      const QStringList lines = model_->headerData(c, Qt::Horizontal).toString().replace('|', '\n').split('\n');
      for (int i = 0; i < qMin(2, int(lines.size())); ++i)
        title = qMax(title, hfm.horizontalAdvance(lines[i]) + 12);
      // What the header itself needs for the title (its margins, a sort mark).
      title = qMax(title, horizontalHeader()->sectionSizeHint(c) - extra);
    }
    int w = mode == SizeMode::Normal ? qMax(data, title) : mode == SizeMode::Data ? data : title;
    // Long text types get the full cap unless only headers count. Binary types get half the cap in
    // Normal mode and keep their measured width in Data mode.
    if (t == DataType::Clob || t == DataType::NClob || t == DataType::Long)
      w = mode == SizeMode::Headers ? w : limit;
    else if ((t == DataType::Blob || t == DataType::LongRaw) && mode == SizeMode::Normal)
      w = limit / 2;
    w = qMin(w, limit);
    setColumnWidth(c, w + extra);
  }
  // The overlay takes the new widths of the frozen columns.
  syncFrozenColumns();
}

void ResultGrid::narrowWideColumns() {
  if (!model_->isOpen())
    return;
  const int limit = limitWidth();
  // Only the current row, or row 0, is checked. A column whose text there is wider than the cap is
  // set to exactly the cap, without extra.
  const int r = qMax(0, currentRecordRow());
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->rowCount() > 0 && fontMetrics().horizontalAdvance(model_->displayText(r, c)) > limit)
      setColumnWidth(c, limit);
}

void ResultGrid::showAllColumns() {
  const int n = model_->columnCount();
  if (n == 0)
    return;
  // The viewport is split evenly, at least 20 pixels a column: 5 columns in 800 pixels get 160
  // each, while 100 columns get 20 each and overflow the view.
  const int w = qMax(20, viewport()->width() / n);
  for (int c = 0; c < n; ++c)
    setColumnWidth(c, w);
}

// ---- title-click sort

void ResultGrid::titleClicked(int column) {
  if (!sortByTitle_ || !model_->isOpen() || column < 0)
    return;
  const Column &col = model_->column(column);
  if (!GridCommands::isSortable(col.type))
    return;
  // Pending edits block the sort even when sortHandler_ would do the sorting.
  if (model_->hasPendingChanges()) {
    // Re-reading the rows would drop edits that are not saved yet.
    message(tr("데이터 정렬"), tr("저장하지 않은 수정 데이터가 있습니다. 저장하거나 수정을 취소한 뒤 정렬하세요."), true);
    return;
  }
  // A column marked ascending sorts descending; any other mark, including none, sorts ascending.
  const bool desc = model_->sortMark(column) == ResultGridModel::SortMark::Ascending;
  // An installed handler goes first; returning true means it sorted, and the query is left
  // untouched.
  if (sortHandler_ && sortHandler_(column, desc)) {
    model_->setSortMark(column, desc ? ResultGridModel::SortMark::Descending : ResultGridModel::SortMark::Ascending);
    Q_EMIT sorted(column, desc);
    return;
  }
  Query *q = query();
  if (!q)
    return;
  // The query's ORDER BY is replaced with the new clause and the query is reopened.
  const QString sql = GridCommands::replaceOrderBy(q->sql(), GridCommands::sortClause(col.name, desc));
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    q->close();
    q->setSQL(sql);
    q->open();
    QApplication::restoreOverrideCursor();
  } catch (const DbException &e) {
    QApplication::restoreOverrideCursor();
    message(QStringLiteral("SQL Error"), e.message(), true);
    return;
  }
  // The mark and the shell's last sort expression, such as NAME DESC NULLS LAST, are set only
  // after open succeeds.
  model_->setSortMark(column, desc ? ResultGridModel::SortMark::Descending : ResultGridModel::SortMark::Ascending);
  if (IShellServices *s = shellServices())
    s->setLastSortExpression(col.name + (desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS LAST")));
  Q_EMIT sorted(column, desc);
}

// ---- frozen columns

void ResultGrid::setFrozenColumns(int n) {
  // Negative counts become 0, and 0 removes the overlay. Otherwise model columns 0 to n-1 are
  // drawn by an overlay view on the grid's left edge.
  n = qMax(0, n);
  frozen_ = n;
  if (n == 0) {
    if (frozenView_) {
      frozenView_->hide();
      frozenView_->deleteLater();
      frozenView_ = nullptr;
    }
    return;
  }
  if (!frozenView_) {
    frozenView_ = new QTableView(this);
    // Sharing the model and selection model keeps the selection and current cell the same in both
    // views. With no focus of its own, the overlay leaves keys to the grid.
    frozenView_->setModel(model_);
    frozenView_->setSelectionModel(selectionModel());
    frozenView_->setFocusPolicy(Qt::NoFocus);
    frozenView_->verticalHeader()->hide();
    frozenView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenView_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenView_->setVerticalScrollMode(verticalScrollMode());
    frozenView_->setEditTriggers(editTriggers());
    frozenView_->setWordWrap(false);
    frozenView_->setStyleSheet(QStringLiteral("QTableView { border: none; border-right: 2px solid #7a8fa6; }"));
    // The vertical bars are tied both ways, so the frozen rows stay level with the main rows.
    connect(frozenView_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozenView_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Resizing a frozen column in the main header resizes it in the overlay and refits the
    // overlay's width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
      if (frozenView_ && logical < frozen_) {
        frozenView_->setColumnWidth(logical, size);
        updateFrozenGeometry();
      }
    });
    // The viewport goes under the overlay, so the overlay paints above the scrolled cells.
    viewport()->stackUnder(frozenView_);
  }
  syncFrozenColumns();
  frozenView_->show();
}

void ResultGrid::syncFrozenColumns() {
  if (!frozenView_)
    return;
  for (int c = 0; c < model_->columnCount(); ++c) {
    // Only the frozen columns stay visible in the overlay, at the main view's widths.
    frozenView_->setColumnHidden(c, c >= frozen_);
    if (c < frozen_)
      frozenView_->setColumnWidth(c, columnWidth(c));
  }
  updateFrozenGeometry();
}

void ResultGrid::updateFrozenGeometry() {
  if (!frozenView_)
    return;
  int w = 0;
  for (int c = 0; c < frozen_ && c < model_->columnCount(); ++c)
    w += columnWidth(c);
  // Placed right of the row header and inside the frame, as wide as the frozen columns together.
  // With two frozen columns of 80 and 120 pixels it is 200 wide, and as tall as the header plus
  // the viewport.
  frozenView_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), w,
                           viewport()->height() + horizontalHeader()->height());
}

void ResultGrid::resizeEvent(QResizeEvent *e) {
  QTableView::resizeEvent(e);
  updateFrozenGeometry();
}

void ResultGrid::scrollTo(const QModelIndex &index, ScrollHint hint) {
  // Frozen columns never need scrolling into view.
  if (frozen_ == 0 || index.column() >= frozen_)
    QTableView::scrollTo(index, hint);
}

QModelIndex ResultGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(action, modifiers);
  // A leftward move can land on a scrolling column hidden under the overlay; the bar then scrolls
  // back by the covered amount. With 200 frozen pixels and the cell's left edge at 150, the bar's
  // value drops by 50.
  if (frozen_ > 0 && action == MoveLeft && current.column() >= frozen_) {
    int frozenWidth = 0;
    for (int c = 0; c < frozen_; ++c)
      frozenWidth += columnWidth(c);
    if (visualRect(current).topLeft().x() < frozenWidth) {
      const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
      horizontalScrollBar()->setValue(newValue);
    }
  }
  return current;
}

// ---- events

void ResultGrid::keyPressEvent(QKeyEvent *e) {
  const auto mods = e->modifiers();
  // Shortcuts act only while no editor is open, so Ctrl+C and Ctrl+V inside an editor keep their
  // text meaning. Modifiers must match exactly: Ctrl+Shift+Alt+C goes to the view.
  if (state() != EditingState) {
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    if (mods == ctrlShift) {
      switch (e->key()) {
      case Qt::Key_C: copyRows(false); return;
      case Qt::Key_H: copyRows(true); return;
      // Cut, row paste and delete need recordCommands_; without it these keys fall through to the
      // view. A refused confirmation still consumes the key.
      case Qt::Key_X: if (recordCommands_) { if (confirmRemoval(true)) copyRows(false, true); return; } break;
      case Qt::Key_V: if (recordCommands_) { pasteRows(); return; } break;
      case Qt::Key_D: if (recordCommands_) { if (confirmRemoval(false)) deleteSelectedRows(); return; } break;
      default: break;
      }
    }
    if (e->key() == Qt::Key_A && mods == Qt::ControlModifier && recordCommands_) {
      selectAllRows();
      return;
    }
    if (e->key() == Qt::Key_V && mods == Qt::ControlModifier) {
      pasteIntoCell();
      return;
    }
    if (e->key() == Qt::Key_C && mods == Qt::ControlModifier) {
      copyCell();
      return;
    }
    // Enter moves one column right, wrapping from the last column to 0 on the same row; with 5
    // columns, column 4 goes to 0. Otherwise it moves down one record, fetching more at the end.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
      const QModelIndex c = currentIndex();
      if (c.isValid()) {
        if (enterMovesRight_)
          setCurrentIndex(model_->index(c.row(), (c.column() + 1) % model_->columnCount()));
        else
          moveRecords(1);
      }
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void ResultGrid::wheelEvent(QWheelEvent *e) {
  if (!model_->isOpen()) {
    QTableView::wheelEvent(e);
    return;
  }
  // Lines per notch come from mouseLine_ when positive, else the shell's setting, else 2, and are
  // never below 1.
  int lines = mouseLine_;
  if (lines <= 0)
    lines = shellServices() ? shellServices()->mouseLine() : 2;
  lines = qMax(1, lines);
  const int dy = e->angleDelta().y();
  if (dy == 0) {
    QTableView::wheelEvent(e);
    return;
  }
  // A notch is 120 units: dy = 240 with 3 lines scrolls up 6 rows. Smaller deltas from
  // fine-grained wheels still count as one notch.
  const int steps = qMax(1, qAbs(dy) / 120);
  const int delta = (dy > 0 ? -lines : lines) * steps;
  // Scroll the view; the current record follows so the position panel moves.
  verticalScrollBar()->setValue(verticalScrollBar()->value() + delta);
  // Scrolling down at the bottom loads the next block of rows.
  if (delta > 0 && verticalScrollBar()->value() >= verticalScrollBar()->maximum() && model_->canFetchMore())
    model_->fetchMore();
  e->accept();
}

void ResultGrid::focusInEvent(QFocusEvent *e) {
  QTableView::focusInEvent(e);
  // The shell learns which grid has focus.
  if (IShellServices *s = shellServices())
    s->gridFocused(this);
}

void ResultGrid::mouseDoubleClickEvent(QMouseEvent *e) {
  const QModelIndex idx = indexAt(e->position().toPoint());
  // cellDoubleClicked goes out before the default handling, which may open an editor.
  if (idx.isValid())
    Q_EMIT cellDoubleClicked(idx.row(), idx.column());
  QTableView::mouseDoubleClickEvent(e);
}

void ResultGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  // The shell is told on each move of the current cell.
  if (IShellServices *s = shellServices())
    s->positionChanged(this);
}

// ---- pop-up menu

void ResultGrid::setShowDeletedRows(bool on) {
  showDeleted_ = on;
  applyDeletedVisibility();
}

void ResultGrid::applyDeletedVisibility() {
  // Only rows marked in this session can be deleted, so walking the marks is cheap.
  for (const RowChange &c : model_->pendingChanges())
    if (c.kind == RowChange::Kind::Delete)
      setRowHidden(model_->modelRowOfSource(c.row), !showDeleted_);
}

void ResultGrid::shareModel(ResultGrid *other) {
  // This grid then shows the other grid's model and selection, so edits and selection are shared;
  // its own model is not deleted here. Column widths are copied once.
  setModel(other->model_);
  setSelectionModel(other->selectionModel());
  model_ = other->model_;
  setDataSet(model_->dataSet());
  for (int c = 0; c < model_->columnCount(); ++c)
    setColumnWidth(c, other->columnWidth(c));
}

QMenu *ResultGrid::createContextMenu(QWidget *parent) {
  // A fresh menu is built from the current state each time. Entries made through add are disabled
  // while the result is closed. Their shortcuts act only while the menu exists, since
  // keyPressEvent handles its own set.
  auto *menu = new QMenu(parent);
  const bool open = model_->isOpen();
  const bool editable = model_->isEditable();
  const bool hasSelection = !selectedRowList().empty();
  auto add = [&](const QString &text, const QKeySequence &key, bool enabled, auto fn) {
    QAction *a = menu->addAction(text, this, fn);
    if (!key.isEmpty())
      a->setShortcut(key);
    a->setEnabled(open && enabled);
    return a;
  };
  add(tr(" 데이터 한 레코드 보기"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), true, [this] { showRecordView(); });
  add(tr(" 칼럼 선택"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), true, [this] { showColumnSetup(); });
  QMenu *sizes = menu->addMenu(tr(" 칼럼 사이즈"));
  // These entries bypass add and stay enabled; sizeColumns and showAllColumns cope with a closed
  // or empty result themselves.
  sizes->addAction(QStringLiteral("Size of Normal (data or header)"), this, [this] { sizeColumns(SizeMode::Normal); });
  sizes->addAction(QStringLiteral("Size of data"), this, [this] { sizeColumns(SizeMode::Data); });
  sizes->addAction(QStringLiteral("Size of headers"), this, [this] { sizeColumns(SizeMode::Headers); });
  sizes->addAction(QStringLiteral("Show all"), this, [this] { showAllColumns(); });
  menu->addSeparator();
  if (recordCommands_) {
    add(tr(" 데이터 레코드 추가"), {}, editable, [this] { insertRow(); });
    // Copies the selected rows to the clipboard, replacing its earlier text, then pastes them back
    // as new rows.
    add(tr(" 데이터 레코드 복사 삽입"), {}, editable, [this] {
      copyRows(false);
      pasteRows();
    });
    add(tr(" 데이터 레코드 수정취소"), {}, editable, [this] {
      if (currentRecordRow() >= 0)
        model_->revertRow(currentRecordRow());
    });
    add(tr(" 레코드 모두선택"), QKeySequence(Qt::CTRL | Qt::Key_A), true, [this] { selectAllRows(); });
    add(tr(" 선택레코드 잘라내기"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), editable && hasSelection,
        [this] {
          if (confirmRemoval(true))
            copyRows(false, true);
        });
  }
  add(tr(" 선택레코드 복사"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), hasSelection, [this] { copyRows(false); });
  add(tr(" 선택레코드 복사(헤드포함)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), hasSelection,
      [this] { copyRows(true); });
  if (recordCommands_) {
    add(tr(" 클립보드에서 붙여넣기"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), editable, [this] { pasteRows(); });
    add(tr(" 선택레코드 삭제"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), editable, [this] {
      if (confirmRemoval(false))
        deleteSelectedRows();
    });
    // The triggered bool carries the new check state into showDeleted_.
    QAction *shown = add(tr(" 삭제 레코드 보기"), {}, true, [this](bool on) { setShowDeletedRows(on); });
    shown->setCheckable(true);
    shown->setChecked(showDeleted_);
    // The cell dialogs, each only on its kind of field of an editable result.
    const CellEditors::Kind kind = CellEditors::kindOf(this, currentColumnIndex(), false);
    add(tr(" 일자/시간입력"), {}, editable && kind == CellEditors::Kind::DateTime,
        [this] { Q_EMIT commandRequested(QStringLiteral("CellDialog")); });
    add(tr(" 메모/이미지입력"), {}, editable && (kind == CellEditors::Kind::Picture || kind == CellEditors::Kind::Text),
        [this] { Q_EMIT commandRequested(QStringLiteral("CellDialog")); });
  }
  menu->addSeparator();
  if (Query *q = query()) {
    const bool fetching = q->isFetchingAll();
    // One entry both starts and cancels; both go out as FetchAll for the window to decide.
    add(fetching ? tr(" 데이터 모두 가져오기 취소") : tr(" 데이터 모두 가져오기"), {}, fetching || q->canFetchMore(),
        [this] { Q_EMIT commandRequested(QStringLiteral("FetchAll")); });
  }
  add(tr(" 데이터 Grid 화면 폰트"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), true, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font(), this);
    if (ok)
      setFont(f);
  });
  const int col = currentColumnIndex();
  // The label starts with the current column's name; with no current column, the entry is
  // disabled.
  add((col >= 0 ? model_->column(col).name : QString()) + tr(" 의 필드타입"), {}, col >= 0,
      [this] { Q_EMIT commandRequested(QStringLiteral("FieldTypes")); });
  add(tr(" 데이터 다중 정렬"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("GridSort")); });
  add(tr(" 데이터 필터(한 칼럼)"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("GridFilter")); });
  add(tr(" 데이터 필터(Where 조건)"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("GridFilterWhere")); });
  add(tr(" 데이터 찾기"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("ColumnSearch")); });
  menu->addSeparator();
  if (recordCommands_)
    add(tr(" 쿼리결과 다른 테이블로 저장"), {}, query() != nullptr,
        [this] { Q_EMIT commandRequested(QStringLiteral("SaveAsTable")); });
  if (recordCommands_)
    add(tr(" 쿼리결과 데이터베이스로 저장"), {}, editable && model_->hasPendingChanges(),
        [this] { Q_EMIT commandRequested(QStringLiteral("Post")); });
  add(tr(" 화면 파일로 저장(xls,mdb,doc...)"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("GridSave")); });
  if (recordCommands_)
    // Open results only; the window says why when the result cannot take rows.
    add(tr(" 화일 읽기(xls,mdb)"), {}, true, [this] { Q_EMIT commandRequested(QStringLiteral("GridLoad")); });
  return menu;
}

void ResultGrid::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *menu = createContextMenu(this);
  // The menu is deleted right after exec, so its actions and their lambdas do not outlive it.
  menu->exec(e->globalPos());
  delete menu;
}

// ---- command routing

bool ResultGrid::handlesGridCommand(const QString &action) const { return gridActions().contains(action); }

void ResultGrid::runGridCommand(const QString &a) {
  // While the result is closed, every command but Refresh is ignored.
  if (!model_->isOpen() && a != QLatin1String("Refresh"))
    return;
  if (a == u"SingleRowView") showRecordView();
  else if (a == u"GridColumnSetup") showColumnSetup();
  else if (a == u"ColumnSizeNormal") sizeColumns(SizeMode::Normal);
  else if (a == u"ColumnSizetodata") sizeColumns(SizeMode::Data);
  else if (a == u"ColumnSizetoheaders") sizeColumns(SizeMode::Headers);
  else if (a == u"ColumnShowAll") showAllColumns();
  else if (a == u"SecectRecCopy") copyRows(false);
  else if (a == u"SecectRecCopyHead") copyRows(true);
  else if (a == u"CutRows") copyRows(false, true);
  else if (a == u"ColumnDataCopy") copyCell();
  else if (a == u"ColumnTitleCopy") copyColumnName();
  else if (a == u"ColumnSum") columnSum();
  else if (a == u"ColumnRecordCount") columnCount();
  else if (a == u"SelectAll") selectAllRows();
  else if (a == u"PasteRows") pasteRows();
  else if (a == u"FetchAll") startFetchAll();
  else if (a == u"SQL_Read") {
    const QString text = statementBehind();
    if (text.isEmpty())
      return;
    // The statement text goes to the clipboard and into a read-only box, where each carriage
    // return becomes a line feed.
    QGuiApplication::clipboard()->setText(text);
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Object Script Show (") + objectName() + QStringLiteral(".)"));
    auto *lay = new QVBoxLayout(&dlg);
    auto *edit = new QPlainTextEdit(&dlg);
    edit->setReadOnly(true);
    edit->setPlainText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    lay->addWidget(edit);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    dlg.resize(640, 400);
    dlg.exec();
  } else if (a == u"First") moveRecords(-model_->rowCount());
  else if (a == u"Prior") moveRecords(-1);
  else if (a == u"Next") moveRecords(1);
  else if (a == u"Last") {
    while (model_->canFetchMore())
      model_->fetchMore();
    moveRecords(model_->rowCount());
  } else if (a == u"Insert") insertRow();
  else if (a == u"Delete") deleteSelectedRows();
  else if (a == u"Cancel") {
    if (currentRecordRow() >= 0)
      model_->revertRow(currentRecordRow());
  } else
    Q_EMIT commandRequested(a);   // Post, Refresh, GridSave, GridSort ... belong to the window
}

} // namespace quarn
