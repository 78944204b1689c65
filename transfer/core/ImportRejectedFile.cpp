#include "transfer/core/ImportRejectedFile.h"

#include "db/RowStore.h"
#include "transfer/core/Writers.h"

#include <QFileInfo>
#include <vector>

namespace quarn::transfer {

QString rejectedRowsPath(const QString &inputPath) {
  const ImportFileKind kind = importKindForFileName(inputPath);
  const bool text = kind == ImportFileKind::Text || kind == ImportFileKind::Unknown;
  return inputPath + (text ? QStringLiteral(".rejected.csv") : QStringLiteral(".rejected.xlsx"));
}

namespace {

bool writeXlsx(const QString &path, const QList<ImportColumn> &columns, const QList<ImportRejectedRow> &rows, QString *error) {
  int width = int(columns.size());
  for (const ImportRejectedRow &r : rows) width = qMax(width, int(r.values.size()));
  QList<ExportColumn> cols;
  for (int i = 0; i < width; ++i) {
    ExportColumn c;
    c.name = i < columns.size() && !columns[i].name.isEmpty() ? columns[i].name : spreadsheetColumnName(i + 1);
    c.caption = c.name;
    c.type = DataType::Varchar2;
    // A column whose values are all dates (or all numbers) is written as such.
    bool any = false, dates = true, numbers = true;
    for (const ImportRejectedRow &r : rows) {
      if (i >= r.values.size() || r.values[i].isNull()) continue;
      any = true;
      const Value::Kind k = r.values[i].kind();
      dates = dates && k == Value::Kind::DateTime;
      numbers = numbers && (k == Value::Kind::Integer || k == Value::Kind::Double || k == Value::Kind::Number);
    }
    if (any && dates) c.type = DataType::Date;
    else if (any && numbers) c.type = DataType::Number;
    cols << c;
  }
  for (const char *n : {"WORK_SHEET", "ERROR_LINE", "ERROR_MESSAGE"}) {
    ExportColumn c;
    c.name = c.caption = QString::fromLatin1(n);
    c.type = qstrcmp(n, "ERROR_LINE") == 0 ? DataType::Number : DataType::Varchar2;
    cols << c;
  }
  ExportOptions o;
  o.title = QStringLiteral("Import_Error_Data");
  o.writeTitle = false;
  o.skipRowId = false;
  auto w = makeXlsxWriter(path, o);
  if (!w->begin(cols)) {
    if (error) *error = w->error();
    return false;
  }
  RowStore store(int(cols.size()));
  for (const ImportRejectedRow &r : rows) {
    Row row(size_t(cols.size()));
    for (int i = 0; i < width; ++i) {
      if (i >= r.values.size()) continue;
      const Value &v = r.values[i];
      // Values that do not fit the column's kind stay as the text people saw.
      const bool fits = v.isNull() || (cols[i].type == DataType::Varchar2 ? v.kind() == Value::Kind::Text : true);
      row[size_t(i)] = fits ? v : Value::text(v.toString());
    }
    row[size_t(width)] = Value::text(r.part);
    row[size_t(width + 1)] = Value::integer(r.number);
    row[size_t(width + 2)] = Value::text(r.reason);
    store.appendRow(row);
  }
  std::vector<CellRef> cells(size_t(cols.size()));
  for (int r = 0; r < store.rowCount(); ++r) {
    store.rowCells(r, cells.data());
    if (!w->row(cells.data())) {
      if (error) *error = w->error();
      w->abort();
      return false;
    }
  }
  if (!w->finish()) {
    if (error) *error = w->error();
    return false;
  }
  return true;
}

} // namespace

bool writeRejectedRows(const QString &path, const QList<ImportColumn> &columns, const QList<ImportRejectedRow> &rows,
                       QString *error) {
  if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
    return writeXlsx(path, columns, rows, error);
  return writeRejectedRowsCsv(path, columns, rows, error);
}

} // namespace quarn::transfer
