// Column and bind values in TTC messages: access-layer Values written as
// and read from their wire types, ROWID fields, and the wire type to
// access-layer type mapping.

#include "TtcMessages.h"

#include "Charsets.h"

namespace quarn::net {

// ---------------------------------------------------------------- values

void writeRowIdFields(TtcWriter &w, const OraRowId &id) {
  w.ub4(id.objectNo);
  w.ub2(id.fileNo);
  w.u8(0);
  w.ub4(id.blockNo);
  w.ub2(id.slot);
}

OraRowId readRowIdFields(TtcReader &r) {
  OraRowId id;
  id.objectNo = r.ub4();
  id.fileNo = r.ub2();
  r.u8();
  id.blockNo = r.ub4();
  id.slot = r.ub2();
  return id;
}

namespace {

int textCharset(const TtcCaps &caps, quint8 csfrm) { return csfrm == ora::CsfrmNChar ? caps.ncharsetId : caps.charsetId; }

QByteArray numberBytes(const Value &v) {
  switch (v.kind()) {
  case Value::Kind::Integer:
    return encodeNumber(v.toInt());
  case Value::Kind::Double: {
    const double d = v.toDouble();
    if (std::isnan(d) || std::isinf(d)) throw DbException(1426, QStringLiteral("numeric overflow"));
    return encodeNumber(QString::number(d, 'g', QLocale::FloatingPointShortest));
  }
  default:
    return encodeNumber(v.toString());
  }
}

// A number straight into the message: the usual short decimal texts and
// whole numbers go through a stack buffer; the rest (and every error) takes
// the general path.
void writeNumber(TtcWriter &w, const Value &v) {
  char b[kMaxNumberBytes];
  if (v.kind() == Value::Kind::Integer) {
    w.clr(b, encodeNumberInto(v.toInt(), b));
    return;
  }
  if (v.kind() == Value::Kind::Number || v.kind() == Value::Kind::Text) {
    const QString s = v.toString();
    char ascii[64];
    bool plain = s.size() <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < s.size(); ++i) {
      const char16_t c = s.at(i).unicode();
      plain = c <= 0x7F;
      ascii[i] = char(c);
    }
    if (plain) {
      const int len = encodeNumberInto(ascii, s.size(), b);
      if (len >= 0) {
        w.clr(b, len);
        return;
      }
    }
  }
  w.clr(numberBytes(v));
}

} // namespace

void writeColumnValue(TtcWriter &w, quint8 oraType, quint8 csfrm, const Value &v) {
  if (v.isNull()) {
    w.u8(0);
    return;
  }
  switch (oraType) {
  case ora::Varchar:
  case ora::Char:
  case ora::Long:
    w.clr(v.kind() == Value::Kind::Bytes && csfrm != ora::CsfrmNChar ? v.toBytes()
                                                                      : encodeText(textCharset(w.caps(), csfrm), v.toString()));
    return;
  case ora::Number:
  case ora::BinaryInteger:
    writeNumber(w, v);
    return;
  case ora::Date:
    w.clr(encodeDate(OraDateTime::fromQDateTime(v.toDateTime(), false)));
    return;
  case ora::Timestamp:
  case ora::TimestampLTZ:
    w.clr(encodeTimestamp(OraDateTime::fromQDateTime(v.toDateTime(), false)));
    return;
  case ora::TimestampTZ:
    w.clr(encodeTimestampTz(OraDateTime::fromQDateTime(v.toDateTime(), true)));
    return;
  case ora::Raw:
  case ora::LongRaw:
    w.clr(v.toBytes());
    return;
  case ora::BinaryDouble:
    w.clr(encodeBinaryDouble(v.toDouble()));
    return;
  case ora::BinaryFloat:
    w.clr(encodeBinaryFloat(float(v.toDouble())));
    return;
  case ora::IntervalYM: {
    const auto iv = OraIntervalYM::fromString(v.toString());
    if (!iv) throw DbException(1867, QStringLiteral("the interval is invalid"));
    w.clr(encodeIntervalYM(*iv));
    return;
  }
  case ora::IntervalDS: {
    const auto iv = OraIntervalDS::fromString(v.toString());
    if (!iv) throw DbException(1867, QStringLiteral("the interval is invalid"));
    w.clr(encodeIntervalDS(*iv));
    return;
  }
  case ora::RowId: {
    const auto id = OraRowId::fromString(v.toString());
    if (!id) throw DbException(1410, QStringLiteral("invalid ROWID"));
    TtcWriter body(&w.caps());
    writeRowIdFields(body, *id);
    w.u8(quint8(body.size()));
    w.raw(body.data());
    return;
  }
  case ora::URowId:
    w.clr(v.toString().toLatin1());
    return;
  case ora::Boolean:
    if (v.toBool()) {
      w.u8(2);
      w.u8(1);
      w.u8(1);
    } else {
      w.u8(1);
      w.u8(0);
    }
    return;
  default:
    throw DbException(3115, QStringLiteral("unsupported network datatype or representation (%1)").arg(oraType));
  }
}

Value readColumnValue(TtcReader &r, quint8 oraType, quint8 csfrm) {
  switch (oraType) {
  case ora::RowId: {
    const quint8 len = r.u8();
    if (len == 0 || len == 0xFF) return Value();
    return Value::text(readRowIdFields(r).toString());
  }
  case ora::Boolean: {
    const quint8 len = r.u8();
    if (len == 0 || len == 0xFF) return Value();
    if (len == 253) { // escape: a NULL boolean
      r.u8();
      return Value();
    }
    const QByteArray b = r.raw(len);
    return Value::integer(quint8(b[0]) == 1 ? 1 : 0);
  }
  default:
    break;
  }
  bool isNull = false;
  const QByteArray b = r.clr(&isNull);
  if (isNull) return Value();
  switch (oraType) {
  case ora::Varchar:
  case ora::Char:
  case ora::Long:
    return Value::text(decodeText(textCharset(r.caps(), csfrm), b));
  case ora::Number:
  case ora::BinaryInteger:
    return Value::number(decodeNumber(b));
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ:
  case ora::TimestampTZ:
    return Value::dateTime(decodeDateTime(b).toQDateTime());
  case ora::Raw:
  case ora::LongRaw:
    return Value::bytes(b);
  case ora::BinaryDouble:
    return Value::real(decodeBinaryDouble(b.constData(), b.size()));
  case ora::BinaryFloat:
    return Value::real(double(decodeBinaryFloat(b.constData(), b.size())));
  case ora::IntervalYM:
    return Value::text(decodeIntervalYM(b.constData(), b.size()).toString());
  case ora::IntervalDS:
    return Value::text(decodeIntervalDS(b.constData(), b.size()).toString());
  case ora::URowId:
    return Value::text(QString::fromLatin1(b));
  default:
    throw ProtocolError(QStringLiteral("value of unsupported type %1").arg(oraType));
  }
}

DataType dataTypeOfWire(quint8 oraType, quint8 csfrm) {
  const bool n = csfrm == ora::CsfrmNChar;
  switch (oraType) {
  case ora::Number:
  case ora::BinaryInteger: return DataType::Number;
  case ora::Varchar: return n ? DataType::NVarchar2 : DataType::Varchar2;
  case ora::Char: return n ? DataType::NChar : DataType::Char;
  case ora::Long: return DataType::Long;
  case ora::Date: return DataType::Date;
  case ora::Timestamp: return DataType::Timestamp;
  case ora::TimestampTZ: return DataType::TimestampTZ;
  case ora::TimestampLTZ: return DataType::TimestampLTZ;
  case ora::IntervalYM: return DataType::IntervalYM;
  case ora::IntervalDS: return DataType::IntervalDS;
  case ora::BinaryFloat: return DataType::BinaryFloat;
  case ora::BinaryDouble: return DataType::BinaryDouble;
  case ora::Raw: return DataType::Raw;
  case ora::LongRaw: return DataType::LongRaw;
  case ora::Clob: return n ? DataType::NClob : DataType::Clob;
  case ora::Blob: return DataType::Blob;
  case ora::BFile: return DataType::BFile;
  case ora::RowId:
  case ora::URowId: return DataType::RowId;
  case ora::Boolean: return DataType::Boolean;
  case ora::Cursor: return DataType::Cursor;
  default: return DataType::Unknown;
  }
}

} // namespace quarn::net
