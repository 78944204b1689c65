#include "app/core/ConnectionStore.h"
#include "db/MemoryTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

class TestConnStore : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init();
  void missingFileIsEmpty();
  void roundTrip_data();
  void roundTrip();
  void deleteAndReload();
  void connectingReorders();
  void newEntryDefaults();
  void brokenFilesAreMovedAside_data();
  void brokenFilesAreMovedAside();
  void olderClientStoreIsUpgraded();
  void legacyPasswordIsNeverWrittenBack();
  void longServiceNameIsKept();
  void vaultKeyFollowsTheEntry();

private:
  QString path(const char *name) { return dir_->filePath(QString::fromLatin1(name)); }
  std::unique_ptr<QTemporaryDir> dir_;
};

void TestConnStore::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void TestConnStore::missingFileIsEmpty() {
  ConnectionStore s(ConnectionStore::Kind::Direct, path("Conn.dll"));
  const auto r = s.load();
  QVERIFY(!r.existed);
  QVERIFY(!r.recovered);
  QCOMPARE(s.size(), 0);
}

void TestConnStore::roundTrip_data() {
  QTest::addColumn<bool>("direct");
  QTest::newRow("direct") << true;
  QTest::newRow("client") << false;
}

void TestConnStore::roundTrip() {
  QFETCH(bool, direct);
  const auto kind = direct ? ConnectionStore::Kind::Direct : ConnectionStore::Kind::Client;
  const QString file = path(direct ? "Conn.dll" : "Cons.dll");
  ConnectionEntry a;
  a.userId = "SCOTT";
  a.serverIp = "db1.example.com";
  a.port = "1522";
  a.sid = "SN=orcl";
  a.database = "ORCL";
  a.oracleHome = "dbhome_1(Root)";
  a.auth = "SysDba";
  a.pwSave = true;
  a.connectTime = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15));
  a.comment = "운영 DB";
  a.commitMode = true;
  a.useUnicode = false;
  ConnectionEntry b = a;
  b.userId = "HR";
  b.pwSave = false;
  b.connectTime = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
  {
    ConnectionStore s(kind, file);
    s.append(a);
    s.append(b);
    QString err;
    QVERIFY2(s.save(&err), qPrintable(err));
  }
  ConnectionStore s(kind, file);
  QVERIFY(!s.load().recovered);
  QCOMPARE(s.size(), 2);
  // Ordered by last connection, numbered in that order.
  QCOMPARE(s.at(0).userId, QStringLiteral("HR"));
  QCOMPARE(s.at(0).recNo, 1);
  const ConnectionEntry &g = s.at(1);
  QCOMPARE(g.recNo, 2);
  QCOMPARE(g.userId, a.userId);
  QCOMPARE(g.auth, a.auth);
  QCOMPARE(g.pwSave, true);
  QCOMPARE(g.connectTime, a.connectTime);
  QCOMPARE(g.comment, a.comment);
  QCOMPARE(g.commitMode, true);
  QCOMPARE(g.useUnicode, false);
  if (direct) {
    QCOMPARE(g.serverIp, a.serverIp);
    QCOMPARE(g.port, a.port);
    QCOMPARE(g.sid, a.sid);
    QCOMPARE(g.databaseText(true), QStringLiteral("db1.example.com:1522:SN=orcl"));
  } else {
    QCOMPARE(g.database, a.database);
    QCOMPARE(g.oracleHome, a.oracleHome);
  }
}

void TestConnStore::deleteAndReload() {
  ConnectionStore s(ConnectionStore::Kind::Direct, path("Conn.dll"));
  for (int i = 0; i < 3; ++i) {
    ConnectionEntry e;
    e.userId = QStringLiteral("U%1").arg(i);
    e.connectTime = QDateTime(QDate(2024, 1, 1 + i), QTime(12, 0));
    s.append(e);
  }
  s.remove(1);
  QVERIFY(s.save());
  ConnectionStore t(ConnectionStore::Kind::Direct, path("Conn.dll"));
  t.load();
  QCOMPARE(t.size(), 2);
  QCOMPARE(t.at(0).userId, QStringLiteral("U0"));
  QCOMPARE(t.at(1).userId, QStringLiteral("U2"));
  QCOMPARE(t.at(1).recNo, 2);
}

void TestConnStore::connectingReorders() {
  ConnectionStore s(ConnectionStore::Kind::Client, path("Cons.dll"));
  for (int i = 0; i < 3; ++i) {
    ConnectionEntry e;
    e.userId = QStringLiteral("U%1").arg(i);
    e.connectTime = QDateTime(QDate(2024, 1, 1 + i), QTime(12, 0));
    s.append(e);
  }
  // A clock behind the newest stamp still puts the entry last.
  const int at = s.touch(0, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
  QCOMPARE(at, 2);
  QCOMPARE(s.at(2).userId, QStringLiteral("U0"));
  QCOMPARE(s.at(2).recNo, 3);
  QVERIFY(s.save());
  ConnectionStore t(ConnectionStore::Kind::Client, path("Cons.dll"));
  t.load();
  QCOMPARE(t.at(2).userId, QStringLiteral("U0"));
  QCOMPARE(t.at(0).userId, QStringLiteral("U1"));
}

void TestConnStore::newEntryDefaults() {
  ConnectionStore d(ConnectionStore::Kind::Direct, path("Conn.dll"));
  const int i = d.appendNew(true);
  QCOMPARE(d.at(i).port, QStringLiteral("1521"));
  QCOMPARE(d.at(i).auth, QStringLiteral("Normal"));
  QCOMPARE(d.at(i).commitMode, true);
  QCOMPARE(d.at(i).useUnicode, false);
  QCOMPARE(d.at(i).recNo, 1);
  QCOMPARE(d.at(d.appendNew(false)).recNo, 2);
  ConnectionStore c(ConnectionStore::Kind::Client, path("Cons.dll"));
  QCOMPARE(c.at(c.appendNew(false)).useUnicode, true);
}

void TestConnStore::brokenFilesAreMovedAside_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("garbage") << QByteArray("\x00\x01\x02 this is not a table \xff", 25);
  QTest::newRow("truncated") << QByteArray("QVT");
  // A valid table file of some other table is no connection store either.
  MemoryTable t;
  t.addField("NAME", FieldType::String, 10);
  t.open();
  t.append();
  t.setFieldValue("NAME", Value::text("x"));
  t.post();
  std::vector<Row> rows{Row{Value::text("x")}};
  QTest::newRow("foreign table") << MemoryTable::serialize(t.fieldDefs(), rows);
}

void TestConnStore::brokenFilesAreMovedAside() {
  QFETCH(QByteArray, content);
  const QString file = path("Conn.dll");
  {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  ConnectionStore s(ConnectionStore::Kind::Direct, file);
  const auto r = s.load();
  QVERIFY(r.existed);
  QVERIFY(r.recovered);
  QCOMPARE(s.size(), 0);
  QVERIFY(!r.message.isEmpty());
  QVERIFY(!QFile::exists(file));
  QVERIFY(QFile::exists(r.movedTo));
  QFile moved(r.movedTo);
  QVERIFY(moved.open(QIODevice::ReadOnly));
  QCOMPARE(moved.readAll(), content);
  // A fresh store starts and saves where the old one was.
  s.appendNew(false);
  QVERIFY(s.save());
  ConnectionStore again(ConnectionStore::Kind::Direct, file);
  QVERIFY(!again.load().recovered);
  QCOMPARE(again.size(), 1);
}

void TestConnStore::olderClientStoreIsUpgraded() {
  // Eight fields, PW 100 wide, no ORACLEHOME, CommitMode or UseUniCode.
  MemoryTable t;
  t.addField("RECNO", FieldType::Integer);
  t.addField("UserID", FieldType::String, 50);
  t.addField("Database", FieldType::String, 50);
  t.addField("Auth", FieldType::String, 10);
  t.addField("PWsave", FieldType::String, 20);
  t.addField("PW", FieldType::String, 100);
  t.addField("ConnectTime", FieldType::DateTime);
  t.addField("Comment", FieldType::String, 100);
  t.open();
  t.append();
  t.setFieldValue("RECNO", Value::integer(7));
  t.setFieldValue("UserID", Value::text("SYSTEM"));
  t.setFieldValue("Database", Value::text("ORCL"));
  t.setFieldValue("Auth", Value::text("SysDba"));
  t.setFieldValue("PWsave", Value::text("False"));
  t.setFieldValue("ConnectTime", Value::dateTime(QDateTime(QDate(2015, 3, 3), QTime(3, 3))));
  t.setFieldValue("Comment", Value::text("old"));
  t.post();
  t.saveToFile(path("Cons.dll"));

  ConnectionStore s(ConnectionStore::Kind::Client, path("Cons.dll"));
  QVERIFY(!s.load().recovered);
  QCOMPARE(s.size(), 1);
  QCOMPARE(s.at(0).recNo, 1);
  QCOMPARE(s.at(0).auth, QStringLiteral("SysDba"));
  QCOMPARE(s.at(0).useUnicode, true);
  QVERIFY(s.save());
  MemoryTable u;
  u.loadFromFile(path("Cons.dll"));
  QStringList names;
  int pwSize = 0;
  for (const FieldDef &d : u.fieldDefs()) {
    names << d.name;
    if (d.name == "PW")
      pwSize = d.size;
  }
  QVERIFY(names.contains("ORACLEHOME"));
  QVERIFY(names.contains("CommitMode"));
  QVERIFY(names.contains("UseUniCode"));
  QCOMPARE(pwSize, 255);
}

void TestConnStore::legacyPasswordIsNeverWrittenBack() {
  MemoryTable t;
  t.addField("UserID", FieldType::String, 50);
  t.addField("ServerIP", FieldType::String, 50);
  t.addField("PWsave", FieldType::String, 20);
  t.addField("PW", FieldType::String, 255);
  t.addField("ConnectTime", FieldType::DateTime);
  t.open();
  t.append();
  t.setFieldValue("UserID", Value::text("SCOTT"));
  t.setFieldValue("ServerIP", Value::text("h"));
  t.setFieldValue("PWsave", Value::text("True"));
  t.setFieldValue("PW", Value::text("123045067089"));
  t.post();
  t.saveToFile(path("Conn.dll"));
  ConnectionStore s(ConnectionStore::Kind::Direct, path("Conn.dll"));
  s.load();
  QVERIFY(s.at(0).hadLegacyPassword);
  QVERIFY(s.save());
  QFile f(path("Conn.dll"));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QVERIFY(!bytes.contains("123045067089"));
  QVERIFY(!QString::fromUtf8(bytes).contains("123045067089"));
}

void TestConnStore::longServiceNameIsKept() {
  ConnectionEntry e;
  e.userId = "APP";
  e.serverIp = "db-primary-01.datacenter-east.corp.example.com";
  e.sid = "SN=sales_reporting_high.adb.oraclecloud.com";
  e.connectTime = QDateTime::currentDateTime();
  {
    ConnectionStore s(ConnectionStore::Kind::Direct, path("Conn.dll"));
    s.append(e);
    QVERIFY(s.save());
  }
  ConnectionStore s(ConnectionStore::Kind::Direct, path("Conn.dll"));
  s.load();
  QCOMPARE(s.at(0).sid, e.sid);
  QCOMPARE(s.at(0).serverIp, e.serverIp);
}

void TestConnStore::vaultKeyFollowsTheEntry() {
  ConnectionEntry e;
  e.userId = "scott";
  e.serverIp = "DB1";
  e.port = "1521";
  e.sid = "ORCL";
  const QString k = ConnectionStore::vaultKey(ConnectionStore::Kind::Direct, e);
  e.recNo = 42;
  QCOMPARE(ConnectionStore::vaultKey(ConnectionStore::Kind::Direct, e), k);
  e.userId = "SCOTT";
  QCOMPARE(ConnectionStore::vaultKey(ConnectionStore::Kind::Direct, e), k);
  e.sid = "OTHER";
  QVERIFY(ConnectionStore::vaultKey(ConnectionStore::Kind::Direct, e) != k);
  QVERIFY(ConnectionStore::vaultKey(ConnectionStore::Kind::Client, e) != k);
}

QTEST_GUILESS_MAIN(TestConnStore)
#include "test_connstore.moc"
