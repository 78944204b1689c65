#include "app/Prompter.h"
#include "app/ConnectDialog.h"
#include "app/core/PasswordVault.h"
#include "app/core/SessionLink.h"
#include "app/core/Settings.h"
#include "db/DbError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quarn;

namespace {

// Test double of the keychain.
class FakeVault : public PasswordVault {
public:
  bool available = true;
  QMap<QString, QString> kept;
  bool isAvailable(QString *why) override {
    if (!available && why)
      *why = QStringLiteral("no keychain service in this test");
    return available;
  }
  std::optional<QString> read(const QString &key, QString *) override {
    if (!available || !kept.contains(key))
      return std::nullopt;
    return kept.value(key);
  }
  bool write(const QString &key, const QString &pw, QString *) override {
    if (!available)
      return false;
    kept.insert(key, pw);
    return true;
  }
  bool remove(const QString &key, QString *) override {
    kept.remove(key);
    return true;
  }
};

class FakePrompter : public Prompter {
public:
  QStringList informed, errors;
  bool ask(QWidget *, const QString &, const QString &) override { return true; }
  void inform(QWidget *, const QString &, const QString &text) override { informed << text; }
  void error(QWidget *, const QString &, const QString &text) override { errors << text; }
};

class FakeSession : public SessionLink {
public:
  ConnectParams opened;
  QStringList statements;
  std::optional<DbException> failWith;
  bool connected = false;
  void open(const ConnectParams &p) override {
    if (failWith)
      throw *failWith;
    opened = p;
    connected = true;
  }
  void close() override { connected = false; }
  void reconnect() override {}
  bool isConnected() const override { return connected; }
  void ping() override {}
  bool inTransaction() const override { return false; }
  void startTransaction() override {}
  void commit() override {}
  void rollback() override {}
  QString serverVersion() const override { return QStringLiteral("test"); }
  QString userName() const override { return opened.user; }
  ConnectParams params() const override { return opened; }
  void setOptimizerMode(OptimizerMode) override {}
  OptimizerMode optimizerMode() const override { return OptimizerMode::Default; }
  SelectResult select(const QString &sql, int) override {
    statements << sql;
    return {};
  }
};

template <class T> T *child(QWidget *w, const char *name) {
  T *c = w->findChild<T *>(QString::fromLatin1(name));
  if (!c)
    qFatal("no child %s", name);
  return c;
}

} // namespace

class TestConnectForm : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void firstStartOffersTheSample();
  void keptPasswordGoesToTheVaultOnly();
  void uncheckingSaveForgetsThePassword();
  void withoutKeychainSaveIsDisabled();
  void brokenStoreOpensWithMessage();
  void directFormsAndMissingDriver();
  void tabOfTheLatestConnection();
  void deletingLastRowFocusesPrevious();
  void smallBehaviours();
  void aliasResolvesThroughNamesFile();
  void autoConnectOnlyWhenAllowed();
  void languageStatement();

private:
  ConnectDialog::Options options();
  QString storeFile(const char *n) const { return dir_->filePath(QString::fromLatin1(n)); }
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Settings> settings_;
  FakeVault vault_;
  FakePrompter prompter_;
};

void TestConnectForm::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void TestConnectForm::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  settings_ = std::make_unique<Settings>(dir_->filePath("quarn.INI"), dir_->filePath("lang.ini"));
  vault_ = FakeVault{};
  prompter_ = FakePrompter{};
}

void TestConnectForm::cleanup() { settings_.reset(); }

ConnectDialog::Options TestConnectForm::options() {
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

void TestConnectForm::firstStartOffersTheSample() {
  FakeSession s;
  ConnectDialog f(s, options());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  auto *list = child<QTreeWidget>(&f, "DirectList");
  QCOMPARE(list->topLevelItemCount(), 1);
  QVERIFY(list->topLevelItem(0)->text(2).contains(QStringLiteral("내장 샘플")));
  QCOMPARE(f.currentTab(), int(ConnectDialog::DirectTab));
  QCOMPARE(f.currentEntry(ConnectDialog::DirectTab), 0);
  QVERIFY(QFile::exists(storeFile("Conn.dll")));
  // One double-click connects.
  const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QVERIFY2(f.isConnected(), qPrintable(prompter_.errors.join("|")));
  QCOMPARE(f.result(), int(QDialog::Accepted));
  QCOMPARE(s.opened.driver, QStringLiteral("embedded"));
  QCOMPARE(s.opened.user, QStringLiteral("SCOTT"));
  QCOMPARE(s.opened.password, QStringLiteral("tiger"));
  QCOMPARE(s.statements.size(), 1);
  QVERIFY(s.statements.front().contains("NLS_LANGUAGE= 'KOREAN'"));
  QVERIFY(prompter_.errors.isEmpty());
  // The INI learns only that a connection succeeded.
  QCOMPARE(settings_->text(Settings::DatabaseLastConnect), QStringLiteral("1"));
}

void TestConnectForm::keptPasswordGoesToTheVaultOnly() {
  const QString secret = QStringLiteral("s3cr3t-Pa55");
  {
    FakeSession s;
    ConnectDialog f(s, options());
    f.newEntry();
    QTest::keyClicks(child<QLineEdit>(&f, "DirectUser"), "hr");
    child<QLineEdit>(&f, "DirectUser")->editingFinished();
    child<QComboBox>(&f, "DirectServer")->setEditText("db1.example.com");
    QTest::keyClicks(child<QLineEdit>(&f, "DirectSid"), "SN=orclpdb");
    child<QCheckBox>(&f, "DirectSavePassword")->setChecked(true);
    child<QLineEdit>(&f, "DirectPassword")->setText(secret);
    f.saveEntry();
    QVERIFY(prompter_.errors.isEmpty());
    QCOMPARE(vault_.kept.size(), 1);
    QCOMPARE(vault_.kept.first(), secret);
    QVERIFY(vault_.kept.firstKey().contains("HR@db1.example.com:1521:SN=orclpdb"));
    // Connecting records the success, not the password.
    f.connectCurrent();
    QVERIFY(f.isConnected());
    QCOMPARE(s.opened.server, QStringLiteral("db1.example.com:1521:SN=orclpdb"));
    QCOMPARE(s.opened.password, secret);
  }
  for (const char *file : {"Conn.dll", "quarn.INI"}) {
    QFile f(storeFile(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY2(!bytes.contains(secret.toUtf8()) && !bytes.contains(secret.toLatin1().toHex()), file);
  }
  // Next showing: the entry is current and its password comes from the vault.
  FakeSession s;
  ConnectDialog f(s, options());
  const int cur = f.currentEntry(ConnectDialog::DirectTab);
  QCOMPARE(f.store(ConnectDialog::DirectTab).at(cur).userId, QStringLiteral("HR"));
  QCOMPARE(child<QLineEdit>(&f, "DirectPassword")->text(), secret);
}

void TestConnectForm::uncheckingSaveForgetsThePassword() {
  FakeSession s;
  ConnectDialog f(s, options());
  f.newEntry();
  child<QLineEdit>(&f, "DirectUser")->setText("A");
  child<QLineEdit>(&f, "DirectUser")->textEdited("A");
  child<QComboBox>(&f, "DirectServer")->setEditText("h");
  child<QLineEdit>(&f, "DirectSid")->setText("X");
  child<QLineEdit>(&f, "DirectSid")->textEdited("X");
  child<QCheckBox>(&f, "DirectSavePassword")->setChecked(true);
  child<QLineEdit>(&f, "DirectPassword")->setText("pw");
  f.saveEntry();
  QCOMPARE(vault_.kept.size(), 1);
  child<QCheckBox>(&f, "DirectSavePassword")->setChecked(false);
  f.saveEntry();
  QVERIFY(vault_.kept.isEmpty());
  // Renaming an entry moves its kept password with it.
  child<QCheckBox>(&f, "DirectSavePassword")->setChecked(true);
  child<QLineEdit>(&f, "DirectPassword")->setText("pw");
  f.saveEntry();
  child<QLineEdit>(&f, "DirectUser")->setText("B");
  child<QLineEdit>(&f, "DirectUser")->textEdited("B");
  child<QLineEdit>(&f, "DirectPassword")->setText("pw2");
  f.saveEntry();
  QCOMPARE(vault_.kept.size(), 1);
  QVERIFY(vault_.kept.firstKey().startsWith("direct:B@"));
  // A deleted entry's password goes at the next save of its store.
  f.deleteEntry();
  QCOMPARE(vault_.kept.size(), 1);
  f.saveEntry();
  QVERIFY(vault_.kept.isEmpty());
}

void TestConnectForm::withoutKeychainSaveIsDisabled() {
  vault_.available = false;
  FakeSession s;
  ConnectDialog f(s, options());
  auto *box = child<QCheckBox>(&f, "DirectSavePassword");
  QVERIFY(!box->isEnabled());
  QCOMPARE(box->toolTip(), QStringLiteral("no keychain service in this test"));
  QVERIFY(!child<QCheckBox>(&f, "ClientSavePassword")->isEnabled());
  QVERIFY(child<QLabel>(&f, "MessageLabel")->text().contains("no keychain service"));
  f.newEntry();
  QVERIFY(!box->isEnabled());
}

void TestConnectForm::brokenStoreOpensWithMessage() {
  {
    QFile f(storeFile("Conn.dll"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage, not a table");
  }
  FakeSession s;
  ConnectDialog f(s, options());
  QCOMPARE(f.recoveryMessages().size(), 1);
  QCOMPARE(child<QTreeWidget>(&f, "DirectList")->topLevelItemCount(), 0);
  QVERIFY(!QFile::exists(storeFile("Conn.dll")));
  const QStringList aside = QDir(dir_->path()).entryList({"Conn.dll.broken-*"});
  QCOMPARE(aside.size(), 1);
  f.show();
  QTRY_COMPARE(prompter_.informed.size(), 1);
  QVERIFY(prompter_.informed.front().contains(aside.front()));
  QVERIFY(child<QLabel>(&f, "MessageLabel")->isVisible());
}

void TestConnectForm::directFormsAndMissingDriver() {
  FakeSession s;
  s.failWith = DbException(12560, QStringLiteral("TNS:protocol adapter error (driver \"net\" is not available)"));
  ConnectDialog f(s, options());
  f.newEntry();
  child<QLineEdit>(&f, "DirectUser")->setText("SCOTT");
  child<QLineEdit>(&f, "DirectUser")->textEdited("SCOTT");
  child<QComboBox>(&f, "DirectServer")->setEditText("db9:1600/pdb1");
  ConnectParams p;
  QString err;
  QVERIFY2(f.buildParams(ConnectDialog::DirectTab, &p, &err), qPrintable(err));
  QCOMPARE(p.server, QStringLiteral("db9:1600:SN=pdb1"));
  QVERIFY(p.direct);
  QVERIFY(p.driver.isEmpty());
  f.connectCurrent();
  QVERIFY(!f.isConnected());
  QCOMPARE(prompter_.errors.size(), 1);
  QVERIFY(prompter_.errors.front().contains("Oracle Net"));
  QVERIFY(prompter_.errors.front().contains("ORA-12560"));
  // A malformed target never reaches the session.
  child<QComboBox>(&f, "DirectServer")->setEditText("db9:99999:X");
  QVERIFY(!f.buildParams(ConnectDialog::DirectTab, &p, &err));
  QVERIFY(err.contains("99999"));
}

void TestConnectForm::tabOfTheLatestConnection() {
  ConnectionStore direct(ConnectionStore::Kind::Direct, storeFile("Conn.dll"));
  ConnectionEntry d;
  d.userId = "D";
  d.serverIp = "h";
  d.sid = "S";
  d.connectTime = QDateTime(QDate(2024, 1, 1), QTime(10, 0));
  direct.append(d);
  QVERIFY(direct.save());
  ConnectionStore client(ConnectionStore::Kind::Client, storeFile("Cons.dll"));
  ConnectionEntry c;
  c.userId = "C";
  c.database = "ORCL";
  c.connectTime = d.connectTime; // equal times: the client tab
  client.append(c);
  QVERIFY(client.save());
  {
    FakeSession s;
    ConnectDialog f(s, options());
    QCOMPARE(f.currentTab(), int(ConnectDialog::ClientTab));
  }
  direct.touch(0, QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
  QVERIFY(direct.save());
  FakeSession s;
  ConnectDialog f(s, options());
  QCOMPARE(f.currentTab(), int(ConnectDialog::DirectTab));
}

void TestConnectForm::deletingLastRowFocusesPrevious() {
  FakeSession s;
  ConnectDialog f(s, options());
  f.newEntry();
  f.newEntry();
  auto *list = child<QTreeWidget>(&f, "DirectList");
  QCOMPARE(list->topLevelItemCount(), 3);
  QCOMPARE(f.currentEntry(ConnectDialog::DirectTab), 2);
  f.deleteEntry();
  QCOMPARE(list->topLevelItemCount(), 2);
  QCOMPARE(f.currentEntry(ConnectDialog::DirectTab), 1);
  f.setCurrentEntry(ConnectDialog::DirectTab, 0);
  f.deleteEntry();
  QCOMPARE(f.currentEntry(ConnectDialog::DirectTab), 0);
  QCOMPARE(f.store(ConnectDialog::DirectTab).size(), 1);
  f.deleteEntry();
  QCOMPARE(f.currentEntry(ConnectDialog::DirectTab), -1);
  QVERIFY(!child<QPushButton>(&f, "DirectDelete")->isEnabled());
}

void TestConnectForm::smallBehaviours() {
  settings_->setValue(Settings::CommitMode, false);
  FakeSession s;
  ConnectDialog f(s, options());
  f.show();
  QApplication::setActiveWindow(&f);
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.newEntry();
  auto *commit = child<QCheckBox>(&f, "DirectCommit");
  QVERIFY(!commit->isChecked());
  QCOMPARE(commit->text(), QStringLiteral("No AutoCommit"));
  commit->setChecked(true);
  QCOMPARE(commit->text(), QStringLiteral("AutoCommit"));
  // The user name is upper-cased when the field is left.
  auto *user = child<QLineEdit>(&f, "DirectUser");
  user->setFocus();
  QTest::keyClicks(user, "scott");
  child<QLineEdit>(&f, "DirectComment")->setFocus();
  QCOMPARE(user->text(), QStringLiteral("SCOTT"));
  QCOMPARE(f.store(ConnectDialog::DirectTab).at(f.currentEntry(ConnectDialog::DirectTab)).userId, QStringLiteral("SCOTT"));
  // Shift+Ctrl on the label shows the password; any other click masks it.
  auto *pw = child<QLineEdit>(&f, "DirectPassword");
  auto *label = child<QLabel>(&f, "DirectPasswordLabel");
  QCOMPARE(pw->echoMode(), QLineEdit::Password);
  QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  QCOMPARE(pw->echoMode(), QLineEdit::Normal);
  QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(pw->echoMode(), QLineEdit::Password);
  // Sorting by a column and back.
  auto *list = child<QTreeWidget>(&f, "DirectList");
  list->header()->sectionClicked(1);
  QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1"));
  list->header()->sectionClicked(1);
  QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("2"));
  // The wheel moves the focus one row.
  list->setCurrentItem(list->topLevelItem(0));
  QWheelEvent down(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &down);
  QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 1);
}

void TestConnectForm::aliasResolvesThroughNamesFile() {
  const QString home = dir_->filePath("root/opt/oracle/instantclient_21_9");
  QVERIFY(QDir().mkpath(home + "/network/admin"));
  {
    QFile t(home + "/network/admin/tnsnames.ora");
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("ORCL.WORLD =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = dbw)(PORT = 1530))\n"
            "    (CONNECT_DATA = (SERVICE_NAME = orcl.world)))\n"
            "BAD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = x)\n");
  }
  ConnectionStore client(ConnectionStore::Kind::Client, storeFile("Cons.dll"));
  ConnectionEntry c;
  c.userId = "SYSTEM";
  c.database = "ORCL";
  c.oracleHome = "instantclient_21_9";
  c.auth = "SysDba";
  c.connectTime = QDateTime::currentDateTime().addDays(1);
  client.append(c);
  QVERIFY(client.save());
  FakeSession s;
  ConnectDialog f(s, options());
  QCOMPARE(f.currentTab(), int(ConnectDialog::ClientTab));
  auto *alias = child<QComboBox>(&f, "ClientAlias");
  QCOMPARE(alias->count(), 1);
  QCOMPARE(alias->itemText(0), QStringLiteral("ORCL"));
  QVERIFY(child<QLabel>(&f, "NamesFileLabel")->text().contains("1"));
  ConnectParams p;
  QString err;
  QVERIFY2(f.buildParams(ConnectDialog::ClientTab, &p, &err), qPrintable(err));
  QCOMPARE(p.server, QStringLiteral("ORCL.WORLD"));
  QCOMPARE(QFileInfo(p.namesFile).canonicalFilePath(),
           QFileInfo(home + "/network/admin/tnsnames.ora").canonicalFilePath());
  QCOMPARE(p.homeName, QStringLiteral("instantclient_21_9"));
  QCOMPARE(p.mode, ConnectMode::SysDBA);
  QVERIFY(!p.direct);
  alias->setEditText("NOPE");
  QVERIFY(!f.buildParams(ConnectDialog::ClientTab, &p, &err));
  QVERIFY(err.contains("NOPE"));
}

void TestConnectForm::autoConnectOnlyWhenAllowed() {
  settings_->setValue(Settings::DatabaseAutoConnect, true);
  settings_->setValue(Settings::DatabaseLastConnect, QStringLiteral("1"));
  {
    FakeSession s;
    ConnectDialog f(s, options());
    f.show();
    QTest::qWait(50);
    QVERIFY(!f.isConnected());
  }
  FakeSession s;
  auto o = options();
  o.allowAutoConnect = true;
  ConnectDialog f(s, o);
  f.show();
  QTRY_VERIFY(f.isConnected());
  QCOMPARE(s.opened.user, QStringLiteral("SCOTT"));
}

void TestConnectForm::languageStatement() {
  const QString en = ConnectDialog::languageStatement(true);
  QVERIFY(en.startsWith("ALTER SESSION SET\r   NLS_LANGUAGE= 'AMERICAN'\r"));
  QVERIFY(en.endsWith("   NLS_DUAL_CURRENCY = '$'"));
  QVERIFY(ConnectDialog::languageStatement(false).contains("NLS_CURRENCY= '\\'"));
}

QTEST_MAIN(TestConnectForm)
#include "test_connectform.moc"
