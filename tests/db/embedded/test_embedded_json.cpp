// JSON queries, JSON_TABLE, the JSON constructors and aggregates, IS JSON and
// XML generation on the embedded database, with the answers Oracle gives.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {

QString render(const std::vector<Row> &rs) {
  QStringList lines;
  for (const Row &r : rs) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    lines << cells.join(QLatin1Char('|'));
  }
  return lines.join(QLatin1Char(';'));
}

struct Case {
  const char *name, *sql, *expected;
};

// A small table of documents beside the SCOTT sample.
const char *const kSetup[] = {
    "CREATE TABLE J_DOCS (ID NUMBER PRIMARY KEY, DOC VARCHAR2(4000) CONSTRAINT J_DOCS_JSON CHECK (DOC IS JSON))",
    "INSERT INTO J_DOCS VALUES (1, '{\"name\":\"Ann\",\"age\":31,\"born\":\"1993-04-05\",\"tags\":[\"a\",\"b\"],"
    "\"addr\":{\"city\":\"Seoul\",\"zip\":\"04524\"},\"phones\":[{\"type\":\"home\",\"no\":\"111\"},{\"type\":\"work\",\"no\":\"222\"}]}')",
    "INSERT INTO J_DOCS VALUES (2, '{\"name\":\"Bob\",\"age\":\"n/a\",\"tags\":[],\"phones\":[]}')",
    "INSERT INTO J_DOCS VALUES (3, NULL)",
};

} // namespace

class TestEmbeddedJson : public QObject {
  Q_OBJECT
  EmbeddedFixture f_;
  std::unique_ptr<DriverConnection> c_;

  void run(const QString &sql, const QString &expected) {
    QString got;
    try {
      got = render(rows(*c_, sql));
    } catch (const DbException &e) {
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
      if (!expected.startsWith(QLatin1String("ORA-"))) got += QStringLiteral(" ") + e.message();
    }
    c_->rollback();
    QCOMPARE(got, expected);
  }

  static void table(const std::vector<Case> &cases) {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // rows ';', cells '|'; or "ORA-nnnnn"
    for (const Case &c : cases) QTest::newRow(c.name) << QString::fromUtf8(c.sql) << QString::fromUtf8(c.expected);
  }

  static std::vector<Case> jsonQueryCases() {
    return {
        {"value text", "SELECT JSON_VALUE(DOC, '$.name') FROM J_DOCS ORDER BY ID", "Ann;Bob;<null>"},
        {"value nested", "SELECT JSON_VALUE(DOC, '$.addr.city') FROM J_DOCS WHERE ID = 1", "Seoul"},
        {"value array element", "SELECT JSON_VALUE(DOC, '$.phones[1].no') FROM J_DOCS WHERE ID = 1", "222"},
        {"value last", "SELECT JSON_VALUE(DOC, '$.tags[last]') FROM J_DOCS WHERE ID = 1", "b"},
        {"value number", "SELECT JSON_VALUE(DOC, '$.age' RETURNING NUMBER) + 1 FROM J_DOCS WHERE ID = 1", "32"},
        {"value number null on error", "SELECT JSON_VALUE(DOC, '$.age' RETURNING NUMBER) FROM J_DOCS WHERE ID = 2", "<null>"},
        {"value number error on error", "SELECT JSON_VALUE(DOC, '$.age' RETURNING NUMBER ERROR ON ERROR) FROM J_DOCS WHERE ID = 2", "ORA-01722"},
        {"value default on error", "SELECT JSON_VALUE(DOC, '$.age' RETURNING NUMBER DEFAULT -1 ON ERROR) FROM J_DOCS WHERE ID = 2", "-1"},
        {"value date", "SELECT TO_CHAR(JSON_VALUE(DOC, '$.born' RETURNING DATE), 'YYYY-MM-DD') FROM J_DOCS WHERE ID = 1", "1993-04-05"},
        {"value missing", "SELECT JSON_VALUE(DOC, '$.nope') FROM J_DOCS WHERE ID = 1", "<null>"},
        {"value error on empty", "SELECT JSON_VALUE(DOC, '$.nope' ERROR ON EMPTY) FROM J_DOCS WHERE ID = 1", "ORA-40462"},
        {"value empty follows error clause", "SELECT JSON_VALUE(DOC, '$.nope' ERROR ON ERROR) FROM J_DOCS WHERE ID = 1", "ORA-40462"},
        {"value default on empty", "SELECT JSON_VALUE(DOC, '$.nope' DEFAULT 'none' ON EMPTY) FROM J_DOCS WHERE ID = 1", "none"},
        {"value non-scalar", "SELECT JSON_VALUE(DOC, '$.addr') FROM J_DOCS WHERE ID = 1", "<null>"},
        {"value non-scalar error", "SELECT JSON_VALUE(DOC, '$.addr' ERROR ON ERROR) FROM J_DOCS WHERE ID = 1", "ORA-40456"},
        {"value too long", "SELECT JSON_VALUE(DOC, '$.name' RETURNING VARCHAR2(2) ERROR ON ERROR) FROM J_DOCS WHERE ID = 1", "ORA-40478"},
        {"value syntax error", "SELECT JSON_VALUE('{\"a\":', '$.a' ERROR ON ERROR) FROM DUAL", "ORA-40441"},
        {"value syntax null", "SELECT JSON_VALUE('{\"a\":', '$.a') FROM DUAL", "<null>"},
        {"value boolean", "SELECT JSON_VALUE('{\"a\":true}', '$.a') FROM DUAL", "true"},
        {"value path error", "SELECT JSON_VALUE(DOC, 'name') FROM J_DOCS", "ORA-40597"},
        {"table path error", "SELECT * FROM JSON_TABLE('[]', '$[' COLUMNS (A PATH '$'))", "ORA-40597"},
        {"value path literal", "SELECT JSON_VALUE(DOC, DOC) FROM J_DOCS", "ORA-40454"},
        {"query object", "SELECT JSON_QUERY(DOC, '$.addr') FROM J_DOCS WHERE ID = 1", "{\"city\":\"Seoul\",\"zip\":\"04524\"}"},
        {"query scalar without wrapper", "SELECT JSON_QUERY(DOC, '$.name') FROM J_DOCS WHERE ID = 1", "<null>"},
        {"query scalar error", "SELECT JSON_QUERY(DOC, '$.name' ERROR ON ERROR) FROM J_DOCS WHERE ID = 1", "ORA-40480"},
        {"query with wrapper", "SELECT JSON_QUERY(DOC, '$.phones[*].no' WITH WRAPPER) FROM J_DOCS WHERE ID = 1", "[\"111\",\"222\"]"},
        {"query conditional wrapper", "SELECT JSON_QUERY(DOC, '$.addr' WITH CONDITIONAL WRAPPER), JSON_QUERY(DOC, '$.name' WITH CONDITIONAL WRAPPER) "
         "FROM J_DOCS WHERE ID = 1", "{\"city\":\"Seoul\",\"zip\":\"04524\"}|[\"Ann\"]"},
        {"query unconditional wrapper", "SELECT JSON_QUERY(DOC, '$.addr' WITH UNCONDITIONAL ARRAY WRAPPER) FROM J_DOCS WHERE ID = 1",
         "[{\"city\":\"Seoul\",\"zip\":\"04524\"}]"},
        {"query pretty", "SELECT JSON_QUERY('{\"a\":{\"b\":[1,2]}}', '$.a' PRETTY) FROM DUAL", "{\n  \"b\" :\n  [\n    1,\n    2\n  ]\n}"},
        {"query returning too small", "SELECT JSON_QUERY(DOC, '$.addr' RETURNING VARCHAR2(10) ERROR ON ERROR) FROM J_DOCS WHERE ID = 1", "ORA-40478"},
        {"query empty array on error", "SELECT JSON_QUERY(DOC, '$.name' EMPTY ARRAY ON ERROR) FROM J_DOCS WHERE ID = 1", "[]"},
        {"query member of array elements", "SELECT JSON_QUERY(DOC, '$.phones.type' WITH WRAPPER) FROM J_DOCS WHERE ID = 1", "[\"home\",\"work\"]"},
        {"exists filter", "SELECT ID FROM J_DOCS WHERE JSON_EXISTS(DOC, '$.phones?(@.type == \"work\" && @.no starts with \"2\")') ORDER BY ID", "1"},
        {"filter in path", "SELECT JSON_VALUE(DOC, '$.phones[*]?(@.type == \"home\").no') FROM J_DOCS WHERE ID = 1", "111"},
        {"filter numbers", "SELECT JSON_QUERY('[{\"v\":1},{\"v\":5},{\"v\":10}]', '$[*]?(@.v > 2 && !(@.v >= 10)).v' WITH WRAPPER) FROM DUAL", "[5]"},
        {"filter exists", "SELECT COUNT(*) FROM J_DOCS WHERE JSON_EXISTS(DOC, '$?(exists(@.addr.city))')", "1"},
        {"item method", "SELECT JSON_VALUE(DOC, '$.tags.size()') FROM J_DOCS", "ORA-03001"},
        {"exists", "SELECT ID FROM J_DOCS WHERE JSON_EXISTS(DOC, '$.addr.zip') ORDER BY ID", "1"},
        {"not exists", "SELECT ID FROM J_DOCS WHERE NOT JSON_EXISTS(DOC, '$.addr') AND DOC IS NOT NULL ORDER BY ID", "2"},
        {"exists array element", "SELECT COUNT(*) FROM J_DOCS WHERE JSON_EXISTS(DOC, '$.tags[0]')", "1"},
        {"column name", "SELECT * FROM (SELECT JSON_VALUE(DOC, '$.name') FROM J_DOCS WHERE ID = 1) WHERE \"JSON_VALUE(DOC,'$.NAME')\" = 'Ann'",
         "Ann"},
    };
  }

  static std::vector<Case> jsonTableCases() {
    return {
        {"rows of an array", "SELECT jt.* FROM J_DOCS d, JSON_TABLE(d.DOC, '$.phones[*]' COLUMNS (TYPE VARCHAR2(10) PATH '$.type', "
         "NO PATH '$.no')) jt ORDER BY 1", "home|111;work|222"},
        {"ordinality and correlation", "SELECT d.ID, jt.N, jt.T FROM J_DOCS d, JSON_TABLE(d.DOC, '$.tags[*]' COLUMNS (N FOR ORDINALITY, "
         "T VARCHAR2(5) PATH '$')) jt ORDER BY 1, 2", "1|1|a;1|2|b"},
        {"number and exists", "SELECT jt.AGE + 1, jt.HAS_ADDR FROM J_DOCS d, JSON_TABLE(d.DOC, '$' COLUMNS (AGE NUMBER PATH '$.age', "
         "HAS_ADDR VARCHAR2(5) EXISTS PATH '$.addr')) jt ORDER BY d.ID", "32|true;<null>|false"},
        {"format json", "SELECT jt.A FROM J_DOCS d, JSON_TABLE(d.DOC, '$' COLUMNS (A VARCHAR2(100) FORMAT JSON PATH '$.addr')) jt WHERE d.ID = 1",
         "{\"city\":\"Seoul\",\"zip\":\"04524\"}"},
        {"nested path", "SELECT jt.NAME, jt.PTYPE FROM J_DOCS d, JSON_TABLE(d.DOC, '$' COLUMNS (NAME VARCHAR2(10) PATH '$.name', "
         "NESTED PATH '$.phones[*]' COLUMNS (PTYPE VARCHAR2(10) PATH '$.type'))) jt ORDER BY 1, 2", "Ann|home;Ann|work;Bob|<null>"},
        {"nested ordinality1", "SELECT jt.* FROM JSON_TABLE('{\"a\":[{\"b\":[1,2]},{\"b\":[3]}]}', '$.a[*]' COLUMNS (I FOR ORDINALITY, "
         "NESTED PATH '$.b[*]' COLUMNS (V NUMBER PATH '$'))) jt", "1|1;1|2;2|3"},
        {"nested ordinality", "SELECT jt.* FROM JSON_TABLE('{\"a\":[{\"b\":[1,2]},{\"b\":[3]}]}', '$.a[*]' COLUMNS (I FOR ORDINALITY, "
         "NESTED PATH '$.b[*]' COLUMNS (J FOR ORDINALITY, V NUMBER PATH '$'))) jt", "1|1|1;1|2|2;2|1|3"},
        {"default path", "SELECT jt.* FROM JSON_TABLE('{\"X\":1,\"x\":2}', '$' COLUMNS (x NUMBER, \"x\" NUMBER)) jt", "1|2"},
        {"left join keeps rows", "SELECT d.ID, jt.T FROM J_DOCS d LEFT OUTER JOIN JSON_TABLE(d.DOC, '$.tags[*]' COLUMNS (T PATH '$')) jt ON 1 = 1 "
         "ORDER BY 1, 2", "1|a;1|b;2|<null>;3|<null>"},
        {"outer apply", "SELECT d.ID, jt.T FROM J_DOCS d OUTER APPLY JSON_TABLE(d.DOC, '$.tags[*]' COLUMNS (T PATH '$')) jt ORDER BY 1, 2",
         "1|a;1|b;2|<null>;3|<null>"},
        {"without table alias", "SELECT V FROM JSON_TABLE('[1,2,3]', '$[*]' COLUMNS (V NUMBER PATH '$')) WHERE V > 1", "2;3"},
        {"aggregated", "SELECT SUM(V) FROM JSON_TABLE('[1,2,3]', '$[*]' COLUMNS (V NUMBER PATH '$'))", "6"},
        {"column names", "SELECT * FROM JSON_TABLE('{\"a\":1}', '$' COLUMNS (\"Mixed\" NUMBER PATH '$.a')) WHERE \"Mixed\" = 1", "1"},
        {"invalid document", "SELECT COUNT(*) FROM JSON_TABLE('{oops', '$' COLUMNS (A PATH '$.a'))", "0"},
        {"invalid document error", "SELECT COUNT(*) FROM JSON_TABLE('{oops', '$' ERROR ON ERROR COLUMNS (A PATH '$.a'))", "ORA-40441"},
        {"column handlers", "SELECT jt.* FROM JSON_TABLE('{\"a\":\"x\"}', '$' COLUMNS (A NUMBER PATH '$.a' DEFAULT -1 ON ERROR, "
         "B VARCHAR2(5) PATH '$.b' DEFAULT 'none' ON EMPTY, C NUMBER PATH '$.a')) jt", "-1|none|<null>"},
        {"column error on error", "SELECT jt.* FROM JSON_TABLE('{\"a\":\"x\"}', '$' COLUMNS (A NUMBER PATH '$.a' ERROR ON ERROR)) jt", "ORA-01722"},
        {"table error clause reaches columns", "SELECT jt.* FROM JSON_TABLE('{\"a\":{}}', '$' ERROR ON ERROR COLUMNS (A PATH '$.a')) jt", "ORA-40456"},
        {"date column", "SELECT TO_CHAR(D, 'YYYY-MM-DD') FROM JSON_TABLE('{\"d\":\"2024-02-29\"}', '$' COLUMNS (D DATE PATH '$.d'))",
         "2024-02-29"},
    };
  }

  static std::vector<Case> jsonGenerateCases() {
    return {
        {"object", "SELECT JSON_OBJECT('name' VALUE ENAME, 'sal' VALUE SAL) FROM EMP WHERE EMPNO = 7839", "{\"name\":\"KING\",\"sal\":5000}"},
        {"object key", "SELECT JSON_OBJECT(KEY 'no' VALUE EMPNO, KEY 'comm' VALUE COMM) FROM EMP WHERE EMPNO = 7839",
         "{\"no\":7839,\"comm\":null}"},
        {"object colon", "SELECT JSON_OBJECT('a' : 1, 'b' : 'x') FROM DUAL", "{\"a\":1,\"b\":\"x\"}"},
        {"object absent on null", "SELECT JSON_OBJECT('e' VALUE ENAME, 'c' VALUE COMM ABSENT ON NULL) FROM EMP WHERE EMPNO = 7839",
         "{\"e\":\"KING\"}"},
        {"object format json", "SELECT JSON_OBJECT('a' VALUE '[1,2]' FORMAT JSON, 'b' VALUE '[1,2]') FROM DUAL", "{\"a\":[1,2],\"b\":\"[1,2]\"}"},
        {"object nested", "SELECT JSON_OBJECT('d' VALUE JSON_OBJECT('n' VALUE 0.5), 'l' VALUE JSON_ARRAY(1, 'two')) FROM DUAL",
         "{\"d\":{\"n\":0.5},\"l\":[1,\"two\"]}"},
        {"object escapes", "SELECT JSON_OBJECT('q' VALUE 'say \"hi\"' || CHR(10)) FROM DUAL", "{\"q\":\"say \\\"hi\\\"\\n\"}"},
        {"object date", "SELECT JSON_OBJECT('h' VALUE HIREDATE) FROM EMP WHERE EMPNO = 7839", "{\"h\":\"1981-11-17T00:00:00\"}"},
        {"object of every column", "SELECT JSON_OBJECT(*) FROM DEPT WHERE DEPTNO = 10", "{\"DEPTNO\":10,\"DNAME\":\"ACCOUNTING\",\"LOC\":\"NEW YORK\"}"},
        {"object of a table's columns", "SELECT JSON_OBJECT(d.*) FROM DEPT d, EMP e WHERE d.DEPTNO = e.DEPTNO AND e.EMPNO = 7839",
         "{\"DEPTNO\":10,\"DNAME\":\"ACCOUNTING\",\"LOC\":\"NEW YORK\"}"},
        {"empty object", "SELECT JSON_OBJECT() FROM DUAL", "{}"},
        {"array absent on null", "SELECT JSON_ARRAY(1, NULL, 'a') FROM DUAL", "[1,\"a\"]"},
        {"array null on null", "SELECT JSON_ARRAY(1, NULL, 'a' NULL ON NULL) FROM DUAL", "[1,null,\"a\"]"},
        {"arrayagg ordered", "SELECT JSON_ARRAYAGG(ENAME ORDER BY SAL DESC, ENAME) FROM EMP WHERE DEPTNO = 10", "[\"KING\",\"CLARK\",\"MILLER\"]"},
        {"arrayagg grouped", "SELECT DEPTNO, JSON_ARRAYAGG(EMPNO ORDER BY EMPNO) FROM EMP WHERE DEPTNO IN (10, 20) GROUP BY DEPTNO ORDER BY 1",
         "10|[7782,7839,7934];20|[7369,7566,7788,7876,7902]"},
        {"arrayagg absent nulls", "SELECT JSON_ARRAYAGG(COMM ORDER BY EMPNO) FROM EMP WHERE DEPTNO = 30", "[300,500,1400,0]"},
        {"arrayagg of objects", "SELECT JSON_ARRAYAGG(JSON_OBJECT('n' VALUE ENAME) ORDER BY ENAME) FROM EMP WHERE DEPTNO = 10",
         "[{\"n\":\"CLARK\"},{\"n\":\"KING\"},{\"n\":\"MILLER\"}]"},
        {"arrayagg too large", "SELECT JSON_ARRAYAGG(ENAME RETURNING VARCHAR2(20)) FROM EMP", "ORA-40478"},
        {"arrayagg returning clob", "SELECT LENGTH(JSON_ARRAYAGG(ENAME ORDER BY ENAME RETURNING CLOB)) FROM EMP", "113"},
        {"arrayagg no rows", "SELECT JSON_ARRAYAGG(ENAME) FROM EMP WHERE 1 = 0", "<null>"},
        {"objectagg", "SELECT JSON_OBJECTAGG(KEY DNAME VALUE DEPTNO) FROM DEPT WHERE DEPTNO < 30", "{\"ACCOUNTING\":10,\"RESEARCH\":20}"},
        {"objectagg colon", "SELECT JSON_OBJECTAGG(DNAME : LOC) FROM DEPT WHERE DEPTNO = 10", "{\"ACCOUNTING\":\"NEW YORK\"}"},
        {"objectagg not in where", "SELECT 1 FROM DEPT WHERE JSON_OBJECTAGG(DNAME VALUE LOC) IS NULL", "ORA-00934"},
        {"serialize", "SELECT JSON_SERIALIZE('{a : [1, TRUE]}'), JSON_SERIALIZE('{\"b\":{\"c\":1}}' PRETTY) FROM DUAL",
         "{\"a\":[1,true]}|{\n  \"b\" :\n  {\n    \"c\" : 1\n  }\n}"},
        {"serialize error", "SELECT JSON_SERIALIZE('{oops' ERROR ON ERROR) FROM DUAL", "ORA-40441"},
        {"round trip", "SELECT JSON_VALUE(JSON_OBJECT('a' VALUE JSON_ARRAY(10, 20)), '$.a[1]') FROM DUAL", "20"},
    };
  }

  static std::vector<Case> isJsonCases() {
    return {
        {"is json", "SELECT ID FROM J_DOCS WHERE DOC IS JSON ORDER BY ID", "1;2"},
        {"null is neither", "SELECT COUNT(*) FROM J_DOCS WHERE DOC IS NOT JSON", "0"},
        {"text", "SELECT CASE WHEN '{\"a\":1}' IS JSON THEN 'y' ELSE 'n' END, CASE WHEN '{a:1' IS JSON THEN 'y' ELSE 'n' END, "
         "CASE WHEN 'x' IS NOT JSON THEN 'y' ELSE 'n' END FROM DUAL", "y|n|y"},
        {"scalars", "SELECT CASE WHEN '1' IS JSON THEN 'y' ELSE 'n' END, CASE WHEN '\"s\"' IS JSON THEN 'y' ELSE 'n' END FROM DUAL", "y|y"},
        {"lax and strict", "SELECT CASE WHEN '{a:TRUE, b:+1.}' IS JSON THEN 'y' ELSE 'n' END, "
         "CASE WHEN '{a:TRUE, b:+1.}' IS JSON STRICT THEN 'y' ELSE 'n' END, CASE WHEN '{\"a\":true}' IS JSON STRICT THEN 'y' ELSE 'n' END FROM DUAL",
         "y|n|y"},
        {"lax read, strict written", "SELECT JSON_QUERY('{a:[+1, .5, Null]}', '$') FROM DUAL", "{\"a\":[1,0.5,null]}"},
        {"unique keys", "SELECT CASE WHEN '{\"a\":1,\"a\":2}' IS JSON THEN 'y' ELSE 'n' END, "
         "CASE WHEN '{\"a\":1,\"a\":2}' IS JSON WITH UNIQUE KEYS THEN 'y' ELSE 'n' END FROM DUAL", "y|n"},
        {"check constraint", "INSERT INTO J_DOCS VALUES (9, 'not json')", "ORA-02290"},
        {"check constraint passes", "INSERT INTO J_DOCS VALUES (9, '[1]')", ""},
        {"generated json satisfies the check", "UPDATE J_DOCS SET DOC = JSON_OBJECT('id' VALUE ID, 'tags' VALUE JSON_ARRAY('x')) WHERE ID = 3", ""},
    };
  }

  static std::vector<Case> xmlGenerateCases() {
    return {
        {"element", "SELECT XMLELEMENT(\"Emp\", ENAME) FROM EMP WHERE EMPNO = 7839", "<Emp>KING</Emp>"},
        {"unquoted name upper-cased", "SELECT XMLELEMENT(emp, SAL) FROM EMP WHERE EMPNO = 7839", "<EMP>5000</EMP>"},
        {"attributes", "SELECT XMLELEMENT(\"e\", XMLATTRIBUTES(EMPNO AS \"id\", JOB), ENAME) FROM EMP WHERE EMPNO = 7839",
         "<e id=\"7839\" JOB=\"PRESIDENT\">KING</e>"},
        {"null attribute left out", "SELECT XMLELEMENT(\"e\", XMLATTRIBUTES(COMM AS \"c\")) FROM EMP WHERE EMPNO = 7839", "<e></e>"},
        {"nested", "SELECT XMLELEMENT(\"d\", XMLELEMENT(\"n\", DNAME), XMLELEMENT(\"l\", LOC)) FROM DEPT WHERE DEPTNO = 10",
         "<d><n>ACCOUNTING</n><l>NEW YORK</l></d>"},
        {"escaped", "SELECT XMLELEMENT(\"t\", XMLATTRIBUTES('a\"b<' AS \"v\"), 'x & y < z > ''q''') FROM DUAL",
         "<t v=\"a&quot;b&lt;\">x &amp; y &lt; z &gt; &apos;q&apos;</t>"},
        {"forest", "SELECT XMLFOREST(ENAME, SAL AS \"pay\", COMM) FROM EMP WHERE EMPNO = 7839", "<ENAME>KING</ENAME><pay>5000</pay>"},
        {"forest needs alias", "SELECT XMLFOREST(SAL + 1) FROM EMP", "ORA-19208"},
        {"agg ordered", "SELECT XMLAGG(XMLELEMENT(\"n\", ENAME) ORDER BY ENAME DESC) FROM EMP WHERE DEPTNO = 10",
         "<n>MILLER</n><n>KING</n><n>CLARK</n>"},
        {"agg grouped getclobval", "SELECT DEPTNO, XMLAGG(XMLELEMENT(\"e\", EMPNO) ORDER BY EMPNO).GETCLOBVAL() FROM EMP "
         "WHERE DEPTNO IN (10, 20) GROUP BY DEPTNO ORDER BY 1", "10|<e>7782</e><e>7839</e><e>7934</e>;20|<e>7369</e><e>7566</e><e>7788</e><e>7876</e><e>7902</e>"},
        {"subquery of xml", "SELECT XMLELEMENT(\"d\", XMLATTRIBUTES(d.DEPTNO AS \"no\"), (SELECT XMLAGG(XMLELEMENT(\"e\", ENAME) ORDER BY ENAME) "
         "FROM EMP e WHERE e.DEPTNO = d.DEPTNO)) FROM DEPT d WHERE DEPTNO = 10", "<d no=\"10\"><e>CLARK</e><e>KING</e><e>MILLER</e></d>"},
        {"getstringval", "SELECT XMLELEMENT(\"a\", 1).GETSTRINGVAL() || '!' FROM DUAL", "<a>1</a>!"},
        {"concat", "SELECT XMLCONCAT(XMLELEMENT(\"a\", 1), XMLELEMENT(\"b\", 2)) FROM DUAL", "<a>1</a><b>2</b>"},
        {"serialize", "SELECT XMLSERIALIZE(CONTENT XMLELEMENT(\"a\", 'x') AS VARCHAR2(20)) FROM DUAL", "<a>x</a>"},
        {"serialize too small", "SELECT XMLSERIALIZE(CONTENT XMLELEMENT(\"a\", 'xyz') AS VARCHAR2(5)) FROM DUAL", "ORA-19011"},
        {"date content", "SELECT XMLELEMENT(\"h\", HIREDATE) FROM EMP WHERE EMPNO = 7839", "<h>1981-11-17</h>"},
        {"decimal content", "SELECT XMLELEMENT(\"v\", 0.5) FROM DUAL", "<v>.5</v>"},
        {"cdata and comment", "SELECT XMLELEMENT(\"a\", XMLCDATA('<x> & y'), XMLCOMMENT('note')) FROM DUAL", "<a><![CDATA[<x> & y]]><!--note--></a>"},
        {"comment dashes", "SELECT XMLCOMMENT('a--b') FROM DUAL", "ORA-19041"},
        {"xmltable", "SELECT * FROM XMLTABLE('/a' PASSING XMLTYPE('<a/>'))", "ORA-03001"},
        {"xmlquery", "SELECT XMLQUERY('1' RETURNING CONTENT) FROM DUAL", "ORA-03001"},
    };
  }

private slots:
  void initTestCase() {
    c_ = f_.connect();
    quietErrors() = true;
    for (const char *s : kSetup) exec(*c_, QString::fromUtf8(s));
    c_->commit();
  }

  void jsonQuery_data() { table(jsonQueryCases()); }
  void jsonQuery() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    run(sql, expected);
  }

  void jsonTable_data() { table(jsonTableCases()); }
  void jsonTable() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    run(sql, expected);
  }

  void jsonGenerate_data() { table(jsonGenerateCases()); }
  void jsonGenerate() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    run(sql, expected);
  }

  void isJson_data() { table(isJsonCases()); }
  void isJson() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    run(sql, expected);
  }

  void xmlGenerate_data() { table(xmlGenerateCases()); }
  void xmlGenerate() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    run(sql, expected);
  }

  // Cut-off and garbled statements of every table above give an ORA error, never a crash or an internal error.
  void brokenStatementsFailCleanly() {
    QStringList internal;
    for (const auto &cases : {jsonQueryCases(), jsonTableCases(), jsonGenerateCases(), isJsonCases(), xmlGenerateCases()})
      for (const Case &k : cases) {
        const QString sql = QString::fromUtf8(k.sql);
        for (int len = 1; len < sql.size(); len += 3) {
          for (const QString &broken : {sql.left(len), QString(sql.left(len) + QStringLiteral(" )( ,")), sql.mid(len)}) {
            try {
              rows(*c_, broken);
            } catch (const DbException &e) {
              QVERIFY2(e.message().startsWith(QLatin1String("ORA-")), qPrintable(broken + QStringLiteral(" -> ") + e.message()));
              if (e.code() == 600) internal << broken + QStringLiteral(" -> ") + e.message().left(200);
            }
            c_->rollback();
          }
        }
      }
    QVERIFY2(internal.isEmpty(), qPrintable(internal.join(QLatin1Char('\n'))));
  }

  // Result column names and types as Oracle describes them.
  void columnNames() {
    QList<Param> none;
    ExecResult r = c_->execute(QStringLiteral("SELECT JSON_VALUE(DOC, '$.age'), JSON_OBJECT('a' VALUE 1) J, "
                                              "XMLELEMENT(\"a\", 1) FROM J_DOCS WHERE ID = 1"), none);
    QVERIFY(r.cursor);
    const auto cols = r.cursor->columns();
    QCOMPARE(cols.size(), qsizetype(3));
    QCOMPARE(cols[0].name, QStringLiteral("JSON_VALUE(DOC,'$.AGE')"));
    QCOMPARE(cols[0].type, DataType::Varchar2);
    QCOMPARE(cols[1].name, QStringLiteral("J"));
    QCOMPARE(cols[2].type, DataType::Clob); // XMLTYPE values reach clients as their text
  }
};

QTEST_GUILESS_MAIN(TestEmbeddedJson)
#include "test_embedded_json.moc"
