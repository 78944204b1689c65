// quarn-sql --import FILE --into [OWNER.]TABLE: loads a text file, a sheet of a
// workbook or an Access table into a table. Everything lands or nothing does
// (unless --partial commits the good rows); rejected rows go beside FILE, with
// the reason for each: FILE + ".rejected.xlsx" for workbooks and Access files,
// FILE + ".rejected.csv" for text.
//
//   quarn-sql scott/tiger@embedded --import emp.csv --into EMP2 --header-lines 1

#include "SqlTool.h"

#include "db/Session.h"
#include "transfer/core/ImportJob.h"
#include "transfer/core/ImportRejectedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quarn::sqltool {

namespace {

struct ImportToolText {
  Q_DECLARE_TR_FUNCTIONS(SqlTool)
};

// OWNER.TABLE as written in SQL: unquoted parts go upper case.
bool splitTarget(const QString &text, QString *owner, QString *table) {
  QStringList parts;
  QString cur;
  bool quoted = false, wasQuoted = false;
  QList<bool> quotedParts;
  for (QChar c : text) {
    if (c == u'"') { quoted = !quoted; wasQuoted = true; continue; }
    if (c == u'.' && !quoted) { parts << cur; quotedParts << wasQuoted; cur.clear(); wasQuoted = false; continue; }
    cur += c;
  }
  parts << cur;
  quotedParts << wasQuoted;
  if (quoted || parts.size() > 2) return false;
  for (int i = 0; i < parts.size(); ++i) {
    if (!quotedParts[i]) parts[i] = parts[i].trimmed().toUpper();
    if (parts[i].isEmpty()) return false;
  }
  *table = parts.last();
  *owner = parts.size() == 2 ? parts.first() : QString();
  return true;
}

QChar charOption(const QString &v) {
  if (v == u"\\t" || v.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0) return QChar(u'\t');
  if (v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || v.isEmpty()) return QChar();
  if (v.compare(QLatin1String("space"), Qt::CaseInsensitive) == 0) return QChar(u' ');
  return v.at(0);
}

int runImport(SqlToolContext &ctx) {
  QTextStream &err = *ctx.err;
  const Args &a = ctx.args;
  const bool quiet = a.has(QStringLiteral("--quiet"));
  auto usageError = [&](const QString &m) {
    err << "quarn-sql: " << m << '\n';
    err.flush();
    return 2;
  };
  transfer::ImportFile f;
  f.path = QFileInfo(a.value(QStringLiteral("--import"))).absoluteFilePath();
  if (!a.has(QStringLiteral("--into"))) return usageError(ImportToolText::tr("--import needs --into [OWNER.]TABLE"));
  if (!splitTarget(a.value(QStringLiteral("--into")), &f.owner, &f.table))
    return usageError(ImportToolText::tr("--into: not a table name: %1").arg(a.value(QStringLiteral("--into"))));
  transfer::ImportReaderOptions &o = f.options;
  if (a.has(QStringLiteral("--delimiter"))) {
    o.delimiter = charOption(a.value(QStringLiteral("--delimiter")));
    if (o.delimiter.isNull()) return usageError(ImportToolText::tr("--delimiter needs a character"));
  }
  if (a.has(QStringLiteral("--qualifier"))) o.qualifier = charOption(a.value(QStringLiteral("--qualifier")));
  else o.qualifier = QLatin1Char('"');
  if (a.has(QStringLiteral("--header-lines"))) {
    bool ok = false;
    o.headerLines = a.value(QStringLiteral("--header-lines")).toInt(&ok);
    if (!ok || o.headerLines < 0) return usageError(ImportToolText::tr("--header-lines needs a number of 0 or more"));
  } else {
    o.headerLines = 1;
  }
  o.firstRowHeader = o.headerLines > 0;
  o.trimValues = a.has(QStringLiteral("--trim"));
  if (a.has(QStringLiteral("--encoding"))) o.encoding = a.value(QStringLiteral("--encoding"));
  for (const QString &d : a.options.value(QStringLiteral("--date-format"))) {
    const qsizetype eq = d.indexOf(u'=');
    const QString fmt = eq < 0 ? d : d.mid(eq + 1);
    if (!transfer::ImportDateFormat(fmt).isValid()) return usageError(ImportToolText::tr("--date-format: not a date format: %1").arg(fmt));
    if (eq < 0) f.dateFormat = fmt;
    else f.columnDateFormats.insert(d.left(eq).trimmed().toUpper(), fmt);
  }
  if (a.has(QStringLiteral("--map"))) {
    const QString m = a.value(QStringLiteral("--map")).toLower();
    if (m == u"name") f.mapping = transfer::ImportMapping::ByName;
    else if (m == u"position") f.mapping = transfer::ImportMapping::ByPosition;
    else return usageError(ImportToolText::tr("--map takes name or position"));
  }
  f.createTable = a.has(QStringLiteral("--create"));

  // The sheet or table: by name, by number from 1, or "all".
  if (a.has(QStringLiteral("--sheet"))) {
    const QString s = a.value(QStringLiteral("--sheet"));
    if (s.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
      f.part = -1;
    } else {
      std::unique_ptr<transfer::ImportReader> r = transfer::makeImportReader(f.path, o);
      if (!r->open()) {
        err << "quarn-sql: " << r->errorString() << '\n';
        return 1;
      }
      bool num = false;
      const int n = s.toInt(&num);
      f.part = num ? n - 1 : int(r->parts().indexOf(s));
      if (f.part < 0 || f.part >= r->parts().size())
        return usageError(ImportToolText::tr("--sheet: no sheet or table %1 (there are: %2)").arg(s, r->parts().join(QStringLiteral(", "))));
    }
  }
  if (f.part < 0 && !a.has(QStringLiteral("--into"))) f.table.clear();

  transfer::ImportJob job(ctx.session, {f});
  const bool partial = a.has(QStringLiteral("--partial"));
  job.setAllOrNothingPerFile(!partial);
  bool progressShown = false;
  QObject::connect(&job, &transfer::ImportJob::progress, [&](int, qint64 pos, qint64 size, qint64 rows) {
    if (quiet) return;
    progressShown = true;
    err << '\r' << ImportToolText::tr("%1 rows").arg(rows);
    if (size > 0) err << QStringLiteral(" (%1%)").arg(pos * 100 / size);
    err.flush();
  });
  QObject::connect(&job, &transfer::ImportJob::message, [&](const QString &m) {
    if (quiet) return;
    if (progressShown) err << '\n';
    progressShown = false;
    err << m << '\n';
    err.flush();
  });
  const bool ok = job.run();
  int status = 0;
  try {
    if (ok || (partial && !job.isCancelled())) {
      ctx.session->commit();
      status = ok && job.rowsRejected() == 0 ? 0 : 1;
      if (!quiet) err << ImportToolText::tr("%1 rows imported and committed").arg(job.rowsInserted()) << '\n';
    } else {
      ctx.session->rollback();
      status = 1;
      err << "quarn-sql: " << ImportToolText::tr("import rolled back, nothing committed") << '\n';
    }
  } catch (const DbException &e) {
    err << "quarn-sql: " << e.message() << '\n';
    status = 1;
  }
  if (!job.rejectedRows().isEmpty()) {
    const QFileInfo in(f.path);
    const QString out = transfer::rejectedRowsPath(in.absoluteFilePath());
    QString problem;
    if (transfer::writeRejectedRows(out, job.sourceColumns(0), job.rejectedRows(), &problem))
      err << ImportToolText::tr("%1 rejected rows written to %2").arg(job.rejectedRows().size()).arg(QDir::toNativeSeparators(out)) << '\n';
    else
      err << "quarn-sql: " << ImportToolText::tr("cannot write %1: %2").arg(out, problem) << '\n';
    const int shown = qMin(5, int(job.rejectedRows().size()));
    for (int i = 0; i < shown; ++i) {
      const transfer::ImportRejectedRow &r = job.rejectedRows()[i];
      err << "  " << ImportToolText::tr("line %1: %2").arg(r.number).arg(r.reason) << '\n';
    }
  }
  err.flush();
  return status;
}

const bool registered = [] {
  SqlToolRegistry::addOption({QStringLiteral("--import"), QStringLiteral("FILE"),
                              QStringLiteral("load FILE (.csv .txt .xlsx .xls .mdb .accdb) into the table of --into"), true});
  SqlToolRegistry::addOption({QStringLiteral("--into"), QStringLiteral("[OWNER.]TABLE"), QStringLiteral("import: the target table"), true});
  SqlToolRegistry::addOption({QStringLiteral("--delimiter"), QStringLiteral("C"), QStringLiteral("import: value delimiter of text files (, ; | tab)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--qualifier"), QStringLiteral("C"), QStringLiteral("import: text qualifier (\" ' none; default \")"), true});
  SqlToolRegistry::addOption({QStringLiteral("--header-lines"), QStringLiteral("N"), QStringLiteral("import: header lines (default 1; 0 for sheets without a header row)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--date-format"), QStringLiteral("[COL=]FMT"), QStringLiteral("import: date format such as YYYY-MM-DD or MM/DD/YYYY (repeatable per column)"), true});
  SqlToolRegistry::addOption({QStringLiteral("--sheet"), QStringLiteral("NAME|N|all"), QStringLiteral("import: sheet of a workbook or table of an Access file"), true});
  SqlToolRegistry::addOption({QStringLiteral("--map"), QStringLiteral("name|position"), QStringLiteral("import: match columns by name (default, falls back to position) or by position"), true});
  SqlToolRegistry::addOption({QStringLiteral("--create"), QString(), QStringLiteral("import: create the table when it does not exist"), false});
  SqlToolRegistry::addOption({QStringLiteral("--trim"), QString(), QStringLiteral("import: trim blanks around text values"), false});
  SqlToolRegistry::addOption({QStringLiteral("--partial"), QString(), QStringLiteral("import: commit the good rows; rejected rows are only reported"), false});
  SqlToolRegistry::addMode({QStringLiteral("--import"), true, runImport});
  return true;
}();

} // namespace

} // namespace quarn::sqltool
