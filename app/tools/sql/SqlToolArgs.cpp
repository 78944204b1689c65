#include "SqlTool.h"

#include "db/Driver.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <termios.h>
#include <unistd.h>
#include <fcntl.h>

namespace quarn::sqltool {

namespace {
template <class T> QList<T> &list() {
  static QList<T> l;
  return l;
}
struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};
} // namespace

void SqlToolRegistry::addOption(const ToolOption &o) { list<ToolOption>().append(o); }
void SqlToolRegistry::addMode(const ToolMode &m) { list<ToolMode>().append(m); }
void SqlToolRegistry::addCommandHandler(const CommandHandler &h) { list<CommandHandler>().append(h); }
void SqlToolRegistry::addStatementHook(const StatementHook &h) { list<StatementHook>().append(h); }
const QList<ToolOption> &SqlToolRegistry::options() { return list<ToolOption>(); }
const QList<ToolMode> &SqlToolRegistry::modes() { return list<ToolMode>(); }
const QList<CommandHandler> &SqlToolRegistry::commandHandlers() { return list<CommandHandler>(); }
const QList<StatementHook> &SqlToolRegistry::statementHooks() { return list<StatementHook>(); }

QString usage() {
  QString u = QStringLiteral(
      "Usage: quarn-sql [--csv] CONNECT [-e SQL]... [-f FILE]...\n"
      "\n"
      "Runs SQL statements and prints what the database answers. Without -e and -f\n"
      "the statements are read from standard input. Statements end with ';', PL/SQL\n"
      "blocks with '/' alone on a line.\n"
      "\n"
      "CONNECT is user[/password]@target [AS SYSDBA|SYSOPER|SYSASM], target one of\n"
      "  embedded              the sample database of this user (the default)\n"
      "  embedded:PATH         an embedded database file (created when missing)\n"
      "  host:port:SID, host:port:SN=service, host:port/service, host/service\n"
      "                        an Oracle server through its listener (Oracle Net)\n"
      "  ALIAS                 an alias of the names file: $TNS_ADMIN/tnsnames.ora,\n"
      "                        else $ORACLE_HOME/network/admin/tnsnames.ora\n"
      "  \"(DESCRIPTION=...)\"   a connect descriptor\n"
      "Without a password it is asked for on the terminal, or taken from the\n"
      "environment variable QUARN_PASSWORD when there is no terminal.\n"
      "\n"
      "Options:\n"
      "  --csv        print rows as CSV (RFC 4180, NULL as empty), several results\n"
      "               apart by a blank line; every other text goes to stderr\n"
      "  -e SQL       run the statements in SQL\n"
      "  -f FILE      run the statements in FILE ('-' for standard input)\n"
      "  -h, --help   show this help\n");
  for (const ToolOption &o : SqlToolRegistry::options()) {
    QString head = o.name;
    if (o.takesValue) head += QLatin1Char(' ') + o.valueName;
    u += QStringLiteral("  %1 %2\n").arg(head, -12).arg(o.help);
  }
  u += QStringLiteral("\nThe exit status is 0 when every statement succeeded, 1 otherwise.\n");
  return u;
}

bool parseArgs(const QStringList &argv, Args &args, QString *error) {
  auto fail = [&](const QString &m) {
    if (error) *error = m;
    return false;
  };
  for (int i = 1; i < argv.size(); ++i) {
    const QString a = argv[i];
    auto value = [&](QString &v) {
      if (i + 1 >= argv.size()) return false;
      v = argv[++i];
      return true;
    };
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
      args.help = true;
    } else if (a == QLatin1String("--csv")) {
      args.csv = true;
    } else if (a == QLatin1String("-e")) {
      Source s;
      if (!value(s.value)) return fail(SqlToolText::tr("-e needs an SQL text"));
      s.kind = Source::Text;
      args.sources << s;
    } else if (a == QLatin1String("-f")) {
      Source s;
      if (!value(s.value)) return fail(SqlToolText::tr("-f needs a file name"));
      s.kind = s.value == QLatin1String("-") ? Source::StandardInput : Source::File;
      args.sources << s;
    } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      // Registered options, also as --name=value.
      QString name = a, inlineValue;
      bool hasInline = false;
      const int eq = int(a.indexOf(QLatin1Char('=')));
      if (a.startsWith(QLatin1String("--")) && eq > 0) {
        name = a.left(eq);
        inlineValue = a.mid(eq + 1);
        hasInline = true;
      }
      const ToolOption *opt = nullptr;
      for (const ToolOption &o : SqlToolRegistry::options())
        if (o.name == name) opt = &o;
      if (!opt) return fail(SqlToolText::tr("unknown option %1").arg(a));
      QString v;
      if (opt->takesValue) {
        if (hasInline) v = inlineValue;
        else if (!value(v)) return fail(SqlToolText::tr("%1 needs a value (%2)").arg(name, opt->valueName));
      } else if (hasInline) {
        return fail(SqlToolText::tr("%1 takes no value").arg(name));
      }
      args.options[name] << v;
    } else if (args.connect.isEmpty()) {
      args.connect = a;
    } else {
      return fail(SqlToolText::tr("unexpected argument %1 (SQL goes after -e)").arg(a));
    }
  }
  return true;
}

bool parseConnect(const QString &textIn, ConnectTarget &t, QString *error) {
  auto fail = [&](const QString &m) {
    if (error) *error = m;
    return false;
  };
  QString text = textIn.trimmed();
  static const QRegularExpression asMode(QStringLiteral("\\s+AS\\s+(SYSDBA|SYSOPER|SYSASM)$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = asMode.match(text);
  t.mode = int(ConnectMode::Normal);
  if (m.hasMatch()) {
    const QString w = m.captured(1).toUpper();
    t.mode = int(w == QLatin1String("SYSDBA") ? ConnectMode::SysDBA
                 : w == QLatin1String("SYSOPER") ? ConnectMode::SysOper : ConnectMode::SysASM);
    text.truncate(m.capturedStart());
  }
  // The password may contain '@'; the target follows the last one.
  const int at = int(text.lastIndexOf(QLatin1Char('@')));
  if (at <= 0) return fail(SqlToolText::tr("CONNECT must be user[/password]@target, e.g. scott@embedded"));
  const QString cred = text.left(at);
  t.server = text.mid(at + 1).trimmed();
  if (t.server.size() >= 2 && t.server.startsWith(QLatin1Char('"')) && t.server.endsWith(QLatin1Char('"')))
    t.server = t.server.mid(1, t.server.size() - 2).trimmed();
  if (t.server.isEmpty()) return fail(SqlToolText::tr("no target after '@' in %1").arg(textIn));
  const bool embedded = t.server.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0 ||
                        t.server.startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive);
  t.driver = embedded ? QStringLiteral("embedded") : QStringLiteral("net");
  // host:port:SID, easy connect and descriptors are direct; a plain word is an alias.
  t.direct = embedded || t.server.contains(QLatin1Char(':')) || t.server.contains(QLatin1Char('/')) ||
             t.server.startsWith(QLatin1Char('('));
  const int slash = int(cred.indexOf(QLatin1Char('/')));
  if (slash >= 0) {
    t.user = cred.left(slash);
    t.password = cred.mid(slash + 1);
    t.passwordGiven = true;
  } else {
    t.user = cred;
  }
  if (t.user.isEmpty()) return fail(SqlToolText::tr("no user name in %1").arg(textIn));
  return true;
}

namespace {

QString readLineNoEcho(int fd, FILE *prompt, const QString &text, bool *ok) {
  fputs(text.toLocal8Bit().constData(), prompt);
  fflush(prompt);
  termios old{};
  const bool tty = tcgetattr(fd, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  QByteArray line;
  char c;
  *ok = false;
  while (::read(fd, &c, 1) == 1) {
    *ok = true;
    if (c == '\n' || c == '\r') break;
    line.append(c);
  }
  if (tty) tcsetattr(fd, TCSAFLUSH, &old);
  fputs("\n", prompt);
  fflush(prompt);
  return QString::fromLocal8Bit(line);
}

} // namespace

bool readPassword(const QString &prompt, QString &password, QString *error) {
  bool ok = false;
  if (isatty(STDIN_FILENO)) {
    password = readLineNoEcho(STDIN_FILENO, stderr, prompt, &ok);
    if (ok) return true;
  }
  const QByteArray env = qgetenv("QUARN_PASSWORD");
  if (!env.isNull()) {
    password = QString::fromLocal8Bit(env);
    return true;
  }
  // Statements come from a pipe, but a terminal may still be there.
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (fd >= 0) {
    FILE *f = fdopen(dup(fd), "w");
    password = readLineNoEcho(fd, f ? f : stderr, prompt, &ok);
    if (f) fclose(f);
    ::close(fd);
    if (ok) return true;
  }
  if (error) *error = SqlToolText::tr("no password given, no terminal to ask on, and QUARN_PASSWORD is not set");
  return false;
}

} // namespace quarn::sqltool
