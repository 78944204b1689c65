// A handful of the schema windows' own queries through Oracle Net: the
// listener serves the embedded database, the "net" driver sends the queries
// with their binds exactly as the windows do.
#include "../db/net/EmbeddedListener.h"

#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"
#include "schema/core/SchemaQueries.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

// Serves a temporary database through the embedded listener and connects as SCOTT with the "net"
// driver. It then runs each schema query with its binds filled by name and checks the row count
// and one cell.
class TestSchemaQueriesNet : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // Members are destroyed in reverse order: first the connection, then the listener, then the
  // directory holding the listener's database file.
  std::unique_ptr<testing::EmbeddedListener> listener_;
  std::unique_ptr<DriverConnection> c_;

  // Drains the cursor 100 rows at a time into one vector, until fetch returns false. A statement
  // with no cursor yields an empty vector.
  std::vector<Row> run(const QString &sql, QList<Param> params) {
    ExecResult r = c_->execute(sql, params);
    std::vector<Row> out;
    if (r.cursor)
      while (r.cursor->fetch(100, out)) {}
    return out;
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // QUARN_TEST_TMP chooses the base directory, falling back to the system temp directory. mkpath
    // creates the base directory if it is missing.
    const QString base = qEnvironmentVariable("QUARN_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    // QTemporaryDir replaces the XXXXXX with a unique suffix, giving each run its own directory.
    // The directory is removed when dir_ is destroyed.
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/schema-net-XXXXXX"));
    QVERIFY(dir_->isValid());
    // The drivers must be registered before DriverRegistry::connect can find the "net" driver by
    // name.
    registerBuiltinDrivers();
    // The listener serves the database file sample.qdb inside the temporary directory. p.server
    // below comes from it.
    listener_ = std::make_unique<testing::EmbeddedListener>(dir_->filePath(QStringLiteral("sample.qdb")));
    ConnectParams p;
    p.driver = QStringLiteral("net");
    p.server = listener_->server();
    p.connectTimeoutSec = 5;
    {
      // the DBA_ templates are read by a user who may read the dictionary
      p.user = QStringLiteral("SYSTEM");
      p.password = QStringLiteral("manager");
      // This SYSTEM session exists only to grant the role. It is closed at once, and the tests use
      // SCOTT's connection alone.
      auto dba = DriverRegistry::connect(p);
      QList<Param> none;
      dba->execute(QStringLiteral("GRANT SELECT_CATALOG_ROLE TO SCOTT"), none);
      dba->close();
    }
    p.user = QStringLiteral("SCOTT");
    p.password = QStringLiteral("tiger");
    c_ = DriverRegistry::connect(p);
    // These statements give the view, synonym, column comment and recycle bin queries something to
    // find. GONE is created and dropped so that it lands in the bin, which is where the recycle
    // bin rows expect it.
    for (const char *sql : {"CREATE VIEW EMP_V AS SELECT EMPNO, ENAME FROM EMP", "CREATE SYNONYM STAFF FOR EMP",
                            "COMMENT ON COLUMN EMP.ENAME IS 'Name'", "CREATE TABLE GONE (X NUMBER)", "DROP TABLE GONE"})
    {
      QList<Param> none;
      c_->execute(QString::fromLatin1(sql), none);
    }
  }

  void queries_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("rows");
    // A zero-based index into the first row of the result.
    QTest::addColumn<int>("column");    // a cell to look at in the first row
    QTest::addColumn<QString>("value");
    // rows is a minimum: the check below is >=, so extra rows from the sample data do not fail a
    // row.
    QTest::newRow("table list") << int(SchemaQueryId::TableList) << 4 << 1 << QStringLiteral("BONUS");
    QTest::newRow("table properties of EMP") << int(SchemaQueryId::TableProperties) << 8 << 5 << QStringLiteral("EMPNO");
    QTest::newRow("columns tab") << int(SchemaQueryId::Columns) << 8 << 1 << QStringLiteral("EMPNO");
    QTest::newRow("indexes tab") << int(SchemaQueryId::Indexes) << 1 << 1 << QStringLiteral("PK_EMP");
    QTest::newRow("used by") << int(SchemaQueryId::UsedBy) << 2 << 2 << QStringLiteral("SCOTT");
    QTest::newRow("recycle bin") << int(SchemaQueryId::ManagerRecycleBin) << 1 << 2 << QStringLiteral("GONE");
    QTest::newRow("synonyms") << int(SchemaQueryId::ManagerSynonyms) << 1 << 2 << QStringLiteral("STAFF");
    QTest::newRow("table information") << int(SchemaQueryId::TableInfoUser) << 1 << 1 << QStringLiteral("EMP");
    QTest::newRow("browser: object list") << int(SchemaQueryId::ObjectList) << 5 << 2 << QStringLiteral("BONUS");
    QTest::newRow("browser: constraint list") << int(SchemaQueryId::ConstraintList) << 3 << 1 << QStringLiteral("FK_DEPTNO");
    QTest::newRow("browser: index properties") << int(SchemaQueryId::IndexProperties) << 1 << 2 << QStringLiteral("PK_EMP");
    QTest::newRow("browser: own recycle bin") << int(SchemaQueryId::RecycleBinListUser) << 1 << 2 << QStringLiteral("GONE");
    QTest::newRow("table manager list") << int(SchemaQueryId::ManagerTables) << 4 << 1 << QStringLiteral("BONUS");
    QTest::newRow("primary key of the data tab") << int(SchemaQueryId::PrimaryKeyColumns) << 1 << 0 << QStringLiteral("EMPNO");
    QTest::newRow("column key types") << int(SchemaQueryId::ColumnKeyTypes) << 2 << 1 << QStringLiteral("DEPTNO");
    QTest::newRow("constraints tab") << int(SchemaQueryId::Constraints) << 2 << 0 << QStringLiteral("FK_DEPTNO");
  }
  void queries() {
    QFETCH(int, id);
    QFETCH(int, rows);
    QFETCH(int, column);
    QFETCH(QString, value);
    const auto q = SchemaQueryId(id);
    QList<Param> params;
    // Binds are filled by name. TABLE_NAME gets EMP, TABLE_TYPE gets TABLE, INDEX_NAME gets
    // PK_EMP, and any other name, such as OWNER, gets SCOTT.
    for (const QString &b : SchemaQueries::binds(q)) {
      Param p;
      p.name = b;
      p.value = Value::text(b == QLatin1String("TABLE_NAME") ? QStringLiteral("EMP")
                            : b == QLatin1String("TABLE_TYPE") ? QStringLiteral("TABLE")
                            : b == QLatin1String("INDEX_NAME") ? QStringLiteral("PK_EMP")
                                                                : QStringLiteral("SCOTT"));
      params << p;
    }
    const auto r = run(SchemaQueries::text(q), params);
    // Every row expects at least one result row, so once this passes, r[0] below exists. On
    // failure the actual count is shown.
    QVERIFY2(int(r.size()) >= rows, qPrintable(QString::number(r.size())));
    QCOMPARE(r[0][column].toString(), value);
  }
};

QTEST_GUILESS_MAIN(TestSchemaQueriesNet)
#include "test_schema_queries_net.moc"
