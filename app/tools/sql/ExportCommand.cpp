// quarn-sql --export FILE: runs the query of -e/-f and writes its rows with
// the program's export writers; the format comes from FILE's extension.
//
//   quarn-sql scott/tiger@embedded --export emp.xlsx -e "SELECT * FROM EMP"

#include "SqlTool.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/SqlText.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/RowSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quarn::sqltool {

namespace {

struct SqlToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

bool readAll(const QList<Source> &sources, QString *text, QString *error) {
  for (const Source &s : sources) {
    if (s.kind == Source::Text) {
      *text += s.value + QLatin1Char('\n');
      continue;
    }
    QFile f;
    const bool ok = s.kind == Source::StandardInput ? f.open(stdin, QIODevice::ReadOnly)
                                                    : (f.setFileName(s.value), f.open(QIODevice::ReadOnly));
    if (!ok) {
      *error = SqlToolText::tr("cannot read %1: %2").arg(s.value, f.errorString());
      return false;
    }
    *text += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
  }
  return true;
}

int runExport(SqlToolContext &ctx) {
  QTextStream &err = *ctx.err;
  const Args &a = ctx.args;
  QString text, problem;
  QList<Source> sources = a.sources;
  if (sources.isEmpty()) sources << Source{Source::StandardInput, QString()};
  if (!readAll(sources, &text, &problem)) {
    err << "quarn-sql: " << problem << '\n';
    return 2;
  }
  QList<ScriptStatement> statements;
  for (const ScriptStatement &st : SqlText::splitScript(text))
    if (st.type != ScriptStatement::Type::ClientCommand) statements << st;
  if (statements.size() != 1) {
    err << "quarn-sql: " << SqlToolText::tr("--export takes exactly one query (-e or -f), %1 given").arg(statements.size()) << '\n';
    return 2;
  }

  transfer::ExportRequest req;
  req.fileName = QFileInfo(a.value(QStringLiteral("--export"))).absoluteFilePath();
  if (a.has(QStringLiteral("--export-format"))) {
    req.format = transfer::formatForFileName(QStringLiteral("x.") + a.value(QStringLiteral("--export-format")));
    if (req.format == transfer::ExportFormat::Unknown) {
      err << "quarn-sql: " << SqlToolText::tr("unknown export format %1").arg(a.value(QStringLiteral("--export-format"))) << '\n';
      return 2;
    }
  }
  transfer::ExportOptions &o = req.options;
  o.title = a.has(QStringLiteral("--title")) ? a.value(QStringLiteral("--title")) : QFileInfo(req.fileName).completeBaseName();
  o.subtitle = statements.first().text;
  o.writeTitle = a.has(QStringLiteral("--title"));
  o.writeHeader = !a.has(QStringLiteral("--no-header"));
  o.landscape = a.has(QStringLiteral("--landscape"));
  o.appendToTable = a.has(QStringLiteral("--append"));
  if (a.has(QStringLiteral("--encoding"))) o.encoding = a.value(QStringLiteral("--encoding"));
  if (a.has(QStringLiteral("--separator"))) {
    const QString s = a.value(QStringLiteral("--separator"));
    o.separator = s == QLatin1String("\\t") || s == QLatin1String("tab") ? QChar(u'\t') : s.isEmpty() ? QChar(u',') : s.at(0);
  }
  if (a.has(QStringLiteral("--sheet-rows"))) {
    bool ok = false;
    o.rowsPerSheet = a.value(QStringLiteral("--sheet-rows")).toInt(&ok);
    if (!ok || o.rowsPerSheet < 1) {
      err << "quarn-sql: " << SqlToolText::tr("--sheet-rows needs a positive number") << '\n';
      return 2;
    }
  }

  const bool quiet = a.has(QStringLiteral("--quiet"));
  transfer::ExportJob job(req, std::make_unique<transfer::StatementSource>(ctx.session, statements.first().text));
  QObject::connect(&job, &transfer::ExportJob::progress, [&](qint64 rows, qint64) {
    if (!quiet) {
      err << '\r' << SqlToolText::tr("%1 rows").arg(rows);
      err.flush();
    }
  });
  const bool ok = job.run();
  if (!quiet) err << '\r';
  if (!ok) {
    err << "quarn-sql: " << job.errorString() << '\n';
    err.flush();
    return 1;
  }
  if (!quiet) {
    err << SqlToolText::tr("%1 rows written to %2 (%3)")
               .arg(job.rowsWritten())
               .arg(QDir::toNativeSeparators(job.writtenFiles().join(QStringLiteral(", "))), transfer::ExportJob::elapsedText(job.elapsedMs()))
        << '\n';
  }
  err.flush();
  return 0;
}

const bool registered = [] {
  SqlToolRegistry::addOption({QStringLiteral("--export"), QStringLiteral("FILE"),
                              QStringLiteral("write the rows of the query to FILE (.csv .htm .xml .xlsx .xls .docx .doc .sqlite)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--export-format"), QStringLiteral("EXT"), QStringLiteral("export: format by extension instead of FILE's"), true});
  SqlToolRegistry::addOption({QStringLiteral("--title"), QStringLiteral("TEXT"), QStringLiteral("export: title line, document header, database table name"), true});
  SqlToolRegistry::addOption({QStringLiteral("--no-header"), QString(), QStringLiteral("export: no column names"), false});
  SqlToolRegistry::addOption({QStringLiteral("--sheet-rows"), QStringLiteral("N"), QStringLiteral("export: rows per spreadsheet sheet"), true});
  SqlToolRegistry::addOption({QStringLiteral("--landscape"), QString(), QStringLiteral("export: landscape document pages"), false});
  SqlToolRegistry::addOption({QStringLiteral("--encoding"), QStringLiteral("NAME"), QStringLiteral("export: character set of text files (UTF-8)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--separator"), QStringLiteral("C"), QStringLiteral("export: CSV separator (, ; tab)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--append"), QString(), QStringLiteral("export: add rows to an existing database table"), false});
  SqlToolRegistry::addOption({QStringLiteral("--quiet"), QString(), QStringLiteral("export: no progress on standard error"), false});
  SqlToolRegistry::addMode({QStringLiteral("--export"), true, runExport});
  return true;
}();

} // namespace

} // namespace quarn::sqltool
