/*
 * Turns session-manager query results into display decisions: a kind and colors per session, row
 * filtering, transaction age levels with their colors and auto-logging threshold, lock-chain
 * roots, elapsed-time bands, cursor text assembly, lock log lines and column captions. The
 * functions keep no state, except BeepTracker, which remembers which keys already beeped between
 * refreshes. Where no coloring is chosen, a default-constructed RowColors is returned.
 */
#include "dba/core/SessionRules.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace quarn::dba {

// Reads a color packed with red in the low byte and blue in the third: 0x00112233 gives red 0x33,
// green 0x22, blue 0x11; the top byte is ignored.
QColor windowsColor(quint32 bgr) { return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff)); }

// The first matching test wins: a background session is Background even without a user name, and
// an empty user name gives Dbms before a KILLED status is looked at. PLUS is matched
// case-sensitively, SQLP and QUARN in any case.
SessionKind sessionKind(const QString &userName, const QString &status, const QString &program, const QString &type) {
  if (type.compare(QLatin1String("BACKGROUND"), Qt::CaseInsensitive) == 0) return SessionKind::Background;
  if (userName.isEmpty()) return SessionKind::Dbms;
  if (status.compare(QLatin1String("KILLED"), Qt::CaseInsensitive) == 0) return SessionKind::Killed;
  if (program.startsWith(QLatin1String("PLUS")) || program.startsWith(QLatin1String("SQLP"), Qt::CaseInsensitive)) return SessionKind::SqlPlus;
  if (program.startsWith(QLatin1String("QUARN"), Qt::CaseInsensitive)) return SessionKind::Quarn; // also QUARNDESK
  return SessionKind::Other;
}

RowColors sessionColors(SessionKind kind) {
  switch (kind) {
  case SessionKind::Dbms: return {Qt::black, windowsColor(0x0095FF95)};
  case SessionKind::Killed: return {Qt::black, QColor(Qt::lightGray)};
  case SessionKind::SqlPlus: return {Qt::black, windowsColor(0x00E8D653)};
  case SessionKind::Quarn: return {Qt::red, Qt::yellow};
  case SessionKind::Background: return {windowsColor(0x00960095), QColor()};
  case SessionKind::Other: break;
  }
  return {};
}

// A set status must equal STATUS exactly; after that, an empty field or value lets every row pass.
// Numeric tests compare trimmed doubles, so " 10.0" equals "10", while text tests compare exactly,
// case included.
bool rowPasses(const RowFilterCondition &c, const std::function<QString(const QString &)> &cell) {
  if (!c.status.isEmpty() && cell(QStringLiteral("STATUS")) != c.status) return false;
  if (c.field.isEmpty() || c.value.isEmpty()) return true;
  const QString have = cell(c.field);
  if (!c.numeric) return have == c.value;
  bool okHave = false, okWant = false;
  const double x = have.trimmed().toDouble(&okHave), y = c.value.trimmed().toDouble(&okWant);
  // a null or a value that is no number equals no number
  return okHave && okWant && x == y;
}

// Returns passing row indexes in order; a field not among the columns, or a row shorter than the
// column list, reads as an empty string.
QList<int> filterRows(const RowFilterCondition &c, const QStringList &columns, const QList<QStringList> &rows) {
  QList<int> out;
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList &row = rows[r];
    const auto cell = [&](const QString &field) {
      const qsizetype i = columns.indexOf(field);
      return i >= 0 && i < row.size() ? row[i] : QString();
    };
    if (rowPasses(c, cell)) out << r;
  }
  return out;
}

// Checks run from most to least serious with strict greater-than: with yellow 300, fuchsia 900 and
// red 1800, age 900 is Yellow and 901 Fuchsia. Killed outranks a blocking root, which outranks any
// age.
TxnLevel transactionLevel(bool killed, bool blockingRoot, double age, const AgeLimits &l) {
  if (killed) return TxnLevel::Killed;
  if (blockingRoot) return TxnLevel::Blocking;
  if (age > l.red) return TxnLevel::Red;
  if (age > l.fuchsia) return TxnLevel::Fuchsia;
  if (age > l.yellow) return TxnLevel::Yellow;
  return TxnLevel::Normal;
}

RowColors transactionColors(TxnLevel level, bool blinkOn) {
  switch (level) {
  case TxnLevel::Killed: return {Qt::black, QColor(Qt::lightGray)};
  // A blocking root alternates between white on red and black on white as blinkOn flips.
  case TxnLevel::Blocking: return blinkOn ? RowColors{Qt::white, Qt::red} : RowColors{Qt::black, Qt::white};
  case TxnLevel::Red: return {Qt::white, Qt::red};
  case TxnLevel::Fuchsia: return {Qt::white, Qt::magenta};
  case TxnLevel::Yellow: return {Qt::black, Qt::yellow};
  case TxnLevel::Normal: break;
  }
  return {};
}

// An autoLogLevel of 0 or below disables this; otherwise the level's underlying number is compared
// with it, so the enum's order decides which levels switch logging on.
bool switchesLoggingOn(TxnLevel level, const AgeLimits &l) {
  return l.autoLogLevel > 0 && int(level) >= l.autoLogLevel;
}

// Negative input counts as zero; 3661 gives 01:01:01 and 90061 gives one day plus 01:01:01 through
// the translated day form.
QString elapsedText(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  const qint64 days = seconds / 86400;
  const qint64 rest = seconds % 86400;
  const QString hms = QStringLiteral("%1:%2:%3")
                          .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                          .arg((rest / 60) % 60, 2, 10, QLatin1Char('0'))
                          .arg(rest % 60, 2, 10, QLatin1Char('0'));
  if (days == 0) return hms;
  return QCoreApplication::translate("quarn::dba::SessionRules", "%1일 %2").arg(days).arg(hms);
}

// Beeps once per key; the key stays remembered until keepOnly drops it.
bool BeepTracker::shouldBeep(const QString &key) {
  if (beeped_.contains(key)) return false;
  beeped_.insert(key);
  return true;
}

// Keeps only keys still present, so a key that disappears and later returns beeps again.
void BeepTracker::keepOnly(const QSet<QString> &keys) { beeped_ &= keys; }

// holderOf maps each waiter to its holder; roots are holders that wait for no one. Pairs 30
// waiting on 20 and 20 waiting on 10 give roots {10}; a cycle gives no root.
ChainMarks markChains(const QList<BlockingPair> &pairs) {
  ChainMarks m;
  QSet<qint64> waiting;
  for (const BlockingPair &p : pairs) {
    m.holderOf.insert(p.waitSid, p.holderSid);
    waiting.insert(p.waitSid);
  }
  for (const BlockingPair &p : pairs)
    if (!waiting.contains(p.holderSid)) m.roots.insert(p.holderSid);
  return m;
}

// Root rows are yellow except in the SID and DSID cells, which get default colors; other lock rows
// are white on red, killed ones grey.
RowColors lockColors(bool killed, bool root, const QString &column) {
  if (killed) return {Qt::black, QColor(Qt::lightGray)};
  if (root) {
    if (column == QLatin1String("SID") || column == QLatin1String("DSID")) return {};
    return {Qt::black, Qt::yellow};
  }
  return {Qt::white, Qt::red};
}

// Input is microseconds with strict thresholds at 1, 10, 100 and 1000 seconds; 2500000 (2.5 s)
// gets the lightest band, and one second or less none.
RowColors elapsedColors(qint64 us) {
  if (us > 1000000000LL) return {Qt::white, Qt::red};
  if (us > 100000000LL) return {Qt::black, Qt::magenta};
  if (us > 10000000LL) return {Qt::black, Qt::yellow};
  if (us > 1000000LL) return {Qt::black, windowsColor(0x00BFFFFF)};
  return {};
}

QString joinPieces(QList<TextPiece> pieces) {
  // The stable sort keeps input order among equal piece numbers before the texts are concatenated.
  std::stable_sort(pieces.begin(), pieces.end(), [](const TextPiece &a, const TextPiece &b) { return a.piece < b.piece; });
  QString out;
  for (const TextPiece &p : pieces) out += p.text;
  return out;
}

// Rows must arrive with each statement's pieces together and piece 0 first: piece 0 opens a
// statement numbered from 1, taking that row's load time, elapsed and rows, and later pieces
// append text. A first row with a non-zero piece still opens one.
QList<CursorStatement> assembleCursorStatements(const QList<CursorPieceRow> &rows) {
  QList<CursorStatement> out;
  for (const CursorPieceRow &r : rows) {
    if (r.piece == 0 || out.isEmpty()) {
      CursorStatement s;
      s.num = int(out.size()) + 1;
      s.loadTime = r.loadTime;
      s.elapsed = r.elapsed;
      s.rows = r.rows;
      s.sql = r.text;
      out << s;
    } else {
      out.last().sql += r.text;
    }
  }
  return out;
}

QString lockLogHeader() {
  return QStringLiteral("TIME               ,\tSID,\tSERIAL#,\tUSERNAME,\tMACHINE,\tOSUSER,\tTERMINAL,\tPROGRAM,\tOBJECT_NAME,\tLOCK_TYPE,"
                        "\tMODE_HELD,\tMODE_REQUESTED");
}

// Each cell is followed by a comma and a tab, like lockLogHeader; the statement, when present,
// comes after sep.
QString lockLogLine(const QDateTime &time, const QStringList &cells, const QString &statement, const QString &sep) {
  QString line = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(",\t");
  for (const QString &c : cells) line += c + QStringLiteral(",\t");
  if (!statement.isEmpty()) line += sep + statement;
  return line;
}

// Monitor captions go through translation, plain English ones included, and unknown fields stay as
// they are; cursor fields are never renamed; in the transaction grid STATUS reads Session, since
// TSTATUS reads Transaction.
QString columnCaption(SessionGrid grid, const QString &field) {
  const auto tr = [](const char *t) { return QCoreApplication::translate("quarn::SessionManager", t); };
  if (grid == SessionGrid::Monitor) {
    static const QHash<QString, const char *> monitor{
        {QStringLiteral("LAST_LOAD_TIME"), QT_TRANSLATE_NOOP("quarn::SessionManager", "마지막 접속시간")},
        {QStringLiteral("USERNAME"), "PARSING USER"},
        {QStringLiteral("ELAPSED_TIME"), QT_TRANSLATE_NOOP("quarn::SessionManager", "총경과시간")},
        {QStringLiteral("CPU_TIME"), QT_TRANSLATE_NOOP("quarn::SessionManager", "CPU시간")},
        {QStringLiteral("ROWS_PROCESSED"), QT_TRANSLATE_NOOP("quarn::SessionManager", "처리건수")},
        {QStringLiteral("FETCHES"), QT_TRANSLATE_NOOP("quarn::SessionManager", "사용횟수")},
        {QStringLiteral("OPTIMIZER_MODE"), "OPTIMIZER MODE"},
    };
    const auto it = monitor.find(field);
    return it == monitor.end() ? field : tr(it.value());
  }
  if (grid == SessionGrid::Cursors) return field;
  if (grid == SessionGrid::Transactions && field == QLatin1String("STATUS")) return QStringLiteral("Session");
  static const QHash<QString, QString> common{
      {QStringLiteral("USERNAME"), QStringLiteral("ORA User")},    {QStringLiteral("OSUSER"), QStringLiteral("Client User")},
      {QStringLiteral("NAME"), QStringLiteral("COMMAND")},         {QStringLiteral("PGA_MEMORY"), QStringLiteral("PGA_MEMORY(MB)")},
      {QStringLiteral("SPID"), QStringLiteral("OS_PID")},          {QStringLiteral("PROCESS"), QStringLiteral("ORA_PID")},
      {QStringLiteral("DSID"), QStringLiteral("Hold Sid")},        {QStringLiteral("START_TIME"), QStringLiteral("Trans Start Time")},
      {QStringLiteral("TOTTIME"), QStringLiteral("Elapsed Time")}, {QStringLiteral("TSTATUS"), QStringLiteral("Transaction")},
      {QStringLiteral("USED_UBLK"), QStringLiteral("Undo Blocks Used")}, {QStringLiteral("USED_UREC"), QStringLiteral("Record Used")},
      {QStringLiteral("PHY_IO"), QStringLiteral("Physical IO")},
  };
  return common.value(field, field);
}

// Only the listed columns of the transaction and cursor grids get digit grouping; every other grid
// and column returns false.
bool groupsDigits(SessionGrid grid, const QString &field) {
  static const QStringList transactions{QStringLiteral("USED_UBLK"), QStringLiteral("USED_UREC"), QStringLiteral("LOG_IO"), QStringLiteral("PHY_IO")};
  static const QStringList cursors{QStringLiteral("ELAPSED_TIME"), QStringLiteral("ROWS_PROCESSED")};
  if (grid == SessionGrid::Transactions) return transactions.contains(field);
  if (grid == SessionGrid::Cursors) return cursors.contains(field);
  return false;
}

} // namespace quarn::dba
