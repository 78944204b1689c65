#include "ServerSession.h"

#include "Charsets.h"

#include "db/RowStore.h"
#include "db/SqlText.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <cstring>

namespace quarn::net {

namespace {

constexpr int kMaxOpenCursors = 300;
constexpr qint64 kMaxLobBytes = qint64(512) << 20;
constexpr quint32 kLobChunkSize = 8132;
constexpr int kLocatorSize = 40;
constexpr quint32 kLocatorMagic = 0x51524E4C; // "QRNL"

QByteArray oraText(const DbException &e) {
  QString m = e.message();
  if (!m.endsWith(QLatin1Char('\n'))) m += QLatin1Char('\n');
  return m.toUtf8();
}

DbException oraError(int code, const char *text) { return DbException(code, QString::fromLatin1(text)); }

quint32 rd32(const QByteArray &b, int at) {
  return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8) | quint8(b[at + 3]);
}
void wr32(QByteArray &b, int at, quint32 v) {
  b[at] = char(v >> 24);
  b[at + 1] = char(v >> 16);
  b[at + 2] = char(v >> 8);
  b[at + 3] = char(v);
}

bool isLobType(quint8 t) { return t == ora::Clob || t == ora::Blob || t == ora::BFile; }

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
  case DataType::IntervalDS: m.oraType = ora::IntervalDS; m.maxSize = 11; m.precision = 2; m.scale = 6; break;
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

// Version number clients decode as "major.release.update.port.portupdate".
quint32 versionNumber(const QString &text) {
  static const QRegularExpression re(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
  const auto m = re.match(text);
  int a = 19, b = 3, c = 0, d = 0, e = 0;
  if (m.hasMatch()) {
    a = m.captured(1).toInt();
    b = m.captured(2).toInt();
    c = m.captured(3).toInt();
    d = m.captured(4).toInt();
    e = m.captured(5).toInt();
  }
  return (quint32(a & 0xFF) << 24) | (quint32(b & 0xF) << 20) | (quint32(c & 0xFF) << 12) | (quint32(d & 0xF) << 8) | quint32(e & 0xFF);
}

// Proleptic Gregorian date of a Julian day number (day 0 = 4713 BC).
void civilFromJulian(qint64 jd, int *y, int *m, int *d) {
  qint64 l = jd + 68569;
  const qint64 n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const qint64 i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const qint64 j = 80 * l / 2447;
  *d = int(l - 2447 * j / 80);
  l = j / 11;
  *m = int(j + 2 - 12 * l);
  *y = int(100 * (n - 49) + i + l);
}

bool sameCell(const CellRef &a, const CellRef &b) {
  if (a.kind != b.kind || a.i != b.i || a.size != b.size || a.timeSpec != b.timeSpec || a.offsetSeconds != b.offsetSeconds)
    return false;
  if (a.kind == Value::Kind::Double && !(a.d == b.d)) return false;
  return a.size == 0 || std::memcmp(a.data, b.data, size_t(a.size)) == 0;
}

// NUMBER bytes of an integer into out (at most 12 bytes); the same bytes as
// encodeNumber(qint64), without a heap buffer per cell.
int integerNumber(qint64 v, char *out) {
  if (v == 0) {
    out[0] = char(0x80);
    return 1;
  }
  const bool negative = v < 0;
  quint64 m = negative ? quint64(0) - quint64(v) : quint64(v);
  int pairs[10];
  int n = 0;
  while (m > 0) {
    pairs[n++] = int(m % 100);
    m /= 100;
  }
  int low = 0;
  while (pairs[low] == 0) ++low;
  const quint8 expByte = quint8(0xC0 + n);
  int o = 0;
  out[o++] = char(negative ? quint8(~expByte) : expByte);
  for (int i = n - 1; i >= low; --i) out[o++] = char(negative ? 101 - pairs[i] : pairs[i] + 1);
  if (negative) out[o++] = char(102);
  return o;
}

void writeBinaryDouble(TtcWriter &w, double v) {
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  if (bits & (quint64(1) << 63)) bits = ~bits; else bits |= quint64(1) << 63;
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = char(bits >> (56 - 8 * i));
  w.clr(b, 8);
}

// NUMBER bytes of plain decimal text ("-12.50": sign, digits, one point, at
// most 40 significant digits) into out (at most 22 bytes), the bytes
// encodeNumber gives; -1 leaves any other text to it.
int decimalNumber(const char *s, int n, char *out) {
  int i = 0;
  bool negative = false;
  if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  char digits[42];
  int nd = 0, intDigits = 0, lead = 0;
  bool seenPoint = false, any = false, significant = false;
  for (; i < n; ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      any = true;
      if (!seenPoint) ++intDigits;
      if (!significant && ch == '0') {
        ++lead;
        continue;
      }
      significant = true;
      if (nd >= 40) return -1;
      digits[nd++] = ch;
    } else if (ch == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      return -1;
    }
  }
  if (!any) return -1;
  while (nd > 0 && digits[nd - 1] == '0') --nd;
  if (nd == 0) {
    out[0] = char(0x80);
    return 1;
  }
  int point = intDigits - lead;
  if (point % 2 != 0) {   // align to base-100 pairs
    if (nd >= 40) return -1;
    std::memmove(digits + 1, digits, size_t(nd));
    digits[0] = '0';
    ++nd;
    ++point;
  }
  if (nd % 2) digits[nd++] = '0';
  const int exp100 = point / 2;
  if (exp100 > 63 || exp100 < -64) return -1;
  const int pairs = nd / 2;
  const quint8 expByte = quint8(0xC0 + exp100);
  int o = 0;
  out[o++] = char(negative ? quint8(~expByte) : expByte);
  for (int k = 0; k < pairs; ++k) {
    const int d = (digits[2 * k] - '0') * 10 + (digits[2 * k + 1] - '0');
    out[o++] = char(negative ? 101 - d : d + 1);
  }
  if (negative && pairs < 20) out[o++] = char(102);
  return o;
}

// DATE / TIMESTAMP bytes of a wall-clock cell (encodeDate / encodeTimestamp
// bytes, 7 or 11), or -1 for the dates left to the general path.
int dateBytes(quint8 t, const CellRef &c, char *b) {
  if (c.kind != Value::Kind::DateTime) return -1;
  constexpr qint64 msPerDay = 86400000;
  const qint64 jd = c.i >= 0 ? c.i / msPerDay : -((-c.i + msPerDay - 1) / msPerDay);
  const qint64 ms = c.i - jd * msPerDay;
  if (jd < 1721426) return -1; // before 1 AD: leave to QDate
  int year, month, day;
  civilFromJulian(jd, &year, &month, &day);
  if (year > 9999) return -1;
  const quint32 nanos = t != ora::Date ? quint32(ms % 1000) * 1000000u : 0;
  b[0] = char(100 + year / 100);
  b[1] = char(100 + year % 100);
  b[2] = char(month);
  b[3] = char(day);
  b[4] = char(ms / 3600000 + 1);
  b[5] = char(ms / 60000 % 60 + 1);
  b[6] = char(ms / 1000 % 60 + 1);
  if (!nanos) return 7;
  b[7] = char(nanos >> 24);
  b[8] = char(nanos >> 16);
  b[9] = char(nanos >> 8);
  b[10] = char(nanos);
  return 11;
}

// The common cells as their column bytes at p (room for 24 + the cell's
// data size); nullptr leaves the cell to the writer. Never LOBs or LONGs.
char *rawCell(char *p, quint8 t, quint8 csfrm, const CellRef &c, bool utf8) {
  if (c.kind == Value::Kind::Null) {
    *p = 0;
    return p + 1;
  }
  int n = -1;
  switch (t) {
  case ora::Varchar:
  case ora::Char:
    if (!utf8 || csfrm == ora::CsfrmNChar || c.size > 252) return nullptr;
    if (c.kind != Value::Kind::Text && c.kind != Value::Kind::Number) return nullptr;
    *p = char(c.size);
    if (c.size > 0) std::memcpy(p + 1, c.data, size_t(c.size));
    return p + 1 + c.size;
  case ora::Number:
  case ora::BinaryInteger:
    if (c.kind == Value::Kind::Integer) n = integerNumber(qint64(c.i), p + 1);
    else if (c.kind == Value::Kind::Number || c.kind == Value::Kind::Text) n = decimalNumber(c.data, c.size, p + 1);
    break;
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ:
    n = dateBytes(t, c, p + 1);
    break;
  case ora::Raw:
    if (c.kind != Value::Kind::Bytes || c.size > 252) return nullptr;
    *p = char(c.size);
    if (c.size > 0) std::memcpy(p + 1, c.data, size_t(c.size));
    return p + 1 + c.size;
  case ora::BinaryDouble:
    if (c.kind == Value::Kind::Double || c.kind == Value::Kind::Integer) {
      const double v = c.kind == Value::Kind::Double ? c.d : double(c.i);
      quint64 bits;
      std::memcpy(&bits, &v, 8);
      if (bits & (quint64(1) << 63)) bits = ~bits; else bits |= quint64(1) << 63;
      for (int i = 0; i < 8; ++i) p[1 + i] = char(bits >> (56 - 8 * i));
      n = 8;
    }
    break;
  default:
    break;
  }
  if (n < 0) return nullptr;
  *p = char(n);
  return p + 1 + n;
}

// Encodes the common cell/type pairs straight from the packed row; false
// leaves the cell to the general Value path.
bool writeCellFast(TtcWriter &w, quint8 t, quint8 csfrm, const CellRef &c) {
  if (c.kind == Value::Kind::Null) {
    if (isLobType(t)) return false;
    w.u8(0);
    return true;
  }
  switch (t) {
  case ora::Varchar:
  case ora::Char:
  case ora::Long:
    if (csfrm == ora::CsfrmNChar || w.caps().charsetId != CharsetAL32UTF8) return false;
    if (c.kind == Value::Kind::Text || c.kind == Value::Kind::Number) {
      w.clr(c.data, c.size);
      return true;
    }
    if (c.kind == Value::Kind::Integer) {
      char buf[24];
      const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(c.i));
      w.clr(buf, n);
      return true;
    }
    return false;
  case ora::Number:
  case ora::BinaryInteger:
    if (c.kind == Value::Kind::Integer) {
      char b[24];
      w.clr(b, integerNumber(qint64(c.i), b));
      return true;
    }
    if (c.kind == Value::Kind::Number || c.kind == Value::Kind::Text) {
      w.clr(encodeNumber(c.data, c.size));
      return true;
    }
    return false;
  case ora::Date:
  case ora::Timestamp:
  case ora::TimestampLTZ: {
    char b[11];
    const int n = dateBytes(t, c, b);
    if (n < 0) return false;
    w.clr(b, n);
    return true;
  }
  case ora::Raw:
  case ora::LongRaw:
    if (c.kind != Value::Kind::Bytes) return false;
    w.clr(c.data, c.size);
    return true;
  case ora::BinaryDouble:
    if (c.kind == Value::Kind::Double) {
      writeBinaryDouble(w, c.d);
      return true;
    }
    if (c.kind == Value::Kind::Integer) {
      writeBinaryDouble(w, double(c.i));
      return true;
    }
    return false;
  default:
    return false;
  }
}

} // namespace

// ---------------------------------------------------------------- worker

CallWorker::CallWorker() : efd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { loop(); }) {}

CallWorker::~CallWorker() {
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
  if (efd_ >= 0) ::close(efd_);
}

void CallWorker::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> l(m_);
    queue_.push_back(std::move(task));
  }
  cv_.notify_one();
}

void CallWorker::drainEvent() {
  quint64 v;
  while (::read(efd_, &v, sizeof v) > 0) {
  }
}

void CallWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> l(m_);
      cv_.wait(l, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    const quint64 one = 1;
    [[maybe_unused]] ssize_t n = ::write(efd_, &one, sizeof one);
  }
}

// ---------------------------------------------------------------- state

struct ServerSession::Cursor {
  quint32 id = 0;
  QString sql;
  StatementKind kind = StatementKind::Other;
  bool plsql = false;
  QStringList bindNames;            // per wire position; empty names: positional
  QList<BindMeta> binds;
  QList<quint8> directions;         // as last announced in an IO vector
  QList<Column> columns;
  QList<ColumnMeta> wire;
  QList<quint8> fetchTypes;         // client defines
  bool hasLobs = false;
  std::unique_ptr<DriverCursor> rows;
  bool executed = false;
  bool exhausted = false;
  quint64 fetched = 0;
  Row previous;
};

struct ServerSession::LobEntry {
  quint8 oraType = ora::Clob;
  quint8 csfrm = ora::CsfrmImplicit;
  QString text;
  QByteArray bytes;
  bool temporary = false;
  bool open = false;
  qint64 length() const { return oraType == ora::Clob ? text.size() : bytes.size(); }
  qint64 weight() const { return oraType == ora::Clob ? text.size() * 2 : bytes.size(); }
};

ServerSession::ServerSession(Socket socket, Services services)
    : socket_(std::move(socket)), channel_(&socket_), services_(std::move(services)), opts_(services_.options) {
  lobTag_ = QRandomGenerator::global()->generate();
}

ServerSession::~ServerSession() {
  for (Cursor *c : std::as_const(cursors_)) delete c;
  for (LobEntry *l : std::as_const(lobs_)) delete l;
}

void ServerSession::abort() {
  aborted_ = true;
  socket_.shutdown();
}

void ServerSession::run() {
  try {
    if (handshake()) serve();
  } catch (const ClientGone &) {
  } catch (const DbException &) {
    // protocol violation or lost socket: the connection ends here
  }
  // A vanished client's transaction is rolled back and its session freed.
  if (conn_) {
    try {
      call([this] {
        for (Cursor *c : std::as_const(cursors_))
          if (c->rows) c->rows->close();
        conn_->rollback();
        conn_->close();
      });
    } catch (...) {
    }
    conn_.reset();
  }
  socket_.close();
}

// ---------------------------------------------------------------- handshake

bool ServerSession::handshake() {
  const int timeout = opts_.requestTimeoutSec * 1000;
  auto first = channel_.read(timeout);
  if (!first || first->type != PacketType::Connect) return false;
  const ConnectPacket c = ConnectPacket::parse(*first);
  QByteArray descriptor = c.connectData;
  if (c.dataFollows) {
    auto more = channel_.read(timeout);
    if (!more || more->type != PacketType::Data) return false;
    descriptor = more->dataPayload();
  }
  const QByteArray serviceName = descriptorValue(descriptor, "SERVICE_NAME");
  const QByteArray sid = descriptorValue(descriptor, "SID");
  service_ = QString::fromLatin1(serviceName.isEmpty() ? sid : serviceName);
  backend_ = service_.isEmpty() ? nullptr : services_.find(service_);
  auto refuse = [&](int err) {
    RefusePacket r;
    r.userReason = 4;
    r.systemReason = 0;
    r.data = QStringLiteral("(DESCRIPTION=(TMP=)(VSNNUM=0)(ERR=%1)(ERROR_STACK=(ERROR=(CODE=%1)(EMFI=4))))").arg(err).toLatin1();
    channel_.write(r.encode());
    return false;
  };
  if (services_.busy) return refuse(12519);
  if (!backend_) return refuse(serviceName.isEmpty() && !sid.isEmpty() ? 12505 : 12514);
  if (c.version < kMinSupportedVersion) return refuse(12618);

  AcceptPacket a;
  a.version = quint16(qMin<int>(c.version, opts_.endOfResponse ? 319 : 318));
  version_ = a.version;
  const quint32 sdu = qBound<quint32>(512, c.sdu ? c.sdu : c.sdu16, kMaxLargePacket);
  a.sdu = sdu;
  a.sdu16 = quint16(qMin<quint32>(sdu, 0xFFFF));
  a.tdu = kMaxLargePacket;
  a.flags2 = (opts_.endOfResponse && a.version >= 319) ? quint32(AcceptFlag2EndOfResponse) : 0u;
  channel_.write(a.encode());
  // With the flag accepted, even the negotiation replies end with the marker.
  endOfResponse_ = a.flags2 & AcceptFlag2EndOfResponse;
  channel_.framing().largeLengths = true;
  channel_.framing().sdu = sdu;
  return true;
}

// ---------------------------------------------------------------- main loop

void ServerSession::serve() {
  const int idle = opts_.idleTimeoutSec > 0 ? opts_.idleTimeoutSec * 1000 : -1;
  while (!aborted_) {
    bool timedOut = false;
    auto p = channel_.read(idle, &timedOut);
    if (!p) return;
    switch (p->type) {
    case PacketType::Data: {
      const quint16 flags = p->dataFlags();
      const QByteArray payload = p->dataPayload();
      if (flags & DataFlagEof) return;
      if (na::isNaPayload(payload)) {
        na::validate(payload);
        channel_.writeData(na::serverReply());
        break;
      }
      if (payload.isEmpty()) break;
      handleRequest(payload);
      break;
    }
    case PacketType::Marker:
      onIdleMarker(MarkerPacket::parse(*p).kind);
      break;
    default:
      return;
    }
  }
}

bool ServerSession::refill(QByteArray &next) {
  bool timedOut = false;
  auto p = channel_.read(opts_.requestTimeoutSec * 1000, &timedOut);
  if (!p) throw ClientGone();
  if (p->type != PacketType::Data) throw ProtocolError(QStringLiteral("packet type %1 inside a request").arg(int(p->type)));
  next = p->dataPayload();
  return true;
}

void ServerSession::handleRequest(const QByteArray &payload) {
  static const bool trace = qEnvironmentVariableIsSet("QUARN_NET_TRACE");
  if (trace) std::fprintf(stderr, "C> %s\n", payload.toHex(' ').constData());
  TtcReader r(payload, &caps_, [this](QByteArray &next) { return refill(next); });
  r.setMaxValueSize(qint64(64) << 20);
  try {
    while (!r.atEnd()) {
      const quint8 type = r.u8();
      switch (type) {
      case msg::Protocol: onProtocol(r); break;
      case msg::DataTypes: onDataTypes(r); break;
      case msg::Piggyback: handlePiggyback(Piggyback::read(r, FunctionHeader::read(r, type))); break;
      case msg::Function: handleFunction(r, FunctionHeader::read(r, type)); break;
      default: throw ProtocolError(QStringLiteral("unexpected message type %1 from client").arg(type));
      }
    }
  } catch (const Cancelled &) {
    // the client was told with break/reset and ORA-01013
  }
}

void ServerSession::requireSession() const {
  if (!conn_) throw oraError(1012, "not logged on");
}

quint32 ServerSession::callStatus() const {
  bool inTxn = false;
  if (conn_) {
    try {
      inTxn = conn_->inTransaction();
    } catch (...) {
    }
  }
  return inTxn ? quint32(callstatus::TxnInProgress) : 0u;
}

void ServerSession::reply(TtcWriter &w) {
  static const bool trace = qEnvironmentVariableIsSet("QUARN_NET_TRACE");
  if (trace) std::fprintf(stderr, "S> %s\n", w.data().toHex(' ').constData());
  quint16 last = 0;
  if (endOfResponse_) {
    w.u8(msg::EndOfRequest);
    last = DataFlagEndOfResponse;
  }
  if (opts_.splitMessages) {
    Framing small = channel_.framing();
    small.sdu = 50; // 40 payload bytes per packet: messages straddle packets
    QByteArray all;
    for (const QByteArray &p : encodeData(w.data(), small, 0, last)) all += p;
    channel_.write(all);
  } else {
    channel_.writeData(w.data(), 0, last);
  }
  w.clear();
}

void ServerSession::writeEndOfCall(TtcWriter &w, quint32 cursorId, quint64 rowCount, const DbException *error,
                                   quint8 warningFlags, const QString &rowId) {
  ErrorInfo e;
  e.warningFlags = warningFlags;
  // the row an INSERT or UPDATE touched last, when its ROWID fits the wire fields
  if (const auto id = OraRowId::fromString(rowId)) e.rowId = *id;
  e.callStatus = callStatus();
  e.cursorId = quint16(cursorId);
  e.rowCount = rowCount;
  if (error) {
    e.errorNum = quint32(error->code());
    e.errorPos = qint16(qBound(0, error->offset(), 32767)); // clients read it unsigned
    e.message = oraText(*error);
  }
  e.write(w);
}

void ServerSession::replyError(const DbException &e, quint32 cursorId) {
  TtcWriter w(&caps_);
  writeEndOfCall(w, cursorId, 0, &e);
  reply(w);
}

// ---------------------------------------------------------------- calls and cancel

void ServerSession::call(const std::function<void()> &f) {
  std::exception_ptr error;
  std::atomic<bool> done{false};
  interrupted_ = false;
  worker_.post([&] {
    try {
      f();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  });
  pollfd fds[2] = {{socket_.fd(), POLLIN, 0}, {worker_.eventFd(), POLLIN, 0}};
  while (!done) {
    const int n = ::poll(fds, 2, 1000);
    if (n < 0) continue;
    if (fds[1].revents & POLLIN) worker_.drainEvent();
    if (!clientGone_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) pumpDuringCall();
    if (clientGone_) fds[0].fd = -1;
  }
  worker_.drainEvent();
  if (clientGone_) throw ClientGone();
  if (interrupted_) {
    breakReset();
    throw Cancelled();
  }
  if (error) std::rethrow_exception(error);
}

void ServerSession::pumpDuringCall() {
  char buf[4096];
  qsizetype n = 0;
  try {
    n = socket_.readSome(buf, sizeof buf);
  } catch (const DbException &) {
    n = 0;
  }
  if (n == 0) {
    clientGone_ = true;
    if (conn_) conn_->cancel();
    return;
  }
  // Only markers are expected while a call runs; anything else waits.
  Framing probe = channel_.framing();
  QByteArray bytes(buf, n);
  PacketParser parser(&probe);
  parser.feed(bytes);
  try {
    while (auto p = parser.next()) {
      if (p->type == PacketType::Marker) {
        const quint8 kind = MarkerPacket::parse(*p).kind;
        if ((kind == MarkerInterrupt || kind == MarkerBreak) && !interrupted_) {
          interrupted_ = true;
          if (conn_) conn_->cancel();
        }
      } else if (p->type == PacketType::Data && (p->dataFlags() & DataFlagEof)) {
        clientGone_ = true;
        if (conn_) conn_->cancel();
      }
    }
  } catch (const DbException &) {
    clientGone_ = true;
    if (conn_) conn_->cancel();
  }
}

void ServerSession::breakReset() {
  channel_.writeMarker(MarkerBreak);
  // Wait for the client's reset; everything before it belongs to the
  // abandoned call.
  for (;;) {
    bool timedOut = false;
    auto p = channel_.read(10000, &timedOut);
    if (!p) throw ClientGone();
    if (p->type == PacketType::Marker && MarkerPacket::parse(*p).kind == MarkerReset) break;
    if (p->type == PacketType::Data && (p->dataFlags() & DataFlagEof)) throw ClientGone();
  }
  channel_.writeMarker(MarkerReset);
  replyError(oraError(1013, "user requested cancel of current operation"));
}

void ServerSession::onIdleMarker(quint8 kind) {
  // An interrupt that arrives after its call finished is void. A break means
  // the client lost track of a reply: resynchronise with reset and an error.
  if (kind == MarkerBreak) breakReset();
}

// ---------------------------------------------------------------- negotiation and logon

void ServerSession::onProtocol(TtcReader &r) {
  const ProtocolRequest req = ProtocolRequest::read(r);
  driverName_ = req.driverName;
  ProtocolResponse resp;
  resp.fdo = ProtocolResponse::defaultFdo(CharsetAL16UTF16);
  QByteArray cc(ccap::Size, '\0');
  cc[ccap::SqlVersion] = 6;
  cc[ccap::LogonTypes] = char(0x08 | 0x02 | 0x20 | 0x40 | 0x80);
  cc[ccap::FieldVersion] = char(qBound(6, opts_.fieldVersion, 24));
  cc[ccap::Ttc1] = char(0x01 | 0x08 | 0x20);
  cc[ccap::Lob] = char(0x01 | 0x02 | 0x04 | 0x08 | 0x40 | 0x80);
  cc[ccap::Ttc2] = 0x04;
  cc[ccap::Ub2Dty] = 1;
  cc[ccap::Ttc3] = char(0x08 | 0x10 | 0x20 | 0x80);
  cc[ccap::Ttc4] = char(0x04 | (opts_.endOfResponse ? ccap::EndOfRequest : 0));
  resp.compileCaps = cc;
  QByteArray rc(rcap::Size, '\0');
  rc[rcap::Compat] = 2;
  rc[rcap::Tz] = rcap::TzExtension;
  rc[rcap::Ttc] = char(0x01 | rcap::Ttc32K);
  resp.runtimeCaps = rc;
  caps_.maxStringSize = 32767;
  TtcWriter w(&caps_);
  resp.write(w);
  reply(w);
  // Clients drop the markers when the field version falls below 23.4.
  endOfResponse_ = endOfResponse_ && opts_.fieldVersion >= FieldVersion23_4;
}

void ServerSession::onDataTypes(TtcReader &r) {
  const DataTypesRequest req = DataTypesRequest::read(r, true);
  for (const DataTypeRecord &t : req.types) caps_.setRepresentation(t.type, t.representation);
  int fv = qBound(6, opts_.fieldVersion, 24);
  if (req.compileCaps.size() > ccap::FieldVersion) fv = qMin(fv, int(quint8(req.compileCaps[ccap::FieldVersion])));
  caps_.fieldVersion = fv;
  caps_.lobPrefetch = req.compileCaps.size() > ccap::Lob && (quint8(req.compileCaps[ccap::Lob]) & ccap::LobPrefetch);
  caps_.tzExtension = req.clientTimeZone.size() == 11;
  endOfResponse_ = endOfResponse_ && fv >= FieldVersion23_4 && req.compileCaps.size() > ccap::Ttc4 &&
                   (quint8(req.compileCaps[ccap::Ttc4]) & ccap::EndOfRequest);
  DataTypesResponse resp;
  if (caps_.tzExtension) resp.dbTimeZone = DataTypesResponse::timeZoneBytes(0);
  resp.types = req.types;
  TtcWriter w(&caps_);
  resp.write(w);
  reply(w);
}

void ServerSession::onAuthPhaseOne(const AuthRequest &req) {
  rawStrings_ = !req.userWasClr;
  user_ = QString::fromUtf8(req.user);
  if (user_.startsWith(QLatin1Char('"')) && user_.endsWith(QLatin1Char('"')) && user_.size() > 1)
    user_ = user_.mid(1, user_.size() - 2);
  else
    user_ = user_.toUpper();
  mode_ = (req.authMode & 0x20) ? ConnectMode::SysDBA
          : (req.authMode & 0x40) ? ConnectMode::SysOper
          : (req.authMode & 0x400000) ? ConnectMode::SysASM
                                      : ConnectMode::Normal;
  client_.program = QString::fromUtf8(req.value("AUTH_PROGRAM_NM"));
  client_.machine = QString::fromUtf8(req.value("AUTH_MACHINE"));
  client_.osUser = QString::fromUtf8(req.value("AUTH_SID"));
  client_.terminal = QString::fromUtf8(req.value("AUTH_TERMINAL"));
  client_.process = QString::fromUtf8(req.value("AUTH_PID"));
  client_.driver = QString::fromUtf8(driverName_);
  QList<o5logon::Verifier> vs;
  try {
    vs = backend_->verifiers(user_);
  } catch (const DbException &) {
  }
  auto pick = [&](bool want12c) -> std::optional<o5logon::Verifier> {
    for (const auto &v : vs)
      if (v.isValid() && ((v.type == o5logon::Verifier12c) == want12c)) return v;
    return std::nullopt;
  };
  std::optional<o5logon::Verifier> chosen;
  switch (opts_.logon) {
  case LogonFlavour::Auto: chosen = pick(true); if (!chosen) chosen = pick(false); break;
  case LogonFlavour::Verifier12c: chosen = pick(true); break;
  case LogonFlavour::Verifier11g:
  case LogonFlavour::Verifier11gLegacy: chosen = pick(false); break;
  }
  const bool eleven = opts_.logon == LogonFlavour::Verifier11g || opts_.logon == LogonFlavour::Verifier11gLegacy;
  // An unknown user gets a challenge like everyone else and fails in phase two.
  if (!chosen)
    chosen = eleven ? o5logon::Verifier::make11g(o5logon::randomBytes(16)) : o5logon::Verifier::make12c(o5logon::randomBytes(16));
  auth_.emplace(*chosen, opts_.logon == LogonFlavour::Verifier11gLegacy);
  AuthParameters p;
  p.pairs = auth_->challenge();
  TtcWriter w(&caps_);
  p.write(w);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

void ServerSession::onAuthPhaseTwo(const AuthRequest &req) {
  QByteArray serverResponse, password;
  if (!auth_ || !auth_->verify(req, &serverResponse, &password)) {
    auth_.reset();
    replyError(oraError(1017, "invalid username/password; logon denied"));
    return;
  }
  auth_.reset();
  try {
    call([&] { conn_ = backend_->open(user_, password, mode_, client_); });
  } catch (const DbException &e) {
    password.fill('\0');
    replyError(e);
    return;
  }
  password.fill('\0');
  const QByteArray sid = QByteArray::number(services_.sessionNumber);
  const QByteArray svc = service_.toUpper().toUtf8();
  AuthParameters p;
  p.pairs = {
      {"AUTH_VERSION_STRING", "- Production", 0},
      {"AUTH_VERSION_SQL", "19", 0},
      {"AUTH_XACTION_TRAITS", "3", 0},
      {"AUTH_VERSION_NO", QByteArray::number(versionNumber(opts_.versionText)), 0},
      {"AUTH_VERSION_STATUS", "0", 0},
      {"AUTH_CAPABILITY_TABLE", "", 0},
      {"AUTH_SESSION_ID", sid, 0},
      {"AUTH_SERIAL_NUM", QByteArray::number(1000 + services_.sessionNumber % 50000), 0},
      {"AUTH_INSTANCE_NO", "1", 0},
      {"AUTH_DBNAME", svc, 0},
      {"AUTH_INSTANCENAME", svc, 0},
      {"AUTH_SC_SERVICE_NAME", svc, 0},
      {"AUTH_SC_INSTANCE_NAME", svc, 0},
      {"AUTH_SC_DBUNIQUE_NAME", svc, 0},
      {"AUTH_SC_DB_DOMAIN", "", 0},
      {"AUTH_SERVER_PID", QByteArray::number(qint64(::getpid())), 0},
      {"AUTH_MAX_OPEN_CURSORS", QByteArray::number(kMaxOpenCursors), 0},
      {"AUTH_MAX_IDEN_LENGTH", "128", 0},
      {"AUTH_SVR_RESPONSE", serverResponse, 0},
  };
  TtcWriter w(&caps_);
  p.write(w);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

// ---------------------------------------------------------------- dispatch

void ServerSession::handlePiggyback(const Piggyback &p) {
  for (quint32 id : p.cursorIds)
    if (p.header.code == fn::CloseCursors) closeCursor(id);
  for (const QByteArray &locators : p.tempLobs) {
    for (int at = 0; at + kLocatorSize <= locators.size(); at += kLocatorSize) {
      const QByteArray loc = locators.mid(at, kLocatorSize);
      if (rd32(loc, 8) == kLocatorMagic && rd32(loc, 12) == lobTag_) {
        const quint32 id = rd32(loc, 16);
        if (LobEntry *e = lobs_.take(id)) {
          lobBytes_ -= e->weight();
          delete e;
        }
      }
    }
  }
}

void ServerSession::handleFunction(TtcReader &r, const FunctionHeader &h) {
  try {
    switch (h.code) {
    case fn::AuthPhaseOne: onAuthPhaseOne(AuthRequest::read(r, h)); return;
    case fn::AuthPhaseTwo: onAuthPhaseTwo(AuthRequest::read(r, h)); return;
    case fn::Execute: {
      const ExecuteRequest req = ExecuteRequest::read(r, h, rawStrings_);
      onExecute(r, req);
      return;
    }
    case fn::ReExecute:
    case fn::ReExecuteAndFetch: {
      const ReExecuteRequest req = ReExecuteRequest::read(r, h);
      onReExecute(r, req);
      return;
    }
    case fn::Fetch: onFetch(FetchRequest::read(r, h)); return;
    case fn::LobOp: onLobOp(LobOpRequest::read(r, h)); return;
    case fn::Commit:
    case fn::Rollback:
    case fn::Ping:
    case fn::Logoff: onSimple(h.code); return;
    default:
      // The body of an unknown call cannot be skipped; refuse it and drop
      // what is left of the request.
      replyError(oraError(3115, "unsupported network datatype or representation"));
      r.skip(r.available());
      return;
    }
  } catch (const Cancelled &) {
    throw;
  } catch (const ClientGone &) {
    throw;
  } catch (const ProtocolError &) {
    throw;
  } catch (const DbException &e) {
    // the call was refused before its body was read to the end
    r.skip(r.available());
    replyError(e);
  }
}

void ServerSession::onSimple(quint8 code) {
  if (code == fn::Logoff) {
    if (conn_) {
      for (quint32 id : cursors_.keys()) closeCursor(id);
      std::unique_ptr<DriverConnection> c = std::move(conn_);
      try {
        call([&] {
          c->rollback();
          c->close();
        });
      } catch (const DbException &) {
      }
    }
    TtcWriter w(&caps_);
    writeEndOfCall(w, 0, 0);
    reply(w);
    return;
  }
  requireSession();
  call([&] {
    if (code == fn::Commit) conn_->commit();
    else if (code == fn::Rollback) conn_->rollback();
    else conn_->ping();
  });
  TtcWriter w(&caps_);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

// ---------------------------------------------------------------- execute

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
  if (c.plsql) {
    c.bindNames = SqlText::paramNames(c.sql);
  } else {
    for (const SqlParamRef &p : SqlText::params(c.sql)) c.bindNames.append(p.name);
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
    throw oraError(3115, "unsupported network datatype or representation (REF CURSOR bind)");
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
    const BindMeta &b = c.binds[i];
    if (!c.plsql && !b.isArray() && b.bufferSize > quint32(caps_.maxStringSize)) longOnes.append(i);
    else order.append(i);
  }
  order += longOnes;
  if (order.isEmpty()) return out;
  for (int row = 0; row < rows; ++row) {
    if (r.atEnd()) break;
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

QList<Param> ServerSession::makeParams(const Cursor &c, const BindRow &row) const {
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
    p.direction = c.plsql ? ParamDirection::InOut : ParamDirection::In;
    p.size = int(qMin<quint32>(b.bufferSize, 0x7FFFFFFF));
    if (i < row.values.size()) p.value = row.values[i];
    if (b.isArray()) {
      p.isArray = true;
      p.arraySize = int(qMin<quint32>(b.maxArrayElements, 1u << 20));
      p.array = row.arrays.value(i);
    }
    ps.append(p);
  }
  return ps;
}

void ServerSession::onExecute(TtcReader &r, const ExecuteRequest &req) {
  requireSession();
  Cursor *c = nullptr;
  if (req.cursorId == 0) {
    if (cursors_.size() >= kMaxOpenCursors) throw oraError(1000, "maximum open cursors exceeded");
    c = new Cursor;
    while (nextCursor_ == 0 || cursors_.contains(nextCursor_)) ++nextCursor_;
    c->id = nextCursor_++;
    cursors_.insert(c->id, c);
    prepareCursor(*c, req.sql);
  } else {
    c = cursors_.value(req.cursorId);
    if (!c) throw oraError(1001, "invalid cursor");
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
  const int rows = (c->kind == StatementKind::Query || c->plsql) ? 1 : int(qMax<quint32>(req.numExecs, 1));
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
}

void ServerSession::onReExecute(TtcReader &r, const ReExecuteRequest &req) {
  requireSession();
  Cursor *c = cursors_.value(req.cursorId);
  if (!c) throw oraError(1001, "invalid cursor");
  const bool query = c->kind == StatementKind::Query;
  const int rows = (query || c->plsql) ? 1 : int(qMax<quint32>(req.numIters, 1));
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
  c.executed = true;
  if (opts_.serverPiggybacks) ServerPiggyback().writeSync(w, {});
  quint64 affected = 0;
  QList<quint64> perRow;
  QList<Param> params;
  try {
    ExecResult res;
    const int execs = bindRows.isEmpty() ? 1 : int(bindRows.size());
    for (int k = 0; k < execs; ++k) {
      params = bindRows.isEmpty() ? QList<Param>() : makeParams(c, bindRows[k]);
      call([&] { res = conn_->execute(c.sql, params); });
      if (res.cursor) break;
      affected += quint64(qMax<qint64>(res.rowsAffected, 0));
      perRow.append(quint64(qMax<qint64>(res.rowsAffected, 0)));
    }
    if (options & exec::Commit) call([&] { conn_->commit(); });

    if (res.cursor) {
      c.kind = StatementKind::Query;
      c.rows = std::move(res.cursor);
      c.columns = c.rows->columns();
      c.wire.clear();
      c.hasLobs = false;
      for (int i = 0; i < c.columns.size(); ++i) {
        c.wire.append(describeColumn(c.columns[i], i + 1));
        if (isLobType(c.wire.back().oraType)) c.hasLobs = true;
      }
      if (fullExecute) {
        DescribeInfo d;
        quint32 rowSize = 0;
        for (const ColumnMeta &m : std::as_const(c.wire)) rowSize += m.maxSize;
        d.maxRowSize = rowSize;
        d.columns = c.wire;
        d.write(w);
      }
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
      writeEndOfCall(w, c.id, 0, nullptr, warningFlagsOf(res));
      return;
    }

    if (dmlRowCounts) {
      ExecParameters p;
      p.dmlRowCounts = perRow;
      p.write(w, true);
    }
    writeEndOfCall(w, c.id, affected, nullptr, warningFlagsOf(res), res.lastRowId);
  } catch (const DbException &e) {
    if (dynamic_cast<const ProtocolError *>(&e)) throw;
    writeEndOfCall(w, c.id, affected, &e);
  }
}

bool ServerSession::fetchInto(TtcWriter &w, Cursor &c, quint32 maxRows) {
  if (c.exhausted || !c.rows) return false;
  const int n = int(qBound<quint32>(1, maxRows, 100000));
  const int cols = int(c.wire.size());
  RowBatch batch(cols);
  bool more = false;
  call([&] { more = c.rows->fetchInto(n, batch); });
  RowStore store(cols);
  store.appendBatch(std::move(batch));
  const int count = store.rowCount();
  if (count > 0) {
    RowHeader h;
    h.flags = 0x20;
    h.numRequests = 1;
    h.numIters = quint32(count);
    h.write(w);
    w.reserve(w.size() + qsizetype(count) * cols * 12);
    std::vector<CellRef> cells(static_cast<size_t>(cols));
    std::vector<CellRef> previous;
    std::vector<quint8> types(static_cast<size_t>(cols));
    std::vector<bool> rawTypes(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
      const quint8 t = i < c.fetchTypes.size() && c.fetchTypes[i] ? c.fetchTypes[i] : c.wire[i].oraType;
      types[size_t(i)] = t;
      rawTypes[size_t(i)] = !isLobType(t) && t != ora::Long && t != ora::LongRaw;
    }
    const bool utf8 = w.caps().charsetId == CharsetAL32UTF8;
    QByteArray sent;
    for (int r = 0; r < count; ++r) {
      for (int i = 0; i < cols; ++i) cells[size_t(i)] = store.cell(r, i);
      sent.clear();
      // Repeated columns are left out only within one batch; the first row
      // of every batch goes complete.
      if (opts_.bitVectors && r > 0) {
        sent = QByteArray((cols + 7) / 8, '\0');
        int sentCount = 0;
        for (int i = 0; i < cols; ++i) {
          const quint8 t = i < c.fetchTypes.size() && c.fetchTypes[i] ? c.fetchTypes[i] : c.wire[i].oraType;
          if (isLobType(t) || !sameCell(cells[size_t(i)], previous[size_t(i)])) {
            sent[i / 8] = char(quint8(sent[i / 8]) | (1 << (i % 8)));
            ++sentCount;
          }
        }
        if (sentCount == cols) {
          sent.clear();
        } else {
          BitVector bv;
          bv.numColumnsSent = quint16(sentCount);
          bv.bits = sent;
          bv.write(w);
        }
      }
      w.u8(msg::RowData);
      // The row goes into room made once; the cells the raw form does not
      // take go through the writer.
      QByteArray &buf = w.data();
      qsizetype room = 0;
      for (int i = 0; i < cols; ++i) room += 24 + qMax(0, cells[size_t(i)].size);
      qsizetype at = buf.size();
      buf.resize(at + room);
      char *p = buf.data() + at;
      for (int i = 0; i < cols; ++i) {
        if (!sent.isEmpty() && !(quint8(sent[i / 8]) & (1 << (i % 8)))) continue;
        const ColumnMeta &m = c.wire[i];
        const quint8 t = types[size_t(i)];
        const CellRef &cell = cells[size_t(i)];
        if (rawTypes[size_t(i)]) {
          if (char *q = rawCell(p, t, m.csfrm, cell, utf8)) {
            p = q;
            continue;
          }
        }
        buf.resize(p - buf.constData());
        if (isLobType(t)) {
          writeLobColumn(w, t, m.csfrm, RowStore::cellToValue(cell));
        } else {
          if (!writeCellFast(w, t, m.csfrm, cell)) writeColumnValue(w, t, m.csfrm, RowStore::cellToValue(cell));
          if (t == ora::Long || t == ora::LongRaw) {
            w.sb4(cell.isNull() ? -1 : 0);
            w.ub4(0);
          }
        }
        at = buf.size();
        buf.resize(at + room);
        p = buf.data() + at;
      }
      buf.resize(p - buf.constData());
      if (opts_.bitVectors) previous = cells;
    }
  }
  c.fetched += quint64(count);
  if (!more) {
    c.exhausted = true;
    try {
      call([&] { c.rows->close(); });
    } catch (const DbException &) {
    }
    c.rows.reset();
  }
  if (opts_.execParameters) {
    ExecParameters p;
    p.al8o4 = {0, 0, 1, 0, 0, 0};
    p.pairs.append({QByteArray(), DataTypesResponse::timeZoneBytes(0), 163});
    p.write(w, false);
  }
  return count > 0;
}

void ServerSession::writeLobColumn(TtcWriter &w, quint8 oraType, quint8 csfrm, const Value &v) {
  if (v.isNull()) {
    w.ub4(0);
    return;
  }
  const QByteArray loc = newLocator(oraType, csfrm, v, false);
  w.ub4(quint32(loc.size()));
  if (caps_.lobPrefetch && oraType != ora::BFile) {
    LobEntry *e = findLob(loc);
    w.ub8(quint64(e ? e->length() : 0));
    w.ub4(kLobChunkSize);
  }
  w.clr(loc);
}

QByteArray ServerSession::newLocator(quint8 oraType, quint8 csfrm, const Value &content, bool temporary) {
  auto *e = new LobEntry;
  e->oraType = oraType == ora::Blob ? ora::Blob : ora::Clob;
  e->csfrm = csfrm;
  e->temporary = temporary;
  if (e->oraType == ora::Clob) e->text = content.toString();
  else e->bytes = content.toBytes();
  lobBytes_ += e->weight();
  // Oldest LOBs go first when a session holds too much LOB data.
  while (lobBytes_ > kMaxLobBytes && !lobs_.isEmpty()) {
    quint32 oldest = 0xFFFFFFFF;
    for (auto it = lobs_.cbegin(); it != lobs_.cend(); ++it) oldest = qMin(oldest, it.key());
    LobEntry *old = lobs_.take(oldest);
    lobBytes_ -= old->weight();
    delete old;
  }
  const quint32 id = nextLob_++;
  lobs_.insert(id, e);
  QByteArray loc(kLocatorSize, '\0');
  loc[0] = 0;
  loc[1] = char(kLocatorSize - 2);
  loc[2] = 0;
  loc[3] = 1;
  loc[4] = char(e->oraType == ora::Blob ? 0x01 : 0x00);
  loc[5] = 0x08;
  loc[7] = char(temporary ? 0x01 : 0x00);
  wr32(loc, 8, kLocatorMagic);
  wr32(loc, 12, lobTag_);
  wr32(loc, 16, id);
  return loc;
}

ServerSession::LobEntry *ServerSession::findLob(const QByteArray &locator) {
  if (locator.size() < 20 || rd32(locator, 8) != kLocatorMagic || rd32(locator, 12) != lobTag_) return nullptr;
  return lobs_.value(rd32(locator, 16));
}

void ServerSession::onFetch(const FetchRequest &req) {
  requireSession();
  Cursor *c = cursors_.value(req.cursorId);
  if (!c) throw oraError(1001, "invalid cursor");
  if (!c->executed) throw oraError(1002, "fetch out of sequence");
  TtcWriter w(&caps_);
  try {
    fetchInto(w, *c, req.numRows);
    if (c->exhausted) {
      const DbException done = oraError(1403, "no data found");
      writeEndOfCall(w, c->id, c->fetched, &done);
    } else {
      writeEndOfCall(w, c->id, c->fetched);
    }
  } catch (const DbException &e) {
    if (dynamic_cast<const ProtocolError *>(&e)) throw;
    writeEndOfCall(w, c->id, c->fetched, &e);
  }
  reply(w);
}

void ServerSession::onLobOp(const LobOpRequest &req) {
  requireSession();
  const quint32 op = req.operation & ~quint32(lobop::ArrayFlag);
  QByteArray locator = req.source;
  LobEntry *e = op == lobop::CreateTemp ? nullptr : findLob(req.source);
  if (op != lobop::CreateTemp && !e) throw oraError(22922, "nonexistent LOB value");
  qint64 amount = 0;
  QByteArray data;
  bool hasData = false, flag = false;
  auto range = [](qint64 off) {
    if (off < 1) throw oraError(21560, "argument 2 is null, invalid, or out of range");
    return off - 1;
  };
  switch (op) {
  case lobop::GetLength:
    amount = e->length();
    break;
  case lobop::Read: {
    const qint64 from = range(qint64(req.sourceOffset));
    const qint64 want = qint64(qMin<quint64>(req.amount, quint64(0x7FFFFFFF)));
    if (e->oraType == ora::Clob) {
      const QString part = from < e->text.size() ? e->text.mid(from, want) : QString();
      amount = part.size();
      data = e->csfrm == ora::CsfrmNChar ? encodeText(CharsetAL16UTF16, part) : part.toUtf8();
    } else {
      data = from < e->bytes.size() ? e->bytes.mid(from, want) : QByteArray();
      amount = data.size();
    }
    hasData = amount > 0;
    break;
  }
  case lobop::GetChunkSize:
    amount = kLobChunkSize;
    break;
  case lobop::Open: e->open = true; break;
  case lobop::Close: e->open = false; break;
  case lobop::IsOpen: flag = e->open; break;
  case lobop::Write: {
    const qint64 at = range(qint64(req.sourceOffset));
    lobBytes_ -= e->weight();
    if (e->oraType == ora::Clob) {
      const QString piece = e->csfrm == ora::CsfrmNChar ? decodeText(CharsetAL16UTF16, req.data) : QString::fromUtf8(req.data);
      if (e->text.size() < at) e->text += QString(at - e->text.size(), u' ');
      e->text = e->text.left(at) + piece + e->text.mid(at + piece.size());
      amount = piece.size();
    } else {
      if (e->bytes.size() < at) e->bytes += QByteArray(at - e->bytes.size(), '\0');
      e->bytes = e->bytes.left(at) + req.data + e->bytes.mid(at + req.data.size());
      amount = req.data.size();
    }
    lobBytes_ += e->weight();
    break;
  }
  case lobop::Trim: {
    const qint64 len = qint64(qMin<quint64>(req.amount, quint64(0x7FFFFFFF)));
    if (len > e->length()) throw oraError(22926, "specified trim length is greater than current LOB value's length");
    lobBytes_ -= e->weight();
    if (e->oraType == ora::Clob) e->text.truncate(len); else e->bytes.truncate(len);
    lobBytes_ += e->weight();
    amount = len;
    break;
  }
  case lobop::CreateTemp: {
    // The client names the LOB type in the destination offset; its locator is still blank.
    const bool blob = req.destOffset == ora::Blob || (req.source.size() > 4 && (quint8(req.source[4]) & 0x01));
    const quint8 csfrm = req.tempCharset == CharsetAL16UTF16 ? ora::CsfrmNChar : ora::CsfrmImplicit;
    QByteArray fresh = newLocator(blob ? ora::Blob : ora::Clob, csfrm, blob ? Value::bytes(QByteArray()) : Value::text(QString()), true);
    if (req.source.size() > fresh.size()) fresh += QByteArray(req.source.size() - fresh.size(), '\0');
    locator = fresh.left(qMax(req.source.size(), fresh.size()));
    break;
  }
  case lobop::FreeTemp: {
    const quint32 id = rd32(req.source, 16);
    if (LobEntry *gone = lobs_.take(id)) {
      lobBytes_ -= gone->weight();
      delete gone;
    }
    break;
  }
  default:
    throw oraError(3115, "unsupported network datatype or representation (LOB operation)");
  }
  TtcWriter w(&caps_);
  if (hasData) {
    w.u8(msg::LobData);
    w.clr(data);
  }
  w.u8(msg::Parameter);
  w.raw(locator);
  if (op == lobop::CreateTemp) {
    w.ub2(quint16(req.tempCharset));
    w.u8(0); // trailing flags
  }
  if (req.sendAmount) w.sb8(amount);
  if (op == lobop::IsOpen || op == lobop::FileExists || op == lobop::FileIsOpen) w.u8(flag ? 1 : 0);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

} // namespace quarn::net
