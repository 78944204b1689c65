#pragma once
// The statements of the workload window, with named binds: every history read
// is limited to one database (:DBID), one instance (:INSTANCE_NUMBER) and a
// time range the user chose (:A up to, not including, :B).

#include <QString>

namespace quarn::AwrStatements {

enum class ReportForm { Html, Text };

QString databaseId();           // DBID
QString instances();            // "1 : QUARN" entries
QString settings();             // :DBID
QString snapshotInfo();         // :DBID :INSTANCE_NUMBER
QString repositorySize();
QString snapshotList();         // :DBID :INSTANCE_NUMBER :A :B
QString snapshotDates();        // :DBID :INSTANCE_NUMBER
// Report pages' grid; the SQL page's rows also carry PRE_SNAP_ID.
QString snapshotGrid(bool withPrevious);   // :DBID :INSTANCE_NUMBER :A :B
QString createSnapshot();
QString dropSnapshotRange();    // :LOW_SNAP_ID :HIGH_SNAP_ID :DBID
QString modifySettings();       // :RETENTION :INTERVAL :TOPNSQL :DBID
QString awrReport(ReportForm f);       // :DBID :INSTANCE_NUMBER :BEGIN_SNAP :END_SNAP
QString awrDiffReport(ReportForm f);   // ... :BEGIN_SNAP1 :END_SNAP1 :BEGIN_SNAP2 :END_SNAP2
QString awrSqlReport(ReportForm f);    // ... :SQL_ID
QString ashReport(ReportForm f);       // :DBID :INSTANCE_NUMBER :BDATE :EDATE
QString addmRun();              // :BEGIN_SNAP :END_SNAP :INSTANCE_NUMBER :DBID, out :OUT_TASK
QString addmReport();           // :TASK_NAME
QString addmDrop();             // :TASK_NAME
QString sqlSummary();           // :DBID :INSTANCE_NUMBER :SNAP_ID
QString sqlStats(const QString &orderBy);  // :DBID :INSTANCE_NUMBER :SNAP_ID
QString sqlText();              // :DBID :SQL_ID
QString sqlBinds();             // :DBID :INSTANCE_NUMBER :SNAP_ID :SQL_ID
QString ashRange();             // :DBID :INSTANCE_NUMBER
QString ashSamples();           // :DBID :INSTANCE_NUMBER :A :B

} // namespace quarn::AwrStatements
