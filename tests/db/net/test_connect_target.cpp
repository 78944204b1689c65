// Connect targets of the net driver: direct server texts, descriptors and
// names-file aliases turned into the addresses to try.
#include "db/net/ConnectTarget.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;
using namespace quarn::net;

namespace {

// "host:port/SERVICE" or "host:port:SID" per address, blank-separated.
QString render(const ConnectTarget &t) {
  // An address with an empty serviceName is shown as host:port:sid. Otherwise it is shown as
  // host:port/service, and the SID is not printed.
  QStringList out;
  for (const NetAddress &a : t.addresses) {
    out << (a.serviceName.isEmpty() ? QStringLiteral("%1:%2:%3").arg(a.host).arg(a.port).arg(QString::fromUtf8(a.sid))
                                    : QStringLiteral("%1:%2/%3").arg(a.host).arg(a.port).arg(QString::fromUtf8(a.serviceName)));
  }
  return out.join(u' ');
}

// Returns false if the file cannot be opened or if fewer bytes are written than given.
bool writeFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(text) == text.size();
}

// Keeps the process environment of a test from leaking into the next one.
class EnvGuard {
public:
  // Both variables are captured and then unset, so each test starts with neither one set and
  // resolution depends only on what the test itself provides.
  EnvGuard() : tnsAdmin_(qgetenv("TNS_ADMIN")), home_(qgetenv("ORACLE_HOME")) {
    qunsetenv("TNS_ADMIN");
    qunsetenv("ORACLE_HOME");
  }
  ~EnvGuard() {
    restore("TNS_ADMIN", tnsAdmin_);
    restore("ORACLE_HOME", home_);
  }

private:
  // qgetenv returns a null QByteArray for an unset variable. That lets the guard tell unset apart
  // from set-to-empty, and it unsets rather than sets an empty value.
  static void restore(const char *name, const QByteArray &v) {
    if (v.isNull()) qunsetenv(name);
    else qputenv(name, v);
  }
  QByteArray tnsAdmin_, home_;
};

} // namespace

// Runs resolveConnectTarget on direct texts, descriptors and names-file aliases. Each test works
// in its own temporary directory under an EnvGuard.
class TestConnectTarget : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void resolves_data();
  void resolves();
  void loadBalanceShufflesButKeepsEveryAddress();
  void namesFileIsFoundThroughTheEnvironment();
  void missingNamesFileNamesWhereItLooked();
};

// Each row: the server text, the names file (empty: none given), the
// addresses expected, the connect timeout of the first address, and the
// ORA code expected instead (0: success) with a text the message must hold.
void TestConnectTarget::resolves_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<QByteArray>("names");
  QTest::addColumn<QString>("addresses");
  QTest::addColumn<int>("timeoutMs");
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("message");

  // The BROKEN entry never closes its DESCRIPTION. The AFTER row checks that parsing recovers and
  // still finds the entry that follows it.
  const QByteArray names =
      "# test names file\n"
      "PLAIN = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1522))\n"
      "          (CONNECT_DATA = (SERVICE_NAME = orcl.example)))\n"
      "SIDONLY = (DESCRIPTION = (ADDRESS = (PROTOCOL = tcp)(HOST = db1))(CONNECT_DATA = (SID = ORCL)))\n"
      "TWO =\n"
      "  (DESCRIPTION =\n"
      "    (ADDRESS_LIST =\n"
      "      (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1521))\n"
      "      (ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 1521)))\n"
      "    (CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "NOFAIL = (DESCRIPTION = (FAILOVER = off)\n"
      "  (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1))(ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 2))\n"
      "  (CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "LISTS = (DESCRIPTION =\n"
      "  (ADDRESS_LIST = (FAILOVER = no)(ADDRESS = (PROTOCOL = TCP)(HOST = a1)(PORT = 1))(ADDRESS = (PROTOCOL = TCP)(HOST = a2)(PORT = 1)))\n"
      "  (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = b1)(PORT = 2))(ADDRESS = (PROTOCOL = TCP)(HOST = b2)(PORT = 2)))\n"
      "  (CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "DLIST = (DESCRIPTION_LIST =\n"
      "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = primary)(PORT = 1521))(CONNECT_DATA = (SERVICE_NAME = P)))\n"
      "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = standby)(PORT = 1521))(CONNECT_DATA = (SID = SB))))\n"
      "DLIST_ONE = (DESCRIPTION_LIST = (FAILOVER = false)\n"
      "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = primary)(PORT = 1521))(CONNECT_DATA = (SERVICE_NAME = P)))\n"
      "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = standby)(PORT = 1521))(CONNECT_DATA = (SERVICE_NAME = P))))\n"
      "TIMED = (DESCRIPTION = (CONNECT_TIMEOUT = 5)(ADDRESS = (PROTOCOL = TCP)(HOST = t)(PORT = 1))(CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "FAST = (DESCRIPTION = (CONNECT_TIMEOUT = 90)(TRANSPORT_CONNECT_TIMEOUT = 250 ms)\n"
      "  (ADDRESS = (PROTOCOL = TCP)(HOST = t)(PORT = 1))(CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "MIXED = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1))(ADDRESS = (PROTOCOL = TCPS)(HOST = s)(PORT = 2484))\n"
      "  (ADDRESS = (PROTOCOL = TCP)(HOST = plain)(PORT = 1521))(CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "IPCONLY = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1))(CONNECT_DATA = (SID = PLSExtProc)))\n"
      "NODB = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1))(CONNECT_DATA = (SERVER = DEDICATED)))\n"
      "NOHOST = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(PORT = 1))(CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "RETRY = (DESCRIPTION = (RETRY_COUNT = 1)(ADDRESS = (PROTOCOL = TCP)(HOST = r)(PORT = 1))(CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "OLD.WORLD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = old)(PORT = 1521))(CONNECT_DATA = (SID = OLD)))\n"
      "BROKEN = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = x)(PORT = 1)\n"
      "  (CONNECT_DATA = (SERVICE_NAME = S)))\n"
      "AFTER = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = after)(PORT = 1))(CONNECT_DATA = (SERVICE_NAME = S)))\n";

  // The 15000 ms timeout comes from connectTimeoutSec = 15 in resolves(). Error rows carry timeout
  // 0, which is never checked.
  QTest::newRow("host:port:SID") << "db.example:1522:ORCL" << QByteArray() << "db.example:1522:ORCL" << 15000 << 0 << "";
  QTest::newRow("host:port:SN=") << "10.0.0.5:1521:SN=sales.example" << QByteArray()
                                 << "10.0.0.5:1521/sales.example" << 15000 << 0 << "";
  QTest::newRow("easy connect") << "//db:1600/svc" << QByteArray() << "db:1600/svc" << 15000 << 0 << "";
  // With the port left out, port 1521 is used, and the part after the slash is taken as the
  // service name.
  QTest::newRow("easy connect, default port") << "db/svc" << QByteArray() << "db:1521/svc" << 15000 << 0 << "";
  // The port 99999 exceeds the 16-bit range of a TCP port, so the text is rejected and the message
  // must echo the bad port.
  QTest::newRow("port out of range") << "db:99999:ORCL" << QByteArray() << "" << 0 << 12162 << "99999";
  QTest::newRow("no database") << "db:1521" << QByteArray() << "" << 0 << 12162 << "db:1521";
  QTest::newRow("descriptor as server") << "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=d)(PORT=7))(CONNECT_DATA=(SID=X)))"
                                        << QByteArray() << "d:7:X" << 15000 << 0 << "";
  QTest::newRow("unreadable descriptor") << "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=d)" << QByteArray() << "" << 0
                                         << 12162 << "";
  QTest::newRow("alias") << "PLAIN" << names << "db1:1522/orcl.example" << 15000 << 0 << "";
  QTest::newRow("alias, any case") << "plain" << names << "db1:1522/orcl.example" << 15000 << 0 << "";
  QTest::newRow("alias with a SID, default port") << "SIDONLY" << names << "db1:1521:ORCL" << 15000 << 0 << "";
  QTest::newRow("address list in order") << "TWO" << names << "a:1521/S b:1521/S" << 15000 << 0 << "";
  // FAILOVER = off keeps only the first address, a:1.
  QTest::newRow("failover off") << "NOFAIL" << names << "a:1/S" << 15000 << 0 << "";
  // The first list has FAILOVER = no and contributes only a1. The second list keeps both b1 and
  // b2, for three addresses in all.
  QTest::newRow("several address lists") << "LISTS" << names << "a1:1/S b1:2/S b2:2/S" << 15000 << 0 << "";
  // Each description keeps its own connect data, so primary is shown with service P and standby
  // with SID SB.
  QTest::newRow("description list") << "DLIST" << names << "primary:1521/P standby:1521:SB" << 15000 << 0 << "";
  QTest::newRow("description list, failover off") << "DLIST_ONE" << names << "primary:1521/P" << 15000 << 0 << "";
  // CONNECT_TIMEOUT = 5 seconds becomes 5000 ms and replaces the 15 s from the parameters.
  QTest::newRow("connect timeout") << "TIMED" << names << "t:1/S" << 5000 << 0 << "";
  // TRANSPORT_CONNECT_TIMEOUT = 250 ms takes precedence over CONNECT_TIMEOUT = 90, giving 250.
  QTest::newRow("transport timeout in ms") << "FAST" << names << "t:1/S" << 250 << 0 << "";
  // The IPC and TCPS addresses are dropped, and only the plain TCP one remains.
  QTest::newRow("only TCP addresses kept") << "MIXED" << names << "plain:1521/S" << 15000 << 0 << "";
  QTest::newRow("no TCP address") << "IPCONLY" << names << "" << 0 << 12538 << "IPC";
  QTest::newRow("no service or SID") << "NODB" << names << "" << 0 << 12504 << "NODB";
  QTest::newRow("TCP address without host") << "NOHOST" << names << "" << 0 << 12162 << "NOHOST";
  // RETRY_COUNT = 1 lists the single address twice: the first try and one retry.
  QTest::newRow("retry count") << "RETRY" << names << "r:1/S r:1/S" << 15000 << 0 << "";
  // The bare name OLD finds the entry written as OLD.WORLD.
  QTest::newRow(".WORLD alias") << "OLD" << names << "old:1521:OLD" << 15000 << 0 << "";
  QTest::newRow("unknown alias") << "NOSUCH" << names << "" << 0 << 12154 << "NOSUCH";
  QTest::newRow("malformed entry") << "BROKEN" << names << "" << 0 << 12162 << "BROKEN";
  QTest::newRow("entry after a malformed one") << "AFTER" << names << "after:1/S" << 15000 << 0 << "";
}

void TestConnectTarget::resolves() {
  QFETCH(QString, server);
  QFETCH(QByteArray, names);
  QFETCH(QString, addresses);
  QFETCH(int, timeoutMs);
  QFETCH(int, code);
  QFETCH(QString, message);
  EnvGuard env;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  ConnectParams p;
  p.server = server;
  // connectTimeoutSec is set to 15, so 15000 is the timeout expected whenever the descriptor gives
  // none.
  p.connectTimeoutSec = 15;
  // A names file is written only for rows that supply one. Otherwise namesFile stays empty, and
  // with the environment cleared no file is found.
  if (!names.isEmpty()) {
    p.namesFile = dir.filePath(QStringLiteral("tnsnames.ora"));
    QVERIFY(writeFile(p.namesFile, names));
  }
  try {
    const ConnectTarget t = resolveConnectTarget(p);
    // A row that expects an error but resolves fails here.
    QCOMPARE(0, code);
    QCOMPARE(render(t), addresses);
    // The target-level timeout, service and SID must mirror the first address. Failover must be on
    // exactly when more than one address remains, so NOFAIL and DLIST_ONE expect failover off.
    QCOMPARE(t.addresses.first().connectTimeoutMs, timeoutMs);
    QCOMPARE(t.connectTimeoutMs, timeoutMs);
    QCOMPARE(t.failover, t.addresses.size() > 1);
    QCOMPARE(t.serviceName, t.addresses.first().serviceName);
    QCOMPARE(t.sid, t.addresses.first().sid);
  } catch (const DbException &e) {
    QVERIFY2(code != 0, qPrintable(e.message()));
    QCOMPARE(e.code(), code);
    QVERIFY2(e.message().contains(message, Qt::CaseInsensitive), qPrintable(e.message()));
    // For an unknown alias, the message must also name the file that was searched.
    if (code == 12154) QVERIFY2(e.message().contains(p.namesFile), qPrintable(e.message()));
  }
}

void TestConnectTarget::loadBalanceShufflesButKeepsEveryAddress() {
  EnvGuard env;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  ConnectParams p;
  p.server = QStringLiteral("BAL");
  p.namesFile = dir.filePath(QStringLiteral("tnsnames.ora"));
  // Six load-balanced addresses allow 720 orders. Every draw must still hold the same six after
  // sorting and must keep failover on.
  QByteArray text = "BAL = (DESCRIPTION = (LOAD_BALANCE = on)\n";
  for (int i = 1; i <= 6; ++i) text += "  (ADDRESS = (PROTOCOL = TCP)(HOST = h" + QByteArray::number(i) + ")(PORT = 1521))\n";
  text += "  (CONNECT_DATA = (SERVICE_NAME = S)))\n";
  QVERIFY(writeFile(p.namesFile, text));
  const QString written = QStringLiteral("h1:1521/S h2:1521/S h3:1521/S h4:1521/S h5:1521/S h6:1521/S");
  QSet<QString> orders;
  for (int i = 0; i < 40; ++i) {
    const ConnectTarget t = resolveConnectTarget(p);
    QStringList got = render(t).split(u' ');
    orders.insert(got.join(u' '));
    got.sort();
    QCOMPARE(got.join(u' '), written);
    QVERIFY(t.failover);
  }
  // 720 orders: forty draws landing on one is not chance.
  QVERIFY(orders.size() > 1);
}

// First only ORACLE_HOME is set, so the file under network/admin is used. Its IFILE line with a
// bare name finds extra.ora next to it, which makes alias Y resolvable.
void TestConnectTarget::namesFileIsFoundThroughTheEnvironment() {
  EnvGuard env;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString admin = dir.filePath(QStringLiteral("admin"));
  const QString home = dir.filePath(QStringLiteral("home"));
  QVERIFY(QDir().mkpath(admin));
  QVERIFY(QDir().mkpath(home + QStringLiteral("/network/admin")));
  QVERIFY(writeFile(admin + QStringLiteral("/tnsnames.ora"),
                    "X = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = from_admin)(PORT = 1))(CONNECT_DATA = (SID = A)))\n"));
  QVERIFY(writeFile(home + QStringLiteral("/network/admin/tnsnames.ora"),
                    "X = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = from_home)(PORT = 1))(CONNECT_DATA = (SID = H)))\n"
                    "IFILE = extra.ora\n"));
  QVERIFY(writeFile(home + QStringLiteral("/network/admin/extra.ora"),
                    "Y = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = included)(PORT = 1))(CONNECT_DATA = (SID = I)))\n"));
  ConnectParams p;
  p.server = QStringLiteral("X");
  qputenv("ORACLE_HOME", home.toLocal8Bit());
  QCOMPARE(render(resolveConnectTarget(p)), QStringLiteral("from_home:1:H"));
  p.server = QStringLiteral("Y");
  QCOMPARE(render(resolveConnectTarget(p)), QStringLiteral("included:1:I"));

  // TNS_ADMIN comes before the home; the names file of the session before both.
  qputenv("TNS_ADMIN", admin.toLocal8Bit());
  p.server = QStringLiteral("X");
  const ConnectTarget t = resolveConnectTarget(p);
  QCOMPARE(render(t), QStringLiteral("from_admin:1:A"));
  QCOMPARE(t.alias, QStringLiteral("X"));
  // Both paths are compared after canonicalFilePath, which resolves symlinks and relative forms,
  // so two spellings of the same file compare equal.
  QCOMPARE(QFileInfo(t.namesFile).canonicalFilePath(), QFileInfo(admin + QStringLiteral("/tnsnames.ora")).canonicalFilePath());
  p.namesFile = home + QStringLiteral("/network/admin/tnsnames.ora");
  QCOMPARE(render(resolveConnectTarget(p)), QStringLiteral("from_home:1:H"));

  // An alias without its domain, with the default domain of sqlnet.ora.
  QVERIFY(writeFile(admin + QStringLiteral("/tnsnames.ora"),
                    "Z.CORP.EXAMPLE = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = z)(PORT = 1))(CONNECT_DATA = (SID = Z)))\n"));
  // namesFile is cleared so the lookup goes back through TNS_ADMIN.
  p.namesFile.clear();
  p.server = QStringLiteral("Z");
  try {
    resolveConnectTarget(p);
    QFAIL("an alias resolved without its domain");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12154);
  }
  // The key is written in lower case and the domain in lower case. Z plus the default domain
  // corp.example is still expected to match the entry Z.CORP.EXAMPLE.
  QVERIFY(writeFile(admin + QStringLiteral("/sqlnet.ora"), "# client\nNAMES.DIRECTORY_PATH = (TNSNAMES)\nnames.default_domain = corp.example\n"));
  QCOMPARE(render(resolveConnectTarget(p)), QStringLiteral("z:1:Z"));
}

// Three cases are tried in turn: no names file anywhere; TNS_ADMIN pointing at an empty directory;
// and an explicit names file that does not exist. Each fails with 12154, and the message names
// where the lookup went. In the last case the message must name the given file, even though
// TNS_ADMIN is still set.
void TestConnectTarget::missingNamesFileNamesWhereItLooked() {
  EnvGuard env;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  ConnectParams p;
  p.server = QStringLiteral("ORCL");
  try {
    resolveConnectTarget(p);
    QFAIL("an alias resolved without a names file");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12154);
    QVERIFY2(e.message().contains(QStringLiteral("TNS_ADMIN")), qPrintable(e.message()));
  }
  qputenv("TNS_ADMIN", dir.path().toLocal8Bit());
  try {
    resolveConnectTarget(p);
    QFAIL("an alias resolved from a names file that is not there");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12154);
    QVERIFY2(e.message().contains(dir.filePath(QStringLiteral("tnsnames.ora"))), qPrintable(e.message()));
  }
  p.namesFile = dir.filePath(QStringLiteral("given.ora"));
  try {
    resolveConnectTarget(p);
    QFAIL("an alias resolved from a names file that is not there");
  } catch (const DbException &e) {
    QCOMPARE(e.code(), 12154);
    QVERIFY2(e.message().contains(QStringLiteral("given.ora")), qPrintable(e.message()));
  }
}

// Expands to a main() that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestConnectTarget)
#include "test_connect_target.moc"
