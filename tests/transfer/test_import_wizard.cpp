// The workbook import wizard on the embedded database: a sheet of an .xlsx
// into an existing table through the four pages, a duplicate key rejected
// and kept beside the input, Commit or Rollback deciding what stays; and the
// Access table dialog's export into an SQLite file, read back with Python's
// sqlite3; the Access sample (fixtures/make_mdb.py) through the wizard and
// through the Access table dialog's single and multi import.
// With QUARN_SCREENSHOT_DIR set the windows are saved there.

#include "app/core/Settings.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "transfer/AccessTransferDialog.h"
#include "transfer/ImportWizard.h"

#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace quarn;
using namespace quarn::transfer;

class TestImportWizard : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  Session session_;
  QString book_;
  std::unique_ptr<Settings> settings_;

  void shoot(QWidget *w, const QString &name) {
    const QString out = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    QVERIFY(w->grab().save(out + QLatin1Char('/') + name));
  }
  void exec(const QString &sql) {
    session_.run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  }
  qint64 count(const QString &table) {
    return session_.run([&](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table, none);
      std::vector<Row> rows;
      r.cursor->fetch(1, rows);
      return rows.at(0).at(0).toInt();
    });
  }
  static QString python(const QString &script, const QStringList &args, bool *ok) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
  }
  QStringList rows(const QString &sql) {
    return session_.run([&](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(sql, none);
      std::vector<Row> all;
      while (r.cursor && r.cursor->fetch(1000, all)) {}
      QStringList out;
      for (const Row &row : all) {
        QStringList cells;
        for (const Value &v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(u'|');
      }
      return out;
    });
  }
  // A copy of the Access sample in the test's folder, so that rejected rows
  // written beside it never land in the source tree.
  QString accessFile() {
    const QString copy = dir_->filePath(QStringLiteral("sample.mdb"));
    if (!QFileInfo::exists(copy)) QFile::copy(QStringLiteral(QUARN_MDB_SAMPLE), copy);
    return copy;
  }
  // What the sample's tables hold, as the embedded database gives it back.
  static QStringList membersRows() {
    return {QString::fromUtf8("1|김민수|34|87.5|1234.56|2024-01-15 09:30:00|1|우수 회원"),
            QString::fromUtf8("2|Lee Young-hee|28|92.25|-50|2023-12-31 23:59:59|0|<null>"),
            QString::fromUtf8("3|박지성|<null>|0.30000000000000004|0|1999-02-28 00:00:00|1|a, \"quoted\" note"),
            QString::fromUtf8("4|O'Brien|45|-3.125|1000000|1850-07-04 18:00:00|0|plain text"),
            QString::fromUtf8("5|최영|19|0.5|0.01|2000-01-01 00:00:00|1|한글 and English")};
  }
  qint64 sqliteCount(const QString &file, const QString &table) {
    bool ok = false;
    const QString out = python(QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                                              "print(c.execute('SELECT COUNT(*) FROM \"%s\"' % sys.argv[2].replace('\"','\"\"')).fetchone()[0])"),
                               {file, table}, &ok);
    return ok ? out.toLongLong() : -1;
  }

private slots:
  void initTestCase() {
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/import-wizard-XXXXXX"));
    settings_ = std::make_unique<Settings>(dir_->filePath(QStringLiteral("quarn.ini")), dir_->filePath(QStringLiteral("lang.ini")));
    Settings::setInstance(settings_.get());
    registerBuiltinDrivers();
    session_.setUserName(QStringLiteral("SCOTT"));
    session_.setPassword(QStringLiteral("tiger"));
    session_.setServer(QStringLiteral("embedded:") + dir_->filePath(QStringLiteral("w.qdb")));
    try {
      session_.open();
      exec(QStringLiteral("CREATE TABLE ITEMS (CODE VARCHAR2(10) PRIMARY KEY, ITEM VARCHAR2(40), SOLD DATE, AMOUNT NUMBER(10,2))"));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message()));
    }
    // "ITEM NAME" and "AMT" have no namesake in ITEMS: they go by position.
    book_ = dir_->filePath(QStringLiteral("sales.xlsx"));
    bool ok = false;
    const QString out = python(QStringLiteral("import sys,datetime,openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='Sales'\n"
                                              "ws.append(['CODE','ITEM NAME','SOLD','AMT'])\n"
                                              "for i,c in enumerate(['A001','A002','A003','A002','A005']):\n"
                                              "  ws.append([c,'item %d'%(i+1),datetime.date(2024,1,i+1),(i+1)*1.25])\n"
                                              "wb.create_sheet('More').append(['CODE'])\nwb.save(sys.argv[1])\n"),
                               {book_}, &ok);
    if (!ok) book_.clear();
  }

  void cleanupTestCase() { Settings::setInstance(nullptr); }

  void init() {
    exec(QStringLiteral("DELETE FROM ITEMS"));
    session_.commit();
  }

  void wizardRun_data() {
    QTest::addColumn<bool>("keepGood");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<qint64>("rows");
    QTest::newRow("all or nothing: the sheet is rolled back") << false << true << 0 << 0 << "5 건중 1건 Import Error" << qint64(0);
    QTest::newRow("good rows, then Rollback") << true << false << 0 << 0 << "5 건중 1건 Import Error" << qint64(0);
    QTest::newRow("good rows, then Commit") << true << true << 0 << 0 << "5 건중 1건 Import Error" << qint64(4);
    QTest::newRow("rows 2 to 3") << false << true << 2 << 3 << "2 건중 2건 정상처리" << qint64(2);
  }
  void wizardRun() {
    if (book_.isEmpty()) QSKIP("openpyxl not usable");
    QFETCH(bool, keepGood);
    QFETCH(bool, commit);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, summary);
    QFETCH(qint64, rows);
    QFile::remove(book_ + QStringLiteral(".rejected.xlsx"));
    ImportWizard w(&session_);
    w.setTarget(QStringLiteral("SCOTT"), QStringLiteral("ITEMS"));
    w.resize(1100, 700);
    w.show();
    QVERIFY(w.loadFile(book_));
    QCOMPARE(settings_->text(Settings::OpenFilePath), QFileInfo(book_).absolutePath());
    const QStringList parts = w.partNames();
    QCOMPARE(parts.size(), 3);   // every sheet into one table, then each sheet
    QCOMPARE(parts.mid(1), QStringList({"Sales", "More"}));
    w.selectPart(1);
    w.setRowRange(first, last);
    const bool shots = QTest::currentDataTag() == QLatin1String("good rows, then Commit");
    if (shots) shoot(&w, QStringLiteral("import-3-wizard-file.png"));
    QVERIFY(w.next());
    QCOMPARE(w.page(), int(ImportWizard::TablePage));
    QVERIFY(w.next());
    QCOMPARE(w.page(), int(ImportWizard::ComparePage));
    QCOMPARE(w.mapping().columnMap(), QList<int>({0, 1, 2, 3}));
    QCOMPARE(w.mapping().origin(0), ImportColumnMapping::Origin::Name);
    QCOMPARE(w.mapping().origin(1), ImportColumnMapping::Origin::Position);
    w.setKeepGoodRows(keepGood);
    if (shots) shoot(&w, QStringLiteral("import-4-wizard-mapping.png"));
    QVERIFY(w.next());
    QCOMPARE(w.page(), int(ImportWizard::ExecutePage));
    QVERIFY2(w.summary().startsWith(summary), qPrintable(w.summary()));
    if (summary.contains(QStringLiteral("Error"))) {
      QCOMPARE(w.rejectedRowCount(), 1);
      QCOMPARE(w.rejectedFile(), book_ + QStringLiteral(".rejected.xlsx"));
      QVERIFY(QFileInfo::exists(w.rejectedFile()));
    } else {
      QCOMPARE(w.rejectedRowCount(), 0);
    }
    if (shots) shoot(&w, QStringLiteral("import-5-wizard-summary.png"));
    // The user's session sees nothing before the import's session commits.
    QCOMPARE(count(QStringLiteral("ITEMS")), qint64(0));
    if (commit) w.commit();
    else w.rollback();
    QCOMPARE(count(QStringLiteral("ITEMS")), rows);
  }

  // A changed mapping is what the run uses: AMT moved onto ITEM leaves
  // "ITEM NAME" out and AMOUNT empty.
  void wizardEditedMapping() {
    if (book_.isEmpty()) QSKIP("openpyxl not usable");
    ImportWizard w(&session_);
    w.setTarget(QStringLiteral("SCOTT"), QStringLiteral("ITEMS"));
    QVERIFY(w.loadFile(book_));
    w.selectPart(1);
    w.setRowRange(1, 1);
    QVERIFY(w.next());
    QVERIFY(w.next());
    w.setMapping(3, 1);
    QCOMPARE(w.mapping().columnMap(), QList<int>({0, -1, 2, 1}));
    QVERIFY(w.next());
    w.commit();
    const auto row = session_.run([](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(QStringLiteral("SELECT ITEM, AMOUNT FROM ITEMS"), none);
      std::vector<Row> rows;
      r.cursor->fetch(2, rows);
      return rows;
    });
    QCOMPARE(int(row.size()), 1);
    QCOMPARE(row[0][0].toString(), QStringLiteral("1.25"));
    QVERIFY(row[0][1].isNull());
  }

  // Export into an SQLite file: several tables into new tables, one table
  // added to its namesake; a new table that already exists is refused and the
  // file's table keeps its rows.
  void accessDialogSqliteExport_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QList<int>>("factor");   // rows in each target / rows of its table
    QTest::newRow("several into new tables") << int(AccessTransferDialog::MultiExport) << QStringList{"EMP", "DEPT"}
                                             << QStringList{"EMP", "부서 사본"} << false << true << QList<int>{1, 1};
    QTest::newRow("one added to its namesake") << int(AccessTransferDialog::SingleExport) << QStringList{"DEPT"}
                                               << QStringList{"DEPT"} << true << true << QList<int>{2};
    QTest::newRow("a new table that exists") << int(AccessTransferDialog::MultiExport) << QStringList{"DEPT"}
                                             << QStringList{"DEPT"} << true << false << QList<int>{1};
  }
  void accessDialogSqliteExport() {
    QFETCH(int, mode);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, targets);
    QFETCH(bool, twice);
    QFETCH(bool, succeeds);
    QFETCH(QList<int>, factor);
    static int run = 0;
    const QString file = dir_->filePath(QStringLiteral("out-%1.sqlite").arg(++run));
    QFile::remove(file);
    AccessTransferDialog d(&session_);
    d.resize(1100, 700);
    d.show();
    d.setSqliteFile(file);
    d.setMode(AccessTransferDialog::Mode(mode));
    for (int i = 0; i < tables.size(); ++i) {
      d.selectOracleTable(tables[i]);
      if (mode == AccessTransferDialog::MultiExport) {
        d.addSelected();
        d.setTargetName(i, targets[i]);
      }
    }
    if (twice) {
      // The first run puts the table into the file.
      AccessTransferDialog first(&session_);
      first.setSqliteFile(file);
      first.setMode(AccessTransferDialog::SingleExport);
      first.selectOracleTable(tables[0]);
      QVERIFY2(first.start(), qPrintable(first.logText()));
    }
    QCOMPARE(d.start(), succeeds);
    for (int i = 0; i < targets.size(); ++i)
      QCOMPARE(sqliteCount(file, targets[i]), factor[i] * count(QStringLiteral("SCOTT.") + tables[i]));
    // Writing Access files is not offered; the reason is shown.
    auto *manage = d.findChild<QToolButton *>();
    QVERIFY(manage && manage->menu());
    for (QAction *a : manage->menu()->actions())
      if (a->text().startsWith(QStringLiteral("액세스 테이블"))) QVERIFY(!a->isEnabled());
    QVERIFY(!d.findChild<QLabel *>(QStringLiteral("noWriteReason"))->text().isEmpty());
    if (QTest::currentDataTag() == QLatin1String("several into new tables")) shoot(&d, QStringLiteral("import-6-access-dialog.png"));
  }

  // An Access table through the wizard into an existing table, columns
  // matched by name, every value as the file holds it; a name too long for
  // the target is a rejected row kept beside the file.
  void wizardAccessTable_data() {
    QTest::addColumn<int>("nameSize");
    QTest::addColumn<bool>("keepGood");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("rejected");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every row") << 40 << false << QString::fromUtf8("5 건중 5건 정상처리") << 0 << membersRows();
    QStringList fit = membersRows();
    fit.removeAt(1);
    QTest::newRow("a long name rejected, the rest kept") << 10 << true << QString::fromUtf8("5 건중 1건 Import Error") << 1 << fit;
    QTest::newRow("a long name rejected, all or nothing") << 10 << false << QString::fromUtf8("5 건중 1건 Import Error") << 1 << QStringList();
  }
  void wizardAccessTable() {
    QFETCH(int, nameSize);
    QFETCH(bool, keepGood);
    QFETCH(QString, summary);
    QFETCH(int, rejected);
    QFETCH(QStringList, expected);
    exec(QStringLiteral("CREATE TABLE MEMBERS (ID NUMBER(6), NAME VARCHAR2(%1), AGE NUMBER(3), SCORE NUMBER, "
                        "BALANCE NUMBER(14,4), JOINED DATE, ACTIVE NUMBER(1), NOTE VARCHAR2(100))").arg(nameSize));
    auto drop = qScopeGuard([this] { exec(QStringLiteral("DROP TABLE MEMBERS")); });
    const QString file = accessFile();
    QFile::remove(file + QStringLiteral(".rejected.xlsx"));
    ImportWizard w(&session_);
    w.setTarget(QStringLiteral("SCOTT"), QStringLiteral("MEMBERS"));
    QVERIFY(w.loadFile(file));
    QCOMPARE(w.partNames(), (QStringList{"Members", "Orders"}));
    w.selectPart(0);
    QVERIFY(w.next());
    QVERIFY(w.next());
    QCOMPARE(w.page(), int(ImportWizard::ComparePage));
    QCOMPARE(w.mapping().columnMap(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 8; ++i) QCOMPARE(w.mapping().origin(i), ImportColumnMapping::Origin::Name);
    w.setKeepGoodRows(keepGood);
    QVERIFY(w.next());
    QVERIFY2(w.summary().startsWith(summary), qPrintable(w.summary()));
    QCOMPARE(w.rejectedRowCount(), rejected);
    QCOMPARE(QFileInfo::exists(file + QStringLiteral(".rejected.xlsx")), rejected > 0);
    w.commit();
    QCOMPARE(rows(QStringLiteral("SELECT * FROM MEMBERS ORDER BY ID")), expected);
  }

  // Both Access tables into new tables (memo to CLOB, OLE object to BLOB,
  // the time-of-day column to DATE with a note), then one into its existing table with the default mapping: Rollback
  // leaves it as it was, Commit adds the rows.
  void accessDialogImport() {
    AccessTransferDialog d(&session_);
    QVERIFY(d.openAccessFile(accessFile()));
    d.setMode(AccessTransferDialog::MultiImport);
    const QStringList targets{"MDB_MEMBERS", "MDB_ORDERS"};
    for (int i = 0; i < targets.size(); ++i) {
      d.selectAccessTable(i);
      d.addSelected();
      d.setTargetName(i, targets[i]);
    }
    QVERIFY2(d.start(), qPrintable(d.logText()));
    // The time-of-day column became a DATE, and the log says so.
    QVERIFY2(d.logText().contains(QStringLiteral("MDB_ORDERS: DELIVER_AT: ")), qPrintable(d.logText()));
    d.commit();
    QVERIFY(d.oracleTables().contains(QStringLiteral("MDB_MEMBERS")));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM MDB_MEMBERS ORDER BY ID")), membersRows());
    QCOMPARE(rows(QStringLiteral("SELECT * FROM MDB_ORDERS ORDER BY ORDER_NO")),
             (QStringList{QString::fromUtf8("1001|1|노트북|1|배송 전에 연락 바랍니다.|89504E470D0A1A0A|1899-12-30 14:30:00"),
                          QString::fromUtf8("1002|3|Mouse|2|<null>|<null>|<null>"),
                          QString::fromUtf8("1003|1|키보드|10|Deliver to the front desk; 경비실에 맡겨 주세요.|0001FEFF|1899-12-30 09:00:00")}));
    d.setMode(AccessTransferDialog::SingleImport);
    d.selectAccessTable(0);
    d.selectOracleTable(QStringLiteral("MDB_MEMBERS"));
    QCOMPARE(d.mapping().mappedCount(), 8);
    QVERIFY2(d.start(), qPrintable(d.logText()));
    d.rollback();
    QCOMPARE(count(QStringLiteral("MDB_MEMBERS")), qint64(5));
    QVERIFY2(d.start(), qPrintable(d.logText()));
    d.commit();
    QCOMPARE(count(QStringLiteral("MDB_MEMBERS")), qint64(10));
  }
};

QTEST_MAIN(TestImportWizard)
#include "test_import_wizard.moc"
