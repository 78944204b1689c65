#pragma once
// TTC read and write buffers: the integer forms, length-prefixed ("CLR") byte
// strings with their chunked form, and key/value pairs, as both sides of an
// Oracle Net session use them.
//
// The reader never trusts its input: every length is checked against what is
// left and against the caller's limits, and running out of bytes either pulls
// the next packet payload through a refill callback or throws ProtocolError.

#include "NetError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace quarn::net {

// Representation of the small integer types, as negotiated per type in the
// data-types exchange. Universal = length byte + big-endian magnitude;
// Fixed = raw big-endian bytes of the type's width.
enum class IntRep : quint8 { Universal, Fixed };

// Basic type numbers whose representation is negotiated.
enum BasicType : quint16 {
  BtUB2 = 25, BtUB4 = 26, BtSB1 = 27, BtSB2 = 28, BtSB4 = 29, BtUB8 = 233,
};

// Representation codes used in the data-types list.
enum : quint16 { RepNative = 0, RepUniversal = 1, RepOracle = 10 };

// TTC field versions (compile capability 7).
enum : int {
  FieldVersion11_2 = 6, FieldVersion12_1 = 7, FieldVersion12_2 = 8, FieldVersion12_2Ext1 = 9,
  FieldVersion18_1 = 10, FieldVersion19_1 = 12, FieldVersion20_1 = 14, FieldVersion21_1 = 16,
  FieldVersion23_1 = 17, FieldVersion23_1Ext1 = 18, FieldVersion23_1Ext3 = 20, FieldVersion23_4 = 24,
};

// What both sides agreed on; readers and writers consult it.
struct TtcCaps {
  int fieldVersion = FieldVersion12_2;
  IntRep ub2 = IntRep::Universal, ub4 = IntRep::Universal, ub8 = IntRep::Universal;
  IntRep sb1 = IntRep::Universal, sb2 = IntRep::Universal, sb4 = IntRep::Universal;
  bool lobPrefetch = false;        // column LOB values carry length and chunk size
  bool tzExtension = false;        // data-types exchange carries time zones
  int maxStringSize = 4000;        // 32767 with the 32K-strings runtime cap
  int charsetId = 873;             // AL32UTF8
  int ncharsetId = 2000;           // AL16UTF16

  // Applies one (type, representation) record of a data-types list.
  void setRepresentation(quint16 type, quint16 rep);
};

struct KeyValue {
  QByteArray key;
  QByteArray value;
  quint32 flags = 0;
};

class TtcWriter {
public:
  explicit TtcWriter(const TtcCaps *caps = nullptr) : caps_(caps) {}
  void setCaps(const TtcCaps *caps) { caps_ = caps; }
  const TtcCaps &caps() const;

  QByteArray &data() { return buf_; }
  const QByteArray &data() const { return buf_; }
  QByteArray take() { return std::exchange(buf_, QByteArray()); }
  qsizetype size() const { return buf_.size(); }
  void reserve(qsizetype n) { buf_.reserve(n); }
  void clear() { buf_.clear(); }

  void u8(quint8 v) { buf_.append(char(v)); }
  void u16be(quint16 v);
  void u16le(quint16 v);
  void u32be(quint32 v);
  void u64be(quint64 v);
  void raw(const QByteArray &b) { buf_.append(b); }
  void raw(const char *p, qsizetype n) { buf_.append(p, n); }
  void zeros(qsizetype n) { buf_.append(n, '\0'); }

  void ub2(quint16 v);
  void ub4(quint32 v);
  void ub8(quint64 v);
  void sb1(qint8 v);
  void sb2(qint16 v);
  void sb4(qint32 v);
  void sb8(qint64 v);

  // Length-prefixed bytes; an empty array is written as NULL (length 0).
  // Longer than 252 bytes: the chunked form.
  void clr(const QByteArray &b) { clr(b.constData(), b.size()); }
  void clr(const char *p, qsizetype n);
  void clrNull() { u8(0); }
  // UB4 byte count, then the CLR string (nothing more when empty).
  void ub4Clr(const QByteArray &b);
  void keyValue(const QByteArray &key, const QByteArray &value, quint32 flags = 0);

private:
  void varUnsigned(quint64 v, int width);
  void varSigned(qint64 v, int width);
  void fixed(quint64 v, int width);
  const TtcCaps *caps_;
  QByteArray buf_;
};

class TtcReader {
public:
  // Appends the payload of the next packet to `next`; false when there is
  // none (then a read past the end throws).
  using Refill = std::function<bool(QByteArray &next)>;

  TtcReader() = default;
  explicit TtcReader(QByteArray data, const TtcCaps *caps = nullptr, Refill refill = {});
  void setCaps(const TtcCaps *caps) { caps_ = caps; }
  const TtcCaps &caps() const;
  void setRefill(Refill r) { refill_ = std::move(r); }
  // Largest value a single CLR/chunked read may produce (default 256 MiB).
  void setMaxValueSize(qint64 n) { maxValue_ = n; }

  // Bytes buffered and not read yet (never pulls more).
  qsizetype available() const { return buf_.size() - pos_; }
  bool atEnd() const { return pos_ >= buf_.size(); }
  qint64 offset() const { return consumed_ + pos_; }
  // Appends more payload (e.g. the next DATA packet) to the buffered bytes.
  void append(const QByteArray &more);
  // Keeps the bytes from the current position buffered until unpin(), even
  // across refills, so that a caller can copy a span it has read at once.
  void pin() { pin_ = pos_; }
  void unpin() { pin_ = -1; }
  // Start of the pinned bytes; they run up to the current position.
  const char *pinned() const { return buf_.constData() + pin_; }

  // The common case (bytes already buffered) inline; running short goes
  // through need(), which refills or throws.
  quint8 u8() {
    if (pos_ < buf_.size()) return quint8(buf_.constData()[pos_++]);
    return u8Slow();
  }
  qint8 i8() { return qint8(u8()); }
  quint8 peekU8();
  quint16 u16be();
  quint16 u16le();
  quint32 u32be();
  quint64 u64be();
  QByteArray raw(qsizetype n);
  void skip(qsizetype n);
  // Pointer valid until the next read.
  const char *view(qsizetype n) {
    if (n >= 0 && buf_.size() - pos_ >= n) {
      const char *p = buf_.constData() + pos_;
      pos_ += n;
      return p;
    }
    return viewSlow(n);
  }

  quint16 ub2();
  quint32 ub4();
  quint64 ub8();
  qint8 sb1();
  qint16 sb2();
  qint32 sb4();
  qint64 sb8();

  // CLR string; isNull is set for length 0/255.
  QByteArray clr(bool *isNull = nullptr);
  void skipClr();
  // Reads a chunked body (after the 0xFE marker, or when the caller knows
  // the value is chunked).
  QByteArray chunked();
  // UB4 count then CLR when the count is not zero.
  QByteArray ub4Clr();
  KeyValue keyValue();
  // Bytes up to a NUL within maxLen bytes (NUL consumed, not returned).
  QByteArray nullTerminated(qsizetype maxLen);

  // Throws when n exceeds max (a count the peer claims).
  static void checkCount(quint64 n, quint64 max, const char *what);
  [[noreturn]] void fail(const QString &what) const;

private:
  void need(qsizetype n);
  quint8 u8Slow();
  const char *viewSlow(qsizetype n);
  quint64 varInt(int width, bool isSigned, bool *negative);
  quint64 fixedInt(int width);
  const TtcCaps *caps_ = nullptr;
  QByteArray buf_;
  qsizetype pos_ = 0;
  qsizetype pin_ = -1;
  qint64 consumed_ = 0;
  qint64 maxValue_ = qint64(256) << 20;
  Refill refill_;
};

} // namespace quarn::net
