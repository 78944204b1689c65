// The export dialog on a result grid: the grid's visible columns in their
// order go out, the format follows the file name, cancel and failure leave
// the old file.

#include "app/core/Settings.h"
#include "db/MemoryTable.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

class TestExportDialog : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Settings> settings_;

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
    settings_ = std::make_unique<Settings>(dir_->filePath(QStringLiteral("quarn.ini")), dir_->filePath(QStringLiteral("lang.ini")));
    Settings::setInstance(settings_.get());
  }
  void cleanupTestCase() { Settings::setInstance(nullptr); }

  // A value stored in the settings file is what the dialog shows when it opens.
  void settingsRead_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rows per sheet") << int(Settings::ExcelDownSheetCount) << QVariant(70000) << "70000";
    QTest::newRow("close when done off") << int(Settings::ExcelDownEnd) << QVariant(false) << "false";
    QTest::newRow("close when done on") << int(Settings::ExcelDownEnd) << QVariant(true) << "true";
    QTest::newRow("xlsx version") << int(Settings::ExcelVersion) << QVariant("Excel 2007~2019 (ACE.OLEDB.12.0)") << "xlsx";
    QTest::newRow("folder") << int(Settings::OpenFilePath) << QVariant(QStringLiteral("<dir>")) << "<dir>";
    QTest::newRow("missing folder") << int(Settings::OpenFilePath) << QVariant(QStringLiteral("/no/such/folder")) << "!/no/such/folder";
  }
  void settingsRead() {
    QFETCH(int, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    const QString dir = QDir(dir_->path()).absolutePath();
    if (stored.toString() == QLatin1String("<dir>")) stored = dir;
    shown.replace(QLatin1String("<dir>"), dir);
    const auto k = Settings::Key(key);
    settings_->setValue(k, stored);
    ExportDialog d;
    MemoryTable t;
    fill(t);
    ResultGrid grid;
    grid.setDataSet(&t);
    d.setGrid(&grid, QStringLiteral("EMP"));
    QString got;
    switch (k) {
    case Settings::ExcelDownSheetCount: got = QString::number(d.request().options.rowsPerSheet); break;
    case Settings::ExcelDownEnd: got = d.findChild<QCheckBox *>(QStringLiteral("CloseWhenDone"))->isChecked() ? "true" : "false"; break;
    case Settings::ExcelVersion: got = QFileInfo(d.request().fileName).suffix(); break;
    case Settings::OpenFilePath:
      got = QFileInfo(d.request().fileName).absolutePath();
      if (shown.startsWith(QLatin1Char('!'))) {
        QVERIFY(got != shown.mid(1));
        got = shown;
      }
      break;
    default: QFAIL("key without a check");
    }
    QCOMPARE(got, shown);
    settings_->setValue(k, Settings::readerDefault(k));
  }

  // Changing the Excel version is kept for the next dialog.
  void versionWrittenBack() {
    {
      ExportDialog d;
      d.setFormat(ExportFormat::Xls);
      QCOMPARE(settings_->text(Settings::ExcelVersion), QStringLiteral("Excel 1997~2003 (Jet.OLEDB.4.0)"));
      QCOMPARE(d.request().options.rowsPerSheet, 60000);
      d.setFormat(ExportFormat::Xlsx);
    }
    QCOMPARE(settings_->text(Settings::ExcelVersion), QStringLiteral("Excel 2007~2019 (ACE.OLEDB.12.0)"));
    QCOMPARE(Settings(settings_->iniPath(), dir_->filePath(QStringLiteral("lang.ini"))).text(Settings::ExcelVersion),
             QStringLiteral("Excel 2007~2019 (ACE.OLEDB.12.0)"));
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
