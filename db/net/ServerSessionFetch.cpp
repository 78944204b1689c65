// The listener's fetch: rows of a cursor's batch written into the reply,
// the common cells encoded straight from the packed row.

#include "ServerSessionState.h"

#include "Charsets.h"

#include "db/RowStore.h"

#include <cstdio>
#include <cstring>

namespace quarn::net {

namespace {

// Proleptic Gregorian date of a Julian day number (day 0 = 4713 BC), for
// days from 1 AD on (the caller checks): unsigned arithmetic, which divides
// by the constants more cheaply.
void civilFromJulian(qint64 jd, int *y, int *m, int *d) {
  quint64 l = quint64(jd) + 68569;
  const quint64 n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const quint64 i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const quint64 j = 80 * l / 2447;
  *d = int(l - 2447 * j / 80);
  l = j / 11;
  *m = int(j + 2 - 12 * l);
  *y = int(100 * (n - 49) + i + l);
}

bool sameCell(const CellRef &a, const CellRef &b) {
  if (a.kind != b.kind || a.i != b.i || a.size != b.size || a.timeSpec != b.timeSpec || a.offsetSeconds != b.offsetSeconds)
    return false;
  if (a.kind == Value::Kind::Double && !(a.d == b.d)) return false;
  return a.size == 0 || std::memcmp(a.data, b.data, size_t(a.size)) == 0;
}

void writeBinaryDouble(TtcWriter &w, double v) {
  char b[8];
  encodeBinaryDoubleInto(v, b);
  w.clr(b, 8);
}

// DATE / TIMESTAMP bytes of a wall-clock cell (encodeDate / encodeTimestamp
// bytes, 7 or 11), or -1 for the dates left to the general path.
int dateBytes(quint8 t, const CellRef &c, char *b) {
  if (c.kind != Value::Kind::DateTime) return -1;
  constexpr qint64 msPerDay = 86400000;
  const qint64 jd = c.i >= 0 ? c.i / msPerDay : -((-c.i + msPerDay - 1) / msPerDay);
  const qint64 ms = c.i - jd * msPerDay;
  if (jd < 1721426) return -1; // before 1 AD: leave to QDate
  int year, month, day;
  civilFromJulian(jd, &year, &month, &day);
  if (year > 9999) return -1;
  const quint32 nanos = t != ora::Date ? quint32(ms % 1000) * 1000000u : 0;
  b[0] = char(100 + year / 100);
  b[1] = char(100 + year % 100);
  b[2] = char(month);
  b[3] = char(day);
  b[4] = char(ms / 3600000 + 1);
  b[5] = char(ms / 60000 % 60 + 1);
  b[6] = char(ms / 1000 % 60 + 1);
  if (!nanos) return 7;
  b[7] = char(nanos >> 24);
  b[8] = char(nanos >> 16);
  b[9] = char(nanos >> 8);
  b[10] = char(nanos);
  return 11;
}

// The common cells as their column bytes at p (room for 24 + the cell's
// data size); nullptr leaves the cell to the writer. Never LOBs or LONGs.
char *rawCell(char *p, quint8 t, quint8 csfrm, const CellRef &c, bool utf8) {
  if (c.kind == Value::Kind::Null) {
    *p = 0;
    return p + 1;
  }
  int n = -1;
  switch (t) {
  case ora::Varchar:
  case ora::Char:
    if (!utf8 || csfrm == ora::CsfrmNChar || c.size > 252) return nullptr;
    if (c.kind != Value::Kind::Text && c.kind != Value::Kind::Number) return nullptr;
    *p = char(c.size);
    if (c.size > 0) std::memcpy(p + 1, c.data, size_t(c.size));
    return p + 1 + c.size;
  case ora::Number:
  case ora::BinaryInteger:
    // Text that is no number, or out of range, goes to the writer for its error.
    if (c.kind == Value::Kind::Integer) n = encodeNumberInto(qint64(c.i), p + 1);
    else if (c.kind == Value::Kind::Number || c.kind == Value::Kind::Text) n = encodeNumberInto(c.data, c.size, p + 1);
    break;
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ:
    n = dateBytes(t, c, p + 1);
    break;
  case ora::Raw:
    if (c.kind != Value::Kind::Bytes || c.size > 252) return nullptr;
    *p = char(c.size);
    if (c.size > 0) std::memcpy(p + 1, c.data, size_t(c.size));
    return p + 1 + c.size;
  case ora::BinaryDouble:
    if (c.kind == Value::Kind::Double || c.kind == Value::Kind::Integer) {
      encodeBinaryDoubleInto(c.kind == Value::Kind::Double ? c.d : double(c.i), p + 1);
      n = 8;
    }
    break;
  default:
    break;
  }
  if (n < 0) return nullptr;
  *p = char(n);
  return p + 1 + n;
}

// Encodes the common cell/type pairs straight from the packed row; false
// leaves the cell to the general Value path.
bool writeCellFast(TtcWriter &w, quint8 t, quint8 csfrm, const CellRef &c) {
  if (c.kind == Value::Kind::Null) {
    if (isLobType(t)) return false;
    w.u8(0);
    return true;
  }
  switch (t) {
  case ora::Varchar:
  case ora::Char:
  case ora::Long:
    if (csfrm == ora::CsfrmNChar || w.caps().charsetId != CharsetAL32UTF8) return false;
    if (c.kind == Value::Kind::Text || c.kind == Value::Kind::Number) {
      w.clr(c.data, c.size);
      return true;
    }
    if (c.kind == Value::Kind::Integer) {
      char buf[24];
      const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(c.i));
      w.clr(buf, n);
      return true;
    }
    return false;
  case ora::Number:
  case ora::BinaryInteger:
    if (c.kind == Value::Kind::Integer) {
      char b[kMaxNumberBytes];
      w.clr(b, encodeNumberInto(qint64(c.i), b));
      return true;
    }
    if (c.kind == Value::Kind::Number || c.kind == Value::Kind::Text) {
      w.clr(encodeNumber(c.data, c.size));
      return true;
    }
    return false;
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ: {
    char b[11];
    const int n = dateBytes(t, c, b);
    if (n < 0) return false;
    w.clr(b, n);
    return true;
  }
  case ora::Raw:
  case ora::LongRaw:
    if (c.kind != Value::Kind::Bytes) return false;
    w.clr(c.data, c.size);
    return true;
  case ora::BinaryDouble:
    if (c.kind == Value::Kind::Double) {
      writeBinaryDouble(w, c.d);
      return true;
    }
    if (c.kind == Value::Kind::Integer) {
      writeBinaryDouble(w, double(c.i));
      return true;
    }
    return false;
  default:
    return false;
  }
}

} // namespace

// The type each column goes out as (a client define may change it) and
// whether the raw form can take it.
std::vector<ServerSession::OutColumn> ServerSession::outColumns(const Cursor &c) {
  std::vector<OutColumn> out(static_cast<size_t>(c.wire.size()));
  for (int i = 0; i < c.wire.size(); ++i) {
    const quint8 t = i < c.fetchTypes.size() && c.fetchTypes.at(i) ? c.fetchTypes.at(i) : c.wire.at(i).oraType;
    out[size_t(i)] = {t, c.wire.at(i).csfrm, !isLobType(t) && t != ora::Long && t != ora::LongRaw};
  }
  return out;
}

// The next batch is read from the backend, and written out as the reply's
// rows would be, while the client decodes the one just sent, so that the
// two overlap. Not when a column goes out as a LOB, whose locators belong to
// the session thread, and only when nothing is left over. The call thread
// works on a copy of what it needs of the cursor's description.
void ServerSession::startReadAhead(Cursor &c) {
  if (c.readingAhead || c.exhausted || !c.rows || !c.more || c.hasLobs || c.lastFetchRows <= 0 || c.pendingRows() > 0)
    return;
  std::vector<OutColumn> out = outColumns(c);
  for (const OutColumn &o : out)
    if (isLobType(o.type)) return;
  c.readingAhead = true;
  c.aheadDone.store(false, std::memory_order_relaxed);
  c.ahead = RowStore(int(out.size()));
  c.aheadWire.clear();
  c.aheadError = nullptr;
  Cursor *cursor = &c;
  const int n = c.lastFetchRows;
  worker_.post([this, cursor, n, out = std::move(out)] {
    try {
      RowBatch batch(int(out.size()));
      cursor->aheadMore = cursor->rows->fetchInto(n, batch);
      cursor->ahead.appendBatch(std::move(batch));
      if (cursor->ahead.rowCount() <= n) {
        TtcWriter w(&caps_);
        encodeRows(w, out, cursor->ahead, 0, cursor->ahead.rowCount());
        cursor->aheadWire = std::move(w.data());
      }
    } catch (...) {
      cursor->aheadError = std::current_exception();
    }
    cursor->aheadDone.store(true, std::memory_order_release);
  });
}

// Waits for a read-ahead of c. Its rows, written out already, are the reply
// when the client asks for as many rows as before (or for more, and there
// are no more); otherwise they become pending. Rethrows the error the
// backend raised for them.
bool ServerSession::takeReadAhead(Cursor &c, int n, TtcWriter &w, int *count) {
  if (!c.readingAhead) return false;
  bool whole = false;
  auto absorb = [&] {
    c.readingAhead = false;
    if (c.aheadError) return;
    c.more = c.aheadMore;
    const int rows = c.ahead.rowCount();
    if (!c.aheadWire.isEmpty() && (rows == n || (rows < n && !c.more))) {
      w.raw(c.aheadWire);
      *count = rows;
      whole = true;
      c.ahead.clear();
    } else {
      c.pending = std::move(c.ahead);
      c.pendingAt = 0;
    }
    c.aheadWire.clear();
  };
  // Usually the rows are in by now; otherwise an empty call waits for them
  // (the call thread runs tasks in order) and notices a cancel meanwhile.
  if (!c.aheadDone.load(std::memory_order_acquire)) {
    try {
      call([] {});
    } catch (...) {
      absorb();
      throw;
    }
  }
  absorb();
  if (c.aheadError) std::rethrow_exception(std::exchange(c.aheadError, nullptr));
  return whole;
}

// The rows first .. first + count - 1 of store as the reply's row messages.
void ServerSession::encodeRows(TtcWriter &w, const std::vector<OutColumn> &out, const RowStore &store, int first,
                               int count) {
  const int cols = int(out.size());
  if (count > 0) {
    RowHeader h;
    h.flags = 0x20;
    h.numRequests = 1;
    h.numIters = quint32(count);
    h.write(w);
    std::vector<CellRef> cells(static_cast<size_t>(cols));
    std::vector<CellRef> previous;
    const bool utf8 = w.caps().charsetId == CharsetAL32UTF8;
    // Rows are written straight into the reply buffer: it is kept longer
    // than what was written (used), and cut back to it before the writer
    // appends anything (a bit vector, a cell the raw form does not take).
    QByteArray &buf = w.data();
    qsizetype used = buf.size();
    auto room = [&](qsizetype need) {
      if (buf.size() - used < need) buf.resize(used + qMax(need, used / 2 + 65536));
      return buf.data() + used;
    };
    auto toWriter = [&](const char *p) {
      used = p - buf.constData();
      buf.resize(used);
    };
    room(qsizetype(count) * cols * 12);
    QByteArray sent;
    for (int r = first; r < first + count; ++r) {
      store.rowCells(r, cells.data());
      sent.clear();
      // Repeated columns are left out only within one batch; the first row
      // of every batch goes complete.
      if (opts_.bitVectors && r > first) {
        sent = QByteArray((cols + 7) / 8, '\0');
        int sentCount = 0;
        for (int i = 0; i < cols; ++i) {
          if (isLobType(out[size_t(i)].type) || !sameCell(cells[size_t(i)], previous[size_t(i)])) {
            sent[i / 8] = char(quint8(sent[i / 8]) | (1 << (i % 8)));
            ++sentCount;
          }
        }
        if (sentCount == cols) {
          sent.clear();
        } else {
          BitVector bv;
          bv.numColumnsSent = quint16(sentCount);
          bv.bits = sent;
          buf.resize(used);
          bv.write(w);
          used = buf.size();
        }
      }
      // Room for the whole row: the raw form takes at most 24 bytes and the data.
      qsizetype rowRoom = 1;
      for (int i = 0; i < cols; ++i) rowRoom += 24 + qMax(0, cells[size_t(i)].size);
      char *p = room(rowRoom);
      *p++ = char(msg::RowData);
      for (int i = 0; i < cols; ++i) {
        if (!sent.isEmpty() && !(quint8(sent[i / 8]) & (1 << (i % 8)))) continue;
        const OutColumn &o = out[size_t(i)];
        const CellRef &cell = cells[size_t(i)];
        if (o.raw) {
          if (char *q = rawCell(p, o.type, o.csfrm, cell, utf8)) {
            p = q;
            continue;
          }
        }
        toWriter(p);
        if (isLobType(o.type)) {
          writeLobColumn(w, o.type, o.csfrm, RowStore::cellToValue(cell));
        } else {
          if (!writeCellFast(w, o.type, o.csfrm, cell)) writeColumnValue(w, o.type, o.csfrm, RowStore::cellToValue(cell));
          if (o.type == ora::Long || o.type == ora::LongRaw) {
            w.sb4(cell.isNull() ? -1 : 0);
            w.ub4(0);
          }
        }
        used = buf.size();
        p = room(rowRoom);
      }
      used = p - buf.constData();
      if (opts_.bitVectors) previous = cells;
    }
    buf.resize(used);
  }
}

bool ServerSession::fetchInto(TtcWriter &w, Cursor &c, quint32 maxRows) {
  if (c.exhausted || !c.rows) return false;
  const int n = int(qBound<quint32>(1, maxRows, 100000));
  const int cols = int(c.wire.size());
  c.lastFetchRows = n;
  int count = 0;
  if (!takeReadAhead(c, n, w, &count)) {
    if (c.pending.columnCount() != cols) {
      c.pending.reset(cols);
      c.pendingAt = 0;
    }
    if (c.pendingRows() < n && c.more) {
      RowBatch batch(cols);
      bool more = false;
      call([&] { more = c.rows->fetchInto(n - c.pendingRows(), batch); });
      c.more = more;
      if (c.pendingRows() == 0) {
        c.pending.reset(cols);
        c.pendingAt = 0;
      }
      c.pending.appendBatch(std::move(batch));
    }
    count = qMin(n, c.pendingRows());
    encodeRows(w, outColumns(c), c.pending, c.pendingAt, count);
    c.pendingAt += count;
  }
  c.fetched += quint64(count);
  if (c.pendingRows() == 0) {
    c.pending.reset(cols);
    c.pendingAt = 0;
  }
  if (!c.more && c.pendingRows() == 0) {
    c.exhausted = true;
    try {
      call([&] { c.rows->close(); });
    } catch (const DbException &) {
    }
    c.rows.reset();
  }
  if (opts_.execParameters) {
    ExecParameters p;
    p.al8o4 = {0, 0, 1, 0, 0, 0};
    p.pairs.append({QByteArray(), DataTypesResponse::timeZoneBytes(0), 163});
    p.write(w, false);
  }
  return count > 0;
}

void ServerSession::onFetch(const FetchRequest &req) {
  requireSession();
  Cursor *c = cursors_.value(req.cursorId);
  if (!c) throw oraError(1001, "invalid cursor");
  if (!c->executed) throw oraError(1002, "fetch out of sequence");
  replyRows(*c, true, req.numRows);
}

void ServerSession::replyRows(Cursor &c, bool fetch, quint32 maxRows) {
  TtcWriter w(&caps_);
  try {
    if (fetch) fetchInto(w, c, maxRows);
    if (c.exhausted) {
      const DbException done = oraError(1403, "no data found");
      writeEndOfCall(w, c.id, c.fetched, &done);
    } else {
      writeEndOfCall(w, c.id, c.fetched);
    }
  } catch (const DbException &e) {
    if (dynamic_cast<const ProtocolError *>(&e)) throw;
    writeEndOfCall(w, c.id, c.fetched, &e);
  }
  reply(w);
  startReadAhead(c);
}

} // namespace quarn::net
