#include "transfer/core/TableTransfer.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/SqlText.h"
#include "transfer/core/ImportJob.h"

#include <QCoreApplication>

namespace quarn::transfer::TableTransfer {

namespace {
struct TransferText {
  Q_DECLARE_TR_FUNCTIONS(TableTransfer)
};
} // namespace

bool createTableFor(Session *session, const QString &path, int part, const ImportReaderOptions &options, const QString &owner,
                    const QString &table, bool *created, QString *error, QStringList *notes) {
  *created = false;
  auto reader = makeImportReader(path, options);
  if (!reader->open() || !reader->selectPart(part)) {
    *error = reader->errorString();
    return false;
  }
  QStringList found;
  try {
    const auto existing = session->run([&](DriverConnection &c) { return ImportJob::readTargetColumns(c, owner, table); });
    if (!existing.isEmpty()) return true;
    QList<QList<Value>> sample;
    ImportRecord rec;
    while (sample.size() < 1000 && reader->next(rec)) sample << rec.values;
    const int limit = ImportJob::identifierLimit(session->serverVersion());
    const QString ddl = ImportJob::createTableSql(owner, table, reader->columns(), sample, {}, limit, &found);
    const QString comment = QStringLiteral("COMMENT ON TABLE ") + SqlText::quoteIdentifier(owner) + QLatin1Char('.') +
                            SqlText::quoteIdentifier(table) + QStringLiteral(" IS 'Imported Table'");
    session->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(ddl, none);
      c.execute(comment, none);
    });
  } catch (const DbException &e) {
    *error = e.message();
    return false;
  }
  *created = true;
  if (notes) *notes << found;
  return true;
}

std::unique_ptr<ExportJob> sqliteExport(Session *session, const QString &owner, const QString &table, const QString &sqlitePath,
                                        const QString &target, bool append) {
  ExportRequest req;
  req.mode = ExportRequest::Mode::Table;
  req.owner = owner;
  req.table = table;
  req.fileName = sqlitePath;
  req.format = ExportFormat::Sqlite;
  req.options.title = target;
  req.options.appendToTable = append;
  req.options.skipRowId = false;
  const QString sql = QStringLiteral("SELECT * FROM ") + SqlText::quoteIdentifier(owner) + QLatin1Char('.') + SqlText::quoteIdentifier(table);
  return std::make_unique<ExportJob>(req, std::make_unique<StatementSource>(session, sql));
}

} // namespace quarn::transfer::TableTransfer
