// quarn-sql --format as a filter: no connection, standard input to standard
// output, the line ends of the input kept.

#include "workbench/core/SqlFormatter.h"

#include <QProcess>
#include <QTest>

using namespace quarn;

namespace {

struct Run {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

Run quarnSql(const QStringList &args, const QByteArray &input)
{
  QProcess p;
  p.start(QStringLiteral(QUARN_SQL_PROGRAM), args);
  p.write(input);
  p.closeWriteChannel();
  Run r;
  if (!p.waitForFinished(60000))
    return r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

} // namespace

class TestSqlFormatterCli : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void formatsStandardInput_data();
  void formatsStandardInput();
  void formatsTextsAndFiles();
  void unreadableFileFails();
};

void TestSqlFormatterCli::formatsStandardInput_data()
{
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray banner = sqlFormatBanner().toUtf8();
  QTest::newRow("LF") << QByteArray("select a, b from t -- 목록\n")
                      << banner + "\nSELECT A\n   , B\n  FROM T -- 목록\n";
  QTest::newRow("CR LF") << QByteArray("select a\r\nfrom t\r\n")
                         << banner + "\r\nSELECT A\r\n  FROM T\r\n";
  QTest::newRow("formatted again") << banner + "\nSELECT A\n  FROM T\n" << banner + "\nSELECT A\n  FROM T\n";
}

void TestSqlFormatterCli::formatsStandardInput()
{
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, expected);
  const Run r = quarnSql({QStringLiteral("--format")}, input);
  QCOMPARE(r.status, 0);
  QCOMPARE(r.out, expected);
  QCOMPARE(r.err, QByteArray());
}

void TestSqlFormatterCli::formatsTextsAndFiles()
{
  const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
  QDir().mkpath(base);
  QTemporaryDir dir(base + QStringLiteral("/fmtcli-XXXXXX"));
  QVERIFY(dir.isValid());
  QFile f(dir.filePath(QStringLiteral("q.sql")));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("delete from t where a = 1 and b = 2\n");
  f.close();
  const Run r = quarnSql({QStringLiteral("--format"), QStringLiteral("-e"), QStringLiteral("select 1 from dual"),
                          QStringLiteral("-f"), f.fileName()},
                         QByteArray());
  QCOMPARE(r.status, 0);
  const QByteArray banner = sqlFormatBanner().toUtf8();
  QCOMPARE(r.out, banner + "\nSELECT 1\n  FROM DUAL\n" + banner
                    + "\nDELETE\n  FROM T\n WHERE A = 1\n     AND B = 2\n");
}

void TestSqlFormatterCli::unreadableFileFails()
{
  const Run r = quarnSql({QStringLiteral("--format"), QStringLiteral("-f"), QStringLiteral("/nonexistent/q.sql")},
                         QByteArray());
  QCOMPARE(r.status, 1);
  QVERIFY(r.err.contains("/nonexistent/q.sql"));
}

QTEST_GUILESS_MAIN(TestSqlFormatterCli)
#include "test_sql_formatter_cli.moc"
