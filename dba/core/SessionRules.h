#pragma once
// How the session manager colours and marks its rows: sessions by kind,
// transactions by age and blocking, statements by elapsed time; blocking
// chains from the pairs of waiting and holding sessions; statement texts from
// their pieces; the lock log's lines.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace quarn::dba {

// A colour written as a Windows colour value ($00BBGGRR).
QColor windowsColor(quint32 bgr);

struct RowColors {
  QColor fg, bg; // invalid: the grid's own
  bool operator==(const RowColors &o) const { return fg == o.fg && bg == o.bg; }
};

// ---------------------------------------------------------------- sessions

enum class SessionKind { Other, Dbms, Killed, SqlPlus, Quarn, Background };
SessionKind sessionKind(const QString &userName, const QString &status, const QString &program, const QString &type);
RowColors sessionColors(SessionKind kind);

// ---------------------------------------------------------------- client-side filter

// The filter of a list over the rows already read: a status (empty: any) and
// an optional field = value condition, both required when both are set. A
// number field compares by value ("7" finds 7.0), any other field by its text
// exactly; a value is never made part of a statement, so quotes are just text.
struct RowFilterCondition {
  QString status;         // "" all, else the STATUS text wanted ("ACTIVE", "INACTIVE")
  QString field;          // "" no value condition (the "All" choice)
  bool numeric = false;   // the field holds integer or float values
  QString value;          // empty: no value condition
};
// Whether one row passes; cell gives the row's text of a field.
bool rowPasses(const RowFilterCondition &c, const std::function<QString(const QString &field)> &cell);
// The indexes of the rows that pass; columns names the fields of each row.
QList<int> filterRows(const RowFilterCondition &c, const QStringList &columns, const QList<QStringList> &rows);

// ---------------------------------------------------------------- transactions

struct AgeLimits {
  int yellow = 30, fuchsia = 60, red = 120; // seconds (Transaction1..3)
  double blinkSeconds = 1.5;                // Transaction4
  int autoLogLevel = 0;                     // AutoLogSave: 0 never, 1 yellow .. 4 blocking only
};

enum class TxnLevel { Normal = 0, Yellow = 1, Fuchsia = 2, Red = 3, Blocking = 4, Killed = -1 };
TxnLevel transactionLevel(bool killed, bool blockingRoot, double ageSeconds, const AgeLimits &limits);
// blinkOn: the blink timer's phase (blocking rows alternate).
RowColors transactionColors(TxnLevel level, bool blinkOn);
// Whether a row of this level switches lock logging on.
bool switchesLoggingOn(TxnLevel level, const AgeLimits &limits);

// "hh:mm:ss", or "N일 hh:mm:ss" from 24 hours on.
QString elapsedText(qint64 seconds);

// Beeps once per transaction that turns red or blocks, however often the grid repaints.
class BeepTracker {
public:
  // key names one transaction (SID, SERIAL# and start time); true the first time.
  bool shouldBeep(const QString &key);
  // Forget transactions no longer listed.
  void keepOnly(const QSet<QString> &keys);

private:
  QSet<QString> beeped_;
};

// ---------------------------------------------------------------- locks and chains

struct BlockingPair {
  qint64 waitSid = 0, holderSid = 0;
};
struct ChainMarks {
  QMap<qint64, qint64> holderOf; // waiting SID -> the SID it waits for (DSID)
  QSet<qint64> roots;            // holders that wait for nobody: the root of a chain
};
ChainMarks markChains(const QList<BlockingPair> &pairs);

// Lock cell colours: column is "SID", "DSID" or any other.
RowColors lockColors(bool killed, bool root, const QString &column);

// ---------------------------------------------------------------- SQL monitor

RowColors elapsedColors(qint64 elapsedMicros);

// ---------------------------------------------------------------- statement texts

struct TextPiece {
  qint64 piece = 0;
  QString text;
};
QString joinPieces(QList<TextPiece> pieces);

// Open cursor rows in order (piece 0 starts a statement) to statements.
struct CursorPieceRow {
  QString loadTime;
  qint64 hashValue = 0, piece = 0, elapsed = 0, rows = 0;
  QString text;
};
struct CursorStatement {
  int num = 0;
  QString loadTime;
  qint64 elapsed = 0, rows = 0;
  QString sql;
};
QList<CursorStatement> assembleCursorStatements(const QList<CursorPieceRow> &rows);

// ---------------------------------------------------------------- grid captions

enum class SessionGrid { Sessions, Locks, Transactions, Cursors, Monitor };
// The title a grid shows over a field; a field without one shows its own name.
QString columnCaption(SessionGrid grid, const QString &field);
// Whether a number field is shown with thousands separators (work and time figures; never an id).
bool groupsDigits(SessionGrid grid, const QString &field);

// ---------------------------------------------------------------- lock log

QString lockLogHeader();
// One line: the time, each cell followed by ",\t", then sep + statement when there is one.
QString lockLogLine(const QDateTime &time, const QStringList &cells, const QString &statement, const QString &sep);

} // namespace quarn::dba
