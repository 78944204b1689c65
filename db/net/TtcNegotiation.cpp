// TTC negotiation messages: protocol version and driver name, data type
// representations and the capabilities both sides settle on.

#include "TtcMessages.h"

namespace quarn::net {

// ---------------------------------------------------------------- protocol

void ProtocolRequest::write(TtcWriter &w) const {
  w.u8(msg::Protocol);
  w.u8(version);
  w.u8(0);
  w.raw(driverName);
  w.u8(0);
}

ProtocolRequest ProtocolRequest::read(TtcReader &r) {
  ProtocolRequest p;
  p.version = r.u8();
  // a list of accepted versions, ended by 0
  for (int i = 0; r.u8() != 0; ++i)
    if (i > 16) r.fail(QStringLiteral("protocol version list too long"));
  p.driverName = r.nullTerminated(256);
  return p;
}

quint16 ProtocolResponse::ncharsetId() const {
  if (fdo.size() < 7) return 0;
  const int ix = 6 + quint8(fdo[5]) + quint8(fdo[6]);
  if (ix + 4 >= fdo.size()) return 0;
  return quint16((quint8(fdo[ix + 3]) << 8) | quint8(fdo[ix + 4]));
}

QByteArray ProtocolResponse::defaultFdo(quint16 ncharset) {
  QByteArray f(40, '\0');
  f[9] = char(ncharset >> 8);
  f[10] = char(ncharset);
  return f;
}

void ProtocolResponse::write(TtcWriter &w) const {
  w.u8(msg::Protocol);
  w.u8(serverVersion);
  w.u8(0);
  w.raw(banner.left(47));
  w.u8(0);
  w.u16le(charsetId);
  w.u8(serverFlags);
  w.u16le(quint16(elements.size() / 5));
  w.raw(elements.left(elements.size() / 5 * 5));
  w.u16be(quint16(fdo.size()));
  w.raw(fdo);
  w.clr(compileCaps);
  w.clr(runtimeCaps);
}

ProtocolResponse ProtocolResponse::read(TtcReader &r) {
  ProtocolResponse p;
  p.serverVersion = r.u8();
  r.u8();
  p.banner = r.nullTerminated(48);
  p.charsetId = r.u16le();
  p.serverFlags = r.u8();
  const quint16 n = r.u16le();
  p.elements = r.raw(qsizetype(n) * 5);
  const quint16 fdoLen = r.u16be();
  p.fdo = r.raw(fdoLen);
  p.compileCaps = r.clr();
  p.runtimeCaps = r.clr();
  return p;
}

// ---------------------------------------------------------------- data types

void DataTypesRequest::write(TtcWriter &w) const {
  w.u8(msg::DataTypes);
  w.u16le(charsetId);
  w.u16le(ncharsetId);
  w.u8(encodingFlags);
  w.clr(compileCaps);
  w.clr(runtimeCaps);
  if (clientTimeZone.size() == 11) w.raw(clientTimeZone);
  for (const auto &t : types) {
    w.u16be(t.type);
    w.u16be(t.convType);
    w.u16be(t.representation);
    w.u16be(0);
  }
  w.u16be(0);
}

DataTypesRequest DataTypesRequest::read(TtcReader &r, bool serverTzExtension) {
  DataTypesRequest d;
  d.charsetId = r.u16le();
  d.ncharsetId = r.u16le();
  d.encodingFlags = r.u8();
  d.compileCaps = r.clr();
  d.runtimeCaps = r.clr();
  const bool clientTz = d.runtimeCaps.size() > rcap::Tz && (quint8(d.runtimeCaps[rcap::Tz]) & rcap::TzExtension);
  if (clientTz && serverTzExtension) d.clientTimeZone = r.raw(11);
  for (int i = 0;; ++i) {
    if (i > 4096) r.fail(QStringLiteral("data type list too long"));
    DataTypeRecord t;
    t.type = r.u16be();
    if (t.type == 0) break;
    t.convType = r.u16be();
    t.representation = r.u16be();
    r.u16be();
    d.types.append(t);
  }
  return d;
}

QByteArray DataTypesResponse::timeZoneBytes(int offsetMinutes) {
  OraIntervalDS tz;
  tz.hours = offsetMinutes / 60;
  tz.minutes = offsetMinutes % 60;
  return encodeIntervalDS(tz);
}

void DataTypesResponse::write(TtcWriter &w) const {
  w.u8(msg::DataTypes);
  if (dbTimeZone.size() == 11) w.raw(dbTimeZone);
  for (const auto &t : types) {
    w.u16be(t.type);
    w.u16be(t.convType);
    if (t.convType != 0) {
      w.u16be(t.representation);
      w.u16be(0);
    }
  }
  w.u16be(0);
}

DataTypesResponse DataTypesResponse::read(TtcReader &r, bool tzExtension) {
  DataTypesResponse d;
  if (tzExtension) d.dbTimeZone = r.raw(11);
  for (int i = 0;; ++i) {
    if (i > 4096) r.fail(QStringLiteral("data type list too long"));
    DataTypeRecord t;
    t.type = r.u16be();
    if (t.type == 0) break;
    t.convType = r.u16be();
    if (t.convType != 0) {
      t.representation = r.u16be();
      r.u16be();
    }
    d.types.append(t);
  }
  return d;
}

} // namespace quarn::net
