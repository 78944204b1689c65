#pragma once
// Oracle's built-in functions as SQLite user functions ("ORA_*"). The
// translator calls them by these names; they follow Oracle's rules ('' is
// NULL, NULL in || is empty, division is exact, errors carry ORA codes).

#include <QHash>
#include <QString>
#include <functional>

struct sqlite3;

namespace quarn::embedded {

// Per-session state the functions read. Owned by the session; lives as long
// as the SQLite connection it is registered on.
struct FnContext {
  QString user;            // connected user, upper case
  QString currentSchema;
  qint64 userId = 0;
  QString nlsDateFormat = QStringLiteral("DD-MON-RR");
  QString nlsTimestampFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
  QString nlsDateLanguage = QStringLiteral("AMERICAN");
  QString nlsLanguage = QStringLiteral("AMERICAN");
  QString nlsTerritory = QStringLiteral("AMERICA");
  QString nlsSort = QStringLiteral("BINARY");
  QString nlsNumericChars = QStringLiteral(".,");
  QString optimizerMode = QStringLiteral("ALL_ROWS");
  QString timeZone;        // session time zone: "" the system's, "+05:30", or a region
  int sid = 0;
  int serial = 0;
  qint64 audsid = 0;
  QString program, machine, osUser, terminal, module, action, clientInfo, clientIdentifier;
  QString dbName = QStringLiteral("QUARN");
  QString instanceName = QStringLiteral("quarn");
  QString serviceName = QStringLiteral("QUARN");
  QString sessionMode; // "", SYSDBA, SYSOPER
  QHash<QString, qint64> currval; // "OWNER.SEQ" -> last NEXTVAL of this session
  std::function<qint64(const QString &owner, const QString &name)> nextval;
  std::function<QByteArray()> sessionsJson;   // V$SESSION rows
  std::function<QByteArray()> parametersJson; // V$PARAMETER rows
  std::function<QString()> filePath;
  std::function<int()> peakSessions;
  std::function<int()> peakTransactions;         // most sessions open at once since the database was opened
  QHash<QString, QString> sessionParams;     // ALTER SESSION values, by upper-case name
};

// Registers every ORA_* function on db with ctx as user data.
void registerOraFunctions(sqlite3 *db, FnContext *ctx);
// ORA_SAMPLE(percent, seed or NULL, rowid) of SAMPLE clauses (TranslateSample.cpp)
void registerSampleFunctions(sqlite3 *db);

// ROWID text of a row: object id and SQLite rowid in Oracle's 18-character
// shape. Decoding returns -1 for text that is not such a ROWID.
QString encodeRowId(qint64 objectId, qint64 rowid);
qint64 decodeRowId(const QString &text, qint64 *objectId = nullptr);

} // namespace quarn::embedded
