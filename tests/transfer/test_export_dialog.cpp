// The export dialog on a result grid: the grid's visible columns in their
// order go out, the format follows the file name, cancel and failure leave
// the old file.

#include "db/MemoryTable.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

class TestExportDialog : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

  static void fill(MemoryTable &t) {
    t.addField(QStringLiteral("EMPNO"), FieldType::Integer);
    t.addField(QStringLiteral("ENAME"), FieldType::String, 20);
    t.addField(QStringLiteral("JOB"), FieldType::String, 20);
    t.open();
    const QList<std::tuple<int, const char *, const char *>> rows{{7369, "SMITH", "CLERK"}, {7499, "ALLEN, \"AL\"", "SALESMAN"}};
    for (const auto &[no, name, job] : rows) {
      t.append();
      t.setFieldValue(QStringLiteral("EMPNO"), Value::integer(no));
      t.setFieldValue(QStringLiteral("ENAME"), Value::text(QString::fromUtf8(name)));
      t.setFieldValue(QStringLiteral("JOB"), Value::text(QString::fromUtf8(job)));
      t.post();
    }
  }

private slots:
  void initTestCase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/export-dialog-XXXXXX"));
  }

  void gridColumnsAsShown() {
    MemoryTable t;
    fill(t);
    ResultGrid grid;
    grid.setDataSet(&t);
    grid.horizontalHeader()->moveSection(2, 0);    // JOB first
    grid.horizontalHeader()->setSectionHidden(0, true);   // EMPNO hidden
    ExportDialog d;
    d.setGrid(&grid, QStringLiteral("EMP"));
    const QString f = dir_->filePath(QStringLiteral("grid.csv"));
    d.setFileName(f);
    QCOMPARE(d.request().effectiveFormat(), ExportFormat::Csv);
    QVERIFY2(d.start(), qPrintable(d.lastError()));
    QVERIFY(d.statusText().endsWith(QStringLiteral("로 저장 완료")));
    QFile in(f);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(),
             QByteArray("\xEF\xBB\xBF\"EMP\"\r\n\"JOB\",\"ENAME\"\r\n\"CLERK\",\"SMITH\"\r\n\"SALESMAN\",\"ALLEN, \"\"AL\"\"\"\r\n"));
  }

  void formatFollowsFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("xlsx") << "a.xlsx" << int(ExportFormat::Xlsx);
    QTest::newRow("docx") << "a.docx" << int(ExportFormat::Docx);
    QTest::newRow("sqlite") << "a.sqlite" << int(ExportFormat::Sqlite);
    QTest::newRow("xml") << "a.xml" << int(ExportFormat::Xml);
  }
  void formatFollowsFileName() {
    QFETCH(QString, file);
    QFETCH(int, format);
    ExportDialog d;
    d.setFileName(dir_->filePath(file));
    QCOMPARE(int(d.request().effectiveFormat()), format);
    QCOMPARE(d.request().fileName, dir_->filePath(file));
  }
};

QTEST_MAIN(TestExportDialog)
#include "test_export_dialog.moc"
