#include "ResponseDecoder.h"

namespace quarn::net {

namespace {

bool isLob(quint8 t) { return t == ora::Clob || t == ora::Blob || t == ora::BFile; }

bool needsTrailer(quint8 t, quint32 maxSize, const TtcCaps &caps) {
  return t == ora::Long || t == ora::LongRaw || maxSize > quint32(caps.maxStringSize);
}

} // namespace

Value decodeValue(TtcReader &r, quint8 oraType, quint8 csfrm, bool lobPrefetch, LobValue *lob) {
  if (isLob(oraType)) {
    const quint32 n = r.ub4();
    if (n == 0) return Value();
    LobValue l;
    if (oraType != ora::BFile && lobPrefetch) {
      l.length = r.ub8();
      l.chunkSize = r.ub4();
    }
    l.locator = r.clr();
    if (lob) *lob = l;
    return Value::bytes(l.locator);
  }
  if (oraType == ora::Cursor) r.fail(QStringLiteral("REF CURSOR values are not supported"));
  return readColumnValue(r, oraType, csfrm);
}

Response decodeResponse(TtcReader &r, ResponseKind kind, ResponseContext &ctx) {
  Response resp;
  QByteArray bitVector;
  int outBindIndex = 0;
  QList<int> outBinds; // indexes into ctx.binds of the values that come back
  for (int guard = 0;; ++guard) {
    if (guard > 10000000) r.fail(QStringLiteral("response does not end"));
    const quint8 type = r.u8();
    switch (type) {
    case msg::Protocol:
      resp.protocol = ProtocolResponse::read(r);
      if (!ctx.endOfRequestMarkers) return resp;
      break;
    case msg::DataTypes:
      resp.dataTypes = DataTypesResponse::read(r, ctx.tzExtension);
      if (!ctx.endOfRequestMarkers) return resp;
      break;
    case msg::Parameter:
      if (kind == ResponseKind::Auth) {
        resp.authParameters = AuthParameters::read(r);
      } else if (kind == ResponseKind::LobOp) {
        resp.lobLocator = r.raw(ctx.lobLocatorSize);
        if (ctx.lobOperation == lobop::CreateTemp) {
          r.ub2(); // character set of the new LOB
          r.u8();
        }
        if (ctx.lobOpAmount) resp.lobAmount = r.sb8();
        if (ctx.lobOperation == lobop::IsOpen || ctx.lobOperation == lobop::FileExists ||
            ctx.lobOperation == lobop::FileIsOpen)
          resp.lobFlag = r.u8() != 0;
      } else {
        resp.execParameters = ExecParameters::read(r, ctx.dmlRowCounts);
      }
      break;
    case msg::DescribeInfo: {
      DescribeInfo d = DescribeInfo::read(r);
      ctx.columns = d.columns;
      ctx.fetchTypes.clear();
      ctx.previousRow.clear();
      resp.describe = std::move(d);
      break;
    }
    case msg::RowHeader: {
      const RowHeader h = RowHeader::read(r);
      if (!h.bitVector.isEmpty()) bitVector = h.bitVector;
      break;
    }
    case msg::BitVector: {
      const BitVector b = BitVector::read(r, int(ctx.columns.size()));
      bitVector = b.bits;
      break;
    }
    case msg::RowData: {
      if (resp.ioVector) {
        // out binds of a PL/SQL call, in bind order
        for (int idx : outBinds) {
          if (idx >= ctx.binds.size()) r.fail(QStringLiteral("more out values than binds"));
          const BindMeta &b = ctx.binds.at(idx);
          if (b.isArray()) {
            const quint32 n = r.ub4();
            TtcReader::checkCount(n, 1u << 20, "array element");
            QList<Value> arr;
            for (quint32 i = 0; i < n; ++i) {
              arr.append(decodeValue(r, b.oraType, b.csfrm, r.caps().lobPrefetch, nullptr));
              r.sb4();
            }
            resp.outArrays.append(arr);
            resp.outValues.append(Value());
          } else if (b.oraType == ora::Cursor) {
            const quint8 present = r.u8();
            if (present != 0 && present != 0xFF) {
              CursorRef c;
              c.columns = DescribeInfo::readBody(r).columns;
              c.cursorId = r.ub2();
              resp.outCursors.insert(int(resp.outValues.size()), c);
            }
            r.sb4();
            resp.outValues.append(Value());
            resp.outArrays.append(QList<Value>());
          } else {
            resp.outValues.append(decodeValue(r, b.oraType, b.csfrm, r.caps().lobPrefetch, nullptr));
            r.sb4();
            resp.outArrays.append(QList<Value>());
          }
          ++outBindIndex;
        }
        break;
      }
      if (!ctx.returningBinds.isEmpty() && ctx.columns.isEmpty()) {
        for (int idx : ctx.returningBinds) {
          if (idx >= ctx.binds.size()) r.fail(QStringLiteral("more returned values than binds"));
          const BindMeta &b = ctx.binds.at(idx);
          const quint32 n = r.ub4();
          TtcReader::checkCount(n, 1u << 20, "returned row");
          QList<Value> arr;
          for (quint32 i = 0; i < n; ++i) {
            arr.append(decodeValue(r, b.oraType, b.csfrm, r.caps().lobPrefetch, nullptr));
            r.sb4();
          }
          resp.outValues.append(arr.isEmpty() ? Value() : arr.first());
          resp.outArrays.append(arr);
        }
        break;
      }
      if (ctx.columns.isEmpty()) r.fail(QStringLiteral("row data without a describe"));
      if (ctx.rowSink) {
        ctx.rowSink(r, bitVector);
        if (!bitVector.isEmpty()) bitVector.clear();
        break;
      }
      Row row;
      row.reserve(size_t(ctx.columns.size()));
      std::vector<LobValue> lobs;
      for (int c = 0; c < ctx.columns.size(); ++c) {
        const ColumnMeta &col = ctx.columns.at(c);
        const quint8 t = c < ctx.fetchTypes.size() && ctx.fetchTypes.at(c) ? ctx.fetchTypes.at(c) : col.oraType;
        const int byte = c / 8;
        if (!bitVector.isEmpty() && byte < bitVector.size() && !(quint8(bitVector[byte]) & (1 << (c % 8)))) {
          if (size_t(c) >= ctx.previousRow.size()) r.fail(QStringLiteral("repeated column without a previous row"));
          row.push_back(ctx.previousRow[size_t(c)]);
          continue;
        }
        if (col.maxSize == 0 && t != ora::Long && t != ora::LongRaw && t != ora::URowId) {
          row.push_back(Value());
          continue;
        }
        LobValue lob;
        row.push_back(decodeValue(r, t, col.csfrm, r.caps().lobPrefetch, &lob));
        if (isLob(t)) lobs.push_back(lob);
        if (!isLob(t) && needsTrailer(t, col.maxSize, r.caps())) {
          r.sb4();
          r.ub4();
        }
      }
      bitVector.clear();
      ctx.previousRow = row;
      resp.rows.push_back(std::move(row));
      resp.rowLobs.push_back(std::move(lobs));
      break;
    }
    case msg::IoVector: {
      resp.ioVector = IoVector::read(r);
      outBinds.clear();
      for (int i = 0; i < resp.ioVector->directions.size(); ++i)
        if (resp.ioVector->directions.at(i) != bind::DirIn) outBinds.append(i);
      break;
    }
    case msg::LobData:
      resp.lobData = r.clr();
      resp.hasLobData = true;
      break;
    case msg::Warning:
      resp.warnings.append(WarningInfo::read(r));
      break;
    case msg::ServerSidePiggyback:
      ServerPiggyback::skip(r);
      break;
    case msg::FlushOutBinds:
      resp.flushOutBinds = true;
      return resp;
    case msg::ImplicitResultset: {
      const quint32 n = r.ub4();
      TtcReader::checkCount(n, 65536, "implicit result");
      for (quint32 i = 0; i < n; ++i) {
        r.raw(r.u8());
        CursorRef c;
        c.columns = DescribeInfo::readBody(r).columns;
        c.cursorId = r.ub2();
        resp.implicitResults.append(c);
      }
      break;
    }
    case msg::Renegotiate:
      resp.renegotiate = true;
      return resp;
    case msg::Token:
      r.ub8();
      break;
    case msg::Error:
      resp.error = ErrorInfo::read(r);
      if (!ctx.endOfRequestMarkers) return resp;
      break;
    case msg::Status:
      resp.status = StatusInfo::read(r);
      if (!ctx.endOfRequestMarkers) return resp;
      break;
    case msg::EndOfRequest:
      return resp;
    default:
      r.fail(QStringLiteral("unexpected message type %1").arg(type));
    }
  }
}

} // namespace quarn::net
