#pragma once
// What an export is asked to do: the format, the target file, the columns and
// the options of the writers. The export dialog, the grid's save command, the
// table definition document and quarn-sql all fill one ExportRequest.

#include "db/Driver.h"

#include <QList>
#include <QString>

namespace quarn::transfer {

enum class ExportFormat : quint8 {
  Unknown,
  Xlsx,     // spreadsheet written by libxlsxwriter
  Xls,      // .xlsx converted by an office suite in headless mode
  Csv,
  Sqlite,   // a table in an SQLite database file
  Docx,     // word-processor document written by us
  Doc,      // .docx converted by an office suite in headless mode
  Html,
  Xml,      // data file plus an XSL style sheet beside it
};

// The format that belongs to a file name's extension; the folder plays no
// part ("/tmp/a.xlsx/b.csv" is CSV, "/tmp/x.csv.d/report" is Unknown).
ExportFormat formatForFileName(const QString &path);
QString extensionFor(ExportFormat f);            // ".xlsx", ".csv", ...
QString formatName(ExportFormat f);              // "CSV", "SQLite (.sqlite)", ...
// path with its extension replaced by (or, without one, extended by) the
// format's; only the file name part is looked at.
QString withExtension(const QString &path, ExportFormat f);

struct ExportColumn {
  QString name;       // field name (element names, SQL column names)
  QString caption;    // header text shown to people
  DataType type = DataType::Unknown;
  int size = 0;
  bool rightAligned() const { return isNumericType(type); }
  bool isDate() const {
    return type == DataType::Date || type == DataType::Timestamp || type == DataType::TimestampTZ ||
           type == DataType::TimestampLTZ;
  }
};

QList<ExportColumn> exportColumns(const QList<Column> &columns);

struct ExportOptions {
  QString title;              // title line, document header, table name of database targets
  QString subtitle;
  bool writeTitle = true;     // CSV and HTML title lines
  bool writeHeader = true;    // column names (CSV, spreadsheet)
  QString encoding = QStringLiteral("UTF-8");   // text formats; declared as written
  bool byteOrderMark = true;  // UTF-8 CSV: lets spreadsheet programs see the encoding
  QChar separator = QLatin1Char(',');           // CSV
  bool tableLines = true;     // HTML
  bool fullWidth = true;      // HTML, XML style sheet
  bool landscape = false;     // word-processor document
  int rowsPerSheet = 1000000; // spreadsheet; clamped to what the format holds
  bool skipRowId = true;      // spreadsheet and document leave out a leading ROWID column
  bool appendToTable = false; // database target: add rows to an existing table
  int convertTimeoutSec = 180;   // office-suite conversion (.xls, .doc)
  qint64 expectedRows = 0;    // 0: unknown; spreadsheet numbers its sheets from the start when above rowsPerSheet
};

struct ExportRequest {
  enum class Mode : quint8 { Grid, Table };
  Mode mode = Mode::Grid;
  QString fileName;           // the target; its extension chooses the format
  ExportFormat format = ExportFormat::Unknown;   // Unknown: from fileName
  ExportOptions options;
  qint64 expectedRows = 0;    // 0: unknown
  QString owner, table;       // Table mode
  ExportFormat effectiveFormat() const {
    return format == ExportFormat::Unknown ? formatForFileName(fileName) : format;
  }
};

} // namespace quarn::transfer
