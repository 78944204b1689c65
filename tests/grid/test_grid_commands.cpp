// Grid command logic on a small fixture: copy with and without header, paste
// parsing, sums and counts, number formats, ORDER BY replacement and the apply
// of cached edits including a row that changed in the database meanwhile.
#include "grid/core/ChangeApplier.h"
#include "grid/core/GridCommands.h"
#include "grid/core/NumberFormat.h"

#include <QTest>
#include <limits>

using namespace quarn;

namespace {
// 3 columns x 4 rows; row 2 has NULL SAL.
struct Fixture {
  // Column descriptions matching the three values in each row.
  QList<Column> cols;
  // Row store built for three columns, the same count as cols.
  RowStore rows{3};
  // SAL holds 800, 1600.25, NULL for WARD and 2975.5, so its sum is 5375.75 over three non-NULL
  // values.
  Fixture() {
    Column a; a.name = "EMPNO"; a.type = DataType::Number; a.precision = 4;
    Column b; b.name = "ENAME"; b.type = DataType::Varchar2;
    // Precision 7 and scale 2 make SAL a decimal column; EMPNO has precision 4 and no scale.
    Column c; c.name = "SAL"; c.type = DataType::Number; c.precision = 7; c.scale = 2;
    cols << a << b << c;
    rows.appendRow({Value::integer(7369), Value::text("SMITH"), Value::number("800")});
    rows.appendRow({Value::integer(7499), Value::text("ALLEN"), Value::number("1600.25")});
    rows.appendRow({Value::integer(7521), Value::text("WARD"), Value()});
    rows.appendRow({Value::integer(7566), Value::text("JONES"), Value::number("2975.5")});
  }
};
} // namespace

class TestGridCommands : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void copyRows();
  void copyFormatsEveryKind();
  void paste();
  void sumAndCount();
  void sumSql();
  void decimalFormat_data();
  void decimalFormat();
  void decimalSumExact();
  void orderBy_data();
  void orderBy();
  void fieldType_data();
  void fieldType();
  void applyBuildsBoundStatements();
  void applyStopsOnConflict();
  void applyRefusesUnaddressableRow();
};

// copyRows ends every cell with a tab, the last one included, and joins rows with CR LF, with none
// after the last row. A NULL copies as nothing. With the header flag the column names form the
// first row; with no rows it returns the header alone or an empty string. A fourth argument lists
// the grid's columns in display order.
void TestGridCommands::copyRows() {
  Fixture f;
  RowStoreTable t(&f.cols, &f.rows);
  const QString withHead = GridCommands::copyRows(t, {0, 2}, true);
  // WARD's NULL SAL leaves nothing between the last two tabs: 7521, tab, WARD, tab, tab.
  QCOMPARE(withHead, QString("EMPNO\tENAME\tSAL\t\r\n7369\tSMITH\t800\t\r\n7521\tWARD\t\t"));
  const QStringList lines = withHead.split("\r\n");
  QCOMPARE(lines.size(), 3);
  // Three tabs per line, one after each of the three cells, header included.
  for (const QString &l : lines)
    QCOMPARE(l.count('\t'), 3);
  // Decimals are copied as stored, without thousands separators.
  QCOMPARE(GridCommands::copyRows(t, {1}, false), QString("7499\tALLEN\t1600.25\t"));
  QCOMPARE(GridCommands::copyRows(t, {}, true), QString("EMPNO\tENAME\tSAL\t"));
  QCOMPARE(GridCommands::copyRows(t, {}, false), QString());
  // Grid column order is respected.
  QCOMPARE(GridCommands::copyRows(t, {0}, false, {2, 0}), QString("800\t7369\t"));
}

namespace {
// The same table read cell by cell only, as edited rows are.
class CellByCell : public GridTable {
public:
  // Forwards every call to the wrapped table, which it holds by reference and does not own, so
  // that table must outlive this one.
  explicit CellByCell(const GridTable &t) : t_(t) {}
  int columnCount() const override { return t_.columnCount(); }
  QString fieldName(int c) const override { return t_.fieldName(c); }
  DataType fieldType(int c) const override { return t_.fieldType(c); }
  int rowCount() const override { return t_.rowCount(); }
  void cellText(int r, int c, QString &out) const override { t_.cellText(r, c, out); }
  CellRef cell(int r, int c) const override { return t_.cell(r, c); }

private:
  const GridTable &t_;
};
} // namespace

// Six columns with only a name set. Each holds a different kind of value: integer, decimal, text,
// date-time, bytes and real.
void TestGridCommands::copyFormatsEveryKind() {
  QList<Column> cols;
  for (const char *n : {"I", "N", "T", "D", "B", "F"}) {
    Column c;
    c.name = QString::fromLatin1(n);
    cols << c;
  }
  RowStore rows(6);
  // Row 0: the smallest qint64 must print in full, the leap-day time with 7 ms as .007, and the
  // two bytes as four upper-case hex digits.
  rows.appendRow({Value::integer(std::numeric_limits<qint64>::min()), Value::number("-0.5"), Value::text("한글 ok"),
                  Value::dateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7))), Value::bytes(QByteArray("\x00\xAB", 2)),
                  Value::real(1.5)});
  // Row 1: a NULL and an empty text both copy as nothing. Year 987 is padded to four digits, and a
  // time with zero milliseconds has no fraction.
  rows.appendRow({Value::integer(0), Value(), Value::text(""), Value::dateTime(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5))),
                  Value(), Value::real(-0.25)});
  // Row 2: a decimal with more digits than any 64-bit integer holds, a 300-character text, 120 ms
  // printed as .120, and one byte printed as 0F with its leading zero.
  rows.appendRow({Value::integer(-42), Value::number("12345678901234567890.5"), Value::text(QString(300, QLatin1Char('x'))),
                  Value::dateTime(QDateTime(QDate(2000, 12, 31), QTime(0, 0, 0, 120))), Value::bytes(QByteArray(1, '\x0f')),
                  Value()});
  RowStoreTable t(&cols, &rows);
  const QString fast = GridCommands::copyRows(t, {0, 1, 2}, true);
  // The real column's text is taken from rows.textAt. The test checks agreement with the store,
  // not a fixed number format.
  QCOMPARE(fast.section(QStringLiteral("\r\n"), 0, 1),
           QStringLiteral("I\tN\tT\tD\tB\tF\t\r\n-9223372036854775808\t-0.5\t한글 ok\t2024-02-29 23:59:58.007\t00AB\t") +
               rows.textAt(0, 5) + QLatin1Char('\t'));
  QCOMPARE(fast.section(QStringLiteral("\r\n"), 2, 2),
           QStringLiteral("0\t\t\t0987-01-02 03:04:05\t\t") + rows.textAt(1, 5) + QLatin1Char('\t'));
  QVERIFY(fast.endsWith(QStringLiteral("\t2000-12-31 00:00:00.120\t0F\t\t")));
  // The one-pass row path writes exactly what the cell-by-cell path writes.
  CellByCell slow(t);
  QCOMPARE(fast, GridCommands::copyRows(slow, {0, 1, 2}, true));
  // The same agreement must hold for rows in reverse order, no header, and a subset of columns in
  // another order.
  QCOMPARE(GridCommands::copyRows(t, {2, 0}, false, {5, 3, 0}), GridCommands::copyRows(slow, {2, 0}, false, {5, 3, 0}));
}

void TestGridCommands::paste() {
  // Lines end in CR LF or LF. The first line splits into 7369, SMITH and two empty pieces, and the
  // blank line after it is skipped, giving three rows. The next line has four pieces for three
  // columns. The last has one piece, so its other columns stay empty.
  const auto rows = GridCommands::parsePaste("7369\tSMITH\t\t\r\n\r\n1\tA\tB\tC\n9", 3);
  QCOMPARE(rows.size(), size_t(3));
  QCOMPARE(*rows[0][0], QString("7369"));
  QCOMPARE(*rows[0][1], QString("SMITH"));
  QVERIFY(!rows[0][2].has_value());          // NULL copied as empty piece stays untouched
  QCOMPARE(*rows[1][2], QString("B"));       // extra pieces are dropped
  QCOMPARE(*rows[2][0], QString("9"));
  QVERIFY(!rows[2][1].has_value());
}

// sumColumn skips NULLs: 800 + 1600.25 + 2975.5 = 5375.75 over 3 values, exact because all were
// decimals. countColumn counts non-NULL cells, 3 for SAL and 4 for ENAME.
void TestGridCommands::sumAndCount() {
  Fixture f;
  RowStoreTable t(&f.cols, &f.rows);
  const auto s = GridCommands::sumColumn(t, 2);
  QVERIFY(s.has_value());
  QCOMPARE(s->sum, QString("5375.75"));
  QCOMPARE(s->nonNull, qint64(3));
  QVERIFY(s->exact);
  QVERIFY(!GridCommands::sumColumn(t, 1).has_value()); // VARCHAR2: nothing
  QCOMPARE(GridCommands::countColumn(t, 2), qint64(3));
  QCOMPARE(GridCommands::countColumn(t, 1), qint64(4));
  // The message groups the sum with commas as 5,375.75, while the sum itself has none.
  // countMessage formats whatever count it is given, here 7.
  QCOMPARE(GridCommands::sumMessage("SAL", s->sum),
           QString("  SAL 의 합계 = 5,375.75  \r\r (Copyed Clipboard...)"));
  QCOMPARE(GridCommands::countMessage("SAL", 7),
           QString("  SAL 의 데이터 건수 = 7  \r\r (Copyed Clipboard...)"));
}

// The column is quoted and prefixed with A., and the query goes in parentheses as A, with the
// parts joined by CR. Only the sum form ends with GROUP BY 1. A name with a space stays as written
// inside the quotes.
void TestGridCommands::sumSql() {
  QCOMPARE(GridCommands::columnSumSql("SAL", "select * from emp"),
           QString("SELECT SUM(A.\"SAL\") SS FROM\r (select * from emp) A\r GROUP BY 1"));
  QCOMPARE(GridCommands::columnCountSql("my col", "select 1 \"my col\" from dual"),
           QString("SELECT COUNT(A.\"my col\") SS FROM\r (select 1 \"my col\" from dual) A"));
}

// formatDecimal rounds to at most the given number of decimals, rounding up on a 5 in the first
// dropped place, removes trailing zeros and groups the integer part with commas. It works on the
// digits, so 30-digit input stays exact. Exponents are expanded, a value that rounds to zero loses
// its sign, and text that is not a number comes back unchanged.
void TestGridCommands::decimalFormat_data() {
  QTest::addColumn<QString>("in");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("out");
  QTest::newRow("integer") << "1234567" << 0 << "1,234,567";
  QTest::newRow("negative") << "-1234.5" << 5 << "-1,234.5";
  QTest::newRow("rounding") << "0.123456" << 5 << "0.12346";
  // 999.999999 at 5 decimals rounds up to 1000.00000, the zeros are dropped, and the result is
  // grouped as 1,000.
  QTest::newRow("carry") << "999.999999" << 5 << "1,000";
  QTest::newRow("integer rounds") << "2.5" << 0 << "3";
  QTest::newRow("big exact") << "123456789012345678901234567890" << 0 << "123,456,789,012,345,678,901,234,567,890";
  QTest::newRow("exponent") << "1.5E+3" << 5 << "1,500";
  QTest::newRow("small") << "-0.000001" << 5 << "0";
  QTest::newRow("not a number") << "abc" << 5 << "abc";
}

void TestGridCommands::decimalFormat() {
  QFETCH(QString, in);
  QFETCH(int, decimals);
  QFETCH(QString, out);
  QCOMPARE(NumberFormat::formatDecimal(in, decimals), out);
}

// DecimalSum adds decimal text exactly: ten times 0.1 gives 1, which a double sum would not. Then
// 1 - 3 + 99999999999999999999.123 = 99999999999999999997.123, still exact. Adding a double makes
// exact() report false.
void TestGridCommands::decimalSumExact() {
  DecimalSum s;
  for (int i = 0; i < 10; ++i)
    s.addDecimal(QStringView(u"0.1"));
  QCOMPARE(s.toString(), QString("1"));
  s.addInteger(-3);
  s.addDecimal(QStringView(u"99999999999999999999.123"));
  QCOMPARE(s.toString(), QString("99999999999999999997.123"));
  QVERIFY(s.exact());
  s.addDouble(0.5);
  QVERIFY(!s.exact());
}

// replaceOrderBy drops a trailing semicolon and a top-level ORDER BY, then appends a line break
// and the new clause. An ORDER BY inside parentheses or inside a string literal is kept. The check
// below runs while the rows are built: descending gives DESC with NULLS LAST.
void TestGridCommands::orderBy_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("out");
  const QString ob = GridCommands::sortClause("SAL", true);
  QCOMPARE(ob, QString("\"SAL\" DESC NULLS LAST"));
  QTest::newRow("append") << "select * from emp;" << "select * from emp\nORDER BY \"SAL\" DESC NULLS LAST";
  QTest::newRow("replace") << "select * from emp order by ename" << "select * from emp\nORDER BY \"SAL\" DESC NULLS LAST";
  QTest::newRow("inner order by kept")
      << "select * from (select * from emp order by 1) x"
      << "select * from (select * from emp order by 1) x\nORDER BY \"SAL\" DESC NULLS LAST";
  QTest::newRow("literal ignored") << "select 'order by x' from emp"
                                   << "select 'order by x' from emp\nORDER BY \"SAL\" DESC NULLS LAST";
}

void TestGridCommands::orderBy() {
  QFETCH(QString, sql);
  QFETCH(QString, out);
  QCOMPARE(GridCommands::replaceOrderBy(sql, GridCommands::sortClause("SAL", true)), out);
}

// Builds the SCOTT.EMP target from the fixture's columns, and the fixture itself is then
// discarded. With a ROWID, that column is appended at index 3 and rowIdColumn points to it;
// otherwise EMPNO is the key field.
static ApplyTarget empTarget(bool withRowId) {
  Fixture f;
  ApplyTarget t;
  t.owner = "SCOTT";
  t.table = "EMP";
  t.columns = f.cols;
  if (withRowId) {
    Column r;
    r.name = "ROWID";
    r.type = DataType::RowId;
    t.columns << r;
    t.rowIdColumn = 3;
  } else {
    t.keyFields = QStringList{"EMPNO"};
  }
  return t;
}

// The update changes only ENAME and SAL, so EMPNO is left out of SET. Values bind as :QV1 and :QV2
// in column order, then the original key as :QK1, giving three parameters; the text full of quotes
// appears only as a parameter. The delete needs just the key. The insert lists only non-NULL
// columns, so SAL is missing.
void TestGridCommands::applyBuildsBoundStatements() {
  QList<RowChange> ch;
  RowChange u;
  u.kind = RowChange::Kind::Update;
  u.original = {Value::integer(7369), Value::text("SMITH"), Value::number("800")};
  u.current = {Value::integer(7369), Value::text("SMITH'); drop table emp; --"), Value::number("900")};
  u.row = 0;
  ch << u;
  RowChange d;
  d.kind = RowChange::Kind::Delete;
  d.original = {Value::integer(7499), Value::text("ALLEN"), Value()};
  d.row = 1;
  ch << d;
  RowChange i;
  i.kind = RowChange::Kind::Insert;
  i.current = {Value::integer(1), Value::text("NEW"), Value()};
  ch << i;
  QList<ApplyStatement> st;
  QString err;
  QVERIFY(ChangeApplier::build(empTarget(false), ch, st, &err));
  QCOMPARE(st.size(), 3);
  QCOMPARE(st[0].sql, QString("UPDATE \"SCOTT\".\"EMP\" SET \"ENAME\" = :QV1, \"SAL\" = :QV2 WHERE \"EMPNO\" = :QK1"));
  QCOMPARE(st[0].params.size(), 3);
  QCOMPARE(st[0].params[0].value.toString(), QString("SMITH'); drop table emp; --"));
  QCOMPARE(st[0].params[2].value.toInt(), qint64(7369));
  QCOMPARE(st[1].sql, QString("DELETE FROM \"SCOTT\".\"EMP\" WHERE \"EMPNO\" = :QK1"));
  QCOMPARE(st[2].sql, QString("INSERT INTO \"SCOTT\".\"EMP\" (\"EMPNO\", \"ENAME\") VALUES (:QV1, :QV2)"));

  // With a ROWID column the row is addressed by it and ROWID is never written.
  ch[0].original.push_back(Value::text("AAAB"));
  // Both lists get a fourth value, at the index empTarget(true) gives rowIdColumn.
  ch[0].current.push_back(Value::text("AAAB"));
  // st is passed again, and st[0] being the ROWID form shows that build replaces what st held.
  QVERIFY(ChangeApplier::build(empTarget(true), {ch[0]}, st, &err));
  QCOMPARE(st[0].sql, QString("UPDATE \"SCOTT\".\"EMP\" SET \"ENAME\" = :QV1, \"SAL\" = :QV2 WHERE ROWID = :QRID"));
}

// Three changes with keys 0, 1 and 2. execute returns the number of rows hit, and the fake reports
// 0 for key 1, which run treats as a conflict. Later statements are not run and the transaction is
// rolled back. failedRow names that change's row, and applied counts only the one before it.
void TestGridCommands::applyStopsOnConflict() {
  QList<RowChange> ch;
  for (int k = 0; k < 3; ++k) {
    RowChange u;
    u.original = {Value::integer(k), Value::text("A"), Value()};
    u.current = {Value::integer(k), Value::text("B"), Value()};
    u.row = k;
    ch << u;
  }
  QList<ApplyStatement> st;
  QVERIFY(ChangeApplier::build(empTarget(false), ch, st, nullptr));
  QStringList log;
  ChangeApplier::Session s;
  s.begin = [&] { log << "begin"; };
  s.commit = [&] { log << "commit"; };
  s.rollback = [&] { log << "rollback"; };
  s.execute = [&](const QString &, QList<Param> &p) -> qint64 {
    log << "exec";
    // The key is the last parameter, since key binds follow value binds.
    return p.last().value.toInt() == 1 ? 0 : 1; // row 1 vanished in the database
  };
  const ApplyResult r = ChangeApplier::run(st, ch, s);
  QVERIFY(!r.ok);
  QCOMPARE(r.failedRow, 1);
  QCOMPARE(r.applied, 1);
  QVERIFY(r.message.contains("롤백"));
  // The third statement never ran.
  QCOMPARE(log, (QStringList{"begin", "exec", "exec", "rollback"}));

  log.clear();
  s.execute = [&](const QString &, QList<Param> &) -> qint64 { log << "exec"; return 1; };
  // When every statement hits one row, all three run and the transaction is committed.
  QVERIFY(ChangeApplier::run(st, ch, s).ok);
  QCOMPARE(log, (QStringList{"begin", "exec", "exec", "exec", "commit"}));

  // A database error also rolls back.
  log.clear();
  // The exception is thrown before anything is logged, so only begin and rollback appear.
  s.execute = [&](const QString &, QList<Param> &) -> qint64 { throw DbException(1, "unique constraint violated"); };
  const ApplyResult e = ChangeApplier::run(st, ch, s);
  QVERIFY(!e.ok);
  // Error code 1 is reported in the message as ORA-00001.
  QVERIFY(e.message.contains("ORA-00001"));
  QCOMPARE(log, (QStringList{"begin", "rollback"}));
}

// With no key fields and no ROWID column a row cannot be addressed, so build returns false and
// fills the error text.
void TestGridCommands::applyRefusesUnaddressableRow() {
  ApplyTarget t = empTarget(false);
  t.keyFields.clear();
  RowChange u;
  u.original = {Value::integer(1), Value::text("A"), Value()};
  u.current = {Value::integer(1), Value::text("B"), Value()};
  QList<ApplyStatement> st;
  QString err;
  QVERIFY(!ChangeApplier::build(t, {u}, st, &err));
  QVERIFY(!err.isEmpty());
}

// Character types show their size with comma grouping. NUMBER shows Integer with the precision
// when it has no scale and Float when it has one. LONG shows Memo with the size, and LOBs and
// dates a bare name. Names with parentheses are followed by one space, and a type with no name
// leaves nothing after the colon.
void TestGridCommands::fieldType_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("precision");
  QTest::addColumn<int>("scale");
  QTest::addColumn<QString>("message");
  QTest::newRow("varchar2") << int(DataType::Varchar2) << 10 << 0 << 0 << "  F 의 필드타입 : String(10) ";
  QTest::newRow("nvarchar2") << int(DataType::NVarchar2) << 2000 << 0 << 0 << "  F 의 필드타입 : WideString(2,000) ";
  QTest::newRow("number(4)") << int(DataType::Number) << 0 << 4 << 0 << "  F 의 필드타입 : Integer(4) ";
  QTest::newRow("number(7,2)") << int(DataType::Number) << 0 << 7 << 2 << "  F 의 필드타입 : Float";
  QTest::newRow("date") << int(DataType::Date) << 0 << 0 << 0 << "  F 의 필드타입 : DateTime";
  QTest::newRow("long") << int(DataType::Long) << 0 << 0 << 0 << "  F 의 필드타입 : Memo(0) ";
  QTest::newRow("clob") << int(DataType::Clob) << 0 << 0 << 0 << "  F 의 필드타입 : OraClob";
  QTest::newRow("blob") << int(DataType::Blob) << 0 << 0 << 0 << "  F 의 필드타입 : OraBlob";
  QTest::newRow("interval has no name") << int(DataType::IntervalDS) << 0 << 0 << 0 << "  F 의 필드타입 : ";
}

// Only the fields the message reads are set on the column.
void TestGridCommands::fieldType() {
  QFETCH(int, type);
  QFETCH(int, size);
  QFETCH(int, precision);
  QFETCH(int, scale);
  QFETCH(QString, message);
  Column c;
  c.name = "F";
  c.type = DataType(type);
  c.size = size;
  c.precision = precision;
  c.scale = scale;
  QCOMPARE(GridCommands::fieldTypeMessage(c), message);
}

QTEST_GUILESS_MAIN(TestGridCommands)
#include "test_grid_commands.moc"
