// quarn-sql as a user runs it: the program beside this test, on a fresh
// embedded database file.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestQuarnSql : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString program_;
  QString target_;

  struct Run {
    int code = -1;
    QString out, err;
  };

  Run run(const QStringList &args, const QByteArray &input = QByteArray(), const QString &password = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUARN_PASSWORD"));
    if (!password.isNull()) env.insert(QStringLiteral("QUARN_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(program_, args);
    if (!p.waitForStarted(10000)) return Run{};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
               QString::fromUtf8(p.readAllStandardError())};
  }

private slots:
  void initTestCase() {
    program_ = QCoreApplication::applicationDirPath() + QStringLiteral("/quarn-sql");
    QVERIFY2(QFile::exists(program_), qPrintable(program_));
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quarn-sql-XXXXXX"));
    target_ = QStringLiteral("@embedded:") + dir_->filePath(QStringLiteral("cli.qdb"));
  }

  void statements_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("outContains");
    QTest::addColumn<QStringList>("errContains");
    QTest::newRow("aligned table")
        << QStringList{"-e", "SELECT DEPTNO, DNAME, LOC FROM DEPT ORDER BY DEPTNO"} << 0
        << QStringList{"DEPTNO DNAME      LOC\n", "------ ---------- --------\n", "    10 ACCOUNTING NEW YORK\n",
                       "4 rows selected."}
        << QStringList{};
    QTest::newRow("no rows") << QStringList{"-e", "SELECT * FROM DEPT WHERE 1 = 0"} << 0 << QStringList{"no rows selected"}
                             << QStringList{};
    QTest::newRow("dml count") << QStringList{"-e", "UPDATE EMP SET SAL = SAL WHERE DEPTNO = 20;"} << 0
                               << QStringList{"5 rows updated."} << QStringList{};
    QTest::newRow("error with position")
        << QStringList{"-e", "SELECT 1 FROM DUAL;\nSELECT *\n  FROM NO_SUCH_TABLE;"} << 1 << QStringList{"1 row selected."}
        << QStringList{"ORA-00942: table or view does not exist", "ERROR at line 3"};
    QTest::newRow("later statements still run") << QStringList{"-e", "SELECT * FROM NOPE", "-e", "SELECT 'ok' R FROM DUAL"}
                                                << 1 << QStringList{"ok"} << QStringList{"ORA-00942"};
  }
  void statements() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QStringList, outContains);
    QFETCH(QStringList, errContains);
    const Run r = run(QStringList{QStringLiteral("scott/tiger") + target_} + args);
    for (const QString &s : outContains) QVERIFY2(r.out.contains(s), qPrintable(r.out + "\n---\n" + r.err));
    for (const QString &s : errContains) QVERIFY2(r.err.contains(s), qPrintable(r.err));
    QCOMPARE(r.code, code);
  }

  void plsqlBlockEndsWithSlash() {
    const Run r = run({QStringLiteral("scott/tiger") + target_, QStringLiteral("-e"),
                       QStringLiteral("BEGIN\n  NULL;\nEND;\n/\nSELECT 'after' A FROM DUAL;")});
    if (r.err.contains(QStringLiteral("PL/SQL is not supported"))) QSKIP("this build of the embedded database has no PL/SQL");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("PL/SQL procedure successfully completed.")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("after")));
  }

  void csvQuotesAndNulls() {
    const Run r = run({QStringLiteral("--csv"), QStringLiteral("scott/tiger") + target_, QStringLiteral("-e"),
                       QStringLiteral("SELECT 'a,b' X, 'say \"hi\"' Y, NULL Z, 'l1' || CHR(10) || 'l2' W, 7 N FROM DUAL")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("X,Y,Z,W,N\r\n\"a,b\",\"say \"\"hi\"\"\",,\"l1\nl2\",7\r\n"));
    QVERIFY(r.err.contains(QStringLiteral("1 row selected.")));   // messages stay out of the CSV
  }

  // Under --csv standard output holds the rows and nothing else, so
  // "quarn-sql --csv ... > out.csv" gives a clean file; every other text
  // (feedback, PROMPT, server output) goes to standard error.
  void csvStandardOutputIsOnlyCsv_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("errContains");
    QTest::newRow("one query") << QStringLiteral("SELECT DEPTNO, DNAME FROM DEPT ORDER BY DEPTNO")
                               << QStringLiteral("DEPTNO,DNAME\r\n10,ACCOUNTING\r\n20,RESEARCH\r\n30,SALES\r\n40,OPERATIONS\r\n")
                               << QStringList{"4 rows selected."};
    QTest::newRow("no rows") << QStringLiteral("SELECT DNAME FROM DEPT WHERE 1 = 0") << QStringLiteral("DNAME\r\n")
                             << QStringList{"no rows selected"};
    QTest::newRow("dml and prompt around a query")
        << QStringLiteral("UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10;\nPROMPT made it\nSELECT DNAME FROM DEPT WHERE DEPTNO = 10;")
        << QStringLiteral("DNAME\r\nACCOUNTING\r\n") << QStringList{"1 row updated.", "made it", "1 row selected."};
    QTest::newRow("two results, a blank line apart")
        << QStringLiteral("SELECT 1 A FROM DUAL;\nSELECT 2 B FROM DUAL;") << QStringLiteral("A\r\n1\r\n\r\nB\r\n2\r\n")
        << QStringList{"1 row selected."};
    QTest::newRow("server output") << QStringLiteral("SET SERVEROUTPUT ON\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('from plsql');\nEND;\n/\nSELECT 1 A FROM DUAL;")
                                   << QStringLiteral("A\r\n1\r\n") << QStringList{"from plsql"};
  }
  void csvStandardOutputIsOnlyCsv() {
    QFETCH(QString, sql);
    QFETCH(QString, out);
    QFETCH(QStringList, errContains);
    const Run r = run({QStringLiteral("--csv"), QStringLiteral("scott/tiger") + target_, QStringLiteral("-e"), sql});
    if (r.err.contains(QStringLiteral("PL/SQL is not supported"))) QSKIP("this build of the embedded database has no PL/SQL");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
    for (const QString &s : errContains) QVERIFY2(r.err.contains(s), qPrintable(r.err));
  }

  void statementsFromFileAndInput() {
    const QString file = dir_->filePath(QStringLiteral("s.sql"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("-- two statements\nSELECT COUNT(*) C FROM EMP;\nSELECT 'x;y' S\n  FROM DUAL\n/\n");
    f.close();
    Run r = run({QStringLiteral("scott/tiger") + target_, QStringLiteral("-f"), file});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("14")) && r.out.contains(QStringLiteral("x;y")), qPrintable(r.out));
    r = run({QStringLiteral("scott/tiger") + target_}, "SELECT DNAME FROM DEPT\n WHERE DEPTNO = 30;\nPROMPT done\n");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("SALES")) && r.out.contains(QStringLiteral("done")), qPrintable(r.out));
  }

  void passwordFromEnvironment() {
    Run r = run({QStringLiteral("scott") + target_, QStringLiteral("-e"), QStringLiteral("SELECT USER FROM DUAL")}, {},
                QStringLiteral("tiger"));
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("SCOTT")));
    r = run({QStringLiteral("scott") + target_, QStringLiteral("-e"), QStringLiteral("SELECT 1 FROM DUAL")}, {},
            QStringLiteral("wrong"));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("ORA-01017")));
  }

  void badCommandLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no connect") << QStringList{};
    QTest::newRow("no target") << QStringList{"scott/tiger"};
    QTest::newRow("-e without text") << QStringList{"scott/tiger@embedded", "-e"};
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "scott/tiger@embedded"};
  }
  void badCommandLines() {
    QFETCH(QStringList, args);
    const Run r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("Usage:")) || r.err.contains(QStringLiteral("CONNECT")));
  }

  void workIsKeptAtTheEnd() {
    Run r = run({QStringLiteral("scott/tiger") + target_, QStringLiteral("-e"),
                 QStringLiteral("INSERT INTO BONUS (ENAME, JOB, SAL, COMM) VALUES ('CLI', 'TEST', 1, 2)")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("1 row created.")));
    r = run({QStringLiteral("--csv"), QStringLiteral("scott/tiger") + target_, QStringLiteral("-e"),
             QStringLiteral("SELECT COUNT(*) FROM BONUS WHERE ENAME = 'CLI'")});
    QCOMPARE(r.out.section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("1"));
  }
};

QTEST_GUILESS_MAIN(TestQuarnSql)
#include "test_quarn_sql.moc"
