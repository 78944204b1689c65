// NUMBER values keep Oracle's exact answers: integers beyond 64 bits, 38-digit
// decimals, division rounded to Oracle's 40 digits, and an error (never a
// changed value) for what NUMBER cannot hold.
#include "embedded_fixture.h"

using namespace quarn;
using namespace quarn::test;

namespace {

// Rows are joined with ';' and cells with '|', and NULL prints as <null>, so a whole result
// becomes one string to compare. An empty result gives an empty string, which number38Column reads
// as a statement that returned no rows.
QString render(const std::vector<Row> &rs) {
  QStringList lines;
  for (const Row &r : rs) {
    QStringList cells;
    for (const Value &v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    lines << cells.join(QLatin1Char('|'));
  }
  return lines.join(QLatin1Char(';'));
}

// 30 digits, well past the 19 digits of a 64-bit integer, so any path that went through qint64 or
// double would change it.
const char *const kBig = "123456789012345678901234567890";
// The largest integer NUMBER(38) holds. NUMBER(20,2) in WIDE allows only 18 digits before the
// point, so the same value must fail there.
const char *const kNines38 = "99999999999999999999999999999999999999";

// The value is bound as Value::number from its text, so it takes the exact decimal path rather
// than a double. The name "v" matches the :v placeholders in the statements.
QList<Param> bindV(const QString &text) {
  Param p;
  p.name = QStringLiteral("v");
  p.value = Value::number(text);
  return {p};
}

} // namespace

// The fixture and the one connection live for the whole class. initTestCase commits the shared
// tables, and cleanup rolls back after each test, so every test starts from the same six committed
// NUMS rows.
class TestEmbeddedNumbers : public QObject {
  Q_OBJECT
  EmbeddedFixture f_;
  // Set in initTestCase, which Qt Test runs before any other slot; every other method dereferences
  // it.
  std::unique_ptr<DriverConnection> c_;

  // Errors become comparable text, so a data row can expect either a result or an error. Only
  // DbException is caught; anything else propagates.
  QString run(const QString &sql, QList<Param> params = {}) {
    try {
      return render(rows(*c_, sql, std::move(params)));
    } catch (const DbException &e) {
      // Width 5, base 10, zero fill: code 1476 becomes "ORA-01476".
      return QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
  }

private slots:
  // The order of `values` fixes the IDs: 1 kBig, 2 -kBig, 3 is 5, 4 the 19-digit fraction, 5 is
  // -7, 6 is -0.5. Ascending by N that is IDs 2,5,6,4,3,1, which every ordering row in
  // expression_data depends on.
  void initTestCase() {
    quietErrors() = true;
    c_ = f_.connect();
    exec(*c_, QStringLiteral("CREATE TABLE NUMS (ID NUMBER(3), N NUMBER)"));
    // The values are spliced into the SQL as literals, not binds, so stored values come through
    // the literal parser.
    const QStringList values = {QString::fromLatin1(kBig), QStringLiteral("-") + QString::fromLatin1(kBig), QStringLiteral("5"),
                                QStringLiteral("0.1234567890123456789"), QStringLiteral("-7"), QStringLiteral("-0.5")};
    // IDs start at 1 to match the numbering the expected strings use.
    for (int i = 0; i < values.size(); ++i)
      exec(*c_, QStringLiteral("INSERT INTO NUMS VALUES (%1, %2)").arg(i + 1).arg(values[i]));
    // N38 is integer-only with 38 digits; N20 has scale 2, leaving 18 integer digits.
    exec(*c_, QStringLiteral("CREATE TABLE WIDE (ID NUMBER(3), N38 NUMBER(38), N20 NUMBER(20,2))"));
    exec(*c_, QStringLiteral("CREATE SEQUENCE NUMS_SEQ"));
    // Committed so the rollbacks in cleanup and in the tests cannot remove this setup.
    c_->commit();
  }

  // Rows a test inserts (IDs 50 to 56, 98, 99, WIDE rows) are uncommitted, so this rollback
  // discards them.
  void cleanup() { c_->rollback(); }

  void expression_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // rows ';', cells '|'; or "ORA-nnnnn"
    // "0." then 129 zeros then "1" is 1e-130 written out; the row after it shows one tenth of it
    // reads as 0, not an error.
    const QString tiny = QStringLiteral("0.") + QString(129, QLatin1Char('0')) + QLatin1Char('1');
    auto row = [](const char *name, const char *sql, const QString &expected) {
      QTest::newRow(name) << QString::fromLatin1(sql) << expected;
    };
    auto L = [](const char *s) { return QString::fromLatin1(s); };
    // literals
    row("int beyond 64 bits", "SELECT 123456789012345678901234567890 FROM DUAL", L(kBig));
    row("negative decimal", "SELECT -123456789012345678901234567890.5 FROM DUAL", L("-123456789012345678901234567890.5"));
    row("19 digits", "SELECT 1234567890.123456789 FROM DUAL", L("1234567890.123456789"));
    row("38 nines", "SELECT 99999999999999999999999999999999999999 FROM DUAL", L(kNines38));
    // Only 40 significant digits are kept. The 41st digit here is 1, so it rounds down, and the
    // last four digits print as zeros.
    row("44 digits round to 40", "SELECT 12345678901234567890123456789012345678901234 FROM DUAL",
        L("12345678901234567890123456789012345678900000"));
    row("tiny", "SELECT 1e-130 FROM DUAL", tiny);
    row("below 1e-130 is zero", "SELECT 1e-130 / 10 FROM DUAL", L("0"));
    row("exponent literal", "SELECT 1e20 FROM DUAL", L("100000000000000000000"));
    row("literal overflow", "SELECT 1e126 FROM DUAL", L("ORA-01426"));
    // arithmetic
    row("0.1 + 0.2", "SELECT 0.1 + 0.2 FROM DUAL", L("0.3"));
    // Digits count as significant, not as decimal places: 2/3 has 40 after the point with the last
    // rounded up. In 10/3 the integer digit uses one of the 40.
    row("2/3", "SELECT 2/3 FROM DUAL", L("0.6666666666666666666666666666666666666667"));
    // 1/3 is first rounded to 40 threes, and times 3 gives 40 nines, not 1. The intermediate
    // rounding is kept, not undone.
    row("1/3*3", "SELECT 1/3*3 FROM DUAL", L("0.9999999999999999999999999999999999999999"));
    row("10/3", "SELECT 10/3 FROM DUAL", L("3.33333333333333333333333333333333333333"));
    row("7/2", "SELECT 7/2 FROM DUAL", L("3.5"));
    // Each of these crosses 2^63-1 and must widen instead of wrapping; negating -2^63 gives 2^63.
    row("int64 overflow add", "SELECT 9223372036854775807 + 1 FROM DUAL", L("9223372036854775808"));
    row("int64 overflow mul", "SELECT 9223372036854775807 * 3 FROM DUAL", L("27670116110564327421"));
    row("int64 overflow neg", "SELECT -(-9223372036854775807 - 1) FROM DUAL", L("9223372036854775808"));
    row("nines + 1", "SELECT 99999999999999999999999999999999999999 + 1 FROM DUAL", L("100000000000000000000000000000000000000"));
    row("big - big", "SELECT 123456789012345678901234567890 - 123456789012345678901234567889 FROM DUAL", L("1"));
    // The product ends in ".0", which prints without its trailing zero.
    row("big * decimal", "SELECT 123456789012345678901234567890 * 0.1 FROM DUAL", L("12345678901234567890123456789"));
    row("16 digits", "SELECT 1000000000000000 + 0.3 FROM DUAL", L("1000000000000000.3"));
    // 1e125 is accepted, but times 10 reaches 1e126, the same overflow as the literal above.
    row("overflow", "SELECT 1e125 * 10 FROM DUAL", L("ORA-01426"));
    row("divide by zero", "SELECT 123456789012345678901234567890 / 0 FROM DUAL", L("ORA-01476"));
    row("text operand", "SELECT '123456789012345678901234567890' + 1 FROM DUAL", L("123456789012345678901234567891"));
    // stored values, comparisons and ordering across forms
    row("stored round trip", "SELECT N FROM NUMS WHERE ID IN (1, 2, 4) ORDER BY ID",
        L("123456789012345678901234567890;-123456789012345678901234567890;0.1234567890123456789"));
    row("order by", "SELECT N FROM NUMS ORDER BY N",
        L("-123456789012345678901234567890;-7;-0.5;0.1234567890123456789;5;123456789012345678901234567890"));
    // Descending by N the order is kBig, 5, the fraction, -0.5, -7, -kBig, that is IDs
    // 1,3,4,6,5,2.
    row("order by desc", "SELECT ID FROM NUMS ORDER BY N DESC", L("1;3;4;6;5;2"));
    row("order by position", "SELECT ID, N FROM NUMS ORDER BY 2, 1",
        L("2|-123456789012345678901234567890;5|-7;6|-0.5;4|0.1234567890123456789;3|5;1|123456789012345678901234567890"));
    // The alias N shadows the column, and ORDER BY 1 sorts by the doubled value.
    row("order by position of expression", "SELECT N * 2 AS N FROM NUMS ORDER BY 1 DESC",
        L("246913578024691357802469135780;10;0.2469135780246913578;-1;-14;-246913578024691357802469135780"));
    row("order by position, alias of a column", "SELECT -N AS N FROM NUMS WHERE ID IN (1, 3, 5) ORDER BY 1",
        L("-123456789012345678901234567890;-5;7"));
    row("order by position, distinct", "SELECT DISTINCT N FROM NUMS WHERE ID < 4 ORDER BY 1 DESC",
        L("123456789012345678901234567890;5;-123456789012345678901234567890"));
    row("order by position, aggregate", "SELECT ID, SUM(N) FROM NUMS GROUP BY ID ORDER BY 2, 1",
        L("2|-123456789012345678901234567890;5|-7;6|-0.5;4|0.1234567890123456789;3|5;1|123456789012345678901234567890"));
    row("union order", "SELECT N FROM NUMS WHERE ID < 3 UNION ALL SELECT N FROM NUMS WHERE ID > 4 ORDER BY 1",
        L("-123456789012345678901234567890;-7;-0.5;123456789012345678901234567890"));
    row("subquery order", "SELECT * FROM (SELECT N FROM NUMS WHERE ID < 3 OR ID = 5) ORDER BY 1 DESC",
        L("123456789012345678901234567890;-7;-123456789012345678901234567890"));
    row("top-n", "SELECT N FROM (SELECT N FROM NUMS ORDER BY N DESC) WHERE ROWNUM <= 2", L("123456789012345678901234567890;5"));
    // The stored fraction exceeds this literal only by 1.89e-19, so ID 4 qualifies only through an
    // exact comparison.
    row("greater than", "SELECT ID FROM NUMS WHERE N > 0.12345678901234567 ORDER BY ID", L("1;3;4"));
    row("less than zero", "SELECT ID FROM NUMS WHERE N < 0 ORDER BY ID", L("2;5;6"));
    row("between", "SELECT ID FROM NUMS WHERE N BETWEEN -10 AND 1 ORDER BY ID", L("4;5;6"));
    row("not between", "SELECT ID FROM NUMS WHERE N NOT BETWEEN -10 AND 1 ORDER BY ID", L("1;2;3"));
    row("equal big", "SELECT ID FROM NUMS WHERE N = 123456789012345678901234567890", L("1"));
    row("equal big + 1", "SELECT COUNT(*) FROM NUMS WHERE N = 123456789012345678901234567891", L("0"));
    row("in list", "SELECT ID FROM NUMS WHERE N IN (0.1234567890123456789, 5) ORDER BY ID", L("3;4"));
    row("min max", "SELECT MIN(N), MAX(N) FROM NUMS", L("-123456789012345678901234567890|123456789012345678901234567890"));
    row("analytic max", "SELECT ID, MAX(N) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM NUMS WHERE ID > 1 ORDER BY ID",
        L("2|-123456789012345678901234567890;3|5;4|5;5|0.1234567890123456789;6|-0.5"));
    // Running sum: kBig, then kBig + -kBig = 0, then 0 + 5 = 5.
    row("analytic sum", "SELECT ID, SUM(N) OVER (ORDER BY ID) FROM NUMS WHERE ID < 4 ORDER BY ID",
        L("1|123456789012345678901234567890;2|0;3|5"));
    row("greatest", "SELECT GREATEST(N, 6), LEAST(N, 6) FROM NUMS WHERE ID = 2", L("6|-123456789012345678901234567890"));
    row("greatest of exact", "SELECT GREATEST(0.12345678901234567891, 0.1234567890123456789) FROM DUAL", L("0.12345678901234567891"));
    // Only 4 matters for ANY: N > 4 holds for kBig and 5, that is IDs 1 and 3.
    row("any list", "SELECT ID FROM NUMS WHERE N > ANY (4, 1e20) ORDER BY ID", L("1;3"));
    // The subquery yields -kBig and 5; every other N exceeds -kBig, and ID 2 is removed
    // explicitly.
    row("any subquery", "SELECT ID FROM NUMS WHERE N > ANY (SELECT N FROM NUMS WHERE ID IN (2, 3)) AND ID <> 2 ORDER BY ID", L("1;3;4;5;6"));
    row("all subquery", "SELECT ID FROM NUMS WHERE N >= ALL (SELECT N FROM NUMS) ORDER BY ID", L("1"));
    row("scalar subquery compare", "SELECT ID FROM NUMS WHERE N < (SELECT MIN(N) + 1 FROM NUMS) ORDER BY ID", L("2"));
    row("all list", "SELECT ID FROM NUMS WHERE N < ALL (-8, 0) ORDER BY ID", L("2"));
    // The two big values cancel: 5 - 7 - 0.5 + 0.1234567890123456789 = -2.3765432109876543211.
    row("sum", "SELECT SUM(N) FROM NUMS", L("-2.3765432109876543211"));
    // The exact sum has 30 integer digits and 19 decimals. It is cut to 40 significant digits,
    // .1234567890, whose trailing 0 is then dropped.
    row("sum of big", "SELECT SUM(N) FROM NUMS WHERE N > 0", L("123456789012345678901234567895.123456789"));
    // (5 - 7 - 0.5) / 3 = -2.5/3, cut at 40 significant digits.
    row("avg", "SELECT AVG(N) FROM NUMS WHERE ID IN (3, 5, 6)", L("-0.8333333333333333333333333333333333333333"));
    row("avg scott", "SELECT AVG(SAL) FROM EMP", L("2073.214285714285714285714285714285714286"));
    // 2 × (2^63 - 1) = 18446744073709551614, which an int64 accumulator could not hold.
    row("sum past 64 bits", "SELECT SUM(N) FROM (SELECT 9223372036854775807 N FROM DUAL UNION ALL SELECT 9223372036854775807 FROM DUAL)",
        L("18446744073709551614"));
    // UNION ALL doubles every row, and DISTINCT must fold the copies back to the six stored
    // values.
    row("group by", "SELECT COUNT(DISTINCT N) FROM (SELECT N FROM NUMS UNION ALL SELECT N FROM NUMS)", L("6"));
    row("arith order", "SELECT ID FROM NUMS ORDER BY N * -1, ID", L("1;3;4;6;5;2"));
    // functions
    row("to_char big", "SELECT TO_CHAR(N) FROM NUMS WHERE ID = 1", L(kBig));
    // TO_CHAR drops the zero before the point, so the text is 20 characters long; the length row
    // below relies on this.
    row("to_char decimal", "SELECT TO_CHAR(N) FROM NUMS WHERE ID = 4", L(".1234567890123456789"));
    row("concat", "SELECT 'n=' || N FROM NUMS WHERE ID = 2", L("n=-123456789012345678901234567890"));
    // One decimal place rounds .25 up to .3, and the leading blank is the position held for a
    // sign.
    row("to_char format", "SELECT TO_CHAR(1234567890123456789.25, '9999999999999999999.9') FROM DUAL", L(" 1234567890123456789.3"));
    row("round", "SELECT ROUND(123456789012345678901234567890.56) FROM DUAL", L("123456789012345678901234567891"));
    row("round places", "SELECT ROUND(1234567890.123456789, 5) FROM DUAL", L("1234567890.12346"));
    // Negative places round to the left of the point, here to 10^10.
    row("round negative places", "SELECT ROUND(123456789012345678901234567890, -10) FROM DUAL", L("123456789012345678900000000000"));
    row("trunc", "SELECT TRUNC(-123456789012345678901234567890.99) FROM DUAL", L("-123456789012345678901234567890"));
    row("trunc places", "SELECT TRUNC(0.1234567890123456789, 18) FROM DUAL", L("0.123456789012345678"));
    row("abs", "SELECT ABS(N) FROM NUMS WHERE ID = 2", L(kBig));
    row("to_number", "SELECT TO_NUMBER('123456789012345678901234567890.25') FROM DUAL", L("123456789012345678901234567890.25"));
    row("like", "SELECT ID FROM NUMS WHERE N LIKE '%345678901234567890' ORDER BY ID", L("1;2"));
    row("length", "SELECT LENGTH(N), SUBSTR(N, 1, 5) FROM NUMS WHERE ID = 4", L("20|.1234"));
    row("sequence max", "SELECT MAX_VALUE FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'NUMS_SEQ'", L("9999999999999999999999999999"));
    row("to_number format", "SELECT TO_NUMBER('123,456,789,012,345,678,901,234,567,890.25', '999,999,999,999,999,999,999,999,999,999.99') FROM DUAL",
        L("123456789012345678901234567890.25"));
    // REMAINDER rounds the quotient half to even: 10/4 = 2.5 goes to 2, giving 2; 14/4 = 3.5 goes
    // to 4, giving -2. kBig is an exact multiple of 7, as outBinds also shows.
    row("remainder", "SELECT REMAINDER(11, 4), REMAINDER(10, 4), REMAINDER(14, 4), REMAINDER(-11, 4), REMAINDER(123456789012345678901234567890, 7) FROM DUAL",
        L("-1|2|-2|1|0"));
    // Sorted the values are -7, the fraction, 5, kBig; the median is (0.1234567890123456789 + 5) /
    // 2.
    row("median", "SELECT MEDIAN(N) FROM NUMS WHERE ID IN (1, 3, 4, 5)", L("2.56172839450617283945"));
    row("nvl", "SELECT NVL(N, 0) FROM NUMS WHERE ID = 1", L(kBig));
    // transcendental functions to NUMBER precision
    row("exp 20 places", "SELECT ROUND(EXP(1), 20) FROM DUAL", L("2.71828182845904523536"));
    row("exp 30 places", "SELECT ROUND(EXP(1), 30) FROM DUAL", L("2.718281828459045235360287471353"));
    row("sqrt 30 places", "SELECT ROUND(SQRT(2), 30) FROM DUAL", L("1.41421356237309504880168872421"));
    // POWER with exponent 0.5 must agree with SQRT(2) to all 30 places.
    row("power half", "SELECT ROUND(POWER(2, 0.5), 30) FROM DUAL", L("1.41421356237309504880168872421"));
    row("ln 30 places", "SELECT ROUND(LN(2), 30) FROM DUAL", L("0.693147180559945309417232121458"));
    // Three separate routes to pi must agree to 30 places.
    row("atan pi", "SELECT ROUND(4 * ATAN(1), 30), ROUND(2 * ASIN(1), 30), ROUND(ACOS(-1), 30) FROM DUAL",
        L("3.14159265358979323846264338328|3.14159265358979323846264338328|3.14159265358979323846264338328"));
    row("exact results", "SELECT SQRT(2.25), LOG(2, 8), LOG(10, 100), POWER(1.1, 2), POWER(-2, 3), EXP(0), LN(1), SIN(0), COS(0) FROM DUAL",
        L("1.5|3|2|1.21|-8|1|0|0|1"));
    // 2^100 has 31 digits and must come out exact, not as a rounded power.
    row("power exact integer", "SELECT POWER(2, 100) FROM DUAL", L("1267650600228229401496703205376"));
    row("documented values",
        "SELECT ROUND(SQRT(26), 8), ROUND(LN(95), 8), ROUND(EXP(4), 5), ROUND(SINH(1), 8), ROUND(COSH(0), 8), ROUND(TANH(.5), 9), "
        "ROUND(ASIN(.3), 9), ROUND(ACOS(.3), 8), ROUND(ATAN(.3), 9), ROUND(ATAN2(.3, .2), 9) FROM DUAL",
        L("5.09901951|4.55387689|54.59815|1.17520119|1|0.462117157|0.304692654|1.26610367|0.291456794|0.982793723"));
    // 3.14159265359 only approximates pi; rounding to 8 places hides the difference.
    row("trigonometry of degrees", "SELECT ROUND(SIN(30 * 3.14159265359 / 180), 8), ROUND(COS(180 * 3.14159265359 / 180), 8), "
        "ROUND(TAN(135 * 3.14159265359 / 180), 8) FROM DUAL", L("0.5|-1|-1"));
    row("sqrt negative", "SELECT SQRT(-1) FROM DUAL", L("ORA-01428"));
    row("ln zero", "SELECT LN(0) FROM DUAL", L("ORA-01428"));
    row("asin beyond one", "SELECT ASIN(2) FROM DUAL", L("ORA-01428"));
    row("power of negative", "SELECT POWER(-2, 0.5) FROM DUAL", L("ORA-01428"));
    row("exp overflow", "SELECT EXP(1000) FROM DUAL", L("ORA-01426"));
    // Underflow gives 0, as 1e-130 / 10 does, while overflow is an error.
    row("exp underflow", "SELECT EXP(-1000) FROM DUAL", L("0"));
    // BINARY_DOUBLE arguments keep double arithmetic, so only 10 places are compared.
    row("binary double stays double", "SELECT ROUND(SQRT(TO_BINARY_DOUBLE(2)), 10), ROUND(EXP(CAST(1 AS BINARY_DOUBLE)), 10) FROM DUAL",
        L("1.4142135624|2.7182818285"));
    row("null argument", "SELECT EXP(NULL), POWER(2, NULL), ATAN2(NULL, 1) FROM DUAL", L("<null>|<null>|<null>"));
  }

  // The rollback comes before QCOMPARE, which returns from the function on a mismatch, so no data
  // row can leave work behind.
  void expression() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const QString got = run(sql);
    c_->rollback();
    QCOMPARE(got, expected);
  }

  // Exact decimal text goes in through binds and comes back unchanged.
  void binds_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("int beyond 64 bits") << QString::fromLatin1(kBig);
    QTest::newRow("38 digits") << QString::fromLatin1(kNines38);
    QTest::newRow("negative decimal") << QStringLiteral("-12345678901234567890.123456789");
    QTest::newRow("small decimal") << QStringLiteral("0.1");
    QTest::newRow("int") << QStringLiteral("42");
  }

  // The checks cover the bound text read straight back, after arithmetic (:v - 0), stored and read
  // back, and matched by = and by a closed range. ID 99 lies outside the committed IDs 1 to 6, and
  // the final rollback removes it.
  void binds() {
    QFETCH(QString, text);
    const QList<Param> in = bindV(text);
    QCOMPARE(run(QStringLiteral("SELECT :v FROM DUAL"), in), text);
    QCOMPARE(run(QStringLiteral("SELECT :v - 0 FROM DUAL"), in), text);
    exec(*c_, QStringLiteral("INSERT INTO NUMS (ID, N) VALUES (99, :v)"), in);
    QCOMPARE(run(QStringLiteral("SELECT N FROM NUMS WHERE ID = 99")), text);
    QCOMPARE(run(QStringLiteral("SELECT COUNT(*) FROM NUMS WHERE ID = 99 AND N = :v"), in), QStringLiteral("1"));
    QCOMPARE(run(QStringLiteral("SELECT COUNT(*) FROM NUMS WHERE ID = 99 AND N >= :v AND N <= :v"), in), QStringLiteral("1"));
    c_->rollback();
  }

  // ROUND and TRUNC of a bound double work on its shortest decimal form, both
  // when it already fits the scale and when it must be rounded.
  void roundsBoundDoubles_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected"); // ROUND|TRUNC
    // The double nearest 2.675 lies just below it, so rounding the binary value would give 2.67.
    // The expected 2.68 shows the shortest decimal text is rounded instead.
    QTest::newRow("fits the scale") << 1.15 << 2 << "1.15|1.15";
    QTest::newRow("binary near half") << 2.675 << 2 << "2.68|2.67";
    // 0.1 + 0.2 as a double has a binary tail past 2 places; both ROUND and TRUNC yield 0.3.
    QTest::newRow("sum with a binary tail") << (0.1 + 0.2) << 2 << "0.3|0.3";
    QTest::newRow("whole") << 5.0 << 2 << "5|5";
    // ROUND takes the half away from zero (-13), while TRUNC drops it (-12).
    QTest::newRow("half at scale 0") << -12.5 << 0 << "-13|-12";
    QTest::newRow("fewer decimals") << 0.125 << 3 << "0.125|0.125";
    QTest::newRow("rounded") << 0.125 << 2 << "0.13|0.12";
    QTest::newRow("fourteen digits") << 123456789012.34 << 2 << "123456789012.34|123456789012.34";
    QTest::newRow("minus zero") << -0.0 << 2 << "0|0";
    QTest::newRow("negative scale") << 1234.5 << -2 << "1200|1200";
  }
  void roundsBoundDoubles() {
    QFETCH(double, value);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    Param v, s;
    v.name = QStringLiteral("v");
    // Bound as a real, unlike the exact text that bindV binds.
    v.value = Value::real(value);
    s.name = QStringLiteral("s");
    s.value = Value::integer(scale);
    QCOMPARE(run(QStringLiteral("SELECT ROUND(:v, :s), TRUNC(:v, :s) FROM DUAL"), {v, s}), expected);
  }

  // OUT binds of a PL/SQL block and of RETURNING INTO carry the exact text.
  // A bound number stored in NUMBER(6,2), NUMBER(4) and NUMBER columns: plain
  // decimals and the exact path give the same answers, rounding to the scale
  // and refusing what exceeds the precision.
  void boundIntoColumns_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // N62|N4|N, or the error
    QTest::newRow("integer") << "42" << "42|42|42";
    QTest::newRow("negative") << "-17" << "-17|-17|-17";
    QTest::newRow("zeros after the point") << "12.00" << "12|12|12";
    QTest::newRow("two decimals") << "1234.56" << "1234.56|1235|1234.56";
    QTest::newRow("rounded to the scale") << "0.125" << "0.13|0|0.125";
    QTest::newRow("leading zeros") << "007.5" << "7.5|8|7.5";
    QTest::newRow("minus zero") << "-0.0" << "0|0|0";
    QTest::newRow("too wide for the scaled column") << "12345.6" << "ORA-01438";
    QTest::newRow("sixteen digits") << "1234.567890123456" << "1234.57|1235|1234.567890123456";
    QTest::newRow("exponent") << "1.5e2" << "150|150|150";
  }
  void boundIntoColumns() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The table is created and committed for each data row, then dropped after the rollback, so
    // each row starts empty.
    exec(*c_, QStringLiteral("CREATE TABLE BOUND_NUMS (N62 NUMBER(6,2), N4 NUMBER(4), N NUMBER)"));
    c_->commit();
    Param a, b, n;
    a.name = QStringLiteral("A");
    b.name = QStringLiteral("B");
    n.name = QStringLiteral("N");
    // One batch row with the same text for all three columns. The Params carry only names; the
    // values come from rowsIn.
    QList<QList<Value>> rowsIn{{Value::number(value), Value::number(value), Value::number(value)}};
    QString got;
    try {
      const BatchResult r = c_->executeBatch(QStringLiteral("INSERT INTO BOUND_NUMS VALUES (:A, :B, :N)"), {a, b, n}, rowsIn, true);
      // A failure may come back in r.errors or be thrown. Both become ORA-nnnnn; for example,
      // 12345.6 needs 5 integer digits where NUMBER(6,2) has 4.
      got = r.errors.isEmpty() ? run(QStringLiteral("SELECT N62, N4, N FROM BOUND_NUMS"))
                               : QStringLiteral("ORA-%1").arg(r.errors.first().error.code, 5, 10, QLatin1Char('0'));
    } catch (const DbException &e) {
      got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    c_->rollback();
    exec(*c_, QStringLiteral("DROP TABLE BOUND_NUMS"));
    QCOMPARE(got, expected);
  }

  // The same OUT Param is reused, and each execute overwrites its value. kBig / 7 divides exactly,
  // and N * 10 for ID 4 shifts the stored fraction one place.
  void outBinds() {
    Param out;
    out.name = QStringLiteral("R");
    out.type = DataType::Number;
    out.direction = ParamDirection::Out;
    QList<Param> ps{out};
    c_->execute(QStringLiteral("BEGIN :R := 123456789012345678901234567890 / 7; END;"), ps);
    QCOMPARE(ps[0].value.toString(), QStringLiteral("17636684144620811271604938270"));
    c_->execute(QStringLiteral("BEGIN SELECT N * 10 INTO :R FROM NUMS WHERE ID = 4; END;"), ps);
    QCOMPARE(ps[0].value.toString(), QStringLiteral("1.234567890123456789"));
    QList<Param> ret{out};
    // RETURNING yields the stored 40-digit value of 2/3; the rollback then removes row 98.
    c_->execute(QStringLiteral("INSERT INTO NUMS (ID, N) VALUES (98, 2/3) RETURNING N INTO :R"), ret);
    QCOMPARE(ret[0].value.toString(), QStringLiteral("0.6666666666666666666666666666666666666667"));
    c_->rollback();
  }

  // Per row: the bound value, then what N38 and N20 should read back, or the error.
  // -12345678901234567890123456789.5 rounds away from zero in N38 and, at 29 integer digits, is
  // too wide for N20.
  void number38Column_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("n38");
    QTest::addColumn<QString>("n20");
    QTest::newRow("38 nines") << QString::fromLatin1(kNines38) << QString::fromLatin1(kNines38) << QStringLiteral("ORA-01438");
    QTest::newRow("39 digits") << QString::fromLatin1(kNines38) + QLatin1Char('9') << QStringLiteral("ORA-01438") << QStringLiteral("ORA-01438");
    QTest::newRow("rounded to scale") << QStringLiteral("123456789012345678.456") << QStringLiteral("123456789012345678")
                                      << QStringLiteral("123456789012345678.46");
    QTest::newRow("negative") << QStringLiteral("-12345678901234567890123456789.5") << QStringLiteral("-12345678901234567890123456790")
                              << QStringLiteral("ORA-01438");
  }

  // NUMBER(p,s) columns round to their scale exactly and refuse what their
  // precision cannot hold.
  void number38Column() {
    QFETCH(QString, value);
    QFETCH(QString, n38);
    QFETCH(QString, n20);
    const QList<Param> in = bindV(value);
    // N38 gets the value through a bind, while N20 below gets it spliced in as a literal, so both
    // paths are tested. An empty result means the INSERT succeeded and the stored value is then
    // read.
    QString got = run(QStringLiteral("INSERT INTO WIDE (ID, N38) VALUES (1, :v)"), in);
    if (got.isEmpty()) got = run(QStringLiteral("SELECT N38 FROM WIDE WHERE ID = 1"));
    QCOMPARE(got, n38);
    got = run(QStringLiteral("INSERT INTO WIDE (ID, N20) VALUES (2, %1)").arg(value));
    if (got.isEmpty()) got = run(QStringLiteral("SELECT N20 FROM WIDE WHERE ID = 2"));
    QCOMPARE(got, n20);
    c_->rollback();
  }

  // PL/SQL variables keep values a double cannot hold, and compute on them exactly.
  void plsqlKeepsDigits() {
    // v holds kBig, and the PL/SQL block checks it survives copying, +1, negation into NUMBER(38),
    // and a round trip through text. Row 54 appears only if v > kBig - 1 holds exactly. Row 55 is
    // ROUND(kBig/1000, 1) = ...567.9, plus MOD(kBig, 7) = 0, plus 0.
    exec(*c_, QStringLiteral(
                  "DECLARE v NUMBER; w NUMBER(38); t VARCHAR2(60); BEGIN\n"
                  "  SELECT N INTO v FROM NUMS WHERE ID = 1;\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (50, v);\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (51, v + 1);\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (52, 2 / 3);\n"
                  "  w := -v; t := TO_CHAR(w);\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (53, t);\n"
                  "  IF v > 123456789012345678901234567889 THEN INSERT INTO NUMS (ID, N) VALUES (54, 0.1 + 0.2); END IF;\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (55, ROUND(v / 1000, 1) + MOD(v, 7) + ABS(-v) * 0);\n"
                  "  t := TO_CHAR(v / 7, 'FM999999999999999999999999999999.99');\n"
                  "  INSERT INTO NUMS (ID, N) VALUES (56, TO_NUMBER(t));\n"
                  "END;"));
    // Every row from 50 to 56 must exist with these values; a missing 54 would mean the exact
    // comparison failed.
    QCOMPARE(run(QStringLiteral("SELECT ID, N FROM NUMS WHERE ID >= 50 ORDER BY ID")),
             QStringLiteral("50|123456789012345678901234567890;51|123456789012345678901234567891;"
                            "52|0.6666666666666666666666666666666666666667;53|-123456789012345678901234567890;54|0.3;"
                            "55|123456789012345678901234567.9;56|17636684144620811271604938270"));
    c_->rollback();
  }

  // UPDATE arithmetic on a stored value stays exact.
  void updateArithmetic() {
    // Multiplying by 1000 and adding 1 gives 33 digits, which must be stored exactly.
    exec(*c_, QStringLiteral("UPDATE NUMS SET N = N * 1000 + 1 WHERE ID = 1"));
    QCOMPARE(run(QStringLiteral("SELECT N FROM NUMS WHERE ID = 1")), QStringLiteral("123456789012345678901234567890001"));
    c_->rollback();
  }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestEmbeddedNumbers)
#include "test_embedded_numbers.moc"
