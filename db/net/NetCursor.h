#pragma once
// Query results of the "net" driver: rows are decoded from the wire straight
// into RowBatch cells.

#include "db/Driver.h"
#include "db/RowStore.h"
#include "db/net/TtcMessages.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quarn::net {

class NetSession;

// Access-layer column description of a described column.
Column columnFromMeta(const ColumnMeta &m);

// Decodes ROW_DATA messages of one cursor into packed rows. A column that a
// bit vector leaves out repeats the previous row's cell as it was packed: the
// decoder remembers where each cell of the last row went in the batch, and
// keeps a copy of the batch's last row when the batch is handed over.
class RowDecoder {
public:
  // types: the wire type each column arrives in (a define may change it).
  // charsets: those of the session (database and national), as the codec uses them.
  void setColumns(const QList<ColumnMeta> &metas, const QList<quint8> &types, int charsetId = 873, int ncharsetId = 2000);
  void reset() { havePrevious_ = false; }
  void decodeRow(TtcReader &r, const QByteArray &bitVector, RowBatch &out);
  // Called once the rows of a fetch are in out, before out is handed over.
  void keepLastRow(const RowBatch &out);

private:
  struct Col {
    quint8 type = 0;
    quint8 csfrm = 0;
    bool alwaysNull = false;   // described with size 0: sent without a value
    bool trailer = false;      // LONG-like: an indicator and a return code follow
    bool special = false;      // decoded through the codec (ROWID, BOOLEAN, LOB locators)
  };
  void putBytes(const Col &c, const char *p, int n, RowBatch &out) const;

  std::vector<Col> cols_;
  // Where each cell of the previous row starts: in the batch being filled,
  // or in lastRow_ once that batch was handed over.
  std::vector<quint32> cellAt_;
  std::vector<char> lastRow_;
  int charsetId_ = 873;
  int ncharsetId_ = 2000;
  bool utf8_ = true;
  bool havePrevious_ = false;
  bool previousInLastRow_ = false;
};

class NetCursor : public DriverCursor {
public:
  NetCursor(std::shared_ptr<NetSession> s, quint32 cursorId, const QList<ColumnMeta> &metas, const QList<quint8> &types);
  ~NetCursor() override;
  const QList<Column> &columns() const override { return columns_; }
  bool fetch(int maxRows, std::vector<Row> &out) override;
  bool fetchInto(int maxRows, RowBatch &out) override;
  void close() override;
  quint32 cursorId() const { return cursorId_; }

private:
  // Not owning: a cursor left behind by its user must not keep a closed
  // session (and its thread) alive.
  std::weak_ptr<NetSession> s_;
  quint32 cursorId_ = 0;
  QList<Column> columns_;
  QList<ColumnMeta> metas_;
  RowDecoder decoder_;
  int bytesPerRow_ = 0;   // of the rows fetched so far, to size the next batch
  bool exhausted_ = false;
  bool closed_ = false;
};

} // namespace quarn::net
