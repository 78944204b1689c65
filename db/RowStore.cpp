#include "db/RowStore.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace quarn {

namespace {

// Cell tags. Short forms carry a one-byte length, long forms four bytes.
enum Tag : quint8 {
  TNull = 0,
  TInt8 = 1,
  TInt16 = 2,
  TInt32 = 3,
  TInt64 = 4,
  TDouble = 5,
  TNumShort = 6,
  TNumLong = 7,
  TTextShort = 8,
  TTextLong = 9,
  TDateLocal = 10,   // julian day (i32) + msecs of day (u32), local wall clock
  TDateUtc = 11,     // same, UTC
  TDateOffset = 12,  // same + offset seconds (i32)
  TBytesShort = 13,
  TBytesLong = 14,
};

constexpr qint64 kMsPerDay = 86400000;
static_assert(TNumShort == 6, "RowBatch::commitNumber writes this tag");

template <class T> inline T rd(const char *p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T> inline char *wr(char *o, T v) {
  std::memcpy(o, &v, sizeof(T));
  return o + sizeof(T);
}

// Size of the cell at p including its tag.
inline size_t cellSize(const char *p) {
  switch (quint8(*p)) {
  case TNull: return 1;
  case TInt8: return 2;
  case TInt16: return 3;
  case TInt32: return 5;
  case TInt64: case TDouble: return 9;
  case TNumShort: case TTextShort: case TBytesShort: return 2 + quint8(p[1]);
  case TNumLong: case TTextLong: case TBytesLong: return 5 + rd<quint32>(p + 1);
  case TDateLocal: case TDateUtc: return 9;
  case TDateOffset: return 13;
  }
  return 1;
}

CellRef decode(const char *p) {
  CellRef c;
  switch (quint8(*p)) {
  case TNull: break;
  case TInt8: c.kind = Value::Kind::Integer; c.i = qint8(p[1]); break;
  case TInt16: c.kind = Value::Kind::Integer; c.i = rd<qint16>(p + 1); break;
  case TInt32: c.kind = Value::Kind::Integer; c.i = rd<qint32>(p + 1); break;
  case TInt64: c.kind = Value::Kind::Integer; c.i = rd<qint64>(p + 1); break;
  case TDouble: c.kind = Value::Kind::Double; c.d = rd<double>(p + 1); break;
  case TNumShort: c.kind = Value::Kind::Number; c.size = quint8(p[1]); c.data = p + 2; break;
  case TNumLong: c.kind = Value::Kind::Number; c.size = int(rd<quint32>(p + 1)); c.data = p + 5; break;
  case TTextShort: c.kind = Value::Kind::Text; c.size = quint8(p[1]); c.data = p + 2; break;
  case TTextLong: c.kind = Value::Kind::Text; c.size = int(rd<quint32>(p + 1)); c.data = p + 5; break;
  case TBytesShort: c.kind = Value::Kind::Bytes; c.size = quint8(p[1]); c.data = p + 2; break;
  case TBytesLong: c.kind = Value::Kind::Bytes; c.size = int(rd<quint32>(p + 1)); c.data = p + 5; break;
  case TDateLocal: case TDateUtc: case TDateOffset: {
    c.kind = Value::Kind::DateTime;
    const qint32 jd = rd<qint32>(p + 1);
    const quint32 ms = rd<quint32>(p + 5);
    c.i = qint64(jd) * kMsPerDay + ms;
    c.timeSpec = quint8(*p) == TDateLocal ? quint8(Qt::LocalTime)
                 : quint8(*p) == TDateUtc ? quint8(Qt::UTC) : quint8(Qt::OffsetFromUTC);
    if (quint8(*p) == TDateOffset) c.offsetSeconds = rd<qint32>(p + 9);
    break;
  }
  }
  return c;
}

QDateTime cellDateTime(const CellRef &c) {
  const qint64 jd = c.i >= 0 ? c.i / kMsPerDay : -((-c.i + kMsPerDay - 1) / kMsPerDay);
  const qint64 ms = c.i - jd * kMsPerDay;
  const QDate d = QDate::fromJulianDay(jd);
  const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
  switch (c.timeSpec) {
  case Qt::UTC: return QDateTime(d, t, Qt::UTC);
  case Qt::OffsetFromUTC: return QDateTime(d, t, Qt::OffsetFromUTC, c.offsetSeconds);
  default: return QDateTime(d, t);
  }
}

// Tag and length of a text, number or raw cell of n bytes (the long form
// past 255); returns where the n bytes go, room made for them.
char *spanRoom(PackedBytes &d, quint8 shortTag, size_t n) {
  char *o = d.room(n + 5);
  if (n <= 0xFF) {
    o[0] = char(shortTag);
    o[1] = char(quint8(n));
    d.commit(2);
    return o + 2;
  }
  o[0] = char(shortTag + 1);
  wr(o + 1, quint32(n));
  d.commit(5);
  return o + 5;
}

inline bool isAscii(const char *p, int n) {
  for (int i = 0; i < n; ++i)
    if (quint8(p[i]) >= 0x80) return false;
  return true;
}

} // namespace

// ---------------------------------------------------------------- PackedBytes

void PackedBytes::reallocate(size_t cap) {
  if (cap == 0) {
    std::free(p_);
    p_ = nullptr;
    cap_ = 0;
    return;
  }
  char *p = static_cast<char *>(std::realloc(p_, cap));
  if (!p) throw std::bad_alloc();
  p_ = p;
  cap_ = cap;
}

void PackedBytes::grow(size_t n) {
  reallocate(std::max({size_ + n, cap_ + cap_ / 2, size_t(256)}));
}

// ---------------------------------------------------------------- RowBatch

RowBatch::RowBatch(int columnCount) : columns_(columnCount) {}

void RowBatch::reset(int columnCount) {
  data_.clear();
  offsets_.clear();
  columns_ = columnCount;
  cellsInRow_ = 0;
}

void RowBatch::beginRow() {
  offsets_.push_back(quint32(data_.size()));
  cellsInRow_ = 0;
}

void RowBatch::endRow() {
  // A producer that added too few cells still yields a well-formed row.
  while (cellsInRow_ < columns_) addNull();
}

void RowBatch::putSpan(quint8 shortTag, const char *p, size_t n) {
  char *o = spanRoom(data_, shortTag, n);
  if (n) std::memcpy(o, p, n);
  data_.commit(n);
  ++cellsInRow_;
}

void RowBatch::addNull() {
  putByte(TNull);
  ++cellsInRow_;
}

void RowBatch::addInt(qint64 v) {
  char *o = data_.room(9);
  if (v >= -128 && v <= 127) {
    o[0] = char(TInt8);
    o[1] = char(qint8(v));
    data_.commit(2);
  } else if (v >= -32768 && v <= 32767) {
    o[0] = char(TInt16);
    wr(o + 1, qint16(v));
    data_.commit(3);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    o[0] = char(TInt32);
    wr(o + 1, qint32(v));
    data_.commit(5);
  } else {
    o[0] = char(TInt64);
    wr(o + 1, v);
    data_.commit(9);
  }
  ++cellsInRow_;
}

void RowBatch::addDouble(double v) {
  char *o = data_.room(9);
  o[0] = char(TDouble);
  wr(o + 1, v);
  data_.commit(9);
  ++cellsInRow_;
}

void RowBatch::addNumber(const char *ascii, int len) { putSpan(TNumShort, ascii, size_t(len)); }

void RowBatch::addNumber(const QString &decimalText) {
  const size_t n = size_t(decimalText.size());
  char *o = spanRoom(data_, TNumShort, n);
  const QChar *src = decimalText.constData();
  for (size_t i = 0; i < n; ++i) o[i] = char(src[i].unicode());   // decimal text is ASCII
  data_.commit(n);
  ++cellsInRow_;
}

void RowBatch::addTextUtf8(const char *utf8, int len) { putSpan(TTextShort, utf8, size_t(len)); }

void RowBatch::addText(QStringView s) {
  const size_t n = size_t(s.size());
  bool ascii = true;
  for (QChar ch : s)
    if (ch.unicode() >= 0x80) { ascii = false; break; }
  if (ascii) {
    char *o = spanRoom(data_, TTextShort, n);
    for (size_t i = 0; i < n; ++i) o[i] = char(s[qsizetype(i)].unicode());
    data_.commit(n);
    ++cellsInRow_;
  } else {
    const QByteArray u = s.toUtf8();
    addTextUtf8(u.constData(), int(u.size()));
  }
}

void RowBatch::addDateTime(const QDateTime &dt) {
  if (!dt.isValid()) { addNull(); return; }
  const Qt::TimeSpec timeSpec = dt.timeSpec();
  addWallClock(dt.date().toJulianDay(), quint32(dt.time().msecsSinceStartOfDay()),
               timeSpec == Qt::TimeZone ? Qt::OffsetFromUTC : timeSpec,
               timeSpec == Qt::OffsetFromUTC || timeSpec == Qt::TimeZone ? dt.offsetFromUtc() : 0);
}

void RowBatch::addWallClock(qint64 julianDay, quint32 msecsOfDay, Qt::TimeSpec timeSpec, int offsetSeconds) {
  const qint32 jd = qint32(julianDay);
  const quint32 ms = msecsOfDay % quint32(kMsPerDay);
  const bool offset = timeSpec == Qt::OffsetFromUTC || timeSpec == Qt::TimeZone;
  char *o = data_.room(13);
  o[0] = char(timeSpec == Qt::UTC ? TDateUtc : offset ? TDateOffset : TDateLocal);
  char *e = wr(wr(o + 1, jd), ms);
  if (offset) e = wr(e, qint32(offsetSeconds));
  data_.commit(size_t(e - o));
  ++cellsInRow_;
}

void RowBatch::addBytes(const char *p, int len) { putSpan(TBytesShort, p, size_t(len)); }

bool RowBatch::repeatCell(qsizetype offset) {
  if (offset < 0 || size_t(offset) >= data_.size()) return false;
  const size_t n = cellSize(data_.data() + offset);
  if (size_t(offset) + n > data_.size()) return false;
  char *o = data_.room(n);   // may move the bytes: read them after
  std::memcpy(o, data_.data() + offset, n);
  data_.commit(n);
  ++cellsInRow_;
  return true;
}

bool RowBatch::addPackedCell(const char *cell, size_t available) {
  if (available == 0) return false;
  if (quint8(*cell) > TBytesLong) return false;
  if ((quint8(*cell) == TNumShort || quint8(*cell) == TTextShort || quint8(*cell) == TBytesShort) && available < 2) return false;
  if ((quint8(*cell) == TNumLong || quint8(*cell) == TTextLong || quint8(*cell) == TBytesLong) && available < 5) return false;
  const size_t n = cellSize(cell);
  if (n > available) return false;
  data_.append(cell, n);
  ++cellsInRow_;
  return true;
}

std::pair<const char *, size_t> RowBatch::lastRowBytes() const {
  if (offsets_.empty()) return {nullptr, 0};
  return {data_.data() + offsets_.back(), data_.size() - offsets_.back()};
}

void RowBatch::addValue(const Value &v) {
  switch (v.kind()) {
  case Value::Kind::Null: addNull(); break;
  case Value::Kind::Integer: addInt(v.toInt()); break;
  case Value::Kind::Double: addDouble(v.toDouble()); break;
  case Value::Kind::Number: addNumber(v.toString()); break;
  case Value::Kind::Text: addText(v.toString()); break;
  case Value::Kind::DateTime: addDateTime(v.toDateTime()); break;
  case Value::Kind::Bytes: {
    const QByteArray b = v.toBytes();
    addBytes(b.constData(), int(b.size()));
    break;
  }
  }
}

void RowBatch::appendRow(const Row &row) {
  beginRow();
  const int n = std::min(int(row.size()), columns_);
  for (int i = 0; i < n; ++i) addValue(row[size_t(i)]);
  endRow();
}

// ---------------------------------------------------------------- RowStore

RowStore::RowStore(int columnCount) : columns_(columnCount) {}
RowStore::RowStore(RowStore &&) noexcept = default;
RowStore &RowStore::operator=(RowStore &&) noexcept = default;
RowStore::~RowStore() = default;

void RowStore::reset(int columnCount) {
  arenas_.clear();
  arenas_.shrink_to_fit();
  locs_.clear();
  locs_.shrink_to_fit();
  tags_.clear();
  tags_.shrink_to_fit();
  columns_ = columnCount;
  editArena_ = -1;
  garbage_ = 0;
}

void RowStore::appendBatch(RowBatch &&b) {
  if (b.offsets_.empty()) return;
  Q_ASSERT(b.columns_ == columns_);
  const quint32 bi = quint32(arenas_.size());
  Arena a;
  a.data = std::move(b.data_);
  if (a.data.capacity() > a.data.size() + a.data.size() / 8 + 64) a.data.shrinkToFit();
  arenas_.push_back(std::move(a));
  // Growth stays geometric: reserving the exact size on every batch would
  // copy all locators again for each batch of a long fetch.
  if (locs_.capacity() < locs_.size() + b.offsets_.size())
    locs_.reserve(std::max(locs_.size() + b.offsets_.size(), locs_.capacity() * 2));
  for (quint32 off : b.offsets_) {
    Loc l;
    l.offset = off;
    l.batch = bi;
    l.flags = 0;
    locs_.push_back(l);
  }
  if (!tags_.empty()) tags_.resize(locs_.size(), 0);
  b.reset(columns_);
}

RowStore::Loc RowStore::packRow(const Row &row) {
  if (editArena_ < 0 || arenas_[size_t(editArena_)].data.size() > (1u << 30)) {
    editArena_ = int(arenas_.size());
    arenas_.push_back(Arena());
  }
  RowBatch tmp(columns_);
  tmp.appendRow(row);
  PackedBytes &d = arenas_[size_t(editArena_)].data;
  Loc l;
  l.offset = quint32(d.size());
  l.batch = quint32(editArena_);
  l.flags = 0;
  d.append(tmp.data_.data(), tmp.data_.size());
  return l;
}

void RowStore::appendRow(const Row &row) {
  locs_.push_back(packRow(row));
  if (!tags_.empty()) tags_.push_back(0);
}

void RowStore::setRowTag(int r, quint32 tag) {
  if (r < 0 || r >= rowCount()) return;
  if (tags_.empty()) {
    if (tag == 0) return;
    tags_.assign(locs_.size(), 0);
  }
  tags_[size_t(r)] = tag;
}

void RowStore::insertRow(int at, const Row &row) {
  at = std::clamp(at, 0, rowCount());
  const Loc l = packRow(row);
  locs_.insert(locs_.begin() + at, l);
  if (!tags_.empty()) tags_.insert(tags_.begin() + at, 0);
}

void RowStore::setRow(int r, const Row &row) {
  if (r < 0 || r >= rowCount()) return;
  const quint8 f = rowFlags(r);
  Loc l = packRow(row);
  l.flags = f;
  locs_[size_t(r)] = l;
  garbage_ += 1;
}

void RowStore::removeRow(int r) {
  if (r < 0 || r >= rowCount()) return;
  locs_.erase(locs_.begin() + r);
  if (!tags_.empty()) tags_.erase(tags_.begin() + r);
  garbage_ += 1;
}

void RowStore::moveRow(int from, int to) {
  if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to) return;
  const Loc l = locs_[size_t(from)];
  locs_.erase(locs_.begin() + from);
  locs_.insert(locs_.begin() + to, l);
  if (!tags_.empty()) {
    const quint32 t = tags_[size_t(from)];
    tags_.erase(tags_.begin() + from);
    tags_.insert(tags_.begin() + to, t);
  }
}

void RowStore::permute(const std::vector<int> &newOrder) {
  std::vector<Loc> n;
  std::vector<quint32> t;
  n.reserve(newOrder.size());
  for (int i : newOrder) {
    if (i < 0 || i >= rowCount()) continue;
    n.push_back(locs_[size_t(i)]);
    if (!tags_.empty()) t.push_back(tags_[size_t(i)]);
  }
  locs_.swap(n);
  tags_.swap(t);
}

const char *RowStore::rowPtr(int r) const {
  const Loc &l = locs_[size_t(r)];
  return arenas_[l.batch].data.data() + l.offset;
}

CellRef RowStore::cell(int r, int c) const {
  if (r < 0 || r >= rowCount() || c < 0 || c >= columns_) return CellRef();
  const char *p = rowPtr(r);
  for (int i = 0; i < c; ++i) p += cellSize(p);
  return decode(p);
}

Value RowStore::cellToValue(const CellRef &c) {
  switch (c.kind) {
  case Value::Kind::Null: return Value();
  case Value::Kind::Integer: return Value::integer(c.i);
  case Value::Kind::Double: return Value::real(c.d);
  case Value::Kind::Number: return Value::number(QString::fromLatin1(c.data, c.size));
  case Value::Kind::Text: return Value::text(QString::fromUtf8(c.data, c.size));
  case Value::Kind::DateTime: return Value::dateTime(cellDateTime(c));
  case Value::Kind::Bytes: return Value::bytes(QByteArray(c.data, c.size));
  }
  return Value();
}

Value RowStore::valueAt(int r, int c) const { return cellToValue(cell(r, c)); }

Row RowStore::row(int r) const {
  Row out;
  if (r < 0 || r >= rowCount()) return out;
  out.reserve(size_t(columns_));
  const char *p = rowPtr(r);
  for (int i = 0; i < columns_; ++i) {
    out.push_back(cellToValue(decode(p)));
    p += cellSize(p);
  }
  return out;
}

bool RowStore::rowCells(int r, CellRef *out) const {
  if (r < 0 || r >= rowCount()) return false;
  const char *p = rowPtr(r);
  for (int i = 0; i < columns_; ++i) {
    out[i] = decode(p);
    p += cellSize(p);
  }
  return true;
}

void RowStore::textAt(int r, int c, QString &out) const {
  out.resize(0);
  appendText(cell(r, c), out);
}

namespace {
inline char *put2(char *o, int v) {
  o[0] = char('0' + v / 10);
  o[1] = char('0' + v % 10);
  return o + 2;
}
} // namespace

void RowStore::appendText(const CellRef &cr, QString &out) {
  switch (cr.kind) {
  case Value::Kind::Null: return;
  case Value::Kind::Integer: {
    char buf[24];
    char *end = buf + sizeof buf, *p = end;
    const bool neg = cr.i < 0;
    quint64 u = neg ? quint64(0) - quint64(cr.i) : quint64(cr.i);
    do { *--p = char('0' + u % 10); u /= 10; } while (u);
    if (neg) *--p = '-';
    out.append(QLatin1String(p, end - p));
    return;
  }
  case Value::Kind::Number: case Value::Kind::Text:
    if (isAscii(cr.data, cr.size))
      out.append(QLatin1String(cr.data, cr.size));
    else
      out.append(QString::fromUtf8(cr.data, cr.size));
    return;
  case Value::Kind::Double: out.append(Value::real(cr.d).toString()); return;
  case Value::Kind::DateTime: {
    // Formatted from the stored wall clock: no QDateTime, no zone look-up.
    const qint64 jd = cr.i >= 0 ? cr.i / kMsPerDay : -((-cr.i + kMsPerDay - 1) / kMsPerDay);
    const int ms = int(cr.i - jd * kMsPerDay);
    int y = 0, mo = 0, d = 0;
    QDate::fromJulianDay(jd).getDate(&y, &mo, &d);
    if (y < 1 || y > 9999) {
      out.append(Value::dateTime(cellDateTime(cr)).toString());
      return;
    }
    // "yyyy-MM-dd HH:mm:ss" and ".zzz" when there are milliseconds.
    char buf[24];
    char *o = put2(put2(buf, y / 100), y % 100);
    *o++ = '-';
    o = put2(o, mo);
    *o++ = '-';
    o = put2(o, d);
    *o++ = ' ';
    o = put2(o, ms / 3600000);
    *o++ = ':';
    o = put2(o, ms / 60000 % 60);
    *o++ = ':';
    o = put2(o, ms / 1000 % 60);
    if (const int milli = ms % 1000) {
      *o++ = '.';
      *o++ = char('0' + milli / 100);
      o = put2(o, milli % 100);
    }
    out.append(QLatin1String(buf, o - buf));
    return;
  }
  case Value::Kind::Bytes: {
    static const char hex[] = "0123456789ABCDEF";
    const qsizetype at = out.size();
    out.resize(at + qsizetype(cr.size) * 2);
    QChar *d = out.data() + at;
    for (int i = 0; i < cr.size; ++i) {
      d[2 * i] = QLatin1Char(hex[quint8(cr.data[i]) >> 4]);
      d[2 * i + 1] = QLatin1Char(hex[quint8(cr.data[i]) & 15]);
    }
    return;
  }
  }
}

double RowStore::doubleAt(int r, int c, bool *ok) const {
  const CellRef cr = cell(r, c);
  if (ok) *ok = true;
  switch (cr.kind) {
  case Value::Kind::Integer: return double(cr.i);
  case Value::Kind::Double: return cr.d;
  case Value::Kind::Number: case Value::Kind::Text: {
    // Number text is short ASCII; parse without building a QString.
    char buf[64];
    if (cr.size < int(sizeof buf)) {
      std::memcpy(buf, cr.data, size_t(cr.size));
      buf[cr.size] = 0;
      char *end = nullptr;
      const double d = std::strtod(buf, &end);
      const bool good = cr.size > 0 && end == buf + cr.size;
      if (ok) *ok = good;
      return good ? d : 0;
    }
    return QString::fromUtf8(cr.data, cr.size).toDouble(ok);
  }
  default:
    if (ok) *ok = false;
    return 0;
  }
}

qint64 RowStore::intAt(int r, int c, bool *ok) const {
  const CellRef cr = cell(r, c);
  if (cr.kind == Value::Kind::Integer) {
    if (ok) *ok = true;
    return cr.i;
  }
  bool k = false;
  const double d = doubleAt(r, c, &k);
  if (ok) *ok = k;
  return k ? qint64(std::llround(d)) : 0;
}

qsizetype RowStore::memoryUsage() const {
  qsizetype n = qsizetype(locs_.capacity() * sizeof(Loc) + arenas_.capacity() * sizeof(Arena));
  for (const Arena &a : arenas_) n += qsizetype(a.data.capacity());
  return n;
}

} // namespace quarn
