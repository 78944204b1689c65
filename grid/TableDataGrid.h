#pragma once
// The data of one table or view as an editable grid: the result grid in its
// editing mode with the data commands (reload, reload with a condition, add,
// copy-insert, cancel row, select all, cut/copy/paste, delete, show deleted
// rows, date and LOB editors, fetch all, sort, filter, find, save).
//
//   auto *data = new TableDataGrid(parent);
//   data->setTable(session, "SCOTT", "EMP", {"EMPNO"});
//   data->reload();
//
// Rows are addressed by ROWID; a view (no ROWID) is editable only through
// its key columns, and read-only without them. The read mode, condition and
// order belong to this grid alone. Export, import and printing go out as the
// grid's commandRequested ("GridSave", "GridLoad", "GridPrint") like every grid's. Edits stay in the grid until "저장",
// which writes them all in one transaction or none.

#include "grid/ResultGrid.h"
#include "grid/core/ChangeApplier.h"
#include "grid/core/DataStatement.h"

#include <QPersistentModelIndex>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolBar;
class QAction;

namespace quarn {

class Query;
class Session;

class TableDataGrid : public QWidget {
  Q_OBJECT
public:
  explicit TableDataGrid(QWidget *parent = nullptr);
  ~TableDataGrid() override;

  // hasRowId false for views and tables without ROWID; keyFields then address rows.
  void setTable(Session *session, const QString &owner, const QString &table,
                const QStringList &keyFields = {}, bool hasRowId = true);
  QString owner() const { return owner_; }
  QString table() const { return table_; }
  ResultGrid *grid() const { return grid_; }
  Query *query() const { return query_; }
  QToolBar *toolBar() const { return tools_; }
  QToolBar *switchBar() const { return switches_; }   // display switches and the Enter direction

  // ---- reading: the statement is built from the condition and the order,
  // unless the user typed a statement of their own in the where editor.
  bool reload();
  void setOrder(const QList<SortKey> &keys);
  void setColumnFilter(int column, const QString &value);
  bool setCustomStatement(const QString &sql);   // runs as typed; empty returns to the built statement
  QString statement() const;
  const DataCondition &condition() const { return condition_; }
  bool isEditable() const;
  // Read-only: no edits reach the grid, whatever the statement selects
  // (statements over a database link, typed statements of the caller).
  void setReadOnly(bool on);

  // ---- writing
  bool save(bool confirm = true);
  bool hasPendingChanges() const;
  // Cached updates (the default): edits wait for "저장". Off: leaving an
  // edited row offers to save it at once, and cut or delete go to the
  // database right after their question; nothing is written unasked.
  void setCachedUpdates(bool on);
  bool cachedUpdates() const { return cached_; }

  // ---- display switches of the data tool bar
  QCheckBox *commentBox() const { return commentBox_; }   // "설명": column comments as second title line
  QCheckBox *commaBox() const { return commaBox_; }       // "콤마"
  QCheckBox *countBox() const { return countBox_; }       // total count instead of the fetched count
  QCheckBox *freezeBox() const { return freezeBox_; }     // "틀고정"
  QCheckBox *fitBox() const { return fitBox_; }           // "길이"
  QLabel *countLabel() const { return countLabel_; }
  qint64 totalCount() const { return total_; }            // -1: not counted
  void setEnterMovesRight(bool on);                        // the Enter-direction buttons

  // ---- dialogs
  void openSortDialog();
  void openFilterDialog();
  void openWhereDialog();
  void openFindDialog();
  void editCurrentCell();     // the date or LOB editor for the current cell
  // Fetches the remaining rows in the background, then selects them all and
  // returns to the row that was current; "데이터 모두 가져오기 취소" stops it.
  void selectAllRows();

  // Replaces the question boxes (tests).
  void setConfirmHandler(std::function<bool(const QString &)> h);

Q_SIGNALS:
  void saved();
  void errorShown(const QString &message);

private:
  void buildToolBar();
  void showError(const QString &caption, const QString &text);
  bool confirm(const QString &caption, const QString &text);
  void updateMarks();
  void finishSelectAll();
  void readComments();
  void countRows();
  void offerRowSave();
  QList<int> orderPositions() const;
  ApplyTarget target() const;

  Session *session_ = nullptr;
  Query *query_ = nullptr;
  ResultGrid *grid_;
  QToolBar *tools_;
  QToolBar *switches_;
  QLabel *status_;
  QProgressBar *progress_;
  QAction *fetchAllAction_ = nullptr;
  QString owner_, table_;
  QStringList keyFields_;
  bool hasRowId_ = true;
  bool readOnly_ = false;
  DataCondition condition_;
  int filterColumn_ = -1;
  QString filterValue_;
  QList<SortKey> order_;
  QString customSql_;
  std::function<bool(const QString &)> confirm_;
  bool selectAllPending_ = false;
  bool cached_ = true;
  bool offering_ = false;
  qint64 total_ = -1;
  QCheckBox *commentBox_ = nullptr;
  QCheckBox *commaBox_ = nullptr;
  QCheckBox *countBox_ = nullptr;
  QCheckBox *freezeBox_ = nullptr;
  QCheckBox *fitBox_ = nullptr;
  QLabel *countLabel_ = nullptr;
  QAction *enterRight_ = nullptr;
  QAction *enterDown_ = nullptr;
  QStringList customColumns_;   // result columns of the typed statement, for ORDER BY positions
  QPersistentModelIndex selectAllRow_;
};

} // namespace quarn
