#pragma once
// Where imported rows come from: delimited text, .xlsx, .xls and Access
// files, all behind one interface. A reader gives the column names and types
// of the chosen sheet or table, then one record at a time as Values (text
// cells as text, numbers as exact decimal text, dates as date-times, empty
// cells as NULL), each with the line or row number people see in the source.

#include "db/Value.h"

#include <QAtomicInt>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quarn::transfer {

enum class ImportFileKind : quint8 { Unknown, Text, Xlsx, Xls, Access };

// By extension: .csv .txt .tsv and unknown ones are text, .xlsx/.xlsm, .xls,
// .mdb/.accdb the others.
ImportFileKind importKindForFileName(const QString &path);

struct ImportColumn {
  QString name;       // from the header row, else "COL1", "COL2" ... (or "A", "B" ... for sheets)
  DataType type = DataType::Varchar2;   // what the source declares (Access) or Varchar2
  int size = 0;       // declared text length, 0 when unknown
  int precision = 0, scale = 0;
  bool timeOnly = false;   // a time-of-day column (Access time fields)
};

struct ImportReaderOptions {
  // text files
  QChar delimiter = QLatin1Char(',');
  QChar qualifier;            // null: none
  int headerLines = 0;        // lines skipped; the last one gives the column names
  QString encoding = QStringLiteral("UTF-8");   // "UTF-8" (a BOM is honoured and dropped), "CP949", ...
  bool trimValues = false;
  // spreadsheets
  bool firstRowHeader = true;
  // Access databases with a password
  QString password;
};

struct ImportRecord {
  qint64 number = 0;          // line (text) or row (sheet, table) number, from 1
  QList<Value> values;        // as many as the source line holds
  QString sourceText;         // text files: the raw record, for reports
  QString problem;            // set when the record itself is malformed (the row is then rejected)
};

class ImportReader {
public:
  virtual ~ImportReader() = default;

  // Opens the file; sheets or tables are listed afterwards. false with
  // errorString() for a missing, broken, encrypted or password-protected file.
  virtual bool open() = 0;
  // Sheets of a workbook, tables of a database; one entry for a text file.
  virtual QStringList parts() const = 0;
  // Chooses a sheet or table and reads its column names; rewinds to the first record.
  virtual bool selectPart(int index) = 0;
  virtual const QList<ImportColumn> &columns() const = 0;
  // The next record; false at the end or on failure (errorString() set).
  virtual bool next(ImportRecord &record) = 0;
  // Progress: how far through the current part (bytes or rows), of how much.
  virtual qint64 position() const = 0;
  virtual qint64 size() const = 0;

  QString errorString() const { return error_; }
  void cancel() { cancel_.storeRelaxed(1); }
  bool isCancelled() const { return cancel_.loadRelaxed() != 0; }

protected:
  bool fail(const QString &message) { error_ = message; return false; }
  QString error_;
  QAtomicInt cancel_{0};
};

std::unique_ptr<ImportReader> makeTextReader(const QString &path, const ImportReaderOptions &o);
std::unique_ptr<ImportReader> makeXlsxReader(const QString &path, const ImportReaderOptions &o);
std::unique_ptr<ImportReader> makeXlsReader(const QString &path, const ImportReaderOptions &o);
std::unique_ptr<ImportReader> makeAccessReader(const QString &path, const ImportReaderOptions &o);
// The reader for the file's kind (Unknown reads as text).
std::unique_ptr<ImportReader> makeImportReader(const QString &path, const ImportReaderOptions &o);

// Splits delimited text into records, RFC 4180 style when a qualifier is set:
// a qualified value may hold delimiters, line breaks and doubled qualifiers.
// Nothing is trimmed unless asked. Used by the text reader on decoded text.
class DelimitedParser {
public:
  explicit DelimitedParser(QChar delimiter = QLatin1Char(','), QChar qualifier = QChar(), bool trim = false)
      : delim_(delimiter), qual_(qualifier), trim_(trim) {}
  // Parses one record of text from pos. Returns false when the text ends
  // inside the record and more may follow (atEnd false): pos is unchanged
  // then. lines receives the number of line breaks consumed.
  bool parse(QStringView text, qsizetype &pos, bool atEnd, QStringList &fields, int *lines = nullptr, bool *unclosed = nullptr) const;
  // Convenience for tests: every record of a complete text.
  QList<QStringList> parseAll(QStringView text) const;

  // The same records as parse() without building strings: each field as a
  // span of the text. A plain span is the value itself (an unquoted field, or
  // the inside of a quoted one); a span marked raw covers a quoted field that
  // needs unescaping (doubled qualifiers, text after the closing one, no
  // closing one) and goes through fieldText().
  struct Span {
    qsizetype start = 0, length = 0;
    bool raw = false;
  };
  bool scan(QStringView text, qsizetype &pos, bool atEnd, std::vector<Span> &spans, int *lines = nullptr,
            bool *unclosed = nullptr) const;
  QString fieldText(QStringView text, const Span &span) const;

private:
  QChar delim_, qual_;
  bool trim_;
};

} // namespace quarn::transfer
