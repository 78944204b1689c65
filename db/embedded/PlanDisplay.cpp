/*
 * Renders a plan as the text report of DBMS_XPLAN.DISPLAY, either from the rows of a plan table or
 * from a PlanLine vector in hand. planDisplayLines reads every row of the table and keeps those of
 * the requested statement id. Among them it keeps the latest plan, by PLAN_ID or else by
 * TIMESTAMP, derives each line's depth from the parent chain, and asks the dictionary which tables
 * lack gathered statistics. planReportLines maps PlanLine fields onto the same Line record. Both
 * end in formatLines, which builds the hash value, the boxed table, the predicate section and the
 * notes.
 */
#include "db/embedded/PlanDisplay.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/PlanBuilder.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace quarn::embedded {

namespace {

// One plan line as the report needs it; a negative number marks a value that was null or absent,
// and it prints as an empty cell.
struct Line {
  qint64 id = 0, depth = 0;
  QString operation, name, owner, type;
  double rows = -1, bytes = -1, cost = -1, io = -1, time = -1;
  QString access, filter;
};

// Seconds as HH:MM:SS, never under one second: 0.3 gives 00:00:01 and 3725 gives 01:02:05; hours
// past 99 widen the field rather than wrap.
QString timeText(double seconds) {
  const qint64 s = qint64(std::max(1.0, seconds));
  return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QLatin1Char('0')).arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Rounds, then keeps whole thousands, millions or billions by integer division: 99999 stays 99999,
// 123456 gives 123K and 2500000000 gives 2500M. Negative values are absent and give an empty
// string.
QString planNumberText(double v) {
  if (v < 0) return QString();
  const qint64 n = qint64(std::llround(v));
  if (n < 100000) return QString::number(n);
  if (n < 100000000) return QString::number(n / 1000) + QLatin1Char('K');
  if (n < 100000000000LL) return QString::number(n / 1000000) + QLatin1Char('M');
  return QString::number(n / 1000000000) + QLatin1Char('G');
}

namespace {

// basic drops the numeric columns, the predicate marks and section, and the notes.
QStringList formatLines(const std::vector<Line> &lines, bool basic, const QStringList &unanalyzed) {
  // plan hash value: the shape of the plan, as a stable number
  QByteArray shape;
  // The hash covers depth, operation and name only, so the same shape with other estimates keeps
  // its number.
  for (const Line &l : lines) shape += QByteArray::number(l.depth) + ' ' + l.operation.toUtf8() + ' ' + l.name.toUtf8() + '\n';
  const QByteArray h = QCryptographicHash::hash(shape, QCryptographicHash::Md5);
  quint32 hash = 0;
  // The first four digest bytes, most significant first, make the unsigned 32-bit value shown.
  for (int i = 0; i < 4; ++i) hash = (hash << 8) | quint8(h[i]);

  // column texts and widths
  struct Cells {
    QString id, op, name, rows, bytes, cost, time;
  };
  std::vector<Cells> cells;
  bool anyPred = false;
  for (const Line &l : lines) {
    Cells c;
    const bool pred = !l.access.isEmpty() || !l.filter.isEmpty();
    anyPred = anyPred || pred;
    // A star before the id points to the predicate section, which basic leaves out.
    c.id = (pred && !basic ? QStringLiteral("*") : QStringLiteral(" ")) + QString::number(l.id).rightJustified(3);
    c.op = QString(int(l.depth), QLatin1Char(' ')) + l.operation;
    c.name = l.name;
    c.rows = planNumberText(l.rows);
    c.bytes = planNumberText(l.bytes);
    if (l.cost >= 0) {
      // The CPU share of the cost in percent: cost 10 with IO cost 8 gives round(100 * 2 / 10) =
      // 20, shown as "10   (20)"; a zero cost or an unknown IO cost gives 0.
      const int cpu = l.cost > 0 && l.io >= 0 ? int(std::round(100.0 * (l.cost - l.io) / l.cost)) : 0;
      c.cost = planNumberText(l.cost) + QStringLiteral("   (") + QString::number(cpu) + QLatin1Char(')');
    }
    if (l.time >= 0) c.time = timeText(l.time);
    cells.push_back(c);
  }
  // Each column is as wide as its longest cell and never narrower than the given minimum, so every
  // row comes out the same length; time's minimum of 8 fits HH:MM:SS.
  auto width = [&](QString Cells::*m, int min) {
    int w = min;
    for (const Cells &c : cells) w = std::max(w, int((c.*m).size()));
    return w;
  };
  const int wOp = width(&Cells::op, 9), wName = width(&Cells::name, 4), wRows = width(&Cells::rows, 5), wBytes = width(&Cells::bytes, 5),
            wCost = width(&Cells::cost, 11), wTime = width(&Cells::time, 8);
  QStringList out;
  out << QStringLiteral("Plan hash value: %1").arg(hash) << QString();
  auto row = [&](const QString &id, const QString &op, const QString &name, const QString &rows, const QString &bytes, const QString &cost,
                 const QString &time, bool header) {
    QString s = QStringLiteral("|") + id.leftJustified(5) + QStringLiteral("| ") + op.leftJustified(wOp) + QStringLiteral(" | ") +
                name.leftJustified(wName) + QStringLiteral(" |");
    if (!basic) {
      // Header titles sit at the left of their columns, numbers at the right.
      auto num = [&](const QString &v, int w) { return header ? v.leftJustified(w) : v.rightJustified(w); };
      s += QLatin1Char(' ') + num(rows, wRows) + QStringLiteral(" | ") + num(bytes, wBytes) + QStringLiteral(" | ") + num(cost, wCost) +
           QStringLiteral("| ") + time.leftJustified(wTime) + QStringLiteral(" |");
    }
    return s;
  };
  const QString head = row(QStringLiteral(" Id"), QStringLiteral("Operation"), QStringLiteral("Name"), QStringLiteral("Rows"),
                           QStringLiteral("Bytes"), QStringLiteral("Cost (%CPU)"), QStringLiteral("Time"), true);
  // The dashed rule is as long as the header, and so as long as every row.
  const QString rule(head.size(), QLatin1Char('-'));
  out << rule << head << rule;
  for (const Cells &c : cells) out << row(c.id, c.op, c.name, c.rows, c.bytes, c.cost, c.time, false);
  out << rule;
  if (anyPred && !basic) {
    out << QString() << QStringLiteral("Predicate Information (identified by operation id):")
        << QStringLiteral("---------------------------------------------------") << QString();
    for (const Line &l : lines) {
      bool first = true;
      auto add = [&](const QString &kind, const QString &p) {
        if (p.isEmpty()) return;
        // The first predicate of a line carries its id right-aligned in four places and a dash; a
        // second one is indented by the same seven characters.
        const QString lead = first ? QString::number(l.id).rightJustified(4) + QStringLiteral(" - ") : QString(7, QLatin1Char(' '));
        out << lead + kind + QLatin1Char('(') + p + QLatin1Char(')');
        first = false;
      };
      add(QStringLiteral("access"), l.access);
      add(QStringLiteral("filter"), l.filter);
    }
  }
  if (!basic) {
    QStringList notes;
    // The sampling note appears only when some table lacked statistics; the planner note is always
    // added.
    if (!unanalyzed.isEmpty())
      notes << QStringLiteral("   - dynamic statistics used: row counts sampled for %1 (no gathered statistics)").arg(unanalyzed.join(QStringLiteral(", ")));
    notes << QStringLiteral("   - plan from the embedded database's own optimizer (SQLite query planner)");
    out << QString() << QStringLiteral("Note") << QStringLiteral("-----");
    out << notes;
  }
  return out;
}

} // namespace

// format is read trimmed and case-insensitively; any text starting with BASIC selects the basic
// form, and every other value gets the full report.
QStringList planDisplayLines(sqlite3 *db, const QString &phys, const QString &statementId, bool hasId, const QString &formatIn) {
  const QString format = formatIn.trimmed().toUpper();
  const bool basic = format.startsWith(QLatin1String("BASIC"));
  sqlite3_stmt *st = nullptr;
  const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(sqlQuote(phys)).toUtf8();
  // A select that cannot be prepared is reported as a missing table with code 942, after
  // finalizing whatever handle was returned.
  if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw DbException(942, QStringLiteral("table or view does not exist"));
  }
  QHash<QString, int> col;
  // Column names are keyed upper-case, so the lookups below ignore the table's case; a column the
  // table lacks reads as empty text or -1.
  for (int i = 0; i < sqlite3_column_count(st); ++i) col.insert(QString::fromUtf8(sqlite3_column_name(st, i)).toUpper(), i);
  auto text = [&](const char *n) {
    const int i = col.value(QString::fromLatin1(n), -1);
    if (i < 0 || sqlite3_column_type(st, i) == SQLITE_NULL) return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
  };
  auto num = [&](const char *n) {
    const int i = col.value(QString::fromLatin1(n), -1);
    if (i < 0 || sqlite3_column_type(st, i) == SQLITE_NULL) return -1.0;
    return sqlite3_column_double(st, i);
  };
  struct Raw {
    Line l;
    double planId, stamp;
    qint64 parent;
  };
  std::vector<Raw> all;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // With hasId, rows of other statement ids are skipped before the latest plan is chosen, so the
    // latest plan of that id is shown.
    if (hasId && text("STATEMENT_ID") != statementId) continue;
    Raw r;
    r.l.id = qint64(num("ID"));
    r.parent = qint64(num("PARENT_ID"));
    const QString op = text("OPERATION"), opt = text("OPTIONS");
    r.l.operation = opt.isEmpty() ? op : op + QLatin1Char(' ') + opt;
    r.l.name = text("OBJECT_NAME");
    r.l.owner = text("OBJECT_OWNER");
    r.l.type = text("OBJECT_TYPE");
    r.l.rows = num("CARDINALITY");
    r.l.bytes = num("BYTES");
    r.l.cost = num("COST");
    r.l.io = num("IO_COST");
    r.l.time = num("TIME");
    r.l.access = text("ACCESS_PREDICATES");
    r.l.filter = text("FILTER_PREDICATES");
    r.planId = num("PLAN_ID");
    r.stamp = num("TIMESTAMP");
    all.push_back(r);
  }
  sqlite3_finalize(st);
  // No rows gives a one-line error text rather than an exception.
  if (all.empty())
    return {QStringLiteral("Error: cannot fetch last explain plan from PLAN_TABLE")};
  // the latest plan of those chosen
  double latest = -1e300;
  // PLAN_ID separates plans when the table has that column; otherwise all rows sharing the latest
  // TIMESTAMP form the plan. Starting at -1e300 lets even -1, the null value, be chosen.
  bool byPlanId = col.contains(QStringLiteral("PLAN_ID"));
  for (const Raw &r : all) latest = std::max(latest, byPlanId ? r.planId : r.stamp);
  std::vector<Line> lines;
  QHash<qint64, qint64> parent;
  for (const Raw &r : all)
    if ((byPlanId ? r.planId : r.stamp) == latest) {
      lines.push_back(r.l);
      parent.insert(r.l.id, r.parent);
    }
  // Sorted by id, because the table returns rows in no set order.
  std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.id < b.id; });
  for (Line &l : lines) {
    // Depth counts the PARENT_ID steps up to a line whose parent is not in the plan: a line under
    // id 0 gets 1, and its children get 2. The 1000-step cap ends the walk if parents loop.
    qint64 d = 0, p = parent.value(l.id, -1);
    while (p >= 0 && d < 1000) { ++d; p = parent.value(p, -1); }
    l.depth = d;
  }

  QStringList unanalyzed;
  if (!basic) {
    // tables read without gathered statistics had their sizes sampled
    for (const Line &l : lines) {
      // Only table lines with an owner are looked up, each owner and name once, for a null
      // LAST_ANALYZED in the dictionary.
      if (l.type != QLatin1String("TABLE") || l.owner.isEmpty()) continue;
      const QString n = l.owner + QLatin1Char('.') + l.name;
      if (unanalyzed.contains(n)) continue;
      if (sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'TABLE' "
                                          "AND LAST_ANALYZED IS NULL"), {l.owner, l.name}) > 0)
        unanalyzed << n;
    }
  }
  return formatLines(lines, basic, unanalyzed);
}

// A plan still in memory always gets the full report; its int id, depth and seconds widen to the
// Line's fields.
QStringList planReportLines(const std::vector<PlanLine> &plan, const QStringList &unanalyzed) {
  std::vector<Line> lines;
  for (const PlanLine &p : plan) {
    Line l;
    l.id = p.id;
    l.depth = p.depth;
    l.operation = planOperationText(p);
    l.name = p.objectName;
    l.owner = p.objectOwner;
    l.type = p.objectType;
    l.rows = p.cardinality;
    l.bytes = p.bytes;
    l.cost = p.cost;
    l.io = p.ioCost;
    l.time = p.timeSeconds;
    l.access = p.accessPredicates;
    l.filter = p.filterPredicates;
    lines.push_back(l);
  }
  return formatLines(lines, false, unanalyzed);
}

} // namespace quarn::embedded
