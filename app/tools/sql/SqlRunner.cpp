#include "SqlTool.h"

#include "db/RowStore.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace quarn::sqltool {

namespace {

struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

// Columns a character takes on a terminal: East Asian wide and full-width
// characters take two, combining marks none.
int charWidth(char32_t c) {
  if (c == 0) return 0;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
      (c >= 0x20000 && c <= 0x3FFFD))
    return 2;
  return 1;
}

int displayWidth(const QString &s) {
  int w = 0;
  for (char32_t c : s.toUcs4()) w += charWidth(c);
  return w;
}

// Control characters would break the table's lines.
QString forTable(const QString &s) {
  QString r = s;
  for (QChar &c : r)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  return r;
}

QString csvField(const QString &s) {
  if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
      s.contains(QLatin1Char('\r'))) {
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
  }
  return s;
}

QString rowsText(qint64 n, const char *what) {
  return n == 1 ? SqlToolText::tr("1 row %1.").arg(QLatin1String(what)) : SqlToolText::tr("%1 rows %2.").arg(n).arg(QLatin1String(what));
}

// SQL*Plus-like feedback for statements without rows.
QString feedback(const StatementInfo &info, qint64 rows) {
  switch (info.functionCode) {
  case 3: return rowsText(rows, "created");
  case 5: return rowsText(rows, "updated");
  case 9: return rowsText(rows, "deleted");
  case 189: return rowsText(rows, "merged");
  case 1: return SqlToolText::tr("Table created.");
  case 10: return SqlToolText::tr("View created.");
  case 12: return SqlToolText::tr("Role created.");
  case 13: return SqlToolText::tr("Sequence created.");
  case 19: return SqlToolText::tr("User created.");
  case 20: return SqlToolText::tr("Index created.");
  case 24: return SqlToolText::tr("Procedure created.");
  case 30: return SqlToolText::tr("Synonym created.");
  case 59: return SqlToolText::tr("Trigger created.");
  case 77: return SqlToolText::tr("Type created.");
  case 81: return SqlToolText::tr("Type body created.");
  case 91: return SqlToolText::tr("Function created.");
  case 94: return SqlToolText::tr("Package created.");
  case 97: return SqlToolText::tr("Package body created.");
  case 26: return SqlToolText::tr("Table altered.");
  case 41: return SqlToolText::tr("Index altered.");
  case 14: return SqlToolText::tr("Sequence altered.");
  case 53: return SqlToolText::tr("User altered.");
  case 8: return SqlToolText::tr("Table dropped.");
  case 7: return SqlToolText::tr("View dropped.");
  case 16: return SqlToolText::tr("Sequence dropped.");
  case 21: return SqlToolText::tr("Index dropped.");
  case 31: return SqlToolText::tr("Synonym dropped.");
  case 11: return SqlToolText::tr("User dropped.");
  case 68: return SqlToolText::tr("Procedure dropped.");
  case 93: return SqlToolText::tr("Function dropped.");
  case 96: return SqlToolText::tr("Package dropped.");
  case 61: return SqlToolText::tr("Trigger dropped.");
  case 85: return SqlToolText::tr("Table truncated.");
  case 37: return SqlToolText::tr("Table renamed.");
  case 38: return SqlToolText::tr("Comment created.");
  case 28: return SqlToolText::tr("Grant succeeded.");
  case 29: return SqlToolText::tr("Revoke succeeded.");
  case 54: return SqlToolText::tr("Commit complete.");
  case 55: return SqlToolText::tr("Rollback complete.");
  case 56: return SqlToolText::tr("Savepoint created.");
  case 52: return SqlToolText::tr("Session altered.");
  case 34: return SqlToolText::tr("PL/SQL procedure successfully completed.");
  case 170: return SqlToolText::tr("Call completed.");
  default: break;
  }
  if (info.kind == StatementKind::Dml) return rowsText(rows, "processed");
  return SqlToolText::tr("Statement processed.");
}

} // namespace

SqlRunner::SqlRunner(SqlToolContext &ctx) : ctx_(ctx) { ctx_.runner = this; }

void SqlRunner::message(const QString &text) {
  QTextStream &s = ctx_.messages();
  s << text << '\n';
  if (!ctx_.args.csv) s << '\n';   // a blank line between one statement's output and the next
  s.flush();
}

void SqlRunner::reportError(const DbError &e, const ScriptStatement &st, const QString &origin) {
  QTextStream &err = *ctx_.err;
  const QString where = origin.isEmpty() ? QString() : SqlToolText::tr(" in %1").arg(origin);
  if (e.offset >= 0) {
    int line = 1, col = 1;
    SqlText::lineColumn(st.text, e.offset, &line, &col);
    err << SqlToolText::tr("ERROR at line %1, column %2 (offset %3)%4:").arg(st.line + line).arg(col).arg(e.offset).arg(where) << '\n';
  } else {
    err << SqlToolText::tr("ERROR in the statement at line %1%2:").arg(st.line + 1).arg(where) << '\n';
  }
  err << (e.message.isEmpty() ? SqlToolText::tr("unknown error") : e.message) << '\n';
  err.flush();
}

void SqlRunner::printQuery(const QString &sql) {
  Session *s = ctx_.session;
  // The cursor stays on the session's worker: created, fetched from and
  // destroyed only inside run().
  std::unique_ptr<DriverCursor> cursor;
  QList<Column> cols;
  RowStore rows;
  const bool csv = ctx_.args.csv;
  QTextStream &out = *ctx_.out;
  const int batch = 5000;
  auto fetchBatch = [&](RowBatch &b) {
    return s->run([&](DriverConnection &) { return cursor->fetchInto(batch, b); });
  };
  struct Opened {
    std::unique_ptr<DriverCursor> c;
    QList<Column> cols;
  };
  Opened o = s->run([&](DriverConnection &c) {
    QList<Param> none;
    ExecResult r = c.execute(sql, none);
    Opened x;
    if (r.cursor) x.cols = r.cursor->columns();
    x.c = std::move(r.cursor);
    return x;
  });
  cursor = std::move(o.c);
  cols = o.cols;
  auto release = [&] {
    if (cursor) s->run([&](DriverConnection &) { cursor.reset(); });
  };
  if (!cursor) return;
  rows.reset(int(cols.size()));
  qint64 total = 0;
  try {
    if (csv) {
      // Several results are separated by a blank line; one result is a
      // plain CSV file.
      if (csvWritten_) out << "\r\n";
      csvWritten_ = true;
      QStringList head;
      for (const Column &c : cols) head << csvField(c.name);
      out << head.join(QLatin1Char(',')) << "\r\n";
      QString cell;
      bool more = true;
      while (more) {
        RowBatch b(int(cols.size()));
        more = fetchBatch(b);
        RowStore part(int(cols.size()));
        part.appendBatch(std::move(b));
        for (int r = 0; r < part.rowCount(); ++r) {
          for (int c = 0; c < cols.size(); ++c) {
            if (c) out << ',';
            part.textAt(r, c, cell);
            out << csvField(cell);
          }
          out << "\r\n";
        }
        total += part.rowCount();
        out.flush();
      }
    } else {
      bool more = true;
      while (more) {
        RowBatch b(int(cols.size()));
        more = fetchBatch(b);
        rows.appendBatch(std::move(b));
      }
      total = rows.rowCount();
      std::vector<int> width(size_t(cols.size()));
      std::vector<bool> right(size_t(cols.size()));
      QString cell;
      for (int c = 0; c < cols.size(); ++c) {
        width[size_t(c)] = displayWidth(cols[c].name);
        right[size_t(c)] = isNumericType(cols[c].type);
      }
      for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
          rows.textAt(r, c, cell);
          width[size_t(c)] = qMax(width[size_t(c)], displayWidth(forTable(cell)));
        }
      auto pad = [&](const QString &s, int c) -> QString {
        const int fill = width[size_t(c)] - displayWidth(s);
        const QString sp(qMax(0, fill), QLatin1Char(' '));
        return right[size_t(c)] ? sp + s : s + sp;
      };
      QStringList line;
      for (int c = 0; c < cols.size(); ++c) line << pad(cols[c].name, c);
      out << line.join(QLatin1Char(' ')).trimmed() << '\n';
      line.clear();
      for (int c = 0; c < cols.size(); ++c) line << QString(width[size_t(c)], QLatin1Char('-'));
      out << line.join(QLatin1Char(' ')) << '\n';
      for (int r = 0; r < rows.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < cols.size(); ++c) {
          rows.textAt(r, c, cell);
          line << pad(forTable(cell), c);
        }
        // Trailing blanks of the last column are noise.
        QString l = line.join(QLatin1Char(' '));
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        out << l << '\n';
      }
      out << '\n';
      out.flush();
    }
  } catch (...) {
    try {
      release();
    } catch (...) {
    }
    throw;
  }
  release();
  message(total == 0 ? SqlToolText::tr("no rows selected") : rowsText(total, "selected"));
}

bool SqlRunner::handleCommand(const ScriptStatement &st) {
  for (const CommandHandler &h : SqlToolRegistry::commandHandlers())
    if (h(ctx_, st)) return true;
  const QString cmd = st.command;
  if (cmd == QLatin1String("PROMPT") || cmd == QLatin1String("PRO")) {
    ctx_.messages() << st.text.section(QRegularExpression(QStringLiteral("\\s+")), 1) << '\n';
    ctx_.messages().flush();
  } else if (cmd == QLatin1String("REM") || cmd == QLatin1String("REMARK")) {
  } else if (cmd == QLatin1String("EXIT") || cmd == QLatin1String("QUIT")) {
    exit_ = true;
  } else {
    *ctx_.err << SqlToolText::tr("Command not supported here, ignored: %1").arg(st.text.section(QLatin1Char('\n'), 0, 0)) << '\n';
    ctx_.err->flush();
  }
  return true;
}

bool SqlRunner::runStatement(const ScriptStatement &st, const QString &origin) {
  if (st.type == ScriptStatement::Type::ClientCommand) return handleCommand(st);
  StatementOutcome outcome;
  outcome.statement = st;
  const StatementInfo info = SqlText::classify(st.text);
  try {
    if (info.returnsRows()) {
      printQuery(st.text);
    } else {
      struct Res {
        qint64 rows;
        bool hadCursor;
        QStringList warnings;
      };
      const Res r = ctx_.session->run([&](DriverConnection &c) {
        QList<Param> none;
        ExecResult e = c.execute(st.text, none);
        const bool cur = bool(e.cursor);
        e.cursor.reset();
        return Res{e.rowsAffected, cur, e.warnings};
      });
      if (r.hadCursor) {
        // A statement that turned out to return rows (a WITH FUNCTION, a
        // driver-specific command): show them like a query.
        printQuery(st.text);
      } else {
        message(feedback(info, r.rows));
        outcome.rows = r.rows;
      }
      for (const QString &w : r.warnings) *ctx_.err << w << '\n';
      ctx_.err->flush();
    }
  } catch (const DbException &e) {
    outcome.failed = true;
    outcome.error = e.error();
    reportError(e.error(), st, origin);
  } catch (const std::exception &e) {
    outcome.failed = true;
    outcome.error.message = QString::fromLocal8Bit(e.what());
    reportError(outcome.error, st, origin);
  }
  if (outcome.failed) failed_ = true;
  for (const StatementHook &h : SqlToolRegistry::statementHooks()) h(ctx_, outcome);
  return !outcome.failed;
}

bool SqlRunner::runScript(const QString &text, const QString &origin) {
  bool ok = true;
  for (const ScriptStatement &st : SqlText::splitScript(text)) {
    if (exit_) break;
    ok = runStatement(st, origin) && ok;
  }
  return ok;
}

bool SqlRunner::runStream(QTextStream &in, bool interactive) {
  bool ok = true;
  QString buffer;
  int baseLine = 0;   // line of buffer's start in the input
  auto prompt = [&] {
    if (!interactive) return;
    *ctx_.err << (buffer.trimmed().isEmpty() ? QStringLiteral("SQL> ") : QStringLiteral("  ... "));
    ctx_.err->flush();
  };
  prompt();
  while (!exit_) {
    QString line;
    if (!in.readLineInto(&line)) break;
    buffer += line + QLatin1Char('\n');
    const QList<ScriptStatement> st = SqlText::splitScript(buffer);
    int keepFrom = -1;
    for (const ScriptStatement &s : st) {
      if (!s.terminated) {
        keepFrom = s.offset;
        break;
      }
      ScriptStatement abs = s;
      abs.line += baseLine;
      ok = runStatement(abs) && ok;
      if (exit_) break;
    }
    if (keepFrom < 0) {
      baseLine += int(buffer.count(QLatin1Char('\n')));
      buffer.clear();
    } else {
      baseLine += int(buffer.left(keepFrom).count(QLatin1Char('\n')));
      buffer = buffer.mid(keepFrom);
    }
    prompt();
  }
  if (!exit_ && !buffer.trimmed().isEmpty()) {
    for (const ScriptStatement &s : SqlText::splitScript(buffer)) {
      ScriptStatement abs = s;
      abs.line += baseLine;
      ok = runStatement(abs) && ok;
      if (exit_) break;
    }
  }
  if (interactive) *ctx_.err << '\n';
  return ok;
}

} // namespace quarn::sqltool
