#pragma once
// The concrete writers behind createWriter(), and helpers they share.

#include "transfer/core/ExportWriter.h"

namespace quarn::transfer {

std::unique_ptr<ExportWriter> makeCsvWriter(const QString &target, const ExportOptions &o);
std::unique_ptr<ExportWriter> makeHtmlWriter(const QString &target, const ExportOptions &o);
std::unique_ptr<ExportWriter> makeXmlWriter(const QString &target, const ExportOptions &o);
std::unique_ptr<ExportWriter> makeXlsxWriter(const QString &target, const ExportOptions &o);
std::unique_ptr<ExportWriter> makeDocxWriter(const QString &target, const ExportOptions &o);
std::unique_ptr<ExportWriter> makeSqliteWriter(const QString &target, const ExportOptions &o);
// .xls / .doc: the .xlsx / .docx writer into a temporary file, then the
// office suite converts it to the target.
std::unique_ptr<ExportWriter> makeConvertingWriter(ExportFormat format, const QString &target, const ExportOptions &o);

// An XML element name made from any column name: characters that may not
// appear in a name become "_", a name that may not start as it does gets a
// leading "_", and names reserved by XML ("xml...") are prefixed too.
QString xmlElementName(const QString &columnName);
// The same for a whole header, with later duplicates numbered ("A", "A_2").
QStringList xmlElementNames(const QList<ExportColumn> &columns);

// Markup text: & < > " escaped, carriage returns as &#13; (parsers would
// turn them into line feeds), characters the sink's encoding lacks as
// character references. false when s holds a character XML 1.0 cannot carry.
bool putEscaped(TextSink &sink, QStringView s);

// Column names of spreadsheets: 1 -> "A", 27 -> "AA".
QString spreadsheetColumnName(int oneBased);

// The leading ROWID column that spreadsheets and documents leave out.
int rowIdOffset(const QList<ExportColumn> &columns, const ExportOptions &o);

} // namespace quarn::transfer

namespace quarn::transfer {

// Spreadsheet sheets. The base name comes from the title (up to its first
// "(", dots and slashes and the characters sheet names may not hold turned
// into "_"); numbered sheets get "_0001", "_0002", ... after the base cut so
// that the whole name stays within 31 characters.
QString sheetBaseName(const QString &title);
QString sheetName(const QString &base, int number);   // number 0: the single sheet
// Rows a sheet holds: at least 1, at most what the format allows below the
// header row.
int clampRowsPerSheet(qint64 requested, bool headerRow);

} // namespace quarn::transfer

namespace quarn::transfer {

// Packs a word-processor document: the body (document.xml) from a file or,
// when bodyFile is empty, from bodyXml; the page header shows headerTitle.
bool writeDocxPackage(const QString &zipPath, const QString &bodyFile, const QByteArray &bodyXml, const QString &headerTitle,
                      QString *error);
// The namespace declarations a document.xml root element carries.
QLatin1StringView docxNamespaces();

} // namespace quarn::transfer
