#include "db/SqlText.h"

#include <QtTest>

using namespace quarn;

class TestSqlText : public QObject {
  Q_OBJECT
private slots:
  void params_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("by name, repeats once") << "select * from emp where deptno = :dept and mgr = :Mgr or deptno = :DEPT"
                                          << QStringList{"DEPT", "MGR"};
    QTest::newRow("positional") << "insert into t values (:1, :2)" << QStringList{"1", "2"};
    QTest::newRow("inside string and comments") << "select ':x' /* :y */ from dual -- :z\n where a = :w"
                                               << QStringList{"W"};
    QTest::newRow("q-quote literal") << "select q'[it's :not]' from dual where b = :b" << QStringList{"B"};
    QTest::newRow("assignment is not a bind") << "begin :out := 1; x := :inp; end;" << QStringList{"OUT", "INP"};
    QTest::newRow("double colon") << "select a::int, :v from t" << QStringList{"V"};
    QTest::newRow("time format in string") << "select to_char(sysdate, 'HH24:MI:SS') from dual" << QStringList{};
    QTest::newRow("trigger has none") << "create or replace trigger trg before insert on t for each row begin :new.id := 1; end;"
                                      << QStringList{};
    QTest::newRow("quoted name keeps case") << "select :\"MixedName\" from dual" << QStringList{"MixedName"};
  }
  void params() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(SqlText::paramNames(sql), names);
  }

  void macros_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("owner and table") << "SELECT A.* FROM &OWNER.&TABLE A" << QStringList{"OWNER", "TABLE"}
                                     << "SELECT A.* FROM SCOTT.\"Emp\" A";
    QTest::newRow("ampersand in string stays") << "select 'A&B' from dual where x = &owner"
                                               << QStringList{"OWNER"} << "select 'A&B' from dual where x = SCOTT";
    QTest::newRow("double ampersand") << "select &&table from dual" << QStringList{"TABLE"} << "select \"Emp\" from dual";
    QTest::newRow("unknown becomes empty") << "select 1 &missing from dual" << QStringList{"MISSING"}
                                           << "select 1  from dual";
    QTest::newRow("lone ampersand") << "select 1 & 2 from dual" << QStringList{} << "select 1 & 2 from dual";
  }
  void macros() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QString, expanded);
    QCOMPARE(SqlText::macroNames(sql), names);
    const QHash<QString, QString> values{{"owner", "SCOTT"}, {"TABLE", "\"Emp\""}};
    QCOMPARE(SqlText::expandMacros(sql, values), expanded);
  }

  void classify_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("select") << "  /* hint */ select 1 from dual" << int(StatementKind::Query) << 4;
    QTest::newRow("parenthesised select") << "(select 1 from dual) union (select 2 from dual)" << int(StatementKind::Query) << 4;
    QTest::newRow("with") << "WITH a AS (SELECT 1 x FROM dual) SELECT * FROM a" << int(StatementKind::Query) << 4;
    QTest::newRow("insert") << "insert into t values (1)" << int(StatementKind::Dml) << 3;
    QTest::newRow("update") << "UPDATE t SET a = 1" << int(StatementKind::Dml) << 5;
    QTest::newRow("delete") << "delete t" << int(StatementKind::Dml) << 9;
    QTest::newRow("merge") << "merge into t using s on (1=1) when matched then update set a=1" << int(StatementKind::Dml) << 189;
    QTest::newRow("anonymous block") << "BEGIN null; END;" << int(StatementKind::PlSql) << 34;
    QTest::newRow("declare") << "declare x number; begin null; end;" << int(StatementKind::PlSql) << 34;
    QTest::newRow("commit") << "commit work" << int(StatementKind::Transaction) << 54;
    QTest::newRow("rollback") << "ROLLBACK" << int(StatementKind::Transaction) << 55;
    QTest::newRow("create table") << "create table x (a number)" << int(StatementKind::Ddl) << 1;
    QTest::newRow("create or replace procedure") << "create or replace procedure p is begin null; end;" << int(StatementKind::Ddl) << 24;
    QTest::newRow("package body") << "CREATE OR REPLACE EDITIONABLE PACKAGE BODY p AS END;" << int(StatementKind::Ddl) << 97;
    QTest::newRow("alter session") << "alter session set nls_date_format = 'YYYY'" << int(StatementKind::Session) << 52;
    QTest::newRow("empty") << "  -- nothing\n" << int(StatementKind::Other) << 0;
  }
  void classify() {
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(int, code);
    const StatementInfo info = SqlText::classify(sql);
    QCOMPARE(int(info.kind), kind);
    QCOMPARE(info.functionCode, code);
  }

  void split_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("types");   // 0 sql, 1 plsql, 2 client
    QTest::newRow("two statements")
        << "select 1 from dual;\nselect 2 from dual;\n" << QStringList{"select 1 from dual", "select 2 from dual"}
        << QList<int>{0, 0};
    QTest::newRow("same line") << "select 1 from dual; select 2 from dual"
                               << QStringList{"select 1 from dual", "select 2 from dual"} << QList<int>{0, 0};
    QTest::newRow("semicolon in string and comment")
        << "select ';' from dual -- a; b\n;\ninsert into t values ('x;y') /* ; */;"
        << QStringList{"select ';' from dual -- a; b", "insert into t values ('x;y') /* ; */"} << QList<int>{0, 0};
    QTest::newRow("slash ends a block")
        << "begin\n  null;\n  x := 1;\nend;\n/\nselect 1 from dual;"
        << QStringList{"begin\n  null;\n  x := 1;\nend;", "select 1 from dual"} << QList<int>{1, 0};
    QTest::newRow("create procedure needs slash")
        << "create or replace\nprocedure p as\nbegin\n  null;\nend;\n/\n"
        << QStringList{"create or replace\nprocedure p as\nbegin\n  null;\nend;"} << QList<int>{1};
    QTest::newRow("slash ends sql too") << "select 1\nfrom dual\n/\n" << QStringList{"select 1\nfrom dual"} << QList<int>{0};
    QTest::newRow("division is not a slash line") << "select 4\n/ 2 from dual;" << QStringList{"select 4\n/ 2 from dual"}
                                                  << QList<int>{0};
    QTest::newRow("client commands") << "SET SERVEROUTPUT ON\nprompt hello;\nselect 1 from dual;\nSET TRANSACTION READ ONLY;"
                                     << QStringList{"SET SERVEROUTPUT ON", "prompt hello", "select 1 from dual",
                                                    "SET TRANSACTION READ ONLY"}
                                     << QList<int>{2, 2, 0, 0};
    QTest::newRow("unterminated last") << "select 1 from dual;\nselect 2 from dual"
                                       << QStringList{"select 1 from dual", "select 2 from dual"} << QList<int>{0, 0};
    QTest::newRow("unterminated string runs to end") << "select 'abc;\n from dual;" << QStringList{"select 'abc;\n from dual;"}
                                                     << QList<int>{0};
    QTest::newRow("empty statements dropped") << ";;\n\n;" << QStringList{} << QList<int>{};
  }
  void split() {
    QFETCH(QString, script);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, types);
    const QList<ScriptStatement> st = SqlText::splitScript(script);
    QStringList got;
    QList<int> gotTypes;
    for (const ScriptStatement &s : st) {
      got << s.text;
      gotTypes << int(s.type);
      QCOMPARE(script.mid(s.offset, s.text.size()), s.text);   // offsets point into the script
    }
    QCOMPARE(got, texts);
    QCOMPARE(gotTypes, types);
  }

  void statementLines() {
    const QList<ScriptStatement> st = SqlText::splitScript("\n\nselect 1 from dual;\n\nbegin\nnull;\nend;\n/\n");
    QCOMPARE(st.size(), 2);
    QCOMPARE(st[0].line, 2);
    QCOMPARE(st[1].line, 4);
  }

  void firstTable_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << "select a.rowid, a.* from emp a" << "emp";
    QTest::newRow("owner") << "SELECT * FROM scott.emp WHERE 1=1" << "scott.emp";
    QTest::newRow("quoted and link") << "select * from \"Mixed\".\"Tab\"@LNK x" << "\"Mixed\".\"Tab\"@LNK";
    QTest::newRow("subquery in select list") << "select (select 1 from dual) x from dept" << "dept";
    QTest::newRow("none") << "select 1" << "";
  }
  void firstTable() {
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(SqlText::firstTable(sql), table);
  }

  void lineColumn() {
    int l = 0, c = 0;
    SqlText::lineColumn("select\n  from x", 9, &l, &c);
    QCOMPARE(l, 2);
    QCOMPARE(c, 3);
  }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "test_sqltext.moc"
