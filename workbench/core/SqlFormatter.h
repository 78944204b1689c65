#pragma once
// The SQL formatter behind the editor's "format" command and `quarn-sql --format`.
//
// FormatSql lays a statement or a whole script out in the house style: words
// upper-cased, one clause per line with the clause keyword right-aligned on a
// six-character margin, select lists with leading commas, AND conditions on
// their own lines, sub-queries indented by seven columns per level, CREATE
// statements one column per line, and a banner comment on top. Quoted
// strings (also q'[...]' literals), quoted identifiers and comments pass
// through byte for byte.
//
// The formatter only ever changes whitespace, the letter case of unquoted
// words and the banner. It checks its own output for that before returning
// it; should the check ever fail, the input comes back unchanged and the
// failure is reported, never a damaged statement.

#include <QString>
#include <QStringView>

#include <functional>

namespace quarn {

struct SqlFormatOptions {
  // Written between output lines.
  QString lineBreak = QStringLiteral("\r\n");
  // Written after the banner.
  QString bannerBreak = QStringLiteral("\r");
};

struct SqlFormatResult {
  bool ok = false;
  QString text;   // the formatted text, or the input when !ok
  QString error;  // translated message when !ok
};

// The comment put on top of every formatted text. A block comment that starts
// with "/* FORMATTED ON" and names the formatter is such a banner and is
// dropped when the text is formatted again, so banners never pile up.
QString sqlFormatBanner();

// Formats text; never throws. On failure returns the input unchanged.
SqlFormatResult formatSqlText(QStringView text, const SqlFormatOptions &options = {});

// The stateless formatter routine of the editor command. With showErrors set,
// a failure is passed to the error handler (see below) with the message
// " SQL 문법 에라 ...." and the caption "Error".
QString FormatSql(const QString &text, bool showErrors = false);
QString FormatSql(const QString &text, bool showErrors, const SqlFormatOptions &options);

// The core library cannot show a message box; the application installs a
// handler that does. Without one, errors are only returned.
using SqlFormatErrorHandler = std::function<void(const QString &message, const QString &caption)>;
void setSqlFormatErrorHandler(SqlFormatErrorHandler handler);

// What the editor command does to a document: with fewer than
// MinSelection characters selected the whole text is formatted, otherwise
// the selection. The caret goes back to where the selection started.
struct SqlFormatEdit {
  static constexpr int MinSelection = 10;
  int start = 0;          // replaced range in the document
  int length = 0;
  QString replacement;    // FormatSql of that range (show-errors set)
  int caret = 0;          // caret position after the replacement
};
SqlFormatEdit sqlFormatEdit(const QString &document, int selectionStart, int selectionLength);

} // namespace quarn
