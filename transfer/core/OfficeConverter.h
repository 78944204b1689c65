#pragma once
// Converting our .xlsx/.docx files into the older .xls/.doc formats, which no
// library here writes, by running the office suite without a window
// (soffice --headless --convert-to) with a private profile and a time limit.

#include <QString>

namespace quarn::transfer {

class OfficeConverter {
public:
  // The office program, or "" when it is not installed. QUARN_SOFFICE
  // overrides the search (tests point it at a missing file).
  static QString program();
  static bool isAvailable() { return !program().isEmpty(); }
  // One line saying why .xls and .doc cannot be chosen ("" when they can).
  static QString unavailableReason();
  // Converts source into target; the format comes from target's extension
  // (".xls", ".doc", ".pdf"). target is replaced only on success.
  static bool convert(const QString &source, const QString &target, int timeoutSec, QString *error);
};

} // namespace quarn::transfer
