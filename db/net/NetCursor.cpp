#include "NetCursor.h"

#include "Charsets.h"
#include "NetConnection.h"
#include "ResponseDecoder.h"

#include <QDate>

#include <limits>

namespace quarn::net {

namespace {

bool isLobWire(quint8 t) { return t == ora::Clob || t == ora::Blob || t == ora::BFile; }

// Julian day of a proleptic Gregorian date (as QDate counts), or -1 when
// the date does not exist; QDate itself is needlessly slow per cell.
qint64 julianDay(int y, int m, int d) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return -1;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > days[m - 1] + (m == 2 && leap ? 1 : 0)) return -1;
  const qint64 a = (14 - m) / 12;
  const qint64 yy = y + 4800 - a;
  const qint64 mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

} // namespace

Column columnFromMeta(const ColumnMeta &m) {
  Column c;
  c.name = QString::fromUtf8(m.name);
  c.type = dataTypeOfWire(m.oraType, m.csfrm);
  c.typeName = dataTypeName(c.type);
  c.nullable = m.nullable;
  c.precision = m.precision;
  c.scale = m.scale;
  if (isTextType(c.type) && c.type != DataType::Long) {
    c.size = int(m.size > 0 ? m.size : m.maxSize);
    c.charUsed = m.csfrm == ora::CsfrmImplicit && m.size > 0 && m.maxSize > m.size;
  } else if (c.type == DataType::Raw) {
    c.size = int(m.maxSize);
  } else if (c.type == DataType::Number) {
    c.size = int(m.maxSize);
  }
  return c;
}

// ---------------------------------------------------------------- rows

void RowDecoder::setColumns(const QList<ColumnMeta> &metas, const QList<quint8> &types, int charsetId, int ncharsetId) {
  charsetId_ = charsetId;
  ncharsetId_ = ncharsetId;
  utf8_ = charsetId == CharsetAL32UTF8 || charsetId == CharsetUTF8;
  cols_.assign(size_t(metas.size()), Col());
  cellAt_.assign(size_t(metas.size()), 0);
  havePrevious_ = false;
  previousInLastRow_ = false;
  for (int i = 0; i < metas.size(); ++i) {
    const ColumnMeta &m = metas.at(i);
    Col &c = cols_[size_t(i)];
    c.type = i < types.size() && types.at(i) ? types.at(i) : m.oraType;
    c.csfrm = m.csfrm;
    c.alwaysNull = m.maxSize == 0 && c.type != ora::Long && c.type != ora::LongRaw && c.type != ora::URowId;
    c.special = c.type == ora::RowId || c.type == ora::Boolean || isLobWire(c.type) || c.type == ora::Cursor;
    c.trailer = !c.special && (c.type == ora::Long || c.type == ora::LongRaw);
  }
}

void RowDecoder::putBytes(const Col &c, const char *p, int n, RowBatch &out) const {
  switch (c.type) {
  case ora::Varchar:
  case ora::Char:
  case ora::Long:
    if (n == 0) {
      out.addNull();
    } else if (c.csfrm == ora::CsfrmNChar) {
      out.addText(decodeText(ncharsetId_, p, n));
    } else if (utf8_) {
      out.addTextUtf8(p, n);
    } else {
      out.addText(decodeText(charsetId_, p, n));
    }
    return;
  case ora::Number:
  case ora::BinaryInteger: {
    // Straight into the batch: no text buffer per cell.
    static_assert(kMaxNumberText <= 255);
    out.commitNumber(decodeNumberInto(p, n, out.numberRoom(kMaxNumberText)));
    return;
  }
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ: {
    const auto *b = reinterpret_cast<const uchar *>(p);
    if ((n == 7 || n == 11) && b[0] >= 100 && b[1] >= 100) {
      const qint64 jd = julianDay((b[0] - 100) * 100 + (b[1] - 100), b[2], b[3]);
      const quint32 nanos = n == 11 ? (quint32(b[7]) << 24 | quint32(b[8]) << 16 | quint32(b[9]) << 8 | b[10]) : 0;
      const int h = b[4] - 1, mi = b[5] - 1, s = b[6] - 1;
      if (jd >= 0 && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60 && nanos < 1000000000u) {
        out.addWallClock(jd, quint32(((h * 60 + mi) * 60 + s) * 1000 + int(nanos / 1000000)));
        return;
      }
    }
    out.addDateTime(decodeDateTime(p, n).toQDateTime());
    return;
  }
  case ora::TimestampTZ:
    out.addDateTime(decodeDateTime(p, n).toQDateTime());
    return;
  case ora::Raw:
  case ora::LongRaw:
    out.addBytes(p, n);
    return;
  case ora::BinaryDouble:
    out.addDouble(decodeBinaryDouble(p, n));
    return;
  case ora::BinaryFloat:
    out.addDouble(double(decodeBinaryFloat(p, n)));
    return;
  case ora::IntervalYM:
    out.addText(decodeIntervalYM(p, n).toString());
    return;
  case ora::IntervalDS:
    out.addText(decodeIntervalDS(p, n).toString());
    return;
  case ora::URowId:
    out.addText(QString::fromLatin1(p, n));
    return;
  default:
    throw ProtocolError(QStringLiteral("value of unsupported type %1").arg(c.type));
  }
}

void RowDecoder::decodeRow(TtcReader &r, const QByteArray &bitVector, RowBatch &out) {
  out.beginRow();
  const int n = int(cols_.size());
  const bool bits = !bitVector.isEmpty();
  const auto *bv = reinterpret_cast<const uchar *>(bitVector.constData());
  const int bvBytes = int(bitVector.size());
  try {
    for (int i = 0; i < n; ++i) {
      const Col &c = cols_[size_t(i)];
      quint32 &at = cellAt_[size_t(i)];
      const qsizetype here = out.cellOffset();
      if (here > qsizetype(std::numeric_limits<quint32>::max())) r.fail(QStringLiteral("fetch batch too large"));
      if (bits && i / 8 < bvBytes && !(bv[i / 8] & (1 << (i % 8)))) {
        // Left out as equal to the previous row: its cell is repeated as it
        // was packed, from this batch or from the copy kept of the last row
        // of the batch before.
        if (!havePrevious_) r.fail(QStringLiteral("repeated column without a previous row"));
        const bool ok = previousInLastRow_
                            ? at < lastRow_.size() && out.addPackedCell(lastRow_.data() + at, lastRow_.size() - at)
                            : out.repeatCell(at);
        if (!ok) r.fail(QStringLiteral("repeated column without a previous value"));
        at = quint32(here);
        continue;
      }
      at = quint32(here);
      if (c.alwaysNull) {
        out.addNull();
        continue;
      }
      if (c.special) {
        out.addValue(decodeValue(r, c.type, c.csfrm, r.caps().lobPrefetch, nullptr));
        continue;
      }
      const quint8 len = r.u8();
      if (len == 0 || len == 0xFF) {
        out.addNull();
      } else if (len == 0xFE) {
        const QByteArray b = r.chunked();
        putBytes(c, b.constData(), int(b.size()), out);
      } else {
        putBytes(c, r.view(len), len, out);
      }
      if (c.trailer) {
        r.sb4();
        r.ub4();
      }
    }
  } catch (...) {
    havePrevious_ = false;
    throw;
  }
  havePrevious_ = true;
  previousInLastRow_ = false;
  out.endRow();
}

void RowDecoder::keepLastRow(const RowBatch &out) {
  if (!havePrevious_ || previousInLastRow_) return;
  const auto [row, size] = out.lastRowBytes();
  const qsizetype start = row - out.cellBytes(0);
  lastRow_.assign(row, row + size);
  for (quint32 &at : cellAt_) at = quint32(qsizetype(at) - start);
  previousInLastRow_ = true;
}

// ---------------------------------------------------------------- cursor

NetCursor::NetCursor(std::shared_ptr<NetSession> s, quint32 cursorId, const QList<ColumnMeta> &metas,
                     const QList<quint8> &types)
    : s_(std::move(s)), cursorId_(cursorId), metas_(metas) {
  for (const ColumnMeta &m : metas) columns_.append(columnFromMeta(m));
  if (const std::shared_ptr<NetSession> session = s_.lock(); session && session->ch_)
    decoder_.setColumns(metas, types, session->ch_->caps().charsetId, session->ch_->caps().ncharsetId);
  else
    decoder_.setColumns(metas, types);
}

NetCursor::~NetCursor() { close(); }

bool NetCursor::fetchInto(int maxRows, RowBatch &out) {
  if (closed_ || exhausted_) return false;
  if (out.columnCount() != columns_.size()) out.reset(int(columns_.size()));
  const std::shared_ptr<NetSession> s = s_.lock();
  if (!s) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  s->requireUsable();
  TtcWriter w = s->writer();
  s->writePendingCloses(w);
  FetchRequest f;
  f.header.code = fn::Fetch;
  f.header.seq = s->nextSeq();
  f.cursorId = cursorId_;
  f.numRows = quint32(qBound(1, maxRows, 100000));
  f.write(w);
  ResponseContext ctx;
  ctx.columns = metas_;
  // A fresh batch is sized from the rows seen so far: growing it from empty
  // copies everything a dozen times per fetch.
  if (out.isEmpty() && bytesPerRow_ > 0)
    out.reserveBytes(qsizetype(qMin<qint64>(qint64(bytesPerRow_) * f.numRows + 256, qint64(64) << 20)));
  const qsizetype bytesBefore = out.byteSize();
  const int rowsBefore = out.rowCount();
  ctx.rowSink = [&](TtcReader &r, const QByteArray &bits) { decoder_.decodeRow(r, bits, out); };
  Response resp;
  try {
    resp = s->roundTrip(w, ResponseKind::Execute, ctx, 0, {1403});
  } catch (...) {
    decoder_.reset();
    throw;
  }
  // The batch goes to its user now; a column repeated in the next fetch
  // comes from a copy of its last row.
  decoder_.keepLastRow(out);
  if (out.rowCount() > rowsBefore)
    bytesPerRow_ = int((out.byteSize() - bytesBefore) / (out.rowCount() - rowsBefore)) + 1;
  if (resp.error && resp.error->errorNum == 1403) {
    exhausted_ = true;
    s->releaseStatement(cursorId_, true);
    closed_ = true;
  }
  return !exhausted_;
}

bool NetCursor::fetch(int maxRows, std::vector<Row> &out) {
  RowBatch batch(int(columns_.size()));
  const bool more = fetchInto(maxRows, batch);
  RowStore store(int(columns_.size()));
  store.appendBatch(std::move(batch));
  for (int i = 0; i < store.rowCount(); ++i) out.push_back(store.row(i));
  return more;
}

void NetCursor::close() {
  if (closed_) return;
  closed_ = true;
  if (const std::shared_ptr<NetSession> s = s_.lock()) s->releaseStatement(cursorId_, exhausted_);
}

} // namespace quarn::net
