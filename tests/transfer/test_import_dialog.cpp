// The import dialog on the embedded database: a CSV with a quoted comma and a
// bad date goes into a new table, the rejected row is listed with its reason,
// Commit keeps the rest; a workbook sheet shows in the preview. With
// QUARN_SCREENSHOT_DIR set the dialog is saved there as import-1.png and
// import-2.png.

#include "db/DbError.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "transfer/DuplicateCheckDialog.h"
#include "transfer/TextImportDialog.h"

#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

// Every slot shares one embedded database opened in initTestCase under a temporary folder, so
// tables made by an earlier slot are still there for later ones.
class TestImportDialog : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  // The user's own session; imports run inside the dialogs, and this session only sees their rows
  // once they are committed.
  Session session_;

  void shoot(QWidget *w, const QString &name) {
    const QString out = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
    // Without QUARN_SCREENSHOT_DIR, or with it empty, nothing is grabbed and no file is written.
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    QVERIFY(w->grab().save(out + QLatin1Char('/') + name));
  }

private slots:
  void initTestCase() {
    // Falls back to the system temporary folder when QUARN_TEST_TMP is unset.
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    // The XXXXXX part is filled in by QTemporaryDir, and the folder goes away with dir_.
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/import-dialog-XXXXXX"));
    registerBuiltinDrivers();
    session_.setUserName(QStringLiteral("SCOTT"));
    session_.setPassword(QStringLiteral("tiger"));
    session_.setServer(QStringLiteral("embedded:") + dir_->filePath(QStringLiteral("s.qdb")));
    try {
      session_.open();
    } catch (const DbException &e) {
      // An open failure ends the whole test case, with the database's own message.
      QFAIL(qPrintable(e.message()));
    }
  }

  void csvIntoNewTable() {
    const QString csv = dir_->filePath(QStringLiteral("staff.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Row 1's quoted comma must stay inside NAME as "Kim, Minsu", and row 2's 2021-02-30 is no
    // real date, so one of the three rows is rejected.
    f.write("ID,NAME,HIRED,DEPT\n1,\"Kim, Minsu\",2020-12-31,10\n2,Lee,2021-02-30,20\n3,Park,2021-01-05,30\n");
    f.close();
    TextImportDialog d(&session_, false);
    d.resize(1100, 700);
    d.show();
    d.addFiles({csv});
    d.setCreateTables(true);
    // With good rows kept, the two valid rows stay pending for Commit instead of the whole file
    // being undone.
    d.setKeepGoodRows(true);
    d.setDateFormat(QStringLiteral("YYYY-MM-DD"));
    d.start();
    QCOMPARE(d.rejectedRowCount(), 1);
    QVERIFY2(d.logText().contains(QStringLiteral("staff.csv.rejected.csv")), qPrintable(d.logText()));
    QFile kept(csv + QStringLiteral(".rejected.csv"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The rejected file holds the bad row's original text, so its date appears unchanged.
    QVERIFY(kept.readAll().contains("2021-02-30"));
    QVERIFY2(d.logText().contains(QStringLiteral("STAFF")), qPrintable(d.logText()));
    shoot(&d, QStringLiteral("import-1.png"));
    // Clicks every button whose label is exactly "Commit".
    for (QPushButton *b : d.findChildren<QPushButton *>())
      if (b->text() == QStringLiteral("Commit")) b->click();
    // The user's own session sees the committed rows.
    const qint64 n = session_.run([](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(QStringLiteral("SELECT COUNT(*) FROM STAFF"), none);
      std::vector<Row> rows;
      r.cursor->fetch(1, rows);
      return rows.at(0).at(0).toInt();
    });
    // Three data rows minus the one rejected leaves 2.
    QCOMPARE(n, qint64(2));
  }

  void workbookPreview() {
    const QString x = dir_->filePath(QStringLiteral("sales.xlsx"));
    QProcess p;
    // Builds sheet "2024" with a header and 20 rows whose codes are zero-padded to five digits, so
    // the first is "00001", plus a sheet "2025" with only a header.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,datetime,openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='2024'\n"
                                                  "ws.append(['CODE','ITEM','SOLD','AMOUNT'])\n"
                                                  "for i in range(1,21): ws.append(['%05d'%i,'item %d'%i,datetime.date(2024,1,i),i*1.25])\n"
                                                  "wb.create_sheet('2025').append(['CODE'])\nwb.save(sys.argv[1])\n"),
             x});
    p.waitForFinished(60000);
    // A non-zero exit, such as a missing openpyxl module, skips the test rather than failing it.
    if (p.exitCode() != 0) QSKIP("openpyxl not usable");
    TextImportDialog d(&session_, true);
    d.resize(1100, 700);
    d.show();
    d.addFiles({x});
    // The preview table is looked up by its object name.
    auto *preview = d.findChild<QTableWidget *>(QStringLiteral("preview"));
    QVERIFY(preview);
    QVERIFY(preview->horizontalHeaderItem(0) && preview->item(0, 0));
    QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("CODE"));
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("00001"));
    // The header is not counted, so the 20 data rows of the first sheet give 20.
    QCOMPARE(preview->rowCount(), 20);
    shoot(&d, QStringLiteral("import-2.png"));
  }

  // The duplicate check dialog: columns from the dictionary, the threshold
  // taken only as an integer of at least 1, names quoted in the statement.
  void duplicateCheck_data() {
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<bool>("built");
    QTest::newRow("2") << "2" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    // Zero and non-numeric text must both make build() return false.
    QTest::newRow("text") << "two" << false;
  }
  void duplicateCheck() {
    QFETCH(QString, threshold);
    QFETCH(bool, built);
    DuplicateCheckDialog d(&session_, QStringLiteral("SCOTT"), QStringLiteral("EMP"));
    d.checkColumn(QStringLiteral("DEPTNO"));
    d.checkColumn(QStringLiteral("JOB"));
    d.setThresholdText(threshold);
    d.setMethod(DuplicateCheck::Method::Rows);
    QCOMPARE(d.build(), built);
    if (built) {
      QVERIFY(d.statement().contains(QStringLiteral("PARTITION BY \"DEPTNO\", \"JOB\"")));
      // The statement tests count > threshold - 1, so threshold 2 gives "> 1" and threshold 1
      // gives "> 0".
      QVERIFY(d.statement().contains(QStringLiteral("> %1").arg(threshold.toInt() - 1)));
    }
  }
};

QTEST_MAIN(TestImportDialog)
#include "test_import_dialog.moc"
