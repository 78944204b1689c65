// Old binary workbooks (.xls, BIFF) through freexl, which hands out cells
// already typed: numbers, text, and dates as ISO text.

#include "transfer/core/ImportReader.h"

#include <QCoreApplication>
#include <QFile>
#include <freexl.h>

namespace quarn::transfer {

namespace {

struct XlsText {
  Q_DECLARE_TR_FUNCTIONS(ImportReader)
};

QString letters(int n) {
  QString s;
  for (; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

class XlsReader : public ImportReader {
public:
  XlsReader(const QString &path, const ImportReaderOptions &o) : path_(path), opt_(o) {}
  ~XlsReader() override {
    if (h_) freexl_close(h_);
  }

  bool open() override {
    if (!QFile::exists(path_)) return fail(XlsText::tr("%1: 파일이 없습니다.").arg(path_));
    const int rc = freexl_open(QFile::encodeName(path_).constData(), &h_);
    if (rc != FREEXL_OK) {
      h_ = nullptr;
      return fail(rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND
                      ? XlsText::tr("%1: 암호화된 통합 문서이거나 .xls 통합 문서가 아닙니다.").arg(path_)
                      : XlsText::tr("%1: .xls 파일을 읽을 수 없습니다 (오류 %2).").arg(path_).arg(rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(h_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
      return fail(XlsText::tr("%1: 암호로 보호된(암호화된) 통합 문서입니다. 암호를 풀어 저장한 뒤 다시 읽으세요.").arg(path_));
    unsigned int count = 0;
    freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
      const char *name = nullptr;
      freexl_get_worksheet_name(h_, static_cast<unsigned short>(i), &name);
      sheets_ << (name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
    }
    if (sheets_.isEmpty()) return fail(XlsText::tr("%1: 워크시트가 없습니다.").arg(path_));
    return true;
  }
  QStringList parts() const override { return sheets_; }

  bool selectPart(int index) override {
    if (!h_ || index < 0 || index >= sheets_.size()) return fail(XlsText::tr("워크시트 번호가 잘못되었습니다."));
    if (freexl_select_active_worksheet(h_, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(h_, &rows_, &cols_) != FREEXL_OK)
      return fail(XlsText::tr("%1: 워크시트 %2를 읽을 수 없습니다.").arg(path_, sheets_[index]));
    row_ = 0;
    columns_.clear();
    QStringList names;
    if (opt_.firstRowHeader && rows_ > 0) {
      ImportRecord r;
      readRow(0, r);
      for (const Value &v : r.values) names << v.toString().trimmed();
      row_ = 1;
    }
    for (unsigned short c = 0; c < cols_; ++c) {
      ImportColumn col;
      col.name = opt_.firstRowHeader ? (c < names.size() && !names[c].isEmpty() ? names[c] : QStringLiteral("COL%1").arg(c + 1))
                                     : letters(c + 1);
      columns_ << col;
    }
    return true;
  }
  const QList<ImportColumn> &columns() const override { return columns_; }

  bool next(ImportRecord &rec) override {
    while (row_ < rows_) {
      if (isCancelled()) return fail(XlsText::tr("취소되었습니다."));
      const bool any = readRow(row_++, rec);
      if (any) return true;
    }
    return false;
  }
  qint64 position() const override { return row_; }
  qint64 size() const override { return rows_; }

private:
  bool readRow(unsigned int r, ImportRecord &rec) {
    rec.number = r + 1;
    rec.values.clear();
    rec.problem.clear();
    bool any = false;
    for (unsigned short c = 0; c < cols_; ++c) {
      FreeXL_CellValue v;
      Value val;
      if (freexl_get_cell_value(h_, r, c, &v) == FREEXL_OK) {
        switch (v.type) {
        case FREEXL_CELL_INT: val = Value::number(QString::number(v.value.int_value)); break;
        case FREEXL_CELL_DOUBLE: {
          const double d = v.value.double_value;
          QString t = QString::number(d, 'g', 15);
          val = t.contains(u'e') ? Value::real(d) : Value::number(t);
          break;
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
          const QString s = QString::fromUtf8(v.value.text_value);
          if (!s.isEmpty()) val = Value::text(s);
          break;
        }
        case FREEXL_CELL_DATE: val = Value::dateTime(QDateTime(QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate), QTime(0, 0))); break;
        case FREEXL_CELL_DATETIME: val = Value::dateTime(QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"))); break;
        case FREEXL_CELL_TIME: val = Value::dateTime(QDateTime(QDate(1900, 1, 1), QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss")))); break;
        default: break;
        }
      }
      any = any || !val.isNull();
      rec.values << val;
    }
    while (!rec.values.isEmpty() && rec.values.last().isNull()) rec.values.removeLast();
    return any;
  }

  QString path_;
  ImportReaderOptions opt_;
  const void *h_ = nullptr;
  QStringList sheets_;
  unsigned int rows_ = 0, row_ = 0;
  unsigned short cols_ = 0;
  QList<ImportColumn> columns_;
};

} // namespace

std::unique_ptr<ImportReader> makeXlsReader(const QString &path, const ImportReaderOptions &o) {
  return std::make_unique<XlsReader>(path, o);
}

} // namespace quarn::transfer
