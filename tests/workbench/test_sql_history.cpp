// The history and saved-SQL stores: newest kept and oldest trimmed, numbering
// by time, two writers at once, owner-only file mode, secrets masked,
// structured filters, saved entries reordered and never kept without kind
// or title.
#include "workbench/core/SavedSqlStore.h"
#include "workbench/core/SqlHistoryStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace quarn;

class TestSqlHistory : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void trimsOldestByTime();
  void twoWritersAtOnce();
  void fileIsOwnerOnly();
  void masking_data();
  void masking();
  void storedTextIsMasked();
  void filters();
  void savedSqlOrderAndEmptyEntries();

private:
  QTemporaryDir dir_;
};

void TestSqlHistory::trimsOldestByTime() {
  SqlHistoryStore h(5);
  QVERIFY(h.open(dir_.filePath("trim.dll")));
  const QDateTime base(QDate(2026, 1, 1), QTime(9, 0));
  // Recorded out of time order: the order by time decides what goes.
  const int minutes[] = {3, 1, 7, 5, 2, 6, 4};
  for (int m : minutes)
    QVERIFY(h.add("SCOTT@db", QString("select %1 from dual").arg(m), base.addSecs(60 * m)));
  const QList<HistoryEntry> e = h.entries();
  QCOMPARE(e.size(), 5);
  for (int i = 0; i < e.size(); ++i) {
    QCOMPARE(e[i].seq, i + 1);
    QCOMPARE(e[i].sql, QString("select %1 from dual").arg(i + 3));
  }
}

namespace {
class Writer : public QThread {
public:
  Writer(QString path, QString who, int n) : path_(std::move(path)), who_(std::move(who)), n_(n) {}
  int failures = 0;
protected:
  void run() override {
    SqlHistoryStore h(100000);
    if (!h.open(path_)) {
      failures = n_;
      return;
    }
    for (int i = 0; i < n_; ++i)
      if (!h.add(who_, QString("select %1 from dual").arg(i), QDateTime::currentDateTime()))
        ++failures;
  }
private:
  QString path_, who_;
  int n_;
};
} // namespace

void TestSqlHistory::twoWritersAtOnce() {
  const QString path = dir_.filePath("shared.dll");
  Writer a(path, "A@db", 150), b(path, "B@db", 150);
  a.start();
  b.start();
  QVERIFY(a.wait(60000));
  QVERIFY(b.wait(60000));
  QCOMPARE(a.failures, 0);
  QCOMPARE(b.failures, 0);
  SqlHistoryStore h;
  QVERIFY(h.open(path));
  HistoryFilter fa;
  fa.connect = "A@db";
  HistoryFilter fb;
  fb.connect = "B@db";
  QCOMPARE(h.entries(fa).size(), 150);
  QCOMPARE(h.entries(fb).size(), 150);
  QCOMPARE(h.connects(), QStringList({"A@db", "B@db"}));
}

void TestSqlHistory::fileIsOwnerOnly() {
  const QString path = dir_.filePath("mode.dll");
  {
    // A file left readable by others is tightened when opened.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
  }
  SqlHistoryStore h;
  QVERIFY(h.open(path));
  QVERIFY(h.add("SCOTT@db", "select 1 from dual", QDateTime::currentDateTime()));
  SavedSqlStore s;
  const QString saved = dir_.filePath("saved.dll");
  QVERIFY(s.open(saved));
  for (const QString &p : {path, saved}) {
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
  }
}

void TestSqlHistory::masking_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("masked");
  QTest::newRow("create user") << "create user bob identified by Secret1 default tablespace users"
                               << "create user bob identified by ******** default tablespace users";
  QTest::newRow("quoted with blanks") << "ALTER USER bob IDENTIFIED BY \"pa ss;word\";"
                                      << "ALTER USER bob IDENTIFIED BY ********;";
  QTest::newRow("replace old") << "alter user bob identified by new1 replace old1"
                               << "alter user bob identified by ******** replace ********";
  QTest::newRow("db link") << "CREATE DATABASE LINK l CONNECT TO u IDENTIFIED BY pw USING 'x'"
                           << "CREATE DATABASE LINK l CONNECT TO u IDENTIFIED BY ******** USING 'x'";
  QTest::newRow("across lines") << "create user a\nidentified\n  by s3;\ncreate user b identified by s4"
                                << "create user a\nidentified\n  by ********;\ncreate user b identified by ********";
  QTest::newRow("hash values") << "alter user a identified by values 'S:ABC'"
                               << "alter user a identified by values ********";
  QTest::newRow("nothing to mask") << "select identified_by from t" << "select identified_by from t";
  QTest::newRow("externally") << "create user a identified externally" << "create user a identified externally";
}

void TestSqlHistory::masking() {
  QFETCH(QString, sql);
  QFETCH(QString, masked);
  QCOMPARE(SqlHistoryStore::maskSecrets(sql), masked);
}

void TestSqlHistory::storedTextIsMasked() {
  SqlHistoryStore h;
  const QString path = dir_.filePath("masked.dll");
  QVERIFY(h.open(path));
  QVERIFY(h.add("SYSTEM@db", "create user bob identified by TopSecret", QDateTime::currentDateTime()));
  QCOMPARE(h.entries().value(0).sql, QString("create user bob identified by ********"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(!f.readAll().contains("TopSecret"));
}

void TestSqlHistory::filters() {
  SqlHistoryStore h;
  QVERIFY(h.open(dir_.filePath("filters.dll")));
  const QDateTime base(QDate(2026, 3, 1), QTime(8, 0));
  QVERIFY(h.add("SCOTT@a", "select * from emp", base));
  QVERIFY(h.add("HR@b", "select * from employees", base.addDays(1)));
  QVERIFY(h.add("SCOTT@a", "update emp set sal = sal", base.addDays(2)));
  QVERIFY(h.add("SCOTT@a", "select '100%' from dual where x like 'a_b'", base.addDays(3)));
  HistoryFilter f;
  f.connect = "SCOTT@a";
  QCOMPARE(h.entries(f).size(), 3);
  // The filter text is a value, never SQL: quotes and wildcards are literal.
  f = {};
  f.connect = "x' OR '1'='1";
  QCOMPARE(h.entries(f).size(), 0);
  f = {};
  f.contains = "EMP";
  QCOMPARE(h.entries(f).size(), 3);
  f.contains = "100%";
  QCOMPARE(h.entries(f).size(), 1);
  f.contains = "a_b";
  QCOMPARE(h.entries(f).size(), 1);
  f.contains = "_";
  QCOMPARE(h.entries(f).size(), 1);
  f = {};
  f.from = base.addDays(1);
  f.to = base.addDays(2);
  const QList<HistoryEntry> mid = h.entries(f);
  QCOMPARE(mid.size(), 2);
  // Numbers are those of the whole list.
  QCOMPARE(mid[0].seq, 2);
  QCOMPARE(mid[1].seq, 3);
  QVERIFY(h.remove(mid[0].id));
  QCOMPARE(h.count(), 3);
}

void TestSqlHistory::savedSqlOrderAndEmptyEntries() {
  SavedSqlStore s;
  QVERIFY(s.open(dir_.filePath("mysql.dll")));
  const QDateTime now = QDateTime::currentDateTime();
  const qint64 a = s.add("조회", "사원", "select * from emp", now);
  const qint64 b = s.add("조회", "부서", "select * from dept", now);
  const qint64 c = s.add("수정", "급여", "update emp set sal = sal", now);
  QVERIFY(a && b && c);
  QCOMPARE(s.add("", "제목만", "x", now), qint64(0));
  QCOMPARE(s.add("종류만", " ", "x", now), qint64(0));
  QVERIFY(s.move(c, -1));
  auto titles = [&](const QString &g = {}) {
    QStringList out;
    for (const SavedSql &e : s.entries(g))
      out << e.title;
    return out;
  };
  QCOMPARE(titles(), QStringList({"사원", "급여", "부서"}));
  QVERIFY(!s.move(a, -1));
  QVERIFY(s.move(a, 1));
  QCOMPARE(titles(), QStringList({"급여", "사원", "부서"}));
  QCOMPARE(titles("조회"), QStringList({"사원", "부서"}));
  QCOMPARE(s.groups(), QStringList({"수정", "조회"}));
  SavedSql e = s.entries().value(0);
  e.group.clear();
  QVERIFY(s.update(e));   // left without a kind: gone
  QCOMPARE(titles(), QStringList({"사원", "부서"}));
  QCOMPARE(s.entries().value(0).seq, 1);
}

QTEST_GUILESS_MAIN(TestSqlHistory)
#include "test_sql_history.moc"
