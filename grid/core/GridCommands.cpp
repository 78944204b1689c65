#include "grid/core/GridCommands.h"
#include "db/SqlText.h"

#include "grid/core/NumberFormat.h"

#include <QCoreApplication>
#include <QLocale>

namespace quarn::GridCommands {

namespace {

// A piece holding a tab or a line break (or opening with a quote) goes out
// quoted, inner quotes doubled, so pasting it back gives the same value.
void quoteTail(QString &out, qsizetype from) {
  bool quote = from < out.size() && out.at(from) == QLatin1Char('"');
  for (qsizetype i = from; !quote && i < out.size(); ++i) {
    const QChar c = out.at(i);
    quote = c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
  }
  if (!quote)
    return;
  QString piece = out.mid(from);
  piece.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  out.truncate(from);
  out += QLatin1Char('"') + piece + QLatin1Char('"');
}

std::vector<int> allColumns(const GridTable &t, const std::vector<int> &columns) {
  if (!columns.empty())
    return columns;
  std::vector<int> all(size_t(t.columnCount()));
  for (int i = 0; i < t.columnCount(); ++i)
    all[size_t(i)] = i;
  return all;
}
} // namespace

QString headerLine(const GridTable &t, const std::vector<int> &columns) {
  QString line;
  for (int c : allColumns(t, columns))
    line += t.fieldName(c) + QLatin1Char('\t');
  return line;
}

QString copyRows(const GridTable &t, const std::vector<int> &rows, bool withHeader,
                 const std::vector<int> &columns) {
  const std::vector<int> cols = allColumns(t, columns);
  QString out;
  bool first = true;
  if (withHeader) {
    out += headerLine(t, cols);
    first = false;
  }
  QString cell;
  const int n = t.rowCount();
  out.reserve(out.size() + qsizetype(rows.size()) * qsizetype(cols.size()) * 8);
  // Rows straight from a row store are formatted into the output without a
  // text per cell; edited or foreign rows go through cellText().
  std::vector<CellRef> cells(size_t(qMax(0, t.columnCount())));
  // After a few rows their length tells the size of the whole text: one
  // allocation instead of a copy at every doubling.
  size_t done = 0;
  const qsizetype start = out.size();
  for (int r : rows) {
    if (++done == 17 && rows.size() > 64)
      out.reserve(start + (out.size() - start) / 16 * qsizetype(rows.size()) * 9 / 8 + 64);
    if (r < 0 || r >= n)
      continue;
    if (!first)
      out += QLatin1String("\r\n");
    first = false;
    if (!cells.empty() && t.rowCells(r, cells.data())) {
      for (int c : cols) {
        const qsizetype from = out.size();
        if (c >= 0 && size_t(c) < cells.size())
          RowStore::appendText(cells[size_t(c)], out);
        quoteTail(out, from);
        out += QLatin1Char('\t');
      }
      continue;
    }
    for (int c : cols) {
      t.cellText(r, c, cell);
      const qsizetype from = out.size();
      out += cell;
      quoteTail(out, from);
      out += QLatin1Char('\t');
    }
  }
  return out;
}

std::vector<std::vector<std::optional<QString>>> parsePaste(const QString &text, int columnCount) {
  std::vector<std::vector<std::optional<QString>>> rows;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // One line: pieces up to the line break; a piece opening with a quote
    // runs to its closing quote, tabs and line breaks included.
    std::vector<std::optional<QString>> row(size_t(qMax(0, columnCount)));
    int col = 0;
    bool lineHasText = false;
    for (;;) {
      QString piece;
      if (i < n && text.at(i) == QLatin1Char('"')) {
        qsizetype j = i + 1;
        QString quoted;
        bool closed = false;
        while (j < n) {
          if (text.at(j) == QLatin1Char('"')) {
            if (j + 1 < n && text.at(j + 1) == QLatin1Char('"')) {
              quoted += QLatin1Char('"');
              j += 2;
              continue;
            }
            closed = true;
            ++j;
            break;
          }
          quoted += text.at(j++);
        }
        const bool endsPiece = j >= n || text.at(j) == QLatin1Char('\t') || text.at(j) == QLatin1Char('\n') ||
                               text.at(j) == QLatin1Char('\r');
        if (closed && endsPiece) {
          piece = quoted;
          i = j;
        }
      }
      // Unquoted (or a quote that does not close the piece): up to the tab or line break.
      if (piece.isNull()) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char('\t') && text.at(i) != QLatin1Char('\n') &&
               text.at(i) != QLatin1Char('\r'))
          ++i;
        piece = text.mid(start, i - start);
      }
      if (!piece.isEmpty()) {
        lineHasText = true;
        if (col < columnCount)
          row[size_t(col)] = piece;
      }
      ++col;
      if (i < n && text.at(i) == QLatin1Char('\t')) {
        lineHasText = true;
        ++i;
        continue;
      }
      break;
    }
    if (i < n && text.at(i) == QLatin1Char('\r'))
      ++i;
    if (i < n && text.at(i) == QLatin1Char('\n'))
      ++i;
    if (lineHasText)
      rows.push_back(std::move(row));
  }
  return rows;
}

bool isSummable(DataType t) {
  return t == DataType::Number || t == DataType::BinaryFloat || t == DataType::BinaryDouble;
}

bool isSortable(DataType t) {
  return !isLobType(t) && t != DataType::Long && t != DataType::LongRaw && t != DataType::BFile &&
         t != DataType::Cursor;
}

QString columnSumSql(const QString &fieldName, const QString &sql) {
  return QStringLiteral("SELECT SUM(A.") + SqlText::quoteIdentifier(fieldName) + QStringLiteral(") SS FROM") +
         QLatin1Char('\r') + QStringLiteral(" (") + sql + QStringLiteral(") A") + QLatin1Char('\r') +
         QStringLiteral(" GROUP BY 1");
}

QString columnCountSql(const QString &fieldName, const QString &sql) {
  return QStringLiteral("SELECT COUNT(A.") + SqlText::quoteIdentifier(fieldName) +
         QStringLiteral(") SS FROM") + QLatin1Char('\r') + QStringLiteral(" (") + sql +
         QStringLiteral(") A");
}

QString sumDisplay(const QString &sumText) {
  // Rounded as a four-decimal currency value, shown with up to eight decimals.
  return NumberFormat::formatDecimal(NumberFormat::formatDecimal(sumText, 4, false), 8, true);
}

QString sumMessage(const QString &fieldName, const QString &sumText) {
  return QStringLiteral("  ") + fieldName + QCoreApplication::translate("GridCommands", " 의 합계 = ") +
         sumDisplay(sumText) + QStringLiteral("  ") + QStringLiteral("\r\r") +
         QStringLiteral(" (Copyed Clipboard...)");
}

QString countMessage(const QString &fieldName, qint64 count) {
  return QStringLiteral("  ") + fieldName + QCoreApplication::translate("GridCommands", " 의 데이터 건수 = ") +
         NumberFormat::formatInteger(count) + QStringLiteral("  ") + QStringLiteral("\r\r") +
         QStringLiteral(" (Copyed Clipboard...)");
}

std::optional<ColumnTotal> sumColumn(const GridTable &t, int column) {
  if (column < 0 || column >= t.columnCount() || !isSummable(t.fieldType(column)))
    return std::nullopt;
  DecimalSum sum;
  const int n = t.rowCount();
  // A table that is its row store as fetched is read without the table's
  // per-cell look-ups.
  const RowStore *rs = t.plainRows();
  for (int r = 0; r < n; ++r) {
    const CellRef c = rs ? rs->cell(r, column) : t.cell(r, column);
    switch (c.kind) {
    case Value::Kind::Integer: sum.addInteger(c.i); break;
    case Value::Kind::Double: sum.addDouble(c.d); break;
    case Value::Kind::Number:
    case Value::Kind::Text:
      if (c.data)
        sum.addDecimal(c.data, c.size);
      else
        sum.addValue(t.value(r, column));
      break;
    default: break;
    }
  }
  ColumnTotal total;
  total.nonNull = sum.count();
  total.sum = sum.count() ? sum.toString() : QString();
  total.exact = sum.exact();
  return total;
}

qint64 countColumn(const GridTable &t, int column) {
  if (column < 0 || column >= t.columnCount())
    return 0;
  qint64 n = 0;
  const int rows = t.rowCount();
  const RowStore *rs = t.plainRows();
  for (int r = 0; r < rows; ++r)
    if (!(rs ? rs->isNull(r, column) : t.cell(r, column).isNull()))
      ++n;
  return n;
}

QString statementText(const QString &sql, const QList<Param> &params,
                      const QStringList &macroNames, const QStringList &macroValues) {
  QString out = sql + QLatin1Char('\r');
  for (const Param &p : params)
    out += QLatin1Char('\r') + QStringLiteral("Param : ") + p.name + QStringLiteral(" = ") +
           p.value.toString();
  for (qsizetype i = 0; i < macroNames.size(); ++i)
    out += QLatin1Char('\r') + QStringLiteral("Macro : ") + macroNames[i] + QStringLiteral(" = ") +
           (i < macroValues.size() ? macroValues[i] : QString());
  return out;
}

QString sortClause(const QString &fieldName, bool descending) {
  return SqlText::quoteIdentifier(fieldName) +
         (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS LAST"));
}

QString replaceOrderBy(const QString &sql, const QString &orderBy) {
  // Find the last ORDER BY at nesting depth 0, outside literals and comments.
  QString s = sql;
  // Trailing blanks and semicolons are not part of the statement.
  while (!s.isEmpty() && (s.back().unicode() < 33 || s.back() == QLatin1Char(';')))
    s.chop(1);
  const qsizetype n = s.size();
  int depth = 0;
  qsizetype lastOrder = -1;
  qsizetype i = 0;
  auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); };
  while (i < n) {
    const QChar c = s.at(i);
    const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      while (i < n && s.at(i) != QLatin1Char('\n'))
        ++i;
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
      i = e < 0 ? n : e + 2;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      while (j < n) {
        if (s.at(j) == c) {
          if (j + 1 < n && s.at(j + 1) == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char('('))
      ++depth;
    else if (c == QLatin1Char(')'))
      --depth;
    else if (depth == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o')) &&
             (i == 0 || !isWordChar(s.at(i - 1))) &&
             QStringView(s).mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0 &&
             (i + 5 >= n || !isWordChar(s.at(i + 5)))) {
      qsizetype j = i + 5;
      while (j < n && s.at(j).unicode() < 33)
        ++j;
      if (QStringView(s).mid(j, 2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0 &&
          (j + 2 >= n || !isWordChar(s.at(j + 2))))
        lastOrder = i;
    }
    ++i;
  }
  QString base = lastOrder >= 0 ? s.left(lastOrder) : s;
  while (!base.isEmpty() && base.back().unicode() < 33)
    base.chop(1);
  if (orderBy.isEmpty())
    return base;
  return base + QStringLiteral("\nORDER BY ") + orderBy;
}

QString positionText(qint64 record, qint64 count) {
  return NumberFormat::formatInteger(record) + QLatin1Char('/') + NumberFormat::formatInteger(count) +
         QLatin1Char(' ') + QCoreApplication::translate("GridCommands", "건");
}

QString fieldTypeName(const Column &c) {
  switch (c.type) {
  case DataType::Varchar2:
  case DataType::Char:
  case DataType::RowId: return QStringLiteral("String");
  case DataType::NVarchar2:
  case DataType::NChar: return QStringLiteral("WideString");
  case DataType::Number:
    if (c.scale == 0 && c.precision > 0 && c.precision <= 9)
      return QStringLiteral("Integer");
    return QStringLiteral("Float");
  case DataType::BinaryFloat:
  case DataType::BinaryDouble: return QStringLiteral("Float");
  case DataType::Boolean: return QStringLiteral("Boolean");
  case DataType::Date: return QStringLiteral("DateTime");
  case DataType::Timestamp:
  case DataType::TimestampTZ:
  case DataType::TimestampLTZ: return QStringLiteral("OraTimeStamp");
  case DataType::Raw: return QStringLiteral("VarBytes");
  case DataType::Long: return QStringLiteral("Memo");
  case DataType::LongRaw: return QStringLiteral("Blob");
  case DataType::Clob:
  case DataType::NClob: return QStringLiteral("OraClob");
  case DataType::Blob: return QStringLiteral("OraBlob");
  case DataType::Cursor: return QStringLiteral("Cursor");
  default: return {};
  }
}

QString fieldTypeMessage(const Column &c) {
  const QString name = fieldTypeName(c);
  QString text = QStringLiteral("  ") + c.name + QCoreApplication::translate("GridCommands", " 의 필드타입 : ") + name;
  if (name == u"String" || name == u"WideString" || name == u"Integer" || name == u"Memo") {
    const int size = name == u"Integer" ? c.precision : c.size;
    text += QLatin1Char('(') + QLocale(QLocale::English).toString(size) + QStringLiteral(") ");
  }
  return text;
}

} // namespace quarn::GridCommands
