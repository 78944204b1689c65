#pragma once
// What the files of ServerSession share but nobody else needs: the state of
// an open cursor and of a LOB the session holds, and small helpers.

#include "ServerSession.h"

#include "db/Driver.h"
#include "db/RowStore.h"

#include <atomic>
#include <exception>

namespace quarn::net {

inline constexpr int kMaxOpenCursors = 300;
// LOB locators this listener hands out: kLocatorSize bytes, tagged with
// kLocatorMagic and the session's tag at 8 and 12, the LOB's number at 16.
inline constexpr int kLocatorSize = 40;
inline constexpr quint32 kLocatorMagic = 0x51524E4C; // "QRNL"

inline DbException oraError(int code, const char *text) { return DbException(code, QString::fromLatin1(text)); }

// An error's text as the end of a call carries it.
inline QByteArray oraText(const DbException &e) {
  QString m = e.message();
  if (!m.endsWith(QLatin1Char('\n'))) m += QLatin1Char('\n');
  return m.toUtf8();
}

inline bool isLobType(quint8 t) { return t == ora::Clob || t == ora::Blob || t == ora::BFile; }

struct ServerSession::Cursor {
  quint32 id = 0;
  QString sql;
  StatementKind kind = StatementKind::Other;
  bool plsql = false;
  QStringList bindNames;            // per wire position; empty names: positional
  QList<BindMeta> binds;
  QList<quint8> directions;         // as last announced in an IO vector
  QList<bool> returning;            // per wire position: a RETURNING ... INTO bind (no value sent)
  QList<Column> columns;
  QList<ColumnMeta> wire;
  QList<quint8> fetchTypes;         // client defines
  bool hasLobs = false;
  std::unique_ptr<DriverCursor> rows;
  bool executed = false;
  bool exhausted = false;
  quint64 fetched = 0;
  Row previous;
  // Rows taken from the backend cursor and not sent yet (from pendingAt on).
  RowStore pending;
  int pendingAt = 0;
  bool more = true;                 // the backend cursor has rows after pending
  int lastFetchRows = 0;            // rows the client asked for last time
  // The next rows read on the call thread while the client decodes the last
  // reply, and the row messages they make; owned by that thread until it
  // marks them done or a call posted after it has returned.
  bool readingAhead = false;
  std::atomic<bool> aheadDone{false};
  RowStore ahead;
  QByteArray aheadWire;
  bool aheadMore = false;
  std::exception_ptr aheadError;
  int pendingRows() const { return pending.rowCount() - pendingAt; }
  void dropPending() {
    pending.reset(0);
    pendingAt = 0;
    more = true;
    readingAhead = false;
    ahead.reset(0);
    aheadWire.clear();
    aheadError = nullptr;
  }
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

} // namespace quarn::net
