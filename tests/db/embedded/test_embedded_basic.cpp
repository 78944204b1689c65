/*
 * Runs the embedded driver against its bundled samples. Each test slot builds an EmbeddedFixture,
 * which is a fresh database file, then connects and checks query results, bind handling,
 * transactions, constraint errors, the data dictionary, batched fetches and array DML. Most slots
 * use a private fixture, so changes made in one slot cannot reach another. selectedBindHasItsType
 * is the exception: its rows share one static fixture and connection. Results come back through
 * the fixture's rows, scalar, exec and errorCode helpers and are compared as cell text, so
 * expected values are written as strings.
 */
#include "embedded_fixture.h"

#include "db/RowStore.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace quarn;
using namespace quarn::test;

// Lets QTest data columns carry a Value, as selectedBindHasItsType_data does with
// addColumn<Value>.
Q_DECLARE_METATYPE(quarn::Value)

class TestEmbeddedBasic : public QObject {
  Q_OBJECT

private slots:
  // The first connect to a new file builds the SCOTT sample, so the printed time includes that
  // creation.
  void sampleScott() {
    EmbeddedFixture f;
    QElapsedTimer t;
    t.start();
    auto c = f.connect();
    qInfo() << "first connect with sample creation:" << t.elapsed() << "ms";
    QCOMPARE(c->userName(), QStringLiteral("SCOTT"));
    // Columns are read by position from SELECT *: index 1 holds SMITH, 4 a date, 5 the value 800
    // and 6 a null for the first EMPNO.
    auto emp = rows(*c, QStringLiteral("SELECT * FROM EMP ORDER BY EMPNO"));
    QCOMPARE(int(emp.size()), 14);
    QCOMPARE(emp[0][1].toString(), QStringLiteral("SMITH"));
    QCOMPARE(emp[0][4].toDateTime().date(), QDate(1980, 12, 17));
    QCOMPARE(emp[0][5].toString(), QStringLiteral("800"));
    QVERIFY(emp[0][6].isNull());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM DEPT")), QStringLiteral("4"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM BONUS")), QStringLiteral("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM SALGRADE")), QStringLiteral("5"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(SAL) FROM EMP")), QStringLiteral("29025"));
  }

  void join() {
    EmbeddedFixture f;
    auto c = f.connect();
    // DEPT has 4 rows but only 3 come back, because the inner join drops a department without
    // employees. ORDER BY 1 sorts by name, so ACCOUNTING is first and SALES last.
    auto r = rows(*c, QStringLiteral("SELECT d.DNAME, COUNT(*) FROM EMP e JOIN DEPT d ON d.DEPTNO = e.DEPTNO GROUP BY d.DNAME ORDER BY 1"));
    QCOMPARE(int(r.size()), 3);
    QCOMPARE(r[0][0].toString(), QStringLiteral("ACCOUNTING"));
    QCOMPARE(r[0][1].toString(), QStringLiteral("3"));
    QCOMPARE(r[2][0].toString(), QStringLiteral("SALES"));
    QCOMPARE(r[2][1].toString(), QStringLiteral("6"));
  }

  void dmlCommitRollback() {
    EmbeddedFixture f;
    auto c = f.connect();
    // Department 10 has 3 employees, so 3 rows change and the connection is now inside a
    // transaction.
    QCOMPARE(exec(*c, QStringLiteral("UPDATE EMP SET SAL = SAL + 100 WHERE DEPTNO = 10")), qint64(3));
    QVERIFY(c->inTransaction());
    // Within the same connection the uncommitted change is visible: 7839 goes from 5000 to 5100,
    // and the rollback brings back 5000.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7839")), QStringLiteral("5100"));
    c->rollback();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SAL FROM EMP WHERE EMPNO = 7839")), QStringLiteral("5000"));
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO DEPT VALUES (50, 'QA', 'SEOUL')")), qint64(1));
    c->commit();
    // A second connection on the same file reads the committed row, which shows that commit
    // reached the file.
    auto other = f.connect();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT LOC FROM DEPT WHERE DEPTNO = 50")), QStringLiteral("SEOUL"));
    // The delete goes through the first connection and is committed before the second one counts,
    // so DEPT is back to 4 rows.
    QCOMPARE(exec(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 50")), qint64(1));
    c->commit();
    QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM DEPT")), QStringLiteral("4"));
  }

  void bindsReturningMerge() {
    EmbeddedFixture f;
    auto c = f.connect();
    QList<Param> ps;
    Param a;
    a.name = QStringLiteral("DNO");
    a.value = Value::integer(20);
    ps << a;
    // A named bind: DNO matches the Param whose name is DNO, and department 20 has 5 employees.
    auto r = rows(*c, QStringLiteral("SELECT COUNT(*) FROM EMP WHERE DEPTNO = :DNO"), ps);
    QCOMPARE(r[0][0].toString(), QStringLiteral("5"));
    // positional binds and a repeated name bound once
    QList<Param> pos;
    Param p1, p2;
    p1.value = Value::text(QStringLiteral("CLERK"));
    p2.value = Value::number(QStringLiteral("1000"));
    pos << p1 << p2;
    // p1 and p2 have no names, so :1 and :2 take them in list order.
    QCOMPARE(rows(*c, QStringLiteral("SELECT COUNT(*) FROM EMP WHERE JOB = :1 AND SAL > :2"), pos)[0][0].toString(), QStringLiteral("2"));
    QList<Param> twice;
    Param n;
    n.name = QStringLiteral("X");
    n.value = Value::integer(7);
    twice << n;
    // The list holds a single Param named X, yet both occurrences take it: 7 + 7 = 14.
    QCOMPARE(rows(*c, QStringLiteral("SELECT :X + :X FROM DUAL"), twice)[0][0].toString(), QStringLiteral("14"));
    // RETURNING INTO an out bind, and the ROWID of the new row
    QList<Param> ret;
    Param out;
    out.name = QStringLiteral("NEWSAL");
    // An Out bind starts without a value and receives the RETURNING column. It is read back from
    // ret[0] after execute: 7369 earns 800 in the sample, and doubling gives 1600.
    out.direction = ParamDirection::Out;
    out.type = DataType::Number;
    ret << out;
    ExecResult er = c->execute(QStringLiteral("UPDATE EMP SET SAL = SAL * 2 WHERE EMPNO = 7369 RETURNING SAL INTO :NEWSAL"), ret);
    QCOMPARE(er.rowsAffected, qint64(1));
    QCOMPARE(ret[0].value.toString(), QStringLiteral("1600"));
    QList<Param> none;
    ExecResult ins = c->execute(QStringLiteral("INSERT INTO DEPT VALUES (50, 'NEW', 'X')"), none);
    // lastRowId is filled for the insert. It is then bound as text against ROWID, both to find the
    // row and to update it.
    QVERIFY(!ins.lastRowId.isEmpty());
    QList<Param> byRowid;
    Param rid;
    rid.name = QStringLiteral("RID");
    rid.value = Value::text(ins.lastRowId);
    byRowid << rid;
    QCOMPARE(rows(*c, QStringLiteral("SELECT DNAME FROM DEPT WHERE ROWID = :RID"), byRowid)[0][0].toString(), QStringLiteral("NEW"));
    QCOMPARE(exec(*c, QStringLiteral("UPDATE DEPT SET LOC = 'Y' WHERE ROWID = :RID"), byRowid), qint64(1));
    // MERGE
    QCOMPARE(exec(*c, QStringLiteral("MERGE INTO BONUS b USING (SELECT ENAME, JOB, SAL, COMM FROM EMP WHERE DEPTNO = 10) e ON (b.ENAME = e.ENAME) "
                                     "WHEN MATCHED THEN UPDATE SET b.SAL = e.SAL WHEN NOT MATCHED THEN INSERT (ENAME, JOB, SAL, COMM) "
                                     "VALUES (e.ENAME, e.JOB, e.SAL, e.COMM)")),
             qint64(3));
    // BONUS starts empty, so all 3 department 10 employees come from the NOT MATCHED branch.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM BONUS")), QStringLiteral("3"));
    // Nothing in this slot was committed, so the update, the DEPT insert and the merge are undone
    // together.
    c->rollback();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM BONUS")), QStringLiteral("0"));
  }

  void binaryBinds() {
    EmbeddedFixture f;
    auto c = f.connect();
    // B is a BLOB with no size limit, while R is a RAW(16) whose limit is tested at the end.
    exec(*c, QStringLiteral("CREATE TABLE BINS (ID NUMBER, B BLOB, R RAW(16))"));
    // every byte value, long enough to need more than one page, not valid UTF-8
    QByteArray big(100000, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = char(i % 251);
    // Builds a named bind with a declared type. Unknown is passed where the bind declares no type
    // of its own.
    auto bind = [](const char *name, DataType type, const Value &v) {
      Param p;
      p.name = QString::fromLatin1(name);
      p.type = type;
      p.value = v;
      return p;
    };
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO BINS (ID, B) VALUES (1, :B)"), {bind("B", DataType::Blob, Value::bytes(big))}), qint64(1));
    // Bytes declared as Raw go into the BLOB column, and bytes of Unknown type go into the RAW
    // column. Both read back unchanged below.
    QCOMPARE(exec(*c, QStringLiteral("INSERT INTO BINS (ID, B, R) VALUES (2, :B, :R)"),
                  {bind("B", DataType::Raw, Value::bytes(QByteArray("\x00\xff\x80", 3))), bind("R", DataType::Unknown, Value::bytes(QByteArray("\xfe\x01", 2)))}),
             qint64(1));
    // A text value bound as Raw is taken as hex: '0aff' is stored as the two bytes 0x0A 0xFF,
    // which got[0][1] checks.
    QCOMPARE(exec(*c, QStringLiteral("UPDATE BINS SET R = :R WHERE ID = 1"), {bind("R", DataType::Raw, Value::text(QStringLiteral("0aff")))}), qint64(1));
    QList<Param> none;
    ExecResult r = c->execute(QStringLiteral("SELECT B, R FROM BINS ORDER BY ID"), none);
    // The cursor describes the BLOB and RAW columns with their own types before any row is
    // fetched.
    QCOMPARE(r.cursor->columns()[0].type, DataType::Blob);
    QCOMPARE(r.cursor->columns()[1].type, DataType::Raw);
    std::vector<Row> got;
    while (r.cursor->fetch(10, got)) {}
    QCOMPARE(int(got.size()), 2);
    QCOMPARE(got[0][0].kind(), Value::Kind::Bytes);
    QVERIFY(got[0][0].toBytes() == big);
    QCOMPARE(got[0][1].toBytes(), QByteArray("\x0a\xff", 2));
    QCOMPARE(got[1][0].toBytes(), QByteArray("\x00\xff\x80", 3));
    QCOMPARE(got[1][1].toBytes(), QByteArray("\xfe\x01", 2));
    // LENGTH on the BLOB counts bytes: 100000.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LENGTH(B) FROM BINS WHERE ID = 1")), QStringLiteral("100000"));
    // text that is no hex stays an error, and a RAW keeps its limit
    auto failsWith = [&](const QString &sql, const Param &p) {
      try {
        QList<Param> ps{p};
        c->execute(sql, ps);
      } catch (const DbException &e) {
        return e.code();
      }
      return 0;
    };
    // 'xyz' is not hex, so it cannot become bytes for the BLOB.
    QCOMPARE(failsWith(QStringLiteral("UPDATE BINS SET B = :B"), bind("B", DataType::Unknown, Value::text(QStringLiteral("xyz")))), 1465);
    // Binding 17 bytes to R fails because the column is RAW(16).
    QCOMPARE(failsWith(QStringLiteral("UPDATE BINS SET R = :R"), bind("R", DataType::Raw, Value::bytes(QByteArray(17, 'x')))), 12899);
  }

  // Each row gives the SQL, the declared bind type, the value, the type the cursor must describe
  // and the expected fetched text. The types travel as int and are cast back in the test.
  void selectedBindHasItsType_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("givenType");
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("describedType");
    QTest::addColumn<QString>("fetched");
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    const auto row = [](const char *name, const char *sql, DataType given, const Value &v, DataType described, const QString &fetched) {
      QTest::newRow(name) << QString::fromLatin1(sql) << int(given) << v << int(described) << fetched;
    };
    // An integer with no declared type is described as Number, while a real (row below) becomes
    // BinaryDouble.
    row("integer", "SELECT :V FROM DUAL", DataType::Unknown, Value::integer(5), DataType::Number, QStringLiteral("5"));
    row("number", "SELECT :V FROM DUAL", DataType::Number, Value::number(QStringLiteral("12.5")), DataType::Number, QStringLiteral("12.5"));
    row("binary double", "SELECT :V FROM DUAL", DataType::Unknown, Value::real(0.5), DataType::BinaryDouble, QStringLiteral("0.5"));
    row("date", "SELECT :V FROM DUAL", DataType::Date, Value::dateTime(when), DataType::Date, QStringLiteral("2024-01-02 03:04:05"));
    // addMSecs(250) adds fractional seconds, which a Timestamp keeps and shows as .250, while the
    // Date row above shows whole seconds.
    row("timestamp", "SELECT :V FROM DUAL", DataType::Timestamp, Value::dateTime(when.addMSecs(250)), DataType::Timestamp,
        QStringLiteral("2024-01-02 03:04:05.250"));
    // Bytes are described as Raw, and the test compares them as upper-case hex, so 0x01 0xAB is
    // expected as 01AB.
    row("raw", "SELECT :V FROM DUAL", DataType::Unknown, Value::bytes(QByteArray("\x01\xab", 2)), DataType::Raw, QStringLiteral("01AB"));
    row("text", "SELECT :V FROM DUAL", DataType::Unknown, Value::text(QStringLiteral("abc")), DataType::Varchar2, QStringLiteral("abc"));
    // A null Value declared as Number is still described as Number and fetches as empty text.
    row("typed null", "SELECT :V FROM DUAL", DataType::Number, Value(), DataType::Number, QString());
    row("aliased in a subquery", "SELECT X FROM (SELECT :V X FROM DUAL)", DataType::Unknown, Value::integer(7), DataType::Number, QStringLiteral("7"));
    // Untyped text in arithmetic is converted: '41' + 1 gives 42 and a Number column.
    row("text in arithmetic", "SELECT :V + 1 FROM DUAL", DataType::Unknown, Value::text(QStringLiteral("41")), DataType::Number, QStringLiteral("42"));
    row("number in arithmetic", "SELECT 2 * :V FROM DUAL", DataType::Number, Value::number(QStringLiteral("1.25")), DataType::Number, QStringLiteral("2.5"));
  }

  void selectedBindHasItsType() {
    QFETCH(QString, sql);
    QFETCH(int, givenType);
    QFETCH(Value, value);
    QFETCH(int, describedType);
    QFETCH(QString, fetched);
    // Static, so all data rows share one database and connection, created on the first row.
    static EmbeddedFixture f;
    static auto c = f.connect();
    QList<Param> ps;
    Param p;
    p.name = QStringLiteral("V");
    p.type = DataType(givenType);
    p.value = value;
    ps << p;
    ExecResult r = c->execute(sql, ps);
    QCOMPARE(int(r.cursor->columns()[0].type), describedType);
    std::vector<Row> got;
    while (r.cursor->fetch(10, got)) {}
    QCOMPARE(int(got.size()), 1);
    const Value &v = got[0][0];
    // Bytes are compared as upper-case hex and everything else as toString text, matching the
    // fetched column.
    QCOMPARE(v.kind() == Value::Kind::Bytes ? QString::fromLatin1(v.toBytes().toHex().toUpper()) : v.toString(), fetched);
  }

  void textBindInArithmeticIsANumber() {
    EmbeddedFixture f;
    auto c = f.connect();
    QList<Param> ps;
    Param p;
    p.name = QStringLiteral("N");
    p.value = Value::text(QStringLiteral("abc"));
    ps << p;
    try {
      // 'abc' cannot be read as a number, so execute must throw 1722. Returning normally fails the
      // test.
      c->execute(QStringLiteral("SELECT :N + 1 FROM DUAL"), ps);
      QFAIL("a text that is no number took part in arithmetic");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1722);
    }
  }

  void constraints() {
    EmbeddedFixture f;
    auto c = f.connect();
    // Each statement breaks one rule of the sample: it adds a DEPTNO that already exists, uses a
    // department 99 that does not exist, deletes department 10 that employees refer to, or inserts
    // a null EMPNO.
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO DEPT VALUES (10, 'X', 'Y')")), 1);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO EMP (EMPNO, DEPTNO) VALUES (1, 99)")), 2291);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 10")), 2292);
    QCOMPARE(errorCode(*c, QStringLiteral("INSERT INTO EMP (EMPNO) VALUES (NULL)")), 1400);
    // After the four failures EMP still has its 14 rows.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
    // Department 40 has no employees, so deleting it succeeds and gives code 0.
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM DEPT WHERE DEPTNO = 40")), 0);
  }

  void dictionary() {
    EmbeddedFixture f;
    auto c = f.connect();
    // ALL_TABLES lists the 4 sample tables. Sorted by name, BONUS is first and SALGRADE last.
    auto r = rows(*c, QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT' ORDER BY TABLE_NAME"));
    QCOMPARE(int(r.size()), 4);
    QCOMPARE(r[0][0].toString(), QStringLiteral("BONUS"));
    QCOMPARE(r[3][0].toString(), QStringLiteral("SALGRADE"));
    // USER_CONSTRAINTS holds 3 rows. Sorted by name, FK_DEPTNO comes first and refers to PK_DEPT.
    auto k = rows(*c, QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, R_CONSTRAINT_NAME FROM USER_CONSTRAINTS ORDER BY 1"));
    QCOMPARE(int(k.size()), 3);
    QCOMPARE(k[0][0].toString(), QStringLiteral("FK_DEPTNO"));
    QCOMPARE(k[0][2].toString(), QStringLiteral("PK_DEPT"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT NULLABLE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'EMPNO'")), QStringLiteral("N"));
    // SAL is declared with precision 7 and scale 2, read back as the text '7,2'.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT DATA_PRECISION || ',' || DATA_SCALE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'SAL'")),
             QStringLiteral("7,2"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES")), QStringLiteral("2"));
  }

  void sampleHr() {
    EmbeddedFixture f;
    QElapsedTimer t;
    t.start();
    // Logging in as HR/hr selects the other sample; the log line reports this connect as copying a
    // prepared sample.
    auto c = f.connect(QStringLiteral("HR"), QStringLiteral("hr"));
    qInfo() << "connect with a copied sample:" << t.elapsed() << "ms";
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES")), QStringLiteral("2000"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM REGIONS")), QStringLiteral("4"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE MANAGER_ID IS NOT NULL")), QStringLiteral("27"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LAST_NAME FROM EMPLOYEES WHERE MANAGER_ID IS NULL")), QStringLiteral("King"));
    // Walks the reporting chain down from the employee without a manager; the deepest level is 5.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT MAX(LEVEL) FROM EMPLOYEES START WITH MANAGER_ID IS NULL CONNECT BY PRIOR EMPLOYEE_ID = MANAGER_ID")),
             QStringLiteral("5"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP_DETAILS_VIEW")).toInt() > 1900);
    QVERIFY(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM JOB_HISTORY")).toInt() > 200);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE FIRST_NAME = '민준'")), QStringLiteral("125"));
    QVERIFY(scalar(*c, QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMPLOYEES'")).startsWith(QStringLiteral("사원 정보")));
    // In this sample the first NEXTVAL of EMPLOYEES_SEQ is 2100.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT EMPLOYEES_SEQ.NEXTVAL FROM DUAL")), QStringLiteral("2100"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'")), QStringLiteral("10"));
    // Setting a salary of 0 and deleting a job that employees use are both rejected, each with its
    // own constraint code.
    QCOMPARE(errorCode(*c, QStringLiteral("UPDATE EMPLOYEES SET SALARY = 0 WHERE EMPLOYEE_ID = 100")), 2290);
    QCOMPARE(errorCode(*c, QStringLiteral("DELETE FROM JOBS WHERE JOB_ID = 'AD_PRES'")), 2292);
  }

  // The batch path (large results) and the Value path give the same cells.
  void batchedFetchMatchesValues() {
    EmbeddedFixture f;
    auto c = f.connect();
    // Five columns of mixed types. The rows cover fractions, dates at whole and sub-second
    // precision, nulls, an empty string, non-ASCII text and very large and very small numbers.
    exec(*c, QStringLiteral("CREATE TABLE MIX (N NUMBER, D DATE, T TIMESTAMP(3), S VARCHAR2(20), R RAW(4))"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (1.25, DATE '2024-02-29', TIMESTAMP '2024-02-29 23:59:59.123', 'x', HEXTORAW('0A0B'))"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (-0.1, DATE '1900-01-01', TIMESTAMP '1999-12-31 00:00:00.5', NULL, NULL)"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (0.1 + 0.2, NULL, NULL, '한글', NULL)"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (123456789012, DATE '2024-01-01' + 1/86400, NULL, '', NULL)"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (1/3, NULL, NULL, NULL, NULL)"));
    exec(*c, QStringLiteral("INSERT INTO MIX VALUES (1e-30, NULL, NULL, NULL, NULL)"));
    const QString sql = QStringLiteral("SELECT * FROM MIX ORDER BY ROWID");
    // The reference cells come from the row-by-row Value fetch of the same query.
    const auto expected = rows(*c, sql);
    QList<Param> none;
    ExecResult r = c->execute(sql, none);
    // RowBatch and RowStore are both sized for the 5 columns. fetchInto takes 2 rows per call, so
    // the 6 rows need several calls.
    RowBatch batch(5);
    while (r.cursor->fetchInto(2, batch)) {}
    RowStore store(5);
    store.appendBatch(std::move(batch));
    QCOMPARE(store.rowCount(), int(expected.size()));
    for (int i = 0; i < store.rowCount(); ++i)
      for (int k = 0; k < 5; ++k)
        QVERIFY2(store.valueAt(i, k).toString() == expected[size_t(i)][size_t(k)].toString(),
                 qPrintable(QStringLiteral("row %1 col %2: %3 / %4").arg(i).arg(k).arg(store.valueAt(i, k).toString(),
                                                                                   expected[size_t(i)][size_t(k)].toString())));
    // The third row, 0.1 + 0.2, must read as 0.3 in the batched path as well.
    QCOMPARE(store.valueAt(2, 0).toString(), QStringLiteral("0.3"));
    // The milliseconds of the TIMESTAMP(3) value, 123, survive the batch path.
    QCOMPARE(store.valueAt(0, 2).toDateTime().time().msec(), 123);
  }

  // QUARN_DATA_DIR moves the sample file into a temporary folder. An empty server and 'embedded'
  // in either case all reach a sample there, and the lower-case user name is accepted.
  void perUserSampleFolder() {
    QTemporaryDir dir(testRoot() + QStringLiteral("/data-XXXXXX"));
    qputenv("QUARN_DATA_DIR", dir.path().toUtf8());
    ensureDrivers();
    for (const QString &server : {QString(), QStringLiteral("embedded"), QStringLiteral("EMBEDDED")}) {
      ConnectParams p;
      p.user = QStringLiteral("scott");
      p.password = QStringLiteral("tiger");
      p.server = server;
      auto c = DriverRegistry::connect(p);
      QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("14"));
    }
    // Unset so that later slots do not use this folder, which QTemporaryDir removes when it goes
    // out of scope.
    qunsetenv("QUARN_DATA_DIR");
    // The connections above left sample.qdb in the folder that QUARN_DATA_DIR named.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("sample.qdb"))));
  }

  void wrongPassword() {
    EmbeddedFixture f;
    try {
      // A wrong password fails with code 1017 and the full ORA-01017 message.
      f.connect(QStringLiteral("SCOTT"), QStringLiteral("lion"));
      QFAIL("connected with a wrong password");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
      QCOMPARE(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    try {
      // An unknown user fails with the same code, 1017.
      f.connect(QStringLiteral("NOBODY"), QStringLiteral("x"));
      QFAIL("connected as an unknown user");
    } catch (const DbException &e) {
      QCOMPARE(e.code(), 1017);
    }
    // SYSTEM/manager is accepted, and the name is reported upper-cased even though it was given in
    // lower case.
    auto sys = f.connect(QStringLiteral("system"), QStringLiteral("manager"));
    QCOMPARE(sys->userName(), QStringLiteral("SYSTEM"));
  }

  // Array DML: rows 0.. insert ids 1..; a bad row has no name (ORA-01400).
  // A row inserted before the batch (id 100) is in the same transaction: a
  // failing row is undone alone, with what its trigger did.
  void arrayDml_data() {
    // The expected string has four parts: the executeBatch outcome, the ids in BT, the ids in
    // BT_LOG when a trigger exists, and the BT ids left after the final rollback.
    QTest::addColumn<QList<int>>("badRows");
    QTest::addColumn<bool>("continueOnError");
    QTest::addColumn<bool>("trigger");
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all good") << QList<int>{} << false << false << false << "applied 5; ids 1 2 3 4 5 100; log -; kept -";
    // Rows 0 and 1 (ids 1 and 2) go in, then row 2 fails, so the batch stops at 2 after 2. The
    // closing rollback removes them along with id 100.
    QTest::newRow("bad row stops") << QList<int>{2} << false << false << false
                                   << "stopped at 2 after 2: ORA-01400; ids 1 2 100; log -; kept -";
    // Rows 1 and 3 fail while the others continue, so ids 1, 3 and 5 are applied.
    QTest::newRow("bad rows skipped") << QList<int>{1, 3} << true << false << false
                                      << "applied 3 failed 1 3 ORA-01400; ids 1 3 5 100; log -; kept -";
    QTest::newRow("first row fails") << QList<int>{0} << false << false << false
                                     << "stopped at 0 after 0: ORA-01400; ids 100; log -; kept -";
    // The trigger logs each inserted id. The log entry of the failing row is undone together with
    // its insert, so id 3 is missing from the log.
    QTest::newRow("trigger per row, bad row skipped") << QList<int>{2} << true << true << false
                                                      << "applied 4 failed 2 ORA-01400; ids 1 2 4 5 100; log 1 2 4 5 100; kept -";
    QTest::newRow("trigger per row, bad row stops") << QList<int>{2} << false << true << false
                                                    << "stopped at 2 after 2: ORA-01400; ids 1 2 100; log 1 2 100; kept -";
    // Under autocommit each statement commits, so the closing rollback keeps every row.
    QTest::newRow("autocommit") << QList<int>{3} << true << false << true
                                << "applied 4 failed 3 ORA-01400; ids 1 2 3 5 100; log -; kept 1 2 3 5 100";
  }

  void arrayDml() {
    QFETCH(QList<int>, badRows);
    QFETCH(bool, continueOnError);
    QFETCH(bool, trigger);
    QFETCH(bool, autoCommit);
    QFETCH(QString, expected);
    EmbeddedFixture f;
    auto c = f.connect();
    // NAME is NOT NULL, so a row whose name is null fails.
    exec(*c, QStringLiteral("CREATE TABLE BT (ID NUMBER PRIMARY KEY, NAME VARCHAR2(10) NOT NULL)"));
    exec(*c, QStringLiteral("CREATE TABLE BT_LOG (ID NUMBER)"));
    if (trigger)
      exec(*c, QStringLiteral("CREATE OR REPLACE TRIGGER BT_TRG BEFORE INSERT ON BT FOR EACH ROW\n"
                              "BEGIN INSERT INTO BT_LOG VALUES (:NEW.ID); END;"));
    // Set before the id 100 insert, so under autocommit that insert is committed too.
    c->setAutoCommit(autoCommit);
    exec(*c, QStringLiteral("INSERT INTO BT VALUES (100, 'before')"));
    // shape gives only the names and types of the binds; the values come per row from rowValues.
    QList<Param> shape(2);
    shape[0].name = QStringLiteral("ID");
    shape[0].type = DataType::Number;
    shape[1].name = QStringLiteral("NAME");
    shape[1].type = DataType::Varchar2;
    QList<QList<Value>> rowValues;
    for (int i = 0; i < 5; ++i)
      rowValues << QList<Value>{Value::integer(i + 1), badRows.contains(i) ? Value() : Value::text(QStringLiteral("n%1").arg(i))};
    QStringList out;
    try {
      const BatchResult r = c->executeBatch(QStringLiteral("INSERT INTO BT (ID, NAME) VALUES (:ID, :NAME)"), shape, rowValues,
                                            continueOnError);
      QString s = QStringLiteral("applied %1").arg(r.rowsAffected);
      if (!r.errors.isEmpty()) {
        s += QStringLiteral(" failed");
        for (const BatchError &e : r.errors) s += QStringLiteral(" %1").arg(e.row);
        // Only the first error's code is printed, zero-padded to five digits, as in ORA-01400.
        s += QStringLiteral(" ORA-%1").arg(r.errors.first().error.code, 5, 10, QLatin1Char('0'));
      }
      out << s;
    } catch (const BatchException &e) {
      // When continueOnError is false the batch throws, and the exception carries the failing row
      // and how many rows went in before it.
      out << QStringLiteral("stopped at %1 after %2: ORA-%3").arg(e.row()).arg(e.rowsAffected()).arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    auto ids = [&](const QString &table) {
      QStringList l;
      for (const Row &r : rows(*c, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table))) l << r[0].toString();
      return l.isEmpty() ? QStringLiteral("-") : l.join(QLatin1Char(' '));
    };
    // Read before the rollback, so these show what the open transaction holds.
    out << QStringLiteral("ids ") + ids(QStringLiteral("BT")) << QStringLiteral("log ") + (trigger ? ids(QStringLiteral("BT_LOG")) : QStringLiteral("-"));
    c->rollback();
    out << QStringLiteral("kept ") + ids(QStringLiteral("BT"));
    QCOMPARE(out.join(QStringLiteral("; ")), expected);
  }
};

// Runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TestEmbeddedBasic)
#include "test_embedded_basic.moc"
