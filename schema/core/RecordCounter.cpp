#include "schema/core/RecordCounter.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "schema/core/DdlText.h"
#include "schema/core/SchemaQueries.h"

#include <cmath>
#include <memory>

namespace quarn {

struct RecordCounter::Result {
  qint64 rows = 0;
  double sizeKb = 0;
  bool hasSize = false;
  bool dbaSegments = false;
};

namespace {
Value firstValue(DriverConnection &c, const QString &sql, const QList<Param> &params) {
  QList<Param> p = params;
  ExecResult r = c.execute(sql, p);
  Value v;
  if (r.cursor) {
    std::vector<Row> rows;
    r.cursor->fetch(1, rows);
    r.cursor->close();
    if (!rows.empty() && !rows.front().empty()) v = rows.front().front();
  }
  return v;
}

Param bind(const QString &name, const QString &value) {
  Param p;
  p.name = name;
  p.type = DataType::Varchar2;
  p.value = Value::text(value);
  return p;
}
} // namespace

RecordCounter::RecordCounter(Session *session, QObject *parent) : QObject(parent), session_(session) {}

QString RecordCounter::countStatement(const CountTarget &t, const QString &link) {
  return QStringLiteral("SELECT COUNT(%1) FROM %2%3")
      .arg(t.type == QLatin1String("TABLE") ? QStringLiteral("ROWID") : QStringLiteral("*"),
           DdlText::qualified(t.owner, t.name), link);
}

void RecordCounter::start(const QList<CountTarget> &targets) {
  if (running_ || !session_) return;
  targets_ = targets;
  index_ = 0;
  total_ = 0;
  cancelled_ = false;
  running_ = true;
  dbaSegments_ = false;
  Q_EMIT progress(0);
  if (!withSizes_) {
    next();
    return;
  }
  // Whether DBA_SEGMENTS can be read is asked once for the whole run.
  auto result = std::make_shared<Result>();
  SchemaQueryOptions o;
  o.link = link_;
  const QString sql = SchemaQueries::text(SchemaQueryId::SegmentsVisible, o);
  session_->post(
      [result, sql](DriverConnection &c) { result->dbaSegments = !firstValue(c, sql, {}).isNull(); }, this,
      [this, result](std::exception_ptr) {
        dbaSegments_ = result->dbaSegments;
        next();
      });
}

void RecordCounter::cancel() {
  if (!running_) return;
  cancelled_ = true;
  if (session_) session_->cancel();
}

void RecordCounter::next() {
  if (cancelled_ || index_ >= targets_.size() || !session_) {
    done(cancelled_);
    return;
  }
  const CountTarget t = targets_.at(index_);
  const QString countSql = countStatement(t, link_);
  QString sizeSql;
  QList<Param> sizeParams;
  if (withSizes_ && t.type == QLatin1String("TABLE")) {
    SchemaQueryOptions o;
    o.link = link_;
    // The session user's own tables are in USER_SEGMENTS, which needs no privilege.
    const bool dba = dbaSegments_ && t.owner != session_->connectedUser();
    sizeSql = SchemaQueries::text(dba ? SchemaQueryId::SizeDba : SchemaQueryId::SizeUser, o);
    for (const QString &b : SchemaQueries::binds(dba ? SchemaQueryId::SizeDba : SchemaQueryId::SizeUser, o))
      sizeParams << bind(b, b == QLatin1String("OWNER") ? t.owner : t.name);
  }
  auto result = std::make_shared<Result>();
  session_->post(
      [result, countSql, sizeSql, sizeParams](DriverConnection &c) {
        result->rows = firstValue(c, countSql, {}).toInt();
        if (!sizeSql.isEmpty()) {
          try {
            const Value v = firstValue(c, sizeSql, sizeParams);
            result->sizeKb = v.isNull() ? 0 : v.toDouble();
            result->hasSize = true;
          } catch (const DbException &) {
            // No size where the storage views cannot be read; the count stands.
          }
        }
      },
      this,
      [this, result](std::exception_ptr e) {
        const int i = index_++;
        if (e) {
          if (cancelled_) {
            done(true);
            return;
          }
          QString message;
          try {
            std::rethrow_exception(e);
          } catch (const DbException &ex) {
            message = ex.message();
          } catch (const std::exception &ex) {
            message = QString::fromLocal8Bit(ex.what());
          }
          Q_EMIT failed(i, message);
        } else {
          total_ += result->rows;
          Q_EMIT counted(i, result->rows, std::round(result->sizeKb), result->hasSize);
        }
        Q_EMIT progress(int(std::lround(double(index_) * 100.0 / double(qMax(1, int(targets_.size()))))));
        next();
      });
}

void RecordCounter::done(bool cancelled) {
  running_ = false;
  Q_EMIT finished(total_, cancelled);
}

} // namespace quarn
