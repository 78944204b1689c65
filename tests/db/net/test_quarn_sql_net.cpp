// quarn-sql over Oracle Net: the program beside this test connects to
// quarn-listener (serving a fresh embedded sample on a free loopback port)
// in direct mode and through a names-file alias.
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestQuarnSqlNet : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // The quarn-listener child process, started in initTestCase and stopped in cleanupTestCase.
  QProcess listener_;
  QString sqlProgram_;
  // The port read from the listener's first line of output.
  quint16 port_ = 0;
  quint16 deadPort_ = 0;   // nothing listens here: the address a failover skips

  struct Run {
    int code = -1;
    QString out, err;
  };

  // QUARN_PASSWORD, ORACLE_HOME and TNS_ADMIN are removed from the inherited environment, so
  // TNS_ADMIN points at a names file only when tnsAdmin is given. A failed start or an abnormal
  // exit yields code -1.
  Run run(const QStringList &args, const QString &tnsAdmin = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUARN_PASSWORD"));
    env.remove(QStringLiteral("ORACLE_HOME"));
    env.remove(QStringLiteral("TNS_ADMIN"));
    if (!tnsAdmin.isEmpty()) env.insert(QStringLiteral("TNS_ADMIN"), tnsAdmin);
    p.setProcessEnvironment(env);
    p.start(sqlProgram_, args);
    if (!p.waitForStarted(10000)) return Run{};
    // Closing stdin gives the program end of input instead of leaving it waiting for more.
    p.closeWriteChannel();
    // Waits up to 120 s, and stdout and stderr are read only after that.
    p.waitForFinished(120000);
    return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
               QString::fromUtf8(p.readAllStandardError())};
  }

  // Returns true only if the file opened and every byte was written.
  static bool writeFile(const QString &path, const QByteArray &text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
  }

  // Four aliases: SAMPLE_DB and SAMPLE_SID.WORLD reach the live port, SAMPLE_FAILOVER lists the
  // dead port before the live one, and SAMPLE_DEAD has only the dead port.
  QByteArray names() const {
    const QByteArray live = QByteArray::number(port_);
    const QByteArray dead = QByteArray::number(deadPort_);
    return "# loopback listener of the test\n"
           "SAMPLE_DB =\n"
           "  (DESCRIPTION =\n"
           "    (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + live + "))\n"
           "    (CONNECT_DATA = (SERVICE_NAME = SAMPLE)))\n"
           "SAMPLE_SID.WORLD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + live + "))\n"
           "  (CONNECT_DATA = (SID = SAMPLE)))\n"
           "SAMPLE_FAILOVER =\n"
           "  (DESCRIPTION = (CONNECT_TIMEOUT = 5)\n"
           "    (ADDRESS_LIST =\n"
           "      (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + dead + "))\n"
           "      (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + live + ")))\n"
           "    (CONNECT_DATA = (SERVICE_NAME = SAMPLE)))\n"
           "SAMPLE_DEAD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + dead + "))\n"
           "  (CONNECT_DATA = (SERVICE_NAME = SAMPLE)))\n";
  }

private slots:
  void initTestCase() {
    const QString bin = QCoreApplication::applicationDirPath();
    sqlProgram_ = bin + QStringLiteral("/quarn-sql");
    QVERIFY2(QFile::exists(sqlProgram_), qPrintable(sqlProgram_));
    // QUARN_TEST_TMP overrides the base directory, which otherwise is the system temp path.
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quarn-sql-net-XXXXXX"));
    QVERIFY(dir_->isValid());
    {
      // Binding port 0 gets a free port, which is released when probe is destroyed, leaving a port
      // with no listener.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      deadPort_ = probe.serverPort();
    }
    listener_.setProgram(bin + QStringLiteral("/quarn-listener"));
    // Port 0 lets the listener pick its own port. The database file lies in the new temporary
    // directory, so each run starts from a fresh sample.
    listener_.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QStringLiteral("0"), QStringLiteral("--db"), dir_->filePath(QStringLiteral("sample.qdb"))});
    // The listener's stderr is forwarded, while its stdout is kept so the port line can be read.
    listener_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener_.start();
    QVERIFY2(listener_.waitForStarted(10000), qPrintable(listener_.errorString()));
    // The first start builds the sample database before it listens.
    QByteArray line;
    QElapsedTimer t;
    t.start();
    // Reads until a full line arrives, for up to 180 s, and stops early if the listener exits.
    while (!line.contains('\n') && t.elapsed() < 180000 && listener_.state() == QProcess::Running) {
      listener_.waitForReadyRead(1000);
      line += listener_.readAllStandardOutput();
    }
    // The port is taken from the digits between ':' and ", services" in that line.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(":(\\d+), services")).match(QString::fromUtf8(line));
    QVERIFY2(m.hasMatch(), line.constData());
    port_ = quint16(m.captured(1).toUInt());
    // The names file can only be written now, because it embeds the port just parsed.
    QVERIFY(writeFile(dir_->filePath(QStringLiteral("tnsnames.ora")), names()));

    // Until the net driver is built in, quarn-sql can only say so.
    const Run probe = run({QStringLiteral("scott/tiger@127.0.0.1:%1/SAMPLE").arg(port_), QStringLiteral("-e"),
                           QStringLiteral("SELECT 1 FROM DUAL")});
    // A skip in initTestCase skips every test of this class.
    if (probe.err.contains(QStringLiteral("driver \"net\" is not available")))
      QSKIP("quarn-sql has no Oracle Net driver in this build");
  }

  // Terminates the listener first, and kills it if it has not exited within 10 s.
  void cleanupTestCase() {
    if (listener_.state() != QProcess::NotRunning) {
      listener_.terminate();
      if (!listener_.waitForFinished(10000)) listener_.kill();
    }
  }

  // Each row: the target after '@' ({port} is the listener's), whether the
  // names file is in TNS_ADMIN, the exit code and a text the output holds.
  void connects_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("names");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expect");
    QTest::newRow("host:port:SID") << "127.0.0.1:{port}:SAMPLE" << false << 0 << "ACCOUNTING";
    QTest::newRow("host:port:SN=service") << "127.0.0.1:{port}:SN=SAMPLE" << false << 0 << "ACCOUNTING";
    QTest::newRow("host:port/service") << "127.0.0.1:{port}/SAMPLE" << false << 0 << "ACCOUNTING";
    QTest::newRow("//host:port/service") << "//localhost:{port}/sample" << false << 0 << "ACCOUNTING";
    QTest::newRow("descriptor")
        << "\"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=127.0.0.1)(PORT={port}))(CONNECT_DATA=(SERVICE_NAME=SAMPLE)))\""
        << false << 0 << "ACCOUNTING";
    QTest::newRow("alias") << "SAMPLE_DB" << true << 0 << "ACCOUNTING";
    QTest::newRow("alias in lower case") << "sample_db" << true << 0 << "ACCOUNTING";
    QTest::newRow(".WORLD alias with a SID") << "SAMPLE_SID" << true << 0 << "ACCOUNTING";
    QTest::newRow("alias, first address down") << "SAMPLE_FAILOVER" << true << 0 << "ACCOUNTING";
    QTest::newRow("alias, nothing listening") << "SAMPLE_DEAD" << true << 1 << "ORA-12541";
    QTest::newRow("unknown alias") << "NO_SUCH_ALIAS" << true << 1 << "ORA-12154";
    QTest::newRow("alias without a names file") << "SAMPLE_DB" << false << 1 << "ORA-12154";
    QTest::newRow("unknown service") << "127.0.0.1:{port}/NO_SUCH_SERVICE" << false << 1 << "ORA-12514";
  }

  // Rows with names set run with TNS_ADMIN pointing at the directory holding tnsnames.ora.
  void connects() {
    QFETCH(QString, target);
    QFETCH(bool, names);
    QFETCH(int, code);
    QFETCH(QString, expect);
    target.replace(QStringLiteral("{port}"), QString::number(port_));
    const Run r = run({QStringLiteral("scott/tiger@") + target, QStringLiteral("-e"),
                       QStringLiteral("SELECT DNAME FROM DEPT WHERE DEPTNO = 10")},
                      names ? dir_->path() : QString());
    // The failure message carries the exit code, stdout and stderr.
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1\n%2\n---\n%3").arg(r.code).arg(r.out, r.err)));
    // Successful runs are checked in stdout and failing runs in stderr.
    QVERIFY2((code == 0 ? r.out : r.err).contains(expect), qPrintable(r.out + "\n---\n" + r.err));
    // A success must also leave stderr empty.
    if (code == 0) QVERIFY2(r.err.trimmed().isEmpty(), qPrintable(r.err));
  }

  // A wrong password must exit with 1 and ORA-01017. A correct logon through the names-file alias
  // must report SCOTT as the user.
  void wrongPasswordAndUserName() {
    const QString target = QStringLiteral("@127.0.0.1:%1/SAMPLE").arg(port_);
    Run r = run({QStringLiteral("scott/wrong") + target, QStringLiteral("-e"), QStringLiteral("SELECT 1 FROM DUAL")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ORA-01017")), qPrintable(r.err));
    r = run({QStringLiteral("scott/tiger@SAMPLE_DB"), QStringLiteral("-e"), QStringLiteral("SELECT USER FROM DUAL")},
            dir_->path());
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("SCOTT")), qPrintable(r.out));
  }
};

QTEST_GUILESS_MAIN(TestQuarnSqlNet)
#include "test_quarn_sql_net.moc"
