// quarn-sql CONNECT --ddl OWNER.NAME[:TYPE] as a user runs it.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestDdlTool : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void ddl_data();
  void ddl();

private:
  QTemporaryDir dir_;
};

void TestDdlTool::ddl_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("exitCode");
  // The tool prints successful output to stdout and failures to stderr, and the ddl() test reads
  // the stream that matches the row's exit code.
  QTest::addColumn<QString>("out");   // expected in stdout (exit 0) or stderr
  QTest::newRow("table") << "SCOTT.EMP" << 0
                         << "/* 테이블 삭제 Quarn V1.0 */ \nDROP TABLE SCOTT.EMP CASCADE CONSTRAINTS;\n\n/* 테이블 생성 Quarn V1.0 */ \n"
                            "CREATE TABLE SCOTT.EMP\n";
  // A lower-case name with no owner must still resolve to the connecting user's EMP; the expected
  // text is the foreign-key clause of that table's script.
  QTest::newRow("own object, any case") << "emp" << 0 << "REFERENCES SCOTT.DEPT( DEPTNO ));";
  QTest::newRow("type given") << "SCOTT.PK_DEPT:index" << 0
                              << "/* 인덱스 생성(PK_DEPT) Quarn V1.0 */ \nCREATE UNIQUE INDEX SCOTT.PK_DEPT ON SCOTT.DEPT\n    ( DEPTNO );\n";
  QTest::newRow("constraint") << "SCOTT.FK_DEPTNO:CONSTRAINT" << 0 << "    FOREIGN KEY ( DEPTNO )\n";
  // A missing object and a type that does not match exit with 1, and a target not of the form
  // OWNER.NAME[:TYPE] exits with 2, each naming the target on stderr.
  QTest::newRow("missing object") << "SCOTT.NOPE" << 1 << "SCOTT.NOPE";
  QTest::newRow("wrong type") << "SCOTT.EMP:SEQUENCE" << 1 << "-- SCOTT.EMP: ";
  QTest::newRow("malformed") << "a.b.c" << 2 << "OWNER.NAME[:TYPE]";
}

void TestDdlTool::ddl() {
  QFETCH(QString, target);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QProcess p;
  p.start(QStringLiteral(QUARN_SQL_PATH),
          {QStringLiteral("SCOTT/tiger@embedded:") + dir_.filePath(QStringLiteral("tool.qdb")), QStringLiteral("--ddl"), target});
  // The test fails if the tool has not exited within 120 seconds.
  QVERIFY(p.waitForFinished(120000));
  const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
  const QString stdErr = QString::fromUtf8(p.readAllStandardError());
  QCOMPARE(p.exitCode(), exitCode);
  // On a mismatch both streams are printed together to show where the text went.
  QVERIFY2((exitCode == 0 ? stdOut : stdErr).contains(out), qPrintable(stdOut + stdErr));
  // Terminal output: LF line ends only.
  QVERIFY(!stdOut.contains(QLatin1Char('\r')));
  // A failed run must leave stdout empty, so only stderr carries the error.
  if (exitCode != 0) QVERIFY(stdOut.isEmpty());
}

QTEST_MAIN(TestDdlTool)
#include "test_ddl_tool.moc"
