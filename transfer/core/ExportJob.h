#pragma once
// One export run: rows from a RowSource into the writer of the requested
// format, with progress, cancel and a result that says what happened. Runs
// where run() is called (the dialog's thread, or a thread of its own: cancel()
// may be called from any thread).

#include "transfer/core/ExportTypes.h"
#include "transfer/core/ExportWriter.h"
#include "transfer/core/RowSource.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QObject>

namespace quarn::transfer {

class ExportJob : public QObject {
  Q_OBJECT
public:
  ExportJob(ExportRequest request, std::unique_ptr<RowSource> source, QObject *parent = nullptr);
  ~ExportJob() override;

  // Which source columns go out, in which order, under which captions
  // (a grid's visible columns); by default every column under its name.
  void setColumns(const QList<int> &sourceColumns, const QStringList &captions);

  // true when the file was written; false when it failed or was cancelled
  // (the old file is then untouched).
  bool run();
  void cancel() { cancel_.storeRelaxed(1); if (source_) source_->interrupt(); }
  bool isCancelled() const { return cancel_.loadRelaxed() != 0; }

  qint64 rowsWritten() const { return rows_; }
  qint64 elapsedMs() const { return elapsed_; }
  QString errorString() const { return error_; }
  const ExportRequest &request() const { return req_; }
  QStringList writtenFiles() const { return files_; }

  // "hh:mm:ss.cc"
  static QString elapsedText(qint64 ms);

Q_SIGNALS:
  void started(const QString &target);
  void progress(qint64 rows, qint64 expected);
  void finished(qint64 rows);        // written and in place
  void cancelled(qint64 rows);       // stopped by cancel(); old file untouched
  void failed(const QString &message);

private:
  bool fail(ExportWriter *w, const QString &message);

  ExportRequest req_;
  std::unique_ptr<RowSource> source_;
  QList<int> map_;
  QStringList captions_;
  QAtomicInt cancel_{0};
  qint64 rows_ = 0;
  qint64 elapsed_ = 0;
  QString error_;
  QStringList files_;
};

} // namespace quarn::transfer
