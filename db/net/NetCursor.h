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

// Decodes ROW_DATA messages of one cursor into packed rows. Keeps the bytes
// of the last row's values so that columns a bit vector leaves out can be
// repeated.
class RowDecoder {
public:
  // types: the wire type each column arrives in (a define may change it).
  // charsets: those of the session (database and national), as the codec uses them.
  void setColumns(const QList<ColumnMeta> &metas, const QList<quint8> &types, int charsetId = 873, int ncharsetId = 2000);
  void reset() { havePrevious_ = false; }
  void decodeRow(TtcReader &r, const QByteArray &bitVector, RowBatch &out);

private:
  struct Col {
    quint8 type = 0;
    quint8 csfrm = 0;
    bool alwaysNull = false;   // described with size 0: sent without a value
    bool trailer = false;      // LONG-like: an indicator and a return code follow
    bool special = false;      // decoded through the codec (ROWID, BOOLEAN, LOB locators)
  };
  // What a column held in the previous row. Plain values are spans of
  // prevBlock_ (the previous row's bytes, copied once per row); values sent
  // in the chunked form are kept on their own.
  struct Prev {
    enum Kind : quint8 { Null, Span, Owned };
    Kind kind = Null;
    int off = 0;
    int size = 0;
    std::string owned;
    Value value;       // special columns
  };
  const char *prevData(const Prev &p) const { return p.kind == Prev::Owned ? p.owned.data() : prevBlock_.data() + p.off; }
  void commitRow(TtcReader &r, qint64 rowStart);
  void putBytes(const Col &c, const char *p, int n, RowBatch &out) const;

  std::vector<Col> cols_;
  std::vector<Prev> prev_;
  std::vector<char> prevBlock_, nextBlock_;
  std::vector<int> carried_;   // repeated span columns of the row being decoded
  int charsetId_ = 873;
  int ncharsetId_ = 2000;
  bool utf8_ = true;
  bool havePrevious_ = false;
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
