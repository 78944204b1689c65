// The table definition document of EMP and DEPT from the embedded sample
// database: dictionary contents, the .docx with two tables per page read
// back by Python, and the portrait and landscape prints as PDF.

#include "db/DbError.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/MemoryTable.h"
#include "transfer/TableDefinitionDialog.h"
#include "transfer/TableDefinitionPrint.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

class TestTableDefinition : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  Session session_;
  QList<TableDefinition> tables_;

  static QString run(const QString &program, const QStringList &args, int *code = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  }

private slots:
  void initTestCase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tabledef-XXXXXX"));
    registerBuiltinDrivers();
    session_.setUserName(QStringLiteral("SCOTT"));
    session_.setPassword(QStringLiteral("tiger"));
    session_.setServer(QStringLiteral("embedded:") + dir_->filePath(QStringLiteral("s.qdb")));
    try {
      session_.open();
      tables_ = readTableDefinitions(&session_, QStringLiteral("SCOTT"), {QStringLiteral("EMP"), QStringLiteral("DEPT")}, true);
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
  }

  void dictionary() {
    QCOMPARE(tables_.size(), 2);
    const TableDefinition &dept = tables_.at(0), &emp = tables_.at(1);
    QCOMPARE(dept.name, QStringLiteral("DEPT"));
    QCOMPARE(emp.rowCount, qint64(14));
    QCOMPARE(emp.columns.size(), 8);
    QCOMPARE(emp.columns.at(0).constraints, QStringLiteral("PK_EMP(PK)"));
    QCOMPARE(emp.columns.at(0).indexes, QStringLiteral("PK_EMP(1,ASC)"));
    QCOMPARE(emp.columns.at(7).constraints, QStringLiteral("FK_DEPTNO(RI)"));
    QCOMPARE(columnTypeText(emp.columns.at(5)), QStringLiteral("NUMBER(7,2)"));
  }

  // Tables chosen in the dialog's list give the column list the spreadsheet
  // form exports: the table's name on its first column only.
  void chosenTablesColumnList() {
    TableDefinitionDialog d(&session_, QStringLiteral("embedded"), QStringLiteral("SCOTT"));
    QCOMPARE(d.owner(), QStringLiteral("SCOTT"));
    d.chooseTables({QStringLiteral("EMP"), QStringLiteral("DEPT")});
    QCOMPARE(d.chosenTables(), QStringList({QStringLiteral("DEPT"), QStringLiteral("EMP")}));
    MemoryTable rows;
    fillTableDefinitionRows(tables_, rows);
    QCOMPARE(rows.rowCount(), 3 + 8);
    const QStringList names{QStringLiteral("DEPT"), {}, {}, QStringLiteral("EMP"), {}, {}, {}, {}, {}, {}, {}};
    for (int r = 0; r < rows.rowCount(); ++r) QCOMPARE(rows.textAt(r, 1), names.at(r));
    QCOMPARE(rows.textAt(8, 9), QStringLiteral("NUMBER(7,2)"));
    QCOMPARE(rows.textAt(10, 10), QStringLiteral("FK_DEPTNO(RI)"));
  }

  void typeText_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("varchar2") << "VARCHAR2" << 10 << 0 << 0 << "VARCHAR2(10)";
    QTest::newRow("number 38") << "NUMBER" << 22 << 38 << 0 << "NUMBER";
    QTest::newRow("number 7,2") << "NUMBER" << 22 << 7 << 2 << "NUMBER(7,2)";
    QTest::newRow("number scale 12") << "NUMBER" << 22 << 14 << 12 << "NUMBER(14,12)";
    QTest::newRow("number 30,2") << "NUMBER" << 22 << 30 << 2 << "NUMBER(30,2)";
    QTest::newRow("number unset") << "NUMBER" << 22 << 0 << 0 << "NUMBER";
    QTest::newRow("nvarchar2") << "NVARCHAR2" << 20 << 0 << 0 << "NVARCHAR2(20)";
    QTest::newRow("date") << "DATE" << 7 << 0 << 0 << "DATE";
  }
  void typeText() {
    QFETCH(QString, type);
    QFETCH(int, length);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(QString, text);
    ColumnDefinition c;
    c.dataType = type;
    c.length = length;
    c.precision = precision;
    c.scale = scale;
    QCOMPARE(columnTypeText(c), text);
  }

  void document() {
    const QString f = dir_->filePath(QStringLiteral("SCOTT 테이블정의서.docx"));
    QString error;
    QVERIFY2(writeTableDefinitionDocx(tables_, QStringLiteral("embedded"), QStringLiteral("SCOTT"), f, &error), qPrintable(error));
    const QString out = run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import json,sys,zipfile\nimport xml.etree.ElementTree as E\n"
                                            "W='{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                                            "d=E.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                                            "tb=d.findall('.//'+W+'tbl')\n"
                                            "cell=lambda t,r,c:''.join(x.text or '' for x in t.findall(W+'tr')[r].findall(W+'tc')[c].iter(W+'t'))\n"
                                            "print(json.dumps({'tables':len(tb),'breaks':len([b for b in d.iter(W+'br') if b.get(W+'type')=='page']),"
                                            "'name2':cell(tb[2],1,1),'rows4':len(tb[3].findall(W+'tr')),'type':cell(tb[3],6,3)}))"),
                             f});
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("tables")).toInt(), 4);   // header and columns for each table
    QCOMPARE(o.value(QStringLiteral("breaks")).toInt(), 1);
    QCOMPARE(o.value(QStringLiteral("name2")).toString(), QStringLiteral("EMP"));
    QCOMPARE(o.value(QStringLiteral("rows4")).toInt(), 9);    // title row and 8 columns
    QCOMPARE(o.value(QStringLiteral("type")).toString(), QStringLiteral("NUMBER(7,2)"));
  }

  void prints_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");
    QTest::newRow("portrait, a page per table") << false << 2;
    QTest::newRow("landscape list") << true << 1;
  }
  void prints() {
    QFETCH(bool, landscape);
    QFETCH(int, pages);
    const QString f = dir_->filePath(landscape ? QStringLiteral("landscape.pdf") : QStringLiteral("portrait.pdf"));
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(f);
      printTableDefinition(tables_, QStringLiteral("embedded"), QStringLiteral("SCOTT"), landscape, &printer);
    }
    int code = -1;
    const QString info = run(QStringLiteral("pdfinfo"), {f}, &code);
    if (code != 0) QSKIP("pdfinfo is not installed");
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
    QVERIFY2(run(QStringLiteral("pdftotext"), {f, QStringLiteral("-")}).contains(QStringLiteral("HIREDATE")), "text of the print");
  }
};

QTEST_MAIN(TestTableDefinition)
#include "test_table_definition.moc"
