// quarn-sql with SET SERVEROUTPUT ON: DBMS_OUTPUT printed after each call,
// PL/SQL blocks ended by '/', EXEC calls.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestPlsqlServerOutput : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  QString program_;

  struct Run {
    int code = -1;
    QString out, err;
  };

  Run run(const QByteArray &input) {
    QProcess p;
    p.start(program_, {QStringLiteral("scott/tiger@embedded:") + dir_->filePath(QStringLiteral("cli.qdb"))});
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
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/plsql-cli-XXXXXX"));
  }

  void serverOutput() {
    const Run r = run("BEGIN DBMS_OUTPUT.PUT_LINE('before'); END;\n/\n"
                      "SET SERVEROUTPUT ON SIZE 5000\n"
                      "SHOW SERVEROUTPUT\n"
                      "DECLARE\n  n NUMBER := 6;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('n * 7 = ' || n * 7);\n  DBMS_OUTPUT.PUT_LINE('한글 줄');\nEND;\n/\n"
                      "EXEC show_dept(40)\n"
                      "SELECT get_dname(10) FROM dual;\n"
                      "SET SERVEROUT OFF\n"
                      "BEGIN DBMS_OUTPUT.PUT_LINE('after'); END;\n/\n"
                      "SET SERVEROUTPUT MAYBE\n");
    QCOMPARE(r.code, 0);
    QVERIFY2(!r.out.contains(QStringLiteral("before")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("after")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("serveroutput ON SIZE 5000 FORMAT WORD_WRAPPED\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("n * 7 = 42\n한글 줄\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Department 40: OPERATIONS\n0 employee(s)\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("ACCOUNTING")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("PL/SQL procedure successfully completed.")), qPrintable(r.out));
    QVERIFY2(r.err.contains(QStringLiteral("SP2-0265")), qPrintable(r.err));
  }

  void failingCall() {
    const Run r = run("SET SERVEROUTPUT ON\n"
                      "BEGIN\n  DBMS_OUTPUT.PUT_LINE('partial');\n  RAISE_APPLICATION_ERROR(-20001, 'stop');\nEND;\n/\n"
                      "EXEC no_such_proc\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ORA-20001: stop\nORA-06512: at line 3")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("PLS-00201: identifier 'NO_SUCH_PROC' must be declared")), qPrintable(r.err));
  }
};

QTEST_GUILESS_MAIN(TestPlsqlServerOutput)
#include "test_plsql_serveroutput.moc"
