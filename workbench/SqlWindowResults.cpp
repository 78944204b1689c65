// The SQL window's result page: its buttons, counting all rows, fetching
// every row in the background, editing a result and writing the edits to
// its table, column widths, the result in a window of its own, and saving
// the result as a new table, and reading a file into the result's table.
#include "workbench/SqlWindow.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "grid/core/TableSaver.h"
#include "transfer/ImportWizard.h"
#include "workbench/core/KeyLookup.h"
#include "workbench/core/ResultImportCheck.h"
#include "workbench/core/ScriptLogText.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {
// Matches by data type or by the column name ROWID in any case. lookUpKeys uses it to find a ROWID
// column that edits can be written by.
bool isRowIdColumn(const Column &c) {
  return c.type == DataType::RowId || c.name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---------------------------------------------------------------- buttons

void SqlWindow::buildResultPage() {
  QWidget *page = resultPage(QStringLiteral("실행 데이터 "));
  auto *lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(1);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(2, 1, 2, 1);
  const WorkbenchSettings &s = WorkbenchSettings::instance();

  // Each toggle updates the button's text and tooltip and stores "1" or "0" in the settings. The
  // stored value is read back on the next build, with s.searchEditMode as its default.
  editMode_ = new QToolButton(page);
  editMode_->setCheckable(true);
  connect(editMode_, &QToolButton::toggled, this, [this](bool on) {
    editMode_->setText(on ? tr("수정") : tr("조회"));
    editMode_->setToolTip(on ? tr("수정 모드") : tr("조회 모드"));
    WorkbenchSettings::instance().setValue(QStringLiteral("SQLFont"), QStringLiteral("SearchEditMode"),
                                           on ? QStringLiteral("1") : QStringLiteral("0"));
  });
  const QString stored = s.value(QStringLiteral("SQLFont"), QStringLiteral("SearchEditMode"),
                                 s.searchEditMode ? QStringLiteral("1") : QStringLiteral("0"));
  // toggled only fires when the state actually changes, so the text and tooltip are also set
  // explicitly below for the unchecked case.
  editMode_->setChecked(stored == u"1");
  editMode_->setText(editMode_->isChecked() ? tr("수정") : tr("조회"));
  editMode_->setToolTip(editMode_->isChecked() ? tr("수정 모드") : tr("조회 모드"));

  saveButton_ = new QToolButton(page);
  saveButton_->setText(tr("저장"));
  saveButton_->setToolTip(tr("CachedUpdate 모드에서 수정후 데이타베이스로 저장(단순 SELECT만 저장 할 수 있음)"));
  saveButton_->setEnabled(false);
  connect(saveButton_, &QToolButton::clicked, this, [this] { applyChanges(true); });

  countBox_ = new QCheckBox(tr("건수"), page);
  countBox_->setToolTip(tr("건수조회이면 총 레코드 건수, 아니면 Fetched건수"));
  countBox_->setChecked(s.countRows);
  // Ticking the box runs a full count at once; unticking only restores the placeholder label.
  connect(countBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      countRows();
    else
      countLabel_->setText(tr("(건)"));
  });
  commaBox_ = new QCheckBox(tr("콤마"), page);
  commaBox_->setToolTip(tr("숫자 칼럼 콤마"));
  commaBox_->setChecked(s.numberCommas);
  // Applies to the grid of every editor tab.
  connect(commaBox_, &QCheckBox::toggled, this, [this](bool on) {
    for (auto &t : tabs_)
      t->grid->gridModel()->setNumberCommas(on);
  });
  freezeBox_ = new QCheckBox(tr("틀고정"), page);
  freezeBox_->setToolTip(tr("현 칼럼에서 틀고정"));
  connect(freezeBox_, &QCheckBox::toggled, this, [this](bool on) {
    EditorTab *t = currentTab();
    if (!t)
      return;
    // Without a current cell, column 0 is used, which freezes the first column. With the current
    // cell in column 3, four columns are frozen.
    const int col = t->grid->currentIndex().isValid() ? t->grid->currentIndex().column() : 0;
    t->grid->setFrozenColumns(on ? col + 1 : 0);
  });
  lengthBox_ = new QCheckBox(tr("길이"), page);
  lengthBox_->setToolTip(tr("칼럼길이 자동맞춤"));
  // Unticking leaves the widths as they are; only ticking resizes.
  connect(lengthBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on && currentTab())
      sizeResultColumns(currentTab());
  });
  countLabel_ = new QLabel(tr("(건)"), page);
  fetchAllButton_ = new QToolButton(page);
  fetchAllButton_->setText(tr("데이터 모두 가져오기"));
  fetchAllButton_->setToolTip(tr(" 백그라운드로 데이터 모두 가져오기"));
  connect(fetchAllButton_, &QToolButton::clicked, this, &SqlWindow::fetchAll);

  enterRightButton_ = new QToolButton(page);
  enterRightButton_->setText(tr("Enter Key 우로이동"));
  // Only the button naming the current Enter direction is visible, and clicking it switches to the
  // other direction. The window starts with Enter moving down.
  connect(enterRightButton_, &QToolButton::clicked, this, [this] { setEnterMovesRight(false); });
  enterDownButton_ = new QToolButton(page);
  enterDownButton_->setText(tr("Enter Key 아래로이동"));
  connect(enterDownButton_, &QToolButton::clicked, this, [this] { setEnterMovesRight(true); });
  setEnterMovesRight(false);

  // The result's own sort, filter and search.
  auto *sortButton = new QToolButton(page);
  sortButton->setText(tr("정렬 "));
  connect(sortButton, &QToolButton::clicked, this, &SqlWindow::openResultSortDialog);
  auto *filterButton = new QToolButton(page);
  filterButton->setText(tr("필터"));
  connect(filterButton, &QToolButton::clicked, this, &SqlWindow::openResultFilterDialog);
  auto *findButton = new QToolButton(page);
  findButton->setText(tr("찾기"));
  connect(findButton, &QToolButton::clicked, this, &SqlWindow::openResultFindDialog);

  auto *newWindow = new QToolButton(page);
  newWindow->setText(tr("새창"));
  newWindow->setToolTip(tr("데이터를 새창으로 열기"));
  connect(newWindow, &QToolButton::clicked, this, &SqlWindow::showResultWindow);
  auto *print = new QToolButton(page);
  print->setText(tr("출력"));
  print->setToolTip(tr("질의결과 서식출력"));
  // A plain click prints without the formatted layout; the menu entry prints with it.
  print->setPopupMode(QToolButton::MenuButtonPopup);
  auto *printMenu = new QMenu(print);
  printMenu->addAction(tr("서식 출력"), this, [this] { printResult(true); });
  print->setMenu(printMenu);
  connect(print, &QToolButton::clicked, this, [this] { printResult(false); });
  for (QWidget *w : std::initializer_list<QWidget *>{editMode_, saveButton_, countBox_, commaBox_, freezeBox_,
                                                     lengthBox_, countLabel_, fetchAllButton_, enterRightButton_,
                                                     enterDownButton_, sortButton, filterButton, findButton,
                                                     newWindow, print})
    row->addWidget(w);
  row->addStretch();
  lay->addLayout(row);
  // The stacked widget takes the rest of the page below the toolbar row; nothing is added to it
  // here.
  gridStack_ = new QStackedWidget(page);
  lay->addWidget(gridStack_);
}

// Stores the direction and shows the matching button, then pushes the setting to every tab's grid.
void SqlWindow::setEnterMovesRight(bool on) {
  enterMovesRight_ = on;
  enterRightButton_->setVisible(on);
  enterDownButton_->setVisible(!on);
  for (auto &t : tabs_)
    t->grid->setEnterMovesRight(on);
}

// ---------------------------------------------------------------- the result in its own window or a new table

void SqlWindow::showResultWindow() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  // The dialog's object name is derived from the grid's name, so a second request raises the open
  // window instead of opening another. WA_DeleteOnClose frees the name when the window closes.
  const QString name = t->grid->objectName() + QStringLiteral("Form");
  if (auto *existing = findChild<QDialog *>(name)) {
    existing->raise();
    return;
  }
  auto *dlg = new QDialog(this, Qt::Window | Qt::WindowStaysOnTopHint);
  dlg->setObjectName(name);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowTitle(QStringLiteral("SQL Data 화면(") + t->caption + QLatin1Char(')'));
  auto *lay = new QVBoxLayout(dlg);
  auto *grid = new ResultGrid(dlg);
  // The window's grid shares the tab grid's model, so both show the same rows.
  grid->shareModel(t->grid);
  grid->setRecordCommands(true);
  grid->setToolTip(t->grid->toolTip());
  grid->sizeColumns(ResultGrid::SizeMode::Normal);
  lay->addWidget(grid);
  auto *close = new QPushButton(tr("닫기"), dlg);
  connect(close, &QPushButton::clicked, dlg, &QDialog::close);
  lay->addWidget(close, 0, Qt::AlignRight);
  // For example, a 1200x800 window opens a 900x600 result window.
  dlg->resize(width() * 3 / 4, height() * 3 / 4);
  dlg->show();
}

void SqlWindow::saveResultAsTable() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  const QString name = tableNameFn_ ? tableNameFn_() : QString();
  // An empty name, or the default caption, is taken as no table name given.
  if (name.isEmpty() || name == u"SQL문 실행결과")
    return;
  // The name goes in as an identifier: plain names as typed (Oracle folds
  // them), anything else quoted.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
  QString ident = name.trimmed();
  // A name such as "my table" fails the pattern and becomes "my table" in double quotes, with any
  // embedded double quotes removed.
  if (!plain.match(ident).hasMatch())
    ident = QLatin1Char('"') + QString(ident).remove(QLatin1Char('"')) + QLatin1Char('"');
  try {
    aux_->close();
    aux_->setSQL(QStringLiteral("CREATE TABLE ") + ident + QStringLiteral(" AS (") + t->query->sql() + QLatin1Char(')'));
    // Bind values are copied by position, up to the smaller of the two parameter counts.
    for (int i = 0; i < aux_->paramCount() && i < t->query->paramCount(); ++i)
      aux_->setParam(i, t->query->params()[i].value, t->query->params()[i].type);
    aux_->execute();
    showMessage(SqlWindowText::tr("테이블 복사"), SqlWindowText::tr("SQL문 실행결과를 ") + name + SqlWindowText::tr(" 테이블로 저장하였습니다."));
  } catch (const DbException &e) {
    showMessage(QStringLiteral("SQL Error"), e.message());
  }
}

// ---------------------------------------------------------------- editing a result

bool SqlWindow::confirmDiscardEdits(EditorTab *t) {
  if (!t->grid->gridModel()->hasPendingChanges())
    return true;
  // True when nothing is pending or when the user answers Yes.
  return ask(SqlWindowText::tr("저장"), SqlWindowText::tr("저장하지 않은 수정 데이터가 있습니다.\r\r저장하지 않고 계속 하겠습니까 ?")) == Answer::Yes;
}

// The key columns of the result's table, which the edits are written by.
void SqlWindow::lookUpKeys(EditorTab *t) {
  // The table, and its owner when given, come from the tab's last statement, resolved against the
  // connected user. The dictionary is queried directly first, and then through a synonym only when
  // no owner was written and no key was found.
  const TableReference ref = KeyLookup::tableReference(t->lastStatement, session_->connectedUser());
  QStringList keys;
  QString link;
  if (IShellServices *s = shellServices())
    link = s->dbLinkSuffix();
  try {
    if (ref.valid()) {
      // For example, SELECT * FROM EMP with no key found on EMP in the resolved schema tries the
      // synonym query next.
      for (bool synonym : {false, true}) {
        if (synonym && (ref.ownerGiven || !keys.isEmpty()))
          break;
        const DictionaryQuery dq = KeyLookup::primaryKeyQuery(ref, link, synonym);
        aux_->close();
        aux_->setSQL(dq.sql);
        for (const Param &p : dq.params)
          aux_->setParam(p.name, p.value, p.type);
        aux_->open();
        for (int r = 0; r < aux_->rowCount(); ++r)
          keys << aux_->textAt(r, 0);
        aux_->close();
      }
    }
  } catch (const DbException &) {
    // Without a key the result simply stays read-only.
  }
  // The target is reset even when the lookup failed or found nothing, so keys from an earlier
  // table never carry over.
  t->target = ApplyTarget();
  t->target.owner = ref.owner;
  t->target.table = ref.table;
  t->target.columns = t->query->columns();
  for (int c = 0; c < t->target.columns.size(); ++c)
    if (isRowIdColumn(t->target.columns[c]))
      t->target.rowIdColumn = c;
  t->target.keyFields = KeyLookup::keyFields(ref.selectList, keys);
}

void SqlWindow::prepareEditing(EditorTab *t) {
  lookUpKeys(t);
  // Editing needs a table name plus either a ROWID column or key fields. For example, SELECT
  // ROWID, E.* FROM EMP E qualifies even without a primary key.
  const bool canModify = !t->target.table.isEmpty() && (t->target.rowIdColumn >= 0 || !t->target.keyFields.isEmpty());
  t->grid->gridModel()->setKeyFields(t->target.keyFields);
  t->grid->gridModel()->setEditable(canModify);
  // Outside cached-update mode, a row removal takes effect directly.
  t->grid->setDirectRemoval(!WorkbenchSettings::instance().cacheUpdateMode);
  if (!canModify)
    showMessage(SqlWindowText::tr("조회모드"), SqlWindowText::tr("키 정보가 없어서 조회모드 입니다.\r\r수정하려면 [ROWID]를 추가하거나,\r\r조회하려면 조회모드를 선택하세요!"));
}

bool SqlWindow::resultEditable() const {
  EditorTab *t = currentTab();
  return t && t->query->isActive() && t->grid->gridModel()->isEditable();
}

void SqlWindow::setEditMode(bool on) { editMode_->setChecked(on); }

void SqlWindow::updateResultButtons() {
  EditorTab *t = currentTab();
  // Without cached updates edits the user chose not to save at once wait here too.
  saveButton_->setEnabled(t && resultEditable() &&
                          (WorkbenchSettings::instance().cacheUpdateMode || t->grid->gridModel()->hasPendingChanges()));
  fetchAllButton_->setEnabled(t && t->query->isActive());
  fetchAllButton_->setText(t && t->grid->isFetchingAll() ? SqlWindowText::tr("데이터 모두 가져오기 취소") : SqlWindowText::tr("데이터 모두 가져오기"));
}

// ---------------------------------------------------------------- column widths

void SqlWindow::sizeResultColumns(EditorTab *t) {
  // A manual tick, or a result with at most 50 columns, gets normal sizing; wider results only
  // have their widest columns narrowed.
  if (lengthBox_->isChecked() || t->grid->gridModel()->columnCount() <= 50)
    t->grid->sizeColumns(ResultGrid::SizeMode::Normal);
  else
    t->grid->narrowWideColumns();
}

// ---------------------------------------------------------------- counting all rows of the result

void SqlWindow::countRows() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive() || !countBox_->isChecked())
    return;
  Query *q = t->query;
  // Within a statement's run the count belongs to that run; on its own (the
  // count box ticked later) it is a run of its own.
  const RunCancelPtr cancel = running_ ? runCancel_ : beginRun();
  try {
    aux_->close();
    // The result's SQL is wrapped in SELECT COUNT(*) FROM (...), with carriage returns around the
    // text.
    aux_->setSQL(QStringLiteral("SELECT COUNT(*) FROM (") + QLatin1Char('\r') + q->sql() + QLatin1Char('\r') +
                 QLatin1Char(')'));
    // Bind values are copied by position, as are macro values: the i-th macro name of aux_ gets
    // the value of the i-th macro of the result's query.
    for (int i = 0; i < aux_->paramCount() && i < q->paramCount(); ++i)
      aux_->setParam(i, q->params()[i].value, q->params()[i].type);
    const QStringList mine = q->macroNames();
    const QStringList theirs = aux_->macroNames();
    for (int i = 0; i < theirs.size() && i < mine.size(); ++i)
      aux_->setMacro(theirs[i], q->macroValue(mine[i]));
    aux_->open();
    // A cancelled count, or one that returns no row, clears the label rather than showing a stale
    // number.
    if (cancel->isRequested() || aux_->rowCount() == 0) {
      countLabel_->clear();
      aux_->close();
      return;
    }
    // knownRowTotal_ becomes the denominator for the background-fetch progress.
    knownRowTotal_ = aux_->textAt(0, 0).toLongLong();
    aux_->close();
    countLabel_->setText(ScriptLogText::countLabel(knownRowTotal_));
  } catch (const DbException &e) {
    countLabel_->clear();
    // An error caused by a cancellation is not reported.
    if (!cancel->isRequested())
      showMessage(QStringLiteral("SQL Error"), e.message());
  }
}

// ---------------------------------------------------------------- fetching every row in the background

void SqlWindow::fetchAll() {
  // The same button starts and cancels a background fetch. When every row is already fetched,
  // nothing happens.
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  if (t->grid->isFetchingAll()) {
    t->grid->cancelFetchAll();
    return;
  }
  if (!t->query->canFetchMore())
    return;
  setProgress(0, SqlWindowText::tr("조회중..."));
  t->grid->startFetchAll();
  updateResultButtons();
}

void SqlWindow::fetchProgress(qint64 fetched) {
  // The denominator is the larger of the counted total and the rows fetched. With a count of 10000
  // and 2500 fetched, the bar shows 25%. Without a count, the bar reads 100%; with nothing
  // fetched, 0.
  const qint64 total = qMax(knownRowTotal_, fetched);
  status_->setText(ScriptLogText::fetchProgress(fetched, knownRowTotal_ > fetched ? knownRowTotal_ : fetched));
  progress_->setVisible(true);
  progress_->setValue(total > 0 ? int(fetched * 100 / total) : 0);
}

void SqlWindow::fetchFinished(qint64 fetched) {
  progress_->setVisible(false);
  status_->setText(ScriptLogText::fetchProgress(fetched, qMax(knownRowTotal_, fetched)));
  // Once the query has no more rows, the fetched count is a true total, and it raises
  // knownRowTotal_.
  if (EditorTab *t = currentTab())
    if (!t->query->canFetchMore())
      knownRowTotal_ = qMax(knownRowTotal_, fetched);
  updateResultButtons();
}

// ---------------------------------------------------------------- writing the grid's edits to the table

bool SqlWindow::applyChanges(bool confirm) {
  // Returns true when nothing is pending or the save succeeded. It returns false when the result
  // is not editable, the user declines, or the save fails.
  EditorTab *t = currentTab();
  if (!t || !resultEditable())
    return false;
  ResultGridModel *m = t->grid->gridModel();
  if (!m->hasPendingChanges())
    return true;
  if (confirm && ask(SqlWindowText::tr("저장"), SqlWindowText::tr("테이블 테이터를 저장 하겠습니까 ?")) != Answer::Yes)
    return false;
  const QList<RowChange> changes = m->pendingChanges();
  setProgress(0, SqlWindowText::tr("저장중..."));
  // One transaction for every change; a failure undoes them all and keeps them in the grid.
  const ApplyResult r = TableSaver::save(*session_, t->target, changes, [this](int done, int total) {
    setProgress(total > 0 ? done * 100 / total : 100, SqlWindowText::tr("저장중..."));
  });
  if (!r.ok) {
    setProgress(-1);
    // The failure is appended to the grid's tooltip after a '|' separator.
    t->grid->setToolTip(t->grid->toolTip() + QLatin1Char('|') + r.message);
    if (r.failedRow >= 0)
      t->grid->setCurrentIndex(m->index(m->modelRowOfSource(r.failedRow), 0));
    showMessage(QStringLiteral("SQL Error"), r.message);
    return false;
  }
  // Show what the database holds now.
  try {
    t->query->refresh();
    // After a successful save, editing is switched on again when edit mode is on, and the key
    // fields are set again, since the refreshed rows replace the old ones.
    if (editMode_->isChecked())
      t->grid->gridModel()->setEditable(true);
    t->grid->gridModel()->setKeyFields(t->target.keyFields);
    sizeResultColumns(t);
  } catch (const DbException &e) {
    showMessage(QStringLiteral("SQL Error"), e.message());
  }
  setProgress(-1);
  updateResultButtons();
  return true;
}

// ---------------------------------------------------------------- reading a file into the result's table

// The rows go through the import wizard on a session of its own, in its own
// transaction with a savepoint per file or sheet, into the table the result
// reads; the grid is run again after Commit or Rollback and when the wizard
// closes, so it shows what the table holds.
void SqlWindow::importIntoResult() {
  // Needs an active result with no unsaved edits. Any uncommitted work prompts a question, and the
  // table's columns are read only when the statement has no single-table problem.
  // ResultImportCheck then decides whether the import may go ahead.
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  const QString caption = SqlWindowText::tr("화일 읽기");
  if (t->grid->gridModel()->hasPendingChanges()) {
    showMessage(caption, SqlWindowText::tr("저장하지 않은 수정 데이터가 있습니다.\r\r먼저 저장하거나 수정을 취소한 뒤 화일을 읽으세요."));
    return;
  }
  // The import has a session of its own: the window's uncommitted work is
  // invisible to it, and rows this session locks would make it wait or fail.
  if (session_->inTransaction() &&
      ask(caption, SqlWindowText::tr("Commit하지 않은 작업이 있습니다.\r\r화일 읽기는 별도의 세션에서 실행되므로 그 작업은 보이지 않고, "
                                     "같은 행을 잠그고 있으면 읽은 행이 거부될 수 있습니다.\r\r계속 하겠습니까 ?")) != Answer::Yes)
    return;
  if (t->target.table.isEmpty())
    lookUpKeys(t);
  QStringList tableColumns;
  if (ResultImportCheck::singleTableProblem(t->lastStatement).isEmpty() && !t->target.table.isEmpty()) {
    try {
      const ApplyTarget &at = t->target;
      const QList<transfer::ImportTargetColumn> cols = session_->run(
          [&](DriverConnection &c) { return transfer::ImportJob::readTargetColumns(c, at.owner, at.table); });
      for (const transfer::ImportTargetColumn &c : cols)
        tableColumns << c.name;
    } catch (const DbException &e) {
      showMessage(QStringLiteral("SQL Error"), e.message());
      return;
    }
  }
  const ResultImportTarget target = ResultImportCheck::check(t->lastStatement, t->target, tableColumns);
  if (!target.ok) {
    showMessage(caption, SqlWindowText::tr("이 조회 결과에는 화일의 데이터를 넣을 수 없습니다.") + QStringLiteral("\r\r") +
                             target.reason);
    return;
  }
  transfer::ImportGridTarget g;
  g.owner = target.owner;
  g.table = target.table;
  g.fields = t->query->columns();
  g.tableColumns = target.tableColumns;
  g.keyFields = t->target.keyFields;
  g.rows = t->grid->model();
  // The wizard can call back to refresh the grid after each Commit or Rollback it performs.
  g.refresh = [this, t] { refreshResult(t); };
  transfer::ImportWizard w(session_, this);
  w.setGridTarget(g);
  // dialogFn_, when set, receives the wizard instead of running it modally.
  if (dialogFn_)
    dialogFn_(&w);
  else
    w.exec();
  refreshResult(t);
}

// Runs the result's query again, then sets the known total to the rows now fetched. Keys are
// looked up again when edit mode is on, the columns are resized, and the rows are recounted when
// the count box is ticked, which replaces that total with the full count.
void SqlWindow::refreshResult(EditorTab *t) {
  if (!t->query->isActive())
    return;
  try {
    t->query->refresh();
    knownRowTotal_ = t->query->rowCount();
    if (editMode_->isChecked())
      prepareEditing(t);
    sizeResultColumns(t);
    if (countBox_->isChecked())
      countRows();
  } catch (const DbException &e) {
    showMessage(QStringLiteral("SQL Error"), e.message());
  }
  updateResultButtons();
}

} // namespace quarn
