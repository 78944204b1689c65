#pragma once
// The cursor of a query on the embedded database: steps its SQLite statement and
// turns each cell into the value of the column's Oracle type, either as a Value
// or straight into a row batch.

#include "db/Driver.h"
#include "db/embedded/EngineMetrics.h"
#include "db/embedded/Translator.h"

struct sqlite3_stmt;

namespace quarn::embedded {

class EmbeddedSession;

// How the cells of a column are read back from SQLite.
enum FetchKind : quint8 { FkNumber, FkText, FkDate, FkTimestamp, FkTimestampTz, FkBytes, FkAny, FkRowId, FkIntervalYM, FkIntervalDS };

// The fetch kind of a query column of the given type.
FetchKind fetchKindOf(const XType &t);
// A day count as Oracle shows an INTERVAL DAY(dayDigits) TO SECOND(fractionDigits).
QString intervalDSText(double days, int dayDigits, int fractionDigits);

class EmbeddedCursor : public DriverCursor {
public:
  EmbeddedCursor(EmbeddedSession *s, sqlite3_stmt *st, QList<Column> cols, std::vector<FetchKind> kinds)
      : s_(s), st_(st), cols_(std::move(cols)), kinds_(std::move(kinds)) {}
  ~EmbeddedCursor() override { close(); }

  const QList<Column> &columns() const override { return cols_; }
  void setColumn(int i, const Column &c, FetchKind kind);
  // The statement whose rows this cursor returns, for the shared SQL figures.
  void setSqlId(const QString &id) { sqlId_ = id; }

  // Steps to the first row so that errors surface when the query is executed.
  void prime();
  void materialize();
  bool fetch(int maxRows, std::vector<Row> &out) override;

  // Cells go straight into the batch, without a Value or a QDateTime per
  // cell: this is the path large results take.
  bool fetchInto(int maxRows, RowBatch &out) override;

  void close() override;
  void invalidate();

private:
  // A fetch counts as a running call of the session while it steps, so that
  // cancel() can interrupt it.
  struct FetchCall {
    EmbeddedSession *s;
    const QString *previousZone = nullptr;
    EngineMetrics::Call measured;
    explicit FetchCall(EmbeddedSession *session);
    ~FetchCall();
  };

  // The rows a fetch hands out, added to the database's count once per fetch.
  struct RowCount {
    EmbeddedSession *s;
    qint64 rows = 0;
    explicit RowCount(EmbeddedSession *session) : s(session) {}
    ~RowCount();
  };

  // Moves to the next row, or takes the one a describe already stepped to;
  // false at the end of the result.
  bool nextRow();
  bool fetchRows(int maxRows, std::vector<Row> &out);
  void finish();
  void putCell(int i, RowBatch &out) const;
  Value value(int i) const;

  EmbeddedSession *s_;
  sqlite3_stmt *st_;
  QList<Column> cols_;
  std::vector<FetchKind> kinds_;
  bool pending_ = false;
  bool exhausted_ = false;
  bool invalid_ = false;
  bool buffering_ = false;
  std::vector<Row> buffered_;
  size_t pos_ = 0;
  QString sqlId_;
  qint64 rowsFetched_ = 0;
  qint64 fetchCalls_ = 0;
};

} // namespace quarn::embedded
