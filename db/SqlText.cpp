#include "db/SqlText.h"

#include <QSet>

namespace quarn {

namespace {

struct Tok {
  enum Type : quint8 { Space, Comment, Word, Quoted, String, Number, Symbol, Bind, Macro };
  Type type;
  int pos;
  int len;
};


// Splits text into tokens; never fails (an unterminated string or comment
// runs to the end of the text).
QList<Tok> tokenize(const QString &s) {
  QList<Tok> out;
  const int n = int(s.size());
  int i = 0;
  auto at = [&](int k) { return k < n ? s[k] : QChar(); };
  // From the opening quote at i to just past the closing one; '' inside is a quote.
  auto skipString = [&](int &k) {
    ++k;
    while (k < n) {
      if (s[k] == QLatin1Char('\'')) {
        if (at(k + 1) == QLatin1Char('\'')) { k += 2; continue; }
        ++k;
        return;
      }
      ++k;
    }
  };
  while (i < n) {
    const int start = i;
    const QChar c = s[i];
    if (c.isSpace()) {
      while (i < n && s[i].isSpace()) ++i;
      out.append({Tok::Space, start, i - start});
    } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
      while (i < n && s[i] != QLatin1Char('\n')) ++i;
      out.append({Tok::Comment, start, i - start});
    } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
      i += 2;
      while (i < n && !(s[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/'))) ++i;
      i = qMin(n, i + 2);
      out.append({Tok::Comment, start, i - start});
    } else if (c == QLatin1Char('\'')) {
      skipString(i);
      out.append({Tok::String, start, i - start});
    } else if (c == QLatin1Char('"')) {
      ++i;
      while (i < n && s[i] != QLatin1Char('"')) ++i;
      i = qMin(n, i + 1);
      out.append({Tok::Quoted, start, i - start});
    } else if (SqlText::isIdentifierStart(c)) {
      while (i < n && SqlText::isIdentifierChar(s[i])) ++i;
      const QString w = s.mid(start, i - start).toUpper();
      if (at(i) == QLatin1Char('\'') && (w == QLatin1String("Q") || w == QLatin1String("NQ"))) {
        // q'<delim>...<close>'
        const QChar open = at(i + 1);
        const QChar close = SqlText::qQuoteClosing(open);
        i += 2;
        while (i < n && !(s[i] == close && at(i + 1) == QLatin1Char('\''))) ++i;
        i = qMin(n, i + 2);
        out.append({Tok::String, start, i - start});
      } else if (at(i) == QLatin1Char('\'') && (w == QLatin1String("N") || w == QLatin1String("U"))) {
        skipString(i);
        out.append({Tok::String, start, i - start});
      } else {
        out.append({Tok::Word, start, i - start});
      }
    } else if (c.isDigit()) {
      while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.'))) ++i;
      out.append({Tok::Number, start, i - start});
    } else if (c == QLatin1Char(':')) {
      const QChar nx = at(i + 1);
      if (nx == QLatin1Char(':') || nx == QLatin1Char('=')) {
        i += 2;
        out.append({Tok::Symbol, start, 2});
      } else if (SqlText::isIdentifierStart(nx) || nx.isDigit()) {
        i += 1;
        while (i < n && SqlText::isIdentifierChar(s[i])) ++i;
        out.append({Tok::Bind, start, i - start});
      } else if (nx == QLatin1Char('"')) {
        i += 2;
        while (i < n && s[i] != QLatin1Char('"')) ++i;
        i = qMin(n, i + 1);
        out.append({Tok::Bind, start, i - start});
      } else {
        ++i;
        out.append({Tok::Symbol, start, 1});
      }
    } else if (c == QLatin1Char('&')) {
      int k = i + 1;
      if (at(k) == QLatin1Char('&')) ++k;
      if (SqlText::isIdentifierStart(at(k))) {
        i = k;
        while (i < n && SqlText::isIdentifierChar(s[i])) ++i;
        out.append({Tok::Macro, start, i - start});
      } else {
        i = k;
        out.append({Tok::Symbol, start, i - start});
      }
    } else {
      // Two-character operators matter only for ':=' above; others are single.
      ++i;
      out.append({Tok::Symbol, start, 1});
    }
  }
  return out;
}

inline bool significant(const Tok &t) { return t.type != Tok::Space && t.type != Tok::Comment; }

// Upper-case words at the start of the statement (skipping comments and
// opening parentheses), up to max.
QStringList leadingWords(const QString &s, const QList<Tok> &toks, int from, int max) {
  QStringList w;
  for (int i = from; i < toks.size() && w.size() < max; ++i) {
    const Tok &t = toks[i];
    if (!significant(t)) continue;
    if (t.type == Tok::Symbol && s[t.pos] == QLatin1Char('(') && w.isEmpty()) continue;
    if (t.type == Tok::Word) w << s.mid(t.pos, t.len).toUpper();
    else if (t.type == Tok::Symbol && s.mid(t.pos, t.len) == QLatin1String("<")) w << QStringLiteral("<");
    else break;
  }
  return w;
}

bool plsqlStart(const QStringList &w) {
  if (w.isEmpty()) return false;
  if (w[0] == QLatin1String("DECLARE") || w[0] == QLatin1String("BEGIN") || w[0] == QLatin1String("<"))
    return true;
  if (w[0] != QLatin1String("CREATE")) return false;
  int k = 1;
  if (k + 1 < w.size() && w[k] == QLatin1String("OR") && w[k + 1] == QLatin1String("REPLACE")) k += 2;
  while (k < w.size() && (w[k] == QLatin1String("EDITIONABLE") || w[k] == QLatin1String("NONEDITIONABLE") ||
                          w[k] == QLatin1String("EDITIONING")))
    ++k;
  if (k >= w.size()) return false;
  static const QSet<QString> units = {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                      QStringLiteral("PACKAGE"),  QStringLiteral("TRIGGER"),
                                      QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),
                                      QStringLiteral("JAVA")};
  return units.contains(w[k]);
}

bool isTriggerText(const QStringList &w) {
  int k = 0;
  if (w.value(k) != QLatin1String("CREATE")) return false;
  ++k;
  if (w.value(k) == QLatin1String("OR") && w.value(k + 1) == QLatin1String("REPLACE")) k += 2;
  while (w.value(k) == QLatin1String("EDITIONABLE") || w.value(k) == QLatin1String("NONEDITIONABLE")) ++k;
  return w.value(k) == QLatin1String("TRIGGER");
}

struct Code {
  const char *words;   // leading words
  StatementKind kind;
  int code;
};

// Longer prefixes come before shorter ones that share their first words.
// Function codes as the call interface reports them; 0 where it has none we use.
const Code kCodes[] = {
    {"SELECT", StatementKind::Query, 4},
    {"WITH", StatementKind::Query, 4},
    {"INSERT", StatementKind::Dml, 3},
    {"UPDATE", StatementKind::Dml, 5},
    {"DELETE", StatementKind::Dml, 9},
    {"MERGE", StatementKind::Dml, 189},
    {"BEGIN", StatementKind::PlSql, 34},
    {"DECLARE", StatementKind::PlSql, 34},
    {"<", StatementKind::PlSql, 34},
    {"CALL", StatementKind::PlSql, 170},
    {"COMMIT", StatementKind::Transaction, 54},
    {"ROLLBACK", StatementKind::Transaction, 55},
    {"SAVEPOINT", StatementKind::Transaction, 56},
    {"SET TRANSACTION", StatementKind::Transaction, 33},
    {"SET CONSTRAINTS", StatementKind::Transaction, 90},
    {"SET CONSTRAINT", StatementKind::Transaction, 90},
    {"SET ROLE", StatementKind::Session, 2},
    {"LOCK TABLE", StatementKind::Dml, 35},
    {"ALTER SESSION", StatementKind::Session, 52},
    {"ALTER SYSTEM", StatementKind::Other, 0},
    {"EXPLAIN", StatementKind::Other, 27},
    {"CREATE TABLE", StatementKind::Ddl, 1},
    {"CREATE GLOBAL TEMPORARY TABLE", StatementKind::Ddl, 1},
    {"CREATE VIEW", StatementKind::Ddl, 10},
    {"CREATE FORCE VIEW", StatementKind::Ddl, 10},
    {"CREATE NOFORCE VIEW", StatementKind::Ddl, 10},
    {"CREATE SEQUENCE", StatementKind::Ddl, 13},
    {"CREATE USER", StatementKind::Ddl, 19},
    {"CREATE ROLE", StatementKind::Ddl, 12},
    {"CREATE INDEX", StatementKind::Ddl, 20},
    {"CREATE UNIQUE INDEX", StatementKind::Ddl, 20},
    {"CREATE BITMAP INDEX", StatementKind::Ddl, 20},
    {"CREATE PROCEDURE", StatementKind::Ddl, 24},
    {"CREATE SYNONYM", StatementKind::Ddl, 30},
    {"CREATE PUBLIC SYNONYM", StatementKind::Ddl, 30},
    {"CREATE TRIGGER", StatementKind::Ddl, 59},
    {"CREATE TYPE BODY", StatementKind::Ddl, 81},
    {"CREATE TYPE", StatementKind::Ddl, 77},
    {"CREATE FUNCTION", StatementKind::Ddl, 91},
    {"CREATE PACKAGE BODY", StatementKind::Ddl, 97},
    {"CREATE PACKAGE", StatementKind::Ddl, 94},
    {"CREATE TABLESPACE", StatementKind::Ddl, 49},
    {"CREATE MATERIALIZED VIEW", StatementKind::Ddl, 74},
    {"CREATE DIRECTORY", StatementKind::Ddl, 157},
    {"CREATE LIBRARY", StatementKind::Ddl, 159},
    {"CREATE", StatementKind::Ddl, 0},
    {"ALTER TABLE", StatementKind::Ddl, 26},
    {"ALTER INDEX", StatementKind::Ddl, 41},
    {"ALTER SEQUENCE", StatementKind::Ddl, 14},
    {"ALTER USER", StatementKind::Ddl, 53},
    {"ALTER VIEW", StatementKind::Ddl, 88},
    {"ALTER TRIGGER", StatementKind::Ddl, 60},
    {"ALTER PROCEDURE", StatementKind::Ddl, 25},
    {"ALTER FUNCTION", StatementKind::Ddl, 92},
    {"ALTER PACKAGE", StatementKind::Ddl, 95},
    {"ALTER TYPE", StatementKind::Ddl, 80},
    {"ALTER TABLESPACE", StatementKind::Ddl, 50},
    {"ALTER", StatementKind::Ddl, 0},
    {"DROP TABLE", StatementKind::Ddl, 8},
    {"DROP VIEW", StatementKind::Ddl, 7},
    {"DROP SEQUENCE", StatementKind::Ddl, 16},
    {"DROP INDEX", StatementKind::Ddl, 21},
    {"DROP SYNONYM", StatementKind::Ddl, 31},
    {"DROP PUBLIC SYNONYM", StatementKind::Ddl, 31},
    {"DROP USER", StatementKind::Ddl, 11},
    {"DROP ROLE", StatementKind::Ddl, 6},
    {"DROP PROCEDURE", StatementKind::Ddl, 68},
    {"DROP FUNCTION", StatementKind::Ddl, 93},
    {"DROP PACKAGE BODY", StatementKind::Ddl, 99},
    {"DROP PACKAGE", StatementKind::Ddl, 96},
    {"DROP TRIGGER", StatementKind::Ddl, 61},
    {"DROP TYPE BODY", StatementKind::Ddl, 83},
    {"DROP TYPE", StatementKind::Ddl, 78},
    {"DROP TABLESPACE", StatementKind::Ddl, 51},
    {"DROP", StatementKind::Ddl, 0},
    {"TRUNCATE", StatementKind::Ddl, 85},
    {"RENAME", StatementKind::Ddl, 37},
    {"COMMENT", StatementKind::Ddl, 38},
    {"GRANT", StatementKind::Ddl, 28},
    {"REVOKE", StatementKind::Ddl, 29},
    {"ANALYZE", StatementKind::Ddl, 62},
    {"AUDIT", StatementKind::Ddl, 39},
    {"NOAUDIT", StatementKind::Ddl, 40},
    {"PURGE", StatementKind::Ddl, 0},
    {"FLASHBACK", StatementKind::Ddl, 0},
};

} // namespace

QList<SqlParamRef> SqlText::params(const QString &sql) {
  QList<SqlParamRef> out;
  const QList<Tok> toks = tokenize(sql);
  if (isTriggerText(leadingWords(sql, toks, 0, 6))) return out;
  for (const Tok &t : toks) {
    if (t.type != Tok::Bind) continue;
    SqlParamRef r;
    r.offset = t.pos;
    r.length = t.len;
    QString name = sql.mid(t.pos + 1, t.len - 1);
    if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
    else name = name.toUpper();
    r.name = name;
    out.append(r);
  }
  return out;
}

QStringList SqlText::paramNames(const QString &sql) {
  QStringList names;
  for (const SqlParamRef &r : params(sql))
    if (!names.contains(r.name)) names << r.name;
  return names;
}

QStringList SqlText::macroNames(const QString &sql) {
  QStringList names;
  for (const Tok &t : tokenize(sql)) {
    if (t.type != Tok::Macro) continue;
    QString n = sql.mid(t.pos, t.len);
    while (n.startsWith(QLatin1Char('&'))) n.remove(0, 1);
    n = n.toUpper();
    if (!names.contains(n)) names << n;
  }
  return names;
}

QString SqlText::expandMacros(const QString &sql, const QHash<QString, QString> &values) {
  const QList<Tok> toks = tokenize(sql);
  bool any = false;
  for (const Tok &t : toks)
    if (t.type == Tok::Macro) { any = true; break; }
  if (!any) return sql;
  QHash<QString, QString> upper;
  for (auto it = values.begin(); it != values.end(); ++it) upper.insert(it.key().toUpper(), it.value());
  QString out;
  out.reserve(sql.size());
  for (const Tok &t : toks) {
    if (t.type != Tok::Macro) {
      out += QStringView(sql).mid(t.pos, t.len);
      continue;
    }
    QString n = sql.mid(t.pos, t.len);
    while (n.startsWith(QLatin1Char('&'))) n.remove(0, 1);
    out += upper.value(n.toUpper());
  }
  return out;
}

StatementInfo SqlText::classify(const QString &sql) {
  StatementInfo info;
  const QList<Tok> toks = tokenize(sql);
  const QStringList w = leadingWords(sql, toks, 0, 6);
  if (w.isEmpty()) return info;
  info.keyword = w[0];
  QStringList ws = w;
  // CREATE OR REPLACE [EDITIONABLE] X is classified as CREATE X.
  if (ws.value(0) == QLatin1String("CREATE")) {
    if (ws.value(1) == QLatin1String("OR") && ws.value(2) == QLatin1String("REPLACE")) ws.erase(ws.begin() + 1, ws.begin() + 3);
    while (ws.value(1) == QLatin1String("EDITIONABLE") || ws.value(1) == QLatin1String("NONEDITIONABLE") ||
           ws.value(1) == QLatin1String("EDITIONING"))
      ws.removeAt(1);
  }
  const QString joined = ws.join(QLatin1Char(' '));
  for (const Code &c : kCodes) {
    const QLatin1String p(c.words);
    if (joined == p || joined.startsWith(p + QLatin1Char(' '))) {
      info.kind = c.kind;
      info.functionCode = c.code;
      return info;
    }
  }
  return info;
}

bool SqlText::isPlSqlUnit(const QString &sql) {
  const QList<Tok> toks = tokenize(sql);
  return plsqlStart(leadingWords(sql, toks, 0, 6));
}

QString SqlText::stripTrailingSemicolons(const QString &sql) {
  int e = int(sql.size());
  while (e > 0 && (sql[e - 1].isSpace() || sql[e - 1] == QLatin1Char(';'))) --e;
  return sql.left(e);
}

void SqlText::lineColumn(const QString &text, int offset, int *line, int *column) {
  int l = 1, c = 1;
  const int n = qMin(int(text.size()), qMax(0, offset));
  for (int i = 0; i < n; ++i) {
    if (text[i] == QLatin1Char('\n')) { ++l; c = 1; }
    else if (text[i] == QLatin1Char('\r')) {
      if (i + 1 < n && text[i + 1] == QLatin1Char('\n')) continue;
      ++l; c = 1;
    } else ++c;
  }
  if (line) *line = l;
  if (column) *column = c;
}

namespace {

const QSet<QString> &clientCommands() {
  static const QSet<QString> s = {
      "SET", "PROMPT", "PRO", "REM", "REMARK", "SHOW", "SHO", "SPOOL", "SPO", "DEFINE", "DEF",
      "UNDEFINE", "UNDEF", "WHENEVER", "DESC", "DESCRIBE", "EXEC", "EXECUTE", "CONNECT", "CONN",
      "DISCONNECT", "DISC", "PAUSE", "ACCEPT", "ACC", "COLUMN", "COL", "BREAK", "BRE", "COMPUTE",
      "TTITLE", "BTITLE", "CLEAR", "CL", "HOST", "START", "STA", "EXIT", "QUIT", "VARIABLE", "VAR",
      "PRINT", "PRI", "TIMING", "EDIT", "ED", "GET", "SAVE", "RUN", "L", "LIST", "APPEND", "CHANGE",
      "INPUT", "DEL", "PASSWORD", "RECOVER", "STARTUP", "SHUTDOWN", "ARCHIVE", "ATTRIBUTE", "COPY",
      "HELP", "STORE", "XQUERY"};
  return s;
}

bool aloneOnLine(const QString &s, int pos, int len) {
  for (int k = pos - 1; k >= 0 && s[k] != QLatin1Char('\n'); --k)
    if (!s[k].isSpace()) return false;
  for (int k = pos + len; k < s.size() && s[k] != QLatin1Char('\n'); ++k)
    if (!s[k].isSpace()) return false;
  return true;
}

int lineStart(const QString &s, int pos) {
  while (pos > 0 && s[pos - 1] != QLatin1Char('\n')) --pos;
  return pos;
}

} // namespace

QList<ScriptStatement> SqlText::splitScript(const QString &script) {
  QList<ScriptStatement> out;
  const QList<Tok> toks = tokenize(script);
  const int n = int(toks.size());
  int lineNo = 0, lineCountedTo = 0;
  auto lineOf = [&](int pos) {
    for (; lineCountedTo < pos; ++lineCountedTo)
      if (script[lineCountedTo] == QLatin1Char('\n')) ++lineNo;
    return lineNo;
  };
  auto addStatement = [&](ScriptStatement::Type type, int from, int to, const QString &cmd, bool terminated) {
    QString text = script.mid(from, to - from);
    int e = int(text.size());
    while (e > 0 && text[e - 1].isSpace()) --e;
    text.truncate(e);
    if (text.isEmpty()) return;
    ScriptStatement st;
    st.type = type;
    st.text = text;
    st.offset = from;
    st.line = lineOf(from);
    st.command = cmd;
    st.terminated = terminated;
    out.append(st);
  };

  int i = 0;
  while (i < n) {
    while (i < n && !significant(toks[i])) ++i;
    if (i >= n) break;
    const Tok &t0 = toks[i];
    const int start = t0.pos;

    // A '/' alone at the start re-runs the buffer in SQL*Plus; nothing to send.
    if (t0.type == Tok::Symbol && script[t0.pos] == QLatin1Char('/') && aloneOnLine(script, t0.pos, 1)) {
      ++i;
      continue;
    }
    const bool lineFirst = lineStart(script, start) == start ||
                           script.mid(lineStart(script, start), start - lineStart(script, start)).trimmed().isEmpty();
    const QStringList w = leadingWords(script, toks, i, 6);
    const QString first = w.value(0);
    bool client = false;
    if (lineFirst && t0.type == Tok::Word && clientCommands().contains(first)) {
      client = true;
      if (first == QLatin1String("SET")) {
        const QString second = w.value(1);
        if (second == QLatin1String("TRANSACTION") || second == QLatin1String("ROLE") ||
            second == QLatin1String("CONSTRAINT") || second == QLatin1String("CONSTRAINTS"))
          client = false;
      }
    }
    if (lineFirst && t0.type == Tok::Symbol && script[t0.pos] == QLatin1Char('@')) client = true;
    if (client) {
      // To the end of the line; a trailing '-' continues on the next line.
      int e = start;
      while (true) {
        while (e < script.size() && script[e] != QLatin1Char('\n')) ++e;
        QString line = script.mid(lineStart(script, e), e - lineStart(script, e)).trimmed();
        if (line.endsWith(QLatin1Char('-')) && e < script.size()) { ++e; continue; }
        break;
      }
      QString cmd = first.isEmpty() ? QStringLiteral("@") : first;
      // Trailing ';' of a command line is noise.
      int ce = e;
      while (ce > start && (script[ce - 1].isSpace() || script[ce - 1] == QLatin1Char(';'))) --ce;
      addStatement(ScriptStatement::Type::ClientCommand, start, ce, cmd, e < script.size());
      while (i < n && toks[i].pos < e) ++i;
      continue;
    }

    const bool plsql = plsqlStart(w);
    int end = -1, next = n;
    for (int k = i; k < n; ++k) {
      const Tok &t = toks[k];
      if (t.type != Tok::Symbol) continue;
      const QChar c = script[t.pos];
      if (!plsql && c == QLatin1Char(';')) {
        end = t.pos;
        next = k + 1;
        break;
      }
      if (c == QLatin1Char('/') && t.len == 1 && aloneOnLine(script, t.pos, 1)) {
        end = lineStart(script, t.pos);
        next = k + 1;
        break;
      }
    }
    const bool terminated = end >= 0;
    if (end < 0) end = int(script.size());
    addStatement(plsql ? ScriptStatement::Type::PlSql : ScriptStatement::Type::Sql, start, end, QString(), terminated);
    i = next;
  }
  return out;
}

} // namespace quarn

namespace quarn {

QString SqlText::firstTable(const QString &sql) {
  const QList<Tok> toks = tokenize(sql);
  int depth = 0;
  int i = 0;
  for (; i < toks.size(); ++i) {
    const Tok &t = toks[i];
    if (t.type == Tok::Symbol) {
      if (sql[t.pos] == QLatin1Char('(')) ++depth;
      else if (sql[t.pos] == QLatin1Char(')')) --depth;
    } else if (t.type == Tok::Word && depth == 0 &&
               sql.mid(t.pos, t.len).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
      ++i;
      break;
    }
  }
  QString name;
  for (; i < toks.size(); ++i) {
    const Tok &t = toks[i];
    if (!significant(t)) {
      if (!name.isEmpty()) break;
      continue;
    }
    if (t.type == Tok::Word || t.type == Tok::Quoted) {
      if (!name.isEmpty() && !name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char('@'))) break;
      name += sql.mid(t.pos, t.len);
    } else if (t.type == Tok::Symbol && (sql[t.pos] == QLatin1Char('.') || sql[t.pos] == QLatin1Char('@')) &&
               !name.isEmpty()) {
      name += sql[t.pos];
    } else {
      break;
    }
  }
  return name;
}

QString SqlText::quoteIdentifier(const QString &name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace quarn
