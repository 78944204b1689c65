// CSV, HTML and XML (with its XSL style sheet) writers.

#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace quarn::transfer {

namespace {

struct ExportWriterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::ExportWriter)
};

const QLatin1StringView kEol("\r\n");

void cellText(const CellRef &c, QString &out) {
  out.clear();
  RowStore::appendText(c, out);
}

bool xmlCharAllowed(char32_t u) {
  return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
         (u >= 0x10000 && u <= 0x10FFFF);
}

// Base class of the text formats: one staged file through a TextSink.
class TextWriterBase : public ExportWriter {
public:
  using ExportWriter::ExportWriter;
  void abort() override {
    if (sinkOpen_) sink_.close(nullptr);
    sinkOpen_ = false;
    file_.discard();
  }

protected:
  bool openSink() {
    QString err;
    if (!file_.create(target_, &err)) return fail(err);
    if (!sink_.open(file_.tempPath(), opt_.encoding, &err)) return fail(err);
    sinkOpen_ = true;
    return true;
  }
  bool closeAndCommit() {
    QString err;
    sinkOpen_ = false;
    if (!sink_.close(&err)) return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, err));
    if (!file_.commit(&err)) return fail(err);
    return true;
  }
  bool checkSink() {
    if (sink_.failed()) return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, sink_.errorString()));
    return true;
  }
  bool unencodable(int column) {
    return fail(ExportWriterText::tr("%1번째 레코드 %2 칼럼: \"%3\" 문자는 %4 문자집합으로 저장할 수 없습니다.")
                    .arg(rows_ + 1)
                    .arg(column >= 0 && column < cols_.size() ? cols_[column].caption : QString())
                    .arg(sink_.unencodable(), sink_.encodingName()));
  }
  StagedFile file_;
  TextSink sink_;
  bool sinkOpen_ = false;
  QList<ExportColumn> cols_;
  QString text_;
};

// ---- CSV (RFC 4180)

class CsvWriter : public TextWriterBase {
public:
  using TextWriterBase::TextWriterBase;

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    if (!openSink()) return false;
    if (sink_.isUtf8() && opt_.byteOrderMark) sink_.putUtf8("\xEF\xBB\xBF", 3);
    if (opt_.writeTitle && !opt_.title.isEmpty()) {
      if (!field(opt_.title, -1)) return false;
      sink_.put(kEol);
    }
    if (opt_.writeHeader) {
      for (int i = 0; i < cols_.size(); ++i) {
        if (i) sink_.put(QStringView(&opt_.separator, 1));
        QString cap = cols_[i].caption;
        cap.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!field(cap, i)) return false;
      }
      sink_.put(kEol);
    }
    return checkSink();
  }

  bool row(const CellRef *cells) override {
    for (int i = 0; i < cols_.size(); ++i) {
      if (i) sink_.put(QStringView(&opt_.separator, 1));
      const CellRef &c = cells[i];
      if (sink_.isUtf8() && (c.kind == Value::Kind::Text || c.kind == Value::Kind::Number)) {
        // Straight from the packed UTF-8 bytes.
        quotedUtf8(c.data, c.size);
        continue;
      }
      cellText(c, text_);
      if (!field(text_, i)) return false;
    }
    sink_.put(kEol);
    ++rows_;
    return checkSink();
  }

  bool finish() override { return closeAndCommit(); }

private:
  // Every value is quoted: a NULL is "", quotes inside are doubled, and the
  // separator and line breaks stay inside the quotes.
  bool field(const QString &s, int column) {
    if (!sink_.canEncode(s)) return unencodable(column);
    sink_.put(QLatin1StringView("\""));
    if (s.contains(QLatin1Char('"'))) {
      QString d = s;
      d.replace(QLatin1Char('"'), QLatin1String("\"\""));
      sink_.put(d);
    } else {
      sink_.put(s);
    }
    sink_.put(QLatin1StringView("\""));
    return true;
  }
  void quotedUtf8(const char *p, int n) {
    sink_.putUtf8("\"", 1);
    const char *end = p + n;
    while (p < end) {
      const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
      if (!q) {
        sink_.putUtf8(p, end - p);
        break;
      }
      sink_.putUtf8(p, q - p + 1);
      sink_.putUtf8("\"", 1);
      p = q + 1;
    }
    sink_.putUtf8("\"", 1);
  }
};

// ---- HTML

class HtmlWriter : public TextWriterBase {
public:
  using TextWriterBase::TextWriterBase;

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    if (!openSink()) return false;
    sink_.put(QLatin1StringView("<!DOCTYPE html>\r\n<html><head><title>"));
    if (!text(opt_.title)) return false;
    sink_.put(QLatin1StringView("</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset="));
    sink_.put(sink_.encodingName());
    sink_.put(QLatin1StringView("\">\r\n<style type=\"text/css\">\r\n"
                                "  body {color: black; font-size: 12pt; font-family: \"Noto Sans CJK KR\", \"Malgun Gothic\", Arial, sans-serif;}\r\n"
                                "  td, th {color: black; font-size: 9pt; font-family: \"Noto Sans CJK KR\", \"Malgun Gothic\", Arial, sans-serif; white-space: pre-wrap;}\r\n"
                                "</style>\r\n</head>\r\n<body>\r\n<center>\r\n"));
    if (opt_.writeTitle) {
      if (!text(opt_.title)) return false;
      sink_.put(QLatin1StringView("<br>\r\n"));
      if (!text(opt_.subtitle)) return false;
      sink_.put(QLatin1StringView("<br>\r\n"));
    }
    if (opt_.tableLines && opt_.fullWidth)
      sink_.put(QLatin1StringView("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" align=\"center\" width=\"100%\" style=\"border-collapse: collapse; border-color: #A8C2DB\">\r\n"));
    else if (opt_.tableLines)
      sink_.put(QLatin1StringView("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" align=\"center\" style=\"border-collapse: collapse; border-color: #A8C2DB\">\r\n"));
    else if (opt_.fullWidth)
      sink_.put(QLatin1StringView("<table width=\"100%\">\r\n"));
    else
      sink_.put(QLatin1StringView("<table>\r\n"));
    sink_.put(opt_.tableLines ? QLatin1StringView("   <tr bgcolor=\"#C7DBEE\" align=\"center\" height=\"20\">\r\n   ")
                              : QLatin1StringView("   <tr>\r\n   "));
    for (int i = 0; i < cols_.size(); ++i) {
      sink_.put(QLatin1StringView("<th align=\"center\">"));
      if (!text(cols_[i].caption)) return false;
      sink_.put(QLatin1StringView("</th>"));
    }
    sink_.put(QLatin1StringView("\r\n   </tr>\r\n"));
    return checkSink();
  }

  bool row(const CellRef *cells) override {
    sink_.put(opt_.tableLines ? QLatin1StringView("   <tr bgcolor=\"#F6FBFF\">\r\n   ") : QLatin1StringView("   <tr>\r\n   "));
    for (int i = 0; i < cols_.size(); ++i) {
      const CellRef &c = cells[i];
      if (c.isNull()) {
        sink_.put(QLatin1StringView("<td align=\"center\">&nbsp;</td>"));
        continue;
      }
      if (cols_[i].rightAligned())
        sink_.put(QLatin1StringView("<td align=\"right\">"));
      else if (cols_[i].isDate())
        sink_.put(QLatin1StringView("<td align=\"center\">"));
      else
        sink_.put(QLatin1StringView("<td>"));
      cellText(c, text_);
      if (!putEscaped(sink_, text_)) return fail(badChar(i));
      sink_.put(QLatin1StringView("</td>"));
    }
    sink_.put(QLatin1StringView("\r\n   </tr>\r\n"));
    ++rows_;
    return checkSink();
  }

  bool finish() override {
    sink_.put(QLatin1StringView("</table>\r\n</center>\r\n</body>\r\n</html>\r\n"));
    return closeAndCommit();
  }

private:
  bool text(const QString &s) {
    if (!putEscaped(sink_, s)) return fail(badChar(-1));
    return true;
  }
  QString badChar(int column) const {
    return ExportWriterText::tr("%1번째 레코드 %2 칼럼: 이 형식에 넣을 수 없는 제어 문자가 있습니다.")
        .arg(rows_ + 1)
        .arg(column >= 0 ? cols_[column].caption : QString());
  }
};

// ---- XML with its style sheet

class XmlWriter : public TextWriterBase {
public:
  using TextWriterBase::TextWriterBase;

  QStringList companionFiles() const override { return {xslTarget()}; }

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    names_ = xmlElementNames(columns);
    if (!openSink()) return false;
    sink_.put(QLatin1StringView("<?xml version=\"1.0\" encoding=\""));
    sink_.put(sink_.encodingName());
    sink_.put(QLatin1StringView("\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\""));
    const QString href = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(xslTarget()).fileName()));
    putEscaped(sink_, href);
    sink_.put(QLatin1StringView("\"?>\r\n<ROOT>\r\n"));
    openTags_.clear();
    closeTags_.clear();
    for (const QString &n : names_) {
      openTags_ << QStringLiteral("    <") + n + QLatin1Char('>');
      closeTags_ << QStringLiteral("</") + n + QStringLiteral(">\r\n");
      nullTags_ << QStringLiteral("    <") + n + QStringLiteral("/>\r\n");
    }
    return checkSink() && writeStyleSheet();
  }

  bool row(const CellRef *cells) override {
    sink_.put(QLatin1StringView("  <RECORD ROWNUM=\""));
    sink_.put(QString::number(rows_));
    sink_.put(QLatin1StringView("\">\r\n"));
    for (int i = 0; i < cols_.size(); ++i) {
      const CellRef &c = cells[i];
      if (c.isNull()) {
        sink_.put(nullTags_[i]);
        continue;
      }
      sink_.put(openTags_[i]);
      cellText(c, text_);
      if (!putEscaped(sink_, text_))
        return fail(ExportWriterText::tr("%1번째 레코드 %2 칼럼: XML에 넣을 수 없는 제어 문자가 있습니다.")
                        .arg(rows_ + 1)
                        .arg(cols_[i].caption));
      sink_.put(closeTags_[i]);
    }
    sink_.put(QLatin1StringView("  </RECORD>\r\n"));
    ++rows_;
    return checkSink();
  }

  bool finish() override {
    sink_.put(QLatin1StringView("</ROOT>\r\n"));
    QString err;
    if (!xsl_.commit(&err)) return fail(err);
    return closeAndCommit();
  }

  void abort() override {
    xsl_.discard();
    TextWriterBase::abort();
  }

private:
  QString xslTarget() const {
    const QFileInfo fi(target_);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return fi.path() + QLatin1Char('/') + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".xsl");
  }

  bool writeStyleSheet() {
    QString err;
    if (!xsl_.create(xslTarget(), &err)) return fail(err);
    TextSink s;
    if (!s.open(xsl_.tempPath(), opt_.encoding, &err)) return fail(err);
    s.put(QLatin1StringView("<?xml version=\"1.0\" encoding=\""));
    s.put(s.encodingName());
    s.put(QLatin1StringView("\"?>\r\n<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
                            "<xsl:output method=\"html\" encoding=\""));
    s.put(s.encodingName());
    s.put(QLatin1StringView("\" indent=\"yes\"/>\r\n<xsl:template match=\"/\">\r\n"
                            "<html><head><title>Quarn XML Preview</title>\r\n<style type=\"text/css\">\r\n"
                            "  td, body {font-size: 12px; color: black; font-family: \"Noto Sans CJK KR\", \"Malgun Gothic\", Arial, sans-serif;}\r\n"
                            "</style></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n<br/>\r\n"
                            "<center><font face=\"Arial\" size=\"4\">SQL Result</font>\r\n<hr size=\"1\"/>\r\n<br/>\r\n<i><font face=\"Arial\" size=\"3\">"));
    bool ok = true;
    if (!opt_.subtitle.trimmed().isEmpty()) {
      s.put(QLatin1StringView("SQL : "));
      ok &= putEscaped(s, opt_.subtitle);
    } else {
      ok &= putEscaped(s, opt_.title);
    }
    s.put(QLatin1StringView("</font></i>\r\n<br/>\r\n"));
    s.put(opt_.fullWidth ? QLatin1StringView("<table border=\"0\" cellspacing=\"1\" cellpadding=\"2\" align=\"center\" width=\"100%\" bgcolor=\"#C0C0C0\">\r\n")
                         : QLatin1StringView("<table border=\"0\" cellspacing=\"1\" cellpadding=\"2\" align=\"center\" bgcolor=\"#C0C0C0\">\r\n"));
    s.put(QLatin1StringView("   <tr bgcolor=\"#C7DBEE\" align=\"center\" height=\"20\">\r\n   "));
    for (const ExportColumn &c : cols_) {
      s.put(QLatin1StringView("<td nowrap=\"nowrap\" align=\"center\">"));
      ok &= putEscaped(s, c.caption);
      s.put(QLatin1StringView("</td>"));
    }
    s.put(QLatin1StringView("\r\n   </tr>\r\n   <xsl:for-each select=\"/ROOT/RECORD\">\r\n   <tr bgcolor=\"#F6FBFF\">\r\n"));
    for (int i = 0; i < cols_.size(); ++i) {
      s.put(cols_[i].rightAligned() ? QLatin1StringView("      <td nowrap=\"nowrap\" align=\"right\">")
            : cols_[i].isDate()    ? QLatin1StringView("      <td nowrap=\"nowrap\" align=\"center\">")
                                   : QLatin1StringView("      <td nowrap=\"nowrap\">"));
      s.put(QLatin1StringView("<xsl:value-of select=\""));
      s.put(names_[i]);
      s.put(QLatin1StringView("\"/></td>\r\n"));
    }
    s.put(QLatin1StringView("   </tr>\r\n   </xsl:for-each>\r\n</table>\r\n</center></body>\r\n</html>\r\n"
                            "</xsl:template>\r\n</xsl:stylesheet>\r\n"));
    if (!s.close(&err)) return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(xslTarget(), err));
    if (!ok) return fail(ExportWriterText::tr("제목 또는 칼럼명에 XML에 넣을 수 없는 제어 문자가 있습니다."));
    return true;
  }

  StagedFile xsl_;
  QStringList names_, openTags_, closeTags_, nullTags_;
};

} // namespace

bool putEscaped(TextSink &sink, QStringView s) {
  qsizetype start = 0;
  const bool check = !sink.isUtf8() && !sink.canEncode(s);
  auto flushTo = [&](qsizetype i) {
    if (i > start) sink.put(s.mid(start, i - start));
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t u = s[i].unicode();
    const char *rep = nullptr;
    switch (u) {
    case '&': rep = "&amp;"; break;
    case '<': rep = "&lt;"; break;
    case '>': rep = "&gt;"; break;
    case '"': rep = "&quot;"; break;
    case '\r': rep = "&#13;"; break;
    default: break;
    }
    if (rep) {
      flushTo(i);
      sink.put(QLatin1StringView(rep));
      start = i + 1;
      continue;
    }
    char32_t cp = u;
    qsizetype n = 1;
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
      cp = QChar::surrogateToUcs4(u, s[i + 1].unicode());
      n = 2;
    }
    if (!xmlCharAllowed(cp)) return false;
    if (check && cp >= 0x80 && !sink.canEncode(s.mid(i, n))) {
      flushTo(i);
      sink.put(QStringLiteral("&#%1;").arg(uint(cp)));
      start = i + n;
    }
    i += n - 1;
  }
  flushTo(s.size());
  return true;
}

QString xmlElementName(const QString &columnName) {
  QString out;
  out.reserve(columnName.size() + 1);
  for (QChar c : columnName) {
    const bool ok = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
    out += ok ? c : QLatin1Char('_');
  }
  if (out.isEmpty()) return QStringLiteral("_");
  const QChar first = out.at(0);
  if (!(first.isLetter() || first == QLatin1Char('_')) || out.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
    out.prepend(QLatin1Char('_'));
  return out;
}

QStringList xmlElementNames(const QList<ExportColumn> &columns) {
  QStringList names;
  for (const ExportColumn &c : columns) {
    const QString base = xmlElementName(c.name);
    QString n = base;
    for (int k = 2; names.contains(n, Qt::CaseSensitive); ++k) n = base + QLatin1Char('_') + QString::number(k);
    names << n;
  }
  return names;
}

std::unique_ptr<ExportWriter> makeCsvWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<CsvWriter>(target, o);
}
std::unique_ptr<ExportWriter> makeHtmlWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<HtmlWriter>(target, o);
}
std::unique_ptr<ExportWriter> makeXmlWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<XmlWriter>(target, o);
}

} // namespace quarn::transfer
