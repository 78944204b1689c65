// Import: the delimited-text parser over a table of lines, date formats,
// column mapping, the spreadsheet readers over workbooks written by our own
// export writer, by openpyxl and by LibreOffice, the Access reader over the
// sample written by fixtures/make_mdb.py, broken and encrypted files,
// the duplicate-row queries with NULL keys, and whole imports on the embedded
// database and over the listener: a file with a bad row is rolled back alone
// and nothing is committed behind the user's back.

#include "db/DbError.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "transfer/core/DuplicateCheck.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/ImportColumnMapping.h"
#include "transfer/core/ImportJob.h"
#include "transfer/core/ImportRejectedFile.h"
#include "transfer/core/OfficeConverter.h"
#include "transfer/core/RowSource.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

class TestImport : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString db_;
  Session session_;
  QProcess listener_;
  quint16 port_ = 0;

  QString write(const QString &name, const QByteArray &data) {
    const QString p = dir_->filePath(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(data);
    return p;
  }
  static bool python(const QString &script, const QStringList &args, QString *out = nullptr) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(120000);
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  static QList<QStringList> readAll(ImportReader &r, int part = 0) {
    QList<QStringList> out;
    if (!r.open() || !r.selectPart(part)) return {{QStringLiteral("ERROR"), r.errorString()}};
    QStringList names;
    for (const ImportColumn &c : r.columns()) names << c.name;
    out << names;
    ImportRecord rec;
    while (r.next(rec)) {
      QStringList row;
      for (const Value &v : rec.values) row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << row;
    }
    return out;
  }
  QStringList query(Session &s, const QString &sql) {
    return s.run([&](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(sql, none);
      std::vector<Row> rows;
      while (r.cursor && r.cursor->fetch(1000, rows)) {}
      QStringList out;
      for (const Row &row : rows) {
        QStringList cells;
        for (const Value &v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(u'|');
      }
      return out;
    });
  }
  static void exec(Session &s, const QString &sql) {
    s.run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  }

private slots:
  void initTestCase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/import-XXXXXX"));
    registerBuiltinDrivers();
    db_ = dir_->filePath(QStringLiteral("s.qdb"));
    session_.setUserName(QStringLiteral("SCOTT"));
    session_.setPassword(QStringLiteral("tiger"));
    session_.setServer(QStringLiteral("embedded:") + db_);
    try {
      session_.open();
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
  }
  void cleanupTestCase() {
    if (listener_.state() != QProcess::NotRunning) {
      listener_.terminate();
      if (!listener_.waitForFinished(10000)) listener_.kill();
    }
  }

  // Each line: the text, delimiter, qualifier, the records joined by "|" within and "/" between.
  void delimitedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("qual");
    QTest::addColumn<QString>("records");
    QTest::newRow("plain") << "a,b,c\n1,2,3\n" << "," << "" << "a|b|c/1|2|3";
    QTest::newRow("crlf and no final break") << "a,b\r\n1,2" << "," << "" << "a|b/1|2";
    QTest::newRow("quoted delimiter") << "1,\"Kim, Minsu\",x\n" << "," << "\"" << "1|Kim, Minsu|x";
    QTest::newRow("doubled qualifier") << "\"say \"\"hi\"\"\",2\n" << "," << "\"" << "say \"hi\"|2";
    QTest::newRow("line break inside quotes") << "\"two\r\nlines\",2\n3,4\n" << "," << "\"" << "two\r\nlines|2/3|4";
    QTest::newRow("empty fields kept") << ",a,,\n" << "," << "\"" << "|a||";
    QTest::newRow("empty first field, spaces kept") << ",  b  ,c \n" << "," << "" << "|  b  |c ";
    QTest::newRow("quoted empty and unquoted mix") << "\"\",x,\"y\"\n" << "," << "\"" << "|x|y";
    QTest::newRow("qualifier not at start is text") << "ab\"c,d\n" << "," << "\"" << "ab\"c|d";
    QTest::newRow("no qualifier keeps quotes") << "\"a,b\"\n" << "," << "" << "\"a|b\"";
    QTest::newRow("tab delimiter") << "a\tb c\t\n" << "\t" << "" << "a|b c|";
    QTest::newRow("single quote qualifier") << "'x;y';z\n" << ";" << "'" << "x;y|z";
    QTest::newRow("lone carriage returns") << "a,b\r1,2\r" << "," << "" << "a|b/1|2";
  }
  void delimitedText() {
    QFETCH(QString, text);
    QFETCH(QString, delim);
    QFETCH(QString, qual);
    QFETCH(QString, records);
    const DelimitedParser p(delim.at(0), qual.isEmpty() ? QChar() : qual.at(0));
    QStringList got;
    for (const QStringList &r : p.parseAll(text)) got << r.join(u'|');
    QCOMPARE(got.join(u'/'), records);
  }

  // The reader's span scanner against the string-building parser: the same
  // records, positions and line counts for the whole text and for every
  // prefix of it read as a chunk that more text may follow.
  void scanMatchesParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("qual");
    QTest::addColumn<bool>("trim");
    QTest::newRow("plain") << "a,b,c\n1,2,3\n" << "," << "\"" << false;
    QTest::newRow("crlf, empty fields, no final break") << ",a,,\r\n1,,2" << "," << "\"" << false;
    QTest::newRow("quoted delimiter and line breaks") << "1,\"Kim, Minsu\",\"two\r\nlines\"\n\"x\ny\"\r" << "," << "\"" << false;
    QTest::newRow("doubled qualifiers") << "\"say \"\"hi\"\"\",\"\"\"\"\",\"\"\n" << "," << "\"" << false;
    QTest::newRow("text after the closing qualifier") << "\"ab\"cd,\"x\"\"y\"z\"\n" << "," << "\"" << false;
    QTest::newRow("qualifier inside a plain value") << "ab\"c,d\"\n" << "," << "\"" << false;
    QTest::newRow("unclosed qualifier") << "1,\"open\n2,3" << "," << "\"" << false;
    QTest::newRow("quoted empty alone and blank lines") << "\"\"\n\n a \n" << "," << "\"" << false;
    QTest::newRow("lone carriage returns") << "a\rb\r\r\"c\rd\"\r" << "," << "\"" << false;
    QTest::newRow("no qualifier") << "\"a,b\"\n\"\"\n" << "," << "" << false;
    QTest::newRow("tab and single quote") << "'x\ty'\tz\t\n" << "\t" << "'" << false;
    QTest::newRow("trimmed") << " a , \" b \" ,\"c\"\"\" x\n   \n" << "," << "\"" << true;
    QTest::newRow("Korean") << "이름,\"홍, 길동\"\n" << "," << "\"" << false;
  }
  void scanMatchesParse() {
    QFETCH(QString, text);
    QFETCH(QString, delim);
    QFETCH(QString, qual);
    QFETCH(bool, trim);
    const DelimitedParser p(delim.at(0), qual.isEmpty() ? QChar() : qual.at(0), trim);
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
      const QStringView chunk = QStringView(text).left(cut);
      const bool atEnd = cut == text.size();
      qsizetype posA = 0, posB = 0;
      while (posA < chunk.size()) {
        QStringList fields;
        std::vector<DelimitedParser::Span> spans;
        int linesA = -1, linesB = -1;
        bool openA = false, openB = false;
        const qsizetype startA = posA;
        const bool a = p.parse(chunk, posA, atEnd, fields, &linesA, &openA);
        const bool b = p.scan(chunk, posB, atEnd, spans, &linesB, &openB);
        const QString where = QStringLiteral("cut %1 at %2").arg(cut).arg(startA);
        QVERIFY2(a == b, qPrintable(where));
        QCOMPARE(posB, posA);
        if (!a) break;
        QStringList scanned;
        for (const DelimitedParser::Span &sp : spans) scanned << p.fieldText(chunk, sp);
        QCOMPARE(scanned, fields);
        QCOMPARE(linesB, linesA);
        QCOMPARE(openB, openA);
      }
    }
  }

  // Numbers in text, checked by hand, against the pattern they must follow.
  void numberText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");   // NUMBER text, "<double>" for an exponent, "" when not a number
    QTest::newRow("integer") << "12345" << "12345";
    QTest::newRow("negative decimal") << "-12.50" << "-12.50";
    QTest::newRow("plus sign") << "+7" << "7";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("negative leading point") << "-.25" << "-0.25";
    QTest::newRow("trailing point") << "42." << "42";
    QTest::newRow("spaces around") << "  3.1 " << "3.1";
    QTest::newRow("exponent") << "1.5e3" << "<double>";
    QTest::newRow("exponent with sign") << "2E-2" << "<double>";
    QTest::newRow("point and exponent") << "5.e1" << "<double>";
    QTest::newRow("leading zeros stay") << "007" << "007";
    QTest::newRow("lone point") << "." << "";
    QTest::newRow("lone sign") << "-" << "";
    QTest::newRow("two signs") << "+-1" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("exponent without digits") << "1e" << "";
    QTest::newRow("thousands separator") << "1,000" << "";
    QTest::newRow("inner space") << "1 000" << "";
    QTest::newRow("letters") << "12a" << "";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << "";
    QTest::newRow("empty") << "" << "";
  }
  void numberText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    const Value v = ImportJob::numberValue(text, &ok);
    QCOMPARE(ok, re.match(text.trimmed()).hasMatch());
    QCOMPARE(!ok ? QString() : v.kind() == Value::Kind::Double ? QStringLiteral("<double>") : v.toString(), expected);
  }

  // Through the file reader: encodings, BOM, header lines, blank lines, an
  // unclosed qualifier, a parse across the reader's chunk boundary.
  void textFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("header");
    QTest::addColumn<QString>("expected");
    QTest::newRow("BOM not in the first value") << QByteArray("\xEF\xBB\xBFID,NAME\n1,a\n") << "UTF-8" << 1 << "ID|NAME/1|a";
    QTest::newRow("no header: generated names") << QByteArray("1,a\n\n2,b\n") << "UTF-8" << 0 << "COL1|COL2/1|a/2|b";
    QTest::newRow("two header lines") << QByteArray("title\nX,Y\n1,2\n") << "UTF-8" << 2 << "X|Y/1|2";
    QTest::newRow("CP949") << QByteArray("\xC0\xCC\xB8\xA7,\xB3\xAA\xC0\xCC\n\xC8\xAB,3\n") << "CP949" << 1 << QString::fromUtf8("이름|나이/홍|3");
    QTest::newRow("UTF-8 Korean") << QByteArray("이름\n홍길동\n") << "UTF-8" << 1 << QString::fromUtf8("이름/홍길동");
    QTest::newRow("empty value is NULL") << QByteArray("A,B\n,x\n") << "UTF-8" << 1 << "A|B/<null>|x";
  }
  void textFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(int, header);
    QFETCH(QString, expected);
    ImportReaderOptions o;
    o.qualifier = QLatin1Char('"');
    o.headerLines = header;
    o.encoding = encoding;
    auto r = makeTextReader(write(QStringLiteral("t.csv"), bytes), o);
    QStringList got;
    for (const QStringList &row : readAll(*r)) got << row.join(u'|');
    QCOMPARE(got.join(u'/'), expected);
  }

  void largeTextAcrossChunks() {
    // Quoted values with line breaks straddle the reader's chunk size.
    QByteArray data("N,T\n");
    for (int i = 0; i < 60000; ++i) data += QByteArray::number(i) + ",\"v" + QByteArray::number(i) + "\r\nx,\"\"y\"\"\"\n";
    ImportReaderOptions o;
    o.qualifier = QLatin1Char('"');
    o.headerLines = 1;
    auto r = makeTextReader(write(QStringLiteral("big.csv"), data), o);
    QVERIFY(r->open() && r->selectPart(0));
    ImportRecord rec;
    qint64 n = 0;
    bool allGood = true;
    while (r->next(rec)) {
      allGood = allGood && rec.values.size() == 2 && rec.values[1].toString() == QStringLiteral("v%1\r\nx,\"y\"").arg(n) &&
                rec.number == 2 + 2 * n;
      ++n;
    }
    QVERIFY(r->errorString().isEmpty());
    QVERIFY(allGood);
    QCOMPARE(n, qint64(60000));
  }

  void dateFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");   // "" when it must not match
    QTest::newRow("iso date") << "YYYY-MM-DD" << "2020-12-31" << "2020-12-31 00:00:00";
    QTest::newRow("us order") << "MM/DD/YYYY" << "12/31/2020" << "2020-12-31 00:00:00";
    QTest::newRow("digits only") << "YYYYMMDD" << "20201231" << "2020-12-31 00:00:00";
    QTest::newRow("dotted day first") << "DD.MM.YYYY" << "31.12.2020" << "2020-12-31 00:00:00";
    QTest::newRow("time part optional") << "YYYY-MM-DD HH24:MI:SS" << "2020-12-31" << "2020-12-31 00:00:00";
    QTest::newRow("time part given") << "YYYY-MM-DD HH24:MI:SS" << "2020-12-31 23:05:09" << "2020-12-31 23:05:09";
    QTest::newRow("12 hour clock") << "YYYY-MM-DD HH:MI AM" << "2020-12-31 01:30 PM" << "2020-12-31 13:30:00";
    QTest::newRow("month name") << "DD-MON-YYYY" << "05-jan-2021" << "2021-01-05 00:00:00";
    QTest::newRow("no month 13") << "YYYY-MM-DD" << "2021-13-45" << "";
    QTest::newRow("no 30 February") << "YYYY-MM-DD" << "2021-02-30" << "";
    QTest::newRow("other order is no match") << "MM/DD/YYYY" << "2020-12-31" << "";
    QTest::newRow("trailing text") << "YYYYMMDD" << "20201231x" << "";
    QTest::newRow("day first does not guess") << "DD/MM/YYYY" << "12/31/2020" << "";
  }
  void dateFormats() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const ImportDateFormat f(format);
    QVERIFY(f.isValid());
    const QDateTime dt = f.parse(text);
    QCOMPARE(dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
  }

  void mapping_data() {
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("byName");
    QTest::newRow("names in another order") << QStringList{"ename", "Emp No", "SAL"} << QStringList{"EMP_NO", "ENAME", "SAL"} << 0
                                            << QList<int>{1, 0, 2} << true;
    QTest::newRow("unknown names stay unmapped") << QStringList{"ENAME", "BONUS"} << QStringList{"EMPNO", "ENAME"} << 0
                                                 << QList<int>{1, -1} << true;
    QTest::newRow("no name matches: position") << QStringList{"COL1", "COL2", "COL3"} << QStringList{"A", "B"} << 0
                                               << QList<int>{0, 1, -1} << false;
    QTest::newRow("position asked for") << QStringList{"B", "A"} << QStringList{"A", "B"} << 1 << QList<int>{0, 1} << false;
  }
  void mapping() {
    QFETCH(QStringList, source);
    QFETCH(QStringList, target);
    QFETCH(int, mode);
    QFETCH(QList<int>, expected);
    QFETCH(bool, byName);
    QList<ImportColumn> s;
    for (const QString &n : source) s << ImportColumn{n};
    QList<ImportTargetColumn> t;
    for (const QString &n : target) t << ImportTargetColumn{n};
    bool named = !byName;
    QCOMPARE(ImportJob::defaultMapping(s, t, mode == 0 ? ImportMapping::ByName : ImportMapping::ByPosition, &named), expected);
    QCOMPARE(named, byName);
  }

  // The mapping page's mapping: names first, the position for columns without
  // a name match, then the user's changes (a target taken from another source
  // column leaves that one unmapped). Origins: N name, P position, U user, - none.
  void columnMapping_data() {
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<QList<int>>("edits");   // pairs: source, target
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("origins");
    const QStringList sheet{"CODE", "ITEM NAME", "SOLD", "AMT"}, table{"CODE", "ITEM", "SOLD", "AMOUNT"};
    QTest::newRow("names, the rest by position") << sheet << table << QList<int>{} << QList<int>{0, 1, 2, 3} << "NPNP";
    QTest::newRow("names in another order") << QStringList{"sal", "Emp No"} << QStringList{"EMP_NO", "SAL"} << QList<int>{}
                                            << QList<int>{1, 0} << "NN";
    QTest::newRow("position taken by a name") << QStringList{"X", "ename"} << QStringList{"ENAME", "EMPNO"} << QList<int>{}
                                              << QList<int>{-1, 0} << "-N";
    QTest::newRow("more source columns than target") << QStringList{"A", "B", "C"} << QStringList{"P", "Q"} << QList<int>{}
                                                     << QList<int>{0, 1, -1} << "PP-";
    QTest::newRow("edited: a taken target moves") << sheet << table << QList<int>{3, 1} << QList<int>{0, -1, 2, 1} << "N-NU";
    QTest::newRow("edited to none") << sheet << table << QList<int>{0, -1} << QList<int>{-1, 1, 2, 3} << "-PNP";
    QTest::newRow("edited out of range") << sheet << table << QList<int>{1, 9} << QList<int>{0, -1, 2, 3} << "N-NP";
  }
  void columnMapping() {
    QFETCH(QStringList, source);
    QFETCH(QStringList, target);
    QFETCH(QList<int>, edits);
    QFETCH(QList<int>, expected);
    QFETCH(QString, origins);
    QList<ImportColumn> s;
    for (const QString &n : source) s << ImportColumn{n};
    QList<ImportTargetColumn> t;
    for (const QString &n : target) {
      ImportTargetColumn c;
      c.name = n;
      t << c;
    }
    ImportColumnMapping m(s, t);
    for (int i = 0; i + 1 < edits.size(); i += 2) m.setTarget(edits[i], edits[i + 1]);
    QCOMPARE(m.columnMap(), expected);
    QString got;
    for (int i = 0; i < source.size(); ++i)
      got += QString::fromLatin1("-NPU").at(int(m.origin(i)));
    QCOMPARE(got, origins);
    for (int i = 0; i < expected.size(); ++i)
      if (expected[i] >= 0) QCOMPARE(m.sourceOf(expected[i]), i);
  }

  // Rejected rows beside the input: a workbook for workbook and Access
  // inputs, CSV for text; read back by our own readers.
  void rejectedRowsFile_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("workbook") << "sales.xlsx" << ".rejected.xlsx";
    QTest::newRow("old workbook") << "sales.xls" << ".rejected.xlsx";
    QTest::newRow("access") << "shop.mdb" << ".rejected.xlsx";
    QTest::newRow("text") << "sales.csv" << ".rejected.csv";
  }
  void rejectedRowsFile() {
    QFETCH(QString, input);
    QFETCH(QString, suffix);
    const QString in = dir_->filePath(input);
    const QString out = rejectedRowsPath(in);
    QCOMPARE(out, in + suffix);
    ImportRejectedRow r;
    r.part = QStringLiteral("Sheet1");
    r.number = 7;
    r.values = {Value::text(QStringLiteral("00123")), Value::number(QStringLiteral("12.5")), Value::text(QStringLiteral("a, \"b\""))};
    r.reason = QStringLiteral("ORA-00001: unique constraint violated");
    const QList<ImportColumn> cols{ImportColumn{QStringLiteral("CODE")}, ImportColumn{QStringLiteral("AMOUNT")}, ImportColumn{QStringLiteral("NOTE")}};
    QString error;
    QVERIFY2(writeRejectedRows(out, cols, {r}, &error), qPrintable(error));
    ImportReaderOptions o;
    o.qualifier = QLatin1Char('"');
    o.headerLines = 1;
    auto reader = makeImportReader(out, o);
    QVERIFY2(reader->open() && reader->selectPart(0), qPrintable(reader->errorString()));
    QStringList names;
    for (const ImportColumn &c : reader->columns()) names << c.name;
    const bool book = suffix.endsWith(QLatin1String(".xlsx"));
    const QStringList expected = book ? QStringList{"CODE", "AMOUNT", "NOTE", "WORK_SHEET", "ERROR_LINE", "ERROR_MESSAGE"}
                                      : QStringList{"CODE", "AMOUNT", "NOTE", "ERROR_LINE", "ERROR_MESSAGE"};
    QCOMPARE(names, expected);
    ImportRecord rec;
    QVERIFY2(reader->next(rec), qPrintable(reader->errorString()));
    QCOMPARE(rec.values.value(0).toString(), QStringLiteral("00123"));
    QCOMPARE(rec.values.value(1).toString(), QStringLiteral("12.5"));
    QCOMPARE(rec.values.value(2).toString(), QStringLiteral("a, \"b\""));
    QCOMPARE(rec.values.value(book ? 4 : 3).toString(), QStringLiteral("7"));
    QCOMPARE(rec.values.value(book ? 5 : 4).toString(), r.reason);
    QVERIFY(!reader->next(rec));
  }

  void newTableNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks and case") << " first name " << 30 << "FIRST_NAME";
    QTest::newRow("cut at 30 bytes") << QString(40, u'a') << 30 << QString(30, u'A');
    QTest::newRow("multibyte cut by bytes") << QString::fromUtf8("가나다라마바사아자차카") << 30 << QString::fromUtf8("가나다라마바사아자차");
    QTest::newRow("128 from 12.2") << QString(140, u'b') << ImportJob::identifierLimit(QStringLiteral("Oracle Database 19c Release 19.0.0.0.0")) << QString(128, u'B');
  }
  void newTableNames() {
    QFETCH(QString, source);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QCOMPARE(ImportJob::newName(source, limit), expected);
  }

  // Our own writer's workbook read back: names, numbers, dates and text.
  void xlsxFromOurWriter() {
    ExportRequest req;
    req.fileName = dir_->filePath(QStringLiteral("emp.xlsx"));
    req.options.writeTitle = false;
    ExportJob job(req, std::make_unique<StatementSource>(&session_, QStringLiteral("SELECT EMPNO, ENAME, HIREDATE, COMM FROM EMP WHERE EMPNO IN (7369, 7499) ORDER BY EMPNO")));
    QVERIFY2(job.run(), qPrintable(job.errorString()));
    ImportReaderOptions o;
    auto r = makeXlsxReader(req.fileName, o);
    const QList<QStringList> rows = readAll(*r);
    QCOMPARE(rows.value(0), (QStringList{"EMPNO", "ENAME", "HIREDATE", "COMM"}));
    QCOMPARE(rows.value(1), (QStringList{"7369", "SMITH", "1980-12-17 00:00:00", "<null>"}));
    QCOMPARE(rows.value(2), (QStringList{"7499", "ALLEN", "1981-02-20 00:00:00", "300"}));
  }

  // openpyxl workbooks in both date systems; text digits keep their zeros.
  void xlsxFromOpenpyxl_data() {
    QTest::addColumn<bool>("epoch1904");
    QTest::newRow("1900 dates") << false;
    QTest::newRow("1904 dates") << true;
  }
  void xlsxFromOpenpyxl() {
    QFETCH(bool, epoch1904);
    const QString f = dir_->filePath(epoch1904 ? QStringLiteral("p1904.xlsx") : QStringLiteral("p1900.xlsx"));
    QString out;
    const bool ok = python(QStringLiteral(
        "import sys,datetime,openpyxl\nfrom openpyxl.utils.datetime import CALENDAR_MAC_1904\nwb=openpyxl.Workbook()\n"
        "if sys.argv[2]=='1': wb.epoch=CALENDAR_MAC_1904\n"
        "ws=wb.active\nws.title='People'\nws.append(['CODE','NAME','BORN','SCORE','CARD'])\n"
        "ws.append(['00123','Kim, Minsu',datetime.datetime(2020,12,31,13,30),1.5,'12345678901234567890'])\n"
        "ws.append([None,'Lee',datetime.date(1900,1,1),-2,None])\n"
        "wb.create_sheet('Second').append(['X'])\nwb.save(sys.argv[1])\n"), {f, epoch1904 ? QStringLiteral("1") : QStringLiteral("0")}, &out);
    if (!ok) QSKIP(qPrintable(QStringLiteral("openpyxl not usable: ") + out));
    auto r = makeXlsxReader(f, ImportReaderOptions());
    const QList<QStringList> rows = readAll(*r);
    QCOMPARE(r->parts(), (QStringList{"People", "Second"}));
    QCOMPARE(rows.value(0), (QStringList{"CODE", "NAME", "BORN", "SCORE", "CARD"}));
    QCOMPARE(rows.value(1), (QStringList{"00123", "Kim, Minsu", "2020-12-31 13:30:00", "1.5", "12345678901234567890"}));
    QCOMPARE(rows.value(2), (QStringList{"<null>", "Lee", "1900-01-01 00:00:00", "-2"}));
    // Without a header row the columns are titled by letters.
    ImportReaderOptions noHeader;
    noHeader.firstRowHeader = false;
    auto r2 = makeXlsxReader(f, noHeader);
    QCOMPARE(readAll(*r2).value(0), (QStringList{"A", "B", "C", "D", "E"}));
  }

  // A sheet cut off inside its rows is an error, never a quiet end of data.
  void xlsxCutOffSheet() {
    const QString f = dir_->filePath(QStringLiteral("cut.xlsx"));
    QString out;
    const bool ok = python(QStringLiteral(
        "import sys,zipfile,openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\nws.append(['A'])\n"
        "[ws.append([i]) for i in range(200)]\nwb.save(sys.argv[1]+'.src')\n"
        "zi=zipfile.ZipFile(sys.argv[1]+'.src')\nzo=zipfile.ZipFile(sys.argv[1],'w')\n"
        "for n in zi.namelist():\n  d=zi.read(n)\n  zo.writestr(n, d[:len(d)//2] if n=='xl/worksheets/sheet1.xml' else d)\n"
        "zo.close()\n"), {f}, &out);
    if (!ok) QSKIP(qPrintable(QStringLiteral("openpyxl not usable: ") + out));
    auto r = makeXlsxReader(f, ImportReaderOptions());
    QVERIFY2(r->open() && r->selectPart(0), qPrintable(r->errorString()));
    ImportRecord rec;
    int rows = 0;
    while (r->next(rec)) ++rows;
    QVERIFY(rows > 0 && rows < 200);
    QVERIFY2(r->errorString().contains(QStringLiteral("XML")), qPrintable(r->errorString()));
  }

  void xlsFromLibreOffice() {
    if (!OfficeConverter::isAvailable()) QSKIP("LibreOffice is not installed");
    const QString src = dir_->filePath(QStringLiteral("lo.xlsx"));
    QString out;
    if (!python(QStringLiteral("import sys,datetime,openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='Data'\n"
                               "ws.append(['CODE','NAME','BORN','SCORE'])\nws.append(['00123','Kim',datetime.date(2020,12,31),1.5])\n"
                               "wb.save(sys.argv[1])\n"), {src}, &out))
      QSKIP(qPrintable(QStringLiteral("openpyxl not usable: ") + out));
    const QString xls = dir_->filePath(QStringLiteral("lo.xls"));
    QString error;
    if (!OfficeConverter::convert(src, xls, 180, &error)) QSKIP(qPrintable(QStringLiteral("conversion failed: ") + error));
    auto r = makeXlsReader(xls, ImportReaderOptions());
    const QList<QStringList> rows = readAll(*r);
    QCOMPARE(r->parts(), QStringList{QStringLiteral("Data")});
    QCOMPARE(rows.value(0), (QStringList{"CODE", "NAME", "BORN", "SCORE"}));
    QCOMPARE(rows.value(1), (QStringList{"00123", "Kim", "2020-12-31 00:00:00", "1.5"}));
  }

  // The Access sample made by fixtures/make_mdb.py (QUARN_MDB_FIXTURE names
  // another file to read instead): both tables, their declared types, text
  // lengths in characters, the time-of-day column, every value including
  // NULL in a fixed and in a variable column.
  static QString accessFixture() {
    const QString other = qEnvironmentVariable("QUARN_MDB_FIXTURE");
    return other.isEmpty() ? QStringLiteral(QUARN_MDB_SAMPLE) : other;
  }
  static QString typeLetter(DataType t) {
    switch (t) {
    case DataType::Number: return QStringLiteral("N");
    case DataType::Date: return QStringLiteral("D");
    case DataType::Clob: return QStringLiteral("C");
    case DataType::Blob: return QStringLiteral("B");
    default: return QStringLiteral("V");
    }
  }
  void accessFile_data() {
    QTest::addColumn<int>("part");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Members") << 0
        << QStringList{"ID N", "NAME V50", "AGE N", "SCORE N", "BALANCE N", "JOINED D", "ACTIVE N", "NOTE V100"}
        << QStringList{QString::fromUtf8("1|김민수|34|87.5|1234.5600|2024-01-15 09:30:00|1|우수 회원"),
                       QString::fromUtf8("2|Lee Young-hee|28|92.25|-50.0000|2023-12-31 23:59:59|0|<null>"),
                       QString::fromUtf8("3|박지성|<null>|0.30000000000000004|0.0000|1999-02-28 00:00:00|1|a, \"quoted\" note"),
                       QString::fromUtf8("4|O'Brien|45|-3.125|1000000.0000|1850-07-04 18:00:00|0|plain text"),
                       QString::fromUtf8("5|최영|19|0.5|0.0100|2000-01-01 00:00:00|1|한글 and English")};
    QTest::newRow("Orders") << 1 << QStringList{"ORDER_NO N", "MEMBER_ID N", "ITEM V40", "QTY N", "MEMO C", "PICTURE B", "DELIVER_AT D time"}
        << QStringList{QString::fromUtf8("1001|1|노트북|1|배송 전에 연락 바랍니다.|89504E470D0A1A0A|1899-12-30 14:30:00"),
                       QString::fromUtf8("1002|3|Mouse|2|<null>|<null>|<null>"),
                       QString::fromUtf8("1003|1|키보드|10|Deliver to the front desk; 경비실에 맡겨 주세요.|0001FEFF|1899-12-30 09:00:00")};
  }
  void accessFile() {
    QFETCH(int, part);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    if (!qEnvironmentVariableIsEmpty("QUARN_MDB_FIXTURE")) {
      // Another file: it opens and lists tables with columns; its values are its own.
      auto r = makeAccessReader(accessFixture(), ImportReaderOptions());
      QVERIFY2(r->open(), qPrintable(r->errorString()));
      QVERIFY(!r->parts().isEmpty());
      QVERIFY2(r->selectPart(0), qPrintable(r->errorString()));
      QVERIFY(!r->columns().isEmpty());
      return;
    }
    auto r = makeImportReader(accessFixture(), ImportReaderOptions());
    QVERIFY2(r->open(), qPrintable(r->errorString()));
    QCOMPARE(r->parts(), (QStringList{"Members", "Orders"}));
    QVERIFY2(r->selectPart(part), qPrintable(r->errorString()));
    QStringList declared;
    for (const ImportColumn &c : r->columns())
      declared << c.name + QLatin1Char(' ') + typeLetter(c.type) + (c.type == DataType::Varchar2 ? QString::number(c.size) : QString()) +
                      (c.timeOnly ? QStringLiteral(" time") : QString());
    QCOMPARE(declared, columns);
    QCOMPARE(r->size(), qint64(rows.size()));
    QStringList got;
    const QList<QStringList> all = readAll(*r, part);
    for (const QStringList &row : all.mid(1)) got << row.join(u'|');
    QCOMPARE(got, rows);
    ImportRecord past;
    QVERIFY(!r->next(past));   // the end stays the end

  }

  // Memo text past 1 MB and OLE objects that span several long-value pages
  // come back whole (libmdb's own memo text stops at its buffer's size), and
  // so does a memo kept in the compressed form.
  void accessLongValues() {
    const QString file = dir_->filePath(QStringLiteral("long.mdb"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QFileInfo(QStringLiteral(QUARN_MDB_SAMPLE)).dir().filePath(QStringLiteral("make_mdb.py")), QStringLiteral("--long"), file});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QString body;
    for (int i = 0; i < 40000; ++i) body += QString::fromUtf8("가나다라마바사 %1\n").arg(i, 5, 10, QLatin1Char('0'));
    QByteArray picture;
    for (int i = 0; i < 100; ++i)
      for (int b = 0; b < 256; ++b) picture += char(b);
    auto r = makeImportReader(file, ImportReaderOptions());
    QVERIFY2(r->open() && r->selectPart(0), qPrintable(r->errorString()));
    QList<QList<Value>> got;
    ImportRecord rec;
    while (r->next(rec)) got << rec.values;
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0][1].toString().size(), body.size());
    QVERIFY(got[0][1].toString() == body);
    QVERIFY(got[0][2].toBytes() == picture);
    QCOMPARE(got[1][1].toString(), QString::fromUtf8("short and 짧은 mixed text"));   // kept compressed
    QVERIFY(got[1][2].toBytes() == QByteArray("xy"));
    QVERIFY(got[2][1].isNull() && got[2][2].isNull());
  }

  // The committed sample is what its generator writes, so a change to one
  // cannot leave the other behind.
  void accessSampleMatchesGenerator() {
    const QString sample = QStringLiteral(QUARN_MDB_SAMPLE);
    const QString out = dir_->filePath(QStringLiteral("generated.mdb"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QFileInfo(sample).dir().filePath(QStringLiteral("make_mdb.py")), out});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QFile a(sample), b(out);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY2(a.readAll() == b.readAll(), "run tests/transfer/fixtures/make_mdb.py to refresh sample.mdb");
  }

  // Broken, encrypted and missing files: a clear message, never a crash.
  void badFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(504, '\0'));
    QTest::newRow("encrypted xlsx") << "enc.xlsx" << ole << QString::fromUtf8("암호");
    QTest::newRow("xlsx not a zip") << "junk.xlsx" << QByteArray("hello") << QStringLiteral(".xlsx");
    QTest::newRow("zip without workbook") << "empty.xlsx" << QByteArray("PK\x05\x06" + QByteArray(18, '\0')) << QStringLiteral("xlsx");
    QTest::newRow("broken xls") << "junk.xls" << QByteArray("hello world") << QStringLiteral(".xls");
    QTest::newRow("ole without workbook") << "enc.xls" << ole << QString::fromUtf8(".xls");
    QTest::newRow("broken mdb") << "junk.mdb" << QByteArray(4096, 'x') << QStringLiteral("Access");
    QTest::newRow("missing file") << "" << QByteArray() << QString::fromUtf8("없습니다");
  }
  void badFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = name.isEmpty() ? dir_->filePath(QStringLiteral("nothing.xlsx")) : write(name, bytes);
    auto r = makeImportReader(path, ImportReaderOptions());
    QVERIFY(!r->open() || !r->selectPart(0));
    QVERIFY2(r->errorString().contains(message), qPrintable(r->errorString()));
  }

  void duplicateStatements_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("expected");
    // DUPS rows: (1,'a'), (1,'a'), (NULL,'b'), (NULL,'b'), (2,'c')
    QTest::newRow("count per key, NULL keys grouped") << 0 << 2 << QStringList{"1|a|2", "<null>|b|2"};
    QTest::newRow("rows, NULL keys alike") << 1 << 2 << QStringList{"1|a|1|a|2", "1|a|1|a|2", "<null>|b|<null>|b|2", "<null>|b|<null>|b|2"};
    QTest::newRow("threshold 1 lists every key") << 0 << 1 << QStringList{"1|a|2", "2|c|1", "<null>|b|2"};
  }
  void duplicateStatements() {
    QFETCH(int, method);
    QFETCH(int, threshold);
    QFETCH(QStringList, expected);
    try {
      static bool made = false;
      if (!made) {
        exec(session_, QStringLiteral("CREATE TABLE DUPS (K NUMBER, \"Name\" VARCHAR2(10))"));
        for (const char *v : {"1,'a'", "1,'a'", "NULL,'b'", "NULL,'b'", "2,'c'"})
          exec(session_, QStringLiteral("INSERT INTO DUPS VALUES (%1)").arg(QLatin1String(v)));
        session_.commit();
        made = true;
      }
      const QString sql = DuplicateCheck::statement(QStringLiteral("SCOTT"), QStringLiteral("DUPS"), {QStringLiteral("K"), QStringLiteral("Name")},
                                                    method == 0 ? DuplicateCheck::Method::CountPerKey : DuplicateCheck::Method::Rows, threshold);
      QVERIFY(sql.contains(QStringLiteral("\"Name\"")));
      QStringList got = query(session_, sql);
      if (method == 0) got.sort();
      QCOMPARE(got, expected);
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
  }

  void duplicateThreshold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("1") << " 1 " << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("not a number") << "2건" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
  }
  void duplicateThreshold() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(DuplicateCheck::parseThreshold(text), value);
    if (value == 0) QVERIFY(DuplicateCheck::statement(QStringLiteral("S"), QStringLiteral("T"), {QStringLiteral("A")}, DuplicateCheck::Method::Rows, value).isEmpty());
  }

  // Two files into one table; the second has a bad date and is rolled back
  // alone; the run commits nothing, another session sees the rows only after
  // the import's session commits.
  void allOrNothing_data() {
    QTest::addColumn<bool>("overListener");
    QTest::newRow("embedded") << false;
    QTest::newRow("listener") << true;
  }
  void allOrNothing() {
    QFETCH(bool, overListener);
    const QString table = overListener ? QStringLiteral("IMP_NET") : QStringLiteral("IMP_EMB");
    Session other, importer;
    for (Session *s : {&other, &importer}) {
      s->setUserName(QStringLiteral("SCOTT"));
      s->setPassword(QStringLiteral("tiger"));
    }
    if (overListener) {
      if (!startListener()) QSKIP("the listener could not be started");
      for (Session *s : {&other, &importer}) {
        s->setDriverName(QStringLiteral("net"));
        s->setServer(QStringLiteral("127.0.0.1:%1/SAMPLE").arg(port_));
      }
    } else {
      other.setServer(QStringLiteral("embedded:") + db_);
      importer.setServer(QStringLiteral("embedded:") + db_);
    }
    try {
      other.open();
      importer.open();
      exec(other, QStringLiteral("CREATE TABLE %1 (ID NUMBER PRIMARY KEY, NAME VARCHAR2(40), HIRED DATE)").arg(table));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    const QString f1 = write(table + QStringLiteral("_1.csv"), "NAME,ID,HIRED\n\"Kim, Minsu\",1,2020-12-31\nLee,2,2021-01-05\n");
    const QString f2 = write(table + QStringLiteral("_2.csv"), "ID,NAME,HIRED\n3,Park,2021-02-01\n4,Choi,2021-02-30\n5,Jung,2021-03-01\n");
    const QString f3 = write(table + QStringLiteral("_3.csv"), "ID,NAME,HIRED\n6,Kang,2021-04-01\n6,Dup,2021-04-02\n");
    QList<ImportFile> files;
    for (const QString &p : {f1, f2, f3}) {
      ImportFile f;
      f.path = p;
      f.table = table;
      f.options.qualifier = QLatin1Char('"');
      f.options.headerLines = 1;
      f.dateFormat = QStringLiteral("YYYY-MM-DD");
      files << f;
    }
    files << files.first();
    files.last().path = dir_->filePath(QStringLiteral("missing.csv"));
    ImportJob job(&importer, files);
    job.setBatchRows(2);
    QVERIFY(!job.run());
    QCOMPARE(job.results().size(), 4);
    QVERIFY(job.results()[0].mappedByName);
    QVERIFY2(job.results()[0].rowsInserted == 2, qPrintable(job.log().join(u'\n')));
    QVERIFY(!job.results()[0].rolledBack);
    QVERIFY(job.results()[1].rolledBack);
    QCOMPARE(job.results()[1].rowsRejected, qint64(1));
    QVERIFY(job.results()[2].rolledBack);   // the duplicate key, rejected by the database
    QVERIFY(!job.results()[3].error.isEmpty());
    QCOMPARE(job.rejectedRows().size(), 2);
    QCOMPARE(job.rejectedRows()[0].number, qint64(3));
    QVERIFY2(job.rejectedRows()[0].reason.contains(QStringLiteral("2021-02-30")), qPrintable(job.rejectedRows()[0].reason));
    QVERIFY2(job.rejectedRows()[1].reason.contains(QStringLiteral("ORA-00001")), qPrintable(job.rejectedRows()[1].reason));
    try {
      // Nothing is committed by the run itself: the other session sees the
      // rows only after the import's own session commits.
      QVERIFY(importer.inTransaction());
      QVERIFY(!other.inTransaction());
      QCOMPARE(query(other, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringList{QStringLiteral("0")});
      importer.commit();
      QCOMPARE(query(other, QStringLiteral("SELECT ID, NAME, TO_CHAR(HIRED, 'YYYY-MM-DD') FROM %1 ORDER BY ID").arg(table)),
               (QStringList{"1|Kim, Minsu|2020-12-31", "2|Lee|2021-01-05"}));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
  }

  // Both tables of the Access sample into new tables, on the embedded
  // database and over the listener: each row once (the rows read ahead to
  // choose the types are not read again), types as declared (memo to
  // CLOB, OLE object to BLOB, the time-of-day column to DATE with a note),
  // every value as the file holds it.
  void accessIntoNewTables_data() {
    QTest::addColumn<bool>("overListener");
    QTest::newRow("embedded") << false;
    QTest::newRow("listener") << true;
  }
  void accessIntoNewTables() {
    QFETCH(bool, overListener);
    const QString suffix = overListener ? QStringLiteral("_NET") : QStringLiteral("_EMB");
    Session importer;
    importer.setUserName(QStringLiteral("SCOTT"));
    importer.setPassword(QStringLiteral("tiger"));
    if (overListener) {
      if (!startListener()) QSKIP("the listener could not be started");
      importer.setDriverName(QStringLiteral("net"));
      importer.setServer(QStringLiteral("127.0.0.1:%1/SAMPLE").arg(port_));
    } else {
      importer.setServer(QStringLiteral("embedded:") + db_);
    }
    try {
      importer.open();
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    const QString mdb = dir_->filePath(QStringLiteral("sample") + suffix + QStringLiteral(".mdb"));
    QVERIFY(QFile::copy(QStringLiteral(QUARN_MDB_SAMPLE), mdb));
    // One run per table: creating a table commits, so a run creates one.
    QList<ImportFile> files;
    for (int part : {0, 1}) {
      ImportFile f;
      f.path = mdb;
      f.part = part;
      f.table = (part == 0 ? QStringLiteral("ACC_MEMBERS") : QStringLiteral("ACC_ORDERS")) + suffix;
      f.createTable = true;
      files << f;
      ImportJob job(&importer, {f});
      QVERIFY2(job.run(), qPrintable(job.log().join(u'\n')));
      QVERIFY(job.rejectedRows().isEmpty());
      QCOMPARE(job.log().join(u'\n').contains(QStringLiteral("DELIVER_AT: ")), part == 1);
      try {
        importer.commit();
      } catch (const DbException &e) {
        QFAIL(qPrintable(e.message()));
      }
    }
    try {
      QCOMPARE(query(importer, QStringLiteral("SELECT COLUMN_NAME || ' ' || DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = '%1' "
                                              "ORDER BY COLUMN_ID").arg(files[1].table)),
               (QStringList{"ORDER_NO NUMBER", "MEMBER_ID NUMBER", "ITEM VARCHAR2", "QTY NUMBER", "MEMO CLOB", "PICTURE BLOB", "DELIVER_AT DATE"}));
      QCOMPARE(query(importer, QStringLiteral("SELECT ID, NAME, AGE, SCORE, BALANCE, TO_CHAR(JOINED, 'YYYY-MM-DD HH24:MI:SS'), ACTIVE, NOTE "
                                              "FROM %1 ORDER BY ID").arg(files[0].table)),
               (QStringList{QString::fromUtf8("1|김민수|34|87.5|1234.56|2024-01-15 09:30:00|1|우수 회원"),
                            QString::fromUtf8("2|Lee Young-hee|28|92.25|-50|2023-12-31 23:59:59|0|<null>"),
                            QString::fromUtf8("3|박지성|<null>|0.30000000000000004|0|1999-02-28 00:00:00|1|a, \"quoted\" note"),
                            QString::fromUtf8("4|O'Brien|45|-3.125|1000000|1850-07-04 18:00:00|0|plain text"),
                            QString::fromUtf8("5|최영|19|0.5|0.01|2000-01-01 00:00:00|1|한글 and English")}));
      QCOMPARE(query(importer, QStringLiteral("SELECT ORDER_NO, ITEM, MEMO, RAWTOHEX(DBMS_LOB.SUBSTR(PICTURE, 100, 1)), "
                                              "TO_CHAR(DELIVER_AT, 'HH24:MI') FROM %1 ORDER BY ORDER_NO").arg(files[1].table)),
               (QStringList{QString::fromUtf8("1001|노트북|배송 전에 연락 바랍니다.|89504E470D0A1A0A|14:30"),
                            QString::fromUtf8("1002|Mouse|<null>|<null>|<null>"),
                            QString::fromUtf8("1003|키보드|Deliver to the front desk; 경비실에 맡겨 주세요.|0001FEFF|09:00")}));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
  }

  // Batches are inserted while the next one is read: rows the database
  // rejects come back a batch late, and the list still follows the file.
  void rejectedRowsInSourceOrder() {
    try {
      exec(session_, QStringLiteral("CREATE TABLE IMP_ORDER (ID NUMBER PRIMARY KEY, HIRED DATE)"));
      exec(session_, QStringLiteral("INSERT INTO IMP_ORDER VALUES (2, NULL)"));
      session_.commit();
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    ImportFile f;
    f.path = write(QStringLiteral("order.csv"), "ID,HIRED\n1,2021-01-01\n2,2021-01-02\n3,2021-01-03\n4,2021-02-30\n5,2021-01-05\n6,x\n");
    f.table = QStringLiteral("IMP_ORDER");
    f.options.headerLines = 1;
    f.dateFormat = QStringLiteral("YYYY-MM-DD");
    ImportJob job(&session_, {f});
    job.setBatchRows(2);
    job.setAllOrNothingPerFile(false);
    QVERIFY2(job.run(), qPrintable(job.log().join(u'\n')));
    QList<qint64> lines;
    for (const ImportRejectedRow &r : job.rejectedRows()) lines << r.number;
    QCOMPARE(lines, (QList<qint64>{3, 5, 7}));
    QCOMPARE(job.rowsInserted(), qint64(3));
    session_.rollback();
  }

  // CHAR columns through array inserts: short values are blank-padded, a
  // value that fills the column is kept as it is, a longer one is rejected.
  void charColumnPadding() {
    try {
      exec(session_, QStringLiteral("CREATE TABLE IMP_CHAR (ID NUMBER, C CHAR(3))"));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    ImportFile f;
    f.path = write(QStringLiteral("char.csv"), "ID,C\n1,ab\n2,abc\n3,abcd\n4,가\n5,가a\n");
    f.table = QStringLiteral("IMP_CHAR");
    f.options.headerLines = 1;
    ImportJob job(&session_, {f});
    job.setAllOrNothingPerFile(false);
    QVERIFY2(job.run(), qPrintable(job.log().join(u'\n')));
    QCOMPARE(job.rejectedRows().size(), 2);
    QCOMPARE(job.rejectedRows()[0].number, qint64(4));
    QVERIFY2(job.rejectedRows()[0].reason.contains(QStringLiteral("ORA-12899")), qPrintable(job.rejectedRows()[0].reason));
    QCOMPARE(job.rejectedRows()[1].number, qint64(6));
    QCOMPARE(query(session_, QStringLiteral("SELECT ID, '[' || C || ']', LENGTHB(C) FROM IMP_CHAR ORDER BY ID")),
             (QStringList{"1|[ab ]|3", "2|[abc]|3", QString::fromUtf8("4|[가]|3")}));
    session_.rollback();
  }

  // A new table from a CSV: types from the values, a bad date rejected and
  // reported, the good rows kept when asked.
  void createTableFromText() {
    const QString f = write(QStringLiteral("new_people.csv"),
                            "ID,Full Name,Hired,Code\n1,\"Kim, Minsu\",12/31/2020,007\n2,Lee,13/45/2021,010\n3,Park,01/05/2021,123\n");
    ImportFile file;
    file.path = f;
    file.createTable = true;
    file.options.qualifier = QLatin1Char('"');
    file.options.headerLines = 1;
    file.dateFormat = QStringLiteral("MM/DD/YYYY");
    ImportJob job(&session_, {file});
    job.setAllOrNothingPerFile(false);
    QVERIFY(job.run());
    QVERIFY(job.results().value(0).created);
    QCOMPARE(job.rejectedRows().size(), 1);
    QCOMPARE(job.rejectedRows()[0].number, qint64(3));
    try {
      session_.commit();
      QCOMPARE(query(session_, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'NEW_PEOPLE' ORDER BY COLUMN_ID")),
               (QStringList{"ID|NUMBER", "FULL_NAME|VARCHAR2", "HIRED|DATE", "CODE|VARCHAR2"}));
      QCOMPARE(query(session_, QStringLiteral("SELECT ID, FULL_NAME, TO_CHAR(HIRED, 'YYYY-MM-DD'), CODE FROM NEW_PEOPLE ORDER BY ID")),
               (QStringList{"1|Kim, Minsu|2020-12-31|007", "3|Park|2021-01-05|123"}));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    const QString out = dir_->filePath(QStringLiteral("rejected.csv"));
    QString error;
    QVERIFY2(writeRejectedRowsCsv(out, job.sourceColumns(0), job.rejectedRows(), &error), qPrintable(error));
    QFile in(out);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    QVERIFY2(text.contains(QStringLiteral("13/45/2021,010,3,")), qPrintable(text));
  }

  // A line with more or fewer values than the header is rejected, not shifted.
  void wrongValueCount() {
    const QString f = write(QStringLiteral("ragged.csv"), "ID,NAME\n1,a\n2\n3,c,extra\n");
    try {
      exec(session_, QStringLiteral("CREATE TABLE RAGGED (ID NUMBER, NAME VARCHAR2(10))"));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    ImportFile file;
    file.path = f;
    file.options.headerLines = 1;
    ImportJob job(&session_, {file});
    QVERIFY(!job.run());
    QCOMPARE(job.rejectedRows().size(), 2);
    QCOMPARE(job.rejectedRows()[0].number, qint64(3));
    QCOMPARE(job.rejectedRows()[1].number, qint64(4));
    QVERIFY(job.results()[0].rolledBack);
    session_.rollback();
  }

private:
  bool startListener() {
    if (port_) return true;
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/quarn-listener");
    if (!QFile::exists(bin)) return false;
    listener_.setProgram(bin);
    listener_.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--db"), dir_->filePath(QStringLiteral("net.qdb"))});
    listener_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener_.start();
    if (!listener_.waitForStarted(10000)) return false;
    QByteArray line;
    QElapsedTimer t;
    t.start();
    while (!line.contains('\n') && t.elapsed() < 180000 && listener_.state() == QProcess::Running) {
      listener_.waitForReadyRead(1000);
      line += listener_.readAllStandardOutput();
    }
    const auto m = QRegularExpression(QStringLiteral(":(\\d+), services")).match(QString::fromUtf8(line));
    if (!m.hasMatch()) return false;
    port_ = quint16(m.captured(1).toUInt());
    return true;
  }
};

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
