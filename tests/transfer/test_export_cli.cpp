// quarn-sql --export as a script uses it, on a fresh embedded database: the
// file is read back by Python, failures give a non-zero status and leave an
// earlier file as it was.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestExportCli : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString program_, target_;

  struct Run {
    int code = -1;
    QString out, err;
  };
  static Run run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) return {};
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

private slots:
  void initTestCase() {
    program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/quarn-sql");
    QVERIFY2(QFile::exists(program_), qPrintable(program_));
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/export-cli-XXXXXX"));
    target_ = QStringLiteral("scott/tiger@embedded:") + dir_->filePath(QStringLiteral("cli.qdb"));
  }

  void formats_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader");
    QTest::newRow("csv") << "dept.csv"
                         << "import csv,json,sys\nprint(json.dumps(list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))))";
    QTest::newRow("xlsx") << "dept.xlsx"
                          << "import json,sys,openpyxl\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(json.dumps([[str(c.value) for c in r] for r in ws.iter_rows()]))";
    QTest::newRow("sqlite") << "dept.sqlite"
                            << "import json,sys,sqlite3\nc=sqlite3.connect(sys.argv[1])\n"
                               "print(json.dumps([['DEPTNO','DNAME','LOC']]+[[str(x) for x in r] for r in c.execute('SELECT * FROM DEPTS')]))";
  }
  void formats() {
    QFETCH(QString, file);
    QFETCH(QString, reader);
    const QString f = dir_->filePath(file);
    const Run r = run(program_, {target_, QStringLiteral("--export"), f, QStringLiteral("--title"), QStringLiteral("DEPTS"),
                                 QStringLiteral("-e"), QStringLiteral("SELECT DEPTNO, DNAME, LOC FROM DEPT ORDER BY DEPTNO")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("4")), qPrintable(r.err));   // progress and the count on standard error
    const Run py = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), reader, f});
    QVERIFY2(py.code == 0, qPrintable(py.err));
    QJsonArray rows = QJsonDocument::fromJson(py.out.toUtf8()).array();
    if (file.endsWith(QLatin1String(".csv"))) rows.removeFirst();   // the title line
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("DNAME"));
    QCOMPARE(rows.at(1).toArray().at(1).toString(), QStringLiteral("ACCOUNTING"));
  }

  void failures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("bad statement") << "keep.csv" << "SELECT * FROM NO_SUCH_TABLE" << "ORA-00942";
    QTest::newRow("unknown extension") << "keep.abc" << "SELECT * FROM DEPT" << ".abc";
    QTest::newRow("two statements") << "keep.csv" << "SELECT 1 FROM DUAL; SELECT 2 FROM DUAL" << "--export";
  }
  void failures() {
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    const QString f = dir_->filePath(file);
    QFile old(f);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content\n");
    old.close();
    const Run r = run(program_, {target_, QStringLiteral("--export"), f, QStringLiteral("-e"), sql});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old content\n"));
  }
};

QTEST_GUILESS_MAIN(TestExportCli)
#include "test_export_cli.moc"
