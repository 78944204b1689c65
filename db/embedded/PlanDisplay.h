#pragma once
// The text report of a plan stored in a plan table, as DBMS_XPLAN.DISPLAY
// gives it: the plan hash value, the boxed table of operations, the
// predicate information and notes.

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace quarn::embedded {

struct PlanLine;

// phys: the plan table's SQLite name; statementId: the plan to show when
// hasId (otherwise the latest plan); format: BASIC, TYPICAL (default), ALL.
QStringList planDisplayLines(sqlite3 *db, const QString &phys, const QString &statementId, bool hasId, const QString &format);

// The same report for a plan in hand.
QStringList planReportLines(const std::vector<PlanLine> &plan, const QStringList &unanalyzed);

// Oracle's compact number form of the Rows and Bytes columns: 14, 532, 100K, 12M.
QString planNumberText(double v);

} // namespace quarn::embedded
