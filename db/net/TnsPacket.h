#pragma once
// TNS packets: the 8-byte header (2-byte length before the large-SDU mode,
// 4-byte after), splitting TTC payloads into DATA packets of at most one SDU,
// and the handshake and control packets (CONNECT, ACCEPT, REFUSE, REDIRECT,
// MARKER, CONTROL) plus the network-services (NA) exchange.

#include "NetError.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace quarn::net {

enum class PacketType : quint8 {
  Connect = 1, Accept = 2, Ack = 3, Refuse = 4, Redirect = 5, Data = 6, Null = 7, Abort = 9,
  Resend = 11, Marker = 12, Attention = 13, Control = 14,
};

enum : quint16 {
  DataFlagEof = 0x0040,
  DataFlagCompressed = 0x0400,
  DataFlagEndOfRequest = 0x0800,
  DataFlagBeginPipeline = 0x1000,
  DataFlagEndOfResponse = 0x2000,
};

enum : quint8 { MarkerBreak = 1, MarkerReset = 2, MarkerInterrupt = 3 };

enum : quint32 { AcceptFlag2OobCheck = 0x00000001, AcceptFlag2EndOfResponse = 0x02000000, AcceptFlag2FastAuth = 0x10000000 };

constexpr quint32 kMaxSmallPacket = 65535;
constexpr quint32 kMaxLargePacket = 2 * 1024 * 1024;
constexpr int kHeaderSize = 8;
constexpr quint16 kMinSupportedVersion = 315; // large SDU and 4-byte lengths
constexpr quint16 kMaxSupportedVersion = 319;

struct Packet {
  PacketType type = PacketType::Data;
  quint8 flags = 0;
  QByteArray body; // everything after the 8-byte header

  // DATA packets: data flags and the TTC payload after them.
  quint16 dataFlags() const;
  QByteArray dataPayload() const;
};

// Framing state of one connection: before the ACCEPT every packet has a
// 2-byte length; afterwards (version >= 315) a 4-byte length.
struct Framing {
  bool largeLengths = false;
  quint32 sdu = 8192;
  quint32 maxPacket() const { return largeLengths ? kMaxLargePacket : kMaxSmallPacket; }
};

QByteArray encodePacket(PacketType type, const QByteArray &body, const Framing &f, quint8 flags = 0);
// DATA packets for one TTC payload, each at most f.sdu bytes; `flags` go on
// every packet, `lastFlags` in addition on the last one.
QList<QByteArray> encodeData(const QByteArray &ttc, const Framing &f, quint16 flags = 0, quint16 lastFlags = 0);
// The same packets one after the other in one buffer, as they go on the
// wire, each payload byte copied once.
QByteArray encodeDataStream(const QByteArray &ttc, const Framing &f, quint16 flags = 0, quint16 lastFlags = 0);
QByteArray encodeMarker(quint8 kind, const Framing &f);

// Incremental packet reader over a byte stream.
class PacketParser {
public:
  explicit PacketParser(Framing *framing) : framing_(framing) {}
  void feed(const char *p, qsizetype n) { buf_.append(p, n); }
  void feed(const QByteArray &b) { buf_.append(b); }
  // The next complete packet, or nullopt when more bytes are needed.
  // Throws ProtocolError for a length below 8 or above the maximum, or an
  // unknown packet type.
  std::optional<Packet> next();
  qsizetype buffered() const { return buf_.size() - pos_; }

private:
  Framing *framing_;
  QByteArray buf_;
  qsizetype pos_ = 0;
};

// Parses exactly one packet from bytes (tests, fuzzing, vectors).
Packet parsePacket(const QByteArray &bytes, bool largeLengths);

struct ConnectPacket {
  quint16 version = 318;
  quint16 minVersion = 300;
  quint16 serviceOptions = 0x0001;
  quint16 sdu16 = 8192;
  quint16 tdu16 = 65535;
  quint16 protocolCharacteristics = 0x4F98;
  quint8 naFlags0 = 0x08;
  quint8 naFlags1 = 0x08;
  quint32 sdu = 8192;
  quint32 tdu = 2097152;
  quint32 flags2 = 0;
  QByteArray connectData;
  bool dataFollows = false; // descriptor arrives in a separate DATA packet

  static ConnectPacket parse(const Packet &p);
  // The CONNECT packet and, for long descriptors, the DATA packet after it.
  QList<QByteArray> encode() const;
};

struct AcceptPacket {
  quint16 version = 318;
  quint16 serviceOptions = 0x0001;
  quint16 sdu16 = 8192;
  quint16 tdu16 = 0xFFFF;
  quint8 naFlags0 = 0x04;
  quint8 naFlags1 = 0x08;
  quint32 sdu = 8192;   // present from version 315
  quint32 tdu = 2097152;
  quint32 flags2 = 0;   // present from version 318
  QByteArray acceptData;

  static AcceptPacket parse(const Packet &p);
  QByteArray encode() const;
};

struct RefusePacket {
  quint8 userReason = 0;
  quint8 systemReason = 0;
  QByteArray data; // "(DESCRIPTION=(ERR=12514)...)"
  static RefusePacket parse(const Packet &p);
  QByteArray encode() const;
  int errorCode() const; // from (ERR=n), 0 when absent
};

struct RedirectPacket {
  QByteArray address;
  QByteArray connectData; // when the header flag says both follow
  static RedirectPacket parse(const Packet &p, const QByteArray &following = {});
};

struct MarkerPacket {
  quint8 kind = MarkerBreak;
  static MarkerPacket parse(const Packet &p);
};

struct ControlPacket {
  quint16 command = 0;
  quint32 errorKind = 0, error1 = 0, error2 = 0;
  static ControlPacket parse(const Packet &p);
};

// NA (network services) negotiation, carried in DATA after the ACCEPT.
namespace na {
constexpr quint32 kMagic = 0xDEADBEEF;
bool isNaPayload(const QByteArray &ttc);
// Validates the structure of a client NA packet; throws ProtocolError.
void validate(const QByteArray &ttc);
// The reply saying: no authentication, encryption or checksumming.
QByteArray serverReply();
// What a client sends (used by our client and in tests).
QByteArray clientRequest();
} // namespace na

// Fields of a connect descriptor: "(DESCRIPTION=...(SERVICE_NAME=X)...)".
QByteArray descriptorValue(const QByteArray &descriptor, const QByteArray &key);

} // namespace quarn::net
