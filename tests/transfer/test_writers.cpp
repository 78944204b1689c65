// The export writers over one small result holding the values that break
// naive writers, each file read back by a reader that is not ours: Python's
// csv, html.parser, ElementTree, sqlite3 and openpyxl, xmllint and xsltproc.
// Cancelled and failed exports must leave the previous file as it was.

#include "transfer/core/ExportJob.h"
#include "transfer/core/OfficeConverter.h"
#include "transfer/core/Writers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

namespace {

const char *kPython = "/usr/bin/python3";

// Rows handed out one at a time; can fail or cancel the job after some rows.
class FixtureSource : public RowSource {
public:
  FixtureSource(QList<Column> cols, const std::vector<Row> &rows) : cols_(std::move(cols)) {
    store_.reset(int(cols_.size()));
    for (const Row &r : rows) store_.appendRow(r);
  }
  bool open(QString *) override { return true; }
  const QList<Column> &columns() const override { return cols_; }
  bool next(RowChunk &chunk, QString *error) override {
    chunk = RowChunk{&store_, pos_, 0};
    if (pos_ == failAt) {
      *error = QStringLiteral("ORA-03113: end-of-file on communication channel");
      return false;
    }
    if (job && pos_ == cancelAt) job->cancel();
    if (pos_ >= store_.rowCount()) return true;
    chunk.count = 1;
    ++pos_;
    return true;
  }
  int failAt = -1;
  int cancelAt = -1;
  ExportJob *job = nullptr;

private:
  QList<Column> cols_;
  RowStore store_;
  int pos_ = 0;
};

Column col(const char *name, DataType t) {
  Column c;
  c.name = QString::fromUtf8(name);
  c.type = t;
  c.typeName = dataTypeName(t);
  return c;
}

QList<Column> fixtureColumns() {
  return {col("ID", DataType::Number),  col("NAME", DataType::Varchar2), col("NOTE", DataType::Varchar2),
          col("BIG", DataType::Number), col("HIRED", DataType::Date),    col("2nd col<&>", DataType::Varchar2)};
}

std::vector<Row> fixtureRows() {
  const auto dt = [](int y, int m, int d, int h, int mi, int s) { return Value::dateTime(QDateTime(QDate(y, m, d), QTime(h, mi, s))); };
  return {
      {Value::number("1"), Value::text("Kim \"Q\", Jr."), Value::text("line1\nline2\r\nline3"), Value::number("12345678901234567890"),
       dt(1850, 3, 1, 8, 30, 0), Value::text("a<b&c>d")},
      {Value::number("2"), Value::text(QStringLiteral("한국어 텍스트")), Value(), Value(), dt(2024, 1, 31, 13, 45, 10),
       Value::text("x;y,z")},
      {Value::number("-3.25"), Value::text("tab\there"), Value::text("'apostrophe'"), Value::number("0.5"), Value(), Value()},
  };
}

// The fixture as display text, row by row ("" for NULL).
QList<QStringList> fixtureText() {
  return {
      {"1", "Kim \"Q\", Jr.", "line1\nline2\r\nline3", "12345678901234567890", "1850-03-01 08:30:00", "a<b&c>d"},
      {"2", QStringLiteral("한국어 텍스트"), "", "", "2024-01-31 13:45:10", "x;y,z"},
      {"-3.25", "tab\there", "'apostrophe'", "0.5", "", ""},
  };
}

const QStringList kCaptions{"ID", "NAME", "NOTE", "BIG", "HIRED", "2nd col<&>"};

QList<QStringList> toTable(const QJsonValue &v) {
  QList<QStringList> out;
  for (const QJsonValue &r : v.toArray()) {
    QStringList row;
    for (const QJsonValue &c : r.toArray()) row << c.toString();
    out << row;
  }
  return out;
}

} // namespace

class TestWriters : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;

  QString path(const QString &name) const { return dir_->filePath(name); }

  struct Proc {
    int code = -1;
    QByteArray out, err;
  };
  static Proc runProgram(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) return {};
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
  }
  // Runs a Python reader; its standard output is JSON.
  static QJsonValue python(const QString &script, const QStringList &args) {
    const Proc r = runProgram(QLatin1String(kPython), QStringList{QStringLiteral("-c"), script} + args);
    if (r.code != 0) qWarning("python failed: %s", r.err.constData());
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("{\"v\":") + r.out + "}");
    return d.object().value(QStringLiteral("v"));
  }

  bool exportFixture(const QString &file, ExportOptions opt, bool empty = false, QString *error = nullptr,
                     FixtureSource **sourceOut = nullptr, ExportJob **jobOut = nullptr, int cancelAt = -1, int failAt = -1) {
    auto src = std::make_unique<FixtureSource>(fixtureColumns(), empty ? std::vector<Row>{} : fixtureRows());
    src->cancelAt = cancelAt;
    src->failAt = failAt;
    FixtureSource *s = src.get();
    ExportRequest req;
    req.fileName = file;
    req.options = opt;
    ExportJob job(req, std::move(src));
    s->job = &job;
    Q_UNUSED(sourceOut);
    Q_UNUSED(jobOut);
    const bool ok = job.run();
    if (error) *error = job.errorString();
    if (!ok && !error) qWarning("export failed: %s", qPrintable(job.errorString()));
    return ok;
  }

  static ExportOptions options() {
    ExportOptions o;
    o.title = QStringLiteral("EMP <test>");
    o.subtitle = QStringLiteral("SELECT * FROM EMP WHERE A < 1 & B");
    return o;
  }

  QStringList filesInDir() const {
    return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

private slots:
  void initTestCase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/writers-XXXXXX"));
    QVERIFY(dir_->isValid());
    if (!QFile::exists(QLatin1String(kPython))) QSKIP("no /usr/bin/python3");
  }

  void formatFromFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("xlsx") << "/tmp/out.xlsx" << int(ExportFormat::Xlsx);
    QTest::newRow("upper case") << "REPORT.CSV" << int(ExportFormat::Csv);
    QTest::newRow("folder with a dot") << "/tmp/a.xlsx/report" << int(ExportFormat::Unknown);
    QTest::newRow("folder named like a format") << "/tmp/x.csv/out.htm" << int(ExportFormat::Html);
    QTest::newRow("html") << "a.b.html" << int(ExportFormat::Html);
    QTest::newRow("database") << "emp.sqlite" << int(ExportFormat::Sqlite);
    QTest::newRow("hidden file only") << "/tmp/.xlsx" << int(ExportFormat::Unknown);
  }
  void formatFromFileName() {
    QFETCH(QString, file);
    QFETCH(int, format);
    QCOMPARE(int(formatForFileName(file)), format);
  }

  void csv_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("rows") << false;
    QTest::newRow("empty result") << true;
  }
  void csv() {
    QFETCH(bool, empty);
    const QString f = path(QStringLiteral("emp.csv"));
    QVERIFY(exportFixture(f, options(), empty));
    const QJsonValue v = python(QStringLiteral("import csv,json,sys\n"
                                               "print(json.dumps(list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))))"),
                                {f});
    QList<QStringList> expected{{"EMP <test>"}, kCaptions};
    if (!empty) expected += fixtureText();
    QCOMPARE(toTable(v), expected);
  }

  void html() {
    const QString f = path(QStringLiteral("emp.htm"));
    QVERIFY(exportFixture(f, options()));
    const QJsonValue v = python(QStringLiteral(
                                    "import json,sys\nfrom html.parser import HTMLParser\n"
                                    "class P(HTMLParser):\n"
                                    "  def __init__(s):\n    super().__init__(convert_charrefs=True); s.rows=[]; s.cell=None; s.meta=''\n"
                                    "  def handle_starttag(s,t,a):\n"
                                    "    if t=='tr': s.rows.append([])\n"
                                    "    if t in('td','th'): s.cell=''\n"
                                    "    if t=='meta': s.meta=dict(a).get('content','')\n"
                                    "  def handle_endtag(s,t):\n"
                                    "    if t in('td','th'): s.rows[-1].append(s.cell.replace('\\xa0','')); s.cell=None\n"
                                    "  def handle_data(s,d):\n"
                                    "    if s.cell is not None: s.cell+=d\n"
                                    "p=P(); p.feed(open(sys.argv[1],encoding='utf-8',newline='').read())\n"
                                    "print(json.dumps({'rows':p.rows,'meta':p.meta}))"),
                                {f});
    QCOMPARE(toTable(v[QStringLiteral("rows")]), QList<QStringList>{kCaptions} + fixtureText());
    QCOMPARE(v[QStringLiteral("meta")].toString(), QStringLiteral("text/html; charset=UTF-8"));
  }

  void xml_data() { csv_data(); }
  void xml() {
    QFETCH(bool, empty);
    const QString f = path(QStringLiteral("emp.xml"));
    QVERIFY(exportFixture(f, options(), empty));
    QVERIFY(QFile::exists(path(QStringLiteral("emp.xsl"))));
    QCOMPARE(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f}).code, 0);
    const QJsonValue v = python(QStringLiteral("import json,sys\nimport xml.etree.ElementTree as E\n"
                                               "r=E.parse(sys.argv[1]).getroot()\n"
                                               "print(json.dumps([[c.tag for c in rec] for rec in r][:1] + "
                                               "[[c.text or '' for c in rec] for rec in r]))"),
                                {f});
    QList<QStringList> got = toTable(v);
    if (empty) {
      QVERIFY(got.isEmpty());
    } else {
      QCOMPARE(got.takeFirst(), (QStringList{"ID", "NAME", "NOTE", "BIG", "HIRED", "_2nd_col___"}));
      QCOMPARE(got, fixtureText());
    }
    // The style sheet is XSLT 1.0 that xsltproc runs over the data.
    const Proc x = runProgram(QStringLiteral("xsltproc"), {path(QStringLiteral("emp.xsl")), f});
    QVERIFY2(x.code == 0, x.err.constData());
    const QString html = QString::fromUtf8(x.out);
    QVERIFY2(html.contains(QStringLiteral("2nd col&lt;&amp;&gt;")), qPrintable(html));
    if (!empty) {
      QVERIFY(html.contains(QStringLiteral("한국어 텍스트")));
      QVERIFY(html.contains(QStringLiteral("a&lt;b&amp;c&gt;d")));
    }
  }

  void xmlElementNames_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("element");
    QTest::newRow("plain") << "ENAME" << "ENAME";
    QTest::newRow("leading digit") << "2ND" << "_2ND";
    QTest::newRow("spaces and markup") << "A B<C>" << "A_B_C_";
    QTest::newRow("reserved prefix") << "xmlData" << "_xmlData";
    QTest::newRow("korean") << QStringLiteral("사원명") << QStringLiteral("사원명");
    QTest::newRow("empty") << "" << "_";
    QTest::newRow("function call") << "COUNT(*)" << "COUNT___";
  }
  void xmlElementNames() {
    QFETCH(QString, column);
    QFETCH(QString, element);
    QCOMPARE(xmlElementName(column), element);
  }

  void xlsx_data() { csv_data(); }
  void xlsx() {
    QFETCH(bool, empty);
    const QString f = path(QStringLiteral("emp.xlsx"));
    QVERIFY(exportFixture(f, options(), empty));
    const QJsonValue v = python(
        QStringLiteral("import json,sys,datetime,openpyxl\nfrom openpyxl.utils.escape import unescape\n"
                       "wb=openpyxl.load_workbook(sys.argv[1])\nws=wb.worksheets[0]\n"
                       "def cell(c):\n"
                       "  v=c.value\n"
                       "  if v is None: return ['none','']\n"
                       "  if isinstance(v,datetime.datetime): return ['date',v.strftime('%Y-%m-%d %H:%M:%S')]\n"
                       "  if isinstance(v,(int,float)): return ['number',repr(v)]\n"
                       "  return ['text',unescape(v)]\n"
                       "print(json.dumps({'sheets':wb.sheetnames,'rows':[[cell(c) for c in r] for r in ws.iter_rows()],"
                       "'fill':ws['A1'].fill.fgColor.rgb,'border':ws['A1'].border.left.style,"
                       "'formats':[c.number_format for c in ws[2]] if ws.max_row>1 else [],"
                       "'widths':[ws.column_dimensions[k].width for k in 'ABCDEF']}))"),
        {f});
    QCOMPARE(v[QStringLiteral("sheets")].toArray().first().toString(), QStringLiteral("EMP <test>"));
    QCOMPARE(v[QStringLiteral("fill")].toString().right(6), QStringLiteral("00DCE1"));
    QCOMPARE(v[QStringLiteral("border")].toString(), QStringLiteral("thin"));
    const QJsonArray rows = v[QStringLiteral("rows")].toArray();
    QStringList header;
    for (const QJsonValue &c : rows.at(0).toArray()) header << c.toArray().at(1).toString();
    QCOMPARE(header, kCaptions);
    if (empty) {
      QCOMPARE(rows.size(), 1);
      return;
    }
    // Type and text of every cell: the 20-digit number and the date before
    // 1900 stay text, so no digit changes. (A carriage return is stored as
    // the format's escape _x000D_, which this reader leaves to its caller.)
    const QList<QStringList> expected{
        {"number:1", "text:Kim \"Q\", Jr.", "text:line1\nline2\r\nline3", "text:12345678901234567890", "text:1850-03-01 08:30:00", "text:a<b&c>d"},
        {"number:2", QStringLiteral("text:한국어 텍스트"), "none:", "none:", "date:2024-01-31 13:45:10", "text:x;y,z"},
        {"number:-3.25", "text:tab\there", "text:'apostrophe'", "number:0.5", "none:", "none:"},
    };
    QList<QStringList> got;
    for (int r = 1; r < rows.size(); ++r) {
      QStringList row;
      for (const QJsonValue &c : rows.at(r).toArray()) row << c.toArray().at(0).toString() + ':' + c.toArray().at(1).toString();
      got << row;
    }
    QCOMPARE(got, expected);
    const QJsonArray formats = v[QStringLiteral("formats")].toArray();
    QCOMPARE(formats.at(1).toString(), QStringLiteral("@"));
    for (const QJsonValue &w : v[QStringLiteral("widths")].toArray()) QVERIFY(w.toDouble() > 0 && w.toDouble() <= 40);
  }

  void sheetNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("table with comment") << QStringLiteral("SCOTT_EMP(사원)") << 0 << "SCOTT_EMP";
    QTest::newRow("dots and slashes") << "a.b/c" << 0 << "a_b_c";
    QTest::newRow("starts with a parenthesis") << "(x)" << 0 << "(x)";
    QTest::newRow("forbidden characters") << "a[b]:c*d?e\\f" << 0 << "a_b__c_d_e_f";
    QTest::newRow("empty title") << "" << 0 << "Sheet";
    QTest::newRow("apostrophes at the ends") << "'quoted'" << 0 << "quoted";
    QTest::newRow("long single") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 0 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    QTest::newRow("long numbered") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 1 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0001";
    QTest::newRow("five-digit number") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 12345 << "ABCDEFGHIJKLMNOPQRSTUVWXY_12345";
    QTest::newRow("short numbered") << "EMP" << 2 << "EMP_0002";
  }
  void sheetNames() {
    QFETCH(QString, title);
    QFETCH(int, number);
    QFETCH(QString, name);
    const QString got = sheetName(sheetBaseName(title), number);
    QCOMPARE(got, name);
    QVERIFY(got.size() <= 31);
  }

  void rowsPerSheet_data() {
    QTest::addColumn<qint64>("requested");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("rows");
    QTest::newRow("zero") << qint64(0) << true << 1;
    QTest::newRow("negative") << qint64(-5) << true << 1;
    QTest::newRow("as typed") << qint64(60000) << true << 60000;
    QTest::newRow("above the sheet, header") << qint64(9999999) << true << 1048575;
    QTest::newRow("above the sheet, no header") << qint64(9999999) << false << 1048576;
  }
  void rowsPerSheet() {
    QFETCH(qint64, requested);
    QFETCH(bool, header);
    QFETCH(int, rows);
    QCOMPARE(clampRowsPerSheet(requested, header), rows);
  }

  // Sheets keep coming until the rows end, whatever count was expected.
  void sheetSplitting_data() {
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QList<int>>("rowsInSheets");
    QTest::newRow("count unknown") << qint64(0) << QStringList{"EMP", "EMP_0002"} << QList<int>{3, 2};
    QTest::newRow("count known") << qint64(3) << QStringList{"EMP_0001", "EMP_0002"} << QList<int>{3, 2};
    QTest::newRow("count too low") << qint64(1) << QStringList{"EMP", "EMP_0002"} << QList<int>{3, 2};
  }
  void sheetSplitting() {
    QFETCH(qint64, expected);
    QFETCH(QStringList, sheets);
    QFETCH(QList<int>, rowsInSheets);
    ExportOptions o = options();
    o.title = QStringLiteral("EMP(사원)");
    o.rowsPerSheet = 2;
    o.expectedRows = expected;
    const QString f = path(QStringLiteral("split.xlsx"));
    QVERIFY(exportFixture(f, o));
    const QJsonValue v = python(QStringLiteral("import json,sys,openpyxl\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                                               "print(json.dumps([[ws.title, ws.max_row] for ws in wb.worksheets]))"),
                                {f});
    QStringList names;
    QList<int> counts;
    for (const QJsonValue &s : v.toArray()) {
      names << s.toArray().at(0).toString();
      counts << s.toArray().at(1).toInt();
    }
    QCOMPARE(names, sheets);
    QCOMPARE(counts, rowsInSheets);
  }

  void docx_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait") << false;
    QTest::newRow("landscape") << true;
  }
  void docx() {
    QFETCH(bool, landscape);
    ExportOptions o = options();
    o.landscape = landscape;
    const QString f = path(QStringLiteral("emp.docx"));
    QVERIFY(exportFixture(f, o));
    for (const char *part : {"word/document.xml", "word/header1.xml", "word/styles.xml"}) {
      const Proc u = runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), f, QLatin1String(part)});
      QCOMPARE(u.code, 0);
      const QString x = path(QStringLiteral("part.xml"));
      QFile out(x);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(u.out);
      out.close();
      QVERIFY2(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), x}).code == 0, part);
      QFile::remove(x);
    }
    const QJsonValue v = python(
        QStringLiteral("import json,sys,zipfile\nimport xml.etree.ElementTree as E\n"
                       "W='{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                       "z=zipfile.ZipFile(sys.argv[1])\nd=E.fromstring(z.read('word/document.xml'))\n"
                       "def text(tc):\n"
                       "  s=''\n"
                       "  for e in tc.iter():\n"
                       "    if e.tag==W+'t': s+=e.text or ''\n"
                       "    elif e.tag==W+'br': s+='\\n'\n"
                       "    elif e.tag==W+'tab': s+='\\t'\n"
                       "  return s\n"
                       "rows=d.findall('.//'+W+'tr')\n"
                       "pg=d.find('.//'+W+'pgSz')\n"
                       "print(json.dumps({'rows':[[text(tc) for tc in tr.findall(W+'tc')] for tr in rows],"
                       "'repeat':rows[0].find(W+'trPr/'+W+'tblHeader') is not None,"
                       "'align':[(tc.find('.//'+W+'jc').get(W+'val') if tc.find('.//'+W+'jc') is not None else 'left') for tc in rows[1].findall(W+'tc')],"
                       "'orient':pg.get(W+'orient') or 'portrait',"
                       "'header':E.fromstring(z.read('word/header1.xml')).find('.//'+W+'t').text}))"),
        {f});
    QList<QStringList> expected = fixtureText();
    expected[0][2] = QStringLiteral("line1\nline2\nline3");   // a CR LF is one line break
    QCOMPARE(toTable(v[QStringLiteral("rows")]), QList<QStringList>{kCaptions} + expected);
    QVERIFY(v[QStringLiteral("repeat")].toBool());
    QCOMPARE(v[QStringLiteral("align")].toArray().at(0).toString(), QStringLiteral("right"));
    QCOMPARE(v[QStringLiteral("align")].toArray().at(1).toString(), QStringLiteral("left"));
    QCOMPARE(v[QStringLiteral("orient")].toString(), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    QCOMPARE(v[QStringLiteral("header")].toString(), QStringLiteral("EMP <test>"));
  }

  void sqlite() {
    const QString f = path(QStringLiteral("emp.sqlite"));
    QFile::remove(f);
    QVERIFY(exportFixture(f, options()));
    ExportOptions second = options();
    second.title = QStringLiteral("EMP \"2\"");
    QVERIFY(exportFixture(f, second, true));
    const QJsonValue v = python(QStringLiteral("import json,sys,sqlite3\nc=sqlite3.connect(sys.argv[1])\n"
                                               "rows=c.execute('SELECT ID,NAME,NOTE,BIG,HIRED,\"2nd col<&>\",typeof(BIG),typeof(ID) FROM \"EMP <test>\" ORDER BY rowid').fetchall()\n"
                                               "t=[r[0] for r in c.execute(\"SELECT name FROM sqlite_master WHERE type='table' ORDER BY name\")]\n"
                                               "print(json.dumps({'tables':t,'rows':[['' if x is None else str(x) for x in r] for r in rows]}))"),
                                {f});
    QCOMPARE(v[QStringLiteral("tables")].toArray().toVariantList(), (QVariantList{"EMP \"2\"", "EMP <test>"}));
    QList<QStringList> expected = fixtureText();
    expected[0] << "text" << "integer";
    expected[1] << "null" << "integer";
    expected[2] << "real" << "real";
    QCOMPARE(toTable(v[QStringLiteral("rows")]), expected);
    // A table of the same name is not overwritten.
    QString error;
    QVERIFY(!exportFixture(f, options(), false, &error));
    QVERIFY2(error.contains(QStringLiteral("EMP <test>")), qPrintable(error));
  }

  // Cancel after the first row, or a fetch failing: the file of the earlier
  // export stays byte for byte, and no temporary file is left.
  void interruptedKeepsOldFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("cancel");
    for (const char *f : {"keep.csv", "keep.htm", "keep.xml", "keep.xlsx", "keep.docx", "keep.sqlite"}) {
      QTest::addRow("%s cancelled", f) << QString::fromLatin1(f) << true;
      QTest::addRow("%s failed", f) << QString::fromLatin1(f) << false;
    }
  }
  void interruptedKeepsOldFile() {
    QFETCH(QString, file);
    QFETCH(bool, cancel);
    QTemporaryDir sub(dir_->filePath(QStringLiteral("keep-XXXXXX")));
    const QString f = sub.filePath(file);
    QVERIFY(exportFixture(f, options(), true));
    const QStringList before = QDir(sub.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QFile in(f);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray old = in.readAll();
    in.close();
    ExportOptions o = options();
    o.title = QStringLiteral("OTHER");
    QString error;
    QVERIFY(!exportFixture(f, o, false, &error, nullptr, nullptr, cancel ? 1 : -1, cancel ? -1 : 2));
    QVERIFY2(cancel ? !error.isEmpty() : error.contains(QStringLiteral("ORA-03113")), qPrintable(error));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), old);
    QCOMPARE(QDir(sub.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), before);
  }

  // A character the chosen encoding cannot hold: CSV reports it; the markup
  // formats write it as a character reference. The declared charset is the
  // one written.
  void encodings_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("writes");
    QTest::newRow("csv") << "enc.csv" << false;
    QTest::newRow("html") << "enc.htm" << true;
    QTest::newRow("xml") << "enc.xml" << true;
  }
  void encodings() {
    QFETCH(QString, file);
    QFETCH(bool, writes);
    if (!availableEncodings().contains(QStringLiteral("EUC-KR"))) QSKIP("no EUC-KR converter in this Qt");
    Column c = col("NAME", DataType::Varchar2);
    const QString text = QStringLiteral("한국어 ✓ 😀");
    ExportRequest req;
    req.fileName = path(file);
    req.options = options();
    req.options.encoding = QStringLiteral("EUC-KR");
    ExportJob job(req, std::make_unique<FixtureSource>(QList<Column>{c}, std::vector<Row>{{Value::text(text)}}));
    const bool ok = job.run();
    QCOMPARE(ok, writes);
    if (!writes) {
      QVERIFY2(job.errorString().contains(QStringLiteral("EUC-KR")), qPrintable(job.errorString()));
      QVERIFY(!QFile::exists(req.fileName));
      return;
    }
    const QJsonValue v = python(QStringLiteral("import json,sys,re\nb=open(sys.argv[1],'rb').read()\n"
                                               "enc=re.search(rb'(?:charset=|encoding=\")([A-Za-z0-9_-]+)',b).group(1).decode()\n"
                                               "s=b.decode(enc)\nimport html\n"
                                               "print(json.dumps({'enc':enc,'ok':html.unescape(s).find(sys.argv[2])>=0}))"),
                                {req.fileName, text});
    QCOMPARE(v[QStringLiteral("enc")].toString(), QStringLiteral("EUC-KR"));
    QVERIFY(v[QStringLiteral("ok")].toBool());
  }

  void controlCharacterInXmlIsReported() {
    Column c = col("NAME", DataType::Varchar2);
    ExportRequest req;
    req.fileName = path(QStringLiteral("ctl.xml"));
    ExportJob job(req, std::make_unique<FixtureSource>(QList<Column>{c}, std::vector<Row>{{Value::text(QStringLiteral("a\x01z"))}}));
    QVERIFY(!job.run());
    QVERIFY2(job.errorString().contains(QStringLiteral("NAME")), qPrintable(job.errorString()));
    QVERIFY(!QFile::exists(req.fileName));
  }

  void officeFormats_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "emp.xls";
    QTest::newRow("doc") << "emp.doc";
  }
  void officeFormats() {
    QFETCH(QString, file);
    {
      // Without the office suite the formats are refused with a reason.
      qputenv("QUARN_SOFFICE", "/nonexistent/soffice");
      QString reason;
      QVERIFY(!createWriter(ExportFormat::Unknown, path(file), options(), &reason));
      QVERIFY2(reason.contains(QStringLiteral("soffice")), qPrintable(reason));
      qunsetenv("QUARN_SOFFICE");
    }
    if (!OfficeConverter::isAvailable()) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(exportFixture(path(file), options()));
    QFile f(path(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1"));   // the old binary office container
  }
};

QTEST_GUILESS_MAIN(TestWriters)
#include "test_writers.moc"
