#include "TtcBuffer.h"

#include <cstring>

namespace quarn::net {

namespace {
const TtcCaps &defaultCaps() {
  static const TtcCaps caps;
  return caps;
}
constexpr quint8 kLongLength = 0xFE;
constexpr quint8 kNullLength = 0xFF;
constexpr qsizetype kMaxShortLength = 252;
constexpr qsizetype kChunkSize = 32767;
} // namespace

void TtcCaps::setRepresentation(quint16 type, quint16 rep) {
  const IntRep r = rep == RepUniversal ? IntRep::Universal : IntRep::Fixed;
  switch (type) {
  case BtUB2: ub2 = r; break;
  case BtUB4: ub4 = r; break;
  case BtSB1: sb1 = r; break;
  case BtSB2: sb2 = r; break;
  case BtSB4: sb4 = r; break;
  case BtUB8: ub8 = r; break;
  default: break;
  }
}

// ---------------------------------------------------------------- writer

const TtcCaps &TtcWriter::caps() const { return caps_ ? *caps_ : defaultCaps(); }

void TtcWriter::u16be(quint16 v) {
  const char b[2] = {char(v >> 8), char(v)};
  buf_.append(b, 2);
}

void TtcWriter::u16le(quint16 v) {
  const char b[2] = {char(v), char(v >> 8)};
  buf_.append(b, 2);
}

void TtcWriter::u32be(quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  buf_.append(b, 4);
}

void TtcWriter::u64be(quint64 v) {
  u32be(quint32(v >> 32));
  u32be(quint32(v));
}

void TtcWriter::fixed(quint64 v, int width) {
  for (int i = width - 1; i >= 0; --i)
    buf_.append(char(v >> (8 * i)));
}

void TtcWriter::varUnsigned(quint64 v, int width) {
  if (v == 0) {
    u8(0);
    return;
  }
  int n = 1;
  if (v > 0xFF) n = 2;
  if (v > 0xFFFF) n = 4;
  if (v > 0xFFFFFFFFull) n = 8;
  Q_ASSERT(n <= width);
  u8(quint8(n));
  fixed(v, n);
}

void TtcWriter::varSigned(qint64 v, int width) {
  if (v == 0) {
    u8(0);
    return;
  }
  const bool neg = v < 0;
  const quint64 mag = neg ? quint64(0) - quint64(v) : quint64(v);
  int n = 1;
  if (mag > 0xFF) n = 2;
  if (mag > 0xFFFF) n = 4;
  if (mag > 0xFFFFFFFFull) n = 8;
  Q_ASSERT(n <= width);
  u8(quint8(n | (neg ? 0x80 : 0)));
  fixed(mag, n);
}

void TtcWriter::ub2(quint16 v) {
  if (caps().ub2 == IntRep::Fixed) fixed(v, 2); else varUnsigned(v, 2);
}
void TtcWriter::ub4(quint32 v) {
  if (caps().ub4 == IntRep::Fixed) fixed(v, 4); else varUnsigned(v, 4);
}
void TtcWriter::ub8(quint64 v) {
  if (caps().ub8 == IntRep::Fixed) fixed(v, 8); else varUnsigned(v, 8);
}
void TtcWriter::sb1(qint8 v) {
  if (caps().sb1 == IntRep::Fixed) u8(quint8(v)); else varSigned(v, 1);
}
void TtcWriter::sb2(qint16 v) {
  if (caps().sb2 == IntRep::Fixed) fixed(quint16(v), 2); else varSigned(v, 2);
}
void TtcWriter::sb4(qint32 v) {
  if (caps().sb4 == IntRep::Fixed) fixed(quint32(v), 4); else varSigned(v, 4);
}
void TtcWriter::sb8(qint64 v) { varSigned(v, 8); }

void TtcWriter::clr(const char *p, qsizetype n) {
  if (n <= 0) {
    u8(0);
    return;
  }
  if (n <= kMaxShortLength) {
    u8(quint8(n));
    buf_.append(p, n);
    return;
  }
  u8(kLongLength);
  while (n > 0) {
    const qsizetype chunk = qMin(n, kChunkSize);
    varUnsigned(quint64(chunk), 4);
    buf_.append(p, chunk);
    p += chunk;
    n -= chunk;
  }
  varUnsigned(0, 4);
}

void TtcWriter::ub4Clr(const QByteArray &b) {
  ub4(quint32(b.size()));
  if (!b.isEmpty()) clr(b);
}

void TtcWriter::keyValue(const QByteArray &key, const QByteArray &value, quint32 flags) {
  ub4Clr(key);
  ub4Clr(value);
  ub4(flags);
}

// ---------------------------------------------------------------- reader

TtcReader::TtcReader(QByteArray data, const TtcCaps *caps, Refill refill)
    : caps_(caps), buf_(std::move(data)), refill_(std::move(refill)) {}

const TtcCaps &TtcReader::caps() const { return caps_ ? *caps_ : defaultCaps(); }

void TtcReader::fail(const QString &what) const {
  throw ProtocolError(QStringLiteral("%1 at offset %2").arg(what).arg(consumed_ + pos_));
}

void TtcReader::checkCount(quint64 n, quint64 max, const char *what) {
  if (n > max)
    throw ProtocolError(QStringLiteral("%1 count %2 exceeds %3").arg(QLatin1String(what)).arg(n).arg(max));
}

void TtcReader::append(const QByteArray &more) {
  if (pin_ < 0 && pos_ > 0 && pos_ == buf_.size()) {
    consumed_ += pos_;
    buf_.clear();
    pos_ = 0;
  }
  buf_.append(more);
}

void TtcReader::need(qsizetype n) {
  if (n < 0) fail(QStringLiteral("negative length"));
  while (buf_.size() - pos_ < n) {
    QByteArray next;
    if (!refill_ || !refill_(next))
      fail(QStringLiteral("message truncated (%1 bytes wanted, %2 left)").arg(n).arg(buf_.size() - pos_));
    const qsizetype drop = pin_ >= 0 ? pin_ : pos_;
    consumed_ += drop;
    buf_.remove(0, drop);
    pos_ -= drop;
    if (pin_ >= 0) pin_ = 0;
    buf_.append(next);
  }
}

quint8 TtcReader::u8Slow() {
  need(1);
  return quint8(buf_.at(pos_++));
}

quint8 TtcReader::peekU8() {
  need(1);
  return quint8(buf_.at(pos_));
}

const char *TtcReader::viewSlow(qsizetype n) {
  need(n);
  const char *p = buf_.constData() + pos_;
  pos_ += n;
  return p;
}

quint64 TtcReader::fixedInt(int width) {
  const auto *p = reinterpret_cast<const uchar *>(view(width));
  quint64 v = 0;
  for (int i = 0; i < width; ++i)
    v = (v << 8) | p[i];
  return v;
}

quint16 TtcReader::u16be() { return quint16(fixedInt(2)); }
quint32 TtcReader::u32be() { return quint32(fixedInt(4)); }
quint64 TtcReader::u64be() { return fixedInt(8); }

quint16 TtcReader::u16le() {
  const auto *p = reinterpret_cast<const uchar *>(view(2));
  return quint16(p[0] | (p[1] << 8));
}

QByteArray TtcReader::raw(qsizetype n) {
  if (n > maxValue_) fail(QStringLiteral("value of %1 bytes is too large").arg(n));
  const char *p = view(n);
  return QByteArray(p, n);
}

void TtcReader::skip(qsizetype n) {
  // Skips through refills without buffering everything at once.
  if (n < 0) fail(QStringLiteral("negative length"));
  while (n > 0) {
    if (available() == 0) need(1);
    const qsizetype step = qMin(n, available());
    pos_ += step;
    n -= step;
  }
}

quint64 TtcReader::varInt(int width, bool isSigned, bool *negative) {
  quint8 len = u8();
  *negative = false;
  if (len & 0x80) {
    if (!isSigned) fail(QStringLiteral("negative value in an unsigned integer"));
    *negative = true;
    len &= 0x7F;
  }
  if (len > width) fail(QStringLiteral("integer of %1 bytes where at most %2 fit").arg(len).arg(width));
  return len ? fixedInt(len) : 0;
}

quint16 TtcReader::ub2() {
  if (caps().ub2 == IntRep::Fixed) return quint16(fixedInt(2));
  bool neg;
  return quint16(varInt(2, false, &neg));
}

quint32 TtcReader::ub4() {
  if (caps().ub4 == IntRep::Fixed) return quint32(fixedInt(4));
  bool neg;
  return quint32(varInt(4, false, &neg));
}

quint64 TtcReader::ub8() {
  if (caps().ub8 == IntRep::Fixed) return fixedInt(8);
  bool neg;
  return varInt(8, false, &neg);
}

qint8 TtcReader::sb1() {
  if (caps().sb1 == IntRep::Fixed) return qint8(u8());
  bool neg;
  const quint64 m = varInt(1, true, &neg);
  if (m > (neg ? 128u : 127u)) fail(QStringLiteral("SB1 out of range"));
  return qint8(neg ? -qint64(m) : qint64(m));
}

qint16 TtcReader::sb2() {
  if (caps().sb2 == IntRep::Fixed) return qint16(quint16(fixedInt(2)));
  bool neg;
  const quint64 m = varInt(2, true, &neg);
  if (m > (neg ? 32768u : 32767u)) fail(QStringLiteral("SB2 out of range"));
  return qint16(neg ? -qint64(m) : qint64(m));
}

qint32 TtcReader::sb4() {
  if (caps().sb4 == IntRep::Fixed) return qint32(quint32(fixedInt(4)));
  bool neg;
  const quint64 m = varInt(4, true, &neg);
  if (m > (neg ? 2147483648ull : 2147483647ull)) fail(QStringLiteral("SB4 out of range"));
  return qint32(neg ? -qint64(m) : qint64(m));
}

qint64 TtcReader::sb8() {
  bool neg;
  const quint64 m = varInt(8, true, &neg);
  if (m > (neg ? 9223372036854775808ull : 9223372036854775807ull)) fail(QStringLiteral("SB8 out of range"));
  return neg ? qint64(0 - m) : qint64(m);
}

QByteArray TtcReader::chunked() {
  QByteArray out;
  for (;;) {
    const quint32 n = ub4();
    if (n == 0) break;
    if (qint64(out.size()) + n > maxValue_) fail(QStringLiteral("chunked value exceeds %1 bytes").arg(maxValue_));
    const char *p = view(qsizetype(n));
    out.append(p, qsizetype(n));
  }
  return out;
}

QByteArray TtcReader::clr(bool *isNull) {
  const quint8 len = u8();
  if (isNull) *isNull = (len == 0 || len == kNullLength);
  if (len == 0 || len == kNullLength) return QByteArray();
  if (len == kLongLength) return chunked();
  return raw(len);
}

void TtcReader::skipClr() {
  const quint8 len = u8();
  if (len == 0 || len == kNullLength) return;
  if (len == kLongLength) {
    for (;;) {
      const quint32 n = ub4();
      if (n == 0) break;
      skip(qsizetype(n));
    }
    return;
  }
  skip(len);
}

QByteArray TtcReader::ub4Clr() {
  const quint32 n = ub4();
  if (n == 0) return QByteArray();
  return clr();
}

KeyValue TtcReader::keyValue() {
  KeyValue kv;
  kv.key = ub4Clr();
  kv.value = ub4Clr();
  kv.flags = ub4();
  return kv;
}

QByteArray TtcReader::nullTerminated(qsizetype maxLen) {
  QByteArray out;
  for (qsizetype i = 0; i < maxLen; ++i) {
    const quint8 c = u8();
    if (c == 0) return out;
    out.append(char(c));
  }
  fail(QStringLiteral("text not terminated within %1 bytes").arg(maxLen));
}

} // namespace quarn::net
