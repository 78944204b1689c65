/*
 * SQL text for the workload repository windows: dictionary reads, snapshot management, reports,
 * the ADDM task lifecycle, stored SQL statistics and active session samples. Each function returns
 * a fixed statement whose named binds the caller supplies. Only the report functions,
 * snapshotGrid() and sqlStats() splice text in. The report functions select the OUTPUT column of a
 * table function, so each report line arrives as one row.
 */
#include "monitor/core/AwrStatements.h"

namespace quarn::AwrStatements {

namespace {
// Any form other than Html picks the TEXT variant of the package function.
QString form(ReportForm f) { return f == ReportForm::Html ? QStringLiteral("HTML") : QStringLiteral("TEXT"); }
} // namespace

QString databaseId() { return QStringLiteral("SELECT DBID FROM V$DATABASE"); }

QString instances() {
  // ENTRY joins number and name, e.g. "1 : " followed by the name, as a display label beside the
  // plain number.
  return QStringLiteral("SELECT INSTANCE_NUMBER || ' : ' || INSTANCE_NAME ENTRY, INSTANCE_NUMBER FROM V$INSTANCE ORDER BY INSTANCE_NUMBER");
}

QString settings() { return QStringLiteral("SELECT * FROM DBA_HIST_WR_CONTROL WHERE DBID = :DBID"); }

// An aggregate with no GROUP BY always returns one row: with no snapshots CNT is 0 and the other
// columns are NULL.
QString snapshotInfo() {
  return QStringLiteral("SELECT COUNT(*) CNT, MIN(SNAP_ID) MINSNAP, MAX(SNAP_ID) MAXSNAP, "
                        "TO_CHAR(MIN(BEGIN_INTERVAL_TIME), 'YYYY-MM-DD HH24:MI:SS') FIRST, "
                        "TO_CHAR(MAX(BEGIN_INTERVAL_TIME), 'YYYY-MM-DD HH24:MI:SS') LAST "
                        "FROM DBA_HIST_SNAPSHOT WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER");
}

// DECODE yields 1 only for the matching segment type and NULL otherwise, and COUNT skips NULLs, so
// each count covers its own type. The size is rounded up to whole megabytes, e.g. 1.2 becomes 2.
// NVL gives 0 when no segment matches.
QString repositorySize() {
  return QStringLiteral("SELECT COUNT(DECODE(SEGMENT_TYPE, 'TABLE', 1)) TABLES, COUNT(DECODE(SEGMENT_TYPE, 'INDEX', 1)) INDEXES, "
                        "NVL(CEIL(SUM(BYTES / 1048576)), 0) TOTSIZE FROM DBA_SEGMENTS WHERE OWNER = 'SYS' AND SEGMENT_NAME LIKE 'WR%'");
}

// :A is inclusive and :B exclusive, so adjacent ranges neither overlap nor leave a gap.
QString snapshotList() {
  return QStringLiteral("SELECT SNAP_ID, SNAP_LEVEL, TO_CHAR(STARTUP_TIME, 'YYYY-MM-DD HH24:MI:SS') STARTUP_TIME, "
                        "TO_CHAR(BEGIN_INTERVAL_TIME, 'YYYY-MM-DD HH24:MI:SS') BEGIN_INTERVAL_TIME, "
                        "TO_CHAR(END_INTERVAL_TIME, 'YYYY-MM-DD HH24:MI:SS') END_INTERVAL_TIME, FLUSH_ELAPSED, ERROR_COUNT, INSTANCE_NUMBER "
                        "FROM DBA_HIST_SNAPSHOT WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER "
                        "AND END_INTERVAL_TIME >= :A AND END_INTERVAL_TIME < :B ORDER BY SNAP_ID");
}

QString snapshotDates() {
  return QStringLiteral("SELECT DISTINCT TO_CHAR(END_INTERVAL_TIME, 'YYYY-MM-DD') SNAP_DATE FROM DBA_HIST_SNAPSHOT "
                        "WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER ORDER BY 1");
}

// With withPrevious, PRE_SNAP_ID gives each row the previous SNAP_ID within the filtered range; it
// is NULL for the first row.
QString snapshotGrid(bool withPrevious) {
  const QString base = QStringLiteral("SELECT SNAP_ID, TO_CHAR(END_INTERVAL_TIME, 'YYYY-MM-DD HH24:MI:SS') END_INTERVAL_TIME, "
                                      "TO_CHAR(STARTUP_TIME, 'YYYY-MM-DD HH24:MI:SS') STARTUP_TIME, SNAP_LEVEL%1 "
                                      "FROM DBA_HIST_SNAPSHOT WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER "
                                      "AND END_INTERVAL_TIME >= :A AND END_INTERVAL_TIME < :B ORDER BY SNAP_ID");
  return base.arg(withPrevious ? QStringLiteral(", LAG(SNAP_ID) OVER (ORDER BY SNAP_ID) PRE_SNAP_ID") : QString());
}

// CREATE_SNAPSHOT called as a function returns the new snapshot id, read as a one-row query from
// DUAL.
QString createSnapshot() { return QStringLiteral("SELECT DBMS_WORKLOAD_REPOSITORY.CREATE_SNAPSHOT AS END_SNAP FROM DUAL"); }

QString dropSnapshotRange() {
  return QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.DROP_SNAPSHOT_RANGE(LOW_SNAP_ID => :LOW_SNAP_ID, HIGH_SNAP_ID => :HIGH_SNAP_ID, "
                        "DBID => :DBID); END;");
}

QString modifySettings() {
  return QStringLiteral("BEGIN DBMS_WORKLOAD_REPOSITORY.MODIFY_SNAPSHOT_SETTINGS(RETENTION => :RETENTION, INTERVAL => :INTERVAL, "
                        "TOPNSQL => :TOPNSQL, DBID => :DBID); END;");
}

QString awrReport(ReportForm f) {
  return QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_%1(:DBID, :INSTANCE_NUMBER, :BEGIN_SNAP, :END_SNAP))").arg(form(f));
}

// :DBID and :INSTANCE_NUMBER appear twice, so both periods of the comparison are read from the
// same database and instance.
QString awrDiffReport(ReportForm f) {
  return QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_DIFF_REPORT_%1(:DBID, :INSTANCE_NUMBER, :BEGIN_SNAP1, :END_SNAP1, "
                        ":DBID, :INSTANCE_NUMBER, :BEGIN_SNAP2, :END_SNAP2))")
      .arg(form(f));
}

QString awrSqlReport(ReportForm f) {
  return QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.AWR_SQL_REPORT_%1(:DBID, :INSTANCE_NUMBER, :BEGIN_SNAP, :END_SNAP, :SQL_ID))")
      .arg(form(f));
}

// Takes the :BDATE and :EDATE dates rather than snapshot ids; the other arguments are fixed.
QString ashReport(ReportForm f) {
  return QStringLiteral("SELECT OUTPUT FROM TABLE(DBMS_WORKLOAD_REPOSITORY.ASH_REPORT_%1(:DBID, :INSTANCE_NUMBER, :BDATE, :EDATE, 0, 0, "
                        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL))")
      .arg(form(f));
}

// Creates an ADDM task, points it at the snapshot range, instance and database, and runs it. The
// generated task name comes back through the :OUT_TASK output bind and is the :TASK_NAME that
// addmReport() and addmDrop() then take.
QString addmRun() {
  return QStringLiteral("DECLARE tname VARCHAR2(60); taskid NUMBER; BEGIN dbms_advisor.create_task('ADDM', taskid, tname); "
                        "dbms_advisor.set_task_parameter(tname, 'START_SNAPSHOT', :BEGIN_SNAP); "
                        "dbms_advisor.set_task_parameter(tname, 'END_SNAPSHOT', :END_SNAP); "
                        "dbms_advisor.set_task_parameter(tname, 'INSTANCE', :INSTANCE_NUMBER); "
                        "dbms_advisor.set_task_parameter(tname, 'DB_ID', :DBID); "
                        "dbms_advisor.execute_task(tname); :OUT_TASK := tname; END;");
}

// Filters on the session user as owner, so a task name owned by someone else returns no row.
QString addmReport() {
  return QStringLiteral("SELECT DBMS_ADVISOR.GET_TASK_REPORT(:TASK_NAME, 'TEXT', 'ALL', 'ALL') REPORT FROM DBA_ADVISOR_TASKS T "
                        "WHERE T.TASK_NAME = :TASK_NAME AND T.OWNER = SYS_CONTEXT('USERENV', 'SESSION_USER')");
}

QString addmDrop() { return QStringLiteral("BEGIN DBMS_ADVISOR.DELETE_TASK(:TASK_NAME); END;"); }

QString sqlSummary() {
  return QStringLiteral("SELECT TOTAL_SQL, TOTAL_SQL_MEM, SINGLE_USE_SQL, SINGLE_USE_SQL_MEM, SNAP_ID FROM SYS.DBA_HIST_SQL_SUMMARY "
                        "WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER AND SNAP_ID = :SNAP_ID");
}

// orderBy is spliced into the text, not bound; an empty one sorts by cost, highest first, with
// NULLs last.
QString sqlStats(const QString &orderBy) {
  return QStringLiteral("SELECT * FROM SYS.DBA_HIST_SQLSTAT WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER AND SNAP_ID = :SNAP_ID "
                        "ORDER BY %1")
      .arg(orderBy.isEmpty() ? QStringLiteral("OPTIMIZER_COST DESC NULLS LAST") : orderBy);
}

QString sqlText() { return QStringLiteral("SELECT SQL_TEXT FROM SYS.DBA_HIST_SQLTEXT WHERE DBID = :DBID AND SQL_ID = :SQL_ID"); }

QString sqlBinds() {
  return QStringLiteral("SELECT POSITION, NAME, DATATYPE_STRING, VALUE_STRING, LAST_CAPTURED FROM DBA_HIST_SQLBIND WHERE DBID = :DBID "
                        "AND INSTANCE_NUMBER = :INSTANCE_NUMBER AND SNAP_ID = :SNAP_ID AND SQL_ID = :SQL_ID ORDER BY POSITION");
}

// The range spans both stored and in-memory samples; the in-memory branch is not filtered by
// database or instance.
QString ashRange() {
  return QStringLiteral("SELECT TO_CHAR(MIN(SAMPLE_TIME), 'YYYY-MM-DD HH24:MI:SS') FIRST_SAMPLE, TO_CHAR(MAX(SAMPLE_TIME), 'YYYY-MM-DD HH24:MI:SS') LAST_SAMPLE "
                        "FROM (SELECT SAMPLE_TIME FROM DBA_HIST_ACTIVE_SESS_HISTORY WHERE DBID = :DBID AND INSTANCE_NUMBER = :INSTANCE_NUMBER "
                        "UNION ALL SELECT SAMPLE_TIME FROM V$ACTIVE_SESSION_HISTORY)");
}

// GU tags each row's source. ORDER BY 1, 2 puts HISTORY rows before SESSION rows, each ordered by
// the year-first time text. The outer join keeps samples whose user is missing from ALL_USERS,
// with a NULL USERNAME. Only the stored branch is limited to :A and :B.
QString ashSamples() {
  return QStringLiteral("SELECT 'HISTORY' GU, TO_CHAR(H.SAMPLE_TIME, 'YYYY-MM-DD HH24:MI:SS') SAMPLE_TIME, H.SESSION_ID, U.USERNAME, H.SAMPLE_ID, "
                        "H.SQL_ID, H.SESSION_TYPE, H.SESSION_STATE, H.PROGRAM FROM DBA_HIST_ACTIVE_SESS_HISTORY H, ALL_USERS U "
                        "WHERE H.DBID = :DBID AND H.INSTANCE_NUMBER = :INSTANCE_NUMBER AND U.USER_ID(+) = H.USER_ID "
                        "AND H.SAMPLE_TIME >= :A AND H.SAMPLE_TIME < :B "
                        "UNION ALL SELECT 'SESSION', TO_CHAR(S.SAMPLE_TIME, 'YYYY-MM-DD HH24:MI:SS'), S.SESSION_ID, U.USERNAME, S.SAMPLE_ID, S.SQL_ID, "
                        "S.SESSION_TYPE, S.SESSION_STATE, S.PROGRAM FROM V$ACTIVE_SESSION_HISTORY S, ALL_USERS U WHERE U.USER_ID(+) = S.USER_ID "
                        "ORDER BY 1, 2");
}

} // namespace quarn::AwrStatements
