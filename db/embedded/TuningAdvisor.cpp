#include "db/embedded/TuningAdvisor.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/PlanBuilder.h"
#include "db/embedded/PlanDisplay.h"
#include "db/embedded/SqlId.h"

#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

const QString kRule = QString(79, QLatin1Char('-'));

QString taskOwner(EmbeddedSession &s) { return s.sessionUser(); }

std::vector<QVariantList> taskRow(EmbeddedSession &s, const QString &name) {
  auto rows = sqlRows(s.handle(), QStringLiteral("SELECT TASK_ID, SQL_TEXT, PARSING_SCHEMA, SCOPE, TIME_LIMIT, STATUS, EXECUTION_START, "
                                                 "EXECUTION_END, REPORT FROM \"Q$ADVISOR_TASKS\" WHERE OWNER = ? AND TASK_NAME = ?"),
                      {taskOwner(s), name});
  if (rows.empty())
    throw DbException(13605, QStringLiteral("The specified task or object %1 does not exist for the current user.").arg(name));
  return rows;
}

QString quoted(const QString &n) {
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
  return plain.match(n).hasMatch() ? n : QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString stamp(double julian) {
  if (julian <= 0) return QString();
  return dateTimeFromJulian(julian, false).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

struct IndexAdvice {
  QString owner, table, name;
  QStringList columns;
  QString ddl;
  double benefit = 0;
};

} // namespace

QString TuningAdvisor::createTask(EmbeddedSession &s, const QString &sqlText, const QString &taskNameIn, const QString &description,
                                  const QString &scope, qint64 timeLimit) {
  if (sqlText.trimmed().isEmpty()) throw DbException(13780, QStringLiteral("SQL statement does not exist."));
  sqlite3 *db = s.handle();
  const qint64 id = sqlScalarInt(db, QStringLiteral("SELECT coalesce(max(TASK_ID), 0) + 1 FROM \"Q$ADVISOR_TASKS\""));
  QString name = taskNameIn.trimmed();
  if (name.isEmpty()) name = QStringLiteral("TASK_%1").arg(id);
  if (name.size() > 128) throw DbException(13603, QStringLiteral("The specified value for task name is invalid."));
  if (sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$ADVISOR_TASKS\" WHERE OWNER = ? AND TASK_NAME = ?"), {taskOwner(s), name}))
    throw DbException(13607, QStringLiteral("The specified task or object %1 already exists").arg(name));
  const double now = julianNow(false);
  sqlRun(db, QStringLiteral("INSERT INTO \"Q$ADVISOR_TASKS\"(TASK_ID, OWNER, TASK_NAME, DESCRIPTION, CREATED, LAST_MODIFIED, STATUS, SQL_TEXT, "
                            "PARSING_SCHEMA, SCOPE, TIME_LIMIT) VALUES (?, ?, ?, ?, ?, ?, 'INITIAL', ?, ?, ?, ?)"),
         {id, taskOwner(s), name, description.isEmpty() ? QVariant() : QVariant(description), now, now, sqlText, s.currentSchema(),
          scope.isEmpty() ? QStringLiteral("COMPREHENSIVE") : scope.toUpper(), timeLimit > 0 ? timeLimit : 1800});
  return name;
}

void TuningAdvisor::executeTask(EmbeddedSession &s, const QString &name) {
  const auto row = taskRow(s, name)[0];
  const qint64 id = row[0].toLongLong();
  QString sql = row[1].toString().trimmed();
  while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  sqlite3 *db = s.handle();
  const double started = julianNow(false);
  sqlRun(db, QStringLiteral("UPDATE \"Q$ADVISOR_TASKS\" SET STATUS = 'EXECUTING', EXECUTION_START = ? WHERE TASK_ID = ?"), {started, id});

  QStringList out;
  int findings = 0;
  QString error;
  PlanResult original;
  std::vector<IndexAdvice> indexes;
  PlanResult improved;
  try {
    original = s.planOf(sql);
    // full scans whose own filters compare columns that no index leads with
    for (const PlanLine &l : original.lines) {
      if (l.operation != QLatin1String("TABLE ACCESS") || l.options != QLatin1String("FULL") || !l.tableObj || l.filterColumns.isEmpty())
        continue;
      bool covered = false;
      for (const auto &r : sqlRows(db, QStringLiteral("SELECT c.COLUMN_NAME FROM \"Q$INDEXES\" x JOIN \"Q$IND_COLUMNS\" c ON c.INDEX_OBJ = x.OBJ_ID "
                                                      "AND c.COLUMN_POSITION = 1 WHERE x.TABLE_OBJ = ?"),
                                   {l.tableObj}))
        if (l.filterColumns.contains(r[0].toString())) covered = true;
      if (covered) continue;
      IndexAdvice a;
      a.owner = l.objectOwner;
      a.table = l.objectName;
      a.columns = l.filterColumns.mid(0, 3);
      QString base = QStringLiteral("IDX$$_") + a.table + QLatin1Char('_') + a.columns.first();
      base = base.left(30);
      a.name = base;
      for (int k = 2; sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND NAMESPACE = 4"),
                                   {a.owner, a.name}) > 0; ++k)
        a.name = base.left(27) + QLatin1Char('_') + QString::number(k);
      QStringList cols;
      for (const QString &c : a.columns) cols << QLatin1Char('"') + c + QLatin1Char('"');
      a.ddl = QStringLiteral("create index %1.%2 on %1.%3(%4);").arg(quoted(a.owner), quoted(a.name), quoted(a.table), cols.join(QStringLiteral(",")));
      indexes.push_back(a);
    }
    // the plan with the suggested indexes, tried inside a savepoint and rolled back
    if (!indexes.empty()) {
      s.runSql(QStringLiteral("SAVEPOINT \"Q$ADVISOR\""));
      try {
        std::vector<std::pair<QString, PlanBuilder::IndexInfo>> trial;
        int k = 0;
        for (const IndexAdvice &a : indexes) {
          CatObjectPtr t = s.catalog().find(a.owner, a.table);
          if (!t) continue;
          const QString phys = QStringLiteral("Q$TRIAL_%1").arg(++k);
          QStringList cols;
          for (const QString &c : a.columns) cols << sqlQuote(c);
          s.runSql(QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(sqlQuote(phys), sqlQuote(t->phys), cols.join(QStringLiteral(", "))));
          PlanBuilder::IndexInfo info;
          info.id = -k;
          info.owner = a.owner;
          info.name = a.name;
          info.columns = a.columns;
          info.tableObj = t->id;
          trial.push_back({phys, info});
        }
        improved = s.planOf(sql, [&](PlanBuilder &b) {
          for (const auto &t : trial) b.addTrialIndex(t.first, t.second);
        });
      } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO \"Q$ADVISOR\"; RELEASE \"Q$ADVISOR\"", nullptr, nullptr, nullptr);
        throw;
      }
      sqlite3_exec(db, "ROLLBACK TO \"Q$ADVISOR\"; RELEASE \"Q$ADVISOR\"", nullptr, nullptr, nullptr);
      // measured: the estimated cost of the statement's plan without and with
      // the suggested indexes
      const double before = original.cost;
      const double after = improved.lines.empty() ? before : improved.cost;
      for (IndexAdvice &a : indexes) a.benefit = before > 0 ? std::max(0.0, 100.0 * (before - after) / before) : 0;
      // an index that gains nothing by the estimate (a few rows, where a full
      // scan costs less than reading by index at about a unit per row) is
      // not advised
      if (std::round(indexes.front().benefit * 100) <= 0) {
        indexes.clear();
        improved = PlanResult();
      }
    }
  } catch (const DbException &e) {
    error = e.message();
  }

  // the report
  out << QStringLiteral("GENERAL INFORMATION SECTION") << kRule;
  out << QStringLiteral("Tuning Task Name   : %1").arg(name) << QStringLiteral("Tuning Task Owner  : %1").arg(taskOwner(s))
      << QStringLiteral("Workload Type      : Single SQL Statement") << QStringLiteral("Scope              : %1").arg(row[3].toString())
      << QStringLiteral("Time Limit(seconds): %1").arg(row[4].toLongLong())
      << QStringLiteral("Completion Status  : %1").arg(error.isEmpty() ? QStringLiteral("COMPLETED") : QStringLiteral("ERROR"))
      << QStringLiteral("Started at         : %1").arg(stamp(started)) << QStringLiteral("Completed at       : %1").arg(stamp(julianNow(false)))
      << QStringLiteral("Advisor            : the embedded database's own advisor (Quarn embedded database on SQLite),")
      << QStringLiteral("                     not Oracle's SQL Tuning Advisor; its advice comes from the embedded")
      << QStringLiteral("                     database's plan of the statement and its dictionary statistics")
      << QString() << kRule;
  out << QStringLiteral("Schema Name   : %1").arg(row[2].toString()) << QStringLiteral("SQL ID        : %1").arg(sqlIdOf(sql));
  const QStringList sqlLines = sql.split(QLatin1Char('\n'));
  for (int i = 0; i < sqlLines.size(); ++i)
    out << (i == 0 ? QStringLiteral("SQL Text      : ") : QStringLiteral("                ")) + sqlLines[i].trimmed();
  out << QString();
  if (!error.isEmpty()) {
    out << kRule << QStringLiteral("ERRORS SECTION") << kRule << QStringLiteral("- %1").arg(error) << QString() << kRule;
  } else {
    QStringList f;
    for (const QString &t : original.unanalyzed) {
      ++findings;
      const QString owner = t.section(QLatin1Char('.'), 0, 0), table = t.section(QLatin1Char('.'), 1);
      f << QStringLiteral("%1- Statistics Finding").arg(findings) << QStringLiteral("---------------------")
        << QStringLiteral("  Table \"%1\".\"%2\" was not analyzed.").arg(owner, table) << QString()
        << QStringLiteral("  Recommendation") << QStringLiteral("  --------------")
        << QStringLiteral("  - Consider collecting optimizer statistics for this table.")
        << QStringLiteral("    execute dbms_stats.gather_table_stats(ownname => '%1', tabname => '%2', estimate_percent => "
                          "DBMS_STATS.AUTO_SAMPLE_SIZE, method_opt => 'FOR ALL COLUMNS SIZE AUTO');")
               .arg(QString(owner).replace(QLatin1Char('\''), QStringLiteral("''")), QString(table).replace(QLatin1Char('\''), QStringLiteral("''")))
        << QString() << QStringLiteral("  Rationale") << QStringLiteral("  ---------")
        << QStringLiteral("    Without statistics the row count of this table was sampled when the statement")
        << QStringLiteral("    was planned, and the selectivity of its predicates was guessed. Gathered")
        << QStringLiteral("    statistics (row count, blocks, distinct values per column) give better estimates.")
        << QString();
    }
    for (const IndexAdvice &a : indexes) {
      ++findings;
      f << QStringLiteral("%1- Index Finding (see explain plans section below)").arg(findings)
        << QStringLiteral("--------------------------------------------------")
        << QStringLiteral("  The execution plan of this statement can be improved by creating one or more")
        << QStringLiteral("  indices: table \"%1\".\"%2\" is read in full and filtered on %3.")
               .arg(a.owner, a.table, a.columns.join(QStringLiteral(", ")))
        << QString() << QStringLiteral("  Recommendation (estimated benefit: %1%)").arg(QString::number(a.benefit, 'f', 2))
        << QStringLiteral("  ------------------------------------------")
        << QStringLiteral("  - Consider creating the recommended index.") << QStringLiteral("    %1").arg(a.ddl) << QString()
        << QStringLiteral("  Rationale") << QStringLiteral("  ---------")
        << QStringLiteral("    Creating the recommended index lets the statement read only the rows that match")
        << QStringLiteral("    its filter instead of the whole table. Indexes cost space and slow down DML on")
        << QStringLiteral("    the table, so weigh this against the workload.") << QString();
    }
    out << kRule;
    if (findings == 0) {
      out << QStringLiteral("There are no recommendations to improve the statement.") << QString();
    } else {
      out << QStringLiteral("FINDINGS SECTION (%1 finding%2)").arg(findings).arg(findings == 1 ? QString() : QStringLiteral("s")) << kRule
          << QString() << f;
    }
    out << kRule << QStringLiteral("EXPLAIN PLANS SECTION") << kRule << QString() << QStringLiteral("1- Original")
        << QStringLiteral("-----------") << planReportLines(original.lines, original.unanalyzed) << QString();
    if (!indexes.empty())
      out << QStringLiteral("2- Using New Indices") << QStringLiteral("--------------------") << planReportLines(improved.lines, improved.unanalyzed)
          << QString();
    out << kRule;
  }
  sqlRun(db, QStringLiteral("UPDATE \"Q$ADVISOR_TASKS\" SET STATUS = ?, EXECUTION_END = ?, LAST_MODIFIED = ?, REPORT = ?, RECOMMENDATIONS = ?, "
                            "ERROR_MESSAGE = ? WHERE TASK_ID = ?"),
         {error.isEmpty() ? QStringLiteral("COMPLETED") : QStringLiteral("ERROR"), julianNow(false), julianNow(false), out.join(QLatin1Char('\n')),
          findings, error.isEmpty() ? QVariant() : QVariant(error), id});
}

QString TuningAdvisor::reportTask(EmbeddedSession &s, const QString &name, const QString &type, const QString &, const QString &) {
  if (!type.isEmpty() && type.toUpper() != QLatin1String("TEXT"))
    throw DbException(13616, QStringLiteral("The current user %1 has not been granted the ADVISOR privilege or the report type %2 is not supported.")
                                 .arg(s.sessionUser(), type));
  const auto row = taskRow(s, name)[0];
  if (row[5].toString() == QLatin1String("INITIAL"))
    return QStringLiteral("GENERAL INFORMATION SECTION\n%1\nTuning Task Name   : %2\nTuning Task Owner  : %3\nCompletion Status  : INITIAL\n\n"
                          "The task has not been executed yet (DBMS_SQLTUNE.EXECUTE_TUNING_TASK).\n%1")
        .arg(kRule, name, taskOwner(s));
  return row[8].toString();
}

void TuningAdvisor::dropTask(EmbeddedSession &s, const QString &name) {
  const auto row = taskRow(s, name)[0];
  sqlRun(s.handle(), QStringLiteral("DELETE FROM \"Q$ADVISOR_TASKS\" WHERE TASK_ID = ?"), {row[0]});
}

} // namespace quarn::embedded
