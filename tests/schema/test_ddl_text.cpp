// Exact script texts for given dictionary rows, on a driver that answers the
// generator's queries from rows set up here.

#include "FakeDictionary.h"

#include "db/Session.h"
#include "schema/core/DdlGenerator.h"
#include "schema/core/DdlText.h"
#include "schema/core/ObjectScript.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

using B = QHash<QString, QString>;

B ot(const QString &owner, const char *bind, const QString &name) {
  return {{QStringLiteral("OWNER"), owner}, {QLatin1String(bind), name}};
}

QString lines(const QStringList &l) { return l.join(QLatin1Char('\r')); }

// A column line of a CREATE TABLE: name padded to 31 positions, a blank, the rest.
QString col(const QString &name, const QString &rest) {
  return QStringLiteral("    ") + name.leftJustified(31) + QLatin1Char(' ') + rest;
}

const char *const ColumnCols = "COLUMN_ID,COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_PRECISION,DATA_SCALE,NULLABLE,DATA_DEFAULT,CHAR_LENGTH,CHAR_USED";
const char *const StorageCols = "TABLESPACE_NAME,PCT_FREE,PCT_USED,INI_TRANS,MAX_TRANS,INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,PCT_INCREASE,LOGGING,CACHE,MONITORING,TEMPORARY,DURATION";
const char *const ConsCols = "CONSTRAINT_NAME,CONSTRAINT_TYPE,SEARCH_CONDITION,GENERATED,STATUS,INDEX_NAME";
const char *const IndexCols = "OWNER,INDEX_NAME,TABLE_NAME,UNIQUENESS,INDEX_TYPE";
const char *const IndexColumnCols = "INDEX_OWNER,INDEX_NAME,COLUMN_POSITION,DESCEND,COLUMN_NAME";
const char *const ConstraintCols = "TABLE_NAME,CONSTRAINT_NAME,CONSTRAINT_TYPE,SEARCH_CONDITION,DELETE_RULE,STATUS,GENERATED,R_OWNER,R_CONSTRAINT_NAME,DEFERRABLE,DEFERRED";
const char *const SeqCols = "SEQUENCE_NAME,MIN_VALUE,MAX_VALUE,INCREMENT_BY,CYCLE_FLAG,ORDER_FLAG,CACHE_SIZE,LAST_NUMBER";

Row numberCol(int id, const QString &name, const QString &prec, const QString &scale, const QString &nullable = "Y") {
  return {N(QString::number(id)), T(name), T("NUMBER"), N("22"), prec.isEmpty() ? Null() : N(prec),
          scale.isEmpty() ? Null() : N(scale), T(nullable), Null(), N("0"), Null()};
}
Row charCol(int id, const QString &name, const QString &type, int len, const QString &used,
            const QString &nullable = "Y") {
  return {N(QString::number(id)), T(name), T(type), N(QString::number(len)), Null(), Null(), T(nullable), Null(),
          N(QString::number(len)), T(used)};
}

void storageUsers(FakeDictionary &d, const QString &owner, const QString &table) {
  d.answer(DdlQueryId::TableStorage, ot(owner, "TABLE_NAME", table), StorageCols,
           {{T("USERS"), N("10"), N("40"), N("1"), N("255"), N("65536"), N("1048576"), N("1"), N("2147483645"),
             N("0"), T("YES"), T("N"), T("NO"), T("N"), Null()}});
}

void scottEmp(FakeDictionary &d) {
  storageUsers(d, "SCOTT", "EMP");
  Row hiredate{N("5"), T("HIREDATE"), T("DATE"), N("7"), Null(), Null(), T("Y"), T("SYSDATE "), N("0"), Null()};
  d.answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "EMP"), ColumnCols,
           {numberCol(1, "EMPNO", "4", "0", "N"), charCol(2, "ENAME", "VARCHAR2", 10, "B"),
            charCol(3, "JOB", "VARCHAR2", 9, "B"), numberCol(4, "MGR", "4", "0"), hiredate,
            numberCol(6, "SAL", "7", "2", "N"), numberCol(7, "COMM", "7", "2"), numberCol(8, "DEPTNO", "2", "0")});
  d.answer(DdlQueryId::TableConstraints, ot("SCOTT", "TABLE_NAME", "EMP"), ConsCols,
           {{T("CK_EMP_SAL"), T("C"), T("SAL > 0 AND (COMM IS NULL OR COMM >= 0) AND SAL IS NOT NULL"), T("USER NAME"), T("ENABLED")},
            {T("FK_DEPTNO"), T("R"), Null(), T("USER NAME"), T("ENABLED")},
            {T("PK_EMP"), T("P"), Null(), T("USER NAME"), T("ENABLED"), T("EMP_KEY_IX")},
            {T("SYS_C0011"), T("C"), T("\"SAL\" IS NOT NULL"), T("GENERATED NAME"), T("ENABLED")}});
  d.answer(DdlQueryId::ConstraintColumns, ot("SCOTT", "CONSTRAINT_NAME", "PK_EMP"), "COLUMN_NAME,POSITION",
           {{T("EMPNO"), N("1")}});
  // The key's index is written as the key, not as an index of its own.
  d.answer(DdlQueryId::TableIndexes, ot("SCOTT", "TABLE_NAME", "EMP"), IndexCols,
           {{T("SCOTT"), T("EMP_DEPT_MGR_IX"), T("EMP"), T("NONUNIQUE"), T("NORMAL")},
            {T("SCOTT"), T("EMP_ENAME_IX"), T("EMP"), T("NONUNIQUE"), T("NORMAL")},
            {T("SCOTT"), T("EMP_KEY_IX"), T("EMP"), T("UNIQUE"), T("NORMAL")}});
  d.answer(DdlQueryId::TableIndexColumns, ot("SCOTT", "TABLE_NAME", "EMP"), IndexColumnCols,
           {{T("SCOTT"), T("EMP_DEPT_MGR_IX"), N("1"), T("ASC"), T("DEPTNO")},
            {T("SCOTT"), T("EMP_DEPT_MGR_IX"), N("2"), T("DESC"), T("MGR")},
            {T("SCOTT"), T("EMP_ENAME_IX"), N("1"), T("ASC"), T("ENAME")},
            {T("SCOTT"), T("EMP_KEY_IX"), N("1"), T("ASC"), T("EMPNO")}});
  d.answer(DdlQueryId::Constraint, ot("SCOTT", "CONSTRAINT_NAME", "CK_EMP_SAL"), ConstraintCols,
           {{T("EMP"), T("CK_EMP_SAL"), T("C"), T("SAL > 0 AND (COMM IS NULL OR COMM >= 0) AND SAL IS NOT NULL"), Null(),
             T("ENABLED"), T("USER NAME"), Null(), Null(), T("NOT DEFERRABLE"), T("IMMEDIATE")}});
  d.answer(DdlQueryId::ConstraintColumns, ot("SCOTT", "CONSTRAINT_NAME", "CK_EMP_SAL"), "COLUMN_NAME,POSITION",
           {{T("COMM"), Null()}, {T("SAL"), Null()}});
  d.answer(DdlQueryId::Constraint, ot("SCOTT", "CONSTRAINT_NAME", "FK_DEPTNO"), ConstraintCols,
           {{T("EMP"), T("FK_DEPTNO"), T("R"), Null(), T("CASCADE"), T("ENABLED"), T("USER NAME"), T("SCOTT"),
             T("PK_DEPT"), T("NOT DEFERRABLE"), T("IMMEDIATE")}});
  d.answer(DdlQueryId::ConstraintColumns, ot("SCOTT", "CONSTRAINT_NAME", "FK_DEPTNO"), "COLUMN_NAME,POSITION",
           {{T("DEPTNO"), N("1")}});
  d.answer(DdlQueryId::ReferencedColumns, {{"R_OWNER", "SCOTT"}, {"R_CONSTRAINT_NAME", "PK_DEPT"}},
           "OWNER,TABLE_NAME,COLUMN_NAME,POSITION", {{T("SCOTT"), T("DEPT"), T("DEPTNO"), N("1")}});
  d.answer(DdlQueryId::TableTriggers, ot("SCOTT", "TABLE_NAME", "EMP"), "TRIGGER_NAME", {{T("EMP_BIU")}});
  d.answer(DdlQueryId::Trigger, ot("SCOTT", "TRIGGER_NAME", "EMP_BIU"),
           "TRIGGER_NAME,TRIGGERING_EVENT,DESCRIPTION,WHEN_CLAUSE,STATUS,TRIGGER_BODY",
           {{T("EMP_BIU"), T("INSERT OR UPDATE"), T("emp_biu\nbefore insert or update on emp\nfor each row\n"),
             T("new.sal > 0"), T("ENABLED"), T("begin\n  :new.ename := upper(:new.ename);\nend;\n")}});
  d.answer(DdlQueryId::TableGrants, ot("SCOTT", "TABLE_NAME", "EMP"), "GRANTEE,PRIVILEGE,GRANTABLE",
           {{T("HR"), T("SELECT"), T("YES")}});
  d.answer(DdlQueryId::TableSynonyms, ot("SCOTT", "TABLE_NAME", "EMP"), "OWNER,SYNONYM_NAME",
           {{T("PUBLIC"), T("EMP")}});
  d.answer(DdlQueryId::Synonym, ot("PUBLIC", "SYNONYM_NAME", "EMP"), "OWNER,SYNONYM_NAME,TABLE_OWNER,TABLE_NAME,DB_LINK",
           {{T("PUBLIC"), T("EMP"), T("SCOTT"), T("EMP"), Null()}});
  d.answer(DdlQueryId::TableComment, ot("SCOTT", "TABLE_NAME", "EMP"), "COMMENTS", {{T("Employees of 'ACME'")}});
  d.answer(DdlQueryId::ColumnComments, ot("SCOTT", "TABLE_NAME", "EMP"), "COLUMN_NAME,COMMENTS",
           {{T("ENAME"), T("Name")}});
}

} // namespace

class TestDdlText : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();

  void tableScriptWhole();
  void columnTypes_data();
  void columnTypes();
  void identityColumns_data();
  void identityColumns();
  void columnNamesAndPadding();
  void notNullChecks();
  void storageWithNulls();
  void preVersion9();
  void viewScript();
  void indexScript();
  void constraintScripts_data();
  void constraintScripts();
  void sourceScripts();
  void triggerScript();
  void sequenceScript_data();
  void sequenceScript();
  void synonymScripts();
  void dbLinkScript();
  void mviewScript();
  void clusterScript();
  void libraryScript();
  void failuresBecomeComments();
  void linkSuffixOnEveryView();
  void descQuery_data();
  void descQuery();
  void splitScript();

private:
  DdlContext ctx() const { return DdlContext{session_.get(), fake().linkSuffix}; }
  static FakeDictionary &fake() { return FakeDictionary::instance(); }
  std::unique_ptr<Session> session_;
};

void TestDdlText::initTestCase() {
  FakeDictionary::registerDriver();
  session_ = std::make_unique<Session>();
  session_->setDriverName(QStringLiteral("ddlfake"));
  session_->setUserName(QStringLiteral("SCOTT"));
  session_->open();
}

void TestDdlText::init() { fake().reset(); }

void TestDdlText::tableScriptWhole() {
  scottEmp(fake());
  const QString s = MakeTableScript(ctx(), "SCOTT", "EMP", ScriptOptions::all());
  const QString expected = lines({
      "/* 테이블 삭제 Quarn V1.0 */ ",
      "DROP TABLE SCOTT.EMP CASCADE CONSTRAINTS;",
      "",
      "/* 테이블 생성 Quarn V1.0 */ ",
      "CREATE TABLE SCOTT.EMP",
      "    (",
      col("EMPNO", "NUMBER(4),"),
      col("ENAME", "VARCHAR2(10 BYTE),"),
      col("JOB", "VARCHAR2(9 BYTE),"),
      col("MGR", "NUMBER(4),"),
      col("HIREDATE", "DATE DEFAULT SYSDATE,"),
      col("SAL", "NUMBER(7,2) NOT NULL,"),
      col("COMM", "NUMBER(7,2),"),
      col("DEPTNO", "NUMBER(2)"),
      "    )",
      "    -- 수정하여 사용하세요!",
      "    TABLESPACE USERS",
      "    PCTFREE    10",
      "    PCTUSED    40",
      "    INITRANS   1",
      "    MAXTRANS   255",
      "    STORAGE (INITIAL     65536",
      "             NEXT        1048576",
      "             MINEXTENTS  1",
      "             MAXEXTENTS  2147483645",
      "             PCTINCREASE 0)",
      "    LOGGING",
      "    NOCACHE",
      "    NOMONITORING;",
      "",
      "/*  PRIMARY KEY 생성(PK_EMP) Quarn V1.0 */ ",
      "ALTER TABLE SCOTT.EMP ADD ( ",
      "    CONSTRAINT PK_EMP",
      "    PRIMARY KEY ( EMPNO ));",
      "",
      "/* 인덱스 생성(EMP_DEPT_MGR_IX) Quarn V1.0 */ ",
      "CREATE INDEX SCOTT.EMP_DEPT_MGR_IX ON SCOTT.EMP",
      "    ( DEPTNO, MGR DESC);",
      "",
      "/* 인덱스 생성(EMP_ENAME_IX) Quarn V1.0 */ ",
      "CREATE INDEX SCOTT.EMP_ENAME_IX ON SCOTT.EMP",
      "    ( ENAME );",
      "",
      "/* 제약조건 생성(CK_EMP_SAL) Quarn V1.0 */ ",
      "ALTER TABLE SCOTT.EMP ADD ( ",
      "    CONSTRAINT CK_EMP_SAL",
      "    CHECK (SAL > 0 AND (COMM IS NULL OR COMM >= 0) AND SAL IS NOT NULL));",
      "",
      "/* 제약조건 생성(FK_DEPTNO) Quarn V1.0 */ ",
      "ALTER TABLE SCOTT.EMP ADD ( ",
      "    CONSTRAINT FK_DEPTNO",
      "    FOREIGN KEY ( DEPTNO )",
      "    REFERENCES SCOTT.DEPT( DEPTNO )",
      "      ON DELETE CASCADE);",
      "",
      "/* 트리거 생성(EMP_BIU after INSERT OR UPDATE) Quarn V1.0 */ ",
      "CREATE or REPLACE TRIGGER emp_biu\nbefore insert or update on emp\nfor each row WHEN(new.sal > 0)",
      "begin\n  :new.ename := upper(:new.ename);\nend;",
      "",
      "GRANT SELECT ON SCOTT.EMP TO HR WITH GRANT OPTION;",
      "",
      "/* SYNONYM생성 Quarn V1.0 */ ",
      "CREATE PUBLIC SYNONYM EMP",
      "    FOR \"SCOTT\".\"EMP\";",
      "",
      "COMMENT ON TABLE  SCOTT.EMP IS 'Employees of ''ACME''';",
      "",
      "COMMENT ON COLUMN SCOTT.EMP.ENAME IS 'Name';",
  });
  QCOMPARE(s, expected);
  QVERIFY(!s.contains(QLatin1Char('\n') + QString("/*")));
}

void TestDdlText::columnTypes_data() {
  QTest::addColumn<Row>("row");
  QTest::addColumn<QString>("declared");
  auto num = [](const QString &p, const QString &s) { return numberCol(1, "C", p, s); };
  auto typed = [](const QString &type, const QString &len, const QString &prec, const QString &scale,
                  const QString &charLen, const QString &used) {
    return Row{N("1"), T("C"), T(type), N(len), prec.isEmpty() ? Null() : N(prec), scale.isEmpty() ? Null() : N(scale),
               T("Y"), Null(), N(charLen), used.isEmpty() ? Null() : T(used)};
  };
  QTest::newRow("NUMBER") << num("", "") << "NUMBER";
  QTest::newRow("NUMBER(*,0)") << num("", "0") << "NUMBER(*,0)";
  QTest::newRow("NUMBER(4)") << num("4", "0") << "NUMBER(4)";
  QTest::newRow("NUMBER(10,2)") << num("10", "2") << "NUMBER(10,2)";
  QTest::newRow("NUMBER(5,10)") << num("5", "10") << "NUMBER(5,10)";
  QTest::newRow("NUMBER(38)") << num("38", "0") << "NUMBER(38)";
  QTest::newRow("NUMBER(6,-2)") << num("6", "-2") << "NUMBER(6,-2)";
  QTest::newRow("FLOAT(63)") << typed("FLOAT", "22", "63", "", "0", "") << "FLOAT(63)";
  QTest::newRow("FLOAT") << typed("FLOAT", "22", "126", "", "0", "") << "FLOAT(126)";
  QTest::newRow("RAW(16)") << typed("RAW", "16", "", "", "0", "") << "RAW(16)";
  QTest::newRow("NVARCHAR2(10)") << typed("NVARCHAR2", "20", "", "", "10", "C") << "NVARCHAR2(10)";
  QTest::newRow("NCHAR(3)") << typed("NCHAR", "6", "", "", "3", "C") << "NCHAR(3)";
  QTest::newRow("VARCHAR2 CHAR") << typed("VARCHAR2", "40", "", "", "10", "C") << "VARCHAR2(10 CHAR)";
  QTest::newRow("CHAR BYTE") << typed("CHAR", "1", "", "", "1", "B") << "CHAR(1 BYTE)";
  QTest::newRow("DATE") << typed("DATE", "7", "", "", "0", "") << "DATE";
  QTest::newRow("TIMESTAMP(3)") << typed("TIMESTAMP(3)", "11", "", "3", "0", "") << "TIMESTAMP(3)";
  QTest::newRow("INTERVAL") << typed("INTERVAL DAY(2) TO SECOND(6)", "11", "2", "6", "0", "")
                            << "INTERVAL DAY(2) TO SECOND(6)";
  QTest::newRow("CLOB") << typed("CLOB", "4000", "", "", "0", "") << "CLOB";
  QTest::newRow("BINARY_DOUBLE") << typed("BINARY_DOUBLE", "8", "", "", "0", "") << "BINARY_DOUBLE";
}

void TestDdlText::columnTypes() {
  QFETCH(Row, row);
  QFETCH(QString, declared);
  storageUsers(fake(), "SCOTT", "T");
  fake().answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "T"), ColumnCols, {row});
  const QString s = MakeTableScript(ctx(), "SCOTT", "T", ScriptOptions{});
  QVERIFY2(s.contains(QLatin1Char('\r') + col("C", declared) + QLatin1Char('\r')), qPrintable(s));
}

// An identity column is written with its clause and the options that differ
// from a new sequence's, instead of the default and the NOT NULL the
// dictionary shows for it.
void TestDdlText::identityColumns_data() {
  QTest::addColumn<QString>("generation");
  QTest::addColumn<QString>("onNull");
  QTest::addColumn<QString>("options");
  QTest::addColumn<QString>("declared");
  const QString plain = QStringLiteral("START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999999999999999999999999999, MIN_VALUE: 1, CYCLE_FLAG: N, "
                                       "CACHE_SIZE: 20, ORDER_FLAG: N, SCALE_FLAG: N, EXTEND_FLAG: N, KEEP_VALUE: N");
  QTest::newRow("always") << "ALWAYS" << "NO" << plain << "NUMBER GENERATED ALWAYS AS IDENTITY,";
  QTest::newRow("by default") << "BY DEFAULT" << "NO" << plain << "NUMBER GENERATED BY DEFAULT AS IDENTITY,";
  QTest::newRow("by default on null") << "BY DEFAULT" << "YES" << plain << "NUMBER GENERATED BY DEFAULT ON NULL AS IDENTITY,";
  QTest::newRow("options")
      << "ALWAYS" << "NO"
      << "START WITH: 100, INCREMENT BY: 10, MAX_VALUE: 5000, MIN_VALUE: 1, CYCLE_FLAG: Y, CACHE_SIZE: 0, ORDER_FLAG: Y, SCALE_FLAG: N"
      << "NUMBER GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 10 MAXVALUE 5000 CYCLE NOCACHE ORDER),";
  QTest::newRow("descending")
      << "ALWAYS" << "NO"
      << "START WITH: -1, INCREMENT BY: -1, MAX_VALUE: -1, MIN_VALUE: -999999999999999999999999999, CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N"
      << "NUMBER GENERATED ALWAYS AS IDENTITY (INCREMENT BY -1),";
}

void TestDdlText::identityColumns() {
  QFETCH(QString, generation);
  QFETCH(QString, onNull);
  QFETCH(QString, options);
  QFETCH(QString, declared);
  storageUsers(fake(), "SCOTT", "T");
  Row id = numberCol(1, "ID", "", "", "N");
  id[7] = T("\"SCOTT\".\"ISEQ$$_73436\".nextval");
  fake().answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "T"), ColumnCols, {id, numberCol(2, "V", "3", "0")});
  fake().answer(DdlQueryId::TableConstraints, ot("SCOTT", "TABLE_NAME", "T"), ConsCols,
                {{T("SYS_C1"), T("C"), T("\"ID\" IS NOT NULL"), T("GENERATED NAME"), T("ENABLED")}});
  fake().answer(DdlQueryId::TableIdentityColumns, ot("SCOTT", "TABLE_NAME", "T"), "COLUMN_NAME,GENERATION_TYPE,IDENTITY_OPTIONS,DEFAULT_ON_NULL",
                {{T("ID"), T(generation), T(options), T(onNull)}});
  ScriptOptions o;
  o.Constraints = true;
  const QString s = MakeTableScript(ctx(), "SCOTT", "T", o);
  QVERIFY2(s.contains(QLatin1Char('\r') + col("ID", declared) + QLatin1Char('\r')), qPrintable(s));
  QVERIFY2(!s.contains(QStringLiteral("ISEQ$$")) && !s.contains(QStringLiteral("SYS_C1")), qPrintable(s));
}

void TestDdlText::columnNamesAndPadding() {
  storageUsers(fake(), "Mixed Owner", "t 1");
  fake().answer(DdlQueryId::TableColumns, ot("Mixed Owner", "TABLE_NAME", "t 1"), ColumnCols,
                {numberCol(1, "MY COL", "3", "0"), numberCol(2, "사원번호", "3", "0"), numberCol(3, "camelCase", "3", "0"),
                 numberCol(4, "LEVEL", "3", "0"), numberCol(5, "A_VERY_LONG_COLUMN_NAME_OF_31_CH", "3", "0"),
                 numberCol(6, "OK$#_1", "3", "0")});
  const QString s = MakeTableScript(ctx(), "Mixed Owner", "t 1", ScriptOptions{});
  QVERIFY2(s.contains("CREATE TABLE \"Mixed Owner\".\"t 1\"\r"), qPrintable(s));
  // The quotes count toward the 31 positions.
  QVERIFY(s.contains("\r    \"MY COL\"" + QString(23, ' ') + " NUMBER(3),\r"));
  // A Korean syllable takes two positions: 4 syllables + 2 quotes = 10.
  QVERIFY2(s.contains("\r    \"사원번호\"" + QString(21, ' ') + " NUMBER(3),\r"), qPrintable(s));
  QVERIFY(s.contains("\r    \"camelCase\"" + QString(20, ' ') + " NUMBER(3),\r"));
  QVERIFY(s.contains("\r    \"LEVEL\"" + QString(24, ' ') + " NUMBER(3),\r"));
  // 32 characters: no filler, one blank.
  QVERIFY(s.contains("\r    A_VERY_LONG_COLUMN_NAME_OF_31_CH NUMBER(3),\r"));
  QVERIFY(s.contains("\r    OK$#_1" + QString(25, ' ') + " NUMBER(3)\r    )\r"));
}

void TestDdlText::notNullChecks() {
  // Only a check that is exactly "<column> IS NOT NULL" for a NOT NULL
  // column is carried by the column line; a user-named one keeps its name.
  storageUsers(fake(), "SCOTT", "T");
  fake().answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "T"), ColumnCols,
                {numberCol(1, "A", "3", "0", "N"), numberCol(2, "B", "3", "0", "N"), numberCol(3, "C", "3", "0")});
  fake().answer(DdlQueryId::TableConstraints, ot("SCOTT", "TABLE_NAME", "T"), ConsCols,
                {{T("NN_B"), T("C"), T("\"B\" IS NOT NULL"), T("USER NAME"), T("ENABLED")},
                 {T("SYS_C1"), T("C"), T("\"A\" IS NOT NULL"), T("GENERATED NAME"), T("ENABLED")},
                 {T("SYS_C2"), T("C"), T("C IS NOT NULL OR A > 1"), T("GENERATED NAME"), T("ENABLED")}});
  fake().answer(DdlQueryId::Constraint, ot("SCOTT", "CONSTRAINT_NAME", "SYS_C2"), ConstraintCols,
                {{T("T"), T("SYS_C2"), T("C"), T("C IS NOT NULL OR A > 1"), Null(), T("DISABLED"), T("GENERATED NAME"),
                  Null(), Null(), T("NOT DEFERRABLE"), T("IMMEDIATE")}});
  ScriptOptions o;
  o.Constraints = true;
  const QString s = MakeTableScript(ctx(), "SCOTT", "T", o);
  QVERIFY2(s.contains(col("A", "NUMBER(3) NOT NULL,\r")), qPrintable(s));
  QVERIFY(s.contains(col("B", "NUMBER(3) CONSTRAINT NN_B NOT NULL,\r")));
  QVERIFY(s.contains(col("C", "NUMBER(3)\r")));
  QVERIFY(!s.contains("SYS_C1"));
  QVERIFY(!s.contains("(NN_B)"));
  // A generated name is not written, so the server names the new one.
  QVERIFY(s.endsWith(lines({"/* 제약조건 생성(SYS_C2) Quarn V1.0 */ ", "ALTER TABLE SCOTT.T ADD ( ",
                            "    CHECK (C IS NOT NULL OR A > 1) DISABLE);"})));
}

void TestDdlText::storageWithNulls() {
  fake().answer(DdlQueryId::TableStorage, ot("SCOTT", "TABLE_NAME", "T"), StorageCols,
                {{T("USERS"), N("10"), Null(), N("1"), N("255"), N("65536"), Null(), N("1"), N("2147483645"), Null(),
                  T("NO"), T("Y"), T("YES"), T("N"), Null()}});
  fake().answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "T"), ColumnCols, {numberCol(1, "A", "3", "0")});
  fake().answer(DdlQueryId::TableStorage, ot("SCOTT", "TABLE_NAME", "GTT"), StorageCols,
                {{Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), T("NO"), T("N"),
                  T("YES"), T("Y"), T("SYS$SESSION")}});
  fake().answer(DdlQueryId::TableColumns, ot("SCOTT", "TABLE_NAME", "GTT"), ColumnCols, {numberCol(1, "A", "3", "0")});
  QCOMPARE(MakeTableScript(ctx(), "SCOTT", "T", ScriptOptions{}),
           lines({"/* 테이블 생성 Quarn V1.0 */ ", "CREATE TABLE SCOTT.T", "    (", col("A", "NUMBER(3)"), "    )",
                  "    -- 수정하여 사용하세요!", "    TABLESPACE USERS", "    PCTFREE    10", "    INITRANS   1",
                  "    MAXTRANS   255", "    STORAGE (INITIAL     65536", "             MINEXTENTS  1",
                  "             MAXEXTENTS  2147483645)", "    NOLOGGING", "    CACHE;"}));
  QCOMPARE(MakeTableScript(ctx(), "SCOTT", "GTT", ScriptOptions{}),
           lines({"/* 테이블 생성 Quarn V1.0 */ ", "CREATE GLOBAL TEMPORARY TABLE SCOTT.GTT", "    (",
                  col("A", "NUMBER(3)"), "    )", "    ON COMMIT PRESERVE ROWS;"}));
}

void TestDdlText::preVersion9() {
  fake().version = QStringLiteral("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production");
  storageUsers(fake(), "SCOTT", "T");
  fake().answer(DdlQueryId::TableColumnsPre9, ot("SCOTT", "TABLE_NAME", "T"),
                "COLUMN_ID,COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_PRECISION,DATA_SCALE,NULLABLE,DATA_DEFAULT",
                {{N("1"), T("A"), T("VARCHAR2"), N("20"), Null(), Null(), T("Y"), Null()}});
  Session old;
  old.setDriverName("ddlfake");
  old.open();
  const QString s = MakeTableScript(DdlContext{&old, QString()}, "SCOTT", "T", ScriptOptions{});
  QVERIFY2(s.contains(col("A", "VARCHAR2(20)\r")), qPrintable(s));
  QVERIFY(fake().sent.join("\n").contains("FROM ALL_TAB_COLUMNS") &&
          !fake().sent.join("\n").contains("CHAR_USED"));
}

void TestDdlText::viewScript() {
  fake().answer(DdlQueryId::ViewText, ot("HR", "TABLE_NAME", "EMP_DETAILS_VIEW"), "TEXT",
                {{T("SELECT e.employee_id, e.job_id\nFROM employees e")}});
  fake().answer(DdlQueryId::ViewColumns, ot("HR", "TABLE_NAME", "EMP_DETAILS_VIEW"), "COLUMN_ID,COLUMN_NAME",
                {{N("1"), T("EMPLOYEE_ID")}, {N("2"), T("Job Id")}});
  fake().answer(DdlQueryId::TableComment, ot("HR", "TABLE_NAME", "EMP_DETAILS_VIEW"), "COMMENTS", {{T("it's")}});
  ScriptOptions o = ScriptOptions::all();
  QCOMPARE(MakeViewScript(ctx(), "HR", "EMP_DETAILS_VIEW", o),
           lines({"/* 뷰 삭제 Quarn V1.0 */ ", "DROP VIEW HR.EMP_DETAILS_VIEW;", "", "/* 뷰생성  Quarn V1.0 */ ",
                  "CREATE or REPLACE VIEW HR.EMP_DETAILS_VIEW", "(", "       EMPLOYEE_ID,", "       \"Job Id\"", ")", "AS",
                  "SELECT e.employee_id, e.job_id\nFROM employees e;", "",
                  "COMMENT ON TABLE  HR.EMP_DETAILS_VIEW IS 'it''s';"}));
}

void TestDdlText::indexScript() {
  fake().answer(DdlQueryId::IndexByName, ot("SCOTT", "INDEX_NAME", "EMP_UPPER_IX"), IndexCols,
                {{T("SCOTT"), T("EMP_UPPER_IX"), T("EMP"), T("UNIQUE"), T("FUNCTION-BASED NORMAL")}});
  fake().answer(DdlQueryId::IndexColumns, {{"INDEX_OWNER", "SCOTT"}, {"INDEX_NAME", "EMP_UPPER_IX"}}, IndexColumnCols,
                {{T("SCOTT"), T("EMP_UPPER_IX"), N("1"), T("ASC"), T("SYS_NC00009$")},
                 {T("SCOTT"), T("EMP_UPPER_IX"), N("2"), T("DESC"), T("Hire Date")}});
  fake().answer(DdlQueryId::IndexExpressions, ot("SCOTT", "INDEX_NAME", "EMP_UPPER_IX"),
                "COLUMN_POSITION,COLUMN_EXPRESSION", {{N("1"), T("UPPER(\"ENAME\")")}});
  QCOMPARE(MakeIndexScript(ctx(), "SCOTT", "EMP_UPPER_IX"),
           lines({"/* 인덱스 생성(EMP_UPPER_IX) Quarn V1.0 */ ", "CREATE UNIQUE INDEX SCOTT.EMP_UPPER_IX ON SCOTT.EMP",
                  "    ( UPPER(\"ENAME\"), \"Hire Date\" DESC );"}));
  // A table with only a generated primary key name and one index.
  fake().answer(DdlQueryId::TableConstraints, ot("SCOTT", "TABLE_NAME", "BONUS"), ConsCols,
                {{T("SYS_C0042"), T("P"), Null(), T("GENERATED NAME"), T("DISABLED"), Null()}});
  fake().answer(DdlQueryId::ConstraintColumns, ot("SCOTT", "CONSTRAINT_NAME", "SYS_C0042"), "COLUMN_NAME,POSITION",
                {{T("ENAME"), N("1")}, {T("JOB"), N("2")}});
  fake().answer(DdlQueryId::TableIndexes, ot("SCOTT", "TABLE_NAME", "BONUS"), IndexCols,
                {{T("SCOTT"), T("BONUS_BM"), T("BONUS"), T("NONUNIQUE"), T("BITMAP")}});
  fake().answer(DdlQueryId::TableIndexColumns, ot("SCOTT", "TABLE_NAME", "BONUS"), IndexColumnCols,
                {{T("SCOTT"), T("BONUS_BM"), N("1"), T("ASC"), T("JOB")}});
  QCOMPARE(MakeTableIndexScript(ctx(), "SCOTT", "BONUS"),
           lines({"/*  PRIMARY KEY 생성(SYS_C0042) Quarn V1.0 */ ", "ALTER TABLE SCOTT.BONUS ADD ( ",
                  "    PRIMARY KEY ( ENAME, JOB ) DISABLE);", "", "/* 인덱스 생성(BONUS_BM) Quarn V1.0 */ ",
                  "CREATE BITMAP INDEX SCOTT.BONUS_BM ON SCOTT.BONUS", "    ( JOB );"}));
  QCOMPARE(MakeTableIndexScript(ctx(), "SCOTT", "NOTHING"), QString());
}

void TestDdlText::constraintScripts_data() {
  QTest::addColumn<Row>("row");
  QTest::addColumn<QString>("columns");   // "A,B" in position order
  QTest::addColumn<QString>("expected");
  auto c = [](const QString &type, const QString &cond, const QString &rule, const QString &status,
              const QString &deferrable = "NOT DEFERRABLE", const QString &deferred = "IMMEDIATE") {
    return Row{T("T"), T("C1"), T(type), cond.isEmpty() ? Null() : T(cond), rule.isEmpty() ? Null() : T(rule), T(status),
               T("USER NAME"), type == "R" ? T("HR") : Null(), type == "R" ? T("PK_P") : Null(), T(deferrable), T(deferred)};
  };
  const QString head = lines({"/* 제약조건 생성(C1) Quarn V1.0 */ ", "ALTER TABLE SCOTT.T ADD ( ", "    CONSTRAINT C1", ""});
  QTest::newRow("primary") << c("P", "", "", "ENABLED") << "B,A"
                           << head + lines({"    PRIMARY KEY", "  ( B, A ));"});
  QTest::newRow("unique disabled") << c("U", "", "", "DISABLED") << "A"
                                   << head + lines({"    UNIQUE", "    ( A ) DISABLE);"});
  QTest::newRow("foreign set null") << c("R", "", "SET NULL", "ENABLED") << "X,Y"
                                    << head + lines({"    FOREIGN KEY ( X, Y )", "    REFERENCES HR.P( K1, K2 )",
                                                     "      ON DELETE SET NULL);"});
  QTest::newRow("foreign deferred") << c("R", "", "NO ACTION", "ENABLED", "DEFERRABLE", "DEFERRED") << "X,Y"
                                    << head + lines({"    FOREIGN KEY ( X, Y )",
                                                     "    REFERENCES HR.P( K1, K2 ) DEFERRABLE INITIALLY DEFERRED);"});
  QTest::newRow("check untouched") << c("C", "A IS NOT NULL AND (B > 0 OR B IS NULL)", "", "ENABLED") << "A,B"
                                   << head + "    CHECK (A IS NOT NULL AND (B > 0 OR B IS NULL)));";
}

void TestDdlText::constraintScripts() {
  QFETCH(Row, row);
  QFETCH(QString, columns);
  QFETCH(QString, expected);
  fake().answer(DdlQueryId::Constraint, ot("SCOTT", "CONSTRAINT_NAME", "C1"), ConstraintCols, {row});
  QList<Row> cols;
  int pos = 1;
  for (const QString &c : columns.split(',')) cols << Row{T(c), N(QString::number(pos++))};
  fake().answer(DdlQueryId::ConstraintColumns, ot("SCOTT", "CONSTRAINT_NAME", "C1"), "COLUMN_NAME,POSITION", cols);
  fake().answer(DdlQueryId::ReferencedColumns, {{"R_OWNER", "HR"}, {"R_CONSTRAINT_NAME", "PK_P"}},
                "OWNER,TABLE_NAME,COLUMN_NAME,POSITION",
                {{T("HR"), T("P"), T("K1"), N("1")}, {T("HR"), T("P"), T("K2"), N("2")}});
  QCOMPARE(MakeConstraintScript(ctx(), "SCOTT", "C1"), expected);
}

void TestDdlText::sourceScripts() {
  fake().answer(DdlQueryId::Source, {{"OWNER", "HR"}, {"SOURCE_NAME", "PKG"}, {"SOURCE_TYPE", "PACKAGE"}}, "TEXT",
                {{T("PACKAGE pkg AS\n")}, {T("  PROCEDURE p;\n")}, {T("END pkg;\n")}});
  QCOMPARE(MakeSourceScript(ctx(), "HR", "PKG", "PACKAGE"),
           lines({"/* PACKAGE 생성 Quarn V1.0 */ ", "CREATE or REPLACE PACKAGE pkg AS\n  PROCEDURE p;\nEND pkg;\n", "",
                  "/* PACKAGE BODY 생성 Quarn V1.0 */ ", "    -- PACKAGE BODY(PKG) is not Defined..."}));
  fake().answer(DdlQueryId::Source, {{"OWNER", "HR"}, {"SOURCE_NAME", "PKG"}, {"SOURCE_TYPE", "PACKAGE BODY"}}, "TEXT",
                {{T("PACKAGE BODY pkg AS\n")}, {T("  PROCEDURE p IS BEGIN NULL; END;\n")}, {T("END pkg;\n")}});
  QVERIFY(MakeSourceScript(ctx(), "HR", "PKG", "PACKAGE")
              .endsWith(lines({"/* PACKAGE BODY 생성 Quarn V1.0 */ ",
                               "CREATE or REPLACE PACKAGE BODY pkg AS\n  PROCEDURE p IS BEGIN NULL; END;\nEND pkg;\n"})));
  fake().answer(DdlQueryId::Source, {{"OWNER", "HR"}, {"SOURCE_NAME", "T_OBJ"}, {"SOURCE_TYPE", "TYPE"}}, "TEXT",
                {{T("TYPE t_obj AS OBJECT (a NUMBER)")}});
  QCOMPARE(MakeSourceScript(ctx(), "HR", "T_OBJ", "TYPE"),
           lines({"/* TYPE 생성 Quarn V1.0 */ ", "CREATE or REPLACE TYPE t_obj AS OBJECT (a NUMBER);"}));
}

void TestDdlText::triggerScript() {
  fake().answer(DdlQueryId::Trigger, ot("HR", "TRIGGER_NAME", "T1"),
                "TRIGGER_NAME,TRIGGERING_EVENT,DESCRIPTION,WHEN_CLAUSE,STATUS,TRIGGER_BODY",
                {{T("T1"), T("DELETE"), T("t1 before delete on jobs\n"), Null(), T("DISABLED"), T("BEGIN NULL; END;")}});
  QCOMPARE(MakeTriggerScript(ctx(), "HR", "T1"),
           lines({"/* 트리거 생성(T1 after DELETE) Quarn V1.0 */ ", "CREATE or REPLACE TRIGGER t1 before delete on jobs",
                  "BEGIN NULL; END;", "", "/* 트리거 사용 중지(T1) Quarn V1.0 */ ", "ALTER TRIGGER HR.T1 DISABLE;"}));
}

void TestDdlText::sequenceScript_data() {
  QTest::addColumn<Row>("row");
  QTest::addColumn<int>("start");
  QTest::addColumn<QString>("expected");
  const int last = int(SequenceStart::LastNumber), min = int(SequenceStart::MinValue);
  const QString head = lines({"/* SEQUENCE생성 Quarn V1.0 */ ", "CREATE  SEQUENCE  HR.S", ""});
  const Row dflt{T("S"), N("1"), N("1000000000000000000000000000"), N("1"), T("N"), T("N"), N("20"), N("281")};
  QTest::newRow("last number") << dflt << last
                               << head + lines({"    START WITH 281", "    INCREMENT BY 1", "    NOMAXVALUE",
                                                "    MINVALUE  1", "    NOCYCLE", "    CACHE  20", "    NOORDER;"});
  QTest::newRow("min value") << dflt << min
                             << head + lines({"    START WITH 1", "    INCREMENT BY 1", "    NOMAXVALUE",
                                              "    MINVALUE  1", "    NOCYCLE", "    CACHE  20", "    NOORDER;"});
  const Row bounded{T("S"), N("10"), N("9999"), N("10"), T("Y"), T("Y"), N("0"), N("10010")};
  QTest::newRow("exhausted, nocache") << bounded << last
                                      << head + lines({"    START WITH 9999", "    INCREMENT BY 10", "    MAXVALUE  9999",
                                                       "    MINVALUE  10", "    CYCLE", "    NOCACHE", "    ORDER;"});
  const Row down{T("S"), N("-99999999999999999999999999"), N("-1"), N("-1"), T("N"), T("N"), N("20"), N("-21")};
  QTest::newRow("descending first value") << down << min
                                          << head + lines({"    START WITH -1", "    INCREMENT BY -1", "    MAXVALUE  -1",
                                                           "    MINVALUE  -99999999999999999999999999", "    NOCYCLE",
                                                           "    CACHE  20", "    NOORDER;"});
}

void TestDdlText::sequenceScript() {
  QFETCH(Row, row);
  QFETCH(int, start);
  QFETCH(QString, expected);
  fake().answer(DdlQueryId::Sequence, ot("HR", "SEQUENCE_NAME", "S"), SeqCols, {row});
  DdlContext c = ctx();
  c.sequenceStart = SequenceStart(start);
  QCOMPARE(MakeSequenceScript(c, "HR", "S"), expected);
}

void TestDdlText::synonymScripts() {
  const char *cols = "OWNER,SYNONYM_NAME,TABLE_OWNER,TABLE_NAME,DB_LINK";
  fake().answer(DdlQueryId::Synonym, ot("SCOTT", "SYNONYM_NAME", "REMOTE_EMP"), cols,
                {{T("SCOTT"), T("REMOTE_EMP"), T("SCOTT"), T("EMP"), T("SALES.EXAMPLE.COM")}});
  fake().answer(DdlQueryId::Synonym, ot("PUBLIC", "SYNONYM_NAME", "dual x"), cols,
                {{T("PUBLIC"), T("dual x"), T("SYS"), T("DUAL"), Null()}});
  QCOMPARE(MakeSynonymScript(ctx(), "SCOTT", "REMOTE_EMP"),
           lines({"/* SYNONYM생성 Quarn V1.0 */ ", "CREATE SYNONYM SCOTT.REMOTE_EMP",
                  "    FOR \"SCOTT\".\"EMP\"@SALES.EXAMPLE.COM;"}));
  QCOMPARE(MakeSynonymScript(ctx(), "PUBLIC", "dual x"),
           lines({"/* SYNONYM생성 Quarn V1.0 */ ", "CREATE PUBLIC SYNONYM \"dual x\"", "    FOR \"SYS\".\"DUAL\";"}));
}

void TestDdlText::dbLinkScript() {
  fake().answer(DdlQueryId::DbLink, ot("SCOTT", "DB_LINK", "SALES.EXAMPLE.COM"), "OWNER,DB_LINK,USERNAME,HOST,PASSWORD",
                {{T("PUBLIC"), T("SALES.EXAMPLE.COM"), T("PUB"), T("x"), T("public-secret")},
                 {T("SCOTT"), T("SALES.EXAMPLE.COM"), T("SALES"), T("(DESCRIPTION=(HOST='h'))"), T("secret")}});
  const QString s = MakeDBLinkScript(ctx(), "SCOTT", "SALES.EXAMPLE.COM");
  QCOMPARE(s, lines({"/* DBLINK생성 Quarn V1.0 */ ", "CREATE DATABASE LINK \"SALES.EXAMPLE.COM\"", "    CONNECT TO SALES",
                     "    IDENTIFIED BY \"<pwd>\"", "    USING '(DESCRIPTION=(HOST=''h''))';"}));
  QVERIFY(!s.contains("secret"));
  QVERIFY(!fake().sent.join(" ").contains("PASSWORD"));
}

void TestDdlText::mviewScript() {
  fake().answer(DdlQueryId::MView, ot("SH", "TABLE_NAME", "CAL_MONTH_SALES_MV"),
                "OWNER,TABLE_NAME,TABLESPACE_NAME,CACHE,LOGGING,BUILD_MODE,REFRESH_MODE,REFRESH_METHOD,QUERY",
                {{T("SH"), T("CAL_MONTH_SALES_MV"), T("EXAMPLE"), T("N"), T("YES"), T("IMMEDIATE"), T("DEMAND"), T("FORCE"),
                  T("SELECT t.calendar_month_desc, SUM(s.amount_sold) dollars\nFROM sales s, times t GROUP BY t.calendar_month_desc")}});
  QCOMPARE(MakeMViewScript(ctx(), "SH", "CAL_MONTH_SALES_MV"),
           lines({"/* M뷰생성  Quarn V1.0 */ ", "CREATE MATERIALIZED VIEW SH.CAL_MONTH_SALES_MV", "    TABLESPACE EXAMPLE",
                  "    NOCACHE", "    LOGGING", "    BUILD IMMEDIATE", "    REFRESH FORCE ON DEMAND", " AS    ",
                  " SELECT t.calendar_month_desc, SUM(s.amount_sold) dollars\nFROM sales s, times t GROUP BY t.calendar_month_desc;"}));
}

void TestDdlText::clusterScript() {
  fake().answer(DdlQueryId::Cluster, ot("HR", "CLUSTER_NAME", "PERSONNEL"),
                "CLUSTER_NAME,CLUSTER_TYPE,HASHKEYS,SINGLE_TABLE,DEPENDENCIES,CACHE",
                {{T("PERSONNEL"), T("HASH"), N("500"), T("N"), T("DISABLED"), T("    N")}});
  fake().answer(DdlQueryId::ClusterColumns, ot("HR", "CLUSTER_NAME", "PERSONNEL"), ColumnCols,
                {numberCol(1, "DEPARTMENT_ID", "4", "0"), charCol(2, "REGION", "VARCHAR2", 10, "B")});
  QCOMPARE(MakeClusterScript(ctx(), "HR", "PERSONNEL"),
           lines({"/* CLUSTER생성 Quarn V1.0 */ ", "CREATE CLUSTER HR.PERSONNEL", "    (",
                  "     DEPARTMENT_ID             NUMBER(4),", "     REGION                    VARCHAR2(10 BYTE)", "    )",
                  "  HASHKEYS 500", "  NOROWDEPENDENCIES", "  NOCACHE;"}));
}

void TestDdlText::libraryScript() {
  fake().answer(DdlQueryId::Library, ot("HR", "LIBRARY_NAME", "EXT_LIB"), "LIBRARY_NAME,FILE_SPEC,DYNAMIC,STATUS",
                {{T("EXT_LIB"), T("/opt/lib/o'x.so"), T("Y"), T("VALID")}});
  QCOMPARE(MakeLibraryScript(ctx(), "HR", "EXT_LIB"),
           lines({"/* LIBRARY생성 Quarn V1.0 */ ", "CREATE OR REPLACE LIBRARY HR.EXT_LIB", "    IS '/opt/lib/o''x.so';"}));
}

void TestDdlText::failuresBecomeComments() {
  fake().fail(DdlQueryId::Sequence, DbError::ora(942, "table or view does not exist"));
  QCOMPARE(MakeSequenceScript(ctx(), "HR", "S"), QString("-- HR.S: ORA-00942: table or view does not exist"));
  // Not found: no statement with empty values, a comment naming the object.
  QCOMPARE(MakeTriggerScript(ctx(), "HR", "NOPE"), QString("-- HR.NOPE: 객체를 찾을 수 없습니다."));
  QCOMPARE(MakeTableScript(ctx(), "HR", "NOPE", ScriptOptions::all()), QString("-- HR.NOPE: 객체를 찾을 수 없습니다."));
  // One failing part of a table script does not hide the others.
  scottEmp(fake());
  fake().answers.removeIf([](const FakeAnswer &a) { return a.id == DdlQueryId::TableGrants; });
  fake().fail(DdlQueryId::TableGrants, DbError::ora(1031, "insufficient privileges\nsecond line"));
  const QString s = MakeTableScript(ctx(), "SCOTT", "EMP", ScriptOptions::all());
  QVERIFY(s.contains("\r\r-- SCOTT.EMP: ORA-01031: insufficient privileges\r-- second line\r\r/* SYNONYM생성"));
  QVERIFY(s.startsWith("/* 테이블 삭제 Quarn V1.0 */ "));
  // No session at all.
  QVERIFY(MakeLibraryScript(DdlContext{}, "HR", "L").startsWith("-- HR.L: "));
}

void TestDdlText::linkSuffixOnEveryView() {
  fake().linkSuffix = QStringLiteral("@REMOTE");
  scottEmp(fake());
  DdlContext c = ctx();
  MakeTableScript(c, "SCOTT", "EMP", ScriptOptions::all());
  for (const char *kind : {"VIEW", "SEQUENCE", "DATABASE LINK", "CLUSTER", "LIBRARY", "MATERIALIZED VIEW", "PACKAGE", "INDEX"})
    MakeObjectScript(c, "SCOTT", "X", kind, ScriptOptions::all());
  QVERIFY(fake().sent.size() > 20);
  static const QRegularExpression view(QStringLiteral("\\b(ALL|USER|DBA)_[A-Z_]+\\b(?!@REMOTE)"));
  for (const QString &sql : fake().sent) {
    const auto m = view.match(sql);
    QVERIFY2(!m.hasMatch(), qPrintable(sql));
  }
  // Every name travels as a bind, never inside the text.
  for (const QString &sql : fake().sent) QVERIFY2(!sql.contains("'SCOTT'") && !sql.contains("EMP'"), qPrintable(sql));

  // A suffix that is not a link name never reaches the server.
  fake().sent.clear();
  c.dbLinkSuffix = QStringLiteral("@X; DROP TABLE EMP");
  QVERIFY(MakeSequenceScript(c, "HR", "S").startsWith("-- HR.S: "));
  QVERIFY(MakeTableScript(c, "SCOTT", "EMP", ScriptOptions::all()).startsWith("-- SCOTT.EMP: "));
  QVERIFY(fake().sent.isEmpty());
}

void TestDdlText::descQuery_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("table");
  QTest::newRow("owner . table") << "desc scott . emp" << "SCOTT" << "EMP";
  QTest::newRow("no owner") << "DESC emp" << "HR" << "EMP";
  QTest::newRow("line ends") << "desc\tx\r\ndesc scott.\r\n emp" << "SCOTT" << "EMP";
}

void TestDdlText::descQuery() {
  QFETCH(QString, command);
  QFETCH(QString, owner);
  QFETCH(QString, table);
  const DictionaryQuery q = MakeDescQuery(command, "hr", "");
  QCOMPARE(q.sql, QString("select A.COLUMN_ID,A.COLUMN_NAME,A.DATA_TYPE, DECODE(A.DATA_PRECISION,0,A.DATA_LENGTH,NULL,"
                          "A.DATA_LENGTH, A.DATA_PRECISION+A.DATA_SCALE/10) DA_LENGTH, A.NULLABLE,B.COMMENTS, "
                          "DATA_LENGTH,DEFAULT_LENGTH,DATA_DEFAULT,NUM_DISTINCT, LOW_VALUE,HIGH_VALUE,DENSITY,NUM_NULLS,"
                          "NUM_BUCKETS,LAST_ANALYZED,SAMPLE_SIZE from ALL_TAB_COLUMNS A,ALL_COL_COMMENTS B WHERE "
                          "A.TABLE_NAME=:TABLE_NAME AND A.TABLE_NAME = B.TABLE_NAME AND A.COLUMN_NAME=B.COLUMN_NAME AND "
                          "A.OWNER =:OWNER AND A.OWNER = B.OWNER ORDER BY A.COLUMN_ID"));
  QHash<QString, QString> binds;
  for (const Param &p : q.params) binds.insert(p.name, p.value.toString());
  QCOMPARE(binds.value("OWNER"), owner);
  QCOMPARE(binds.value("TABLE_NAME"), table);
  QVERIFY(MakeDescQuery(command, "hr", "@LNK").sql.contains("from ALL_TAB_COLUMNS@LNK A,ALL_COL_COMMENTS@LNK B WHERE"));
  QVERIFY_THROWS_EXCEPTION(DbException, MakeDescQuery(command, "hr", "@a b"));
}

void TestDdlText::splitScript() {
  scottEmp(fake());
  const QList<GeneratedStatement> st = splitGeneratedScript(MakeTableScript(ctx(), "SCOTT", "EMP", ScriptOptions::all()));
  QStringList starts;
  for (const GeneratedStatement &s : st) starts << s.text.section(QRegularExpression("\\s"), 0, 1);
  QCOMPARE(starts, QStringList({"DROP TABLE", "CREATE TABLE", "ALTER TABLE", "CREATE INDEX", "CREATE INDEX", "ALTER TABLE",
                                "ALTER TABLE", "CREATE or", "GRANT SELECT", "CREATE PUBLIC", "COMMENT ON", "COMMENT ON"}));
  QVERIFY(st.at(7).plsql);
  QVERIFY(st.at(7).text.endsWith("end;"));
  QVERIFY(st.at(1).text.endsWith("NOMONITORING"));
  QCOMPARE(st.at(1).header, QString("/* 테이블 생성 Quarn V1.0 */ "));
  QVERIFY(st.at(8).header.isEmpty());
  // Comments alone are no statements.
  QVERIFY(splitGeneratedScript("-- HR.X: 객체를 찾을 수 없습니다.").isEmpty());
  QCOMPARE(splitGeneratedScript(lines({"/* PACKAGE BODY 생성 Quarn V1.0 */ ", "    -- PACKAGE BODY(P) is not Defined..."})).size(), 0);
}

QTEST_MAIN(TestDdlText)
#include "test_ddl_text.moc"
