#pragma once
// The one model behind every result grid: a view of a data set (a query's
// rows in their packed row store, or a local table) that asks for more rows
// only as the user scrolls, formats numbers on the way out, and keeps cached
// edits in an overlay so the fetched rows stay as the database sent them.
//
// The model holds nothing per row: a million fetched rows cost the row store
// and nothing else here.

#include "db/DataSet.h"
#include "grid/core/EditOverlay.h"
#include "grid/core/GridTable.h"
#include "grid/core/LocalSort.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <utility>
#include <vector>

namespace quarn {

class ResultGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum class SortMark : quint8 { None, Ascending, Descending };
  static constexpr int DefaultFetchBlock = 500;

  explicit ResultGridModel(QObject *parent = nullptr);
  ~ResultGridModel() override;

  void setDataSet(DataSet *ds);
  DataSet *dataSet() const { return ds_; }
  bool isOpen() const { return ds_ && ds_->isActive(); }

  // ---- presentation
  void setNumberCommas(bool on);            // "콤마"
  bool numberCommas() const { return commas_; }
  void setKeyFields(const QStringList &fields); // titles get "(PK)" in blue
  QStringList keyFields() const { return keyFields_; }
  void setSortMark(int column, SortMark mark); // other columns lose theirs
  // A multi-column sort: the columns in sort order; each title shows its
  // direction and, with more than one column, its place in the sort.
  void setSortMarks(const std::vector<std::pair<int, SortMark>> &marks);
  SortMark sortMark(int column) const;
  int sortPosition(int column) const;          // 1-based place in the sort; 0: not sorted
  QString sortCaption(int column) const;       // "▲", "▼2", "" (what the title's marker shows)
  void clearSortMarks();
  // "설명": titles get the column's comment as a second line ("" or " ": none).
  void setColumnComments(const QStringList &comments);
  QStringList columnComments() const { return comments_; }
  void setCommentTitles(bool on);
  bool commentTitles() const { return commentTitles_; }
  // The filtered column's title shows "(value)" in the filter colour; -1 clears it.
  void setFilterMark(int column, const QString &value);
  int filterMarkColumn() const { return filterColumn_; }
  void setEvenRowColor(const QColor &c) { evenColor_ = c; }
  void setFetchBlock(int rows) { fetchBlock_ = qMax(1, rows); }
  int fetchBlock() const { return fetchBlock_; }

  // ---- rows: new (inserted) rows come first, then the fetched rows
  int insertedCount() const { return overlay_.insertedCount(); }
  int fetchedCount() const { return shown_; }
  int sourceRow(int modelRow) const;        // -1 for a new row
  int modelRowOfSource(int sourceRow) const;
  // The fetched rows in another order, without the database (the rows
  // fetched later follow in their own order); cleared by a new result.
  void sortFetchedRows(const std::vector<LocalSort::Key> &keys);
  void clearLocalSort();
  bool isLocallySorted() const { return !localOrder_.empty(); }
  const Column &column(int c) const;
  Value value(int row, int column) const;   // edited value where there is one
  void cellText(int row, int column, QString &out) const; // unformatted; NULL -> ""
  QString displayText(int row, int column) const;         // as shown
  bool isNull(int row, int column) const;
  const GridTable &table() const { return table_; }

  // ---- cached editing
  void setEditable(bool on);
  bool isEditable() const { return editable_; }
  // Converts the text by the column type; false with a message when it does not fit.
  bool setCellText(int row, int column, const QString &text, QString *error = nullptr);
  bool setCellValue(int row, int column, const Value &v);
  int insertNewRow();                       // model row of the new row
  void deleteRows(QList<int> rows);         // fetched rows are marked, new rows dropped
  void revertRow(int row);
  bool isRowDeleted(int row) const;
  bool isRowEdited(int row) const;
  bool hasPendingChanges() const { return overlay_.hasChanges(); }
  QList<RowChange> pendingChanges() const;
  void discardChanges();

  // ---- fetching
  bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
  void fetchMore(const QModelIndex &parent = QModelIndex()) override;

  // ---- QAbstractItemModel
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
  void pendingChangesChanged(bool pending);
  void editRejected(const QString &message);
  void rowsFetched(int fetched);

private:
  class Table : public GridTable {
  public:
    explicit Table(const ResultGridModel *m) : m_(m) {}
    int columnCount() const override;
    QString fieldName(int c) const override;
    DataType fieldType(int c) const override;
    int rowCount() const override;
    void cellText(int r, int c, QString &out) const override;
    CellRef cell(int r, int c) const override;
    Value value(int r, int c) const override;
    bool rowCells(int r, CellRef *cells) const override;
    const RowStore *plainRows() const override;

  private:
    const ResultGridModel *m_;
  };

  void reload();
  void onRowsAppended(int first, int last);
  void onRowChanged(int row);
  Row fetchedRow(int sourceRow) const;
  void notifyPending(bool before);
  bool isNumeric(int column) const;
  bool isIntegerColumn(int column) const;

  QPointer<DataSet> ds_;
  QList<QMetaObject::Connection> conns_;
  int shown_ = 0;                // fetched rows announced to views
  bool fetching_ = false;
  bool commas_ = true;
  bool editable_ = false;
  int fetchBlock_ = DefaultFetchBlock;
  QStringList keyFields_;
  std::vector<SortMark> marks_;
  std::vector<int> markOrder_;   // 1-based place in a multi-column sort
  QStringList comments_;
  bool commentTitles_ = false;
  std::vector<int> localOrder_;  // model position among fetched rows -> source row
  std::vector<int> localInverse_;
  int filterColumn_ = -1;
  QString filterValue_;
  QColor evenColor_;
  EditOverlay overlay_;
  Table table_{this};
  mutable QString buf_;
};

} // namespace quarn
