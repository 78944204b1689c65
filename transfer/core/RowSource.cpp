#include "transfer/core/RowSource.h"

#include "db/DataSet.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>

namespace quarn::transfer {

namespace {
struct RowSourceText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::RowSource)
};
} // namespace

StatementSource::StatementSource(Session *session, QString sql, QList<Param> params, int batchRows)
    : session_(session), sql_(std::move(sql)), params_(std::move(params)), batchRows_(batchRows) {}

StatementSource::~StatementSource() { close(); }

bool StatementSource::open(QString *error) {
  if (!session_ || !session_->isConnected()) {
    *error = RowSourceText::tr("데이터베이스에 연결되어 있지 않습니다.");
    return false;
  }
  try {
    session_->run([&](DriverConnection &c) {
      ExecResult r = c.execute(sql_, params_);
      cursor_ = std::move(r.cursor);
    });
  } catch (const DbException &e) {
    *error = e.error().message;
    return false;
  }
  if (!cursor_) {
    *error = RowSourceText::tr("레코드를 돌려주는 SQL이 아닙니다.");
    return false;
  }
  columns_ = cursor_->columns();
  more_ = true;
  return true;
}

bool StatementSource::next(RowChunk &chunk, QString *error) {
  chunk = RowChunk{&store_, 0, 0};
  store_.reset(int(columns_.size()));
  if (!more_ || !cursor_) return true;
  RowBatch batch(int(columns_.size()));
  try {
    DriverCursor *cur = cursor_.get();
    more_ = session_->run([&](DriverConnection &) { return cur->fetchInto(batchRows_, batch); });
  } catch (const DbException &e) {
    *error = e.error().message;
    return false;
  }
  store_.appendBatch(std::move(batch));
  chunk.count = store_.rowCount();
  return true;
}

void StatementSource::close() {
  if (cursor_ && session_ && session_->isConnected()) {
    try {
      DriverCursor *cur = cursor_.get();
      session_->run([cur](DriverConnection &) { cur->close(); });
    } catch (const DbException &) {
    }
  }
  cursor_.reset();
  more_ = false;
}

void StatementSource::interrupt() {
  if (session_) session_->cancel();
}

DataSetSource::DataSetSource(DataSet *ds, int batchRows) : ds_(ds), batchRows_(batchRows) {}

bool DataSetSource::open(QString *error) {
  if (!ds_) {
    *error = RowSourceText::tr("DataSet 프로퍼티가 설정되어 있지 않습니다.");
    return false;
  }
  if (!ds_->isActive()) {
    *error = RowSourceText::tr("DataSet이 열려 있지 않습니다.");
    return false;
  }
  columns_ = ds_->columns();
  pos_ = 0;
  return true;
}

bool DataSetSource::next(RowChunk &chunk, QString *error) {
  chunk = RowChunk{};
  if (!ds_) {
    *error = RowSourceText::tr("저장 중에 DataSet이 닫혔습니다.");
    return false;
  }
  try {
    if (pos_ >= ds_->rowCount() && ds_->canFetchMore()) ds_->fetchMore(batchRows_);
  } catch (const DbException &e) {
    *error = e.error().message;
    return false;
  }
  const int n = std::min(batchRows_, ds_->rowCount() - pos_);
  if (n <= 0) return true;
  if (auto *q = qobject_cast<Query *>(ds_.data())) {
    chunk = RowChunk{&q->rowStore(), pos_, n};
  } else {
    own_.reset(ds_->fieldCount());
    Row r(size_t(ds_->fieldCount()));
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < ds_->fieldCount(); ++c) r[size_t(c)] = ds_->valueAt(pos_ + i, c);
      own_.appendRow(r);
    }
    chunk = RowChunk{&own_, 0, n};
  }
  pos_ += n;
  return true;
}

} // namespace quarn::transfer
