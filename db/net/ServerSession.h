#pragma once
// One client connection of the listener: handshake, negotiation, logon and
// the calls of one database session. Runs on its own thread; database calls
// run on a second thread so that a cancel (break marker) or a vanished client
// is noticed while a call is still running.

#include "CallWorker.h"
#include "NetListener.h"
#include "SocketIo.h"
#include "TtcMessages.h"

#include <QHash>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace quarn {
class RowStore;
class DriverCursor;
}

namespace quarn::net {

class ServerSession {
public:
  struct Services {
    std::function<std::shared_ptr<ListenerBackend>(const QString &)> find;
    ListenerOptions options;
    int sessionNumber = 0;
    bool busy = false;           // over the session limit: refuse after reading CONNECT
  };
  ServerSession(Socket socket, Services services);
  ~ServerSession();
  void run();
  // From another thread: makes run() return soon.
  void abort();

private:
  struct Cursor;
  struct LobEntry;
  struct BindRow {
    QList<Value> values;                 // per bind position
    QHash<int, QList<Value>> arrays;     // PL/SQL index-by table binds
  };
  class Cancelled {};
  class ClientGone {};

  bool handshake();
  void serve();
  void handleRequest(const QByteArray &payload);
  bool refill(QByteArray &next);
  void handleFunction(TtcReader &r, const FunctionHeader &h);
  void handlePiggyback(const Piggyback &p);
  void onProtocol(TtcReader &r);
  void onDataTypes(TtcReader &r);
  void onAuthPhaseOne(const AuthRequest &req);
  void onAuthPhaseTwo(const AuthRequest &req);
  void onExecute(TtcReader &r, const ExecuteRequest &req);
  void onReExecute(TtcReader &r, const ReExecuteRequest &req);
  void onFetch(const FetchRequest &req);
  void onLobOp(const LobOpRequest &req);
  void onSimple(quint8 code);

  Cursor *newCursor();
  void describeRows(Cursor &c);
  static DescribeInfo describeOf(const Cursor &c);
  void writeOpenedCursor(TtcWriter &w, std::unique_ptr<DriverCursor> rows);
  void prepareCursor(Cursor &c, const QByteArray &sql);
  QList<BindRow> readBindRows(TtcReader &r, const Cursor &c, int rows, bool skipOutBinds);
  Value readBindValue(TtcReader &r, const BindMeta &b);
  // The statement's parameters from one row of binds; kept, when given,
  // receives the index of the bind behind each parameter.
  QList<Param> makeParams(const Cursor &c, const BindRow &row, QList<int> *kept = nullptr) const;
  void writeReturnedValues(TtcWriter &w, const Cursor &c, const QList<Param> &params, qint64 rows);
  void runStatement(TtcWriter &w, Cursor &c, const QList<BindRow> &bindRows, quint32 options, quint32 numIters,
                    bool fullExecute, bool dmlRowCounts);
  struct OutColumn {
    quint8 type = 0;
    quint8 csfrm = 0;
    bool raw = false;
  };
  static std::vector<OutColumn> outColumns(const Cursor &c);
  bool fetchInto(TtcWriter &w, Cursor &c, quint32 maxRows);
  // Answers a fetch (or an execute that fetches): the rows when fetch is set,
  // the end of call (ORA-01403 once exhausted), then reads ahead.
  void replyRows(Cursor &c, bool fetch, quint32 maxRows);
  void encodeRows(TtcWriter &w, const std::vector<OutColumn> &out, const RowStore &store, int first, int count);
  void startReadAhead(Cursor &c);
  bool takeReadAhead(Cursor &c, int n, TtcWriter &w, int *count);
  void writeLobColumn(TtcWriter &w, quint8 oraType, quint8 csfrm, const Value &v);
  void writeEndOfCall(TtcWriter &w, quint32 cursorId, quint64 rowCount, const DbException *error = nullptr,
                      quint8 warningFlags = 0, const QString &rowId = QString());
  ErrorInfo endOfCall(quint32 cursorId, quint64 rowCount, const DbException *error = nullptr, quint8 warningFlags = 0,
                      const QString &rowId = QString()) const;
  void closeCursor(quint32 id);

  void freeTempLobs(const QByteArray &locators);
  QByteArray newLocator(quint8 oraType, quint8 csfrm, const Value &content, bool temporary);
  LobEntry *findLob(const QByteArray &locator);

  void call(const std::function<void()> &f);
  void pumpDuringCall();
  void breakReset();
  void onIdleMarker(quint8 kind);
  void reply(TtcWriter &w);
  void replyError(const DbException &e, quint32 cursorId = 0);
  quint32 callStatus() const;
  void requireSession() const;

  Socket socket_;
  PacketChannel channel_;
  Services services_;
  ListenerOptions opts_;
  std::shared_ptr<ListenerBackend> backend_;
  QString service_;
  quint16 version_ = 0;
  TtcCaps caps_;
  bool endOfResponse_ = false;
  bool rawStrings_ = false;
  QByteArray driverName_;
  QString user_;
  ConnectMode mode_ = ConnectMode::Normal;
  ClientIdentity client_;
  std::optional<o5logon::ServerExchange> auth_;
  std::unique_ptr<DriverConnection> conn_;
  CallWorker worker_;
  std::atomic<bool> aborted_{false};
  bool interrupted_ = false;
  bool clientGone_ = false;
  QHash<quint32, Cursor *> cursors_;
  quint32 nextCursor_ = 1;
  QHash<quint32, LobEntry *> lobs_;
  quint32 nextLob_ = 1;
  qint64 lobBytes_ = 0;
  quint32 lobTag_ = 0;
};

} // namespace quarn::net
