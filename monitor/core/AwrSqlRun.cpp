/*
 * Runs one statement between two repository snapshots and fetches the SQL report for it, as HTML
 * and as text. run() goes through its steps in a fixed order: snapshot, the statement, the
 * session's previous SQL_ID, snapshot, database and instance ids, then the two reports. Progress
 * is reported and cancellation checked between steps and fetch batches. firstColumn() and number()
 * read one-column results through the driver's cursor in batches.
 */
#include "monitor/core/AwrSqlRun.h"

#include "db/DbError.h"
#include "db/Driver.h"
#include "monitor/core/AwrStatements.h"
#include "monitor/core/AwrText.h"

#include <QRegularExpression>

namespace quarn::AwrSqlRun {

namespace {

Param bind(const char *name, const Value &v) {
  Param p;
  p.name = QString::fromLatin1(name);
  p.value = v;
  return p;
}

void checkCancel(const std::function<bool()> &cancelled) {
  // The thrown code and message are ORA-01013's, so a cancel surfaces like a server-side cancel
  // and unwinds run() from whatever step it reached.
  if (cancelled && cancelled()) throw DbException(1013, QStringLiteral("user requested cancel of current operation"));
}

// Every row's first column as text.
QStringList firstColumn(DriverConnection &c, const QString &sql, QList<Param> params, const std::function<bool()> &cancelled) {
  QStringList out;
  ExecResult r = c.execute(sql, params);
  // A statement that opens no cursor yields an empty list.
  if (!r.cursor) return out;
  std::vector<Row> rows;
  bool more = true;
  while (more) {
    checkCancel(cancelled);
    rows.clear();
    more = r.cursor->fetch(500, rows);
    // A row with no columns, or a NULL first column, gives an empty string, so the list keeps one
    // entry per row.
    for (const Row &row : rows) out << (row.empty() || row[0].isNull() ? QString() : row[0].toString());
  }
  r.cursor->close();
  return out;
}

qint64 number(DriverConnection &c, const QString &sql) {
  const QStringList v = firstColumn(c, sql, {}, {});
  // No rows gives 0, as does text that does not parse as an integer.
  return v.isEmpty() ? 0 : v.first().toLongLong();
}

} // namespace

bool isQuery(const QString &statement) {
  // comments and opening parentheses before the first word do not count
  static const QRegularExpression lead(QStringLiteral("^(\\s+|--[^\\n]*\\n?|/\\*.*?\\*/|\\()*"), QRegularExpression::DotMatchesEverythingOption);
  const QString rest = statement.mid(int(lead.match(statement).capturedLength()));
  // \b requires the keyword to end there, so a leading word such as "SELECTION" does not match.
  static const QRegularExpression first(QStringLiteral("^(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
  return first.match(rest).hasMatch();
}

QString previousSqlId() { return QStringLiteral("SELECT PREV_SQL_ID FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV', 'SID')"); }

Result run(DriverConnection &c, const QString &statement, const std::function<void(int)> &progress, const std::function<bool()> &cancelled) {
  auto step = [&](int p) {
    if (progress) progress(p);
    checkCancel(cancelled);
  };
  Result out;
  step(20);
  out.beginSnap = number(c, AwrStatements::createSnapshot());
  step(30);
  {
    QList<Param> none;
    ExecResult r = c.execute(statement, none);
    if (r.cursor) {
      std::vector<Row> rows;
      bool more = true;
      while (more) {
        checkCancel(cancelled);
        rows.clear();
        more = r.cursor->fetch(1000, rows);
        // Rows are only counted, not kept, so a large result costs no memory.
        out.rows += qint64(rows.size());
      }
      r.cursor->close();
    } else {
      out.rows = r.rowsAffected;
    }
  }
  step(60);
  // read before anything else runs on the session
  const QStringList id = firstColumn(c, previousSqlId(), {}, {});
  out.sqlId = id.isEmpty() ? QString() : id.first();
  // Stops before the second snapshot when no SQL_ID came back, since the report is keyed by it.
  if (out.sqlId.isEmpty()) throw DbException(20200, QStringLiteral("the session did not report the statement's SQL_ID"));
  out.endSnap = number(c, AwrStatements::createSnapshot());
  step(70);
  const qint64 dbid = number(c, AwrStatements::databaseId());
  const qint64 inst = number(c, QStringLiteral("SELECT INSTANCE_NUMBER FROM V$INSTANCE"));
  // Builds a fresh bind list for each report query, after the ids and both snapshot numbers are
  // known.
  auto params = [&] {
    return QList<Param>{bind("DBID", Value::integer(dbid)), bind("INSTANCE_NUMBER", Value::integer(inst)), bind("BEGIN_SNAP", Value::integer(out.beginSnap)),
                        bind("END_SNAP", Value::integer(out.endSnap)), bind("SQL_ID", Value::text(out.sqlId))};
  };
  out.html = AwrText::joinRows(firstColumn(c, AwrStatements::awrSqlReport(AwrStatements::ReportForm::Html), params(), cancelled));
  step(90);
  out.text = AwrText::joinRows(firstColumn(c, AwrStatements::awrSqlReport(AwrStatements::ReportForm::Text), params(), cancelled), QStringLiteral("\n"));
  if (progress) progress(100);
  return out;
}

} // namespace quarn::AwrSqlRun
