// The auditor's four checks on a fixture schema, compared with a small
// reference that works on the plain dictionary rows; and the comment
// statements, which must survive quotes in names and texts.
#include "../db/embedded/embedded_fixture.h"

#include "monitor/core/AuditorChecks.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

using namespace quarn;
using namespace quarn::test;

namespace {

using Text = std::optional<QString>;

// A null cell becomes an empty Text and any other value its string form, so SQL NULL stays
// distinct from an empty string through every comparison below.
Text textOf(const Value &v) { return v.isNull() ? Text() : Text(v.toString()); }
// Null prints as "~", the same marker the reference uses, so a null cell and a present empty
// string still differ in a joined row.
QString show(const Text &t) { return t ? *t : QStringLiteral("~"); }

// Oracle's ascending order: nulls last.
bool lessText(const Text &a, const Text &b) {
  // If either side is null, the result is true only for present-before-null; two nulls compare
  // equal. For example, lessText("A", null) is true and lessText(null, "A") is false.
  if (!a || !b) return a.has_value() && !b.has_value();
  // Both sides are present: QString's operator< orders by UTF-16 code units, so Hangul texts sort
  // by code point.
  return *a < *b;
}

// A single bind named OWNER, for the :OWNER placeholder in the dictionary queries and check
// statements used here.
QList<Param> ownerBind(const QString &owner) {
  Param p;
  p.name = QStringLiteral("OWNER");
  p.value = Value::text(owner);
  return {p};
}

// Dropped tables stay in the recycle bin under BIN$ names. Filtering them out keeps the fixture's
// dropped GONE table out of every reference result.
bool binName(const QString &t) { return t.startsWith(QLatin1String("BIN$")); }

// Rows joined as "a|b|c" for comparison.
QStringList runCheck(DriverConnection &c, AuditorCheck check, const QString &owner) {
  // Runs the product's statement for the check and renders each row the way the reference does:
  // nulls as "~", cells joined with "|". The two lists can then be compared row by row, order
  // included.
  QStringList out;
  for (const Row &r : rows(c, AuditorChecks::statement(check), ownerBind(owner))) {
    QStringList cells;
    for (const Value &v : r) cells << show(textOf(v));
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

// Numbers a sorted list of rows by group (dense) and within the group.
template <class R, class Key> QStringList numbered(std::vector<R> rs, Key key, std::function<QString(const R &, int, int)> fmt) {
  // The input must already be sorted by key. rank goes up by one at each key change (dense), and
  // rn restarts at 1 inside each group, so keys A, A, B give (1,1), (1,2), (2,1).
  QStringList out;
  int rank = 0, rn = 0;
  Text last;
  // last starts empty, which equals a null key. Without this flag, a null key on the first row
  // would never open group 1 and would keep rank 0.
  bool first = true;
  for (const R &r : rs) {
    const Text k = key(r);
    if (first || k != last) {
      ++rank;
      rn = 0;
      last = k;
      first = false;
    }
    out << fmt(r, rank, ++rn);
  }
  return out;
}

// An in-memory copy of one owner's dictionary rows, with plain C++ versions of the four checks
// whose output must match the product's statements exactly.
struct Dictionary {
  struct ColComment { QString table, column; Text comment; };
  struct TabColumn { QString table, column, type; Text precision, scale, length; };
  std::vector<ColComment> colComments;
  // Keyed by table name. A key is present only for tables that have a row in ALL_TAB_COMMENTS, and
  // sameKeyCheck uses that presence as a filter.
  QMap<QString, Text> tabComments;
  std::vector<TabColumn> columns;
  struct Fk { QString name, table; std::vector<QString> cols; };
  std::vector<Fk> fks;
  // table -> index -> columns by position
  QMap<QString, QMap<QString, QStringList>> indexes;

  // Issues five dictionary queries for the owner. BIN$ tables are dropped from the comment, column
  // and constraint results. Indexes are kept for every table, but they are only looked up for the
  // tables of kept keys.
  static Dictionary read(DriverConnection &c, const QString &owner) {
    Dictionary d;
    for (const Row &r : rows(c, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = :OWNER"), ownerBind(owner)))
      if (!binName(r[0].toString())) d.colComments.push_back({r[0].toString(), r[1].toString(), textOf(r[2])});
    for (const Row &r : rows(c, QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS WHERE OWNER = :OWNER"), ownerBind(owner)))
      if (!binName(r[0].toString())) d.tabComments.insert(r[0].toString(), textOf(r[1]));
    for (const Row &r : rows(c, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE, DATA_LENGTH "
                                               "FROM ALL_TAB_COLUMNS WHERE OWNER = :OWNER"),
                             ownerBind(owner)))
      if (!binName(r[0].toString()))
        d.columns.push_back({r[0].toString(), r[1].toString(), r[2].toString(), textOf(r[3]), textOf(r[4]), textOf(r[5])});
    // Groups the constraint's column rows by constraint name. Because the query orders by
    // K.POSITION, each key's columns are appended in key order. QMap then iterates the constraints
    // by name.
    QMap<QString, Fk> fks;
    for (const Row &r : rows(c, QStringLiteral("SELECT C.CONSTRAINT_NAME, C.TABLE_NAME, K.COLUMN_NAME FROM ALL_CONSTRAINTS C, ALL_CONS_COLUMNS K "
                                               "WHERE C.OWNER = :OWNER AND C.CONSTRAINT_TYPE = 'R' AND K.OWNER = C.OWNER "
                                               "AND K.CONSTRAINT_NAME = C.CONSTRAINT_NAME ORDER BY K.POSITION"),
                             ownerBind(owner))) {
      // operator[] creates an empty Fk the first time a constraint name is seen; later rows only
      // append their column.
      Fk &fk = fks[r[0].toString()];
      fk.name = r[0].toString();
      fk.table = r[1].toString();
      fk.cols.push_back(r[2].toString());
    }
    // Recycle-bin tables are filtered after grouping, so a key on a dropped table disappears
    // whole.
    for (const Fk &fk : fks)
      if (!binName(fk.table)) d.fks.push_back(fk);
    // The index key is "owner.name", so same-named indexes of different owners never merge. The
    // global ORDER BY COLUMN_POSITION means each index's list is filled in position order.
    for (const Row &r : rows(c, QStringLiteral("SELECT TABLE_NAME, INDEX_OWNER || '.' || INDEX_NAME, COLUMN_NAME FROM ALL_IND_COLUMNS "
                                               "WHERE TABLE_OWNER = :OWNER ORDER BY COLUMN_POSITION"),
                             ownerBind(owner)))
      d.indexes[r[0].toString()][r[1].toString()] << r[2].toString();
    return d;
  }

  // A linear search. It returns an empty Text both when no row exists and when the stored comment
  // is null.
  Text commentOf(const QString &table, const QString &column) const {
    for (const auto &cc : colComments)
      if (cc.table == table && cc.column == column) return cc.comment;
    return Text();
  }

  // Column ID (or comment) groups with more than one distinct partner.
  QStringList sameKeyCheck(bool byColumn) const {
    // For column names, the partners are the distinct comments. A null comment counts as "~" and a
    // text as "=" plus the text, so a comment that reads "~" cannot collide with null. For
    // comments, the partners are the distinct column names, and null comments are never keys.
    QMap<QString, QSet<QString>> partners;
    for (const auto &cc : colComments) {
      if (byColumn) partners[cc.column].insert(cc.comment ? QStringLiteral("=") + *cc.comment : QStringLiteral("~"));
      else if (cc.comment) partners[*cc.comment].insert(cc.column);
    }
    struct R { Text key, other; QString table; Text tabComment; };
    std::vector<R> rs;
    QSet<QString> seen;
    for (const auto &cc : colComments) {
      const Text key = byColumn ? Text(cc.column) : cc.comment;
      // A row is listed only if its key is present, has at least two distinct partners, and its
      // table has a table-comment row.
      if (!key || partners[*key].size() < 2 || !tabComments.contains(cc.table)) continue;
      const Text other = byColumn ? cc.comment : Text(cc.column);
      // The unit separator 0x1F joins key, partner and table, so each (key, partner, table) triple
      // yields one row at most.
      const QString id = show(key) + QLatin1Char('\x1f') + show(other) + QLatin1Char('\x1f') + cc.table;
      if (seen.contains(id)) continue;
      seen.insert(id);
      rs.push_back({key, other, cc.table, tabComments.value(cc.table)});
    }
    // Orders by key, then by partner, then by table, with null partners after texts. For CODE in
    // the fixture, this puts EMP's 코드 as rn 1 and ITEM's null as rn 2.
    std::sort(rs.begin(), rs.end(), [](const R &a, const R &b) {
      if (a.key != b.key) return lessText(a.key, b.key);
      if (a.other != b.other) return lessText(a.other, b.other);
      return a.table < b.table;
    });
    // Row layout: rank|key|rn|partner|table|table comment.
    return numbered<R>(rs, [](const R &r) { return r.key; }, [](const R &r, int rank, int rn) {
      return QStringList{QString::number(rank), show(r.key), QString::number(rn), show(r.other), r.table, show(r.tabComment)}.join(QLatin1Char('|'));
    });
  }

  // Without a precision, or with precision 0, the data length is used ("~" if null). Otherwise the
  // result is precision + scale/10: NUMBER(10,2) gives 10 + 0.2, which prints as "10.2", and
  // NUMBER(10) gives "10".
  static QString lengthOf(const TabColumn &c) {
    if (!c.precision || c.precision->toDouble() == 0) return show(c.length);
    return QString::number(c.precision->toDouble() + (c.scale ? c.scale->toDouble() : 0) / 10, 'g', 15);
  }

  // Collects the distinct "TYPE(length)" strings per column name. Only names with two or more of
  // them are listed, in every table where they occur.
  QStringList dataTypeCheck() const {
    QMap<QString, QSet<QString>> kinds;
    for (const auto &c : columns) kinds[c.column].insert(c.type + QLatin1Char('(') + lengthOf(c) + QLatin1Char(')'));
    // length is held as a number so sizes sort numerically (9 before 10). A "~" length converts to
    // 0.
    struct R { QString column, type; double length; QString typeText, table; Text comment, tabComment; };
    std::vector<R> rs;
    for (const auto &c : columns) {
      if (kinds[c.column].size() < 2) continue;
      rs.push_back({c.column, c.type, lengthOf(c).toDouble(), c.type + QLatin1Char('(') + lengthOf(c) + QLatin1Char(')'), c.table,
                    commentOf(c.table, c.column), tabComments.value(c.table)});
    }
    std::sort(rs.begin(), rs.end(), [](const R &a, const R &b) {
      if (a.column != b.column) return a.column < b.column;
      if (a.type != b.type) return a.type < b.type;
      if (a.length != b.length) return a.length < b.length;
      return a.table < b.table;
    });
    // One rank per column name. Row layout: rank|column|column comment|rn|type text|table|table
    // comment.
    return numbered<R>(rs, [](const R &r) { return Text(r.column); }, [](const R &r, int rank, int rn) {
      return QStringList{QString::number(rank), r.column, show(r.comment), QString::number(rn), r.typeText, r.table, show(r.tabComment)}
          .join(QLatin1Char('|'));
    });
  }

  // A key counts as covered when some index on its table has at least as many columns and its
  // leading columns, as a set, equal the key's columns in any order. Index (B, A, X) therefore
  // covers key (A, B), but (X, A) does not cover (A), and (A) alone does not cover (A, B).
  QStringList fkIndexCheck() const {
    struct R { QString constraint, table; int position; QString column; Text comment; };
    std::vector<R> rs;
    for (const Fk &fk : fks) {
      const QSet<QString> keyCols(fk.cols.begin(), fk.cols.end());
      bool covered = false;
      for (const QStringList &ix : indexes.value(fk.table)) {
        if (ix.size() < int(fk.cols.size())) continue;
        const QStringList lead = ix.mid(0, int(fk.cols.size()));
        if (QSet<QString>(lead.begin(), lead.end()) == keyCols) covered = true;
      }
      if (covered) continue;
      // An uncovered key contributes one row per column, with 1-based positions in key order.
      for (size_t k = 0; k < fk.cols.size(); ++k) rs.push_back({fk.name, fk.table, int(k + 1), fk.cols[k], commentOf(fk.table, fk.cols[k])});
    }
    std::sort(rs.begin(), rs.end(), [](const R &a, const R &b) {
      return a.constraint != b.constraint ? a.constraint < b.constraint : a.position < b.position;
    });
    // The within-group number is not printed, and every row ends with the literal NO INDEX.
    return numbered<R>(rs, [](const R &r) { return Text(r.constraint); }, [](const R &r, int rank, int) {
      return QStringList{QString::number(rank), r.constraint, r.table, QString::number(r.position), r.column, show(r.comment),
                         QStringLiteral("NO INDEX")}
          .join(QLatin1Char('|'));
    });
  }

  // Maps a check to its reference. The trailing return covers an int that was cast to AuditorCheck
  // but names no case.
  QStringList expected(AuditorCheck c) const {
    switch (c) {
    case AuditorCheck::ColumnId: return sameKeyCheck(true);
    case AuditorCheck::ColumnName: return sameKeyCheck(false);
    case AuditorCheck::DataType: return dataTypeCheck();
    case AuditorCheck::FkIndex: return fkIndexCheck();
    }
    return {};
  }
};

} // namespace

class AuditorChecksTest : public QObject {
  Q_OBJECT
  EmbeddedFixture fx;
  // The AUD owner's connection, opened once in initTestCase and shared by every test slot.
  std::unique_ptr<DriverConnection> aud;

private Q_SLOTS:
  // SYSTEM creates the AUD user, and AUD then builds the fixture. The later slots read this
  // schema, so this setup must run first.
  void initTestCase() {
    auto sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    exec(*sys, QStringLiteral("CREATE USER AUD IDENTIFIED BY aud DEFAULT TABLESPACE USERS QUOTA UNLIMITED ON USERS"));
    exec(*sys, QStringLiteral("GRANT CONNECT, RESOURCE TO AUD"));
    aud = fx.connect(QStringLiteral("AUD"), QStringLiteral("aud"));
    QVERIFY(aud);
    for (const char *sql : {
             "CREATE TABLE DEPT (DEPT_ID NUMBER(4) PRIMARY KEY, NAME VARCHAR2(30))",
             "CREATE TABLE EMP (ID NUMBER(10,2), NAME VARCHAR2(20), DEPT_ID NUMBER(4) CONSTRAINT EMP_DEPT_FK REFERENCES DEPT, CODE CHAR(3))",
             "CREATE TABLE ITEM (ID NUMBER(10), NAME VARCHAR2(30), CODE CHAR(3), NO NUMBER, AMOUNT FLOAT)",
             "CREATE TABLE PARENT2 (A NUMBER, B NUMBER, CONSTRAINT PARENT2_PK PRIMARY KEY (A, B))",
             // leads with the key's columns in another order: covered
             "CREATE TABLE CHILD_LEAD (A NUMBER, B NUMBER, X NUMBER, CONSTRAINT CHILD_LEAD_FK FOREIGN KEY (A, B) REFERENCES PARENT2)",
             "CREATE INDEX CHILD_LEAD_IX ON CHILD_LEAD (B, A, X)",
             // a key column only second in an index: not covered
             "CREATE TABLE CHILD_SECOND (A NUMBER, X NUMBER, CONSTRAINT CHILD_SECOND_FK FOREIGN KEY (A) REFERENCES DEPT)",
             "CREATE INDEX CHILD_SECOND_IX ON CHILD_SECOND (X, A)",
             // only part of a composite key indexed: not covered
             "CREATE TABLE CHILD_PART (A NUMBER, B NUMBER, CONSTRAINT CHILD_PART_FK FOREIGN KEY (A, B) REFERENCES PARENT2)",
             "CREATE INDEX CHILD_PART_IX ON CHILD_PART (A)",
             "CREATE TABLE CHILD_OK (DEPT_ID NUMBER(4) CONSTRAINT CHILD_OK_FK REFERENCES DEPT)",
             "CREATE INDEX CHILD_OK_IX ON CHILD_OK (DEPT_ID)",
             "COMMENT ON TABLE EMP IS '사원'",
             "COMMENT ON TABLE ITEM IS '품목'",
             "COMMENT ON COLUMN EMP.ID IS '번호'",
             "COMMENT ON COLUMN ITEM.ID IS '번호'",
             "COMMENT ON COLUMN ITEM.NO IS '번호'",
             "COMMENT ON COLUMN EMP.NAME IS '이름'",
             "COMMENT ON COLUMN ITEM.NAME IS '품명'",
             "COMMENT ON COLUMN DEPT.NAME IS '이름'",
             "COMMENT ON COLUMN EMP.CODE IS '코드'",
             "COMMENT ON COLUMN EMP.DEPT_ID IS '부서'",
             // a dropped table stays in the recycle bin under a BIN$ name
             "CREATE TABLE GONE (ID VARCHAR2(5), NAME DATE)",
             "COMMENT ON COLUMN GONE.ID IS '삭제됨'",
             "DROP TABLE GONE",
         })
      exec(*aud, QString::fromUtf8(sql));
  }

  // present and absent hold substrings searched for in the check's newline-joined output.
  void matchesReference_data() {
    QTest::addColumn<int>("check");
    QTest::addColumn<QStringList>("present");   // rows (or row parts) the fixture must show
    QTest::addColumn<QStringList>("absent");
    // ID is absent because EMP.ID and ITEM.ID share the comment 번호 and GONE's ID is in the recycle
    // bin. NAME has 이름 twice and 품명 once, so 품명 sorts last as rn 3. DEPT_ID mixes a comment with
    // nulls.
    QTest::newRow("column id") << int(AuditorCheck::ColumnId)
                               << QStringList{QStringLiteral("|CODE|2|~|ITEM|"), QStringLiteral("|NAME|3|품명|"), QStringLiteral("|DEPT_ID|")}
                               << QStringList{QStringLiteral("삭제됨"), QStringLiteral("|ID|")};
    // 번호 is on EMP.ID, ITEM.ID and ITEM.NO, which sort to rn 1, 2 and 3. 코드 and 이름 each sit on one
    // column name only, and null comments are never keys.
    QTest::newRow("column name") << int(AuditorCheck::ColumnName)
                                 << QStringList{QStringLiteral("|번호|1|ID|EMP|사원"), QStringLiteral("|번호|3|NO|ITEM|품목")}
                                 << QStringList{QStringLiteral("|코드|"), QStringLiteral("|이름|"), QStringLiteral("|~|")};
    // ID appears as NUMBER(10.2) and NUMBER(10), and NAME as VARCHAR2(20) and VARCHAR2(30). Both
    // CODE columns are CHAR(3), and the DATE column belongs to the dropped table.
    QTest::newRow("data type") << int(AuditorCheck::DataType)
                               << QStringList{QStringLiteral("|NUMBER(10.2)|"), QStringLiteral("|NUMBER(10)|"), QStringLiteral("|VARCHAR2(20)|")}
                               << QStringList{QStringLiteral("|DATE("), QStringLiteral("|CODE|")};
    // EMP.DEPT_ID has no index. CHILD_SECOND's index leads with X, and CHILD_PART's index holds
    // only A, so both are uncovered. CHILD_LEAD and CHILD_OK are covered.
    QTest::newRow("foreign key index") << int(AuditorCheck::FkIndex)
                                       << QStringList{QStringLiteral("|EMP_DEPT_FK|EMP|1|DEPT_ID|부서|NO INDEX"), QStringLiteral("|CHILD_SECOND_FK|"),
                                                      QStringLiteral("|CHILD_PART_FK|CHILD_PART|2|B|")}
                                       << QStringList{QStringLiteral("CHILD_LEAD_FK"), QStringLiteral("CHILD_OK_FK")};
  }

  // The product's rows must equal the reference's rows exactly, ranks and order included. The
  // substring lists then confirm that the fixture really exercises each case, so two empty results
  // cannot pass.
  void matchesReference() {
    QFETCH(int, check);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const auto c = AuditorCheck(check);
    const QStringList got = runCheck(*aud, c, QStringLiteral("AUD"));
    const QStringList want = Dictionary::read(*aud, QStringLiteral("AUD")).expected(c);
    QCOMPARE(got, want);
    const QString all = got.join(QLatin1Char('\n'));
    for (const QString &p : present) QVERIFY2(all.contains(p), qPrintable(p + QStringLiteral(" missing in\n") + all));
    for (const QString &a : absent) QVERIFY2(!all.contains(a), qPrintable(a + QStringLiteral(" listed in\n") + all));
  }

  // The reference agrees on a schema the checks were not written for.
  void matchesReferenceOnSamples_data() {
    // One row per sample owner and per check in AuditorChecks::all, named "owner page".
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("check");
    for (const char *owner : {"SCOTT", "HR"})
      for (AuditorCheck c : AuditorChecks::all)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(owner), AuditorChecks::pageName(c)))) << QString::fromLatin1(owner) << int(c);
  }
  void matchesReferenceOnSamples() {
    QFETCH(QString, owner);
    QFETCH(int, check);
    // Connects as SYSTEM, because these rows read dictionary rows of owners other than the
    // connected user.
    auto sys = fx.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(runCheck(*sys, AuditorCheck(check), owner), Dictionary::read(*sys, owner).expected(AuditorCheck(check)));
  }

  // Ranks may only repeat or step up by one, and isEvenBand gives 1 false and 2 true, so
  // neighbouring groups alternate.
  void groupsAreBanded() {
    // rank runs 1, 2, 3 ...: rows of one group share a band, the next group switches
    const QStringList got = runCheck(*aud, AuditorCheck::ColumnId, QStringLiteral("AUD"));
    // More than two rows, so the loop checks at least one step between rows.
    QVERIFY(got.size() > 2);
    qint64 lastRank = 0;
    for (const QString &row : got) {
      // Section 0 is the first "|" field, the dense rank.
      const qint64 rank = row.section(QLatin1Char('|'), 0, 0).toLongLong();
      QVERIFY(rank == lastRank || rank == lastRank + 1);
      lastRank = rank;
    }
    QVERIFY(!AuditorChecks::isEvenBand(1));
    QVERIFY(AuditorChecks::isEvenBand(2));
  }

  // Identifiers are double-quoted as given, keeping case and spaces. Single quotes in the text are
  // doubled and double quotes are left alone, so 표 '1' becomes '표 ''1'''. The injection-shaped
  // text stays one literal.
  void commentStatements_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("statement");
    QTest::newRow("plain") << QStringLiteral("EMP") << QStringLiteral("NAME") << QStringLiteral("사원명")
                           << QStringLiteral("COMMENT ON COLUMN \"AUD\".\"EMP\".\"NAME\" IS '사원명'");
    QTest::newRow("quote in text") << QStringLiteral("EMP") << QStringLiteral("NAME") << QStringLiteral("it's \"x\"")
                                   << QStringLiteral("COMMENT ON COLUMN \"AUD\".\"EMP\".\"NAME\" IS 'it''s \"x\"'");
    QTest::newRow("mixed case name") << QStringLiteral("Mixed T") << QStringLiteral("Col") << QStringLiteral("a'); DROP TABLE EMP; --")
                                     << QStringLiteral("COMMENT ON COLUMN \"AUD\".\"Mixed T\".\"Col\" IS 'a''); DROP TABLE EMP; --'");
    QTest::newRow("table comment") << QStringLiteral("Mixed T") << QString() << QStringLiteral("표 '1'")
                                   << QStringLiteral("COMMENT ON TABLE \"AUD\".\"Mixed T\" IS '표 ''1'''");
  }

  // First compares the statement's text, then runs it and reads the comment back, so the quoting
  // is proven against the database as well.
  void commentStatements() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, comment);
    QFETCH(QString, statement);
    const QString owner = QStringLiteral("AUD");
    const QString sql = column.isEmpty() ? AuditorChecks::tableCommentStatement(owner, table, comment)
                                         : AuditorChecks::columnCommentStatement(owner, table, column, comment);
    QCOMPARE(sql, statement);
    // Each row recreates "Mixed T", and PURGE at the end drops it without a recycle-bin copy, so
    // the next row can create it again.
    exec(*aud, QStringLiteral("CREATE TABLE \"Mixed T\" (\"Col\" NUMBER)"));
    exec(*aud, sql);
    QList<Param> b = ownerBind(owner);
    Param t;
    t.name = QStringLiteral("T");
    t.value = Value::text(table);
    b << t;
    const QString back = column.isEmpty()
                             ? scalar(*aud, QStringLiteral("SELECT COMMENTS FROM ALL_TAB_COMMENTS WHERE OWNER = :OWNER AND TABLE_NAME = :T"), b)
                             : scalar(*aud, QStringLiteral("SELECT COMMENTS FROM ALL_COL_COMMENTS WHERE OWNER = :OWNER AND TABLE_NAME = :T AND COLUMN_NAME = '") +
                                                column + QStringLiteral("'"),
                                      b);
    QCOMPARE(back, comment);
    // EMP is created empty, so a count of 0 shows it still exists after the DROP-shaped comment
    // text was stored.
    QCOMPARE(scalar(*aud, QStringLiteral("SELECT COUNT(*) FROM EMP")), QStringLiteral("0"));   // nothing else ran
    exec(*aud, QStringLiteral("DROP TABLE \"Mixed T\" PURGE"));
  }

  // From these rows, a suffix is valid when it is empty or is "@" followed by a name, optionally
  // with a dotted domain. Text with spaces or without "@" is rejected.
  void linkSuffixes_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("valid");
    QTest::newRow("none") << QString() << true;
    QTest::newRow("link") << QStringLiteral("@REMOTE") << true;
    QTest::newRow("domain") << QStringLiteral("@REMOTE.WORLD") << true;
    QTest::newRow("injection") << QStringLiteral("@X WHERE 1=1 --") << false;
    QTest::newRow("no at") << QStringLiteral("REMOTE") << false;
  }
  void linkSuffixes() {
    QFETCH(QString, suffix);
    QFETCH(bool, valid);
    QCOMPARE(AuditorChecks::isValidLinkSuffix(suffix), valid);
    // For a valid suffix, the FK statement must name the dictionary view with the suffix attached
    // directly; an empty suffix leaves the plain view name.
    if (valid) QVERIFY(AuditorChecks::statement(AuditorCheck::FkIndex, suffix).contains(QStringLiteral("ALL_IND_COLUMNS") + suffix));
  }
};

// The checks need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(AuditorChecksTest)
#include "test_auditor_checks.moc"
