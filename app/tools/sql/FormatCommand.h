#pragma once
// quarn-sql --format: lays SQL out in the house style (FormatSql) from
// standard input, -e texts or -f files to standard output. Needs no
// connection, so editors and scripts can use it as a filter.

#include "workbench/core/SqlFormatter.h"

#include <QString>

namespace quarn::sqltool {

// Formatting options that keep the line ends the text already uses (CR LF,
// CR or LF; LF when it has none), also after the banner.
SqlFormatOptions formatOptionsFor(const QString &text);

} // namespace quarn::sqltool
