#pragma once
// What a result grid, an exporter or a form reads: rows of typed fields with a
// current record, editing of the current record, and notifications when rows
// arrive or change. Query (database results) and MemoryTable (local
// store tables) are data sets.
//
// Rows are numbered from 0 in the row-level API (valueAt, textAt); the record
// number of the current record (recNo) counts from 1, 0 when there is none.

#include "db/Driver.h"
#include "db/Value.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quarn {

class DataSet;

// A field of the current record; cheap to copy, valid while its data set is.
class Field {
public:
  Field() = default;
  Field(const DataSet *ds, int index) : ds_(ds), index_(index) {}

  bool isValid() const { return ds_ && index_ >= 0; }
  int index() const { return index_; }
  QString fieldName() const;
  const Column &column() const;
  DataType dataType() const;

  Value value() const;
  bool isNull() const;
  QString asString() const;       // display text; NULL -> ""
  qint64 asInteger() const;       // NULL or not a number -> 0
  double asFloat() const;
  QDateTime asDateTime() const;   // invalid when NULL or not a date
  bool asBoolean() const;
  QVariant asVariant() const;

  // Only while the data set is in Edit or Insert state.
  void setValue(const Value &v) const;
  void setAsString(const QString &s) const;
  void clear() const;             // sets NULL

private:
  const DataSet *ds_ = nullptr;
  int index_ = -1;
};

enum class LocateOption : quint8 { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

class DataSet : public QObject {
  Q_OBJECT
public:
  enum class State : quint8 { Inactive, Browse, Edit, Insert };

  explicit DataSet(QObject *parent = nullptr);
  ~DataSet() override;

  // ---- shape and rows (0-based rows)
  virtual bool isActive() const = 0;
  virtual const QList<Column> &columns() const = 0;
  int fieldCount() const { return int(columns().size()); }
  int fieldIndex(const QString &name) const;       // case-insensitive, -1 if none
  QStringList fieldNames() const;
  virtual int rowCount() const = 0;                // rows held now (fetched so far)
  virtual Value valueAt(int row, int col) const = 0;
  virtual void textAt(int row, int col, QString &out) const;   // reuses out
  QString textAt(int row, int col) const { QString s; textAt(row, col, s); return s; }

  // More rows may come from the source (queries); a grid calls fetchMore as
  // the user scrolls. Returns the number of rows added.
  virtual bool canFetchMore() const { return false; }
  virtual int fetchMore(int maxRows) { Q_UNUSED(maxRows); return 0; }
  virtual bool isFetchingAll() const { return false; }

  // ---- current record (recNo is 1-based)
  int recNo() const { return rowCount() > 0 && cur_ >= 0 ? cur_ + 1 : 0; }
  int currentRow() const { return cur_; }
  virtual void setCurrentRow(int row);             // clamps; fetches no rows
  bool setRecNo(int recNo);
  int recordCount() const { return rowCount(); }
  bool isEmpty() const { return rowCount() == 0; }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  void first();
  void next();      // fetches the next batch when needed
  void prior();
  virtual void last();  // queries fetch every row first
  int moveBy(int distance);

  Field field(int index) const { return Field(this, index); }
  Field fieldByName(const QString &name) const;   // throws DbException when unknown
  Field findField(const QString &name) const { return Field(this, fieldIndex(name)); }
  Value value(int col) const;                       // of the current record (edit buffer while editing)

  // Searches the rows (queries: fetching as needed) from the first; on a hit
  // makes it current. fields and values are parallel; fields may also be
  // one text "A;B".
  bool locate(const QStringList &fields, const QList<Value> &values, LocateOptions opts = {});
  bool locate(const QString &field, const Value &value, LocateOptions opts = {});

  // ---- editing the current record
  State state() const { return state_; }
  virtual bool canModify() const = 0;
  void edit();
  void insert();        // new record before the current one
  void append();        // new record at the end
  void post();
  void cancel();        // leaves Edit/Insert without keeping the changes
  void deleteRecord();
  void setFieldValue(int col, const Value &v);
  void setFieldValue(const QString &name, const Value &v);
  bool isModified() const { return modified_; }

  // Title and subtitle a result carries into printing and export.
  QString resultTitle() const { return title_; }
  QString resultSubtitle() const { return subtitle_; }
  void setResultTitle(const QString &title, const QString &subtitle = QString()) { title_ = title; subtitle_ = subtitle; }

Q_SIGNALS:
  void opened();
  void closed();
  void layoutReset();                    // rows reordered, refiltered or reloaded
  void rowsAppended(int first, int last);
  void rowInserted(int row);
  void rowRemoved(int row);
  void rowChanged(int row);
  void currentRowChanged(int row);
  void stateChanged(quarn::DataSet::State state);

protected:
  // Hooks for the concrete data sets. rows are 0-based.
  virtual bool fetchNextBatch() { return false; }       // next() at the end
  virtual void fetchAllRows() {}                          // last()
  // Stores (and for queries possibly sends) the row; returns where the row
  // now is (a sorted table may move it).
  virtual int doPost(int row, const Row &values, bool inserting) = 0;
  virtual void doDelete(int row) = 0;
  virtual Row newRecordValues() const { return Row(size_t(fieldCount())); }
  void resetCursor();                                     // after open/close/reload
  void setEofBof();
  void checkBrowse(const char *what) const;
  void leaveEditState();

  int cur_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  State state_ = State::Inactive;
  Row editBuf_;
  int editRow_ = -1;
  bool modified_ = false;
  QString title_;
  QString subtitle_;

  friend class Field;
};

} // namespace quarn

Q_DECLARE_OPERATORS_FOR_FLAGS(quarn::LocateOptions)
