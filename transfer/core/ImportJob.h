#pragma once
// One import run: files (or sheets, or Access tables) into Oracle tables on a
// session of its own, inside one transaction that the caller commits or rolls
// back afterwards. Every file gets a savepoint: a file with a rejected row is
// rolled back whole (unless good rows are to be kept), and the files before
// and after it are not touched. Rows go in as binds through array DML; names
// are always quoted. Tables that do not exist can be created first (DDL
// commits, so creation happens before the first row is inserted).

#include "transfer/core/ImportDateFormat.h"
#include "transfer/core/ImportReader.h"

#include "db/Driver.h"

#include <QAtomicInt>
#include <QHash>
#include <QObject>

#include <memory>

namespace quarn {
class Session;
}

namespace quarn::transfer {

struct ImportTargetColumn {
  QString name;
  DataType type = DataType::Varchar2;
  QString typeName;
  int size = 0;
  bool nullable = true;
};

enum class ImportMapping : quint8 { ByName, ByPosition };

struct ImportFile {
  QString path;
  int part = 0;                 // sheet or table; -1: every one, each with its own savepoint
  ImportReaderOptions options;
  QString owner;                // empty: the session's user
  QString table;                // empty: from the file (or sheet/table) name
  bool createTable = false;     // create the table when it does not exist
  ImportMapping mapping = ImportMapping::ByName;
  QList<int> columnMap;         // target column per source column (-1: none); empty: the default mapping
  QString dateFormat;           // for date columns without a format of their own; empty: the default
  QHash<QString, QString> columnDateFormats;   // target column name -> format
  qint64 firstRow = 0, lastRow = 0;            // data rows from 1; 0: open ended
};

struct ImportRejectedRow {
  QString file, part;
  qint64 number = 0;            // line or row number in the source
  QList<Value> values;
  QString sourceText;
  QString reason;               // the database's error or why the value was not taken
};

struct ImportFileResult {
  QString file, part, owner, table;
  bool created = false;
  bool mappedByName = false;
  QList<int> columnMap;
  qint64 rowsRead = 0, rowsInserted = 0, rowsRejected = 0;
  bool rolledBack = false;
  bool cancelled = false;
  QString error;                // the file could not be read or the table not found
};

class ImportJob : public QObject {
  Q_OBJECT
public:
  ImportJob(Session *session, QList<ImportFile> files, QObject *parent = nullptr);
  ~ImportJob() override;

  // true (default): a file with a rejected row is rolled back whole.
  void setAllOrNothingPerFile(bool on) { allOrNothing_ = on; }
  void setBatchRows(int n) { batchRows_ = qMax(1, n); }

  // Runs every file; the transaction stays open for commit() or rollback().
  // false when cancelled or when a file could not be imported at all.
  bool run();
  void cancel();
  bool isCancelled() const { return cancel_.loadRelaxed() != 0; }

  const QList<ImportFileResult> &results() const { return results_; }
  const QList<ImportRejectedRow> &rejectedRows() const { return rejected_; }
  QList<ImportColumn> sourceColumns(int result) const { return sourceColumns_.value(result); }
  qint64 rowsInserted() const;
  qint64 rowsRejected() const;
  QStringList log() const { return log_; }

  // ---- pieces, public for the dialogs and tests
  // Source column -> target column. By name (case and blanks ignored) where
  // any name matches, otherwise by position; *byName tells which was used.
  static QList<int> defaultMapping(const QList<ImportColumn> &source, const QList<ImportTargetColumn> &target,
                                   ImportMapping mode, bool *byName = nullptr);
  static QList<ImportTargetColumn> readTargetColumns(DriverConnection &c, const QString &owner, const QString &table);
  // A number in text as NUMBER's exact decimal text (an exponent makes a
  // double); ok false when the text is not a number. Spaces around are ignored.
  static Value numberValue(const QString &text, bool *ok);
  // The longest identifier the server takes: 128 from 12.2 on, else 30.
  static int identifierLimit(const QString &serverVersion);
  // A column or table name for a new table: trimmed, upper case, cut to the limit.
  static QString newName(const QString &sourceName, int limit);
  // CREATE TABLE for the source columns, types from declared types and sampled values.
  static QString createTableSql(const QString &owner, const QString &table, const QList<ImportColumn> &columns,
                                const QList<QList<Value>> &sample, const QList<ImportDateFormat> &dateFormats, int limit,
                                QStringList *notes = nullptr);

Q_SIGNALS:
  void progress(int file, qint64 position, qint64 size, qint64 rows);
  void message(const QString &text);

private:
  bool importPart(int fileIndex, ImportReader &reader, int part, const QString &partName);
  void note(const QString &text);

  Session *session_;
  QList<ImportFile> files_;
  bool allOrNothing_ = true;
  int batchRows_ = 2000;
  QAtomicInt cancel_{0};
  ImportReader *current_ = nullptr;
  QList<ImportFileResult> results_;
  QHash<int, QList<ImportColumn>> sourceColumns_;
  QList<ImportRejectedRow> rejected_;
  QStringList log_;
  int savepoints_ = 0;
};

// Opens the session an import runs on: the connection of `current` again,
// without auto-commit, so its transaction is apart from the user's work.
// Throws DbException when the connection fails.
std::unique_ptr<Session> openImportSession(const Session &current);

// Rejected rows as CSV (the source columns, then ERROR_LINE and ERROR_MESSAGE),
// UTF-8 with a BOM for spreadsheet programs.
bool writeRejectedRowsCsv(const QString &path, const QList<ImportColumn> &columns, const QList<ImportRejectedRow> &rows,
                          QString *error);

} // namespace quarn::transfer
