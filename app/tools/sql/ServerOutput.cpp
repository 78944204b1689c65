#include "ServerOutput.h"

#include "SqlTool.h"

#include "db/Session.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quarn::sqltool {

namespace {

struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

ServerOutputSetting &current() {
  static ServerOutputSetting s;
  return s;
}

QStringList words(const QString &text) { return text.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

bool isServerOutputWord(const QString &w) { return w.startsWith(QLatin1String("SERVEROUT")) && QStringLiteral("SERVEROUTPUT").startsWith(w); }

// The buffered lines, read in batches through a PL/SQL array bind.
QStringList fetchLines(Session &session) {
  return session.run([](DriverConnection &c) {
    QStringList out;
    for (;;) {
      QList<Param> ps;
      Param lines;
      lines.name = QStringLiteral("LINES");
      lines.direction = ParamDirection::Out;
      lines.type = DataType::Varchar2;
      lines.size = 32767;
      lines.isArray = true;
      lines.arraySize = 100;
      Param num;
      num.name = QStringLiteral("NUMLINES");
      num.direction = ParamDirection::InOut;
      num.type = DataType::Number;
      num.value = Value::integer(100);
      ps << lines << num;
      c.execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES); END;"), ps);
      const qint64 n = ps[1].value.toInt();
      for (int k = 0; k < ps[0].array.size() && k < n; ++k) out << ps[0].array[k].toString();
      if (n < 100) break;
    }
    return out;
  });
}

void apply(SqlToolContext &ctx, const ServerOutputSetting &s) {
  if (!ctx.session) return;
  const QString sql = s.on ? (s.size < 0 ? QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;")
                                         : QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(%1); END;").arg(s.size))
                           : QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;");
  ctx.session->run([&](DriverConnection &c) {
    QList<Param> none;
    c.execute(sql, none);
  });
}

bool handleCommand(SqlToolContext &ctx, const ScriptStatement &st) {
  const QStringList w = words(st.text);
  if (w.isEmpty()) return false;
  if ((w[0] == QLatin1String("SET")) && w.size() > 1 && isServerOutputWord(w[1])) {
    ServerOutputSetting s = current();
    QString problem;
    if (!parseServerOutput(w.mid(1).join(QLatin1Char(' ')), s, &problem)) {
      *ctx.err << problem << '\n';
      ctx.err->flush();
      return true;
    }
    try {
      apply(ctx, s);
      current() = s;
    } catch (const DbException &e) {
      *ctx.err << e.message() << '\n';
      ctx.err->flush();
    }
    return true;
  }
  if ((w[0] == QLatin1String("SHOW") || w[0] == QLatin1String("SHO")) && w.size() > 1 && isServerOutputWord(w[1])) {
    const ServerOutputSetting &s = current();
    ctx.messages() << (s.on ? QStringLiteral("serveroutput ON SIZE %1 FORMAT WORD_WRAPPED")
                                  .arg(s.size < 0 ? QStringLiteral("UNLIMITED") : QString::number(s.size))
                            : QStringLiteral("serveroutput OFF"))
                   << '\n';
    ctx.messages().flush();
    return true;
  }
  if ((w[0] == QLatin1String("EXEC") || w[0] == QLatin1String("EXECUTE")) && ctx.runner) {
    // EXEC call: the call in a block of its own, run like any other block
    QString call = st.text.trimmed();
    call = call.mid(int(call.indexOf(QRegularExpression(QStringLiteral("\\s")))) + 1).trimmed();
    while (call.endsWith(QLatin1Char(';'))) call.chop(1);
    if (call.isEmpty()) return false;
    ScriptStatement block = st;
    block.type = ScriptStatement::Type::PlSql;
    block.text = QStringLiteral("BEGIN ") + call + QStringLiteral("; END;");
    block.command.clear();
    ctx.runner->runStatement(block);
    return true;
  }
  return false;
}

void afterStatement(SqlToolContext &ctx, const StatementOutcome &) {
  if (!current().on || !ctx.session || !ctx.session->isConnected()) return;
  QStringList lines;
  try {
    lines = fetchLines(*ctx.session);
  } catch (const DbException &) {
    return;
  }
  for (const QString &l : lines) ctx.messages() << l << '\n';
  if (!lines.isEmpty()) ctx.messages().flush();
}

const bool registered = [] {
  SqlToolRegistry::addCommandHandler(handleCommand);
  SqlToolRegistry::addStatementHook(afterStatement);
  return true;
}();

} // namespace

bool parseServerOutput(const QString &setText, ServerOutputSetting &setting, QString *error) {
  const QStringList w = words(setText);
  if (w.isEmpty() || !isServerOutputWord(w[0])) return false;
  ServerOutputSetting s = setting;
  int k = 1;
  if (k < w.size() && w[k] == QLatin1String("ON")) s.on = true;
  else if (k < w.size() && w[k] == QLatin1String("OFF")) s.on = false;
  else {
    *error = SqlToolText::tr("SP2-0265: serveroutput must be set to ON or OFF");
    return false;
  }
  ++k;
  while (k < w.size()) {
    if (w[k] == QLatin1String("SIZE") || w[k] == QLatin1String("SIZ")) {
      if (k + 1 >= w.size()) {
        *error = SqlToolText::tr("SP2-0547: size option %1 out of range (2000 through 1000000)").arg(QString());
        return false;
      }
      if (w[k + 1] == QLatin1String("UNLIMITED") || w[k + 1] == QLatin1String("UNL")) {
        s.size = -1;
      } else {
        bool ok = false;
        const qint64 n = w[k + 1].toLongLong(&ok);
        if (!ok || n < 2000 || n > 1000000) {
          *error = SqlToolText::tr("SP2-0547: size option %1 out of range (2000 through 1000000)").arg(w[k + 1]);
          return false;
        }
        s.size = n;
      }
      k += 2;
    } else if (w[k] == QLatin1String("FORMAT") || w[k] == QLatin1String("FOR")) {
      k += 2; // WRAPPED / WORD_WRAPPED / TRUNCATED: lines are printed as they are
    } else {
      *error = SqlToolText::tr("SP2-0158: unknown SET SERVEROUTPUT option \"%1\"").arg(w[k]);
      return false;
    }
  }
  setting = s;
  return true;
}

} // namespace quarn::sqltool
