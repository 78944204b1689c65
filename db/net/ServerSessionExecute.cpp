// The listener's execute calls: cursors, bind values read from the request,
// running the statement and its reply (describe, first rows, out binds, DML
// row counts).

#include "ServerSessionState.h"
#include "ReturningBinds.h"

#include "Charsets.h"

#include "db/SqlText.h"

#include <QSet>

namespace quarn::net {

namespace {

// The most rows one call may run when no values travel with them.
constexpr int kMaxRowsWithoutValues = 1000000;

// Wire description of an access-layer column.
ColumnMeta describeColumn(const Column &c, int position) {
  ColumnMeta m;
  m.name = c.name.toUtf8();
  m.nullable = c.nullable;
  m.position = quint16(position);
  auto text = [&](quint8 type, quint8 csfrm, int defaultSize) {
    m.oraType = type;
    m.csfrm = csfrm;
    m.charsetId = csfrm == ora::CsfrmNChar ? CharsetAL16UTF16 : CharsetAL32UTF8;
    const int chars = c.size > 0 ? c.size : defaultSize;
    const int perChar = csfrm == ora::CsfrmNChar ? 2 : (c.charUsed ? 4 : 1);
    m.size = quint32(chars);
    m.maxSize = quint32(qMin(chars * perChar, 32767));
  };
  switch (c.type) {
  case DataType::Number:
  case DataType::Boolean:
    m.oraType = ora::Number;
    m.precision = quint8(qBound(0, c.precision, 38));
    m.scale = qint8(qBound(-127, c.type == DataType::Boolean ? 0 : c.scale, 127));
    m.maxSize = 22;
    break;
  case DataType::BinaryFloat: m.oraType = ora::BinaryFloat; m.maxSize = 4; break;
  case DataType::BinaryDouble: m.oraType = ora::BinaryDouble; m.maxSize = 8; break;
  case DataType::Varchar2: text(ora::Varchar, ora::CsfrmImplicit, 4000); break;
  case DataType::Char: text(ora::Char, ora::CsfrmImplicit, 1); break;
  case DataType::NVarchar2: text(ora::Varchar, ora::CsfrmNChar, 2000); break;
  case DataType::NChar: text(ora::Char, ora::CsfrmNChar, 1); break;
  case DataType::Long:
    m.oraType = ora::Long;
    m.csfrm = ora::CsfrmImplicit;
    m.charsetId = CharsetAL32UTF8;
    break;
  case DataType::Date: m.oraType = ora::Date; m.maxSize = 7; break;
  case DataType::Timestamp: m.oraType = ora::Timestamp; m.maxSize = 11; m.scale = qint8(c.scale > 0 && c.scale <= 9 ? c.scale : 6); break;
  case DataType::TimestampTZ: m.oraType = ora::TimestampTZ; m.maxSize = 13; m.scale = qint8(c.scale > 0 && c.scale <= 9 ? c.scale : 6); break;
  case DataType::TimestampLTZ: m.oraType = ora::TimestampLTZ; m.maxSize = 11; m.scale = qint8(c.scale > 0 && c.scale <= 9 ? c.scale : 6); break;
  case DataType::IntervalYM: m.oraType = ora::IntervalYM; m.maxSize = 5; m.precision = 2; break;
  case DataType::IntervalDS:
    m.oraType = ora::IntervalDS;
    m.maxSize = 11;
    m.precision = quint8(c.precision > 0 && c.precision <= 9 ? c.precision : 2);
    m.scale = qint8(c.scale >= 0 && c.scale <= 9 ? c.scale : 6);
    break;
  case DataType::Raw: m.oraType = ora::Raw; m.maxSize = quint32(c.size > 0 ? qMin(c.size, 32767) : 2000); m.size = m.maxSize; break;
  case DataType::LongRaw: m.oraType = ora::LongRaw; break;
  case DataType::Clob: m.oraType = ora::Clob; m.csfrm = ora::CsfrmImplicit; m.charsetId = CharsetAL32UTF8; m.maxSize = 4000; break;
  case DataType::NClob: m.oraType = ora::Clob; m.csfrm = ora::CsfrmNChar; m.charsetId = CharsetAL16UTF16; m.maxSize = 4000; break;
  case DataType::Blob: m.oraType = ora::Blob; m.maxSize = 4000; break;
  case DataType::BFile: m.oraType = ora::BFile; m.maxSize = 530; break;
  // Fetched row ids travel in their binary fields (object, file, block,
  // slot), which thin clients turn back into the 18-character text.
  case DataType::RowId: m.oraType = ora::RowId; m.maxSize = 18; break;
  default: text(ora::Varchar, ora::CsfrmImplicit, 4000); break;
  }
  return m;
}

// "Created with compilation errors" travels as a flag of the end of call.
quint8 warningFlagsOf(const ExecResult &r) {
  for (const QString &w : r.warnings)
    if (w.startsWith(QLatin1String("ORA-24344"))) return 0x20;
  return 0;
}

// A REF CURSOR the backend handed out, held as a cursor of this session.
class SharedCursor : public DriverCursor {
public:
  explicit SharedCursor(std::shared_ptr<DriverCursor> c) : c_(std::move(c)) {}
  const QList<Column> &columns() const override { return c_->columns(); }
  bool fetch(int maxRows, std::vector<Row> &out) override { return c_->fetch(maxRows, out); }
  bool fetchInto(int maxRows, RowBatch &out) override { return c_->fetchInto(maxRows, out); }
  void close() override { c_->close(); }

private:
  std::shared_ptr<DriverCursor> c_;
};

} // namespace

ServerSession::Cursor *ServerSession::newCursor() {
  if (cursors_.size() >= kMaxOpenCursors) throw oraError(1000, "maximum open cursors exceeded");
  auto *c = new Cursor;
  while (nextCursor_ == 0 || cursors_.contains(nextCursor_)) ++nextCursor_;
  c->id = nextCursor_++;
  cursors_.insert(c->id, c);
  return c;
}

void ServerSession::describeRows(Cursor &c) {
  c.kind = StatementKind::Query;
  c.columns = c.rows->columns();
  c.wire.clear();
  c.hasLobs = false;
  for (int i = 0; i < c.columns.size(); ++i) {
    c.wire.append(describeColumn(c.columns[i], i + 1));
    if (isLobType(c.wire.back().oraType)) c.hasLobs = true;
  }
}

DescribeInfo ServerSession::describeOf(const Cursor &c) {
  DescribeInfo d;
  quint32 rowSize = 0;
  for (const ColumnMeta &m : std::as_const(c.wire)) rowSize += m.maxSize;
  d.maxRowSize = rowSize;
  d.columns = c.wire;
  return d;
}

// A result set a call opened becomes a cursor of its own, which the client
// fetches by id; its value on the wire is the describe and that id.
void ServerSession::writeOpenedCursor(TtcWriter &w, std::unique_ptr<DriverCursor> rows) {
  Cursor *c = newCursor();
  c->rows = std::move(rows);
  c->executed = true;
  describeRows(*c);
  describeOf(*c).writeBody(w);
  w.ub2(quint16(c->id));
}

void ServerSession::closeCursor(quint32 id) {
  Cursor *c = cursors_.take(id);
  if (!c) return;
  if (c->rows) {
    try {
      call([&] { c->rows->close(); });
    } catch (...) {
    }
  }
  delete c;
}

void ServerSession::prepareCursor(Cursor &c, const QByteArray &sql) {
  c.sql = QString::fromUtf8(sql);
  const StatementInfo info = SqlText::classify(c.sql);
  c.kind = info.kind;
  c.plsql = info.kind == StatementKind::PlSql;
  c.bindNames.clear();
  c.returning.clear();
  if (c.plsql) {
    c.bindNames = SqlText::paramNames(c.sql);
  } else {
    for (const SqlParamRef &p : SqlText::params(c.sql)) c.bindNames.append(p.name);
    c.returning = returningBinds(c.sql);
  }
  c.binds.clear();
  c.directions.clear();
  c.columns.clear();
  c.wire.clear();
  c.fetchTypes.clear();
  c.hasLobs = false;
  c.executed = false;
  c.exhausted = false;
  c.fetched = 0;
  c.previous.clear();
  c.dropPending();
}

Value ServerSession::readBindValue(TtcReader &r, const BindMeta &b) {
  switch (b.oraType) {
  case ora::Clob:
  case ora::Blob: {
    const quint32 n = r.ub4();
    if (n == 0) return Value();
    const QByteArray loc = r.clr();
    LobEntry *e = findLob(loc);
    if (!e) throw oraError(22922, "nonexistent LOB value");
    return e->oraType == ora::Clob ? Value::text(e->text) : Value::bytes(e->bytes);
  }
  case ora::Cursor:
    // A cursor variable to be opened by the call: a count, then the id of
    // a cursor the client already holds (none here).
    if (r.ub4() != 0) r.ub4();
    return Value();
  default:
    return readColumnValue(r, b.oraType, b.csfrm);
  }
}

QList<ServerSession::BindRow> ServerSession::readBindRows(TtcReader &r, const Cursor &c, int rows, bool skipOutBinds) {
  QList<BindRow> out;
  if (c.binds.isEmpty()) return out;
  QList<int> order, longOnes;
  for (int i = 0; i < c.binds.size(); ++i) {
    if (skipOutBinds && i < c.directions.size() && c.directions[i] == bind::DirOut) continue;
    if (c.returning.value(i)) continue;   // filled by the statement, never sent
    const BindMeta &b = c.binds[i];
    if (!c.plsql && !b.isArray() && b.bufferSize > quint32(caps_.maxStringSize)) longOnes.append(i);
    else order.append(i);
  }
  order += longOnes;
  if (order.isEmpty()) {
    // Only binds the statement returns into: no values came, one run per row.
    // Nothing but the announced count drives these runs, so a count beyond
    // any real array call is refused instead of trusted.
    if (rows > kMaxRowsWithoutValues)
      throw ProtocolError(QStringLiteral("%1 rows announced without values").arg(rows));
    if (c.returning.contains(true))
      for (int row = 0; row < rows; ++row) out.append(BindRow{QList<Value>(c.binds.size()), {}});
    return out;
  }
  // The call announces how many rows follow; a row may start in the next
  // packet of the request, so the end of this packet's bytes is no end.
  for (int row = 0; row < rows; ++row) {
    if (r.u8() != msg::RowData) throw ProtocolError(QStringLiteral("bind values expected"));
    BindRow br;
    br.values.resize(c.binds.size());
    for (int i : order) {
      const BindMeta &b = c.binds[i];
      if (b.isArray()) {
        const quint32 n = r.ub4();
        TtcReader::checkCount(n, qMax<quint32>(b.maxArrayElements, 1) * 4 + 65536, "array element");
        QList<Value> arr;
        for (quint32 k = 0; k < n; ++k) arr.append(readBindValue(r, b));
        br.arrays.insert(i, arr);
      } else {
        br.values[i] = readBindValue(r, b);
      }
    }
    out.append(br);
  }
  return out;
}

QList<Param> ServerSession::makeParams(const Cursor &c, const BindRow &row, QList<int> *kept) const {
  QList<Param> ps;
  const bool named = c.bindNames.size() == c.binds.size();
  QSet<QString> seen;
  for (int i = 0; i < c.binds.size(); ++i) {
    const BindMeta &b = c.binds[i];
    Param p;
    if (named) {
      p.name = c.bindNames[i];
      // a name repeated in a SQL statement arrives once per occurrence
      if (seen.contains(p.name)) continue;
      seen.insert(p.name);
    }
    p.type = dataTypeOfWire(b.oraType, b.csfrm);
    p.direction = c.plsql ? ParamDirection::InOut : c.returning.value(i) ? ParamDirection::Out : ParamDirection::In;
    p.size = int(qMin<quint32>(b.bufferSize, 0x7FFFFFFF));
    if (i < row.values.size()) p.value = row.values[i];
    if (b.isArray()) {
      p.isArray = true;
      p.arraySize = int(qMin<quint32>(b.maxArrayElements, 1u << 20));
      p.array = row.arrays.value(i);
    }
    ps.append(p);
    if (kept) kept->append(i);
  }
  return ps;
}

void ServerSession::writeReturnedValues(TtcWriter &w, const Cursor &c, const QList<Param> &params, qint64 rows) {
  const bool named = c.bindNames.size() == c.binds.size();
  w.u8(msg::RowData);
  for (int i = 0; i < c.binds.size(); ++i) {
    if (!c.returning.value(i)) continue;
    const BindMeta &b = c.binds[i];
    const Param *p = nullptr;
    if (named) {
      for (const Param &q : params)
        if (q.name == c.bindNames[i]) p = &q;
    } else if (i < params.size()) {
      p = &params[i];
    }
    // The engine returns into a bind from one row at most.
    const quint32 n = rows > 0 ? 1 : 0;
    w.ub4(n);
    for (quint32 k = 0; k < n; ++k) {
      const Value v = p ? p->value : Value();
      if (isLobType(b.oraType)) writeLobColumn(w, b.oraType, b.csfrm, v);
      else writeColumnValue(w, b.oraType, b.csfrm, v);
      w.sb4(0);
    }
  }
}

void ServerSession::onExecute(TtcReader &r, const ExecuteRequest &req) {
  requireSession();
  Cursor *c = nullptr;
  if (req.cursorId == 0) {
    c = newCursor();
    prepareCursor(*c, req.sql);
  } else {
    c = cursors_.value(req.cursorId);
    if (!c) throw oraError(1001, "invalid cursor");
    if (c->sql.isEmpty() && !(req.hasSql && !req.sql.isEmpty()) && !(req.options & exec::Execute)) {
      // A cursor a call opened has no text to run again: the client
      // defines its columns and fetches it with this call.
      if (!req.defines.isEmpty()) {
        c->fetchTypes.clear();
        for (const BindMeta &d : req.defines) c->fetchTypes.append(d.oraType);
      }
      replyRows(*c, (req.options & exec::Fetch) && req.numIters > 0, req.numIters);
      return;
    }
    if (req.hasSql && !req.sql.isEmpty()) {
      if (c->rows) {
        call([&] { c->rows->close(); });
        c->rows.reset();
      }
      prepareCursor(*c, req.sql);
    }
  }
  if (!req.defines.isEmpty()) {
    c->fetchTypes.clear();
    for (const BindMeta &d : req.defines) c->fetchTypes.append(d.oraType);
  }
  if (!req.binds.isEmpty()) c->binds = req.binds;
  // A PL/SQL block bound with several rows runs once per row, like DML.
  const int rows = c->kind == StatementKind::Query ? 1 : int(qMax<quint32>(req.numExecs, 1));
  const QList<BindRow> bindRows = readBindRows(r, *c, req.binds.isEmpty() ? 0 : rows, false);

  TtcWriter w(&caps_);
  const bool defineOnly = (req.options & exec::Define) && !(req.options & (exec::Execute | exec::Describe));
  if (defineOnly && c->executed) {
    writeEndOfCall(w, c->id, c->fetched);
    reply(w);
    return;
  }
  const bool dmlCounts = req.dmlRowCounts || (req.al8i4[9] & exec::FlagDmlRowCounts);
  runStatement(w, *c, bindRows, req.options, req.numIters, true, dmlCounts);
  reply(w);
  startReadAhead(*c);
}

void ServerSession::onReExecute(TtcReader &r, const ReExecuteRequest &req) {
  requireSession();
  Cursor *c = cursors_.value(req.cursorId);
  if (!c) throw oraError(1001, "invalid cursor");
  const bool query = c->kind == StatementKind::Query;
  const int rows = query ? 1 : int(qMax<quint32>(req.numIters, 1));
  const QList<BindRow> bindRows = readBindRows(r, *c, rows, true);
  quint32 options = exec::Execute;
  quint32 fetchRows = 0;
  if (req.header.code == fn::ReExecuteAndFetch) {
    options |= exec::Fetch;
    fetchRows = req.numIters;
  }
  if (req.flags2 & exec::ReExecCommit) options |= exec::Commit;
  TtcWriter w(&caps_);
  runStatement(w, *c, bindRows, options, fetchRows, false, false);
  reply(w);
  startReadAhead(*c);
}

void ServerSession::runStatement(TtcWriter &w, Cursor &c, const QList<BindRow> &bindRows, quint32 options,
                                 quint32 numIters, bool fullExecute, bool dmlRowCounts) {
  if (c.rows) {
    call([&] { c.rows->close(); });
    c.rows.reset();
  }
  c.exhausted = false;
  c.fetched = 0;
  c.previous.clear();
  c.dropPending();
  c.executed = true;
  if (opts_.serverPiggybacks) ServerPiggyback().writeSync(w, {});
  quint64 affected = 0;
  QList<quint64> perRow;
  QList<Param> params;
  int row = 0;
  // With batch errors each failing row of an array DML call is reported
  // and the others still run; without, the first failing row ends the call.
  const bool batchErrors = (options & exec::BatchErrors) && !c.plsql && c.kind != StatementKind::Query;
  QList<std::pair<int, DbException>> failed;
  // The values a DML statement returns into its binds: one ROW_DATA per run.
  const bool returning = !c.plsql && c.returning.contains(true);
  TtcWriter returned(&caps_);
  try {
    ExecResult res;
    const int execs = bindRows.isEmpty() ? 1 : int(bindRows.size());
    // Array DML runs as one batch of the connection (the statement prepared
    // once for all rows) when nothing per row has to come back.
    bool asBatch = execs > 1 && !c.plsql && !returning && !dmlRowCounts && c.kind == StatementKind::Dml;
    for (const BindMeta &b : std::as_const(c.binds))
      if (b.isArray()) asBatch = false;
    if (asBatch) {
      // the binds kept as parameters (a repeated name arrives once per occurrence)
      QList<int> kept;
      const QList<Param> shape = makeParams(c, bindRows[0], &kept);
      QList<QList<Value>> values;
      values.reserve(execs);
      for (const BindRow &br : bindRows) {
        QList<Value> v;
        v.reserve(kept.size());
        for (int i : std::as_const(kept)) v.append(i < br.values.size() ? br.values[i] : Value());
        values.append(std::move(v));
      }
      BatchResult done;
      try {
        call([&] { done = conn_->executeBatch(c.sql, shape, values, batchErrors); });
      } catch (const BatchException &e) {
        // the rows before the failing one stay applied
        row = e.row();
        affected = quint64(qMax<qint64>(e.rowsAffected(), 0));
        throw DbException(e.error());
      }
      affected = quint64(qMax<qint64>(done.rowsAffected, 0));
      for (const BatchError &be : std::as_const(done.errors)) failed.append({be.row, DbException(be.error)});
      row = execs;
    }
    for (row = asBatch ? execs : 0; row < execs; ++row) {
      params = bindRows.isEmpty() ? QList<Param>() : makeParams(c, bindRows[row]);
      try {
        call([&] { res = conn_->execute(c.sql, params); });
      } catch (const DbException &e) {
        if (!batchErrors || dynamic_cast<const ProtocolError *>(&e)) throw;
        failed.append({row, e});
        perRow.append(0);
        continue;
      }
      if (res.cursor) break;
      affected += quint64(qMax<qint64>(res.rowsAffected, 0));
      perRow.append(quint64(qMax<qint64>(res.rowsAffected, 0)));
      if (returning) writeReturnedValues(returned, c, params, res.rowsAffected);
    }
    if (options & exec::Commit) call([&] { conn_->commit(); });
    if (!failed.isEmpty()) {
      if (dmlRowCounts) {
        ExecParameters p;
        p.dmlRowCounts = perRow;
        p.write(w, true);
      }
      const DbException arrayErrors = oraError(24381, "error(s) in array DML");
      ErrorInfo e = endOfCall(c.id, affected, &arrayErrors);
      e.successIters = quint32(bindRows.size() - failed.size());
      for (const auto &[at, err] : std::as_const(failed)) {
        e.batchErrorCodes.append(quint16(qBound(0, err.code(), 0xFFFF)));
        e.batchErrorOffsets.append(quint32(at));
        e.batchErrorMessages.append(oraText(err).trimmed());
      }
      e.write(w);
      return;
    }

    if (res.cursor) {
      c.rows = std::move(res.cursor);
      describeRows(c);
      if (fullExecute) describeOf(c).write(w);
      // LOB columns need the client's defines before rows can be sent.
      if ((options & exec::Fetch) && numIters > 0 && (!c.hasLobs || !c.fetchTypes.isEmpty())) fetchInto(w, c, numIters);
      if (c.exhausted) {
        const DbException done = oraError(1403, "no data found");
        writeEndOfCall(w, c.id, c.fetched, &done);
      } else {
        writeEndOfCall(w, c.id, c.fetched);
      }
      return;
    }

    if (c.plsql && bindRows.size() > 1) {
      // Clients bind several rows to a block only when it has no out binds:
      // nothing to send back but the rows done.
      writeEndOfCall(w, c.id, affected, nullptr, warningFlagsOf(res));
      return;
    }
    if (c.plsql) {
      IoVector io;
      for (int i = 0; i < c.binds.size(); ++i) io.directions.append(bind::DirInOut);
      c.directions = io.directions;
      QHash<QString, const Param *> byName;
      for (const Param &p : std::as_const(params))
        if (!p.name.isEmpty()) byName.insert(p.name, &p);
      TtcWriter values(&caps_);
      const bool named = c.bindNames.size() == c.binds.size();
      for (int i = 0; i < c.binds.size(); ++i) {
        const BindMeta &b = c.binds[i];
        const Param *p = named ? byName.value(c.bindNames[i]) : (i < params.size() ? &params[i] : nullptr);
        if (b.oraType == ora::Cursor && !b.isArray()) {
          if (p && p->cursor) {
            values.u8(1);
            writeOpenedCursor(values, std::make_unique<SharedCursor>(p->cursor));
          } else {
            values.u8(0);
          }
          values.sb4(0);
          continue;
        }
        auto one = [&](const Value &v) {
          try {
            if (isLobType(b.oraType)) writeLobColumn(values, b.oraType, b.csfrm, v);
            else writeColumnValue(values, b.oraType, b.csfrm, v);
          } catch (const DbException &) {
            throw oraError(6502, "PL/SQL: numeric or value error");
          }
          values.sb4(0);
        };
        if (b.isArray()) {
          const QList<Value> arr = p ? p->array : QList<Value>();
          values.ub4(quint32(arr.size()));
          for (const Value &v : arr) one(v);
        } else {
          one(p ? p->value : Value());
        }
      }
      if (!c.binds.isEmpty()) {
        io.write(w);
        w.u8(msg::RowData);
        w.raw(values.data());
      }
      if (!res.implicitResults.empty()) {
        w.u8(msg::ImplicitResultset);
        w.ub4(quint32(res.implicitResults.size()));
        for (std::unique_ptr<DriverCursor> &rc : res.implicitResults) {
          w.u8(0);
          writeOpenedCursor(w, std::move(rc));
        }
      }
      writeEndOfCall(w, c.id, quint64(qMax<qint64>(res.rowsAffected, 0)), nullptr, warningFlagsOf(res));
      return;
    }

    if (returning) w.raw(returned.data());
    if (dmlRowCounts) {
      ExecParameters p;
      p.dmlRowCounts = perRow;
      p.write(w, true);
    }
    writeEndOfCall(w, c.id, affected, nullptr, warningFlagsOf(res), res.lastRowId);
  } catch (const DbException &e) {
    if (dynamic_cast<const ProtocolError *>(&e)) throw;
    ErrorInfo info = endOfCall(c.id, affected, &e);
    info.successIters = quint32(row); // the rows before the failing one stay applied
    info.write(w);
  }
}

} // namespace quarn::net
