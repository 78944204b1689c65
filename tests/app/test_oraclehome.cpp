#include "app/core/OracleHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

class TestOracleHome : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init();
  void homesInOrder();
  void rootHomeFoundByName();
  void tnsAdminWinsForNamesFile();
  void tnsAdminAloneIsAHome();
  void instantClientNamesFile();
  void sqlplusMustBeExecutable();
  void nothingInstalled();
  void computerName();

private:
  void mkdir(const QString &p) { QVERIFY(QDir().mkpath(tree_->filePath(p.mid(1)))); }
  void touch(const QString &p, const QByteArray &content = {}, bool exec = false) {
    QFile f(tree_->filePath(p.mid(1)));
    QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (exec)
      f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  OracleHomes::Context ctx(QHash<QString, QString> env = {}) {
    OracleHomes::Context c;
    c.root = tree_->path();
    c.env = env;
    return c;
  }
  std::unique_ptr<QTemporaryDir> tree_;
};

void TestOracleHome::init() {
  tree_ = std::make_unique<QTemporaryDir>();
  QVERIFY(tree_->isValid());
}

void TestOracleHome::homesInOrder() {
  mkdir("/u01/app/oracle/product/19.0.0/dbhome_1");
  mkdir("/u01/app/oracle/product/12.2.0/dbhome_1");
  touch("/etc/oratab",
        "# comment line\n"
        "ORCL:/u01/app/oracle/product/19.0.0/dbhome_1:Y\n"
        "TEST:/u01/app/oracle/product/19.0.0/dbhome_1:N\n"
        "OLD:/u01/app/oracle/product/12.2.0/dbhome_1:N   # old\n"
        "GONE:/u01/app/oracle/product/11.2.0/db:N\n"
        "garbage line\n");
  mkdir("/usr/lib/oracle/19.6/client64");
  mkdir("/usr/lib/oracle/21/client64");
  mkdir("/opt/oracle/instantclient_21_9");
  mkdir("/opt/oracle/other");
  const OracleHomes h(ctx({{"ORACLE_HOME", "/u01/app/oracle/product/19.0.0/dbhome_1"}}));
  QCOMPARE(h.names(), (QStringList{"dbhome_1(Root)", "dbhome_1",
                                   "instantclient_21", "instantclient_19_6", "instantclient_21_9"}));
  QCOMPARE(h.homes().at(0).origin, QStringLiteral("ORACLE_HOME"));
  QCOMPARE(h.homes().at(1).origin, QStringLiteral("oratab"));
}

void TestOracleHome::rootHomeFoundByName() {
  mkdir("/opt/ora/home1");
  const OracleHomes h(ctx({{"ORACLE_HOME", "/opt/ora/home1/"}}));
  QVERIFY(h.find("home1(Root)"));
  QVERIFY(h.find("home1(Root)")->root);
  QVERIFY(!h.find("home1"));
  QVERIFY(!h.find("nothing"));
}

void TestOracleHome::tnsAdminWinsForNamesFile() {
  mkdir("/opt/ora/home1");
  touch("/opt/ora/home1/network/admin/tnsnames.ora", "A=(DESCRIPTION=)");
  touch("/etc/oracle-net/tnsnames.ora", "B=(DESCRIPTION=)");
  const OracleHomes plain(ctx({{"ORACLE_HOME", "/opt/ora/home1"}}));
  QCOMPARE(plain.namesFile(plain.homes().front()), tree_->filePath("opt/ora/home1/network/admin/tnsnames.ora"));
  const OracleHomes admin(ctx({{"ORACLE_HOME", "/opt/ora/home1"}, {"TNS_ADMIN", "/etc/oracle-net"}}));
  QCOMPARE(admin.namesFile(admin.homes().front()), tree_->filePath("etc/oracle-net/tnsnames.ora"));
  QCOMPARE(admin.namesFolder(admin.homes().front()), tree_->filePath("etc/oracle-net"));
}

void TestOracleHome::tnsAdminAloneIsAHome() {
  touch("/srv/tns/tnsnames.ora", "A=(DESCRIPTION=)");
  const OracleHomes h(ctx({{"TNS_ADMIN", "/srv/tns"}}));
  QCOMPARE(h.names(), QStringList{"TNS_ADMIN"});
  QCOMPARE(h.namesFile(h.homes().front()), tree_->filePath("srv/tns/tnsnames.ora"));
  QVERIFY(h.sqlplusProgram(h.homes().front()).isEmpty());
}

void TestOracleHome::instantClientNamesFile() {
  touch("/usr/lib/oracle/19.6/client64/lib/network/admin/tnsnames.ora", "A=(DESCRIPTION=)");
  touch("/usr/lib/oracle/19.6/client64/bin/sqlplus", "#!/bin/sh\n", true);
  const OracleHomes h(ctx());
  QCOMPARE(h.homes().size(), 1);
  QCOMPARE(h.namesFile(h.homes().front()), tree_->filePath("usr/lib/oracle/19.6/client64/lib/network/admin/tnsnames.ora"));
  QCOMPARE(h.sqlplusProgram(h.homes().front()), tree_->filePath("usr/lib/oracle/19.6/client64/bin/sqlplus"));
}

void TestOracleHome::sqlplusMustBeExecutable() {
  touch("/opt/oracle/instantclient_19_3/sqlplus", "not executable");
  OracleHomes h(ctx());
  QCOMPARE(h.homes().size(), 1);
  QVERIFY(h.sqlplusProgram(h.homes().front()).isEmpty());
  touch("/opt/oracle/instantclient_19_3/sqlplus", "#!/bin/sh\n", true);
  QCOMPARE(h.sqlplusProgram(h.homes().front()), tree_->filePath("opt/oracle/instantclient_19_3/sqlplus"));
}

void TestOracleHome::nothingInstalled() {
  const OracleHomes h(ctx({{"ORACLE_HOME", "/does/not/exist"}, {"TNS_ADMIN", "/nor/this"}}));
  QVERIFY(h.homes().isEmpty());
  QVERIFY(h.namesFile(OracleHome{"x", "/x", "oratab"}).isEmpty());
}

void TestOracleHome::computerName() {
  const QString n = OracleHomes::computerName();
  QVERIFY(!n.isEmpty());
  QVERIFY(!n.contains(u'.'));
}

QTEST_GUILESS_MAIN(TestOracleHome)
#include "test_oraclehome.moc"
