#pragma once
// The embedded database's own SQL tuning advisor behind DBMS_SQLTUNE: a task
// holds one statement; executing it plans the statement and looks for full
// scans filtered by columns no index leads with (trying the index it would
// suggest) and for tables without statistics; the report states what it
// found with the statements that act on it.

#include <QString>

namespace quarn::embedded {

class EmbeddedSession;

class TuningAdvisor {
public:
  // Returns the task's name (a generated one when taskName is empty).
  static QString createTask(EmbeddedSession &s, const QString &sqlText, const QString &taskName, const QString &description,
                            const QString &scope, qint64 timeLimit);
  static void executeTask(EmbeddedSession &s, const QString &taskName);
  // type: TEXT (the only one); level and section: TYPICAL/BASIC/ALL, ALL/FINDINGS/PLANS/SUMMARY.
  static QString reportTask(EmbeddedSession &s, const QString &taskName, const QString &type, const QString &level, const QString &section);
  static void dropTask(EmbeddedSession &s, const QString &taskName);
};

} // namespace quarn::embedded
