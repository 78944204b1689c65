#pragma once
// The text files kept beside the INI: the code-replacement list (".acm",
// UTF-16, one "original<TAB>replacement" per line) and the reserved-word
// list (".RWD", one word per line).

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct CodeReplacement {
  QString original;
  QString replacement;
  bool operator==(const CodeReplacement &) const = default;
};

// A missing file is an empty list. Reads UTF-16 (either byte order, with or
// without byte-order mark) and, for hand-made files, UTF-8. Lines without a
// tab and lines with an empty original are skipped.
QList<CodeReplacement> loadCodeList(const QString &path, QString *error = nullptr);
// UTF-16 little endian with byte-order mark, CRLF line ends; atomic.
bool saveCodeList(const QString &path, const QList<CodeReplacement> &list, QString *error = nullptr);

// Words of the reserved-word list, blank lines dropped; missing file: empty.
QStringList loadReservedWords(const QString &path);

} // namespace quarn
