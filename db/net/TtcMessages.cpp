#include "TtcMessages.h"

#include "Charsets.h"

namespace quarn::net {

namespace {
constexpr quint32 kMaxPairs = 1024;
constexpr quint32 kMaxColumns = 4096;
constexpr quint32 kMaxBinds = 65535;
constexpr quint32 kMaxCursors = 65535;
constexpr quint32 kMaxBatchErrors = 65535;
constexpr quint32 kMaxAl8i4 = 64;

QByteArray stripNul(QByteArray k) {
  while (k.endsWith('\0')) k.chop(1);
  return k;
}
} // namespace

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

// ---------------------------------------------------------------- authentication

void AuthRequest::write(TtcWriter &w, bool clrUser) const {
  header.write(w);
  w.u8(user.isEmpty() ? 0 : 1);
  w.ub4(quint32(user.size()));
  w.ub4(authMode);
  w.u8(1);
  w.ub4(quint32(pairs.size()));
  w.u8(1);
  w.u8(1);
  if (!user.isEmpty()) {
    if (clrUser) w.clr(user); else w.raw(user);
  }
  for (const auto &kv : pairs) w.keyValue(kv.key, kv.value, kv.flags);
}

AuthRequest AuthRequest::read(TtcReader &r, const FunctionHeader &h) {
  AuthRequest a;
  a.header = h;
  const quint8 hasUser = r.u8();
  const quint32 userLen = r.ub4();
  TtcReader::checkCount(userLen, 1024, "user name byte");
  a.authMode = r.ub4();
  r.u8();
  const quint32 numPairs = r.ub4();
  TtcReader::checkCount(numPairs, kMaxPairs, "key/value pair");
  r.u8();
  r.u8();
  if (hasUser && userLen > 0) {
    // Some drivers send the name as a CLR string, others as raw bytes whose
    // length was given above. A CLR name starts with its own length and is
    // followed by a key/value pair (UB4 length, then the same length again).
    bool clr = false;
    if (r.peekU8() == userLen && userLen <= 252) {
      if (r.available() >= qsizetype(userLen) + 4) {
        const char *p = r.view(0);
        const auto *u = reinterpret_cast<const uchar *>(p);
        const qsizetype after = 1 + qsizetype(userLen);
        clr = numPairs == 0 || (u[after] == 1 && u[after + 1] == u[after + 2]) || (u[after] == 0);
      } else {
        clr = true;
      }
    }
    a.userWasClr = clr;
    a.user = clr ? r.clr() : r.raw(userLen);
  }
  for (quint32 i = 0; i < numPairs; ++i) a.pairs.append(r.keyValue());
  return a;
}

QByteArray AuthRequest::value(const QByteArray &key) const {
  for (const auto &kv : pairs)
    if (stripNul(kv.key) == key) return kv.value;
  return QByteArray();
}

void AuthParameters::write(TtcWriter &w) const {
  w.u8(msg::Parameter);
  w.ub2(quint16(pairs.size()));
  for (const auto &kv : pairs) w.keyValue(kv.key, kv.value, kv.flags);
}

AuthParameters AuthParameters::read(TtcReader &r) {
  AuthParameters p;
  const quint16 n = r.ub2();
  TtcReader::checkCount(n, kMaxPairs, "key/value pair");
  for (int i = 0; i < n; ++i) p.pairs.append(r.keyValue());
  return p;
}

QByteArray AuthParameters::value(const QByteArray &key, bool *found) const {
  for (const auto &kv : pairs) {
    if (stripNul(kv.key) == key) {
      if (found) *found = true;
      return stripNul(kv.value);
    }
  }
  if (found) *found = false;
  return QByteArray();
}

quint32 AuthParameters::flags(const QByteArray &key) const {
  for (const auto &kv : pairs)
    if (stripNul(kv.key) == key) return kv.flags;
  return 0;
}

// ---------------------------------------------------------------- end of call

void ErrorInfo::write(TtcWriter &w) const {
  w.u8(msg::Error);
  w.ub4(callStatus);
  w.ub2(seq);
  w.ub4(currentRow);
  w.ub2(quint16(errorNum > 0xFFFF ? 0 : errorNum));
  w.ub2(0);
  w.ub2(0);
  w.ub2(cursorId);
  w.sb2(errorNum ? errorPos : 0);
  w.u8(sqlType);
  w.u8(fatal);
  w.u8(0);
  w.u8(0);
  w.u8(0);
  w.u8(warningFlags);
  writeRowIdFields(w, rowId);
  w.ub4(osError);
  w.u8(0);
  w.u8(callNumber);
  w.ub2(0);
  w.ub4(successIters);
  w.ub4(0); // logical rowid
  w.ub2(quint16(batchErrorCodes.size()));
  if (!batchErrorCodes.isEmpty()) {
    w.u8(0);
    for (quint16 c : batchErrorCodes) w.ub2(c);
  }
  w.ub4(quint32(batchErrorOffsets.size()));
  if (!batchErrorOffsets.isEmpty()) {
    w.u8(0);
    for (quint32 o : batchErrorOffsets) w.ub4(o);
  }
  w.ub2(quint16(batchErrorMessages.size()));
  if (!batchErrorMessages.isEmpty()) {
    w.u8(0);
    for (const QByteArray &m : batchErrorMessages) {
      w.ub2(quint16(qMin<qsizetype>(m.size(), 0xFFFF)));
      w.clr(m);
      w.u16be(0);
    }
  }
  w.ub4(errorNum);
  w.ub8(rowCount);
  if (w.caps().fieldVersion >= FieldVersion20_1) {
    w.ub4(0);
    w.ub4(0);
  }
  if (errorNum != 0) w.clr(message);
}

ErrorInfo ErrorInfo::read(TtcReader &r) {
  ErrorInfo e;
  e.callStatus = r.ub4();
  e.seq = r.ub2();
  e.currentRow = r.ub4();
  r.ub2();
  r.ub2();
  r.ub2();
  e.cursorId = r.ub2();
  e.errorPos = r.sb2();
  e.sqlType = r.u8();
  e.fatal = r.u8();
  r.u8();
  r.u8();
  r.u8();
  e.warningFlags = r.u8();
  e.rowId = readRowIdFields(r);
  e.osError = r.ub4();
  r.u8();
  e.callNumber = r.u8();
  r.ub2();
  e.successIters = r.ub4();
  if (r.ub4() > 0) r.skipClr();
  const quint16 numErrors = r.ub2();
  TtcReader::checkCount(numErrors, kMaxBatchErrors, "batch error");
  if (numErrors > 0) {
    const quint8 first = r.u8();
    for (int i = 0; i < numErrors; ++i) {
      if (first == 0xFE) r.ub4();
      e.batchErrorCodes.append(r.ub2());
    }
    if (first == 0xFE) r.skip(1);
  }
  const quint32 numOffsets = r.ub4();
  TtcReader::checkCount(numOffsets, kMaxBatchErrors, "batch error offset");
  if (numOffsets > 0) {
    const quint8 first = r.u8();
    for (quint32 i = 0; i < numOffsets; ++i) {
      if (first == 0xFE) r.ub4();
      e.batchErrorOffsets.append(r.ub4());
    }
    if (first == 0xFE) r.skip(1);
  }
  const quint16 numMessages = r.ub2();
  TtcReader::checkCount(numMessages, kMaxBatchErrors, "batch error message");
  if (numMessages > 0) {
    r.skip(1);
    for (int i = 0; i < numMessages; ++i) {
      r.ub2();
      e.batchErrorMessages.append(r.clr());
      r.skip(2);
    }
  }
  e.errorNum = r.ub4();
  e.rowCount = r.ub8();
  if (r.caps().fieldVersion >= FieldVersion20_1) {
    r.ub4();
    r.ub4();
  }
  if (e.errorNum != 0) e.message = r.clr();
  return e;
}

void StatusInfo::write(TtcWriter &w) const {
  w.u8(msg::Status);
  w.ub4(callStatus);
  w.ub2(seq);
}

StatusInfo StatusInfo::read(TtcReader &r) {
  StatusInfo s;
  s.callStatus = r.ub4();
  s.seq = r.ub2();
  return s;
}

void WarningInfo::write(TtcWriter &w) const {
  w.u8(msg::Warning);
  w.ub2(number);
  w.ub2(quint16(message.size()));
  w.ub2(flags);
  if (number != 0 && !message.isEmpty()) w.clr(message);
}

WarningInfo WarningInfo::read(TtcReader &r) {
  WarningInfo wi;
  wi.number = r.ub2();
  const quint16 len = r.ub2();
  wi.flags = r.ub2();
  if (wi.number != 0 && len > 0) wi.message = r.clr();
  return wi;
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
    for (int i = 0; i < 4; ++i) {
      const bool ptr = r.u8() != 0;
      present[i] = ptr && r.ub4() > 0;
    }
    r.u8();
    r.ub4();
    {
      const bool ptr = r.u8() != 0;
      present[4] = ptr && r.ub4() > 0;
    }
    r.u8();
    r.ub4();
    r.u8();
    r.ub4();
    {
      const bool ptr = r.u8() != 0;
      present[5] = ptr && r.ub4() > 0;
    }
    for (int i = 0; i < 6; ++i)
      if (present[i]) *targets[i] = r.clr();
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
  DescribeInfo d;
  d.leading = r.clr();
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
    w.clr(numberBytes(v));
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
