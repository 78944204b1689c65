#include "SyntheticSource.h"

#include "db/RowStore.h"

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <thread>

namespace quarn::net {

namespace {

Column col(const char *name, DataType t, const char *typeName, int size, int precision, int scale, bool nullable) {
  Column c;
  c.name = QString::fromLatin1(name);
  c.type = t;
  c.typeName = QString::fromLatin1(typeName);
  c.size = size;
  c.precision = precision;
  c.scale = scale;
  c.nullable = nullable;
  return c;
}

class RowsCursor : public DriverCursor {
public:
  RowsCursor(qint64 total, std::atomic<bool> *cancel) : total_(total), cancel_(cancel) {
    cols_ = {col("ID", DataType::Number, "NUMBER", 22, 10, 0, false),
             col("NAME", DataType::Varchar2, "VARCHAR2", 30, 0, 0, false),
             col("AMOUNT", DataType::Number, "NUMBER", 22, 12, 2, true),
             col("CREATED", DataType::Date, "DATE", 7, 0, 0, true),
             col("RATIO", DataType::BinaryDouble, "BINARY_DOUBLE", 8, 0, 0, true),
             col("CODE", DataType::Char, "CHAR", 4, 0, 0, true),
             col("NOTE", DataType::Varchar2, "VARCHAR2", 100, 0, 0, true),
             col("TS", DataType::Timestamp, "TIMESTAMP", 11, 0, 6, true),
             col("FLAG", DataType::Number, "NUMBER", 22, 1, 0, true),
             col("BIN", DataType::Raw, "RAW", 8, 0, 0, true)};
    base_ = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  }
  const QList<Column> &columns() const override { return cols_; }
  bool fetch(int maxRows, std::vector<Row> &out) override {
    if (pool_.empty()) buildPool();
    for (int k = 0; k < maxRows && next_ < total_; ++k, ++next_) {
      if ((k & 1023) == 0 && cancel_->load()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      // A pool of prepared rows keeps the source cheap next to the wire work;
      // only the key changes from row to row.
      Row r = pool_[size_t(next_ % qint64(pool_.size()))];
      r[0] = Value::integer(next_ + 1);
      out.push_back(std::move(r));
    }
    return next_ < total_;
  }
  bool fetchInto(int maxRows, RowBatch &out) override {
    if (pool_.empty()) buildPool();
    for (int k = 0; k < maxRows && next_ < total_; ++k, ++next_) {
      if ((k & 1023) == 0 && cancel_->load()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      const Packed &p = packed_[size_t(next_ % qint64(packed_.size()))];
      out.beginRow();
      out.addInt(next_ + 1);
      out.addTextUtf8(p.name.constData(), int(p.name.size()));
      out.addNumber(p.amount.constData(), int(p.amount.size()));
      out.addWallClock(p.created.day, p.created.ms, p.created.timeSpec);
      out.addDouble(p.ratio);
      out.addTextUtf8(p.code.constData(), int(p.code.size()));
      if (p.note.isNull()) out.addNull();
      else out.addTextUtf8(p.note.constData(), int(p.note.size()));
      out.addWallClock(p.ts.day, p.ts.ms, p.ts.timeSpec);
      out.addInt(p.flag);
      out.addBytes(p.bin.constData(), int(p.bin.size()));
      out.endRow();
    }
    return next_ < total_;
  }
  void close() override {}

private:
  void buildPool() {
    pool_.reserve(1000);
    packed_.reserve(1000);
    for (qint64 i = 1; i <= 1000; ++i) {
      Row r;
      r.reserve(10);
      r.push_back(Value::integer(i));
      r.push_back(Value::text(QStringLiteral("name %1").arg(i)));
      r.push_back(Value::number(QStringLiteral("%1.%2").arg(i * 5 / 4).arg((i * 25) % 100, 2, 10, QLatin1Char('0'))));
      r.push_back(Value::dateTime(base_.addSecs(i)));
      r.push_back(Value::real(double(i) / 7.0));
      r.push_back(Value::text(QStringLiteral("C%1").arg(i / 10 % 1000, 3, 10, QLatin1Char('0'))));
      r.push_back(i % 7 == 0 ? Value() : Value::text(QStringLiteral("note for row %1").arg(i)));
      r.push_back(Value::dateTime(base_.addMSecs(i)));
      r.push_back(Value::integer(i / 3 % 2));
      QByteArray b(8, '\0');
      for (int j = 0; j < 8; ++j) b[j] = char(i >> (8 * (7 - j)));
      r.push_back(Value::bytes(b));
      packed_.push_back(pack(r));
      pool_.push_back(std::move(r));
    }
  }
  // The pool's cells in the forms RowBatch takes without conversions (no
  // QString or QDateTime per cell).
  struct Clock {
    qint64 day = 0;
    quint32 ms = 0;
    Qt::TimeSpec timeSpec = Qt::UTC;
  };
  struct Packed {
    QByteArray name, amount, code, note, bin;
    Clock created, ts;
    double ratio = 0;
    qint64 flag = 0;
  };
  static Clock clock(const Value &v) {
    const QDateTime dt = v.toDateTime();
    return {dt.date().toJulianDay(), quint32(dt.time().msecsSinceStartOfDay()), dt.timeSpec()};
  }
  static Packed pack(const Row &r) {
    Packed p;
    p.name = r[1].toString().toUtf8();
    p.amount = r[2].toString().toLatin1();
    p.created = clock(r[3]);
    p.ratio = r[4].toDouble();
    p.code = r[5].toString().toUtf8();
    if (!r[6].isNull()) p.note = r[6].toString().toUtf8();
    p.ts = clock(r[7]);
    p.flag = r[8].toInt();
    p.bin = r[9].toBytes();
    return p;
  }
  std::vector<Row> pool_;
  std::vector<Packed> packed_;
  QList<Column> cols_;
  qint64 total_;
  qint64 next_ = 0;
  std::atomic<bool> *cancel_;
  QDateTime base_;
};

class SleepCursor : public DriverCursor {
public:
  SleepCursor(int seconds, std::atomic<bool> *cancel) : seconds_(seconds), cancel_(cancel) {
    cols_ = {col("SLEPT", DataType::Number, "NUMBER", 22, 0, -127, true)};
  }
  const QList<Column> &columns() const override { return cols_; }
  bool fetch(int, std::vector<Row> &out) override {
    if (done_) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    while (std::chrono::steady_clock::now() < until) {
      if (cancel_->load()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done_ = true;
    out.push_back(Row{Value::integer(seconds_)});
    return false;
  }
  void close() override {}

private:
  QList<Column> cols_;
  int seconds_;
  bool done_ = false;
  std::atomic<bool> *cancel_;
};

class SyntheticConnection : public DriverConnection {
public:
  ExecResult execute(const QString &sql, QList<Param> &) override {
    cancel_ = false;
    static const QRegularExpression rows(QStringLiteral("\\bsynthetic_rows\\s*\\(\\s*(\\d{1,10})\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sleep(QStringLiteral("\\bsynthetic_sleep\\s*\\(\\s*(\\d{1,5})\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    ExecResult r;
    if (const auto m = rows.match(sql); m.hasMatch()) {
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<RowsCursor>(m.captured(1).toLongLong(), &cancel_);
      return r;
    }
    if (const auto m = sleep.match(sql); m.hasMatch()) {
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<SleepCursor>(m.captured(1).toInt(), &cancel_);
      return r;
    }
    throw DbException(942, QStringLiteral("table or view does not exist"), 14);
  }
  void commit() override {}
  void rollback() override {}
  bool inTransaction() const override { return false; }
  void ping() override {}
  QString serverVersion() const override { return QStringLiteral("Quarn synthetic row source"); }
  QString userName() const override { return QString::fromLatin1(kSyntheticUser); }
  void setAutoCommit(bool) override {}
  void cancel() override { cancel_ = true; }
  void close() override {}

private:
  std::atomic<bool> cancel_{false};
};

} // namespace

std::unique_ptr<DriverConnection> openSyntheticConnection() { return std::make_unique<SyntheticConnection>(); }

} // namespace quarn::net
