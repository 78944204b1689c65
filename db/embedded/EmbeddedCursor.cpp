/*
 * Turns a SQLite statement's result into client rows, either as Value rows (fetch) or written
 * straight into a RowBatch (fetchInto). Each column is converted by the FetchKind chosen from its
 * declared type. prime() may take the first step early; it leaves pending_ set so nextRow()
 * returns that row without stepping again. Each client fetch runs inside a FetchCall, which
 * serialises it with the session's other calls and sets the thread's session time zone. The
 * statement is finalised once rows run out, on close() or on invalidate(). materialize() reads
 * every row into buffered_ so later fetches are served from memory.
 */
#include "db/embedded/EmbeddedCursor.h"

#include "db/DbError.h"
#include "db/RowStore.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/OraTimeZone.h"

#include <charconv>
#include <cmath>
#include <sqlite3.h>

namespace quarn::embedded {

// Only the outermost call (callDepth_ 0) takes callMutex_; a fetch made while a call is already
// running only raises the counters. killed_ is checked again after the lock because a kill may
// arrive during the wait; the mutex is released before killedCall().
EmbeddedCursor::FetchCall::FetchCall(EmbeddedSession *session)
    : s(session), measured(session->database().metrics(), session->handle(), EngineMetrics::CallKind::Fetch) {
  // a fetch of its own is a call: a kill waits for it to end, or ends it
  if (s->callDepth_ == 0) {
    if (s->killed_.load()) s->killedCall();
    s->callMutex_.lock();
    if (s->killed_.load()) {
      s->callMutex_.unlock();
      s->killedCall();
    }
  }
  ++s->callDepth_;
  s->running_.fetch_add(1);
  // The previous zone is kept so the destructor can restore it.
  previousZone = setThreadSessionZone(&s->context().timeZone);
}

EmbeddedCursor::FetchCall::~FetchCall() {
  setThreadSessionZone(previousZone);
  // a fetch inside a running call (PL/SQL) leaves a pending cancel to that call
  if (s->running_.fetch_sub(1) == 1) s->cancel_.store(false);
  if (--s->callDepth_ == 0) s->callMutex_.unlock();
}

EmbeddedCursor::RowCount::~RowCount() {
  // The count is added once, when the scope ends, so rows read before an exception are still
  // counted.
  if (s && rows) s->database().metrics().add(Stat::RowsFetched, rows);
}

void EmbeddedCursor::setColumn(int i, const Column &c, FetchKind kind) {
  cols_[i] = c;
  kinds_[size_t(i)] = kind;
}

void EmbeddedCursor::prime() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) { pending_ = true; return; }
  if (rc == SQLITE_DONE) { finish(); return; }
  // The error is mapped before close(), because close() sets s_ to null.
  const DbException e = s_->mapError(rc, QString(), StatementKind::Query);
  close();
  throw e;
}

void EmbeddedCursor::materialize() {
  std::vector<Row> all;
  // The huge batch size just loops until the rows run out. fetchRows is called directly, so no
  // FetchCall is made and fetchCalls_ is not counted.
  while (fetchRows(1 << 30, all)) {}
  buffered_ = std::move(all);
  buffering_ = true;
}

bool EmbeddedCursor::fetch(int maxRows, std::vector<Row> &out) {
  if (buffering_) {
    int n = 0;
    // Returns true while buffered rows remain, e.g. with 5 rows and maxRows 2, the calls return
    // true, true, then false with the last row.
    while (pos_ < buffered_.size() && n < maxRows) { out.push_back(std::move(buffered_[pos_++])); ++n; }
    return pos_ < buffered_.size();
  }
  // invalid_ is checked before st_, since invalidate() also clears st_; fetching after it raises
  // 1002.
  if (invalid_) throw DbException(1002, QStringLiteral("fetch out of sequence"));
  if (!st_) return false;
  FetchCall call(s_);
  ++fetchCalls_;
  return fetchRows(maxRows, out);
}

bool EmbeddedCursor::fetchInto(int maxRows, RowBatch &out) {
  if (buffering_) return DriverCursor::fetchInto(maxRows, out);
  if (invalid_) throw DbException(1002, QStringLiteral("fetch out of sequence"));
  if (!st_) return false;
  FetchCall call(s_);
  ++fetchCalls_;
  const int n = int(kinds_.size());
  RowCount counted(s_);
  for (int got = 0; got < maxRows; ++got) {
    if (!nextRow()) return false;
    ++counted.rows;
    out.beginRow();
    for (int i = 0; i < n; ++i) putCell(i, out);
    out.endRow();
  }
  return true;
}

void EmbeddedCursor::close() {
  if (st_) {
    if (s_) s_->database().metrics().statementDone(st_);
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
  if (s_) {
    // cursorFinished reports the statistics only for a cursor that was not invalidated;
    // cursorClosed runs always. Clearing s_ makes a second close() do nothing.
    if (!invalid_) s_->cursorFinished(sqlId_, rowsFetched_, fetchCalls_);
    s_->cursorClosed(this);
    s_ = nullptr;
  }
}

void EmbeddedCursor::invalidate() {
  if (st_) {
    if (s_) s_->database().metrics().statementDone(st_);
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
  invalid_ = true;
}

// First consumes the row left pending by prime(), otherwise steps. On an error, finish() does not
// clear s_, so mapError can run first.
bool EmbeddedCursor::nextRow() {
  if (pending_) {
    pending_ = false;
    ++rowsFetched_;
    return true;
  }
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) {
    ++rowsFetched_;
    return true;
  }
  if (rc == SQLITE_DONE) { finish(); return false; }
  const DbException e = s_->mapError(rc, QString(), StatementKind::Query);
  finish();
  throw e;
}

bool EmbeddedCursor::fetchRows(int maxRows, std::vector<Row> &out) {
  if (!st_) return false;
  const int n = int(kinds_.size());
  RowCount counted(s_);
  for (int got = 0; got < maxRows; ++got) {
    if (!nextRow()) return false;
    ++counted.rows;
    Row row;
    row.reserve(size_t(n));
    for (int i = 0; i < n; ++i) row.push_back(value(i));
    out.push_back(std::move(row));
  }
  return true;
}

void EmbeddedCursor::finish() {
  // release the statement's read snapshot as soon as the result is exhausted
  if (st_) sqlite3_reset(st_);
  exhausted_ = true;
  if (st_) {
    if (s_) s_->database().metrics().statementDone(st_);
    sqlite3_finalize(st_);
    st_ = nullptr;
  }
}

// Writes the common types straight into the batch; any other type, or a storage class that does
// not match its kind, falls back to value(i).
void EmbeddedCursor::putCell(int i, RowBatch &out) const {
  const int t = sqlite3_column_type(st_, i);
  if (t == SQLITE_NULL) { out.addNull(); return; }
  char buf[64];
  switch (kinds_[size_t(i)]) {
  case FkNumber:
    if (t == SQLITE_INTEGER) {
      const auto r = std::to_chars(buf, buf + sizeof buf, qint64(sqlite3_column_int64(st_, i)));
      out.addNumber(buf, int(r.ptr - buf));
      return;
    }
    if (t == SQLITE_FLOAT) {
      // A non-positive length means the fast conversion did not produce text in the 64-byte
      // buffer, so decimalText is used.
      const int len = decimalChars(sqlite3_column_double(st_, i), buf, int(sizeof buf));
      if (len > 0) out.addNumber(buf, len);
      else out.addNumber(decimalText(sqlite3_column_double(st_, i)));
      return;
    }
    break;
  case FkDate:
  case FkTimestamp:
    if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
      // a julian date: the day starts at noon; keep milliseconds for timestamps, seconds for dates
      const double x = sqlite3_column_double(st_, i) + 0.5;
      qint64 day = qint64(std::floor(x));
      const double frac = x - double(day);
      qint64 ms = kinds_[size_t(i)] == FkTimestamp ? std::llround(frac * 86400000.0) : std::llround(frac * 86400.0) * 1000;
      if (ms >= 86400000) { ms -= 86400000; ++day; }
      out.addWallClock(day, quint32(ms));
      return;
    }
    break;
  case FkBytes:
    if (t == SQLITE_BLOB) {
      out.addBytes(static_cast<const char *>(sqlite3_column_blob(st_, i)), sqlite3_column_bytes(st_, i));
      return;
    }
    break;
  case FkText:
  case FkRowId:
    if (t == SQLITE_TEXT) {
      const int len = sqlite3_column_bytes(st_, i);
      // Empty text is returned as NULL, the same as in value().
      if (len == 0) out.addNull();
      else out.addTextUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len);
      return;
    }
    break;
  case FkAny:
  case FkTimestampTz:
  case FkIntervalYM:
  case FkIntervalDS:
    break;
  }
  out.addValue(value(i));
}

// Decodes by the column's FetchKind first; a kind that does not match the storage class falls
// through to the generic switch on the SQLite type.
Value EmbeddedCursor::value(int i) const {
  const int t = sqlite3_column_type(st_, i);
  if (t == SQLITE_NULL) return Value();
  switch (kinds_[size_t(i)]) {
  case FkNumber:
    if (t == SQLITE_INTEGER) return Value::number(QString::number(sqlite3_column_int64(st_, i)));
    if (t == SQLITE_FLOAT) return Value::number(decimalText(sqlite3_column_double(st_, i)));
    break;
  case FkDate:
  case FkTimestamp:
    if (t == SQLITE_FLOAT || t == SQLITE_INTEGER)
      return Value::dateTime(dateTimeFromJulian(sqlite3_column_double(st_, i), kinds_[size_t(i)] == FkTimestamp));
    break;
  case FkBytes:
    if (t == SQLITE_BLOB)
      return Value::bytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(st_, i)), sqlite3_column_bytes(st_, i)));
    break;
  case FkTimestampTz:
    // canonical zoned text; a day number (SYSTIMESTAMP) is wall time in the session zone
    if (t == SQLITE_TEXT) {
      const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), sqlite3_column_bytes(st_, i));
      if (const auto dt = tzFromCanonical(s)) return Value::dateTime(*dt);
      if (const auto dt = tzParseLiteral(s)) return Value::dateTime(*dt);
    } else if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
      // a day number here is SYSTIMESTAMP's wall time, in the system's zone
      QDateTime dt = dateTimeFromJulian(sqlite3_column_double(st_, i), true);
      // The offset is that of a local QDateTime with the same date and time, so it follows the
      // system zone's daylight-saving rule for that moment.
      dt.setOffsetFromUtc(QDateTime(dt.date(), dt.time()).offsetFromUtc());
      return Value::dateTime(dt);
    }
    break;
  case FkText:
  case FkRowId:
    if (t == SQLITE_TEXT) {
      const int len = sqlite3_column_bytes(st_, i);
      if (len == 0) return Value();
      return Value::text(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len));
    }
    if (t == SQLITE_INTEGER) return Value::text(QString::number(sqlite3_column_int64(st_, i)));
    if (t == SQLITE_FLOAT) return Value::text(oraNumberText(sqlite3_column_double(st_, i)));
    break;
  case FkIntervalYM:
    // months as Oracle shows a YEAR TO MONTH interval: +YY-MM
    if (t == SQLITE_INTEGER) {
      const qint64 m = sqlite3_column_int64(st_, i);
      const qint64 am = m < 0 ? -m : m;
      // Example: m = -14 gives am 14, shown as "-01-02".
      return Value::text(QStringLiteral("%1%2-%3").arg(m < 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(am / 12, 2, 10, QLatin1Char('0')).arg(am % 12, 2, 10, QLatin1Char('0')));
    }
    break;
  case FkIntervalDS:
    // a day count as Oracle shows a DAY TO SECOND interval: +DD HH:MI:SS.FFFFFF
    // (a column of TEXT affinity holds the day count as text)
    if (t == SQLITE_FLOAT || t == SQLITE_INTEGER)
      return Value::text(intervalDSText(sqlite3_column_double(st_, i), cols_[i].precision, cols_[i].scale));
    if (t == SQLITE_TEXT) {
      bool ok = false;
      const double days = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i))).toDouble(&ok);
      if (ok) return Value::text(intervalDSText(days, cols_[i].precision, cols_[i].scale));
    }
    break;
  case FkAny:
    break;
  }
  switch (t) {
  case SQLITE_INTEGER: return Value::number(QString::number(sqlite3_column_int64(st_, i)));
  case SQLITE_FLOAT: return Value::number(decimalText(sqlite3_column_double(st_, i)));
  case SQLITE_BLOB: {
    const void *b = sqlite3_column_blob(st_, i);
    const int len = sqlite3_column_bytes(st_, i);
    // A blob holding an exact-number encoding is returned as a number, or as its Oracle text form
    // for text columns.
    if (isExactNumberBlob(b, len)) {
      const QString n = exactNumberText(b, len);
      return kinds_[size_t(i)] == FkText ? Value::text(OraNumber::parse(n)->oraText()) : Value::number(n);
    }
    return Value::bytes(QByteArray(static_cast<const char *>(b), len));
  }
  // This covers SQLITE_TEXT; empty text becomes NULL.
  default: {
    const int len = sqlite3_column_bytes(st_, i);
    if (len == 0) return Value();
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)), len);
    return kinds_[size_t(i)] == FkNumber ? Value::number(s) : Value::text(s);
  }
  }
}

QString intervalDSText(double days, int dayDigits, int fractionDigits) {
  if (dayDigits <= 0 || dayDigits > 9) dayDigits = 2;
  if (fractionDigits < 0 || fractionDigits > 9) fractionDigits = 6;
  // day numbers are doubles: whole microseconds are what they hold exactly
  const qint64 us = std::llround(days * 86400e6);
  quint64 a = quint64(us < 0 ? -us : us);
  // fewer fractional digits round, as Oracle rounds to the fractional precision
  if (fractionDigits < 6) {
    quint64 unit = 1;
    for (int k = fractionDigits; k < 6; ++k) unit *= 10;
    a = (a + unit / 2) / unit * unit;
  }
  const quint64 secs = a / 1000000;
  QString s = QStringLiteral("%1%2 %3:%4:%5")
                  .arg(us < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                  .arg(secs / 86400, dayDigits, 10, QLatin1Char('0'))
                  .arg(secs / 3600 % 24, 2, 10, QLatin1Char('0'))
                  .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(secs % 60, 2, 10, QLatin1Char('0'));
  if (fractionDigits > 0) {
    // The three padding zeros let left() take up to 9 digits; digits 7 to 9 are always 0.
    QString f = QStringLiteral("%1").arg(a % 1000000, 6, 10, QLatin1Char('0')) + QStringLiteral("000");
    s += QLatin1Char('.') + f.left(fractionDigits);
  }
  return s;
}

// Number and binary floating types are read as numbers, and Unknown becomes FkAny. Every type not
// listed, character types included, is read as text.
FetchKind fetchKindOf(const XType &t) {
  switch (t.dt) {
  case DataType::Number: case DataType::BinaryDouble: case DataType::BinaryFloat: return FkNumber;
  case DataType::Date: return FkDate;
  case DataType::Timestamp: case DataType::TimestampLTZ: return FkTimestamp;
  case DataType::TimestampTZ: return FkTimestampTz;
  case DataType::Raw: case DataType::LongRaw: case DataType::Blob: return FkBytes;
  case DataType::RowId: return FkRowId;
  case DataType::IntervalYM: return FkIntervalYM;
  case DataType::IntervalDS: return FkIntervalDS;
  case DataType::Unknown: return FkAny;
  default: return FkText;
  }
}

} // namespace quarn::embedded
