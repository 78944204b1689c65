#pragma once
// Decodes one server response (the messages up to the end-of-call ERROR or
// STATUS, or up to END_OF_REQUEST when the end-of-response markers were
// negotiated) into its parts. The client drives calls with it; tests and the
// fuzz target use it to read whole server replies.

#include "TtcMessages.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace quarn::net {

struct LobValue {
  QByteArray locator;
  quint64 length = 0;     // with LOB prefetch
  quint32 chunkSize = 0;
};

// What the decoder needs to know about the call it reads the answer to.
struct ResponseContext {
  bool endOfRequestMarkers = false;   // END_OF_REQUEST closes the response
  bool tzExtension = false;           // DATA_TYPES reply carries a time zone
  bool dmlRowCounts = false;          // PARAMETER carries row counts
  QList<ColumnMeta> columns;          // describe of the open cursor (updated by DESCRIBE_INFO)
  QList<quint8> fetchTypes;           // define types overriding the described ones
  QList<BindMeta> binds;              // out-bind types of a PL/SQL call
  // DML RETURNING ... INTO: indexes into binds of the values that come back
  // (ROW_DATA without an IO vector: per bind a UB4 row count, then values).
  QList<int> returningBinds;
  quint8 lobType = 0;                 // LOB operation: type of the source LOB
  bool lobOpAmount = false;           // LOB operation sent an amount
  int lobLocatorSize = 0;             // LOB operation: locator bytes in PARAMETER
  quint32 lobOperation = 0;           // LOB operation: its code (some answers carry extra fields)
  Row previousRow;                    // last row, for bit-vector repeats
  // When set, query rows go here (reader after the ROW_DATA type byte, and
  // the bit vector of the columns sent, empty for all) instead of into
  // Response::rows, so a client can decode them into its own storage.
  std::function<void(TtcReader &r, const QByteArray &bitVector)> rowSink;
};

struct Response {
  std::optional<ProtocolResponse> protocol;
  std::optional<DataTypesResponse> dataTypes;
  std::optional<AuthParameters> authParameters;
  std::optional<DescribeInfo> describe;
  std::vector<Row> rows;              // LOB columns carry Value::bytes(locator)
  std::vector<std::vector<LobValue>> rowLobs; // per row, LOB columns in order
  std::optional<IoVector> ioVector;
  QList<Value> outValues;             // one per non-IN bind (arrays: see outArrays)
  QList<QList<Value>> outArrays;
  QHash<int, CursorRef> outCursors;   // REF CURSOR out values by index into outValues (absent: NULL)
  QList<CursorRef> implicitResults;   // result sets the call returned, in order
  std::optional<ExecParameters> execParameters;
  QList<WarningInfo> warnings;
  QByteArray lobData;
  bool hasLobData = false;
  QByteArray lobLocator;              // updated source locator of a LOB operation
  qint64 lobAmount = -1;
  bool lobFlag = false;
  std::optional<ErrorInfo> error;
  std::optional<StatusInfo> status;
  bool flushOutBinds = false;
  bool renegotiate = false;
};

// Which response is being read, as it changes how PARAMETER messages look.
enum class ResponseKind : quint8 { Generic, Auth, Execute, LobOp };

// Reads until the response ends; throws ProtocolError on malformed input or
// an unexpected message type.
Response decodeResponse(TtcReader &r, ResponseKind kind, ResponseContext &ctx);

// Reads one column or out-bind value of the given type (LOBs included).
Value decodeValue(TtcReader &r, quint8 oraType, quint8 csfrm, bool lobPrefetch, LobValue *lob);

} // namespace quarn::net
