// Delimited text files read in chunks: the bytes are decoded as they come and
// cut into records by DelimitedParser, so a file of any size needs only a
// little memory. Position and size are in bytes for the progress bar.

#include "transfer/core/ImportReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quarn::transfer {

namespace {

struct ImportText {
  Q_DECLARE_TR_FUNCTIONS(ImportReader)
};

inline bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

} // namespace

bool DelimitedParser::parse(QStringView text, qsizetype &pos, bool atEnd, QStringList &fields, int *lines,
                            bool *unclosed) const {
  fields.clear();
  int breaks = 0;
  if (unclosed) *unclosed = false;
  const qsizetype n = text.size();
  qsizetype i = pos;
  QString cur;
  auto finish = [&](QString &v) { fields << (trim_ ? v.trimmed() : v); v.clear(); };
  for (;;) {
    if (!qual_.isNull() && i < n && text[i] == qual_) {
      ++i;
      bool closed = false;
      while (i < n) {
        const QChar c = text[i];
        if (c == qual_) {
          if (i + 1 < n && text[i + 1] == qual_) { cur += qual_; i += 2; continue; }
          if (i + 1 >= n && !atEnd) return false;   // cannot tell a doubled qualifier yet
          ++i;
          closed = true;
          break;
        }
        if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n'))) ++breaks;
        cur += c;
        ++i;
      }
      if (!closed) {
        if (!atEnd) return false;
        if (unclosed) *unclosed = true;
      }
      // Text between the closing qualifier and the delimiter is kept as it stands.
      while (i < n && text[i] != delim_ && !isLineBreak(text[i])) cur += text[i++];
    } else {
      const qsizetype s = i;
      while (i < n && text[i] != delim_ && !isLineBreak(text[i])) ++i;
      cur += text.mid(s, i - s);
    }
    if (i >= n) {
      if (!atEnd) return false;
      finish(cur);
      pos = n;
      if (lines) *lines = breaks;
      return true;
    }
    if (text[i] == delim_) { finish(cur); ++i; continue; }
    // line break
    if (text[i] == u'\r') {
      if (i + 1 >= n && !atEnd) return false;
      i += (i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
    } else {
      ++i;
    }
    finish(cur);
    pos = i;
    if (lines) *lines = breaks + 1;
    return true;
  }
}

// The reader's path: one pass over the characters, no string built. Kept
// record for record equal to parse() (the tests compare the two).
bool DelimitedParser::scan(QStringView text, qsizetype &pos, bool atEnd, std::vector<Span> &spans, int *lines,
                           bool *unclosed) const {
  spans.clear();
  int breaks = 0;
  if (unclosed) *unclosed = false;
  const char16_t *d = text.utf16();
  const qsizetype n = text.size();
  const char16_t delim = delim_.unicode(), qual = qual_.unicode();
  const bool quoting = !qual_.isNull();
  qsizetype i = pos;
  for (;;) {
    Span sp;
    if (quoting && i < n && d[i] == qual) {
      const qsizetype open = i++;
      sp.start = i;
      bool closed = false;
      while (i < n) {
        const char16_t c = d[i];
        if (c == qual) {
          if (i + 1 < n && d[i + 1] == qual) {
            sp.raw = true;
            i += 2;
            continue;
          }
          if (i + 1 >= n && !atEnd) return false;
          sp.length = i - sp.start;
          ++i;
          closed = true;
          break;
        }
        if (c == u'\n' || (c == u'\r' && !(i + 1 < n && d[i + 1] == u'\n'))) ++breaks;
        ++i;
      }
      if (!closed) {
        if (!atEnd) return false;
        if (unclosed) *unclosed = true;
        sp.raw = true;
      }
      if (i < n && d[i] != delim && d[i] != u'\n' && d[i] != u'\r') {
        sp.raw = true;
        while (i < n && d[i] != delim && d[i] != u'\n' && d[i] != u'\r') ++i;
      }
      if (sp.raw) {
        sp.start = open;
        sp.length = i - open;
      }
    } else {
      sp.start = i;
      while (i < n) {
        const char16_t c = d[i];
        if (c == delim || c == u'\n' || c == u'\r') break;
        ++i;
      }
      sp.length = i - sp.start;
    }
    if (i >= n) {
      if (!atEnd) return false;
      spans.push_back(sp);
      pos = n;
      if (lines) *lines = breaks;
      return true;
    }
    if (d[i] == delim) {
      spans.push_back(sp);
      ++i;
      continue;
    }
    if (d[i] == u'\r') {
      if (i + 1 >= n && !atEnd) return false;
      i += (i + 1 < n && d[i + 1] == u'\n') ? 2 : 1;
    } else {
      ++i;
    }
    spans.push_back(sp);
    pos = i;
    if (lines) *lines = breaks + 1;
    return true;
  }
}

QString DelimitedParser::fieldText(QStringView text, const Span &span) const {
  QStringView v = text.mid(span.start, span.length);
  if (!span.raw) return (trim_ ? v.trimmed() : v).toString();
  // A quoted field as parse() reads it: doubled qualifiers made single, what
  // follows the closing qualifier kept as it stands.
  QString cur;
  cur.reserve(v.size());
  qsizetype i = 1;
  const qsizetype n = v.size();
  while (i < n) {
    if (v[i] == qual_) {
      if (i + 1 < n && v[i + 1] == qual_) {
        cur += qual_;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    cur += v[i++];
  }
  cur += v.mid(qMin(i, n));
  return trim_ ? cur.trimmed() : cur;
}

QList<QStringList> DelimitedParser::parseAll(QStringView text) const {
  QList<QStringList> out;
  qsizetype pos = 0;
  QStringList f;
  while (pos < text.size() && parse(text, pos, true, f)) out << f;
  return out;
}

namespace {

class TextReader : public ImportReader {
public:
  TextReader(const QString &path, const ImportReaderOptions &o)
      : path_(path), opt_(o), parser_(o.delimiter, o.qualifier, o.trimValues) {}

  bool open() override {
    if (!QFileInfo::exists(path_)) return fail(ImportText::tr("%1: 파일이 없습니다.").arg(path_));
    return rewind() && readHeader();
  }
  QStringList parts() const override { return {QFileInfo(path_).completeBaseName()}; }
  bool selectPart(int index) override {
    if (index != 0) return fail(ImportText::tr("텍스트 파일에는 시트가 하나뿐입니다."));
    return rewind() && readHeader();
  }
  const QList<ImportColumn> &columns() const override { return columns_; }
  qint64 position() const override { return file_.isOpen() ? file_.pos() : 0; }
  qint64 size() const override { return size_; }

  bool next(ImportRecord &rec) override {
    if (havePending_) {
      havePending_ = false;
      rec = pending_;
      return true;
    }
    return readRecord(rec);
  }

private:
  bool rewind() {
    file_.close();
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly)) return fail(ImportText::tr("%1: 읽을 수 없습니다 (%2)").arg(path_, file_.errorString()));
    size_ = file_.size();
    const QByteArray head = file_.peek(4);
    QString enc = opt_.encoding.isEmpty() ? QStringLiteral("UTF-8") : opt_.encoding;
    if (head.startsWith("\xEF\xBB\xBF")) {
      enc = QStringLiteral("UTF-8");
      file_.read(3);
    } else if (head.startsWith("\xFF\xFE")) {
      enc = QStringLiteral("UTF-16LE");
      file_.read(2);
    } else if (head.startsWith("\xFE\xFF")) {
      enc = QStringLiteral("UTF-16BE");
      file_.read(2);
    }
    decoder_ = QStringDecoder(enc.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder_.isValid()) {
      // Names the converter does not know by themselves (Korean code pages).
      const QString u = enc.toUpper();
      if (u == u"CP949" || u == u"MS949" || u == u"UHC" || u == u"EUC-KR")
        decoder_ = QStringDecoder("windows-949");
      if (!decoder_.isValid()) return fail(ImportText::tr("알 수 없는 문자 코드: %1").arg(enc));
    }
    buf_.clear();
    pos_ = 0;
    eof_ = false;
    line_ = 1;
    havePending_ = false;
    return true;
  }

  bool fill() {
    if (eof_) return false;
    const QByteArray chunk = file_.read(1 << 20);
    if (chunk.isEmpty()) {
      eof_ = true;
      return true;
    }
    if (pos_ > 0) {
      buf_.remove(0, pos_);
      pos_ = 0;
    }
    buf_ += decoder_.decode(chunk);
    return true;
  }

  // One record, blank lines skipped; false at the end.
  bool readRecord(ImportRecord &rec) {
    for (;;) {
      if (isCancelled()) return fail(ImportText::tr("취소되었습니다."));
      if (pos_ >= buf_.size()) {
        if (eof_) return false;
        fill();
        continue;
      }
      qsizetype p = pos_;
      int lines = 0;
      bool unclosed = false;
      if (!parser_.scan(buf_, p, eof_, spans_, &lines, &unclosed)) {
        fill();
        continue;
      }
      const qint64 start = line_;
      QStringView raw = QStringView(buf_).mid(pos_, p - pos_);
      while (!raw.isEmpty() && isLineBreak(raw.back())) raw.chop(1);
      pos_ = p;
      line_ += lines;
      rec.values.clear();
      rec.values.reserve(qsizetype(spans_.size()));
      bool blank = spans_.size() == 1;
      for (const DelimitedParser::Span &sp : spans_) {
        if (sp.length == 0) {
          rec.values.append(Value());
          continue;
        }
        const QString f = parser_.fieldText(buf_, sp);
        blank = blank && f.isEmpty();
        rec.values.append(f.isEmpty() ? Value() : Value::text(f));
      }
      if (blank) continue;
      rec.number = start;
      rec.sourceText = raw.toString();
      rec.problem = unclosed ? ImportText::tr("인용 부호가 닫히지 않았습니다.") : QString();
      return true;
    }
  }

  bool readHeader() {
    columns_.clear();
    QStringList names;
    for (int i = 0; i < opt_.headerLines; ++i) {
      ImportRecord r;
      if (!readRecord(r)) break;
      names.clear();
      for (const Value &v : r.values) names << v.toString();
    }
    if (!error_.isEmpty() && isCancelled()) return false;
    int count = names.size();
    if (readRecord(pending_)) {
      havePending_ = true;
      count = qMax(count, int(pending_.values.size()));
    }
    for (int i = 0; i < count; ++i) {
      ImportColumn c;
      c.name = i < names.size() && !names[i].trimmed().isEmpty() ? names[i].trimmed() : QStringLiteral("COL%1").arg(i + 1);
      columns_ << c;
    }
    return true;
  }

  QString path_;
  ImportReaderOptions opt_;
  DelimitedParser parser_;
  QFile file_;
  qint64 size_ = 0;
  QStringDecoder decoder_;
  QString buf_;
  std::vector<DelimitedParser::Span> spans_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  qint64 line_ = 1;
  QList<ImportColumn> columns_;
  ImportRecord pending_;
  bool havePending_ = false;
};

} // namespace

std::unique_ptr<ImportReader> makeTextReader(const QString &path, const ImportReaderOptions &o) {
  return std::make_unique<TextReader>(path, o);
}

ImportFileKind importKindForFileName(const QString &path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == u"xlsx" || ext == u"xlsm") return ImportFileKind::Xlsx;
  if (ext == u"xls") return ImportFileKind::Xls;
  if (ext == u"mdb" || ext == u"accdb") return ImportFileKind::Access;
  if (ext == u"csv" || ext == u"txt" || ext == u"tsv" || ext == u"dat") return ImportFileKind::Text;
  return ImportFileKind::Unknown;
}

std::unique_ptr<ImportReader> makeImportReader(const QString &path, const ImportReaderOptions &o) {
  switch (importKindForFileName(path)) {
  case ImportFileKind::Xlsx: return makeXlsxReader(path, o);
  case ImportFileKind::Xls: return makeXlsReader(path, o);
  case ImportFileKind::Access: return makeAccessReader(path, o);
  default: return makeTextReader(path, o);
  }
}

} // namespace quarn::transfer
