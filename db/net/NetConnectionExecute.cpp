// Statement execution of the "net" driver: bind planning, the execute and
// re-execute calls, PL/SQL out values, LOB binds through temporary LOBs.
#include "Charsets.h"
#include "NetConnection.h"
#include "NetCursor.h"
#include "ReturningBinds.h"

#include "db/SqlText.h"

#include <QRegularExpression>

namespace quarn::net {

namespace {

constexpr int kStatementCacheSize = 20;
// This is the byte size of each BLOB piece. CLOB pieces take a quarter of it in UTF-16 units (8000
// units per piece).
constexpr int kLobWriteChunk = 32000;

// One entry per placeholder, in the order the server numbers them. Several entries may point at
// the same param.
struct WireBind {
  int param = -1;       // index into the caller's params; -1 binds NULL
  BindMeta meta;
  bool lob = false;     // the value travels in a temporary LOB
  bool late = false;    // LONG-sized: its value goes after the others
  QByteArray locator;
};

// For example, ":empno" gives "EMPNO" and ":\"Mixed\"" gives "Mixed", so placeholder and param
// names compare after the same case rule.
QString bindKey(QString n) {
  n = n.trimmed();
  if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
  if (n.size() >= 2 && n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) return n.mid(1, n.size() - 2);
  return n.toUpper();
}

// For example, a time with a UTC offset becomes TimestampTZ, 10:00:00.000 becomes Date and
// 10:00:00.250 becomes Timestamp. Null falls back to Varchar2.
DataType typeOfValue(const Value &v) {
  switch (v.kind()) {
  case Value::Kind::Integer:
  case Value::Kind::Number: return DataType::Number;
  case Value::Kind::Double: return DataType::BinaryDouble;
  case Value::Kind::DateTime: {
    const QDateTime dt = v.toDateTime();
    if (dt.timeSpec() == Qt::OffsetFromUTC) return DataType::TimestampTZ;
    return dt.time().msec() == 0 ? DataType::Date : DataType::Timestamp;
  }
  case Value::Kind::Bytes: return DataType::Raw;
  case Value::Kind::Text:
  case Value::Kind::Null: return DataType::Varchar2;
  }
  return DataType::Varchar2;
}

// A declared type wins. Otherwise the type comes from the scalar value, then from the first
// non-null array element, and finally falls back to Varchar2.
DataType effectiveType(const Param &p) {
  if (p.type != DataType::Unknown) return p.type;
  if (!p.value.isNull()) return typeOfValue(p.value);
  for (const Value &v : p.array)
    if (!v.isNull()) return typeOfValue(v);
  return DataType::Varchar2;
}

// Encoded size of a text or raw value, as it will travel. Counted without
// converting: array binds ask this of every value of every row.
int wireLength(const Value &v, bool nchar) {
  switch (v.kind()) {
  case Value::Kind::Null: return 0;
  case Value::Kind::Bytes: return int(v.toBytes().size());
  case Value::Kind::DateTime: return v.toDateTime().time().msec() ? 23 : 19;   // its text, "yyyy-MM-dd HH:mm:ss[.zzz]"
  default: break;
  }
  const QString s = v.toString();
  if (nchar) return int(s.size() * 2);
  qsizetype n = 0;
  const auto *c = reinterpret_cast<const char16_t *>(s.utf16());
  const qsizetype len = s.size();
  for (qsizetype i = 0; i < len; ++i) {
    const char16_t u = c[i];
    if (u < 0x80) n += 1;
    else if (u < 0x800) n += 2;
    else if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(c[i + 1])) n += 4, ++i;
    else n += 3;   // a lone surrogate becomes U+FFFD, three bytes as well
  }
  return int(n);
}

// Fixed buffer sizes keep the signature stable between executions, so the
// statement cache hits for values of different lengths.
quint32 bucket(int n, int maxString) {
  if (n <= 4000) return 4000;
  return quint32(qMax(n, maxString));
}

// Besides the returned metadata, *lob marks a value to be sent through a temporary LOB, and *late
// marks a LONG-typed value to be written after the others (PL/SQL never sets it).
BindMeta metaFor(const Param &p, bool plsql, int maxString, bool *lob, bool *late) {
  BindMeta m;
  m.flags = bind::UseIndicators;
  *lob = false;
  *late = false;
  const DataType t = effectiveType(p);
  const bool out = p.direction != ParamDirection::In;
  const bool nchar = t == DataType::NVarchar2 || t == DataType::NChar || t == DataType::NClob;
  auto text = [&](quint8 type) {
    m.oraType = type;
    m.csfrm = nchar ? ora::CsfrmNChar : ora::CsfrmImplicit;
    m.charsetId = quint16(nchar ? CharsetAL16UTF16 : CharsetAL32UTF8);
  };
  int longest = p.isArray ? 0 : wireLength(p.value, nchar);
  for (const Value &v : p.array) longest = qMax(longest, wireLength(v, nchar));
  // An out bind reserves room for its return value. For example, size 100 gives 400 bytes, or 200
  // for nchar; with no size it is 32767 in PL/SQL and 4000 elsewhere, and it never exceeds 32767.
  if (out) longest = qMax(longest, p.size > 0 ? qMin(p.size * (nchar ? 2 : 4), 32767) : (plsql ? 32767 : 4000));
  switch (t) {
  case DataType::Number:
  case DataType::Boolean: m.oraType = ora::Number; m.bufferSize = 22; break;
  case DataType::BinaryFloat: m.oraType = ora::BinaryFloat; m.bufferSize = 4; break;
  case DataType::BinaryDouble: m.oraType = ora::BinaryDouble; m.bufferSize = 8; break;
  case DataType::Date: m.oraType = ora::Date; m.bufferSize = 7; break;
  case DataType::Timestamp: m.oraType = ora::Timestamp; m.bufferSize = 11; break;
  case DataType::TimestampLTZ: m.oraType = ora::TimestampLTZ; m.bufferSize = 11; break;
  case DataType::TimestampTZ: m.oraType = ora::TimestampTZ; m.bufferSize = 13; break;
  case DataType::IntervalYM: m.oraType = ora::IntervalYM; m.bufferSize = 5; break;
  case DataType::IntervalDS: m.oraType = ora::IntervalDS; m.bufferSize = 11; break;
  case DataType::Cursor: m.oraType = ora::Cursor; m.bufferSize = 0; break;
  case DataType::Clob:
  case DataType::NClob:
  case DataType::Blob:
    // Only scalar in-values travel as a LOB locator. Out or array LOB binds fall through to inline
    // RAW or VARCHAR below.
    if (!out && !p.isArray) {
      *lob = true;
      m.oraType = t == DataType::Blob ? ora::Blob : ora::Clob;
      if (t != DataType::Blob) text(ora::Clob);
      m.bufferSize = 112;
      break;
    }
    // out LOBs come back inline, up to the PL/SQL limit
    if (t == DataType::Blob) {
      m.oraType = ora::Raw;
    } else {
      text(ora::Varchar);
    }
    m.bufferSize = 32767;
    break;
  case DataType::Raw:
  case DataType::LongRaw:
    m.oraType = ora::Raw;
    m.bufferSize = bucket(longest, maxString);
    // Raw data that the bucket pushes past maxString must go as LONG RAW. The text branch below
    // does the same with LONG.
    if (t == DataType::LongRaw || int(m.bufferSize) > maxString) {
      m.oraType = ora::LongRaw;
      *late = !plsql;
    }
    break;
  default: // text, ROWID (sent as text), LONG
    text(ora::Varchar);
    m.bufferSize = bucket(longest, maxString);
    if (t == DataType::Long || int(m.bufferSize) > maxString) {
      m.oraType = ora::Long;
      *late = !plsql;
    }
    break;
  }
  if (p.isArray) {
    m.flags |= bind::Array;
    // The array size is at least 1 and at least the number of values, so an empty out array still
    // gets one slot.
    m.maxArrayElements = quint32(qMax(1, qMax(p.arraySize, int(p.array.size()))));
  }
  return m;
}

// The signature covers type, flags, charset form, buffer size and array size of each bind. Two
// executions share a signature only when every bind would be described the same way.
QByteArray signatureOf(const QList<WireBind> &binds) {
  QByteArray s;
  for (const WireBind &b : binds) {
    s.append(char(b.meta.oraType));
    s.append(char(b.meta.flags));
    s.append(char(b.meta.csfrm));
    s.append(QByteArray::number(b.meta.bufferSize)).append('/');
    s.append(QByteArray::number(b.meta.maxArrayElements)).append(';');
  }
  return s;
}

// Boolean out values come back as the integer 1 or 0.
Value convertOut(const Value &v, const Param &p) {
  if (v.isNull()) return v;
  if (effectiveType(p) == DataType::Boolean) return Value::integer(v.toBool() ? 1 : 0);
  return v;
}

} // namespace

// ---------------------------------------------------------------- temporary LOBs

QByteArray NetSession::createTempLob(bool blob, bool nchar) {
  LobOpRequest l;
  l.header.code = fn::LobOp;
  l.header.seq = nextSeq();
  l.source = QByteArray(40, '\0');
  l.source[1] = char(38);
  if (blob) l.source[4] = 0x01;
  l.operation = lobop::CreateTemp;
  l.sourceOffset = nchar ? ora::CsfrmNChar : ora::CsfrmImplicit;
  l.destOffset = blob ? ora::Blob : ora::Clob;
  l.tempCharset = quint32(nchar ? CharsetAL16UTF16 : CharsetAL32UTF8);
  TtcWriter w = writer();
  writePendingCloses(w);
  l.write(w);
  ResponseContext ctx;
  ctx.lobLocatorSize = int(l.source.size());
  ctx.lobOperation = lobop::CreateTemp;
  const Response r = roundTrip(w, ResponseKind::LobOp, ctx);
  return r.lobLocator;
}

// Offsets are 1-based. A locator returned by a write replaces the current one only when its length
// matches, and each later piece uses the replacement.
QByteArray NetSession::writeLob(const QByteArray &locatorIn, bool blob, bool nchar, const Value &v) {
  QByteArray locator = locatorIn;
  auto writePiece = [&](const QByteArray &data, quint64 offset) {
    LobOpRequest l;
    l.header.code = fn::LobOp;
    l.header.seq = nextSeq();
    l.source = locator;
    l.operation = lobop::Write;
    l.sourceOffset = offset;
    l.hasData = true;
    l.data = data;
    TtcWriter w = writer();
    l.write(w);
    ResponseContext ctx;
    ctx.lobLocatorSize = int(locator.size());
    ctx.lobOperation = lobop::Write;
    const Response r = roundTrip(w, ResponseKind::LobOp, ctx);
    if (r.lobLocator.size() == locator.size()) locator = r.lobLocator;
  };
  if (blob) {
    const QByteArray b = v.toBytes();
    for (qsizetype at = 0; at < b.size(); at += kLobWriteChunk) writePiece(b.mid(at, kLobWriteChunk), quint64(at + 1));
    return locator;
  }
  // CLOB offsets count characters; a locator flagged UTF-16 (as real
  // servers send) or an NCLOB takes UTF-16 data.
  const QString s = v.toString();
  const bool utf16 = nchar || (locator.size() > 6 && (quint8(locator[6]) & 0x80));
  const qsizetype step = kLobWriteChunk / 4;
  for (qsizetype at = 0; at < s.size(); at += step) {
    qsizetype n = qMin(step, s.size() - at);
    // If a piece would end on a high surrogate, it is shortened by one so the pair is not split
    // across two writes.
    if (n < s.size() - at && s.at(at + n - 1).isHighSurrogate()) --n;
    const QString part = s.mid(at, n);
    writePiece(utf16 ? encodeText(CharsetAL16UTF16, part) : part.toUtf8(), quint64(at + 1));
    // This pulls at back by the shortfall, so the next piece starts right after this one. For
    // example, at 0 with n 7999, the next piece starts at 7999.
    if (n != step) at -= step - n;
  }
  return locator;
}

void NetSession::freeTempLob(const QByteArray &locator) {
  LobOpRequest l;
  l.header.code = fn::LobOp;
  l.header.seq = nextSeq();
  l.source = locator;
  l.operation = lobop::FreeTemp;
  TtcWriter w = writer();
  l.write(w);
  ResponseContext ctx;
  ctx.lobLocatorSize = int(locator.size());
  ctx.lobOperation = lobop::FreeTemp;
  roundTrip(w, ResponseKind::LobOp, ctx);
}

// ---------------------------------------------------------------- execute

ExecResult NetSession::execute(const QString &sqlIn, QList<Param> &params) {
  requireUsable();
  // busy_ lets cancel() park a request between this statement's calls. The Idle guard clears both
  // flags on every exit.
  cancelPending_ = false;
  busy_ = true;
  struct Idle {
    NetSession *s;
    ~Idle() {
      s->busy_ = false;
      s->cancelPending_ = false;
    }
  } idle{this};
  const QString sql = sqlIn;
  const StatementInfo info = SqlText::classify(sql);
  const bool plsql = info.kind == StatementKind::PlSql;
  const bool query = info.kind == StatementKind::Query;
  const int maxString = ch_->caps().maxStringSize;

  // Placeholders in the order the server numbers them: every occurrence in
  // SQL, each distinct name once in PL/SQL.
  QStringList names;
  if (plsql) {
    names = SqlText::paramNames(sql);
  } else {
    for (const SqlParamRef &r : SqlText::params(sql)) names.append(r.name);
  }
  QStringList distinct;
  for (const QString &n : std::as_const(names)) {
    const QString k = bindKey(n);
    if (!distinct.contains(k)) distinct.append(k);
  }
  QList<WireBind> wire;
  for (const QString &n : std::as_const(names)) {
    const QString key = bindKey(n);
    WireBind b;
    // A named param matches by key. Otherwise an unnamed param matches by the placeholder's place
    // among the distinct names. For example, in "VALUES (:a, :b, :a)" with two unnamed params, the
    // binds use params 0, 1 and 0.
    for (int i = 0; i < params.size(); ++i) {
      if (!params.at(i).name.isEmpty() && bindKey(params.at(i).name) == key) {
        b.param = i;
        break;
      }
    }
    if (b.param < 0) {
      const int pos = int(distinct.indexOf(key));
      if (pos >= 0 && pos < params.size() && params.at(pos).name.isEmpty()) b.param = pos;
    }
    if (b.param < 0) throw DbException(1008, QStringLiteral("not all variables bound"));
    b.meta = metaFor(params.at(b.param), plsql, maxString, &b.lob, &b.late);
    wire.append(b);
  }
  // A DML RETURNING INTO bind is marked here. It gets no value on the way out and takes one from
  // the response.
  const QList<bool> returning = plsql || query ? QList<bool>() : returningBinds(sql);
  const QByteArray signature = signatureOf(wire);
  const QByteArray sqlBytes = sql.toUtf8();

  // Temporary LOBs for LOB values; freed whatever happens.
  struct TempLobs {
    NetSession *s;
    QList<QByteArray> locators;
    ~TempLobs() {
      for (const QByteArray &l : locators) {
        try {
          if (!s->broken_) s->freeTempLob(l);
        } catch (const DbException &) {
        }
      }
    }
  } temps{this, {}};
  for (WireBind &b : wire) {
    // A NULL LOB value gets no locator and travels as a zero-length locator.
    if (!b.lob || b.param < 0 || params.at(b.param).value.isNull()) continue;
    const bool blob = b.meta.oraType == ora::Blob;
    const bool nchar = b.meta.csfrm == ora::CsfrmNChar;
    b.locator = createTempLob(blob, nchar);
    temps.locators.append(b.locator);
    b.locator = writeLob(b.locator, blob, nchar, params.at(b.param).value);
    // The freed locator must be the one last returned by the writes, so the stored copy is
    // replaced.
    temps.locators.last() = b.locator;
  }

  // The statement cache: the same text with the same bind shapes re-executes.
  CachedStatement *cached = nullptr;
  bool reuse = false;
  auto it = cache_.find(sqlBytes);
  // An entry in use by an open result is left alone. If the entry is busy, the statement is parsed
  // on a new cursor and is not cached.
  if (it != cache_.end() && !it->inUse) {
    cached = &*it;
    // A query is executed with its text again on the cached cursor: the
    // server then describes it anew, so a table changed in between cannot
    // leave the rows out of step with the columns.
    reuse = cached->signature == signature && !query;
  }
  // Caching applies only to a text with no entry yet, shorter than 64 KiB, that is a query, PL/SQL
  // or DML.
  const bool cacheable = it == cache_.end() && sqlBytes.size() < 65536 &&
                         (query || plsql || info.kind == StatementKind::Dml);

  TtcWriter w = writer();
  // A value that cannot be encoded stops the request before it is sent;
  // the cursors it was to close are closed with the next one.
  const QList<quint32> closing = pendingCloses_;
  try {
    writePendingCloses(w);
    if (reuse) {
      ReExecuteRequest re;
      re.header.code = fn::ReExecute;
      re.header.seq = nextSeq();
      re.cursorId = cached->cursorId;
      // A query executes with no iterations; its rows are read later by the cursor.
      re.numIters = query ? 0 : 1;
      re.flags2 = autoCommit_ && !query ? quint32(exec::ReExecCommit) : 0;
      re.write(w);
    } else {
      ExecuteRequest e;
      e.header.code = fn::Execute;
      e.header.seq = nextSeq();
      e.cursorId = cached ? cached->cursorId : 0;
      e.hasSql = true;
      e.sql = sqlBytes;
      e.options = exec::Parse | exec::Execute;
      if (!wire.isEmpty()) e.options |= exec::Bind;
      e.options |= plsql ? (wire.isEmpty() ? 0u : quint32(exec::PlsqlBind)) : quint32(exec::NotPlsql);
      if (autoCommit_ && !query) e.options |= exec::Commit;
      e.numIters = query ? 0 : 1;
      e.al8i4[0] = 1;
      e.al8i4[1] = query ? 0 : 1;
      e.al8i4[7] = query ? 1 : 0;
      if (plsql) e.al8i4[9] |= exec::FlagImplicitResultset;
      for (const WireBind &b : std::as_const(wire)) e.binds.append(b.meta);
      e.write(w);
    }
    // Binds a DML statement returns into get no value.
    bool anyValue = false;
    // Nothing follows the execute request when every bind is a RETURNING bind or there are no
    // binds.
    for (int i = 0; i < wire.size(); ++i) anyValue = anyValue || !returning.value(i);
    if (anyValue) {
      w.u8(msg::RowData);
      auto writeValue = [&](const WireBind &b) {
        const Param *p = b.param >= 0 ? &params.at(b.param) : nullptr;
        // A PL/SQL out-only bind sends NULL, so only its buffer size matters.
        const bool sendNull = !p || (plsql && p->direction == ParamDirection::Out);
        if (b.meta.isArray()) {
          const QList<Value> &arr = p && !sendNull ? p->array : QList<Value>();
          w.ub4(quint32(arr.size()));
          for (const Value &v : arr) writeColumnValue(w, b.meta.oraType, b.meta.csfrm, v);
          return;
        }
        if (b.meta.oraType == ora::Cursor) {
          // no cursor of ours goes in: the call opens one
          w.u8(1);
          w.u8(0);
          return;
        }
        if (b.lob) {
          w.ub4(quint32(b.locator.size()));
          if (!b.locator.isEmpty()) w.clr(b.locator);
          return;
        }
        Value v = sendNull ? Value() : p->value;
        if (p && effectiveType(*p) == DataType::Boolean && !v.isNull()) v = Value::integer(v.toBool() ? 1 : 0);
        writeColumnValue(w, b.meta.oraType, b.meta.csfrm, v);
      };
      for (int i = 0; i < wire.size(); ++i)
        if (!wire.at(i).late && !returning.value(i)) writeValue(wire.at(i));
      for (int i = 0; i < wire.size(); ++i)
        if (wire.at(i).late && !returning.value(i)) writeValue(wire.at(i));
    }
  } catch (const DbException &) {
    pendingCloses_ = closing + pendingCloses_;
    throw;
  }

  ResponseContext ctx;
  for (const WireBind &b : std::as_const(wire)) ctx.binds.append(b.meta);
  for (int i = 0; i < returning.size(); ++i)
    if (returning.at(i)) ctx.returningBinds.append(i);
  Response resp = exchange(w, ResponseKind::Execute, ctx);
  // The cursor id reported in the error block wins; otherwise the cached cursor's id is used.
  const quint32 cursorId = resp.error && resp.error->cursorId ? resp.error->cursorId : (cached ? cached->cursorId : 0);
  if (resp.error && resp.error->errorNum != 0) {
    // a failed cursor is parsed anew next time
    if (cached) {
      closeCursorLater(cached->cursorId);
      cache_.remove(sqlBytes);
    } else if (cursorId) {
      closeCursorLater(cursorId);
    }
    throwError(*resp.error, int(sql.size()));
  }

  ExecResult res;
  // stored program units count as PL/SQL, as the access layer reports them
  res.kind = info.kind == StatementKind::Ddl && SqlText::isPlSqlUnit(sql) ? StatementKind::PlSql : info.kind;
  QList<ColumnMeta> columns;
  bool isQuery = false;
  if (resp.describe) {
    columns = resp.describe->columns;
    isQuery = true;
  } else if (reuse && cached->isQuery) {
    columns = cached->columns;
    isQuery = true;
  }

  // Remember the cursor for the next execution of the same text.
  if (cacheable && cursorId) {
    // When the cache is full, the least recently used entry that is not in use is evicted. If
    // every entry is in use, nothing is evicted and this statement is not cached.
    if (cache_.size() >= kStatementCacheSize) {
      auto victim = cache_.end();
      for (auto c = cache_.begin(); c != cache_.end(); ++c)
        if (!c->inUse && (victim == cache_.end() || c->lastUse < victim->lastUse)) victim = c;
      if (victim != cache_.end()) {
        closeCursorLater(victim->cursorId);
        cache_.erase(victim);
      }
    }
    if (cache_.size() < kStatementCacheSize) {
      CachedStatement c;
      c.cursorId = cursorId;
      cached = &*cache_.insert(sqlBytes, c);
    }
  } else if (!cached && cursorId && !isQuery) {
    closeCursorLater(cursorId);
  }
  // A new or re-parsed entry takes this parse's cursor, signature and columns. defined is reset
  // because the LOB defines belong to the earlier parse.
  if (cached && !reuse) {
    cached->cursorId = cursorId;
    cached->signature = signature;
    cached->isQuery = isQuery;
    cached->columns = columns;
    cached->defined = false;
  }
  if (cached) cached->lastUse = ++useCounter_;

  if (resp.error) {
    if (resp.error->warningFlags & 0x20) res.warnings.append(QStringLiteral("ORA-24344: success with compilation error"));
    if (!resp.error->rowId.isNull()) res.lastRowId = resp.error->rowId.toString();
  }
  for (const WarningInfo &wi : std::as_const(resp.warnings)) res.warnings.append(QString::fromUtf8(wi.message).trimmed());

  if (isQuery) {
    res.kind = StatementKind::Query;
    const QList<quint8> types = defineFetchTypes(cursorId, columns, reuse && cached && cached->defined);
    if (cached) cached->defined = true;
    // While this result is open, the same text parses on another cursor. releaseStatement frees
    // the entry once the rows are all read.
    if (cached) cached->inUse = true;
    res.cursor = std::make_unique<NetCursor>(shared_from_this(), cursorId, columns, types);
    return res;
  }

  if (resp.error) res.rowsAffected = qint64(resp.error->rowCount);
  if (resp.ioVector) {
    QList<int> outs;
    // Out values arrive in the order of non-IN binds. For example, binds IN, OUT, IN OUT give outs
    // [1, 2], and the k-th out value belongs to wire bind outs[k].
    for (int i = 0; i < resp.ioVector->directions.size(); ++i)
      if (resp.ioVector->directions.at(i) != bind::DirIn) outs.append(i);
    for (int k = 0; k < outs.size() && k < resp.outValues.size(); ++k) {
      const int wi = outs.at(k);
      if (wi >= wire.size() || wire.at(wi).param < 0) continue;
      Param &p = params[wire.at(wi).param];
      if (p.direction == ParamDirection::In) continue;
      if (p.isArray) {
        QList<Value> arr = k < resp.outArrays.size() ? resp.outArrays.at(k) : QList<Value>();
        for (Value &v : arr) v = convertOut(v, p);
        p.array = arr;
      } else {
        p.value = convertOut(resp.outValues.at(k), p);
        p.cursor.reset();
        // A REF CURSOR out bind comes back as a cursor reference, which is opened here with its
        // own LOB defines.
        if (const auto c = resp.outCursors.constFind(k); c != resp.outCursors.cend()) p.cursor = openedCursor(*c);
      }
    }
  }
  if (!resp.ioVector && !ctx.returningBinds.isEmpty()) {
    // What the statement returned into its binds (one row at most kept:
    // the value of the first row).
    for (int k = 0; k < ctx.returningBinds.size() && k < resp.outValues.size(); ++k) {
      const int wi = ctx.returningBinds.at(k);
      if (wi >= wire.size() || wire.at(wi).param < 0) continue;
      Param &p = params[wire.at(wi).param];
      p.value = convertOut(resp.outValues.at(k), p);
    }
  }
  for (const CursorRef &c : std::as_const(resp.implicitResults)) res.implicitResults.push_back(openedCursor(c));
  return res;
}

std::unique_ptr<NetCursor> NetSession::openedCursor(const CursorRef &c) {
  const QList<quint8> types = defineFetchTypes(c.cursorId, c.columns, false);
  return std::make_unique<NetCursor>(shared_from_this(), c.cursorId, c.columns, types);
}

// The fetch types of a query's columns: LOB columns are defined to arrive
// inline as LONG / LONG RAW (one define call, unless already defined).
QList<quint8> NetSession::defineFetchTypes(quint32 cursorId, const QList<ColumnMeta> &columns, bool defined) {
  QList<quint8> types;
  bool lobs = false;
  for (const ColumnMeta &m : std::as_const(columns)) {
    quint8 t = m.oraType;
    if (t == ora::Clob) t = ora::Long;
    else if (t == ora::Blob) t = ora::LongRaw;
    lobs = lobs || t != m.oraType;
    types.append(t);
  }
  if (!lobs || defined) return types;
  ExecuteRequest d;
  d.header.code = fn::Execute;
  d.header.seq = nextSeq();
  d.cursorId = cursorId;
  d.options = exec::Define;
  d.al8i4[7] = 1;
  for (int i = 0; i < columns.size(); ++i) {
    BindMeta m;
    m.oraType = types.at(i);
    m.flags = bind::UseIndicators;
    m.csfrm = columns.at(i).csfrm;
    m.charsetId = columns.at(i).charsetId;
    m.precision = columns.at(i).precision;
    m.scale = quint8(columns.at(i).scale);
    m.bufferSize = types.at(i) == columns.at(i).oraType ? columns.at(i).maxSize : 0x7FFFFFFF;
    d.defines.append(m);
  }
  TtcWriter dw = writer();
  d.write(dw);
  ResponseContext dctx;
  roundTrip(dw, ResponseKind::Execute, dctx);
  return types;
}

// ---------------------------------------------------------------- array DML

// Rows go in chunks, each one execute call carrying all its rows (one
// iteration per row); the server reports failing rows as batch errors when
// asked to go on after them.
BatchResult NetSession::executeBatch(const QString &sql, const QList<Param> &shape, const QList<QList<Value>> &rows,
                                     bool continueOnError, bool *handled) {
  *handled = false;
  BatchResult result;
  const StatementInfo info = SqlText::classify(sql);
  if (info.kind != StatementKind::Dml || rows.isEmpty()) return result;
  for (const Param &p : shape) {
    const DataType t = effectiveType(p);
    if (p.direction != ParamDirection::In || p.isArray || t == DataType::Clob || t == DataType::NClob ||
        t == DataType::Blob || t == DataType::BFile || t == DataType::Cursor)
      return result; // LOB values travel in temporary LOBs: row by row
  }
  QStringList names;
  for (const SqlParamRef &r : SqlText::params(sql)) names.append(r.name);
  // RETURNING ... INTO has out binds: row by row
  static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b[\\s\\S]*\\bINTO\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  if (returning.match(sql).hasMatch()) return result;
  QStringList distinct;
  for (const QString &n : std::as_const(names)) {
    const QString k = bindKey(n);
    if (!distinct.contains(k)) distinct.append(k);
  }
  QList<int> column; // per placeholder: index into shape
  for (const QString &n : std::as_const(names)) {
    const QString key = bindKey(n);
    int at = -1;
    for (int i = 0; i < shape.size(); ++i) {
      if (!shape.at(i).name.isEmpty() && bindKey(shape.at(i).name) == key) {
        at = i;
        break;
      }
    }
    if (at < 0) {
      const int pos = int(distinct.indexOf(key));
      if (pos >= 0 && pos < shape.size() && shape.at(pos).name.isEmpty()) at = pos;
    }
    // Reported against row 0 with no rows applied, since nothing has been sent yet.
    if (at < 0) throw BatchException(0, 0, DbError::ora(1008, QStringLiteral("not all variables bound")));
    column.append(at);
  }
  *handled = true;
  requireUsable();
  cancelPending_ = false;
  busy_ = true;
  struct Idle {
    NetSession *s;
    ~Idle() {
      s->busy_ = false;
      s->cancelPending_ = false;
    }
  } idle{this};
  const QByteArray sqlBytes = sql.toUtf8();
  const int maxString = ch_->caps().maxStringSize;
  constexpr int kChunkRows = 2000;
  constexpr qsizetype kChunkBytes = 4 << 20;
  quint32 cursorId = 0;
  // One cursor serves every chunk. It is queued for close however the batch ends.
  struct CloseCursor {
    NetSession *s;
    quint32 *id;
    ~CloseCursor() {
      if (*id) s->closeCursorLater(*id);
    }
  } closer{this, &cursorId};
  int first = 0;
  while (first < rows.size()) {
    // Bind shapes from the longest value of each column in the chunk.
    int count = 0;
    qsizetype bytes = 0;
    // The byte check comes before each row, so the row that crosses the limit stays in the chunk.
    // For example, rows of one 1 MiB value each stop after 4 rows, at 4 × 1048578 bytes.
    while (first + count < rows.size() && count < kChunkRows && bytes < kChunkBytes) {
      for (const Value &v : rows.at(first + count)) bytes += 2 + wireLength(v, false);
      ++count;
    }
    QList<WireBind> wire;
    for (int w = 0; w < column.size(); ++w) {
      const int j = column.at(w);
      Param p = shape.at(j);
      p.value = Value();
      int longest = -1;
      // a type of fixed size needs no longest value to describe its bind
      const bool fixedSize = p.type == DataType::Number || p.type == DataType::BinaryFloat || p.type == DataType::BinaryDouble ||
                             p.type == DataType::Date || p.type == DataType::Timestamp || p.type == DataType::TimestampTZ ||
                             p.type == DataType::TimestampLTZ || p.type == DataType::IntervalYM || p.type == DataType::IntervalDS ||
                             p.type == DataType::Boolean;
      // The longest value in the chunk becomes p.value, so metaFor sizes the buffer for it. An
      // Unknown type is taken from the first non-null value.
      for (int r = first; r < first + count && !fixedSize; ++r) {
        const Value v = j < rows.at(r).size() ? rows.at(r).at(j) : Value();
        if (v.isNull()) continue;
        if (p.type == DataType::Unknown && p.value.isNull()) p.type = typeOfValue(v);
        const int n = wireLength(v, p.type == DataType::NVarchar2 || p.type == DataType::NChar);
        if (n > longest) {
          longest = n;
          p.value = v;
        }
      }
      WireBind b;
      b.param = j;
      b.meta = metaFor(p, false, maxString, &b.lob, &b.late);
      wire.append(b);
    }
    TtcWriter w = writer();
    const QList<quint32> closing = pendingCloses_;
    try {
      writePendingCloses(w);
      ExecuteRequest e;
      e.header.code = fn::Execute;
      e.header.seq = nextSeq();
      e.cursorId = cursorId;
      e.hasSql = true;
      e.sql = sqlBytes;
      e.options = exec::Parse | exec::Execute | exec::NotPlsql;
      if (!wire.isEmpty()) e.options |= exec::Bind;
      if (continueOnError) e.options |= exec::BatchErrors;
      if (autoCommit_) e.options |= exec::Commit;
      e.numIters = quint32(count);
      e.al8i4[0] = 1;
      e.al8i4[1] = quint32(count);
      for (const WireBind &b : std::as_const(wire)) e.binds.append(b.meta);
      e.write(w);
      if (!wire.isEmpty()) {
        for (int r = first; r < first + count; ++r) {
          w.u8(msg::RowData);
          const QList<Value> &row = rows.at(r);
          auto writeValue = [&](const WireBind &b) {
            const Value v = b.param < row.size() ? row.at(b.param) : Value();
            try {
              writeColumnValue(w, b.meta.oraType, b.meta.csfrm, v);
            } catch (const DbException &ex) {
              // A value that cannot be encoded fails at its row, with the rows that earlier chunks
              // applied.
              throw BatchException(r, result.rowsAffected, ex.error());
            }
          };
          for (const WireBind &b : std::as_const(wire))
            if (!b.late) writeValue(b);
          for (const WireBind &b : std::as_const(wire))
            if (b.late) writeValue(b);
        }
      }
    } catch (const DbException &) {
      pendingCloses_ = closing + pendingCloses_;
      throw;
    }
    ResponseContext ctx;
    Response resp = exchange(w, ResponseKind::Execute, ctx);
    if (!resp.error) throw DbException(DbError::local(QStringLiteral("the server did not end the call")));
    const ErrorInfo &ei = *resp.error;
    if (ei.cursorId) cursorId = ei.cursorId;
    const bool arrayErrors = !ei.batchErrorCodes.isEmpty();
    if (ei.errorNum != 0 && !arrayErrors) {
      DbError err;
      try {
        throwError(ei, int(sql.size()));
      } catch (const DbException &ex) {
        err = ex.error();
      }
      // A cancel or a lost connection ends the whole batch, as does any
      // error without batch errors: the rows before it stay applied.
      const int failedAt = first + int(qMin<quint64>(ei.successIters ? ei.successIters : ei.rowCount, quint64(count - 1)));
      throw BatchException(failedAt, result.rowsAffected + qint64(ei.rowCount), err);
    }
    result.rowsAffected += qint64(ei.rowCount);
    for (int k = 0; k < ei.batchErrorCodes.size(); ++k) {
      const int offset = k < ei.batchErrorOffsets.size() ? int(ei.batchErrorOffsets.at(k)) : 0;
      QString text = k < ei.batchErrorMessages.size() ? QString::fromUtf8(ei.batchErrorMessages.at(k)).trimmed() : QString();
      if (text.isEmpty()) text = QStringLiteral("ORA-%1").arg(ei.batchErrorCodes.at(k), 5, 10, QLatin1Char('0'));
      // Batch error offsets are relative to the chunk and are clamped into it before the chunk's
      // first row is added.
      result.errors.append(BatchError{first + qBound(0, offset, count - 1), DbError{int(ei.batchErrorCodes.at(k)), text, -1}});
    }
    first += count;
  }
  return result;
}

// ---------------------------------------------------------------- connection

NetConnection::NetConnection(const ConnectParams &p) : s_(std::make_shared<NetSession>(p)) {}

NetConnection::NetConnection(std::shared_ptr<NetSession> s) : s_(std::move(s)) {}

NetConnection::~NetConnection() {
  try {
    s_->close();
  } catch (...) {
  }
}

ExecResult NetConnection::execute(const QString &sql, QList<Param> &params) { return s_->execute(sql, params); }

BatchResult NetConnection::executeBatch(const QString &sql, const QList<Param> &shape, const QList<QList<Value>> &rows,
                                        bool continueOnError) {
  bool handled = false;
  // When the session declines the batch, the base class runs it row by row.
  BatchResult r = s_->executeBatch(sql, shape, rows, continueOnError, &handled);
  if (handled) return r;
  return DriverConnection::executeBatch(sql, shape, rows, continueOnError);
}

void NetConnection::commit() { s_->simpleCall(fn::Commit); }

void NetConnection::rollback() { s_->simpleCall(fn::Rollback); }

void NetConnection::ping() {
  // A ping with no call timeout waits 10 s. Because it goes through exchange, a ping with no
  // answer cuts the connection and reports 3135.
  const int timeout = s_->params_.callTimeoutSec > 0 ? s_->params_.callTimeoutSec : kPingTimeoutSec;
  s_->simpleCall(fn::Ping, timeout * 1000);
}

void NetConnection::close() { s_->close(); }

} // namespace quarn::net
