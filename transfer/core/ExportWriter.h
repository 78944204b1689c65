#pragma once
// A writer takes the rows of a result as they are fetched and turns them into
// one file format. The caller drives it:
//
//   begin(columns) -> row(cells) for every row -> finish()    (or abort())
//
// Rows are never held by the writer beyond the call (constant memory). The
// target is written under a temporary name beside it and renamed over the
// target only when finish() succeeds; abort(), a failure or a destroyed
// writer leave an existing target as it was.

#include "db/RowStore.h"
#include "transfer/core/ExportTypes.h"

#include <QFile>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <memory>

namespace quarn::transfer {

class ExportWriter {
public:
  explicit ExportWriter(QString target, ExportOptions options)
      : target_(std::move(target)), opt_(std::move(options)) {}
  virtual ~ExportWriter() = default;
  ExportWriter(const ExportWriter &) = delete;
  ExportWriter &operator=(const ExportWriter &) = delete;

  // false with error() set; after a failure only abort() may follow.
  virtual bool begin(const QList<ExportColumn> &columns) = 0;
  virtual bool row(const CellRef *cells) = 0;     // columns.size() cells
  virtual bool finish() = 0;
  virtual void abort() = 0;

  QString error() const { return error_; }
  QString target() const { return target_; }
  // Files written besides the target (the style sheet of an XML export).
  virtual QStringList companionFiles() const { return {}; }
  qint64 rowsWritten() const { return rows_; }

protected:
  bool fail(const QString &message) {
    if (error_.isEmpty()) error_ = message;
    return false;
  }
  QString target_;
  ExportOptions opt_;
  QString error_;
  qint64 rows_ = 0;
};

// Creates the writer of a format (Unknown: from the target's extension);
// nullptr with *error when the format cannot be written here.
std::unique_ptr<ExportWriter> createWriter(ExportFormat format, const QString &target,
                                           const ExportOptions &options, QString *error);

// A file written under a temporary name in the target's folder and moved
// over the target by commit(). Destroying it uncommitted removes the
// temporary file.
class StagedFile {
public:
  StagedFile() = default;
  ~StagedFile() { discard(); }
  StagedFile(const StagedFile &) = delete;
  StagedFile &operator=(const StagedFile &) = delete;

  // Reserves the temporary name; false with *error when the folder is not
  // writable.
  bool create(const QString &target, QString *error);
  QString tempPath() const { return temp_; }
  QString target() const { return target_; }
  bool commit(QString *error);   // atomic rename over the target
  void discard();

private:
  QString target_;
  QString temp_;
};

// Buffered text output in a chosen encoding. put() encodes; characters the
// encoding cannot hold are found and reported (firstUnencodable()), never
// dropped silently.
class TextSink {
public:
  bool open(const QString &path, const QString &encoding, QString *error);
  bool isUtf8() const { return utf8_; }
  QString encodingName() const { return encodingName_; }
  // Whether every character of s has a representation in the encoding.
  bool canEncode(QStringView s);
  void put(QStringView s);
  void put(QLatin1StringView s) { buf_.append(s.data(), s.size()); if (buf_.size() > kFlushAt) flush(); }
  void putUtf8(const char *p, qsizetype n);   // text given as UTF-8 bytes
  bool flush();
  bool close(QString *error);
  bool failed() const { return failed_; }
  QString errorString() const { return file_.errorString(); }
  QString unencodable() const { return unencodable_; }   // first character that could not be written

private:
  static constexpr qsizetype kFlushAt = 1 << 16;
  QFile file_;
  QByteArray buf_;
  QStringEncoder enc_;
  QStringEncoder utf8Enc_{QStringEncoder::Utf8};
  QStringDecoder dec_;
  bool utf8_ = true;
  bool failed_ = false;
  QString encodingName_;
  QString unencodable_;
};

// Canonical names of the encodings the text writers offer.
QStringList availableEncodings();

} // namespace quarn::transfer
