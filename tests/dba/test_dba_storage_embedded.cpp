// The storage and instance views of the embedded database, measured on its
// file: segments grow with their rows, dropped tables leave free pages, every
// dictionary view answers, parameters and NLS values follow the session, and
// every query of the two windows runs.

#include "dba/core/DbaResult.h"
#include "dba/core/StorageQueries.h"
#include "tests/db/embedded/embedded_fixture.h"

#include <QFileInfo>

using namespace quarn;
using namespace quarn::test;

namespace {

// Runs the query through scalar() and parses the text as a 64-bit integer. If parsing fails,
// toLongLong yields 0 and the SQL and the raw text are logged, so a NULL or non-numeric answer
// reads as 0 instead of stopping the test. For example, "8192" gives 8192, and an empty result
// gives 0 with a warning.
qint64 number(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  const QString s = scalar(c, sql, std::move(params));
  bool ok = false;
  const qint64 v = s.toLongLong(&ok);
  if (!ok) qWarning().noquote() << sql << "->" << s;
  return v;
}

} // namespace

// Each private slot is one Qt Test case, and a *_data slot feeds rows to its namesake. Every case
// builds its own EmbeddedFixture and opens its connections from it, so no connection is shared
// between cases.
class TestDbaStorageEmbedded : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void everyWindowQueryRuns() {
    EmbeddedFixture f;
    auto c = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // DBA_TS_QUOTAS is not assumed to exist; the Quotas query is skipped when DICTIONARY does not
    // list it.
    const bool haveQuotas = number(*c, QStringLiteral("SELECT COUNT(*) FROM DICTIONARY WHERE TABLE_NAME = 'DBA_TS_QUOTAS'")) > 0;
    for (dba::DbaQuery q : dba::allDbaQueries()) {
      if (q == dba::DbaQuery::Quotas && !haveQuotas) continue;
      QList<Param> binds;
      for (const QString &b : dba::dbaQueryBinds(q)) {
        // Each bind a query declares gets a value chosen by its name. TABLESPACE_NAME gets USERS,
        // OWNER gets SCOTT and SEGMENT_TYPE gets TABLE; any other name falls through to
        // DBA_DATA_FILES.
        const QString v = b == u"TABLESPACE_NAME" ? QStringLiteral("USERS")
                          : b == u"OWNER"         ? QStringLiteral("SCOTT")
                          : b == u"SEGMENT_TYPE"  ? QStringLiteral("TABLE")
                                                  : QStringLiteral("DBA_DATA_FILES");
        binds << dba::textBind(b, v);
      }
      // A DbException becomes a QFAIL that names the query and carries the driver's message, which
      // ends the case at the first query that fails to run.
      try {
        const dba::DbaResult r = dba::fetchResult(*c, dba::dbaQueryText(q), binds);
        QVERIFY2(!r.columns.isEmpty(), qPrintable(dba::dbaQueryName(q)));
        // Every query except Quotas must return at least one row on the sample database; Quotas
        // only has to produce its columns.
        if (q != dba::DbaQuery::Quotas) QVERIFY2(!r.rows.empty(), qPrintable(dba::dbaQueryName(q)));
      } catch (const DbException &e) {
        QFAIL(qPrintable(dba::dbaQueryName(q) + QStringLiteral(": ") + e.message()));
      }
    }
  }

  void everyDictionaryViewAnswers() {
    EmbeddedFixture f;
    auto c = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    const auto views = rows(*c, QStringLiteral("SELECT TABLE_NAME FROM DICTIONARY ORDER BY TABLE_NAME"));
    // The dictionary must list more than 100 views before each one is probed.
    QVERIFY(views.size() > 100);
    QStringList failed;
    for (const Row &v : views) {
      const QString name = v[0].toString();
      // The name is double-quoted so it is used exactly as listed, and ROWNUM <= 1 keeps each
      // probe to a single row. An error code of 0 means the view answered.
      QCOMPARE(errorCode(*c, QStringLiteral("SELECT * FROM \"%1\" WHERE ROWNUM <= 1").arg(name)), 0);
      if (QTest::currentTestFailed()) {
        qWarning() << "view" << name;
        return;
      }
    }
    // the windows name the views behind the V$ synonyms
    QCOMPARE(errorCode(*c, QStringLiteral("SELECT * FROM SYS.V_$SGA")), 0);
  }

  void dictionaryColumnsHaveComments() {
    EmbeddedFixture f;
    auto c = f.connect();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COMMENTS FROM DICT_COLUMNS WHERE TABLE_NAME = 'DBA_DATA_FILES' AND COLUMN_NAME = 'FILE_NAME'")),
             QStringLiteral("Name of the database file"));
    // Besides the one exact text checked above, more than 500 dictionary columns must carry a
    // comment.
    QVERIFY(number(*c, QStringLiteral("SELECT COUNT(*) FROM DICT_COLUMNS WHERE COMMENTS IS NOT NULL")) > 500);
  }

  void segmentsGrowWithTheirRows() {
    EmbeddedFixture f;
    auto c = f.connect();
    // The table and its index exist before the first measurement, so both starting sizes can be
    // read.
    exec(*c, QStringLiteral("CREATE TABLE GROWTH (ID NUMBER PRIMARY KEY, PAD VARCHAR2(400))"));
    exec(*c, QStringLiteral("CREATE INDEX GROWTH_PAD ON GROWTH(PAD)"));
    const QString seg = QStringLiteral("SELECT BYTES FROM USER_SEGMENTS WHERE SEGMENT_NAME = :N");
    const qint64 table0 = number(*c, seg, {dba::textBind("N", "GROWTH")});
    const qint64 index0 = number(*c, seg, {dba::textBind("N", "GROWTH_PAD")});
    // CONNECT BY LEVEL <= 3000 generates 3000 rows. Each PAD is 300 characters plus the digits of
    // LEVEL, which is 304 characters for row 3000. The commit comes before the second size
    // reading.
    exec(*c, QStringLiteral("INSERT INTO GROWTH SELECT LEVEL, RPAD('x', 300, 'y') || LEVEL FROM DUAL CONNECT BY LEVEL <= 3000"));
    c->commit();
    const qint64 table1 = number(*c, seg, {dba::textBind("N", "GROWTH")});
    const qint64 index1 = number(*c, seg, {dba::textBind("N", "GROWTH_PAD")});
    // The block size read here is the unit for both growth bounds and for the BLOCKS check.
    const qint64 block = number(*c, QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'db_block_size'"));
    // 3000 rows of 300 bytes fill at least 100 pages of 8 KB
    QVERIFY2(table1 - table0 >= 100 * block, qPrintable(QStringLiteral("%1 -> %2").arg(table0).arg(table1)));
    // The index stores the same PAD values as the table, so it has to grow by at least the same
    // 100 blocks.
    QVERIFY2(index1 - index0 >= 100 * block, qPrintable(QStringLiteral("%1 -> %2").arg(index0).arg(index1)));
    // BLOCKS must equal BYTES divided by the block size using integer division, for example
    // 1048576 / 8192 = 128.
    QCOMPARE(number(*c, QStringLiteral("SELECT BLOCKS FROM USER_SEGMENTS WHERE SEGMENT_NAME = 'GROWTH'")), table1 / block);
    // an index without a tablespace of its own is in its table's
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TABLESPACE_NAME FROM USER_SEGMENTS WHERE SEGMENT_NAME = 'GROWTH_PAD'")),
             scalar(*c, QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'GROWTH'")));
    // the file of the tablespace holds at least what its segments use
    // the DBA_ views answer a DBA
    auto dba = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // The DBA connection sums every segment in USERS, not only this user's segments.
    const qint64 segments = number(*dba, QStringLiteral("SELECT SUM(BYTES) FROM DBA_SEGMENTS WHERE TABLESPACE_NAME = 'USERS'"));
    // The used part of the file is its bytes minus its free bytes. NVL makes a file with no free
    // extents count as fully used.
    const qint64 usedInFile = number(*dba, QStringLiteral("SELECT SUM(D.BYTES) - NVL(SUM(F.BYTES), 0) FROM DBA_DATA_FILES D "
                                                        "LEFT JOIN DBA_FREE_SPACE F ON F.FILE_ID = D.FILE_ID WHERE D.TABLESPACE_NAME = 'USERS'"));
    QVERIFY2(usedInFile >= segments, qPrintable(QStringLiteral("%1 < %2").arg(usedInFile).arg(segments)));
  }

  void droppedTableLeavesFreeSpace() {
    EmbeddedFixture f;
    // SCOTT watches the dictionary's storage views with the catalogue role
    exec(*f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")), QStringLiteral("GRANT SELECT_CATALOG_ROLE TO SCOTT"));
    auto c = f.connect();
    const QString freeSql = QStringLiteral("SELECT NVL(SUM(BYTES), 0) FROM DBA_FREE_SPACE");
    exec(*c, QStringLiteral("CREATE TABLE SCRATCH (PAD VARCHAR2(1000))"));
    // This inserts 2000 rows of 900 bytes, about 1,800,000 bytes in all, which is more than the
    // 200 × 8192 = 1,638,400 bytes the drop must free.
    exec(*c, QStringLiteral("INSERT INTO SCRATCH SELECT RPAD('z', 900, 'z') FROM DUAL CONNECT BY LEVEL <= 2000"));
    c->commit();
    const qint64 before = number(*c, freeSql);
    const qint64 fileBefore = number(*c, QStringLiteral("SELECT SUM(BYTES) FROM DBA_DATA_FILES"));
    // PURGE drops the table outright instead of keeping it in a recycle bin, so its pages can show
    // up as free space straight away.
    exec(*c, QStringLiteral("DROP TABLE SCRATCH PURGE"));
    c->commit();
    const qint64 after = number(*c, freeSql);
    // The bound uses a fixed page size of 8192 bytes, not the db_block_size parameter.
    QVERIFY2(after - before >= 200 * 8192, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    // the file keeps its size: the pages went to the free list
    QCOMPARE(number(*c, QStringLiteral("SELECT SUM(BYTES) FROM DBA_DATA_FILES")), fileBefore);
    // a tablespace without free pages still shows in the usage list, with 0 free
    const dba::DbaResult usage = dba::fetchResult(*c, dba::dbaQueryText(dba::DbaQuery::FileUsage));
    bool systemSeen = false;
    for (int i = 0; i < int(usage.rows.size()); ++i)
      if (usage.value(i, QStringLiteral("TABLESPACE_NAME")).toString() == u"SYSTEM") {
        systemSeen = true;
        QCOMPARE(usage.value(i, QStringLiteral("FREEBYTES")).toInt(), qint64(0));
        QVERIFY(usage.value(i, QStringLiteral("TOTALBYTES")).toInt() > 0);
      }
    QVERIFY(systemSeen);
  }

  void filesAreTheRealFiles() {
    EmbeddedFixture f;
    // SCOTT watches the dictionary's storage views with the catalogue role
    exec(*f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")), QStringLiteral("GRANT SELECT_CATALOG_ROLE TO SCOTT"));
    auto c = f.connect();
    exec(*c, QStringLiteral("CREATE TABLE W (X NUMBER)"));
    exec(*c, QStringLiteral("INSERT INTO W VALUES (1)"));
    c->commit();
    // The first nine characters of the fixture's server string are dropped, leaving the database
    // file path the views are expected to report.
    const QString path = f.server().mid(9);
    // DISTINCT together with a single scalar means every data file row names this one file.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT DISTINCT FILE_NAME FROM DBA_DATA_FILES")), path);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MEMBER FROM V$LOGFILE")), path + QStringLiteral("-wal"));
    // V$LOG must report the byte size of the "-wal" file as it is on disk at this moment. The
    // insert and commit above come before this comparison.
    QCOMPARE(number(*c, QStringLiteral("SELECT BYTES FROM V$LOG")), QFileInfo(path + QStringLiteral("-wal")).size());
    // The control file is the "-shm" file beside the database, and the next line requires it to
    // exist on disk.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NAME FROM V$CONTROLFILE")), path + QStringLiteral("-shm"));
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TEMP_FILES")), QStringLiteral("TEMP"));
    // Exactly two rollback segments must be ONLINE.
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM DBA_ROLLBACK_SEGS WHERE STATUS = 'ONLINE'")), qint64(2));
    // every segment's tablespace has a file
    QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM DBA_SEGMENTS S WHERE NOT EXISTS "
                                       "(SELECT 1 FROM DBA_DATA_FILES D WHERE D.TABLESPACE_NAME = S.TABLESPACE_NAME)")),
             qint64(0));
  }

  void parameterShowsAChangedSetting_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("optimizer mode") << "ALTER SESSION SET OPTIMIZER_MODE = FIRST_ROWS_10" << "optimizer_mode" << "FIRST_ROWS_10";
    QTest::newRow("multiblock read") << "ALTER SESSION SET DB_FILE_MULTIBLOCK_READ_COUNT = 16" << "db_file_multiblock_read_count" << "16";
    // This row checks a parameter the data describes as not listed before it is set.
    QTest::newRow("a setting not listed before") << "ALTER SESSION SET SKIP_UNUSABLE_INDEXES = FALSE" << "skip_unusable_indexes" << "FALSE";
  }
  void parameterShowsAChangedSetting() {
    QFETCH(QString, statement);
    QFETCH(QString, name);
    QFETCH(QString, value);
    EmbeddedFixture f;
    auto c = f.connect();
    // VALUE and ISMODIFIED are joined with '/'. The comparison below keeps only the text before
    // the first slash, so ISMODIFIED is fetched but not compared.
    const QString sql = QStringLiteral("SELECT VALUE || '/' || ISMODIFIED FROM V$PARAMETER WHERE NAME = :N");
    exec(*c, statement);
    QCOMPARE(scalar(*c, sql, {dba::textBind("N", name)}).section(QLatin1Char('/'), 0, 0), value);
    // Checked after the ALTER SESSION: the block size parameter must still agree with the USERS
    // tablespace's block size.
    QCOMPARE(number(*c, QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'db_block_size'")),
             number(*c, QStringLiteral("SELECT BLOCK_SIZE FROM USER_TABLESPACES WHERE TABLESPACE_NAME = 'USERS'")));
    // The cache size must be exactly 16000 × 1024 = 16,384,000 bytes.
    QCOMPARE(number(*c, QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'db_cache_size'")), qint64(16000 * 1024));
  }

  void sessionNlsFollowsAlterSession_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::newRow("date format") << "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'" << "NLS_DATE_FORMAT" << "YYYY-MM-DD";
    QTest::newRow("length semantics") << "ALTER SESSION SET NLS_LENGTH_SEMANTICS = CHAR" << "NLS_LENGTH_SEMANTICS" << "CHAR";
    QTest::newRow("territory") << "ALTER SESSION SET NLS_TERRITORY = KOREA" << "NLS_TERRITORY" << "KOREA";
    QTest::newRow("currency") << "ALTER SESSION SET NLS_CURRENCY = 'W'" << "NLS_CURRENCY" << "W";
    QTest::newRow("comparison") << "ALTER SESSION SET NLS_COMP = LINGUISTIC" << "NLS_COMP" << "LINGUISTIC";
  }
  void sessionNlsFollowsAlterSession() {
    QFETCH(QString, statement);
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    EmbeddedFixture f;
    auto c = f.connect();
    // The database-level value is read before the change, so the check below can show it did not
    // move.
    const QString database = scalar(*c, QStringLiteral("SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = :P"), {dba::textBind("P", parameter)});
    exec(*c, statement);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = :P"), {dba::textBind("P", parameter)}), value);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT VALUE FROM V$NLS_PARAMETERS WHERE PARAMETER = :P"), {dba::textBind("P", parameter)}), value);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = :P"), {dba::textBind("P", parameter)}), database);
    // another session keeps its own
    auto other = f.connect();
    // A second session of the same fixture must not see the value set by the first. This relies on
    // each test value differing from the default.
    QVERIFY(scalar(*other, QStringLiteral("SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = :P"), {dba::textBind("P", parameter)}) != value);
  }

  void memoryAndResourcesAreMeasured() {
    EmbeddedFixture f;
    auto a = f.connect();
    auto b = f.connect();
    QVERIFY(number(*a, QStringLiteral("SELECT VALUE FROM V$SGA WHERE NAME = 'Database Buffers'")) > 0);
    QVERIFY(number(*a, QStringLiteral("SELECT BYTES FROM V$SGASTAT WHERE NAME = 'sql area'")) > 0);
    // the free memory of the pools is part of the whole area, as on a server
    const qint64 free = number(*a, QStringLiteral("SELECT BYTES FROM V$SGASTAT WHERE NAME = 'free memory'"));
    // There must be exactly one 'free memory' row, and its byte count must not be negative.
    QCOMPARE(number(*a, QStringLiteral("SELECT COUNT(*) FROM V$SGASTAT WHERE NAME = 'free memory' AND BYTES >= 0")), 1);
    QVERIFY(number(*a, QStringLiteral("SELECT SUM(VALUE) FROM V$SGA")) >= free);
    const QString limit = QStringLiteral("SELECT CURRENT_UTILIZATION || '/' || MAX_UTILIZATION FROM V$RESOURCE_LIMIT WHERE RESOURCE_NAME = :R");
    // The result reads "current/max". With both a and b open, sessions reads 2/2.
    QCOMPARE(scalar(*a, limit, {dba::textBind("R", "sessions")}), QStringLiteral("2/2"));
    b->close();
    // After b is closed and released, the current count drops to 1 while the maximum stays at 2.
    b.reset();
    QCOMPARE(scalar(*a, limit, {dba::textBind("R", "sessions")}), QStringLiteral("1/2"));
    auto w = f.connect();
    // Setting LOC to itself changes no data, but the uncommitted UPDATE still opens a transaction
    // on w.
    exec(*w, QStringLiteral("UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10"));
    QCOMPARE(scalar(*a, limit, {dba::textBind("R", "transactions")}), QStringLiteral("1/1"));
    w->rollback();
    // After the rollback, no transaction is open, and the maximum stays at the 1 reached before.
    QCOMPARE(scalar(*a, limit, {dba::textBind("R", "transactions")}), QStringLiteral("0/1"));
  }
};

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, so no GUI application object is
// created.
QTEST_GUILESS_MAIN(TestDbaStorageEmbedded)
#include "test_dba_storage_embedded.moc"
