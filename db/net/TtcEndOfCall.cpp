// TTC end-of-call messages: the error/status block that closes every call,
// its batch errors, and the plain status and warning messages.

#include "TtcMessages.h"
#include "TtcLimits.h"

namespace quarn::net {

using namespace ttclimit;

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

} // namespace quarn::net
