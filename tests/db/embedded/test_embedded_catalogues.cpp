// Every dictionary query template the other areas keep runs against the
// embedded database, directly and through a loopback database link.
#include "embedded_fixture.h"

#include "schema/core/DdlQueries.h"

using namespace quarn;
using namespace quarn::test;

namespace {

// A value for each bind name the templates use, naming objects of the sample.
Value sampleValue(const QString &bind) {
  static const QHash<QString, QString> values = {
      {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},          {QStringLiteral("TABLE_NAME"), QStringLiteral("EMP")},
      {QStringLiteral("INDEX_OWNER"), QStringLiteral("SCOTT")},    {QStringLiteral("INDEX_NAME"), QStringLiteral("PK_EMP")},
      {QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("FK_DEPTNO")}, {QStringLiteral("R_OWNER"), QStringLiteral("SCOTT")},
      {QStringLiteral("R_CONSTRAINT_NAME"), QStringLiteral("PK_DEPT")}, {QStringLiteral("SOURCE_TYPE"), QStringLiteral("PROCEDURE")},
      {QStringLiteral("OBJECT_NAME"), QStringLiteral("EMP")},
  };
  return Value::text(values.value(bind, QStringLiteral("NO_SUCH_OBJECT")));
}

} // namespace

class TestEmbeddedCatalogues : public QObject {
  Q_OBJECT

private slots:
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
    static EmbeddedFixture f;
    static std::unique_ptr<DriverConnection> c;
    if (!c) {
      c = f.connect();
      exec(*c, QStringLiteral("CREATE DATABASE LINK LOOP CONNECT TO SCOTT IDENTIFIED BY tiger USING 'embedded'"));
    }
    const auto q = DdlQueryId(id);
    QList<Param> params;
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
      QFAIL(qPrintable(e.message() + QStringLiteral("\n") + DdlQueries::text(q, link)));
    }
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedCatalogues)
#include "test_embedded_catalogues.moc"
