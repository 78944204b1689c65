#include "FormatCommand.h"

#include "SqlTool.h"

#include <QCoreApplication>
#include <QFile>

namespace quarn::sqltool {

namespace {

struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

bool readSource(const Source &s, QString *text, QString *error) {
  if (s.kind == Source::Text) {
    *text = s.value;
    return true;
  }
  QFile f;
  const bool opened = s.kind == Source::StandardInput ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(s.value), f.open(QIODevice::ReadOnly));
  if (!opened) {
    *error = SqlToolText::tr("cannot read %1: %2").arg(s.value, f.errorString());
    return false;
  }
  *text = QString::fromUtf8(f.readAll());
  return true;
}

int runFormat(SqlToolContext &ctx) {
  QList<Source> sources = ctx.args.sources;
  if (sources.isEmpty()) sources << Source{Source::StandardInput, QString()};
  int status = 0;
  for (const Source &s : sources) {
    QString text;
    QString problem;
    if (!readSource(s, &text, &problem)) {
      *ctx.err << "quarn-sql: " << problem << '\n';
      status = 1;
      continue;
    }
    const SqlFormatResult r = formatSqlText(text, formatOptionsFor(text));
    if (!r.ok) {
      // The text goes through unchanged, so a filter never loses it.
      *ctx.err << "quarn-sql: " << r.error.trimmed() << '\n';
      status = 1;
    }
    *ctx.out << r.text;
  }
  ctx.out->flush();
  ctx.err->flush();
  return status;
}

const bool registered = [] {
  SqlToolRegistry::addOption({QStringLiteral("--format"), QString(),
                              QStringLiteral("format the SQL (input, -e, -f) to standard output; no connection"),
                              false});
  SqlToolRegistry::addMode({QStringLiteral("--format"), false, runFormat});
  return true;
}();

} // namespace

SqlFormatOptions formatOptionsFor(const QString &text) {
  SqlFormatOptions o;
  const qsizetype cr = text.indexOf(QLatin1Char('\r'));
  const qsizetype lf = text.indexOf(QLatin1Char('\n'));
  if (cr >= 0 && (lf < 0 || cr < lf))
    o.lineBreak = lf == cr + 1 ? QStringLiteral("\r\n") : QStringLiteral("\r");
  else
    o.lineBreak = QStringLiteral("\n");
  o.bannerBreak = o.lineBreak;
  return o;
}

} // namespace quarn::sqltool
