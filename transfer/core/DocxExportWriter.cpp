// Word-processor documents (.docx): the document body is streamed to a
// temporary file as rows come, and libzip packs it with the other parts when
// the rows end. The table's first row repeats on every page; numbers are
// right-aligned.

#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <zip.h>

namespace quarn::transfer {

namespace {

struct ExportWriterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::ExportWriter)
};

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
    "</Types>";

const char kRootRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";

const char kDocumentRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"Noto Sans CJK KR\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/><w:lang w:val=\"ko-KR\" w:eastAsia=\"ko-KR\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
    "</w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "</w:styles>";

const QLatin1StringView kW("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");

class DocxWriter : public ExportWriter {
public:
  using ExportWriter::ExportWriter;
  ~DocxWriter() override { abort(); }

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    first_ = rowIdOffset(columns, opt_);
    n_ = int(cols_.size()) - first_;
    QString err;
    if (!file_.create(target_, &err) || !body_.create(target_ + QStringLiteral(".body"), &err)) return fail(err);
    if (!sink_.open(body_.tempPath(), QStringLiteral("UTF-8"), &err)) return fail(err);
    open_ = true;
    sink_.put(QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "));
    sink_.put(kW);
    sink_.put(QLatin1StringView("><w:body>"));
    if (n_ <= 0) return true;
    // Usable width in twentieths of a point: A4 less the margins.
    const int usable = (opt_.landscape ? 16838 : 11906) - 2 * 850;
    sink_.put(QLatin1StringView("<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>"));
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
      sink_.put(QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>").arg(QLatin1String(side)));
    sink_.put(QLatin1StringView("</w:tblBorders><w:tblLayout w:type=\"autofit\"/>"
                                "<w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar>"
                                "</w:tblPr><w:tblGrid>"));
    for (int c = 0; c < n_; ++c) sink_.put(QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(usable / n_));
    sink_.put(QLatin1StringView("</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>"));
    for (int c = 0; c < n_; ++c) {
      sink_.put(QLatin1StringView("<w:tc><w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"C0C0C0\"/></w:tcPr>"
                                  "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"));
      if (!runText(cols_[first_ + c].caption)) return fail(ExportWriterText::tr("%1번째 칼럼명에 문서에 넣을 수 없는 제어 문자가 있습니다.").arg(c + 1));
      sink_.put(QLatin1StringView("</w:r></w:p></w:tc>"));
    }
    sink_.put(QLatin1StringView("</w:tr>"));
    return !sink_.failed() || fail(sink_.errorString());
  }

  bool row(const CellRef *cells) override {
    sink_.put(QLatin1StringView("<w:tr>"));
    for (int c = 0; c < n_; ++c) {
      const CellRef &v = cells[first_ + c];
      sink_.put(cols_[first_ + c].rightAligned() ? QLatin1StringView("<w:tc><w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r>")
                                                 : QLatin1StringView("<w:tc><w:p><w:r>"));
      if (!v.isNull()) {
        text_.clear();
        RowStore::appendText(v, text_);
        if (!runText(text_))
          return fail(ExportWriterText::tr("%1번째 레코드 %2 칼럼: 문서에 넣을 수 없는 제어 문자가 있습니다.")
                          .arg(rows_ + 1)
                          .arg(cols_[first_ + c].caption));
      }
      sink_.put(QLatin1StringView("</w:r></w:p></w:tc>"));
    }
    sink_.put(QLatin1StringView("</w:tr>"));
    ++rows_;
    return !sink_.failed() || fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, sink_.errorString()));
  }

  bool finish() override {
    if (n_ > 0) sink_.put(QLatin1StringView("</w:tbl>"));
    sink_.put(QLatin1StringView("<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"));
    sink_.put(opt_.landscape ? QLatin1StringView("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>")
                             : QLatin1StringView("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    sink_.put(QLatin1StringView("<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"850\" w:header=\"567\" "
                                "w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"));
    QString err;
    open_ = false;
    if (!sink_.close(&err)) return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, err));


    if (!writeDocxPackage(file_.tempPath(), body_.tempPath(), QByteArray(), opt_.title, &err))
      return fail(ExportWriterText::tr("%1 파일을 쓸 수 없습니다: %2").arg(target_, err));
    body_.discard();
    if (!file_.commit(&err)) return fail(err);
    return true;
  }

  void abort() override {
    if (open_) sink_.close(nullptr);
    open_ = false;
    body_.discard();
    file_.discard();
  }

private:
  // One run's text: line breaks as breaks, tabs as tabs.
  bool runText(const QString &s) {
    sink_.put(QLatin1StringView("<w:t xml:space=\"preserve\">"));
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
      const QChar c = i < s.size() ? s.at(i) : QChar(u'\n');
      if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t')) continue;
      if (!putEscaped(sink_, QStringView(s).mid(start, i - start))) return false;
      start = i + 1;
      if (i == s.size()) break;
      if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n')) continue;   // CR LF: one break
      sink_.put(c == QLatin1Char('\t') ? QLatin1StringView("</w:t><w:tab/><w:t xml:space=\"preserve\">")
                                       : QLatin1StringView("</w:t><w:br/><w:t xml:space=\"preserve\">"));
    }
    sink_.put(QLatin1StringView("</w:t>"));
    return true;
  }

  StagedFile file_, body_;
  TextSink sink_;
  bool open_ = false;
  QList<ExportColumn> cols_;
  QString text_;
  int first_ = 0, n_ = 0;
};

} // namespace

bool writeDocxPackage(const QString &zipPath, const QString &bodyFile, const QByteArray &bodyXml, const QString &headerTitle,
                      QString *error) {
  // The page header: the title.
  QString title = headerTitle;
  title.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
  for (QChar &ch : title)
    if (ch.unicode() < 0x20) ch = QLatin1Char(' ');
  const QByteArray header = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:hdr ") + kW +
                             QStringLiteral("><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">") +
                             title + QStringLiteral("</w:t></w:r></w:p></w:hdr>"))
                                .toUtf8();
  int zerr = 0;
  zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!z) {
    *error = QStringLiteral("zip_open %1").arg(zerr);
    return false;
  }
  auto addBuffer = [&](const char *name, const char *data, size_t n) {
    zip_source_t *s = zip_source_buffer(z, data, n, 0);
    if (!s) return false;
    if (zip_file_add(z, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(s);
      return false;
    }
    return true;
  };
  bool ok = addBuffer("[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1) &&
            addBuffer("_rels/.rels", kRootRels, sizeof kRootRels - 1) &&
            addBuffer("word/_rels/document.xml.rels", kDocumentRels, sizeof kDocumentRels - 1) &&
            addBuffer("word/styles.xml", kStyles, sizeof kStyles - 1) &&
            addBuffer("word/header1.xml", header.constData(), size_t(header.size()));
  if (ok) {
    if (bodyFile.isEmpty()) {
      ok = addBuffer("word/document.xml", bodyXml.constData(), size_t(bodyXml.size()));
    } else {
      zip_source_t *s = zip_source_file(z, QFile::encodeName(bodyFile).constData(), 0, -1);
      ok = s && zip_file_add(z, "word/document.xml", s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
      if (s && !ok) zip_source_free(s);
    }
  }
  // zip_close reads the buffers, which live until here.
  if (!ok || zip_close(z) != 0) {
    *error = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    return false;
  }
  return true;
}

QLatin1StringView docxNamespaces() { return kW; }

std::unique_ptr<ExportWriter> makeDocxWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<DocxWriter>(target, o);
}

} // namespace quarn::transfer
