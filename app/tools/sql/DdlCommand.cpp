#include "DdlCommand.h"

#include "SqlTool.h"

#include "db/Session.h"
#include "schema/core/ObjectScript.h"

#include <QCoreApplication>

namespace quarn::sqltool {

namespace {

struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

// Splits at unquoted occurrences of sep.
QStringList splitOutsideQuotes(const QString &text, QChar sep) {
  QStringList parts;
  QString cur;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == sep && !quoted) {
      parts << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts << cur;
  return parts;
}

QString identifier(const QString &part) {
  const QString t = part.trimmed();
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
    return t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return t.toUpper();
}

int runDdl(SqlToolContext &ctx) {
  QTextStream &out = *ctx.out;
  QTextStream &err = *ctx.err;
  DdlTarget target;
  QString problem;
  if (!parseDdlTarget(ctx.args.value(QStringLiteral("--ddl")), target, &problem)) {
    err << "quarn-sql: " << problem << '\n';
    return 2;
  }
  if (target.owner.isEmpty()) target.owner = ctx.session->connectedUser();
  DdlContext dc;
  dc.session = ctx.session;
  QString type = target.type;
  if (type.isEmpty()) {
    try {
      const QStringList types = objectTypesOf(dc, target.owner, target.name);
      if (types.isEmpty()) {
        err << "quarn-sql: " << SqlToolText::tr("%1.%2: no such object").arg(target.owner, target.name) << '\n';
        return 1;
      }
      type = types.first();
    } catch (const DbException &e) {
      err << e.message() << '\n';
      return 1;
    }
  }
  const QString script = MakeObjectScript(dc, target.owner, target.name, type, ScriptOptions::all());
  // A script that holds no statement is the routine's failure comment.
  if (splitGeneratedScript(script).isEmpty() && script.startsWith(QLatin1String("-- "))) {
    err << QString(script).replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
    return 1;
  }
  // The scripts end their lines with CR alone; a terminal and text tools want LF.
  QString text = script;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  out << text << '\n';
  out.flush();
  return 0;
}

const bool registered = [] {
  SqlToolRegistry::addOption({QStringLiteral("--ddl"), QStringLiteral("OWNER.NAME[:TYPE]"),
                              QStringLiteral("print the script that re-creates an object"), true});
  SqlToolRegistry::addMode({QStringLiteral("--ddl"), true, runDdl});
  return true;
}();

} // namespace

bool parseDdlTarget(const QString &text, DdlTarget &target, QString *error) {
  auto fail = [&](const QString &m) {
    if (error) *error = m;
    return false;
  };
  QStringList byColon = splitOutsideQuotes(text.trimmed(), QLatin1Char(':'));
  target = DdlTarget();
  if (byColon.size() > 1) {
    target.type = byColon.takeLast().simplified().toUpper();
    if (target.type.isEmpty()) return fail(SqlToolText::tr("--ddl: the type after ':' is empty"));
  }
  const QStringList parts = splitOutsideQuotes(byColon.join(QLatin1Char(':')), QLatin1Char('.'));
  if (parts.size() > 2) return fail(SqlToolText::tr("--ddl: expected OWNER.NAME[:TYPE], got %1").arg(text));
  target.name = identifier(parts.last());
  if (parts.size() == 2) target.owner = identifier(parts.first());
  if (target.name.isEmpty() || (parts.size() == 2 && target.owner.isEmpty()))
    return fail(SqlToolText::tr("--ddl: expected OWNER.NAME[:TYPE], got %1").arg(text));
  return true;
}

} // namespace quarn::sqltool
