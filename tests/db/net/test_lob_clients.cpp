// The same CLOB and BLOB values through our listener from both sides: the
// program's own driver writes them through bind variables and
// python-oracledb thin reads them whole and in pieces; python writes others
// and the program's driver reads them back. Skipped when /usr/bin/python3
// has no oracledb module.
#include "EmbeddedListener.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

namespace {
// The values both sides build the same way: text with Korean and a
// character outside the BMP, bytes of every value; both past one LOB chunk.
QString clobValue(int seed) {
  // Appends numbered lines until the length reaches 300000. QString::size counts UTF-16 units, so
  // '𝄞' counts two here exactly as in the script's utf-16-le count, and both sides stop after the
  // same line.
  QString s;
  for (int i = 0; s.size() < 300000; ++i)
    s += QStringLiteral("%1 한글 CLOB 𝄞 줄 %2\n").arg(seed).arg(i);
  return s;
}
QByteArray blobValue(int seed) {
  // One MiB where byte i is (i * 7 + seed) mod 256; with seed 1, bytes 0 and 1 are 1 and 8.
  QByteArray b(1 << 20, '\0');
  for (int i = 0; i < b.size(); ++i)
    b[i] = char((i * 7 + seed) % 256);
  return b;
}

// Reads row 1 whole and checks it against its own copies of the values. It then reads pieces with
// 1-based offsets: three units of the CLOB at the first " 줄 " after index 1000, and 16 BLOB bytes
// from offset 500001, which are data[500000:500016]. Finally it inserts row 2 bound as CLOB and
// BLOB through setinputsizes, commits and prints "ok".
const char *kScript = R"PY(
import sys, oracledb
port = int(sys.argv[1])
def clob_value(seed):
    parts, n, i = [], 0, 0
    while n < 300000:
        p = f"{seed} 한글 CLOB 𝄞 줄 {i}\n"
        parts.append(p)
        n += len(p.encode("utf-16-le")) // 2
        i += 1
    return "".join(parts)
def blob_value(seed):
    return bytes((i * 7 + seed) % 256 for i in range(1 << 20))
c = oracledb.connect(user="SCOTT", password="tiger", dsn=f"127.0.0.1:{port}/SAMPLE")
cur = c.cursor()
cur.execute("select c, b from lob_clients where id = 1")
clob, blob = cur.fetchone()
text, data = clob.read(), blob.read()
assert text == clob_value(1), "CLOB written by the program differs"
assert data == blob_value(1), "BLOB written by the program differs"
# CLOB offsets count UTF-16 units, as the database does ('𝄞' takes two)
at = text.index(" 줄 ", 1000)
assert clob.read(len(text[:at].encode("utf-16-le")) // 2 + 1, 3) == " 줄 ", "CLOB piece"
assert blob.read(500001, 16) == data[500000:500016], "BLOB piece"
cur.setinputsizes(oracledb.DB_TYPE_CLOB, oracledb.DB_TYPE_BLOB)
cur.execute("insert into lob_clients values (2, :1, :2)", [clob_value(2), blob_value(2)])
c.commit()
print("ok")
)PY";
} // namespace

class TestLobClients : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void programAndPythonShareLobs();
};

void TestLobClients::programAndPythonShareLobs() {
  QProcess probe;
  probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import oracledb")});
  if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
    QSKIP("python-oracledb is not installed for /usr/bin/python3");
  QTemporaryDir dir;
  registerBuiltinDrivers();
  testing::EmbeddedListener listener(dir.filePath(QStringLiteral("lobs.qdb")));
  ConnectParams p;
  p.user = QStringLiteral("SCOTT");
  p.password = QStringLiteral("tiger");
  p.server = listener.server();
  p.driver = QStringLiteral("net");
  // Connects through the program's own "net" driver to the same listener that the script reaches
  // by port.
  auto c = DriverRegistry::connect(p);
  QList<Param> none;
  c->execute(QStringLiteral("CREATE TABLE LOB_CLIENTS (ID NUMBER PRIMARY KEY, C CLOB, B BLOB)"), none);
  auto param = [](const char *name, DataType type, const Value &v) {
    Param p;
    p.name = QString::fromLatin1(name);
    p.type = type;
    p.value = v;
    return p;
  };
  // ID leaves its type Unknown, while C and B declare Clob and Blob for the 300000-unit text and
  // the 1 MiB bytes.
  const Param id = param("ID", DataType::Unknown, Value::integer(1));
  const Param clob = param("C", DataType::Clob, Value::text(clobValue(1)));
  const Param blob = param("B", DataType::Blob, Value::bytes(blobValue(1)));
  QList<Param> ps{id, clob, blob};
  // Binds match by name: :ID, :C and :B.
  QCOMPARE(c->execute(QStringLiteral("INSERT INTO LOB_CLIENTS VALUES (:ID, :C, :B)"), ps).rowsAffected, 1);
  // Committed before python starts, so its separate session can see row 1.
  c->commit();

  const QString script = dir.filePath(QStringLiteral("lobs.py"));
  {
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kScript);
  }
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(listener.port())});
  // Allows up to 300 s for the script, which builds and compares 1 MiB values in Python.
  QVERIFY(py.waitForFinished(300000));
  // Both streams are joined so a failed assert's traceback lands in the failure message.
  const QString out = QString::fromUtf8(py.readAllStandardOutput() + py.readAllStandardError());
  QVERIFY2(py.exitCode() == 0 && out.contains(QLatin1String("ok")), qPrintable(out));

  // ORDER BY ID puts python's row, ID 2, at index 1.
  ExecResult r = c->execute(QStringLiteral("SELECT ID, C, B FROM LOB_CLIENTS ORDER BY ID"), none);
  std::vector<Row> rows;
  while (r.cursor->fetch(10, rows)) {}
  QCOMPARE(rows.size(), size_t(2));
  QCOMPARE(rows[1][1].toString(), clobValue(2));
  // Compares SHA-256 digests of the two 1 MiB values instead of the bytes themselves.
  QCOMPARE(QCryptographicHash::hash(rows[1][2].toBytes(), QCryptographicHash::Sha256),
           QCryptographicHash::hash(blobValue(2), QCryptographicHash::Sha256));
  // And the pieces through the database's own LOB functions.
  QList<Param> none2;
  // DBMS_LOB.GETLENGTH on a BLOB counts bytes; SUBSTR(C, 10, 1) takes 10 characters from offset 1.
  ExecResult len = c->execute(QStringLiteral("SELECT DBMS_LOB.GETLENGTH(B), DBMS_LOB.SUBSTR(C, 10, 1) FROM LOB_CLIENTS WHERE ID = 2"), none2);
  std::vector<Row> lr;
  while (len.cursor->fetch(1, lr)) {}
  QCOMPARE(lr[0][0].toInt(), qint64(1 << 20));
  // For seed 2 these are "2 한글 CLOB ", ten UTF-16 units that end just before '𝄞', so no surrogate
  // pair is split.
  QCOMPARE(lr[0][1].toString(), clobValue(2).left(10));
}

QTEST_GUILESS_MAIN(TestLobClients)
#include "test_lob_clients.moc"
