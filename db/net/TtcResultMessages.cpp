// TTC result messages: column descriptions, row headers, bit vectors of
// repeated columns, bind directions, execute parameters and the server's
// session-state piggyback.

#include "TtcMessages.h"
#include "TtcLimits.h"

namespace quarn::net {

using namespace ttclimit;

// ---------------------------------------------------------------- query results

void ColumnMeta::write(TtcWriter &w) const {
  w.u8(oraType);
  w.u8(flags);
  w.u8(precision);
  w.sb1(scale);
  w.ub4(maxSize);
  w.ub4(maxArrayElements);
  w.ub8(contFlags);
  w.ub4(quint32(oid.size()));
  if (!oid.isEmpty()) w.clr(oid);
  w.ub2(version);
  w.ub2(charsetId);
  w.u8(csfrm);
  w.ub4(size);
  if (w.caps().fieldVersion >= FieldVersion12_2) w.ub4(columnId);
  w.u8(nullable ? 1 : 0);
  w.u8(0);
  w.ub4Clr(name);
  w.ub4Clr(schema);
  w.ub4Clr(typeName);
  w.ub2(position);
  w.ub4(udsFlags);
  if (w.caps().fieldVersion >= FieldVersion23_1) {
    w.ub4Clr(domainSchema);
    w.ub4Clr(domainName);
  }
  if (w.caps().fieldVersion >= FieldVersion23_1Ext3) w.ub4(0);
  if (w.caps().fieldVersion >= FieldVersion23_4) {
    w.ub4(0);
    w.u8(0);
    w.u8(0);
  }
}

ColumnMeta ColumnMeta::read(TtcReader &r) {
  ColumnMeta c;
  c.oraType = r.u8();
  c.flags = r.u8();
  c.precision = r.u8();
  c.scale = r.sb1();
  c.maxSize = r.ub4();
  c.maxArrayElements = r.ub4();
  c.contFlags = r.ub8();
  if (r.ub4() > 0) c.oid = r.clr();
  c.version = r.ub2();
  c.charsetId = r.ub2();
  c.csfrm = r.u8();
  c.size = r.ub4();
  if (r.caps().fieldVersion >= FieldVersion12_2) c.columnId = r.ub4();
  c.nullable = r.u8() != 0;
  r.u8();
  c.name = r.ub4Clr();
  c.schema = r.ub4Clr();
  c.typeName = r.ub4Clr();
  c.position = r.ub2();
  c.udsFlags = r.ub4();
  if (r.caps().fieldVersion >= FieldVersion23_1) {
    c.domainSchema = r.ub4Clr();
    c.domainName = r.ub4Clr();
  }
  if (r.caps().fieldVersion >= FieldVersion23_1Ext3) {
    if (r.ub4() > 0) {
      r.u8();
      const quint32 n = r.ub4();
      TtcReader::checkCount(n, kMaxPairs, "annotation");
      r.u8();
      for (quint32 i = 0; i < n; ++i) {
        r.ub4();
        r.clr();
        if (r.ub4() > 0) r.clr();
        r.ub4();
      }
      r.ub4();
    }
  }
  if (r.caps().fieldVersion >= FieldVersion23_4) {
    r.ub4();
    r.u8();
    r.u8();
  }
  return c;
}

void DescribeInfo::write(TtcWriter &w) const {
  w.u8(msg::DescribeInfo);
  w.clr(leading);
  writeBody(w);
}

void DescribeInfo::writeBody(TtcWriter &w) const {
  w.ub4(maxRowSize);
  w.ub4(quint32(columns.size()));
  if (!columns.isEmpty()) w.u8(0);
  for (const auto &c : columns) c.write(w);
  w.ub4Clr(currentDate);
  w.ub4(dcbFlags);
  w.ub4(dcbMdbz);
  w.ub4(dcbMnpr);
  w.ub4(dcbMxpr);
  w.ub4Clr(trailing);
}

DescribeInfo DescribeInfo::read(TtcReader &r) {
  const QByteArray leading = r.clr();
  DescribeInfo d = readBody(r);
  d.leading = leading;
  return d;
}

DescribeInfo DescribeInfo::readBody(TtcReader &r) {
  DescribeInfo d;
  d.maxRowSize = r.ub4();
  const quint32 n = r.ub4();
  TtcReader::checkCount(n, kMaxColumns, "column");
  if (n > 0) r.u8();
  for (quint32 i = 0; i < n; ++i) d.columns.append(ColumnMeta::read(r));
  d.currentDate = r.ub4Clr();
  d.dcbFlags = r.ub4();
  d.dcbMdbz = r.ub4();
  d.dcbMnpr = r.ub4();
  d.dcbMxpr = r.ub4();
  d.trailing = r.ub4Clr();
  return d;
}

void RowHeader::write(TtcWriter &w) const {
  w.u8(msg::RowHeader);
  w.u8(flags);
  w.ub2(numRequests);
  w.ub4(iteration);
  w.ub4(numIters);
  w.ub2(bufferLength);
  w.ub4Clr(bitVector);
  w.ub4Clr(rowId);
}

RowHeader RowHeader::read(TtcReader &r) {
  RowHeader h;
  h.flags = r.u8();
  h.numRequests = r.ub2();
  h.iteration = r.ub4();
  h.numIters = r.ub4();
  h.bufferLength = r.ub2();
  h.bitVector = r.ub4Clr();
  h.rowId = r.ub4Clr();
  return h;
}

void BitVector::write(TtcWriter &w) const {
  w.u8(msg::BitVector);
  w.ub2(numColumnsSent);
  w.raw(bits);
}

BitVector BitVector::read(TtcReader &r, int numColumns) {
  BitVector b;
  b.numColumnsSent = r.ub2();
  b.bits = r.raw((numColumns + 7) / 8);
  return b;
}

bool BitVector::isDuplicate(int column) const {
  const int byte = column / 8;
  if (byte >= bits.size()) return false;
  return (quint8(bits[byte]) & (1 << (column % 8))) == 0;
}

void IoVector::write(TtcWriter &w) const {
  w.u8(msg::IoVector);
  w.u8(flags);
  w.ub2(quint16(directions.size() & 0xFF));
  w.ub4(quint32(directions.size() >> 8));
  w.ub4(1);
  w.ub2(0);
  w.ub2(0);
  w.ub2(0);
  for (quint8 d : directions) w.u8(d);
}

IoVector IoVector::read(TtcReader &r) {
  IoVector v;
  v.flags = r.u8();
  const quint16 low = r.ub2();
  const quint32 high = r.ub4();
  const quint64 n = quint64(high) * 256 + low;
  TtcReader::checkCount(n, kMaxBinds, "bind direction");
  r.ub4();
  r.ub2();
  r.skip(r.ub2());
  r.skip(r.ub2());
  for (quint64 i = 0; i < n; ++i) v.directions.append(r.u8());
  return v;
}

void ExecParameters::write(TtcWriter &w, bool withRowCounts) const {
  w.u8(msg::Parameter);
  w.ub2(quint16(al8o4.size()));
  for (quint32 v : al8o4) w.ub4(v);
  w.ub2(0);
  w.ub2(quint16(pairs.size()));
  for (const auto &kv : pairs) {
    w.ub2(quint16(kv.key.size()));
    if (!kv.key.isEmpty()) w.clr(kv.key);
    w.ub2(quint16(kv.value.size()));
    if (!kv.value.isEmpty()) w.clr(kv.value);
    w.ub2(quint16(kv.flags));
  }
  w.ub2(0);
  if (withRowCounts) {
    w.ub4(quint32(dmlRowCounts.size()));
    for (quint64 c : dmlRowCounts) w.ub8(c);
  }
}

ExecParameters ExecParameters::read(TtcReader &r, bool withRowCounts) {
  ExecParameters p;
  const quint16 n = r.ub2();
  for (int i = 0; i < n; ++i) p.al8o4.append(r.ub4());
  r.skip(r.ub2());
  const quint16 kv = r.ub2();
  TtcReader::checkCount(kv, kMaxPairs, "key/value pair");
  for (int i = 0; i < kv; ++i) {
    KeyValue k;
    if (r.ub2() > 0) k.key = r.clr();
    if (r.ub2() > 0) k.value = r.clr();
    k.flags = r.ub2();
    p.pairs.append(k);
  }
  r.skip(r.ub2());
  if (withRowCounts) {
    const quint32 rows = r.ub4();
    TtcReader::checkCount(rows, 1u << 24, "DML row count");
    for (quint32 i = 0; i < rows; ++i) p.dmlRowCounts.append(r.ub8());
  }
  return p;
}

void ServerPiggyback::writeSync(TtcWriter &w, const QList<KeyValue> &pairs) const {
  w.u8(msg::ServerSidePiggyback);
  w.u8(5); // session state sync
  w.ub2(0);
  w.u8(0);
  w.ub4(quint32(pairs.size()));
  w.u8(0);
  for (const auto &kv : pairs) {
    w.ub2(quint16(kv.key.size()));
    if (!kv.key.isEmpty()) w.clr(kv.key);
    w.ub2(quint16(kv.value.size()));
    if (!kv.value.isEmpty()) w.clr(kv.value);
    w.ub2(quint16(kv.flags));
  }
  w.ub4(0);
}

void ServerPiggyback::skip(TtcReader &r) {
  const quint8 op = r.u8();
  switch (op) {
  case 1: // query cache invalidation
  case 3: // trace event
    break;
  case 2: { // OS pid
    const quint16 n = r.ub2();
    r.u8();
    r.skip(n);
    break;
  }
  case 5: { // session state sync
    r.ub2();
    r.u8();
    const quint32 n = r.ub4();
    TtcReader::checkCount(n, kMaxPairs, "session state pair");
    r.skip(1);
    for (quint32 i = 0; i < n; ++i) {
      if (r.ub2() > 0) r.skipClr();
      if (r.ub2() > 0) r.skipClr();
      r.ub2();
    }
    r.ub4();
    break;
  }
  case 4: { // session return
    r.ub2();
    r.u8();
    const quint16 n = r.ub2();
    if (n > 0) {
      r.u8();
      for (int i = 0; i < n; ++i) {
        if (r.ub2() > 0) r.skipClr();
        if (r.ub2() > 0) r.skipClr();
        r.ub2();
      }
    }
    r.ub4();
    r.ub4();
    r.ub2();
    break;
  }
  case 7: // LTXID
    if (r.ub4() > 0) r.skipClr();
    break;
  case 8: // replay context
    r.ub2();
    r.u8();
    r.ub4();
    r.ub4();
    r.u8();
    if (r.ub4() > 0) r.skipClr();
    break;
  case 9: // extended sync
    r.ub2();
    r.u8();
    break;
  case 10: // session signature
    r.ub2();
    r.u8();
    r.ub8();
    r.ub8();
    r.ub8();
    break;
  default:
    r.fail(QStringLiteral("unknown server piggyback %1").arg(op));
  }
}

} // namespace quarn::net
