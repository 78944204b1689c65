#pragma once
// TTC messages of an Oracle Net session, each with a writer and a reader so
// that the client and the listener share one definition. Readers are called
// after the message type byte was consumed (dispatch reads it); writers emit
// the type byte themselves. Every reader bounds what the peer claims.

#include "OraValues.h"
#include "TtcBuffer.h"

#include "db/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quarn::net {

namespace msg {
enum : quint8 {
  Protocol = 1, DataTypes = 2, Function = 3, Error = 4, RowHeader = 6, RowData = 7, Parameter = 8, Status = 9,
  IoVector = 11, LobData = 14, Warning = 15, DescribeInfo = 16, Piggyback = 17, FlushOutBinds = 19,
  BitVector = 21, ServerSidePiggyback = 23, OnewayFn = 26, ImplicitResultset = 27, Renegotiate = 28,
  EndOfRequest = 29, Token = 33, FastAuth = 34,
};
} // namespace msg

namespace fn {
enum : quint8 {
  ReExecute = 4, Fetch = 5, Logoff = 9, Commit = 14, Rollback = 15, ReExecuteAndFetch = 78, Execute = 94,
  LobOp = 96, CloseCursors = 105, AuthPhaseTwo = 115, AuthPhaseOne = 118, CancelCursors = 120,
  SetEndToEnd = 135, Ping = 147, SetSchema = 152, AppContext = 154, SessionGet = 162, SessionRelease = 163,
};
} // namespace fn

// Oracle type numbers on the wire.
namespace ora {
enum : quint8 {
  Varchar = 1, Number = 2, BinaryInteger = 3, Long = 8, RowId = 11, Date = 12, Raw = 23, LongRaw = 24,
  Char = 96, BinaryFloat = 100, BinaryDouble = 101, Cursor = 102, IntNamed = 109, Clob = 112, Blob = 113,
  BFile = 114, Json = 119, Vector = 127, Timestamp = 180, TimestampTZ = 181, IntervalYM = 182,
  IntervalDS = 183, URowId = 208, TimestampLTZ = 231, Boolean = 252,
};
enum : quint8 { CsfrmNone = 0, CsfrmImplicit = 1, CsfrmNChar = 2 };
} // namespace ora

// The access-layer type of a wire data type; csfrm tells national text apart.
DataType dataTypeOfWire(quint8 oraType, quint8 csfrm);

namespace exec {
enum : quint32 {
  Parse = 0x01, Bind = 0x08, Define = 0x10, Execute = 0x20, Fetch = 0x40, Commit = 0x100, PlsqlBind = 0x400,
  DmlRowCounts = 0x4000, NotPlsql = 0x8000, Describe = 0x20000, BatchErrors = 0x80000,
};
// al8i4[9] flags
enum : quint32 { FlagDmlRowCounts = 0x4000, FlagImplicitResultset = 0x8000, FlagNoImplicitRelease = 0x200000 };
enum : quint32 { ReExecCommit = 0x1 };
} // namespace exec

namespace bind {
enum : quint8 { UseIndicators = 0x01, UseLength = 0x02, Array = 0x40 };
enum : quint8 { DirOut = 16, DirIn = 32, DirInOut = 48 };
constexpr quint64 LobPrefetchFlag = 0x2000000;
} // namespace bind

namespace callstatus {
enum : quint32 { TxnInProgress = 0x02, SessionReleased = 0x8000 };
}

namespace lobop {
enum : quint32 {
  GetLength = 0x1, Read = 0x2, Trim = 0x20, Write = 0x40, GetChunkSize = 0x4000, CreateTemp = 0x110,
  FreeTemp = 0x111, Open = 0x8000, Close = 0x10000, IsOpen = 0x11000, ArrayFlag = 0x80000,
  FileExists = 0x800, FileIsOpen = 0x400,
};
}

// Compile capability indexes and bits used by both sides.
namespace ccap {
enum : int { SqlVersion = 0, LogonTypes = 4, FieldVersion = 7, Ttc1 = 15, Lob = 23, Ttc2 = 26, Ub2Dty = 27, Ttc3 = 37, Ttc4 = 40, Ttc5 = 44, Size = 53 };
enum : quint8 { LobPrefetch = 0x40, EndOfRequest = 0x20, BigChunkClr = 0x20 };
} // namespace ccap
namespace rcap {
enum : int { Compat = 0, Tz = 1, Ttc = 6, Size = 7 };
enum : quint8 { TzExtension = 0x01, Ttc32K = 0x04 };
} // namespace rcap

struct FunctionHeader {
  quint8 messageType = msg::Function; // or msg::Piggyback
  quint8 code = 0;
  quint8 seq = 0;
  quint64 token = 0;                 // field version >= 18
  void write(TtcWriter &w) const;
  // After the message type byte.
  static FunctionHeader read(TtcReader &r, quint8 messageType);
};

// ---------------------------------------------------------------- negotiation

struct ProtocolRequest {
  quint8 version = 6;
  QByteArray driverName;
  void write(TtcWriter &w) const;
  static ProtocolRequest read(TtcReader &r);
};

struct ProtocolResponse {
  quint8 serverVersion = 6;
  QByteArray banner = "x86_64/Linux 2.4.xx";
  quint16 charsetId = 873;
  quint8 serverFlags = 1;
  QByteArray elements;     // 5 bytes each
  QByteArray fdo;
  QByteArray compileCaps;
  QByteArray runtimeCaps;
  // National charset as clients derive it from the FDO; 0 when the FDO is too short.
  quint16 ncharsetId() const;
  static QByteArray defaultFdo(quint16 ncharset = 2000);
  void write(TtcWriter &w) const;
  static ProtocolResponse read(TtcReader &r);
};

struct DataTypeRecord {
  quint16 type = 0, convType = 0, representation = 0;
};

struct DataTypesRequest {
  quint16 charsetId = 873;
  quint16 ncharsetId = 873;
  quint8 encodingFlags = 0x03;
  QByteArray compileCaps;
  QByteArray runtimeCaps;
  QByteArray clientTimeZone; // 11 bytes when both sides use the time-zone extension
  QList<DataTypeRecord> types;
  void write(TtcWriter &w) const;
  // serverTzExtension: whether our side announced the extension.
  static DataTypesRequest read(TtcReader &r, bool serverTzExtension);
};

struct DataTypesResponse {
  QByteArray dbTimeZone; // 11 bytes, with the time-zone extension
  QList<DataTypeRecord> types;
  void write(TtcWriter &w) const;
  static DataTypesResponse read(TtcReader &r, bool tzExtension);
  // 11-byte interval form of an offset ("+09:00").
  static QByteArray timeZoneBytes(int offsetMinutes);
};

// ---------------------------------------------------------------- authentication

struct AuthRequest {
  FunctionHeader header;
  QByteArray user;
  quint32 authMode = 0;
  QList<KeyValue> pairs;
  bool userWasClr = true; // how the peer encoded the user name
  void write(TtcWriter &w, bool clrUser = true) const;
  static AuthRequest read(TtcReader &r, const FunctionHeader &h);
  QByteArray value(const QByteArray &key) const;
};

// PARAMETER message of the authentication replies: key/value pairs.
struct AuthParameters {
  QList<KeyValue> pairs;
  void write(TtcWriter &w) const;
  static AuthParameters read(TtcReader &r);
  // Keys may carry a trailing NUL inside their counted length; lookups ignore it.
  QByteArray value(const QByteArray &key, bool *found = nullptr) const;
  quint32 flags(const QByteArray &key) const;
};

// ---------------------------------------------------------------- end of call

struct ErrorInfo {
  quint32 callStatus = 0;
  quint16 seq = 0;
  quint32 currentRow = 0;
  quint16 cursorId = 0;
  qint16 errorPos = 0;     // -1 when none; written only with an error
  quint8 sqlType = 0;
  quint8 fatal = 0;
  quint8 warningFlags = 0;
  OraRowId rowId;
  quint32 osError = 0;
  quint8 callNumber = 0;
  quint32 successIters = 0;
  QList<quint16> batchErrorCodes;
  QList<quint32> batchErrorOffsets;
  QList<QByteArray> batchErrorMessages;
  quint32 errorNum = 0;
  quint64 rowCount = 0;
  QByteArray message;      // "ORA-nnnnn: text\n"
  void write(TtcWriter &w) const;
  static ErrorInfo read(TtcReader &r);
};

struct StatusInfo {
  quint32 callStatus = 0;
  quint16 seq = 0;
  void write(TtcWriter &w) const;
  static StatusInfo read(TtcReader &r);
};

struct WarningInfo {
  quint16 number = 0;
  quint16 flags = 0;
  QByteArray message;
  void write(TtcWriter &w) const;
  static WarningInfo read(TtcReader &r);
};

// ---------------------------------------------------------------- execute

// Bind or define metadata in an execute request.
struct BindMeta {
  quint8 oraType = ora::Varchar;
  quint8 flags = bind::UseIndicators;
  quint8 precision = 0, scale = 0;
  quint32 bufferSize = 0;
  quint32 maxArrayElements = 0;
  quint64 contFlags = 0;
  QByteArray oid;
  quint16 version = 0;
  quint16 charsetId = 0;
  quint8 csfrm = 0;
  quint32 maxChars = 0;
  bool isArray() const { return flags & bind::Array; }
  void write(TtcWriter &w) const;
  static BindMeta read(TtcReader &r);
};

struct ExecuteRequest {
  FunctionHeader header;
  quint32 options = 0;
  quint32 cursorId = 0;
  bool hasSql = false;
  QByteArray sql;
  quint32 numIters = 0;      // prefetch rows for queries
  quint32 maxLongSize = 0x7FFFFFFF;
  quint32 al8i4[13] = {};
  quint32 regIdLow = 0, regIdHigh = 0;
  bool dmlRowCounts = false;
  quint32 numExecs = 0;      // rows of bind values that follow (from al8i4[1])
  QList<BindMeta> binds;
  QList<BindMeta> defines;
  void write(TtcWriter &w, bool clrSql = true) const;
  // rawSql: the peer writes the SQL text without a CLR length.
  static ExecuteRequest read(TtcReader &r, const FunctionHeader &h, bool rawSql);
};

struct ReExecuteRequest {
  FunctionHeader header;
  quint32 cursorId = 0;
  quint32 numIters = 0;
  quint32 flags1 = 0;
  quint32 flags2 = 0;
  void write(TtcWriter &w) const;
  static ReExecuteRequest read(TtcReader &r, const FunctionHeader &h);
};

struct FetchRequest {
  FunctionHeader header;
  quint32 cursorId = 0;
  quint32 numRows = 0;
  void write(TtcWriter &w) const;
  static FetchRequest read(TtcReader &r, const FunctionHeader &h);
};

struct LobOpRequest {
  FunctionHeader header;
  QByteArray source;
  QByteArray dest;
  quint32 operation = 0;
  quint64 sourceOffset = 0;
  quint64 destOffset = 0;
  bool sendAmount = false;
  quint64 amount = 0;
  quint32 tempCharset = 0;   // create temp
  bool hasData = false;
  QByteArray data;           // write
  void write(TtcWriter &w) const;
  static LobOpRequest read(TtcReader &r, const FunctionHeader &h);
};

// Piggybacked calls a server must parse before the real function.
struct Piggyback {
  FunctionHeader header;
  QList<quint32> cursorIds;     // close / cancel cursors
  QByteArray schema;            // set schema
  QByteArray module, action, clientId, clientInfo, ecid, dbop; // end-to-end
  QList<QByteArray> tempLobs;   // freed temporary LOB locators
  void writeCloseCursors(TtcWriter &w) const;
  static Piggyback read(TtcReader &r, const FunctionHeader &h);
};

// ---------------------------------------------------------------- query results

struct ColumnMeta {
  quint8 oraType = ora::Varchar;
  quint8 flags = 0;
  quint8 precision = 0;
  qint8 scale = 0;
  quint32 maxSize = 0;       // bytes
  quint32 maxArrayElements = 0;
  quint64 contFlags = 0;
  QByteArray oid;
  quint16 version = 0;
  quint16 charsetId = 0;
  quint8 csfrm = 0;
  quint32 size = 0;          // characters
  quint32 columnId = 0;
  bool nullable = true;
  QByteArray name;
  QByteArray schema;
  QByteArray typeName;
  quint16 position = 0;
  quint32 udsFlags = 0;
  QByteArray domainSchema, domainName;
  void write(TtcWriter &w) const;
  static ColumnMeta read(TtcReader &r);
};

struct DescribeInfo {
  QByteArray leading;        // opaque blob before the columns
  quint32 maxRowSize = 0;
  QList<ColumnMeta> columns;
  QByteArray currentDate;
  quint32 dcbFlags = 0, dcbMdbz = 0, dcbMnpr = 0, dcbMxpr = 0;
  QByteArray trailing;
  void write(TtcWriter &w) const;
  static DescribeInfo read(TtcReader &r);
  // Without the message type and the leading blob, as a REF CURSOR value
  // and an implicit result carry it.
  void writeBody(TtcWriter &w) const;
  static DescribeInfo readBody(TtcReader &r);
};

// A server cursor opened by a call (REF CURSOR out value, implicit result):
// its describe and its id, which the client fetches from.
struct CursorRef {
  quint32 cursorId = 0;
  QList<ColumnMeta> columns;
};

struct RowHeader {
  quint8 flags = 0;
  quint16 numRequests = 0;
  quint32 iteration = 0;
  quint32 numIters = 0;
  quint16 bufferLength = 0;
  QByteArray bitVector;
  QByteArray rowId;
  void write(TtcWriter &w) const;
  static RowHeader read(TtcReader &r);
};

struct BitVector {
  quint16 numColumnsSent = 0;
  QByteArray bits;          // a clear bit: column repeated from the previous row
  void write(TtcWriter &w) const;
  static BitVector read(TtcReader &r, int numColumns);
  bool isDuplicate(int column) const;
};

struct IoVector {
  quint8 flags = 0;
  QList<quint8> directions;
  void write(TtcWriter &w) const;
  static IoVector read(TtcReader &r);
};

// PARAMETER message after an execute: server key/value pairs and, when asked
// for, the DML row counts of an array execute.
struct ExecParameters {
  QList<quint32> al8o4;
  QList<KeyValue> pairs;      // key, value, flags = keyword number
  QList<quint64> dmlRowCounts;
  void write(TtcWriter &w, bool withRowCounts) const;
  static ExecParameters read(TtcReader &r, bool withRowCounts);
};

// Server-side piggyback (23) with the session state sync.
struct ServerPiggyback {
  quint8 opcode = 0;
  void writeSync(TtcWriter &w, const QList<KeyValue> &pairs) const;
  static void skip(TtcReader &r);
};

// ---------------------------------------------------------------- values

// Writes a value as a query column or out bind of the given wire type.
// LOB types are not handled here (they need locators).
void writeColumnValue(TtcWriter &w, quint8 oraType, quint8 csfrm, const Value &v);
// Reads a value written by writeColumnValue (or a bind value) and returns
// it as an access-layer Value; NUMBER keeps its exact text.
Value readColumnValue(TtcReader &r, quint8 oraType, quint8 csfrm);
void writeRowIdFields(TtcWriter &w, const OraRowId &id);
OraRowId readRowIdFields(TtcReader &r);

} // namespace quarn::net
