// libFuzzer entry for the Oracle Net decoders. The first input byte picks
// what reads the rest: the packet parser, a server response under one of the
// negotiated capability sets, or a client request as the listener parses it.
// Any input must end in a clean decode or a DbException; everything else
// (crash, over-read, hang, other exception) is a finding.

#include "db/net/ResponseDecoder.h"
#include "db/net/TnsPacket.h"
#include "db/net/TtcMessages.h"

#include <cstdint>
#include <cstdlib>

using namespace quarn;
using namespace quarn::net;

namespace {

// Builds the capability set from one selector byte. Bits 0-2 index the version table, bit 3 picks
// fixed or universal integers, bit 4 sets LOB prefetch, and bit 5 sets the string limit to 32767,
// else 4000. For example, sel 0x2B gives version 14, Fixed, no prefetch and 32767.
TtcCaps capsFor(uint8_t sel) {
  TtcCaps c;
  static const int versions[] = {6, 8, 9, 14, 16, 18, 20, 24};
  c.fieldVersion = versions[sel & 7];
  c.sb1 = (sel & 8) ? IntRep::Fixed : IntRep::Universal;
  c.lobPrefetch = sel & 16;
  c.maxStringSize = (sel & 32) ? 32767 : 4000;
  return c;
}

// The whole input is fed at once, then packets are drained until next() yields none. A data
// payload is validated only when it looks like an NA payload.
void packets(const QByteArray &in, bool large) {
  Framing f;
  f.largeLengths = large;
  PacketParser p(&f);
  p.feed(in);
  while (auto pkt = p.next()) {
    switch (pkt->type) {
    case PacketType::Connect: ConnectPacket::parse(*pkt); break;
    case PacketType::Accept: AcceptPacket::parse(*pkt); break;
    // errorCode() is called as well, so that accessor also runs on fuzzed data.
    case PacketType::Refuse: RefusePacket::parse(*pkt).errorCode(); break;
    case PacketType::Redirect: RedirectPacket::parse(*pkt); break;
    case PacketType::Marker: MarkerPacket::parse(*pkt); break;
    case PacketType::Control: ControlPacket::parse(*pkt); break;
    case PacketType::Data: {
      const QByteArray payload = pkt->dataPayload();
      if (na::isNaPayload(payload)) na::validate(payload);
      break;
    }
    default: break;
    }
  }
}

void response(const QByteArray &in, uint8_t sel) {
  TtcCaps caps = capsFor(sel);
  TtcReader r(in, &caps);
  // Sets the reader's value-size limit to 1 << 20 = 1,048,576 bytes.
  r.setMaxValueSize(1 << 20);
  ResponseContext ctx;
  // Bits 6 and 7 set the context flags. The response kind is later taken from (sel >> 2) & 3,
  // which reuses bits 2 and 3, the same bits that also feed the version index.
  ctx.endOfRequestMarkers = sel & 64;
  ctx.tzExtension = sel & 128;
  // A fixed set of columns (NUMBER, VARCHAR, CLOB) and binds (an array VARCHAR and a DATE) gives
  // the decoder metadata to read row and bind data against.
  ColumnMeta n, v, l;
  n.oraType = ora::Number;
  n.maxSize = 22;
  v.oraType = ora::Varchar;
  v.maxSize = 4000;
  v.csfrm = 1;
  l.oraType = ora::Clob;
  l.maxSize = 4000;
  ctx.columns = {n, v, l};
  BindMeta a;
  a.oraType = ora::Varchar;
  a.flags = bind::Array;
  BindMeta d;
  d.oraType = ora::Date;
  ctx.binds = {a, d};
  ctx.lobLocatorSize = 40;
  ctx.lobOpAmount = true;
  static const ResponseKind kinds[] = {ResponseKind::Generic, ResponseKind::Auth, ResponseKind::Execute, ResponseKind::LobOp};
  decodeResponse(r, kinds[(sel >> 2) & 3], ctx);
}

void request(const QByteArray &in, uint8_t sel) {
  TtcCaps caps = capsFor(sel);
  TtcReader r(in, &caps);
  r.setMaxValueSize(1 << 20);
  // Reads one message after another until the input ends. An unknown message type or function code
  // returns, because the length of what follows is unknown.
  while (!r.atEnd()) {
    const quint8 type = r.u8();
    switch (type) {
    case msg::Protocol: ProtocolRequest::read(r); break;
    case msg::DataTypes: DataTypesRequest::read(r, sel & 64); break;
    case msg::Piggyback: Piggyback::read(r, FunctionHeader::read(r, type)); break;
    case msg::Function: {
      const FunctionHeader h = FunctionHeader::read(r, type);
      switch (h.code) {
      case fn::AuthPhaseOne:
      case fn::AuthPhaseTwo: AuthRequest::read(r, h); break;
      case fn::Execute: {
        const ExecuteRequest e = ExecuteRequest::read(r, h, sel & 128);
        // Bind values are read only when a RowData marker follows the request. An array count is
        // capped at 1000, so a huge count cannot loop for long, and CLOB, BLOB and cursor binds
        // get no inline value read.
        if (!e.binds.isEmpty() && !r.atEnd() && r.u8() == msg::RowData) {
          for (const BindMeta &b : e.binds) {
            const int n = b.isArray() ? int(qMin<quint32>(r.ub4(), 1000)) : 1;
            for (int i = 0; i < n; ++i)
              if (b.oraType != ora::Clob && b.oraType != ora::Blob && b.oraType != ora::Cursor) readColumnValue(r, b.oraType, b.csfrm);
          }
        }
        break;
      }
      case fn::ReExecute:
      case fn::ReExecuteAndFetch: ReExecuteRequest::read(r, h); break;
      case fn::Fetch: FetchRequest::read(r, h); break;
      case fn::LobOp: LobOpRequest::read(r, h); break;
      default: return;
      }
      break;
    }
    default:
      return;
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first two bytes are the mode and the selector, and the rest is the input; mode % 3 picks
  // the decoder, and packet mode uses only bit 0 of the selector.
  if (size < 2) return 0;
  const uint8_t mode = data[0], sel = data[1];
  const QByteArray in(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
  try {
    switch (mode % 3) {
    case 0: packets(in, sel & 1); break;
    case 1: response(in, sel); break;
    case 2: request(in, sel); break;
    }
  } catch (const DbException &) {
    // refusing bad input is the expected outcome
  }
  return 0;
}
