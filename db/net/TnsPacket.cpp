#include "TnsPacket.h"

#include "TtcBuffer.h"

#include <QRegularExpression>
#include <cstring>

namespace quarn::net {

namespace {

constexpr int kConnectHeader = 74;
constexpr int kMaxInlineConnectData = 230;

quint16 be16(const QByteArray &b, int off) {
  return quint16((quint8(b[off]) << 8) | quint8(b[off + 1]));
}
quint32 be32(const QByteArray &b, int off) {
  return (quint32(quint8(b[off])) << 24) | (quint32(quint8(b[off + 1])) << 16) | (quint32(quint8(b[off + 2])) << 8) |
         quint8(b[off + 3]);
}
void put16(QByteArray &b, int off, quint16 v) {
  b[off] = char(v >> 8);
  b[off + 1] = char(v);
}
void put32(QByteArray &b, int off, quint32 v) {
  b[off] = char(v >> 24);
  b[off + 1] = char(v >> 16);
  b[off + 2] = char(v >> 8);
  b[off + 3] = char(v);
}

// Packet bodies are addressed with whole-packet offsets, as in the layouts.
QByteArray whole(const Packet &p) { return QByteArray(kHeaderSize, '\0') + p.body; }

void requireSize(const QByteArray &w, int n, const char *what) {
  if (w.size() < n) throw ProtocolError(QStringLiteral("%1 packet of %2 bytes is too short").arg(QLatin1String(what)).arg(w.size()));
}

bool knownType(quint8 t) {
  switch (t) {
  case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: case 12: case 13: case 14:
    return true;
  default:
    return false;
  }
}

} // namespace

quint16 Packet::dataFlags() const {
  if (body.size() < 2) throw ProtocolError(QStringLiteral("DATA packet without data flags"));
  return quint16((quint8(body[0]) << 8) | quint8(body[1]));
}

QByteArray Packet::dataPayload() const {
  if (body.size() < 2) throw ProtocolError(QStringLiteral("DATA packet without data flags"));
  return body.mid(2);
}

QByteArray encodePacket(PacketType type, const QByteArray &body, const Framing &f, quint8 flags) {
  const quint32 len = quint32(body.size() + kHeaderSize);
  QByteArray out(kHeaderSize, '\0');
  if (f.largeLengths) {
    put32(out, 0, len);
  } else {
    Q_ASSERT(len <= kMaxSmallPacket);
    put16(out, 0, quint16(len));
  }
  out[4] = char(type);
  out[5] = char(flags);
  out.append(body);
  return out;
}

QByteArray encodeDataStream(const QByteArray &ttc, const Framing &f, quint16 flags, quint16 lastFlags) {
  const qsizetype room = qMax<qsizetype>(qsizetype(f.sdu) - kHeaderSize - 2, 16);
  const qsizetype packets = qMax<qsizetype>(1, (ttc.size() + room - 1) / room);
  QByteArray out;
  out.resize(ttc.size() + packets * (kHeaderSize + 2));
  char *o = out.data();
  qsizetype pos = 0;
  do {
    const qsizetype n = qMin(room, ttc.size() - pos);
    const bool last = pos + n >= ttc.size();
    const quint16 df = flags | (last ? lastFlags : 0);
    const quint32 len = quint32(n + kHeaderSize + 2);
    std::memset(o, 0, kHeaderSize);
    if (f.largeLengths) {
      o[0] = char(len >> 24);
      o[1] = char(len >> 16);
      o[2] = char(len >> 8);
      o[3] = char(len);
    } else {
      Q_ASSERT(len <= kMaxSmallPacket);
      o[0] = char(len >> 8);
      o[1] = char(len);
    }
    o[4] = char(PacketType::Data);
    o[kHeaderSize] = char(df >> 8);
    o[kHeaderSize + 1] = char(df);
    if (n > 0) std::memcpy(o + kHeaderSize + 2, ttc.constData() + pos, size_t(n));
    o += len;
    pos += n;
  } while (pos < ttc.size());
  return out;
}

QList<QByteArray> encodeData(const QByteArray &ttc, const Framing &f, quint16 flags, quint16 lastFlags) {
  const QByteArray all = encodeDataStream(ttc, f, flags, lastFlags);
  QList<QByteArray> out;
  for (qsizetype at = 0; at < all.size();) {
    const auto *h = reinterpret_cast<const uchar *>(all.constData() + at);
    const qsizetype len = f.largeLengths ? qsizetype((quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | h[3])
                                         : qsizetype((quint32(h[0]) << 8) | h[1]);
    out.append(all.mid(at, len));
    at += len;
  }
  return out;
}

QByteArray encodeMarker(quint8 kind, const Framing &f) {
  QByteArray body(3, '\0');
  body[0] = 1; // data marker with one data byte
  body[2] = char(kind);
  return encodePacket(PacketType::Marker, body, f);
}

std::optional<Packet> PacketParser::next() {
  const qsizetype avail = buf_.size() - pos_;
  if (avail < kHeaderSize) {
    if (pos_ > 0 && avail == 0) {
      buf_.clear();
      pos_ = 0;
    }
    return std::nullopt;
  }
  const auto *h = reinterpret_cast<const uchar *>(buf_.constData() + pos_);
  const quint32 len = framing_->largeLengths
                          ? (quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | h[3]
                          : (quint32(h[0]) << 8) | h[1];
  if (len < quint32(kHeaderSize)) throw ProtocolError(QStringLiteral("packet length %1 below the header size").arg(len));
  if (len > framing_->maxPacket()) throw ProtocolError(QStringLiteral("packet length %1 above the maximum").arg(len));
  if (!knownType(h[4])) throw ProtocolError(QStringLiteral("unknown packet type %1").arg(h[4]));
  if (avail < qsizetype(len)) return std::nullopt;
  Packet p;
  p.type = PacketType(h[4]);
  p.flags = h[5];
  p.body = QByteArray(buf_.constData() + pos_ + kHeaderSize, qsizetype(len) - kHeaderSize);
  pos_ += qsizetype(len);
  if (pos_ > 65536 && pos_ * 2 > buf_.size()) {
    buf_.remove(0, pos_);
    pos_ = 0;
  }
  return p;
}

Packet parsePacket(const QByteArray &bytes, bool largeLengths) {
  Framing f;
  f.largeLengths = largeLengths;
  PacketParser parser(&f);
  parser.feed(bytes);
  auto p = parser.next();
  if (!p) throw ProtocolError(QStringLiteral("incomplete packet"));
  if (parser.buffered() != 0) throw ProtocolError(QStringLiteral("bytes after the packet"));
  return *p;
}

// ---------------------------------------------------------------- CONNECT

ConnectPacket ConnectPacket::parse(const Packet &p) {
  if (p.type != PacketType::Connect) throw ProtocolError(QStringLiteral("CONNECT expected"));
  const QByteArray w = whole(p);
  requireSize(w, 34, "CONNECT");
  ConnectPacket c;
  c.version = be16(w, 8);
  c.minVersion = be16(w, 10);
  c.serviceOptions = be16(w, 12);
  c.sdu16 = be16(w, 14);
  c.tdu16 = be16(w, 16);
  c.protocolCharacteristics = be16(w, 18);
  const quint16 dataLen = be16(w, 24);
  const quint16 dataOff = be16(w, 26);
  c.naFlags0 = quint8(w[32]);
  c.naFlags1 = quint8(w[33]);
  c.sdu = c.sdu16;
  c.tdu = c.tdu16;
  if (c.version >= 315 && w.size() >= 66) {
    c.sdu = be32(w, 58);
    c.tdu = be32(w, 62);
  }
  if (c.version >= 318 && w.size() >= 74) c.flags2 = be32(w, 70);
  if (dataLen > 0) {
    if (dataOff >= w.size()) {
      c.dataFollows = true; // descriptor comes in the next DATA packet
    } else {
      if (dataOff < 34 || qsizetype(dataOff) + dataLen > w.size())
        throw ProtocolError(QStringLiteral("CONNECT data outside the packet"));
      c.connectData = w.mid(dataOff, dataLen);
    }
  }
  return c;
}

QList<QByteArray> ConnectPacket::encode() const {
  const bool inlineData = connectData.size() <= kMaxInlineConnectData;
  QByteArray w(kConnectHeader, '\0');
  put16(w, 8, version);
  put16(w, 10, minVersion);
  put16(w, 12, serviceOptions);
  put16(w, 14, sdu16);
  put16(w, 16, tdu16);
  put16(w, 18, protocolCharacteristics);
  put16(w, 22, 1);
  put16(w, 24, quint16(connectData.size()));
  put16(w, 26, kConnectHeader);
  w[32] = char(naFlags0);
  w[33] = char(naFlags1);
  put32(w, 58, sdu);
  put32(w, 62, tdu);
  put32(w, 70, flags2);
  if (inlineData) w.append(connectData);
  Framing f;
  QList<QByteArray> out{encodePacket(PacketType::Connect, w.mid(kHeaderSize), f)};
  if (!inlineData) {
    QByteArray body(2, '\0');
    body.append(connectData);
    out.append(encodePacket(PacketType::Data, body, f));
  }
  return out;
}

// ---------------------------------------------------------------- ACCEPT

AcceptPacket AcceptPacket::parse(const Packet &p) {
  if (p.type != PacketType::Accept) throw ProtocolError(QStringLiteral("ACCEPT expected"));
  const QByteArray w = whole(p);
  requireSize(w, 24, "ACCEPT");
  AcceptPacket a;
  a.version = be16(w, 8);
  a.serviceOptions = be16(w, 10);
  a.sdu16 = be16(w, 12);
  a.tdu16 = be16(w, 14);
  const quint16 dataLen = be16(w, 18);
  const quint16 dataOff = be16(w, 20);
  a.naFlags0 = quint8(w[22]);
  a.naFlags1 = quint8(w[23]);
  a.sdu = a.sdu16;
  a.tdu = a.tdu16;
  if (a.version >= 315) {
    requireSize(w, 41, "ACCEPT");
    a.sdu = be32(w, 32);
    a.tdu = be32(w, 36);
  }
  if (a.version >= 318) {
    requireSize(w, 45, "ACCEPT");
    a.flags2 = be32(w, 41);
  }
  if (dataLen > 0 && qsizetype(dataOff) + dataLen <= w.size() && dataOff >= 24) a.acceptData = w.mid(dataOff, dataLen);
  return a;
}

QByteArray AcceptPacket::encode() const {
  const int fixedLen = version >= 318 ? 45 : (version >= 315 ? 41 : 32);
  QByteArray w(fixedLen, '\0');
  put16(w, 8, version);
  put16(w, 10, serviceOptions);
  put16(w, 12, sdu16);
  put16(w, 14, tdu16);
  w[16] = 0x01; // the value one in the server's (big-endian) byte order
  w[17] = 0x00;
  put16(w, 18, quint16(acceptData.size()));
  put16(w, 20, quint16(fixedLen));
  w[22] = char(naFlags0);
  w[23] = char(naFlags1);
  if (version >= 315) {
    put32(w, 32, sdu);
    put32(w, 36, tdu);
  }
  if (version >= 318) put32(w, 41, flags2);
  w.append(acceptData);
  Framing f;
  return encodePacket(PacketType::Accept, w.mid(kHeaderSize), f);
}

// ---------------------------------------------------------------- REFUSE / REDIRECT / MARKER / CONTROL

RefusePacket RefusePacket::parse(const Packet &p) {
  if (p.type != PacketType::Refuse) throw ProtocolError(QStringLiteral("REFUSE expected"));
  const QByteArray w = whole(p);
  requireSize(w, 12, "REFUSE");
  RefusePacket r;
  r.userReason = quint8(w[8]);
  r.systemReason = quint8(w[9]);
  const quint16 len = be16(w, 10);
  if (12 + qsizetype(len) > w.size()) throw ProtocolError(QStringLiteral("REFUSE data outside the packet"));
  r.data = w.mid(12, len);
  return r;
}

QByteArray RefusePacket::encode() const {
  QByteArray body(4, '\0');
  body[0] = char(userReason);
  body[1] = char(systemReason);
  body[2] = char(data.size() >> 8);
  body[3] = char(data.size());
  body.append(data);
  Framing f;
  return encodePacket(PacketType::Refuse, body, f);
}

int RefusePacket::errorCode() const {
  static const QRegularExpression re(QStringLiteral("\\(\\s*ERR\\s*=\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(QString::fromLatin1(data));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

RedirectPacket RedirectPacket::parse(const Packet &p, const QByteArray &following) {
  if (p.type != PacketType::Redirect) throw ProtocolError(QStringLiteral("REDIRECT expected"));
  const QByteArray w = whole(p);
  requireSize(w, 10, "REDIRECT");
  const quint16 len = be16(w, 8);
  QByteArray data = w.mid(10);
  data.append(following);
  if (data.size() < len) throw ProtocolError(QStringLiteral("REDIRECT data truncated"));
  data.truncate(len);
  RedirectPacket r;
  if (p.flags & 0x02) {
    const qsizetype nul = data.indexOf('\0');
    r.address = nul >= 0 ? data.left(nul) : data;
    if (nul >= 0) r.connectData = data.mid(nul + 1);
  } else {
    r.address = data;
  }
  return r;
}

MarkerPacket MarkerPacket::parse(const Packet &p) {
  if (p.type != PacketType::Marker) throw ProtocolError(QStringLiteral("MARKER expected"));
  if (p.body.size() < 3) throw ProtocolError(QStringLiteral("MARKER packet too short"));
  MarkerPacket m;
  m.kind = quint8(p.body[2]);
  if (quint8(p.body[0]) == 2) m.kind = MarkerBreak; // attention marker
  return m;
}

ControlPacket ControlPacket::parse(const Packet &p) {
  if (p.type != PacketType::Control) throw ProtocolError(QStringLiteral("CONTROL expected"));
  TtcReader r(p.body);
  ControlPacket c;
  c.command = r.u16be();
  if (c.command == 8) {
    c.errorKind = r.u32be();
    c.error1 = r.u32be();
    c.error2 = r.u32be();
  } else if (c.command != 9) {
    throw ProtocolError(QStringLiteral("unknown CONTROL command %1").arg(c.command));
  }
  return c;
}

// ---------------------------------------------------------------- NA

namespace na {

namespace {
constexpr quint32 kVersion = 0x0B200200;
} // namespace

bool isNaPayload(const QByteArray &ttc) {
  return ttc.size() >= 4 && quint8(ttc[0]) == 0xDE && quint8(ttc[1]) == 0xAD && quint8(ttc[2]) == 0xBE &&
         quint8(ttc[3]) == 0xEF;
}

void validate(const QByteArray &ttc) {
  TtcReader r(ttc);
  if (r.u32be() != kMagic) throw ProtocolError(QStringLiteral("NA packet without magic"));
  const quint16 total = r.u16be();
  if (total != ttc.size()) throw ProtocolError(QStringLiteral("NA packet length %1 for %2 bytes").arg(total).arg(ttc.size()));
  r.u32be(); // version
  const quint16 services = r.u16be();
  TtcReader::checkCount(services, 16, "NA service");
  r.u8(); // flags
  for (int s = 0; s < services; ++s) {
    r.u16be(); // service id
    const quint16 subs = r.u16be();
    TtcReader::checkCount(subs, 64, "NA sub-packet");
    r.u32be(); // error
    for (int k = 0; k < subs; ++k) {
      const quint16 len = r.u16be();
      r.u16be(); // type
      r.skip(len);
    }
  }
  if (!r.atEnd()) throw ProtocolError(QStringLiteral("bytes after the NA services"));
}

namespace {
struct Sub {
  quint16 type;
  QByteArray data;
};
void service(TtcWriter &w, quint16 id, const QList<Sub> &subs) {
  w.u16be(id);
  w.u16be(quint16(subs.size()));
  w.u32be(0);
  for (const Sub &s : subs) {
    w.u16be(quint16(s.data.size()));
    w.u16be(s.type);
    w.raw(s.data);
  }
}
QByteArray be32Bytes(quint32 v) {
  QByteArray b(4, '\0');
  put32(b, 0, v);
  return b;
}
QByteArray be16Bytes(quint16 v) {
  QByteArray b(2, '\0');
  put16(b, 0, v);
  return b;
}
QByteArray build(bool server) {
  TtcWriter body;
  // supervisor: version, status/cid, service list
  TtcWriter list;
  list.u32be(kMagic);
  list.u16be(3); // element type UB2
  list.u32be(4); // count
  list.u16be(4);
  list.u16be(1);
  list.u16be(2);
  list.u16be(3);
  if (server) {
    service(body, 4, {{5, be32Bytes(kVersion)}, {6, be16Bytes(0x001F)}, {1, list.data()}});
    service(body, 1, {{5, be32Bytes(kVersion)}, {6, be16Bytes(0xFBFF)}});
    service(body, 2, {{5, be32Bytes(kVersion)}, {2, QByteArray(1, '\0')}});
    service(body, 3, {{5, be32Bytes(kVersion)}, {2, QByteArray(1, '\0')}});
  } else {
    service(body, 4, {{5, be32Bytes(kVersion)}, {1, QByteArray(8, '\0')}, {1, list.data()}});
    service(body, 1, {{5, be32Bytes(kVersion)}, {3, be16Bytes(0xE0E1)}, {6, be16Bytes(0xFCFF)}, {2, QByteArray(1, '\0')}});
    service(body, 2, {{5, be32Bytes(kVersion)}, {1, QByteArray(1, '\0')}});
    service(body, 3, {{5, be32Bytes(kVersion)}, {1, QByteArray(1, '\0')}});
  }
  TtcWriter w;
  w.u32be(kMagic);
  w.u16be(quint16(4 + 2 + 4 + 2 + 1 + body.size()));
  w.u32be(kVersion);
  w.u16be(4);
  w.u8(0);
  w.raw(body.data());
  return w.take();
}
} // namespace

QByteArray serverReply() { return build(true); }
QByteArray clientRequest() { return build(false); }

} // namespace na

QByteArray descriptorValue(const QByteArray &descriptor, const QByteArray &key) {
  const QString d = QString::fromLatin1(descriptor);
  const QRegularExpression re(QStringLiteral("\\(\\s*%1\\s*=\\s*([^()]*)\\)").arg(QRegularExpression::escape(QString::fromLatin1(key))),
                              QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(d);
  return m.hasMatch() ? m.captured(1).trimmed().toLatin1() : QByteArray();
}

} // namespace quarn::net
