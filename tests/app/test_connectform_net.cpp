// The connection dialog against a real listener: "연결테스트" and connecting
// in direct mode and through an alias of an Oracle home's names file go over
// the net driver to the listener's synthetic service.
#include "app/Prompter.h"
#include "app/ConnectDialog.h"
#include "app/core/ConnectionStore.h"
#include "app/core/PasswordVault.h"
#include "app/core/SessionLink.h"
#include "app/core/Settings.h"
#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;
using namespace quarn::net;

namespace {

// Nothing reaches the user's keychain from this test.
class NoVault : public PasswordVault {
public:
  bool isAvailable(QString *why) override {
    if (why) *why = QStringLiteral("no keychain in this test");
    return false;
  }
  std::optional<QString> read(const QString &, QString *) override { return std::nullopt; }
  bool write(const QString &, const QString &, QString *) override { return false; }
  bool remove(const QString &, QString *) override { return true; }
};

class FakePrompter : public Prompter {
public:
  QStringList informed, errors;
  bool ask(QWidget *, const QString &, const QString &) override { return true; }
  void inform(QWidget *, const QString &, const QString &text) override { informed << text; }
  void error(QWidget *, const QString &, const QString &text) override { errors << text; }
};

template <class T> T *child(QWidget *w, const char *name) {
  T *c = w->findChild<T *>(QString::fromLatin1(name));
  if (!c) qFatal("no child %s", name);
  return c;
}

bool writeFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TestConnectFormNet : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void directTestAndConnect();
  void aliasOfTheHomeConnectsWithFailover();

private:
  ConnectDialog::Options options();
  std::unique_ptr<NetListener> listener_;
  quint16 port_ = 0;
  quint16 deadPort_ = 0;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Settings> settings_;
  NoVault vault_;
  FakePrompter prompter_;
};

void TestConnectFormNet::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  registerBuiltinDrivers();
  if (!DriverRegistry::has(QStringLiteral("net"))) QSKIP("this build has no Oracle Net driver");
  ListenerOptions opts;
  opts.host = QStringLiteral("127.0.0.1");
  opts.port = 0;
  listener_ = std::make_unique<NetListener>(opts);
  auto synthetic = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return openSyntheticConnection(); });
  synthetic->addUser(QString::fromLatin1(kSyntheticUser), kSyntheticPassword);
  listener_->addService(QString::fromLatin1(kSyntheticService), synthetic);
  listener_->start();
  port_ = listener_->port();
  QTcpServer probe;
  QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
  deadPort_ = probe.serverPort();
}

void TestConnectFormNet::cleanupTestCase() {
  if (listener_) listener_->stop();
}

void TestConnectFormNet::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  settings_ = std::make_unique<Settings>(dir_->filePath("quarn.INI"), dir_->filePath("lang.ini"));
  prompter_ = FakePrompter{};
}

ConnectDialog::Options TestConnectFormNet::options() {
  ConnectDialog::Options o;
  o.storeDir = dir_->path();
  o.settings = settings_.get();
  o.vault = &vault_;
  o.prompter = &prompter_;
  OracleHomes::Context ctx;
  ctx.root = dir_->filePath("root");
  o.homes = ctx;
  return o;
}

void TestConnectFormNet::directTestAndConnect() {
  OraSessionLink s;
  ConnectDialog f(s, options());
  f.newEntry();
  auto *user = child<QLineEdit>(&f, "DirectUser");
  QTest::keyClicks(user, "bench");
  Q_EMIT user->editingFinished();
  child<QComboBox>(&f, "DirectServer")->setEditText("127.0.0.1");
  auto *port = child<QLineEdit>(&f, "DirectPort");
  port->setText(QString::number(port_));
  child<QLineEdit>(&f, "DirectSid")->setText("SN=SYNTHETIC");
  child<QLineEdit>(&f, "DirectPassword")->setText("bench");

  f.testConnection();
  QVERIFY2(prompter_.errors.isEmpty(), qPrintable(prompter_.errors.join('|')));
  QCOMPARE(prompter_.informed.size(), 1);
  QVERIFY(prompter_.informed.first().contains(QStringLiteral("연결 테스트를 성공했습니다")));

  // Nothing listens on the other port: the test fails with the driver's error.
  port->setText(QString::number(deadPort_));
  f.testConnection();
  QCOMPARE(prompter_.errors.size(), 1);
  QVERIFY2(prompter_.errors.first().contains(QStringLiteral("연결 테스트를 실패했습니다")) &&
               prompter_.errors.first().contains(QStringLiteral("ORA-")),
           qPrintable(prompter_.errors.first()));

  child<QLineEdit>(&f, "DirectPassword")->setText("wrong");
  port->setText(QString::number(port_));
  f.testConnection();
  QCOMPARE(prompter_.errors.size(), 2);
  QVERIFY2(prompter_.errors.last().contains(QStringLiteral("ORA-01017")), qPrintable(prompter_.errors.last()));

  child<QLineEdit>(&f, "DirectPassword")->setText("bench");
  prompter_.errors.clear();
  f.connectCurrent();
  QVERIFY2(f.isConnected(), qPrintable(prompter_.errors.join('|')));
  QVERIFY(s.isConnected());
  QCOMPARE(s.userName(), QStringLiteral("BENCH"));
  QCOMPARE(s.server(), QStringLiteral("127.0.0.1:%1:SN=SYNTHETIC").arg(port_));
  QVERIFY(s.direct());
  const SelectResult r = s.select(QStringLiteral("select * from synthetic_rows(3)"), 10);
  QCOMPARE(r.rows.size(), 3);
  s.close();
}

void TestConnectFormNet::aliasOfTheHomeConnectsWithFailover() {
  const QString home = dir_->filePath("root/opt/oracle/instantclient_21_9");
  QVERIFY(QDir().mkpath(home + "/network/admin"));
  const QByteArray live = QByteArray::number(port_), dead = QByteArray::number(deadPort_);
  QVERIFY(writeFile(home + "/network/admin/tnsnames.ora",
                    "SYN.WORLD =\n"
                    "  (DESCRIPTION =\n"
                    "    (ADDRESS_LIST =\n"
                    "      (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + dead + "))\n"
                    "      (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)(PORT = " + live + ")))\n"
                    "    (CONNECT_DATA = (SERVICE_NAME = SYNTHETIC)))\n"));
  ConnectionStore client(ConnectionStore::Kind::Client, dir_->filePath("Cons.dll"));
  ConnectionEntry c;
  c.userId = "BENCH";
  c.database = "SYN";
  c.oracleHome = "instantclient_21_9";
  c.auth = "Normal";
  c.connectTime = QDateTime::currentDateTime().addDays(1);
  client.append(c);
  QVERIFY(client.save());

  OraSessionLink s;
  ConnectDialog f(s, options());
  QCOMPARE(f.currentTab(), int(ConnectDialog::ClientTab));
  child<QLineEdit>(&f, "ClientPassword")->setText("bench");
  f.connectCurrent();
  QVERIFY2(f.isConnected(), qPrintable(prompter_.errors.join('|')));
  QCOMPARE(s.server(), QStringLiteral("SYN.WORLD"));
  QVERIFY(!s.direct());
  QCOMPARE(s.userName(), QStringLiteral("BENCH"));
  QCOMPARE(s.select(QStringLiteral("select * from synthetic_rows(2)"), 10).rows.size(), 2);
  s.close();
}

QTEST_MAIN(TestConnectFormNet)
#include "test_connectform_net.moc"
