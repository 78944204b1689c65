#include "transfer/core/ExportWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace quarn::transfer {

namespace {
struct ExportWriterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::ExportWriter)
};

struct FormatInfo {
  ExportFormat format;
  const char *ext;
  const char *name;
};
const FormatInfo kFormats[] = {
    {ExportFormat::Xlsx, ".xlsx", "MS Excel (.xlsx)"},
    {ExportFormat::Xls, ".xls", "MS Excel 97-2003 (.xls)"},
    {ExportFormat::Csv, ".csv", "CSV"},
    {ExportFormat::Sqlite, ".sqlite", "SQLite (.sqlite)"},
    {ExportFormat::Docx, ".docx", "MS Word (.docx)"},
    {ExportFormat::Doc, ".doc", "MS Word 97-2003 (.doc)"},
    {ExportFormat::Html, ".htm", "HTML Table"},
    {ExportFormat::Xml, ".xml", "XML Table"},
};
} // namespace

ExportFormat formatForFileName(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return ExportFormat::Unknown;
  const QString ext = name.mid(dot).toLower();
  if (ext == QLatin1String(".html")) return ExportFormat::Html;
  if (ext == QLatin1String(".txt")) return ExportFormat::Csv;
  if (ext == QLatin1String(".db") || ext == QLatin1String(".sqlite3")) return ExportFormat::Sqlite;
  for (const FormatInfo &f : kFormats)
    if (ext == QLatin1String(f.ext)) return f.format;
  return ExportFormat::Unknown;
}

QString extensionFor(ExportFormat f) {
  for (const FormatInfo &i : kFormats)
    if (i.format == f) return QLatin1String(i.ext);
  return QString();
}

QString formatName(ExportFormat f) {
  for (const FormatInfo &i : kFormats)
    if (i.format == f) return QLatin1String(i.name);
  return QString();
}

QString withExtension(const QString &path, ExportFormat f) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > slash + 1 ? path.left(dot) : path;
  return base + extensionFor(f);
}

QList<ExportColumn> exportColumns(const QList<Column> &columns) {
  QList<ExportColumn> out;
  out.reserve(columns.size());
  for (const Column &c : columns) out.append(ExportColumn{c.name, c.name, c.type, c.size});
  return out;
}

// ---- StagedFile

bool StagedFile::create(const QString &target, QString *error) {
  discard();
  const QFileInfo fi(target);
  if (fi.fileName().isEmpty()) {
    *error = ExportWriterText::tr("파일명이 없습니다.");
    return false;
  }
  if (fi.isDir()) {
    *error = ExportWriterText::tr("%1 은(는) 폴더입니다.").arg(target);
    return false;
  }
  QTemporaryFile tmp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX.part"));
  tmp.setAutoRemove(false);
  if (!tmp.open()) {
    *error = ExportWriterText::tr("%1 폴더에 쓸 수 없습니다: %2").arg(QDir::toNativeSeparators(fi.absolutePath()), tmp.errorString());
    return false;
  }
  temp_ = tmp.fileName();
  target_ = fi.absoluteFilePath();
  tmp.close();
  // A new file gets the usual permissions, a replaced one keeps its own.
  QFile::setPermissions(temp_, fi.exists() ? QFile::permissions(target_)
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  return true;
}

bool StagedFile::commit(QString *error) {
  if (temp_.isEmpty()) return false;
  if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
    *error = ExportWriterText::tr("%1 파일을 바꿀 수 없습니다: %2").arg(QDir::toNativeSeparators(target_), QString::fromLocal8Bit(strerror(errno)));
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

void StagedFile::discard() {
  if (!temp_.isEmpty()) QFile::remove(temp_);
  temp_.clear();
}

// ---- TextSink

QStringList availableEncodings() {
  QStringList out{QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE")};
  for (const char *n : {"EUC-KR", "CP949", "ISO-8859-1", "Windows-1252", "Shift_JIS"})
    if (QStringEncoder(n).isValid()) out << QLatin1String(n);
  return out;
}

bool TextSink::open(const QString &path, const QString &encoding, QString *error) {
  encodingName_ = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
  utf8_ = encodingName_.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
          encodingName_.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
  if (!utf8_) {
    enc_ = QStringEncoder(encodingName_.toLatin1().constData());
    dec_ = QStringDecoder(encodingName_.toLatin1().constData());
    if (!enc_.isValid() || !dec_.isValid()) {
      *error = ExportWriterText::tr("%1 문자집합을 사용할 수 없습니다.").arg(encodingName_);
      return false;
    }
  }
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = file_.errorString();
    return false;
  }
  buf_.reserve(kFlushAt + 4096);
  return true;
}

bool TextSink::canEncode(QStringView s) {
  if (utf8_) return true;
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() >= 0x80) { ascii = false; break; }
  if (ascii) return true;
  // Round trip: what the encoding cannot hold comes back changed.
  QStringEncoder e(encodingName_.toLatin1().constData());
  QStringDecoder d(encodingName_.toLatin1().constData());
  const QByteArray b = e.encode(s);
  const QString back = d.decode(b);
  if (!e.hasError() && !d.hasError() && back == s) return true;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
    QStringView one = s.mid(i, n);
    QStringEncoder e1(encodingName_.toLatin1().constData());
    QStringDecoder d1(encodingName_.toLatin1().constData());
    if (QString(d1.decode(e1.encode(one))) != one || e1.hasError()) {
      if (unencodable_.isEmpty()) unencodable_ = one.toString();
      return false;
    }
    i += n - 1;
  }
  return true;
}

void TextSink::put(QStringView s) {
  if (utf8_) {
    // Room for the worst case, then encode in place.
    const qsizetype old = buf_.size();
    buf_.resize(old + s.size() * 3);
    char *end = utf8Enc_.appendToBuffer(buf_.data() + old, s);
    buf_.resize(end - buf_.constData());
  } else {
    buf_.append(enc_.encode(s));
  }
  if (buf_.size() > kFlushAt) flush();
}

void TextSink::putUtf8(const char *p, qsizetype n) {
  if (utf8_) {
    buf_.append(p, n);
    if (buf_.size() > kFlushAt) flush();
  } else {
    put(QString::fromUtf8(p, n));
  }
}

bool TextSink::flush() {
  if (buf_.isEmpty() || failed_) {
    buf_.clear();
    return !failed_;
  }
  if (file_.write(buf_) != buf_.size()) failed_ = true;
  buf_.clear();
  return !failed_;
}

bool TextSink::close(QString *error) {
  flush();
  if (!failed_ && !file_.flush()) failed_ = true;
  if (failed_ && error) *error = file_.errorString();
  file_.close();
  return !failed_;
}

} // namespace quarn::transfer
