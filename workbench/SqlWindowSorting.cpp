// The SQL window's result commands that reorder, restrict or search the
// rows: the title click, the multi-column sort, the one-column filter, the
// where-condition editor, the column search and the field type. A re-run
// wraps the tab's last statement as an inline view with the condition and
// the order, so nothing is spliced into the user's text; a sort of the rows
// held says when rows are still missing and offers to fetch them first.
#include "workbench/SqlWindow.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/CellEditors.h"
#include "grid/ColumnFilterDialog.h"
#include "grid/ColumnFindDialog.h"
#include "grid/DataSortDialog.h"
#include "grid/ResultGrid.h"
#include "grid/WhereConditionDialog.h"
#include "grid/core/GridCommands.h"
#include "transfer/ExportDialog.h"
#include "workbench/core/ScriptLogText.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace quarn {

namespace {
bool hasOrderBy(const QString &statement) {
  return statement.toUpper().contains(QLatin1String("ORDER BY"));
}

ResultGridModel::SortMark markOf(const SortKey &k) {
  return k.descending ? ResultGridModel::SortMark::Descending : ResultGridModel::SortMark::Ascending;
}
} // namespace

void SqlWindow::resultCommand(EditorTab *t, const QString &a) {
  if (a == u"GridSave") {
    DataSet *ds = t->grid->dataSet();
    transfer::ExportDialog d(this);
    d.setGrid(t->grid, ds ? ds->resultTitle() : QString(), ds ? ds->resultSubtitle() : QString());
    d.exec();
  } else if (a == u"Post")
    applyChanges(true);
  else if (a == u"FetchAll")
    fetchAll();
  else if (a == u"SaveAsTable")
    saveResultAsTable();
  else if (a == u"Refresh" && currentTab() && currentTab()->query->isActive())
    runStatement(currentTab(), currentTab()->lastStatement, 0,
                 StatementExtractor::logCopy(currentTab()->lastStatement, false));
  else if (t != currentTab())
    return;
  else if (a == u"GridSort")
    openResultSortDialog();
  else if (a == u"GridFilter")
    openResultFilterDialog();
  else if (a == u"GridLoad")
    importIntoResult();
  else if (a == u"GridFilterWhere")
    openResultWhereDialog();
  else if (a == u"ColumnSearch")
    openResultFindDialog();
  else if (a == u"FieldTypes")
    showResultFieldType();
  else if (a == u"CellDialog")
    editResultCell(t);
}

// " 일자/시간입력", " 메모/이미지입력" and a double click on such a cell.
void SqlWindow::editResultCell(EditorTab *t) {
  if (!t->query->isActive() || !t->grid->gridModel()->isEditable())
    return;
  CellEditors::editCurrentCell(t->grid, t->target.table, false, this,
                               [this](const QString &caption, const QString &text) { showMessage(caption, text); });
}

// ---------------------------------------------------------------- re-run with a condition and an order

bool SqlWindow::rerunResult(EditorTab *t, const QString &clause) {
  Query *q = t->query;
  if (t->lastStatement.trimmed().isEmpty() || running_)
    return false;
  RunCancelPtr cancel = beginRun();
  running_ = true;
  QList<int> positions;
  for (int c : std::as_const(t->orderColumns))
    positions << c + 1;
  const QString sql =
      DataStatement::wrap(t->lastStatement, t->filter.sql, DataStatement::orderTerms(t->order, positions));
  setProgress(10, SqlWindowText::tr("조회중..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = false;
  try {
    q->close();
    q->setSQL(sql);
    for (const Param &p : std::as_const(t->filter.params))
      q->setParam(p.name, p.value, p.type);
    q->setFetchRows(500);
    q->open();
    ok = q->isActive() && !cancel->isRequested();
  } catch (const DbException &e) {
    logLine(t, QString());
    logLine(t, e.message());
  }
  QApplication::restoreOverrideCursor();
  running_ = false;
  if (!ok) {
    setProgress(-1);
    updateResultButtons();
    return false;
  }
  knownRowTotal_ = q->rowCount();
  t->grid->gridModel()->setNumberCommas(commaBox_->isChecked());
  if (editMode_->isChecked())
    prepareEditing(t);
  markResult(t);
  sizeResultColumns(t);
  if (countBox_->isChecked())
    countRows();
  else
    countLabel_->setText(SqlWindowText::tr("(건)"));
  logLine(t, QString());
  logLine(t, clause.trimmed() + SqlWindowText::tr(" 하였습니다."));
  logLine(t, QString());
  logLine(t, ScriptLogText::rowsSelected(q->rowCount()));
  setProgress(-1);
  updateResultButtons();
  return true;
}

void SqlWindow::markResult(EditorTab *t) {
  ResultGridModel *m = t->grid->gridModel();
  std::vector<std::pair<int, ResultGridModel::SortMark>> marks;
  for (int i = 0; i < t->order.size() && i < t->orderColumns.size(); ++i)
    marks.emplace_back(t->orderColumns[i], markOf(t->order[i]));
  m->setSortMarks(marks);
  m->setFilterMark(t->filter.isEmpty() ? -1 : t->filterColumn, t->filterValue);
}

// ---------------------------------------------------------------- sorting

bool SqlWindow::sortResultByTitle(int column, bool descending) {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return false;
  ResultGridModel *m = t->grid->gridModel();
  if (column < 0 || column >= m->columnCount())
    return false;
  SortKey k;
  k.field = m->column(column).name;
  k.descending = descending;
  k.nulls = SortKey::Nulls::Default;
  if (hasOrderBy(t->lastStatement)) {
    // The statement orders its rows itself: the click reorders the rows held.
    LocalSort::Key key;
    key.column = column;
    key.descending = descending;
    applyLocalSort(t, {key});
    return true;
  }
  m->clearLocalSort();
  t->order = {k};
  t->orderColumns = {column};
  return rerunResult(t, QStringLiteral("ORDER BY ") + SqlText::quoteIdentifier(k.field) +
                            (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

void SqlWindow::sortResultRows(const QList<SortKey> &keys) {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive() || keys.isEmpty())
    return;
  ResultGridModel *m = t->grid->gridModel();
  std::vector<LocalSort::Key> local;
  std::vector<std::pair<int, ResultGridModel::SortMark>> marks;
  for (const SortKey &k : keys)
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->column(c).name == k.field) {
        LocalSort::Key key;
        key.column = c;
        key.descending = k.descending;
        key.nulls = k.nulls;
        local.push_back(key);
        marks.emplace_back(c, markOf(k));
        break;
      }
  applyLocalSort(t, local);
  m->setSortMarks(marks);
}

// Sorts the rows held. With rows still to come the user chooses: fetch
// them all first (the sort follows when the last one is in), or sort only
// those held, which the status line then says.
void SqlWindow::applyLocalSort(EditorTab *t, std::vector<LocalSort::Key> keys) {
  ResultGridModel *m = t->grid->gridModel();
  const bool more = t->query->canFetchMore() || t->grid->isFetchingAll();
  if (more && t->pendingLocalSort.empty() && !t->grid->isFetchingAll()) {
    const Answer a = ask(SqlWindowText::tr("데이터 정렬"),
                         SqlWindowText::tr("아직 가져오지 않은 행이 있어, 정렬하면 가져온 %1개의 행만 정렬됩니다.\r\r"
                                           "모든 행을 먼저 가져온 뒤 정렬하겠습니까 ?\r"
                                           "([아니오]: 가져온 행만 정렬)")
                             .arg(m->fetchedCount()));
    if (a == Answer::Yes) {
      t->pendingLocalSort = std::move(keys);
      fetchAll();
      return;
    }
  } else if (t->grid->isFetchingAll()) {
    t->pendingLocalSort = std::move(keys);
    return;
  }
  m->sortFetchedRows(keys);
  if (t->query->canFetchMore())
    status_->setText(SqlWindowText::tr("가져온 %1개의 행만 정렬하였습니다.").arg(m->fetchedCount()));
}

void SqlWindow::openResultSortDialog() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  QStringList fields;
  for (const Column &c : t->query->columns())
    fields << c.name;
  DataSortDialog dlg(fields, this);
  dlg.setApplyHandler([this](const QList<SortKey> &keys) { sortResultRows(keys); });
  dlg.exec();
}

// ---------------------------------------------------------------- filtering

bool SqlWindow::filterResult(int column, const QString &value) {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive() || !confirmDiscardEdits(t))
    return false;
  ResultGridModel *m = t->grid->gridModel();
  if (column < 0 || column >= m->columnCount())
    return false;
  const Column &col = m->column(column);
  // The bind's name must not meet one of the statement's own.
  QString bind = QStringLiteral("QFILTER");
  for (int n = 2; t->lastStatement.contains(QLatin1Char(':') + bind, Qt::CaseInsensitive); ++n)
    bind = QStringLiteral("QFILTER%1").arg(n);
  t->filter = DataStatement::columnFilter(col.name, col.type, value, bind);
  t->filterColumn = column;
  t->filterValue = value;
  m->clearLocalSort();
  const QString shown = DataStatement::columnFilterLiteral(col.name, col.type, value);
  return rerunResult(t, shown.isEmpty() ? SqlWindowText::tr("필터 해제") : QStringLiteral("WHERE ") + shown);
}

void SqlWindow::openResultFilterDialog() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  ResultGridModel *m = t->grid->gridModel();
  const QModelIndex cur = t->grid->currentIndex();
  QString text;
  if (cur.isValid())
    m->cellText(cur.row(), cur.column(), text);
  ColumnFilterDialog dlg(t->query->columns(), cur.isValid() ? cur.column() : 0, text, [t, m](int column) {
    const QModelIndex c = t->grid->currentIndex();
    return c.isValid() ? m->value(c.row(), column) : Value();
  });
  dlg.setApplyHandler([this](int column, const QString &value) { filterResult(column, value); });
  dlg.exec();
}

// The user's own statement, run as typed; it becomes the tab's statement.
void SqlWindow::openResultWhereDialog() {
  EditorTab *t = currentTab();
  if (!t)
    return;
  QStringList fields;
  for (const Column &c : t->query->columns())
    fields << c.name;
  QString current;
  try {
    current = t->query->finalSQL();
  } catch (const DbException &) {
    current = t->query->sql();
  }
  WhereConditionDialog dlg(fields, current, this);
  dlg.setApplyHandler([this, t](const QString &sql) {
    if (sql.trimmed().isEmpty())
      return false;
    runStatement(t, sql, 0, StatementExtractor::logCopy(sql, false));
    return t->query->isActive();
  });
  dlg.exec();
  if (t->query->isActive())
    t->grid->setFocus();
}

// ---------------------------------------------------------------- finding, field type

void SqlWindow::openResultFindDialog() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  const QModelIndex cur = t->grid->currentIndex();
  ColumnFindDialog dlg(t->grid, cur.isValid() ? cur.column() : 0, this);
  dlg.exec();
}

void SqlWindow::showResultFieldType() {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return;
  const QModelIndex cur = t->grid->currentIndex();
  const int c = cur.isValid() ? cur.column() : 0;
  if (c >= t->grid->gridModel()->columnCount())
    return;
  showMessage(SqlWindowText::tr("필드타입"), GridCommands::fieldTypeMessage(t->grid->gridModel()->column(c)));
}

// ---------------------------------------------------------------- saving without cached updates

void SqlWindow::offerRowSave(EditorTab *t) {
  static bool offering = false;
  if (offering || t != currentTab() || WorkbenchSettings::instance().cacheUpdateMode ||
      !t->grid->gridModel()->hasPendingChanges())
    return;
  offering = true;
  const int n = int(t->grid->gridModel()->pendingChanges().size());
  if (ask(SqlWindowText::tr("저장"), SqlWindowText::tr("수정한 %1개의 레코드를 데이터베이스로 저장하겠습니까 ?").arg(n)) ==
      Answer::Yes)
    applyChanges(false);
  offering = false;
}

} // namespace quarn
