// Every dictionary query template the other areas keep runs against the
// embedded database, directly and through a loopback database link.
#include "embedded_fixture.h"

#include "schema/core/DdlQueries.h"
#include "schema/core/SchemaQueries.h"

using namespace quarn;
using namespace quarn::test;

namespace {

// A value for each bind name the templates use, naming objects of the sample.
Value sampleValue(const QString &bind) {
  // Keyed by bind name, so each template gets the same sample object wherever it uses that name.
  static const QHash<QString, QString> values = {
      {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},          {QStringLiteral("TABLE_NAME"), QStringLiteral("EMP")},
      {QStringLiteral("INDEX_OWNER"), QStringLiteral("SCOTT")},    {QStringLiteral("INDEX_NAME"), QStringLiteral("PK_EMP")},
      {QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("FK_DEPTNO")}, {QStringLiteral("R_OWNER"), QStringLiteral("SCOTT")},
      {QStringLiteral("R_CONSTRAINT_NAME"), QStringLiteral("PK_DEPT")}, {QStringLiteral("SOURCE_TYPE"), QStringLiteral("PROCEDURE")},
      {QStringLiteral("OBJECT_NAME"), QStringLiteral("EMP")},
  };
  // Any other bind name gets a name absent from the sample, so the template still runs and just
  // matches nothing.
  return Value::text(values.value(bind, QStringLiteral("NO_SUCH_OBJECT")));
}

// Bind values of the browser and table manager queries: objects the fixture
// below creates beside the sample, so that every tab has something to show.
Value browserValue(const QString &bind) {
  // A and OWNER both name SCOTT. The trigger, sequence, procedure, link and dropped table named
  // here are created by the setup in schemaQueries.
  static const QHash<QString, QString> values = {
      {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},           {QStringLiteral("A"), QStringLiteral("SCOTT")},
      {QStringLiteral("TABLE_NAME"), QStringLiteral("EMP")},        {QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE")},
      {QStringLiteral("INDEX_NAME"), QStringLiteral("PK_EMP")},     {QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("FK_DEPTNO")},
      {QStringLiteral("TRIGGER_NAME"), QStringLiteral("EMP_AUDIT")}, {QStringLiteral("SEQUENCE_NAME"), QStringLiteral("EMP_SEQ")},
      {QStringLiteral("OBJECT_NAME"), QStringLiteral("RAISE_SAL")}, {QStringLiteral("OBJECT_TYPE"), QStringLiteral("PROCEDURE")},
      {QStringLiteral("STATUS"), QStringLiteral("VALID")},          {QStringLiteral("DB_LINK"), QStringLiteral("LOOP")},
      {QStringLiteral("ORIGINAL_NAME"), QStringLiteral("OLD_STUFF")},
  };
  return Value::text(values.value(bind, QStringLiteral("NO_SUCH_OBJECT")));
}

} // namespace

class TestEmbeddedCatalogues : public QObject {
  Q_OBJECT

private slots:
  // Two rows per template: one with an empty link and one with '@LOOP', passed to DdlQueries::text
  // to aim the template at the link.
  void ddlQueries_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("link");
    for (DdlQueryId q : DdlQueries::all()) {
      QTest::newRow(qPrintable(DdlQueries::name(q))) << int(q) << QString();
      QTest::newRow(qPrintable(DdlQueries::name(q) + QStringLiteral("@link"))) << int(q) << QStringLiteral("@LOOP");
    }
  }

  void ddlQueries() {
    QFETCH(int, id);
    QFETCH(QString, link);
    // Static, so every row shares one connection, and the LOOP link is created once, on the first
    // row.
    static EmbeddedFixture f;
    static std::unique_ptr<DriverConnection> c;
    if (!c) {
      c = f.connect();
      exec(*c, QStringLiteral("CREATE DATABASE LINK LOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'"));
    }
    const auto q = DdlQueryId(id);
    QList<Param> params;
    // Each bind the template declares gets the sample value for its name.
    for (const QString &b : DdlQueries::binds(q)) {
      Param p;
      p.name = b;
      p.value = sampleValue(b);
      params << p;
    }
    try {
      const auto r = rows(*c, DdlQueries::text(q, link), params);
      // templates about EMP itself find it, through the link as well
      if (q == DdlQueryId::TableColumns) QCOMPARE(int(r.size()), 8);
      if (q == DdlQueryId::TableConstraints) QCOMPARE(int(r.size()), 2);
      if (q == DdlQueryId::ObjectTypes) QCOMPARE(int(r.size()), 1);
    } catch (const DbException &e) {
      // The error is reported together with the template text that failed.
      QFAIL(qPrintable(e.message() + QStringLiteral("\n") + DdlQueries::text(q, link)));
    }
  }

  // Every query of the object browser, the table manager and the structure
  // commands runs unchanged, single-object and all-objects, directly and over
  // a link; the ones about EMP find it.
  void schemaQueries_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("minRows");
    // rows the sample (with the fixture's extra objects) must give, single-object mode
    const QHash<QString, int> atLeast = {
        {QStringLiteral("UserNames"), 2},        {QStringLiteral("ObjectList"), 5},      {QStringLiteral("TableList"), 4},
        {QStringLiteral("ViewList"), 1},         {QStringLiteral("SynonymList"), 1},     {QStringLiteral("IndexList"), 2},
        {QStringLiteral("ConstraintList"), 3},   {QStringLiteral("TriggerList"), 1},     {QStringLiteral("SequenceList"), 1},
        {QStringLiteral("ProcedureList"), 1},    {QStringLiteral("DbLinkList"), 1},      {QStringLiteral("XmlSchemaListEmpty"), 1},
        {QStringLiteral("RecycleBinList"), 1},   {QStringLiteral("RecycleBinListUser"), 1},
        {QStringLiteral("TableProperties"), 8},  {QStringLiteral("ViewProperties"), 2},  {QStringLiteral("IndexProperties"), 1},
        {QStringLiteral("ConstraintProperties"), 1}, {QStringLiteral("SynonymProperties"), 8}, {QStringLiteral("TriggerProperties"), 1},
        {QStringLiteral("SequenceProperties"), 1}, {QStringLiteral("ProcedureProperties"), 1}, {QStringLiteral("DbLinkProperties"), 1},
        {QStringLiteral("RecycleBinProperties"), 1}, {QStringLiteral("RecycleBinPropertiesUser"), 1},
        {QStringLiteral("ManagerTables"), 5},    {QStringLiteral("ManagerTableCount"), 1}, {QStringLiteral("ManagerMyTables"), 5},
        {QStringLiteral("ManagerMyTableCount"), 1}, {QStringLiteral("ManagerSynonyms"), 1}, {QStringLiteral("ManagerSynonymCount"), 1},
        {QStringLiteral("ManagerRecycleBin"), 1}, {QStringLiteral("ManagerRecycleBinUser"), 1},
        {QStringLiteral("Columns"), 8},          {QStringLiteral("ColumnKeyTypes"), 2},  {QStringLiteral("Indexes"), 1},
        {QStringLiteral("IndexColumns"), 1},     {QStringLiteral("Constraints"), 2},     {QStringLiteral("ConstraintColumns"), 2},
        {QStringLiteral("Triggers"), 1},         {QStringLiteral("Grants"), 1},          {QStringLiteral("Synonyms"), 1},
        {QStringLiteral("UsedBy"), 2},           {QStringLiteral("UsedBySource"), 1},    {QStringLiteral("TableInfoDba"), 1},
        {QStringLiteral("TableInfoUser"), 1},    {QStringLiteral("SegmentsVisible"), 1}, {QStringLiteral("SizeDba"), 1},
        {QStringLiteral("SizeUser"), 1},         {QStringLiteral("PrimaryKeyColumns"), 1}, {QStringLiteral("CopyColumnComments"), 1},
        {QStringLiteral("CopyPrimaryKey"), 1},
    };
    // Each query gets a single-object row, plus an all-objects row only when its raw text has a
    // '[ONE|' section, each with and without the link. Queries missing from atLeast need 0 rows.
    for (SchemaQueryId q : SchemaQueries::all()) {
      const QString n = SchemaQueries::name(q);
      for (const bool single : {true, false})
        for (const QString &link : {QString(), QStringLiteral("@LOOP")}) {
          if (!single && !SchemaQueries::raw(q).contains(QStringLiteral("[ONE|"))) continue;
          // the recycle bin and the segments are per database: over a link they are the remote one's
          QTest::newRow(qPrintable(n + (single ? QString() : QStringLiteral("/all")) + link))
              << int(q) << single << link << atLeast.value(n, 0);
        }
    }
  }

  void schemaQueries() {
    QFETCH(int, id);
    QFETCH(bool, single);
    QFETCH(QString, link);
    QFETCH(int, minRows);
    static EmbeddedFixture f;
    static std::unique_ptr<DriverConnection> c;
    if (!c) {
      // the DBA_ variants are read by a user who may read the dictionary
      exec(*f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager")), QStringLiteral("GRANT SELECT_CATALOG_ROLE TO SCOTT"));
      c = f.connect();
      // Extra objects so every browser tab has a row: a view on a view, a synonym, a sequence, a
      // trigger, a procedure, comments and a grant to HR. OLD_STUFF is dropped right after
      // creation, so it is the recycle-bin entry that browserValue names.
      for (const char *sql : {
               "CREATE DATABASE LINK LOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'",
               "CREATE VIEW EMP_V AS SELECT EMPNO, ENAME FROM EMP",
               "CREATE VIEW EMP_V2 AS SELECT * FROM EMP_V",
               "CREATE SYNONYM STAFF FOR EMP",
               "CREATE SEQUENCE EMP_SEQ",
               "CREATE OR REPLACE TRIGGER EMP_AUDIT BEFORE UPDATE OF SAL ON EMP FOR EACH ROW BEGIN NULL; END;",
               "CREATE OR REPLACE PROCEDURE RAISE_SAL(P_EMPNO IN NUMBER) AS BEGIN UPDATE EMP SET SAL = SAL * 1.1 WHERE EMPNO = P_EMPNO; END;",
               "COMMENT ON TABLE EMP IS 'Employees'",
               "COMMENT ON COLUMN EMP.ENAME IS 'Name of the employee'",
               "GRANT SELECT ON EMP TO HR",
               "CREATE TABLE OLD_STUFF (ID NUMBER)",
               "DROP TABLE OLD_STUFF",
           })
        exec(*c, QString::fromLatin1(sql));
    }
    const auto q = SchemaQueryId(id);
    SchemaQueryOptions o;
    // The options carry the link and the single or all-objects mode into both the bind list and
    // the query text.
    o.link = link;
    o.singleObject = single;
    QList<Param> params;
    for (const QString &b : SchemaQueries::binds(q, o)) {
      Param p;
      p.name = b;
      p.value = browserValue(b);
      // ViewProperties asks about the view EMP_V instead of the table EMP.
      if (q == SchemaQueryId::ViewProperties && b == QLatin1String("TABLE_NAME")) p.value = Value::text(QStringLiteral("EMP_V"));
      params << p;
    }
    const QString sql = SchemaQueries::text(q, o);
    try {
      const auto r = rows(*c, sql, params);
      // Only a lower bound is checked; when too few rows come back, the count and the SQL are
      // printed.
      QVERIFY2(int(r.size()) >= minRows, qPrintable(QStringLiteral("%1 rows\n").arg(r.size()) + sql));
    } catch (const DbException &e) {
      QFAIL(qPrintable(e.message() + QStringLiteral("\n") + sql));
    }
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedCatalogues)
#include "test_embedded_catalogues.moc"
