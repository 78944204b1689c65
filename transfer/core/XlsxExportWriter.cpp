// .xlsx through libxlsxwriter in constant-memory mode: each row goes to the
// library's temporary sheet file as soon as the next one starts, so memory
// stays flat however many rows come.

#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string>
#include <xlsxwriter.h>

namespace quarn::transfer {

namespace {

struct ExportWriterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::ExportWriter)
};

constexpr int kMaxCellChars = 32767;      // what a cell holds
constexpr double kMaxColumnWidth = 40;
// The header colour as the spreadsheet program's colour value (blue, green,
// red from the high byte down), turned into the library's 0xRRGGBB.
constexpr quint32 kHeaderBgr = 14801920;
constexpr lxw_color_t kHeaderRgb = ((kHeaderBgr & 0xFF) << 16) | (kHeaderBgr & 0xFF00) | ((kHeaderBgr >> 16) & 0xFF);

// Significant digits of a decimal text ("-0.00120" has 2, "12345678901234567890" 20).
int significantDigits(const char *p, int n) {
  int first = -1, last = -1, digits = 0;
  for (int i = 0; i < n; ++i) {
    const char ch = p[i];
    if (ch == 'e' || ch == 'E') break;
    if (ch < '0' || ch > '9') continue;
    if (ch != '0') {
      if (first < 0) first = digits;
      last = digits;
    }
    ++digits;
  }
  return first < 0 ? 0 : last - first + 1;
}

// Display width of UTF-8 text: wide (East Asian) characters count twice.
int displayWidth(const char *p, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(p[i]);
    if ((b & 0xC0) == 0x80) continue;
    w += b >= 0xE1 && b < 0xF0 ? 2 : 1;   // U+1000 and up in three bytes: Hangul, CJK
  }
  return w;
}

class XlsxWriter : public ExportWriter {
public:
  using ExportWriter::ExportWriter;
  ~XlsxWriter() override { abort(); }

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    first_ = rowIdOffset(columns, opt_);
    n_ = int(cols_.size()) - first_;
    if (n_ > 16384) return fail(ExportWriterText::tr("한 시트에는 칼럼을 16384개까지만 넣을 수 있습니다."));
    QString err;
    if (!file_.create(target_, &err)) return fail(err);
    perSheet_ = clampRowsPerSheet(opt_.rowsPerSheet, opt_.writeHeader);
    const QByteArray path = QFile::encodeName(file_.tempPath());
    tmpdir_ = QFile::encodeName(QFileInfo(file_.tempPath()).absolutePath());
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    o.tmpdir = tmpdir_.data();
    o.use_zip64 = LXW_TRUE;
    wb_ = workbook_new_opt(path.constData(), &o);
    if (!wb_) return fail(ExportWriterText::tr("%1 통합 문서를 만들 수 없습니다.").arg(target_));
    header_ = workbook_add_format(wb_);
    format_set_bold(header_);
    format_set_bg_color(header_, kHeaderRgb);
    format_set_align(header_, LXW_ALIGN_CENTER);
    format_set_align(header_, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(header_, LXW_BORDER_THIN);
    number_ = workbook_add_format(wb_);
    format_set_border(number_, LXW_BORDER_THIN);
    text_ = workbook_add_format(wb_);
    format_set_border(text_, LXW_BORDER_THIN);
    format_set_num_format(text_, "@");
    bigNumber_ = workbook_add_format(wb_);
    format_set_border(bigNumber_, LXW_BORDER_THIN);
    format_set_num_format(bigNumber_, "@");
    format_set_align(bigNumber_, LXW_ALIGN_RIGHT);
    date_ = workbook_add_format(wb_);
    format_set_border(date_, LXW_BORDER_THIN);
    format_set_num_format(date_, "yyyy-mm-dd hh:mm:ss");
    oldDate_ = workbook_add_format(wb_);
    format_set_border(oldDate_, LXW_BORDER_THIN);
    format_set_num_format(oldDate_, "@");
    format_set_align(oldDate_, LXW_ALIGN_CENTER);
    base_ = sheetBaseName(opt_.title);
    numbered_ = opt_.expectedRows > perSheet_;
    widths_.assign(size_t(n_), 0);
    captions_.clear();
    for (int c = 0; c < n_; ++c) captions_.push_back(cols_[first_ + c].caption.toStdString());
    return startSheet();
  }

  bool row(const CellRef *cells) override {
    if (inSheet_ >= perSheet_) {
      finishSheet();
      if (!numbered_ && sheets_ == 1) ++numberedFrom_;   // the first sheet kept the plain name
      if (!startSheet()) return false;
    }
    const lxw_row_t r = lxw_row_t(inSheet_ + (opt_.writeHeader ? 1 : 0));
    for (int c = 0; c < n_; ++c) {
      const CellRef &v = cells[first_ + c];
      const lxw_col_t col = lxw_col_t(c);
      lxw_error e = LXW_NO_ERROR;
      int w = 0;
      switch (v.kind) {
      case Value::Kind::Null:
        e = worksheet_write_blank(ws_, r, col, cols_[first_ + c].rightAligned() ? number_ : text_);
        break;
      case Value::Kind::Integer: {
        const qint64 x = v.i;
        if (x > 999999999999999LL || x < -999999999999999LL) {
          buf_ = std::to_string(x);
          e = worksheet_write_string(ws_, r, col, buf_.c_str(), bigNumber_);
          w = int(buf_.size());
        } else {
          e = worksheet_write_number(ws_, r, col, double(x), number_);
          w = int(std::to_string(x).size());
        }
        break;
      }
      case Value::Kind::Double:
        e = worksheet_write_number(ws_, r, col, v.d, number_);
        w = 12;
        break;
      case Value::Kind::Number: {
        buf_.assign(v.data, size_t(v.size));
        w = v.size;
        // Beyond 15 significant digits a double would change digits: text.
        if (significantDigits(v.data, v.size) > 15) {
          e = worksheet_write_string(ws_, r, col, buf_.c_str(), bigNumber_);
        } else {
          char *end = nullptr;
          const double d = std::strtod(buf_.c_str(), &end);
          e = end && *end == 0 ? worksheet_write_number(ws_, r, col, d, number_)
                               : worksheet_write_string(ws_, r, col, buf_.c_str(), bigNumber_);
        }
        break;
      }
      case Value::Kind::DateTime: {
        const qint64 day = v.i >= 0 ? v.i / 86400000 : -((-v.i + 86399999) / 86400000);
        const qint64 ms = v.i - day * 86400000;
        const QDate d = QDate::fromJulianDay(day);
        w = 19;
        if (d.year() < 1900 || d.year() > 9999) {
          // The spreadsheet's dates start in 1900: earlier ones go as text.
          text16_.clear();
          RowStore::appendText(v, text16_);
          buf_ = text16_.toStdString();
          e = worksheet_write_string(ws_, r, col, buf_.c_str(), oldDate_);
        } else {
          lxw_datetime dt{d.year(), d.month(), d.day(), int(ms / 3600000), int(ms / 60000 % 60), double(ms % 60000) / 1000.0};
          e = worksheet_write_datetime(ws_, r, col, &dt, date_);
        }
        break;
      }
      case Value::Kind::Text:
        w = displayWidth(v.data, v.size);
        e = writeText(r, col, v.data, v.size, text_);
        break;
      case Value::Kind::Bytes:
        text16_.clear();
        RowStore::appendText(v, text16_);
        buf_ = text16_.toStdString();
        w = int(buf_.size());
        e = writeText(r, col, buf_.data(), int(buf_.size()), text_);
        break;
      }
      if (e != LXW_NO_ERROR)
        return fail(ExportWriterText::tr("%1번째 레코드 %2 칼럼: %3").arg(rows_ + 1).arg(cols_[first_ + c].caption, QString::fromUtf8(lxw_strerror(e))));
      if (w > widths_[size_t(c)]) widths_[size_t(c)] = w;
    }
    ++inSheet_;
    ++rows_;
    return true;
  }

  bool finish() override {
    if (!wb_) return fail(ExportWriterText::tr("통합 문서가 시작되지 않았습니다."));
    finishSheet();
    const lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    if (e != LXW_NO_ERROR) {
      file_.discard();
      return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, QString::fromUtf8(lxw_strerror(e))));
    }
    QString err;
    if (!file_.commit(&err)) return fail(err);
    return true;
  }

  void abort() override {
    if (wb_) {
      // Closing is the library's only way to free the workbook; the file it
      // writes is the temporary one and goes away below.
      workbook_close(wb_);
      wb_ = nullptr;
    }
    file_.discard();
  }

  QStringList sheetNames() const { return names_; }

private:
  lxw_error writeText(lxw_row_t r, lxw_col_t c, const char *p, int n, lxw_format *f) {
    if (n <= kMaxCellChars) {   // bytes bound the characters
      buf_.assign(p, size_t(n));
      return worksheet_write_string(ws_, r, c, buf_.c_str(), f);
    }
    // Count characters; a text longer than a cell holds is cut with a mark.
    int chars = 0, cut = -1;
    for (int i = 0; i < n; ++i) {
      if ((static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) continue;
      if (chars == kMaxCellChars - 1) cut = i;
      ++chars;
    }
    if (chars > kMaxCellChars) {
      buf_.assign(p, size_t(cut));
      buf_ += "\xE2\x80\xA6";   // the cut is visible: "…"
    } else {
      buf_.assign(p, size_t(n));
    }
    return worksheet_write_string(ws_, r, c, buf_.c_str(), f);
  }

  bool startSheet() {
    ++sheets_;
    const int number = numbered_ ? sheets_ : (sheets_ == 1 ? 0 : sheets_);
    const QString name = sheetName(base_, number);
    const QByteArray utf8 = name.toUtf8();
    ws_ = workbook_add_worksheet(wb_, utf8.constData());
    if (!ws_) return fail(ExportWriterText::tr("%1 시트를 추가할 수 없습니다.").arg(name));
    names_ << name;
    inSheet_ = 0;
    std::fill(widths_.begin(), widths_.end(), 0);
    if (opt_.writeHeader) {
      for (int c = 0; c < n_; ++c) {
        worksheet_write_string(ws_, 0, lxw_col_t(c), captions_[size_t(c)].c_str(), header_);
        widths_[size_t(c)] = displayWidth(captions_[size_t(c)].data(), int(captions_[size_t(c)].size()));
      }
      worksheet_freeze_panes(ws_, 1, 0);
    }
    return true;
  }

  void finishSheet() {
    if (!ws_) return;
    // Our own fit: the widest text seen in the sheet, capped.
    for (int c = 0; c < n_; ++c)
      worksheet_set_column(ws_, lxw_col_t(c), lxw_col_t(c), std::min(kMaxColumnWidth, widths_[size_t(c)] * 1.1 + 2), nullptr);
    ws_ = nullptr;
  }

  StagedFile file_;
  QByteArray tmpdir_;
  lxw_workbook *wb_ = nullptr;
  lxw_worksheet *ws_ = nullptr;
  lxw_format *header_ = nullptr, *number_ = nullptr, *text_ = nullptr, *bigNumber_ = nullptr, *date_ = nullptr,
             *oldDate_ = nullptr;
  QList<ExportColumn> cols_;
  std::vector<std::string> captions_;
  std::vector<int> widths_;
  QStringList names_;
  QString base_;
  QString text16_;
  std::string buf_;
  int first_ = 0, n_ = 0, perSheet_ = 1, inSheet_ = 0, sheets_ = 0, numberedFrom_ = 0;
  bool numbered_ = false;
};

} // namespace

QString sheetBaseName(const QString &title) {
  QString base = title;
  const qsizetype paren = base.indexOf(QLatin1Char('('));
  if (paren > 0) base = base.left(paren);
  for (QChar &c : base)
    if (QStringLiteral("./\\[]:*?").contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  base = base.trimmed();
  while (base.startsWith(QLatin1Char('\''))) base.remove(0, 1);
  while (base.endsWith(QLatin1Char('\''))) base.chop(1);
  if (base.isEmpty()) base = QStringLiteral("Sheet");
  return base;
}

QString sheetName(const QString &base, int number) {
  if (number <= 0) return base.left(31);
  const QString suffix = QLatin1Char('_') + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
  QString b = base.left(31 - suffix.size());
  while (b.endsWith(QLatin1Char('\''))) b.chop(1);
  return b + suffix;
}

int clampRowsPerSheet(qint64 requested, bool headerRow) {
  const qint64 most = LXW_ROW_MAX - (headerRow ? 1 : 0);
  return int(std::clamp<qint64>(requested, 1, most));
}

int rowIdOffset(const QList<ExportColumn> &columns, const ExportOptions &o) {
  return o.skipRowId && columns.size() > 1 && columns.first().name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString spreadsheetColumnName(int n) {
  QString s;
  while (n > 0) {
    const int r = (n - 1) % 26;
    s.prepend(QChar(u'A' + r));
    n = (n - 1) / 26;
  }
  return s;
}

std::unique_ptr<ExportWriter> makeXlsxWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<XlsxWriter>(target, o);
}

} // namespace quarn::transfer
