// The SQL help reference: the text source parses, every topic's example runs
// on the embedded sample database, and the store file keeps what the help
// window reads (categories, find by prefix, edits saved in authoring mode).
#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "workbench/core/SqlHelpStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

class TestSqlHelp : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void everyExampleRuns_data();
  void everyExampleRuns();
  void storeKeepsTopics();
  void wholeSummaryShown();
  void findByPrefix_data();
  void findByPrefix();
  void brokenStores_data();
  void brokenStores();
  void malformedSource_data();
  void malformedSource();

private:
  QTemporaryDir tmp_;
  std::unique_ptr<Session> session_;
  QList<SqlHelpTopic> topics_;
};

void TestSqlHelp::initTestCase() {
  QFile f(QStringLiteral(QUARN_HELP_SOURCE));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QString error;
  topics_ = SqlHelpStore::parseSource(QString::fromUtf8(f.readAll()), &error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  registerBuiltinDrivers();
  if (!DriverRegistry::has("embedded"))
    return;
  session_ = std::make_unique<Session>();
  session_->setUserName("SCOTT");
  session_->setPassword("tiger");
  session_->setServer("embedded:" + tmp_.filePath("sample.db"));
  session_->open();
}

void TestSqlHelp::everyExampleRuns_data() {
  QTest::addColumn<int>("index");
  for (int i = 0; i < topics_.size(); ++i) {
    const SqlHelpTopic &t = topics_[i];
    QTest::addRow("%s %s", qPrintable(t.category), qPrintable(t.name)) << i;
  }
}

void TestSqlHelp::everyExampleRuns() {
  QFETCH(int, index);
  const SqlHelpTopic &t = topics_[index];
  QVERIFY(!t.summary.isEmpty());
  QVERIFY(!t.body.isEmpty() || !t.syntax.isEmpty());
  QVERIFY(!t.example.isEmpty());
  QVERIFY(t.comment.contains(t.name.toHtmlEscaped()));
  for (const SqlHelpTopic &o : topics_)
    if (&o != &t)
      QVERIFY2(o.name != t.name || o.category != t.category, "topic written twice");
  if (!session_)
    QSKIP("embedded database not built");
  Query q(session_.get());
  for (const QString &s : t.example) {
    q.close();
    q.setSQL(s);
    try {
      if (q.isQuery()) {
        q.open();
        q.fetchMore(1000);
      } else {
        q.execute();
      }
    } catch (const DbException &e) {
      Query r(session_.get());
      r.setSQL(QStringLiteral("ROLLBACK"));
      r.execute();
      QFAIL(qPrintable(s + QStringLiteral("\n=> ") + e.error().message));
    }
  }
  q.close();
  q.setSQL(QStringLiteral("ROLLBACK"));
  q.execute();
}

void TestSqlHelp::storeKeepsTopics() {
  const QString path = tmp_.filePath(SqlHelpStore::fileName());
  QString error;
  QVERIFY2(SqlHelpStore::write(path, topics_, &error), qPrintable(error));
  SqlHelpStore store;
  QVERIFY2(store.load(path, &error), qPrintable(error));
  QCOMPARE(store.topics().size(), topics_.size());
  const QList<SqlHelpTopic> functions = store.topicsOf(QStringLiteral("04"));
  QVERIFY(!functions.isEmpty());
  for (int i = 1; i < functions.size(); ++i)
    QVERIFY(functions[i - 1].name < functions[i].name);
  const int decode = store.find(QStringLiteral("04"), QStringLiteral("DECODE"));
  QVERIFY(decode >= 0);
  store.update(QStringLiteral("04"), QStringLiteral("DECODE"), QStringLiteral("edited"), QStringLiteral("<p>new</p>"));
  QVERIFY2(store.save(&error), qPrintable(error));
  SqlHelpStore again;
  QVERIFY(again.load(path, &error));
  const SqlHelpTopic t = again.topicsOf(QStringLiteral("04")).at(decode);
  QCOMPARE(t.summary, QStringLiteral("edited"));
  QCOMPARE(t.comment, QStringLiteral("<p>new</p>"));
  QCOMPARE(again.topics().size(), topics_.size());
}

// A summary longer than the store's summary column still shows whole in the
// topic's text, semicolons and all.
void TestSqlHelp::wholeSummaryShown() {
  const QString summary = QStringLiteral("expr를 search와 차례로 비교해 같으면 그 result, 없으면 default(없으면 NULL) / Compares expr with "
                                         "each search in turn; returns the matching result, else default or NULL");
  QString error;
  const QList<SqlHelpTopic> t = SqlHelpStore::parseSource(QStringLiteral("@@ 04 DECODE\n= ") + summary + QStringLiteral("\nbody\n"), &error);
  QCOMPARE(t.size(), 1);
  QVERIFY2(t[0].comment.contains(summary.toHtmlEscaped()), qPrintable(t[0].comment));
  QVERIFY(summary.startsWith(t[0].summary));
  const QString path = tmp_.filePath(QStringLiteral("summary.db"));
  QVERIFY2(SqlHelpStore::write(path, t, &error), qPrintable(error));
  SqlHelpStore store;
  QVERIFY2(store.load(path, &error), qPrintable(error));
  QVERIFY(store.topics().value(0).comment.contains(summary.toHtmlEscaped()));
}

void TestSqlHelp::findByPrefix_data() {
  QTest::addColumn<QString>("category");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("found");
  QTest::newRow("function") << "04" << "DEC" << "DECODE";
  QTest::newRow("case-sensitive") << "04" << "dec" << "";
  QTest::newRow("other category") << "01" << "DECODE" << "";
  QTest::newRow("statement") << "02" << "CREATE T" << "CREATE TABLE";
}

void TestSqlHelp::findByPrefix() {
  QFETCH(QString, category);
  QFETCH(QString, prefix);
  QFETCH(QString, found);
  const QString path = tmp_.filePath("find.dll");
  QVERIFY(SqlHelpStore::write(path, topics_));
  SqlHelpStore store;
  QVERIFY(store.load(path));
  const int i = store.find(category, prefix);
  QCOMPARE(i < 0 ? QString() : store.topicsOf(category).at(i).name, found);
}

void TestSqlHelp::brokenStores_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("create");
  QTest::newRow("missing") << QByteArray() << false;
  QTest::newRow("not a database") << QByteArray("MZ\x90\x00 not sqlite at all", 22) << true;
  QTest::newRow("empty file") << QByteArray() << true;
}

void TestSqlHelp::brokenStores() {
  QFETCH(QByteArray, content);
  QFETCH(bool, create);
  const QString path = tmp_.filePath("broken.dll");
  QFile::remove(path);
  if (create) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  SqlHelpStore store;
  QString error;
  QVERIFY(!store.load(path, &error));
  QVERIFY(!store.isOpen());
  QVERIFY(error.contains(path));
  QVERIFY(!store.save(&error));
}

void TestSqlHelp::malformedSource_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("topics");
  QTest::newRow("bad category") << "@@ 09 X\n= y\n" << 0;
  QTest::newRow("text before topic") << "hello\n@@ 01 A\n" << 0;
  QTest::newRow("continuation first") << "@@ 01 A\n.. x\n" << 1;
  QTest::newRow("good") << "@@ 01 A\n= s\n>> SELECT 1 FROM DUAL\n" << 1;
}

void TestSqlHelp::malformedSource() {
  QFETCH(QString, source);
  QFETCH(int, topics);
  QString error;
  QCOMPARE(SqlHelpStore::parseSource(source, &error).size(), topics);
  QCOMPARE(error.isEmpty(), QTest::currentDataTag() == QLatin1String("good"));
}

QTEST_MAIN(TestSqlHelp)
#include "test_sql_help.moc"
