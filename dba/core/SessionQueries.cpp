/*
 * Produces the SQL text of the session manager's queries against the V$ views: sessions, locks,
 * transactions, blocking pairs, open cursors, the SQL monitor and the kill. Each SessionQueries
 * instance holds one database-link suffix and appends it to every view name, so the same builders
 * can run locally or through a link; lastStatement is static and never uses it. A serverMajor
 * value, such as serverMajorVersion returns, switches columns and optimizer hints for servers
 * before major version 9. Multi-line statements are joined with carriage returns.
 */
#include "dba/core/SessionQueries.h"

#include <QRegularExpression>
#include <QStringList>

namespace quarn::dba {

namespace {
// Line separator for multi-line statements; the monitor query relies on it to end its leading --
// comment.
const QString CR = QStringLiteral("\r");
}

// Joins five views: the command name from AUDIT_ACTIONS, the OS process id from V$PROCESS, I/O
// counts from V$SESS_IO, logical reads and PGA from V$SESSMETRIC; PGA_MEMORY is divided by a
// million and rounded to two places, so 2500000 shows as 2.5.
QString SessionQueries::sessions(bool excludeSystem) const {
  const QStringList lines{
      QStringLiteral("SELECT A.SID, A.SERIAL#, A.USERNAME, A.LOCKWAIT, A.STATUS,"),
      QStringLiteral("       A.SERVER, A.OSUSER, A.PROCESS, A.MACHINE, A.TERMINAL, A.PROGRAM, A.TYPE,"),
      QStringLiteral("       A.MODULE, A.LOGON_TIME, B.NAME, C.SPID,"),
      QStringLiteral("       E.LOGICAL_READS, D.PHYSICAL_READS, D.BLOCK_CHANGES, ROUND(E.PGA_MEMORY/1000000,2) PGA_MEMORY"),
      QStringLiteral("  FROM V$SESSION") + link_ + QStringLiteral(" A, AUDIT_ACTIONS") + link_ + QStringLiteral(" B, V$PROCESS") + link_ +
          QStringLiteral(" C, V$SESS_IO") + link_ + QStringLiteral(" D, V$SESSMETRIC") + link_ + QStringLiteral(" E "),
      QStringLiteral(" WHERE A.COMMAND = B.ACTION"),
      QStringLiteral("   AND A.PADDR = C.ADDR"),
      QStringLiteral("   AND A.SID = D.SID"),
      QStringLiteral("   AND A.SID = E.SESSION_ID  ") + (excludeSystem ? QStringLiteral(" AND A.TYPE <> 'BACKGROUND'   ") : QString()),
      QStringLiteral(" ORDER BY A.SID"),
  };
  return lines.join(CR);
}

// Keeps the twenty columns of sessions in the same order, with the metric columns replaced by
// literals, so either result fills the same grid.
QString SessionQueries::sessionsFallback(bool excludeSystem) const {
  return QStringLiteral("select A.SID, A.SERIAL#, A.USERNAME, A.LOCKWAIT, A.STATUS,       A.SERVER, A.OSUSER, A.PROCESS, A.MACHINE, "
                        "A.TERMINAL, A.PROGRAM, A.TYPE,       A.MODULE, A.LOGON_TIME, B.NAME, C.SPID,        '' AS LOGICAL_READS, "
                        "'' AS PHYSICAL_READS, '' AS BLOCK_CHANGES, 0 AS PGA_MEMORY") +
         CR + QStringLiteral(" FROM  V$SESSION") + link_ + QStringLiteral(" A, AUDIT_ACTIONS") + link_ + QStringLiteral(" B, v$process") + link_ +
         QStringLiteral(" C") + QStringLiteral(" WHERE A.COMMAND = B.ACTION") +
         (excludeSystem ? QStringLiteral(" AND A.TYPE <> 'BACKGROUND'   ") : QString()) + QStringLiteral("  AND  A.paddr = C.addr") +
         QStringLiteral("  ORDER BY A.SID");
}

// Two copies of one head joined by UNION ALL: the first matches the session's current SQL_ID, the
// second its PREV_SQL_ID, so up to two rows return and :SID and :SERIAL each occur twice under the
// same names.
QString SessionQueries::lastStatement() {
  const QStringList head{QStringLiteral("SELECT A.SQL_ID"),       QStringLiteral("     , A.PREV_SQL_ID"),
                         QStringLiteral("     , B.SQL_FULLTEXT"), QStringLiteral("  FROM V$SESSION A"),
                         QStringLiteral("     , V$SQLAREA B"),    QStringLiteral(" WHERE A.SID = :SID"),
                         QStringLiteral("   AND A.SERIAL# = :SERIAL")};
  return (head + QStringList{QStringLiteral("   AND A.SQL_ID = B.SQL_ID"), QStringLiteral("UNION ALL")} + head +
          QStringList{QStringLiteral("   AND A.PREV_SQL_ID = B.SQL_ID")})
      .join(CR);
}

// One row per distinct lock held or requested by a non-background session; an unlisted lock type
// falls through to its raw code and an unlisted mode to its number as text. DSID is always null
// and LOCKROOT a single blank; nothing in the query fills them.
QString SessionQueries::locks() const {
  return QStringLiteral("select sysdate,b.sid, b.serial#, b.username, b.osuser, b.machine, b.terminal, b.program,b.module, ") +
         QStringLiteral("decode(a.type,'MR','Media Recovery','TM','DML enqueue','TX','Transaction ','RT','Redo Thread','UN','User Name',"
                        "'UL','Pl/sql user lock','DX','distributed Xaction','CF','control file','IS','instance state','FS','file set',"
                        "'IR','instance reco ','ST','disk space ','TS','temp seg ','IV','Lib cache invalidation ','LS','log start ',"
                        "'RW','row wait start ','SQ','sequence num  ','TE','extend table  ','TT','temp table ',a.type) lock_type,") +
         QStringLiteral("decode(a.lmode,0, 'None',1, 'Null',2, 'Row-S(SS)',3, 'Row-X(SX)',4, 'Share(S)',5, 'Share/Row-X(SSX)',6, "
                        "'Exclusive(X)',to_char(a.lmode)) mode_held,decode(a.request,0, 'None',1, 'Null',2, 'Row-S(SS)',3, "
                        "'Row-X(SX)',4, 'Share(S)',5, 'Share/Row-X(SSX)',6, 'Exclusive(X)',") +
         QStringLiteral("to_char(a.request)) mode_requested,") +
         QStringLiteral(" b.process,TO_NUMBER(C.SPID) SPID,TO_NUMBER('') DSID,' ' lockroot,b.status") +
         QStringLiteral(" from (select DISTINCT SID,TYPE,LMODE,REQUEST FROM v$lock") + link_ + QStringLiteral(") a, V$SESSION") + link_ +
         QStringLiteral(" b, v$process") + link_ + QStringLiteral(" C") + QStringLiteral(" where a.sid = b.sid ") +
         QStringLiteral("  and  b.paddr = C.addr") + QStringLiteral("  and  b.type <> 'BACKGROUND'");
}

// START_TIME is text parsed with mm/dd/yy hh24:mi:ss; sysdate minus it is in days, so half a day
// gives el 43200.
QString SessionQueries::transactions() const {
  // The elapsed time is left to the client (el, in seconds): a time-of-day
  // format would wrap after 24 hours.
  return QStringLiteral("select sysdate,b.sid, b.serial#, b.username, b.osuser, b.machine, b.terminal,b.program,b.module,  b.status,"
                        "a.status tstatus,a.start_time,") +
         QStringLiteral(" b.process,") +
         QStringLiteral(" (sysdate - to_date(a.start_time,'mm/dd/yy hh24:mi:ss'))*24*3600 el,TO_NUMBER(C.SPID) SPID,' ' lockroot, ") +
         QStringLiteral(" A.USED_UBLK, A.USED_UREC, A.LOG_IO, A.PHY_IO ") + QStringLiteral(" from  v$transaction") + link_ +
         QStringLiteral(" a, V$SESSION") + link_ + QStringLiteral(" b, v$process") + link_ + QStringLiteral(" c") +
         QStringLiteral(" where a.addr = b.taddr ") + QStringLiteral("  and  b.paddr = C.addr") + QStringLiteral("  and  b.type <> 'BACKGROUND'");
}

// Pairs each waiting SID with the SID holding a blocking lock of the same type, id1 and id2; the
// holder must have block set and a non-zero mode, the waiter a non-zero request.
QString SessionQueries::blockingPairs() const {
  return QStringLiteral("select /*+ ORDERED */ w.sid as wait_sid,h.sid as tran_sid from v$lock") + link_ + QStringLiteral(" h, v$lock") + link_ +
         QStringLiteral(" w") + QStringLiteral(" where h.block      =  1") + QStringLiteral(" and  h.lmode     !=  0") +
         QStringLiteral(" and  w.request   !=  0") + QStringLiteral(" and  w.type       =  h.type") +
         QStringLiteral(" and  w.id1        =  h.id1") + QStringLiteral(" and  w.id2        =  h.id2");
}

// Binds are named S1, S2 and so on in list order: SIDs {12, 40} give IN (:S1,:S2) with S1=12 and
// S2=40. Texts are found through each session's current SQL address and hash value.
BoundStatement SessionQueries::lockLogStatements(const QList<qint64> &sids) const {
  BoundStatement b;
  QStringList marks;
  for (int i = 0; i < sids.size(); ++i) {
    const QString name = QStringLiteral("S%1").arg(i + 1);
    marks << QLatin1Char(':') + name;
    b.binds.append({name, Value::integer(sids[i])});
  }
  // An empty list becomes IN (NULL), which stays valid SQL and matches no row.
  if (marks.isEmpty()) marks << QStringLiteral("NULL");
  b.sql = QStringLiteral("select A.SID,B.sql_text from  V$SESSION") + link_ + QStringLiteral(" A, V$SQLAREA") + link_ + QStringLiteral(" B") +
          QStringLiteral(" where A.SID IN ") + QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')') +
          QStringLiteral(" and   A.sql_address = B.address") + QStringLiteral(" and   A.sql_hash_value = B.hash_value") +
          QStringLiteral(" order by A.SID");
  return b;
}

// "D." followed by LAST_LOAD_TIME reads D.LAST_LOAD_TIME from major 9 on; older servers get
// FIRST_LOAD_TIME aliased as LAST_LOAD_TIME and a constant 0 for ELAPSED_TIME, so column names
// stay the same. The ordering keeps one statement's text pieces together and in piece order, as
// assembleCursorStatements expects.
QString SessionQueries::openCursors(int serverMajor) const {
  const bool modern = serverMajor >= 9;
  const QString hint = modern ? QStringLiteral("/*+ ordered use_hash(A B C) */") : QString();
  const QString first = modern ? QStringLiteral("D.") : QStringLiteral("D.FIRST_LOAD_TIME ");
  const QString elapsed = modern ? QStringLiteral("D.") : QStringLiteral("0 ");
  return QStringLiteral("SELECT ") + hint + QLatin1Char(' ') + first + QStringLiteral("LAST_LOAD_TIME, C.HASH_VALUE, C.PIECE, ") + elapsed +
         QStringLiteral("ELAPSED_TIME, D. ROWS_PROCESSED, C.SQL_TEXT ") + CR + QStringLiteral(" FROM V$SESSION") + link_ +
         QStringLiteral(" A, V$OPEN_CURSOR") + link_ + QStringLiteral(" B, V$SQLTEXT_WITH_NEWLINES") + link_ + QStringLiteral(" C, V$SQLAREA D") +
         link_ + CR + QStringLiteral(" WHERE A.SID = :SID AND A.SERIAL# = :SERIAL AND A.SID = B.SID") + CR +
         QStringLiteral(" AND A.SADDR = B.SADDR ") + CR + QStringLiteral(" AND B.ADDRESS = C.ADDRESS ") + CR +
         QStringLiteral(" AND B.HASH_VALUE = C.HASH_VALUE ") + CR + QStringLiteral(" AND B.SQL_ID = C.SQL_ID ") + CR +
         QStringLiteral(" AND C.ADDRESS = D.ADDRESS ") + CR + QStringLiteral(" AND C.HASH_VALUE = D.HASH_VALUE ") + CR +
         QStringLiteral(" AND C.SQL_ID = D.SQL_ID ") + CR + QStringLiteral(" ORDER BY  LAST_LOAD_TIME, C.HASH_VALUE, C.PIECE ");
}

// Before major 9, ELAPSED_TIME, CPU_TIME and FETCHES become constant 0 and FIRST_LOAD_TIME is
// aliased as LAST_LOAD_TIME. allStatements adds (+) to the V$OPEN_CURSOR and V$SESSION joins,
// keeping statements no session has open.
QString SessionQueries::sqlMonitor(int serverMajor, bool allStatements) const {
  const bool modern = serverMajor >= 9;
  const QString a = modern ? QStringLiteral("A.") : QStringLiteral("0 ");
  const QString outer = allStatements ? QStringLiteral("(+)") : QString();
  // The first 14 characters form the marker that the filter below compares with
  // SUBSTR(A.SQL_TEXT,1,14), so the monitor never lists its own query.
  QStringList l{QStringLiteral("SELECT --Quarn        "),
                QStringLiteral("       ") + (modern ? QStringLiteral("A.") : QStringLiteral("A.FIRST_LOAD_TIME ")) + QStringLiteral("LAST_LOAD_TIME,"),
                QStringLiteral("       D.USERNAME,"),
                QStringLiteral("       A.MODULE,"),
                QStringLiteral("       A.SQL_TEXT,"),
                QStringLiteral("       ") + a + QStringLiteral("ELAPSED_TIME,"),
                QStringLiteral("       ") + a + QStringLiteral("CPU_TIME,"),
                QStringLiteral("       A.ROWS_PROCESSED,"),
                QStringLiteral("       ") + a + QStringLiteral("FETCHES,")};
  for (const char *c : {"A.SHARABLE_MEM,", "A.PERSISTENT_MEM,", "A.RUNTIME_MEM,", "A.DISK_READS,", "A.BUFFER_GETS,", "A.COMMAND_TYPE,",
                        "A.SORTS,", "A.OPTIMIZER_MODE,", "A.ADDRESS,", "A.HASH_VALUE,", "C.SID,", "C.USERNAME LUSERNAME,", "C.STATUS,",
                        "C.OSUSER,", "C.MACHINE,", "C.PROGRAM,", "C.MODULE LMODULE,", "C.LOGON_TIME"})
    l << QStringLiteral("       ") + QLatin1String(c);
  l << QStringLiteral("  FROM V$SQLAREA") + link_ + QStringLiteral(" A, V$OPEN_CURSOR") + link_ + QStringLiteral(" B, V$SESSION") + link_ +
           QStringLiteral(" C, all_users") + link_ + QStringLiteral(" D ");
  // PARSING_USER_ID > 0 leaves out statements parsed by user id 0; all_users is outer-joined so a
  // row whose user is missing keeps a null USERNAME.
  l << QStringLiteral(" WHERE A.ADDRESS = B.ADDRESS") + outer << QStringLiteral("   AND B.SID = C.SID") + outer
    << QStringLiteral("   AND A.PARSING_USER_ID = D.USER_ID(+)") << QStringLiteral("   AND A.PARSING_USER_ID > 0")
    << QStringLiteral("   AND SUBSTR(A.SQL_TEXT,1,14) <> 'SELECT --Quarn'") << QStringLiteral(" ORDER BY ELAPSED_TIME DESC");
  // The carriage returns end the -- comment on the first line; joined without them, the rest of
  // the query would be commented out.
  return l.join(CR);
}

QString SessionQueries::sqlText(int serverMajor) const {
  return QStringLiteral("SELECT ") + (serverMajor >= 9 ? QStringLiteral("/*+ ordered use_hash(A B) */") : QString()) +
         QStringLiteral(" piece, sql_text") + CR + QStringLiteral(" from  V$SQLTEXT_WITH_NEWLINES") + link_ + CR +
         QStringLiteral(" where HASH_VALUE = :A") + QStringLiteral(" order by piece");
}

// A row comes back only for a session with a user name, not already KILLED and with SERIAL# other
// than 1; no row means there is nothing to kill.
QString SessionQueries::killCheck() const {
  return QStringLiteral("SELECT SID,SERIAL#,USERNAME FROM V$SESSION") + link_ + QStringLiteral(" WHERE SID = :SID ") +
         QStringLiteral(" AND STATUS <> 'KILLED' AND USERNAME IS NOT NULL AND SERIAL# <> 1");
}

std::optional<QString> SessionQueries::kill(qint64 sid, qint64 serial) const {
  // Refused over any link and for non-positive ids; sid 12 and serial 345 give ALTER SYSTEM KILL
  // SESSION '12,345', and only these integers enter the quoted text.
  if (!link_.isEmpty() || sid <= 0 || serial <= 0) return std::nullopt;
  return QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid).arg(serial);
}

// Prefers the number after "Release", then the first dotted number that is not the tail of a
// longer number, so "9.2.0.8.0" gives 9; text with neither gives 0, which every serverMajor >= 9
// test treats as an old server.
int serverMajorVersion(const QString &versionText) {
  static const QRegularExpression release(QStringLiteral("Release\\s+(\\d+)\\."), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression dotted(QStringLiteral("(?<![\\d.])(\\d+)\\.\\d+"));
  auto m = release.match(versionText);
  if (!m.hasMatch()) m = dotted.match(versionText);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace quarn::dba
