/*
 * Shows one table, or a statement the user typed, in a ResultGrid and keeps the sort keys, filter
 * condition and typed SQL that shape what it reads. setTable, setOrder, setColumnFilter and
 * setCustomStatement only store that state; it reaches the database when reload() builds the
 * statement, reopens query_ and rebinds the grid. reload() also sets editability, sort and filter
 * marks, column comments, sizes and counts. save() hands the grid's pending row changes to
 * TableSaver and reloads on success. setTable must run before reload() or save() do anything,
 * since it creates query_; every question and error box goes through confirm() and showError(),
 * which a handler from setConfirmHandler replaces.
 */
#include "grid/TableDataGrid.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/CellEditors.h"
#include "grid/ColumnFilterDialog.h"
#include "grid/ColumnFindDialog.h"
#include "grid/DataSortDialog.h"
#include "grid/DateTimeInputDialog.h"
#include "grid/LobViewerDialog.h"
#include "grid/WhereConditionDialog.h"
#include "grid/core/TableSaver.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QFontDialog>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace quarn {

// Lays out the tool bars, grid and status row from top to bottom. The connections after
// buildToolBar route the grid's commands, row moves, removals and fetch-all progress back to this
// widget.
TableDataGrid::TableDataGrid(QWidget *parent) : QWidget(parent) {
  grid_ = new ResultGrid(this);
  grid_->setRecordCommands(true);
  grid_->setObjectName(QStringLiteral("TableDataDBGrid"));
  tools_ = new QToolBar(this);
  switches_ = new QToolBar(this);
  status_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setVisible(false);
  progress_->setMaximumWidth(200);
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(tools_);
  lay->addWidget(switches_);
  lay->addWidget(grid_, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  lay->addLayout(bottom);
  buildToolBar();

  // Title click: ORDER BY the column, asc then desc, NULLs last.
  grid_->setSortHandler([this](int column, bool descending) {
    // A title click replaces any multi-key order with this one column, and the grid gets
    // reload()'s result.
    SortKey k;
    k.field = grid_->gridModel()->column(column).name;
    k.descending = descending;
    k.nulls = SortKey::Nulls::Last;
    order_ = {k};
    return reload();
  });
  connect(grid_, &ResultGrid::commandRequested, this, [this](const QString &a) {
    // Names not listed here are ignored by this handler.
    if (a == QLatin1String("GridSort"))
      openSortDialog();
    else if (a == QLatin1String("GridFilter"))
      openFilterDialog();
    else if (a == QLatin1String("GridFilterWhere"))
      openWhereDialog();
    else if (a == QLatin1String("ColumnSearch"))
      openFindDialog();
    else if (a == QLatin1String("Post"))
      save();
    else if (a == QLatin1String("CellDialog"))
      editCurrentCell();
  });
  connect(grid_, &ResultGrid::cellDoubleClicked, this, [this](int, int) { editCurrentCell(); });
  // Without cached updates: leaving an edited row offers to save it, and
  // rows cut or deleted (the question came first) are saved at once.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &cur, const QModelIndex &prev) {
            // Only a move to a different row, with edits pending, asks. The zero-delay timer puts
            // the question box after the selection model's signal has returned.
            if (!cached_ && prev.isValid() && cur.row() != prev.row() && hasPendingChanges())
              QTimer::singleShot(0, this, &TableDataGrid::offerRowSave);
          });
  // The removal was already confirmed, so the save runs without a second question.
  connect(grid_, &ResultGrid::rowsRemoved, this, [this] {
    if (!cached_)
      save(false);
  });
  connect(grid_, &ResultGrid::fetchProgress, this, [this](qint64 n) {
    progress_->setVisible(true);
    // A 0..0 range turns the bar into a busy indicator; n is the number of rows fetched so far.
    progress_->setRange(0, 0);
    status_->setText(tr("조회중...") + QStringLiteral(" %1").arg(n));
  });
  connect(grid_, &ResultGrid::fetchAllFinished, this, [this](qint64 n) {
    progress_->setVisible(false);
    status_->setText(tr("%1 건").arg(n));
    // Set by selectAllRows while rows were still arriving; the select-all finishes once they are
    // all here.
    if (selectAllPending_) {
      selectAllPending_ = false;
      finishSelectAll();
    }
  });
}

TableDataGrid::~TableDataGrid() = default;

void TableDataGrid::setConfirmHandler(std::function<bool(const QString &)> h) {
  // Kept for confirm() and showError(), and passed to the grid so its own removal questions use
  // the handler too; the copy is taken before h is moved.
  confirm_ = h;
  grid_->setConfirmHandler(std::move(h));
}

void TableDataGrid::buildToolBar() {
  // The shortcut context limits keys such as F5 to focus inside this widget, so several data grids
  // can sit side by side.
  auto add = [this](const QString &text, const QKeySequence &key, auto fn) {
    QAction *a = tools_->addAction(text, this, fn);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return a;
  };
  add(tr("데이터 다시 읽기"), QKeySequence(Qt::Key_F5), [this] { reload(); });
  add(tr("데이터 다시 읽기(Where 조건)"), {}, [this] { openWhereDialog(); });
  add(tr("데이터 한 레코드 보기"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { grid_->showRecordView(); });
  add(tr("칼럼 선택"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), [this] { grid_->showColumnSetup(); });
  tools_->addSeparator();
  add(tr("데이터 레코드 추가"), {}, [this] { grid_->insertRow(); });
  add(tr("데이터 레코드 복사 삽입"), {}, [this] {
    grid_->copyRows(false);
    grid_->pasteRows();
  });
  add(tr("데이터 레코드 수정취소"), {}, [this] {
    // -1 means there is no current record, so there is nothing to revert.
    if (grid_->currentRecordRow() >= 0)
      grid_->gridModel()->revertRow(grid_->currentRecordRow());
  });
  add(tr("레코드 모두선택"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { selectAllRows(); });
  add(tr("선택레코드 잘라내기"), {}, [this] {
    if (grid_->confirmRemoval(true))
      grid_->copyRows(false, true);
  });
  add(tr("선택레코드 복사"), {}, [this] { grid_->copyRows(false); });
  add(tr("선택레코드 복사( 헤드포함)"), {}, [this] { grid_->copyRows(true); });
  add(tr("클립보드에서 붙여넣기"), {}, [this] { grid_->pasteRows(); });
  add(tr("선택레코드 삭제"), {}, [this] {
    if (grid_->confirmRemoval(false))
      grid_->deleteSelectedRows();
  });
  // Checkable: the lambda receives the new checked state, and it starts checked to match the grid
  // showing deleted rows.
  QAction *shown = add(tr("삭제 레코드 보기"), {}, [this](bool on) { grid_->setShowDeletedRows(on); });
  shown->setCheckable(true);
  shown->setChecked(true);
  add(tr("일자/시간입력"), {}, [this] { editCurrentCell(); });
  add(tr("메모/이미지입력"), {}, [this] { editCurrentCell(); });
  // One action for both directions: while a fetch runs, a click cancels it; otherwise it starts
  // one and shows progress only if the start succeeded.
  fetchAllAction_ = add(tr("데이터 모두 가져오기"), {}, [this] {
    if (grid_->isFetchingAll()) {
      grid_->cancelFetchAll();
      return;
    }
    if (grid_->startFetchAll()) {
      progress_->setVisible(true);
      status_->setText(tr("조회중..."));
    }
  });
  add(tr("데이터 모두 가져오기 취소"), {}, [this] {
    // Clearing the pending flag stops a later fetchAllFinished from selecting every row.
    selectAllPending_ = false;
    grid_->cancelFetchAll();
    progress_->setVisible(false);
  });
  add(tr("데이터 Grid 화면 폰트"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, grid_->font(), this);
    if (ok)
      grid_->setFont(f);
  });
  tools_->addSeparator();
  add(tr("데이터 다중 정렬"), {}, [this] { openSortDialog(); });
  add(tr("데이터 필터(한 칼럼)"), {}, [this] { openFilterDialog(); });
  add(tr("데이터 찾기"), {}, [this] { openFindDialog(); });
  QAction *saveAction = add(tr("저장"), {}, [this] { save(); });
  saveAction->setToolTip(tr("CachedUpdate 모드에서 수정후 데이타베이스로 저장"));
  tools_->addSeparator();
  // Export, import and print go out as grid commands for other listeners; the dispatcher in the
  // constructor does not handle these names.
  add(tr("화면 파일로 저장(xls,mdb,doc...)"), {}, [this] { Q_EMIT grid_->commandRequested(QStringLiteral("GridSave")); });
  add(tr("파일 읽기(xls,mdb)"), {}, [this] { Q_EMIT grid_->commandRequested(QStringLiteral("GridLoad")); });
  add(tr("프린트로 출력"), {}, [this] { Q_EMIT grid_->commandRequested(QStringLiteral("GridPrint")); });
  // Display switches of this grid alone.
  commentBox_ = new QCheckBox(tr("설명"), switches_);
  commentBox_->setToolTip(tr("칼럼 설명을 타이틀로 보기"));
  // Comments are read afresh each time the box is checked, before the model shows them; the
  // columns are resized because the titles change.
  connect(commentBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      readComments();
    grid_->gridModel()->setCommentTitles(on);
    grid_->sizeColumns(ResultGrid::SizeMode::Normal);
  });
  switches_->addWidget(commentBox_);
  commaBox_ = new QCheckBox(tr("콤마"), switches_);
  commaBox_->setChecked(grid_->gridModel()->numberCommas());
  connect(commaBox_, &QCheckBox::toggled, this, [this](bool on) { grid_->gridModel()->setNumberCommas(on); });
  switches_->addWidget(commaBox_);
  countBox_ = new QCheckBox(switches_);
  countBox_->setToolTip(tr("건수 Check : 총 레코드 건수,  UnCheck : Fetched 건수"));
  // Unchecked returns to the "not counted" state, -1, and the plain label.
  connect(countBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      countRows();
    else {
      total_ = -1;
      countLabel_->setText(tr("건수"));
    }
  });
  switches_->addWidget(countBox_);
  countLabel_ = new QLabel(tr("건수"), switches_);
  switches_->addWidget(countLabel_);
  freezeBox_ = new QCheckBox(tr("틀고정"), switches_);
  // Freezes the columns up to and including the current one: current column 2 freezes 3. No
  // current cell, or unchecked, freezes none.
  connect(freezeBox_, &QCheckBox::toggled, this, [this](bool on) {
    const QModelIndex cur = grid_->currentIndex();
    grid_->setFrozenColumns(on && cur.isValid() ? cur.column() + 1 : 0);
  });
  switches_->addWidget(freezeBox_);
  fitBox_ = new QCheckBox(tr("길이"), switches_);
  connect(fitBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      grid_->sizeColumns(ResultGrid::SizeMode::Normal);
  });
  switches_->addWidget(fitBox_);
  // Exactly one of the two shows: the direction Enter moves in now; a click switches.
  switches_->addSeparator();
  // Each action switches to the other direction, and setEnterMovesRight shows only the action that
  // names the direction now in use.
  enterRight_ = switches_->addAction(tr("Enter Key 우로이동"), this, [this] { setEnterMovesRight(false); });
  enterDown_ = switches_->addAction(tr("Enter Key 아래로이동"), this, [this] { setEnterMovesRight(true); });
  // The initial state comes from the grid.
  setEnterMovesRight(grid_->enterMovesRight());
}

void TableDataGrid::selectAllRows() {
  // Nothing to select without an open query.
  if (!query_ || !query_->isActive())
    return;
  // A persistent index keeps pointing at the same row while the fetched rows are added.
  selectAllRow_ = grid_->currentIndex();
  // The rows not fetched yet come in the background, with progress and cancel.
  if (grid_->startFetchAll()) {
    selectAllPending_ = true;
    progress_->setVisible(true);
    progress_->setRange(0, 0);
    status_->setText(tr("조회중..."));
    return;
  }
  // No fetch was started: select now if none is running, otherwise wait for fetchAllFinished.
  if (!grid_->isFetchingAll())
    finishSelectAll();
  else
    selectAllPending_ = true;
}

void TableDataGrid::finishSelectAll() {
  // NoUpdate moves the current cell back without disturbing the full selection just made.
  const QPersistentModelIndex back = selectAllRow_;
  grid_->selectAll();
  if (back.isValid())
    grid_->selectionModel()->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
}

void TableDataGrid::setTable(Session *session, const QString &owner, const QString &table,
                             const QStringList &keyFields, bool hasRowId) {
  // Condition, order, typed statement and filter are reset so the new table starts from its plain
  // statement. The Query is reused with the new session, and nothing is read until reload().
  session_ = session;
  owner_ = owner;
  table_ = table;
  keyFields_ = keyFields;
  hasRowId_ = hasRowId;
  condition_ = {};
  order_.clear();
  customSql_.clear();
  filterColumn_ = -1;
  filterValue_.clear();
  if (!query_)
    query_ = new Query(session, this);
  else
    query_->setSession(session);
}

QList<int> TableDataGrid::orderPositions() const {
  QList<int> positions;
  // Each key's 1-based position among the typed statement's columns: with {EMPNO, ENAME}, key
  // ENAME gives 2 and key SAL gives 0.
  for (const SortKey &k : order_) {
    const qsizetype i = customColumns_.indexOf(k.field);
    positions << int(i + 1);   // 0 (not found): by name
  }
  return positions;
}

QString TableDataGrid::statement() const {
  // Three forms: the typed statement as is, the typed statement wrapped with the condition and
  // ORDER BY positions, or the built table query.
  if (!customSql_.isEmpty()) {
    // A typed statement is never edited: a sort or a filter wraps it.
    if (order_.isEmpty() && condition_.isEmpty())
      return customSql_;
    return DataStatement::wrap(customSql_, condition_.sql, DataStatement::orderTerms(order_, orderPositions()));
  }
  return DataStatement::tableQuery(owner_, table_, hasRowId_, condition_.sql, DataStatement::orderTerms(order_));
}

void TableDataGrid::setReadOnly(bool on) {
  readOnly_ = on;
  grid_->gridModel()->setEditable(isEditable());
}

bool TableDataGrid::isEditable() const {
  // Read-only mode, or no open query, means no editing.
  if (readOnly_ || !query_ || !query_->isActive())
    return false;
  const ApplyTarget t = target();
  if (t.rowIdColumn >= 0)
    return true;
  // Without ROWID only a complete key addresses a row.
  if (t.keyFields.isEmpty())
    return false;
  // Every key must name a result column, compared case-insensitively: keys {EMPNO, DEPTNO} over
  // EMPNO, ENAME make the grid read-only.
  for (const QString &k : t.keyFields) {
    bool found = false;
    for (const Column &c : t.columns)
      found = found || c.name.compare(k, Qt::CaseInsensitive) == 0;
    if (!found)
      return false;
  }
  return true;
}

ApplyTarget TableDataGrid::target() const {
  ApplyTarget t;
  t.owner = owner_;
  t.table = table_;
  if (query_)
    t.columns = query_->columns();
  // The first ROWID column, in any case, becomes the row address; without one rowIdColumn keeps
  // ApplyTarget's default.
  for (int i = 0; i < t.columns.size(); ++i)
    if (t.columns[i].name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) {
      t.rowIdColumn = i;
      break;
    }
  t.keyFields = keyFields_;
  return t;
}

bool TableDataGrid::reload() {
  if (!query_ || table_.isEmpty())
    return false;
  // Unsaved edits are dropped only after a yes; a no leaves the grid and its edits as they were.
  if (hasPendingChanges() &&
      !confirm(tr("데이터 다시 읽기"), tr("저장하지 않은 수정 데이터가 있습니다. 버리고 다시 읽겠습니까 ?")))
    return false;
  grid_->gridModel()->discardChanges();
  // The wait cursor is restored on both the success path and the error path.
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    query_->close();
    query_->setSQL(statement());
    for (const Param &p : condition_.params)
      query_->setParam(p.name, p.value, p.type);
    query_->open();
    // Column names are recorded only from the unwrapped typed statement, so later ORDER BY
    // positions refer to its own columns.
    if (!customSql_.isEmpty() && order_.isEmpty() && condition_.isEmpty()) {
      customColumns_.clear();
      for (const Column &c : query_->columns())
        customColumns_ << c.name;
    }
    // The data set is bound before the key fields and editability, which are then applied to the
    // new model.
    grid_->setDataSet(query_);
    grid_->gridModel()->setKeyFields(keyFields_);
    grid_->gridModel()->setEditable(isEditable());
    updateMarks();   // before sizing: the titles carry the marks
    if (commentBox_->isChecked())
      readComments();
    grid_->sizeColumns(ResultGrid::SizeMode::Normal);
    QApplication::restoreOverrideCursor();
    // The status shows the fetched count; the count box, if checked, adds the total.
    status_->setText(tr("%1 건").arg(grid_->gridModel()->fetchedCount()));
    if (countBox_->isChecked())
      countRows();
    return true;
  } catch (const DbException &e) {
    QApplication::restoreOverrideCursor();
    showError(QStringLiteral("SQL Error"), e.message());
    return false;
  }
}

void TableDataGrid::updateMarks() {
  ResultGridModel *m = grid_->gridModel();
  // The filter mark needs both a condition and a filter column; a condition set without a column
  // gets no mark.
  const bool filtered = !condition_.isEmpty() && filterColumn_ >= 0;
  m->setFilterMark(filtered ? filterColumn_ : -1, filterValue_);
  std::vector<std::pair<int, ResultGridModel::SortMark>> marks;
  // Names match exactly; a key with no matching column gets no mark.
  for (const SortKey &k : order_)
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->column(c).name == k.field)
        marks.emplace_back(c, k.descending ? ResultGridModel::SortMark::Descending : ResultGridModel::SortMark::Ascending);
  m->setSortMarks(marks);
}

void TableDataGrid::readComments() {
  if (!session_ || table_.isEmpty() || !query_ || !query_->isActive())
    return;
  QHash<QString, QString> commentOf;
  try {
    // A separate query on the same session; fetch-all makes rowCount cover every comment row.
    Query q(session_);
    q.setSQL(QStringLiteral("SELECT COLUMN_NAME, COMMENTS FROM SYS.ALL_COL_COMMENTS WHERE OWNER = :OWNER "
                            "AND TABLE_NAME = :TABLE_NAME AND COMMENTS IS NOT NULL"));
    q.setParam(QStringLiteral("OWNER"), Value::text(owner_), DataType::Varchar2);
    q.setParam(QStringLiteral("TABLE_NAME"), Value::text(table_), DataType::Varchar2);
    q.setFetchAll(true);
    q.open();
    for (int r = 0; r < q.rowCount(); ++r)
      commentOf.insert(q.textAt(r, 0), q.textAt(r, 1));
  } catch (const DbException &e) {
    showError(QStringLiteral("SQL Error"), e.message());
    return;
  }
  // One text per column; a blank where a column has none (the record window reads them so).
  QStringList comments;
  for (const Column &c : query_->columns())
    comments << commentOf.value(c.name, QStringLiteral(" "));
  grid_->gridModel()->setColumnComments(comments);
}

void TableDataGrid::countRows() {
  // Only with an open query, since the count wraps its statement.
  if (!session_ || !query_ || !query_->isActive())
    return;
  try {
    Query q(session_);
    // The current statement becomes a subquery with the same bound parameters; its terminator is
    // stripped first. The English locale groups thousands: 12345 shows as "12,345".
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM (\n") + DataStatement::stripTerminator(statement()) +
             QStringLiteral("\n)"));
    for (const Param &p : condition_.params)
      q.setParam(p.name, p.value, p.type);
    q.open();
    total_ = q.rowCount() > 0 ? q.valueAt(0, 0).toInt() : 0;
    countLabel_->setText(QLocale(QLocale::English).toString(total_) + QLatin1Char(' ') + tr("건"));
  } catch (const DbException &e) {
    // On error the label returns to "not counted".
    total_ = -1;
    countLabel_->setText(tr("건수"));
    showError(QStringLiteral("SQL Error"), e.message());
  }
}

void TableDataGrid::setEnterMovesRight(bool on) {
  grid_->setEnterMovesRight(on);
  enterRight_->setVisible(on);
  enterDown_->setVisible(!on);
}

void TableDataGrid::setCachedUpdates(bool on) {
  cached_ = on;
  // Without cached updates, removals go straight to the database.
  grid_->setDirectRemoval(!on);
}

// Without cached updates a row's edits are offered for saving as the user
// leaves the row; a "no" keeps them in the grid for "저장".
void TableDataGrid::offerRowSave() {
  // offering_ stops a second offer while this question is still open.
  if (cached_ || offering_ || !hasPendingChanges())
    return;
  offering_ = true;
  // n counts the pending change entries the model holds.
  const int n = int(grid_->gridModel()->pendingChanges().size());
  if (confirm(tr("저장"), tr("수정한 %1개의 레코드를 데이터베이스로 저장하겠습니까 ?").arg(n)))
    save(false);
  offering_ = false;
}

void TableDataGrid::setOrder(const QList<SortKey> &keys) {
  // Takes effect at the next reload().
  order_ = keys;
}

void TableDataGrid::setColumnFilter(int column, const QString &value) {
  const QList<Column> cols = query_ ? query_->columns() : QList<Column>();
  // An out-of-range column, or no query, clears the condition and filter column; filterValue_
  // stays but gets no mark.
  if (column < 0 || column >= cols.size()) {
    condition_ = {};
    filterColumn_ = -1;
    return;
  }
  filterColumn_ = column;
  filterValue_ = value;
  // The condition is built from the column's name and type.
  condition_ = DataStatement::columnFilter(cols[column].name, cols[column].type, value);
}

bool TableDataGrid::setCustomStatement(const QString &sql) {
  const QString typed = sql.trimmed();
  // Empty text or the same statement keeps the sort and filter; only a new non-empty statement
  // clears them. Empty text clears customSql_, so statement() goes back to the table query.
  if (!typed.isEmpty() && typed != customSql_) {
    // A new statement of the user's own starts unsorted and unfiltered.
    order_.clear();
    condition_ = {};
    filterColumn_ = -1;
    filterValue_.clear();
    customColumns_.clear();
  }
  customSql_ = typed;
  return reload();
}

bool TableDataGrid::hasPendingChanges() const {
  return grid_->gridModel()->hasPendingChanges();
}

bool TableDataGrid::save(bool ask) {
  // Nothing is saved without an open query and a session.
  if (!query_ || !query_->isActive() || !session_)
    return false;
  if (ask && !confirm(tr("저장"), tr("테이블 테이터를 저장 하겠습니까 ?")))
    return false;
  ResultGridModel *m = grid_->gridModel();
  const QList<RowChange> changes = m->pendingChanges();
  progress_->setVisible(true);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  status_->setText(tr("저장중..."));
  // Progress as a percentage: 3 of 8 rows done shows 37; a total of 0 shows 100.
  const ApplyResult r = TableSaver::save(*session_, target(), changes, [this](int done, int total) {
    progress_->setValue(total > 0 ? done * 100 / total : 100);
  });
  progress_->setVisible(false);
  status_->clear();
  if (!r.ok) {
    // Every edit stays in the grid; the row that failed becomes current.
    grid_->setToolTip(grid_->toolTip() + QLatin1Char('|') + r.message);
    if (r.failedRow >= 0)
      grid_->setCurrentIndex(m->index(m->modelRowOfSource(r.failedRow), 0));
    showError(QStringLiteral("SQL Error"), r.message);
    return false;
  }
  // Changes are discarded before reload(), so it does not ask about discarding them.
  m->discardChanges();
  // Back to where the user was: a save in the middle of editing keeps the place.
  const QModelIndex at = grid_->currentIndex();
  reload();
  // The old position is clamped to the new row count: row 10 with 7 rows comes back at row 6.
  if (at.isValid() && m->rowCount() > 0)
    grid_->setCurrentIndex(m->index(qMin(at.row(), m->rowCount() - 1), at.column()));
  Q_EMIT saved();
  return true;
}

void TableDataGrid::openSortDialog() {
  if (!query_ || !query_->isActive())
    return;
  QStringList fields;
  // ROWID is left out of the sort fields.
  for (const Column &c : query_->columns())
    if (c.name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) != 0)
      fields << c.name;
  DataSortDialog dlg(fields, this);
  dlg.setApplyHandler([this](const QList<SortKey> &keys) {
    order_ = keys;
    reload();
  });
  dlg.exec();
}

void TableDataGrid::openFilterDialog() {
  if (!query_ || !query_->isActive())
    return;
  // The dialog opens on the current column (0 when there is no current cell) with that cell's
  // text. Its callback returns the chosen column's value in the current row.
  const QModelIndex cur = grid_->currentIndex();
  ResultGridModel *m = grid_->gridModel();
  QString text;
  if (cur.isValid())
    m->cellText(cur.row(), cur.column(), text);
  ColumnFilterDialog dlg(query_->columns(), cur.isValid() ? cur.column() : 0, text, [this, m](int column) {
    const QModelIndex c = grid_->currentIndex();
    return c.isValid() ? m->value(c.row(), column) : Value();
  });
  dlg.setApplyHandler([this](int column, const QString &value) {
    setColumnFilter(column, value);
    reload();
  });
  dlg.exec();
}

void TableDataGrid::openWhereDialog() {
  // Unlike the other dialogs this one opens without an active query, with the current statement
  // text.
  if (!query_)
    return;
  QStringList fields;
  for (const Column &c : query_->columns())
    fields << c.name;
  WhereConditionDialog dlg(fields, statement(), this);
  // The handler returns the reload result, so a failed statement keeps the dialog open on OK.
  dlg.setApplyHandler([this](const QString &sql) { return setCustomStatement(sql); });
  dlg.exec();
}

void TableDataGrid::openFindDialog() {
  if (!query_ || !query_->isActive())
    return;
  // The search starts in the current column, or column 0 when there is no current cell.
  ColumnFindDialog dlg(grid_, grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0, this);
  dlg.exec();
}

void TableDataGrid::editCurrentCell() {
  // Editor errors go through showError, so a confirm handler also silences them.
  CellEditors::editCurrentCell(grid_, table_, true, this,
                               [this](const QString &caption, const QString &text) { showError(caption, text); });
}

void TableDataGrid::showError(const QString &caption, const QString &text) {
  // The signal always fires; the message box appears only when there is no confirm handler.
  Q_EMIT errorShown(text);
  if (confirm_)
    return;   // tests read errorShown
  QMessageBox::critical(this, caption, text);
}

bool TableDataGrid::confirm(const QString &caption, const QString &text) {
  if (confirm_)
    return confirm_(text);
  // No is the default button, so Enter declines.
  return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

} // namespace quarn
