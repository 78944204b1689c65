#pragma once
// A scripted driver for access-layer tests that must not depend on an
// engine: generated results of any size (counting what was really fetched),
// a statement that runs until cancelled, one small table "T" with ROWIDs for
// cached updates, and a log of every statement with its binds.
//
//   GEN <n>                    ID (integer), NAME (text), AMOUNT (number), AT (date)
//   SLEEP <ms>                 waits, honouring cancel (ORA-01013)
//   FAIL <code> <offset>       throws ORA-<code> at <offset>
//   SELECT ROWID, ID, NAME FROM T
//   UPDATE T SET ... WHERE ROWID = :K1 / DELETE FROM T WHERE ROWID = :K1 / INSERT INTO T (...) VALUES (...)
//   ECHO                       one row: every bind value, columns named after the binds
//   anything else              DDL-ish: kind Other, 0 rows

#include "db/Driver.h"

#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <map>

namespace fake {

using namespace quarn;

struct FakeRow {
  QString rowId;
  qint64 id;
  QString name;
};

struct State {
  QMutex m;
  QStringList log;                 // statements as executed
  QList<QList<Param>> binds;       // their binds
  std::vector<FakeRow> table;         // committed
  std::atomic<qint64> rowsProduced{0};   // rows handed out by cursors
  std::atomic<int> openCursors{0};
  std::atomic<int> connections{0};
  int nextRowId = 100;
  void reset() {
    QMutexLocker l(&m);
    log.clear();
    binds.clear();
    table = {{"AAAA01", 1, "one"}, {"AAAA02", 2, "two"}, {"AAAA03", 3, "three"}};
    rowsProduced = 0;
    openCursors = 0;
    nextRowId = 100;
  }
};

inline State &state() {
  static State s;
  return s;
}

class GenCursor : public DriverCursor {
public:
  GenCursor(qint64 n, std::atomic<bool> *cancel) : n_(n), cancel_(cancel) {
    cols_ = {col("ID", DataType::Number), col("NAME", DataType::Varchar2), col("AMOUNT", DataType::Number),
             col("AT", DataType::Date)};
    ++state().openCursors;
  }
  ~GenCursor() override { --state().openCursors; }
  static Column col(const char *n, DataType t) {
    Column c;
    c.name = QString::fromLatin1(n);
    c.type = t;
    c.typeName = dataTypeName(t);
    return c;
  }
  const QList<Column> &columns() const override { return cols_; }
  bool fetch(int maxRows, std::vector<Row> &out) override {
    for (int k = 0; k < maxRows && i_ < n_; ++k, ++i_) {
      if (cancel_->exchange(false)) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
      out.push_back(Row{Value::integer(i_ + 1), Value::text(QStringLiteral("name %1").arg(i_ + 1)),
                        Value::number(QStringLiteral("%1.25").arg(i_)),
                        Value::dateTime(QDateTime(QDate(2024, 1, 1).addDays(i_ % 365), QTime(12, 0)))});
      ++state().rowsProduced;
    }
    return i_ < n_;
  }
  void close() override {}

private:
  QList<Column> cols_;
  qint64 n_;
  qint64 i_ = 0;
  std::atomic<bool> *cancel_;
};

class RowsCursor : public DriverCursor {
public:
  RowsCursor(QList<Column> cols, std::vector<Row> rows) : cols_(std::move(cols)), rows_(std::move(rows)) {
    ++state().openCursors;
  }
  ~RowsCursor() override { --state().openCursors; }
  const QList<Column> &columns() const override { return cols_; }
  bool fetch(int maxRows, std::vector<Row> &out) override {
    for (int k = 0; k < maxRows && i_ < rows_.size(); ++k) out.push_back(rows_[i_++]);
    return i_ < rows_.size();
  }
  void close() override {}

private:
  QList<Column> cols_;
  std::vector<Row> rows_;
  size_t i_ = 0;
};

class Connection : public DriverConnection {
public:
  explicit Connection(const ConnectParams &p) : user_(p.user.toUpper()) {
    ++state().connections;
    QMutexLocker l(&state().m);
    work_ = state().table;
  }
  ~Connection() override { --state().connections; }

  ExecResult execute(const QString &sql, QList<Param> &params) override {
    {
      QMutexLocker l(&state().m);
      state().log << sql;
      state().binds << params;
    }
    ExecResult r;
    const QString s = sql.trimmed();
    const QStringList w = s.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString k = w.value(0).toUpper();
    auto bind = [&](const QString &name) {
      for (const Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return p.value;
      return Value();
    };
    if (k == QLatin1String("GEN")) {
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<GenCursor>(w.value(1).toLongLong(), &cancel_);
    } else if (k == QLatin1String("SLEEP")) {
      const int ms = w.value(1).toInt();
      for (int t = 0; t < ms; t += 10) {
        if (cancel_.exchange(false)) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
        QThread::msleep(10);
      }
      r.kind = StatementKind::PlSql;
    } else if (k == QLatin1String("FAIL")) {
      throw DbException(w.value(1).toInt(), QStringLiteral("failure on request"), w.value(2).toInt());
    } else if (k == QLatin1String("ECHO")) {
      QList<Column> cols;
      Row row;
      for (Param &p : params) {
        cols << GenCursor::col(p.name.toLatin1().constData(), DataType::Varchar2);
        row.push_back(p.value);
        if (p.direction != ParamDirection::In) p.value = Value::text(QStringLiteral("out:") + p.name);
      }
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<RowsCursor>(cols, std::vector<Row>{row});
    } else if (s.startsWith(QLatin1String("SELECT ROWID, ID, NAME FROM T"), Qt::CaseInsensitive)) {
      std::vector<Row> rows;
      for (const FakeRow &t : work_) rows.push_back(Row{Value::text(t.rowId), Value::integer(t.id), Value::text(t.name)});
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<RowsCursor>(
          QList<Column>{GenCursor::col("ROWID", DataType::RowId), GenCursor::col("ID", DataType::Number),
                        GenCursor::col("NAME", DataType::Varchar2)},
          std::move(rows));
    } else if (k == QLatin1String("UPDATE") && w.value(1) == QLatin1String("T")) {
      r.kind = StatementKind::Dml;
      const QString rid = bind(QStringLiteral("K1")).toString();
      for (FakeRow &t : work_) {
        if (t.rowId != rid) continue;
        for (const Param &p : params) {
          if (p.name == QLatin1String("K1")) continue;
          // Which column a P-bind sets is read from the statement text.
          const QRegularExpression re(QStringLiteral("\"(\\w+)\" = :%1\\b").arg(p.name));
          const QString colName = re.match(s).captured(1);
          if (colName == QLatin1String("NAME")) t.name = p.value.toString();
          if (colName == QLatin1String("ID")) t.id = p.value.toInt();
        }
        r.rowsAffected = 1;
      }
      dirty_ = dirty_ || r.rowsAffected > 0;
    } else if (k == QLatin1String("DELETE") && w.value(2) == QLatin1String("T")) {
      r.kind = StatementKind::Dml;
      const QString rid = bind(QStringLiteral("K1")).toString();
      const auto before = work_.size();
      std::erase_if(work_, [&](const FakeRow &t) { return t.rowId == rid; });
      r.rowsAffected = qint64(before - work_.size());
      dirty_ = dirty_ || r.rowsAffected > 0;
    } else if (k == QLatin1String("INSERT") && w.value(2) == QLatin1String("T")) {
      r.kind = StatementKind::Dml;
      FakeRow t;
      {
        QMutexLocker l(&state().m);
        t.rowId = QStringLiteral("AAAA%1").arg(state().nextRowId++);
      }
      const QRegularExpression cols(QStringLiteral("\\(([^)]*)\\) VALUES"));
      const QStringList names = cols.match(s).captured(1).remove(QLatin1Char('"')).split(QStringLiteral(", "));
      for (int i = 0; i < names.size(); ++i) {
        const Value v = bind(QStringLiteral("P%1").arg(i + 1));
        if (names[i] == QLatin1String("ID")) t.id = v.toInt();
        if (names[i] == QLatin1String("NAME")) t.name = v.toString();
      }
      work_.push_back(t);
      r.rowsAffected = 1;
      r.lastRowId = t.rowId;
      dirty_ = true;
    } else {
      r.kind = StatementKind::Other;
    }
    if (autoCommit_ && dirty_) commit();
    return r;
  }
  void commit() override {
    QMutexLocker l(&state().m);
    state().table = work_;
    dirty_ = false;
  }
  void rollback() override {
    QMutexLocker l(&state().m);
    work_ = state().table;
    dirty_ = false;
  }
  bool inTransaction() const override { return dirty_; }
  void ping() override {
    if (dead_) throw DbException(3113, QStringLiteral("end-of-file on communication channel"));
  }
  QString serverVersion() const override { return QStringLiteral("Fake Database 1.0"); }
  QString userName() const override { return user_; }
  void setAutoCommit(bool on) override { autoCommit_ = on; }
  void cancel() override { cancel_ = true; }
  void close() override {}
  bool isBroken() const override { return dead_; }

  bool dead_ = false;

private:
  QString user_;
  std::vector<FakeRow> work_;
  bool dirty_ = false;
  bool autoCommit_ = false;
  std::atomic<bool> cancel_{false};
};

inline void registerDriver() {
  DriverRegistry::add(QStringLiteral("fake"), [](const ConnectParams &p) -> std::unique_ptr<DriverConnection> {
    if (p.password != QLatin1String("tiger"))
      throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
    return std::make_unique<Connection>(p);
  });
}

} // namespace fake
