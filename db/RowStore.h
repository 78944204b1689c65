#pragma once
// Compact storage for fetched rows.
//
// A result of a million rows must not cost a million vectors of variants, so
// rows are kept packed: every fetch batch is one byte arena in which a row is
// a run of cells, each cell a tag byte followed by its payload (nothing for
// NULL, 1/2/4/8 bytes for integers, 8 for doubles, a length and UTF-8 bytes
// for text and decimal numbers, a length and bytes for raw data, 8 or 12
// bytes for dates). A row is found through an 8-byte locator (batch, offset),
// so the per-row overhead is small and rows can be inserted, replaced and
// removed without touching the arenas: a replaced row is packed anew into an
// edit arena and its locator re-pointed.
//
// Batches are filled on the session's worker thread (RowBatch) and moved into
// the store on the owner's thread; the store itself is not thread-safe.

#include "db/Value.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace quarn {

// Reading a cell without building a Value. data/size point into the arena
// (UTF-8 for Text and Number, raw for Bytes) and stay valid until the store
// is changed.
struct CellRef {
  Value::Kind kind = Value::Kind::Null;
  qint64 i = 0;            // Integer; DateTime: wall-clock msecs since Julian day 0
  double d = 0;            // Double
  const char *data = nullptr;
  int size = 0;
  int offsetSeconds = 0;   // DateTime: offset from UTC (timeSpec OffsetFromUTC)
  quint8 timeSpec = 0;     // DateTime: Qt::LocalTime, Qt::UTC or Qt::OffsetFromUTC
  bool isNull() const { return kind == Value::Kind::Null; }
};

// The bytes of packed rows. Unlike a std::vector<char> it hands out room to
// write a cell into without clearing it first, and grows with realloc, which
// moves a large block by remapping its pages instead of copying them.
class PackedBytes {
public:
  PackedBytes() = default;
  PackedBytes(PackedBytes &&o) noexcept
      : p_(std::exchange(o.p_, nullptr)), size_(std::exchange(o.size_, 0)), cap_(std::exchange(o.cap_, 0)) {}
  PackedBytes &operator=(PackedBytes &&o) noexcept {
    if (this != &o) {
      std::free(p_);
      p_ = std::exchange(o.p_, nullptr);
      size_ = std::exchange(o.size_, 0);
      cap_ = std::exchange(o.cap_, 0);
    }
    return *this;
  }
  PackedBytes(const PackedBytes &) = delete;
  PackedBytes &operator=(const PackedBytes &) = delete;
  ~PackedBytes() { std::free(p_); }

  size_t size() const { return size_; }
  size_t capacity() const { return cap_; }
  bool empty() const { return size_ == 0; }
  const char *data() const { return p_; }
  void clear() { size_ = 0; }
  void reserve(size_t n) {
    if (n > cap_) reallocate(n);
  }
  void shrinkToFit() {
    if (cap_ > size_) reallocate(size_);
  }
  // Room for n more bytes at the end, valid until the buffer next changes;
  // commit() then counts the bytes written there.
  char *room(size_t n) {
    if (cap_ - size_ < n) grow(n);
    return p_ + size_;
  }
  void commit(size_t n) { size_ += n; }
  void append(const void *src, size_t n) {
    if (n == 0) return;
    std::memcpy(room(n), src, n);
    size_ += n;
  }

private:
  void grow(size_t n);
  void reallocate(size_t cap);
  char *p_ = nullptr;
  size_t size_ = 0;
  size_t cap_ = 0;
};

// Rows packed by the producer (a driver cursor or the access layer).
class RowBatch {
public:
  explicit RowBatch(int columnCount = 0);
  void reset(int columnCount);

  int columnCount() const { return columns_; }
  int rowCount() const { return int(offsets_.size()); }
  qsizetype byteSize() const { return qsizetype(data_.size()); }
  bool isEmpty() const { return offsets_.empty(); }
  void reserveBytes(qsizetype n) { data_.reserve(size_t(n)); }

  // Cell by cell: beginRow(), exactly columnCount() add...() calls, endRow().
  void beginRow();
  void addNull();
  void addInt(qint64 v);
  void addDouble(double v);
  void addNumber(const char *ascii, int len);  // exact decimal text
  // A number's text written in place: room for up to 255 characters, then
  // commitNumber with how many were written there.
  char *numberRoom(int maxLen) { return data_.room(size_t(maxLen) + 2) + 2; }
  void commitNumber(int len) {
    char *o = data_.room(size_t(len) + 2);   // the room handed out: nothing moves
    o[0] = char(kNumberTag);
    o[1] = char(quint8(len));
    data_.commit(size_t(len) + 2);
    ++cellsInRow_;
  }
  void addNumber(const QString &decimalText);
  void addText(QStringView s);
  void addTextUtf8(const char *utf8, int len);
  void addDateTime(const QDateTime &dt);
  // A date and time from its parts, without building a QDateTime (which
  // costs a time-zone look-up per value): wall-clock day and time of day.
  void addWallClock(qint64 julianDay, quint32 msecsOfDay, Qt::TimeSpec timeSpec = Qt::LocalTime, int offsetSeconds = 0);
  void addBytes(const char *p, int len);
  void addValue(const Value &v);
  void endRow();

  // Repeating cells of an earlier row as they were packed (a column a server
  // left out because it did not change). cellOffset() is where the next cell
  // goes; repeatCell copies the cell that went there earlier in this batch.
  // false when there is no whole cell at that place.
  qsizetype cellOffset() const { return qsizetype(data_.size()); }
  bool repeatCell(qsizetype offset);
  // A cell packed elsewhere, at most available bytes long.
  bool addPackedCell(const char *cell, size_t available);
  // The packed cells of the last row (nullptr, 0 when there is none).
  std::pair<const char *, size_t> lastRowBytes() const;
  const char *cellBytes(qsizetype offset) const { return data_.data() + offset; }

  void appendRow(const Row &row);

private:
  friend class RowStore;
  // Tag, length and n bytes of a text, number or raw cell.
  void putSpan(quint8 shortTag, const char *p, size_t n);
  void putByte(quint8 b) {
    *data_.room(1) = char(b);
    data_.commit(1);
  }
  static constexpr quint8 kNumberTag = 6;   // the short number tag of RowStore.cpp
  PackedBytes data_;
  std::vector<quint32> offsets_;
  int columns_ = 0;
  int cellsInRow_ = 0;
};

class RowStore {
public:
  // Per-row marks used by cached updates; the store only keeps them.
  enum RowFlag : quint8 { Unchanged = 0, Modified = 1, Inserted = 2 };

  explicit RowStore(int columnCount = 0);
  RowStore(RowStore &&) noexcept;
  RowStore &operator=(RowStore &&) noexcept;
  RowStore(const RowStore &) = delete;
  RowStore &operator=(const RowStore &) = delete;
  ~RowStore();

  void reset(int columnCount);   // drops every row
  void clear() { reset(columns_); }

  int columnCount() const { return columns_; }
  int rowCount() const { return int(locs_.size()); }

  // Takes the batch's rows (appended at the end); batch is left empty.
  void appendBatch(RowBatch &&batch);
  void appendRow(const Row &row);
  void insertRow(int at, const Row &row);
  void setRow(int r, const Row &row);
  void removeRow(int r);
  void moveRow(int from, int to);
  // Reorders the rows: newOrder[i] is the old index of the row that goes to i.
  void permute(const std::vector<int> &newOrder);

  quint8 rowFlags(int r) const { return quint8(locs_[size_t(r)].flags); }
  void setRowFlags(int r, quint8 f) { locs_[size_t(r)].flags = f; }
  // A caller's 32-bit mark that moves with the row (0 when unset); costs
  // nothing until the first one is set.
  quint32 rowTag(int r) const { return tags_.empty() ? 0 : tags_[size_t(r)]; }
  void setRowTag(int r, quint32 tag);

  // Reading. Out-of-range rows/columns read as NULL.
  CellRef cell(int r, int c) const;
  Value valueAt(int r, int c) const;
  Row row(int r) const;
  bool isNull(int r, int c) const { return cell(r, c).isNull(); }
  Value::Kind kindAt(int r, int c) const { return cell(r, c).kind; }
  // Display text into out, reusing its buffer (no allocation once it is big
  // enough): numbers as decimal text, dates "yyyy-MM-dd HH:mm:ss", raw as hex.
  void textAt(int r, int c, QString &out) const;
  QString textAt(int r, int c) const { QString s; textAt(r, c, s); return s; }
  // Every cell of row r in one pass (columnCount() entries); false when r
  // is out of range. Cheaper than cell() per column on a wide row.
  bool rowCells(int r, CellRef *out) const;
  // The display text of textAt() appended to out, without a text per cell.
  static void appendText(const CellRef &c, QString &out);
  double doubleAt(int r, int c, bool *ok = nullptr) const;
  qint64 intAt(int r, int c, bool *ok = nullptr) const;

  // Bytes held (arenas plus locators): what a grid of this result costs.
  qsizetype memoryUsage() const;

  static Value cellToValue(const CellRef &c);

private:
  struct Loc {
    quint32 offset;
    quint32 batch : 24;
    quint32 flags : 8;
  };
  struct Arena {
    PackedBytes data;
  };
  const char *rowPtr(int r) const;
  Loc packRow(const Row &row);

  std::vector<Arena> arenas_;
  std::vector<Loc> locs_;
  std::vector<quint32> tags_;   // empty, or parallel to locs_
  int columns_ = 0;
  int editArena_ = -1;   // arena that receives replaced and inserted rows
  qsizetype garbage_ = 0;
};

} // namespace quarn
