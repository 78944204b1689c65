#include "plsql_fixture.h"

#include <QElapsedTimer>
#include <thread>

using namespace quarn;
using namespace quarn::test;

// DBMS_OUTPUT buffer rules, PL/SQL array binds (GET_LINES) and cancelling a running block.
class TestPlsqlOutput : public QObject {
  Q_OBJECT

  PlsqlDb db;

  static QString error(DriverConnection &c, const QString &sql) {
    try {
      run(c, sql);
    } catch (const DbException &e) {
      return e.message();
    }
    return QString();
  }

private slots:
  void disabledUntilEnabled() {
    auto c = db.connect();
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('lost'); END;"));
    QVERIFY(pollOutput(*c).isEmpty());
    // the poll itself enabled the buffer: output from now on is kept
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('kept'); END;"));
    QCOMPARE(pollOutput(*c), QStringList{QStringLiteral("kept")});
    // per session
    auto other = db.connect();
    run(*other, QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('other'); END;"));
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('mine'); END;"));
    QCOMPARE(pollOutput(*c), QStringList{QStringLiteral("mine")});
    QCOMPARE(pollOutput(*other), QStringList{QStringLiteral("other")});
    // DISABLE drops what is buffered
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('gone'); DBMS_OUTPUT.DISABLE; DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('new'); END;"));
    QCOMPARE(pollOutput(*c), QStringList{QStringLiteral("new")});
  }

  void bufferRules() {
    auto c = db.connect();
    // an unfinished line is not returned; ENABLE again keeps the buffer
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(2000); DBMS_OUTPUT.PUT_LINE('one'); DBMS_OUTPUT.PUT('half'); DBMS_OUTPUT.ENABLE(5000); END;"));
    QCOMPARE(pollOutput(*c), QStringList{QStringLiteral("one")});
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(' done'); END;"));
    QCOMPARE(pollOutput(*c), QStringList{QStringLiteral("half done")});
    // lines not read before the next PUT after a GET are discarded
    const BlockResult r = runBlock(*c, QStringLiteral("DECLARE\n  l VARCHAR2(100);\n  s INTEGER;\nBEGIN\n"
                                                      "  DBMS_OUTPUT.PUT_LINE('a');\n  DBMS_OUTPUT.PUT_LINE('b');\n"
                                                      "  DBMS_OUTPUT.GET_LINE(l, s);\n  DBMS_OUTPUT.PUT_LINE('read ' || l || ' ' || s);\nEND;"));
    QCOMPARE(r.output, QStringList{QStringLiteral("read a 0")});
    // the byte limit
    const QString overflow = error(*c, QStringLiteral("BEGIN\n  DBMS_OUTPUT.ENABLE(2000);\n  FOR i IN 1..30 LOOP\n"
                                                      "    DBMS_OUTPUT.PUT_LINE(RPAD('x', 100, 'x'));\n  END LOOP;\nEND;"));
    QCOMPARE(overflow.section(QLatin1Char('\n'), 0, 0), QStringLiteral("ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes"));
    QCOMPARE(overflow.section(QLatin1Char('\n'), -1), QStringLiteral("ORA-06512: at line 4"));
    QCOMPARE(pollOutput(*c).size(), 20); // what fitted stays
    // NULL: no limit
    run(*c, QStringLiteral("BEGIN\n  DBMS_OUTPUT.ENABLE(NULL);\n  FOR i IN 1..2000 LOOP\n    DBMS_OUTPUT.PUT_LINE(RPAD('y', 100, 'y'));\n  END LOOP;\nEND;"));
    QCOMPARE(pollOutput(*c).size(), 2000);
    QCOMPARE(error(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE(RPAD('z', 32767, 'z') || 'z'); END;")).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line"));
    QVERIFY(pollOutput(*c).isEmpty());
  }

  void getLinesArrayBind() {
    auto c = db.connect();
    run(*c, QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE; FOR i IN 1..5 LOOP DBMS_OUTPUT.PUT_LINE('line ' || i); END LOOP; END;"));
    QList<Param> ps;
    Param lines;
    lines.name = QStringLiteral("lines");
    lines.direction = ParamDirection::Out;
    lines.type = DataType::Varchar2;
    lines.size = 32767;
    lines.isArray = true;
    lines.arraySize = 3;
    Param num;
    num.name = QStringLiteral("numlines");
    num.direction = ParamDirection::InOut;
    num.type = DataType::Number;
    num.value = Value::integer(3);
    ps << lines << num;
    c->execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:lines, :numlines); END;"), ps);
    QCOMPARE(ps[1].value.toString(), QStringLiteral("3"));
    QCOMPARE(ps[0].array.size(), 3);
    QCOMPARE(ps[0].array[2].toString(), QStringLiteral("line 3"));
    ps[1].value = Value::integer(10);
    c->execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:lines, :numlines); END;"), ps);
    QCOMPARE(ps[1].value.toString(), QStringLiteral("2"));
    QCOMPARE(ps[0].array.size(), 2);
    QCOMPARE(ps[0].array[0].toString(), QStringLiteral("line 4"));
    // an IN array bind read by the block
    QList<Param> in;
    Param arr;
    arr.name = QStringLiteral("arr");
    arr.isArray = true;
    arr.type = DataType::Number;
    arr.array = {Value::integer(4), Value::integer(5), Value::integer(6)};
    Param total;
    total.name = QStringLiteral("total");
    total.direction = ParamDirection::Out;
    in << arr << total;
    c->execute(QStringLiteral("DECLARE s NUMBER := 0; BEGIN FOR i IN 1..:arr.COUNT LOOP s := s + :arr(i); END LOOP; :total := s; END;"), in);
    QCOMPARE(in[1].value.toString(), QStringLiteral("15"));
  }

  void cancelEndlessLoop_data() {
    QTest::addColumn<QString>("block");
    QTest::newRow("plain loop") << "BEGIN\n  LOOP\n    NULL;\n  END LOOP;\nEND;";
    QTest::newRow("handler swallowing errors") << "DECLARE n NUMBER := 0;\nBEGIN\n  WHILE TRUE LOOP\n    BEGIN\n      n := n + 1;\n"
                                                  "    EXCEPTION WHEN OTHERS THEN NULL;\n    END;\n  END LOOP;\nEND;";
    QTest::newRow("loop with queries") << "DECLARE n NUMBER;\nBEGIN\n  LOOP\n    SELECT COUNT(*) INTO n FROM emp;\n  END LOOP;\nEND;";
  }

  void cancelEndlessLoop() {
    QFETCH(QString, block);
    auto c = db.connect();
    QString err;
    QElapsedTimer t;
    t.start();
    std::thread worker([&] { err = error(*c, block); });
    QThread::msleep(300);
    c->cancel();
    worker.join();
    QVERIFY2(t.elapsed() < 5000, "the cancel took too long");
    QCOMPARE(err.section(QLatin1Char('\n'), 0, 0), QStringLiteral("ORA-01013: user requested cancel of current operation"));
    // the session goes on working
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM dept")), QStringLiteral("4"));
    QCOMPARE(runBlock(*c, QStringLiteral("BEGIN DBMS_OUTPUT.PUT_LINE('alive'); END;")).output, QStringList{QStringLiteral("alive")});
  }
};

QTEST_GUILESS_MAIN(TestPlsqlOutput)
#include "test_plsql_output.moc"
