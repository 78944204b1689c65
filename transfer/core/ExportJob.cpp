#include "transfer/core/ExportJob.h"

#include <QCoreApplication>
#include <vector>

namespace quarn::transfer {

ExportJob::ExportJob(ExportRequest request, std::unique_ptr<RowSource> source, QObject *parent)
    : QObject(parent), req_(std::move(request)), source_(std::move(source)) {}

ExportJob::~ExportJob() = default;

void ExportJob::setColumns(const QList<int> &sourceColumns, const QStringList &captions) {
  map_ = sourceColumns;
  captions_ = captions;
}

QString ExportJob::elapsedText(qint64 e) {
  const qint64 s = e / 1000, cs = (e % 1000) / 10;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'))
      .arg(cs, 2, 10, QLatin1Char('0'));
}

bool ExportJob::fail(ExportWriter *w, const QString &message) {
  if (w) w->abort();
  if (source_) source_->close();
  error_ = message;
  Q_EMIT failed(message);
  return false;
}

bool ExportJob::run() {
  QElapsedTimer clock;
  clock.start();
  rows_ = 0;
  error_.clear();
  files_.clear();
  const ExportFormat format = req_.effectiveFormat();
  ExportOptions opt = req_.options;
  if (opt.expectedRows <= 0) opt.expectedRows = req_.expectedRows;
  QString err;
  std::unique_ptr<ExportWriter> writer = createWriter(format, req_.fileName, opt, &err);
  if (!writer) return fail(nullptr, err);
  if (!source_) return fail(nullptr, tr("저장할 데이터가 없습니다."));
  Q_EMIT started(req_.fileName);
  if (!source_->open(&err)) return fail(nullptr, err);

  const QList<Column> &src = source_->columns();
  QList<int> map = map_;
  if (map.isEmpty())
    for (int i = 0; i < src.size(); ++i) map << i;
  QList<ExportColumn> cols;
  for (int k = 0; k < map.size(); ++k) {
    const int i = map[k];
    if (i < 0 || i >= src.size()) return fail(nullptr, tr("%1번째 칼럼이 결과에 없습니다.").arg(i + 1));
    ExportColumn c{src[i].name, src[i].name, src[i].type, src[i].size};
    if (k < captions_.size() && !captions_[k].isEmpty()) c.caption = captions_[k];
    cols << c;
  }
  if (!writer->begin(cols)) return fail(writer.get(), writer->error());

  const qint64 expected = opt.expectedRows;
  std::vector<CellRef> all(size_t(src.size()));
  std::vector<CellRef> cells(size_t(map.size()));
  bool identity = map.size() == src.size();
  for (int k = 0; identity && k < map.size(); ++k) identity = map[k] == k;
  qint64 lastBucket = -1;
  qint64 lastEmitMs = 0;
  RowChunk chunk;
  for (;;) {
    if (isCancelled()) break;
    if (!source_->next(chunk, &err)) {
      if (isCancelled()) break;
      return fail(writer.get(), err);
    }
    if (chunk.count == 0) break;
    for (int r = 0; r < chunk.count; ++r) {
      chunk.store->rowCells(chunk.first + r, all.data());
      if (!identity)
        for (size_t k = 0; k < cells.size(); ++k) cells[k] = all[size_t(map[int(k)])];
      if (!writer->row(identity ? all.data() : cells.data())) return fail(writer.get(), writer->error());
      ++rows_;
    }
    // Progress at every half per cent of the expected total, and at least
    // every quarter second when the total is unknown or large.
    const qint64 bucket = expected > 0 ? rows_ * 200 / expected : -1;
    const qint64 now = clock.elapsed();
    if (bucket != lastBucket || now - lastEmitMs >= 250) {
      lastBucket = bucket;
      lastEmitMs = now;
      Q_EMIT progress(rows_, expected);
    }
  }
  source_->close();
  elapsed_ = clock.elapsed();
  if (isCancelled()) {
    writer->abort();
    error_ = tr("%1건 처리 후 취소되었습니다. %2 파일은 바뀌지 않았습니다.").arg(rows_).arg(req_.fileName);
    Q_EMIT cancelled(rows_);
    return false;
  }
  if (!writer->finish()) return fail(writer.get(), writer->error());
  files_ << writer->target() << writer->companionFiles();
  elapsed_ = clock.elapsed();
  Q_EMIT progress(rows_, expected);
  Q_EMIT finished(rows_);
  return true;
}

} // namespace quarn::transfer
