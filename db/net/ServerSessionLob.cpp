// The LOBs a listener session holds: locators written into rows and out
// binds, and the LOB operations (length, read, write, trim, temporary LOBs).

#include "ServerSessionState.h"

#include "Charsets.h"

namespace quarn::net {

namespace {

// Cap on the summed weight() of the LOBs one session holds; newLocator evicts entries once
// lobBytes_ goes over it, and Write or Trim never evict.
constexpr qint64 kMaxLobBytes = qint64(512) << 20;
// Reported as the chunk size by GetChunkSize and in the prefetch header of a LOB column.
constexpr quint32 kLobChunkSize = 8132;

// Big-endian 32-bit read at byte offset at; the caller must make sure at + 3 lies inside b.
quint32 rd32(const QByteArray &b, int at) {
  return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8) | quint8(b[at + 3]);
}
// Big-endian 32-bit store, the inverse of rd32, used for the id fields of a locator.
void wr32(QByteArray &b, int at, quint32 v) {
  b[at] = char(v >> 24);
  b[at + 1] = char(v >> 16);
  b[at + 2] = char(v >> 8);
  b[at + 3] = char(v);
}

} // namespace

// A null LOB goes out as a zero locator length with nothing after it. Any other cell gets a fresh,
// non-temporary entry, so every row creates a new id. With LOB prefetch on, the length and chunk
// size come before the locator bytes.
void ServerSession::writeLobColumn(TtcWriter &w, quint8 oraType, quint8 csfrm, const Value &v) {
  if (v.isNull()) {
    w.ub4(0);
    return;
  }
  const QByteArray loc = newLocator(oraType, csfrm, v, false);
  w.ub4(quint32(loc.size()));
  if (caps_.lobPrefetch && oraType != ora::BFile) {
    LobEntry *e = findLob(loc);
    w.ub8(quint64(e ? e->length() : 0));
    w.ub4(kLobChunkSize);
  }
  w.clr(loc);
}

// Any type other than Blob is kept as a Clob, including BFile. The weight is counted before
// eviction but the entry is inserted after it, so the new LOB itself is never evicted, though it
// may push out all older ones. Ids grow from nextLob_, so the lowest key is the oldest entry.
QByteArray ServerSession::newLocator(quint8 oraType, quint8 csfrm, const Value &content, bool temporary) {
  auto *e = new LobEntry;
  e->oraType = oraType == ora::Blob ? ora::Blob : ora::Clob;
  e->csfrm = csfrm;
  e->temporary = temporary;
  if (e->oraType == ora::Clob) e->text = content.toString();
  else e->bytes = content.toBytes();
  lobBytes_ += e->weight();
  // Oldest LOBs go first when a session holds too much LOB data.
  while (lobBytes_ > kMaxLobBytes && !lobs_.isEmpty()) {
    quint32 oldest = 0xFFFFFFFF;
    for (auto it = lobs_.cbegin(); it != lobs_.cend(); ++it) oldest = qMin(oldest, it.key());
    LobEntry *old = lobs_.take(oldest);
    lobBytes_ -= old->weight();
    delete old;
  }
  const quint32 id = nextLob_++;
  lobs_.insert(id, e);
  // Bytes 8..19 carry the magic value, this session's tag and the id, which is what findLob and
  // freeTempLobs check. Byte 4's low bit marks a Blob, and CreateTemp reads that bit back from a
  // client locator.
  QByteArray loc(kLocatorSize, '\0');
  loc[0] = 0;
  loc[1] = char(kLocatorSize - 2);
  loc[2] = 0;
  loc[3] = 1;
  loc[4] = char(e->oraType == ora::Blob ? 0x01 : 0x00);
  loc[5] = 0x08;
  loc[7] = char(temporary ? 0x01 : 0x00);
  wr32(loc, 8, kLocatorMagic);
  wr32(loc, 12, lobTag_);
  wr32(loc, 16, id);
  return loc;
}

// Returns nullptr for a locator shorter than 20 bytes, one from another session (tag mismatch), or
// an id already freed or evicted.
ServerSession::LobEntry *ServerSession::findLob(const QByteArray &locator) {
  if (locator.size() < 20 || rd32(locator, 8) != kLocatorMagic || rd32(locator, 12) != lobTag_) return nullptr;
  return lobs_.value(rd32(locator, 16));
}

// Temporary LOBs the client frees piggybacked on its next call.
void ServerSession::freeTempLobs(const QByteArray &locators) {
  // Only whole kLocatorSize slices are read, so a trailing partial slice is ignored. Unknown ids
  // are skipped, so freeing the same locator twice does nothing.
  for (int at = 0; at + kLocatorSize <= locators.size(); at += kLocatorSize) {
    const QByteArray loc = locators.mid(at, kLocatorSize);
    if (rd32(loc, 8) == kLocatorMagic && rd32(loc, 12) == lobTag_) {
      const quint32 id = rd32(loc, 16);
      if (LobEntry *e = lobs_.take(id)) {
        lobBytes_ -= e->weight();
        delete e;
      }
    }
  }
}

void ServerSession::onLobOp(const LobOpRequest &req) {
  requireSession();
  // With the array flag masked off, the array form of an operation is handled the same as the
  // single form.
  const quint32 op = req.operation & ~quint32(lobop::ArrayFlag);
  QByteArray locator = req.source;
  LobEntry *e = op == lobop::CreateTemp ? nullptr : findLob(req.source);
  if (op != lobop::CreateTemp && !e) throw oraError(22922, "nonexistent LOB value");
  qint64 amount = 0;
  QByteArray data;
  bool hasData = false, flag = false;
  // Turns a 1-based offset into an index: offset 1 gives 0, and offset 0 or less raises 21560.
  auto range = [](qint64 off) {
    if (off < 1) throw oraError(21560, "argument 2 is null, invalid, or out of range");
    return off - 1;
  };
  switch (op) {
  case lobop::GetLength:
    amount = e->length();
    break;
  case lobop::Read: {
    const qint64 from = range(qint64(req.sourceOffset));
    // For a Clob, amount counts QString characters while data holds encoded bytes. A read starting
    // past the end gives amount 0, and then no LobData message is sent.
    const qint64 want = qint64(qMin<quint64>(req.amount, quint64(0x7FFFFFFF)));
    if (e->oraType == ora::Clob) {
      const QString part = from < e->text.size() ? e->text.mid(from, want) : QString();
      amount = part.size();
      data = e->csfrm == ora::CsfrmNChar ? encodeText(CharsetAL16UTF16, part) : part.toUtf8();
    } else {
      data = from < e->bytes.size() ? e->bytes.mid(from, want) : QByteArray();
      amount = data.size();
    }
    hasData = amount > 0;
    break;
  }
  case lobop::GetChunkSize:
    amount = kLobChunkSize;
    break;
  case lobop::Open: e->open = true; break;
  case lobop::Close: e->open = false; break;
  case lobop::IsOpen: flag = e->open; break;
  case lobop::Write: {
    const qint64 at = range(qint64(req.sourceOffset));
    // Removing the weight and adding it back keeps lobBytes_ equal to the sum over all entries.
    // Writing past the end pads first: a text "ab" written at offset 5 becomes "ab  " and then
    // gets the piece appended.
    lobBytes_ -= e->weight();
    if (e->oraType == ora::Clob) {
      const QString piece = e->csfrm == ora::CsfrmNChar ? decodeText(CharsetAL16UTF16, req.data) : QString::fromUtf8(req.data);
      if (e->text.size() < at) e->text += QString(at - e->text.size(), u' ');
      // In place: a LOB written piece by piece must not be copied whole per piece.
      e->text.replace(at, qMin<qint64>(piece.size(), e->text.size() - at), piece);
      amount = piece.size();
    } else {
      if (e->bytes.size() < at) e->bytes += QByteArray(at - e->bytes.size(), '\0');
      e->bytes.replace(at, qMin<qint64>(req.data.size(), e->bytes.size() - at), req.data);
      amount = req.data.size();
    }
    lobBytes_ += e->weight();
    break;
  }
  case lobop::Trim: {
    // A length equal to the current one leaves the LOB unchanged; a greater length raises 22926.
    const qint64 len = qint64(qMin<quint64>(req.amount, quint64(0x7FFFFFFF)));
    if (len > e->length()) throw oraError(22926, "specified trim length is greater than current LOB value's length");
    lobBytes_ -= e->weight();
    if (e->oraType == ora::Clob) e->text.truncate(len); else e->bytes.truncate(len);
    lobBytes_ += e->weight();
    amount = len;
    break;
  }
  case lobop::CreateTemp: {
    // The client names the LOB type in the destination offset; its locator is still blank.
    const bool blob = req.destOffset == ora::Blob || (req.source.size() > 4 && (quint8(req.source[4]) & 0x01));
    const quint8 csfrm = req.tempCharset == CharsetAL16UTF16 ? ora::CsfrmNChar : ora::CsfrmImplicit;
    QByteArray fresh = newLocator(blob ? ora::Blob : ora::Clob, csfrm, blob ? Value::bytes(QByteArray()) : Value::text(QString()), true);
    if (req.source.size() > fresh.size()) fresh += QByteArray(req.source.size() - fresh.size(), '\0');
    locator = fresh.left(qMax(req.source.size(), fresh.size()));
    break;
  }
  case lobop::FreeTemp: {
    // findLob has already accepted this locator above, so the id belongs to this session.
    const quint32 id = rd32(req.source, 16);
    if (LobEntry *gone = lobs_.take(id)) {
      lobBytes_ -= gone->weight();
      delete gone;
    }
    break;
  }
  default:
    throw oraError(3115, "unsupported network datatype or representation (LOB operation)");
  }
  // The reply is LobData (Read only), then the locator, which is the new one after CreateTemp.
  // After that come the charset and a flag byte for CreateTemp, the amount when it is asked for,
  // and the open flag.
  TtcWriter w(&caps_);
  if (hasData) {
    w.u8(msg::LobData);
    w.clr(data);
  }
  w.u8(msg::Parameter);
  w.raw(locator);
  if (op == lobop::CreateTemp) {
    w.ub2(quint16(req.tempCharset));
    w.u8(0); // trailing flags
  }
  if (req.sendAmount) w.sb8(amount);
  if (op == lobop::IsOpen || op == lobop::FileExists || op == lobop::FileIsOpen) w.u8(flag ? 1 : 0);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

} // namespace quarn::net
