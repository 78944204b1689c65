// TTC call messages: the function header and the requests a client sends
// (execute, re-execute, fetch, LOB operations) with the piggybacked calls
// that travel before them.

#include "TtcMessages.h"
#include "TtcLimits.h"

namespace quarn::net {

using namespace ttclimit;

// ---------------------------------------------------------------- header

void FunctionHeader::write(TtcWriter &w) const {
  w.u8(messageType);
  w.u8(code);
  w.u8(seq);
  if (w.caps().fieldVersion >= FieldVersion23_1Ext1) w.ub8(token);
}

FunctionHeader FunctionHeader::read(TtcReader &r, quint8 messageType) {
  FunctionHeader h;
  h.messageType = messageType;
  h.code = r.u8();
  h.seq = r.u8();
  if (r.caps().fieldVersion >= FieldVersion23_1Ext1) h.token = r.ub8();
  return h;
}

// ---------------------------------------------------------------- execute

void BindMeta::write(TtcWriter &w) const {
  w.u8(oraType);
  w.u8(flags);
  w.u8(precision);
  w.u8(scale);
  w.ub4(bufferSize);
  w.ub4(maxArrayElements);
  w.ub8(contFlags);
  w.ub4(quint32(oid.size()));
  if (!oid.isEmpty()) w.clr(oid);
  w.ub2(version);
  w.ub2(charsetId);
  w.u8(csfrm);
  w.ub4(maxChars);
  if (w.caps().fieldVersion >= FieldVersion12_2) w.ub4(0);
}

BindMeta BindMeta::read(TtcReader &r) {
  BindMeta b;
  b.oraType = r.u8();
  b.flags = r.u8();
  b.precision = r.u8();
  b.scale = r.u8();
  b.bufferSize = r.ub4();
  b.maxArrayElements = r.ub4();
  b.contFlags = r.ub8(); // written as UB4 by some drivers, UB8 by others
  if (r.ub4() > 0) b.oid = r.clr();
  b.version = r.ub2();
  b.charsetId = r.ub2();
  b.csfrm = r.u8();
  b.maxChars = r.ub4();
  if (r.caps().fieldVersion >= FieldVersion12_2) r.ub4();
  return b;
}

void ExecuteRequest::write(TtcWriter &w, bool clrSql) const {
  header.write(w);
  w.ub4(options);
  w.ub4(cursorId);
  w.u8(hasSql ? 1 : 0);
  w.ub4(hasSql ? quint32(sql.size()) : 0);
  w.u8(1);
  w.ub4(13);
  w.u8(0);
  w.u8(0);
  w.u8(0);
  w.ub4(numIters);
  w.ub4(maxLongSize);
  w.u8(binds.isEmpty() ? 0 : 1);
  w.ub4(quint32(binds.size()));
  for (int i = 0; i < 5; ++i) w.u8(0);
  w.u8(defines.isEmpty() ? 0 : 1);
  w.ub4(quint32(defines.size()));
  w.ub4(regIdLow);
  w.u8(0);
  w.u8(1);
  w.u8(0);
  w.ub4(0);
  w.u8(0);
  w.ub4(0);
  w.ub4(regIdHigh);
  w.u8(dmlRowCounts ? 1 : 0);
  w.ub4(dmlRowCounts ? numExecs : 0);
  w.u8(dmlRowCounts ? 1 : 0);
  if (w.caps().fieldVersion >= FieldVersion12_2) {
    w.u8(0);
    w.ub4(0);
    w.u8(0);
    w.ub4(0);
    w.u8(0);
    if (w.caps().fieldVersion >= FieldVersion12_2Ext1) {
      w.u8(0);
      w.ub4(0);
    }
  }
  if (hasSql) {
    if (clrSql) w.clr(sql); else w.raw(sql);
  }
  for (quint32 v : al8i4) w.ub4(v);
  for (const auto &d : defines) d.write(w);
  for (const auto &b : binds) b.write(w);
}

ExecuteRequest ExecuteRequest::read(TtcReader &r, const FunctionHeader &h, bool rawSql) {
  ExecuteRequest e;
  e.header = h;
  e.options = r.ub4();
  e.cursorId = r.ub4();
  e.hasSql = r.u8() != 0;
  const quint32 sqlLen = r.ub4();
  TtcReader::checkCount(sqlLen, 64u << 20, "SQL text byte");
  r.u8();
  const quint32 al8i4Len = r.ub4();
  TtcReader::checkCount(al8i4Len, kMaxAl8i4, "al8i4");
  r.u8();
  r.u8();
  r.u8();
  e.numIters = r.ub4();
  e.maxLongSize = r.ub4();
  r.u8();
  const quint32 numBinds = r.ub4();
  TtcReader::checkCount(numBinds, kMaxBinds, "bind");
  for (int i = 0; i < 5; ++i) r.u8();
  r.u8();
  const quint32 numDefines = r.ub4();
  TtcReader::checkCount(numDefines, kMaxColumns, "define");
  e.regIdLow = r.ub4();
  r.u8();
  r.u8();
  r.u8();
  r.ub4();
  r.u8();
  r.ub4();
  e.regIdHigh = r.ub4();
  e.dmlRowCounts = r.u8() != 0;
  r.ub4();
  r.u8();
  if (r.caps().fieldVersion >= FieldVersion12_2) {
    r.u8();
    r.ub4();
    r.u8();
    r.ub4();
    r.u8();
    if (r.caps().fieldVersion >= FieldVersion12_2Ext1) {
      r.u8();
      r.ub4();
    }
  }
  if (e.hasSql && sqlLen > 0) e.sql = rawSql ? r.raw(sqlLen) : r.clr();
  for (quint32 i = 0; i < al8i4Len; ++i) {
    const quint32 v = r.ub4();
    if (i < 13) e.al8i4[i] = v;
  }
  e.numExecs = e.al8i4[1];
  for (quint32 i = 0; i < numDefines; ++i) e.defines.append(BindMeta::read(r));
  for (quint32 i = 0; i < numBinds; ++i) e.binds.append(BindMeta::read(r));
  return e;
}

void ReExecuteRequest::write(TtcWriter &w) const {
  header.write(w);
  w.ub4(cursorId);
  w.ub4(numIters);
  w.ub4(flags1);
  w.ub4(flags2);
}

ReExecuteRequest ReExecuteRequest::read(TtcReader &r, const FunctionHeader &h) {
  ReExecuteRequest e;
  e.header = h;
  e.cursorId = r.ub4();
  e.numIters = r.ub4();
  e.flags1 = r.ub4();
  e.flags2 = r.ub4();
  return e;
}

void FetchRequest::write(TtcWriter &w) const {
  header.write(w);
  w.ub4(cursorId);
  w.ub4(numRows);
}

FetchRequest FetchRequest::read(TtcReader &r, const FunctionHeader &h) {
  FetchRequest f;
  f.header = h;
  f.cursorId = r.ub4();
  f.numRows = r.ub4();
  return f;
}

void LobOpRequest::write(TtcWriter &w) const {
  header.write(w);
  w.u8(source.isEmpty() ? 0 : 1);
  w.ub4(quint32(source.size()));
  w.u8(dest.isEmpty() ? 0 : 1);
  w.ub4(quint32(dest.size()));
  w.ub4(0);
  w.ub4(0);
  w.u8(operation == lobop::CreateTemp ? 1 : 0);
  w.u8(0);
  const bool flagOp = operation == lobop::CreateTemp || operation == lobop::IsOpen ||
                      operation == lobop::FileExists || operation == lobop::FileIsOpen;
  w.u8(flagOp ? 1 : 0);
  w.ub4(operation);
  w.u8(0);
  w.u8(0);
  w.ub8(sourceOffset);
  w.ub8(destOffset);
  w.u8(sendAmount ? 1 : 0);
  w.u16be(0);
  w.u16be(0);
  w.u16be(0);
  w.raw(source);
  w.raw(dest);
  if (operation == lobop::CreateTemp) w.ub4(tempCharset);
  if (hasData) {
    w.u8(msg::LobData);
    w.clr(data);
  }
  if (sendAmount) w.ub8(amount);
}

LobOpRequest LobOpRequest::read(TtcReader &r, const FunctionHeader &h) {
  LobOpRequest l;
  l.header = h;
  const bool hasSource = r.u8() != 0;
  const quint32 srcLen = r.ub4();
  TtcReader::checkCount(srcLen, 4096, "LOB locator byte");
  const bool hasDest = r.u8() != 0;
  // without a destination some drivers put the temporary LOB's duration here
  const quint32 dstLen = r.ub4();
  TtcReader::checkCount(dstLen, 4096, "LOB locator byte");
  r.ub4();
  r.ub4();
  r.u8();
  r.u8();
  r.u8();
  l.operation = r.ub4();
  r.u8();
  r.u8();
  l.sourceOffset = r.ub8();
  l.destOffset = r.ub8();
  l.sendAmount = r.u8() != 0;
  r.u16be();
  r.u16be();
  r.u16be();
  if (hasSource) l.source = r.raw(srcLen);
  if (hasDest) l.dest = r.raw(dstLen);
  if (l.operation == lobop::CreateTemp) l.tempCharset = r.ub4();
  if (l.operation == lobop::Write) {
    if (r.u8() != msg::LobData) r.fail(QStringLiteral("LOB write without data"));
    l.hasData = true;
    l.data = r.clr();
  }
  if (l.sendAmount) l.amount = r.ub8();
  return l;
}

void Piggyback::writeCloseCursors(TtcWriter &w) const {
  header.write(w);
  w.u8(1);
  w.ub4(quint32(cursorIds.size()));
  for (quint32 id : cursorIds) w.ub4(id);
}

Piggyback Piggyback::read(TtcReader &r, const FunctionHeader &h) {
  Piggyback p;
  p.header = h;
  switch (h.code) {
  case fn::CloseCursors:
  case fn::CancelCursors: {
    r.u8();
    const quint32 n = r.ub4();
    TtcReader::checkCount(n, kMaxCursors, "cursor");
    for (quint32 i = 0; i < n; ++i) p.cursorIds.append(r.ub4());
    break;
  }
  case fn::SetSchema: {
    r.u8();
    const quint32 n = r.ub4();
    if (n > 0) p.schema = r.clr();
    break;
  }
  case fn::SetEndToEnd: {
    r.u8();
    r.u8();
    r.ub4(); // flags
    struct Field {
      bool present;
      QByteArray *target;
    };
    QByteArray *targets[] = {&p.clientId, &p.module, &p.action, &p.ecid, &p.clientInfo, &p.dbop};
    bool present[6];
    // each field: a pointer byte and a length, the length written also when
    // the pointer is 0; the values follow as bare bytes of those lengths
    quint32 lengths[6] = {};
    auto field = [&r](quint32 &length) {
      const bool ptr = r.u8() != 0;
      length = r.ub4();
      return ptr && length > 0;
    };
    for (int i = 0; i < 4; ++i) present[i] = field(lengths[i]);
    r.u8();
    r.ub4();
    present[4] = field(lengths[4]);
    r.u8();
    r.ub4();
    r.u8();
    r.ub4();
    present[5] = field(lengths[5]);
    for (int i = 0; i < 6; ++i)
      if (present[i]) *targets[i] = r.raw(qsizetype(lengths[i]));
    break;
  }
  case fn::AppContext: {
    const bool nsPtr = r.u8() != 0;
    if (nsPtr) r.ub4();
    r.u8();
    const quint32 n = r.ub4();
    TtcReader::checkCount(n, kMaxPairs, "application context value");
    r.ub2();
    r.u8();
    r.clr(); // namespace
    for (quint32 i = 0; i < n; ++i) r.keyValue();
    break;
  }
  case fn::LobOp: {
    // freeing temporary LOBs in one array call
    r.u8();
    const quint32 total = r.ub4();
    TtcReader::checkCount(total, 16u << 20, "LOB locator byte");
    r.u8();
    r.ub4();
    r.ub4();
    r.ub4();
    r.u8();
    r.u8();
    r.u8();
    r.ub4(); // operation
    r.u8();
    r.ub4();
    r.ub8();
    r.ub8();
    r.u8();
    for (int i = 0; i < 3; ++i) {
      r.u8();
      r.ub4();
    }
    p.tempLobs.append(r.raw(total));
    break;
  }
  default:
    r.fail(QStringLiteral("unsupported piggyback function %1").arg(h.code));
  }
  return p;
}

} // namespace quarn::net
