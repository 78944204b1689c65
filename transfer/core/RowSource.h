#pragma once
// Where exported rows come from, a batch at a time: a statement run on a
// session (rows are fetched, written and dropped, so memory stays flat), or a
// data set a window already shows (its rows, fetching the rest as needed).

#include "db/Driver.h"
#include "db/RowStore.h"

#include <QPointer>
#include <memory>

namespace quarn {
class DataSet;
class Session;
} // namespace quarn

namespace quarn::transfer {

struct RowChunk {
  const RowStore *store = nullptr;
  int first = 0;
  int count = 0;
};

class RowSource {
public:
  virtual ~RowSource() = default;
  virtual bool open(QString *error) = 0;
  virtual const QList<Column> &columns() const = 0;
  // The next rows; count 0 at the end. false with *error on failure.
  virtual bool next(RowChunk &chunk, QString *error) = 0;
  virtual void close() {}
  // Interrupts a fetch in progress (any thread).
  virtual void interrupt() {}
};

// A query run for the export only. Binds by name.
class StatementSource : public RowSource {
public:
  StatementSource(Session *session, QString sql, QList<Param> params = {}, int batchRows = 2000);
  ~StatementSource() override;
  bool open(QString *error) override;
  const QList<Column> &columns() const override { return columns_; }
  bool next(RowChunk &chunk, QString *error) override;
  void close() override;
  void interrupt() override;

private:
  Session *session_;
  QString sql_;
  QList<Param> params_;
  int batchRows_;
  std::unique_ptr<DriverCursor> cursor_;
  QList<Column> columns_;
  RowStore store_;
  bool more_ = false;
};

// The rows of a data set, from the first; a query that has not fetched
// everything fetches on.
class DataSetSource : public RowSource {
public:
  explicit DataSetSource(DataSet *ds, int batchRows = 2000);
  bool open(QString *error) override;
  const QList<Column> &columns() const override { return columns_; }
  bool next(RowChunk &chunk, QString *error) override;

private:
  QPointer<DataSet> ds_;
  int batchRows_;
  int pos_ = 0;
  QList<Column> columns_;
  RowStore own_;
};

} // namespace quarn::transfer
