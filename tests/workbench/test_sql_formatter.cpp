// The SQL formatter: layout of the house style on small and real statements,
// protected text passing through unchanged, and the guarantee that formatting
// only moves whitespace and upper-cases unquoted words, checked against an
// independent tokenizer on a few thousand generated and real statements.

#include "workbench/core/SqlFormatter.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

using namespace quarn;

namespace {

// Every formatted output starts with this banner. lex drops it, so formatted output still compares
// token for token with its input.
const QString kBanner = QStringLiteral("/* FORMATTED ON  (SQL FORMATTER V1.0.1) */");

// Expected texts are written with "\n"; the formatter ends lines with CR LF
// and puts a lone CR after the banner.
QString formatted(const QString &body)
{
  QString b = body;
  b.replace(u'\n', QStringLiteral("\r\n"));
  // Example: a body "SELECT A\n" becomes kBanner, a CR, then "SELECT A" and CR LF.
  return kBanner + u'\r' + b;
}

QString column(const QString &name)
{
  // Pads a column name to 31 characters and adds one space, so each column type in a CREATE TABLE
  // starts 32 characters after the name starts; "A" is followed by 31 spaces.
  return name.leftJustified(31) + u' ';
}

// ---------------------------------------------------------------------------
// An Oracle tokenizer written apart from the formatter's scanner: what the
// database would see, one token per identifier/number run, quoted item,
// comment or operator character.

struct Lexeme {
  QString text;          // upper-cased unless quoted or a comment
  // Set when whitespace or a dropped banner came before the token. The first token always has it,
  // because scanning starts as if just after a space.
  bool spaceBefore = false;
  // Line and block comments are marked, because compareTokens leaves spacing next to them
  // unchecked.
  bool isComment = false;
};

// Only space, tab, CR and LF count as whitespace; any other character, whitespace or not, becomes
// a one-character token.
bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isWordChar(QChar c)
{
  // $ and # count as word characters, so names such as V$SESSION and SERIAL# lex as single tokens.
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Scans left to right and tries, in order: whitespace, line comment, block comment, q-quote, plain
// literal, quoted identifier, word run, and finally any single character. An unterminated literal,
// q-quote, identifier or block comment runs to the end of the text, so it covers everything after
// it.
QList<Lexeme> lex(const QString &s)
{
  QList<Lexeme> out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  bool space = true;
  // Records whether whitespace came before and then clears the flag, so only the next token sees
  // it.
  auto push = [&](QString text, bool comment = false) {
    out.append(Lexeme{std::move(text), space, comment});
    space = false;
  };
  while (i < n) {
    const QChar c = s[i];
    if (isSpace(c)) {
      space = true;
      ++i;
      continue;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      qsizetype e = i;
      // A line comment ends at a CR as well as an LF, so in "-- c\rfrom" the comment stops before
      // "from".
      while (e < n && s[e] != u'\r' && s[e] != u'\n')
        ++e;
      QString t = s.mid(i, e - i);
      // Trailing spaces and tabs are chopped because the formatter drops them, so they never count
      // as a difference.
      while (t.endsWith(u' ') || t.endsWith(u'\t'))
        t.chop(1);
      push(t, true);
      i = e;
      continue;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype end = e < 0 ? n : e + 2;
      const QString t = s.mid(i, end - i);
      if (!(t.startsWith(QStringLiteral("/* FORMATTED ON")) && t.contains(QStringLiteral("SQL FORMATTER"))
            && e >= 0))
        push(t, true);
      else
        space = true;
      i = end;
      continue;
    }
    // q'x...x' with an optional n, only at the start of a word
    {
      qsizetype q = i;
      // An n before q joins the prefix, as in nq'<x>'. Word runs are consumed whole below, so this
      // only fires at a word's start: "xq'a'" lexes as XQ followed by a literal.
      if ((s[q] == u'n' || s[q] == u'N') && q + 1 < n && (s[q + 1] == u'q' || s[q + 1] == u'Q'))
        ++q;
      // A q and quote followed by whitespace is no q-quote; the q then falls through to the word
      // rule.
      if ((s[q] == u'q' || s[q] == u'Q') && q + 2 < n && s[q + 1] == u'\'' && !isSpace(s[q + 2])) {
        const QChar open = s[q + 2];
        // An opening bracket closes with its partner and any other delimiter with itself: q'[...]'
        // ends at "]'" and q'!a!' ends at "!'".
        const QChar close = open == u'[' ? u']' : open == u'{' ? u'}' : open == u'(' ? u')'
                            : open == u'<' ? u'>' : open;
        qsizetype e = q + 3;
        while (e + 1 < n && !(s[e] == close && s[e + 1] == u'\''))
          ++e;
        // If no closing pair is found, the token runs to the end of the text.
        const qsizetype end = e + 1 < n ? e + 2 : n;
        // Only the prefix, such as nq, is upper-cased; the quoted body keeps its case, as the
        // database would see it.
        push(s.mid(i, q + 1 - i).toUpper() + s.mid(q + 1, end - q - 1));
        i = end;
        continue;
      }
    }
    if (c == u'\'') {
      qsizetype e = i + 1;
      for (;;) {
        while (e < n && s[e] != u'\'')
          ++e;
        // A doubled quote stays inside the literal: in 'it''s' the scan steps over the pair and
        // ends at the final quote.
        if (e + 1 < n && s[e + 1] == u'\'') {
          e += 2;
          continue;
        }
        break;
      }
      const qsizetype end = e < n ? e + 1 : n;
      push(s.mid(i, end - i));
      i = end;
      continue;
    }
    if (c == u'"') {
      // A quoted identifier ends at the next double quote, so "x""y" gives two adjacent tokens,
      // and whether they still touch is checked.
      const qsizetype e = s.indexOf(u'"', i + 1);
      const qsizetype end = e < 0 ? n : e + 1;
      push(s.mid(i, end - i));
      i = end;
      continue;
    }
    if (isWordChar(c)) {
      qsizetype e = i;
      while (e < n && isWordChar(s[e]))
        ++e;
      QString t = s.mid(i, e - i);
      // Upper-cased one character at a time, which leaves ß as it is and matches the expected
      // STRAßE.
      for (QChar &ch : t)
        ch = ch.toUpper();
      push(t);
      i = e;
      continue;
    }
    // Operators are single characters, so "<>" gives "<" and ">", and a space put between them is
    // reported.
    push(QString(c));
    ++i;
  }
  return out;
}

bool isPunctuation(const Lexeme &l)
{
  // These are the characters around which the formatter may add or drop spaces, as in "MY_FN (B )"
  // and "(LEVEL - 1 )".
  return l.text == u"," || l.text == u"(" || l.text == u")" || l.text == u";";
}

// Empty when the output holds the same statement as the input, else what differs.
QString compareTokens(const QString &input, const QString &output)
{
  const QList<Lexeme> a = lex(input);
  const QList<Lexeme> b = lex(output);
  // Example: input "a.b" lexes to A, "." and B with no spaces between. An output "A . B" has the
  // same texts but fails at token 1 with spacing changed between A and ".".
  for (qsizetype k = 0; k < qMin(a.size(), b.size()); ++k) {
    if (a[k].text != b[k].text)
      return QStringLiteral("token %1: %2 became %3").arg(k).arg(a[k].text, b[k].text);
    // Two tokens that touch must keep touching, and separate ones must stay
    // apart, except where a comment or "," "(" ")" ";" is one of them.
    if (k > 0 && !a[k].isComment && !a[k - 1].isComment && !isPunctuation(a[k]) && !isPunctuation(a[k - 1])
        && a[k].spaceBefore != b[k].spaceBefore)
      return QStringLiteral("spacing changed between %1 and %2").arg(a[k - 1].text, a[k].text);
  }
  // The counts are compared only after the common prefix matched, so a lost or extra trailing
  // token is reported as a count.
  if (a.size() != b.size())
    return QStringLiteral("%1 tokens became %2").arg(a.size()).arg(b.size());
  return {};
}

// ---------------------------------------------------------------------------
// Statements from the program's own dictionary queries.

QStringList realStatements()
{
  // The order matters: entries 0 to 3 are laid out exactly in realStatementLayout, and entry 7 in
  // createTableLayout. Together they cover CR line ends, trailing blanks, binds, lower case, a
  // q-quote, a line comment and a PL/SQL block ended by a slash.
  return {
    QStringLiteral(
      "SELECT OPERATION, OPTIMIZER, OPTIONS, OBJECT_OWNER, OBJECT_NAME, OBJECT_TYPE,\r"
      "       TRIM(CASE WHEN COST > 1048576 THEN TO_CHAR(COST/1048576,'999,999,990.0')||'M' WHEN COST > 1024 "
      "THEN TO_CHAR(COST/1024,'999,999,990.0')||'K' WHEN COST > 0 THEN TO_CHAR(COST,'999,999,990')||'B' END) COST,\r"
      "       OBJECT_INSTANCE, OBJECT_NODE, CPU_COST, IO_COST, PARTITION_START, PARTITION_STOP, OTHER_TAG,\r"
      "       ID, PARENT_ID, POSITION, (LEVEL - 1) DEPTH\r"
      "  FROM SCOTT.QUARN_PLAN_TABLE          \r"
      " START WITH ID = 0 AND STATEMENT_ID = 'QUARN_123'\r"
      "CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = 'QUARN_123'\r"
      "  ORDER BY ID\r"),
    QStringLiteral(
      "SELECT TO_CHAR(LINE)||'/'||TO_CHAR(POSITION) \"LINE/COL\", TEXT \"ERROR\" FROM ALL_ERRORS A\r"
      " WHERE UPPER(A.NAME) = UPPER('P_TEST') AND UPPER(A.TYPE) = UPPER('PROCEDURE') \r"
      " AND UPPER(A.OWNER) = (SELECT UPPER(SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) FROM DUAL) "
      "ORDER BY LINE, POSITION, ATTRIBUTE, MESSAGE_NUMBER"),
    QStringLiteral(
      "SELECT A.COLUMN_NAME                 \r     , A.POSITION\r"
      "  FROM (SELECT COLUMN_NAME, CONSTRAINT_NAME, POSITION FROM SYS.ALL_CONS_COLUMNS\r"
      "         WHERE OWNER = :OWNER\r           AND TABLE_NAME = :TABLE_NAME) A,\r"
      "       (SELECT CONSTRAINT_NAME FROM SYS.ALL_CONSTRAINTS\r         WHERE OWNER = :OWNER\r"
      "           AND TABLE_NAME = :TABLE_NAME\r           AND CONSTRAINT_TYPE = 'P') C\r"
      " WHERE A.CONSTRAINT_NAME = C.CONSTRAINT_NAME\r ORDER BY A.POSITION "),
    QStringLiteral(
      "SELECT DECODE(A.OWNER,:OWNER,'1','2') GU, DECODE(A.OWNER,:OWNER,:OWNER,'SYNONYM('||A.OWNER||')') OWNER, "
      "A.TABLE_NAME, A.COLUMN_ID, A.COLUMN_NAME, SUBSTR(A.DATA_TYPE,1,100)||'('||DECODE(A.DATA_PRECISION,0,"
      "A.DATA_LENGTH,NULL,A.DATA_LENGTH,A.DATA_PRECISION+A.DATA_SCALE/10)||')' DATA_TYPE, COMMENTS FROM "
      "ALL_TAB_COLUMNS A, ALL_COL_COMMENTS B WHERE (B.TABLE_NAME,B.OWNER) IN (SELECT TABLE_NAME, OWNER "
      "TABLE_OWNER FROM ALL_TABLES WHERE OWNER = :OWNER UNION ALL SELECT TABLE_NAME, TABLE_OWNER FROM "
      "ALL_SYNONYMS WHERE OWNER = 'PUBLIC' AND NOT (TABLE_OWNER LIKE '%SYS%') AND TABLE_OWNER <> 'XDB' AND "
      "TABLE_OWNER <> 'XDM') AND B.OWNER = A.OWNER AND B.TABLE_NAME = A.TABLE_NAME AND B.COLUMN_NAME = "
      "A.COLUMN_NAME ORDER BY GU, OWNER, TABLE_NAME, COLUMN_ID"),
    QStringLiteral(
      "SELECT A.RN, A.LA||B.OBJECT_NAME USED_OBJECT, B.OWNER USED_OWNER, B.OBJECT_TYPE, B.STATUS, "
      "B.OBJECT_NAME, A.OBJECT_ID FROM (SELECT LPAD(' ', LEVEL*3) LA, OBJECT_ID, ROWNUM RN FROM "
      "PUBLIC_DEPENDENCY CONNECT BY PRIOR OBJECT_ID = REFERENCED_OBJECT_ID START WITH REFERENCED_OBJECT_ID = "
      "(SELECT OBJECT_ID FROM SYS.ALL_OBJECTS WHERE OWNER = :OWNER AND OBJECT_NAME = :TABLE_NAME AND "
      "OBJECT_TYPE = :TABLE_TYPE)) A, SYS.ALL_OBJECTS B WHERE A.OBJECT_ID = B.OBJECT_ID ORDER BY A.RN"),
    QStringLiteral(
      "select A.SID, A.SERIAL#, A.USERNAME, A.LOCKWAIT, A.STATUS,       A.SERVER, A.OSUSER, A.PROCESS, "
      "A.MACHINE, A.TERMINAL, A.PROGRAM, A.TYPE,       A.MODULE, A.LOGON_TIME, B.NAME, C.SPID,        '' AS "
      "LOGICAL_READS, '' AS PHYSICAL_READS, '' AS BLOCK_CHANGES, 0 AS PGA_MEMORY\r FROM  V$SESSION A, "
      "AUDIT_ACTIONS B, v$process C WHERE A.COMMAND = B.ACTION AND A.TYPE <> 'BACKGROUND'     AND  "
      "A.paddr = C.addr  ORDER BY A.SID"),
    QStringLiteral(
      "SELECT A.SQL_ID\r     , A.PREV_SQL_ID\r     , B.SQL_FULLTEXT\r  FROM V$SESSION A\r     , V$SQLAREA B\r"
      " WHERE A.SID = :SID\r   AND A.SERIAL# = :SERIAL\r   AND A.SQL_ID = B.SQL_ID\rUNION ALL\r"
      "SELECT A.SQL_ID\r     , A.PREV_SQL_ID\r     , B.SQL_FULLTEXT\r  FROM V$SESSION A\r     , V$SQLAREA B\r"
      " WHERE A.SID = :SID\r   AND A.SERIAL# = :SERIAL\r   AND A.PREV_SQL_ID = B.SQL_ID"),
    QStringLiteral(
      "create table scott.emp_hist (empno number(4) not null, ename varchar2(10), sal number(7,2) default 0, "
      "hiredate date, constraint pk_emp_hist primary key (empno) using index tablespace idx) tablespace users "
      "pctfree 10 pctused 40 initrans 1 maxtrans 255 storage (initial 64k next 1m minextents 1 maxextents "
      "unlimited pctincrease 0) logging nocache;\n"
      "comment on table scott.emp_hist is 'History, kept 5 years';\n"),
    QStringLiteral(
      "create or replace procedure p_log(p_msg in varchar2) is\n"
      "  v_text varchar2(4000) := q'[it's a 'quoted' text]';\n"
      "begin\n  -- write the message\n  insert into t_log (id, msg) values (s_log.nextval, p_msg || v_text);\n"
      "  commit;\nend;\n/\n"),
  };
}

// ---------------------------------------------------------------------------
// Random statements: keywords, names, every kind of quoted text and comment,
// operators and whitespace, sometimes glued together, sometimes cut short.

QString randomStatement(QRandomGenerator &rng)
{
  static const QStringList words = {
    "select", "from", "where", "order by", "group by", "start with", "connect by", "having", "update",
    "set", "insert", "into", "values", "delete", "union all", "union", "all", "minus", "create", "alter",
    "comment", "begin", "end", "primary key", "foreign key", "and", "or", "not", "in", "exists", "is",
    "null", "like", "as", "count", "sum", "nvl", "decode", "to_char", "varchar2", "number", "table",
    "tablespace", "pctfree", "storage", "initial", "next", "logging", "case", "when", "then", "else",
    "ORDER", "BY", "prior", "level", "over", "partition", "sysdate",
  };
  // Quoted identifiers with a doubled quote, non-ASCII letters, U+0080, binds, and the bare q, n
  // and nq, which must not start q-quotes.
  static const QStringList names = {
    "a", "b1", "emp.ename", "t_x$", "s#1", "\"Mixed Case\"", "\"x\"\"y\"", "한글", "straße", "q", "n",
    "nq", "x\u0080y", "scott.\"Emp\"", ":b1", "&m", ":OWNER", "v$session", "dual",
  };
  static const QStringList quoted = {
    "'a,b'", "'it''s'", "q'[it's, (x)]'", "Q'{a}b}'", "nq'<x>'", "q'!a!'", "q'(())'", "''",
    "'-- not a comment'", "'/* nor this */'", "N'abc'", "'multi\nline'", "'  ;  '", "'(+ )'",
    "'SQL FORMATTER'", "\"/* no */\"",
  };
  // One entry is a real banner, which lex ignores; another only mentions the formatter and must be
  // kept.
  static const QStringList comments = {
    "/* c */", "/*+ index(t i) */", "-- line\n", "--\n", "/* multi\nline, (x) */", "-- tail, (a)",
    "/* FORMATTED ON  (SQL FORMATTER V1.0.1) */", "/* about the SQL FORMATTER */", "--x\r\n",
  };
  static const QStringList symbols = {
    "(", ")", ",", ";", "(+)", "(-)", "(select", "/", "+", "-", "*", "||", "=", "<>", "<=", ">=", "!=",
    ":=", "=>", "1", "2.5", "1e3", "-1", ".", "%", "@link",
  };
  // The empty entry glues pieces together; the single space is listed three times so it is picked
  // most often.
  static const QStringList spaces = {
    "", " ", " ", " ", "  ", "\t", "\n", "\r\n", "\r", "\n\n", " \n ", "\r\n\r\n", "\n/\n",
  };

  QString s;
  // Between 1 and 60 pieces.
  const int count = 1 + int(rng.bounded(60));
  for (int i = 0; i < count; ++i) {
    const quint32 pick = rng.bounded(100);
    // Pieces come from fixed shares out of 100: 35 words, 20 names, 13 quoted items, 10 comments
    // and 22 symbols.
    const QStringList &from = pick < 35 ? words : pick < 55 ? names : pick < 68 ? quoted : pick < 78 ? comments
                                                                                                   : symbols;
    QString piece = from.at(int(rng.bounded(qsizetype(from.size()))));
    if (rng.bounded(2))
      piece = piece.toUpper() == piece ? piece.toLower() : piece;
    s += piece;
    s += spaces.at(int(rng.bounded(qsizetype(spaces.size()))));
  }
  // In 4 of 12 cases the text ends with an unterminated literal, block comment, identifier or
  // q-quote, which must protect the rest unchanged.
  switch (rng.bounded(12)) {
  case 0: s += QStringLiteral("'never closed, (x)\n  from t"); break;
  case 1: s += QStringLiteral("/* never closed"); break;
  case 2: s += QStringLiteral("\"never closed"); break;
  case 3: s += QStringLiteral("q'[never closed]"); break;
  default: break;
  }
  return s;
}

// A real statement laid out differently: other whitespace, other case.
QString reshuffled(const QString &statement, QRandomGenerator &rng)
{
  // Only single quotes are tracked. Outside them, each space becomes one of five separators and
  // each other character has a one-in-three chance of being lower-cased; text between quotes is
  // copied as it is.
  QString s;
  bool quote = false;
  for (QChar c : statement) {
    if (c == u'\'')
      quote = !quote;
    if (!quote && c == u' ') {
      static const char *const ws[] = {" ", "  ", "\n", "\r\n  ", "\t"};
      s += QLatin1String(ws[rng.bounded(5)]);
    } else if (!quote && rng.bounded(3) == 0) {
      s += c.toLower();
    } else {
      s += c;
    }
  }
  return s;
}

QString nested(int depth)
{
  // nested(1) is "select a, b from (select a from t) x where b = 1 and c = 2". Each further level
  // wraps the previous text in the same way.
  QString s = QStringLiteral("select a from t");
  for (int i = 0; i < depth; ++i)
    s = QStringLiteral("select a, b from (") + s + QStringLiteral(") x where b = 1 and c = 2");
  return s;
}

} // namespace

// Each slot runs FormatSql or formatSqlText. It checks one or more of three things: the exact
// layout, that every token is kept as lex sees it, and that formatting the output again changes
// nothing.
class TestSqlFormatter : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void layout_data();
  void layout();
  void realStatementLayout_data();
  void realStatementLayout();
  void createTableLayout();
  void bannerIsReplacedNotRepeated();
  void deepNestingIsCappedAndKeepsTheStatement();
  void veryDeepParenthesesDoNotOverflow();
  void lineEndsCanBeChosen();
  void emptyInput();
  void editorCommandRange_data();
  void editorCommandRange();
  void formattingKeepsTheStatementAndIsStable();
};

void TestSqlFormatter::layout_data()
{
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("expected");

  // The house style
  QTest::newRow("select list with leading commas")
    << "select a, b, c from t" << "SELECT A\n   , B\n   , C\n  FROM T\n";
  QTest::newRow("conditions after WHERE start new lines")
    << "select a from t where x = 1 and y = 2 order by a"
    << "SELECT A\n  FROM T\n WHERE X = 1\n     AND Y = 2\n ORDER BY A\n";
  QTest::newRow("AND inside the select list stays on its line")
    << "select case when a = 1 and b = 2 then 1 end x from t"
    << "SELECT CASE WHEN A = 1 AND B = 2 THEN 1 END X\n  FROM T\n";
  QTest::newRow("ORDER BY inside OVER stays on its line")
    << "select row_number() over (order by a) rn from t order by rn"
    << "SELECT ROW_NUMBER ( ) OVER ( ORDER BY A ) RN\n  FROM T\n ORDER BY RN\n";
  // COUNT and NVL keep their parenthesis attached, while MY_FN gets a space before "(" and before
  // ")".
  QTest::newRow("function calls hug their parenthesis")
    << "select count(*), nvl(a, 0), my_fn(b) from t"
    << "SELECT COUNT(*)\n   , NVL(A, 0)\n   , MY_FN (B )\n  FROM T\n";
  QTest::newRow("outer join marker")
    << "select a from t, u where t.id = u.id(+) and u.x(+) = 1"
    << "SELECT A\n  FROM T\n   , U\n WHERE T.ID = U.ID (+)\n     AND U.X (+) = 1\n";
  // A sub-query's clauses are indented seven more per level, and its closing parenthesis sits
  // three spaces in.
  QTest::newRow("sub-query is indented")
    << "select a from t where b in (select c from u where d = 1 and e = 2)"
    << "SELECT A\n  FROM T\n WHERE B IN (\n       SELECT C\n         FROM U\n        WHERE D = 1\n"
       "            AND E = 2\n   )\n";
  QTest::newRow("sub-queries two deep")
    << "select * from (select * from (select * from t))"
    << "SELECT *\n  FROM (\n       SELECT *\n         FROM (\n              SELECT *\n                FROM T\n"
       "          )\n   )\n";
  QTest::newRow("union all continues the statement without an empty line")
    << "select a from t union all select b from u"
    << "SELECT A\n  FROM T\n UNION ALL\nSELECT B\n  FROM U\n";
  QTest::newRow("group by and having")
    << "select a, count(*) from t group by a having count(*) > 1"
    << "SELECT A\n   , COUNT(*)\n  FROM T\n GROUP BY A\nHAVING COUNT(*) > 1\n";
  QTest::newRow("hierarchical query")
    << "select lpad(' ', level*3) la, object_id from public_dependency "
       "connect by prior object_id = referenced_object_id start with referenced_object_id = :id"
    << "SELECT LPAD(' ', LEVEL*3) LA\n   , OBJECT_ID\n  FROM PUBLIC_DEPENDENCY\n"
       " CONNECT BY PRIOR OBJECT_ID = REFERENCED_OBJECT_ID\n START WITH REFERENCED_OBJECT_ID = :ID\n";
  QTest::newRow("insert")
    << "insert into t (a, b) values (1, 'x')" << "INSERT\n  INTO T (A, B )\nVALUES (1, 'x' )\n";
  QTest::newRow("update")
    << "update t set a = 1, b = 2 where c = 3" << "UPDATE T\n   SET A = 1, B = 2\n WHERE C = 3\n";
  QTest::newRow("delete")
    << "delete from t where a = 1 and b = 2" << "DELETE\n  FROM T\n WHERE A = 1\n     AND B = 2\n";
  QTest::newRow("statements after semicolons")
    << "select 1 from dual; select 2 from dual;" << "SELECT 1\n  FROM DUAL;\nSELECT 2\n  FROM DUAL;\n";
  QTest::newRow("create view")
    << "create view v as select a, b from t" << "CREATE VIEW V AS\nSELECT A\n   , B\n  FROM T\n";
  // A COMMENT statement, like a BEGIN block below, gets one leading space and stays on one line.
  QTest::newRow("comment statement")
    << "comment on table t is 'x'" << " COMMENT ON TABLE T IS 'x'\n";
  QTest::newRow("pair keywords joined across line breaks")
    << "select a from t order\n  by a" << "SELECT A\n  FROM T\n ORDER BY A\n";

  // Protected text
  QTest::newRow("literal keeps its comma")
    << "select 'a,b' from t" << "SELECT 'a,b'\n  FROM T\n";
  QTest::newRow("quoted identifiers keep their case")
    << "select \"MyCol\", t.\"x y\" from \"My Table\" t"
    << "SELECT \"MyCol\"\n   , T.\"x y\"\n  FROM \"My Table\" T\n";
  QTest::newRow("doubled quote inside a literal")
    << "select 'it''s', 'a''''b' from dual" << "SELECT 'it''s'\n   , 'a''''b'\n  FROM DUAL\n";
  QTest::newRow("q-quote with brackets and a quote inside")
    << "select q'[it's, (x) -- no]' from dual" << "SELECT Q'[it's, (x) -- no]'\n  FROM DUAL\n";
  QTest::newRow("q-quote delimiters")
    << "select q'{a'b}', q'(c'd)', q'<e'f>', q'!g'h!', nq'#i'j#', Q'|k|' from dual"
    << "SELECT Q'{a'b}'\n   , Q'(c'd)'\n   , Q'<e'f>'\n   , Q'!g'h!'\n   , NQ'#i'j#'\n   , Q'|k|'\n  FROM DUAL\n";
  QTest::newRow("q at the end of a name is no q-quote")
    << "select xq'a' from dual" << "SELECT XQ'a'\n  FROM DUAL\n";
  QTest::newRow("national literal")
    << "select n'abc' from dual" << "SELECT N'abc'\n  FROM DUAL\n";
  QTest::newRow("block comment and hint")
    << "select /*+ index(t i_x) */ a /* keep, (this) */ from t"
    << "SELECT /*+ index(t i_x) */ A /* keep, (this) */\n  FROM T\n";
  QTest::newRow("line comment after code stays on its line")
    << "select a -- first, col\nfrom t" << "SELECT A -- first, col\n  FROM T\n";
  QTest::newRow("line comment never swallows the code after it")
    << "select a + -- plus\n b from t" << "SELECT A + -- plus\n   B\n  FROM T\n";
  QTest::newRow("line comment ended by CR")
    << "select a -- c\rfrom t" << "SELECT A -- c\n  FROM T\n";
  QTest::newRow("line comment starting a line gets a line break")
    << "select a,\n-- the b column\nb from t" << "SELECT A\n   ,\n-- the b column\n   B\n  FROM T\n";
  QTest::newRow("trailing blanks of a line comment go")
    << "select a -- c  \t\nfrom t" << "SELECT A -- c\n  FROM T\n";
  // Everything from the open quote on is copied as written, lower case and trailing blanks
  // included.
  QTest::newRow("unterminated literal protects the rest")
    << "select 'abc, (def)\r\nfrom t  " << "SELECT 'abc, (def)\nfrom t  ";
  QTest::newRow("unterminated q-quote protects the rest")
    << "select q'[abc]from t" << "SELECT Q'[abc]from t";
  QTest::newRow("unterminated identifier protects the rest")
    << "select \"abc from t" << "SELECT \"abc from t";
  QTest::newRow("unterminated block comment protects the rest")
    << "select a /* open, comment\r\nfrom t" << "SELECT A /* open, comment\nfrom t";
  QTest::newRow("other text naming the formatter is kept")
    << "/* run the SQL FORMATTER */ select 'SQL FORMATTER' from dual"
    << "/* run the SQL FORMATTER */\nSELECT 'SQL FORMATTER'\n  FROM DUAL\n";
  QTest::newRow("placeholder character in the text")
    << "select a\u0080b, 'x\u0080' from t" << "SELECT A\u0080B\n   , 'x\u0080'\n  FROM T\n";
  QTest::newRow("non-ASCII words and text")
    << "select '한글' 이름, straße from t -- 설명" << "SELECT '한글' 이름\n   , STRAßE\n  FROM T -- 설명\n";

  // Line structure the editor and SQL*Plus rely on
  QTest::newRow("slash alone on its line ends a block")
    << "begin null; end;\n/\nselect 1 from dual"
    << " BEGIN NULL; END;\n/\nSELECT 1\n  FROM DUAL\n";
  QTest::newRow("slash as division stays")
    << "select a / 2 from t" << "SELECT A / 2\n  FROM T\n";
  // A slash the layout leaves in place is written on its own line, as a terminator would be.
  QTest::newRow("slash the layout leaves alone is written like a terminator")
    << "create table t -- c\n/ (a number)"
    << "CREATE TABLE T -- c\n/\n    (\n    A                               NUMBER\n    )\n";
  // Two blank lines between statements come out as one.
  QTest::newRow("blank line between statements is kept")
    << "select 1 from dual\n\n\nselect 2 from dual" << "SELECT 1\n  FROM DUAL\n\nSELECT 2\n  FROM DUAL\n";
}

void TestSqlFormatter::layout()
{
  QFETCH(QString, input);
  QFETCH(QString, expected);
  const QString out = FormatSql(input);
  QCOMPARE(out, formatted(expected));
  // Formatting the output again must give it back unchanged.
  QCOMPARE(FormatSql(out), out);
}

void TestSqlFormatter::realStatementLayout_data()
{
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("expected");
  const QStringList real = realStatements();
  QTest::newRow("explain plan tree") << real[0]
    << "SELECT OPERATION\n   , OPTIMIZER\n   , OPTIONS\n   , OBJECT_OWNER\n   , OBJECT_NAME\n   , OBJECT_TYPE\n"
       "   , TRIM(CASE WHEN COST > 1048576 THEN TO_CHAR(COST/1048576, '999,999,990.0') ||'M' WHEN COST > 1024 "
       "THEN TO_CHAR(COST/1024, '999,999,990.0') ||'K' WHEN COST > 0 THEN TO_CHAR(COST, '999,999,990') ||'B' END) COST\n"
       "   , OBJECT_INSTANCE\n   , OBJECT_NODE\n   , CPU_COST\n   , IO_COST\n   , PARTITION_START\n"
       "   , PARTITION_STOP\n   , OTHER_TAG\n   , ID\n   , PARENT_ID\n   , POSITION\n   , (LEVEL - 1 ) DEPTH\n"
       "  FROM SCOTT.QUARN_PLAN_TABLE\n START WITH ID = 0\n     AND STATEMENT_ID = 'QUARN_123'\n"
       " CONNECT BY PRIOR ID = PARENT_ID\n     AND STATEMENT_ID = 'QUARN_123'\n ORDER BY ID\n";
  QTest::newRow("compile errors") << real[1]
    << "SELECT TO_CHAR(LINE) ||'/'||TO_CHAR (POSITION ) \"LINE/COL\"\n   , TEXT \"ERROR\"\n  FROM ALL_ERRORS A\n"
       " WHERE UPPER(A.NAME) = UPPER('P_TEST')\n     AND UPPER(A.TYPE) = UPPER('PROCEDURE')\n"
       "     AND UPPER(A.OWNER) = (\n       SELECT UPPER(SYS_CONTEXT ('USERENV', 'CURRENT_SCHEMA' ))\n"
       "         FROM DUAL\n   )\n ORDER BY LINE, POSITION, ATTRIBUTE, MESSAGE_NUMBER\n";
  QTest::newRow("primary key columns") << real[2]
    << "SELECT A.COLUMN_NAME\n   , A.POSITION\n  FROM (\n       SELECT COLUMN_NAME\n          , CONSTRAINT_NAME\n"
       "          , POSITION\n         FROM SYS.ALL_CONS_COLUMNS\n        WHERE OWNER = :OWNER\n"
       "            AND TABLE_NAME = :TABLE_NAME\n   ) A, (\n       SELECT CONSTRAINT_NAME\n"
       "         FROM SYS.ALL_CONSTRAINTS\n        WHERE OWNER = :OWNER\n            AND TABLE_NAME = :TABLE_NAME\n"
       "            AND CONSTRAINT_TYPE = 'P'\n   ) C\n WHERE A.CONSTRAINT_NAME = C.CONSTRAINT_NAME\n"
       " ORDER BY A.POSITION\n";
  QTest::newRow("columns of the owner's tables") << real[3]
    << "SELECT DECODE(A.OWNER, :OWNER, '1', '2') GU\n"
       "   , DECODE(A.OWNER, :OWNER, :OWNER, 'SYNONYM('||A.OWNER||')') OWNER\n   , A.TABLE_NAME\n   , A.COLUMN_ID\n"
       "   , A.COLUMN_NAME\n   , SUBSTR(A.DATA_TYPE, 1, 100) ||'('||DECODE (A.DATA_PRECISION, 0, A.DATA_LENGTH, "
       "NULL, A.DATA_LENGTH, A.DATA_PRECISION+A.DATA_SCALE/10 ) ||')' DATA_TYPE\n   , COMMENTS\n"
       "  FROM ALL_TAB_COLUMNS A\n   , ALL_COL_COMMENTS B\n WHERE (B.TABLE_NAME, B.OWNER ) IN (\n"
       "       SELECT TABLE_NAME\n          , OWNER TABLE_OWNER\n         FROM ALL_TABLES\n"
       "        WHERE OWNER = :OWNER\n        UNION ALL\n       SELECT TABLE_NAME\n          , TABLE_OWNER\n"
       "         FROM ALL_SYNONYMS\n        WHERE OWNER = 'PUBLIC'\n            AND NOT (TABLE_OWNER LIKE '%SYS%' )\n"
       "            AND TABLE_OWNER <> 'XDB'\n            AND TABLE_OWNER <> 'XDM'\n   )\n"
       "     AND B.OWNER = A.OWNER\n     AND B.TABLE_NAME = A.TABLE_NAME\n     AND B.COLUMN_NAME = A.COLUMN_NAME\n"
       " ORDER BY GU, OWNER, TABLE_NAME, COLUMN_ID\n";
}

void TestSqlFormatter::realStatementLayout()
{
  QFETCH(QString, input);
  QFETCH(QString, expected);
  // Only the exact layout is checked here; whether these stay stable is covered by
  // formattingKeepsTheStatementAndIsStable.
  QCOMPARE(FormatSql(input), formatted(expected));
}

void TestSqlFormatter::createTableLayout()
{
  const QString input = realStatements().at(7);
  const QString expected =
    "CREATE TABLE SCOTT.EMP_HIST\n    (\n    " + column("EMPNO") + "NUMBER(4) NOT NULL,\n    " + column("ENAME")
    + "VARCHAR2(10),\n    " + column("SAL") + "NUMBER(7, 2) DEFAULT 0,\n    " + column("HIREDATE") + "DATE,\n    "
    + column("CONSTRAINT") + "PK_EMP_HIST PRIMARY KEY(EMPNO) USING INDEX\n    TABLESPACE IDX\n    )\n"
      "    TABLESPACE USERS\n    PCTFREE 10\n    PCTUSED 40\n    INITRANS 1\n    MAXTRANS 255\n    STORAGE (\n"
      "    INITIAL 64K\n    NEXT 1M\n    MINEXTENTS 1\n    MAXEXTENTS UNLIMITED\n    PCTINCREASE 0\n    )\n"
      "    LOGGING\n    NOCACHE;\n COMMENT ON TABLE SCOTT.EMP_HIST IS 'History, kept 5 years';\n";
  QCOMPARE(FormatSql(input), formatted(expected));

  // A comment after a column stays on the column's line.
  QCOMPARE(FormatSql("create table t (a number, -- the id\n b date /* when */, c char(1))"),
           formatted("CREATE TABLE T\n    (\n    " + column("A") + "NUMBER, -- the id\n    " + column("B")
                     + "DATE /* when */,\n    " + column("C") + "CHAR(1)\n    )\n"));
}

void TestSqlFormatter::bannerIsReplacedNotRepeated()
{
  const QString once = FormatSql("select a from t");
  const QString twice = FormatSql(once);
  QCOMPARE(twice, once);
  // The second pass replaces the banner instead of adding another one.
  QCOMPARE(twice.count(kBanner), 1);

  // Two formatted texts pasted together keep one banner.
  const QString pasted = FormatSql(once + once);
  QCOMPARE(pasted.count(kBanner), 1);
  QCOMPARE(pasted, formatted("SELECT A\n  FROM T\nSELECT A\n  FROM T\n"));
}

void TestSqlFormatter::deepNestingIsCappedAndKeepsTheStatement()
{
  // 40 levels, far past the level at which indentation stops growing.
  const QString input = nested(40);
  const QString out = FormatSql(input);
  QCOMPARE(compareTokens(input, out), QString());
  QCOMPARE(FormatSql(out), out);
  // Levels past 16 are laid out at level 16: clause keywords end at 7 * 16 + 6.
  int widest = 0;
  for (const QString &line : out.split(QStringLiteral("\r\n"))) {
    int lead = 0;
    while (lead < line.size() && line[lead] == u' ')
      ++lead;
    if (line.mid(lead).startsWith(QStringLiteral("SELECT")))
      widest = qMax(widest, lead);
  }
  // 7 * 16 + 6 - 6 is 112: SELECT is six characters and ends where the clause keywords end, and
  // each level indents seven.
  QCOMPARE(widest, 7 * 16 + 6 - 6);
}

void TestSqlFormatter::veryDeepParenthesesDoNotOverflow()
{
  const int depth = 200000;
  // 200000 opening parentheses; the checks are that formatting finishes with ok set and keeps
  // every token.
  const QString input = QStringLiteral("select ") + QString(depth, u'(') + QStringLiteral("select 1 from dual")
                        + QString(depth, u')') + QStringLiteral(" x from dual");
  const SqlFormatResult r = formatSqlText(input);
  QVERIFY(r.ok);
  QCOMPARE(compareTokens(input, r.text), QString());
}

void TestSqlFormatter::lineEndsCanBeChosen()
{
  SqlFormatOptions lf;
  lf.lineBreak = QStringLiteral("\n");
  lf.bannerBreak = QStringLiteral("\n");
  // With both breaks set to LF, the banner is followed by an LF instead of a lone CR; the second
  // argument is false in both calls.
  const QString out = FormatSql("select a, b from t\n/\n", false, lf);
  QCOMPARE(out, kBanner + "\nSELECT A\n   , B\n  FROM T\n/\n");
  QCOMPARE(FormatSql(out, false, lf), out);
}

void TestSqlFormatter::emptyInput()
{
  // Empty or whitespace-only input gives just the banner and its CR, and the banner alone formats
  // to itself.
  QCOMPARE(FormatSql(QString()), kBanner + u'\r');
  QCOMPARE(FormatSql(" \r\n\t"), kBanner + u'\r');
  QCOMPARE(FormatSql(kBanner + u'\r'), kBanner + u'\r');
}

void TestSqlFormatter::editorCommandRange_data()
{
  QTest::addColumn<int>("selectionStart");
  QTest::addColumn<int>("selectionLength");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");

  // document: "select 1 from dual;\nselect a, b from t;\n" (40 characters)
  QTest::newRow("nothing selected: whole text") << 25 << 0 << 0 << 40;
  // A nine-character selection is widened to the whole text; the twenty-character selection in the
  // next row is kept as given.
  QTest::newRow("nine characters: whole text") << 20 << 9 << 0 << 40;
  QTest::newRow("ten characters: the selection") << 20 << 20 << 20 << 20;
  // A negative length counts back from the start: 40 and -20 mean characters 20 to 40.
  QTest::newRow("selection made backwards") << 40 << -20 << 20 << 20;
}

void TestSqlFormatter::editorCommandRange()
{
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  QFETCH(int, start);
  QFETCH(int, length);
  const QString doc = QStringLiteral("select 1 from dual;\nselect a, b from t;\n");
  QCOMPARE(doc.size(), 40);
  const SqlFormatEdit edit = sqlFormatEdit(doc, selectionStart, selectionLength);
  QCOMPARE(edit.start, start);
  QCOMPARE(edit.length, length);
  // The replacement is the chosen range formatted on its own, and the caret goes to the lower end
  // of the selection.
  QCOMPARE(edit.replacement, FormatSql(doc.mid(start, length)));
  QCOMPARE(edit.caret, qMin(selectionStart, selectionStart + selectionLength));
}

void TestSqlFormatter::formattingKeepsTheStatementAndIsStable()
{
  // A fixed seed makes a failing input repeat on every run.
  QRandomGenerator rng(20240611);
  QStringList inputs;
  for (int i = 0; i < 3000; ++i)
    inputs << randomStatement(rng);
  const QStringList real = realStatements();
  // Each real statement adds 42 inputs: itself, its lower-case form and 40 reshuffled copies.
  for (const QString &r : real) {
    inputs << r << r.toLower();
    for (int i = 0; i < 40; ++i)
      inputs << reshuffled(r, rng);
  }
  // The joined statements test boundaries between statements, including the PL/SQL slash;
  // nested(20) passes the nesting cap.
  inputs << real.join(QStringLiteral("\n")) << nested(20);

  for (const QString &input : inputs) {
    const SqlFormatResult once = formatSqlText(input);
    if (!once.ok)
      QFAIL(qPrintable("not formatted: " + input));
    // Every output must start with the banner followed by a CR.
    QVERIFY2(once.text.startsWith(kBanner + u'\r'), qPrintable(input));
    const QString diff = compareTokens(input, once.text);
    if (!diff.isEmpty())
      QFAIL(qPrintable(diff + "\n--- input:\n" + input + "\n--- output:\n" + once.text));
    // Formatting the output a second time must change nothing.
    const QString twice = FormatSql(once.text);
    if (twice != once.text)
      QFAIL(qPrintable("not stable\n--- input:\n" + input + "\n--- once:\n" + once.text + "\n--- twice:\n" + twice));
  }
}

QTEST_GUILESS_MAIN(TestSqlFormatter)
#include "test_sql_formatter.moc"
