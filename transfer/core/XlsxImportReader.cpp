// .xlsx workbooks read straight from the package: the workbook part lists the
// sheets, shared strings and styles are loaded once, and a sheet's rows are
// pulled one at a time from its XML. Number cells whose style is a date format
// become date-times (1900 or 1904 date system as the workbook says); text
// cells stay text, so long digit strings and leading zeros survive.

#include "transfer/core/ImportReader.h"

#include <QCoreApplication>
#include <cmath>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <zip.h>

namespace quarn::transfer {

namespace {

struct XlsxText {
  Q_DECLARE_TR_FUNCTIONS(ImportReader)
};

// "C12" -> column 3 (from 1); 0 when there is no letter part.
int columnOfRef(QStringView ref) {
  int col = 0;
  for (QChar c : ref) {
    if (c >= u'A' && c <= u'Z') col = col * 26 + (c.unicode() - u'A' + 1);
    else break;
  }
  return col;
}

bool isDateFormatCode(QString code) {
  // Quoted literals, escaped characters and colour/condition brackets say
  // nothing about dates; elapsed-time brackets ([h], [mm]) do.
  static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*."));
  code.remove(quoted);
  static const QRegularExpression brackets(QStringLiteral("\\[(?![hHmMsS]+\\])[^\\]]*\\]"));
  code.remove(brackets);
  if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
  for (QChar c : code) {
    const char16_t u = c.toLower().unicode();
    if (u == u'y' || u == u'd' || u == u'h' || u == u's' || u == u'm' || u == u'e') return true;
  }
  return false;
}

bool isBuiltinDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

bool plainDecimal(QStringView s) {
  static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  return re.match(s).hasMatch();
}

class XlsxReader : public ImportReader {
public:
  XlsxReader(const QString &path, const ImportReaderOptions &o) : path_(path), opt_(o) {}
  ~XlsxReader() override {
    if (zip_) zip_close(zip_);
  }

  bool open() override {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return fail(XlsxText::tr("%1: 파일이 없거나 읽을 수 없습니다.").arg(path_));
    const QByteArray magic = f.read(8);
    f.close();
    if (magic.startsWith("\xD0\xCF\x11\xE0"))
      return fail(XlsxText::tr("%1: 암호로 보호된(암호화된) 통합 문서이거나 .xlsx 형식이 아닙니다. 암호를 풀어 저장한 뒤 다시 읽으세요.").arg(path_));
    int err = 0;
    zip_ = zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY, &err);
    if (!zip_) return fail(XlsxText::tr("%1: .xlsx 파일이 아닙니다 (압축 형식 오류).").arg(path_));
    QByteArray wb, rels;
    if (!entry("xl/workbook.xml", wb) || !entry("xl/_rels/workbook.xml.rels", rels))
      return fail(XlsxText::tr("%1: 통합 문서 구조가 손상되었습니다.").arg(path_));
    QHash<QString, QString> targets;
    for (QXmlStreamReader x(rels); !x.atEnd();) {
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
        QString t = x.attributes().value(QLatin1String("Target")).toString();
        t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
        targets.insert(x.attributes().value(QLatin1String("Id")).toString(), t);
      }
    }
    for (QXmlStreamReader x(wb); !x.atEnd();) {
      if (x.readNext() != QXmlStreamReader::StartElement) continue;
      if (x.name() == u"workbookPr") {
        const auto v = x.attributes().value(QLatin1String("date1904"));
        date1904_ = v == u"1" || v == u"true";
      } else if (x.name() == u"sheet") {
        QString rid;
        for (const QXmlStreamAttribute &a : x.attributes())
          if (a.name() == u"id") rid = a.value().toString();
        sheetNames_ << x.attributes().value(QLatin1String("name")).toString();
        sheetPaths_ << targets.value(rid);
      }
    }
    if (sheetNames_.isEmpty()) return fail(XlsxText::tr("%1: 워크시트가 없습니다.").arg(path_));
    QByteArray ss;
    if (entry("xl/sharedStrings.xml", ss)) readSharedStrings(ss);
    QByteArray st;
    if (entry("xl/styles.xml", st)) readStyles(st);
    return true;
  }

  QStringList parts() const override { return sheetNames_; }

  bool selectPart(int index) override {
    if (index < 0 || index >= sheetPaths_.size()) return fail(XlsxText::tr("워크시트 번호가 잘못되었습니다."));
    if (!entry(sheetPaths_[index].toUtf8().constData(), sheet_))
      return fail(XlsxText::tr("%1: 워크시트 %2를 읽을 수 없습니다.").arg(path_, sheetNames_[index]));
    xml_.clear();
    xml_.addData(sheet_);
    columns_.clear();
    havePending_ = false;
    int width = 0;
    // The dimension element, when present, gives the used range.
    while (!xml_.atEnd()) {
      const auto t = xml_.readNext();
      if (t != QXmlStreamReader::StartElement) continue;
      if (xml_.name() == u"dimension") {
        const QString ref = xml_.attributes().value(QLatin1String("ref")).toString();
        const qsizetype colon = ref.indexOf(u':');
        width = columnOfRef(colon < 0 ? QStringView(ref) : QStringView(ref).mid(colon + 1));
      } else if (xml_.name() == u"sheetData") {
        break;
      }
    }
    QStringList names;
    if (readRow(pending_)) {
      if (opt_.firstRowHeader) {
        for (const Value &v : pending_.values) names << v.toString().trimmed();
      } else {
        havePending_ = true;
      }
      width = qMax(width, int(pending_.values.size()));
    }
    if (xml_.hasError()) return fail(XlsxText::tr("%1: 워크시트 XML 오류: %2").arg(path_, xml_.errorString()));
    for (int i = 0; i < width; ++i) {
      ImportColumn c;
      c.name = opt_.firstRowHeader ? (i < names.size() && !names[i].isEmpty() ? names[i] : QStringLiteral("COL%1").arg(i + 1))
                                   : spreadsheetLetters(i + 1);
      columns_ << c;
    }
    return true;
  }

  const QList<ImportColumn> &columns() const override { return columns_; }
  bool next(ImportRecord &rec) override {
    if (havePending_) {
      havePending_ = false;
      rec = pending_;
      return true;
    }
    if (isCancelled()) return fail(XlsxText::tr("취소되었습니다."));
    const bool ok = readRow(rec);
    // The whole sheet is in memory, so a premature end is a cut-off file,
    // not more data to wait for: an error, never a quiet end of rows.
    if (!ok && xml_.hasError())
      return fail(XlsxText::tr("%1: 워크시트 XML 오류: %2").arg(path_, xml_.errorString()));
    return ok;
  }
  qint64 position() const override { return xml_.characterOffset(); }
  qint64 size() const override { return sheet_.size(); }

private:
  static QString spreadsheetLetters(int n) {
    QString s;
    for (; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
  }

  bool entry(const char *name, QByteArray &out) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    if (st.size > (quint64(1) << 31)) return false;
    zip_file_t *f = zip_fopen(zip_, name, 0);
    if (!f) return false;
    out.resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (n < 0) return false;
    out.resize(qsizetype(n));
    return true;
  }

  void readSharedStrings(const QByteArray &data) {
    QXmlStreamReader x(data);
    QString cur;
    int phonetic = 0;
    while (!x.atEnd()) {
      const auto t = x.readNext();
      if (t == QXmlStreamReader::StartElement) {
        if (x.name() == u"si") cur.clear();
        else if (x.name() == u"rPh") ++phonetic;
        else if (x.name() == u"t" && phonetic == 0) cur += x.readElementText();
      } else if (t == QXmlStreamReader::EndElement) {
        if (x.name() == u"si") strings_ << cur;
        else if (x.name() == u"rPh") --phonetic;
      }
    }
  }

  void readStyles(const QByteArray &data) {
    QSet<int> customDates;
    QXmlStreamReader x(data);
    bool inXfs = false;
    while (!x.atEnd()) {
      const auto t = x.readNext();
      if (t == QXmlStreamReader::StartElement) {
        if (x.name() == u"numFmt") {
          if (isDateFormatCode(x.attributes().value(QLatin1String("formatCode")).toString()))
            customDates.insert(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.name() == u"cellXfs") {
          inXfs = true;
        } else if (inXfs && x.name() == u"xf") {
          const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
          dateStyles_ << (isBuiltinDateFormat(id) || customDates.contains(id));
        }
      } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
        inXfs = false;
      }
    }
  }

  Value dateFromSerial(double serial) const {
    QDate base;
    if (date1904_) base = QDate(1904, 1, 1);
    else if (serial < 60) base = QDate(1899, 12, 31);   // before the 1900 system's phantom 29 February
    else base = QDate(1899, 12, 30);
    const qint64 days = qint64(std::floor(serial));
    qint64 ms = qRound64((serial - double(days)) * 86400000.0);
    QDate d = base.addDays(days);
    if (ms >= 86400000) { d = d.addDays(1); ms -= 86400000; }
    return Value::dateTime(QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms))));
  }

  Value cellValue(QStringView type, int style, const QString &v, const QString &inlineText) const {
    if (type == u"inlineStr") return inlineText.isEmpty() ? Value() : Value::text(inlineText);
    if (v.isEmpty()) return Value();
    if (type == u"s") {
      const int i = v.toInt();
      const QString s = i >= 0 && i < strings_.size() ? strings_[i] : QString();
      return s.isEmpty() ? Value() : Value::text(s);
    }
    if (type == u"str" || type == u"e") return Value::text(v);
    if (type == u"b") return Value::number(v == u"1" ? QStringLiteral("1") : QStringLiteral("0"));
    if (type == u"d") {
      QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
      return dt.isValid() ? Value::dateTime(dt) : Value::text(v);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return Value::text(v);
    if (style >= 0 && style < dateStyles_.size() && dateStyles_[style]) return dateFromSerial(d);
    return plainDecimal(v) ? Value::number(v) : Value::real(d);
  }

  // Reads the next row that holds at least one value.
  bool readRow(ImportRecord &rec) {
    while (!xml_.atEnd()) {
      const auto t = xml_.readNext();
      if (t == QXmlStreamReader::EndElement && xml_.name() == u"sheetData") return false;
      if (t != QXmlStreamReader::StartElement || xml_.name() != u"row") continue;
      rec.number = xml_.attributes().value(QLatin1String("r")).toLongLong();
      if (rec.number <= 0) rec.number = ++lastRow_;
      lastRow_ = rec.number;
      rec.values.clear();
      rec.sourceText.clear();
      rec.problem.clear();
      bool any = false;
      int nextCol = 1;
      while (!xml_.atEnd()) {
        const auto u = xml_.readNext();
        if (u == QXmlStreamReader::EndElement && xml_.name() == u"row") break;
        if (u != QXmlStreamReader::StartElement || xml_.name() != u"c") continue;
        const QXmlStreamAttributes a = xml_.attributes();
        int col = columnOfRef(a.value(QLatin1String("r")));
        if (col <= 0) col = nextCol;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
        QString v, inl;
        while (!xml_.atEnd()) {
          const auto w = xml_.readNext();
          if (w == QXmlStreamReader::EndElement && xml_.name() == u"c") break;
          if (w != QXmlStreamReader::StartElement) continue;
          if (xml_.name() == u"v") v = xml_.readElementText();
          else if (xml_.name() == u"t") inl += xml_.readElementText();
          else if (xml_.name() == u"rPh") xml_.skipCurrentElement();
        }
        const Value val = cellValue(type, style, v, inl);
        if (col > 16384) continue;
        while (rec.values.size() < col - 1) rec.values << Value();
        if (rec.values.size() == col - 1) rec.values << val;
        else rec.values[col - 1] = val;
        nextCol = col + 1;
        any = any || !val.isNull();
      }
      if (any) return true;
    }
    return false;
  }

  QString path_;
  ImportReaderOptions opt_;
  zip_t *zip_ = nullptr;
  QStringList sheetNames_, sheetPaths_;
  QStringList strings_;
  QList<bool> dateStyles_;
  bool date1904_ = false;
  QByteArray sheet_;
  QXmlStreamReader xml_;
  QList<ImportColumn> columns_;
  ImportRecord pending_;
  bool havePending_ = false;
  qint64 lastRow_ = 0;
};

} // namespace

std::unique_ptr<ImportReader> makeXlsxReader(const QString &path, const ImportReaderOptions &o) {
  return std::make_unique<XlsxReader>(path, o);
}

} // namespace quarn::transfer
