#pragma once
// A driver for grid tests: "select * from gen(N)" returns N rows of
// (ID NUMBER(10), NAME VARCHAR2(20), SAL NUMBER(9,2)) made on the fly,
// "select * from hires(N)" N rows of (EMPNO NUMBER(4), JOB VARCHAR2(9),
// HIREDATE DATE);
// "slow" in the text makes every fetch wait 20 ms; "sleep" runs until a
// cancel; "pause" takes a second unless cancelled; statements are logged.
#include "db/Driver.h"

#include <QMutex>
#include <atomic>
#include <QRegularExpression>
#include <QThread>

namespace fake {

inline QMutex &logMutex() { static QMutex m; return m; }
inline QStringList &sqlLog() { static QStringList l; return l; }
inline void logSql(const QString &s) { QMutexLocker l(&logMutex()); sqlLog() << s; }
inline QStringList takeLog() { QMutexLocker l(&logMutex()); QStringList r = sqlLog(); sqlLog().clear(); return r; }
// Binds of every logged statement, "NAME=value" joined by ";".
inline QStringList &paramLog() { static QStringList l; return l; }
// Rows affected reported for the next DML statements (-1: 1).
inline std::atomic<int> &dmlAffected() { static std::atomic<int> n{-1}; return n; }

inline QList<quarn::Column> genColumns() {
  quarn::Column id; id.name = "ID"; id.type = quarn::DataType::Number; id.precision = 10; id.typeName = "NUMBER";
  quarn::Column nm; nm.name = "NAME"; nm.type = quarn::DataType::Varchar2; nm.size = 20; nm.typeName = "VARCHAR2";
  quarn::Column sal; sal.name = "SAL"; sal.type = quarn::DataType::Number; sal.precision = 9; sal.scale = 2; sal.typeName = "NUMBER";
  return {id, nm, sal};
}

// Row i: ID i+1, NAME "N<i+1>", SAL (i % 100) * 10.5, NULL every 10th row.
inline quarn::Row genRow(int i) {
  quarn::Row r;
  r.push_back(quarn::Value::integer(i + 1));
  r.push_back(quarn::Value::text(QStringLiteral("N%1").arg(i + 1)));
  if (i % 10 == 9)
    r.push_back(quarn::Value());
  else
    r.push_back(quarn::Value::number(QString::number((i % 100) * 10.5)));
  return r;
}

inline QList<quarn::Column> hireColumns() {
  quarn::Column no; no.name = "EMPNO"; no.type = quarn::DataType::Number; no.precision = 4; no.typeName = "NUMBER";
  quarn::Column job; job.name = "JOB"; job.type = quarn::DataType::Varchar2; job.size = 9; job.typeName = "VARCHAR2";
  quarn::Column hired; hired.name = "HIREDATE"; hired.type = quarn::DataType::Date; hired.typeName = "DATE";
  return {no, job, hired};
}

// Row i: EMPNO 7369 + i, JOB CLERK or SALESMAN (every fourth row), HIREDATE
// 17 December 1980 plus i days at midnight.
inline quarn::Row hireRow(int i) {
  quarn::Row r;
  r.push_back(quarn::Value::integer(7369 + i));
  r.push_back(quarn::Value::text(i % 4 == 3 ? QStringLiteral("SALESMAN") : QStringLiteral("CLERK")));
  r.push_back(quarn::Value::dateTime(QDateTime(QDate(1980, 12, 17).addDays(i), QTime(0, 0))));
  return r;
}

class Cursor : public quarn::DriverCursor {
public:
  Cursor(int total, bool slow, QList<quarn::Column> cols, quarn::Row (*row)(int) = genRow)
      : total_(total), slow_(slow), cols_(std::move(cols)), row_(row) {}
  const QList<quarn::Column> &columns() const override { return cols_; }
  bool fetch(int maxRows, std::vector<quarn::Row> &out) override {
    if (slow_)
      QThread::msleep(20);
    while (maxRows-- > 0 && next_ < total_)
      out.push_back(row_(next_++));
    return next_ < total_;
  }
  void close() override {}
  int total_, next_ = 0;
  bool slow_;
  QList<quarn::Column> cols_;
  quarn::Row (*row_)(int);
};

class OneRowCursor : public quarn::DriverCursor {
public:
  explicit OneRowCursor(quarn::Row r) : row_(std::move(r)) {
    quarn::Column c; c.name = "SS"; c.type = quarn::DataType::Number; cols_ << c;
  }
  const QList<quarn::Column> &columns() const override { return cols_; }
  bool fetch(int, std::vector<quarn::Row> &out) override {
    if (!done_) out.push_back(row_);
    done_ = true;
    return false;
  }
  void close() override {}
  quarn::Row row_;
  bool done_ = false;
  QList<quarn::Column> cols_;
};

class Connection : public quarn::DriverConnection {
public:
  quarn::ExecResult execute(const QString &sql, QList<quarn::Param> &params) override {
    logSql(sql);
    {
      QStringList ps;
      for (const quarn::Param &p : params)
        ps << p.name + QLatin1Char('=') + (p.value.isNull() ? QStringLiteral("NULL") : p.value.toString());
      QMutexLocker l(&logMutex());
      paramLog() << ps.join(QLatin1Char(';'));
    }
    quarn::ExecResult r;
    cancelled_ = false;
    if (sql.contains(QLatin1String("sleep"))) {
      // A long statement that only a cancel ends.
      for (int i = 0; i < 1000 && !cancelled_; ++i)
        QThread::msleep(10);
      throw quarn::DbException(1013, QStringLiteral("user requested cancel of current operation"));
    }
    if (sql.contains(QLatin1String("pause"))) {
      for (int i = 0; i < 100 && !cancelled_; ++i)
        QThread::msleep(10);
      if (cancelled_)
        throw quarn::DbException(1013, QStringLiteral("user requested cancel of current operation"));
    }
    const qsizetype bad = sql.indexOf(QLatin1String("nothere"));
    if (bad >= 0)
      throw quarn::DbException(942, QStringLiteral("table or view does not exist"), int(bad));
    if (sql.contains(QLatin1String("ALL_CONS_COLUMNS"))) {
      r.kind = quarn::StatementKind::Query;
      auto c = std::make_unique<OneRowCursor>(quarn::Row{quarn::Value::text("ID")});
      c->cols_[0].name = QStringLiteral("COLUMN_NAME");
      c->cols_[0].type = quarn::DataType::Varchar2;
      r.cursor = std::move(c);
      return r;
    }
    static const QRegularExpression gen(QStringLiteral("gen\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hires(QStringLiteral("hires\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = gen.match(sql);
    const auto h = hires.match(sql);
    if (sql.startsWith(QLatin1String("SELECT SUM(")) || sql.startsWith(QLatin1String("SELECT COUNT("))) {
      r.kind = quarn::StatementKind::Query;
      r.cursor = std::make_unique<OneRowCursor>(
          quarn::Row{quarn::Value::number(sql.startsWith(QLatin1String("SELECT SUM(")) ? "12345.5" : "42")});
    } else if (h.hasMatch() && sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
      r.kind = quarn::StatementKind::Query;
      r.cursor = std::make_unique<Cursor>(h.captured(1).toInt(), false, hireColumns(), hireRow);
    } else if (m.hasMatch() && sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
      r.kind = quarn::StatementKind::Query;
      r.cursor = std::make_unique<Cursor>(m.captured(1).toInt(), sql.contains(QLatin1String("slow")), genColumns());
    } else {
      r.kind = quarn::StatementKind::Dml;
      r.rowsAffected = dmlAffected() >= 0 ? dmlAffected().load() : 1;
    }
    return r;
  }
  void commit() override {}
  void rollback() override {}
  bool inTransaction() const override { return false; }
  void ping() override {}
  QString serverVersion() const override { return QStringLiteral("Fake"); }
  QString userName() const override { return QStringLiteral("SCOTT"); }
  void setAutoCommit(bool) override {}
  void cancel() override { cancelled_ = true; }
  void close() override {}
  std::atomic_bool cancelled_{false};
};

inline void registerDriver() {
  quarn::DriverRegistry::add(QStringLiteral("fake"), [](const quarn::ConnectParams &) {
    return std::unique_ptr<quarn::DriverConnection>(new Connection);
  });
}

} // namespace fake
