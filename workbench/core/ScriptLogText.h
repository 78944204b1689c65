#pragma once
// Texts the SQL window writes into a tab's script log, its timing panel and
// its error boxes. Kept apart from the window so that the exact wording and
// number formats are testable.

#include <QString>

namespace quarn {

// Oracle SQL command function codes the window distinguishes.
enum SqlFunctionCode : int {
  FcUnknown = 0,
  FcCreateTable = 1,
  FcInsert = 3,
  FcSelect = 4,
  FcUpdate = 5,
  FcDelete = 9,
  FcPlSqlBlock = 34,
  FcCommit = 54,
  FcRollback = 55,
  FcSavepoint = 56,
  FcMerge = 189,
  FcOther = 1000,
};

struct TextPosition {
  int line = 1;    // 1-based
  int column = 1;  // 1-based
};

namespace ScriptLogText {

// Whether the statement is "DESC ..." (first 8 characters contain "DESC ").
bool isDescCommand(const QString &sql);

// "hh:mm:ss.cc" of an elapsed time in milliseconds, each part at least two digits.
QString elapsedText(qint64 ms);
// Thousands separators: "##,###,###,###,##0".
QString countText(qint64 n);

QString rowsSelected(qint64 rows);                       // "<n> 개의 행이 선택되었습니다."
QString rowsSelectedInScript(qint64 rows);               // "... 선택되었습니다.(결과 : 실행 데이터)"
QString executeResult(int functionCode, qint64 rowsProcessed);
QString withElapsed(const QString &line, const QString &elapsed); // line + " (\"t\")"
QString scriptStarted();                                 // ">> 다중 스크립트 실행 시작 <<" + CR
QString scriptSummary(int executed, int errors);         // CR + "n개의 스크립트(정상:.., 에라:..)..."
QString countLabel(qint64 n);                            // "##,###,###,###,##0 건"
QString fetchProgress(qint64 fetched, qint64 total);     // status text of fetch-all

// Line and column (1-based) of a character offset in the statement text;
// firstEditorLine (0-based) shifts the line into editor coordinates (1-based).
TextPosition errorPosition(const QString &statement, int offset, int firstEditorLine);
QString firstMessageLine(const QString &message);        // cut at the first LF
QString errorLogLine(const QString &message, const TextPosition &p);
QString errorBoxText(const QString &message, const TextPosition &p);

} // namespace ScriptLogText
} // namespace quarn
