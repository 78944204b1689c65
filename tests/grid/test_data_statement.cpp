// Statements a data grid builds when the user sorts and filters, the re-run
// wrapper over statements that must not be cut apart, copy and paste of cells
// holding tabs and line breaks, and which picture a LOB holds.
#include "grid/core/ColumnSearch.h"
#include "grid/core/DataStatement.h"
#include "grid/core/GridCommands.h"
#include "grid/core/PictureFormat.h"

#include <QTest>

using namespace quarn;

// QtTest runs each private slot as a test. Every slot ending in _data fills a row table, and the
// slot of the same name without the suffix runs once per row, reading that row with QFETCH.
class TestDataStatement : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void sortEntry_data();
  void sortEntry();
  void orderTerms();
  void columnFilter_data();
  void columnFilter();
  void wrap_data();
  void wrap();
  void tableQuery();
  void pasteRoundTrip_data();
  void pasteRoundTrip();
  void picture_data();
  void picture();
  void findWrapsAround();
};

// In the entry text, ASC is followed by two spaces and DESC by one; with no direction, the field
// is followed by two spaces. The ORDER BY term uses single spaces, wraps the field in double
// quotes and leaves the direction out when none was given. A double quote inside the name stays
// single in the entry text and is doubled in the term.
void TestDataStatement::sortEntry_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("direction"); // 0 none, 1 asc, 2 desc
  QTest::addColumn<int>("nulls");     // 1 first, 2 last
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("term");
  QTest::newRow("asc last") << "ENAME" << 1 << 2 << "ENAME ASC  NULLS LAST" << "\"ENAME\" ASC NULLS LAST";
  QTest::newRow("desc first") << "ENAME" << 2 << 1 << "ENAME DESC NULLS FIRST" << "\"ENAME\" DESC NULLS FIRST";
  QTest::newRow("no direction") << "SAL" << 0 << 2 << "SAL  NULLS LAST" << "\"SAL\" NULLS LAST";
  QTest::newRow("quoted name") << "my\"col" << 1 << 2 << "my\"col ASC  NULLS LAST" << "\"my\"\"col\" ASC NULLS LAST";
}

// Each row is checked three ways: the key's entry text, the key read back from that text with
// every field compared, and the one-key ORDER BY term. So entryText and fromEntryText must stay
// inverse to each other for every spacing form above.
void TestDataStatement::sortEntry() {
  QFETCH(QString, field);
  QFETCH(int, direction);
  QFETCH(int, nulls);
  QFETCH(QString, entry);
  QFETCH(QString, term);
  SortKey k;
  k.field = field;
  k.directionGiven = direction != 0;
  k.descending = direction == 2;
  k.nulls = nulls == 1 ? SortKey::Nulls::First : SortKey::Nulls::Last;
  QCOMPARE(k.entryText(), entry);
  SortKey back;
  QVERIFY(SortKey::fromEntryText(entry, back));
  QCOMPARE(back.field, field);
  QCOMPARE(back.descending, k.descending);
  QCOMPARE(back.directionGiven, k.directionGiven);
  QCOMPARE(back.nulls, k.nulls);
  QCOMPARE(DataStatement::orderTerms({k}), term);
}

// Braced initialisation fills field, descending, directionGiven and nulls in that order. That is
// why b, with descending false and its direction given, is written as ASC.
void TestDataStatement::orderTerms() {
  SortKey a{QStringLiteral("ENAME"), true, true, SortKey::Nulls::First};
  SortKey b{QStringLiteral("SAL"), false, true, SortKey::Nulls::Last};
  // Keys are joined by a comma and a space in list order. In the second call the position 2
  // replaces the first key's quoted name with that number, while 0 keeps the second key's name.
  QCOMPARE(DataStatement::orderTerms({a, b}), QString("\"ENAME\" DESC NULLS FIRST, \"SAL\" ASC NULLS LAST"));
  // By position where the wrapper cannot trust the name (expression columns).
  QCOMPARE(DataStatement::orderTerms({a, b}, {2, 0}), QString("2 DESC NULLS FIRST, \"SAL\" ASC NULLS LAST"));
}

// Empty input and a lone percent sign give no condition, and the word NULL gives IS NULL with no
// bind. Text uses = unless the value ends in a percent sign, then LIKE; number and date columns
// use LIKE even without one. The bound form always uses the single bind :QFILTER, and the literal
// form doubles every apostrophe.
void TestDataStatement::columnFilter_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("bound");    // condition with the bind
  QTest::addColumn<QString>("literal");  // the same with a literal
  // The column type is stored as an int and cast back to DataType in columnFilter.
  const int text = int(DataType::Varchar2), number = int(DataType::Number), date = int(DataType::Date);
  QTest::newRow("empty") << "ENAME" << text << "" << "" << "";
  QTest::newRow("percent alone") << "ENAME" << text << "%" << "" << "";
  QTest::newRow("null") << "COMM" << number << "NULL" << "\"COMM\" IS NULL" << "\"COMM\" IS NULL";
  QTest::newRow("text equal") << "ENAME" << text << "SMITH" << "\"ENAME\" = :QFILTER" << "\"ENAME\" = 'SMITH'";
  QTest::newRow("apostrophe") << "ENAME" << text << "O'Brien" << "\"ENAME\" = :QFILTER" << "\"ENAME\" = 'O''Brien'";
  QTest::newRow("trailing percent") << "ENAME" << text << "SM%" << "\"ENAME\" LIKE :QFILTER" << "\"ENAME\" LIKE 'SM%'";
  QTest::newRow("number") << "SAL" << number << "800" << "\"SAL\" LIKE :QFILTER" << "\"SAL\" LIKE '800'";
  QTest::newRow("date") << "HIREDATE" << date << "1981%" << "\"HIREDATE\" LIKE :QFILTER" << "\"HIREDATE\" LIKE '1981%'";
  // The quotes inside this value reach the bound SQL only as the bind value. In the literal form
  // each apostrophe is doubled, so the whole input stays one string literal.
  QTest::newRow("injection stays a value") << "ENAME" << text << "x' OR '1'='1" << "\"ENAME\" = :QFILTER"
                                           << "\"ENAME\" = 'x'' OR ''1''=''1'";
}

void TestDataStatement::columnFilter() {
  QFETCH(QString, field);
  QFETCH(int, type);
  QFETCH(QString, value);
  QFETCH(QString, bound);
  QFETCH(QString, literal);
  const DataCondition c = DataStatement::columnFilter(field, DataType(type), value);
  QCOMPARE(c.sql, bound);
  // A colon in the expected SQL marks the bound rows. Those must carry exactly one parameter
  // holding the raw input, while the IS NULL and empty rows carry none.
  if (bound.contains(QLatin1Char(':'))) {
    QCOMPARE(c.params.size(), 1);
    QCOMPARE(c.params[0].value.toString(), value);
  } else {
    QVERIFY(c.params.isEmpty());
  }
  QCOMPARE(DataStatement::columnFilterLiteral(field, DataType(type), value), literal);
}

// Every statement goes inside SELECT * FROM ( ... ) QRUN with a line break on each side, so an
// inner OR stays grouped and a trailing -- comment ends before the closing parenthesis. A trailing
// semicolon or line break is dropped first; the condition becomes WHERE and the order ORDER BY,
// and either is left out when empty.
void TestDataStatement::wrap_data() {
  QTest::addColumn<QString>("statement");
  QTest::addColumn<QString>("condition");
  QTest::addColumn<QString>("order");
  QTest::addColumn<QString>("expected");
  QTest::newRow("plain") << "SELECT * FROM EMP" << "\"DEPTNO\" = 10" << ""
                         << "SELECT * FROM (\nSELECT * FROM EMP\n) QRUN WHERE \"DEPTNO\" = 10";
  QTest::newRow("where and or") << "SELECT * FROM EMP WHERE SAL > 0 OR COMM IS NULL" << "\"DEPTNO\" = 10" << ""
                                << "SELECT * FROM (\nSELECT * FROM EMP WHERE SAL > 0 OR COMM IS NULL\n) QRUN WHERE \"DEPTNO\" = 10";
  QTest::newRow("trailing comment") << "SELECT * FROM EMP -- all of them" << "" << "2 DESC"
                                    << "SELECT * FROM (\nSELECT * FROM EMP -- all of them\n) QRUN ORDER BY 2 DESC";
  // The inner WHERE and alias are left alone; the new condition applies to the outer QRUN only.
  QTest::newRow("subquery with where") << "SELECT * FROM (SELECT * FROM EMP WHERE SAL > 0) E;" << "\"SAL\" < 2000" << "1"
                                       << "SELECT * FROM (\nSELECT * FROM (SELECT * FROM EMP WHERE SAL > 0) E\n) QRUN WHERE \"SAL\" < 2000 ORDER BY 1";
  // The trailing line break is removed, so only the wrapper's own line break comes before the
  // closing parenthesis.
  QTest::newRow("fetch first") << "SELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 3 ROWS ONLY\n" << "" << "1 ASC"
                               << "SELECT * FROM (\nSELECT ENAME FROM EMP ORDER BY SAL FETCH FIRST 3 ROWS ONLY\n) QRUN ORDER BY 1 ASC";
  QTest::newRow("expression column") << "SELECT SAL * 2 FROM EMP" << "" << "1 DESC NULLS LAST"
                                     << "SELECT * FROM (\nSELECT SAL * 2 FROM EMP\n) QRUN ORDER BY 1 DESC NULLS LAST";
}

void TestDataStatement::wrap() {
  QFETCH(QString, statement);
  QFETCH(QString, condition);
  QFETCH(QString, order);
  QFETCH(QString, expected);
  QCOMPARE(DataStatement::wrap(statement, condition, order), expected);
}

// The flag puts A.ROWID before A.*. Owner and table are double-quoted under the alias A, and the
// optional condition and order are appended as given, bind names included.
void TestDataStatement::tableQuery() {
  QCOMPARE(DataStatement::tableQuery("SCOTT", "EMP", true),
           QString("SELECT A.ROWID, A.* FROM \"SCOTT\".\"EMP\" A"));
  QCOMPARE(DataStatement::tableQuery("SCOTT", "EMP_V", false, "\"DEPTNO\" = :QFILTER", "\"ENAME\" ASC NULLS LAST"),
           QString("SELECT A.* FROM \"SCOTT\".\"EMP_V\" A WHERE \"DEPTNO\" = :QFILTER ORDER BY \"ENAME\" ASC NULLS LAST"));
}

namespace {
// In-memory table with two columns. ID's text is the row number counted from 1, NOTE's text comes
// from values, and every column reports Varchar2.
class OneColumn : public GridTable {
public:
  QList<QString> values;   // isNull(): NULL
  int columnCount() const override { return 2; }
  QString fieldName(int c) const override { return c == 0 ? QStringLiteral("ID") : QStringLiteral("NOTE"); }
  DataType fieldType(int) const override { return DataType::Varchar2; }
  int rowCount() const override { return int(values.size()); }
  // Row 0 therefore copies its ID as 1, which pasteRoundTrip checks.
  void cellText(int r, int c, QString &out) const override { out = c == 0 ? QString::number(r + 1) : values[r]; }
  CellRef cell(int, int) const override { return {}; }
};
} // namespace

// Each value holds something the copy format also uses: a tab, CR LF and LF line breaks, or double
// quotes. An apostrophe and a NULL are also covered.
void TestDataStatement::pasteRoundTrip_data() {
  QTest::addColumn<QString>("value");
  QTest::newRow("plain") << "O'Brien";
  QTest::newRow("tab") << "a\tb";
  QTest::newRow("line breaks") << "line 1\r\nline 2\nline 3";
  QTest::newRow("quotes") << "\"quoted\" and \"\"doubled\"\"";
  QTest::newRow("null") << QString();
}

// A second row holding after follows the tested value. A separator leaking out of the value would
// then change the row count or shift that second row.
void TestDataStatement::pasteRoundTrip() {
  QFETCH(QString, value);
  OneColumn t;
  t.values << value << QStringLiteral("after");
  const QString text = GridCommands::copyRows(t, {0, 1}, false);
  const auto rows = GridCommands::parsePaste(text, 2);
  QCOMPARE(rows.size(), size_t(2));
  QCOMPARE(*rows[0][0], QString("1"));
  // The null row uses a default QString, the only empty value in the table. It must come back as
  // an empty optional rather than an empty string.
  if (value.isEmpty())
    QVERIFY(!rows[0][1].has_value());   // NULL stays NULL
  else
    QCOMPARE(*rows[0][1], value);
  QCOMPARE(*rows[1][1], QString("after"));
  // Text from elsewhere with a lone quote is taken as it stands.
  const auto loose = GridCommands::parsePaste("\"5 inch\tx\n", 2);
  // The quote has no closing partner, so the piece ends at the tab and the quote stays part of its
  // text.
  QCOMPARE(*loose[0][0], QString("\"5 inch"));
}

// Kinds are stored as ints and compared as ints in picture.
void TestDataStatement::picture_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("kind");
  // The smallest files of each kind: a 1x1 PNG, JPEGs with JFIF and with
  // Exif headers, a GIF and a 1x1 BMP.
  QTest::newRow("png") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489")
                       << int(PictureKind::Png);
  QTest::newRow("jpeg jfif") << QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9") << int(PictureKind::Jpeg);
  QTest::newRow("jpeg exif") << QByteArray::fromHex("ffd8ffe1001845786966000049492a00080000000000000000000000ffd9")
                             << int(PictureKind::Jpeg);
  QTest::newRow("gif") << QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")
                       << int(PictureKind::Gif);
  QTest::newRow("bmp") << QByteArray::fromHex("424d3a0000000000000036000000280000000100000001000000010018000000000004000000130b0000130b00000000000000000000ff00ff00")
                       << int(PictureKind::Bmp);
  // Readable text must be reported as no picture.
  QTest::newRow("text starting BM") << QByteArray("BMW sales report for the year 2020") << int(PictureKind::None);
  // Empty input gives None as well.
  QTest::newRow("empty") << QByteArray() << int(PictureKind::None);
}

void TestDataStatement::picture() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, kind);
  QCOMPARE(int(PictureFormat::detect(bytes)), kind);
}

// ColumnSearch keeps its position between calls: the first search starts at row 0 and each later
// one starts after the last hit. Running off the end returns NotFound once, and the next call
// begins again at the top. In column 1, AR matches only WARD in row 2 and MARTIN in row 3.
void TestDataStatement::findWrapsAround() {
  OneColumn t;
  t.values << "SMITH" << "ALLEN" << "WARD" << "MARTIN";
  ColumnSearch s;
  // An empty search text is answered with EmptyText.
  QCOMPARE(s.next(t, 1, QString()), ColumnSearch::Outcome::EmptyText);
  QCOMPARE(s.next(t, 1, "AR"), ColumnSearch::Outcome::Found);
  QCOMPARE(s.row(), 2);
  QCOMPARE(s.next(t, 1, "AR"), ColumnSearch::Outcome::Found);
  QCOMPARE(s.row(), 3);
  // There is no hit after row 3, so the search reports NotFound.
  QCOMPARE(s.next(t, 1, "AR"), ColumnSearch::Outcome::NotFound);
  QCOMPARE(s.next(t, 1, "AR"), ColumnSearch::Outcome::Found);   // from the first row again
  QCOMPARE(s.row(), 2);
  QCOMPARE(s.next(t, 1, "ar"), ColumnSearch::Outcome::NotFound);  // case counts
  // Rows fetched on the way are searched too.
  OneColumn more;
  more.values << "A";
  // restart clears the remembered position, so the search on more begins at its row 0.
  s.restart();
  // The callback is asked for rows whenever the search runs out. Starting from A, it appends B at
  // sizes 1 and 2 and Z at size 3. The search checks rows 1 and 2 in vain and finds Z in row 3;
  // above size 3 the callback would return false.
  QCOMPARE(s.next(more, 1, "Z", [&] {
             if (more.values.size() > 3)
               return false;
             more.values << (more.values.size() == 3 ? "Z" : "B");
             return true;
           }),
           ColumnSearch::Outcome::Found);
  QCOMPARE(s.row(), 3);
}

// GUI-less main: these tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDataStatement)
#include "test_data_statement.moc"
