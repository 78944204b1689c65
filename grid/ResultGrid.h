#pragma once
// The result grid every window uses: a table view over a ResultGridModel with
// fetch on demand, frozen columns, column sizing, the record window, title
// click sort, background fetch-all, and the grid commands of the main window
// (copy, sum, count, ...), which it runs on itself when it has the focus.
//
//   auto *grid = new ResultGrid(parent);
//   grid->setDataSet(query);                 // any DataSet; Query fetches on demand
//   grid->sizeColumns(ResultGrid::SizeMode::Normal);
//   grid->runGridCommand("ColumnSum");
//
// A window that needs something special configures the grid (sort handler,
// message sink, extra commands through commandRequested) instead of forking it.

#include "app/core/ShellApi.h"
#include "grid/ResultGridModel.h"

#include <QTableView>
#include <functional>

class QMenu;

namespace quarn {

class Query;

class ResultGrid : public QTableView, public IGridCommands {
  Q_OBJECT
public:
  enum class SizeMode { Normal, Data, Headers };

  explicit ResultGrid(QWidget *parent = nullptr);
  ~ResultGrid() override;

  // ---- data
  void setDataSet(DataSet *ds);
  DataSet *dataSet() const { return model_->dataSet(); }
  Query *query() const;
  ResultGridModel *gridModel() const { return model_; }

  // ---- settings
  void setColumnMaxLength(int chars) { columnMaxLength_ = qMax(1, chars); }
  int columnMaxLength() const { return columnMaxLength_; }
  int limitWidth() const;   // width of "A" times the column maximum length
  void setMouseLine(int rows) { mouseLine_ = rows; }  // 0: take the shell's setting
  void setEnterMovesRight(bool on) { enterMovesRight_ = on; }
  bool enterMovesRight() const { return enterMovesRight_; }
  // Where sum/count results and errors go; default: message boxes.
  using MessageSink = std::function<void(const QString &caption, const QString &text, bool error)>;
  void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }
  // Title-click sort; return false to fall back to the built-in ORDER BY
  // replacement and re-open. Receives the column and whether it sorts descending.
  using SortHandler = std::function<bool(int column, bool descending)>;
  void setSortHandler(SortHandler h) { sortHandler_ = std::move(h); }
  void setSortEnabled(bool on) { sortByTitle_ = on; }
  // The statement the sum and count run over; default: the query's text.
  void setBaseStatement(const QString &sql) { baseSql_ = sql; }

  // The record commands of the SQL window's result grids in the pop-up menu
  // (add, copy-insert, paste, cut, delete, show deleted rows).
  void setRecordCommands(bool on) { recordCommands_ = on; }
  void setShowDeletedRows(bool on);
  bool showDeletedRows() const { return showDeleted_; }
  QMenu *createContextMenu(QWidget *parent);
  // Shares another grid's model (and so its rows, cursor and edits): the
  // "새창" window shows the same result.
  void shareModel(ResultGrid *other);

  // ---- frozen columns ("틀고정"): columns 0..n-1 stay when scrolling sideways
  void setFrozenColumns(int n);
  int frozenColumns() const { return frozen_; }

  // ---- column widths: sizeColumns fits each column to its title and the rows in
  // view (at most limitWidth()); narrowWideColumns only narrows wider ones
  void sizeColumns(SizeMode mode);
  void narrowWideColumns();
  void showAllColumns();    // fit every column into the visible width

  // ---- rows
  std::vector<int> selectedRowList() const;   // ascending; the current row when nothing is selected
  int currentRecordRow() const;
  void selectAllRows();                       // fetches every row first

  // ---- commands
  QString copyRowsText(bool withHeader) const;
  void copyRows(bool withHeader, bool cut = false);
  void copyCell();
  void copyColumnName();
  void columnSum();
  void columnCount();
  void pasteRows();           // clipboard lines into new rows
  void pasteIntoCell();       // Ctrl+V
  void deleteSelectedRows();
  // Asks before cut or delete, naming how many rows go; false: keep them.
  bool confirmRemoval(bool cut);
  // Rows removed go to the database at once after the question (a grid
  // without cached updates); the question says so.
  void setDirectRemoval(bool on) { directRemoval_ = on; }
  // Replaces the question box (tests, windows with their own dialogs).
  void setConfirmHandler(std::function<bool(const QString &text)> h) { confirm_ = std::move(h); }
  void insertRow();
  void showRecordView();
  void showColumnSetup();
  QString statementBehind() const;   // the query's text, then a line per bind and macro value

  // Background fetch of every row ("데이터 모두 가져오기").
  bool startFetchAll();
  void cancelFetchAll();
  bool isFetchingAll() const;

  // ---- IGridCommands
  bool handlesGridCommand(const QString &action) const override;
  void runGridCommand(const QString &action) override;
  bool isDataOpen() const override { return model_->isOpen(); }
  qint64 recordNumber() const override;
  qint64 recordCount() const override { return model_->rowCount(); }
  void moveRecords(int delta) override;
  bool allowsInsertDelete() const override { return model_->isEditable(); }

Q_SIGNALS:
  // Commands that belong to other parts (export, sort/filter dialogs, options).
  void commandRequested(const QString &action);
  void fetchProgress(qint64 fetched);
  void fetchAllFinished(qint64 fetched);
  void cellDoubleClicked(int row, int column);
  void sorted(int column, bool descending);
  // Rows were cut or deleted (marked in the grid's edits).
  void rowsRemoved(int count);

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
  void titleClicked(int column);
  void message(const QString &caption, const QString &text, bool error = false);
  void updateFrozenGeometry();
  void syncFrozenColumns();
  int currentColumnIndex() const;
  QString aggregateThroughDatabase(const QString &sql, bool *ok);

  ResultGridModel *model_;
  QTableView *frozenView_ = nullptr;
  int frozen_ = 0;
  int columnMaxLength_ = 30;
  int mouseLine_ = 0;
  bool enterMovesRight_ = false;
  bool sortByTitle_ = true;
  QString baseSql_;
  MessageSink sink_;
  std::function<bool(const QString &)> confirm_;
  SortHandler sortHandler_;
  QMetaObject::Connection fetchConn_, fetchDoneConn_;
  bool recordCommands_ = false;
  bool showDeleted_ = true;
  bool directRemoval_ = false;
  void applyDeletedVisibility();
};

} // namespace quarn
